// The system's controls on the toolkit: list control (check boxes, item-change notifications, per-cell colours
// by custom drawing, mouse notifications, classic scroll bars that the pointer does not make repaint the list),
// tree, tab, up-down, combo and list boxes, image lists.

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/window.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ui_provider.h"
#include "platform/tests/counted_allocations.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/controls.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/range_ctrls.h"
#include "platform/ui/tab_ctrl.h"
#include "platform/ui/tree_ctrl.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace {

namespace ui = platform::ui;

constexpr int kList = 2001, kTree = 2002, kTab = 2003, kSpin = 2004, kBuddy = 2005, kCombo = 2006, kListBox = 2007;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

/// A list control that colours single cells, the first colour set for a cell winning, and keeps the colours on
/// their rows when rows are inserted or deleted (by its own notifications).
class CCellColourList : public CListCtrl {
 public:
  struct Record {
    COLORREF colour;
    int row;
    int column;
  };
  std::vector<Record> records;
  std::vector<DWORD> stages;

  void SetCellColor(COLORREF colour, int row, int column) {
    records.push_back({colour, row, column});
    Invalidate();
  }

 protected:
  void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    stages.push_back(cd->nmcd.dwDrawStage);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
      *pResult = CDRF_NOTIFYITEMDRAW;
    } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      *pResult = CDRF_NOTIFYSUBITEMDRAW;
    } else if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
      cd->clrTextBk = GetBkColor();
      for (const Record& r : records)
        if (r.row == static_cast<int>(cd->nmcd.dwItemSpec) && r.column == cd->iSubItem) {
          cd->clrTextBk = r.colour;
          break;
        }
      *pResult = CDRF_NEWFONT;
    }
  }
  BOOL OnInserted(NMHDR* pNMHDR, LRESULT*) {
    const int at = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem;
    for (Record& r : records)
      if (r.row >= at) ++r.row;
    return FALSE;  // the parent hears of it too
  }
  BOOL OnDeleted(NMHDR* pNMHDR, LRESULT*) {
    const int at = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem;
    std::vector<Record> kept;
    for (Record r : records) {
      if (r.row == at) continue;
      if (r.row > at) --r.row;
      kept.push_back(r);
    }
    records = kept;
    return FALSE;
  }
  BOOL OnDeletedAll(NMHDR*, LRESULT*) {
    records.clear();
    return FALSE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCellColourList, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
  ON_NOTIFY_REFLECT_EX(LVN_INSERTITEM, OnInserted)
  ON_NOTIFY_REFLECT_EX(LVN_DELETEITEM, OnDeleted)
  ON_NOTIFY_REFLECT_EX(LVN_DELETEALLITEMS, OnDeletedAll)
END_MESSAGE_MAP()

/// A modeless dialog holding the controls, recording the notifications its controls send.
class CHostDlg : public CDialog {
 public:
  struct Change {
    int item;
    UINT oldState;
    UINT newState;
    UINT changed;
  };
  CCellColourList m_list;
  std::vector<Change> changes;
  std::vector<std::pair<UINT, int>> clicks;  // code, item
  std::vector<std::string> events;
  std::vector<NMTREEVIEW> treeSelections;
  std::vector<int> deltas;
  std::vector<std::pair<UINT, UINT>> scrolls;  // code, position
  bool refuseChange = false;
  bool refuseTab = false;
  int insertedSeenByParent = -1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
  }
  void OnItemChanging(NMHDR*, LRESULT* pResult) { *pResult = refuseChange ? TRUE : FALSE; }
  void OnItemChanged(NMHDR* pNMHDR, LRESULT*) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    changes.push_back({nm->iItem, nm->uOldState, nm->uNewState, nm->uChanged});
  }
  void OnInserted(NMHDR* pNMHDR, LRESULT*) { insertedSeenByParent = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem; }
  void OnListMouse(UINT, NMHDR* pNMHDR, LRESULT*) {
    auto* nm = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    clicks.push_back({nm->hdr.code, nm->iItem});
  }
  void OnTreeSel(NMHDR* pNMHDR, LRESULT*) { treeSelections.push_back(*reinterpret_cast<NMTREEVIEW*>(pNMHDR)); }
  void OnTreeDelete(NMHDR*, LRESULT*) { events.push_back("tree-delete"); }
  void OnTabChanging(NMHDR*, LRESULT* pResult) {
    events.push_back("tab-changing");
    *pResult = refuseTab ? TRUE : FALSE;
  }
  void OnTabChange(NMHDR*, LRESULT*) { events.push_back("tab-change"); }
  void OnDelta(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMUPDOWN*>(pNMHDR);
    deltas.push_back(nm->iDelta);
    *pResult = 0;
  }
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) override { scrolls.push_back({nSBCode, nPos}); }
  void OnComboSelEndOk() { events.push_back("selendok"); }
  void OnComboSel() { events.push_back("selchange"); }
  void OnListBoxSel() { events.push_back("lbselchange"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostDlg, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGING, kList, OnItemChanging)
  ON_NOTIFY(LVN_ITEMCHANGED, kList, OnItemChanged)
  ON_NOTIFY(LVN_INSERTITEM, kList, OnInserted)
  ON_NOTIFY_RANGE(NM_CLICK, kList, kList, OnListMouse)
  ON_NOTIFY_RANGE(NM_RCLICK, kList, kList, OnListMouse)
  ON_NOTIFY_RANGE(NM_RDBLCLK, kList, kList, OnListMouse)
  ON_NOTIFY(TVN_SELCHANGED, kTree, OnTreeSel)
  ON_NOTIFY(TVN_DELETEITEM, kTree, OnTreeDelete)
  ON_NOTIFY(TCN_SELCHANGING, kTab, OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, kTab, OnTabChange)
  ON_NOTIFY(UDN_DELTAPOS, kSpin, OnDelta)
  ON_CBN_SELENDOK(kCombo, OnComboSelEndOk)
  ON_CBN_SELCHANGE(kCombo, OnComboSel)
  ON_LBN_SELCHANGE(kListBox, OnListBoxSel)
END_MESSAGE_MAP()

ui::DialogTemplate HostTemplate() {
  ui::DialogTemplate t;
  t.caption = "控件";
  t.cx = 300, t.cy = 230;
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.items = {
      ui::Control("", kList, "SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 5, 5, 200, 90),
      ui::Control("", kTree, "SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER, 210, 5, 85, 90),
      ui::Control("", kTab, "SysTabControl32", WS_TABSTOP, 5, 100, 200, 60),
      ui::EditText(kBuddy, 210, 100, 60, 14),
      ui::Control("", kSpin, "msctls_updown32", UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, 0, 10, 14),
      ui::ComboBox(kCombo, 210, 120, 85, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL),
      ui::ListBox(kListBox, 210, 140, 85, 50, LBS_NOTIFY | LBS_SORT | WS_VSCROLL),
  };
  return t;
}

/// What the screen shows of a window's client area (as the window-context suite reads it).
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

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&scripted);
    ASSERT_TRUE(dlg.CreateIndirect(HostTemplate()));
    dlg.MoveWindow(20, 20, 470, 380);
    platformtest::WaitForPaint(dlg.m_list);
  }
  void TearDown() override {
    dlg.DestroyWindow();
    platform::SetUiProvider(&ui::ToolkitUiProvider());
    platformtest::WaitForDestroyedWindows();
  }
  CTreeCtrl* Tree() { return static_cast<CTreeCtrl*>(dlg.GetDlgItem(kTree)); }
  CTabCtrl* Tab() { return static_cast<CTabCtrl*>(dlg.GetDlgItem(kTab)); }
  CSpinButtonCtrl* Spin() { return static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(kSpin)); }

  platform::CScriptedUi scripted;
  CHostDlg dlg;
};

