#include <algorithm>
#include <cstring>

#include "platform/input/input_internal.h"

namespace input {

const DIDATAFORMAT c_dfDIJoystick{sizeof(DIJOYSTATE)};

namespace {

constexpr LONG kAxisCentre = 32768;
constexpr DWORD kPovCentred = 0xFFFFFFFF;

// SDL's -32768..32767 onto 0..65535, one step for one step.
LONG AxisValue(SDL_Joystick* joystick, int axis) {
    if (axis >= SDL_JoystickNumAxes(joystick)) return kAxisCentre;
    return static_cast<LONG>(SDL_JoystickGetAxis(joystick, axis)) + kAxisCentre;
}

DWORD PovValue(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kPovCentred;
    }
}

}  // namespace

JoystickDevice::~JoystickDevice() {
    SDL_JoystickClose(joystick_);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// What SDL reports as the device is acquired (Connect brought it up to date); a press in that
// report happened before acquiring.
void JoystickDevice::StartState() {
    buttons_.Clear();
    const int buttons = std::min(SDL_JoystickNumButtons(joystick_), static_cast<int>(kButtons));
    for (int button = 0; button < buttons; ++button)
        if (SDL_JoystickGetButton(joystick_, button)) buttons_.Hold(static_cast<size_t>(button));
}

// The button events of this update come before the device takes events: they are in the state.
HRESULT JoystickDevice::Connect() {
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(joystick_) ? DI_OK : DIERR_UNPLUGGED;
}

HRESULT JoystickDevice::Update() {
    SDL_JoystickUpdate();
    if (SDL_JoystickGetAttached(joystick_)) return DI_OK;
    Lose();
    return DIERR_INPUTLOST;
}

void JoystickDevice::ReadState(void* data) {
    DIJOYSTATE state{};
    LONG* axes[] = {&state.lX, &state.lY, &state.lZ, &state.lRx, &state.lRy, &state.lRz,
                    &state.rglSlider[0], &state.rglSlider[1]};
    for (int axis = 0; axis < static_cast<int>(std::size(axes)); ++axis)
        *axes[axis] = AxisValue(joystick_, axis);

    const int hats = std::min(SDL_JoystickNumHats(joystick_), 4);
    for (int hat = 0; hat < 4; ++hat)
        state.rgdwPOV[hat] = hat < hats ? PovValue(SDL_JoystickGetHat(joystick_, hat)) : kPovCentred;

    buttons_.Read(state.rgbButtons);
    std::memcpy(data, &state, sizeof state);
}

bool JoystickDevice::Uses(const SDL_Event& event) {
    return event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP;
}

// SDL sends each change of a button as an event when it updates its joysticks, so a press it saw
// is kept even if the release came in the same update.
void JoystickDevice::OnEvent(const SDL_Event& event, uint64_t frame) {
    if (event.jbutton.which != SDL_JoystickInstanceID(joystick_) || event.jbutton.button >= kButtons) return;
    buttons_.Set(event.jbutton.button, event.type == SDL_JOYBUTTONDOWN, frame);
}

}  // namespace input
