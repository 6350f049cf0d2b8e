// What shots and triggers act on in the engine's live level: the pawns, trees, terrains, water,
// world objects, physical objects and player a projectile can hit, the particle systems, sounds and
// explosions a shot starts, and the indoors flag and trigger manager the triggers ask for. It reads
// the engine's members afresh at every call, so a level replaced by a script is seen at once; a part
// the level lacks answers "nothing here".
#pragma once

#include "gameplay/projectiles/ProjectileTargets.h"
#include "gameplay/projectiles/ShotEffects.h"
#include "gameplay/triggers/TriggerManager.h"

class Engine;
class Pawn;

class LevelShots final : public ProjectileTargets, public ShotEffects, public TriggerHost {
public:
    explicit LevelShots(Engine& owner) : engine(owner) {}

    // ProjectileTargets
    int PawnCount() const override;
    bool PawnCanBeHit(int pawn) const override;
    bool SphereInPawnBox(int pawn, const gfx::Vector3& centre, float radius) const override;
    bool HitTestPawn(int pawn, const gfx::Vector3& point) override;
    void RecordPawnHit(int pawn, int type, const gfx::Vector3& impulse) override;
    int PawnHitEffect(int pawn) const override;
    bool PawnHears(int pawn, const gfx::Vector3& centre, float radius) const override;
    void AlertPawn(int pawn) override;
    bool HitTree(const gfx::Vector3& point, float size, HitEffects& effects) override;
    int TerrainCount() const override;
    bool PointInTerrainBox(int terrain, const gfx::Vector3& point) const override;
    float TerrainHeight(int terrain, float x, float z) const override;
    HitEffects TerrainEffects(int terrain) const override;
    bool OutsideFirstTerrain(const gfx::Vector3& point) const override;
    bool GetWaterLevel(float& level) const override;
    HitEffects WaterEffects() const override;
    bool HitWorldObject(const gfx::Vector3& point, float size, HitEffects& effects) override;
    bool HitPhysicalObject(const gfx::Vector3& point, const gfx::Vector3& impulse, float size) override;
    bool PlayerTouches(const gfx::Vector3& centre, float radius) const override;
    void RecordPlayerHit(int killer, int type) override;

    // ShotEffects
    int SpawnParticle(const char* effect, const gfx::Vector3& at) override;
    int StartParticle(int effect, const gfx::Vector3& at) override;
    void MoveParticle(int system, const gfx::Vector3& at) override;
    void PlaySound(int sound, const gfx::Vector3& at, float noiseRadius) override;
    void AddExplosion(const gfx::Vector3& at, float second, float first) override;

    // TriggerHost
    void SetIndoors(bool indoors) override;
    bool IsCurrentTriggerManager(const TriggerManager* triggers) const override;

private:
    // A loaded pawn with a model; null otherwise.
    Pawn* ModelledPawn(int index) const;

    Engine& engine;
};
