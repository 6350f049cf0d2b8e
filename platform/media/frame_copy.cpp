// The video texture's frame copy: 24-bit picture rows into the texture's own texel format.
#include <algorithm>
#include <cstring>

#include "platform/media/media.h"

namespace media {

namespace {

uint32_t Load32(const BYTE* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store32(BYTE* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

// Four pixels at a time: three little-endian words of blue, green, red bytes become four texels.
void CopyRow32(const BYTE* source, BYTE* row, UINT columns) {
    UINT x = 0;
    // Loaded little-endian, the bytes B0 G0 R0 B1 make a = B1<<24|R0<<16|G0<<8|B0. The OR with
    // 0xFF000000 overwrites the stray top byte, and the shifts pull each next pixel into place:
    // texel 1 is B1 from a>>24 plus G1 and R1 from b<<8.
    for (; x + 4 <= columns; x += 4, source += 12, row += 16) {
        const uint32_t a = Load32(source), b = Load32(source + 4), c = Load32(source + 8);
        Store32(row, 0xFF000000u | a);
        Store32(row + 4, 0xFF000000u | a >> 24 | b << 8);
        Store32(row + 8, 0xFF000000u | b >> 16 | c << 16);
        Store32(row + 12, 0xFF000000u | c >> 8);
    }
    // The last 0 to 3 pixels of a row whose width is not a multiple of 4 go one at a time.
    for (; x < columns; ++x, source += 3, row += 4)
        Store32(row, 0xFF000000u | uint32_t{source[2]} << 16 | uint32_t{source[1]} << 8 | source[0]);
}

void CopyRow16(const BYTE* source, BYTE* row, UINT columns) {
    for (UINT x = 0; x < columns; ++x, source += 3, row += 2) {
        // Keeps the top five bits of each channel: a red of 0xFF becomes 31 in bits 10 to 14, and
        // bit 15, the alpha bit, is always set.
        const auto texel = static_cast<uint16_t>(0x8000 | (source[2] >> 3) << 10 |
                                                 (source[1] >> 3) << 5 | source[0] >> 3);
        std::memcpy(row, &texel, sizeof texel);
    }
}

}  // namespace

bool CopyPicture(const Picture& picture, void* texels, INT pitch, gfx::Format format, UINT width,
                 UINT height) {
    // Checked before any row is touched, so an unsupported format leaves the texels as they were.
    if (format != gfx::D3DFMT_A8R8G8B8 && format != gfx::D3DFMT_A1R5G5B5) return false;
    if (!picture.bits || !texels) return false;
    // Only the overlap of picture and texture is copied; texels outside it keep their old values.
    const UINT columns = std::min(picture.width, width);
    const UINT rows = std::min(picture.height, height);
    for (UINT y = 0; y < rows; ++y) {
        const BYTE* source = picture.bits + static_cast<size_t>(y) * picture.pitch;
        BYTE* row = static_cast<BYTE*>(texels) + static_cast<ptrdiff_t>(y) * pitch;
        if (format == gfx::D3DFMT_A8R8G8B8) CopyRow32(source, row, columns);
        else CopyRow16(source, row, columns);
    }
    return true;
}

}  // namespace media