void FillList(CListCtrl& list) {
  list.InsertColumn(0, "地层", LVCFMT_LEFT, 80);
  list.InsertColumn(1, "描述", LVCFMT_LEFT, 100);
  list.InsertColumn(2, "颜色", LVCFMT_LEFT, 60);
  const char* names[] = {"1-1", "2-1", "3-1", "4-1", "5-1"};
  const char* texts[] = {"素填土", "粉质黏土", "淤泥", "中砂", "强风化岩"};
  for (int i = 0; i < 5; ++i) {
    list.InsertItem(i, names[i]);
    list.SetItemText(i, 1, texts[i]);
  }
}

TEST_F(ControlsTest, ListHoldsColumnsTextsAndItemData) {
  CListCtrl& list = dlg.m_list;
  ASSERT_EQ(dlg.GetDlgItem(kList), &list);  // the member took the template's control over
  FillList(list);
  EXPECT_EQ(3, list.GetColumnCount());
  EXPECT_EQ(5, list.GetItemCount());
  EXPECT_EQ(CString("粉质黏土"), list.GetItemText(1, 1));
  EXPECT_EQ(CString(""), list.GetItemText(1, 2));
  EXPECT_EQ(100, list.GetColumnWidth(1));
  EXPECT_TRUE(list.SetItemData(3, 0x5A5A));
  EXPECT_EQ(0x5A5Au, list.GetItemData(3));
  LVFINDINFO find{};
  find.flags = LVFI_PARAM;
  find.lParam = 0x5A5A;
  EXPECT_EQ(3, list.FindItem(&find));
  find.flags = LVFI_STRING;
  find.psz = "4-1";
  EXPECT_EQ(3, list.FindItem(&find));
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(CString("2-1"), list.GetItemText(0, 0));
  EXPECT_EQ(4, dlg.insertedSeenByParent);  // the parent heard of the last insertion too
}

