// The 2D store's spatial index against Boost.Geometry's R-tree on random segments of 1 to 50 m in a 2 km
// square (millimetres): building, 10^4 rectangle queries, candidates per exact hit and memory; then the
// numbering pass of components lying in one row against std::stable_sort on a (row, band, x) key.
// Each query's candidates must hold every exact hit the R-tree finds, and the numbering must give the
// stable sort's order; the run stops with an error otherwise. Ratios are printed after the benchmarks.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "draftkit/services/frame_services.h"
#include "draftkit/services/view_services.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/gouJian_index.h"
#include "draftkit/store/goujian_ex.h"
#include "draftkit/store/graph_entity.h"
#include "draftkit/store/tq_database.h"

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using BPoint = bg::model::point<float, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using BSeg = bg::model::segment<BPoint>;

// Coordinates are floats in millimetres. Between about 1.05 and 2.10 million a float steps by
// 0.125 mm, which still covers segments that run 50 m past the square's edge.
constexpr float kSquare = 2.0e6f;
constexpr int kQueries = 10000;

// The two ends come in no particular order, so x1 may be larger than x2. Code that needs a box has
// to sort them first.
struct Seg {
  float x1, y1, x2, y2;
};

// The fixed seed makes repeated calls return the same segments, so the index and the tree are
// built on equal data, and a segment's position in the vector serves as its identity in both. Only
// the start point is bound to the square: a start at x = 1,990,000 with length 50,000 and angle 0
// ends at x = 2,040,000.
std::vector<Seg> Segments(int n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(0.0f, kSquare), len(1000.0f, 50000.0f), ang(0.0f, 6.2831853f);
  std::vector<Seg> out;
  for (int i = 0; i < n; ++i) {
    const float x = pos(rng), y = pos(rng), l = len(rng), t = ang(rng);
    out.push_back({x, y, x + l * std::cos(t), y + l * std::sin(t)});
  }
  return out;
}

// The seed is fixed here too, so both query benchmarks ask the same rectangles. Sizes are
// positive, so the first corner is the lower one, as the box in TreeHits needs.
std::vector<CFRect> Queries() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(0.0f, kSquare), size(1000.0f, 20000.0f);
  std::vector<CFRect> out;
  for (int i = 0; i < kQueries; ++i) {
    const float x = pos(rng), y = pos(rng);
    out.emplace_back(x, y, x + size(rng), y + size(rng));
  }
  return out;
}

// A component whose whole drawing is one line, the same segment that goes into the R-tree, so both
// structures hold the same geometry.
class SegGj : public CGouJianEx {
 public:
  SegGj(DWORD id, const Seg& s) : seg(s) { m_dwGouJianID = id; }
  int DrawGraph(CDrawGraph* g) override {
    g->Draw_Line(seg.x1, seg.y1, seg.x2, seg.y2);
    return 1;
  }
  Seg seg;
};

// gjs owns the components while the index refers to them by raw pointer. Members are destroyed in
// reverse order, so the index goes first; keep it declared after gjs. Moving a Built leaves the
// components at their addresses.
struct Built {
  std::vector<std::unique_ptr<SegGj>> gjs;
  std::unique_ptr<CGouJianIndex> index;
};

Built BuildIndex(const std::vector<Seg>& segs) {
  Built b;
  b.index = std::make_unique<CGouJianIndex>();
  CArray<CGouJianEx*, CGouJianEx*> batch;
  for (size_t i = 0; i < segs.size(); ++i) {
    // The low 24 bits hold the position plus one, under a top byte of 7: segment 0 becomes
    // 0x07000001. BM_IndexQueries reverses this with the mask and minus one, so positions must
    // stay below 16,777,215.
    b.gjs.push_back(std::make_unique<SegGj>((7u << 24) | static_cast<DWORD>(i + 1), segs[i]));
    batch.Add(b.gjs.back().get());
  }
  b.index->AddAndComplete(batch);
  return b;
}

using Tree = bgi::rtree<std::pair<BBox, int>, bgi::rstar<16>>;

// Each entry pairs a segment's bounding box with its position in segs, which TreeHits uses to get
// back to the segment. Minimum and maximum are taken per axis because a box needs its lower corner
// first.
Tree BuildTree(const std::vector<Seg>& segs) {
  std::vector<std::pair<BBox, int>> boxes;
  for (size_t i = 0; i < segs.size(); ++i) {
    const Seg& s = segs[i];
    boxes.emplace_back(BBox(BPoint(std::min(s.x1, s.x2), std::min(s.y1, s.y2)),
                            BPoint(std::max(s.x1, s.x2), std::max(s.y1, s.y2))),
                       static_cast<int>(i));
  }
  return Tree(boxes.begin(), boxes.end());  // packing build
}

