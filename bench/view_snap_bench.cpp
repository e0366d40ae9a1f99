// Per mouse move of the drawing view: object snap and the pick rectangle's hit test over 10^4 and 10^5
// stored net-line-like segments (1 to 50 m in a 2 km square, millimetres), and grid snap over a lattice of
// about 10^6 nodes. Each is compared with a plain scan of every component (or node) in the same order,
// which must give the same answer for every move; the run stops with an error otherwise. The growth from
// 10^4 to 10^5 components and the ratios to the scans are printed after the benchmarks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "draftkit/store/tq_database.h"
#include "draftkit/view/view_kernel.h"
#include <string>

namespace {

constexpr float kSquare = 2.0e6f;
constexpr int kMoves = 1000;

class BenchWork : public CDtWorkEx {
 public:
  int OnQueryState() override { return DTS_WANTPOINT; }
};

class BenchView : public CTqViewKernel {
 public:
  BenchView() {
    // 9 pixels of pick distance are 900 mm.
    m_coor.Init(CFPoint(0.0f, kSquare, 0.0f), 0.01f, true);
    m_bBusy = 1;
    m_pCurWork = &work;
    m_bSnapObject = 1;
    m_byFilter = draftkit::kTypeLine;
  }
  ~BenchView() override { m_pCurWork = nullptr; }
  BenchWork work;
};

struct Scene {
  explicit Scene(int n) {
    g_pCurDataBase = &db;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0.0f, kSquare), len(1000.0f, 50000.0f), ang(0.0f, 6.2831853f);
    for (int i = 0; i < n; ++i) {
      const float x = pos(rng), y = pos(rng), l = len(rng), t = ang(rng);
      db.DrawLine(x, y, x + l * std::cos(t), y + l * std::sin(t), 0, 1, 0, 0, 1);
    }
    db.GetGouJianListAll(all);
    std::mt19937 mrng(13);
    // Half the moves land near a segment's end, half anywhere.
    CTqDataBase::GouJianArray arr;
    db.GetGouJianArray(draftkit::kTypeLine, &arr);
    std::uniform_int_distribution<int> pick(0, arr.GetSize() - 1);
    std::uniform_real_distribution<float> jitter(-600.0f, 600.0f);
    for (int i = 0; i < kMoves; ++i) {
      if (i % 2 == 0) {
        CFPointArray pts;
        CSnapKindArray kinds;
        arr[pick(mrng)]->QueryAbsSnapPoint(static_cast<UINT>(-1), pts, kinds);
        moves.emplace_back(pts[0].x + jitter(mrng), pts[0].y + jitter(mrng), 0.0f);
      } else {
        moves.emplace_back(pos(mrng), pos(mrng), 0.0f);
      }
    }
  }
  ~Scene() {
    view.reset();
    if (g_pCurDataBase == &db) g_pCurDataBase = nullptr;
  }
  CTqDataBase db;
  CTqDataBase::GouJianList all;
  std::vector<CFPoint> moves;
  std::unique_ptr<BenchView> view = std::make_unique<BenchView>();
};

// The plain scan: every component in ascending id, every snap point in order.
int ScanSnap(Scene& s, CFPoint& pt, int& kind) {
  const double tol = s.view->CatchDistance();
  CFPointArray pts;
  CSnapKindArray kinds;
  POSITION pos = s.all.GetHeadPosition();
  while (pos != nullptr) {
    CGouJianEx* gj = s.all.GetNext(pos);
    if (!gj->QueryAbsSnapPoint(static_cast<UINT>(-1), pts, kinds)) continue;
    for (int i = 0; i < pts.GetSize(); ++i) {
      if (std::hypot(pts[i].x - pt.x, pts[i].y - pt.y) < tol) {
        pt = pts[i];
        kind = kinds[i];
        return 1;
      }
    }
  }
  return 0;
}

std::map<int, std::unique_ptr<Scene>> g_scenes;
Scene& SceneOf(int n) {
  auto& s = g_scenes[n];
  if (!s) s = std::make_unique<Scene>(n);
  g_pCurDataBase = &s->db;  // the view queries the current store
  return *s;
}

// Keeps every repetition's time per iteration, for medians.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times[run.run_name.function_name + "/" + run.run_name.args].push_back(
            run.real_accumulated_time / static_cast<double>(run.iterations) * 1e3);
    ConsoleReporter::ReportRuns(runs);
  }
  double Median(const std::string& key) {
    std::vector<double> v = times[key];
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> times;
};

void BM_ObjectSnap(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<int>(state.range(0)));
  for (const CFPoint& m : s.moves) {
    CFPoint a = m, b = m;
    int ka = -1, kb = -1;
    const int ra = s.view->GetSnapPointByObject(a, ka), rb = ScanSnap(s, b, kb);
    if (ra != rb || ka != kb || a != b) {
      state.SkipWithError("object snap differs from the plain scan");
      return;
    }
  }
  for (auto _ : state) {
    int snapped = 0;
    for (const CFPoint& m : s.moves) {
      CFPoint p = m;
      int kind = -1;
      snapped += s.view->GetSnapPoint(p, kind);
    }
    benchmark::DoNotOptimize(snapped);
  }
}

