// Loading levels into a real engine: each section's effect, the sub-files in their order with
// their log lines and media paths, the failures that fail the level and the ones that only log,
// and the old level's objects living until the frame ends.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FaultCount.h"
#include "engine/core/HashManager.h"
#include "gameplay/player/Player.h"
#include "gameplay/points/PointManager.h"
#include "tests/world/device_fixture.h"
#include "tests/world/physics/box_model.h"
#include "world/physics/PhysicsManager.h"

namespace {

class LevelLoadingTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        engine->OpenLogs();
        engine->hashManager = new HashManager();
        engine->SetDefaults();
        engine->pointManager = new PointManager(engine->pointList, engine->worldScale);
        engine->screenWidth = 64;
        engine->screenHeight = 48;
        std::filesystem::create_directories(program / "data" / unique);
    }
    void TearDown() override {
        std::filesystem::remove_all(program / "data" / unique);
        DeviceFixture::TearDown();
    }
    // A data file of this test; its name as a level names it.
    std::string Data(const std::string& file, const std::string& text) {
        WriteFile("data", file, text);
        return unique + "/" + file;
    }
    static std::vector<std::string> Lines(Log* log) {
        std::vector<std::string> lines;
        log->Next(true);
        while (log->Next(false)) lines.emplace_back(log->Current());
        log->Clear();
        return lines;
    }
    std::vector<std::string> Errors() { return Lines(engine->GetErrorLog()); }
    std::vector<std::string> Media() { return Lines(engine->GetMediaLog()); }
    std::string DataPath(const std::string& name) { return (program / "data").string() + "/" + name; }
    // A terrain list whose terrain part needs no files of its own.
    std::string TerrainList() { return Data("t.txt", "SCALE# 1 SPACING# 32 END#"); }
};

TEST_F(LevelLoadingTest, SectionsActInFileOrderAndSubFilesLoadInTheirOwn) {
    const std::string terrain = TerrainList();
    const std::string pawns = Data("p.txt", "0 0 0");
    const std::string points = Data("pt.txt", "");
    const std::string foliage = Data("f.txt", "");
    const std::string level = Data("level.txt", "FOLIAGE# " + foliage + " POINTS# " + points + " PAWNS# " + pawns +
                                                    " FOG# 10 300 0.25 0.5 0.75 SUN# a b c 30 200 40 1 TERRAIN# " +
                                                    terrain + " GRAVITY# 0 -20 0 PLAYER# 10 0 20 90 8 3 12 0.5");
    Errors();
    Media();
    engine->LoadLevel(level.c_str());

    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Loading Level:", level, "Found Foliage Data.", "Found Points Data.", "Found Pawn Data.",
                            "Found Fog.", "Found Sun Data.", "Found Terrain Data.", "Found Gravity.",
                            // Triggers and physics only log; the empty foliage file is read.
                            "Could Not Load World", "Could Not Load Triggers",
                            "Could Not Load Physical Objects"}));
    // The absent world, trigger and physics files have no name: nothing is opened for them.
    EXPECT_EQ(Media(), (std::vector<std::string>{DataPath(level), DataPath(terrain), DataPath(pawns), DataPath(points),
                                                 DataPath(foliage)}));
    EXPECT_TRUE(engine->levelLoaded);
    EXPECT_EQ(engine->fogStart, 10.0f);
    EXPECT_EQ(engine->fogEnd, 300.0f);
    EXPECT_EQ(engine->fogColour[2], 0.75f);
    EXPECT_EQ(engine->fogColour[3], 1.0f);
    EXPECT_EQ(engine->sun[0], 30.0f);
    EXPECT_EQ(engine->sun[3], 1.0f);
    EXPECT_EQ(engine->GetGravity()[1], -20.0f);
    EXPECT_EQ(engine->terrainSpacing, 32.0f);

    ASSERT_NE(engine->player, nullptr);
    const Player& player = *engine->player;
    EXPECT_EQ(player.GetPosition(), gfx::Vector3(10, 0, 20));
    EXPECT_FLOAT_EQ(player.GetRotation().y, 1.5707964f);
    EXPECT_EQ(player.bounds.radius, 8.0f);
    EXPECT_EQ(player.GetBoxSize(), gfx::Vector3(4, 8, 4));
    EXPECT_EQ(player.GetEyeHeight(), 3.0f);
    EXPECT_EQ(player.GetBobSpeed(), 12.0f);
    EXPECT_EQ(player.GetBobAmplitude(), 0.5f);
}

