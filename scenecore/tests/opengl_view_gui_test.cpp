// The OpenGL view in a real frame with its document (a single-document template under Xvfb): the frame's
// toolbars and view menu routing commands to the view, standard views animated over timer ticks with
// their check marks, projections, pan, turn and zoom steps, the wheel, the mouse modes, the zoom window,
// the GDI stage over the swapped picture, zoom all (a view not on screen fits when it is next painted), and a
// small component database shown, turned, zoomed and picked through commands and the mouse; the view
// toolbars' own tips under a program's strings of the same numbers.

#include <wx/aui/auibar.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <cstring>
#include <string>
#include <vector>

#include "opengl_view_fixture.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/cursor.h"
#include "platform/ui/resources.h"
#include "platform/ui/wx_bridge.h"
#include "platform/tests/ui_probe.h"
#include "scenecore/view/cad_frame_base.h"
#include "scenecore/view/gl_text.h"
#include "scenecore/view/gl_font.h"

IMPLEMENT_DYNCREATE(CTestView, CKvOpenGLView)

namespace {

constexpr UINT IDR_TESTFRAME = 920;

class CSceneDoc : public CDocument {
  DECLARE_DYNCREATE(CSceneDoc)
};
IMPLEMENT_DYNCREATE(CSceneDoc, CDocument)

using platformtest::ProbeUI;

const char* const kPanCursor[] = {"3 3 2 1", "  c None", "x c #000000", " x ", "xxx", " x "};

class ViewGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::RegisterString(IDR_TESTFRAME, "三维\n场景\n");
    platform::ui::RegisterCursor(IDC_KVVIEW_PAN, kPanCursor, 1, 1);
    app = new CWinApp("三维");
    app->AddDocTemplate(new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(CSceneDoc),
                                               RUNTIME_CLASS(CKvCADFrameBase), RUNTIME_CLASS(CTestView)));
    app->OnFileNew();
    frame = dynamic_cast<CKvCADFrameBase*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 520, 420);
    view = dynamic_cast<CTestView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->m_pDataBase = &scene.db;
    view->m_pFrame = frame;
    frame->m_pActiveViewPort = view;
    platformtest::WaitForPaint(*view);
    view->LookAlongY();
    Paint();
  }
  void TearDown() override {
    view->MakeCurrent();
    scene.db.InitMe();
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    delete app;
  }

  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
  ProbeUI Update(UINT id) {
    ProbeUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame, FALSE);
    return ui;
  }
  void Paint() { view->SendMessage(WM_PAINT); }
  void Mouse(UINT message, UINT flags, int x, int y) {
    view->SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  }
  void Drag(UINT down, UINT up, UINT flag, CPoint from, CPoint to) {
    Mouse(down, flag, from.x, from.y);
    Mouse(WM_MOUSEMOVE, flag, (from.x + to.x) / 2, (from.y + to.y) / 2);
    Mouse(WM_MOUSEMOVE, flag, to.x, to.y);
    Mouse(up, 0, to.x, to.y);
  }
  /// Client pixel of a world point (the matrices of the last positioning).
  CPoint PixelOf(const CGeoVertex& p) {
    double x = 0, y = 0, z = 0;
    view->ProjectWorldPoint(p, x, y, z);
    return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }
  CPoint Centre() {
    CRect client;
    view->GetClientRect(&client);
    return client.CenterPoint();
  }
  bool AnyStandardViewChecked() {
    for (UINT id : {ID_KVVIEW_TOPVIEW, ID_KVVIEW_BOTTOMVIEW, ID_KVVIEW_LEFTVIEW, ID_KVVIEW_RIGHTVIEW, ID_KVVIEW_FRONTVIEW,
                    ID_KVVIEW_BACKVIEW, ID_KVVIEW_ISOFRONTVIEW, ID_KVVIEW_ISOBACKVIEW})
      if (Update(id).checked == 1) return true;
    return false;
  }

  SmallScene scene;
  std::function<void(UINT)> failing;  ///< a drawing that throws, for the tests of failing components
  CWinApp* app = nullptr;
  CKvCADFrameBase* frame = nullptr;
  CTestView* view = nullptr;
};

TEST_F(ViewGuiTest, ViewToolbarsShowTheViewsTipsWhateverTheProgramRegistered) {
  // A program's commands under the view's numbers, as Fieldlog registers them.
  const UINT taken[] = {ID_KVVIEW_ZOOMALL, ID_KVVIEW_PARALLPROJ, ID_KVVIEW_PERSPECTPROJ, ID_KVVIEW_TOPVIEW};
  std::vector<CString> before;
  for (UINT id : taken) before.push_back(platform::ui::LoadResourceString(id));
  for (UINT id : taken) platform::ui::RegisterString(id, "导入地形数据...\n导入地形数据");
  int asked = 0;
  for (CToolBar* bar : {&frame->m_wndViewBar, &frame->m_wndNavBar}) {
    auto* peer = static_cast<wxAuiToolBar*>(bar->GetPeer());
    for (int i = 0; i < bar->GetCount(); ++i) {
      const UINT id = bar->GetItemID(i);
      if (id == static_cast<UINT>(ID_SEPARATOR)) continue;
      CRect item;
      bar->GetItemRect(i, &item);
      bar->AskToolTip(item.CenterPoint());
      const char* own = KvViewCommandString(id);
      ASSERT_NE(own, nullptr) << id;
      EXPECT_STREQ(std::strchr(own, '\n') + 1, platform::ui::FromWx(peer->GetToolShortHelp(platform::ui::ToWxId(id))))
          << id;
      ++asked;
    }
  }
  EXPECT_EQ(asked, 10 + 14);
  for (size_t i = 0; i < std::size(taken); ++i) platform::ui::RegisterString(taken[i], before[i]);
}

