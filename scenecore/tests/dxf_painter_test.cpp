// The DXF painter on a real GL context under Xvfb. The window maps object (x, y) in [-100, 100] onto its
// 200 x 200 pixels; immediate drawing is read back through GL feedback (primitives with their window
// coordinates and colours) and pixels, the collected arrays are read directly.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gl_window_fixture.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/controls.h"
#include "scenecore/view/dxf_painter_gl.h"
#include "scenecore/view/dxf_painter_option.h"
#include "scenecore/view/gl_color.h"
#include "scenecore/view/gl_font.h"
#include "scenecore/view/pick_names.h"
#include "scenecore/view/progress_wnd.h"
#include "widgetry/acad_color.h"
#include "widgetry/chang.h"
#include "widgetry/dxf_model.h"
#include "widgetry/easy_input.h"
#include "widgetry/shape_font.h"

namespace {

// Draws small in-memory DXF drawings with the painter and checks what reaches OpenGL. The fixture
// sets a projection of one object unit per pixel; its Feedback method turns GL feedback tokens
// into primitives in object coordinates, while Pixels and Lit look at the rendered image. Other
// tests read the painter's collected arrays, which DrawDxf fills when vertex arrays are on. The
// options are a global shared by all painters, so the fixture resets them around each test.
// Separate groups cover the option table through scripted dialogs and the shape-font interpreter
// with synthetic glyphs, neither of which needs a GL window.
constexpr float kHalf = 100.0f;  // object units from the window's centre to its edge
constexpr float kTol = 1e-3f;

/// Exposes the painter's per-kind operations.
class TestPainter : public CDxfPainterGL {
 public:
  using CDxfPainterGL::ApplyLineType;
  using CDxfPainterGL::DrawLine;
  using CDxfPainterGL::DrawShxText;
  using CDxfPainterGL::DrawShxTextHZ;
  using CDxfPainterGL::GetEntityColor;
};

// ---- drawings ---------------------------------------------------------------------------------------------

template <class T>
T* Add(DXF& d, T* e, int color = 7) {
  // The colour is assigned after AddEntity, so it holds whatever AddEntity may have put there. The
  // entity is handed to the drawing; the returned pointer is for adjusting it and must not be used
  // once the drawing has been emptied.
  d.AddEntity(e);
  e->m_nColor = color;
  return e;
}

ACAD_LINE* Line(DXF& d, float x1, float y1, float x2, float y2, int color = 7) {
  auto* l = Add(d, new ACAD_LINE, color);
  l->m_fX1 = x1, l->m_fY1 = y1, l->m_fX2 = x2, l->m_fY2 = y2;
  return l;
}

ACAD_POINT* Point(DXF& d, float x, float y, float z = 0.0f) {
  auto* p = Add(d, new ACAD_POINT);
  p->m_fX = x, p->m_fY = y, p->m_fZ = z;
  return p;
}

// The angles are in degrees and the arc runs counter-clockwise from a0 to a1, so a0 = 300 and a1 =
// 60 sweep 120 degrees through 0.
ACAD_ARC* Arc(DXF& d, float cx, float cy, float r, float a0, float a1) {
  auto* a = Add(d, new ACAD_ARC);
  a->m_fX = cx, a->m_fY = cy, a->m_fR = r, a->m_fStartAngle = a0, a->m_fEndAngle = a1;
  return a;
}

ACAD_CIRCLE* Circle(DXF& d, float cx, float cy, float r) {
  auto* c = Add(d, new ACAD_CIRCLE);
  c->m_fX = cx, c->m_fY = cy, c->m_fR = r;
  return c;
}

template <class Quad>
Quad* QuadOf(DXF& d, std::initializer_list<std::array<float, 3>> corners) {
  // Exactly four corners are needed, since the list is indexed without a check. They are stored in
  // the given order, and that order depends on the kind: callers list a 3D face round its edge,
  // but a solid in zigzag order, with the third corner above the first.
  auto* q = Add(d, new Quad);
  const auto* c = corners.begin();
  q->m_fX1 = c[0][0], q->m_fY1 = c[0][1], q->m_fZ1 = c[0][2];
  q->m_fX2 = c[1][0], q->m_fY2 = c[1][1], q->m_fZ2 = c[1][2];
  q->m_fX3 = c[2][0], q->m_fY3 = c[2][1], q->m_fZ3 = c[2][2];
  q->m_fX4 = c[3][0], q->m_fY4 = c[3][1], q->m_fZ4 = c[3][2];
  return q;
}

// The seven numbers of a vertex are x, y, z, start width, end width, bulge and flags. Kind 0 is an
// open polyline and kind 1 a closed one.
ACAD_POLYLINE* Pline(DXF& d, int kind, std::initializer_list<ACAD_POLYLINE::ACAD_VERTEX> v) {
  auto* p = Add(d, new ACAD_POLYLINE);
  p->m_nKind = kind;
  p->m_aVertex = v;
  return p;
}

// The style name matters even for plain texts: the painter answers 0 for a text whose style the
// drawing does not know.
ACAD_TEXT* Text(DXF& d, float x, float y, float h, const char* text, const char* style = "STANDARD") {
  auto* t = Add(d, new ACAD_TEXT);
  t->m_fX = x, t->m_fY = y, t->m_fHeight = h;
  t->SetText(text);
  t->SetStyleName(style);
  return t;
}

// (bx, by) is the point of the block that lands on the insertion point of an insert. Entities are
// added through the pointer that AddBlock returns.
ACAD_BLOCK* Block(DXF& d, const char* name, float bx = 0, float by = 0) {
  auto* b = new ACAD_BLOCK;
  b->SetName(name);
  b->m_fBaseX = bx, b->m_fBaseY = by;
  return d.AddBlock(b);
}

// The insert is not yet part of any drawing; the caller adds it to a drawing or, for nesting, to a
// block. Tests that need another colour or a highlight set it after adding.
ACAD_INSERT* NewInsert(const char* block, float x, float y, float rot = 0, float sx = 1, float sy = 1) {
  auto* i = new ACAD_INSERT;
  i->SetBlockName(block);
  i->m_fX = x, i->m_fY = y, i->m_fRotation = rot, i->m_fXScale = sx, i->m_fYScale = sy;
  i->m_nColor = 7;
  return i;
}

// Like Line, but without a drawing, so the result can be added to a block.
ACAD_LINE* NewLine(float x1, float y1, float x2, float y2) {
  auto* l = new ACAD_LINE;
  l->m_fX1 = x1, l->m_fY1 = y1, l->m_fX2 = x2, l->m_fY2 = y2;
  l->m_nColor = 7;
  return l;
}

// ---- feedback -------------------------------------------------------------------------------------------

struct FbVertex {
  float x, y, z, r, g, b;
};
struct FbPrim {
  enum Kind { kPoint, kLine, kPolygon, kBitmap } kind = kPoint;
  bool reset = false;  ///< a line that starts a new strip or loop
  std::vector<FbVertex> v;
};

// Gives each test a fresh drawing `d` and a fresh painter in a 200 x 200 GL window. Tests that
// loop over several cases empty the drawing with New_MemDxf themselves.
class DxfPainterTest : public GLWindowTest<200, 200> {
 protected:
  void SetUp() override {
    GLWindowTest::SetUp();
    // The options and the text scale are globals, so values left by an earlier test would
    // otherwise change what is drawn here.
    G_cPainterGLOption = CDxfPainterGLOption();
    G_RatioText = 1.0f;
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 200 units over 200 pixels make one unit one pixel, and the window coordinate is the object
    // coordinate plus 100. The depth range of -1000 to 1000 is what Feedback uses to recover z.
    glOrtho(-kHalf, kHalf, -kHalf, kHalf, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With lighting off, the colours in the feedback buffer are those the painter set; without
    // depth test and blending the pixel checks do not depend on drawing order or alpha.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    d.New_MemDxf();
  }
  void TearDown() override {
    G_cPainterGLOption = CDxfPainterGLOption();
    GLWindowTest::TearDown();
  }

  /// The primitives `draw` makes, in object coordinates.
  std::vector<FbPrim> Feedback(const std::function<void()>& draw) {
    // Room for about a million floats. If a drawing needs more, glRenderMode returns a negative
    // count, which the check below reports.
    std::vector<GLfloat> buf(1 << 20);
    // The buffer has to be registered before feedback mode is entered. GL_3D_COLOR delivers seven
    // floats per vertex: x, y, z and four colour values.
    glFeedbackBuffer(static_cast<GLsizei>(buf.size()), GL_3D_COLOR, buf.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, which bounds the parsing loop.
    // In feedback mode nothing is rasterised, so these draws leave no pixels.
    const GLint n = glRenderMode(GL_RENDER);
    EXPECT_GE(n, 0) << "feedback buffer overflow";
    std::vector<FbPrim> prims;
    auto vertex = [&buf](GLint& i) {
      // Window x and y lose the offset of 100. Depth 0 is z = 1000 and depth 1 is z = -1000, so a
      // depth of 0.494 gives 1000 * (1 - 0.988) = 12.
      FbVertex v{buf[i] - kHalf, buf[i + 1] - kHalf, 1000.0f * (1.0f - 2.0f * buf[i + 2]), buf[i + 3], buf[i + 4],
                 buf[i + 5]};
      // Seven floats are consumed although only six are kept; alpha is dropped. `i` is a
      // reference, so successive calls walk along the buffer.
      i += 7;
      return v;
    };
    // Each entry is a token followed by its own amount of data, so `i` has to advance by exactly
    // that amount or the following tokens are misread.
    for (GLint i = 0; i < n;) {
      const GLint token = static_cast<GLint>(buf[i++]);
      FbPrim p;
      switch (token) {
        case GL_POINT_TOKEN:
          p.v.push_back(vertex(i));
          break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
          p.kind = FbPrim::kLine;
          p.reset = token == GL_LINE_RESET_TOKEN;
          p.v.push_back(vertex(i));
          p.v.push_back(vertex(i));
          break;
        case GL_POLYGON_TOKEN: {
          p.kind = FbPrim::kPolygon;
          // A polygon token is followed by its vertex count. GL may split or clip a polygon, so
          // tests should rely on the corners and not on how many polygons arrive.
          const GLint count = static_cast<GLint>(buf[i++]);
          for (GLint k = 0; k < count; ++k) p.v.push_back(vertex(i));
          break;
        }
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
          p.kind = FbPrim::kBitmap;
          p.v.push_back(vertex(i));
          break;
        case GL_PASS_THROUGH_TOKEN:
          ++i;
          continue;
        default:
          ADD_FAILURE() << "unknown feedback token " << token;
          // The length of an unknown entry cannot be known, so the parsing stops and returns what
          // was found up to there.
          return prims;
      }
      prims.push_back(p);
    }
    return prims;
  }
  static int Count(const std::vector<FbPrim>& prims, FbPrim::Kind kind) {
    return static_cast<int>(std::count_if(prims.begin(), prims.end(), [kind](const FbPrim& p) { return p.kind == kind; }));
  }
  /// Clears to black, draws, and counts the pixels that are not black.
  int Pixels(const std::function<void()>& draw) {
    // The clear colour has to be black, because CountNot(0, 0, 0) takes every other pixel as
    // drawn.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    // Waits until GL has carried out the drawing before the pixels are read.
    glFinish();
    return CountNot(0, 0, 0);
  }
  /// Whether the pixel at object (x, y) is lit after the last draw.
  bool Lit(float x, float y) {
    GLubyte rgb[3];
    // Rows are counted from the top while object y grows upwards. Object (0, 20) is therefore
    // column 100 and row 199 - 120 = 79.
    ReadPixel(static_cast<int>(x + kHalf), H - 1 - static_cast<int>(y + kHalf), rgb);
    return rgb[0] + rgb[1] + rgb[2] > 0;
  }

  DXF d;
  TestPainter painter;
};

// ---- options ----------------------------------------------------------------------------------------------

TEST(DxfPainterOption, DefaultsAndAssignment) {
  const CDxfPainterGLOption o;
  const int expected[14] = {0, 0, 1, 1, 0, 1, 10, 1, 20, 1, 0, 0, 1, 0};
  const int got[14] = {o.m_bSimplifyOnMove, o.m_bAntiAlias, o.m_bShowPoint,     o.m_bShowLine, o.m_bShowLineType,
                       o.m_bShowArc,        o.m_nArcSegments, o.m_bShowCircle,  o.m_nCircleSegments,
                       o.m_bShowPolyline,   o.m_bShowText,  o.m_nTextMode,      o.m_bShow3DFace, o.m_n3DFaceMode};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(expected[i], got[i]) << "field " << i;
  // Fourteen 32-bit fields without padding are what allows the tests to walk the object through a
  // pointer to its first field and to compare objects with memcmp.
  EXPECT_EQ(14 * sizeof(int32_t), sizeof(CDxfPainterGLOption));

  CDxfPainterGLOption a;
  int32_t* f = &a.m_bSimplifyOnMove;
  // The values 100 to 113 are all different, so a field that is left out or swapped in the
  // assignment shows in the comparison.
  for (int i = 0; i < 14; ++i) f[i] = 100 + i;
  CDxfPainterGLOption b;
  b = a;
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

// Replaces the user interface by a scripted one: a queued function plays the user when the option
// table opens. No GL context is involved.
class DxfPainterOptionTable : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&scripted);
    G_RatioText = 1.0f;
  }
  void TearDown() override {
    // The provider in use is a member of this fixture, so the toolkit's own has to be put back
    // before the fixture is destroyed.
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platformtest::WaitForDestroyedWindows();
    G_RatioText = 1.0f;
  }
  // Control IDs are the first ID plus the row, so inserting a row in the table shifts every row
  // number used in these tests.
  static CWnd* Ctrl(platform::IModalDialog& run, int row) {
    return run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID + row);
  }
  static CComboBox* Combo(platform::IModalDialog& run, int row) { return static_cast<CComboBox*>(Ctrl(run, row)); }
  static CString TextOf(platform::IModalDialog& run, int row) {
    CString s;
    Ctrl(run, row)->GetWindowText(s);
    return s;
  }
  platform::CScriptedUi scripted;
};

