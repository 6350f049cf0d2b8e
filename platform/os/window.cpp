#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/os/window_internal.h"

namespace os {
namespace {

struct ClassRecord {
    WNDPROC proc;
    HINSTANCE instance;
};

std::map<std::string, ClassRecord>& Classes() {
    static std::map<std::string, ClassRecord> classes;
    return classes;
}

// Windows stay allocated until their class is unregistered: the graphics layer may still hold a
// context made for the window after the window was destroyed.
std::vector<std::unique_ptr<Window>>& Windows() {
    static std::vector<std::unique_ptr<Window>> windows;
    return windows;
}

}  // namespace

bool StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

Window* MainWindow() {
    auto& windows = Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (!(*it)->destroyed) return it->get();
    return nullptr;
}

ATOM RegisterClassEx(const WNDCLASSEX* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
    auto [it, added] = Classes().try_emplace(windowClass->lpszClassName,
                                             ClassRecord{windowClass->lpfnWndProc,
                                                         windowClass->hInstance});
    if (!added) return 0;
    return static_cast<ATOM>(Classes().size());
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    if (!className || Classes().erase(className) == 0) return FALSE;
    auto& windows = Windows();
    for (auto it = windows.begin(); it != windows.end();) {
        if ((*it)->className == className) {
            if ((*it)->sdl) SDL_DestroyWindow((*it)->sdl);
            it = windows.erase(it);
        } else {
            ++it;
        }
    }
    if (windows.empty() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return TRUE;
}

HWND CreateWindowEx(DWORD, const char* className, const char* title, DWORD style, int x, int y,
                    int width, int height, HWND, void*, HINSTANCE, void*) {
    if (!className) return nullptr;
    auto found = Classes().find(className);
    if (found == Classes().end() || width <= 0 || height <= 0) return nullptr;
    // The class name is the window's identity for the window system as well (X11's WM_CLASS),
    // which SDL reads when its video starts: while no window exists, video starts afresh under
    // this name (a message box may have started it before any class was registered).
    const char* startedAs = std::getenv("SDL_VIDEO_X11_WMCLASS");
    if (Windows().empty() && (!startedAs || std::strcmp(startedAs, className) != 0)) {
        setenv("SDL_VIDEO_X11_WMCLASS", className, 1);
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (!StartVideo()) return nullptr;

    const bool fullScreen = (style & WS_POPUP) != 0;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    else flags |= SDL_WINDOW_RESIZABLE;
    const int posX = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : x;
    const int posY = y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : y;

    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", posX, posY, width, height, flags);
    if (!sdl) return nullptr;

    auto window = std::make_unique<Window>();
    window->sdl = sdl;
    window->className = className;
    window->proc = found->second.proc;
    Window* result = window.get();
    SDL_SetWindowData(sdl, "os::Window", result);
    Windows().push_back(std::move(window));
    if (style & WS_VISIBLE) SDL_ShowWindow(sdl);
    return result;
}

BOOL ShowWindow(HWND window, int) {
    if (!window || window->destroyed) return FALSE;
    SDL_ShowWindow(window->sdl);
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    return window && !window->destroyed ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window) {
    if (!window || window->destroyed) return FALSE;
    window->destroyed = true;
    SDL_HideWindow(window->sdl);
    if (window->proc) window->proc(window, WM_DESTROY, 0, 0);
    return TRUE;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

const char* GetClassName(HWND window) {
    return window ? window->className.c_str() : nullptr;
}

SDL_Window* GetSdlWindow(HWND window) {
    return window ? window->sdl : nullptr;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!window || !rect) return FALSE;
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdl, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

// Over one of our windows, the window's own record of the pointer, which every move over it
// updates; the global state may lag behind a move that no device reported (a warp, a synthetic
// absolute move) until the pointer moves again.
BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    int x = 0, y = 0;
    if (SDL_Window* over = SDL_GetMouseFocus()) {
        int left = 0, top = 0;
        SDL_GetMouseState(&x, &y);
        SDL_GetWindowPosition(over, &left, &top);
        *point = POINT{left + x, top + y};
        return TRUE;
    }
    SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!window || !point) return FALSE;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    point->x -= x;
    point->y -= y;
    return TRUE;
}

int ShowCursor(BOOL show) {
    static int counter = 0;
    counter += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(counter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return counter;
}

}  // namespace os
