// Fieldlog's survey import through its frame, as a user runs it: the import command on a survey file with
// the first project chosen, its progress shown in the frame's status bar and in the progress window over the
// plan, until the plan has painted the imported boreholes. The example project (42 boreholes) and the
// example multiplied to 420 boreholes (survey_projects.h).
//
// Every call runs alone in a fresh process of this program (the toolkit started and the frame opened and
// painted outside the timing), the calls taking turns, kRuns of each; the medians are reported with the cost
// per borehole at each size (equal costs per borehole mean the import through the frame grows linearly).
// The peer is the same import without the frame: the program's survey reading of the same file with no
// progress window and no toolkit. Outside the timing every frame child checks its project against the
// peer's reading of the same file (boreholes, places and layers) and counts the plan's paints, which must
// be at most two; a child that fails makes the benchmark fail.
//
// Goal: under 0.5 s for the example through the frame, and the cost per borehole at 420 boreholes no
// more than 1.5 times the example's.
//
// Usage: fieldlog_import_bench [runs] (default 5). Needs a display (scripts/bench runs it under Xvfb).

#include <wx/window.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "boreframe/data/dlg_gcsel.h"
#include "boreframe/data/survey_catalog.h"
#include "draftkit/tests/temp_work_folder.h"
#include "fieldlog/fieldlog_app.h"
#include "fieldlog/fieldlog_view.h"
#include "fieldlog/main_frame.h"
#include "fieldlog/resources.h"
#include "fieldlog/survey_geo_info.h"
#include "fieldlog/tests/status_bar_progress_ui.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/win_app.h"
#include "self_child.h"
#include "storekit/ado_database.h"
#include "storekit/ado_recordset.h"
#include "survey_projects.h"

#ifndef EXAMPLE_SURVEY_SQL
#error "EXAMPLE_SURVEY_SQL names the example project's SQL text"
#endif

namespace {

constexpr int kExampleBoreholes = 42;
const int kCopies[] = {1, 10};        // 42 and 420 boreholes
constexpr double kGoalExampleMs = 500.0;
constexpr double kGoalGrowth = 1.5;   // cost per borehole at 420 against the example's
constexpr int kMostPlanPaints = 2;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}


/// What a project reading gave, for comparing two readings: every borehole's name, place and layer count.
std::string Signature(const CSurveyGeoInfo& geo) {
  std::string text;
  char line[256];
  for (const CKvGeoZuanKong* hole : geo.m_vecZuanKong) {
    std::snprintf(line, sizeof line, "%s %.3f %.3f %zu\n", hole->m_strName.Str().c_str(), hole->m_dX, hole->m_dY,
                  hole->m_vecDC.size());
    text += line;
  }
  return text;
}

/// The peer: the survey reading of the file's first project without the frame. \return false when it failed
bool ReadWithoutFrame(const std::string& file, CSurveyGeoInfo& geo) {
  CADODatabase db;
  if (!boreframe::OpenSurveyFile(db, file.c_str(), 0, "")) return false;
  CADORecordset rs(&db);
  if (!rs.Open(CADOQuery("x_GongCheng"))) return false;
  int project = 0;
  rs.GetFieldValue("GCSY", project);
  rs.Close();
  const bool ok = geo.ImportSurvey(db, project, nullptr) != 0;
  db.Close();
  return ok;
}

/// The child timing the peer: prints "fresh ms 0". \return 0, or 1 when the reading failed
int PeerChild(const std::string& file, int boreholes) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  const Clock::time_point start = Clock::now();
  bool ok = false;
  size_t read = 0;
  {
    CSurveyGeoInfo geo;
    ok = ReadWithoutFrame(file, geo);
    read = geo.m_vecZuanKong.size();
  }
  const double ms = MsSince(start);
  platform::SetUiProvider(nullptr);
  if (!ok || read != static_cast<size_t>(boreholes)) {
    std::fprintf(stderr, "the reading without the frame gave %zu of %d boreholes\n", read, boreholes);
    return 1;
  }
  std::printf("fresh %.17g 0\n", ms);
  return 0;
}

