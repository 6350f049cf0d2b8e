// Bullet's body behind a rigid or an animated body, with its geometry and box shape. Inside the
// module (and its tests, which hold a body against Bullet's own view of it).
#pragma once

#include <memory>
#include <optional>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace physics {

class BulletBody {
public:
    enum class Kind { Rigid, Animated };

    BulletBody(World& world, Kind kind);
    BulletBody(const BulletBody&) = delete;
    BulletBody& operator=(const BulletBody&) = delete;
    ~BulletBody();  // leaves the world

    Geometry* AddGeometry();
    void UpdateBoundingInfo();

    bool SetMass(float mass);
    bool SetInertiaTensor(const M3& tensor);
    bool SetRigidPos(const V3& position);
    bool SetAnimatedPos(const V3& position);
    bool SetVelocity(const V3& velocity);
    bool IsFixed() const { return mass_ <= 0; }

    btRigidBody& Native() { return native_; }
    const btRigidBody& Native() const { return native_; }

private:
    // Bullet takes a body's shape and its fixed or moving group when the body enters the world.
    void Rejoin();

    World& world_;
    btDefaultMotionState motion_;  // where the caller last put an animated body
    btRigidBody native_;
    std::unique_ptr<btBoxShape> shape_;  // set once the body is in the world
    std::optional<Geometry> geometry_;
    float mass_ = 1;
    btVector3 inertia_;
    long long createdAtStep_;
};

BulletBody& BulletOf(Body& body);

}  // namespace physics
