// The model's point index judged against a brute-force search over the points a test keeps filed itself:
// random inserts, removals and clears on positions crowded around cell borders, with tolerance boxes that
// straddle cells, ties of id, huge coordinates beyond the cell-number range and coordinates that are not
// finite, over many seeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "boreframe/model3d/point_index.h"
#include "scenecore/components/basic_kinds.h"

namespace {

constexpr double kCell = CPointIndex::kCellSize;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// Coordinates a point may take: on and beside cell borders, near zero on both sides, huge (beyond the
/// range of cell numbers, where points share the outermost cells) and not finite.
std::vector<double> CoordinateSet(double tol) {
  std::vector<double> v;
  for (int c : {-2, -1, 0, 1, 2, 7000})
    for (double off : {0.0, 0.4 * tol, -0.4 * tol, 0.9 * tol, -0.9 * tol, 0.5 * kCell})
      v.push_back(c * kCell + off);
  for (double huge : {4.0e15, -4.0e15, 5.0e18, 1.0e19, -1.0e19, 3.0e300, -3.0e300}) v.push_back(huge);
  return v;
}

/// A point filed by the test (or dropped again), with what the brute force needs.
struct Probe {
  std::unique_ptr<CGjPoint3D> point;
  bool filed = false;
};

bool Finite(const CGjPoint3D& p) { return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ()); }

/// Every filed point within `tol` (strict, per axis) of the position.
std::vector<const CGjPoint3D*> Within(const std::vector<Probe>& probes, double x, double y, double z, double tol) {
  std::vector<const CGjPoint3D*> found;
  for (const Probe& p : probes)
    if (p.filed && std::fabs(p.point->GetX() - x) < tol && std::fabs(p.point->GetY() - y) < tol &&
        std::fabs(p.point->GetZ() - z) < tol)
      found.push_back(p.point.get());
  return found;
}

void CheckFind(const CPointIndex& index, const std::vector<Probe>& probes, double x, double y, double z, double tol,
               unsigned seed) {
  const std::vector<const CGjPoint3D*> expected = Within(probes, x, y, z, tol);
  const CGjPoint3D* got = index.Find(x, y, z, tol);
  if (expected.empty()) {
    EXPECT_EQ(got, nullptr) << "seed " << seed << " at " << x << ", " << y << ", " << z;
    return;
  }
  ASSERT_NE(got, nullptr) << "seed " << seed << " at " << x << ", " << y << ", " << z;
  DWORD lowest = expected.front()->get_m_dwGouJianID();
  bool among = false;
  for (const CGjPoint3D* p : expected) {
    lowest = std::min(lowest, p->get_m_dwGouJianID());
    among = among || p == got;
  }
  EXPECT_TRUE(among) << "seed " << seed << ": the point found is not within the tolerance";
  EXPECT_EQ(got->get_m_dwGouJianID(), lowest) << "seed " << seed << ": not the lowest id within the tolerance";
}

