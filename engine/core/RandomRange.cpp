/*
 * Maps rand() % 10000 to a step of 0 to 0.9999 of the range.
 */
#include "engine/core/RandomRange.h"

#include <cstdlib>

float RandomRange(float min, float max) {
    if (min >= max) return min;
    const float step = static_cast<float>(std::rand() % 10000) * 0.0001f;
    return min + (max - min) * step;
}
