// The DXF drawing window: painting the toolkit's drawing model through the window layer's device context,
// zoom to everything, and picking entity ids by click and by window.
//
// Every entity is first turned into shapes in model units (runs of points, open or closed, filled or not);
// the extent, the hit tests and most of the painting work on those shapes, so that what is drawn is what
// is picked.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "widgetry/acad_color.h"
#include "widgetry/dxf_entity.h"
#include "widgetry/dxf_model.h"
#include "widgetry/dxf_wnd_shapes.h"
#include "widgetry/view_wnds.h"

namespace {

using dxfwnd::Pt;
using dxfwnd::Shape;

/// Texts smaller than this many pixels are not drawn (they still count for picking and the extent).
constexpr int kSmallestTextPixels = 4;
constexpr double kPi = 3.14159265358979323846;
/// A dash pattern shorter than this many pixels draws solid.
constexpr double kShortestPatternPixels = 4.0;
/// A run longer than this many dash patterns draws solid (a line zoomed far beyond the window would
/// otherwise take millions of dashes).
constexpr double kMostPatterns = 20000.0;
/// Pixels: a dash element with this little left is done; the running sums round, a pixel never does.
constexpr double kDashDone = 1e-9;
/// Highlight of picked entities and the pen width it is drawn with.
constexpr COLORREF kHighlight = RGB(255, 0, 255);
constexpr int kHighlightWidth = 2;

/// Whether the entity is drawn and picked at all.
bool IsShown(const ACAD_ENTITY* e) { return e != nullptr && e->m_nInvisible == 0 && e->m_nPaperSpace == 0; }

std::vector<Shape> ShapesOf(ACAD_ENTITY* e) { return dxfwnd::EntityShapes(e); }

bool InPolygon(const std::vector<Pt>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt& a = poly[i];
    const Pt& b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

double SegmentDistance(const Pt& a, const Pt& b, double x, double y) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

/// The segments of a shape, the closing one included.
template <typename F>
void ForEachSegment(const Shape& s, F f) {
  const size_t n = s.pts.size();
  for (size_t i = 0; i + 1 < n; ++i) f(s.pts[i], s.pts[i + 1]);
  if (s.closed && n > 2) f(s.pts[n - 1], s.pts[0]);
}

bool SegmentsCross(const Pt& a, const Pt& b, const Pt& c, const Pt& d) {
  auto orient = [](const Pt& p, const Pt& q, const Pt& r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  const double d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
  return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
         std::min(a.x, b.x) <= std::max(c.x, d.x) && std::min(c.x, d.x) <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= std::max(c.y, d.y) && std::min(c.y, d.y) <= std::max(a.y, b.y);
}

COLORREF ColourOf(int index, COLORREF background) {
  if (index == kAcadColorDefault) {
    // White on a light background is drawn black, as CAD programs do.
    const int lum = (GetRValue(background) * 30 + GetGValue(background) * 59 + GetBValue(background) * 11) / 100;
    return lum > 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
  }
  int r = 0, g = 0, b = 0;
  Get_AcadRGB(index, r, g, b);
  return RGB(r, g, b);
}

}  // namespace

// ---- Transform --------------------------------------------------------------------------------------------------

namespace {

/// Client pixel of a model point through the window's transform, in double precision.
Pt ToClient(const CFCoor& c, double x, double y) {
  const double dy = c.m_bReverseY ? static_cast<double>(c.m_ptOrigin.y) - y : y - static_cast<double>(c.m_ptOrigin.y);
  return {(x - c.m_ptOrigin.x) * c.m_fScale, dy * c.m_fScale};
}

std::vector<Shape> ClientShapesOf(ACAD_ENTITY* e, const CFCoor& c) {
  std::vector<Shape> shapes = ShapesOf(e);
  for (Shape& s : shapes) {
    for (Pt& p : s.pts) p = ToClient(c, p.x, p.y);
    for (double& v : s.dash) v *= c.m_fScale;
    s.at = ToClient(c, s.at.x, s.at.y);
    s.height *= c.m_fScale;
    if (c.m_bReverseY == false) s.angle = -s.angle;  // pixels grow downward: the picture is mirrored
  }
  return shapes;
}

/// The font a text shape is drawn with when its height comes to `pixels`: a text too small to read is drawn
/// at the smallest legible size (from the same base point).
void MakeTextFont(CFont& font, const Shape& s, int pixels) {
  const int height = std::max(pixels, platform::ui::LegibleEmPixels());
  const int angle = static_cast<int>(std::lround(s.angle * 10.0));
  const int width = s.widthFactor != 1.0 ? std::max(1, CFCoor::DeviceRound(height * 0.5 * s.widthFactor)) : 0;
  font.CreateFont(-height, width, angle, angle, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

std::vector<POINT> Pixels(const Shape& s) {
  std::vector<POINT> pts;
  pts.reserve(s.pts.size());
  for (const Pt& p : s.pts)
    pts.push_back({CFCoor::DeviceRound(p.x), CFCoor::DeviceRound(p.y)});
  return pts;
}

}  // namespace

CDxfWnd::CDxfWnd() : m_crBack(RGB(255, 255, 255)) {}

CDxfWnd::~CDxfWnd() = default;

int CDxfWnd::Create(const RECT& rect, CWnd* pParent, UINT nID) {
  m_pNotifyWnd = pParent;
  LPCTSTR wndClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, nullptr);
  return CWnd::CreateEx(0, wndClass, "CDxfWnd", WS_CHILD | WS_VISIBLE, rect, pParent, nID) ? 1 : 0;
}

CPoint CDxfWnd::ModelToClient(double x, double y) const {
  const Pt p = ToClient(m_cCoor, x, y);
  return CPoint(CFCoor::DeviceRound(p.x), CFCoor::DeviceRound(p.y));
}

void CDxfWnd::ClientToModel(CPoint point, double& x, double& y) const {
  const double s = m_cCoor.m_fScale > 0.0f && std::isfinite(m_cCoor.m_fScale) ? m_cCoor.m_fScale : 1.0;
  x = m_cCoor.m_ptOrigin.x + point.x / s;
  y = m_cCoor.m_bReverseY ? m_cCoor.m_ptOrigin.y - point.y / s : m_cCoor.m_ptOrigin.y + point.y / s;
}

int CDxfWnd::SetCoor(double x0, double y0, double scale, bool reverseY) {
  if (!std::isfinite(scale) || scale <= 0.0 || !std::isfinite(static_cast<float>(scale)) ||
      static_cast<float>(scale) <= 0.0f || !std::isfinite(x0) || !std::isfinite(y0))
    return 0;
  m_cCoor.m_fScale = static_cast<float>(scale);
  m_cCoor.m_bReverseY = reverseY;
  m_cCoor.m_ptOrigin.x = static_cast<float>(x0);
  m_cCoor.m_ptOrigin.y = static_cast<float>(y0);
  return 1;
}

void CDxfWnd::AddExtent(DXF* d, bool& any, double& x0, double& y0, double& x1, double& y1) {
  if (d == nullptr) return;
  for (ACAD_ENTITY* e : d->GetEntities()) {
    if (!IsShown(e)) continue;
    for (const Shape& s : ShapesOf(e))
      for (const Pt& p : s.pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!any) {
          x0 = x1 = p.x;
          y0 = y1 = p.y;
          any = true;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
      }
  }
}

bool CDxfWnd::GetBoundRect(double& x0, double& y0, double& x1, double& y1) const {
  bool any = false;
  for (DXF* d : {m_pBackDxf, m_pDxf, m_pSecondDxf}) AddExtent(d, any, x0, y0, x1, y1);
  return any;
}

int CDxfWnd::All() {
  if (FitAll() == 0) return 0;
  Repaint();
  return 1;
}

int CDxfWnd::FitAll() {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!GetBoundRect(x0, y0, x1, y1) || GetSafeHwnd() == nullptr) return 0;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return 0;
  CRect client;
  GetClientRect(&client);
  if (client.Width() <= 0 || client.Height() <= 0) return 0;
  const double w = client.Width() * (1.0 - 2.0 * kFitMargin), h = client.Height() * (1.0 - 2.0 * kFitMargin);
  // A drawing of no width or height takes its other side; a single point shows one unit across. The scale
  // stays within [kMinScale, kMaxScale] so that an extent of rounding size or of astronomic size still
  // gives a finite, positive transform.
  const double ew = x1 - x0, eh = y1 - y0;
  double scale;
  if (ew > 0.0 && eh > 0.0)
    scale = std::min(w / ew, h / eh);
  else if (ew > 0.0)
    scale = w / ew;
  else if (eh > 0.0)
    scale = h / eh;
  else
    scale = std::min(w, h);
  if (!std::isfinite(scale)) scale = kMaxScale;
  scale = std::clamp(scale, kMinScale, kMaxScale);
  double cx = x0 / 2.0 + x1 / 2.0, cy = y0 / 2.0 + y1 / 2.0;

  // Texts too small to read are drawn larger than their model size, from their base point (PaintShape), so
  // their boxes may reach beyond the extent: the scale shrinks until they too lie inside, and the picture
  // is centred on all that is drawn.
  std::vector<Shape> texts;
  for (DXF* d : {m_pBackDxf, m_pDxf, m_pSecondDxf}) {
    if (d == nullptr) continue;
    for (ACAD_ENTITY* e : d->GetEntities())
      if (IsShown(e) && dxfwnd::EntityMayShowText(e))
        for (const Shape& t : ShapesOf(e))
          if (t.text && t.height > 0.0) texts.push_back(t);
  }
  CClientDC dc(this);
  for (int round = 0; round < 8 && !texts.empty(); ++round) {
    double bx0 = x0 * scale, bx1 = x1 * scale, by0 = y0 * scale, by1 = y1 * scale;
    for (const Shape& t : texts) {
      const int drawn = CFCoor::DeviceRound(t.height * scale);
      if (drawn < kSmallestTextPixels || drawn >= platform::ui::LegibleEmPixels()) continue;
      // The box the text takes as drawn: its measured length along its direction, the legible height up.
      CFont font;
      MakeTextFont(font, t, drawn);
      CFont* oldFont = dc.SelectObject(&font);
      const double along = dc.GetTextExtent(t.chars.c_str(), static_cast<int>(t.chars.size())).cx;
      dc.SelectObject(oldFont);
      const TextBox box =
          TurnedTextBox(t.at.x * scale, t.at.y * scale, along, 0.0, platform::ui::LegibleEmPixels(), t.angle, 1.0);
      for (int k = 0; k < 4; ++k) {
        bx0 = std::min(bx0, box.x[k]), bx1 = std::max(bx1, box.x[k]);
        by0 = std::min(by0, box.y[k]), by1 = std::max(by1, box.y[k]);
      }
    }
    cx = (bx0 + bx1) / 2.0 / scale, cy = (by0 + by1) / 2.0 / scale;
    const double shrink = std::min(bx1 - bx0 > w ? w / (bx1 - bx0) : 1.0, by1 - by0 > h ? h / (by1 - by0) : 1.0);
    if (!(shrink < 1.0 - 1e-9) || scale * shrink < kMinScale) break;
    scale *= shrink;
  }
  return SetCoor(cx - client.Width() / 2.0 / scale, cy + client.Height() / 2.0 / scale, scale, true);
}

void CDxfWnd::Repaint() {
  if (GetSafeHwnd() == nullptr) return;
  Invalidate(FALSE);
  UpdateWindow();
}

BOOL CDxfWnd::OnEraseBkgnd(CDC* pDC) {
  (void)pDC;
  return TRUE;  // the paint fills the background
}

void CDxfWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  PaintOn(dc, client);
}

namespace {

double RunLength(const Shape& s) {
  double length = 0.0;
  ForEachSegment(s, [&](const Pt& a, const Pt& b) { length += std::hypot(b.x - a.x, b.y - a.y); });
  return length;
}

/// Draws the open or closed run of client points in dashes of the pattern (client pixels).
void PaintDashed(CDC& dc, const Shape& s, const std::vector<double>& dash) {
  double pattern = 0.0;
  for (double v : dash) pattern += std::fabs(v);
  size_t k = 0;
  double left = std::fabs(dash[0]);  // what remains of element k
  ForEachSegment(s, [&](const Pt& a, const Pt& b) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    double done = 0.0;
    while (done < len) {
      const double step = std::min(left, len - done);
      const double t0 = done / len, t1 = (done + step) / len;
      const POINT p0{CFCoor::DeviceRound(a.x + (b.x - a.x) * t0), CFCoor::DeviceRound(a.y + (b.y - a.y) * t0)};
      const POINT p1{CFCoor::DeviceRound(a.x + (b.x - a.x) * t1), CFCoor::DeviceRound(a.y + (b.y - a.y) * t1)};
      if (dash[k] > 0.0) {
        dc.MoveTo(p0.x, p0.y);
        dc.LineTo(p1.x, p1.y);
      } else if (dash[k] == 0.0) {
        dc.MoveTo(p0.x, p0.y);
        dc.LineTo(p0.x + 1, p0.y);
      }
      done += step;
      left -= step;
      if (left <= kDashDone) {
        k = (k + 1) % dash.size();
        left = std::fabs(dash[k]);
        if (dash[k] == 0.0) left = std::min(1.0, pattern);  // a dot takes a pixel
      }
    }
  });
}

}  // namespace

