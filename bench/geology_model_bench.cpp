// The geological model at the sizes model building reaches.
//
// 1. Building a stratum-like body (an undulating top and bottom surface over a square grid) through
//    CStratomillData::AddTri: 1e5 and 1e6 triangles, the whole call from an empty model, with point
//    sharing through the model's point index. The peer is the distinct-corner count of the same triangles
//    through a std::unordered_set of corners rounded to 1e-6; the model's point count must equal it.
// 2. Outline rings of a 200 x 200 grid surface with three square holes (80,000 triangles less the holes):
//    CGjDiCeng3D::FindOutLine against the border cycles of a CGAL Surface_mesh of the same triangles
//    (construction and border walk timed together, as FindOutLine builds its own edge maps). Both must
//    give the same rings (compared as cyclic vertex sequences in either direction).
// Medians of the repetitions are printed with the ratios of ours to the peer.

#include <benchmark/benchmark.h>

#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"

namespace {

using Tri = std::array<CDPoint, 3>;

// ---- 1. AddTri ----------------------------------------------------------------------------------------

/// A body of about `target` triangles: top and bottom surfaces over an n x n grid of 10 m cells, two
/// triangles per cell per surface; the bottom runs the other way round.
const std::vector<Tri>& StratumTriangles(int target) {
  static std::map<int, std::vector<Tri>> cache;
  std::vector<Tri>& tris = cache[target];
  if (!tris.empty()) return tris;
  const int n = static_cast<int>(std::lround(std::sqrt(target / 4.0)));
  auto top = [](int i, int j) { return CDPoint(10.0 * i, 10.0 * j, 50.0 + 3.0 * std::sin(0.05 * i) * std::cos(0.07 * j)); };
  auto bottom = [](int i, int j) { return CDPoint(10.0 * i, 10.0 * j, 20.0 + 2.0 * std::cos(0.03 * i + 0.02 * j)); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      tris.push_back({top(i, j), top(i + 1, j), top(i + 1, j + 1)});
      tris.push_back({top(i, j), top(i + 1, j + 1), top(i, j + 1)});
      tris.push_back({bottom(i, j), bottom(i + 1, j + 1), bottom(i + 1, j)});
      tris.push_back({bottom(i, j), bottom(i, j + 1), bottom(i + 1, j + 1)});
    }
  return tris;
}

std::map<int, int> g_modelPoints, g_hashPoints;

void BM_AddTri(benchmark::State& state) {
  const std::vector<Tri>& tris = StratumTriangles(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CStratomillData* model = new CStratomillData;
    for (const Tri& t : tris) model->AddTri(t[0], t[1], t[2], nullptr);
    state.PauseTiming();
    g_modelPoints[static_cast<int>(state.range(0))] = model->m_mapGouJian[scenecore::kTypePoint].GetCount();
    delete model;
    state.ResumeTiming();
  }
}

struct CornerHash {
  size_t operator()(const std::array<long long, 3>& k) const {
    return std::hash<long long>()(k[0] * 73856093LL ^ k[1] * 19349663LL ^ k[2] * 83492791LL);
  }
};

void BM_RoundedCornerHash(benchmark::State& state) {
  const std::vector<Tri>& tris = StratumTriangles(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unordered_set<std::array<long long, 3>, CornerHash> corners;
    for (const Tri& t : tris)
      for (const CDPoint& p : t)
        corners.insert({std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)});
    g_hashPoints[static_cast<int>(state.range(0))] = static_cast<int>(corners.size());
  }
}

// ---- 2. Outline rings -------------------------------------------------------------------------------

constexpr int kGrid = 200;

/// Cells left out of the grid: three square holes, apart from each other and from the border.
bool IsHole(int i, int j) {
  auto in = [&](int i0, int j0, int s) { return i >= i0 && i < i0 + s && j >= j0 && j < j0 + s; };
  return in(20, 20, 30) || in(120, 40, 10) || in(60, 140, 50);
}

/// Grid triangles as vertex index triples (vertex (i, j) is j * (kGrid + 1) + i), counter-clockwise.
const std::vector<std::array<int, 3>>& GridTriangles() {
  static std::vector<std::array<int, 3>> tris;
  if (!tris.empty()) return tris;
  auto v = [](int i, int j) { return j * (kGrid + 1) + i; };
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      if (IsHole(i, j)) continue;
      tris.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1)});
      tris.push_back({v(i, j), v(i + 1, j + 1), v(i, j + 1)});
    }
  return tris;
}

using Rings = std::vector<std::vector<int>>;

/// Each ring rotated to start at its smallest vertex and turned to the direction whose second vertex is
/// smaller; the rings sorted.
Rings Canonical(Rings rings) {
  for (std::vector<int>& r : rings) {
    std::rotate(r.begin(), std::min_element(r.begin(), r.end()), r.end());
    if (r.size() > 2 && r.back() < r[1]) std::reverse(r.begin() + 1, r.end());
  }
  std::sort(rings.begin(), rings.end());
  return rings;
}

