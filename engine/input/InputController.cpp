#include "engine/input/InputController.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"
#include "platform/os/files.h"

using namespace input;

namespace {

constexpr const char* kBindingsFile = "keyboard.ini";
constexpr int kBindingsValues = 1 + InputController::kBindingCount;  // control method first

// Attempts at reading a lost device before the read gives up for this call.
constexpr int kKeyboardReacquires = 101;
constexpr int kJoystickReacquires = 100;
constexpr int kMouseReadAttempts = 100;

constexpr LONG kAxisCentre = 32768;
constexpr DWORD kPovCentred = 0xFFFFFFFF;

// Position of a key code in the key table (alphabetical order of the key names).
constexpr int KeyIndex(BYTE code) {
    for (int i = 0; i < kDikCodeCount; ++i)
        if (kDikCodesByName[i] == code) return i;
    return -1;
}

constexpr std::array<int, InputController::kBindingCount> kDefaultBindings = {
    KeyIndex(DIK_SPACE),  // Fire
    KeyIndex(DIK_A),      // StrafeLeft
    KeyIndex(DIK_D),      // StrafeRight
    KeyIndex(DIK_W),      // MoveStraight
    KeyIndex(DIK_S),      // MoveBack
    KeyIndex(DIK_LEFT),   // TurnLeft
    KeyIndex(DIK_RIGHT),  // TurnRight
    KeyIndex(DIK_1),      // SwitchWeapon
    KeyIndex(DIK_Z),      // ZoomIn
    KeyIndex(DIK_X),      // ZoomOut
    KeyIndex(DIK_UP),     // LookUp
    KeyIndex(DIK_DOWN),   // LookDown
    KeyIndex(DIK_ESCAPE), // Menu
    KeyIndex(DIK_RETURN), // Start
    KeyIndex(DIK_LEFT),   // ArrowLeft
    KeyIndex(DIK_RIGHT),  // ArrowRight
    KeyIndex(DIK_UP),     // ArrowUp
    KeyIndex(DIK_DOWN),   // ArrowDown
    KeyIndex(DIK_R),      // PeekLeft
    KeyIndex(DIK_E),      // PeekRight
    KeyIndex(DIK_R),      // Jump
    KeyIndex(DIK_T),      // Crouch
    KeyIndex(DIK_RETURN), // Action
    KeyIndex(DIK_ESCAPE), // Escape
};

// The polling table, roughly in keyboard order.
constexpr int kPollKeys[InputController::kPollCount] = {
    VK_ESCAPE,
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
    VK_SUBTRACT, VK_BACK, VK_TAB,
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P',
    VK_RETURN, VK_CONTROL,
    'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L',
    VK_OEM_3, VK_SHIFT,
    'Z', 'X', 'C', 'V', 'B', 'N', 'M',
    VK_OEM_PERIOD, VK_OEM_2, VK_SPACE, VK_MENU, VK_ADD,
    VK_INSERT, VK_HOME, VK_PRIOR, VK_DELETE, VK_END, VK_NEXT,
    VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT,
    VK_F1, VK_F1 + 1, VK_F1 + 2, VK_F1 + 3, VK_F1 + 4, VK_F1 + 5,
    VK_F1 + 6, VK_F1 + 7, VK_F1 + 8, VK_F1 + 9, VK_F1 + 10, VK_F12,
    VK_SNAPSHOT, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON,
    VK_OEM_4, VK_OEM_6, VK_OEM_PLUS, VK_OEM_5, VK_OEM_1, VK_OEM_COMMA, VK_OEM_7,
    VK_DECIMAL,
};
constexpr int kSecondDecimalSlot = 92;

}  // namespace

InputController::InputController() {
    BuildPollTable();
    // An unread controller rests in the middle, so stick commands before the first read do nothing.
    RestJoystick();
}

InputController::~InputController() = default;

void InputController::BuildPollTable() {
    vkTable.fill(0);
    std::copy(std::begin(kPollKeys), std::end(kPollKeys), vkTable.begin());
    vkTable[kSecondDecimalSlot] = VK_DECIMAL;
    vkCount = kPollCount;
}

void InputController::BuildKeyTable() {
    dikTable.fill(0);
    std::copy(std::begin(kDikCodesByName), std::end(kDikCodesByName), dikTable.begin());
    dikCount = kDikCodeCount;
}