// Rows: 0 simplify, 1 anti-alias, 2 points, 3 lines, 4 line types, 5 arcs, 6 arc count, 7 circles,
// 8 circle count, 9 polylines, 10 texts, 11 text mode, 12 text scale, 13 3D faces, 14 3D-face mode.
TEST_F(DxfPainterOptionTable, OkWritesTheFourteenFieldsAndTheTextScale) {
  CDxfPainterGLOption o;
  // The function only runs when SetUpOptionParam opens its dialog, so it must be queued before
  // that call.
  scripted.QueueDialog([](platform::IModalDialog& run) {
    EXPECT_EQ(CString("绘图选项参数设置"), run.DialogCaption());
    EXPECT_EQ(CString("10"), TextOf(run, 6));
    EXPECT_EQ(CString("20"), TextOf(run, 8));
    EXPECT_EQ(CString("1.000"), TextOf(run, 12));
    CString tip;
    run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstTipID + 6)->GetWindowText(tip);
    EXPECT_EQ(CString("分段数越多，越光滑，但绘图效率低。"), tip);
    EXPECT_NE(nullptr, run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstTipBmpID + 6));  // picture 1001
    // Flips the ten on/off rows, whatever they start from: 1 - 0 = 1 and 1 - 1 = 0.
    for (int row : {0, 1, 2, 3, 4, 5, 7, 9, 10, 13}) {
      Combo(run, row)->SetCurSel(1 - Combo(run, row)->GetCurSel());
    }
    Ctrl(run, 6)->SetWindowText("37");
    Ctrl(run, 8)->SetWindowText("999");
    Combo(run, 11)->SetCurSel(2);
    Ctrl(run, 12)->SetWindowText("1.5");
    Combo(run, 14)->SetCurSel(1);
    run.PressButton(IDOK);
  });
  EXPECT_EQ(1, o.SetUpOptionParam());
  // Row 12, the text scale, is not one of the fourteen fields, so rows 13 and 14 end up in fields
  // 12 and 13. The count 999 is taken as typed.
  const int expected[14] = {1, 1, 0, 0, 1, 0, 37, 0, 999, 0, 1, 2, 0, 1};
  const int32_t* f = &o.m_bSimplifyOnMove;
  for (int i = 0; i < 14; ++i) EXPECT_EQ(expected[i], f[i]) << "field " << i;
  // The text scale goes to the global G_RatioText and is not stored in the option object.
  EXPECT_EQ(1.5f, G_RatioText);
}

TEST_F(DxfPainterOptionTable, CancelKeepsTheFields) {
  CDxfPainterGLOption o;
  scripted.QueueDialog([](platform::IModalDialog& run) {
    Combo(run, 2)->SetCurSel(0);
    Ctrl(run, 6)->SetWindowText("50");
    Combo(run, 11)->SetCurSel(1);
    run.PressButton(IDCANCEL);
  });
  EXPECT_EQ(0, o.SetUpOptionParam());
  const CDxfPainterGLOption defaults;
  EXPECT_EQ(0, std::memcmp(&o, &defaults, sizeof o));
}

TEST_F(DxfPainterOptionTable, ACountRowOfASwitchedOffKindShowsDashesAndCannotBeEdited) {
  CDxfPainterGLOption o;
  o.m_bShowArc = 0;
  o.m_nArcSegments = 12;
  scripted.QueueDialog([](platform::IModalDialog& run) {
    EXPECT_EQ(CString("---"), TextOf(run, 6));
    EXPECT_TRUE(Ctrl(run, 6)->GetStyle() & ES_READONLY);
    EXPECT_EQ(CString("20"), TextOf(run, 8));  // circles are on: their count is a number
    // The read-only style stops typing but not SetWindowText. The final count of 12 therefore
    // shows that OK does not read this row back at all.
    Ctrl(run, 6)->SetWindowText("500");
    Combo(run, 5)->SetCurSel(1);  // switching arcs on in the open table does not make the row editable
    run.PressButton(IDOK);
  });
  EXPECT_EQ(1, o.SetUpOptionParam());
  EXPECT_EQ(1, o.m_bShowArc);
  EXPECT_EQ(12, o.m_nArcSegments);
}

// ---- collected arrays ---------------------------------------------------------------------------------------

TEST_F(DxfPainterTest, CollectedVerticesOfPointsLinesArcsCirclesAndFaces) {
  Point(d, 1, 2, 3);
  Line(d, 0, 0, 10, 5);
  Arc(d, 0, 0, 10, 300, 60);  // end below start: counter-clockwise through 0 degrees
  Circle(d, 5, 5, 2);
  QuadOf<ACAD_3DFACE>(d, {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}});
  ASSERT_EQ(1, painter.DrawDxf(GL_RENDER, &d));

  ASSERT_EQ(1, painter.m_aPoint.GetSize());
  EXPECT_EQ(3.0f, painter.m_aPoint[0].z);
  ASSERT_EQ(2, painter.m_aLine.GetSize());
  EXPECT_EQ(10.0f, painter.m_aLine[1].x);
  EXPECT_EQ(5.0f, painter.m_aLine[1].y);

  // Ten segments need eleven points. The sweep from 300 to 60 is 60 + 360 - 300 = 120 degrees,
  // which gives steps of 12 degrees.
  ASSERT_EQ(11, painter.m_aArc.GetSize());
  for (int k = 0; k <= 10; ++k) {
    const float deg = 300.0f + 12.0f * k;
    EXPECT_NEAR(10 * std::cos(deg * M_PI / 180), painter.m_aArc[k].x, kTol) << k;
    EXPECT_NEAR(10 * std::sin(deg * M_PI / 180), painter.m_aArc[k].y, kTol) << k;
  }
  // Twenty segments give twenty-one points because the first one is repeated at the end. Point 5
  // of 20 is a quarter round, so its y is 5 + 2 = 7.
  ASSERT_EQ(21, painter.m_aCircle.GetSize());
  EXPECT_NEAR(painter.m_aCircle[0].x, painter.m_aCircle[20].x, kTol);
  EXPECT_NEAR(painter.m_aCircle[0].y, painter.m_aCircle[20].y, kTol);
  EXPECT_NEAR(7.0f, painter.m_aCircle[0].x, kTol);
  EXPECT_NEAR(7.0f, painter.m_aCircle[5].y, kTol);  // a quarter round

  ASSERT_EQ(4, painter.m_a3DFaceLine.GetSize());
  const float outline[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(outline[i][0], painter.m_a3DFaceLine[i].x);
    EXPECT_EQ(outline[i][1], painter.m_a3DFaceLine[i].y);
  }
  EXPECT_EQ(0, painter.m_a3DFace.GetSize());  // outline mode collects the outline only
}

