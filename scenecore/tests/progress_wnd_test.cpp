// The progress window on a running toolkit: creation centred on its parent, the bar's percentage and
// graded fill read back from its pixels, the message strip, the provider's progress channel, and both ends
// of its life (End, or deleting it without End).

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/dc.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "scenecore/view/progress_wnd.h"

namespace {

class ProgressWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&m_ui);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 400, nullptr,
                                  nullptr));
    platformtest::WaitForPaint(m_parent);
  }
  void TearDown() override {
    m_parent.DestroyWindow();
    platform::SetUiProvider(nullptr);
  }

  // Lets the toolkit paint the window and what was invalidated in it.
  static void Settle(const CWnd& wnd) {
    platformtest::WaitForPaint(wnd);
    platformtest::WaitForRepaint(wnd);
  }

  static COLORREF Pixel(CWnd& wnd, int x, int y) {
    CClientDC dc(&wnd);
    return dc.GetPixel(x, y);
  }

  platform::CScriptedUi m_ui;
  CWnd m_parent;
};

}  // namespace

TEST(ProgressBar, PercentTextAndRange) {
  CKvTextProgressCtrl bar;
  EXPECT_EQ(bar.SetPos(37), -1);  // no window: the position is kept, -1 answered
  EXPECT_EQ(bar.GetShownText(), "37%");
  bar.SetPos(100);
  EXPECT_EQ(bar.GetShownText(), "100%");
  bar.SetPos(150);  // not clamped
  EXPECT_EQ(bar.GetPos(), 150);
  EXPECT_EQ(bar.FilledWidth(200), 300);
  bar.SetRange(0, 0);  // an empty range shows and fills nothing
  EXPECT_EQ(bar.GetShownText(), "");
  EXPECT_EQ(bar.FilledWidth(200), 0);
  bar.SetRange(10, 20);
  bar.SetPos(12);
  EXPECT_EQ(bar.StepIt(), -1);
  EXPECT_EQ(bar.GetPos(), 13);
  EXPECT_EQ(bar.SetStep(4), 1);
  bar.OffsetPos(2);
  EXPECT_EQ(bar.GetPos(), 15);
  EXPECT_EQ(bar.GetShownText(), "50%");
  bar.SetForeColour(RGB(1, 2, 3));
  EXPECT_FALSE(bar.IsGraded());
  bar.SetForeColour(RGB(1, 2, 3), RGB(4, 5, 6));
  EXPECT_TRUE(bar.IsGraded());
}

TEST_F(ProgressWindow, PaintsBarAndMessageAndReportsToTheProvider) {
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(10, &m_parent);
  ASSERT_NE(progress->GetSafeHwnd(), nullptr);
  CKvTextProgressCtrl& bar = progress->GetBar();
  ASSERT_NE(bar.GetSafeHwnd(), nullptr);
  EXPECT_EQ(bar.GetDlgCtrlID(), static_cast<int>(CKvProgressWnd::kBarId));
  // Centred on the parent.
  CRect window, parent;
  progress->GetWindowRect(&window);
  m_parent.GetWindowRect(&parent);
  EXPECT_NEAR(window.CenterPoint().x, parent.CenterPoint().x, 2);
  EXPECT_NEAR(window.CenterPoint().y, parent.CenterPoint().y, 2);

  for (int i = 0; i < 3; ++i) progress->StepIt();
  progress->SetText("导入钻孔%s...", "ZK1");
  Settle(bar);
  Settle(*progress);
  EXPECT_EQ(bar.GetPos(), 3);
  EXPECT_EQ(bar.GetShownText(), "30%");
  EXPECT_EQ(progress->GetMessage(), "导入钻孔ZK1...");

  CRect client;
  bar.GetClientRect(&client);
  ASSERT_EQ(client.Height(), CKvProgressWnd::kBarHeight);
  // Graded fill: one-row bands from the bottom, bottom + (top - bottom) * k / 25 per channel; the top row
  // takes the top colour. The empty part is dark grey.
  EXPECT_EQ(Pixel(bar, 2, 24), RGB(6, 152, 219));
  EXPECT_EQ(Pixel(bar, 2, 12), RGB(78, 184, 230));
  EXPECT_EQ(Pixel(bar, 2, 0), RGB(150, 217, 242));
  EXPECT_EQ(Pixel(bar, client.Width() - 3, 3), RGB(102, 102, 102));
  // The message strip: light fill inside its frame.
  CRect strip;
  progress->GetClientRect(&strip);
  EXPECT_EQ(Pixel(*progress, strip.right - 3, strip.bottom - 3), RGB(255, 255, 230));

  // A message longer than the buffer is cut on a character boundary.
  progress->SetText("%s", CString('x', 300).Str().c_str());
  EXPECT_EQ(progress->GetMessage().GetLength(), CKvProgressWnd::kMessageBuffer - 1);
  CString chinese;
  for (int i = 0; i < 200; ++i) chinese += "层";
  progress->SetText("a%s", static_cast<const char*>(chinese));
  EXPECT_EQ(progress->GetMessage().GetLength(), 255);  // "a" and 127 two-byte characters
  progress->SetText(nullptr);
  EXPECT_EQ(progress->GetMessage().GetLength(), 255);

  const HWND hwnd = progress->GetSafeHwnd();
  progress->End();
  EXPECT_FALSE(IsWindow(hwnd));

  std::vector<platform::CScriptedUi::EventKind> kinds;
  for (const auto& e : m_ui.Events()) kinds.push_back(e.kind);
  using K = platform::CScriptedUi;
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), K::kProgressBegin);
  EXPECT_EQ(m_ui.Events().front().upper, 10);
  EXPECT_EQ(kinds.back(), K::kProgressEnd);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), K::kProgressEnd), 1);
  EXPECT_EQ(m_ui.ProgressSteps(), (std::vector<int>{1, 2, 3, 10}));
  EXPECT_EQ(m_ui.ProgressTexts()[1], "导入钻孔ZK1...");
}

