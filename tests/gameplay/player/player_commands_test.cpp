// The player, camera and flashlight commands through a script, with and without a player.
#include <cmath>

#include "engine/render/Camera.h"
#include "gameplay/player/Player.h"
#include "tests/engine/script/script_fixture.h"

namespace {

// This uses a real Camera and Player with a frame time of 0.5 s, driven through an empty script.
class PlayerCommandsTest : public ScriptTest {
protected:
    PlayerCommandsTest() {
        engine.camera = new Camera();
        engine.player = new Player();
        engine.clock.averageTick = 0.5;
        script = Load("game { }");
    }
    Player& player() { return *engine.player; }
    Camera& camera() { return *engine.camera; }

    ScriptObject* script = nullptr;
};

TEST_F(PlayerCommandsTest, WalkStrafeAndPlaceThePlayer) {
    Call(script, "PlayerWalk", Arguments({4.0f}));
    EXPECT_EQ(player().GetVelocity(), gfx::Vector3(0, 0, 4));
    EXPECT_TRUE(player().IsWalking());
    Call(script, "PlayerStrafe", Arguments({-2.0f}));
    EXPECT_EQ(player().GetVelocity(), gfx::Vector3(-2, 0, 0));
    Call(script, "SetPlayerPosition", Arguments({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(player().GetPosition(), gfx::Vector3(1, 2, 3));
}

TEST_F(PlayerCommandsTest, PlayerRotationInDegreesSetsTheCameraYawBelowIt) {
    Call(script, "SetPlayerRotation", Arguments({0.0f, 0.0f, 0.0f}));
    // The camera yaw is the player's yaw less 6.28: 0 gives -6.28, and 90 degrees gives 1.5707964
    // - 6.28.
    EXPECT_FLOAT_EQ(camera().GetYaw(), -6.28f);
    Call(script, "SetPlayerRotation", Arguments({0.0f, 90.0f, 0.0f}));
    EXPECT_NEAR(player().GetRotation().y, 1.5707964f, 1e-6f);
    EXPECT_NEAR(camera().GetYaw(), 1.5707964f - 6.28f, 1e-6f);
}

TEST_F(PlayerCommandsTest, LookAtThePlayerFromAPointInItsFrame) {
    struct : GroundHeight {
        float GetGroundHeight(float, float) const override { return -8.0f; }
    } ground;
    // With ground at -8, a zero-time update leaves the player at y = 0.
    player().Update(0.0f, ground);  // at the origin: its radius above a ground at -8
    // With the player at the origin and yaw 0, a target height of 2 gives a target of (0, 2, 0),
    // and the offset (0, 5, -20) becomes the eye. The command also switches the camera mode to 1.
    Call(script, "CamLookAtPlayer", Arguments({2.0f, 0.0f, 5.0f, -20.0f}));
    EXPECT_EQ(player().GetCameraEye(), gfx::Vector3(0, 5, -20));
    EXPECT_EQ(player().GetCameraTarget(), gfx::Vector3(0, 2, 0));
    EXPECT_EQ(engine.cameraMode, 1);
}

TEST_F(PlayerCommandsTest, CameraMovesByTheFrameTimeAndKeepsItsPlaceInAnUnknownMode) {
    Call(script, "CamToPos", Arguments({1.0f, -2.0f, 3.0f}));
    EXPECT_EQ(camera().GetEye(), gfx::Vector3(1, -2, 3));
    // The move is 4 x 0.5 = 2 along +z, so z goes from 3 to 5. The strafe is -2 x 0.5 = -1 on x,
    // so x goes from 1 to 0.
    Call(script, "CameraMove", Arguments({4.0f}));  // look axis +z, 4 x 0.5 s
    EXPECT_EQ(camera().GetEye(), gfx::Vector3(1, -2, 5));
    Call(script, "CameraStrafe", Arguments({-2.0f}));
    EXPECT_EQ(camera().GetEye(), gfx::Vector3(0, -2, 5));
    Call(script, "SetView", Arguments({2}));
    EXPECT_EQ(engine.cameraMode, 2);
    CameraSubject subject;
    // In mode 2 an update leaves the eye where the commands put it.
    camera().Update(engine.cameraMode, subject, 0.5);
    EXPECT_EQ(camera().GetEye(), gfx::Vector3(0, -2, 5));
}

TEST_F(PlayerCommandsTest, FlashLight) {
    // FlashLight and TurnOnFlashLight both set the same flag.
    Call(script, "FlashLight", Arguments({true}));
    EXPECT_TRUE(player().IsFlashLightOn());
    Call(script, "TurnOnFlashLight", Arguments({false}));
    EXPECT_FALSE(player().IsFlashLightOn());
    Call(script, "FlashLightRadius", Arguments({48.0f}));
    EXPECT_EQ(player().GetFlashLightRadius(), 48.0f);
}

TEST_F(PlayerCommandsTest, WithoutAPlayerCommandsDoNothingButStillNeedTheirArguments) {
    // Freeing the level and its retired objects leaves the engine with no player.
    engine.DeleteLevel();
    engine.FreeRetired();
    for (const char* command : {"PlayerWalk", "PlayerStrafe", "SetPlayerPosition", "SetPlayerRotation",
                                "CamLookAtPlayer", "FlashLight", "FlashLightRadius", "LeftJoyStickMove",
                                "RightJoyStickMove", "LeftJoyStickView", "RightJoyStickView"})
        EXPECT_EQ(Call(script, command, Arguments({1.0f, 2.0f, 3.0f, 4.0f})).asString(), "unset") << command;
    Call(script, "PlayerMouseView");
    // The argument count is still checked with no player: PlayerWalk with no arguments throws.
    // Cases like CamLookAtPlayer must leave the camera mode at 0.
    EXPECT_THROW(Call(script, "PlayerWalk"), skBoundsException);
    EXPECT_EQ(engine.cameraMode, 0);
}

}  // namespace
