/*
 * Builds the corners of a BoundingVolume, carries them by a matrix, and merges several world boxes
 * into one local box. The corners follow the bit layout in the header.
 */
#include "world/models/BoundingVolume.h"

void BoundingVolume::SetLocalCorners() {
    for (int i = 0; i < 8; ++i) {
        // For example, i = 6 has bits 1 and 2 set and gives (max x, max y, min z).
        localCorners[i] = gfx::Vector3(i & 2 ? localMax.x : localMin.x, i & 4 ? localMax.y : localMin.y,
                                       i & 1 ? localMax.z : localMin.z);
    }
}

void BoundingVolume::Transform(const gfx::Matrix& world) {
    gfx::Vec3TransformCoord(&worldCentre, &localCentre, &world);
    gfx::Vec3TransformCoord(&worldMin, &localMin, &world);
    gfx::Vec3TransformCoord(&worldMax, &localMax, &world);
    for (int i = 0; i < 8; ++i) gfx::Vec3TransformCoord(&worldCorners[i], &localCorners[i], &world);
}

void BoundingVolume::EncloseWorldCorners() {
    // Seeding from corner 0 rather than from zero keeps a box that lies wholly off the origin from
    // stretching to reach it.
    worldMin = worldMax = worldCorners[0];
    for (const gfx::Vector3& corner : worldCorners) {
        gfx::Vec3Minimize(&worldMin, &worldMin, &corner);
        gfx::Vec3Maximize(&worldMax, &worldMax, &corner);
    }
}

BoundingVolume* MergeBounds(BoundingVolume* out, const BoundingVolume* volumes, int count) {
    gfx::Vector3 max(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i) gfx::Vec3Maximize(&max, &max, &volumes[i].worldMax);
    gfx::Vector3 min = max;
    for (int i = 0; i < count; ++i) gfx::Vec3Minimize(&min, &min, &volumes[i].worldMin);
    out->localMin = min;
    out->localMax = max;
    out->SetLocalCorners();
    return out;
}
