// The input table as a real modal dialog driven by the scripted provider: every kind of row, OK writing
// every row back within its limits, Cancel writing nothing, a "---" row staying read-only.

#include <gtest/gtest.h>

#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/controls.h"
#include "platform/core/rgb_image.h"
#include "platform/ui/capture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/win_app.h"
#include "widgetry/easy_input.h"

namespace {

using platform::CScriptedUi;
using platform::IModalDialog;

CWnd* Ctrl(IModalDialog& run, int row) { return run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID + row); }
CComboBox* Combo(IModalDialog& run, int row) { return static_cast<CComboBox*>(Ctrl(run, row)); }
// Valid only while the dialog runs, so it is called from inside the queued scripts.
CString Text(IModalDialog& run, int row) {
  CString s;
  Ctrl(run, row)->GetWindowText(s);
  return s;
}

// Each test builds a table bound to these fields, queues a script and calls DoInput, which runs
// the script against the live dialog. The script checks and edits the controls and presses a
// button; the test then checks the fields. The script must be queued before DoInput, because the
// call returns only once the dialog has ended.
class EasyInputTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&scripted); }
  void TearDown() override {
    // The provider is global and points at a member of this fixture, so it is replaced before that
    // member is destroyed.
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platformtest::WaitForDestroyedWindows();
  }

  /// The painter's option table in small: check, integer with tip and limits, "---", choice, float, double
  /// and text rows.
  void Build(CEasyInput& input) {
    // Rows are numbered from 0 in the order of these calls, and the scripts address them by that
    // number.
    input.AddCheck("是否显示圆弧", &arc)->AddReact(4, 0, 0, 0);
    input.AddInt("圆弧分段数", &segments, "分段数越多，越光滑，但绘图效率低。", 1001)->SetLimit(3, 1000);
    input.AddText("圆分段数", &dashes);
    input.AddChoice("字体显示方式", &mode, {"形文件字体", "西文立体", "中西文平面"});
    input.AddFloat("字体显示比例", &ratio, "%.3f");
    input.AddDouble("比例", &scale, "%.2f")->SetLimit(0.00001, 1000000);
    input.AddText("模型名称", &name);
  }

  CScriptedUi scripted;
  int arc = 1;
  int segments = 10;
  CString dashes = "---";
  int mode = 0;
  float ratio = 1.0f;
  double scale = 2.5;
  CString name = "模型";
};

TEST_F(EasyInputTest, RowsShowTheirValuesAndOkWritesEveryRowBack) {
  CEasyInput input(120, 100);
  Build(input);
  ASSERT_EQ(7, input.GetCellNum());
  // The first argument of AddReact ends up in m_nType.
  ASSERT_EQ(1, input.GetCell(0)->m_aReact.GetSize());
  EXPECT_EQ(4, input.GetCell(0)->m_aReact[0].m_nType);
  EXPECT_EQ(1001u, input.GetCell(1)->m_nTipBmp);
  scripted.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(CString("绘图选项参数设置"), run.DialogCaption());
    ASSERT_EQ(2, Combo(run, 0)->GetCount());
    CString text;
    Combo(run, 0)->GetLBText(1, text);
    EXPECT_EQ(CString("是"), text);
    EXPECT_EQ(1, Combo(run, 0)->GetCurSel());
    EXPECT_EQ(CString("10"), Text(run, 1));
    EXPECT_EQ(CString("---"), Text(run, 2));
    EXPECT_EQ(3, Combo(run, 3)->GetCount());
    EXPECT_EQ(0, Combo(run, 3)->GetCurSel());
    EXPECT_EQ(CString("1.000"), Text(run, 4));
    EXPECT_EQ(CString("2.50"), Text(run, 5));
    EXPECT_EQ(CString("模型"), Text(run, 6));
    CString tip;
    run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstTipID + 1)->GetWindowText(tip);
    EXPECT_EQ(CString("分段数越多，越光滑，但绘图效率低。"), tip);

    Combo(run, 0)->SetCurSel(0);
    // Blanks around a number are ignored, and the limit 1000 itself is accepted.
    Ctrl(run, 1)->SetWindowText(" 1000 ");  // the upper limit itself
    Combo(run, 3)->SetCurSel(2);
    Ctrl(run, 4)->SetWindowText("0.75");
    Ctrl(run, 5)->SetWindowText("1e-5");  // the lower limit
    Ctrl(run, 6)->SetWindowText("新模型");
    run.PressButton(IDOK);
    EXPECT_TRUE(run.IsEnded());
  });
  EXPECT_EQ(1, input.DoInput("绘图选项参数设置", 1, 1, 0));
  EXPECT_EQ(0, arc);
  EXPECT_EQ(1000, segments);
  EXPECT_EQ(CString("---"), dashes);
  EXPECT_EQ(2, mode);
  EXPECT_EQ(0.75f, ratio);
  // The exact comparison holds because 1e-5 and the limit 0.00001 are the same double, which also
  // shows that the lower end is included.
  EXPECT_EQ(1e-5, scale);
  EXPECT_EQ(CString("新模型"), name);
}

