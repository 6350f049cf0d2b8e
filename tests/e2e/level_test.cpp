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

// What the demo play driver found, by the first word of each line: the numbers after it, and
// for "zoom" and "view" lines one entry per press in turn.
std::map<std::string, std::vector<std::vector<double>>> Findings(const std::vector<std::string>& lines) {
    std::map<std::string, std::vector<std::vector<double>>> findings;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string key, word;
        words >> key;
        std::vector<double> numbers;
        while (words >> word)
            if (word.find_first_not_of("-.0123456789") == std::string::npos) numbers.push_back(std::stod(word));
        findings[key].push_back(numbers);
    }
    return findings;
}

// The demo as a player meets it, with its own game script: the crates rest in view from the first
// frame; each press of a zoom key is one step of the scope, drawn as a round lens of the window's
// height, black around it, with the rifle hidden; V shows the player's body from behind without
// the rifle, and back; B throws the crates, the blast in view, and they land on the floor still in
// view; walking east into the lake stops on the shore's dry ground.
TEST(Level, DemoPlaysAsThePlayerMeetsIt) {
    ProgramRun program;
    const std::string script = DemoScriptStartingAtOnce(program);
    ASSERT_FALSE(script.empty());
    program.Write("scripts/gamescript.s", script);
    std::filesystem::copy_file(DEMO_PLAY_DRIVER, program.Folder() / "ostrel",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(program.Run("W4", 110.0), 0);
    const auto errors = program.Lines("errors.log");
    ExpectNoFailure(errors);
    ExpectNoScriptError(errors);

    auto found = Findings(program.Lines("play.txt"));
    ASSERT_EQ(found["seen"].size(), 1u);
    EXPECT_EQ(found["seen"][0][0], 4) << "every crate is in the first view";
    ASSERT_EQ(found["rest"].size(), 1u);
    EXPECT_LT(found["rest"][0][0], 0.5) << "the crates stand still";

    // zoom, renderWeapon: in, in, out, out.
    ASSERT_EQ(found["zoom"].size(), 4u);
    const double zooms[] = {64, 48, 64, 64}, weapon[] = {0, 0, 0, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(found["zoom"][i][0], zooms[i]) << "press " << i;
        EXPECT_EQ(found["zoom"][i][1], weapon[i]) << "press " << i;
    }
    ASSERT_EQ(found["lens"].size(), 1u);
    EXPECT_GT(found["lens"][0][0], 0.9) << "the middle of the lens shows the view";
    EXPECT_GT(found["lens"][0][1], 0.9) << "the lens reaches 0.8 of the window's half height";
    EXPECT_LT(found["lens"][0][2], 0.01) << "black around the lens";

    // camera mode, body shown, renderWeapon: behind, then back in the first person.
    ASSERT_EQ(found["view"].size(), 2u);
    EXPECT_EQ(found["view"][0], (std::vector<double>{1, 1, 0}));
    EXPECT_EQ(found["view"][1], (std::vector<double>{0, 0, 1}));

    ASSERT_EQ(found["boom"].size(), 1u);
    EXPECT_EQ(found["boom"][0][0], 1) << "the blast goes off in view";
    ASSERT_EQ(found["blast"].size(), 1u);
    EXPECT_GT(found["blast"][0][0], 5.0) << "every crate leaves the ground";
    EXPECT_GT(found["blast"][0][1], 20.0) << "and some are thrown aside";
    EXPECT_GT(found["blast"][0][2], 25.0) << "onto the floor, not through the ground";
    EXPECT_EQ(found["blast"][0][3], 4) << "where the player sees them";

    ASSERT_EQ(found["shore"].size(), 1u);
    // The script stops steps onto ground below 21.5 and puts the player back above 20.5; a long
    // frame on a busy machine can slide it a little down the bank first, never under the water.
    EXPECT_GE(found["shore"][0][0], 20.0) << "never below the water's 20";
    EXPECT_GT(found["shore"][0][1], 10.0) << "it walked to the shore";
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
