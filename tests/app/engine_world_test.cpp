// The engine's world steps: the four managers made and deleted with the level, the ground height,
// the visibility lists of world objects and terrains, and what the scene draws of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "support/log_lines.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "world/objects/WorldManager.h"
#include "world/sky/SkyBoxManager.h"
#include "world/terrain/Terrain.h"
#include "world/water/WaterManager.h"

namespace {

std::string Object(const char* model, float x, float z, const char* render = "TRUE") {
    return std::string(model) + " 0 " + std::to_string(x) + " 0 " + std::to_string(z) +
           " TRUE NULL NULL 900 0.2 400 0.6 150 1.0 " + render + "\n";
}

int CountLines(Engine& engine, const std::string& prefix) {
    return loglines::CountStarting(engine.GetErrorLog(), prefix);
}

class EngineWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.emplace(96, 64);
        ASSERT_TRUE(scene->Ok()) << scene->Error();
    }
    void TearDown() override {
        files.reset();
        scene.reset();
    }

    Engine& engine() { return scene->GetEngine(); }
    std::string File(const std::string& text) {
        if (!files) files.emplace();
        return files->WriteText("data/", "world.wld", text);
    }
    bool LoadTerrain() {
        const char* const* layers = DemoWorld::kLayers;
        return scene->LoadTerrain(DemoWorld::kHeightMap, layers[0], layers[1], layers[2], layers[3]);
    }
    std::vector<int> Listed(const VisibleObjectList& list) {
        std::vector<int> objects;
        for (int i = 0; i < list.Count(); ++i) objects.push_back(list[i].object);
        EXPECT_EQ(list.Entries()[list.Count()].model, -1) << "the end mark";
        return objects;
    }

    std::optional<WorldScene> scene;
    std::optional<ProgramFiles> files;
};

TEST_F(EngineWorldTest, TheLevelsWorldManagersComeAndGoWithIt) {
    EXPECT_NE(engine().worldManager, nullptr);
    EXPECT_EQ(static_cast<int>(engine().terrains.size()), engine().maxTerrains);
    EXPECT_NE(engine().skyBoxManager, nullptr);
    EXPECT_NE(engine().waterManager, nullptr);
    ASSERT_TRUE(scene->LoadDemo());
    engine().ResetLevel();
    EXPECT_EQ(engine().worldManager, nullptr);
    EXPECT_TRUE(engine().terrains.empty());
    EXPECT_EQ(engine().terrainCount, 0);
    EXPECT_EQ(engine().skyBoxManager, nullptr);
    EXPECT_EQ(engine().waterManager, nullptr);
    EXPECT_EQ(engine().effectInputs.skyTexture, nullptr);
    EXPECT_EQ(engine().effectInputs.worldTexture, nullptr);
    ASSERT_TRUE(engine().CreateLevelManagers());
    EXPECT_NE(engine().waterManager, nullptr);
    EXPECT_EQ(CountLines(engine(), "Failed To Create"), 0);
    EXPECT_EQ(CountLines(engine(), "Error Deleting"), 0);
}

TEST_F(EngineWorldTest, GroundHeightIsTheFirstTerrainsOrZero) {
    EXPECT_EQ(engine().FirstTerrainHeight(3000.0f, 4000.0f), 0.0f);
    ASSERT_TRUE(LoadTerrain());
    const float ground = engine().terrains[0]->GetHeight(3000.0f, 4000.0f);
    EXPECT_GT(ground, 20.0f);
    EXPECT_EQ(engine().FirstTerrainHeight(3000.0f, 4000.0f), ground);
}

