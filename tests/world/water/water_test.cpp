// The water: its tiles, the recentring that follows the camera, the wave time, and the water that is
// not there (never loaded, a missing mesh, texture or effect).
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/Effect.h"
#include "support/world_scene.h"
#include "world/sky/SkyBoxManager.h"
#include "world/water/WaterManager.h"

namespace {

// Each test gets a fresh 64 by 48 scene, held in an optional so TearDown destroys it before the
// next test builds its own; SetUp stops the test with the scene's error.
class WaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.emplace(64, 48);
        ASSERT_TRUE(scene->Ok()) << scene->Error();
    }
    void TearDown() override { scene.reset(); }

    Engine& engine() { return scene->GetEngine(); }
    WaterManager& water() { return *engine().waterManager; }
    bool Load(float tileScale, const char* mesh = DemoWorld::kWaterMesh, const char* texture = DemoWorld::kWaterTexture) {
        return water().Load(mesh, texture, DemoWorld::kCaustic, tileScale, 4, 7);
    }
    // One frame with the camera at x, z; returns the draws it made.
    uint64_t Frame(float x, float z, double seconds = 0.02) {
        // The eye is stored negated, so a camera at x, z is written as -x, -z; with eye.x at -500
        // the water centres on x 500.
        engine().effectInputs.eye = gfx::Vector3(-x, -30.0f, -z);
        engine().clock.averageTick = seconds;
        gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
        // Counts are reset so the returned number holds only the water's draws.
        device->ResetDrawCounts();
        water().Render();
        return device->GetDrawCounts().draws;
    }

    std::optional<WorldScene> scene;
};

TEST_F(WaterTest, TilesFollowTheCameraWithoutSnapping) {
    engine().effectInputs.eye = gfx::Vector3(-500.0f, -30.0f, -300.0f);
    ASSERT_TRUE(Load(1.0f));
    EXPECT_EQ(water().GetHitParticle(), 4);
    EXPECT_EQ(water().GetHitSound(), 7);
    EXPECT_EQ(water().GetCentre().x, 500.0f);
    // The tiles form an eight by eight grid 64 apart: x runs from -192 to 256 and z from 192 to
    // -256, at the default level -0.25.
    EXPECT_EQ(water().GetTile(0, 0), gfx::Vector3(-192.0f, -0.25f, 192.0f));
    EXPECT_EQ(water().GetTile(7, 7), gfx::Vector3(256.0f, -0.25f, -256.0f));

    EXPECT_EQ(Frame(500.0f, 300.0f), 64u);
    EXPECT_EQ(water().GetFirstTileSign(), -1.0f);
    EXPECT_EQ(water().GetOffset().x, -64.0f);

    // Exactly the reach away does not recentre; 70 along +x in one frame does, once.
    Frame(564.0f, 300.0f);
    // 564 is 64 from the centre at 500, still within the reach at scale 1; 570 is 70 away, so the
    // offset goes from -64 to -64 + 70 = 6 and the centre to 570.
    EXPECT_EQ(water().GetOffset().x, -64.0f);
    EXPECT_EQ(water().GetFirstTileSign(), -1.0f);
    Frame(570.0f, 300.0f);
    EXPECT_EQ(water().GetOffset().x, 6.0f);
    EXPECT_EQ(water().GetCentre().x, 570.0f);
    EXPECT_EQ(water().GetFirstTileSign(), 1.0f) << "every tile's sign flips";
    // Both axes at once flip it twice.
    Frame(700.0f, 100.0f);
    // From 570, 300 the camera moves 130 along x and -200 along z, so x gives 6 + 130 = 136, and
    // both axes recentre, flipping the sign back to -1.
    EXPECT_EQ(water().GetOffset().x, 136.0f);
    EXPECT_EQ(water().GetOffset().z, 64.0f - 200.0f);
    EXPECT_EQ(water().GetFirstTileSign(), -1.0f);

    // A larger tile scale reaches further.
    ASSERT_TRUE(Load(2.0f));
    // Reloading at scale 2 recentres on the camera at x 700 with offset -64; 100 further along
    // stays inside the doubled reach.
    Frame(engine().effectInputs.eye.x * -1.0f + 100.0f, 100.0f);
    EXPECT_EQ(water().GetOffset().x, -64.0f);
}

TEST_F(WaterTest, WaveTimeStaysBelowOneTurn) {
    ASSERT_TRUE(Load(1.0f));
    // 315 frames of 0.02 s make 6.30 s; the time wraps below one turn, leaving about 0.02 after
    // the last frame.
    for (int frame = 0; frame < 315; ++frame) {
        Frame(0.0f, 0.0f, 0.02);
        EXPECT_LE(water().GetTime(), 6.28f + 0.02f);
    }
    EXPECT_NEAR(water().GetTime(), 0.02f, 1e-3f);
    water().SetLevel(10.0f);
    EXPECT_EQ(water().GetLevel(), 10.0f);
}

// The fog and the sky's cube reach the water at each draw, whichever section the level gave first.
TEST_F(WaterTest, TheSkyLoadedAfterTheWaterIsItsEnvironment) {
    ASSERT_TRUE(Load(1.0f));
    ASSERT_TRUE(scene->LoadSky(DemoWorld::kSky));
    Frame(0.0f, 0.0f);
    gfx::Effect* effect = engine().GetEffect(engine().waterEffect)->GetEffect();
    gfx::BaseTexture* environment = nullptr;
    ASSERT_EQ(effect->GetTexture("envTex", &environment), gfx::D3D_OK);
    EXPECT_EQ(environment, engine().skyBoxManager->GetCubeTexture());
    // Releases the reference the effect's lookup handed out.
    gfx::SafeRelease(environment);
}

TEST_F(WaterTest, WaterThatIsNotThereDrawsNothingAndHitsNothing) {
    EXPECT_FALSE(water().IsLoaded());
    EXPECT_EQ(Frame(0.0f, 0.0f), 0u);
    EXPECT_EQ(water().GetHitParticle(), -1);
    EXPECT_EQ(water().GetHitSound(), -1);
    EXPECT_EQ(water().GetLevel(), -0.25f);

    struct Case {
        const char* name;
        const char* mesh;
        const char* texture;
        bool effect;
    };
    const Case cases[] = {
        {"missing mesh", "no_such_water.x", DemoWorld::kWaterTexture, true},
        {"mesh outside the models folder", "../textures/water.bmp", DemoWorld::kWaterTexture, true},
        {"empty mesh name", "", DemoWorld::kWaterTexture, true},
        {"missing texture", DemoWorld::kWaterMesh, "no_such_water.bmp", true},
        {"no water effect", DemoWorld::kWaterMesh, DemoWorld::kWaterTexture, false},
    };
    const int waterEffect = engine().waterEffect;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the scene's own water effect; only the no-effect case clears it,
        // and only before the second Load.
        engine().waterEffect = waterEffect;
        // A good load first shows that a failed load also drops water already loaded, not only
        // that nothing appears from nothing.
        ASSERT_TRUE(Load(1.0f));
        if (!c.effect) engine().waterEffect = -1;
        EXPECT_FALSE(Load(1.0f, c.mesh, c.texture));
        EXPECT_FALSE(water().IsLoaded());
        EXPECT_EQ(water().GetHitParticle(), -1);
        EXPECT_EQ(water().GetHitSound(), -1);
        EXPECT_EQ(Frame(0.0f, 0.0f), 0u);
    }
}

}  // namespace
