// 199 shots in a generated level (a height-field terrain, 200 world objects in 20 groups, 20 pawns,
// a forest of 300 trees, 50 crates): ProjectileManager::Update on targets that ask the engine's own
// tests (the world manager's shot test, the forest's and the physics manager's, each with its
// pre-checks before the exact box test, and a pawn's box behind its pre-check as the engine asks
// it) against the same update on targets that loop over every object's triangles, every trunk,
// every crate and every pawn's volumes without any box pre-test. Both start from the same launched
// shots, each run copies them afresh, and the two must end the same shots (the brute-force side
// still asks the boxes that decide a hit, after the exact tests). The two sides run in turn,
// alternating which goes first, and the median and minimum are quoted.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/box_mesh.h"
#include "bench/support/physics_crates.h"
#include "bench/support/side_by_side.h"
#include "engine/core/Services.h"
#include "engine/render/RenderResources.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "platform/collision/collision.h"
#include "world/foliage/FoliageLevel.h"
#include "world/foliage/Forest.h"
#include "world/models/BoundingVolume.h"
#include "world/models/BoxReach.h"
#include "world/models/Model.h"
#include "world/models/ModelLoader.h"
#include "world/models/SphereTests.h"
#include "world/objects/WorldManager.h"
#include "world/physics/PhysicsManager.h"
#include "world/terrain/GroundHeight.h"
#include "world/textures/TextureLoader.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
// The engine's shot radii (app/LevelShots.cpp).
constexpr float kGroupReach = 2.0f;
constexpr float kObjectReach = 8.0f;
constexpr float kTreeReach = 2.0f;
constexpr int kTrees = 300;
constexpr int kCrates = 50;

EngineServices& Engine() {
    static EngineServices services;
    return services;
}

float Height(float x, float z) { return 20.0f + 8.0f * std::sin(x * 0.01f) * std::cos(z * 0.013f); }

BoundingVolume Box(const gfx::Vector3& min, const gfx::Vector3& max, const gfx::Matrix& world) {
    BoundingVolume volume{};
    volume.localMin = min;
    volume.localMax = max;
    volume.SetLocalCorners();
    volume.Transform(world);
    return volume;
}

// Model 0: the world objects' crate, 10 wide and high from its foot, with its collision mesh;
// model 1 ("tree.x"): a tree 10 wide and 30 high, its trunk 1 wide; model 2 ("crate.x"): the
// physical crates, 6 wide about their centre.
class Models : public ModelLoader, public TextureLoader, public GroundHeight, public FoliageGround {
public:
    Models() {
        object.bounds = Box({-5, 0, -5}, {5, 10, 5}, Identity());
        object.collisionModel = bench::BoxCollisionMesh({-5, 0, -5}, {5, 10, 5});
        tree.bounds = Box({-5, 0, -5}, {5, 30, 5}, Identity());
        crate.bounds = Box({-3, -3, -3}, {3, 3, 3}, Identity());
    }
    static gfx::Matrix Identity() {
        gfx::Matrix identity;
        gfx::MatrixIdentity(&identity);
        return identity;
    }
    int LoadModel(const char* name) override {
        const std::string n(name);
        return n == "tree.x" ? 1 : n == "crate.x" ? 2 : 0;
    }
    Model* GetModelEntry(int index) override {
        return index == 0 ? &object : index == 1 ? &tree : index == 2 ? &crate : nullptr;
    }
    int LoadTexture(const char*) override { return -1; }
    Texture* GetTextureEntry(int) override { return nullptr; }
    float FirstTerrainHeight(float x, float z) override { return Height(x, z); }
    int GetLoadedTerrainCount() const override { return 1; }
    float GetTerrainHeight(int, float x, float z) override { return Height(x, z); }
    float GetTerrainSpacing() const override { return 1.0f; }

    Model object;
    Model tree;
    Model crate;
};

struct Pawn {
    BoundingVolume volume;
    BoxReach reach;  // as the engine keeps one with a pawn's bounds
    std::array<gfx::Vector3, 9> bones;  // a volume of radius 3 around each
};

