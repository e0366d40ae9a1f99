// Model building's numerical core and prism union at the sizes of real sites.
//
// 1. The dense LU solve behind the spline and multiquadric surfaces (HSLUSystem, set-up of the matrix copy
//    included) against Eigen's PartialPivLU on the same systems of order 250 to 2000: thin-plate spline
//    matrices of scattered plan points, the system a stratum group of that many distinct corners makes.
//    Relative residuals ||A x - b|| / ||b|| of both are printed, and the two solutions are compared.
// 2. The union of a stratum of 500 to 5,000 linking prisms (a jittered grid of boreholes, two prisms per
//    cell) into body triangles, straight (method 0) and through interpolated surfaces (inverse-distance
//    heights, density 1000: at the default 100 a site this large exceeds the mesher's area bound and the
//    surface is refused). The growth from one size to the next is printed; the straight body's volume is
//    checked against the sum of the prisms' own volumes and both bodies are checked to be closed.

#include <benchmark/benchmark.h>

#include <Eigen/Dense>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "bench/recording_reporter.h"
#include "boreframe/building/interpolation.h"
#include "boreframe/data/geo_info_base.h"

namespace {

// ---- dense systems ----------------------------------------------------------------------------------

struct System {
  int n = 0;
  std::vector<double> a;  // row-major
  std::vector<double> b;
};

/// The thin-plate spline system of n - 3 scattered points (survey-like spacing, reduced coordinates).
const System& SplineSystem(int n) {
  static std::map<int, System> cache;
  System& s = cache[n];
  if (s.n == n) return s;
  const int k = n - 3;
  std::mt19937_64 gen(4711u + static_cast<unsigned>(n));
  std::uniform_real_distribution<double> coord(-800.0, 800.0), height(20.0, 60.0);
  std::vector<double> x(static_cast<size_t>(k)), y(static_cast<size_t>(k));
  for (int i = 0; i < k; ++i) x[static_cast<size_t>(i)] = coord(gen), y[static_cast<size_t>(i)] = coord(gen);
  s.n = n;
  s.a.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0);
  s.b.assign(static_cast<size_t>(n), 0.0);
  auto at = [&](int i, int j) -> double& { return s.a[static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(j)]; };
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) {
      if (i == j) continue;
      const double dx = x[static_cast<size_t>(i)] - x[static_cast<size_t>(j)], dy = y[static_cast<size_t>(i)] - y[static_cast<size_t>(j)];
      const double r2 = dx * dx + dy * dy;
      at(i, j) = r2 * std::log(r2 + 0.001);
    }
    at(i, k) = at(k, i) = 1.0;
    at(i, k + 1) = at(k + 1, i) = x[static_cast<size_t>(i)];
    at(i, k + 2) = at(k + 2, i) = y[static_cast<size_t>(i)];
    s.b[static_cast<size_t>(i)] = height(gen);
  }
  return s;
}

double Residual(const System& s, const std::vector<double>& x) {
  double num = 0.0, den = 0.0;
  for (int i = 0; i < s.n; ++i) {
    double r = -s.b[static_cast<size_t>(i)];
    for (int j = 0; j < s.n; ++j) r += s.a[static_cast<size_t>(i) * static_cast<size_t>(s.n) + static_cast<size_t>(j)] * x[static_cast<size_t>(j)];
    num += r * r;
    den += s.b[static_cast<size_t>(i)] * s.b[static_cast<size_t>(i)];
  }
  return std::sqrt(num / den);
}

std::map<int, std::vector<double>> g_ourSolution, g_eigenSolution;

void BM_HSLUSystem(benchmark::State& state) {
  const System& s = SplineSystem(static_cast<int>(state.range(0)));
  std::vector<double> x(static_cast<size_t>(s.n));
  for (auto _ : state) {
    std::vector<double> a = s.a, b = s.b;  // the solver works in place
    if (HSLUSystem(s.n, a.data(), b.data(), x.data()) != 0) state.SkipWithError("singular");
    benchmark::DoNotOptimize(x.data());
  }
  g_ourSolution[s.n] = x;
}

