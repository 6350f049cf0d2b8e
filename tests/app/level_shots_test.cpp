// Shots against the engine's live level through LevelShots: the demo terrain lifts and ends a shot,
// ground below the water level ends it on the water, a world object's triangles stop it, and what a
// level lacks lets it fly on.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gameplay/pawns/Pawn.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "tests/gameplay/shot_recorder.h"
#include "world/animation/AnimatedMesh.h"
#include "world/terrain/Terrain.h"
#include "world/water/WaterManager.h"

namespace {

class LevelShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.emplace(64, 48);
        ASSERT_TRUE(scene->Ok()) << scene->Error();
        const std::string types = files.WriteText("data/", "shots.osk", "BEGIN# SPEED# 10 SIZE# 0.5 RANGE# 400 END#");
        ASSERT_TRUE(shots.LoadData((ProgramFiles::Program() / "data" / types).c_str(), types.c_str(), nullptr));
    }
    void TearDown() override { scene.reset(); }
    Engine& engine() { return scene->GetEngine(); }
    // Fires one shot and updates in steps of 0.5 s (5 units) until it ends, for 150 units at most (the
    // range is 400); the position it ended at.
    std::optional<gfx::Vector3> Fire(const gfx::Vector3& from, const gfx::Vector3& direction) {
        shots.EndAll();
        shots.Launch(from, direction, ShotKind::HitsPawns, -1, 0);
        for (int step = 0; step < 30 && shots.GetSlot(0).active; ++step)
            shots.Update(0.5f, engine().levelShots, effects);
        if (shots.GetSlot(0).active) return std::nullopt;
        return shots.GetSlot(0).position;
    }

    std::optional<WorldScene> scene;
    ProgramFiles files;
    ProjectileManager shots;
    ShotRecorder effects;
};

TEST_F(LevelShotsTest, TerrainLiftsTheShotAndWaterAboveTheGroundTakesIt) {
    ASSERT_TRUE(scene->LoadDemo());
    Terrain& terrain = *engine().terrains[0];
    terrain.SetHitParticle(7);
    terrain.SetHitSound(3);
    const float ground = terrain.GetHeight(2880.0f, 4000.0f);
    ASSERT_GT(ground, DemoWorld::kWaterHeight);

    const auto onGround = Fire({2880.0f, ground + 30.0f, 4000.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(onGround);
    EXPECT_FLOAT_EQ(onGround->y, ground + 1.0f);
    ASSERT_FALSE(effects.What().empty());
    EXPECT_EQ(effects.What()[0], "particle 7");

    // The same ground under a raised water level: the shot ends on the water, at its level.
    engine().waterManager->SetLevel(ground + 10.0f);
    effects.calls.clear();
    const auto onWater = Fire({2880.0f, ground + 30.0f, 4000.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(onWater);
    EXPECT_FLOAT_EQ(onWater->y, ground + 10.0f);
    for (const std::string& call : effects.What()) EXPECT_NE(call, "particle 7") << "no terrain effect on water";
}

TEST_F(LevelShotsTest, WorldObjectsStopShotsAndAnEmptyLevelDoesNot) {
    EXPECT_FALSE(Fire({0.0f, 5.0f, -60.0f}, {0.0f, 0.0f, 1.0f})) << "nothing to hit";
    ASSERT_TRUE(scene->LoadWorld(files.WriteText("data/", "world.wld",
                                                 "ground_grass.bmp 1\n1 0 0 0\n"
                                                 "crate.x 0 0 0 0 TRUE NULL NULL 900 0.2 400 0.6 150 1.0 TRUE\n")
                                     .c_str()));
    const auto stopped = Fire({0.0f, 5.0f, -60.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(stopped);
    EXPECT_LT(stopped->z, 0.0f) << "stopped before the crate's centre";
    EXPECT_GT(stopped->z, -30.0f);
}

// The demo walker's bone volumes: a point inside one is a hit, recorded on the pawn; a point far
// from the walker is a hit too while the pawn's hit flag is still set (no script has read it).
TEST_F(LevelShotsTest, APawnWhoseHitFlagIsStillSetCountsAsHit) {
    gfx::Matrix world;
    gfx::MatrixTranslation(&world, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(engine().LoadPawn("walker.x", "NULL", "W1", "NULL", world), 0);
    Pawn& pawn = *engine().GetPawn(0);
    const BoundingVolume* volume = nullptr;
    for (int i = 0; !volume && i < pawn.GetModel()->GetVolumeCount(); ++i) volume = pawn.GetModel()->GetVolume(i);
    ASSERT_NE(volume, nullptr);
    const gfx::Vector3 inside = (volume->worldMin + volume->worldMax) * 0.5f;
    const gfx::Vector3 far(500.0f, 500.0f, 500.0f);
    LevelShots& shots = engine().levelShots;

    EXPECT_FALSE(shots.HitTestPawn(0, far));
    EXPECT_TRUE(shots.HitTestPawn(0, inside));
    EXPECT_TRUE(pawn.lastHit.hit);
    EXPECT_EQ(pawn.lastHit.point, inside);
    EXPECT_TRUE(shots.HitTestPawn(0, far)) << "the flag is still set";
    EXPECT_EQ(pawn.lastHit.point, inside) << "a miss leaves the record";
    pawn.lastHit.hit = false;  // read by a script
    EXPECT_FALSE(shots.HitTestPawn(0, far));
}

}  // namespace
