// Image files of the less common formats written byte by byte, for the readers' tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace testimages {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// A TGA file: image type (1 colour-mapped, 2 true colour, 3 grey; +8 run-length), its texel depth
// and descriptor (0x20: top-left origin), the texels as stored, and the colour map if any.
inline Bytes Tga(uint8_t imageType, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
                 const Bytes& body, const Bytes& map = {}, uint8_t mapDepth = 0) {
    Bytes b = {0, static_cast<uint8_t>(map.empty() ? 0 : 1), imageType};
    Put16(b, 0);
    Put16(b, static_cast<uint16_t>(map.empty() ? 0 : map.size() / ((mapDepth + 7) / 8)));
    b.push_back(mapDepth);
    Put32(b, 0);
    Put16(b, width);
    Put16(b, height);
    b.push_back(depth);
    b.push_back(descriptor);
    b.insert(b.end(), map.begin(), map.end());
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A DDS file: the pixel-format flags, four-character code, bit count and masks, and the texels.
inline Bytes Dds(uint32_t width, uint32_t height, uint32_t mipCount, uint32_t pfFlags, uint32_t fourCc,
                 uint32_t bitCount, std::array<uint32_t, 4> masks, const Bytes& data, uint32_t caps2 = 0) {
    Bytes b = {'D', 'D', 'S', ' '};
    Put32(b, 124);
    Put32(b, 0x1007 | (mipCount ? 0x20000u : 0u));
    Put32(b, height);
    Put32(b, width);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, mipCount);
    for (int i = 0; i < 11; ++i) Put32(b, 0);
    Put32(b, 32);
    Put32(b, pfFlags);
    Put32(b, fourCc);
    Put32(b, bitCount);
    for (uint32_t m : masks) Put32(b, m);
    Put32(b, 0x1000);
    Put32(b, caps2);
    for (int i = 0; i < 3; ++i) Put32(b, 0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

}  // namespace testimages
