// The workspace bar in the main frame on the example survey project under the toolkit: its tabs and panels,
// the tab changes that show each tab's model, the pin that lends the panels to the auto-hide strip of the
// bar's dock side, the slide-out of each panel, the restore through the slide-out window's pin, the floating
// bar without a pin and the bar's toggle command.

#include <wx/event.h>
#include <wx/window.h>

#include <cstdio>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "platform/tests/ui_waits.h"
#include "stratomill/workspace_bar.h"
#include "stratomill/workspace_panels.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

using frametest::FrameTest;
using frametest::Start;
using namespace workspace;

constexpr int kPumpTimeoutMs = platformtest::kUiWaitMs;

TEST(WorkspaceBarOrder, PinAndRestoreOrders) {
  int count = 0;
  const PanelEntry* pin = PinOrder(&count);
  struct Entry {
    std::string text;
    int image;
    int tab;
  };
  const Entry expected[] = {{"钻孔", 2, kTabZuanKong}, {"地形", 3, kTabTerrain}, {"模型", 0, kTabModel}};
  ASSERT_EQ(count, 3);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(pin[i].text, expected[i].text) << i;
    EXPECT_EQ(pin[i].image, expected[i].image) << i;
    EXPECT_EQ(pin[i].tab, expected[i].tab) << i;
  }
  const int* restore = RestoreOrder(&count);
  EXPECT_EQ(std::vector<int>(restore, restore + count), (std::vector<int>{kTabZuanKong, kTabModel, kTabTerrain}));

  const std::pair<UINT, int> sides[] = {{AFX_IDW_DOCKBAR_TOP, autohide::kTop},
                                        {AFX_IDW_DOCKBAR_LEFT, autohide::kLeft},
                                        {AFX_IDW_DOCKBAR_RIGHT, autohide::kRight},
                                        {AFX_IDW_DOCKBAR_BOTTOM, autohide::kBottom},
                                        {AFX_IDW_DOCKBAR_FLOAT, -1},
                                        {0, -1}};
  for (const auto& [dock, side] : sides) EXPECT_EQ(StripSideOfDockBar(dock), side) << dock;
}

Start ExampleStart() {
  Start start;
  start.source = EXAMPLE_SURVEY_DB;
  start.project = 1;
  return start;
}

CRect WindowRect(const CWnd& w) {
  CRect rc;
  w.GetWindowRect(&rc);
  return rc;
}

class WorkspaceBarTest : public FrameTest {
 protected:
  CWorkspaceBar& Bar() { return frame->m_wndWorkspace; }

  /// The panels that are shown, by tab.
  std::vector<int> ShownPanels() {
    std::vector<int> shown;
    for (int tab = 0; tab < 3; ++tab)
      if (Bar().PanelOfTab(tab)->IsWindowVisible()) shown.push_back(tab);
    return shown;
  }

  /// A left click on a tab of the bar, as the user makes it.
  void ClickTab(int tab) {
    CRect item;
    ASSERT_TRUE(Bar().m_wndTab.GetItemRect(tab, &item));
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(wxPoint(item.CenterPoint().x, item.CenterPoint().y));
    click.SetEventObject(Bar().m_wndTab.GetPeer());
    Bar().m_wndTab.GetPeer()->ProcessWindowEvent(click);
  }

