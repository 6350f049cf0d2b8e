#include "world/terrain/HeightMap.h"

#include <cmath>

namespace {

// Byte offset of the height channel inside a texel: red of B, G, R, A, or the grey byte.
size_t HeightChannel(gfx::ImageFormat format) { return format == gfx::ImageFormat::L8 ? 0 : 2; }

// A normal-map texel (B, G, R bytes) as a unit vector, computed as Vec3Normalize does.
gfx::Vector3 UnitNormal(const BYTE* bgra) {
    const gfx::Vector3 n(bgra[2] - 127.5f, bgra[1] - 127.5f, bgra[0] - 127.5f);
    return n * (1.0f / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z));
}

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
    constexpr size_t side = kHeightMapSide;
    os::LargeArray<gfx::Vector3> normals(side * side);
    if (normals.empty()) {
        *error = "no memory for the normals";
        return false;
    }

    const size_t texel = gfx::BytesPerTexel(image.format);
    const size_t channel = HeightChannel(image.format);
    map->bytes.resize(side * side);
    for (size_t r = 0; r < side; ++r)
        for (size_t c = 0; c < side; ++c)
            map->bytes[r * side + c] = top.pixels[(r * top.width + c) * texel + channel];

    // The normal map of red (a grey image's byte), made only where the samples are.
    gfx::NormalMapRows normalMap(top, image.format, 0, gfx::D3DX_CHANNEL_RED, 1.0f);
    std::vector<BYTE> row(side * 4);
    for (size_t r = 0; r < side; ++r) {
        normalMap.Row(static_cast<UINT>(r), side, row.data());
        for (size_t c = 0; c < side; ++c) normals[r * side + c] = UnitNormal(&row[c * 4]);
    }
    map->normals = std::move(normals);
    return true;
}
