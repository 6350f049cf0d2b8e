// TGA files: colour-mapped, true-colour and grey, plain or run-length encoded, either origin.
#include <algorithm>
#include <cstring>

#include "platform/gfx/image_file.h"

namespace gfx {

namespace {

// The fixed header comes first; the image ID, the colour map and then the texels follow it.
constexpr size_t kHeaderSize = 18;

bool Fail(std::string* error, const char* reason) {
    *error = reason;
    return false;
}

// One stored texel of 8 to 32 bits to B, G, R, A. Grey 16-bit texels hold grey then alpha.
void ToBgra(const BYTE* p, int depth, bool grey, bool alphaBits, BYTE* out) {
    if (grey) {
        out[0] = out[1] = out[2] = p[0];
        // Grey texels at depth 16 carry alpha in their second byte.
        out[3] = depth == 16 ? p[1] : 255;
    } else if (depth == 15 || depth == 16) {
        // Both 15- and 16-bit texels are 5-5-5 with blue in the lowest bits. Bit 15 is read as
        // alpha only at depth 16 when the descriptor declares alpha bits.
        const WORD v = ReadU16(p);
        const auto expand = [](int five) { return static_cast<BYTE>((five << 3) | (five >> 2)); };
        out[0] = expand(v & 31);
        out[1] = expand((v >> 5) & 31);
        out[2] = expand((v >> 10) & 31);
        out[3] = depth == 16 && alphaBits ? ((v & 0x8000) ? 255 : 0) : 255;
    } else {
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        // Only 32-bit texels with declared alpha bits keep their fourth byte; all others are
        // opaque.
        out[3] = depth == 32 && alphaBits ? p[3] : 255;
    }
}

}  // namespace

bool DecodeTga(ImageBytes file, Image* image, std::string* error) {
    if (file.size() < kHeaderSize) return Fail(error, "TGA file is truncated");
    const BYTE idLength = file[0], colorMapType = file[1], imageType = file[2];
    const WORD mapFirst = ReadU16(&file[3]), mapLength = ReadU16(&file[5]);
    const BYTE mapDepth = file[7];
    const WORD width = ReadU16(&file[12]), height = ReadU16(&file[14]);
    const BYTE depth = file[16], descriptor = file[17];
    // Types 9 to 11 are the run-length forms of types 1 to 3.
    const bool rle = imageType >= 9;
    const int baseType = rle ? imageType - 8 : imageType;
    const bool mapped = baseType == 1, grey = baseType == 3;
    // The low four descriptor bits count the alpha bits per texel.
    const bool alphaBits = (descriptor & 0x0F) != 0;

    if (colorMapType > 1 || (baseType != 1 && baseType != 2 && baseType != 3) || imageType > 11 ||
        (imageType > 3 && imageType < 9))
        return Fail(error, "TGA image type is not supported");
    if (!CheckImageSize(width, height, error)) return false;
    // Colour-mapped images need 8-bit indices and a colour map present.
    const bool depthOk = mapped  ? depth == 8 && colorMapType == 1
                         : grey  ? depth == 8 || depth == 16
                                 : depth == 15 || depth == 16 || depth == 24 || depth == 32;
    if (!depthOk) return Fail(error, "TGA texel depth is not supported for its image type");
    if (mapped && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)
        return Fail(error, "TGA colour map depth is not supported");

    // The image ID field is skipped unread.
    size_t offset = kHeaderSize + idLength;
    std::vector<BYTE> map;  // the colour map as B, G, R, A; indices outside it read opaque black
    if (colorMapType == 1) {
        // Entry sizes round up to whole bytes, so a 15-bit entry takes 2.
        const size_t entryBytes = (mapDepth + 7) / 8;
        const size_t mapBytes = entryBytes * mapLength;
        // The offset is compared with the size first, so the subtraction cannot wrap.
        if (offset > file.size() || file.size() - offset < mapBytes) return Fail(error, "TGA colour map is truncated");
        // A colour map in a non-mapped image is skipped without being decoded.
        if (mapped) {
            // 8-bit indices can reach only 256 entries. Entries whose index mapFirst + i is 256 or
            // more are dropped.
            map.assign(256 * 4, 0);
            for (size_t i = 3; i < map.size(); i += 4) map[i] = 255;
            for (size_t i = 0; i < mapLength; ++i) {
                const size_t index = mapFirst + i;
                if (index < 256) ToBgra(&file[offset + i * entryBytes], mapDepth, false, alphaBits, &map[index * 4]);
            }
        }
        offset += mapBytes;
    }
    if (offset > file.size()) return Fail(error, "TGA file is truncated");

    // Each run-length packet covers at most 128 texels: a file too short for that is cut off.
    const size_t stored = (depth + 7) / 8;
    const size_t count = size_t{width} * height;
    // For example, 1000 texels of 24 bits in RLE need at least 8 packets of 4 bytes, 32 bytes.
    const size_t leastBytes = rle ? (count + 127) / 128 * (1 + stored) : count * stored;
    if (file.size() - offset < leastBytes) return Fail(error, "TGA pixel data is truncated");

    const bool alpha = mapped ? mapDepth == 32 || (mapDepth == 16 && alphaBits)
                       : grey ? depth == 16
                              : (depth == 32 || depth == 16) && alphaBits;
    // Grey at 16 bits becomes A8R8G8B8, spread to B, G and R by ToBgra.
    image->format = grey && depth == 8 ? ImageFormat::L8 : alpha ? ImageFormat::A8R8G8B8 : ImageFormat::X8R8G8B8;
    image->fileFormat = D3DXIFF_TGA;
    image->levels.clear();
    ImageLevel& level = AddLevel(image, width, height);

    const size_t texel = BytesPerTexel(image->format);
    // put maps a texel's position in file order to its place in the top-row-first output.
    // Descriptor bit 5 clear means bottom row first, and bit 4 set means right to left.
    const bool bottomUp = (descriptor & 0x20) == 0, rightToLeft = (descriptor & 0x10) != 0;
    auto put = [&](size_t i, const BYTE* src) {
        size_t x = i % width, y = i / width;
        if (bottomUp) y = height - 1 - y;
        if (rightToLeft) x = width - 1 - x;
        BYTE* dst = &level.pixels[(y * width + x) * texel];
        // A texel size of one occurs only for 8-bit grey; mapped texels copy the map entry chosen
        // by their index byte.
        if (texel == 1) *dst = src[0];
        else if (mapped) std::memcpy(dst, &map[size_t{src[0]} * 4], 4);
        else ToBgra(src, depth, grey, alphaBits, dst);
    };

    if (!rle) {
        // The leastBytes check above keeps every raw read inside the file.
        for (size_t i = 0; i < count; ++i) put(i, &file[offset + i * stored]);
        return true;
    }
    // Packets: a header byte, then one texel repeated (bit 7 set) or a run of raw texels.
    size_t i = 0;
    while (i < count) {
        if (offset >= file.size()) break;
        const BYTE packet = file[offset++];
        // A run is cut at the remaining texel count, so a packet reaching past the image stops at
        // its end.
        const size_t run = std::min<size_t>((packet & 0x7F) + 1, count - i);
        // A repeat packet stores one texel; a raw packet stores one for each texel of the run.
        const size_t bytes = (packet & 0x80) ? stored : run * stored;
        if (file.size() - offset < bytes) break;
        for (size_t k = 0; k < run; ++k) put(i + k, &file[offset + ((packet & 0x80) ? 0 : k * stored)]);
        offset += bytes;
        i += run;
    }
    // A packet cut off by the end of the file stops the loop early; the level is then dropped, so
    // no partial image remains.
    if (i < count) {
        image->levels.clear();
        return Fail(error, "TGA run-length data is truncated");
    }
    return true;
}

}  // namespace gfx
