// SIGTERM while a script never returns: the script is stopped, the frame ends and the shutdown
// writes both logs; two signals sent together are that one request, while a second sent apart
// ends the program at once, still writing them, unless it is a hang-up. A game started with
// hang-ups ignored, and one whose output has gone, run on. SIGTERM while a long level loads,
// between its pawns, inside its foliage or inside a long token of its terrain list: the load
// stops and the program shuts down as usual, with no failure of the stopped step.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "open_watch.h"
#include "platform/os/os.h"
#include "program_run.h"

namespace {

// The game's first frame never ends; "spinning.txt", written inside it, tells that the script
// runs on and on from then.
const char* const kSpinningGame = R"(game {
    INIT [() { StartGame(); NewOrder("SPIN"); }]
    SPIN [() { FileWrite("spinning.txt", "yes", false); x = 0; while (x = 0) { y = 1; } }]
})";

// The game's frames run, "running.txt" telling that they do.
const char* const kRunningGame = R"(game {
    INIT [() { StartGame(); NewOrder("RUN"); }]
    RUN [() { FileWrite("running.txt", "yes", false); }]
})";

void StartSpinning(ProgramRun& program) {
    program.Write("scripts/gamescript.s", kSpinningGame);
    program.Start("W4");
    ASSERT_TRUE(program.WaitForFile("spinning.txt", 60.0));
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
    // Only the script that held the loop was stopped: the menu's, which runs later in the same
    // frame, ran as usual.
    const auto interrupted = std::count_if(errors.begin(), errors.end(), [](const std::string& line) {
        return line.find("Script interrupted") != std::string::npos;
    });
    EXPECT_EQ(interrupted, 1);
    EXPECT_FALSE(HasLineWith(errors, "menu.s:")) << "the menu script was stopped too";
    ExpectCleanShutdown(errors);
    EXPECT_TRUE(HasLineWith(program.Lines("media.log"), "gamescript.s"));
}

// Closing the terminal a game runs in hangs it up (SIGHUP): it shuts down as usual, and writes both
// logs, as for any other request to end.
TEST(Termination, ClosingTheTerminalEndsTheGameInTheUsualShutdown) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", kRunningGame);
    ASSERT_TRUE(program.StartInTerminal("W4"));
    ASSERT_TRUE(program.WaitForFile("running.txt", 60.0));
    program.CloseTerminal();
    const int status = program.Wait(60.0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    const auto errors = program.Lines("errors.log");
    ASSERT_FALSE(errors.empty()) << "no error log";
    EXPECT_EQ(errors.front(), "Initiating Engine...");
    ExpectCleanShutdown(errors);
    EXPECT_TRUE(HasLineWith(program.Lines("media.log"), "gamescript.s"));
}

// SIGTERM the moment the program opens the watched file, whose step of the load takes seconds even
// on a release build: the load stops within that step, with no line of the step's failure, and
// the program shuts down as usual. The error log of the run then.
std::vector<std::string> StopLoadAsItOpens(ProgramRun& program, const std::string& watched, const char* stepFailure) {
    OpenWatch watch(program.Folder() / watched);
    program.Start("W4");
    const bool opened = watch.WaitForOpen(120.0);
    EXPECT_TRUE(opened) << watched << " was not opened";
    const auto errors = ErrorsAfterSigterm(program);
    if (!opened) return {};
    EXPECT_TRUE(Contains(errors, "Level Load Stopped On Signal."));
    EXPECT_TRUE(Contains(errors, "Failed to Load Level."));
    EXPECT_FALSE(Contains(errors, stepFailure));
    EXPECT_FALSE(Contains(errors, "Forced Exit On Signal."));
    ExpectCleanShutdown(errors);
    return errors;
}

long LinesEndingWith(const std::vector<std::string>& lines, const std::string& end) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    });
}