TEST_F(ViewGuiTest, ToolbarsOnOneRowAndTheViewMenuRouteToTheView) {
  ASSERT_NE(frame->m_wndViewBar.m_hWnd, nullptr);
  ASSERT_NE(frame->m_wndNavBar.m_hWnd, nullptr);
  ASSERT_EQ(frame->m_wndViewBar.GetCount(), 11);
  ASSERT_EQ(frame->m_wndNavBar.GetCount(), 15);
  EXPECT_EQ(frame->m_wndViewBar.GetItemID(0), ID_KVVIEW_PERSPECTPROJ);
  EXPECT_EQ(frame->m_wndViewBar.GetItemID(2), static_cast<UINT>(ID_SEPARATOR));
  EXPECT_EQ(frame->m_wndNavBar.GetItemID(14), ID_KVVIEW_MOVEDOWNAUTO);
  // The library's own 18 x 18 pictures, one per button.
  for (UINT id : {IDR_KV_VIEWBAR, IDR_KV_NAVBAR}) {
    const platform::ui::ToolBarTemplate* bar = platform::ui::FindToolBarTemplate(id);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->cx, 18);
    EXPECT_EQ(bar->cy, 18);
    ASSERT_NE(bar->xpm, nullptr);
    const wxBitmap strip(bar->xpm);
    ASSERT_TRUE(strip.IsOk());
    EXPECT_EQ(strip.GetWidth(), 18 * static_cast<int>(bar->ids.size() - 1));  // one separator each
    EXPECT_EQ(strip.GetHeight(), 18);
  }
  UINT side1 = 0, side2 = 0;
  int row1 = -1, row2 = -1, pos1 = -1, pos2 = -1;
  ASSERT_TRUE(frame->GetBarDockPosition(&frame->m_wndViewBar, &side1, &row1, &pos1));
  ASSERT_TRUE(frame->GetBarDockPosition(&frame->m_wndNavBar, &side2, &row2, &pos2));
  EXPECT_EQ(side1, AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(side2, AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(row2, row1);
  EXPECT_GT(pos2, pos1);

  // The view menu: one popup with the hand actions, the zoom commands and two nested popups.
  ASSERT_NE(frame->m_menuView.m_hMenu, nullptr);
  ASSERT_EQ(frame->m_menuView.GetMenuItemCount(), 1);
  CString text;
  frame->m_menuView.GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(text, CString("视图(&V)"));
  CMenu* popup = frame->m_menuView.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetMenuItemCount(), 9);
  EXPECT_EQ(popup->GetMenuItemID(0), ID_KVVIEW_NONEHAND);
  EXPECT_EQ(popup->GetMenuItemID(4), ID_KVVIEW_ZOOMALL);
  CMenu* views = popup->GetSubMenu(8);
  ASSERT_NE(views, nullptr);
  EXPECT_EQ(views->GetMenuItemCount(), 8);
  views->GetMenuString(ID_KVVIEW_ISOBACKVIEW, text, MF_BYCOMMAND);
  EXPECT_EQ(text, CString("后等轴测"));
  EXPECT_EQ(platform::ui::LoadResourceString(ID_KVVIEW_ROTATEXAUTO), CString("绕X轴转动\n绕X轴转动"));

  // Commands of either bar reach the view; the update handlers check the hand action's button.
  Command(ID_KVVIEW_MOVEEYEHAND);
  EXPECT_EQ(view->GetHandAction(), HAND_PAN);
  EXPECT_EQ(Update(ID_KVVIEW_MOVEEYEHAND).checked, 1);
  EXPECT_EQ(Update(ID_KVVIEW_NONEHAND).checked, 0);
  frame->OnIdleUpdateCmdUI();
  const int index = frame->m_wndNavBar.CommandToIndex(ID_KVVIEW_MOVEEYEHAND);
  EXPECT_TRUE(frame->m_wndNavBar.GetButtonStyle(index) & TBBS_CHECKED);
  Command(ID_KVVIEW_ROTATEEYEHAND);
  EXPECT_EQ(view->GetHandAction(), HAND_ORBIT);
  Command(ID_KVVIEW_NONEHAND);
  EXPECT_EQ(view->GetHandAction(), HAND_NONE);
}

