// Live particle systems: starting, batches, emission by rate, ageing, looping, growth, the index
// checks and drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Frustum.h"
#include "tests/world/particles/particle_fixture.h"

namespace {

using ParticleSystemTest = ParticleFixture;

// Each emitter batch holds at most 99 particles; a count fills whole batches and the remainder
// goes in the next. For example, 250 gives 99, 99 and 52.
TEST_F(ParticleSystemTest, AStartEmitsItsParticlesInBatchesOf99) {
    const struct {
        int particles;
        std::vector<int> batches;
    } cases[] = {{99, {99}}, {150, {99, 51}}, {198, {99, 99}}, {250, {99, 99, 52}}, {0, {}},
                 {99 * 60, std::vector<int>(kEmittersPerSystem, 99)}};  // stops when no emitter is free
    std::string text;
    for (const auto& c : cases) text += "BEGIN# LIFETIME# 1 NUMPARTICLES# " + std::to_string(c.particles) + " END#\n";
    ASSERT_TRUE(Load(text));
    for (int d = 0; d < static_cast<int>(std::size(cases)); ++d) {
        // In a fresh manager the slots are handed out in order, so the d-th spawn, of definition
        // d, lands in slot d.
        const int live = particles->Spawn(1, 2, 3, d);
        ASSERT_EQ(live, d);
        EXPECT_EQ(Batches(live), cases[d].batches) << cases[d].particles;
        EXPECT_EQ(particles->GetSystem(live)->position, gfx::Vector3(1, 2, 3));
    }
}

TEST_F(ParticleSystemTest, ParticlesStartWithinTheirRanges) {
    // A fixed seed makes the draws repeatable; the checks hold for any draw within the ranges.
    std::srand(7);
    ASSERT_TRUE(Load("BEGIN# VELOCITY# -1 2 3 1 4 3 STARTOFFSET# 0.5 0 0 1.5 0 0 ACCELERATION# 1 1 1 2 1 1 "
                     "NUMPARTICLES# 99 LIFETIME# 1 END#"));
    const int live = particles->Spawn(0, 0, 0, 0);
    const ParticleType& system = *particles->GetSystem(live);
    // Acceleration is drawn once per system between its bounds; equal y bounds give exactly 1.
    EXPECT_GE(system.acceleration.x, 1.0f);
    EXPECT_LT(system.acceleration.x, 2.0f);
    EXPECT_EQ(system.acceleration.y, 1.0f);
    for (int i = 0; i < 99; ++i) {
        // Each particle's x, y and z fall within the velocity bounds and w within the start
        // offset's x bounds. Upper bounds are exclusive.
        const gfx::Vector4& p = system.batches.particles[0][i];
        EXPECT_TRUE(p.x >= -1 && p.x < 1 && p.y >= 2 && p.y < 4 && p.z == 3 && p.w >= 0.5f && p.w < 1.5f) << i;
    }
}

// EMITRATE# 10 in frames of 0.04 s: the accumulator passes 0.1 s on the third frame.
TEST_F(ParticleSystemTest, EmissionFollowsTheRate) {
    // The second record's rate of 1e30 asks for more particles in one frame than the emitters can
    // hold.
    ASSERT_TRUE(Load("BEGIN# EMITRATE# 10 LIFETIME# 5 END# BEGIN# EMITRATE# 1e30 LIFETIME# 5 END#"));
    const int live = particles->Spawn(0, 0, 0, 0);
    particles->Update(0.04f);
    particles->Update(0.04f);
    // After two frames only 0.08 s has built up, short of the 0.1 s interval that a rate of 10
    // gives.
    EXPECT_TRUE(Batches(live).empty());
    particles->Update(0.04f);
    // The third frame brings the total to 0.12 s and one particle is emitted, into one batch.
    EXPECT_EQ(Batches(live), std::vector<int>{1});
    // The accumulator drops to exactly 0 rather than keeping the 0.02 s left over.
    EXPECT_EQ(particles->GetSystem(live)->emitAccumulator, 0.0f);

    // A rate beyond every emitter fills them and stops.
    const int flood = particles->Spawn(0, 0, 0, 1);
    particles->Update(0.04f);
    EXPECT_EQ(Batches(flood), std::vector<int>(kEmittersPerSystem, 99));
}

TEST_F(ParticleSystemTest, SystemsEndAfterTheirTotalTimeOrLoop) {
    ASSERT_TRUE(Load("BEGIN# TOTALTIME# 2 LIFETIME# 9 NUMPARTICLES# 5 END# "
                     "BEGIN# TOTALTIME# 0 EMITRATE# 10 LIFETIME# 9 END# BEGIN# LIFETIME# 0.75 NUMPARTICLES# 5 END#"));
    const int timed = particles->Spawn(0, 0, 0, 0);
    const int looping = particles->Spawn(0, 0, 0, 1);
    const int short_lived = particles->Spawn(0, 0, 0, 2);
    // Four frames of 0.5 s bring the systems to exactly 2 s.
    for (int frame = 0; frame < 4; ++frame) particles->Update(0.5f);
    EXPECT_TRUE(particles->GetSystem(timed)->active);  // 2 s is not past 2 s
    EXPECT_TRUE(Batches(short_lived).empty());         // older than its lifetime
    // The fifth frame passes 2 s, so the timed system stops and its batches are emptied.
    particles->Update(0.5f);
    EXPECT_FALSE(particles->GetSystem(timed)->active);
    EXPECT_TRUE(Batches(timed).empty());
    EXPECT_TRUE(particles->GetSystem(looping)->active);
    // The looping system's time reads 0 after the frame instead of running on.
    EXPECT_EQ(particles->GetSystem(looping)->time, 0.0f);
    EXPECT_EQ(Batches(looping).size(), 5u);  // 5 particles a frame, each frame a batch

    // The slot of the ended system starts afresh, without the batches it had.
    EXPECT_EQ(particles->Spawn(0, 0, 0, 0), timed);
    EXPECT_EQ(Batches(timed), std::vector<int>{5});

    // Clear deactivates every live slot and empties its batches.
    particles->Clear();
    for (int live = 0; live < kLiveParticleSystems; ++live) {
        EXPECT_FALSE(particles->GetSystem(live)->active);
        EXPECT_TRUE(Batches(live).empty());
    }
}

TEST_F(ParticleSystemTest, SizeGrowsToItsGrowth) {
    ASSERT_TRUE(Load("BEGIN# SIZE# 1 GROW# 4 END#"));
    const int live = particles->Spawn(0, 0, 0, 0);
    // Updates add up to 0.25, 0.75 and 1.75 s. The size goes from 1 to 2, reaches 4, then stays at
    // the GROW# value.
    const float steps[][2] = {{0.25f, 2.0f}, {0.5f, 4.0f}, {1.0f, 4.0f}};
    for (const auto& step : steps) {
        particles->Update(step[0]);
        EXPECT_FLOAT_EQ(particles->GetSystem(live)->size, step[1]);
    }
}

TEST_F(ParticleSystemTest, IndicesOutsideTheSystemsOrDefinitionsChangeNothing) {
    ASSERT_TRUE(Load("BEGIN# EFFECTNAME# puff END#"));
    // A definition index of -1, or one past the single definition, starts nothing, and so does an
    // unknown name.
    EXPECT_EQ(particles->Spawn(0, 0, 0, -1), -1);
    EXPECT_EQ(particles->Spawn(0, 0, 0, 1), -1);
    EXPECT_EQ(particles->SpawnByName(0, 0, 0, "nothing"), -1);
    // -1, the slot count itself and a far larger number all lie outside the live slots.
    for (int live : {-1, 0, kLiveParticleSystems, 1 << 30}) {
        EXPECT_FALSE(particles->SetPosition(1, 1, 1, live)) << live;
        EXPECT_FALSE(particles->SetAcceleration(1, 1, 1, live)) << live;
    }
    // Slot 0 is still at the origin because every call above failed.
    EXPECT_EQ(particles->GetSystem(0)->position, gfx::Vector3(0, 0, 0));

    // Spawning by name fills every live slot in order; once none is free, the next spawn returns
    // -1.
    for (int live = 0; live < kLiveParticleSystems; ++live) ASSERT_EQ(particles->SpawnByName(4, 5, 6, "puff"), live);
    EXPECT_EQ(particles->SpawnByName(0, 0, 0, "puff"), -1);
    // Slot 149 was filled by the loop, so moving it and setting its acceleration succeed.
    EXPECT_TRUE(particles->SetPosition(7, 8, 9, 149));
    EXPECT_TRUE(particles->SetAcceleration(0, 1, 0, 149));
    EXPECT_EQ(particles->GetSystem(149)->position, gfx::Vector3(7, 8, 9));
    EXPECT_EQ(particles->GetSystem(149)->acceleration, gfx::Vector3(0, 1, 0));
}

// Particles in front of the camera light up the middle of the screen; an animated effect's
// frame moves on as it is drawn and wraps after its last frame.
TEST_F(ParticleSystemTest, DrawsTheBatchesInView) {
    WriteBmp("textures", "glow.bmp", 4, 4);
    for (int k = 0; k < 3; ++k) WriteBmp("textures", "flame" + std::to_string(k) + ".bmp", 4, 4);
    // Two definitions: white, fully opaque particles that live long enough to stay on screen, and
    // a three-frame animated flame built from flame0 to flame2.
    ASSERT_TRUE(Load("BEGIN# TEXTURENAME# " + Name("glow.bmp") +
                     " COLOR# 1 1 1 1 COLORFADE01# 1 1 1 1 COLORFADE02# 1 1 1 1 COLORFADE03# 1 1 1 1"
                     " SIZE# 3 LIFETIME# 100 NUMPARTICLES# 20 RADIUS# 5 END#"
                     " BEGIN# TYPE# ANIMATED 3 0.1 TEXTURENAME# " + Name("flame.bmp") + " RADIUS# 5 LIFETIME# 1 END#"));
    gfx::Device* device = display->Device();
    // The eye sits at z -20 looking at the origin, so a system at the origin is in view and one at
    // z -500 lies behind the eye.
    const gfx::Vector3 eye(0, 0, -20), at(0, 0, 0), up(0, 1, 0);
    gfx::MatrixLookAtLH(&engine->effectInputs.view, &eye, &at, &up);
    gfx::MatrixPerspectiveFovLH(&engine->effectInputs.projection, 1.0f, 64.0f / 48.0f, 0.1f, 100.0f);
    engine->effectInputs.exposure = 3.0f;
    gfx::Matrix viewProjection;
    gfx::MatrixMultiply(&viewProjection, &engine->effectInputs.view, &engine->effectInputs.projection);
    Frustum frustum;
    // The frustum built from view times projection decides which batches Render draws.
    frustum.Build(viewProjection);

    auto drawnPixels = [&] {
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        particles->Render(frustum);
        device->EndScene();
        int lit = 0;
        // A pixel counts as lit when any colour channel is nonzero; alpha is masked because the
        // clear colour's alpha is already FF.
        for (uint32_t texel : display->ReadRenderTarget()) lit += (texel & 0x00FFFFFF) != 0;
        return lit;
    };
    // Nothing has been spawned yet, so nothing is drawn.
    EXPECT_EQ(drawnPixels(), 0);
    const int live = particles->Spawn(0, 0, 0, 0);
    EXPECT_GT(drawnPixels(), 0);
    particles->SetPosition(0, 0, -500, live);  // behind the camera
    EXPECT_EQ(drawnPixels(), 0);
    particles->SetPosition(0, 0, 0, live);

    const int animated = particles->Spawn(0, 0, 0, 1);
    // Each 0.15 s update followed by a draw moves the three-frame animation on by one, wrapping
    // from 2 back to 0.
    const int frames[] = {1, 2, 0, 1};
    for (int expected : frames) {
        particles->Update(0.15f);
        drawnPixels();
        EXPECT_EQ(particles->GetSystem(animated)->frame, expected);
    }
}

}  // namespace
