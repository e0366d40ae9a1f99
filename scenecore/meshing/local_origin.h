#pragma once
// Local origins for the planar meshers. Survey coordinates (millions of metres) leave too few significant
// digits for single-precision intersection tests, absolute tolerances and circumcentre formulas, so the
// meshers move their input next to (0, 0) before any such step and move the results back afterwards.
//
// The origin of a coordinate range [lo, hi] is chosen so that v - origin is exact for every v in the range
// (Sterbenz: y/2 <= v <= 2y makes v - y exact) and (v - origin) + origin gives v back bit for bit: the input
// points come back unchanged; only points the mesher makes itself carry rounding.

#include <algorithm>
#include <cmath>
#include <limits>

namespace meshing_detail {

/// Origin of one axis for values in [lo, hi]: lo when the range lies above 0 within a factor of 2, hi when
/// it lies below 0 within a factor of 2, otherwise 0 (the range then already reaches to within its own
/// extent of 0, so moving it would not gain precision). 0 for an empty or non-finite range.
inline double ExactOrigin(double lo, double hi) {
  if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) return 0.0;
  if (lo > 0.0 && hi <= 2.0 * lo) return lo;
  if (hi < 0.0 && lo >= 2.0 * hi) return hi;
  return 0.0;
}

/// A plan box grown point by point, then the local origin of its two axes.
struct PlanExtent {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();

  void Add(double x, double y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  double OriginX() const { return ExactOrigin(minX, maxX); }
  double OriginY() const { return ExactOrigin(minY, maxY); }
};

}  // namespace meshing_detail
