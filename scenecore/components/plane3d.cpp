/*
 * Builds planes as a normal and an offset, and tells which side of one a point lies on.
 */
#include "scenecore/components/plane3d.h"

#include "scenecore/components/space_math.h"

namespace OldType {

CKvPlane3D::CKvPlane3D(const CGeoVector& N, const CGeoVertex& P)
    : normal(N), offset(CKvSpaceMath::Get_Plane_D(N, P)) {}

CKvPlane3D::CKvPlane3D(const CGeoVertex& P1, const CGeoVertex& P2, const CGeoVertex& P3)
    : normal(), offset(0.0) {
  // A rejected triple leaves the zero normal (and offset 0) in place.
  CKvSpaceMath::PlaneFromPoints(P1, P2, P3, normal, offset);
}

// Returns 1 on the side the normal points to, -1 behind, 0 within tolerance. For normal (0, 0, 1)
// and offset -5, z = 7 gives s = 2. s is a distance only for a unit normal.
int CKvPlane3D::IsPointOnMe(const CGeoVertex& P) const {
  const double s = normal.x * P.x + normal.y * P.y + normal.z * P.z + offset;
  if (s > CKvSpaceMath::kZeroTolerance) return 1;
  if (s < -CKvSpaceMath::kZeroTolerance) return -1;
  return 0;
}

}  // namespace OldType
