// Normal-map texels and the image conversions behind texture loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/gfx/normal_map.h"

namespace gfx {
namespace {

// An 8 x 4 field, B, G, R, A texels from a function of (x, y).
template <typename F>
ImageLevel Field(F texel) {
    ImageLevel level;
    level.width = 8;
    level.height = 4;
    for (UINT y = 0; y < level.height; ++y)
        for (UINT x = 0; x < level.width; ++x) {
            const DWORD v = texel(x, y);
            // Bytes go out least significant first, so a value written as 0xAARRGGBB is stored B,
            // G, R, A; 0xFF000014 gives 20, 0, 0, 255.
            for (int k = 0; k < 4; ++k) level.pixels.push_back(static_cast<BYTE>(v >> (8 * k)));
        }
    return level;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Texels are 4 bytes in row-major order; normal-map texels carry alpha 255, so each lookup checks
// that byte before returning bytes 2, 1, 0 as red, green, blue.
Rgb At(const ImageLevel& level, UINT x, UINT y) {
    const BYTE* p = &level.pixels[(size_t{y} * level.width + x) * 4];
    EXPECT_EQ(p[3], 255);
    return {p[2], p[1], p[0]};
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

// The normal (0, 0, 1) encoded: a component v becomes lround((v * 0.5 + 0.5) * 255), so 0 gives
// 127.5 rounded up to 128 and 1 gives 255.
const Rgb kFlat = {128, 128, 255};

TEST(NormalMap, SlopesChannelsAndEdges) {
    // Red rises by 10 a texel along x; amplitude 25.5 makes the slope 1: the normal leans 45 degrees to -x.
    const ImageLevel rampX = Field([](UINT x, UINT) { return 0xFF000000u | (10 * x) << 16; });
    const Rgb leaningLeft = {37, 128, 218};
    // At (3, 1) the columns to the left and right have red 20 and 40; the weights 1, 2, 1 add to
    // 4, so dx = 4 * 20 / 255 / 8 = 10 / 255, and 25.5 times that is 1; (-1, 0, 1) normalises to
    // (-0.707, 0, 0.707), encoded 37, 128, 218.
    ImageLevel normals = ComputeNormalMapLevel(rampX, 0, D3DX_CHANNEL_RED, 25.5f);
    EXPECT_EQ(At(normals, 3, 1), leaningLeft);
    EXPECT_EQ(At(normals, 3, 0), leaningLeft);  // wrapping rows of equal heights change nothing
    // Wrapping at x = 0 meets the top of the ramp: a steep fall, the normal leans to +x.
    EXPECT_GT(At(normals, 0, 1).r, 200);
    // Mirroring maps column -1 to 1 and column 8 to 6, so edge texels see equal heights on both
    // sides; wrapped, x = 0 sees 70 on its left and 10 on its right, dx = -30 / 255, giving a
    // normal (3, 0, 1) whose red is about 248.
    normals = ComputeNormalMapLevel(rampX, D3DX_NORMALMAP_MIRROR_U, D3DX_CHANNEL_RED, 25.5f);
    EXPECT_EQ(At(normals, 0, 1), kFlat);
    EXPECT_EQ(At(normals, 7, 1), kFlat);

    normals = ComputeNormalMapLevel(rampX, D3DX_NORMALMAP_INVERTSIGN, D3DX_CHANNEL_RED, 25.5f);
    // The inverted sign makes the x component +0.707, which encodes as 218.
    EXPECT_EQ(At(normals, 3, 1), (Rgb{218, 128, 218}));

    // The chosen channel decides: alpha is constant here, and so is the field.
    EXPECT_EQ(At(ComputeNormalMapLevel(rampX, 0, D3DX_CHANNEL_ALPHA, 25.5f), 3, 1), kFlat);
    EXPECT_EQ(At(ComputeNormalMapLevel(rampX, 0, D3DX_CHANNEL_RED, 0.0f), 3, 1), kFlat);

    // Alpha rising down the rows leans the normal to -y (green below 128).
    const ImageLevel rampY = Field([](UINT, UINT y) { return (40 * y) << 24; });
    // Alpha rises 40 a row and the amplitude is 255 / 40, so the y slope is again 1; alpha tops
    // out at 120 on row 3.
    normals = ComputeNormalMapLevel(rampY, D3DX_NORMALMAP_MIRROR, D3DX_CHANNEL_ALPHA, 255.0f / 40.0f);
    // Rows 0 and 2 hold alpha 0 and 80, so the scaled dy is 1 and the normal (0, -1, 1) encodes
    // green as 37.
    EXPECT_EQ(At(normals, 4, 1), (Rgb{128, 37, 218}));
    EXPECT_EQ(At(normals, 4, 0), kFlat);  // mirrored edge: equal neighbours above and below
}

// The texels as documented, one at a time over a whole field of B, G, R, A texels.
ImageLevel PlainNormalMap(const ImageLevel& source, DWORD flags, DWORD channel, float amplitude) {
    // Signed sizes, so that x - 1 at column 0 gives -1 instead of wrapping an unsigned value.
    const long long w = source.width, h = source.height;
    const auto height = [&](long long x, long long y) {
        const BYTE* p = &source.pixels[size_t(y * w + x) * 4];
        // When the luminance bit is set it takes precedence over any other channel bits.
        if (channel & D3DX_CHANNEL_LUMINANCE) return (0.2125f * p[2] + 0.7154f * p[1] + 0.0721f * p[0]) / 255.0f;
        float sum = 0.0f;
        int count = 0;
        // Otherwise the height is the mean of the chosen channels in 0..1: red 200 with alpha 100
        // gives 300 / (255 * 2), about 0.59; with no bits set every height is 0.
        for (const auto& [bit, byte] : {std::pair{D3DX_CHANNEL_RED, 2}, {D3DX_CHANNEL_GREEN, 1}, {D3DX_CHANNEL_BLUE, 0},
                                        {D3DX_CHANNEL_ALPHA, 3}})
            if (channel & bit) sum += p[byte], ++count;
        return count ? sum / (255.0f * static_cast<float>(count)) : 0.0f;
    };
    // Brings an index one step outside 0..n-1 back in: wrapping sends -1 to n - 1 and n to 0,
    // mirroring sends them to 1 and n - 2, clamped so a level 1 texel wide maps both to 0.
    const auto inside = [](long long i, long long n, bool mirror) {
        if (i < 0) return mirror ? std::min(1LL, n - 1) : n - 1;
        if (i >= n) return mirror ? std::max(0LL, n - 2) : 0LL;
        return i;
    };
    // Clamps to -1..1 and maps to 0..255; lround takes halves away from zero, so 0 gives 128.
    const auto byte = [](float v) {
        return static_cast<BYTE>(std::lround(std::fmin(std::fmax(v * 0.5f + 0.5f, 0.0f), 1.0f) * 255.0f));
    };
    const float sign = (flags & D3DX_NORMALMAP_INVERTSIGN) ? -1.0f : 1.0f;
    ImageLevel out = source;
    for (long long y = 0; y < h; ++y) {
        for (long long x = 0; x < w; ++x) {
            const auto at = [&](int i, int j) {
                return height(inside(x + i - 1, w, flags & D3DX_NORMALMAP_MIRROR_U),
                              inside(y + j - 1, h, flags & D3DX_NORMALMAP_MIRROR_V));
            };
            // Sobel weights 1, 2, 1 on the right column minus the left; for a ramp of s per texel
            // each side differs by 2s and the weights add to 4, so dividing by 8 gives exactly s.
            const float dx = ((at(2, 0) + 2 * at(2, 1) + at(2, 2)) - (at(0, 0) + 2 * at(0, 1) + at(0, 2))) / 8.0f;
            const float dy = ((at(0, 2) + 2 * at(1, 2) + at(2, 2)) - (at(0, 0) + 2 * at(1, 0) + at(2, 0))) / 8.0f;
            // nz is 1, so the length below is at least 1 and the division never divides by zero.
            float nx = -dx * amplitude * sign, ny = -dy * amplitude * sign, nz = 1.0f;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= length, ny /= length, nz /= length;
            BYTE* dst = &out.pixels[size_t(y * w + x) * 4];
            dst[0] = byte(nz), dst[1] = byte(ny), dst[2] = byte(nx), dst[3] = 255;
        }
    }
    return out;
}

// Noise, steps between 0 and 255 and flat runs, in every channel.
ImageLevel Noise(UINT width, UINT height, unsigned seed) {
    ImageLevel level;
    level.width = width;
    level.height = height;
    for (size_t i = 0; i < size_t{width} * height * 4; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned r = seed >> 16;
        // About a third of bytes are 0 or 255, a third are 128, giving flat runs, and the rest
        // keep the low 8 bits of r >> 3.
        level.pixels.push_back(static_cast<BYTE>(r % 3 == 0 ? (r & 64 ? 255 : 0) : r % 3 == 1 ? 128 : r >> 3));
    }
    return level;
}

TEST(NormalMap, EveryTexelIsTheDocumentedOne) {
    const DWORD channels[] = {D3DX_CHANNEL_RED, D3DX_CHANNEL_GREEN, D3DX_CHANNEL_BLUE, D3DX_CHANNEL_ALPHA,
                              D3DX_CHANNEL_RED | D3DX_CHANNEL_ALPHA, D3DX_CHANNEL_LUMINANCE, 0};
    const DWORD flagSets[] = {0, D3DX_NORMALMAP_MIRROR_U, D3DX_NORMALMAP_MIRROR_V, D3DX_NORMALMAP_MIRROR,
                              D3DX_NORMALMAP_INVERTSIGN};
    // One row, one column, 2 x 2 and 1 x 1 put every texel on an edge, where wrap and mirror fold
    // onto the same or the same texel.
    const std::pair<UINT, UINT> sizes[] = {{37, 23}, {1, 5}, {6, 1}, {2, 2}, {1, 1}};
    for (const auto& [width, height] : sizes) {
        const ImageLevel field = Noise(width, height, width * 31 + height);
        for (const DWORD channel : channels) {
            for (const DWORD flags : flagSets) {
                for (const float amplitude : {1.0f, 5.0f, 0.37f, 300.0f}) {
                    SCOPED_TRACE(testing::Message() << width << " x " << height << " channel " << channel << " flags "
                                                    << flags << " amplitude " << amplitude);
                    EXPECT_EQ(ComputeNormalMapLevel(field, flags, channel, amplitude).pixels,
                              PlainNormalMap(field, flags, channel, amplitude).pixels);
                }
            }
        }
    }

    // Grey and opaque layouts read as their B, G, R, A spreads; a part of a row is its first texels.
    const ImageLevel grey = ConvertLevel(Noise(40, 9, 3), ImageFormat::A8R8G8B8, ImageFormat::L8);
    const ImageLevel spread = ConvertLevel(grey, ImageFormat::L8, ImageFormat::A8R8G8B8);
    const ImageLevel opaque = Noise(40, 9, 4);
    const ImageLevel filled = ConvertLevel(opaque, ImageFormat::X8R8G8B8, ImageFormat::A8R8G8B8);
    for (const DWORD channel : channels) {
        const ImageLevel fromGrey = PlainNormalMap(spread, 0, channel, 3.0f);
        const ImageLevel fromOpaque = PlainNormalMap(filled, 0, channel, 3.0f);
        NormalMapRows greyRows(grey, ImageFormat::L8, 0, channel, 3.0f);
        NormalMapRows opaqueRows(opaque, ImageFormat::X8R8G8B8, 0, channel, 3.0f);
        // Rows come out of order and include the first and last, so each call must compute its row
        // on its own.
        for (UINT y : {0u, 1u, 8u, 4u}) {
            std::vector<BYTE> row(40 * 4);
            greyRows.Row(y, 40, row.data());
            EXPECT_TRUE(std::equal(row.begin(), row.end(), &fromGrey.pixels[y * 40 * 4])) << channel << " row " << y;
            // Asking for 25 of 40 texels still uses the full row for neighbours: texel 24 must
            // match the 40-wide reference, whose right neighbour is column 25.
            opaqueRows.Row(y, 25, row.data());
            EXPECT_TRUE(std::equal(row.begin(), row.begin() + 25 * 4, &fromOpaque.pixels[y * 40 * 4]))
                << channel << " row " << y;
        }
    }
}

TEST(ImageConvert, HalveResizeConvertAndColorKey) {
    ImageLevel grey;
    grey.width = 3;
    grey.height = 2;
    // Rows 0, 100, 7 and 50, 200, 9; halving a width of 3 gives 1, so the last column takes no
    // part.
    grey.pixels = {0, 100, 7, 50, 200, 9};
    const ImageLevel half = HalveLevel(grey, ImageFormat::L8);
    EXPECT_EQ(half.width, 1u);
    EXPECT_EQ(half.height, 1u);
    EXPECT_EQ(half.pixels[0], 88);  // (0 + 100 + 50 + 200 + 2) / 4

    ImageLevel column;
    column.width = 1;
    column.height = 2;
    column.pixels = {10, 30};
    EXPECT_EQ(HalveLevel(column, ImageFormat::L8).pixels, std::vector<BYTE>({20}));

    // Point-sampled doubling repeats each source texel over a 2 x 2 block: destination 0 and 1
    // come from 0, 2 from 100, and column 5 of row 3 from the bottom-right 9.
    const ImageLevel twice = ResizeLevel(grey, ImageFormat::L8, 6, 4, false);
    EXPECT_EQ(twice.pixels[0], 0);
    EXPECT_EQ(twice.pixels[1], 0);
    EXPECT_EQ(twice.pixels[2], 100);
    EXPECT_EQ(twice.pixels[6 * 3 + 5], 9);
    const ImageLevel smooth = ResizeLevel(grey, ImageFormat::L8, 6, 2, true);
    EXPECT_EQ(smooth.pixels[0], 0);
    EXPECT_EQ(smooth.pixels[1], 25);  // a quarter of the way from 0 to 100

    const ImageLevel colour = ConvertLevel(grey, ImageFormat::L8, ImageFormat::X8R8G8B8);
    EXPECT_EQ(colour.pixels.size(), 24u);
    EXPECT_EQ(ReadU32(&colour.pixels[4]), 0xFF646464u);
    EXPECT_EQ(ConvertLevel(colour, ImageFormat::X8R8G8B8, ImageFormat::L8).pixels, grey.pixels);

    ImageLevel keyed = colour;
    ApplyColorKey(&keyed, 0xFF646464u);
    EXPECT_EQ(ReadU32(&keyed.pixels[4]), 0u);
    // Texel 0, grey 0 with alpha 0xFF, does not match the key and is left as it was.
    EXPECT_EQ(ReadU32(&keyed.pixels[0]), 0xFF000000u);
}

}  // namespace
}  // namespace gfx
