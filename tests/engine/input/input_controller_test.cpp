/*
 * Tests the input controller against a real SDL window. Key, button, motion and focus events
 * pushed through the test window reach the controller at BeginFrame, and the Read calls take them
 * in. The tests then query them by key-table index, by poll-table slot or through the binding
 * slots. Bindings map each game action to a key-table index, are reset by SetDefaultBindings, and
 * are saved to and loaded from a space-separated keyboard.ini. The joystick tests attach SDL
 * virtual joysticks, whose axes read on a 0..65535 scale with 32768 at rest.
 */
#include "engine/input/InputController.h"
#include "support/virtual_joysticks.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "support/temp_folder.h"
#include "tests/platform/input/dik_key_table.h"
#include "tests/platform/input/test_window.h"

namespace {

// The exact text that SaveBindingsFile writes for the defaults and that the shipped default file
// must hold. It is the control method, then binding indices, each number followed by one space,
// the last included.
constexpr const char* kDefaultText =
    "1 118 10 27 131 113 65 109 1 143 140 127 31 35 108 65 109 127 31 105 32 105 122 108 35 ";

// A real window, an engine for the screen size and the paths, and an initialised controller.
class InputControllerTest : public input_test::InputWindowTest {
protected:
    // Every fixture test starts from an initialised controller holding the default bindings.
    void SetUp() override {
        InputWindowTest::SetUp();
        // Until the first mouse read, the controller reports half of this size, 320 x 240, as the
        // mouse position.
        engine.screenWidth = 640;
        engine.screenHeight = 480;
        ASSERT_TRUE(controller.Init(window, nullptr));
        controller.SetDefaultBindings();  // whatever lies beside the test program
    }
    // Presses or releases a key, then reads the keyboard in the next frame as "FillDIKeyBuffer" does.
    void Key(SDL_Scancode scancode, bool down) {
        PushKey(scancode, down);
        // Pushed events reach the controller only at BeginFrame. ReadKeyboard then takes the state
        // that the binding queries such as IsFireKeyDown answer from.
        controller.BeginFrame();
        controller.ReadKeyboard();
    }
    // Lets the controller's changes reach SDL's events, then begins the frame that sees them.
    void JoystickFrame() {
        controller.ReadJoystick();
        controller.BeginFrame();
    }

