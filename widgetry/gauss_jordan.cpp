/*
 * Solves the system and inverts the matrix in the same n passes. Each pass takes the largest entry
 * left as pivot, moves its row onto the diagonal, scales that row and clears the pivot column
 * elsewhere. The inverse grows in the cells the elimination frees, so its columns need reordering
 * at the end.
 */
#include "widgetry/gauss_jordan.h"

#include <cmath>
#include <utility>
#include <vector>

namespace widgetry {

namespace {

// Pivots smaller than this fraction of the largest value of the matrix count as zero.
constexpr double kSingularRelative = 1e-12;

}  // namespace

int gaussj(double* a, int n, double* b, int m) {
  if (a == nullptr || n < 1 || m < 0 || (m > 0 && b == nullptr)) return 0;
  double largest = 0.0;
  for (int i = 0; i < n * n; ++i) largest = std::fmax(largest, std::fabs(a[i]));
  if (largest == 0.0 || !std::isfinite(largest)) return 0;
  const double tiny = largest * kSingularRelative;

  std::vector<int> indxc(n), indxr(n), ipiv(n, 0);
  auto A = [a, n](int r, int c) -> double& { return a[r * n + c]; };
  auto B = [b, m](int r, int c) -> double& { return b[r * m + c]; };
  for (int i = 0; i < n; ++i) {
    double big = 0.0;
    int irow = -1, icol = -1;
    for (int j = 0; j < n; ++j) {
      if (ipiv[j] == 1) continue;
      for (int k = 0; k < n; ++k) {
        if (ipiv[k] == 0 && std::fabs(A(j, k)) >= big) {
          big = std::fabs(A(j, k));
          irow = j;
          icol = k;
        }
      }
    }
    if (icol < 0 || big <= tiny) return 0;
    ++ipiv[icol];
    // Exchanging the rows of a and b together keeps each equation with its right side, so b needs
    // no reordering.
    if (irow != icol) {
      for (int l = 0; l < n; ++l) std::swap(A(irow, l), A(icol, l));
      for (int l = 0; l < m; ++l) std::swap(B(irow, l), B(icol, l));
    }
    indxr[i] = irow;
    indxc[i] = icol;
    const double pivinv = 1.0 / A(icol, icol);
    // Writing 1 before the scaling leaves 1/pivot here: for a = 4, b = 8 the row becomes 0.25 and
    // 2.
    A(icol, icol) = 1.0;
    for (int l = 0; l < n; ++l) A(icol, l) *= pivinv;
    for (int l = 0; l < m; ++l) B(icol, l) *= pivinv;
    for (int ll = 0; ll < n; ++ll) {
      if (ll == icol) continue;
      // Saved first, because the cell is then zeroed to take -dum/pivot.
      const double dum = A(ll, icol);
      A(ll, icol) = 0.0;
      for (int l = 0; l < n; ++l) A(ll, l) -= A(icol, l) * dum;
      for (int l = 0; l < m; ++l) B(ll, l) -= B(icol, l) * dum;
    }
  }
  // Undo the column interchanges of the inverse, last first.
  for (int l = n - 1; l >= 0; --l) {
    if (indxr[l] != indxc[l]) {
      for (int k = 0; k < n; ++k) std::swap(A(k, indxr[l]), A(k, indxc[l]));
    }
  }
  return 1;
}

}  // namespace widgetry
