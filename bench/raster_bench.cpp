// Our device context's rasteriser against the toolkit's own memory DC (wxMemoryDC) drawing the same figures on
// a 1600x1000 picture: 20,000 one-pixel lines, 2,000 polylines of 12 points, 2,000 filled polygons, 2,000
// filled ellipses and 2,000 texts (repainted, and drawn for the first time). Each iteration makes its context and picture, draws and releases them (what
// a repaint of a whole plan does). The pictures are then compared by the number of pixels each side painted:
// the toolkit smooths edges and our pictures keep Win32's hard edges, so the counts agree only within a
// margin. Run it with a display (xvfb-run): the toolkit's contexts and the text need one.

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/recording_reporter.h"
#include "platform/core/rgb_image.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/win_app.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// Text twice: "text" repaints the same 2,000 labels each time (as a view does), "text, first paint" draws
// labels never drawn before on every picture.
enum Figure { kLines, kPolylines, kPolygons, kEllipses, kTexts, kTextsFirst, kFigureCount };
const char* const kFigureNames[] = {"lines", "polylines", "filled polygons", "ellipses", "text", "text, first paint"};
constexpr int kCounts[] = {20000, 2000, 2000, 2000, 2000, 2000};

struct Scene {
  std::vector<std::vector<POINT>> shapes;  // lines: 2 points; polylines: 12; polygons: 8; ellipses and texts: 2
  std::vector<COLORREF> colours;
};

uint32_t g_seed = 1;
int Random(int lo, int hi) {
  g_seed = g_seed * 1103515245u + 12345u;
  return lo + static_cast<int>((g_seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
}

Scene MakeScene(Figure figure) {
  g_seed = 7u + static_cast<uint32_t>(figure);
  Scene scene;
  const int n = kCounts[figure];
  for (int i = 0; i < n; ++i) {
    std::vector<POINT> points;
    const int cx = Random(0, kWidth - 1), cy = Random(0, kHeight - 1);
    switch (figure) {
      case kLines: points = {{cx, cy}, {cx + Random(-200, 200), cy + Random(-200, 200)}}; break;
      case kPolylines:
        for (int k = 0; k < 12; ++k) points.push_back(POINT{cx + Random(-60, 60), cy + Random(-60, 60)});
        break;
      case kPolygons:
        // A star-shaped octagon around the centre: simple, some sides concave.
        for (int k = 0; k < 8; ++k) {
          const double a = k * 3.14159265358979 / 4, r = Random(10, 60);
          points.push_back(POINT{cx + static_cast<int>(r * std::cos(a)), cy + static_cast<int>(r * std::sin(a))});
        }
        break;
      case kEllipses: points = {{cx, cy}, {cx + Random(4, 120), cy + Random(4, 80)}}; break;
      default: points = {{cx, cy}, {0, 0}}; break;
    }
    scene.shapes.push_back(points);
    scene.colours.push_back(RGB(Random(0, 200), Random(0, 200), Random(0, 200)));
  }
  return scene;
}

// Picture number, so that each picture of "text, first paint" has labels of its own.
int g_picture = 0;

// Label i of a picture: every label of a picture differs from the others.
std::string TextOf(Figure figure, int i) {
  static const char* const kTexts[] = {"ZK", "3-1-", "粉质黏土", "Elev 12.", "剖面 A-"};
  std::string text = kTexts[i % 5] + std::to_string(i);
  if (figure == kTextsFirst) text += "/" + std::to_string(g_picture);
  return text;
}

// ---- Ours ------------------------------------------------------------------------------------------------

platform::RgbImage DrawOurs(Figure figure, const Scene& scene) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.Attach(platform::ui::CreateBitmapFromImage(platform::RgbImage(kWidth, kHeight, RGB(255, 255, 255))));
  CBitmap* oldBitmap = dc.SelectObject(&bitmap);
  CFont font;
  font.CreateFont(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "宋体");
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  for (size_t i = 0; i < scene.shapes.size(); ++i) {
    const std::vector<POINT>& p = scene.shapes[i];
    const COLORREF c = scene.colours[i];
    CPen pen(PS_SOLID, 1, c);
    CBrush brush(c);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    switch (figure) {
      case kLines:
        dc.MoveTo(p[0]);
        dc.LineTo(p[1]);
        break;
      case kPolylines: dc.Polyline(p.data(), static_cast<int>(p.size())); break;
      case kPolygons: dc.Polygon(p.data(), static_cast<int>(p.size())); break;
      case kEllipses: dc.Ellipse(p[0].x, p[0].y, p[1].x, p[1].y); break;
      default:
        dc.SetTextColor(c);
        dc.TextOut(p[0].x, p[0].y, TextOf(figure, static_cast<int>(i)).c_str());
        break;
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
  }
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBitmap);
  dc.DeleteDC();
  platform::RgbImage image;
  platform::ui::GetBitmapImage(static_cast<HBITMAP>(bitmap.GetSafeHandle()), image);
  return image;
}

// ---- The toolkit -----------------------------------------------------------------------------------------

wxImage DrawToolkit(Figure figure, const Scene& scene) {
  wxBitmap bitmap(kWidth, kHeight, 24);
  wxImage image;
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(wxFont(wxFontInfo(wxSize(0, 14)).FaceName("WenQuanYi Micro Hei")));
    std::vector<wxPoint> points;
    for (size_t i = 0; i < scene.shapes.size(); ++i) {
      const std::vector<POINT>& p = scene.shapes[i];
      const COLORREF c = scene.colours[i];
      const wxColour colour(GetRValue(c), GetGValue(c), GetBValue(c));
      dc.SetPen(wxPen(colour, 1));
      dc.SetBrush(wxBrush(colour));
      points.clear();
      for (const POINT& q : p) points.emplace_back(q.x, q.y);
      switch (figure) {
        case kLines: dc.DrawLine(points[0], points[1]); break;
        case kPolylines: dc.DrawLines(static_cast<int>(points.size()), points.data()); break;
        case kPolygons: dc.DrawPolygon(static_cast<int>(points.size()), points.data()); break;
        case kEllipses: dc.DrawEllipse(p[0].x, p[0].y, p[1].x - p[0].x, p[1].y - p[0].y); break;
        default:
          dc.SetTextForeground(colour);
          dc.DrawText(wxString(TextOf(figure, static_cast<int>(i)).c_str(), wxCSConv("GB18030")), points[0]);
          break;
      }
    }
    dc.SelectObject(wxNullBitmap);
  }
  image = bitmap.ConvertToImage();
  return image;
}

