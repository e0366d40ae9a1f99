// The DXF painter: entity dispatch, colours and line types, the collected vertex arrays and the immediate
// drawing of every kind but texts (shx_text.cpp), and the value field.
//
// Collecting and drawing: in render mode the simple kinds of the drawing's own entity list go into
// interleaved arrays, drawn once at the end of the pass; a display list copies array data when it is
// compiled, so the arrays only have to live until DrawDxf returns. Entities inside a block insert are drawn
// at once instead, because they must be drawn under the insert's transform.

#include "scenecore/view/dxf_painter_gl.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/ui/gl_context.h"
#include "scenecore/view/dxf_painter_option.h"
#include "scenecore/view/gl_color.h"
#include "scenecore/view/pick_names.h"
#include "scenecore/view/progress_wnd.h"
#include "widgetry/acad_color.h"
#include "widgetry/chang.h"
#include "widgetry/dxf_model.h"
#include "widgetry/geo_vector.h"
#include "widgetry/planar_functions.h"
#include "widgetry/shape_font.h"

namespace {

/// Keeps the rendering context that was current when it was made current again when it goes. The progress
/// window lets the toolkit paint pending windows; another GL window painting meanwhile makes its own context
/// current, and the rest of the drawing (with the end of the list being compiled) would go to that one.
class CurrentContextKept {
 public:
  CurrentContextKept() : m_hDC(wglGetCurrentDC()), m_hRC(wglGetCurrentContext()) {}
  ~CurrentContextKept() {
    if (m_hRC != nullptr && wglGetCurrentContext() != m_hRC) wglMakeCurrent(m_hDC, m_hRC);
  }
  CurrentContextKept(const CurrentContextKept&) = delete;
  CurrentContextKept& operator=(const CurrentContextKept&) = delete;

