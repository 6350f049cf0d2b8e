// The collision manager in the engine: made at start-up, emptied and given the frame's candidates
// (the terrains and world objects whose boxes hold the player's sphere) before the player moves,
// deleted at shutdown. The engine answers its questions about the live level (CollisionLevel).
#include <new>

#include "app/Engine.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "world/collision/CollisionRecord.h"
#include "world/collision/CollisionManager.h"
#include "world/models/Model.h"
#include "world/models/SphereTests.h"
#include "world/objects/WorldManager.h"
#include "world/terrain/Terrain.h"

bool Engine::CreateCollisionManager() {
    collisionManager = new (std::nothrow) CollisionManager(*this);
    return collisionManager != nullptr;
}

void Engine::DeleteCollisionManager() {
    delete collisionManager;
    collisionManager = nullptr;
}

// The sphere takes in the place the player stands and the place its velocity takes it to this frame,
// which is where the manager tests it: a long frame could otherwise carry the player into an object
// that was not a candidate, and a player overlapping an object is stopped at every step while moving.
void Engine::CollectCollisionCandidates() {
    if (!collisionManager) return;
    collisionManager->Reset();
    if (!player) return;
    const gfx::Vector3 from = player->GetPosition();
    gfx::Matrix predicted;
    player->PredictWorldMatrix(&predicted, static_cast<float>(clock.averageTick), 1);
    const gfx::Vector3 to(predicted._41, predicted._42, predicted._43);
    const gfx::Vector3 centre = (from + to) * 0.5f;
    const gfx::Vector3 half = to - centre;
    const float radius = player->bounds.radius + gfx::Vec3Length(&half);
    for (int t = 0; t < terrainCount && t < static_cast<int>(terrains.size()); ++t) {
        const Terrain* terrain = terrains[static_cast<size_t>(t)].get();
        if (terrain && SphereInBox(radius, centre, terrain->GetCorners())) collisionManager->AddId(t);
    }
    if (worldManager) collisionManager->AddWorldObjects(*worldManager, centre, radius);
}

int Engine::CollisionPawnCount() const { return pawns ? pawnCount : 0; }

bool Engine::CollisionPawnSphere(int index, CollisionSphere* sphere) const {
    const Pawn* pawn = GetPawn(index);
    if (!pawn || !pawn->collide) return false;
    sphere->centre = pawn->bounds.worldCentre;
    sphere->radius = pawn->bounds.radius;
    return true;
}

bool Engine::HitsTree(const CollisionRecord& record) const {
    return ForestHit(record.queryPoint, record.queryRadius, record.queryRadius, true) != nullptr;
}

PhysicsManager* Engine::CollisionPhysics() const { return physicsManager; }

const WorldManager* Engine::CollisionWorld() const { return worldManager; }

collision::CollisionModel3D* Engine::CollisionMesh(int model) {
    Model* entry = GetModelEntry(model);
    return entry ? entry->collisionModel.get() : nullptr;
}

float Engine::CollisionTerrainHeight(int terrain, float x, float z) const {
    return LoadedTerrainHeight(terrain, x, z);
}

float Engine::CollisionFrameTime() const { return static_cast<float>(clock.averageTick); }
