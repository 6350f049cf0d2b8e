/*
 * Tests the controller side of the input layer against SDL virtual joysticks, which SDL treats as
 * real devices. Attach creates a virtual game controller and opens it, keeping the handle so the
 * test can set its axes, hats and buttons. The fixture's helpers then enumerate, open and read the
 * controller the way the engine does. TearDown closes every kept handle, detaches all virtual
 * joysticks and only then runs the base teardown. The cases cover enumeration order and early
 * stop, axis and hat scaling, button bytes, unplugging, and a device used after its DirectInput
 * object is gone.
 */
#include <string>
#include <vector>

#include "tests/platform/input/test_window.h"

namespace input_test {
namespace {

// SDL's virtual joysticks are real SDL devices, driven by the test.
class JoystickTest : public InputWindowTest {
protected:
    // Handles are closed before detaching, so no open joystick refers to a device being removed.
    void TearDown() override {
        for (SDL_Joystick* handle : handles) SDL_JoystickClose(handle);
        // Counting down from the highest index keeps the indices still to visit valid as the ones
        // above are detached.
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index)
            if (SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
        InputWindowTest::TearDown();
    }

    // Attaches a virtual controller and keeps a handle to drive it.
    SDL_Joystick* Attach(int axes, int buttons, int hats) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
        // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
        // void. On failure, SDL_JoystickOpen is still called with the negative index.
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* handle = SDL_JoystickOpen(index);
        handles.push_back(handle);
        return handle;
    }

    std::vector<SDL_Joystick*> handles;
};

TEST_F(JoystickTest, ListsAttachedControllersInOrderAndStopsWhenAsked) {
    EXPECT_TRUE(EnumerateControllers().empty());
    Attach(2, 4, 0);
    Attach(6, 32, 1);
    const auto found = EnumerateControllers();
    ASSERT_EQ(found.size(), 2u);
    // The two controllers must be told apart by their instance GUIDs, since OpenFirstController
    // opens a device by that GUID.
    EXPECT_FALSE(found[0].guidInstance == found[1].guidInstance);
    EXPECT_EQ(std::string(found[0].tszInstanceName), SDL_JoystickNameForIndex(0));

    int calls = 0;
    // The callback stops after the first device, so with two controllers attached the count must
    // be exactly 1.
    directInput->EnumDevices(
        input::DI8DEVCLASS_GAMECTRL,
        [](const input::DIDEVICEINSTANCE*, void* ref) -> BOOL {
            ++*static_cast<int*>(ref);
            return input::DIENUM_STOP;
        },
        &calls, input::DIEDFL_ATTACHEDONLY);
    EXPECT_EQ(calls, 1);
    // A null callback is rejected as an invalid parameter.
    EXPECT_EQ(directInput->EnumDevices(input::DI8DEVCLASS_GAMECTRL, nullptr, nullptr, 0),
              input::DIERR_INVALIDPARAM);
}

TEST_F(JoystickTest, AxesMapOntoZeroTo65535) {
    SDL_Joystick* handle = Attach(6, 32, 1);
    auto device = OpenFirstController();
    ASSERT_TRUE(device);
    ASSERT_EQ(device->Acquire(), input::DI_OK);  // no cooperative level, as the engine does it

    const struct {
        Sint16 sdl;
        LONG directInput;
    } cases[] = {{0, 32768}, {-22768, 10000}, {7232, 40000}, {-32768, 0}, {32767, 65535}};
    for (const auto& value : cases) {
        for (int axis = 0; axis < 6; ++axis) SDL_JoystickSetVirtualAxis(handle, axis, value.sdl);
        const input::DIJOYSTATE state = ReadController(*device);
        for (LONG axis : {state.lX, state.lY, state.lZ, state.lRx, state.lRy, state.lRz})
            EXPECT_EQ(axis, value.directInput) << value.sdl;
        EXPECT_EQ(state.rglSlider[0], 32768);  // this controller has no slider
    }
}

TEST_F(JoystickTest, HatsAndButtons) {
    SDL_Joystick* handle = Attach(2, 32, 1);
    auto device = OpenFirstController();
    ASSERT_TRUE(device);
    ASSERT_EQ(device->Acquire(), input::DI_OK);

    const struct {
        Uint8 hat;
        DWORD pov;
    } cases[] = {{SDL_HAT_CENTERED, 0xFFFFFFFF}, {SDL_HAT_UP, 0},         {SDL_HAT_RIGHTUP, 4500},
                 {SDL_HAT_RIGHT, 9000},          {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},
                 {SDL_HAT_LEFTDOWN, 22500},      {SDL_HAT_LEFT, 27000},   {SDL_HAT_LEFTUP, 31500}};
    for (const auto& value : cases) {
        SDL_JoystickSetVirtualHat(handle, 0, value.hat);
        const input::DIJOYSTATE state = ReadController(*device);
        EXPECT_EQ(state.rgdwPOV[0], value.pov) << int{value.hat};
        EXPECT_EQ(state.rgdwPOV[1], 0xFFFFFFFF);  // absent hats read as centred
        EXPECT_EQ(state.lZ, 32768);               // so do absent axes
    }

    SDL_JoystickSetVirtualButton(handle, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(handle, 31, SDL_PRESSED);
    // Polling an acquired controller succeeds even when nothing has changed.
    EXPECT_EQ(device->Poll(), input::DI_OK);
    NextFrame();
    const input::DIJOYSTATE state = ReadController(*device);
    for (int button = 0; button < 32; ++button)
        EXPECT_EQ(state.rgbButtons[button], button == 0 || button == 31 ? 0x80 : 0) << button;
}

TEST_F(JoystickTest, UnpluggedControllerIsLost) {
    Attach(2, 4, 0);
    auto device = OpenFirstController();
    ASSERT_TRUE(device);
    // Poll is refused until the device is acquired.
    EXPECT_EQ(device->Poll(), input::DIERR_NOTACQUIRED);
    ASSERT_EQ(device->Acquire(), input::DI_OK);
    EXPECT_EQ(device->Poll(), input::DI_OK);

    for (SDL_Joystick* handle : handles) SDL_JoystickClose(handle);
    handles.clear();
    // With its handle closed, the virtual controller at index 0 is removed, which looks like an
    // unplug to the device.
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);

    input::DIJOYSTATE state{};
    // After an unplug, the first call of any kind reports the loss. Acquire then reports the
    // device as unplugged, and a read after the loss has been reported finds the device
    // unacquired.
    EXPECT_EQ(device->Poll(), input::DIERR_INPUTLOST);
    EXPECT_EQ(device->Acquire(), input::DIERR_UNPLUGGED);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), input::DIERR_INPUTLOST);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), input::DIERR_NOTACQUIRED);
}

TEST_F(JoystickTest, DeviceOutlivesTheDirectInputObject) {
    Attach(2, 4, 0);
    auto device = OpenFirstController();
    ASSERT_TRUE(device);
    // The DirectInput object is destroyed first, yet the device must still acquire and read. Its
    // untouched axis reads centred at 32768.
    directInput.reset();
    ASSERT_EQ(device->Acquire(), input::DI_OK);
    input::DIJOYSTATE state = ReadController(*device);
    EXPECT_EQ(state.lX, 32768);
}

}  // namespace
}  // namespace input_test