 private:
  HDC m_hDC;
  HGLRC m_hRC;
};

constexpr float kDegToRad = 0.017453292f;
constexpr double kTwoPi = 6.2831855;
constexpr float kExtentStart = 1e10f;
/// The extent's estimate of a text: the width of a character cell and the descent below the base line, as
/// parts of the text height.
constexpr double kTextCellWidth = 0.7;
constexpr double kTextDescent = 0.25;
/// Below this bulge a polyline segment is straight.
constexpr float kStraightBulge = 0.0001f;
/// Half-widths above this turn a polyline segment into a filled band.
constexpr float kThinHalfWidth = 0.001f;
/// Angle margin before the exact end point of a bulge arc.
constexpr double kArcEndMargin = 0.001;
/// Inner points of a hatch's bulge arc: its angle is divided into this many steps.
constexpr int kHatchArcSteps = 20;
constexpr float kSmoothLineWidth = 1.2f;
constexpr float kThinLineWidth = 0.5f;
constexpr float kPointSize = 3.0f;
/// The value field's colours: numbers 1 (largest value) to 20 (smallest), AutoCAD colour index 10 x number.
constexpr int kFieldColours = 20;
constexpr int kFieldColourStep = 10;
constexpr float kFieldCoordinateScale = 1000.0f;
/// Stipple of a line type with a pattern but none of the three known names.
constexpr GLint kOtherStippleFactor = 3;
constexpr GLushort kOtherStipple = 0xAAAA;
constexpr int kDashedIndex = 8;
constexpr int kDotIndex = 11;
constexpr int kDashDotIndex = 9;

constexpr uint16_t kStipple[] = {0xFCFC, 0x07FC, 0x1FFF, 0xFFCC, 0xF0F0, 0xC0C0, 0x5555,
                                 0xF8F8, 0xFE10, 0xFFE4, 0x3333};

int ArcSegments() { return std::max(1, static_cast<int>(G_cPainterGLOption.m_nArcSegments)); }
int CircleSegments() { return std::max(1, static_cast<int>(G_cPainterGLOption.m_nCircleSegments)); }

GLVertexC3V3 C3V3(const float* rgb, float x, float y, float z) { return {rgb[0], rgb[1], rgb[2], x, y, z}; }

/// Corners of a solid or 3D face as four points.
template <class Quad>
std::array<std::array<float, 3>, 4> Corners(const Quad* q) {
  return {{{q->m_fX1, q->m_fY1, q->m_fZ1},
           {q->m_fX2, q->m_fY2, q->m_fZ2},
           {q->m_fX3, q->m_fY3, q->m_fZ3},
           {q->m_fX4, q->m_fY4, q->m_fZ4}}};
}

OldType::CGeoVector Diff(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return OldType::CGeoVector(static_cast<double>(a[0]) - b[0], static_cast<double>(a[1]) - b[1],
                             static_cast<double>(a[2]) - b[2]);
}

/// A point of an arc about (cx, cy) at `deg` degrees.
void ArcPoint(float cx, float cy, float r, float deg, float& x, float& y) {
  x = cx + r * std::cos(deg * kDegToRad);
  y = cy + r * std::sin(deg * kDegToRad);
}

/// The N + 1 angles (degrees) of an arc from a0 to a1, counter-clockwise (a1 + 360 when below a0).
float ArcStep(float a0, float& a1, int n) {
  if (a1 < a0) a1 += 360.0f;
  return (a1 - a0) / static_cast<float>(n);
}

/// Points of a polyline's bulge arc from p0 to p1 (see DrawPolyline), in drawing order.
struct BulgeArc {
  std::vector<std::array<double, 2>> points;
  bool reversed = false;  ///< the points run from p1 to p0 (negative bulge)
};

BulgeArc MakeBulgeArc(double x0, double y0, double x1, double y1, double b, int segments) {
  BulgeArc arc;
  const double ab = std::fabs(b);
  const double h = widgetry::get_dist(x0, y0, x1, y1) / 2.0;
  const double s = h * ab;
  const double v = std::sqrt(s * s + h * h);
  const double q = v / (2.0 * ab);
  const double radius = std::sqrt(q * q + 0.25 * v * v);
  // Centre in the chord frame (origin at the chord's midpoint, x along p0 -> p1), turned and moved.
  const double cyLocal = b > 0 ? radius - s : s - radius;
  const double chord = widgetry::get_line_angle(x0, y0, x1, y1);
  const double cx = (x0 + x1) / 2.0 - cyLocal * std::sin(chord);
  const double cy = (y0 + y1) / 2.0 + cyLocal * std::cos(chord);
  double a0 = widgetry::get_line_angle(cx, cy, x0, y0);
  double a1 = widgetry::get_line_angle(cx, cy, x1, y1);
  if (b < 0) {
    std::swap(a0, a1);
    arc.reversed = true;
  }
  if (a1 < a0) a1 += kTwoPi;
  const double step = (a1 - a0) / segments;
  for (int k = 0; k <= segments && a0 + k * step <= a1 - kArcEndMargin; ++k) {
    const double a = a0 + k * step;
    arc.points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  arc.points.push_back({cx + radius * std::cos(a1), cy + radius * std::sin(a1)});
  return arc;
}

}  // namespace

CDxfPainterGL::CDxfPainterGL()
    : m_pProgressWnd(nullptr),
      m_pPickNames(nullptr),
      m_vMax{0.0f, 0.0f, 0.0f},
      m_vMin{0.0f, 0.0f, 0.0f},
      m_bUseVertexArray(1),
      m_crBackground(255) {}

CDxfPainterGL::~CDxfPainterGL() = default;

void CDxfPainterGL::ClearAry() {
  m_aPoint.RemoveAll();
  m_aLine.RemoveAll();
  m_aArc.RemoveAll();
  m_aCircle.RemoveAll();
  m_a3DFaceLine.RemoveAll();
  m_a3DFace.RemoveAll();
  m_aTextLine.RemoveAll();
}

uint16_t CDxfPainterGL::GetLineTypeByIndex(int index) const {
  const int i = index & 0xFFFF;
  constexpr int count = sizeof kStipple / sizeof kStipple[0];
  return i >= 1 && i <= count ? kStipple[i - 1] : 0xFFFF;
}

void CDxfPainterGL::GetEntityColor(const ACAD_ENTITY* e, float rgb[3]) const {
  if (e->m_nHighlight != 0) {
    rgb[0] = 1.0f, rgb[1] = 0.0f, rgb[2] = 0.0f;
    return;
  }
  COLORREF c = e->GetColorNew(e->m_nColor);
  if (c == m_crBackground) c = GetInverseColor(m_crBackground);
  RGBToGLColor(c, rgb);
}

int CDxfPainterGL::ApplyLineType(const ACAD_ENTITY* e) {
  const ACAD_LTYPE* lt = e->m_pDxf != nullptr ? e->m_pDxf->GetLType(e->m_szLType) : nullptr;
  if (lt == nullptr) return 0;
  if (std::strcmp(e->m_szLType, "CONTINUOUS") == 0 || lt->m_nElementCount <= 0) return 1;
  glEnable(GL_LINE_STIPPLE);
  // The three common patterns by their exact names; every other patterned type gets a fine dash.
  if (std::strcmp(e->m_szLType, "DASHED") == 0) {
    glLineStipple(1, GetLineTypeByIndex(kDashedIndex));
  } else if (std::strcmp(e->m_szLType, "DOT") == 0) {
    glLineStipple(1, GetLineTypeByIndex(kDotIndex));
  } else if (std::strcmp(e->m_szLType, "DASHDOT") == 0) {
    glLineStipple(1, GetLineTypeByIndex(kDashDotIndex));
  } else {
    glLineStipple(kOtherStippleFactor, kOtherStipple);
  }
  return 1;
}

// ---- the pass -----------------------------------------------------------------------------------------

int CDxfPainterGL::DrawDxf(GLenum mode, DXF* drawing) {
  if (drawing == nullptr) return 0;
  if (m_pProgressWnd != nullptr) {
    const CurrentContextKept kept;
    m_pProgressWnd->SetText("正在导入DXF...");
  }
  ClearAry();
  m_aInsertPath.clear();
  for (int i = 0; i < 3; ++i) m_vMax[i] = -kExtentStart, m_vMin[i] = kExtentStart;

  glPushAttrib(GL_ALL_ATTRIB_BITS);
  if (G_cPainterGLOption.m_bAntiAlias) {
    glLineWidth(kSmoothLineWidth);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glLineWidth(kThinLineWidth);
  }
  for (ACAD_ENTITY* e : drawing->GetEntities()) {
    e->m_pDxf = drawing;
    DrawEntity(mode, e);
    if (m_pProgressWnd != nullptr) {
      const CurrentContextKept kept;
      m_pProgressWnd->StepIt();
    }
    IncludeExtent(e, drawing, Placement::Identity(), 0);
  }
  if (m_bUseVertexArray == 1) DrawArrays();
  glPopAttrib();
  return 1;
}

void CDxfPainterGL::DrawArrays() {
  // The client-array state is the context's, not the list's: it is saved and restored so that no array
  // pointer into the painter's buffers outlives this call.
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  if (m_aPoint.GetSize() > 0) {
    glInterleavedArrays(GL_C3F_V3F, 0, m_aPoint.GetData());
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glPointSize(kPointSize);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDrawArrays(GL_POINTS, 0, m_aPoint.GetSize());
    glPopAttrib();
  }
  if (m_aLine.GetSize() > 0) {
    glInterleavedArrays(GL_C3F_V3F, 0, m_aLine.GetData());
    glDrawArrays(GL_LINES, 0, m_aLine.GetSize());
  }
  if (m_aArc.GetSize() > 0) {
    const int run = ArcSegments() + 1;
    glInterleavedArrays(GL_C3F_V3F, 0, m_aArc.GetData());
    for (int i = 0; i + run <= m_aArc.GetSize(); i += run) glDrawArrays(GL_LINE_STRIP, i, run);
  }
  if (m_aCircle.GetSize() > 0) {
    const int run = CircleSegments() + 1;
    glInterleavedArrays(GL_C3F_V3F, 0, m_aCircle.GetData());
    for (int i = 0; i + run <= m_aCircle.GetSize(); i += run) glDrawArrays(GL_LINE_LOOP, i, run);
  }
  const int faceMode = G_cPainterGLOption.m_n3DFaceMode;
  if (faceMode == CDxfPainterGLOption::kFaceOutline && m_a3DFaceLine.GetSize() > 0) {
    glInterleavedArrays(GL_C3F_V3F, 0, m_a3DFaceLine.GetData());
    for (int i = 0; i + 4 <= m_a3DFaceLine.GetSize(); i += 4) glDrawArrays(GL_LINE_LOOP, i, 4);
  } else if (faceMode == CDxfPainterGLOption::kFaceFilled && m_a3DFace.GetSize() > 0) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_POLYGON_SMOOTH);
    glShadeModel(GL_SMOOTH);
    glInterleavedArrays(GL_C4F_N3F_V3F, 0, m_a3DFace.GetData());
    for (int i = 0; i + 4 <= m_a3DFace.GetSize(); i += 4) glDrawArrays(GL_TRIANGLE_STRIP, i, 4);
    glPopAttrib();
  }
  if (G_cPainterGLOption.m_nTextMode == CDxfPainterGLOption::kTextShapeFont && m_aTextLine.GetSize() > 0) {
    glInterleavedArrays(GL_C3F_V3F, 0, m_aTextLine.GetData());
    glDrawArrays(GL_LINES, 0, m_aTextLine.GetSize());
  }
  glPopClientAttrib();
}

