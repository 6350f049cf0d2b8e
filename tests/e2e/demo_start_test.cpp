// The demo's start without a display (tools/start-demo.sh, which tools/demo.sh runs once it has
// built the demo), as the own program of a terminal: closing the terminal, Ctrl+C in it or
// SIGTERM to the script ends the game in its usual shutdown, before the game they stop the start,
// the script exits with the game's status, and nothing it started is left running.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "support/starting_signals.h"
#include "pseudo_terminal.h"
#include "virtual_screen.h"

namespace fs = std::filesystem;

namespace {

// The processes of the session, whatever process groups they took (none leaves the session).
std::vector<pid_t> ProcessesOfSession(pid_t session) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string line((std::istreambuf_iterator<char>(stat)), {});
        // pid (name) state ppid pgrp session ...; the name may hold spaces and parentheses.
        const size_t end = line.rfind(')');
        if (end == std::string::npos) continue;
        std::istringstream fields(line.substr(end + 1));
        std::string state;
        pid_t parent = 0, group = 0, itsSession = 0;
        if (fields >> state >> parent >> group >> itsSession && itsSession == session)
            found.push_back(std::stoi(name));
    }
    return found;
}

// The start script as the program a terminal runs: it leads a session of its own on a
// pseudo-terminal, whose first terminal opened becomes its controlling terminal, with no display.
class TerminalSession {
public:
    TerminalSession(const std::vector<std::string>& command, const fs::path& errorOutput,
                    const std::string& pathFirst) {
        std::string terminalName;
        terminal = OpenPseudoTerminal(terminalName);
        if (terminal < 0) return;
        pid = fork();
        if (pid != 0) return;
        SetStartingSignals({});
        LeadSessionOnTerminal(terminalName, terminal);
        // Standard error, a file: the script's message, and a sanitizer's report shown on failure.
        const int errors = open(errorOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errors >= 0) dup2(errors, STDERR_FILENO);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");  // the game takes the script's screen
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        if (!pathFirst.empty()) setenv("PATH", (pathFirst + ":" + std::getenv("PATH")).c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    // Whatever the script left is killed, so that a failed run leaves nothing behind.
    ~TerminalSession() {
        if (pid > 0) {
            for (const pid_t left : ProcessesOfSession(pid)) kill(left, SIGKILL);
            if (!ended) waitpid(pid, nullptr, 0);
        }
        CloseTerminal();
    }

    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool Started() const { return pid > 0; }
    pid_t Pid() const { return pid; }
    void CloseTerminal() {
        if (terminal >= 0) close(terminal);
        terminal = -1;
    }
    // A key typed in the terminal; Ctrl+C signals its foreground process group.
    void Type(char key) const { ASSERT_EQ(write(terminal, &key, 1), 1); }

    // The script's wait status, or nothing when it runs on past the limit.
    std::optional<int> Wait(double limitSeconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ended = true;
        return status;
    }

private:
    int terminal = -1;  // the terminal's own side, until it is closed
    pid_t pid = -1;
    bool ended = false;
};

// The game's frames run, "running.txt" telling that they do.
const char* const kRunningGame = R"(game {
    INIT [() { StartGame(); NewOrder("RUN"); }]
    RUN [() { FileWrite("running.txt", "yes", false); }]
})";

enum class Screen {
    Xvfb,       // the real one
    NeverUp,    // a stand-in that starts and never takes connections
    EndsAtOnce  // a stand-in that ends as it starts
};
enum class Game { Runs, FailsToStart };
enum class Stop { CloseTerminal, CtrlC, SigtermToScript, None };

struct Case {
    const char* name;
    Screen screen;
    Game game;
    Stop stop;
    int status;           // the script's exit status
    bool gameRan;         // the game started: both logs, and its usual shutdown
    const char* message;  // a line of the script's standard error
};

