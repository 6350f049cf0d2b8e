// Large arrays: aligned to a huge page, movable, and empty when no memory fits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/os/large_array.h"

namespace {

TEST(LargeArray, KeepsWhatIsWrittenAndMoves) {
    constexpr size_t kCount = (size_t{5} << 20) / sizeof(uint32_t) + 3;  // over two huge pages and a bit
    os::LargeArray<uint32_t> values(kCount);
    ASSERT_EQ(values.size(), kCount);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % (size_t{2} << 20), 0u);
    for (size_t i = 0; i < kCount; ++i) values[i] = static_cast<uint32_t>(i);

    os::LargeArray<uint32_t> moved = std::move(values);
    EXPECT_TRUE(values.empty());
    ASSERT_EQ(moved.size(), kCount);
    EXPECT_EQ(moved[kCount - 1], kCount - 1);
    EXPECT_EQ(moved.end() - moved.begin(), static_cast<ptrdiff_t>(kCount));
    moved = os::LargeArray<uint32_t>(7);  // the old block goes with the temporary
    EXPECT_EQ(moved.size(), 7u);
}

TEST(LargeArray, SizesThatCannotBeHadLeaveItEmpty) {
    EXPECT_TRUE(os::LargeArray<uint64_t>(0).empty());
    EXPECT_TRUE(os::LargeArray<uint64_t>(std::numeric_limits<size_t>::max() / 4).empty());
    EXPECT_TRUE(os::LargeArray<char>(std::numeric_limits<size_t>::max()).empty());
    EXPECT_EQ(os::AllocateLargeBlock(std::numeric_limits<size_t>::max() / 2, 4), nullptr);
}

}  // namespace
