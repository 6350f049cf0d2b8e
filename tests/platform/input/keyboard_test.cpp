/*
 * Checks the keyboard device and DirectInputCreate. The DIK codes built into the input layer must
 * match the key table file row for row. Each pushed SDL scancode must set exactly one byte of the
 * 256-byte state to 0x80: the byte at that key's code in the table. Read wraps GetDeviceState and
 * expects success. The other cases cover keys that must be ignored, losing and regaining focus,
 * the background cooperative level, calls refused for bad arguments or the wrong state, and
 * version checks on creation.
 */
#include <array>

#include "tests/platform/input/dik_key_table.h"
#include "tests/platform/input/test_window.h"

namespace input_test {
namespace {

using KeyboardState = std::array<BYTE, 256>;

// The state starts zeroed, so a failed read returns all keys up as well as failing the
// expectation.
KeyboardState Read(input::DirectInputDevice& keyboard) {
    KeyboardState state{};
    EXPECT_EQ(keyboard.GetDeviceState(sizeof state, state.data()), input::DI_OK);
    return state;
}

TEST(DikCodes, AreTheKeyTableInOrder) {
    // ReadDikKeyTable skips the header and drops any row that does not parse as index, name and
    // code.
    const std::vector<DikKey> keys = ReadDikKeyTable(DIK_KEY_TABLE);
    // A dropped or extra row changes the count and fails here, before any code is compared.
    ASSERT_EQ(keys.size(), static_cast<size_t>(input::kDikCodeCount));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(input::kDikCodesByName[i], keys[i].code) << keys[i].name;
    // A named constant is also checked against the table, by name rather than by position.
    EXPECT_EQ(input::DIK_SPACE, DikCode(keys, "DIK_SPACE"));
}

using KeyboardTest = InputWindowTest;

TEST_F(KeyboardTest, EachKeyLandsOnItsDirectInputCode) {
    const std::vector<DikKey> table = ReadDikKeyTable(DIK_KEY_TABLE);
    // Table names, not SDL names, are the reference. For example, Page Up is DIK_PRIOR and keypad
    // period is DIK_DECIMAL.
    const struct {
        SDL_Scancode scancode;
        const char* dik;
    } cases[] = {
        {SDL_SCANCODE_SPACE, "DIK_SPACE"},       {SDL_SCANCODE_A, "DIK_A"},
        {SDL_SCANCODE_0, "DIK_0"},               {SDL_SCANCODE_1, "DIK_1"},
        {SDL_SCANCODE_RETURN, "DIK_RETURN"},     {SDL_SCANCODE_ESCAPE, "DIK_ESCAPE"},
        {SDL_SCANCODE_LEFT, "DIK_LEFT"},         {SDL_SCANCODE_UP, "DIK_UP"},
        {SDL_SCANCODE_PAGEUP, "DIK_PRIOR"},      {SDL_SCANCODE_PAGEDOWN, "DIK_NEXT"},
        {SDL_SCANCODE_KP_PERIOD, "DIK_DECIMAL"}, {SDL_SCANCODE_KP_ENTER, "DIK_NUMPADENTER"},
        {SDL_SCANCODE_KP_MINUS, "DIK_SUBTRACT"}, {SDL_SCANCODE_KP_0, "DIK_NUMPAD0"},
        {SDL_SCANCODE_RALT, "DIK_RMENU"},        {SDL_SCANCODE_LCTRL, "DIK_LCONTROL"},
        {SDL_SCANCODE_F12, "DIK_F12"},           {SDL_SCANCODE_GRAVE, "DIK_GRAVE"},
        {SDL_SCANCODE_BACKSPACE, "DIK_BACK"},    {SDL_SCANCODE_CAPSLOCK, "DIK_CAPITAL"},
        {SDL_SCANCODE_NONUSBACKSLASH, "DIK_OEM_102"}, {SDL_SCANCODE_PRINTSCREEN, "DIK_SYSRQ"},
        {SDL_SCANCODE_INTERNATIONAL3, "DIK_YEN"},     {SDL_SCANCODE_AUDIOPLAY, "DIK_PLAYPAUSE"},
    };
    auto keyboard = OpenDevice(input::GUID_SysKeyboard, input::c_dfDIKeyboard, kForeground);
    ASSERT_TRUE(keyboard);
    for (const auto& key : cases) {
        const int code = DikCode(table, key.dik);
        // DikCode returns -1 for an unknown name. Stopping here keeps state[code] below from
        // indexing with -1.
        ASSERT_GE(code, 0) << key.dik;
        PushKey(key.scancode, true);
        NextFrame();
        KeyboardState state = Read(*keyboard);
        // Every byte other than the key's own must stay 0, which catches a key that lands on two
        // codes.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(state[i], i == code ? 0x80 : 0) << key.dik << " " << i;
        // The release is read in the following frame and must clear the byte.
        PushKey(key.scancode, false);
        NextFrame();
        state = Read(*keyboard);
        EXPECT_EQ(state[code], 0) << key.dik;
    }
}

TEST_F(KeyboardTest, KeysOutsideTheTableAndBeforeAcquiringAreIgnored) {
    std::unique_ptr<input::DirectInputDevice> keyboard;
    ASSERT_EQ(directInput->CreateDevice(input::GUID_SysKeyboard, &keyboard), input::DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(&input::c_dfDIKeyboard), input::DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(window, kForeground), input::DI_OK);
    // A key pushed before Acquire must not show up after acquiring.
    PushKey(SDL_SCANCODE_W, true);  // not acquired yet
    ASSERT_EQ(keyboard->Acquire(), input::DI_OK);
    PushKey(SDL_SCANCODE_F24, true);  // no DirectInput code
    // A scancode past SDL's range must be ignored like one with no DIK code.
    PushKey(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 5), true);
    NextFrame();
    EXPECT_EQ(Read(*keyboard), KeyboardState{});
}

TEST_F(KeyboardTest, LosingTheFocusLosesTheInputUntilReacquired) {
    auto keyboard = OpenDevice(input::GUID_SysKeyboard, input::c_dfDIKeyboard, kForeground);
    ASSERT_TRUE(keyboard);
    PushKey(SDL_SCANCODE_W, true);
    // Focus is lost while W is held.
    PushFocus(false);

    KeyboardState state{};
    // The loss is reported once as DIERR_INPUTLOST; after that, reads find the device unacquired.
    EXPECT_EQ(keyboard->GetDeviceState(sizeof state, state.data()), input::DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof state, state.data()), input::DIERR_NOTACQUIRED);
    // While the window lacks focus, a foreground device cannot be acquired.
    EXPECT_EQ(keyboard->Acquire(), input::DIERR_OTHERAPPHASPRIO);

