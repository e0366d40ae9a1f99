// The thin-plate spline's system solved by preconditioned GMRES; see spline_solve.h.

#include "boreframe/building/spline_solve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include <Eigen/Dense>

#include "platform/core/large_pages.h"

namespace building_detail {

PackedSymmetric::PackedSymmetric(int m)
    : m_(m),
      bytes_(static_cast<std::size_t>(m) * (static_cast<std::size_t>(m) + 1) / 2 * sizeof(double)),
      p_(static_cast<double*>(platform::AllocateLarge(bytes_))) {}

PackedSymmetric::~PackedSymmetric() { platform::FreeLarge(p_, bytes_); }

namespace {

/// y = A x over the packed triangle, or y = |A| |x| when `magnitudes`: each column gives its row's sum
/// below the diagonal and adds its share to the rows below.
template <bool magnitudes>
void PackedProduct(const PackedSymmetric& a, const double* x, double* y) {
  const int m = a.Order();
  Eigen::Map<Eigen::VectorXd> out(y, m);
  out.setZero();
  for (int j = 0; j < m; ++j) {
    const double* column = a.Column(j);
    const int below = m - j - 1;
    const Eigen::Map<const Eigen::VectorXd> lower(column + 1, below);
    const Eigen::Map<const Eigen::VectorXd> rest(x + j + 1, below);
    if constexpr (magnitudes) {
      const double xj = std::fabs(x[j]);
      y[j] += std::fabs(column[0]) * xj + lower.cwiseAbs().dot(rest.cwiseAbs());
      out.segment(j + 1, below) += xj * lower.cwiseAbs();
    } else {
      y[j] += column[0] * x[j] + lower.dot(rest);
      out.segment(j + 1, below) += x[j] * lower;
    }
  }
}

}  // namespace

void PackedSymmetric::Product(const double* x, double* y) const { PackedProduct<false>(*this, x, y); }

void PackedSymmetric::MagnitudeProduct(const double* x, double* y) const { PackedProduct<true>(*this, x, y); }

void PackedSymmetric::Unpack(double* full) const {
  const std::size_t um = static_cast<std::size_t>(m_);
  for (int j = 0; j < m_; ++j) {
    const double* column = Column(j);
    for (int i = j; i < m_; ++i) {
      const std::size_t uj = static_cast<std::size_t>(j), ui = static_cast<std::size_t>(i);
      full[uj * um + ui] = full[ui * um + uj] = column[i - j];
    }
  }
}

namespace {

/// Points whose own coefficients one patch solve gives.
constexpr int kPatchOwnPoints = 48;
/// Points of a patch: its own and the nearest others around them, so that its own coefficients see
/// their neighbourhood on every side.
constexpr int kPatchPoints = 200;
/// Points per cell of the thinning that picks the coarse spline's points (one each).
constexpr int kCoarseCell = 12;
/// The coarse spline's points at most: its solve, like the patches', stays small beside a matrix product.
constexpr int kCoarsePointsMax = 1200;
/// Krylov steps between restarts, and in all.
constexpr int kRestart = 20;
constexpr int kMaxSteps = 300;
/// The residual's 2-norm over the right-hand side's at which the iteration stops.
constexpr double kStopResidual = 1e-13;
/// It stops as well once a restart no longer halves the residual: the residual has then reached the
/// rounding of the matrix product itself, which is where a factorisation's residual lies as well (for
/// known points a few metres apart among thousands, 1e-9 to 1e-7 of the right-hand side).
constexpr double kStalledShare = 0.5;
/// Below this residual (over the right-hand side's) each restart checks whether the equations are met
/// within rounding, and the iteration stops once they are.
constexpr double kNearRounding = 1e-5;
/// A stalled solution is taken when each equation's residual is within this many times the rounding of
/// the equation's own product (the machine epsilon times the sum of its terms' magnitudes); a
/// factorisation with partial pivoting comes within about ten. Otherwise the system is factorised.
constexpr double kRoundingTimes = 64.0;
/// Points whose spread across their main direction, squared, is below this share of their spread along
/// it lie on one line for a patch or the coarse spline: the affine part is then not determined by them,
/// and the whole system is left to the factorisation, which judges it.
constexpr double kFlatSpread = 1e-10;

using Eigen::MatrixXd;
using Eigen::VectorXd;

/// Splits `ids` (positions into kx, ky) by the median of the wider axis until each piece holds at most
/// `most` points; appends the pieces to `out`.
void SplitPoints(std::vector<int> ids, const double* kx, const double* ky, int most, std::vector<std::vector<int>>& out) {
  std::vector<std::vector<int>> todo;
  todo.push_back(std::move(ids));
  while (!todo.empty()) {
    std::vector<int> piece = std::move(todo.back());
    todo.pop_back();
    if (static_cast<int>(piece.size()) <= most) {
      out.push_back(std::move(piece));
      continue;
    }
    double lo[2] = {kx[piece[0]], ky[piece[0]]}, hi[2] = {lo[0], lo[1]};
    for (int i : piece) {
      lo[0] = std::min(lo[0], kx[i]), hi[0] = std::max(hi[0], kx[i]);
      lo[1] = std::min(lo[1], ky[i]), hi[1] = std::max(hi[1], ky[i]);
    }
    const double* axis = hi[0] - lo[0] >= hi[1] - lo[1] ? kx : ky;
    const auto mid = piece.begin() + static_cast<std::ptrdiff_t>(piece.size() / 2);
    std::nth_element(piece.begin(), mid, piece.end(), [axis](int a, int b) { return axis[a] < axis[b] || (axis[a] == axis[b] && a < b); });
    todo.emplace_back(piece.begin(), mid);
    todo.emplace_back(mid, piece.end());
  }
}

/// A small spline system over some of the points, factorised: the matrix's rows and columns of `points`,
/// and the affine part over them.
struct LocalSolve {
  std::vector<int> points;  ///< for a patch, its own points first
  int own = 0;              ///< a patch's own points
  Eigen::PartialPivLU<MatrixXd> lu;

