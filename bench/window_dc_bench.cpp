// A client context on a 1600x1000 window, made, drawn on and let go (its destructor shows what was drawn):
// with one pixel set (what making and showing a context costs), and as a view's rubber band does at every
// pointer move (the previous 400x300 outline inverted away and the next one inverted in). Compared with
// the toolkit's own client context (wxClientDC) on the same window setting the same pixel and drawing the
// same two outlines with its black pen.
//
// Every repetition runs in a fresh process: the program runs itself with "--child" five times. A child opens
// the window, and for each drawing makes a few warm-up steps and then times 200 steps of ours and 200 of the
// toolkit's (ours first in every other child, the toolkit's first in the rest), and prints the mean time of a
// step of each. Then it checks the two against each other: one black outline drawn through each on the
// cleared window shows the same black pixels on screen, as many as the outline's border holds; a child whose
// check fails exits with a failure, and so does the benchmark. The table gives the medians over the children
// and the ratio ours / the toolkit's.
//
// It needs a display of at least 1600x1000:
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/bin/window_dc_bench

#include <benchmark/benchmark.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "platform/ui/dc.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"
#include "self_child.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr int kChildren = 5;  // fresh processes, an odd count for the median
constexpr int kWarmUp = 10;   // steps made before each timed run
constexpr int kSteps = 200;   // steps timed in each run

using Clock = std::chrono::steady_clock;

CWnd* g_view = nullptr;
int g_step = 0;

/// The rubber band's outline at step i: it moves a pixel a step along the window's diagonal.
CRect Band(int i) {
  const int at = 100 + i % 400;
  return CRect(at, at / 2, at + 400, at / 2 + 300);
}

wxWindow* ViewWindow() { return platform::ui::GetInputWindow(g_view); }

