// Frames, menus, toolbars, status bar, command routing and update handlers, docking and splitters, on the
// real toolkit under Xvfb.

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/resources.h"
#include "platform/ui/splitter_wnd.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace {

constexpr int kPumpTimeoutMs = platformtest::kUiWaitMs;

// Resource and command numbers of the test program.
constexpr UINT IDR_TESTFRAME = 900;
constexpr UINT IDR_TESTBAR = 901;
constexpr UINT IDR_SECONDBAR = 902;
constexpr UINT ID_CMD_FRAME = 35772;     // handled by the frame, with an update handler
constexpr UINT ID_CMD_VIEW = 35774;      // handled by the view and by the frame: the view wins
constexpr UINT ID_CMD_DOC = 35775;       // handled by the document
constexpr UINT ID_CMD_APP = 35776;       // handled by the application
constexpr UINT ID_CMD_EX = 35777;        // the frame's extended handler passes it on to the application
constexpr UINT ID_CMD_NONE = 35778;      // nobody handles it
constexpr UINT ID_CMD_RANGE1 = 35780;    // a range handled by one frame handler
constexpr UINT ID_CMD_RANGE3 = 35782;
constexpr UINT ID_PANE_COORD = 35790;    // a status pane filled by an update handler

std::vector<std::string> g_calls;