// The level both kinds of targets share: the engine's world manager, forest and physics manager
// over the generated objects, and the pawns.
struct World {
    World() : physics(models, clock, nullptr, nullptr) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int g = 0; g < 20; ++g) {
            const gfx::Vector3 centre(100.0f + 80.0f * static_cast<float>(g % 5), 0.0f, 100.0f + 80.0f * static_cast<float>(g / 5));
            WorldGroup group{};
            for (int o = 0; o < 10; ++o) {
                WorldObject placed{};
                const float x = centre.x + u(rng) * 40.0f - 20.0f, z = centre.z + u(rng) * 40.0f - 20.0f;
                gfx::MatrixRotationY(&placed.world, u(rng) * 6.28f);
                placed.world._41 = x;
                placed.world._42 = Height(x, z) - 1.0f;
                placed.world._43 = z;
                placed.volume = Box({-5, 0, -5}, {5, 10, 5}, placed.world);
                placed.reach = BoxReach::Of(placed.volume.worldCorners);  // as the world manager's load does
                placed.model = 0;
                placed.render = true;
                placed.hitParticle = placed.hitSound = -1;
                group.objects.push_back(placed);
            }
            group.volume = Box({centre.x - 27, 0, centre.z - 27}, {centre.x + 27, 40, centre.z + 27}, Models::Identity());
            group.reach = BoxReach::Of(group.volume.worldCorners);
            group.objectCount = 10;
            world.groups.push_back(std::move(group));
        }
        for (int p = 0; p < 20; ++p) {
            Pawn pawn{};
            const float x = 80.0f + u(rng) * 360.0f, z = 80.0f + u(rng) * 280.0f, y = Height(x, z);
            pawn.volume = Box({x - 6, y, z - 4}, {x + 6, y + 25, z + 4}, Models::Identity());
            pawn.reach = BoxReach::Of(pawn.volume.worldCorners);
            for (size_t b = 0; b < pawn.bones.size(); ++b)
                pawn.bones[b] = {x + (b % 3 == 0 ? -3.0f : b % 3 == 1 ? 0.0f : 3.0f), y + 3.0f * static_cast<float>(b), z};
            pawns.push_back(pawn);
        }
        std::vector<gfx::Vector2> trees;
        for (int t = 0; t < kTrees; ++t) trees.emplace_back(20.0f + u(rng) * 470.0f, 20.0f + u(rng) * 470.0f);
        if (!forest.Add(0, "tree.x", "tree.x", trees.data(), kTrees, 500.0f)) throw std::runtime_error("no forest");
        std::string crates;
        for (int k = 0; k < kCrates; ++k) {
            const float x = 300.0f + u(rng) * 60.0f, z = 300.0f + u(rng) * 60.0f;
            crates += "OBJECT# crate.x 1 " + std::to_string(x) + " " + std::to_string(Height(x, z) + 3.0f) + " " +
                      std::to_string(z) + " 0 NULL NULL\n";
        }
        bench::LoadCrates(Engine(), physics, crates, kCrates);
    }

    Models models;
    RenderResources resources;
    PhysicsStepClock clock;
    PhysicsManager physics;
    WorldManager world{resources, models, models, models};
    Forest forest{resources, models, models, models};
    std::vector<Pawn> pawns;
};

World& Shared() {
    static World world;
    return world;
}

// The targets; pretests decides whether the engine's tests (with their pre-checks) or the
// brute-force loops answer.
class Level : public ProjectileTargets {
public:
    Level(World& world, bool pretests) : w(world), pretests(pretests) {}

    int PawnCount() const override { return static_cast<int>(w.pawns.size()); }
    bool PawnCanBeHit(int) const override { return true; }
    bool SphereInPawnBox(int pawn, const gfx::Vector3& centre, float radius) const override {
        const Pawn& p = w.pawns[static_cast<size_t>(pawn)];
        return !pretests || SphereInBox(radius, centre, p.volume.worldCorners, p.reach);
    }
    // Without the pre-test the box still decides a hit, after the volumes: the same hits.
    bool HitTestPawn(int pawn, const gfx::Vector3& point) override {
        const Pawn& p = w.pawns[static_cast<size_t>(pawn)];
        for (const gfx::Vector3& bone : p.bones)
            if (SpheresTouch(bone, 3.0f, point, 4.0f)) return pretests || SphereInBox(0.5f, point, p.volume.worldCorners);
        return false;
    }
    void RecordPawnHit(int, int, const gfx::Vector3&) override {}
    int PawnHitEffect(int) const override { return -1; }
    bool PawnHears(int, const gfx::Vector3&, float) const override { return false; }
    void AlertPawn(int) override {}
    bool HitTree(const gfx::Vector3& point, float size, HitEffects&) override {
        if (pretests) return w.forest.Hits(point, size, kTreeReach);
        for (int i = 0; i < w.forest.GetTreeCount(); ++i)
            if (SphereInBox(kTreeReach, point, w.forest.GetTrunkVolume(i)->worldCorners))
                return SphereInBox(size, point, w.forest.GetVolume().localCorners);
        return false;
    }
    int TerrainCount() const override { return 1; }
    bool PointInTerrainBox(int, const gfx::Vector3& p) const override {
        return p.x >= 0 && p.x <= 512 && p.z >= 0 && p.z <= 512 && p.y >= 0 && p.y <= 64;
    }
    float TerrainHeight(int, float x, float z) const override { return Height(x, z); }
    HitEffects TerrainEffects(int) const override { return {}; }
    bool OutsideFirstTerrain(const gfx::Vector3& p) const override {
        return p.x < 0 || p.x > 512 || p.z < 0 || p.z > 512;
    }
    bool GetWaterLevel(float& level) const override {
        level = 2.0f;
        return true;
    }
    HitEffects WaterEffects() const override { return {}; }
    bool HitWorldObject(const gfx::Vector3& point, float size, HitEffects&) override {
        if (pretests) return FirstObjectShot(w.world, w.models, point, kGroupReach, size, kObjectReach) != nullptr;
        const float at[3] = {point.x, point.y, point.z};
        collision::CollisionModel3D* mesh = w.models.object.collisionModel.get();
        for (const WorldGroup& group : w.world.groups) {
            for (const WorldObject& object : group.objects) {
                mesh->setTransform(&object.world._11);
                if (!mesh->sphereCollision(at, kObjectReach)) continue;
                if (SphereInBox(kGroupReach, point, group.volume.worldCorners) &&
                    SphereInBox(size, point, object.volume.worldCorners))
                    return true;
            }
        }
        return false;
    }
    bool HitPhysicalObject(const gfx::Vector3& point, const gfx::Vector3& impulse, float size) override {
        if (pretests) return w.physics.HitByProjectile(point, impulse, size, gfx::Vector3(0, 0, 0), 0.0f);
        for (int i = 0; i < w.physics.GetCount(); ++i)
            if (SphereInBox(size, point, w.physics.GetObject(i)->volume.worldCorners)) {
                w.physics.PushObject(i, impulse);
                return true;
            }
        return false;
    }
    bool PlayerTouches(const gfx::Vector3&, float) const override { return false; }
    void RecordPlayerHit(int, int) override {}

private:
    World& w;
    bool pretests;
};

