// Scattered-data interpolation: thin-plate spline, multiquadric radial basis and Shepard weighting, with
// the dense LU solvers (Crout's method, partial pivoting, no implicit row scaling, and the blocked LU of the
// Eigen library that the interpolations solve by) and a Gauss-Seidel solver on the normal equations.
//
// The spline and the multiquadric solve their interpolation matrix directly (the spline's is kept as its
// lower triangle and unpacked for the solve): a singular system (coincident plan positions, collinear
// points under the spline's affine part) shows as an exactly zero pivot that the caller can react to. A
// spline through thousands of known points (a contact met by every borehole of a large site) is solved by
// iteration instead (spline_solve.h): the factorisation's n^3 would be most of a model's building there.

#include "boreframe/building/interpolation.h"

#include <cmath>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "boreframe/building/spline_solve.h"
#include "platform/core/large_pages.h"
#include "platform/core/single_round.h"

namespace {

/// The spline kernel's shift that keeps the logarithm finite at r = 0.
constexpr double kSplineLogShift = 0.001;
/// Shepard: a target closer than this (squared plan distance) to a known point takes its value.
constexpr double kShepardHitSquared = 1e-5;
/// Gauss-Seidel: converged once a sweep changes no unknown by more than this (relative).
constexpr double kGaussSeidelTolerance = 1e-6;
/// Gauss-Seidel: sweeps before giving up.
constexpr int kGaussSeidelMaxSweeps = 2000;
/// Gauss-Seidel, flat form: below this magnitude an unknown's change is taken as absolute.
constexpr double kGaussSeidelRelativeFloor = 1e-5;

/// Metres per plan axis (a millimetre, the step coordinates are given in): known points closer than this
/// in x and in y share one place, and their rows of the spline matrix are equal up to rounding.
constexpr double kSplineSamePlace = 0.001;

double SplineKernel(double r2) { return r2 * std::log(r2 + kSplineLogShift); }

/// Whether two of the points share one place in plan. Their rows of the interpolation matrix are then
/// equal, or equal up to rounding: the factorisation may not meet an exactly zero pivot and would hand back
/// a surface with spikes of any size, so such a system counts as singular before it is solved.
bool TwoAtOnePlace(int n, const double* x, const double* y) {
  std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  std::sort(order.begin(), order.end(), [x](int a, int b) { return x[a] < x[b]; });
  for (size_t i = 0; i < order.size(); ++i) {
    for (size_t j = i + 1; j < order.size() && x[order[j]] - x[order[i]] < kSplineSamePlace; ++j) {
      if (std::fabs(y[order[j]] - y[order[i]]) < kSplineSamePlace) return true;
    }
  }
  return false;
}

double Squared(double dx, double dy) { return dx * dx + dy * dy; }

/// Thin-plate spline on plain coordinate lists; writes tz only when the solve succeeds.
int SplineCore(int n, const double* kx, const double* ky, const double* kz, int nt, const double* tx,
               const double* ty, double* tz) {
  if (TwoAtOnePlace(n, kx, ky)) return -1;
  const int m = n + 3;
  const size_t um = static_cast<size_t>(m);
  // The system's lower triangle, a column per known point (then the affine part's three): the kernel once
  // for each pair, every entry written. At thousands of known points it is still hundreds of megabytes.
  auto a = std::make_unique<building_detail::PackedSymmetric>(m);
  std::vector<double> b(um, 0.0);
  std::vector<double> c(um, 0.0);
  for (int j = 0; j < n; ++j) {
    double* column = a->Column(j);
    column[0] = 0.0;
    for (int i = j + 1; i < n; ++i) column[i - j] = SplineKernel(Squared(kx[i] - kx[j], ky[i] - ky[j]));
    column[n - j] = 1.0;
    column[n + 1 - j] = kx[j];
    column[n + 2 - j] = ky[j];
    b[static_cast<size_t>(j)] = kz[j];
  }
  for (int j = n; j < m; ++j)
    for (int i = j; i < m; ++i) a->Column(j)[i - j] = 0.0;
  // Many known points: by iteration, which comes to the factorisation's coefficients within rounding at a
  // fraction of its cost; a system it cannot bring there is factorised, which also judges whether it is
  // singular. The factorisation works on the whole matrix, unpacked (the triangle goes first).
  const bool iterated = n >= building_detail::kSplineIterativeFrom &&
                        building_detail::SolveSplineIteratively(n, kx, ky, *a, b.data(), c.data());
  if (!iterated) {
    std::vector<double, platform::LargePageAllocator<double>> full(um * um);
    a->Unpack(full.data());
    a.reset();
    if (HSLUSystem(m, full.data(), b.data(), c.data()) != 0) return -1;
  }
  for (int t = 0; t < nt; ++t) {
    double v = c[static_cast<size_t>(n)] + c[static_cast<size_t>(n + 1)] * tx[t] + c[static_cast<size_t>(n + 2)] * ty[t];
    for (int k = 0; k < n; ++k) v += c[static_cast<size_t>(k)] * SplineKernel(Squared(tx[t] - kx[k], ty[t] - ky[k]));
    tz[t] = v;
  }
  return 1;
}

double Rounded(double v) { return platform::RoundToSingle(v); }

double Multiquadric(double r2) { return std::sqrt(r2 + 1.0); }

}  // namespace

