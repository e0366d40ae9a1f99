#pragma once
// CVector3: the toolkit's single-precision vector of the camera record and the GL display classes.

#include <cmath>

#include "widgetry/widgetry_export.h"

class WIDGETRY_API CVector3 {
 public:
  /// Vectors shorter than this (in single precision) are not normalised.
  static constexpr float kMinNormalizeLength = 1e-5f;

  float x, y, z;

  /// Leaves x, y and z unset (value-initialise, CVector3{}, for a zero vector).
  CVector3() = default;
  CVector3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
  /// Copy and assignment copy the three floats.
  CVector3(const CVector3&) = default;
  CVector3& operator=(const CVector3&) = default;

  CVector3 operator+(const CVector3& v) const { return CVector3(x + v.x, y + v.y, z + v.z); }
  CVector3 operator-(const CVector3& v) const { return CVector3(x - v.x, y - v.y, z - v.z); }
  CVector3 operator*(float k) const { return CVector3(x * k, y * k, z * k); }
  /// Every component divided by k. A zero divisor has no quotient: the vector comes back unchanged.
  CVector3 operator/(float k) const { return k != 0.0f ? CVector3(x / k, y / k, z / k) : *this; }
  /// Cross product this × v.
  CVector3 operator^(const CVector3& v) const {
    return CVector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  /// Dot product.
  float operator*(const CVector3& v) const { return x * v.x + y * v.y + z * v.z; }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  /// Length of v - this.
  float Dist(const CVector3& v) const { return (v - *this).Magnitude(); }
  /// Scales to unit length by multiplying with the reciprocal length, only when the length is at least
  /// kMinNormalizeLength; a shorter vector is left unchanged.
  void Normalize() {
    const float len = Magnitude();
    if (len >= kMinNormalizeLength) {
      const float inv = 1.0f / len;
      x *= inv;
      y *= inv;
      z *= inv;
    }
  }
};
