// Loose octree against a brute-force scan: building the tree over the triangle boxes of a terrain-like
// grid mesh, then answering the same box queries. Both sides filter candidates with the same box test,
// so they must report the same hits; the run stops with an error if they do not. After the benchmarks
// the query-time ratio (scan / octree) and the build cost in scan queries are printed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "scenecore/components/octree.h"
#include "widgetry/platform_option.h"

namespace {

using OldType::CKvOctaBox;
using OldType::CKvOctaNode;
using OldType::CKvOctaTree;

constexpr double kSide = 10000.0;  // model units of the square site
constexpr int kQueries = 1000;

struct Box {
  float v[6];  // xmin, ymin, zmin, xmax, ymax, zmax
};

// The terrain surface: a few long waves and a short ripple.
double Height(double x, double y) {
  return 40.0 * std::sin(x / 900.0) * std::cos(y / 1300.0) + 6.0 * std::sin(x / 110.0 + y / 70.0);
}

// Boxes of the two triangles of every cell of a grid with `cells` cells per side.
std::vector<Box> TerrainTriangleBoxes(int cells) {
  const double h = kSide / cells;
  std::vector<Box> boxes;
  boxes.reserve(static_cast<size_t>(2) * cells * cells);
  const auto z = [h](int i, int j) { return Height(i * h, j * h); };
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      const double x0 = i * h, x1 = (i + 1) * h, y0 = j * h, y1 = (j + 1) * h;
      const double z00 = z(i, j), z10 = z(i + 1, j), z01 = z(i, j + 1), z11 = z(i + 1, j + 1);
      // Triangles (00, 10, 11) and (00, 11, 01).
      const double lo1 = std::min({z00, z10, z11}), hi1 = std::max({z00, z10, z11});
      const double lo2 = std::min({z00, z11, z01}), hi2 = std::max({z00, z11, z01});
      boxes.push_back({{float(x0), float(y0), float(lo1), float(x1), float(y1), float(hi1)}});
      boxes.push_back({{float(x0), float(y0), float(lo2), float(x1), float(y1), float(hi2)}});
    }
  }
  return boxes;
}

// Windows of 0.4 % to 6 % of the site side at random places, over the whole height.
std::vector<Box> QueryBoxes(int count) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> pos(0.0, kSide), half(0.002 * kSide, 0.03 * kSide);
  std::vector<Box> q;
  for (int i = 0; i < count; ++i) {
    const double cx = pos(rng), cy = pos(rng), r = half(rng);
    q.push_back({{float(cx - r), float(cy - r), -100.0f, float(cx + r), float(cy + r), 100.0f}});
  }
  return q;
}

CKvOctaBox ToOcta(const Box& b) { return CKvOctaBox(b.v[0], b.v[1], b.v[2], b.v[3], b.v[4], b.v[5]); }

struct Dataset {
  std::vector<Box> items;
  std::vector<Box> queries;
  float extent[6];
};

Dataset MakeDataset(int cells) {
  Dataset d{TerrainTriangleBoxes(cells), QueryBoxes(kQueries), {}};
  std::copy(d.items[0].v, d.items[0].v + 6, d.extent);
  for (const Box& b : d.items) {
    for (int k = 0; k < 3; ++k) {
      d.extent[k] = std::min(d.extent[k], b.v[k]);
      d.extent[k + 3] = std::max(d.extent[k + 3], b.v[k + 3]);
    }
  }
  return d;
}

std::unique_ptr<CKvOctaTree> BuildTree(const Dataset& d) {
  auto tree = std::make_unique<CKvOctaTree>();
  const float* e = d.extent;
  tree->Create(e[0], e[1], e[2], e[3], e[4], e[5], G_cCADPlatOption.m_nOctaTreeDepth,
               G_cCADPlatOption.m_fOctaTreeRatio);
  for (const Box& b : d.items) {
    tree->Insert(const_cast<Box*>(&b), b.v[0], b.v[1], b.v[2], b.v[3], b.v[4], b.v[5]);
  }
  return tree;
}

// Hits of one query through the tree: the candidates of the nodes found, filtered by the box test.
void TreeHits(CKvOctaTree& tree, const Box& q, std::vector<const Box*>& hits, size_t& candidates) {
  CPtrArray nodes;
  tree.Search(q.v[0], q.v[1], q.v[2], q.v[3], q.v[4], q.v[5], nodes);
  const CKvOctaBox qb = ToOcta(q);
  for (int i = 0; i < nodes.GetSize(); ++i) {
    const CKvOctaNode* n = static_cast<const CKvOctaNode*>(nodes[i]);
    for (int k = 0; k < n->m_aryData.GetSize(); ++k) {
      const Box* b = static_cast<const Box*>(n->m_aryData[k]);
      ++candidates;
      if (ToOcta(*b).IsOverlaped(qb)) hits.push_back(b);
    }
  }
}

