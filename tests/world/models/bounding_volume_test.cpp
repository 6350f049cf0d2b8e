/*
 * Tests BoundingVolume on hand-built boxes: the corner order SetLocalCorners produces, what
 * Transform makes of the world min, max, centre, corners and radius under identity, translation,
 * rotation and scaling, and the box MergeBounds builds around world boxes. Make and Box supply the
 * matrices and the starting volume.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "world/models/BoundingVolume.h"

namespace {

// Fills a 4x4 matrix row by row from _11 onwards: three rows of linear terms with 0 in the fourth
// column, then the translation row ending in 1.
gfx::Matrix Make(float a, float b, float c, float d, float e, float f, float g, float h, float i, float tx, float ty,
                 float tz) {
    gfx::Matrix m;
    // The memcpy relies on the sixteen floats from _11 to _44 lying contiguously in row order.
    const float v[16] = {a, b, c, 0, d, e, f, 0, g, h, i, 0, tx, ty, tz, 1};
    std::memcpy(&m._11, v, sizeof v);
    return m;
}

// The centre and radius are set by hand and are not derived from min and max; the midpoint would
// be (1.5,1.5,1.5).
BoundingVolume Box() {
    BoundingVolume v{};
    v.localMin = gfx::Vector3(-1, -2, -3);
    v.localMax = gfx::Vector3(4, 5, 6);
    v.localCentre = gfx::Vector3(1, 1, 1);
    v.radius = 7;
    v.SetLocalCorners();
    return v;
}

void ExpectNear(const gfx::Vector3& a, const gfx::Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Bit 0 of the index picks maximum z, bit 1 maximum x and bit 2 maximum y, so corner 2 is
// (4,-2,-3) and corner 7 is the maximum.
TEST(BoundingVolume, CornersFollowTheBitOrder) {
    const BoundingVolume v = Box();
    EXPECT_EQ(v.localCorners[0], gfx::Vector3(-1, -2, -3));
    EXPECT_EQ(v.localCorners[1], gfx::Vector3(-1, -2, 6));
    EXPECT_EQ(v.localCorners[2], gfx::Vector3(4, -2, -3));
    EXPECT_EQ(v.localCorners[4], gfx::Vector3(-1, 5, -3));
    EXPECT_EQ(v.localCorners[7], gfx::Vector3(4, 5, 6));
}

TEST(BoundingVolume, TransformCarriesPointsAndKeepsTheRadius) {
    BoundingVolume v = Box();
    v.Transform(Make(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0));
    EXPECT_EQ(v.worldMin, v.localMin);
    EXPECT_EQ(v.worldMax, v.localMax);
    EXPECT_EQ(v.worldCentre, v.localCentre);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v.worldCorners[i], v.localCorners[i]);

    v.Transform(Make(1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30));
    ExpectNear(v.worldCentre, gfx::Vector3(11, 21, 31));
    // The minimum (-1,-2,-3) moved by (10,20,30) gives (9,18,27).
    ExpectNear(v.worldMin, gfx::Vector3(9, 18, 27));
    ExpectNear(v.worldCorners[7], gfx::Vector3(14, 25, 36));
    EXPECT_EQ(v.radius, 7.0f);

    // Yaw of 180 degrees: x and z change sign, so the images of min and max swap order.
    v.Transform(Make(-1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0));
    // worldMin is the image of localMin: (-1,-2,-3) becomes (1,-2,3).
    ExpectNear(v.worldMin, gfx::Vector3(1, -2, 3));
    ExpectNear(v.worldMax, gfx::Vector3(-4, 5, -6));
    // After a rotation, worldMin is therefore no longer a per-axis minimum.
    EXPECT_GT(v.worldMin.x, v.worldMax.x);
    for (int i = 0; i < 8; ++i)
        ExpectNear(v.worldCorners[i], gfx::Vector3(-v.localCorners[i].x, v.localCorners[i].y, -v.localCorners[i].z));

    v.Transform(Make(2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0));
    ExpectNear(v.worldMax, gfx::Vector3(8, 10, 12));
    ExpectNear(v.worldCentre, gfx::Vector3(2, 2, 2));
    // Transform leaves the radius alone even when the matrix scales by 2.
    EXPECT_EQ(v.radius, 7.0f);
}

// MergeBounds writes the merged box into the local fields of out. The maxima start from zero, so
// boxes entirely below zero still get a maximum of 0. The minima are not floored at zero (min y is
// 2 in the first case), and an empty list yields the zero box.
TEST(MergeBounds, BoxAroundTheWorldBoxesWithMaximaFromZero) {
    struct Case {
        const char* what;
        std::vector<std::pair<gfx::Vector3, gfx::Vector3>> boxes;  // world min, max
        gfx::Vector3 min, max;
    };
    const Case cases[] = {
        {"two boxes", {{{1, 2, 3}, {4, 5, 6}}, {{-1, 3, 0}, {2, 8, 1}}}, {-1, 2, 0}, {4, 8, 6}},
        // Boxes below 0 keep the maxima at 0.
        {"below zero", {{{-5, -6, -7}, {-1, -2, -3}}}, {-5, -6, -7}, {0, 0, 0}},
        {"none", {}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<BoundingVolume> volumes(c.boxes.size());
        for (size_t i = 0; i < volumes.size(); ++i) {
            volumes[i].worldMin = c.boxes[i].first;
            volumes[i].worldMax = c.boxes[i].second;
        }
        BoundingVolume out{};
        // The function returns the pointer it was given.
        EXPECT_EQ(MergeBounds(&out, volumes.data(), static_cast<int>(volumes.size())), &out);
        ExpectNear(out.localMin, c.min);
        ExpectNear(out.localMax, c.max);
        ExpectNear(out.localCorners[0], c.min);
        ExpectNear(out.localCorners[7], c.max);
        // Corner 2 follows the same bit order: maximum x with minimum y and z.
        ExpectNear(out.localCorners[2], gfx::Vector3(c.max.x, c.min.y, c.min.z));
    }
}

}  // namespace