// A terrain that fails ends the level's terrain list, and no terrain of the list is used, not even
// the first that loaded: the ground is 0 everywhere.
TEST_F(EngineWorldTest, ATerrainListWhoseSecondTerrainFailsLeavesNoTerrainInUse) {
    const std::string demo = "TERRAIN# demo_height.png ground_rock.bmp ground_grass.bmp ground_dirt.bmp "
                             "ground_snow.bmp NULL NULL\n";
    const struct {
        const char* what;
        std::string second;
        int terrains;
    } cases[] = {
        {"both load", demo, 2},
        {"the second fails", "TERRAIN# no_such_height.png ground_rock.bmp ground_grass.bmp ground_dirt.bmp "
                             "ground_snow.bmp NULL NULL\n", 0},
    };
    files.emplace();
    for (const auto& c : cases) {
        const std::string list = files->WriteText("data/", "terrains.txt", "SCALE# 0.5 SPACING# 8\n" + demo + c.second);
        const std::string level = files->WriteText("data/", "level.txt", "TERRAIN# " + list + "\n");
        engine().LoadLevel(level.c_str());
        EXPECT_EQ(engine().terrainCount, c.terrains) << c.what;
        EXPECT_EQ(engine().FirstTerrainHeight(3000.0f, 4000.0f) > 20.0f, c.terrains > 0) << c.what;
        EXPECT_EQ(CountLines(engine(), "Could Not Load Terrain"), c.terrains > 0 ? 0 : 1) << c.what;
    }
}

// From (0, 40, -100) looking along +z: objects ahead are visible, the one behind is not; near is
// within the sun's height (200) of the player, less the object's radius.
TEST_F(EngineWorldTest, VisibleAndNearListsSkipWhatIsNotDrawn) {
    const std::string name = File("ground_grass.bmp 2\n5 0 0 0\n" + Object("crate.x", 0, 0) +
                                  Object("crate.x", 0, 10) + Object("crate.x", 0, -5) +
                                  Object("crate.x", 1, 0, "FALSE") + Object("no_such_model.x", -1, 0) +
                                  "1 0 0 -20000\n" + Object("crate.x", 0, 0));
    ASSERT_TRUE(scene->LoadWorld(name.c_str()));
    scene->Look(gfx::Vector3(0.0f, 40.0f, -100.0f), gfx::Vector3(0.0f, 40.0f, 0.0f));
    scene->DrawFrame();
    EXPECT_EQ(Listed(engine().visibleObjects), (std::vector<int>{0, 1}));
    EXPECT_EQ(Listed(engine().nearObjects), (std::vector<int>{0, 2}));
    EXPECT_EQ(engine().visibleObjects[0].group, 0);
    EXPECT_EQ(engine().visibleObjects[0].model, engine().worldManager->groups[0].objects[0].model);
    EXPECT_EQ(engine().visibleObjects[1].world._43, 320.0f);

    // The group's box wholly beside the view: neither list holds its objects.
    scene->Look(gfx::Vector3(3000.0f, 40.0f, 0.0f), gfx::Vector3(3000.0f, 40.0f, 1000.0f));
    scene->DrawFrame();
    EXPECT_TRUE(Listed(engine().visibleObjects).empty());
    EXPECT_TRUE(Listed(engine().nearObjects).empty());
}

// An object is near while its centre lies within the sun's height (200) of the player's sphere
// (radius 8), less the object's own radius; one whose centre is beyond that, even by less than its
// radius, is not.
TEST_F(EngineWorldTest, TheNearListTakesObjectsWithinTheSunsHeightLessTheirRadius) {
    ASSERT_TRUE(scene->LoadWorld(File("ground_grass.bmp 1\n1 0 0 0\n" + Object("crate.x", 0, 0)).c_str()));
    const float radius = engine().worldManager->groups[0].objects[0].volume.radius;
    ASSERT_GT(radius, 2.0f);
    const float reach = 200.0f + 8.0f - radius;
    const float distances[] = {reach - 1.0f, reach + 1.0f, reach + 2.0f * radius - 1.0f};  // only the first is near
    std::string groups;
    for (const float distance : distances)
        groups += "1 0 0 " + std::to_string(distance) + "\n" + Object("crate.x", 0, 0);
    engine().DeleteLevel();
    ASSERT_TRUE(engine().CreateLevelManagers());
    ASSERT_TRUE(scene->LoadWorld(File("ground_grass.bmp 3\n" + groups).c_str()));
    scene->Look(gfx::Vector3(0.0f, 0.0f, 0.0f), gfx::Vector3(0.0f, 0.0f, 100.0f));
    scene->DrawFrame();
    EXPECT_EQ(engine().visibleObjects.Count(), 3) << "all three ahead";
    ASSERT_EQ(engine().nearObjects.Count(), 1);
    EXPECT_EQ(engine().nearObjects[0].group, 0);
}

