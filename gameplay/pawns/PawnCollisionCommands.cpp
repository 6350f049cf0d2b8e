/*
 * Each command takes the call's current pawn and tests its bounding sphere against a part of the
 * level's collision: physical objects to push, trees, and world objects. Each needs a current pawn
 * and the level's collision, plus the physics or world manager where it uses one. Without these,
 * the two queries answer false and PushObjects does nothing.
 */
#include "gameplay/pawns/PawnCollisionCommands.h"

#include "engine/core/Services.h"
#include "gameplay/GameContext.h"
#include "gameplay/pawns/CommandPawn.h"
#include "gameplay/pawns/Pawn.h"
#include "world/collision/CollisionLevel.h"
#include "world/objects/WorldManager.h"
#include "world/physics/PhysicsManager.h"

namespace {

// The first physical object (index order) whose box holds the pawn's sphere gets the pawn's
// velocity x its push scale over this frame; at most one a call.
void PushObjects(ScriptCommandCall& call) {
    const Pawn* pawn = CommandPawn(call);
    CollisionLevel* level = Game().GetCollision();
    PhysicsManager* physics = level ? level->CollisionPhysics() : nullptr;
    if (!pawn || !physics) return;
    // Example: a velocity of (2, 0, 0), a push scale of 1 and a tick of 0.016 push with (0.032, 0,
    // 0).
    const float tick = static_cast<float>(Services()->clock.averageTick);
    physics->PushFirstObjectHolding(pawn->GetPosition(), pawn->bounds.radius,
                                    pawn->GetVelocity() * (pawn->GetPushScale() * tick));
}

void HitTree(ScriptCommandCall& call) {
    // Set first, so a missing pawn or level answers false.
    call.result = false;
    const Pawn* pawn = CommandPawn(call);
    const CollisionLevel* level = Game().GetCollision();
    if (!pawn || !level) return;
    CollisionRecord record;
    record.queryPoint = pawn->GetPosition();
    record.queryRadius = pawn->bounds.radius;
    if (level->HitsTree(record)) call.result = true;
}

void WorldCollide(ScriptCommandCall& call) {
    call.result = false;
    const Pawn* pawn = CommandPawn(call);
    const CollisionLevel* level = Game().GetCollision();
    const WorldManager* world = level ? level->CollisionWorld() : nullptr;
    if (!pawn || !world) return;
    WorldObjectIndex found;
    // A limit of 1 stops the search at the first object found; only whether any exists matters.
    if (FindWorldObjectsHolding(*world, pawn->bounds.worldCentre, pawn->bounds.radius, &found, 1) > 0)
        call.result = true;
}

constexpr ScriptCommand kRows[] = {
    {cmdPushObjects, PushObjects},
    {cmdHitTree, HitTree},
    {cmdWorldCollide, WorldCollide},
};

}  // namespace

ScriptCommandTable PawnCollisionCommands() { return kRows; }
