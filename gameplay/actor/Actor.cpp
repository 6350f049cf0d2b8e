/*
 * Actor keeps position, rotation, velocity and spin together with the matrices built from them:
 * each setter rebuilds its matrix at once, Update and UpdateAlt integrate damped motion and then
 * compose the world matrix and the facing vectors, and PredictWorldMatrix gives the next world
 * matrix without changing any state. Forward and right are refreshed only by an update, so the
 * velocity helpers use the facing of the last update.
 */
#include "gameplay/actor/Actor.h"

#include <cmath>

// Only the tag is kept; both matrices start as identity, and the setters fill translation and the
// rotation matrix.
Actor::Actor(int32_t tagValue, int32_t, const char*, int32_t) {
    gfx::MatrixIdentity(&world);
    gfx::MatrixIdentity(&inverseWorld);
    SetTag(tagValue);
    SetPosition(0.0f, 0.0f, 0.0f);
    SetRotation(0.0f, 0.0f, 0.0f);
    SetVelocity(0.0f, 0.0f, 0.0f);
    SetSpin(0.0f, 0.0f, 0.0f);
}

void Actor::Idle(int32_t) {}

// The first argument is ignored.
void Actor::SetIndex(int32_t, int32_t value) { index = value; }

void Actor::SetPosition(float x, float y, float z) {
    position = gfx::Vector3(x, y, z);
    gfx::MatrixTranslation(&translation, x, y, z);
}

void Actor::SetPositionVector(gfx::Vector3 value) { SetPosition(value.x, value.y, value.z); }

// Goes through SetPosition so the translation matrix stays in step with the position.
void Actor::MovePosition(float dx, float dy, float dz) {
    SetPosition(position.x + dx, position.y + dy, position.z + dz);
}

void Actor::MovePositionVector(gfx::Vector3 delta) { MovePosition(delta.x, delta.y, delta.z); }

// Roll first, then pitch, then yaw (row vectors).
void Actor::SetRotation(float pitch, float yaw, float roll) {
    rotation = gfx::Vector3(pitch, yaw, roll);
    gfx::Matrix x, y;
    gfx::MatrixRotationZ(&rotationMatrix, roll);
    gfx::MatrixRotationX(&x, pitch);
    gfx::MatrixRotationY(&y, yaw);
    gfx::MatrixMultiply(&rotationMatrix, &rotationMatrix, &x);
    gfx::MatrixMultiply(&rotationMatrix, &rotationMatrix, &y);
}

void Actor::SetRotationVector(gfx::Vector3 value) { SetRotation(value.x, value.y, value.z); }

void Actor::AddRotation(float dPitch, float dYaw, float dRoll) {
    SetRotation(rotation.x + dPitch, rotation.y + dYaw, rotation.z + dRoll);
}

void Actor::AddRotationVector(gfx::Vector3 delta) { AddRotation(delta.x, delta.y, delta.z); }

void Actor::StopMotion() {
    velocity = gfx::Vector3(0.0f, 0.0f, 0.0f);
    spin = gfx::Vector3(0.0f, 0.0f, 0.0f);
}

// Uses the forward vector from the last update; keepHeight leaves the vertical velocity as it was,
// so the push stays level.
void Actor::AddForwardVelocity(float d, bool keepHeight) {
    velocity.x += forward.x * d;
    velocity.z += forward.z * d;
    if (!keepHeight) velocity.y += forward.y * d;
}

void Actor::AddRightVelocity(float d, bool keepHeight) {
    velocity.x += right.x * d;
    velocity.z += right.z * d;
    if (!keepHeight) velocity.y += right.y * d;
}

// Damping applies to the stored velocity before it moves the actor.
void Actor::Integrate(float dt, uint8_t moveFlag) {
    // With dt 0.1 and damping 2, k is 0.8, so velocity and spin each keep 80 percent before they
    // are applied.
    const float k = 1.0f - dt * damping;
    velocity *= k;
    // Only a move flag of 1 moves the actor; spin always turns it.
    if (moveFlag == 1) MovePositionVector(velocity * dt);
    spin *= k;
    AddRotationVector(spin * dt);
}

// A positive pitch points the forward vector down.
void Actor::RebuildFacing() {
    gfx::MatrixInverse(&inverseWorld, nullptr, &world);
    const float pitch = rotation.x, yaw = rotation.y, roll = rotation.z;
    // With pitch, yaw and roll all zero, forward is (0, 0, 1) and right is (1, 0, 0).
    const gfx::Vector3 f(std::sin(yaw), -std::tan(pitch), std::cos(yaw));
    const gfx::Vector3 r(std::cos(yaw), std::tan(roll), -std::sin(yaw));
    gfx::Vec3Normalize(&forward, &f);
    gfx::Vec3Normalize(&right, &r);
}

void Actor::Update(float dt, uint8_t moveFlag) {
    Integrate(dt, moveFlag);
    // Rotation before translation, so the actor turns about its own origin and is then placed.
    gfx::MatrixMultiply(&world, &rotationMatrix, &translation);
    RebuildFacing();
}

void Actor::UpdateAlt(float dt, uint8_t moveFlag) {
    Integrate(dt, moveFlag);
    // Gives the same matrix as the product in Update, since the translation matrix holds only the
    // offset in _41 to _43.
    world = rotationMatrix;
    world._41 = translation._41;
    world._42 = translation._42;
    world._43 = translation._43;
    RebuildFacing();
}

gfx::Matrix* Actor::PredictWorldMatrix(gfx::Matrix* out, float dt, uint8_t moveFlag) const {
    // The predicted move uses velocity damped once, as Integrate would, but keeps the current
    // rotation without spin.
    const float k = 1.0f - dt * damping;
    gfx::Vector3 p = position;
    if (moveFlag == 1) p += velocity * k * dt;
    gfx::Matrix moved;
    gfx::MatrixTranslation(&moved, p.x, p.y, p.z);
    return gfx::MatrixMultiply(out, &rotationMatrix, &moved);
}
