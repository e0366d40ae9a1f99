#pragma once

// Internal to the mesh library: not exported. The in-circle test of the Delaunay triangulation.

#include <cmath>

#include "meshwork/compare.h"
#include "meshwork/tolerance.h"

/// \brief Position of P against the circumcircle of the plan triangle P1 P2 P3, in either orientation.
///
/// D = twice the signed area (positive counter-clockwise); a triangle with |D| <= 1e-6 has no usable circle.
/// The determinant T of the lifted points decides: |T| below 1e-6 (CompDouble) is "on the circle", so
/// points on the circle count as in conflict.
/// \retval 1  inside
/// \retval 0  on the circle
/// \retval -1 outside, or a flat triangle
inline int GetPtCircumPos2D(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double d = x1 * y2 + y1 * x3 + x2 * y3 - y1 * x2 - y2 * x3 - x1 * y3;
    if (std::fabs(d) <= meshwork::kTol)
        return -1;
    const double a = x1 - px, b = y1 - py;
    const double c = x2 - px, dd = y2 - py;
    const double e = x3 - px, f = y3 - py;
    const double t = (e * e + f * f) * (a * dd - b * c) + (c * c + dd * dd) * (b * e - a * f) +
                     (a * a + b * b) * (c * f - dd * e);
    // Away from the tolerance band the comparisons below are plain sign tests: |T| >= 2e-6 differs from
    // 1e-6 by at least 1e-6, so CompDouble orders it without its relative rule.
    if (std::fabs(t) >= 2 * meshwork::kTol)
        return (t > 0) == (d > 0) ? 1 : -1;
    if (CompDouble(std::fabs(t), meshwork::kTol) == -1)
        return 0;
    if (CompDouble(t, meshwork::kTol) == 1)
        return d > 0 ? 1 : -1;
    return d > 0 ? -1 : 1;
}
