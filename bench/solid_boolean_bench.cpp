// Booleans of closed triangle solids: our boolean (OldType::CKvSolidBoolean) against CGAL's corefinement
// booleans (Polygon_mesh_processing::corefine_and_compute_union / _intersection / _difference) on the
// same meshes: two offset spheres of about 1e3 to 3.3e5 faces each, and stratum-like slabs of about 2e4,
// 8e4 and 3.2e5 faces minus a 12-face box that runs through them. Each timed run is the whole call a user
// makes: the operands are built from the indexed triangle arrays (our solids with their merged vertices,
// CGAL's surface meshes), the operation runs, and the operands and the result are freed. Every case runs
// three repetitions; the summary takes their median. After the benchmarks every case prints both times,
// their ratio and both result volumes; CGAL's volume is the reference. The run fails when our operation
// reports a failure or the volumes differ by more than 1e-6 relative.
//
// A second table times the same call in a fresh process, as a user's first boolean after starting the
// program runs: this program starts itself again (--child) for one operation of one method, builds the
// operand arrays, then times the call and counts the page faults it takes (getrusage's minor faults).
// Ours and CGAL's runs alternate, and the one that goes first changes with every repetition; each
// operation is repeated kFreshRuns times (--fresh_runs=N) and the table gives the medians, the ratio of
// the medians and the median of the paired ratios. --fresh_only skips the in-process benchmarks.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include "recording_reporter.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_meshes.h"
#include "bench/self_child.h"
#include "scenecore/components/solid_boolean.h"

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalMesh = CGAL::Surface_mesh<Kernel::Point_3>;

using bench_meshes::Mesh;
using bench_meshes::Sphere;

// A stratum-like slab over [0, side]^2: wavy top and bottom surfaces on an n x n grid, vertical walls.
Mesh Slab(int n, double side) {
  Mesh m;
  const double h = side / n;
  const auto top = [](double x, double y) { return 40.0 + 4.0 * std::sin(x / 47.0) * std::cos(y / 31.0) + 0.01 * x; };
  const auto bottom = [](double x, double y) { return 3.0 * std::sin(y / 53.0 + 0.3) - 0.005 * x; };
  const auto id = [n](int layer, int i, int j) { return layer * (n + 1) * (n + 1) + j * (n + 1) + i; };
  for (int layer = 0; layer < 2; ++layer)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const double x = i * h, y = j * h;
        m.points.push_back({x, y, layer == 0 ? bottom(x, y) : top(x, y)});
      }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = id(1, i, j), b = id(1, i + 1, j), c = id(1, i + 1, j + 1), d = id(1, i, j + 1);
      m.faces.push_back({a, b, c});
      m.faces.push_back({a, c, d});
      const int e = id(0, i, j), f = id(0, i + 1, j), g = id(0, i + 1, j + 1), k = id(0, i, j + 1);
      m.faces.push_back({e, g, f});
      m.faces.push_back({e, k, g});
    }
  // Walls: walk the border counter-clockwise seen from above, bottom and top vertex of each post.
  std::vector<std::pair<int, int>> ring;
  for (int i = 0; i < n; ++i) ring.push_back({i, 0});
  for (int j = 0; j < n; ++j) ring.push_back({n, j});
  for (int i = n; i > 0; --i) ring.push_back({i, n});
  for (int j = n; j > 0; --j) ring.push_back({0, j});
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const auto [i0, j0] = ring[k];
    const auto [i1, j1] = ring[(k + 1) % ring.size()];
    const int b0 = id(0, i0, j0), b1 = id(0, i1, j1), t0 = id(1, i0, j0), t1 = id(1, i1, j1);
    m.faces.push_back({b0, b1, t1});
    m.faces.push_back({b0, t1, t0});
  }
  return m;
}

