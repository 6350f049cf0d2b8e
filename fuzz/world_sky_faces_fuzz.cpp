// Sky faces: the first ten bytes give the lengths of the first five faces (16 bits each, cut to
// what is left), the rest of the input is the sixth; any six give a cube of six edge x edge faces
// in the top face's layout, or the face that failed and why.
#include <algorithm>
#include <cstdint>
#include <string>

#include "world/sky/SkyFaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return 0;
    gfx::ImageBytes faces[kSkyFaceCount];
    size_t at = 10;
    for (int i = 0; i < kSkyFaceCount; ++i) {
        const size_t wanted = i < 5 ? size_t{data[2 * i]} | (size_t{data[2 * i + 1]} << 8) : size - at;
        const size_t length = std::min(wanted, size - at);
        faces[i] = gfx::ImageBytes(data + at, length);
        at += length;
    }
    SkyCube cube;
    int failed = -1;
    std::string error;
    if (!BuildSkyCube(faces, &cube, &failed, &error)) {
        if (failed < 0 || failed >= kSkyFaceCount || error.empty()) __builtin_trap();
        return 0;
    }
    const size_t bytes = size_t{cube.edge} * cube.edge * gfx::BytesPerTexel(cube.format);
    for (const gfx::ImageLevel& face : cube.faces)
        if (cube.edge == 0 || face.width != cube.edge || face.height != cube.edge || face.pixels.size() != bytes)
            __builtin_trap();
    return 0;
}
