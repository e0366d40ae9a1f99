// Booleans of closed triangle solids in the mesh library (TriMesh::CKvSolidBoolean): union, intersection
// and both differences of two offset spheres of about 1e3 to 2e4 faces each, against CGAL's corefinement
// booleans (Polygon_mesh_processing::corefine_and_compute_*) on the same meshes. Each timed run is the
// whole call a user makes: ours builds the boolean from the two triangle lists (loading and classifying
// both solids) and asks for one result; CGAL builds its two surface meshes from the same lists and
// computes the same result. After the benchmarks every case prints both median times, their ratio and both
// result volumes (CGAL's is the reference); the run fails when they differ by more than 1e-6 relative.

#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_meshes.h"
#include "bench/recording_reporter.h"
#include "meshwork/solid_boolean.h"

namespace {


namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalMesh = CGAL::Surface_mesh<Kernel::Point_3>;

using bench_meshes::Mesh;
using bench_meshes::Sphere;

// Each face becomes a triangle with its own copies of the three points. The corner order is kept,
// because the sign of Volume depends on it.
std::vector<CKvTri3d> ToTris(const Mesh& m) {
  std::vector<CKvTri3d> tris;
  tris.reserve(m.faces.size());
  for (const auto& f : m.faces) {
    const auto &a = m.points[f[0]], &b = m.points[f[1]], &c = m.points[f[2]];
    tris.emplace_back(TriMesh::CKvPoint3d(a[0], a[1], a[2]), TriMesh::CKvPoint3d(b[0], b[1], b[2]),
                      TriMesh::CKvPoint3d(c[0], c[1], c[2]));
  }
  return tris;
}

// Vertices are added in point order, so v[i] is the handle of point i. Faces share these handles
// and are therefore joined along their edges; separate corners per face would leave an open
// surface, which the corefinement booleans cannot take as a solid.
CgalMesh ToCgal(const Mesh& m) {
  CgalMesh tm;
  std::vector<CgalMesh::Vertex_index> v;
  v.reserve(m.points.size());
  for (const auto& p : m.points) v.push_back(tm.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
  for (const auto& f : m.faces) tm.add_face(v[f[0]], v[f[1]], v[f[2]]);
  return tm;
}

// Sums the signed volumes of the tetrahedra between the origin and each triangle. The triangle
// (1,0,0), (0,1,0), (0,0,1) adds 1/6. The parts outside the solid cancel only if the surface is
// closed and evenly oriented; inward-facing triangles give a negative total, and an empty list
// gives 0.
double Volume(const std::vector<CKvTri3d>& tris) {
  double v = 0.0;
  for (const CKvTri3d& t : tris) {
    const auto &a = t.m_pts[0], &b = t.m_pts[1], &c = t.m_pts[2];
    v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x)) / 6.0;
  }
  return v;
}

// The values serve as the second benchmark argument and as the index into kOpNames, so the two
// lists must keep the same order.
enum Op { kUnion, kIntersection, kAMinusB, kBMinusA };
const char* const kOpNames[] = {"union", "intersection", "A - B", "B - A"};

// Holds each solid twice: the indexed mesh that ToCgal reads and the triangle list that
// CKvSolidBoolean takes.
struct Operands {
  std::string name;
  Mesh a, b;
  std::vector<CKvTri3d> ta, tb;
};

// Builds a pair of solids at its first use and keeps it. Both benchmarks call this before their
// timed loops, so making the spheres is not timed, and map entries do not move, so the reference
// stays good.
const Operands& Case(int which) {
  static std::map<int, Operands> cache;
  auto it = cache.find(which);
  if (it != cache.end()) return it->second;
  Operands o;
  const int levels = 3 + which;  // 1280, 5120, 20480 faces
  o.a = Sphere(levels, 100.0, {0.0, 0.0, 0.0}, 0.0);
  // The centres lie about 68.7 apart, between the difference of the radii (10) and their sum
  // (190). The surfaces therefore cross, and none of the four results is empty.
  o.b = Sphere(levels, 90.0, {61.3, 27.9, 13.7}, 0.377);
  o.ta = ToTris(o.a);
  o.tb = ToTris(o.b);
  o.name = "spheres " + std::to_string(o.a.faces.size()) + "+" + std::to_string(o.b.faces.size());
  return cache.emplace(which, std::move(o)).first->second;
}

// Only BM_Cgal sets ok; for our results it keeps its default.
struct Outcome {
  double volume = 0.0;
  std::size_t faces = 0;
  bool ok = true;
};
// Keyed by case and operation. Each repetition overwrites the entry, so main compares the volumes
// of the last one.
std::map<std::pair<int, int>, Outcome> g_ours, g_cgal;

