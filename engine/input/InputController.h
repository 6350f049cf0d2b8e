// The engine's one reader of keyboard, mouse and game controller, with the player's 24 key
// bindings and the control method kept in "keyboard.ini". It reads nothing by itself: scripts,
// the camera and the player ask it to. Presses belong to frames: every read in a frame sees the
// keys and buttons held when it began and those pressed during the frame before it, and no later
// frame sees those presses again. While a device is lost (the window is away), every read finds
// nothing down on it.
#pragma once

#include <array>
#include <memory>

#include "platform/input/input.h"
#include "platform/os/os.h"
#include "simscript/skNumber.h"

// Binding slots, in the order of "keyboard.ini".
enum class KeyBinding {
    Fire,
    StrafeLeft,
    StrafeRight,
    MoveStraight,
    MoveBack,
    TurnLeft,
    TurnRight,
    SwitchWeapon,
    ZoomIn,
    ZoomOut,
    LookUp,
    LookDown,
    Menu,
    Start,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    PeekLeft,
    PeekRight,
    Jump,
    Crouch,
    Action,
    Escape,
};

class InputController {
public:
    static constexpr int kBindingCount = 24;
    static constexpr int kKeyTableSize = 256;   // of which the first dikCount entries are keys
    static constexpr int kPollTableSize = 100;  // of which 0..82 and 92 are keys
    static constexpr int kPollCount = 83;       // entries GetAsyncKey looks at
    static constexpr int kJoyButtonCount = 32;

    InputController();
    virtual ~InputController();
    InputController(const InputController&) = delete;
    InputController& operator=(const InputController&) = delete;

    bool Init(os::HWND window, os::HINSTANCE instance);
    bool InitJoystick();  // sets joystickReady
    // At the start of each frame, before anything reads; takes back devices lost with the focus.
    void BeginFrame();

    // ---- keyboard (key-table indices) ------------------------------------------------------
    void ReadKeyboard();
    int GetPressedKey();             // reads; first key down, -1 when none
    bool IsKeyPressed(int index) const;  // in the last read; false outside the table

    // ---- polled keys (polling-table indices) ---------------------------------------------
    bool IsKeyDown(int index) const;  // down in this frame or pressed for it
    int GetAsyncKey() const;          // first entry IsKeyDown, -1 when none

    // ---- mouse -----------------------------------------------------------------------------
    // Held, the mouse keeps the pointer in the window and reads relative motion, which no screen
    // edge stops (the game's turning); let go, the pointer moves freely and the cursor position
    // follows it (the menu). A change takes effect at once when the window is in front, else
    // when it comes back; losing the focus lets the pointer go meanwhile.
    void HoldMouse(bool hold);
    void ReadMouse();
    int GetMouseButton() const;  // first of buttons 0..2 down, -1 when none
    int GetMouseX() const { return currentMouse[0]; }  // movement of the last read
    int GetMouseY() const { return currentMouse[1]; }
    int GetSensitivity() const { return skFloatToInt(mouseSensitivity); }
    int GetCursorX() const { return cursor[0]; }  // client coordinates
    int GetCursorY() const { return cursor[1]; }

    // ---- game controller -------------------------------------------------------------------
    bool ReadJoystick();
    LONG GetJoyX() const { return joyState.lX; }
    LONG GetJoyY() const { return joyState.lY; }
    LONG GetJoyZ() const { return joyState.lZ; }
    LONG GetJoyRz() const { return joyState.lRz; }
    bool IsJoyButtonDown(int button) const;  // false outside 0..31
    int GetJoyButton() const;                // first button down, -1 when none

    // 3 keyboard, mouse and controller; 2 keyboard and mouse; 1 keyboard; 0 controller only;
    // -1 neither keyboard nor controller.
    int GetControlOptions() const;
    static int ControlOptions(bool keyboard, bool mouse, bool joystick);

    // ---- bindings and settings -------------------------------------------------------------
    void SetDefaultBindings();
    bool LoadBindings();  // program folder + "data/keyboard.ini"
    bool SaveBindings();
    bool LoadBindingsFile(const char* path);
    bool SaveBindingsFile(const char* path) const;

    int GetBinding(KeyBinding slot) const { return bindings[static_cast<size_t>(slot)]; }
    void SetBinding(KeyBinding slot, int keyIndex) { bindings[static_cast<size_t>(slot)] = keyIndex; }
    int GetControlMethod() const { return controlMethod; }
    void SetControlMethod(int method) { controlMethod = method; }
    float GetMouseSensitivity() const { return mouseSensitivity; }
    void SetMouseSensitivity(float sensitivity) { mouseSensitivity = sensitivity; }

