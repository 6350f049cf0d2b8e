// The game makers' guide, docs/making-a-game.md, laid out from its own text: its commands run and
// its files are written, added to and filled in as its steps say, into an empty program folder.
// The game is then played headless for a few frames and its error log must hold no failure line,
// so the guide cannot drift from the engine.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

// One fenced block of the guide. Its info string gives the kind and, for a file, the path in the
// program folder: "sh" (commands), "file PATH" (a whole file), "append PATH" (lines added at the
// end), "insert PATH" (methods added before the file's last closing brace).
struct Block {
    std::string kind;
    std::string path;
    std::string text;
};

std::vector<Block> ReadBlocks(const fs::path& guide) {
    std::ifstream in(guide);
    std::vector<Block> blocks;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (inside) {
            if (line == "```") inside = false;
            else blocks.back().text += line + "\n";
            continue;
        }
        if (line.rfind("```", 0) != 0) continue;
        inside = true;
        std::istringstream info(line.substr(3));
        Block block;
        info >> block.kind >> block.path;
        blocks.push_back(block);
    }
    EXPECT_FALSE(inside) << "a block of the guide is not closed";
    return blocks;
}

// Runs commands with sh -e, ENGINE and GAME set as the guide asks. Returns the exit status.
int RunCommands(const std::string& commands, const fs::path& engine, const fs::path& game) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("ENGINE", engine.c_str(), 1);
        setenv("GAME", game.c_str(), 1);
        execl("/bin/sh", "sh", "-e", "-c", commands.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Does what one block says in the game's folder.
void LayOut(const Block& block, const fs::path& game) {
    if (block.kind == "sh") {
        EXPECT_EQ(RunCommands(block.text, OSTREL_PROGRAM_DIR, game), 0) << block.text;
        return;
    }
    ASSERT_TRUE(block.kind == "file" || block.kind == "append" || block.kind == "insert")
        << "a block of an unknown kind: \"" << block.kind << "\"";
    const fs::path path = fs::path(block.path).lexically_normal();
    ASSERT_TRUE(!block.path.empty() && path.is_relative() && *path.begin() != "..")
        << "a " << block.kind << " block names no path inside the program folder: " << block.path;
    const fs::path file = game / path;
    if (block.kind == "file") {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << block.text;
        return;
    }
    ASSERT_TRUE(fs::exists(file)) << block.kind << " to a file no earlier step made: " << block.path;
    if (block.kind == "append") {
        std::ofstream(file, std::ios::binary | std::ios::app) << block.text;
        return;
    }
    std::string text = ReadFile(file);
    const size_t brace = text.rfind('}');
    ASSERT_NE(brace, std::string::npos) << block.path << " has no closing brace";
    text.insert(brace, block.text);
    std::ofstream(file, std::ios::binary) << text;
}

// The lines of the error log that are not the engine's progress: start-up, the level's name and
// its sections found, shutdown. Each tells of a failure.
std::vector<std::string> FailureLines(const std::vector<std::string>& lines) {
    const std::set<std::string> progress = {"Initiating Engine...", "Resolution:", "Loaded Configuration from File.",
                                            "No JoyStick Found.", "Engine Initiated Successfully.",
                                            std::string(30, '-'), "Loading Level:", std::string(21, '-'),
                                            "Shutting Down Engine."};
    std::vector<std::string> failures;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool named = i > 0 && (lines[i - 1] == "Resolution:" || lines[i - 1] == "Loading Level:");
        const bool found = lines[i].rfind("Found ", 0) == 0;
        if (!named && !found && !progress.count(lines[i])) failures.push_back(lines[i]);
    }
    return failures;
}

TEST(MakingAGame, TheGuidesGameRunsCleanly) {
    ProgramRun program{ProgramRun::Empty{}};
    const std::vector<Block> blocks = ReadBlocks(OSTREL_GUIDE);
    ASSERT_FALSE(blocks.empty());
    for (const Block& block : blocks) {
        LayOut(block, program.Folder());
        if (testing::Test::HasFatalFailure()) return;
    }

    // The yard's trigger writes save.txt in the first game frame, and the guard sets off in the
    // same frame; a few frames follow.
    program.Start("W4");
    const bool played = program.WaitForFile("save.txt", 90.0);
    if (played) std::this_thread::sleep_for(std::chrono::seconds(3));
    program.Signal(SIGTERM);
    const int status = program.Wait(60.0);

    const auto errors = program.Lines("errors.log");
    EXPECT_EQ(FailureLines(errors), std::vector<std::string>{});
    EXPECT_TRUE(played) << "the game reached its first game frame";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ExpectCleanShutdown(errors);
}

}  // namespace
