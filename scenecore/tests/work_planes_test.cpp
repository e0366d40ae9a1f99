// The work planes: the two passes of the nearest ray hit, the grid steps, the grid and the cross as GL
// draws them (feedback and pixels on a real context under Xvfb), and copies.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "gl_window_fixture.h"
#include "scenecore/view/camera.h"
#include "scenecore/view/work_planes.h"

using OldType::CGeoVector;

namespace {

CGeoVector V(double x, double y, double z) { return CGeoVector(x, y, z); }

CPlanes AllEnabled(float x, float y, float z) {
  CPlanes planes;
  planes.EnableXWorkPlane(1);
  planes.EnableYWorkPlane(1);
  planes.EnableZWorkPlane(1);
  planes.m_aPlane[0].fOffset = x;
  planes.m_aPlane[1].fOffset = y;
  planes.m_aPlane[2].fOffset = z;
  return planes;
}

TEST(WorkPlanes, DefaultsAndAccessors) {
  CPlanes p;
  EXPECT_EQ(p.IsXWorkPlaneEnable(), 0);
  EXPECT_EQ(p.IsYWorkPlaneEnable(), 0);
  EXPECT_EQ(p.IsZWorkPlaneEnable(), 1);
  EXPECT_EQ(p.IsXWorkPlaneVisible(), 1);
  EXPECT_EQ(p.m_aPlane[0].fColor[0], 1.0f);
  EXPECT_EQ(p.m_aPlane[1].fColor[1], 1.0f);
  EXPECT_EQ(p.m_aPlane[2].fColor[2], 1.0f);
  EXPECT_EQ(p.m_aPlane[2].fColor[3], 0.2f);
  EXPECT_EQ(p.m_nMarkFlag, 2);
  EXPECT_EQ(p.GetActiveWorkPlaneGridSize(), 1.0f);  // before any drawing
  p.SetYWorkPlaneVisibles(0);
  EXPECT_EQ(p.IsYWorkPlaneVisible(), 0);
}

TEST(WorkPlanes, NearestHitInTwoPasses) {
  const struct {
    const char* what;
    float x, y, z;       // plane offsets, all enabled
    CGeoVector start, dir;
    int plane;           // -1: no hit
    CGeoVector hit;
  } cases[] = {
      // z is parallel to the ray and not tried; y is nearer than x.
      {"flat ray tries x and y", 5, 5, 5, V(0, 0, 0), V(0.6, 0.8, 0), 1, V(3.75, 5, 0)},
      // Only z is steep enough for the first pass, though x and y are nearer.
      {"steep ray takes z first", 1, 1, 10, V(0, 0, 0), V(0.4, 0.4, 0.82), 2, V(10 * 0.4 / 0.82, 10 * 0.4 / 0.82, 10)},
      // z lies behind the start: the second pass tries every plane; x and y tie and x comes first.
      {"second pass keeps the earlier plane", 1, 1, -10, V(0, 0, 0), V(0.4, 0.4, 0.82), 0, V(1, 1, 0.82 / 0.4)},
      // The start lies on the z plane: that plane is not hit, x is.
      {"start on a plane", 3, -50, 0, V(0, 0, 0), V(0.6, 0, 0.8), 0, V(3, 0, 4)},
      // Every plane behind the start.
      {"nothing ahead", -1, -1, -1, V(0, 0, 0), V(0.6, 0.0, 0.8), -1, V(0, 0, 0)},
  };
  for (const auto& c : cases) {
    CPlanes planes = AllEnabled(c.x, c.y, c.z);
    double offset = 123.0;
    CGeoVector axis(7.0, 7.0, 7.0);
    CGeoVertex* hit = planes.GetPointOnWorkPlanes(c.start, c.dir);
    planes.GetCurrentWorkPlane(offset, axis);
    if (c.plane < 0) {
      EXPECT_EQ(hit, nullptr) << c.what;
      EXPECT_EQ(planes.m_pCurPlane, nullptr);
      EXPECT_EQ(offset, 123.0) << c.what;  // outputs left alone
      EXPECT_EQ(axis, V(7, 7, 7)) << c.what;
      continue;
    }
    ASSERT_NE(hit, nullptr) << c.what;
    EXPECT_EQ(hit, planes.m_pPlanePoint);
    EXPECT_EQ(*hit, c.hit) << c.what << ": " << hit->x << " " << hit->y << " " << hit->z;
    EXPECT_EQ(planes.m_pCurPlane, &planes.m_aPlane[c.plane]) << c.what;
    EXPECT_EQ(offset, planes.m_aPlane[c.plane].fOffset);
    EXPECT_EQ(axis, V(c.plane == 0, c.plane == 1, c.plane == 2));
  }

  // Disabled planes never count; a failed hit forgets the earlier one.
  CPlanes planes = AllEnabled(5, 5, 5);
  planes.EnableYWorkPlane(0);
  ASSERT_NE(planes.GetPointOnWorkPlanes(V(0, 0, 0), V(0.6, 0.8, 0)), nullptr);
  EXPECT_EQ(planes.m_pCurPlane, &planes.m_aPlane[0]);
  EXPECT_EQ(planes.GetPointOnWorkPlanes(V(0, 0, 0), V(-0.6, -0.8, 0)), nullptr);
  EXPECT_EQ(planes.m_pCurPlane, nullptr);
  EXPECT_EQ(planes.m_pPlanePoint, nullptr);
}

TEST(WorkPlanes, ActiveGridSizeOrder) {
  CPlanes p;
  p.m_aPlane[0].fGridSize = 1.0f;
  p.m_aPlane[1].fGridSize = 10.0f;
  p.m_aPlane[2].fGridSize = 100.0f;
  p.EnableXWorkPlane(1);
  p.EnableYWorkPlane(1);
  EXPECT_EQ(p.GetActiveWorkPlaneGridSize(), 100.0f);
  p.EnableZWorkPlane(0);
  EXPECT_EQ(p.GetActiveWorkPlaneGridSize(), 10.0f);
  // Only x enabled: its step, even when the last hit was on another plane.
  p.EnableYWorkPlane(0);
  p.m_pCurPlane = &p.m_aPlane[1];
  EXPECT_EQ(p.GetActiveWorkPlaneGridSize(), 1.0f);
  p.EnableXWorkPlane(0);
  EXPECT_EQ(p.GetActiveWorkPlaneGridSize(), 0.0f);
}

TEST(WorkPlanes, CopiesAreIndependent) {
  CPlanes source = AllEnabled(5, 5, 5);
  ASSERT_NE(source.GetPointOnWorkPlanes(V(0, 0, 0), V(0.6, 0.8, 0)), nullptr);
  CPlanes copy(source);
  EXPECT_EQ(copy.m_pCurPlane, &copy.m_aPlane[1]);
  ASSERT_NE(copy.m_pPlanePoint, nullptr);
  EXPECT_NE(copy.m_pPlanePoint, source.m_pPlanePoint);
  EXPECT_EQ(*copy.m_pPlanePoint, *source.m_pPlanePoint);

  CPlanes assigned;
  assigned = source;
  EXPECT_EQ(assigned.m_pCurPlane, &assigned.m_aPlane[1]);
  EXPECT_NE(assigned.m_pPlanePoint, source.m_pPlanePoint);
  assigned = assigned;  // self-assignment keeps it
  ASSERT_NE(assigned.m_pPlanePoint, nullptr);

  // The source moves on (and loses its point): the copies keep theirs.
  source.GetPointOnWorkPlanes(V(0, 0, 0), V(-1, 0, 0));
  source.m_aPlane[1].fOffset = 99.0f;
  EXPECT_EQ(*copy.m_pPlanePoint, V(3.75, 5, 0));
  EXPECT_EQ(copy.m_aPlane[1].fOffset, 5.0f);
  double offset = 0;
  CGeoVector axis;
  copy.GetCurrentWorkPlane(offset, axis);
  EXPECT_EQ(offset, 5.0);
  EXPECT_EQ(axis, V(0, 1, 0));
}

// ---- Drawing --------------------------------------------------------------------------------------------------

using WorkPlaneDrawingTest = GLWindowTest<160, 120>;

/// A camera straight above (cx, cy, 0) at height h.
C3dCamera TopCamera(double cx, double cy, double h, int w, int ht) {
  C3dCamera cam;
  cam.SetLookAtPos(cx, cy, 0.0);
  cam.SetUpVector(0.0, 1.0, 0.0);
  cam.SetEyePos(cx, cy, h);
  cam.ResetView(w, ht);
  glLoadIdentity();
  cam.PositionCamera();
  return cam;
}

TEST_F(WorkPlaneDrawingTest, GridStepFollowsTheEyeDistance) {
  const struct {
    double t;
    float step;
  } cases[] = {{0.0005, 0.0001f}, {0.005, 0.001f}, {0.05, 0.01f}, {0.5, 0.1f}, {5, 1},
               {50, 10},          {250, 100},     {5000, 1000},  {50000, 10000}, {500000, 100000}};
  for (const auto& c : cases) {
    C3dCamera cam = TopCamera(3.0, -2.0, c.t, W, H);
    CPlanes planes;
    planes.DrawWorkPlanes(&cam, false);
    EXPECT_EQ(planes.m_aPlane[2].fGridSize, c.step) << c.t;
    EXPECT_EQ(planes.GetActiveWorkPlaneGridSize(), c.step);
    EXPECT_EQ(planes.m_aPlane[0].fGridSize, 1.0f);  // not drawn: unchanged
  }
}

/// Lines GL would draw, captured in feedback mode: each line's two window points and its colour.
struct FedLine {
  float x0, y0, x1, y1;
  float r, g, b, a;
};

std::vector<FedLine> Feedback(const std::function<void()>& draw) {
  std::vector<GLfloat> buffer(200000);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint n = glRenderMode(GL_RENDER);
  std::vector<FedLine> lines;
  for (GLint i = 0; i < n;) {
    const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
    if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      const GLfloat* v = &buffer[static_cast<size_t>(i) + 1];  // x y z r g b a, twice
      lines.push_back({v[0], v[1], v[7], v[8], v[3], v[4], v[5], v[6]});
      i += 15;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 2;
    } else {
      ADD_FAILURE() << "unexpected feedback token " << token;
      break;
    }
  }
  return lines;
}

