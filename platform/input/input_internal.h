// The device kinds and key tables shared by the files of platform/input.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "platform/input/button_latch.h"
#include "platform/input/input.h"

namespace input {

// Movement and wheel totals, summed within the 32 bits that SDL and DirectInput report them in.
inline int32_t AddWithin(int64_t total, int64_t step) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(total + step, low, high));
}

class KeyboardDevice final : public DirectInputDevice {
public:
    KeyboardDevice() : DirectInputDevice(c_dfDIKeyboard, Uses) {}

private:
    void StartState() override;
    void ClearState() override;
    void ReadState(void* data) override;
    void OnEvent(const SDL_Event& event, uint64_t frame) override;
    static bool Uses(const SDL_Event& event);

    ButtonLatch<256> keys_;  // by DIK_ code
};

class MouseDevice final : public DirectInputDevice {
public:
    MouseDevice() : DirectInputDevice(c_dfDIMouse, Uses) {}
    ~MouseDevice() override { ReleasePointer(); }

private:
    void StartState() override;  // exclusive: holds the pointer too
    void ClearState() override;  // lets the pointer go
    void ReadState(void* data) override;
    void OnEvent(const SDL_Event& event, uint64_t frame) override;
    static bool Uses(const SDL_Event& event);
    void HoldPointer();
    void ReleasePointer();

    // Movement gathered since the last read, kept within LONG's range.
    int64_t x_ = 0;
    int64_t y_ = 0;
    int64_t wheel_ = 0;
    ButtonLatch<4> buttons_;
    // While held, SDL's relative mouse mode is ours to end, and where the pointer was in which
    // window when it was taken.
    bool holdsPointer_ = false;
    uint32_t heldWindow_ = 0;
    int heldX_ = 0;
    int heldY_ = 0;
};

// Owns one open SDL joystick and a reference to SDL's joystick subsystem.
class JoystickDevice final : public DirectInputDevice {
public:
    explicit JoystickDevice(SDL_Joystick* joystick)
        : DirectInputDevice(c_dfDIJoystick, Uses), joystick_(joystick) {}
    ~JoystickDevice() override;

private:
    HRESULT Connect() override;  // brings SDL's state of the controller up to date first
    void StartState() override;
    void ClearState() override { buttons_.Clear(); }
    HRESULT Update() override;
    void ReadState(void* data) override;
    void OnEvent(const SDL_Event& event, uint64_t frame) override;
    static bool Uses(const SDL_Event& event);

    SDL_Joystick* joystick_;
    static constexpr size_t kButtons = sizeof(DIJOYSTATE::rgbButtons);
    ButtonLatch<kButtons> buttons_;  // from SDL's button events
};

// 0 for a scancode that has no DirectInput key or is out of range.
BYTE DikFromScancode(int scancode);
// 0 for a scancode that has no virtual key or is out of range.
int VirtualKeyFromScancode(int scancode);
// Starts (or restarts, after SDL's event loop was shut down) the watch behind GetAsyncKeyState.
void WatchAsyncKeys();
// A keyboard or mouse acquired anew or let go forgets its presses; GetAsyncKeyState forgets those
// of its keys or buttons too, so that it agrees with the device in every read of the frame.
void ForgetKeyPresses();
void ForgetMouseButtonPresses();

}  // namespace input
