// Normal-map texels and the image conversions behind texture loading.
#include <gtest/gtest.h>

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
            for (int k = 0; k < 4; ++k) level.pixels.push_back(static_cast<BYTE>(v >> (8 * k)));
        }
    return level;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb At(const ImageLevel& level, UINT x, UINT y) {
    const BYTE* p = &level.pixels[(size_t{y} * level.width + x) * 4];
    EXPECT_EQ(p[3], 255);
    return {p[2], p[1], p[0]};
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

const Rgb kFlat = {128, 128, 255};

TEST(NormalMap, SlopesChannelsAndEdges) {
    // Red rises by 10 a texel along x; amplitude 25.5 makes the slope 1: the normal leans 45 degrees to -x.
    const ImageLevel rampX = Field([](UINT x, UINT) { return 0xFF000000u | (10 * x) << 16; });
    const Rgb leaningLeft = {37, 128, 218};
    ImageLevel normals = ComputeNormalMapLevel(rampX, 0, D3DX_CHANNEL_RED, 25.5f);
    EXPECT_EQ(At(normals, 3, 1), leaningLeft);
    EXPECT_EQ(At(normals, 3, 0), leaningLeft);  // wrapping rows of equal heights change nothing
    // Wrapping at x = 0 meets the top of the ramp: a steep fall, the normal leans to +x.
    EXPECT_GT(At(normals, 0, 1).r, 200);
    normals = ComputeNormalMapLevel(rampX, D3DX_NORMALMAP_MIRROR_U, D3DX_CHANNEL_RED, 25.5f);
    EXPECT_EQ(At(normals, 0, 1), kFlat);
    EXPECT_EQ(At(normals, 7, 1), kFlat);

    normals = ComputeNormalMapLevel(rampX, D3DX_NORMALMAP_INVERTSIGN, D3DX_CHANNEL_RED, 25.5f);
    EXPECT_EQ(At(normals, 3, 1), (Rgb{218, 128, 218}));

    // The chosen channel decides: alpha is constant here, and so is the field.
    EXPECT_EQ(At(ComputeNormalMapLevel(rampX, 0, D3DX_CHANNEL_ALPHA, 25.5f), 3, 1), kFlat);
    EXPECT_EQ(At(ComputeNormalMapLevel(rampX, 0, D3DX_CHANNEL_RED, 0.0f), 3, 1), kFlat);

    // Alpha rising down the rows leans the normal to -y (green below 128).
    const ImageLevel rampY = Field([](UINT, UINT y) { return (40 * y) << 24; });
    normals = ComputeNormalMapLevel(rampY, D3DX_NORMALMAP_MIRROR, D3DX_CHANNEL_ALPHA, 255.0f / 40.0f);
    EXPECT_EQ(At(normals, 4, 1), (Rgb{128, 37, 218}));
    EXPECT_EQ(At(normals, 4, 0), kFlat);  // mirrored edge: equal neighbours above and below
}

TEST(ImageConvert, HalveResizeConvertAndColorKey) {
    ImageLevel grey;
    grey.width = 3;
    grey.height = 2;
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
    EXPECT_EQ(ReadU32(&keyed.pixels[0]), 0xFF000000u);
}

}  // namespace
}  // namespace gfx
