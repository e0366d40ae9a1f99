// The OpenGL view on a real context (Mesa under Xvfb): its pixel format and state, projection round trips,
// picking through the picking names, points on planes and lines, snapping with the frame's settings and
// axis locks, the transform stack, the triad's corner and proportions, BMP captures, the listings, and the
// frame's pick-box cursor builder and snap size.

#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "opengl_view_fixture.h"
#include "platform/tests/temp_folder.h"
#include "platform/tests/ui_waits.h"
#include "scenecore/view/cad_frame_base.h"
#include "scenecore/view/cursorer.h"
#include "scenecore/view/gl_font.h"
#include "scenecore/view/matrix44.h"
#include "scenecore/view/pick_names.h"
#include "scenecore/view/pixel_format.h"
#include "scenecore/view/work_planes.h"
#include "widgetry/acad_color.h"

IMPLEMENT_DYNCREATE(CTestView, CKvOpenGLView)

namespace {

using OldType::CGeoVector;

class ViewTest : public ::testing::Test {
 protected:
  static constexpr int W = 200;
  static constexpr int H = 160;

  void SetUp() override {
    frame = new CKvCADFrameBase;
    ASSERT_TRUE(frame->Create(nullptr, "view", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
    view = MakeView(W, H);
    frame->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(*view);
    view->m_pDataBase = &scene.db;
    view->m_pFrame = frame;
    frame->m_pActiveViewPort = view;
  }
  void TearDown() override {
    view->MakeCurrent();
    scene.db.InitMe();
    frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
  }
  CTestView* MakeView(int w, int h, int id = 1) {
    auto* v = new CTestView;
    EXPECT_TRUE(v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 60, w, 60 + h), frame, id));
    return v;
  }

  SmallScene scene;
  CKvCADFrameBase* frame = nullptr;
  CTestView* view = nullptr;
};

TEST_F(ViewTest, CreationSetsTheBestFormatAndTheInitialState) {
  ASSERT_NE(view->GetGLContext(), nullptr);
  const int expected = scenecore::ChooseBestPixelFormat(scenecore::ViewPixelFormatRequest(),
                                                        scenecore::DescribePixelFormats(view->GetViewDC()));
  EXPECT_NE(expected, 0);
  EXPECT_EQ(GetPixelFormat(view->GetViewDC()), expected);
  ASSERT_TRUE(view->MakeCurrent());
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint twoSide = 0;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
  EXPECT_EQ(twoSide, 1);
  GLfloat clear[4] = {0, 0, 0, 0};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0], 1.0f);
  EXPECT_EQ(clear[3], 1.0f);
  EXPECT_EQ(G_cGLFont.m_bListsMade, 1);
  // The view answers as a viewport of its own window.
  EXPECT_EQ(view->GetWindow(), view);
  EXPECT_EQ(view->GetSnapSize(), 0);
  EXPECT_EQ(view->GetHotObject(), nullptr);
  float r = 0, g = 0, b = 0;
  view->GetUserColorPoints(r, g, b);
  EXPECT_EQ(r, 1.0f);
  view->GetUserColorLines(r, g, b);
  EXPECT_EQ(g, 1.0f);
  EXPECT_EQ(b, 0.0f);
}

TEST_F(ViewTest, UnprojectAndProjectRoundTrip) {
  for (int perspective : {1, 0}) {
    view->LookAlongY(perspective);
    for (CPoint p : {CPoint(100, 80), CPoint(10, 20), CPoint(190, 150)}) {
      CGeoVertex world;
      view->UnProjectScreenPoint(p.x, p.y, 0.0, world);
      double x = 0, y = 0, z = 0;
      view->ProjectWorldPoint(world, x, y, z);
      EXPECT_NEAR(x, p.x, 1e-3) << perspective;
      EXPECT_NEAR(y, p.y, 1e-3) << perspective;
    }
    // Depth 0 lies on the plane through the look-at point; depth 1 one unit further at the centre.
    CGeoVertex a, b;
    view->UnProjectScreenPoint(100, 80, 0.0, a);
    view->UnProjectScreenPoint(100, 80, 1.0, b);
    // (The orthographic depth range reaches 100000, which leaves the depth about a thousandth.)
    const double tolerance = perspective ? 1e-4 : 1e-2;
    EXPECT_NEAR(a.y, 0.0, tolerance);
    EXPECT_NEAR(b.y, 1.0, tolerance);
    EXPECT_NEAR(a.x, 0.0, 1e-6);
    EXPECT_NEAR(a.z, 0.0, 1e-6);
  }
  OldType::CGeoVector n;
  view->GetViewPortNormal(n);
  EXPECT_NEAR(n.y, 1.0, 1e-9);
}

