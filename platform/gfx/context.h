// The OpenGL context of a device, shared by the device and every resource made on it so that it
// lives until the last of them is gone. All GL work happens on the main thread.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>

namespace gfx {

class Context {
public:
    // Creates a 3.3+ core context with clip control on the window and makes it current; null on
    // failure.
    static Context* Create(SDL_Window* window);

    void AddRef() { ++references_; }
    void Release();

    // The window to present to; null once it was destroyed.
    SDL_Window* Window() const;

private:
    friend class ContextScope;
    Context() = default;
    ~Context();
    bool MakeCurrent();

    SDL_GLContext gl_ = nullptr;
    Uint32 windowId_ = 0;
    SDL_Window* home_ = nullptr;  // hidden window made once the engine's window is gone
    std::atomic<unsigned> references_{1};
};

// Makes a context current for a block of GL work and gives the previous one back afterwards.
// Ok() is false when no GL call may be made (the video system was shut down).
class ContextScope {
public:
    explicit ContextScope(Context* context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
    bool Ok() const { return ok_; }

private:
    SDL_GLContext previous_ = nullptr;
    SDL_Window* previousWindow_ = nullptr;
    bool switched_ = false;
    bool ok_ = false;
};

}  // namespace gfx
