/*
 * Keeps the DirectInput keyboard's 256-byte state by DIK_ code from SDL key events, each tagged
 * with its frame. Acquiring seeds it from the keys SDL already sees held, and both acquiring and
 * letting go also clear GetAsyncKeyState's presses so the two agree.
 */
#include "platform/input/input_internal.h"

namespace input {

const DIDATAFORMAT c_dfDIKeyboard{256};

void KeyboardDevice::StartState() {
    keys_.Clear();
    ForgetKeyPresses();
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    // A null array from SDL leaves nothing held, and scancodes whose DIK_ code is 0 are skipped.
    for (int scancode = 0; held && scancode < count; ++scancode) {
        const BYTE dik = DikFromScancode(scancode);
        if (held[scancode] && dik) keys_.Hold(dik);
    }
}

void KeyboardDevice::ClearState() {
    keys_.Clear();
    ForgetKeyPresses();
}

void KeyboardDevice::ReadState(void* data) { keys_.Read(static_cast<BYTE*>(data)); }

bool KeyboardDevice::Uses(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
}

void KeyboardDevice::OnEvent(const SDL_Event& event, uint64_t frame) {
    const BYTE dik = DikFromScancode(event.key.keysym.scancode);
    if (dik) keys_.Set(dik, event.type == SDL_KEYDOWN, frame);
}

}  // namespace input
