// The DXF window, the 3D object window and the DXF viewer dialog in real windows on a GL context: layout
// below the toolbar strip, notifications to the parent, picking through the window's name table, the mouse
// actions and the zoom window, refitting on resize, contexts of two windows, saving as DXF (read back by
// ezdxf) and as BMP (read back by ImageMagick), the option command, the orthographic zoom limits, a window
// without GL context, the viewer dialog's openings, the resource switch, a drawing of solids opened face on and
// fitted, the toolbar's own tips and handlers, and the picture on screen where the camera projects the
// drawing (read back from the X server).

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/resources.h"
#include "platform/ui/win_app.h"
#include "scenecore/view/camera.h"
#include "scenecore/view/dlg_show_dxf3d.h"
#include "scenecore/view/dxf_painter_option.h"
#include "scenecore/view/dxf_wnd_gl.h"
#include "scenecore/view/object3d_wnd.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/gl_display.h"
#include "scenecore/tests/screen_pixels.h"  // the X headers last

namespace {

constexpr int kW = 240;
constexpr int kH = 200;  // GL area height; the window is kToolBarHeight taller

/// A parent that records the DXF window's notifications.
class CNotifyParent : public CWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> notes;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DXFWND_NOTIFY) {
      notes.emplace_back(wParam, lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int Count(WPARAM code) const {
    int n = 0;
    for (const auto& note : notes) n += note.first == code ? 1 : 0;
    return n;
  }
};

/// The DXF window with its protected members reachable.
class CTestDxfWnd : public CDxfWndGL {
 public:
  using CDxfWndGL::GLClientRect;
  int m_bRefuseFormat = 0;  ///< act as if the display had no pixel format
  int m_bSingleBuffer = 0;  ///< take a format without double buffer
  int SetWindowPixelFormat(HDC hDC) override {
    if (m_bRefuseFormat) return 0;
    if (!m_bSingleBuffer) return CDxfWndGL::SetWindowPixelFormat(hDC);
    PIXELFORMATDESCRIPTOR pfd{};
    const int count = ::DescribePixelFormat(hDC, 1, sizeof pfd, &pfd);
    for (int i = 1; i <= count; ++i)
      if (::DescribePixelFormat(hDC, i, sizeof pfd, &pfd) && !(pfd.dwFlags & PFD_DOUBLEBUFFER) && pfd.cDepthBits > 0)
        return ::SetPixelFormat(hDC, i, &pfd) ? 1 : 0;
    return 0;
  }
};

std::string TempPath(const std::string& name) {
  return "/tmp/dxfwnd_" + std::to_string(::getpid()) + "_" + name;
}

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ::pclose(pipe);
  return out;
}

LPARAM Pixel(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

/// A diagonal line through the origin (component 1) and a short line off to the side (component 2).
void FillDrawing(CDXF_3D& drawing) {
  drawing.New_MemDxf();
  drawing.SetCurGJIndex(1);
  drawing.Draw_Line(-10, -10, -10, 10, 10, 10);
  drawing.SetCurGJIndex(2);
  drawing.Draw_Line(8, -10, -10, 10, -10, -10);
}

}  // namespace

class DxfWnd : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&scripted);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "dxf", WS_OVERLAPPEDWINDOW, CRect(0, 0, 2 * kW + 80, kH + 140)));
    ASSERT_TRUE(parent.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 2 * kW + 40, kH + 60), frame, 1));
    frame->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(parent);
    FillDrawing(drawing);
  }
  void TearDown() override {
    for (auto& w : windows) w.reset();
    frame->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    for (const std::string& f : files) std::remove(f.c_str());
  }
  CTestDxfWnd* Make(int x = 0, bool refuse = false) {
    windows.push_back(std::make_unique<CTestDxfWnd>());
    CTestDxfWnd* w = windows.back().get();
    w->m_bRefuseFormat = refuse ? 1 : 0;
    EXPECT_EQ(1, w->Create(CRect(x, 0, x + kW, kH + CDxfWndGL::kToolBarHeight), &parent, 100 + static_cast<UINT>(windows.size())));
    if (w->GetGLArea() != nullptr) platformtest::WaitForPaint(*w->GetGLArea());
    return w;
  }
  /// Sends a mouse message to the window's GL area.
  static void Mouse(CDxfWndGL* w, UINT message, int x, int y, UINT flags = 0) {
    w->GetGLArea()->SendMessage(message, flags, Pixel(x, y));
  }
  std::string File(const std::string& name) {
    files.push_back(TempPath(name));
    return files.back();
  }

  platform::CScriptedUi scripted;
  CFrameWnd* frame = nullptr;
  CNotifyParent parent;
  CDXF_3D drawing;
  std::vector<std::unique_ptr<CTestDxfWnd>> windows;
  std::vector<std::string> files;
};

