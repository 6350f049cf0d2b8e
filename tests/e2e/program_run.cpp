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

namespace {

// The program catches SIGTERM from the start of main; a signal before that would kill it without
// logs, so the run's clock starts once the process reports SIGTERM as caught (or has ended).
void WaitUntilSignalsAreCaught(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream status(statusFile);
        if (!status) return;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return;
            if (line.rfind("SigCgt:", 0) != 0) continue;
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            if (caught & (1ull << (SIGTERM - 1))) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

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
    return RunUntil(word, [runSeconds](double seconds) { return seconds > runSeconds; });
}

int ProgramRun::RunUntilFile(const std::string& word, const std::string& fileName, double limitSeconds) {
    const fs::path file = folder / fileName;
    return RunUntil(word, [&](double seconds) { return seconds > limitSeconds || fs::exists(file); });
}

template <typename Stop>
int ProgramRun::RunUntil(const std::string& word, Stop stop) {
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
    WaitUntilSignalsAreCaught(pid);
    const auto start = Clock::now();
    const auto elapsed = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    int status = 0;
    double signalledAt = -1.0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (signalledAt < 0.0 && stop(elapsed())) {
            kill(pid, SIGTERM);
            signalledAt = elapsed();
        }
        if (signalledAt >= 0.0 && elapsed() > signalledAt + 30.0) {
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

void ExpectNoScriptError(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Error - Order:"), std::string::npos) << line;
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
}
