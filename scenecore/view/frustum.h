#pragma once
// CKvFrustum: the six planes of a view frustum with containment tests.

#include "scenecore/scenecore_export.h"

/// Six planes (a, b, c, d), (a, b, c) of unit length pointing into the frustum, in the order right,
/// left, bottom, top, far, near. The camera fills them; a plain value with no constructor of its own.
class SCENECORE_API CKvFrustum {
 public:
  enum Plane { kRight = 0, kLeft, kBottom, kTop, kFar, kNear, kPlaneCount };

  /// 1 when a.x + b.y + c.z + d > 0 for all six planes (a point on a plane is outside), else 0.
  int PointInFrustum(double x, double y, double z) const;
  /// 1 when the plane value of the centre exceeds -radius for all six planes (touching from outside is
  /// outside), else 0.
  int SphereInFrustum(double x, double y, double z, double radius) const;
  /// 1 when, for every plane, at least one of the eight corners (x +- size, y +- size, z +- size) gives a
  /// value > 0, else 0.
  int CubeInFrustum(double x, double y, double z, double size) const;

  double m_dFrustum[kPlaneCount][4];  ///< a, b, c, d per plane
};