TEST_F(DxfPainterTest, FilledFacesRunC1C4C2C3WithTheNormalOfC3MinusC1CrossC2MinusC1) {
  G_cPainterGLOption.m_n3DFaceMode = CDxfPainterGLOption::kFaceFilled;
  QuadOf<ACAD_3DFACE>(d, {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}});  // counter-clockwise seen from +z
  QuadOf<ACAD_3DFACE>(d, {{{0, 0, 0}}, {{0, 0, 2}}, {{0, 2, 2}}, {{0, 2, 0}}});
  painter.DrawDxf(GL_RENDER, &d);
  ASSERT_EQ(8, painter.m_a3DFace.GetSize());
  EXPECT_EQ(0, painter.m_a3DFaceLine.GetSize());
  // Taken as a triangle strip, this order gives the triangles c1 c4 c2 and c4 c2 c3, which share
  // the diagonal c4 c2 and cover the whole face.
  const float order[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};  // c1 c4 c2 c3
  for (int i = 0; i < 4; ++i) {
    const GLVertexC4N3V3& v = painter.m_a3DFace[i];
    EXPECT_EQ(order[i][0], v.x);
    EXPECT_EQ(order[i][1], v.y);
    EXPECT_EQ(0.0f, v.nx);
    EXPECT_EQ(0.0f, v.ny);
    // With c3 - c1 = (1, 1, 0) and c2 - c1 = (1, 0, 0), the cross product is (0, 0, -1). Swapping
    // the factors would turn the normal round.
    EXPECT_EQ(-1.0f, v.nz);  // (c3 - c1) x (c2 - c1) points away from the counter-clockwise side
    EXPECT_EQ(0.0f, v.a);
  }
  // Vertex 4 is the first of the second face. (0, 2, 2) x (0, 0, 2) is (4, 0, 0), which has length
  // 1 after normalising.
  EXPECT_NEAR(1.0f, painter.m_a3DFace[4].nx, kTol);  // the second face lies in x = 0
}

TEST_F(DxfPainterTest, ExtentHoldsWhatEveryShownKindDraws) {
  // One drawing per kind, each drawn alone: the extent must hold every vertex GL receives (read back through
  // feedback) and reach no further than the kind's own reach past them.
  struct Case {
    const char* name;
    std::function<void(DXF&)> make;
    float slack;  ///< how far the extent may reach past the drawn vertices (arcs between segment ends, texts)
  };
  const Case cases[] = {
      {"points, lines and polylines",
       [](DXF& x) {
         Point(x, 1, 2, 3);
         Line(x, -4, 0, 0, 7);
         Pline(x, 0, {{0, -6, 0, 0, 0, 0, 0}, {2, 0, 9, 0, 0, 0, 0}});
       },
       0.0f},
      {"a 3D face", [](DXF& x) { QuadOf<ACAD_3DFACE>(x, {{{0, 0, -5}}, {{8, 0, 0}}, {{0, 1, 0}}, {{0, 1, 0}}}); }, 0.0f},
      {"solids", [](DXF& x) { QuadOf<ACAD_SOLID>(x, {{{-90, 0, 0}}, {{-80, 0, 0}}, {{-90, 9, 0}}, {{-80, 9, 0}}}); }, 0.0f},
      {"a circle", [](DXF& x) { Circle(x, 50, 50, 10); }, 0.0f},
      {"an arc", [](DXF& x) { Arc(x, -50, 0, 10, 20, 160); }, 0.0f},
      {"a text", [](DXF& x) { Text(x, 30, -40, 5, "XYZ"); }, 12.0f},
      {"an insert turned, scaled and nested",
       [](DXF& x) {
         ACAD_BLOCK* b = Block(x, "B", 5, 5);
         b->AddEntity(NewLine(5, 5, 15, 5));
         ACAD_BLOCK* outer = Block(x, "OUTER");
         outer->AddEntity(NewInsert("B", 0, 0, 180));
         x.AddEntity(NewInsert("B", 10, 20, 90, 2, 1.5f));
         x.AddEntity(NewInsert("OUTER", -10, -10));
       },
       0.0f},
  };
  G_cPainterGLOption.m_nTextMode = CDxfPainterGLOption::kTextShapeFont;
  for (const Case& c : cases) {
    // Both drawing paths must report the same kind of extent, so each case runs with vertex arrays
    // and with immediate drawing.
    for (int arrays : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + (arrays ? ", arrays" : ", immediate"));
      DXF x;
      x.New_MemDxf();
      c.make(x);
      painter.m_bUseVertexArray = arrays;
      const auto prims = Feedback([&] { painter.DrawDxf(GL_RENDER, &x); });
      // The bounds start inverted, so the first vertex replaces both of them.
      float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
      for (const FbPrim& p : prims)
        for (const FbVertex& v : p.v) {
          lo[0] = std::min(lo[0], v.x), lo[1] = std::min(lo[1], v.y);
          hi[0] = std::max(hi[0], v.x), hi[1] = std::max(hi[1], v.y);
        }
      if (std::string(c.name) == "a text" && prims.empty()) continue;  // no shape font loaded: nothing drawn
      ASSERT_FALSE(prims.empty());
      // The first two checks demand that the extent holds the drawn vertices, the last two that it
      // is not wider than the slack allows. Only x and y are compared.
      for (int i = 0; i < 2; ++i) {
        EXPECT_LE(painter.m_vMin[i], lo[i] + 0.01f) << i;
        EXPECT_GE(painter.m_vMax[i], hi[i] - 0.01f) << i;
        EXPECT_GE(painter.m_vMin[i], lo[i] - c.slack - 0.01f) << i;
        EXPECT_LE(painter.m_vMax[i], hi[i] + c.slack + 0.01f) << i;
      }
    }
  }
  // A circle, an arc and a text off the show list count for nothing; a solid, which is always drawn, counts.
  G_cPainterGLOption.m_bShowCircle = 0;
  G_cPainterGLOption.m_bShowArc = 0;
  G_cPainterGLOption.m_bShowText = 0;
  Circle(d, 50, 50, 10);
  Arc(d, -50, 0, 10, 0, 90);
  Text(d, 90, 90, 5, "X");
  painter.DrawDxf(GL_RENDER, &d);
  // An extent nothing has been added to keeps its starting values, with the maximum at -1e10 below
  // the minimum at 1e10. Code that uses the extent can recognise an empty drawing by this.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(-1e10f, painter.m_vMax[i]);
    EXPECT_EQ(1e10f, painter.m_vMin[i]);
  }
  QuadOf<ACAD_SOLID>(d, {{{-90, 0, 0}}, {{-80, 0, 0}}, {{-90, 9, 0}}, {{-80, 9, 0}}});
  painter.DrawDxf(GL_RENDER, &d);
  EXPECT_EQ(-90.0f, painter.m_vMin[0]);
  EXPECT_EQ(9.0f, painter.m_vMax[1]);
}

TEST_F(DxfPainterTest, ColourOfBackgroundIsInvertedHighlightIsRedByLayerTakesTheLayer) {
  ACAD_LAYER layer;
  layer.SetName("GREEN");
  layer.m_nColor = 3;
  d.AddLayer(layer);
  ACAD_LINE* white = Line(d, 0, 0, 1, 1, 7);
  ACAD_LINE* lit = Line(d, 0, 0, 1, 1, 5);
  lit->m_nHighlight = 1;
  // The colour by layer is resolved when drawing, through the layer name set on the next line, so
  // the layer has to be in the drawing by then.
  ACAD_LINE* byLayer = Line(d, 0, 0, 1, 1, kAcadColorByLayer);
  byLayer->SetLayerName("GREEN");
  ACAD_LINE* blue = Line(d, 0, 0, 1, 1, 5);
  // The line with colour 7 would be white on white, so it is expected to come out black.
  painter.m_crBackground = RGB(255, 255, 255);
  painter.DrawDxf(GL_RENDER, &d);
  // Four lines leave two vertices each in the array, so the entries 0, 2, 4 and 6 looked at below
  // are the first vertices of the four lines. The highlighted one is red although its own colour
  // is blue.
  ASSERT_EQ(8, painter.m_aLine.GetSize());
  struct Want {
    int at;
    float r, g, b;
  };
  for (const Want& w : {Want{0, 0, 0, 0}, Want{2, 1, 0, 0}, Want{4, 0, 1, 0}, Want{6, 0, 0, 1}}) {
    EXPECT_NEAR(w.r, painter.m_aLine[w.at].r, kTol) << w.at;
    EXPECT_NEAR(w.g, painter.m_aLine[w.at].g, kTol) << w.at;
    EXPECT_NEAR(w.b, painter.m_aLine[w.at].b, kTol) << w.at;
  }
  // The painter's own default background is 255, pure red: red entities turn to grey 0, white stays white.
  TestPainter fresh;
  // A COLORREF keeps red in its lowest byte, so the plain number 255 is RGB(255, 0, 0).
  EXPECT_EQ(COLORREF(255), fresh.m_crBackground);
  float rgb[3];
  white->m_pDxf = &d;
  fresh.GetEntityColor(white, rgb);
  EXPECT_EQ(1.0f, rgb[0]);
  blue->m_nColor = 1;  // red
  fresh.GetEntityColor(blue, rgb);
  EXPECT_EQ(0.0f, rgb[0] + rgb[1] + rgb[2]);
}

