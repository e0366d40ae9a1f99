// The parts of the 2D frame: the status bar, the flat and switchable splitters, the screen menu.

#include <gtest/gtest.h>

#include <cstring>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/view/text_progress_ctrl.h"
#include "frame_fixture.h"

using frametest::FrameTest;
using frametest::ResetScreenMenu;

namespace {

// --- Status bar --------------------------------------------------------------------------------------------------

TEST_F(FrameTest, StatusBarPaneLayout) {
  // The layout runs from the right: pane 7 ends at the full width, the buttons 2 to 7 stand one
  // pixel apart, and panes 0 and 1 share what is left.
  CTqStatusBar& bar = frame->m_wndStatusBar;
  for (int width : {900, 640}) {
    bar.LayoutPanes(width, 20);
    EXPECT_EQ(width, bar.m_rcPane[7].right);
    for (int i = 2; i < 7; ++i) EXPECT_EQ(bar.m_rcPane[i].right + 1, bar.m_rcPane[i + 1].left) << i;
    EXPECT_EQ(bar.m_rcPane[1].right + 2, bar.m_rcPane[2].left);
    // With pane 2 starting at 301, pane 1 ends at 299 and rest is 300, so pane 0 covers 0 to 150
    // and pane 1 starts at 150.
    const int rest = bar.m_rcPane[2].left - 1;
    EXPECT_EQ(rest / 2, bar.m_rcPane[0].right);
    EXPECT_EQ(rest / 2, bar.m_rcPane[1].left);
    EXPECT_EQ(0, bar.m_rcPane[0].left);
    EXPECT_EQ(20, bar.m_rcPane[0].bottom);
  }
  // The buttons keep their widths.
  bar.LayoutPanes(900, 20);
  // Width lost between 900 and 700 comes out of the text panes 0 and 1.
  const int w = bar.m_rcPane[5].Width();
  bar.LayoutPanes(700, 20);
  EXPECT_EQ(w, bar.m_rcPane[5].Width());
}

TEST_F(FrameTest, StatusBarButtonsSwitchTheView) {
  CTqStatusBar& bar = frame->m_wndStatusBar;
  // Indexed by pane number. Panes 0 and 1 only show text and have no switch, so the loop has to
  // start at 2 to keep clear of the null entries.
  int CTqViewKernel::*switches[8] = {nullptr,
                                     nullptr,
                                     &CTqViewKernel::m_bShowCoord,
                                     &CTqViewKernel::m_bShowGrid,
                                     &CTqViewKernel::m_bOrtho,
                                     &CTqViewKernel::m_bSnapGrid,
                                     &CTqViewKernel::m_bSnapObject,
                                     &CTqViewKernel::m_bSnapAngle};
  for (int i = 2; i < 8; ++i) {
    // Read from the view, so the test holds whichever way a switch starts out.
    const int before = view->*switches[i];
    const CPoint at = bar.m_rcPane[i].CenterPoint();
    EXPECT_EQ(i, bar.HitTest(at));
    // SendMessage returns after the handler has run, so view and bar can be compared at once.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(!before, view->*switches[i]) << i;
    EXPECT_EQ(!before, bar.m_bState[i]) << i;
  }
  // Beside the buttons nothing changes.
  int states[8];
  // Snapshot of the whole state array, to catch a click that switches some other pane.
  for (int i = 0; i < 8; ++i) states[i] = bar.m_bState[i];
  // The third point is the one-pixel gap between panes 3 and 4: a rectangle's right edge lies
  // outside it, and pane 4 starts one further on.
  for (CPoint at : {bar.m_rcPane[0].CenterPoint(), bar.m_rcPane[1].CenterPoint(),
                    CPoint(bar.m_rcPane[3].right, bar.m_rcPane[3].CenterPoint().y)}) {
    EXPECT_EQ(-1, bar.HitTest(at));
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(states[i], bar.m_bState[i]);
}

TEST_F(FrameTest, StatusBarShowsCoordinatesOnlyWithTheButtonPressed) {
  CTqStatusBar& bar = frame->m_wndStatusBar;
  view->m_bShowCoord = 0;
  // The field was set directly, so the bar is brought into line by hand before its text is
  // sampled.
  frame->SyncStsToStatusBar();
  const CString before = bar.GetPaneDisplayText(0);
  frame->SetLocate(CFPoint(1.0f, 2.0f, 0.0f));
  frame->SetOffset(CFPoint(3.0f, 4.0f, 0.0f));
  EXPECT_EQ(before, bar.GetPaneDisplayText(0));
  view->_Svr_SwitchCoordDisplay();
  // The view's switch reaches the bar without a sync call. The coordinate texts below depend on
  // it, hence the assertion.
  ASSERT_EQ(1, bar.m_bState[2]);
  const double divisor = g_cTqProfile.m_dCoorScale;
  // The profile is shared by the whole process, so the scale is put back right after the two
  // calls. The expected texts still show the divisor 1000, since they are formed when the values
  // are set: 1500 / 1000 gives 1.50 and 10 / 1000 gives 0.01.
  g_cTqProfile.m_dCoorScale = 1000.0;
  frame->SetLocate(CFPoint(1500.0f, -2000.0f, 0.0f));
  frame->SetOffset(CFPoint(10.0f, 20.0f, 0.0f));
  g_cTqProfile.m_dCoorScale = divisor;
  EXPECT_EQ(CString("1.50,-2.00,0.00"), bar.GetPaneDisplayText(0));
  EXPECT_EQ(CString("0.01,0.02,0.00"), bar.GetPaneDisplayText(1));
  CString prompt = "在此拾取";
  // The prompt shares pane 1 with the offset and replaces its text.
  frame->SetMouseMovePrompt(prompt);
  EXPECT_EQ(prompt, bar.GetPaneDisplayText(1));
}

TEST_F(FrameTest, StatusBarProgressIsClamped) {
  CTqStatusBar& bar = frame->m_wndStatusBar;
  struct Case {
    // Positions are held to 1..100: 0 and -5 show as 1, 250 as 100, and 42 passes unchanged.
    int pos, shown;
  } cases[] = {{0, 1}, {250, 100}, {-5, 1}, {42, 42}};
  for (const Case& c : cases) {
    frame->ShowProgress(c.pos);
    ASSERT_NE(nullptr, bar.m_pProgress);
    EXPECT_EQ(c.shown, bar.m_pProgress->GetPos()) << c.pos;
    EXPECT_TRUE(bar.m_pProgress->IsWindowVisible());
  }
  frame->ShutDownProgress();
  // Shutting down only hides the control; the pointer stays usable and the next ShowProgress
  // brings it back.
  EXPECT_FALSE(bar.m_pProgress->IsWindowVisible());
  frame->ShowProgress(10);  // shown again
  EXPECT_TRUE(bar.m_pProgress->IsWindowVisible());
}

// --- Splitters ---------------------------------------------------------------------------------------------------

TEST_F(FrameTest, FlatSplitterHitCodesAndFixedColumns) {
  TCFlatSplitterWnd& s = frame->m_wndFlatSplitter;
  int cx = 0, cxMin = 0;
  s.GetColumnInfo(0, cx, cxMin);
  ASSERT_GT(cx, 0);
  // The bar is one pixel wide and starts where column 0 ends, so x = cx is the only hit and both
  // neighbours miss.
  EXPECT_EQ(CSplitterWnd::hSplitterBar1, s.HitTest(CPoint(cx, 10)));
  EXPECT_EQ(CSplitterWnd::noHit, s.HitTest(CPoint(cx - 1, 10)));
  EXPECT_EQ(CSplitterWnd::noHit, s.HitTest(CPoint(cx + 1, 10)));
  // Fixing column 0 makes the bar to its right dead to the mouse.
  EXPECT_EQ(1, s.AddFixCol(0));
  EXPECT_EQ(CSplitterWnd::noHit, s.HitTest(CPoint(cx, 10)));
  // Three entries at most per list.
  EXPECT_EQ(1, s.AddFixCol(4));
  EXPECT_EQ(1, s.AddFixCol(5));
  EXPECT_EQ(0, s.AddFixCol(6));
  // Rows have a list of their own: three still fit although the column list is full.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(1, s.AddFixRow(i));
  EXPECT_EQ(0, s.AddFixRow(3));
  EXPECT_EQ(3, s.GetFixRowCount());
  EXPECT_EQ(5, s.m_arrFixCol[2]);
  // Frees column 0 again, so its bar answers once more.
  s.ClearFixRowCol();
  EXPECT_EQ(CSplitterWnd::hSplitterBar1, s.HitTest(CPoint(cx, 10)));
}

TEST_F(FrameTest, FlatSplitterRefusesTracksBelowTheMinimum) {
  TCFlatSplitterWnd& s = frame->m_wndFlatSplitter;
  int c0 = 0, min0 = 0, c1 = 0, min1 = 0;
  s.GetColumnInfo(0, c0, min0);
  s.GetColumnInfo(1, c1, min1);
  struct Case {
    int x;
    bool taken;
  } cases[] = {{min0 + 9, false}, {min0 + 10, true}, {c0 + c1 - min1 - 9, false}, {c0 + c1 - min1 - 10, true}};
  // A track is taken from min0 + 10 up to c0 + c1 - min1 - 10. With columns of 100 and 500 and
  // minimums of 20 and 50, that is 30 to 540. Outside the range the column keeps its old width; it
  // is not moved to the nearest limit.
  for (const Case& c : cases) {
    // A taken track changes both widths, so they are reset for the next case; the limits were
    // worked out from c0 and c1.
    s.SetColumnInfo(0, c0, min0);
    s.SetColumnInfo(1, c1, min1);
    s.RecalcLayout();
    s.TrackColumnSize(c.x, 0);
    s.RecalcLayout();
    int now = 0, m = 0;
    s.GetColumnInfo(0, now, m);
    EXPECT_EQ(c.taken ? c.x : c0, now) << c.x;
  }
}

TEST(FlatSplitter, MetricsAndModes) {
  // No window is created here: gap, colour and mode come from the objects alone.
  TCFlatSplitterWnd flat;
  EXPECT_EQ(1, flat.GetBarGap());
  EXPECT_EQ(RGB(192, 192, 192), flat.m_crSplitter);
  TCFlatSplitterWnd red(RGB(255, 0, 0));
  EXPECT_EQ(RGB(255, 0, 0), red.m_crSplitter);
  CSplitterWndEx ex;
  EXPECT_EQ(1, ex.GetMode());
  EXPECT_EQ(7, ex.GetBarGap());
  // Mode 0 narrows the bar from 7 pixels to 1 and leaves nothing to grab.
  ex.SetMode(0);
  EXPECT_EQ(1, ex.GetBarGap());
  EXPECT_EQ(CSplitterWnd::noHit, ex.HitTest(CPoint(0, 0)));
}

// --- Screen menu -----------------------------------------------------------------------------------------------

/// Tree: root; menu 100 "Draw" with commands 0x60002 "Line" and 0x60003 "Arc" and menu 110 "More" (command
/// 0x60004 "Text"); a separator 120; menu 200 "Edit" with command 0x70001 "Move".
void FillMenu() {
  // Starts from the root row, id 0, which is the parent of the top entries. After the two texts
  // come id, parent id and type: 0 is a menu, 1 a command, 2 a separator. The order of the calls
  // is the order in which siblings are listed.
  ResetScreenMenu();
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "", "绘图", 100, 0, 0, "extra", RGB(0, 0, 128));
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "Line", "直线", 0x60002, 100, 1, nullptr, 0);
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "Arc", "圆弧", 0x60003, 100, 1, nullptr, 0);
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "", "更多", 110, 100, 0, nullptr, 0);
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "Text", "文字", 0x60004, 110, 1, nullptr, 0);
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "", "", 120, 0, 2, nullptr, 0);
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "", "编辑", 200, 0, 0, nullptr, 0);
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "Move", "移动", 0x70001, 200, 1, nullptr, 0);
}

