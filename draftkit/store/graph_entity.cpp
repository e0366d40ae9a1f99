/*
 * Builds lists of drawing primitives and turns them into device pixels, hit-test answers, snap
 * points and DXF calls. A builder call on CDrawGraph allocates an entity, and Append stamps it
 * with part, snap flag and draw mode and hands it to the list, which later deletes it. At paint
 * time the owner may first rewrite colour and line type, then the entity maps its model
 * coordinates through CFCoor and draws with StrokeState, FillRegion or its own GDI calls. Hit
 * tests end mostly in HitTestRegion or HitTestShape, where mode 1 demands full containment and
 * other modes also accept a crossing. The device context is shared by the whole list, so state
 * that an entity changes in it is put back before the next one draws.
 */
#include "draftkit/store/graph_entity.h"

#include <cmath>
#include <cstring>
#include <vector>
#include <algorithm>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/goujian_ex.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "widgetry/dxf_builder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
/// Degrees: an arc ending this close to 0 or 360 reaches the zero direction's quadrant point (float angles).
constexpr float kQuadrantAngleSlack = 0.0001f;

// Model point on the circle about (cx, cy) at the angle in degrees.
CFPoint OnCircle(float cx, float cy, float r, double deg) {
  // The sum is formed in double and narrowed once at the end; y grows upwards here, so increasing
  // angles run counter-clockwise in the model.
  return CFPoint(static_cast<float>(cx + r * std::cos(deg * kDegToRad)),
                 static_cast<float>(cy + r * std::sin(deg * kDegToRad)), 0.0f);
}

// Both arrays grow together here, so points[i] always belongs to kinds[i]; adding to one of them
// alone would shift every later pair.
void AddSnap(CFPointArray& points, CSnapKindArray& kinds, const CFPoint& p, int kind) {
  points.Add(p);
  kinds.Add(kind);
}

// Emits the requested snap kinds of one segment in a fixed order: both ends, the middle, then the
// two third points. The ends use the given coordinates directly instead of interpolating, so they
// match the stored vertices exactly.
void LineSnaps(float x1, float y1, float x2, float y2, UINT kinds, CFPointArray& points, CSnapKindArray& out) {
  const auto at = [&](float t) { return CFPoint(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, 0.0f); };
  if (kinds & SNAP_END) {
    AddSnap(points, out, CFPoint(x1, y1, 0.0f), SNAP_END);
    AddSnap(points, out, CFPoint(x2, y2, 0.0f), SNAP_END);
  }
  if (kinds & SNAP_MIDDLE) AddSnap(points, out, at(0.5f), SNAP_MIDDLE);
  if (kinds & SNAP_THIRD) {
    AddSnap(points, out, at(0.33333334f), SNAP_THIRD);
    AddSnap(points, out, at(0.6666667f), SNAP_THIRD);
  }
}

// A line, arc or circle pen: solid or dotted in the colour, the pixel width of the primitive. The window
// layer draws dotted pens wider than one pixel solid, as GDI does; such a stroke is laid out here as dots
// of a solid pen instead (Dotted()), so a wide dotted primitive stays dotted.
struct StrokeState {
  // Selects the pen and remembers the previous pen, background colour and raster operation for the
  // destructor. The parameter width hides the member, hence this->width: the pen needs the pixel
  // width, not the model width.
  StrokeState(CDC* dc, const CGraphEntity& e, const CFCoor* coor, float width)
      : dc(dc), width(PixelWidth(coor, width)), dotted(e.m_nLineType != 0),
        pen(dotted && this->width == 1 ? PS_DOT : PS_SOLID, this->width, e.m_crColor) {
    oldPen = dc->SelectObject(&pen);
    // In opaque background mode GDI paints the gaps of a PS_DOT pen in this colour, so they blend
    // into the drawing background.
    oldBk = dc->SetBkColor(g_cTqProfile.m_crBackground);
    oldRop = dc->SetROP2(e.m_nDrawMode);
  }
  // This body runs before the member pen is destroyed, so the pen is already out of the device
  // context when its GDI object is deleted.
  ~StrokeState() {
    dc->SetROP2(oldRop);
    dc->SetBkColor(oldBk);
    dc->SelectObject(oldPen);
  }
  /// Whether the stroke has to be laid out as dots here.
  bool Dotted() const { return dotted && width > 1; }
  /// Draws the device polyline as dots of the pen: 3 pen widths on, 3 off, running on along the path.
  void DotPath(const std::vector<CPoint>& path) {
    // With a width of 2 pixels a dot is 6 long and the period 12. A first segment of length 20
    // gets dots at 0-6 and 12-18; the next segment starts at walked = 20, phase 8, and so leaves
    // another 4 pixels blank before its first dot.
    const double period = 6.0 * width, on = 3.0 * width;
    double walked = 0.0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const double x0 = path[i].x, y0 = path[i].y, dx = path[i + 1].x - x0, dy = path[i + 1].y - y0;
      const double len = std::sqrt(dx * dx + dy * dy);
      double t = 0.0;
      // A zero-length segment never enters the loop, which also keeps the divisions by len below
      // from dividing by zero.
      while (t < len) {
        const double phase = std::fmod(walked + t, period);
        // Each piece ends at the next change between dot and gap or at the end of the segment,
        // whichever comes first, so a dot that spans a corner is drawn as two pieces that follow
        // the path.
        const double pieceEnd = std::min(len, t + (phase < on ? on - phase : period - phase));
        if (phase < on) {
          dc->MoveTo(static_cast<int>(std::lround(x0 + dx * t / len)), static_cast<int>(std::lround(y0 + dy * t / len)));
          dc->LineTo(static_cast<int>(std::lround(x0 + dx * pieceEnd / len)),
                     static_cast<int>(std::lround(y0 + dy * pieceEnd / len)));
        }
        t = pieceEnd;
      }
      walked += len;
    }
  }
  /// Device points of a circular arc about c (screen angles counter-clockwise, degrees).
  static std::vector<CPoint> ArcPath(const CPoint& c, int r, double startDeg, double sweepDeg) {
    // About one chord for every 2 pixels of arc length, at least 8: radius 100 and sweep 90 give
    // 1.5708 * 100 / 2, so 78 chords and 79 points. Only the count uses the absolute sweep; a
    // negative sweep still runs clockwise.
    const int steps = std::max(8, static_cast<int>(std::fabs(sweepDeg) * kDegToRad * r / 2.0));
    std::vector<CPoint> path;
    for (int k = 0; k <= steps; ++k) {
      const double a = (startDeg + sweepDeg * k / steps) * kDegToRad;
      // The sine is subtracted because device y grows downwards while the angles are
      // counter-clockwise on screen.
      path.emplace_back(static_cast<int>(std::lround(c.x + r * std::cos(a))),
                        static_cast<int>(std::lround(c.y - r * std::sin(a))));
    }
    return path;
  }
  CDC* dc;
  // Keep width and dotted declared before pen: members are initialised in declaration order, and
  // the pen's style and width are computed from these two.
  int width;
  bool dotted;
  CPen pen;
  CPen* oldPen;
  COLORREF oldBk;
  int oldRop;
};

