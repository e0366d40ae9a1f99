// The main view on the example survey project, under the toolkit (xvfb-run). Its fit: after the build,
// after 满屏显示 (pressed twice), after a vertical cut, after a model file is read back, in windows of other
// shapes (a short, wide one among them) and in the orthographic projection, every pixel the scene draws,
// the boreholes' names included, lies inside the client area, the margins on opposite sides are equal and
// the model fills most of the window. The first view, fitted by the start-up import before the frame has
// its size, is fitted at the sizes the frame is shown at, until the user turns it; a resize then keeps the
// camera. Its lighting of an imported terrain: lit from above and from below, and changing with the light's
// direction.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "frame_fixture.h"
#include "platform/tests/ui_waits.h"
#include "scenecore/components/goujian3d.h"
#include "scenecore/view/opengl_view.h"
#include "stratomill/model_file.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

/// The main view with a light of the test's choosing (a direction in world coordinates) and its picture
/// readable.
class CLightProbeView : public CStratomillView {
  DECLARE_DYNCREATE(CLightProbeView)

 public:
  bool m_bOwnLight = false;
  GLfloat m_fLight[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  void DrawScene(UINT mode, int filter) override {
    // Set under the camera's transform: the light stays put in the world as the camera turns.
    if (m_bOwnLight) glLightfv(GL_LIGHT0, GL_POSITION, m_fLight);
    CStratomillView::DrawScene(mode, filter);
  }
  /// The box of the pixels the scene alone draws (no overlay) with the camera as it stands, y downward, right
  /// and bottom exclusive; empty when it draws nothing.
  CRect SceneBox() {
    if (!MakeCurrent()) return CRect();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    m_cCamera.PositionCamera();
    DrawScene(GL_RENDER, 0);
    glFinish();
    std::vector<GLubyte> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    GLubyte back[3];
    for (int k = 0; k < 3; ++k) back[k] = static_cast<GLubyte>(std::lround(m_fClearColor[k] * 255.0f));
    CRect box(w, h, 0, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const GLubyte* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
        if (p[0] == back[0] && p[1] == back[1] && p[2] == back[2]) continue;
        const int row = h - 1 - y;  // GL's rows run upward
        box.left = std::min<LONG>(box.left, x), box.right = std::max<LONG>(box.right, x + 1);
        box.top = std::min<LONG>(box.top, row), box.bottom = std::max<LONG>(box.bottom, row + 1);
      }
    return box.left < box.right ? box : CRect();
  }
  /// Mean grey of the pixels that differ from the background (the top-right pixel), and their share.
  std::pair<double, double> MeanGrey() {
    BYTE* buffer = nullptr;
    int width = 0, height = 0, rowSize = 0;
    if (!ReadPixels(&buffer, width, height, rowSize)) return {-1.0, 0.0};
    const BYTE* bg = buffer + (height - 1) * rowSize + (width - 1) * 3;
    const BYTE back[3] = {bg[0], bg[1], bg[2]};
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE* p = buffer + y * rowSize + x * 3;
        if (p[0] == back[0] && p[1] == back[1] && p[2] == back[2]) continue;
        sum += (p[0] + p[1] + p[2]) / 3.0;
        ++n;
      }
    delete[] buffer;
    return {n > 0 ? sum / n : 0.0, static_cast<double>(n) / (static_cast<double>(width) * height)};
  }
};
IMPLEMENT_DYNCREATE(CLightProbeView, CStratomillView)

