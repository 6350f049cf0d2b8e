// What a projectile can hit, as the level has it: pawns, trees, terrains, water, world objects,
// physical objects and the player. The owner implements it over the level; a part the level lacks
// (no pawn model, terrain, water, foliage, physics or player) answers "nothing here".
#pragma once

#include "platform/gfx/math.h"

// The particle effect and sound a surface answers a hit with; -1 for none.
struct HitEffects {
    int particle = -1;
    int sound = -1;
};

class ProjectileTargets {
public:
    virtual ~ProjectileTargets() = default;

    // ---- pawns, by index -------------------------------------------------------------------------
    virtual int PawnCount() const = 0;
    // Present (it has a model) with its collide flag set.
    virtual bool PawnCanBeHit(int pawn) const = 0;
    virtual bool SphereInPawnBox(int pawn, const gfx::Vector3& centre, float radius) const = 0;
    // The model's hit test of the point into the pawn's hit record; true when the record's hit flag
    // is set afterwards (a hit not yet read by the pawn's script counts too).
    virtual bool HitTestPawn(int pawn, const gfx::Vector3& point) = 0;
    // The projectile type and impulse go into the pawn's hit record.
    virtual void RecordPawnHit(int pawn, int type, const gfx::Vector3& impulse) = 0;
    virtual int PawnHitEffect(int pawn) const = 0;
    // The pawn's AI is on and its hearing sphere touches the sphere given.
    virtual bool PawnHears(int pawn, const gfx::Vector3& centre, float radius) const = 0;
    virtual void AlertPawn(int pawn) = 0;

    // ---- the level's surfaces -------------------------------------------------------------------
    // A tree of a forest whose box holds the sphere (point, size) is hit.
    virtual bool HitTree(const gfx::Vector3& point, float size, HitEffects& effects) = 0;
    // Every terrain of the level, seen or not.
    virtual int TerrainCount() const = 0;
    virtual bool PointInTerrainBox(int terrain, const gfx::Vector3& point) const = 0;
    virtual float TerrainHeight(int terrain, float x, float z) const = 0;
    virtual HitEffects TerrainEffects(int terrain) const = 0;
    // The point lies over no patch of the first terrain (false without terrain).
    virtual bool OutsideFirstTerrain(const gfx::Vector3& point) const = 0;
    // False without water.
    virtual bool GetWaterLevel(float& level) const = 0;
    virtual HitEffects WaterEffects() const = 0;
    // A colliding world object whose box holds the sphere (point, size) is hit.
    virtual bool HitWorldObject(const gfx::Vector3& point, float size, HitEffects& effects) = 0;
    virtual bool HitPhysicalObject(const gfx::Vector3& point, const gfx::Vector3& impulse, float size) = 0;

    // ---- the player -----------------------------------------------------------------------------
    // The player's bounding sphere touches the sphere given (false without a player).
    virtual bool PlayerTouches(const gfx::Vector3& centre, float radius) const = 0;
    virtual void RecordPlayerHit(int killer, int type) = 0;
};