TEST_F(WorkPlaneDrawingTest, GridExtentMajorLinesAndEmphasis) {
  // The eye 250 above (250, 0): step 100; x runs from L(250 - 700) = -500 to L(950) = 900 (15 lines),
  // y from L(-700) = -800 to L(700) = 700 (16 lines). A wide field of view keeps every line in sight.
  C3dCamera cam;
  cam.m_dFieldOfView = 170.0;
  cam.SetLookAtPos(250.0, 0.0, 0.0);
  cam.SetUpVector(0.0, 1.0, 0.0);
  cam.SetEyePos(250.0, 0.0, 250.0);
  cam.ResetView(W, H);
  glLoadIdentity();
  cam.PositionCamera();
  CPlanes planes;
  const std::vector<FedLine> lines = Feedback([&] { planes.DrawWorkPlanes(&cam, true); });
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(planes.m_aPlane[2].fGridSize, 100.0f);
  int black = 0;
  for (const FedLine& l : lines) {
    if (l.r == 0.0f && l.b == 0.0f) {
      ++black;
      EXPECT_NEAR(l.a, 0.5f, 1e-6);  // 0.2 + 0.3
    } else {
      EXPECT_EQ(l.b, 1.0f);
      EXPECT_NEAR(l.a, 0.3f, 1e-6);  // 0.2 + 0.1
    }
  }
  EXPECT_EQ(black, 2);  // x = 0 and y = 0, the multiples of 1000 in range
  // Window extent of the lines: x from world -500 to 900, y from -800 to 700.
  double sx0, sy0, sx1, sy1, depth;
  cam.GetScreenCoord(-500, -800, 0, sx0, sy0, depth);
  cam.GetScreenCoord(900, 700, 0, sx1, sy1, depth);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const FedLine& l : lines) {
    minX = std::min({minX, l.x0, l.x1}), maxX = std::max({maxX, l.x0, l.x1});
    minY = std::min({minY, l.y0, l.y1}), maxY = std::max({maxY, l.y0, l.y1});
  }
  EXPECT_NEAR(minX, sx0, 0.05);
  EXPECT_NEAR(maxX, sx1, 0.05);
  EXPECT_NEAR(minY, H - sy0, 0.05);  // feedback y counts upward
  EXPECT_NEAR(maxY, H - sy1, 0.05);

  // The plane of the last hit, snapped on and highlighted: stronger alphas and the cross (two more lines
  // of the plane's colour, alpha 1, one step long).
  ASSERT_NE(planes.GetPointOnWorkPlanes(V(260, 10, 250), V(0, 0, -1)), nullptr);
  planes.SetUsingPlanePoint(true);
  const std::vector<FedLine> hot = Feedback([&] { planes.DrawWorkPlanes(&cam, true); });
  ASSERT_EQ(hot.size(), 33u);
  EXPECT_NEAR(hot[0].a, hot[0].r == 0.0f && hot[0].b == 0.0f ? 0.8f : 0.6f, 1e-6);
  const FedLine& c1 = hot[31];
  EXPECT_EQ(c1.a, 1.0f);
  EXPECT_EQ(c1.b, 1.0f);
  double cx0, cy0, cx1, cy1;
  cam.GetScreenCoord(210, 10, 0, cx0, cy0, depth);
  cam.GetScreenCoord(310, 10, 0, cx1, cy1, depth);
  EXPECT_NEAR(c1.x0, cx0, 0.05);
  EXPECT_NEAR(c1.x1, cx1, 0.05);
  // Without the highlight flag, or with the mark switched off, no emphasis and no cross.
  EXPECT_EQ(Feedback([&] { planes.DrawWorkPlanes(&cam, false); }).size(), 31u);
  planes.m_nMarkFlag = 0;
  EXPECT_EQ(Feedback([&] { planes.DrawWorkPlanes(&cam, true); }).size(), 31u);
}

