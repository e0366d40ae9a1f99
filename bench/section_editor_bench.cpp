// Opening the section editor (连层 > 编辑剖面) after a model file of 1e5 prisms was read, each time in a fresh
// process, as a user meets it: the program's main frame and view open, the file read and shown as the read
// command shows it (the survey-borehole model, fitted), the view painted; then the editor's command, timed
// from the command until the main view has been painted by the event loop. The command makes the
// linking-section model the read asked for, lays the bars out and shows the model. The peer is one paint of
// the same model: once the editor is open, the view invalidated and painted by the event loop (median of a
// few). The same paint with the panels drawn one by one (as before they were drawn in runs) is printed
// beside it.
//
// Every child also counts the main view's paints after the command (one is expected), its draw calls per
// paint, and checks that the shown model is the linking-section model with a panel per prism side on each
// linking edge. The table gives the medians over the children and the ratio opening / one paint.
//
// The benchmark defines glClear, glDrawArrays and glXSwapBuffers itself, counting and forwarding to the GL
// library's own, so that it sees the view's paints. The view needs a GL window: run it under xvfb-run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/linked_grid_project.h"
#include "bench/main_view_window.h"
#include "bench_stats.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/encoding.h"
#include "platform/tests/gl_call_counts.h"
#include "platform/ui/gl_context.h"
#include "self_child.h"
#include "stratomill/model_file.h"
#include "stratomill/workspace_bar.h"

namespace {

/// Grid cells per side: 100 x 100 cells, 2e4 linking triangles, 1e5 prisms.
constexpr int kCells = 100;
constexpr int kChildren = 5;     // fresh processes
constexpr int kPaints = 5;       // paints of the shown model timed in each child
constexpr int kPaintTimeoutMs = 60000;
constexpr int kSettleMs = 300;   // left to the event loop after a paint, for any further paint to show

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

platform::tests::GLCallCounts& g_calls = platform::tests::CountedGLCalls();

/// The view invalidated and painted by the event loop. \return milliseconds, -1 when not painted
double PaintByLoop(CStratomillView* view) {
  const long swaps = g_calls.watchedSwaps;
  const auto t0 = Clock::now();
  view->Invalidate(FALSE);
  if (!platform::ui::PumpUntil([&] { return g_calls.watchedSwaps > swaps; }, kPaintTimeoutMs)) return -1.0;
  return Since(t0);
}

/// Panels the linking-section model of the grid holds: one per stratum on every linking edge.
size_t ExpectedPanels(const CAppGeoInfo& p) { return p.m_vecEdgeZK.size() * bench::kGridStrata; }

size_t Panels(CStratomillData& model) {
  model.FormGjAry(kTypeDiCeng3D);
  return static_cast<size_t>(model.m_aryGouJian[kTypeDiCeng3D].GetSize());
}

/// One child: prints "open ms paint ms onebyone ms paints n draws n". \return 0, or 1 on a failure
int Child(int argc, char** argv, const char* path) {
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run the benchmark under xvfb-run\n");
    return 1;
  }
  platform::CScriptedUi ui;
  const bench::MainViewWindow w = bench::OpenMainView(ui, "section editor bench");
  // The read command's steps (CMainFrame::OnReadModelFile) without its file dialog.
  if (stratomill::ReadModelFile(*g_pGeoInfo, platform::PathFromNative(path)) != 1) return 1;
  w.frame->ShowModel(g_pGeoInfo->m_pZuanKongData);
  w.frame->m_wndWorkspace.SetProject(g_pGeoInfo);
  w.view->OnZoomAll();
  wglMakeCurrent(w.view->GetViewDC(), w.view->GetGLContext());
  platform::tests::WatchedContext() = platform::tests::CurrentContext();
  if (PaintByLoop(w.view) < 0.0) return 1;
  platform::ui::PumpMessages(kSettleMs);

  g_calls = platform::tests::GLCallCounts();
  const auto t0 = Clock::now();
  w.frame->OnEditorBar(ID_SECTION_EDITOR);
  if (!platform::ui::PumpUntil([&] { return g_calls.watchedSwaps >= 1; }, kPaintTimeoutMs)) return 1;
  const double open = Since(t0);
  platform::ui::PumpMessages(kSettleMs);
  const long paints = g_calls.watchedSwaps;