// Exact hits of a rectangle through the R-tree: box candidates filtered by the segment test.
std::vector<int> TreeHits(const Tree& tree, const std::vector<Seg>& segs, const CFRect& q) {
  const BBox box(BPoint(q.x1, q.y1), BPoint(q.x2, q.y2));
  std::vector<std::pair<BBox, int>> found;
  tree.query(bgi::intersects(box), std::back_inserter(found));
  std::vector<int> hits;
  for (const auto& f : found) {
    const Seg& s = segs[static_cast<size_t>(f.second)];
    // A box can meet the rectangle while its segment does not. The diagonal from (0,0) to (10,10)
    // has a box that overlaps the rectangle (6,1) to (9,4), yet the line runs above it, so it is
    // dropped here.
    if (bg::intersects(BSeg(BPoint(s.x1, s.y1), BPoint(s.x2, s.y2)), box)) hits.push_back(f.second);
  }
  return hits;
}

// Results are keyed by segment count and read by main after the run. They are assigned rather than
// added to, because the library calls a benchmark function several times and a sum would grow with
// the repetitions.
std::map<int, double> g_indexQuery, g_treeQuery, g_indexBuild, g_treeBuild, g_candidates, g_hits;
std::map<int, double> g_indexBytes, g_treeBytes;

// Bytes malloc currently counts as in use; the difference of two readings gives the growth between
// them.
size_t Heap() { return mallinfo2().uordblks; }

void BM_IndexBuild(benchmark::State& state) {
  const auto segs = Segments(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Built b = BuildIndex(segs);
    benchmark::DoNotOptimize(b.index->m_mapGrid.size());
  }
  // One more build outside the timed loop measures memory. The second reading is taken while the
  // result is alive and after the temporary batch array in BuildIndex has been freed, so that
  // array does not count.
  const size_t before = Heap();
  { Built b = BuildIndex(segs); g_indexBytes[static_cast<int>(state.range(0))] = static_cast<double>(Heap() - before); }
}

void BM_TreeBuild(benchmark::State& state) {
  const auto segs = Segments(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Tree t = BuildTree(segs);
    benchmark::DoNotOptimize(t.size());
  }
  const size_t before = Heap();
  { Tree t = BuildTree(segs); g_treeBytes[static_cast<int>(state.range(0))] = static_cast<double>(Heap() - before); }
}

// Everything before the timed loop is set-up and checking. The check is one-sided: candidates
// beyond the exact hits are allowed and only raise the printed ratio, while a missing hit ends the
// benchmark before anything is timed.
void BM_IndexQueries(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto segs = Segments(n);
  const auto queries = Queries();
  Built b = BuildIndex(segs);
  const Tree tree = BuildTree(segs);
  // Candidates must hold every exact hit.
  size_t candidates = 0, hits = 0;
  for (const CFRect& q : queries) {
    CArray<CGouJianEx*, CGouJianEx*> out;
    b.index->QueryRect(q, out);
    std::vector<int> ids;
    for (int i = 0; i < out.GetSize(); ++i) ids.push_back(static_cast<int>((out[i]->m_dwGouJianID & 0xFFFFFFu) - 1));
    // binary_search below needs the positions in ascending order.
    std::sort(ids.begin(), ids.end());
    for (int h : TreeHits(tree, segs, q)) {
      if (!std::binary_search(ids.begin(), ids.end(), h)) {
        state.SkipWithError("an exact hit is missing from the index's candidates");
        return;
      }
      ++hits;
    }
    candidates += ids.size();
  }
  g_candidates[n] = static_cast<double>(candidates);
  g_hits[n] = static_cast<double>(hits);
  for (auto _ : state) {
    size_t total = 0;
    for (const CFRect& q : queries) {
      CArray<CGouJianEx*, CGouJianEx*> out;
      total += static_cast<size_t>(b.index->QueryRect(q, out));
    }
    benchmark::DoNotOptimize(total);
  }
}

// The timed work includes the exact segment test of TreeHits, whereas BM_IndexQueries times the
// gathering of candidates alone. Keep that in mind when comparing the two times.
void BM_TreeQueries(benchmark::State& state) {
  const auto segs = Segments(static_cast<int>(state.range(0)));
  const auto queries = Queries();
  const Tree tree = BuildTree(segs);
  for (auto _ : state) {
    size_t total = 0;
    for (const CFRect& q : queries) total += TreeHits(tree, segs, q).size();
    benchmark::DoNotOptimize(total);
  }
}

// A frame that shows nothing: the store then pools its additions until the numbering pass.
class QuietView : public CTqViewServices {
 public:
  CFCoor& GetViewCoor() override { return coor; }
  ViewPortMap& GetViewPortMap() override { return map; }
  GouJianList* GetSelectedList() override { return &selected; }
  int IsBaseMapDirty() const override { return 0; }
  void SetBaseMapDirty(int) override {}
  void InvalidateView(int) override {}
  void ReGenObject(CGouJianEx*) override {}
  CDC* GetMeasureDC() override { return nullptr; }
  void ReleaseMeasureDC(CDC*) override {}
  CFCoor coor;
  ViewPortMap map;
  GouJianList selected;
};