bool InputController::Init(os::HWND applicationWindow, os::HINSTANCE instance) {
    constexpr DWORD kLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
    window = applicationWindow;
    if (DirectInputCreate(instance, DIRECTINPUT_VERSION, &directInput) != DI_OK) return false;

    if (directInput->CreateDevice(GUID_SysKeyboard, &keyboard) != DI_OK) return false;
    if (keyboard->SetDataFormat(&c_dfDIKeyboard) != DI_OK) return false;
    if (keyboard->SetCooperativeLevel(window, kLevel) != DI_OK) return false;
    if (keyboard->Acquire() != DI_OK) return false;

    BuildKeyTable();
    if (!LoadBindings()) SetDefaultBindings();
    keyboardReady = true;

    if (directInput->CreateDevice(GUID_SysMouse, &mouse) != DI_OK) return false;
    if (mouse->SetDataFormat(&c_dfDIMouse) != DI_OK) return false;
    if (mouse->SetCooperativeLevel(window, kLevel) != DI_OK) return false;
    if (mouse->Acquire() != DI_OK) return false;
    mouseReady = true;

    const EngineServices* services = Services();
    const int halfWidth = services ? services->screenWidth / 2 : 0;
    const int halfHeight = services ? services->screenHeight / 2 : 0;
    currentMouse[0] = previousMouse[0] = halfWidth;
    currentMouse[1] = previousMouse[1] = halfHeight;
    currentMouse[2] = previousMouse[2] = 0;
    cursor[0] = halfWidth;
    cursor[1] = halfHeight;
    return true;
}

// Keeps the first controller that sets up; one that fails is released and not counted.
BOOL InputController::EnumJoystick(const DIDEVICEINSTANCE* instance, void* controller) {
    auto* self = static_cast<InputController*>(controller);
    std::unique_ptr<DirectInputDevice> device;
    if (self->directInput->CreateDevice(instance->guidInstance, &device) != DI_OK) return DIENUM_CONTINUE;
    if (device->SetDataFormat(&c_dfDIJoystick) != DI_OK) return DIENUM_CONTINUE;
    self->joystick = std::move(device);
    return DIENUM_STOP;
}

bool InputController::InitJoystick() {
    joystick.reset();
    if (directInput)
        directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, &InputController::EnumJoystick, this,
                                 DIEDFL_ATTACHEDONLY);
    joystickReady = joystick != nullptr;
    return joystickReady;
}

// Devices lost with the focus are taken back before anything reads: in the frame where the window
// comes back every read sees the keys as they are then (a key released while another window had the
// focus is up from the first read on), not the last read before the focus went. While they cannot
// be taken back, every read of the frame finds nothing down, whether it reads the device or not.
void InputController::BeginFrame() {
    input::BeginFrame();
    if (keyboardReady) {
        if (FAILED(keyboard->Acquire())) LoseKeyboard();
        else keyboardAway = false;
    }
    if (mouseReady) {
        if (FAILED(mouse->Acquire())) LoseMouse();
        else mouseAway = false;
    }
}

void InputController::LoseKeyboard() {
    keyboardAway = true;
    keyState.fill(0);
}

void InputController::LoseMouse() {
    mouseAway = true;
    mouseState = {};
    std::fill(std::begin(currentMouse), std::end(currentMouse), 0);
}

void InputController::RestJoystick() {
    joyState = {};
    joyState.lX = joyState.lY = joyState.lZ = kAxisCentre;
    joyState.lRx = joyState.lRy = joyState.lRz = kAxisCentre;
    joyState.rglSlider[0] = joyState.rglSlider[1] = kAxisCentre;
    for (DWORD& pov : joyState.rgdwPOV) pov = kPovCentred;
}

// ---- keyboard -------------------------------------------------------------------------------

void InputController::ReadKeyboard() {
    if (!keyboardReady) return;
    if (keyboard->GetDeviceState(sizeof keyState, keyState.data()) == DI_OK) {
        keyboardAway = false;
        return;
    }
    LoseKeyboard();
    HRESULT result = keyboard->Acquire();
    for (int attempt = 0; result == DIERR_INPUTLOST && attempt < kKeyboardReacquires; ++attempt)
        result = keyboard->Acquire();
    // Taken back, it is read at the next call; the keys stay up until then.
    if (SUCCEEDED(result)) keyboardAway = false;
}

int InputController::GetPressedKey() {
    ReadKeyboard();
    for (int i = 0; i < dikCount; ++i)
        if (keyState[dikTable[static_cast<size_t>(i)]]) return i;
    return -1;
}

bool InputController::IsKeyPressed(int index) const {
    if (index < 0 || index >= dikCount) return false;
    return keyState[dikTable[static_cast<size_t>(index)]] != 0;
}

unsigned InputController::GetKeyCode(int index) const {
    return index >= 0 && index < dikCount ? dikTable[static_cast<size_t>(index)] : 0;
}

// ---- polled keys ----------------------------------------------------------------------------

int InputController::GetPollKey(int index) const {
    return index >= 0 && index < kPollTableSize ? vkTable[static_cast<size_t>(index)] : 0;
}

bool InputController::IsKeyDown(int index) const {
    const int vk = GetPollKey(index);
    if (vk == 0) return false;
    const bool mouseButton = vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON;
    if (mouseButton ? mouseAway : keyboardAway) return false;
    return (static_cast<int>(GetAsyncKeyState(vk)) & 0x8000F) != 0;
}

// A tap counts as down, as it does for IsKeyDown and the keyboard's reads in the same frame.
int InputController::GetAsyncKey() const {
    for (int i = 0; i < vkCount; ++i)
        if (IsKeyDown(i)) return i;
    return -1;
}

// ---- mouse ----------------------------------------------------------------------------------