TEST_F(ControlsTest, AListWiderThanItsPanelShowsItsBarsAndTheirPointerCostsNoRepaints) {
  CListCtrl& list = dlg.m_list;
  for (int column = 0; column < 6; ++column) list.InsertColumn(column, "y坐标(m)", LVCFMT_LEFT, 90);
  for (int row = 0; row < 40; ++row) list.InsertItem(row, "1-1");
  wxWindow* rows = list.GetPeer();
  ASSERT_TRUE(ui::PumpUntil([rows] { return rows->IsShownOnScreen(); }, 10000));
  // The bars take room of their own beside the rows: the part of the list beyond its panel shows as a bar.
  EXPECT_TRUE(ui::PumpUntil(
      [rows] { return rows->GetClientSize().x < rows->GetSize().x - 6 && rows->GetClientSize().y < rows->GetSize().y - 6; },
      10000))
      << rows->GetClientSize().x << " x " << rows->GetClientSize().y << " in " << rows->GetSize().x << " x "
      << rows->GetSize().y;
  // The pointer moved onto the list and off again repaints it at most a few times (no bars fading in and
  // out at every step).
  int paints = 0, moves = 0;
  rows->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& e) {
    ++paints;
    e.Skip();
  });
  auto moved = [&moves](wxMouseEvent& e) {
    ++moves;
    e.Skip();
  };
  rows->Bind(wxEVT_ENTER_WINDOW, moved);
  rows->Bind(wxEVT_MOTION, moved);
  CRect rect;
  list.GetWindowRect(&rect);
  ::SetCursorPos(rect.left - 30, rect.top - 30);
  for (int step = 1; step <= 5; ++step) {  // in over a few pixels
    ::SetCursorPos(rect.left + 10 + 10 * step, rect.top + 30 + 5 * step);
    EXPECT_TRUE(ui::PumpUntil([&moves, step] { return moves >= step; }, 10000));
  }
  // Overlaid bars fade in and out over about a second, repainting the rows at every step of the fade.
  constexpr int kFew = 4;
  EXPECT_FALSE(ui::PumpUntil([&paints] { return paints > kFew; }, 2000)) << paints << " paints";
  ::SetCursorPos(rect.left - 30, rect.top - 30);
  EXPECT_FALSE(ui::PumpUntil([&paints] { return paints > kFew; }, 2000)) << paints << " paints";
}