int CDxfPainterGL::DrawNamed(ACAD_ENTITY* e, int (CDxfPainterGL::*draw)(GLenum, ACAD_ENTITY*)) {
  if (e->GetGJIndex() <= 0 || m_pPickNames == nullptr) return 1;
  const GLuint name = m_pPickNames->NameOf(e);
  if (name == CKvPickNames::kBaseName) return 1;  // the table is full: the entity cannot be named
  glPushName(name);
  const int result = (this->*draw)(GL_SELECT, e);
  glPopName();
  return result;
}

int CDxfPainterGL::DrawEntity(GLenum mode, ACAD_ENTITY* e) {
  if (e == nullptr) return 0;
  if (mode != GL_RENDER && mode != GL_SELECT) return 1;
  const CDxfPainterGLOption& opt = G_cPainterGLOption;
  const bool render = mode == GL_RENDER;
  // Inside an insert everything is drawn at once, under the insert's transform.
  const bool collect = m_bUseVertexArray == 1 && m_aInsertPath.empty();
  switch (e->GetType()) {
    case ACAD_ENTITY_POINT:
      if (!opt.m_bShowPoint) return 1;
      if (!render) return DrawNamed(e, &CDxfPainterGL::DrawPoint);
      return collect ? FormPointAry(e, m_aPoint) : DrawPoint(GL_RENDER, e);
    case ACAD_ENTITY_LINE:
      if (!opt.m_bShowLine) return 1;
      if (!render) return DrawNamed(e, &CDxfPainterGL::DrawLine);
      return collect ? FormLineAry(e, m_aLine) : DrawLine(GL_RENDER, e);
    case ACAD_ENTITY_TEXT:
      // Texts produce no selection hits.
      if (!opt.m_bShowText || !render) return 1;
      if (opt.m_nTextMode == CDxfPainterGLOption::kTextShapeFont) {
        return collect ? FormTextAry(e, m_aTextLine) : StrokeTextNow(e);
      }
      return DrawTextA(GL_RENDER, e);
    case ACAD_ENTITY_CIRCLE:
      if (!opt.m_bShowCircle) return 1;
      if (!render) return DrawNamed(e, &CDxfPainterGL::DrawCircle);
      return collect ? FormCircleAry(e, m_aCircle) : DrawCircle(GL_RENDER, e);
    case ACAD_ENTITY_ARC:
      if (!opt.m_bShowArc) return 1;
      if (!render) return DrawNamed(e, &CDxfPainterGL::DrawArc);
      return collect ? FormArcAry(e, m_aArc) : DrawArc(GL_RENDER, e);
    case ACAD_ENTITY_POLYLINE:
      if (!opt.m_bShowPolyline) return 1;
      return render ? DrawPolyline(GL_RENDER, e) : DrawNamed(e, &CDxfPainterGL::DrawPolyline);
    case ACAD_ENTITY_SOLID:
      return render ? DrawSolid(GL_RENDER, e) : DrawNamed(e, &CDxfPainterGL::DrawSolid);
    case ACAD_ENTITY_3DFACE:
      if (!opt.m_bShow3DFace) return 1;
      if (!render) return DrawNamed(e, &CDxfPainterGL::Draw3DFace);
      if (!collect) return Draw3DFace(GL_RENDER, e);
      if (opt.m_n3DFaceMode == CDxfPainterGLOption::kFaceOutline) return Form3DFaceAryLine(e, m_a3DFaceLine);
      if (opt.m_n3DFaceMode == CDxfPainterGLOption::kFaceFilled) return Form3DFaceAryFace(e, m_a3DFace);
      return 1;
    // Inserts, dimensions and hatches produce no selection hits.
    case ACAD_ENTITY_INSERT:
      return render ? DrawInsert(GL_RENDER, e) : 1;
    case ACAD_ENTITY_DIMENSION:
      return render ? DrawDimension(GL_RENDER, e) : 1;
    case ACAD_ENTITY_HATCH:
      return render ? DrawHatch(GL_RENDER, e) : 1;
    default:
      return 1;
  }
}