void RegisterTestResources() {
  platform::ui::RegisterStrings({
      {IDR_TESTFRAME, "测试程序\n测试文档"},
      {ID_CMD_FRAME, "读取三维模型数据\n读取数据"},
      {ID_CMD_VIEW, "输出模型\n输出"},
      {ID_CMD_APP, "应用命令\n应用"},
      {ID_PANE_COORD, "X=0000.00"},
  });
  platform::ui::RegisterMenu(IDR_TESTFRAME, {
                                                platform::ui::MenuPopup("文件(&F)"),
                                                platform::ui::MenuItem(ID_CMD_FRAME, "读取三维模型数据(&O)...\tCtrl+O"),
                                                platform::ui::MenuItem(ID_CMD_VIEW, "输出模型..."),
                                                platform::ui::MenuSeparator(),
                                                platform::ui::MenuItem(ID_CMD_DOC, "文档命令"),
                                                platform::ui::MenuItem(ID_CMD_APP, "应用命令"),
                                                platform::ui::MenuItem(ID_CMD_NONE, "无处理命令"),
                                                platform::ui::MenuPopup("范围"),
                                                platform::ui::MenuItem(ID_CMD_RANGE1, "一"),
                                                platform::ui::MenuItem(ID_CMD_RANGE1 + 1, "二"),
                                                platform::ui::MenuEnd(),
                                                platform::ui::MenuEnd(),
                                                platform::ui::MenuPopup("工具栏(&B)"),
                                                platform::ui::MenuItem(ID_VIEW_TOOLBAR, "工具栏"),
                                                platform::ui::MenuEnd(),
                                            });
  platform::ui::RegisterToolBar(IDR_TESTBAR, {16, 15, {ID_CMD_FRAME, ID_SEPARATOR, ID_CMD_VIEW, ID_CMD_NONE}, nullptr});
  // Two 16 x 15 button images side by side, the first red, the second blue ("." is transparent).
  static const char* const kSecondBarXpm[] = {
      "32 15 3 1", ". c None", "r c #FF0000", "b c #0000FF",
      "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb", "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb", "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb",
      "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb", "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb", "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb",
      "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb", "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb", "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb",
      "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb", "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb", "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb",
      "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb", "rrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbb", "................................"};
  platform::ui::RegisterToolBar(IDR_SECONDBAR, {16, 15, {ID_CMD_APP, ID_CMD_DOC}, kSecondBarXpm});
}

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)

 protected:
  void OnDocCmd() { g_calls.push_back("doc"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
  ON_COMMAND(ID_CMD_DOC, OnDocCmd)
END_MESSAGE_MAP()

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)

 protected:
  void OnViewCmd() { g_calls.push_back("view"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
  ON_COMMAND(ID_CMD_VIEW, OnViewCmd)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CTestFrame)

 public:
  CToolBar m_wndToolBar;
  CToolBar m_wndSecondBar;
  CStatusBar m_wndStatusBar;
  BOOL m_enableFrameCmd = TRUE;
  int m_checkFrameCmd = 0;
  CString m_coordText = "X=12.50";

 protected:
  int OnCreate(LPCREATESTRUCT lpcs) override {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS) ||
        !m_wndToolBar.LoadToolBar(IDR_TESTBAR))
      return -1;
    if (!m_wndSecondBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 0xE805) ||
        !m_wndSecondBar.LoadToolBar(IDR_SECONDBAR))
      return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_PANE_COORD, ID_INDICATOR_CAPS};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 3)) return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndSecondBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    DockControlBar(&m_wndSecondBar);
    return 0;
  }
  void OnFrameCmd() { g_calls.push_back("frame"); }
  void OnFrameViewCmd() { g_calls.push_back("frame-view"); }
  void OnUpdateFrameCmd(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_enableFrameCmd);
    pCmdUI->SetCheck(m_checkFrameCmd);
  }
  void OnRange(UINT nID) { g_calls.push_back("range" + std::to_string(nID - ID_CMD_RANGE1)); }
  BOOL OnEx(UINT) {
    g_calls.push_back("frame-ex");
    return FALSE;  // not taken: the route goes on
  }
  void OnUpdateCoord(CCmdUI* pCmdUI) { pCmdUI->SetText(m_coordText); }
  void OnUpdateDocText(CCmdUI* pCmdUI) { pCmdUI->SetText(m_docText); }

 public:
  CString m_docText = "文档命令";
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_CMD_FRAME, OnFrameCmd)
  ON_UPDATE_COMMAND_UI(ID_CMD_FRAME, OnUpdateFrameCmd)
  ON_COMMAND(ID_CMD_VIEW, OnFrameViewCmd)
  ON_COMMAND_RANGE(ID_CMD_RANGE1, ID_CMD_RANGE3, OnRange)
  ON_COMMAND_EX(ID_CMD_EX, OnEx)
  ON_UPDATE_COMMAND_UI(ID_PANE_COORD, OnUpdateCoord)
  ON_UPDATE_COMMAND_UI(ID_CMD_DOC, OnUpdateDocText)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("测试程序") {}

 protected:
  void OnAppCmd() { g_calls.push_back("app"); }
  void OnAppEx() { g_calls.push_back("app-ex"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(ID_CMD_APP, OnAppCmd)
  ON_COMMAND(ID_CMD_EX, OnAppEx)
END_MESSAGE_MAP()

/// A frame, view and document from a single-document template.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestResources();
    g_calls.clear();
    app = new CTestApp;
    app->AddDocTemplate(new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                               RUNTIME_CLASS(CTestView)));
    app->OnFileNew();
    frame = dynamic_cast<CTestFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CWnd* view = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(view, nullptr);
    platformtest::WaitForPaint(*view);
  }
  void TearDown() override {
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    delete app;
  }
  /// Chooses a menu item as the toolkit reports it.
  void ChooseMenuItem(UINT id) {
    wxCommandEvent e(wxEVT_MENU, platform::ui::ToWxId(id));
    e.SetEventObject(frame->GetPeer());
    frame->GetPeer()->ProcessWindowEvent(e);
  }
  /// Opens popup `index` of the menu bar as the toolkit reports it.
  void OpenPopup(size_t index) {
    wxMenuBar* bar = static_cast<wxFrame*>(frame->GetPeer())->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    wxMenuEvent e(wxEVT_MENU_OPEN, 0, bar->GetMenu(index));
    e.SetEventObject(frame->GetPeer());
    frame->GetPeer()->ProcessWindowEvent(e);
  }
  wxMenuItem* ToolkitItem(UINT id) {
    return static_cast<wxFrame*>(frame->GetPeer())->GetMenuBar()->FindItem(platform::ui::ToWxId(id));
  }

  CTestApp* app = nullptr;
  CTestFrame* frame = nullptr;
};

