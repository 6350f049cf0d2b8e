// The simulator's fixed ground: a copy of a triangle mesh as one static body.
#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace physics {

struct Simulator::Terrain {
    // A mesh the terrain can be built from: counts not negative, arrays present for them, every
    // index inside the vertices and every vertex finite.
    static bool IsValid(const TriangleMesh& mesh);

    Terrain(World& world, const TriangleMesh& mesh);  // mesh valid, with triangles
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;
    ~Terrain();  // leaves the world

    World& world;
    std::vector<btScalar> vertices;  // x, y, z per vertex
    std::vector<int> indices;        // three per triangle
    btTriangleIndexVertexArray arrays;
    btBvhTriangleMeshShape shape;
    btRigidBody body;
};

}  // namespace physics
