// The program with a hand on the keyboard and a virtual game controller, for a level whose game
// script walks the player while the forward key is down and moves it by the left stick. The same
// start and main loop as the executable, on a 640 x 480 window. A timer wakes the window procedure
// every 50 ms; on each new frame of a game with a player the driver takes its next step: it holds
// the key bound to "move straight" for a number of frames, lets it go, then pushes the stick
// forward for as many frames, and writes how far the player went each time to "drive.txt" in the
// program's folder ("keyboard <distance>", "joystick <distance>") before closing the window.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/Engine.h"
#include "engine/input/InputController.h"
#include "gameplay/player/Player.h"
#include "platform/input/input_internal.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMark = -7;
constexpr LPARAM kMarkParam = 0xFFF9FFF9;
constexpr Uint32 kWakeInterval = 50;  // milliseconds
constexpr int kSettleFrames = 8;      // frames of the game before the hand moves
constexpr int kHoldFrames = 20;

SDL_Joystick* stick = nullptr;
DWORD lastFrameSeen = 0;
int gameFrames = 0;
gfx::Vector3 start{0.0f, 0.0f, 0.0f};
std::string results;

Uint32 WakeWindow(Uint32, void*) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;  // reaches the window procedure as WM_MOUSEMOVE at the mark
    event.motion.x = event.motion.y = kMark;
    SDL_PushEvent(&event);
    return kWakeInterval;
}

// The scancode of the key bound to a slot, through the engine's own key table.
SDL_Scancode BoundScancode(KeyBinding slot) {
    const InputController& input = *g_engine->inputController;
    const unsigned code = input.GetKeyCode(input.GetBinding(slot));
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        if (code != 0 && input::DikFromScancode(scancode) == code) return static_cast<SDL_Scancode>(scancode);
    return SDL_SCANCODE_UNKNOWN;
}

void PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

float Distance(const gfx::Vector3& a, const gfx::Vector3& b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

// One step per new game frame: settle, key down, hold, key up and stick forward, hold, stick back.
void Step(os::HWND window) {
    const Player* player = g_engine->player;
    if (g_engine->engineMode != 1 || !player) return;
    ++gameFrames;
    const int keyDown = kSettleFrames, keyUp = keyDown + kHoldFrames, stickBack = keyUp + kHoldFrames;
    if (gameFrames == keyDown) {
        start = player->GetPosition();
        PushKey(BoundScancode(KeyBinding::MoveStraight), true);
    } else if (gameFrames == keyUp) {
        PushKey(BoundScancode(KeyBinding::MoveStraight), false);
        results += "keyboard " + std::to_string(Distance(start, player->GetPosition())) + "\n";
        start = player->GetPosition();
        SDL_JoystickSetVirtualAxis(stick, 1, SDL_JOYSTICK_AXIS_MIN);  // the left stick forward
    } else if (gameFrames == stickBack) {
        SDL_JoystickSetVirtualAxis(stick, 1, 0);
        results += "joystick " + std::to_string(Distance(start, player->GetPosition())) + "\n";
        const std::string path = std::string(g_engine->GetExePath()) + "drive.txt";
        if (FILE* file = std::fopen(path.c_str(), "w")) {
            std::fputs(results.c_str(), file);
            std::fclose(file);
        }
        os::PostMessage(window, os::WM_CLOSE, 0, 0);
    }
}

LRESULT WindowProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == os::WM_MOUSEMOVE && lParam == kMarkParam) {
        // One step per new frame; wake-ups faster than frames change nothing.
        if (!g_engine || !g_engine->clock.started || g_engine->clock.previous == lastFrameSeen) return 0;
        lastFrameSeen = g_engine->clock.previous;
        Step(window);
        return 0;
    }
    if (message == os::WM_DESTROY) {
        os::PostQuitMessage(0);
        return 0;
    }
    return os::DefWindowProc(window, message, wParam, lParam);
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

    static int instance;
    os::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = "LevelInputDriver";
    os::RegisterClassEx(&windowClass);
    os::HWND window = os::CreateWindowEx(0, "LevelInputDriver", "", os::WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight,
                                         nullptr, nullptr, &instance, nullptr);
    if (!window) return 3;
    os::ShowWindow(window, os::SW_SHOW);
    SDL_AddTimer(kWakeInterval, WakeWindow, nullptr);

    new Engine();
    g_engine->Run(window, &instance, kWidth, kHeight, false);
    delete g_engine;
    os::UnregisterClass("LevelInputDriver", &instance);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    return 0;
}