TEST_F(FrameTest, MenuCommandsFollowTheRouteViewDocumentFrameApplication) {
  ChooseMenuItem(ID_CMD_VIEW);   // view before frame
  ChooseMenuItem(ID_CMD_DOC);    // the view's document
  ChooseMenuItem(ID_CMD_FRAME);  // the frame itself
  ChooseMenuItem(ID_CMD_APP);    // the application last
  ChooseMenuItem(ID_CMD_EX);     // an extended handler that declines passes it on
  ChooseMenuItem(ID_CMD_RANGE1 + 1);
  ChooseMenuItem(ID_CMD_NONE);   // nobody: nothing happens
  EXPECT_EQ(g_calls, (std::vector<std::string>{"view", "doc", "frame", "app", "frame-ex", "app-ex", "range1"}));

  // A command its update handler disables does not run.
  g_calls.clear();
  frame->m_enableFrameCmd = FALSE;
  ChooseMenuItem(ID_CMD_FRAME);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(FrameTest, UpdateHandlersEnableAndCheckMenuItems) {
  frame->m_enableFrameCmd = FALSE;
  OpenPopup(0);
  CMenu* file = frame->GetMenu()->GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->GetMenuState(ID_CMD_FRAME, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(ToolkitItem(ID_CMD_FRAME)->IsEnabled());
  // Without an update handler an item is enabled when some target handles it.
  EXPECT_FALSE(file->GetMenuState(ID_CMD_VIEW, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(file->GetMenuState(ID_CMD_APP, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(file->GetMenuState(ID_CMD_NONE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(ToolkitItem(ID_CMD_NONE)->IsEnabled());
  EXPECT_TRUE(ToolkitItem(ID_CMD_APP)->IsEnabled());

  frame->m_enableFrameCmd = TRUE;
  frame->m_checkFrameCmd = 1;
  OpenPopup(0);
  EXPECT_FALSE(file->GetMenuState(ID_CMD_FRAME, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(file->GetMenuState(ID_CMD_FRAME, MF_BYCOMMAND) & MF_CHECKED);
  ASSERT_NE(ToolkitItem(ID_CMD_FRAME), nullptr);
  EXPECT_TRUE(ToolkitItem(ID_CMD_FRAME)->IsEnabled());
  EXPECT_TRUE(ToolkitItem(ID_CMD_FRAME)->IsChecked());
  // The item keeps its text, accelerator included.
  CString text;
  file->GetMenuString(ID_CMD_FRAME, text, MF_BYCOMMAND);
  EXPECT_EQ(text, CString("读取三维模型数据(&O)...\tCtrl+O"));

  // An update handler can rename its item.
  frame->m_docText = "文档命令 (2)";
  OpenPopup(0);
  file->GetMenuString(ID_CMD_DOC, text, MF_BYCOMMAND);
  EXPECT_EQ(text, CString("文档命令 (2)"));
  EXPECT_EQ(platform::ui::FromWx(ToolkitItem(ID_CMD_DOC)->GetItemLabel()), CString("文档命令 (2)"));
  EXPECT_TRUE(ToolkitItem(ID_CMD_DOC)->IsEnabled());

  // The toolbar toggle is checked while the toolbar shows.
  OpenPopup(1);
  EXPECT_TRUE(frame->GetMenu()->GetSubMenu(1)->GetMenuState(ID_VIEW_TOOLBAR, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(FrameTest, ToolbarButtonRunsTheCommandAndFollowsItsUpdateHandler) {
  wxWindow* bar = frame->m_wndToolBar.GetPeer();
  wxCommandEvent click(wxEVT_TOOL, platform::ui::ToWxId(ID_CMD_FRAME));
  click.SetEventObject(bar);
  bar->ProcessWindowEvent(click);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"frame"}));

  EXPECT_EQ(frame->m_wndToolBar.GetCount(), 4);
  EXPECT_EQ(frame->m_wndToolBar.CommandToIndex(ID_CMD_VIEW), 2);
  EXPECT_EQ(frame->m_wndToolBar.GetButtonStyle(1), TBBS_SEPARATOR);
  // The idle loop runs the update handlers of the buttons.
  frame->m_enableFrameCmd = FALSE;
  frame->m_checkFrameCmd = 1;
  ASSERT_TRUE(platform::ui::PumpUntil(
      [&] {
        const UINT style = frame->m_wndToolBar.GetButtonStyle(0);
        return (style & TBBS_DISABLED) && (style & TBBS_CHECKED);
      },
      kPumpTimeoutMs));
  wxAuiToolBar* tb = static_cast<wxAuiToolBar*>(bar);
  EXPECT_TRUE(tb->FindToolByIndex(0)->GetState() & wxAUI_BUTTON_STATE_CHECKED);
  EXPECT_FALSE(tb->GetToolEnabled(platform::ui::ToWxId(ID_CMD_FRAME)));
  EXPECT_TRUE(frame->m_wndToolBar.GetButtonStyle(3) & TBBS_DISABLED);  // no handler anywhere
  EXPECT_FALSE(frame->m_wndToolBar.GetButtonStyle(2) & TBBS_DISABLED);

  // Disabled, the button's command does not run even when clicked.
  g_calls.clear();
  bar->ProcessWindowEvent(click);
  EXPECT_TRUE(g_calls.empty());

  // Button images come from the resource's picture, one per button, in the bar's button size.
  wxAuiToolBar* second = static_cast<wxAuiToolBar*>(frame->m_wndSecondBar.GetPeer());
  const wxImage red = second->FindToolByIndex(0)->GetBitmapBundle().GetBitmap(wxDefaultSize).ConvertToImage();
  const wxImage blue = second->FindToolByIndex(1)->GetBitmapBundle().GetBitmap(wxDefaultSize).ConvertToImage();
  EXPECT_EQ(red.GetWidth(), 16);
  EXPECT_EQ(red.GetRed(3, 3), 255);
  EXPECT_EQ(blue.GetBlue(3, 3), 255);
  EXPECT_EQ(blue.GetRed(3, 3), 0);

  // The tooltip comes from the string after the line break.
  EXPECT_EQ(platform::ui::FromWx(tb->GetToolShortHelp(platform::ui::ToWxId(ID_CMD_FRAME))), CString("读取数据"));
}

/// What the screen shows of a window's client area.
wxImage ScreenImage(wxWindow* w) {
  const wxSize size = w->GetClientSize();
  wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
  {
    wxMemoryDC memory(bitmap);
    wxClientDC screen(w);
    memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, 0, 0);
  }
  return bitmap.ConvertToImage();
}

/// How many pixels of the image have the colour.
int CountColour(const wxImage& image, const wxColour& colour) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
          image.GetBlue(x, y) == colour.Blue())
        ++count;
  return count;
}

/// The colour most pixels of the toolbar button's own image have, with their number.
std::pair<wxColour, int> MainColourOfButton(wxAuiToolBar* bar, int index) {
  const wxImage image = bar->FindToolByIndex(index)->GetBitmapBundle().GetBitmap(wxDefaultSize).ConvertToImage();
  std::map<unsigned long, int> counts;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      ++counts[(static_cast<unsigned long>(image.GetRed(x, y)) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y)];
  const auto best = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  return {wxColour(static_cast<unsigned char>(best->first >> 16), static_cast<unsigned char>(best->first >> 8),
                   static_cast<unsigned char>(best->first)),
          best->second};
}

TEST_F(FrameTest, DockedToolbarsShowTheirButtonPicturesOnScreen) {
  frame->MoveWindow(40, 40, 640, 400);
  frame->RecalcLayout();
  wxAuiToolBar* generated = static_cast<wxAuiToolBar*>(frame->m_wndToolBar.GetPeer());
  wxAuiToolBar* strip = static_cast<wxAuiToolBar*>(frame->m_wndSecondBar.GetPeer());
  const wxColour red(255, 0, 0), blue(0, 0, 255);
  // The strip's buttons are 16 x 14 pixels of red and of blue; the first bar's resource has no picture, so its
  // first button shows one of the platform's making. Other suites' windows may cover ours on the shared display for
  // a moment: the frame is raised and the screen read again.
  const std::pair<wxColour, int> tile = MainColourOfButton(generated, 0);
  ASSERT_GT(tile.second, 16 * 15 / 3);
  wxImage onStrip, onGenerated;
  platformtest::WaitFor([&] {
    frame->BringWindowToTop();
    onStrip = ScreenImage(strip);
    onGenerated = ScreenImage(generated);
    return CountColour(onStrip, red) >= 16 * 14 && CountColour(onStrip, blue) >= 16 * 14 &&
           CountColour(onGenerated, tile.first) >= tile.second;
  });
  EXPECT_GE(CountColour(onStrip, red), 16 * 14);
  EXPECT_GE(CountColour(onStrip, blue), 16 * 14);
  EXPECT_GE(CountColour(onGenerated, tile.first), tile.second);
}

TEST_F(FrameTest, StatusBarPanesFollowUpdateHandlers) {
  CStatusBar& status = frame->m_wndStatusBar;
  EXPECT_EQ(status.GetCount(), 3);
  EXPECT_EQ(status.GetPaneText(0), CString("就绪"));
  EXPECT_EQ(status.CommandToIndex(ID_PANE_COORD), 1);
  // In the programs the coordinates change with a message (a mouse move); the idle update after it shows them.
  frame->m_coordText = "X=3512345.68";
  frame->PostMessage(WM_NULL, 0, 0);
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return status.GetPaneText(1) == CString("X=3512345.68"); }, kPumpTimeoutMs));
  wxStatusBar* bar = static_cast<wxStatusBar*>(status.GetPeer());
  EXPECT_EQ(platform::ui::FromWx(bar->GetStatusText(1)), CString("X=3512345.68"));
  frame->SetMessageText("正在读取");
  EXPECT_EQ(platform::ui::FromWx(bar->GetStatusText(0)), CString("正在读取"));
  EXPECT_EQ(frame->GetMessageBar(), &status);
}

TEST_F(FrameTest, BarsToggleAndDockOnOneRow) {
  CToolBar& first = frame->m_wndToolBar;
  CToolBar& second = frame->m_wndSecondBar;
  UINT side = 0;
  int row1 = -1, row2 = -1, pos1 = -1, pos2 = -1;
  ASSERT_TRUE(frame->GetBarDockPosition(&first, &side, &row1, &pos1));
  EXPECT_EQ(side, AFX_IDW_DOCKBAR_TOP);
  ASSERT_TRUE(frame->GetBarDockPosition(&second, &side, &row2, &pos2));
  EXPECT_NE(row1, row2);  // docked without a rectangle: a row each

  // Docked at the first bar's rectangle moved one pixel right: same row, right after it.
  frame->RecalcLayout();
  CRect rect;
  first.GetWindowRect(&rect);
  rect.OffsetRect(1, 0);
  frame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, &rect);
  ASSERT_TRUE(frame->GetBarDockPosition(&first, &side, &row1, &pos1));
  ASSERT_TRUE(frame->GetBarDockPosition(&second, &side, &row2, &pos2));
  EXPECT_EQ(row1, row2);
  EXPECT_EQ(pos2, pos1 + 1);

  // ID_VIEW_TOOLBAR toggles the bar with that id.
  EXPECT_TRUE(first.IsVisible());
  ChooseMenuItem(ID_VIEW_TOOLBAR);
  EXPECT_FALSE(first.IsVisible());
  frame->ShowControlBar(&first, TRUE, FALSE);
  EXPECT_TRUE(first.IsVisible());
  EXPECT_EQ(frame->GetControlBar(0xE805), &second);
}

TEST_F(FrameTest, LayoutInsetsKeepTheSidesFreeAroundBarsAndView) {
  CWnd* view = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
  ASSERT_NE(view, nullptr);
  auto placeIn = [&](const CWnd& w) {
    CRect rc;
    w.GetWindowRect(&rc);
    frame->ScreenToClient(&rc);
    return rc;
  };
  CRect client;
  frame->GetClientRect(&client);
  frame->RecalcLayout();
  const CRect before = placeIn(*view), bar = placeIn(frame->m_wndToolBar);
  EXPECT_EQ(frame->GetLayoutInsets(), CRect(0, 0, 0, 0));

  // Left 24, top 10, right 30, bottom 5 pixels stay free at the next layout; the view and the toolbar move
  // inside, also when the frame is resized.
  frame->SetLayoutInsets(CRect(24, 10, 30, 5));
  EXPECT_EQ(frame->GetLayoutInsets(), CRect(24, 10, 30, 5));
  frame->RecalcLayout();
  const CRect after = placeIn(*view);
  EXPECT_EQ(placeIn(frame->m_wndToolBar).TopLeft(), bar.TopLeft() + CPoint(24, 10));
  EXPECT_EQ(after.left, before.left + 24);
  EXPECT_EQ(after.right, before.right - 30);
  EXPECT_EQ(after.bottom, before.bottom - 5);
  frame->MoveWindow(0, 0, 700, 500);
  platformtest::WaitForSize(*frame);
  platformtest::WaitFor([&] { return placeIn(*view) != after; });  // laid out again at the new size
  frame->GetClientRect(&client);
  EXPECT_EQ(placeIn(*view).right, client.right - 30);
  EXPECT_EQ(placeIn(*view).bottom, client.bottom - 5);

  frame->SetLayoutInsets(CRect(0, 0, 0, 0));
  frame->RecalcLayout();
  EXPECT_EQ(placeIn(*view).right, client.right);
}

TEST_F(FrameTest, MenuChangesShowAfterDrawMenuBar) {
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, ID_CMD_APP, "应用(&A)");
  CMenu* bar = frame->GetMenu();
  ASSERT_TRUE(bar->InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), "视图(&V)"));
  frame->DrawMenuBar();
  wxMenuBar* wxbar = static_cast<wxFrame*>(frame->GetPeer())->GetMenuBar();
  ASSERT_EQ(wxbar->GetMenuCount(), 3u);
  EXPECT_EQ(platform::ui::FromWx(wxbar->GetMenuLabel(1)), CString("视图(&V)"));
  // The popup is shared: it outlives the CMenu that made it.
  popup.DestroyMenu();
  EXPECT_EQ(bar->GetSubMenu(1)->GetMenuItemID(0), ID_CMD_APP);
  EXPECT_EQ(bar->GetMenuItemID(1), static_cast<UINT>(-1));
  EXPECT_TRUE(bar->RemoveMenu(1, MF_BYPOSITION));
  frame->DrawMenuBar();
  EXPECT_EQ(static_cast<wxFrame*>(frame->GetPeer())->GetMenuBar()->GetMenuCount(), 2u);
}

