// A model file of 1e5 prisms (a grid of 10,201 boreholes) read, and the section editor (连层 > 编辑剖面) opened
// after it, each time in a fresh process, as a user meets them: the program's main frame and view open,
// then the read command (its file chosen), timed from the command until the view has been painted by the
// event loop; it shows the survey-borehole model (the boreholes' layer columns and names), fitted.
//
// The borehole model's paint (the view invalidated and painted by the event loop, median of a few) is set
// against its peer: the same triangles (every layer column's, as the columns' own meshes hold them) put into
// one vertex array in a buffer object and drawn once in the same window with the same camera, lights and
// material as the columns (one_buffer_peer.h).
// The first paint, the read's (from the command's return to the swap), makes what the paints draw from. As the
// read's progress window opens the frame is painted as it was (no picture of a menu may stay); that paint,
// during the command, is not counted among the read's paints.
// Before timing, the pixels the peer covers must be covered by ours too (ours adds the names).
//
// Then the editor's command, timed from the command until the main view has been painted by the event
// loop. The command makes the linking-section model the read asked for, lays the bars out and shows the
// model. The peer is one paint of the same model: once the editor is open, the view invalidated and
// painted by the event loop (median of a few). The same paint with the panels drawn one by one (as before
// they were drawn in runs) is printed beside it.
//
// Every child counts the main view's paints after the read and after the editor's command (one each is
// expected), its draw calls and immediate-mode batches per paint, and checks that the shown model is the
// linking-section model with a panel per prism side on each linking edge. The table gives the medians over
// the children and the ratios.
//
// The benchmark defines the GL calls it counts itself (gl_call_counts.h), counting and forwarding to the
// GL library's own, so that it sees the view's paints. The view needs a GL window: run it under xvfb-run.

// The buffer-object calls the peer makes are declared only when asked for before GL's header is first included.
#define GL_GLEXT_PROTOTYPES 1
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/linked_grid_project.h"
#include "bench/main_view_window.h"
#include "bench/one_buffer_peer.h"
#include "bench_stats.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/zuankong3d.h"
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
/// At most one peer pixel in this many may be missed by ours (corners placed a float's rounding apart).
constexpr size_t kMostMissedPer = 1000;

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

/// The peer's buffer: every layer column of the model's drawn boreholes, from the column meshes (the
/// triangles the one-by-one drawing sends), moved to the borehole, in the column's colour.
std::vector<bench::PeerCorner> ColumnTriangles(CStratomillData& model) {
  std::vector<bench::PeerCorner> buffer;
  model.FormGjAry(kTypeZuanKong3D);
  CGouJian3DArray& boreholes = model.m_aryGouJian[kTypeZuanKong3D];
  size_t layers = 0;
  for (int b = 0; b < boreholes.GetSize(); ++b)
    if (auto* gj = dynamic_cast<CGjZuanKong3D*>(boreholes[b])) layers += static_cast<size_t>(gj->GetColumnCount());
  buffer.reserve(layers * 12 * static_cast<size_t>(std::ceil(360.0 / CGjZuanKong3D::kColumnStep)));
  for (int b = 0; b < boreholes.GetSize(); ++b) {
    auto* gj = dynamic_cast<CGjZuanKong3D*>(boreholes[b]);
    if (gj == nullptr || gj->m_pZuanKong == nullptr || gj->m_pZuanKong->m_bLink == 0) continue;
    const double x = gj->m_pZuanKong->m_dX, y = gj->m_pZuanKong->m_dY;
    CColumn3DZK* columns = gj->Columns();
    for (int i = 0; i < gj->GetColumnCount(); ++i) {
      const CColumn3DZK& c = columns[i];
      const auto at = [&](const float* v, double p[3]) { p[0] = x + v[0], p[1] = y + v[1], p[2] = v[2]; };
      double p[3][3];
      for (int f = 0; f < c.m_nFaceNum; ++f) {
        const int32_t k[3] = {c.m_aFace1[static_cast<size_t>(f)], c.m_aFace2[static_cast<size_t>(f)],
                              c.m_aFace3[static_cast<size_t>(f)]};
        for (int j = 0; j < 3; ++j) at(&c.m_aVertex[static_cast<size_t>(k[j]) * 3], p[j]);
        bench::AddPeerTriangle(buffer, p[0], p[1], p[2], c.m_fFacesColor);
      }
      for (const auto* cap : {&c.m_aTopCap, &c.m_aBottomCap}) {
        for (int t = 0; t < c.m_nTopTriNum; ++t) {
          for (int j = 0; j < 3; ++j) at(&(*cap)[j][static_cast<size_t>(t) * 3], p[j]);
          bench::AddPeerTriangle(buffer, p[0], p[1], p[2], c.m_fFacesColor);
        }
      }
    }
  }
  return buffer;
}