TEST_F(LevelLoadingTest, MissingPartsFailTheLevelOrOnlyLog) {
    struct Case {
        const char* what;
        std::string level;
        std::vector<std::string> lines;  // each among the error log's lines
    };
    const std::string terrain = TerrainList();
    const std::string pawns = Data("p.txt", "0 0 0");
    const Case cases[] = {
        {"no TERRAIN#", "PAWNS# " + pawns, {"Could Not Load Terrain"}},
        {"missing terrain list", "TERRAIN# " + unique + "/none.txt PAWNS# " + pawns, {"Could Not Load Terrain"}},
        {"no PAWNS#", "TERRAIN# " + terrain, {"Could Not Load Pawns"}},
        {"no FOLIAGE#", "TERRAIN# " + terrain + " PAWNS# " + pawns, {"No Foliage Loaded.", "Could Not Load Points"}},
        {"bad spacing", "TERRAIN# " + Data("s.txt", "SPACING# 0") + " PAWNS# " + pawns,
         {"Terrain Spacing Not Above 0:", "Could Not Load Terrain"}},
    };
    for (const Case& c : cases) {
        engine->LoadLevel(Data("level.txt", c.level).c_str());
        const auto lines = Errors();
        for (const std::string& line : c.lines)
            EXPECT_TRUE(std::ranges::count(lines, line) == 1) << c.what << ": " << line;
        EXPECT_TRUE(engine->levelLoaded) << c.what;
    }
}

TEST_F(LevelLoadingTest, LevelFileThatCannotBeReadLeavesAnEmptyLevel) {
    for (const std::string& name : {unique + "/missing.txt", std::string("../data/x.txt"), std::string(40, 'l'),
                                   std::string()}) {
        TerrainList();
        engine->LoadLevel(Data("level.txt", "PLAYER# 0 0 0 0 8 2 10 0").c_str());
        ASSERT_NE(engine->player, nullptr);
        EXPECT_FALSE(engine->LoadLevel(name.c_str())) << name;
        EXPECT_FALSE(engine->levelLoaded) << name;
        EXPECT_EQ(engine->player, nullptr) << name;
        EXPECT_NE(engine->textures, nullptr) << name;  // empty managers stand
    }
}

TEST_F(LevelLoadingTest, RepeatedPlayerReplacesTheFirst) {
    engine->LoadLevel(Data("level.txt", "PLAYER# 1 0 0 0 8 2 10 0 PLAYER# 2 0 0 0 6 2 10 0").c_str());
    ASSERT_NE(engine->player, nullptr);
    EXPECT_EQ(engine->player->GetPosition().x, 2.0f);
    EXPECT_EQ(engine->player->bounds.radius, 6.0f);
}

TEST_F(LevelLoadingTest, ReplacedLevelLivesUntilTheFrameEnds) {
    const std::string level = Data("level.txt", "PLAYER# 1 0 0 0 8 2 10 0");
    engine->LoadLevel(level.c_str());
    Player* first = engine->player;
    engine->LoadLevel(level.c_str());
    ASSERT_NE(engine->player, first);
    // Still usable: what a script of the old level would still be running on.
    first->SetPosition(5, 5, 5);
    EXPECT_EQ(first->GetPosition().x, 5.0f);
    engine->FreeRetired();
    EXPECT_NE(engine->player, nullptr);
}

// A full model array names the first few models it refuses in a level and ends the load with the
// count of all, however many names the level's files give.
TEST_F(LevelLoadingTest, ModelNamesPastAFullArrayAreCountedOncePerLevel) {
    WriteFile("models", "box.x", BoxModel(1.0f));
    WriteBmp("textures", "ground.bmp", 8, 8);
    std::string world = unique + "/ground.bmp\n1\n301 0 0 0\n";
    for (int i = -1; i < 300; ++i)
        world += (i < 0 ? unique + "/box" : "m" + std::to_string(i)) +
                 ".x 0 0 0 0 FALSE NULL NULL 900 0.2 400 0.6 150 1.0 TRUE\n";
    engine->maxModels = 1;
    const std::string level = Data("level.txt", "WORLD# " + Data("w.wld", world));
    for (int load = 0; load < 2; ++load) {
        engine->LoadLevel(level.c_str());
        const std::vector<std::string> errors = Errors();
        std::vector<std::string> refusals;
        for (auto line = errors.begin(); line + 1 < errors.end(); ++line) {
            if (*line == "Could Not Load Model:") refusals.insert(refusals.end(), line, line + 2);
            if (line->starts_with("Model Names") && errors.end() - line >= 3)
                refusals.insert(refusals.end(), line, line + 3);
        }
        std::vector<std::string> expected;
        for (int i = 0; i < kNamedFaults; ++i)
            expected.insert(expected.end(), {"Could Not Load Model:", "m" + std::to_string(i) + ".x"});
        expected.insert(expected.end(), {"Model Names (MAXMODELS#) Past 1 Left Out:", level, "300"});
        EXPECT_EQ(refusals, expected) << "load " << load;
    }
}