// A box mesh, twelve outward faces.
Mesh BoxMesh(double x0, double y0, double z0, double x1, double y1, double z1) {
  Mesh m;
  m.points = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
              {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (const auto& f : q) {
    m.faces.push_back({f[0], f[1], f[2]});
    m.faces.push_back({f[0], f[2], f[3]});
  }
  return m;
}

std::unique_ptr<CKVSBObject3D> ToSolid(const Mesh& m) {
  auto s = std::make_unique<CKVSBObject3D>();
  CKVSBBound box;
  for (const auto& p : m.points) box.CheckVertex(CGeoVertex(p[0], p[1], p[2]));
  s->SetOctaTreeBound(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ);
  for (const auto& f : m.faces) {
    const auto &a = m.points[f[0]], &b = m.points[f[1]], &c = m.points[f[2]];
    s->AddFace(CGeoVertex(a[0], a[1], a[2]), CGeoVertex(b[0], b[1], b[2]), CGeoVertex(c[0], c[1], c[2]));
  }
  return s;
}

CgalMesh ToCgal(const Mesh& m) {
  CgalMesh tm;
  std::vector<CgalMesh::Vertex_index> v;
  for (const auto& p : m.points) v.push_back(tm.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
  for (const auto& f : m.faces) tm.add_face(v[f[0]], v[f[1]], v[f[2]]);
  return tm;
}

double Volume(const CKVSBObject3D& s) {
  double v = 0.0;
  for (const CKVSBFace* f : s.faces) {
    const CGeoVertex &a = f->v1->position, &b = f->v2->position, &c = f->v3->position;
    v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x)) / 6.0;
  }
  return v;
}

// The cases: range(0) picks the operands (spheres first, then slabs), range(1) the operation.
constexpr int kSphereCases = 5;
constexpr int kCases = kSphereCases + 3;
enum Op { kUnion, kIntersection, kDifference };
const char* const kOpNames[] = {"union", "intersection", "difference"};

struct Operands {
  std::string name;
  Mesh a, b;
};

const Operands& Case(int which) {
  static std::map<int, Operands> cache;
  auto it = cache.find(which);
  if (it != cache.end()) return it->second;
  Operands o;
  if (which < kSphereCases) {
    const int levels = 3 + which;  // 1280, 5120, 20480, 81920, 327680 faces
    o.a = Sphere(levels, 100.0, {0.0, 0.0, 0.0}, 0.0);
    o.b = Sphere(levels, 90.0, {61.3, 27.9, 13.7}, 0.377);
    o.name = "spheres " + std::to_string(o.a.faces.size()) + "+" + std::to_string(o.b.faces.size());
  } else {
    const int n = 70 << (which - kSphereCases);  // 20160, 79520, 315840 faces
    o.a = Slab(n, 500.0);
    o.b = BoxMesh(151.3, 182.7, -20.0, 263.9, 307.1, 60.0);
    o.name = "slab " + std::to_string(o.a.faces.size()) + " - box";
  }
  return cache.emplace(which, std::move(o)).first->second;
}

struct Outcome {
  double volume = 0.0;
  int answer = 1;
  std::size_t faces = 0;
};
std::map<std::pair<int, int>, Outcome> g_ours, g_cgal;

void BM_SolidBoolean(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Op op = static_cast<Op>(state.range(1));
  const Operands& o = Case(which);
  Outcome out;
  for (auto _ : state) {
    const std::unique_ptr<CKVSBObject3D> a = ToSolid(o.a);
    const std::unique_ptr<CKVSBObject3D> b = ToSolid(o.b);
    {
      OldType::CKvSolidBoolean boolean(a.get(), b.get());
      out.answer = op == kUnion          ? boolean.Union_A_And_B()
                   : op == kIntersection ? boolean.Intersect_A_And_B()
                                         : boolean.Diference_A_And_B();
      state.PauseTiming();
      out.volume = Volume(*boolean.GetResult());
      out.faces = boolean.GetResult()->faces.size();
      state.ResumeTiming();
    }  // the boolean and its result are freed in the timed part
  }
  g_ours[{which, op}] = out;
}

void BM_Cgal(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Op op = static_cast<Op>(state.range(1));
  const Operands& o = Case(which);
  Outcome out;
  for (auto _ : state) {
    CgalMesh a = ToCgal(o.a), b = ToCgal(o.b);
    {
      CgalMesh result;
      const bool ok = op == kUnion          ? PMP::corefine_and_compute_union(a, b, result)
                      : op == kIntersection ? PMP::corefine_and_compute_intersection(a, b, result)
                                            : PMP::corefine_and_compute_difference(a, b, result);
      state.PauseTiming();
      out.answer = ok ? 1 : 0;
      out.volume = PMP::volume(result);
      out.faces = result.number_of_faces();
      state.ResumeTiming();
    }  // the result is freed in the timed part
  }
  g_cgal[{which, op}] = out;
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int which = 0; which < kCases; ++which)
    for (int op = 0; op < 3; ++op) b->Args({which, op});
}