struct NoEffects : ShotEffects {
    int SpawnParticle(const char*, const gfx::Vector3&) override { return -1; }
    int StartParticle(int, const gfx::Vector3&) override { return -1; }
    void MoveParticle(int, const gfx::Vector3&) override {}
    void PlaySound(int, const gfx::Vector3&, float) override {}
    void AddExplosion(const gfx::Vector3&, float, float) override {}
};

// 199 shots from random places above the ground in random level directions.
const ProjectileManager& Launched() {
    static const ProjectileManager shots = [] {
        ProjectileManager manager;
        const auto file = std::filesystem::temp_directory_path() / ("bench_shots_" + std::to_string(::getpid()));
        std::ofstream(file) << "BEGIN# SPEED# 300 SIZE# 0.5 RANGE# 2000 MASS# 1 END#";
        if (!manager.LoadData(file.c_str(), "bench_shots", nullptr)) std::abort();
        std::filesystem::remove(file);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int i = 0; i < ProjectileManager::kMaxLive; ++i) {
            const float x = 50.0f + u(rng) * 400.0f, z = 50.0f + u(rng) * 400.0f;
            const float angle = u(rng) * 6.28f;
            manager.Launch({x, Height(x, z) + 4.0f + u(rng) * 20.0f, z}, {std::sin(angle), -0.05f, std::cos(angle)},
                           ShotKind::HitsPawns, -1, 0);
        }
        return manager;
    }();
    return shots;
}

// Updates until every shot has ended; the number of updates each shot lived is the same on both
// sides when they hit the same things.
int Run(Level& level, ProjectileManager& shots, std::vector<int>* ended) {
    NoEffects effects;
    int updates = 0;
    while (shots.GetLiveCount() > 0 && updates < 1000) {
        std::vector<bool> live(ProjectileManager::kCapacity);
        for (int i = 0; i < shots.GetLiveCount(); ++i) live[static_cast<size_t>(i)] = shots.GetSlot(i).active;
        shots.Update(kStep, level, effects);
        ++updates;
        if (!ended) continue;
        for (int i = 0; i < ProjectileManager::kCapacity; ++i)
            if (live[static_cast<size_t>(i)] && (i >= shots.GetLiveCount() || !shots.GetSlot(i).active))
                (*ended)[static_cast<size_t>(i)] = updates;
    }
    return updates;
}

}  // namespace

// Optional argument: the number of rounds (15).
int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    World& world = Shared();
    Level checked(world, true), brute(world, false);
    ProjectileManager a = Launched(), b = Launched();
    std::vector<int> endedA(ProjectileManager::kCapacity), endedB(ProjectileManager::kCapacity);
    Run(checked, a, &endedA);
    Run(brute, b, &endedB);
    if (endedA != endedB) {
        std::fprintf(stderr, "the two sides ended different shots\n");
        return 1;
    }
    volatile int sink = 0;
    const auto side = [&](Level& level) {
        return [&]() {
            ProjectileManager shots = Launched();
            return bench::Seconds([&]() { sink = sink + Run(level, shots, nullptr); });
        };
    };
    bench::Samples ourTimes, peerTimes;
    bench::Interleave(rounds, side(checked), side(brute), &ourTimes, &peerTimes);
    std::printf("199 shots until every one ended (%d updates), %d rounds\n", Run(checked, a = Launched(), nullptr), rounds);
    bench::Report("ProjectileManager::Update vs brute force", "ms", 1e3, ourTimes, peerTimes);
    std::printf("  speed-up (brute force / ours): median %.2fx, minimum %.2fx\n", peerTimes.Median() / ourTimes.Median(),
                peerTimes.Min() / ourTimes.Min());
    return 0;
}
