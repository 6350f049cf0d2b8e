// The movement base of the player and the pawns: position, rotation (pitch, yaw, roll in radians),
// velocity, spin and damping, with the matrices and facing vectors rebuilt from them. The setters
// rebuild only their own matrix; the world matrix, its inverse and the facing vectors change only
// in Update, so a reader of the world matrix sees the state of the last update.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx/math.h"
#include "world/models/BoundingVolume.h"

class Actor {
public:
    // tag is kept and read by nothing; the other three arguments are ignored.
    Actor(int32_t tag, int32_t unused1, const char* unused2, int32_t unused3);
    virtual ~Actor() = default;
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // Damps velocity and spin by (1 - dt x damping), moves by velocity x dt when moveFlag is 1,
    // turns by spin x dt, and rebuilds the world matrix, its inverse and the facing vectors.
    virtual void Update(float dt, uint8_t moveFlag);
    // The same, with the world matrix built by copying the translation into the rotation matrix.
    virtual void UpdateAlt(float dt, uint8_t moveFlag);
    virtual void Idle(int32_t value);
    virtual void SetIndex(int32_t unused, int32_t index);

    void SetPosition(float x, float y, float z);
    void SetPositionVector(gfx::Vector3 position);
    void MovePosition(float dx, float dy, float dz);
    void MovePositionVector(gfx::Vector3 delta);
    gfx::Vector3 GetPosition() const { return position; }

    void SetRotation(float pitch, float yaw, float roll);
    void SetRotationVector(gfx::Vector3 rotation);
    void AddRotation(float dPitch, float dYaw, float dRoll);
    void AddRotationVector(gfx::Vector3 delta);
    gfx::Vector3 GetRotation() const { return rotation; }

    void SetVelocity(float x, float y, float z) { velocity = gfx::Vector3(x, y, z); }
    void SetVelocityVector(gfx::Vector3 value) { velocity = value; }
    void AddVelocity(float x, float y, float z) { velocity += gfx::Vector3(x, y, z); }
    void AddVelocityVector(gfx::Vector3 value) { velocity += value; }
    gfx::Vector3 GetVelocity() const { return velocity; }

    void SetSpin(float x, float y, float z) { spin = gfx::Vector3(x, y, z); }
    void SetSpinVector(gfx::Vector3 value) { spin = value; }
    void AddSpin(float x, float y, float z) { spin += gfx::Vector3(x, y, z); }
    gfx::Vector3 GetSpin() const { return spin; }

    void StopMotion();
    // Adds the facing vector x d to the velocity; keepHeight leaves its y alone.
    void AddForwardVelocity(float d, bool keepHeight);
    void AddRightVelocity(float d, bool keepHeight);
    gfx::Vector3 GetForward() const { return forward; }
    gfx::Vector3 GetRight() const { return right; }

    const gfx::Matrix& GetWorldMatrix() const { return world; }
    const gfx::Matrix& GetInverseWorldMatrix() const { return inverseWorld; }
    const gfx::Matrix& GetTranslationMatrix() const { return translation; }
    const gfx::Matrix& GetRotationMatrix() const { return rotationMatrix; }
    // Where the coming update will put the actor, changing nothing.
    gfx::Matrix* PredictWorldMatrix(gfx::Matrix* out, float dt, uint8_t moveFlag) const;

    void SetPushScale(float scale) { pushScale = scale; }
    float GetPushScale() const { return pushScale; }
    void SetTag(int32_t value) { tag = value; }
    int32_t GetTag() const { return tag; }
    void SetDamping(float value) { damping = value; }
    float GetDamping() const { return damping; }
    int32_t GetIndex() const { return index; }
    // Five flags kept for the actor's owners; nothing reads them yet.
    void SetFlag1(bool on) { flags[0] = on; }
    void SetFlag2(bool on) { flags[1] = on; }
    void SetFlag3(bool on) { flags[2] = on; }
    void SetFlag4(bool on) { flags[3] = on; }
    void SetFlag5(bool on) { flags[4] = on; }
    bool GetFlag1() const { return flags[0]; }
    bool GetFlag2() const { return flags[1]; }
    bool GetFlag3() const { return flags[2]; }
    bool GetFlag4() const { return flags[3]; }
    bool GetFlag5() const { return flags[4]; }

    gfx::Vector3 GetBoxSize() const { return gfx::Vector3(boxSize); }

    BoundingVolume bounds{};

protected:
    // Box extents of the player's PLAYER# line; kept, read by nothing.
    float boxSize[3] = {};

private:
    void Integrate(float dt, uint8_t moveFlag);
    void RebuildFacing();

    gfx::Vector3 forward{0.0f, 0.0f, 1.0f};
    gfx::Vector3 right{1.0f, 0.0f, 0.0f};
    gfx::Matrix world{};
    gfx::Matrix inverseWorld{};
    gfx::Vector3 position{0.0f, 0.0f, 0.0f};
    gfx::Vector3 rotation{0.0f, 0.0f, 0.0f};
    gfx::Vector3 velocity{0.0f, 0.0f, 0.0f};
    gfx::Vector3 spin{0.0f, 0.0f, 0.0f};
    gfx::Matrix translation{};
    gfx::Matrix rotationMatrix{};
    float pushScale = 0.0f;
    int32_t tag = 0;
    float damping = 0.0f;
    int32_t index = -1;
    std::array<bool, 5> flags{true, true, false, false, false};
};