TEST_F(ViewTest, PickingNamesTheNearestComponentThroughTheTable) {
  view->LookAlongY();
  // Names left from an earlier pass must not name anything now.
  G_cPickNames.Reset();
  for (int i = 0; i < 5; ++i) G_cPickNames.NameOf(&scene);
  const CRect box(95, 75, 105, 85);
  SELECT_BUFFER hits = view->GetHitsInRect(box, 0);
  EXPECT_EQ(hits.nHits, 2);
  EXPECT_EQ(hits.pBuffer, GetSharedSelectBuffer());
  EXPECT_EQ(G_cPickNames.GetCount(), 2u);  // the pass started a fresh table: the two triangles only
  EXPECT_EQ(view->IsOnAnyObject(hits), 1);
  EXPECT_EQ(view->GetTopObject(hits), scene.near);
  EXPECT_EQ(view->GetTopObjectByType(hits, kTypeTriMesh), scene.near);
  EXPECT_EQ(view->GetTopObjectByType(hits, scenecore::kTypeLine), nullptr);

  // A hidden component is never hit.
  scene.near->m_byteStatus = kStatusHidden;
  hits = view->GetHitsInRect(box, 0);
  EXPECT_EQ(view->GetTopObject(hits), scene.far);
  scene.near->m_byteStatus = kStatusNormal;

  // Unnamed geometry nearest of all: the top object is none, the top triangle is still found.
  view->m_beforeScene = [](UINT) {
    glBegin(GL_QUADS);
    glVertex3d(-3, -5, -3);
    glVertex3d(3, -5, -3);
    glVertex3d(3, -5, 3);
    glVertex3d(-3, -5, 3);
    glEnd();
  };
  hits = view->GetHitsInRect(box, 0);
  EXPECT_EQ(hits.nHits, 3);
  EXPECT_EQ(view->GetTopObject(hits), nullptr);
  EXPECT_EQ(view->GetTopObjectByType(hits, kTypeTriMesh), scene.near);
  EXPECT_EQ(view->GetTopObject(hits, static_cast<int>(kTypeTriMesh)), scene.near);
  view->m_beforeScene = nullptr;

  // Away from the triangles nothing is hit.
  hits = view->GetHitsInRect(CRect(0, 0, 6, 6), 0);
  EXPECT_EQ(hits.nHits, 0);
  EXPECT_EQ(view->IsOnAnyObject(hits), 0);
  EXPECT_EQ(view->GetTopObject(hits), nullptr);
  // An overflowed pick (-1) names nothing.
  EXPECT_EQ(view->GetTopObject(SELECT_BUFFER{-1, GetSharedSelectBuffer()}), nullptr);
  EXPECT_EQ(view->IsOnAnyObject(SELECT_BUFFER{-1, GetSharedSelectBuffer()}), 0);
}

