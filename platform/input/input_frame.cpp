#include <atomic>

#include "platform/input/button_latch.h"

namespace input {
namespace {

// Begun by the thread that reads; atomic because event watches on other threads tag what they
// queue with it.
std::atomic<uint64_t> frame{0};

}  // namespace

void BeginFrame() { frame.fetch_add(1, std::memory_order_relaxed); }

uint64_t CurrentFrame() { return frame.load(std::memory_order_relaxed); }

}  // namespace input
