// A cheap stand-in for SphereInBox that refuses far spheres: the axis box around a box's eight
// corners and, per unit of sphere radius, how far the box's face planes (SphereInBox's test) reach
// past it along each axis. Whenever SphereInBox(radius, centre, corners) holds, MayHold(radius,
// centre) holds too, with room for rounding; so a caller may skip the exact test for a sphere it
// refuses and must still run the exact test for one it passes. A box whose corners do not span a
// well-conditioned parallelepiped (flat, non-finite, not an affine box) refuses nothing, as does a
// default-made one.
#pragma once

#include <cmath>
#include <limits>

#include "platform/gfx/math.h"
#include "world/models/SphereTests.h"

class BoxReach {
public:
    // The corners in the order of BoundingVolume (bit 0 the maximum z, bit 1 the maximum x, bit 2
    // the maximum y).
    static BoxReach Of(const gfx::Vector3 corners[8]);

    bool MayHold(float radius, const gfx::Vector3& centre) const {
        const float pad = slack + slackPerRadius * std::fabs(radius);
        const float rx = radius * spread.x + pad, ry = radius * spread.y + pad, rz = radius * spread.z + pad;
        // Written as refusals so that a NaN anywhere refuses nothing, as SphereInBox accepts it.
        return !(centre.x < min.x - rx || centre.x > max.x + rx || centre.y < min.y - ry || centre.y > max.y + ry ||
                 centre.z < min.z - rz || centre.z > max.z + rz);
    }

    // Refuses nothing.
    bool IsOpen() const { return min.x == -kInfinity; }

private:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    gfx::Vector3 min{-kInfinity, -kInfinity, -kInfinity};
    gfx::Vector3 max{kInfinity, kInfinity, kInfinity};
    gfx::Vector3 spread{0.0f, 0.0f, 0.0f};
    float slack = 0.0f;
    float slackPerRadius = 0.0f;
};

// SphereInBox behind the box's pre-check: the same answer, at a few comparisons for a far sphere.
inline bool SphereInBox(float radius, const gfx::Vector3& centre, const gfx::Vector3 corners[8], const BoxReach& reach) {
    return reach.MayHold(radius, centre) && SphereInBox(radius, centre, corners);
}
