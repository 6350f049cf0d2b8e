// The far-sphere refusal in front of SphereInBox: it must never refuse a sphere the exact test
// accepts (turned, stretched, sheared and mirrored boxes, spheres at the corners where the face
// planes reach furthest), and it must refuse the spheres that are plainly far.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "world/models/BoundingVolume.h"
#include "world/models/BoxReach.h"
#include "world/models/SphereTests.h"

namespace {

using gfx::Vector3;

BoundingVolume Placed(const Vector3& min, const Vector3& max, const gfx::Matrix& world) {
    BoundingVolume box{};
    box.localMin = min;
    box.localMax = max;
    box.SetLocalCorners();
    box.Transform(world);
    return box;
}

gfx::Matrix Turned(float yaw, float pitch, float roll, const Vector3& scale, float shear, const Vector3& at) {
    gfx::Matrix s, r, h, m;
    gfx::MatrixScaling(&s, scale.x, scale.y, scale.z);
    gfx::MatrixRotationYawPitchRoll(&r, yaw, pitch, roll);
    gfx::MatrixIdentity(&h);
    h._21 = shear;  // y leans towards x
    gfx::MatrixMultiply(&m, &s, &h);
    gfx::MatrixMultiply(&m, &m, &r);
    m._41 = at.x;
    m._42 = at.y;
    m._43 = at.z;
    return m;
}

TEST(BoxReach, NeverRefusesASphereTheBoxTestAccepts) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int accepted = 0, refused = 0;
    for (int b = 0; b < 300; ++b) {
        const Vector3 scale(0.2f + 3.0f * std::fabs(unit(random)), 0.2f + 3.0f * std::fabs(unit(random)),
                            (b % 7 == 0 ? -1.0f : 1.0f) * (0.2f + 3.0f * std::fabs(unit(random))));  // some mirrored
        const Vector3 at(4000.0f * unit(random), 100.0f * unit(random), 4000.0f * unit(random));
        const float shear = b % 3 == 0 ? unit(random) : 0.0f;
        const BoundingVolume box = Placed(Vector3(-2, 0, -1), Vector3(3, 5, 1),
                                          Turned(3.0f * unit(random), unit(random), unit(random), scale, shear, at));
        const BoxReach reach = BoxReach::Of(box.worldCorners);
        ASSERT_FALSE(reach.IsOpen()) << b;
        for (int s = 0; s < 400; ++s) {
            // Around the corners, where the planes reach furthest, and around the centre.
            const Vector3& near = s % 2 ? box.worldCorners[s % 8] : box.worldCentre;
            const float radius = s % 5 == 0 ? 0.0f : 20.0f * std::fabs(unit(random));
            const Vector3 centre = near + Vector3(unit(random), unit(random), unit(random)) * (radius * 3.0f + 12.0f);
            if (SphereInBox(radius, centre, box.worldCorners)) {
                ++accepted;
                EXPECT_TRUE(reach.MayHold(radius, centre)) << "box " << b << " sphere " << s;
            } else if (!reach.MayHold(radius, centre)) {
                ++refused;
            }
        }
        // The last place the exact test accepts along rays from the centre, found by halving.
        for (int ray = 0; ray < 40; ++ray) {
            const float radius = 20.0f * std::fabs(unit(random));
            Vector3 direction(unit(random), unit(random), unit(random));
            gfx::Vec3Normalize(&direction, &direction);
            float in = 0.0f, out = 1000.0f;
            for (int step = 0; step < 40; ++step) {
                const float mid = (in + out) / 2.0f;
                (SphereInBox(radius, box.worldCentre + direction * mid, box.worldCorners) ? in : out) = mid;
            }
            EXPECT_TRUE(reach.MayHold(radius, box.worldCentre + direction * in)) << "box " << b << " ray " << ray;
        }
    }
    // Both kinds must be well represented, or the test proves nothing.
    EXPECT_GT(accepted, 2000);
    EXPECT_GT(refused, 10000);
}

TEST(BoxReach, PassesSpheresTouchingATurnedCrateAtItsCornersAndRefusesThosePlainlyBeyond) {
    gfx::Matrix world;
    gfx::MatrixRotationYawPitchRoll(&world, 0.7f, 0.3f, -0.4f);
    world._41 = 2900.0f;
    world._42 = 40.0f;
    world._43 = 4150.0f;
    const BoundingVolume crate = Placed(Vector3(-5, -5, -5), Vector3(5, 5, 5), world);
    const BoxReach reach = BoxReach::Of(crate.worldCorners);
    const float radius = 5.0f;
    for (int corner = 0; corner < 8; ++corner) {
        // The face planes of a cube meet radius x sqrt(3) out along the corner's diagonal: the last
        // place the exact test accepts.
        Vector3 out = crate.worldCorners[corner] - crate.worldCentre;
        gfx::Vec3Normalize(&out, &out);
        const Vector3 touching = crate.worldCorners[corner] + out * (radius * std::sqrt(3.0f) * 0.999f);
        // Outside the axis box around the turned crate grown by the planes' reach along each axis.
        const Vector3 beyond = crate.worldCentre + out * 32.0f;
        ASSERT_TRUE(SphereInBox(radius, touching, crate.worldCorners)) << corner;
        EXPECT_TRUE(reach.MayHold(radius, touching)) << corner;
        EXPECT_FALSE(reach.MayHold(radius, beyond)) << corner;
    }
}

TEST(BoxReach, BoxesItCannotBoundRefuseNothing) {
    gfx::Matrix identity;
    gfx::MatrixIdentity(&identity);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    BoundingVolume notABox = Placed(Vector3(0, 0, 0), Vector3(1, 1, 1), identity);
    notABox.worldCorners[7] = Vector3(9, 9, 9);
    BoundingVolume withNan = Placed(Vector3(0, 0, 0), Vector3(1, 1, 1), identity);
    withNan.worldCorners[3].y = nan;
    BoundingVolume flat = Placed(Vector3(0, 0, 0), Vector3(1, 0, 1), identity);
    BoundingVolume farAndTiny = Placed(Vector3(1.0e6f, 0, 0), Vector3(1.0e6f + 0.01f, 1, 1), identity);
    for (const BoundingVolume* box : {&notABox, &withNan, &flat, &farAndTiny}) {
        const BoxReach reach = BoxReach::Of(box->worldCorners);
        EXPECT_TRUE(reach.IsOpen());
        EXPECT_TRUE(reach.MayHold(1.0f, Vector3(-500, 700, 1.0e7f)));
    }
    EXPECT_TRUE(BoxReach().MayHold(0.0f, Vector3(1.0e30f, 0, 0)));
    // A NaN sphere passes every plane of the exact test, so it passes here too.
    const BoxReach unit = BoxReach::Of(Placed(Vector3(0, 0, 0), Vector3(1, 1, 1), identity).worldCorners);
    EXPECT_TRUE(unit.MayHold(1.0f, Vector3(nan, 0, 0)));
    EXPECT_TRUE(SphereInBox(1.0f, Vector3(nan, 0, 0), Placed(Vector3(0, 0, 0), Vector3(1, 1, 1), identity).worldCorners));
}

}  // namespace