const Case kCases[] = {
    {"terminal closed while the game runs", Screen::Xvfb, Game::Runs, Stop::CloseTerminal, 0,
     true, ""},
    {"Ctrl+C while the game runs", Screen::Xvfb, Game::Runs, Stop::CtrlC, 0, true, ""},
    {"SIGTERM to the script while the game runs", Screen::Xvfb, Game::Runs, Stop::SigtermToScript,
     0, true, ""},
    {"a game that fails to start", Screen::Xvfb, Game::FailsToStart, Stop::None, EXIT_FAILURE,
     true, ""},
    {"terminal closed while the screen starts", Screen::NeverUp, Game::Runs, Stop::CloseTerminal,
     128 + SIGHUP, false, ""},
    {"Ctrl+C while the screen starts", Screen::NeverUp, Game::Runs, Stop::CtrlC, 128 + SIGINT,
     false, ""},
    {"a screen that ends as it starts", Screen::EndsAtOnce, Game::Runs, Stop::None, EXIT_FAILURE,
     false, "The virtual screen (Xvfb) did not start: the demo cannot run."},
};

// A stand-in for Xvfb in a folder of its own, first on the PATH; "started" tells that it runs.
fs::path WriteScreenStandIn(const fs::path& folder, Screen screen) {
    fs::create_directories(folder);
    const fs::path script = folder / "Xvfb";
    std::ofstream(script) << "#!/bin/sh\n: > \"$(dirname \"$0\")/started\"\n"
                          << (screen == Screen::NeverUp ? "exec sleep 600\n" : "exit 1\n");
    fs::permissions(script, fs::perms::owner_all);
    return folder;
}

TEST(DemoStart, WithoutADisplayEndsAsTheTerminalAsksAndLeavesNothingRunning) {
    if (!Installed("Xvfb")) {
        if (std::getenv("OSTREL_CI")) FAIL() << "Xvfb: bash tools/install-packages.sh";
        GTEST_SKIP() << "needs Xvfb";
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProgramRun program;
        program.Write("scripts/gamescript.s", kRunningGame);
        if (c.game == Game::FailsToStart) program.Remove("data/particle.osk");
        const fs::path standIn = program.Folder() / "screen-stand-in";
        if (c.screen != Screen::Xvfb) WriteScreenStandIn(standIn, c.screen);
        const fs::path errorOutput = program.Folder() / "start-demo-stderr.txt";

        TerminalSession session({"bash", OSTREL_START_DEMO, program.Folder().string(), "W4"},
                                errorOutput, c.screen == Screen::Xvfb ? "" : standIn.string());
        ASSERT_TRUE(session.Started());
        if (c.stop != Stop::None) {
            const bool waiting = c.gameRan ? program.WaitForFile("running.txt", 60.0)
                                           : program.WaitForFile("screen-stand-in/started", 60.0);
            ASSERT_TRUE(waiting) << (c.gameRan ? "the game did not run" : "no screen started");
        }
        switch (c.stop) {
            case Stop::CloseTerminal: session.CloseTerminal(); break;
            case Stop::CtrlC: session.Type('\x03'); break;
            case Stop::SigtermToScript: kill(session.Pid(), SIGTERM); break;
            case Stop::None: break;
        }
        const std::optional<int> status = session.Wait(60.0);
        std::ifstream errorFile(errorOutput);
        const std::string errors((std::istreambuf_iterator<char>(errorFile)), {});
        if (!status) {
            ADD_FAILURE() << "the script still runs; its standard error:\n" << errors;
            continue;
        }
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.status)
            << "wait status " << *status << "; standard error:\n" << errors;
        EXPECT_EQ(ProcessesOfSession(session.Pid()), std::vector<pid_t>{}) << "left running";
        if (*c.message) EXPECT_NE(errors.find(c.message), std::string::npos) << errors;

        const auto errorLog = program.Lines("errors.log");
        if (!c.gameRan) {
            EXPECT_TRUE(errorLog.empty()) << "the game started";
            continue;
        }
        ASSERT_FALSE(errorLog.empty()) << "no error log";
        EXPECT_EQ(errorLog.front(), "Initiating Engine...");
        EXPECT_FALSE(Contains(errorLog, "Forced Exit On Signal."));
        ExpectCleanShutdown(errorLog);
        EXPECT_FALSE(program.Lines("media.log").empty()) << "no media log";
    }
}

}  // namespace
