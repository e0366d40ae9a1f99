// A redraw of the main view showing stratum solids (wavy slabs stacked over a square site) of about 1e5
// and 1e6 triangles, against the same triangles drawn from one vertex buffer in the same window, with the
// same camera, lights and look.
//
// Ours is the whole redraw a user sees, timed from the view's invalidation to the end of the swap: once
// painted by the event loop (Invalidate, then the loop runs until the frame is swapped), once asked for at
// once (Invalidate and UpdateWindow). The peer is a frame drawn straight in the view's window and context:
// cleared, the camera positioned, one glDrawArrays of an interleaved array of the triangles (colour, normal,
// position; built once before timing) with the look a lit solid has, finished and swapped. Frames are
// timed in rounds, alternating: event loop, peer, at once, peer; the medians and the ratios ours / peer are
// printed per size. The first redraw after the model is shown (the view makes its vertex arrays) is printed
// apart.
//
// The benchmark defines glClear, glDrawArrays and glXSwapBuffers itself, counting and forwarding to the GL
// library's own: it sees when the loop has swapped, and prints the calls ours made per redraw (one clear,
// one swap and one draw per solid when a redraw paints once). It also prints how often the solids made
// their vertex arrays again, or compared them with the model, during the timed redraws (none while nothing
// changes).
//
// Before timing, the scene pass of ours (the view's camera, DrawScene with the view's lights and the
// model's drawing pass) and the peer's draw are read back from the back buffer: they must cover the same
// pixels, or the benchmark reports an error and exits non-zero.
//
// The view needs a GL window: run under xvfb-run (scripts/bench gives it a virtual X server).

// The buffer-object calls the peer makes are declared only when asked for before GL's header is first included.
#define GL_GLEXT_PROTOTYPES 1
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/main_view_window.h"
#include "bench/one_buffer_peer.h"
#include "bench/slab_bodies.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/triangle_arrays.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/gl_call_counts.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/win_app.h"
#include "scenecore/view/camera.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/resources.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "bench_stats.h"

namespace {

using GLCalls = platform::tests::GLCallCounts;
GLCalls& g_calls = platform::tests::CountedGLCalls();

constexpr int kRounds = 9;        // timed rounds: event loop, peer, at once, peer
/// How long the event loop may take to paint one redraw.
constexpr int kPaintTimeoutMs = 10000;
constexpr int kSizes[] = {100000, 1000000};

using bench::kSite;
using bench::kSlabs;
using bench::P3;
using bench::Surface;

/// Colour of slab k.
void SlabColour(int k, float c[3]) {
  c[0] = 0.3f + 0.12f * static_cast<float>(k), c[1] = 0.8f - 0.1f * static_cast<float>(k), c[2] = 0.4f;
}

platform::CScriptedUi g_ui;
CWinApp* g_app = nullptr;
CMainFrame* g_frame = nullptr;
CStratomillView* g_view = nullptr;

void OpenWindows() {
  const bench::MainViewWindow w = bench::OpenMainView(g_ui, "model view bench");
  g_app = w.app;
  g_frame = w.frame;
  g_view = w.view;
}

int GridFor(int triangles) { return bench::SlabGridFor(triangles, kSlabs); }

struct Scene {
  tagGeoModelNode* node = nullptr;
  std::vector<bench::PeerCorner> buffer;  ///< the peer's one vertex buffer
  std::vector<CGjDiCeng3D*> solids;
  size_t triangles = 0;
};

/// The model of the slabs (shared corners, one solid per slab) shown in the view, not yet painted, and the
/// peer's buffer.
Scene Build(int triangles) {
  Scene s;
  const int grid = GridFor(triangles);
  const double cell = kSite / grid;
  s.node = new tagGeoModelNode;
  s.node->m_strName = "slabs";
  CStratomillData* model = g_pGeoInfo->NewModel();
  s.node->m_pData = model;
  for (int k = 0; k < kSlabs; ++k) {
    const auto body = bench_slabs::Body<P3>(k, grid, cell, Surface);
    float colour[3];
    SlabColour(k, colour);
    std::vector<CGjTri3D*> tris;
    tris.reserve(body.size());
    for (const auto& t : body) {
      tris.push_back(model->AddTri(CDPoint(t[0].x, t[0].y, t[0].z), CDPoint(t[1].x, t[1].y, t[1].z),
                                   CDPoint(t[2].x, t[2].y, t[2].z), nullptr));
      const double a[3] = {t[0].x, t[0].y, t[0].z}, b[3] = {t[1].x, t[1].y, t[1].z}, c[3] = {t[2].x, t[2].y, t[2].z};
      bench::AddPeerTriangle(s.buffer, a, b, c, colour);
    }
    CGjDiCeng3D* solid = model->AddDiCeng3D(tris);
    if (solid == nullptr) std::abort();
    solid->CalExtent();
    for (int c = 0; c < 3; ++c) solid->m_fColor[c] = colour[c];
    s.solids.push_back(solid);
    s.triangles += tris.size();
  }
  model->CalExtent();
  s.node->m_itNode = g_pGeoInfo->m_ModelTree.insert(nullptr, s.node);
  g_frame->ShowModel(model);
  g_view->OnZoomAll();
  return s;
}

/// The peer: the look of a lit one-sided solid and one draw of the whole buffer.
void PeerDraw(const Scene& s) {
  if (g_pGeoInfo->m_bAutoNormal) std::abort();  // the scene is set up with the switch off
  bench::DrawOneBuffer(s.buffer, *s.node->m_pData, false);
}

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

/// Ours, painted by the event loop: the view invalidated, then the loop run until the frame is swapped.
/// \return milliseconds, or -1 when the loop did not paint.
double RedrawByLoop() {
  const long swaps = g_calls.swaps;
  const auto t0 = Clock::now();
  g_view->Invalidate(FALSE);
  if (!platform::ui::PumpUntil([&] { return g_calls.swaps > swaps; }, kPaintTimeoutMs)) return -1.0;
  return Since(t0);
}

/// Ours, asked for at once: the view invalidated and updated. \return milliseconds.
double RedrawAtOnce() {
  const auto t0 = Clock::now();
  g_view->Invalidate(FALSE);
  g_view->UpdateWindow();
  return Since(t0);
}

void ScenePass(const Scene& s, bool ours) { bench::ScenePass(g_view, ours, [&] { PeerDraw(s); }); }

double PeerFrame(const Scene& s) { return bench::PeerFrame(g_view, [&] { PeerDraw(s); }); }

using bench::ReadBack;

/// How many times the solids made their vertex arrays and compared them with the model, over all solids.
void BatchWork(const Scene& s, unsigned long long& made, unsigned long long& compared) {
  made = compared = 0;
  for (const CGjDiCeng3D* solid : s.solids)
    if (const model3d::SolidBatches* b = solid->DrawnBatches()) made += b->made, compared += b->compared;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run the benchmark under xvfb-run\n");
    return 1;
  }
  OpenWindows();
  int status = 0;
  std::printf("%9s %9s %11s %11s %11s %6s %11s %6s %16s %11s %9s\n", "size", "triangles", "first", "event loop",
              "peer", "ratio", "at once", "ratio", "calls/redraw", "arrays", "differ");
  std::printf("%9s %9s %11s %11s %11s %6s %11s %6s %16s %11s %9s\n", "", "", "", "", "", "", "", "",
              "clear/draw/swap", "made/cmp", "pixels");
  for (int size : kSizes) {
    const Scene s = Build(size);
    // The first redraw after the model is shown makes the solids' vertex arrays.
    const double first = RedrawAtOnce();
    platform::ui::PumpMessages(50);

    ScenePass(s, true);
    const std::vector<GLubyte> a = ReadBack();
    ScenePass(s, false);
    const std::vector<GLubyte> b = ReadBack();
    // Coverage: a pixel is covered when it is not the clear colour of the corner pixel.
    size_t covered = 0, coverDiffer = 0, colourDiffer = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
      const bool ca = a[i] != a[0] || a[i + 1] != a[1] || a[i + 2] != a[2];
      const bool cb = b[i] != b[0] || b[i + 1] != b[1] || b[i + 2] != b[2];
      covered += ca;
      coverDiffer += ca != cb;
      colourDiffer += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    }
    platform::ui::PumpMessages(50);