// The brush of the filled kinds: cross-hatched for a non-zero line type, else solid.
void MakeFillBrush(CBrush& brush, const CGraphEntity& e) {
  if (e.m_nLineType != 0)
    brush.CreateHatchBrush(HS_DIAGCROSS, e.m_crColor);
  else
    brush.CreateSolidBrush(e.m_crColor);
}

// FillRgn takes the brush as an argument, so it is never selected and can be destroyed on return
// without deselecting it. The region stays the caller's.
void FillRegion(CDC* dc, const CGraphEntity& e, CRgn& rgn) {
  CBrush brush;
  MakeFillBrush(brush, e);
  const int oldRop = dc->SetROP2(e.m_nDrawMode);
  dc->FillRgn(&rgn, &brush);
  dc->SetROP2(oldRop);
}

// Width written to a DXF file: a model width as it is, a pixel width (negative) as 0, so the file does not
// depend on the zoom of the view it was written from.
float DxfWidth(float width) { return width >= 0.0f ? width : 0.0f; }
// The exact comparison is meant for the literal widths 0 and 1, the latter being the default of
// the builder calls. These go to the plain DXF calls; any other width takes the wide variant,
// where a pixel width such as -3 has become 0 through DxfWidth.
bool IsThin(float width) { return width == 0.0f || width == 1.0f; }

}  // namespace

// ---- Free helpers ----------------------------------------------------------------------------------------

int HitTestRegion(const CFRegion& query, const CFRegion& outline, int mode) {
  // The first vertex found outside settles the answer, and the costlier Intersect runs at most
  // once. Testing vertices alone is enough for containment when the query is convex, as the
  // rectangles from RegionOfRect are. An outline without vertices answers 1 in either mode.
  const int n = outline.GetSize();
  for (int i = 0; i < n; ++i) {
    if (!query.InRegion(CFPoint(outline[i].x, outline[i].y, 0.0f))) {
      if (mode == 1) return 0;
      return query.Intersect(outline) != 0 ? 1 : 0;
    }
  }
  return 1;
}

int HitTestShape(const CFRegion& query, const CFShape& shape, int mode) {
  bool inside;
  // A point has no extent to cross with, so mode plays no part.
  if (shape.IsPoint()) return query.InRegion(shape.GetStartPoint());
  if (shape.IsLine()) {
    inside = query.InRegion(shape.GetStartPoint()) && query.InRegion(shape.GetEndPoint());
  } else if (shape.IsArc()) {
    inside = query.InRegion(shape.GetStartPoint()) && query.InRegion(shape.GetEndPoint()) &&
             query.InRegion(shape.GetMiddlePoint());
  } else {
    // A full circle is judged by the four corners of its bounding square. For an upright rectangle
    // as query this is exact: the square fits inside just when the circle does.
    const float cx = shape.x, cy = shape.y, r = shape.GetR();
    inside = query.InRegion(CFPoint(cx - r, cy - r, 0.0f)) && query.InRegion(CFPoint(cx + r, cy - r, 0.0f)) &&
             query.InRegion(CFPoint(cx + r, cy + r, 0.0f)) && query.InRegion(CFPoint(cx - r, cy + r, 0.0f));
  }
  if (inside) return 1;
  if (mode == 1) return 0;
  // Only whether the count is non-zero matters; the intersection points left in the buffer are not
  // read.
  CFPoint buffer[100];
  return query.Intersect(shape, buffer, 100) != 0 ? 1 : 0;
}