TEST_F(DxfWnd, ToolbarTakesTheTopStripAndTheViewportCoversTheGLArea) {
  CTestDxfWnd* w = Make();
  ASSERT_TRUE(w->HasGLContext());
  CRect bar, area, client;
  w->GetClientRect(&client);
  w->GetToolBar()->GetWindowRect(&bar);
  w->ScreenToClient(&bar);
  w->GetGLArea()->GetWindowRect(&area);
  w->ScreenToClient(&area);
  EXPECT_EQ(CRect(0, 0, client.Width(), CDxfWndGL::kToolBarHeight), bar);
  EXPECT_EQ(CRect(0, CDxfWndGL::kToolBarHeight, client.Width(), client.Height()), area);
  ASSERT_TRUE(w->MakeCurrent());
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(0, viewport[0]);
  EXPECT_EQ(0, viewport[1]);
  EXPECT_EQ(area.Width(), viewport[2]);
  EXPECT_EQ(area.Height(), viewport[3]);
  // Toolbar 136: fifteen 16 x 16 buttons; the short bar 1006 the first fourteen entries.
  EXPECT_EQ(19, w->GetToolBar()->GetCount());
  const platform::ui::ToolBarTemplate* full = platform::ui::FindToolBarTemplate(IDR_DXFWND_TOOLBAR);
  const platform::ui::ToolBarTemplate* shortBar = platform::ui::FindToolBarTemplate(IDR_DXFWND_SHORTBAR);
  ASSERT_NE(nullptr, full);
  ASSERT_NE(nullptr, shortBar);
  EXPECT_EQ(16, full->cx);
  EXPECT_EQ(16, full->cy);
  EXPECT_EQ(std::vector<UINT>(full->ids.begin(), full->ids.begin() + 14), shortBar->ids);
  EXPECT_EQ(ID_DXFWND_ZOOMRECT, shortBar->ids.back());
  EXPECT_EQ(ID_DXFWND_SELECT, full->ids.back());
}

TEST_F(DxfWnd, WithoutToolbarTheGLAreaCoversTheWholeWindow) {
  windows.push_back(std::make_unique<CTestDxfWnd>());
  CTestDxfWnd* w = windows.back().get();
  w->m_bShowToolBar = 0;
  ASSERT_EQ(1, w->Create(CRect(0, 0, kW, kH), &parent, 100));
  CRect client;
  w->GetClientRect(&client);
  EXPECT_EQ(client.Width(), w->GLClientRect().Width());
  EXPECT_EQ(client.Height(), w->GLClientRect().Height());
  EXPECT_EQ(nullptr, w->GetToolBar()->m_hWnd);
}

TEST_F(DxfWnd, PaintsAndMouseActionsAreReportedWithThePixel) {
  CTestDxfWnd* w = Make();
  ASSERT_EQ(1, w->ImportDXF(&drawing));
  EXPECT_GE(parent.Count(DXFWND_NOTIFY_PAINT), 1);
  // Labels are drawn over the picture after each paint and released with ClearLabel.
  w->AddLabel(0, 0, 0, "原点");
  w->AddLabel(10, 10, 10, "end");
  w->Repaint();
  EXPECT_EQ(2u, w->m_aLabel.size());
  w->ClearLabel();
  EXPECT_TRUE(w->m_aLabel.empty());
  parent.notes.clear();
  Mouse(w, WM_LBUTTONDOWN, 10, 20, MK_LBUTTON);
  Mouse(w, WM_MOUSEMOVE, 12, 22, MK_LBUTTON);
  Mouse(w, WM_LBUTTONUP, 13, 23);
  Mouse(w, WM_RBUTTONDOWN, 30, 40, MK_RBUTTON);
  Mouse(w, WM_RBUTTONUP, 31, 41);
  std::vector<std::pair<WPARAM, LPARAM>> input;
  for (const auto& note : parent.notes)
    if (note.first != DXFWND_NOTIFY_PAINT) input.push_back(note);
  const std::vector<std::pair<WPARAM, LPARAM>> expected = {
      {DXFWND_NOTIFY_LBUTTONDOWN, Pixel(10, 20)}, {DXFWND_NOTIFY_MOUSEMOVE, Pixel(12, 22)},
      {DXFWND_NOTIFY_LBUTTONUP, Pixel(13, 23)},   {DXFWND_NOTIFY_RBUTTONDOWN, Pixel(30, 40)},
      {DXFWND_NOTIFY_RBUTTONUP, Pixel(31, 41)}};
  EXPECT_EQ(expected, input);
  // The turn, the left release and the right release each repainted.
  EXPECT_GE(parent.Count(DXFWND_NOTIFY_PAINT), 3);
  // A middle press and release notify nothing.
  parent.notes.clear();
  Mouse(w, WM_MBUTTONDOWN, 5, 5, MK_MBUTTON);
  Mouse(w, WM_MBUTTONUP, 5, 5);
  EXPECT_EQ(0u, parent.notes.size() - static_cast<size_t>(parent.Count(DXFWND_NOTIFY_PAINT)));
}

