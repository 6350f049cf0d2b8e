/*
 * The context owns an SDL OpenGL context and finds its window by ID, so a destroyed window shows
 * up as a failed lookup rather than a dangling pointer. It is reference-counted and deletes itself
 * when the count reaches zero. ContextScope makes it current for a block of work and restores the
 * previous context afterwards. When the window is gone, MakeCurrent falls back to a hidden 1x1
 * window made once, so resources can still delete their GL objects.
 */
#include "platform/gfx/context.h"

#include <epoxy/gl.h>

namespace gfx {

Context* Context::Create(SDL_Window* window) {
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) return nullptr;
    // The depth range and window origin of the engine need clip control (core since 4.5).
    if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control")) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(gl);
        return nullptr;
    }
    auto* context = new Context;
    context->gl_ = gl;
    context->windowId_ = SDL_GetWindowID(window);
    return context;
}

void Context::Release() {
    // The decrement is atomic, so only the one caller that brings the count to zero deletes the
    // context.
    if (--references_ == 0) delete this;
}

Context::~Context() {
    // Once SDL video has been shut down no SDL GL call is made, and the GL context is not deleted.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (SDL_GL_GetCurrentContext() == gl_) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    SDL_GL_DeleteContext(gl_);
    if (home_) SDL_DestroyWindow(home_);
}

SDL_Window* Context::Window() const {
    return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId_) : nullptr;
}

bool Context::MakeCurrent() {
    SDL_Window* window = Window();
    if (!window) {
        if (!home_)
            home_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        window = home_;
    }
    return window && SDL_GL_MakeCurrent(window, gl_) == 0;
}

ContextScope::ContextScope(Context* context) {
    if (!context || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    previous_ = SDL_GL_GetCurrentContext();
    // The context is already current, so nothing is switched and the destructor restores nothing.
    if (previous_ == context->gl_) {
        ok_ = true;
        return;
    }
    previousWindow_ = SDL_GL_GetCurrentWindow();
    switched_ = true;
    ok_ = context->MakeCurrent();
}

ContextScope::~ContextScope() {
    // Restoring happens only after a switch from an existing context; if none was current before,
    // this context stays current.
    if (switched_ && previous_ && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_GL_MakeCurrent(previousWindow_, previous_);
}

}  // namespace gfx
