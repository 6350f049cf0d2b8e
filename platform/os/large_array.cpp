#include "platform/os/large_array.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>
#include <mutex>

namespace os {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Blocks kept for the next arrays of their sizes: a level's terrain, with room to spare.
constexpr int kKeptBlocks = 8;
constexpr size_t kKeptBytes = size_t{64} << 20;

struct Blocks {
    std::mutex mutex;
    size_t mapped = 0;  // every block, held or kept
    void* kept[kKeptBlocks] = {};
    size_t keptSize[kKeptBlocks] = {};
    size_t keptBytes = 0;
};

Blocks& AllBlocks() {
    static Blocks blocks;
    return blocks;
}

// Whole huge pages: the last one is faulted in at once like the others. False for nothing or too much.
bool BlockBytes(size_t count, size_t size, size_t* bytes) {
    if (count == 0 || size == 0 || count > (std::numeric_limits<size_t>::max() - 2 * kHugePage) / size) return false;
    *bytes = (count * size + kHugePage - 1) / kHugePage * kHugePage;
    return true;
}

void* MapBlock(size_t bytes) {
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
    return block;
}

}  // namespace

void* MapLargeBlock(size_t count, size_t size) {
    size_t bytes = 0;
    if (!BlockBytes(count, size, &bytes)) return nullptr;
    Blocks& blocks = AllBlocks();
    {
        const std::lock_guard<std::mutex> lock(blocks.mutex);
        for (int i = 0; i < kKeptBlocks; ++i) {
            if (blocks.kept[i] && blocks.keptSize[i] == bytes) {
                blocks.keptBytes -= bytes;
                return std::exchange(blocks.kept[i], nullptr);
            }
        }
    }
    void* block = MapBlock(bytes);
    if (block) {
        const std::lock_guard<std::mutex> lock(blocks.mutex);
        blocks.mapped += bytes;
    }
    return block;
}

void UnmapLargeBlock(void* block, size_t count, size_t size) {
    size_t bytes = 0;
    if (!block || !BlockBytes(count, size, &bytes)) return;
    Blocks& blocks = AllBlocks();
    {
        const std::lock_guard<std::mutex> lock(blocks.mutex);
        if (blocks.keptBytes + bytes <= kKeptBytes) {
            for (int i = 0; i < kKeptBlocks; ++i) {
                if (blocks.kept[i]) continue;
                blocks.kept[i] = block;
                blocks.keptSize[i] = bytes;
                blocks.keptBytes += bytes;
                return;
            }
        }
        blocks.mapped -= bytes;
    }
    munmap(block, bytes);
}

size_t LargeBlockBytes() {
    Blocks& blocks = AllBlocks();
    const std::lock_guard<std::mutex> lock(blocks.mutex);
    return blocks.mapped;
}

}  // namespace os