// ---- collecting ---------------------------------------------------------------------------------------

int CDxfPainterGL::FormPointAry(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary) {
  const auto* p = static_cast<ACAD_POINT*>(e);
  float rgb[3];
  GetEntityColor(e, rgb);
  ary.Add(C3V3(rgb, p->m_fX, p->m_fY, p->m_fZ));
  return 1;
}

int CDxfPainterGL::FormLineAry(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary) {
  const auto* l = static_cast<ACAD_LINE*>(e);
  float rgb[3];
  GetEntityColor(e, rgb);
  ary.Add(C3V3(rgb, l->m_fX1, l->m_fY1, l->m_fZ1));
  ary.Add(C3V3(rgb, l->m_fX2, l->m_fY2, l->m_fZ2));
  return 1;
}

int CDxfPainterGL::FormArcAry(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary) {
  const auto* a = static_cast<ACAD_ARC*>(e);
  float rgb[3];
  GetEntityColor(e, rgb);
  const int n = ArcSegments();
  float a1 = a->m_fEndAngle;
  const float step = ArcStep(a->m_fStartAngle, a1, n);
  for (int k = 0; k <= n; ++k) {
    float x, y;
    ArcPoint(a->m_fX, a->m_fY, a->m_fR, a->m_fStartAngle + static_cast<float>(k) * step, x, y);
    ary.Add(C3V3(rgb, x, y, a->m_fZ));
  }
  return 1;
}

int CDxfPainterGL::FormCircleAry(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary) {
  const auto* c = static_cast<ACAD_CIRCLE*>(e);
  float rgb[3];
  GetEntityColor(e, rgb);
  const int m = CircleSegments();
  for (int k = 0; k <= m; ++k) {
    float x, y;
    ArcPoint(c->m_fX, c->m_fY, c->m_fR, static_cast<float>(k) * 360.0f / static_cast<float>(m), x, y);
    ary.Add(C3V3(rgb, x, y, c->m_fZ));
  }
  return 1;
}

int CDxfPainterGL::Form3DFaceAryLine(ACAD_ENTITY* e, CArray<GLVertexC3V3>& ary) {
  const auto c = Corners(static_cast<ACAD_3DFACE*>(e));
  float rgb[3];
  GetEntityColor(e, rgb);
  for (const auto& p : c) ary.Add(C3V3(rgb, p[0], p[1], p[2]));
  return 1;
}

int CDxfPainterGL::Form3DFaceAryFace(ACAD_ENTITY* e, CArray<GLVertexC4N3V3>& ary) {
  const auto c = Corners(static_cast<ACAD_3DFACE*>(e));
  float rgb[3];
  GetEntityColor(e, rgb);
  OldType::CGeoVector n = Diff(c[2], c[0]) ^ Diff(c[1], c[0]);
  n.Normalize();
  for (int i : {0, 3, 1, 2}) {
    ary.Add({rgb[0], rgb[1], rgb[2], 0.0f, static_cast<float>(n.x), static_cast<float>(n.y),
             static_cast<float>(n.z), c[i][0], c[i][1], c[i][2]});
  }
  return 1;
}

// ---- immediate drawing --------------------------------------------------------------------------------

int CDxfPainterGL::DrawPoint(GLenum mode, ACAD_ENTITY* e) {
  const auto* p = static_cast<ACAD_POINT*>(e);
  if (mode == GL_RENDER) {
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glPointSize(kPointSize);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    float rgb[3];
    GetEntityColor(e, rgb);
    glColor3fv(rgb);
  }
  glBegin(GL_POINTS);
  glVertex3f(p->m_fX, p->m_fY, p->m_fZ);
  glEnd();
  if (mode == GL_RENDER) glPopAttrib();
  return 1;
}

namespace {
constexpr GLbitfield kLineAttribs = GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT;
constexpr GLbitfield kFaceAttribs = GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT;
}  // namespace

int CDxfPainterGL::BeginLineDraw(GLenum mode, ACAD_ENTITY* e, bool withLineType) {
  if (mode != GL_RENDER) {
    glLineWidth(1.0f);
    return 1;
  }
  glPushAttrib(kLineAttribs);
  if (withLineType && ApplyLineType(e) == 0) {
    glPopAttrib();
    return 0;
  }
  float rgb[3];
  GetEntityColor(e, rgb);
  glColor3fv(rgb);
  return 1;
}

int CDxfPainterGL::DrawLine(GLenum mode, ACAD_ENTITY* e) {
  const auto* l = static_cast<ACAD_LINE*>(e);
  if (BeginLineDraw(mode, e, G_cPainterGLOption.m_bShowLineType != 0) == 0) return 0;
  glBegin(GL_LINES);
  glVertex3f(l->m_fX1, l->m_fY1, l->m_fZ1);
  glVertex3f(l->m_fX2, l->m_fY2, l->m_fZ2);
  glEnd();
  if (mode == GL_RENDER) glPopAttrib();
  return 1;
}

int CDxfPainterGL::DrawCircle(GLenum mode, ACAD_ENTITY* e) {
  const auto* c = static_cast<ACAD_CIRCLE*>(e);
  if (BeginLineDraw(mode, e, true) == 0) return 0;
  const int m = CircleSegments();
  glBegin(GL_LINE_LOOP);
  for (int k = 0; k < m; ++k) {
    float x, y;
    ArcPoint(c->m_fX, c->m_fY, c->m_fR, static_cast<float>(k) * 360.0f / static_cast<float>(m), x, y);
    glVertex3f(x, y, c->m_fZ);
  }
  glEnd();
  if (mode == GL_RENDER) glPopAttrib();
  return 1;
}

