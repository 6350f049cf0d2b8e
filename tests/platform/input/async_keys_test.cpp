/*
 * Tests GetAsyncKeyState through the InputWindowTest fixture, which queues SDL key and button
 * events with PushKey and PushButton and ends a frame with NextFrame. Events become visible only
 * at frame boundaries. The 0x8000 bit reflects the key being down, and bit 1 reflects a press
 * during the frame before. Left and right modifier keys also count toward their neutral code.
 */
#include "tests/platform/input/test_window.h"

namespace input_test {
namespace {

using AsyncKeysTest = InputWindowTest;

// As int16_t, 0x8000 is negative, so a down key compares as a negative value.
constexpr int16_t kDown = static_cast<int16_t>(0x8000);
constexpr int16_t kDownAndPressed = static_cast<int16_t>(0x8001);

// Bit 0x8000 down when the frame began, bit 1 pressed in the frame before; every query of a frame
// answers the same.
TEST_F(AsyncKeysTest, AFrameAnswersTheSameToEveryQuery) {
    PushKey(SDL_SCANCODE_SPACE, true);
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SPACE), 0);  // shows from the next frame on
    NextFrame();
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SPACE), kDownAndPressed);
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SPACE), kDownAndPressed);
    NextFrame();
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SPACE), kDown);
    PushKey(SDL_SCANCODE_SPACE, false);
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SPACE), kDown);
    NextFrame();
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SPACE), 0);

    // Pressed and released within a frame: only the "pressed" bit, for the next frame alone.
    PushKey(SDL_SCANCODE_SPACE, true);
    // A press and a release inside one frame leave the key up, yet the press is still remembered.
    PushKey(SDL_SCANCODE_SPACE, false);
    NextFrame();
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SPACE), 1);
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SPACE), 1);
    NextFrame();
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SPACE), 0);

    // A tap whose frame went by without a query is not kept for a later one.
    PushKey(SDL_SCANCODE_SPACE, true);
    PushKey(SDL_SCANCODE_SPACE, false);
    NextFrame();
    // Two frame ends with no query in between drop the tap.
    NextFrame();
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SPACE), 0);
}

TEST_F(AsyncKeysTest, KeysByVirtualKeyCode) {
    const struct {
        SDL_Scancode scancode;
        int vk;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, input::VK_ESCAPE}, {SDL_SCANCODE_Q, 'Q'},
        {SDL_SCANCODE_0, '0'},                   {SDL_SCANCODE_KP_MINUS, input::VK_SUBTRACT},
        {SDL_SCANCODE_KP_PERIOD, input::VK_DECIMAL}, {SDL_SCANCODE_GRAVE, input::VK_OEM_3},
        {SDL_SCANCODE_SLASH, input::VK_OEM_2},   {SDL_SCANCODE_PERIOD, input::VK_OEM_PERIOD},
        {SDL_SCANCODE_F12, input::VK_F12},       {SDL_SCANCODE_PRINTSCREEN, input::VK_SNAPSHOT},
        {SDL_SCANCODE_APOSTROPHE, input::VK_OEM_7}, {SDL_SCANCODE_KP_ENTER, input::VK_RETURN},
    };
    // Each key is released and another frame is ended before the next case, so no state carries
    // over between keys.
    for (const auto& key : cases) {
        PushKey(key.scancode, true);
        NextFrame();
        EXPECT_EQ(input::GetAsyncKeyState(key.vk), kDownAndPressed) << key.vk;
        PushKey(key.scancode, false);
        NextFrame();
        EXPECT_EQ(input::GetAsyncKeyState(key.vk), 0) << key.vk;
    }
}

// Left shift is pressed and released while right shift stays down, so the neutral code is down and
// pressed, while left shift reports only the pressed bit, 1.
TEST_F(AsyncKeysTest, EitherSideCountsForTheNeutralCode) {
    PushKey(SDL_SCANCODE_LSHIFT, true);
    PushKey(SDL_SCANCODE_RSHIFT, true);
    PushKey(SDL_SCANCODE_LSHIFT, false);
    NextFrame();
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SHIFT), kDownAndPressed);
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_LSHIFT), 1);
    PushKey(SDL_SCANCODE_RSHIFT, false);
    NextFrame();
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_SHIFT), 0);
}

TEST_F(AsyncKeysTest, MouseButtonsAndCodesOutOfRange) {
    PushButton(SDL_BUTTON_RIGHT, true);
    NextFrame();
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_RBUTTON), kDownAndPressed);
    PushButton(SDL_BUTTON_RIGHT, false);
    NextFrame();
    EXPECT_EQ(input::GetAsyncKeyState(input::VK_RBUTTON), 0);
    // Negative codes and codes past 255 report 0, including INT32_MIN.
    for (int code : {-1, 256, 100000, INT32_MIN}) EXPECT_EQ(input::GetAsyncKeyState(code), 0);
}

}  // namespace
}  // namespace input_test
