// The view frustum of a game frame: five planes (right, left, top, bottom, far; no near plane)
// taken from the camera's view-projection matrix, and the box and sphere tests that cull against
// them. A point is inside a plane when its signed distance is at least 0.
#pragma once

#include "platform/gfx/math.h"

class Frustum {
public:
    enum PlaneIndex { kRight, kLeft, kTop, kBottom, kFar, kPlaneCount };

    // Planes from the columns of a view-projection matrix, each normalised.
    void Build(const gfx::Matrix& viewProjection);

    // Per plane: true when any of the eight corners lies in front of it. A box that straddles
    // two planes while lying outside the frustum can pass; the test never hides a visible box.
    bool BoxInFrustum(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) const;
    // False as soon as the centre lies further than radius behind a plane.
    bool SphereInFrustum(float x, float y, float z, float radius) const;

    gfx::Plane planes[kPlaneCount] = {};
};