// Reduces the items to their ids, so one comparison checks both content and order.
std::vector<int> Ids(const CScrMenuItemArray& a) {
  std::vector<int> ids;
  for (int i = 0; i < a.GetSize(); ++i) ids.push_back(a[i].m_nID);
  return ids;
}

// The position in the result is the row index in the view.
std::vector<int> VisibleIds(const CScrMenuView* v) {
  std::vector<int> ids;
  for (int i = 0; i < v->GetVisibleCount(); ++i) ids.push_back(v->GetVisible(i).m_nID);
  return ids;
}

TEST(ScreenMenuData, AddInsertDeleteAndLookups) {
  FillMenu();
  CScrMenuData& d = g_cScrnMenuData;
  EXPECT_EQ(CString("主菜单"), d.GetCommndDiscByCmdId(0));
  // Names match without regard to case. A miss gives -1, because 0 is the root's id.
  EXPECT_EQ(0x60003, d.GetCmdIdByCmdLine("aRC"));
  EXPECT_EQ(-1, d.GetCmdIdByCmdLine("Circle"));
  EXPECT_EQ(CString("Line"), d.GetCmdLineByCmdId(0x60002));
  EXPECT_TRUE(d.GetCmdLineByCmdId(999).IsEmpty());
  EXPECT_EQ(nullptr, d.GetObjectByID(999));
  CScrMenuItemArray a;
  // Direct children only: "Text" sits under 110 and is left out.
  EXPECT_EQ(3, d.GetChildItems(100, a));
  EXPECT_EQ((std::vector<int>{0x60002, 0x60003, 110}), Ids(a));
  // The siblings include the item itself. The root has no parent and therefore none.
  EXPECT_EQ(3, d.GetAllBuddyItems(0x60003, a));
  EXPECT_EQ(0, d.GetAllBuddyItems(0, a));
  // Emptied by hand, so the count below does not depend on whether the ancestor call clears the
  // array.
  a.RemoveAll();
  // Listed from the root down, without the item itself.
  EXPECT_EQ(3, d.GetAncestorItems(0x60004, a));
  EXPECT_EQ((std::vector<int>{0, 100, 110}), Ids(a));
  CScrMenuItem parent;
  EXPECT_EQ(1, d.GetParentItem(0x60004, parent));
  EXPECT_EQ(110, parent.m_nID);
  EXPECT_EQ(0, d.GetParentItem(0, parent));
  // Names and texts are cut to 30 bytes without splitting a character.
  d.AddScrMenuItem(nullptr, 0, "abcdefghijklmnopqrstuvwxyz0123456789", "一二三四五六七八九十一二三四五六", 300, 0, 1,
                   nullptr, 0);
  // 26 letters and 4 digits make 30 bytes. The text has 16 characters of two GBK bytes each, 32 in
  // all, so 15 of them remain.
  EXPECT_EQ(CString("abcdefghijklmnopqrstuvwxyz0123"), d.GetCmdLineByCmdId(300));
  EXPECT_EQ(CString("一二三四五六七八九十一二三四五"), d.GetCommndDiscByCmdId(300));
  // Insert before an id; before an unknown id: appended.
  d.InsertScrMenuItem(nullptr, 0, "Pline", "多段线", 0x60005, 100, 1, 0x60003);
  // The array still holds the three ancestors; getting exactly four ids shows that GetChildItems
  // replaces the content.
  d.GetChildItems(100, a);
  EXPECT_EQ((std::vector<int>{0x60002, 0x60005, 0x60003, 110}), Ids(a));
  d.InsertScrMenuItem(nullptr, 0, "Dim", "标注", 0x60006, 100, 1, 4242);
  EXPECT_EQ(0x60006, d.GetAt(d.GetCount() - 1).m_nID);
  // Deleting a menu takes its whole subtree; unknown ids change nothing.
  const int count = d.GetCount();
  d.DeleteMenuItem(4242);
  EXPECT_EQ(count, d.GetCount());
  d.DeleteMenuItem(100);
  // The parent links decide, not the place in the list: 0x60004 goes with its menu 110, and
  // 0x60006 goes although it was appended at the very end.
  for (int id : {100, 0x60002, 0x60003, 110, 0x60004, 0x60005, 0x60006}) EXPECT_EQ(0, d.ObjectExists(id)) << id;
  EXPECT_EQ(1, d.ObjectExists(200));
  d.ClearAllItems();
  EXPECT_EQ(0, d.GetCount());
  // ClearAllItems took the root as well, and the tree is global, so the root is put back for the
  // tests that follow.
  ResetScreenMenu();
}