  /// A left button released on the bar's pin button, in the bar's client coordinates.
  void ReleaseOnPin() {
    const CPoint pin = Bar().m_biPin.GetRect().CenterPoint();
    Bar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pin.x, pin.y));
  }

  /// The camera's look-at point is moved far away: a fit brings it back to the scene.
  void DisplaceCamera() { view->m_cCamera.SetLookAtPos(1e7, 1e7, 1e7); }
  bool CameraFitted() {
    double x = 0, y = 0, z = 0;
    view->m_cCamera.GetLookAtPos(&x, &y, &z);
    return x < 1e6;
  }

  /// Terrain points through the borehole collars, read through the view's import.
  void ImportCollarTerrain() {
    std::string points;
    char line[160];
    for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) {
      std::snprintf(line, sizeof line, "%.6f,%.6f,%.6f\n", zk->m_dX + g_pGeoInfo->m_dX0, zk->m_dY + g_pGeoInfo->m_dY0,
                    zk->m_dLevel + g_pGeoInfo->m_dZ0);
      points += line;
    }
    FILE* fp = fmemopen(points.data(), points.size(), "r");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(view->ImportTerrainPoints(fp), 1);
    std::fclose(fp);
    ASSERT_NE(g_pGeoInfo->m_pTerrainData, nullptr);
  }

  /// Links and builds the project through the frame's and the view's commands.
  void LinkAndBuild() {
    Command(ID_AUTO_LINKING);
    ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
    Command(ID_BUILD_MODEL);
    ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
  }

  /// Pins the bar through its pin button; \return the strip it went to
  CAutoHideBar& Pin() {
    ReleaseOnPin();
    CAutoHideBar& strip = frame->AutoHideStrip(StripSideOfDockBar(Bar().GetDockBarID()));
    EXPECT_TRUE(platform::ui::PumpUntil([&] { return strip.GetItemCount() > 0; }, kPumpTimeoutMs));
    return strip;
  }

  /// Hovers over item `i` of the strip and waits until its slide-out window reached its full size.
  CAutoHideSlideWnd* SlideOut(CAutoHideBar& strip, int i) {
    const CPoint p = strip.GetItem(i)->m_rcButton.CenterPoint();
    strip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    CAutoHideSlideWnd* popup = strip.GetItem(i)->m_pPopup.get();
    EXPECT_TRUE(popup->IsWindowVisible());
    const int side = strip.GetSide();
    auto extent = [&] { return autohide::SlideExtent(side, WindowRect(*popup)); };
    EXPECT_EQ(extent(), std::min(popup->m_nTargetSize, autohide::kSlideStep));
    EXPECT_TRUE(platform::ui::PumpUntil([&] { return !popup->m_bAnimating; }, kPumpTimeoutMs));
    EXPECT_EQ(extent(), popup->m_nTargetSize);
    return popup;
  }
};