// Models and textures that cannot be loaded: each file the level load reads names its first few
// failures and ends with the count of all; the next file and the next load count afresh.
TEST_F(LevelLoadingTest, MissingModelsAndTexturesAreCountedOncePerFile) {
    WriteBmp("textures", "ground.bmp", 8, 8);
    const std::string gone = unique + "/gone";
    std::string world = unique + "/ground.bmp\n1\n300 0 0 0\n";
    std::string foliage;
    for (int i = 0; i < 300; ++i) {
        world += gone + ".x 0 0 0 0 FALSE NULL NULL 900 0.2 400 0.6 150 1.0 TRUE\n";
        foliage += "FLOOR# " + gone + ".bmp 300 0 0\n";
    }
    // The foliage file's own two model failures are named: the world file's do not count for it.
    foliage += "FOREST# FALSE NULL NULL 300 " + gone + ".x " + gone + ".x 0\n";
    const std::string worldFile = Data("w.wld", world), foliageFile = Data("f.txt", foliage);
    const std::string level = Data("level.txt", "WORLD# " + worldFile + " FOLIAGE# " + foliageFile);
    std::vector<std::string> expected;
    for (int i = 0; i < kNamedFaults; ++i) expected.insert(expected.end(), {"Could Not Load Model:", gone + ".x"});
    expected.insert(expected.end(), {"Could Not Load Models:", worldFile, "300"});
    for (int i = 0; i < kNamedFaults; ++i)
        expected.insert(expected.end(), {"Could Not Load Texture:", gone + ".bmp"});
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), {"Could Not Load Model:", gone + ".x"});
    expected.insert(expected.end(), {"Could Not Load Textures:", foliageFile, "300"});
    for (int load = 0; load < 2; ++load) {
        engine->LoadLevel(level.c_str());
        const std::vector<std::string> errors = Errors();
        std::vector<std::string> failures;
        for (auto line = errors.begin(); line + 1 < errors.end(); ++line) {
            // A count takes the file and the number after it.
            const bool count = *line == "Could Not Load Models:" || *line == "Could Not Load Textures:";
            if (line->starts_with("Could Not Load Model") || line->starts_with("Could Not Load Texture"))
                failures.insert(failures.end(), line, line + (count && errors.end() - line >= 3 ? 3 : 2));
        }
        EXPECT_EQ(failures, expected) << "load " << load;
    }
}

// Every reader of the level's files ends a kind of fault it met more often than it named with one
// count that names the file, as the level names it, on the line after the message.
TEST_F(LevelLoadingTest, EachCountNamesItsFile) {
    WriteBmp("textures", "ground.bmp", 8, 8);
    WriteFile("models", "box.x", BoxModel(1.0f));
    WriteFile("models", "flat.x", BoxModel(0.0f));
    const auto repeat = [](const std::string& text, int times) {
        std::string repeated;
        for (int i = 0; i < times; ++i) repeated += text;
        return repeated;
    };
    const std::string tooLong(40, 'n');
    const struct {
        const char* what;
        const char* keyword;  // the level's section naming the file; none: the level file itself
        std::string text;
        const char* countMessage;
        int count;
    } cases[] = {
        {"level file, numbers", nullptr, repeat("GRAVITY# nan nan nan\n", 2), "Data Numbers Refused:", 6},
        {"level file, names", nullptr, repeat("WORLD# " + tooLong + "\n", 6), "Data Names Refused:", 6},
        {"terrain list", "TERRAIN#", repeat("SCALE# nan\n", 6) + "SPACING# 32 END#", "Data Numbers Refused:", 6},
        {"pawn list", "PAWNS#", "0 0 0\n" + repeat("ANIM# 0\n", 6), "Pawn List Entries Skipped:", 6},
        {"points, orders", "POINTS#", "0 0 0\n" + repeat("POINT# 0 0 0 0 -1 -1 " + tooLong + "\n", 6),
         "Point Order Names Refused:", 6},
        {"points, links", "POINTS#", "0 0 0\n" + repeat("POINT# 0 0 0 0 7 7 NULL\n", 3), "Point Links Out Of Range:",
         6},
        {"triggers", "TRIGGER#", "ZEROSCALE NULL 6" + repeat(" DOOR", 6), "Unknown Triggers Ignored:", 6},
        {"physics file", "PHYSICS#", repeat("OBJECT# " + unique + "/box.x nan 0 0 0 0 NULL NULL\n", 6),
         "Physical Objects Not Finite, Skipped:", 6},
        {"physical objects", "PHYSICS#", repeat("OBJECT# " + unique + "/flat.x 1 0 0 0 0 NULL NULL\n", 6),
         "Physical Object Boxes Raised:", 6},
        {"foliage", "FOLIAGE#", repeat("FLOOR# " + tooLong + " 300 0 0\n", 6), "Data Names Refused:", 6},
        {"world", "WORLD#",
         unique + "/ground.bmp\n1\n6 0 0 0\n" +
             repeat(unique + "/gone.x 0 0 0 0 FALSE NULL NULL 900 0.2 400 0.6 150 1.0 TRUE\n", 6),
         "Could Not Load Models:", 6},
    };
    for (const auto& c : cases) {
        const std::string file = Data("file.txt", c.text);
        const std::string level = c.keyword ? Data("level.txt", std::string(c.keyword) + " " + file) : file;
        engine->LoadLevel(level.c_str());
        const std::vector<std::string> errors = Errors();
        const auto at = static_cast<size_t>(std::ranges::find(errors, c.countMessage) - errors.begin());
        ASSERT_LT(at + 2, errors.size()) << c.what;
        EXPECT_EQ(errors[at + 1], file) << c.what;
        EXPECT_EQ(errors[at + 2], std::to_string(c.count)) << c.what;
    }
}