// Painted (not white) pixels of each result, kept for the comparison after the runs.
long long g_painted[2][kFigureCount];

void BM_Ours(benchmark::State& state) {
  const Figure figure = static_cast<Figure>(state.range(0));
  const Scene scene = MakeScene(figure);
  platform::RgbImage image;
  for (auto _ : state) {
    ++g_picture;
    image = DrawOurs(figure, scene);
    benchmark::DoNotOptimize(image.Row(0));
  }
  long long painted = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) painted += image.GetPixel(x, y) != RGB(255, 255, 255);
  g_painted[0][figure] = painted;
}

void BM_Toolkit(benchmark::State& state) {
  const Figure figure = static_cast<Figure>(state.range(0));
  const Scene scene = MakeScene(figure);
  wxImage image;
  for (auto _ : state) {
    ++g_picture;
    image = DrawToolkit(figure, scene);
    benchmark::DoNotOptimize(image.GetData());
  }
  long long painted = 0;
  const unsigned char* d = image.GetData();
  for (long long i = 0; i < static_cast<long long>(kWidth) * kHeight; ++i, d += 3)
    painted += !(d[0] == 255 && d[1] == 255 && d[2] == 255);
  g_painted[1][figure] = painted;
}

}  // namespace

int main(int argc, char** argv) {
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run the benchmark under xvfb-run\n");
    return 1;
  }
  for (int f = 0; f < kFigureCount; ++f) {
    benchmark::RegisterBenchmark("Ours", BM_Ours)->Arg(f)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Toolkit", BM_Toolkit)->Arg(f)->Repetitions(5)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nRasteriser vs the toolkit's memory DC on %dx%d, ms per picture (ratio: ours / toolkit):\n", kWidth,
              kHeight);
  std::printf("  %-18s %7s %10s %10s %7s %16s\n", "figures", "count", "ours", "toolkit", "ratio", "painted px ratio");
  int status = 0;
  for (int f = 0; f < kFigureCount; ++f) {
    const std::string arg = "/" + std::to_string(f);
    const auto ours = reporter.m_ms.find("Ours" + arg), toolkit = reporter.m_ms.find("Toolkit" + arg);
    if (ours == reporter.m_ms.end() || toolkit == reporter.m_ms.end()) continue;
    const double painted = g_painted[1][f] > 0 ? static_cast<double>(g_painted[0][f]) / g_painted[1][f] : 0.0;
    std::printf("  %-18s %7d %10.2f %10.2f %7.2f %16.2f\n", kFigureNames[f], kCounts[f], ours->second, toolkit->second,
                ours->second / toolkit->second, painted);
    // The same figures cover about the same pixels (the toolkit smooths edges; text is smoothed differently
    // and its fonts differ in weight, so it gets a wider margin).
    const double margin = f >= kTexts ? 4.0 : 2.0;
    if (painted < 1.0 / margin || painted > margin) {
      std::printf("    painted pixels differ too much: %lld ours, %lld toolkit\n", g_painted[0][f], g_painted[1][f]);
      status = 1;
    }
  }
  benchmark::Shutdown();
  platform::ui::ShutdownToolkit();
  return status;
}
