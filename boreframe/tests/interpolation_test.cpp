// Scattered-data interpolation and its solvers: each interpolator at and between its known points, the
// singular systems leaving the targets alone, the dispatch, the LU solver on systems that need pivoting,
// against the hand-written factorisation across sizes and on pivots that are not numbers, and both
// Gauss-Seidel forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "boreframe/building/interpolation.h"
#include "boreframe/building/spline_solve.h"

namespace {

CArray<CDPoint> Points(std::initializer_list<CDPoint> list) {
  CArray<CDPoint> a;
  for (const CDPoint& p : list) a.Add(p);
  return a;
}

/// Known points on the plane z = 2 + 0.5 x - 0.25 y, in general position.
CArray<CDPoint> PlaneSamples() {
  CArray<CDPoint> a;
  const double xy[][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {4, 7}, {7, 3}};
  for (const auto& p : xy) a.Add(CDPoint(p[0], p[1], 2.0 + 0.5 * p[0] - 0.25 * p[1]));
  return a;
}

constexpr double kUnset = -12345.0;

/// Boreholes about 30 m apart at site coordinates, with a second, deeper value at the place of the
/// sixth (or within `apart` of it): the elimination need not meet an exactly zero pivot here.
CArray<CDPoint> SiteWithTwoValuesAtOnePlace(double apart) {
  CArray<CDPoint> a;
  for (int i = 0; i < 24; ++i) {
    const double x = 352.17 + 29.7 * (i % 5) + 3.1 * std::sin(i * 1.7), y = 18.43 + 31.3 * (i / 5) + 2.3 * std::cos(i * 2.9);
    a.Add(CDPoint(x, y, 25.0 + 0.01 * x - 0.02 * y + std::sin(0.1 * x)));
  }
  a.Add(CDPoint(a[5].x + apart, a[5].y - apart, a[5].z - 5.13));
  return a;
}

CArray<CDPoint> Targets() {
  return Points({CDPoint(0, 0, kUnset), CDPoint(5, 5, kUnset), CDPoint(2.5, 8.5, kUnset), CDPoint(10, 10, kUnset)});
}

}  // namespace

TEST(Interpolation, EachMethodReproducesItsKnownPoints) {
  const CArray<CDPoint> known = PlaneSamples();
  for (int method : {kChaZhiSpline, kChaZhiMultiquadric, kChaZhiShepard}) {
    CArray<CDPoint> targets;
    for (int i = 0; i < known.GetSize(); ++i) targets.Add(CDPoint(known[i].x, known[i].y, kUnset));
    ASSERT_EQ(QuMianChaZhi(known, targets, method), 1) << method;
    for (int i = 0; i < known.GetSize(); ++i) EXPECT_NEAR(targets[i].z, known[i].z, 1e-6) << method << " point " << i;
  }
}

TEST(Interpolation, SplineReproducesAPlaneEverywhere) {
  CArray<CDPoint> targets = Targets();
  ASSERT_EQ(CalYangTiaoChaZhi(PlaneSamples(), targets), 1);
  for (int i = 0; i < targets.GetSize(); ++i) {
    EXPECT_NEAR(targets[i].z, 2.0 + 0.5 * targets[i].x - 0.25 * targets[i].y, 1e-9) << i;
  }
  // The plain-array form gives the same values.
  const CArray<CDPoint> known = PlaneSamples();
  std::vector<double> kx, ky, kz, tx, ty, tz(4, kUnset);
  for (int i = 0; i < known.GetSize(); ++i) kx.push_back(known[i].x), ky.push_back(known[i].y), kz.push_back(known[i].z);
  for (int i = 0; i < targets.GetSize(); ++i) tx.push_back(targets[i].x), ty.push_back(targets[i].y);
  ASSERT_EQ(CalYangTiaoChaZhi(6, kx.data(), ky.data(), kz.data(), 4, tx.data(), ty.data(), tz.data()), 1);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(tz[static_cast<size_t>(i)], targets[i].z);
  EXPECT_EQ(CalYangTiaoChaZhi(-1, kx.data(), ky.data(), kz.data(), 4, tx.data(), ty.data(), tz.data()), -1);
}

