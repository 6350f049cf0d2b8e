// The actor's motion: damping, integration, the facing vectors and when its matrices change.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "gameplay/actor/Actor.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Checks each component on its own within the tolerance.
void ExpectNear(const gfx::Vector3& actual, const gfx::Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Actor, StartsAtRestFacingPlusZ) {
    Actor actor(0, 0, "./", 1);
    ExpectNear(actor.GetForward(), {0, 0, 1});
    ExpectNear(actor.GetRight(), {1, 0, 0});
    ExpectNear(actor.GetPosition(), {0, 0, 0});
    ExpectNear(actor.GetRotation(), {0, 0, 0});
    ExpectNear(actor.GetVelocity(), {0, 0, 0});
    ExpectNear(actor.GetSpin(), {0, 0, 0});
    EXPECT_EQ(actor.GetDamping(), 0.0f);
    EXPECT_EQ(actor.GetIndex(), -1);
}

TEST(Actor, FacingFollowsYawAndPitchAfterTheUpdate) {
    struct Case {
        gfx::Vector3 rotation;
        gfx::Vector3 forward, right;
    };
    // With pitch 0.5, forward is (0, -tan 0.5, 1) scaled to unit length, i.e. (0, -sin 0.5, cos
    // 0.5), about (0, -0.479, 0.878).
    const float down = -std::tan(0.5f);
    const float length = std::sqrt(1.0f + down * down);
    // In these cases x is the pitch and y the yaw: a yaw of pi/2 turns forward from +z to +x and
    // right from +x to -z.
    const Case cases[] = {
        {{0, kPi / 2, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, kPi, 0}, {0, 0, -1}, {-1, 0, 0}},
        // A positive pitch points forward down.
        {{0.5f, 0, 0}, {0, down / length, 1 / length}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Actor actor(0, 0, "./", 1);
        actor.SetRotationVector(c.rotation);
        ExpectNear(actor.GetForward(), {0, 0, 1});  // not before the update
        actor.Update(0.1f, 1);
        ExpectNear(actor.GetForward(), c.forward);
        ExpectNear(actor.GetRight(), c.right);
    }
}

// Velocity 2 with damping 0.5 over one second: the velocity is halved to 1 first, so the actor
// moves 1, not 2.
TEST(Actor, DampingAppliesBeforeTheMove) {
    Actor actor(0, 0, "./", 1);
    actor.SetDamping(0.5f);
    actor.SetVelocity(2, 0, 0);
    actor.Update(1.0f, 1);
    ExpectNear(actor.GetPosition(), {1, 0, 0});
    ExpectNear(actor.GetVelocity(), {1, 0, 0});
}

// With the move flag 0 the position stays put, yet velocity and spin are both halved and the yaw
// still advances by the damped spin of 0.5.
TEST(Actor, WithoutTheMoveFlagOnlyTheTurnAndDampingRun) {
    Actor actor(0, 0, "./", 1);
    actor.SetDamping(0.5f);
    actor.SetVelocity(2, 0, 0);
    actor.SetSpin(0, 1, 0);
    actor.Update(1.0f, 0);
    ExpectNear(actor.GetPosition(), {0, 0, 0});
    ExpectNear(actor.GetVelocity(), {1, 0, 0});
    ExpectNear(actor.GetSpin(), {0, 0.5f, 0});
    ExpectNear(actor.GetRotation(), {0, 0.5f, 0});
}

// _41 and _43 are the x and z translation in the fourth row. The world matrix keeps the position
// from the last Update, while the translation matrix follows SetPosition at once.
TEST(Actor, WorldMatrixChangesOnlyInTheUpdate) {
    Actor actor(0, 0, "./", 1);
    actor.SetPosition(1, 2, 3);
    actor.Update(0.0f, 1);
    actor.SetPosition(7, 8, 9);
    EXPECT_EQ(actor.GetWorldMatrix()._41, 1.0f);
    EXPECT_EQ(actor.GetWorldMatrix()._43, 3.0f);
    EXPECT_EQ(actor.GetTranslationMatrix()._41, 7.0f);
    actor.Update(0.0f, 1);
    EXPECT_EQ(actor.GetWorldMatrix()._41, 7.0f);
    gfx::Matrix product;
    // The inverse is rebuilt together with the world matrix, so their product is the identity.
    gfx::MatrixMultiply(&product, &actor.GetWorldMatrix(), &actor.GetInverseWorldMatrix());
    EXPECT_TRUE(gfx::MatrixIsIdentity(&product));
}

// Two actors built alike, one advanced by Update and one by UpdateAlt over 0.5 seconds, with a
// prediction for the same step taken before the update.
TEST(Actor, PredictionAndTheAlternativeUpdateAgreeWithTheUpdate) {
    auto make = [] {
        auto actor = std::make_unique<Actor>(0, 0, "./", 1);
        actor->SetPosition(3, 1, -2);
        actor->SetRotation(0.2f, 1.1f, -0.3f);
        actor->SetDamping(0.25f);
        actor->SetVelocity(4, -1, 2);
        actor->SetSpin(0.1f, 0.2f, 0.3f);
        return actor;
    };
    auto first = make(), second = make();
    gfx::Matrix predicted;
    first->PredictWorldMatrix(&predicted, 0.5f, 1);
    first->Update(0.5f, 1);
    second->UpdateAlt(0.5f, 1);
    const gfx::Matrix& world = first->GetWorldMatrix();
    // Walks all 16 elements in storage order from _11; the two updates must agree to within 1e-6.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR((&world._11)[i], (&second->GetWorldMatrix()._11)[i], 1e-6f) << i;
    // The prediction turns by nothing: only its translation matches the update's.
    EXPECT_NEAR(predicted._41, world._41, 1e-5f);
    EXPECT_NEAR(predicted._42, world._42, 1e-5f);
    EXPECT_NEAR(predicted._43, world._43, 1e-5f);
}

}  // namespace
