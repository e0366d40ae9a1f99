// Delaunay triangulation of terrain-like points: the mesh library's triangulator (AddVertex for each point,
// then Delaunay, which also rebuilds the mesh's octree) against CGAL's Delaunay_triangulation_2 on the same
// points, and the outline query (all boundary loops) on our result.
//
// Terrain-like points: a survey of lines 1 m apart with a point about every metre, each point jittered by
// up to 0.35 m, visited line by line in alternating directions as a surveyor walks them, heights from a
// few overlapping waves. The same points in shuffled order are run as well (CGAL is given them shuffled
// too): the insertion order is kept by our triangulator, so this shows the cost of poor locality. Every
// case runs three repetitions in this process; the summary takes their median and the heap's peak growth
// during one call (every operator new counted). The 1e6 cases are also run in fresh processes of this
// program, where the memory is not warm yet: three calls each, ours and CGAL's taking turns, and the
// medians are reported. After the benchmarks the times, the ratios, the peak memory and the growth from
// one size to the next are printed.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include "recording_reporter.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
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

// Heap accounting: the bytes held and the most held since the last ResetPeak. The replaced operators
// pair malloc with free themselves; GCC cannot see that once it inlines them into each other.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<long long> g_heapNow{0}, g_heapPeak{0};

void* operator new(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    const long long now = g_heapNow += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void operator delete(void* p) noexcept
{
    if (p == nullptr)
        return;
    g_heapNow -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

/// Starts a peak measurement; the return value is the base to subtract.
long long ResetPeak()
{
    g_heapPeak = g_heapNow.load();
    return g_heapNow.load();
}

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
    double peakMB = 0;  // the heap's largest growth during one call
};
std::map<std::pair<int, int>, Result> g_ours, g_outline, g_cgal;

/// Our whole call: a mesh, AddVertex for every point, Delaunay, the mesh freed. Returns the triangles, or
/// -1 when the triangulation failed or left points out.
long RunOurs(const std::vector<CKvPoint3d>& pts)
{
    TriMesh::CKvMeshData mesh;
    TriMesh::CKvDelaunay delaunay(mesh);
    for (const CKvPoint3d& p : pts)
        delaunay.AddVertex(p);
    if (!delaunay.Delaunay() || delaunay.SkippedNum() != 0 || delaunay.MergedNum() != 0)
        return -1;
    return static_cast<long>(mesh.TriNum());
}

long RunCgal(const std::vector<Kernel::Point_2>& points)
{
    Cgal2D dt;
    dt.insert(points.begin(), points.end());
    return static_cast<long>(dt.number_of_faces());
}

std::vector<Kernel::Point_2> CgalPoints(const std::vector<CKvPoint3d>& pts)
{
    std::vector<Kernel::Point_2> points;
    points.reserve(pts.size());
    for (const CKvPoint3d& p : pts)
        points.emplace_back(p.x, p.y);
    return points;
}

void BM_Meshwork(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int order = static_cast<int>(state.range(1));
    const std::vector<CKvPoint3d>& pts = Points(n, order);
    Result& r = g_ours[{n, order}];
    for (auto _ : state) {
        state.PauseTiming();
        const long long base = ResetPeak();
        state.ResumeTiming();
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
        r.triangles = static_cast<long>(mesh.TriNum());
        r.peakMB = std::max(r.peakMB, static_cast<double>(g_heapPeak.load() - base) / 1048576.0);

        state.PauseTiming();  // the outline query is timed on its own
        const auto start = std::chrono::steady_clock::now();
        TriMesh::CKvMeshQuery query(mesh);
        std::vector<CKvPolyLine> loops;
        query.GetOutline(loops);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        g_outline[{n, order}] = Result{spent.count(), static_cast<long>(loops.size()), 0.0};
        state.ResumeTiming();
        // The mesh is freed inside the timing, as a caller's would be.
    }
}

void BM_Cgal(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int order = static_cast<int>(state.range(1));
    const std::vector<Kernel::Point_2> points = CgalPoints(Points(n, order));
    Result& r = g_cgal[{n, order}];
    for (auto _ : state) {
        state.PauseTiming();
        const long long base = ResetPeak();
        state.ResumeTiming();
        r.triangles = RunCgal(points);
        benchmark::DoNotOptimize(r.triangles);
        r.peakMB = std::max(r.peakMB, static_cast<double>(g_heapPeak.load() - base) / 1048576.0);
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int order : {kSurvey, kShuffled}) {
        for (int n : {10000, 100000, 1000000})
            b->Args({n, order});
    }
    b->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
}

BENCHMARK(BM_Meshwork)->Apply(Sizes);
BENCHMARK(BM_Cgal)->Apply(Sizes);

/// One call in this (fresh) process: prints "seconds peak-MB triangles".
int RunFresh(const char* who, int n, int order)
{
    const bool ours = std::string(who) == "ours";
    const std::vector<CKvPoint3d>& pts = Points(n, order);
    const std::vector<Kernel::Point_2> points = ours ? std::vector<Kernel::Point_2>() : CgalPoints(pts);
    const long long base = ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    const long tris = ours ? RunOurs(pts) : RunCgal(points);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    std::printf("%.6f %.3f %ld\n", spent.count(), static_cast<double>(g_heapPeak.load() - base) / 1048576.0, tris);
    return tris > 0 ? 0 : 1;
}

/// Calls of each kind run in fresh processes for the last table.
constexpr int kFreshRuns = 3;

/// The median seconds and the median peak of the runs (each taken on its own).
Result MedianOf(std::vector<Result> runs)
{
    Result r = runs[0];
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
    r.seconds = runs[runs.size() / 2].seconds;
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.peakMB < b.peakMB; });
    r.peakMB = runs[runs.size() / 2].peakMB;
    return r;
}