// Prompts, input and progress calls do nothing, and the getters return empty or neutral values.
// The view is a member, so the pointer from GetDrawingView is valid only as long as the frame
// lives.
class QuietFrame : public CTqFrameServices {
 public:
  void AppendPromptText(const CString&) override {}
  void SetPromptText(const CString&) override {}
  void SetParaPrompt(const CString&) override {}
  void RestoreParaPrompt() override {}
  CString GetCommandLineText() override { return CString(); }
  void SetCommandLineText(const CString&) override {}
  void SetInputFlag(int) override {}
  void SetLocate(const CFPoint&) override {}
  void SetOffset(const CFPoint&) override {}
  void SetMouseMovePrompt(const CString&) override {}
  void SetMouseMousePromptText(float, float) override {}
  void SyncStsToStatusBar() override {}
  void ShowProgress(int) override {}
  void ShutDownProgress() override {}
  void RepeatCommand() override {}
  int GetLastCommand() const override { return -1; }
  void FocusToCommandLine() override {}
  CTqViewServices* GetDrawingView() override { return &view; }
  QuietView view;
};

struct RowItem {
  float x, y;
};

// With y below 40, both y / 8000 and y / 50 truncate to 0, so row and band are equal for all items
// and x alone decides the order.
std::vector<RowItem> RowItems(int n) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(0.0f, 7000.0f), y(0.0f, 40.0f);  // one cell row, one band
  std::vector<RowItem> out;
  for (int i = 0; i < n; ++i) out.push_back({x(rng), y(rng)});
  return out;
}

std::map<int, double> g_numbering, g_stable;

void BM_Numbering(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto items = RowItems(n);
  // Declared outside the loop so that it outlives each database that points to it.
  QuietFrame frame;
  for (auto _ : state) {
    // Each iteration starts from an empty database, so the time covers adding the texts as well as
    // numbering them.
    CTqDataBase db;
    db.m_pFrame = &frame;
    std::vector<CGouJianEx*> texts;
    for (const RowItem& it : items) texts.push_back(db.DrawTextA(it.x, it.y, "1", 0, 0, 10, 0, nullptr));
    db.SortBianHao(draftkit::kTypeText);
    // The numbers follow x, as the stable sort below orders them (all in one row and band).
    state.PauseTiming();
    std::vector<std::pair<float, CGouJianEx*>> byX;
    for (CGouJianEx* gj : texts) byX.emplace_back(gj->GetSortPoint().x, gj);
    // Only x is compared, so texts with equal x keep the order they were added in. Comparing whole
    // pairs would break such ties by pointer value.
    std::stable_sort(byX.begin(), byX.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Numbers start at 1, so the text at sorted position 0 must carry number 1.
    for (size_t i = 0; i < byX.size(); ++i)
      if (byX[i].second->m_dwGouJianNO != i + 1) {
        state.SkipWithError("numbering differs from the stable sort's order");
        return;
      }
    state.ResumeTiming();
  }
}

void BM_StableSort(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto items = RowItems(n);
  for (auto _ : state) {
    struct Key {
      long long row, band;
      float x;
      int id;
    };
    // The keys are rebuilt in every iteration, because sorting in place would otherwise hand later
    // iterations input that is already sorted.
    std::vector<Key> keys;
    for (int i = 0; i < n; ++i)
      keys.push_back({static_cast<long long>(items[i].y / 8000.0f), static_cast<long long>(items[i].y / 50.0f) / 100,
                      items[i].x, i});
    // Row decides first, then band, then x. Items equal in all three keep their insertion order
    // through the stable sort.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      if (a.row != b.row) return a.row < b.row;
      if (a.band != b.band) return a.band < b.band;
      return a.x < b.x;
    });
    benchmark::DoNotOptimize(keys.data());
  }
}

// Build and query benchmarks share the same sizes, so the maps filled by one can be looked up by
// the other's keys in main.
BENCHMARK(BM_IndexBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TreeBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IndexQueries)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TreeQueries)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Numbering)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StableSort)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // Global state, set before any benchmark runs. The value equals the 50 by which BM_StableSort
  // divides y for its band.
  g_cTqProfile.m_nMinNodeDist = 50;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Hits are summed over the queries, so a segment found by two rectangles counts twice. For
  // example, 30,000 candidates for 10,000 hits print 3.00; without any hits the ratio prints as
  // 0.00 instead of dividing by zero.
  for (const auto& entry : g_candidates)
    std::printf("n=%d: candidates per exact hit %.2f (%.0f candidates, %.0f hits over %d queries)\n", entry.first,
                g_hits[entry.first] > 0 ? entry.second / g_hits[entry.first] : 0.0, entry.second, g_hits[entry.first],
                kQueries);
  // If a command-line filter leaves out BM_TreeBuild, the lookup in g_treeBytes creates a zero
  // entry and the R-tree prints as 0.0 MB.
  for (const auto& entry : g_indexBytes)
    std::printf("n=%d: heap after build: index %.1f MB (components and their primitives included), R-tree %.1f MB\n",
                entry.first, entry.second / 1048576.0, g_treeBytes[entry.first] / 1048576.0);
  benchmark::Shutdown();
  return 0;
}
