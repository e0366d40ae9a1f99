// Model building on synthetic sites of 600, 1,200, 2,400 and 4,800 boreholes (the site generator of the suites),
// as the program builds with its default options: the automatic linking (no review) then the model build,
// by straight prisms and by interpolated surfaces. Each repetition runs in a fresh process (this program
// started again with --child), so the time and the peak memory are those of the whole call a user makes
// in a program that has just loaded the project; the median of the repetitions is reported, by the clock
// and in processor time (which a machine shared with other work disturbs less). The first
// repetition of each size also judges its model with the model checker (closed solids, crossing faces,
// gaps and overlaps along vertical rays, the boreholes' layers, the volumes), whose verdict is printed
// with the figures. The growth of the time with the number of boreholes is printed as the exponent k of
// n^k between neighbouring sizes, from the medians and by round: the medians of each size are taken some
// seconds or minutes apart, and this virtual machine's speed drifts by up to 30 % in that time, so the
// neighbouring sizes are also run in pairs, one right after the other (alternating which goes first), and
// the median of the pairs' exponents is printed beside. No peer builds geological models from boreholes,
// so the check stands in for a comparison.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/self_child.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_checker.h"
#include "boreframe/tests/model_checker_reading.h"
#include "boreframe/tests/site_generator.h"
#include "platform/core/ui_provider.h"

namespace {

constexpr unsigned kSeed = 11;
constexpr int kRepetitions = 5;

class Project : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::Form3DModel;
};

/// Processor time of this process so far.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// What one child run reports.
struct Run {
  double siteMs = 0, linkingMs = 0, buildMs = 0;
  double cpuMs = 0;  ///< processor time of the linking and the build (on a shared machine, beside the clock)
  long peakKb = 0;
  int messages = 0, failedBooleans = 0, failedSurfaces = 0, solids = 0;
  std::string verdict;  ///< the checker's counts, when asked
};

/// The child: the site drawn, linked and built, its figures (and the checker's verdict) on standard output.
int Child(int n, int surface, bool check) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  auto t0 = std::chrono::steady_clock::now();
  Project p;
  const sitegen::Shape shape = sitegen::FillSite(p, kSeed, n);
  auto t1 = std::chrono::steady_clock::now();
  const double cpu0 = CpuMs();
  p.FormPrismLianCeng(nullptr, 1);
  auto t2 = std::chrono::steady_clock::now();
  CStratomillData model;
  p.Form3DModel(&model, surface, 1, p.m_nChaZhiDensity, nullptr);
  auto t3 = std::chrono::steady_clock::now();
  const double cpu1 = CpuMs();
  const long peakKb = bench::PeakResidentKb();
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  sitecheck::Model judged;
  judged.solids = sitecheck::SolidsOf(model);
  std::printf("run %.3f %.3f %.3f %ld %zu %d %d %zu %.3f\n", ms(t0, t1), ms(t1, t2), ms(t2, t3), peakKb,
              ui.Boxes().size(), p.m_nFailedBooleans, p.m_nFailedSurfaces, judged.solids.size(), cpu1 - cpu0);
  if (check) {
    // The logs as drawn, before the linking touched the project.
    Project fresh;
    sitegen::FillSite(fresh, kSeed, n);
    judged.boreholes = sitecheck::BoreholesOf(fresh);
    const auto c0 = std::chrono::steady_clock::now();
    const sitecheck::Verdict v = sitecheck::Check(judged);
    const auto c1 = std::chrono::steady_clock::now();
    std::printf("verdict %s: edges %zu, touching %zu, crossings %zu, hairlines %zu, overlaps %zu, gaps %zu, boreholes %zu, volumes %zu "
                "(%zu rays, solids %.0f m3, columns %.0f m3; checked in %.0f ms; site: %s)\n",
                v.Ok() ? "ok" : "FAILED", v.edges.count, v.touching.count, v.crossings.count, v.hairlines.count, v.overlaps.count,
                v.gaps.count, v.boreholes.count, v.volumes.count, v.rays, v.solidsVolume, v.columnsVolume, ms(c0, c1),
                shape.Describe().c_str());
  }
  std::fflush(stdout);
  platform::SetUiProvider(nullptr);
  return 0;
}

std::string g_self;
std::map<std::pair<int, int>, std::vector<Run>> g_runs;

/// This program run again as a child; its report, or false when it did not end well.
bool RunChild(int n, int surface, bool check, Run& run) {
  std::string out;
  if (!bench::RunSelfChild(g_self, {std::to_string(n), std::to_string(surface), check ? "1" : "0"}, out)) return false;
  const size_t at = out.find("run ");
  if (at == std::string::npos ||
      std::sscanf(out.c_str() + at, "run %lf %lf %lf %ld %d %d %d %d %lf", &run.siteMs, &run.linkingMs, &run.buildMs,
                  &run.peakKb, &run.messages, &run.failedBooleans, &run.failedSurfaces, &run.solids, &run.cpuMs) != 9)
    return false;
  const size_t v = out.find("verdict ");
  if (v != std::string::npos) run.verdict = out.substr(v + 8, out.find('\n', v) - v - 8);
  return true;
}

