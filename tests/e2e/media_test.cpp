// The soundtrack and a film in the whole program, headless: a game script plays the demo's track
// and a one-second film to its end, writes what it saw and ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../platform/media/media_files.h"
#include "program_run.h"

namespace {

// A menu that leaves the video to the game script.
constexpr const char* kQuietMenu = "menu { INIT [() { }] }";

// The line after the first line that is `line`; empty when there is none.
std::string LineAfter(const std::vector<std::string>& lines, const std::string& line) {
    const auto at = std::find(lines.begin(), lines.end(), line);
    return at != lines.end() && at + 1 != lines.end() ? at[1] : std::string();
}

std::string MediaScript(const std::string& track, const std::string& film) {
    return R"(game {
        opened [false]
        INIT [() {
            StartGame();
            SetTrack(")" + track + R"(");
            PlayTrack();
            opened = PlayVideoTrack(")" + film + R"(");
            if (opened) { FileWrite("seen.txt", "video opened", false); }
            else { FileWrite("seen.txt", "video failed", false); }
            NewOrder("WATCH");
        }]
        WATCH [() {
            UpdateVideo();
            DrawVideoImage(120, 160, 320, 240, 0.0, 0.0, false);
            if (IsVideoAtEnd() or not opened) {
                if (IsVideoAtEnd()) { FileWrite("seen.txt", "video ended", true); }
                StopTrack();
                FreeVideo();
                ShutDown();
                NewOrder("DONE");
            }
        }]
        DONE [() { }]
    })";
}

TEST(Media, AScriptPlaysTheTrackAndAFilmToItsEnd) {
    ProgramRun program;
    program.Write("scripts/menu.s", kQuietMenu);
    program.Write("stream/second.avi", media_test::MakeAvi({64, 48, 25, 25}));
    program.Write("scripts/gamescript.s", MediaScript("theme.ogg", "second.avi"));
    // The script ends the program; the long limit is for a loaded machine (a sanitizer build).
    ASSERT_EQ(program.Run("W4", 240.0), 0);
    EXPECT_EQ(program.Lines("seen.txt"), (std::vector<std::string>{"video opened", "video ended"}));

    const auto errors = program.Lines("errors.log");
    ExpectNoScriptError(errors);
    for (const std::string& line : errors) EXPECT_EQ(line.find("Failed To Load"), std::string::npos) << line;
    ExpectCleanShutdown(errors);
    const auto media = program.Lines("media.log");
    EXPECT_TRUE(Contains(media, (program.Folder() / "stream" / "theme.ogg").string()));
    EXPECT_FALSE(Contains(media, (program.Folder() / "stream" / "second.avi").string()))
        << "the film's path is not media-logged";
}

TEST(Media, MissingFilesGiveBothFailureLines) {
    ProgramRun program;
    program.Write("scripts/menu.s", kQuietMenu);
    program.Write("scripts/gamescript.s", MediaScript("missing.ogg", "missing.avi"));
    ASSERT_EQ(program.Run("W4", 240.0), 0);
    EXPECT_EQ(program.Lines("seen.txt"), std::vector<std::string>{"video failed"});

    const auto errors = program.Lines("errors.log");
    ExpectNoScriptError(errors);
    EXPECT_EQ(LineAfter(errors, "Failed To Load Soundtrack:"), (program.Folder() / "stream" / "missing.ogg").string());
    EXPECT_EQ(LineAfter(errors, "Failed To Load Video:"), (program.Folder() / "stream" / "missing.avi").string());
    ExpectCleanShutdown(errors);
    EXPECT_TRUE(Contains(program.Lines("media.log"), (program.Folder() / "stream" / "missing.ogg").string()));
}

}  // namespace
