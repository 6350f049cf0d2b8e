#include "program_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

ProgramRun::ProgramRun() {
    std::string pattern = (fs::temp_directory_path() / "ostrel-e2e-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    const fs::path program = OSTREL_PROGRAM_DIR;
    for (const auto& entry : fs::directory_iterator(program)) {
        if (!entry.is_directory()) continue;
        fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
    }
    fs::copy_file(OSTREL_EXECUTABLE, folder / "ostrel");
}

ProgramRun::~ProgramRun() {
    if (!std::getenv("OSTREL_KEEP_E2E")) fs::remove_all(folder);
}

void ProgramRun::Remove(const std::string& relativePath) const { fs::remove_all(folder / relativePath); }

void ProgramRun::Write(const std::string& relativePath, const std::string& text) const {
    fs::create_directories((folder / relativePath).parent_path());
    std::ofstream(folder / relativePath, std::ios::binary) << text;
}

int ProgramRun::Run(const std::string& word, double runSeconds) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // The graphics drivers' allocations cannot be attributed at exit (see no_leak_check.cpp).
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        const std::string executable = (folder / "ostrel").string();
        execl(executable.c_str(), executable.c_str(), word.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto elapsed = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    int status = 0;
    bool signalled = false;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (!signalled && elapsed() > runSeconds) {
            kill(pid, SIGTERM);
            signalled = true;
        }
        if (elapsed() > runSeconds + 30.0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ProgramRun::Lines(const std::string& logName) const {
    std::vector<std::string> lines;
    std::ifstream in(folder / logName);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool RunsToItsOwnEnd(ProgramRun& program) {
    const auto start = std::chrono::steady_clock::now();
    const int status = program.Run("W4", 60.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 && seconds < 30.0;
}

void ExpectCleanShutdown(const std::vector<std::string>& lines) {
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], std::string(21, '-'));
    EXPECT_EQ(lines.back(), "Shutting Down Engine.");
}