TEST(PointIndex, FindsTheLowestIdWithinTheToleranceAsABruteForceSearchDoes) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    const double tol = seed % 3 == 0 ? 0.45 * kCell : 1e-6;  // boxes of up to two cells a side, or tiny ones
    std::vector<double> coords = CoordinateSet(tol);
    if (seed % 5 == 0) coords.insert(coords.end(), {kNaN, kInf, -kInf});
    auto pick = [&] { return coords[std::uniform_int_distribution<size_t>(0, coords.size() - 1)(rng)]; };
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };

    CPointIndex index;
    std::vector<Probe> probes;
    for (int step = 0; step < 1500; ++step) {
      const int what = std::uniform_int_distribution<int>(0, 99)(rng);
      if (what < 45) {  // a new point; ids repeat now and then (ties)
        Probe probe;
        probe.point = std::make_unique<CGjPoint3D>();
        probe.point->m_Point = CDPoint(pick(), pick(), pick());
        probe.point->set_m_dwGouJianID(static_cast<DWORD>(std::uniform_int_distribution<int>(1, 400)(rng)));
        index.Insert(probe.point.get());
        probe.filed = Finite(*probe.point);
        probes.push_back(std::move(probe));
      } else if (what < 55 && !probes.empty()) {  // filed again (no change) or after its removal
        Probe& p = probes[std::uniform_int_distribution<size_t>(0, probes.size() - 1)(rng)];
        index.Insert(p.point.get());
        p.filed = Finite(*p.point);
      } else if (what < 70 && !probes.empty()) {  // removed, filed or not
        Probe& p = probes[std::uniform_int_distribution<size_t>(0, probes.size() - 1)(rng)];
        index.Remove(p.point.get());
        p.filed = false;
      } else if (what < 71 && chance(30)) {
        index.Clear();
        for (Probe& p : probes) p.filed = false;
      } else if (what < 72) {  // room made at any time, below or above the points filed: answers stay
        index.Reserve(std::uniform_int_distribution<size_t>(0, 3000)(rng));
      } else {  // a search at a point's position moved by a fraction of the tolerance, or anywhere
        double x = pick(), y = pick(), z = pick();
        if (!probes.empty() && chance(70)) {
          const CGjPoint3D& p = *probes[std::uniform_int_distribution<size_t>(0, probes.size() - 1)(rng)].point;
          const double fractions[] = {0.0, 0.5, -0.5, 0.99, -0.99, 1.0, -1.0, 1.5};
          auto near = [&](double v) { return v + tol * fractions[std::uniform_int_distribution<int>(0, 7)(rng)]; };
          x = near(p.GetX());
          y = near(p.GetY());
          z = near(p.GetZ());
        }
        CheckFind(index, probes, x, y, z, tol, seed);
      }
      int filed = 0;
      for (const Probe& p : probes) filed += p.filed ? 1 : 0;
      ASSERT_EQ(index.GetCount(), filed) << "seed " << seed << " step " << step;
    }
    for (const Probe& p : probes) CheckFind(index, probes, p.point->GetX(), p.point->GetY(), p.point->GetZ(), tol, seed);
  }
}

// Many cells filled and then emptied again in random order: every point left is still found at its
// position and every point removed is not (entries are reused, table slots are shifted back).
TEST(PointIndex, RemovingMostPointsLeavesTheRestFindable) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    std::vector<std::unique_ptr<CGjPoint3D>> points;
    CPointIndex index;
    DWORD nextId = 1;
    for (int round = 0; round < 3; ++round) {
      for (int n = 0; n < 3000; ++n) {
        auto p = std::make_unique<CGjPoint3D>();
        std::uniform_int_distribution<int> cell(-40, 40);
        p->m_Point = CDPoint(cell(rng) * 0.01, cell(rng) * 0.01, std::uniform_int_distribution<int>(0, 3)(rng) * 0.01);
        p->set_m_dwGouJianID(nextId++);
        index.Insert(p.get());
        points.push_back(std::move(p));
      }
      std::shuffle(points.begin(), points.end(), rng);
      const size_t keep = points.size() / 3;
      for (size_t i = keep; i < points.size(); ++i) index.Remove(points[i].get());
      for (size_t i = 0; i < points.size(); ++i) {
        const CGjPoint3D& p = *points[i];
        const CGjPoint3D* found = index.Find(p.GetX(), p.GetY(), p.GetZ(), 1e-6);
        // Points kept at the same position: the lowest id of them answers.
        const CGjPoint3D* lowest = nullptr;
        for (size_t k = 0; k < keep; ++k)
          if (points[k]->m_Point.x == p.GetX() && points[k]->m_Point.y == p.GetY() && points[k]->m_Point.z == p.GetZ() &&
              (lowest == nullptr || points[k]->get_m_dwGouJianID() < lowest->get_m_dwGouJianID()))
            lowest = points[k].get();
        ASSERT_EQ(found, lowest) << "seed " << seed << " round " << round;
      }
      points.resize(keep);
      ASSERT_EQ(index.GetCount(), static_cast<int>(keep));
    }
  }
}

}  // namespace