TEST_F(DxfPainterTest, SwitchedOffKindsAreNeitherCollectedNorDrawn) {
  G_cPainterGLOption.m_bShowPoint = 0;
  G_cPainterGLOption.m_bShowLine = 0;
  G_cPainterGLOption.m_bShowArc = 0;
  G_cPainterGLOption.m_bShowCircle = 0;
  G_cPainterGLOption.m_bShow3DFace = 0;
  G_cPainterGLOption.m_bShowPolyline = 0;
  Point(d, 0, 0);
  Line(d, 0, 0, 1, 1);
  Arc(d, 0, 0, 5, 0, 90);
  Circle(d, 0, 0, 5);
  QuadOf<ACAD_3DFACE>(d, {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}});
  Pline(d, 1, {{0, 0, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0, 0}, {9, 9, 0, 0, 0, 0, 0}});
  // Switching kinds off is not a failure: DrawDxf still answers 1 with nothing drawn. The answer 0
  // is reserved here for null arguments, as the last three checks show.
  const auto prims = Feedback([&] { EXPECT_EQ(1, painter.DrawDxf(GL_RENDER, &d)); });
  EXPECT_TRUE(prims.empty());
  EXPECT_EQ(0, painter.m_aPoint.GetSize() + painter.m_aLine.GetSize() + painter.m_aArc.GetSize() +
                   painter.m_aCircle.GetSize() + painter.m_a3DFaceLine.GetSize());
  EXPECT_EQ(0, painter.DrawDxf(GL_RENDER, nullptr));
  EXPECT_EQ(0, painter.DrawEntity(GL_RENDER, nullptr));
  EXPECT_EQ(0, painter.DrawChang(GL_RENDER, nullptr));
}

TEST_F(DxfPainterTest, ArraysOnAndOffDrawTheSamePrimitives) {
  Point(d, 5, 5);
  Line(d, -50, -50, 50, 40);
  Arc(d, 0, 0, 30, 300, 60);
  Circle(d, -20, 20, 10);
  QuadOf<ACAD_3DFACE>(d, {{{0, 0, 0}}, {{10, 0, 0}}, {{10, 10, 0}}, {{0, 10, 0}}});
  // The same painter is used for both runs, so only the m_bUseVertexArray switch differs between
  // them.
  const auto on = Feedback([&] { painter.DrawDxf(GL_RENDER, &d); });
  painter.m_bUseVertexArray = 0;
  const auto off = Feedback([&] { painter.DrawDxf(GL_RENDER, &d); });
  EXPECT_EQ(1, Count(on, FbPrim::kPoint));
  // line + 10 arc segments + 21 circle segments (the loop closes on its repeated first vertex) + 4 face edges
  EXPECT_EQ(1 + 10 + 21 + 4, Count(on, FbPrim::kLine));
  EXPECT_EQ(1, Count(off, FbPrim::kPoint));
  // Without arrays the circle closes without a repeated point and gives 20 segments; with arrays
  // the repeated point adds a segment of length zero.
  EXPECT_EQ(1 + 10 + 20 + 4, Count(off, FbPrim::kLine));
}

// ---- client state -------------------------------------------------------------------------------------------

TEST_F(DxfPainterTest, DrawingTheArraysLeavesTheClientArrayStateAsItWas) {
  const GLfloat mine[3] = {0, 0, 0};
  // Stands for a caller's own vertex pointer, which must still be set after the painter has
  // pointed GL at its arrays.
  glVertexPointer(3, GL_FLOAT, 0, mine);
  Line(d, 0, 0, 10, 10);
  Point(d, 1, 1);
  const GLuint list = glGenLists(1);
  // While a list is compiled, glDrawArrays copies the vertex data into it, so the list stays
  // usable when the painter is destroyed at the end of the inner block.
  glNewList(list, GL_COMPILE);
  {
    CDxfPainterGL compiled;
    EXPECT_EQ(1, compiled.DrawDxf(GL_RENDER, &d));
  }  // the painter and its arrays are gone; the list holds copies
  glEndList();
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
  GLvoid* pointer = nullptr;
  glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
  EXPECT_EQ(static_cast<const void*>(mine), pointer);
  // A depth of 0 on both attribute stacks means that each push made by the painter was matched by
  // a pop.
  GLint depth = -1;
  glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
  EXPECT_EQ(0, depth);
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
  EXPECT_EQ(0, depth);
  EXPECT_GT(Pixels([&] { glCallList(list); }), 0);
  // The line from (0, 0) to (10, 10) passes through this pixel, so the list really replays it
  // without the painter.
  EXPECT_TRUE(Lit(5, 5));
  glDeleteLists(list, 1);
  EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// ---- line types ---------------------------------------------------------------------------------------------

TEST_F(DxfPainterTest, LineTypeChoice) {
  // Two elements make a type a patterned one. The values are not turned into the stipple: the four
  // types share them and still expect different patterns.
  const float dash[] = {5.0f, -2.5f};
  for (const char* name : {"DASHED", "DOT", "DASHDOT", "CENTER"}) {
    ACAD_LTYPE lt;
    lt.SetName(name);
    lt.SetPattern(dash, 2);
    d.AddLType(lt);
  }
  ACAD_LTYPE hidden;
  hidden.SetName("PLAIN");  // no pattern elements
  d.AddLType(hidden);
  struct Case {
    const char* name;
    int result;
    bool stipple;
    GLint factor;
    GLint pattern;
  };
  // "Dashed" is found although the drawing holds "DASHED", but it takes the general pattern 0xAAAA
  // with factor 3, like CENTER. So the lookup in the drawing ignores case while the choice of a
  // special pattern does not. CONTINUOUS and BYLAYER succeed without being in the drawing; MISSING
  // does not.
  const Case cases[] = {{"DASHED", 1, true, 1, 0xF8F8},  {"DOT", 1, true, 1, 0x3333},
                        {"DASHDOT", 1, true, 1, 0xFE10}, {"Dashed", 1, true, 3, 0xAAAA},
                        {"CENTER", 1, true, 3, 0xAAAA},  {"CONTINUOUS", 1, false, 0, 0},
                        {"PLAIN", 1, false, 0, 0},       {"BYLAYER", 1, false, 0, 0},
                        {"MISSING", 0, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ACAD_LINE* l = Line(d, 0, 0, 1, 1);
    l->SetLTypeName(c.name);
    // Saves the enable and line state per case, so that a stipple set by one case cannot pass for
    // the result of the next.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    glDisable(GL_LINE_STIPPLE);
    EXPECT_EQ(c.result, painter.ApplyLineType(l));
    EXPECT_EQ(c.stipple, glIsEnabled(GL_LINE_STIPPLE) == GL_TRUE);
    if (c.stipple) {
      GLint factor = 0, pattern = 0;
      glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &factor);
      glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
      EXPECT_EQ(c.factor, factor);
      EXPECT_EQ(c.pattern, pattern);
    }
    glPopAttrib();
  }
  // A missing type draws nothing, answers 0 and leaves the attributes as they were.
  G_cPainterGLOption.m_bShowLineType = 1;
  ACAD_LINE* missing = Line(d, 0, 0, 1, 1);
  missing->SetLTypeName("MISSING");
  GLint before = -1, after = -2;
  // The stack depth is compared around the failing call because an early return between a push and
  // its pop would leave an entry behind on each such line.
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &before);
  const auto prims = Feedback([&] { EXPECT_EQ(0, painter.DrawLine(GL_RENDER, missing)); });
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &after);
  EXPECT_TRUE(prims.empty());
  EXPECT_EQ(before, after);
  EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
}

TEST(DxfPainterLineTypes, TheMemberTableHasElevenPatternsTheFreeFunctionSeven) {
  const CDxfPainterGL p;
  const unsigned expected[] = {0xFFFF, 0xFCFC, 0x07FC, 0x1FFF, 0xFFCC, 0xF0F0, 0xC0C0,
                               0x5555, 0xF8F8, 0xFE10, 0xFFE4, 0x3333, 0xFFFF};
  // Index 0 and index 12 lie just outside the eleven patterns and give the solid 0xFFFF.
  for (int i = 0; i <= 12; ++i) EXPECT_EQ(expected[i], p.GetLineTypeByIndex(i)) << i;
  // 65536 + 8 behaves like 8, so only the low 16 bits of the index count. The free function of the
  // same name has fewer patterns, and there 8 already falls back to solid.
  EXPECT_EQ(0xF8F8u, p.GetLineTypeByIndex(65536 + 8));
  EXPECT_EQ(0xFFFFu, p.GetLineTypeByIndex(-1));
  EXPECT_EQ(0xFFFFu, GetLineTypeByIndex(8));
  EXPECT_EQ(0x5555u, GetLineTypeByIndex(7));
}

// ---- polylines ------------------------------------------------------------------------------------------------

