#pragma once
// CFPoint: the toolkit's single-precision point, the point type of the 2D platform, and the rotation
// and reflection helpers that the other float value types (CFShape, CFRegion) share with it.

#include <cmath>

#include "widgetry/widgetry_export.h"

class CArchive;

namespace widgetry {

/// pi and 2 pi as the float value types write them (double precision).
constexpr double kFPi = 3.1415926535;
constexpr double kF2Pi = 6.283185307;

}  // namespace widgetry

/// Point of three floats. Its == is tolerant (0.001 per coordinate) while != is exact, so the two are
/// not each other's negation: two points can be both == and !=.
class WIDGETRY_API CFPoint {
 public:
  /// Drawing units (metres) per axis: a millimetre, as CDPoint's equality, so both point types agree on one place.
  static constexpr float kEqualTolerance = 0.001f;

  float x, y, z;

  /// (0, 0, 0).
  CFPoint() : x(0.0f), y(0.0f), z(0.0f) {}
  CFPoint(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
  CFPoint(const CFPoint&) = default;
  CFPoint& operator=(const CFPoint&) = default;

  float GetX() const { return x; }
  float GetY() const { return y; }
  float GetZ() const { return z; }
  void SetX(float v) { x = v; }
  void SetY(float v) { y = v; }
  void SetZ(float v) { z = v; }

  /// Spatial distance to p.
  double Distance(const CFPoint& p) const {
    const double dx = static_cast<double>(x) - p.x, dy = static_cast<double>(y) - p.y,
                 dz = static_cast<double>(z) - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  /// 1 when each coordinate lies between those of p1 and p2 (either order), bounds included.
  int Contain(const CFPoint& p1, const CFPoint& p2) const {
    return Between(x, p1.x, p2.x) && Between(y, p1.y, p2.y) && Between(z, p1.z, p2.z) ? 1 : 0;
  }
  /// 1 when every coordinate differs from p's by strictly less than tol.
  int Similar(const CFPoint& p, float tol) const {
    return std::fabs(x - p.x) < tol && std::fabs(y - p.y) < tol && std::fabs(z - p.z) < tol ? 1 : 0;
  }
  /// 1 when every coordinate differs from p's by less than kEqualTolerance.
  int operator==(const CFPoint& p) const { return Similar(p, kEqualTolerance); }
  /// 1 when any coordinate differs from p's at all (exact comparison).
  int operator!=(const CFPoint& p) const { return x != p.x || y != p.y || z != p.z ? 1 : 0; }

  CFPoint operator+(const CFPoint& p) const { return CFPoint(x + p.x, y + p.y, z + p.z); }
  CFPoint operator-(const CFPoint& p) const { return CFPoint(x - p.x, y - p.y, z - p.z); }
  CFPoint& operator+=(const CFPoint& p) {
    x += p.x;
    y += p.y;
    z += p.z;
    return *this;
  }
  CFPoint& Offset(const CFPoint& p) { return *this += p; }
  CFPoint& operator-=(const CFPoint& p) {
    x -= p.x;
    y -= p.y;
    z -= p.z;
    return *this;
  }

  /// Turns the point counter-clockwise about c by angle (radians) in the x-y plane; z is kept. The
  /// turning radius is the spatial distance to c, so only a point at c's height turns on its plan circle.
  CFPoint& Rotate(const CFPoint& c, double angle) {
    RotateXY(x, y, z, c, angle);
    return *this;
  }
  /// Reflects the point across the line through p1 and p2 in the x-y plane; z is kept. As in Rotate, the
  /// distance from p1 is the spatial one.
  CFPoint& Mirror(const CFPoint& p1, const CFPoint& p2) {
    MirrorXY(x, y, z, p1, p2);
    return *this;
  }
  /// Each coordinate becomes c + k × (coordinate − c).
  CFPoint& Stretch(const CFPoint& c, double k) {
    x = static_cast<float>(c.x + k * (x - c.x));
    y = static_cast<float>(c.y + k * (y - c.y));
    z = static_cast<float>(c.z + k * (z - c.z));
    return *this;
  }

  /// Archive record: x, y, z as little-endian floats (12 bytes).
  void Serialize(CArchive& ar);

  /// The rotation of Rotate applied to a point given by its coordinates (x and y change).
  static void RotateXY(float& px, float& py, float pz, const CFPoint& c, double angle) {
    const float dx = px - c.x, dy = py - c.y, dz = pz - c.z;
    const double rho = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                                 static_cast<double>(dz) * dz);
    const double theta = std::atan2(dy, dx) + angle;
    px = static_cast<float>(c.x + rho * std::cos(theta));
    py = static_cast<float>(c.y + rho * std::sin(theta));
  }
  /// The reflection of Mirror applied to a point given by its coordinates (x and y change).
  static void MirrorXY(float& px, float& py, float pz, const CFPoint& p1, const CFPoint& p2) {
    const float dx = px - p1.x, dy = py - p1.y, dz = pz - p1.z;
    const double rho = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                                 static_cast<double>(dz) * dz);
    const double own = std::atan2(dy, dx);
    const double axis = std::atan2(static_cast<double>(p2.y) - p1.y, static_cast<double>(p2.x) - p1.x);
    const double theta = 2.0 * (axis - own) + own;
    px = static_cast<float>(p1.x + rho * std::cos(theta));
    py = static_cast<float>(p1.y + rho * std::sin(theta));
  }

 private:
  static bool Between(float v, float a, float b) { return a <= b ? (a <= v && v <= b) : (b <= v && v <= a); }
};
