// Arrays of tens of megabytes that a load fills once (a terrain's samples, normals and patches),
// each aligned to a huge page and marked for the kernel to back with huge pages: first touching
// such an array then costs a handful of page faults instead of thousands, which on some machines
// (virtual ones above all) is most of the load's time. Where huge pages are not offered the array
// works with ordinary pages. The memory comes from the C allocator, so its accounting and leak
// checks see it. Elements start uninitialised, as in new T[count].
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace os {

// At least count x size bytes (rounded up to whole huge pages), aligned to a huge page; null when
// they cannot be had or the size overflows. Freed with FreeLargeBlock.
void* AllocateLargeBlock(size_t count, size_t size);
void FreeLargeBlock(void* block);

template <typename T>
class LargeArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "the elements are plain bytes: nothing runs when they come or go");

public:
    LargeArray() = default;
    // Empty when the memory cannot be had.
    explicit LargeArray(size_t count) : items(static_cast<T*>(AllocateLargeBlock(count, sizeof(T)))) {
        if (items) length = count;
    }
    ~LargeArray() { FreeLargeBlock(items); }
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