TEST_F(DxfWnd, PickingGivesTheEntityThroughTheWindowsNameTable) {
  CTestDxfWnd* w = Make();
  w->ImportDXF(&drawing);  // no selection drawing
  w->EnableSelect();
  const CRect area = w->GLClientRect();
  Mouse(w, WM_LBUTTONDOWN, area.Width() / 2, area.Height() / 2, MK_LBUTTON);
  Mouse(w, WM_LBUTTONUP, area.Width() / 2, area.Height() / 2);
  EXPECT_EQ(-1, w->m_nSelectID) << "without a selection drawing only the base name is on the stack";
  EXPECT_EQ(nullptr, w->GetSelectedEntity());

  w->ImportDXF(&drawing, &drawing);
  EXPECT_EQ(DXFWND_ACTION_NONE, w->m_nMouseAction);
  // The diagonal line passes through the origin's pixel.
  double sx = 0, sy = 0, depth = 0;
  w->GetCamera()->GetScreenCoord(0, 0, 0, sx, sy, depth);
  const int px = static_cast<int>(std::lround(sx)), py = static_cast<int>(std::lround(sy));
  Mouse(w, WM_LBUTTONDOWN, px, py, MK_LBUTTON);
  EXPECT_EQ(DXFWND_ACTION_NONE, w->m_nMouseAction) << "picking does not turn the view";
  Mouse(w, WM_LBUTTONUP, px, py);
  ASSERT_GE(w->m_nSelectID, 0);
  EXPECT_EQ(drawing.GetEntity(0), w->GetSelectedEntity());
  // Away from both lines nothing is picked.
  Mouse(w, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
  Mouse(w, WM_LBUTTONUP, 3, 3);
  EXPECT_EQ(-1, w->m_nSelectID);
  w->DisableSelect();
  EXPECT_EQ(0, w->m_bSelect);
  // The pick command toggles picking and checks its button.
  w->SendMessage(WM_COMMAND, ID_DXFWND_SELECT, 0);
  EXPECT_EQ(1, w->m_bSelect);
  const int index = w->GetToolBar()->CommandToIndex(ID_DXFWND_SELECT);
  EXPECT_TRUE(w->GetToolBar()->GetButtonStyle(index) & TBBS_CHECKED);
  w->SendMessage(WM_COMMAND, ID_DXFWND_SELECT, 0);
  EXPECT_EQ(0, w->m_bSelect);
  EXPECT_FALSE(w->GetToolBar()->GetButtonStyle(index) & TBBS_CHECKED);
}

TEST_F(DxfWnd, PressesWhileTheZoomWindowIsArmedStartTheirOwnDrag) {
  CTestDxfWnd* w = Make();
  w->ImportDXF(&drawing);
  w->SendMessage(WM_COMMAND, ID_DXFWND_ZOOMRECT, 0);
  EXPECT_EQ(DXFWND_ACTION_ZOOMWINDOW_ARMED, w->m_nMouseAction);
  EXPECT_EQ(1, w->GetCamera()->m_bPerspective);
  Mouse(w, WM_RBUTTONDOWN, 50, 50, MK_RBUTTON);
  EXPECT_EQ(DXFWND_ACTION_ZOOM, w->m_nMouseAction);
  const double before = w->GetCamera()->GetFocalLength();
  Mouse(w, WM_MOUSEMOVE, 50, 70, MK_RBUTTON);  // 20 pixels down: 10 steps in
  EXPECT_NEAR(before * 0.75, w->GetCamera()->GetFocalLength(), 1e-9);
  Mouse(w, WM_RBUTTONUP, 50, 70);
  EXPECT_EQ(DXFWND_ACTION_NONE, w->m_nMouseAction);

  w->SendMessage(WM_COMMAND, ID_DXFWND_ZOOMRECT, 0);
  Mouse(w, WM_MBUTTONDOWN, 50, 50, MK_MBUTTON);
  EXPECT_EQ(DXFWND_ACTION_PAN, w->m_nMouseAction);
  double lx = 0, ly = 0, lz = 0;
  w->GetCamera()->GetLookAtPos(&lx, &ly, &lz);
  Mouse(w, WM_MOUSEMOVE, 70, 50, MK_MBUTTON);
  double mx = 0, my = 0, mz = 0;
  w->GetCamera()->GetLookAtPos(&mx, &my, &mz);
  EXPECT_GT(std::fabs(mx - lx) + std::fabs(my - ly) + std::fabs(mz - lz), 1e-6) << "the middle drag pans";
  Mouse(w, WM_MBUTTONUP, 70, 50);
  EXPECT_EQ(DXFWND_ACTION_NONE, w->m_nMouseAction);
}

TEST_F(DxfWnd, ZoomWindowNarrowsTheView) {
  CTestDxfWnd* w = Make();
  w->ImportDXF(&drawing);
  auto spread = [&] {
    double ax = 0, ay = 0, ad = 0, bx = 0, by = 0, bd = 0;
    w->Repaint();
    w->GetCamera()->GetScreenCoord(-10, -10, -10, ax, ay, ad);
    w->GetCamera()->GetScreenCoord(10, 10, 10, bx, by, bd);
    return std::hypot(bx - ax, by - ay);
  };
  const double before = spread();
  const CRect area = w->GLClientRect();
  const int cx = area.Width() / 2, cy = area.Height() / 2;
  w->SendMessage(WM_COMMAND, ID_DXFWND_ZOOMRECT, 0);
  Mouse(w, WM_LBUTTONDOWN, cx - 30, cy - 30, MK_LBUTTON);
  EXPECT_EQ(DXFWND_ACTION_ZOOMWINDOW_DRAG, w->m_nMouseAction);
  Mouse(w, WM_MOUSEMOVE, cx + 30, cy + 30, MK_LBUTTON);
  Mouse(w, WM_LBUTTONUP, cx + 30, cy + 30);
  EXPECT_EQ(DXFWND_ACTION_NONE, w->m_nMouseAction);
  EXPECT_GT(spread(), 1.5 * before);
}

TEST_F(DxfWnd, ResizingRefitsTheDrawing) {
  CTestDxfWnd* w = Make();
  w->ImportDXF(&drawing);
  w->GetGLArea()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);  // zoom in: focal length x 0.7
  double zoomed[3];
  w->GetCamera()->GetEyePos(&zoomed[0], &zoomed[1], &zoomed[2]);
  CRect client;
  w->GetClientRect(&client);
  const int before = client.Height();
  w->MoveWindow(0, 0, kW, kH + CDxfWndGL::kToolBarHeight + 40);
  platformtest::WaitFor([&] {
    w->GetClientRect(&client);
    return client.Height() == before + 40 && client.Height() - CDxfWndGL::kToolBarHeight == w->GLClientRect().Height();
  });
  EXPECT_EQ(client.Height() - CDxfWndGL::kToolBarHeight, w->GLClientRect().Height());
  double refit[3];
  w->GetCamera()->GetEyePos(&refit[0], &refit[1], &refit[2]);
  C3dCamera fresh(*w->GetCamera());
  ASSERT_TRUE(w->MakeCurrent());
  w->FitToScene();
  double fitted[3];
  w->GetCamera()->GetEyePos(&fitted[0], &fitted[1], &fitted[2]);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(fitted[i], refit[i], 1e-6);
  EXPECT_GT(std::fabs(refit[0] - zoomed[0]) + std::fabs(refit[1] - zoomed[1]) + std::fabs(refit[2] - zoomed[2]), 1e-3);
}

