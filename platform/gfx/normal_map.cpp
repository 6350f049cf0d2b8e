// Normal-map texels from a height field.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/gfx/normal_map.h"

namespace gfx {

namespace {

// Bytes are read in B, G, R, A order. A luminance flag overrides the channel bits; otherwise the
// selected channels are averaged into 0..1, and no selected channel gives 0.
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
    // Example with size 5: -1 wraps to 4 or mirrors to 1, and 5 wraps to 0 or mirrors to 3; the
    // min and max keep a mirror inside a one-texel size.
    const long long n = static_cast<long long>(size);
    if (i < 0) return static_cast<size_t>(mirror ? std::min(1LL, n - 1) : n - 1);
    if (i >= n) return static_cast<size_t>(mirror ? std::max(0LL, n - 2) : 0);
    return static_cast<size_t>(i);
}

// v x 0.5 + 0.5, clamped to 0..1 (NaN to 0), in 255ths rounded half away from zero.
BYTE ToByte(float v) {
    // Example: v = 0 gives 127.5, which rounds to 128, and v = 1 gives 255; a NaN fails the first
    // comparison and becomes 0.
    float s = v * 0.5f + 0.5f;
    s = s > 0.0f ? s : 0.0f;
    s = s < 1.0f ? s : 1.0f;
    const float scaled = s * 255.0f;
    const int whole = static_cast<int>(scaled);
    return static_cast<BYTE>(whole + (scaled - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// The texel at column x between columns l and r, from the heights of the rows above, at and
// below it: 3 x 3 Sobel slopes, the normal (-dh/dx, -dh/dy, 1) normalised.
inline void Texel(const float* above, const float* row, const float* below, size_t l, size_t x, size_t r,
                  float amplitude, float sign, BYTE* dst) {
    // Sobel slopes weight the outer rows or columns 1, 2, 1 and divide by 8; dy is the row below
    // minus the row above.
    const float dx = ((above[r] + 2 * row[r] + below[r]) - (above[l] + 2 * row[l] + below[l])) / 8.0f;
    const float dy = ((below[l] + 2 * below[x] + below[r]) - (above[l] + 2 * above[x] + above[r])) / 8.0f;
    float nx = -dx * amplitude * sign, ny = -dy * amplitude * sign, nz = 1.0f;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= length, ny /= length, nz /= length;
    // The output is BGRA, so z goes to the first byte; a flat area gives bytes 255, 128, 128, 255.
    dst[0] = ToByte(nz);
    dst[1] = ToByte(ny);
    dst[2] = ToByte(nx);
    dst[3] = 255;
}

// The one byte of a texel that decides its height, or -1 when several do.
int DecidingByte(ImageFormat format, DWORD channel) {
    // L8 has one byte per texel, so that byte decides whatever the channel flags. A single colour
    // channel picks its byte, alpha counts only in A8R8G8B8, and any combination of flags gives
    // -1.
    if (format == ImageFormat::L8) return 0;
    switch (channel) {
    case D3DX_CHANNEL_BLUE: return 0;
    case D3DX_CHANNEL_GREEN: return 1;
    case D3DX_CHANNEL_RED: return 2;
    case D3DX_CHANNEL_ALPHA: return format == ImageFormat::A8R8G8B8 ? 3 : -1;
    default: return -1;
    }
}

}  // namespace

NormalMapRows::NormalMapRows(const ImageLevel& heights, ImageFormat layout, DWORD flags, DWORD channels,
                             float scale)
    : level(heights),
      format(layout),
      channel(channels),
      mirrorU(flags & D3DX_NORMALMAP_MIRROR_U),
      mirrorV(flags & D3DX_NORMALMAP_MIRROR_V),
      amplitude(scale),
      sign((flags & D3DX_NORMALMAP_INVERTSIGN) ? -1.0f : 1.0f) {
    const int deciding = DecidingByte(format, channel);
    // When one byte decides, the height of each of its 256 values is precomputed, with other bytes
    // 0 and alpha 255, so rows convert by lookup.
    byTable = deciding >= 0;
    tableOffset = byTable ? static_cast<size_t>(deciding) : 0;
    for (int v = 0; v < 256; ++v) {
        const BYTE value = static_cast<BYTE>(v);
        BYTE bgra[4] = {0, 0, 0, 255};
        // For L8 the value fills all three colour bytes, so luminance and single colour channels
        // read the same value.
        if (format == ImageFormat::L8) bgra[0] = bgra[1] = bgra[2] = value;
        else bgra[tableOffset] = value;
        table[v] = Height(bgra, channel);
    }
    for (int i = 0; i < kSlots; ++i) {
        rows[i].resize(level.width);
        // The maximum size_t marks an empty slot, as no real row has that index.
        rowOf[i] = std::numeric_limits<size_t>::max();
    }
}

const float* NormalMapRows::Heights(size_t y, const size_t (&needed)[3]) {
    int slot = 0;
    while (slot < kSlots && rowOf[slot] != y) ++slot;
    if (slot < kSlots) return rows[slot].data();
    slot = 0;
    while (std::find(std::begin(needed), std::end(needed), rowOf[slot]) != std::end(needed)) ++slot;
    float* out = rows[slot].data();
    rowOf[slot] = y;
    const size_t texel = BytesPerTexel(format), width = level.width;
    const BYTE* src = &level.pixels[y * width * texel];
    if (byTable) {
        for (size_t x = 0; x < width; ++x) out[x] = table[src[x * texel + tableOffset]];
    } else {
        for (size_t x = 0; x < width; ++x) {
            const BYTE* p = &src[x * 4];
            // Other formats are read as 4 bytes per texel, with alpha forced to 255 unless the
            // format is A8R8G8B8.
            const BYTE bgra[4] = {p[0], p[1], p[2], format == ImageFormat::A8R8G8B8 ? p[3] : BYTE{255}};
            out[x] = Height(bgra, channel);
        }
    }
    return out;
}

void NormalMapRows::Row(UINT y, UINT count, BYTE* out) {
    const size_t w = level.width, h = level.height;
    // count is capped at the width; texels past count are not written.
    count = std::min<UINT>(count, level.width);
    if (count == 0) return;
    // Example with height 4 and y = 0: the row above is 3 when wrapping or 1 when mirroring.
    const size_t needed[3] = {Neighbour(static_cast<long long>(y) - 1, h, mirrorV), y,
                              Neighbour(static_cast<long long>(y) + 1, h, mirrorV)};
    const float* above = Heights(needed[0], needed);
    const float* row = Heights(needed[1], needed);
    const float* below = Heights(needed[2], needed);
    // Texel 0 is always written, with its left neighbour from the wrap or mirror rule; the loop
    // covers inner texels below count, and the last column is written only when the whole row is
    // requested.
    Texel(above, row, below, Neighbour(-1, w, mirrorU), 0, Neighbour(1, w, mirrorU), amplitude, sign, out);
    const size_t inner = std::min<size_t>(count, w - 1);
    for (size_t x = 1; x < inner; ++x) Texel(above, row, below, x - 1, x, x + 1, amplitude, sign, &out[x * 4]);
    if (count == w && w > 1)
        Texel(above, row, below, w - 2, w - 1, Neighbour(static_cast<long long>(w), w, mirrorU), amplitude, sign,
              &out[(w - 1) * 4]);
}

ImageLevel ComputeNormalMapLevel(const ImageLevel& source, DWORD flags, DWORD channel, float amplitude) {
    ImageLevel out;
    out.width = source.width;
    out.height = source.height;
    out.pixels.resize(size_t{source.width} * source.height * 4);
    // The source is read as A8R8G8B8 and rows are produced top to bottom, so consecutive Row calls
    // need two of the same three height rows.
    NormalMapRows rows(source, ImageFormat::A8R8G8B8, flags, channel, amplitude);
    for (UINT y = 0; y < source.height; ++y) rows.Row(y, source.width, &out.pixels[size_t{y} * source.width * 4]);
    return out;
}

}  // namespace gfx
