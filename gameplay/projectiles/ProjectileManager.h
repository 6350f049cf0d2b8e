// Every projectile in flight, the player's and the pawns': 200 slots, of which 199 may be live at
// once; each update moves the live ones and tests them against what the level holds.
#pragma once

#include <array>
#include <vector>

#include "gameplay/projectiles/Projectile.h"
#include "gameplay/projectiles/ProjectileTargets.h"
#include "gameplay/projectiles/ShotEffects.h"

class HashManager;

class ProjectileManager {
public:
    static constexpr int kCapacity = 200;
    static constexpr int kMaxLive = kCapacity - 1;

    // Reads the projectile types from the file at path (its counts of faults name it as fileName);
    // false when it cannot be opened or holds no type.
    bool LoadData(const char* path, const char* fileName, const HashManager* names);

    // Starts a shot of the type from start along direction x the type's speed (the direction is
    // not normalised). False while 199 shots are live or for a type the file does not define.
    bool Launch(const gfx::Vector3& start, const gfx::Vector3& direction, ShotKind kind, int owner, int type);
    // A pawn's shot from a frame of its model along the frame's z axis, the effect started at the
    // muzzle. "PawnFireBullet" and "PawnFirePlayer" pass the firing pawn as owner.
    bool FireAlongFrame(const gfx::Matrix& frame, ShotKind kind, int owner, int type, const char* effect,
                        ShotEffects& effects);
    // A pawn's shot from start towards target ("FireAtPlayer"); nothing when the two are the same
    // point.
    bool FireAt(const gfx::Vector3& start, const gfx::Vector3& target, int owner, int type, const char* effect,
                ShotEffects& effects);

    // Moves every live shot by dt seconds; a shot ends past its range, at a position that is not
    // finite, or when it hits.
    void Update(float dt, ProjectileTargets& level, ShotEffects& effects);
    // Tests one shot against the level in a fixed order; true when it hit.
    bool MoveAndHit(int slot, ProjectileTargets& level, ShotEffects& effects);
    // Starts a trail system for every live shot with a trail, once a frame of realDt seconds.
    void UpdateTrails(float realDt, ShotEffects& effects);
    // A level change ends every shot: their owners and targets belong to the old level.
    void EndAll();

    // One past the highest live slot.
    int GetLiveCount() const { return liveCount; }
    const Projectile& GetSlot(int slot) const { return slots[static_cast<size_t>(slot)]; }
    int GetTypeCount() const { return static_cast<int>(types.size()); }

private:
    static bool StartHitEffects(const HitEffects& surface, const Projectile& shot, ShotEffects& effects);
    static bool HitPawns(const Projectile& shot, ProjectileTargets& level, ShotEffects& effects);
    static bool HitTerrain(Projectile& shot, ProjectileTargets& level, ShotEffects& effects);

    std::array<Projectile, kCapacity> slots{};
    std::vector<Projectile> types;
    int liveCount = 0;
};
