/*
 * Finds where a sight ray meets three axis-aligned planes and draws those planes as OpenGL line
 * grids. The plane records, the current-plane pointer and the owned hit point are shared state:
 * the ray search sets the last two, and drawing and the current-plane query read them. Drawing
 * also writes the grid step back into a plane's record, so the step reported to callers is that of
 * the last drawing, or 1 before one. Index 0, 1, 2 stands for x, y, z, and is recovered from the
 * current pointer by subtracting the array start.
 */
#include "scenecore/view/work_planes.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "scenecore/components/space_math.h"
#include "scenecore/view/camera.h"
#include "scenecore/view/view_math.h"

using OldType::CGeoVector;

namespace {

/// Least distance (model units) of a work-plane hit ahead of the eye; closer is the eye's own plane.
constexpr double kHitAheadDistance = 0.00001;
/// Plain ratio (grid tenths): a line this close to a whole tenth is a major line; the summed steps round.
constexpr double kMajorLineSlack = 1e-5;

CGeoVector AxisOf(int i) {
  return i == 0 ? scenecore::G_vAxisX : (i == 1 ? scenecore::G_vAxisY : scenecore::G_vAxisZ);
}

double Component(const CGeoVertex& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

void SetComponent(double* p, int i, double value) { p[i] = value; }

/// The grid step for an eye distance t: one decade finer than the decade of t, from 0.0001 to 100000.
float GridStepFor(double t) {
  static const float kSteps[] = {0.0001f, 0.001f, 0.01f, 0.1f, 1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f};
  // Limits are inclusive upper bounds: t = 50 stops at the limit 100 and gives step 10, as does t
  // = 100 itself, while 101 gives 100.
  static const double kLimits[] = {0.001, 0.01, 0.1, 1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0};
  for (int i = 0; i < 9; ++i)
    if (t <= kLimits[i]) return kSteps[i];
  return kSteps[9];
}

}  // namespace

CPlanes::CPlanes() {
  const float colours[3][4] = {{1, 0, 0, 0.2f}, {0, 1, 0, 0.2f}, {0, 0, 1, 0.2f}};
  for (int i = 0; i < 3; ++i) {
    SWorkPlane& p = m_aPlane[i];
    p.fOffset = 0.0f;
    for (int c = 0; c < 4; ++c) p.fColor[c] = colours[i][c];
    p.bEnable = i == 2 ? 1 : 0;
    p.bVisible = 1;
    p.fGridSize = 1.0f;
  }
}

// CopyFrom deletes the old point first, so this relies on the member initialiser having set
// m_pPlanePoint to null.
CPlanes::CPlanes(const CPlanes& other) { CopyFrom(other); }

CPlanes& CPlanes::operator=(const CPlanes& other) {
  // Without this test CopyFrom would delete the point and then read it through other.
  if (this != &other) CopyFrom(other);
  return *this;
}

CPlanes::~CPlanes() { delete m_pPlanePoint; }

void CPlanes::CopyFrom(const CPlanes& other) {
  for (int i = 0; i < 3; ++i) m_aPlane[i] = other.m_aPlane[i];
  // The pointer is carried over as an index into this object's own array; a plain copy would point
  // into other's records and dangle once other is gone.
  m_pCurPlane = other.m_pCurPlane == nullptr ? nullptr : &m_aPlane[other.m_pCurPlane - other.m_aPlane];
  delete m_pPlanePoint;
  m_pPlanePoint = other.m_pPlanePoint == nullptr ? nullptr : new CGeoVertex(*other.m_pPlanePoint);
  m_nMarkFlag = other.m_nMarkFlag;
  m_bUsingPlanePoint = other.m_bUsingPlanePoint;
}

CGeoVertex* CPlanes::GetPointOnWorkPlanes(const CGeoVertex& start, const CGeoVector& dir) {
  m_pCurPlane = nullptr;
  delete m_pPlanePoint;
  m_pPlanePoint = nullptr;
  double best = std::numeric_limits<double>::max();
  CGeoVertex bestPoint;
  // The second pass runs only if the first found nothing, so a steeply crossed plane wins over a
  // nearer flat one. With dir (0.1, 0, -0.99), a z plane hit at distance 40 beats an x plane at 5.
  for (int pass = 0; pass < 2 && m_pCurPlane == nullptr; ++pass) {
    for (int i = 0; i < 3; ++i) {
      SWorkPlane& plane = m_aPlane[i];
      if (!plane.bEnable) continue;
      if (pass == 0 && std::fabs(Component(dir, i)) <= 0.5) continue;  // too flat to this plane
      CGeoVertex hit;
      // The plane equation is axis * p + D = 0, so D is minus the offset: z = 3 has D = -3.
      if (CKvSpaceMath::IntersectPlaneAndLine(AxisOf(i), -static_cast<double>(plane.fOffset), start, dir, hit) != 2)
        continue;
      const CGeoVector toHit(hit - start);
      const double dist = toHit.Length();
      // The product rejects hits behind the start, but it grows with the length of dir; the
      // separate distance test still rejects a hit 0.000001 away when dir is 1000 long.
      if (toHit * dir > kHitAheadDistance && dist > kHitAheadDistance && dist < best) {
        best = dist;
        bestPoint = hit;
        m_pCurPlane = &plane;
      }
    }
  }
  if (m_pCurPlane == nullptr) return nullptr;
  m_pPlanePoint = new CGeoVertex(bestPoint);
  return m_pPlanePoint;
}

void CPlanes::GetCurrentWorkPlane(double& offset, CGeoVector& axis) const {
  if (m_pCurPlane == nullptr) return;
  offset = m_pCurPlane->fOffset;
  axis = AxisOf(static_cast<int>(m_pCurPlane - m_aPlane));
}

float CPlanes::GetActiveWorkPlaneGridSize() const {
  // Visibility is not consulted: an enabled but hidden plane still supplies its stored step.
  for (int i = 2; i >= 0; --i)
    if (m_aPlane[i].bEnable) return m_aPlane[i].fGridSize;
  return 0.0f;
}

void CPlanes::DrawWorkPlanes(C3dCamera* pCamera, bool highlight) {
  if (pCamera == nullptr) return;
  // Saves the enable flags changed below; every path from here must reach glPopAttrib. The blend
  // function is not set here, so the caller's applies.
  glPushAttrib(GL_ENABLE_BIT);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LINE_SMOOTH);
  // With no depth test the grid is drawn over whatever is already in the frame, so the order of
  // drawing matters.
  glDisable(GL_DEPTH_TEST);
  double ex, ey, ez;
  pCamera->GetEyePos(&ex, &ey, &ez);
  const CGeoVertex eye(ex, ey, ez);

