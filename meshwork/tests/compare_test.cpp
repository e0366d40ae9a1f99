// Tolerance comparison: absolute 1e-6, with a relative rule for two non-zero values below 1.

#include <gtest/gtest.h>

#include "meshwork/compare.h"

namespace {

struct CompareCase {
    double a;
    double b;
    int expected;
};

class CompDoubleTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompDoubleTable, ComparesWithinTolerance)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(CompDouble(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // The comparison is antisymmetric.
    EXPECT_EQ(CompDouble(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
}

INSTANTIATE_TEST_SUITE_P(
    Values, CompDoubleTable,
    ::testing::Values(
        // Exactly equal, and equal within 1e-6 at magnitude 1 and above.
        CompareCase{3.25, 3.25, 0}, CompareCase{1.0, 1.0000005, 0}, CompareCase{100.0, 100.0000009, 0},
        CompareCase{-7.0, -7.0000009, 0},
        // At and just past the absolute tolerance.
        CompareCase{1.0, 1.0000011, -1}, CompareCase{1.0, 1.0000009, 0}, CompareCase{2.0, 1.999998, 1}, CompareCase{500000.0, 500000.000002, -1},
        // Large coordinates: the tolerance stays absolute.
        CompareCase{3000000.0, 3000000.0000005, 0},
        // Below 1: two non-zero values must also agree to a relative 1e-6.
        CompareCase{2e-7, 1e-7, 1}, CompareCase{-3e-7, 3e-7, -1}, CompareCase{0.5, 0.500001, -1},
        CompareCase{0.5, 0.5000001, 0}, CompareCase{0.1, 0.1000005, -1}, CompareCase{0.1, 0.10000000005, 0},
        // Zero against a small value: equal within the absolute tolerance.
        CompareCase{0.0, 5e-7, 0}, CompareCase{0.0, -9.9e-7, 0}, CompareCase{0.0, 1e-6, -1},
        // Either magnitude reaching 1 switches the relative rule off.
        CompareCase{0.9999995, 1.0, 0}, CompareCase{-1.0, -0.9999995, 0}));

}  // namespace
