#include "scenecore/meshing/plan_coverage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace {

/// Twice the signed plan area of a, b, c (x, y pairs), positive counter-clockwise; a bound of its rounding
/// error is added to `error`.
double Area2(const double* a, const double* b, const double* c, double& error) {
  const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
  error += 8.0 * DBL_EPSILON * (std::fabs(ux) + std::fabs(uy)) * (std::fabs(vx) + std::fabs(vy));
  return ux * vy - uy * vx;
}

/// Twice the area of the convex hull of the finite plan points (x, y pairs); a bound of its rounding error
/// is added to `error`. Points strictly inside the polygon of the extreme points in eight directions are no
/// hull corners and are not sorted: of a survey, mostly a thin band along its edge is left.
double HullArea2(const double* plan, size_t n, double& error) {
  static constexpr double kDir[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  size_t extreme[8] = {};
  double best[8];
  std::fill(best, best + 8, -DBL_MAX);
  double reach = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double x = plan[2 * i], y = plan[2 * i + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    reach = std::max(reach, std::fabs(x) + std::fabs(y));
    for (int k = 0; k < 8; ++k) {
      const double v = kDir[k][0] * x + kDir[k][1] * y;
      if (v > best[k]) best[k] = v, extreme[k] = i;
    }
  }
  // The extremes, counter-clockwise (each once); a point counts as inside only well clear of every edge.
  std::vector<size_t> octagon;
  for (size_t e : extreme)
    if (best[0] > -DBL_MAX && (octagon.empty() || (octagon.back() != e && octagon.front() != e))) octagon.push_back(e);
  const double margin = 64.0 * DBL_EPSILON * reach * reach;
  const auto inside = [&](double x, double y) {
    if (octagon.size() < 3) return false;
    for (size_t k = 0; k < octagon.size(); ++k) {
      const double* a = &plan[2 * octagon[k]];
      const double* b = &plan[2 * octagon[(k + 1) % octagon.size()]];
      if ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]) <= margin) return false;
    }
    return true;
  };
  std::vector<std::pair<double, double>> rest;
  for (size_t i = 0; i < n; ++i) {
    const double x = plan[2 * i], y = plan[2 * i + 1];
    if (std::isfinite(x) && std::isfinite(y) && !inside(x, y)) rest.emplace_back(x, y);
  }
  std::sort(rest.begin(), rest.end());
  rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
  if (rest.size() < 3) return 0.0;
  // Monotone chain: the lower hull left to right, then the upper hull back.
  std::vector<std::pair<double, double>> hull(2 * rest.size());
  size_t h = 0;
  const auto turn = [&](const std::pair<double, double>& a, const std::pair<double, double>& b,
                        const std::pair<double, double>& c) {
    return (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
  };
  for (size_t i = 0; i < rest.size(); ++i) {
    while (h >= 2 && turn(hull[h - 2], hull[h - 1], rest[i]) <= 0.0) --h;
    hull[h++] = rest[i];
  }
  for (size_t i = rest.size() - 1, lower = h + 1; i-- > 0;) {
    while (h >= lower && turn(hull[h - 2], hull[h - 1], rest[i]) <= 0.0) --h;
    hull[h++] = rest[i];
  }
  double area = 0.0;
  for (size_t k = 1; k + 2 < h; ++k) {
    const double a[2] = {hull[0].first, hull[0].second}, b[2] = {hull[k].first, hull[k].second},
                 c[2] = {hull[k + 1].first, hull[k + 1].second};
    area += Area2(a, b, c, error);
  }
  error += static_cast<double>(h) * DBL_EPSILON * std::fabs(area);
  return area;
}

}  // namespace

PlanCoverage CheckPlanCoverage(const double* plan, size_t n, const int32_t* corners, size_t cornerCount, bool hull) {
  PlanCoverage coverage;
  std::vector<bool> used(n, false);
  double sum = 0.0, absSum = 0.0, error = 0.0;
  for (size_t k = 0; k + 2 < cornerCount; k += 3) {
    const int32_t a = corners[k], b = corners[k + 2], c = corners[k + 1];  // counter-clockwise
    used[static_cast<size_t>(a)] = used[static_cast<size_t>(b)] = used[static_cast<size_t>(c)] = true;
    const double area = Area2(&plan[2 * static_cast<size_t>(a)], &plan[2 * static_cast<size_t>(b)],
                              &plan[2 * static_cast<size_t>(c)], error);
    if (!(area > 0.0)) ++coverage.turned;
    sum += area;
    absSum += std::fabs(area);
  }
  for (size_t i = 0; i < n; ++i)
    if (!used[i] && std::isfinite(plan[2 * i]) && std::isfinite(plan[2 * i + 1])) ++coverage.leftOut;
  if (!hull) return coverage;
  const double hullArea = HullArea2(plan, n, error);
  error += static_cast<double>(cornerCount) * DBL_EPSILON * absSum;
  coverage.covered = hullArea > 0.0 && std::fabs(sum - hullArea) <= error && std::fabs(absSum - hullArea) <= error;
  return coverage;
}