TEST_F(DxfWnd, FocusMakesEachWindowsContextCurrent) {
  CTestDxfWnd* a = Make(0);
  CTestDxfWnd* b = Make(kW + 10);
  ASSERT_NE(a->GetGLContext(), b->GetGLContext());
  a->GetGLArea()->SendMessage(WM_SETFOCUS, 0, 0);
  EXPECT_EQ(a->GetGLContext(), wglGetCurrentContext());
  b->GetGLArea()->SendMessage(WM_SETFOCUS, 0, 0);
  EXPECT_EQ(b->GetGLContext(), wglGetCurrentContext());
  a->GetGLArea()->SendMessage(WM_SETFOCUS, 0, 0);
  EXPECT_EQ(a->GetGLContext(), wglGetCurrentContext());
}

TEST_F(DxfWnd, SavesTheDrawingAsDxfAndReportsAFailedWrite) {
  CTestDxfWnd* w = Make();
  // Without a drawing the command does nothing.
  w->SendMessage(WM_COMMAND, ID_DXFWND_SAVEDXF, 0);
  EXPECT_TRUE(scripted.Events().empty() || scripted.Events().back().kind != platform::CScriptedUi::kFileDialog);
  w->ImportDXF(&drawing);
  scripted.ClearRecords();
  const std::string base = File("saved");
  files.push_back(base + ".dxf");
  scripted.QueueFile(base.c_str());
  w->SendMessage(WM_COMMAND, ID_DXFWND_SAVEDXF, 0);
  EXPECT_TRUE(scripted.Boxes().empty());
  const std::string script =
      "import ezdxf,sys\nd=ezdxf.readfile(sys.argv[1])\nprint(len(d.modelspace()))\n";
  EXPECT_EQ(std::to_string(drawing.GetEntityCount()) + "\n",
            RunCommand("/usr/bin/python3 -c '" + script + "' '" + base + ".dxf' 2>&1"));

  scripted.QueueFile("/nonexistent-folder-of-the-dxf-test/out.dxf");
  w->SendMessage(WM_COMMAND, ID_DXFWND_SAVEDXF, 0);
  ASSERT_EQ(1u, scripted.Boxes().size());
  EXPECT_NE(-1, scripted.Boxes()[0].text.Find("/nonexistent-folder-of-the-dxf-test/out.dxf"));
}

TEST_F(DxfWnd, SavesThePictureAsBmp) {
  CTestDxfWnd* w = Make();
  w->ImportDXF(&drawing);
  const std::string path = File("picture.bmp");
  ASSERT_EQ(1, w->SaveToBmp(path.c_str()));
  const CRect area = w->GLClientRect();
  EXPECT_EQ(std::to_string(area.Width()) + "x" + std::to_string(area.Height()) + "\n",
            RunCommand("identify -format '%wx%h\\n' '" + path + "' 2>&1"));
}

TEST_F(DxfWnd, OptionCommandRebuildsTheLists) {
  CTestDxfWnd* w = Make();
  w->ImportDXF(&drawing);
  auto builds = [&] {
    int n = 0;
    for (const auto& e : scripted.Events()) n += e.kind == platform::CScriptedUi::kProgressBegin ? 1 : 0;
    return n;
  };
  scripted.ClearRecords();
  scripted.QueueDialog([](platform::IModalDialog& run) { run.PressButton(IDCANCEL); });
  w->SendMessage(WM_COMMAND, ID_DXFWND_OPTION, 0);
  EXPECT_EQ(0, builds());
  scripted.QueueDialog([](platform::IModalDialog& run) { run.PressButton(IDOK); });
  w->SendMessage(WM_COMMAND, ID_DXFWND_OPTION, 0);
  EXPECT_EQ(1, builds());
  EXPECT_EQ(1, w->m_bListBuilt);
}

TEST_F(DxfWnd, OrthographicZoomStaysStrictlyInsideZeroAndHalfATurn) {
  CTestDxfWnd* w = Make();
  w->ImportDXF(&drawing);
  w->SetProjectMode(GLWND_ORTHOGRAPHIC);
  C3dCamera* camera = w->GetCamera();
  w->ZoomCamera(CSize(0, -40));  // a factor of 0 would end the picture for good
  EXPECT_DOUBLE_EQ(CDxfWndGL::kMinParallelFov, camera->m_dFieldOfView);
  w->ZoomCamera(CSize(0, 40));
  EXPECT_GT(camera->m_dFieldOfView, CDxfWndGL::kMinParallelFov);
  w->ZoomCamera(CSize(0, 10000000));
  EXPECT_DOUBLE_EQ(CDxfWndGL::kMaxParallelFov, camera->m_dFieldOfView);
  // Perspective zoom keeps the focal length between 1 and the far distance.
  w->SetProjectMode(GLWND_PERSPECTIVE);
  w->ZoomCamera(CSize(0, -1000));
  EXPECT_DOUBLE_EQ(1.0, camera->GetFocalLength());
}

