// The level's foliage file on the demo terrain, as the level loader reads it, and drawn in the game
// frame with the physical objects and the particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/log_lines.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "gameplay/player/Player.h"
#include "world/collision/CollisionManager.h"
#include "world/foliage/FloorGrassManager.h"
#include "world/foliage/Forest.h"
#include "world/foliage/GrassManager.h"
#include "world/particles/ParticleSystemManager.h"
#include "world/physics/PhysicsManager.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// The demo player's start, its eye 17 above the ground, looking along +z.
const gfx::Vector3 kStart(2880, 0, 3900);

class FoliageSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<WorldScene>(kWidth, kHeight);
        ASSERT_TRUE(scene->Ok()) << scene->Error();
        ASSERT_TRUE(scene->LoadDemo());
    }
    void TearDown() override {
        scene.reset();
    }
    Engine& engine() { return scene->GetEngine(); }
    // A data file of this test's own: tests of this program run side by side in one program folder.
    std::string Write(const std::string& text) {
        return files.WriteText("data/", "f" + std::to_string(written++) + ".txt", text);
    }
    std::vector<std::string> LogLines() { return TakeLogLines(engine().GetErrorLog()); }
    void LookFromTheStart() {
        const float ground = engine().FirstTerrainHeight(kStart.x, kStart.z);
        const gfx::Vector3 eye(kStart.x, ground + 17, kStart.z);
        scene->Look(eye, eye + gfx::Vector3(0, -4, 100));
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
        return count;
    }

    std::unique_ptr<WorldScene> scene;
    ProgramFiles files;
    int written = 0;
};

TEST_F(FoliageSceneTest, TheDemoFoliageStandsOnTheDemoTerrain) {
    Engine& e = engine();
    ASSERT_TRUE(e.LoadFoliage("demo_foliage.txt"));
    EXPECT_EQ(e.GetForestCount(), 1);
    EXPECT_EQ(e.grassCount, 3);
    EXPECT_EQ(e.floorGrassCount, 2);
    ASSERT_EQ(e.forests.size(), 1u);
    const Forest& forest = *e.forests[0];
    EXPECT_TRUE(forest.collide);
    EXPECT_EQ(forest.GetTreeCount(), 12);
    for (int i = 0; i < forest.GetTreeCount(); ++i) {
        const gfx::Matrix& m = *forest.GetTreeMatrix(i);
        EXPECT_FLOAT_EQ(m._42, e.FirstTerrainHeight(m._41, m._43)) << i;
    }
    ASSERT_EQ(e.grassManager->GetPatchCount(), 3);
    EXPECT_EQ(e.grassManager->GetPatch(0)->centre, gfx::Vector3(356 * 8, 100, 496 * 8));
    EXPECT_EQ(e.floorGrassManager->GetPatchCount(), 2);
    EXPECT_EQ(e.effectInputs.grassPatchCount, 3);
    EXPECT_EQ(e.effectInputs.floorGrassPatchCount, 2);
}

// Positions are whole samples times the spacing, truncated towards zero.
TEST_F(FoliageSceneTest, PatchPlacesAreTruncatedTimesTheSpacing) {
    engine().terrainSpacing = 16.5f;
    ASSERT_TRUE(
        engine().LoadFoliage(Write("PATCH# grass_blade.bmp 10 5 3 -3\nFLOOR# floor_grass.bmp 50 3 -3\n").c_str()));
    EXPECT_EQ(engine().grassManager->GetPatch(0)->centre, gfx::Vector3(49, 100, -49));
    const gfx::Matrix& world = engine().floorGrassManager->GetPatch(0)->world;
    EXPECT_EQ(world._41, 49 - 64.0f);
    EXPECT_EQ(world._43, -49 - 64.0f);
}

