// How bodies move: falling, resting, pushes, shoves by animated boxes, fixed bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/bullet_body.h"
#include "scene.h"

namespace {

using namespace physics_test;

constexpr V3 kSlabSize{40, 1, 40};  // top face at y = 0.5 when centred at the origin

TEST(PhysicsMotion, CrateFallsAndRestsOnSlab) {
    struct Case {
        V3 size;
        float mass;
    };
    // Sizes from 0.25 to 6 and masses from 0.1 to 50, so resting is checked across scales.
    const Case cases[] = {{{1, 1, 1}, 1}, {{2, 0.5f, 3}, 10}, {{0.25f, 0.25f, 0.25f}, 0.1f}, {{6, 6, 6}, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size.x << "x" << c.size.y << "x" << c.size.z);
        auto simulator = NewSimulator();
        AddSlab(*simulator, kSlabSize, {0, 0, 0});
        const V3 start{1, 8, -2};
        physics::RigidBody* crate = AddCrate(*simulator, c.size, c.mass, start);

        // Free fall for half a second: v = g t, and the drop of semi-implicit Euler steps.
        RunFrames(*simulator, 30);
        const float t = 30 * kFrame;
        EXPECT_NEAR(crate->GetVelocity().y, -10 * t, 1e-4f);
        // Semi-implicit Euler updates velocity before position, so n steps of h drop g h²
        // n(n+1)/2. For n = 30 and h = 1/60 that is 10 × 465 / 3600 ≈ 1.29.
        EXPECT_NEAR(Position(*crate).y, start.y - 10 * kFrame * kFrame * 30 * 31 / 2, 1e-4f);

        RunFrames(*simulator, 270);
        const V3 rest = Position(*crate);
        // The slab's top is at 0.5 and the crate's centre sits half its height above that. The
        // tolerance grows with size: a crate 6 high rests at 3.5 ± 0.13.
        EXPECT_NEAR(rest.y, 0.5f + c.size.y / 2, 0.02f * c.size.y + 0.01f);
        EXPECT_NEAR(rest.x, start.x, 1e-3f);
        EXPECT_NEAR(rest.z, start.z, 1e-3f);
        EXPECT_LT(Length(crate->GetVelocity()), 0.01f);
        const physics::T3 pose = crate->GetTransform();
        // The rotation entry M[1].y staying at 1 shows the crate hasn't tilted.
        EXPECT_NEAR(pose.rot.M[1].y, 1, 1e-4f) << "lands flat and stays upright";
    }
}

TEST(PhysicsMotion, OneAdvanceIsOneSolverStepOfThatLength) {
    // With one step the drop formula gives 10 step²; for example 0.05 s gives v = -0.5 and a drop
    // of 0.025.
    for (float step : {0.001f, 0.013f, 1.0f / 45.0f, 0.05f, 0.2f}) {
        SCOPED_TRACE(step);
        auto simulator = NewSimulator();
        physics::RigidBody* crate = AddCrate(*simulator, {1, 1, 1}, 1, {0, 100, 0});
        ASSERT_TRUE(simulator->Advance(step, 1));
        EXPECT_NEAR(crate->GetVelocity().y, -10 * step, 1e-5f);
        EXPECT_NEAR(Position(*crate).y, 100 - 10 * step * step, 1e-4f);
    }
}

TEST(PhysicsMotion, AdvanceInStepsSplitsTheTime) {
    auto simulator = NewSimulator();
    physics::RigidBody* crate = AddCrate(*simulator, {1, 1, 1}, 1, {0, 100, 0});
    // Four substeps of 0.025 s make up the 0.1 s, and the speed reached is still 10 × 0.1 = 1.
    ASSERT_TRUE(simulator->Advance(0.1f, 4));
    EXPECT_NEAR(crate->GetVelocity().y, -1.0f, 1e-5f);
    // Four steps of 0.025 s: 0.025^2 * 10 * (1 + 2 + 3 + 4).
    EXPECT_NEAR(Position(*crate).y, 100 - 0.0625f, 1e-4f);
}

TEST(PhysicsMotion, PushWakesARestingCrateAndMovesItAlongThePush) {
    const V3 pushes[] = {{3, 0, 0}, {0, 0, -2}, {2, 0, 2}, {-1.5f, 0, 0.5f}};
    for (const V3& push : pushes) {
        SCOPED_TRACE(testing::Message() << "push " << push.x << ", " << push.z);
        auto simulator = NewSimulator();
        AddSlab(*simulator, kSlabSize, {0, 0, 0});
        // The bottom face starts at 0.51, just above the slab top at 0.5.
        physics::RigidBody* crate = AddCrate(*simulator, {1, 1, 1}, 2, {0, 1.01f, 0});
        RunFrames(*simulator, 300);
        // It must be asleep first, so that the push also tests waking a sleeping body.
        ASSERT_EQ(physics::BulletOf(*crate).Native().getActivationState(), ISLAND_SLEEPING) << "came to rest";
        const V3 before = Position(*crate);

        // As the engine pushes: the push is added to the body's velocity.
        const V3 v = crate->GetVelocity();
        ASSERT_TRUE(crate->SetVelocity({v.x + push.x, v.y + push.y, v.z + push.z}));
        RunFrames(*simulator, 60);

        const V3 after = Position(*crate);
        const V3 moved{after.x - before.x, after.y - before.y, after.z - before.z};
        const float distance = Length(moved);
        EXPECT_GT(distance, 0.05f * Length(push));
        // Sliding friction slows it: it goes less far than the push alone would carry it.
        EXPECT_LT(distance, Length(push) * 1.0f);
        // This is the cosine between the move and the push; above 0.999 the crate strays less than
        // about 2.6° from the push.
        const float along = (moved.x * push.x + moved.z * push.z) / (distance * Length(push));
        EXPECT_GT(along, 0.999f) << "moves in the direction of the push";
        EXPECT_NEAR(moved.y, 0, 0.01f);
    }
}

TEST(PhysicsMotion, AnimatedBoxShovesARestingCrateAndIsNotPushedBack) {
    auto simulator = NewSimulator();
    AddSlab(*simulator, kSlabSize, {0, 0, 0});
    physics::RigidBody* crate = AddCrate(*simulator, {1, 1, 1}, 5, {0, 1, 0});
    // A 1.5 box at y 1.3 has its bottom at 0.55, clear of the slab, and its +x face 2.25 from the
    // crate's -x face.
    physics::AnimatedBody* player = AddSlab(*simulator, {1.5f, 1.5f, 1.5f}, {-3, 1.3f, 0});
    RunFrames(*simulator, 300);
    ASSERT_EQ(physics::BulletOf(*crate).Native().getActivationState(), ISLAND_SLEEPING) << "came to rest";
    const float crateStart = Position(*crate).x;

    // The player walks along +x at 3 units a second and on through the crate's place.
    float playerX = -3;
    // 120 frames at 3/60 per frame carry the box 6 units, from x = -3 to x = 3.
    for (int frame = 0; frame < 120; ++frame) {
        playerX += 3 * kFrame;
        ASSERT_TRUE(player->SetPos({playerX, 1.3f, 0}));
        ASSERT_TRUE(simulator->Advance(kFrame, 1));
    }
    const V3 crateEnd = Position(*crate);
    EXPECT_GT(crateEnd.x, crateStart + 1.5f) << "shoved forward";
    // The two half widths are 0.75 and 0.5, 1.25 in all; 1.2 allows a little overlap.
    EXPECT_GT(crateEnd.x, playerX + 1.2f) << "kept ahead of the box: 0.75 + 0.5 apart at least";
    EXPECT_NEAR(crateEnd.z, 0, 0.2f);
    EXPECT_GT(crateEnd.y, 0.9f) << "still on the slab";
    // The native transform matches the set position, so the crate pushed nothing back.
    EXPECT_NEAR(physics::BulletOf(*player).Native().getWorldTransform().getOrigin().x(), playerX, 1e-4f)
        << "the animated box goes where it is put";
}

TEST(PhysicsMotion, AnimatedBoxPlacedBeforeTheFirstStepStartsThere) {
    auto simulator = NewSimulator();
    AddSlab(*simulator, kSlabSize, {0, 0, 0});
    physics::RigidBody* crate = AddCrate(*simulator, {1, 1, 1}, 1, {10, 1, 0});
    // Created at the origin and put against the crate's near side: no sweep from the origin.
    AddSlab(*simulator, {1, 1, 1}, {9, 1, 0});
    RunFrames(*simulator, 60);
    const V3 p = Position(*crate);
    EXPECT_NEAR(p.x, 10, 0.01f);
    EXPECT_NEAR(p.y, 1, 0.02f);
    EXPECT_LT(Length(crate->GetVelocity()), 0.01f);
}

TEST(PhysicsMotion, FixedBodyStaysAndCarriesACrate) {
    // Both a zero mass and a negative mass give a fixed body.
    for (float mass : {0.0f, -3.0f}) {
        SCOPED_TRACE(mass);
        auto simulator = NewSimulator();
        physics::RigidBody* fixed = AddCrate(*simulator, {4, 1, 4}, mass, {0, 5, 0});
        physics::RigidBody* crate = AddCrate(*simulator, {1, 1, 1}, 1, {0, 8, 0});
        // The velocity set here must be ignored while the body is fixed.
        ASSERT_TRUE(fixed->SetVelocity({5, 5, 5}));
        RunFrames(*simulator, 240);
        EXPECT_EQ(Position(*fixed).y, 5);
        EXPECT_EQ(Position(*fixed).x, 0);
        EXPECT_EQ(Length(fixed->GetVelocity()), 0);
        // The crate rests on the fixed top at 5.5, so its centre is at 6.
        EXPECT_NEAR(Position(*crate).y, 6, 0.02f);

        // Given a mass again, it falls.
        ASSERT_TRUE(fixed->SetMass(2));
        RunFrames(*simulator, 30);
        EXPECT_LT(Position(*fixed).y, 4);
    }
}

}  // namespace