TEST(ScreenMenuData, UnknownIdsAndParentCycles) {
  FillMenu();
  CScrMenuData& d = g_cScrnMenuData;
  CScrMenuItem item;
  // A marker value: a failed lookup must leave the caller's item untouched.
  item.m_nType = 7;
  EXPECT_EQ(0, d.GetMenuItemProperty(999, item));
  EXPECT_EQ(7, item.m_nType);
  CScrMenuItem change;
  std::strcpy(change.m_szDesc, "新");
  change.m_nParentID = 0;
  change.m_nType = 0;
  EXPECT_EQ(0, d.SetMenuItemProperty(999, change));
  // Setting an unknown id must not create an entry.
  EXPECT_EQ(0, d.ObjectExists(999));
  // Changes the text and also moves 110 from menu 100 to the root, as the parent read back below
  // shows.
  EXPECT_EQ(1, d.SetMenuItemProperty(110, change));
  EXPECT_EQ(CString("新"), d.GetCommndDiscByCmdId(110));
  EXPECT_EQ(1, d.GetMenuItemProperty(110, item));
  EXPECT_EQ(0, item.m_nParentID);
  // A cycle: 400 under 401 and 401 under 400.
  d.AddScrMenuItem(nullptr, 0, "", "甲", 400, 401, 0, nullptr, 0);
  d.AddScrMenuItem(nullptr, 0, "", "乙", 401, 400, 0, nullptr, 0);
  CScrMenuItemArray a;
  // The walk goes from 400 to 401 and stops on meeting 400 again, so only one ancestor is counted.
  EXPECT_EQ(1, d.GetAncestorItems(400, a));
  // The deletion follows children, and here they lead back to the start. It has to end, and it
  // takes both entries.
  d.DeleteMenuItem(400);
  EXPECT_EQ(0, d.ObjectExists(400));
  EXPECT_EQ(0, d.ObjectExists(401));
  ResetScreenMenu();
}

