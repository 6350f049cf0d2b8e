// A level for the projectiles: pawns as boxes around points, one flat terrain, water, a tree,
// a world object and a physical object at points the test chooses, and the player. Each hit and
// alert is written down.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/projectiles/ProjectileTargets.h"

// Stands in for the world during Update: the overrides answer from the plain data members at the
// end of the struct and write each hit and alert back into them, where tests read them.
struct FakeLevel : ProjectileTargets {
    struct Pawn {
        gfx::Vector3 centre{0.0f, 0.0f, 0.0f};
        // Pawn boxes are cubes centred on centre, extending half along each axis.
        float half = 5.0f;          // box half-size
        bool collides = true;
        bool modelHits = true;      // the model's hit test finds a bone
        bool hitFlag = false;       // the hit record's flag, left set until a script reads it
        float hearing = 0.0f;       // AI hearing radius; 0: no AI
        bool alerted = false;
        int hitType = -1;
        gfx::Vector3 impulse{0.0f, 0.0f, 0.0f};
        // Returned by PawnHitEffect; -1 unless a test sets it.
        int hitEffect = -1;
    };
    struct Terrain {
        float minX, minZ, maxX, maxZ;
        float height;
        HitEffects effects;
    };

    // Compares each axis on its own, so the region is a cube of side 2 * distance rather than a
    // sphere, and a point exactly at the edge is outside.
    static bool Near(const gfx::Vector3& a, const gfx::Vector3& b, float distance) {
        return std::fabs(a.x - b.x) < distance && std::fabs(a.y - b.y) < distance && std::fabs(a.z - b.z) < distance;
    }

    int PawnCount() const override { return static_cast<int>(pawns.size()); }
    bool PawnCanBeHit(int pawn) const override { return pawns[size_t(pawn)].collides; }
    // A shot touches the box when its centre is within half + radius of the pawn's centre on every
    // axis.
    bool SphereInPawnBox(int pawn, const gfx::Vector3& centre, float radius) const override {
        return Near(centre, pawns[size_t(pawn)].centre, pawns[size_t(pawn)].half + radius);
    }
    // Once set, the flag stays set, so a stale flag counts as a hit even when the model itself
    // finds no bone.
    bool HitTestPawn(int pawn, const gfx::Vector3&) override {
        Pawn& p = pawns[size_t(pawn)];
        p.hitFlag = p.hitFlag || p.modelHits;
        return p.hitFlag;
    }
    void RecordPawnHit(int pawn, int type, const gfx::Vector3& impulse) override {
        pawns[size_t(pawn)].hitType = type;
        pawns[size_t(pawn)].impulse = impulse;
    }
    int PawnHitEffect(int pawn) const override { return pawns[size_t(pawn)].hitEffect; }
    // Hearing uses the true distance between centres and needs hearing above 0; a pawn at 100 with
    // hearing 95 hears noise of radius 10.
    bool PawnHears(int pawn, const gfx::Vector3& centre, float radius) const override {
        const Pawn& p = pawns[size_t(pawn)];
        gfx::Vector3 apart;
        gfx::Vec3Subtract(&apart, &centre, &p.centre);
        return p.hearing > 0.0f && gfx::Vec3Length(&apart) < p.hearing + radius;
    }
    void AlertPawn(int pawn) override { pawns[size_t(pawn)].alerted = true; }

    // A tree is struck within size + 1 of it on each axis and reports the effects 20 and 21.
    bool HitTree(const gfx::Vector3& point, float size, HitEffects& effects) override {
        if (!tree || !Near(point, *tree, size + 1.0f)) return false;
        effects = {20, 21};
        return true;
    }
    int TerrainCount() const override { return static_cast<int>(terrains.size()); }
    // Only x and z are compared, strictly inside the bounds; y plays no part.
    bool PointInTerrainBox(int terrain, const gfx::Vector3& p) const override {
        const Terrain& t = terrains[size_t(terrain)];
        return p.x > t.minX && p.x < t.maxX && p.z > t.minZ && p.z < t.maxZ;
    }
    float TerrainHeight(int terrain, float, float) const override { return terrains[size_t(terrain)].height; }
    HitEffects TerrainEffects(int terrain) const override { return terrains[size_t(terrain)].effects; }
    // With no terrains, no point counts as outside the first one.
    bool OutsideFirstTerrain(const gfx::Vector3& p) const override {
        return !terrains.empty() && !PointInTerrainBox(0, p);
    }
    bool GetWaterLevel(float& level) const override {
        if (!water) return false;
        level = *water;
        return true;
    }
    // Water reports the effects 30 and 31; with no water, HitEffects is value-initialized.
    HitEffects WaterEffects() const override { return water ? HitEffects{30, 31} : HitEffects{}; }
    bool HitWorldObject(const gfx::Vector3& point, float size, HitEffects& effects) override {
        if (!object || !Near(point, *object, size + 1.0f)) return false;
        effects = {40, 41};
        return true;
    }
    // Crates take a margin of size + 0.25 on each axis; the velocity is ignored.
    bool HitPhysicalObject(const gfx::Vector3& point, const gfx::Vector3&, float size) override {
        for (const gfx::Vector3& crate : crates)
            if (Near(point, crate, size + 0.25f)) return true;
        return false;
    }
    bool PlayerTouches(const gfx::Vector3& centre, float radius) const override {
        // The player is touched within radius + 2 on each axis, and only when the player is set.
        return player && Near(centre, *player, radius + 2.0f);
    }
    void RecordPlayerHit(int killer, int type) override {
        playerKiller = killer;
        playerHitType = type;
    }

    std::vector<Pawn> pawns;
    std::vector<Terrain> terrains;
    std::optional<float> water;
    std::optional<gfx::Vector3> tree, object, player;
    std::vector<gfx::Vector3> crates;
    // Starts at -2, so that a recorded killer of -1 can be told apart from no player hit at all.
    int playerKiller = -2;
    int playerHitType = -1;
};