TEST_F(ControlsTest, CheckBoxesReportOldAndNewStates) {
  CListCtrl& list = dlg.m_list;
  list.SetExtendedStyle(LVS_EX_FLATSB | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
  FillList(list);
  EXPECT_EQ(static_cast<DWORD>(LVS_EX_FLATSB | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES),
            list.GetExtendedStyle());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(list.GetCheck(i));  // new rows start unchecked
  dlg.changes.clear();
  EXPECT_TRUE(list.SetCheck(2, TRUE));
  EXPECT_TRUE(list.GetCheck(2));
  ASSERT_EQ(1u, dlg.changes.size());
  EXPECT_EQ(2, dlg.changes[0].item);
  EXPECT_EQ(INDEXTOSTATEIMAGEMASK(1), dlg.changes[0].oldState & LVIS_STATEIMAGEMASK);
  EXPECT_EQ(INDEXTOSTATEIMAGEMASK(2), dlg.changes[0].newState & LVIS_STATEIMAGEMASK);
  EXPECT_EQ(static_cast<UINT>(LVIF_STATE), dlg.changes[0].changed);
  // Setting the same state again changes nothing and notifies nothing.
  list.SetCheck(2, TRUE);
  EXPECT_EQ(1u, dlg.changes.size());
  // The parent may refuse a change.
  dlg.refuseChange = true;
  EXPECT_FALSE(list.SetCheck(3, TRUE));
  EXPECT_FALSE(list.GetCheck(3));
  dlg.refuseChange = false;
  // The user ticks a box with the mouse: the same notification.
  CRect row;
  ASSERT_TRUE(list.GetItemRect(4, &row, LVIR_BOUNDS));
  const CPoint box(row.left + 8, row.CenterPoint().y);
  UINT flags = 0;
  EXPECT_EQ(4, list.HitTest(box, &flags));
  EXPECT_EQ(static_cast<UINT>(LVHT_ONITEMSTATEICON), flags);
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.SetPosition(wxPoint(box.x, box.y));
  press.SetEventObject(list.GetPeer());
  list.GetPeer()->ProcessWindowEvent(press);
  EXPECT_TRUE(list.GetCheck(4));
  ASSERT_EQ(2u, dlg.changes.size());
  EXPECT_EQ(4, dlg.changes[1].item);
  // Selection is a state too.
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(1, list.GetNextItem(-1, LVNI_SELECTED));
  EXPECT_EQ(1u, list.GetSelectedCount());
  EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED), dlg.changes.back().newState & LVIS_SELECTED);
  // Sub-item texts do not notify; first-column texts do.
  const size_t before = dlg.changes.size();
  list.SetItemText(0, 1, "新描述");
  EXPECT_EQ(before, dlg.changes.size());
  list.SetItemText(0, 0, "0-1");
  EXPECT_EQ(before + 1, dlg.changes.size());
  EXPECT_EQ(static_cast<UINT>(LVIF_TEXT), dlg.changes.back().changed);
}

TEST_F(ControlsTest, CustomDrawColoursSingleCells) {
  CCellColourList& list = dlg.m_list;
  FillList(list);
  list.SetCellColor(kRed, 1, 2);
  list.SetCellColor(kBlue, 1, 2);  // a second colour for the same cell loses
  list.SetCellColor(kBlue, 3, 2);
  // Inserting before row 1 moves its colour down with it; deleting row 0 moves everything back up.
  list.InsertItem(0, "0-1");
  EXPECT_EQ(2, list.records[0].row);
  list.DeleteItem(0);
  EXPECT_EQ(1, list.records[0].row);
  EXPECT_EQ(3, list.records[2].row);
  list.stages.clear();
  list.Invalidate();
  list.UpdateWindow();
  platformtest::WaitFor([&] { return !list.stages.empty(); });
  ASSERT_FALSE(list.stages.empty());
  EXPECT_EQ(static_cast<DWORD>(CDDS_PREPAINT), list.stages.front());
  // The screen shows the cells' colours.
  auto colourAt = [&list](int row, int column) {
    CRect cell;
    EXPECT_TRUE(list.GetSubItemRect(row, column, LVIR_BOUNDS, cell));
    const wxImage image = ScreenImage(list.GetPeer());
    const int x = cell.left + 6, y = cell.top + cell.Height() / 2;
    return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  };
  // Other suites' windows may cover ours on the shared display for a moment: the dialog is raised until the
  // screen shows it.
  const bool shown = platformtest::WaitFor([&] {
    dlg.BringWindowToTop();
    return colourAt(1, 2) == kRed && colourAt(3, 2) == kBlue;
  });
  EXPECT_TRUE(shown);
  EXPECT_NE(kRed, colourAt(1, 1));
  EXPECT_NE(kRed, colourAt(2, 2));
  list.DeleteAllItems();
  EXPECT_TRUE(list.records.empty());
}

TEST_F(ControlsTest, MouseNotificationsCarryTheRowUnderTheMouse) {
  CListCtrl& list = dlg.m_list;
  const int paints = platformtest::PaintsOf(list);
  FillList(list);
  platformtest::WaitForPaint(list, paints);  // the rows are laid out and shown
  wxWindow* rows = list.GetPeer();
  CRect second;
  ASSERT_TRUE(list.GetItemRect(1, &second, LVIR_BOUNDS));
  const wxPoint onSecond(second.left + 5, second.CenterPoint().y);
  EXPECT_EQ(1, list.HitTest(CPoint(second.left + 5, second.CenterPoint().y)));
  auto send = [rows](wxEventType type, wxPoint at) {
    wxMouseEvent e(type);
    e.SetPosition(at);
    e.SetEventObject(rows);
    rows->ProcessWindowEvent(e);
  };
  send(wxEVT_RIGHT_DCLICK, onSecond);
  send(wxEVT_RIGHT_DCLICK, wxPoint(5, rows->GetClientSize().y - 3));  // below the last row
  ASSERT_EQ(2u, dlg.clicks.size());
  EXPECT_EQ(std::make_pair(NM_RDBLCLK, 1), dlg.clicks[0]);
  EXPECT_EQ(std::make_pair(NM_RDBLCLK, -1), dlg.clicks[1]);
  UINT flags = 0;
  CRect client;
  list.GetClientRect(&client);
  EXPECT_EQ(-1, list.HitTest(CPoint(5, client.bottom - 3), &flags));
  EXPECT_TRUE(flags & LVHT_NOWHERE);
}