TEST_F(WorkPlaneDrawingTest, PixelsOnlyForEnabledAndVisiblePlanes) {
  C3dCamera cam = TopCamera(0.0, 0.0, 8.0, W, H);
  glEnable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  auto drawn = [&](CPlanes& planes) {
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    planes.DrawWorkPlanes(&cam, false);
    return CountNot(255, 255, 255);
  };
  CPlanes planes;
  EXPECT_GT(drawn(planes), 100);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));  // the enable state comes back
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  planes.SetZWorkPlaneVisibles(0);
  EXPECT_EQ(drawn(planes), 0);
  planes.SetZWorkPlaneVisibles(1);
  planes.EnableZWorkPlane(0);
  EXPECT_EQ(drawn(planes), 0);
  // The x plane seen edge-on from above: the sight line never meets it, nothing is drawn.
  planes.EnableXWorkPlane(1);
  EXPECT_EQ(drawn(planes), 0);
  // Seen from the side it is drawn.
  C3dCamera side;
  side.SetEyePos(8.0, 0.0, 0.0);
  side.ResetView(W, H);
  glLoadIdentity();
  side.PositionCamera();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  planes.DrawWorkPlanes(&side, false);
  EXPECT_GT(CountNot(255, 255, 255), 100);
  GLubyte px[3];
  int reddish = 0;
  for (int x = 0; x < W; x += 3)
    for (int y = 0; y < H; y += 3) {
      ReadPixel(x, y, px);
      if (px[0] == 255 && px[1] < 255 && px[2] < 255) ++reddish;
    }
  EXPECT_GT(reddish, 0);
}

}  // namespace
