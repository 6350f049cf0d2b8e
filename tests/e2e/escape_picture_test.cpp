// What the window shows on the way from the game back to the menu: the frame in which Escape sends
// the game back shows the game's last picture (the level with the game's help lines), not a
// cleared screen with only the help lines. The real program on an X server of the test's own; the
// menu's first frame after the game holds until the test has looked.
#include <gtest/gtest.h>

#include "picture.h"
#include "program_run.h"
#include "virtual_screen.h"

namespace {

class EscapePicture : public ScreenShotTest {};

// As the demo's menu does in the game: the help lines in white, then Escape back to the menu. The
// level's sky, water and hills have colour; the help lines and a cleared screen are grey.
TEST_F(EscapePicture, TheFrameThatGoesBackToTheMenuShowsTheGamesLastPicture) {
    ProgramRun program;
    program.Write("scripts/menu.s", R"(menu {
        font [-1]
        INIT [() { font = AddFont(20, 0, 400, 1, false, "Arial"); NewOrder("GAME"); }]
        GAME [() {
            DrawText(font, "HELP LINE ONE", 12, 10, 255, 255, 255, 255);
            DrawText(font, "HELP LINE TWO", 12, 30, 255, 255, 255, 255);
            if (ESCAPEKeyDown()) { gotoMenu = 0; NewOrder("BACK"); }
        }]
        BACK [() {
            FileWrite("holding.txt", "yes", false);
            go = ReadFromFile("go.txt", "go");
            while (go = "") { go = ReadFromFile("go.txt", "go"); }
            ShutDown();
        }]
    })");
    program.Write("scripts/gamescript.s", R"(game {
        INIT [() { LoadWorldFile("demo_level.txt"); StartGame(); NewOrder("MAIN"); }]
        MAIN [() { FillDIKeyBuffer(); FileWrite("game.txt", "yes", false); }]
    })");
    // The pointer over the window, which takes the keys where no window manager gives the focus.
    ASSERT_TRUE(Xdotool({"mousemove", "400", "300"}));
    program.Start("W4");
    ASSERT_TRUE(program.WaitForFile("game.txt", 60.0)) << "the game runs";
    EXPECT_TRUE(Xdotool({"key", "Escape"}));
    ASSERT_TRUE(program.WaitForFile("holding.txt", 30.0)) << "Escape goes back to the menu";
    Picture shown;
    ASSERT_TRUE(ScreenShotWhileHeld(program, shown)) << "no screenshot";

    EXPECT_GT(shown.White(0, 0, shown.width, shown.height), 0) << "the game's help lines show";
    EXPECT_GT(shown.Coloured(), shown.width * shown.height / 10)
        << "the level shows in the frame that goes back to the menu";
    ExpectNoScriptError(program.Lines("errors.log"));
}

}  // namespace
