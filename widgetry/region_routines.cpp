#include "widgetry/region_routines.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Left normal of the chord of an edge, unit length; false for a chord of no length.
bool ChordFrame(const CDomainEdge& e, double& mx, double& my, double& nx, double& ny, double& len) {
  const double dx = static_cast<double>(e.m_fX2) - e.m_fX1, dy = static_cast<double>(e.m_fY2) - e.m_fY1;
  len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0.0) return false;
  mx = 0.5 * (static_cast<double>(e.m_fX1) + e.m_fX2);
  my = 0.5 * (static_cast<double>(e.m_fY1) + e.m_fY2);
  nx = -dy / len;
  ny = dx / len;
  return true;
}

bool IsArc(const CDomainEdge& e) { return e.m_nKind == 1 && e.m_fSweep != 0.0f && e.m_fR > 0.0f; }

// Signed area of the circular segment between an arc edge and its chord: positive for a counter-clockwise
// arc, which bulges to the right of its chord and so adds to a counter-clockwise boundary.
double SegmentArea(const CDomainEdge& e) {
  const double b = e.m_fSweep, r = e.m_fR;
  return 0.5 * r * r * (b - std::sin(b));
}

// Centroid of that segment: on the ray from the centre through the middle of the arc.
void SegmentCentroid(const CDomainEdge& e, double& cx, double& cy) {
  const double theta = std::fabs(static_cast<double>(e.m_fSweep)), r = e.m_fR;
  double mx, my, nx, ny, len;
  ChordFrame(e, mx, my, nx, ny, len);
  const double sigma = e.m_fSweep > 0.0f ? 1.0 : -1.0;
  const double s = std::sin(0.5 * theta);
  const double d = 4.0 * r * s * s * s / (3.0 * (theta - std::sin(theta)));
  cx = e.m_fCX - sigma * nx * d;
  cy = e.m_fCY - sigma * ny * d;
}

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0.0;
  if (t < 0.0) t = 0.0;
  if (t > 1.0) t = 1.0;
  const double qx = ax + t * dx - px, qy = ay + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}

// Angle of (x, y) about the centre, measured from the arc's start in the arc's own turning sense, in
// [0, 2 pi).
double AngleAlongArc(const CDomainEdge& e, double x, double y) {
  const double a0 = std::atan2(static_cast<double>(e.m_fY1) - e.m_fCY, static_cast<double>(e.m_fX1) - e.m_fCX);
  const double a = std::atan2(y - e.m_fCY, x - e.m_fCX);
  double t = e.m_fSweep > 0.0f ? a - a0 : a0 - a;
  t = std::fmod(t, 2.0 * kPi);
  if (t < 0.0) t += 2.0 * kPi;
  return t;
}

}  // namespace

int ChangeToEdge(const CFRegion& region, CArray<CDomainEdge, const CDomainEdge&>& edges) {
  edges.RemoveAll();
  const int n = region.GetSize();
  for (int i = 0; i < n; ++i) {
    const CFShoot& p = region[i];
    const CFShoot& q = region[(i + 1) % n];
    CDomainEdge e;
    e.m_fX1 = p.x;
    e.m_fY1 = p.y;
    e.m_fX2 = q.x;
    e.m_fY2 = q.y;
    const double sweep = -2.0 * static_cast<double>(p.c);
    double mx, my, nx, ny, len;
    if (p.c != 0.0f && std::fabs(static_cast<double>(p.c)) < kPi && ChordFrame(e, mx, my, nx, ny, len)) {
      const double h = 0.5 * std::fabs(sweep);
      const double r = len / (2.0 * std::sin(h));
      const double sigma = sweep > 0.0 ? 1.0 : -1.0;
      // The centre lies left of the chord for a counter-clockwise arc, right of it for a clockwise one;
      // past a half circle (cos h < 0) it crosses to the other side.
      e.m_nKind = 1;
      e.m_nSense = sweep > 0.0 ? 1 : -1;
      e.m_fR = static_cast<float>(r);
      e.m_fSweep = static_cast<float>(sweep);
      e.m_fCX = static_cast<float>(mx + sigma * nx * r * std::cos(h));
      e.m_fCY = static_cast<float>(my + sigma * ny * r * std::cos(h));
    }
    edges.Add(e);
  }
  return edges.GetSize();
}

double CPointInDomain::Get_Area() const {
  if (m_pEdge == nullptr || m_nEdgeCount <= 0) return 0.0;
  double area = 0.0;
  for (int i = 0; i < m_nEdgeCount; ++i) {
    const CDomainEdge& e = m_pEdge[i];
    if (!e.m_nUsed) continue;
    area += 0.5 * (static_cast<double>(e.m_fX1) * e.m_fY2 - static_cast<double>(e.m_fX2) * e.m_fY1);
    if (IsArc(e)) area += SegmentArea(e);
  }
  return area;
}