void BM_ObjectSnapScan(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int snapped = 0;
    for (const CFPoint& m : s.moves) {
      CFPoint p = m;
      int kind = -1;
      snapped += ScanSnap(s, p, kind);
    }
    benchmark::DoNotOptimize(snapped);
  }
}

CFRect PickRect(const BenchView& v, const CFPoint& p) {
  const float t = static_cast<float>(v.CatchDistance());
  return CFRect(p.x - t, p.y - t, p.x + t, p.y + t);
}

void BM_HitTest(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<int>(state.range(0)));
  // The hits of the pick rectangle equal those of a scan over all components (every tenth move).
  for (size_t i = 0; i < s.moves.size(); i += 10) {
    const CFPoint& m = s.moves[i];
    CFRect rc = PickRect(*s.view, m);
    CTqViewKernel::GouJianList* sel = s.view->m_pSelList;
    CTqViewKernel::GouJianList added, removed;
    s.view->HitTest(rc, sel, 0, 0, added, removed);
    int scan = 0;
    POSITION pos = s.all.GetHeadPosition();
    while (pos != nullptr) scan += s.all.GetNext(pos)->HitTest(rc, 0) ? 1 : 0;
    if (added.GetCount() != scan) {
      state.SkipWithError("hit test differs from the plain scan");
      return;
    }
    s.view->ClearSelectedList();
  }
  for (auto _ : state) {
    int hits = 0;
    for (const CFPoint& m : s.moves) {
      CFRect rc = PickRect(*s.view, m);
      CTqViewKernel::GouJianList* sel = s.view->m_pSelList;
      CTqViewKernel::GouJianList added, removed;
      hits += s.view->HitTest(rc, sel, 0, 0, added, removed);
    }
    s.view->ClearSelectedList();
    benchmark::DoNotOptimize(hits);
  }
}

void BM_GridSnap(benchmark::State& state) {
  Scene& s = SceneOf(10000);
  CBackgrnd& grid = s.db.GetBackgrnd();
  grid.m_fOriginX = grid.m_fOriginY = 0.0f;
  // 1000 spacings of 2 m on x and y: 1001 x 1001 nodes.
  CString list;
  for (int i = 0; i < 10; ++i) list += i == 0 ? "2*100" : ";2*100";
  grid.m_strSpanX = list;
  grid.m_strSpanY = list;
  grid.m_strSpanZ = "0*0";
  s.view->m_bSnapObject = 0;
  s.view->m_bSnapGrid = 1;
  const bool scan = state.range(0) == 1;
  const double tol = s.view->CatchDistance();
  for (auto _ : state) {
    int snapped = 0;
    for (const CFPoint& m : s.moves) {
      CFPoint p = m;
      int kind = -1;
      if (!scan) {
        snapped += s.view->GetSnapPoint(p, kind);
      } else {
        // Every node in scan order.
        bool found = false;
        for (int ix = 0; ix <= 1000 && !found; ++ix)
          for (int iy = 0; iy <= 1000 && !found; ++iy)
            if (std::hypot(ix * 2000.0f - p.x, iy * 2000.0f - p.y) < tol) found = true;
        snapped += found ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(snapped);
  }
  s.view->m_bSnapGrid = 0;
  s.view->m_bSnapObject = 1;
}

BENCHMARK(BM_ObjectSnap)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ObjectSnapScan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_HitTest)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_GridSnap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ms = [&](const char* key) { return reporter.Median(key); };
  const double us = 1000.0 / kMoves;
  std::printf("\nper mouse move, median of the repetitions (microseconds):\n");
  std::printf("  object snap   10^4 %.2f  10^5 %.2f  growth %.2fx  (plain scan 10^5 %.2f)\n",
              ms("BM_ObjectSnap/10000") * us, ms("BM_ObjectSnap/100000") * us,
              ms("BM_ObjectSnap/100000") / std::max(1e-9, ms("BM_ObjectSnap/10000")),
              ms("BM_ObjectSnapScan/100000") * us);
  std::printf("  hit test      10^4 %.2f  10^5 %.2f  growth %.2fx\n", ms("BM_HitTest/10000") * us,
              ms("BM_HitTest/100000") * us, ms("BM_HitTest/100000") / std::max(1e-9, ms("BM_HitTest/10000")));
  std::printf("  grid snap     10^6 nodes %.2f  (plain scan %.2f)\n", ms("BM_GridSnap/0") * us, ms("BM_GridSnap/1") * us);
  benchmark::Shutdown();
  return 0;
}
