// Keys or buttons as a device reads them: held ones, and ones pressed since the last read, so that
// a press released before the next read still reads as down in that read (then up in the next).
#pragma once

#include <array>
#include <cstddef>

#include "platform/input/input.h"

namespace input {

template <size_t kCount>
class ButtonLatch {
public:
    // A press or release as an event reports it; a repeat of a held one is no new press.
    void Set(size_t index, bool down) {
        if (down && !held_[index]) pressed_[index] = kDown;
        held_[index] = down ? kDown : 0;
    }
    // Held at acquiring: no press to keep once it is released.
    void Hold(size_t index) { held_[index] = kDown; }
    // Each one as this read gives it (0x80 down); the presses are then spent.
    void Read(BYTE* out) {
        for (size_t i = 0; i < kCount; ++i) out[i] = held_[i] | pressed_[i];
        pressed_.fill(0);
    }
    void Clear() {
        held_.fill(0);
        pressed_.fill(0);
    }

private:
    static constexpr BYTE kDown = 0x80;
    std::array<BYTE, kCount> held_{};
    std::array<BYTE, kCount> pressed_{};
};

}  // namespace input