TEST_F(ViewTest, PointsUnderTheCursorOnPlanesAndLines) {
  view->LookAlongY();
  CGeoVertex out(7.0, 7.0, 7.0);
  // The plane y = 2 (normal (0, 1, 0), d = -2) under the centre.
  ASSERT_EQ(view->ProjectScreenPointOnPlane(100, 80, CGeoVector(0.0, 1.0, 0.0), -2.0, out), 1);
  EXPECT_NEAR(out.x, 0.0, 1e-6);
  EXPECT_NEAR(out.y, 2.0, 1e-6);
  EXPECT_NEAR(out.z, 0.0, 1e-6);
  ASSERT_EQ(view->ProjectScreenPointOnPlane(150, 30, CGeoVector(0.0, 1.0, 0.0), -2.0, out), 1);
  double x = 0, y = 0, z = 0;
  view->ProjectWorldPoint(out, x, y, z);
  EXPECT_NEAR(x, 150.0, 1e-3);
  EXPECT_NEAR(y, 30.0, 1e-3);
  // The plane x = 0 holds the sight line through the centre: refused, the origin comes back.
  out = CGeoVertex(7.0, 7.0, 7.0);
  EXPECT_EQ(view->ProjectScreenPointOnPlane(100, 80, CGeoVector(1.0, 0.0, 0.0), 0.0, out), 0);
  EXPECT_EQ(out, CGeoVertex(0.0, 0.0, 0.0));

  // The x axis: the cursor over the world point (1.5, 0, 0) gives that point.
  view->ProjectWorldPoint(CGeoVertex(1.5, 0, 0), x, y, z);
  ASSERT_EQ(view->ProjectScreenPointOnLine(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                                           CGeoVertex(0.0, 0.0, 0.0), CGeoVector(1.0, 0.0, 0.0), out),
            1);
  EXPECT_NEAR(out.x, 1.5, 0.05);
  EXPECT_NEAR(out.y, 0.0, 1e-6);
  EXPECT_NEAR(out.z, 0.0, 1e-6);
  // A line along the sight is seen end-on.
  out = CGeoVertex(7.0, 7.0, 7.0);
  EXPECT_EQ(view->ProjectScreenPointOnLine(100, 80, CGeoVertex(0.0, 0.0, 0.0), CGeoVector(0.0, 1.0, 0.0), out), 0);
  EXPECT_EQ(out, CGeoVertex(0.0, 0.0, 0.0));
}

TEST_F(ViewTest, SnappingModesAndTheFramesSnapType) {
  view->LookAlongY();
  IViewPort::GET_SNAP_IN in{};
  in.x = 140;
  in.y = 50;
  IViewPort::GET_SNAP_OUT out{};
  const CGeoVertex marker(1.23456, 2.5, -3.25);

  // No frame: nothing is written.
  view->m_pFrame = nullptr;
  out.ptWorld = marker;
  view->GetWorldPointAfterSnap(in, out);
  EXPECT_EQ(out.ptWorld, marker);
  view->m_pFrame = frame;

  // Mode 0: the focal-plane point under the cursor on the 0.001 grid.
  SCENE_SETUPS setups{0, 8, 0, 0, 0};
  scene.db.SetSceneSetups(setups);
  view->GetWorldPointAfterSnap(in, out);
  CGeoVertex raw;
  view->UnProjectScreenPoint(in.x, in.y, 0.0, raw);
  EXPECT_NEAR(out.ptWorld.x, raw.x, 0.0005 + 1e-9);
  EXPECT_NEAR(std::fmod(std::fabs(out.ptWorld.x) / 0.001f, 1.0), 0.0, 1e-3);
  EXPECT_FALSE(out.bOnWorkPlane);
  // Step index 3 (1.0): whole numbers.
  setups.byteSnapStep = 3;
  scene.db.SetSceneSetups(setups);
  view->GetWorldPointAfterSnap(in, out);
  EXPECT_EQ(out.ptWorld.x, std::trunc(out.ptWorld.x));
  EXPECT_EQ(out.ptWorld.z, std::trunc(out.ptWorld.z));
  setups.byteSnapStep = 0;
  scene.db.SetSceneSetups(setups);

  // Mode 1 with snap type 0: the z work plane (the only one enabled) under the cursor below the horizon,
  // seen from 2 units above it.
  view->m_cCamera.SetEyePos(0.0, -10.0, 2.0);
  view->Render();
  in.nSnapMode = 1;
  in.y = 140;
  view->GetWorldPointAfterSnap(in, out);
  EXPECT_TRUE(out.bOnWorkPlane);
  EXPECT_TRUE(view->GetWorkPlanes()->m_bUsingPlanePoint);
  EXPECT_EQ(out.dPlaneOffset, 0.0);
  EXPECT_EQ(out.vPlaneNormal, CGeoVector(0.0, 0.0, 1.0));
  EXPECT_NEAR(out.ptWorld.z, 0.0, 1e-9);
  // Above the horizon the ray misses the plane: the focal-plane point, not on a plane.
  in.y = 5;
  view->GetWorldPointAfterSnap(in, out);
  EXPECT_FALSE(out.bOnWorkPlane);
  EXPECT_FALSE(view->GetWorkPlanes()->m_bUsingPlanePoint);

  // Object-snap types (the frame's type with mode 1, or the mode itself) leave the output alone.
  for (int mode : {1, 2, 5}) {
    frame->m_nSnapType = mode == 1 ? 3 : 0;
    in.nSnapMode = mode;
    out.ptWorld = marker;
    out.bOnWorkPlane = true;
    view->GetWorldPointAfterSnap(in, out);
    EXPECT_EQ(out.ptWorld, marker) << mode;
    EXPECT_TRUE(out.bOnWorkPlane) << mode;
  }
  frame->m_nSnapType = 0;
}

