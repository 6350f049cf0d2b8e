// Height images of every format the image layer reads give the same samples: grey gives its byte,
// colour its red channel; small images are refused with their size, large ones give their top-left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/image_files.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "world/terrain/HeightMap.h"

// After the platform's types: the JPEG library defines TRUE and FALSE as macros.
#include <jpeglib.h>
#include <png.h>

namespace {

using testimages::Bytes;

// One hill a few hundred texels across, so every sample differs from its neighbours.
uint8_t Hill(int row, int column) {
    const double v = 128.0 + 100.0 * std::sin(column / 40.0) * std::cos(row / 55.0);
    return static_cast<uint8_t>(std::lround(v));
}

gfx::ImageLevel GreyHill(int width, int height) {
    gfx::ImageLevel level;
    level.width = static_cast<UINT>(width);
    level.height = static_cast<UINT>(height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) level.pixels.push_back(Hill(r, c));
    return level;
}

Bytes Png(const gfx::ImageLevel& level, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = level.width;
    image.height = level.height;
    image.format = format;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, level.pixels.data(), 0, nullptr);
    Bytes file(size);
    EXPECT_NE(png_image_write_to_memory(&image, file.data(), &size, 0, level.pixels.data(), 0, nullptr), 0);
    file.resize(size);
    return file;
}

Bytes Jpeg(const gfx::ImageLevel& grey) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = grey.width;
    info.image_height = grey.height;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&grey.pixels[size_t{info.next_scanline} * grey.width]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes file(memory, memory + size);
    std::free(memory);
    return file;
}

// Red holds the hill; green and blue hold something else, which must not leak in.
Bytes ColourPng(const gfx::ImageLevel& grey) {
    gfx::ImageLevel rgb;
    rgb.width = grey.width;
    rgb.height = grey.height;
    for (const uint8_t v : grey.pixels) rgb.pixels.insert(rgb.pixels.end(), {v, static_cast<uint8_t>(255 - v), 7});
    return Png(rgb, PNG_FORMAT_RGB);
}

HeightMap Read(const Bytes& file) {
    HeightMap map;
    std::string error;
    EXPECT_TRUE(ReadHeightMap(file, &map, &error)) << error;
    return map;
}

TEST(HeightMap, EveryFormatGivesTheSameSamples) {
    const gfx::ImageLevel grey = GreyHill(980, 970);
    const HeightMap expected = Read(gfx::EncodeBmp(grey, gfx::ImageFormat::L8));
    ASSERT_EQ(expected.bytes.size(), size_t{960} * 960);
    EXPECT_EQ(expected.bytes[size_t{500} * 960 + 700], Hill(500, 700));

    struct Case {
        const char* name;
        Bytes file;
    };
    const Case exact[] = {
        {"grey PNG", Png(grey, PNG_FORMAT_GRAY)},
        {"grey TGA", testimages::Tga(3, 980, 970, 8, 0x20, grey.pixels)},
        {"luminance DDS", testimages::Dds(980, 970, 0, 0x20000, 0, 8, {0xFF, 0, 0, 0}, grey.pixels)},
        {"colour PNG, red channel", ColourPng(grey)},
    };
    for (const Case& c : exact) {
        SCOPED_TRACE(c.name);
        const HeightMap map = Read(c.file);
        EXPECT_EQ(map.bytes, expected.bytes);
        ASSERT_EQ(map.normals.size(), expected.normals.size());
        for (size_t i = 0; i < map.normals.size(); i += 9973) EXPECT_EQ(map.normals[i], expected.normals[i]) << i;
    }

    // JPEG loses a little: every sample stays close.
    const HeightMap jpeg = Read(Jpeg(grey));
    int worst = 0;
    for (size_t i = 0; i < jpeg.bytes.size(); ++i)
        worst = std::max(worst, std::abs(int{jpeg.bytes[i]} - int{expected.bytes[i]}));
    EXPECT_LE(worst, 4);
}

