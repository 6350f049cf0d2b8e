// Keyed animation sets and the controller that plays and blends them, on matrices of our own.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gfx/animation_controller.h"

namespace {

using gfx::AnimationController;
using gfx::AnimationSet;
using gfx::KeyQuaternion;
using gfx::KeyVector3;
using gfx::Matrix;
using gfx::Quaternion;
using gfx::Vector3;

// Angles are in radians, so kPi / 2 is the quarter turn used as the end key below.
constexpr float kPi = std::numbers::pi_v<float>;
// Ticks per second: with keys at 0 and 4800, a set's period is 1 s, so a position of 0.5 is tick
// 2400, halfway between the keys.
constexpr double kTicks = 4800.0;

Quaternion TurnY(float angle) {
    Quaternion q;
    const Vector3 y(0, 1, 0);
    // Builds the quaternion for a turn of `angle` radians about y and returns the value behind the
    // pointer the call gives back.
    return *gfx::QuaternionRotationAxis(&q, &y, angle);
}

// The pose a test expects: a turn about y, then a shift along x.
Matrix Pose(float angle, float x) {
    Matrix r, t;
    gfx::MatrixRotationY(&r, angle);
    gfx::MatrixTranslation(&t, x, 0, 0);
    return r * t;
}

// Checks element by element with a 1e-4 tolerance, which leaves room for float rounding in the
// interpolation.
void ExpectNear(const Matrix& actual, const Matrix& expected, const std::string& what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << what << " at " << r << "," << c;
}

// A set of one animation "Bone": from angle0/x0 at tick 0 to angle1/x1 at tick `end`.
AnimationSet* Keyed(const char* name, float angle0, float x0, float angle1, float x1, float end = 4800,
                    gfx::PlaybackType playback = gfx::D3DXPLAY_LOOP) {
    AnimationSet* set = nullptr;
    // The set holds one animation and no callback keys.
    EXPECT_EQ(gfx::CreateKeyframedAnimationSet(name, kTicks, playback, 1, 0, nullptr, &set), gfx::D3D_OK);
    const KeyQuaternion rotations[2] = {{0, TurnY(angle0)}, {end, TurnY(angle1)}};
    const KeyVector3 translations[2] = {{0, Vector3(x0, 0, 0)}, {end, Vector3(x1, 0, 0)}};
    // No scale keys are given, so scale stays at 1, as the last test shows; 2 rotation and 2
    // translation keys follow.
    EXPECT_EQ(set->RegisterAnimationSRTKeys("Bone", 0, 2, 2, nullptr, rotations, translations, nullptr), gfx::D3D_OK);
    return set;
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The arguments are one output, up to four sets and two tracks, so track index 2 and a
        // second output name are out of range below.
        ASSERT_EQ(gfx::CreateAnimationController(1, 4, 2, 0, &controller), gfx::D3D_OK);
        ASSERT_EQ(controller->RegisterAnimationOutput("Bone", &bone, nullptr, nullptr, nullptr), gfx::D3D_OK);
        // The bone starts at identity before any advance writes it.
        gfx::MatrixIdentity(&bone);
    }
    void TearDown() override { gfx::SafeRelease(controller); }

    // Registers the set, puts it on the track with the given weight and speed at position 0 and
    // enabled, then gives up the reference from Keyed; the test relies on the controller holding
    // the set from then on.
    void Play(UINT track, AnimationSet* set, float weight, float speed = 1.0f) {
        ASSERT_EQ(controller->RegisterAnimationSet(set), gfx::D3D_OK);
        ASSERT_EQ(controller->SetTrackAnimationSet(track, set), gfx::D3D_OK);
        const gfx::TrackDesc desc{weight, speed, 0.0, TRUE};
        ASSERT_EQ(controller->SetTrackDesc(track, &desc), gfx::D3D_OK);
        set->Release();
    }

    AnimationController* controller = nullptr;
    Matrix bone;
};