TEST_F(EasyInputTest, AnUneditedNumberKeepsTheDigitsItsFormatHides) {
  CEasyInput input;
  // Shown as "1.23"; writing that text back would lose the remaining digits, so OK must leave an
  // unedited row's variable alone.
  double precise = 1.23456789;
  float ratioIn = 0.3333333f;
  input.AddDouble("比例", &precise, "%.2f");
  input.AddFloat("字体显示比例", &ratioIn);
  scripted.QueueDialog([](IModalDialog& run) {
    EXPECT_EQ(CString("1.23"), Text(run, 0));
    EXPECT_EQ(CString("0.333"), Text(run, 1));
    // Editing one row shows that the choice is made row by row: this one is written while row 0
    // keeps its value.
    Ctrl(run, 1)->SetWindowText("0.5");
    run.PressButton(IDOK);
  });
  EXPECT_EQ(1, input.DoInput("t"));
  EXPECT_EQ(1.23456789, precise);
  EXPECT_EQ(0.5f, ratioIn);
}

TEST_F(EasyInputTest, CancelWritesNothing) {
  CEasyInput input(120, 100);
  Build(input);
  scripted.QueueDialog([](IModalDialog& run) {
    Combo(run, 0)->SetCurSel(0);
    Ctrl(run, 1)->SetWindowText("20");
    Ctrl(run, 4)->SetWindowText("3");
    Ctrl(run, 6)->SetWindowText("改");
    run.PressButton(IDCANCEL);
  });
  // Cancel returns 0, where OK returns 1.
  EXPECT_EQ(0, input.DoInput("绘图选项参数设置"));
  EXPECT_EQ(1, arc);
  EXPECT_EQ(10, segments);
  EXPECT_EQ(1.0f, ratio);
  EXPECT_EQ(CString("模型"), name);
}

TEST_F(EasyInputTest, ADashRowIsReadOnlyAndNeverWrittenBack) {
  CEasyInput input;
  input.AddText("圆分段数", &dashes);
  // The flag is set when the row is added, from the "---" the bound text holds at that moment.
  ASSERT_EQ(1, input.GetCell(0)->m_bReadOnly);
  scripted.QueueDialog([](IModalDialog& run) {
    EXPECT_TRUE(Ctrl(run, 0)->GetStyle() & ES_READONLY);
    Ctrl(run, 0)->SetWindowText("12");  // even if the text changed, the row is not read
    run.PressButton(IDOK);
  });
  EXPECT_EQ(1, input.DoInput("t"));
  EXPECT_EQ(CString("---"), dashes);
}