  CStratomillData* sections = g_pGeoInfo->MadePouMianModel();
  if (sections == nullptr || w.frame->ShownModel() != sections || Panels(*sections) != ExpectedPanels(*g_pGeoInfo)) {
    std::fprintf(stderr, "section_editor_bench: the editor does not show the linking-section model\n");
    return 1;
  }
  std::vector<double> together, oneByOne;
  long draws = 0;
  for (int i = 0; i < kPaints; ++i) {
    const long before = g_calls.watchedDraws;
    together.push_back(PaintByLoop(w.view));
    draws = g_calls.watchedDraws - before;
  }
  sections->SetSolidsDrawnTogether(false);
  for (int i = 0; i < kPaints; ++i) oneByOne.push_back(PaintByLoop(w.view));
  sections->SetSolidsDrawnTogether(true);
  for (const std::vector<double>* v : {&together, &oneByOne})
    for (double ms : *v)
      if (ms < 0.0) return 1;
  std::printf("open %.17g paint %.17g onebyone %.17g paints %ld draws %ld\n", open, bench::Median(together),
              bench::Median(oneByOne), paints, draws);
  std::fflush(stdout);
  std::_Exit(0);  // the windows and the models go with the process
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) return Child(argc, argv, argv[2]);
  benchmark::Initialize(&argc, argv);
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("section_editor_bench_" + std::to_string(::getpid()) + ".g3d")).string();
  std::unique_ptr<CAppGeoInfo> project = bench::MakeLinkedGridProject(kCells, kCells);
  size_t prisms = 0;
  for (const CKvGeoDiCeng* s : project->m_vecDiCeng) prisms += s->m_vecPrism.size();
  if (stratomill::SaveModelFile(*project, platform::PathFromNative(path.c_str())) != 1) {
    std::fprintf(stderr, "section_editor_bench: the model file was not written\n");
    return 1;
  }
  const size_t panels = ExpectedPanels(*project);
  project.reset();

  std::vector<double> opens, paints, oneByOnes;
  long paintCounts = 0, draws = 0;
  int status = 0;
  const std::string self = bench::SelfPath();
  for (int r = 0; r < kChildren; ++r) {
    std::string out;
    double open = 0, paint = 0, oneByOne = 0;
    long n = 0, d = 0;
    const size_t at = bench::RunSelfChild(self, {path}, out) ? out.find("open ") : std::string::npos;
    if (at == std::string::npos ||
        std::sscanf(out.c_str() + at, "open %lf paint %lf onebyone %lf paints %ld draws %ld", &open, &paint, &oneByOne,
                    &n, &d) != 5) {
      std::fprintf(stderr, "section_editor_bench: child %d failed\n", r);
      status = 1;
      break;
    }
    opens.push_back(open), paints.push_back(paint), oneByOnes.push_back(oneByOne);
    paintCounts = std::max(paintCounts, n);
    draws = d;
  }
  std::filesystem::remove(path);
  if (status != 0) return status;
  const double open = bench::Median(opens), paint = bench::Median(paints), oneByOne = bench::Median(oneByOnes);
  std::printf("Section editor opened after a model file read, each in a fresh process (medians of %d):\n", kChildren);
  std::printf("  %8s %8s %12s %12s %8s %16s %8s %8s\n", "prisms", "panels", "open", "one paint", "ratio",
              "one by one", "paints", "draws");
  std::printf("  %8zu %8zu %9.1f ms %9.1f ms %8.2f %13.1f ms %8ld %8ld\n", prisms, panels, open, paint, open / paint,
              oneByOne, paintCounts, draws);
  std::printf("  open = the command until the view is painted; one paint = the shown model redrawn by the event loop;\n"
              "  one by one = the same with every panel drawn by itself; paints = the view's paints after the command\n"
              "  (most of any child); draws = the view's draw calls in one paint\n");
  platform::SetUiProvider(nullptr);
  return paintCounts == 1 ? 0 : 1;
}
