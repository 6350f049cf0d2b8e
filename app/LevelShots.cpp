/*
 * Gives shot and trigger code a view of the engine's level: its pawns, trees, terrains, water,
 * world objects, physics, player, particles and sounds. Each method reads the engine's fields when
 * it is called, so it sees whatever level is current at that moment. Pawn queries go through
 * ModelledPawn, which treats a pawn without a model as absent. A pawn hit takes two calls in
 * order: HitTestPawn sets the hit, its bone and its point, then RecordPawnHit adds the shot's type
 * and impulse.
 */
#include "app/LevelShots.h"

#include <algorithm>

#include "app/Engine.h"
#include "engine/audio/SoundManager.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/pawns/PawnAI.h"
#include "gameplay/player/Player.h"
#include "world/foliage/Forest.h"
#include "world/models/BoxReach.h"
#include "world/models/SphereTests.h"
#include "world/objects/WorldManager.h"
#include "world/particles/ParticleSystemManager.h"
#include "world/physics/PhysicsManager.h"
#include "world/terrain/Terrain.h"
#include "world/water/WaterManager.h"

namespace {

// Spheres that reach a world group's box; only objects of such a group are tried.
constexpr float kGroupReach = 2.0f;
// The sphere a shot tests against an object's triangles.
constexpr float kObjectReach = 8.0f;
// The sphere a shot tests against the trees' trunks.
constexpr float kTreeReach = 2.0f;

// Bounds are inclusive: with min.x 0 and max.x 10, a point at x 10 is inside.
bool PointInBox(const gfx::Vector3& p, const gfx::Vector3& min, const gfx::Vector3& max) {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

}  // namespace

// A missing pawn, or one without a model, reads as no pawn, so callers return false or -1, or do
// nothing.
Pawn* LevelShots::ModelledPawn(int index) const {
    Pawn* pawn = engine.GetPawn(index);
    return pawn && pawn->GetModel() ? pawn : nullptr;
}

// Zero when the engine has no pawn array, whatever pawnCount holds.
int LevelShots::PawnCount() const { return engine.pawns ? engine.pawnCount : 0; }

bool LevelShots::PawnCanBeHit(int index) const {
    const Pawn* pawn = ModelledPawn(index);
    return pawn && pawn->collide;
}

bool LevelShots::SphereInPawnBox(int index, const gfx::Vector3& centre, float radius) const {
    const Pawn* pawn = ModelledPawn(index);
    return pawn && SphereInBox(radius, centre, pawn->bounds.worldCorners, pawn->boundsReach);
}

// A miss leaves lastHit as it was, so the result reports lastHit.hit, which may come from an
// earlier hit. On a hit, bone is the volume HitTest reports, or -1 if it sets none.
bool LevelShots::HitTestPawn(int index, const gfx::Vector3& point) {
    Pawn* pawn = ModelledPawn(index);
    if (!pawn) return false;
    int volume = -1;
    if (pawn->GetModel()->HitTest(point, &volume)) {
        pawn->lastHit.hit = true;
        pawn->lastHit.bone = volume;
        pawn->lastHit.point = point;
    }
    return pawn->lastHit.hit;
}

// Does not set the hit flag; that comes from HitTestPawn.
void LevelShots::RecordPawnHit(int index, int type, const gfx::Vector3& impulse) {
    if (Pawn* pawn = ModelledPawn(index)) {
        pawn->lastHit.projectileType = type;
        pawn->lastHit.impulse = impulse;
    }
}

int LevelShots::PawnHitEffect(int index) const {
    const Pawn* pawn = ModelledPawn(index);
    return pawn ? pawn->hitEffect : -1;
}

// Only a pawn with its AI on and present can hear; the noise's sphere must touch the AI's hearing
// sphere.
bool LevelShots::PawnHears(int index, const gfx::Vector3& centre, float radius) const {
    const Pawn* pawn = ModelledPawn(index);
    return pawn && pawn->aiOn && pawn->GetAI() &&
           SpheresTouch(centre, radius, pawn->GetPosition(), pawn->GetAI()->GetHearingRadius());
}

void LevelShots::AlertPawn(int index) {
    Pawn* pawn = ModelledPawn(index);
    if (pawn && pawn->GetAI()) pawn->GetAI()->SetAlert(true);
}

// On a miss, effects is left untouched.
bool LevelShots::HitTree(const gfx::Vector3& point, float size, HitEffects& effects) {
    const Forest* forest = engine.ForestHit(point, size, kTreeReach, false);
    if (!forest) return false;
    effects = {forest->hitParticle, forest->hitSound};
    return true;
}

// The smaller of the loaded count and the array size: 3 loaded of 4 made gives 3. Indexes passed
// to the terrain methods must be below this.
int LevelShots::TerrainCount() const {
    return std::min(engine.terrainCount, static_cast<int>(engine.terrains.size()));
}

// Has no bounds check, so terrain must be below TerrainCount().
bool LevelShots::PointInTerrainBox(int terrain, const gfx::Vector3& point) const {
    const Terrain& t = *engine.terrains[static_cast<size_t>(terrain)];
    return PointInBox(point, t.GetBoxMin(), t.GetBoxMax());
}

float LevelShots::TerrainHeight(int terrain, float x, float z) const {
    return engine.LoadedTerrainHeight(terrain, x, z);
}

HitEffects LevelShots::TerrainEffects(int terrain) const {
    const Terrain& t = *engine.terrains[static_cast<size_t>(terrain)];
    return {t.GetHitParticle(), t.GetHitSound()};
}

// A patch index of -1 on the first terrain means the point is outside it. With no terrains, no
// point counts as outside.
bool LevelShots::OutsideFirstTerrain(const gfx::Vector3& point) const {
    return TerrainCount() > 0 && engine.terrains[0]->GetPatchIndex(point.x, point.z) == -1;
}

// Returns false, with level unchanged, when there is no water or it is not loaded.
bool LevelShots::GetWaterLevel(float& level) const {
    const WaterManager* water = engine.waterManager;
    if (!water || !water->IsLoaded()) return false;
    level = water->GetLevel();
    return true;
}

// Does not check IsLoaded; without water it returns empty HitEffects.
HitEffects LevelShots::WaterEffects() const {
    const WaterManager* water = engine.waterManager;
    return water ? HitEffects{water->GetHitParticle(), water->GetHitSound()} : HitEffects{};
}

// Takes its effects from the object FirstObjectShot returns. When there is none, effects is left
// untouched.
bool LevelShots::HitWorldObject(const gfx::Vector3& point, float size, HitEffects& effects) {
    const WorldManager* world = engine.worldManager;
    const WorldObject* object = world ? FirstObjectShot(*world, engine, point, kGroupReach, size, kObjectReach) : nullptr;
    if (!object) return false;
    effects = {object->hitParticle, object->hitSound};
    return true;
}

// With no player, the listener is at the origin with hearing 0.
bool LevelShots::HitPhysicalObject(const gfx::Vector3& point, const gfx::Vector3& impulse, float size) {
    PhysicsManager* physics = engine.physicsManager;
    const Player* player = engine.player;
    if (!physics) return false;
    const gfx::Vector3 listener = player ? player->GetPosition() : gfx::Vector3(0.0f, 0.0f, 0.0f);
    return physics->HitByProjectile(point, impulse, size, listener, player ? player->GetHearing() : 0.0f);
}

bool LevelShots::PlayerTouches(const gfx::Vector3& centre, float radius) const {
    const Player* player = engine.player;
    return player && SpheresTouch(player->GetPosition(), player->bounds.radius, centre, radius);
}

void LevelShots::RecordPlayerHit(int killer, int type) {
    if (Player* player = engine.player) {
        player->lastHit.killer = killer;
        player->lastHit.hit = true;
        player->lastHit.projectileType = type;
    }
}

// Returns -1 when there is no particle manager or no effect name.
int LevelShots::SpawnParticle(const char* effect, const gfx::Vector3& at) {
    ParticleSystemManager* particles = engine.particleSystemManager;
    return particles && effect ? particles->SpawnByName(at.x, at.y, at.z, effect) : -1;
}

int LevelShots::StartParticle(int effect, const gfx::Vector3& at) {
    ParticleSystemManager* particles = engine.particleSystemManager;
    return particles ? particles->Spawn(at.x, at.y, at.z, effect) : -1;
}

void LevelShots::MoveParticle(int system, const gfx::Vector3& at) {
    if (ParticleSystemManager* particles = engine.particleSystemManager) particles->SetPosition(at.x, at.y, at.z, system);
}

// Does nothing without a sound manager or a player; the sound is heard from the player's position
// with the player's hearing.
void LevelShots::PlaySound(int sound, const gfx::Vector3& at, float noiseRadius) {
    const Player* player = engine.player;
    if (!engine.soundManager || !player) return;
    engine.soundManager->Play3DSound(player->GetPosition(), sound, player->GetHearing(), noiseRadius, at.x, at.y, at.z);
}

void LevelShots::AddExplosion(const gfx::Vector3& at, float second, float first) {
    if (PhysicsManager* physics = engine.physicsManager) physics->AddExplosion(at.x, at.y, at.z, second, first);
}

void LevelShots::SetIndoors(bool indoors) { engine.Indoors = indoors; }

// Returns false for a manager the engine no longer holds, such as one retired when a trigger
// loaded another level.
bool LevelShots::IsCurrentTriggerManager(const TriggerManager* triggers) const {
    return engine.triggerManager == triggers;
}
