// The shared sphere tests: spheres against spheres and against the face planes of a box.
#include <gtest/gtest.h>

#include "world/models/BoundingVolume.h"
#include "world/models/SphereTests.h"

namespace {

TEST(SphereTests, SpheresTouchWhenTheirRadiiReachAcross) {
    const gfx::Vector3 origin(0, 0, 0);
    EXPECT_TRUE(SpheresTouch(origin, 1, gfx::Vector3(3, 0, 0), 2));  // touching counts
    EXPECT_FALSE(SpheresTouch(origin, 1, gfx::Vector3(3.01f, 0, 0), 2));
    EXPECT_TRUE(SpheresTouch(origin, 0, origin, 0));
}

// A box from (-1, -2, -3) to (1, 2, 3), tested along each axis and past an edge.
TEST(SphereTests, ASphereIsInABoxUntilItLiesFurtherThanItsRadiusOutsideAFace) {
    BoundingVolume box{};
    box.localMin = gfx::Vector3(-1, -2, -3);
    box.localMax = gfx::Vector3(1, 2, 3);
    box.SetLocalCorners();
    const struct {
        gfx::Vector3 centre;
        float radius;
        bool inside;
    } cases[] = {
        {{0, 0, 0}, 0, true},      {{1.5f, 0, 0}, 0.5f, true},  {{1.6f, 0, 0}, 0.5f, false},
        {{0, -2.5f, 0}, 0.5f, true}, {{0, 2.6f, 0}, 0.5f, false}, {{0, 0, -3.6f}, 0.5f, false},
        {{0, 0, 3.4f}, 0.5f, true},  {{-1.6f, 0, 0}, 0.5f, false},
        {{1.4f, 2.4f, 0}, 0.5f, true},  // past the edge, within each face's reach
    };
    for (const auto& c : cases) {
        gfx::Plane last{};
        EXPECT_EQ(SphereInBox(c.radius, c.centre, box.localCorners, &last), c.inside)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z;
        if (c.inside) EXPECT_FLOAT_EQ(last.a, 1.0f);  // the sixth plane: the minimum-x side
    }
}

}  // namespace
