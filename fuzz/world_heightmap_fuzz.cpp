// Height images: any bytes give 960 x 960 samples with unit normals, or a reason.
#include <cmath>
#include <cstdint>
#include <string>

#include "world/terrain/HeightMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeightMap map;
    std::string error;
    // A failed read must give a reason and leave no samples behind.
    if (!ReadHeightMap(gfx::ImageBytes(data, size), &map, &error)) {
        if (error.empty() || !map.bytes.empty()) __builtin_trap();
        return 0;
    }
    // Multiplied in size_t, so the count is the side squared without int overflow.
    const size_t samples = size_t{kHeightMapSide} * kHeightMapSide;
    if (map.bytes.size() != samples || map.normals.size() != samples) __builtin_trap();
    // Each normal must be within 0.001 of unit length; the negated test also traps on NaN.
    for (const gfx::Vector3& n : map.normals)
        if (!(std::fabs(gfx::Vec3Length(&n) - 1.0f) < 1e-3f)) __builtin_trap();
    return 0;
}
