// Decoding time of our image readers against stb_image on the same in-memory files.
// The files are made at start: a 512 x 512 colour picture (smooth shading with noise, like a
// texture) as BMP, PNG, JPEG and run-length TGA, a 1024 x 1024 grey height map as PNG, and a
// DXT5 DDS with its mipmaps (ours only: the peer reads no DDS).
#include <benchmark/benchmark.h>

#include <stb_dxt.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/image_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

// R, G, B, A texels of a test picture.
Bytes MakePicture(int width, int height) {
    Bytes rgba(size_t(width) * height * 4);
    // A fixed seed gives the same noise, and so the same encoded files, on every run.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
            // The noise is 0 to 23. It is added to red in full and to blue halved.
            const int noise = static_cast<int>(random() % 24);
            // Red ramps across the width: x=256 of 512 gives 127, plus noise, masked to a byte.
            p[0] = static_cast<unsigned char>((x * 255 / width + noise) & 0xFF);
            // Green ranges 28 to 228 around 128.
            p[1] = static_cast<unsigned char>(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.04));
            p[2] = static_cast<unsigned char>((y * 255 / height + noise / 2) & 0xFF);
            // Alpha is opaque on the left half and 128 on the right, so the alpha channel is not
            // constant.
            p[3] = static_cast<unsigned char>(x < width / 2 ? 255 : 128);
        }
    return rgba;
}