void InputController::HoldMouse(bool hold) {
    if (!mouseReady || hold == mouseHeld) return;
    const DWORD access = hold ? DISCL_EXCLUSIVE : DISCL_NONEXCLUSIVE;
    mouse->Unacquire();
    if (mouse->SetCooperativeLevel(window, access | DISCL_FOREGROUND) != DI_OK) return;
    mouseHeld = hold;
    // Refused while another window is in front: ReadMouse or the next frame acquires it later.
    if (FAILED(mouse->Acquire())) LoseMouse();
}

void InputController::ReadMouse() {
    if (!mouseReady) return;
    std::copy(std::begin(currentMouse), std::end(currentMouse), previousMouse);
    bool read = false;
    for (int attempt = 0; attempt < kMouseReadAttempts && !read; ++attempt) {
        mouse->Poll();
        const HRESULT result = mouse->GetDeviceState(sizeof mouseState, &mouseState);
        if (result == DI_OK) read = true;
        else if (result != DIERR_INPUTLOST && result != DIERR_NOTACQUIRED) break;
        else if (FAILED(mouse->Acquire())) break;
    }
    if (!read) {
        LoseMouse();
        return;
    }

    mouseAway = false;
    currentMouse[0] = mouseState.lX;
    currentMouse[1] = mouseState.lY;
    currentMouse[2] = mouseState.lZ;
    POINT point{};
    os::GetCursorPos(&point);
    os::ScreenToClient(window, &point);
    cursor[0] = point.x;
    cursor[1] = point.y;
}

int InputController::GetMouseButton() const {
    for (int i = 0; i < 3; ++i)
        if (mouseState.rgbButtons[i] & 0x80) return i;
    return -1;
}

// ---- game controller ------------------------------------------------------------------------

// A failed read leaves the controller at rest, as it is before the first read.
bool InputController::ReadJoystick() {
    if (!joystick) return false;
    bool read = true;
    if (FAILED(joystick->Poll())) {
        HRESULT result = joystick->Acquire();
        for (int attempt = 0; result == DIERR_INPUTLOST && attempt < kJoystickReacquires; ++attempt)
            result = joystick->Acquire();
        read = result != DIERR_INPUTLOST;
    }
    read = read && joystick->GetDeviceState(sizeof joyState, &joyState) == DI_OK;
    if (!read) RestJoystick();
    return read;
}

bool InputController::IsJoyButtonDown(int button) const {
    if (button < 0 || button >= kJoyButtonCount) return false;
    return joyState.rgbButtons[button] != 0;
}

int InputController::GetJoyButton() const {
    for (int i = 0; i < kJoyButtonCount; ++i)
        if (joyState.rgbButtons[i]) return i;
    return -1;
}

int InputController::GetControlOptions() const {
    return ControlOptions(keyboardReady, mouseReady, joystickReady);
}

int InputController::ControlOptions(bool keyboard, bool mouse, bool joystick) {
    if (keyboard) {
        if (!mouse) return 1;
        return joystick ? 3 : 2;
    }
    return joystick ? 0 : -1;
}

// ---- bindings -------------------------------------------------------------------------------

void InputController::SetDefaultBindings() { bindings = kDefaultBindings; }

bool InputController::LoadBindings() {
    EngineServices* services = Services();
    const char* path = services ? services->ContentPath(folder::kData, kBindingsFile) : nullptr;
    if (!path) return false;
    char copy[kPathSize];
    std::snprintf(copy, sizeof copy, "%s", path);
    return LoadBindingsFile(copy);
}

// A value the file lacks keeps its default; a binding outside the key table is kept (scripts may
// read it back) and answers "not pressed".
bool InputController::LoadBindingsFile(const char* path) {
    KeywordReader reader;
    if (!reader.Open(path)) return false;
    controlMethod = 1;
    SetDefaultBindings();
    int count = 0;
    bool outOfRange = false;
    for (const char* token; count < kBindingsValues && (token = reader.Next()); ++count) {
        const int value = ParseInt(token);
        if (count == 0) {
            controlMethod = value;
        } else {
            bindings[static_cast<size_t>(count - 1)] = value;
            if (value < 0 || value >= kDikCodeCount) outOfRange = true;
        }
    }
    EngineServices* services = Services();
    if (services && count < kBindingsValues) services->LogError("Incomplete Key Bindings:", path);
    if (services && outOfRange) services->LogError("Key Binding Out Of Range:", path);
    return true;
}

bool InputController::SaveBindings() {
    EngineServices* services = Services();
    if (!services) return false;
    char path[kPathSize];
    const char* folderPath = services->GetExePath();
    const int length = std::snprintf(path, sizeof path, "%s%s%s", folderPath, folder::kData, kBindingsFile);
    if (folderPath[0] == '\0' || length < 0 || length >= static_cast<int>(sizeof path)) return false;
    return SaveBindingsFile(path);
}

// Written whole or not at all: a full disk keeps the old bindings rather than an empty file.
bool InputController::SaveBindingsFile(const char* path) const {
    std::string text = std::to_string(controlMethod) + " ";
    for (int binding : bindings) text += std::to_string(binding) + " ";
    return os::ReplaceFile(path, text);
}