TEST(HeightMap, SizesBelow960AreRefusedLargerOnesGiveTheirTopLeft) {
    struct Case {
        int width, height;
        const char* reason;
    };
    const Case small[] = {{512, 512, "512 X 512"}, {959, 960, "959 X 960"}, {960, 959, "960 X 959"}};
    for (const Case& c : small) {
        HeightMap map;
        std::string error;
        EXPECT_FALSE(ReadHeightMap(gfx::EncodeBmp(GreyHill(c.width, c.height), gfx::ImageFormat::L8), &map, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(map.bytes.empty());
    }

    const HeightMap exact = Read(gfx::EncodeBmp(GreyHill(960, 960), gfx::ImageFormat::L8));
    EXPECT_EQ(exact.bytes[size_t{959} * 960 + 959], Hill(959, 959));
    const HeightMap large = Read(gfx::EncodeBmp(GreyHill(1100, 1000), gfx::ImageFormat::L8));
    for (const auto& [r, c] : {std::pair{0, 0}, {0, 959}, {959, 0}, {959, 959}, {480, 321}})
        EXPECT_EQ(large.bytes[size_t(r) * 960 + size_t(c)], Hill(r, c)) << r << ", " << c;

    HeightMap map;
    std::string error;
    const Bytes broken = {'B', 'M', 1, 2, 3};
    EXPECT_FALSE(ReadHeightMap(broken, &map, &error));
    EXPECT_FALSE(error.empty());
}

// The samples and normals as made from the whole image: its red channel as B, G, R, A texels, the
// normal map of all of it, and each kept texel normalised from its bytes.
void ExpectWholeImageSamples(const Bytes& file, const HeightMap& map) {
    gfx::Image image;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(file, &image, &error)) << error;
    const gfx::ImageLevel colour = gfx::ConvertLevel(image.levels[0], image.format, gfx::ImageFormat::X8R8G8B8);
    const gfx::ImageLevel normalMap = gfx::ComputeNormalMapLevel(colour, 0, gfx::D3DX_CHANNEL_RED, 1.0f);
    ASSERT_EQ(map.bytes.size(), size_t{960} * 960);
    ASSERT_EQ(map.normals.size(), map.bytes.size());
    size_t byteFaults = 0, normalFaults = 0;
    for (size_t r = 0; r < 960; ++r) {
        for (size_t c = 0; c < 960; ++c) {
            const size_t texel = (r * colour.width + c) * 4;
            byteFaults += map.bytes[r * 960 + c] != colour.pixels[texel + 2];
            const BYTE* bgra = &normalMap.pixels[texel];
            gfx::Vector3 n(bgra[2] - 127.5f, bgra[1] - 127.5f, bgra[0] - 127.5f);
            gfx::Vec3Normalize(&n, &n);
            normalFaults += std::memcmp(&map.normals[r * 960 + c], &n, sizeof n) != 0;
        }
    }
    EXPECT_EQ(byteFaults, 0u);
    EXPECT_EQ(normalFaults, 0u);
}

// Bit for bit, on the demo's map, on one of exactly 960 texels (its last column's neighbour wraps to
// the first) and on a colour one wider and taller than the samples.
TEST(HeightMap, SamplesAndNormalsAreThoseOfTheWholeImage) {
    std::ifstream demo(ProgramFiles::Program() / "textures" / DemoWorld::kHeightMap, std::ios::binary);
    const Bytes demoFile((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(demoFile.empty());
    gfx::ImageLevel steps;
    steps.width = steps.height = 960;
    for (size_t r = 0; r < 960; ++r)
        for (size_t c = 0; c < 960; ++c) steps.pixels.push_back(static_cast<uint8_t>((r / 3 * 37 + c * c) % 256));
    const Bytes files[] = {demoFile, gfx::EncodeBmp(steps, gfx::ImageFormat::L8), ColourPng(GreyHill(1001, 990))};
    for (const Bytes& file : files) ExpectWholeImageSamples(file, Read(file));
}

// Normals are the normal map's: flat ground faces +z of the map, a slope leans against its rise.
TEST(HeightMap, NormalsComeFromTheRedChannelAsANormalMap) {
    gfx::ImageLevel flat;
    flat.width = flat.height = 960;
    flat.pixels.assign(size_t{960} * 960, 90);
    const HeightMap level = Read(gfx::EncodeBmp(flat, gfx::ImageFormat::L8));
    const gfx::Vector3& up = level.normals[size_t{400} * 960 + 400];
    EXPECT_NEAR(up.x, 0.0f, 0.01f);
    EXPECT_NEAR(up.y, 0.0f, 0.01f);
    EXPECT_NEAR(up.z, 1.0f, 0.001f);

    gfx::ImageLevel ramp = flat;
    for (size_t r = 0; r < 960; ++r)
        for (size_t c = 0; c < 960; ++c) ramp.pixels[r * 960 + c] = static_cast<uint8_t>(c / 4);
    const HeightMap rising = Read(gfx::EncodeBmp(ramp, gfx::ImageFormat::L8));
    const gfx::Vector3& leaning = rising.normals[size_t{400} * 960 + 400];
    EXPECT_LT(leaning.x, -0.0005f);
    EXPECT_NEAR(leaning.y, 0.0f, 0.01f);
    EXPECT_NEAR(gfx::Vec3Length(&leaning), 1.0f, 1e-4f);
}

}  // namespace