int QuMianChaZhi(const CArray<CDPoint>& known, CArray<CDPoint>& targets, int method) {
  switch (method) {
    case kChaZhiSpline:
      return CalYangTiaoChaZhi(known, targets);
    case kChaZhiMultiquadric:
      return CalJingXiangJiHanShu(known, targets);
    case kChaZhiShepard:
      return CalShepardChaZhi(known, targets);
    default:
      return 0;
  }
}

int CalYangTiaoChaZhi(const CArray<CDPoint>& known, CArray<CDPoint>& targets) {
  const int n = known.GetSize(), nt = targets.GetSize();
  std::vector<double> kx(static_cast<size_t>(n)), ky(static_cast<size_t>(n)), kz(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    kx[static_cast<size_t>(i)] = known[i].x;
    ky[static_cast<size_t>(i)] = known[i].y;
    kz[static_cast<size_t>(i)] = known[i].z;
  }
  std::vector<double> tx(static_cast<size_t>(nt)), ty(static_cast<size_t>(nt)), tz(static_cast<size_t>(nt));
  for (int i = 0; i < nt; ++i) {
    tx[static_cast<size_t>(i)] = targets[i].x;
    ty[static_cast<size_t>(i)] = targets[i].y;
  }
  if (SplineCore(n, kx.data(), ky.data(), kz.data(), nt, tx.data(), ty.data(), tz.data()) != 1) return -1;
  for (int i = 0; i < nt; ++i) targets[i].z = tz[static_cast<size_t>(i)];
  return 1;
}

int CalYangTiaoChaZhi(int32_t nKnown, const double* kx, const double* ky, const double* kz, int32_t nTarget,
                      const double* tx, const double* ty, double* tz) {
  if (nKnown < 0 || nTarget < 0) return -1;
  if (nKnown > 0 && (kx == nullptr || ky == nullptr || kz == nullptr)) return -1;
  if (nTarget > 0 && (tx == nullptr || ty == nullptr || tz == nullptr)) return -1;
  return SplineCore(nKnown, kx, ky, kz, nTarget, tx, ty, tz);
}

