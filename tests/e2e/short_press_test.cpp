// Clicks and key taps shorter than a frame in the real program, on an X server of the test's own:
// xdotool presses and releases at once, and the scripts count the frames where a key or button
// reads as down.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/eventually.h"
#include "virtual_screen.h"

namespace {

constexpr int kPresses = 10;
// Frames the program runs after a press before the test counts it as lost: xdotool has ended, so
// the press already waits for the program's next look at its events.
constexpr int kFramesToArrive = 30;

struct Counts {
    int clicks = -1;
    int taps = -1;
    int frames = -1;
};

// The script's last line, read whole; all -1 when there is none.
Counts ReadCounts(const ProgramRun& program) {
    Counts counts;
    std::ifstream(program.Folder() / "presses.txt") >> counts.clicks >> counts.taps >> counts.frames;
    return counts.frames >= 0 ? counts : Counts{};
}

// Waits until the program has written a line that done accepts; false when it stopped writing.
template <typename Done>
bool WaitForCounts(const ProgramRun& program, Done done) {
    return Eventually([&] { return done(ReadCounts(program)); });
}

// Presses once through xdotool and waits for the count to change, or for the program to run on
// without it; then for one more frame, whose read sees the key or button up again, so that the
// next press makes a new change. How much the count went up.
int PressOnce(const ProgramRun& program, const std::vector<std::string>& press, int Counts::*count) {
    const int before = ReadCounts(program).*count;
    EXPECT_GE(before, 0) << "the program writes its counts";
    EXPECT_TRUE(Xdotool(press));
    const int fromFrame = ReadCounts(program).frames;
    Counts seen;
    const bool running = WaitForCounts(program, [&](const Counts& now) {
        seen = now;
        return now.frames >= 0 && (now.*count != before || now.frames >= fromFrame + kFramesToArrive);
    });
    EXPECT_TRUE(running && WaitForCounts(program, [&](const Counts& now) { return now.frames > seen.frames; }))
        << "the program stopped writing its counts";
    return seen.*count - before;
}

class ShortPress : public VirtualScreenTest {};

TEST_F(ShortPress, EachQuickClickAndKeyTapCountsOnce) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", R"(game {
        frames [0]
        clicks [0]
        taps [0]
        buttonWasDown [false]
        keyWasDown [false]
        INIT [() { StartGame(); NewOrder("MAIN"); }]
        MAIN [() {
            frames = frames + 1;
            FillDIKeyBuffer();
            GetMouseData();
            button = WhichMouseButton() = 0;
            if (button and not buttonWasDown) { clicks = clicks + 1; }
            buttonWasDown = button;
            key = FireKeyDown();
            if (key and not keyWasDown) { taps = taps + 1; }
            keyWasDown = key;
            FileWrite("presses.txt", toInt(clicks) # " " # toInt(taps) # " " # toInt(frames), false);
        }]
    })");
    // The pointer over the window, which takes the keys where no window manager gives the focus.
    ASSERT_TRUE(Xdotool({"mousemove", "400", "300"}));
    program.Start("W4");
    ASSERT_TRUE(program.WaitForFile("presses.txt", 60.0)) << "the game runs";

    int clicks = 0, taps = 0;
    for (int i = 0; i < kPresses; ++i) {
        const int counted = PressOnce(program, {"click", "1"}, &Counts::clicks);
        EXPECT_EQ(counted, 1) << "click " << i;
        clicks += counted;
    }
    for (int i = 0; i < kPresses; ++i) {
        const int counted = PressOnce(program, {"key", "--delay", "0", "space"}, &Counts::taps);
        EXPECT_EQ(counted, 1) << "tap " << i;
        taps += counted;
    }
    program.Signal(SIGTERM);
    program.Wait(30.0);

    EXPECT_EQ(clicks, kPresses) << "quick clicks counted";
    EXPECT_EQ(taps, kPresses) << "quick key taps counted";
    const Counts last = ReadCounts(program);
    EXPECT_EQ(last.clicks, clicks);
    EXPECT_EQ(last.taps, taps);
    ExpectNoScriptError(program.Lines("errors.log"));
}

// The demo's menu reads only the mouse. Escape and Space tapped there belong to the menu's frames:
// the game that a click then starts must not take them for its own.
TEST_F(ShortPress, TapsInAMenuThatReadsOnlyTheMouseAreNotReplayedInTheGame) {
    ProgramRun program;
    program.Write("scripts/menu.s", R"(menu {
        frames [0]
        held [false]
        INIT [() { NewOrder("MAIN"); }]
        MAIN [() {
            frames = frames + 1;
            GetMouseData();
            down = WhichMouseButton() = 0;
            if (down and not held) { StartGame(); NewOrder("GAME"); }
            held = down;
            FileWrite("menu.txt", toInt(frames), false);
        }]
        GAME [() { }]
    })");
    program.Write("scripts/gamescript.s", R"(game {
        frames [0]
        escapeDownFrames [0]
        fireDownFrames [0]
        INIT [() { NewOrder("MAIN"); }]
        MAIN [() {
            frames = frames + 1;
            FillDIKeyBuffer();
            if (ESCAPEKeyDown()) { escapeDownFrames = escapeDownFrames + 1; }
            if (FireKeyDown()) { fireDownFrames = fireDownFrames + 1; }
            FileWrite("game.txt", toInt(escapeDownFrames) # " " # toInt(fireDownFrames) # " " # toInt(frames), false);
        }]
    })");
    const auto menuFrames = [&] {
        int frames = -1;
        std::ifstream(program.Folder() / "menu.txt") >> frames;
        return frames;
    };
    // The game's frames in which Escape, and Space, read as down; and all its frames.
    struct GameCounts {
        int escapeDownFrames = -1;
        int fireDownFrames = -1;
        int frames = -1;
    } game;
    const auto gameFrames = [&] {
        game = GameCounts{};
        std::ifstream(program.Folder() / "game.txt") >> game.escapeDownFrames >> game.fireDownFrames >> game.frames;
        return game.frames;
    };
    ASSERT_TRUE(Xdotool({"mousemove", "400", "300"}));
    program.Start("W4");
    ASSERT_TRUE(Eventually([&] { return menuFrames() >= 1; })) << "the menu runs";

    ASSERT_TRUE(Xdotool({"key", "--delay", "0", "Escape", "space"}));
    const int tappedAt = menuFrames();
    ASSERT_TRUE(Eventually([&] { return menuFrames() >= tappedAt + kFramesToArrive; })) << "the menu runs on";
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(Eventually([&] { return gameFrames() >= 5; })) << "the click starts the game";
    EXPECT_EQ(game.escapeDownFrames, 0) << "Escape tapped in the menu, seen by the game";
    EXPECT_EQ(game.fireDownFrames, 0) << "Space tapped in the menu, seen by the game";

    // The game itself sees a tap, so the zeros above are the menu's taps forgotten.
    ASSERT_TRUE(Xdotool({"key", "--delay", "0", "space"}));
    const int firedAt = gameFrames();
    EXPECT_TRUE(Eventually([&] { return gameFrames() >= firedAt + kFramesToArrive || game.fireDownFrames > 0; }));
    EXPECT_EQ(game.fireDownFrames, 1) << "a tap in the game";
    EXPECT_EQ(game.escapeDownFrames, 0);

    program.Signal(SIGTERM);
    program.Wait(30.0);
    ExpectNoScriptError(program.Lines("errors.log"));
}

}  // namespace
