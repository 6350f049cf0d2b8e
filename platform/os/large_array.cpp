#include "platform/os/large_array.h"

#include <sys/mman.h>

#include <cstdlib>
#include <limits>

namespace os {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

void* AllocateLargeBlock(size_t count, size_t size) {
    if (count == 0 || size == 0 || count > (std::numeric_limits<size_t>::max() - kHugePage) / size) return nullptr;
    // Whole huge pages: the last one is faulted in at once like the others.
    const size_t bytes = (count * size + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, bytes);
    if (block) madvise(block, bytes, MADV_HUGEPAGE);  // a hint: refused, the block keeps ordinary pages
    return block;
}

void FreeLargeBlock(void* block) { std::free(block); }

}  // namespace os
