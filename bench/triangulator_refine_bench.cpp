// Constrained quality meshing of a polygon with holes: our triangulator (segments, carving and Delaunay
// refinement, switches "Qpzq20.7a<area>") against CGAL's Delaunay mesher (Mesh_2: a constrained Delaunay
// triangulation refined with Delaunay_mesh_size_criteria_2) on the same outline and holes, with the same
// minimum angle (CGAL's shape bound 0.125 is a minimum angle of 20.7 degrees). CGAL bounds edge lengths
// where we bound areas, so its length bound is calibrated once, before timing, to give about as many
// triangles as ours. Both must keep the holes empty and mesh the same area; the run stops with an error
// otherwise. After the benchmarks both times, their ratio and the triangle counts are printed.

#include <benchmark/benchmark.h>

#include "recording_reporter.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "scenecore/meshing/tri_mesher.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Delaunay_mesh_vertex_base_2<Kernel>;
using Fb = CGAL::Delaunay_mesh_face_base_2<Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds>;
using Criteria = CGAL::Delaunay_mesh_size_criteria_2<Cdt>;

constexpr double kPi = 3.14159265358979323846;
/// Minimum angle of both meshers, in degrees, and CGAL's shape bound for it (sin^2 of the angle).
constexpr double kMinAngle = 20.7;
constexpr double kCgalShapeBound = 0.125;

// A site-like outline (an irregular 48-gon about 1000 across) with six holes (octagons and squares).
struct Domain {
  std::vector<double> xy;
  std::vector<int> segments;
  std::vector<std::array<int, 2>> holeEdges;  // directed edges with the hole on their left
  std::vector<std::array<double, 2>> holePoints;
  double area = 0.0;
};

double RingArea(const std::vector<double>& xy, int first, int count) {
  double a = 0.0;
  for (int k = 0; k < count; k++) {
    const int i = first + k, j = first + (k + 1) % count;
    a += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
  }
  return 0.5 * a;
}

const Domain& TheDomain() {
  static Domain d;
  if (!d.xy.empty()) return d;
  auto addRing = [&](const std::vector<std::array<double, 2>>& ring) {
    const int first = static_cast<int>(d.xy.size() / 2);
    const int n = static_cast<int>(ring.size());
    for (const auto& p : ring) {
      d.xy.push_back(p[0]);
      d.xy.push_back(p[1]);
    }
    for (int k = 0; k < n; k++) {
      d.segments.push_back(first + k);
      d.segments.push_back(first + (k + 1) % n);
    }
    return first;
  };
  std::vector<std::array<double, 2>> outline;
  for (int k = 0; k < 48; k++) {
    const double a = 2.0 * kPi * k / 48.0;
    const double r = 500.0 * (1.0 + 0.12 * std::sin(3.0 * a) + 0.06 * std::cos(7.0 * a));
    outline.push_back({500.0 + r * std::cos(a), 500.0 + r * std::sin(a)});
  }
  const int outer = addRing(outline);
  d.area = RingArea(d.xy, outer, 48);
  const double centres[6][2] = {{300, 300}, {700, 300}, {300, 700}, {700, 700}, {500, 500}, {500, 180}};
  for (int h = 0; h < 6; h++) {
    std::vector<std::array<double, 2>> ring;
    const int sides = h % 2 == 0 ? 8 : 4;
    const double radius = h == 4 ? 90.0 : 60.0;
    for (int k = 0; k < sides; k++) {
      const double a = 2.0 * kPi * k / sides + 0.3;
      ring.push_back({centres[h][0] + radius * std::cos(a), centres[h][1] + radius * std::sin(a)});
    }
    const int first = addRing(ring);  // counterclockwise: the hole lies left of its edges
    d.holeEdges.push_back({first, first + 1});
    d.holePoints.push_back({centres[h][0], centres[h][1]});
    d.area -= RingArea(d.xy, first, sides);
  }
  return d;
}

// Our area bound for about `triangles` triangles: quality meshes average a little under the bound.
double OurAreaBound(int triangles) { return 1.6 * TheDomain().area / triangles; }

struct Result {
  long triangles = 0;
  double area = 0.0;
  bool holesEmpty = true;
};
std::map<int, Result> g_our;
std::map<int, Result> g_cgal;
std::map<int, double> g_cgalLength;

bool InHole(double x, double y) {
  // Inside one of the holes' circumscribed circles shrunk to their inscribed ones: a cheap, safe test.
  const Domain& d = TheDomain();
  for (std::size_t h = 0; h < d.holePoints.size(); h++) {
    const double r = (h == 4 ? 90.0 : 60.0) * std::cos(kPi / (h % 2 == 0 ? 8 : 4));
    if (std::hypot(x - d.holePoints[h][0], y - d.holePoints[h][1]) < r) return true;
  }
  return false;
}

void LoadOurs(CTriMesher& mesher, int triangles) {
  const Domain& d = TheDomain();
  mesher.Release();
  mesher.m_in.nPoints = static_cast<int>(d.xy.size() / 2);
  mesher.m_in.nPointAttribs = 0;
  mesher.m_in.pPoints = static_cast<double*>(std::malloc(d.xy.size() * sizeof(double)));
  std::memcpy(mesher.m_in.pPoints, d.xy.data(), d.xy.size() * sizeof(double));
  mesher.m_in.nSegments = static_cast<int>(d.segments.size() / 2);
  mesher.m_in.pSegments = static_cast<int*>(std::malloc(d.segments.size() * sizeof(int)));
  std::memcpy(mesher.m_in.pSegments, d.segments.data(), d.segments.size() * sizeof(int));
  mesher.m_in.nHoles = static_cast<int>(d.holeEdges.size());
  mesher.m_in.pHoles = static_cast<double*>(std::malloc(2 * d.holeEdges.size() * sizeof(double)));
  mesher.m_in.nRegions = 0;
  for (std::size_t h = 0; h < d.holeEdges.size(); h++) {
    mesher.m_nHoleEdge[h][0] = d.holeEdges[h][0];
    mesher.m_nHoleEdge[h][1] = d.holeEdges[h][1];
  }
  std::snprintf(mesher.m_szSwitches, CTriMesher::kSwitchLength, "Qpzq%.5fa%.5f", kMinAngle, OurAreaBound(triangles));
}

