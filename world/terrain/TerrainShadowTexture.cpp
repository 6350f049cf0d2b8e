// The terrain's sunlight baked into a grey picture for content authors ("TerrainShadow.bmp").
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Services.h"
#include "platform/os/files.h"
#include "world/terrain/Terrain.h"

namespace {

constexpr UINT kPictureSide = 1024;
constexpr float kAmbient = 0.25f;
constexpr float kShadowed = 0.4f;  // share of the direct light left in shadow

}  // namespace

bool Terrain::BuildShadowTexture(const gfx::Vector3& sunDirection) const {
    EngineServices* services = Services();
    gfx::Vector3 sun = sunDirection;
    gfx::Vec3Normalize(&sun, &sun);
    if (!loaded || !services || gfx::Vec3LengthSq(&sun) == 0.0f) return false;

    // The samples' normals are in the height map's frame: x along the columns (world x), y along
    // the rows (world z), z up (world y). The sun is turned into that frame to light them.
    const gfx::Vector3 sunOverMap(sun.x, sun.z, sun.y);
    // The march steps one sample across towards the sun and rises as the sun does.
    const float across = std::sqrt(sun.x * sun.x + sun.z * sun.z);
    const float stepX = across > 0.0f ? sun.x / across : 0.0f;
    const float stepZ = across > 0.0f ? sun.z / across : 0.0f;
    const float rise = across > 0.0f ? sun.y / across * spacing : 0.0f;
    const float highest = *std::max_element(heights.begin(), heights.end());

    gfx::ImageLevel picture;
    picture.width = picture.height = kPictureSide;
    picture.pixels.assign(size_t{kPictureSide} * kPictureSide, 0);
    for (int r = 0; r < kHeightMapSide; ++r) {
        for (int c = 0; c < kHeightMapSide; ++c) {
            const size_t at = static_cast<size_t>(r * kHeightMapSide + c);
            const float direct = std::max(0.0f, gfx::Vec3Dot(&normals[at], &sunOverMap));
            // A sun at or below the horizon lights nothing; a ray above the highest sample is free.
            bool blocked = sun.y <= 0.0f;
            float x = static_cast<float>(c), z = static_cast<float>(r), ray = heights[at];
            while (!blocked && across > 0.0f && ray <= highest) {
                x += stepX;
                z += stepZ;
                ray += rise;
                const int sc = static_cast<int>(std::lround(x)), sr = static_cast<int>(std::lround(z));
                if (sc < 0 || sr < 0 || sc >= kHeightMapSide || sr >= kHeightMapSide) break;
                blocked = heights[static_cast<size_t>(sr * kHeightMapSide + sc)] > ray;
            }
            const float light = kAmbient + (1.0f - kAmbient) * direct * (blocked ? kShadowed : 1.0f);
            picture.pixels[static_cast<size_t>(r) * kPictureSide + static_cast<size_t>(c)] =
                static_cast<BYTE>(std::lround(std::clamp(light, 0.0f, 1.0f) * 255.0f));
        }
    }

    const std::vector<BYTE> file = gfx::EncodeBmp(picture, gfx::ImageFormat::L8);
    const char* path = services->ProgramPath("", "TerrainShadow.bmp");
    FILE* out = path ? os::OpenFile(path, "wb") : nullptr;
    if (!out) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}
