// One pawn's animation update: 60 bones, two tracks blended (weights 0.7 and 0.3, speeds 1 and
// 1.3), each set with 200 rotation and 200 translation keys per bone. Our side is the controller's
// AdvanceTime writing the frames' local matrices, then the walk that combines them down the
// hierarchy and the palette (offset x combined), as the engine does. The peer is a plain loop over
// arrays doing the same sampling, blend, combination and palette. Both are checked to give the same
// palette before timing; the runs alternate in batches, and the counters give medians and minima.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/animation_controller.h"
#include "platform/gfx/mesh_hierarchy.h"

namespace {

using gfx::Matrix;
using gfx::Quaternion;
using gfx::Vector3;

constexpr int kBones = 60;
constexpr int kKeys = 200;
constexpr float kTickStep = 48.0f;
// With 48 ticks between keys at 4,800 ticks per second, keys are 0.01 s apart, and 200 keys span
// 1.99 s.
constexpr double kTicksPerSecond = 4800.0;
// Each update advances one sixtieth of a second.
constexpr double kStep = 1.0 / 60.0;
// The weights add up to 1.
constexpr float kWeights[2] = {0.7f, 0.3f};
constexpr float kSpeeds[2] = {1.0f, 1.3f};

// Parents form a binary tree: bones 1 and 2 hang under 0, and bones 3 and 4 under 1. Every
// parent's index is below its child's, which lets Plain combine bones in index order.
int Parent(int bone) { return bone == 0 ? -1 : (bone - 1) / 2; }

// Keys come from fixed formulas, so both sides animate from the same values.
Quaternion KeyRotation(int set, int bone, int key) {
    Vector3 axis(std::sin(float(bone)), std::cos(0.7f * bone), 0.3f);
    Quaternion q;
    return *gfx::QuaternionRotationAxis(&q, &axis, 0.6f * std::sin(0.1f * key + set + 0.3f * bone));
}

Vector3 KeyTranslation(int set, int bone, int key) {
    return Vector3(0.2f * (bone % 3), 1.0f + 0.1f * std::sin(0.2f * key + set), 0.1f * (bone % 2));
}

// Moves a bone down by its index to give its offset matrix.
Matrix Offset(int bone) {
    Matrix m;
    return *gfx::MatrixTranslation(&m, 0.0f, -float(bone), 0.0f);
}

// ---- our side: frames moved by the controller ---------------------------------------------------

struct BoneFrame : gfx::Frame {
    std::string name;
    Matrix combined;
};

struct Ours {
    // The vector is sized once and never resized, so the frame addresses registered with the
    // controller and linked as children stay valid.
    std::vector<BoneFrame> frames = std::vector<BoneFrame>(kBones);
    std::vector<Matrix> palette = std::vector<Matrix>(kBones);
    gfx::AnimationController* controller = nullptr;

    Ours() {
        for (int b = 0; b < kBones; ++b) {
            BoneFrame& f = frames[b];
            f.name = "bone" + std::to_string(b);
            f.Name = f.name.data();
            gfx::MatrixIdentity(&f.TransformationMatrix);
        }
        // Children in order: first child of the parent, then siblings.
        for (int b = kBones - 1; b > 0; --b) {
            BoneFrame& parent = frames[Parent(b)];
            frames[b].pFrameSibling = parent.pFrameFirstChild;
            parent.pFrameFirstChild = &frames[b];
        }
        // The controller has room for 60 outputs, 2 sets, 2 tracks and no events.
        gfx::CreateAnimationController(kBones, 2, 2, 0, &controller);
        for (BoneFrame& f : frames)
            controller->RegisterAnimationOutput(f.Name, &f.TransformationMatrix, nullptr, nullptr, nullptr);
        for (int set = 0; set < 2; ++set) {
            gfx::AnimationSet* s = nullptr;
            // The sets loop, as Plain does by wrapping its time with fmod.
            gfx::CreateKeyframedAnimationSet(set ? "run" : "walk", kTicksPerSecond, gfx::D3DXPLAY_LOOP, kBones, 0,
                                             nullptr, &s);
            for (int b = 0; b < kBones; ++b) {
                std::vector<gfx::KeyQuaternion> rotations;
                std::vector<gfx::KeyVector3> translations;
                for (int k = 0; k < kKeys; ++k) {
                    rotations.push_back({k * kTickStep, KeyRotation(set, b, k)});
                    translations.push_back({k * kTickStep, KeyTranslation(set, b, k)});
                }
                // Each bone gets no scale keys and 200 rotation and 200 translation keys.
                s->RegisterAnimationSRTKeys(frames[b].Name, 0, kKeys, kKeys, nullptr, rotations.data(),
                                            translations.data(), nullptr);
            }
            controller->RegisterAnimationSet(s);
            controller->SetTrackAnimationSet(set, s);
            // The track takes its set's weight and speed, starts at position 0 and is enabled.
            const gfx::TrackDesc desc{kWeights[set], kSpeeds[set], 0.0, TRUE};
            controller->SetTrackDesc(set, &desc);
            s->Release();
        }
    }
    ~Ours() { controller->Release(); }