int CDxfPainterGL::DrawArc(GLenum mode, ACAD_ENTITY* e) {
  const auto* a = static_cast<ACAD_ARC*>(e);
  if (BeginLineDraw(mode, e, true) == 0) return 0;
  const int n = ArcSegments();
  float a1 = a->m_fEndAngle;
  const float step = ArcStep(a->m_fStartAngle, a1, n);
  glBegin(GL_LINE_STRIP);
  for (int k = 0; k <= n; ++k) {
    float x, y;
    ArcPoint(a->m_fX, a->m_fY, a->m_fR, a->m_fStartAngle + static_cast<float>(k) * step, x, y);
    glVertex3f(x, y, a->m_fZ);
  }
  glEnd();
  if (mode == GL_RENDER) glPopAttrib();
  return 1;
}

int CDxfPainterGL::DrawSolid(GLenum mode, ACAD_ENTITY* e) {
  const auto c = Corners(static_cast<ACAD_SOLID*>(e));
  if (mode == GL_RENDER) {
    glPushAttrib(kFaceAttribs);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_LINE_SMOOTH);
    float rgb[3];
    GetEntityColor(e, rgb);
    glColor3fv(rgb);
  }
  glBegin(GL_TRIANGLE_STRIP);
  for (const auto& p : c) glVertex3f(p[0], p[1], p[2]);
  glEnd();
  if (mode == GL_RENDER) glPopAttrib();
  return 1;
}

int CDxfPainterGL::Draw3DFace(GLenum mode, ACAD_ENTITY* e) {
  const auto c = Corners(static_cast<ACAD_3DFACE*>(e));
  const bool filled = G_cPainterGLOption.m_n3DFaceMode == CDxfPainterGLOption::kFaceFilled;
  if (mode == GL_RENDER) {
    glPushAttrib(kFaceAttribs);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_POLYGON_SMOOTH);
    glShadeModel(GL_SMOOTH);
    float rgb[3];
    GetEntityColor(e, rgb);
    glColor3fv(rgb);
    if (!filled) glDisable(GL_LIGHTING);
  }
  if (filled) {
    OldType::CGeoVector n = Diff(c[1], c[0]) ^ Diff(c[2], c[0]);
    n.Normalize();
    glNormal3d(n.x, n.y, n.z);
    glBegin(GL_TRIANGLE_STRIP);
    for (int i : {0, 1, 3, 2}) glVertex3f(c[i][0], c[i][1], c[i][2]);
    glEnd();
  } else {
    glBegin(GL_LINE_LOOP);
    for (const auto& p : c) glVertex3f(p[0], p[1], p[2]);
    glEnd();
  }
  if (mode == GL_RENDER) glPopAttrib();
  return 1;
}

void CDxfPainterGL::ThinLineSetup() {
  if (G_cPainterGLOption.m_bAntiAlias) {
    glLineWidth(kSmoothLineWidth);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  } else {
    glLineWidth(kThinLineWidth);
  }
}

int CDxfPainterGL::DrawPolyline(GLenum mode, ACAD_ENTITY* e) {
  const auto* pl = static_cast<ACAD_POLYLINE*>(e);
  const bool render = mode == GL_RENDER;
  if (BeginLineDraw(mode, e, true) == 0) return 0;
  const auto& v = pl->m_aVertex;
  const int n = static_cast<int>(v.size());
  // Curve-fit and spline-fit polylines draw only their fitted vertices.
  auto takesPart = [pl](const ACAD_POLYLINE::ACAD_VERTEX& p) {
    if (pl->m_nKind == ACAD_POLYLINE::kCurveFit) return p.nFlags == 1;
    if (pl->m_nKind == ACAD_POLYLINE::kSplineFit) return p.nFlags == 8;
    return true;
  };
  const int segments = n < 2 ? 0 : (pl->m_nKind == ACAD_POLYLINE::kOpen2D ? n - 1 : n);
  const int arcSegments = ArcSegments();
  for (int i = 0; i < segments; ++i) {
    const ACAD_POLYLINE::ACAD_VERTEX& p0 = v[static_cast<size_t>(i)];
    const ACAD_POLYLINE::ACAD_VERTEX& p1 = v[static_cast<size_t>((i + 1) % n)];
    if (!takesPart(p0) || !takesPart(p1)) continue;
    // The segment starts at its first vertex's start width and ends at its second vertex's end width.
    const float h0 = p0.fStartWidth / 2.0f, h1 = p1.fEndWidth / 2.0f;
    const bool wide = h0 > kThinHalfWidth || h1 > kThinHalfWidth;
    if (std::fabs(p0.fBulge) < kStraightBulge) {
      if (wide) {
        const double t = widgetry::get_line_angle(p0.x, p0.y, p1.x, p1.y);
        const float s = static_cast<float>(std::sin(t)), c = static_cast<float>(std::cos(t));
        glBegin(GL_QUADS);
        glVertex3f(p0.x - s * h0, p0.y + c * h0, p0.z);
        glVertex3f(p0.x + s * h0, p0.y - c * h0, p0.z);
        glVertex3f(p1.x + s * h1, p1.y - c * h1, p1.z);
        glVertex3f(p1.x - s * h1, p1.y + c * h1, p1.z);
        glEnd();
      } else {
        if (render) ThinLineSetup();
        glBegin(GL_LINES);
        glVertex3f(p0.x, p0.y, p0.z);
        glVertex3f(p1.x, p1.y, p1.z);
        glEnd();
      }
      continue;
    }
    const BulgeArc arc = MakeBulgeArc(p0.x, p0.y, p1.x, p1.y, p0.fBulge, arcSegments);
    const auto& pts = arc.points;
    const int last = static_cast<int>(pts.size()) - 1;
    const float z = pl->m_fElevation;
    if (wide) {
      if (last < 1) continue;
      glBegin(GL_QUAD_STRIP);
      for (int j = 0; j <= last; ++j) {
        const int fromP0 = arc.reversed ? last - j : j;
        const double w = h0 + fromP0 * (static_cast<double>(h1) - h0) / last;
        const int a = j < last ? j : j - 1;
        const double phi = widgetry::get_line_angle(pts[a][0], pts[a][1], pts[a + 1][0], pts[a + 1][1]);
        const double sp = std::sin(phi), cp = std::cos(phi);
        glVertex3d(pts[j][0] + w * sp, pts[j][1] - w * cp, p0.z);
        glVertex3d(pts[j][0] - w * sp, pts[j][1] + w * cp, p1.z);
      }
      glEnd();
    } else {
      if (render) ThinLineSetup();
      glBegin(GL_LINE_STRIP);
      for (const auto& q : pts) glVertex3d(q[0], q[1], z);
      glEnd();
    }
  }
  if (render) glPopAttrib();
  return 1;
}

