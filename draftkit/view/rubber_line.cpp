// Rubber-band previews drawn from the view's recorded points and current point.
#include "draftkit/view/rubber_line.h"

#include <cmath>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/view/view_kernel.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "widgetry/fshape.h"

CRubberLine::~CRubberLine() = default;

int CRubberLine::DrawRange(CTqViewKernel* /*pView*/, CDC& /*dc*/, int /*mode*/) { return 0; }

int CLineRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*mode*/) {
  if (pView->m_nInputCount < 1) return 0;
  const CFCoor& coor = pView->m_coor;
  dc.MoveTo(coor.FPtoDP(pView->m_ptInput[0]));
  for (int i = 1; i < pView->m_nInputCount; ++i) dc.LineTo(coor.FPtoDP(pView->m_ptInput[i]));
  dc.LineTo(coor.FPtoDP(pView->m_ptCur));
  return 1;
}

namespace {

/// Square drawing units: a doubled cross product below this makes the three points collinear (no circle to draw).
constexpr double kCollinearCross = 1e-5;
/// Drawing units: a difference or radius below this is zero; it only keeps divisions and radii finite.
constexpr double kDrawingZero = 1e-20;

void RectPath(CDC& dc, const CPoint& a, const CPoint& c) {
  dc.MoveTo(a);
  dc.LineTo(a.x, c.y);
  dc.LineTo(c);
  dc.LineTo(c.x, a.y);
  dc.LineTo(a);
}

}  // namespace

int CRectRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*mode*/) {
  if (pView->m_nInputCount < 1) return 0;
  RectPath(dc, pView->m_coor.FPtoDP(pView->m_ptInput[0]), pView->m_coor.FPtoDP(pView->m_ptCur));
  return 1;
}

int CRectSelectRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*mode*/) {
  if (pView->m_nInputCount < 1) return 0;
  const CPoint a = pView->m_coor.FPtoDP(pView->m_ptInput[0]);
  const CPoint c = pView->m_coor.FPtoDP(pView->m_ptCur);
  // Dragged to the left the window selects what it touches and shows dotted; to the right it is solid.
  CPen pen(c.x < a.x ? PS_DOT : PS_SOLID, 1, g_cTqProfile.m_crRubberLine);
  const int saved = dc.SaveDC();
  dc.SelectObject(&pen);
  dc.SetROP2(R2_XORPEN);
  dc.SetBkColor(g_cTqProfile.m_crBackground);
  RectPath(dc, a, c);
  dc.RestoreDC(saved);
  return 1;
}

int CCircleRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*mode*/) {
  if (pView->m_nInputCount < 1) return 0;
  const CPoint c = pView->m_coor.FPtoDP(pView->m_ptInput[0]);
  const int r = pView->m_coor.FPtoDP(pView->m_ptInput[0].Distance(pView->m_ptCur));
  CGdiObject* old = dc.SelectStockObject(NULL_BRUSH);
  dc.Ellipse(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
  if (old != nullptr) dc.SelectObject(old);
  return 1;
}

int CPieRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*mode*/) {
  if (pView->m_nInputCount < 2) return 0;
  const CFCoor& coor = pView->m_coor;
  const CPoint p0 = coor.FPtoDP(pView->m_ptInput[0]);
  const CPoint p1 = coor.FPtoDP(pView->m_ptInput[1]);
  const CPoint c = coor.FPtoDP(pView->m_ptCur);
  dc.MoveTo(p0);
  dc.LineTo(p1);
  const int r = coor.FPtoDP(pView->m_ptInput[0].Distance(pView->m_ptInput[1]));
  if (r > 0) dc.Arc(p0.x - r, p0.y - r, p0.x + r + 1, p0.y + r + 1, p1.x, p1.y, c.x, c.y);
  dc.MoveTo(p0);
  dc.LineTo(c);
  return 1;
}

int CArcRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*mode*/) {
  const CFCoor& coor = pView->m_coor;
  if (pView->m_nInputCount < 1) return 0;
  if (pView->m_nInputCount == 1) {
    dc.MoveTo(coor.FP2toDP(pView->m_ptInput[0]));
    dc.LineTo(coor.FP2toDP(pView->m_ptCur));
    return 1;
  }
  const CFPoint& a = pView->m_ptInput[0];
  const CFPoint& b = pView->m_ptInput[1];
  const CFPoint& e = pView->m_ptCur;
  // Two coinciding points give no circle (and would make the centre 0/0).
  if ((a.x == b.x && a.y == b.y) || (a.x == e.x && a.y == e.y) || (b.x == e.x && b.y == e.y)) return 0;
  const double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y, x2 = e.x, y2 = e.y;
  // Collinear points give no circle: the centre would lie beyond any pixel the view can address.
  const double d = 2 * (x0 - x1) * (y0 - y2) - 2 * (x0 - x2) * (y0 - y1);
  if (std::fabs(d) < kCollinearCross) return 0;
  const double s0 = x0 * x0 + y0 * y0, s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2;
  const double cx = ((s0 - s1) * (y0 - y2) - (s0 - s2) * (y0 - y1)) / d;
  double cy;
  if (std::fabs(y0 - y1) >= kDrawingZero)
    cy = (s0 - s1 - 2 * cx * (x0 - x1)) / (2 * (y0 - y1));
  else
    cy = (s0 - s2 - 2 * cx * (x0 - x2)) / (2 * (y0 - y2));
  const double r = std::sqrt((cx - x0) * (cx - x0) + (cy - y0) * (cy - y0));
  if (!std::isfinite(r) || r > 1e20 || r < kDrawingZero) return 0;
  const CPoint c = coor.FPtoDP(CFPoint(static_cast<float>(cx), static_cast<float>(cy), 0.0f));
  const int R = coor.FPtoDP(r);
  const CPoint p0 = coor.FPtoDP(a);
  const CPoint p1 = coor.FPtoDP(b);
  CFShape chord(a, b);
  if (chord.AtLeft(e))
    dc.Arc(c.x - R, c.y - R, c.x + R + 1, c.y + R + 1, p1.x, p1.y, p0.x, p0.y);
  else
    dc.Arc(c.x - R, c.y - R, c.x + R + 1, c.y + R + 1, p0.x, p0.y, p1.x, p1.y);
  return 1;
}

int CPolyRubberLine::DrawRange(CTqViewKernel* pView, CDC& dc, int /*mode*/) {
  if (pView->m_nInputCount < 1) return 0;
  const CFCoor& coor = pView->m_coor;
  const CPoint first = coor.FPtoDP(pView->m_ptInput[0]);
  dc.MoveTo(first);
  for (int i = 0; i < pView->m_nInputCount; ++i) dc.LineTo(coor.FPtoDP(pView->m_ptInput[i]));
  dc.LineTo(coor.FPtoDP(pView->m_ptCur));
  dc.LineTo(first);
  return 1;
}