void BM_EigenPartialPivLU(benchmark::State& state) {
  const System& s = SplineSystem(static_cast<int>(state.range(0)));
  Eigen::VectorXd solution;
  for (auto _ : state) {
    const Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> a(s.a.data(), s.n, s.n);
    const Eigen::Map<const Eigen::VectorXd> b(s.b.data(), s.n);
    Eigen::MatrixXd copy = a;
    solution = Eigen::PartialPivLU<Eigen::MatrixXd>(copy).solve(b);
    benchmark::DoNotOptimize(solution.data());
  }
  g_eigenSolution[s.n] = std::vector<double>(solution.data(), solution.data() + solution.size());
}

// ---- prism union ------------------------------------------------------------------------------------

class Builder : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::UnionPrisms;
};

struct Site {
  int cells = 0;
  double prismVolume = 0.0;
};

/// A stratum of about `prisms` prisms over a jittered borehole grid 25 m apart.
void FillStratum(CKvGeoDiCeng& stratum, int prisms, double& volume) {
  const int side = static_cast<int>(std::lround(std::sqrt(prisms / 2.0)));
  std::mt19937_64 gen(99u + static_cast<unsigned>(prisms));
  std::uniform_real_distribution<double> jitter(-6.0, 6.0), wave(0.0, 1.0);
  std::vector<std::array<double, 4>> nodes;  // x, y, top, bottom
  for (int j = 0; j <= side; ++j) {
    for (int i = 0; i <= side; ++i) {
      const double x = i * 25.0 + (i > 0 && i < side ? jitter(gen) : 0.0);
      const double y = j * 25.0 + (j > 0 && j < side ? jitter(gen) : 0.0);
      const double top = 30.0 + 3.0 * std::sin(x / 90.0) + 2.0 * std::cos(y / 70.0);
      const double bottom = top - 2.0 - 1.5 * wave(gen);
      nodes.push_back({x, y, top, bottom});
    }
  }
  volume = 0.0;
  auto node = [&](int i, int j) { return nodes[static_cast<size_t>(j * (side + 1) + i)]; };
  auto add = [&](const std::array<double, 4>& a, const std::array<double, 4>& b, const std::array<double, 4>& c) {
    CKvGeoPrism* p = new CKvGeoPrism;
    const std::array<double, 4>* corner[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k)
      for (int f = 0; f < 4; ++f) p->m_dCorner[k][f] = (*corner[k])[static_cast<size_t>(f)];
    stratum.m_vecPrism.push_back(p);
    const double area = 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
    volume += area * ((a[2] - a[3]) + (b[2] - b[3]) + (c[2] - c[3])) / 3.0;
  };
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      add(node(i, j), node(i + 1, j), node(i + 1, j + 1));
      add(node(i, j), node(i + 1, j + 1), node(i, j + 1));
    }
  }
}

double BodyVolume(const std::vector<tagGeoTri*>& body) {
  double v = 0.0;
  for (const tagGeoTri* t : body) {
    v += (t->x[0] * (t->y[1] * t->z[2] - t->z[1] * t->y[2]) - t->y[0] * (t->x[1] * t->z[2] - t->z[1] * t->x[2]) +
          t->z[0] * (t->x[1] * t->y[2] - t->y[1] * t->x[2])) / 6.0;
  }
  return v;
}

bool Closed(const std::vector<tagGeoTri*>& body) {
  using Key = std::tuple<long long, long long, long long>;
  std::map<std::pair<Key, Key>, int> edges;
  auto key = [](const tagGeoTri& t, int i) {
    return Key(std::llround(t.x[i] * 1e6), std::llround(t.y[i] * 1e6), std::llround(t.z[i] * 1e6));
  };
  for (const tagGeoTri* t : body) {
    const Key k[3] = {key(*t, 0), key(*t, 1), key(*t, 2)};
    if (k[0] == k[1] || k[1] == k[2] || k[0] == k[2]) continue;
    for (int i = 0; i < 3; ++i) ++edges[{k[i], k[(i + 1) % 3]}];
  }
  for (const auto& e : edges) {
    const auto back = edges.find({e.first.second, e.first.first});
    if (back == edges.end() || back->second != e.second) return false;
  }
  return true;
}

