// Program entry: mode selection, the one application window, the engine's life.
#pragma once

#include "platform/os/os.h"

struct DisplayMode {
    bool fullScreen;
    int width;
    int height;
};

// The command-line word ("F1".."F4" full screen, "W1".."W4" window), compared exactly; any other
// word asks with message boxes through ask (os::MessageBox in the program, a script in tests).
using AskFunction = int (*)(os::HWND, const char* text, const char* caption, UINT type);
DisplayMode ChooseDisplayMode(const char* commandLine, AskFunction ask);

bool InitWindow(os::HINSTANCE instance, const DisplayMode& mode);
LRESULT WndProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The exit status: 0 after a run that started and wrote its logs; EXIT_FAILURE when the window
// could not be made, start-up failed or a log could not be written.
int WinMain(os::HINSTANCE instance, os::HINSTANCE previous, char* commandLine, int show);

constexpr const char* kWindowClassName = "OstrelClass";
