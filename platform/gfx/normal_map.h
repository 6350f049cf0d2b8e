// Normal maps from height maps: the channel and flag constants, and the texel computation that
// ComputeNormalMap (d3dx.h) runs on a locked texture.
#pragma once

#include <vector>

#include "platform/gfx/image_file.h"

namespace gfx {

// Which channel of the source holds the height (several: their mean).
constexpr DWORD D3DX_CHANNEL_RED = 1 << 0;
constexpr DWORD D3DX_CHANNEL_BLUE = 1 << 1;
constexpr DWORD D3DX_CHANNEL_GREEN = 1 << 2;
constexpr DWORD D3DX_CHANNEL_ALPHA = 1 << 3;
constexpr DWORD D3DX_CHANNEL_LUMINANCE = 1 << 4;

// Edges wrap unless mirrored; the sign flips the slopes.
constexpr DWORD D3DX_NORMALMAP_MIRROR_U = 1 << 16;
constexpr DWORD D3DX_NORMALMAP_MIRROR_V = 1 << 17;
constexpr DWORD D3DX_NORMALMAP_MIRROR = 3 << 16;
constexpr DWORD D3DX_NORMALMAP_INVERTSIGN = 1 << 19;
constexpr DWORD D3DX_NORMALMAP_COMPUTE_OCCLUSION = 1 << 20;

// Normals of a height field given as A8R8G8B8 or X8R8G8B8 texels (B, G, R, A bytes); heights are
// the channel's value / 255. The slopes are 3 x 3 central differences (Sobel weights, so a linear
// ramp gives its exact slope) times amplitude; the normal (-dh/dx, -dh/dy, 1), normalised, is
// stored as colour 0.5 n + 0.5 in R, G, B with opaque alpha. +x is along a row, +y down the rows.
ImageLevel ComputeNormalMapLevel(const ImageLevel& heights, DWORD flags, DWORD channel, float amplitude);

// The same texels row by row, from a level of any decoded layout (L8 reads as grey B, G, R with
// opaque alpha, X8R8G8B8 with opaque alpha): each row's heights are read once, and a caller that
// needs only part of the map computes only that part.
class NormalMapRows {
public:
    NormalMapRows(const ImageLevel& heights, ImageFormat format, DWORD flags, DWORD channel, float amplitude);
    // Texels 0 to count - 1 (at most the width) of row y into out, count x 4 bytes.
    void Row(UINT y, UINT count, BYTE* out);

private:
    // The heights of one image row, kept for the rows around it.
    const float* Heights(size_t y, const size_t (&needed)[3]);

    const ImageLevel& level;
    ImageFormat format;
    DWORD channel;
    bool mirrorU, mirrorV;
    float amplitude, sign;
    float table[256];  // the height of each byte value when one byte decides it
    bool byTable;
    size_t tableOffset;
    static constexpr int kSlots = 4;
    std::vector<float> rows[kSlots];
    size_t rowOf[kSlots];
};

}  // namespace gfx
