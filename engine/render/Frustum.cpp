/*
 * Culls boxes and spheres against planes taken from a combined transform matrix. Build must run
 * before the tests. A shape counts as visible unless it lies wholly behind one plane.
 */
#include "engine/render/Frustum.h"

void Frustum::Build(const gfx::Matrix& m) {
    // Column k of m is (_1k, _2k, _3k, _4k).
    const gfx::Plane column1(m._11, m._21, m._31, m._41);
    const gfx::Plane column2(m._12, m._22, m._32, m._42);
    const gfx::Plane column3(m._13, m._23, m._33, m._43);
    const gfx::Plane column4(m._14, m._24, m._34, m._44);
    auto combine = [](const gfx::Plane& a, const gfx::Plane& b, float sign) {
        return gfx::Plane(a.a + sign * b.a, a.b + sign * b.b, a.c + sign * b.c, a.d + sign * b.d);
    };
    // With row vectors, clip x is the dot product with column 1. So right (x <= w) is column 4
    // minus column 1, and left (-w <= x) is their sum. Top, bottom and far follow the same way
    // with columns 2 and 3.
    planes[kRight] = combine(column4, column1, -1.0f);
    planes[kLeft] = combine(column4, column1, 1.0f);
    planes[kTop] = combine(column4, column2, -1.0f);
    planes[kBottom] = combine(column4, column2, 1.0f);
    planes[kFar] = combine(column4, column3, -1.0f);
    // Normalizing makes PlaneDotCoord a signed distance, which SphereInFrustum compares with the
    // radius.
    for (gfx::Plane& plane : planes) gfx::PlaneNormalize(&plane, &plane);
}

bool Frustum::BoxInFrustum(float minX, float minY, float minZ, float maxX, float maxY,
                           float maxZ) const {
    const gfx::Vector3 corners[8] = {
        {minX, minY, minZ}, {maxX, minY, minZ}, {minX, maxY, minZ}, {maxX, maxY, minZ},
        {minX, minY, maxZ}, {maxX, minY, maxZ}, {minX, maxY, maxZ}, {maxX, maxY, maxZ},
    };
    for (const gfx::Plane& plane : planes) {
        bool anyInFront = false;
        for (const gfx::Vector3& corner : corners) {
            // A corner on the plane counts as in front. The test is conservative, so some boxes
            // outside the frustum still pass.
            if (gfx::PlaneDotCoord(&plane, &corner) >= 0.0f) {
                anyInFront = true;
                break;
            }
        }
        if (!anyInFront) return false;
    }
    return true;
}

bool Frustum::SphereInFrustum(float x, float y, float z, float radius) const {
    const gfx::Vector3 centre(x, y, z);
    // A centre 3 units behind a plane is rejected with radius 2 and kept with radius 5.
    for (const gfx::Plane& plane : planes)
        if (gfx::PlaneDotCoord(&plane, &centre) < -radius) return false;
    return true;
}
