/*
 * Builds test bodies and steps the simulator in fixed frames. AddCrate and AddSlab each add a box
 * geometry and update its bounding info before placing the body, and AddCrate sets the box inertia
 * before the mass. Their failures are non-fatal expectations, so the test carries on with the body
 * returned. RunFrames stops stepping at the first Advance that fails.
 */
#include "scene.h"

#include <cmath>

#include <gtest/gtest.h>

namespace physics_test {

std::unique_ptr<physics::Simulator> NewSimulator(const V3& gravity) {
    auto simulator = physics::Simulator::CreateSimulator(physics::SimulatorSizeInfo{}, gravity);
    EXPECT_NE(simulator, nullptr);
    return simulator;
}

physics::RigidBody* AddCrate(physics::Simulator& simulator, const V3& size, float mass, const V3& position) {
    physics::RigidBody* body = simulator.CreateRigidBody();
    physics::Geometry* geometry = body->AddGeometry();
    EXPECT_TRUE(geometry->SetBoxSize(size.x, size.y, size.z));
    body->UpdateBoundingInfo();
    EXPECT_TRUE(body->SetInertiaTensor(physics::BoxInertiaTensor(size.x, size.y, size.z, mass)));
    EXPECT_TRUE(body->SetMass(mass));
    EXPECT_TRUE(body->SetPos(position));
    return body;
}

physics::AnimatedBody* AddSlab(physics::Simulator& simulator, const V3& size, const V3& position) {
    physics::AnimatedBody* body = simulator.CreateAnimatedBody();
    EXPECT_TRUE(body->AddGeometry()->SetBoxSize(size.x, size.y, size.z));
    body->UpdateBoundingInfo();
    EXPECT_TRUE(body->SetPos(position));
    return body;
}

void RunFrames(physics::Simulator& simulator, int frames) {
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(simulator.Advance(kFrame, 1));
}

V3 Position(const physics::RigidBody& body) { return body.GetTransform().pos; }

float Length(const V3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace physics_test