// MAXSEGMENTS entries hold MAXSEGMENTS - 1 objects and the end mark; the rest are left out, and
// that is said once per level.
TEST_F(EngineWorldTest, ListsKeepTheirRoomAndSaySoOnce) {
    engine().maxSegments = 4;
    ASSERT_TRUE(engine().visibleObjects.Create(4) && engine().nearObjects.Create(4));
    std::string objects;
    for (int i = 0; i < 6; ++i) objects += Object("crate.x", static_cast<float>(i), 0);
    ASSERT_TRUE(scene->LoadWorld(File("ground_grass.bmp 1\n6 0 0 0\n" + objects).c_str()));
    scene->Look(gfx::Vector3(80.0f, 40.0f, -200.0f), gfx::Vector3(80.0f, 40.0f, 0.0f));
    for (int frame = 0; frame < 3; ++frame) scene->DrawFrame();
    EXPECT_EQ(Listed(engine().visibleObjects), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(CountLines(engine(), "Visible World Objects Past MAXSEGMENTS Left Out."), 1);
    engine().DeleteLevel();
    ASSERT_TRUE(engine().CreateLevelManagers());
    ASSERT_TRUE(scene->LoadWorld(File("ground_grass.bmp 1\n6 0 0 0\n" + objects).c_str()));
    scene->DrawFrame();
    EXPECT_EQ(CountLines(engine(), "Visible World Objects Past MAXSEGMENTS Left Out."), 2);
}

// A model array too small for the world: the objects past it lose their model, the world still
// loads, and each refused name is logged once with the reason.
TEST_F(EngineWorldTest, ObjectsPastAFullModelArrayAreLoggedOncePerName) {
    engine().maxModels = 1;
    engine().DeleteLevel();
    ASSERT_TRUE(engine().CreateLevelManagers());
    TakeLogLines(engine().GetErrorLog());
    ASSERT_TRUE(scene->LoadWorld(File("ground_grass.bmp 1\n5 0 0 0\n" + Object("crate.x", 0, 0) +
                                      Object("rock.x", 1, 0) + Object("crate.x", 2, 0) +
                                      Object("rock.x", 3, 0) + Object("tree.x", 4, 0))
                                     .c_str()));
    std::vector<int> models;
    for (const WorldObject& object : engine().worldManager->groups[0].objects) models.push_back(object.model);
    EXPECT_EQ(models, (std::vector<int>{0, -1, 0, -1, -1}));
    std::vector<std::string> refusals;
    const std::vector<std::string> lines = TakeLogLines(engine().GetErrorLog());
    for (auto line = lines.begin(); line != lines.end(); ++line)
        if (*line == "Could Not Load Model:" && lines.end() - line >= 3)
            refusals.insert(refusals.end(), line, line + 3);
    const std::string full = "the model array is full (MAXMODELS#)";
    EXPECT_EQ(refusals, (std::vector<std::string>{"Could Not Load Model:", "rock.x", full, "Could Not Load Model:",
                                                  "tree.x", full}));

    // A new level may refuse the same names again, and says so again.
    engine().DeleteLevel();
    ASSERT_TRUE(engine().CreateLevelManagers());
    ASSERT_TRUE(scene->LoadWorld(File("ground_grass.bmp 1\n2 0 0 0\n" + Object("crate.x", 0, 0) +
                                      Object("rock.x", 1, 0)).c_str()));
    EXPECT_EQ(CountLines(engine(), "Could Not Load Model:"), 1);
}

// A level file that repeats failing SKYBOX# and WATER# sections: the first few of each kind log
// their lines as one section does, the rest are counted once per kind when the sections end, so
// the lines of the later sections and of the sub-files are all there, whatever the file repeats.
TEST_F(EngineWorldTest, RepeatedFailingSectionsAreNamedForTheFirstFewThenCounted) {
    constexpr int kRepeats = 30;
    std::string text;
    for (int i = 0; i < kRepeats; ++i)
        text += "SKYBOX# gone_face.bmp sky_negx.bmp sky_posx.bmp sky_posz.bmp sky_negz.bmp sky_bottom.bmp\n"
                "WATER# gone_water.x water.bmp caustic.bmp 2 NULL NULL\n";
    files.emplace();
    const std::string level = files->WriteText("data/", "repeats.txt", text + "FOG# 200 560 0.8 0.9 0.9\n");
    TakeLogLines(engine().GetErrorLog());
    EXPECT_FALSE(engine().LoadLevel(level.c_str()));
    const std::vector<std::string> lines = TakeLogLines(engine().GetErrorLog());

    ASSERT_GT(lines.size(), 5u);
    const std::string& reason = lines[5];  // why the face could not be read
    std::vector<std::string> expected = {"Loading Level:", level};
    for (int i = 0; i < kNamedFaults; ++i)
        expected.insert(expected.end(), {"Found SkyBox.", "Could Not Load Sky Face:", "gone_face.bmp", reason,
                                         "Failed to Load SkyBox.", "Found Water Data", "Could Not Load Water"});
    const std::string repeats = std::to_string(kRepeats);
    expected.insert(expected.end(), {"Found Fog.", "SKYBOX# Sections Found:", level, repeats,
                                     "WATER# Sections Found:", level, repeats, "SKYBOX# Sections Failed:", level,
                                     repeats, "WATER# Sections Failed:", level, repeats, "Could Not Load Terrain",
                                     "Could Not Load Pawns", "Could Not Load Points", "Could Not Load World",
                                     "Could Not Load Triggers", "Could Not Load Physical Objects",
                                     "No Foliage Loaded."});
    EXPECT_EQ(lines, expected);
}

// Two terrains both in view: only the first is culled, so only its nodes draw; indoors neither
// terrain nor water draws.
TEST_F(EngineWorldTest, TheSceneDrawsTheFirstTerrainAndNoWaterIndoors) {
    ASSERT_TRUE(scene->LoadDemo());
    const char* const* layers = DemoWorld::kLayers;
    ASSERT_TRUE(engine().terrains[1]->Load(DemoWorld::kHeightMap, layers[0], layers[1], layers[2], layers[3]));
    engine().SetTerrainCount(2);
    scene->Look(gfx::Vector3(2700.0f, 90.0f, 3900.0f), gfx::Vector3(3000.0f, 40.0f, 4300.0f));
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    const auto frameDraws = [&] {
        device->ResetDrawCounts();
        scene->DrawFrame();
        return device->GetDrawCounts().draws;
    };
    const uint64_t outdoors = frameDraws();
    EXPECT_EQ(engine().visibleTerrains, (std::vector<int>{0, 1, -1}));
    int nodes = 0;
    for (const int* node = engine().terrains[0]->GetVisibleNodes(); *node != -1; ++node) ++nodes;
    EXPECT_GT(nodes, 0);
    EXPECT_EQ(engine().terrains[1]->GetVisibleNodes()[0], -1);
    const uint64_t objectDraws = static_cast<uint64_t>(engine().visibleObjects.Count());
    EXPECT_GE(outdoors, 6u + 64u + 4u * static_cast<uint64_t>(nodes) + objectDraws);

    engine().Indoors = true;
    const uint64_t indoors = frameDraws();
    EXPECT_EQ(engine().visibleTerrains, (std::vector<int>{-1}));
    EXPECT_EQ(outdoors - indoors, 64u + 4u * static_cast<uint64_t>(nodes));
}

// A cube of half 10: its faces towards -z, +z, +x and -y take the first material, those towards -x
// and +y the second; each names its texture (empty: none).
std::string TwoMaterialCube(const std::string& first, const std::string& second) {
    std::string materials;
    for (const std::string& texture : {first, second}) {
        materials += " Material { 1;1;1;1;; 8; 0;0;0;; 0;0;0;;";
        if (!texture.empty()) materials += " TextureFilename { \"" + texture + "\"; }";
        materials += " }\n";
    }
    return R"(xof 0303txt 0032
Mesh {
 8; -10;-10;-10;, -10;10;-10;, 10;10;-10;, 10;-10;-10;, -10;-10;10;, -10;10;10;, 10;10;10;, 10;-10;10;;
 6; 4;1,2,3,0;, 4;6,5,4,7;, 4;5,1,0,4;, 4;2,6,7,3;, 4;5,6,2,1;, 4;0,3,7,4;;
 MeshTextureCoords { 8; 0;1;, 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;; }
 MeshMaterialList { 2; 6; 0,0,1,0,1,0;;
)" + materials + "}\n}\n";
}