void ScanHits(const std::vector<Box>& items, const Box& q, std::vector<const Box*>& hits) {
  const CKvOctaBox qb = ToOcta(q);
  for (const Box& b : items)
    if (ToOcta(b).IsOverlaped(qb)) hits.push_back(&b);
}

std::map<int, Dataset>& Datasets() {
  static std::map<int, Dataset> sets;
  return sets;
}

// Grid sizes giving about 1e5 and 1e6 triangles.
const int kCells[] = {224, 707};

void BM_OctreeBuild(benchmark::State& state) {
  const Dataset& d = Datasets().at(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto tree = BuildTree(d);
    benchmark::DoNotOptimize(tree.get());
  }
  state.counters["boxes"] = static_cast<double>(d.items.size());
}

void BM_OctreeSearch(benchmark::State& state) {
  const Dataset& d = Datasets().at(static_cast<int>(state.range(0)));
  auto tree = BuildTree(d);
  std::vector<const Box*> hits;
  size_t candidates = 0, hitCount = 0;
  for (auto _ : state) {
    candidates = hitCount = 0;
    for (const Box& q : d.queries) {
      hits.clear();
      TreeHits(*tree, q, hits, candidates);
      hitCount += hits.size();
    }
    benchmark::DoNotOptimize(hitCount);
  }
  state.counters["queries"] = kQueries;
  state.counters["hits/query"] = static_cast<double>(hitCount) / kQueries;
  state.counters["candidates/hit"] = static_cast<double>(candidates) / static_cast<double>(std::max<size_t>(hitCount, 1));
}

void BM_BruteForceScan(benchmark::State& state) {
  const Dataset& d = Datasets().at(static_cast<int>(state.range(0)));
  std::vector<const Box*> hits;
  size_t hitCount = 0;
  for (auto _ : state) {
    hitCount = 0;
    for (const Box& q : d.queries) {
      hits.clear();
      ScanHits(d.items, q, hits);
      hitCount += hits.size();
    }
    benchmark::DoNotOptimize(hitCount);
  }
  state.counters["queries"] = kQueries;
  state.counters["hits/query"] = static_cast<double>(hitCount) / kQueries;
}

// Both methods must find exactly the same boxes for every query.
bool SameHits(const Dataset& d) {
  auto tree = BuildTree(d);
  std::vector<const Box*> a, b;
  for (const Box& q : d.queries) {
    a.clear();
    b.clear();
    size_t candidates = 0;
    TreeHits(*tree, q, a, candidates);
    ScanHits(d.items, q, b);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) return false;
  }
  return true;
}

// Keeps each run's real time per query set (or per build) to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that saved output stays plain text.
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  for (int cells : kCells) Datasets().emplace(cells, MakeDataset(cells));
  for (int cells : kCells) {
    if (!SameHits(Datasets().at(cells))) {
      std::fprintf(stderr, "octree and scan disagree on the %d-cell terrain\n", cells);
      return 1;
    }
  }

  for (int cells : kCells) {
    benchmark::RegisterBenchmark("OctreeBuild", BM_OctreeBuild)->Arg(cells)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OctreeSearch", BM_OctreeSearch)->Arg(cells)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BruteForceScan", BM_BruteForceScan)->Arg(cells)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nOctree vs brute-force scan (%d queries, same hits checked; depth %d, ratio %.2f)\n", kQueries,
              G_cCADPlatOption.m_nOctaTreeDepth, G_cCADPlatOption.m_fOctaTreeRatio);
  for (int cells : kCells) {
    const std::string arg = "/" + std::to_string(cells);
    const double build = reporter.Time("OctreeBuild" + arg);
    const double tree = reporter.Time("OctreeSearch" + arg);
    const double scan = reporter.Time("BruteForceScan" + arg);
    if (tree <= 0.0 || scan <= 0.0) continue;
    const size_t n = Datasets().at(cells).items.size();
    std::printf("  %8zu boxes: search %.3f ms vs scan %.3f ms per %d queries: scan/octree = %.1f; "
                "build %.1f ms = %.1f scan queries\n",
                n, tree, scan, kQueries, scan / tree, build, build / (scan / kQueries));
  }
  benchmark::Shutdown();
  return 0;
}
