// Stepping boxes through the physics layer against bare Bullet on the same boxes, built in the
// order the engine's calls build them (each body enters the world, then is placed) with the same
// shapes (bullet_scene.h), so both run the same simulation: their final poses must agree to the bit.
// Each iteration builds a fresh scene untimed, then times 120 steps of 1/60 s from the drop: the
// boxes fall, collide and settle. Crates: 10, 100, 1,000; the 3,000-box stack.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "bullet_scene.h"

namespace {

using namespace bench_physics;

// ---- through the layer, with the calls the engine makes ------------------------------------------
struct LayerWorld {
    std::unique_ptr<physics::Simulator> simulator;
    std::vector<physics::RigidBody*> crates;

    explicit LayerWorld(const Scene& scene) {
        physics::SimulatorSizeInfo size;
        size.rigidBodiesCount = static_cast<int>(scene.crates.size());
        size.animatedBodiesCount = static_cast<int>(scene.fixed.size());
        size.geometriesCount = size.rigidBodiesCount + size.animatedBodiesCount;
        simulator = physics::Simulator::CreateSimulator(size, kGravity);
        for (const Box& box : scene.crates) {
            physics::RigidBody* body = simulator->CreateRigidBody();
            body->AddGeometry()->SetBoxSize(box.size.x, box.size.y, box.size.z);
            body->UpdateBoundingInfo();
            body->SetInertiaTensor(physics::BoxInertiaTensor(box.size.x, box.size.y, box.size.z, box.mass));
            body->SetMass(box.mass);
            body->SetPos(box.position);
            crates.push_back(body);
        }
        for (const Box& box : scene.fixed) {
            physics::AnimatedBody* fixed = simulator->CreateAnimatedBody();
            fixed->AddGeometry()->SetBoxSize(box.size.x, box.size.y, box.size.z);
            fixed->UpdateBoundingInfo();
            fixed->SetPos(box.position);
        }
    }
    void Step() { simulator->Advance(kStep, 1); }
    btTransform Pose(size_t i) const { return BulletPose(crates[i]->GetTransform()); }
};

// Both sides once, side by side: their motion must be the same, or the timings compare different work.
void CheckSameMotion(const Scene& scene) {
    LayerWorld layer(scene);
    BulletWorld bullet(scene);
    for (int i = 0; i < kSteps; ++i) {
        layer.Step();
        bullet.Step();
    }
    for (size_t i = 0; i < scene.crates.size(); ++i)
        if (!SamePose(layer.Pose(i), bullet.Pose(i))) throw std::runtime_error("layer and Bullet moved apart");
}

template <typename World>
void StepScene(benchmark::State& state, const Scene& scene) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(scene);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world->Step();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

const Scene& CratesOf(int count) {
    static const Scene scenes[] = {Crates(10), Crates(100), Crates(1000)};
    return scenes[count == 10 ? 0 : count == 100 ? 1 : 2];
}

void BM_LayerCrates(benchmark::State& state) {
    StepScene<LayerWorld>(state, CratesOf(static_cast<int>(state.range(0))));
}
void BM_BulletCrates(benchmark::State& state) {
    StepScene<BulletWorld>(state, CratesOf(static_cast<int>(state.range(0))));
}
void BM_LayerStack3000(benchmark::State& state) {
    static const Scene scene = Stack();
    StepScene<LayerWorld>(state, scene);
}
void BM_BulletStack3000(benchmark::State& state) {
    static const Scene scene = Stack();
    StepScene<BulletWorld>(state, scene);
}

BENCHMARK(BM_LayerCrates)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min);
BENCHMARK(BM_BulletCrates)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min);
BENCHMARK(BM_LayerStack3000)->Iterations(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
BENCHMARK(BM_BulletStack3000)->Iterations(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

}  // namespace

int main(int argc, char** argv) {
    for (int count : {10, 100, 1000}) CheckSameMotion(CratesOf(count));
    CheckSameMotion(Stack());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
