// Keys or buttons as the reads of one input frame see them (BeginFrame): held when the frame began,
// or pressed in the frame before it, however short the press. Every read in a frame gives the same;
// a press belongs to the one frame after it and is forgotten once that frame is over. One thread at
// a time: a device's latch is its calling thread's, the asynchronous key state's is behind a lock.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/input/input.h"

namespace input {

// The frame that BeginFrame last began (0 before the first).
uint64_t CurrentFrame();

template <size_t kCount>
class ButtonLatch {
public:
    // A press or release as an event reports it, with the frame it came in (taken in later, it
    // counts as it would have then; from a frame the latch has already left, in the latch's own);
    // a repeat of a held one is no new press. It shows from the frame after its own on, so that
    // the reads of its frame keep agreeing.
    void Set(size_t index, bool down, uint64_t frame) {
        CatchUp(std::max(frame, frame_));
        if (down && !held_[index]) pressed_[index] = true;
        held_[index] = down;
    }
    // Held at acquiring: down at once, with no press to keep once it is released.
    void Hold(size_t index) {
        CatchUp();
        held_[index] = frameHeld_[index] = true;
    }
    // Each one as this frame gives it (0x80 down).
    void Read(BYTE* out) {
        CatchUp();
        for (size_t i = 0; i < kCount; ++i) out[i] = frameHeld_[i] || framePressed_[i] ? kDown : 0;
    }
    // Its presses, of this frame and those not yet shown, gone; held as it was.
    void Forget(size_t index) {
        CatchUp();
        pressed_[index] = framePressed_[index] = false;
    }
    // As the last event left it, not as the frame reads it: for keys that follow others.
    bool HeldNow(size_t index) const { return held_[index]; }
    bool HeldInFrame(size_t index) {
        CatchUp();
        return frameHeld_[index];
    }
    bool PressedForFrame(size_t index) {
        CatchUp();
        return framePressed_[index];
    }
    void Clear() {
        held_.fill(false);
        pressed_.fill(false);
        frameHeld_.fill(false);
        framePressed_.fill(false);
        frame_ = CurrentFrame();
    }

private:
    static constexpr BYTE kDown = 0x80;

    // Brought to the current frame (or to an event's) before anything else touches it, so nothing
    // that came after the frame began leaks into it.
    void CatchUp() { CatchUp(CurrentFrame()); }
    void CatchUp(uint64_t now) {
        if (now == frame_) return;
        frameHeld_ = held_;
        // Presses show only in the frame right after the one they came in; if that frame went by
        // unread, they are gone.
        framePressed_ = now == frame_ + 1 ? pressed_ : std::array<bool, kCount>{};
        pressed_.fill(false);
        frame_ = now;
    }

    std::array<bool, kCount> held_{};     // as the events leave it
    std::array<bool, kCount> pressed_{};  // since the current frame began
    std::array<bool, kCount> frameHeld_{};
    std::array<bool, kCount> framePressed_{};
    uint64_t frame_ = 0;  // the frame the two above belong to
};

}  // namespace input