TEST_F(DxfPainterTest, PolylineKindsAndTheirClosingSegment) {
  struct Case {
    int kind;
    int flags[4];
    int lines;
  };
  // For kinds 2 and 4 the two lines are what an open run through the three flagged vertices gives,
  // with flag 1 for kind 2 and flag 8 for kind 4. Kinds 1 and 3 give four lines for four vertices,
  // so they include the closing segment.
  const Case cases[] = {{0, {0, 0, 0, 0}, 3}, {1, {0, 0, 0, 0}, 4}, {2, {1, 0, 1, 1}, 2},
                        {4, {8, 8, 0, 8}, 2}, {3, {0, 0, 0, 0}, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Empties the drawing, so that the count belongs to this case alone.
    d.New_MemDxf();
    ACAD_POLYLINE* p = Pline(d, c.kind, {});
    const float xy[4][2] = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
    for (int i = 0; i < 4; ++i) p->m_aVertex.push_back({xy[i][0], xy[i][1], 0, 0, 0, 0, c.flags[i]});
    const auto prims = Feedback([&] { painter.DrawDxf(GL_RENDER, &d); });
    EXPECT_EQ(c.lines, Count(prims, FbPrim::kLine));
  }
  d.New_MemDxf();
  Pline(d, 0, {{0, 0, 0, 0, 0, 0, 0}, {10, 0, 0, 0, 0, 0, 0}, {10, 10, 0, 0, 0, 0, 0}});
  EXPECT_EQ(2, Count(Feedback([&] { painter.DrawDxf(GL_RENDER, &d); }), FbPrim::kLine));
  d.GetEntity(0)->m_nColor = 7;
  // Changing the kind of the existing entity from open to closed must add one segment, from 2 to
  // 3, for the same three vertices.
  static_cast<ACAD_POLYLINE*>(d.GetEntity(0))->m_nKind = 1;
  EXPECT_EQ(3, Count(Feedback([&] { painter.DrawDxf(GL_RENDER, &d); }), FbPrim::kLine));
}

TEST_F(DxfPainterTest, AWideStraightSegmentIsAQuadOfItsVertexWidths) {
  // The segment takes the start width of its first vertex (4) and the end width of its second (8); the
  // first vertex's end width and the second's start width (100, 60) play no part.
  Pline(d, 0, {{0, 0, 0, 4, 100, 0, 0}, {40, 0, 0, 60, 8, 0, 0}});
  const auto prims = Feedback([&] { painter.DrawDxf(GL_RENDER, &d); });
  // A set of rounded corners gives the same result whether the quad arrives as one polygon or as
  // two triangles with shared corners. Half of width 4 and half of width 8 put the corners at y =
  // 2, -2 and 4, -4.
  std::set<std::pair<int, int>> corners;
  for (const FbPrim& p : prims) {
    ASSERT_EQ(FbPrim::kPolygon, p.kind);
    for (const FbVertex& v : p.v) corners.insert({static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))});
  }
  EXPECT_EQ((std::set<std::pair<int, int>>{{0, 2}, {0, -2}, {40, -4}, {40, 4}}), corners);
}

TEST_F(DxfPainterTest, ABulgeOfPlusOrMinusOneIsAHalfCircle) {
  for (float bulge : {1.0f, -1.0f}) {
    SCOPED_TRACE(bulge);
    d.New_MemDxf();
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. The chord
    // from -20 to 20 then gives radius 20 and the centre (0, 0), which is what the hypot check
    // relies on.
    Pline(d, 0, {{-20, 0, 0, 0, 0, bulge, 0}, {20, 0, 0, 0, 0, 0, 0}});
    const auto prims = Feedback([&] { painter.DrawDxf(GL_RENDER, &d); });
    ASSERT_EQ(10, Count(prims, FbPrim::kLine));  // 11 points: N = 10 steps
    float extreme = 0;
    for (const FbPrim& p : prims) {
      for (const FbVertex& v : p.v) {
        EXPECT_NEAR(20.0f, std::hypot(v.x, v.y), 0.01f);
        EXPECT_LE(v.y * bulge, 0.01f);  // a positive bulge turns counter-clockwise: to the right of the chord
        // Together with the distance check this shows that the arc reaches its full depth of 20
        // and does not just follow the chord.
        extreme = std::max(extreme, std::fabs(v.y));
      }
    }
    EXPECT_NEAR(20.0f, extreme, 0.01f);
    // The run starts at the first vertex for a positive bulge, at the second for a negative one.
    EXPECT_NEAR(bulge > 0 ? -20.0f : 20.0f, prims.front().v[0].x, 0.01f);
  }
}

TEST_F(DxfPainterTest, TheWidthAlongABulgedSegmentGoesFromStartToEnd) {
  for (float bulge : {1.0f, -1.0f}) {
    SCOPED_TRACE(bulge);
    d.New_MemDxf();
    // Only the start width 2 of the first vertex and the end width 6 of the second should count;
    // 100 and 60 are there to show if the wrong ones are taken.
    Pline(d, 0, {{-20, 0, 0, 2, 100, bulge, 0}, {20, 0, 0, 60, 6, 0, 0}});
    const auto prims = Feedback([&] { painter.DrawDxf(GL_RENDER, &d); });
    ASSERT_GT(Count(prims, FbPrim::kPolygon), 0);
    float nearStart[2] = {1e9f, -1e9f}, nearEnd[2] = {1e9f, -1e9f};
    for (const FbPrim& p : prims) {
      for (const FbVertex& v : p.v) {
        const float r = std::hypot(v.x, v.y);
        // The arc meets the x axis at its two vertices, so points within 0.5 of the axis belong to
        // one of the ends: left to the start, right to the end. The rest of the arc is left out.
        float* band = std::fabs(v.y) > 0.5f ? nullptr : v.x < 0 ? nearStart : nearEnd;  // at the two vertices
        if (band == nullptr) continue;
        band[0] = std::min(band[0], r), band[1] = std::max(band[1], r);
      }
    }
    EXPECT_NEAR(19.0f, nearStart[0], 0.05f);  // half-width 1 at the first vertex
    EXPECT_NEAR(21.0f, nearStart[1], 0.05f);
    EXPECT_NEAR(17.0f, nearEnd[0], 0.05f);  // half-width 3 at the second
    EXPECT_NEAR(23.0f, nearEnd[1], 0.05f);
  }
}

// ---- inserts ----------------------------------------------------------------------------------------------

std::vector<FbPrim> LinesOnly(const std::vector<FbPrim>& prims) {
  std::vector<FbPrim> out;
  for (const FbPrim& p : prims)
    if (p.kind == FbPrim::kLine) out.push_back(p);
  return out;
}

TEST_F(DxfPainterTest, AnInsertPlacesItsBlockByTranslationRotationScaleAndBasePoint) {
  ACAD_BLOCK* b = Block(d, "B", 5, 5);
  b->AddEntity(NewLine(5, 5, 15, 5));
  ACAD_BLOCK* outer = Block(d, "OUTER");
  outer->AddEntity(NewInsert("B", 0, 0, 180));
  // The block line from (5, 5) to (15, 5) loses the base point and becomes (0, 0) to (10, 0).
  // Scaling by 2 in x gives (20, 0), the quarter turn (0, 20) and the insertion point (10, 40).
  // Any other order of these steps would give different numbers.
  d.AddEntity(NewInsert("B", 10, 20, 90, 2, 1.5f));
  d.AddEntity(NewInsert("OUTER", -10, -10));  // nested: the line turned half round at (-10, -10)
  for (int arrays : {1, 0}) {
    SCOPED_TRACE(arrays);
    painter.m_bUseVertexArray = arrays;
    const auto lines = LinesOnly(Feedback([&] { painter.DrawDxf(GL_RENDER, &d); }));
    ASSERT_EQ(2u, lines.size());
    EXPECT_NEAR(10, lines[0].v[0].x, 0.01f);
    EXPECT_NEAR(20, lines[0].v[0].y, 0.01f);
    EXPECT_NEAR(10, lines[0].v[1].x, 0.01f);
    EXPECT_NEAR(40, lines[0].v[1].y, 0.01f);
    EXPECT_NEAR(-10, lines[1].v[0].x, 0.01f);
    EXPECT_NEAR(-10, lines[1].v[0].y, 0.01f);
    EXPECT_NEAR(-20, lines[1].v[1].x, 0.01f);
    EXPECT_NEAR(-10, lines[1].v[1].y, 0.01f);
    EXPECT_EQ(0, painter.m_aLine.GetSize());  // block entities are never collected
  }
}

TEST_F(DxfPainterTest, BlocksThatInsertThemselvesStopWhereTheCycleCloses) {
  ACAD_BLOCK* self = Block(d, "SELF");
  self->AddEntity(NewLine(0, 0, 10, 0));
  // The block inserts itself. The expected count has its line once, so the inner insert must be
  // refused while the outer one is still open.
  self->AddEntity(NewInsert("SELF", 0, 10));
  ACAD_BLOCK* a = Block(d, "A");
  a->AddEntity(NewLine(0, 0, 0, 10));
  a->AddEntity(NewInsert("B", 5, 0));
  ACAD_BLOCK* b = Block(d, "B");
  b->AddEntity(NewLine(0, 0, 0, 5));
  b->AddEntity(NewInsert("A", 5, 0));
  d.AddEntity(NewInsert("SELF", -50, -50));
  d.AddEntity(NewInsert("A", 20, 20));
  // A chain deeper than the bound: D0 inserts D1 inserts ... D19, each adding a line.
  char name[8];
  // The chain has to stay longer than kMaxInsertDepth; a shorter one would end by itself and the
  // expected count would no longer test the bound. The last block names D20, which does not exist.
  for (int i = 0; i < 20; ++i) {
    std::snprintf(name, sizeof name, "D%d", i);
    ACAD_BLOCK* di = Block(d, name);
    di->AddEntity(NewLine(0, 0, 1, 0));
    std::snprintf(name, sizeof name, "D%d", i + 1);
    di->AddEntity(NewInsert(name, 0, 1));
  }
  d.AddEntity(NewInsert("D0", -90, -90));
  // The drawing contains inserts that are cut off by a cycle or by the depth bound, so this also
  // checks that refused inserts leave the attribute stack balanced.
  GLint before = -1, after = -2;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &before);
  const auto lines = LinesOnly(Feedback([&] { EXPECT_EQ(1, painter.DrawDxf(GL_RENDER, &d)); }));
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &after);
  EXPECT_EQ(before, after);
  // SELF's line once; A's and B's line once each; the chain's first kMaxInsertDepth blocks.
  EXPECT_EQ(1u + 2u + static_cast<unsigned>(CDxfPainterGL::kMaxInsertDepth), lines.size());
  EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(DxfPainterTest, ADimensionIsDrawnAsAnInsertOfItsBlock) {
  ACAD_BLOCK* b = Block(d, "*D1");
  b->AddEntity(NewLine(0, 0, 30, 0));
  auto* dim = Add(d, new ACAD_DIMENSION);
  dim->SetBlockName("*D1");
  // The block's line from (0, 0) to (30, 0) is moved by this point and must run from (5, 6) to
  // (35, 6).
  dim->m_fInsX = 5, dim->m_fInsY = 6;
  const auto lines = LinesOnly(Feedback([&] { painter.DrawDxf(GL_RENDER, &d); }));
  ASSERT_EQ(1u, lines.size());
  EXPECT_NEAR(5, lines[0].v[0].x, 0.01f);
  EXPECT_NEAR(36 - 30, lines[0].v[0].y, 0.01f);
  EXPECT_NEAR(35, lines[0].v[1].x, 0.01f);
  dim->SetBlockName("NONE");
  // A dimension whose block cannot be found is reported with 0, like other entities with a missing
  // definition.
  EXPECT_EQ(0, painter.DrawEntity(GL_RENDER, dim));
}