// A material without a texture draws with the colour map the material before it set: the cube
// whose second material has none looks exactly like the one whose materials share the texture.
TEST_F(EngineWorldTest, AMaterialWithoutTextureKeepsThePreviousColourMap) {
    if (!files) files.emplace();
    const auto frameOf = [&](const std::string& second) {
        const std::string model = files->WriteText("models/", second.empty() ? "bare.x" : "both.x",
                                                   TwoMaterialCube("crate.bmp", second));
        engine().DeleteLevel();
        EXPECT_TRUE(engine().CreateLevelManagers());
        EXPECT_TRUE(scene->LoadWorld(File("ground_grass.bmp 1\n1 0 0 0\n" + model +
                                          " 30 0 0 0 TRUE NULL NULL 900 1 400 1 150 1 TRUE\n")
                                         .c_str()));
        scene->Look(gfx::Vector3(-25.0f, 25.0f, -40.0f), gfx::Vector3(0.0f, 0.0f, 0.0f));
        scene->DrawFrame();
        return scene->ReadFrame();
    };
    const std::vector<uint32_t> shared = frameOf("crate.bmp"), bare = frameOf("");
    ASSERT_EQ(bare.size(), shared.size());
    EXPECT_TRUE(std::equal(bare.begin(), bare.end(), shared.begin()));
}

