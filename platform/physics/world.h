// The Bullet objects behind one simulator, and the counts its bodies draw on.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics.h"

namespace physics {

struct World {
    World(const V3& gravity, int geometries);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    int geometriesLeft;
    long long steps = 0;  // solver steps taken so far
};

}  // namespace physics
