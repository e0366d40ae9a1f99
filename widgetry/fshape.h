#pragma once
// CFShape: the toolkit's single-precision line, arc or circle in the x-y plane.

#include <cmath>

#include "widgetry/fpoint.h"
#include "widgetry/frect.h"
#include "widgetry/widgetry_export.h"

class CArchive;

/// A line or an arc. (x, y, z) is a line's start point or an arc's centre; r is a line's signed length
/// or an arc's signed radius (negative: the start direction is turned by pi); a is the start direction
/// before that turn; b is the sweep (0 for a line).
/// Classes: r = 0 a point; r != 0 and b = 0 a line; 0 < |b| < 2 pi an arc; |b| >= 2 pi a full circle.
class WIDGETRY_API CFShape {
 public:
  float x, y, z;
  float r;
  float a;
  float b;

  /// A point at the origin (a and b are 0 as well).
  CFShape() : x(0.0f), y(0.0f), z(0.0f), r(0.0f), a(0.0f), b(0.0f) {}
  /// The point (px, py, 0).
  CFShape(float px, float py) : x(px), y(py), z(0.0f), r(0.0f), a(0.0f), b(0.0f) {}
  /// The point (p.x, p.y, 0).
  CFShape(const CFPoint& p) : CFShape(p.x, p.y) {}  // NOLINT(google-explicit-constructor)
  /// A line of length 1 from (p.x, p.y, 0) in the direction angle.
  CFShape(const CFPoint& p, float angle) : x(p.x), y(p.y), z(0.0f), r(1.0f), a(angle), b(0.0f) {}
  /// The line from (p1.x, p1.y, 0) towards p2: length the spatial distance p1-p2, direction in plan.
  CFShape(const CFPoint& p1, const CFPoint& p2)
      : x(p1.x),
        y(p1.y),
        z(0.0f),
        r(static_cast<float>(p1.Distance(p2))),
        a(static_cast<float>(std::atan2(p2.y - p1.y, p2.x - p1.x))),
        b(0.0f) {}
  /// The arc or circle about (c.x, c.y, 0) with the signed radius, start direction and sweep as passed.
  CFShape(const CFPoint& c, float radius, float start, float sweep)
      : x(c.x), y(c.y), z(0.0f), r(radius), a(start), b(sweep) {}
  /// The edge from p1 to p2 with the bulge c of a polyline vertex (CFShoot): c = 0 the line from
  /// (p1.x, p1.y, 0) to p2 (as CFShape(p1, p2)); otherwise the arc from p1 to p2 whose sweep is -2c
  /// (c is the signed half of the central angle, negative for a counter-clockwise arc): centre (x, y),
  /// radius r > 0, start direction a towards p1, sweep b = -2c, so GetStartPoint is p1 and GetEndPoint p2.
  /// Coincident ends or |c| >= pi (no arc fits a chord with that sweep) give the line p1-p2.
  CFShape(const CFPoint& p1, const CFPoint& p2, float c);
  /// The arc through three points: p and q are its ends and m a point between them on the arc. The shape
  /// runs from q to p through m: centre, radius r > 0, start direction towards q and the signed sweep
  /// b = phi (counter-clockwise positive) that reaches p through m. So phi > 0 when p -> m -> q turns
  /// clockwise (the counter-clockwise arc runs from q to p) and phi < 0 when it turns counter-clockwise
  /// (the counter-clockwise arc runs from p to q, sweeping |phi|). Points on one line, or two equal
  /// points, give the straight line from p to q (b = 0).
  CFShape(const CFPoint& p, const CFPoint& q, const CFPoint& m);
  CFShape(const CFShape&) = default;
  CFShape& operator=(const CFShape&) = default;

  /// Effective start direction: a, or a + pi when r < 0.
  double GetStartAngle() const { return r < 0.0f ? a + widgetry::kFPi : static_cast<double>(a); }
  double GetA() const { return GetStartAngle(); }
  double GetEndAngle() const { return GetStartAngle() + b; }
  float GetB() const { return b; }
  float GetR() const { return std::fabs(r); }
  double GetRadius() const { return std::fabs(r); }
  /// |r| for a line (or a point), |r × b| for an arc or a circle.
  double GetLength() const { return b == 0.0f ? std::fabs(r) : std::fabs(static_cast<double>(r) * b); }

