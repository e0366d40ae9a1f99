// The model file ".g3d" of linked projects with 1e3, 1e4 and 1e5 prisms: saving (written aside, flushed to
// the disk, renamed) and reading (parsed into a fresh project, checked, moved over, survey-borehole model
// rebuilt, linking-section model asked for), each the whole call the save and read commands make. The peer
// is a plain scan of the same file: every line read with fgets and every field converted with strtod, the
// least any reader of this text must do. Reads and scans run in pairs, alternating which goes first, so that
// both see the same machine; the figures are medians over the pairs. The rebuild of the survey-borehole
// model and the making of the linking-section model (which the section editor does when it first shows it)
// are timed together on their own as well (on the project just read).
//
// A second table times the read and the scan of every size each alone in a fresh process, as the open
// command runs first after the program starts, once with large pages as the system has them and once with
// them turned off for the child (as on a system without them): this program starts itself again (--child
// read|scan FILE on|off) for one call, timed with its page faults counted; reads and scans alternate which
// goes first, kFreshRuns of each, and the table gives the medians, their ratio and the median of each
// round's read over its scan (the scan ran beside it, so the drift of the machine's speed cancels out). A
// fresh read is checked by writing the project again: it must give the file's text.
//
// Every read is checked against the project saved: the counts of strata, boreholes, layers, prisms per
// stratum, edges and triangles, every prism corner within half the last written decimal of the saved
// value, and the file written again from the project read must be the same text.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/recording_reporter.h"
#include "platform/core/encoding.h"
#include "platform/core/large_pages.h"
#include "platform/core/ui_provider.h"
#include "stratomill/app_geo_info.h"
#include "boreframe/model3d/stratomill_data.h"
#include "stratomill/model_file.h"
#include "bench_stats.h"
#include "linked_grid_project.h"
#include "self_child.h"