void BM_Meshwork(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Op op = static_cast<Op>(state.range(1));
  const Operands& o = Case(which);
  Outcome out;
  for (auto _ : state) {
    std::vector<CKvTri3d> result;
    // Constructed inside the loop so that its set-up is part of the timed call.
    TriMesh::CKvSolidBoolean boolean(o.ta, o.tb);
    switch (op) {
      case kUnion: boolean.Union_A_And_B(result); break;
      case kIntersection: boolean.Intersect_A_And_B(result); break;
      case kAMinusB: boolean.Diference_A_And_B(result); break;
      case kBMinusA: boolean.Diference_B_And_A(result); break;
    }
    // Measuring the volume is a check and not part of the call, so the timer is stopped around it.
    state.PauseTiming();
    out.volume = Volume(result);
    out.faces = result.size();
    state.ResumeTiming();
  }
  g_ours[{which, op}] = out;
}

void BM_Cgal(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Op op = static_cast<Op>(state.range(1));
  const Operands& o = Case(which);
  Outcome out;
  for (auto _ : state) {
    // Both meshes are made anew in each iteration because corefinement changes its operands: it
    // cuts the intersection curves into them.
    CgalMesh a = ToCgal(o.a), b = ToCgal(o.b), result;
    // B - A is the same difference with the operands swapped. A false result means that CGAL could
    // not produce a valid output mesh; main then marks the row.
    const bool ok = op == kUnion          ? PMP::corefine_and_compute_union(a, b, result)
                    : op == kIntersection ? PMP::corefine_and_compute_intersection(a, b, result)
                    : op == kAMinusB      ? PMP::corefine_and_compute_difference(a, b, result)
                                          : PMP::corefine_and_compute_difference(b, a, result);
    state.PauseTiming();
    out.ok = ok;
    out.volume = PMP::volume(result);
    out.faces = result.number_of_faces();
    state.ResumeTiming();
  }
  g_cgal[{which, op}] = out;
}

// Registers 3 x 4 = 12 argument pairs per library. The pair becomes part of the benchmark's name:
// BM_Cgal/2/1 is the intersection of the largest spheres.
void Cases(benchmark::internal::Benchmark* b) {
  for (int which = 0; which < 3; ++which)
    for (int op = 0; op < 4; ++op) b->Args({which, op});
}

BENCHMARK(BM_Meshwork)->Apply(Cases)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Cgal)->Apply(Cases)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  int status = 0;
  std::printf("\nSolid booleans of the mesh library (median ms per whole call, set-up included)\n");
  std::printf("%-22s %-13s %10s %10s %8s %16s %16s %10s\n", "operands", "operation", "ours", "CGAL", "ratio",
              "our volume", "CGAL volume", "rel. diff");
  for (int which = 0; which < 3; ++which) {
    for (int op = 0; op < 4; ++op) {
      // Must spell the names exactly as the reporter records them, function name first and then
      // both arguments, or the lookup below finds nothing and the row is dropped.
      const std::string args = std::to_string(which) + "/" + std::to_string(op);
      const std::string ours = "BM_Meshwork/" + args, cgal = "BM_Cgal/" + args;
      // A case that was filtered out on either side is skipped and has no effect on the exit
      // status.
      if (reporter.m_ms.count(ours) == 0 || reporter.m_ms.count(cgal) == 0) continue;
      const Outcome& o = g_ours[{which, op}];
      const Outcome& c = g_cgal[{which, op}];
      // The tiny floor avoids 0 / 0: two zero volumes give a difference of 0, while a non-zero
      // volume against a zero reference gives a huge one and fails.
      const double rel = std::fabs(o.volume - c.volume) / std::max(std::fabs(c.volume), 1e-300);
      std::printf("%-22s %-13s %10.2f %10.2f %8.2f %16.6f %16.6f %10.2e%s\n", Case(which).name.c_str(),
                  kOpNames[op], reporter.m_ms[ours], reporter.m_ms[cgal], reporter.m_ms[ours] / reporter.m_ms[cgal],
                  o.volume, c.volume, rel, c.ok ? "" : "  (CGAL failed)");
      // The loop goes on after a mismatch, so the whole table is printed before the program
      // returns 1. With a reference volume of 1000000, a difference of 2 is 2e-6 and fails.
      if (rel > 1e-6) status = 1;
    }
  }
  return status;
}
