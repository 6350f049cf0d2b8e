#include <ctime>

#include "platform/os/os.h"

namespace os {

// Milliseconds of a monotonic clock, wrapping at 2^32 as the original timer does.
DWORD timeGetTime() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                        static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

}  // namespace os
