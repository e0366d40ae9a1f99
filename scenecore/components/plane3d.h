#pragma once
// An infinite plane in space with a three-way side test.

#include "scenecore/scenecore_export.h"
#include "widgetry/geo_vector.h"
#include "widgetry/geo_vertex.h"

namespace OldType {

/// The plane N.X + d = 0; the side where N.X + d is positive is "above". The normal is of unit length
/// only when the plane was built from three points.
class SCENECORE_API CKvPlane3D {
 public:
  /// Zero normal and offset 0: every point counts as on such a plane.
  CKvPlane3D() : normal(), offset(0.0) {}

  /// Copies the normal and the offset.
  CKvPlane3D(const CGeoVector& N, double d) : normal(N), offset(d) {}

  /// Plane with normal N (kept as passed, not normalised) through P: offset = -(N.P).
  CKvPlane3D(const CGeoVector& N, const CGeoVertex& P);

  /// Plane through three points: unit normal by the right-hand rule on P1, P2, P3, offset -(N.P1).
  /// \pre three distinct, non-collinear points. When two points coincide the plane keeps a zero normal
  ///      and offset 0; for exactly collinear points the normal is the zero vector and the offset 0.
  CKvPlane3D(const CGeoVertex& P1, const CGeoVertex& P2, const CGeoVertex& P3);

  CKvPlane3D(const CKvPlane3D&) = default;
  CKvPlane3D& operator=(const CKvPlane3D&) = default;

  /// Side of P with s = N.P + d, the stored normal not normalised (for a normal that is not of unit
  /// length s is that multiple of the signed distance).
  /// \retval 1 s > 1e-5 (above)  \retval -1 s < -1e-5 (below)  \retval 0 on the plane
  int IsPointOnMe(const CGeoVertex& P) const;

  CGeoVector normal;  ///< normal N
  double offset;      ///< d in N.X + d = 0
};

}  // namespace OldType