// A grass patch or forest that cannot be added ends the file, logged, and what was read before
// stays; a floor-grass patch that cannot be added is left out and the file goes on.
TEST_F(FoliageSceneTest, ARefusedRecordEndsTheFile) {
    struct Case {
        const char* text;
        bool result;
        const char* logged;
        int floorPatches;
    };
    const Case cases[] = {
        {"FLOOR# floor_grass.bmp 50 1 1 PATCH# grass_blade.bmp 10 241 1 1 FLOOR# floor_grass.bmp 50 1 1", false,
         "Failed To Add Patch.", 1},
        {"FOREST# TRUE NULL NULL 10 missing.x tree_far.x 1 1 1 FLOOR# floor_grass.bmp 50 1 1", false,
         "Failed To Add Forest.", 0},
        {"FLOOR# missing.bmp 50 1 1 FLOOR# floor_grass.bmp 50 1 1", true, nullptr, 1},
    };
    for (const Case& c : cases) {
        const std::string file = Write(c.text);
        LogLines();
        EXPECT_EQ(engine().LoadFoliage(file.c_str()), c.result) << c.text;
        ASSERT_NE(engine().floorGrassManager, nullptr);
        EXPECT_EQ(engine().floorGrassManager->GetPatchCount(), c.floorPatches) << c.text;
        const std::vector<std::string> lines = LogLines();
        if (c.logged) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.logged), lines.end()) << c.text;
        }
        engine().ResetLevel();
        ASSERT_TRUE(engine().CreateLevelManagers());
        const char* const* layers = DemoWorld::kLayers;
        ASSERT_TRUE(scene->LoadTerrain(DemoWorld::kHeightMap, layers[0], layers[1], layers[2], layers[3]));
    }
}

// A tree whose place times the spacing passes a float's range is left out, counted once; the
// forest keeps the others and a finite box.
TEST_F(FoliageSceneTest, TreesPlacedBeyondAFloatsRangeAreLeftOut) {
    Engine& e = engine();
    LogLines();
    ASSERT_TRUE(
        e.LoadFoliage(Write("FOREST# FALSE NULL NULL 300 tree.x tree_far.x 3 340 506 3e38 1 1 -3e38\n").c_str()));
    ASSERT_EQ(e.forests.size(), 1u);
    const Forest& forest = *e.forests[0];
    ASSERT_EQ(forest.GetTreeCount(), 1);
    EXPECT_EQ(forest.GetTreeMatrix(0)->_41, 340 * e.terrainSpacing);
    for (const gfx::Vector3& corner : forest.GetVolume().worldCorners)
        EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Foliage Trees Out Of Range Left Out:", "2"}));
}

// Forests that lose trees so are named for the first few and then counted once, so a file of
// them cannot fill the error log.
TEST_F(FoliageSceneTest, ForestsThatLoseTreesAreNamedForTheFirstFewThenCounted) {
    constexpr int kForests = 12;
    std::string text;
    for (int i = 0; i < kForests; ++i) text += "FOREST# FALSE NULL NULL 300 tree.x tree_far.x 2 340 506 3e38 1\n";
    LogLines();
    const std::string file = Write(text);
    ASSERT_TRUE(engine().LoadFoliage(file.c_str()));
    EXPECT_EQ(LogLines(), CountedFaultLines("Foliage Trees Out Of Range Left Out:", "1",
                                            "Foliage Forests With Trees Out Of Range:", file, kForests));
}

TEST_F(FoliageSceneTest, AMissingFileMakesNoFoliage) {
    EXPECT_FALSE(engine().LoadFoliage("no_such_foliage.txt"));
    EXPECT_FALSE(engine().LoadFoliage(""));
    EXPECT_TRUE(engine().forests.empty());
    EXPECT_EQ(engine().grassManager, nullptr);
    EXPECT_EQ(engine().floorGrassManager, nullptr);
}

// From the demo's start the forest, the grass and the floor grass are in view; the foliage is drawn
// only once the level's file was read completely.
TEST_F(FoliageSceneTest, TheFoliageShowsFromTheStart) {
    Engine& e = engine();
    e.foliageLoaded = e.LoadFoliage("demo_foliage.txt");
    ASSERT_TRUE(e.foliageLoaded);
    LookFromTheStart();
    scene->DrawFrame();
    const std::vector<uint32_t> withFoliage = scene->ReadFrame();
    if (const char* path = std::getenv("OSTREL_FOLIAGE_FRAME")) scene->WritePng(path);
    e.foliageLoaded = false;
    scene->DrawFrame();
    const std::vector<uint32_t> without = scene->ReadFrame();
    EXPECT_GT(Differing(withFoliage, without), kWidth * kHeight / 20);
}

