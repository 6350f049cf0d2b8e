// Camera arithmetic against hand-worked values; no device is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/Engine.h"
#include "engine/render/Camera.h"

namespace {

constexpr float kTolerance = 1e-4f;

// Yaw wraps by a step of 6.28 once the angle passes ±6.28, not by 2π. So 6.3 gives 6.3 - 6.28 =
// 0.02. A 2π wrap would give about 0.0168, which misses by more than kTolerance, so these checks
// tell the two apart.
TEST(CameraTest, YawWrapsBy628NotByAFullTurn) {
    Camera camera;
    camera.Yaw(6.3f);
    EXPECT_NEAR(camera.GetYaw(), 0.02f, kTolerance);
    Camera other;
    other.Yaw(-6.3f);
    EXPECT_NEAR(other.GetYaw(), -0.02f, kTolerance);
    Camera kept;
    // The two calls sum to 6.0, which is inside the band. Adding 0.5 gives 6.5, which wraps to 6.5
    // - 6.28 = 0.22.
    kept.Yaw(3.0f);
    kept.Yaw(3.0f);
    EXPECT_NEAR(kept.GetYaw(), 6.0f, kTolerance) << "within -6.28..6.28 nothing wraps";
    kept.Yaw(0.5f);
    EXPECT_NEAR(kept.GetYaw(), 0.22f, kTolerance);
    // The look axis turned about y: a quarter turn looks along +x.
    Camera quarter;
    quarter.Yaw(static_cast<float>(M_PI / 2));
    // Checking both x = 1 and z = 0 pins the axis to +x after a turn of π/2.
    EXPECT_NEAR(quarter.GetLookAxis().x, 1.0f, kTolerance);
    EXPECT_NEAR(quarter.GetLookAxis().z, 0.0f, kTolerance);
}

TEST(CameraTest, MousePitchStepReachingALimitIsDroppedWhole) {
    Camera camera;
    // step = dy x truncated sensitivity x averageTick x 0.001 = 500 x 50 x 0.02 x 0.001 = 0.5
    camera.MouseTurn(0, 500, 50.9f, 0.02);
    EXPECT_NEAR(camera.GetPitch(), 0.5f, kTolerance);
    // The step is dropped whole rather than clamped, so the pitch stays at 0.5 and never sits at
    // the limit.
    camera.MouseTurn(0, 500, 50.0f, 0.02);
    EXPECT_NEAR(camera.GetPitch(), 0.5f, kTolerance) << "0.5 + 0.5 reaches the limit 1.0: not applied";
    // 0.5 + 0.4 = 0.9 stays under the limit, so this step is applied.
    camera.MouseTurn(0, 400, 50.0f, 0.02);
    EXPECT_NEAR(camera.GetPitch(), 0.9f, kTolerance);
    // dy = -3000 gives a step of -3.0, and 0.9 - 3.0 = -2.1 lies past the lower limit, so the
    // whole step is refused.
    camera.MouseTurn(0, -3000, 50.0f, 0.02);
    EXPECT_NEAR(camera.GetPitch(), 0.9f, kTolerance) << "0.9 - 3.0 passes the lower limit";
    // Pitch itself has no limit.
    camera.Pitch(2.0f);
    // Pitch adds without any check: 0.9 + 2.0 = 2.9.
    EXPECT_NEAR(camera.GetPitch(), 2.9f, kTolerance);
}

TEST(CameraTest, SensitivityBelowOneDoesNotTurn) {
    Camera camera;
    // A sensitivity of 0.9 truncates to 0, so both steps are exactly zero and exact equality
    // holds.
    camera.MouseTurn(300, 300, 0.9f, 0.02);
    EXPECT_EQ(camera.GetYaw(), 0.0f);
    EXPECT_EQ(camera.GetPitch(), 0.0f);
    camera.MouseTurn(100, 0, 2.0f, 0.5);  // 100 x 2 x 0.0005
    EXPECT_NEAR(camera.GetYaw(), 0.1f, kTolerance);
}

TEST(CameraTest, FirstPersonEyeIsNegatedAboveThePlayer) {
    Camera camera;
    CameraSubject player;
    player.position = gfx::Vector3(5.0f, 10.0f, -7.0f);
    player.radius = 8.0f;
    player.eyeHeight = 2.0f;
    // Mode 0 is first person. The stored eye is the negated world position, raised by half the
    // radius plus the eye height.
    camera.Update(0, player, 0.02);
    EXPECT_FLOAT_EQ(camera.GetEye().x, -5.0f);
    EXPECT_FLOAT_EQ(camera.GetEye().y, -16.0f);  // -(10 + 8 / 2 + 0 + 2)
    EXPECT_FLOAT_EQ(camera.GetEye().z, 7.0f);
    // GetEyePosition undoes the negation and returns the world-space eye.
    EXPECT_FLOAT_EQ(camera.GetEyePosition().y, 16.0f);
    // The view carries the eye: the camera's world position maps to the origin.
    gfx::Vector3 seen;
    const gfx::Vector3 position = camera.GetEyePosition();
    gfx::Vec3TransformCoord(&seen, &position, &camera.view);
    EXPECT_NEAR(gfx::Vec3Length(&seen), 0.0f, kTolerance);
}

TEST(CameraTest, AtPlayerModeAndOtherModes) {
    Camera camera;
    CameraSubject player;
    player.position = gfx::Vector3(1.0f, 2.0f, 3.0f);
    // Mode 3 places the eye at the player, negated. The view's translation row carries -position.
    camera.Update(3, player, 0.02);
    EXPECT_FLOAT_EQ(camera.GetEye().y, -2.0f);
    EXPECT_FLOAT_EQ(camera.view._41, -1.0f);
    EXPECT_FLOAT_EQ(camera.view._42, -2.0f);
    EXPECT_FLOAT_EQ(camera.view._43, -3.0f);
    // Mode 2 leaves the eye and the view alone.
    const gfx::Matrix before = camera.view;
    player.position = gfx::Vector3(50.0f, 50.0f, 50.0f);
    // The player moves to (50, 50, 50), yet the eye keeps the -1 from mode 3.
    camera.Update(2, player, 0.02);
    EXPECT_FLOAT_EQ(camera.GetEye().x, -1.0f);
    EXPECT_EQ(std::memcmp(&before, &camera.view, sizeof before), 0);
}

TEST(CameraTest, LookAtModeKeepsTheEyeNegated) {
    Camera camera;
    CameraSubject player;
    player.lookAtEye = gfx::Vector3(0.0f, 5.0f, -10.0f);
    player.lookAtTarget = gfx::Vector3(0.0f, 5.0f, 10.0f);
    // Mode 1 builds the view from the subject's lookAtEye and lookAtTarget. It still stores the
    // eye negated, so the eye is (0, -5, 10).
    camera.Update(1, player, 0.02);
    EXPECT_FLOAT_EQ(camera.GetEye().y, -5.0f);
    EXPECT_FLOAT_EQ(camera.GetEye().z, 10.0f);
    EXPECT_FLOAT_EQ(camera.GetEyePosition().z, -10.0f);
    gfx::Vector3 seen;
    gfx::Vec3TransformCoord(&seen, &player.lookAtEye, &camera.view);
    EXPECT_NEAR(gfx::Vec3Length(&seen), 0.0f, kTolerance);
    gfx::Vec3TransformCoord(&seen, &player.lookAtTarget, &camera.view);
    // The eye and the target are 20 apart along +z. In a left-handed view the target therefore
    // lands at view z = 20.
    EXPECT_NEAR(seen.z, 20.0f, kTolerance) << "the target lies straight ahead";
    // The view-projection is refreshed.
    gfx::Matrix expected;
    gfx::MatrixMultiply(&expected, &camera.view, &camera.projection);
    // memcmp needs the same multiplication order, view then projection, for the bits to match.
    EXPECT_EQ(std::memcmp(&expected, &camera.viewProjection, sizeof expected), 0);
}

// bobSpeed 10 times the tick 0.1 advances the phase by 1 each call. The offset is bobAmplitude ×
// cos(phase), and each walking call clears walking.
TEST(CameraTest, HeadBobRunsOneCosinePerStep) {
    Camera camera;
    CameraSubject player;
    player.bobSpeed = 10.0f;
    player.bobAmplitude = 2.0f;
    const float expectedPhases[] = {1.0f, 2.0f, 3.0f};
    for (float phase : expectedPhases) {
        player.walking = true;
        const gfx::Vector3 bob = camera.HeadBob(player, 0.1);
        EXPECT_NEAR(bob.y, 2.0f * std::cos(phase), kTolerance);
        EXPECT_FALSE(player.walking);
        EXPECT_FALSE(player.stepping);
    }
    player.walking = true;
    // The fourth call reaches phase 4. The offset still uses cos(4), the phase is then negated to
    // -4 and stepping is set.
    EXPECT_NEAR(camera.HeadBob(player, 0.1).y, 2.0f * std::cos(4.0f), kTolerance);
    EXPECT_TRUE(player.stepping) << "the phase wrapped from 4 to -4";
    player.walking = true;
    // The next call runs from -4 + 1 = -3 and clears stepping again.
    EXPECT_NEAR(camera.HeadBob(player, 0.1).y, 2.0f * std::cos(-3.0f), kTolerance);
    EXPECT_FALSE(player.stepping);
    // Jumping: no offset, flags untouched.
    player.walking = true;
    player.jumping = true;
    player.stepping = true;
    EXPECT_EQ(camera.HeadBob(player, 0.1).y, 0.0f);
    EXPECT_TRUE(player.walking);
    EXPECT_TRUE(player.stepping);
    // Standing: both flags cleared.
    player.jumping = player.walking = false;
    EXPECT_EQ(camera.HeadBob(player, 0.1).y, 0.0f);
    EXPECT_FALSE(player.stepping);
}

TEST(CameraTest, MovesChangeTheNegatedEyeAlongFlatAxes) {
    Camera camera;
    // The look axis now has a y part, yet the move ignores it and does not rescale the flat part
    // back to length 4.
    camera.Pitch(0.5f);  // look tilts; the move stays on the ground and is not renormalised
    const gfx::Vector3 look = camera.GetLookAxis();
    const gfx::Vector3 start = camera.GetEyePosition();
    camera.MoveForward(4.0f);
    EXPECT_FLOAT_EQ(camera.GetEye().x, 4.0f * look.x);
    // -36 is the default negated eye height, and MoveForward never changes it.
    EXPECT_FLOAT_EQ(camera.GetEye().y, -36.0f);
    EXPECT_FLOAT_EQ(camera.GetEye().z, 4.0f * look.z);
    // The stored eye gains +look, so the world position, being its negation, loses look and its z
    // drops.
    EXPECT_LT(camera.GetEyePosition().z, start.z) << "the world position moves by -look";
    camera.Strafe(2.0f);
    // With yaw 0, Strafe adds the amount straight to the negated eye's x.
    EXPECT_FLOAT_EQ(camera.GetEye().x, 4.0f * look.x + 2.0f);
}

TEST(CameraTest, ProjectionUsesTheScreenAspect) {
    // SetProjection takes its aspect from the engine's screen size, so the Engine with 800x600
    // must exist before the call.
    Engine engine;
    engine.screenWidth = 800;
    engine.screenHeight = 600;
    Camera camera;
    camera.fieldOfView = 1.0f;
    camera.SetProjection();
    // yScale = 1 / tan(fov / 2) = 1 / tan(0.5), about 1.830. _11 divides it by the aspect 800 /
    // 600 = 1.333.
    const float yScale = 1.0f / std::tan(0.5f);
    EXPECT_NEAR(camera.projection._22, yScale, kTolerance);
    EXPECT_NEAR(camera.projection._11, yScale / (800.0f / 600.0f), kTolerance);
    // A left-handed perspective puts far / (far - near) in _33, with far 564 and near 0.1.
    EXPECT_NEAR(camera.projection._33, 564.0f / (564.0f - 0.1f), kTolerance);
}

}  // namespace