TEST(Interpolation, ShepardWeightsByInverseSquaredDistance) {
  const CArray<CDPoint> known = Points({CDPoint(0, 0, 1.0), CDPoint(2, 0, 3.0)});
  CArray<CDPoint> targets = Points({CDPoint(1, 0, kUnset), CDPoint(0.5, 0, kUnset), CDPoint(0.001, 0.001, kUnset)});
  ASSERT_EQ(CalShepardChaZhi(known, targets), 1);
  EXPECT_DOUBLE_EQ(targets[0].z, 2.0);
  EXPECT_DOUBLE_EQ(targets[1].z, (1.0 / 0.25 + 3.0 / 2.25) / (1.0 / 0.25 + 1.0 / 2.25));
  EXPECT_DOUBLE_EQ(targets[2].z, 1.0);  // within the hit distance of the first point
  // A constant field stays constant.
  const CArray<CDPoint> flat = Points({CDPoint(0, 0, 7), CDPoint(5, 1, 7), CDPoint(-3, 4, 7)});
  CArray<CDPoint> more = Targets();
  ASSERT_EQ(CalShepardChaZhi(flat, more), 1);
  for (int i = 0; i < more.GetSize(); ++i) EXPECT_DOUBLE_EQ(more[i].z, 7.0);
}

TEST(Interpolation, FailuresLeaveTheTargetsUnchanged) {
  struct Case {
    const char* name;
    CArray<CDPoint> known;
    int method;
    int result;
  };
  const Case cases[] = {
      {"spline, all points on the x axis", Points({CDPoint(0, 0, 1), CDPoint(1, 0, 2), CDPoint(3, 0, 5)}), kChaZhiSpline, -1},
      {"spline, two values at one position",
       Points({CDPoint(0, 0, 1), CDPoint(0, 0, 2), CDPoint(4, 0, 5), CDPoint(0, 4, 5)}), kChaZhiSpline, -1},
      {"multiquadric, two values at one position", Points({CDPoint(1, 1, 1), CDPoint(1, 1, 2)}), kChaZhiMultiquadric, -1},
      {"spline, two values at one place of a site", SiteWithTwoValuesAtOnePlace(0.0), kChaZhiSpline, -1},
      {"spline, two values 0.0005 apart", SiteWithTwoValuesAtOnePlace(0.0005), kChaZhiSpline, -1},
      {"multiquadric, two values at one place of a site", SiteWithTwoValuesAtOnePlace(0.0), kChaZhiMultiquadric, -1},
      {"unknown method", PlaneSamples(), 3, 0},
      {"negative method", PlaneSamples(), -1, 0},
      {"shepard without known points", CArray<CDPoint>(), kChaZhiShepard, 0},
  };
  for (const Case& c : cases) {
    CArray<CDPoint> targets = Targets();
    EXPECT_EQ(QuMianChaZhi(c.known, targets, c.method), c.result) << c.name;
    for (int i = 0; i < targets.GetSize(); ++i) EXPECT_EQ(targets[i].z, kUnset) << c.name;
  }
}

TEST(LuSolver, SolvesSystemsThatNeedPivoting) {
  // The first pivot is 0: without a row swap the factorisation would divide by zero.
  double a[9] = {0, 2, 1, 1, 1, 1, 2, 1, 3};
  const double expected[3] = {1, -2, 3};
  double b[3];
  for (int i = 0; i < 3; ++i) b[i] = a[3 * i] * expected[0] + a[3 * i + 1] * expected[1] + a[3 * i + 2] * expected[2];
  double x[3] = {0, 0, 0};
  ASSERT_EQ(HSLUSystem(3, a, b, x), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], expected[i], 1e-12);

  double m[4] = {1, 2, 3, 4};
  int32_t pivots[2];
  ASSERT_EQ(HSLUFactorization(2, m, pivots), 0);
  EXPECT_EQ(pivots[0], 1);  // the row with the larger first entry leads
  EXPECT_DOUBLE_EQ(m[0], 3.0);
  EXPECT_DOUBLE_EQ(m[2], 1.0 / 3.0);  // L below the diagonal
  EXPECT_DOUBLE_EQ(m[3], 2.0 - 4.0 / 3.0);
}