constexpr int kOwnerList = 2010;

/// A dialog with a list that asks for its texts (LVS_OWNERDATA): it answers "row:column" and records each
/// cell asked for.
class COwnerDataDlg : public CDialog {
 public:
  CListCtrl m_list;
  std::vector<std::pair<int, int>> asked;  // row, column
  std::string answer;
  /// Set: the next text asked for is a long one, and the list's own code, going on with it, runs short of
  /// memory at its next allocation (once).
  bool shortAfterAnswer = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kOwnerList, m_list);
  }
  void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    NMLVDISPINFO* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    asked.emplace_back(info->item.iItem, info->item.iSubItem);
    answer = std::to_string(info->item.iItem) + ":" + std::to_string(info->item.iSubItem);
    if (shortAfterAnswer) {
      shortAfterAnswer = false;
      answer += " and a text too long to be kept within its string";
      platformtest::FailAllocation(1);
    }
    // Odd columns are copied into the list's buffer, even ones handed over as the parent's own text.
    if (info->item.iSubItem % 2 != 0)
      std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", answer.c_str());
    else
      info->item.pszText = answer.data();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerDataDlg, CDialog)
  ON_NOTIFY(LVN_GETDISPINFO, kOwnerList, OnGetDispInfo)
END_MESSAGE_MAP()

/// A shown dialog holding one report list that asks for its rows' texts.
ui::DialogTemplate OwnerDataDialog() {
  ui::DialogTemplate t;
  t.caption = "点";
  t.cx = 200, t.cy = 150;
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.items = {ui::Control("", kOwnerList, "SysListView32", LVS_REPORT | LVS_OWNERDATA | WS_BORDER, 5, 5, 190, 140)};
  return t;
}

// A list of a million rows that asks for its texts answers each text asked for and paints by asking only for
// the rows on show, wherever it is scrolled to.
TEST(OwnerDataList, AsksOnlyForTheRowsItShows) {
  COwnerDataDlg dlg;
  ASSERT_TRUE(dlg.CreateIndirect(OwnerDataDialog()));
  CListCtrl& list = dlg.m_list;
  for (int c = 0; c < 3; ++c) list.InsertColumn(c, "列", LVCFMT_LEFT, 60);
  constexpr int kRows = 1000000;
  ASSERT_TRUE(list.SetItemCount(kRows));
  EXPECT_EQ(list.GetItemCount(), kRows);
  EXPECT_TRUE(dlg.asked.empty());
  EXPECT_EQ(list.GetItemText(kRows - 1, 2), CString("999999:2"));
  EXPECT_EQ(list.GetItemText(7, 1), CString("7:1"));
  EXPECT_EQ(list.GetItemText(kRows, 0), CString());  // past the last row: nothing asked
  EXPECT_EQ(dlg.asked.size(), 2u);
  // Rows keep their state.
  list.SetItemState(123456, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 123456);

  for (int top : {0, 500000, kRows - 1}) {
    list.EnsureVisible(top, FALSE);
    dlg.asked.clear();
    list.Invalidate();
    ASSERT_TRUE(ui::PumpUntil([&] { return !dlg.asked.empty(); }, 10000)) << "no paint at " << top;
    const int first = list.GetTopIndex(), page = list.GetCountPerPage();
    EXPECT_LE(first, top);
    EXPECT_GT(first + page + 1, top);
    std::set<int> rows;
    for (const auto& [row, column] : dlg.asked) {
      EXPECT_GE(row, first) << "scrolled to " << top;
      EXPECT_LE(row, first + page) << "scrolled to " << top;
      rows.insert(row);
    }
    EXPECT_LE(rows.size(), static_cast<size_t>(page + 1)) << "scrolled to " << top;
  }
  // Fewer rows: the list is shorter at once.
  ASSERT_TRUE(list.SetItemCount(4));
  EXPECT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(list.GetItemText(3, 0), CString("3:0"));
  dlg.DestroyWindow();
}