void OursPixel() {
  CClientDC dc(g_view);
  ++g_step;
  dc.SetPixel(g_step % kWidth, 500, (g_step & 1) ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

/// Inverts the band at the current step (in when it is away, away when it is in).
void OursInvertBand() {
  CClientDC dc(g_view);
  dc.SetROP2(R2_NOT);
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(Band(g_step));
}

void OursBand() {
  CClientDC dc(g_view);
  dc.SetROP2(R2_NOT);
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(Band(g_step));
  dc.Rectangle(Band(++g_step));
}

void ToolkitPixel() {
  wxClientDC dc(ViewWindow());
  dc.SetPen((++g_step & 1) ? *wxBLACK_PEN : *wxWHITE_PEN);
  dc.DrawPoint(g_step % kWidth, 500);
}

void ToolkitBand() {
  wxClientDC dc(ViewWindow());
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  const CRect a = Band(g_step), b = Band(++g_step);
  dc.DrawRectangle(a.left, a.top, a.Width(), a.Height());
  dc.DrawRectangle(b.left, b.top, b.Width(), b.Height());
}

/// A few warm-up steps, then kSteps steps timed. \return the mean milliseconds of a timed step
template <class Step>
double MsPerStep(Step step) {
  for (int i = 0; i < kWarmUp; ++i) step();
  const auto t0 = Clock::now();
  for (int i = 0; i < kSteps; ++i) step();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kSteps;
}

/// Our rubber band: its first outline inverted in, the steps, and its last outline inverted away again.
double OursBandMs() {
  OursInvertBand();
  const double ms = MsPerStep(OursBand);
  OursInvertBand();
  return ms;
}

/// The black pixels the screen shows of the view.
long BlackOnScreen() {
  platform::ui::PumpMessages(50);
  wxBitmap bitmap(kWidth, kHeight, 24);
  {
    wxMemoryDC memory(bitmap);
    wxClientDC screen(ViewWindow());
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

/// One child: the window opened, both drawings timed (ours first when `oursFirst`), and the outline check.
/// Prints "pixel <ours ms> <toolkit ms> band <ours ms> <toolkit ms> black <ours> <toolkit>" and exits with 0,
/// or with 1 when the window could not be opened at its size or an outline shows other than its border.
[[noreturn]] void Child(int argc, char** argv, bool oursFirst) {
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run the benchmark under xvfb-run\n");
    std::_Exit(1);
  }
  auto* frame = new CFrameWnd;
  frame->Create(nullptr, "window contexts", WS_OVERLAPPEDWINDOW, CRect(0, 0, kWidth + 40, kHeight + 80));
  LPCTSTR cls = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  g_view = new CWnd;
  g_view->Create(cls, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), frame, 1);
  frame->ShowWindow(SW_SHOW);
  if (!platform::ui::PumpUntil([] { return ViewWindow()->IsShownOnScreen(); }, 10000)) {
    std::fprintf(stderr, "window_dc_bench: the view did not show\n");
    std::_Exit(1);
  }
  platform::ui::PumpMessages(200);
  CRect client;
  g_view->GetClientRect(&client);
  if (client.Width() != kWidth || client.Height() != kHeight) {
    std::fprintf(stderr, "window_dc_bench: the view is %dx%d, not %dx%d\n", client.Width(), client.Height(), kWidth,
                 kHeight);
    std::_Exit(1);
  }

  double pixelOurs = 0, pixelToolkit = 0, bandOurs = 0, bandToolkit = 0;
  if (oursFirst) {
    pixelOurs = MsPerStep(OursPixel);
    pixelToolkit = MsPerStep(ToolkitPixel);
    bandOurs = OursBandMs();
    bandToolkit = MsPerStep(ToolkitBand);
  } else {
    pixelToolkit = MsPerStep(ToolkitPixel);
    pixelOurs = MsPerStep(OursPixel);
    bandToolkit = MsPerStep(ToolkitBand);
    bandOurs = OursBandMs();
  }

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
    wxClientDC dc(ViewWindow());
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const CRect a = Band(0);
    dc.DrawRectangle(a.left, a.top, a.Width(), a.Height());
  }
  const long toolkit = BlackOnScreen();
  std::printf("pixel %.17g %.17g band %.17g %.17g black %ld %ld\n", pixelOurs, pixelToolkit, bandOurs, bandToolkit,
              ours, toolkit);
  std::fflush(stdout);
  // The outline is the rectangle's border, one pixel wide: a screen smaller than the view shows more.
  const CRect band = Band(0);
  const long border = 2L * (band.Width() + band.Height()) - 4;
  if (ours != border || toolkit != border) {
    std::fprintf(stderr,
                 "window_dc_bench: one outline shows %ld black pixels through ours, %ld through the toolkit's, not "
                 "the %ld of its border\n",
                 ours, toolkit, border);
    std::_Exit(1);
  }
  std::_Exit(0);  // the windows go with the process
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) Child(argc, argv, std::strcmp(argv[2], "ours") == 0);
  benchmark::Initialize(&argc, argv);

  std::vector<double> pixelOurs, pixelToolkit, bandOurs, bandToolkit;
  long blackOurs = 0, blackToolkit = 0;
  const std::string self = bench::SelfPath();
  for (int r = 0; r < kChildren; ++r) {
    std::string out;
    double po = 0, pt = 0, bo = 0, bt = 0;
    const size_t at = bench::RunSelfChild(self, {r % 2 == 0 ? "ours" : "toolkit"}, out) ? out.find("pixel ")
                                                                                        : std::string::npos;
    if (at == std::string::npos || std::sscanf(out.c_str() + at, "pixel %lf %lf band %lf %lf black %ld %ld", &po, &pt,
                                               &bo, &bt, &blackOurs, &blackToolkit) != 6) {
      std::fprintf(stderr, "window_dc_bench: child %d failed\n", r);
      return 1;
    }
    pixelOurs.push_back(po), pixelToolkit.push_back(pt), bandOurs.push_back(bo), bandToolkit.push_back(bt);
  }

  std::printf("A client context made, drawn on and shown on %dx%d, ms a step (medians of %d fresh processes, each\n"
              "the mean of %d steps; ratio: ours / the toolkit's):\n",
              kWidth, kHeight, kChildren, kSteps);
  const struct {
    const char* name;
    double ours, toolkit;
  } rows[] = {{"one pixel", bench::Median(pixelOurs), bench::Median(pixelToolkit)},
              {"rubber band step", bench::Median(bandOurs), bench::Median(bandToolkit)}};
  for (const auto& row : rows)
    std::printf("  %-18s ours %.4f  toolkit %.4f  ratio %.2f\n", row.name, row.ours, row.toolkit,
                row.ours / row.toolkit);
  std::printf("Black pixels of one outline on screen: ours %ld, the toolkit's %ld\n", blackOurs, blackToolkit);
  return 0;
}