/// The child timing the import through Fieldlog's frame: prints "fresh ms paints". \return 0, or 1 when the
/// import failed, its project differs from the peer's reading or the plan was painted too often
int FrameChild(const std::string& file, int boreholes) {
  char program[] = "fieldlog_import_bench";
  char* args[] = {program, nullptr};
  if (!platform::ui::InitToolkit(1, args)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  CTempWorkFolder work;  // the session log goes there
  fieldlogtest::StatusBarProgressUi ui;
  platform::SetUiProvider(&ui);
  g_pSurveyGeoInfo = new CSurveyGeoInfo;
  auto* app = new CWinApp("Fieldlog");
  app->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CFieldlogDoc), RUNTIME_CLASS(CMainFrame),
                                             RUNTIME_CLASS(CFieldlogView)));
  app->OnFileNew();
  auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
  if (frame == nullptr || frame->m_pPlanView == nullptr) std::abort();
  frame->m_strSettingsPath = work.Gbk() + "Stratomill.ini";
  frame->MoveWindow(0, 0, 1000, 700);
  CFieldlogView* view = frame->m_pPlanView;
  int paints = 0;
  view->GetPeer()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& e) {
    ++paints;
    e.Skip();
  });
  bool ok = platform::ui::PumpUntil([&paints] { return paints >= 1; }, 30000);  // the empty plan shown
  platform::ui::PumpMessages(50);

  ui.QueueFile(file.c_str());
  ui.QueueDialog([](platform::IModalDialog& dialog) {
    if (auto* chooser = dynamic_cast<CDlgGCSel*>(dialog.DialogWindow())) chooser->m_ListGC.SetCurSel(0);
    dialog.PressButton(IDOK);
  });
  paints = 0;
  const Clock::time_point start = Clock::now();
  frame->SendMessage(WM_COMMAND, ID_IMPORT_SURVEY, 0);
  ok = platform::ui::PumpUntil([&paints] { return paints >= 1; }, 120000) && ok;
  const double ms = MsSince(start);

  // Outside the timing: paints still to come, and the project against the reading without the frame.
  platform::ui::PumpUntil([&paints] { return paints > kMostPlanPaints; }, 300);
  const int planPaints = paints;
  const std::string imported = Signature(*g_pSurveyGeoInfo);
  const size_t importedHoles = g_pSurveyGeoInfo->m_vecZuanKong.size();
  std::string peer;
  {
    CSurveyGeoInfo geo;
    if (ReadWithoutFrame(file, geo)) peer = Signature(geo);
  }
  frame->DestroyWindow();
  platform::ui::PumpMessages(30);
  delete app;
  delete g_pSurveyGeoInfo;
  g_pSurveyGeoInfo = nullptr;
  platform::SetUiProvider(nullptr);
  platform::ui::ShutdownToolkit();
  if (!ok || importedHoles != static_cast<size_t>(boreholes) || imported != peer) {
    std::fprintf(stderr, "the import through the frame gave %zu of %d boreholes%s\n", importedHoles, boreholes,
                 imported != peer ? ", not what the reading without the frame gave" : "");
    return 1;
  }
  if (planPaints > kMostPlanPaints) {
    std::fprintf(stderr, "the plan was painted %d times in one import\n", planPaints);
    return 1;
  }
  std::printf("fresh %.17g %d\n", ms, planPaints);
  return 0;
}

const char* const kKinds[2] = {"frame", "reader"};

bool RunFresh(const std::string& self, const char* kind, const std::string& file, int boreholes, double& ms,
              int& paints) {
  std::string out;
  if (!bench::RunSelfChild(self, {kind, file, std::to_string(boreholes)}, out)) return false;
  const size_t at = out.find("fresh ");
  return at != std::string::npos && std::sscanf(out.c_str() + at, "fresh %lf %d", &ms, &paints) == 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
    const std::string kind = argv[2];
    return kind == "frame" ? FrameChild(argv[3], std::atoi(argv[4])) : PeerChild(argv[3], std::atoi(argv[4]));
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string self = bench::SelfPath();
  int status = 0;
  struct Figures {
    int boreholes;
    double frame, reader;
    int paints;
  };
  std::vector<Figures> figures;
  for (const int copies : kCopies) {
    const int boreholes = kExampleBoreholes * copies;
    const std::string file = bench::MakeSurveyProject(EXAMPLE_SURVEY_SQL, copies);
    std::vector<double> ms[2];
    int paints = 0;
    bool ran = true;
    for (int r = 0; r < runs && ran; ++r)
      for (int k = 0; k < 2 && ran; ++k) {
        const int kind = (r + k) % 2;  // who goes first alternates from run to run
        double callMs = 0.0;
        int callPaints = 0;
        ran = RunFresh(self, kKinds[kind], file, boreholes, callMs, callPaints);
        ms[kind].push_back(callMs);
        if (kind == 0) paints = std::max(paints, callPaints);
      }
    std::filesystem::remove(file);
    if (!ran) {
      std::printf("%d boreholes: a fresh run FAILED (see its message above)\n", boreholes);
      status = 1;
      continue;
    }
    figures.push_back({boreholes, bench::Median(ms[0]), bench::Median(ms[1]), paints});
  }

  std::printf("\nFieldlog's survey import through its frame, each call alone in a fresh process: medians of %d "
              "runs, ms (ratio: frame / reading without the frame; per borehole in ms)\n",
              runs);
  std::printf("  %-9s %9s %9s %7s %10s %10s %11s\n", "boreholes", "reader", "frame", "ratio", "frame/hole",
              "reader/hole", "plan paints");
  for (const Figures& f : figures)
    std::printf("  %-9d %9.1f %9.1f %7.2f %10.2f %10.2f %11d\n", f.boreholes, f.reader, f.frame, f.frame / f.reader,
                f.frame / f.boreholes, f.reader / f.boreholes, f.paints);
  if (figures.size() == 2) {
    const Figures &a = figures[0], &b = figures[1];
    const double growth = (b.frame / b.boreholes) / (a.frame / a.boreholes);
    std::printf("  growth of the cost per borehole through the frame from %d to %d boreholes: %.2fx "
                "(reader %.2fx)\n",
                a.boreholes, b.boreholes, growth, (b.reader / b.boreholes) / (a.reader / a.boreholes));
    std::printf("  goal (the example under %.0f ms through the frame): %s\n", kGoalExampleMs,
                a.frame < kGoalExampleMs ? "met" : "NOT met");
    std::printf("  goal (cost per borehole at %d within %.1fx of the example's): %s\n", b.boreholes, kGoalGrowth,
                growth <= kGoalGrowth ? "met" : "NOT met");
  }
  return status;
}