// The controls' own handlers are bound straight to the toolkit, without a window's message handler
// around them: one that lets an exception out (here the list's paint, short of memory as it draws a text)
// ends with the commands' one message box, and the list goes on painting.
TEST(OwnerDataList, APaintShortOfMemoryEndsInOneMessage) {
  platform::CScriptedUi scripted;
  platform::SetUiProvider(&scripted);
  COwnerDataDlg dlg;
  ASSERT_TRUE(dlg.CreateIndirect(OwnerDataDialog()));
  CListCtrl& list = dlg.m_list;
  list.InsertColumn(0, "列", LVCFMT_LEFT, 150);
  ASSERT_TRUE(list.SetItemCount(20));
  list.Invalidate();
  ASSERT_TRUE(ui::PumpUntil([&] { return !dlg.asked.empty(); }, 10000)) << "no first paint";
  dlg.asked.clear();
  dlg.shortAfterAnswer = true;
  list.Invalidate();
  ASSERT_TRUE(ui::PumpUntil([&] { return !scripted.Boxes().empty(); }, 10000)) << "no message";
  platformtest::FailAllocation(0);
  ui::PumpMessages(20);
  ASSERT_EQ(scripted.Boxes().size(), 1u);
  EXPECT_EQ(scripted.Boxes()[0].text, CString(kCommandOutOfMemory));
  // The list paints its rows again.
  dlg.asked.clear();
  list.Invalidate();
  EXPECT_TRUE(ui::PumpUntil([&] { return dlg.asked.size() > 3; }, 10000)) << "no paint after the failure";
  EXPECT_EQ(scripted.Boxes().size(), 1u);
  dlg.DestroyWindow();
  platform::SetUiProvider(&ui::ToolkitUiProvider());
}

TEST_F(ControlsTest, TreeKeepsItemsAndReportsSelections) {
  CTreeCtrl* tree = Tree();
  HTREEITEM root = tree->InsertItem(TVIF_TEXT | TVIF_PARAM, "模型", 0, 0, 0, 0, 11, TVI_ROOT, TVI_LAST);
  HTREEITEM a = tree->InsertItem(TVIF_TEXT | TVIF_PARAM, "剖面A", 0, 0, 0, 0, 12, root, TVI_LAST);
  HTREEITEM b = tree->InsertItem(TVIF_TEXT | TVIF_PARAM, "剖面B", 0, 0, 0, 0, 13, root, TVI_LAST);
  HTREEITEM first = tree->InsertItem("开挖", root, TVI_FIRST);
  HTREEITEM second = tree->InsertItem("地形", TVI_ROOT, TVI_LAST);
  EXPECT_EQ(root, tree->GetRootItem());
  EXPECT_EQ(second, tree->GetNextSiblingItem(root));
  EXPECT_EQ(first, tree->GetChildItem(root));
  EXPECT_EQ(a, tree->GetNextSiblingItem(first));
  EXPECT_EQ(b, tree->GetNextSiblingItem(a));
  EXPECT_EQ(nullptr, tree->GetNextSiblingItem(b));
  EXPECT_EQ(root, tree->GetParentItem(b));
  EXPECT_EQ(nullptr, tree->GetParentItem(root));
  EXPECT_EQ(CString("剖面B"), tree->GetItemText(b));
  EXPECT_EQ(13u, tree->GetItemData(b));
  EXPECT_EQ(5u, tree->GetCount());
  // Selecting raises the selection notification, as the user's choice would.
  EXPECT_TRUE(tree->SelectItem(a));
  ASSERT_EQ(1u, dlg.treeSelections.size());
  EXPECT_EQ(a, dlg.treeSelections[0].itemNew.hItem);
  EXPECT_EQ(12, dlg.treeSelections[0].itemNew.lParam);
  EXPECT_EQ(static_cast<UINT>(TVC_UNKNOWN), dlg.treeSelections[0].action);
  EXPECT_EQ(a, tree->GetSelectedItem());
  tree->Expand(root, TVE_EXPAND);
  CRect r;
  platformtest::WaitFor([&] { return tree->GetItemRect(b, &r, TRUE) != FALSE; });
  ASSERT_TRUE(tree->GetItemRect(b, &r, TRUE));
  EXPECT_EQ(b, tree->HitTest(CPoint(r.left + 2, r.CenterPoint().y)));
  // Deleting an item with children reports each.
  dlg.events.clear();
  EXPECT_TRUE(tree->DeleteItem(root));
  EXPECT_EQ(4u, dlg.events.size());
  EXPECT_EQ(second, tree->GetRootItem());
  tree->DeleteAllItems();
  EXPECT_EQ(0u, tree->GetCount());
}

