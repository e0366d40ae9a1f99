// The point hash against a scan of every filed item: the items a search near a position visits are exactly
// the filed items whose cell the search box meets, each once, cells in x, y, z order and each cell's items
// in filing order, over random filings and removals (many seeds, positions on cell borders and far out);
// items that cannot be filed; the mixes the libraries use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include "platform/core/point_hash.h"

namespace {

struct Filed {
  double x, y, z;
  int id;
  bool removed = false;
};

TEST(PointHash, VisitsTheFiledItemsOfTheCellsASearchMeets) {
  constexpr double kCell = 0.25;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // Coordinates on a coarse lattice land on cell borders; a few lie far out, where cell numbers are held.
    std::uniform_int_distribution<int> lattice(-12, 12);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto coordinate = [&] {
      const double u = unit(random);
      if (u < 0.02) return (u < 0.01 ? 1.0 : -1.0) * 1e300;
      return u < 0.5 ? lattice(random) * 0.125 : lattice(random) * 0.1 + unit(random) * 1e-9;
    };
    platform::PointHash<int> hash(kCell);
    std::vector<Filed> filed;
    std::vector<uint32_t> entries;
    for (int step = 0; step < 400; ++step) {
      if (!filed.empty() && unit(random) < 0.25) {
        const size_t k = std::uniform_int_distribution<size_t>(0, filed.size() - 1)(random);
        if (!filed[k].removed) {
          hash.Remove(entries[k]);
          filed[k].removed = true;
        }
        continue;
      }
      Filed f{coordinate(), coordinate(), coordinate(), step};
      filed.push_back(f);
      entries.push_back(hash.Add(f.x, f.y, f.z, f.id));
      ASSERT_NE(entries.back(), hash.kNone);
      EXPECT_EQ(hash.At(entries.back()), f.id);
    }
    for (int probe = 0; probe < 200; ++probe) {
      const double x = coordinate(), y = coordinate(), z = coordinate(), reach = unit(random) * 0.3;
      // The scan: the filed items in the cells the box meets, cell by cell in x, y, z order, in filing order.
      std::vector<std::tuple<int64_t, int64_t, int64_t, int>> expected;
      const auto cell = [&](double v) { return hash.CellNumber(v); };
      for (const Filed& f : filed) {
        if (f.removed) continue;
        const int64_t i = cell(f.x), j = cell(f.y), k = cell(f.z);
        if (i >= cell(x - reach) && i <= cell(x + reach) && j >= cell(y - reach) && j <= cell(y + reach) &&
            k >= cell(z - reach) && k <= cell(z + reach))
          expected.emplace_back(i, j, k, f.id);
      }
      std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
      });
      std::vector<int> want, got;
      for (const auto& e : expected) want.push_back(std::get<3>(e));
      hash.ForEachNear(x, y, z, reach, [&](uint32_t e, int id) {
        EXPECT_EQ(hash.At(e), id);
        got.push_back(id);
      });
      ASSERT_EQ(got, want) << x << " " << y << " " << z << " reach " << reach;
    }
  }
}

TEST(PointHash, ItemsWithoutAFinitePositionAreNotFiled) {
  platform::PointHash<int> hash(1.0);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(hash.Add(nan, 0.0, 0.0, 1), hash.kNone);
  EXPECT_EQ(hash.Add(0.0, inf, 0.0, 2), hash.kNone);
  EXPECT_EQ(hash.Add(0.0, 0.0, 0.5, 3), 0u);
  int visits = 0;
  hash.ForEachNear(0.0, 0.0, nan, 1.0, [&](uint32_t, int) { ++visits; });
  hash.ForEachNear(0.0, 0.0, 0.0, inf, [&](uint32_t, int) { ++visits; });
  EXPECT_EQ(visits, 0);
  hash.ForEachNear(0.0, 0.0, 0.0, 0.0, [&](uint32_t, int id) { visits += id; });
  EXPECT_EQ(visits, 3);
  hash.Clear();
  hash.ForEachNear(0.0, 0.0, 0.0, 0.0, [&](uint32_t, int) { ++visits; });
  EXPECT_EQ(visits, 3);
}

TEST(PointHash, Mixes) {
  EXPECT_EQ(platform::GoldenSlot(1, 16), 0x9E37u);
  EXPECT_EQ(platform::GoldenSlot(2, 8), 0x3Cu);  // 2 * kGoldenHash wraps: 0x3C6EF372FE94F82A
  EXPECT_EQ(platform::HashCombine(0, 0), platform::kGoldenHash);
  EXPECT_EQ(platform::CellHash(0, 0, 0), 0u);
  EXPECT_EQ(platform::PairHash(1, 0), platform::kGoldenHash ^ ((platform::kGoldenHash << 6) + (platform::kGoldenHash >> 2)));
}

}  // namespace
