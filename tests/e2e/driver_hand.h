// What the drivers share that play the program with a test hand: the same start and main loop as
// the executable on a 640 x 480 window, a timer that wakes the window procedure every 50 ms with a
// mouse move at a mark no real event has, and keys pushed by their binding.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "app/Engine.h"
#include "engine/input/InputController.h"

namespace driver {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// True for a wake-up that follows a new frame of a running engine; wake-ups faster than frames
// and every other message give false.
bool IsNewFrame(UINT message, LPARAM lParam);
// The scancode of the key at an index of the engine's own key table, and of the key bound to a slot.
SDL_Scancode KeyScancode(int keyIndex);
SDL_Scancode BoundScancode(KeyBinding slot);
void PushKey(SDL_Scancode scancode, bool down);
// The back buffer's pixels (0x00RRGGBB), the top row first; empty when it cannot be read.
std::vector<uint32_t> ReadBackBuffer(int width, int height);
// The window procedure's default: the quit message when the window goes.
LRESULT DefaultProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the window class, opens the window, starts the wake-ups, runs an engine to its end and
// deletes it; the engine's exit status, or 3 without a window.
int RunEngine(const char* className, os::WNDPROC windowProc);

}  // namespace driver