TEST_F(ViewGuiTest, StandardViewAnimatesOverTimerTicksAndAnOrbitClearsItsCheck) {
  EXPECT_FALSE(AnyStandardViewChecked());
  Command(ID_KVVIEW_TOPVIEW);
  EXPECT_TRUE(view->GetCamera()->IsAnimating());
  EXPECT_EQ(Update(ID_KVVIEW_TOPVIEW).checked, 1);
  EXPECT_EQ(Update(ID_KVVIEW_FRONTVIEW).checked, 0);
  const int renders = view->m_renders;
  ASSERT_TRUE(platformtest::WaitFor([&] { return !view->GetCamera()->IsAnimating(); }));
  EXPECT_GE(view->m_renders - renders, 3);  // the view was painted along the way
  double ex = 0, ey = 0, ez = 0;
  view->GetCamera()->GetEyePos(&ex, &ey, &ez);
  EXPECT_NEAR(ex, 0.0, 1e-3);
  EXPECT_NEAR(ey, 0.0, 1e-3);
  EXPECT_NEAR(ez, 10.0, 1e-3);
  EXPECT_EQ(view->GetViewPortViewType(), CAMERA_TOP);

  // An isometric view is no viewport type; its check mark follows it.
  Command(ID_KVVIEW_ISOFRONTVIEW);
  ASSERT_TRUE(platformtest::WaitFor([&] { return !view->GetCamera()->IsAnimating(); }));
  EXPECT_EQ(Update(ID_KVVIEW_ISOFRONTVIEW).checked, 1);
  EXPECT_EQ(view->GetViewPortViewType(), 0);

  // A right-button drag orbits in every hand action and clears the position.
  Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, CPoint(100, 80), CPoint(130, 90));
  EXPECT_EQ(view->GetCamera()->m_nCurPosition, 0);
  EXPECT_FALSE(AnyStandardViewChecked());
}

TEST_F(ViewGuiTest, ProjectionCommandsAndTheirChecks) {
  EXPECT_EQ(Update(ID_KVVIEW_PERSPECTPROJ).checked, 1);
  Command(ID_KVVIEW_PARALLPROJ);
  EXPECT_EQ(view->GetCamera()->m_bPerspective, 0);
  EXPECT_EQ(Update(ID_KVVIEW_PARALLPROJ).checked, 1);
  EXPECT_EQ(Update(ID_KVVIEW_PERSPECTPROJ).checked, 0);
  ASSERT_TRUE(view->MakeCurrent());
  double projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  EXPECT_EQ(projection[11], 0.0);  // orthographic: no perspective divide
  Command(ID_KVVIEW_PERSPECTPROJ);
  EXPECT_EQ(view->GetCamera()->m_bPerspective, 1);
  ASSERT_TRUE(view->MakeCurrent());
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  EXPECT_EQ(projection[11], -1.0);
}

TEST_F(ViewGuiTest, PanAndTurnSteps) {
  const CGeoVertex origin(0.0, 0.0, 0.0);
  const struct {
    UINT id;
    int dx, dy;
  } pans[] = {{ID_KVVIEW_MOVELEFTAUTO, -10, 0},
              {ID_KVVIEW_MOVERIGHTAUTO, 10, 0},
              {ID_KVVIEW_MOVEUPAUTO, 0, -10},
              {ID_KVVIEW_MOVEDOWNAUTO, 0, 10}};
  for (const auto& pan : pans) {
    const CPoint before = PixelOf(origin);
    Command(pan.id);
    Paint();
    const CPoint after = PixelOf(origin);
    EXPECT_EQ(after.x - before.x, pan.dx) << pan.id;
    EXPECT_EQ(after.y - before.y, pan.dy) << pan.id;
  }
  // A turn step about z turns the eye by 0.1 radian about the world z axis; the look-at point stays.
  C3dCamera* camera = view->GetCamera();
  double lx = 0, ly = 0, lz = 0, ex = 0, ey = 0, ez = 0;
  camera->GetLookAtPos(&lx, &ly, &lz);
  camera->GetEyePos(&ex, &ey, &ez);
  Command(ID_KVVIEW_ROTATEZAUTO);
  double lx2 = 0, ly2 = 0, lz2 = 0, ex2 = 0, ey2 = 0, ez2 = 0;
  camera->GetLookAtPos(&lx2, &ly2, &lz2);
  camera->GetEyePos(&ex2, &ey2, &ez2);
  EXPECT_NEAR(lx2, lx, 1e-9);
  EXPECT_NEAR(ly2, ly, 1e-9);
  EXPECT_NEAR(std::atan2(ey2, ex2) - std::atan2(ey, ex), 0.1, 1e-4);
  EXPECT_NEAR(std::hypot(ex2, ey2), std::hypot(ex, ey), 1e-4);
  EXPECT_NEAR(ez2, ez, 1e-6);
  Command(ID_KVVIEW_ROTATEXAUTO);
  camera->GetEyePos(&ex, &ey, &ez);
  EXPECT_NEAR(std::atan2(ez, ey) - std::atan2(ez2, ey2), 0.1, 1e-4);
  Command(ID_KVVIEW_ROTATEYAUTO);
  camera->GetEyePos(&ex2, &ey2, &ez2);
  EXPECT_NEAR(std::atan2(ex2, ez2) - std::atan2(ex, ez), 0.1, 1e-4);
}

