// Logs and files that cannot be written: the reason goes to standard error, the exit status says
// the run failed, and what was on disk before stays as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/small_tmpfs.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const char* const kShortGame = R"(game {
    INIT [() { FileWrite("notes.txt", "new", false); FileWrite("notes.txt", "more", true); ShutDown(); }]
})";

TEST(WriteFailure, ALogThatCannotBeWrittenIsReportedAndFailsTheRun) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", kShortGame);
    fs::create_directory(program.Folder() / "errors.log");
    ASSERT_TRUE(RunsToItsOwnEnd(program, EXIT_FAILURE));
    EXPECT_NE(program.ErrorOutput().find("could not write " + (program.Folder() / "errors.log").string() +
                                         ": Is a directory"),
              std::string::npos)
        << program.ErrorOutput();
    EXPECT_TRUE(fs::is_directory(program.Folder() / "errors.log"));
    EXPECT_FALSE(program.Lines("media.log").empty()) << "the other log is still written";
    EXPECT_EQ(program.Lines("notes.txt"), (std::vector<std::string>{"new", "more"}));
}

// The program's folder on a small disk that is full when the program runs.
TEST(WriteFailure, OnAFullDiskTheOldLogsAndFilesStayWhole) {
    const TempFolder mountPoint;
    const auto executableSize = fs::file_size(OSTREL_EXECUTABLE);
    const SmallTmpfs disk(mountPoint.path, executableSize + (16u << 20));
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.WhyNot();
    ProgramRun program(mountPoint.path);
    // An append may still fit in the last page of a file; a replacement needs new pages.
    program.Write("scripts/gamescript.s", R"(game { INIT [() { FileWrite("notes.txt", "new", false); ShutDown(); }] })");
    program.Write("errors.log", "old errors\n");
    program.Write("media.log", "old media\n");
    program.Write("notes.txt", "old notes\n");
    disk.Fill();

    ASSERT_TRUE(RunsToItsOwnEnd(program, EXIT_FAILURE));
    EXPECT_EQ(program.Lines("errors.log"), std::vector<std::string>{"old errors"});
    EXPECT_EQ(program.Lines("media.log"), std::vector<std::string>{"old media"});
    EXPECT_EQ(program.Lines("notes.txt"), std::vector<std::string>{"old notes"});
    const std::string errors = program.ErrorOutput();
    for (const char* log : {"errors.log", "media.log"})
        EXPECT_NE(errors.find("could not write " + (program.Folder() / log).string() + ": No space left on device"),
                  std::string::npos)
            << errors;
    for (const auto& entry : fs::directory_iterator(program.Folder()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file is left: " << entry.path();
}

}  // namespace
