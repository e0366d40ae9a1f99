#pragma once
// CGeoVertex: the toolkit's double-precision point, the value on which the 3D geometry of the system is
// written. Its coordinates are public fields, read and written directly.

#include <cmath>

#include "widgetry/widgetry_export.h"

/// Point of three doubles. Equality compares each coordinate within kGeoVertexTolerance.
class WIDGETRY_API CGeoVertex {
 public:
  /// Metres per axis: 0.01 mm, far below any surveyed step, far above double rounding at site coordinates.
  static constexpr double kGeoVertexTolerance = 1e-5;

  double x, y, z;

  /// The origin.
  CGeoVertex() : x(0.0), y(0.0), z(0.0) {}
  CGeoVertex(double dx, double dy, double dz) : x(dx), y(dy), z(dz) {}
  CGeoVertex(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
  CGeoVertex(const CGeoVertex&) = default;
  CGeoVertex& operator=(const CGeoVertex&) = default;

  void Set(double dx, double dy, double dz) {
    x = dx;
    y = dy;
    z = dz;
  }

  CGeoVertex operator+(const CGeoVertex& p) const { return CGeoVertex(x + p.x, y + p.y, z + p.z); }
  CGeoVertex operator-(const CGeoVertex& p) const { return CGeoVertex(x - p.x, y - p.y, z - p.z); }
  /// Every coordinate scaled by k.
  CGeoVertex operator*(double k) const { return CGeoVertex(x * k, y * k, z * k); }
  /// Divides every coordinate by k. A zero divisor has no quotient: the point is left unchanged.
  CGeoVertex& operator/=(double k) {
    if (k != 0.0) {
      x /= k;
      y /= k;
      z /= k;
    }
    return *this;
  }

  /// Euclidean distance to p.
  double Distance(const CGeoVertex& p) const {
    const double dx = x - p.x, dy = y - p.y, dz = z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

  /// True when each coordinate differs from p's by at most kGeoVertexTolerance (bound included).
  bool operator==(const CGeoVertex& p) const {
    return std::fabs(x - p.x) <= kGeoVertexTolerance && std::fabs(y - p.y) <= kGeoVertexTolerance &&
           std::fabs(z - p.z) <= kGeoVertexTolerance;
  }
  /// The negation of ==.
  bool operator!=(const CGeoVertex& p) const { return !(*this == p); }

  /// In-circle test in plan: where (px, py) lies against the circle through the three corners
  /// (x1, y1), (x2, y2), (x3, y3), whatever their orientation.
  /// \retval 1 inside the circle
  /// \retval 0 on the circle (its distance from the centre equals the radius to a relative 1e-10
  ///         of the squared radius)
  /// \retval -1 outside, or the three corners lie on one line (no circle passes through them)
  static int IsPtIn3PCircle(double px, double py, double x1, double y1, double x2, double y2, double x3,
                            double y3);
  /// The circle through the three corners as IsPtIn3PCircle works it out, relative to the first corner:
  /// its centre (x1 + ux, y1 + uy) and its squared radius r2.
  /// \return false when the corners lie on one line (no circle passes through them; ux, uy, r2 unset)
  static bool Circle3P(double x1, double y1, double x2, double y2, double x3, double y3, double& ux, double& uy,
                       double& r2);
};
