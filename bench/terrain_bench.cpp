// Reading a terrain point file: the project's LoadTerrainPnt (line reading, duplicate search, Delaunay
// triangulation, terrain model with shared corner points, contour tracer and contour lines) against
// reading the same file and inserting its points into CGAL's Delaunay_triangulation_2. The points are a
// jittered 1 m grid with every twentieth point repeated later in the file. Both must give the same number
// of triangles; the run fails if they do not. After the benchmarks the medians and their ratio are printed.

#include <benchmark/benchmark.h>

#include "recording_reporter.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "stratomill/app_geo_info.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cgal2D = CGAL::Delaunay_triangulation_2<Kernel>;

constexpr double kX0 = 512000.0;   // survey-sized plan origin of the file
constexpr double kY0 = 3012000.0;
constexpr int kRepeatEvery = 20;   // every twentieth point appears once more

/// Point files written so far, by size; removed at the end of the run.
std::map<int, std::string> g_files;

/// The point file of n distinct points (plus n / kRepeatEvery repeats), written once per size.
const std::string& PointFile(int n) {
  std::string& path = g_files[n];
  if (!path.empty()) return path;
  char name[] = "/tmp/terrain_bench_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return path;
  close(fd);
  path = name;
  FILE* fp = std::fopen(path.c_str(), "w");
  std::mt19937_64 gen(20261214u + static_cast<unsigned>(n));
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(n));
  char line[96];
  for (int k = 0; k < n; ++k) {
    const double x = kX0 + (k % side) + jitter(gen), y = kY0 + (k / side) + jitter(gen);
    const double z = 20.0 + 5.0 * std::sin(x * 0.01) * std::cos(y * 0.013) + jitter(gen);
    std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f\n", x, y, z);
    lines.emplace_back(line);
  }
  for (int k = 0; k < n; ++k) {
    std::fputs(lines[static_cast<size_t>(k)].c_str(), fp);
    if (k % kRepeatEvery == kRepeatEvery - 1) std::fputs(lines[static_cast<size_t>(k - kRepeatEvery / 2)].c_str(), fp);
  }
  std::fclose(fp);
  return path;
}

std::map<int, long> g_ourTriangles;
std::map<int, long> g_cgalTriangles;

void BM_LoadTerrainPnt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string& path = PointFile(n);
  long triangles = 0;
  for (auto _ : state) {
    CAppGeoInfo project;
    project.m_dX0 = kX0;
    project.m_dY0 = kY0;
    FILE* fp = std::fopen(path.c_str(), "r");
    project.LoadTerrainPnt(fp);
    std::fclose(fp);
    triangles = project.m_pTerrain != nullptr ? project.m_pTerrain->m_aryTri.GetSize() : 0;
    benchmark::DoNotOptimize(triangles);
  }
  g_ourTriangles[n] = triangles;
}

void BM_CgalDelaunay(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string& path = PointFile(n);
  long faces = 0;
  for (auto _ : state) {
    std::vector<Kernel::Point_2> points;
    FILE* fp = std::fopen(path.c_str(), "r");
    double x, y, z;
    while (std::fscanf(fp, "%lf,%lf,%lf", &x, &y, &z) == 3) points.emplace_back(x - kX0, y - kY0);
    std::fclose(fp);
    Cgal2D dt;
    dt.insert(points.begin(), points.end());
    faces = static_cast<long>(dt.number_of_faces());
    benchmark::DoNotOptimize(faces);
  }
  g_cgalTriangles[n] = faces;
}

BENCHMARK(BM_LoadTerrainPnt)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(3);
BENCHMARK(BM_CgalDelaunay)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto& file : g_files) std::remove(file.second.c_str());

  int status = 0;
  std::printf("\nTerrain point file read into a triangulated terrain (median ms of 3 runs)\n");
  std::printf("%10s %14s %14s %18s %12s\n", "points", "LoadTerrainPnt", "CGAL", "ratio (ours/CGAL)", "triangles");
  for (int n : {10000, 100000, 1000000}) {
    const std::string ours = "BM_LoadTerrainPnt/" + std::to_string(n);
    const std::string cgal = "BM_CgalDelaunay/" + std::to_string(n);
    if (reporter.m_ms.count(ours) == 0 || reporter.m_ms.count(cgal) == 0) continue;
    std::printf("%10d %14.1f %14.1f %18.2f %12ld\n", n, reporter.m_ms[ours], reporter.m_ms[cgal],
                reporter.m_ms[ours] / reporter.m_ms[cgal], g_ourTriangles[n]);
    if (g_ourTriangles[n] != g_cgalTriangles[n]) {
      std::fprintf(stderr, "triangle counts differ for %d points: %ld against CGAL's %ld\n", n, g_ourTriangles[n],
                   g_cgalTriangles[n]);
      status = 1;
    }
  }
  return status;
}
