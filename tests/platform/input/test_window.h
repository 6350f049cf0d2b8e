// A real window on the offscreen video driver, and helpers that push events into SDL's queue.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/input/input.h"
#include "platform/os/os.h"

namespace input_test {

// Hands every message to default window handling.
inline LRESULT TestWindowProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return os::DefWindowProc(window, message, wParam, lParam);
}

// Each test gets a registered window class, a window and a DirectInput object. Derived fixtures
// must call this SetUp and TearDown around their own work.
class InputWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.lpszClassName = "InputTestClass";
        // The class is unregistered in TearDown so that the next test can register it again.
        ASSERT_NE(os::RegisterClassEx(&windowClass), 0);
        window = os::CreateWindowEx(0, "InputTestClass", "", os::WS_OVERLAPPEDWINDOW, 0, 0, 320,
                                    240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(input::DirectInputCreate(nullptr, input::DIRECTINPUT_VERSION, &directInput),
                  input::DI_OK);
    }

    void TearDown() override {
        // The asynchronous key state lives as long as the process: leave every key up, and its
        // presses in frames gone by.
        for (SDL_Scancode scancode : std::set<SDL_Scancode>(held)) PushKey(scancode, false);
        for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT, SDL_BUTTON_X1, SDL_BUTTON_X2})
            PushButton(button, false);
        // One frame makes the releases above take effect. A second frame leaves no press from this
        // test in the latest frame.
        NextFrame();
        NextFrame();
        // Events left unread are dropped so that none reach the next test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        directInput.reset();
        os::UnregisterClass("InputTestClass", nullptr);
    }

    // A device made, formatted and acquired as the engine does it.
    std::unique_ptr<input::DirectInputDevice> OpenDevice(const input::GUID& guid,
                                                         const input::DIDATAFORMAT& format,
                                                         DWORD level) {
        std::unique_ptr<input::DirectInputDevice> device;
        EXPECT_EQ(directInput->CreateDevice(guid, &device), input::DI_OK);
        // When creation fails, this returns null without calling into the device; callers check
        // with ASSERT_TRUE.
        if (!device) return device;
        EXPECT_EQ(device->SetDataFormat(&format), input::DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(window, level), input::DI_OK);
        EXPECT_EQ(device->Acquire(), input::DI_OK);
        return device;
    }

    // The game controllers attached, in order.
    std::vector<input::DIDEVICEINSTANCE> EnumerateControllers() {
        std::vector<input::DIDEVICEINSTANCE> found;
        EXPECT_EQ(directInput->EnumDevices(
                      input::DI8DEVCLASS_GAMECTRL,
                      [](const input::DIDEVICEINSTANCE* instance, void* ref) -> BOOL {
                          static_cast<std::vector<input::DIDEVICEINSTANCE>*>(ref)->push_back(*instance);
                          return input::DIENUM_CONTINUE;
                      },
                      &found, input::DIEDFL_ATTACHEDONLY),
                  input::DI_OK);
        return found;
    }

    // The first controller, made and formatted as the engine does it (not acquired); null when
    // none is attached.
    std::unique_ptr<input::DirectInputDevice> OpenFirstController() {
        // Opens the controller by the instance GUID from enumeration, which puts attached
        // controllers in order.
        const auto found = EnumerateControllers();
        if (found.empty()) return nullptr;
        std::unique_ptr<input::DirectInputDevice> device;
        EXPECT_EQ(directInput->CreateDevice(found[0].guidInstance, &device), input::DI_OK);
        EXPECT_EQ(device->SetDataFormat(&input::c_dfDIJoystick), input::DI_OK);
        return device;
    }

    // A controller's state as the engine reads it: polled, then read.
    static input::DIJOYSTATE ReadController(input::DirectInputDevice& device) {
        input::DIJOYSTATE state{};
        // SUCCEEDED accepts any success code from Poll, such as DI_NOEFFECT, not only DI_OK.
        EXPECT_TRUE(SUCCEEDED(device.Poll()));
        EXPECT_EQ(device.GetDeviceState(sizeof state, &state), input::DI_OK);
        return state;
    }

    // Ends the input frame: what was pushed until now is what the reads of the next one see.
    static void NextFrame() { input::BeginFrame(); }

    // Events carry the SDL window ID behind the test window's handle, so the input layer treats
    // them as coming from this window.
    Uint32 WindowId() const { return SDL_GetWindowID(os::GetSdlWindow(window)); }

    void PushFocus(bool gained) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowId();
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    }

    void PushKey(SDL_Scancode scancode, bool down) {
        // held records keys still down, so TearDown can release them. TearDown loops over a copy
        // because each release erases from held.
        if (down) held.insert(scancode);
        else held.erase(scancode);
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }

    // Motion is relative only: xrel and yrel are set, and the absolute position stays 0.
    void PushMotion(int dx, int dy) const {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = WindowId();
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        SDL_PushEvent(&event);
    }

    // direction carries SDL's flipped flag, which turns the sign of the y value that is reported.
    void PushWheel(int notches, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) const {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = WindowId();
        event.wheel.y = notches;
        event.wheel.direction = direction;
        SDL_PushEvent(&event);
    }

    void PushButton(Uint8 button, bool down) const {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = WindowId();
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }

    os::HWND window = nullptr;
    std::unique_ptr<input::DirectInput> directInput;
    std::set<SDL_Scancode> held;
};

// Nonexclusive foreground access, the level most tests pass to OpenDevice.
constexpr DWORD kForeground = input::DISCL_NONEXCLUSIVE | input::DISCL_FOREGROUND;

}  // namespace input_test
