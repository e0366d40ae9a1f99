// The camera on a real GL context (Mesa under Xvfb): orientation round trips, projections against the GLU
// calls, pixel and world conversions, zoom windows on a 2:1 window, fitting, the frustum, and the animations
// driven by a window's timer.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gl_window_fixture.h"
#include "scenecore/view/camera.h"
#include "scenecore/view/view_math.h"

using OldType::CGeoVector;

namespace {

CGeoVector V(double x, double y, double z) { return CGeoVector(x, y, z); }

double Dist(const CGeoVector& a, const CGeoVector& b) { return a.Distance(b); }

CGeoVector Eye(const C3dCamera& c) { return c.m_vEye; }

/// The projection matrix GL makes from the calls `load` issues on an identity.
std::vector<double> GlMatrix(const std::function<void()>& load) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  load();
  std::vector<double> m(16);
  glGetDoublev(GL_PROJECTION_MATRIX, m.data());
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  return m;
}

void ExpectMatrixNear(const double* got, const std::vector<double>& want, double tol) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[static_cast<size_t>(i)], tol * (1.0 + std::fabs(want[i]))) << i;
}

bool AllFinite(const C3dCamera& c) {
  const double v[] = {c.m_vEye.x,    c.m_vEye.y,    c.m_vEye.z,  c.m_vLookAt.x, c.m_vLookAt.y, c.m_vLookAt.z,
                      c.m_vUp.x,     c.m_vUp.y,     c.m_vUp.z,   c.m_dFocalLength, c.m_dFar, c.m_dAspect,
                      c.m_dLeft,     c.m_dRight,    c.m_dTop,    c.m_dBottom,   c.m_dPitch,    c.m_dYaw};
  for (double x : v)
    if (!std::isfinite(x)) return false;
  for (double x : c.m_dProjectionMatrix)
    if (!std::isfinite(x)) return false;
  for (double x : c.m_dZoomWnd)
    if (!std::isfinite(x)) return false;
  return true;
}

using CameraTest = GLWindowTest<200, 100>;

TEST_F(CameraTest, DefaultsAndOrientationRoundTrips) {
  C3dCamera cam;
  EXPECT_EQ(cam.m_vLookAt, V(0, 0, 0));
  EXPECT_NEAR(Dist(Eye(cam), cam.m_vLookAt), 9.0, 1e-9);
  EXPECT_NEAR(cam.m_vEye.x, -3.897, 1e-3);
  EXPECT_NEAR(cam.m_vEye.y, -6.750, 1e-3);
  EXPECT_NEAR(cam.m_vEye.z, 4.500, 1e-3);
  EXPECT_EQ(cam.m_vUp, V(0, 0, 1));
  EXPECT_TRUE(cam.m_bPerspective);
  EXPECT_EQ(cam.m_dFieldOfView, 45.0);
  EXPECT_EQ(cam.m_dNear, 1.0);
  EXPECT_EQ(cam.m_dFar, 100000.0);
  EXPECT_EQ(cam.m_dPitch, 0.0);
  EXPECT_EQ(cam.m_dYaw, 0.0);
  EXPECT_EQ(cam.m_nCurPosition, 0);
  EXPECT_FALSE(cam.IsAnimating());
  double p, r, y;
  cam.GetRotationAboutEye(&p, &r, &y);
  EXPECT_NEAR(p, -30.0, 1e-6);
  EXPECT_NEAR(y, 30.0, 1e-6);
  EXPECT_EQ(r, 0.0);

  // Setting the angles about the look-at point and reading them back from the eye gives them again.
  const struct {
    double pitch, yaw;
  } cases[] = {{-30, 30}, {0, 0}, {45, -120}, {-60, 170}, {10, -10}, {89, 45}, {120, 60}, {-89.5, -90}};
  for (const auto& c : cases) {
    cam.SetLookAtPos(1.0, -2.0, 3.0);
    cam.SetRotationAboutLookAt(c.pitch, 0.0, c.yaw);
    EXPECT_NEAR(Dist(Eye(cam), cam.m_vLookAt), 9.0, 1e-6);
    cam.GetRotationAboutLookAt(&p, &r, &y);
    EXPECT_NEAR(p, c.pitch, 1e-6) << c.pitch << " " << c.yaw;
    EXPECT_NEAR(y, c.yaw, 1e-6) << c.pitch << " " << c.yaw;
    // The up vector is perpendicular to the line of sight.
    EXPECT_NEAR((cam.m_vUp * CGeoVector(cam.m_vLookAt - cam.m_vEye)), 0.0, 1e-4);
  }

  // Moving the look-at point about the eye keeps the eye.
  const CGeoVector eye = Eye(cam);
  cam.SetRotationAboutEye(-45.0, 0.0, 90.0);
  EXPECT_EQ(cam.m_vEye, eye);
  cam.GetRotationAboutEye(&p, &r, &y);
  EXPECT_NEAR(p, -45.0, 1e-6);
  EXPECT_NEAR(y, 90.0, 1e-6);

  // Focal length: keeping the look-at point moves the eye along the line of sight, and back.
  const CGeoVector look = cam.m_vLookAt;
  cam.SetFocalLength(20.0, 1);
  EXPECT_EQ(cam.m_vLookAt, look);
  EXPECT_NEAR(Dist(Eye(cam), look), 20.0, 1e-6);
  const CGeoVector eye2 = Eye(cam);
  cam.SetFocalLength(5.0, 0);
  EXPECT_EQ(cam.m_vEye, eye2);
  EXPECT_NEAR(Dist(Eye(cam), cam.m_vLookAt), 5.0, 1e-6);

  // The rotation matrix and its inverse undo each other.
  CKvMatrix44 rm, inv;
  cam.m_dRoll = 25.0;
  cam.GetRotationMatrix(rm);
  cam.GetInvRotationMatrix(inv);
  CGeoVector v(0.3, -1.2, 2.5);
  rm.ApplyMatrixToPoint(v);
  inv.ApplyMatrixToPoint(v);
  EXPECT_NEAR(v.x, 0.3, 1e-9);
  EXPECT_NEAR(v.y, -1.2, 1e-9);
  EXPECT_NEAR(v.z, 2.5, 1e-9);
}