int CDxfPainterGL::DrawInsert(GLenum mode, ACAD_ENTITY* e) {
  const auto* ins = static_cast<ACAD_INSERT*>(e);
  DXF* drawing = ins->m_pDxf;
  const ACAD_BLOCK* block = drawing != nullptr ? drawing->GetBlock(ins->m_szBlockName) : nullptr;
  if (block == nullptr) return 0;
  // A block that inserts itself, directly or through other blocks, stops where the cycle closes.
  if (std::find(m_aInsertPath.begin(), m_aInsertPath.end(), block) != m_aInsertPath.end() ||
      static_cast<int>(m_aInsertPath.size()) >= kMaxInsertDepth) {
    return 0;
  }
  if (mode != GL_RENDER) return 1;
  ACAD_BLOCK copy(*block);  // the copy's entities take the insert's highlight and colour
  copy.BindToInsert(ins, drawing);
  m_aInsertPath.push_back(block);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  glTranslatef(ins->m_fX, ins->m_fY, ins->m_fZ);
  glRotatef(ins->m_fRotation, 0.0f, 0.0f, 1.0f);
  glScalef(ins->m_fXScale, ins->m_fYScale, 1.0f);
  // The block's base point lands on the insertion point.
  glTranslatef(-copy.m_fBaseX, -copy.m_fBaseY, -copy.m_fBaseZ);
  for (ACAD_ENTITY* child : copy.GetEntities()) DrawEntity(GL_RENDER, child);
  glPopMatrix();
  glPopAttrib();
  m_aInsertPath.pop_back();
  return 1;
}

int CDxfPainterGL::DrawDimension(GLenum mode, ACAD_ENTITY* e) {
  if (mode != GL_RENDER) return 1;
  ACAD_INSERT insert;
  static_cast<ACAD_DIMENSION*>(e)->SetVirtDimInsert(&insert);
  return DrawInsert(GL_RENDER, &insert);
}

namespace {
using TessCallback = void (*)();
}  // namespace

int CDxfPainterGL::DrawHatch(GLenum mode, ACAD_ENTITY* e) {
  if (mode != GL_RENDER) return 1;
  const auto* h = static_cast<ACAD_HATCH*>(e);
  const size_t n = std::min(h->m_aX.size(), h->m_aY.size());
  // One contour: every vertex, and the inner points of the bulge arc to the next vertex.
  std::vector<std::array<GLdouble, 3>> contour;
  contour.reserve(n * kHatchArcSteps);
  for (size_t i = 0; i < n; ++i) {
    const double x0 = h->m_aX[i], y0 = h->m_aY[i];
    contour.push_back({x0, y0, 0.0});
    const double b = h->m_nHasBulge && i < h->m_aBulge.size() ? h->m_aBulge[i] : 0.0;
    if (b == 0.0) continue;
    const double x1 = h->m_aX[(i + 1) % n], y1 = h->m_aY[(i + 1) % n];
    const double chordX = x1 - x0, chordY = y1 - y0;
    const double len = std::hypot(chordX, chordY);
    if (len == 0.0) continue;
    // The arc through the vertex, the point |b| x half the chord off the chord's midpoint (right of the
    // direction for a positive bulge) and the next vertex.
    const double sag = std::fabs(b) * len / 2.0;
    const double side = b > 0 ? 1.0 : -1.0;
    const double mx = (x0 + x1) / 2.0 + side * sag * chordY / len;
    const double my = (y0 + y1) / 2.0 - side * sag * chordX / len;
    const double d = 2.0 * (x0 * (my - y1) + mx * (y1 - y0) + x1 * (y0 - my));
    if (d == 0.0) continue;
    const double s0 = x0 * x0 + y0 * y0, sm = mx * mx + my * my, s1 = x1 * x1 + y1 * y1;
    const double cx = (s0 * (my - y1) + sm * (y1 - y0) + s1 * (y0 - my)) / d;
    const double cy = (s0 * (x1 - mx) + sm * (x0 - x1) + s1 * (mx - x0)) / d;
    const double r = std::hypot(x0 - cx, y0 - cy);
    const double a0 = std::atan2(y0 - cy, x0 - cx);
    double sweep = std::atan2(y1 - cy, x1 - cx) - a0;  // counter-clockwise for b > 0, clockwise for b < 0
    if (b > 0 && sweep <= 0) sweep += 2.0 * M_PI;
    if (b < 0 && sweep >= 0) sweep -= 2.0 * M_PI;
    for (int k = 1; k < kHatchArcSteps; ++k) {
      const double a = a0 + sweep * k / kHatchArcSteps;
      contour.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0.0});
    }
  }
  glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
  float rgb[3];
  GetEntityColor(e, rgb);
  glColor3fv(rgb);
  glPushMatrix();
  // Every hatch is filled solid. Without a combine callback a self-crossing outline fills nothing.
  GLUtesselator* tess = gluNewTess();
  if (tess != nullptr && contour.size() >= 3) {
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<TessCallback>(&glBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<TessCallback>(&glVertex3dv));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<TessCallback>(&glEnd));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    for (auto& p : contour) gluTessVertex(tess, p.data(), p.data());
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
  }
  if (tess != nullptr) gluDeleteTess(tess);
  glPopMatrix();
  glPopAttrib();
  return 1;
}

// ---- extent ---------------------------------------------------------------------------------------------

CDxfPainterGL::Placement CDxfPainterGL::Placement::Identity() { return Placement{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}; }

CDxfPainterGL::Placement CDxfPainterGL::Placement::Then(const Placement& inner) const {
  Placement r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      double v = j == 3 ? m[i * 4 + 3] : 0.0;
      for (int k = 0; k < 3; ++k) v += m[i * 4 + k] * inner.m[k * 4 + j];
      r.m[i * 4 + j] = v;
    }
  }
  return r;
}

void CDxfPainterGL::IncludePoint(const Placement& at, double x, double y, double z) {
  const double p[3] = {at.m[0] * x + at.m[1] * y + at.m[2] * z + at.m[3],
                       at.m[4] * x + at.m[5] * y + at.m[6] * z + at.m[7],
                       at.m[8] * x + at.m[9] * y + at.m[10] * z + at.m[11]};
  if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return;
  for (int i = 0; i < 3; ++i) {
    m_vMax[i] = std::max(m_vMax[i], static_cast<float>(p[i]));
    m_vMin[i] = std::min(m_vMin[i], static_cast<float>(p[i]));
  }
}

void CDxfPainterGL::IncludeExtent(ACAD_ENTITY* e, DXF* drawing, const Placement& at, int depth) {
  if (e == nullptr) return;
  const CDxfPainterGLOption& opt = G_cPainterGLOption;
  // A circle's or an arc's points as the painter draws them: the segment ends round the centre.
  auto arcPoints = [&](float cx, float cy, float r, float z, float a0, float a1, int n) {
    const float step = ArcStep(a0, a1, n);
    for (int k = 0; k <= n; ++k) {
      float x, y;
      ArcPoint(cx, cy, r, a0 + static_cast<float>(k) * step, x, y);
      IncludePoint(at, x, y, z);
    }
  };
  switch (e->GetType()) {
    case ACAD_ENTITY_POINT:
      if (!opt.m_bShowPoint) return;
      break;
    case ACAD_ENTITY_LINE:
      if (!opt.m_bShowLine) return;
      break;
    case ACAD_ENTITY_POLYLINE: {
      if (!opt.m_bShowPolyline) return;
      // Bands as wide as the widest vertex width and bulges as deep as their chords are long.
      const auto* pl = static_cast<ACAD_POLYLINE*>(e);
      double reach = 0.0;
      for (const auto& v : pl->m_aVertex) {
        reach = std::max({reach, v.fStartWidth / 2.0, v.fEndWidth / 2.0});
        if (std::fabs(v.fBulge) >= kStraightBulge) {
          const size_t i = static_cast<size_t>(&v - pl->m_aVertex.data());
          const auto& w = pl->m_aVertex[(i + 1) % pl->m_aVertex.size()];
          const double sag = std::min(std::fabs(static_cast<double>(v.fBulge)), 1.0 / kStraightBulge) *
                             std::hypot(w.x - v.x, w.y - v.y) / 2.0;
          for (double k : {0.0, 1.0}) {
            IncludePoint(at, v.x + k * (w.x - v.x) - sag, v.y + k * (w.y - v.y) - sag, pl->m_fElevation);
            IncludePoint(at, v.x + k * (w.x - v.x) + sag, v.y + k * (w.y - v.y) + sag, pl->m_fElevation);
          }
        }
      }
      const CFPoint lo = e->Get_Min_Point(), hi = e->Get_Max_Point();
      IncludePoint(at, lo.x - reach, lo.y - reach, lo.z);
      IncludePoint(at, hi.x + reach, hi.y + reach, hi.z);
      return;
    }
    case ACAD_ENTITY_SOLID:
      for (const auto& p : Corners(static_cast<ACAD_SOLID*>(e))) IncludePoint(at, p[0], p[1], p[2]);
      return;
    case ACAD_ENTITY_3DFACE:
      if (!opt.m_bShow3DFace) return;
      for (const auto& p : Corners(static_cast<ACAD_3DFACE*>(e))) IncludePoint(at, p[0], p[1], p[2]);
      return;
    case ACAD_ENTITY_CIRCLE: {
      if (!opt.m_bShowCircle) return;
      const auto* c = static_cast<ACAD_CIRCLE*>(e);
      arcPoints(c->m_fX, c->m_fY, c->m_fR, c->m_fZ, 0.0f, 360.0f, CircleSegments());
      return;
    }
    case ACAD_ENTITY_ARC: {
      if (!opt.m_bShowArc) return;
      const auto* a = static_cast<ACAD_ARC*>(e);
      arcPoints(a->m_fX, a->m_fY, a->m_fR, a->m_fZ, a->m_fStartAngle, a->m_fEndAngle, ArcSegments());
      return;
    }
    case ACAD_ENTITY_TEXT: {
      if (!opt.m_bShowText) return;
      // The text's box from its insertion point along its direction: a cell of the height and the width
      // factor per character (a double-byte character two cells wide), and a descent below the base line.
      const auto* t = static_cast<ACAD_TEXT*>(e);
      const double h = std::fabs(static_cast<double>(t->m_fHeight) * G_RatioText);
      const double wf = t->m_fWidthFactor > 0.0f ? t->m_fWidthFactor : 1.0;
      const double width = h * wf * kTextCellWidth * static_cast<double>(std::strlen(t->m_szText));
      const double a = t->m_fRotation * kDegToRad, ca = std::cos(a), sa = std::sin(a);
      for (double u : {0.0, width})
        for (double v : {-kTextDescent * h, h}) IncludePoint(at, t->m_fX + u * ca - v * sa, t->m_fY + u * sa + v * ca, t->m_fZ);
      return;
    }
    case ACAD_ENTITY_INSERT:
    case ACAD_ENTITY_DIMENSION: {
      // A dimension is measured as the insert of its block that it stands for.
      ACAD_INSERT dimension;
      const ACAD_INSERT* ins = &dimension;
      if (e->GetType() == ACAD_ENTITY_DIMENSION)
        static_cast<ACAD_DIMENSION*>(e)->SetVirtDimInsert(&dimension);
      else
        ins = static_cast<ACAD_INSERT*>(e);
      const ACAD_BLOCK* block = drawing != nullptr ? drawing->GetBlock(ins->m_szBlockName) : nullptr;
      // A block met again on its own insert path draws nothing more, as in DrawInsert.
      if (block == nullptr || depth >= kMaxInsertDepth ||
          std::find(m_aInsertPath.begin(), m_aInsertPath.end(), block) != m_aInsertPath.end())
        return;
      // Base point onto the insertion point, scaled, turned, moved: the transform DrawInsert applies.
      const double r = ins->m_fRotation * kDegToRad, c = std::cos(r), s = std::sin(r);
      const double sx = ins->m_fXScale, sy = ins->m_fYScale;
      const Placement local{{c * sx, -s * sy, 0, ins->m_fX - (c * sx * block->m_fBaseX - s * sy * block->m_fBaseY),
                             s * sx, c * sy, 0, ins->m_fY - (s * sx * block->m_fBaseX + c * sy * block->m_fBaseY),
                             0, 0, 1, ins->m_fZ - block->m_fBaseZ}};
      const Placement inner = at.Then(local);
      m_aInsertPath.push_back(block);
      for (ACAD_ENTITY* child : block->GetEntities()) IncludeExtent(child, drawing, inner, depth + 1);
      m_aInsertPath.pop_back();
      return;
    }
    case ACAD_ENTITY_HATCH: {
      const auto* h = static_cast<ACAD_HATCH*>(e);
      const size_t n = std::min(h->m_aX.size(), h->m_aY.size());
      // A bulge arc reaches no further from its chord than half the chord times the bulge.
      for (size_t i = 0; i < n; ++i) {
        const double b = h->m_nHasBulge && i < h->m_aBulge.size() ? std::fabs(h->m_aBulge[i]) : 0.0;
        const double x1 = h->m_aX[(i + 1) % n], y1 = h->m_aY[(i + 1) % n];
        const double sag = std::min(b, 1.0 / kStraightBulge) * std::hypot(x1 - h->m_aX[i], y1 - h->m_aY[i]) / 2.0;
        IncludePoint(at, h->m_aX[i] - sag, h->m_aY[i] - sag, 0.0);
        IncludePoint(at, h->m_aX[i] + sag, h->m_aY[i] + sag, 0.0);
      }
      return;
    }
    default:
      return;
  }
  const CFPoint lo = e->Get_Min_Point(), hi = e->Get_Max_Point();
  IncludePoint(at, lo.x, lo.y, lo.z);
  IncludePoint(at, hi.x, hi.y, hi.z);
}

