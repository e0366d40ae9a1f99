#pragma once
// Scattered-data interpolation of heights (or any value carried in z) at plan points, and the dense
// solvers behind it. Known points give x, y (plan position) and z (value); target points give x and y
// and receive z.
//
// Methods, numbered as the project's interpolation setting numbers them:
//   0 thin-plate spline   K(r^2) = r^2 ln(r^2 + 0.001) with an affine part (n + 3 unknowns)
//   1 multiquadric        phi(r^2) = sqrt(r^2 + 1), plan coordinates rounded to single precision first
//   2 inverse distance    Shepard weights 1/d^2; a target within d^2 < 1e-5 of a known point takes its z
//
// The spline and the multiquadric solve a dense system with Crout's LU factorisation and partial pivoting:
// O(n^3) time and O(n^2) memory in the number of known points. From 800 known points the
// spline's system is solved by preconditioned iteration instead, O(n^2) a step, with the same
// coefficients within rounding. Matrices are dense and row-major: element
// (i, j) of an order-n matrix is at index i * n + j.

#include <cstdint>

#include "boreframe/boreframe_export.h"
#include "platform/core/collections.h"
#include "scenecore/components/dpoint.h"

/// Method numbers of QuMianChaZhi.
enum ChaZhiMethod {
  kChaZhiSpline = 0,        ///< thin-plate spline (CalYangTiaoChaZhi)
  kChaZhiMultiquadric = 1,  ///< multiquadric radial basis (CalJingXiangJiHanShu)
  kChaZhiShepard = 2        ///< inverse-distance weighting (CalShepardChaZhi)
};

/// Order of the largest system the fixed-size Gauss-Seidel form holds (its rows have this many columns).
constexpr int kGaussSeidelFixedOrder = 128;

/// Interpolates the targets' z from the known points with `method` (ChaZhiMethod).
/// \return the chosen function's result (1 done, -1 singular system with the targets unchanged); 0 for
///         any other method, targets unchanged
BOREFRAME_API int QuMianChaZhi(const CArray<CDPoint>& known, CArray<CDPoint>& targets, int method);

/// Thin-plate spline through the known points.
/// \retval 1 every target's z was set
/// \retval -1 the system is singular (for example all known points on one line, or two within 0.001 of one
///         plan position in x and y); the targets are unchanged
BOREFRAME_API int CalYangTiaoChaZhi(const CArray<CDPoint>& known, CArray<CDPoint>& targets);
/// The same spline on plain arrays: `nKnown` known points (kx[i], ky[i], kz[i]) and `nTarget` targets
/// (tx[i], ty[i]) whose values go to tz[i]. Results as the array form; a negative count or a null array
/// where a count asks for entries gives -1 with nothing written.
BOREFRAME_API int CalYangTiaoChaZhi(int32_t nKnown, const double* kx, const double* ky, const double* kz,
                                    int32_t nTarget, const double* tx, const double* ty, double* tz);
/// Multiquadric radial basis through the known points. \return 1 done, -1 singular, two known points
/// within 0.001 of one plan position included (targets unchanged)
BOREFRAME_API int CalJingXiangJiHanShu(const CArray<CDPoint>& known, CArray<CDPoint>& targets);
/// Inverse-distance (Shepard) weighting in double precision.
/// \return 1 done; 0 when there are no known points, the targets unchanged
BOREFRAME_API int CalShepardChaZhi(const CArray<CDPoint>& known, CArray<CDPoint>& targets);

/// Crout's LU factorisation with partial pivoting of the order-n matrix `a`, in place: L below the
/// diagonal (unit diagonal implied), U on and above it. pivots[i] receives the row swapped into row i.
/// \return 0, or -1 when a pivot column is exactly zero (the matrix is then partly factorised)
BOREFRAME_API int HSLUFactorization(int32_t n, double* a, int32_t* pivots);
/// Solves a * x = b by a blocked LU factorisation with partial pivoting, the solution that of Crout's method
/// up to rounding. Works in `a`, which is left holding the factors of its transpose, and overwrites `b`
/// with the solution, then copies it into `x`.
/// \return 0, or -1 when the matrix is singular: a pivot exactly zero or not a number (b and x unchanged)
BOREFRAME_API int HSLUSystem(int32_t n, double* a, double* b, double* x);
/// Gauss-Seidel on the normal equations (a^T a) x = a^T b of the order-n matrix `a` (flat, row-major).
/// With start 1 the iteration starts from the normalised right-hand side, otherwise from x as passed.
/// `change` receives the last sweep's largest relative change.
/// \return 0 converged (change <= 1e-6), -1 not converged within 2000 sweeps, or -1 at once when a
///         diagonal entry of a^T a is zero (a column of `a` is all zero; nothing is divided, x unchanged)
BOREFRAME_API int HSGaussSeidel(int32_t n, const double* a, const double* b, double* x, double& change, int start);
/// The same on rows of kGaussSeidelFixedOrder columns. An order above kGaussSeidelFixedOrder or below 0
/// gives -1 with nothing read or written.
BOREFRAME_API int HSGaussSeidel(const double (*a)[kGaussSeidelFixedOrder], const double* b, double* x, int32_t n,
                                double& change, int start);