TEST_F(DxfWnd, ASingleBufferedFormatIsWarnedAbout) {
  windows.push_back(std::make_unique<CTestDxfWnd>());
  CTestDxfWnd* w = windows.back().get();
  w->m_bSingleBuffer = 1;
  ASSERT_EQ(1, w->Create(CRect(0, 0, kW, kH + CDxfWndGL::kToolBarHeight), &parent, 100));
  if (!w->HasGLContext()) GTEST_SKIP() << "the display offers no single-buffered format";
  ASSERT_EQ(1u, scripted.Boxes().size());
  EXPECT_STREQ("* 显卡不支持双缓存，会造成视图闪烁,\n  建议升级显卡或显卡驱动,或者更改硬\n  件加速为完全!\n",
               scripted.Boxes()[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_OK), scripted.Boxes()[0].type & 0xF);
}

TEST_F(DxfWnd, WheelStandardViewsAndLegendCommands) {
  CTestDxfWnd* w = Make();
  w->ImportDXF(&drawing);
  ASSERT_TRUE(w->HasGLContext());
  EXPECT_TRUE(scripted.Boxes().empty()) << "a double-buffered format is not warned about";
  const double f = w->GetCamera()->GetFocalLength();
  w->GetGLArea()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);  // one notch: 12 steps in
  EXPECT_NEAR(0.7 * f, w->GetCamera()->GetFocalLength(), 1e-6 * f);
  w->SendMessage(WM_COMMAND, ID_DXFWND_TOPVIEW, 0);
  EXPECT_TRUE(platformtest::WaitFor([&] { return !w->GetCamera()->IsAnimating(); }));
  EXPECT_EQ(CAMERA_TOP, w->GetCamera()->m_nCurPosition);
  w->SendMessage(WM_COMMAND, ID_DXFWND_SHOWLEGEND, 0);
  EXPECT_EQ(1, w->m_bShowLegend);
  w->SendMessage(WM_COMMAND, ID_DXFWND_SHOWLEGEND, 0);
  EXPECT_EQ(0, w->m_bShowLegend);
  w->SendMessage(WM_COMMAND, ID_DXFWND_PARALLPROJ, 0);
  EXPECT_EQ(0, w->GetCamera()->m_bPerspective);
  w->SendMessage(WM_COMMAND, ID_DXFWND_PERSPECTPROJ, 0);
  EXPECT_EQ(1, w->GetCamera()->m_bPerspective);
}

TEST_F(DxfWnd, AWindowWithoutPixelFormatWorksWithoutDrawing) {
  CTestDxfWnd* w = Make(0, true);
  EXPECT_FALSE(w->HasGLContext());
  EXPECT_EQ(1, w->ImportDXF(&drawing));
  Mouse(w, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
  Mouse(w, WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(1, parent.Count(DXFWND_NOTIFY_LBUTTONUP));
  EXPECT_EQ(0, w->ImportDXF(nullptr));
}

// ---- 3D object window ----------------------------------------------------------------------------------------------

namespace {
/// A unit square in the x-z plane around (5, 0, 5), counting its drawings.
class CSquareData : public C3DDataKv {
 public:
  int m_nDraws = 0;
  CSquareData() {
    m_fMin[0] = 4, m_fMin[1] = -1, m_fMin[2] = 4;
    m_fMax[0] = 6, m_fMax[1] = 1, m_fMax[2] = 6;
  }
  int DrawMe_3D_OpenGL() override {
    ++m_nDraws;
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);  // three squares through the box centre, one across each axis
    glVertex3f(4, 0, 4), glVertex3f(6, 0, 4), glVertex3f(6, 0, 6), glVertex3f(4, 0, 6);
    glVertex3f(4, -1, 5), glVertex3f(6, -1, 5), glVertex3f(6, 1, 5), glVertex3f(4, 1, 5);
    glVertex3f(5, -1, 4), glVertex3f(5, 1, 4), glVertex3f(5, 1, 6), glVertex3f(5, -1, 6);
    glEnd();
    return 1;
  }
};
}  // namespace

TEST_F(DxfWnd, ObjectWindowDrawsItsObjectAndFitsItsBox) {
  CSquareData square;
  C3DObjectWnd with, without;
  with.m_pObject = &square;
  ASSERT_EQ(1, with.Create(CRect(0, 0, kW, kH + 24), &parent, 200));
  ASSERT_EQ(1, without.Create(CRect(kW + 10, 0, 2 * kW + 10, kH + 24), &parent, 201));
  // Mapped windows own their pixels: both have painted.
  platformtest::WaitFor([&] { return with.m_bListBuilt == 1 && platformtest::PaintsOf(*without.GetGLArea()) > 0; });
  EXPECT_EQ(1, square.m_nDraws) << "compiled once into the list";
  EXPECT_EQ(1, with.m_bListBuilt);
  // The camera is fitted to the object's box.
  C3dCamera fitted(*with.GetCamera());
  fitted.FitBounds(4, -1, 4, 6, 1, 6);
  double a[3], b[3];
  with.GetCamera()->GetLookAtPos(&a[0], &a[1], &a[2]);
  fitted.GetLookAtPos(&b[0], &b[1], &b[2]);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], a[i], 1e-6);
  with.GetCamera()->GetEyePos(&a[0], &a[1], &a[2]);
  fitted.GetEyePos(&b[0], &b[1], &b[2]);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], a[i], 1e-6);
  EXPECT_EQ(0, without.BuildListDxf());
  EXPECT_EQ(0, without.m_bListBuilt);

  with.Repaint();
  without.Repaint();
  ASSERT_TRUE(with.MakeCurrent());
  // Render once more into the back buffer and count red pixels there.
  auto count = [](C3DObjectWnd& w) {
    EXPECT_TRUE(w.MakeCurrent());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    w.GetCamera()->PositionCamera();
    w.DrawScene(GL_RENDER);
    glFinish();
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    std::vector<GLubyte> px(static_cast<size_t>(v[2]) * v[3] * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, v[2], v[3], GL_RGB, GL_UNSIGNED_BYTE, px.data());
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 3) n += (px[i] > 200 && px[i + 1] < 50) ? 1 : 0;
    return n;
  };
  EXPECT_GT(count(with), 100);
  EXPECT_EQ(0, count(without));
  with.DestroyWindow();
  without.DestroyWindow();
}