TEST_F(ViewGuiTest, WheelAndZoomStepsInPerspective) {
  C3dCamera* camera = view->GetCamera();
  const double f = camera->GetFocalLength();
  CPoint screen = Centre();
  view->ClientToScreen(&screen);
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
  EXPECT_NEAR(camera->GetFocalLength(), 0.88 * f, 1e-9);
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_NEAR(camera->GetFocalLength(), 0.88 * 1.12 * f, 1e-9);
  Command(ID_KVVIEW_ZOOMPLUSAUTO);
  EXPECT_NEAR(camera->GetFocalLength(), 0.88 * 1.12 * 0.9 * f, 1e-9);
  Command(ID_KVVIEW_ZOOMMINUSAUTO);
  EXPECT_NEAR(camera->GetFocalLength(), 0.88 * 1.12 * 0.9 * 1.1 * f, 1e-9);
  // The focal length stays at 1 or more and at most the far distance.
  camera->SetFocalLength(1.05, 1);
  Command(ID_KVVIEW_ZOOMPLUSAUTO);
  EXPECT_EQ(camera->GetFocalLength(), 1.0);
  camera->m_dFar = 20.0;
  camera->SetFocalLength(19.0, 1);
  Command(ID_KVVIEW_ZOOMMINUSAUTO);
  EXPECT_EQ(camera->GetFocalLength(), 20.0);
}

TEST_F(ViewGuiTest, OrthographicZoomStaysInsideItsLimits) {
  Command(ID_KVVIEW_PARALLPROJ);
  C3dCamera* camera = view->GetCamera();
  view->ZoomCamera(CSize(0, -400));  // a factor of -1: would collapse the view for good
  EXPECT_EQ(camera->m_dFieldOfView, CKvOpenGLView::kMinParallelFov);
  EXPECT_GT(camera->m_dRight, camera->m_dLeft);
  view->ZoomCamera(CSize(0, 100));  // and it comes back
  EXPECT_NEAR(camera->m_dFieldOfView, 1.5 * CKvOpenGLView::kMinParallelFov, 1e-12);
  for (int i = 0; i < 40; ++i) view->ZoomCamera(CSize(0, 200));
  EXPECT_EQ(camera->m_dFieldOfView, CKvOpenGLView::kMaxParallelFov);
  EXPECT_TRUE(std::isfinite(camera->m_dRight));
  Paint();
  ASSERT_TRUE(view->MakeCurrent());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ViewGuiTest, HandActionsWithTheLeftButtonAndOtherButtonsInEveryMode) {
  const CGeoVertex origin(0.0, 0.0, 0.0);
  // Pan: the scene follows the mouse; the program's pan cursor is chosen.
  Command(ID_KVVIEW_MOVEEYEHAND);
  CPoint before = PixelOf(origin);
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, CPoint(60, 60), CPoint(90, 40));
  CPoint after = PixelOf(origin);
  EXPECT_NEAR(after.x - before.x, 30, 1);
  EXPECT_NEAR(after.y - before.y, -20, 1);
  EXPECT_EQ(view->m_hCursor, ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_KVVIEW_PAN)));

  // Orbit: the angles change by half a degree per pixel; the missing orbit cursor leaves the arrow.
  Command(ID_KVVIEW_ROTATEEYEHAND);
  double p0 = 0, r0 = 0, y0 = 0, p1 = 0, r1 = 0, y1 = 0;
  view->GetCamera()->GetRotationAboutEye(&p0, &r0, &y0);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 100, 80);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, 90, 80);
  view->GetCamera()->GetRotationAboutEye(&p1, &r1, &y1);
  EXPECT_NEAR(y1 - y0, -5.0, 1e-6);
  EXPECT_NEAR(p1 - p0, 0.0, 1e-6);
  Mouse(WM_LBUTTONUP, 0, 90, 80);
  EXPECT_EQ(view->m_hCursor, ::LoadCursor(nullptr, IDC_ARROW));

  // Without a hand action the left button moves nothing; the middle button pans, the right one orbits.
  Command(ID_KVVIEW_NONEHAND);
  Paint();
  double ex = 0, ey = 0, ez = 0, ex2 = 0, ey2 = 0, ez2 = 0;
  view->GetCamera()->GetEyePos(&ex, &ey, &ez);
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, CPoint(50, 50), CPoint(120, 100));
  view->GetCamera()->GetEyePos(&ex2, &ey2, &ez2);
  EXPECT_EQ(ex2, ex);
  EXPECT_EQ(ez2, ez);
  before = PixelOf(origin);
  Mouse(WM_MOUSEMOVE, 0, 50, 50);
  Mouse(WM_MOUSEMOVE, MK_MBUTTON, 70, 60);
  after = PixelOf(origin);
  EXPECT_NEAR(after.x - before.x, 20, 1);
  EXPECT_NEAR(after.y - before.y, 10, 1);
  view->GetCamera()->GetRotationAboutEye(&p0, &r0, &y0);
  Mouse(WM_MOUSEMOVE, MK_RBUTTON, 70, 50);
  view->GetCamera()->GetRotationAboutEye(&p1, &r1, &y1);
  EXPECT_NEAR(p1 - p0, 5.0, 1e-6);
}

