#pragma once
// CFShoot: the toolkit's polyline vertex: a point and the bulge of the edge that leaves it.

#include <cmath>

#include "widgetry/fpoint.h"
#include "widgetry/widgetry_export.h"

class CArchive;

/// Vertex (x, y, z) of a polyline; c describes the edge from this vertex to the next: 0 a straight edge,
/// otherwise the signed half of the arc's central angle in radians (the angle between the chord and the
/// tangent), negative for a counter-clockwise arc. An arc that sweeps B counter-clockwise from P to Q thus
/// carries c = -B/2 at P. The 2D drawing writes it so and CFRegion::IsOrder and InRegion read it so.
/// IsCircle keeps the value test |c| >= 2 pi that the archive's readers know.
class WIDGETRY_API CFShoot {
 public:
  float x, y, z;
  float c;

  CFShoot() : x(0.0f), y(0.0f), z(0.0f), c(0.0f) {}
  /// (px, py, 0) with the bulge bulge.
  CFShoot(float px, float py, float bulge) : x(px), y(py), z(0.0f), c(bulge) {}
  /// (p.x, p.y, 0) with the bulge bulge.
  CFShoot(const CFPoint& p, float bulge) : x(p.x), y(p.y), z(0.0f), c(bulge) {}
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
