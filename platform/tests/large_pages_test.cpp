// Big-array storage: blocks on either side of the mapping threshold, and vectors growing across it.

#include "platform/core/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(LargePagesTest, BlocksEitherSideOfTheThresholdAreWholeAndAligned) {
  const std::size_t sizes[] = {1,
                               platform::kLargeBlockBytes - 1,
                               platform::kLargeBlockBytes,
                               platform::kLargePageBytes,
                               platform::kLargePageBytes + 1,
                               3 * platform::kLargePageBytes + 4096};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    auto* p = static_cast<unsigned char*>(platform::AllocateLarge(size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
    if (platform::kLargePagesUsed && size >= platform::kLargeBlockBytes)
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % platform::kLargePageBytes, 0u);
    // Every byte can be written and read back.
    for (std::size_t i = 0; i < size; ++i) p[i] = static_cast<unsigned char>(i * 7 + size);
    for (std::size_t i = 0; i < size; i += 1 + size / 4096)
      ASSERT_EQ(p[i], static_cast<unsigned char>(i * 7 + size));
    EXPECT_EQ(p[size - 1], static_cast<unsigned char>((size - 1) * 7 + size));
    platform::FreeLarge(p, size);
  }
  platform::FreeLarge(nullptr, platform::kLargePageBytes);  // nothing to give back
}

TEST(LargePagesTest, VectorsKeepTheirEntriesWhileGrowingAcrossTheThreshold) {
  // Grown entry by entry (every reallocation moves the entries to a new block) and by resize, then cut
  // back and copied; the entries are checked after each step.
  for (int round = 0; round < 3; ++round) {
    std::vector<std::uint64_t, platform::LargePageAllocator<std::uint64_t>> v;
    const std::size_t n = (3 * platform::kLargePageBytes) / sizeof(std::uint64_t) + 12345 * round;
    for (std::size_t i = 0; i < n; ++i) v.push_back(i * 2654435761u);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(v[i], i * 2654435761u);
    v.resize(2 * n, 7u);
    EXPECT_EQ(v[n - 1], (n - 1) * 2654435761u);
    EXPECT_EQ(v[2 * n - 1], 7u);
    v.resize(100);
    v.shrink_to_fit();
    const auto copy = v;
    for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(copy[i], i * 2654435761u);
  }
}

}  // namespace