TEST(LuSolver, SingularMatrixLeavesTheRightHandSide) {
  double a[4] = {1, 2, 2, 4};
  double b[2] = {3, 6};
  double x[2] = {-1, -1};
  EXPECT_EQ(HSLUSystem(2, a, b, x), -1);
  EXPECT_EQ(b[0], 3.0);
  EXPECT_EQ(b[1], 6.0);
  EXPECT_EQ(x[0], -1.0);
}

/// Solves by the hand-written Crout factorisation and its substitutions: the reference for the library LU.
std::vector<double> CroutSolve(int n, std::vector<double> a, std::vector<double> b) {
  std::vector<int32_t> pivots(static_cast<size_t>(n));
  if (HSLUFactorization(n, a.data(), pivots.data()) != 0) return {};
  const auto at = [&](int i, int j) { return a[static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(j)]; };
  for (int i = 0; i < n; ++i) {
    std::swap(b[static_cast<size_t>(i)], b[static_cast<size_t>(pivots[static_cast<size_t>(i)])]);
    for (int j = 0; j < i; ++j) b[static_cast<size_t>(i)] -= at(i, j) * b[static_cast<size_t>(j)];
  }
  for (int i = n - 1; i >= 0; --i) {
    for (int j = i + 1; j < n; ++j) b[static_cast<size_t>(i)] -= at(i, j) * b[static_cast<size_t>(j)];
    b[static_cast<size_t>(i)] /= at(i, i);
  }
  return b;
}

TEST(LuSolver, AgreesWithCroutAcrossSizes) {
  // Thin-plate spline systems over scattered sites (the matrices the surfaces solve, symmetric and
  // indefinite) and plain unsymmetric matrices, from one point to beyond the library's block size.
  unsigned state = 7;
  const auto uniform = [&state]() {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 8) & 0xFFFF) / 65536.0;
  };
  for (const int n : {1, 2, 3, 9, 40, 150, 400}) {
    for (const bool spline : {true, false}) {
      if (spline && n < 3) continue;  // fewer than three points leave the affine part undetermined
      const int m = spline ? n + 3 : n;
      std::vector<double> a(static_cast<size_t>(m) * static_cast<size_t>(m), 0.0), b(static_cast<size_t>(m), 0.0);
      const auto at = [&](int i, int j) -> double& { return a[static_cast<size_t>(i) * static_cast<size_t>(m) + static_cast<size_t>(j)]; };
      if (spline) {
        std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = 500000.0 + 900.0 * uniform(), y[static_cast<size_t>(i)] = 3000000.0 + 600.0 * uniform();
        for (int i = 0; i < n; ++i) {
          for (int j = 0; j < n; ++j) {
            const double dx = x[static_cast<size_t>(i)] - x[static_cast<size_t>(j)], dy = y[static_cast<size_t>(i)] - y[static_cast<size_t>(j)];
            const double r2 = dx * dx + dy * dy;
            at(i, j) = i == j ? 0.0 : r2 * std::log(r2 + 0.001);
          }
          at(i, n) = at(n, i) = 1.0;
          at(i, n + 1) = at(n + 1, i) = x[static_cast<size_t>(i)];
          at(i, n + 2) = at(n + 2, i) = y[static_cast<size_t>(i)];
          b[static_cast<size_t>(i)] = 20.0 * uniform() - 10.0;
        }
      } else {
        for (double& v : a) v = 2.0 * uniform() - 1.0;
        for (double& v : b) v = 2.0 * uniform() - 1.0;
      }
      const std::vector<double> expected = CroutSolve(m, a, b);
      ASSERT_EQ(expected.size(), static_cast<size_t>(m)) << n;
      // The solution's effect on the right-hand side is compared, as the surfaces use it: the values at
      // the known points.
      const std::vector<double> original = a;
      std::vector<double> x(static_cast<size_t>(m), 0.0), rhs = b;
      ASSERT_EQ(HSLUSystem(m, a.data(), rhs.data(), x.data()), 0) << n;
      for (int i = 0; i < m; ++i) EXPECT_EQ(rhs[static_cast<size_t>(i)], x[static_cast<size_t>(i)]);
      double worst = 0.0, scale = 0.0;
      for (int i = 0; i < m; ++i) {
        double ours = 0.0, crout = 0.0;
        for (int j = 0; j < m; ++j) {
          ours += original[static_cast<size_t>(i) * static_cast<size_t>(m) + static_cast<size_t>(j)] * x[static_cast<size_t>(j)];
          crout += original[static_cast<size_t>(i) * static_cast<size_t>(m) + static_cast<size_t>(j)] * expected[static_cast<size_t>(j)];
        }
        worst = std::max(worst, std::fabs(ours - crout));
        scale = std::max(scale, std::fabs(b[static_cast<size_t>(i)]));
      }
      EXPECT_LE(worst, 1e-7 * scale) << (spline ? "spline" : "plain") << " order " << m;
    }
  }
}