TEST_F(ViewTest, AxisLocks) {
  view->LookAlongY();
  IViewPort::GET_SNAP_IN in{};
  in.x = 150;
  in.y = 40;
  in.ptBase = CGeoVertex(0.5, 3.0, -1.0);
  IViewPort::GET_SNAP_OUT out{};

  in.bFixY = true;  // one lock: the plane y = 3
  view->GetWorldPointAfterSnap(in, out);
  EXPECT_NEAR(out.ptWorld.y, 3.0, 1e-6);
  EXPECT_FALSE(out.bOnWorkPlane);
  double x = 0, y = 0, z = 0;
  view->ProjectWorldPoint(out.ptWorld, x, y, z);
  EXPECT_NEAR(x, 150.0, 0.1);
  EXPECT_NEAR(y, 40.0, 0.1);

  in.bFixX = true;  // two locks: the vertical line through the base
  view->GetWorldPointAfterSnap(in, out);
  EXPECT_NEAR(out.ptWorld.x, 0.5, 1e-6);
  EXPECT_NEAR(out.ptWorld.y, 3.0, 1e-6);
  EXPECT_GT(out.ptWorld.z, 0.0);  // above the centre

  in.bFixZ = true;  // three locks: the base itself
  view->GetWorldPointAfterSnap(in, out);
  EXPECT_NEAR(out.ptWorld.x, 0.5, 1e-6);
  EXPECT_NEAR(out.ptWorld.y, 3.0, 1e-6);
  EXPECT_NEAR(out.ptWorld.z, -1.0, 1e-6);

  // The sight line through the centre runs along y, parallel to x = const: a lone x lock changes nothing.
  CGeoVertex kept(9.0, 9.0, 9.0);
  view->GetPointAfterFixing(100, 80, true, false, false, in.ptBase, kept);
  EXPECT_EQ(kept, CGeoVertex(9.0, 9.0, 9.0));
  // An x lock at 5 off the centre puts the point on x = 5.
  in.ptBase = CGeoVertex(5.0, 0.0, 0.0);
  view->GetPointAfterFixing(190, 80, true, false, false, in.ptBase, kept);
  EXPECT_NEAR(kept.x, 5.0, 1e-9);
  // Two locks on a line seen end-on: the origin.
  view->GetPointAfterFixing(100, 80, true, false, true, CGeoVertex(0.0, 0.0, 0.0), kept);
  EXPECT_EQ(kept, CGeoVertex(0.0, 0.0, 0.0));
}

