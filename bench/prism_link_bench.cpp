// Three-borehole linking at site scale: every triangle of a synthetic site of 2,000 boreholes (a jittered
// grid, two triangles per cell) is linked, with 5, 10 and 15 strata that pinch out and hold lenses. The time
// per triangle and its growth with the number of layers are printed. No independent library correlates
// strata, so this measures scale only; each run checks that every triangle gave a tree whose named nodes
// keep their tops above their bottoms.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/recording_reporter.h"
#include "seamjoin/prism_link.h"

namespace {

constexpr int kSide = 32;  // 32 x 32 cells: 33 x 33 = 1,089 boreholes per grid, two grids side by side

struct Site {
    std::vector<DataType::_sZK> boreholes;
    std::vector<std::array<int, 3>> triangles;
};

const Site& MakeSite(int strata)
{
    static std::map<int, Site> cache;
    Site& site = cache[strata];
    if (!site.boreholes.empty())
        return site;
    std::mt19937 random(2026u + static_cast<unsigned>(strata));
    std::uniform_real_distribution<double> jitter(-8.0, 8.0), unit(0.0, 1.0);
    const int columns = 2 * kSide + 1, rows = kSide + 1;  // about 2,000 boreholes
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            DataType::_sZK zk;
            zk.strName = "ZK";
            zk.dX = i * 30.0 + jitter(random);
            zk.dY = j * 30.0 + jitter(random);
            zk.dLevel = 40.0 + 3.0 * std::sin(zk.dX / 200.0) + 2.0 * std::cos(zk.dY / 150.0);
            double top = zk.dLevel;
            for (int s = 1; s <= strata; ++s) {
                // Each stratum thins out somewhere: absent where its wave is negative.
                const double thickness = 2.0 + 1.5 * std::sin(zk.dX / (60.0 + 7 * s) + s) + 1.5 * std::cos(zk.dY / (80.0 + 5 * s));
                if (thickness < 0.3)
                    continue;
                char code[32];
                std::snprintf(code, sizeof code, "%d-0-0", s);
                DataType::_sZKDC dc;
                dc.strBH = code;
                dc.dTop = top;
                dc.dBottom = top - thickness;
                dc.dThick = thickness;
                zk.vecDC.push_back(dc);
                top = dc.dBottom;
                if (unit(random) < 0.08) {  // a lens of the next sub layer inside the stratum
                    std::snprintf(code, sizeof code, "%d-1-0", s);
                    DataType::_sZKDC lens = dc;
                    lens.strBH = code;
                    lens.dTop = top;
                    lens.dBottom = top - 0.8;
                    zk.vecDC.push_back(lens);
                    DataType::_sZKDC again = dc;
                    again.dTop = lens.dBottom;
                    again.dBottom = lens.dBottom - 0.5;
                    zk.vecDC.push_back(again);
                    top = again.dBottom;
                }
            }
            site.boreholes.push_back(zk);
        }
    }
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i + 1 < columns; ++i) {
            const int a = j * columns + i, b = a + 1, c = a + columns + 1, d = a + columns;
            site.triangles.push_back({a, b, c});
            site.triangles.push_back({a, c, d});
        }
    }
    return site;
}

size_t CountNamed(const DataType::_sLinkRegionPrism& node, bool& sound)
{
    size_t n = node.strBH.IsEmpty() ? 0 : 1;
    for (int i = 0; i < 4; ++i) {
        if (GetPrismCornerSource(node, i) != kCornerUnused && node.vecChild.empty() && !node.strBH.IsEmpty() &&
            node.ptTop[i].z < node.ptBottom[i].z - 1e-9)
            sound = false;
    }
    for (const DataType::_sLinkRegionPrism& child : node.vecChild)
        n += CountNamed(child, sound);
    return n;
}

std::map<int, std::pair<size_t, bool>> g_result;  // strata -> (named nodes, sound)

void BM_LinkSite(benchmark::State& state)
{
    const int strata = static_cast<int>(state.range(0));
    const Site& site = MakeSite(strata);
    size_t named = 0;
    bool sound = true;
    for (auto _ : state) {
        named = 0;
        for (const auto& t : site.triangles) {
            DataType::_sLinkRegionPrism root;
            LinkDcPrism(site.boreholes[static_cast<size_t>(t[0])], site.boreholes[static_cast<size_t>(t[1])],
                        site.boreholes[static_cast<size_t>(t[2])], root);
            named += CountNamed(root, sound);
        }
    }
    g_result[strata] = {named, sound};
    state.counters["triangles"] = static_cast<double>(site.triangles.size());
}

double Ms(const RecordingReporter& reporter, const std::string& key)
{
    const auto it = reporter.m_ms.find(key);
    return it == reporter.m_ms.end() ? 0.0 : it->second;
}

}  // namespace

BENCHMARK(BM_LinkSite)->Arg(5)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Site& site = MakeSite(15);
    std::printf("\nThree-borehole linking of a %zu-borehole site (%zu triangles)\n", site.boreholes.size(),
                site.triangles.size());
    std::printf("%7s %10s %14s %8s %12s %6s\n", "strata", "ms", "us/triangle", "growth", "named nodes", "sound");
    double previous = 0.0;
    int previousStrata = 0;
    for (int strata : {5, 10, 15}) {
        const double ms = Ms(reporter, "BM_LinkSite/" + std::to_string(strata));
        const double growth = previous > 0.0 ? std::log(ms / previous) / std::log(static_cast<double>(strata) / previousStrata) : 0.0;
        std::printf("%7d %10.1f %14.1f %8.2f %12zu %6s\n", strata, ms, ms * 1000.0 / static_cast<double>(site.triangles.size()),
                    growth, g_result[strata].first, g_result[strata].second ? "yes" : "NO");
        previous = ms;
        previousStrata = strata;
    }
    std::printf("(growth: exponent of the time against the number of strata from the row before)\n");
    return 0;
}
