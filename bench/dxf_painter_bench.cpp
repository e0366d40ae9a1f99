// Building the DXF window's display list for a drawing of 1e5 lines, 1e5 arcs and 1e5 3D faces, with the
// painter's interleaved vertex arrays on and off. One timed call is what a user waits for when a drawing
// opens: the painter made, the list compiled, the list drawn once and finished, the list deleted. The two
// ways must cover the same pixels (checked before timing); the medians of five runs and the ratio off / on
// are printed.
//
// The painter needs a GL context, so the benchmark opens a window (scripts/bench gives it a virtual X server
// when there is no display).

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/dc.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gl_context.h"
#include "platform/ui/win_app.h"
#include "scenecore/view/dxf_painter_gl.h"
#include "scenecore/tests/gl_test_window.h"
#include "scenecore/view/dxf_painter_option.h"
#include "widgetry/dxf_model.h"

namespace {

constexpr int kPerKind = 100000;
constexpr int kSide = 256;
constexpr int kRepetitions = 5;

DXF* g_drawing = nullptr;

void BuildDrawing(DXF& d) {
  d.New_MemDxf();
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<float> at(-100.0f, 100.0f), size(0.5f, 5.0f), angle(0.0f, 360.0f);
  for (int i = 0; i < kPerKind; ++i) {
    auto* l = new ACAD_LINE;
    l->m_fX1 = at(rng), l->m_fY1 = at(rng), l->m_fX2 = l->m_fX1 + size(rng), l->m_fY2 = l->m_fY1 + size(rng);
    d.AddEntity(l)->m_nColor = 1 + i % 255;
    auto* a = new ACAD_ARC;
    a->m_fX = at(rng), a->m_fY = at(rng), a->m_fR = size(rng);
    a->m_fStartAngle = angle(rng), a->m_fEndAngle = angle(rng);
    d.AddEntity(a)->m_nColor = 1 + (i + 85) % 255;
    auto* f = new ACAD_3DFACE;
    const float x = at(rng), y = at(rng), s = size(rng);
    f->m_fX1 = x, f->m_fY1 = y, f->m_fX2 = x + s, f->m_fY2 = y, f->m_fX3 = x + s, f->m_fY3 = y + s;
    f->m_fX4 = x, f->m_fY4 = y + s;
    d.AddEntity(f)->m_nColor = 1 + (i + 170) % 255;
  }
}

void SetUpView() {
  glViewport(0, 0, kSide, kSide);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-110, 110, -110, 110, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
}

/// The whole call: painter, list compiled, drawn once and finished, deleted.
void BuildAndDraw(int arrays) {
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  {
    CDxfPainterGL painter;
    painter.m_bUseVertexArray = arrays;
    painter.m_crBackground = RGB(0, 0, 0);
    painter.DrawDxf(GL_RENDER, g_drawing);
  }
  glEndList();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glCallList(list);
  glFinish();
  glDeleteLists(list, 1);
}

std::vector<GLubyte> Picture(int arrays) {
  BuildAndDraw(arrays);
  std::vector<GLubyte> px(static_cast<size_t>(kSide) * kSide * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kSide, kSide, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  return px;
}

void BM_BuildDisplayList(benchmark::State& state) {
  const int arrays = static_cast<int>(state.range(0));
  for (auto _ : state) BuildAndDraw(arrays);
  state.SetLabel(arrays ? "vertex arrays on" : "vertex arrays off");
}
BENCHMARK(BM_BuildDisplayList)->Arg(1)->Arg(0)->Iterations(1)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        m_ms[run.run_name.args] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> m_ms;  ///< median milliseconds by argument ("1" on, "0" off)
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "dxf_painter_bench: no display (run it under xvfb-run)\n");
    return 1;
  }
  auto* frame = new CFrameWnd;
  CTestGLWnd gl;
  if (!frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, kSide + 60, kSide + 80)) ||
      !gl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kSide, kSide), frame, 1)) {
    std::fprintf(stderr, "dxf_painter_bench: no GL window\n");
    return 1;
  }
  frame->ShowWindow(SW_SHOW);
  platform::ui::PumpMessages(50);
  wglMakeCurrent(gl.m_hDC, gl.m_hRC);
  SetUpView();

  DXF drawing;
  BuildDrawing(drawing);
  g_drawing = &drawing;

  // Both ways must cover the same pixels. (Colours may differ where entities overlap: the arrays draw kind
  // by kind, the immediate path in drawing order, and the depth test keeps the first of equal depths.)
  const std::vector<GLubyte> on = Picture(1), off = Picture(0);
  size_t differ = 0, lit = 0;
  for (size_t i = 0; i < on.size(); i += 3) {
    const bool a = on[i] != 0 || on[i + 1] != 0 || on[i + 2] != 0;
    const bool b = off[i] != 0 || off[i + 1] != 0 || off[i + 2] != 0;
    differ += a != b;
    lit += a;
  }
  std::printf("pictures: %zu pixels lit, %zu covered by only one of arrays on and off\n", lit, differ);
  int status = differ == 0 && lit > 0 ? 0 : 1;

  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.m_ms.count("1") && reporter.m_ms.count("0")) {
    const double onMs = reporter.m_ms["1"], offMs = reporter.m_ms["0"];
    std::printf("display list of %d lines, %d arcs (%d segments), %d 3D faces: arrays on %.1f ms, off %.1f ms, "
                "off / on %.2f\n",
                kPerKind, kPerKind, G_cPainterGLOption.m_nArcSegments, kPerKind, onMs, offMs, offMs / onMs);
  }
  benchmark::Shutdown();
  wglMakeCurrent(nullptr, nullptr);
  frame->DestroyWindow();
  platform::ui::PumpMessages(20);
  platform::ui::ShutdownToolkit();
  return status;
}
