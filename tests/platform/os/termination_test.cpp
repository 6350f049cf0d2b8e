// The watch over termination signals, each case in a child process of its own: its signal
// handlers, its thread and its end are the process's.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/os.h"
#include "support/starting_signals.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string marker;

// What the forced exit leaves behind: whether running scripts had been asked to stop by then, and
// the reason given.
void WriteMarker(const char* reason) {
    std::ofstream(marker) << "interrupt " << *os::ScriptInterruptRequests() << ", " << reason;
}

// Starts body in a child that catches the signals. The child starts with the termination
// signals and SIGPIPE at their default action, as a program started in a terminal does, but for
// those given as ignored at its start, as nohup ignores SIGHUP.
template <typename Body>
pid_t StartChild(Body body, const std::vector<int>& ignoredAtStart = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        SetStartingSignals(ignoredAtStart);
        os::CatchTerminationSignals();
        os::SetForcedExitHandler(WriteMarker);
        body();
        _exit(0);
    }
    return pid;
}

// Runs body in a child; the child's wait status and how long it ran.
template <typename Body>
int RunChild(Body body, double* seconds, const std::vector<int>& ignoredAtStart = {}) {
    const auto start = Clock::now();
    const pid_t pid = StartChild(body, ignoredAtStart);
    int status = 0;
    waitpid(pid, &status, 0);
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status;
}

class TerminationTest : public ::testing::Test {
protected:
    void SetUp() override { marker = (folder.path / "forced").string(); }
    std::string Marker() const { return folder.Read("forced"); }

    TempFolder folder;
};

// "Terminated, Hangup" and the like, for a case's trace.
std::string Names(const std::vector<int>& signals) {
    std::string names;
    for (const int signal : signals) {
        if (!names.empty()) names += ", ";
        names += strsignal(signal);
    }
    return names;
}

// Raises the first signal, then, past the moment in which signals are one request, the second.
void RaiseApart(int first, int second) {
    std::raise(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * os::kSignalsTogetherMilliseconds));
    std::raise(second);
}

// A SIGINT or SIGTERM after the first signal, whichever that was, ends at once.
TEST_F(TerminationTest, ASecondSignalEndsAtOnceAfterTheHandler) {
    const std::vector<std::vector<int>> cases = {{SIGTERM, SIGINT}, {SIGHUP, SIGTERM}};
    for (const std::vector<int>& signals : cases) {
        SCOPED_TRACE(Names(signals));
        std::remove(marker.c_str());
        double seconds = 0;
        const int status = RunChild(
            [&signals] {
                RaiseApart(signals[0], signals[1]);
                std::this_thread::sleep_for(std::chrono::seconds(60));
            },
            &seconds);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signals[1]) << "ends by the last signal";
        EXPECT_LT(seconds, 30.0);
        EXPECT_EQ(Marker(), "interrupt 0, Forced Exit On Signal.");
    }
}

// Nothing takes the quit: the scripts are asked to stop, again each second, then the program is
// ended. A hang-up after the first signal, however late, is not a second request (a closed
// terminal sends two): the same happens, and the program ends by the first signal.
TEST_F(TerminationTest, AQuitNobodyTakesStopsScriptsThenEndsTheProgram) {
    const std::vector<std::vector<int>> cases = {{SIGTERM}, {SIGHUP, SIGHUP}, {SIGTERM, SIGHUP}};
    // Side by side: each case takes the seconds before the end.
    std::vector<pid_t> children;
    const auto start = Clock::now();
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::vector<int>& signals = cases[i];
        marker = (folder.path / ("forced" + std::to_string(i))).string();
        children.push_back(StartChild([&signals] {
            if (signals.size() == 1) std::raise(signals[0]);
            else RaiseApart(signals[0], signals[1]);
            std::this_thread::sleep_for(std::chrono::seconds(60));
        }));
    }
    std::vector<int> statuses(cases.size());
    std::vector<double> ended(cases.size(), -1);
    while (std::count(ended.begin(), ended.end(), -1) > 0) {
        for (size_t i = 0; i < cases.size(); ++i)
            if (ended[i] < 0 && waitpid(children[i], &statuses[i], WNOHANG) == children[i])
                ended[i] = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(Names(cases[i]));
        const int status = statuses[i];
        const double seconds = ended[i];
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), cases[i][0]);
        EXPECT_GE(seconds, 9.0);
        EXPECT_LT(seconds, 40.0);
        const std::string forced = folder.Read("forced" + std::to_string(i));
        int asked = 0;
        char reason[64] = {};
        ASSERT_EQ(std::sscanf(forced.c_str(), "interrupt %d, %63[^\n]", &asked, reason), 2)
            << forced;
        EXPECT_GE(asked, 2)
            << "a script that holds the loop after the stopped one is asked to stop too";
        EXPECT_STREQ(reason, "Forced Exit On Signal.");
    }
}