  /// \return false when a pivot is zero or not a number, or the points lie on one line
  bool Factorise(const PackedSymmetric& a, const double* kx, const double* ky) {
    const int s = static_cast<int>(points.size());
    MatrixXd local = MatrixXd::Zero(s + 3, s + 3);
    for (int j = 0; j < s; ++j) {
      const int p = points[static_cast<std::size_t>(j)];
      for (int i = 0; i < s; ++i) local(i, j) = a.At(points[static_cast<std::size_t>(i)], p);
      local(j, s) = local(s, j) = 1.0;
      local(j, s + 1) = local(s + 1, j) = kx[p];
      local(j, s + 2) = local(s + 2, j) = ky[p];
    }
    lu.compute(local);
    const auto diagonal = lu.matrixLU().diagonal();
    for (int i = 0; i < s + 3; ++i)
      if (!(std::fabs(diagonal(i)) > 0.0) || !std::isfinite(diagonal(i))) return false;
    // The pivots' sizes say little (the kernel's values and the affine part's differ by many orders),
    // so the one way such a system goes singular, its points on one line, is judged from the points.
    double mx = 0.0, my = 0.0;
    for (int p : points) mx += kx[p], my += ky[p];
    mx /= s, my /= s;
    double sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (int p : points) {
      const double dx = kx[p] - mx, dy = ky[p] - my;
      sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
    }
    return sxx * syy - sxy * sxy > kFlatSpread * (sxx + syy) * (sxx + syy);
  }
};

/// A patch: of the inverse of its system only the rows of its own points are ever used, and only
/// against the columns of its points (the affine rows of a right-hand side are zero); kept as that
/// block, a patch's part of a step is one small product instead of two triangular solves.
struct Patch {
  std::vector<int> points;  ///< its own points first
  MatrixXd ownRows;         ///< own x points: the rows of its own points of the inverse

