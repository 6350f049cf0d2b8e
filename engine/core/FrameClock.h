// The frame clock: the last frame's duration, and its average over groups of five frames.
#pragma once

#include "platform/os/types.h"

struct FrameClock {
    static constexpr int kFramesPerAverage = 5;
    static constexpr double kMaxAverage = 50.0;  // seconds

    // Advances by one frame ending at now (milliseconds of a 32-bit wrapping clock).
    void Tick(DWORD now);

    double realTick = 0.0;
    double averageTick = 0.0;
    double frameTimeSum = 0.0;
    int frameCount = 0;
    DWORD previous = 0;
    bool started = false;
};
