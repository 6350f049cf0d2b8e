// The video texture's frame copy: 24-bit picture rows into the texture's own texel format.
#include <algorithm>
#include <cstring>

#include "platform/media/media.h"

namespace media {

bool CopyPicture(const Picture& picture, void* texels, INT pitch, gfx::Format format, UINT width,
                 UINT height) {
    if (format != gfx::D3DFMT_A8R8G8B8 && format != gfx::D3DFMT_A1R5G5B5) return false;
    if (!picture.bits || !texels) return false;
    const UINT columns = std::min(picture.width, width);
    const UINT rows = std::min(picture.height, height);
    for (UINT y = 0; y < rows; ++y) {
        const BYTE* source = picture.bits + static_cast<size_t>(y) * picture.pitch;
        BYTE* row = static_cast<BYTE*>(texels) + static_cast<ptrdiff_t>(y) * pitch;
        if (format == gfx::D3DFMT_A8R8G8B8) {
            for (UINT x = 0; x < columns; ++x, source += 3, row += 4) {
                row[0] = source[0];
                row[1] = source[1];
                row[2] = source[2];
                row[3] = 0xFF;
            }
        } else {
            for (UINT x = 0; x < columns; ++x, source += 3, row += 2) {
                const auto texel = static_cast<uint16_t>(0x8000 | (source[2] >> 3) << 10 |
                                                         (source[1] >> 3) << 5 | source[0] >> 3);
                std::memcpy(row, &texel, sizeof texel);
            }
        }
    }
    return true;
}

}  // namespace media
