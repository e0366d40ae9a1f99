/*
 * Small stateless helpers for plane geometry; the angle of two coincident points comes out as 0.
 */
#include "widgetry/domain_records.h"

#include <cmath>

double GetLineAngle2P(double x1, double y1, double x2, double y2) { return std::atan2(y2 - y1, x2 - x1); }

double FloatAbs(float x) { return std::fabs(static_cast<double>(x)); }

void OffsetXY(float& x, float& y, float dx, float dy) {
  x += dx;
  y += dy;
}