TEST_F(ViewTest, TransformMatrixKeepsOneMatrixPushed) {
  ASSERT_TRUE(view->MakeCurrent());
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  GLint depth0 = 0, depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth0);
  CKvMatrix44 m1, m2;
  m1.Translate(OldType::CGeoVector(1.0, 2.0, 3.0));
  m2.Scale(OldType::CGeoVector(2.0, 2.0, 2.0));
  double current[16];
  view->SetTransformMatrix(&m1);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, depth0 + 1);
  glGetDoublev(GL_MODELVIEW_MATRIX, current);
  EXPECT_EQ(current[12], 1.0);
  view->SetTransformMatrix(&m2);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, depth0 + 1);
  glGetDoublev(GL_MODELVIEW_MATRIX, current);
  EXPECT_EQ(current[0], 2.0);
  EXPECT_EQ(current[12], 0.0);
  view->SetTransformMatrix(nullptr);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, depth0);
  EXPECT_EQ(view->m_pTransform, nullptr);
}

/// The box of the pixels of the back buffer that are not the white background.
CRect DrawnBox(int w, int h) {
  std::vector<GLubyte> px(static_cast<size_t>(w) * h * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  CRect box(w, h, -1, -1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const GLubyte* p = &px[(static_cast<size_t>(y) * w + x) * 3];
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
      const int top = h - 1 - y;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
      box.top = std::min(box.top, top), box.bottom = std::max(box.bottom, top + 1);
    }
  return box;
}

TEST_F(ViewTest, TriadSitsInTheLowerLeftCornerOfWideAndTallWindows) {
  view->m_pDataBase = nullptr;  // the triad alone
  CTestView* tall = MakeView(100, 220, 2);
  platformtest::WaitForPaint(*tall);
  for (CTestView* v : {view, tall}) {
    CRect client;
    v->GetClientRect(&client);
    v->LookAlongY();
    const CRect box = DrawnBox(client.Width(), client.Height());
    ASSERT_LT(box.left, box.right);
    // 7 units inside the corner, 100 units over the shorter side; the lines are 7 units long and the
    // labels at most 24 pixels tall.
    const int unit100 = std::min(client.Width(), client.Height());
    EXPECT_LE(box.right, 14 * unit100 / 100 + 30);
    EXPECT_GE(box.top, client.Height() - 14 * unit100 / 100 - 30);
    EXPECT_GE(box.left, 0);
    EXPECT_EQ(box.bottom, std::min<LONG>(box.bottom, client.Height()));
    // The triad's origin pixel is grey.
    const int ox = 7 * unit100 / 100, oy = client.Height() - 1 - 7 * unit100 / 100;
    bool grey = false;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const COLORREF c = BackPixel(ox + dx, oy + dy, client.Height());
        grey = grey || (GetRValue(c) > 100 && GetRValue(c) < 160 && GetRValue(c) == GetGValue(c));
      }
    EXPECT_TRUE(grey);
  }
}

/// A line of the triad as GL hands it to the window: its two ends in window pixels (y up).
struct FedLine {
  double x0, y0, x1, y1;
};

/// The lines the view's triad draws, read back through GL feedback.
std::vector<FedLine> TriadLines(CTestView* v) {
  std::vector<GLfloat> buffer(1 << 14);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  v->DrawAxis();
  const GLint n = glRenderMode(GL_RENDER);
  std::vector<FedLine> lines;
  for (GLint i = 0; i < n;) {
    const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
    if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      const GLfloat* f = &buffer[static_cast<size_t>(i)];
      lines.push_back({f[0], f[1], f[2], f[3]});
      i += 4;
    } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
               token == GL_COPY_PIXEL_TOKEN) {
      i += 2;
    } else if (token == GL_POLYGON_TOKEN) {
      i += 1 + 2 * static_cast<GLint>(buffer[static_cast<size_t>(i)]);
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 1;
    } else {
      ADD_FAILURE() << "feedback token " << token;
      break;
    }
  }
  return lines;
}