TEST(LuSolver, PivotsThatAreNotNumbersAreSingular) {
  // A NaN in the matrix reaches a pivot: the system is refused and the right-hand side left alone.
  for (const int at : {0, 4, 8}) {
    double a[9] = {4, 1, 2, 1, 5, 1, 2, 1, 6};
    a[at] = std::nan("");
    double b[3] = {1, 2, 3};
    double x[3] = {-1, -1, -1};
    EXPECT_EQ(HSLUSystem(3, a, b, x), -1) << at;
    EXPECT_EQ(b[0], 1.0);
    EXPECT_EQ(b[2], 3.0);
    EXPECT_EQ(x[1], -1.0);
  }
}

TEST(GaussSeidel, BothFormsConvergeOrReport) {
  // A diagonal system started from its normalised right-hand side is solved before the first sweep.
  const double diag[4] = {2, 0, 0, 4};
  const double rhs[2] = {2, 8};
  double x[2] = {0, 0}, change = -1.0;
  EXPECT_EQ(HSGaussSeidel(2, diag, rhs, x, change, 1), 0);
  EXPECT_EQ(change, 0.0);
  EXPECT_DOUBLE_EQ(x[0], 1.0);
  EXPECT_DOUBLE_EQ(x[1], 2.0);

  // A well-conditioned system converges from zero in both forms.
  const double flat[9] = {4, 1, 0, 1, 5, 2, 0, 2, 6};
  const double b[3] = {5, 8, 8};  // solution (1, 1, 1)
  double y[3] = {0, 0, 0};
  EXPECT_EQ(HSGaussSeidel(3, flat, b, y, change, 0), 0);
  for (double v : y) EXPECT_NEAR(v, 1.0, 1e-5);
  static double rows[kGaussSeidelFixedOrder][kGaussSeidelFixedOrder];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rows[i][j] = flat[3 * i + j];
  double z[3] = {0, 0, 0};
  EXPECT_EQ(HSGaussSeidel(rows, b, z, 3, change, 0), 0);
  for (double v : z) EXPECT_NEAR(v, 1.0, 1e-5);
}

TEST(GaussSeidel, RefusesWhatItCannotIterate) {
  // An all-zero column gives a zero diagonal in the normal equations: nothing is divided, x is kept.
  const double a[4] = {1, 0, 1, 0};
  const double b[2] = {1, 1};
  double x[2] = {7, 7}, change = 0.0;
  EXPECT_EQ(HSGaussSeidel(2, a, b, x, change, 1), -1);
  EXPECT_EQ(x[0], 7.0);
  EXPECT_EQ(x[1], 7.0);
  static double rows[kGaussSeidelFixedOrder][kGaussSeidelFixedOrder];
  double big[kGaussSeidelFixedOrder + 1] = {};
  EXPECT_EQ(HSGaussSeidel(rows, big, big, kGaussSeidelFixedOrder + 1, change, 1), -1);
}

