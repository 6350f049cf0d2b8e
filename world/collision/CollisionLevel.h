// What the collision manager reads of the live level: the pawns (gameplay, above the world) and the
// trees (foliage) through calls, the physical objects, the world objects and the models' collision
// meshes as the level's own components. The owner implements it over the level it holds, so every
// answer is the level that is live when the question is asked.
#pragma once

#include "platform/gfx/math.h"
#include "world/collision/CollisionRecord.h"

namespace collision {
class CollisionModel3D;
}
class PhysicsManager;
class WorldManager;

struct CollisionSphere {
    gfx::Vector3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

class CollisionLevel {
public:
    virtual ~CollisionLevel() = default;

    // The loaded pawns; a pawn's sphere is given only while its collide flag is set.
    virtual int CollisionPawnCount() const = 0;
    virtual bool CollisionPawnSphere(int pawn, CollisionSphere* sphere) const = 0;
    // With the level's foliage loaded: whether a forest whose collide flag is set and whose box
    // holds the record's sphere finds a tree there. False without foliage.
    virtual bool HitsTree(const CollisionRecord& record) const = 0;
    // Null when the level has none.
    virtual PhysicsManager* CollisionPhysics() const = 0;
    virtual const WorldManager* CollisionWorld() const = 0;
    // The mesh of the level's model at index; null for -1, an index that holds no loaded model and
    // a model without a collision mesh.
    virtual collision::CollisionModel3D* CollisionMesh(int model) = 0;
    // The height of the level's terrain at index under (x, z); 0 for an index that names none.
    virtual float CollisionTerrainHeight(int terrain, float x, float z) const = 0;
    // The averaged frame time in seconds: a push is the mover's velocity over this frame.
    virtual float CollisionFrameTime() const = 0;
};
