// 199 shots in a generated level (a height-field terrain, 200 world objects in 20 groups, 20 pawns,
// 50 crates): ProjectileManager::Update, whose targets test boxes before triangles and bone
// volumes, against the same update on targets that test every object's triangles and every pawn's
// volumes without the box pre-tests. Both start from the same launched shots, each run copies
// them afresh, and the two must end the same shots (the brute-force side still asks an object's or
// pawn's box, after its triangles or volumes, since the box is part of what a hit is).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "gameplay/projectiles/ProjectileManager.h"
#include "platform/collision/collision.h"
#include "world/models/BoundingVolume.h"
#include "world/models/SphereTests.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

struct Placed {
    BoundingVolume volume;
    gfx::Matrix world;
};

struct Pawn {
    BoundingVolume volume;
    std::array<gfx::Vector3, 9> bones;  // a volume of radius 3 around each
};

float Height(float x, float z) { return 20.0f + 8.0f * std::sin(x * 0.01f) * std::cos(z * 0.013f); }

BoundingVolume Box(const gfx::Vector3& min, const gfx::Vector3& max, const gfx::Matrix& world) {
    BoundingVolume volume{};
    volume.localMin = min;
    volume.localMax = max;
    volume.SetLocalCorners();
    volume.Transform(world);
    return volume;
}

// The level as both kinds of targets see it; pretests decides whether the boxes are tried first.
class Level : public ProjectileTargets {
public:
    explicit Level(bool boxes) : pretests(boxes) {
        crate = collision::newCollisionModel3D(true);
        const float c[8][3] = {{-5, 0, -5}, {5, 0, -5}, {5, 10, -5}, {-5, 10, -5},
                               {-5, 0, 5},  {5, 0, 5},  {5, 10, 5},  {-5, 10, 5}};
        const int faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                  {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
        for (const auto& f : faces)
            crate->addTriangle(c[f[0]][0], c[f[0]][1], c[f[0]][2], c[f[1]][0], c[f[1]][1], c[f[1]][2], c[f[2]][0],
                               c[f[2]][1], c[f[2]][2]);
        crate->finalize();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int g = 0; g < 20; ++g) {
            const gfx::Vector3 centre(100.0f + 80.0f * static_cast<float>(g % 5), 0.0f, 100.0f + 80.0f * static_cast<float>(g / 5));
            std::vector<Placed> objects;
            for (int o = 0; o < 10; ++o) {
                Placed placed{};
                const float x = centre.x + u(rng) * 40.0f - 20.0f, z = centre.z + u(rng) * 40.0f - 20.0f;
                gfx::MatrixRotationY(&placed.world, u(rng) * 6.28f);
                placed.world._41 = x;
                placed.world._42 = Height(x, z) - 1.0f;
                placed.world._43 = z;
                placed.volume = Box({-5, 0, -5}, {5, 10, 5}, placed.world);
                objects.push_back(placed);
            }
            gfx::Matrix identity;
            gfx::MatrixIdentity(&identity);
            groupBoxes.push_back(Box({centre.x - 27, 0, centre.z - 27}, {centre.x + 27, 40, centre.z + 27}, identity));
            groups.push_back(objects);
        }
        for (int p = 0; p < 20; ++p) {
            Pawn pawn{};
            const float x = 80.0f + u(rng) * 360.0f, z = 80.0f + u(rng) * 280.0f, y = Height(x, z);
            gfx::Matrix identity;
            gfx::MatrixIdentity(&identity);
            pawn.volume = Box({x - 6, y, z - 4}, {x + 6, y + 25, z + 4}, identity);
            for (size_t b = 0; b < pawn.bones.size(); ++b)
                pawn.bones[b] = {x + (b % 3 == 0 ? -3.0f : b % 3 == 1 ? 0.0f : 3.0f), y + 3.0f * static_cast<float>(b), z};
            pawns.push_back(pawn);
        }
        for (int k = 0; k < 50; ++k) {
            const float x = 300.0f + u(rng) * 60.0f, z = 300.0f + u(rng) * 60.0f, y = Height(x, z);
            crates.push_back({gfx::Vector3(x - 3, y, z - 3), gfx::Vector3(x + 3, y + 6, z + 3)});
        }
    }