TEST_F(DxfPainterTest, BlockEntitiesTakeTheInsertsHighlightAndByBlockColour) {
  ACAD_BLOCK* b = Block(d, "B");
  ACAD_LINE* l = NewLine(0, 0, 10, 0);
  // The line has no colour of its own and takes that of the insert being drawn, so the same block
  // can appear blue through one insert and red through the other.
  l->m_nColor = kAcadColorByBlock;
  b->AddEntity(l);
  ACAD_INSERT* blue = NewInsert("B", 0, 0);
  blue->m_nColor = 5;
  d.AddEntity(blue);
  blue->m_nColor = 5;
  ACAD_INSERT* lit = NewInsert("B", 0, 10);
  d.AddEntity(lit);
  // The highlight is set on the insert alone. It has to reach the block's line, where it takes
  // precedence over the insert's colour 7.
  lit->m_nHighlight = 1;
  const auto lines = LinesOnly(Feedback([&] { painter.DrawDxf(GL_RENDER, &d); }));
  ASSERT_EQ(2u, lines.size());
  EXPECT_NEAR(1.0f, lines[0].v[0].b, kTol);
  EXPECT_NEAR(0.0f, lines[0].v[0].r, kTol);
  EXPECT_NEAR(1.0f, lines[1].v[0].r, kTol);
  EXPECT_NEAR(0.0f, lines[1].v[0].b, kTol);
  EXPECT_EQ(0, l->m_nHighlight);  // the drawing's block is untouched
}

// ---- a drawing that ezdxf wrote ------------------------------------------------------------------------------

std::vector<std::array<float, 6>> RunEzdxf(const std::string& path) {
  // The script writes the drawing to `path` and prints six numbers per expected line, x y z of
  // both ends. Error output is merged into the same stream, where text stops the scan below; the
  // caller then sees too few lines.
  const std::string cmd = "/usr/bin/python3 '" EZDXF_INSERTS_SCRIPT "' '" + path + "' 2>&1";
  std::vector<std::array<float, 6>> lines;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return lines;
  std::array<float, 6> l;
  while (std::fscanf(p, "%f %f %f %f %f %f", &l[0], &l[1], &l[2], &l[3], &l[4], &l[5]) == 6) lines.push_back(l);
  pclose(p);
  return lines;
}

TEST_F(DxfPainterTest, InsertsAndABulgedHatchOfAnEzdxfDrawing) {
  const std::string path = testing::TempDir() + "painter_inserts.dxf";
  // This call must come before Read_Dxf_File, because it creates the file that is read there.
  const auto expected = RunEzdxf(path);
  ASSERT_EQ(3u, expected.size()) << "ezdxf (python3-ezdxf for /usr/bin/python3) must write the drawing";
  DxfReadReport report;
  ASSERT_EQ(1, d.Read_Dxf_File(path.c_str(), 0, 0, &report)) << report.strError.operator const char*();
  const auto lines = LinesOnly(Feedback([&] { painter.DrawDxf(GL_RENDER, &d); }));
  ASSERT_EQ(expected.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const FbVertex& a = lines[i].v[0];
    const FbVertex& b = lines[i].v[1];
    // The lines are compared by index, so the script has to print them in the order in which the
    // painter draws them. The z values, entries 2 and 5, are not checked.
    EXPECT_NEAR(expected[i][0], a.x, 0.01f);
    EXPECT_NEAR(expected[i][1], a.y, 0.01f);
    EXPECT_NEAR(expected[i][3], b.x, 0.01f);
    EXPECT_NEAR(expected[i][4], b.y, 0.01f);
  }
  EXPECT_GT(Pixels([&] { painter.DrawDxf(GL_RENDER, &d); }), 0);
  EXPECT_TRUE(Lit(-40, -40));  // inside the square
  EXPECT_TRUE(Lit(-75, -40));  // inside the half circle bulging west
  EXPECT_FALSE(Lit(-85, -40));
  EXPECT_FALSE(Lit(-10, -40));
}

// ---- hatches ----------------------------------------------------------------------------------------------

