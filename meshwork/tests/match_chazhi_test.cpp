// Scattered-point interpolation: inverse distance, the spline with its plane, the multiquadric through
// its base points, and the LU solver underneath.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "meshwork/match_chazhi.h"

using TriMesh::CKvPoint3d;

/// Reaches the private solver and coefficients.
class CKvMatchChaZhiInspector
{
public:
    static long Solve(long n, double* a, double* b, double* x) { return CKvMatchChaZhi::HSLUSystem(n, a, b, x); }
    static long Factorise(long n, double* a, long* pivot) { return CKvMatchChaZhi::HSLUFactorization(n, a, pivot); }
    static const std::vector<double>& Coefficients(const CKvMatchChaZhi& m) { return m.m_vecCoef; }
};

namespace {

using Pts = std::vector<CKvPoint3d>;

double Estimate(const CKvMatchChaZhi& m, double x, double y, bool* made = nullptr)
{
    CKvPoint3d p(x, y, -999.0);
    const bool ok = m.ChaZhiPt(p);
    if (made)
        *made = ok;
    return p.z;
}

const Pts kScattered{{0.0, 0.0, 1.0}, {10.0, 0.0, 4.0}, {0.0, 10.0, -2.0}, {10.0, 10.0, 3.0},
                     {4.0, 6.0, 7.5}, {7.0, 2.0, 0.5}, {2.5, 8.0, 2.0}};

TEST(InverseDistance, ExactAtABasePointAndConstantOverAConstantField)
{
    CKvMatchChaZhi m;
    EXPECT_TRUE(m.SetBase(CKvMatchChaZhi::JiLiFanBi, kScattered));
    // Within the coincidence tolerance (squared plan distance below 1e-6) the base z is taken as it is.
    EXPECT_EQ(Estimate(m, 4.0 + 5e-4, 6.0), 7.5);
    // Weights 1/s: halfway between two points of z 1 and 4 only, the mean.
    CKvMatchChaZhi two;
    two.SetBase(CKvMatchChaZhi::JiLiFanBi, {{0.0, 0.0, 1.0}, {2.0, 0.0, 4.0}});
    EXPECT_DOUBLE_EQ(Estimate(two, 1.0, 0.0), 2.5);
    // Weights 1/s: at (1, 0) the point (0, 0) weighs 1 and (3, 0) weighs 1/4.
    two.SetBase(CKvMatchChaZhi::JiLiFanBi, {{0.0, 0.0, 1.0}, {3.0, 0.0, 6.0}});
    EXPECT_DOUBLE_EQ(Estimate(two, 1.0, 0.0), (1.0 + 6.0 / 4.0) / 1.25);

    Pts flat = kScattered;
    for (CKvPoint3d& p : flat)
        p.z = 5.0;
    m.SetBase(CKvMatchChaZhi::JiLiFanBi, flat);
    for (double x : {-20.0, 3.3, 55.0})
        EXPECT_NEAR(Estimate(m, x, 1.7), 5.0, 1e-12);
}

TEST(Spline, ReproducesBasePointsAndAPlane)
{
    CKvMatchChaZhi m;
    ASSERT_TRUE(m.SetBase(CKvMatchChaZhi::YangTiao, kScattered));
    EXPECT_EQ(CKvMatchChaZhiInspector::Coefficients(m).size(), kScattered.size() + 3);
    for (const CKvPoint3d& p : kScattered)
        EXPECT_NEAR(Estimate(m, p.x, p.y), p.z, 1e-9);

    Pts plane = kScattered;
    for (CKvPoint3d& p : plane)
        p.z = 3.0 + 0.5 * p.x - 0.25 * p.y;
    ASSERT_TRUE(m.SetBase(CKvMatchChaZhi::YangTiao, plane));
    for (double x : {-5.0, 2.0, 13.0})
        for (double y : {-1.0, 4.5, 20.0})
            EXPECT_NEAR(Estimate(m, x, y), 3.0 + 0.5 * x - 0.25 * y, 1e-8);
}

TEST(Spline, PointsOnOneLineLeaveTheEstimateUnmade)
{
    CKvMatchChaZhi m;
    const Pts line{{0.0, 0.0, 1.0}, {1.0, 0.0, 2.0}, {3.0, 0.0, 0.0}, {6.0, 0.0, 5.0}};
    EXPECT_FALSE(m.SetBase(CKvMatchChaZhi::YangTiao, line));
    EXPECT_TRUE(CKvMatchChaZhiInspector::Coefficients(m).empty());
    bool made = true;
    EXPECT_EQ(Estimate(m, 2.0, 1.0, &made), -999.0);
    EXPECT_FALSE(made);
    // No base points at all: nothing to solve, nothing to estimate, for every method.
    for (auto method : {CKvMatchChaZhi::YangTiao, CKvMatchChaZhi::JingXiangJi, CKvMatchChaZhi::JiLiFanBi}) {
        EXPECT_FALSE(m.SetBase(method, {}));
        EXPECT_EQ(Estimate(m, 2.0, 1.0, &made), -999.0);
        EXPECT_FALSE(made);
    }
}

TEST(RadialBasis, PassesThroughItsBasePoints)
{
    CKvMatchChaZhi m;
    // One base point of z 2: the weight is 2 and the estimate 2 * sqrt(s + 1), 2 at the point itself.
    ASSERT_TRUE(m.SetBase(CKvMatchChaZhi::JingXiangJi, {{1.0, 1.0, 2.0}}));
    ASSERT_EQ(CKvMatchChaZhiInspector::Coefficients(m).size(), 1u);
    EXPECT_DOUBLE_EQ(CKvMatchChaZhiInspector::Coefficients(m)[0], 2.0);
    EXPECT_DOUBLE_EQ(Estimate(m, 1.0, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(Estimate(m, 4.0, 5.0), 2.0 * std::sqrt(26.0));

    ASSERT_TRUE(m.SetBase(CKvMatchChaZhi::JingXiangJi, kScattered));
    for (const CKvPoint3d& p : kScattered)
        EXPECT_NEAR(Estimate(m, p.x, p.y), p.z, 1e-9);
}

TEST(LuSolver, SolvesWithARowSwapAndRefusesASingularMatrix)
{
    // The first column's largest entry is in the last row: the factorisation swaps rows 0 and 2.
    double a[9] = {1.0, 2.0, 3.0, 2.0, 5.0, 3.0, 4.0, 1.0, 8.0};
    double b[3] = {14.0, 21.0, 30.0};  // x = (1, 2, 3)
    double x[3] = {0.0, 0.0, 0.0};
    ASSERT_EQ(CKvMatchChaZhiInspector::Solve(3, a, b, x), 0);
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 2.0, 1e-12);
    EXPECT_NEAR(x[2], 3.0, 1e-12);

    double f[9] = {1.0, 2.0, 3.0, 2.0, 5.0, 3.0, 4.0, 1.0, 8.0};
    long pivot[3] = {-1, -1, -1};
    ASSERT_EQ(CKvMatchChaZhiInspector::Factorise(3, f, pivot), 0);
    EXPECT_EQ(pivot[0], 2);

    // Third row = first + second: singular, and x keeps its values.
    double s[9] = {1.0, 2.0, 3.0, 0.0, 1.0, 1.0, 1.0, 3.0, 4.0};
    double sb[3] = {1.0, 2.0, 3.0};
    double sx[3] = {7.0, 8.0, 9.0};
    EXPECT_EQ(CKvMatchChaZhiInspector::Solve(3, s, sb, sx), -1);
    EXPECT_EQ(sx[0], 7.0);
    EXPECT_EQ(sx[1], 8.0);
    EXPECT_EQ(sx[2], 9.0);
    // Order 0: nothing to do.
    EXPECT_EQ(CKvMatchChaZhiInspector::Factorise(0, s, pivot), 0);
}

}  // namespace