CFRegion RegionOfRect(const CFRect& rect) {
  // Normalising a copy leaves the caller's rectangle untouched and lets a rectangle given by any
  // two opposite corners yield the same counter-clockwise order.
  CFRect r(rect);
  r.Normalize();
  const CFPoint corners[4] = {CFPoint(r.x1, r.y1, 0.0f), CFPoint(r.x2, r.y1, 0.0f), CFPoint(r.x2, r.y2, 0.0f),
                              CFPoint(r.x1, r.y2, 0.0f)};
  return CFRegion(corners, 4);
}

int PixelWidth(const CFCoor* coor, float width) {
  // Examples: -3.7 gives 3 pixels at any zoom, -0.5 truncates to 0 and is raised to 1, and a model
  // width without a transform gives 1. A negative width never touches coor, so it works with a
  // null one.
  const int w = width >= 0.0f ? (coor != nullptr ? coor->FPtoDP(static_cast<double>(width)) : 1)
                              : static_cast<int>(-width);
  return w <= 0 ? 1 : w;
}

// ---- CGraphEntity --------------------------------------------------------------------------------------

CGraphEntity::CGraphEntity()
    : m_cPart('A'), m_crColor(RGB(255, 255, 255)), m_nLineType(0), m_bSnap(1), m_nDrawMode(R2_COPYPEN),
      m_dwGraphType(255) {}

CGraphEntity::~CGraphEntity() = default;

// Default for the kinds that only implement the region overload. CGraph_Point overrides it to skip
// building a region.
int CGraphEntity::HitTest(const CFRect& rect, int mode) { return HitTest(RegionOfRect(rect), mode); }

// ---- Locator -------------------------------------------------------------------------------------------

CGraph_Locator::CGraph_Locator() { m_dwGraphType = 0; }

void CGraph_Locator::Draw(CDC*, CFCoor*) {}

int CGraph_Locator::HitTest(const CFRegion& region, int mode) {
  // The rectangle is represented by its diagonal. In window mode with an upright query rectangle
  // this suffices, since both diagonal ends inside means the whole rectangle is inside; crossing
  // mode looks at the diagonal too.
  return HitTestShape(region, CFShape(CFPoint(m_rect.x1, m_rect.y1, 0.0f), CFPoint(m_rect.x2, m_rect.y2, 0.0f)),
                      mode);
}

// ---- Point ---------------------------------------------------------------------------------------------

CGraph_Point::CGraph_Point() : m_fX(0.0f), m_fY(0.0f) { m_dwGraphType = 1; }

void CGraph_Point::Draw(CDC* dc, CFCoor* coor) {
  const CPoint p = coor->FPtoDP(CFPoint(m_fX, m_fY, 0.0f));
  // Half size in pixels: the square is 5 by 5 at a scale of 0.05 or more and 3 by 3 below, so
  // points do not clutter a zoomed-out view.
  const int h = coor->GetScale() >= 0.05f ? 2 : 1;
  CBrush brush(m_crColor);
  // FillRect leaves out the right and bottom edges, hence the extra 1: p.x = 10 with h = 2 gives 8
  // to 13 and fills columns 8 to 12.
  const CRect rect(p.x - h, p.y - h, p.x + h + 1, p.y + h + 1);
  dc->FillRect(&rect, &brush);
}

int CGraph_Point::HitTest(const CFRegion& region, int) { return region.InRegion(CFPoint(m_fX, m_fY, 0.0f)); }

int CGraph_Point::HitTest(const CFRect& rect, int) { return rect.FpInFRect(m_fX, m_fY, 0.0f); }

// The margin of 2 model units gives a lone point an extent with some area instead of a zero-size
// rectangle.
CFRect CGraph_Point::GetFrect() { return CFRect(m_fX - 2.0f, m_fY - 2.0f, m_fX + 2.0f, m_fY + 2.0f); }

void CGraph_Point::QueryAbsSnapPoint(UINT, CFPointArray& points, CSnapKindArray& kinds) {
  AddSnap(points, kinds, CFPoint(m_fX, m_fY, 0.0f), SNAP_POINT);
}

void CGraph_Point::DrawDXF(CBase_SGT* dxf, CFCoor*) { dxf->Draw_Point(m_fX, m_fY); }

// ---- Line ----------------------------------------------------------------------------------------------

CGraph_Line::CGraph_Line() : m_fX1(0.0f), m_fY1(0.0f), m_fX2(100.0f), m_fY2(100.0f), m_fWidth(1.0f) {
  m_dwGraphType = 2;
}

