// Spheres on the edge of a box's exact sphere test (SphereInBox), where a pre-check that refuses
// too much shows: from the box's centre towards each corner and each face, the last centre the
// test accepts and the first it refuses, found by halving.
#pragma once

#include <vector>

#include "platform/gfx/math.h"
#include "world/models/SphereTests.h"

struct BoxProbe {
    gfx::Vector3 centre;
    bool inside;  // what SphereInBox answers
};

inline std::vector<BoxProbe> ProbesAround(const gfx::Vector3 corners[8], float radius) {
    gfx::Vector3 middle(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 8; ++i) middle += corners[i] * 0.125f;
    std::vector<gfx::Vector3> towards(corners, corners + 8);
    for (int axis = 0; axis < 3; ++axis)
        for (int bit : {0, 1}) {
            // The middle of a face: the four corners sharing the bit.
            const int mask = axis == 0 ? 2 : axis == 1 ? 4 : 1;
            gfx::Vector3 face(0.0f, 0.0f, 0.0f);
            for (int i = 0; i < 8; ++i)
                if (((i & mask) != 0) == (bit != 0)) face += corners[i] * 0.25f;
            towards.push_back(face);
        }
    std::vector<BoxProbe> probes;
    for (const gfx::Vector3& target : towards) {
        gfx::Vector3 direction = target - middle;
        gfx::Vec3Normalize(&direction, &direction);
        float in = 0.0f, out = 1.0e4f;
        for (int step = 0; step < 48; ++step) {
            const float mid = (in + out) / 2.0f;
            (SphereInBox(radius, middle + direction * mid, corners) ? in : out) = mid;
        }
        for (const float distance : {in, out}) {
            const gfx::Vector3 centre = middle + direction * distance;
            probes.push_back({centre, SphereInBox(radius, centre, corners)});
        }
    }
    return probes;
}
