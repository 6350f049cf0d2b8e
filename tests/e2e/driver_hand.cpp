#include "driver_hand.h"

#include <cstdio>

#include "platform/input/input_internal.h"

namespace driver {
namespace {

constexpr int kMark = -7;
constexpr LPARAM kMarkParam = 0xFFF9FFF9;
constexpr Uint32 kWakeInterval = 50;  // milliseconds

DWORD lastFrameSeen = 0;

Uint32 WakeWindow(Uint32, void*) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;  // reaches the window procedure as WM_MOUSEMOVE at the mark
    event.motion.x = event.motion.y = kMark;
    SDL_PushEvent(&event);
    return kWakeInterval;
}

}  // namespace

bool IsNewFrame(UINT message, LPARAM lParam) {
    if (message != os::WM_MOUSEMOVE || lParam != kMarkParam) return false;
    if (!g_engine || !g_engine->clock.started || g_engine->clock.previous == lastFrameSeen) return false;
    lastFrameSeen = g_engine->clock.previous;
    return true;
}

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

void WriteAndClose(os::HWND window, const char* name, const std::string& text) {
    const std::string path = std::string(g_engine->GetExePath()) + name;
    if (FILE* file = std::fopen(path.c_str(), "w")) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    os::PostMessage(window, os::WM_CLOSE, 0, 0);
}

LRESULT DefaultProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == os::WM_DESTROY) {
        os::PostQuitMessage(0);
        return 0;
    }
    return os::DefWindowProc(window, message, wParam, lParam);
}

int RunEngine(const char* className, os::WNDPROC windowProc) {
    static int instance;
    os::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.lpszClassName = className;
    os::RegisterClassEx(&windowClass);
    os::HWND window = os::CreateWindowEx(0, className, "", os::WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr,
                                         nullptr, &instance, nullptr);
    if (!window) return 3;
    os::ShowWindow(window, os::SW_SHOW);
    SDL_InitSubSystem(SDL_INIT_TIMER);
    SDL_AddTimer(kWakeInterval, WakeWindow, nullptr);

    new Engine();
    const int status = g_engine->Run(window, &instance, kWidth, kHeight, false);
    delete g_engine;
    os::UnregisterClass(className, &instance);
    return status;
}

}  // namespace driver
