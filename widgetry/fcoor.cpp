/*
 * Converts between model points and device pixels. On the way out, a point is projected by the two
 * angles to (u, v), shifted by the origin, flipped in y if asked, scaled and passed through
 * DeviceRound. The way back divides by the scale and adds the origin, and DPtoFP3 also undoes the
 * projection. FP2toDP and DPtoFP leave the angles out, so they pair with each other and not with
 * the projecting FPtoDP.
 */
#include "widgetry/fcoor.h"

#include <climits>
#include <cmath>

CFCoor::CFCoor()
    : m_ptOrigin(),
      m_fScale(1.0f),
      m_bReverseY(true),
      m_fReserved{0.0f, 0.0f, 0.0f, 0.0f},
      m_fAlpha(0.0f),
      m_fBeta(static_cast<float>(widgetry::kFPi / 2.0)) {}

CFCoor::CFCoor(const CFPoint& origin, float scale, bool reverseY)
    : m_ptOrigin(origin.x, origin.y, 0.0f),
      m_fScale(scale),
      m_bReverseY(reverseY),
      m_fReserved{0.0f, 0.0f, 0.0f, 0.0f},
      m_fAlpha(0.0f),
      m_fBeta(0.0f) {}

void CFCoor::TouYing3Dto2D(double x, double y, double z, double alpha, double beta, double& u,
                           double& v) const {
  const double ca = std::cos(alpha), sa = std::sin(alpha);
  u = x * ca + y * sa;
  v = std::sin(beta) * (y * ca - x * sa) + std::cos(beta) * z;
}

void CFCoor::FanTouYing2Dto3D(double u, double v, double alpha, double beta, double& x, double& y,
                              double& z) const {
  const double ca = std::cos(alpha), sa = std::sin(alpha), sb = std::sin(beta);
  if (std::fabs(sb) > kSineEpsilon) {
    x = u * ca - v * sa / sb;
    // This uses the x just computed. Dividing by sa fails near zero, but there ca is close to 1 or
    // -1, so the other form takes over. For alpha 90 degrees and beta 90 degrees, (u, v) = (3, 4)
    // gives x = -4, y = 3.
    y = std::fabs(sa) > kSineEpsilon ? (u - x * ca) / sa : v / (sb * ca);
    z = 0.0;
  } else {
    x = u * ca;
    y = u * sa;
    z = v;
  }
}

CFPoint CFCoor::PointTouYing(const CFPoint& p) const {
  double u = 0.0, v = 0.0;
  TouYing3Dto2D(p.x, p.y, p.z, m_fAlpha, m_fBeta, u, v);
  return CFPoint(static_cast<float>(u), static_cast<float>(v), 0.0f);
}

int CFCoor::DeviceRound(double t) {
  const double twice = 2.0 * t + 1.0;
  // NaN would pass both comparisons below and reach the cast, which is undefined for it and for
  // values outside int. In range, 2.5 gives 6, then 3.
  if (std::isnan(twice)) return 0;
  if (twice >= static_cast<double>(INT_MAX)) return INT_MAX / 2;
  if (twice <= static_cast<double>(INT_MIN)) return INT_MIN / 2;
  return static_cast<int>(twice) / 2;
}

CPoint CFCoor::FPtoDP(const CFPoint& p) const {
  double ud = 0.0, v = 0.0;
  TouYing3Dto2D(p.x, p.y, p.z, m_fAlpha, m_fBeta, ud, v);
  const float u = static_cast<float>(ud);
  const double dy = m_bReverseY ? m_ptOrigin.y - v : v - m_ptOrigin.y;
  return CPoint(DeviceRound((static_cast<double>(u) - m_ptOrigin.x) * m_fScale), DeviceRound(dy * m_fScale));
}

// With origin (10, 20), scale 2 and reversed y, (13, 15) becomes pixel (6, 10), and DPtoFP turns
// that back into (13, 15).
CPoint CFCoor::FP2toDP(const CFPoint& p) const {
  const double dx = static_cast<double>(p.x) - m_ptOrigin.x;
  const double dy = m_bReverseY ? static_cast<double>(m_ptOrigin.y) - p.y : static_cast<double>(p.y) - m_ptOrigin.y;
  return CPoint(DeviceRound(dx * m_fScale), DeviceRound(dy * m_fScale));
}

int CFCoor::FPtoDP(double length) const { return DeviceRound(length * m_fScale); }

double CFCoor::DPtoFP(int pixels) const { return PixelsToModel(pixels); }

CFPoint CFCoor::DPtoFP(const CPoint& pt) const {
  const double dy = PixelsToModel(pt.y);
  return CFPoint(static_cast<float>(PixelsToModel(pt.x) + m_ptOrigin.x),
                 static_cast<float>(m_bReverseY ? m_ptOrigin.y - dy : m_ptOrigin.y + dy), m_ptOrigin.z);
}

CFPoint CFCoor::DPtoFP3(const CPoint& pt) const {
  const double u = PixelsToModel(pt.x) + m_ptOrigin.x;
  const double dy = PixelsToModel(pt.y);
  const double v = m_bReverseY ? m_ptOrigin.y - dy : m_ptOrigin.y + dy;
  double x = 0.0, y = 0.0, z = 0.0;
  FanTouYing2Dto3D(u, v, m_fAlpha, m_fBeta, x, y, z);
  return CFPoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

CRect CFCoor::FPtoDP(const CFRect& rect) const {
  // Two opposite corners are not enough: in plan view with alpha at 45 degrees, (0, 0) and (1, 1)
  // both project to v = 0, and the height would vanish.
  const CFPoint corners[4] = {CFPoint(rect.x1, rect.y1, 0.0f), CFPoint(rect.x2, rect.y1, 0.0f),
                              CFPoint(rect.x2, rect.y2, 0.0f), CFPoint(rect.x1, rect.y2, 0.0f)};
  CPoint p = FPtoDP(corners[0]);
  CRect r(p.x, p.y, p.x, p.y);
  for (int i = 1; i < 4; ++i) {
    p = FPtoDP(corners[i]);
    if (p.x < r.left) r.left = p.x;
    if (p.x > r.right) r.right = p.x;
    if (p.y < r.top) r.top = p.y;
    if (p.y > r.bottom) r.bottom = p.y;
  }
  return r;
}

CFRect CFCoor::DPtoFP(const CRect& rect) const {
  // With reversed y the device top has the larger model y, so the CFRect constructor's normalising
  // is needed here.
  return CFRect(DPtoFP(CPoint(rect.left, rect.top)), DPtoFP(CPoint(rect.right, rect.bottom)));
}
