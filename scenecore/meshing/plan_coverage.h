#pragma once
// Whether a plan triangulation of points is whole: every point a triangle's corner, every triangle turning
// one way, and the triangles covering the points' convex hull once (their areas, signed and absolute, add
// up to the hull's within the rounding of the sums). It judges the result of a triangulation independently
// of how it was made, so that a caller can refuse a triangulation that lost points or overlaps.

#include <cstddef>
#include <cstdint>

#include "scenecore/scenecore_export.h"

/// What CheckPlanCoverage found.
struct PlanCoverage {
  size_t leftOut = 0;    ///< finite points that are no triangle's corner
  size_t turned = 0;     ///< triangles that are not clockwise seen from above (or of no area)
  bool covered = false;  ///< the triangles cover the points' convex hull once
  bool Whole() const { return leftOut == 0 && turned == 0 && covered; }
};

/// Checks the triangles `corners` (cornerCount / 3 triangles of three point numbers, clockwise seen from
/// above, y upward, each number below n) over the n plan points at `plan` (x, y pairs). Points with a
/// coordinate that is not finite are neither counted as left out nor part of the hull. With `hull` false the
/// hull is not computed and `covered` stays false (for a caller that needs the corners and turns only).
SCENECORE_API PlanCoverage CheckPlanCoverage(const double* plan, size_t n, const int32_t* corners, size_t cornerCount,
                                             bool hull = true);
