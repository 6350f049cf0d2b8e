// The level's physical objects on Bullet: building from the file, falling and resting, pushes,
// the player's box, explosions, projectile hits, the fixed steps and a level without a simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/render/Effect.h"
#include "engine/render/Frustum.h"
#include "support/box_probes.h"
#include "support/log_lines.h"
#include "tests/world/physics/physics_fixture.h"
#include "tests/world/script_call.h"

namespace {

using PhysicsManagerTest = PhysicsFixture;

constexpr char kSlab[] = "BODY# 0 0 0 100 2 100\n";  // top at y = 1

TEST_F(PhysicsManagerTest, SizesTheSimulatorToTheFileAndPutsThePlayersBoxLast) {
    bool loaded = false;
    auto manager = Load(Object(1, 0, 10, 0) + kSlab + Object(1, 5, 10, 0) + "BODY# 50 0 0 2 2 2\n" +
                            Object(1, -5, 10, 0),
                        &loaded);
    ASSERT_TRUE(loaded);
    const physics::SimulatorSizeInfo& size = manager->GetSizeInfo();
    EXPECT_EQ(size.rigidBodiesCount, 3);
    EXPECT_EQ(size.animatedBodiesCount, 3);
    EXPECT_EQ(size.geometriesCount, 6);
    EXPECT_EQ(size.overlappedPairsCount, 15);
    EXPECT_EQ(size.rigidParticleCount, 0);
    EXPECT_EQ(size.constraintsCount, 0);
    EXPECT_EQ(size.terrainNodesStartCount, 0);
    EXPECT_EQ(manager->GetPlayerBody(), 2);
    ASSERT_EQ(manager->GetCount(), 3);
    // Each object stands at its place with its model's box before the first step.
    EXPECT_EQ(Position(*manager, 1), gfx::Vector3(5, 10, 0));
    EXPECT_EQ(manager->GetObject(1)->boxSize, gfx::Vector3(2, 2, 2));
    EXPECT_EQ(manager->GetObject(1)->volume.worldMax, gfx::Vector3(6, 11, 1));
}

TEST_F(PhysicsManagerTest, ACrateFallsAndRestsOnTheSlab) {
    auto manager = Load(Object(1, 0, 10, 0) + kSlab);
    RunFrames(*manager, 240);
    EXPECT_NEAR(Position(*manager, 0).y, 2.0f, 0.05f);
    EXPECT_NEAR(Position(*manager, 0).x, 0.0f, 0.01f);
    EXPECT_LT(std::fabs(Velocity(*manager, 0).y), 0.05f);
}

TEST_F(PhysicsManagerTest, APushMovesTheCrateAlongThePush) {
    level.gravity = gfx::Vector3(0, 0, 0);
    auto manager = Load(Object(1, 0, 10, 0));
    EXPECT_TRUE(manager->PushObject(0, gfx::Vector3(3, 0, 0)));
    EXPECT_TRUE(manager->PushObject(0, gfx::Vector3(1, 0, 0)));
    EXPECT_EQ(Velocity(*manager, 0), gfx::Vector3(4, 0, 0));
    RunFrames(*manager, 30);
    const gfx::Vector3 moved = Position(*manager, 0) - gfx::Vector3(0, 10, 0);
    EXPECT_NEAR(moved.x, 2.0f, 0.01f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
    EXPECT_FALSE(manager->PushObject(1, gfx::Vector3(1, 0, 0)));
    EXPECT_FALSE(manager->PushObject(-1, gfx::Vector3(1, 0, 0)));
}

TEST_F(PhysicsManagerTest, ThePlayersBoxShovesACrate) {
    auto manager = Load(Object(1, 0, 2, 0) + kSlab);
    RunFrames(*manager, 60);
    const float restX = Position(*manager, 0).x;
    PhysicsFrame frame = level;
    for (int i = 0; i < 60; ++i) {
        frame.playerPosition = gfx::Vector3(-6.0f + 0.1f * static_cast<float>(i), 2.0f, 0.0f);
        manager->UpdatePlayerBody(frame);
        manager->Step(kFrame, kFrame);
    }
    EXPECT_GT(Position(*manager, 0).x, restX + 0.5f);
}

// A crate dropped over the slab's edge tips over; its world matrix and box corners are where
// Bullet holds the body, and the box it is culled by is the one around all eight corners.
TEST_F(PhysicsManagerTest, TheWorldMatrixMapsTheCornersAsTheBodyLies) {
    auto manager = Load(Object(1, 50.5f, 4, 0) + kSlab);
    RunFrames(*manager, 90);
    const PhysicalObject& crate = *manager->GetObject(0);
    const physics::T3 t = crate.body->GetTransform();
    EXPECT_GT(std::fabs(t.rot.M[0].y), 0.1f) << "the crate should have tipped";
    for (int i = 0; i < 8; ++i) {
        const gfx::Vector3& p = crate.volume.localCorners[i];
        const physics::V3* r = t.rot.M;
        const gfx::Vector3 expected(p.x * r[0].x + p.y * r[1].x + p.z * r[2].x + t.pos.x,
                                    p.x * r[0].y + p.y * r[1].y + p.z * r[2].y + t.pos.y,
                                    p.x * r[0].z + p.y * r[1].z + p.z * r[2].z + t.pos.z);
        const gfx::Vector3 d = crate.volume.worldCorners[i] - expected;
        EXPECT_LT(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z), 1e-4f) << i;
    }
    const gfx::Vector3* corners = crate.volume.worldCorners;
    const auto extreme = [&](float gfx::Vector3::*axis, bool largest) {
        float value = corners[0].*axis;
        for (int i = 1; i < 8; ++i)
            value = largest ? std::max(value, corners[i].*axis) : std::min(value, corners[i].*axis);
        return value;
    };
    for (float gfx::Vector3::*axis : {&gfx::Vector3::x, &gfx::Vector3::y, &gfx::Vector3::z}) {
        EXPECT_EQ(crate.volume.worldMin.*axis, extreme(axis, false));
        EXPECT_EQ(crate.volume.worldMax.*axis, extreme(axis, true));
    }
}

// After the body moved and turned, the crate holds a sphere exactly where its box test says, to the
// edge of that test at every corner and face (the quick refusal in front of it follows the body).
TEST_F(PhysicsManagerTest, ATurnedCrateHoldsASphereExactlyWhereItsBoxDoes) {
    auto manager = Load(Object(1, 50.5f, 4, 0) + kSlab);
    RunFrames(*manager, 90);
    const PhysicalObject& crate = *manager->GetObject(0);
    for (const float radius : {0.0f, 0.5f, 3.0f})
        for (const BoxProbe& probe : ProbesAround(crate.volume.worldCorners, radius))
            EXPECT_EQ(manager->FirstObjectHolding(probe.centre, radius), probe.inside ? 0 : -1)
                << probe.centre.x << " " << probe.centre.y << " " << probe.centre.z << " r " << radius;
}

// The step follows the real frame time within 0.8 and 1.2 times the previous one and 1/45 s,
// never below 1 ms. A frame no longer than the step takes one step; a longer one is split into
// the fewest equal parts no longer than the step, so the world runs by the clock (a falling
// crate's speed tells the time it was given), at most 45 steps a frame.
TEST_F(PhysicsManagerTest, StepLengthsAndCounts) {
    const struct {
        float previous, real, average;
        int steps;
        float step, advanced;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f},              // a zero first frame advances nothing
        {0.01f, 0.03f, 0.03f, 3, 0.012f, 0.03f},        // three times the previous: 1.2 times it
        {0.0222f, 0.0222f, 0.05f, 3, 0.0222f, 0.05f},   // not 0.0666 in three whole steps
        {0.0212f, 0.0212f, 0.0214f, 2, 0.0212f, 0.0214f},  // not twice the frame
        {0.02f, 0.02f, 0.04f, 2, 0.02f, 0.04f},         // whole steps take no third for rounding
        {0.02f, 0.02f, 0.02001f, 2, 0.02f, 0.02001f},   // a hair past a step: not one step, short
        {0.0f, 0.5f, 0.1f, 5, kLongestPhysicsStep, 0.1f},
        {0.02f, 0.0f, 0.0f, 1, 0.016f, 0.016f},
        {0.00101f, 0.0f, 0.0f, 1, kShortestPhysicsStep, kShortestPhysicsStep},
        {0.001f, 0.001f, 50.0f, kMostPhysicsStepsPerFrame, kShortestPhysicsStep, 0.045f},
    };
    level.gravity = gfx::Vector3(0, -10, 0);
    auto manager = Load(Object(1, 0, 0, 0));
    PhysicsStepClock& clock = clocks.back();
    for (const auto& c : cases) {
        clock.previousStep = c.previous;
        const float before = Velocity(*manager, 0).y;
        EXPECT_EQ(manager->Step(c.real, c.average), c.steps) << c.previous << " " << c.real << " " << c.average;
        EXPECT_FLOAT_EQ(clock.previousStep, c.step) << c.previous << " " << c.real << " " << c.average;
        EXPECT_NEAR(before - Velocity(*manager, 0).y, 10.0f * c.advanced, 1e-4f)
            << c.previous << " " << c.real << " " << c.average;
    }
    // Frames just short of, at and just past whole steps: no part is longer than the step; in one
    // part fewer (when there are two or more) each would be; together they make the frame.
    for (const float step : {1.0f / 60.0f, 0.02f, kLongestPhysicsStep})
        for (int whole = 1; whole <= 4; ++whole)
            for (const float over : {-0.0005f, 0.0f, 0.0001f, 0.0009f, 0.002f}) {
                const float average = step * static_cast<float>(whole) * (1.0f + over);
                clock.previousStep = step;
                const float before = Velocity(*manager, 0).y;
                const int steps = manager->Step(step, average);
                EXPECT_LE(average / static_cast<float>(steps), step) << step << " " << average;
                EXPECT_TRUE(steps == 1 || average / static_cast<float>(steps - 1) > step)
                    << step << " " << average << " in " << steps;
                EXPECT_NEAR(before - Velocity(*manager, 0).y, 10.0f * std::max(average, step), 1e-4f)
                    << step << " " << average;
            }
    // Frames of 0 ms shrink the step to 1 ms and no further.
    clock.previousStep = 0.02f;
    for (int frame = 0; frame < 100; ++frame) ASSERT_EQ(manager->Step(0.0f, 0.0f), 1);
    EXPECT_FLOAT_EQ(clock.previousStep, kShortestPhysicsStep);
}