TEST_F(ViewGuiTest, ZoomWindowArmedDraggedAndReleased) {
  // A release without an armed zoom window moves nothing.
  const CPoint corner = PixelOf(CGeoVertex(1.0, 0.0, 1.0));
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
  Mouse(WM_LBUTTONUP, 0, 80, 60);
  Paint();
  EXPECT_EQ(PixelOf(CGeoVertex(1.0, 0.0, 1.0)), corner);

  EXPECT_EQ(Update(ID_KVVIEW_ZOOMRECT).enabled, 1);
  Command(ID_KVVIEW_ZOOMRECT);
  EXPECT_EQ(view->GetHandAction(), HAND_ZOOM_WINDOW_ARMED);
  CGeoVertex centre, left, right;
  view->UnProjectScreenPoint(50, 40, 0.0, centre);
  view->UnProjectScreenPoint(20, 40, 0.0, left);
  view->UnProjectScreenPoint(80, 40, 0.0, right);

  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
  EXPECT_EQ(view->GetHandAction(), HAND_ZOOM_WINDOW_DRAGGING);
  EXPECT_EQ(view->m_cCapture.IsPaintNULL(), 0);
  const int renders = view->m_renders;
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, 50, 40);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, 80, 60);
  EXPECT_EQ(view->m_renders, renders);  // no GL rendering while dragged
  // The captured picture is shown with the rectangle inverted (white background turns black).
  CDC* dc = CDC::FromHandle(view->GetViewDC());
  EXPECT_EQ(dc->GetPixel(40, 20), RGB(0, 0, 0));
  EXPECT_EQ(dc->GetPixel(20, 50), RGB(0, 0, 0));
  EXPECT_EQ(dc->GetPixel(30, 30), RGB(255, 255, 255));
  EXPECT_EQ(dc->GetPixel(150, 20), RGB(255, 255, 255));

  Mouse(WM_LBUTTONUP, 0, 80, 60);
  EXPECT_EQ(view->GetHandAction(), HAND_NONE);
  EXPECT_GT(view->m_renders, renders);
  Paint();
  // The rectangle's centre is the view's centre and its 60 pixels now span the window's scale.
  const CPoint c = PixelOf(centre);
  EXPECT_NEAR(c.x, Centre().x, 1);
  EXPECT_NEAR(c.y, Centre().y, 1);
  CRect client;
  view->GetClientRect(&client);
  const double scale = std::min(client.Width() / 60.0, client.Height() / 40.0);
  EXPECT_NEAR(PixelOf(right).x - PixelOf(left).x, 60.0 * scale, 2.0);

  // Armed again, a release where it was pressed zooms nothing.
  Command(ID_KVVIEW_ZOOMRECT);
  const CPoint kept = PixelOf(right);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
  Mouse(WM_LBUTTONUP, 0, 30, 30);
  Paint();
  EXPECT_EQ(view->GetHandAction(), HAND_NONE);
  EXPECT_EQ(PixelOf(right), kept);
}

TEST_F(ViewGuiTest, LeftPressesRecordAtMostThirtyPointsWhileBusy) {
  view->m_nWorkState = 1;
  view->m_fCursorPoint[0] = 1.0f;
  view->m_fPointOffset[0] = 0.5f;
  view->m_fPointOffset[2] = -2.0f;
  for (int i = 0; i < 31; ++i) {
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 10 + i, 10);
    Mouse(WM_LBUTTONUP, 0, 10 + i, 10);
  }
  EXPECT_EQ(view->m_nWorkPointCount, 30);
  EXPECT_EQ(view->m_fWorkPoints[0][0], 1.5f);
  EXPECT_EQ(view->m_fWorkPoints[29][2], -2.0f);
  view->m_nWorkState = 0;
  view->m_nWorkPointCount = 0;
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
  EXPECT_EQ(view->m_nWorkPointCount, 0);  // not busy: nothing recorded
  Mouse(WM_LBUTTONUP, 0, 10, 10);
}

TEST_F(ViewGuiTest, GdiStageIsVisibleAfterTheSwap) {
  view->m_onDrawDC = [](CDC* pDC) {
    CBrush red(RGB(255, 0, 0));
    CRect box(10, 10, 30, 30);
    pDC->FillRect(&box, &red);
  };
  // Other suites' windows may cover ours on the shared display for a moment: raised and repainted until the
  // screen shows it.
  const bool shown = platformtest::WaitFor([&] {
    frame->BringWindowToTop();
    view->Invalidate(FALSE);
    platformtest::WaitForRepaint(*view);
    const platform::RgbImage screen = ScreenPixels(view);
    return screen.GetPixel(20, 20) == RGB(255, 0, 0) && screen.GetPixel(100, 20) == RGB(255, 255, 255);
  });
  EXPECT_TRUE(shown);
  view->m_onDrawDC = nullptr;
}