TEST_F(CameraTest, EyeStraightAboveTakesYawFromUpVector) {
  C3dCamera cam;
  const double yaw = 30.0 * scenecore::kDegToRad;
  cam.SetUpVector(std::sin(yaw), std::cos(yaw), 0.0);
  cam.SetEyePos(0.0, 0.0, 9.0);
  double p, r, y;
  cam.GetRotationAboutEye(&p, &r, &y);
  EXPECT_NEAR(p, -90.0, 1e-9);
  EXPECT_NEAR(y, 30.0, 1e-6);
  EXPECT_NEAR(cam.m_vUp.x, 0.5, 1e-6);
  EXPECT_NEAR(cam.m_vUp.y, std::cos(yaw), 1e-6);
  EXPECT_EQ(cam.m_vUp.z, 0.0);  // snapped

  // Eye and look-at point together: focal length 1, pitch 0, nothing infinite.
  cam.SetEyePos(0.0, 0.0, 0.0);
  EXPECT_EQ(cam.GetFocalLength(), 1.0);
  EXPECT_EQ(cam.m_dPitch, 0.0);
  EXPECT_TRUE(AllFinite(cam));
}

TEST_F(CameraTest, ResetViewMatchesTheGluProjections) {
  C3dCamera cam;
  cam.m_bPerspective = 0;
  cam.ResetView(200, 100);
  EXPECT_NEAR(cam.m_dLeft, -7.456, 1e-3);
  EXPECT_NEAR(cam.m_dRight, 7.456, 1e-3);
  EXPECT_NEAR(cam.m_dBottom, -3.728, 1e-3);
  EXPECT_NEAR(cam.m_dTop, 3.728, 1e-3);
  ExpectMatrixNear(cam.m_dProjectionMatrix, GlMatrix([&] { glOrtho(cam.m_dLeft, cam.m_dRight, cam.m_dBottom, cam.m_dTop, 1, 100000); }),
                   1e-12);
  cam.ResetView(100, 200);
  EXPECT_NEAR(cam.m_dLeft, -3.728, 1e-3);
  EXPECT_NEAR(cam.m_dTop, 7.456, 1e-3);
  cam.ResetView(0, 0);  // keeps the stored size
  EXPECT_EQ(cam.m_iScreenWidth, 100);
  EXPECT_EQ(cam.m_iScreenHeight, 200);
  EXPECT_NEAR(cam.m_dTop, 7.456, 1e-3);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], 100);
  EXPECT_EQ(vp[3], 200);
  EXPECT_EQ(cam.m_nViewport[3], 200);

  cam.m_bPerspective = 1;
  cam.ResetView(200, 100);
  EXPECT_EQ(cam.m_dAspect, 2.0);
  // A zoom window equal to the full window leaves the projection as gluPerspective makes it.
  ExpectMatrixNear(cam.m_dProjectionMatrix, GlMatrix([] { gluPerspective(45.0, 2.0, 1.0, 100000.0); }), 1e-12);
  const double n = std::tan(22.5 * scenecore::kDegToRad);
  EXPECT_NEAR(cam.m_dFullWnd[0], -2.0 * n, 1e-12);
  EXPECT_NEAR(cam.m_dFullWnd[3], n, 1e-12);
  EXPECT_EQ(std::vector<double>(cam.m_dZoomWnd, cam.m_dZoomWnd + 4), std::vector<double>(cam.m_dFullWnd, cam.m_dFullWnd + 4));

  // The clip setters reload the projection.
  cam.SetFarClipPlane(500.0);
  ExpectMatrixNear(cam.m_dProjectionMatrix, GlMatrix([] { gluPerspective(45.0, 2.0, 1.0, 500.0); }), 1e-12);
  cam.SetNearClipPlane(0.5);
  ExpectMatrixNear(cam.m_dProjectionMatrix, GlMatrix([] { gluPerspective(45.0, 2.0, 0.5, 500.0); }), 1e-12);

  // One side of 0 pixels keeps every value finite.
  for (const auto& size : {std::pair<int, int>(0, 100), std::pair<int, int>(200, 0)}) {
    for (int persp = 0; persp < 2; ++persp) {
      C3dCamera c;
      c.m_bPerspective = persp;
      c.ResetView(size.first, size.second);
      EXPECT_TRUE(AllFinite(c)) << size.first << "x" << size.second << " " << persp;
    }
  }
  C3dCamera never;
  never.ResetView(0, 0);
  EXPECT_TRUE(AllFinite(never));
}

