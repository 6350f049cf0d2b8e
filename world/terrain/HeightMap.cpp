#include "world/terrain/HeightMap.h"

namespace {

// Byte offset of the height channel inside a texel: red of B, G, R, A, or the grey byte.
size_t HeightChannel(gfx::ImageFormat format) { return format == gfx::ImageFormat::L8 ? 0 : 2; }

}  // namespace

bool ReadHeightMap(gfx::ImageBytes file, HeightMap* map, std::string* error) {
    gfx::Image image;
    if (!gfx::DecodeImage(file, &image, error)) return false;
    const gfx::ImageLevel& top = image.levels[0];
    if (top.width < kHeightMapSide || top.height < kHeightMapSide) {
        *error = std::to_string(top.width) + " X " + std::to_string(top.height) + " is smaller than " +
                 std::to_string(kHeightMapSide) + " X " + std::to_string(kHeightMapSide);
        return false;
    }

    const size_t texel = gfx::BytesPerTexel(image.format);
    const size_t channel = HeightChannel(image.format);
    constexpr size_t side = kHeightMapSide;
    map->bytes.resize(side * side);
    for (size_t r = 0; r < side; ++r)
        for (size_t c = 0; c < side; ++c)
            map->bytes[r * side + c] = top.pixels[(r * top.width + c) * texel + channel];

    // The normal map reads red; a grey image spreads its byte to red first.
    const gfx::ImageLevel colour = gfx::ConvertLevel(top, image.format, gfx::ImageFormat::X8R8G8B8);
    const gfx::ImageLevel normalMap = gfx::ComputeNormalMapLevel(colour, 0, gfx::D3DX_CHANNEL_RED, 1.0f);
    map->normals.resize(side * side);
    for (size_t r = 0; r < side; ++r) {
        for (size_t c = 0; c < side; ++c) {
            const uint8_t* bgra = &normalMap.pixels[(r * normalMap.width + c) * 4];
            gfx::Vector3 n(bgra[2] - 127.5f, bgra[1] - 127.5f, bgra[0] - 127.5f);
            gfx::Vec3Normalize(&n, &n);
            map->normals[r * side + c] = n;
        }
    }
    return true;
}
