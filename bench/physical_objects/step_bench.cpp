// A level's physical objects stepped through PhysicsManager::Step against bare Bullet stepping the
// same boxes (bench/physics/bullet_scene.h). The manager's side is loaded from a physics file (the
// crates as OBJECT#, the slab as BODY#, then its own box for the player, which the bare side gets
// too) with models stubbed as boxes of the crates' size; its Step advances one solver step of
// 1/60 s per frame and carries every body's transform into its object's world matrix and bounds.
// The bare side steps and copies every crate's transform into a world matrix, as a renderer must.
// Both must end in bit-identical poses, so both run the same simulation. Each iteration builds a
// fresh level untimed and times 120 frames from the drop. Bare Bullet's 3,000-box stack is the
// anchor: the cost of a heavy scene on this machine.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../physics/bullet_scene.h"
#include "engine/core/Services.h"
#include "platform/gfx/math.h"
#include "world/models/Model.h"
#include "world/models/ModelLoader.h"
#include "world/physics/PhysicsManager.h"

namespace {

using namespace bench_physics;

const Box kPlayerBox{{2, 2, 2}, 0, {-1000, -1000, -1000}};

// Every model name is one box of the crates' size.
class BoxModels : public ModelLoader {
public:
    explicit BoxModels(const physics::V3& size) {
        box.bounds.localMax = gfx::Vector3(size.x / 2, size.y / 2, size.z / 2);
        box.bounds.localMin = -box.bounds.localMax;
        box.bounds.SetLocalCorners();
    }
    int LoadModel(const char*) override { return 0; }
    Model* GetModelEntry(int index) override { return index == 0 ? &box : nullptr; }

private:
    Model box;
};

EngineServices& Engine() {
    static EngineServices services;
    return services;
}

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// The scene as a level's physics file in data/ of the program's folder; its name there.
std::string WritePhysicsFile(const Scene& scene) {
    std::string text;
    for (const Box& c : scene.crates)
        text += "OBJECT# box.x " + Number(c.mass) + " " + Number(c.position.x) + " " + Number(c.position.y) + " " +
                Number(c.position.z) + " 0 NULL NULL\n";
    const Box& slab = scene.fixed[0];
    text += "BODY# " + Number(slab.position.x) + " " + Number(slab.position.y) + " " + Number(slab.position.z) + " " +
            Number(slab.size.x) + " " + Number(slab.size.y) + " " + Number(slab.size.z) + "\n";
    const std::string name = "physics_bench_" + std::to_string(getpid()) + "_" +
                             std::to_string(scene.crates.size()) + ".osk";
    const std::filesystem::path folder = std::filesystem::path(Engine().GetExePath()) / "data";
    std::filesystem::create_directories(folder);
    std::FILE* file = std::fopen((folder / name).string().c_str(), "w");
    if (!file) throw std::runtime_error("cannot write the physics file");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return name;
}

struct Level {
    const Scene* scene;
    std::string file;
};

struct ManagerWorld {
    BoxModels models;
    PhysicsStepClock clock;
    PhysicsManager manager{models, clock, nullptr, nullptr};

    explicit ManagerWorld(const Level& level) : models(level.scene->crates[0].size) {
        PhysicsFrame frame;
        frame.gravity = gfx::Vector3(kGravity.x, kGravity.y, kGravity.z);
        frame.playerPosition = gfx::Vector3(kPlayerBox.position.x, kPlayerBox.position.y, kPlayerBox.position.z);
        frame.playerRadius = kPlayerBox.size.x;
        if (!manager.LoadObjects(level.file.c_str(), frame)) throw std::runtime_error("the level did not load");
    }
    void Step() { manager.Step(kStep, kStep); }
    btTransform Pose(size_t i) const { return BulletPose(manager.GetObject(static_cast<int>(i))->body->GetTransform()); }
};

struct BareWorld {
    BulletWorld bullet;
    std::vector<gfx::Matrix> worlds;

    explicit BareWorld(const Level& level) : bullet(*level.scene), worlds(level.scene->crates.size()) {}
    void Step() {
        bullet.Step();
        for (size_t i = 0; i < worlds.size(); ++i) bullet.Pose(i).getOpenGLMatrix(&worlds[i]._11);
    }
    btTransform Pose(size_t i) const { return bullet.Pose(i); }
};

void CheckSameMotion(const Level& level) {
    ManagerWorld manager(level);
    BareWorld bare(level);
    for (int i = 0; i < kSteps; ++i) {
        manager.Step();
        bare.Step();
    }
    for (size_t i = 0; i < level.scene->crates.size(); ++i)
        if (!SamePose(manager.Pose(i), bare.Pose(i))) throw std::runtime_error("the manager and Bullet moved apart");
}

template <typename World>
void StepLevel(benchmark::State& state, const Level& level) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(level);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world->Step();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

Level MakeLevel(Scene scene) {
    scene.fixed.push_back(kPlayerBox);
    static std::vector<std::unique_ptr<Scene>> scenes;
    scenes.push_back(std::make_unique<Scene>(std::move(scene)));
    return {scenes.back().get(), WritePhysicsFile(*scenes.back())};
}

const Level& CratesOf(int count) {
    static const Level levels[] = {MakeLevel(Crates(10)), MakeLevel(Crates(100)), MakeLevel(Crates(1000))};
    return levels[count == 10 ? 0 : count == 100 ? 1 : 2];
}

// Bare Bullet's own stress stack: the scale the crates are read against (a level holds at most
// 1,000 physical objects, so the manager cannot take it).
const Scene& StackScene() {
    static const Scene scene = [] {
        Scene stack = Stack();
        stack.fixed.push_back(kPlayerBox);
        return stack;
    }();
    return scene;
}

void BM_ManagerCrates(benchmark::State& state) {
    StepLevel<ManagerWorld>(state, CratesOf(static_cast<int>(state.range(0))));
}
void BM_BulletCrates(benchmark::State& state) {
    StepLevel<BareWorld>(state, CratesOf(static_cast<int>(state.range(0))));
}
void BM_BulletStack3000(benchmark::State& state) { StepLevel<BareWorld>(state, Level{&StackScene(), ""}); }

BENCHMARK(BM_ManagerCrates)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_BulletCrates)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_BulletStack3000)->Iterations(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

}  // namespace

int main(int argc, char** argv) {
    for (int count : {10, 100, 1000}) CheckSameMotion(CratesOf(count));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::filesystem::path folder = std::filesystem::path(Engine().GetExePath()) / "data";
    for (const Level* level : {&CratesOf(10), &CratesOf(100), &CratesOf(1000)})
        std::filesystem::remove(folder / level->file);
    return 0;
}
