// The two kinds of body the simulator hands out, over the Body they share.
#include "platform/physics/body.h"
#include "platform/physics/bullet_math.h"

namespace physics {

RigidBody::RigidBody(std::unique_ptr<Body> body) : body_(std::move(body)) {}
RigidBody::~RigidBody() = default;

Geometry* RigidBody::AddGeometry() { return body_->AddGeometry(); }
void RigidBody::UpdateBoundingInfo() { body_->UpdateBoundingInfo(); }
bool RigidBody::SetMass(float mass) { return body_->SetMass(mass); }
bool RigidBody::SetInertiaTensor(const M3& tensor) { return body_->SetInertiaTensor(tensor); }
bool RigidBody::SetPos(const V3& position) { return body_->SetRigidPos(position); }
bool RigidBody::SetVelocity(const V3& velocity) { return body_->SetVelocity(velocity); }
V3 RigidBody::GetVelocity() const { return FromBullet(body_->Native().getLinearVelocity()); }

T3 RigidBody::GetTransform() const {
    const btTransform& transform = body_->Native().getWorldTransform();
    const btMatrix3x3& basis = transform.getBasis();
    T3 result;
    // Bullet maps column vectors, the engine row vectors: the engine's rows are Bullet's columns.
    for (int i = 0; i < 3; ++i) result.rot.M[i] = FromBullet(basis.getColumn(i));
    result.pos = FromBullet(transform.getOrigin());
    return result;
}

Body& BodyOf(RigidBody& body) { return *body.body_; }

AnimatedBody::AnimatedBody(std::unique_ptr<Body> body) : body_(std::move(body)) {}
AnimatedBody::~AnimatedBody() = default;

Geometry* AnimatedBody::AddGeometry() { return body_->AddGeometry(); }
void AnimatedBody::UpdateBoundingInfo() { body_->UpdateBoundingInfo(); }
bool AnimatedBody::SetPos(const V3& position) { return body_->SetAnimatedPos(position); }

Body& BodyOf(AnimatedBody& body) { return *body.body_; }

}  // namespace physics
