// Scattered-point interpolation. The spline solves for n weights and a plane (n + 3 unknowns: the three
// extra rows make the weights orthogonal to constants and to x and y, so a plane is reproduced exactly);
// the multiquadric solves for n weights with the kernel sqrt(s + 1) and estimates with the same kernel,
// so both pass through their base points. Inverse distance weighs each base point by 1 / s.

#include "meshwork/match_chazhi.h"

#include <cmath>
#include <utility>
#include <vector>

using TriMesh::CKvPoint3d;

namespace {

/// Offset inside the spline kernel's logarithm, which keeps it finite at s = 0.
constexpr double kSplineLogOffset = 0.001;
/// Constant inside the multiquadric kernel's square root.
constexpr double kMultiquadricShift = 1.0;
/// Default squared plan distance of coincidence for inverse distance.
constexpr double kCoincidence = 0.000001;

/// Dot product of a[0..n) and b[0..n) in four interleaved partial sums, which keeps the multiply-adds of
/// the factorisation's inner loops independent of each other.
double Dot(const double* a, const double* b, size_t n)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        s0 += a[j] * b[j];
        s1 += a[j + 1] * b[j + 1];
        s2 += a[j + 2] * b[j + 2];
        s3 += a[j + 3] * b[j + 3];
    }
    for (; j < n; ++j)
        s0 += a[j] * b[j];
    return (s0 + s1) + (s2 + s3);
}

double SquaredPlanDist(double x, double y, const CKvPoint3d& p)
{
    return (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y);
}

double SplineKernel(double s)
{
    return s * std::log(s + kSplineLogOffset);
}

double MultiquadricKernel(double s)
{
    return std::sqrt(s + kMultiquadricShift);
}

}  // namespace

CKvMatchChaZhi::CKvMatchChaZhi() : m_nMethod(YangTiao), m_dTolerance(kCoincidence) {}

CKvMatchChaZhi::~CKvMatchChaZhi()
{
    ClearMatrix();
}

bool CKvMatchChaZhi::SetBase(InterPolationType method, const std::vector<CKvPoint3d>& points)
{
    m_nMethod = method;
    if (&points != &m_vecBasePt)
        m_vecBasePt = points;
    switch (method) {
    case YangTiao:
        return CalcYangTiaoChaZhiMatrix();
    case JingXiangJi:
        return CalcJingXiangJiChaZhiMatrix();
    case JiLiFanBi:
        return !m_vecBasePt.empty();
    }
    return false;
}

bool CKvMatchChaZhi::ChaZhiPt(CKvPoint3d& point) const
{
    switch (m_nMethod) {
    case YangTiao:
        return CalcYangTiaoChaZhi(point);
    case JingXiangJi:
        return CalcJingXingJiChaZhi(point);
    case JiLiFanBi:
        return CalcJiLiFanBiChaZhi(point);
    }
    return false;
}

void CKvMatchChaZhi::ClearMatrix()
{
    m_vecCoef.clear();
}

bool CKvMatchChaZhi::CalcYangTiaoChaZhiMatrix()
{
    ClearMatrix();
    const size_t n = m_vecBasePt.size();
    if (n == 0)
        return false;
    const size_t m = n + 3;
    std::vector<double> a(m * m, 0.0);
    std::vector<double> b(m, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const CKvPoint3d& pi = m_vecBasePt[i];
        double* row = &a[i * m];
        for (size_t j = 0; j < n; ++j)
            row[j] = i == j ? 0.0 : SplineKernel(SquaredPlanDist(pi.x, pi.y, m_vecBasePt[j]));
        row[n] = 1.0;
        row[n + 1] = pi.x;
        row[n + 2] = pi.y;
        a[n * m + i] = 1.0;
        a[(n + 1) * m + i] = pi.x;
        a[(n + 2) * m + i] = pi.y;
        b[i] = pi.z;
    }
    std::vector<double> x(m, 0.0);
    if (HSLUSystem(static_cast<long>(m), a.data(), b.data(), x.data()) != 0)
        return false;
    m_vecCoef = std::move(x);
    return true;
}