TEST_F(ViewGuiTest, ZoomAllWithAFilledAnEmptyAndNoDatabase) {
  C3dCamera* camera = view->GetCamera();
  double lx = 0, ly = 0, lz = 0;
  // A filled database, drawn with the display scale: the look-at point goes to the middle of what is drawn,
  // and every drawn corner (not the hidden points') shows.
  view->m_dDispScale[0] = view->m_dDispScale[1] = view->m_dDispScale[2] = 2.0;
  view->m_dDispOffset[2] = 10.0;
  view->m_beforeScene = [](UINT) {
    glTranslated(0.0, 0.0, 10.0);
    glScaled(2.0, 2.0, 2.0);
  };
  // The fit is painted by the event loop after the command.
  const int fitted = view->m_renders;
  Command(ID_KVVIEW_ZOOMALL);
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return view->m_renders > fitted; }, 5000));
  camera->GetLookAtPos(&lx, &ly, &lz);
  EXPECT_NEAR(lx, 0.0, 0.05);
  EXPECT_NEAR(lz, 10.0, 0.05);
  CRect client;
  view->GetClientRect(&client);
  client.InflateRect(1, 1);
  for (CGeoVertex corner : {CGeoVertex(-4.0, 4.0, 6.0), CGeoVertex(4.0, 4.0, 6.0), CGeoVertex(0.0, 4.0, 14.0),
                            CGeoVertex(0.0, -4.0, 12.0), CGeoVertex(-2.0, -4.0, 8.0)}) {
    const CPoint p = PixelOf(corner);
    EXPECT_TRUE(client.PtInRect(p)) << p.x << "," << p.y;
  }
  view->m_beforeScene = nullptr;
  view->m_dDispScale[0] = view->m_dDispScale[1] = view->m_dDispScale[2] = 1.0;
  view->m_dDispOffset[2] = 0.0;

  // An empty database: a zero box at the origin, nothing breaks.
  CKvCADDataBase empty;
  view->m_pDataBase = &empty;
  Command(ID_KVVIEW_ZOOMALL);
  camera->GetLookAtPos(&lx, &ly, &lz);
  EXPECT_TRUE(std::isfinite(lx) && std::isfinite(ly) && std::isfinite(lz));
  EXPECT_TRUE(std::isfinite(camera->GetFocalLength()));

  // No database: disabled, and the command only repaints.
  view->m_pDataBase = nullptr;
  EXPECT_EQ(Update(ID_KVVIEW_ZOOMALL).enabled, 0);
  EXPECT_EQ(Update(ID_KVVIEW_ZOOMRECT).enabled, 0);
  double ex = 0, ey = 0, ez = 0, ex2 = 0, ey2 = 0, ez2 = 0;
  camera->GetEyePos(&ex, &ey, &ez);
  platform::ui::PumpMessages(100);
  const int renders = view->m_renders;
  view->OnZoomAll();
  camera->GetEyePos(&ex2, &ey2, &ez2);
  EXPECT_EQ(ex2, ex);
  EXPECT_EQ(ez2, ez);
  EXPECT_TRUE(platform::ui::PumpUntil([&] { return view->m_renders > renders; }, 5000));
  platform::ui::PumpMessages(100);
  EXPECT_EQ(view->m_renders, renders + 1);
  view->m_pDataBase = &scene.db;
}