TEST_F(FrameTest, ScreenMenuRowsOpenAndClose) {
  FillMenu();
  menu->Regenerate();
  EXPECT_EQ((std::vector<int>{0, 100, 120, 200}), VisibleIds(menu));
  // The second argument is the item's present state: 0 opens it, 1 closes it.
  menu->ToggleItem(100, 0);
  EXPECT_EQ((std::vector<int>{0, 100, 0x60002, 0x60003, 110, 120, 200}), VisibleIds(menu));
  menu->ToggleItem(110, 0);
  // Opening an item shows its ancestors, its siblings and its children. The siblings of its
  // ancestors disappear, which is why 120 and 200 are gone.
  EXPECT_EQ((std::vector<int>{0, 100, 0x60002, 0x60003, 110, 0x60004}), VisibleIds(menu));
  menu->ToggleItem(110, 1);
  EXPECT_EQ((std::vector<int>{0, 100, 0x60002, 0x60003, 110}), VisibleIds(menu));
  menu->ToggleItem(999, 0);  // not in the tree: nothing
  EXPECT_EQ(5, menu->GetVisibleCount());
  menu->ToggleItem(0, 0);
  // Opening the root leads back to the top level, closing whatever was open below.
  EXPECT_EQ((std::vector<int>{0, 100, 120, 200}), VisibleIds(menu));
  // An unknown id gives 0, the same as the root's row, so the result alone does not tell them
  // apart.
  EXPECT_EQ(0, menu->GetIndexByCmdID(4242));
  EXPECT_EQ(3, menu->GetIndexByCmdID(200));
}

