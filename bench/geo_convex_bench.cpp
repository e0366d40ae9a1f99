// Plan convex hull: CKvGeoConvex::Convex against CGAL's convex_hull_2 on 100,000 random points, spread
// uniformly over a square (a small hull) and over a disc (a larger hull). Each run times the whole call,
// CGAL's including the conversion of the points to its own type; the medians of the repetitions and their
// ratio are printed after the runs, with a check that both found the same hull vertices.

#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/convex_hull_2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "meshwork/geo_convex.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using TriMesh::CKvPoint3d;

// Two benchmarks hull the same cached point set and leave, for each spread, their run times in
// milliseconds and the vertices of the latest hull in namespace-level maps. main reads those maps
// for its table, so the benchmarks have to run first. Both stop their own clock before copying the
// hull out, which keeps that copying out of the reported time.
constexpr int kPoints = 100000;
constexpr int kRepetitions = 7;
enum Spread { kSquare = 0, kDisc = 1 };

// Fills the set for a spread on first use and hands out the same one afterwards, so both sides get
// identical input. Callers fetch it before their timing loop. The reference stays good when the
// other spread is added, since std::map does not move its elements.
const std::vector<CKvPoint3d>& Points(int spread)
{
    static std::map<int, std::vector<CKvPoint3d>> cache;
    std::vector<CKvPoint3d>& pts = cache[spread];
    if (!pts.empty())
        return pts;
    std::mt19937_64 gen(1234567u + static_cast<unsigned>(spread));
    std::uniform_real_distribution<double> u(-1000.0, 1000.0);
    while (static_cast<int>(pts.size()) < kPoints) {
        const double x = u(gen), y = u(gen);
        // Rejects draws outside radius 1000: (900, 500) gives 1,060,000 > 1e6 and is drawn again.
        // The loop counts accepted points, so the disc also ends with kPoints.
        if (spread == kDisc && x * x + y * y > 1e6)
            continue;
        pts.emplace_back(x, y, 0.01 * x);
    }
    return pts;
}

// Sorts its own copy, so the caller's list keeps run order. Seven times give index 3, the fourth
// smallest; an even count gives the upper of the two middle values.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::map<int, std::vector<double>> g_oursMs, g_cgalMs;
std::map<int, std::vector<std::pair<double, double>>> g_oursHull, g_cgalHull;

void BM_Convex(benchmark::State& state)
{
    const int spread = static_cast<int>(state.range(0));
    const std::vector<CKvPoint3d>& pts = Points(spread);
    for (auto _ : state) {
        std::vector<CKvPoint3d> hull;
        const auto start = std::chrono::steady_clock::now();
        const int result = CKvGeoConvex::Convex(pts, hull);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        if (result != 1)
            state.SkipWithError("no hull");
        g_oursMs[spread].push_back(spent.count() * 1e3);
        // Times accumulate over the repetitions, but the hull is replaced, so the last run's hull
        // is compared.
        g_oursHull[spread].clear();
        for (const CKvPoint3d& p : hull)
            g_oursHull[spread].emplace_back(p.x, p.y);
    }
}

void BM_CgalConvexHull2(benchmark::State& state)
{
    const int spread = static_cast<int>(state.range(0));
    const std::vector<CKvPoint3d>& pts = Points(spread);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<Kernel::Point_2> in;
        in.reserve(pts.size());
        for (const CKvPoint3d& p : pts)
            in.emplace_back(p.x, p.y);
        std::vector<Kernel::Point_2> hull;
        CGAL::convex_hull_2(in.begin(), in.end(), std::back_inserter(hull));
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        g_cgalMs[spread].push_back(spent.count() * 1e3);
        g_cgalHull[spread].clear();
        for (const Kernel::Point_2& p : hull)
            g_cgalHull[spread].emplace_back(p.x(), p.y());
    }
}

}  // namespace

// One iteration per repetition puts one time per repetition in the list that Median reads.
BENCHMARK(BM_Convex)->Arg(kSquare)->Arg(kDisc)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Repetitions(kRepetitions)->Iterations(1);
BENCHMARK(BM_CgalConvexHull2)->Arg(kSquare)->Arg(kDisc)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Repetitions(kRepetitions)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nConvex hull of %d random points (medians of %d runs; ratio = Convex / CGAL convex_hull_2)\n",
                kPoints, kRepetitions);
    std::printf("%8s %10s %10s %8s %12s %12s %10s\n", "spread", "ours ms", "CGAL ms", "ratio", "our hull", "CGAL hull",
                "same");
    const char* names[] = {"square", "disc"};
    for (int spread : {kSquare, kDisc}) {
        // A benchmark filter on the command line can leave one side without runs; no ratio exists
        // then, so the row is dropped.
        if (g_oursMs[spread].empty() || g_cgalMs[spread].empty())
            continue;
        // Sorting copies removes differences in start vertex and direction. The comparison is then
        // exact, with no tolerance, and a repeated or additional vertex counts as a difference.
        std::vector<std::pair<double, double>> a = g_oursHull[spread], b = g_cgalHull[spread];
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        const double ours = Median(g_oursMs[spread]), cgal = Median(g_cgalMs[spread]);
        std::printf("%8s %10.2f %10.2f %8.2f %12zu %12zu %10s\n", names[spread], ours, cgal, ours / cgal, a.size(),
                    b.size(), a == b ? "yes" : "NO");
    }
    return 0;
}