CDxfWnd::TextBox CDxfWnd::TurnedTextBox(double ax, double ay, double along, double down, double up, double angle, double ySign) {
  const double a = angle * kPi / 180.0, c = std::cos(a), sn = std::sin(a);
  const Pt corners[4] = {{0, -down}, {along, -down}, {along, up}, {0, up}};
  TextBox box{};
  for (int k = 0; k < 4; ++k) {
    box.x[k] = ax + corners[k].x * c - corners[k].y * sn;
    box.y[k] = ay + ySign * (corners[k].x * sn + corners[k].y * c);
  }
  return box;
}

bool CDxfWnd::TextBoxesOverlap(const TextBox& a, const TextBox& b) {
  // Separating axes: the normals of the sides of both boxes. Boxes that only touch do not overlap.
  for (const TextBox* box : {&a, &b})
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      const double nx = box->y[j] - box->y[i], ny = box->x[i] - box->x[j];
      if (nx == 0.0 && ny == 0.0) continue;
      double a0 = HUGE_VAL, a1 = -HUGE_VAL, b0 = HUGE_VAL, b1 = -HUGE_VAL;
      for (int k = 0; k < 4; ++k) {
        const double pa = a.x[k] * nx + a.y[k] * ny, pb = b.x[k] * nx + b.y[k] * ny;
        a0 = std::min(a0, pa), a1 = std::max(a1, pa), b0 = std::min(b0, pb), b1 = std::max(b1, pb);
      }
      if (a1 <= b0 || b1 <= a0) return false;
    }
  return true;
}