TEST_F(CameraTest, PixelsAndWorldPointsAgreeWithGlu) {
  C3dCamera cam;
  cam.ResetView(W, H);
  glLoadIdentity();
  cam.PositionCamera();
  // The model-view matrix is gluLookAt's.
  std::vector<double> want(16);
  glPushMatrix();
  glLoadIdentity();
  gluLookAt(cam.m_vEye.x, cam.m_vEye.y, cam.m_vEye.z, 0, 0, 0, 0, 0, 1);
  glGetDoublev(GL_MODELVIEW_MATRIX, want.data());
  glPopMatrix();
  ExpectMatrixNear(cam.m_dModelViewMatrix, want, 1e-12);

  for (int persp = 1; persp >= 0; --persp) {
    cam.m_bPerspective = persp;
    cam.ResetView(W, H);
    glLoadIdentity();
    cam.PositionCamera();
    const int pixels[][2] = {{0, 0}, {100, 50}, {17, 93}, {199, 1}, {150, 20}};
    for (const auto& px : pixels) {
      CGeoVector w;
      cam.GetWorldCoord(px[0], px[1], 0.0, w);
      // gluProject of the world point lands on the pixel (window y counted from the bottom).
      double wx, wy, wz;
      ASSERT_TRUE(gluProject(w.x, w.y, w.z, cam.m_dModelViewMatrix, cam.m_dProjectionMatrix, cam.m_nViewport, &wx, &wy, &wz));
      EXPECT_NEAR(wx, px[0], 1e-4);
      EXPECT_NEAR(wy, H - px[1], 1e-4);
      // Offset 0 lies on the plane through the look-at point facing the eye (GL keeps its matrices in
      // single precision: with near 1 and far 100000 depths come back to about 1e-3).
      CGeoVector sight(cam.m_vLookAt - cam.m_vEye);
      sight.Normalize();
      const double tol = 3e-4;
      EXPECT_NEAR(CGeoVector(w - cam.m_vEye) * sight, 9.0, 9.0 * tol);
      double sx, sy, depth;
      cam.GetScreenCoord(w.x, w.y, w.z, sx, sy, depth);
      EXPECT_NEAR(sx, px[0], 1e-4);
      EXPECT_NEAR(sy, px[1], 1e-4);
      EXPECT_NEAR(depth, 9.0 + wz, 1e-9);
      // A depth offset moves the point along the sight line away from the eye.
      CGeoVector far;
      cam.GetWorldCoord(px[0], px[1], 3.0, far);
      EXPECT_NEAR(CGeoVector(far - cam.m_vEye) * sight, 12.0, 12.0 * tol);
    }
    // The window centre shows the look-at point.
    CGeoVector c;
    cam.GetWorldCoord(W / 2, H / 2, 0.0, c);
    EXPECT_LT(c.Distance(cam.m_vLookAt), 9.0 * 3e-4);
  }

  // Vectors of a ray-tracing camera: unit, perpendicular, right and up in the picture.
  CGeoVector e, l, up, right;
  cam.m_bPerspective = 1;
  cam.ResetView(W, H);
  glLoadIdentity();
  cam.PositionCamera();
  cam.GetVectorsForRayTracingCamera(e, l, up, right);
  EXPECT_NEAR(up.Length(), 1.0, 1e-9);
  EXPECT_NEAR(right.Length(), 1.0, 1e-9);
  EXPECT_NEAR(up * right, 0.0, 1e-6);
  CGeoVector sight(cam.m_vLookAt - cam.m_vEye);
  sight.Normalize();
  EXPECT_NEAR(up * sight, 0.0, 1e-6);
  EXPECT_NEAR(right * sight, 0.0, 1e-6);
  EXPECT_NEAR(up.z, std::cos(30.0 * scenecore::kDegToRad), 1e-4);  // pitched down by 30 degrees
  double sx, sy, depth;
  const CGeoVector probe = cam.m_vLookAt + right;
  cam.GetScreenCoord(probe.x, probe.y, probe.z, sx, sy, depth);
  EXPECT_GT(sx, W / 2);
}