    PushFocus(true);
    EXPECT_EQ(keyboard->Acquire(), input::DI_OK);
    // Acquiring an already acquired device succeeds with DI_NOEFFECT.
    EXPECT_EQ(keyboard->Acquire(), input::DI_NOEFFECT);
    // The key held when the focus went is not stuck down, nor its press kept.
    NextFrame();
    EXPECT_EQ(Read(*keyboard), KeyboardState{});
}

TEST_F(KeyboardTest, BackgroundDeviceIgnoresTheFocus) {
    auto keyboard = OpenDevice(input::GUID_SysKeyboard, input::c_dfDIKeyboard,
                               input::DISCL_NONEXCLUSIVE | input::DISCL_BACKGROUND);
    ASSERT_TRUE(keyboard);
    // A background device stays acquired and keeps reading keys after focus is lost.
    PushFocus(false);
    PushKey(SDL_SCANCODE_D, true);
    NextFrame();
    EXPECT_EQ(Read(*keyboard)[input::DIK_D], 0x80);
}

TEST_F(KeyboardTest, RefusesBadCalls) {
    std::unique_ptr<input::DirectInputDevice> keyboard;
    ASSERT_EQ(directInput->CreateDevice(input::GUID_SysKeyboard, &keyboard), input::DI_OK);
    // Acquire needs a data format first.
    EXPECT_EQ(keyboard->Acquire(), input::DIERR_INVALIDPARAM);  // no format yet
    // A keyboard device refuses the mouse format.
    EXPECT_EQ(keyboard->SetDataFormat(&input::c_dfDIMouse), input::DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetDataFormat(nullptr), input::DIERR_INVALIDPARAM);
    // Refused levels are: no flags; foreground without a sharing mode; both exclusive and
    // nonexclusive; both foreground and background. So a valid level names exactly one of each
    // pair.
    for (DWORD level : {DWORD{0}, DWORD{input::DISCL_FOREGROUND},
                        DWORD{input::DISCL_EXCLUSIVE | input::DISCL_NONEXCLUSIVE | input::DISCL_FOREGROUND},
                        DWORD{input::DISCL_NONEXCLUSIVE | input::DISCL_FOREGROUND | input::DISCL_BACKGROUND}})
        EXPECT_EQ(keyboard->SetCooperativeLevel(window, level), input::DIERR_INVALIDPARAM) << level;
    EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, kForeground), input::DIERR_INVALIDPARAM);

    KeyboardState state{};
    // Without a format, a read is an invalid call. With a format but not acquired, it reports
    // DIERR_NOTACQUIRED.
    EXPECT_EQ(keyboard->GetDeviceState(sizeof state, state.data()), input::DIERR_INVALIDPARAM);
    ASSERT_EQ(keyboard->SetDataFormat(&input::c_dfDIKeyboard), input::DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof state, state.data()), input::DIERR_NOTACQUIRED);
    ASSERT_EQ(keyboard->SetCooperativeLevel(window, kForeground), input::DI_OK);
    ASSERT_EQ(keyboard->Acquire(), input::DI_OK);
    // 255 is one byte short of the keyboard state, so the size must match exactly.
    EXPECT_EQ(keyboard->GetDeviceState(255, state.data()), input::DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof state, nullptr), input::DIERR_INVALIDPARAM);
    // Format and cooperative level cannot change while the device is acquired.
    EXPECT_EQ(keyboard->SetDataFormat(&input::c_dfDIKeyboard), input::DIERR_ACQUIRED);
    EXPECT_EQ(keyboard->SetCooperativeLevel(window, kForeground), input::DIERR_ACQUIRED);
    // Polling an acquired keyboard returns DI_NOEFFECT. After Unacquire, Poll reports
    // DIERR_NOTACQUIRED.
    EXPECT_EQ(keyboard->Poll(), input::DI_NOEFFECT);
    EXPECT_EQ(keyboard->Unacquire(), input::DI_OK);
    EXPECT_EQ(keyboard->Unacquire(), input::DI_NOEFFECT);
    EXPECT_EQ(keyboard->Poll(), input::DIERR_NOTACQUIRED);
}

// Version 0x0700 is too old and 0x0900 is too new. Neither call fills the output pointer, and a
// null output pointer is an invalid call.
TEST(DirectInputCreate, TakesOnlyVersion8) {
    std::unique_ptr<input::DirectInput> directInput;
    EXPECT_EQ(input::DirectInputCreate(nullptr, 0x0700, &directInput),
              input::DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(input::DirectInputCreate(nullptr, 0x0900, &directInput),
              input::DIERR_BETADIRECTINPUTVERSION);
    EXPECT_FALSE(directInput);
    EXPECT_EQ(input::DirectInputCreate(nullptr, input::DIRECTINPUT_VERSION, nullptr),
              input::DIERR_INVALIDPARAM);
    ASSERT_EQ(input::DirectInputCreate(nullptr, input::DIRECTINPUT_VERSION, &directInput),
              input::DI_OK);
    std::unique_ptr<input::DirectInputDevice> device;
    // An unknown GUID gives DIERR_DEVICENOTREG and leaves the output device null.
    EXPECT_EQ(directInput->CreateDevice(input::GUID{1, 2, 3, {}}, &device), input::DIERR_DEVICENOTREG);
    EXPECT_FALSE(device);
}

}  // namespace
}  // namespace input_test
