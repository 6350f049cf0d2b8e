/*
 * Keeps, for each game frame, a short list of terrain ids and world-object cells that the owner
 * registers. It tests the mover's next place against the level's pawns, trees, physics and those
 * cells, in that order. Cells are stored as float triples of group, object and model indices and
 * are cast back to int when tested. A world-object contact may walk the mover back through its
 * position ring, newest slot first, wrapping from slot 0 to the last slot.
 */
#include "world/collision/CollisionManager.h"

#include <algorithm>

#include "platform/collision/collision.h"
#include "world/collision/CollisionMover.h"
#include "world/models/SphereTests.h"
#include "world/objects/WorldManager.h"
#include "world/physics/PhysicsManager.h"

namespace {

bool IsMoving(const gfx::Vector3& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }

// Takes the mover's history newest first while q is in contact, at most limit + 1 positions and
// never a slot the mover has not written yet: the last position taken, or p when none was.
template <typename Contact>
gfx::Vector3 WalkBack(const gfx::Vector3& p, const CollisionMover& mover, int limit, Contact inContact) {
    const int written = mover.GetHistoryWritten();
    // Until the ring is full, only written slots are taken: with 3 written and a limit of 100, at
    // most 3 positions are taken. Once the ring is full, up to limit + 1 are taken.
    const int most = written < kPositionHistorySize ? std::min(limit + 1, std::max(written, 0)) : limit + 1;
    int slot = mover.GetHistoryIndex();
    if (slot < 0 || slot >= kPositionHistorySize) return p;
    gfx::Vector3 q = p;
    // The test runs before each step, so a p that is already free returns unchanged, and the loop
    // ends on the first position free of contact.
    for (int taken = 0; taken < most && inContact(q); ++taken) {
        q = mover.GetHistory(slot);
        slot = slot == 0 ? kPositionHistorySize - 1 : slot - 1;
    }
    return q;
}

const WorldObject* CellObject(const WorldManager* world, int group, int object) {
    if (!world || group < 0 || group >= world->GetGroupCount()) return nullptr;
    const std::vector<WorldObject>& objects = world->groups[static_cast<size_t>(group)].objects;
    if (object < 0 || object >= static_cast<int>(objects.size())) return nullptr;
    return &objects[static_cast<size_t>(object)];
}

}  // namespace

void CollisionManager::Reset() {
    idCount = 0;
    cellCount = 0;
}

void CollisionManager::AddId(int terrain) {
    if (idCount < kMostTerrains) ids[static_cast<size_t>(idCount++)] = terrain;
}

void CollisionManager::AddCell(float group, float object, float model) {
    if (cellCount < kMostCells) cells[static_cast<size_t>(cellCount++)] = gfx::Vector3(group, object, model);
}

void CollisionManager::AddWorldObjects(const WorldManager& world, const gfx::Vector3& centre, float radius) {
    std::array<WorldObjectIndex, kMostCells> found{};
    // The search is capped at the cells still free, so the loop adds no more than AddCell accepts.
    const int count = FindWorldObjectsHolding(world, centre, radius, found.data(), kMostCells - cellCount);
    for (int i = 0; i < count; ++i) {
        const WorldObjectIndex& at = found[static_cast<size_t>(i)];
        const WorldObject& object = world.groups[static_cast<size_t>(at.group)].objects[static_cast<size_t>(at.object)];
        AddCell(static_cast<float>(at.group), static_cast<float>(at.object), static_cast<float>(object.model));
    }
}

gfx::Vector3 CollisionManager::MoveAndCollide(const gfx::Vector3& p, const gfx::Vector3& v, float r,
                                              CollisionMover& mover) {
    for (int i = 0; i < level.CollisionPawnCount(); ++i) {
        CollisionSphere pawn;
        // Only half of the mover's radius is tested against a pawn's sphere.
        if (level.CollisionPawnSphere(i, &pawn) && SpheresTouch(p, r / 2.0f, pawn.centre, pawn.radius)) {
            mover.StopAtContact();
            return p;
        }
    }

    CollisionRecord record;
    record.queryPoint = p;
    record.queryRadius = r;
    if (level.HitsTree(record)) {
        mover.StopAtContact();
        return p;
    }

    if (PhysicsManager* physics = level.CollisionPhysics()) {
        // With v = (10, 0, 0), a push factor of 0.5 and a frame time of 0.02 s, the push is (0.1,
        // 0, 0).
        const gfx::Vector3 push = v * (mover.GetPushFactor() * level.CollisionFrameTime());
        if (physics->PushFirstObjectHolding(p, r / 2.0f, push)) {
            mover.StopAtContact();
            return p;
        }
    }

    for (int i = 0; i < cellCount; ++i) {
        gfx::Vector3 result;
        // Cells are tried in registration order, and the first one touched decides the result.
        if (CollideCell(cells[static_cast<size_t>(i)], p, v, r, mover, &result)) return result;
    }
    return p;
}

// A cell whose model is -1 or has no collision mesh is tested by its box, like a box object.
bool CollisionManager::CollideCell(const gfx::Vector3& cell, const gfx::Vector3& p, const gfx::Vector3& v,
                                   float r, CollisionMover& mover, gfx::Vector3* result) {
    const WorldObject* object =
        CellObject(level.CollisionWorld(), static_cast<int>(cell.x), static_cast<int>(cell.y));
    if (!object) return false;
    // A box-collision object never asks the level for a mesh and takes the box path below.
    collision::CollisionModel3D* mesh = object->boxCollision ? nullptr : level.CollisionMesh(static_cast<int>(cell.z));

    if (!mesh) {
        const auto inBox = [&](const gfx::Vector3& q) { return SphereInBox(r, q, object->volume.worldCorners); };
        if (!inBox(p)) return false;
        *result = IsMoving(v) ? p : WalkBack(p, mover, kBoxWalkLimit, inBox);
        if (!IsMoving(v)) mover.MoveBackTo(*result);
        mover.StopAtContact();
        return true;
    }

    mesh->setTransform(&object->world.m[0][0]);
    const auto inMesh = [&](const gfx::Vector3& q) {
        const float origin[3] = {q.x, q.y, q.z};
        return mesh->sphereCollision(origin, r);
    };
    if (!inMesh(p)) return false;
    // Against a mesh the result stays p, even when a mover at rest is moved back.
    if (!IsMoving(v)) mover.MoveBackTo(WalkBack(p, mover, kMeshWalkLimit, inMesh));
    mover.StopAtContact();
    *result = p;
    return true;
}

float CollisionManager::GetGroundHeight(const gfx::Vector3& position) const {
    // Only the first registered terrain is read; any others registered that frame are not.
    return idCount > 0 ? level.CollisionTerrainHeight(ids[0], position.x, position.z) : 0.0f;
}
