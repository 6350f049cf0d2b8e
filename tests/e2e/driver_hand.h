// What the drivers share that play the program with a test hand: the same start and main loop as
// the executable on a window (640 x 480 unless asked otherwise), a timer that wakes the window
// procedure every 50 ms with a mouse move at a mark no real event has, keys pushed by their
// binding, and the back buffer read.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/input/InputController.h"

namespace driver {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The scancode of the key at an index of the engine's own key table, and of the key bound to a slot.
SDL_Scancode KeyScancode(int keyIndex);
SDL_Scancode BoundScancode(KeyBinding slot);
void PushKey(SDL_Scancode scancode, bool down);
// Writes text as the file name in the program's folder, then closes the window: a driver's end.
void WriteAndClose(os::HWND window, const char* name, const std::string& text);
// The back buffer's pixels (0x00RRGGBB), the top row first; empty when it cannot be read.
std::vector<uint32_t> ReadBackBuffer(int width, int height);
struct WindowSetup {
    int width = kWidth;
    int height = kHeight;
    Uint32 firstWakeMs = 50;  // the wake-ups start after this, then come every 50 ms
};

// Registers the window class, opens the window, starts the wake-ups, runs an engine to its end,
// stops the wake-ups and deletes the engine, calling step once after each new frame (wake-ups
// faster than frames call nothing); the window's going posts the quit message. The engine's exit
// status, or 3 without a window.
int RunEngine(const char* className, void (*step)(os::HWND window), const WindowSetup& setup = {});

}  // namespace driver
