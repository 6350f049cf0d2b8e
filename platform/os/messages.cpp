/*
 * Builds the Windows-style message queue over SDL events. PeekMessage takes, in order, from a
 * deque of messages posted by the program (including WM_CLOSE for a caught termination signal),
 * then one SDL event translated into a MSG for the main window, then a pending WM_QUIT.
 * DispatchMessage hands a message to its window's procedure, or to DefWindowProc when there is
 * none. The queue, quit flag and quit code are kept without a lock.
 */
#include <SDL.h>

#include <deque>

#include "platform/os/window_internal.h"

namespace os {
namespace {

std::deque<MSG>& Posted() {
    static std::deque<MSG> posted;
    return posted;
}

// WM_QUIT is a flag rather than a queued message, so it comes after everything else, and repeated
// PostQuitMessage calls keep only the last code.
bool quitPosted = false;
int quitCode = 0;

// Windows' packing, with x in the low 16 bits and y in the high 16; negatives keep their low bits,
// so x = -1, y = 2 gives 0x0002FFFF.
LPARAM PackPoint(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<uint32_t>(x & 0xFFFF));
}

// Turns one window-system event into a message; false for events the program has no message for.
bool Translate(const SDL_Event& event, MSG* message) {
    // Every message is addressed to the main window, whichever SDL window raised the event.
    Window* window = MainWindow();
    *message = MSG{window, WM_NULL, 0, 0, event.common.timestamp};
    switch (event.type) {
    case SDL_QUIT:  // last window closed, SIGINT or SIGTERM
        message->message = WM_CLOSE;
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: message->message = WM_CLOSE; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: message->message = WM_SETFOCUS; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: message->message = WM_KILLFOCUS; return true;
        case SDL_WINDOWEVENT_EXPOSED: message->message = WM_PAINT; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            message->message = WM_SIZE;
            message->lParam = PackPoint(event.window.data1, event.window.data2);
            return true;
        default: return false;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        message->message = event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
        // wParam carries the SDL scancode, not a Windows virtual-key code.
        message->wParam = static_cast<WPARAM>(event.key.keysym.scancode);
        return true;
    case SDL_MOUSEMOTION:
        message->message = WM_MOUSEMOVE;
        message->lParam = PackPoint(event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: message->message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: message->message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: message->message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        default: return false;
        }
        message->lParam = PackPoint(event.button.x, event.button.y);
        return true;
    }
    case SDL_MOUSEWHEEL:
        message->message = WM_MOUSEWHEEL;
        // One notch is 120 in the high word of wParam: y = -1 gives -120, whose low 16 bits 0xFF88
        // land in the high word.
        message->wParam = static_cast<WPARAM>(static_cast<uint32_t>(event.wheel.y * 120) << 16);
        return true;
    default:
        return false;
    }
}

bool NextWindowEvent(MSG* message) {
    // Without SDL's event subsystem started there is nothing to poll.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_Event event;
    // Events with no message are dropped and polling goes on, so a call returns at most one
    // translated event.
    while (SDL_PollEvent(&event))
        if (Translate(event, message)) return true;
    return false;
}

}  // namespace

// The window and filter arguments are ignored: every queued message is returned.
BOOL PeekMessage(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    if (!message) return FALSE;
    auto& posted = Posted();
    // A caught signal is queued ahead of window events; without a main window it becomes WM_QUIT
    // directly.
    if (TakeTerminationRequest()) {
        if (Window* window = MainWindow()) posted.push_back(MSG{window, WM_CLOSE, 0, 0, timeGetTime()});
        else PostQuitMessage(0);
    }
    // SDL is polled only when nothing posted is waiting, so posted messages stay ahead of window
    // events.
    if (posted.empty()) {
        MSG event;
        if (NextWindowEvent(&event)) posted.push_back(event);
    }
    if (!posted.empty()) {
        *message = posted.front();
        // Without PM_REMOVE, the next call returns the same message again.
        if (removeFlags & PM_REMOVE) posted.pop_front();
        return TRUE;
    }
    if (quitPosted) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, 0};
        if (removeFlags & PM_REMOVE) quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

// No character messages are made: nothing in the program reads WM_CHAR.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* message) {
    // A message for no window or for a destroyed one is dropped with 0, so a message queued before
    // DestroyWindow never reaches that window.
    if (!message || !message->hwnd || message->hwnd->destroyed) return 0;
    Window* window = message->hwnd;
    if (!window->proc) return DefWindowProc(window, message->message, message->wParam, message->lParam);
    return window->proc(window, message->message, message->wParam, message->lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Delivered by a later PeekMessage, ahead of any SDL event.
    Posted().push_back(MSG{window, message, wParam, lParam, timeGetTime()});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

}  // namespace os
