#pragma once
// Angle conversions, the grid rounding function and the constant axis vectors of the view platform.
// They are the library's own helpers: inline here, not exported.

#include <cmath>

#include "widgetry/geo_vector.h"

namespace scenecore {

/// Radians to degrees.
constexpr double kRadToDeg = 57.2957795130823;
/// Degrees to radians, as the camera's projection set-up and fitting use it.
constexpr double kDegToRad = 0.0174532925199433;
/// The shorter degrees-to-radians factor of the camera's orientation operations.
constexpr double kDegToRadShort = 0.0174532925;

inline double RadiansToDegrees(double radians) { return radians * kRadToDeg; }
inline double DegreesToRadians(double degrees) { return degrees * kDegToRad; }

/// Where a grid of spacing `step` starts below `a`: n * step with n = trunc(a / step) for a > 0 and
/// trunc(a / step) - 1 otherwise (so a positive multiple of the step maps to itself, zero and negative
/// multiples to the step below). A zero step has no grid: `a` is returned.
inline double FloorToStep(double a, float step) {
  if (step == 0.0f) return a;
  const double t = std::trunc(a / step);
  const double n = a > 0.0 ? t : t - 1.0;
  return n * step;
}

/// Axis and origin vectors the camera passes as rotation axes and base points.
inline const OldType::CGeoVector G_vAxisX(1.0, 0.0, 0.0);
inline const OldType::CGeoVector G_vAxisY(0.0, 1.0, 0.0);
inline const OldType::CGeoVector G_vAxisZ(0.0, 0.0, 1.0);
inline const OldType::CGeoVector G_vOrigin(0.0, 0.0, 0.0);

}  // namespace scenecore