void BM_Triangulator(benchmark::State& state) {
  const int target = static_cast<int>(state.range(0));
  CTriMesher mesher;
  for (auto _ : state) {
    state.PauseTiming();
    LoadOurs(mesher, target);
    state.ResumeTiming();
    if (mesher.Run() != 1) {
      state.SkipWithError("the triangulator failed");
      return;
    }
    benchmark::DoNotOptimize(mesher.m_result.pTriangles);
  }
  Result r;
  const TriIO& out = mesher.m_result;
  r.triangles = out.nTriangles;
  for (int t = 0; t < out.nTriangles; t++) {
    const double* a = &out.pPoints[2 * out.pTriangles[3 * t]];
    const double* b = &out.pPoints[2 * out.pTriangles[3 * t + 1]];
    const double* c = &out.pPoints[2 * out.pTriangles[3 * t + 2]];
    r.area += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    if (InHole((a[0] + b[0] + c[0]) / 3.0, (a[1] + b[1] + c[1]) / 3.0)) r.holesEmpty = false;
  }
  g_our[target] = r;
}

// Builds and refines CGAL's mesh; counts the triangles inside the domain.
Result CgalMesh(double lengthBound) {
  const Domain& d = TheDomain();
  Cdt cdt;
  std::vector<Cdt::Vertex_handle> vertices;
  vertices.reserve(d.xy.size() / 2);
  for (std::size_t i = 0; i < d.xy.size(); i += 2) vertices.push_back(cdt.insert(Kernel::Point_2(d.xy[i], d.xy[i + 1])));
  for (std::size_t s = 0; s < d.segments.size(); s += 2) {
    cdt.insert_constraint(vertices[static_cast<std::size_t>(d.segments[s])],
                          vertices[static_cast<std::size_t>(d.segments[s + 1])]);
  }
  std::list<Kernel::Point_2> seeds;
  for (const auto& p : d.holePoints) seeds.emplace_back(p[0], p[1]);
  CGAL::refine_Delaunay_mesh_2(cdt, seeds.begin(), seeds.end(), Criteria(kCgalShapeBound, lengthBound));
  Result r;
  for (Cdt::Finite_faces_iterator f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    if (!f->is_in_domain()) continue;
    r.triangles++;
    const Kernel::Triangle_2 t = cdt.triangle(f);
    r.area += t.area();
    const Kernel::Point_2 c = CGAL::centroid(t);
    if (InHole(c.x(), c.y())) r.holesEmpty = false;
  }
  return r;
}

// CGAL's length bound for about `triangles` triangles: a guess from equilateral triangles, corrected by
// one trial run.
double CgalLengthBound(int triangles) {
  auto it = g_cgalLength.find(triangles);
  if (it != g_cgalLength.end()) return it->second;
  double length = std::sqrt(4.0 / std::sqrt(3.0) * TheDomain().area / triangles) * 1.3;
  const Result trial = CgalMesh(length);
  length *= std::sqrt(static_cast<double>(trial.triangles) / triangles);
  g_cgalLength[triangles] = length;
  return length;
}

void BM_Cgal(benchmark::State& state) {
  const int target = static_cast<int>(state.range(0));
  const double length = CgalLengthBound(target);
  Result r;
  for (auto _ : state) {
    r = CgalMesh(length);
    benchmark::DoNotOptimize(r.triangles);
  }
  g_cgal[target] = r;
}

BENCHMARK(BM_Triangulator)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Cgal)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  int status = 0;
  const double domainArea = TheDomain().area;
  std::printf("\nQuality mesh of a polygon with six holes, minimum angle %.1f degrees (ms per mesh)\n", kMinAngle);
  std::printf("%8s %13s %10s %10s %10s %10s %17s %17s\n", "target", "triangulator", "CGAL", "ratio", "our tris",
              "CGAL tris", "ours us/1000 tris", "CGAL us/1000 tris");
  for (int n : {10000, 100000}) {
    const std::string ours = "BM_Triangulator/" + std::to_string(n);
    const std::string cgal = "BM_Cgal/" + std::to_string(n);
    if (reporter.m_ms.count(ours) == 0 || reporter.m_ms.count(cgal) == 0) continue;
    const Result& a = g_our[n];
    const Result& b = g_cgal[n];
    std::printf("%8d %13.2f %10.2f %10.2f %10ld %10ld %17.1f %17.1f\n", n, reporter.m_ms[ours], reporter.m_ms[cgal],
                reporter.m_ms[ours] / reporter.m_ms[cgal], a.triangles, b.triangles,
                reporter.m_ms[ours] * 1e6 / static_cast<double>(a.triangles),
                reporter.m_ms[cgal] * 1e6 / static_cast<double>(b.triangles));
    auto check = [&](const char* name, const Result& r) {
      if (!r.holesEmpty || std::fabs(r.area - domainArea) > 1e-6 * domainArea) {
        std::fprintf(stderr, "%s at %d: holes empty %d, meshed area %.6f against %.6f\n", name, n, r.holesEmpty ? 1 : 0,
                     r.area, domainArea);
        status = 1;
      }
    };
    check("ours", a);
    check("CGAL", b);
  }
  return status;
}