    // Holds the screen size that the controller reads.
    Engine engine;
    InputController controller;
    // Holds the keyboard.ini files that the binding-file tests write and load.
    TempFolder folder;
};

// The controller's 144-entry key table must match the DIK key data file entry by entry.
TEST_F(InputControllerTest, KeyTableIsTheDataFile) {
    const auto keys = input_test::ReadDikKeyTable(DIK_KEY_TABLE);
    ASSERT_EQ(controller.GetKeyCount(), 144);
    ASSERT_EQ(keys.size(), 144u);
    for (int i = 0; i < 144; ++i)
        EXPECT_EQ(controller.GetKeyCode(i), static_cast<unsigned>(keys[static_cast<size_t>(i)].code)) << i;
    EXPECT_EQ(controller.GetKeyCode(118), 57u);  // DIK_SPACE
    // Indices outside 0..143, on either side, give code 0.
    EXPECT_EQ(controller.GetKeyCode(-1), 0u);
    EXPECT_EQ(controller.GetKeyCode(144), 0u);
}

TEST_F(InputControllerTest, PollTableSlots) {
    EXPECT_EQ(controller.GetPollKey(0), input::VK_ESCAPE);
    EXPECT_EQ(controller.GetPollKey(10), '0');
    EXPECT_EQ(controller.GetPollKey(46), input::VK_SPACE);
    EXPECT_EQ(controller.GetPollKey(72), input::VK_LBUTTON);
    // Slots 82 and 92 both hold the number-pad decimal key.
    EXPECT_EQ(controller.GetPollKey(82), input::VK_DECIMAL);
    EXPECT_EQ(controller.GetPollKey(92), input::VK_DECIMAL);
    // Slots with no key, and negative slots, give 0.
    for (int unused : {83, 91, 93, 99, 100, -1}) EXPECT_EQ(controller.GetPollKey(unused), 0) << unused;
}

TEST_F(InputControllerTest, KeysByTableIndex) {
    Key(SDL_SCANCODE_SPACE, true);
    EXPECT_TRUE(controller.IsKeyPressed(118));
    EXPECT_FALSE(controller.IsKeyPressed(10));
    // The release is only pushed, so the key stays pressed until BeginFrame takes the event in.
    PushKey(SDL_SCANCODE_SPACE, false);
    EXPECT_TRUE(controller.IsKeyPressed(118));  // until the next read
    controller.BeginFrame();
    // GetPressedKey returns -1 when no key in the table is down.
    EXPECT_EQ(controller.GetPressedKey(), -1);
    EXPECT_FALSE(controller.IsKeyPressed(118));

    PushKey(SDL_SCANCODE_SPACE, true);
    controller.BeginFrame();
    EXPECT_EQ(controller.GetPressedKey(), 118);
    PushKey(SDL_SCANCODE_D, true);  // D (27) comes before SPACE in the table
    controller.BeginFrame();
    // SPACE is still held and D is now down, so the lower table index wins: 27 rather than 118.
    EXPECT_EQ(controller.GetPressedKey(), 27);
}

// Several slots share default keys, such as TurnLeft and ArrowLeft on LEFT. So each case checks
// only that its query follows its own slot, first on the default key and then rebound to U.
TEST_F(InputControllerTest, EachBindingTestsItsSlot) {
    const struct {
        // A pointer to the const query method that answers for this slot.
        bool (InputController::*test)() const;
        KeyBinding slot;
        SDL_Scancode defaultKey;
    } cases[] = {
        {&InputController::IsFireKeyDown, KeyBinding::Fire, SDL_SCANCODE_SPACE},
        {&InputController::IsStrafeLeftKeyDown, KeyBinding::StrafeLeft, SDL_SCANCODE_A},
        {&InputController::IsStrafeRightKeyDown, KeyBinding::StrafeRight, SDL_SCANCODE_D},
        {&InputController::IsMoveStraightKeyDown, KeyBinding::MoveStraight, SDL_SCANCODE_W},
        {&InputController::IsMoveBackKeyDown, KeyBinding::MoveBack, SDL_SCANCODE_S},
        {&InputController::IsTurnLeftKeyDown, KeyBinding::TurnLeft, SDL_SCANCODE_LEFT},
        {&InputController::IsTurnRightKeyDown, KeyBinding::TurnRight, SDL_SCANCODE_RIGHT},
        {&InputController::IsSwitchWeaponKeyDown, KeyBinding::SwitchWeapon, SDL_SCANCODE_1},
        {&InputController::IsZoomInKeyDown, KeyBinding::ZoomIn, SDL_SCANCODE_Z},
        {&InputController::IsZoomOutKeyDown, KeyBinding::ZoomOut, SDL_SCANCODE_X},
        {&InputController::IsLookUpKeyDown, KeyBinding::LookUp, SDL_SCANCODE_UP},
        {&InputController::IsLookDownKeyDown, KeyBinding::LookDown, SDL_SCANCODE_DOWN},
        {&InputController::IsMenuKeyDown, KeyBinding::Menu, SDL_SCANCODE_ESCAPE},
        {&InputController::IsStartKeyDown, KeyBinding::Start, SDL_SCANCODE_RETURN},
        {&InputController::IsArrowLeftKeyDown, KeyBinding::ArrowLeft, SDL_SCANCODE_LEFT},
        {&InputController::IsArrowRightKeyDown, KeyBinding::ArrowRight, SDL_SCANCODE_RIGHT},
        {&InputController::IsArrowUpKeyDown, KeyBinding::ArrowUp, SDL_SCANCODE_UP},
        {&InputController::IsArrowDownKeyDown, KeyBinding::ArrowDown, SDL_SCANCODE_DOWN},
        {&InputController::IsPeekLeftKeyDown, KeyBinding::PeekLeft, SDL_SCANCODE_R},
        {&InputController::IsPeekRightKeyDown, KeyBinding::PeekRight, SDL_SCANCODE_E},
        {&InputController::IsJumpKeyDown, KeyBinding::Jump, SDL_SCANCODE_R},
        {&InputController::IsCrouchKeyDown, KeyBinding::Crouch, SDL_SCANCODE_T},
        {&InputController::IsActionKeyDown, KeyBinding::Action, SDL_SCANCODE_RETURN},
        {&InputController::IsEscapeKeyDown, KeyBinding::Escape, SDL_SCANCODE_ESCAPE},
    };
    for (const auto& binding : cases) {
        const int slot = static_cast<int>(binding.slot);
        Key(binding.defaultKey, true);
        EXPECT_TRUE((controller.*binding.test)()) << slot;
        // The key is released so that the next case starts with no key down.
        Key(binding.defaultKey, false);
        EXPECT_FALSE((controller.*binding.test)()) << slot;

        controller.SetBinding(binding.slot, 124);  // U, bound to nothing by default
        Key(SDL_SCANCODE_U, true);
        EXPECT_TRUE((controller.*binding.test)()) << slot;
        // U is released and the defaults are restored, so that no later slot is still bound to U.
        Key(SDL_SCANCODE_U, false);
        controller.SetDefaultBindings();
    }
}

// Out-of-range indices, INT_MAX and INT_MIN included, must answer false from every query.
TEST_F(InputControllerTest, IndicesOutsideTheTablesAnswerNotPressed) {
    // Three keys are held, so an index that answered true for any of them would show.
    for (int key : {SDL_SCANCODE_0, SDL_SCANCODE_Z, SDL_SCANCODE_SPACE}) Key(static_cast<SDL_Scancode>(key), true);
    for (int index : {-1, 144, 255, 256, 1000, INT_MAX, INT_MIN}) {
        EXPECT_FALSE(controller.IsKeyPressed(index)) << index;
        // IsFireKeyDown reads false even though SPACE, Fire's default key, is held, because Fire
        // now points outside the table.
        controller.SetBinding(KeyBinding::Fire, index);
        EXPECT_FALSE(controller.IsFireKeyDown()) << index;
        EXPECT_FALSE(controller.IsJoyButtonDown(index)) << index;
    }
    EXPECT_FALSE(controller.IsJoyButtonDown(32));
    // The number-pad period is held, so the unused slots around its slot 92 are checked while a
    // key is down.
    PushKey(SDL_SCANCODE_KP_PERIOD, true);
    controller.BeginFrame();
    for (int index : {-1, 83, 91, 93, 99, 100, INT_MAX, INT_MIN})
        EXPECT_FALSE(controller.IsKeyDown(index)) << index;
    EXPECT_TRUE(controller.IsKeyDown(92));  // the second number-pad decimal slot
}

// GetAsyncKey reports the poll-table slot of the key down, or -1 when none is down; SPACE is slot
// 46.
TEST_F(InputControllerTest, PolledKeys) {
    PushKey(SDL_SCANCODE_SPACE, true);
    controller.BeginFrame();
    EXPECT_EQ(controller.GetAsyncKey(), 46);
    EXPECT_TRUE(controller.IsKeyDown(46));
    PushKey(SDL_SCANCODE_SPACE, false);
    controller.BeginFrame();
    EXPECT_FALSE(controller.IsKeyDown(46));
    EXPECT_EQ(controller.GetAsyncKey(), -1);

    // Pressed and released within a frame: down to every query of the next frame, and only there.
    PushKey(SDL_SCANCODE_KP_PERIOD, true);
    PushKey(SDL_SCANCODE_KP_PERIOD, false);
    controller.BeginFrame();
    // A quick number-pad period reports slot 82, the first of its two slots.
    EXPECT_EQ(controller.GetAsyncKey(), 82);
    EXPECT_TRUE(controller.IsKeyDown(82));
    EXPECT_TRUE(controller.IsKeyDown(82));
    controller.BeginFrame();
    EXPECT_FALSE(controller.IsKeyDown(82));
    EXPECT_EQ(controller.GetAsyncKey(), -1);

    // The left mouse button polls as slot 72, like a key.
    PushButton(SDL_BUTTON_LEFT, true);
    controller.BeginFrame();
    EXPECT_EQ(controller.GetAsyncKey(), 72);
    PushButton(SDL_BUTTON_LEFT, false);
}

// After each ReadMouse, the mouse values are the movement summed over the frame, not a position.
TEST_F(InputControllerTest, MouseMovementWheelAndButtons) {
    EXPECT_EQ(controller.GetMouseX(), 320);  // half the screen until the first read
    EXPECT_EQ(controller.GetMouseY(), 240);
    EXPECT_EQ(controller.GetSensitivity(), 50);
    PushMotion(5, -3);
    PushMotion(2, -1);
    PushWheel(1);
    PushButton(SDL_BUTTON_RIGHT, true);
    controller.BeginFrame();
    // The two motions add up: 5 + 2 = 7 and -3 - 1 = -4.
    controller.ReadMouse();
    EXPECT_EQ(controller.GetMouseX(), 7);
    EXPECT_EQ(controller.GetMouseY(), -4);
    // The held right button reads as button 1.
    EXPECT_EQ(controller.GetMouseButton(), 1);
    PushButton(SDL_BUTTON_RIGHT, false);
    controller.BeginFrame();
    controller.ReadMouse();
    // A frame with no motion reads 0, and with no button down the button reads -1.
    EXPECT_EQ(controller.GetMouseX(), 0);
    EXPECT_EQ(controller.GetMouseButton(), -1);
}

TEST_F(InputControllerTest, LostFocusReadsNothingAndReadsEndAtOnce) {
    Key(SDL_SCANCODE_W, true);
    PushMotion(4, 4);
    // ReadMouse takes the pushed motion without a BeginFrame.
    controller.ReadMouse();
    EXPECT_TRUE(controller.IsMoveStraightKeyDown());
    EXPECT_EQ(controller.GetMouseX(), 4);
    // Once focus is lost, both reads clear their state rather than keep the last good read.
    PushFocus(false);
    controller.ReadKeyboard();
    controller.ReadMouse();
    EXPECT_FALSE(controller.IsMoveStraightKeyDown());  // not the last good read
    EXPECT_EQ(controller.GetMouseX(), 0);

    PushFocus(true);
    controller.ReadKeyboard();  // fails once more, and acquires again
    controller.ReadKeyboard();
    EXPECT_FALSE(controller.IsMoveStraightKeyDown());
    controller.ReadMouse();  // acquires again; what moved in between is not counted
    EXPECT_EQ(controller.GetMouseX(), 0);
    PushMotion(1, 0);
    controller.ReadMouse();
    EXPECT_EQ(controller.GetMouseX(), 1);
}

// Without the keyboard, the result is 0 if there is a joystick and -1 otherwise. With the
// keyboard, it is 3 with mouse and joystick, 2 with mouse alone, and 1 otherwise.
TEST(ControlOptions, EveryCombination) {
    const struct {
        bool keyboard, mouse, joystick;
        int options;
    } cases[] = {{true, true, true, 3},   {true, true, false, 2},  {true, false, true, 1},
                 {true, false, false, 1}, {false, true, true, 0},  {false, false, true, 0},
                 {false, true, false, -1}, {false, false, false, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(InputController::ControlOptions(c.keyboard, c.mouse, c.joystick), c.options)
            << c.keyboard << c.mouse << c.joystick;
    // A controller never initialised reports -1 and fails both joystick calls.
    InputController uninitialised;
    EXPECT_EQ(uninitialised.GetControlOptions(), -1);
    EXPECT_FALSE(uninitialised.ReadJoystick());
    EXPECT_FALSE(uninitialised.InitJoystick());
}

// ---- game controllers (SDL's virtual joysticks) ---------------------------------------------

class InputControllerJoystickTest : public InputControllerTest {
protected:
    // Detaches every virtual joystick this test attached before the base fixture's teardown runs.
    void TearDown() override {
        joysticks.DetachAll();
        InputControllerTest::TearDown();
    }
    SDL_Joystick* Attach() { return joysticks.Attach(); }
    VirtualJoysticks joysticks;
};

// With no joystick attached, InitJoystick fails and the options fall back to 2, keyboard and
// mouse.
TEST_F(InputControllerJoystickTest, NoControllerGivesKeyboardAndMouse) {
    EXPECT_FALSE(controller.InitJoystick());
    EXPECT_EQ(controller.GetControlOptions(), 2);
    EXPECT_FALSE(controller.ReadJoystick());
    EXPECT_EQ(controller.GetJoyX(), 32768);  // an unread stick rests in the middle
    EXPECT_EQ(controller.GetJoyButton(), -1);
}

TEST_F(InputControllerJoystickTest, AxesAtTheCentreAndTheDeadZoneEdges) {
    SDL_Joystick* stick = Attach();
    ASSERT_TRUE(controller.InitJoystick());
    EXPECT_EQ(controller.GetControlOptions(), 3);
    const struct {
        Sint16 sdl;
        LONG value;
    } cases[] = {{0, 32768}, {-22768, 10000}, {7232, 40000}};
    // Each axis reads as the SDL value plus 32768: 0 gives 32768, -22768 gives 10000 and 7232
    // gives 40000.
    for (const auto& c : cases) {
        // All six virtual axes are set, and X, Y, Z and Rz are checked.
        for (int axis = 0; axis < 6; ++axis) SDL_JoystickSetVirtualAxis(stick, axis, c.sdl);
        ASSERT_TRUE(controller.ReadJoystick());
        EXPECT_EQ(controller.GetJoyX(), c.value);
        EXPECT_EQ(controller.GetJoyY(), c.value);
        EXPECT_EQ(controller.GetJoyZ(), c.value);
        EXPECT_EQ(controller.GetJoyRz(), c.value);
    }
    // A virtual button shows only after JoystickFrame and a fresh ReadJoystick.
    SDL_JoystickSetVirtualButton(stick, 7, SDL_PRESSED);
    JoystickFrame();
    ASSERT_TRUE(controller.ReadJoystick());
    EXPECT_EQ(controller.GetJoyButton(), 7);
    EXPECT_TRUE(controller.IsJoyButtonDown(7));
    EXPECT_FALSE(controller.IsJoyButtonDown(6));
}

// With two controllers attached, only the first is read.
TEST_F(InputControllerJoystickTest, SeveralControllersKeepTheFirst) {
    SDL_Joystick* first = Attach();
    SDL_Joystick* second = Attach();
    ASSERT_TRUE(controller.InitJoystick());
    SDL_JoystickSetVirtualButton(first, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(second, 9, SDL_PRESSED);
    JoystickFrame();
    ASSERT_TRUE(controller.ReadJoystick());
    // Button 3 is the first controller's, and the second's button 9 does not show.
    EXPECT_EQ(controller.GetJoyButton(), 3);
    EXPECT_FALSE(controller.IsJoyButtonDown(9));
}

// Unplugged with a button held and the stick pushed, it reads as a controller at rest.
TEST_F(InputControllerJoystickTest, UnpluggedControllerFailsTheReadAndRests) {
    SDL_Joystick* stick = Attach();
    ASSERT_TRUE(controller.InitJoystick());
    SDL_JoystickSetVirtualButton(stick, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(stick, 0, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(stick, 5, SDL_JOYSTICK_AXIS_MAX);
    JoystickFrame();
    ASSERT_TRUE(controller.ReadJoystick());
    ASSERT_EQ(controller.GetJoyButton(), 3);
    // AXIS_MIN reads as 0 on the 0..65535 scale.
    ASSERT_EQ(controller.GetJoyX(), 0);
    joysticks.DetachAll();
    // The check runs over two frames, so the rest state must also hold after a BeginFrame, not
    // only on the first failed read.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_FALSE(controller.ReadJoystick());
        EXPECT_EQ(controller.GetJoyButton(), -1);
        EXPECT_FALSE(controller.IsJoyButtonDown(3));
        EXPECT_EQ(controller.GetJoyX(), 32768);
        EXPECT_EQ(controller.GetJoyY(), 32768);
        EXPECT_EQ(controller.GetJoyRz(), 32768);
        controller.BeginFrame();
    }
}

// ---- keyboard.ini ---------------------------------------------------------------------------

TEST_F(InputControllerTest, DefaultsSaveToTheDefaultFileByteForByte) {
    // A controller that was never initialised still takes the defaults and saves them.
    InputController fresh;
    fresh.SetDefaultBindings();
    EXPECT_EQ(fresh.GetControlMethod(), 1);
    const std::string path = (folder.path / "keyboard.ini").string();
    ASSERT_TRUE(fresh.SaveBindingsFile(path.c_str()));
    EXPECT_EQ(folder.Read("keyboard.ini"), kDefaultText);

    // The default file beside the test must hold the same bytes, so the shipped file and
    // SetDefaultBindings agree.
    std::ifstream shipped(DEFAULT_BINDINGS_FILE, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(shipped), {}), kDefaultText);

    // Round trip through a changed file.
    controller.SetControlMethod(3);
    // The changed bindings are saved from the fixture's controller and loaded into fresh, which
    // still held the defaults. The bindings left alone, such as Fire, come back unchanged.
    controller.SetBinding(KeyBinding::Escape, 0);
    ASSERT_TRUE(controller.SaveBindingsFile(path.c_str()));
    ASSERT_TRUE(fresh.LoadBindingsFile(path.c_str()));
    EXPECT_EQ(fresh.GetControlMethod(), 3);
    EXPECT_EQ(fresh.GetBinding(KeyBinding::Escape), 0);
    EXPECT_EQ(fresh.GetBinding(KeyBinding::Fire), 118);
}

// Loading takes numbers in file order, control method first and Fire second, and keeps the default
// for each value the file lacks.
TEST_F(InputControllerTest, ShortEmptyAndOddFilesGiveDefaultsForWhatIsMissing) {
    // Five hundred sevens overflow an int and read as INT_MAX, as the twenty-digit number does;
    // the 12 after it still sets Fire.
    const std::string longToken = std::string(500, '7') + " 12";
    const struct {
        const char* text;
        int controlMethod;
        int fire;
        int escape;
    } cases[] = {
        {"", 1, 118, 35},
        {"   \n\t ", 1, 118, 35},
        {"2 5", 2, 5, 35},
        {"7", 7, 118, 35},
        {"1 118 10 27 131 113 65 109 1 143 140 127 31 35 108 65 109 127 31 105 32 105 122 108 36 99 98",
         1, 118, 36},
        {"abc 99999999999999999999", 0, INT_MAX, 35},
        {"-4 -1", -4, -1, 35},
        {longToken.c_str(), INT_MAX, 12, 35},
    };
    // A non-number such as "abc" reads as 0, negatives are kept, and numbers after the last
    // binding do not stop the load.
    for (const auto& c : cases) {
        const std::string path = folder.Write("keyboard.ini", c.text);
        InputController loaded;
        ASSERT_TRUE(loaded.LoadBindingsFile(path.c_str())) << c.text;
        EXPECT_EQ(loaded.GetControlMethod(), c.controlMethod) << c.text;
        EXPECT_EQ(loaded.GetBinding(KeyBinding::Fire), c.fire) << c.text;
        // StrafeLeft is 10 in every case, whether read from the file or kept as the default.
        EXPECT_EQ(loaded.GetBinding(KeyBinding::StrafeLeft), 10) << c.text;
        EXPECT_EQ(loaded.GetBinding(KeyBinding::Escape), c.escape) << c.text;
    }
    // A missing file fails to load, and saving into a folder that does not exist fails.
    InputController missing;
    EXPECT_FALSE(missing.LoadBindingsFile((folder.path / "none.ini").string().c_str()));
    EXPECT_FALSE(missing.SaveBindingsFile((folder.path / "no-folder" / "keyboard.ini").string().c_str()));
}

}  // namespace