TEST_F(ControlsTest, TabsChangeOnClicksAndMayBeRefused) {
  CTabCtrl* tab = Tab();
  EXPECT_EQ(0, tab->InsertItem(0, "钻孔"));
  EXPECT_EQ(1, tab->InsertItem(1, "地形"));
  EXPECT_EQ(2, tab->InsertItem(2, "模型"));
  EXPECT_EQ(0, tab->GetCurSel());
  EXPECT_EQ(0, tab->SetCurSel(2));  // the program's choice notifies nothing
  EXPECT_TRUE(dlg.events.empty());
  CRect second;
  ASSERT_TRUE(tab->GetItemRect(1, &second));
  auto click = [tab](CPoint p) {
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetPosition(wxPoint(p.x, p.y));
    e.SetEventObject(tab->GetPeer());
    tab->GetPeer()->ProcessWindowEvent(e);
  };
  dlg.refuseTab = true;
  click(second.CenterPoint());
  EXPECT_EQ(2, tab->GetCurSel());
  dlg.refuseTab = false;
  click(second.CenterPoint());
  EXPECT_EQ(1, tab->GetCurSel());
  EXPECT_EQ((std::vector<std::string>{"tab-changing", "tab-changing", "tab-change"}), dlg.events);
  TCITEM item{};
  char text[32];
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(tab->GetItem(2, &item));
  EXPECT_EQ(std::string("模型"), text);
  // The display area lies inside the control, below the tabs.
  CRect client;
  tab->GetClientRect(&client);
  CRect area = client;
  tab->AdjustRect(FALSE, &area);
  EXPECT_GT(area.top, second.top);
  EXPECT_GT(area.Height(), 0);
  CRect back = area;
  tab->AdjustRect(TRUE, &back);
  EXPECT_EQ(client, back);
  tab->Invalidate();
  tab->UpdateWindow();  // paints through the control's own WM_PAINT
}

TEST_F(ControlsTest, UpDownDeltasFollowTheRangeDirection) {
  CSpinButtonCtrl* spin = Spin();
  // The control made before it became its buddy and gave it its right side.
  EXPECT_EQ(dlg.GetDlgItem(kBuddy), spin->GetBuddy());
  int lower = 0, upper = 0;
  spin->GetRange(lower, upper);
  EXPECT_EQ(100, lower);  // Win32's default range runs from 100 down to 0
  EXPECT_EQ(0, upper);
  // A click on an arrow: the upper half of the control is the up arrow.
  auto arrow = [spin](bool up) {
    wxWindow* w = spin->GetPeer();
    const wxPoint at(w->GetClientSize().x / 2, up ? 1 : w->GetClientSize().y - 2);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
      wxMouseEvent e(type);
      e.SetPosition(at);
      e.SetEventObject(w);
      w->ProcessWindowEvent(e);
    }
  };
  spin->SetPos(50);
  arrow(true);
  ASSERT_EQ(1u, dlg.deltas.size());
  EXPECT_EQ(-1, dlg.deltas[0]);  // the up arrow lowers the position of the default range
  EXPECT_EQ(49, spin->GetPos());
  CString buddy;
  dlg.GetDlgItemText(kBuddy, buddy);
  EXPECT_EQ(CString("49"), buddy);
  ASSERT_EQ(2u, dlg.scrolls.size());  // the step, then the end of the press
  EXPECT_EQ(std::make_pair(static_cast<UINT>(SB_THUMBPOSITION), 49u), dlg.scrolls[0]);
  EXPECT_EQ(static_cast<UINT>(SB_ENDSCROLL), dlg.scrolls[1].first);
  spin->SetRange32(0, 10);
  spin->SetPos(10);
  arrow(true);
  EXPECT_EQ(1, dlg.deltas.back());  // a rising range: the up arrow raises
  EXPECT_EQ(10, spin->GetPos());    // held at the end: no new position reported
  EXPECT_EQ(3u, dlg.scrolls.size());
  arrow(false);
  EXPECT_EQ(9, spin->GetPos());
  // The buddy's own text is read back.
  dlg.SetDlgItemText(kBuddy, "7");
  EXPECT_EQ(7, spin->GetPos());
}