TEST_F(ViewTest, TriadKeepsItsProportionsInWindowsOfEveryShape) {
  // The triad's lines as drawn, in units of a hundredth of the window's shorter side, are the same in a
  // square, a wide and short, and a tall and narrow window: nothing is stretched along the longer side.
  // Looking along y, the x line runs right and the line labelled "z" up, both 7 units long.
  view->m_pDataBase = nullptr;
  CTestView* wide = MakeView(400, 50, 2);
  CTestView* tall = MakeView(60, 300, 3);
  CTestView* square = MakeView(150, 150, 4);
  for (CTestView* v : {wide, tall, square}) platformtest::WaitForPaint(*v);
  struct Pose {
    const char* what;
    double eye[3];
  };
  const Pose poses[] = {{"along y", {0.0, -10.0, 0.0}}, {"oblique", {6.0, -8.0, 5.0}}};
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.what);
    std::vector<FedLine> reference;
    for (CTestView* v : {square, wide, tall, view}) {
      CRect client;
      v->GetClientRect(&client);
      SCOPED_TRACE(testing::Message() << client.Width() << " x " << client.Height());
      v->GetCamera()->SetLookAtPos(0.0, 0.0, 0.0);
      v->GetCamera()->SetEyePos(pose.eye[0], pose.eye[1], pose.eye[2]);
      v->Render();
      const double unit = std::min(client.Width(), client.Height()) / 100.0;
      std::vector<FedLine> lines = TriadLines(v);
      ASSERT_EQ(lines.size(), 3u);
      for (FedLine& l : lines) {
        // Every line starts at the origin, 7 units in from the lower-left corner.
        EXPECT_NEAR(l.x0, 7.0 * unit, 0.01);
        EXPECT_NEAR(l.y0, 7.0 * unit, 0.01);
        l = {0.0, 0.0, (l.x1 - l.x0) / unit, (l.y1 - l.y0) / unit};
        EXPECT_LE(std::hypot(l.x1, l.y1), 7.0 + 1e-3);
      }
      if (pose.eye[0] == 0.0) {
        EXPECT_NEAR(lines[0].x1, 7.0, 1e-3);
        EXPECT_NEAR(lines[0].y1, 0.0, 1e-3);
        EXPECT_NEAR(lines[1].x1, 0.0, 1e-3);
        EXPECT_NEAR(lines[1].y1, 7.0, 1e-3);
      }
      if (reference.empty()) {
        reference = lines;
        continue;
      }
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(lines[k].x1, reference[k].x1, 1e-3) << "line " << k;
        EXPECT_NEAR(lines[k].y1, reference[k].y1, 1e-3) << "line " << k;
      }
    }
  }
}

TEST_F(ViewTest, BmpCaptureIsReadBackByImageMagick) {
  CTestView* odd = MakeView(101, 40, 3);
  platformtest::WaitForPaint(*odd);
  odd->m_pDataBase = &scene.db;
  odd->LookAlongY();
  CTempFolder folder;
  const std::string path = folder.File("view.bmp");
  ASSERT_EQ(odd->ReadAndWriteToBmp(path.c_str()), 1);
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<long>(file.tellg()), 40 * 304 + 54);  // rows of 303 bytes padded to 304
  const std::string command = "convert '" + path + "' -format '%w %h %[pixel:p{2,2}] %[pixel:p{50,20}]' info: 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
  pclose(pipe);
  const std::string text(line);
  EXPECT_EQ(text.rfind("101 40 ", 0), 0u) << text;
  EXPECT_NE(text.find("255,255,255"), std::string::npos) << text;  // the background at (2, 2)
  EXPECT_EQ(text.find("255,255,255", text.find("255,255,255") + 1), std::string::npos) << text;  // triangle
  // A path that cannot be opened writes nothing.
  EXPECT_EQ(odd->ReadAndWriteToBmp(folder.File("missing/view.bmp").c_str()), 0);
}

