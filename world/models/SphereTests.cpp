#include "world/models/SphereTests.h"

bool SpheresTouch(const gfx::Vector3& centre1, float radius1, const gfx::Vector3& centre2,
                  float radius2) {
    const gfx::Vector3 d = centre1 - centre2;
    const float reach = radius1 + radius2;
    return reach * reach >= d.x * d.x + d.y * d.y + d.z * d.z;
}

bool SphereInBox(float radius, const gfx::Vector3& centre, const gfx::Vector3 corners[8],
                 gfx::Plane* lastPlane) {
    // Bottom, top, the minimum-z side, the maximum-z side, the maximum-x side, the minimum-x side:
    // each wound so that its normal points into the box.
    static constexpr int kFaces[6][3] = {{0, 1, 2}, {6, 7, 5}, {2, 6, 4},
                                         {7, 3, 5}, {2, 3, 6}, {1, 0, 4}};
    for (const auto& face : kFaces) {
        gfx::Plane plane;
        gfx::PlaneFromPoints(&plane, &corners[face[0]], &corners[face[1]], &corners[face[2]]);
        if (gfx::PlaneDotCoord(&plane, &centre) < -radius) return false;
        if (lastPlane) *lastPlane = plane;
    }
    return true;
}
