// Big-array storage: blocks on either side of the mapping threshold, vectors growing across it, the reading
// of the system's large-page mode, blocks made where large pages are turned off, and runs kept for reuse.

#include "platform/core/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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
    if (platform::kLargePagesUsed && size >= platform::kLargeBlockBytes) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % platform::kLargePageBytes, 0u);
    }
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

TEST(LargePagesTest, TheSystemModeGrantsLargePagesOnlyWhenAlwaysOrMadviseIsSelected) {
  struct Case {
    const char* text;
    bool granted;
  };
  const Case cases[] = {
      {"[always] madvise never\n", true}, {"always [madvise] never\n", true}, {"always madvise [never]\n", false},
      {"always madvise never\n", false},  {"", false},                      {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(platform::LargePagesEnabledIn(c.text), c.granted);
  }
}

#if defined(__linux__)
/// Pages of the page-aligned range [p, p + bytes) resident now.
std::size_t ResidentPages(const void* p, std::size_t bytes) {
  const std::size_t pages = (bytes + 4095) / 4096;
  std::vector<unsigned char> in(pages);
  if (mincore(const_cast<void*>(p), bytes, in.data()) != 0) return 0;
  std::size_t n = 0;
  for (unsigned char b : in) n += b & 1;
  return n;
}

TEST(LargePagesTest, WithLargePagesTurnedOffBlocksAreMadeResidentWholeAndZero) {
  if (!platform::kLargePagesUsed) GTEST_SKIP() << "blocks come from the heap here";
  platform::LargePagesTurnedOff off;
  EXPECT_FALSE(platform::LargePagesOffered());
  for (std::size_t size : {platform::kLargeBlockBytes, 3 * platform::kLargePageBytes + 4096 + 17}) {
    SCOPED_TRACE(size);
    auto* p = static_cast<unsigned char*>(platform::AllocateLarge(size));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % platform::kLargePageBytes, 0u);
    // Resident up to the block's size (made so in one call), not up to the large page after it.
    const std::size_t pages = (size + 4095) / 4096;
    if (platform::PopulatePages(p, 4096)) {  // else the kernel cannot, and pages fault in as touched
      EXPECT_EQ(ResidentPages(p, size), pages);
      EXPECT_EQ(ResidentPages(p, platform::LargeBlockSpan(size)), pages);
    }
    for (std::size_t i = 0; i < size; i += 511) ASSERT_EQ(p[i], 0u);
    std::memset(p, 0x5A, size);
    EXPECT_EQ(p[size - 1], 0x5A);
    platform::FreeLarge(p, size);
  }
}
TEST(LargePagesTest, RunsFreedWhileKeptAreHandedBackZeroAndResident) {
  if (!platform::kLargePagesUsed) GTEST_SKIP() << "blocks come from the heap here";
  platform::LargePagesTurnedOff off;  // small pages, where a second fault of each page is what keeping spares
  const std::size_t big = 5 * platform::kLargePageBytes + 100, small = platform::kLargeBlockBytes;
  {
    platform::KeptRuns keep;
    auto* p = static_cast<unsigned char*>(platform::AllocateLarge(big));
    std::memset(p, 0x5A, big);
    platform::FreeLarge(p, big);
    EXPECT_EQ(platform::KeptRuns::KeptBytes(), platform::LargeBlockSpan(big));
    // A smaller block is cut from the front of the kept run; the rest stays kept for the next.
    auto* q = static_cast<unsigned char*>(platform::AllocateLarge(small));
    EXPECT_EQ(q, p);
    EXPECT_EQ(platform::KeptRuns::KeptBytes(), platform::LargeBlockSpan(big) - platform::LargeBlockSpan(small));
    auto* r = static_cast<unsigned char*>(platform::AllocateLarge(big - platform::LargeBlockSpan(small)));
    EXPECT_EQ(r, p + platform::LargeBlockSpan(small));
    EXPECT_EQ(platform::KeptRuns::KeptBytes(), 0u);
    // Handed back zero-filled, as a new mapping, and resident without a fault of its own.
    for (std::size_t i = 0; i < small; i += 97) ASSERT_EQ(q[i], 0u) << i;
    for (std::size_t i = 0; i < big - platform::LargeBlockSpan(small); i += 97) ASSERT_EQ(r[i], 0u) << i;
    if (platform::PopulatePages(q, 4096)) {
      EXPECT_EQ(ResidentPages(r, 4 * platform::kLargePageBytes), 4 * 512u);
    }
    // A request larger than every kept run is mapped anew.
    platform::FreeLarge(q, small);
    auto* s = static_cast<unsigned char*>(platform::AllocateLarge(big));
    EXPECT_NE(s, q);
    EXPECT_EQ(platform::KeptRuns::KeptBytes(), platform::LargeBlockSpan(small));
    platform::FreeLarge(s, big);
    platform::FreeLarge(r, big - platform::LargeBlockSpan(small));
    {
      platform::KeptRuns inner;  // nested: closing it gives nothing back
    }
    EXPECT_EQ(platform::KeptRuns::KeptBytes(), platform::LargeBlockSpan(small) + platform::LargeBlockSpan(big) +
                                                   platform::LargeBlockSpan(big - platform::LargeBlockSpan(small)));
    platform::KeptRuns::GiveBackKept();
    EXPECT_EQ(platform::KeptRuns::KeptBytes(), 0u);
    // Freed after GiveBackKept: kept again until the last instance goes.
    p = static_cast<unsigned char*>(platform::AllocateLarge(small));
    platform::FreeLarge(p, small);
    EXPECT_EQ(platform::KeptRuns::KeptBytes(), platform::LargeBlockSpan(small));
  }
  EXPECT_EQ(platform::KeptRuns::KeptBytes(), 0u);
  // With no instance alive nothing is kept, and a freed run is unmapped.
  auto* p = static_cast<unsigned char*>(platform::AllocateLarge(big));
  platform::FreeLarge(p, big);
  EXPECT_EQ(platform::KeptRuns::KeptBytes(), 0u);
  EXPECT_EQ(ResidentPages(p, 4096), 0u);
}
#endif

}  // namespace
