#pragma once
// Plan distance from a point to a segment, shared by the toolkit's hit tests. Internal to Widgetry.

#include <cmath>

namespace widgetry {
namespace detail {

/// Plan distance from (px, py) to the segment (ax, ay)-(bx, by); a zero-length segment measures to its point.
inline double PlanDistToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = 0.0;
  if (len2 > 0.0) {
    t = ((px - ax) * dx + (py - ay) * dy) / len2;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  }
  return std::hypot(ax + t * dx - px, ay + t * dy - py);
}

}  // namespace detail
}  // namespace widgetry
