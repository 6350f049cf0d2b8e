// What the window shows between the menu and the game: the frame whose menu starts the game shows
// the menu as it was, not the level drawn before the game has placed its camera. The real program
// on an X server of the test's own; the game's first frame holds until the test has looked.
#include <gtest/gtest.h>

#include "picture.h"
#include "program_run.h"

namespace {

class StartPicture : public ScreenShotTest {};

// The menu writes white words on the cleared screen and starts the game in its 30th frame; the
// game's first frame holds until "go.txt" appears. Nothing of the level may show meanwhile: its
// sky, water and hills have colour, while the menu's words and the cleared screen (and the screen's
// own background) are grey.
TEST_F(StartPicture, TheFrameThatStartsTheGameShowsTheMenuAsItWas) {
    ProgramRun program;
    program.Write("scripts/menu.s", R"(menu {
        font [-1]
        frames [0]
        INIT [() { font = AddFont(40, 0, 700, 1, false, "Arial"); NewOrder("MAIN"); }]
        MAIN [() {
            frames = frames + 1;
            DrawText(font, "MENU MENU MENU", 20, 20, 255, 255, 255, 255);
            if (frames = 30) { StartGame(); NewOrder("GAME"); }
        }]
        GAME [() { }]
    })");
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() { LoadWorldFile("demo_level.txt"); NewOrder("HOLD"); }]
        HOLD [() {
            FileWrite("holding.txt", "yes", false);
            go = ReadFromFile("go.txt", "go");
            while (go = "") { go = ReadFromFile("go.txt", "go"); }
            ShutDown();
        }]
    })");
    program.Start("W4");
    ASSERT_TRUE(program.WaitForFile("holding.txt", 120.0)) << "the game's first frame runs";
    Picture shown;
    ASSERT_TRUE(ScreenShotWhileHeld(program, shown)) << "no screenshot";

    EXPECT_GT(shown.White(0, 0, shown.width, shown.height), 0) << "the menu's words show";
    EXPECT_EQ(shown.Coloured(), 0) << "pixels of the level show before the game's first frame";
    ExpectNoScriptError(program.Lines("errors.log"));
}

}  // namespace
