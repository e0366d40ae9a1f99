// A client context on a 1600x1000 window, made, drawn on and let go (its destructor shows what was drawn):
// with one pixel set (what making and showing a context costs), and as a view's rubber band does at every
// pointer move (the previous 400x300 outline inverted away and the next one inverted in). Compared with
// the toolkit's own client context drawing the same on the same window. The check after the runs: one
// black outline drawn through each shows the same pixels on screen. Run it with a display of at least
// 1600x1000 (xvfb-run -s "-screen 0 1920x1200x24").

#include <benchmark/benchmark.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/recording_reporter.h"
#include "platform/ui/dc.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

CWnd* g_view = nullptr;
int g_step = 0;

/// The rubber band's outline at step i: it moves a pixel a step along the window's diagonal.
CRect Band(int i) {
  const int at = 100 + i % 400;
  return CRect(at, at / 2, at + 400, at / 2 + 300);
}

enum Drawing { kPixel, kRubberBand };

void BM_Ours(benchmark::State& state) {
  if (state.range(0) == kPixel) {
    for (auto _ : state) {
      CClientDC dc(g_view);
      dc.SetPixel(g_step % kWidth, 500, (++g_step & 1) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
    return;
  }
  for (auto _ : state) {
    CClientDC dc(g_view);
    dc.SetROP2(R2_NOT);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(Band(g_step));
    dc.Rectangle(Band(++g_step));
  }
  CClientDC dc(g_view);
  dc.SetROP2(R2_NOT);
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(Band(g_step));  // the band away again
}

void BM_Toolkit(benchmark::State& state) {
  wxWindow* window = platform::ui::GetInputWindow(g_view);
  if (state.range(0) == kPixel) {
    for (auto _ : state) {
      wxClientDC dc(window);
      dc.SetPen((++g_step & 1) ? *wxBLACK_PEN : *wxWHITE_PEN);
      dc.DrawPoint(g_step % kWidth, 500);
    }
    return;
  }
  for (auto _ : state) {
    wxClientDC dc(window);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const CRect a = Band(g_step), b = Band(++g_step);
    dc.DrawRectangle(a.left, a.top, a.Width(), a.Height());
    dc.DrawRectangle(b.left, b.top, b.Width(), b.Height());
  }
}

/// The black pixels the screen shows of the view.
long BlackOnScreen() {
  platform::ui::PumpMessages(50);
  wxWindow* window = platform::ui::GetInputWindow(g_view);
  wxBitmap bitmap(kWidth, kHeight, 24);
  {
    wxMemoryDC memory(bitmap);
    wxClientDC screen(window);
    memory.Blit(0, 0, kWidth, kHeight, &screen, 0, 0);
  }
  const wxImage image = bitmap.ConvertToImage();
  long black = 0;
  const unsigned char* d = image.GetData();
  for (long i = 0; i < static_cast<long>(kWidth) * kHeight; ++i, d += 3) black += d[0] == 0 && d[1] == 0 && d[2] == 0;
  return black;
}

/// Paints the view white again.
void Clear() {
  CClientDC dc(g_view);
  dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), RGB(255, 255, 255));
}

}  // namespace

int main(int argc, char** argv) {
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run the benchmark under xvfb-run\n");
    return 1;
  }
  auto* frame = new CFrameWnd;
  frame->Create(nullptr, "window contexts", WS_OVERLAPPEDWINDOW, CRect(0, 0, kWidth + 40, kHeight + 80));
  LPCTSTR cls = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  g_view = new CWnd;
  g_view->Create(cls, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), frame, 1);
  frame->ShowWindow(SW_SHOW);
  platform::ui::PumpUntil([] { return platform::ui::GetInputWindow(g_view)->IsShownOnScreen(); }, 10000);
  platform::ui::PumpMessages(200);
  CRect client;
  g_view->GetClientRect(&client);
  if (client.Width() != kWidth || client.Height() != kHeight) {
    std::fprintf(stderr, "the view is %dx%d, not %dx%d\n", client.Width(), client.Height(), kWidth, kHeight);
    return 1;
  }

  for (int drawing : {kPixel, kRubberBand}) {
    benchmark::RegisterBenchmark("Ours", BM_Ours)->Arg(drawing)->Repetitions(5)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Toolkit", BM_Toolkit)->Arg(drawing)->Repetitions(5)->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // One black outline through each, on a white view: the same pixels show.
  Clear();
  {
    CClientDC dc(g_view);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(Band(0));
  }
  const long ours = BlackOnScreen();
  Clear();
  {
    wxClientDC dc(platform::ui::GetInputWindow(g_view));
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const CRect a = Band(0);
    dc.DrawRectangle(a.left, a.top, a.Width(), a.Height());
  }
  const long toolkit = BlackOnScreen();

  int status = 0;
  std::printf("\nA client context made, drawn on and shown on %dx%d, ms (ratio: ours / the toolkit's):\n", kWidth,
              kHeight);
  const char* const names[] = {"one pixel", "rubber band step"};
  for (int drawing : {kPixel, kRubberBand}) {
    const std::string arg = "/" + std::to_string(drawing);
    const auto o = reporter.m_ms.find("Ours" + arg), t = reporter.m_ms.find("Toolkit" + arg);
    if (o != reporter.m_ms.end() && t != reporter.m_ms.end())
      std::printf("  %-18s ours %.4f  toolkit %.4f  ratio %.2f\n", names[drawing], o->second, t->second,
                  o->second / t->second);
  }
  std::printf("Black pixels of one outline on screen: ours %ld, the toolkit's %ld\n", ours, toolkit);
  if (ours != toolkit || ours == 0) status = 1;
  frame->DestroyWindow();
  delete g_view;
  benchmark::Shutdown();
  platform::ui::ShutdownToolkit();
  return status;
}