TEST_F(FrameTest, ToolkitProviderIsInstalledAndShowsProgressInTheStatusBar) {
  EXPECT_EQ(&platform::Ui(), &platform::ui::ToolkitUiProvider());
  platform::IUiProvider& ui = platform::ui::ToolkitUiProvider();
  wxStatusBar* bar = static_cast<wxStatusBar*>(frame->m_wndStatusBar.GetPeer());
  ui.ProgressBegin("读取钻孔", 0, 200);
  EXPECT_EQ(platform::ui::FromWx(bar->GetStatusText(0)), CString("读取钻孔"));
  ui.ProgressStep(50);
  EXPECT_EQ(platform::ui::FromWx(bar->GetStatusText(0)), CString("读取钻孔 25%"));
  ui.ProgressEnd();
  EXPECT_TRUE(bar->GetStatusText(0).empty());
}

TEST(FrameLayout, AFrameIsFrozenOnlyForLayoutChangesOnceShown) {
  RegisterTestResources();
  CTestApp app;
  app.AddDocTemplate(new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                            RUNTIME_CLASS(CTestView)));
  app.OnFileNew();  // made, laid out and shown
  CWnd* frame = app.m_pMainWnd;
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->GetPeer()->IsFrozen()) << "frozen while being made";
  ASSERT_TRUE(platform::ui::PumpUntil([frame] { return frame->GetPeer()->IsShownOnScreen(); }, 10000));
  static_cast<CFrameWnd*>(frame)->RecalcLayout();
  EXPECT_TRUE(frame->GetPeer()->IsFrozen()) << "a shown frame's layout paints at once";
  EXPECT_TRUE(platform::ui::PumpUntil([frame] { return !frame->GetPeer()->IsFrozen(); }, 10000));
  frame->DestroyWindow();
  platform::ui::PumpMessages(30);
}

