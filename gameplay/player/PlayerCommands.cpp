// The script commands that steer the player, the camera and the flashlight. Each reads its
// arguments first, so a missing one is the script's error whatever the level; without a player or
// a camera the command then does nothing.
#include "gameplay/player/PlayerCommands.h"

#include "engine/core/Services.h"
#include "engine/render/Camera.h"
#include "gameplay/GameContext.h"
#include "gameplay/player/Player.h"

namespace {

// Applied to all three angles in SetPlayerRotation: 90 degrees becomes about 1.5708 radians.
constexpr float kDegreesToRadians = 0.01745329238474369f;
// Subtracted from the player's yaw, in radians, before it is handed to the camera.
constexpr float kYawOffset = 6.28f;

// The clock's average tick as a float; the camera commands scale their speed by it, so a speed of
// 5 with a tick of 0.02 moves the camera 0.1.
float FrameTime() {
    return static_cast<float>(Services()->clock.averageTick);
}

// The three arguments become the eye as they are, with no scaling by the frame time.
void CamToPos(ScriptCommandCall& call) {
    const float x = call.Float(0), y = call.Float(1), z = call.Float(2);
    if (Camera* camera = Game().GetCamera()) camera->SetEye(x, y, z);
}

// The distance is speed x average tick, worked out again on each call.
void CameraMove(ScriptCommandCall& call) {
    const float speed = call.Float(0);
    if (Camera* camera = Game().GetCamera()) camera->MoveForward(speed * FrameTime());
}

void CameraStrafe(ScriptCommandCall& call) {
    const float speed = call.Float(0);
    if (Camera* camera = Game().GetCamera()) camera->Strafe(speed * FrameTime());
}

// The look-at camera from a point fixed in the player's frame towards a point above the player,
// both as they are at the call.
void CamLookAtPlayer(ScriptCommandCall& call) {
    const float height = call.Float(0);
    const gfx::Vector3 offset(call.Float(1), call.Float(2), call.Float(3));
    Player* player = Game().GetPlayer();
    if (!player) return;
    const gfx::Vector3 target = player->GetPosition() + gfx::Vector3(0.0f, height, 0.0f);
    gfx::Vector3 eye;
    // The offset goes through the player's world matrix, so it turns and moves with the player;
    // the eye and target are fixed at this call and stay put until the command runs again.
    gfx::Vec3TransformCoord(&eye, &offset, &player->GetWorldMatrix());
    player->SetLookAtFlag(true);
    player->SetCameraEye(eye);
    player->SetCameraTarget(target);
    // Mode 1 is written only when the game exposes a camera mode; without a player the function
    // has already returned and the mode is unchanged.
    if (Game().cameraMode) *Game().cameraMode = 1;
}

// The speed is passed on unscaled, unlike the camera commands; the player applies its own dt in
// Update.
void PlayerWalk(ScriptCommandCall& call) {
    const float speed = call.Float(0);
    if (Player* player = Game().GetPlayer()) player->Walk(speed);
}

void PlayerStrafe(ScriptCommandCall& call) {
    const float speed = call.Float(0);
    if (Player* player = Game().GetPlayer()) player->Strafe(speed);
}

// Takes no arguments; it does nothing unless both a player and a camera exist.
void PlayerMouseView(ScriptCommandCall&) {
    Player* player = Game().GetPlayer();
    Camera* camera = Game().GetCamera();
    if (player && camera) player->MouseView(*camera);
}

void LeftJoyStickMove(ScriptCommandCall& call) {
    const float back = call.Float(0), forward = call.Float(1), strafe = call.Float(2);
    if (Player* player = Game().GetPlayer()) player->LeftStickMove(back, forward, strafe);
}

void RightJoyStickMove(ScriptCommandCall& call) {
    const float back = call.Float(0), forward = call.Float(1), strafe = call.Float(2);
    if (Player* player = Game().GetPlayer()) player->RightStickMove(back, forward, strafe);
}

void LeftJoyStickView(ScriptCommandCall& call) {
    const float pitchRate = call.Float(0), yawRate = call.Float(1);
    Player* player = Game().GetPlayer();
    Camera* camera = Game().GetCamera();
    if (player && camera) player->LeftStickView(*camera, pitchRate, yawRate);
}

void RightJoyStickView(ScriptCommandCall& call) {
    const float rate = call.Float(0), ignored = call.Float(1);
    Player* player = Game().GetPlayer();
    Camera* camera = Game().GetCamera();
    if (player && camera) player->RightStickView(*camera, rate, ignored);
}

// Degrees; the camera's yaw is set 6.28 below the player's.
void SetPlayerRotation(ScriptCommandCall& call) {
    // The same conversion for all three: 180 degrees gives about 3.1416.
    const float pitch = call.Float(0) * kDegreesToRadians;
    const float yaw = call.Float(1) * kDegreesToRadians;
    const float roll = call.Float(2) * kDegreesToRadians;
    Player* player = Game().GetPlayer();
    if (!player) return;
    player->SetRotation(pitch, yaw, roll);
    // Only the yaw reaches the camera, so its pitch stays; without a camera the player is still
    // rotated.
    if (Camera* camera = Game().GetCamera()) camera->SetYaw(yaw - kYawOffset);
}

// Also registered as cmdTurnOnFlashLight, so that command reads the same flag, and a false
// argument turns the light off.
void FlashLight(ScriptCommandCall& call) {
    const bool on = call.Bool(0);
    if (Player* player = Game().GetPlayer()) player->SetFlashLight(on);
}

void SetPlayerPosition(ScriptCommandCall& call) {
    const float x = call.Float(0), y = call.Float(1), z = call.Float(2);
    // The position is set as given; the camera is not moved here.
    if (Player* player = Game().GetPlayer()) player->SetPosition(x, y, z);
}

// Any value is kept; a mode the camera does not know leaves it where it is.
void SetView(ScriptCommandCall& call) {
    const int mode = call.Int(0);
    if (Game().cameraMode) *Game().cameraMode = mode;
}

void FlashLightRadius(ScriptCommandCall& call) {
    const float radius = call.Float(0);
    // Stored as given, with no clamp, so zero or a negative radius is kept.
    if (Player* player = Game().GetPlayer()) player->SetFlashLightRadius(radius);
}

// Each row pairs a command id with its handler; FlashLight serves two ids.
constexpr ScriptCommand kRows[] = {
    {cmdCamToPos, CamToPos},
    {cmdCameraMove, CameraMove},
    {cmdCameraStrafe, CameraStrafe},
    {cmdCamLookAtPlayer, CamLookAtPlayer},
    {cmdPlayerWalk, PlayerWalk},
    {cmdPlayerStrafe, PlayerStrafe},
    {cmdPlayerMouseView, PlayerMouseView},
    {cmdLeftJoyStickMove, LeftJoyStickMove},
    {cmdRightJoyStickView, RightJoyStickView},
    {cmdRightJoyStickMove, RightJoyStickMove},
    {cmdLeftJoyStickView, LeftJoyStickView},
    {cmdSetPlayerRotation, SetPlayerRotation},
    {cmdFlashLight, FlashLight},
    {cmdSetPlayerPosition, SetPlayerPosition},
    {cmdSetView, SetView},
    {cmdTurnOnFlashLight, FlashLight},
    {cmdFlashLightRadius, FlashLightRadius},
};

}  // namespace

// Returns the static table, which lives for the whole run.
ScriptCommandTable PlayerCommands() {
    return kRows;
}