namespace {

class ViewFit : public frametest::FrameTest {
 protected:
  /// Resizes the frame with `resize` and waits until the view has its new size and its camera follows it.
  void Resize(const std::function<void()>& resize) {
    CRect before;
    view->GetClientRect(&before);
    resize();
    platformtest::WaitForSize(*frame);
    platformtest::WaitFor([&] {
      CRect client;
      view->GetClientRect(&client);
      return client != before && view->GetCamera()->m_iScreenWidth == client.Width();
    });
  }
  /// Paints, then checks that every pixel the scene draws lies inside the client area, with equal margins
  /// on opposite sides, and that the drawing fills most of the window.
  void ExpectFitted(const std::string& step) {
    view->Invalidate(FALSE);
    platformtest::WaitForRepaint(*view);
    CRect client;
    view->GetClientRect(&client);
    const C3dCamera& cam = *view->GetCamera();
    ASSERT_EQ(cam.m_iScreenWidth, client.Width()) << step;
    ASSERT_EQ(cam.m_iScreenHeight, client.Height()) << step;
    auto* probe = dynamic_cast<CLightProbeView*>(view);
    ASSERT_NE(probe, nullptr);
    const CRect box = probe->SceneBox();
    ASSERT_FALSE(box.IsRectEmpty()) << step;
    const int w = client.Width(), h = client.Height();
    const int left = box.left, right = w - box.right, top = box.top, bottom = h - box.bottom;
    const std::string margins = step + ": margins left " + std::to_string(left) + ", right " + std::to_string(right) +
                                ", top " + std::to_string(top) + ", bottom " + std::to_string(bottom);
    EXPECT_GT(std::min({left, right, top, bottom}), 0) << margins;
    // Opposite margins equal to within rasterization and a hundredth of the window.
    EXPECT_LE(std::abs(left - right), 3 + w / 100) << margins;
    EXPECT_LE(std::abs(top - bottom), 3 + h / 100) << margins;
    // Most of the window: the drawing reaches to within the margin of two opposite edges.
    const double fill = std::max(static_cast<double>(box.Width()) / w, static_cast<double>(box.Height()) / h);
    EXPECT_GE(fill, 1.0 - 2.5 * C3dCamera::kFitMargin) << margins;
  }
  void OpenProbed(frametest::Start start = frametest::Start()) {
    start.viewClass = RUNTIME_CLASS(CLightProbeView);
    OpenExampleBuilt(start);
  }
};

TEST_F(ViewFit, EveryLoadAndFitShowsTheWholeModel) {
  OpenProbed();
  ASSERT_FALSE(HasFatalFailure());
  ExpectFitted("after the build");

  Command(ID_KVVIEW_ZOOMALL);
  ExpectFitted("after 满屏显示");
  Command(ID_KVVIEW_ZOOMALL);
  ExpectFitted("after 满屏显示 pressed twice");

  // A vertical cut through the middle, answered yes; the part it selects is shown and fitted.
  ASSERT_TRUE(Enabled(ID_CUT_VERTICAL));
  Command(ID_CUT_VERTICAL);
  ASSERT_EQ(view->m_nOperation, 1);
  ui.QueueAnswer(IDYES);
  view->OnRButtonDown(0, CPoint(10, 10));
  platformtest::WaitForRepaint(*view);
  Command(ID_KVVIEW_ZOOMALL);
  ExpectFitted("after a vertical cut");
  Command(ID_KVVIEW_ZOOMALL);
  ExpectFitted("after a vertical cut, fitted twice");

  // Windows of other shapes: tall, wide and small.
  for (CSize size : {CSize(500, 900), CSize(1500, 420), CSize(1400, 260), CSize(420, 330)}) {
    Resize([&] { frame->MoveWindow(0, 0, size.cx, size.cy); });
    Command(ID_KVVIEW_ZOOMALL);
    ExpectFitted("in a window of " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
  }
  Resize([&] { frame->MoveWindow(0, 0, 900, 600); });

  // The orthographic projection from an oblique view.
  view->GetCamera()->SetRotationAboutLookAt(-40.0, 0.0, 160.0);
  Command(ID_KVVIEW_PARALLPROJ);
  Command(ID_KVVIEW_ZOOMALL);
  ExpectFitted("orthographic");
  Command(ID_KVVIEW_PERSPECTPROJ);

  // The model file read back opens fitted, from a view turned and zoomed elsewhere.
  const std::string path = (folder / "fitted.g3d").string();
  ASSERT_EQ(stratomill::SaveModelFile(*g_pGeoInfo, path.c_str()), 1);
  view->GetCamera()->SetRotationAboutLookAt(-10.0, 0.0, 70.0);
  view->GetCamera()->SetFocalLength(view->GetCamera()->GetFocalLength() / 20.0, 1);
  const size_t asked = ui.Boxes().size();
  ui.QueueFile(path.c_str());
  Command(ID_FILE_READ_G3D);
  EXPECT_EQ(ui.Boxes().size(), asked) << "the file is read without a message";
  ExpectFitted("after the model file is read");
}

TEST_F(ViewFit, TheFirstViewIsFittedAtTheSizeShownAndTheUsersCameraIsKept) {
  // The start-up import fits the view while the frame still has its size of creation; the frame is then
  // moved to its size (as the fixture does) and shown maximized (as the program does).
  frametest::Start start;
  start.viewClass = RUNTIME_CLASS(CLightProbeView);
  start.source = EXAMPLE_SURVEY_DB;
  start.project = 1;
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(g_pGeoInfo->m_vecZuanKong.empty());
  ExpectFitted("at the frame's first size");
  Resize([&] { frame->ShowWindow(SW_SHOWMAXIMIZED); });
  ExpectFitted("shown maximized");
  Resize([&] { frame->MoveWindow(0, 0, 500, 900); });
  ExpectFitted("in a tall window, not yet moved by the user");

  // Turned by the user: a resize keeps the user's camera.
  view->RotateCamera(CSize(40, 20));
  C3dCamera* cam = view->GetCamera();
  double eye[3], at[3];
  cam->GetEyePos(&eye[0], &eye[1], &eye[2]);
  cam->GetLookAtPos(&at[0], &at[1], &at[2]);
  const double focal = cam->GetFocalLength();
  Resize([&] { frame->MoveWindow(0, 0, 1100, 700); });
  double eye2[3], at2[3];
  cam->GetEyePos(&eye2[0], &eye2[1], &eye2[2]);
  cam->GetLookAtPos(&at2[0], &at2[1], &at2[2]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(eye[i], eye2[i]);
    EXPECT_DOUBLE_EQ(at[i], at2[i]);
  }
  EXPECT_DOUBLE_EQ(focal, cam->GetFocalLength());
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(cam->m_iScreenWidth, client.Width()) << "the projection follows the new size";
}

}  // namespace

namespace {

TEST_F(ViewFit, ImportedTerrainIsLitFromTheSideSeen) {
  frametest::Start start;
  start.viewClass = RUNTIME_CLASS(CLightProbeView);
  start.source = EXAMPLE_SURVEY_DB;
  start.project = 1;
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  auto* probe = static_cast<CLightProbeView*>(view);
  ASSERT_FALSE(g_pGeoInfo->m_vecZuanKong.empty());

  // A rolling surface over the boreholes' plan, in survey coordinates, as a point file of x,y,z lines.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, z = 0.0;
  for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) {
    x0 = std::min(x0, zk->m_dX), x1 = std::max(x1, zk->m_dX), y0 = std::min(y0, zk->m_dY), y1 = std::max(y1, zk->m_dY);
    z = std::max(z, zk->m_dLevel);
  }
  const std::string path = (folder / "terrain.pnt").string();
  {
    FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        const double x = x0 + (x1 - x0) * i / 20.0, y = y0 + (y1 - y0) * j / 20.0;
        std::fprintf(out, "%.3f,%.3f,%.3f\n", x + g_pGeoInfo->m_dX0, y + g_pGeoInfo->m_dY0,
                     z + g_pGeoInfo->m_dZ0 + 3.0 * std::sin(i * 0.5) * std::cos(j * 0.4));
      }
    std::fclose(out);
  }
  FILE* in = std::fopen(path.c_str(), "r");
  ASSERT_NE(in, nullptr);
  const int read = view->ImportTerrainPoints(in, path.c_str());
  std::fclose(in);
  ASSERT_EQ(read, 1);
  ASSERT_EQ(view->ShownModel(), g_pGeoInfo->m_pTerrainData);

  // Seen from above and from below, under a light from high above and one from below.
  probe->m_bOwnLight = true;
  const GLfloat high[4] = {0.2f, 0.1f, 1.0f, 0.0f}, low[4] = {0.4f, 0.2f, -1.0f, 0.0f};
  for (double pitch : {-60.0, 50.0}) {
    SCOPED_TRACE(pitch < 0 ? "from above" : "from below");
    view->GetCamera()->SetRotationAboutLookAt(pitch, 0.0, 30.0);
    view->OnZoomAll();
    double grey[2];
    int k = 0;
    for (const GLfloat* light : {high, low}) {
      std::copy(light, light + 4, probe->m_fLight);
      view->Invalidate(FALSE);
      platformtest::WaitForRepaint(*view);
      const auto [mean, share] = probe->MeanGrey();
      EXPECT_GT(share, 0.2) << "the terrain fills the view";
      grey[k++] = mean;
    }
    // Not the ambient grey of a surface lit from behind, and the light's direction shows.
    EXPECT_GT(std::max(grey[0], grey[1]), 60.0) << grey[0] << " " << grey[1];
    EXPECT_GT(std::fabs(grey[0] - grey[1]), 10.0) << grey[0] << " " << grey[1];
  }
}

}  // namespace