// ---- Viewer dialog -------------------------------------------------------------------------------------------------

TEST_F(DxfWnd, ViewerDialogKeepsTheLastSizeAndCentresLaterOpenings) {
  CDlgShowDxf3D::s_bFirstOpen = 1;
  CRect first, second, client, gl;
  CString caption;
  scripted.QueueDialog([&](platform::IModalDialog& run) {
    CWnd* dialog = run.DialogWindow();
    dialog->GetWindowRect(&first);
    dialog->GetWindowText(caption);
    // Resizing: the DXF window fills the client area.
    CRect before;
    dialog->GetClientRect(&before);
    dialog->MoveWindow(first.left, first.top, first.Width() + 100, first.Height() + 60);
    platformtest::WaitFor([&] {
      dialog->GetClientRect(&client);
      static_cast<CDlgShowDxf3D*>(dialog)->m_wndGL.GetWindowRect(&gl);
      return client.Width() > before.Width() && client.Size() == gl.Size();
    });
    run.PressButton(IDCANCEL);
  });
  EXPECT_EQ(1, Show_Dxf3D_OGL(&drawing, nullptr));
  EXPECT_STREQ("Kelvo3D显示窗口", caption);
  const CRect units = platform::ui::DialogUnitsToPixels(CRect(0, 0, 265, 191), 10);
  EXPECT_GE(first.Width(), units.Width());
  EXPECT_GE(first.Height(), units.Height());
  EXPECT_EQ(client.Width(), gl.Width());
  EXPECT_EQ(client.Height(), gl.Height());
  const CRect last = CDlgShowDxf3D::s_rcLastRect;
  EXPECT_EQ(first.Width() + 100, last.Width());
  EXPECT_EQ(first.Height() + 60, last.Height());

  scripted.QueueDialog([&](platform::IModalDialog& run) {
    run.DialogWindow()->GetWindowRect(&second);
    run.PressButton(IDOK);
  });
  EXPECT_EQ(1, Show_Dxf3D_OGL(&drawing, nullptr));
  EXPECT_EQ(last.Width(), second.Width());
  EXPECT_EQ(last.Height(), second.Height());
  EXPECT_NEAR(first.CenterPoint().x, second.CenterPoint().x, 1);
  EXPECT_NEAR(first.CenterPoint().y, second.CenterPoint().y, 1);
  // A null drawing leaves the window empty; the entry still answers 1.
  scripted.QueueDialog([&](platform::IModalDialog& run) { run.PressButton(IDOK); });
  EXPECT_EQ(1, Show_Dxf3D_OGL(nullptr, nullptr));
}

TEST_F(DxfWnd, ShowDxfGoesToTheViewerOnceInstalled) {
  const ShowDxfHook before = InstallDxfViewer();
  CString caption;
  scripted.QueueDialog([&](platform::IModalDialog& run) {
    caption = run.DialogCaption();
    run.PressButton(IDOK);
  });
  EXPECT_EQ(1, Show_DXF(&drawing, 0, 0));
  EXPECT_EQ(0u, scripted.PendingDialogs());
  SetShowDxfHook(before);
}

TEST(ScenecoreOcx, SwitchKeepsAndRestoresTheResourceHandle) {
  HINSTANCE original = AfxGetResourceHandle();
  HINSTANCE marker = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x1234));
  AfxSetResourceHandle(marker);
  EXPECT_EQ(1, Set_Scenecore_ForOcxUse(0));  // before any switch: nothing changes
  EXPECT_EQ(marker, AfxGetResourceHandle());
  EXPECT_EQ(1, Set_Scenecore_ForOcxUse(1));
  EXPECT_EQ(AfxGetInstanceHandle(), AfxGetResourceHandle());
  EXPECT_EQ(1, Set_Scenecore_ForOcxUse(0));
  EXPECT_EQ(marker, AfxGetResourceHandle());
  AfxSetResourceHandle(original);
}

// ---- What a program sees of the window -----------------------------------------------------------------------------