void CGraph_Line::Draw(CDC* dc, CFCoor* coor) {
  // Must stay alive until the last drawing call, because leaving its scope restores the previous
  // pen.
  StrokeState state(dc, *this, coor, m_fWidth);
  const CPoint a = coor->FPtoDP(CFPoint(m_fX1, m_fY1, 0.0f));
  const CPoint b = coor->FPtoDP(CFPoint(m_fX2, m_fY2, 0.0f));
  if (state.Dotted()) {
    state.DotPath({a, b});
    return;
  }
  dc->MoveTo(a);
  dc->LineTo(b);
}

int CGraph_Line::HitTest(const CFRegion& region, int mode) {
  return HitTestShape(region, CFShape(CFPoint(m_fX1, m_fY1, 0.0f), CFPoint(m_fX2, m_fY2, 0.0f)), mode);
}

CFRect CGraph_Line::GetFrect() { return CFRect(CFPoint(m_fX1, m_fY1, 0.0f), CFPoint(m_fX2, m_fY2, 0.0f)); }

void CGraph_Line::QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& out) {
  LineSnaps(m_fX1, m_fY1, m_fX2, m_fY2, kinds, points, out);
}

void CGraph_Line::DrawDXF(CBase_SGT* dxf, CFCoor*) {
  if (IsThin(m_fWidth)) {
    dxf->Draw_Line(m_fX1, m_fY1, m_fX2, m_fY2, 1.0f);
  } else {
    const float w = DxfWidth(m_fWidth);
    // The same width is passed for both ends, so the line does not taper.
    dxf->Draw_Pline(m_fX1, m_fY1, m_fX2, m_fY2, w, w, 1.0f);
  }
}

// ---- Arc -----------------------------------------------------------------------------------------------

CGraph_Arc::CGraph_Arc()
    : m_fCX(0.0f), m_fCY(0.0f), m_fR(100.0f), m_fStartAngle(0.0f), m_fEndAngle(90.0f), m_fWidth(1.0f) {
  m_dwGraphType = 3;
}

CFShape CGraph_Arc::GetShape() const {
  double sweep = (static_cast<double>(m_fEndAngle) - m_fStartAngle) * kDegToRad;
  // From 350 to 10 degrees the difference is -340, and one full turn makes it the 20 degree arc
  // through zero. A sweep of exactly 360 is left alone and stays a full circle, while equal angles
  // give zero. Only one turn is added, so the end may lie at most 360 degrees below the start.
  if (sweep < 0.0) sweep += 2.0 * kPi;
  return CFShape(CFPoint(m_fCX, m_fCY, 0.0f), m_fR, static_cast<float>(m_fStartAngle * kDegToRad),
                 static_cast<float>(sweep));
}

void CGraph_Arc::Draw(CDC* dc, CFCoor* coor) {
  StrokeState state(dc, *this, coor, m_fWidth);
  const CPoint c = coor->FPtoDP(CFPoint(m_fCX, m_fCY, 0.0f));
  const int r = coor->FPtoDP(static_cast<double>(m_fR));
  if (state.Dotted()) {
    state.DotPath(StrokeState::ArcPath(c, r, m_fStartAngle, m_fEndAngle - m_fStartAngle));
    return;
  }
  // AngleArc first draws a line from the current position to the start of the arc; moving there
  // beforehand keeps a stray line out of the picture.
  dc->MoveTo(coor->FPtoDP(OnCircle(m_fCX, m_fCY, m_fR, m_fStartAngle)));
  dc->AngleArc(c.x, c.y, r, m_fStartAngle, m_fEndAngle - m_fStartAngle);
}

int CGraph_Arc::HitTest(const CFRegion& region, int mode) { return HitTestShape(region, GetShape(), mode); }

CFRect CGraph_Arc::GetFrect() { return GetShape().GetRect(); }

void CGraph_Arc::QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& out) {
  const float s = m_fStartAngle, e = m_fEndAngle;
  if (kinds & SNAP_CENTER) AddSnap(points, out, CFPoint(m_fCX, m_fCY, 0.0f), SNAP_CENTER);
  if (kinds & SNAP_QUADRANT) {
    // The range test covers arcs running past 360, such as 300 to 420. An arc from 0 to 90 fails
    // it although it begins on this quadrant point, so a start near 0 or an end near 360 is
    // accepted separately.
    if ((s <= 360.0f && 360.0f <= e) || std::fabs(s) < kQuadrantAngleSlack ||
        std::fabs(e - 360.0f) < kQuadrantAngleSlack)
      AddSnap(points, out, CFPoint(m_fCX + m_fR, m_fCY, 0.0f), SNAP_QUADRANT);
    if (s <= 90.0f && 90.0f <= e) AddSnap(points, out, CFPoint(m_fCX, m_fCY + m_fR, 0.0f), SNAP_QUADRANT);
    if (s <= 180.0f && 180.0f <= e) AddSnap(points, out, CFPoint(m_fCX - m_fR, m_fCY, 0.0f), SNAP_QUADRANT);
    if (s <= 270.0f && 270.0f <= e) AddSnap(points, out, CFPoint(m_fCX, m_fCY - m_fR, 0.0f), SNAP_QUADRANT);
    AddSnap(points, out, OnCircle(m_fCX, m_fCY, m_fR, 0.5 * (s + e)), SNAP_MIDDLE);
    AddSnap(points, out, OnCircle(m_fCX, m_fCY, m_fR, s + (e - s) / 3.0), SNAP_THIRD);
    AddSnap(points, out, OnCircle(m_fCX, m_fCY, m_fR, s + 2.0 * (e - s) / 3.0), SNAP_THIRD);
  }
}