BENCHMARK(BM_SolidBoolean)->Apply(Cases)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(BM_Cgal)->Apply(Cases)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

// ---- The fresh-process runs ----

// Operand pairs timed in a fresh process: the spheres of 20480 and 81920 faces each, the slab of 79520
// faces minus the box.
constexpr int kFreshCases[] = {2, 3, 6};
constexpr int kFreshRuns = 7;
enum Method { kOurs, kCgalMethod };

/// One fresh run: the figures the child reports.
struct FreshRun {
  double ms = 0.0;
  long faults = 0;
  Outcome out;
};

/// The child: one operation of one method on the operand arrays of `which`, timed with its faults counted
/// (the measuring of the result left out, its freeing included); the figures on standard output.
int Child(Method method, int which, Op op) {
  const Operands& o = Case(which);
  FreshRun run;
  // What measuring the result took, taken off the whole call's figures.
  double measuringMs = 0.0;
  long measuringFaults = 0;
  const auto measure = [&](auto&& body) {
    const long f0 = bench::MinorFaults();
    const auto t0 = std::chrono::steady_clock::now();
    body();
    measuringMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    measuringFaults += bench::MinorFaults() - f0;
  };
  const long faults0 = bench::MinorFaults();
  const auto t0 = std::chrono::steady_clock::now();
  if (method == kOurs) {
    const std::unique_ptr<CKVSBObject3D> a = ToSolid(o.a);
    const std::unique_ptr<CKVSBObject3D> b = ToSolid(o.b);
    OldType::CKvSolidBoolean boolean(a.get(), b.get());
    run.out.answer = op == kUnion          ? boolean.Union_A_And_B()
                     : op == kIntersection ? boolean.Intersect_A_And_B()
                                           : boolean.Diference_A_And_B();
    measure([&] {
      run.out.volume = Volume(*boolean.GetResult());
      run.out.faces = boolean.GetResult()->faces.size();
    });
  } else {
    CgalMesh a = ToCgal(o.a), b = ToCgal(o.b);
    CgalMesh result;
    const bool ok = op == kUnion          ? PMP::corefine_and_compute_union(a, b, result)
                    : op == kIntersection ? PMP::corefine_and_compute_intersection(a, b, result)
                                          : PMP::corefine_and_compute_difference(a, b, result);
    measure([&] {
      run.out.answer = ok ? 1 : 0;
      run.out.volume = PMP::volume(result);
      run.out.faces = result.number_of_faces();
    });
  }  // the operands and the result are freed in the timed part
  const auto t1 = std::chrono::steady_clock::now();
  run.faults = bench::MinorFaults() - faults0 - measuringFaults;
  run.ms = std::chrono::duration<double, std::milli>(t1 - t0).count() - measuringMs;
  std::printf("fresh %.17g %ld %.17g %d %zu\n", run.ms, run.faults, run.out.volume, run.out.answer, run.out.faces);
  std::fflush(stdout);
  return 0;
}

std::string g_self;