namespace {

/// A frame that handles nothing: a toolbar asking it for its buttons' states would find no handler.
class CNoHandlerFrame : public CFrameWnd {};

/// Where the drawing's extent lands in the GL area: the span of its corners as parts of the area's width and
/// height, and whether every corner lies inside it, through GLU's projection of the matrices the window last
/// painted with.
struct Landing {
  double width = 0.0, height = 0.0;
  bool inside = true;
};

Landing Land(CTestDxfWnd* w) {
  w->Repaint();
  platformtest::WaitForRepaint(*w->GetGLArea());
  Landing l;
  const CRect area = w->GLClientRect();
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (int i = 0; i < 8; ++i) {
    double sx = 0, sy = 0, depth = 0;
    w->GetCamera()->GetScreenCoord((i & 1) ? w->m_vMax[0] : w->m_vMin[0], (i & 2) ? w->m_vMax[1] : w->m_vMin[1],
                                   (i & 4) ? w->m_vMax[2] : w->m_vMin[2], sx, sy, depth);
    l.inside = l.inside && sx >= 0.0 && sy >= 0.0 && sx <= area.Width() && sy <= area.Height();
    x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
  }
  l.width = (x1 - x0) / area.Width();
  l.height = (y1 - y0) / area.Height();
  return l;
}

}  // namespace

TEST_F(DxfWnd, ADrawingOfSolidsOpensFaceOnAndFillsTheWindow) {
  // A section as the section command draws it: bands of solids over 0 to 346 m, nothing but solids.
  CBase_SGT section;
  section.New_MemDxf();
  for (int i = 0; i < 32; ++i) {
    const float x = 346.0f * i / 32.0f, x2 = 346.0f * (i + 1) / 32.0f;
    const float top = 40.0f + 5.0f * std::sin(i * 0.4f), mid = 20.0f + 3.0f * std::cos(i * 0.3f);
    section.Draw_Solid(x, mid, x2, mid, x, top, x2, top);
  }
  for (bool perspective : {true, false}) {
    SCOPED_TRACE(perspective ? "perspective" : "orthographic");
    CTestDxfWnd* w = Make();
    if (!perspective) w->SetProjectMode(GLWND_ORTHOGRAPHIC);
    w->ImportDXF(&section);
    platformtest::WaitForRepaint(*w->GetGLArea());
    for (int i = 0; i < 3; ++i) EXPECT_LT(w->m_vMin[i], w->m_vMax[i] + 1e-3f) << "the extent holds the solids";
    EXPECT_NEAR(0.0f, w->m_vMin[0], 1e-3f);
    EXPECT_NEAR(346.0f, w->m_vMax[0], 1e-3f);
    // Face on: the line of sight runs along -z.
    double eye[3], at[3];
    w->GetCamera()->GetEyePos(&eye[0], &eye[1], &eye[2]);
    w->GetCamera()->GetLookAtPos(&at[0], &at[1], &at[2]);
    EXPECT_NEAR(0.0, eye[0] - at[0], 1e-6);
    EXPECT_NEAR(0.0, eye[1] - at[1], 1e-6);
    EXPECT_GT(eye[2] - at[2], 0.0);
    const Landing l = Land(w);
    EXPECT_TRUE(l.inside);
    EXPECT_NEAR(l.width, 1.0 - C3dCamera::kFitMargin, 1e-3) << "the section spans the window";
    // 满屏显示 after a zoom brings the whole drawing back, still face on.
    w->GetGLArea()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    w->SendMessage(WM_COMMAND, ID_DXFWND_ZOOMALL);
    EXPECT_NEAR(Land(w).width, 1.0 - C3dCamera::kFitMargin, 1e-3);
  }
}

TEST_F(DxfWnd, ToolbarShowsItsOwnTipsAndFollowsItsOwnHandlers) {
  // A program registering its own commands under the window's numbers, as Fieldlog does.
  const UINT taken[] = {ID_DXFWND_ZOOMALL, ID_DXFWND_PARALLPROJ, ID_DXFWND_PERSPECTPROJ, ID_DXFWND_SAVEDXF,
                        ID_DXFWND_SHOWLEGEND};
  std::vector<CString> before;
  for (UINT id : taken) before.push_back(platform::ui::LoadResourceString(id));
  for (UINT id : taken) platform::ui::RegisterString(id, "程序命令\n程序命令");

  CTestDxfWnd* w = Make();
  CToolBar* bar = w->GetToolBar();
  struct Tip {
    UINT id;
    const char* text;
  };
  const Tip tips[] = {{ID_DXFWND_PERSPECTPROJ, "透视投影"}, {ID_DXFWND_PARALLPROJ, "正交投影"},
                      {ID_DXFWND_TOPVIEW, "顶视"},           {ID_DXFWND_BOTTOMVIEW, "底视"},
                      {ID_DXFWND_LEFTVIEW, "左视"},          {ID_DXFWND_RIGHTVIEW, "右视"},
                      {ID_DXFWND_FRONTVIEW, "前视"},         {ID_DXFWND_BACKVIEW, "后视"},
                      {ID_DXFWND_ISOFRONTVIEW, "前等轴测"},  {ID_DXFWND_ISOBACKVIEW, "后等轴测"},
                      {ID_DXFWND_ZOOMALL, "满屏显示"},       {ID_DXFWND_ZOOMRECT, "开窗放大"},
                      {ID_DXFWND_SHOWLEGEND, ""},            {ID_DXFWND_OPTION, "参数设置"},
                      {ID_DXFWND_SAVEDXF, ""},               {ID_DXFWND_SELECT, "允许鼠标右击拾取图元"}};
  int buttons = 0;
  for (int i = 0; i < bar->GetCount(); ++i)
    if (!(bar->GetButtonStyle(i) & TBBS_SEPARATOR)) ++buttons;
  EXPECT_EQ(16, buttons);
  for (const Tip& t : tips) {
    SCOPED_TRACE(t.id);
    ASSERT_GE(bar->CommandToIndex(t.id), 0);
    // The request the bar sends its parent, filled in with the registered string as the bar fills it.
    TOOLTIPTEXT request{};
    request.hdr.hwndFrom = bar->m_hWnd;
    request.hdr.idFrom = t.id;
    request.hdr.code = TTN_NEEDTEXT;
    std::snprintf(request.szText, sizeof request.szText, "%s",
                  static_cast<const char*>(platform::ui::LoadResourceStringPart(t.id, 1)));
    w->SendMessage(WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&request));
    EXPECT_STREQ(t.text, request.lpszText != nullptr ? request.lpszText : request.szText);
  }

  // Asked for its states by a frame without handlers, the bar keeps every button enabled: they are the
  // window's commands.
  CNoHandlerFrame other;
  bar->OnUpdateCmdUI(&other, TRUE);
  for (const Tip& t : tips) EXPECT_FALSE(bar->GetButtonStyle(bar->CommandToIndex(t.id)) & TBBS_DISABLED) << t.id;

  for (size_t i = 0; i < std::size(taken); ++i) platform::ui::RegisterString(taken[i], before[i]);
}