// A view that is not shown does no GL work for a zoom all: it neither measures nor paints its scene, and
// fits when it is next painted, as the same zoom all fits it on screen; a camera placed in between keeps its
// place.
TEST_F(ViewGuiTest, AViewNotShownFitsWhenItIsNextPainted) {
  C3dCamera* camera = view->GetCamera();
  Command(ID_KVVIEW_ZOOMALL);
  double fitted[3] = {0, 0, 0}, eye[3] = {0, 0, 0};
  camera->GetEyePos(&fitted[0], &fitted[1], &fitted[2]);
  int passes = 0;  // the scene drawn in any mode
  view->m_beforeScene = [&passes](UINT) { ++passes; };
  const struct {
    const char* what;
    bool placed;  ///< the camera placed after the zoom all
  } cases[] = {{"fitted when painted", false}, {"placed in between", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view->LookAlongY();
    frame->ShowWindow(SW_HIDE);
    ASSERT_FALSE(view->IsWindowVisible());
    passes = 0;
    view->OnZoomAll();
    EXPECT_EQ(passes, 0) << "the hidden view measured or painted its scene";
    camera->GetEyePos(&eye[0], &eye[1], &eye[2]);
    EXPECT_EQ(eye[1], -10.0);
    if (c.placed) camera->SetEyePos(0.0, -20.0, 0.0);
    const int renders = view->m_renders;
    frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(platform::ui::PumpUntil([&] { return view->m_renders > renders; }, 10000)) << "never painted";
    camera->GetEyePos(&eye[0], &eye[1], &eye[2]);
    for (int k = 0; k < 3; ++k) {
      const double expected = c.placed ? (k == 1 ? -20.0 : 0.0) : fitted[k];
      EXPECT_NEAR(eye[k], expected, 1e-6 * (1.0 + std::fabs(expected))) << k;
    }
  }
  view->m_beforeScene = nullptr;
}

TEST_F(ViewGuiTest, TextsTooSmallToReadAreDrawnAtTheLegibleSize) {
  // Texts drawn at the look-at point (the window's middle) in black, nothing else in the scene: the ink
  // above and beside the middle is at least as tall as the legible size's glyphs.
  CKvCADDataBase empty;
  view->m_pDataBase = &empty;
  HFONT tiny = CreateOverlayFont(-5, nullptr, FW_NORMAL, 0, 0);
  struct Case {
    const char* what;
    std::function<void()> draw;
  };
  const Case cases[] = {
      {"a bitmap text in the default font", [] { DrawTextDCToBMP(0, 0, "ZK12", nullptr, 1); }},
      {"a bitmap text in a five-pixel font", [tiny] { DrawTextDCToBMP(0, 0, "ZK12", tiny, 1); }},
      {"an outline text a hundredth of the view high",
       [] { G_cGLFont.DrawTextA(0.0f, 0.0f, 0.0f, "12.50", 0.05f, 0.0f, 1.0f, 90.0f, 0.0f, -1, -1); }},
  };
  const int legible = platform::ui::LegibleEmPixels();
  CRect client;
  view->GetClientRect(&client);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->m_beforeScene = [&c](UINT) {
      glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
      glDisable(GL_LIGHTING);
      glDisable(GL_TEXTURE_2D);
      glColor3f(0.0f, 0.0f, 0.0f);
      c.draw();
      glPopAttrib();
    };
    view->LookAlongY();
    int top = client.Height(), bottom = -1;
    const CPoint mid = client.CenterPoint();
    for (int y = std::max(0, static_cast<int>(mid.y) - 4 * legible); y <= mid.y + legible; ++y)
      for (int x = std::max(0, static_cast<int>(mid.x) - legible); x < std::min(client.Width(), static_cast<int>(mid.x) + 10 * legible); ++x)
        if (BackPixel(x, y, client.Height()) != RGB(255, 255, 255)) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(bottom, 0) << "nothing drawn";
    EXPECT_GE(bottom - top + 1, legible * 6 / 10) << "the ink spans rows " << top << ".." << bottom;
  }
  view->m_beforeScene = nullptr;
  ::DeleteObject(tiny);
  view->m_pDataBase = &scene.db;
}

/// The GL state a drawing pass may change: the stack depths, the matrix mode and the render mode.
std::vector<GLint> PassState() {
  std::vector<GLint> state;
  for (GLenum what : {GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH, GL_ATTRIB_STACK_DEPTH, GL_MATRIX_MODE,
                      GL_RENDER_MODE}) {
    GLint value = -1;
    glGetIntegerv(what, &value);
    state.push_back(value);
  }
  return state;
}

