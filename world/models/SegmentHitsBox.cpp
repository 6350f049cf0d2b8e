/*
 * Tests a segment against an axis-aligned box in three stages: a quick reject when both ends lie
 * beyond the same face, a start strictly inside the box, then each face plane the segment crosses,
 * with the crossing checked against that face's other two axes.
 */
#include "world/models/SegmentHitsBox.h"

namespace {

float Axis(const gfx::Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

bool StrictlyBetween(float value, float low, float high) {
    return value > low && value < high;
}

}  // namespace

bool SegmentHitsBox(const gfx::Vector3& boxMin, const gfx::Vector3& boxMax, const gfx::Vector3& start,
                    const gfx::Vector3& end, gfx::Vector3* hit) {
    for (int a = 0; a < 3; ++a) {
        // Both ends below the minimum on one axis means the segment cannot reach the box.
        if (Axis(start, a) < Axis(boxMin, a) && Axis(end, a) < Axis(boxMin, a)) return false;
        if (Axis(start, a) > Axis(boxMax, a) && Axis(end, a) > Axis(boxMax, a)) return false;
    }
    bool inside = true;
    for (int a = 0; a < 3; ++a) inside = inside && StrictlyBetween(Axis(start, a), Axis(boxMin, a), Axis(boxMax, a));
    if (inside) {
        *hit = start;
        return true;
    }
    for (int face = 0; face < 6; ++face) {
        const int a = face % 3;
        const float plane = Axis(face < 3 ? boxMin : boxMax, a);
        const float d1 = Axis(start, a) - plane, d2 = Axis(end, a) - plane;
        // A product of zero or more means the ends lie on the same side or one lies on the plane,
        // so no crossing is taken there.
        if (d1 * d2 >= 0.0f || d1 == d2) continue;
        // The fraction is d1 / (d1 - d2): start x -1, end x 3 and plane 0 give 0.25, and a
        // crossing at x 0.
        const gfx::Vector3 crossing = start + (end - start) * (-d1 / (d2 - d1));
        bool within = true;
        for (int other = 0; other < 3; ++other) {
            if (other != a)
                within = within && StrictlyBetween(Axis(crossing, other), Axis(boxMin, other), Axis(boxMax, other));
        }
        if (within) {
            *hit = crossing;
            return true;
        }
    }
    return false;
}