  int IsPoint() const { return r == 0.0f ? 1 : 0; }
  int IsLine() const { return r != 0.0f && b == 0.0f ? 1 : 0; }
  int IsArc() const { return r != 0.0f && b != 0.0f && std::fabs(b) < widgetry::kF2Pi ? 1 : 0; }
  int IsCircle() const { return r != 0.0f && std::fabs(b) >= widgetry::kF2Pi ? 1 : 0; }

  /// Line (b = 0): (x, y, z). Arc or circle: (x + r cos a, y + r sin a, 0).
  CFPoint GetStartPoint() const {
    if (b == 0.0f) return CFPoint(x, y, z);
    return OnCircle(a);
  }
  /// Line: (x + r cos a, y + r sin a, 0). Arc or circle: the same at the direction a + b.
  CFPoint GetEndPoint() const { return b == 0.0f ? OnCircle(a) : OnCircle(static_cast<double>(a) + b); }
  /// Line: half way along it. Arc: the point at a + b/2. Circle: (x, y + |r|, 0).
  CFPoint GetMiddlePoint() const {
    if (b == 0.0f) {
      const double half = 0.5 * r;
      return CFPoint(static_cast<float>(x + half * std::cos(a)), static_cast<float>(y + half * std::sin(a)), 0.0f);
    }
    if (std::fabs(b) < widgetry::kF2Pi) return OnCircle(a + 0.5 * b);
    return CFPoint(x, y + std::fabs(r), 0.0f);
  }

  /// Distance of p: for an arc or a circle from its circle, |rho - |r||; for a line from the infinite line
  /// through its start point, |sin(direction to p - a) × rho|; for a point rho. rho is the spatial
  /// distance from (x, y, z) to p.
  double Distance(const CFPoint& p) const;
  /// 1 when p lies within tol of the primitive in plan (OnShape).
  int HitTest(const CFPoint& p, float tol) const { return OnShape(p, tol); }
  /// 1 when p lies strictly left of the direction a through (x, y).
  int AtLeft(const CFPoint& p) const {
    const double dx = static_cast<double>(p.x) - x, dy = static_cast<double>(p.y) - y;
    return std::sin(std::atan2(dy, dx) - a) * std::sqrt(dx * dx + dy * dy) > 0.0 ? 1 : 0;
  }

  /// a = v when r >= 0, v + pi when r < 0 (either way the effective start direction is v, modulo 2 pi).
  void SetA(double v) { a = static_cast<float>(r >= 0.0f ? v : v + widgetry::kFPi); }
  void SetB(float v) { b = v; }
  /// Sets the length or radius to v, keeping the sign of r.
  void SetR(float v) { r = r >= 0.0f ? v : -v; }

  void Offset(const CFPoint& p) {
    x += p.x;
    y += p.y;
    z += p.z;
  }
  /// Turns the base point about c as CFPoint::Rotate and the direction by angle.
  void Rotate(const CFPoint& c, double angle) {
    CFPoint::RotateXY(x, y, z, c, angle);
    a = static_cast<float>(a + angle);
  }
  /// Reflects the base point as CFPoint::Mirror, the direction across the line, and reverses the sweep.
  void Mirror(const CFPoint& p1, const CFPoint& p2) {
    CFPoint::MirrorXY(x, y, z, p1, p2);
    a = static_cast<float>(2.0 * std::atan2(static_cast<double>(p2.y) - p1.y, static_cast<double>(p2.x) - p1.x) - a);
    b = -b;
  }
  /// Stretches the base point as CFPoint::Stretch and scales r by k.
  void Stretch(const CFPoint& c, double k) {
    CFPoint base(x, y, z);
    base.Stretch(c, k);
    x = base.x;
    y = base.y;
    z = base.z;
    r = static_cast<float>(r * k);
  }

  /// Whether p lies on the primitive within tol, in plan (z plays no part): a point within tol of (x, y);
  /// a line within tol of the segment from its start to its end point; a circle within tol of its
  /// circle; an arc within tol of its circle inside its sweep, or within tol of one of its ends.
  /// \return 1 on, 0 off.
  int OnShape(const CFPoint& p, float tol) const;

  /// Bounding rectangle in plan: a point's own point; a line's two ends; a circle's square; an arc's two
  /// ends widened by every axis direction (0, 90, 180, 270 degrees) its sweep passes.
  CFRect GetRect() const;

  /// Archive record: x, y, z, r, a, b as little-endian floats (24 bytes).
  void Serialize(CArchive& ar);

 private:
  CFPoint OnCircle(double angle) const {
    return CFPoint(static_cast<float>(x + r * std::cos(angle)), static_cast<float>(y + r * std::sin(angle)), 0.0f);
  }
};