void CDxfWnd::PaintShape(CDC& dc, const dxfwnd::Shape& s) {
  const COLORREF colour = ColourOf(s.colour, m_crBack);
  if (s.text) {
    const int drawn = CFCoor::DeviceRound(s.height);
    if (drawn < kSmallestTextPixels || s.chars.empty()) return;
    CFont font;
    MakeTextFont(font, s, drawn);
    CFont* oldFont = dc.SelectObject(&font);
    // The box the text covers: its measured length along its direction, from its descent below the base
    // line to its em above it. Client pixels grow downward, so the text's up points to smaller y.
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const double along = dc.GetTextExtent(s.chars.c_str(), static_cast<int>(s.chars.size())).cx;
    const TextBox box = TurnedTextBox(CFCoor::DeviceRound(s.at.x), CFCoor::DeviceRound(s.at.y), along, tm.tmDescent,
                                      tm.tmAscent - tm.tmInternalLeading, s.angle, -1.0);
    // A text raised to the legible size no longer fits the room its drawing gave it: where it would cover a
    // text already painted it is left out, as the labels of a crowded plan are (it shows again zoomed in).
    if (drawn < platform::ui::LegibleEmPixels() &&
        std::any_of(m_aTextBoxes.begin(), m_aTextBoxes.end(),
                    [&](const TextBox& shown) { return TextBoxesOverlap(shown, box); })) {
      dc.SelectObject(oldFont);
      return;
    }
    m_aTextBoxes.push_back(box);
    dc.SetTextColor(colour);
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.TextOut(CFCoor::DeviceRound(s.at.x), CFCoor::DeviceRound(s.at.y), s.chars.c_str(), static_cast<int>(s.chars.size()));
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldFont);
    return;
  }
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CPen* oldPen = dc.SelectObject(&pen);
  const std::vector<POINT> pts = Pixels(s);
  double pattern = 0.0;
  for (double v : s.dash) pattern += std::fabs(v);
  if (pts.size() == 1) {
    dc.SetPixel(pts[0].x, pts[0].y, colour);
  } else if (!s.filled && !s.dash.empty() && pattern >= kShortestPatternPixels &&
             RunLength(s) / pattern <= kMostPatterns) {
    PaintDashed(dc, s, s.dash);
  } else if (s.closed) {
    CGdiObject* oldBrush = s.filled ? dc.SelectObject(static_cast<CGdiObject*>(&brush)) : dc.SelectStockObject(NULL_BRUSH);
    dc.Polygon(pts.data(), static_cast<int>(pts.size()));
    dc.SelectObject(oldBrush);
  } else {
    dc.Polyline(pts.data(), static_cast<int>(pts.size()));
  }
  dc.SelectObject(oldPen);
}

