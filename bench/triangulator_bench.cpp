// Delaunay triangulation of uniform random points: our triangulator (divide and conquer with alternating
// cuts) against CGAL's Delaunay_triangulation_2 on the same points. Both must give the same number of
// triangles; the run stops with an error if they do not. After the benchmarks both times and their ratio
// are printed for each size.

#include <benchmark/benchmark.h>

#include "recording_reporter.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "scenecore/meshing/tri_mesher.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cgal2D = CGAL::Delaunay_triangulation_2<Kernel>;

constexpr double kSide = 1000.0;

// Returns 2n coordinates stored as x0, y0, x1, y1 and so on, made on the first request for n and
// reused afterwards. The seed depends on n alone, so both benchmarks triangulate identical points.
// The reference stays good when another size is added, because std::map does not move its
// elements.
const std::vector<double>& Points(int n) {
  static std::map<int, std::vector<double>> cache;
  std::vector<double>& xy = cache[n];
  if (xy.empty()) {
    std::mt19937_64 gen(20261214u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> coord(0.0, kSide);
    xy.resize(2 * static_cast<std::size_t>(n));
    for (double& v : xy) v = coord(gen);
  }
  return xy;
}

// Triangle counts keyed by number of points. Each benchmark stores its count after its timing
// loop, and main compares the two once all runs are over.
std::map<int, long> g_ourTriangles;
std::map<int, long> g_cgalTriangles;

void BM_Triangulator(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double>& xy = Points(n);
  CTriMesher mesher;
  std::strcpy(mesher.m_szSwitches, "zQ");
  for (auto _ : state) {
    // Releasing the previous result and loading a fresh copy of the points happen with the clock
    // stopped, so only Run is measured.
    state.PauseTiming();
    mesher.Release();
    mesher.m_in.nPoints = n;
    mesher.m_in.nPointAttribs = 0;
    mesher.m_in.pPoints = static_cast<double*>(std::malloc(xy.size() * sizeof(double)));
    std::memcpy(mesher.m_in.pPoints, xy.data(), xy.size() * sizeof(double));
    state.ResumeTiming();
    if (mesher.Run() != 1) {
      state.SkipWithError("the triangulator failed");
      break;
    }
    benchmark::DoNotOptimize(mesher.m_result.pTriangles);
  }
  g_ourTriangles[n] = mesher.m_result.nTriangles;
}

void BM_Cgal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double>& xy = Points(n);
  std::vector<Kernel::Point_2> points;
  points.reserve(static_cast<std::size_t>(n));
  // The conversion to CGAL's point type is done once, before the loop, and stays out of the
  // measured time.
  for (int i = 0; i < n; i++) points.emplace_back(xy[2 * i], xy[2 * i + 1]);
  long faces = 0;
  for (auto _ : state) {
    Cgal2D dt;
    dt.insert(points.begin(), points.end());
    // Counts finite faces only; CGAL's faces at the infinite vertex are left out, which makes the
    // number comparable with a plain triangle list.
    faces = static_cast<long>(dt.number_of_faces());
    benchmark::DoNotOptimize(faces);
  }
  g_cgalTriangles[n] = faces;
}

BENCHMARK(BM_Triangulator)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Cgal)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  int status = 0;
  std::printf("\nDelaunay of uniform random points (ms per triangulation)\n");
  std::printf("%10s %14s %14s %16s %12s\n", "points", "triangulator", "CGAL", "ratio (ours/CGAL)", "triangles");
  for (int n : {100000, 1000000}) {
    const std::string ours = "BM_Triangulator/" + std::to_string(n);
    const std::string cgal = "BM_Cgal/" + std::to_string(n);
    // A command-line filter can leave a size without one of its times. Such a size is skipped,
    // since operator[] would insert a zero and the ratio would divide by it.
    if (reporter.m_ms.count(ours) == 0 || reporter.m_ms.count(cgal) == 0) continue;
    std::printf("%10d %14.1f %14.1f %16.2f %12ld\n", n, reporter.m_ms[ours], reporter.m_ms[cgal],
                reporter.m_ms[ours] / reporter.m_ms[cgal], g_ourTriangles[n]);
    // With h points on the hull, n distinct points give 2n - 2 - h triangles whichever diagonals
    // are chosen: the four corners of a square give 8 - 2 - 4 = 2. Ties between cocircular points
    // therefore cannot make the counts differ.
    if (g_ourTriangles[n] != g_cgalTriangles[n]) {
      std::fprintf(stderr, "triangle counts differ for %d points: %ld against CGAL's %ld\n", n, g_ourTriangles[n],
                   g_cgalTriangles[n]);
      // The loop goes on, so the remaining size is still reported before the nonzero exit status.
      status = 1;
    }
  }
  return status;
}