    int PawnCount() const override { return static_cast<int>(pawns.size()); }
    bool PawnCanBeHit(int) const override { return true; }
    bool SphereInPawnBox(int pawn, const gfx::Vector3& centre, float radius) const override {
        return !pretests || SphereInBox(radius, centre, pawns[static_cast<size_t>(pawn)].volume.worldCorners);
    }
    // Without the pre-test the box still decides a hit, after the volumes: the same hits.
    bool HitTestPawn(int pawn, const gfx::Vector3& point) override {
        const Pawn& p = pawns[static_cast<size_t>(pawn)];
        for (const gfx::Vector3& bone : p.bones)
            if (SpheresTouch(bone, 3.0f, point, 4.0f)) return pretests || SphereInBox(0.5f, point, p.volume.worldCorners);
        return false;
    }
    void RecordPawnHit(int, int, const gfx::Vector3&) override {}
    int PawnHitEffect(int) const override { return -1; }
    bool PawnHears(int, const gfx::Vector3&, float) const override { return false; }
    void AlertPawn(int) override {}
    bool HitTree(const gfx::Vector3&, float, HitEffects&) override { return false; }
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
        const float at[3] = {point.x, point.y, point.z};
        for (size_t g = 0; g < groups.size(); ++g) {
            // The group's box only culls: an object inside holds the group's smaller sphere too.
            if (pretests && !SphereInBox(2.0f, point, groupBoxes[g].worldCorners)) continue;
            for (const Placed& object : groups[g]) {
                if (pretests && !SphereInBox(size, point, object.volume.worldCorners)) continue;
                crate->setTransform(&object.world._11);
                if (!crate->sphereCollision(at, 8.0f)) continue;
                if (pretests || SphereInBox(size, point, object.volume.worldCorners)) return true;
            }
        }
        return false;
    }
    bool HitPhysicalObject(const gfx::Vector3& point, const gfx::Vector3&, float size) override {
        for (const auto& box : crates) {
            const gfx::Vector3& lo = box[0];
            const gfx::Vector3& hi = box[1];
            if (point.x + size >= lo.x && point.x - size <= hi.x && point.y + size >= lo.y && point.y - size <= hi.y &&
                point.z + size >= lo.z && point.z - size <= hi.z)
                return true;
        }
        return false;
    }
    bool PlayerTouches(const gfx::Vector3&, float) const override { return false; }
    void RecordPlayerHit(int, int) override {}

private:
    bool pretests;
    std::unique_ptr<collision::CollisionModel3D> crate;
    std::vector<BoundingVolume> groupBoxes;
    std::vector<std::vector<Placed>> groups;
    std::vector<Pawn> pawns;
    std::vector<std::array<gfx::Vector3, 2>> crates;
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
        if (!manager.LoadData(file.c_str(), nullptr)) std::abort();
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

void Update(benchmark::State& state, bool pretests) {
    Level level(pretests);
    for (auto _ : state) {
        ProjectileManager shots = Launched();
        benchmark::DoNotOptimize(Run(level, shots, nullptr));
    }
}

void BM_UpdateWithBoxPretests(benchmark::State& state) { Update(state, true); }
void BM_UpdateBruteForce(benchmark::State& state) { Update(state, false); }
BENCHMARK(BM_UpdateWithBoxPretests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateBruteForce)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Level boxes(true), brute(false);
    ProjectileManager a = Launched(), b = Launched();
    std::vector<int> endedA(ProjectileManager::kCapacity), endedB(ProjectileManager::kCapacity);
    Run(boxes, a, &endedA);
    Run(brute, b, &endedB);
    if (endedA != endedB) {
        std::fprintf(stderr, "the two sides ended different shots\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
