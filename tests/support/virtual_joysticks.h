// SDL's virtual game controllers for input tests: attached on demand, closed and detached when the
// set is cleared or destroyed.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

class VirtualJoysticks {
public:
    VirtualJoysticks() = default;
    ~VirtualJoysticks() { DetachAll(); }
    VirtualJoysticks(const VirtualJoysticks&) = delete;
    VirtualJoysticks& operator=(const VirtualJoysticks&) = delete;

    // A controller with 6 axes, 32 buttons and 1 hat, opened so tests can set its state.
    SDL_Joystick* Attach() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 32, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        handles.push_back(SDL_JoystickOpen(index));
        return handles.back();
    }

    void DetachAll() {
        for (SDL_Joystick* handle : handles) SDL_JoystickClose(handle);
        handles.clear();
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index)
            if (SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
    }

private:
    std::vector<SDL_Joystick*> handles;
};
