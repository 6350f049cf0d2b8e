// The asynchronous key state: which keys and mouse buttons were down when the input frame began,
// and which were pressed in the frame before, kept from SDL's key and button events by
// virtual-key code.
#include <mutex>
#include <utility>

#include "platform/input/input_internal.h"

namespace input {
namespace {

// Maps SDL scancodes to Windows virtual-key codes, and some scancodes share a code; keypad Enter
// and Return both map to VK_RETURN. F2–F24 and the keypad digits are offsets from VK_F1 and
// VK_NUMPAD0.
constexpr std::pair<SDL_Scancode, int> kScancodeToVirtualKey[] = {
    {SDL_SCANCODE_A, 'A'}, {SDL_SCANCODE_B, 'B'}, {SDL_SCANCODE_C, 'C'}, {SDL_SCANCODE_D, 'D'},
    {SDL_SCANCODE_E, 'E'}, {SDL_SCANCODE_F, 'F'}, {SDL_SCANCODE_G, 'G'}, {SDL_SCANCODE_H, 'H'},
    {SDL_SCANCODE_I, 'I'}, {SDL_SCANCODE_J, 'J'}, {SDL_SCANCODE_K, 'K'}, {SDL_SCANCODE_L, 'L'},
    {SDL_SCANCODE_M, 'M'}, {SDL_SCANCODE_N, 'N'}, {SDL_SCANCODE_O, 'O'}, {SDL_SCANCODE_P, 'P'},
    {SDL_SCANCODE_Q, 'Q'}, {SDL_SCANCODE_R, 'R'}, {SDL_SCANCODE_S, 'S'}, {SDL_SCANCODE_T, 'T'},
    {SDL_SCANCODE_U, 'U'}, {SDL_SCANCODE_V, 'V'}, {SDL_SCANCODE_W, 'W'}, {SDL_SCANCODE_X, 'X'},
    {SDL_SCANCODE_Y, 'Y'}, {SDL_SCANCODE_Z, 'Z'},
    {SDL_SCANCODE_1, '1'}, {SDL_SCANCODE_2, '2'}, {SDL_SCANCODE_3, '3'}, {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'}, {SDL_SCANCODE_6, '6'}, {SDL_SCANCODE_7, '7'}, {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'}, {SDL_SCANCODE_0, '0'},

    {SDL_SCANCODE_RETURN, VK_RETURN}, {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB}, {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5}, {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, VK_OEM_3}, {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102}, {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},

    {SDL_SCANCODE_F1, VK_F1}, {SDL_SCANCODE_F2, VK_F1 + 1}, {SDL_SCANCODE_F3, VK_F1 + 2},
    {SDL_SCANCODE_F4, VK_F1 + 3}, {SDL_SCANCODE_F5, VK_F1 + 4}, {SDL_SCANCODE_F6, VK_F1 + 5},
    {SDL_SCANCODE_F7, VK_F1 + 6}, {SDL_SCANCODE_F8, VK_F1 + 7}, {SDL_SCANCODE_F9, VK_F1 + 8},
    {SDL_SCANCODE_F10, VK_F1 + 9}, {SDL_SCANCODE_F11, VK_F1 + 10}, {SDL_SCANCODE_F12, VK_F12},
    {SDL_SCANCODE_F13, VK_F1 + 12}, {SDL_SCANCODE_F14, VK_F1 + 13}, {SDL_SCANCODE_F15, VK_F1 + 14},
    {SDL_SCANCODE_F16, VK_F1 + 15}, {SDL_SCANCODE_F17, VK_F1 + 16}, {SDL_SCANCODE_F18, VK_F1 + 17},
    {SDL_SCANCODE_F19, VK_F1 + 18}, {SDL_SCANCODE_F20, VK_F1 + 19}, {SDL_SCANCODE_F21, VK_F1 + 20},
    {SDL_SCANCODE_F22, VK_F1 + 21}, {SDL_SCANCODE_F23, VK_F1 + 22}, {SDL_SCANCODE_F24, VK_F1 + 23},

    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE}, {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME}, {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE}, {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT}, {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT}, {SDL_SCANCODE_DOWN, VK_DOWN}, {SDL_SCANCODE_UP, VK_UP},

    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD}, {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0}, {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2}, {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4}, {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6}, {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8}, {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},

    {SDL_SCANCODE_LSHIFT, VK_LSHIFT}, {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL}, {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_LALT, VK_LMENU}, {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_LGUI, VK_LWIN}, {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS}, {SDL_SCANCODE_SLEEP, VK_SLEEP},

    {SDL_SCANCODE_MUTE, VK_VOLUME_MUTE}, {SDL_SCANCODE_AUDIOMUTE, VK_VOLUME_MUTE},
    {SDL_SCANCODE_VOLUMEDOWN, VK_VOLUME_DOWN}, {SDL_SCANCODE_VOLUMEUP, VK_VOLUME_UP},
    {SDL_SCANCODE_AUDIONEXT, VK_MEDIA_NEXT_TRACK}, {SDL_SCANCODE_AUDIOPREV, VK_MEDIA_PREV_TRACK},
    {SDL_SCANCODE_AUDIOSTOP, VK_MEDIA_STOP}, {SDL_SCANCODE_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE},
};

