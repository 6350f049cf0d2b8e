// The player's move test on a dense level: 2,000 world objects (half met by their box, half by a
// collision mesh) in 100 groups over 4,000 x 4,000 units, a forest of 4,000 trees and 200 physical
// crates, asked at 256 places of a walk. The manager's side is a frame's work: Reset, the broad
// phase (a group's box, then its objects' boxes) and MoveAndCollide over the registered cells, the
// forest and the crates as the engine asks them. The peer loops over every object of the level for
// each place with the exact box test: every trunk, every crate, every world object's box, then, for
// a mesh object whose box holds the sphere, its mesh. Both must find the same contacts. The two
// sides run in turn, alternating which goes first, and the median and minimum are quoted.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
#include "platform/collision/collision.h"
#include "world/foliage/FoliageLevel.h"
#include "world/foliage/Forest.h"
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
constexpr int kTrees = 4000;
constexpr int kPlaces = 256;
constexpr float kRadius = 10.0f;

EngineServices& Engine() {
    static EngineServices services;
    return services;
}

// Model 0 is a crate of the objects' size, model 1 ("tree.x") a tree 20 wide and 60 high, whose
// trunk the forest makes 2 wide. The ground is flat at 0.
class CrateModels : public ModelLoader, public TextureLoader, public GroundHeight, public FoliageGround {
public:
    CrateModels() {
        crate.bounds.localMax = gfx::Vector3(kObjectHalf, kObjectHalf, kObjectHalf);
        crate.bounds.localMin = -crate.bounds.localMax;
        crate.bounds.SetLocalCorners();
        tree.bounds.localMin = gfx::Vector3(-10.0f, 0.0f, -10.0f);
        tree.bounds.localMax = gfx::Vector3(10.0f, 60.0f, 10.0f);
        tree.bounds.SetLocalCorners();
    }
    int LoadModel(const char* name) override { return std::string(name) == "tree.x" ? 1 : 0; }
    Model* GetModelEntry(int index) override { return index == 0 ? &crate : index == 1 ? &tree : nullptr; }
    int LoadTexture(const char*) override { return -1; }
    Texture* GetTextureEntry(int) override { return nullptr; }
    float FirstTerrainHeight(float, float) override { return 0.0f; }
    int GetLoadedTerrainCount() const override { return 1; }
    float GetTerrainHeight(int, float, float) override { return 0.0f; }
    float GetTerrainSpacing() const override { return 1.0f; }

private:
    Model crate;
    Model tree;
};

class BenchLevel : public CollisionLevel {
public:
    int CollisionPawnCount() const override { return 0; }
    bool CollisionPawnSphere(int, CollisionSphere*) const override { return false; }
    // As the engine asks its forests.
    bool HitsTree(const CollisionRecord& record) const override {
        return forest->collide && forest->Hits(record.queryPoint, record.queryRadius, record.queryRadius);
    }
    PhysicsManager* CollisionPhysics() const override { return physics; }
    const WorldManager* CollisionWorld() const override { return world; }
    collision::CollisionModel3D* CollisionMesh(int model) override { return model == 0 ? mesh.get() : nullptr; }
    float CollisionTerrainHeight(int, float, float) const override { return 0.0f; }
    float CollisionFrameTime() const override { return 1.0f / 60.0f; }

    PhysicsManager* physics = nullptr;
    const WorldManager* world = nullptr;
    const Forest* forest = nullptr;
    std::unique_ptr<collision::CollisionModel3D> mesh =
        bench::BoxCollisionMesh({-kObjectHalf, -kObjectHalf, -kObjectHalf}, {kObjectHalf, kObjectHalf, kObjectHalf});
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
                object.reach = BoxReach::Of(object.volume.worldCorners);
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
            group.reach = BoxReach::Of(group.volume.worldCorners);
            group.objectCount = kObjectsPerGroup;
            world.groups.push_back(std::move(group));
        }
        LoadCrates(random);
        std::vector<gfx::Vector2> trees;
        std::uniform_real_distribution<float> ground(0.0f, kGroupSpan * kGroupsPerSide);
        for (int i = 0; i < kTrees; ++i) trees.emplace_back(ground(random), ground(random));
        if (!forest.Add(0, "tree.x", "tree.x", trees.data(), kTrees, 500.0f))
            throw std::runtime_error("cannot plant the forest");
        level.physics = &physics;
        level.world = &world;
        level.forest = &forest;
        std::uniform_real_distribution<float> anywhere(0.0f, kGroupSpan * kGroupsPerSide);
        for (int i = 0; i < kPlaces; ++i) places.emplace_back(anywhere(random), kRadius, anywhere(random));
    }

    void LoadCrates(std::mt19937& random) {
        std::uniform_real_distribution<float> anywhere(0.0f, kGroupSpan * kGroupsPerSide);
        std::string text;
        for (int i = 0; i < kCrates; ++i)
            text += "OBJECT# crate.x 1 " + std::to_string(anywhere(random)) + " 10 " + std::to_string(anywhere(random)) +
                    " 0 NULL NULL\n";
        bench::LoadCrates(Engine(), physics, text, kCrates);
    }

    CrateModels models;
    RenderResources resources;
    PhysicsStepClock clock;
    PhysicsManager physics;
    WorldManager world{resources, models, models, models};
    Forest forest{resources, models, models, models};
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
    for (int i = 0; i < level.forest.GetTreeCount(); ++i)
        if (SphereInBox(kRadius, p, level.forest.GetTrunkVolume(i)->worldCorners)) return true;
    for (int i = 0; i < level.physics.GetCount(); ++i)
        if (SphereInBox(kRadius / 2.0f, p, level.physics.GetObject(i)->volume.worldCorners)) return true;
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

}  // namespace

// Optional argument: the number of rounds (15).
int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    CheckSameContacts();
    DenseLevel& level = Level();
    CollisionManager manager(level.level);
    volatile int sink = 0;
    constexpr int kWalks = 8;  // walks a sample
    const auto ours = [&]() {
        return bench::Seconds([&]() {
            for (int w = 0; w < kWalks; ++w) sink = sink + ManagerWalk(level, manager);
        });
    };
    const auto peer = [&]() {
        return bench::Seconds([&]() {
            for (int w = 0; w < kWalks; ++w) sink = sink + BruteForceWalk(level);
        });
    };
    ours();
    peer();
    bench::Samples ourTimes, peerTimes;
    bench::Interleave(rounds, ours, peer, &ourTimes, &peerTimes);
    std::printf("move test: %d places a walk, %d walks a sample, %d rounds; %d world objects, %d trees, %d crates\n",
                kPlaces, kWalks, rounds, kGroupsPerSide * kGroupsPerSide * kObjectsPerGroup, kTrees, kCrates);
    bench::Report("MoveAndCollide vs brute force", "ms", 1e3, ourTimes, peerTimes);
    std::printf("  speed-up (brute force / ours): median %.2fx, minimum %.2fx\n", peerTimes.Median() / ourTimes.Median(),
                peerTimes.Min() / ourTimes.Min());
    return 0;
}
