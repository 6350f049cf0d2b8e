// "ParticleEffect" and "PositionParticle" as a script calls them.
#include "tests/world/particles/particle_fixture.h"
#include "tests/world/script_call.h"

namespace {

class ParticleCommandsTest : public ParticleFixture {};

TEST_F(ParticleCommandsTest, StartAndMoveAnEffectByName) {
    ASSERT_TRUE(Load("BEGIN# EFFECTNAME# puff END#"));
    ScriptCall call(*engine, program / "data" / unique);
    // No particle manager yet: no effect starts.
    EXPECT_EQ(call("ParticleEffect", {"puff", 1.0f, 2.0f, 3.0f}).asInt(), -1);
    engine->particleSystemManager = particles.get();

    EXPECT_EQ(call("ParticleEffect", {"nothing", 1.0f, 2.0f, 3.0f}).asInt(), -1);
    EXPECT_EQ(call("ParticleEffect", {"puff", 1.0f, 2.0f, 3.0f}).asInt(), 0);
    EXPECT_EQ(particles->GetSystem(0)->position, gfx::Vector3(1, 2, 3));

    EXPECT_TRUE(call("PositionParticle", {0, 4.0f, 5.0f, 6.0f}).asBool());
    EXPECT_EQ(particles->GetSystem(0)->position, gfx::Vector3(4, 5, 6));
    EXPECT_FALSE(call("PositionParticle", {1, 4.0f, 5.0f, 6.0f}).asBool());  // not live
    EXPECT_FALSE(call("PositionParticle", {kLiveParticleSystems, 4.0f, 5.0f, 6.0f}).asBool());
    // System -1 reads no more arguments and keeps the caller's result.
    EXPECT_EQ(call("PositionParticle", {-1}).asString(), skString("unset"));
    engine->particleSystemManager = nullptr;
}

}  // namespace