TEST_F(FrameTest, ScreenMenuClicks) {
  FillMenu();
  menu->Regenerate();
  // Rows: root 0..22, menu 100 22..44, separator 44..49, menu 200 49..71.
  CRect r;
  ASSERT_NE(nullptr, menu->HitTest(20, 1, r));  // the band above the first drawn row
  EXPECT_EQ(0, menu->HitTest(20, 1, r)->m_nID);
  EXPECT_EQ(nullptr, menu->HitTest(20, 0, r));
  // Rows start at x = 5, so the left margin hits nothing.
  EXPECT_EQ(nullptr, menu->HitTest(2, 10, r));
  // The comma operator runs HitTest for the rectangle it fills and then hands over r.
  EXPECT_EQ(CRect(5, 22, r.right, 44), (menu->HitTest(20, 30, r), r));
  // A separator is returned like other rows, though it is only 5 pixels high.
  EXPECT_EQ(120, menu->HitTest(20, 46, r)->m_nID);
  // The drawn border is the hit area moved down by 2 pixels and drawn in by 4 at both sides: 5 + 4
  // = 9.
  EXPECT_EQ(CRect(9, 2 + 22, r.right - 4, 2 + 44), menu->GetBorder(1));
  // Hovering highlights a row only while drawing it; the stored rows keep their flags.
  menu->OnMouseMove(0, CPoint(20, 30));
  EXPECT_EQ(100, menu->m_itemHover.m_nID);
  EXPECT_EQ(0, menu->GetVisible(1).m_bHighlight);
  menu->OnMouseMove(0, CPoint(2, 30));
  // Leaving the rows resets the hover item to the id -1.
  EXPECT_EQ(-1, menu->m_itemHover.m_nID);
  auto click = [&](int y) {
    // Calls the handler directly, then drains the queue so that messages posted by the click have
    // run before the checks.
    menu->OnLButtonDown(MK_LBUTTON, CPoint(20, y));
    Drain();
  };
  // y = 30 stays on menu 100 whether it is open or closed, because only rows below it come and go.
  click(30);  // open "Draw"
  EXPECT_EQ((std::vector<int>{0, 100, 0x60002, 0x60003, 110, 120, 200}), VisibleIds(menu));
  int id = 0, open = 0;
  menu->GetCurrentState(id, open);
  EXPECT_EQ(100, id);
  EXPECT_EQ(1, open);
  EXPECT_EQ(1, menu->HasChildren(100));
  click(30);  // again: closes
  EXPECT_EQ((std::vector<int>{0, 100, 120, 200}), VisibleIds(menu));
  click(30);  // and opens
  EXPECT_EQ(7, menu->GetVisibleCount());
  // A command row runs its command through the frame (a range when the frame knows it).
  click(22 + 22 + 10);
  EXPECT_EQ(std::vector<int>{0x60002}, frame->invoked);
  // From here on ids built on 0x60000 go out as a range call. The fixture records base | low, so
  // 0x60000 | 3 reads as 0x60003.
  frame->RegisterCommandRange(0x60000);
  click(22 + 22 + 22 + 10);
  EXPECT_EQ(std::vector<int>{0x60003}, frame->rangeCalls);
  // After ClearAllItems the root area hits nothing until the rows are regenerated.
  g_cScrnMenuData.ClearAllItems();
  EXPECT_EQ(nullptr, menu->HitTest(20, 10, r));
  click(10);
  // The click on the emptied tree has dropped the old rows too.
  EXPECT_EQ(0, menu->GetVisibleCount());
  // Brings the root row back even though the data was cleared completely.
  menu->Regenerate();
  ASSERT_NE(nullptr, menu->HitTest(20, 10, r));
  EXPECT_EQ(0, menu->HitTest(20, 10, r)->m_nID);
}

}  // namespace
