/*
 * Turns clock readings into seconds per frame and a capped five-frame average.
 */
#include "engine/core/FrameClock.h"

void FrameClock::Tick(DWORD now) {
    if (!started) {
        previous = now;
        started = true;
    }
    // Unsigned subtraction survives wrap-around: 0x100 after 0xFFFFFF00 gives 0.512 seconds.
    realTick = static_cast<DWORD>(now - previous) / 1000.0;
    frameTimeSum += realTick;
    if (++frameCount == kFramesPerAverage) {
        averageTick = frameTimeSum / kFramesPerAverage;
        if (averageTick > kMaxAverage) averageTick = kMaxAverage;
        frameCount = 0;
        frameTimeSum = 0.0;
    }
    previous = now;
}
