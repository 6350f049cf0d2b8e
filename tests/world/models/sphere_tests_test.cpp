// Spheres against spheres and against the faces of a box given by its eight corners.
#include <gtest/gtest.h>

#include "world/models/BoundingVolume.h"
#include "world/models/SphereTests.h"

namespace {

using gfx::Vector3;

TEST(SphereTests, SpheresTouchWhenTheirReachCoversTheDistance) {
    const struct {
        Vector3 c1;
        float r1;
        Vector3 c2;
        float r2;
        bool touch;
    } cases[] = {
        {{0, 0, 0}, 1, {3, 0, 0}, 2, true},    // touching counts
        {{0, 0, 0}, 1, {3.01f, 0, 0}, 2, false},
        {{1, 2, 3}, 0, {1, 2, 3}, 0, true},    // two points in one place
        {{0, 0, 0}, 5, {1, 1, 1}, 0, true},    // one inside the other
    };
    for (const auto& c : cases) EXPECT_EQ(SpheresTouch(c.c1, c.r1, c.c2, c.r2), c.touch) << c.c2.x;
}

TEST(SphereTests, ASphereMeetsABoxUnlessItLiesBeyondAFace) {
    BoundingVolume box{};
    box.localMin = Vector3(0, 0, 0);
    box.localMax = Vector3(2, 4, 6);
    box.SetLocalCorners();
    const struct {
        Vector3 centre;
        float radius;
        bool inside;
    } cases[] = {
        {{1, 2, 3}, 0, true},       // inside
        {{-1, 2, 3}, 1, true},      // exactly radius in front of the x = 0 face
        {{-1.01f, 2, 3}, 1, false},
        {{1, 9, 3}, 4, false},      // above
        {{1, 2, 8}, 2.5f, true},    // within reach of the far face
        {{3, 5, 7}, 1.1f, true},    // near a corner: each face alone is within reach
    };
    for (const auto& c : cases) {
        gfx::Plane last{0, 0, 0, 0};
        EXPECT_EQ(SphereInBox(c.radius, c.centre, box.localCorners, &last), c.inside) << c.centre.x << c.centre.y;
        if (c.inside) EXPECT_NE(last, gfx::Plane(0, 0, 0, 0));
    }
}

}  // namespace
