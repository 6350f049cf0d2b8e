// The first-person character: an actor that scripts steer each frame (walk, strafe, mouse and stick
// views and moves), that stands on the ground at its sphere's radius, jumps and crouches, and keeps
// a ring of its last positions, its last hit, its flashlight and what the camera and the effects
// read of it.
#pragma once

#include <array>
#include <cstddef>

#include "gameplay/actor/Actor.h"
#include "gameplay/actor/HitInfo.h"
#include "world/collision/CollisionMover.h"

class Camera;
class CollisionManager;
class GroundHeight;
struct CameraSubject;
struct EffectInputs;

class Player : public Actor, public CollisionMover {
public:
    static constexpr int kHistorySize = kPositionHistorySize;
    static constexpr float kJumpHeight = 10.0f;

    Player();
    ~Player() override = default;

    // One frame of motion over dt seconds: the predicted place asked of collision (which may stop
    // the player or move it back), integrate, stop, stand on the ground (a quarter of the radius
    // when crouched, up to kJumpHeight more in a jump).
    void Update(float dt, GroundHeight& ground, CollisionManager* collision = nullptr);

    // Speeds in world units per second; the next update moves by them once.
    void Walk(float speed);
    void Strafe(float speed);
    // Turns the camera by this frame's mouse movement and faces its yaw.
    void MouseView(Camera& camera);
    // Stick views and moves on the engine's game controller: x and y axes (left), z and z-rotation
    // axes (right). Rates in radians per second; deflection outside 10000..40000 counts.
    void LeftStickView(Camera& camera, float pitchRate, float yawRate);
    void RightStickView(Camera& camera, float rate, float ignored);
    void LeftStickMove(float backSpeed, float forwardSpeed, float strafeSpeed);
    void RightStickMove(float backSpeed, float forwardSpeed, float strafeSpeed);
    // The same on two axis values: turns by the rates x dt, a pitch step that would reach or pass
    // a camera limit dropped whole, then faces the camera's yaw.
    void StickView(Camera& camera, long horizontal, long vertical, float pitchRate, float yawRate,
                   float dt);
    // Each deflected axis sets the velocity in turn, so the vertical one decides over the other.
    void StickMove(long horizontal, long vertical, float backSpeed, float forwardSpeed,
                   float strafeSpeed);

    // What the camera reads each game frame, and the walking and stepping flags it hands back.
    void FillCameraSubject(CameraSubject& subject) const;
    void TakeCameraFlags(const CameraSubject& subject);
    // The player's sphere and flashlight for this frame's effects.
    void FillEffectInputs(EffectInputs& inputs) const;

    float GetHearing() const { return hearing; }
    void SetHearing(int distance) { hearing = static_cast<float>(distance); }
    float GetPushFactor() const override { return pushFactor; }
    gfx::Vector3 GetCameraEye() const { return cameraEye; }
    void SetCameraEye(gfx::Vector3 eye) { cameraEye = eye; }
    gfx::Vector3 GetCameraTarget() const { return cameraTarget; }
    void SetCameraTarget(gfx::Vector3 target) { cameraTarget = target; }
    void SetLookAtFlag(bool on) { lookAt = on; }
    bool IsFlashLightOn() const { return flashlightOn; }
    void SetFlashLight(bool on) { flashlightOn = on; }
    float GetFlashLightRadius() const { return flashlightRadius; }
    void SetFlashLightRadius(float radius) { flashlightRadius = radius; }
    bool IsWalking() const { return walking; }
    void SetWalking(bool on) { walking = on; }
    bool IsStepping() const { return stepping; }
    void SetStepping(bool on) { stepping = on; }
    bool IsJumping() const { return jumping; }
    // Starting a jump keeps the timer of an interrupted one.
    void SetJumping(bool on) { jumping = on; }
    float GetJumpTimer() const { return jumpTimer; }
    bool IsCrouching() const { return crouching; }
    void SetCrouching(bool on) { crouching = on; }
    float GetEyeHeight() const { return eyeHeight; }
    void SetEyeHeight(float height) { eyeHeight = height; }
    float GetBobSpeed() const { return bobSpeed; }
    void SetBobSpeed(float speed) { bobSpeed = speed; }
    float GetBobAmplitude() const { return bobAmplitude; }
    void SetBobAmplitude(float amplitude) { bobAmplitude = amplitude; }
    void SetBoxSize(float x, float y, float z);
    int GetPlayerState() const { return playerState; }
    int GetHistoryIndex() const override { return historyIndex; }
    const gfx::Vector3& GetHistory(int slot) const override { return history.at(static_cast<std::size_t>(slot)); }
    int GetHistoryWritten() const override { return historyWritten; }
    void StopAtContact() override { SetVelocity(0.0f, 0.0f, 0.0f); }
    void MoveBackTo(const gfx::Vector3& position) override { SetPositionVector(position); }

    HitInfo lastHit;

private:
    using Actor::Update;  // the player moves only through its own update

    std::array<gfx::Vector3, kHistorySize> history{};
    int historyIndex = 0;
    int historyWritten = 0;
    bool stepping = false;
    bool walking = false;
    float eyeHeight = 2.0f;
    float bobSpeed = 10.0f;
    float bobAmplitude = 0.0f;
    float pushFactor = 0.1f;
    bool crouching = false;
    bool jumping = false;
    gfx::Vector3 cameraEye{0.0f, 0.0f, 0.0f};
    gfx::Vector3 cameraTarget{0.0f, 0.0f, 0.0f};
    bool lookAt = false;
    int playerState = 0;
    float hearing = 256.0f;
    float jumpTimer = 0.0f;
    bool flashlightOn = false;
    float flashlightRadius = 32.0f;
};
