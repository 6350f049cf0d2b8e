// SIGTERM while a script never returns: the script is stopped, the frame ends and the shutdown
// writes both logs; a second signal ends the program at once, still writing them.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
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

TEST(Termination, SigtermStopsAScriptThatNeverReturnsAndTheShutdownWritesBothLogs) {
    ProgramRun program;
    StartSpinning(program);
    program.Signal(SIGTERM);
    const int status = program.Wait(60.0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto errors = program.Lines("errors.log");
    EXPECT_TRUE(Contains(errors, "Runtime Error - Order:"));
    EXPECT_TRUE(Contains(errors, "SPIN"));
    EXPECT_TRUE(HasLineWith(errors, "Script interrupted"));
    ExpectCleanShutdown(errors);
    EXPECT_TRUE(HasLineWith(program.Lines("media.log"), "gamescript.s"));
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