CFPoint CPointInDomain::Get_Centroid() const {
  if (m_pEdge == nullptr || m_nEdgeCount <= 0) return CFPoint(0.0f, 0.0f, 0.0f);
  double area = 0.0, sx = 0.0, sy = 0.0;
  for (int i = 0; i < m_nEdgeCount; ++i) {
    const CDomainEdge& e = m_pEdge[i];
    if (!e.m_nUsed) continue;
    // Triangle (origin, start, end): area and first moments.
    const double x1 = e.m_fX1, y1 = e.m_fY1, x2 = e.m_fX2, y2 = e.m_fY2;
    const double at = 0.5 * (x1 * y2 - x2 * y1);
    area += at;
    sx += at * (x1 + x2) / 3.0;
    sy += at * (y1 + y2) / 3.0;
    if (IsArc(e)) {
      const double as = SegmentArea(e);
      double cx, cy;
      SegmentCentroid(e, cx, cy);
      area += as;
      sx += as * cx;
      sy += as * cy;
    }
  }
  if (area == 0.0 || !std::isfinite(area)) return CFPoint(0.0f, 0.0f, 0.0f);
  return CFPoint(static_cast<float>(sx / area), static_cast<float>(sy / area), 0.0f);
}

int CPointInDomain::Point_In_Domain(float x, float y) {
  m_nLastResult = 0;
  if (m_pEdge == nullptr || m_nEdgeCount <= 0) return 0;
  const double px = x, py = y;
  bool inside = false;
  for (int i = 0; i < m_nEdgeCount; ++i) {
    const CDomainEdge& e = m_pEdge[i];
    if (!e.m_nUsed) continue;
    const double x1 = e.m_fX1, y1 = e.m_fY1, x2 = e.m_fX2, y2 = e.m_fY2;
    // Crossing of the chord with the ray to +x (half-open in y so a vertex counts once).
    if ((y1 > py) != (y2 > py)) {
      const double xc = x1 + (py - y1) * (x2 - x1) / (y2 - y1);
      if (xc > px) inside = !inside;
    }
    if (IsArc(e)) {
      // The segment between the arc and its chord belongs to the region exactly when it bulges out of the
      // chord polygon, so a point in it flips the chord polygon's answer.
      const double dx = px - e.m_fCX, dy = py - e.m_fCY;
      if (dx * dx + dy * dy < static_cast<double>(e.m_fR) * e.m_fR) {
        double mx, my, nx, ny, len;
        ChordFrame(e, mx, my, nx, ny, len);
        const double side = (px - mx) * nx + (py - my) * ny;
        const double arcSide = e.m_fSweep > 0.0f ? -1.0 : 1.0;  // the arc lies right of a ccw chord
        if (side * arcSide > 0.0) inside = !inside;
      }
    }
  }
  m_nLastResult = inside ? 1 : 0;
  return m_nLastResult;
}

int CPointInDomain::Point_On_Edge_Domain(float x, float y) {
  m_nLastResult = 0;
  if (m_pEdge == nullptr || m_nEdgeCount <= 0) return 0;
  const double tol = m_fTolerance > 0.0f ? m_fTolerance : kDefaultTolerance;
  for (int i = 0; i < m_nEdgeCount; ++i) {
    const CDomainEdge& e = m_pEdge[i];
    if (!e.m_nUsed) continue;
    if (!IsArc(e)) {
      if (DistanceToSegment(x, y, e.m_fX1, e.m_fY1, e.m_fX2, e.m_fY2) <= tol) return m_nLastResult = 1;
      continue;
    }
    const double dx = static_cast<double>(x) - e.m_fCX, dy = static_cast<double>(y) - e.m_fCY;
    if (std::fabs(std::sqrt(dx * dx + dy * dy) - e.m_fR) > tol) continue;
    if (AngleAlongArc(e, x, y) <= std::fabs(static_cast<double>(e.m_fSweep))) return m_nLastResult = 1;
    // Near either end the angle test may fall just outside the sweep.
    if (DistanceToSegment(x, y, e.m_fX1, e.m_fY1, e.m_fX1, e.m_fY1) <= tol ||
        DistanceToSegment(x, y, e.m_fX2, e.m_fY2, e.m_fX2, e.m_fY2) <= tol)
      return m_nLastResult = 1;
  }
  return 0;
}
