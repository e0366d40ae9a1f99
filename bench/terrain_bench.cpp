// Reading a terrain point file: the whole call a terrain import makes (LoadTerrainPnt: line reading,
// duplicate search, Delaunay triangulation, terrain model over shared corner points, contour tracer and
// contour lines, extent and point normals; the project and its terrain freed after)
// against reading the same file and inserting its points into CGAL's Delaunay_triangulation_2. The points
// are a jittered 1 m grid with every twentieth point repeated later in the file.
//
// Each call is timed whole, the freeing of what it made included (our project, CGAL's points and
// triangulation), so that neither side leaves part of its cost outside the clock.
//
// Both run in this process, paired and taking turns (ours first in even repetitions, CGAL's first in odd
// ones), so that the load of a shared machine falls on both alike; the summary gives the medians of each and
// their ratio. The result is checked against CGAL's: the same triangles, except where four points lie on
// one circle (CGAL's exact predicate decides), where either diagonal is right. The run fails otherwise.
//
// A last table runs each call alone in a new process of this program, for a file of three points and at the
// largest size given, with large pages as the system has them and turned off for the child (ours and
// CGAL's taking turns, kFreshRuns of each): a first import pays for every memory page it touches, which the
// paired runs in one process share out. It gives the medians of the time, of the peak resident size and of
// the page faults the call took (getrusage).
//
// Usage: terrain_bench [points...] (default 10000 100000 1000000).

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/large_pages.h"
#include "stratomill/app_geo_info.h"
#include "bench_stats.h"
#include "self_child.h"
#include "terrain_points.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cgal2D = CGAL::Delaunay_triangulation_2<Kernel>;

constexpr double kX0 = bench::kTerrainX0;
constexpr double kY0 = bench::kTerrainY0;
using bench::TerrainPointFile;

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// A triangle as its three plan positions, sorted.
using PlanTri = std::array<std::pair<double, double>, 3>;
PlanTri Sorted(PlanTri t) {
  std::sort(t.begin(), t.end());
  return t;
}

/// Our triangles of the terrain just read (plan positions of the corners).
std::vector<PlanTri> OurTriangles(const CAppGeoInfo& project) {
  std::vector<PlanTri> out;
  if (project.m_pTerrain == nullptr) return out;
  const CGjTerrain3D& terrain = *project.m_pTerrain;
  for (size_t k = 0; k < terrain.TriangleCount(); ++k) {
    PlanTri tri;
    for (int c = 0; c < 3; ++c) tri[c] = {terrain.Corner(k, c)->GetX(), terrain.Corner(k, c)->GetY()};
    out.push_back(tri);
  }
  return out;
}

/// The whole import, timed; the project (and with it the terrain) is freed inside the timing.
double TimeOurs(const std::string& path, std::vector<PlanTri>* triangles) {
  const Clock::time_point start = Clock::now();
  {
    CAppGeoInfo project;
    project.m_dX0 = kX0;
    project.m_dY0 = kY0;
    FILE* fp = std::fopen(path.c_str(), "r");
    project.LoadTerrainPnt(fp);
    std::fclose(fp);
    if (triangles != nullptr) {
      const double ms = MsSince(start);
      *triangles = OurTriangles(project);
      return ms;  // the copy for the check is not timed (nor is the freeing then)
    }
  }
  return MsSince(start);
}

/// The same file read and triangulated by CGAL, timed; its points and triangulation are freed inside the
/// timing, as our project is. Its faces are kept when asked for.
double TimeCgal(const std::string& path, std::vector<PlanTri>* triangles) {
  const Clock::time_point start = Clock::now();
  {
    std::vector<Kernel::Point_2> points;
    FILE* fp = std::fopen(path.c_str(), "r");
    double x, y, z;
    while (std::fscanf(fp, "%lf,%lf,%lf", &x, &y, &z) == 3) points.emplace_back(x - kX0, y - kY0);
    std::fclose(fp);
    Cgal2D dt;
    dt.insert(points.begin(), points.end());
    if (triangles != nullptr) {
      const double ms = MsSince(start);
      for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
        PlanTri tri;
        for (int c = 0; c < 3; ++c) tri[c] = {f->vertex(c)->point().x(), f->vertex(c)->point().y()};
        triangles->push_back(tri);
      }
      return ms;  // the copy for the check is not timed (nor is the freeing then)
    }
  }
  return MsSince(start);
}

