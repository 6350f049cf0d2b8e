#include <cstring>

#include "platform/input/input_internal.h"

namespace input {

const DIDATAFORMAT c_dfDIMouse{sizeof(DIMOUSESTATE)};

namespace {

constexpr int kWheelDelta = 120;  // one notch

// DirectInput's order: left, right, middle, first extra; -1 for the others.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
    }
}

}  // namespace

void MouseDevice::StartState() {
    x_ = y_ = wheel_ = 0;
    buttons_.Clear();
    ForgetMouseButtonPresses();
    const Uint32 held = SDL_GetMouseState(nullptr, nullptr);
    const Uint8 sdlButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
    for (Uint8 button : sdlButtons)
        if (held & SDL_BUTTON(button)) buttons_.Hold(static_cast<size_t>(ButtonIndex(button)));
    if (Exclusive()) HoldPointer();
}

void MouseDevice::ClearState() {
    x_ = y_ = wheel_ = 0;
    buttons_.Clear();
    ForgetMouseButtonPresses();
    ReleasePointer();
}

// Without relative mode the movement comes from the pointer's place, which stops at the screen's
// edge, and the pointer wanders off the window.
void MouseDevice::HoldPointer() {
    if (holdsPointer_) return;
    SDL_Window* over = SDL_GetMouseFocus();
    SDL_GetMouseState(&heldX_, &heldY_);
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;  // the video driver has no relative mode
    holdsPointer_ = true;
    heldWindow_ = over ? SDL_GetWindowID(over) : 0;
}

// As an exclusive mouse leaves it: the pointer shows again where it was when it was taken.
void MouseDevice::ReleasePointer() {
    if (!holdsPointer_) return;
    holdsPointer_ = false;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (SDL_Window* window = heldWindow_ ? SDL_GetWindowFromID(heldWindow_) : nullptr)
        SDL_WarpMouseInWindow(window, heldX_, heldY_);
}

void MouseDevice::ReadState(void* data) {
    DIMOUSESTATE state{static_cast<LONG>(x_), static_cast<LONG>(y_), static_cast<LONG>(wheel_), {}};
    buttons_.Read(state.rgbButtons);
    std::memcpy(data, &state, sizeof state);
    x_ = y_ = wheel_ = 0;
}

bool MouseDevice::Uses(const SDL_Event& event) {
    return event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL ||
           event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
}

void MouseDevice::OnEvent(const SDL_Event& event, uint64_t frame) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        x_ = AddWithin(x_, event.motion.xrel);
        y_ = AddWithin(y_, event.motion.yrel);
        break;
    case SDL_MOUSEWHEEL: {
        const int64_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                    ? -static_cast<int64_t>(event.wheel.y)
                                    : event.wheel.y;
        wheel_ = AddWithin(wheel_, notches * kWheelDelta);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const int index = ButtonIndex(event.button.button); index >= 0)
            buttons_.Set(static_cast<size_t>(index), event.type == SDL_MOUSEBUTTONDOWN, frame);
        break;
    default:
        break;
    }
}

}  // namespace input