TEST_F(ControllerTest, OneTrackPlaysItsKeys) {
    struct Case {
        const char* what;
        float speed;
        double advance;
        float angle, x;
    };
    // With keys 0 → π/2 and 0 → 10 over 1 s: 0.5 s is halfway, giving π/4 and 5. 1.25 s loops to
    // 0.25, giving π/8 and 2.5. Speed 2 for 0.25 s reaches 0.5. Speed −1 for 0.25 s reaches −0.25,
    // which wraps to 0.75 and gives 3π/8 and 7.5.
    const Case cases[] = {
        {"on the first key", 1, 0.0, 0, 0},
        {"between keys", 1, 0.5, kPi / 4, 5},
        {"looping past the period", 1, 1.25, kPi / 8, 2.5f},
        {"twice as fast", 2, 0.25, kPi / 4, 5},
        {"backwards wraps from the end", -1, 0.25, 3 * kPi / 8, 7.5f},
    };
    for (const Case& c : cases) {
        AnimationController* fresh = nullptr;
        // Each case gets its own controller, so no time or track position carries over between
        // cases.
        ASSERT_EQ(gfx::CreateAnimationController(1, 1, 1, 0, &fresh), gfx::D3D_OK);
        ASSERT_EQ(fresh->RegisterAnimationOutput("Bone", &bone, nullptr, nullptr, nullptr), gfx::D3D_OK);
        AnimationSet* set = Keyed("turn", 0, 0, kPi / 2, 10);
        fresh->RegisterAnimationSet(set);
        fresh->SetTrackAnimationSet(0, set);
        fresh->SetTrackSpeed(0, c.speed);
        fresh->SetTrackEnable(0, TRUE);
        ASSERT_EQ(fresh->AdvanceTime(c.advance, nullptr), gfx::D3D_OK);
        ExpectNear(bone, Pose(c.angle, c.x), c.what);
        // Global time is the sum of the steps and ignores track speed: the speed −1 case still
        // reads 0.25.
        EXPECT_DOUBLE_EQ(fresh->GetTime(), c.advance) << c.what;
        set->Release();
        fresh->Release();
    }
}