void CGraph_Arc::DrawDXF(CBase_SGT* dxf, CFCoor*) {
  if (IsThin(m_fWidth)) {
    dxf->Draw_Arc(m_fCX, m_fCY, m_fR, m_fStartAngle, m_fEndAngle, 1.0f);
  } else {
    const float w = DxfWidth(m_fWidth);
    dxf->Draw_PArc(m_fCX, m_fCY, m_fR, m_fStartAngle, m_fEndAngle, w, w);
  }
}

// ---- Circle --------------------------------------------------------------------------------------------

CGraph_Circle::CGraph_Circle() : m_fCX(0.0f), m_fCY(0.0f), m_fR(100.0f), m_fWidth(1.0f) { m_dwGraphType = 4; }

void CGraph_Circle::Draw(CDC* dc, CFCoor* coor) {
  StrokeState state(dc, *this, coor, m_fWidth);
  // With a transparent background the gaps of a dotted pen show what lies beneath instead of being
  // filled.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // Ellipse fills its interior with the selected brush, so the hollow stock brush is what keeps
  // earlier primitives inside the circle visible.
  CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
  const CPoint c = coor->FPtoDP(CFPoint(m_fCX, m_fCY, 0.0f));
  const int r = coor->FPtoDP(static_cast<double>(m_fR));
  if (state.Dotted())
    state.DotPath(StrokeState::ArcPath(c, r, 0.0, 360.0));
  else
    dc->Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
  dc->SelectObject(oldBrush);
  dc->SetBkMode(oldMode);
}

int CGraph_Circle::HitTest(const CFRegion& region, int mode) {
  // A start of 0 and a sweep of 2 pi describe the full circle to the shared shape test.
  return HitTestShape(region, CFShape(CFPoint(m_fCX, m_fCY, 0.0f), m_fR, 0.0f, static_cast<float>(2.0 * kPi)),
                      mode);
}

CFRect CGraph_Circle::GetFrect() { return CFRect(m_fCX - m_fR, m_fCY - m_fR, m_fCX + m_fR, m_fCY + m_fR); }

void CGraph_Circle::QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& out) {
  if (kinds & SNAP_CENTER) AddSnap(points, out, CFPoint(m_fCX, m_fCY, 0.0f), SNAP_CENTER);
  if (kinds & SNAP_QUADRANT) {
    AddSnap(points, out, CFPoint(m_fCX + m_fR, m_fCY, 0.0f), SNAP_QUADRANT);
    AddSnap(points, out, CFPoint(m_fCX, m_fCY + m_fR, 0.0f), SNAP_QUADRANT);
    AddSnap(points, out, CFPoint(m_fCX - m_fR, m_fCY, 0.0f), SNAP_QUADRANT);
    AddSnap(points, out, CFPoint(m_fCX, m_fCY - m_fR, 0.0f), SNAP_QUADRANT);
  }
}

void CGraph_Circle::DrawDXF(CBase_SGT* dxf, CFCoor*) {
  if (IsThin(m_fWidth)) {
    dxf->Draw_Circle(m_fCX, m_fCY, m_fR, 1.0f);
  } else {
    // A wide circle: a closed polyline of two half circles on the radius, so no sector is missing.
    const float w = DxfWidth(m_fWidth);
    // The ring straddles the radius: radius 100 and width 10 give an inner radius of 95 and an
    // outer one of 105. A pixel width counts as 0 here, so both radii coincide.
    dxf->Draw_DoNut(m_fCX, m_fCY, m_fR - 0.5f * w, m_fR + 0.5f * w);
  }
}

// ---- Filled polygon ------------------------------------------------------------------------------------

CGraph_PolyRgn::CGraph_PolyRgn() { m_dwGraphType = 5; }

void CGraph_PolyRgn::Draw(CDC* dc, CFCoor* coor) {
  const int n = m_arPoint.GetSize();
  // Fewer than three vertices enclose no area; the early return also protects &pts[0] below from
  // an empty array.
  if (n < 3) return;
  CArray<POINT, const POINT&> pts;
  for (int i = 0; i < n; ++i) {
    const CPoint p = coor->FPtoDP(m_arPoint[i]);
    pts.Add(p);
  }
  CRgn rgn;
  // WINDING fills areas the outline encloses more than once in the same direction, where the
  // alternate rule would leave holes.
  rgn.CreatePolygonRgn(&pts[0], n, WINDING);
  FillRegion(dc, *this, rgn);
}

int CGraph_PolyRgn::HitTest(const CFRegion& region, int mode) {
  const int n = m_arPoint.GetSize();
  // Element 0 does not exist in an empty array, so its address is taken only when there is a
  // vertex.
  return HitTestRegion(region, CFRegion(n > 0 ? &m_arPoint[0] : nullptr, n), mode);
}

