/*
 * Starts a private Xvfb server as a child process, reads its display number from a pipe, and on
 * destruction stops it with SIGTERM and reaps it. Installed and Xdotool run child commands and
 * report success only by exit status. VirtualScreenTest::SetUp checks both tools first, then
 * builds the screen, and only once Display() is non-empty points DISPLAY and SDL's video driver at
 * it.
 */
#include "virtual_screen.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

VirtualScreen::VirtualScreen() {
    int ready[2];
    if (pipe(ready) != 0) return;
    // Xvfb gets the write end's descriptor number through -displayfd; no file action closes that
    // end, so the child inherits it.
    const std::string fd = std::to_string(ready[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that once Xvfb exits or closes its copy, read returns 0
    // instead of blocking forever.
    close(ready[1]);
    // Xvfb writes its display number and a line break once it takes connections.
    char digit = 0;
    std::string number;
    while (pid > 0 && read(ready[0], &digit, 1) == 1 && digit >= '0' && digit <= '9') number += digit;
    close(ready[0]);
    // Display stays empty when the spawn failed or no digit came before the first other byte;
    // "5\n" gives ":5".
    if (!number.empty()) display = ":" + number;
}

VirtualScreen::~VirtualScreen() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Reaping the child keeps a finished Xvfb from lingering as a zombie.
    waitpid(pid, nullptr, 0);
}

bool Installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

bool Xdotool(const std::vector<std::string>& words) {
    std::vector<std::string> args = {"xdotool"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A killed or signalled xdotool fails WIFEXITED and counts as a failure, as does any nonzero
    // exit code.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void VirtualScreenTest::SetUp() {
    if (!Installed("Xvfb") || !Installed("xdotool")) {
        if (std::getenv("OSTREL_CI")) FAIL() << "Xvfb and xdotool: bash tools/install-packages.sh --bench";
        GTEST_SKIP() << "needs Xvfb and xdotool";
    }
    screen = std::make_unique<VirtualScreen>();
    ASSERT_FALSE(screen->Display().empty()) << "Xvfb did not start";
    display.emplace("DISPLAY", screen->Display().c_str());
    driver.emplace("SDL_VIDEODRIVER", "x11");
}