TEST_F(FrameTest, ShowsMaximisedOverTheWorkArea) {
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  platformtest::WaitForSize(*frame);
  platformtest::WaitFor([&] {
    CRect shown;
    frame->GetWindowRect(&shown);
    return shown.Width() >= 1200;
  });
  CRect rect;
  frame->GetWindowRect(&rect);
  EXPECT_GE(rect.Width(), 1200);  // the Xvfb screen is 1280 wide
  EXPECT_TRUE(frame->IsWindowVisible());
}

TEST_F(FrameTest, ChineseFrameTitleReadsBackEqual) {
  const char* title = "甲方设计院三维地质基础应用系统 ";
  frame->SetWindowText(title);
  CString text;
  frame->GetWindowText(text);
  EXPECT_EQ(text, CString(title));
  EXPECT_EQ(platform::ui::FromWx(static_cast<wxFrame*>(frame->GetPeer())->GetTitle()), CString(title));
}

// --- The application's loop ------------------------------------------------------------------------------------

class CLoopFrame : public CFrameWnd {
 protected:
  LRESULT OnCloseRequest(WPARAM, LPARAM) {
    SendMessage(WM_CLOSE);
    return 0;
  }
  void OnTimer(UINT_PTR) override { PostQuitMessage(1); }  // only if the loop never ended by itself
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLoopFrame, CFrameWnd)
  ON_MESSAGE(WM_USER + 1, OnCloseRequest)
