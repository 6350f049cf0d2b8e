// The player's move test on a dense level: 2,000 world objects (half met by their box, half by a
// collision mesh) in 100 groups over 4,000 x 4,000 units and 200 physical crates, asked at 256
// places of a walk. The manager's side is a frame's work: Reset, the broad phase (a group's box,
// then its objects' boxes) and MoveAndCollide over the registered cells. The peer loops over every
// object of the level for each place: its box, then, for a mesh object whose box holds the
// sphere, its mesh; both sides test the crates the same way. Both must find the same contacts.
// Trees are not in the level: the forests are not part of the engine yet.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/render/RenderResources.h"
#include "platform/collision/collision.h"
#include "world/collision/CollisionManager.h"
#include "world/collision/CollisionMover.h"
#include "world/models/Model.h"
#include "world/models/ModelLoader.h"
#include "world/models/SphereTests.h"
#include "world/objects/WorldManager.h"
#include "world/physics/PhysicsManager.h"
#include "world/terrain/GroundHeight.h"
#include "world/textures/TextureLoader.h"

namespace {

constexpr int kGroupsPerSide = 10;
constexpr int kObjectsPerGroup = 20;
constexpr float kGroupSpan = 400.0f;
constexpr float kObjectHalf = 10.0f;
constexpr int kCrates = 200;
constexpr int kPlaces = 256;
constexpr float kRadius = 10.0f;

EngineServices& Engine() {
    static EngineServices services;
    return services;
}

// Every model is a crate of the objects' size.
class CrateModels : public ModelLoader, public TextureLoader, public GroundHeight {
public:
    CrateModels() {
        crate.bounds.localMax = gfx::Vector3(kObjectHalf, kObjectHalf, kObjectHalf);
        crate.bounds.localMin = -crate.bounds.localMax;
        crate.bounds.SetLocalCorners();
    }
    int LoadModel(const char*) override { return 0; }
    Model* GetModelEntry(int index) override { return index == 0 ? &crate : nullptr; }
    int LoadTexture(const char*) override { return -1; }
    Texture* GetTextureEntry(int) override { return nullptr; }
    float FirstTerrainHeight(float, float) override { return 0.0f; }

private:
    Model crate;
};

std::unique_ptr<collision::CollisionModel3D> CrateMesh() {
    auto mesh = collision::newCollisionModel3D(true);
    const float h = kObjectHalf;
    const float v[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                           {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    for (const auto& f : faces) {
        mesh->addTriangle(v[f[0]][0], v[f[0]][1], v[f[0]][2], v[f[1]][0], v[f[1]][1], v[f[1]][2], v[f[2]][0],
                          v[f[2]][1], v[f[2]][2]);
        mesh->addTriangle(v[f[0]][0], v[f[0]][1], v[f[0]][2], v[f[2]][0], v[f[2]][1], v[f[2]][2], v[f[3]][0],
                          v[f[3]][1], v[f[3]][2]);
    }
    mesh->finalize();
    return mesh;
}

class BenchLevel : public CollisionLevel {
public:
    int CollisionPawnCount() const override { return 0; }
    bool CollisionPawnSphere(int, CollisionSphere*) const override { return false; }
    bool HitsTree(const CollisionRecord&) const override { return false; }
    PhysicsManager* CollisionPhysics() const override { return physics; }
    const WorldManager* CollisionWorld() const override { return world; }
    collision::CollisionModel3D* CollisionMesh(int model) override { return model == 0 ? mesh.get() : nullptr; }
    float CollisionTerrainHeight(int, float, float) const override { return 0.0f; }
    float CollisionFrameTime() const override { return 1.0f / 60.0f; }

    PhysicsManager* physics = nullptr;
    const WorldManager* world = nullptr;
    std::unique_ptr<collision::CollisionModel3D> mesh = CrateMesh();
};

class Walker : public CollisionMover {
public:
    int GetHistoryIndex() const override { return 0; }
    const gfx::Vector3& GetHistory(int) const override { return origin; }
    int GetHistoryWritten() const override { return 1; }
    float GetPushFactor() const override { return 0.0f; }  // the crates stay put between runs
    void StopAtContact() override { ++contacts; }
    void MoveBackTo(const gfx::Vector3&) override {}

    gfx::Vector3 origin{0.0f, 0.0f, 0.0f};
    int contacts = 0;
};

struct DenseLevel {
    DenseLevel() : physics(models, clock, nullptr, nullptr) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(kObjectHalf, kGroupSpan - kObjectHalf);
        for (int g = 0; g < kGroupsPerSide * kGroupsPerSide; ++g) {
            const float gx = static_cast<float>(g % kGroupsPerSide) * kGroupSpan;
            const float gz = static_cast<float>(g / kGroupsPerSide) * kGroupSpan;
            WorldGroup group{};
            std::vector<BoundingVolume> volumes;
            for (int o = 0; o < kObjectsPerGroup; ++o) {
                WorldObject object{};
                object.volume.localMin = gfx::Vector3(-kObjectHalf, -kObjectHalf, -kObjectHalf);
                object.volume.localMax = gfx::Vector3(kObjectHalf, kObjectHalf, kObjectHalf);
                object.volume.SetLocalCorners();
                gfx::MatrixTranslation(&object.world, gx + spread(random), kObjectHalf, gz + spread(random));
                object.volume.Transform(object.world);
                object.model = 0;
                object.boxCollision = o % 2 == 0;
                object.render = true;
                volumes.push_back(object.volume);
                group.objects.push_back(object);
            }
            group.volume = WorldManager::ComputeGroupBounds(volumes.data(), kObjectsPerGroup);
            gfx::Matrix identity;
            gfx::MatrixIdentity(&identity);
            group.volume.Transform(identity);
            group.objectCount = kObjectsPerGroup;
            world.groups.push_back(std::move(group));
        }
        LoadCrates(random);
        level.physics = &physics;
        level.world = &world;
        std::uniform_real_distribution<float> anywhere(0.0f, kGroupSpan * kGroupsPerSide);
        for (int i = 0; i < kPlaces; ++i) places.emplace_back(anywhere(random), kRadius, anywhere(random));
    }

    void LoadCrates(std::mt19937& random) {
        std::uniform_real_distribution<float> anywhere(0.0f, kGroupSpan * kGroupsPerSide);
        std::string text;
        for (int i = 0; i < kCrates; ++i)
            text += "OBJECT# crate.x 1 " + std::to_string(anywhere(random)) + " 10 " + std::to_string(anywhere(random)) +
                    " 0 NULL NULL\n";
        const std::string name = "collision_bench_" + std::to_string(getpid()) + ".osk";
        const std::filesystem::path folder = std::filesystem::path(Engine().GetExePath()) / "data";
        std::filesystem::create_directories(folder);
        std::FILE* file = std::fopen((folder / name).string().c_str(), "w");
        if (!file) throw std::runtime_error("cannot write the physics file");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        PhysicsFrame frame;
        frame.playerPosition = gfx::Vector3(-1000.0f, 0.0f, -1000.0f);
        frame.playerRadius = kRadius;
        const bool loaded = physics.LoadObjects(name.c_str(), frame);
        std::filesystem::remove(folder / name);
        if (!loaded || physics.GetCount() != kCrates) throw std::runtime_error("cannot load the crates");
    }

    CrateModels models;
    RenderResources resources;
    PhysicsStepClock clock;
    PhysicsManager physics;
    WorldManager world{resources, models, models, models};
    BenchLevel level;
    std::vector<gfx::Vector3> places;
};

DenseLevel& Level() {
    static DenseLevel level;
    return level;
}

const gfx::Vector3 kVelocity(90.0f, 0.0f, 0.0f);

// The manager's contacts over the walk.
int ManagerWalk(DenseLevel& level, CollisionManager& manager) {
    Walker walker;
    for (const gfx::Vector3& p : level.places) {
        manager.Reset();
        manager.AddWorldObjects(level.world, p, kRadius);
        manager.MoveAndCollide(p, kVelocity, kRadius, walker);
    }
    return walker.contacts;
}

// Every object of the level, in the manager's order of kinds, until the first contact.
bool BruteForceTouches(DenseLevel& level, const gfx::Vector3& p) {
    if (level.physics.FirstObjectHolding(p, kRadius / 2.0f) != -1) return true;
    for (const WorldGroup& group : level.world.groups) {
        for (const WorldObject& object : group.objects) {
            if (!SphereInBox(kRadius, p, object.volume.worldCorners)) continue;
            if (object.boxCollision) return true;
            collision::CollisionModel3D* mesh = level.level.CollisionMesh(object.model);
            mesh->setTransform(&object.world.m[0][0]);
            const float origin[3] = {p.x, p.y, p.z};
            if (mesh->sphereCollision(origin, kRadius)) return true;
        }
    }
    return false;
}

int BruteForceWalk(DenseLevel& level) {
    int contacts = 0;
    for (const gfx::Vector3& p : level.places) contacts += BruteForceTouches(level, p) ? 1 : 0;
    return contacts;
}

void CheckSameContacts() {
    DenseLevel& level = Level();
    CollisionManager manager(level.level);
    const int ours = ManagerWalk(level, manager), peer = BruteForceWalk(level);
    if (ours != peer || ours == 0) {
        std::fprintf(stderr, "contacts differ or none: manager %d, brute force %d\n", ours, peer);
        std::exit(1);
    }
}

void BM_MoveAndCollide(benchmark::State& state) {
    DenseLevel& level = Level();
    CollisionManager manager(level.level);
    for (auto _ : state) benchmark::DoNotOptimize(ManagerWalk(level, manager));
    state.SetItemsProcessed(state.iterations() * kPlaces);
}
BENCHMARK(BM_MoveAndCollide);

void BM_BruteForce(benchmark::State& state) {
    DenseLevel& level = Level();
    for (auto _ : state) benchmark::DoNotOptimize(BruteForceWalk(level));
    state.SetItemsProcessed(state.iterations() * kPlaces);
}
BENCHMARK(BM_BruteForce);

}  // namespace

int main(int argc, char** argv) {
    CheckSameContacts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
