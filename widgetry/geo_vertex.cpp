#include "widgetry/geo_vertex.h"

#include <algorithm>
#include <cmath>

namespace {

// A squared distance within this fraction of the squared radius counts as on the circle.
constexpr double kOnCircleRelative = 1e-10;
// Corners whose doubled signed area is below this fraction of the squared largest side span no circle.
constexpr double kCollinearRelative = 1e-12;

// The circle through three corners, relative to the first so that survey-sized coordinates keep their
// precision: its centre (x1 + ux, y1 + uy) and squared radius. False when the corners lie on one line.
inline bool CircleThrough(double x1, double y1, double x2, double y2, double x3, double y3, double& ux, double& uy,
                          double& r2) {
  const double bx = x2 - x1, by = y2 - y1;
  const double cx = x3 - x1, cy = y3 - y1;
  const double d = 2.0 * (bx * cy - by * cx);
  const double b2 = bx * bx + by * by;
  const double c2 = cx * cx + cy * cy;
  const double ex = x3 - x2, ey = y3 - y2;
  const double span2 = std::max({b2, c2, ex * ex + ey * ey});
  if (span2 == 0.0 || std::fabs(d) <= kCollinearRelative * span2) return false;
  // The radius is the centre's distance from the first corner.
  ux = (cy * b2 - by * c2) / d;
  uy = (bx * c2 - cx * b2) / d;
  r2 = ux * ux + uy * uy;
  return true;
}

}  // namespace

bool CGeoVertex::Circle3P(double x1, double y1, double x2, double y2, double x3, double y3, double& ux, double& uy,
                          double& r2) {
  return CircleThrough(x1, y1, x2, y2, x3, y3, ux, uy, r2);
}

int CGeoVertex::IsPtIn3PCircle(double px, double py, double x1, double y1, double x2, double y2, double x3,
                               double y3) {
  double ux, uy, r2;
  if (!CircleThrough(x1, y1, x2, y2, x3, y3, ux, uy, r2)) return -1;
  const double qx = px - x1 - ux, qy = py - y1 - uy;
  const double q2 = qx * qx + qy * qy;
  if (std::fabs(q2 - r2) <= kOnCircleRelative * r2) return 0;
  return q2 < r2 ? 1 : -1;
}