CFRect CGraph_PolyRgn::GetFrect() {
  const int n = m_arPoint.GetSize();
  return CFRegion(n > 0 ? &m_arPoint[0] : nullptr, n).GetRect();
}

void CGraph_PolyRgn::QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& out) {
  const int n = m_arPoint.GetSize();
  for (int i = 0; i < n; ++i) {
    const CFPoint& a = m_arPoint[i];
    // The modulo joins the last vertex to the first; with n = 0 the loop body is never reached, so
    // there is no division by zero. Each vertex ends two edges, so with SNAP_END a triangle yields
    // six end points, each corner twice.
    const CFPoint& b = m_arPoint[(i + 1) % n];
    LineSnaps(a.x, a.y, b.x, b.y, kinds, points, out);
  }
}

// Writes just the closed outline as separate lines of width 1; the fill is not exported.
void CGraph_PolyRgn::DrawDXF(CBase_SGT* dxf, CFCoor*) {
  const int n = m_arPoint.GetSize();
  for (int i = 0; i < n; ++i) {
    const CFPoint& a = m_arPoint[i];
    const CFPoint& b = m_arPoint[(i + 1) % n];
    dxf->Draw_Line(a.x, a.y, b.x, b.y, 1.0f);
  }
}

// ---- Filled circle -------------------------------------------------------------------------------------

CGraph_CircleRgn::CGraph_CircleRgn() : m_fCX(0.0f), m_fCY(0.0f), m_fR(0.0f) { m_dwGraphType = 6; }

void CGraph_CircleRgn::Draw(CDC* dc, CFCoor* coor) {
  const CPoint c = coor->FPtoDP(CFPoint(m_fCX, m_fCY, 0.0f));
  // A radius of -3 means 3 pixels at every zoom and bypasses the transform, whereas a positive
  // radius scales with the view.
  const int r = m_fR >= 0.0f ? coor->FPtoDP(static_cast<double>(m_fR)) : static_cast<int>(-m_fR);
  CRgn rgn;
  rgn.CreateEllipticRgn(c.x - r, c.y - r, c.x + r, c.y + r);
  FillRegion(dc, *this, rgn);
}

int CGraph_CircleRgn::HitTest(const CFRegion& region, int mode) {
  CFPoint pts[12];
  // The circle is approximated by a polygon with a vertex every 30 degrees, so the vertex-based
  // region test can serve it.
  for (int i = 0; i < 12; ++i) pts[i] = OnCircle(m_fCX, m_fCY, m_fR, 30.0 * i);
  return HitTestRegion(region, CFRegion(pts, 12), mode);
}

CFRect CGraph_CircleRgn::GetFrect() { return CFRect(m_fCX - m_fR, m_fCY - m_fR, m_fCX + m_fR, m_fCY + m_fR); }

// ---- Text ----------------------------------------------------------------------------------------------

const char* const CGraph_Text::kFaceName = "宋体";

CGraph_Text::CGraph_Text() : m_font(nullptr), m_strText("NONE"), m_fX(0.0f), m_fY(0.0f), m_fHeight(100.0f),
                             m_fAngle(0.0f) {
  m_dwGraphType = 7;
  m_nLineType = 0;
}

CGraph_Text::~CGraph_Text() { delete m_font; }

// Rebuilds the font from the current transform, since its pixel height follows the zoom. The
// return value tells Draw whether to write the text or outline its box.
bool CGraph_Text::CreateFontA(CFCoor* coor) {
  delete m_font;
  m_font = nullptr;
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  int height = coor->FPtoDP(static_cast<double>(m_fHeight));
  // A height of 0 would make GDI pick its default size, so tiny texts are held at 1 pixel.
  if (height < 1) height = 1;
  lf.lfHeight = height;
  // GDI counts escapement in tenths of a degree: 45 degrees become 450.
  lf.lfEscapement = static_cast<LONG>(m_fAngle * 10.0f);
  lf.lfOrientation = 0;
  lf.lfQuality = ANTIALIASED_QUALITY;
  // Copies at most one byte less than the field holds; the memset above has already zeroed the
  // last byte, so the name stays terminated.
  std::strncpy(lf.lfFaceName, kFaceName, sizeof lf.lfFaceName - 1);
  m_font = new CFont;
  m_font->CreateFontIndirect(&lf);
  return height > 7;
}

