#include "platform/input/input_internal.h"

namespace input {

const DIDATAFORMAT c_dfDIKeyboard{256};

void KeyboardDevice::StartState() {
    keys_.fill(0);
    pressed_.fill(0);
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    for (int scancode = 0; held && scancode < count; ++scancode) {
        const BYTE dik = DikFromScancode(scancode);
        if (held[scancode] && dik) keys_[dik] = 0x80;
    }
}

void KeyboardDevice::ClearState() {
    keys_.fill(0);
    pressed_.fill(0);
}

// A key pressed and released since the last read reads as down once: a tap shorter than a frame
// still counts.
void KeyboardDevice::ReadState(void* data) {
    auto* state = static_cast<BYTE*>(data);
    for (size_t dik = 0; dik < keys_.size(); ++dik) state[dik] = keys_[dik] | pressed_[dik];
    pressed_.fill(0);
}

void KeyboardDevice::OnEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
    const BYTE dik = DikFromScancode(event.key.keysym.scancode);
    if (!dik) return;
    const bool down = event.type == SDL_KEYDOWN;
    if (down && !keys_[dik]) pressed_[dik] = 0x80;  // a repeat is no new press
    keys_[dik] = down ? 0x80 : 0;
}

}  // namespace input
