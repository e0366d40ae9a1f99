// The plan's paints in Fieldlog's frame under the toolkit (xvfb-run), on the example survey project: an
// import paints the plan once or twice, whatever the number of its progress texts in the status bar; a
// progress step paints the progress bar at once and leaves the plan's waiting paint to the event loop;
// laying an axis grid paints the plan when it is laid, not once per line, and shows the grid; the
// cross-hair goes when the pointer leaves the plan (the plan is told so; nothing wakes it while the pointer
// rests over it), and a repaint does not bring it back; a modal window opening under the pointer takes it too.

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/window.h>

#include "draftkit/commands/grid_commands.h"
#include "draftkit/store/net_line.h"
#include "draftkit/view/text_progress_ctrl.h"
#include "fieldlog/survey_grid_data.h"
#include "frame_fixture.h"
#include "fieldlog/tests/status_bar_progress_ui.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/wx_bridge.h"

namespace fieldlogtest {
namespace {

/// The colour the screen shows at a client pixel of the window (read from the display, not the window's
/// surface).
COLORREF ScreenPixel(CWnd* window, int x, int y) {
  wxBitmap bitmap(1, 1, 24);
  {
    wxMemoryDC memory(bitmap);
    wxClientDC screen(window->GetPeer());
    memory.Blit(0, 0, 1, 1, &screen, x, y);
  }
  const wxImage image = bitmap.ConvertToImage();
  return RGB(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

class PlanPaint : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (HasFatalFailure()) return;
    // Runs before the platform's own paint handler (bound earlier), which it leaves to run.
    view->GetPeer()->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      ++paints;
      e.Skip();
    });
    ImportFirstProject(EXAMPLE_SURVEY_DB);
    // The counter sees the plan's paints.
    paints = 0;
    view->InvalidateView(1);
    platformtest::WaitFor([&] { return paints >= 1; });
    ASSERT_GE(paints, 1);
  }
  /// Puts the pointer on the plan at a third of its width and height and waits for the cross-hair there.
  /// \return the pointer's place on the screen
  CPoint ShowCrossHair() {
    CPoint screen = CrossHairAt();
    view->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    HandlePosted();
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(CrossHairAt().x, CrossHairAt().y));
    platformtest::WaitFor([&] { return CrossHairShown(); });
    return screen;
  }
  /// Where ShowCrossHair puts the pointer on the plan.
  CPoint CrossHairAt() const {
    CRect client;
    view->GetClientRect(&client);
    return CPoint(client.Width() / 3, client.Height() / 3);
  }
  /// Whether the screen shows the cross-hair's horizontal line, far from the pick box, where the base map
  /// holds none.
  bool CrossHairShown() const {
    CRect client;
    view->GetClientRect(&client);
    const CPoint probe(client.Width() * 5 / 6, CrossHairAt().y);
    CClientDC dc(view);
    return dc.GetPixel(probe.x, probe.y) != view->m_dcBase.GetPixel(probe.x, probe.y);
  }
  int paints = 0;
};


using ImportPaint = FrameTest;

// The progress window, as it opens, has the whole frame painted once (so that the picture of the menu the
// import was chosen from does not stay on screen through the import); from the first progress text on, the
// plan is painted once or twice whatever the number of texts.
TEST_F(ImportPaint, AnImportPaintsThePlanOnceOrTwiceWhateverItsProgressTexts) {
  StatusBarProgressUi progressUi;
  platform::SetUiProvider(&progressUi);
  int before = 0, paints = 0;
  view->GetPeer()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
    ++(progressUi.ProgressTexts().size() <= 1 ? before : paints);  // the first is the beginning's
    e.Skip();
  });
  progressUi.QueueFile(EXAMPLE_SURVEY_DB);
  progressUi.QueueDialog(&PickFirstProject);
  frame->SendMessage(WM_COMMAND, ID_IMPORT_SURVEY, 0);
  ASSERT_EQ(g_pSurveyGeoInfo->m_vecZuanKong.size(), 42u);
  ASSERT_GT(progressUi.ProgressTexts().size(), 100u);  // a text per stratum layer read
  EXPECT_TRUE(platform::ui::PumpUntil([&paints] { return paints >= 1; }, 10000));
  // Any further paint the import left comes now: the plan painted, then at rest.
  EXPECT_TRUE(platformtest::WaitForQuiet(*view, 300));
  EXPECT_LE(before, 1);
  EXPECT_LE(paints, 2);
  platform::SetUiProvider(&ui);
}

