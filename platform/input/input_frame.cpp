#include <atomic>

#include "platform/input/button_latch.h"

namespace input {
namespace {

// Reads and button events run on the main thread; atomic only because SDL may queue other events
// (a timer's) from its own threads, whose watches run there.
std::atomic<uint64_t> frame{0};

}  // namespace

void BeginFrame() { frame.fetch_add(1, std::memory_order_relaxed); }

uint64_t CurrentFrame() { return frame.load(std::memory_order_relaxed); }

}  // namespace input
