// One movable object of the level: a model that a rigid box of the simulation carries. Its box is
// the model's bounding box; after each step the body's transform becomes its world matrix, and its
// volume follows.
#pragma once

#include "platform/gfx/math.h"
#include "world/models/BoundingVolume.h"
#include "world/models/BoxReach.h"

class ModelLoader;
namespace physics {
class RigidBody;
}

class PhysicalObject {
public:
    PhysicalObject();
    virtual ~PhysicalObject() = default;

    // The model through the level's model array; its bounds become the object's local volume and
    // its box size. False, logged with the name, when it cannot be loaded.
    bool LoadModel(const char* name, ModelLoader& models);

    BoundingVolume volume{};
    BoxReach reach;  // the volume's corners as the sphere tests' pre-check sees them
    int model = -1;
    int hitParticle = -1;  // particle effect started where a projectile hits it
    int hitSound = -1;     // sound played there
    gfx::Vector3 boxSize{0.0f, 0.0f, 0.0f};  // full width, height and depth of the rigid box
    float mass = 0.0f;
    gfx::Matrix world;  // the body's transform after the last step
    physics::RigidBody* body = nullptr;  // the simulator's
};
