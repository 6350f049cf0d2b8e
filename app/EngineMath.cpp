// Random ranges and the sphere test shared by effects, AI, particles and scripts.
#include "app/Engine.h"
#include "engine/core/RandomRange.h"

float Engine::RandomRange(float min, float max) {
    return ::RandomRange(min, max);
}

bool Engine::SpheresTouch(float x1, float y1, float z1, float r1, float x2, float y2, float z2,
                          float r2) {
    const float dx = x1 - x2, dy = y1 - y2, dz = z1 - z2;
    const float reach = r1 + r2;
    return reach * reach >= dx * dx + dy * dy + dz * dz;
}
