/*
 * Tests the mouse device. SetUp opens a foreground, nonexclusive mouse through the fixture.
 * TearDown destroys it before the base teardown releases the DirectInput object. Read returns the
 * DIMOUSESTATE and expects success. Motion and wheel are read without starting a new frame, while
 * buttons wait for NextFrame.
 */
#include <climits>

#include "tests/platform/input/test_window.h"

namespace input_test {
namespace {

class MouseTest : public InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        mouse = OpenDevice(input::GUID_SysMouse, input::c_dfDIMouse, kForeground);
        ASSERT_TRUE(mouse);
    }
    void TearDown() override {
        mouse.reset();
        InputWindowTest::TearDown();
    }
    input::DIMOUSESTATE Read() {
        input::DIMOUSESTATE state{};
        EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), input::DI_OK);
        return state;
    }
    std::unique_ptr<input::DirectInputDevice> mouse;
};

TEST_F(MouseTest, MovementAddsUpUntilRead) {
    // Motion adds up: 5 + 7 = 12 and -3 - 4 = -7. A second read returns 0, so each read takes the
    // accumulated motion.
    PushMotion(5, -3);
    PushMotion(7, -4);
    input::DIMOUSESTATE state = Read();
    EXPECT_EQ(state.lX, 12);
    EXPECT_EQ(state.lY, -7);
    EXPECT_EQ(state.lZ, 0);
    state = Read();
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
}

TEST_F(MouseTest, WheelCounts120PerNotch) {
    PushWheel(1);
    // Each notch counts 120. Then -2 and -1 add to -3 notches, which is -360.
    EXPECT_EQ(Read().lZ, 120);
    PushWheel(-2);
    PushWheel(-1);
    EXPECT_EQ(Read().lZ, -360);
    PushWheel(1, SDL_MOUSEWHEEL_FLIPPED);  // natural scrolling: SDL reports the other way round
    EXPECT_EQ(Read().lZ, -120);
}

TEST_F(MouseTest, HugeMovementStaysWithinRange) {
    // Three pushes of INT_MAX add up past the int range, yet the read stops at INT_MAX and INT_MIN
    // instead of wrapping.
    for (int i = 0; i < 3; ++i) PushMotion(INT_MAX, INT_MIN);
    input::DIMOUSESTATE state = Read();
    EXPECT_EQ(state.lX, INT_MAX);
    EXPECT_EQ(state.lY, INT_MIN);
}

TEST_F(MouseTest, ButtonsInDirectInputOrder) {
    const struct {
        Uint8 sdlButton;
        int index;
    } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2},
                 {SDL_BUTTON_X1, 3}, {SDL_BUTTON_X2, -1}};
    for (const auto& button : cases) {
        PushButton(button.sdlButton, true);
        NextFrame();
        input::DIMOUSESTATE state = Read();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(state.rgbButtons[i], i == button.index ? 0x80 : 0) << int{button.sdlButton};
        PushButton(button.sdlButton, false);
        NextFrame();
        // For X2, byte 0 stands in as the byte to check after release.
        EXPECT_EQ(Read().rgbButtons[button.index < 0 ? 0 : button.index], 0);
    }
}

TEST_F(MouseTest, FocusLossDropsMovementAndButtons) {
    PushMotion(10, 10);
    PushButton(SDL_BUTTON_LEFT, true);
    PushFocus(false);
    input::DIMOUSESTATE state{};
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), input::DIERR_INPUTLOST);
    // Motion queued while the window is in the background must not count after reacquiring, and
    // neither must the motion or button from before the loss.
    PushMotion(3, 3);  // while in the background
    PushFocus(true);
    ASSERT_EQ(mouse->Acquire(), input::DI_OK);
    NextFrame();
    state = Read();
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.rgbButtons[0], 0);
}

}  // namespace
}  // namespace input_test
