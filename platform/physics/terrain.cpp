/*
 * Copies a triangle mesh into flat arrays that the terrain owns, points a Bullet triangle array
 * and BVH mesh shape at them, and adds one body of mass zero to the world; the destructor removes
 * that body again. IsValid is meant to run first, so that the copy can rely on the counts,
 * pointers and indices.
 */
#include "platform/physics/terrain.h"

#include "platform/physics/bullet_math.h"

namespace physics {

namespace {

std::vector<btScalar> CopyVertices(const TriangleMesh& mesh) {
    std::vector<btScalar> out;
    // Three scalars per vertex, x then y then z, matching the 3 * sizeof(btScalar) stride given to
    // the triangle array.
    out.reserve(static_cast<size_t>(mesh.vertexCount) * 3);
    for (int i = 0; i < mesh.vertexCount; ++i)
        out.insert(out.end(), {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z});
    return out;
}

std::vector<int> CopyIndices(const TriangleMesh& mesh) {
    std::vector<int> out;
    out.reserve(static_cast<size_t>(mesh.triangleCount) * 3);
    for (int i = 0; i < mesh.triangleCount; ++i)
        out.insert(out.end(), std::begin(mesh.triangles[i].indices), std::end(mesh.triangles[i].indices));
    return out;
}

}  // namespace

bool Simulator::Terrain::IsValid(const TriangleMesh& mesh) {
    if (mesh.vertexCount < 0 || mesh.triangleCount < 0) return false;
    if ((mesh.vertexCount > 0 && !mesh.vertices) || (mesh.triangleCount > 0 && !mesh.triangles)) return false;
    for (int i = 0; i < mesh.vertexCount; ++i)
        if (!IsFinite(mesh.vertices[i])) return false;
    for (int i = 0; i < mesh.triangleCount; ++i)
        for (int index : mesh.triangles[i].indices)
            if (index < 0 || index >= mesh.vertexCount) return false;
    return true;
}

// Member order matters: vertices and indices are built before arrays and shape, which keep
// pointers into their data, so the vectors must not be resized while the terrain lives.
Simulator::Terrain::Terrain(World& w, const TriangleMesh& mesh)
    : world(w),
      vertices(CopyVertices(mesh)),
      indices(CopyIndices(mesh)),
      arrays(mesh.triangleCount, indices.data(), 3 * sizeof(int), mesh.vertexCount, vertices.data(),
             3 * sizeof(btScalar)),
      shape(&arrays, true),
      body(0, nullptr, &shape) {
    world.dynamics.addRigidBody(&body);
}

Simulator::Terrain::~Terrain() { world.dynamics.removeRigidBody(&body); }

}  // namespace physics