// A component that throws half way through its drawing (a matrix and attributes pushed, a glBegin open)
// while the view measures it for a fit, is fitted again after a size change, or is painted: the command, the
// size change or the paint ends in one message box, the GL and the text-mark hook are left as they were, and
// the next paint draws the scene.
TEST_F(ViewGuiTest, AComponentThatThrowsWhileDrawnLeavesTheViewAsItWas) {
  platform::CScriptedUi scripted;
  platform::SetUiProvider(&scripted);
  struct Case {
    const char* what;
    GLint failingMode;  ///< the render mode the drawing fails in
    std::function<void()> run;
  };
  const Case cases[] = {
      {"measured for a fit", GL_FEEDBACK, [&] { Command(ID_KVVIEW_ZOOMALL); }},
      {"measured again for a size change", GL_FEEDBACK,
       [&] {
         // A fitted view whose scene changed is measured again when its size changes.
         view->m_beforeScene = nullptr;
         Command(ID_KVVIEW_ZOOMALL);
         scene.AddPoint(0.0, 0.0, 0.0);
         view->m_beforeScene = failing;
         CRect rect;
         frame->GetWindowRect(&rect);
         frame->MoveWindow(0, 0, rect.Width() - 40, rect.Height() - 30);
         platform::ui::PumpUntil([&] { return !scripted.Boxes().empty(); }, 5000);
       }},
      {"painted", GL_RENDER, [&] { Paint(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted.ClearRecords();
    ASSERT_TRUE(view->MakeCurrent());
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    const std::vector<GLint> before = PassState();
    const GLint failingMode = c.failingMode;
    failing = [failingMode](UINT) {
      GLint mode = GL_RENDER;
      glGetIntegerv(GL_RENDER_MODE, &mode);
      if (mode != failingMode) return;
      glPushMatrix();
      glPushAttrib(GL_ENABLE_BIT);
      glBegin(GL_LINES);
      glVertex3d(0.0, 0.0, 0.0);
      throw std::runtime_error("component failed");
    };
    view->m_beforeScene = failing;
    c.run();
    view->m_beforeScene = nullptr;
    ASSERT_EQ(scripted.Boxes().size(), 1u);
    EXPECT_EQ(scripted.Boxes()[0].text, CString(kCommandFailed));
    EXPECT_EQ(GLTextMarks(), nullptr);
    ASSERT_TRUE(view->MakeCurrent());
    EXPECT_EQ(PassState(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    view->LookAlongY();
    CRect client;
    view->GetClientRect(&client);
    EXPECT_NE(BackPixel(client.CenterPoint().x, client.CenterPoint().y, client.Height()), RGB(255, 255, 255));
    EXPECT_EQ(PassState(), before);
  }
  platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
}

// A label too small to read is painted at the legible size, and the fit makes room for it as painted: after
// zoom all, the raised label at the scene's right edge lies inside the window.
TEST_F(ViewGuiTest, ARaisedLabelLiesInsideTheWindowAfterAFit) {
  view->m_beforeScene = [](UINT) {
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 0.0f, 0.0f);
    // Upright, facing the camera, from the far mesh's right corner rightward.
    G_cGLFont.DrawTextA(2.0f, 2.0f, -2.0f, "1234567890123456789012345678901234567890", 0.05f, 0.0f, 1.0f, 90.0f,
                        0.0f, -1, -1);
    glPopAttrib();
  };
  Command(ID_KVVIEW_ZOOMALL);
  view->Render();
  CRect client;
  view->GetClientRect(&client);
  int left = client.Width(), right = -1, top = client.Height(), bottom = -1;
  std::vector<GLubyte> rgb(static_cast<size_t>(client.Width()) * client.Height() * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, client.Width(), client.Height(), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x) {
      const GLubyte* p = &rgb[(static_cast<size_t>(client.Height() - 1 - y) * client.Width() + x) * 3];
      if (p[0] > 200 && p[1] < 80 && p[2] < 80)
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  view->m_beforeScene = nullptr;
  ASSERT_GE(right, 0) << "the label is not drawn";
  EXPECT_GE(bottom - top + 1, platform::ui::LegibleEmPixels() * 6 / 10) << "the label is not raised";
  EXPECT_GT(left, 0);
  EXPECT_GT(top, 0);
  EXPECT_LT(right, client.Width() - 1) << "the label is cut at the window's right side: " << left << ".." << right;
  EXPECT_LT(bottom, client.Height() - 1);
}

TEST_F(ViewGuiTest, SmallDatabaseShownTurnedZoomedAndPicked) {
  // Shown: fitted and painted, the nearer mesh covers the window centre on screen.
  Command(ID_KVVIEW_FRONTVIEW);
  ASSERT_TRUE(platformtest::WaitFor([&] { return !view->GetCamera()->IsAnimating(); }));
  Command(ID_KVVIEW_RIGHTVIEW);  // eye on -y, looking at the meshes' faces
  ASSERT_TRUE(platformtest::WaitFor([&] { return !view->GetCamera()->IsAnimating(); }));
  Command(ID_KVVIEW_ZOOMALL);
  const bool drawn = platformtest::WaitFor([&] {
    frame->BringWindowToTop();
    view->Invalidate(FALSE);
    platformtest::WaitForRepaint(*view);
    return ScreenPixels(view).GetPixel(Centre().x, Centre().y) != RGB(255, 255, 255);
  });
  EXPECT_TRUE(drawn);

  // Picked at the centre through the viewport: the nearer mesh.
  const int half = frame->GetSnapSize();
  const CPoint c = Centre();
  SELECT_BUFFER hits = view->GetHitsInRect(CRect(c.x - half, c.y - half, c.x + half, c.y + half), 0);
  EXPECT_EQ(view->GetTopObject(hits), scene.near);

  // Turned by the mouse and zoomed by the wheel: the pick still finds a mesh at the centre.
  Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, CPoint(100, 80), CPoint(110, 84));
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  Paint();
  hits = view->GetHitsInRect(CRect(c.x - half, c.y - half, c.x + half, c.y + half), 0);
  EXPECT_EQ(view->GetTopObject(hits), scene.near);
  EXPECT_EQ(view->GetTopObjectByType(hits, kTypeTriMesh), scene.near);

  // Zoomed by a window away from the meshes: the centre shows nothing to pick.
  Command(ID_KVVIEW_ZOOMRECT);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 2, 2);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, 12, 10);
  Mouse(WM_LBUTTONUP, 0, 12, 10);
  Paint();
  hits = view->GetHitsInRect(CRect(c.x - half, c.y - half, c.x + half, c.y + half), 0);
  EXPECT_EQ(view->GetTopObject(hits), nullptr);
}

}  // namespace