// Built at compile time and indexed by scancode. Unmapped scancodes stay 0, which SetKey ignores.
constexpr std::array<BYTE, SDL_NUM_SCANCODES> BuildTable() {
    std::array<BYTE, SDL_NUM_SCANCODES> table{};
    for (const auto& [scancode, vk] : kScancodeToVirtualKey) table[scancode] = static_cast<BYTE>(vk);
    return table;
}

constexpr std::array<BYTE, SDL_NUM_SCANCODES> kTable = BuildTable();

// By virtual-key code. The watch takes the lock on whichever thread queues an event, the reads on
// theirs; nothing under it calls SDL. Never destroyed: a watch may run as the process ends.
struct AsyncKeys {
    std::mutex mutex;
    // One slot per virtual-key code 0–255, guarded by mutex.
    ButtonLatch<256> keys;
};

// The function-local static is created once, on the first call from any thread.
AsyncKeys& State() {
    static AsyncKeys& state = *new AsyncKeys;
    return state;
}

constexpr bool IsMouseButton(int vk) {
    return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON || vk == VK_XBUTTON1 || vk == VK_XBUTTON2;
}

// Clears the latched state of only the mouse buttons or only the other codes, chosen by the flag.
// Code 0 is skipped.
void ForgetPresses(bool mouseButtons) {
    AsyncKeys& state = State();
    std::lock_guard lock(state.mutex);
    for (int vk = 1; vk < 256; ++vk)
        if (IsMouseButton(vk) == mouseButtons) state.keys.Forget(static_cast<size_t>(vk));
}

// Other buttons give 0, which SetKey drops.
int VirtualKeyOfButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    case SDL_BUTTON_X1: return VK_XBUTTON1;
    case SDL_BUTTON_X2: return VK_XBUTTON2;
    default: return 0;
    }
}

// The side-neutral codes follow their left and right keys.
constexpr std::pair<int, std::pair<int, int>> kEitherSide[] = {
    {VK_SHIFT, {VK_LSHIFT, VK_RSHIFT}},
    {VK_CONTROL, {VK_LCONTROL, VK_RCONTROL}},
    {VK_MENU, {VK_LMENU, VK_RMENU}},
};

// After the sided key is set, a side-neutral code is set to the OR of both sides. Example: LSHIFT
// down, RSHIFT down, then LSHIFT up leaves VK_SHIFT held, because RSHIFT is still held now.
void SetKey(int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    AsyncKeys& state = State();
    std::lock_guard lock(state.mutex);
    ButtonLatch<256>& keys = state.keys;
    const uint64_t frame = CurrentFrame();
    keys.Set(static_cast<size_t>(vk), down, frame);
    for (const auto& [either, sides] : kEitherSide) {
        if (vk != sides.first && vk != sides.second) continue;
        keys.Set(static_cast<size_t>(either),
                 keys.HeldNow(static_cast<size_t>(sides.first)) ||
                     keys.HeldNow(static_cast<size_t>(sides.second)),
                 frame);
    }
}

// Runs as an SDL event watch, so it is called on whichever thread queues each event.
int WatchKeys(void*, SDL_Event* event) {
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        SetKey(VirtualKeyFromScancode(event->key.keysym.scancode), event->type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        SetKey(VirtualKeyOfButton(event->button.button), event->type == SDL_MOUSEBUTTONDOWN);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

// Scancodes out of range give 0.
int VirtualKeyFromScancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return kTable[static_cast<size_t>(scancode)];
}

// Removing the watch before adding it keeps exactly one registration, however often this runs.
void WatchAsyncKeys() {
    // Shutting SDL's event loop down drops every watch, so this may be a second start.
    SDL_DelEventWatch(WatchKeys, nullptr);
    SDL_AddEventWatch(WatchKeys, nullptr);
}

// This includes the side-neutral modifier codes.
void ForgetKeyPresses() { ForgetPresses(false); }

void ForgetMouseButtonPresses() { ForgetPresses(true); }

// Bit 0x8000 is set when the key is held in the frame, and bit 0x0001 when it was pressed for the
// frame. Example: held and pressed gives 0x8001, which is -32767 as an int16. Codes out of range
// give 0.
int16_t GetAsyncKeyState(int vKey) {
    if (vKey < 0 || vKey > 255) return 0;
    const auto key = static_cast<size_t>(vKey);
    AsyncKeys& state = State();
    std::lock_guard lock(state.mutex);
    uint16_t bits = state.keys.HeldInFrame(key) ? 0x8000 : 0;
    if (state.keys.PressedForFrame(key)) bits |= 0x0001;
    return static_cast<int16_t>(bits);
}

}  // namespace input
