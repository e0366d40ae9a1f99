/*
 * Composes affine transforms by building each elementary factor in a fresh identity matrix and
 * handing its elements to Multiply, which folds it into the stored one. Rotate chains three such
 * products, so the order of its calls matters. Applying a matrix reads the elements and overwrites
 * the caller's vectors.
 */
#include "scenecore/view/matrix44.h"

#include <cmath>
#include <cstring>

void CKvMatrix44::Identity() {
  std::memset(m_dData, 0, sizeof m_dData);
  m_dData[0] = m_dData[5] = m_dData[10] = m_dData[15] = 1.0;
}

void CKvMatrix44::SetData(const double* data) { std::memmove(m_dData, data, sizeof m_dData); }

void CKvMatrix44::Multiply(const double* B) {
  // Results gather in a local array because later sums still need the old elements, here and in B
  // when both are the same storage.
  double product[16];
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) {
      double sum = 0.0;
      for (int j = 0; j < 4; ++j) sum += B[4 * j + i] * m_dData[4 * k + j];
      product[4 * k + i] = sum;
    }
  }
  std::memcpy(m_dData, product, sizeof m_dData);
}

void CKvMatrix44::Translate(const OldType::CGeoVector& v) {
  CKvMatrix44 t;
  t.m_dData[12] = v.x;
  t.m_dData[13] = v.y;
  t.m_dData[14] = v.z;
  Multiply(t.m_dData);
}

void CKvMatrix44::Scale(const OldType::CGeoVector& s) {
  CKvMatrix44 t;
  t.m_dData[0] = s.x;
  t.m_dData[5] = s.y;
  t.m_dData[10] = s.z;
  Multiply(t.m_dData);
}

void CKvMatrix44::Rotate(const OldType::CGeoVector& point, const OldType::CGeoVector& axis, double angle) {
  const double len = axis.Length();
  if (len == 0.0) return;
  // Quaternions take the half angle: a quarter turn about z gives s = w = 0.7071 and qz = 0.7071,
  // hence m[0] = 0 and m[1] = 1, taking x to y.
  const double h = angle / 2.0;
  const double s = std::sin(h);
  const double w = std::cos(h);
  const double qx = axis.x / len * s, qy = axis.y / len * s, qz = axis.z / len * s;

  // Rotation matrix of the unit quaternion (w, qx, qy, qz), stored column-major.
  CKvMatrix44 r;
  double* m = r.m_dData;
  m[0] = 1.0 - 2.0 * (qy * qy + qz * qz);
  m[4] = 2.0 * (qx * qy - qz * w);
  m[8] = 2.0 * (qx * qz + qy * w);
  m[1] = 2.0 * (qx * qy + qz * w);
  m[5] = 1.0 - 2.0 * (qx * qx + qz * qz);
  m[9] = 2.0 * (qy * qz - qx * w);
  m[2] = 2.0 * (qx * qz - qy * w);
  m[6] = 2.0 * (qy * qz + qx * w);
  m[10] = 1.0 - 2.0 * (qx * qx + qy * qy);

  Translate(OldType::CGeoVector(-point.x, -point.y, -point.z));
  Multiply(r.m_dData);
  Translate(point);
}

void CKvMatrix44::ApplyMatrixToPoint(OldType::CGeoVector& p) const {
  const double* m = m_dData;
  // Copied first, since p.x is overwritten before the y and z rows use it.
  const double x = p.x, y = p.y, z = p.z;
  p.x = m[0] * x + m[4] * y + m[8] * z + m[12];
  p.y = m[1] * x + m[5] * y + m[9] * z + m[13];
  p.z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

void CKvMatrix44::ApplyMatrixToVector(OldType::CGeoVector& base, OldType::CGeoVector& v) const {
  // The tip must be formed before base is transformed; subtracting the two images then cancels the
  // translation.
  OldType::CGeoVector tip(base.x + v.x, base.y + v.y, base.z + v.z);
  ApplyMatrixToPoint(tip);
  ApplyMatrixToPoint(base);
  v = OldType::CGeoVector(tip.x - base.x, tip.y - base.y, tip.z - base.z);
}
