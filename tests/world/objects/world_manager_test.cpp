// World objects on the device: placing from the world file, ground heights, bounds that enclose
// rotated objects, objects whose model is missing, failed loads, and the detail bands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/log_lines.h"
#include "support/box_probes.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "world/models/Model.h"
#include "world/objects/WorldManager.h"
#include "world/terrain/Terrain.h"
#include "world/textures/Texture.h"

namespace {

std::string Object(const char* model, float yaw, float x, const std::string& y, float z, const char* render = "TRUE") {
    return std::string(model) + " " + std::to_string(yaw) + " " + std::to_string(x) + " " + y + " " +
           std::to_string(z) + " TRUE NULL NULL 900 0.3 400 0.6 150 1.0 " + render + "\n";
}

bool Inside(const gfx::Vector3& p, const gfx::Vector3& low, const gfx::Vector3& high) {
    constexpr float e = 1e-3f;
    return p.x >= low.x - e && p.y >= low.y - e && p.z >= low.z - e && p.x <= high.x + e && p.y <= high.y + e &&
           p.z <= high.z + e;
}

class WorldManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.emplace(64, 48);
        ASSERT_TRUE(scene->Ok()) << scene->Error();
    }
    void TearDown() override {
        files.reset();
        scene.reset();
    }

    Engine& engine() { return scene->GetEngine(); }
    WorldManager& world() { return *engine().worldManager; }
    std::string File(const std::string& text) {
        if (!files) files.emplace();
        return files->WriteText("data/", "world" + std::to_string(++written) + ".wld", text);
    }
    bool Logged(const std::string& line) { return loglines::Has(engine().GetErrorLog(), line); }

    std::optional<WorldScene> scene;
    std::optional<ProgramFiles> files;
    int written = 0;
};

