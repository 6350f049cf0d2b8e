// A segment against an axis box: the early misses, a start inside, the faces in their order and the
// crossings that only touch a face's edge.
#include <gtest/gtest.h>

#include "world/models/SegmentHitsBox.h"

namespace {

using gfx::Vector3;

TEST(SegmentHitsBox, FindsTheFirstFaceCrossedStrictlyWithinIt) {
    const Vector3 boxMin(0, 0, 0), boxMax(10, 10, 10);
    const struct {
        const char* what;
        Vector3 start, end;
        bool hits;
        Vector3 hit;
    } cases[] = {
        {"both ends below on x", {-5, 5, 5}, {-1, 5, 5}, false, {}},
        {"both ends above on y", {5, 11, 5}, {5, 20, 0}, false, {}},
        {"start inside", {2, 3, 4}, {50, 50, 50}, true, {2, 3, 4}},
        {"through the minimum x face", {-10, 5, 5}, {10, 5, 5}, true, {0, 5, 5}},
        {"through the maximum z face, going in", {5, 5, 20}, {5, 5, 5}, true, {5, 5, 10}},
        // Minimum x comes before minimum y: a segment crossing both reports the x face when its
        // crossing lies inside that face.
        {"minimum x before minimum y", {-2, 4, 5}, {8, -6, 5}, true, {0, 2, 5}},
        {"on a face plane", {0, 5, 5}, {0, 8, 5}, false, {}},
        {"through an edge only", {-5, -5, 5}, {5, 5, 5}, false, {}},
        {"past a corner", {-5, 4, 5}, {4, -5, 5}, false, {}},
    };
    for (const auto& c : cases) {
        Vector3 hit(-99, -99, -99);
        EXPECT_EQ(SegmentHitsBox(boxMin, boxMax, c.start, c.end, &hit), c.hits) << c.what;
        if (!c.hits) continue;
        EXPECT_FLOAT_EQ(hit.x, c.hit.x) << c.what;
        EXPECT_FLOAT_EQ(hit.y, c.hit.y) << c.what;
        EXPECT_FLOAT_EQ(hit.z, c.hit.z) << c.what;
    }
}

}  // namespace
