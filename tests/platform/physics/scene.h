// Bodies made the way the engine makes them, and a clock that steps a simulator in frames.
#pragma once

#include <memory>

#include "platform/physics/physics.h"

namespace physics_test {

using physics::V3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr V3 kGravity{0, -10, 0};

std::unique_ptr<physics::Simulator> NewSimulator(const V3& gravity = kGravity);

// A crate: box geometry of this full size, box inertia, mass, position.
physics::RigidBody* AddCrate(physics::Simulator& simulator, const V3& size, float mass, const V3& position);
// A static obstacle: an animated box of this full size at this position.
physics::AnimatedBody* AddSlab(physics::Simulator& simulator, const V3& size, const V3& position);

void RunFrames(physics::Simulator& simulator, int frames);

V3 Position(const physics::RigidBody& body);
float Length(const V3& v);

}  // namespace physics_test
