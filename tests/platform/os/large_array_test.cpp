// Large arrays: on a huge-page boundary, movable, their blocks kept for the next array of the same
// size up to a bound and counted while mapped, and empty when no block fits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/os/large_array.h"

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

TEST(LargeArray, KeepsWhatIsWrittenAndMoves) {
    constexpr size_t kCount = (size_t{5} << 20) / sizeof(uint32_t) + 3;  // over two huge pages and a bit
    os::LargeArray<uint32_t> values(kCount);
    ASSERT_EQ(values.size(), kCount);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % kHugePage, 0u);
    for (size_t i = 0; i < kCount; ++i) values[i] = static_cast<uint32_t>(i);

    os::LargeArray<uint32_t> moved = std::move(values);
    EXPECT_TRUE(values.empty());
    ASSERT_EQ(moved.size(), kCount);
    EXPECT_EQ(moved[kCount - 1], kCount - 1);
    EXPECT_EQ(moved.end() - moved.begin(), static_cast<ptrdiff_t>(kCount));
    moved = os::LargeArray<uint32_t>(7);  // the old block goes with the temporary
    EXPECT_EQ(moved.size(), 7u);
}

TEST(LargeArray, BlocksAreKeptForTheSameSizeUpToABound) {
    const void* first = nullptr;
    size_t held = 0;
    {
        os::LargeArray<char> block(3 * kHugePage);
        first = block.data();
        held = os::LargeBlockBytes();
    }
    EXPECT_EQ(os::LargeBlockBytes(), held);  // kept, still mapped
    {
        os::LargeArray<char> again(3 * kHugePage - 100);  // the same whole huge pages
        EXPECT_EQ(again.data(), first);
        EXPECT_EQ(os::LargeBlockBytes(), held);
    }
    {
        os::LargeArray<char> huge(40 * kHugePage);  // untouched: only mapped
        ASSERT_FALSE(huge.empty());
        EXPECT_EQ(os::LargeBlockBytes(), held + 40 * kHugePage);
    }
    EXPECT_EQ(os::LargeBlockBytes(), held);  // beyond what is kept: unmapped
}

TEST(LargeArray, SizesThatCannotBeMappedLeaveItEmpty) {
    EXPECT_TRUE(os::LargeArray<uint64_t>(0).empty());
    EXPECT_TRUE(os::LargeArray<uint64_t>(std::numeric_limits<size_t>::max() / 4).empty());
    EXPECT_TRUE(os::LargeArray<char>(std::numeric_limits<size_t>::max()).empty());
    EXPECT_EQ(os::MapLargeBlock(std::numeric_limits<size_t>::max() / 2, 4), nullptr);
}

}  // namespace