END_MESSAGE_MAP()

class CLoopApp : public CWinApp {
 public:
  int m_idleCalls = 0;
  BOOL InitInstance() override {
    CFrameWnd* frame = new CLoopFrame;
    if (!frame->Create(nullptr, "循环", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100))) return FALSE;
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->PostMessage(WM_USER + 1);  // closes the main window once the loop runs
    frame->SetTimer(99, 5000);
    return TRUE;
  }
  BOOL OnIdle(LONG lCount) override {
    ++m_idleCalls;
    return CWinApp::OnIdle(lCount);
  }
  int ExitInstance() override {
    CWinApp::ExitInstance();
    return 3;
  }
};

TEST(Application, RunsItsLoopUntilTheMainWindowCloses) {
  CLoopApp app;
  // Arguments arrive as UTF-8 ("数据.mdb") and are kept as GBK.
  char arg0[] = "/opt/stratomill/bin/stratomill";
  char arg1[] = "C:/a|b.mdb";
  char arg2[] = "12";
  char arg3[] = "-4.2QR2";
  char arg4[] = "\xE6\x95\xB0\xE6\x8D\xAE.mdb";
  char* argv[] = {arg0, arg1, arg2, arg3, arg4, nullptr};
  EXPECT_EQ(AfxWinMain(5, argv), 3);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_GT(app.m_idleCalls, 0);
  EXPECT_STREQ(app.m_lpCmdLine, "C:/a|b.mdb 12 -4.2QR2 数据.mdb");
  ASSERT_EQ(app.GetArgs().GetSize(), 4);
  EXPECT_EQ(app.GetArgs()[3], CString("数据.mdb"));
  EXPECT_STREQ(app.m_pszExeName, "stratomill");
  EXPECT_STREQ(app.m_pszAppName, "stratomill");  // no name given: the program's
  EXPECT_TRUE(platform::ui::IsToolkitRunning());   // the test's toolkit stays up
  platformtest::WaitForDestroyedWindows();
}

