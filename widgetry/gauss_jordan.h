#pragma once
// gaussj: Gauss-Jordan elimination with full pivoting, solving a square linear system in place.

#include "widgetry/widgetry_export.h"

namespace widgetry {

/// Solves a * X = b for m right-hand columns and inverts a, in place. a holds n x n values row after row
/// (a[i * n + j] is row i, column j) and becomes the inverse; b holds n x m values row after row and
/// becomes the solutions. Full pivoting keeps the elimination stable.
/// \return 1 solved; 0 when a is singular (a pivot below 1e-12 of the matrix's largest value, or zero),
///         when n < 1 or m < 0, or an array is null; on 0 both arrays hold partial work and must not be used.
WIDGETRY_API int gaussj(double* a, int n, double* b, int m);

}  // namespace widgetry
