// The input table embedded over a placeholder: each kind of row writing its bound variable as it is edited,
// limits and unreadable texts refused, untouched values kept exactly, and the change notification.

#include "platform/ui/controls.h"
#include "widgetry/easy_bmp_sel.h"
#include "widgetry/tests/picture_input_fixture.h"

namespace picturetest {
namespace {

// Binds one row of each kind to a field, so a test edits a row's control and then reads the field
// and the notifications the dialog recorded. A test calls Build first when it needs all six rows;
// tests that skip it add their own row to the empty table.
class EmbeddedInputTest : public PictureInputTest {
 protected:
  void Build() {
    // The order of these calls gives the row numbers 0 to 5 that the tests pass to Editor, Text,
    // Select and LoseFocus.
    input.AddFloat("尖灭点距离比", &ratio, "%.3f")->SetLimit(0, 1);
    input.AddInt("次数", &count)->SetLimit(1, 10);
    input.AddIntBmp("顶部亚层处理", &top, {kPictures[0], kPictures[1]});
    input.AddCheck("地形条件", &terrain, "山区", "平原");
    input.AddDouble("比例", &scale, "%.2f");
    input.AddText("名称", &name);
    ASSERT_EQ(1, input.CreateEmbedded(&dialog, kTableHolder, 3001));
  }
  // The control's class depends on the kind of row, so callers cast: a combo box for the check
  // row, a CEasyBmpSel for the picture row.
  CWnd* Editor(int row) { return input.GetDlgItem(CEasyTableWnd::kFirstCtrlID + row); }
  CString Text(int row) {
    CString s;
    Editor(row)->GetWindowText(s);
    return s;
  }
  // SetCurSel raises no CBN_SELCHANGE by itself, so the notification a user's choice would cause
  // is sent by hand.
  void Select(int row, int index) {
    auto* combo = static_cast<CComboBox*>(Editor(row));
    combo->SetCurSel(index);
    input.SendMessage(WM_COMMAND, MAKEWPARAM(CEasyTableWnd::kFirstCtrlID + row, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
  }
  void LoseFocus(int row) {
    input.SendMessage(WM_COMMAND, MAKEWPARAM(CEasyTableWnd::kFirstCtrlID + row, EN_KILLFOCUS),
                      reinterpret_cast<LPARAM>(Editor(row)->GetSafeHwnd()));
  }
  // Keeps the order and any repeats, so a comparison also catches a row announced twice. The 3001
  // matches the control id given in Build.
  std::vector<WPARAM> ChangedRows() const {
    std::vector<WPARAM> rows;
    for (const auto& c : dialog.changes) {
      EXPECT_EQ(3001, c.second);
      rows.push_back(c.first);
    }
    return rows;
  }

  CEasyInput input{180, 145};
  float ratio = 0.3f;
  int count = 4;
  int top = 1;
  int terrain = 1;
  // Shows as 2.13 in "%.2f", so a value wrongly read back from the text would differ from the
  // stored one.
  double scale = 2.1254;
  CString name = "模型";
};

TEST_F(EmbeddedInputTest, ShowsTheBoundValuesOverThePlaceholderWithoutWritingThem) {
  Build();
  CRect holder, mine;
  dialog.GetDlgItem(kTableHolder)->GetWindowRect(&holder);
  input.GetWindowRect(&mine);
  EXPECT_EQ(holder, mine);
  EXPECT_EQ(CString("0.300"), Text(0));
  EXPECT_EQ(CString("4"), Text(1));
  auto* pictures = dynamic_cast<CEasyBmpSel*>(Editor(2));
  ASSERT_NE(nullptr, pictures);
  EXPECT_EQ(2, pictures->GetCount());
  EXPECT_EQ(1, pictures->GetCurSel());
  EXPECT_EQ(1, static_cast<CComboBox*>(Editor(3))->GetCurSel());
  CString caption;
  input.GetDlgItem(CEasyTableWnd::kFirstCaptionID + 3)->GetWindowText(caption);
  EXPECT_EQ(CString("地形条件"), caption);
  EXPECT_EQ(CString("2.13"), Text(4));
  EXPECT_EQ(CString("模型"), Text(5));
  // Loading the editors is no edit: nothing rewritten, nothing announced; an untouched value keeps the
  // digits its format hides, even after losing the focus.
  LoseFocus(0);
  LoseFocus(4);
  EXPECT_EQ(0.3f, ratio);
  EXPECT_EQ(2.1254, scale);
  EXPECT_TRUE(dialog.changes.empty());
  EXPECT_EQ(0, CEasyInput().CreateEmbedded(&dialog, kTableHolder));  // no rows: no window
}

TEST_F(EmbeddedInputTest, EachKindOfRowWritesItsVariableAndTellsTheParent) {
  Build();
  Editor(0)->SetWindowText("0.25");
  EXPECT_EQ(0.25f, ratio);
  Editor(1)->SetWindowText(" 7 ");
  EXPECT_EQ(7, count);
  auto* pictures = static_cast<CEasyBmpSel*>(Editor(2));
  Click(*pictures, pictures->GetItemRect(0).CenterPoint());
  EXPECT_EQ(0, top);
  Select(3, 0);
  EXPECT_EQ(0, terrain);
  Editor(4)->SetWindowText("1e-3");
  EXPECT_EQ(1e-3, scale);
  Editor(5)->SetWindowText("新模型,一");
  EXPECT_EQ(CString("新模型,一"), name);
  // One notification per edit, in the order of the edits; a write that also announced other rows
  // would lengthen the list.
  EXPECT_EQ((std::vector<WPARAM>{0, 1, 2, 3, 4, 5}), ChangedRows());

  input.RefreshCells();  // the caller changed a variable: the editor shows it, nothing is announced
  // The variable is changed after the records are cleared, so what is judged below is the refresh
  // that really alters a text, 0.250 to 0.500.
  dialog.changes.clear();
  ratio = 0.5f;
  input.RefreshCells();
  EXPECT_EQ(CString("0.500"), Text(0));
  EXPECT_TRUE(dialog.changes.empty());
}

TEST_F(EmbeddedInputTest, TextsOutsideTheLimitsOrUnreadableAreNotWrittenAndGiveWayToTheValue) {
  Build();
  // Row 0 is limited to 0..1 and row 1 to 1..10. 2.5 is no integer, 99999999999 exceeds an int and
  // 1e999 exceeds a double; row 4 has no limits, so its texts fail on reading alone.
  const struct {
    int row;
    const char* text;
  } refused[] = {{0, "1.5"}, {0, "-0.1"}, {0, "abc"}, {0, ""}, {1, "0"}, {1, "11"}, {1, "2.5"},
                 {1, "99999999999"}, {4, "1e999"}, {4, "x"}};
  for (const auto& r : refused) {
    Editor(r.row)->SetWindowText(r.text);
    EXPECT_EQ(0.3f, ratio) << r.text;
    EXPECT_EQ(4, count) << r.text;
    EXPECT_EQ(2.1254, scale) << r.text;
    LoseFocus(r.row);
    // Losing the focus puts the formatted value back, for example "1.5" becomes "0.300" again, so
    // the next case starts from a good text.
    EXPECT_EQ(r.row == 0 ? CString("0.300") : r.row == 1 ? CString("4") : CString("2.13"), Text(r.row)) << r.text;
  }
  EXPECT_TRUE(dialog.changes.empty());
  // Within the limits, both ends included; the last good text stays after the focus leaves.
  Editor(0)->SetWindowText("1");
  // The ends tried are the upper ones, 1 for the ratio and 10 for the count.
  EXPECT_EQ(1.0f, ratio);
  Editor(1)->SetWindowText("10");
  LoseFocus(1);
  EXPECT_EQ(10, count);
  EXPECT_EQ(CString("10"), Text(1));
}

TEST_F(EmbeddedInputTest, ReadOnlyRowsAreNeverWritten) {
  CString dashes = "---";
  input.AddText("圆分段数", &dashes);
  ASSERT_EQ(1, input.CreateEmbedded(&dialog, kTableHolder));
  // Setting the text from code gets past an edit control's read-only style, so this tests the
  // table's own refusal to write.
  Editor(0)->SetWindowText("12");
  EXPECT_EQ(CString("---"), dashes);
  EXPECT_TRUE(dialog.changes.empty());
}

TEST_F(EmbeddedInputTest, PictureRowsOfferNumberedChoicesInTheModalForm) {
  input.AddIntBmp("底部亚层处理", &top, {kPictures[2], kPictures[3]});
  ASSERT_EQ(1, input.GetCell(0)->m_aBmp.GetSize() - 1);
  EXPECT_EQ(kPictures[3], input.GetCell(0)->m_aBmp[1]);
  // The choices are numbered from 1 while the variable counts from 0: top is 1, so the text is
  // "2".
  EXPECT_EQ(CString("2"), input.GetCell(0)->ValueText());
  scripted.QueueDialog([](platform::IModalDialog& run) {
    auto* combo = static_cast<CComboBox*>(run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID));
    ASSERT_EQ(2, combo->GetCount());
    combo->SetCurSel(0);
    run.PressButton(IDOK);
  });
  EXPECT_EQ(1, input.DoInput("亚层"));
  EXPECT_EQ(0, top);
}

}  // namespace
}  // namespace picturetest