TEST_F(WorldManagerTest, ObjectsArePlacedByScaleGroupOriginAndYaw) {
    const std::string name = File("ground_grass.bmp 1\n2 1000 50 2000\n" + Object("crate.x", 90, 2, "1", -1) +
                                  Object("crate.x", 45, 0, "S", 0));
    ASSERT_TRUE(world().Load(name.c_str()));
    ASSERT_EQ(world().GetGroupCount(), 1);
    const WorldGroup& group = world().groups[0];
    EXPECT_EQ(group.index, 0);
    EXPECT_EQ(group.position, gfx::Vector3(1000.0f, 50.0f, 2000.0f));
    ASSERT_EQ(group.objectCount, 2);
    const WorldObject& turned = group.objects[0];
    EXPECT_NE(turned.model, -1);
    // A quarter turn about y takes +z to +x; the position is in the translation row.
    EXPECT_NEAR(turned.world._11, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.world._13, -1.0f, 1e-6f);
    EXPECT_NEAR(turned.world._31, 1.0f, 1e-6f);
    EXPECT_EQ(gfx::Vector3(turned.world._41, turned.world._42, turned.world._43),
              gfx::Vector3(1064.0f, 82.0f, 1968.0f));
    EXPECT_EQ(turned.hitParticle, -1);
    EXPECT_EQ(turned.hitSound, -1);
    // "S" without a terrain stands at 0, whatever the group's height.
    EXPECT_EQ(group.objects[1].world._42, 0.0f);

    const Texture* texture = engine().GetTextureEntry(world().worldTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(engine().effectInputs.worldTexture, texture->textures->texture);
    EXPECT_TRUE(loglines::HasEnding(engine().GetMediaLog(), name));
}

TEST_F(WorldManagerTest, GroundObjectsStandOnTheFirstTerrain) {
    ASSERT_TRUE(scene->LoadTerrain(DemoWorld::kHeightMap, DemoWorld::kLayers[0], DemoWorld::kLayers[1],
                                   DemoWorld::kLayers[2], DemoWorld::kLayers[3]));
    const std::string name = File("ground_grass.bmp 1\n2 3000 500 4000\n" + Object("rock.x", 0, 1, "S", 2) +
                                  Object("rock.x", 0, -3, "S", 0.5f));
    ASSERT_TRUE(world().Load(name.c_str()));
    for (const WorldObject& object : world().groups[0].objects) {
        const float ground = engine().terrains[0]->GetHeight(object.world._41, object.world._43);
        EXPECT_GT(ground, 0.0f);
        EXPECT_EQ(object.world._42, ground);
        EXPECT_EQ(engine().FirstTerrainHeight(object.world._41, object.world._43), ground);
    }
}

// Every object's box, and its group's, encloses the object's eight corners wherever it turns; the
// group's frustum box is 128 wider on every side, and its maxima never go below 0.
TEST_F(WorldManagerTest, BoundsEncloseTurnedObjects) {
    std::string objects;
    for (int yaw = 0; yaw < 360; yaw += 45) objects += Object("crate.x", static_cast<float>(yaw), yaw / 45.0f, "-3", -2);
    const std::string name = File("ground_grass.bmp 1\n8 -5000 -400 -3000\n" + objects);
    ASSERT_TRUE(world().Load(name.c_str()));
    const WorldGroup& group = world().groups[0];
    gfx::Vector3 low(1e9f, 1e9f, 1e9f);
    for (const WorldObject& object : group.objects) {
        for (const gfx::Vector3& corner : object.volume.worldCorners) {
            EXPECT_TRUE(Inside(corner, object.volume.worldMin, object.volume.worldMax));
            gfx::Vec3Minimize(&low, &low, &corner);
        }
    }
    // All objects lie below 0 on every axis, so the maxima stay at 0.
    EXPECT_EQ(group.volume.localCorners[7], gfx::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(group.volume.localCorners[0], low);
    EXPECT_EQ(group.volume.worldMin, low - gfx::Vector3(128.0f, 128.0f, 128.0f));
    EXPECT_EQ(group.volume.worldMax, gfx::Vector3(128.0f, 128.0f, 128.0f));
    EXPECT_EQ(group.volume.worldCorners[0], group.volume.localCorners[0]);
    EXPECT_EQ(group.volume.localCentre, low * 0.5f);
    const gfx::Vector3 half = low * 0.5f;
    EXPECT_FLOAT_EQ(group.volume.radius, gfx::Vec3Length(&half));
    EXPECT_FLOAT_EQ(group.volume.largestExtent, std::fmax(std::fmax(-low.x, -low.y), -low.z) + 128.0f);
}

// Turned objects are found holding a sphere exactly where their group's and their own box tests say,
// to the edge of those tests at every corner and face.
TEST_F(WorldManagerTest, TurnedObjectsHoldASphereExactlyWhereTheirBoxesDo) {
    std::string objects;
    for (int yaw = 0; yaw < 360; yaw += 45) objects += Object("crate.x", static_cast<float>(yaw), yaw / 15.0f, "-3", -2);
    const std::string name = File("ground_grass.bmp 1\n8 -5000 -400 -3000\n" + objects);
    ASSERT_TRUE(world().Load(name.c_str()));
    const WorldGroup& group = world().groups[0];
    for (const WorldObject& object : group.objects)
        for (const float radius : {0.0f, 2.0f})
            for (const BoxProbe& probe : ProbesAround(object.volume.worldCorners, radius)) {
                int exact = 0;
                if (SphereInBox(radius, probe.centre, group.volume.worldCorners))
                    for (const WorldObject& other : group.objects)
                        exact += SphereInBox(radius, probe.centre, other.volume.worldCorners) ? 1 : 0;
                WorldObjectIndex found[8];
                EXPECT_EQ(FindWorldObjectsHolding(world(), probe.centre, radius, found, 8), exact)
                    << probe.centre.x << " " << probe.centre.y << " " << probe.centre.z << " r " << radius;
            }
}

// The model -1 keeps its slot with an empty volume, and takes no part in the group's bounds.
TEST_F(WorldManagerTest, AnObjectWithoutItsModelKeepsItsSlot) {
    const std::string name = File("ground_grass.bmp 1\n2 0 0 0\n" + Object("crate.x", 0, 10, "1", 10) +
                                  Object("no_such_model.x", 0, -100, "1", -100));
    ASSERT_TRUE(world().Load(name.c_str()));
    const WorldGroup& group = world().groups[0];
    ASSERT_EQ(group.objectCount, 2);
    EXPECT_EQ(group.objects[1].model, -1);
    EXPECT_EQ(group.objects[1].volume.worldMax, gfx::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(group.objects[1].volume.radius, 0.0f);
    EXPECT_EQ(group.volume.localCorners[0], group.objects[0].volume.worldMin);
    EXPECT_TRUE(Logged("Could Not Load Model:"));
    EXPECT_TRUE(Logged("no_such_model.x"));
}

TEST_F(WorldManagerTest, FailedLoadsLeaveNoGroups) {
    const std::string good = File("ground_grass.bmp 1\n1 0 0 0\n" + Object("crate.x", 0, 1, "1", 1));
    struct Case {
        const char* name;
        std::string file;
        bool logged;  // a read fault is logged with its reason; a missing file or texture is not here
    };
    const Case cases[] = {
        {"missing file", "no_such.wld", false},
        {"file outside the data folder", "../shaders/terrain.fx", false},
        {"empty name", "", false},
        {"missing world texture", File("no_such_texture.bmp 0"), false},
        {"early end", File("ground_grass.bmp 3\n1 0 0 0\n"), true},
        {"negative count", File("ground_grass.bmp -2"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world().Load(good.c_str()));
        EXPECT_FALSE(world().Load(c.file.c_str()));
        EXPECT_EQ(world().GetGroupCount(), 0);
        EXPECT_EQ(world().worldTexture, -1);
        EXPECT_EQ(engine().effectInputs.worldTexture, nullptr);
        EXPECT_EQ(Logged("Could Not Read World File:") && Logged(c.file), c.logged);
    }
    // Deleting the world clears the texture it published.
    ASSERT_TRUE(world().Load(good.c_str()));
    ASSERT_NE(engine().effectInputs.worldTexture, nullptr);
    engine().DeleteLevel();
    EXPECT_EQ(engine().effectInputs.worldTexture, nullptr);
}

// A file over the size limit is not read, and the log says why before the level's failure.
TEST_F(WorldManagerTest, AFileOverTheSizeLimitSaysWhy) {
    const std::string name = File("ground_grass.bmp 0\n");
    std::filesystem::resize_file(ProgramFiles::Program() / "data" / name, (std::uintmax_t{256} << 20) + 1);  // sparse
    TakeLogLines(engine().GetErrorLog());
    EXPECT_FALSE(world().Load(name.c_str()));
    EXPECT_EQ(world().GetGroupCount(), 0);
    EXPECT_EQ(TakeLogLines(engine().GetErrorLog()),
              (std::vector<std::string>{"Could Not Read World File:", name, "the file is larger than 268435456 bytes"}));
}

TEST(WorldObjectDetail, TheNearestBandThatHoldsTheObjectWins) {
    WorldObject object{};
    object.nearDistance = 100.0f;
    object.nearDetail = 1.0f;
    object.middleDistance = 200.0f;
    object.middleDetail = 0.6f;
    object.farDistance = 50.0f;  // not read
    object.farDetail = 0.2f;
    const struct {
        float distance, detail;
    } cases[] = {{300.0f, 0.2f}, {200.0f, 0.6f}, {150.0f, 0.6f}, {100.0f, 1.0f}, {50.0f, 1.0f}, {0.0f, 1.0f}};
    for (const auto& c : cases) EXPECT_EQ(WorldObjectDetail(object, c.distance * c.distance), c.detail) << c.distance;
}

}  // namespace
