#pragma once
// CDPoint: the system's double-precision 3D point, a plain value of three doubles and nothing else.

#include <cmath>

#include "scenecore/scenecore_export.h"
#include "widgetry/fpoint.h"

class CArchive;

/// Point of three doubles x, y, z (no virtual functions). Equality is within kEqualTolerance on every
/// axis, looser than CGeoVertex's 1e-5.
class SCENECORE_API CDPoint {
 public:
  /// Metres per axis: a millimetre, the step in which levels and positions are shown ("%.3f"): closer is one place.
  static constexpr double kEqualTolerance = 0.001;

  CDPoint() : x(0.0), y(0.0), z(0.0) {}
  CDPoint(double dx, double dy, double dz) : x(dx), y(dy), z(dz) {}
  /// The toolkit's float point widened to double.
  CDPoint(const CFPoint& p) : x(p.x), y(p.y), z(p.z) {}  // NOLINT(google-explicit-constructor)
  CDPoint(const CDPoint&) = default;
  CDPoint& operator=(const CDPoint&) = default;

  double GetX() const { return x; }
  double GetY() const { return y; }
  double GetZ() const { return z; }
  void SetX(double v) { x = v; }
  void SetY(double v) { y = v; }
  void SetZ(double v) { z = v; }

  /// Distance in space.
  double Distance(const CDPoint& p) const {
    const double dx = x - p.x, dy = y - p.y, dz = z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

  /// 1 when |dx|, |dy| and |dz| are each less than tol, else 0.
  int Similar(const CDPoint& p, double tol) const {
    return (std::fabs(x - p.x) < tol && std::fabs(y - p.y) < tol && std::fabs(z - p.z) < tol) ? 1 : 0;
  }
  /// The same as Similar.
  int HitTest(const CDPoint& p, double tol) const { return Similar(p, tol); }

  /// 1 when each coordinate lies between a's and b's on that axis, bounds included (in either order).
  int Contain(const CDPoint& a, const CDPoint& b) const {
    const auto between = [](double v, double p, double q) {
      return (p <= v && v <= q) || (q <= v && v <= p);
    };
    return (between(x, a.x, b.x) && between(y, a.y, b.y) && between(z, a.z, b.z)) ? 1 : 0;
  }

  CDPoint& Offset(const CDPoint& p) { return *this += p; }
  CDPoint& operator+=(const CDPoint& p) {
    x += p.x, y += p.y, z += p.z;
    return *this;
  }
  CDPoint& operator-=(const CDPoint& p) {
    x -= p.x, y -= p.y, z -= p.z;
    return *this;
  }
  CDPoint operator+(const CDPoint& p) const { return CDPoint(x + p.x, y + p.y, z + p.z); }
  CDPoint operator-(const CDPoint& p) const { return CDPoint(x - p.x, y - p.y, z - p.z); }

  /// Turns the point about the vertical line through c by `angle` radians (counter-clockwise seen from
  /// above), keeping its plan distance from c; z is unchanged.
  CDPoint& Rotate(const CDPoint& c, double angle) {
    const double r = std::hypot(x - c.x, y - c.y);
    const double t = std::atan2(y - c.y, x - c.x) + angle;
    x = c.x + r * std::cos(t);
    y = c.y + r * std::sin(t);
    return *this;
  }

  /// Mirrors the point in the vertical plane through a and b.
  CDPoint& Mirror(const CDPoint& a, const CDPoint& b) {
    return Rotate(a, 2.0 * (std::atan2(b.y - a.y, b.x - a.x) - std::atan2(y - a.y, x - a.x)));
  }

  /// Scales the point's offset from the base point by k on all three axes: p := base + k (p - base).
  CDPoint& Stretch(const CDPoint& base, double k) {
    x = base.x + k * (x - base.x);
    y = base.y + k * (y - base.y);
    z = base.z + k * (z - base.z);
    return *this;
  }

  /// 1 when each coordinate differs from p's by less than kEqualTolerance (exactly 0.001 is different).
  int operator==(const CDPoint& p) const { return Similar(p, kEqualTolerance); }
  /// The negation of ==.
  int operator!=(const CDPoint& p) const { return !(*this == p); }

  /// Writes or reads, by the archive's direction, x, y, z as three little-endian doubles (24 bytes).
  void Serialize(CArchive& ar);

  double x, y, z;
};
