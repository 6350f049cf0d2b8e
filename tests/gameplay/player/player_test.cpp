// The player on flat ground: standing, crouching, jumping, walking, the stick moves and views, the
// history ring and what it hands the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/render/Camera.h"
#include "engine/render/EffectInputs.h"
#include "gameplay/player/GroundHeight.h"
#include "gameplay/player/Player.h"

namespace {

// This is pi as a float, so the jump timer comparisons below are made in the same precision.
constexpr float kPi = std::numbers::pi_v<float>;

// It returns one height for every (x, z).
class FlatGround : public GroundHeight {
public:
    explicit FlatGround(float height) : height(height) {}
    float GetGroundHeight(float, float) const override { return height; }
    float height;
};

TEST(Player, StandsItsRadiusAboveTheGroundAndAQuarterOfItCrouched) {
    const FlatGround ground(5.0f);
    Player player;
    player.Update(0.1f, ground);
    // The standing radius is 8, so the player stands at 5 + 8 = 13. Crouched, it stands a quarter
    // of the radius up: 5 + 2 = 7.
    EXPECT_FLOAT_EQ(player.GetPosition().y, 13.0f);
    player.SetCrouching(true);
    player.Update(0.1f, ground);
    EXPECT_FLOAT_EQ(player.GetPosition().y, 7.0f);
}

// Frame by frame with dt: the height above standing after each frame.
TEST(Player, JumpRisesTenUnitsAndEndsWhenItsTimerReachesPi) {
    const FlatGround ground(0.0f);
    Player player;
    player.SetCrouching(true);  // a jump stands the player up
    player.SetJumping(true);
    // Eight steps of pi/8 would bring the timer exactly to pi. Seven steps stay below it, and each
    // frame's height is 8 + 10 sin(timer).
    const float dt = kPi / 8;
    for (int frame = 1; frame < 8; ++frame) {
        player.Update(dt, ground);
        EXPECT_NEAR(player.GetPosition().y, 8.0f + 10.0f * std::sin(frame * dt), 1e-4f) << frame;
        EXPECT_TRUE(player.IsJumping());
    }
    // A step of 1.01 dt pushes the timer past pi, so the jump ends and the timer resets to 0. The
    // crouch flag set before the jump survived, so the player drops to 0 + 2.
    player.Update(dt * 1.01f, ground);
    EXPECT_FALSE(player.IsJumping());
    EXPECT_EQ(player.GetJumpTimer(), 0.0f);
    EXPECT_FLOAT_EQ(player.GetPosition().y, 2.0f);  // crouched again
}

TEST(Player, LongFrameEndsTheJump) {
    const FlatGround ground(0.0f);
    Player player;
    player.SetJumping(true);
    player.Update(7.0f, ground);  // past 2 pi, where the sine is positive again
    EXPECT_FALSE(player.IsJumping());
    EXPECT_FLOAT_EQ(player.GetPosition().y, 8.0f);
}

TEST(Player, StoppedJumpKeepsItsTimerForTheNextOne) {
    const FlatGround ground(0.0f);
    Player player;
    player.SetJumping(true);
    // Stopping the jump at timer 1 drops the player back to 8 but keeps the timer. The next jump
    // continues from 1 + 0.5 = 1.5.
    player.Update(1.0f, ground);
    player.SetJumping(false);
    player.Update(0.0f, ground);
    EXPECT_FLOAT_EQ(player.GetPosition().y, 8.0f);
    EXPECT_FLOAT_EQ(player.GetJumpTimer(), 1.0f);
    player.SetJumping(true);
    player.Update(0.5f, ground);
    EXPECT_NEAR(player.GetPosition().y, 8.0f + 10.0f * std::sin(1.5f), 1e-4f);
}

TEST(Player, WalksOnceByCommandAndStops) {
    const FlatGround ground(0.0f);
    Player player;
    player.SetRotation(0.0f, kPi / 2, 0.0f);
    player.Update(0.0f, ground);  // faces +x from here
    // Walk(10) for 0.5 s moves 5 along +x. Strafe(-4) for 0.5 s moves 2 against right, which is
    // +z.
    player.Walk(10.0f);
    EXPECT_TRUE(player.IsWalking());
    player.Update(0.5f, ground);
    EXPECT_NEAR(player.GetPosition().x, 5.0f, 1e-4f);
    player.Strafe(-4.0f);  // right is -z
    player.Update(0.5f, ground);
    EXPECT_NEAR(player.GetPosition().z, 2.0f, 1e-4f);
    // Each command's velocity is used for one update only.
    player.Update(0.5f, ground);  // no command this frame: no motion
    EXPECT_NEAR(player.GetPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(player.GetPosition().z, 2.0f, 1e-4f);
}

TEST(Player, HistoryRingWrapsAfter151Updates) {
    const FlatGround ground(0.0f);
    Player player;
    player.SetPosition(1, 2, 3);
    player.Update(0.0f, ground);
    EXPECT_EQ(player.GetHistory(0), gfx::Vector3(1, 2, 3));
    // The first update fills slot 0. After kHistorySize updates in all, the write index has
    // wrapped to 0.
    for (int i = 1; i < Player::kHistorySize; ++i) player.Update(0.0f, ground);
    EXPECT_EQ(player.GetHistoryIndex(), 0);
}

TEST(Player, StickMoveByAxisValues) {
    struct Case {
        long horizontal, vertical;
        gfx::Vector3 velocity;  // facing +z: right is +x
        bool walking;
    };
    // The dead zone is 10000 to 40000 inclusive. The speeds come from StickMove's floats: back 1
    // (shown as -1), forward 2, strafe 3. When both axes leave the dead zone, the vertical axis
    // wins.
    const Case cases[] = {
        {25000, 25000, {0, 0, 0}, false},
        {40000, 10000, {0, 0, 0}, false},  // the ends of the dead zone do nothing
        {40001, 25000, {3, 0, 0}, true},
        {9999, 25000, {-3, 0, 0}, true},
        {25000, 40001, {0, 0, -1}, true},  // back
        {25000, 9999, {0, 0, 2}, true},    // forward
        {40001, 9999, {0, 0, 2}, true},    // the vertical axis decides
    };
    for (const Case& c : cases) {
        Player player;
        player.StickMove(c.horizontal, c.vertical, 1.0f, 2.0f, 3.0f);
        EXPECT_EQ(player.GetVelocity(), c.velocity) << c.horizontal << " " << c.vertical;
        EXPECT_EQ(player.IsWalking(), c.walking);
    }
}

TEST(Player, StickViewTurnsByTheRateAndSkipsAPitchPastTheLimit) {
    Camera camera;
    Player player;
    // One rate for yaw and pitch, as the right stick uses it.
    player.StickView(camera, 40001, 40001, 0.5f, 0.5f, 0.2f);
    EXPECT_FLOAT_EQ(camera.GetYaw(), 0.1f);
    EXPECT_FLOAT_EQ(camera.GetPitch(), 0.1f);
    EXPECT_FLOAT_EQ(player.GetRotation().y, 0.1f);
    camera.SetMaxUp(0.25f);
    // A pitch that would reach maxUp exactly is skipped, not clamped, so the pitch stays 0.1.
    player.StickView(camera, 25000, 40001, 1.0f, 0.0f, 0.15f);  // 0.1 + 0.15 reaches the limit
    EXPECT_FLOAT_EQ(camera.GetPitch(), 0.1f);
    // Axis values below the dead zone turn back by the same step, which brings both yaw and pitch
    // to zero.
    player.StickView(camera, 9999, 9999, 1.0f, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(camera.GetPitch(), 0.0f);
    EXPECT_NEAR(camera.GetYaw(), 0.0f, 1e-6f);
}

TEST(Player, HandsTheCameraItsValuesAndTakesBackTheFlags) {
    const FlatGround ground(0.0f);
    Player player;
    player.SetEyeHeight(3.0f);
    player.SetBobAmplitude(0.5f);
    player.Update(0.0f, ground);
    player.Walk(1.0f);
    CameraSubject subject;
    // The subject carries the player's position, its radius of 8, its eye height, its bob
    // amplitude and its walking flag.
    player.FillCameraSubject(subject);
    EXPECT_EQ(subject.position, player.GetPosition());
    EXPECT_EQ(subject.radius, 8.0f);
    EXPECT_EQ(subject.eyeHeight, 3.0f);
    EXPECT_EQ(subject.bobAmplitude, 0.5f);
    EXPECT_TRUE(subject.walking);

    Camera camera;
    camera.Update(0, subject, 0.5);  // the bob clears walking
    // The camera's update clears walking in the subject, and this copies that back onto the
    // player.
    player.TakeCameraFlags(subject);
    EXPECT_FALSE(player.IsWalking());
    EXPECT_FLOAT_EQ(camera.GetEyePosition().y, 8.0f + 4.0f + 0.5f * std::cos(5.0f) + 3.0f);

    EffectInputs inputs;
    player.SetFlashLight(true);
    player.FillEffectInputs(inputs);
    EXPECT_EQ(inputs.playerPosition, player.GetPosition());
    EXPECT_EQ(inputs.playerRadius, 8.0f);
    EXPECT_TRUE(inputs.flashlightOn);
    // No radius was set, so 32 is the player's default flashlight radius.
    EXPECT_EQ(inputs.flashlightRadius, 32.0f);
}

}  // namespace
