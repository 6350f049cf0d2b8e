// Particle systems at full load (bench/particles/particle_scene.h), their update: on one side
// ParticleSystemManager::Update, which ages every system and batch by the frame (the effect places
// each particle from its batch's age when it draws); on the other a plain CPU loop that moves each
// of the 742,500 particles by its velocity and gravity, as an engine that moved particles itself
// would. The two designs are compared, not the same instructions: both step the same frames of
// 1/60 s, kUpdateFrames of them per run, so each brings every particle the same number of frames
// on; the run checks that the batches aged by exactly the time the loop moved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/particles/particle_scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kUpdateFrames = 600;  // ten seconds of frames per run, on each side

struct Scene : bench::ParticleScene {
    // The same particles as the batches hold, for the plain loop.
    Scene() {
        for (int live = 0; live < kLiveParticleSystems; ++live) {
            const ParticleType& system = *particles->GetSystem(live);
            for (int e = 0; e < kEmittersPerSystem; ++e)
                for (int p = 0; p < system.batches.count[e]; ++p) {
                    const gfx::Vector4& v = system.batches.particles[e][p];
                    positions.push_back(system.position);
                    velocities.emplace_back(v.x, v.y, v.z);
                }
        }
    }

    std::vector<gfx::Vector3> positions, velocities;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// The time every batch of the systems has aged; -1 when two batches differ.
double BatchAge(const ParticleSystemManager& particles) {
    double age = -1.0;
    for (int live = 0; live < kLiveParticleSystems; ++live) {
        const ParticleBatches& batches = particles.GetSystem(live)->batches;
        for (int e = 0; e < kEmittersPerSystem; ++e) {
            if (!batches.inUse[e]) return -1.0;
            if (age < 0) age = batches.age[e];
            else if (batches.age[e] != static_cast<float>(age)) return -1.0;
        }
    }
    return age;
}

// Each iteration steps every particle once by a frame; the counters say how many particle moves
// each side made, which must be equal.
void BM_UpdateManager(benchmark::State& state) {
    Scene& s = TheScene();
    const double before = BatchAge(*s.particles);
    int64_t frames = 0;
    for (auto _ : state) {
        s.particles->Update(kFrame);
        ++frames;
    }
    const double aged = BatchAge(*s.particles) - before;
    if (before < 0 || std::abs(aged - static_cast<double>(frames) * kFrame) > 1e-3 * static_cast<double>(frames) * kFrame)
        Scene::Fail("the manager's batches did not age by every frame");
    s.particles->Update(static_cast<float>(-aged));  // the next repetition starts where this one did
    state.counters["particle_moves"] = static_cast<double>(frames) * static_cast<double>(s.positions.size());
}

void BM_UpdatePlainLoop(benchmark::State& state) {
    Scene& s = TheScene();
    const gfx::Vector3 gravity = s.particles->GetSystem(0)->gravity * kFrame;
    int64_t frames = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < s.positions.size(); ++i) {
            s.positions[i] += s.velocities[i] * kFrame;
            s.velocities[i] += gravity;
        }
        benchmark::DoNotOptimize(s.positions.data());
        benchmark::ClobberMemory();
        ++frames;
    }
    state.counters["particle_moves"] = static_cast<double>(frames) * static_cast<double>(s.positions.size());
}

double Min(const std::vector<double>& v) {
    double least = v.empty() ? 0.0 : v[0];
    for (double x : v) least = x < least ? x : least;
    return least;
}

BENCHMARK(BM_UpdateManager)->Unit(benchmark::kMicrosecond)->Iterations(kUpdateFrames)->ComputeStatistics("min", Min);
BENCHMARK(BM_UpdatePlainLoop)->Unit(benchmark::kMicrosecond)->Iterations(kUpdateFrames)->ComputeStatistics("min", Min);

}  // namespace

int main(int argc, char** argv) {
    TheScene();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