void CDxfWnd::PaintDrawing(CDC& dc, DXF* d) {
  if (d == nullptr) return;
  for (ACAD_ENTITY* e : d->GetEntities())
    if (IsShown(e))
      for (const Shape& s : ClientShapesOf(e, m_cCoor)) PaintShape(dc, s);
}

void CDxfWnd::PaintOn(CDC& dc, const CRect& client) {
  m_aTextBoxes.clear();
  dc.FillSolidRect(&client, m_crBack);
  dc.SetBkMode(TRANSPARENT);
  for (DXF* d : {m_pBackDxf, m_pDxf, m_pSecondDxf}) PaintDrawing(dc, d);
  PaintOver(dc);

  // Picked entities: their outlines again, wide, in the highlight colour.
  if (m_pDxf != nullptr && !m_aSelect.empty()) {
    CPen pen(PS_SOLID, kHighlightWidth, kHighlight);
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    for (ACAD_ENTITY* e : m_pDxf->GetEntities()) {
      if (!IsShown(e) || !IsSelected(e->m_nGJIndex)) continue;
      for (const Shape& s : ClientShapesOf(e, m_cCoor)) {
        const std::vector<POINT> pts = Pixels(s);
        if (s.closed && pts.size() > 2)
          dc.Polygon(pts.data(), static_cast<int>(pts.size()));
        else if (pts.size() > 1)
          dc.Polyline(pts.data(), static_cast<int>(pts.size()));
      }
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  }

  if (m_aPolygon.size() > 0) {
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    std::vector<POINT> pts(m_aPolygon.begin(), m_aPolygon.end());
    pts.push_back(m_ptMouse);
    dc.Polyline(pts.data(), static_cast<int>(pts.size()));
    dc.SelectObject(oldPen);
  }

  if (m_nPickMode != 4 && !m_bDrawingFlag && m_bDragging && (std::abs(m_ptDrag.x - m_ptDown.x) > kDragPixels || std::abs(m_ptDrag.y - m_ptDown.y) > kDragPixels)) {
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(std::min(m_ptDown.x, m_ptDrag.x), std::min(m_ptDown.y, m_ptDrag.y),
                 std::max(m_ptDown.x, m_ptDrag.x) + 1, std::max(m_ptDown.y, m_ptDrag.y) + 1);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  }
}

// ---- Picking ----------------------------------------------------------------------------------------------------

bool CDxfWnd::IsSelected(int id) const { return std::find(m_aSelect.begin(), m_aSelect.end(), id) != m_aSelect.end(); }

int CDxfWnd::HitTest(CPoint point) const {
  if (m_pDxf == nullptr) return -1;
  const std::vector<ACAD_ENTITY*>& entities = m_pDxf->GetEntities();
  const double x = point.x, y = point.y;
  for (auto it = entities.rbegin(); it != entities.rend(); ++it) {
    ACAD_ENTITY* e = *it;
    if (!IsShown(e) || e->m_nGJIndex < 0) continue;
    for (const Shape& s : ClientShapesOf(e, m_cCoor)) {
      bool hit = s.filled && s.pts.size() > 2 && InPolygon(s.pts, x, y);
      if (s.pts.size() == 1) hit = std::hypot(s.pts[0].x - x, s.pts[0].y - y) <= kPickPixels;
      ForEachSegment(s, [&](const Pt& a, const Pt& b) { hit = hit || SegmentDistance(a, b, x, y) <= kPickPixels; });
      if (hit) return e->m_nGJIndex;
    }
  }
  return -1;
}

bool CDxfWnd::PickPoint(CPoint point, bool toggle) {
  const std::vector<int> before = m_aSelect;
  const int id = HitTest(point);
  if (toggle) {
    if (id >= 0) {
      auto it = std::find(m_aSelect.begin(), m_aSelect.end(), id);
      if (it != m_aSelect.end())
        m_aSelect.erase(it);
      else
        m_aSelect.push_back(id);
    }
  } else {
    m_aSelect.clear();
    if (id >= 0) m_aSelect.push_back(id);
  }
  if (m_aSelect == before) return false;
  Notify(KVDXFWND_SELCHANGE, 0);
  Repaint();
  return true;
}

bool CDxfWnd::PickRect(const RECT& rect, bool crossing, bool add) {
  const std::vector<int> before = m_aSelect;
  if (!add) m_aSelect.clear();
  const double l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
  const double t = std::min(rect.top, rect.bottom), b = std::max(rect.top, rect.bottom);
  const Pt corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
  auto inside = [&](const Pt& p) { return p.x >= l && p.x <= r && p.y >= t && p.y <= b; };
  if (m_pDxf != nullptr) {
    for (ACAD_ENTITY* e : m_pDxf->GetEntities()) {
      if (!IsShown(e) || e->m_nGJIndex < 0 || IsSelected(e->m_nGJIndex)) continue;
      const std::vector<Shape> shapes = ClientShapesOf(e, m_cCoor);
      bool all = !shapes.empty(), any = false;
      for (const Shape& s : shapes) {
        for (const Pt& p : s.pts) {
          all = all && inside(p);
          any = any || inside(p);
        }
        if (!crossing) continue;
        ForEachSegment(s, [&](const Pt& a, const Pt& c) {
          for (int k = 0; k < 4 && !any; ++k) any = SegmentsCross(a, c, corners[k], corners[(k + 1) % 4]);
        });
        if (s.filled && s.pts.size() > 2)
          for (const Pt& c : corners) any = any || InPolygon(s.pts, c.x, c.y);
      }
      if (crossing ? any : all) m_aSelect.push_back(e->m_nGJIndex);
    }
  }
  if (m_aSelect == before) return false;
  Notify(KVDXFWND_SELCHANGE, 0);
  Repaint();
  return true;
}

bool CDxfWnd::SelectID(int id) {
  if (id < 0 || IsSelected(id)) return false;
  m_aSelect.push_back(id);
  return true;
}

bool CDxfWnd::PickPolygon(const std::vector<CPoint>& polygon, bool add) {
  const std::vector<int> before = m_aSelect;
  if (!add) m_aSelect.clear();
  if (m_pDxf != nullptr && polygon.size() > 2) {
    std::vector<Pt> poly;
    for (const CPoint& p : polygon) poly.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    std::vector<Pt> closed = poly;
    closed.push_back(poly.front());
    for (ACAD_ENTITY* e : m_pDxf->GetEntities()) {
      if (!IsShown(e) || e->m_nGJIndex < 0 || IsSelected(e->m_nGJIndex)) continue;
      const std::vector<Shape> shapes = ClientShapesOf(e, m_cCoor);
      // Wholly inside: every point inside and no edge of the entity crossing the polygon's boundary.
      bool all = !shapes.empty();
      for (const Shape& s : shapes) {
        for (const Pt& p : s.pts) all = all && InPolygon(poly, p.x, p.y);
        if (!all) break;
        ForEachSegment(s, [&](const Pt& a, const Pt& b) {
          for (size_t k = 0; k + 1 < closed.size() && all; ++k)
            if (SegmentsCross(a, b, closed[k], closed[k + 1])) all = false;
        });
      }
      if (all) m_aSelect.push_back(e->m_nGJIndex);
    }
  }
  if (m_aSelect == before) return false;
  Notify(KVDXFWND_SELCHANGE, 0);
  Repaint();
  return true;
}

int CDxfWnd::SetPickMode(int mode) {
  if (mode != 0 && mode != 1 && mode != 2 && mode != 4) return 0;
  m_nPickMode = mode;
  m_aPolygon.clear();
  m_bDragging = false;
  return 1;
}

// ---- Mouse ------------------------------------------------------------------------------------------------------

namespace {
LPARAM PixelParam(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
}  // namespace

void CDxfWnd::Notify(WPARAM code, LPARAM lParam) {
  if (m_pNotifyWnd != nullptr && m_pNotifyWnd->GetSafeHwnd() != nullptr)
    m_pNotifyWnd->SendMessage(WM_KVDXFWND_NOTIFY, code, lParam);
}

void CDxfWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  (void)nFlags;
  m_ptMouse = point;
  if (m_nPickMode == 4 && !m_bDrawingFlag) {
    m_aPolygon.push_back(point);
    Notify(KVDXFWND_LBUTTON, PixelParam(point));
    Repaint();
    return;
  }
  if (IsWindowVisible()) SetCapture();  // a hidden window (a dialog not shown yet) cannot take the mouse
  m_bDragging = true;
  m_ptDown = m_ptDrag = point;
  Notify(KVDXFWND_LBUTTON, PixelParam(point));
}

void CDxfWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  m_ptMouse = point;
  if (!m_bDragging) return;
  m_bDragging = false;
  if (GetCapture() == this) ::ReleaseCapture();
  if (m_bDrawingFlag || m_nPickMode == 0 || m_nPickMode == 4) return;  // the dialog's click, or no picking
  const bool add = (nFlags & (MK_CONTROL | MK_SHIFT)) != 0;
  const bool dragged = std::abs(point.x - m_ptDown.x) > kDragPixels || std::abs(point.y - m_ptDown.y) > kDragPixels;
  bool changed = false;
  if (dragged)
    changed = PickRect(CRect(m_ptDown, point), point.x < m_ptDown.x, add);
  else if (m_nPickMode == 1)
    changed = PickPoint(m_ptDown, add);
  if (dragged && !changed) Repaint();  // take the drag rectangle away
}