TEST_F(ControllerTest, TracksBlendByTheirShareOfTheWeights) {
    struct Case {
        const char* what;
        float weightA, weightB;
        bool changes;
        float angle, x;
    };
    // B's share is weightB / (weightA + weightB). 0.25 / 1 and 1 / 4 both give a quarter of the
    // way from rest to B, that is π/8 and x = 2. −0.5 / 1 gives −π/4 and −4. A zero sum leaves the
    // bone as it was.
    const Case cases[] = {
        {"0.75 and 0.25", 0.75f, 0.25f, true, kPi / 8, 2},
        {"weights need not sum to 1", 3, 1, true, kPi / 8, 2},
        {"a negative weight extrapolates", 1.5f, -0.5f, true, -kPi / 4, -4},
        {"weights summing to zero change nothing", 1, -1, false, 0, 0},
        {"a lone zero weight changes nothing", 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Calling TearDown and then SetUp by hand gives each case a fresh controller and a fresh
        // bone.
        TearDown();
        SetUp();
        // A holds the rest pose, B a quarter turn and x = 8.
        Play(0, Keyed("A", 0, 0, 0, 0), c.weightA);
        Play(1, Keyed("B", kPi / 2, 8, kPi / 2, 8), c.weightB);
        // Filled with a matrix that no pose produces, so a case that must not write the output can
        // be told from one that writes identity.
        const Matrix untouched(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        bone = untouched;
        // Both sets hold a constant pose, so the 0.1 s step only triggers the write and does not
        // change the blend.
        controller->AdvanceTime(0.1, nullptr);
        if (c.changes) {
            ExpectNear(bone, Pose(c.angle, c.x), c.what);
        } else {
            EXPECT_EQ(bone, untouched) << c.what;
        }
    }
}

TEST_F(ControllerTest, DisabledTracksNeitherMoveNorPose) {
    Play(0, Keyed("turn", 0, 0, kPi / 2, 10), 1);
    controller->AdvanceTime(0.25, nullptr);
    controller->SetTrackEnable(0, FALSE);
    // The track is disabled, so this step moves neither its position (still 0.25) nor the bone,
    // which keeps the pose from 0.25: π/8 and x = 2.5.
    controller->AdvanceTime(0.5, nullptr);
    gfx::TrackDesc desc{};
    ASSERT_EQ(controller->GetTrackDesc(0, &desc), gfx::D3D_OK);
    EXPECT_DOUBLE_EQ(desc.Position, 0.25);
    EXPECT_FALSE(desc.Enable);
    ExpectNear(bone, Pose(kPi / 8, 2.5f), "pose of the last enabled advance");
    // ResetTime zeroes the global time but leaves the track position at 0.25.
    controller->ResetTime();
    EXPECT_EQ(controller->GetTime(), 0.0);
    ASSERT_EQ(controller->GetTrackDesc(0, &desc), gfx::D3D_OK);
    EXPECT_DOUBLE_EQ(desc.Position, 0.25);
}

TEST_F(ControllerTest, InvalidCallsChangeNothing) {
    AnimationSet* stranger = Keyed("stranger", 0, 0, 0, 0);
    // A weight of 0.5 and a speed of 2 are set so the checks below can show that no invalid call
    // changed them.
    Play(0, Keyed("turn", 0, 0, kPi / 2, 10), 0.5f, 2.0f);
    AnimationSet* got = nullptr;
    // Every call runs while the array is built, in the listed order, before any result is checked.
    const struct {
        const char* what;
        HRESULT result;
    } calls[] = {
        {"weight past the tracks", controller->SetTrackWeight(2, 1.0f)},
        {"speed past the tracks", controller->SetTrackSpeed(7, 1.0f)},
        {"enable past the tracks", controller->SetTrackEnable(2, FALSE)},
        {"position past the tracks", controller->SetTrackPosition(2, 1.0)},
        {"set past the tracks", controller->SetTrackAnimationSet(2, nullptr)},
        {"an unregistered set", controller->SetTrackAnimationSet(0, stranger)},
        {"a set index past the sets", controller->GetAnimationSet(1, &got)},
        {"a weight that is not a number", controller->SetTrackWeight(0, std::nanf(""))},
        {"an infinite speed", controller->SetTrackSpeed(0, INFINITY)},
        {"a second output of a name", controller->RegisterAnimationOutput("Bone", &bone, nullptr, nullptr, nullptr)},
        {"an output past the limit", controller->RegisterAnimationOutput("Other", &bone, nullptr, nullptr, nullptr)},
        {"a time step that is not a number", controller->AdvanceTime(std::nan(""), nullptr)},
    };
    for (const auto& c : calls) EXPECT_EQ(c.result, gfx::D3DERR_INVALIDCALL) << c.what;
    // A failed GetAnimationSet leaves its out pointer null.
    EXPECT_EQ(got, nullptr);
    gfx::TrackDesc desc{};
    ASSERT_EQ(controller->GetTrackDesc(0, &desc), gfx::D3D_OK);
    EXPECT_EQ(desc.Weight, 0.5f);
    EXPECT_EQ(desc.Speed, 2.0f);
    // Position and time still at 0 show that the NaN time step advanced nothing.
    EXPECT_EQ(desc.Position, 0.0);
    EXPECT_TRUE(desc.Enable);
    EXPECT_EQ(controller->GetTime(), 0.0);
    AnimationSet* onTrack = nullptr;
    ASSERT_EQ(controller->GetTrackAnimationSet(0, &onTrack), gfx::D3D_OK);
    EXPECT_STREQ(onTrack->GetName(), "turn");
    onTrack->Release();
    // Stranger was refused for the track because it was not registered. Registering it now
    // succeeds (two of four set slots used), and registering it a second time is refused as a
    // duplicate.
    ASSERT_EQ(controller->RegisterAnimationSet(stranger), gfx::D3D_OK);
    EXPECT_EQ(controller->RegisterAnimationSet(stranger), gfx::D3DERR_INVALIDCALL);
    stranger->Release();
}

TEST_F(ControllerTest, SetsAreFoundByIndexAndNameAndLeaveTheirTracksWhenUnregistered) {
    // Sets keep their registration order, so walk is index 0 and idle is index 1.
    Play(0, Keyed("walk", 0, 0, 0, 0), 1);
    Play(1, Keyed("idle", 0, 0, 0, 0), 1);
    EXPECT_EQ(controller->GetNumAnimationSets(), 2u);
    AnimationSet* set = nullptr;
    ASSERT_EQ(controller->GetAnimationSet(1, &set), gfx::D3D_OK);
    EXPECT_STREQ(set->GetName(), "idle");
    set->Release();
    ASSERT_EQ(controller->GetAnimationSetByName("walk", &set), gfx::D3D_OK);
    EXPECT_STREQ(set->GetName(), "walk");
    EXPECT_EQ(controller->GetAnimationSetByName("run", &set), gfx::D3DERR_NOTFOUND);
    ASSERT_EQ(controller->GetAnimationSetByName("walk", &set), gfx::D3D_OK);
    ASSERT_EQ(controller->UnregisterAnimationSet(set), gfx::D3D_OK);
    // Two releases match the two successful GetAnimationSetByName calls, which both returned the
    // same walk pointer.
    set->Release();
    set->Release();
    AnimationSet* onTrack = nullptr;
    ASSERT_EQ(controller->GetTrackAnimationSet(0, &onTrack), gfx::D3D_OK);
    // Unregistering walk also takes it off track 0, which now reports no set.
    EXPECT_EQ(onTrack, nullptr);
    EXPECT_EQ(controller->GetNumAnimationSets(), 1u);
}

TEST_F(ControllerTest, AClonePlaysOnItsOwnWithTheSameSetsAndOutputs) {
    Play(0, Keyed("turn", 0, 0, kPi / 2, 10), 1);
    controller->AdvanceTime(0.25, nullptr);
    AnimationController* clone = nullptr;
    // The clone gets the larger limits and copies the global time and the track positions.
    ASSERT_EQ(controller->CloneAnimationController(10, 40, 20, 0, &clone), gfx::D3D_OK);
    EXPECT_EQ(clone->GetMaxNumAnimationOutputs(), 10u);
    EXPECT_EQ(clone->GetMaxNumAnimationSets(), 40u);
    EXPECT_EQ(clone->GetMaxNumTracks(), 20u);
    EXPECT_DOUBLE_EQ(clone->GetTime(), 0.25);
    clone->AdvanceTime(0.25, nullptr);
    // The clone advances from 0.25 to 0.5 s, giving π/4 and x = 5, and writes the same bone matrix
    // the original was registered with.
    ExpectNear(bone, Pose(kPi / 4, 5), "the clone moves the shared output from the copied track position");
    gfx::TrackDesc desc{};
    controller->GetTrackDesc(0, &desc);
    EXPECT_DOUBLE_EQ(desc.Position, 0.25);  // the original's tracks stay
    controller->Release();  // the sets live on in the clone
    controller = clone;
    controller->AdvanceTime(0.25, nullptr);
    // The clone's track moves from 0.5 to 0.75 s, giving 3π/8 and x = 7.5.
    ExpectNear(bone, Pose(3 * kPi / 8, 7.5f), "after the original is gone");

    AnimationController* tooSmall = nullptr;
    // Asking for zero outputs, fewer than the one output already registered, is refused and leaves
    // the out pointer null.
    EXPECT_EQ(controller->CloneAnimationController(0, 40, 2, 0, &tooSmall), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(tooSmall, nullptr);
}

TEST(AnimationSetTest, PeriodicPositionsByPlayback) {
    struct Case {
        gfx::PlaybackType playback;
        float end;  // ticks of the last key
        double position, expected;
    };
    // All periods are 1 s. LOOP wraps 2.5 to 0.5 and −0.25 to 0.75. ONCE clamps to 0..1. PINGPONG
    // runs backwards on odd periods, so 1.25 gives 2 − 1.25 = 0.75 and 2.25 gives 0.25.
    const Case cases[] = {
        {gfx::D3DXPLAY_LOOP, 4800, 2.5, 0.5},  {gfx::D3DXPLAY_LOOP, 4800, -0.25, 0.75},
        {gfx::D3DXPLAY_ONCE, 4800, 2.5, 1.0},  {gfx::D3DXPLAY_ONCE, 4800, -1.0, 0.0},
        {gfx::D3DXPLAY_PINGPONG, 4800, 1.25, 0.75}, {gfx::D3DXPLAY_PINGPONG, 4800, 2.25, 0.25},
        {gfx::D3DXPLAY_LOOP, 0, 3.7, 0.0},  // every key at one time: the set holds its pose
    };
    for (const Case& c : cases) {
        AnimationSet* set = Keyed("s", 0, 0, 0, 0, c.end, c.playback);
        EXPECT_NEAR(set->GetPeriodicPosition(c.position), c.expected, 1e-9)
            << "playback " << c.playback << " at " << c.position;
        set->Release();
    }
}

TEST(AnimationSetTest, KeysAreSortedAndNonFiniteTimesDropped) {
    AnimationSet* set = nullptr;
    ASSERT_EQ(gfx::CreateKeyframedAnimationSet("s", 100, gfx::D3DXPLAY_ONCE, 1, 0, nullptr, &set), gfx::D3D_OK);
    // The keys are out of order and one time is NaN. The NaN key is dropped and the others are
    // sorted to ticks 0 and 200, so at 100 ticks a second the period is 2 s.
    const KeyVector3 keys[3] = {{200, Vector3(2, 0, 0)}, {std::nanf(""), Vector3(9, 9, 9)}, {0, Vector3(0, 0, 0)}};
    // Preset to 7 so that reading 0 shows the call wrote the animation's index.
    DWORD index = 7;
    ASSERT_EQ(set->RegisterAnimationSRTKeys("Bone", 0, 0, 3, nullptr, nullptr, keys, &index), gfx::D3D_OK);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(set->GetNumTranslationKeys(0), 2u);
    EXPECT_DOUBLE_EQ(set->GetPeriod(), 2.0);
    Vector3 scale, translation;
    Quaternion rotation;
    // 0.5 s is tick 50, a quarter of the way from 0 to 200, so x = 0.5. With no scale or rotation
    // keys, scale is 1 and rotation is the identity quaternion (0, 0, 0, 1).
    ASSERT_EQ(set->GetSRT(0.5, 0, &scale, &rotation, &translation), gfx::D3D_OK);
    EXPECT_EQ(translation, Vector3(0.5f, 0, 0));
    EXPECT_EQ(scale, Vector3(1, 1, 1));
    EXPECT_EQ(rotation, Quaternion(0, 0, 0, 1));
    EXPECT_EQ(set->RegisterAnimationSRTKeys("Other", 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
              gfx::D3DERR_INVALIDCALL);  // made for one animation
    // Index 1 is past the set's only animation.
    EXPECT_EQ(set->GetSRT(0.5, 1, &scale, &rotation, &translation), gfx::D3DERR_INVALIDCALL);
    set->Release();
    // A set made with 0 ticks per second is refused.
    EXPECT_EQ(gfx::CreateKeyframedAnimationSet("s", 0, gfx::D3DXPLAY_LOOP, 1, 0, nullptr, &set),
              gfx::D3DERR_INVALIDCALL);
}

}  // namespace