bool CKvMatchChaZhi::CalcJingXiangJiChaZhiMatrix()
{
    ClearMatrix();
    const size_t n = m_vecBasePt.size();
    if (n == 0)
        return false;
    std::vector<double> a(n * n, 0.0);
    std::vector<double> b(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const CKvPoint3d& pi = m_vecBasePt[i];
        for (size_t j = 0; j < n; ++j)
            a[i * n + j] = i == j ? 1.0 : MultiquadricKernel(SquaredPlanDist(pi.x, pi.y, m_vecBasePt[j]));
        b[i] = pi.z;
    }
    std::vector<double> x(n, 0.0);
    if (HSLUSystem(static_cast<long>(n), a.data(), b.data(), x.data()) != 0)
        return false;
    m_vecCoef = std::move(x);
    return true;
}

bool CKvMatchChaZhi::CalcYangTiaoChaZhi(CKvPoint3d& point) const
{
    const size_t n = m_vecBasePt.size();
    if (n == 0 || m_vecCoef.size() <= 2)
        return false;
    double z = m_vecCoef[n] + m_vecCoef[n + 1] * point.x + m_vecCoef[n + 2] * point.y;
    for (size_t i = 0; i < n; ++i)
        z += m_vecCoef[i] * SplineKernel(SquaredPlanDist(point.x, point.y, m_vecBasePt[i]));
    point.z = z;
    return true;
}

bool CKvMatchChaZhi::CalcJingXingJiChaZhi(CKvPoint3d& point) const
{
    const size_t n = m_vecBasePt.size();
    if (n == 0 || m_vecCoef.size() < n)
        return false;
    double z = 0.0;
    for (size_t i = 0; i < n; ++i)
        z += m_vecCoef[i] * MultiquadricKernel(SquaredPlanDist(point.x, point.y, m_vecBasePt[i]));
    point.z = z;
    return true;
}

bool CKvMatchChaZhi::CalcJiLiFanBiChaZhi(CKvPoint3d& point) const
{
    if (m_vecBasePt.empty())
        return false;
    double num = 0.0;
    double den = 0.0;
    for (const CKvPoint3d& p : m_vecBasePt) {
        const double s = SquaredPlanDist(point.x, point.y, p);
        if (s < m_dTolerance) {
            point.z = p.z;
            return true;
        }
        num += p.z / s;
        den += 1.0 / s;
    }
    point.z = num / den;
    return true;
}

long CKvMatchChaZhi::HSLUFactorization(long n, double* a, long* pivot)
{
    if (n < 1)
        return 0;
    const size_t sn = static_cast<size_t>(n);
    auto at = [a, sn](size_t i, size_t j) -> double& { return a[i * sn + j]; };
    // Column k is worked on in a contiguous copy: the sums run along rows of the factors and down the
    // column, and the copy keeps the column walk out of the row stride.
    std::vector<double> col(sn);
    for (size_t k = 0; k < sn; ++k) {
        for (size_t i = 0; i < sn; ++i)
            col[i] = at(i, k);
        // Upper part of column k.
        for (size_t i = 0; i < k; ++i)
            col[i] -= Dot(&a[i * sn], col.data(), i);
        // Lower part with the diagonal; the largest magnitude is the pivot (the first of equal ones).
        size_t p = k;
        double big = 0.0;
        for (size_t i = k; i < sn; ++i) {
            col[i] -= Dot(&a[i * sn], col.data(), k);
            if (std::fabs(col[i]) > big) {
                big = std::fabs(col[i]);
                p = i;
            }
        }
        for (size_t i = 0; i < sn; ++i)
            at(i, k) = col[i];
        if (big == 0.0)
            return -1;
        pivot[k] = static_cast<long>(p);
        if (p != k) {
            for (size_t j = 0; j < sn; ++j)
                std::swap(at(p, j), at(k, j));
        }
        const double d = at(k, k);
        for (size_t i = k + 1; i < sn; ++i)
            at(i, k) /= d;
    }
    return 0;
}

long CKvMatchChaZhi::HSLUSystem(long n, double* a, double* b, double* x)
{
    std::vector<long> pivot(n > 0 ? static_cast<size_t>(n) : 0);
    if (HSLUFactorization(n, a, pivot.data()) != 0)
        return -1;
    const size_t sn = static_cast<size_t>(n > 0 ? n : 0);
    for (size_t i = 0; i < sn; ++i) {
        std::swap(b[i], b[static_cast<size_t>(pivot[i])]);
        b[i] -= Dot(&a[i * sn], b, i);
    }
    for (size_t i = sn; i-- > 0;)
        b[i] = (b[i] - Dot(&a[i * sn + i + 1], b + i + 1, sn - i - 1)) / a[i * sn + i];
    for (size_t i = 0; i < sn; ++i)
        x[i] = b[i];
    return 0;
}
