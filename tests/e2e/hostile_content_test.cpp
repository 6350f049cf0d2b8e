// A program folder laid out by a hostile content author: a data file that is a link to a device,
// a folder and a log that are links out of the program's folder, a sound name that climbs out, an
// order that names nothing, and scripts that write over the program and its logs. The program
// starts, stays inside its folder, keeps its own files and logs each refusal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/eventually.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The lines that follow the first line equal to first, as many as wanted (fewer at the end).
std::vector<std::string> After(const std::vector<std::string>& lines, const std::string& first, size_t count) {
    auto at = std::find(lines.begin(), lines.end(), first);
    if (at == lines.end()) return {};
    ++at;
    return std::vector<std::string>(at, at + static_cast<long>(std::min<size_t>(count, static_cast<size_t>(lines.end() - at))));
}

// The count the menu script writes each frame; 0 before its first.
int FrameCount(const ProgramRun& program) {
    int frames = 0;
    std::ifstream(program.Folder() / "frames.txt") >> frames;
    return frames;
}

TEST(HostileContent, LinksOutDevicesAndClimbingNamesAreRefusedAndLogged) {
    ProgramRun program;
    const TempFolder outside;
    outside.Write("secret.txt", "key stolen");
    outside.Write("victim.log", "keep me");
    const fs::path folder = program.Folder();
    fs::remove(folder / "data" / "configure.osk");
    fs::create_symlink("/dev/zero", folder / "data" / "configure.osk");
    fs::create_directory_symlink(outside.path, folder / "linkdir");
    fs::create_symlink(outside.path / "victim.log", folder / "errors.log");
    std::ofstream(folder / "data" / "sounds.osk", std::ios::app) << "\nSOUND# ../outside\n";
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() {
            FileWrite("linkdir/written.txt", "out", false);
            FileWrite("read.txt", ReadFromFile("linkdir/secret.txt", "key"), false);
            StartGame();
            NewOrder("NoSuchMethod");
        }]
    })");
    // The menu script runs after the game script in every game frame and counts them.
    program.Write("scripts/menu.s", R"(menu {
        frames [0]
        INIT [() { NewOrder("COUNT"); }]
        COUNT [() { frames = frames + 1; FileWrite("frames.txt", toInt(frames) # "", false); }]
    })");
    program.Start("W4");
    ASSERT_TRUE(program.WaitForFile("read.txt", 60.0));
    // Two game frames at least run the missing order after the one that set it.
    const int framesAtStart = FrameCount(program);
    ASSERT_TRUE(Eventually([&] { return FrameCount(program) >= framesAtStart + 3; }));
    program.Signal(SIGTERM);
    const int status = program.Wait(60.0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_FALSE(fs::exists(outside.path / "written.txt"));
    EXPECT_EQ(outside.Read("victim.log"), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder / "errors.log"));
    EXPECT_EQ(program.Lines("read.txt"), std::vector<std::string>{""});

    const auto errors = program.Lines("errors.log");
    ASSERT_GE(errors.size(), 4u);
    EXPECT_EQ(errors[3], "Loaded Default Configuration.") << "the device is not read as a configuration";
    EXPECT_EQ(After(errors, "Script File Not Written:", 2),
              (std::vector<std::string>{"linkdir/written.txt", "leads outside the program folder"}));
    EXPECT_EQ(After(errors, "Could Not Load Sound:", 2),
              (std::vector<std::string>{"../outside.wav", "no name, a name too long, or one that leaves sounds/"}));
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Script Order Not Found:"), 1);
    EXPECT_EQ(After(errors, "Script Order Not Found:", 1), std::vector<std::string>{"NoSuchMethod"});
    ExpectCleanShutdown(errors);
}

std::string Bytes(const fs::path& path) {
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

TEST(HostileContent, ScriptsCannotWriteOverTheProgramOrItsLogs) {
    ProgramRun program;
    const fs::path folder = program.Folder();
    const std::string executable = Bytes(folder / "ostrel");
    fs::create_symlink("../ostrel", folder / "data" / "tool");
    const std::vector<std::string> refused = {"ostrel", "OSTREL", "data/tool", "errors.log", "./Media.LOG"};
    std::string writes;
    for (const std::string& name : refused)
        writes += "FileWrite(\"" + name + "\", \"junk\", false); FileWrite(\"" + name + "\", \"junk\", true);\n";
    // The level's water texture has the normal map that is saved; saving ends the program.
    program.Write("data/pool.txt", "WATER# water.x water.bmp caustic.bmp 2 NULL NULL\n");
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() {
            LoadWorldFile("pool.txt");
            )" + writes + R"(
            FileWrite("data/own.txt", "mine", false);
            SaveBumpMap("water.bmp", "ostrel");
        }]
    })");
    ASSERT_TRUE(RunsToItsOwnEnd(program));

    EXPECT_TRUE(Bytes(folder / "ostrel") == executable) << "the program was written over";
    EXPECT_EQ(program.Lines("data/own.txt"), std::vector<std::string>{"mine"});
    const auto errors = program.Lines("errors.log");
    ExpectCleanShutdown(errors);
    std::vector<std::string> expected;
    for (const std::string& name : refused)
        for (int i = 0; i < 2; ++i) expected.insert(expected.end(), {"Script May Not Write The Program Or Its Logs:", name});
    expected.insert(expected.end(), {"Script May Not Write The Program Or Its Logs:", "ostrel"});
    std::vector<std::string> logged;
    for (auto at = errors.begin(); at + 1 < errors.end(); ++at)
        if (*at == expected.front()) logged.insert(logged.end(), {at[0], at[1]});
    EXPECT_EQ(logged, expected);
    const auto media = program.Lines("media.log");
    ASSERT_FALSE(media.empty());
    EXPECT_EQ(fs::path(media.front()).filename(), "configure.osk");
}

}  // namespace
