// Delaunay triangulation of terrain-like points: the mesh library's triangulator (AddVertex for each point,
// then Delaunay, which also rebuilds the mesh's octree) against CGAL's Delaunay_triangulation_2 on the same
// points, and the outline query (all boundary loops) on our result.
//
// Terrain-like points: a survey of lines 1 m apart with a point about every metre, each point jittered by
// up to 0.35 m, visited line by line in alternating directions as a surveyor walks them, heights from a
// few overlapping waves. The same points in shuffled order are run as well: the insertion order is kept
// by the triangulator, so this shows the cost of poor locality. After the benchmarks the times, the
// ratios and the growth from one size to the next are printed.

#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "meshwork/delaunay.h"
#include "meshwork/mesh_data.h"
#include "meshwork/mesh_query.h"
#include "meshwork/points.h"
#include "meshwork/polyline.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cgal2D = CGAL::Delaunay_triangulation_2<Kernel>;
using TriMesh::CKvPoint3d;

enum Order
{
    kSurvey = 0,
    kShuffled = 1
};

const std::vector<CKvPoint3d>& Points(int n, int order)
{
    static std::map<std::pair<int, int>, std::vector<CKvPoint3d>> cache;
    std::vector<CKvPoint3d>& pts = cache[{n, order}];
    if (!pts.empty())
        return pts;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    std::mt19937_64 gen(20240611u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> jitter(-0.35, 0.35);
    for (int row = 0; row < side && static_cast<int>(pts.size()) < n; ++row) {
        for (int k = 0; k < side && static_cast<int>(pts.size()) < n; ++k) {
            const int col = row % 2 == 0 ? k : side - 1 - k;
            const double x = 512000.0 + col + jitter(gen);
            const double y = 3345000.0 + row + jitter(gen);
            const double z = 40.0 + 6.0 * std::sin(col / 37.0) + 4.0 * std::cos(row / 23.0) +
                             1.5 * std::sin((col + row) / 11.0);
            pts.emplace_back(x, y, z);
        }
    }
    if (order == kShuffled)
        std::shuffle(pts.begin(), pts.end(), std::mt19937_64(7));
    return pts;
}

struct Result
{
    double seconds = 0;
    long triangles = 0;
};
std::map<std::pair<int, int>, Result> g_ours, g_outline;
std::map<int, Result> g_cgal;

void BM_Meshwork(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int order = static_cast<int>(state.range(1));
    const std::vector<CKvPoint3d>& pts = Points(n, order);
    for (auto _ : state) {
        TriMesh::CKvMeshData mesh;
        {
            TriMesh::CKvDelaunay delaunay(mesh);
            for (const CKvPoint3d& p : pts)
                delaunay.AddVertex(p);
            if (!delaunay.Delaunay() || delaunay.SkippedNum() != 0 || delaunay.MergedNum() != 0) {
                state.SkipWithError("triangulation failed or left points out");
                break;
            }
        }
        g_ours[{n, order}].triangles = static_cast<long>(mesh.TriNum());

        state.PauseTiming();  // the outline query is timed on its own
        const auto start = std::chrono::steady_clock::now();
        TriMesh::CKvMeshQuery query(mesh);
        std::vector<CKvPolyLine> loops;
        query.GetOutline(loops);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        g_outline[{n, order}] = Result{spent.count(), static_cast<long>(loops.size())};
        state.ResumeTiming();
        // The mesh is freed inside the timing, as a caller's would be.
    }
}

void BM_Cgal(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<CKvPoint3d>& pts = Points(n, kSurvey);
    std::vector<Kernel::Point_2> points;
    points.reserve(pts.size());
    for (const CKvPoint3d& p : pts)
        points.emplace_back(p.x, p.y);
    long faces = 0;
    for (auto _ : state) {
        Cgal2D dt;
        dt.insert(points.begin(), points.end());
        faces = static_cast<long>(dt.number_of_faces());
        benchmark::DoNotOptimize(faces);
    }
    g_cgal[n].triangles = faces;
}

void Sizes(benchmark::internal::Benchmark* b, bool withOrder)
{
    for (int order : {kSurvey, kShuffled}) {
        for (int n : {10000, 100000, 1000000}) {
            if (withOrder)
                b->Args({n, order});
            else if (order == kSurvey)
                b->Args({n});
        }
    }
    b->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(BM_Meshwork)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); });
BENCHMARK(BM_Cgal)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); });

/// Keeps the measured time per benchmark run (the last repetition's mean).
class Collector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const double sec = r.GetAdjustedRealTime() / 1e3;  // reported in milliseconds
            const std::string name = r.benchmark_name();
            int n = 0, order = 0;
            if (std::sscanf(name.c_str(), "BM_Meshwork/%d/%d", &n, &order) == 2)
                g_ours[{n, order}].seconds = sec;
            else if (std::sscanf(name.c_str(), "BM_Cgal/%d", &n) == 1)
                g_cgal[n].seconds = sec;
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nDelaunay of terrain-like points (seconds; ratio = ours / CGAL)\n");
    std::printf("%10s %-9s %10s %10s %7s %9s %9s %12s %7s\n", "points", "order", "ours", "CGAL", "ratio",
                "our tris", "CGAL tris", "outline (s)", "loops");
    for (int order : {kSurvey, kShuffled}) {
        double prev = 0;
        int prevN = 0;
        for (int n : {10000, 100000, 1000000}) {
            const Result& o = g_ours[{n, order}];
            const Result& c = g_cgal[n];
            const Result& l = g_outline[{n, order}];
            std::printf("%10d %-9s %10.4f %10.4f %7.2f %9ld %9ld %12.4f %7ld", n, order == kSurvey ? "survey" : "shuffled",
                        o.seconds, c.seconds, c.seconds > 0 ? o.seconds / c.seconds : 0.0, o.triangles, c.triangles,
                        l.seconds, l.triangles);
            if (prev > 0) {
                // n log n from prevN to n grows by (n log n) / (prevN log prevN).
                const double nlogn = (n * std::log(static_cast<double>(n))) / (prevN * std::log(static_cast<double>(prevN)));
                std::printf("   growth x%.1f (n log n: x%.1f)", o.seconds / prev, nlogn);
            }
            std::printf("\n");
            prev = o.seconds;
            prevN = n;
        }
    }
    return 0;
}
