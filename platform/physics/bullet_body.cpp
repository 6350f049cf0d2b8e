/*
 * Keeps a Bullet rigid body in step with the module's rules. The constructor sets the body up
 * either as a moving box with mass 1 or as a kinematic body with mass 0. The body enters the
 * dynamics world only when UpdateBoundingInfo gives it a box shape from its single geometry. Each
 * setter checks finiteness before it touches Bullet, and a switch between fixed and moving makes
 * the body leave and re-enter the world. The world's step count tells an animated body whether it
 * is being placed or moved.
 */
#include "platform/physics/bullet_body.h"

#include <cmath>

#include "platform/physics/bullet_math.h"

namespace physics {

namespace {

// Animated bodies get mass 0 and the motion state, through which Bullet reads their moves; rigid
// bodies get mass 1 and the inertia of a 1 x 1 x 1 box with mass 1.
btRigidBody::btRigidBodyConstructionInfo NewBodyInfo(BulletBody::Kind kind, btMotionState* motion) {
    if (kind == BulletBody::Kind::Animated) return {0, motion, nullptr};
    const M3 unitBox = BoxInertiaTensor(1, 1, 1, 1);
    return {1, nullptr, nullptr, btVector3(unitBox.M[0].x, unitBox.M[1].y, unitBox.M[2].z)};
}

}  // namespace

// motion_ is declared before native_, so it exists when native_'s construction info takes its
// address; inertia_ then copies the inertia Bullet stored.
BulletBody::BulletBody(World& world, Kind kind)
    : world_(world),
      native_(NewBodyInfo(kind, &motion_)),
      inertia_(native_.getLocalInertia()),
      createdAtStep_(world.steps) {
    if (kind == Kind::Animated) {
        mass_ = 0;
        native_.setCollisionFlags((native_.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        // Resting until its first move, so rigid bodies lying on a box that never moves can rest.
        native_.setActivationState(ISLAND_SLEEPING);
    }
}

BulletBody::~BulletBody() {
    // Only a body that was given a shape was added to the world, so only such a body is removed.
    if (shape_) world_.dynamics.removeRigidBody(&native_);
}

void BulletBody::Rejoin() {
    if (!shape_) return;
    world_.dynamics.removeRigidBody(&native_);
    world_.dynamics.addRigidBody(&native_);
}

Geometry* BulletBody::AddGeometry() {
    // A second call gives null, and so does a call when the world's geometry count is used up.
    if (geometry_ || world_.geometriesLeft <= 0) return nullptr;
    --world_.geometriesLeft;
    return &geometry_.emplace();
}

void BulletBody::UpdateBoundingInfo() {
    if (!geometry_) return;
    const V3 size = geometry_->GetBoxSize();
    auto shape = std::make_unique<btBoxShape>(btVector3(size.x / 2, size.y / 2, size.z / 2));
    // The body leaves before its shape changes and re-enters afterwards; the old box is freed only
    // once Bullet's body points at the new one.
    if (shape_) world_.dynamics.removeRigidBody(&native_);
    native_.setCollisionShape(shape.get());
    world_.dynamics.addRigidBody(&native_);
    shape_ = std::move(shape);
}

bool BulletBody::SetMass(float mass) {
    if (!std::isfinite(mass)) return false;
    const bool wasFixed = IsFixed();
    mass_ = mass;
    // Example: SetMass(0) on a moving body zeroes its mass, inertia and both velocities, and
    // Rejoin moves it to the fixed group; a later SetMass(2) restores the kept inertia_.
    if (IsFixed()) {
        native_.setMassProps(0, btVector3(0, 0, 0));
        native_.setLinearVelocity(btVector3(0, 0, 0));
        native_.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        native_.setMassProps(mass, inertia_);
    }
    native_.updateInertiaTensor();  // the world-space inverse Bullet solves with
    if (IsFixed() != wasFixed) Rejoin();
    if (!IsFixed()) native_.activate(true);  // Bullet puts fixed bodies to sleep
    return true;
}

bool BulletBody::SetInertiaTensor(const M3& tensor) {
    const btVector3 diagonal(tensor.M[0].x, tensor.M[1].y, tensor.M[2].z);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(diagonal[i]) || diagonal[i] < 0) return false;
    inertia_ = diagonal;
    // A fixed body only keeps the tensor in inertia_, and SetMass applies it once the body has a
    // mass again.
    if (!IsFixed()) {
        native_.setMassProps(mass_, inertia_);
        native_.updateInertiaTensor();
    }
    return true;
}

bool BulletBody::SetRigidPos(const V3& position) {
    if (!IsFinite(position)) return false;
    btTransform transform = native_.getWorldTransform();
    transform.setOrigin(ToBullet(position));
    native_.setWorldTransform(transform);
    // The interpolation transform is set as well, so the body is not drawn moving from its old
    // place.
    native_.setInterpolationWorldTransform(transform);
    if (!IsFixed()) native_.activate(true);
    return true;
}

bool BulletBody::SetAnimatedPos(const V3& position) {
    if (!IsFinite(position)) return false;
    btTransform transform;
    motion_.getWorldTransform(transform);
    transform.setOrigin(ToBullet(position));
    motion_.setWorldTransform(transform);
    if (world_.steps == createdAtStep_) {
        // Not stepped yet: nothing to sweep from, so the body starts out where it is put.
        native_.setWorldTransform(transform);
        native_.setInterpolationWorldTransform(transform);
    } else {
        // Bullet reads a kinematic body's moves only while it is awake; from now on it stays so.
        native_.setActivationState(DISABLE_DEACTIVATION);
    }
    return true;
}

bool BulletBody::SetVelocity(const V3& velocity) {
    if (!IsFinite(velocity)) return false;
    // A fixed body keeps no velocity: the call is accepted but changes nothing.
    if (IsFixed()) return true;
    native_.setLinearVelocity(ToBullet(velocity));
    native_.activate(true);
    return true;
}

}  // namespace physics