  bool Make(LocalSolve& local, const PackedSymmetric& a, const double* kx, const double* ky) {
    if (!local.Factorise(a, kx, ky)) return false;
    // The system is symmetric, so the rows of its inverse are its columns: solved for the unit vectors
    // of the own points.
    const int s = static_cast<int>(local.points.size());
    MatrixXd units = MatrixXd::Zero(s + 3, local.own);
    for (int k = 0; k < local.own; ++k) units(k, k) = 1.0;
    ownRows = local.lu.solve(units).topRows(s).transpose();
    if (!ownRows.allFinite()) return false;
    points = std::move(local.points);
    return true;
  }
};

/// The preconditioner: each patch gives its own points' coefficients from the spline through the patch;
/// the coarse spline adds its points' coefficients and gives the affine part.
class Preconditioner {
 public:
  bool Build(int n, const double* kx, const double* ky, const PackedSymmetric& a) {
    n_ = n;
    std::vector<int> all(static_cast<std::size_t>(n));
    std::iota(all.begin(), all.end(), 0);

    std::vector<std::vector<int>> owned;
    SplitPoints(all, kx, ky, kPatchOwnPoints, owned);
    patches_.resize(owned.size());
    std::vector<double> away(static_cast<std::size_t>(n));
    std::vector<int> order(static_cast<std::size_t>(n));
    std::vector<char> mine(static_cast<std::size_t>(n), 0);
    for (std::size_t p = 0; p < owned.size(); ++p) {
      // The patch: its own points, then the nearest others to their box.
      double lo[2] = {kx[owned[p][0]], ky[owned[p][0]]}, hi[2] = {lo[0], lo[1]};
      for (int i : owned[p]) {
        lo[0] = std::min(lo[0], kx[i]), hi[0] = std::max(hi[0], kx[i]);
        lo[1] = std::min(lo[1], ky[i]), hi[1] = std::max(hi[1], ky[i]);
        mine[static_cast<std::size_t>(i)] = 1;
      }
      LocalSolve patch;
      patch.points = owned[p];
      patch.own = static_cast<int>(owned[p].size());
      int others = 0;
      for (int i = 0; i < n; ++i) {
        if (mine[static_cast<std::size_t>(i)] != 0) continue;
        const double dx = std::max({lo[0] - kx[i], 0.0, kx[i] - hi[0]});
        const double dy = std::max({lo[1] - ky[i], 0.0, ky[i] - hi[1]});
        away[static_cast<std::size_t>(i)] = dx * dx + dy * dy;
        order[static_cast<std::size_t>(others++)] = i;
      }
      const int extra = std::min(others, kPatchPoints - patch.own);
      auto nearer = [&](int x, int y) {
        return away[static_cast<std::size_t>(x)] < away[static_cast<std::size_t>(y)] ||
               (away[static_cast<std::size_t>(x)] == away[static_cast<std::size_t>(y)] && x < y);
      };
      if (extra > 0) {
        std::nth_element(order.begin(), order.begin() + (extra - 1), order.begin() + others, nearer);
        patch.points.insert(patch.points.end(), order.begin(), order.begin() + extra);
      }
      for (int i : owned[p]) mine[static_cast<std::size_t>(i)] = 0;
      if (!patches_[p].Make(patch, a, kx, ky)) return false;
    }

    // The coarse spline: one point of each cell of a finer split.
    std::vector<std::vector<int>> cells;
    const int cell = std::max(kCoarseCell, (n + kCoarsePointsMax - 1) / kCoarsePointsMax);
    SplitPoints(all, kx, ky, cell, cells);
    coarse_.points.clear();
    for (const std::vector<int>& c : cells) coarse_.points.push_back(*std::min_element(c.begin(), c.end()));
    return coarse_.Factorise(a, kx, ky);
  }

  /// y = the preconditioner applied to v (both of order n + 3).
  void Apply(const VectorXd& v, VectorXd& y) const {
    y.setZero(n_ + 3);
    for (const Patch& patch : patches_) {
      const int s = static_cast<int>(patch.points.size());
      gathered_.resize(s);
      for (int i = 0; i < s; ++i) gathered_(i) = v(patch.points[static_cast<std::size_t>(i)]);
      own_.noalias() = patch.ownRows * gathered_;
      for (int i = 0; i < own_.size(); ++i) y(patch.points[static_cast<std::size_t>(i)]) = own_(i);
    }
    const int s = static_cast<int>(coarse_.points.size());
    VectorXd rhs(s + 3);
    for (int i = 0; i < s; ++i) rhs(i) = v(coarse_.points[static_cast<std::size_t>(i)]);
    for (int k = 0; k < 3; ++k) rhs(s + k) = v(n_ + k);
    const VectorXd solution = coarse_.lu.solve(rhs);
    for (int i = 0; i < s; ++i) y(coarse_.points[static_cast<std::size_t>(i)]) += solution(i);
    for (int k = 0; k < 3; ++k) y(n_ + k) = solution(s + k);
  }