// A signal the program was started with ignored (nohup ignores SIGHUP, a shell SIGINT for a job
// it starts in the background) neither ends it nor asks it to end; the others still do.
TEST_F(TerminationTest, ASignalIgnoredAtTheStartStaysIgnored) {
    struct Case {
        int ignored;
        int caught;
    };
    const Case cases[] = {{SIGHUP, SIGTERM}, {SIGINT, SIGHUP}, {SIGTERM, SIGINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ignored " + Names({c.ignored}) + ", then " + Names({c.caught}));
        double seconds = 0;
        const int status = RunChild(
            [&c] {
                std::raise(c.ignored);
                struct sigaction now{};
                sigaction(c.ignored, nullptr, &now);
                if (now.sa_handler != SIG_IGN) _exit(2);
                if (os::QuitRequestedBySignal()) _exit(3);
                std::raise(c.caught);
                _exit(os::QuitRequestedBySignal() ? 0 : 4);
            },
            &seconds, {c.ignored});
        ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "2: no longer ignored, 3: taken as a request, 4: the other not taken";
    }
}

// A pipe whose reader has gone (a `| tee` ended with its terminal): a write to it fails, and the
// program goes on.
TEST_F(TerminationTest, AWriteToAPipeWhoseReaderWentFailsWithoutEndingTheProgram) {
    double seconds = 0;
    const int status = RunChild(
        [] {
            int ends[2];
            if (pipe(ends) != 0) _exit(2);
            close(ends[0]);
            const bool failed = write(ends[1], "lost\n", 5) < 0 && errno == EPIPE;
            _exit(failed ? 0 : 1);
        },
        &seconds);
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The message loop takes the quit at once: no script is stopped and nothing is forced. SIGHUP (a
// closed terminal) is a request like the others, and two signals back to back (as `timeout` sends
// them) are one.
TEST_F(TerminationTest, AQuitTheLoopTakesNeitherStopsScriptsNorForcesAnEnd) {
    const std::vector<std::vector<int>> cases = {{SIGTERM}, {SIGHUP}, {SIGTERM, SIGINT}};
    // The cases run side by side, each past the moment a held loop would have its scripts stopped.
    std::vector<pid_t> children;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::vector<int>& signals = cases[i];
        marker = (folder.path / ("forced" + std::to_string(i))).string();
        children.push_back(StartChild([&signals] {
            for (const int signal : signals) std::raise(signal);
            os::MSG message{};
            while (!os::PeekMessage(&message, nullptr, 0, 0, os::PM_REMOVE) || message.message != os::WM_QUIT) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 * os::kScriptInterruptSeconds + 500));
            _exit(*os::ScriptInterruptRequests() == 0 && os::QuitRequestedBySignal() ? 0 : 1);
        }));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "signals " << testing::PrintToString(cases[i]));
        int status = 0;
        waitpid(children[i], &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(folder.Read("forced" + std::to_string(i)), "");
    }
}

// A library that calls exit() before the shutdown is done (as the display's does when its connection
// breaks) gets the logs written and ends with status 1 before the teardown registered ahead of the
// guard; after the shutdown, exit() runs that teardown as usual (it ends with status 42 here).
TEST_F(TerminationTest, AnExitBeforeTheShutdownWritesTheLogsAndSkipsTheTeardown) {
    struct Case {
        bool shutdownDone;
        int exitStatus;
        int expectedStatus;
        const char* expectedMarker;
    };
    const Case cases[] = {
        {false, 0, 1, "interrupt 0, Forced Exit Before Shutdown."},
        {false, 3, 1, "interrupt 0, Forced Exit Before Shutdown."},
        {true, 0, 42, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shutdown done " << c.shutdownDone << ", exit " << c.exitStatus);
        std::remove(marker.c_str());
        double seconds = 0;
        const int status = RunChild(
            [&c] {
                std::atexit([] { _exit(42); });
                os::CatchExitBeforeShutdown();
                if (c.shutdownDone) os::ShutdownDone();
                std::exit(c.exitStatus);
            },
            &seconds);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.expectedStatus);
        EXPECT_EQ(Marker(), c.expectedMarker);
    }
}

}  // namespace