TEST_F(ProgressWindow, DeletingWithoutEndIsSafe) {
  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(5, &m_parent);
  progress->StepIt();
  const HWND hwnd = progress->GetSafeHwnd();
  ASSERT_TRUE(IsWindow(hwnd));
  delete progress;
  platformtest::WaitForDestroyedWindows();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(m_ui.Events().back().kind, platform::CScriptedUi::kProgressEnd);

  // A window whose parent went first ends as safely.
  CKvProgressWnd* orphan = new CKvProgressWnd;
  CWnd host;
  ASSERT_TRUE(host.Create(nullptr, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 300), &m_parent, 7));
  orphan->Begin(3, &host);
  host.DestroyWindow();
  platformtest::WaitForDestroyedWindows();
  orphan->StepIt();
  orphan->SetText("%d", 1);
  orphan->End();
}

TEST_F(ProgressWindow, EmptyRangePaintsNothingAndNoParentMakesNoWindow) {
  CKvProgressWnd* empty = new CKvProgressWnd;
  empty->Begin(0, &m_parent);
  CKvTextProgressCtrl& bar = empty->GetBar();
  Settle(bar);
  const COLORREF before = Pixel(bar, 5, 5);
  empty->StepIt();
  Settle(bar);
  EXPECT_EQ(Pixel(bar, 5, 5), before);
  empty->End();

  CKvProgressWnd* headless = new CKvProgressWnd;
  headless->Begin(4, nullptr);
  EXPECT_EQ(headless->GetSafeHwnd(), nullptr);
  EXPECT_EQ(headless->GetBar().SetPos(2), -1);
  headless->End();
}

TEST_F(ProgressWindow, MessageIsDrawnInTheMessageFont) {
  CKvProgressWnd* progress = new CKvProgressWnd;
  EXPECT_EQ(progress->GetMessageFont(), nullptr);
  progress->Begin(10, &m_parent);
  CFont* font = progress->GetMessageFont();
  ASSERT_NE(font, nullptr);
  LOGFONT lf = {};
  ASSERT_NE(font->GetLogFont(&lf), 0);
  EXPECT_EQ(lf.lfHeight, 16);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
  EXPECT_EQ(lf.lfPitchAndFamily & 0xF0, FF_SWISS);
  EXPECT_STREQ(lf.lfFaceName, "Times New Roman");

  const char* message = "Hg导入钻孔ZK1";
  progress->SetText("%s", message);
  Settle(*progress);

  // The same text drawn in the message font on the parent's surface, once more in the default font: the
  // strip matches the first pixel for pixel and not the second.
  constexpr int kTextLeft = 5, kTextTop = 26 + 3;  // the strip's top plus the indent
  CRect client;
  progress->GetClientRect(&client);
  const int rows = client.bottom - 2 - kTextTop, columns = 200;
  auto drawAt = [&](int top, CFont* with) {
    CClientDC dc(&m_parent);
    dc.FillSolidRect(0, top - kTextTop, client.Width(), client.Height(), RGB(255, 255, 230));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(90, 90, 255));
    CFont* old = with != nullptr ? dc.SelectObject(with) : nullptr;
    CRect r(kTextLeft, top, client.right + kTextLeft, client.bottom + top);
    dc.DrawText(message, &r, DT_VCENTER);
    if (old != nullptr) dc.SelectObject(old);
  };
  drawAt(100, font);
  drawAt(200, nullptr);
  int differentFromOwn = 0, differentFromDefault = 0, ink = 0;
  {
    CClientDC strip(progress);
    CClientDC parent(&m_parent);
    for (int dy = 0; dy < rows; ++dy) {
      for (int x = kTextLeft; x < kTextLeft + columns; ++x) {
        const COLORREF shown = strip.GetPixel(x, kTextTop + dy);
        if (shown != RGB(255, 255, 230)) ++ink;
        if (shown != parent.GetPixel(x, 100 + dy)) ++differentFromOwn;
        if (shown != parent.GetPixel(x, 200 + dy)) ++differentFromDefault;
      }
    }
  }
  EXPECT_GT(ink, 50);
  EXPECT_EQ(differentFromOwn, 0);
  EXPECT_GT(differentFromDefault, 0);
  progress->End();
}