    // Walks depth-first: each frame's combined matrix is its local matrix times its parent's
    // combined matrix, then its children are visited, then its siblings.
    void Combine(BoneFrame* frame, const Matrix& parent) {
        for (; frame; frame = static_cast<BoneFrame*>(frame->pFrameSibling)) {
            gfx::MatrixMultiply(&frame->combined, &frame->TransformationMatrix, &parent);
            Combine(static_cast<BoneFrame*>(frame->pFrameFirstChild), frame->combined);
        }
    }

    // AdvanceTime must run before Combine, because Combine reads the local matrices it writes.
    void Update() {
        controller->AdvanceTime(kStep, nullptr);
        Matrix identity;
        Combine(&frames[0], *gfx::MatrixIdentity(&identity));
        for (int b = 0; b < kBones; ++b) {
            const Matrix offset = Offset(b);
            // Palette is offset times combined, matching Plain's order of multiplication.
            gfx::MatrixMultiply(&palette[b], &offset, &frames[b].combined);
        }
    }
};

// ---- the peer: arrays and a loop ------------------------------------------------------------------

struct Plain {
    // One key-time table serves every set and bone, since all keys share the same spacing.
    float times[kKeys];
    Quaternion rotations[2][kBones][kKeys];
    Vector3 translations[2][kBones][kKeys];
    // Each track's playing time in seconds, advanced by that track's speed.
    double positions[2] = {0.0, 0.0};
    Matrix combined[kBones];
    Matrix palette[kBones];

    Plain() {
        for (int k = 0; k < kKeys; ++k) times[k] = k * kTickStep;
        for (int set = 0; set < 2; ++set)
            for (int b = 0; b < kBones; ++b)
                for (int k = 0; k < kKeys; ++k) {
                    rotations[set][b][k] = KeyRotation(set, b, k);
                    gfx::QuaternionNormalize(&rotations[set][b][k], &rotations[set][b][k]);
                    translations[set][b][k] = KeyTranslation(set, b, k);
                }
    }

    // upper_bound finds the first key after ticks. Clamping it to [1, kKeys - 1] keeps i in [0,
    // kKeys - 2], so i + 1 is always a valid key. For ticks 100, the next key is 144, so i = 2,
    // the keys are 96 and 144, and f = 4/48.
    void Sample(int set, int bone, double ticks, Quaternion& q, Vector3& t) const {
        const float* after = std::upper_bound(times, times + kKeys, static_cast<float>(ticks));
        if (after == times) after = times + 1;
        if (after == times + kKeys) after = times + kKeys - 1;
        const int i = static_cast<int>(after - times) - 1;
        // The clamp keeps f in [0, 1] at either end of the keys.
        const float f = std::clamp(static_cast<float>((ticks - times[i]) / (times[i + 1] - times[i])), 0.0f, 1.0f);
        gfx::QuaternionSlerp(&q, &rotations[set][bone][i], &rotations[set][bone][i + 1], f);
        t = translations[set][bone][i] + (translations[set][bone][i + 1] - translations[set][bone][i]) * f;
    }