Rings g_ourRings, g_cgalRings;
size_t g_gridTriangles = 0;

void BM_FindOutLine(benchmark::State& state) {
  CStratomillData model;
  std::vector<CGjTri3D*> tris;
  for (const auto& t : GridTriangles()) {
    CDPoint c[3];
    for (int k = 0; k < 3; ++k) c[k] = CDPoint(t[k] % (kGrid + 1), t[k] / (kGrid + 1), 0.0);
    tris.push_back(model.AddTri(c[0], c[1], c[2], nullptr));
  }
  CGjDiCeng3D* solid = model.AddDiCeng3D(tris);
  g_gridTriangles = tris.size();
  for (auto _ : state) benchmark::DoNotOptimize(solid->FindOutLine(10.0));
  Rings rings;
  for (const tagOutLineRing* r : solid->m_vecOutLine) {
    rings.emplace_back();
    for (const CGjPoint3D* p : r->m_vecPt)
      rings.back().push_back(static_cast<int>(std::lround(p->GetY())) * (kGrid + 1) + static_cast<int>(std::lround(p->GetX())));
  }
  g_ourRings = Canonical(rings);
}

void BM_CgalBorderCycles(benchmark::State& state) {
  using K = CGAL::Simple_cartesian<double>;
  using Mesh = CGAL::Surface_mesh<K::Point_3>;
  Rings rings;
  for (auto _ : state) {
    Mesh mesh;
    for (int j = 0; j <= kGrid; ++j)
      for (int i = 0; i <= kGrid; ++i) mesh.add_vertex(K::Point_3(i, j, 0.0));
    for (const auto& t : GridTriangles())
      mesh.add_face(Mesh::Vertex_index(static_cast<Mesh::size_type>(t[0])), Mesh::Vertex_index(static_cast<Mesh::size_type>(t[1])),
                    Mesh::Vertex_index(static_cast<Mesh::size_type>(t[2])));
    rings.clear();
    std::vector<char> seen(mesh.number_of_halfedges(), 0);
    for (Mesh::Halfedge_index h : mesh.halfedges()) {
      if (!mesh.is_border(h) || seen[h.idx()]) continue;
      rings.emplace_back();
      Mesh::Halfedge_index g = h;
      do {
        seen[g.idx()] = 1;
        rings.back().push_back(static_cast<int>(mesh.source(g).idx()));
        g = mesh.next(g);
      } while (g != h);
    }
    benchmark::DoNotOptimize(rings.data());
  }
  g_cgalRings = Canonical(rings);
}

constexpr int kRepetitions = 5;

/// Keeps the median of every benchmark's repetitions, in milliseconds, keyed "function/args".
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        m_ms[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double Ms(const std::string& key) const {
    const auto it = m_ms.find(key);
    return it == m_ms.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> m_ms;
};

}  // namespace

BENCHMARK(BM_AddTri)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(1);
BENCHMARK(BM_RoundedCornerHash)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(1);
BENCHMARK(BM_FindOutLine)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(3);
BENCHMARK(BM_CgalBorderCycles)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool ok = true;

  std::printf("\nStratum-like triangles through AddTri (median ms) against a hash of rounded corners\n");
  std::printf("%10s %12s %12s %8s %12s %12s %6s\n", "triangles", "AddTri ms", "hash ms", "ratio", "points", "corners", "same");
  for (int n : {100000, 1000000}) {
    const double ours = reporter.Ms("BM_AddTri/" + std::to_string(n));
    const double peer = reporter.Ms("BM_RoundedCornerHash/" + std::to_string(n));
    const bool same = g_modelPoints[n] == g_hashPoints[n];
    ok = ok && same;
    std::printf("%10zu %12.1f %12.1f %8.1f %12d %12d %6s\n", StratumTriangles(n).size(), ours, peer, ours / peer,
                g_modelPoints[n], g_hashPoints[n], same ? "yes" : "NO");
  }
  const double growth = std::log(reporter.Ms("BM_AddTri/1000000") / reporter.Ms("BM_AddTri/100000")) / std::log(10.0);
  std::printf("AddTri growth exponent from 1e5 to 1e6 triangles: %.2f\n", growth);

  const double ours = reporter.Ms("BM_FindOutLine/");
  const double cgal = reporter.Ms("BM_CgalBorderCycles/");
  const bool same = g_ourRings == g_cgalRings;
  ok = ok && same;
  std::printf("\nOutline rings of a %d x %d grid surface with 3 holes (%zu triangles), median ms\n", kGrid, kGrid,
              g_gridTriangles);
  std::printf("FindOutLine %.2f ms, CGAL Surface_mesh border cycles %.2f ms, ratio %.2f; rings %zu / %zu, same: %s\n",
              ours, cgal, ours / cgal, g_ourRings.size(), g_cgalRings.size(), same ? "yes" : "NO");
  return ok ? 0 : 1;
}
