#include <cstring>

#include "platform/input/input_internal.h"

namespace input {

const DIDATAFORMAT c_dfDIKeyboard{256};

void KeyboardDevice::StartState() {
    keys_.fill(0);
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    for (int scancode = 0; held && scancode < count; ++scancode) {
        const BYTE dik = DikFromScancode(scancode);
        if (held[scancode] && dik) keys_[dik] = 0x80;
    }
}

void KeyboardDevice::ClearState() { keys_.fill(0); }

void KeyboardDevice::ReadState(void* data) { std::memcpy(data, keys_.data(), keys_.size()); }

void KeyboardDevice::OnEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
    const BYTE dik = DikFromScancode(event.key.keysym.scancode);
    if (dik) keys_[dik] = event.type == SDL_KEYDOWN ? 0x80 : 0;
}

}  // namespace input