    // Whether the key bound to the slot is down in the last keyboard read.
    bool IsBindingDown(KeyBinding slot) const { return IsKeyPressed(GetBinding(slot)); }
    bool IsFireKeyDown() const { return IsBindingDown(KeyBinding::Fire); }
    bool IsStrafeLeftKeyDown() const { return IsBindingDown(KeyBinding::StrafeLeft); }
    bool IsStrafeRightKeyDown() const { return IsBindingDown(KeyBinding::StrafeRight); }
    bool IsMoveStraightKeyDown() const { return IsBindingDown(KeyBinding::MoveStraight); }
    bool IsMoveBackKeyDown() const { return IsBindingDown(KeyBinding::MoveBack); }
    bool IsTurnLeftKeyDown() const { return IsBindingDown(KeyBinding::TurnLeft); }
    bool IsTurnRightKeyDown() const { return IsBindingDown(KeyBinding::TurnRight); }
    bool IsSwitchWeaponKeyDown() const { return IsBindingDown(KeyBinding::SwitchWeapon); }
    bool IsZoomInKeyDown() const { return IsBindingDown(KeyBinding::ZoomIn); }
    bool IsZoomOutKeyDown() const { return IsBindingDown(KeyBinding::ZoomOut); }
    bool IsLookUpKeyDown() const { return IsBindingDown(KeyBinding::LookUp); }
    bool IsLookDownKeyDown() const { return IsBindingDown(KeyBinding::LookDown); }
    bool IsMenuKeyDown() const { return IsBindingDown(KeyBinding::Menu); }
    bool IsStartKeyDown() const { return IsBindingDown(KeyBinding::Start); }
    bool IsArrowLeftKeyDown() const { return IsBindingDown(KeyBinding::ArrowLeft); }
    bool IsArrowRightKeyDown() const { return IsBindingDown(KeyBinding::ArrowRight); }
    bool IsArrowUpKeyDown() const { return IsBindingDown(KeyBinding::ArrowUp); }
    bool IsArrowDownKeyDown() const { return IsBindingDown(KeyBinding::ArrowDown); }
    bool IsPeekLeftKeyDown() const { return IsBindingDown(KeyBinding::PeekLeft); }
    bool IsPeekRightKeyDown() const { return IsBindingDown(KeyBinding::PeekRight); }
    bool IsJumpKeyDown() const { return IsBindingDown(KeyBinding::Jump); }
    bool IsCrouchKeyDown() const { return IsBindingDown(KeyBinding::Crouch); }
    bool IsActionKeyDown() const { return IsBindingDown(KeyBinding::Action); }
    bool IsEscapeKeyDown() const { return IsBindingDown(KeyBinding::Escape); }

    // Tables, for the scripts' key numbers.
    int GetKeyCount() const { return dikCount; }
    unsigned GetKeyCode(int index) const;  // 0 outside the table
    int GetPollKey(int index) const;       // virtual-key code; 0 outside the table or unused

private:
    void BuildKeyTable();
    void BuildPollTable();
    // A device lost: its keys, buttons and movement read as nothing until it is taken back.
    void LoseKeyboard();
    void LoseMouse();
    void RestJoystick();  // buttons up, axes in the middle, hats centred
    static BOOL EnumJoystick(const input::DIDEVICEINSTANCE* instance, void* controller);

    std::array<unsigned, kKeyTableSize> dikTable{};
    os::HWND window = nullptr;
    std::unique_ptr<input::DirectInput> directInput;
    std::unique_ptr<input::DirectInputDevice> keyboard;
    std::unique_ptr<input::DirectInputDevice> mouse;
    std::unique_ptr<input::DirectInputDevice> joystick;  // the first controller that set up
    input::DIMOUSESTATE mouseState{};
    input::DIJOYSTATE joyState{};
    std::array<BYTE, 256> keyState{};
    int dikCount = 0;
    int controlMethod = 1;
    std::array<int, kPollTableSize> vkTable{};
    int vkCount = kPollCount;
    bool keyboardReady = false;
    bool mouseReady = false;
    bool joystickReady = false;
    bool mouseHeld = false;
    bool keyboardAway = false;  // lost, and not yet taken back
    bool mouseAway = false;
    int previousMouse[3] = {};
    int currentMouse[3] = {};
    int cursor[2] = {};
    float mouseSensitivity = 50.0f;
    std::array<int, kBindingCount> bindings{};
};