TEST_F(EasyInputTest, ValuesOutsideTheirLimitsOrNotNumbersKeepTheTableOpen) {
  struct Case {
    int row;
    const char* text;
  };
  // Row 1 takes integers from 3 to 1000, so 2 and 1001 lie just outside. Row 5 starts at 0.00001,
  // which rules out 0, and nan and inf are not accepted as numbers. Row 4 has no limits, but 1e39
  // is beyond the largest float, about 3.4e38, although a double could hold it.
  const Case cases[] = {{1, "2"},      {1, "1001"}, {1, "12x"}, {1, "3.5"}, {1, "99999999999"},
                        {5, "0"},      {5, "nan"},  {5, "inf"}, {4, "1e39"}, {4, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CEasyInput input(120, 100);
    Build(input);
    // Drops the message boxes of the previous round, so the count below belongs to this case.
    scripted.ClearRecords();
    // Capturing the case by reference is sound because DoInput runs the script within the same
    // round of the loop.
    scripted.QueueDialog([&c](IModalDialog& run) {
      // A good edit made beside the bad one. When row 1 is itself the case, the next line
      // overwrites it.
      Ctrl(run, 1)->SetWindowText("500");
      Ctrl(run, c.row)->SetWindowText(c.text);
      run.PressButton(IDOK);
      EXPECT_FALSE(run.IsEnded());
      // 7 suits all three rows tried: it lies within the limits of rows 1 and 5, and row 4 has
      // none.
      Ctrl(run, c.row)->SetWindowText("7");  // now good
      Combo(run, 0)->SetCurSel(0);
      run.PressButton(IDOK);
      EXPECT_TRUE(run.IsEnded());
    });
    // The previous round stored 7 or 500 here.
    segments = 10;
    EXPECT_EQ(1, input.DoInput("t"));
    int boxes = 0;
    CString report;
    for (const auto& e : scripted.Events()) {
      if (e.kind != CScriptedUi::kMessageBox) continue;
      ++boxes;
      report = e.text;
    }
    EXPECT_EQ(1, boxes);  // one report for the refused value
    if (CString(c.text) == "2") {
      EXPECT_EQ(CString("“圆弧分段数”的值应在 3 与 1000 之间。"), report);
    }
    if (CString(c.text) == "12x") {
      EXPECT_EQ(CString("“圆弧分段数”需要一个整数。"), report);
    }
    // For a case in row 1 the correction to 7 is stored; otherwise the 500 entered before the
    // refusal must have survived it.
    EXPECT_EQ(c.row == 1 ? 7 : 500, segments);
    arc = 1;
  }
}

// A 6 x 4 picture for tip picture 1001: red with a blue first row.
const char* const kTipXpm[] = {"6 4 2 1", "r c #FF0000", "b c #0000FF", "bbbbbb", "rrrrrr", "rrrrrr", "rrrrrr"};

TEST_F(EasyInputTest, ATipShowsItsPictureWhenTheResourceExists) {
  // Only 1001 is registered. The second row asks for 4242, which has no picture, and so gets no
  // picture control.
  platform::ui::RegisterBitmap(1001, kTipXpm);
  CEasyInput input(120, 100);
  input.AddInt("圆弧分段数", &segments, "分段数越多，越光滑，但绘图效率低。", 1001)->SetLimit(3, 1000);
  input.AddInt("圆分段数", &segments, "没有图的提示", 4242);
  scripted.QueueDialog([](IModalDialog& run) {
    CWnd* pic = run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstTipBmpID + 0);
    ASSERT_NE(nullptr, pic);
    CRect r;
    pic->GetClientRect(&r);
    EXPECT_GE(r.Width(), 6);
    EXPECT_GE(r.Height(), 4);
    run.DialogWindow()->ShowWindow(SW_SHOW);  // a scripted dialog is hidden: show it to see it painted
    pic->Invalidate();
    pic->UpdateWindow();
    // The capture reads what has been painted, so the repaint must be finished first.
    platformtest::WaitForRepaint(*pic);
    platform::RgbImage shown;
    ASSERT_TRUE(platform::ui::CaptureClientArea(pic, shown));
    // The first pixel lies in the blue top row, the second is the picture's bottom right corner at
    // (5, 3), so the 6 x 4 picture is drawn unscaled from the control's top left.
    EXPECT_EQ(RGB(0, 0, 255), shown.GetPixel(2, 0));
    EXPECT_EQ(RGB(255, 0, 0), shown.GetPixel(5, 3));
    EXPECT_EQ(nullptr, run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstTipBmpID + 1));  // no such picture
    run.PressButton(IDCANCEL);
  });
  EXPECT_EQ(0, input.DoInput("t"));
}

TEST_F(EasyInputTest, AnEmptyTableShowsNothing) {
  CEasyInput input;
  // No script is queued: with no rows, DoInput returns 0 without starting a dialog, and the
  // provider records no event.
  EXPECT_EQ(0, input.DoInput("空"));
  EXPECT_TRUE(scripted.Events().empty());
}

}  // namespace
