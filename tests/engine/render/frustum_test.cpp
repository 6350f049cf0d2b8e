// The frustum of a view-projection matrix: its planes, the per-plane box test and the sphere test.
#include <gtest/gtest.h>

#include "engine/render/Frustum.h"

namespace {

// Looking along +z from the origin with a 90-degree square view to z = 100: the sides are x = +-z
// and y = +-z.
Frustum Square() {
    gfx::Matrix projection;
    gfx::MatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 1.0f, 100.0f);
    Frustum frustum;
    frustum.Build(projection);
    return frustum;
}

TEST(Frustum, PlanesAreTheViewsSidesAndFarEnd) {
    const Frustum frustum = Square();
    const float r = 0.70710677f;
    EXPECT_NEAR(frustum.planes[Frustum::kRight].a, -r, 1e-5f);
    EXPECT_NEAR(frustum.planes[Frustum::kRight].c, r, 1e-5f);
    EXPECT_NEAR(frustum.planes[Frustum::kLeft].a, r, 1e-5f);
    EXPECT_NEAR(frustum.planes[Frustum::kTop].b, -r, 1e-5f);
    EXPECT_NEAR(frustum.planes[Frustum::kBottom].b, r, 1e-5f);
    EXPECT_NEAR(frustum.planes[Frustum::kFar].c, -1.0f, 1e-5f);
    EXPECT_NEAR(frustum.planes[Frustum::kFar].d, 100.0f, 1e-3f);
}

TEST(Frustum, BoxesPassPlaneByPlane) {
    const Frustum frustum = Square();
    struct Case {
        const char* name;
        float box[6];
        bool passes;
    };
    const Case cases[] = {
        {"inside", {-1, -1, 10, 1, 1, 12}, true},
        {"around the eye", {-5, -5, -5, 5, 5, 5}, true},
        {"beyond the far end", {-1, -1, 101, 1, 1, 120}, false},
        {"wholly left", {-50, -1, 10, -20, 1, 12}, false},
        // Across the left side, but every corner above the top: culled by the top plane.
        {"across the left side, above the top", {-20, 30, 10, 0, 40, 12}, false},
        // Behind the eye: outside, yet each plane has a corner in front of it.
        {"behind the eye, wider than the view", {-50, -50, -20, 50, 50, -10}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.BoxInFrustum(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]), c.passes)
            << c.name;
}

TEST(Frustum, SpheresPassUntilTheirCentreIsARadiusBehindAPlane) {
    const Frustum frustum = Square();
    EXPECT_TRUE(frustum.SphereInFrustum(0, 0, 50, 1));
    EXPECT_TRUE(frustum.SphereInFrustum(0, 0, 102, 2)) << "exactly a radius beyond the far plane";
    EXPECT_FALSE(frustum.SphereInFrustum(0, 0, 102.5f, 2));
    EXPECT_FALSE(frustum.SphereInFrustum(-40, 0, 10, 5));
    EXPECT_TRUE(frustum.SphereInFrustum(-40, 0, 10, 25));
}

}  // namespace