namespace {

// Grid cells (columns x rows) of boreholes: two linking triangles per cell, one prism per stratum each.
struct Size {
  int prisms, columns, rows;
};
const Size kSizes[] = {{1000, 10, 10}, {10000, 25, 40}, {100000, 100, 100}};

std::map<int, std::string> g_paths;   // prisms -> file written by the save benchmark

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string SavedText(CAppGeoInfo& p) {
  char* buffer = nullptr;
  size_t length = 0;
  FILE* f = open_memstream(&buffer, &length);
  p.Save_Data(f);
  std::fclose(f);
  std::string text(buffer, length);
  std::free(buffer);
  return text;
}

std::map<int, std::unique_ptr<CAppGeoInfo>> g_projects;  // prisms -> the project saved

void BM_Save(benchmark::State& state, Size size) {
  CAppGeoInfo& project = *g_projects[size.prisms];
  const std::string& path = g_paths[size.prisms];
  for (auto _ : state) {
    if (stratomill::SaveModelFile(project, platform::PathFromNative(path.c_str())) != 1)
      state.SkipWithError("save failed");
  }
  if (FileText(path) != SavedText(project)) state.SkipWithError("file differs from the project");
}

// Half the last decimal the records write ("%f"), with room for the rounding of the conversions: a value
// read back lies within this of the value saved.
bool Near(double read, double saved) { return std::fabs(read - saved) <= 0.5e-6 + std::fabs(saved) * 1e-15; }

/// The read project against the one saved, compared field by field (independently of the reader).
/// \return "" when they agree, else what differs
std::string CompareWithSaved(const CAppGeoInfo& read, const CAppGeoInfo& saved) {
  if (read.m_vecDiCeng.size() != saved.m_vecDiCeng.size()) return "strata count";
  if (read.m_vecZuanKong.size() != saved.m_vecZuanKong.size() || read.m_nZKCount != saved.m_nZKCount)
    return "borehole count";
  if (read.m_vecEdgeZK.size() != saved.m_vecEdgeZK.size()) return "edge count";
  if (read.m_vecTriZK.size() != saved.m_vecTriZK.size()) return "triangle count";
  if (!Near(read.m_dX0, saved.m_dX0) || !Near(read.m_dY0, saved.m_dY0)) return "plan origin";
  for (size_t s = 0; s < saved.m_vecDiCeng.size(); ++s) {
    const auto& a = read.m_vecDiCeng[s]->m_vecPrism;
    const auto& b = saved.m_vecDiCeng[s]->m_vecPrism;
    if (a.size() != b.size()) return "prism count of a stratum";
    for (size_t i = 0; i < b.size(); ++i) {
      if (a[i]->m_nDiCengIndex != b[i]->m_nDiCengIndex) return "prism stratum";
      for (int k = 0; k < 3; ++k) {
        if (a[i]->m_nZK[k] != b[i]->m_nZK[k]) return "prism borehole";
        for (int c = 0; c < 4; ++c)
          if (!Near(a[i]->m_dCorner[k][c], b[i]->m_dCorner[k][c])) return "prism corner";
      }
    }
  }
  for (size_t i = 0; i < saved.m_vecZuanKong.size(); ++i) {
    const CKvGeoZuanKong* a = read.m_vecZuanKong[i];
    const CKvGeoZuanKong* b = saved.m_vecZuanKong[i];
    if (a->m_strName != b->m_strName || a->m_vecDC.size() != b->m_vecDC.size()) return "borehole";
    if (!Near(a->m_dX, b->m_dX) || !Near(a->m_dY, b->m_dY) || !Near(a->m_dLevel, b->m_dLevel)) return "borehole";
    for (size_t k = 0; k < b->m_vecDC.size(); ++k)
      if (!Near(a->m_vecDC[k]->m_dBottom, b->m_vecDC[k]->m_dBottom)) return "borehole layer";
  }
  for (size_t i = 0; i < saved.m_vecTriZK.size(); ++i)
    if (read.m_vecTriZK[i]->vecPrism != saved.m_vecTriZK[i]->vecPrism) return "triangle prisms";
  if (read.m_pZuanKongData == nullptr || !read.HasPouMianModel()) return "models not rebuilt or asked for";
  return "";
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// One whole read command into a fresh project. \return the milliseconds, or a negative value on failure
/// (`failure` then says why).
double TimedRead(const Size& size, std::string& failure) {
  auto project = std::make_unique<CAppGeoInfo>();
  const auto start = std::chrono::steady_clock::now();
  const int read = stratomill::ReadModelFile(*project, platform::PathFromNative(g_paths[size.prisms].c_str()));
  const double ms = MsSince(start);
  if (read != 1) {
    failure = "read failed";
    return -1.0;
  }
  failure = CompareWithSaved(*project, *g_projects[size.prisms]);
  if (failure.empty() && SavedText(*project) != FileText(g_paths[size.prisms])) failure = "file written again differs";
  return failure.empty() ? ms : -1.0;
}

/// The survey-borehole model rebuilt and the linking-section model made, on a project just read.
double TimedRebuild(const Size& size) {
  auto project = std::make_unique<CAppGeoInfo>();
  stratomill::ReadModelFile(*project, platform::PathFromNative(g_paths[size.prisms].c_str()));
  const auto start = std::chrono::steady_clock::now();
  project->FormZuanKongModel();
  if (project->m_pZuanKongData != nullptr) project->m_pZuanKongData->CalExtent();
  project->FormPouMianModel();
  return MsSince(start);
}

/// The peer: every line of the file read, every comma-separated field converted with strtod.
double TimedScan(const Size& size, long& fields) {
  const auto start = std::chrono::steady_clock::now();
  fields = 0;
  FILE* f = std::fopen(g_paths[size.prisms].c_str(), "r");
  char line[256];
  double sum = 0.0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    for (char* p = line;;) {
      char* end = nullptr;
      sum += std::strtod(p, &end);
      ++fields;
      p = std::strchr(end, ',');
      if (p == nullptr) break;
      ++p;
    }
  }
  std::fclose(f);
  benchmark::DoNotOptimize(sum);
  return MsSince(start);
}

// ---- The fresh-process runs ----

/// Runs of each kind in the fresh-process table: the speed of a virtual machine drifts from minute to
/// minute, so a median needs several.
constexpr int kFreshRuns = 7;
/// The child: one read (into a fresh project) or one scan of `path`, timed with its page faults counted,
/// with large pages turned off for the process when `largePages` is "off"; prints "fresh ms faults" on
/// standard output. \return 0, or 1 when the read failed or its project written again differs from the file
int Child(const std::string& what, const char* path, const std::string& largePages) {
  std::unique_ptr<platform::LargePagesTurnedOff> off;
  if (largePages == "off") off = std::make_unique<platform::LargePagesTurnedOff>();
  g_paths[0] = path;
  const Size size{0, 0, 0};
  const long faults0 = bench::MinorFaults();
  double ms = 0.0;
  long faults = 0;
  if (what == "scan") {
    long fields = 0;
    ms = TimedScan(size, fields);
    faults = bench::MinorFaults() - faults0;
  } else {
    auto project = std::make_unique<CAppGeoInfo>();
    const auto start = std::chrono::steady_clock::now();
    const int read = stratomill::ReadModelFile(*project, platform::PathFromNative(path));
    ms = MsSince(start);
    faults = bench::MinorFaults() - faults0;
    if (read != 1 || SavedText(*project) != FileText(path)) return 1;
  }
  std::printf("fresh %.17g %ld\n", ms, faults);
  std::fflush(stdout);
  return 0;
}

std::string g_self;

/// This program run again as a child for one call; false when the child did not end well.
bool RunChild(const char* what, const std::string& path, const char* largePages, double& ms, long& faults) {
  std::string out;
  if (!bench::RunSelfChild(g_self, {what, path, largePages}, out)) return false;
  const size_t at = out.find("fresh ");
  return at != std::string::npos && std::sscanf(out.c_str() + at, "fresh %lf %ld", &ms, &faults) == 2;
}

/// One row of the fresh-process table: the file of `prisms` prisms at `path`, large pages "on" (as the
/// system has them) or "off". \return 1 when a child failed
int FreshRow(int prisms, const std::string& path, const char* largePages) {
  std::vector<double> reads, scans, ratios;
  std::vector<long> readFaults, scanFaults;
  for (int r = 0; r < kFreshRuns; ++r) {
    // Who goes first alternates, so that neither always meets the other's after-effects.
    for (int k = 0; k < 2; ++k) {
      const bool read = (r + k) % 2 == 1;
      double ms = 0.0;
      long faults = 0;
      if (!RunChild(read ? "read" : "scan", path, largePages, ms, faults)) {
        std::printf("  %-8d %-6s fresh %s FAILED\n", prisms, largePages, read ? "read" : "scan");
        return 1;
      }
      (read ? reads : scans).push_back(ms);
      (read ? readFaults : scanFaults).push_back(faults);
    }
    // The read against the scan of the same round, which ran beside it on the same machine.
    ratios.push_back(reads.back() / scans.back());
  }
  std::sort(readFaults.begin(), readFaults.end());
  std::sort(scanFaults.begin(), scanFaults.end());
  const double read = bench::Median(reads), scan = bench::Median(scans);
  std::printf("  %-8d %-6s %9.1f %8.2f %9.1f %10.2f %9.2f %12ld %12ld\n", prisms, largePages, read,
              read * 1e3 / prisms, scan, read / scan, bench::Median(ratios), readFaults[readFaults.size() / 2],
              scanFaults[scanFaults.size() / 2]);
  return 0;
}

/// The fresh-process table over every size, large pages on and off. \return 1 when a child failed
int FreshTable() {
  std::printf("\nModel file in a fresh process, each call alone (medians of %d runs, reads and scans alternating;\n"
              "by round = median of each round's read over its scan; large pages as the system has them (%s)\n"
              "or turned off for the process):\n",
              kFreshRuns, platform::LargePagesOffered() ? "offered" : "not offered");
  std::printf("  %-8s %-6s %9s %8s %9s %10s %9s %12s %12s\n", "prisms", "large", "read", "us/pr", "scan", "read/scan",
              "by round", "read faults", "scan faults");
  int status = 0;
  for (const Size& size : kSizes)
    for (const char* largePages : {"on", "off"}) status |= FreshRow(size.prisms, g_paths[size.prisms], largePages);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  platform::CScriptedUi ui;  // a failure message must not wait for a person
  platform::SetUiProvider(&ui);
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
    const int status = Child(argv[2], argv[3], argv[4]);
    platform::SetUiProvider(nullptr);
    return status;
  }
  g_self = bench::SelfPath();
  std::map<int, int> repetitions;
  for (const Size& size : kSizes) {
    repetitions[size.prisms] = size.prisms >= 100000 ? 5 : 7;
    g_projects[size.prisms] = bench::MakeLinkedGridProject(size.columns, size.rows);
    g_paths[size.prisms] = (std::filesystem::temp_directory_path() /
                            ("model_file_bench_" + std::to_string(::getpid()) + "_" + std::to_string(size.prisms) + ".g3d"))
                               .string();
    benchmark::RegisterBenchmark("Save", BM_Save, size)->Arg(size.prisms)->Repetitions(repetitions[size.prisms])
        ->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nModel file, medians in ms of the whole call (per prism in us); reads and plain strtod scans in\n"
              "alternating pairs; rebuild = the survey-borehole and linking-section models made, timed alone:\n");
  std::printf("  %-8s %5s %9s %8s %9s %8s %9s %10s %9s %8s %s\n", "prisms", "pairs", "save", "us/pr", "read", "us/pr",
              "scan", "read/scan", "rebuild", "MB", "read back");
  int status = 0;
  double firstRead = 0.0;
  for (const Size& size : kSizes) {
    // The save benchmark may have been left out by a filter: the file is written here in any case.
    if (stratomill::SaveModelFile(*g_projects[size.prisms], platform::PathFromNative(g_paths[size.prisms].c_str())) != 1) {
      std::printf("  %-8d save failed\n", size.prisms);
      status = 1;
      continue;
    }
    std::vector<double> reads, scans, rebuilds;
    std::string failure;
    long fields = 0;
    for (int r = 0; r < repetitions[size.prisms] && failure.empty(); ++r) {
      if (r % 2 == 0) scans.push_back(TimedScan(size, fields));
      reads.push_back(TimedRead(size, failure));
      if (r % 2 == 1) scans.push_back(TimedScan(size, fields));
      rebuilds.push_back(TimedRebuild(size));
    }
    if (!failure.empty()) {
      std::printf("  %-8d read back DIFFERENT: %s\n", size.prisms, failure.c_str());
      status = 1;
      continue;
    }
    const auto save = reporter.m_ms.find("Save/" + std::to_string(size.prisms));
    const double saveMs = save == reporter.m_ms.end() ? 0.0 : save->second;
    const double read = bench::Median(reads), scan = bench::Median(scans), rebuild = bench::Median(rebuilds);
    const double mb = static_cast<double>(std::filesystem::file_size(g_paths[size.prisms])) / 1e6;
    const double readPer = read * 1e3 / size.prisms;
    std::printf("  %-8d %5d %9.1f %8.2f %9.1f %8.2f %9.1f %10.2f %9.1f %8.1f same (%ld fields scanned)\n", size.prisms,
                static_cast<int>(reads.size()), saveMs, saveMs * 1e3 / size.prisms, read, readPer, scan, read / scan,
                rebuild, mb, fields);
    if (firstRead == 0.0) {
      firstRead = readPer;
    } else {
      std::printf("  read per prism against %d prisms: %.2fx\n", kSizes[0].prisms, readPer / firstRead);
    }
  }
  if (status == 0 && FreshTable() != 0) status = 1;
  for (const auto& f : g_paths) std::filesystem::remove(f.second);
  g_projects.clear();
  benchmark::Shutdown();
  platform::SetUiProvider(nullptr);
  return status;
}
