// Scattered-point interpolation: the spline surface's preparation (CKvMatchChaZhi::SetBase, which copies
// the base points, builds the dense system of order n + 3 and solves it with the class's own LU
// factorisation) against building the same system and solving it with Eigen's PartialPivLU, for 200, 500
// and 1000 base points. Each run times the whole call, set-up included; the medians of the repetitions,
// their ratio, the relative residuals ||A x - b|| / ||b|| of both solutions and their largest difference
// are printed after the runs.

#include <benchmark/benchmark.h>

#include <Eigen/Dense>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "meshwork/match_chazhi.h"

/// Reaches the solved coefficients.
class CKvMatchChaZhiInspector
{
public:
    // The reference points into the surface itself, so it is valid only while that surface lives.
    // BM_SetBaseSpline copies the vector before its surface leaves scope.
    static const std::vector<double>& Coefficients(const CKvMatchChaZhi& m) { return m.m_vecCoef; }
};

namespace {

using TriMesh::CKvPoint3d;

// The table in main walks these sizes, while the runs take theirs from the Arg lists at the
// registrations. A size has to stand in both places: one given only here has no times and is
// skipped, one given only there is timed but not tabulated.
constexpr int kSizes[] = {200, 500, 1000};
constexpr int kRepetitions = 5;

/// n scattered base points over a 1.6 km site (origin-reduced coordinates), heights from a few waves.
const std::vector<CKvPoint3d>& BasePoints(int n)
{
    // Map entries keep their address when other sizes are added, so the references handed out stay
    // valid for the whole run.
    static std::map<int, std::vector<CKvPoint3d>> cache;
    std::vector<CKvPoint3d>& pts = cache[n];
    if (!pts.empty())
        return pts;
    // The seed depends on n alone (200 gives 8119), so both solvers and the residual check in main
    // see the same points, in each process anew.
    std::mt19937_64 gen(7919u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> coord(-800.0, 800.0);
    for (int i = 0; i < n; ++i) {
        const double x = coord(gen), y = coord(gen);
        pts.emplace_back(x, y, 40.0 + 6.0 * std::sin(x / 170.0) + 4.0 * std::cos(y / 230.0));
    }
    return pts;
}

/// The spline system of the base points, row-major, with its right-hand side.
void SplineSystem(const std::vector<CKvPoint3d>& pts, std::vector<double>& a, std::vector<double>& b)
{
    // Three unknowns follow the n point weights: a constant, an x and a y coefficient. For 200
    // points the order is 203, so a holds 203 x 203 = 41209 entries.
    const size_t n = pts.size(), m = n + 3;
    // The zero fill is part of the system: the diagonal, the 3 x 3 corner and the last three
    // right-hand sides are never written again. Those zero right-hand sides demand that the
    // weights, and their products with x and with y, sum to zero.
    a.assign(m * m, 0.0);
    b.assign(m, 0.0);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            if (i == j)
                continue;
            // s is the squared distance. Points 3 m apart in x and 4 m in y give s = 25 and an
            // entry of 25 ln(25.001), about 80.47. The added 0.001 keeps the logarithm finite when
            // two points coincide, where the entry becomes 0 and not NaN.
            const double s = (pts[i].x - pts[j].x) * (pts[i].x - pts[j].x) + (pts[i].y - pts[j].y) * (pts[i].y - pts[j].y);
            a[i * m + j] = s * std::log(s + 0.001);
        }
        // Each border value goes into its column and its mirrored row at once, which keeps the
        // matrix symmetric.
        a[i * m + n] = a[n * m + i] = 1.0;
        a[i * m + n + 1] = a[(n + 1) * m + i] = pts[i].x;
        a[i * m + n + 2] = a[(n + 2) * m + i] = pts[i].y;
        b[i] = pts[i].z;
    }
}

// Returns NaN when the solution does not have one value per equation, for instance when it is
// empty, so the table shows it plainly and x is not read past its end.
double Residual(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& x)
{
    const size_t m = b.size();
    if (x.size() != m)
        return NAN;
    double num = 0.0, den = 0.0;
    for (size_t i = 0; i < m; ++i) {
        double r = -b[i];
        for (size_t j = 0; j < m; ++j)
            r += a[i * m + j] * x[j];
        num += r * r;
        den += b[i] * b[i];
    }
    return std::sqrt(num / den);
}

