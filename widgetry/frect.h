#pragma once
// CFRect: the toolkit's single-precision rectangle in model units, given by two corners. A rectangle made
// with the default constructor is empty (all four values 0): it stands for "no extent", and a union with it
// gives the other rectangle.

#include "widgetry/fpoint.h"
#include "widgetry/widgetry_export.h"

class WIDGETRY_API CFRect {
 public:
  float x1, y1;  ///< first corner (the smaller values once normalised)
  float x2, y2;  ///< second corner

  /// The empty rectangle (0, 0)-(0, 0).
  CFRect() : x1(0.0f), y1(0.0f), x2(0.0f), y2(0.0f) {}
  CFRect(float ax1, float ay1, float ax2, float ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}
  /// The rectangle with the corners a and b in plan, normalised (the smaller values first).
  CFRect(const CFPoint& a, const CFPoint& b) : x1(a.x), y1(a.y), x2(b.x), y2(b.y) { Normalize(); }
  CFRect(const CFRect&) = default;
  CFRect& operator=(const CFRect&) = default;

  float Width() const { return x2 - x1; }
  float Height() const { return y2 - y1; }
  /// 1 when the rectangle covers no area (a side of length 0 or less).
  int IsEmpty() const { return x2 <= x1 || y2 <= y1 ? 1 : 0; }
  /// 1 for the rectangle the default constructor makes.
  int IsNull() const { return x1 == 0.0f && y1 == 0.0f && x2 == 0.0f && y2 == 0.0f ? 1 : 0; }
  /// Puts the smaller values into the first corner.
  void Normalize() {
    if (x2 < x1) {
      const float t = x1;
      x1 = x2;
      x2 = t;
    }
    if (y2 < y1) {
      const float t = y1;
      y1 = y2;
      y2 = t;
    }
  }
  /// 1 when (x, y) lies in the normalised rectangle grown by tol on every side, the border included.
  int FpInFRect(float x, float y, float tol) const {
    const float lx = x1 < x2 ? x1 : x2, hx = x1 < x2 ? x2 : x1;
    const float ly = y1 < y2 ? y1 : y2, hy = y1 < y2 ? y2 : y1;
    return x >= lx - tol && x <= hx + tol && y >= ly - tol && y <= hy + tol ? 1 : 0;
  }
  /// Normalises the rectangle and widens it to contain (x, y). The rectangle counts as it stands: a null
  /// one is the point (0, 0) here (start from a point of the set to collect an extent).
  void Include(float x, float y) {
    Normalize();
    if (x < x1) x1 = x;
    if (x > x2) x2 = x;
    if (y < y1) y1 = y;
    if (y > y2) y2 = y;
  }
  /// The smallest normalised rectangle holding both; a null rectangle (the default) adds nothing.
  CFRect operator|(const CFRect& r) const {
    CFRect u(*this);
    u |= r;
    return u;
  }
  CFRect& operator|=(const CFRect& r) {
    if (r.IsNull()) return *this;
    if (IsNull()) {
      *this = r;
      Normalize();
      return *this;
    }
    Include(r.x1, r.y1);
    Include(r.x2, r.y2);
    return *this;
  }
  /// 1 when exact equal corners.
  int operator==(const CFRect& r) const { return x1 == r.x1 && y1 == r.y1 && x2 == r.x2 && y2 == r.y2 ? 1 : 0; }
  int operator!=(const CFRect& r) const { return *this == r ? 0 : 1; }
};
