#pragma once
// The thin-plate spline's system solved by iteration, for spline systems of many known points.
//
// A dense factorisation of the spline's system costs n^3 for n known points: at thousands of boreholes it
// is most of a model's building. The system is solved here instead by GMRES, each step one product with
// the stored matrix (n^2), preconditioned by small dense solves: the spline through the points of each
// patch of neighbouring points (which gives the coefficients of the patch's own points) and a coarse
// spline through a thinned set of all points (which carries the smooth part across the site). A few tens
// of steps bring the residual to rounding, and the coefficients are those of the direct solve up to it.

#include "boreframe/boreframe_export.h"

namespace building_detail {

/// What the iteration did.
struct SplineIterationReport {
  int steps = 0;          ///< matrix products taken
  double residual = 0.0;  ///< the residual's 2-norm over the right-hand side's
};

/// Known points from which the spline's system is solved by iteration rather than factorised: below
/// about this many the factorisation is as quick.
constexpr int kSplineIterativeFrom = 800;

/// Solves the spline's system a * c = b of order n + 3 by preconditioned GMRES. `a` is the symmetric
/// system matrix, column-major or row-major alike (read only), `kx`, `ky` the known points' plan
/// positions. \return whether the residual came within rounding; when not (points on one line, a system
/// too badly conditioned), c is unspecified and the caller factorises instead
BOREFRAME_API bool SolveSplineIteratively(int n, const double* kx, const double* ky, const double* a, const double* b,
                                          double* c, SplineIterationReport* report = nullptr);

}  // namespace building_detail
