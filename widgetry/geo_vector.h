#pragma once
// OldType::CGeoVector: the toolkit's double-precision vector. It holds its components as a CGeoVertex,
// so x, y and z are read and written directly and a vector compares with the vertex tolerance.

#include <cmath>

#include "widgetry/geo_vertex.h"
#include "widgetry/widgetry_export.h"

namespace OldType {

/// Vector of three doubles with dot product (*), cross product (^), length and normalising.
/// Sum, difference and equality are those of CGeoVertex.
class WIDGETRY_API CGeoVector : public CGeoVertex {
 public:
  /// The zero vector.
  CGeoVector() : CGeoVertex() {}
  CGeoVector(double dx, double dy, double dz) : CGeoVertex(dx, dy, dz) {}
  CGeoVector(float fx, float fy, float fz) : CGeoVertex(fx, fy, fz) {}
  /// The vector from the origin to p.
  CGeoVector(const CGeoVertex& p) : CGeoVertex(p) {}  // NOLINT(google-explicit-constructor)
  /// Copy and assignment copy the three components.
  CGeoVector(const CGeoVector& v) : CGeoVertex(v.x, v.y, v.z) {}
  CGeoVector& operator=(const CGeoVector& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
  }

  /// Scaling by a double stays available beside the dot product (it gives a CGeoVertex).
  using CGeoVertex::operator*;
  /// Dot product.
  double operator*(const CGeoVector& v) const { return x * v.x + y * v.y + z * v.z; }
  /// Cross product this × v.
  CGeoVector operator^(const CGeoVector& v) const {
    return CGeoVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }

  double Length() const { return std::sqrt(x * x + y * y + z * z); }
  /// Squared length.
  double Length2() const { return x * x + y * y + z * z; }

  /// Scales the vector to unit length in place. The zero vector has no direction and is left unchanged.
  void Normalize() {
    const double len = Length();
    if (len > 0.0) {
      x /= len;
      y /= len;
      z /= len;
    }
  }
};

}  // namespace OldType