namespace {

/// A generated site of known levels: `layout` 0 a jittered grid 30 m apart, 1 collars in clusters a few
/// metres across, 2 the grid at national-grid coordinates; levels a dipping, folded contact with
/// centimetre steps where thin layers come and go.
struct SplineSite {
  std::vector<double> x, y, z;
};

SplineSite MakeSplineSite(int layout, unsigned seed, int n) {
  SplineSite s;
  unsigned state = seed * 2654435761u + 12345u;
  auto uniform = [&state]() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  };
  const int across = static_cast<int>(std::ceil(std::sqrt(n)));
  const double ox = layout == 2 ? 512345.67 : 0.0, oy = layout == 2 ? 3456789.01 : 0.0;
  for (int i = 0; i < n; ++i) {
    double px, py;
    if (layout == 1) {
      const int cluster = i / 6;
      const double cx = 40.0 * (cluster % across) + 7.0 * uniform(), cy = 40.0 * (cluster / across) + 7.0 * uniform();
      px = cx + 4.0 * uniform(), py = cy + 4.0 * uniform();
    } else {
      px = 30.0 * (i % across) + 12.0 * uniform(), py = 30.0 * (i / across) + 12.0 * uniform();
    }
    const double step = uniform() < 0.2 ? 0.05 * std::floor(4.0 * uniform()) : 0.0;
    s.x.push_back(ox + px);
    s.y.push_back(oy + py);
    s.z.push_back(42.0 - 0.01 * px + 0.004 * py + 1.5 * std::sin(px / 120.0) * std::cos(py / 90.0) + step);
  }
  return s;
}

/// The spline's system over the site written out from the kernel: `a` row-major of order n + 3, `b` the
/// levels and three zeros.
void SplineSystem(const SplineSite& s, std::vector<double>& a, std::vector<double>& b) {
  const int n = static_cast<int>(s.x.size()), m = n + 3;
  a.assign(static_cast<size_t>(m) * static_cast<size_t>(m), 0.0);
  b.assign(static_cast<size_t>(m), 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double r2 = (s.x[i] - s.x[j]) * (s.x[i] - s.x[j]) + (s.y[i] - s.y[j]) * (s.y[i] - s.y[j]);
      a[static_cast<size_t>(i * m + j)] = i == j ? 0.0 : r2 * std::log(r2 + 0.001);
    }
    const double p[3] = {1.0, s.x[i], s.y[i]};
    for (int k = 0; k < 3; ++k) a[static_cast<size_t>(i * m + n + k)] = a[static_cast<size_t>((n + k) * m + i)] = p[k];
    b[static_cast<size_t>(i)] = s.z[i];
  }
}

/// The spline's values at the targets from its system solved by the LU solver.
std::vector<double> FactorisedSpline(const SplineSite& s, const std::vector<double>& tx, const std::vector<double>& ty) {
  const int n = static_cast<int>(s.x.size()), m = n + 3;
  std::vector<double> a, b;
  SplineSystem(s, a, b);
  std::vector<double> c(b.size());
  EXPECT_EQ(HSLUSystem(m, a.data(), b.data(), c.data()), 0);
  std::vector<double> v;
  for (size_t t = 0; t < tx.size(); ++t) {
    double z = c[n] + c[n + 1] * tx[t] + c[n + 2] * ty[t];
    for (int k = 0; k < n; ++k) {
      const double r2 = (tx[t] - s.x[k]) * (tx[t] - s.x[k]) + (ty[t] - s.y[k]) * (ty[t] - s.y[k]);
      z += c[k] * r2 * std::log(r2 + 0.001);
    }
    v.push_back(z);
  }
  return v;
}

}  // namespace

