// The collision manager against a level of hand-placed world objects, the real physical objects
// of a physics file, and pawns and trees given by a fake level; the mover is a recorded history.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/collision/collision.h"
#include "tests/world/physics/physics_fixture.h"
#include "world/collision/CollisionLevel.h"
#include "world/collision/CollisionManager.h"
#include "world/collision/CollisionMover.h"
#include "world/objects/WorldManager.h"

// Twelve triangles of the box from -half to half.
inline std::unique_ptr<collision::CollisionModel3D> BoxMesh(float half) {
    auto mesh = collision::newCollisionModel3D(true);
    const float h = half;
    const float v[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                           {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Each face lists four corner indices in order around it. The face is split along its a–c
    // diagonal into triangles a, b, c and a, c, d, which gives twelve triangles in all.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : faces) {
        const float* a = v[f[0]];
        const float* b = v[f[1]];
        const float* c = v[f[2]];
        const float* d = v[f[3]];
        mesh->addTriangle(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
        mesh->addTriangle(a[0], a[1], a[2], c[0], c[1], c[2], d[0], d[1], d[2]);
    }
    // The mesh is finalized once, only after all twelve triangles have been added.
    mesh->finalize();
    return mesh;
}

// A cube of the given half size at a place, its box carried there.
inline WorldObject PlacedCube(const gfx::Vector3& at, float half, bool boxCollision, int model) {
    WorldObject object{};
    object.volume.localMin = gfx::Vector3(-half, -half, -half);
    object.volume.localMax = gfx::Vector3(half, half, half);
    // The local corners are set from localMin and localMax before Transform carries them by the
    // translation. For example, at (20, 0, 0) with half 5, the box spans 15 to 25 along x.
    object.volume.SetLocalCorners();
    gfx::MatrixTranslation(&object.world, at.x, at.y, at.z);
    object.volume.Transform(object.world);
    object.model = model;
    object.boxCollision = boxCollision;
    object.render = true;
    return object;
}

// A group of the objects with its box around them, as the world file's loader bounds it.
inline WorldGroup GroupOf(std::vector<WorldObject> objects) {
    WorldGroup group{};
    std::vector<BoundingVolume> volumes;
    for (const WorldObject& object : objects) volumes.push_back(object.volume);
    // ComputeGroupBounds builds the group's box from the objects' volumes. The identity transform
    // then makes the group's world box equal to those bounds.
    group.volume = WorldManager::ComputeGroupBounds(volumes.data(), static_cast<int>(volumes.size()));
    gfx::Matrix identity;
    gfx::MatrixIdentity(&identity);
    group.volume.Transform(identity);
    // The count is read before objects is moved into the group.
    group.objectCount = static_cast<int>(objects.size());
    group.objects = std::move(objects);
    return group;
}

class FakeCollisionLevel : public CollisionLevel {
public:
    struct FakePawn {
        CollisionSphere sphere;
        bool collide;
    };
    int CollisionPawnCount() const override { return static_cast<int>(pawns.size()); }
    bool CollisionPawnSphere(int pawn, CollisionSphere* sphere) const override {
        // The pawn index must be below CollisionPawnCount(). A pawn whose collide flag is clear
        // gives no sphere and returns false.
        if (!pawns[static_cast<size_t>(pawn)].collide) return false;
        *sphere = pawns[static_cast<size_t>(pawn)].sphere;
        return true;
    }
    bool HitsTree(const CollisionRecord& record) const override {
        // Each query is stored so a test can check the point and radius it was asked with. The
        // field is mutable because this override is const.
        treeAsked = record;
        return treeHit;
    }
    PhysicsManager* CollisionPhysics() const override { return physics; }
    const WorldManager* CollisionWorld() const override { return world; }
    collision::CollisionModel3D* CollisionMesh(int model) override {
        // Only model 0 has a collision mesh.
        return model == 0 ? mesh.get() : nullptr;  // model 1 has no collision mesh
    }
    float CollisionTerrainHeight(int terrain, float x, float z) const override {
        // Terrain 0 is the plane of height x + z, so (1, 2) gives 3. Every other terrain gives -1.
        return terrain == 0 ? x + z : -1.0f;
    }
    float CollisionFrameTime() const override { return frameTime; }

    std::vector<FakePawn> pawns;
    bool treeHit = false;
    mutable std::optional<CollisionRecord> treeAsked;
    PhysicsManager* physics = nullptr;
    const WorldManager* world = nullptr;
    std::unique_ptr<collision::CollisionModel3D> mesh;
    // The frame time scales pushes. For example, a velocity of 6, times the push factor 0.1, times
    // 0.5 gives 0.3.
    float frameTime = 0.5f;
};

// A mover whose history index starts at slot 10, with every slot counted as written. StopAtContact
// and MoveBackTo only record their calls in stopped and placed, so tests can read them afterwards.
class RecordedMover : public CollisionMover {
public:
    int GetHistoryIndex() const override { return index; }
    const gfx::Vector3& GetHistory(int slot) const override { return history[static_cast<size_t>(slot)]; }
    int GetHistoryWritten() const override { return written; }
    float GetPushFactor() const override { return 0.1f; }
    void StopAtContact() override { stopped = true; }
    void MoveBackTo(const gfx::Vector3& position) override { placed = position; }

    std::array<gfx::Vector3, kPositionHistorySize> history{};
    int index = 10;
    int written = kPositionHistorySize;
    bool stopped = false;
    std::optional<gfx::Vector3> placed;
};