struct UnionResult {
  double prismVolume = 0.0, bodyVolume = 0.0;
  size_t triangles = 0;
  bool closed = false;
};
std::map<std::pair<int, int>, UnionResult> g_union;

/// Surface density of the interpolated road (triangles per surface).
constexpr int kDensity = 1000;

void BM_UnionPrisms(benchmark::State& state) {
  const int prisms = static_cast<int>(state.range(0)), method = static_cast<int>(state.range(1));
  UnionResult result;
  for (auto _ : state) {
    CKvGeoDiCeng stratum;
    FillStratum(stratum, prisms, result.prismVolume);
    Builder project;
    project.m_nChaZhiMethod = kChaZhiShepard;
    project.UnionPrisms(&stratum, method, kDensity);
    state.PauseTiming();
    result.triangles = stratum.m_vecDCBody.size();
    result.bodyVolume = BodyVolume(stratum.m_vecDCBody);
    result.closed = Closed(stratum.m_vecDCBody);
    state.ResumeTiming();
  }
  g_union[{prisms, method}] = result;
}

constexpr int kRepetitions = 5;

double Ms(const RecordingReporter& reporter, const std::string& key) {
  const auto it = reporter.m_ms.find(key);
  return it == reporter.m_ms.end() ? 0.0 : it->second;
}

}  // namespace

BENCHMARK(BM_HSLUSystem)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(1);
BENCHMARK(BM_EigenPartialPivLU)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(1);
BENCHMARK(BM_UnionPrisms)
    ->ArgsProduct({{500, 1250, 2500, 5000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nDense LU solve (thin-plate spline systems): ours against Eigen PartialPivLU\n");
  std::printf("%6s %12s %12s %8s %14s %14s %14s\n", "order", "ours ms", "Eigen ms", "ratio", "our residual",
              "Eigen residual", "max |dx|");
  for (int n : {250, 500, 1000, 2000}) {
    const double ours = Ms(reporter, "BM_HSLUSystem/" + std::to_string(n));
    const double eigen = Ms(reporter, "BM_EigenPartialPivLU/" + std::to_string(n));
    const System& s = SplineSystem(n);
    double diff = 0.0;
    for (size_t i = 0; i < g_ourSolution[n].size() && i < g_eigenSolution[n].size(); ++i) {
      diff = std::max(diff, std::fabs(g_ourSolution[n][i] - g_eigenSolution[n][i]));
    }
    std::printf("%6d %12.2f %12.2f %8.2f %14.3e %14.3e %14.3e\n", n, ours, eigen, ours / eigen,
                Residual(s, g_ourSolution[n]), Residual(s, g_eigenSolution[n]), diff);
  }

  std::printf("\nUnion of a stratum's prisms (method 0 straight, 1 interpolated surfaces)\n");
  std::printf("%7s %6s %10s %8s %10s %14s %14s %7s\n", "prisms", "method", "ms", "growth", "triangles",
              "prism volume", "body volume", "closed");
  for (int method : {0, 1}) {
    double previous = 0.0;
    int previousSize = 0;
    for (int prisms : {500, 1250, 2500, 5000}) {
      const double ms = Ms(reporter, "BM_UnionPrisms/" + std::to_string(prisms) + "/" + std::to_string(method));
      const UnionResult& r = g_union[{prisms, method}];
      const double growth = previous > 0.0 ? std::log(ms / previous) / std::log(static_cast<double>(prisms) / previousSize) : 0.0;
      std::printf("%7d %6d %10.1f %8.2f %10zu %14.1f %14.1f %7s\n", prisms, method, ms, growth, r.triangles,
                  r.prismVolume, r.bodyVolume, r.closed ? "yes" : "NO");
      previous = ms;
      previousSize = prisms;
    }
  }
  std::printf("(growth: exponent of the time against the prism count from the size before)\n");
  return 0;
}
