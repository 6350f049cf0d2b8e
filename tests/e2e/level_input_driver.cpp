// The program with a hand on the keyboard and a virtual game controller, for a level whose game
// script walks the player while the forward key is down and moves it by the left stick. The same
// start and main loop as the executable, on a 640 x 480 window. A timer wakes the window procedure
// every 50 ms; on each new frame of a game with a player the driver takes its next step: it holds
// the key bound to "move straight" for a number of frames, lets it go, then pulls the stick back
// for as many frames (back over the ground just walked: on a slow machine the walk goes further,
// up to whatever stands ahead), and writes how far the player went each time to "drive.txt" in the
// program's folder ("keyboard <distance>", "joystick <distance>") before closing the window.
#include <cmath>
#include <string>

#include "driver_hand.h"
#include "gameplay/player/Player.h"

namespace {

constexpr int kSettleFrames = 8;  // frames of the game before the hand moves
constexpr int kHoldFrames = 20;

SDL_Joystick* stick = nullptr;
int gameFrames = 0;
gfx::Vector3 start{0.0f, 0.0f, 0.0f};
std::string results;

float Distance(const gfx::Vector3& a, const gfx::Vector3& b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

// One step per new game frame: settle, key down, hold, key up and stick back, hold, stick centred.
void Step(os::HWND window) {
    const Player* player = g_engine->player;
    if (g_engine->engineMode != 1 || !player) return;
    ++gameFrames;
    const int keyDown = kSettleFrames, keyUp = keyDown + kHoldFrames, stickBack = keyUp + kHoldFrames;
    if (gameFrames == keyDown) {
        start = player->GetPosition();
        driver::PushKey(driver::BoundScancode(KeyBinding::MoveStraight), true);
    } else if (gameFrames == keyUp) {
        driver::PushKey(driver::BoundScancode(KeyBinding::MoveStraight), false);
        results += "keyboard " + std::to_string(Distance(start, player->GetPosition())) + "\n";
        start = player->GetPosition();
        SDL_JoystickSetVirtualAxis(stick, 1, SDL_JOYSTICK_AXIS_MAX);  // the left stick back
    } else if (gameFrames == stickBack) {
        SDL_JoystickSetVirtualAxis(stick, 1, 0);
        results += "joystick " + std::to_string(Distance(start, player->GetPosition())) + "\n";
        driver::WriteAndClose(window, "drive.txt", results);
    }
}

}  // namespace

int main() {
    os::CatchTerminationSignals();
    os::CoInitializeEx(nullptr, os::COINIT_MULTITHREADED);
    // The controller is there before the engine looks for one at start-up.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_TIMER);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 32, 1);
    stick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!stick) return 2;

    const int status = driver::RunEngine("LevelInputDriver", Step);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    return status;
}
