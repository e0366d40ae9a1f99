// Placing an orthogonal axis grid on Fieldlog's plan of the example survey project, as the user does it:
// the frame shown maximized, the survey imported (the plan fitted), "Og" typed with the grid dialog
// accepted (bays of 30000 by 40000 mm, n by n of them), then the insertion point typed. Timed is what the
// user waits for after the point's Enter: the grid laid with its progress shown, and the event loop's
// paint of the plan that shows it; the laying alone (until the command returns) is printed beside it. Each
// run is a fresh process of this program (the frame, the import and the command made anew); the medians
// of the runs are printed per size with the time per line, so the growth with the lines shows (sizes take
// turns run by run, so the machine's drift does not pass for growth). Each run checks the store against
// the closed form: 2n(n + 1) lines and (n + 1)^2 nodes more than before, and counts the plan's paints
// while the grid was laid.
//
// Needs a display: run under xvfb-run (scripts/bench gives it a virtual X server).

#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_stats.h"
#include "bench/self_child.h"
#include "boreframe/data/dlg_gcsel.h"
#include "draftkit/commands/grid_commands.h"
#include "draftkit/store/net_line.h"
#include "draftkit/store/net_node.h"
#include "draftkit/tests/temp_work_folder.h"
#include "draftkit/view/prompt_view.h"
#include "fieldlog/fieldlog_app.h"
#include "fieldlog/fieldlog_view.h"
#include "fieldlog/main_frame.h"
#include "fieldlog/resources.h"
#include "fieldlog/survey_geo_info.h"
#include "fieldlog/survey_grid_data.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/win_app.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

constexpr int kBays[] = {2, 4, 6};  // 12, 40 and 84 lines
constexpr int kRuns = 7;            // fresh processes per size
constexpr double kGoalMs = 500.0;   // for 84 lines
/// How long the event loop may take to paint the plan after the grid is laid.
constexpr int kPaintTimeoutMs = 20000;

int Lines(int n) { return 2 * n * (n + 1); }

/// Types text on the command line and presses Enter (without running the event loop).
void Type(CMainFrame* frame, const char* text) {
  CPromptView* prompt = frame->GetPromptView();
  prompt->m_wndCmdLine.SetWindowText(text);
  prompt->m_wndCmdLine.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
}