TEST_F(ViewTest, PixelFormatAndExtensionListings) {
  CTempFolder folder;
  PIXELFORMATDESCRIPTOR pfd = scenecore::ViewPixelFormatRequest();
  const std::string pfdPath = folder.File("pfd.txt");
  ASSERT_EQ(view->WritePfdToTxt(pfdPath.c_str(), pfd, 3), 1);
  std::ifstream in(pfdPath);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  EXPECT_EQ(text.rfind(std::string(50, '-') + "\npixelformat     = 3 \nPIXELFORMATDESCRIPTOR \n", 0), 0u);
  EXPECT_NE(text.find("    + PFD_DRAW_TO_WINDOW\n    - PFD_DRAW_TO_BITMAP\n"), std::string::npos);
  EXPECT_NE(text.find("    + PFD_SWAP_EXCHANGE\niPixelType      = PFD_TYPE_RGBA \ncColorBits      = 32 \n"),
            std::string::npos);
  EXPECT_NE(text.find("cAuxBuffers     = 0 \niLayerType      = PFD_MAIN_PLANE \nbReserved       = 0 \n"),
            std::string::npos);

  ASSERT_TRUE(view->MakeCurrent());
  const std::string extPath = folder.File("ext.txt");
  ASSERT_EQ(view->WriteExtInfoToFile(extPath.c_str()), 1);
  std::ifstream ext(extPath);
  std::string vendor, renderer, version, empty, first;
  std::getline(ext, vendor), std::getline(ext, renderer), std::getline(ext, version), std::getline(ext, empty);
  std::getline(ext, first);
  EXPECT_EQ(vendor, reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
  EXPECT_TRUE(empty.empty());
  ASSERT_EQ(first.rfind("1\t", 0), 0u);
  EXPECT_TRUE(view->IsExtEnable(first.substr(2).c_str()));
  EXPECT_FALSE(view->IsExtEnable(first.substr(2, first.size() - 3).c_str()));  // not a whole word
  EXPECT_FALSE(view->IsExtEnable(""));
}

// ---- Frame base: cursor builder and snap size ---------------------------------------------------------------------

platform::RgbImage Picture(const CURSOR_SETTING& setting) {
  HBITMAP bitmap = CKvCursorer::CreateCursorBitmap(setting);
  platform::RgbImage image;
  EXPECT_TRUE(platform::ui::GetBitmapImage(bitmap, image));
  ::DeleteObject(bitmap);
  return image;
}

COLORREF IndexRGB(int index) {
  float r = 0, g = 0, b = 0;
  GetColorByIndex(static_cast<UINT>(index), r, g, b);
  return RGB(static_cast<BYTE>(r * 255.0f), static_cast<BYTE>(g * 255.0f), static_cast<BYTE>(b * 255.0f));
}

TEST(Cursorer, PicturePixelsAndRefusals) {
  CKvCursorer cursorer;
  const CURSOR_SETTING* s = cursorer.GetSetting();
  EXPECT_EQ(s->nShape, 1);
  EXPECT_EQ(s->nHalfSize, 4);
  EXPECT_EQ(s->nInnerColor, 15);
  EXPECT_EQ(s->nOuterColor, 0);
  EXPECT_NE(cursorer.GetCursor(), nullptr);

  // Circle of half-size 4: outer ring in RGB(1, 1, 1) for index 0, inner ring in index 15, centre dot.
  platform::RgbImage circle = Picture(*s);
  ASSERT_EQ(circle.Width(), 32);
  ASSERT_EQ(circle.Height(), 32);
  EXPECT_EQ(circle.GetPixel(0, 4), RGB(1, 1, 1));
  EXPECT_EQ(circle.GetPixel(4, 0), RGB(1, 1, 1));
  EXPECT_EQ(circle.GetPixel(1, 4), IndexRGB(15));
  EXPECT_EQ(circle.GetPixel(4, 4), RGB(1, 1, 1));
  EXPECT_EQ(circle.GetPixel(0, 0), RGB(0, 0, 0));  // outside the circle: transparent black
  EXPECT_EQ(circle.GetPixel(20, 20), RGB(0, 0, 0));

  // Square of half-size 15 in colours 1 and 239: the box from (0, 0) to (31, 31) fills the picture but
  // its last row and column.
  const CURSOR_SETTING square{0, 15, 239, 1};
  ASSERT_TRUE(cursorer.SetSetting(square));
  platform::RgbImage big = Picture(square);
  EXPECT_EQ(big.GetPixel(0, 0), IndexRGB(1));
  EXPECT_EQ(big.GetPixel(30, 30), IndexRGB(1));
  EXPECT_EQ(big.GetPixel(1, 1), IndexRGB(239));
  EXPECT_EQ(big.GetPixel(29, 29), IndexRGB(239));
  EXPECT_EQ(big.GetPixel(15, 15), IndexRGB(1));
  EXPECT_EQ(big.GetPixel(10, 10), RGB(0, 0, 0));
  EXPECT_EQ(big.GetPixel(31, 31), RGB(0, 0, 0));

  // Refusals change nothing.
  for (CURSOR_SETTING bad : {CURSOR_SETTING{1, 16, 15, 0}, CURSOR_SETTING{1, 4, 240, 0},
                             CURSOR_SETTING{1, 4, 15, 240}}) {
    EXPECT_FALSE(cursorer.SetSetting(bad));
    EXPECT_EQ(cursorer.GetSetting()->nHalfSize, 15);
    EXPECT_EQ(cursorer.GetSetting()->nInnerColor, 239);
  }
  EXPECT_EQ(IndexRGB(1), RGB(255, 0, 0));
}

TEST(Cursorer, SplitByKeyColourAndFill) {
  CBitmap source;
  const BYTE bits[] = {0, 0, 0, 10, 20, 30,  // row 0: black, (30, 20, 10)
                       255, 255, 255, 0, 0, 0};
  ASSERT_TRUE(source.CreateBitmap(2, 2, 1, 24, bits));
  HBITMAP mask = nullptr, colour = nullptr;
  ASSERT_TRUE(SplitBitmapByKeyColor(source, RGB(0, 0, 0), mask, colour));
  platform::RgbImage m, c;
  ASSERT_TRUE(platform::ui::GetBitmapImage(mask, m));
  ASSERT_TRUE(platform::ui::GetBitmapImage(colour, c));
  EXPECT_EQ(m.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(m.GetPixel(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(m.GetPixel(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(c.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.GetPixel(1, 0), RGB(30, 20, 10));
  EXPECT_EQ(c.GetPixel(0, 1), RGB(255, 255, 255));
  ::DeleteObject(mask);
  ::DeleteObject(colour);
  EXPECT_FALSE(SplitBitmapByKeyColor(nullptr, 0, mask, colour));

  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
  CBitmap target;
  ASSERT_TRUE(target.CreateBitmap(8, 8, 1, 24, nullptr));
  CBitmap* old = memory.SelectObject(&target);
  FillRectWithColor(&memory, 2, 3, 4, 2, RGB(10, 200, 30));
  EXPECT_EQ(memory.GetPixel(2, 3), RGB(10, 200, 30));
  EXPECT_EQ(memory.GetPixel(5, 4), RGB(10, 200, 30));
  EXPECT_EQ(memory.GetPixel(6, 4), RGB(0, 0, 0));
  EXPECT_EQ(memory.GetPixel(2, 5), RGB(0, 0, 0));
  memory.SelectObject(old);
}

TEST_F(ViewTest, SnapSizeComesFromTheActiveViewportsFrame) {
  CKvCADFrameBase other;  // never created: only its cursor builder serves
  other.GetCursorer()->SetSetting(CURSOR_SETTING{1, 9, 15, 0});
  frame->m_pActiveViewPort = nullptr;
  EXPECT_EQ(frame->GetSnapSize(), 4);  // no active viewport: the frame's own builder
  frame->m_pActiveViewPort = view;
  view->m_pFrame = nullptr;
  EXPECT_EQ(frame->GetSnapSize(), 4);  // the viewport names no frame
  view->m_pFrame = &other;
  EXPECT_EQ(frame->GetSnapSize(), 9);
  view->m_pFrame = frame;
  EXPECT_EQ(frame->GetSnapType(), 0);
}

}  // namespace
