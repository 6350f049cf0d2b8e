// Frames of walkers: the pawns' share of a game frame (each pawn's update with its two tracks
// blended, the culling, the colour draw with its occlusion query), per walker, with 100 walkers
// against with 10. The frame without walkers is measured in the same round and taken off both.
// Each round runs the three frame kinds in a rotating order; medians and minima over the rounds.
// usage: bench_pawns [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/side_by_side.h"
#include "gameplay/pawns/Pawn.h"
#include "support/world_scene.h"

namespace {

constexpr int kWalkers = 100;
constexpr int kFewWalkers = 10;
constexpr int kFramesPerSample = 20;

// A 10 x 10 grid before the camera; the first ten walkers lie on a diagonal of it, so the few and
// the many cover the same spread of distances.
gfx::Matrix GridPlace(int i) {
    const int row = i % 10, column = (i / 10 + i) % 10;
    gfx::Matrix world;
    gfx::MatrixTranslation(&world, static_cast<float>(column - 5) * 30.0f, 0.0f, static_cast<float>(row) * 30.0f);
    return world;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    WorldScene scene(640, 480);
    if (!scene.Ok()) {
        std::fprintf(stderr, "bench_pawns: %s\n", scene.Error().c_str());
        return 1;
    }
    Engine& engine = scene.GetEngine();
    for (int i = 0; i < kWalkers; ++i) {
        const std::string name = "walker" + std::to_string(i);
        if (engine.LoadPawn("walker.x", "NULL", name.c_str(), "NULL", GridPlace(i)) != i) {
            std::fprintf(stderr, "bench_pawns: walker %d did not load\n", i);
            return 1;
        }
        AnimationTracks& tracks = *engine.GetPawn(i)->GetTracks();
        tracks.SetTrackState(0, 0.7f, 1.0f, true);
        tracks.SetTrackState(1, 0.3f, 1.0f, true);
    }
    scene.Look(gfx::Vector3(0.0f, 90.0f, -160.0f), gfx::Vector3(0.0f, 0.0f, 130.0f));

    // The pawn array's first count entries are the level's pawns for these frames.
    const auto frames = [&](int count) {
        engine.pawnCount = count;
        const double seconds = bench::Seconds([&] {
            for (int f = 0; f < kFramesPerSample; ++f) {
                engine.UpdatePawns();
                scene.DrawFrame(1.0 / 60.0);
            }
        });
        engine.pawnCount = kWalkers;
        return seconds / kFramesPerSample;
    };
    frames(kWalkers);  // warm-up: every walker drawn once
    engine.pawnCount = kWalkers;
    scene.DrawFrame();
    int shown = 0;
    for (const int index : engine.visiblePawns) shown += index >= 0;

    bench::Samples few, many, ratio;
    const int counts[3] = {0, kFewWalkers, kWalkers};
    for (int round = 0; round < rounds; ++round) {
        double seconds[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int which = (k + round) % 3;
            seconds[which] = frames(counts[which]);
        }
        const double perFew = (seconds[1] - seconds[0]) / kFewWalkers;
        const double perMany = (seconds[2] - seconds[0]) / kWalkers;
        few.values.push_back(perFew);
        many.values.push_back(perMany);
        ratio.values.push_back(perMany / perFew);
    }
    std::printf("pawns: %d of %d walkers in view, %d rounds of %d frames\n", shown, kWalkers, rounds,
                kFramesPerSample);
    bench::Report("per walker, 100 against 10", "us", 1e6, many, few);
    std::printf("  per-round ratio median %.2f min %.2f (goal: within 1.25)\n", ratio.Median(), ratio.Min());
    return 0;
}
