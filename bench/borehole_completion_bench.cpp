// Borehole completion as model building drives it: the boreholes sorted deepest first, each completed by
// ExtendZK::ExtendZkByZks from all boreholes completed before it and appended to them on success. Every
// call triangulates the completed boreholes afresh, so a step costs about one Delaunay triangulation of the
// boreholes done so far; the table sets the time per step beside one CGAL Delaunay_triangulation_2 of all
// the site's boreholes with the location of every borehole in it, timed in the same run.
//
// Sites of 250, 1,000 and 4,000 boreholes scattered over a square about 50 m per borehole, each with main
// layers 1-0-0 to 5-0-0 (a lens 3-1-0 inside 3-0-0 now and then), many of them stopping one to three
// layers short. The whole loop is timed, records and sorting included; the median of the repetitions is
// printed. The result is checked against CGAL: the completed boreholes are replayed into an incremental
// CGAL triangulation, and every borehole that lay inside the triangulation of those before it must end at
// the level of the plane through the last bottoms of the three boreholes of CGAL's triangle holding it
// (within 1e-5 m).

#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "seamjoin/exchange_records.h"
#include "seamjoin/extend_zk.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<unsigned, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase>;
using Cgal2D = CGAL::Delaunay_triangulation_2<Kernel, Tds>;

const int kSizes[] = {250, 1000, 4000};
constexpr int kRepetitions = 3;
// Largest difference of a completed bottom from CGAL's plane that still counts as the same result.
constexpr double kLevelTolerance = 1e-5;

struct Site
{
    std::vector<DataType::_sZK> boreholes;  // in survey order
};

const Site& MakeSite(int n)
{
    static std::map<int, Site> cache;
    Site& site = cache[n];
    if (!site.boreholes.empty())
        return site;
    std::mt19937_64 gen(20261214u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double side = 50.0 * std::sqrt(static_cast<double>(n));
    for (int i = 0; i < n; ++i) {
        DataType::_sZK zk;
        char name[32];
        std::snprintf(name, sizeof name, "ZK%d", i + 1);
        zk.strName = name;
        zk.dX = side * unit(gen);
        zk.dY = side * unit(gen);
        zk.dLevel = 20.0 + 0.002 * zk.dX - 0.001 * zk.dY + unit(gen);
        // The first borehole reaches every layer, so the deepest one does.
        const int layers = i == 0 ? 5 : 5 - static_cast<int>(gen() % 4);
        double top = zk.dLevel;
        for (int m = 1; m <= layers; ++m) {
            const bool lens = m == 3 && gen() % 4 == 0;
            const char* codes[3] = {"3-0-0", "3-1-0", "3-0-0"};
            for (int piece = 0; piece < (lens ? 3 : 1); ++piece) {
                DataType::_sZKDC dc;
                if (lens) {
                    dc.strBH = codes[piece];
                } else {
                    char code[16];
                    std::snprintf(code, sizeof code, "%d-0-0", m);
                    dc.strBH = code;
                }
                dc.dTop = top;
                dc.dBottom = top - (lens ? 0.5 : 1.0) - 5.0 * unit(gen);
                dc.dThick = dc.dTop - dc.dBottom;
                zk.vecDC.push_back(dc);
                top = dc.dBottom;
            }
        }
        site.boreholes.push_back(zk);
    }
    return site;
}

struct Completion
{
    std::vector<DataType::_sZK> done;  // in completion order
    int refused = 0;
};

/// Model building's loop: deepest first, the first record starts the list, each further one is completed
/// from the list and appended to it on success.
Completion CompleteSite(const Site& site)
{
    std::vector<DataType::_sZK> records(site.boreholes);
    std::stable_sort(records.begin(), records.end(), [](const DataType::_sZK& a, const DataType::_sZK& b) {
        return a.vecDC.back().dBottom < b.vecDC.back().dBottom;
    });
    Completion result;
    result.done.reserve(records.size());
    result.done.push_back(records[0]);
    for (size_t i = 1; i < records.size(); ++i) {
        if (ExtendZK::ExtendZkByZks(result.done, records[i]))
            result.done.push_back(records[i]);
        else
            ++result.refused;
    }
    return result;
}

std::map<int, std::vector<double>> g_oursMs;
std::map<int, std::vector<double>> g_cgalMs;
std::map<int, Completion> g_result;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_CompletionLoop(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Site& site = MakeSite(n);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Completion result = CompleteSite(site);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        g_oursMs[n].push_back(spent.count() * 1e3);
        g_result[n] = std::move(result);
    }
}

