// The colour list control: cell records through inserts, deletes and delete-all (a table on the records
// alone), and the real control under Xvfb keeping them through its own notifications and colouring cells
// in its custom drawing.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "stratomill/color_list_ctrl.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

using Cells = std::vector<std::tuple<COLORREF, int, int>>;

Cells CellsOf(const CCellColorRecords& records) {
  Cells cells;
  for (const auto& r : records.Records()) cells.emplace_back(r.colour, r.row, r.column);
  return cells;
}

TEST(CellColorRecords, FollowTheRowsThroughInsertsAndDeletes) {
  enum Op { kInsert, kDelete, kClear };
  struct Case {
    const char* name;
    Op op;
    int row;
    Cells expected;
  };
  // Colours on rows 1 to 4 of a five-row list; row 2 has two columns.
  const Cells start = {{kRed, 1, 0}, {kGreen, 2, 0}, {kBlue, 2, 3}, {kRed, 3, 1}, {kGreen, 4, 2}};
  const Case cases[] = {
      {"insert before a coloured row", kInsert, 2,
       {{kRed, 1, 0}, {kGreen, 3, 0}, {kBlue, 3, 3}, {kRed, 4, 1}, {kGreen, 5, 2}}},
      {"insert at the top", kInsert, 0, {{kRed, 2, 0}, {kGreen, 3, 0}, {kBlue, 3, 3}, {kRed, 4, 1}, {kGreen, 5, 2}}},
      {"insert after the last", kInsert, 5, start},
      {"delete row 2 of 5", kDelete, 2, {{kRed, 1, 0}, {kRed, 2, 1}, {kGreen, 3, 2}}},
      {"delete an uncoloured row", kDelete, 0, {{kRed, 0, 0}, {kGreen, 1, 0}, {kBlue, 1, 3}, {kRed, 2, 1}, {kGreen, 3, 2}}},
      {"delete the last row", kDelete, 4, {{kRed, 1, 0}, {kGreen, 2, 0}, {kBlue, 2, 3}, {kRed, 3, 1}}},
      {"delete all", kClear, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCellColorRecords records;
    for (const auto& [colour, row, column] : start) records.Add(colour, row, column);
    if (c.op == kInsert) records.RowInserted(c.row);
    if (c.op == kDelete) records.RowDeleted(c.row);
    if (c.op == kClear) records.Clear();
    EXPECT_EQ(c.expected, CellsOf(records));
  }
}

TEST(CellColorRecords, TheFirstRecordOfACellWins) {
  CCellColorRecords records;
  records.Add(kRed, 1, 2);
  records.Add(kBlue, 1, 2);
  COLORREF colour = 0;
  ASSERT_TRUE(records.Find(1, 2, &colour));
  EXPECT_EQ(kRed, colour);
  EXPECT_EQ(2u, records.Records().size());
  EXPECT_FALSE(records.Find(2, 1, &colour));
}

/// A top-level window holding the control; it sees the row notifications after the control.
class CHost : public CWnd {
 public:
  std::vector<UINT> codes;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    const BOOL handled = CWnd::OnNotify(wParam, lParam, pResult);
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    if (code == static_cast<UINT>(LVN_INSERTITEM) || code == static_cast<UINT>(LVN_DELETEITEM)) codes.push_back(code);
    return handled;
  }
};

/// The background colour the control answers for a cell in its custom drawing.
COLORREF DrawnBackground(CHost& host, CColorListCtrl& list, int row, int column) {
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdr.hwndFrom = list.m_hWnd;
  draw.nmcd.hdr.idFrom = static_cast<UINT_PTR>(list.GetDlgCtrlID());
  draw.nmcd.hdr.code = static_cast<UINT>(NM_CUSTOMDRAW);
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
  draw.iSubItem = column;
  draw.clrTextBk = RGB(1, 2, 3);
  const LRESULT answer = host.SendMessage(WM_NOTIFY, draw.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
  EXPECT_EQ(CDRF_NEWFONT, answer);
  return draw.clrTextBk;
}

TEST(ColorListCtrl, KeepsItsCellColoursThroughTheListsOwnNotifications) {
  CHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "颜色", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
  host.ShowWindow(SW_SHOW);
  CColorListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 280), &host, 1001));
  list.InsertColumn(0, "孔号", LVCFMT_LEFT, 80);
  list.InsertColumn(1, "深度", LVCFMT_LEFT, 80);
  for (int i = 0; i < 5; ++i) list.InsertItem(i, "ZK");
  list.SetBkColor(RGB(250, 250, 250));

  list.SetCellColor(kRed, 2, 1);
  list.SetCellColor(kBlue, 2, 1);  // the first colour of a cell is the one shown
  list.SetCellColor(kGreen, 3, 0);
  EXPECT_EQ(kRed, DrawnBackground(host, list, 2, 1));
  EXPECT_EQ(kGreen, DrawnBackground(host, list, 3, 0));
  EXPECT_EQ(RGB(250, 250, 250), DrawnBackground(host, list, 2, 0));

  // An item inserted before the coloured rows keeps the colours on their items; the parent still hears it.
  host.codes.clear();
  list.InsertItem(0, "新");
  EXPECT_EQ(kRed, DrawnBackground(host, list, 3, 1));
  EXPECT_EQ(kGreen, DrawnBackground(host, list, 4, 0));
  EXPECT_EQ(RGB(250, 250, 250), DrawnBackground(host, list, 2, 1));
  // Deleting a coloured row drops its colours and moves the later ones up.
  list.DeleteItem(3);
  EXPECT_EQ(kGreen, DrawnBackground(host, list, 3, 0));
  EXPECT_EQ((Cells{{kGreen, 3, 0}}), CellsOf(list.GetCellColors()));
  EXPECT_EQ((std::vector<UINT>{static_cast<UINT>(LVN_INSERTITEM), static_cast<UINT>(LVN_DELETEITEM)}), host.codes);
  list.DeleteAllItems();
  EXPECT_TRUE(list.GetCellColors().Records().empty());
  list.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace
