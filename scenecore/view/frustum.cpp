/*
 * Tests points, spheres and cubes against six stored planes. Each test leaves at the first plane
 * that rejects the shape, and none changes the planes.
 */
#include "scenecore/view/frustum.h"

namespace {

inline double PlaneValue(const double* p, double x, double y, double z) {
  return p[0] * x + p[1] * y + p[2] * z + p[3];
}

}  // namespace

int CKvFrustum::PointInFrustum(double x, double y, double z) const {
  for (const double* p : m_dFrustum)
    if (PlaneValue(p, x, y, z) <= 0.0) return 0;
  return 1;
}

int CKvFrustum::SphereInFrustum(double x, double y, double z, double radius) const {
  for (const double* p : m_dFrustum)
    if (PlaneValue(p, x, y, z) <= -radius) return 0;
  return 1;
}

// Planes are judged one by one, so different corners may satisfy different planes, and a cube
// outside near a frustum edge can still give 1.
int CKvFrustum::CubeInFrustum(double x, double y, double z, double size) const {
  for (const double* p : m_dFrustum) {
    bool anyInside = false;
    for (int corner = 0; corner < 8 && !anyInside; ++corner) {
      const double cx = (corner & 1) ? x + size : x - size;
      const double cy = (corner & 2) ? y + size : y - size;
      const double cz = (corner & 4) ? z + size : z - size;
      anyInside = PlaneValue(p, cx, cy, cz) > 0.0;
    }
    if (!anyInside) return 0;
  }
  return 1;
}