void BM_CgalTriangulationAndLocation(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Site& site = MakeSite(n);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::pair<Kernel::Point_2, unsigned>> points;
        points.reserve(site.boreholes.size());
        for (size_t i = 0; i < site.boreholes.size(); ++i)
            points.emplace_back(Kernel::Point_2(site.boreholes[i].dX, site.boreholes[i].dY), static_cast<unsigned>(i));
        Cgal2D dt;
        dt.insert(points.begin(), points.end());
        Cgal2D::Face_handle hint;
        long found = 0;
        for (const auto& p : points) {
            Cgal2D::Locate_type type;
            int li = 0;
            hint = dt.locate(p.first, type, li, hint);
            found += type == Cgal2D::VERTEX ? 1 : 0;
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(found);
        state.SetIterationTime(spent.count());
        g_cgalMs[n].push_back(spent.count() * 1e3);
    }
}

struct Check
{
    int inside = 0;
    int mismatched = 0;
    double worst = 0.0;
};

/// Replays the completed boreholes into an incremental CGAL triangulation: each one that lies inside the
/// triangulation of those before it must end at the plane through the last bottoms of CGAL's triangle.
Check CheckAgainstCgal(const Completion& result)
{
    Check check;
    Cgal2D dt;
    const std::vector<DataType::_sZK>& done = result.done;
    for (size_t i = 0; i < done.size(); ++i) {
        const Kernel::Point_2 p(done[i].dX, done[i].dY);
        if (dt.number_of_faces() > 0) {
            Cgal2D::Locate_type type;
            int li = 0;
            const Cgal2D::Face_handle face = dt.locate(p, type, li);
            if ((type == Cgal2D::FACE || type == Cgal2D::EDGE) && !dt.is_infinite(face)) {
                ++check.inside;
                double x[3], y[3], z[3];
                for (int k = 0; k < 3; ++k) {
                    const DataType::_sZK& corner = done[face->vertex(k)->info()];
                    x[k] = corner.dX;
                    y[k] = corner.dY;
                    z[k] = corner.vecDC.back().dBottom;
                }
                // Barycentric weights of p in the triangle.
                const double det = (y[1] - y[2]) * (x[0] - x[2]) + (x[2] - x[1]) * (y[0] - y[2]);
                const double w0 = ((y[1] - y[2]) * (done[i].dX - x[2]) + (x[2] - x[1]) * (done[i].dY - y[2])) / det;
                const double w1 = ((y[2] - y[0]) * (done[i].dX - x[2]) + (x[0] - x[2]) * (done[i].dY - y[2])) / det;
                const double expected = w0 * z[0] + w1 * z[1] + (1.0 - w0 - w1) * z[2];
                const double diff = std::fabs(expected - done[i].vecDC.back().dBottom);
                check.worst = std::max(check.worst, diff);
                // The two compute the level differently (a line cut through the prism's bottom face against
                // barycentric weights) at coordinates of a few kilometres; a wrong triangle differs by metres.
                if (diff > kLevelTolerance)
                    ++check.mismatched;
            }
        }
        dt.insert(p)->info() = static_cast<unsigned>(i);
    }
    return check;
}

}  // namespace

BENCHMARK(BM_CompletionLoop)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions)
    ->Iterations(1);
BENCHMARK(BM_CgalTriangulationAndLocation)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions)
    ->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nBorehole completion, deepest first (medians of %d runs; ratio = one completion step / one CGAL\n"
                "Delaunay_triangulation_2 of all boreholes with every borehole located)\n",
                kRepetitions);
    std::printf("%10s %12s %12s %12s %8s %9s %8s %9s %10s %11s\n", "boreholes", "loop ms", "step ms", "CGAL ms", "ratio",
                "completed", "refused", "checked", "mismatch", "worst |dz|");
    for (int n : kSizes) {
        if (g_oursMs[n].empty())
            continue;
        const double loop = Median(g_oursMs[n]);
        const double step = loop / (n - 1);
        const double cgal = Median(g_cgalMs[n]);
        const Completion& result = g_result[n];
        const Check check = CheckAgainstCgal(result);
        std::printf("%10d %12.1f %12.3f %12.3f %8.2f %9zu %8d %9d %10d %11.2e\n", n, loop, step, cgal,
                    cgal > 0 ? step / cgal : 0.0, result.done.size() - 1, result.refused, check.inside,
                    check.mismatched, check.worst);
    }
    return 0;
}