int CalJingXiangJiHanShu(const CArray<CDPoint>& known, CArray<CDPoint>& targets) {
  const int n = known.GetSize();
  std::vector<double> kx(static_cast<size_t>(n)), ky(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    kx[static_cast<size_t>(i)] = Rounded(known[i].x);
    ky[static_cast<size_t>(i)] = Rounded(known[i].y);
  }
  if (TwoAtOnePlace(n, kx.data(), ky.data())) return -1;
  std::vector<double> a(static_cast<size_t>(n) * static_cast<size_t>(n));
  std::vector<double> b(static_cast<size_t>(n)), c(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const size_t k = static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(j);
      a[k] = i == j ? 1.0 : Multiquadric(Squared(kx[static_cast<size_t>(i)] - kx[static_cast<size_t>(j)],
                                                 ky[static_cast<size_t>(i)] - ky[static_cast<size_t>(j)]));
    }
    b[static_cast<size_t>(i)] = known[i].z;
  }
  if (HSLUSystem(n, a.data(), b.data(), c.data()) != 0) return -1;
  for (int t = 0; t < targets.GetSize(); ++t) {
    const double x = Rounded(targets[t].x), y = Rounded(targets[t].y);
    double v = 0.0;
    for (int k = 0; k < n; ++k) {
      v += c[static_cast<size_t>(k)] * Multiquadric(Squared(x - kx[static_cast<size_t>(k)], y - ky[static_cast<size_t>(k)]));
    }
    targets[t].z = v;
  }
  return 1;
}

int CalShepardChaZhi(const CArray<CDPoint>& known, CArray<CDPoint>& targets) {
  const int n = known.GetSize();
  if (n == 0) return 0;  // no known value to weight: nothing sensible to give the targets
  for (int t = 0; t < targets.GetSize(); ++t) {
    CDPoint& target = targets[t];
    double weighted = 0.0, weights = 0.0;
    bool hit = false;
    for (int k = 0; k < n; ++k) {
      const double d2 = Squared(target.x - known[k].x, target.y - known[k].y);
      if (d2 < kShepardHitSquared) {
        target.z = known[k].z;
        hit = true;
        break;
      }
      weighted += known[k].z / d2;
      weights += 1.0 / d2;
    }
    if (!hit) target.z = weighted / weights;
  }
  return 1;
}

int HSLUFactorization(int32_t n, double* a, int32_t* pivots) {
  if (n < 0) return -1;
  const size_t un = static_cast<size_t>(n);
  auto row = [&](int i) { return a + static_cast<size_t>(i) * un; };
  // Column i is worked on in a contiguous copy: every sum then runs along a row of `a` and along the copy,
  // in the same order of operations as on the matrix itself, so the factors are the same to the bit.
  std::vector<double> column(un);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) column[static_cast<size_t>(k)] = row(k)[i];
    for (int j = 0; j < i; ++j) {
      const double* rj = row(j);
      double sum = column[static_cast<size_t>(j)];
      for (int k = 0; k < j; ++k) sum -= rj[k] * column[static_cast<size_t>(k)];
      column[static_cast<size_t>(j)] = sum;
    }
    double largest = 0.0;
    int pivotRow = i;
    for (int j = i; j < n; ++j) {
      const double* rj = row(j);
      double sum = column[static_cast<size_t>(j)];
      for (int k = 0; k < i; ++k) sum -= rj[k] * column[static_cast<size_t>(k)];
      column[static_cast<size_t>(j)] = sum;
      if (std::fabs(sum) > largest) {
        largest = std::fabs(sum);
        pivotRow = j;
      }
    }
    for (int k = 0; k < n; ++k) row(k)[i] = column[static_cast<size_t>(k)];
    if (largest == 0.0) return -1;
    pivots[i] = pivotRow;
    if (pivotRow != i) std::swap_ranges(row(pivotRow), row(pivotRow) + n, row(i));
    const double reciprocal = 1.0 / row(i)[i];
    for (int j = i + 1; j < n; ++j) row(j)[i] *= reciprocal;
  }
  return 0;
}