 private:
  int n_ = 0;
  std::vector<Patch> patches_;
  LocalSolve coarse_;
  mutable VectorXd gathered_, own_;  ///< scratch of Apply
};

}  // namespace

bool SolveSplineIteratively(int n, const double* kx, const double* ky, const PackedSymmetric& a, const double* b,
                            double* c, SplineIterationReport* report) {
  const int m = n + 3;
  if (n < 3 || a.Order() != m) return false;
  Preconditioner preconditioner;
  if (!preconditioner.Build(n, kx, ky, a)) return false;

  const Eigen::Map<const VectorXd> rhs(b, m);
  auto product = [&](const VectorXd& x, VectorXd& y) {
    y.resize(m);
    a.Product(x.data(), y.data());
  };

  const double rhsNorm = rhs.norm();
  VectorXd x = VectorXd::Zero(m);
  if (!(rhsNorm > 0.0) || !std::isfinite(rhsNorm)) return false;

  // Restarted GMRES, preconditioned on the right: the residual it minimises is that of the system itself.
  MatrixXd basis(m, kRestart + 1);
  MatrixXd hessenberg = MatrixXd::Zero(kRestart + 1, kRestart);
  VectorXd cosines(kRestart), sines(kRestart), g(kRestart + 1);
  VectorXd r(m), w(m), z(m), ax(m);
  // Whether every equation is met within the rounding of its own product at x (residual r), which is as
  // close as any solve in double precision comes.
  auto withinRounding = [&](const VectorXd& at, const VectorXd& residuals) {
    VectorXd rounding(m);
    a.MagnitudeProduct(at.data(), rounding.data());
    for (int i = 0; i < m; ++i)
      if (!(std::fabs(residuals(i)) <= kRoundingTimes * std::numeric_limits<double>::epsilon() * rounding(i))) return false;
    return true;
  };
  int steps = 0;
  double residual = 1.0;
  bool withinItsRounding = false;  ///< the best solution is known to meet every equation within rounding
  VectorXd best = x;
  double bestResidual = std::numeric_limits<double>::infinity();
  for (;;) {
    product(x, ax);
    r = rhs - ax;
    const double beta = r.norm();
    residual = beta / rhsNorm;
    if (!std::isfinite(residual)) return false;
    const bool stalled = residual > kStalledShare * bestResidual;
    if (residual < bestResidual) {
      best = x;
      bestResidual = residual;
    }
    if (residual <= kStopResidual || stalled || steps >= kMaxSteps) break;
    // Not stalled, so x is the best met so far.
    if (residual <= kNearRounding && withinRounding(x, r)) {
      withinItsRounding = true;
      break;
    }
    basis.col(0) = r / beta;
    g.setZero();
    g(0) = beta;
    hessenberg.setZero();
    int j = 0;
    for (; j < kRestart && steps < kMaxSteps; ++j) {
      preconditioner.Apply(basis.col(j), z);
      product(z, w);
      ++steps;
      for (int i = 0; i <= j; ++i) {
        hessenberg(i, j) = basis.col(i).dot(w);
        w -= hessenberg(i, j) * basis.col(i);
      }
      hessenberg(j + 1, j) = w.norm();
      if (hessenberg(j + 1, j) > 0.0) basis.col(j + 1) = w / hessenberg(j + 1, j);
      for (int i = 0; i < j; ++i) {
        const double t = cosines(i) * hessenberg(i, j) + sines(i) * hessenberg(i + 1, j);
        hessenberg(i + 1, j) = -sines(i) * hessenberg(i, j) + cosines(i) * hessenberg(i + 1, j);
        hessenberg(i, j) = t;
      }
      const double h = std::hypot(hessenberg(j, j), hessenberg(j + 1, j));
      if (!(h > 0.0)) break;
      cosines(j) = hessenberg(j, j) / h;
      sines(j) = hessenberg(j + 1, j) / h;
      hessenberg(j, j) = h;
      hessenberg(j + 1, j) = 0.0;
      g(j + 1) = -sines(j) * g(j);
      g(j) = cosines(j) * g(j);
      if (std::fabs(g(j + 1)) <= kStopResidual * rhsNorm) {
        ++j;
        break;
      }
    }
    if (j == 0) break;
    // The step: the preconditioner applied to the basis combination that minimises the residual.
    const VectorXd y = hessenberg.topLeftCorner(j, j).triangularView<Eigen::Upper>().solve(g.head(j));
    preconditioner.Apply(basis.leftCols(j) * y, z);
    x += z;
  }
  if (report != nullptr) {
    report->steps = steps;
    report->residual = bestResidual;
  }
  for (int i = 0; i < m; ++i) c[i] = best(i);
  if (bestResidual <= kStopResidual || withinItsRounding) return true;
  product(best, ax);
  return withinRounding(best, rhs - ax);
}

}  // namespace building_detail
