#include "meshwork/compare.h"

#include <algorithm>
#include <cmath>

#include "meshwork/tolerance.h"

int CompDouble(double a, double b)
{
    if (a == b)
        return 0;
    const double d = a - b;
    if (std::fabs(d) >= meshwork::kTol)
        return a < b ? -1 : 1;
    // Within the absolute tolerance: values near zero must also agree relatively, unless one of them is
    // exactly zero.
    if (a == 0.0 || b == 0.0)
        return 0;
    const double m = std::max(std::fabs(a), std::fabs(b));
    if (m >= 1.0)
        return 0;
    if (std::fabs(d) / m < meshwork::kTol)
        return 0;
    return a < b ? -1 : 1;
}