// ---- What the screen shows -----------------------------------------------------------------------------------------

namespace {

/// The drawing's pixels on screen (the axis triad's corner left out, measured in the same window with the
/// same camera and nothing else drawn), and the box its extent projects to through the camera's matrices.
struct Picture {
  screentest::Box drawn;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;  ///< projected extent
};

Picture Look(CTestDxfWnd* w) {
  Picture p;
  w->Repaint();
  platformtest::WaitForRepaint(*w->GetGLArea());
  screentest::Screen picture, triad;
  EXPECT_TRUE(screentest::ReadScreen(w->GetGLArea(), picture));
  for (int i = 0; i < 8; ++i) {
    double sx = 0, sy = 0, depth = 0;
    w->GetCamera()->GetScreenCoord((i & 1) ? w->m_vMax[0] : w->m_vMin[0], (i & 2) ? w->m_vMax[1] : w->m_vMin[1],
                                   (i & 4) ? w->m_vMax[2] : w->m_vMin[2], sx, sy, depth);
    p.x0 = std::min(p.x0, sx), p.x1 = std::max(p.x1, sx), p.y0 = std::min(p.y0, sy), p.y1 = std::max(p.y1, sy);
  }
  DXF* shown = w->m_pDxf;
  w->m_pDxf = nullptr;
  w->BuildListDxf();
  w->Repaint();
  platformtest::WaitForRepaint(*w->GetGLArea());
  EXPECT_TRUE(screentest::ReadScreen(w->GetGLArea(), triad));
  w->m_pDxf = shown;
  w->BuildListDxf();
  p.drawn = screentest::DrawnBox(picture, 0, screentest::DrawnBox(triad, 0).Grown(2));
  return p;
}

}  // namespace

TEST_F(DxfWnd, TheScreenShowsTheDrawingWhereTheCameraProjectsIt) {
  // A band of solids 346 m long, drawn into a window already on screen, beside another DXF window: compiling
  // the list shows a progress window, which lets the toolkit paint pending windows meanwhile, this one and the
  // other one (which makes its own context current) among them.
  CBase_SGT band;
  band.New_MemDxf();
  band.SetCurColor(1);
  for (int i = 0; i < 32; ++i) {
    const float x = 346.0f * i / 32.0f, x2 = 346.0f * (i + 1) / 32.0f;
    band.Draw_Solid(x, 20, x2, 20, x, 60, x2, 60);
  }
  CTestDxfWnd* w = Make();
  CTestDxfWnd* other = Make(kW + 10);
  other->ImportDXF(&band);
  w->ImportDXF(&band);
  auto expectMatch = [&](const std::string& step, CTestDxfWnd* window) {
    SCOPED_TRACE(step);
    const Picture p = Look(window);
    const CRect area = window->GLClientRect();
    ASSERT_FALSE(p.drawn.Empty());
    // Pixel (i, j) covers [i, i + 1) x [j, j + 1): the drawn pixels lie within a pixel of the projection.
    EXPECT_NEAR(p.drawn.x0, p.x0, 1.0);
    EXPECT_NEAR(p.drawn.x1 + 1, p.x1, 1.0);
    EXPECT_NEAR(p.drawn.y0, p.y0, 1.0);
    EXPECT_NEAR(p.drawn.y1 + 1, p.y1, 1.0);
    EXPECT_GE(p.drawn.x0, 1);
    EXPECT_LE(p.drawn.x1, area.Width() - 2);
  };
  expectMatch("opened on screen", w);
  expectMatch("the other window", other);
  w->RotateCamera(CSize(0, 40));  // turned 20 degrees about the horizontal
  expectMatch("turned", w);
  w->SendMessage(WM_COMMAND, ID_DXFWND_ZOOMALL, 0);
  expectMatch("fitted again", w);
  const CRect area = w->GLClientRect();
  w->MoveWindow(0, 0, kW - 60, kH + CDxfWndGL::kToolBarHeight + 50);
  platformtest::WaitFor([&] { return w->GLClientRect() != area; });
  expectMatch("resized", w);
  scripted.QueueDialog([](platform::IModalDialog& run) { run.PressButton(IDOK); });
  w->SendMessage(WM_COMMAND, ID_DXFWND_OPTION, 0);
  expectMatch("after the option command", w);
  expectMatch("the other window at last", other);
}
