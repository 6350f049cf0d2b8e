// The program with a hand on the fire key: on each new frame of a game with a player the driver
// counts the frame, and after the level has settled it holds the key bound to "fire" for a few
// frames and lets it go. The game's own scripts end the run.
#include "driver_hand.h"

namespace {

constexpr int kSettleFrames = 8;  // frames of the game before the hand moves
constexpr int kHoldFrames = 4;

int gameFrames = 0;

void Step(os::HWND) {
    if (g_engine->engineMode != 1 || !g_engine->player) return;
    ++gameFrames;
    if (gameFrames == kSettleFrames) driver::PushKey(driver::BoundScancode(KeyBinding::Fire), true);
    if (gameFrames == kSettleFrames + kHoldFrames) driver::PushKey(driver::BoundScancode(KeyBinding::Fire), false);
}

}  // namespace

int main() {
    os::CatchTerminationSignals();
    os::CoInitializeEx(nullptr, os::COINIT_MULTITHREADED);
    return driver::RunEngine("WeaponFireDriver", Step);
}
