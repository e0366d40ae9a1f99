// The easy table as a child window over a placeholder of a template dialog: the grid a subclass sets up,
// double cells shown in their printf format, and editing in place: Enter writes the bound double and
// notifies the parent, an untouched text or Escape writes nothing, bad numbers and values outside the
// limits are refused with a message and the editor stays open.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/win_app.h"
#include "widgetry/easy_input.h"

namespace {

using platform::CScriptedUi;

constexpr UINT kDialog = 30495;
constexpr UINT kHolder = 1056;
constexpr UINT kEditedMessage = 0x1610;

/// A dialog that records the table's edit notifications.
class CTableDialog : public CDialog {
 public:
  CTableDialog() : CDialog(kDialog) {}
  std::vector<std::pair<WPARAM, LPARAM>> notes;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kEditedMessage) {
      notes.emplace_back(wParam, lParam);
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

/// A subclass with a row number and two bound values per row, refilled as the program's tables do.
class CValueTable : public CEasyTableWnd {
 public:
  std::vector<std::pair<double, double>>* rows = nullptr;
  int ReSetCellData() override {
    if (rows == nullptr) return 0;
    ClearTable();
    SetLayout(35);
    static const char* const titles[] = {"号", "长度(m)", "高度(m)"};
    static const int xPos[] = {0, 30, 80, 130};
    SetTitle(3, titles, xPos, 3, 0);
    SetEditReact(kReactNotifyParent, kEditedMessage);
    for (size_t i = 0; i < rows->size(); ++i) {
      CString number;
      number.Format("%d", static_cast<int>(i) + 1);
      SetCellText(static_cast<int>(i), 0, number);
      SetCellDouble(static_cast<int>(i), 1, &(*rows)[i].first, "%.2g");
      SetCellDouble(static_cast<int>(i), 2, &(*rows)[i].second, "%.2g");
    }
    SetHangNum(static_cast<int>(rows->size()));
    return 1;
  }
};

class EasyTableWnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::ui::RegisterDialog(kDialog, {"表格", 200, 120, {
        platform::ui::NotVisible(platform::ui::PushButton("", kHolder, 5, 5, 150, 100)),
        platform::ui::DefPushButton("确定", IDOK, 160, 100, 35, 14)}});
  }
  void SetUp() override {
    platform::SetUiProvider(&scripted);
    ASSERT_TRUE(dialog.Create(kDialog, nullptr));
    dialog.ShowWindow(SW_SHOW);
    ASSERT_EQ(1, CreateEasyTableWnd(&dialog, &table, kHolder));
    table.rows = &values;
    ASSERT_EQ(1, table.ReSetCellData());
    platformtest::WaitForPaint(table);
  }
  void TearDown() override {
    table.DestroyWindow();
    dialog.DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
  }
  /// A left click at the centre of a cell.
  void Click(int hang, int lie) {
    const CPoint p = table.GetCellRect(hang, lie).CenterPoint();
    table.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    table.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }
  /// Types the text into the open editor and presses the key, through the message loop's key path.
  void TypeAndPress(const char* text, UINT key) {
    CWnd* editor = table.GetInplaceEdit();
    ASSERT_NE(nullptr, editor);
    if (text != nullptr) editor->SetWindowText(text);
    MSG msg{editor->GetSafeHwnd(), WM_KEYDOWN, key, 0, 0, {0, 0}};
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(nullptr, &msg));
  }

  CScriptedUi scripted;
  CTableDialog dialog;
  CValueTable table;
  std::vector<std::pair<double, double>> values{{1.65, 0.3}, {10.4, 100.0}};
};

TEST_F(EasyTableWnd, GridSetUpAndCellsInTheirFormat) {
  EXPECT_EQ(35, table.GetLayout());
  ASSERT_EQ(3, table.GetLieNum());
  EXPECT_EQ(CString("长度(m)"), table.GetTitle(1));
  EXPECT_EQ(130, table.GetLieX(3));
  EXPECT_EQ(3, table.GetTitleStyle());
  EXPECT_EQ(2, table.GetHangNum());
  EXPECT_EQ(CRect(30, 35, 80, 70), table.GetCellRect(0, 1));
  EXPECT_EQ(CRect(80, 0, 130, 35), table.GetCellRect(-1, 2));
  // Two significant digits: 1.65 shows 1.6, 10.4 shows 10, 100 in exponent form; the values stay.
  EXPECT_EQ(CString("1"), table.GetCellText(0, 0));
  EXPECT_EQ(CString("1.6"), table.GetCellText(0, 1));
  EXPECT_EQ(CString("10"), table.GetCellText(1, 1));
  EXPECT_EQ(CString("1e+02"), table.GetCellText(1, 2));
  EXPECT_EQ(1.65, values[0].first);
  int hang = -1, lie = -1;
  ASSERT_EQ(1, table.HitCell(CPoint(100, 80), hang, lie));
  EXPECT_EQ(1, hang);
  EXPECT_EQ(2, lie);
  EXPECT_EQ(0, table.HitCell(CPoint(100, 10), hang, lie));   // header
  EXPECT_EQ(0, table.HitCell(CPoint(100, 110), hang, lie));  // below the rows
  EXPECT_EQ(0, table.HitCell(CPoint(140, 40), hang, lie));   // right of the columns

  // Refused set-ups change nothing; the layout has a floor.
  static const char* const titles[] = {"a", "b"};
  static const int badX[] = {0, 30, 30};
  EXPECT_EQ(0, table.SetTitle(2, titles, badX, 0, 0));
  EXPECT_EQ(3, table.GetLieNum());
  EXPECT_EQ(0, table.SetEditReact(4, 0x1234));
  EXPECT_EQ(0, table.SetCellText(0, 3, "x"));
  table.SetLayout(2);
  EXPECT_EQ(CEasyTableWnd::kMinRowHeight, table.GetLayout());

  CEasyTableWnd plain;
  EXPECT_EQ(0, plain.ReSetCellData());
  table.rows = nullptr;
  EXPECT_EQ(0, table.ReSetCellData());
}

