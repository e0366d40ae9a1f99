#pragma once
// CKvMatrix44: a 4 x 4 double matrix kept in OpenGL's element order.

#include "scenecore/scenecore_export.h"
#include "widgetry/geo_vector.h"

/// Sixteen doubles in column-major order, as OpenGL stores a matrix: the element in row r and column c
/// is m_dData[4c + r], so an affine transform's translation sits in elements 12, 13 and 14. Points are
/// column vectors (x, y, z, 1). A plain value; a new matrix is the identity.
///
/// Every composing operation replaces M by (new factor) * M: the new transform acts after everything
/// already in M. Angles are radians.
class SCENECORE_API CKvMatrix44 {
 public:
  CKvMatrix44() { Identity(); }
  CKvMatrix44(const CKvMatrix44&) = default;
  CKvMatrix44& operator=(const CKvMatrix44&) = default;

  /// M := identity.
  void Identity();
  /// Copies sixteen values in storage (column-major) order.
  void SetData(const double* data);
  /// M := B * M, with B given as sixteen column-major values (B may alias M's own data).
  void Multiply(const double* B);
  /// M := T(v) * M.
  void Translate(const OldType::CGeoVector& v);
  /// M := S * M, S the diagonal (s.x, s.y, s.z, 1).
  void Scale(const OldType::CGeoVector& s);
  /// M := T(point) * R(axis, angle) * T(-point) * M: a rotation by `angle` radians about the line through
  /// `point` along `axis`, counter-clockwise seen from the axis tip. An axis of zero length has no
  /// direction: M is left unchanged.
  void Rotate(const OldType::CGeoVector& point, const OldType::CGeoVector& axis, double angle);

  /// p := the first three components of M * (p, 1); no perspective division.
  void ApplyMatrixToPoint(OldType::CGeoVector& p) const;
  /// v := M(base + v) - M(base), then base := M(base): the base point is transformed as well.
  void ApplyMatrixToVector(OldType::CGeoVector& base, OldType::CGeoVector& v) const;

  double m_dData[16];  ///< column-major elements, ready for glMultMatrixd / glLoadMatrixd
};
