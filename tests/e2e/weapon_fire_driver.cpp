// The program with a hand on the fire key: the same start and main loop as the executable, on a
// 640 x 480 window. A timer wakes the window procedure every 50 ms; on each new frame of a game
// with a player the driver counts the frame, and after the level has settled it holds the key bound
// to "fire" for a few frames and lets it go. The game's own scripts end the run.
#include <SDL.h>

#include "app/Engine.h"
#include "engine/input/InputController.h"
#include "platform/input/input_internal.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMark = -7;
constexpr LPARAM kMarkParam = 0xFFF9FFF9;
constexpr Uint32 kWakeInterval = 50;  // milliseconds
constexpr int kSettleFrames = 8;      // frames of the game before the hand moves
constexpr int kHoldFrames = 4;

DWORD lastFrameSeen = 0;
int gameFrames = 0;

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

void Step() {
    if (g_engine->engineMode != 1 || !g_engine->player) return;
    ++gameFrames;
    if (gameFrames == kSettleFrames) PushKey(BoundScancode(KeyBinding::Fire), true);
    if (gameFrames == kSettleFrames + kHoldFrames) PushKey(BoundScancode(KeyBinding::Fire), false);
}

LRESULT WindowProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == os::WM_MOUSEMOVE && lParam == kMarkParam) {
        // One step per new frame; wake-ups faster than frames change nothing.
        if (!g_engine || !g_engine->clock.started || g_engine->clock.previous == lastFrameSeen) return 0;
        lastFrameSeen = g_engine->clock.previous;
        Step();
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
    SDL_InitSubSystem(SDL_INIT_TIMER);

    static int instance;
    os::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = "WeaponFireDriver";
    os::RegisterClassEx(&windowClass);
    os::HWND window = os::CreateWindowEx(0, "WeaponFireDriver", "", os::WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight,
                                         nullptr, nullptr, &instance, nullptr);
    if (!window) return 3;
    os::ShowWindow(window, os::SW_SHOW);
    SDL_AddTimer(kWakeInterval, WakeWindow, nullptr);

    new Engine();
    const int status = g_engine->Run(window, &instance, kWidth, kHeight, false);
    delete g_engine;
    os::UnregisterClass("WeaponFireDriver", &instance);
    return status;
}