TEST_F(EasyTableWnd, EnterWritesTheBoundDoubleAndNotifiesTheParent) {
  Click(1, 2);
  ASSERT_NE(nullptr, table.GetInplaceEdit());
  CString shown;
  table.GetInplaceEdit()->GetWindowText(shown);
  EXPECT_EQ(CString("1e+02"), shown);
  TypeAndPress(" 2.75 ", VK_RETURN);
  EXPECT_EQ(nullptr, table.GetInplaceEdit());
  EXPECT_EQ(2.75, values[1].second);
  ASSERT_EQ(1u, dialog.notes.size());
  EXPECT_EQ(1u, dialog.notes[0].first);
  EXPECT_EQ(2, dialog.notes[0].second);
  EXPECT_EQ(CString("2.8"), table.GetCellText(1, 2));

  // EditCell is the same edit without the editor.
  EXPECT_EQ(1, table.EditCell(0, 1, "3"));
  EXPECT_EQ(3.0, values[0].first);
  EXPECT_EQ(2u, dialog.notes.size());
  // Without the reaction the value is written and nobody is told.
  table.SetEditReact(CEasyTableWnd::kReactNone, 0);
  EXPECT_EQ(1, table.EditCell(0, 2, "0.5"));
  EXPECT_EQ(0.5, values[0].second);
  EXPECT_EQ(2u, dialog.notes.size());
}

TEST_F(EasyTableWnd, UntouchedEscapedAndTextCellsWriteNothing) {
  // Confirming the shown text keeps the stored value exactly (the format hides digits).
  Click(0, 1);
  TypeAndPress(nullptr, VK_RETURN);
  EXPECT_EQ(1.65, values[0].first);
  // Escape drops a typed value.
  Click(0, 1);
  TypeAndPress("7", VK_ESCAPE);
  EXPECT_EQ(nullptr, table.GetInplaceEdit());
  EXPECT_EQ(1.65, values[0].first);
  // A click on a text cell or the header opens no editor.
  Click(0, 0);
  EXPECT_EQ(nullptr, table.GetInplaceEdit());
  Click(-1, 1);
  EXPECT_EQ(nullptr, table.GetInplaceEdit());
  EXPECT_EQ(0, table.EditCell(0, 0, "5"));
  EXPECT_TRUE(dialog.notes.empty());
  EXPECT_TRUE(scripted.Boxes().empty());
}

TEST_F(EasyTableWnd, BadNumbersAndValuesOutsideLimitsAreRefused) {
  ASSERT_EQ(1, table.SetCellLimit(0, 2, 1.0, 0.01));  // a reversed pair is taken in order
  struct Case {
    const char* text;
    const char* box;
  } cases[] = {{"abc", "请输入一个数值。"}, {"1.5x", "请输入一个数值。"}, {"", "请输入一个数值。"},
               {"1e999", "请输入一个数值。"}, {"nan", "请输入一个数值。"}, {"2", "数值应在 0.01 与 1 之间。"},
               {"0.001", "数值应在 0.01 与 1 之间。"}};
  Click(0, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    scripted.ClearRecords();
    TypeAndPress(c.text, VK_RETURN);
    ASSERT_EQ(1u, scripted.Boxes().size());
    EXPECT_EQ(CString(c.box), scripted.Boxes()[0].text);
    EXPECT_NE(nullptr, table.GetInplaceEdit());  // the editor stays open on the refused text
    EXPECT_EQ(0.3, values[0].second);
  }
  TypeAndPress("1", VK_RETURN);
  EXPECT_EQ(1.0, values[0].second);
  EXPECT_EQ(1u, dialog.notes.size());
  for (const Case& c : cases) EXPECT_EQ(0, table.EditCell(0, 2, c.text)) << c.text;
  EXPECT_EQ(1.0, values[0].second);
}

TEST_F(EasyTableWnd, RefillingDropsAnOpenEditorAndFollowsTheRows) {
  Click(1, 1);
  ASSERT_NE(nullptr, table.GetInplaceEdit());
  values.pop_back();
  ASSERT_EQ(1, table.ReSetCellData());
  EXPECT_EQ(nullptr, table.GetInplaceEdit());
  EXPECT_EQ(1, table.GetHangNum());
  EXPECT_EQ(CString(), table.GetCellText(1, 1));
  EXPECT_EQ(0, table.BeginEdit(1, 1));
  EXPECT_TRUE(dialog.notes.empty());
}

}  // namespace