// ---- value field ----------------------------------------------------------------------------------------

int CDxfPainterGL::DrawChang(GLenum mode, CChang* field) {
  (void)mode;
  if (field == nullptr) return 0;
  glPushAttrib(GL_ENABLE_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  float vmax = -kExtentStart, vmin = kExtentStart;
  for (int i = 1; i <= field->GetNodeNum(); ++i) {
    const float v = field->GetShownValue(i);
    vmax = std::max(vmax, v);
    vmin = std::min(vmin, v);
  }
  const float range = vmax - vmin;
  const int count = field->GetNodeNum();
  glBegin(GL_TRIANGLES);
  for (int t = 0; t < field->GetTriNum(); ++t) {
    const CChangTri& tri = field->m_aTri[t];
    if (tri.m_nNode[0] < 1 || tri.m_nNode[1] < 1 || tri.m_nNode[2] < 1) continue;
    if (tri.m_nNode[0] > count || tri.m_nNode[1] > count || tri.m_nNode[2] > count) continue;
    for (int corner = 0; corner < 3; ++corner) {
      const CChangNode* p = field->GetNode(tri.m_nNode[corner]);
      // A flat field has no spread to grade: every corner takes the first colour.
      int m = 1;
      if (range > 0.0f) m = 1 + static_cast<int>(19.0f * (vmax - p->GetValue(field->m_nShowColumn)) / range);
      m = std::min(std::max(m, 1), kFieldColours);
      int r = 0, g = 0, b = 0;
      Get_AcadRGB(kFieldColourStep * m, r, g, b);
      glColor3f(r / 255.0f, g / 255.0f, b / 255.0f);
      glVertex3f(kFieldCoordinateScale * p->GetX(), kFieldCoordinateScale * p->GetY(),
                 kFieldCoordinateScale * p->GetZ() * field->m_fZScale);
    }
  }
  glEnd();
  glPopAttrib();
  return 1;
}