/// This program run again as a child for one operation; false when the child did not end well.
bool RunChild(Method method, int which, Op op, FreshRun& run) {
  std::string out;
  if (!bench::RunSelfChild(g_self, {std::to_string(static_cast<int>(method)), std::to_string(which),
                                    std::to_string(static_cast<int>(op))},
                           out))
    return false;
  const std::size_t at = out.find("fresh ");
  return at != std::string::npos && std::sscanf(out.c_str() + at, "fresh %lf %ld %lf %d %zu", &run.ms, &run.faults,
                                                &run.out.volume, &run.out.answer, &run.out.faces) == 5;
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  if (n == 0) return T();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// The fresh-process table; 1 when a run failed or our volume differs from CGAL's by more than 1e-6.
int FreshTable(int runs) {
  int status = 0;
  std::printf("\nBooleans of closed solids in a fresh process (ms and page faults per operation end to end, medians of "
              "%d runs, ours and CGAL's alternating)\n",
              runs);
  std::printf("%-24s %-13s %9s %9s %7s %7s %9s %9s %10s\n", "operands", "operation", "ours", "CGAL", "ratio",
              "paired", "our flt", "CGAL flt", "rel. diff");
  for (const int which : kFreshCases) {
    for (int op = 0; op < 3; ++op) {
      std::vector<double> ours, cgal, paired;
      std::vector<long> ourFaults, cgalFaults;
      double worst = 0.0;
      bool failed = false;
      for (int r = 0; r < runs && !failed; ++r) {
        FreshRun run[2];
        // Who goes first alternates, so that neither method always meets the other's after-effects.
        for (int k = 0; k < 2 && !failed; ++k) {
          const Method m = static_cast<Method>((r + k) % 2);
          failed = !RunChild(m, which, static_cast<Op>(op), run[m]);
        }
        if (failed) break;
        ours.push_back(run[kOurs].ms);
        cgal.push_back(run[kCgalMethod].ms);
        paired.push_back(run[kOurs].ms / run[kCgalMethod].ms);
        ourFaults.push_back(run[kOurs].faults);
        cgalFaults.push_back(run[kCgalMethod].faults);
        const double c = run[kCgalMethod].out.volume;
        worst = std::max(worst, std::fabs(run[kOurs].out.volume - c) / std::max(std::fabs(c), 1e-300));
        if (run[kOurs].out.answer != 1 || run[kCgalMethod].out.answer != 1) failed = true;
      }
      if (failed || worst > 1e-6) status = 1;
      if (ours.empty()) {
        std::printf("%-24s %-13s  (a child run failed)\n", Case(which).name.c_str(), kOpNames[op]);
        continue;
      }
      const double om = Median(ours), cm = Median(cgal);
      std::printf("%-24s %-13s %9.2f %9.2f %7.2f %7.2f %9ld %9ld %10.2e%s\n", Case(which).name.c_str(), kOpNames[op], om,
                  cm, om / cm, Median(paired), Median(ourFaults), Median(cgalFaults), worst,
                  failed ? "  (a run failed or answered 0)" : "");
      std::fflush(stdout);
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
    return Child(static_cast<Method>(std::atoi(argv[2])), std::atoi(argv[3]), static_cast<Op>(std::atoi(argv[4])));
  g_self = bench::SelfPath();
  // Our own options, taken out before the benchmark library reads the rest.
  bool freshOnly = false;
  int freshRuns = kFreshRuns;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fresh_only") == 0)
      freshOnly = true;
    else if (std::strncmp(argv[i], "--fresh_runs=", 13) == 0)
      freshRuns = std::max(1, std::atoi(argv[i] + 13));
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  if (freshOnly) return FreshTable(freshRuns);

  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  int status = 0;
  std::printf("\nBooleans of closed solids (ms per operation end to end, median of 3 repetitions)\n");
  std::printf("%-24s %-13s %10s %10s %8s %16s %16s %10s\n", "operands", "operation", "ours", "CGAL", "ratio",
              "our volume", "CGAL volume", "rel. diff");
  for (int which = 0; which < kCases; ++which) {
    for (int op = 0; op < 3; ++op) {
      const std::string args = std::to_string(which) + "/" + std::to_string(op);
      const std::string ours = "BM_SolidBoolean/" + args, cgal = "BM_Cgal/" + args;
      if (reporter.m_ms.count(ours) == 0 || reporter.m_ms.count(cgal) == 0) continue;
      const Outcome& o = g_ours[{which, op}];
      const Outcome& c = g_cgal[{which, op}];
      const double rel = std::fabs(o.volume - c.volume) / std::max(std::fabs(c.volume), 1e-300);
      std::printf("%-24s %-13s %10.2f %10.2f %8.2f %16.6f %16.6f %10.2e%s\n", Case(which).name.c_str(),
                  kOpNames[op], reporter.m_ms[ours], reporter.m_ms[cgal], reporter.m_ms[ours] / reporter.m_ms[cgal],
                  o.volume, c.volume, rel, o.answer == 1 ? "" : "  (our operation answered 0)");
      if (o.answer != 1 || rel > 1e-6) status = 1;
    }
  }
  return FreshTable(freshRuns) != 0 ? 1 : status;
}