// --- Rest ----------------------------------------------------------------------------------------------------

constexpr UINT ID_PANE_REST = 35791;
constexpr UINT_PTR kCloseTimer = 1, kGuardTimer = 2;

/// A frame like the programs': a docked toolbar, key indicators, and an update handler that does what their
/// bars do: it repaints its bar on every update, and the toolkit answers with a mouse motion to where the
/// mouse already is.
class CRestFrame : public CFrameWnd {
 public:
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;
  /// Where the frame counts its bar's updates: the frame deletes itself when it closes, before the count is read.
  int* m_updates = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT lpcs) override {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS) ||
        !m_wndToolBar.LoadToolBar(IDR_TESTBAR))
      return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_PANE_REST, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                      ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 5)) return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    return 0;
  }
  void OnUpdateRest(CCmdUI* pCmdUI) {
    ++*m_updates;
    pCmdUI->SetText("静止");
    m_wndStatusBar.Invalidate();
    m_wndStatusBar.UpdateWindow();
    wxMouseEvent echo(wxEVT_MOTION);
    echo.SetPosition(wxPoint(5, 5));
    echo.SetEventObject(m_wndStatusBar.GetPeer());
    m_wndStatusBar.GetPeer()->ProcessWindowEvent(echo);
  }
  void OnTimer(UINT_PTR id) override {
    if (id == kCloseTimer) SendMessage(WM_CLOSE);
    else PostQuitMessage(1);  // only if the close never came
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRestFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_UPDATE_COMMAND_UI(ID_PANE_REST, OnUpdateRest)
END_MESSAGE_MAP()

class CRestApp : public CWinApp {
 public:
  CRestFrame* m_frame = nullptr;
  int m_idleUpdates = 0;
  int m_frameUpdates = 0;
  BOOL InitInstance() override {
    m_frame = new CRestFrame;
    m_frame->m_updates = &m_frameUpdates;
    if (!m_frame->Create(nullptr, "静止", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 200))) return FALSE;
    m_pMainWnd = m_frame;
    m_frame->ShowWindow(SW_SHOW);
    m_frame->SetTimer(kCloseTimer, 1000);
    m_frame->SetTimer(kGuardTimer, 10000);
    return TRUE;
  }
  BOOL OnIdle(LONG lCount) override {
    if (lCount == 0) ++m_idleUpdates;
    return CWinApp::OnIdle(lCount);
  }
};

TEST(Application, IdleUpdateRunsOncePerEmptiedQueueAndThenRests) {
  // A second without input: the idle update runs after showing, the bar's repaints and the one timer tick,
  // a bounded number of times, not once per repaint it caused itself.
  RegisterTestResources();
  CRestApp app;
  char arg0[] = "rest";
  char* argv[] = {arg0, nullptr};
  EXPECT_EQ(AfxWinMain(1, argv), 0);
  EXPECT_GT(app.m_frameUpdates, 0);
  EXPECT_LE(app.m_idleUpdates, 20);
  platformtest::WaitForDestroyedWindows();
}

// --- Splitters ----------------------------------------------------------------------------------------------