TEST_F(CameraTest, ZoomWindowsNestAndCentreTheDraggedRectangle) {
  C3dCamera cam;
  cam.ResetView(W, H);
  glLoadIdentity();
  cam.PositionCamera();
  const std::vector<double> plain(cam.m_dProjectionMatrix, cam.m_dProjectionMatrix + 16);

  // A drag over the whole client area changes nothing.
  cam.ZoomWindow(CRect(0, 0, W, H));
  ExpectMatrixNear(cam.m_dProjectionMatrix, plain, 1e-9);

  // Nested drags: the world point under each rectangle's centre comes to the window centre, and the
  // rectangle's corners stay in view.
  const CRect drags[] = {CRect(110, 20, 170, 60), CRect(20, 10, 60, 90), CRect(90, 45, 110, 55)};
  for (const CRect& r : drags) {
    CGeoVector centre, corner1, corner2;
    cam.GetWorldCoord((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0.0, centre);
    cam.GetWorldCoord(r.left, r.top, 0.0, corner1);
    cam.GetWorldCoord(r.right, r.bottom, 0.0, corner2);
    const double before = cam.m_dZoomWnd[2] - cam.m_dZoomWnd[0];
    cam.ZoomWindow(r);
    glLoadIdentity();
    cam.PositionCamera();
    EXPECT_LT(cam.m_dZoomWnd[2] - cam.m_dZoomWnd[0], before);
    double sx, sy, depth;
    cam.GetScreenCoord(centre.x, centre.y, centre.z, sx, sy, depth);
    EXPECT_NEAR(sx, W / 2.0, 1e-3) << r.left;
    EXPECT_NEAR(sy, H / 2.0, 1e-3) << r.left;
    double ax, ay, bx, by;
    cam.GetScreenCoord(corner1.x, corner1.y, corner1.z, ax, ay, depth);
    cam.GetScreenCoord(corner2.x, corner2.y, corner2.z, bx, by, depth);
    EXPECT_GE(ax, -1e-3);
    EXPECT_GE(ay, -1e-3);
    EXPECT_LE(bx, W + 1e-3);
    EXPECT_LE(by, H + 1e-3);
    // The rectangle fills the window along the axis that limits it (one scale for both axes).
    const double fillX = (bx - ax) / W, fillY = (by - ay) / H;
    EXPECT_NEAR(std::max(fillX, fillY), 1.0, 1e-3);
    EXPECT_NEAR(fillX / fillY, (static_cast<double>(r.Width()) / W) / (static_cast<double>(r.Height()) / H), 1e-3);
  }

  // A drag of the window's own shape magnifies by the ratio of the sizes.
  C3dCamera c2;
  c2.ResetView(W, H);
  glLoadIdentity();
  c2.PositionCamera();
  CGeoVector a, b;
  c2.GetWorldCoord(50, 25, 0.0, a);
  c2.GetWorldCoord(150, 75, 0.0, b);
  c2.ZoomWindow(CRect(50, 25, 150, 75));
  glLoadIdentity();
  c2.PositionCamera();
  double ax, ay, bx, by, depth;
  c2.GetScreenCoord(a.x, a.y, a.z, ax, ay, depth);
  c2.GetScreenCoord(b.x, b.y, b.z, bx, by, depth);
  EXPECT_NEAR(ax, 0.0, 1e-3);
  EXPECT_NEAR(ay, 0.0, 1e-3);
  EXPECT_NEAR(bx, W, 1e-3);
  EXPECT_NEAR(by, H, 1e-3);

  // Fitting brings the full window back.
  c2.FitBounds(-1, -1, -1, 1, 1, 1);
  EXPECT_EQ(std::vector<double>(c2.m_dZoomWnd, c2.m_dZoomWnd + 4), std::vector<double>(c2.m_dFullWnd, c2.m_dFullWnd + 4));
}

/// Where the fitted box's corners land: the largest distance of a corner from the window's centre as a part
/// of the half width or half height (1 at the window's edge), and whether every corner lies between the clip
/// planes. The corners go through GLU's projection of the camera's own matrices.
struct FitResult {
  double reach = 0.0;
  bool inDepth = true;
};

FitResult ProjectCorners(C3dCamera& cam, const double lo[3], const double hi[3], int w, int h) {
  glLoadIdentity();
  cam.PositionCamera();
  FitResult r;
  for (int i = 0; i < 8; ++i) {
    double sx, sy, depth;
    cam.GetScreenCoord((i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2], sx, sy, depth);
    const double windowDepth = depth - cam.GetFocalLength();
    // The depth comes through GL's single-precision matrices: a far plane millions of metres away is met to
    // within a few parts in 1e8.
    r.inDepth = r.inDepth && windowDepth >= -1e-6 && windowDepth <= 1.0 + 1e-6;
    r.reach = std::max({r.reach, std::fabs(sx - w / 2.0) / (w / 2.0), std::fabs(sy - h / 2.0) / (h / 2.0)});
  }
  return r;
}

TEST_F(CameraTest, FitBoundsShowsEveryCornerInsideTheMarginAndFillsTheWindow) {
  // Directions of view (pitch, yaw): the standard views, the isometric one and oblique ones.
  const double directions[][2] = {{-90, 0}, {0, -90}, {0, 0}, {0, 90}, {-35.26, 45}, {-20, 130},
                                  {-60, 10}, {-5, -170}, {30, 60}};
  const int windows[][2] = {{200, 100}, {100, 200}, {640, 480}, {300, 300}, {1600, 900}};
  unsigned seed = 7;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  int cases = 0;
  for (int perspective = 0; perspective < 2; ++perspective)
    for (const auto& d : directions)
      for (const auto& win : windows)
        for (int k = 0; k < 4; ++k) {
          C3dCamera cam;
          cam.m_bPerspective = perspective;
          cam.ResetView(win[0], win[1]);
          cam.SetRotationAboutLookAt(d[0], 0.0, d[1]);
          CGeoVector sight(cam.m_vLookAt - cam.m_vEye);
          sight.Normalize();
          // Boxes far from the look-at point, of sizes from metres to kilometres, a flat one among them.
          double lo[3], hi[3];
          for (int a = 0; a < 3; ++a) {
            const double c = (next() - 0.5) * 2000.0, half = k == 0 && a == 2 ? 0.0 : 1.0 + next() * next() * 500.0;
            lo[a] = c - half, hi[a] = c + half;
          }
          cam.FitBounds(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
          ASSERT_TRUE(AllFinite(cam));
          CGeoVector after(cam.m_vLookAt - cam.m_vEye);
          after.Normalize();
          EXPECT_LT(Dist(after, sight), 1e-5) << "the direction of view is kept";
          const FitResult r = ProjectCorners(cam, lo, hi, win[0], win[1]);
          const std::string where = "perspective " + std::to_string(perspective) + ", view " + std::to_string(d[0]) +
                                    "/" + std::to_string(d[1]) + ", window " + std::to_string(win[0]) + "x" +
                                    std::to_string(win[1]) + ", box " + std::to_string(k);
          EXPECT_TRUE(r.inDepth) << where;
          EXPECT_LE(r.reach, 1.0 - C3dCamera::kFitMargin + 1e-4) << where;
          EXPECT_GE(r.reach, 1.0 - C3dCamera::kFitMargin - 1e-3) << where;
          ++cases;
        }
  EXPECT_EQ(cases, 2 * 9 * 5 * 4);
}

TEST_F(CameraTest, FitBoundsKeepsTheCameraFiniteOnEdgeBoxes) {
  C3dCamera cam;
  cam.ResetView(W, H);
  cam.SetRotationAboutLookAt(0.0, 0.0, -90.0);  // front view: the eye on +x
  // A box centred on the look-at point keeps it; the far distance only grows.
  cam.FitBounds(-10, -40, -5, 10, 40, 5);
  EXPECT_LT(cam.m_vLookAt.Distance(V(0, 0, 0)), 1e-6);
  EXPECT_NEAR(cam.m_vEye.x, cam.GetFocalLength(), 1e-6);  // still the front view
  EXPECT_EQ(cam.m_dFar, 100000.0);
  cam.FitBounds(-1e6, -1e6, -1e6, 1e6, 1e6, 1e6);
  const double farAfter = cam.m_dFar;
  EXPECT_GT(farAfter, 100000.0);
  const double big[3] = {-1e6, -1e6, -1e6}, bigHi[3] = {1e6, 1e6, 1e6};
  EXPECT_TRUE(ProjectCorners(cam, big, bigHi, W, H).inDepth);
  cam.FitBounds(-1, -1, -1, 1, 1, 1);
  EXPECT_EQ(cam.m_dFar, farAfter);

  // One vertical column seen from the top: centred, the eye clear of its top by the near distance.
  C3dCamera top;
  top.ResetView(W, H);
  top.SetRotationAboutLookAt(-90.0, 0.0, 0.0);
  top.FitBounds(5, 5, -50, 5, 5, 50);
  EXPECT_TRUE(AllFinite(top));
  EXPECT_LT(top.m_vLookAt.Distance(V(5, 5, 0)), 1e-6);
  EXPECT_NEAR(top.GetFocalLength(), 50.0 + top.m_dNear * (1.0 + C3dCamera::kFitMargin), 1e-6);
  // The zero box of an empty database: the look-at point moves onto it, the distance stays.
  const double before = top.GetFocalLength();
  top.FitBounds(0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(AllFinite(top));
  EXPECT_LT(top.m_vLookAt.Distance(V(0, 0, 0)), 1e-6);
  EXPECT_NEAR(top.GetFocalLength(), before, 1e-9);

  // Orthographic: a box deep along the line of sight and narrow across it puts the eye in front of it.
  C3dCamera ortho;
  ortho.m_bPerspective = 0;
  ortho.ResetView(W, H);
  ortho.SetRotationAboutLookAt(0.0, 0.0, -90.0);
  ortho.FitBounds(-500, -1, -1, 500, 1, 1);
  EXPECT_TRUE(AllFinite(ortho));
  const double deep[3] = {-500, -1, -1}, deepHi[3] = {500, 1, 1};
  const FitResult r = ProjectCorners(ortho, deep, deepHi, W, H);
  EXPECT_TRUE(r.inDepth);
  EXPECT_NEAR(r.reach, 1.0 - C3dCamera::kFitMargin, 1e-6);
}

TEST_F(CameraTest, FrustumHoldsWhatTheEyeSees) {
  C3dCamera cam;
  cam.ResetView(W, H);
  glLoadIdentity();
  cam.PositionCamera();
  cam.ExtractFrustum();
  const CKvFrustum& f = cam.GetFrustum();
  CGeoVector sight(cam.m_vLookAt - cam.m_vEye);
  sight.Normalize();
  auto along = [&](double d) { return cam.m_vEye + sight * d; };
  const CGeoVertex front = along(9.0), behind = along(-5.0), beyond = along(200000.0), nearer = along(0.5);
  EXPECT_EQ(f.PointInFrustum(front.x, front.y, front.z), 1);
  EXPECT_EQ(f.PointInFrustum(behind.x, behind.y, behind.z), 0);
  EXPECT_EQ(f.PointInFrustum(beyond.x, beyond.y, beyond.z), 0);
  EXPECT_EQ(f.PointInFrustum(nearer.x, nearer.y, nearer.z), 0);  // before the near plane
  // Beside the view: far to the right of the look-at point.
  CGeoVector right, e, l, up;
  cam.GetVectorsForRayTracingCamera(e, l, up, right);
  const CGeoVertex side = cam.m_vLookAt + right * 100.0;
  EXPECT_EQ(f.PointInFrustum(side.x, side.y, side.z), 0);
  for (const auto& plane : f.m_dFrustum)
    EXPECT_NEAR(std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]), 1.0, 1e-6);
}

TEST_F(CameraTest, ProjectsTheWindowCentreOnAPlane) {
  C3dCamera cam;
  cam.ResetView(W, H);
  glLoadIdentity();
  cam.PositionCamera();
  CGeoVertex hit(7.0, 7.0, 7.0);
  // The plane z = 2 (normal (0, 0, 1), d = -2): the sight line through the centre meets it.
  ASSERT_EQ(cam.ProjectCenterOfScreenOnPlane(-2.0, V(0.0, 0.0, 1.0), hit), 1);
  EXPECT_NEAR(hit.z, 2.0, 1e-9);
  CGeoVector sight(cam.m_vLookAt - cam.m_vEye);
  EXPECT_NEAR(CGeoVector(CGeoVertex(hit) - cam.m_vLookAt).Length() * std::fabs(sight.z / sight.Length()), 2.0, 1e-6);
  // A plane parallel to the line of sight: no point, the output untouched.
  cam.SetEyePos(-9.0, 0.0, 0.0);
  glLoadIdentity();
  cam.PositionCamera();
  hit = V(7, 7, 7);
  EXPECT_EQ(cam.ProjectCenterOfScreenOnPlane(-2.0, V(0.0, 0.0, 1.0), hit), 0);
  EXPECT_EQ(hit, V(7, 7, 7));
}

// ---- Animations on the window's timer -------------------------------------------------------------------------

class CameraAnimationTest : public GLWindowTest<200, 100> {
 protected:
  void SetUp() override {
    GLWindowTest::SetUp();
    gl.m_onTimer = [this](UINT_PTR) { cam.AnimatePosition(&gl); };
    cam.ResetView(W, H);
  }
  /// Pumps messages until the camera is idle. \return the ticks seen.
  int RunAnimation() {
    const int ticks = gl.m_ticks;
    platformtest::WaitFor([&] { return !cam.IsAnimating(); });
    return gl.m_ticks - ticks;
  }
  C3dCamera cam;
};

TEST_F(CameraAnimationTest, StandardViewsTurnTheEyeAtItsDistance) {
  const struct {
    int position;
    CGeoVector direction;
  } views[] = {{CAMERA_TOP, V(0, 0, 1)},   {CAMERA_FRONT, V(1, 0, 0)},  {CAMERA_LEFT, V(0, 1, 0)},
               {CAMERA_BACK, V(-1, 0, 0)}, {CAMERA_BOTTOM, V(0, 0, -1)}, {CAMERA_RIGHT, V(0, -1, 0)},
               {CAMERA_ISO_FRONT, V(1, 1, 1)}, {CAMERA_ISO_BACK, V(-1, -1, 1)}};
  for (const auto& v : views) {
    CGeoVector dir = v.direction;
    dir.Normalize();
    const CGeoVector look = cam.m_vLookAt;
    const double dist = Dist(Eye(cam), look);
    CGeoVector from(cam.m_vEye - look);
    from.Normalize();
    const double angle = std::acos(std::clamp(from * dir, -1.0, 1.0));
    cam.StartAnimatePosition(&gl, v.position);
    ASSERT_TRUE(cam.IsAnimating());
    EXPECT_EQ(cam.m_nCurPosition, v.position);
    const std::vector<CGeoVector> path = cam.m_aryAnimatePath;
    ASSERT_EQ(path.size(), angle > 1.57 ? 10u : 6u) << v.position;
    for (const CGeoVector& p : path) EXPECT_NEAR(Dist(p, look), dist, 1e-6);
    // The last point stops just short of the target.
    CGeoVector last(path.back() - look);
    last.Normalize();
    EXPECT_NEAR(std::acos(std::clamp(last * dir, -1.0, 1.0)), 0.00001, 1e-6) << v.position;

    // A second start while the first runs changes nothing.
    cam.StartAnimatePosition(&gl, v.position == CAMERA_TOP ? CAMERA_FRONT : CAMERA_TOP);
    EXPECT_EQ(cam.m_aryAnimatePath.size(), path.size());
    EXPECT_EQ(cam.m_nCurPosition, v.position);

    const int ticks = RunAnimation();
    EXPECT_FALSE(cam.IsAnimating());
    EXPECT_EQ(ticks, static_cast<int>(path.size()));
    EXPECT_TRUE(cam.m_aryAnimatePath.empty());
    EXPECT_EQ(cam.m_nCurPosition, v.position);
    EXPECT_LT(Dist(Eye(cam), path.back()), 1e-9);
    EXPECT_NEAR(Dist(Eye(cam), look), dist, 1e-6);
    EXPECT_TRUE(AllFinite(cam));
  }

  // Already at the isometric view: the turn runs about the horizontal axis and ends where it started.
  C3dCamera iso;
  iso.ResetView(W, H);
  const double k = 9.0 * 0.5773502588272095;
  iso.SetEyePos(k, k, k);
  iso.StartAnimatePosition(&gl, CAMERA_ISO_FRONT);
  ASSERT_TRUE(iso.IsAnimating());
  for (const CGeoVector& p : iso.m_aryAnimatePath) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.x - p.y, 0.0, 1e-4);  // turns within the plane through the axis (1, -1, 0)'s normal
    EXPECT_NEAR(Dist(p, CGeoVector(k, k, k)), 0.0, 1e-3);
  }
  gl.KillTimer(C3dCamera::kAnimateTimerId);
}