TEST_F(ControlsTest, ComboAndListBoxesSortAndNotifyUserChoices) {
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(kCombo));
  EXPECT_EQ(0, combo->AddString("b钻孔"));
  EXPECT_EQ(0, combo->AddString("A地层"));
  EXPECT_EQ(2, combo->AddString("c剖面"));
  EXPECT_EQ(1, combo->FindStringExact(-1, "B钻孔"));  // without case for ASCII letters
  EXPECT_EQ(2, combo->FindString(-1, "c"));
  combo->SetItemData(1, 77);
  EXPECT_EQ(77u, combo->GetItemData(1));
  EXPECT_EQ(CB_ERR, combo->SetCurSel(5));
  EXPECT_EQ(1, combo->SetCurSel(1));
  CString text;
  combo->GetWindowText(text);
  EXPECT_EQ(CString("b钻孔"), text);
  EXPECT_TRUE(dlg.events.empty());
  // The user's pick: CBN_SELENDOK then CBN_SELCHANGE.
  wxCommandEvent pick(wxEVT_CHOICE, combo->GetPeer()->GetId());
  pick.SetEventObject(combo->GetPeer());
  combo->GetPeer()->ProcessWindowEvent(pick);
  EXPECT_EQ((std::vector<std::string>{"selendok", "selchange"}), dlg.events);
  EXPECT_EQ(2, combo->DeleteString(0));
  auto* listBox = static_cast<CListBox*>(dlg.GetDlgItem(kListBox));
  listBox->AddString("z");
  listBox->AddString("m");
  EXPECT_EQ(0, listBox->FindStringExact(-1, "m"));
  EXPECT_EQ(1, listBox->SelectString(-1, "z"));
  EXPECT_EQ(1, listBox->GetCurSel());
  CString item;
  listBox->GetText(0, item);
  EXPECT_EQ(CString("m"), item);
}

TEST_F(ControlsTest, ProgressStartsAgainPastItsEndAndSliderHoldsItsRange) {
  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(5, 300, 205, 315), &dlg, 2100));
  progress.SetRange32(0, 10);
  progress.SetStep(4);
  EXPECT_EQ(0, progress.StepIt());
  progress.StepIt();
  EXPECT_EQ(8, progress.GetPos());
  progress.StepIt();  // 12 passes the end: starts again from the lower end
  EXPECT_EQ(2, progress.GetPos());
  EXPECT_EQ(2, progress.SetPos(50));
  EXPECT_EQ(10, progress.GetPos());  // held in the range
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(5, 320, 205, 345), &dlg, 2101));
  slider.SetRange(9, 17);
  slider.SetPos(30);
  EXPECT_EQ(17, slider.GetPos());
  EXPECT_EQ(9, slider.GetRangeMin());
}

TEST(ImageList, CutsStripsWithMaskColour) {
  // A 3-picture strip, 4 x 2 pixels each, magenta transparent.
  CBitmap strip;
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  ASSERT_TRUE(strip.CreateBitmap(12, 2, 1, 24, nullptr));
  CBitmap* old = dc.SelectObject(&strip);
  dc.FillSolidRect(0, 0, 12, 2, RGB(255, 0, 255));
  dc.SetPixel(0, 0, kRed);
  dc.SetPixel(5, 1, kBlue);
  dc.SelectObject(old);
  CImageList images;
  ASSERT_TRUE(images.Create(4, 2, ILC_COLOR24 | ILC_MASK, 0, 4));
  EXPECT_EQ(0, images.Add(&strip, RGB(255, 0, 255)));
  EXPECT_EQ(3, images.GetImageCount());
  // Drawing keeps the destination where the picture is transparent.
  CBitmap target;
  ASSERT_TRUE(target.CreateBitmap(4, 2, 1, 24, nullptr));
  CDC out;
  ASSERT_TRUE(out.CreateCompatibleDC(nullptr));
  CBitmap* previous = out.SelectObject(&target);
  out.FillSolidRect(0, 0, 4, 2, RGB(0, 255, 0));
  EXPECT_TRUE(images.Draw(&out, 1, CPoint(0, 0), ILD_TRANSPARENT));
  EXPECT_EQ(kBlue, out.GetPixel(1, 1));
  EXPECT_EQ(RGB(0, 255, 0), out.GetPixel(0, 0));
  EXPECT_TRUE(images.Draw(&out, 0, CPoint(0, 0), ILD_TRANSPARENT));
  EXPECT_EQ(kRed, out.GetPixel(0, 0));
  out.SelectObject(previous);
  EXPECT_TRUE(images.Remove(0));
  EXPECT_EQ(2, images.GetImageCount());
  EXPECT_EQ(2, ImageList_GetImageCount(images));
}

}  // namespace
