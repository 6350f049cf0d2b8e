/*
 * Runs the real program with game scripts written into its folder and checks what they leave
 * behind: the files they write, errors.log and media.log. Each test builds a fresh ProgramRun,
 * replaces or removes a script, runs the program to its own end and compares the logs line by
 * line. It covers frame counting and shutdown, the form of script error messages, the cut of long
 * log lines, a missing script ending start-up, and file commands that stay inside the program
 * folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

TEST(GameScript, CountsFramesAndShutsTheProgramDown) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", R"(game {
        frames [0]
        INIT [() { StartGame(); NewOrder("COUNT"); }]
        COUNT [() {
            frames = frames + 1;
            if (frames = 5) { FileWrite("frames.txt", toInt(frames), false); ShutDown(); }
        }]
    })");
    ASSERT_TRUE(RunsToItsOwnEnd(program));
    // The frame that sets the flag and the next one both run the script.
    EXPECT_EQ(program.Lines("frames.txt"), std::vector<std::string>{"5"});

    const auto errors = program.Lines("errors.log");
    // The line of 30 dashes follows start-up; the lines between it and the last two lines must be
    // this one warning alone.
    const auto initiated = std::find(errors.begin(), errors.end(), std::string(30, '-'));
    ASSERT_NE(initiated, errors.end());
    // A game started before any level runs without a player, which is said once.
    EXPECT_EQ(std::vector<std::string>(initiated + 1, errors.end() - 2), std::vector<std::string>{"No Player In Level."});
    ExpectCleanShutdown(errors);
    // media.log lists the loaded game script by its full path in this run's folder.
    EXPECT_TRUE(Contains(program.Lines("media.log"), (program.Folder() / "scripts" / "gamescript.s").string()));
}

TEST(GameScript, ScriptErrorsAreLoggedInThreeLinesAndEndTheProgram) {
    struct Case {
        const char* method;
        std::vector<std::string> lines;  // the third one is a part of the line; a fourth, the reason
    };
    // Runtime and parse errors give the order as the second line. Low-level errors give the script
    // GAME, then the order, then the command's reason as a fourth line.
    const Case cases[] = {
        {"INIT [() { x = 1 / 0; }]", {"Runtime Error - Order:", "INIT", "Divide by zero error"}},
        {"INIT [() { x = ; }]", {"Parse Error - Order:", "INIT", "gamescript.s:INIT:0:"}},
        {"INIT [() { NewOrder(); }]",
         {"Low Level Script Error - Order:", "GAME", "INIT", "NewOrder: argument 0 (counted from 0) is missing"}},
        {"INIT [() { SetAmbientLight(255, 0); }]",
         {"Low Level Script Error - Order:", "GAME", "INIT", "SetAmbientLight: argument 2 (counted from 0) is missing"}},
    };
    for (const Case& c : cases) {
        ProgramRun program;
        program.Write("scripts/gamescript.s", std::string("game { ") + c.method + " }");
        ASSERT_TRUE(RunsToItsOwnEnd(program)) << c.method;
        const auto errors = program.Lines("errors.log");
        const auto at = std::find(errors.begin(), errors.end(), c.lines[0]);
        // Enough lines must follow the match before at[1] to at[3] are read; when the first line
        // is not found, the distance is 0 and the test stops here.
        ASSERT_GE(errors.end() - at, static_cast<long>(c.lines.size())) << c.method;
        EXPECT_EQ(at[1], c.lines[1]) << c.method;
        // The third line is matched as a part, because the expected text is only a piece of it,
        // such as the parse error's leading position.
        EXPECT_NE(at[2].find(c.lines[2]), std::string::npos) << at[2];
        if (c.lines.size() > 3) EXPECT_EQ(at[3], c.lines[3]) << c.method;
        ExpectCleanShutdown(errors);
    }
}

TEST(GameScript, LongErrorTextsAreCutToTheLogLine) {
    ProgramRun program;
    // A call to an unknown 400-character name gives an error text longer than a log line; every
    // logged line must still fit in 259 characters.
    const std::string name(400, 'M');
    program.Write("scripts/gamescript.s", "game { INIT [() { " + name + "(); }] }");
    ASSERT_TRUE(RunsToItsOwnEnd(program));
    const auto errors = program.Lines("errors.log");
    EXPECT_TRUE(Contains(errors, "Runtime Error - Order:"));
    for (const std::string& line : errors) EXPECT_LE(line.size(), 259u);
    ExpectCleanShutdown(errors);
}

TEST(GameScript, UnreadableOrMissingGameScriptEndsStartUp) {
    for (const bool missing : {false, true}) {
        ProgramRun program;
        if (missing) program.Remove("scripts/gamescript.s");
        else program.Write("scripts/gamescript.s", "game { INIT [() { }]");
        ASSERT_TRUE(RunsToItsOwnEnd(program, EXIT_FAILURE));
        const auto errors = program.Lines("errors.log");
        EXPECT_TRUE(Contains(errors, "Could Not Load Script:")) << missing;
        EXPECT_TRUE(Contains(errors, "Could Not Load GAME Script.")) << missing;
        EXPECT_FALSE(Contains(errors, "Engine Initiated Successfully.")) << missing;
        ExpectCleanShutdown(errors);
    }
}

TEST(GameScript, FailedStartUpDoesNotRunTheScript) {
    ProgramRun program;
    program.Remove("scripts/menu.s");
    // If this script ran, INIT would log a runtime error; with the menu script gone, start-up
    // fails first and no such error appears.
    program.Write("scripts/gamescript.s", "game { INIT [() { x = 1 / 0; }] }");
    ASSERT_TRUE(RunsToItsOwnEnd(program, EXIT_FAILURE));
    const auto errors = program.Lines("errors.log");
    EXPECT_TRUE(Contains(errors, "Could Not Load MENU Script."));
    EXPECT_FALSE(Contains(errors, "Runtime Error - Order:"));
    ExpectCleanShutdown(errors);
}

TEST(GameScript, FileCommandsStayInTheProgramFolder) {
    ProgramRun program;
    // A file beside the program's folder, under a name of this run.
    const std::string outside = program.Folder().filename().string().substr(11) + ".txt";
    program.Write("../" + outside, "speed 99");
    // notes.txt gets the key line, then the value line appended. ReadFromFile with key "speed"
    // then gives "12" for copy.txt, while the read outside the folder gives an empty line.
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() {
            FileWrite("../escaped.txt", "out", false);
            FileWrite("/tmp/ostrel-e2e-escaped.txt", "out", false);
            FileWrite("notes.txt", "speed", false);
            FileWrite("notes.txt", "12", true);
            FileWrite("copy.txt", ReadFromFile("notes.txt", "speed"), false);
            FileWrite("outside.txt", ReadFromFile("../)" + outside + R"(", "speed"), false);
            ShutDown();
        }]
    })");
    ASSERT_TRUE(RunsToItsOwnEnd(program));
    // The outside file is removed right after the run, before any check can fail.
    std::filesystem::remove(program.Folder().parent_path() / outside);
    EXPECT_FALSE(std::filesystem::exists(program.Folder().parent_path() / "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/ostrel-e2e-escaped.txt"));
    EXPECT_EQ(program.Lines("copy.txt"), std::vector<std::string>{"12"});
    EXPECT_EQ(program.Lines("outside.txt"), std::vector<std::string>{""});
    const auto errors = program.Lines("errors.log");
    // The refusal names the climbing path. The absolute /tmp write is only checked as never made.
    EXPECT_TRUE(Contains(errors, "Script File Name Refused:"));
    EXPECT_TRUE(Contains(errors, "../escaped.txt"));
    ExpectCleanShutdown(errors);
}

}  // namespace