TEST_F(DxfPainterTest, HatchesFillTheirOutlineWithBulgesAndASelfCrossingOneFillsNothing) {
  auto* h = Add(d, new ACAD_HATCH);
  h->SetPatternName("ANSI31");  // every pattern is filled solid
  h->AddVertex(-40, 0);
  // From (40, 0) to (40, 40): a negative bulge turns clockwise, so the half circle bulges west, inward.
  h->AddVertex(40, 0, -1.0f);
  // The edge from (40, 0) to (40, 40) carries a half circle of radius 20 round (40, 20). Bulging
  // inward it reaches x = 20, so the point (30, 20) is cut out while (0, 20) stays filled.
  h->AddVertex(40, 40);
  h->AddVertex(-40, 40);
  EXPECT_GT(Pixels([&] { painter.DrawDxf(GL_RENDER, &d); }), 0);
  EXPECT_TRUE(Lit(0, 20));
  EXPECT_FALSE(Lit(30, 20));  // inside the bite the inward arc takes
  EXPECT_FALSE(Lit(55, 20));
  // Index 1 is the second vertex, the one with the bulge. With the sign changed the half circle
  // reaches x = 60, so 55 is inside and 65 outside.
  h->m_aBulge[1] = 1.0f;
  Pixels([&] { painter.DrawDxf(GL_RENDER, &d); });
  EXPECT_TRUE(Lit(55, 20));  // a positive bulge turns counter-clockwise: the arc bulges east
  EXPECT_FALSE(Lit(65, 20));

  d.New_MemDxf();
  auto* bow = Add(d, new ACAD_HATCH);
  // The edges (-50, -50) to (50, 50) and (50, -50) to (-50, 50) cross at the origin. The painter
  // must give up on the fill without failing: it answers 1, draws no pixel and leaves no GL error.
  bow->AddVertex(-50, -50);
  bow->AddVertex(50, 50);
  bow->AddVertex(50, -50);
  bow->AddVertex(-50, 50);
  EXPECT_EQ(0, Pixels([&] { EXPECT_EQ(1, painter.DrawDxf(GL_RENDER, &d)); }));
  EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// ---- texts ------------------------------------------------------------------------------------------------

TEST_F(DxfPainterTest, EveryTextModeDrawsPixelsAndSelectionNone) {
  // Without the shape font's table no strokes can be drawn, so the test stops here with the font's
  // own message instead of failing later on pixel counts.
  ASSERT_TRUE(G_ShapeFont.HasTable()) << G_ShapeFont.m_strError.operator const char*();
  LOGFONT lf{};
  lf.lfHeight = 18;
  lf.lfWeight = FW_SEMIBOLD;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  std::strcpy(lf.lfFaceName, "Arial");
  // Creates the display lists of the global GL font before the first text is drawn, so the modes
  // that do not use the shape font have glyphs to draw.
  G_cGLFont.FormTxtList(nullptr, ::CreateFontIndirect(&lf), 0);
  ACAD_STYLE hz;
  hz.SetName("HZ");
  hz.SetBigFontName("Stratomill_GB.shx");
  d.AddStyle(hz);
  G_cPainterGLOption.m_bShowText = 1;
  struct Case {
    int mode;
    const char* style;
    const char* text;
  };
  for (const Case& c : {Case{0, "STANDARD", "AB12"}, Case{0, "HZ", "钻孔AB"}, Case{1, "STANDARD", "AB12"},
                        Case{2, "STANDARD", "AB12"}, Case{2, "STANDARD", "钻孔"}}) {
    SCOPED_TRACE(std::to_string(c.mode) + c.style);
    d.New_MemDxf();
    // The style is added again because New_MemDxf has just emptied the drawing, and a text with an
    // unknown style is refused.
    d.AddStyle(hz);
    ACAD_TEXT* t = Text(d, -60, -10, 20, c.text, c.style);
    t->m_nGJIndex = 3;
    G_cPainterGLOption.m_nTextMode = c.mode;
    for (int arrays : {0, 1}) {
      painter.m_bUseVertexArray = arrays;
      EXPECT_GT(Pixels([&] { painter.DrawDxf(GL_RENDER, &d); }), 20) << "arrays " << arrays;
    }
    // Arrays are on in the second pass, so this looks at what that pass collected. Only mode 0
    // leaves strokes in m_aTextLine; the other modes draw directly.
    EXPECT_EQ(c.mode == 0 ? 1 : 0, painter.m_aTextLine.GetSize() > 0 ? 1 : 0);
    // The same text that was drawn a moment ago must now be refused, so the answer 0 comes from
    // the style alone.
    t->SetStyleName("NO SUCH STYLE");
    EXPECT_EQ(0, painter.DrawEntity(GL_RENDER, t));
  }
  // Shape-font strokes in a height of 20 x 0.8 fill at most 16 units above the base line.
  d.New_MemDxf();
  Text(d, 0, 0, 20, "H");
  G_cPainterGLOption.m_nTextMode = 0;
  painter.m_bUseVertexArray = 1;
  painter.DrawDxf(GL_RENDER, &d);
  float top = -1e9f;
  for (int i = 0; i < painter.m_aTextLine.GetSize(); ++i) top = std::max(top, painter.m_aTextLine[i].y);
  // The lower bound of 8 guards against a text that is drawn far too small and would pass the
  // upper bound unnoticed.
  EXPECT_GT(top, 8.0f);
  EXPECT_LE(top, 16.0f + kTol);
}

// ---- shape-font interpreter ------------------------------------------------------------------------------------

/// A font of synthetic glyphs: unit height 1, a default glyph, a big font of unit height 2.
struct SyntheticFont {
  CShx font;
  SyntheticFont() {
    font.m_nHeight = 1;
    font.m_nBigHeight = 2;
    // Entries of -1 mean that the big font has no glyph for that pair, so a test needs to fill in
    // only the pairs it uses.
    font.m_aBigIndex.assign(CShx::kBigSide * CShx::kBigSide, -1);
    // In a vector byte the high four bits are the length and the low four bits the direction,
    // counter-clockwise from east in sixteen steps. 0x14 is therefore length 1 towards direction
    // 4, north.
    font.m_nDefault = Glyph({1, 0x14});  // a stroke one unit north
  }
  // Appends a glyph and returns the offset of its start, which is what the index tables hold. A
  // glyph is a name ended by 0, here "g", then the codes, then a closing 0.
  int32_t Glyph(std::initializer_list<int> codes) {
    const int32_t offset = static_cast<int32_t>(font.m_aData.size());
    font.m_aData.push_back('g');
    font.m_aData.push_back(0);
    for (int c : codes) font.m_aData.push_back(static_cast<BYTE>(c));
    font.m_aData.push_back(0);
    return offset;
  }
};

using Segs = std::vector<std::array<float, 4>>;

// Two consecutive vertices make one stroke, as the array is drawn as separate lines. A vertex left
// over at the end is ignored.
Segs Strokes(const CArray<GLVertexC3V3>& a) {
  Segs s;
  for (int i = 0; i + 1 < a.GetSize(); i += 2) s.push_back({a[i].x, a[i].y, a[i + 1].x, a[i + 1].y});
  return s;
}

void ExpectSegs(const Segs& want, const Segs& got) {
  // The sizes are asserted first, so a wrong stroke count ends the helper before `got` is indexed
  // past its end.
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(want[i][k], got[i][k], kTol) << "segment " << i << " value " << k;
}

TEST(DxfPainterShapeFont, CommandsOfSyntheticGlyphs) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    Segs want;
  };
  // Code 1 lowers the pen and 2 lifts it; 3 divides and 4 multiplies the scale by the next byte; 5
  // and 6 push and pop the position; 8 and 9 take signed displacements; 14 skips the next command.
  // In the first row 0x10 draws to (1, 0), 0x14 moves unseen to (1, 1), and 0x18 draws back to (0,
  // 1). In the fourth, 0xFE is the signed byte -2.
  const Case cases[] = {
      {"pen down and up", {1, 0x10, 2, 0x14, 1, 0x18}, {{0, 0, 1, 0}, {1, 1, 0, 1}}},
      {"scale up and down", {4, 2, 1, 0x10, 3, 2, 0x10}, {{0, 0, 2, 0}, {2, 0, 3, 0}}},
      {"push and pop", {1, 5, 0x10, 6, 0x14}, {{0, 0, 1, 0}, {0, 0, 0, 1}}},
      {"one displacement", {1, 8, 3, 0xFE}, {{0, 0, 3, -2}}},
      {"displacements to (0, 0)", {1, 9, 1, 0, 0, 1, 0, 0, 0x18}, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}}},
      {"skip a vector", {1, 14, 0x10, 0x14}, {{0, 0, 0, 1}}},
      {"skip a displacement", {1, 14, 8, 5, 5, 0x10}, {{0, 0, 1, 0}}},
      {"skip a scale", {1, 14, 4, 9, 0x10}, {{0, 0, 1, 0}}},
      {"vector bytes of 16 directions", {1, 0x21, 0x1C}, {{0, 0, 2, 1}, {2, 1, 2, 0}}},
      {"codes 7 and 10 to 13 are vectors of length 0", {1, 7, 10, 0x10}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}}},
      {"a scale of 0 is ignored", {3, 0, 1, 0x10}, {{0, 0, 1, 0}}},
      {"codes running past the glyph bytes", {1, 9, 1, 1}, {{0, 0, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SyntheticFont f;
    // The glyph is built by hand and not with Glyph, because Glyph appends a closing 0 in all
    // cases and one row needs a glyph without it.
    const int32_t g = static_cast<int32_t>(f.font.m_aData.size());
    f.font.m_aData.push_back('A');
    f.font.m_aData.push_back(0);
    for (int code : c.codes) f.font.m_aData.push_back(static_cast<BYTE>(code));
    // For that row the data ends right after the codes, so the interpreter has to stop at the end
    // of m_aData. It must still keep the displacement (1, 1) read before.
    if (std::string(c.what) != "codes running past the glyph bytes") f.font.m_aData.push_back(0);
    f.font.m_aIndex['A'] = g;
    TestPainter p;
    const float white[3] = {1, 1, 1};
    // Height 1 on a font of unit height 1, no rotation and width factor 1 make one glyph unit one
    // object unit, so the expected strokes can be read straight from the codes.
    EXPECT_EQ(1, p.DrawShxText(f.font, 0, 0, 0, "A", 1, 0, 1, white, p.m_aTextLine));
    ExpectSegs(c.want, Strokes(p.m_aTextLine));
  }
}

TEST(DxfPainterShapeFont, TransformAndPenRunningOn) {
  SyntheticFont f;
  // The glyph is one unit east. Height 2 makes it 2 units, the width factor 0.5 brings it back to
  // 1, and the turn points it north: from (10, 20) to (10, 21). The second letter starts where the
  // pen stopped.
  f.font.m_aIndex['A'] = f.Glyph({1, 0x10});
  TestPainter p;
  const float rgb[3] = {0.5f, 0.25f, 1};
  // Height 2 on unit 1, width factor 0.5, turned 90 degrees: one unit east becomes one unit north.
  EXPECT_EQ(1, p.DrawShxText(f.font, 10, 20, 7, "AA", 2, 90, 0.5f, rgb, p.m_aTextLine));
  ExpectSegs({{10, 20, 10, 21}, {10, 21, 10, 22}}, Strokes(p.m_aTextLine));
  EXPECT_EQ(7.0f, p.m_aTextLine[3].z);
  EXPECT_EQ(0.25f, p.m_aTextLine[3].g);
  // A byte without glyph takes the default glyph; a font without its table draws nothing.
  p.m_aTextLine.RemoveAll();
  p.DrawShxText(f.font, 0, 0, 0, "Z", 1, 0, 1, rgb, p.m_aTextLine);
  ExpectSegs({{0, 0, 0, 1}}, Strokes(p.m_aTextLine));
  // A default-constructed font has no table. Both text functions must answer 0 for it and leave
  // the stroke array empty.
  CShx empty;
  p.m_aTextLine.RemoveAll();
  EXPECT_EQ(0, p.DrawShxText(empty, 0, 0, 0, "A", 1, 0, 1, rgb, p.m_aTextLine));
  EXPECT_EQ(0, p.DrawShxTextHZ(empty, 0, 0, 0, "A", 1, 0, 1, rgb, p.m_aTextLine));
  EXPECT_EQ(0, p.m_aTextLine.GetSize());
}

TEST(DxfPainterShapeFont, GB2312Texts) {
  SyntheticFont f;
  f.font.m_aIndex['A'] = f.Glyph({1, 0x10});
  // This glyph is two units long and the one for the byte pair four, so the strokes show which of
  // the two was chosen.
  f.font.m_aIndex[0xB0] = f.Glyph({1, 0x20});  // a single-byte glyph for the lead byte
  // Both bytes count from 0xA1, so the pair B0 A2 sits in row 15, column 1. Its four units are
  // measured against the big font's height of 2 and come out as 2 units at text height 1.
  f.font.m_aBigIndex[(0xB0 - 0xA1) * CShx::kBigSide + (0xA2 - 0xA1)] = f.Glyph({1, 0x40});
  const float rgb[3] = {1, 1, 1};
  struct Case {
    const char* what;
    const char* text;
    Segs want;
  };
  // The literals are split after the escapes because a hex escape would swallow a following "A" as
  // another digit. In the third row the lead byte and the first "A" are consumed together as one
  // default glyph, and the second "A" is drawn normally.
  const Case cases[] = {
      {"big-font glyph in big units", "\xB0\xA2" "A", {{0, 0, 2, 0}, {2, 0, 3, 0}}},
      {"missing big-font entry: the default glyph twice", "\xB0\xA3", {{0, 0, 0, 1}, {0, 1, 0, 2}}},
      {"lead byte before a single byte: the default glyph", "\xB0" "AA", {{0, 0, 0, 1}, {0, 1, 1, 1}}},
      {"a lone lead byte at the end draws its own glyph and stops", "A\xB0", {{0, 0, 1, 0}, {1, 0, 3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPainter p;
    EXPECT_EQ(1, p.DrawShxTextHZ(f.font, 0, 0, 0, c.text, 1, 0, 1, rgb, p.m_aTextLine));
    ExpectSegs(c.want, Strokes(p.m_aTextLine));
  }
  // The copy keeps the glyph of "A" but loses the big-font index. The answer is still 0, so the
  // function needs that index even for a text of single bytes.
  CShx noBig = f.font;
  noBig.m_aBigIndex.clear();
  TestPainter p;
  EXPECT_EQ(0, p.DrawShxTextHZ(noBig, 0, 0, 0, "A", 1, 0, 1, rgb, p.m_aTextLine));
}

// ---- value field ------------------------------------------------------------------------------------------------

TEST_F(DxfPainterTest, ValueFieldColourNumbersIncludingAFlatField) {
  CChang field;
  field.AddNode(CChangNode(0.01f, 0.01f, 0.002f));
  field.AddNode(CChangNode(0.05f, 0.01f, 0.004f));
  field.AddNode(CChangNode(0.01f, 0.05f, 0.006f));
  // The values go into column 2, the one m_nShowColumn selects below. They set the range for the
  // colours: 10 at most and 0 at least.
  field.m_aNode[0].SetValue(2, 10.0f);
  field.m_aNode[1].SetValue(2, 5.0f);
  field.m_aNode[2].SetValue(2, 0.0f);
  field.m_nShowColumn = 2;
  field.m_fZScale = 2.0f;
  // Points are numbered from 1, so this triangle uses nodes 0, 1 and 2 of the array.
  field.AddTri(1, 2, 3);
  field.AddTri(0, 2, 3);   // a point number below 1: skipped
  field.AddTri(1, 2, 99);  // a point that does not exist: skipped
  // Converts a colour number to floats between 0 and 1, the form in which feedback returns
  // colours.
  auto colourOf = [](int aci) {
    int r, g, b;
    Get_AcadRGB(aci, r, g, b);
    return std::array<float, 3>{r / 255.0f, g / 255.0f, b / 255.0f};
  };
  auto prims = Feedback([&] { EXPECT_EQ(1, painter.DrawChang(GL_RENDER, &field)); });
  ASSERT_EQ(1u, prims.size());
  ASSERT_EQ(3u, prims[0].v.size());
  // The value 5 gives 1 + trunc(19 * 5 / 10) = 1 + 9 = 10. Multiplied by ten, the numbers become
  // the drawing colours 10, 100 and 200.
  const int numbers[3] = {1, 10, 20};  // 1 + trunc(19 (vmax - v) / (vmax - vmin))
  for (int i = 0; i < 3; ++i) {
    const auto want = colourOf(10 * numbers[i]);
    EXPECT_NEAR(want[0], prims[0].v[i].r, 0.01f) << i;
    EXPECT_NEAR(want[1], prims[0].v[i].g, 0.01f) << i;
    EXPECT_NEAR(want[2], prims[0].v[i].b, 0.01f) << i;
  }
  EXPECT_NEAR(10.0f, prims[0].v[0].x, 0.01f);  // coordinates times 1000
  EXPECT_NEAR(50.0f, prims[0].v[1].x, 0.01f);
  // 0.006 * 1000 * 2 is 12. The tolerance is wider than for x and y because z is recovered from a
  // depth scaled by 2000, which enlarges its rounding.
  EXPECT_NEAR(12.0f, prims[0].v[2].z, 0.05f);  // z also times the vertical scale

  // With equal values the colour formula would divide 0 by 0. The field must come out in colour
  // number 1 throughout, without NaN.
  for (int i = 0; i < 3; ++i) field.m_aNode[i].SetValue(2, 7.0f);
  prims = Feedback([&] { painter.DrawChang(GL_RENDER, &field); });
  ASSERT_EQ(1u, prims.size());
  const auto first = colourOf(10);
  for (const FbVertex& v : prims[0].v) {
    EXPECT_FALSE(std::isnan(v.r));
    EXPECT_NEAR(first[0], v.r, 0.01f);
    EXPECT_NEAR(first[1], v.g, 0.01f);
  }
}

// ---- selection ------------------------------------------------------------------------------------------------

TEST_F(DxfPainterTest, SelectionHitsOnlyNamedKindsOfComponentsResolvedToTheirEntities) {
  DXF sel;
  sel.New_MemDxf();
  std::vector<ACAD_ENTITY*> hittable = {
      Point(sel, -80, -80), Line(sel, -60, -80, -40, -80), Circle(sel, -20, -80, 5), Arc(sel, 10, -80, 5, 0, 180),
      Pline(sel, 0, {{30, -80, 0, 0, 0, 0, 0}, {50, -80, 0, 0, 0, 0, 0}}),
      QuadOf<ACAD_SOLID>(sel, {{{60, -85, 0}}, {{70, -85, 0}}, {{60, -75, 0}}, {{70, -75, 0}}}),
      QuadOf<ACAD_3DFACE>(sel, {{{80, -85, 0}}, {{90, -85, 0}}, {{90, -75, 0}}, {{80, -75, 0}}})};
  // All hittable entities share one component index, so the hits can only be told apart by the
  // names the painter gives them, not by this index.
  for (ACAD_ENTITY* e : hittable) e->m_nGJIndex = 4;
  ACAD_LINE* unnamed = Line(sel, -60, 0, 60, 0);  // component index 0: never hit
  unnamed->m_nGJIndex = 0;
  // Text, insert and hatch carry component indices too, yet they are not in `hittable`. They show
  // that the kind decides as well as the index.
  Text(sel, -50, 40, 20, "TEXT")->m_nGJIndex = 5;
  ACAD_BLOCK* b = Block(sel, "B");
  b->AddEntity(NewLine(0, 0, 50, 0));
  ACAD_INSERT* ins = NewInsert("B", -20, 60);
  sel.AddEntity(ins);
  ins->m_nGJIndex = 6;
  auto* hatch = Add(sel, new ACAD_HATCH);
  hatch->m_nGJIndex = 7;
  hatch->AddVertex(-90, 20);
  hatch->AddVertex(-70, 20);
  hatch->AddVertex(-70, 30);
  G_cPainterGLOption.m_bShowText = 1;
  G_cPainterGLOption.m_nTextMode = 2;

  CKvPickNames names;
  // The painter keeps a pointer to this local table; the painter fills it while drawing, and
  // ObjectOf later turns a name back into its entity.
  painter.m_pPickNames = &names;
  const GLuint list = glGenLists(1);
  // The name calls are compiled into the list together with the geometry. They take effect when
  // the list is replayed in selection mode further down.
  glNewList(list, GL_COMPILE);
  glInitNames();
  // The base name stays at the bottom of the stack, so a hit on an entity reports two names: this
  // one and the entity's own.
  glPushName(CKvPickNames::kBaseName);
  EXPECT_EQ(1, painter.DrawDxf(GL_SELECT, &sel));
  glEndList();
  EXPECT_EQ(hittable.size(), names.GetCount());

  std::vector<GLuint> buffer(65535);
  // GL requires the selection buffer to be set before selection mode is entered.
  glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
  glRenderMode(GL_SELECT);
  glCallList(list);
  const GLint hits = glRenderMode(GL_RENDER);
  glDeleteLists(list, 1);
  ASSERT_EQ(static_cast<GLint>(hittable.size()), hits);
  std::set<ACAD_ENTITY*> found;
  size_t at = 0;
  for (GLint h = 0; h < hits; ++h) {
    // A hit record is the name count, the smallest and largest depth, and then the names from the
    // bottom of the stack up. With two names the base is at offset 3, the entity at 4, and the
    // next record starts 5 further on.
    const GLuint count = buffer[at];
    ASSERT_EQ(2u, count);  // the base name and the entity's
    EXPECT_EQ(CKvPickNames::kBaseName, buffer[at + 3]);
    found.insert(static_cast<ACAD_ENTITY*>(names.ObjectOf(buffer[at + 4])));
    at += 3 + count;
  }
  // Comparing sets leaves the order of the hits open but still demands that each entity was hit
  // and resolved to the right object.
  EXPECT_EQ(std::set<ACAD_ENTITY*>(hittable.begin(), hittable.end()), found);
  EXPECT_EQ(0, painter.m_aLine.GetSize() + painter.m_aPoint.GetSize());  // selection collects nothing

  // Without a name table nothing is named, so nothing can be hit.
  painter.m_pPickNames = nullptr;
  glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(CKvPickNames::kBaseName);
  painter.DrawDxf(GL_SELECT, &sel);
  // The base name is on the stack, so any primitive drawn in view would produce a hit. A result of
  // 0 therefore means that the painter draws nothing it cannot name.
  EXPECT_EQ(0, glRenderMode(GL_RENDER));
}

// ---- progress ------------------------------------------------------------------------------------------------

TEST_F(DxfPainterTest, TheProgressWindowStepsOncePerEntity) {
  platform::CScriptedUi scripted;
  platform::SetUiProvider(&scripted);
  // Seven lines and the circle make eight entities, which is the position expected after drawing.
  for (int i = 0; i < 7; ++i) Line(d, 0, 0, i, 1);
  Circle(d, 0, 0, 3);
  auto* progress = new CKvProgressWnd;
  // The range is one larger than the number of entities, so the eighth step does not yet reach its
  // end.
  progress->Begin(d.GetEntityCount() + 1, frame);
  painter.m_pProgressWnd = progress;
  painter.DrawDxf(GL_RENDER, &d);
  EXPECT_EQ(CString("正在导入DXF..."), progress->GetMessage());
  EXPECT_EQ(8, progress->GetPos());
  progress->End();
  int steps = 0;
  for (const auto& e : scripted.Events()) steps += e.kind == platform::CScriptedUi::kProgressStep ? 1 : 0;
  EXPECT_GE(steps, 8);
  // `scripted` is local to this test, so the toolkit's provider must be restored before it goes
  // out of scope.
  platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
}

}  // namespace
