// Builds small media files for the media tests: AVI files of uncompressed 24-bit pictures, as a
// Windows tool writes them (rows bottom-up, padded to 4 bytes), with a colour known per pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media_test {

// The colour of pixel (x, y) of picture `index`, 0xRRGGBB.
inline uint32_t PixelColour(uint32_t index, uint32_t x, uint32_t y) {
    const uint32_t red = (40 * index + 7) & 0xFF, green = (16 * y + 3) & 0xFF,
                   blue = (16 * x + 5 * index) & 0xFF;
    return red << 16 | green << 8 | blue;
}

struct AviOptions {
    int width = 8;
    int height = 6;
    int pictures = 3;
    uint32_t rate = 25;  // pictures per second (scale 1)
};

inline void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
inline void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}
inline std::string Chunk(const char* id, const std::string& body) {
    std::string out(id, 4);
    PutU32(out, static_cast<uint32_t>(body.size()));
    out += body;
    if (body.size() % 2) out.push_back('\0');
    return out;
}
inline std::string List(const char* type, const std::string& body) {
    return Chunk("LIST", std::string(type, 4) + body);
}

// An AVI file of uncompressed BGR24 pictures coloured by PixelColour.
inline std::string MakeAvi(const AviOptions& o) {
    const uint32_t pitch = (static_cast<uint32_t>(o.width) * 3 + 3) & ~3u;
    const uint32_t frameBytes = pitch * static_cast<uint32_t>(o.height < 0 ? -o.height : o.height);
    const auto w = static_cast<uint32_t>(o.width), h = static_cast<uint32_t>(o.height);
    const auto count = static_cast<uint32_t>(o.pictures);

    std::string avih;
    PutU32(avih, o.rate ? 1000000 / o.rate : 0);
    PutU32(avih, frameBytes * o.rate);
    PutU32(avih, 0);
    PutU32(avih, 0x10);  // has an index
    PutU32(avih, count);
    PutU32(avih, 0);
    PutU32(avih, 1);
    PutU32(avih, frameBytes);
    PutU32(avih, w);
    PutU32(avih, h);
    for (int i = 0; i < 4; ++i) PutU32(avih, 0);

    std::string strh = "vidsDIB ";
    PutU32(strh, 0);
    PutU16(strh, 0);
    PutU16(strh, 0);
    PutU32(strh, 0);
    PutU32(strh, 1);       // scale
    PutU32(strh, o.rate);  // rate
    PutU32(strh, 0);
    PutU32(strh, count);
    PutU32(strh, frameBytes);
    PutU32(strh, 0xFFFFFFFF);
    PutU32(strh, 0);
    for (int i = 0; i < 4; ++i) PutU16(strh, 0);

    std::string strf;
    PutU32(strf, 40);
    PutU32(strf, w);
    PutU32(strf, h);  // positive: rows bottom-up
    PutU16(strf, 1);
    PutU16(strf, 24);
    PutU32(strf, 0);  // BI_RGB
    PutU32(strf, frameBytes);
    for (int i = 0; i < 4; ++i) PutU32(strf, 0);

    std::string movi, index;
    for (uint32_t k = 0; k < count; ++k) {
        std::string rows;
        for (uint32_t row = 0; row < h; ++row) {
            const uint32_t y = h - 1 - row;  // the bottom row comes first
            std::string line;
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t c = PixelColour(k, x, y);
                line.push_back(static_cast<char>(c & 0xFF));
                line.push_back(static_cast<char>((c >> 8) & 0xFF));
                line.push_back(static_cast<char>((c >> 16) & 0xFF));
            }
            line.resize(pitch, '\0');
            rows += line;
        }
        index += "00db";
        PutU32(index, 0x10);
        PutU32(index, static_cast<uint32_t>(4 + movi.size()));
        PutU32(index, static_cast<uint32_t>(rows.size()));
        movi += Chunk("00db", rows);
    }
    const std::string body = List("hdrl", Chunk("avih", avih) +
                                              List("strl", Chunk("strh", strh) + Chunk("strf", strf))) +
                             List("movi", movi) + Chunk("idx1", index);
    std::string out = "RIFF";
    PutU32(out, static_cast<uint32_t>(4 + body.size()));
    return out + "AVI " + body;
}

// A Sun audio file: a format this engine does not read.
inline std::string MakeAu() {
    std::string out = ".snd";
    const uint32_t header[] = {24, 800, 3, 8000, 1};  // offset, bytes, 16-bit linear, rate, mono
    for (uint32_t v : header)
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
    out.append(800, '\0');
    return out;
}

inline std::string Bytes(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace media_test
