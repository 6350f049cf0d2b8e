// Builds WAV file images for the audio tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

// The defaults describe a valid mono 8000 Hz 16-bit file with tag 1 (PCM), so a test can set only
// the field it wants to break.
struct WaveFormat {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;
    uint16_t bitsPerSample = 16;
    int blockAlignDelta = 0;  // added to the correct block size, to make it wrong
};

// Writes little-endian, lowest byte first: 0x12345678 becomes 78 56 34 12.
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Reads exactly four characters from id. The size field counts only the body, and a zero pad byte
// follows an odd body so that the next chunk starts on an even offset: a 3-byte body takes 4 + 4 +
// 3 + 1 = 12 bytes.
inline void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
}

inline std::vector<uint8_t> FormatChunk(const WaveFormat& f) {
    std::vector<uint8_t> body;
    // Computed as channels × bits / 8 plus the delta: stereo 16-bit gives 4, and a delta of 1
    // gives 5, which no longer matches the layout. The byte rate written next is rate ×
    // blockAlign, for example 8000 × 2 = 16000.
    const int blockAlign = f.channels * f.bitsPerSample / 8 + f.blockAlignDelta;
    PutU16(body, f.formatTag);
    PutU16(body, f.channels);
    PutU32(body, f.sampleRate);
    PutU32(body, f.sampleRate * static_cast<uint32_t>(blockAlign));
    PutU16(body, static_cast<uint16_t>(blockAlign));
    PutU16(body, f.bitsPerSample);
    return body;
}

// A RIFF file of the given chunks, in order.
inline std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> inner;
    for (const auto& [id, body] : chunks) PutChunk(inner, id.c_str(), body);
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts the four bytes of "WAVE" plus every chunk, so the whole image is that
    // size plus the 8-byte RIFF header.
    PutU32(out, static_cast<uint32_t>(inner.size() + 4));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

// A well-formed file of `frames` frames of a quiet square wave.
inline std::vector<uint8_t> MakeWave(const WaveFormat& f, size_t frames) {
    std::vector<uint8_t> data;
    for (size_t i = 0; i < frames; ++i) {
        // The square wave flips every 16 frames: frames 0–15 are high, 16–31 low, and so on. 8-bit
        // samples are unsigned around 128, so 132 and 124 are ±4. A 16-bit −500 is stored through
        // uint16_t as its two's-complement bit pattern.
        const bool high = (i / 16) % 2 == 0;
        for (int c = 0; c < f.channels; ++c) {
            if (f.bitsPerSample == 8) data.push_back(high ? 132 : 124);
            else PutU16(data, static_cast<uint16_t>(high ? 500 : -500));
        }
    }
    return Riff({{"fmt ", FormatChunk(f)}, {"data", data}});
}

}  // namespace audio_test
