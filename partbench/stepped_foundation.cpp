/*
 * Turns a stack of foundation steps into a closed triangle solid, a plan and an elevation. The
 * solid is built upwards: the bottom face, the sides of step 0, then for each further step a ledge
 * and its sides, and last the top face. The ring of corners that ends one part starts the next, so
 * neighbouring parts share their edges. Steps are read by index from three parallel arrays, and
 * the running elevation is the bottom plus the heights so far.
 */
#include "partbench/stepped_foundation.h"

#include <algorithm>
#include <cmath>

#include "scenecore/components/sb_object3d.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/geo_vertex.h"

CKv3DJiChu::CKv3DJiChu() : m_dX(0.0), m_dY(0.0), m_dZ(0.0), m_bRound(0) {
  m_aryA.Add(kDefaultStepSize);
  m_aryB.Add(kDefaultStepSize);
  m_aryH.Add(kDefaultStepHeight);
}

CKv3DJiChu::CKv3DJiChu(const CKv3DJiChu& other)
    : CPartbenchBase(other), m_dX(0.0), m_dY(0.0), m_dZ(0.0), m_bRound(0) {
  *this = other;
}

CKv3DJiChu::~CKv3DJiChu() = default;

CKv3DJiChu& CKv3DJiChu::operator=(const CKv3DJiChu& other) {
  // Needed because the arrays are emptied before the source is read; without it, self-assignment
  // would lose all steps.
  if (&other == this) return *this;
  m_dX = other.m_dX;
  m_dY = other.m_dY;
  m_dZ = other.m_dZ;
  m_bRound = other.m_bRound;
  m_aryA.RemoveAll();
  m_aryB.RemoveAll();
  m_aryH.RemoveAll();
  const int n = other.m_aryA.GetSize();
  for (int i = 0; i < n; ++i) {
    m_aryA.Add(other.m_aryA[i]);
    m_aryB.Add(i < other.m_aryB.GetSize() ? other.m_aryB[i] : kDefaultStepSize);
    m_aryH.Add(i < other.m_aryH.GetSize() ? other.m_aryH[i] : kDefaultStepHeight);
  }
  return *this;
}

namespace {

/// Faces go to the solid with their corners in the order given (right-hand normal outward).
void Face(CKVSBObject3D& solid, const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c) {
  solid.AddFace(a, b, c);
}

/// The four corners of a rectangular step of half sizes (a, b) at elevation z, counter-clockwise from above.
void Rectangle(double x, double y, double a, double b, double z, CGeoVertex v[4]) {
  v[0] = CGeoVertex(x - a, y - b, z);
  v[1] = CGeoVertex(x + a, y - b, z);
  v[2] = CGeoVertex(x + a, y + b, z);
  v[3] = CGeoVertex(x - a, y + b, z);
}

/// Side faces between a bottom ring and the top ring above it.
void RectangleSides(CKVSBObject3D& solid, const CGeoVertex v[4], const CGeoVertex t[4]) {
  // For k = 0 the first triangle runs along +x and then up, so its right-hand normal is -y,
  // outward from the low y side. The remainder joins corner 3 back to corner 0.
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    Face(solid, v[k], v[n], t[k]);
    Face(solid, t[k], v[n], t[n]);
  }
}

// Computes the rim points counter-clockwise from +x. The angle step is slightly above pi/10, so
// point 20 lands about 1.7e-7 radians past point 0 instead of exactly on it; closing the ring
// depends on the two merging by position.
void Rim(double x, double y, double r, double z, CGeoVertex p[CKv3DJiChu::kRimSegments + 1]) {
  for (int k = 0; k <= CKv3DJiChu::kRimSegments; ++k) {
    const double angle = k * CKv3DJiChu::kRimAngle;
    p[k] = CGeoVertex(x + r * std::cos(angle), y + r * std::sin(angle), z);
  }
}

}  // namespace

