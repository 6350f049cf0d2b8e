// Scaling, mipmap and layout conversions of decoded images.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/image_file.h"

namespace gfx {

// Box filter that averages each 2x2 block. On an axis of size 1 the step is 0, so the same texel
// is used twice: 1x4 becomes 1x2. For an odd size the last column or row is dropped: width 5
// becomes 2, read from columns 0 to 3.
ImageLevel HalveLevel(const ImageLevel& level, ImageFormat format) {
    const size_t texel = BytesPerTexel(format);
    ImageLevel half;
    half.width = std::max(1u, level.width / 2);
    half.height = std::max(1u, level.height / 2);
    half.pixels.resize(size_t{half.width} * half.height * texel);
    const size_t stepX = level.width > 1 ? 1 : 0, stepY = level.height > 1 ? 1 : 0;
    for (size_t y = 0; y < half.height; ++y) {
        for (size_t x = 0; x < half.width; ++x) {
            const size_t x0 = x * 2 * stepX, y0 = y * 2 * stepY;
            const BYTE* a = &level.pixels[(y0 * level.width + x0) * texel];
            const BYTE* b = a + stepX * texel;
            const BYTE* c = a + stepY * level.width * texel;
            const BYTE* d = c + stepX * texel;
            BYTE* out = &half.pixels[(y * half.width + x) * texel];
            // The +2 rounds to nearest: 10, 11, 11, 12 give (44 + 2) / 4 = 11.
            for (size_t k = 0; k < texel; ++k) out[k] = static_cast<BYTE>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
    return half;
}

ImageLevel ResizeLevel(const ImageLevel& level, ImageFormat format, UINT width, UINT height, bool linear) {
    const size_t texel = BytesPerTexel(format);
    ImageLevel out;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t{width} * height * texel);
    // Source texels per destination texel: 256 down to 64 gives 4, and 64 up to 256 gives 0.25.
    const float scaleX = static_cast<float>(level.width) / static_cast<float>(width);
    const float scaleY = static_cast<float>(level.height) / static_cast<float>(height);
    auto at = [&](size_t x, size_t y) { return &level.pixels[(y * level.width + x) * texel]; };
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            BYTE* dst = &out.pixels[(y * width + x) * texel];
            // Texel centres map onto texel centres.
            const float sx = (static_cast<float>(x) + 0.5f) * scaleX - 0.5f;
            const float sy = (static_cast<float>(y) + 0.5f) * scaleY - 0.5f;
            if (!linear) {
                // Nearest texel: adding 0.5 and truncating rounds, so 1.5 picks texel 2. Negative
                // values clamp to 0 and large ones to the last texel.
                const size_t nx = std::min<size_t>(static_cast<size_t>(std::max(0.0f, sx + 0.5f)), level.width - 1);
                const size_t ny = std::min<size_t>(static_cast<size_t>(std::max(0.0f, sy + 0.5f)), level.height - 1);
                std::memcpy(dst, at(nx, ny), texel);
                continue;
            }
            // Upscaling gives negative positions at the left and top edges (scale 0.25 at x = 0
            // gives -0.375), which clamp to the edge texel.
            const float fx = std::clamp(sx, 0.0f, static_cast<float>(level.width - 1));
            const float fy = std::clamp(sy, 0.0f, static_cast<float>(level.height - 1));
            const size_t x0 = static_cast<size_t>(fx), y0 = static_cast<size_t>(fy);
            // At the last texel x1 equals x0, so the blend uses that texel alone.
            const size_t x1 = std::min<size_t>(x0 + 1, level.width - 1), y1 = std::min<size_t>(y0 + 1, level.height - 1);
            const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
            for (size_t k = 0; k < texel; ++k) {
                const float top = at(x0, y0)[k] * (1 - tx) + at(x1, y0)[k] * tx;
                const float bottom = at(x0, y1)[k] * (1 - tx) + at(x1, y1)[k] * tx;
                // Adding 0.5 before truncating rounds to nearest.
                dst[k] = static_cast<BYTE>(top * (1 - ty) + bottom * ty + 0.5f);
            }
        }
    }
    return out;
}

// Converts between L8 and the 4-byte formats, or between the two 4-byte formats. The first branch
// writes 4 bytes a texel whatever to is.
ImageLevel ConvertLevel(const ImageLevel& level, ImageFormat from, ImageFormat to) {
    if (from == to) return level;
    ImageLevel out;
    out.width = level.width;
    out.height = level.height;
    const size_t count = size_t{level.width} * level.height;
    out.pixels.resize(count * BytesPerTexel(to));
    for (size_t i = 0; i < count; ++i) {
        if (from == ImageFormat::L8) {
            BYTE* dst = &out.pixels[i * 4];
            dst[0] = dst[1] = dst[2] = level.pixels[i];
            dst[3] = 255;
        } else if (to == ImageFormat::L8) {
            const BYTE* src = &level.pixels[i * 4];
            // Integer weights 77, 150 and 29 sum to 256, so white stays white: (255 * 256 + 128)
            // >> 8 = 255. Byte 2 is red and byte 0 is blue.
            out.pixels[i] = static_cast<BYTE>((src[2] * 77 + src[1] * 150 + src[0] * 29 + 128) >> 8);
        } else {
            std::memcpy(&out.pixels[i * 4], &level.pixels[i * 4], 4);
            // The fourth byte of X8R8G8B8 carries no alpha, so it becomes opaque.
            if (from == ImageFormat::X8R8G8B8) out.pixels[i * 4 + 3] = 255;
        }
    }
    return out;
}

void ConvertLevel(ImageLevel* level, ImageFormat from, ImageFormat to) {
    // Converts in place, and does nothing when the formats match.
    if (from != to) *level = ConvertLevel(*level, from, to);
}

void ApplyColorKey(ImageLevel* level, DWORD key) {
    // Each whole 4-byte texel, alpha included, is compared as ReadU32 reads it. Matches become
    // transparent black, and bytes after the last complete texel are not visited.
    for (size_t i = 0; i + 4 <= level->pixels.size(); i += 4)
        if (ReadU32(&level->pixels[i]) == key) std::memset(&level->pixels[i], 0, 4);
}

}  // namespace gfx