// Many known points are solved by iteration: over generated sites of several layouts and seeds it must
// take the iterative path and give the factorised spline's values within a micrometre, at its known
// points and between them.
TEST(SplineIteration, GivesTheFactorisedSplineOnGeneratedSites) {
  for (int layout = 0; layout < 3; ++layout) {
    for (unsigned seed = 1; seed <= 2; ++seed) {
      const SplineSite s = MakeSplineSite(layout, seed, 840);
      const int n = static_cast<int>(s.x.size());
      ASSERT_GE(n, building_detail::kSplineIterativeFrom);
      // The iteration itself takes the site: the path above a few hundred points is not the fallback.
      std::vector<double> a, b;
      SplineSystem(s, a, b);
      const int m = n + 3;
      building_detail::PackedSymmetric packed(m);
      for (int j = 0; j < m; ++j)
        for (int i = j; i < m; ++i) packed.Column(j)[i - j] = a[static_cast<size_t>(i * m + j)];
      std::vector<double> c(b.size());
      building_detail::SplineIterationReport report;
      EXPECT_TRUE(building_detail::SolveSplineIteratively(n, s.x.data(), s.y.data(), packed, b.data(), c.data(), &report))
          << "layout " << layout << " seed " << seed << ": " << report.steps << " steps, residual " << report.residual;

      // Targets: every tenth known point and points between them.
      CArray<CDPoint> known, targets;
      std::vector<double> tx, ty;
      for (int i = 0; i < n; ++i) known.Add(CDPoint(s.x[i], s.y[i], s.z[i]));
      for (int i = 0; i + 1 < n; i += 10) {
        for (double f : {0.0, 0.37}) {
          tx.push_back(s.x[i] + f * (s.x[i + 1] - s.x[i]));
          ty.push_back(s.y[i] + f * (s.y[i + 1] - s.y[i]) + 5.0 * f);
          targets.Add(CDPoint(tx.back(), ty.back(), kUnset));
        }
      }
      ASSERT_EQ(CalYangTiaoChaZhi(known, targets), 1);
      const std::vector<double> want = FactorisedSpline(s, tx, ty);
      for (int t = 0; t < targets.GetSize(); ++t)
        ASSERT_NEAR(targets[t].z, want[static_cast<size_t>(t)], 1e-6) << "layout " << layout << " seed " << seed << " target " << t;
      for (int t = 0; t < targets.GetSize(); t += 2)
        ASSERT_NEAR(targets[t].z, s.z[static_cast<size_t>(t / 2 * 10)], 1e-6) << "known point " << t / 2 * 10;
    }
  }
}

// The packed triangle reads as the whole symmetric matrix: its entries either side of the diagonal, its
// products (plain and of magnitudes) against the whole matrix's, and its unpacking, at orders from one up.
TEST(SplineIteration, PackedMatrixActsAsTheWholeMatrix) {
  for (int m : {1, 2, 3, 7, 64, 131}) {
    SCOPED_TRACE(m);
    std::mt19937 gen(static_cast<unsigned>(m));
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    std::vector<double> full(static_cast<size_t>(m) * static_cast<size_t>(m));
    building_detail::PackedSymmetric packed(m);
    for (int j = 0; j < m; ++j)
      for (int i = j; i < m; ++i) {
        const double v = value(gen);
        full[static_cast<size_t>(i * m + j)] = full[static_cast<size_t>(j * m + i)] = v;
        packed.Column(j)[i - j] = v;
      }
    std::vector<double> x(static_cast<size_t>(m)), y(static_cast<size_t>(m)), magnitudes(static_cast<size_t>(m));
    for (double& v : x) v = value(gen);
    packed.Product(x.data(), y.data());
    packed.MagnitudeProduct(x.data(), magnitudes.data());
    for (int i = 0; i < m; ++i) {
      long double want = 0.0L, wantMagnitude = 0.0L;
      for (int j = 0; j < m; ++j) {
        const double e = full[static_cast<size_t>(i * m + j)];
        EXPECT_EQ(packed.At(i, j), e);
        want += static_cast<long double>(e) * x[static_cast<size_t>(j)];
        wantMagnitude += std::fabs(static_cast<long double>(e) * x[static_cast<size_t>(j)]);
      }
      EXPECT_NEAR(y[static_cast<size_t>(i)], static_cast<double>(want), 1e-13 * static_cast<double>(wantMagnitude));
      EXPECT_NEAR(magnitudes[static_cast<size_t>(i)], static_cast<double>(wantMagnitude), 1e-13 * static_cast<double>(wantMagnitude));
    }
    std::vector<double> unpacked(full.size(), -1.0);
    packed.Unpack(unpacked.data());
    EXPECT_TRUE(unpacked == full);
  }
}

// Many known points on one line leave the spline's affine part undetermined: the system is singular as
// it is with a few points, and the targets are left alone.
TEST(SplineIteration, PointsOnOneLineAreStillSingular) {
  CArray<CDPoint> known, targets = Targets();
  for (int i = 0; i < 2 * building_detail::kSplineIterativeFrom; ++i)
    known.Add(CDPoint(100.0 + 3.0 * i, 50.0 + 1.5 * i, 10.0 + std::sin(0.1 * i)));
  EXPECT_EQ(CalYangTiaoChaZhi(known, targets), -1);
  for (int t = 0; t < targets.GetSize(); ++t) EXPECT_EQ(targets[t].z, kUnset);
}
