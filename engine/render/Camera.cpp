/*
 * Keeps the view camera's axes (right, up and look), its yaw and pitch, and its negated eye, and
 * turns them into the view matrix given to the device. Update is the per-frame entry: it places
 * the eye by mode and rebuilds the view, either from the axes in BuildViewMatrix or towards a
 * target in LookAt. It then multiplies the view by the projection that SetProjection last built
 * and sets it on the device. Yaw, Pitch and MouseTurn change only the axes, so the turn shows
 * after the next Update. HeadBob lifts the first-person eye and reports steps back to the subject.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Services.h"
#include "engine/input/InputController.h"
#include "engine/render/GraphicsDevice.h"
#include "simscript/skNumber.h"

namespace {

// Yaw is kept within plus or minus this value by a single add or subtract per turn.
constexpr float kYawWrap = 6.28f;
// The head-bob phase wraps to its negative once it reaches this value.
constexpr float kHalfTurn = 3.14f;

gfx::Device* Device() {
    return GraphicsDevice::Instance()->GetDevice();
}

}  // namespace

Camera::Camera() {
    gfx::MatrixIdentity(&view);
    gfx::MatrixIdentity(&projection);
    gfx::MatrixIdentity(&viewProjection);
}

HRESULT Camera::SetProjection() {
    const EngineServices* services = Services();
    const int width = services ? services->screenWidth : 0;
    const int height = services ? services->screenHeight : 0;
    // Falls back to 1 with no services or a zero size; a 1920 x 1080 screen gives 1.777.
    const float aspect = width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    gfx::MatrixPerspectiveFovLH(&projection, fieldOfView, aspect, nearPlane, farPlane);
    gfx::Device* device = Device();
    // The matrix is still stored when there is no device; only the device call is skipped.
    return device ? device->SetTransform(gfx::D3DTS_PROJECTION, &projection) : gfx::D3DERR_INVALIDCALL;
}

void Camera::Update(int mode, CameraSubject& subject, double averageTick) {
    const gfx::Vector3& p = subject.position;
    switch (mode) {
    case 3:
        // Mode 3 keeps the current axes, so the view turns with yaw and pitch but sits at the
        // subject's centre.
        eye = gfx::Vector3(-p.x, -p.y, -p.z);
        BuildViewMatrix(&view);
        break;
    case 0: {
        const gfx::Vector3 bob = HeadBob(subject, averageTick);
        eye.x = -p.x;
        eye.z = -p.z;
        // With p.y 10, radius 4, bob 0.5 and eyeHeight 2, eye.y is -(10 + 2 + 0.5 + 2) = -14.5, an
        // eye 14.5 units up.
        eye.y = -(p.y + subject.radius / 2.0f + bob.y + subject.eyeHeight);
        BuildViewMatrix(&view);
        break;
    }
    case 1:
        // Held negated like every other mode, so the effects, sky and water read the true eye.
        eye = gfx::Vector3(-subject.lookAtEye.x, -subject.lookAtEye.y, -subject.lookAtEye.z);
        // The eye must be set first, because LookAt reads it through GetEyePosition.
        LookAt(subject.lookAtTarget.x, subject.lookAtTarget.y, subject.lookAtTarget.z);
        break;
    default:
        break;
    }
    // Uses the projection from the last SetProjection; mode 2 and unknown modes reuse the previous
    // view here.
    gfx::MatrixMultiply(&viewProjection, &view, &projection);
    if (gfx::Device* device = Device()) device->SetTransform(gfx::D3DTS_VIEW, &view);
}

void Camera::LookAt(float x, float y, float z) {
    lookAtTarget = gfx::Vector3(x, y, z);
    const gfx::Vector3 position = GetEyePosition();
    const gfx::Vector3 worldUp(0.0f, 1.0f, 0.0f);
    // Builds the view directly with the world's y as up; the right, up and look axes and yaw and
    // pitch are left as they were.
    gfx::MatrixLookAtLH(&view, &position, &lookAtTarget, &worldUp);
}

void Camera::Pitch(float angle) {
    gfx::Matrix rotation;
    gfx::MatrixRotationAxis(&rotation, &right, angle);
    gfx::Vector3 turned;
    // Turns up and look about the current right axis; the view changes only after BuildViewMatrix.
    up = *gfx::Vec3TransformCoord(&turned, &up, &rotation);
    look = *gfx::Vec3TransformCoord(&turned, &look, &rotation);
    pitch += angle;
}

void Camera::Yaw(float angle) {
    gfx::Matrix rotation;
    // Turns about the world's y rather than the camera's up axis, so yaw never tilts the horizon.
    gfx::MatrixRotationY(&rotation, angle);
    gfx::Vector3 turned;
    right = *gfx::Vec3TransformCoord(&turned, &right, &rotation);
    look = *gfx::Vec3TransformCoord(&turned, &look, &rotation);
    yaw += angle;
    if (yaw > kYawWrap) yaw -= kYawWrap;
    if (yaw < -kYawWrap) yaw += kYawWrap;
}

void Camera::MouseLook() {
    const EngineServices* services = Services();
    if (!services || !services->inputController) return;
    const InputController& input = *services->inputController;
    MouseTurn(input.GetMouseX(), input.GetMouseY(), input.GetMouseSensitivity(), services->clock.averageTick);
}

void Camera::MouseTurn(int dx, int dy, float sensitivity, double averageTick) {
    const float s = static_cast<float>(skFloatToInt(sensitivity));
    // The tick is scaled by 0.001. With dx 10, a sensitivity that skFloatToInt turns into 2, and
    // averageTick 16, the yaw changes by 10 * 2 * 0.016 = 0.32.
    const float k = static_cast<float>(averageTick * 0.001);
    Yaw(static_cast<float>(dx) * s * k);
    const float step = static_cast<float>(dy) * s * k;
    // The whole step is dropped when pitch plus step would reach maxUp or maxDown, so pitch stops
    // short of the limit rather than clamping to it.
    if (pitch + step < maxUp && pitch + step > maxDown) Pitch(step);
}

void Camera::MoveForward(float distance) {
    // Only x and z change, so looking up or down does not alter height; previousEye keeps the eye
    // from before the step.
    previousEye = eye;
    eye.x += look.x * distance;
    eye.z += look.z * distance;
}

void Camera::Strafe(float distance) {
    previousEye = eye;
    eye.x += right.x * distance;
    eye.z += right.z * distance;
}

void Camera::BuildViewMatrix(gfx::Matrix* out) {
    gfx::Vec3Normalize(&look, &look);
    gfx::Vector3 axis;
    // Rebuilds the axes to be orthonormal: up from look x right, then right from up x look, so
    // float drift from repeated turns cannot skew the view.
    gfx::Vec3Cross(&axis, &look, &right);
    gfx::Vec3Normalize(&up, &axis);
    gfx::Vec3Cross(&axis, &up, &look);
    gfx::Vec3Normalize(&right, &axis);
    gfx::MatrixIdentity(out);
    out->_11 = right.x; out->_12 = up.x; out->_13 = look.x;
    out->_21 = right.y; out->_22 = up.y; out->_23 = look.y;
    out->_31 = right.z; out->_32 = up.z; out->_33 = look.z;
    // Because eye is already negated, these dot products are the usual view translation: each axis
    // against minus the world position.
    out->_41 = gfx::Vec3Dot(&right, &eye);
    out->_42 = gfx::Vec3Dot(&up, &eye);
    out->_43 = gfx::Vec3Dot(&look, &eye);
}

gfx::Vector3 Camera::HeadBob(CameraSubject& subject, double averageTick) {
    bobOffset = gfx::Vector3(0.0f, 0.0f, 0.0f);
    // A jump gives no bob and leaves the walking and stepping flags untouched.
    if (subject.jumping) return bobOffset;
    if (subject.walking) {
        // With bobSpeed 0.01 and averageTick 16, the phase grows by 0.16 a frame. After 20 walking
        // frames it reaches 3.2, which is at least kHalfTurn, so it becomes -3.2 and stepping is
        // set for that frame.
        bobPhase += static_cast<float>(subject.bobSpeed * averageTick);
        bobOffset = gfx::Vector3(0.0f, subject.bobAmplitude * std::cos(bobPhase), 0.0f);
        if (bobPhase >= kHalfTurn) {
            bobPhase = -bobPhase;
            subject.stepping = true;
        } else {
            subject.stepping = false;
        }
        // The player must set walking again each frame for the bob to continue.
        subject.walking = false;
        return bobOffset;
    }
    subject.walking = false;
    subject.stepping = false;
    return bobOffset;
}

void Camera::ResetOrientation() {
    pitch = yaw = 0.0f;
    // Only the axes and angles reset; the view changes at the next Update or BuildViewMatrix.
    look = gfx::Vector3(0.0f, 0.0f, 1.0f);
    right = gfx::Vector3(1.0f, 0.0f, 0.0f);
    up = gfx::Vector3(0.0f, 1.0f, 0.0f);
}

void Camera::SetHeightFromLook(float height) {
    previousEye = eye;
    // With height 10, look.y 0.5 and baseHeight -36, eye.y becomes 5 - 36 = -31.
    eye.y = height * look.y + baseHeight;
}