// Far objects draw fewer faces; the shadow passes draw the near list at three quarters.
TEST_F(EngineWorldTest, WorldObjectsDrawAtTheirBandsDetail) {
    ASSERT_TRUE(scene->LoadWorld(File("ground_grass.bmp 1\n1 0 0 0\nrock.x 0 0 0 0 TRUE NULL NULL "
                                      "900 0.1 400 0.5 150 1.0 TRUE\n")
                                     .c_str()));
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    const auto primitivesFrom = [&](float distance) {
        scene->Look(gfx::Vector3(0.0f, 10.0f, -distance), gfx::Vector3(0.0f, 10.0f, 0.0f));
        device->ResetDrawCounts();
        scene->DrawFrame();  // the world objects are all the scene holds
        return device->GetDrawCounts().primitives;
    };
    const uint64_t nearFaces = primitivesFrom(100.0f), middle = primitivesFrom(300.0f), far = primitivesFrom(500.0f);
    EXPECT_GT(nearFaces, middle);
    EXPECT_GT(middle, far);
    EXPECT_GT(far, 0u);

    // The shadow pass draws the near list: the rock within 200 of the player.
    primitivesFrom(100.0f);
    engine().renderMode = true;
    device->ResetDrawCounts();
    engine().RenderWorldObjects();
    engine().renderMode = false;
    EXPECT_GT(device->GetDrawCounts().primitives, middle);
    EXPECT_LT(device->GetDrawCounts().primitives, nearFaces);
}

}  // namespace