// Takes a copy, so sorting leaves the recorded order alone. Five times give the third smallest; an
// even count gives the upper of the middle two, so 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Keyed by point count. Times are appended, one per repetition, while the solutions below are
// overwritten, so main compares the last ones.
std::map<int, std::vector<double>> g_oursMs, g_eigenMs;
std::map<int, std::vector<double>> g_oursX, g_eigenX;

void BM_SetBaseSpline(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<CKvPoint3d>& pts = BasePoints(n);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CKvMatchChaZhi surface;
        const bool solved = surface.SetBase(CKvMatchChaZhi::YangTiao, pts);
        // The clock stops before the bookkeeping, so copying the coefficients does not count
        // towards the time.
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        if (!solved)
            state.SkipWithError("singular");
        g_oursMs[n].push_back(spent.count() * 1e3);
        g_oursX[n] = CKvMatchChaZhiInspector::Coefficients(surface);
    }
}

void BM_EigenPartialPivLU(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<CKvPoint3d>& pts = BasePoints(n);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<double> a, b;
        SplineSystem(pts, a, b);
        const Eigen::Index m = static_cast<Eigen::Index>(b.size());
        // The map reads a in place; the row-major flag has to match the i * m + j layout that
        // SplineSystem writes.
        const Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> am(a.data(), m, m);
        const Eigen::Map<const Eigen::VectorXd> bm(b.data(), m);
        // Row exchanges are needed here because the diagonal is zero: plain elimination would
        // divide by zero at its first pivot. The result is stored as a VectorXd and not as auto,
        // since a lazy expression would refer to the factorisation after that temporary is gone.
        const Eigen::VectorXd x = Eigen::PartialPivLU<Eigen::MatrixXd>(Eigen::MatrixXd(am)).solve(bm);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        g_eigenMs[n].push_back(spent.count() * 1e3);
        g_eigenX[n].assign(x.data(), x.data() + x.size());
    }
}

}  // namespace

// One iteration per repetition makes every repetition one sample for the median. Manual time makes
// the library report the span measured in the loop.
BENCHMARK(BM_SetBaseSpline)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Repetitions(kRepetitions)->Iterations(1);
BENCHMARK(BM_EigenPartialPivLU)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Repetitions(kRepetitions)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nSpline surface preparation (medians of %d runs; ratio = SetBase / Eigen PartialPivLU, both with\n"
                "the system built; residual = ||A x - b|| / ||b|| on the system of order n + 3)\n",
                kRepetitions);
    std::printf("%8s %12s %12s %8s %14s %14s %14s\n", "points", "SetBase ms", "Eigen ms", "ratio", "our residual",
                "Eigen residual", "max |dx|/|x|");
    for (int n : kSizes) {
        // A command-line filter can leave out either solver; a ratio needs both, so the size is
        // then passed over.
        if (g_oursMs[n].empty() || g_eigenMs[n].empty())
            continue;
        // Built again outside the timing, as the common yardstick for both solutions. The residual
        // of SetBase is small only if the class sets up equivalent equations with its unknowns in
        // this same order.
        std::vector<double> a, b;
        SplineSystem(BasePoints(n), a, b);
        const std::vector<double>& ours = g_oursX[n];
        const std::vector<double>& eigen = g_eigenX[n];
        double diff = 0.0, scale = 0.0;
        for (size_t i = 0; i < ours.size() && i < eigen.size(); ++i) {
            // The largest difference is divided by Eigen's largest coefficient, not taken
            // coefficient by coefficient, so values near zero do not inflate it.
            diff = std::max(diff, std::fabs(ours[i] - eigen[i]));
            scale = std::max(scale, std::fabs(eigen[i]));
        }
        const double ourMs = Median(g_oursMs[n]), eigenMs = Median(g_eigenMs[n]);
        std::printf("%8d %12.2f %12.2f %8.2f %14.3e %14.3e %14.3e\n", n, ourMs, eigenMs, ourMs / eigenMs,
                    Residual(a, b, ours), Residual(a, b, eigen), scale > 0 ? diff / scale : 0.0);
    }
    return 0;
}
