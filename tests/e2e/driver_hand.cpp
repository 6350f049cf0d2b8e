/*
 * Runs the real engine on a window whose procedure lets a test driver act once per rendered frame,
 * and gives the driver keys, the back buffer and a way to finish. An SDL timer pushes a mouse
 * motion at a fixed mark every 50 ms. It reaches WindowProc as WM_MOUSEMOVE, and IsNewFrame lets
 * it through only when the engine clock has moved since the last one, so the step that RunEngine
 * stores runs after each new frame. IsNewFrame checks g_engine first, so wake-ups that come before
 * the engine exists call nothing.
 */
#include "driver_hand.h"

#include <cstdio>

#include "engine/render/GraphicsDevice.h"
#include "platform/input/input_internal.h"

namespace driver {
namespace {

constexpr int kMark = -7;
// The lParam that WM_MOUSEMOVE carries for x = y = kMark: each coordinate is packed in 16 bits, x
// in the low word and y in the high word.
constexpr LPARAM kMarkParam = 0xFFF9FFF9;
constexpr Uint32 kWakeInterval = 50;  // milliseconds

// Clock value of the last frame that ran a step; a later wake-up that sees the same value calls
// nothing, so two wake-ups within one frame give one step.
DWORD lastFrameSeen = 0;
void (*stepOnFrame)(os::HWND window) = nullptr;

Uint32 WakeWindow(Uint32, void*) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;  // reaches the window procedure as WM_MOUSEMOVE at the mark
    event.motion.x = event.motion.y = kMark;
    SDL_PushEvent(&event);
    return kWakeInterval;
}

// True for a wake-up that follows a new frame of a running engine.
bool IsNewFrame(UINT message, LPARAM lParam) {
    if (message != os::WM_MOUSEMOVE || lParam != kMarkParam) return false;
    if (!g_engine || !g_engine->clock.started || g_engine->clock.previous == lastFrameSeen) return false;
    lastFrameSeen = g_engine->clock.previous;
    return true;
}

LRESULT WindowProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsNewFrame(message, lParam)) {
        stepOnFrame(window);
        return 0;
    }
    if (message == os::WM_DESTROY) {
        os::PostQuitMessage(0);
        return 0;
    }
    return os::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

SDL_Scancode KeyScancode(int keyIndex) {
    const unsigned code = g_engine->inputController->GetKeyCode(keyIndex);
    // Linear search for the first scancode whose input::DikFromScancode value equals the key's
    // code. A code of 0, or one that no scancode maps to, gives SDL_SCANCODE_UNKNOWN.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        if (code != 0 && input::DikFromScancode(scancode) == code) return static_cast<SDL_Scancode>(scancode);
    return SDL_SCANCODE_UNKNOWN;
}

SDL_Scancode BoundScancode(KeyBinding slot) {
    return KeyScancode(g_engine->inputController->GetBinding(slot));
}

std::vector<uint32_t> ReadBackBuffer(int width, int height) {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    gfx::Surface* back = nullptr;
    gfx::Surface* copy = nullptr;
    std::vector<uint32_t> pixels;
    if (!device || FAILED(device->GetBackBuffer(0, 0, gfx::D3DBACKBUFFER_TYPE_MONO, &back))) return pixels;
    // The back buffer is copied into a lockable system-memory surface before it is read; if the
    // copy or the lock fails, the result stays empty.
    device->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height), gfx::D3DFMT_A8R8G8B8,
                                        gfx::D3DPOOL_SYSTEMMEM, &copy, nullptr);
    gfx::LockedRect locked{};
    if (copy && SUCCEEDED(device->GetRenderTargetData(back, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, gfx::D3DLOCK_READONLY))) {
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        // Rows start Pitch bytes apart, which may be more than width * 4; the mask drops the top
        // byte and keeps 0x00RRGGBB.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(*reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                    y * locked.Pitch + x * 4) & 0xFFFFFF);
        copy->UnlockRect();
    }
    gfx::SafeRelease(copy);
    gfx::SafeRelease(back);
    return pixels;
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
    // The close is posted only after the file is closed, so the text is on disk before the window
    // goes; a file that cannot be opened still closes the window.
    os::PostMessage(window, os::WM_CLOSE, 0, 0);
}

int RunEngine(const char* className, void (*step)(os::HWND window), const WindowSetup& setup) {
    stepOnFrame = step;
    // Its address serves as the instance for the class, the window, Run and the unregistering.
    static int instance;
    os::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = className;
    os::RegisterClassEx(&windowClass);
    os::HWND window = os::CreateWindowEx(0, className, "", os::WS_OVERLAPPEDWINDOW, 0, 0, setup.width, setup.height,
                                         nullptr, nullptr, &instance, nullptr);
    if (!window) return 3;
    os::ShowWindow(window, os::SW_SHOW);
    SDL_InitSubSystem(SDL_INIT_TIMER);
    // Wake-ups start before the engine exists; IsNewFrame lets none of them through until the
    // engine's clock has started.
    const SDL_TimerID wakeUps = SDL_AddTimer(setup.firstWakeMs, WakeWindow, nullptr);

    new Engine();
    const int status = g_engine->Run(window, &instance, setup.width, setup.height, false);
    // The timer stops after Run returns and before the engine is deleted.
    SDL_RemoveTimer(wakeUps);
    delete g_engine;
    os::UnregisterClass(className, &instance);
    return status;
}

}  // namespace driver