Bytes MakeHeightMap(int size) {
    Bytes grey(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            grey[size_t(y) * size + x] =
                static_cast<unsigned char>(127 + 60 * std::sin(x * 0.013) + 60 * std::cos(y * 0.021 + x * 0.004));
    return grey;
}

// The write callback stb_image_write calls for each chunk; it appends to the Bytes vector passed
// as context.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

Bytes Bmp24(const Bytes& rgba, int width, int height) {
    gfx::ImageLevel level;
    level.width = static_cast<UINT>(width);
    level.height = static_cast<UINT>(height);
    level.pixels.resize(rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Reorders R, G, B into blue, green, red and forces the fourth byte to 255, the order
        // handed to EncodeBmp with X8R8G8B8.
        level.pixels[i] = rgba[i + 2];
        level.pixels[i + 1] = rgba[i + 1];
        level.pixels[i + 2] = rgba[i];
        level.pixels[i + 3] = 255;
    }
    return gfx::EncodeBmp(level, gfx::ImageFormat::X8R8G8B8);
}

void PutU32(Bytes& b, uint32_t v) {
    // Least significant byte first.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

Bytes DdsDxt5(const Bytes& rgba, int size) {
    Bytes file = {'D', 'D', 'S', ' '};
    int levels = 0;
    while ((size >> levels) > 0) ++levels;
    const uint32_t header[] = {124, 0x21007, uint32_t(size), uint32_t(size), 0, 0, uint32_t(levels)};
    for (uint32_t v : header) PutU32(file, v);
    for (int i = 0; i < 11; ++i) PutU32(file, 0);
    // 7 words, then 11 zero words, then 13 words make 31 words, the 124 bytes the first header
    // word gives.
    for (uint32_t v : {32u, 4u, 0x35545844u, 0u, 0u, 0u, 0u, 0u, 0x401008u, 0u, 0u, 0u, 0u}) PutU32(file, v);
    Bytes level = rgba;
    for (int n = size; n > 0; n /= 2) {
        for (int by = 0; by < n; by += 4)
            for (int bx = 0; bx < n; bx += 4) {
                unsigned char block[64] = {}, packed[16];
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        std::memcpy(&block[(y * 4 + x) * 4],
                                    &level[(size_t(std::min(by + y, n - 1)) * n + std::min(bx + x, n - 1)) * 4], 4);
                // Each block compresses with alpha into 16 bytes. The 512 level alone is 128 * 128
                // blocks.
                stb_compress_dxt_block(packed, block, 1, STB_DXT_NORMAL);
                file.insert(file.end(), packed, packed + 16);
            }
        // Stops after the 1x1 level, before a zero-sized half is made.
        if (n == 1) break;
        Bytes half(size_t(n / 2) * (n / 2) * 4);  // point-sampled: the contents do not matter here
        for (int y = 0; y < n / 2; ++y)
            for (int x = 0; x < n / 2; ++x) std::memcpy(&half[(size_t(y) * (n / 2) + x) * 4], &level[(size_t(y) * 2 * n + x * 2) * 4], 4);
        level = std::move(half);
    }
    return file;
}

struct Input {
    std::string name;
    Bytes file;
    int stbComponents;  // 0: the peer cannot read it
    // Texels of the top level only; the items rate uses it, so the DDS counts its 512x512 level
    // but not its mips.
    size_t texels;
};

std::vector<Input> MakeInputs() {
    const int side = 512, heightSide = 1024;
    const Bytes picture = MakePicture(side, side);
    const Bytes height = MakeHeightMap(heightSide);
    std::vector<Input> inputs;
    auto add = [&](std::string name, Bytes file, int components, size_t texels) {
        inputs.push_back({std::move(name), std::move(file), components, texels});
    };
    const size_t texels = size_t(side) * side;
    add("bmp24_512", Bmp24(picture, side, side), 4, texels);
    Bytes png, pngGrey, jpeg, tga;
    {
        Bytes rgb;
        // PNG and JPEG are written from RGB with alpha dropped. The stb reads still request 4
        // components, so both readers return RGBA.
        for (size_t i = 0; i < picture.size(); i += 4) rgb.insert(rgb.end(), &picture[i], &picture[i] + 3);
        stbi_write_png_to_func(Append, &png, side, side, 3, rgb.data(), side * 3);
        stbi_write_jpg_to_func(Append, &jpeg, side, side, 3, rgb.data(), 90);
    }
    stbi_write_png_to_func(Append, &pngGrey, heightSide, heightSide, 1, height.data(), heightSide);
    // A global of stb_image_write, set before the TGA write so the file is run-length coded.
    stbi_write_tga_with_rle = 1;
    stbi_write_tga_to_func(Append, &tga, side, side, 4, picture.data());
    add("png_rgb_512", png, 4, texels);
    add("png_grey_1024", pngGrey, 1, size_t(heightSide) * heightSide);
    add("jpeg_rgb_512", jpeg, 4, texels);
    add("tga_rle_rgba_512", tga, 4, texels);
    // A components value of 0 keeps main from registering an stb_image run for the DDS.
    add("dds_dxt5_512_mips", DdsDxt5(picture, side), 0, texels);
    return inputs;
}

void DecodeOurs(benchmark::State& state, const Input* input) {
    for (auto _ : state) {
        // A fresh image for each iteration, so every decode allocates its own output.
        gfx::Image image;
        std::string error;
        if (!gfx::DecodeImage(input->file, &image, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Uses the first level's pixels, so the decode is not removed as unused.
        benchmark::DoNotOptimize(image.levels[0].pixels.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * input->texels));
}

void DecodeStb(benchmark::State& state, const Input* input) {
    for (auto _ : state) {
        int w, h, n;
        stbi_uc* pixels = stbi_load_from_memory(input->file.data(), static_cast<int>(input->file.size()), &w, &h, &n,
                                                input->stbComponents);
        if (!pixels) {
            // Any failed load stops the benchmark with stb_image's reason instead of timing a
            // failure.
            state.SkipWithError(stbi_failure_reason());
            return;
        }
        benchmark::DoNotOptimize(pixels);
        // Freed inside the loop, so freeing each decode is timed as part of the peer's work.
        stbi_image_free(pixels);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * input->texels));
}

}  // namespace

int main(int argc, char** argv) {
    // Static, so each &input handed to RegisterBenchmark points into storage that outlives the
    // benchmark runs.
    static const std::vector<Input> inputs = MakeInputs();
    for (const Input& input : inputs) {
        benchmark::RegisterBenchmark(("decode/" + input.name + "/ours").c_str(), DecodeOurs, &input)
            ->Unit(benchmark::kMicrosecond);
        // The stb_image peer is registered only for inputs it can read.
        if (input.stbComponents)
            benchmark::RegisterBenchmark(("decode/" + input.name + "/stb_image").c_str(), DecodeStb, &input)
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