// The child: one placement of n x n bays; prints "fresh ms laid-ms paints-while-laying" (laid: until the
// command returned, before the event loop's paint). \return 0, or 1 when the
// program could not be set up or the store differs from the closed form.
int Child(int n, char** argv) {
  if (!platform::ui::InitToolkit(1, argv)) {  // the toolkit is not given the child's own arguments
    std::fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  int status = 1;
  {
    CTempWorkFolder work;
    std::ofstream(work.Native("Stratomill.ini")) << "[Database]\n";
    g_pSurveyGeoInfo = new CSurveyGeoInfo;
    auto* app = new CWinApp("Fieldlog");
    app->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CFieldlogDoc), RUNTIME_CLASS(CMainFrame),
                                               RUNTIME_CLASS(CFieldlogView)));
    app->OnFileNew();
    auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    if (frame != nullptr && frame->m_pPlanView != nullptr) {
      CFieldlogView* view = frame->m_pPlanView;
      frame->m_strSettingsPath = work.Gbk() + "Stratomill.ini";
      frame->ShowWindow(SW_SHOWMAXIMIZED);
      platform::ui::PumpMessages(50);
      ui.QueueFile(EXAMPLE_SURVEY_DB);
      ui.QueueDialog([](platform::IModalDialog& dialog) {
        if (auto* chooser = dynamic_cast<CDlgGCSel*>(dialog.DialogWindow())) chooser->m_ListGC.SetCurSel(0);
        dialog.PressButton(IDOK);
      });
      frame->SendMessage(WM_COMMAND, ID_IMPORT_SURVEY, 0);
      platform::ui::PumpMessages(50);

      const std::string spanX = "30000*" + std::to_string(n), spanY = "40000*" + std::to_string(n);
      CCmdAddOrthoGrid::m_strCX = spanX.c_str();
      CCmdAddOrthoGrid::m_strCY = spanY.c_str();
      ui.QueueDialog([](platform::IModalDialog& dialog) { dialog.PressButton(IDOK); });
      Type(frame, "Og");
      platform::ui::PumpMessages(30);

      CSurveyGridData* store = frame->m_pGridData;
      const int lines = store->GetGouJianCount(CGjNetLine::kType), nodes = store->GetGouJianCount(CGjNetNode::kType);
      int paints = 0;
      view->GetPeer()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& e) {
        ++paints;
        e.Skip();
      });
      const auto start = std::chrono::steady_clock::now();
      Type(frame, "100000,50000");
      const double laidMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      const int paintsWhileLaying = paints;
      const bool painted = platform::ui::PumpUntil([&paints, paintsWhileLaying] { return paints > paintsWhileLaying; },
                                                   kPaintTimeoutMs);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

      const int newLines = store->GetGouJianCount(CGjNetLine::kType) - lines;
      const int newNodes = store->GetGouJianCount(CGjNetNode::kType) - nodes;
      if (!painted) {
        std::fprintf(stderr, "%d x %d bays: the plan was not painted after the grid was laid\n", n, n);
      } else if (newLines != Lines(n) || newNodes != (n + 1) * (n + 1)) {
        std::fprintf(stderr, "%d x %d bays: %d lines and %d nodes laid, the closed form gives %d and %d\n", n, n,
                     newLines, newNodes, Lines(n), (n + 1) * (n + 1));
      } else {
        std::printf("fresh %.17g %.17g %d\n", ms, laidMs, paintsWhileLaying);
        status = 0;
      }
      view->ReSetToInitialState(1);
    }
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    platform::ui::PumpMessages(30);
    delete app;
    delete g_pSurveyGeoInfo;
    g_pSurveyGeoInfo = nullptr;
  }
  platform::SetUiProvider(nullptr);
  platform::ui::ShutdownToolkit();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) return Child(std::atoi(argv[2]), argv);
  const std::string self = bench::SelfPath();
  struct Figures {
    std::vector<double> ms, laidMs;
    int maxPaints = 0;
  };
  std::vector<Figures> figures(std::size(kBays));
  int status = 0;
  for (int run = 0; run < kRuns && status == 0; ++run)
    for (size_t i = 0; i < std::size(kBays); ++i) {
      std::string out;
      double ms = 0.0, laidMs = 0.0;
      int paints = 0;
      const bool ran = bench::RunSelfChild(self, {std::to_string(kBays[i])}, out);
      const size_t at = ran ? out.find("fresh ") : std::string::npos;
      if (at == std::string::npos || std::sscanf(out.c_str() + at, "fresh %lf %lf %d", &ms, &laidMs, &paints) != 3) {
        std::fprintf(stderr, "the run of %d x %d bays failed\n", kBays[i], kBays[i]);
        status = 1;
        break;
      }
      figures[i].ms.push_back(ms);
      figures[i].laidMs.push_back(laidMs);
      figures[i].maxPaints = std::max(figures[i].maxPaints, paints);
    }
  if (status != 0) return status;

  std::printf("Axis grid placed on Fieldlog's plan of the example project, point typed to the plan painted: medians "
              "of %d fresh processes\n",
              kRuns);
  std::printf("  %-8s %6s %10s %12s %10s %14s %22s\n", "bays", "lines", "ms", "ms per line", "laid ms",
              "laid per line", "plan paints while laid");
  for (size_t i = 0; i < std::size(kBays); ++i) {
    const double ms = bench::Median(figures[i].ms), laid = bench::Median(figures[i].laidMs);
    const int lines = Lines(kBays[i]);
    std::printf("  %d x %-4d %6d %10.1f %12.2f %10.1f %14.2f %22d\n", kBays[i], kBays[i], lines, ms, ms / lines, laid,
                laid / lines, figures[i].maxPaints);
  }
  const double first = bench::Median(figures.front().ms), last = bench::Median(figures.back().ms);
  const double firstLaid = bench::Median(figures.front().laidMs), lastLaid = bench::Median(figures.back().laidMs);
  std::printf("  growth from %d to %d lines: %.2fx the time (laying alone %.2fx) for %.2fx the lines\n",
              Lines(kBays[0]), Lines(kBays[std::size(kBays) - 1]), last / first, lastLaid / firstLaid,
              static_cast<double>(Lines(kBays[std::size(kBays) - 1])) / Lines(kBays[0]));
  std::printf("  goal (%d lines under %.0f ms): %s\n", Lines(kBays[std::size(kBays) - 1]), kGoalMs,
              last < kGoalMs ? "met" : "NOT met");
  return 0;
}
