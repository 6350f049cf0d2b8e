// Box geometry and the inertia of a solid box, both as Bullet's box shape has them.
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "platform/physics/bullet_math.h"

namespace physics {

bool Geometry::SetBoxSize(float width, float height, float depth) {
    for (float side : {width, height, depth})
        if (!std::isfinite(side) || side <= 0) return false;
    size_ = {width, height, depth};
    return true;
}

M3 BoxInertiaTensor(float width, float height, float depth, float mass) {
    if (mass <= 0) return {};  // a fixed body does not turn
    btVector3 diagonal;
    btBoxShape(btVector3(width / 2, height / 2, depth / 2)).calculateLocalInertia(mass, diagonal);
    M3 tensor;
    tensor.M[0].x = diagonal.x();
    tensor.M[1].y = diagonal.y();
    tensor.M[2].z = diagonal.z();
    return tensor;
}

}  // namespace physics