/// The peer's look: the columns' own material.
const bench::ColumnMaterial kColumnLook{CGjZuanKong3D::kSpecular, CGjZuanKong3D::kShininess};

/// Pixels the peer covers and ours does not (a pixel is covered when it is not the clear colour of the
/// corner pixel), and the pixels the peer covers.
void Coverage(CStratomillView* view, const std::vector<bench::PeerCorner>& buffer, CStratomillData& model,
              size_t& missed, size_t& covered) {
  const auto peer = [&] { bench::DrawOneBuffer(buffer, model, true, kColumnLook); };
  bench::ScenePass(view, true, peer);
  const std::vector<GLubyte> a = bench::ReadBack();
  bench::ScenePass(view, false, peer);
  const std::vector<GLubyte> b = bench::ReadBack();
  missed = covered = 0;
  for (size_t i = 0; i < a.size(); i += 3) {
    const bool ca = a[i] != a[0] || a[i + 1] != a[1] || a[i + 2] != a[2];
    const bool cb = b[i] != b[0] || b[i + 1] != b[1] || b[i + 2] != b[2];
    covered += cb;
    missed += cb && !ca;
  }
}

/// One child: prints "read ms first ms readpaints n zk ms zkpeer ms zkdraws n zkbegins n missed n covered n
/// open ms opencmd ms paint ms onebyone ms paints n draws n". \return 0, or 1 on a failure
int Child(int argc, char** argv, const char* path) {
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run the benchmark under xvfb-run\n");
    return 1;
  }
  platform::CScriptedUi ui;
  const bench::MainViewWindow w = bench::OpenMainView(ui, "section editor bench");
  wglMakeCurrent(w.view->GetViewDC(), w.view->GetGLContext());
  platform::tests::WatchedContext() = platform::tests::CurrentContext();
  platform::ui::PumpMessages(kSettleMs);

  // The read command, its file chosen in the dialog.
  g_calls = platform::tests::GLCallCounts();
  ui.QueueFile(platform::PathFromNative(path));
  const auto r0 = Clock::now();
  w.frame->OnReadModelFile();
  const double command = Since(r0);
  // The frame painted as it was when the read's progress window opened (no picture of a menu may stay).
  const long opening = g_calls.watchedSwaps;
  if (!platform::ui::PumpUntil([&] { return g_calls.watchedSwaps > opening; }, kPaintTimeoutMs)) return 1;
  const double read = Since(r0);
  platform::ui::PumpMessages(kSettleMs);
  const long readPaints = g_calls.watchedSwaps - opening;
  CStratomillData* boreholes = g_pGeoInfo->m_pZuanKongData;
  if (boreholes == nullptr || w.frame->ShownModel() != boreholes) {
    std::fprintf(stderr, "section_editor_bench: the read does not show the survey-borehole model\n");
    return 1;
  }

  // The borehole model's paints against the peer's frames, alternating.
  std::vector<bench::PeerCorner> buffer = ColumnTriangles(*boreholes);
  size_t missed = 0, covered = 0;
  Coverage(w.view, buffer, *boreholes, missed, covered);
  // The peer draws from one buffer object, filled before timing as ours are by the first paint.
  const bench::PeerBufferObject object(buffer);
  platform::ui::PumpMessages(kSettleMs);
  std::vector<double> zk, zkPeer;
  long zkDraws = 0, zkBegins = 0;
  for (int i = 0; i < kPaints; ++i) {
    const platform::tests::GLCallCounts before = g_calls;
    zk.push_back(PaintByLoop(w.view));
    zkDraws = g_calls.watchedDraws - before.watchedDraws;
    zkBegins = g_calls.watchedBegins - before.watchedBegins;
    zkPeer.push_back(
        bench::PeerFrame(w.view, [&] { bench::DrawOneBuffer(buffer, *boreholes, true, kColumnLook, object.name); }));
  }
  std::vector<bench::PeerCorner>().swap(buffer);
  object.Release();
  platform::ui::PumpMessages(kSettleMs);

  g_calls = platform::tests::GLCallCounts();
  const auto t0 = Clock::now();
  w.frame->OnEditorBar(ID_SECTION_EDITOR);
  const double openCommand = Since(t0);
  if (!platform::ui::PumpUntil([&] { return g_calls.watchedSwaps >= 1; }, kPaintTimeoutMs)) return 1;
  const double open = Since(t0);
  platform::ui::PumpMessages(kSettleMs);
  const long paints = g_calls.watchedSwaps;
  // The section model draws the survey model's borehole columns: nothing is sent to GL again.
  if (g_calls.bufferFills != 0) {
    std::fprintf(stderr, "section_editor_bench: the editor sent %ld buffers of columns again\n", g_calls.bufferFills);
    return 1;
  }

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
  for (const std::vector<double>* v : {&zk, &zkPeer, &together, &oneByOne})
    for (double ms : *v)
      if (ms < 0.0) return 1;
  std::printf("read %.17g first %.17g readpaints %ld zk %.17g zkpeer %.17g zkdraws %ld zkbegins %ld missed %zu "
              "covered %zu open %.17g opencmd %.17g paint %.17g onebyone %.17g paints %ld draws %ld\n",
              read, read - command, readPaints, bench::Median(zk), bench::Median(zkPeer), zkDraws, zkBegins, missed,
              covered, open, openCommand, bench::Median(together), bench::Median(oneByOne), paints, draws);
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
  // Every layer a column of 4 N triangles (N ring points: 2 N sides, N in each cap).
  const size_t boreholes = project->m_vecZuanKong.size();
  size_t layers = 0;
  for (const CKvGeoZuanKong* zk : project->m_vecZuanKong) layers += zk->m_vecDC.size();
  const size_t triangles = layers * 4 * static_cast<size_t>(std::ceil(360.0 / CGjZuanKong3D::kColumnStep));
  if (stratomill::SaveModelFile(*project, platform::PathFromNative(path.c_str())) != 1) {
    std::fprintf(stderr, "section_editor_bench: the model file was not written\n");
    return 1;
  }
  const size_t panels = ExpectedPanels(*project);
  project.reset();

  std::vector<double> reads, firsts, zks, zkPeers, opens, openCommands, paints, oneByOnes;
  long readPaints = 0, zkDraws = 0, zkBegins = 0, paintCounts = 0, draws = 0;
  size_t missed = 0, covered = 0;
  int status = 0;
  const std::string self = bench::SelfPath();
  for (int r = 0; r < kChildren; ++r) {
    std::string out;
    double read = 0, first = 0, zk = 0, zkPeer = 0, open = 0, openCommand = 0, paint = 0, oneByOne = 0;
    long rp = 0, zd = 0, zb = 0, n = 0, d = 0;
    size_t m = 0, c = 0;
    const size_t at = bench::RunSelfChild(self, {path}, out) ? out.find("read ") : std::string::npos;
    if (at == std::string::npos ||
        std::sscanf(out.c_str() + at,
                    "read %lf first %lf readpaints %ld zk %lf zkpeer %lf zkdraws %ld zkbegins %ld missed %zu "
                    "covered %zu open %lf opencmd %lf paint %lf onebyone %lf paints %ld draws %ld",
                    &read, &first, &rp, &zk, &zkPeer, &zd, &zb, &m, &c, &open, &openCommand, &paint, &oneByOne, &n,
                    &d) != 15) {
      std::fprintf(stderr, "section_editor_bench: child %d failed\n", r);
      status = 1;
      break;
    }
    reads.push_back(read), firsts.push_back(first), zks.push_back(zk), zkPeers.push_back(zkPeer);
    opens.push_back(open), openCommands.push_back(openCommand), paints.push_back(paint), oneByOnes.push_back(oneByOne);
    readPaints = std::max(readPaints, rp), paintCounts = std::max(paintCounts, n);
    zkDraws = zd, zkBegins = zb, draws = d, missed = std::max(missed, m), covered = c;
  }
  std::filesystem::remove(path);
  if (status != 0) return status;
  const double read = bench::Median(reads), first = bench::Median(firsts), zk = bench::Median(zks),
               zkPeer = bench::Median(zkPeers);
  std::printf("A model file read, each in a fresh process (medians of %d):\n", kChildren);
  std::printf("  %9s %10s %12s %12s %12s %7s %12s %7s %8s %8s %8s\n", "boreholes", "triangles", "read",
              "first paint", "paint", "/peer", "peer", "first/", "paints", "draws", "begins");
  std::printf("  %9zu %10zu %9.1f ms %9.1f ms %9.1f ms %7.2f %9.1f ms %7.2f %8ld %8ld %8ld\n", boreholes,
              triangles, read, first, zk, zk / zkPeer, zkPeer, first / zk, readPaints, zkDraws, zkBegins);
  std::printf("  read = the command until the view is painted; first paint = the command's return until then;\n"
              "  paint = the borehole model redrawn by the event loop; peer = its column triangles drawn from one\n"
              "  buffer object; paints = the view's paints after the command (most of any child); draws, begins =\n"
              "  draw calls and glBegin batches of one paint. Peer pixels ours misses: %zu of %zu.\n",
              missed, covered);
  const double open = bench::Median(opens), openCommand = bench::Median(openCommands), paint = bench::Median(paints),
               oneByOne = bench::Median(oneByOnes);
  std::printf("Section editor opened after the read (medians of %d):\n", kChildren);
  std::printf("  %8s %8s %12s %12s %12s %8s %16s %8s %8s\n", "prisms", "panels", "open", "command", "one paint",
              "ratio", "one by one", "paints", "draws");
  std::printf("  %8zu %8zu %9.1f ms %9.1f ms %9.1f ms %8.2f %13.1f ms %8ld %8ld\n", prisms, panels, open, openCommand,
              paint, open / paint, oneByOne, paintCounts, draws);
  std::printf("  open = the command until the view is painted; command = the command until it returns (the rest\n"
              "  of open is the first paint); one paint = the shown model redrawn by the event loop;\n"
              "  one by one = the same with every panel drawn by itself; paints = the view's paints after the command\n"
              "  (most of any child); draws = the view's draw calls in one paint\n");
  // A peer pixel ours leaves uncovered beyond a rounding's worth along the edges is a fault.
  if (covered == 0 || missed * kMostMissedPer > covered) {
    std::fprintf(stderr, "section_editor_bench: the borehole paint misses %zu of the peer's %zu pixels\n", missed,
                 covered);
    status = 1;
  }
  platform::SetUiProvider(nullptr);
  return status == 0 && paintCounts == 1 && readPaints == 1 ? 0 : 1;
}
