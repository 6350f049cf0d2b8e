/*
 * Tests collision models made by newCollisionModel3D. Triangles are added, finalize must run
 * before queries answer, setTransform sets a 16-float matrix that applies to every later query,
 * and sphereCollision tells whether any triangle lies within the radius of a point. Helpers build
 * a closed cube and a single triangle. The cases probe face, edge and vertex contact at the
 * boundary, rotation and scale in the transform, flattening to a plane, and empty, unfinished and
 * non-finite models. A random test compares the model with a brute-force PointTriangleDistanceSq
 * over every transformed triangle.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "platform/collision/collision.h"
#include "platform/collision/sphere_triangle.h"

namespace {

using collision::CollisionModel3D;

// Unit-free cube from -1 to 1, twelve triangles.
std::unique_ptr<CollisionModel3D> Cube() {
    auto model = collision::newCollisionModel3D(false);
    const float c[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1},
                           {-1, 1, -1},  {-1, 1, 1},  {1, 1, -1},  {1, 1, 1}};
    // Each row lists the four corners of one face in order, for example {0,2,3,1} is the y = −1
    // face. Each face is split along the diagonal from its first to its third corner into the
    // triangles (a,b,d) and (a,d,e).
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        const float* a = c[q[0]];
        const float* b = c[q[1]];
        const float* d = c[q[2]];
        const float* e = c[q[3]];
        model->addTriangle(a[0], a[1], a[2], b[0], b[1], b[2], d[0], d[1], d[2]);
        model->addTriangle(a[0], a[1], a[2], d[0], d[1], d[2], e[0], e[1], e[2]);
    }
    model->finalize();
    return model;
}

// One triangle in the z = 0 plane: (0,0,0), (2,0,0), (0,2,0).
std::unique_ptr<CollisionModel3D> Triangle() {
    auto model = collision::newCollisionModel3D(false);
    model->addTriangle(0, 0, 0, 2, 0, 0, 0, 2, 0);
    model->finalize();
    return model;
}

TEST(CollisionModel, SphereAgainstOneTriangle) {
    struct Case {
        const char* what;
        float origin[3];
        float radius;
        bool hit;
    };
    // The hypotenuse lies on x + y = 2, so (1.5, 1.5, 0) is |3 − 2| / √2 = √0.5 ≈ 0.7071 from it:
    // 0.7 misses, while √0.5 plus a hair hits. (−1, −1, −1) is √3 ≈ 1.732 from the vertex at the
    // origin, so 1.7 falls short. Exact touching counts as a hit, a zero radius on the face hits,
    // and a negative radius or a NaN origin misses.
    const Case cases[] = {
        {"face, crossing", {0.5f, 0.5f, 0.5f}, 0.6f, true},
        {"face, touching", {0.5f, 0.5f, 1.0f}, 1.0f, true},
        {"face, just short", {0.5f, 0.5f, 1.0f}, 0.999f, false},
        {"edge, touching the hypotenuse", {1.5f, 1.5f, 0.0f}, std::sqrt(0.5f) + 1e-6f, true},
        {"edge, beside the hypotenuse", {1.5f, 1.5f, 0.0f}, 0.7f, false},
        {"edge, below the x axis", {1.0f, -0.5f, 0.0f}, 0.5f, true},
        {"vertex, touching", {-1.0f, 0.0f, 0.0f}, 1.0f, true},
        {"vertex, diagonal", {-1.0f, -1.0f, -1.0f}, std::sqrt(3.0f) + 1e-6f, true},
        {"vertex, short", {-1.0f, -1.0f, -1.0f}, 1.7f, false},
        {"miss, far", {10.0f, 10.0f, 10.0f}, 1.0f, false},
        {"zero radius on the face", {0.5f, 0.5f, 0.0f}, 0.0f, true},
        {"negative radius", {0.5f, 0.5f, 0.0f}, -1.0f, false},
        {"not a number", {NAN, 0.0f, 0.0f}, 1.0f, false},
    };
    auto model = Triangle();
    for (const Case& c : cases) EXPECT_EQ(model->sphereCollision(c.origin, c.radius), c.hit) << c.what;
}

TEST(CollisionModel, InsideAClosedCubeMeetsNoTriangle) {
    auto cube = Cube();
    const float centre[3] = {0, 0, 0};
    // Each face is 1 from the centre, and only the triangles count, not the volume they enclose: a
    // sphere of 0.5 inside touches nothing, while radius 1 reaches all six faces.
    EXPECT_FALSE(cube->sphereCollision(centre, 0.5f));
    EXPECT_TRUE(cube->sphereCollision(centre, 1.0f));  // touches every face
    const float nearWall[3] = {0.7f, 0, 0};
    // 0.7 on x is 0.3 from the face at x = 1.
    EXPECT_TRUE(cube->sphereCollision(nearWall, 0.3f));
    EXPECT_FALSE(cube->sphereCollision(nearWall, 0.29f));
}

TEST(CollisionModel, TransformStaysUntilTheNextCall) {
    auto cube = Cube();
    // Rotate 90 degrees about y, scale 2, move to (10, 0, 0): the cube spans 8..12 in x.
    const float world[16] = {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 10, 0, 0, 1};
    cube->setTransform(world);
    const float outside[3] = {13.5f, 0, 0};
    // 13.5 is 1.5 beyond the face at x = 12, so 1.4 misses and 1.6 hits.
    EXPECT_FALSE(cube->sphereCollision(outside, 1.4f));
    EXPECT_TRUE(cube->sphereCollision(outside, 1.6f));
    const float origin[3] = {0, 0, 0};
    // The untransformed cube's faces would be 1 from the origin, but the moved cube's nearest face
    // is 8 away.
    EXPECT_FALSE(cube->sphereCollision(origin, 1.5f));  // where the untransformed cube would be
    const float inside[3] = {10, 0, 0};
    // At the centre of the scaled cube every face is 2 away, so 1.9 misses and 2.1 hits.
    EXPECT_FALSE(cube->sphereCollision(inside, 1.9f));
    EXPECT_TRUE(cube->sphereCollision(inside, 2.1f));

    // Stretched four times along x only: the cube spans -4..4 in x and -1..1 elsewhere.
    const float stretch[16] = {4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    cube->setTransform(stretch);
    const float side[3] = {4.5f, 0, 0};
    EXPECT_TRUE(cube->sphereCollision(side, 0.6f));
    // (3, 1.5) sits 0.5 above the top face y = 1 and inside its x span of −4..4, so 0.6 hits and
    // 0.4 misses.
    const float top[3] = {3.0f, 1.5f, 0};
    EXPECT_TRUE(cube->sphereCollision(top, 0.6f));
    EXPECT_FALSE(cube->sphereCollision(top, 0.4f));

    // Flattened to the plane y = 0: a square of side 2 there.
    const float flat[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    cube->setTransform(flat);
    // The point is 0.5 above the centre of that square, so 0.5 touches it and 0.4 misses.
    const float above[3] = {0, 0.5f, 0};
    EXPECT_TRUE(cube->sphereCollision(above, 0.5f));
    EXPECT_FALSE(cube->sphereCollision(above, 0.4f));
}

TEST(CollisionModel, EmptyAndUnfinishedModelsMeetNothing) {
    const float origin[3] = {0, 0, 0};
    auto empty = collision::newCollisionModel3D(false);
    empty->finalize();
    EXPECT_EQ(empty->triangleCount(), 0u);
    // With no triangles, even a radius of 1000 meets nothing.
    EXPECT_FALSE(empty->sphereCollision(origin, 1000.0f));

    auto unfinished = collision::newCollisionModel3D(false);
    unfinished->addTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
    // The triangle has a vertex at the origin, yet the query misses until finalize has run.
    EXPECT_FALSE(unfinished->sphereCollision(origin, 1.0f));
    unfinished->finalize();
    EXPECT_TRUE(unfinished->sphereCollision(origin, 1.0f));

    auto bad = collision::newCollisionModel3D(false);
    // A triangle with an infinite or NaN coordinate is not counted in the finished model.
    bad->addTriangle(0, 0, 0, INFINITY, 0, 0, 0, NAN, 0);
    bad->finalize();
    EXPECT_EQ(bad->triangleCount(), 0u);
}

// The tree must answer exactly as testing every transformed triangle does.
TEST(CollisionModel, TreeAgreesWithEveryTriangleTested) {
    // The fixed seed makes the same triangles and spheres on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<std::array<float, 9>> tris(2000);
    auto model = collision::newCollisionModel3D(false);
    for (auto& t : tris) {
        // Each triangle is centred at a random point in a 40 × 10 × 40 box, and k % 3 picks which
        // centre coordinate each corner coordinate is jittered from, by up to ±1.
        const float cx = unit(rng) * 20, cy = unit(rng) * 5, cz = unit(rng) * 20;
        for (int k = 0; k < 9; ++k) t[k] = (k % 3 == 0 ? cx : k % 3 == 1 ? cy : cz) + unit(rng);
        model->addTriangle(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
    }
    model->finalize();
    const float transforms[3][16] = {
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
        {0.8f * 1.5f, 0, -0.6f * 1.5f, 0, 0, 1.5f, 0, 0, 0.6f * 1.5f, 0, 0.8f * 1.5f, 0, 3, -2, 7, 1},
        {2, 0.5f, 0, 0, 0, 0.5f, 0, 0, 0.3f, 0, 1, 0, -4, 1, 2, 1},
    };
    for (const auto& m : transforms) {
        model->setTransform(m);
        int hits = 0;
        for (int i = 0; i < 500; ++i) {
            const float origin[3] = {unit(rng) * 30, unit(rng) * 8, unit(rng) * 30};
            const float radius = std::fabs(unit(rng)) * 2;
            bool expected = false;
            for (const auto& t : tris) {
                float w[3][3];
                for (int k = 0; k < 3; ++k)
                    for (int c = 0; c < 3; ++c)
                        w[k][c] = t[k * 3] * m[c] + t[k * 3 + 1] * m[4 + c] + t[k * 3 + 2] * m[8 + c] + m[12 + c];
                const float d = collision::PointTriangleDistanceSq(origin, w[0], w[1], w[2]);
                // Skip spheres whose answer hangs on rounding at the surface.
                if (std::fabs(d - radius * radius) < 1e-4f) { expected = model->sphereCollision(origin, radius); break; }
                if (d <= radius * radius) expected = true;
            }
            EXPECT_EQ(model->sphereCollision(origin, radius), expected) << i;
            hits += expected;
        }
        // Between 21 and 479 hits out of 500 shows the random spheres exercise both answers under
        // each transform.
        EXPECT_GT(hits, 20);
        EXPECT_LT(hits, 480);
    }
}

}  // namespace