// A name the foliage file refuses is its record's one report: the texture or model it stood for
// is not asked for, so no failed load of an empty name follows it.
TEST_F(LevelLoadingTest, ARefusedFoliageNameIsReportedOnce) {
    const std::string tooLong(40, 'n');
    const struct {
        const char* what;
        std::string record;
        const char* recordFailure;  // as its missing file would fail it; none: left out
    } cases[] = {
        {"floor grass texture", "FLOOR# " + tooLong + " 300 0 0", nullptr},
        {"grass texture", "PATCH# " + tooLong + " 10 10 0 0", "Failed To Add Patch."},
        {"near tree model", "FOREST# FALSE NULL NULL 300 " + tooLong + " tree_far.x 0", "Failed To Add Forest."},
        {"far tree model", "FOREST# FALSE NULL NULL 300 tree.x " + tooLong + " 0", "Failed To Add Forest."},
    };
    for (const auto& c : cases) {
        engine->LoadLevel(Data("level.txt", "FOLIAGE# " + Data("f.txt", c.record)).c_str());
        const std::vector<std::string> errors = Errors();
        const auto foliage = std::ranges::find(errors, "Could Not Load Physical Objects");
        ASSERT_NE(foliage, errors.end()) << c.what;
        std::vector<std::string> expected = {"Data Name Refused:", tooLong};
        if (c.recordFailure) expected.insert(expected.end(), {c.recordFailure, "No Foliage Loaded."});
        EXPECT_EQ(std::vector<std::string>(foliage + 1, errors.end()), expected) << c.what;
    }
}

// The level's physics file: its crate falls onto its slab with the game frames and stands beside
// the player's box; a level replaced keeps its objects until the frame ends.
TEST_F(LevelLoadingTest, PhysicalObjectsLoadWithTheLevelAndFallWithItsFrames) {
    WriteFile("models", "box.x", BoxModel(1.0f));
    const std::string physics = Data("physics.txt", "BODY# 0 0 0 100 2 100\nOBJECT# " + unique +
                                                        "/box.x 1 0 20 0 0 NULL NULL\n");
    const std::string level = Data("level.txt", "GRAVITY# 0 -10 0 PLAYER# 30 2 0 0 4 2 10 0 PHYSICS# " + physics);
    engine->LoadLevel(level.c_str());
    const PhysicsManager* objects = engine->physicsManager;
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->GetCount(), 1);
    EXPECT_FALSE(std::ranges::count(Errors(), "Could Not Load Physical Objects"));
    EXPECT_EQ(objects->GetSizeInfo().animatedBodiesCount, 2);  // the slab and the player's box

    engine->clock.realTick = engine->clock.averageTick = 1.0 / 60.0;
    for (int frame = 0; frame < 240; ++frame) engine->UpdateGame();
    const float restingHeight = objects->GetObject(0)->world._42;
    EXPECT_NEAR(restingHeight, 2.0f, 0.1f);  // on the slab's top at 1

    engine->LoadLevel(level.c_str());
    EXPECT_NE(engine->physicsManager, objects);
    EXPECT_EQ(objects->GetObject(0)->world._42, restingHeight);  // retired, still there
    engine->FreeRetired();
}

}  // namespace
