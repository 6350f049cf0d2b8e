// Levels in the real program: the demo level as it ships, walked by keyboard and game controller,
// and a level that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

void ExpectNoFailure(const std::vector<std::string>& errors) {
    for (const std::string& line : errors) {
        EXPECT_EQ(line.find("Could Not"), std::string::npos) << line;
        EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
        EXPECT_EQ(line.find("Refused"), std::string::npos) << line;
    }
}

TEST(Level, DemoLevelLoadsAndIsWalkedByKeyboardAndGameController) {
    ProgramRun program;
    const std::string script = DemoScriptStartingAtOnce(program);
    ASSERT_FALSE(script.empty()) << "the demo's game script loads the demo level";
    program.Write("scripts/gamescript.s", script);
    std::filesystem::copy_file(LEVEL_INPUT_DRIVER, program.Folder() / "ostrel",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(program.Run("W4", 120.0), 0);

    std::map<std::string, double> walked;
    for (const std::string& line : program.Lines("drive.txt")) {
        std::istringstream fields(line);
        std::string hand;
        double distance = 0.0;
        if (fields >> hand >> distance) walked[hand] = distance;
    }
    EXPECT_GT(walked["keyboard"], 1.0) << "the forward key walks the player";
    EXPECT_GT(walked["joystick"], 1.0) << "the left stick walks the player";

    const auto errors = program.Lines("errors.log");
    EXPECT_TRUE(Contains(errors, "demo_level.txt"));
    for (const char* found : {"Found SkyBox.", "Found Fog.", "Found Sun Data.", "Found Water Data",
                              "Found World Data.", "Found Terrain Data.", "Found Pawn Data.", "Found Foliage Data."})
        EXPECT_TRUE(Contains(errors, found)) << found;
    EXPECT_FALSE(Contains(errors, "No Player In Level."));
    EXPECT_FALSE(Contains(errors, "No Foliage Loaded."));
    // The foliage file, the forest's two models and the grass textures are read.
    const auto media = program.Lines("media.log");
    for (const std::filesystem::path& file :
         {std::filesystem::path("data") / "demo_foliage.txt", std::filesystem::path("models") / "tree_far.x",
          std::filesystem::path("textures") / "grass_blade.bmp", std::filesystem::path("textures") / "floor_grass.bmp"})
        EXPECT_TRUE(Contains(media, (program.Folder() / file).string())) << file;
    ExpectNoFailure(errors);
    ExpectNoScriptError(errors);
    ExpectCleanShutdown(errors);
}

TEST(Level, FailedLevelEndsTheProgramCleanly) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() { LoadWorldFile("missing.txt"); NewOrder("MAIN"); }]
        MAIN [() { }]
    })");
    ASSERT_TRUE(RunsToItsOwnEnd(program));
    const auto errors = program.Lines("errors.log");
    EXPECT_TRUE(Contains(errors, "Loading Level:"));
    EXPECT_TRUE(Contains(errors, "missing.txt"));
    EXPECT_TRUE(Contains(errors, "Failed to Load Level."));
    ExpectCleanShutdown(errors);
    EXPECT_TRUE(Contains(program.Lines("media.log"), (program.Folder() / "data" / "missing.txt").string()));
}

}  // namespace
