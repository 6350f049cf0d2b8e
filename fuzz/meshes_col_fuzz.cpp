// Collision files: the input is the file's text; the triangles are built into a tree and tested.
#include <cstdint>
#include <cstdio>

#include "world/models/CollisionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file) return 0;
    auto model = collision::newCollisionModel3D(false);
    ReadCollisionTriangles(file, *model);
    std::fclose(file);
    model->finalize();
    const float origin[3] = {0.5f, 0.5f, 0.5f};
    model->sphereCollision(origin, 1.0f);
    return 0;
}
