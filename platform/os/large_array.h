// Arrays of tens of megabytes that a load fills once (a terrain's samples, normals and patches),
// each in an anonymous mapping of its own that the kernel is asked to back with huge pages: first
// touching such an array then costs a handful of page faults instead of thousands, which on some
// machines (virtual ones above all) is most of the load's time. Where huge pages are not offered
// the mapping works with ordinary pages. A block given back is kept for the next array of its
// size (up to 64 MB of them), since a level loaded after another asks for the same sizes; the rest
// goes back to the system. Elements start uninitialised, as in new T[count].
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace os {

// A block of count x size bytes (rounded up to whole huge pages) starting on a huge page, kept or
// newly mapped; null when it cannot be made or the size overflows. Given back with the same count
// and size.
void* MapLargeBlock(size_t count, size_t size);
void UnmapLargeBlock(void* block, size_t count, size_t size);
// Bytes of the blocks mapped now, held or kept: what the C allocator's accounting does not see.
size_t LargeBlockBytes();

template <typename T>
class LargeArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "the elements are bytes of a block: nothing runs when they come or go");

public:
    LargeArray() = default;
    // Empty when no block can be had.
    explicit LargeArray(size_t count) : items(static_cast<T*>(MapLargeBlock(count, sizeof(T)))) {
        if (items) length = count;
    }
    ~LargeArray() { UnmapLargeBlock(items, length, sizeof(T)); }
    LargeArray(LargeArray&& other) noexcept
        : items(std::exchange(other.items, nullptr)), length(std::exchange(other.length, 0)) {}
    LargeArray& operator=(LargeArray&& other) noexcept {
        std::swap(items, other.items);
        std::swap(length, other.length);
        return *this;
    }
    LargeArray(const LargeArray&) = delete;
    LargeArray& operator=(const LargeArray&) = delete;

    bool empty() const { return length == 0; }
    size_t size() const { return length; }
    T* data() { return items; }
    const T* data() const { return items; }
    T& operator[](size_t i) { return items[i]; }
    const T& operator[](size_t i) const { return items[i]; }
    T* begin() { return items; }
    T* end() { return items + length; }
    const T* begin() const { return items; }
    const T* end() const { return items + length; }

private:
    T* items = nullptr;
    size_t length = 0;
};

}  // namespace os
