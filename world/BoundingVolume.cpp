/*
 * Carries a model-space box and sphere into world space: SetLocalCorners builds the eight corners
 * from localMin and localMax, and Transform maps centre, extremes and corners through a world
 * matrix, so SetLocalCorners must follow any change to the extremes.
 */
#include "world/BoundingVolume.h"

namespace {

gfx::Vector3 TransformCoord(const gfx::Vector3& p, const gfx::Matrix& m) {
    const float x = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    const float y = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    const float z = p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43;
    const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    return w != 0.0f ? gfx::Vector3(x / w, y / w, z / w) : gfx::Vector3(x, y, z);
}

}  // namespace

void BoundingVolume::SetLocalCorners() {
    for (int i = 0; i < 8; ++i) {
        // Bit 2 picks x, bit 4 y and bit 1 z: corner 5 is min x, max y, max z.
        localCorners[i] = gfx::Vector3(i & 2 ? localMax.x : localMin.x, i & 4 ? localMax.y : localMin.y,
                                       i & 1 ? localMax.z : localMin.z);
    }
}

void BoundingVolume::Transform(const gfx::Matrix& world) {
    worldCentre = TransformCoord(localCentre, world);
    worldMin = TransformCoord(localMin, world);
    worldMax = TransformCoord(localMax, world);
    for (int i = 0; i < 8; ++i) worldCorners[i] = TransformCoord(localCorners[i], world);
}
