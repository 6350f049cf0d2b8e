// Large arrays in mappings of their own: zero at the start, on a huge-page boundary, movable,
// counted while they are held, and empty when no mapping fits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>

#include "platform/os/large_array.h"

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

TEST(LargeArray, StartsZeroKeepsWhatIsWrittenMovesAndIsCounted) {
    const size_t before = os::LargeBlockBytes();
    constexpr size_t kCount = (size_t{5} << 20) / sizeof(uint32_t) + 3;  // over two huge pages and a bit
    {
        os::LargeArray<uint32_t> values(kCount);
        ASSERT_EQ(values.size(), kCount);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % kHugePage, 0u);
        EXPECT_EQ(os::LargeBlockBytes(), before + 3 * kHugePage);
        EXPECT_EQ(std::accumulate(values.begin(), values.end(), uint64_t{0}), 0u);
        for (size_t i = 0; i < kCount; ++i) values[i] = static_cast<uint32_t>(i);

        os::LargeArray<uint32_t> moved = std::move(values);
        EXPECT_TRUE(values.empty());
        ASSERT_EQ(moved.size(), kCount);
        EXPECT_EQ(moved[kCount - 1], kCount - 1);
        moved = os::LargeArray<uint32_t>(7);  // the old mapping goes with the temporary
        EXPECT_EQ(moved.size(), 7u);
        EXPECT_EQ(moved[6], 0u);
        EXPECT_EQ(os::LargeBlockBytes(), before + kHugePage);
    }
    EXPECT_EQ(os::LargeBlockBytes(), before);
}

TEST(LargeArray, SizesThatCannotBeMappedLeaveItEmpty) {
    EXPECT_TRUE(os::LargeArray<uint64_t>(0).empty());
    EXPECT_TRUE(os::LargeArray<uint64_t>(std::numeric_limits<size_t>::max() / 4).empty());
    EXPECT_TRUE(os::LargeArray<char>(std::numeric_limits<size_t>::max()).empty());
    EXPECT_EQ(os::MapLargeBlock(std::numeric_limits<size_t>::max() / 2, 4), nullptr);
}

}  // namespace
