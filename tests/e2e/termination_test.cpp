// SIGTERM while a script never returns: the script is stopped, the frame ends and the shutdown
// writes both logs; a second signal ends the program at once, still writing them. SIGTERM while a
// long level loads: the load stops and the program shuts down as usual.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"

namespace {

// The game's first frame never ends; "spinning.txt" tells that start-up is over.
const char* const kSpinningGame = R"(game {
    INIT [() { FileWrite("spinning.txt", "yes", false); StartGame(); NewOrder("SPIN"); }]
    SPIN [() { x = 0; while (x = 0) { y = 1; } }]
})";

void StartSpinning(ProgramRun& program) {
    program.Write("scripts/gamescript.s", kSpinningGame);
    program.Start("W4");
    ASSERT_TRUE(program.WaitForFile("spinning.txt", 60.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

bool HasLineWith(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// SIGTERM, after which the program ends by itself with status 0; its error log then.
std::vector<std::string> ErrorsAfterSigterm(ProgramRun& program) {
    program.Signal(SIGTERM);
    const int status = program.Wait(60.0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    return program.Lines("errors.log");
}

TEST(Termination, SigtermStopsAScriptThatNeverReturnsAndTheShutdownWritesBothLogs) {
    ProgramRun program;
    StartSpinning(program);
    const auto errors = ErrorsAfterSigterm(program);
    EXPECT_TRUE(Contains(errors, "Runtime Error - Order:"));
    EXPECT_TRUE(Contains(errors, "SPIN"));
    EXPECT_TRUE(HasLineWith(errors, "Script interrupted"));
    ExpectCleanShutdown(errors);
    EXPECT_TRUE(HasLineWith(program.Lines("media.log"), "gamescript.s"));
}

TEST(Termination, SigtermDuringALongLevelLoadStopsTheLoadAndShutsDown) {
    ProgramRun program;
    // A hundred pawns, each loading its model and script: seconds of loading on a test build.
    std::string pawns = "0 0 0\n";
    for (int i = 0; i < 100; ++i) pawns += "PAWN# walker.x walker.s W" + std::to_string(i) + " AT0 0 0 0 0 NULL#\n";
    program.Write("data/crowd_pawns.txt", pawns);
    program.Write("data/crowd_level.txt", "PLAYER# 2880 60 3900 0 10 17 8 0.6\nPAWNS# crowd_pawns.txt\n"
                                          "WORLD# demo.wld\nFOLIAGE# demo_foliage.txt\n");
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() { FileWrite("loading.txt", "yes", false); LoadWorldFile("crowd_level.txt"); }]
    })");
    program.Start("W4");
    ASSERT_TRUE(program.WaitForFile("loading.txt", 60.0));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto errors = ErrorsAfterSigterm(program);
    EXPECT_TRUE(Contains(errors, "Level Load Stopped On Signal."));
    EXPECT_TRUE(Contains(errors, "Failed to Load Level."));
    EXPECT_FALSE(Contains(errors, "Forced Exit On Signal."));
    ExpectCleanShutdown(errors);
    // Nothing after the pawns was opened, and not every pawn was.
    const auto media = program.Lines("media.log");
    const auto endsWith = [&](const char* name) {
        return std::count_if(media.begin(), media.end(), [&](const std::string& line) {
            return line.size() >= std::strlen(name) && line.compare(line.size() - std::strlen(name), std::string::npos, name) == 0;
        });
    };
    EXPECT_GT(endsWith("crowd_pawns.txt"), 0);
    EXPECT_LT(endsWith("walker.x"), 100);
    EXPECT_EQ(endsWith("demo.wld"), 0);
    EXPECT_EQ(endsWith("demo_foliage.txt"), 0);
}

TEST(Termination, ASecondSignalEndsAtOnceWithBothLogsWritten) {
    ProgramRun program;
    StartSpinning(program);
    program.Signal(SIGTERM);
    // Apart, so that they are not taken for one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.Signal(SIGTERM);
    const auto start = std::chrono::steady_clock::now();
    const int status = program.Wait(60.0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);

    const auto errors = program.Lines("errors.log");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Initiating Engine...");
    EXPECT_TRUE(Contains(errors, "Engine Initiated Successfully."));
    EXPECT_EQ(errors.back(), "Forced Exit On Signal.");
    EXPECT_TRUE(HasLineWith(program.Lines("media.log"), "gamescript.s"));
}

}  // namespace