TEST(Termination, SigtermDuringALongLevelLoadStopsTheLoadAndShutsDown) {
    ProgramRun program;
    // Pawns each loading its model and script: seconds of loading on any build.
    constexpr int kPawns = 1000;
    std::ifstream shipped(program.Folder() / "data/configure.osk");
    std::string configuration;
    for (std::string line; std::getline(shipped, line);)
        configuration += (line.rfind("MAXPAWNS#", 0) == 0 ? "MAXPAWNS# " + std::to_string(kPawns) : line) + '\n';
    program.Write("data/configure.osk", configuration);
    std::string pawns = "0 0 0\n";
    for (int i = 0; i < kPawns; ++i) pawns += "PAWN# walker.x walker.s W" + std::to_string(i) + " AT0 0 0 0 0 NULL#\n";
    program.Write("data/crowd_pawns.txt", pawns);
    program.Write("data/crowd_level.txt", "PLAYER# 2880 60 3900 0 10 17 8 0.6\nPAWNS# crowd_pawns.txt\n"
                                          "WORLD# demo.wld\nFOLIAGE# demo_foliage.txt\n");
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() { LoadWorldFile("crowd_level.txt"); }]
    })");
    StopLoadAsItOpens(program, "data/crowd_pawns.txt", "Could Not Load Pawns");
    // Nothing after the pawns was opened, and not every pawn was.
    const auto media = program.Lines("media.log");
    EXPECT_GT(LinesEndingWith(media, "crowd_pawns.txt"), 0);
    EXPECT_LT(LinesEndingWith(media, "walker.x"), kPawns);
    EXPECT_EQ(LinesEndingWith(media, "demo.wld"), 0);
    EXPECT_EQ(LinesEndingWith(media, "demo_foliage.txt"), 0);
}

TEST(Termination, SigtermInsideALongFoliageStepStopsTheLoadAndShutsDown) {
    ProgramRun program;
    // The demo level with one forest of many trees: seconds of reading and placing on any build.
    // Its last tree stands out of range, which the loader logs once the forest is read, before its
    // models load (and see the stop): the stop must come within the reading.
    constexpr int kTrees = 1000000;
    std::string foliage = "FOREST# TRUE NULL NULL 300 tree.x tree_far.x " + std::to_string(kTrees) + "\n";
    for (int i = 0; i + 1 < kTrees; ++i) foliage += std::to_string(300 + i % 100) + ' ' + std::to_string(450 + i / 100 % 100) + '\n';
    foliage += "1e38 1e38\n";
    program.Write("data/demo_foliage.txt", foliage);
    const auto errors = StopLoadAsItOpens(program, "data/demo_foliage.txt", "No Foliage Loaded.");
    EXPECT_FALSE(Contains(errors, "Foliage Trees Out Of Range Left Out:"));
}

TEST(Termination, SigtermInsideALongTokenOfTheTerrainListLogsNoFaultOfTheList) {
    ProgramRun program;
    // The demo's terrain list behind one token of 256 MB: its first pass is still in the token
    // when the signal comes, on any build, and the spacing lies beyond it. The token is a hole of
    // zero bytes, which takes no room on the disk.
    const std::filesystem::path listPath = program.Folder() / "data/demo_terrain.txt";
    std::filesystem::resize_file(listPath, 0);
    std::filesystem::resize_file(listPath, std::uintmax_t{256} << 20);
    {
        std::ofstream list(listPath, std::ios::binary | std::ios::app);
        list << "\nSCALE# 0.5\nSPACING# 8\n"
                "TERRAIN# demo_height.png ground_rock.bmp ground_grass.bmp ground_dirt.bmp ground_snow.bmp NULL NULL\n"
                "END#\n";
    }
    const auto errors = StopLoadAsItOpens(program, "data/demo_terrain.txt", "Could Not Load Terrain");
    EXPECT_FALSE(Contains(errors, "Terrain Spacing Not Above 0:"));
    // The stop came within the list: no height map was opened.
    EXPECT_EQ(LinesEndingWith(program.Lines("media.log"), "demo_height.png"), 0);
}

// Two signals, the second sent as soon as the program has taken the first or apart from it, and
// whether the second ends the program at once; the program's status and logs are checked either
// way.
struct TwoSignals {
    const char* name;
    const char* game;
    const char* started;  // written once the game's frame runs
    int first;
    int second;
    bool apart;
    bool forced;
};

void SendTwoSignals(const TwoSignals& c) {
    SCOPED_TRACE(c.name);
    ProgramRun program;
    program.Write("scripts/gamescript.s", c.game);
    program.Start("W4");
    ASSERT_TRUE(program.WaitForFile(c.started, 60.0));
    const auto first = std::chrono::steady_clock::now();
    program.Signal(c.first);
    ASSERT_TRUE(program.WaitUntilDelivered(c.first, 10.0));
    // Past the moment in which signals are one request, and well within the second after
    // which the spinning script is stopped and the program shuts down.
    using std::chrono::milliseconds;
    if (c.apart) std::this_thread::sleep_for(milliseconds(3 * os::kSignalsTogetherMilliseconds));
    program.Signal(c.second);
    const auto gap =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - first);
    SCOPED_TRACE(testing::Message() << "the second signal was sent " << gap.count()
                                    << " ms after the first");
    const int status = program.Wait(60.0);

    const auto errors = program.Lines("errors.log");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Initiating Engine...");
    EXPECT_TRUE(Contains(errors, "Engine Initiated Successfully."));
    EXPECT_TRUE(HasLineWith(program.Lines("media.log"), "gamescript.s"));
    if (c.forced) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
        EXPECT_EQ(WTERMSIG(status), c.second) << "ends by the last signal";
        EXPECT_EQ(errors.back(), "Forced Exit On Signal.");
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        EXPECT_FALSE(Contains(errors, "Forced Exit On Signal."));
        ExpectCleanShutdown(errors);
    }
}