TEST_F(PlanPaint, AProgressStepPaintsTheBarAtOnceAndNotThePlan) {
  view->InvalidateView(1);  // a paint of the plan waits for the event loop
  paints = 0;
  frame->ShowProgress(1);
  CTextProgressCtrl* bar = frame->m_wndStatusBar.m_pProgress;
  ASSERT_NE(bar, nullptr);
  bar->SetForeColour(RGB(200, 0, 0));
  bar->SetBkColour(RGB(0, 200, 0));
  for (int pos = 2; pos <= 60; ++pos) frame->ShowProgress(pos);
  EXPECT_EQ(paints, 0);
  // The screen shows the last step before the event loop runs again.
  CRect client;
  bar->GetClientRect(&client);
  EXPECT_EQ(ScreenPixel(bar, client.Width() / 4, client.Height() / 2), RGB(200, 0, 0));
  EXPECT_EQ(ScreenPixel(bar, client.Width() * 9 / 10, client.Height() / 2), RGB(0, 200, 0));
  platformtest::WaitFor([&] { return paints >= 1; });
  EXPECT_GE(paints, 1);  // the waiting paint comes with the loop
}

TEST_F(PlanPaint, LayingAGridPaintsThePlanWhenItIsLaidNotPerLine) {
  const struct {
    const char *x, *y;  // the bays along x and y
    const char* at;     // the insertion point, apart from the other grid
    int lines;
  } kGrids[] = {{"30000*2", "40000*2", "100000,50000", 12}, {"30000*6", "40000*6", "-500000,-500000", 84}};
  for (const auto& grid : kGrids) {
    SCOPED_TRACE(grid.lines);
    CCmdAddOrthoGrid::m_strCX = grid.x;
    CCmdAddOrthoGrid::m_strCY = grid.y;
    const int before = frame->m_pGridData->GetGouJianCount(CGjNetLine::kType);
    ui.QueueDialog([](platform::IModalDialog& run) { run.PressButton(IDOK); });
    Type("Og");
    CPromptView* prompt = frame->GetPromptView();
    prompt->m_wndCmdLine.SetWindowText(grid.at);
    paints = 0;
    prompt->m_wndCmdLine.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(paints, 0) << "painted while the grid was laid";
    EXPECT_EQ(frame->m_pGridData->GetGouJianCount(CGjNetLine::kType) - before, grid.lines);
    platformtest::WaitFor([&] { return paints >= 1; });
    // No third paint may follow: the plan is left to come to rest before the count is read.
    platformtest::WaitForQuiet(*view, 100);
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, 2);
  }
}

TEST_F(PlanPaint, TheCrossHairGoesWithThePointerAndARepaintDoesNotBringItBack) {
  ShowCrossHair();
  auto shownDiffersFromBase = [&] { return CrossHairShown(); };
  EXPECT_TRUE(shownDiffersFromBase()) << "the cross-hair is drawn";
  // The plan hears when the pointer leaves it: no timer wakes the program while the pointer rests there.
  EXPECT_TRUE(view->GetState()->timers.empty());

  // The pointer leaves the plan for the command line.
  CRect line;
  frame->GetPromptView()->GetWindowRect(&line);
  ::SetCursorPos(line.CenterPoint().x, line.CenterPoint().y);
  platformtest::WaitFor([&] { return !shownDiffersFromBase(); });
  EXPECT_FALSE(shownDiffersFromBase()) << "the cross-hair stayed";
  const int before = paints;
  view->InvalidateView(1);
  platformtest::WaitFor([&] { return paints > before; });
  EXPECT_FALSE(shownDiffersFromBase()) << "a repaint drew the cross-hair again";

  // Back over the plan, it shows at the pointer again.
  ShowCrossHair();
  EXPECT_TRUE(shownDiffersFromBase());
}

// A modal window opening under the pointer takes the pointer from the plan: the cross-hair goes while the
// modal window shows (the toolkit's modal run, through which every dialog and message box opens).
TEST_F(PlanPaint, TheCrossHairGoesWhenAModalWindowOpensUnderThePointer) {
  const CPoint screen = ShowCrossHair();
  // The line is looked at away from the modal window.
  auto shownDiffersFromBase = [&] { return CrossHairShown(); };
  ASSERT_TRUE(shownDiffersFromBase()) << "the cross-hair is drawn";

  wxDialog modal(frame->GetPeer(), wxID_ANY, "modal", wxPoint(screen.x - 60, screen.y - 30), wxSize(120, 60));
  bool goneWhileShown = false;
  wxTheApp->CallAfter([&] {
    platformtest::WaitFor([&] { return modal.IsShown(); });
    goneWhileShown = platformtest::WaitFor([&] { return !shownDiffersFromBase(); });
    modal.EndModal(wxID_OK);
  });
  modal.ShowModal();
  EXPECT_TRUE(goneWhileShown) << "the cross-hair stayed under the modal window";
}

}  // namespace
}  // namespace fieldlogtest