  for (int i = 0; i < 3; ++i) {
    SWorkPlane& plane = m_aPlane[i];
    if (!plane.bEnable || !plane.bVisible) continue;
    const CGeoVector axis = AxisOf(i);
    const CGeoVertex onPlane = axis * static_cast<double>(plane.fOffset);
    const double d = CKvSpaceMath::Get_Plane_D(axis, onPlane);
    CGeoVertex c;
    // A plane the camera cannot project onto is skipped and keeps its previous grid step.
    if (!pCamera->ProjectCenterOfScreenOnPlane(d, axis, c)) continue;

    const bool emphasised = m_pCurPlane == &plane && m_bUsingPlanePoint && highlight;
    const float alpha = plane.fColor[3];
    const float gridAlpha = alpha + (emphasised ? 0.4f : 0.1f);
    const float tenthAlpha = alpha + (emphasised ? 0.6f : 0.3f);
    const float g = GridStepFor(eye.Distance(c));
    plane.fGridSize = g;

    // The two in-plane axes and the extent of the grid along each.
    const int u[2] = {i == 0 ? 1 : 0, i == 2 ? 1 : 2};
    double lo[2], hi[2];
    for (int k = 0; k < 2; ++k) {
      // Ends are taken on grid multiples so lines stay put as the view moves. For a centre at 23.4
      // and g = 10 the range is -50 to 90.
      lo[k] = scenecore::FloorToStep(Component(c, u[k]) - 7.0 * g, g);
      hi[k] = scenecore::FloorToStep(Component(c, u[k]) + 7.0 * g, g);
    }
    glColor4f(plane.fColor[0], plane.fColor[1], plane.fColor[2], gridAlpha);
    glBegin(GL_LINES);
    for (int k = 0; k < 2; ++k) {
      const int a = u[k], b = u[1 - k];
      // Rounded, not truncated: a float step such as 0.1 can make the quotient fall just under a
      // whole number, which would lose the last line.
      const int steps = static_cast<int>(std::lround((hi[k] - lo[k]) / g));
      for (int s = 0; s <= steps; ++s) {
        const double v = lo[k] + s * static_cast<double>(g);
        const double tenths = v / (10.0 * g);
        // With g = 1, the line at 30 gives 3.0 and is major; 31 gives 3.1 and is not.
        const bool major = std::fabs(tenths - std::round(tenths)) < kMajorLineSlack;
        if (major) glColor4f(0.0f, 0.0f, 0.0f, tenthAlpha);
        double p0[3], p1[3];
        SetComponent(p0, i, plane.fOffset);
        SetComponent(p1, i, plane.fOffset);
        SetComponent(p0, a, v);
        SetComponent(p1, a, v);
        SetComponent(p0, b, lo[1 - k]);
        SetComponent(p1, b, hi[1 - k]);
        glVertex3dv(p0);
        glVertex3dv(p1);
        // The current colour sticks to later vertices, so the plane's own is put back after a
        // black line.
        if (major) glColor4f(plane.fColor[0], plane.fColor[1], plane.fColor[2], gridAlpha);
      }
    }
    glEnd();
  }

  DrawAxes(pCamera);

  // The cross at the last hit, one grid step long along the plane's two axes.
  if (highlight && m_pPlanePoint != nullptr && m_pCurPlane != nullptr && m_pCurPlane->fGridSize > FLT_EPSILON &&
      m_nMarkFlag > 0 && m_bUsingPlanePoint) {
    const int i = static_cast<int>(m_pCurPlane - m_aPlane);
    const int u[2] = {i == 0 ? 1 : 0, i == 2 ? 1 : 2};
    // With step 10 and a hit at 23, the arm runs from 18 to 28. A hidden plane can carry the cross
    // too, sized by its stored step.
    const double half = m_pCurPlane->fGridSize / 2.0;
    glColor4f(m_pCurPlane->fColor[0], m_pCurPlane->fColor[1], m_pCurPlane->fColor[2], 1.0f);
    glBegin(GL_LINES);
    for (int k = 0; k < 2; ++k) {
      double p0[3] = {m_pPlanePoint->x, m_pPlanePoint->y, m_pPlanePoint->z};
      double p1[3] = {m_pPlanePoint->x, m_pPlanePoint->y, m_pPlanePoint->z};
      p0[u[k]] -= half;
      p1[u[k]] += half;
      glVertex3dv(p0);
      glVertex3dv(p1);
    }
    glEnd();
  }
  glPopAttrib();
}