// A game frame draws the physical objects and the live particle systems: a crate in front of the
// camera, then smoke before it, each changes the frame.
TEST_F(FoliageSceneTest, AGameFrameDrawsTheCratesAndTheParticles) {
    Engine& e = engine();
    e.particleSystemManager = new ParticleSystemManager(e);
    ASSERT_TRUE(e.particleSystemManager->LoadData("particle.osk"));
    ASSERT_TRUE(e.particleSystemManager->Init());
    LookFromTheStart();
    scene->DrawFrame();
    const std::vector<uint32_t> empty = scene->ReadFrame();

    const float ground = e.FirstTerrainHeight(kStart.x, kStart.z + 60);
    const std::string physics = Write("OBJECT# crate.x 1 " + std::to_string(kStart.x) + " " +
                                      std::to_string(ground + 12) + " " + std::to_string(kStart.z + 60) +
                                      " 0 NULL NULL\n");
    ASSERT_TRUE(e.physicsManager->LoadObjects(physics.c_str(), PhysicsFrame{}));
    scene->DrawFrame();
    const std::vector<uint32_t> crate = scene->ReadFrame();
    EXPECT_GT(Differing(empty, crate), 0);

    ASSERT_GE(e.particleSystemManager->SpawnByName(kStart.x, ground + 14, kStart.z + 40, "smoke"), 0);
    for (int i = 0; i < 20; ++i) e.particleSystemManager->Update(0.05f);
    scene->DrawFrame();
    EXPECT_GT(Differing(crate, scene->ReadFrame()), 0);
}

// Two forests of one tree each: the player walking into the trunk of the colliding forest's tree
// is stopped, into the other's it walks on; a shot is stopped by the trees of both.
TEST_F(FoliageSceneTest, CollidingForestsStopThePlayerAndEveryForestStopsShots) {
    Engine& e = engine();
    e.foliageLoaded = e.LoadFoliage(Write("FOREST# TRUE NULL NULL 300 tree.x tree_far.x 1 340 506\n"
                                          "FOREST# FALSE NULL NULL 300 tree.x tree_far.x 1 350 506\n")
                                        .c_str());
    ASSERT_TRUE(e.foliageLoaded);
    ASSERT_EQ(e.forests.size(), 2u);
    e.collisionManager = new CollisionManager(e);  // the engine deletes both
    e.player = new Player();
    Player& player = *e.player;
    const struct {
        const char* what;
        float walked;
    } cases[] = {{"colliding: stopped", 0.0f}, {"not colliding: walks on", 10.0f}};
    for (size_t forest = 0; forest < 2; ++forest) {
        const gfx::Matrix& tree = *e.forests[forest]->GetTreeMatrix(0);
        // 12 short of the trunk, walking 10 towards it: the sphere (radius 8) reaches past its middle.
        const float startX = tree._41 - 12.0f;
        player.SetPosition(startX, tree._42 + 8.0f, tree._43);
        player.SetVelocity(20.0f, 0.0f, 0.0f);
        player.Update(0.5f, e, e.collisionManager);
        EXPECT_FLOAT_EQ(player.GetPosition().x, startX + cases[forest].walked) << cases[forest].what;

        HitEffects effects;
        EXPECT_TRUE(e.levelShots.HitTree(gfx::Vector3(tree._41, tree._42 + 5.0f, tree._43), 0.5f, effects))
            << forest;
        EXPECT_FALSE(e.levelShots.HitTree(gfx::Vector3(tree._41, tree._42 + 5.0f, tree._43 + 40.0f), 0.5f, effects))
            << forest;
    }
}

}  // namespace