int HSLUSystem(int32_t n, double* a, double* b, double* x) {
  if (n < 0) return -1;
  if (n == 0) return 0;
  // Eigen's blocked LU with partial pivoting: the same factorisation as Crout's, worked out in cache-sized
  // blocks, so a system of thousands of known points solves in a fraction of the time; the results differ
  // from the hand-written loop by rounding only. The rows of `a` read as columns are its transpose, which
  // is factorised in place and solved transposed: no copy of the matrix is made. (The interpolation
  // matrices are symmetric, so the pivots are those of the rows.)
  Eigen::Map<Eigen::MatrixXd> transposed(a, n, n);
  const Eigen::PartialPivLU<Eigen::Ref<Eigen::MatrixXd>> lu(transposed);
  // An exactly zero pivot is a singular system, and so is a pivot that is not a number: the solve would
  // hand back values that are not numbers either.
  const auto diagonal = lu.matrixLU().diagonal();
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(diagonal(i)) > 0.0) || !std::isfinite(diagonal(i))) return -1;
  const Eigen::VectorXd solution = lu.transpose().solve(Eigen::Map<const Eigen::VectorXd>(b, n));
  for (int i = 0; i < n; ++i) b[i] = x[i] = solution(i);
  return 0;
}

namespace {

/// Gauss-Seidel on the normal equations of the order-n matrix whose element (i, j) `elem` gives.
/// `absoluteBelow`: below this magnitude of x[i] a change counts as absolute (0 means only at x[i] = 0).
template <class Elem>
int GaussSeidelCore(int n, Elem elem, const double* b, double* x, double& change, int start, double absoluteBelow) {
  const size_t un = static_cast<size_t>(n);
  std::vector<double> c(un * un, 0.0), d(un, 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double sum = 0.0;
      for (int k = 0; k < n; ++k) sum += elem(k, i) * elem(k, j);
      c[static_cast<size_t>(i) * un + static_cast<size_t>(j)] = sum;
    }
    double sum = 0.0;
    for (int k = 0; k < n; ++k) sum += elem(k, i) * b[k];
    d[static_cast<size_t>(i)] = sum;
  }
  // A zero diagonal (an all-zero column) leaves that unknown free: there is nothing to iterate towards.
  for (int i = 0; i < n; ++i) {
    if (c[static_cast<size_t>(i) * un + static_cast<size_t>(i)] == 0.0) return -1;
  }
  for (int i = 0; i < n; ++i) {
    const double diag = c[static_cast<size_t>(i) * un + static_cast<size_t>(i)];
    d[static_cast<size_t>(i)] /= diag;
    const double scale = -1.0 / diag;
    for (int j = 0; j < n; ++j) c[static_cast<size_t>(i) * un + static_cast<size_t>(j)] *= scale;
  }
  if (start == 1) {
    for (int i = 0; i < n; ++i) x[i] = d[static_cast<size_t>(i)];
  }
  for (int sweep = 0; sweep < kGaussSeidelMaxSweeps; ++sweep) {
    change = 0.0;
    for (int i = 0; i < n; ++i) {
      double delta = d[static_cast<size_t>(i)];
      for (int j = 0; j < n; ++j) delta += c[static_cast<size_t>(i) * un + static_cast<size_t>(j)] * x[j];
      x[i] += delta;
      const bool relative = absoluteBelow > 0.0 ? std::fabs(x[i]) > absoluteBelow : x[i] != 0.0;
      const double step = std::fabs(relative ? delta / x[i] : delta);
      if (step > change) change = step;
    }
    if (change <= kGaussSeidelTolerance) return 0;
  }
  return -1;
}

}  // namespace

int HSGaussSeidel(int32_t n, const double* a, const double* b, double* x, double& change, int start) {
  if (n < 0) return -1;
  const size_t un = static_cast<size_t>(n);
  auto elem = [a, un](int i, int j) { return a[static_cast<size_t>(i) * un + static_cast<size_t>(j)]; };
  return GaussSeidelCore(n, elem, b, x, change, start, kGaussSeidelRelativeFloor);
}

int HSGaussSeidel(const double (*a)[kGaussSeidelFixedOrder], const double* b, double* x, int32_t n, double& change,
                  int start) {
  if (n < 0 || n > kGaussSeidelFixedOrder) return -1;  // the rows hold no more columns than that
  auto elem = [a](int i, int j) { return a[i][j]; };
  return GaussSeidelCore(n, elem, b, x, change, start, 0.0);
}