TEST_F(PhysicsManagerTest, ExplosionsPushObjectsInReachForOneSecond) {
    level.gravity = gfx::Vector3(0, 0, 0);
    auto manager = Load(Object(1, 0, 0, 0) + Object(1, 20, 0, 0) + Object(1, 40, 0, 0));
    ASSERT_TRUE(manager->AddExplosion(-3, 0, 0, 5, 1.0f));  // reaches object 0 only
    ASSERT_TRUE(manager->AddExplosion(40, 0, 0, 1, 2.0f));  // at object 2's centre
    for (int frame = 0; frame < 8; ++frame) manager->ApplyExplosions(0.125f);  // ages 0.125 .. 1.0
    EXPECT_EQ(Velocity(*manager, 0), gfx::Vector3(8, 0, 0));
    EXPECT_EQ(Velocity(*manager, 1), gfx::Vector3(0, 0, 0));
    EXPECT_EQ(Velocity(*manager, 2), gfx::Vector3(0, 16, 0));  // straight up
    EXPECT_TRUE(manager->GetExplosion(0).live);
    manager->ApplyExplosions(0.125f);
    EXPECT_FALSE(manager->GetExplosion(0).live);
    EXPECT_EQ(Velocity(*manager, 0), gfx::Vector3(8, 0, 0));

    for (int i = 0; i < kExplosionRecords; ++i) ASSERT_TRUE(manager->AddExplosion(0, 0, 0, 1, 1)) << i;
    EXPECT_FALSE(manager->AddExplosion(0, 0, 0, 1, 1));
}

