/*
 * Reads a mesh's vertex positions under a read-only lock to fill a BoundingVolume's local box,
 * sphere and corners.
 */
#include "world/models/MeshBounds.h"

bool ComputeMeshBounds(gfx::BaseMesh* mesh, BoundingVolume* volume) {
    void* vertices = nullptr;
    if (!mesh || FAILED(mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &vertices))) return false;
    // Positions are taken from the start of each vertex, stepping by the mesh's vertex size.
    const auto* first = static_cast<const gfx::Vector3*>(vertices);
    const DWORD count = mesh->GetNumVertices(), stride = mesh->GetNumBytesPerVertex();
    const bool computed =
        SUCCEEDED(gfx::ComputeBoundingBox(first, count, stride, &volume->localMin, &volume->localMax)) &&
        SUCCEEDED(gfx::ComputeBoundingSphere(first, count, stride, &volume->localCentre, &volume->radius));
    // The lock is released whether or not the computations succeed, and corners are built only
    // from a box that was computed.
    mesh->UnlockVertexBuffer();
    if (computed) volume->SetLocalCorners();
    return computed;
}