TEST_F(CameraAnimationTest, IdleTicksAndRoutes) {
  // Ticks with no animation (another timer of the window, or after the end) change nothing.
  const CGeoVector eye = Eye(cam);
  cam.AnimatePosition(&gl);
  gl.SetTimer(7, 10, nullptr);
  platformtest::WaitFor([&] { return gl.m_ticks > 0; });
  gl.KillTimer(7);
  EXPECT_GT(gl.m_ticks, 0);
  EXPECT_EQ(cam.m_vEye, eye);
  EXPECT_FALSE(cam.IsAnimating());

  // A route of one point does nothing.
  cam.StartAnimateCruise(&gl, {V(1, 2, 3)}, 20);
  EXPECT_FALSE(cam.IsAnimating());
  EXPECT_EQ(cam.m_nCurPosition, 0);

  // Three points: two frames, the eye on point i looking at point i + 1.
  const std::vector<CGeoVector> route = {V(0, 0, 10), V(10, 0, 10), V(10, 10, 10)};
  cam.StartAnimateCruise(&gl, route, 20);
  ASSERT_TRUE(cam.IsAnimating());
  EXPECT_EQ(cam.m_nCurPosition, CAMERA_CRUISE);
  cam.AnimatePosition(&gl);
  EXPECT_EQ(cam.m_vEye, route[0]);
  EXPECT_EQ(cam.m_vLookAt, route[1]);
  cam.AnimatePosition(&gl);
  EXPECT_EQ(cam.m_vEye, route[1]);
  EXPECT_EQ(cam.m_vLookAt, route[2]);
  EXPECT_FALSE(cam.IsAnimating());
  EXPECT_EQ(cam.m_nCurPosition, CAMERA_CRUISE);  // kept after the end
  cam.AnimatePosition(&gl);                       // after the last frame: nothing
  EXPECT_EQ(cam.m_vEye, route[1]);
  platform::ui::PumpMessages(60);  // the window's timer is gone: nothing may move, so a fixed pump
  EXPECT_EQ(cam.m_vEye, route[1]);
}