void CGraph_Text::Draw(CDC* dc, CFCoor* coor) {
  if (CreateFontA(coor)) {
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(m_crColor);
    CFont* oldFont = dc->SelectObject(m_font);
    const CPoint p = coor->FPtoDP(CFPoint(m_fX, m_fY, 0.0f));
    dc->TextOut(p.x, p.y, m_strText);
    // The font has to leave the device context before it is deleted at the end of this method.
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
  } else {
    // Too small to read: the box the text would fill, in its colour.
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    // Here the font serves only to measure the text; the extent is then converted back to model
    // units so that the box can be turned in model coordinates.
    CFont* oldFont = dc->SelectObject(m_font);
    const CSize ext = dc->GetTextExtent(m_strText);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldBrush);
    const double w = coor->DPtoFP(ext.cx), h = coor->DPtoFP(ext.cy);
    const double a = m_fAngle * kDegToRad, ca = std::cos(a), sa = std::sin(a);
    // The anchor is the top left corner and model y grows upwards, so the lower corners have y =
    // -h.
    const double corners[4][2] = {{0.0, 0.0}, {w, 0.0}, {w, -h}, {0.0, -h}};
    CPoint dp[5];
    for (int i = 0; i < 4; ++i) {
      // Turns the corner about the anchor, then shifts it there. At 90 degrees the corner (w, -h)
      // lands at (h, w) relative to the anchor.
      const double x = corners[i][0] * ca - corners[i][1] * sa + m_fX;
      const double y = corners[i][0] * sa + corners[i][1] * ca + m_fY;
      dp[i] = coor->FPtoDP(CFPoint(static_cast<float>(x), static_cast<float>(y), 0.0f));
    }
    dp[4] = dp[0];
    CPen pen(PS_SOLID, 1, m_crColor);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(dp[0]);
    for (int i = 1; i < 5; ++i) dc->LineTo(dp[i]);
    dc->SelectObject(oldPen);
  }
  delete m_font;
  m_font = nullptr;
}

// Estimates the box from the character count because no device context is at hand: four characters
// at height 100 give 200 by 100. Draw measures the real font for its small-text box, so the two
// can differ in width.
CFRegion CGraph_Text::GetFRegion() const {
  const double w = m_strText.GetLength() * static_cast<double>(m_fHeight) / 2.0, h = m_fHeight;
  const double a = m_fAngle * kDegToRad, ca = std::cos(a), sa = std::sin(a);
  const double corners[4][2] = {{0.0, 0.0}, {w, 0.0}, {w, -h}, {0.0, -h}};
  CFPoint pts[4];
  for (int i = 0; i < 4; ++i) {
    pts[i] = CFPoint(static_cast<float>(corners[i][0] * ca - corners[i][1] * sa + m_fX),
                     static_cast<float>(corners[i][0] * sa + corners[i][1] * ca + m_fY), 0.0f);
  }
  return CFRegion(pts, 4);
}

int CGraph_Text::HitTest(const CFRegion& region, int mode) { return HitTestRegion(region, GetFRegion(), mode); }

CFRect CGraph_Text::GetFrect() {
  const CFRegion r = GetFRegion();
  // Starts from the first corner rather than an empty rectangle, which would pull the origin into
  // the result.
  CFRect rect(r[0].x, r[0].y, r[0].x, r[0].y);
  for (int i = 1; i < 4; ++i) rect.Include(r[i].x, r[i].y);
  return rect;
}

void CGraph_Text::DrawDXF(CBase_SGT* dxf, CFCoor*) { dxf->Draw_Text(m_fX, m_fY, m_fHeight, m_fAngle, m_strText); }

// ---- CDrawGraph ----------------------------------------------------------------------------------------

CDrawGraph::CDrawGraph() : m_bOwnColor(0), m_nDrawMode(R2_COPYPEN), m_fCurX(0.0f), m_fCurY(0.0f) {}

CDrawGraph::~CDrawGraph() { RemoveAll(); }

// Pointers returned earlier by the builder calls or GetAt dangle after this, since the list owns
// the entities.
void CDrawGraph::RemoveAll() {
  for (int i = 0; i < m_arGraph.GetSize(); ++i) delete m_arGraph[i];
  m_arGraph.RemoveAll();
}

void CDrawGraph::Draw(CDC* dc, CFCoor* coor, CGouJianEx* owner) {
  // Without an owner the status is 0: everything is drawn, in the colours and line types the
  // entities already hold.
  const BYTE status = owner != nullptr ? owner->get_m_byteStatus() : 0;
  if (status == 2) return;
  for (int i = 0; i < m_arGraph.GetSize(); ++i) {
    CGraphEntity* e = m_arGraph[i];
    if (!m_bOwnColor && owner != nullptr) {
      COLORREF color = e->m_crColor;
      int lineType = e->m_nLineType;
      owner->GetDrawInfo(status, e->GetPart(), color, lineType);
      // The owner's choice is stored in the entity, not just used for this paint. At the next
      // paint GetDrawInfo therefore receives the values it left last time, not the ones set when
      // the entity was built.
      e->m_crColor = color;
      e->m_nLineType = lineType;
    }
    e->Draw(dc, coor);
  }
}

int CDrawGraph::HitTest(const CFRegion& region, int mode) {
  // Window mode stops at the first primitive that is not fully inside, the other modes at the
  // first hit; any mode but 1 reaches the entities as 0.
  if (mode == 1) {
    for (int i = 0; i < m_arGraph.GetSize(); ++i)
      if (m_arGraph[i]->HitTest(region, 1) != 1) return 0;
    return 1;
  }
  for (int i = 0; i < m_arGraph.GetSize(); ++i)
    if (m_arGraph[i]->HitTest(region, 0) == 1) return 1;
  return 0;
}