/// Runs one call in a new process of this program; false when it could not be run.
bool Fresh(const char* who, int n, int order, Result& out)
{
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (len <= 0)
        return false;
    self[len] = '\0';
    const std::string command = std::string("'") + self + "' --fresh " + who + " " + std::to_string(n) + " " +
                                std::to_string(order);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    const int got = std::fscanf(pipe, "%lf %lf %ld", &out.seconds, &out.peakMB, &out.triangles);
    return pclose(pipe) == 0 && got == 3;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--fresh")
        return RunFresh(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ms = [&](const char* family, int n, int order) {
        const std::string key = std::string(family) + "/" + std::to_string(n) + "/" + std::to_string(order);
        return reporter.m_ms.count(key) ? reporter.m_ms[key] / 1e3 : 0.0;
    };
    std::printf("\nDelaunay of terrain-like points (seconds, median of 3 repetitions; ratio = ours / CGAL; peak = the "
                "heap's growth during one call, MB)\n");
    std::printf("%10s %-9s %10s %10s %7s %9s %9s %7s %9s %9s %12s %7s\n", "points", "order", "ours", "CGAL", "ratio",
                "our peak", "CGAL peak", "ratio", "our tris", "CGAL tris", "outline (s)", "loops");
    for (int order : {kSurvey, kShuffled}) {
        double prev = 0;
        int prevN = 0;
        for (int n : {10000, 100000, 1000000}) {
            const Result& o = g_ours[{n, order}];
            const Result& c = g_cgal[{n, order}];
            const Result& l = g_outline[{n, order}];
            const double os = ms("BM_Meshwork", n, order), cs = ms("BM_Cgal", n, order);
            std::printf("%10d %-9s %10.4f %10.4f %7.2f %9.1f %9.1f %7.2f %9ld %9ld %12.4f %7ld", n,
                        order == kSurvey ? "survey" : "shuffled", os, cs, cs > 0 ? os / cs : 0.0, o.peakMB, c.peakMB,
                        c.peakMB > 0 ? o.peakMB / c.peakMB : 0.0, o.triangles, c.triangles, l.seconds, l.triangles);
            if (prev > 0) {
                // n log n from prevN to n grows by (n log n) / (prevN log prevN).
                const double nlogn = (n * std::log(static_cast<double>(n))) / (prevN * std::log(static_cast<double>(prevN)));
                std::printf("   growth x%.1f (n log n: x%.1f)", os / prev, nlogn);
            }
            std::printf("\n");
            prev = os;
            prevN = n;
        }
    }

    // The largest size once more, each call alone in a fresh process.
    std::printf("\nFresh process, 1e6 points (median of %d calls each, ours and CGAL's taking turns; seconds, peak "
                "MB)\n",
                kFreshRuns);
    std::printf("%-9s %10s %10s %7s %9s %9s %7s\n", "order", "ours", "CGAL", "ratio", "our peak", "CGAL peak", "ratio");
    int status = 0;
    for (int order : {kSurvey, kShuffled}) {
        std::vector<Result> os, cs;
        for (int run = 0; run < kFreshRuns; ++run) {
            Result o, c;
            if (!Fresh("ours", 1000000, order, o) || !Fresh("cgal", 1000000, order, c))
                break;
            os.push_back(o);
            cs.push_back(c);
        }
        if (os.size() != static_cast<size_t>(kFreshRuns)) {
            std::printf("%-9s could not run\n", order == kSurvey ? "survey" : "shuffled");
            status = 1;
            continue;
        }
        const Result o = MedianOf(os), c = MedianOf(cs);
        std::printf("%-9s %10.4f %10.4f %7.2f %9.1f %9.1f %7.2f\n", order == kSurvey ? "survey" : "shuffled", o.seconds,
                    c.seconds, o.seconds / c.seconds, o.peakMB, c.peakMB, o.peakMB / c.peakMB);
    }
    return status;
}