// A crate in front of the camera lights up pixels in the scene pass; one behind it is culled.
TEST_F(PhysicsManagerTest, DrawsTheObjectsInView) {
    ASSERT_TRUE(engine->CreateEffectArray());
    engine->objectMappingEffect = engine->LoadEffect("ObjectMapping.fx");
    Effect* effect = engine->GetEffect(engine->objectMappingEffect);
    ASSERT_NE(effect, nullptr);
    effect->BindObjectHandles();
    level.gravity = gfx::Vector3(0, 0, 0);
    auto manager = Load(Object(1, 0, 0, 0));
    RunFrames(*manager, 1);

    gfx::Device* device = display->Device();
    const gfx::Vector3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    gfx::MatrixLookAtLH(&engine->effectInputs.view, &eye, &at, &up);
    gfx::MatrixPerspectiveFovLH(&engine->effectInputs.projection, 1.0f, 64.0f / 48.0f, 0.1f, 100.0f);
    gfx::Matrix viewProjection;
    gfx::MatrixMultiply(&viewProjection, &engine->effectInputs.view, &engine->effectInputs.projection);
    Frustum frustum;
    frustum.Build(viewProjection);
    auto drawnPixels = [&] {
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        effect->BeginLitObjectPass();
        effect->GetEffect()->Pass(0);
        manager->Render(1, frustum, *engine, *engine);
        effect->GetEffect()->End();
        device->EndScene();
        int lit = 0;
        for (uint32_t texel : display->ReadRenderTarget()) lit += (texel & 0x00FFFFFF) != 0;
        return lit;
    };
    EXPECT_GT(drawnPixels(), 0);
    manager->PushObject(0, gfx::Vector3(0, 0, -60 / kFrame));  // far behind the camera after a frame
    RunFrames(*manager, 1);
    EXPECT_EQ(drawnPixels(), 0);
}

