// Levels in the real program: a level the test writes, played by command, and a level that fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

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