TEST_F(CameraAnimationTest, AssignmentLeavesTheTargetIdleWithItsOwnZoomAndPath) {
  C3dCamera source;
  source.ResetView(W, H);
  source.SetEyePos(20, 0, 5);
  source.ZoomWindow(CRect(10, 10, 50, 30));

  cam.ZoomWindow(CRect(100, 40, 140, 60));
  const std::vector<double> zoom(cam.m_dZoomWnd, cam.m_dZoomWnd + 4);
  cam.StartAnimatePosition(&gl, CAMERA_TOP);
  ASSERT_TRUE(cam.IsAnimating());
  const std::vector<CGeoVector> path = cam.m_aryAnimatePath;

  cam = source;
  EXPECT_FALSE(cam.IsAnimating());
  EXPECT_EQ(cam.m_nAnimateFrame, -1);
  EXPECT_EQ(cam.m_vEye, source.m_vEye);
  EXPECT_EQ(cam.m_vLookAt, source.m_vLookAt);
  EXPECT_EQ(std::vector<double>(cam.m_dProjectionMatrix, cam.m_dProjectionMatrix + 16),
            std::vector<double>(source.m_dProjectionMatrix, source.m_dProjectionMatrix + 16));
  EXPECT_EQ(std::vector<double>(cam.m_dZoomWnd, cam.m_dZoomWnd + 4), zoom);
  EXPECT_EQ(cam.m_aryAnimatePath.size(), path.size());
  // The window's timer still ticks: the assigned camera stays where it is.
  const int ticks = gl.m_ticks;
  platformtest::WaitFor([&] { return gl.m_ticks >= ticks + 3; });
  EXPECT_EQ(cam.m_vEye, source.m_vEye);
  gl.KillTimer(C3dCamera::kAnimateTimerId);

  // A new start replaces the stale path.
  cam.StartAnimateCruise(&gl, {V(1, 1, 1), V(2, 2, 2)}, 20);
  EXPECT_EQ(cam.m_aryAnimatePath.size(), 2u);
  RunAnimation();
  EXPECT_EQ(cam.m_vEye, V(1, 1, 1));

  // A copy takes the running animation with it.
  cam.StartAnimatePosition(&gl, CAMERA_BOTTOM);
  C3dCamera copy(cam);
  EXPECT_EQ(copy.m_nAnimateTimer, cam.m_nAnimateTimer);
  EXPECT_EQ(copy.m_aryAnimatePath.size(), cam.m_aryAnimatePath.size());
  RunAnimation();
}

}  // namespace
