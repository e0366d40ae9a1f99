#pragma once
// CFShoot: the toolkit's polyline vertex: a point and the sweep of the segment that leaves it.

#include <cmath>

#include "widgetry/fpoint.h"
#include "widgetry/widgetry_export.h"

class CArchive;

/// Vertex (x, y, z) of a polyline; c is the sweep angle of the segment from this vertex to the next:
/// 0 a straight segment, non-zero an arc, |c| >= 2 pi a full circle.
class WIDGETRY_API CFShoot {
 public:
  float x, y, z;
  float c;

  CFShoot() : x(0.0f), y(0.0f), z(0.0f), c(0.0f) {}
  /// (px, py, 0) with the sweep sweep.
  CFShoot(float px, float py, float sweep) : x(px), y(py), z(0.0f), c(sweep) {}
  /// (p.x, p.y, 0) with the sweep sweep.
  CFShoot(const CFPoint& p, float sweep) : x(p.x), y(p.y), z(0.0f), c(sweep) {}
  CFShoot(const CFShoot&) = default;
  CFShoot& operator=(const CFShoot&) = default;

  float GetC() const { return c; }
  void SetC(float v) { c = v; }

  int IsLine() const { return c == 0.0f ? 1 : 0; }
  /// Any non-zero sweep, a full circle included.
  int IsArc() const { return c != 0.0f ? 1 : 0; }
  int IsCircle() const { return std::fabs(c) >= widgetry::kF2Pi ? 1 : 0; }

  /// Archive record: x, y, z, c as little-endian floats (16 bytes).
  void Serialize(CArchive& ar);
};
