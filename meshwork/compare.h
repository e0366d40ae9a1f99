#pragma once

#include "meshwork/meshwork_export.h"

/// \brief Three-way comparison of two doubles with the mesh library's tolerance.
///
/// Two values are equal when they differ by less than 1e-6, except that two non-zero values whose larger
/// magnitude is below 1 must also agree to a relative 1e-6 (so 1e-7 and 2e-7 differ, 0 and 5e-7 are
/// equal, -3e-7 and 3e-7 differ).
/// \retval -1 a lies below b
/// \retval  0 a equals b within tolerance
/// \retval  1 a lies above b
MESHWORK_API int CompDouble(double a, double b);
