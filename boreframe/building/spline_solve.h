#pragma once
// The thin-plate spline's system solved by iteration, for spline systems of many known points.
//
// A dense factorisation of the spline's system costs n^3 for n known points: at thousands of boreholes it
// is most of a model's building. The system is solved here instead by GMRES, each step one product with
// the stored matrix (n^2), preconditioned by small dense solves: the spline through the points of each
// patch of neighbouring points (which gives the coefficients of the patch's own points) and a coarse
// spline through a thinned set of all points (which carries the smooth part across the site). A few tens
// of steps bring the residual to rounding, and the coefficients are those of the direct solve up to it.

#include <cstddef>

#include "boreframe/boreframe_export.h"

namespace building_detail {

/// The spline's symmetric system matrix of order m, kept as its lower triangle column by column: column j
/// holds rows j to m - 1 in one run. It takes half the memory of the whole matrix, each pair of points is
/// written once, and a product with it reads each entry once, in order. Taken on large pages where the
/// system offers them; the entries are not cleared (the filler writes every one).
class BOREFRAME_API PackedSymmetric {
 public:
  explicit PackedSymmetric(int m);
  ~PackedSymmetric();
  PackedSymmetric(const PackedSymmetric&) = delete;
  PackedSymmetric& operator=(const PackedSymmetric&) = delete;

  int Order() const { return m_; }
  /// Column j from its diagonal down: rows j to m - 1.
  double* Column(int j) { return p_ + Offset(j); }
  const double* Column(int j) const { return p_ + Offset(j); }
  /// The entry of row i and column j, either side of the diagonal.
  double At(int i, int j) const { return i >= j ? Column(j)[i - j] : Column(i)[j - i]; }
  /// y = A x; x and y hold m values each and do not overlap.
  void Product(const double* x, double* y) const;
  /// y = |A| |x|: for each row, the sum of its terms' magnitudes (the scale of the row's rounding).
  void MagnitudeProduct(const double* x, double* y) const;
  /// The whole matrix into `full` (m * m values), column by column; being symmetric, it reads the same
  /// row by row.
  void Unpack(double* full) const;

 private:
  std::size_t Offset(int j) const {
    // m + (m - 1) + ... + (m - j + 1) entries come before column j.
    const std::size_t uj = static_cast<std::size_t>(j);
    return uj * (2 * static_cast<std::size_t>(m_) - uj + 1) / 2;
  }
  int m_;
  std::size_t bytes_;
  double* p_;
};

/// What the iteration did.
struct SplineIterationReport {
  int steps = 0;          ///< matrix products taken
  double residual = 0.0;  ///< the residual's 2-norm over the right-hand side's
};

/// Known points from which the spline's system is solved by iteration rather than factorised: below
/// about this many the factorisation is as quick.
constexpr int kSplineIterativeFrom = 800;

/// Solves the spline's system a * c = b of order n + 3 by preconditioned GMRES. `a` is the system matrix
/// (read only), `kx`, `ky` the known points' plan positions. \return whether the residual came within
/// rounding; when not (points on one line, a system too badly conditioned), c is unspecified and the
/// caller factorises instead
BOREFRAME_API bool SolveSplineIteratively(int n, const double* kx, const double* ky, const PackedSymmetric& a,
                                          const double* b, double* c, SplineIterationReport* report = nullptr);

}  // namespace building_detail
