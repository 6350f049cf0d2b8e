#include "platform/os/large_array.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <limits>

namespace os {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

std::atomic<size_t> mappedBytes{0};

// Whole huge pages: the last one is faulted in at once like the others. False for nothing or too much.
bool BlockBytes(size_t count, size_t size, size_t* bytes) {
    if (count == 0 || size == 0 || count > (std::numeric_limits<size_t>::max() - 2 * kHugePage) / size) return false;
    *bytes = (count * size + kHugePage - 1) / kHugePage * kHugePage;
    return true;
}

}  // namespace

void* MapLargeBlock(size_t count, size_t size) {
    size_t bytes = 0;
    if (!BlockBytes(count, size, &bytes)) return nullptr;
    // Mapped one huge page longer, then trimmed to a start on a huge-page boundary.
    const size_t reserved = bytes + kHugePage;
    void* mapping = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(mapping, aligned - start);
    const size_t tail = reserved - (aligned - start) - bytes;
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, bytes, MADV_HUGEPAGE);  // a hint: refused, the block keeps ordinary pages
    mappedBytes += bytes;
    return block;
}

void UnmapLargeBlock(void* block, size_t count, size_t size) {
    size_t bytes = 0;
    if (!block || !BlockBytes(count, size, &bytes)) return;
    munmap(block, bytes);
    mappedBytes -= bytes;
}

size_t LargeBlockBytes() { return mappedBytes; }

}  // namespace os
