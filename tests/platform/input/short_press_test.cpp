// Presses by input frame, on every kind of device: a press, however short, reads as down in every
// read of the frame after it and in no other, and the polled key of a keyboard key or mouse button
// agrees with its device in every frame.
#include <functional>
#include <string>

#include "tests/platform/input/test_window.h"
#include "tests/support/virtual_joysticks.h"

namespace input_test {
namespace {

// One key or button of one device, pressed and released by the test, read as the engine reads it.
struct Hand {
    std::unique_ptr<input::DirectInputDevice> device;
    std::function<void(bool down)> press;
    std::function<bool(input::DirectInputDevice&)> readDown;
    int polledKey = 0;  // its virtual-key code for GetAsyncKeyState; 0 for none
};

bool PolledDown(int virtualKey) { return (input::GetAsyncKeyState(virtualKey) & 0x8001) != 0; }

class ShortPressTest : public InputWindowTest {
public:
    Hand Keyboard() {
        return {OpenDevice(input::GUID_SysKeyboard, input::c_dfDIKeyboard, kForeground),
                [this](bool down) { PushKey(SDL_SCANCODE_SPACE, down); },
                [](input::DirectInputDevice& device) {
                    std::array<BYTE, 256> keys{};
                    EXPECT_EQ(device.GetDeviceState(sizeof keys, keys.data()), input::DI_OK);
                    return keys[input::DIK_SPACE] == 0x80;
                },
                input::VK_SPACE};
    }

    Hand Mouse() {
        return {OpenDevice(input::GUID_SysMouse, input::c_dfDIMouse, kForeground),
                [this](bool down) { PushButton(SDL_BUTTON_LEFT, down); },
                [](input::DirectInputDevice& device) {
                    input::DIMOUSESTATE state{};
                    EXPECT_EQ(device.GetDeviceState(sizeof state, &state), input::DI_OK);
                    return state.rgbButtons[0] == 0x80;
                },
                input::VK_LBUTTON};
    }

    // Each change reaches SDL with an update of its joysticks, as the program's event pump makes.
    Hand Controller() {
        SDL_Joystick* handle = joysticks.Attach();
        std::unique_ptr<input::DirectInputDevice> device = OpenFirstController();
        if (device) {
            EXPECT_EQ(device->Acquire(), input::DI_OK);
        }
        return {std::move(device),
                [handle](bool down) {
                    SDL_JoystickSetVirtualButton(handle, 3, down ? SDL_PRESSED : SDL_RELEASED);
                    SDL_JoystickUpdate();
                },
                [](input::DirectInputDevice& controller) { return ReadController(controller).rgbButtons[3] == 0x80; }};
    }

protected:
    VirtualJoysticks joysticks;
};

// Steps: 'p' press, 'r' release, 'f' the next frame begins, 'a' unacquire and acquire again; 'D' a
// read that sees the key down, 'U' a read that sees it up, by the device and by its polled key.
TEST_F(ShortPressTest, APressReadsAsDownInEveryReadOfTheFrameAfterItAndInNoOther) {
    const struct {
        const char* steps;
        const char* what;
    } cases[] = {
        {"prfDDfU", "pressed and released within a frame"},
        {"prprfDfU", "pressed twice within a frame"},
        {"UprUfDDfU", "a tap during a frame, read before and after it"},
        {"pfDDfDrDfU", "held across frames, then released"},
        {"pfDrpDfDrfU", "released and pressed again within a frame"},
        {"prfDpfDrfU", "a short press, then a held one"},
        {"prffU", "a tap whose frame no read took is not replayed"},
        {"prafU", "pressed and released before acquiring"},
        {"prfaUfU", "a tap, then acquired anew in the frame that would show it"},
    };
    const struct {
        const char* name;
        Hand (ShortPressTest::*make)();
    } devices[] = {
        {"keyboard", &ShortPressTest::Keyboard},
        {"mouse", &ShortPressTest::Mouse},
        {"controller", &ShortPressTest::Controller},
    };
    for (const auto& kind : devices) {
        for (const auto& c : cases) {
            Hand hand = (this->*kind.make)();
            ASSERT_TRUE(hand.device) << kind.name;
            for (const char* step = c.steps; *step; ++step) {
                const std::string where = std::string(kind.name) + ", " + c.what + ", step " +
                                          std::to_string(step - c.steps);
                switch (*step) {
                case 'p': hand.press(true); break;
                case 'r': hand.press(false); break;
                case 'f': NextFrame(); break;
                case 'a':
                    EXPECT_EQ(hand.device->Unacquire(), input::DI_OK) << where;
                    EXPECT_EQ(hand.device->Acquire(), input::DI_OK) << where;
                    break;
                case 'D':
                case 'U': {
                    const bool down = *step == 'D';
                    EXPECT_EQ(hand.readDown(*hand.device), down) << where;
                    if (hand.polledKey) {
                        EXPECT_EQ(PolledDown(hand.polledKey), down) << where << ", polled";
                    }
                    break;
                }
                default: FAIL() << where;
                }
            }
            hand.device.reset();
            joysticks.DetachAll();
        }
    }
}

}  // namespace
}  // namespace input_test
