#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

// Game mode with the level's managers made and empty: the scene's steps run every frame over a
// sky, water, terrains and world that hold nothing, and shutdown deletes them without a fault.
TEST(World, GameModeOverEmptyManagersRunsAndShutsDownCleanly) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", R"(game {
        frames [0]
        INIT [() { StartGame(); NewOrder("PLAY"); }]
        PLAY [() {
            frames = frames + 1;
            if (frames = 30) { ShutDown(); }
        }]
    })");
    ASSERT_TRUE(RunsToItsOwnEnd(program));
    const std::vector<std::string> errors = program.Lines("errors.log");
    for (const std::string& line : errors) {
        EXPECT_EQ(line.rfind("Failed To Create", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("Error Deleting", 0), std::string::npos) << line;
    }
    ExpectNoScriptError(errors);
    ExpectCleanShutdown(errors);
}

}  // namespace