// "AddExplosion" as a script calls it: nothing without the level's objects, dropped when full.
TEST_F(PhysicsManagerTest, TheExplosionCommandFillsTheRecords) {
    auto manager = Load(Object(1, 0, 0, 0));
    ScriptCall call(*engine, program / "data" / unique);
    call("AddExplosion", {1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    EXPECT_FALSE(manager->GetExplosion(0).live);
    engine->physicsManager = manager.get();
    for (int i = 0; i <= kExplosionRecords; ++i) call("AddExplosion", {1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    const ExplosionRecord& first = manager->GetExplosion(0);
    EXPECT_TRUE(first.live);
    EXPECT_EQ(first.centre, gfx::Vector3(1, 2, 3));
    EXPECT_EQ(first.radius, 4.0f);
    EXPECT_EQ(first.force, 5.0f);
    EXPECT_TRUE(manager->GetExplosion(kExplosionRecords - 1).live);
    engine->physicsManager = nullptr;
}

TEST_F(PhysicsManagerTest, AProjectileHitsOnlyTheFirstObjectHoldingIt) {
    level.gravity = gfx::Vector3(0, 0, 0);
    auto manager = Load(Object(1, 0, 0, 0) + Object(1, 0.5f, 0, 0));
    const gfx::Vector3 listener(0, 0, 0);
    EXPECT_TRUE(manager->HitByProjectile(gfx::Vector3(0.5f, 0, 0), gfx::Vector3(0, 0, 7), 0.1f, listener, 100));
    EXPECT_EQ(Velocity(*manager, 0), gfx::Vector3(0, 0, 7));
    EXPECT_EQ(Velocity(*manager, 1), gfx::Vector3(0, 0, 0));
    EXPECT_FALSE(manager->HitByProjectile(gfx::Vector3(30, 0, 0), gfx::Vector3(0, 0, 7), 0.1f, listener, 100));
}

TEST_F(PhysicsManagerTest, WithoutASimulatorNothingIsTouched) {
    auto check = [](PhysicsManager& manager, int count) {
        EXPECT_EQ(manager.GetCount(), count);
        manager.UpdatePlayerBody(PhysicsFrame{});
        EXPECT_TRUE(manager.ApplyExplosions(0.1f));
        manager.Step(kFrame, kFrame);
        EXPECT_FALSE(manager.PushObject(count, gfx::Vector3(1, 0, 0)));
        EXPECT_EQ(manager.GetObject(count), nullptr);
    };
    PhysicsStepClock clock;
    PhysicsManager empty(*engine, clock, nullptr, nullptr);
    check(empty, 0);
    EXPECT_FALSE(empty.AddExplosion(0, 0, 0, 1, 1));
    EXPECT_FALSE(empty.HitByProjectile(gfx::Vector3(0, 0, 0), gfx::Vector3(1, 0, 0), 5, gfx::Vector3(0, 0, 0), 1));
    EXPECT_FALSE(empty.LoadObjects((unique + "/absent.osk").c_str(), level));
    EXPECT_FALSE(empty.HasSimulator());

    // A model that cannot be loaded stops the load: only the objects built before it remain.
    bool loaded = true;
    auto partial = Load(Object(1, 0, 0, 0) + Object(1, 5, 0, 0, "missing.x") + Object(1, 9, 0, 0), &loaded);
    EXPECT_FALSE(loaded);
    check(*partial, 1);
    const std::vector<std::string> log = LogLines();
    const std::string missing = unique + "/missing.x";
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
              (std::vector<std::string>{"Could Not Load Object:", missing, "Failed to Load Physical Object.",
                                        missing}));

    EXPECT_TRUE(partial->Clear());
    check(*partial, 0);
    EXPECT_FALSE(partial->AddExplosion(0, 0, 0, 1, 1));
}

// Objects of a flat model get their boxes raised: the first few are named, then one count.
TEST_F(PhysicsManagerTest, RaisedObjectBoxesNameTheFirstFewThenLogTheirCount) {
    WriteFile("models", "flat.x", BoxModel(0.0f));
    std::string file;
    for (int i = 0; i < 40; ++i) file += Object(1, 5.0f * static_cast<float>(i), 0, 0, "flat.x");
    LogLines();
    bool loaded = false;
    auto manager = Load(file, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(manager->GetCount(), 40);
    EXPECT_EQ(LogLines(), CountedFaultLines("Physical Object Box Raised:", unique + "/flat.x",
                                            "Physical Object Boxes Raised:", unique + "/physics.osk", 40));
}

// Numbers at the edge of the float range are finite, so they reach the simulation; stepping them
// must not fault, whatever the bodies then do.
TEST_F(PhysicsManagerTest, HugeFiniteValuesStepWithoutFault) {
    bool loaded = false;
    auto manager = Load(Object(3e38f, 0, 3e38f, 0) + Object(1, -3e38f, 0, 1e-38f) + "BODY# 0 0 0 3e38 3e38 3e38\n" +
                            Object(1, 0, 5, 0) + kSlab,
                        &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(manager->AddExplosion(0, 0, 0, 3e38f, 3e38f));
    for (int frame = 0; frame < 30; ++frame) {
        manager->ApplyExplosions(kFrame);
        manager->Step(kFrame, kFrame);
    }
    EXPECT_EQ(manager->GetCount(), 3);
}

// Two levels loaded from one file and fed the same frames move exactly alike.
TEST_F(PhysicsManagerTest, TheSameFramesGiveTheSameMotion) {
    const std::string file = Object(1, 0, 6, 0) + Object(2, 0.5f, 9, 0.3f) + Object(1, 1, 12, -0.2f) + kSlab;
    auto first = Load(file);
    auto second = Load(file);
    for (PhysicsManager* manager : {first.get(), second.get()}) {
        manager->PushObject(1, gfx::Vector3(1, 0, 0));
        manager->AddExplosion(0, 1, 0, 8, 0.5f);
        for (int frame = 0; frame < 120; ++frame) {
            manager->ApplyExplosions(kFrame);
            manager->Step(kFrame, kFrame * 2.0f);
        }
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&first->GetObject(i)->world, &second->GetObject(i)->world, sizeof(gfx::Matrix)), 0) << i;
}

}  // namespace
