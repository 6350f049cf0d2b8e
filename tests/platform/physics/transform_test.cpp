// A body's transform read as an engine world matrix (row vectors, position in the fourth row)
// places its corners where Bullet places them.
#include <gtest/gtest.h>

#include "platform/physics/bullet_body.h"
#include "scene.h"

namespace {

using namespace physics_test;

// p x M for the engine's matrix built from the transform: rows 1 to 3 the rotation rows, row 4
// the position.
V3 EngineMap(const physics::T3& t, const V3& p) {
    const physics::M3& r = t.rot;
    return {p.x * r.M[0].x + p.y * r.M[1].x + p.z * r.M[2].x + t.pos.x,
            p.x * r.M[0].y + p.y * r.M[1].y + p.z * r.M[2].y + t.pos.y,
            p.x * r.M[0].z + p.y * r.M[1].z + p.z * r.M[2].z + t.pos.z};
}

void ExpectCornersAsBullet(physics::RigidBody& body, const V3& size) {
    const btTransform& bullet = physics::BulletOf(body).Native().getWorldTransform();
    const physics::T3 t = body.GetTransform();
    for (int corner = 0; corner < 8; ++corner) {
        const V3 local{(corner & 1 ? 0.5f : -0.5f) * size.x, (corner & 2 ? 0.5f : -0.5f) * size.y,
                       (corner & 4 ? 0.5f : -0.5f) * size.z};
        const btVector3 expected = bullet * btVector3(local.x, local.y, local.z);
        const V3 got = EngineMap(t, local);
        EXPECT_NEAR(got.x, expected.x(), 1e-4f) << "corner " << corner;
        EXPECT_NEAR(got.y, expected.y(), 1e-4f) << "corner " << corner;
        EXPECT_NEAR(got.z, expected.z(), 1e-4f) << "corner " << corner;
    }
}

TEST(PhysicsTransform, RotatedBodyMapsCornersAsBullet) {
    struct Case {
        const char* what;
        btVector3 axis;
        float angle;
    };
    const Case cases[] = {{"a quarter turn about y", {0, 1, 0}, SIMD_HALF_PI},
                          {"tilted about x", {1, 0, 0}, 0.4f},
                          {"rolled about z", {0, 0, 1}, -1.1f},
                          {"about a skew axis", {1, 2, -0.5f}, 2.3f}};
    const V3 size{2, 1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto simulator = NewSimulator();
        physics::RigidBody* body = AddCrate(*simulator, size, 1, {4, 5, -6});
        btRigidBody& native = physics::BulletOf(*body).Native();
        native.setWorldTransform(
            btTransform(btQuaternion(c.axis.normalized(), c.angle), native.getWorldTransform().getOrigin()));
        ExpectCornersAsBullet(*body, size);
    }
}

TEST(PhysicsTransform, CrateTippedOffAnEdgeMapsCornersAsBullet) {
    auto simulator = NewSimulator();
    AddSlab(*simulator, {4, 1, 4}, {0, 0, 0});
    // Three quarters of it past the slab's edge: it tips over the edge as it lands.
    const V3 size{1, 1, 1};
    physics::RigidBody* crate = AddCrate(*simulator, size, 1, {2.25f, 1.2f, 0.3f});
    RunFrames(*simulator, 40);
    const physics::T3 t = crate->GetTransform();
    ASSERT_LT(t.rot.M[1].y, 0.99f) << "the crate has turned";
    ExpectCornersAsBullet(*crate, size);
}

}  // namespace
