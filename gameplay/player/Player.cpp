/*
 * Drives the player's body each frame. The view and move methods turn the yaw after the camera and
 * set a velocity from stick or mouse input. Update then collides, moves, clears that velocity and
 * settles the body on the ground plus any jump arc, so movement calls have to come before Update
 * in a frame. Update also records positions in a ring, and the Fill and Take methods trade flags
 * with the camera and render effects.
 */
#include "gameplay/player/Player.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Services.h"
#include "engine/input/InputController.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectInputs.h"
#include "world/collision/CollisionManager.h"
#include "world/terrain/GroundHeight.h"

namespace {

// Stick deflection: an axis counts outside this range, whose ends do not count.
constexpr long kAxisLow = 10000;
// For example, a reading of 40001 counts as pushed high and 9999 as pushed low, while 25000 does
// nothing.
constexpr long kAxisHigh = 40000;
// Only the ground offset shrinks: with radius 8, a standing player sits 8 above the ground and a
// crouching one 2, and a jump ignores it.
constexpr float kCrouchFactor = 0.25f;

float FrameTime() {
    const EngineServices* services = Services();
    return services ? static_cast<float>(services->clock.averageTick) : 0.0f;
}

const InputController* Input() {
    const EngineServices* services = Services();
    return services ? services->inputController : nullptr;
}

}  // namespace

Player::Player() : Actor(0, 0, "./", 1) {
    bounds.radius = 8.0f;
    SetBoxSize(8.0f, 32.0f, 8.0f);
}

void Player::SetBoxSize(float x, float y, float z) {
    boxSize[0] = x;
    boxSize[1] = y;
    boxSize[2] = z;
}

// The jump ends once its timer reaches pi, however long the frame, so a long frame cannot carry
// the timer into the sine's next rise.
void Player::Update(float dt, GroundHeight& ground, CollisionManager* collision) {
    // The position before this frame's move goes into the slot that historyIndex names;
    // historyWritten counts filled slots up to kHistorySize.
    history[static_cast<size_t>(historyIndex)] = GetPosition();
    historyWritten = std::min(historyWritten + 1, kHistorySize);

    if (collision) {
        gfx::Matrix predicted;
        PredictWorldMatrix(&predicted, dt, 1);
        // The collision manager receives the position predicted for dt, the current velocity and
        // the radius, with this player as its last argument.
        collision->MoveAndCollide(gfx::Vector3(predicted._41, predicted._42, predicted._43), GetVelocity(),
                                  bounds.radius, *this);
    }

    float jumpOffset = 0.0f;
    if (jumping) {
        jumpTimer += dt;
        if (jumpTimer >= std::numbers::pi_v<float>) {
            jumping = false;
            jumpTimer = 0.0f;
        } else {
            // The arc rises and falls with the sine: a timer of pi/2 gives the full kJumpHeight,
            // and a timer of 0.5 gives about 0.48 of it.
            jumpOffset = std::max(0.0f, kJumpHeight * std::sin(jumpTimer));
        }
    }

    Actor::Update(dt, 1);
    // StopMotion comes after the move, so a velocity from Walk or Strafe serves this update only
    // and input must set it again every frame.
    StopMotion();

    const gfx::Vector3 moved = GetPosition();
    const float k = crouching && !jumping ? kCrouchFactor : 1.0f;
    // The height is rebuilt each frame from the ground rather than kept: ground plus the scaled
    // radius plus the jump offset.
    const float y = ground.FirstTerrainHeight(moved.x, moved.z) + k * bounds.radius + jumpOffset;
    SetPosition(moved.x, y, moved.z);

    // The world matrix is the update's: the volume follows the new height from the next frame.
    bounds.Transform(GetWorldMatrix());

    // Advancing last keeps historyIndex on the next slot to write, wrapping to 0 after
    // kHistorySize - 1.
    historyIndex = historyIndex + 1 >= kHistorySize ? 0 : historyIndex + 1;
}

void Player::Walk(float speed) {
    SetVelocityVector(GetForward() * speed);
    walking = true;
}

void Player::Strafe(float speed) {
    SetVelocityVector(GetRight() * speed);
    walking = true;
}

void Player::MouseView(Camera& camera) {
    camera.MouseLook();
    SetRotation(0.0f, camera.GetYaw(), 0.0f);
}

void Player::LeftStickView(Camera& camera, float pitchRate, float yawRate) {
    const InputController* input = Input();
    if (!input) return;
    StickView(camera, input->GetJoyX(), input->GetJoyY(), pitchRate, yawRate, FrameTime());
}

// One rate serves yaw and pitch.
void Player::RightStickView(Camera& camera, float rate, float) {
    const InputController* input = Input();
    if (!input) return;
    StickView(camera, input->GetJoyZ(), input->GetJoyRz(), rate, rate, FrameTime());
}

void Player::LeftStickMove(float backSpeed, float forwardSpeed, float strafeSpeed) {
    const InputController* input = Input();
    if (!input) return;
    StickMove(input->GetJoyX(), input->GetJoyY(), backSpeed, forwardSpeed, strafeSpeed);
}

void Player::RightStickMove(float backSpeed, float forwardSpeed, float strafeSpeed) {
    const InputController* input = Input();
    if (!input) return;
    StickMove(input->GetJoyZ(), input->GetJoyRz(), backSpeed, forwardSpeed, strafeSpeed);
}

void Player::StickView(Camera& camera, long horizontal, long vertical, float pitchRate, float yawRate,
                       float dt) {
    if (horizontal > kAxisHigh) camera.Yaw(yawRate * dt);
    if (horizontal < kAxisLow) camera.Yaw(-(yawRate * dt));
    if (vertical > kAxisHigh || vertical < kAxisLow) {
        const float d = vertical > kAxisHigh ? pitchRate * dt : -(pitchRate * dt);
        const float pitch = camera.GetPitch() + d;
        // A step that would reach or pass the camera's pitch limits is dropped whole rather than
        // clamped, so the pitch stops short of them.
        if (camera.GetMaxDown() < pitch && pitch < camera.GetMaxUp()) camera.Pitch(d);
    }
    SetRotation(0.0f, camera.GetYaw(), 0.0f);
}

void Player::StickMove(long horizontal, long vertical, float backSpeed, float forwardSpeed,
                       float strafeSpeed) {
    if (horizontal > kAxisHigh) Strafe(strafeSpeed);
    if (horizontal < kAxisLow) Strafe(-strafeSpeed);
    // A high vertical value moves backwards and a low one forwards; with both axes pushed, Strafe
    // runs first and Walk second.
    if (vertical > kAxisHigh) Walk(-backSpeed);
    if (vertical < kAxisLow) Walk(forwardSpeed);
}

void Player::FillCameraSubject(CameraSubject& subject) const {
    subject.position = GetPosition();
    subject.radius = bounds.radius;
    subject.eyeHeight = eyeHeight;
    subject.lookAtEye = cameraEye;
    subject.lookAtTarget = cameraTarget;
    subject.bobSpeed = bobSpeed;
    subject.bobAmplitude = bobAmplitude;
    subject.walking = walking;
    subject.jumping = jumping;
    subject.stepping = stepping;
}

void Player::TakeCameraFlags(const CameraSubject& subject) {
    walking = subject.walking;
    stepping = subject.stepping;
}

void Player::FillEffectInputs(EffectInputs& inputs) const {
    inputs.playerPosition = GetPosition();
    inputs.playerRadius = bounds.radius;
    inputs.flashlightOn = flashlightOn;
    inputs.flashlightRadius = flashlightRadius;
}
