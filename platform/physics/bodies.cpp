// The bodies the simulator hands out, over Bullet's body.
#include "platform/physics/bullet_body.h"
#include "platform/physics/bullet_math.h"

namespace physics {

Body::Body(std::unique_ptr<BulletBody> body) : body_(std::move(body)) {}
Body::~Body() = default;

Geometry* Body::AddGeometry() { return body_->AddGeometry(); }
void Body::UpdateBoundingInfo() { body_->UpdateBoundingInfo(); }

// Gives module code the Bullet body behind a Body; as a friend it can reach the protected body_.
BulletBody& BulletOf(Body& body) { return *body.body_; }

bool RigidBody::SetMass(float mass) { return body_->SetMass(mass); }
bool RigidBody::SetInertiaTensor(const M3& tensor) { return body_->SetInertiaTensor(tensor); }
bool RigidBody::SetPos(const V3& position) { return body_->SetRigidPos(position); }
bool RigidBody::SetVelocity(const V3& velocity) { return body_->SetVelocity(velocity); }
// Read straight from Bullet's body, so a fixed body reports zero once SetMass has cleared its
// velocity.
V3 RigidBody::GetVelocity() const { return FromBullet(body_->Native().getLinearVelocity()); }

T3 RigidBody::GetTransform() const {
    const btTransform& transform = body_->Native().getWorldTransform();
    const btMatrix3x3& basis = transform.getBasis();
    // For a body turned a quarter turn about z, Bullet's basis column 0 is (0, 1, 0), and it
    // becomes row 0: local x points along world y.
    T3 result;
    // Bullet maps column vectors, the engine row vectors: the engine's rows are Bullet's columns.
    for (int i = 0; i < 3; ++i) result.rot.M[i] = FromBullet(basis.getColumn(i));
    result.pos = FromBullet(transform.getOrigin());
    return result;
}

// An animated body moves through its motion state, not the world transform, so it sweeps over the
// next step.
bool AnimatedBody::SetPos(const V3& position) { return body_->SetAnimatedPos(position); }

}  // namespace physics
