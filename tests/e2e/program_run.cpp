/*
 * Starts the built program as a child in a fresh temporary folder, follows it through /proc and
 * waitpid, and reads what it leaves behind. Launch forks, sets the child's signals, environment
 * and standard error, then blocks until the child catches SIGTERM. RunUntil polls every 20 ms
 * until the program ends or the stop condition holds, sending SIGTERM in the second case. Wait
 * then reaps it, killing it once its deadline passes. The pid field is -1 whenever nothing is left
 * to reap, which both the destructor and Wait check.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include "support/starting_signals.h"
#include "pseudo_terminal.h"

namespace fs = std::filesystem;

namespace {

// The program catches SIGTERM from the start of main; a signal before that would kill it without
// logs, so the run's clock starts once the process reports SIGTERM as caught (or has ended).
void WaitUntilSignalsAreCaught(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream status(statusFile);
        // No status file means no such process any more, so there is nothing to wait for.
        if (!status) return;
        for (std::string line; std::getline(status, line);) {
            // A zombie (state Z) has already ended and will never catch the signal.
            if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return;
            if (line.rfind("SigCgt:", 0) != 0) continue;
            // SigCgt is a hexadecimal mask in which bit n-1 stands for signal n; for SIGTERM, 15,
            // that is bit 14, 0x4000.
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            if (caught & (1ull << (SIGTERM - 1))) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

ScopedVariable::ScopedVariable(const char* name, const char* value) : name(name) {
    // The old value is copied into previous before setenv can replace the string that getenv
    // pointed to.
    if (const char* old = std::getenv(name)) previous = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
    // A variable that was unset before is unset again, not left set to an empty string.
    if (previous) setenv(name, previous->c_str(), 1);
    else unsetenv(name);
}

ProgramRun::ProgramRun(const fs::path& parent) {
    MakeFolder(parent);
    const fs::path program = OSTREL_PROGRAM_DIR;
    // Only the program folder's directories are copied, each recursively; the executable is copied
    // on its own under the name Launch runs.
    for (const auto& entry : fs::directory_iterator(program)) {
        if (!entry.is_directory()) continue;
        fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
    }
    fs::copy_file(OSTREL_EXECUTABLE, folder / "ostrel");
}

// This folder stays bare and is always made in the system's temporary directory.
ProgramRun::ProgramRun(Empty) { MakeFolder(fs::temp_directory_path()); }

void ProgramRun::MakeFolder(const fs::path& parent) {
    std::string pattern = (parent / "ostrel-e2e-XXXXXX").string();
    // mkdtemp replaces the six Xs with unique characters and makes the folder with owner-only
    // permissions.
    folder = mkdtemp(pattern.data());
    std::string errorPattern = (fs::temp_directory_path() / "ostrel-e2e-stderr-XXXXXX").string();
    // The file is created here and closed, because each Launch opens it with O_TRUNC and no
    // O_CREAT, so it must already exist.
    close(mkstemp(errorPattern.data()));
    errorOutput = errorPattern;
}

// A test that ends before it waited for its program (a failed assertion) must not leave it
// running: a program spinning in a script would never end.
ProgramRun::~ProgramRun() {
    if (pid > 0) {
        // SIGKILL followed by a blocking waitpid reaps the child, so no zombie is left behind.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    CloseTerminal();
    CloseOutput();
    // With OSTREL_KEEP_E2E set, both the folder and the standard error file stay for inspection.
    if (std::getenv("OSTREL_KEEP_E2E")) return;
    fs::remove_all(folder);
    fs::remove(errorOutput);
}

void ProgramRun::Remove(const std::string& relativePath) const { fs::remove_all(folder / relativePath); }

void ProgramRun::Write(const std::string& relativePath, const std::string& text) const {
    // Parent folders are made first, so a path such as scripts/x.s works even in an empty folder;
    // binary mode passes the text byte for byte.
    fs::create_directories((folder / relativePath).parent_path());
    std::ofstream(folder / relativePath, std::ios::binary) << text;
}

void ProgramRun::Start(const std::string& word) { Launch(word, ""); }

bool ProgramRun::StartInTerminal(const std::string& word) {
    std::string name;
    // The test keeps the terminal's own side in terminal; Launch hands the name of the other side
    // to the child.
    terminal = OpenPseudoTerminal(name);
    if (terminal < 0) return false;
    Launch(word, name);
    return true;
}

void ProgramRun::CloseTerminal() {
    if (terminal >= 0) close(terminal);
    terminal = -1;
}

bool ProgramRun::StartWithOutputPipe(const std::string& word) {
    int ends[2];
    // O_CLOEXEC keeps both ends out of the executed program, except the copy dup2 puts on standard
    // output, which does not inherit the flag.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    outputReader = ends[0];
    output.clear();
    Launch(word, "", ends[1]);
    // The test's copy of the write end is closed, so that read returns 0 once the program's copy
    // goes; WaitForOutput takes that as the end.
    close(ends[1]);
    return true;
}

bool ProgramRun::WaitForOutput(const std::string& text, double timeoutSeconds) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(timeoutSeconds);
    // output keeps everything read so far, so text written before this call is still found.
    while (output.find(text) == std::string::npos) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (outputReader < 0 || left.count() <= 0) return false;
        pollfd ready{outputReader, POLLIN, 0};
        // A timeout or failing poll goes back round to the deadline check.
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(outputReader, buffer, sizeof buffer);
        if (got == 0) return false;  // the program has ended
        if (got > 0) output.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

void ProgramRun::CloseOutput() {
    if (outputReader >= 0) close(outputReader);
    outputReader = -1;
}

void ProgramRun::Launch(const std::string& word, const std::string& terminalName,
                        int outputWriter) {
    pid = fork();
    if (pid == 0) {
        // In the child, the signals are put to their starting actions before anything else runs.
        SetStartingSignals(ignoredOnStart);
        if (outputWriter >= 0) dup2(outputWriter, STDOUT_FILENO);
        if (!terminalName.empty()) LeadSessionOnTerminal(terminalName, terminal);
        // The last argument 0 keeps any value the test has already set, for example through
        // ScopedVariable, so these are only defaults.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // The graphics drivers' allocations cannot be attributed at exit (see no_leak_check.cpp).
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        // Standard error goes to the file made in MakeFolder, emptied for this run.
        const int errors = open(errorOutput.c_str(), O_WRONLY | O_TRUNC);
        if (errors >= 0) dup2(errors, STDERR_FILENO);
        const std::string executable = (folder / "ostrel").string();
        execl(executable.c_str(), executable.c_str(), word.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips the forked copy's atexit handlers and stdio
        // buffers.
        _exit(127);
    }
    // The parent returns only once the child can take SIGTERM, so Signal and RunUntil's clock
    // never reach it before its handler is in place.
    WaitUntilSignalsAreCaught(pid);
}

void ProgramRun::Signal(int signal) const {
    if (pid > 0) kill(pid, signal);
}

bool ProgramRun::WaitUntilDelivered(int signal, double timeoutSeconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream status(statusFile);
        if (!status) return false;
        for (std::string line; std::getline(status, line);) {
            // The signals sent to the process as a whole and not yet taken by one of its threads.
            if (line.rfind("ShdPnd:", 0) != 0) continue;
            const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
            // A clear bit means a thread has taken the signal, or that the signal was ignored and
            // never became pending.
            if (!(pending & (1ull << (signal - 1)))) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

int ProgramRun::Wait(double timeoutSeconds) {
    // Not started, or already waited for; to waitpid -1 is any child, to kill every process.
    if (pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    // WNOHANG lets the loop check the deadline every 20 ms; a waitpid error also keeps it looping
    // until the deadline, then falls to the kill.
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Setting pid to -1 keeps the destructor and later calls from killing or reaping again.
    pid = -1;
    // Shown with the test's output, so that a sanitizer's report is not lost.
    const std::string errors = ErrorOutput();
    if (!errors.empty()) std::cerr << "ostrel's standard error:\n" << errors;
    return status;
}

bool ProgramRun::HasEnded() const {
    siginfo_t info{};
    // WNOWAIT looks at the exit without reaping it, so Wait can still collect the status; si_pid
    // stays 0 while the child runs, which the comparison catches.
    return pid > 0 &&
           waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

bool ProgramRun::WaitForFile(const std::string& relativePath, double timeoutSeconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!fs::exists(folder / relativePath)) {
        // Looked at again after the end: the program may have made the file just before it.
        if (HasEnded()) return fs::exists(folder / relativePath);
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int ProgramRun::Run(const std::string& word, double runSeconds) {
    // Seconds are counted from Start's return, that is, from the moment signals are caught.
    return RunUntil(word, [runSeconds](double seconds) { return seconds > runSeconds; });
}

int ProgramRun::RunUntilFile(const std::string& word, const std::string& fileName, double limitSeconds) {
    const fs::path file = folder / fileName;
    // The file is looked for on each 20 ms poll; its appearance brings SIGTERM, as the time limit
    // does.
    return RunUntil(word, [&](double seconds) { return seconds > limitSeconds || fs::exists(file); });
}

template <typename Stop>
int ProgramRun::RunUntil(const std::string& word, Stop stop) {
    Start(word);
    const auto start = std::chrono::steady_clock::now();
    endedByItself = false;
    for (;;) {
        // The end is checked before the stop condition, so a program that ends and makes the file
        // within the same interval counts as ended by itself.
        if (HasEnded()) {
            endedByItself = true;
            break;
        }
        if (stop(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count())) {
            Signal(SIGTERM);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A program that ignores SIGTERM for 30 seconds is killed, and any death by a signal gives -1.
    const int status = Wait(30.0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProgramRun::ErrorOutput() const {
    std::ifstream in(errorOutput, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ProgramRun::Lines(const std::string& logName) const {
    std::vector<std::string> lines;
    std::ifstream in(folder / logName);
    // A missing log gives an empty vector.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool RunsToItsOwnEnd(ProgramRun& program, int expectedStatus) {
    // A program still running after 300 s gets SIGTERM, and EndedByItself is then false, so this
    // returns false even with a matching status.
    const int status = program.Run("W4", 300.0);
    return status == expectedStatus && program.EndedByItself();
}

void ExpectCleanShutdown(const std::vector<std::string>& lines) {
    ASSERT_GE(lines.size(), 2u);
    // The line before the last must be exactly 21 dashes.
    EXPECT_EQ(lines[lines.size() - 2], std::string(21, '-'));
    EXPECT_EQ(lines.back(), "Shutting Down Engine.");
}

void ExpectNoScriptError(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Error - Order:"), std::string::npos) << line;
        // The test is on substrings, so any line with "not found" anywhere fails.
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        EXPECT_NE(line, "Script Order Not Found:");
    }
}

std::string DemoScriptStartingAtOnce(const ProgramRun& program) {
    std::ifstream in(program.Folder() / "scripts" / "gamescript.s", std::ios::binary);
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string load = "LoadWorldFile(\"demo_level.txt\");";
    const size_t at = script.find(load);
    if (at == std::string::npos) return {};
    // StartGame is inserted right after the load call, giving LoadWorldFile("demo_level.txt");
    // StartGame(); with the rest of the script unchanged.
    return script.insert(at + load.size(), " StartGame();");
}