void BM_SiteModel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int surface = static_cast<int>(state.range(1));
  std::vector<Run>& runs = g_runs[{n, surface}];
  for (auto _ : state) {
    Run run;
    if (!RunChild(n, surface, runs.empty(), run)) {
      state.SkipWithError("the child run failed");
      return;
    }
    // The user's call: the linking and the build (the drawing of the site stands in for the import).
    state.SetIterationTime((run.linkingMs + run.buildMs) / 1000.0);
    state.counters["linking_ms"] = run.linkingMs;
    state.counters["build_ms"] = run.buildMs;
    state.counters["cpu_ms"] = run.cpuMs;
    state.counters["peak_MB"] = run.peakKb / 1024.0;
    runs.push_back(run);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

/// The exponent k of n^k from (n0, t0) to (n1, t1).
double Growth(int n0, double t0, int n1, double t1) { return std::log(t1 / t0) / std::log(static_cast<double>(n1) / n0); }

/// The median over kRepetitions rounds of the growth from n0 to n1 boreholes, each round the two sizes run
/// one right after the other (which goes first alternates), by the clock and in processor time.
/// \return false when a child failed
bool GrowthByRound(int n0, int n1, int surface, double& clock, double& cpu) {
  std::vector<double> clocks, cpus;
  for (int round = 0; round < kRepetitions; ++round) {
    Run small, large;
    const bool ok = round % 2 == 0 ? RunChild(n0, surface, false, small) && RunChild(n1, surface, false, large)
                                   : RunChild(n1, surface, false, large) && RunChild(n0, surface, false, small);
    if (!ok) return false;
    clocks.push_back(Growth(n0, small.linkingMs + small.buildMs, n1, large.linkingMs + large.buildMs));
    cpus.push_back(Growth(n0, small.cpuMs, n1, large.cpuMs));
  }
  clock = Median(clocks);
  cpu = Median(cpus);
  return true;
}

}  // namespace

BENCHMARK(BM_SiteModel)
    ->Args({600, 0})
    ->Args({1200, 0})
    ->Args({2400, 0})
    ->Args({4800, 0})
    ->Args({600, 1})
    ->Args({1200, 1})
    ->Args({2400, 1})
    ->Args({4800, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions)
    ->Iterations(1);

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return Child(std::atoi(argv[2]), std::atoi(argv[3]), argv[4][0] == '1');
  g_self = bench::SelfPath();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\nModel building on synthetic sites (seed %u), a fresh process per run, medians of %d runs\n", kSeed,
              kRepetitions);
  std::printf("%6s %13s %11s %9s %9s %8s %8s %s\n", "holes", "surfaces", "linking ms", "build ms", "total ms", "cpu ms", "peak MB",
              "messages, failed booleans, failed surfaces, solids; the checker's verdict");
  bool allOk = true;
  std::map<int, std::vector<std::pair<int, double>>> totals;  // surface kind -> (holes, median total ms)
  std::map<int, std::vector<std::pair<int, double>>> cpuTotals;  // the same in processor time
  for (const auto& [key, runs] : g_runs) {
    if (runs.empty()) continue;
    std::vector<double> linking, build, total, peak, cpu;
    for (const Run& r : runs) {
      linking.push_back(r.linkingMs);
      build.push_back(r.buildMs);
      total.push_back(r.linkingMs + r.buildMs);
      peak.push_back(r.peakKb / 1024.0);
      cpu.push_back(r.cpuMs);
    }
    const Run& first = runs.front();
    allOk = allOk && first.verdict.rfind("ok", 0) == 0 && first.failedBooleans == 0 && first.failedSurfaces == 0;
    std::printf("%6d %13s %11.1f %9.1f %9.1f %8.1f %8.1f %d, %d, %d, %d; %s\n", key.first,
                key.second == 0 ? "straight" : "interpolated", Median(linking), Median(build), Median(total), Median(cpu),
                Median(peak),
                first.messages, first.failedBooleans, first.failedSurfaces, first.solids, first.verdict.c_str());
    totals[key.second].emplace_back(key.first, Median(total));
    cpuTotals[key.second].emplace_back(key.first, Median(cpu));
  }
  for (const auto* figures : {&totals, &cpuTotals})
    for (const auto& [surface, sizes] : *figures) {
      std::printf("growth of the %s time, %s:", figures == &totals ? "clock" : "processor",
                  surface == 0 ? "straight" : "interpolated");
      for (size_t i = 1; i < sizes.size(); ++i) {
        const auto& [n0, t0] = sizes[i - 1];
        const auto& [n1, t1] = sizes[i];
        std::printf(" n^%.2f (%d to %d)", Growth(n0, t0, n1, t1), n0, n1);
      }
      std::printf("\n");
    }
  std::printf("growth by round (median of %d pairs run one after the other), clock / processor time:\n", kRepetitions);
  bool childrenOk = true;
  for (const auto& [surface, sizes] : totals) {
    std::printf("  %s:", surface == 0 ? "straight" : "interpolated");
    for (size_t i = 1; i < sizes.size(); ++i) {
      const int n0 = sizes[i - 1].first, n1 = sizes[i].first;
      double clock = 0.0, cpu = 0.0;
      if (!GrowthByRound(n0, n1, surface, clock, cpu)) {
        std::printf(" (%d to %d: a child run failed)", n0, n1);
        childrenOk = false;
        continue;
      }
      std::printf(" n^%.2f / n^%.2f (%d to %d)", clock, cpu, n0, n1);
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  std::printf("(%s)\n", allOk ? "every model passes the checker" : "some models do not pass the checker: see the verdicts");
  return childrenOk ? 0 : 1;
}