/// Our triangles not among CGAL's, and whether each edge they do not share with CGAL's triangles has its
/// two triangles on one circle (a tie either diagonal resolves). \return the number of such triangles, or
/// -1 when the counts differ or a differing edge is no tie.
long CompareWithCgal(const std::vector<PlanTri>& ours, const std::vector<PlanTri>& cgal) {
  if (ours.size() != cgal.size()) return -1;
  std::set<PlanTri> theirs;
  for (const PlanTri& t : cgal) theirs.insert(Sorted(t));
  using Edge = std::pair<std::pair<double, double>, std::pair<double, double>>;
  std::set<Edge> cgalEdges;
  for (const PlanTri& t : cgal)
    for (int c = 0; c < 3; ++c) cgalEdges.insert(std::minmax(t[c], t[(c + 1) % 3]));
  std::map<Edge, std::vector<std::pair<double, double>>> opposite;  // our edges not in CGAL's: far corners
  long differing = 0;
  for (const PlanTri& t : ours) {
    if (theirs.count(Sorted(t)) != 0) continue;
    ++differing;
    for (int c = 0; c < 3; ++c) {
      const Edge e = std::minmax(t[c], t[(c + 1) % 3]);
      if (cgalEdges.count(e) == 0) opposite[e].push_back(t[(c + 2) % 3]);
    }
  }
  for (const auto& [e, far] : opposite) {
    if (far.size() != 2) return -1;
    const Kernel::Point_2 a(e.first.first, e.first.second), b(e.second.first, e.second.second);
    const Kernel::Point_2 c(far[0].first, far[0].second), d(far[1].first, far[1].second);
    if (CGAL::side_of_bounded_circle(a, b, c, d) != CGAL::ON_BOUNDARY) return -1;
  }
  return differing;
}

// ---- Fresh processes ----

constexpr int kFreshRuns = 3;

/// What one call in a fresh process reports: its time, the process's peak resident size and the page
/// faults the call took.
struct FreshRun {
  double ms = 0.0;
  double peakMB = 0.0;
  long faults = 0;
};

/// The child: one call of `who` ("ours" or "cgal") on the file, large pages turned off for the process when
/// `largePages` is "off"; prints "ms peak-MB faults".
int Child(const std::string& who, const std::string& path, const std::string& largePages) {
  std::unique_ptr<platform::LargePagesTurnedOff> off;
  if (largePages == "off") off = std::make_unique<platform::LargePagesTurnedOff>();
  const long before = bench::MinorFaults();
  const double ms = who == "ours" ? TimeOurs(path, nullptr) : TimeCgal(path, nullptr);
  const long faults = bench::MinorFaults() - before;
  std::printf("%.3f %.3f %ld\n", ms, static_cast<double>(bench::PeakResidentKb()) / 1024.0, faults);
  return 0;
}

