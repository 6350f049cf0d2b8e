#include "world/models/SphereTests.h"

bool SpheresTouch(const gfx::Vector3& c1, float r1, const gfx::Vector3& c2, float r2) {
    const gfx::Vector3 d = c1 - c2;
    const float reach = r1 + r2;
    return reach * reach >= gfx::Vec3LengthSq(&d);
}

bool SphereInBox(float radius, const gfx::Vector3& centre, const gfx::Vector3* corners, gfx::Plane* lastPlane) {
    static constexpr int kFaces[6][3] = {{0, 1, 2}, {6, 7, 5}, {2, 6, 4}, {7, 3, 5}, {2, 3, 6}, {1, 0, 4}};
    for (const auto& face : kFaces) {
        gfx::Plane plane;
        gfx::PlaneFromPoints(&plane, &corners[face[0]], &corners[face[1]], &corners[face[2]]);
        if (gfx::PlaneDotCoord(&plane, &centre) < -radius) return false;
        *lastPlane = plane;
    }
    return true;
}