    std::vector<double> loop, atOnce, peer;
    GLCalls ours;  // the calls of our redraws only
    unsigned long long made0 = 0, compared0 = 0, made1 = 0, compared1 = 0;
    BatchWork(s, made0, compared0);
    bool painted = true;
    for (int r = 0; r < kRounds && painted; ++r) {
      GLCalls before = g_calls;
      const double l = RedrawByLoop();
      painted = l >= 0.0;
      loop.push_back(l);
      ours.clears += g_calls.clears - before.clears, ours.draws += g_calls.draws - before.draws;
      ours.swaps += g_calls.swaps - before.swaps;
      peer.push_back(PeerFrame(s));
      before = g_calls;
      atOnce.push_back(RedrawAtOnce());
      ours.clears += g_calls.clears - before.clears, ours.draws += g_calls.draws - before.draws;
      ours.swaps += g_calls.swaps - before.swaps;
      peer.push_back(PeerFrame(s));
    }
    BatchWork(s, made1, compared1);
    if (!painted) {
      std::fprintf(stderr, "model_view_bench: the event loop did not paint at %d triangles\n", size);
      status = 1;
      break;
    }
    const double ml = bench::Median(loop), mo = bench::Median(atOnce), mp = bench::Median(peer);
    const double redraws = 2.0 * kRounds;
    char calls[64];
    std::snprintf(calls, sizeof calls, "%.1f/%.1f/%.1f", ours.clears / redraws, ours.draws / redraws,
                  ours.swaps / redraws);
    char arrays[64];
    std::snprintf(arrays, sizeof arrays, "%llu/%llu", made1 - made0, compared1 - compared0);
    std::printf("%9d %9zu %8.1f ms %8.1f ms %8.1f ms %6.2f %8.1f ms %6.2f %16s %11s %9zu\n", size, s.triangles, first,
                ml, mp, ml / mp, mo, mo / mp, calls, arrays, coverDiffer);
    std::printf("%9s %zu pixels covered; colours differ at %zu (peer normals are recomputed in floats)\n", "", covered,
                colourDiffer);
    std::fflush(stdout);
    if (covered == 0 || coverDiffer != 0) {
      std::fprintf(stderr, "model_view_bench: ours and the peer cover different pixels at %d triangles\n", size);
      status = 1;
    }
  }
  std::printf("medians of %d rounds (event loop, peer, at once, peer); %zu solids\n", kRounds,
              static_cast<size_t>(kSlabs));
  std::fflush(stdout);
  std::_Exit(status);  // the windows and the models go with the process
}