void CDxfWnd::OnRButtonDown(UINT nFlags, CPoint point) {
  m_ptMouse = point;
  m_bRButtonFlag = false;
  Notify(KVDXFWND_RBUTTON, PixelParam(point));
  if (m_bRButtonFlag) {
    // The dialog left the right button to the window: zoom to everything.
    m_bRButtonFlag = false;
    All();
  }
  if (m_nPickMode == 4 && !m_bDrawingFlag && !m_aPolygon.empty()) {
    const std::vector<CPoint> polygon = std::move(m_aPolygon);
    m_aPolygon.clear();
    if (!PickPolygon(polygon, (nFlags & (MK_CONTROL | MK_SHIFT)) != 0)) Repaint();
  }
}

void CDxfWnd::OnMouseMove(UINT nFlags, CPoint point) {
  m_ptMouse = point;
  Notify(KVDXFWND_MOUSEMOVE, PixelParam(point));
  ProcessMouseMove(nFlags, point);
  if (!m_aPolygon.empty()) Repaint();  // the rubber band to the mouse
  if (!m_bDragging) return;
  m_ptDrag = point;
  if (!m_bDrawingFlag) Repaint();
}

void CDxfWnd::OnMButtonDown(UINT nFlags, CPoint point) {
  (void)nFlags;
  m_ptMouse = point;
  Notify(KVDXFWND_FEEDBACK, PixelParam(point));
}

void CDxfWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_SPACE && nRepCnt <= 1) {
    Notify(KVDXFWND_FEEDBACK, PixelParam(m_ptMouse));
    return;
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CDxfWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_bCrossFlag) {
    ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Placement --------------------------------------------------------------------------------------------------

bool PlaceholderRect(CWnd* pParent, UINT nPlaceholderID, CRect& rect) {
  if (pParent == nullptr || pParent->GetSafeHwnd() == nullptr) return false;
  CWnd* control = pParent->GetDlgItem(static_cast<int>(nPlaceholderID));
  if (control == nullptr) return false;
  control->GetWindowRect(&rect);
  pParent->ScreenToClient(&rect);
  return true;
}

namespace {
int CreateOver(CWnd* pParent, CDxfWnd* pWnd, UINT nPlaceholderID, UINT nWndID, int nCmdShow) {
  CRect rect;
  if (pWnd == nullptr || !PlaceholderRect(pParent, nPlaceholderID, rect)) return 0;
  if (!pWnd->Create(rect, pParent, nWndID)) return 0;
  pWnd->ShowWindow(nCmdShow);
  return 1;
}
}  // namespace

int CreateAdvDxfWnd(CWnd* pParent, CAdvDxfWnd* pWnd, UINT nPlaceholderID, UINT nWndID, int nCmdShow) {
  return CreateOver(pParent, pWnd, nPlaceholderID, nWndID, nCmdShow);
}

int CreateDxfWnd(CWnd* pParent, CDxfWnd* pWnd, UINT nPlaceholderID, int nCmdShow) {
  return CreateOver(pParent, pWnd, nPlaceholderID, nPlaceholderID, nCmdShow != 0 && nCmdShow != SW_HIDE ? SW_SHOW : SW_HIDE);
}
