// The engine's one view camera: view, projection and view-projection matrices, yaw and pitch,
// the eye placed from the player by camera mode, and the walking head bob. Angles in radians.
//
// The eye field holds the NEGATED world position of the camera in every mode (the view matrix's
// translation is (right . eye, up . eye, look . eye)); GetEyePosition gives the world position.
#pragma once

#include "platform/gfx/math.h"
#include "platform/os/types.h"

// What the camera reads from the player each game frame. The head bob clears the walking flag and
// sets the stepping flag, which the player keeps.
struct CameraSubject {
    gfx::Vector3 position{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;     // bounding-sphere radius
    float eyeHeight = 2.0f;  // above the centre, in first person
    gfx::Vector3 lookAtEye{0.0f, 0.0f, 0.0f};  // world position of the look-at camera
    gfx::Vector3 lookAtTarget{0.0f, 0.0f, 0.0f};
    float bobSpeed = 10.0f;
    float bobAmplitude = 0.0f;
    bool walking = false;
    bool jumping = false;
    bool stepping = false;
};

class Camera {
public:
    Camera();
    virtual ~Camera() = default;

    // Perspective from the field of view, the engine's screen aspect and the planes; given to the
    // device as the projection transform.
    HRESULT SetProjection();
    // Once per game frame: places the eye by mode (0 first person, 1 look-at, 3 at the player;
    // others leave eye and view), refreshes the view-projection and sets the view transform.
    void Update(int mode, CameraSubject& subject, double averageTick);
    void LookAt(float x, float y, float z);
    void Pitch(float angle);
    void Yaw(float angle);
    // Turns by this frame's mouse movement from the engine's input controller.
    void MouseLook();
    // The same with the values given: a pitch step that would reach a limit is dropped whole.
    void MouseTurn(int dx, int dy, float sensitivity, double averageTick);
    void MoveForward(float distance);
    void Strafe(float distance);
    void BuildViewMatrix(gfx::Matrix* out);
    gfx::Vector3 HeadBob(CameraSubject& subject, double averageTick);
    void ResetOrientation();
    void SetHeightFromLook(float height);

    const gfx::Vector3& GetEye() const { return eye; }
    gfx::Vector3 GetEyePosition() const { return gfx::Vector3(-eye.x, -eye.y, -eye.z); }
    const gfx::Vector3& GetLookAxis() const { return look; }
    void SetEye(float x, float y, float z) { eye = gfx::Vector3(x, y, z); }
    float GetMaxUp() const { return maxUp; }
    float GetMaxDown() const { return maxDown; }
    void SetMaxUp(float value) { maxUp = value; }
    void SetMaxDown(float value) { maxDown = value; }
    float GetPitch() const { return pitch; }
    void SetPitch(float value) { pitch = value; }
    float GetYaw() const { return yaw; }
    void SetYaw(float value) { yaw = value; }

    gfx::Matrix view;
    gfx::Matrix projection;
    gfx::Matrix viewProjection;
    float fieldOfView = 1.0f;
    float farPlane = 564.0f;
    float nearPlane = 0.1f;

private:
    float maxUp = 1.0f;
    float maxDown = -1.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float baseHeight = -36.0f;
    gfx::Vector3 right{1.0f, 0.0f, 0.0f};
    gfx::Vector3 up{0.0f, 1.0f, 0.0f};
    gfx::Vector3 look{0.0f, 0.0f, 1.0f};
    gfx::Vector3 eye{0.0f, -36.0f, 0.0f};
    gfx::Vector3 previousEye{0.0f, -36.0f, 0.0f};
    gfx::Vector3 lookAtTarget{0.0f, 0.0f, 0.0f};
    gfx::Vector3 bobOffset{0.0f, 1.0f, 0.0f};
    float bobPhase = 0.0f;
};