int CKv3DJiChu::Form3DModel(CKVSBObject3D* solid) {
  // The shortest array decides, so no index runs past an end. The length of m_aryB counts for
  // circular steps too, although their shape does not use it.
  const int n = std::min(GetStepCount(), std::min(m_aryB.GetSize(), m_aryH.GetSize()));
  if (solid == nullptr || n == 0) return 0;
  if (solid->vertices.empty()) {
    // The vertex index over the whole foundation, so that corners merge by position as they are added.
    double reach = 0.0, top = m_dZ, low = m_dZ;
    double level = m_dZ;
    for (int i = 0; i < n; ++i) {
      // Whole extents are used where the corners lie only half as far out, which leaves a margin.
      // A default foundation gives -1.5 to 1.5 in x and y and 0 to 0.5 in z, with its corners at
      // 0.75.
      reach = std::max(reach, std::max(std::fabs(m_aryA[i]), std::fabs(m_aryB[i])));
      level += m_aryH[i];
      // Both limits follow the running level, so a negative height extends the box downwards.
      top = std::max(top, level);
      low = std::min(low, level);
    }
    solid->SetOctaTreeBound(m_dX - reach, m_dY - reach, low, m_dX + reach, m_dY + reach, top);
  }

  CKVSBObject3D& s = *solid;
  double z = m_dZ;
  if (m_bRound == 0) {
    CGeoVertex v[4], t[4];
    Rectangle(m_dX, m_dY, m_aryA[0] / 2, m_aryB[0] / 2, z, v);
    // The corners run clockwise seen from above, which turns the normal down and out of the solid.
    Face(s, v[2], v[1], v[0]);
    Face(s, v[3], v[2], v[0]);
    z += m_aryH[0];
    Rectangle(m_dX, m_dY, m_aryA[0] / 2, m_aryB[0] / 2, z, t);
    RectangleSides(s, v, t);
    for (int i = 1; i < n; ++i) {
      CGeoVertex q[4];
      Rectangle(m_dX, m_dY, m_aryA[i] / 2, m_aryB[i] / 2, z, q);
      for (int k = 0; k < 4; ++k) {  // the ledge between the lower top and the upper bottom
        const int m = (k + 1) % 4;
        // One corner order serves both cases. With t[0] at (-2, -2) and t[1] at (2, -2), a q[0] at
        // (-1, -1) gives a normal pointing up, and a q[0] at (-3, -3) one pointing down.
        Face(s, t[k], t[m], q[k]);
        Face(s, t[m], q[m], q[k]);
      }
      z += m_aryH[i];
      // The ring t now holds the top of this step, from which the next ledge or the closing top
      // face starts.
      Rectangle(m_dX, m_dY, m_aryA[i] / 2, m_aryB[i] / 2, z, t);
      RectangleSides(s, q, t);
    }
    Face(s, t[1], t[2], t[0]);
    Face(s, t[2], t[3], t[0]);
    return 1;
  }

  CGeoVertex p[kRimSegments + 1], up[kRimSegments + 1];
  Rim(m_dX, m_dY, m_aryA[0] / 2, z, p);
  const CGeoVertex bottomCentre(m_dX, m_dY, z);
  // The fan takes each rim pair in reverse so that it faces down; the top fan takes them forwards.
  for (int k = 1; k <= kRimSegments; ++k) Face(s, bottomCentre, p[k], p[k - 1]);
  // Raises the walls from ring p, then moves p and z to the top of the step. Both are captured by
  // reference, so the next ledge and the top fan start from the updated values.
  auto sides = [&](double height) {
    for (int k = 0; k <= kRimSegments; ++k) up[k] = CGeoVertex(p[k].x, p[k].y, z + height);
    for (int k = 0; k < kRimSegments; ++k) {
      Face(s, p[k], p[k + 1], up[k]);
      Face(s, up[k], p[k + 1], up[k + 1]);
    }
    z += height;
    for (int k = 0; k <= kRimSegments; ++k) p[k] = up[k];
  };
  sides(m_aryH[0]);
  for (int i = 1; i < n; ++i) {
    CGeoVertex next[kRimSegments + 1];
    // The new rim must be computed before sides runs, while z is still the elevation of the ledge.
    Rim(m_dX, m_dY, m_aryA[i] / 2, z, next);
    for (int k = 0; k < kRimSegments; ++k) {
      Face(s, p[k], p[k + 1], next[k]);
      Face(s, next[k], p[k + 1], next[k + 1]);
    }
    for (int k = 0; k <= kRimSegments; ++k) p[k] = next[k];
    sides(m_aryH[i]);
  }
  const CGeoVertex topCentre(m_dX, m_dY, z);
  for (int k = 1; k <= kRimSegments; ++k) Face(s, p[k - 1], p[k], topCentre);
  return 1;
}

int CKv3DJiChu::DrawPingMian(CBase_SGT* drawing) {
  if (drawing == nullptr) return 1;
  const int n = GetStepCount();
  const float x = static_cast<float>(m_dX), y = static_cast<float>(m_dY);
  for (int i = 0; i < n; ++i) {
    if (m_bRound != 0) {
      // Circles are drawn before the length of m_aryB is looked at, so circular steps do not need
      // it. For rectangular steps, the first one without an entry there ends the plan.
      drawing->Draw_Circle(x, y, static_cast<float>(m_aryA[i] / 2), 1.0f);
      continue;
    }
    if (i >= m_aryB.GetSize()) break;
    CGeoVertex v[4];
    Rectangle(m_dX, m_dY, m_aryA[i] / 2, m_aryB[i] / 2, 0.0, v);
    for (int k = 0; k < 4; ++k) {
      const CGeoVertex& a = v[k];
      const CGeoVertex& b = v[(k + 1) % 4];
      drawing->Draw_Line(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                         static_cast<float>(b.y), 1.0f);
    }
  }
  return 1;
}

int CKv3DJiChu::DrawLiMian(CBase_SGT* drawing) {
  if (drawing == nullptr) return 1;
  const int n = std::min(GetStepCount(), m_aryH.GetSize());
  double level = m_dZ;
  for (int i = 0; i < n; ++i) {
    const float left = static_cast<float>(m_dX - m_aryA[i] / 2), right = static_cast<float>(m_dX + m_aryA[i] / 2);
    // Heights add up in double and are rounded only for drawing, so the top line of a step and the
    // bottom line of the next share one elevation. A default foundation gives a rectangle from
    // (-0.75, 0) to (0.75, 0.5).
    const float bottom = static_cast<float>(level), top = static_cast<float>(level + m_aryH[i]);
    drawing->Draw_Line(left, bottom, right, bottom, 1.0f);
    drawing->Draw_Line(right, bottom, right, top, 1.0f);
    drawing->Draw_Line(right, top, left, top, 1.0f);
    drawing->Draw_Line(left, top, left, bottom, 1.0f);
    level += m_aryH[i];
  }
  return 1;
}