/// Runs one call in a new process of this program. \return false when it could not be run.
bool Fresh(const std::string& self, const char* who, const std::string& path, const char* largePages,
           FreshRun& out) {
  std::string text;
  return bench::RunSelfChild(self, {who, path, largePages}, text) &&
         std::sscanf(text.c_str(), "%lf %lf %ld", &out.ms, &out.peakMB, &out.faults) == 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], argv[3], argv[4]);
  const std::string self = bench::SelfPath();

  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000, 1000000};

  struct Row {
    int points;
    int runs;
    double ours, cgal;
    size_t triangles;
    long ties;
  };
  std::vector<Row> rows;
  int status = 0;
  for (int n : sizes) {
    const std::string path = TerrainPointFile(n);
    if (path.empty()) return 1;
    const int runs = n >= 1000000 ? 3 : 5;
    std::vector<double> ours, cgal;
    std::vector<PlanTri> ourTris, cgalTris;
    for (int r = 0; r < runs; ++r) {
      const bool last = r == runs - 1;
      if (r % 2 == 0) {
        ours.push_back(TimeOurs(path, last ? &ourTris : nullptr));
        cgal.push_back(TimeCgal(path, last ? &cgalTris : nullptr));
      } else {
        cgal.push_back(TimeCgal(path, last ? &cgalTris : nullptr));
        ours.push_back(TimeOurs(path, last ? &ourTris : nullptr));
      }
      std::printf("%8d points, run %d: ours %9.1f ms, CGAL %9.1f ms\n", n, r + 1, ours.back(), cgal.back());
      std::fflush(stdout);
    }
    std::remove(path.c_str());
    const long ties = CompareWithCgal(ourTris, cgalTris);
    if (ties < 0) {
      std::fprintf(stderr, "%d points: our %zu triangles are not CGAL's %zu up to cocircular ties\n", n,
                   ourTris.size(), cgalTris.size());
      status = 1;
    }
    rows.push_back(Row{n, runs, bench::Median(ours), bench::Median(cgal), ourTris.size(), ties});
  }

  std::printf("\nTerrain point file read into a triangulated terrain (medians of paired runs, ms)\n");
  std::printf("%10s %5s %14s %12s %18s %12s %14s\n", "points", "runs", "LoadTerrainPnt", "CGAL",
              "ratio (ours/CGAL)", "triangles", "cocircular");
  for (const Row& r : rows)
    std::printf("%10d %5d %14.1f %12.1f %18.2f %12zu %14ld\n", r.points, r.runs, r.ours, r.cgal, r.ours / r.cgal,
                r.triangles, r.ties);

  // Three points and the largest size once more, each call alone in a fresh process.
  const int largest = *std::max_element(sizes.begin(), sizes.end());
  std::printf("\nEach call alone in a fresh process (medians of %d runs each, taking turns); large pages as the "
              "system has them (%s) or turned off\n",
              kFreshRuns, platform::LargePagesOffered() ? "offered" : "not offered");
  std::printf("%10s %6s %14s %12s %8s %12s %12s %8s %12s %12s\n", "points", "large", "ours ms", "CGAL ms", "ratio",
              "our peak MB", "CGAL peak MB", "ratio", "our faults", "CGAL faults");
  for (const int n : {3, largest}) {
    const std::string path = TerrainPointFile(n);
    if (path.empty()) return 1;
    for (const char* largePages : {"on", "off"}) {
      std::vector<double> ms[2], peak[2], faults[2];
      const char* const who[2] = {"ours", "cgal"};
      bool ran = true;
      for (int r = 0; r < kFreshRuns && ran; ++r) {
        for (int k = 0; k < 2 && ran; ++k) {
          const int w = r % 2 == 0 ? k : 1 - k;  // ours first in even runs, CGAL's first in odd ones
          FreshRun run;
          ran = Fresh(self, who[w], path, largePages, run);
          ms[w].push_back(run.ms);
          peak[w].push_back(run.peakMB);
          faults[w].push_back(static_cast<double>(run.faults));
        }
      }
      if (!ran) {
        std::fprintf(stderr, "a fresh process could not be run\n");
        std::remove(path.c_str());
        return 1;
      }
      const double o = bench::Median(ms[0]), c = bench::Median(ms[1]);
      const double op = bench::Median(peak[0]), cp = bench::Median(peak[1]);
      std::printf("%10d %6s %14.1f %12.1f %8.2f %12.1f %12.1f %8.2f %12.0f %12.0f\n", n, largePages, o, c, o / c, op,
                  cp, op / cp, bench::Median(faults[0]), bench::Median(faults[1]));
      std::fflush(stdout);
    }
    std::remove(path.c_str());
  }
  return status;
}
