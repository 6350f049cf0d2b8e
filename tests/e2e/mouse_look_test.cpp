// Mouse look in the real program on an X server of the test's own (Xvfb, 800 x 600): the driver
// moves the real pointer three screen widths to the right during the game, and then to a point
// of the window in the menu (tests/e2e/mouse_look_driver.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "program_run.h"
#include "virtual_screen.h"

namespace {

class MouseLook : public VirtualScreenTest {};

TEST_F(MouseLook, TurnsByMoreThanAScreensWidthAndLetsThePointerGoInTheMenu) {
    // The demo's game at a sensitivity low enough that a slow frame turns by far less than half a
    // turn, so that the driver can follow the yaw.
    ProgramRun program;
    std::string script = DemoScriptStartingAtOnce(program);
    ASSERT_FALSE(script.empty()) << "the demo's game script loads the demo level";
    const std::string sensitivity = "setMouseSens = 150;";
    const size_t at = script.find(sensitivity);
    ASSERT_NE(at, std::string::npos);
    program.Write("scripts/gamescript.s", script.replace(at, sensitivity.size(), "setMouseSens = 1;"));
    std::filesystem::copy_file(MOUSE_LOOK_DRIVER, program.Folder() / "ostrel",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(program.Run("W4", 110.0), 0);

    const auto lines = program.Lines("look.txt");
    ASSERT_EQ(lines.size(), 2u) << "the driver went through the game and the menu";
    std::istringstream game(lines[0]), menu(lines[1]);
    std::string word;
    double first = 0.0, second = 0.0;  // the motion the player turned by
    int held = 0, heldInMenu = 1, x = 0, y = 0, expectedX = 0, expectedY = 0;
    game >> word >> first >> second >> word >> held;
    menu >> word >> word >> heldInMenu >> word >> x >> y >> word >> expectedX >> expectedY;
    // Each half moved the pointer 1200 to the right from the screen's centre: a pointer that
    // stops at the edge would have turned the player by 400 at most, all in the first half.
    EXPECT_GT(first, 800.0) << "moving right turns the player right";
    EXPECT_GT(second, 800.0) << "the motion beyond the screen's edge turns the player as well";
    EXPECT_EQ(held, 1) << "the game holds the pointer";
    EXPECT_EQ(heldInMenu, 0) << "the menu lets it go";
    EXPECT_EQ(x, expectedX) << "the menu's cursor follows the pointer from the first move";
    EXPECT_EQ(y, expectedY);
    ExpectNoScriptError(program.Lines("errors.log"));
}

}  // namespace