    void Update() {
        // The period is 199 × 48 / 4800 = 1.99 s, the span from the first key to the last.
        const double period = (kKeys - 1) * kTickStep / kTicksPerSecond;
        double ticks[2];
        for (int s = 0; s < 2; ++s) {
            // Track 1 runs 1.3 times as fast, so it moves 1.3/60 s per update against track 0's
            // 1/60.
            positions[s] += kStep * kSpeeds[s];
            ticks[s] = std::fmod(positions[s], period) * kTicksPerSecond;
        }
        // The share is 0.3 / 1.0 = 0.3, the slerp fraction from track 0 toward track 1.
        const float share = kWeights[1] / (kWeights[0] + kWeights[1]);
        for (int b = 0; b < kBones; ++b) {
            Quaternion q[2], blended;
            Vector3 t[2];
            for (int s = 0; s < 2; ++s) Sample(s, b, ticks[s], q[s], t[s]);
            gfx::QuaternionSlerp(&blended, &q[0], &q[1], share);
            // Translations take the weighted mean of the two tracks.
            const Vector3 translation = (t[0] * kWeights[0] + t[1] * kWeights[1]) / (kWeights[0] + kWeights[1]);
            Matrix local;
            gfx::MatrixRotationQuaternion(&local, &blended);
            // The translation goes in the fourth row, matching the row-vector multiplication order
            // used for the combined matrices.
            local._41 = translation.x;
            local._42 = translation.y;
            local._43 = translation.z;
            // Because a parent's index is below its child's, combined[Parent(b)] is already
            // updated when bone b is reached.
            if (Parent(b) < 0) combined[b] = local;
            else gfx::MatrixMultiply(&combined[b], &local, &combined[Parent(b)]);
            const Matrix offset = Offset(b);
            gfx::MatrixMultiply(&palette[b], &offset, &combined[b]);
        }
    }
};

// The sides agree if every one of the 16 entries in every palette matrix is within 1e-3.
bool SamePalettes(const Ours& ours, const Plain& plain) {
    for (int b = 0; b < kBones; ++b)
        for (int i = 0; i < 16; ++i)
            if (std::fabs(ours.palette[b].m[i / 4][i % 4] - plain.palette[b].m[i / 4][i % 4]) > 1e-3f) return false;
    return true;
}

// Sorts a copy partially and returns the upper middle for an even count.
double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Batches of 200 updates alternate between the two sides; each batch gives a time per update.
void BM_ControllerOverPlainLoop(benchmark::State& state) {
    Ours ours;
    Plain plain;
    // Both sides run the same 37 updates, so they are compared at the same animation time; each
    // later iteration updates both sides 200 times, so they stay in step.
    for (int i = 0; i < 37; ++i) ours.Update(), plain.Update();
    if (!SamePalettes(ours, plain)) return state.SkipWithError("the two sides disagree");
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 200;
    std::vector<double> oursNs, plainNs;
    // The batch time is divided by 200 to give nanoseconds per update.
    auto timeBatch = [&](auto& side, std::vector<double>& out) {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) side.Update();
        out.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kBatch);
    };
    for (auto _ : state) {
        timeBatch(ours, oursNs);
        timeBatch(plain, plainNs);
    }
    // Keeps both palettes observable, so the updates that write them are not removed.
    benchmark::DoNotOptimize(ours.palette.data());
    benchmark::DoNotOptimize(plain.palette);
    state.counters["ours_ns"] = Median(oursNs);
    state.counters["plain_ns"] = Median(plainNs);
    state.counters["ratio"] = Median(oursNs) / Median(plainNs);
    state.counters["ours_min_ns"] = *std::min_element(oursNs.begin(), oursNs.end());
    state.counters["plain_min_ns"] = *std::min_element(plainNs.begin(), plainNs.end());
    // Ratios above 1 mean the controller's path is slower than the plain loop.
    state.counters["min_ratio"] = state.counters["ours_min_ns"] / state.counters["plain_min_ns"];
}

// The benchmark runs for at least 3 seconds of batches.
BENCHMARK(BM_ControllerOverPlainLoop)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
