#pragma once
// CFRect: the toolkit's single-precision rectangle in model units, given by two corners. A rectangle made
// with the default constructor is empty (all four values 0).

#include "widgetry/widgetry_export.h"

class WIDGETRY_API CFRect {
 public:
  float x1, y1;  ///< first corner (the smaller values once normalised)
  float x2, y2;  ///< second corner

  /// The empty rectangle (0, 0)-(0, 0).
  CFRect() : x1(0.0f), y1(0.0f), x2(0.0f), y2(0.0f) {}
  CFRect(float ax1, float ay1, float ax2, float ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}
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
  /// 1 when exact equal corners.
  int operator==(const CFRect& r) const { return x1 == r.x1 && y1 == r.y1 && x2 == r.x2 && y2 == r.y2 ? 1 : 0; }
  int operator!=(const CFRect& r) const { return *this == r ? 0 : 1; }
};