class CPaneView : public CView {
  DECLARE_DYNCREATE(CPaneView)
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

class CSplitFrame : public CFrameWnd {
 public:
  CSplitterWnd m_wndSplitter;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    if (!m_wndSplitter.CreateStatic(this, 1, 2)) return FALSE;
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(100, 100), pContext) ||
        !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CPaneView), CSize(100, 100), pContext))
      return FALSE;
    m_wndSplitter.SetColumnInfo(0, 150, 10);
    m_wndSplitter.SetColumnInfo(1, 100, 10);
    return TRUE;
  }
};

TEST(Splitter, LaysOutPanesAndMovesABarByDragging) {
  CSplitFrame* frame = new CSplitFrame;
  ASSERT_TRUE(frame->Create(nullptr, "splitter", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
  frame->ShowWindow(SW_SHOW);
  frame->RecalcLayout();
  CSplitterWnd& sp = frame->m_wndSplitter;
  CRect client;
  platformtest::WaitFor([&] {
    sp.GetClientRect(&client);
    return client.Width() > 300;
  });
  sp.GetClientRect(&client);
  ASSERT_GT(client.Width(), 300);
  int cur = 0, minimum = 0;
  sp.GetColumnInfo(0, cur, minimum);
  EXPECT_EQ(cur, 150);
  EXPECT_EQ(minimum, 10);
  // Border 2, first column 150, gap 7, the rest to the last column.
  CRect left, right;
  sp.GetPane(0, 0)->GetWindowRect(&left);
  sp.GetPane(0, 1)->GetWindowRect(&right);
  EXPECT_EQ(left.Width(), 150);
  EXPECT_EQ(right.Width(), client.Width() - 2 * 2 - 150 - 7);
  EXPECT_EQ(sp.GetPane(0, 0)->GetDlgCtrlID(), sp.IdFromRowCol(0, 0));

  // The bar lies right of the first column.
  const CPoint onBar(2 + 150 + 3, 50);
  EXPECT_EQ(sp.HitTest(onBar), CSplitterWnd::hSplitterBar1);
  EXPECT_EQ(sp.HitTest(CPoint(60, 50)), CSplitterWnd::noHit);
  // Dragging it 40 pixels right widens the first column by 40.
  sp.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onBar.x, onBar.y));
  sp.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(onBar.x + 40, onBar.y));
  sp.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(onBar.x + 40, onBar.y));
  sp.GetColumnInfo(0, cur, minimum);
  EXPECT_EQ(cur, 190);

  // An ideal size below the minimum hides the column; the other takes the width.
  sp.SetColumnInfo(0, 5, 10);
  sp.RecalcLayout();
  sp.GetColumnInfo(0, cur, minimum);
  EXPECT_EQ(cur, 0);
  sp.GetColumnInfo(1, cur, minimum);
  EXPECT_EQ(cur, client.Width() - 2 * 2 - 7);
  frame->DestroyWindow();  // deletes the frame
  platformtest::WaitForDestroyedWindows();
}

}  // namespace

namespace {

/// A child's window rectangle in its parent's client coordinates (GetWindowRect, then the parent's
/// ScreenToClient), as MFC code places one window over another.
CRect PlaceInParent(CWnd& child, CWnd& parent) {
  CRect r;
  child.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  return r;
}

}  // namespace

TEST(WindowRect, ChildRectangleIsItsOuterPlaceInTheParentAlsoBeforeTheParentShows) {
  const struct {
    const char* what;
    DWORD style;
  } cases[] = {
      {"plain child frame", WS_CHILD | WS_VISIBLE},
      {"bordered child frame", WS_CHILD | WS_VISIBLE | WS_BORDER},
  };
  for (const auto& c : cases) {
    CFrameWnd* top = new CFrameWnd;  // frames delete themselves
    ASSERT_TRUE(top->Create(nullptr, "top", WS_OVERLAPPEDWINDOW, CRect(40, 40, 440, 340)));
    CFrameWnd* child = new CFrameWnd;
    ASSERT_TRUE(child->Create(nullptr, nullptr, c.style, CRect(12, 20, 172, 120), top));
    EXPECT_EQ(PlaceInParent(*child, *top), CRect(12, 20, 172, 120)) << c.what << ", hidden parent";
    top->ShowWindow(SW_SHOW);
    platformtest::WaitForPaint(*top);
    child->MoveWindow(30, 8, 100, 60);
    EXPECT_EQ(PlaceInParent(*child, *top), CRect(30, 8, 130, 68)) << c.what << ", shown parent";
    top->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
  }
}
