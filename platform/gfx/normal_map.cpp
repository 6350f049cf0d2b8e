// Normal-map texels from a height field.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/normal_map.h"

namespace gfx {

namespace {

float Height(const BYTE* bgra, DWORD channel) {
    if (channel & D3DX_CHANNEL_LUMINANCE) return (0.2125f * bgra[2] + 0.7154f * bgra[1] + 0.0721f * bgra[0]) / 255.0f;
    float sum = 0.0f;
    int count = 0;
    if (channel & D3DX_CHANNEL_RED) sum += bgra[2], ++count;
    if (channel & D3DX_CHANNEL_GREEN) sum += bgra[1], ++count;
    if (channel & D3DX_CHANNEL_BLUE) sum += bgra[0], ++count;
    if (channel & D3DX_CHANNEL_ALPHA) sum += bgra[3], ++count;
    return count ? sum / (255.0f * static_cast<float>(count)) : 0.0f;
}

// Index of a neighbour one step outside [0, size): wrapped, or reflected back inside.
size_t Neighbour(long long i, size_t size, bool mirror) {
    const long long n = static_cast<long long>(size);
    if (i < 0) return static_cast<size_t>(mirror ? std::min(1LL, n - 1) : n - 1);
    if (i >= n) return static_cast<size_t>(mirror ? std::max(0LL, n - 2) : 0);
    return static_cast<size_t>(i);
}

BYTE ToByte(float v) { return static_cast<BYTE>(std::lround(std::fmin(std::fmax(v * 0.5f + 0.5f, 0.0f), 1.0f) * 255.0f)); }

}  // namespace

ImageLevel ComputeNormalMapLevel(const ImageLevel& source, DWORD flags, DWORD channel, float amplitude) {
    const size_t w = source.width, h = source.height;
    std::vector<float> heights(w * h);
    for (size_t i = 0; i < w * h; ++i) heights[i] = Height(&source.pixels[i * 4], channel);

    const bool mirrorU = flags & D3DX_NORMALMAP_MIRROR_U, mirrorV = flags & D3DX_NORMALMAP_MIRROR_V;
    const float sign = (flags & D3DX_NORMALMAP_INVERTSIGN) ? -1.0f : 1.0f;
    ImageLevel out;
    out.width = source.width;
    out.height = source.height;
    out.pixels.resize(w * h * 4);
    for (size_t y = 0; y < h; ++y) {
        const size_t rows[3] = {Neighbour(static_cast<long long>(y) - 1, h, mirrorV), y,
                                Neighbour(static_cast<long long>(y) + 1, h, mirrorV)};
        for (size_t x = 0; x < w; ++x) {
            const size_t cols[3] = {Neighbour(static_cast<long long>(x) - 1, w, mirrorU), x,
                                    Neighbour(static_cast<long long>(x) + 1, w, mirrorU)};
            auto at = [&](int i, int j) { return heights[rows[j] * w + cols[i]]; };
            const float dx = ((at(2, 0) + 2 * at(2, 1) + at(2, 2)) - (at(0, 0) + 2 * at(0, 1) + at(0, 2))) / 8.0f;
            const float dy = ((at(0, 2) + 2 * at(1, 2) + at(2, 2)) - (at(0, 0) + 2 * at(1, 0) + at(2, 0))) / 8.0f;
            float nx = -dx * amplitude * sign, ny = -dy * amplitude * sign, nz = 1.0f;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= length, ny /= length, nz /= length;
            BYTE* dst = &out.pixels[(y * w + x) * 4];
            dst[0] = ToByte(nz);
            dst[1] = ToByte(ny);
            dst[2] = ToByte(nx);
            dst[3] = 255;
        }
    }
    return out;
}

}  // namespace gfx
