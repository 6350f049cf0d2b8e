#include "world/models/MeshBounds.h"

#include <cmath>

bool ComputeMeshBounds(gfx::Mesh* mesh, BoundingVolume& bounds) {
    void* vertices = nullptr;
    if (!mesh || FAILED(mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &vertices))) return false;
    const auto* first = static_cast<const gfx::Vector3*>(vertices);
    const DWORD count = mesh->GetNumVertices(), stride = mesh->GetNumBytesPerVertex();
    gfx::ComputeBoundingBox(first, count, stride, &bounds.localMin, &bounds.localMax);
    gfx::ComputeBoundingSphere(first, count, stride, &bounds.localCentre, &bounds.radius);
    mesh->UnlockVertexBuffer();
    const float extents[6] = {bounds.localMin.x, bounds.localMin.y, bounds.localMin.z,
                              bounds.localMax.x, bounds.localMax.y, bounds.localMax.z};
    bounds.largestExtent = 0.0f;
    for (float e : extents) bounds.largestExtent = std::fmax(bounds.largestExtent, std::fabs(e));
    bounds.SetLocalCorners();
    return true;
}