// Sent together (the second as soon as the program has taken the first, as `timeout` and a kill of
// a process group do) two signals are one request and the program shuts down as usual; sent
// apart, as a person presses Ctrl+C twice, the second ends the program at once, still writing
// both logs.
TEST(Termination, SignalsSentTogetherAreOneRequestAndASecondSentApartEndsAtOnce) {
    const TwoSignals cases[] = {
        {"running game, SIGTERM twice together", kRunningGame, "running.txt", SIGTERM, SIGTERM,
         false, false},
        {"spinning script, SIGTERM and SIGINT together", kSpinningGame, "spinning.txt", SIGTERM,
         SIGINT, false, false},
        {"spinning script, SIGTERM twice apart", kSpinningGame, "spinning.txt", SIGTERM, SIGTERM,
         true, true},
    };
    for (const TwoSignals& c : cases) SendTwoSignals(c);
}

// A closed terminal hangs the game up twice, from its shell and from the kernel when the shell
// exits, up to a few hundred milliseconds apart: a hang-up after the first signal is no second
// request, while the shutdown is held by a script. A SIGTERM after a hang-up still is one.
TEST(Termination, AHangUpIsOneRequestHoweverOftenItComes) {
    const TwoSignals cases[] = {
        {"spinning script, SIGHUP twice apart", kSpinningGame, "spinning.txt", SIGHUP, SIGHUP,
         true, false},
        {"spinning script, SIGTERM then SIGHUP apart", kSpinningGame, "spinning.txt", SIGTERM,
         SIGHUP, true, false},
        {"spinning script, SIGHUP then SIGTERM apart", kSpinningGame, "spinning.txt", SIGHUP,
         SIGTERM, true, true},
    };
    for (const TwoSignals& c : cases) SendTwoSignals(c);
}

// Frames still run: each of two frames begun one after the other makes the file anew (the first
// may be a frame that was under way). False, with the program's status told, when none does.
bool FramesRunOn(ProgramRun& program, const std::string& file) {
    for (int frame = 0; frame < 2; ++frame) {
        program.Remove(file);
        if (!program.WaitForFile(file, 60.0)) {
            ADD_FAILURE() << "the frames stopped; wait status " << program.Wait(10.0);
            return false;
        }
    }
    return true;
}

// SIGTERM, after which the program ends by itself in the usual shutdown with both logs.
void ExpectUsualShutdownOnSigterm(ProgramRun& program) {
    const auto errors = ErrorsAfterSigterm(program);
    EXPECT_FALSE(Contains(errors, "Forced Exit On Signal."));
    ExpectCleanShutdown(errors);
    EXPECT_TRUE(HasLineWith(program.Lines("media.log"), "gamescript.s"));
}

// Started with SIGHUP ignored, as by nohup: a hang-up leaves the game running, and SIGTERM still
// ends it as usual.
TEST(Termination, AGameStartedWithHangUpsIgnoredRunsOnAfterOne) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", kRunningGame);
    program.IgnoreOnStart(SIGHUP);
    program.Start("W4");
    ASSERT_TRUE(program.WaitForFile("running.txt", 60.0));
    program.Signal(SIGHUP);
    ASSERT_TRUE(program.WaitUntilDelivered(SIGHUP, 10.0));
    ASSERT_TRUE(FramesRunOn(program, "running.txt"));
    ExpectUsualShutdownOnSigterm(program);
}

// The game's output a pipe whose reader goes (as `| tee` goes with a closed terminal) while a
// script traces every frame: the game runs on without its output and shuts down as usual.
TEST(Termination, AGameWhoseOutputReaderWentRunsOnAndShutsDownAsUsual) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() { StartGame(); NewOrder("TRACE"); }]
        TRACE [() { for i = 0 to 10 { trace("tracing"); } FileWrite("traced.txt", "yes", false); }]
    })");
    ASSERT_TRUE(program.StartWithOutputPipe("W4"));
    ASSERT_TRUE(program.WaitForOutput("tracing", 60.0));
    program.CloseOutput();
    ASSERT_TRUE(FramesRunOn(program, "traced.txt"));
    ExpectUsualShutdownOnSigterm(program);
}

}  // namespace
