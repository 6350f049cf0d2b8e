/*
 * Keeps a fixed array of shot slots filled from projectile types read out of the projectiles file.
 * FireAlongFrame and FireAt work out a start and a direction and call Launch, which copies a type
 * into the first free slot. Update moves every active slot below liveCount and asks MoveAndHit
 * whether the shot ended; MoveAndHit tests pawns, trees, terrain, world objects, physical objects,
 * open water and the player in that order, and starts effects through StartHitEffects. liveCount
 * is one past the highest active slot: Launch raises it and Update lowers it, so the loops stop
 * early.
 */
#include "gameplay/projectiles/ProjectileManager.h"

#include <cmath>

#include "engine/core/KeywordReader.h"
#include "gameplay/projectiles/ProjectilesFile.h"

namespace {

bool IsFinite(const gfx::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Velocity times mass, the impulse given to a hit pawn's record and to physical objects; a
// velocity of (0,0,50) with a mass of 2 gives (0,0,100).
gfx::Vector3 Impulse(const Projectile& shot) {
    return {shot.velocity.x * shot.mass, shot.velocity.y * shot.mass, shot.velocity.z * shot.mass};
}

}  // namespace

bool ProjectileManager::LoadData(const char* path, const char* fileName, const HashManager* names) {
    KeywordReader reader;
    if (!path || !reader.Open(path)) return false;
    // ReadProjectilesFile replaces the types wholesale; shots already in flight keep their own
    // copies.
    return ReadProjectilesFile(reader, fileName, names, types);
}

bool ProjectileManager::Launch(const gfx::Vector3& start, const gfx::Vector3& direction, ShotKind kind, int owner,
                               int type) {
    if (type < 0 || type >= GetTypeCount()) return false;
    // The first free slot wins. The scan stops at kMaxLive, so slot 199 is never used and at most
    // 199 shots are live at once.
    int slot = 0;
    while (slot < kMaxLive && slots[static_cast<size_t>(slot)].active) ++slot;
    if (slot == kMaxLive) return false;

    Projectile& shot = slots[static_cast<size_t>(slot)];
    // Copying the type resets every field of the slot; the lines below then set the per-shot
    // state.
    shot = types[static_cast<size_t>(type)];
    shot.active = true;
    shot.position = shot.previousPosition = start;
    // The direction is not normalised, so its length scales the speed: a direction of length 2
    // doubles it. For FireAlongFrame that length is the frame's z-axis length.
    gfx::Vec3Scale(&shot.velocity, &direction, shot.speed);
    shot.travelled = {0.0f, 0.0f, 0.0f};
    // The range is squared once here so that Update can compare it with the squared distance
    // travelled, without a square root; a range of 100 becomes 10000.
    shot.range = shot.range * shot.range;
    shot.kind = kind;
    shot.owner = owner;
    shot.type = type;
    shot.trailTimer = 0.0f;
    // Reusing a gap below liveCount leaves liveCount unchanged.
    if (slot >= liveCount) liveCount = slot + 1;
    return true;
}

bool ProjectileManager::FireAlongFrame(const gfx::Matrix& frame, ShotKind kind, int owner, int type,
                                       const char* effect, ShotEffects& effects) {
    // The start is the frame's translation row, and the direction is the frame's z axis turned
    // without that translation.
    const gfx::Vector3 start{frame._41, frame._42, frame._43};
    const gfx::Vector3 forward{0.0f, 0.0f, 1.0f};
    gfx::Vector3 direction;
    gfx::Vec3TransformNormal(&direction, &forward, &frame);
    // The muzzle effect starts even when Launch then refuses the shot for a full table or an
    // unknown type.
    effects.SpawnParticle(effect, start);
    return Launch(start, direction, kind, owner, type);
}

bool ProjectileManager::FireAt(const gfx::Vector3& start, const gfx::Vector3& target, int owner, int type,
                               const char* effect, ShotEffects& effects) {
    gfx::Vector3 direction;
    gfx::Vec3Subtract(&direction, &target, &start);
    // The negated test rejects a NaN length as well as zero, so a target equal to start fires
    // nothing.
    if (!(gfx::Vec3LengthSq(&direction) > 0.0f)) return false;
    gfx::Vec3Normalize(&direction, &direction);
    effects.SpawnParticle(effect, start);
    // This kind of shot is tested against the player only, never against pawns.
    return Launch(start, direction, ShotKind::HitsPlayer, owner, type);
}

void ProjectileManager::Update(float dt, ProjectileTargets& level, ShotEffects& effects) {
    // highestLive is the highest slot still active after this pass; it stays -1 when none
    // survives, which makes liveCount 0.
    int highestLive = -1;
    for (int i = 0; i < liveCount; ++i) {
        Projectile& shot = slots[static_cast<size_t>(i)];
        if (!shot.active) continue;
        gfx::Vector3 move;
        gfx::Vec3Scale(&move, &shot.velocity, dt);
        shot.previousPosition = shot.position;
        gfx::Vec3Add(&shot.position, &shot.position, &move);
        // travelled sums each step's move. At speed 50, dt 0.1 and range 20 (400 squared), four
        // steps reach 20 (400, not more), and the fifth reaches 25 (625) and ends the shot.
        gfx::Vec3Add(&shot.travelled, &shot.travelled, &move);
        // The || short-circuits, so a shot past its range or at a non-finite position ends without
        // a hit test on that step.
        if (!IsFinite(shot.position) || gfx::Vec3LengthSq(&shot.travelled) > shot.range ||
            MoveAndHit(i, level, effects))
            shot.active = false;
        else
            highestLive = i;
    }
    liveCount = highestLive + 1;
}

// The surface's effect and sound, then the shot's own effect, sound and explosion; true, as the
// hit that called it.
bool ProjectileManager::StartHitEffects(const HitEffects& surface, const Projectile& shot, ShotEffects& effects) {
    // An empty HitEffects{} (all -1) starts nothing for the surface; that is what the pawn,
    // physical-object and player hits pass.
    if (surface.particle != -1) effects.StartParticle(surface.particle, shot.position);
    if (surface.sound != -1) effects.PlaySound(surface.sound, shot.position, shot.noiseRadius);
    if (shot.hitEffect != -1) effects.StartParticle(shot.hitEffect, shot.position);
    if (shot.hitSound != -1) effects.PlaySound(shot.hitSound, shot.position, shot.noiseRadius);
    if (shot.explodes) effects.AddExplosion(shot.position, shot.explosionSecond, shot.explosionFirst);
    return true;
}

// Pawns are tested in index order, skipping the owner. The box test with the shot's size comes
// before the costlier model hit test.
bool ProjectileManager::HitPawns(const Projectile& shot, ProjectileTargets& level, ShotEffects& effects) {
    for (int pawn = 0; pawn < level.PawnCount(); ++pawn) {
        if (pawn == shot.owner || !level.PawnCanBeHit(pawn)) continue;
        if (level.SphereInPawnBox(pawn, shot.position, shot.size)) {
            // A pawn whose box holds the shot but whose model misses is skipped, and so gets no
            // hearing check either.
            if (!level.HitTestPawn(pawn, shot.position)) continue;
            level.RecordPawnHit(pawn, shot.type, Impulse(shot));
            level.AlertPawn(pawn);
            const int effect = level.PawnHitEffect(pawn);
            if (effect != -1) effects.StartParticle(effect, shot.position);
            // The first pawn hit ends the shot; later pawns are neither tested nor alerted.
            return StartHitEffects({}, shot, effects);
        }
        // A shot that passes a pawn alerts it when the shot's noise radius reaches the pawn's
        // hearing.
        if (level.PawnHears(pawn, shot.position, shot.noiseRadius)) level.AlertPawn(pawn);
    }
    return false;
}

// Ground a shot reaches below the water level is water: the shot ends on the water's surface.
bool ProjectileManager::HitTerrain(Projectile& shot, ProjectileTargets& level, ShotEffects& effects) {
    // The first terrain whose box holds the shot and whose ground lies above it decides the hit.
    for (int terrain = 0; terrain < level.TerrainCount(); ++terrain) {
        if (!level.PointInTerrainBox(terrain, shot.position)) continue;
        // The hit height is 1 unit above the terrain surface: a terrain height of 3 gives a ground
        // of 4.
        const float ground = level.TerrainHeight(terrain, shot.position.x, shot.position.z) + 1.0f;
        if (!(shot.position.y < ground)) continue;
        float water = 0.0f;
        // With a ground of 4 and a water level of 5, the shot is placed at y 5. This path starts
        // the water's effects and the shot's particle, but not its hit sound or explosion.
        if (level.GetWaterLevel(water) && ground <= water) {
            shot.position.y = water;
            const HitEffects surface = level.WaterEffects();
            if (surface.particle != -1) effects.StartParticle(surface.particle, shot.position);
            if (surface.sound != -1) effects.PlaySound(surface.sound, shot.position, shot.noiseRadius);
            if (shot.hitEffect != -1) effects.StartParticle(shot.hitEffect, shot.position);
            return true;
        }
        shot.position.y = ground;
        return StartHitEffects(level.TerrainEffects(terrain), shot, effects);
    }
    return false;
}

bool ProjectileManager::MoveAndHit(int slot, ProjectileTargets& level, ShotEffects& effects) {
    if (slot < 0 || slot >= kCapacity) return false;
    Projectile& shot = slots[static_cast<size_t>(slot)];
    // Only shots of the HitsPawns kind test pawns. Because the tests run in order, whatever is
    // tested first and hit ends the shot.
    if (shot.kind == ShotKind::HitsPawns && HitPawns(shot, level, effects)) return true;

    HitEffects surface;
    if (level.HitTree(shot.position, shot.size, surface)) return StartHitEffects(surface, shot, effects);
    if (HitTerrain(shot, level, effects)) return true;
    if (level.HitWorldObject(shot.position, shot.size, surface)) return StartHitEffects(surface, shot, effects);
    if (level.HitPhysicalObject(shot.position, Impulse(shot), shot.size)) return StartHitEffects({}, shot, effects);
    // Below y 0 and outside the first terrain counts as open water at height 0.
    if (shot.position.y < 0.0f && level.OutsideFirstTerrain(shot.position)) {
        shot.position.y = 0.0f;
        return StartHitEffects(level.WaterEffects(), shot, effects);
    }
    // Only HitsPlayer shots can hit the player; the shot's owner goes into the record as the
    // killer.
    if (shot.kind == ShotKind::HitsPlayer && level.PlayerTouches(shot.position, shot.size)) {
        level.RecordPlayerHit(shot.owner, shot.type);
        return StartHitEffects({}, shot, effects);
    }
    return false;
}

void ProjectileManager::UpdateTrails(float realDt, ShotEffects& effects) {
    for (int i = 0; i < liveCount; ++i) {
        Projectile& shot = slots[static_cast<size_t>(i)];
        if (!shot.active) continue;
        // Any positive realDt starts one trail system per shot on this call and resets the timer.
        // A realDt of 0 starts none.
        shot.trailTimer += realDt;
        if (shot.trailTimer > 0.0f) {
            shot.trailTimer = 0.0f;
            if (shot.trailEffect != -1) effects.StartParticle(shot.trailEffect, shot.position);
        }
    }
}

void ProjectileManager::EndAll() {
    // Every one of the 200 slots is cleared, not only those below liveCount.
    for (Projectile& shot : slots) shot.active = false;
    liveCount = 0;
}
