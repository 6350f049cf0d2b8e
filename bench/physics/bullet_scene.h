// The boxes of the physics benchmarks and bare Bullet stepping them, built in the order the
// engine's calls build them (each body enters the world, then is placed), so a world built through
// the engine's layers runs the same simulation: their final poses must agree to the bit.
// Crates: unit boxes dropped in a loose grid onto a slab. Stack: a 10 x 10 x 30 stack of 2-unit
// cubes, 3,000 boxes, on a slab.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/physics.h"

namespace bench_physics {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 120;
constexpr physics::V3 kGravity{0, -10, 0};

struct Box {
    physics::V3 size;
    float mass;
    physics::V3 position;
};

struct Scene {
    std::vector<Box> crates;
    std::vector<Box> fixed;  // animated (kinematic) boxes that never move: the slab first
};

inline Scene Crates(int count) {
    Scene scene;
    const int side = static_cast<int>(std::ceil(std::sqrt(count / 4.0)));  // about four layers
    for (int i = 0; i < count; ++i) {
        const int layer = i / (side * side), row = (i / side) % side, column = i % side;
        scene.crates.push_back(
            {{1, 1, 1},
             1 + static_cast<float>(i % 3),
             {column * 1.3f + (layer % 2) * 0.4f, 1.2f + layer * 1.3f, row * 1.3f + (layer % 2) * 0.3f}});
    }
    const float extent = side * 1.3f + 10;
    scene.fixed.push_back({{extent, 1, extent}, 0, {side * 0.65f, 0, side * 0.65f}});
    return scene;
}

inline Scene Stack() {
    Scene scene;
    for (int y = 0; y < 30; ++y)
        for (int z = 0; z < 10; ++z)
            for (int x = 0; x < 10; ++x)
                scene.crates.push_back({{2, 2, 2}, 1, {x * 2.0f, 1.5f + y * 2.0f, z * 2.0f}});
    scene.fixed.push_back({{60, 1, 60}, 0, {9, 0, 9}});
    return scene;
}

// ---- bare Bullet -----------------------------------------------------------------------------------
struct BulletWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;

    explicit BulletWorld(const Scene& scene) {
        dynamics.setGravity(btVector3(kGravity.x, kGravity.y, kGravity.z));
        for (const Box& box : scene.crates) {
            auto& shape = shapes.emplace_back(std::make_unique<btBoxShape>(Half(box.size)));
            btVector3 inertia;
            shape->calculateLocalInertia(box.mass, inertia);
            auto& body =
                bodies.emplace_back(std::make_unique<btRigidBody>(box.mass, nullptr, shape.get(), inertia));
            dynamics.addRigidBody(body.get());
            body->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), At(box.position)));
            body->setInterpolationWorldTransform(body->getWorldTransform());
        }
        for (const Box& box : scene.fixed) {
            auto& shape = shapes.emplace_back(std::make_unique<btBoxShape>(Half(box.size)));
            auto& motion = motions.emplace_back(std::make_unique<btDefaultMotionState>());
            auto& fixed = bodies.emplace_back(std::make_unique<btRigidBody>(0, motion.get(), shape.get()));
            fixed->setCollisionFlags((fixed->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                     btCollisionObject::CF_KINEMATIC_OBJECT);
            fixed->setActivationState(ISLAND_SLEEPING);
            dynamics.addRigidBody(fixed.get());
            const btTransform at(btMatrix3x3::getIdentity(), At(box.position));
            motion->setWorldTransform(at);
            fixed->setWorldTransform(at);
            fixed->setInterpolationWorldTransform(at);
        }
    }
    ~BulletWorld() {
        for (auto& body : bodies) dynamics.removeRigidBody(body.get());
    }
    static btVector3 Half(const physics::V3& size) { return btVector3(size.x, size.y, size.z) / 2; }
    static btVector3 At(const physics::V3& p) { return btVector3(p.x, p.y, p.z); }
    void Step() { dynamics.stepSimulation(kStep, 0); }
    btTransform Pose(size_t i) const { return bodies[i]->getWorldTransform(); }
};

// A transform of the layer as Bullet holds it: the layer's rotation rows are Bullet's columns.
inline btTransform BulletPose(const physics::T3& t) {
    const physics::M3& r = t.rot;
    return btTransform(
        btMatrix3x3(r.M[0].x, r.M[1].x, r.M[2].x, r.M[0].y, r.M[1].y, r.M[2].y, r.M[0].z, r.M[1].z, r.M[2].z),
        btVector3(t.pos.x, t.pos.y, t.pos.z));
}

inline bool SamePose(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r)
        if (!(a.getBasis()[r] == b.getBasis()[r])) return false;
    return a.getOrigin() == b.getOrigin();
}

inline double Min(const std::vector<double>& v) {
    double least = v.empty() ? 0.0 : v[0];
    for (double x : v) least = x < least ? x : least;
    return least;
}

}  // namespace bench_physics