TEST_F(WorkspaceBarTest, TabsPanelsAndTheModelOfEachTab) {
  Open(ExampleStart());
  ASSERT_FALSE(HasFatalFailure());
  CWorkspaceBar& bar = Bar();
  ASSERT_NE(bar.m_hWnd, nullptr);
  CString title;
  bar.GetWindowText(title);
  EXPECT_EQ(title, "模型空间");
  EXPECT_EQ(bar.GetDlgCtrlID(), static_cast<int>(kBarId));
  EXPECT_EQ(bar.GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_TRUE(bar.GetSCBStyle() & SCBS_SIZECHILD);

  // The tabs in order with their texts and pictures, each with its panel inside the tab control.
  struct Tab {
    const char* text;
    int image;
    CWnd* panel;
  };
  const Tab tabs[] = {{"钻孔", 2, bar.m_pZuanKongPanel}, {"地形", 3, bar.m_pTerrainPanel}, {"模型", 0, bar.m_pModelPanel}};
  ASSERT_EQ(bar.m_wndTab.GetItemCount(), 3);
  EXPECT_EQ(bar.m_wndTab.GetDlgCtrlID(), static_cast<int>(kTabId));
  EXPECT_EQ(bar.m_wndTab.GetImageList(), &bar.m_imageList);
  EXPECT_EQ(bar.m_imageList.GetImageCount(), 4);
  for (int i = 0; i < 3; ++i) {
    char text[32] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(bar.m_wndTab.GetItem(i, &item));
    EXPECT_STREQ(text, tabs[i].text);
    EXPECT_EQ(item.iImage, tabs[i].image);
    EXPECT_EQ(bar.PanelOfTab(i), tabs[i].panel);
    ASSERT_NE(tabs[i].panel->m_hWnd, nullptr);
    EXPECT_EQ(tabs[i].panel->GetParent(), &bar.m_wndTab);
  }
  // The start-up import selected the first tab: only the borehole panel is shown, at (9, 9) in the tab
  // control.
  EXPECT_EQ(bar.m_wndTab.GetCurSel(), kTabZuanKong);
  EXPECT_EQ(ShownPanels(), std::vector<int>{kTabZuanKong});
  CRect panel = WindowRect(*bar.m_pZuanKongPanel);
  bar.m_wndTab.ScreenToClient(&panel);
  EXPECT_EQ(panel.TopLeft(), CPoint(9, 9));
  EXPECT_EQ(bar.m_pZuanKongPanel->m_pGeoInfo, g_pGeoInfo);
  EXPECT_EQ(bar.m_pGeoInfo, g_pGeoInfo);

  // Selecting the selected tab sends nothing: the view keeps showing no model.
  frame->ShowModel(nullptr);
  bar.SelectTab(kTabZuanKong);
  EXPECT_EQ(frame->ShownModel(), nullptr);

  // Each tab shows its model; a missing model shows none.
  struct Case {
    int tab;
    CStratomillData* model;
    bool fit;
  };
  auto check = [&](const Case& c, const char* when) {
    SCOPED_TRACE(when);
    frame->ShowModel(nullptr);
    DisplaceCamera();
    ClickTab(c.tab);
    EXPECT_EQ(bar.m_wndTab.GetCurSel(), c.tab);
    EXPECT_EQ(ShownPanels(), std::vector<int>{c.tab});
    EXPECT_EQ(frame->ShownModel(), c.model) << "tab " << c.tab;
    if (c.model != nullptr) {
      EXPECT_EQ(CameraFitted(), c.fit) << "tab " << c.tab;
    }
    ClickTab(c.tab == kTabZuanKong ? kTabModel : kTabZuanKong);  // away, so that the next click changes
  };
  check({kTabModel, nullptr, true}, "nothing built");
  check({kTabTerrain, nullptr, true}, "no terrain");
  ImportCollarTerrain();
  // The terrain import hands the project to the panels and selects the terrain tab.
  EXPECT_EQ(bar.m_wndTab.GetCurSel(), kTabTerrain);
  EXPECT_EQ(bar.m_pTerrainPanel->m_pGeoInfo, g_pGeoInfo);
  LinkAndBuild();
  ASSERT_FALSE(HasFatalFailure());
  // The build selects the model tab with the new model shown and selected; the cut commands are enabled.
  CStratomillData* built = g_pGeoInfo->m_ModelTree.begin()->data->m_pData;
  EXPECT_EQ(bar.m_wndTab.GetCurSel(), kTabModel);
  EXPECT_EQ(frame->ShownModel(), built);
  EXPECT_EQ(bar.GetSelectedNode(), g_pGeoInfo->m_ModelTree.begin()->data);
  EXPECT_TRUE(frame->HasSelectedModelNode());
  EXPECT_TRUE(Enabled(ID_CUT_VERTICAL));

  const Case cases[] = {
      {kTabZuanKong, g_pGeoInfo->m_pZuanKongData, true},
      {kTabTerrain, g_pGeoInfo->m_pTerrainData, true},
      {kTabModel, built, true},
  };
  for (const Case& c : cases) check(c, "built");
  // With fewer than three terrain points the terrain tab does not fit the camera.
  std::vector<CDPoint*> points;
  points.swap(g_pGeoInfo->m_vecTerrain);
  g_pGeoInfo->m_vecTerrain.assign(points.begin(), points.begin() + 2);
  check({kTabTerrain, g_pGeoInfo->m_pTerrainData, false}, "two terrain points");
  g_pGeoInfo->m_vecTerrain.swap(points);
  // A survey-borehole model is no built model: the cut commands are disabled while it is shown.
  frame->ShowModel(g_pGeoInfo->m_pZuanKongData);
  EXPECT_FALSE(Enabled(ID_CUT_VERTICAL));
}

TEST_F(WorkspaceBarTest, PinSlideOutRestoreFloatAndToggle) {
  Open(ExampleStart());
  ASSERT_FALSE(HasFatalFailure());
  CWorkspaceBar& bar = Bar();
  EXPECT_TRUE(bar.HasPin());

  // Docked left: the pin at the left end of the caption band, the close button at its right end; the
  // painted band runs between them.
  CRect inner = bar.GetInnerRect(), full;
  bar.GetClientRect(&full);
  EXPECT_EQ(bar.m_biPin.GetRect().TopLeft(), CPoint(inner.left, inner.top - 13));
  EXPECT_EQ(bar.PaintedBand(inner), CRect(full.left + 15, inner.top - 13, inner.right - 14, inner.top - 2));

  ClickTab(kTabModel);
  CAutoHideBar& strip = Pin();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(&strip, &frame->AutoHideStrip(autohide::kLeft));
  // Three buttons, borehole, terrain and model, with the tab control as their panels' home; the bar hides.
  ASSERT_EQ(strip.GetItemCount(), 3);
  const char* const names[] = {"钻孔", "地形", "模型"};
  const int images[] = {2, 3, 0};
  for (int i = 0; i < 3; ++i) {
    const CAutoHideItem* item = strip.GetItem(i);
    EXPECT_EQ(item->m_strText, names[i]);
    EXPECT_EQ(item->m_nImage, images[i]);
    EXPECT_EQ(item->m_pPanel, bar.PanelOfTab(i));
    EXPECT_EQ(item->m_pHome, &bar.m_wndTab);
    EXPECT_EQ(item->m_pPanel->GetParent(), item->m_pPopup.get());
  }
  EXPECT_FALSE(bar.IsVisible());
  EXPECT_FALSE(Update(ID_VIEW_WORKSPACE).checked == 1);
  // The strip took the frame's left edge; the view lies right of it.
  EXPECT_TRUE(strip.IsWindowVisible());
  CRect stripRect = WindowRect(strip), viewRect = WindowRect(*view), client;
  frame->GetClientRect(&client);
  EXPECT_EQ(stripRect.Width(), autohide::kStripThickness);
  EXPECT_GE(viewRect.left, stripRect.right);
  for (int side : {autohide::kTop, autohide::kRight, autohide::kBottom})
    EXPECT_FALSE(frame->AutoHideStrip(side).IsWindowVisible()) << side;
  // The right strip follows a resized frame; the left one keeps its place.
  const CRect viewBefore = WindowRect(*view);
  frame->MoveWindow(0, 0, 1000, 700);
  platformtest::WaitForSize(*frame);
  platformtest::WaitFor([&] { return WindowRect(*view) != viewBefore; });
  EXPECT_EQ(WindowRect(strip).Width(), autohide::kStripThickness);
  EXPECT_GE(WindowRect(*view).left, WindowRect(strip).right);

  // Each panel slides out over the timer ticks, filling its window.
  for (int i = 0; i < 3; ++i) {
    CAutoHideSlideWnd* popup = SlideOut(strip, i);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(bar.PanelOfTab(i)->IsWindowVisible());
    popup->SendMessage(autohide::kMsgHide);
  }

  // The slide-out window's pin gives the panels back: the bar shows with tab 0 and only its panel.
  strip.GetItem(1)->m_pPopup->SendMessage(autohide::kMsgGiveBack);
  platformtest::WaitFor([&] { return strip.GetItemCount() == 0 && !strip.IsWindowVisible(); });
  EXPECT_EQ(strip.GetItemCount(), 0);
  EXPECT_FALSE(strip.IsWindowVisible());
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_EQ(Update(ID_VIEW_WORKSPACE).checked, 1);
  EXPECT_EQ(bar.m_wndTab.GetCurSel(), kTabZuanKong);
  EXPECT_EQ(ShownPanels(), std::vector<int>{kTabZuanKong});
  for (int tab = 0; tab < 3; ++tab) EXPECT_EQ(bar.PanelOfTab(tab)->GetParent(), &bar.m_wndTab) << tab;
  CRect panel = WindowRect(*bar.m_pZuanKongPanel);
  bar.m_wndTab.ScreenToClient(&panel);
  EXPECT_EQ(panel.TopLeft(), CPoint(9, 9));

  // Docked at the top, the bar pins to the top strip; its caption is a vertical band at the left with the
  // close button at its top and the pin at its bottom.
  frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  platformtest::WaitForPostedMessages();
  ASSERT_EQ(bar.GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  inner = bar.GetInnerRect();
  EXPECT_EQ(bar.m_biPin.GetRect().TopLeft(), CPoint(inner.left - 12, inner.bottom - 13));
  EXPECT_EQ(bar.PaintedBand(inner), CRect(inner.left - 13, 13, inner.left - 2, inner.bottom - 15));
  CAutoHideBar& top = Pin();
  EXPECT_EQ(&top, &frame->AutoHideStrip(autohide::kTop));
  EXPECT_EQ(top.GetItemCount(), 3);
  top.GetItem(0)->m_pPopup->SendMessage(autohide::kMsgGiveBack);
  platformtest::WaitFor([&] { return top.GetItemCount() == 0; });
  EXPECT_EQ(top.GetItemCount(), 0);

  // A floating bar shows no pin: a release where it was, or a pin request, changes nothing.
  bar.m_pDockContext->ToggleDocking();
  platformtest::WaitFor([&] { return bar.IsFloating() != FALSE; });
  ASSERT_TRUE(bar.IsFloating());
  EXPECT_FALSE(bar.HasPin());
  // Its band runs its full width up to the close button.
  inner = bar.GetInnerRect();
  bar.GetClientRect(&full);
  EXPECT_EQ(bar.PaintedBand(inner), CRect(full.left, inner.top - 13, inner.right - 14, inner.top - 2));
  ReleaseOnPin();
  platformtest::WaitForPostedMessages();
  frame->SendMessage(kMsgPinBar, 0, reinterpret_cast<LPARAM>(static_cast<CControlBar*>(&bar)));
  for (int side = 0; side < 4; ++side) EXPECT_EQ(frame->AutoHideStrip(side).GetItemCount(), 0) << side;
  // Its tabs still show their models through the frame.
  frame->ShowModel(nullptr);
  ClickTab(kTabTerrain);
  ClickTab(kTabZuanKong);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);
  bar.m_pDockContext->ToggleDocking();
  platformtest::WaitFor([&] { return bar.IsFloating() == FALSE; });
  EXPECT_FALSE(bar.IsFloating());

  // 35808 hides and shows the bar; its check mark follows.
  EXPECT_EQ(Update(ID_VIEW_WORKSPACE).checked, 1);
  EXPECT_EQ(Update(ID_VIEW_WORKSPACE).enabled, 1);
  Command(ID_VIEW_WORKSPACE);
  EXPECT_FALSE(bar.IsVisible());
  EXPECT_EQ(Update(ID_VIEW_WORKSPACE).checked, 0);
  Command(ID_VIEW_WORKSPACE);
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_EQ(Update(ID_VIEW_WORKSPACE).checked, 1);

  // The frame closes with the panels still on a strip.
  EXPECT_EQ(Pin().GetItemCount(), 3);
}

// The road of the workspace on the example project, imported, linked and built: the bar pinned to its strip,
// each panel slid out, the bar restored, and each tab's model shown through the tabs.
TEST_F(WorkspaceBarTest, PinSlideRestoreAndShowEachTabOnTheBuiltExample) {
  Open(ExampleStart());
  ASSERT_FALSE(HasFatalFailure());
  ImportCollarTerrain();
  LinkAndBuild();
  ASSERT_FALSE(HasFatalFailure());
  CWorkspaceBar& bar = Bar();

  CAutoHideBar& strip = Pin();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(strip.GetItemCount(), 3);
  EXPECT_FALSE(bar.IsVisible());
  for (int i = 0; i < 3; ++i) {
    CAutoHideSlideWnd* popup = SlideOut(strip, i);
    ASSERT_FALSE(HasFatalFailure());
    popup->SendMessage(autohide::kMsgHide);
  }
  // The release on the slide-out window's pin posts the give-back.
  CAutoHideSlideWnd* popup = SlideOut(strip, 2);
  const CPoint pin = popup->m_btnPin.GetRect().CenterPoint();
  popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pin.x, pin.y));
  ASSERT_TRUE(platform::ui::PumpUntil([&] { return strip.GetItemCount() == 0; }, kPumpTimeoutMs));
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_EQ(ShownPanels(), std::vector<int>{kTabZuanKong});

  const std::pair<int, CStratomillData*> tabs[] = {{kTabModel, g_pGeoInfo->m_ModelTree.begin()->data->m_pData},
                                                   {kTabTerrain, g_pGeoInfo->m_pTerrainData},
                                                   {kTabZuanKong, g_pGeoInfo->m_pZuanKongData}};
  for (const auto& [tab, model] : tabs) {
    ClickTab(tab);
    EXPECT_EQ(frame->ShownModel(), model) << tab;
    EXPECT_EQ(ShownPanels(), std::vector<int>{tab});
  }
}

}  // namespace