// Repeats the region version instead of converting the rectangle once, so that each entity's own
// rectangle overload is used.
int CDrawGraph::HitTest(const CFRect& rect, int mode) {
  if (mode == 1) {
    for (int i = 0; i < m_arGraph.GetSize(); ++i)
      if (m_arGraph[i]->HitTest(rect, 1) != 1) return 0;
    return 1;
  }
  for (int i = 0; i < m_arGraph.GetSize(); ++i)
    if (m_arGraph[i]->HitTest(rect, 0) == 1) return 1;
  return 0;
}

CFRect CDrawGraph::GetFrect() {
  CFRect rect;
  for (int i = 0; i < m_arGraph.GetSize(); ++i) rect |= m_arGraph[i]->GetFrect();
  return rect;
}

void CDrawGraph::QueryAbsSnapPoint(UINT kinds, CFPointArray& points, CSnapKindArray& pointKinds) {
  for (int i = 0; i < m_arGraph.GetSize(); ++i)
    if (m_arGraph[i]->CanSnap()) m_arGraph[i]->QueryAbsSnapPoint(kinds, points, pointKinds);
}

// Common last step of the builders. It takes ownership and returns the concrete type, so a caller
// can still set colour or line type on the result. A later SetDrawMode on the list affects only
// entities added after it.
template <class T>
T* CDrawGraph::Append(T* entity, char part, int snap) {
  entity->SetPart(part);
  entity->SetSnap(snap);
  entity->SetDrawMode(m_nDrawMode);
  m_arGraph.Add(entity);
  return entity;
}

CGraph_Point* CDrawGraph::Draw_Point(float x, float y, char part, int snap) {
  CGraph_Point* e = new CGraph_Point;
  e->m_fX = x;
  e->m_fY = y;
  return Append(e, part, snap);
}

CGraph_Line* CDrawGraph::Draw_Line(float x1, float y1, float x2, float y2, float width, char part, int snap) {
  CGraph_Line* e = new CGraph_Line;
  e->m_fX1 = x1;
  e->m_fY1 = y1;
  e->m_fX2 = x2;
  e->m_fY2 = y2;
  e->m_fWidth = width;
  return Append(e, part, snap);
}

CGraph_Line* CDrawGraph::Line_To(float x, float y, float width, char part, int snap) {
  // The current point is not advanced, so successive calls fan out: after Move_To(0, 0), lines to
  // (10, 0) and (10, 10) both start at (0, 0).
  return Draw_Line(m_fCurX, m_fCurY, x, y, width, part, snap);
}

CGraph_Arc* CDrawGraph::Draw_Arc(float cx, float cy, float r, float startDeg, float endDeg, float width, char part,
                                 int snap) {
  CGraph_Arc* e = new CGraph_Arc;
  e->m_fCX = cx;
  e->m_fCY = cy;
  e->m_fR = r;
  e->m_fStartAngle = startDeg;
  e->m_fEndAngle = endDeg;
  e->m_fWidth = width;
  return Append(e, part, snap);
}

CGraph_Circle* CDrawGraph::Draw_Circle(float cx, float cy, float r, float width, char part, int snap) {
  CGraph_Circle* e = new CGraph_Circle;
  e->m_fCX = cx;
  e->m_fCY = cy;
  e->m_fR = r;
  e->m_fWidth = width;
  return Append(e, part, snap);
}

CGraph_CircleRgn* CDrawGraph::Draw_CircleRgn(float cx, float cy, float r, char part, int snap) {
  CGraph_CircleRgn* e = new CGraph_CircleRgn;
  e->m_fCX = cx;
  e->m_fCY = cy;
  e->m_fR = r;
  return Append(e, part, snap);
}

CGraph_PolyRgn* CDrawGraph::Draw_PolyLineRgn(const CFPointArray& points, char part, int snap) {
  CGraph_PolyRgn* e = new CGraph_PolyRgn;
  // The vertices are copied one by one, so the caller may reuse or change its array afterwards.
  // Fewer than three are accepted and kept, though nothing is painted for them.
  for (int i = 0; i < points.GetSize(); ++i) e->m_arPoint.Add(points[i]);
  return Append(e, part, snap);
}

CGraph_Text* CDrawGraph::Draw_Text(float x, float y, float height, float angleDeg, const char* text, char part) {
  CGraph_Text* e = new CGraph_Text;
  e->m_fX = x;
  e->m_fY = y;
  e->m_fHeight = height;
  e->m_fAngle = angleDeg;
  // A null text is stored as an empty string.
  e->m_strText = text != nullptr ? text : "";
  return Append(e, part, 0);
}

// Adds a further locator at each call rather than replacing an earlier one. It does not go through
// Append, so the list's draw mode is not applied and the entity keeps the R2_COPYPEN of its
// constructor.
CGraph_Locator* CDrawGraph::Set_Locator(const CFRect& rect) {
  CGraph_Locator* e = new CGraph_Locator;
  e->m_rect = rect;
  e->SetPart('0');
  e->SetSnap(0);
  m_arGraph.Add(e);
  return e;
}
