// Importing a terrain point file through the program's main frame (the terrain import command's call: the
// file read and triangulated, the terrain model shown, the workspace bar's panels given the project and the
// terrain tab selected, its list holding a row per point) against the same import without the panels (the
// file read and triangulated, the terrain model shown), each call alone in a fresh process with the main
// frame and view open. The goal: the import through the frame within twice the import without the panels.
//
// Each child prints its time, the terrain's triangles and the rows of the terrain panel's list; the parent
// checks that both imports made the same terrain and that the panel lists every point, and gives the
// medians. Needs a display (run it under xvfb-run).
//
// Usage: terrain_frame_bench [points...] (default 100000 1000000).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/main_view_window.h"
#include "bench_stats.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "platform/core/ui_provider.h"
#include "self_child.h"
#include "stratomill/workspace_bar.h"
#include "stratomill/workspace_panels.h"
#include "terrain_points.h"

namespace {

constexpr int kRuns = 5;  // fresh processes of each kind

using Clock = std::chrono::steady_clock;

/// The child: the main frame opened, then one import of the file, `who` "frame" (the command's call) or
/// "bare" (read and shown without the panels). Prints "ms triangles rows".
int Child(const std::string& who, const std::string& path) {
  if (!platform::ui::InitToolkit(0, nullptr)) return 2;
  platform::CScriptedUi ui;
  bench::MainViewWindow w = bench::OpenMainView(ui, "terrain_frame_bench");
  g_pGeoInfo->m_dX0 = bench::kTerrainX0;
  g_pGeoInfo->m_dY0 = bench::kTerrainY0;
  FILE* fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr) return 3;
  const Clock::time_point start = Clock::now();
  if (who == "frame") {
    w.view->ImportTerrainPoints(fp, path.c_str());
  } else {
    g_pGeoInfo->LoadTerrainPnt(fp, path.c_str());
    w.frame->ShowModel(g_pGeoInfo->m_pTerrainData);
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::fclose(fp);
  const size_t triangles = g_pGeoInfo->m_pTerrain != nullptr ? g_pGeoInfo->m_pTerrain->TriangleCount() : 0;
  const CTerrainPanel* panel = w.frame->m_wndWorkspace.m_pTerrainPanel;
  const int rows = panel != nullptr ? panel->m_wndList.GetItemCount() : -1;
  std::printf("%.3f %zu %d\n", ms, triangles, rows);
  std::fflush(stdout);
  std::_Exit(0);  // the frame and the project are not freed: nothing of the import is timed after it
}

struct Run {
  double ms = 0.0;
  size_t triangles = 0;
  int rows = 0;
};

bool Fresh(const std::string& self, const char* who, const std::string& path, Run& out) {
  std::string text;
  return bench::RunSelfChild(self, {who, path}, text) &&
         std::sscanf(text.c_str(), "%lf %zu %d", &out.ms, &out.triangles, &out.rows) == 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], argv[3]);
  const std::string self = bench::SelfPath();
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {100000, 1000000};

  int status = 0;
  std::printf("%10s %5s %14s %14s %8s %12s %12s\n", "points", "runs", "frame ms", "bare ms", "ratio", "triangles",
              "panel rows");
  for (int n : sizes) {
    const std::string path = bench::TerrainPointFile(n);
    if (path.empty()) return 1;
    std::vector<double> frame, bare;
    Run a, b;
    for (int r = 0; r < kRuns; ++r) {
      // Taking turns, so that the load of a shared machine falls on both alike.
      const bool frameFirst = r % 2 == 0;
      if (!Fresh(self, frameFirst ? "frame" : "bare", path, frameFirst ? a : b) ||
          !Fresh(self, frameFirst ? "bare" : "frame", path, frameFirst ? b : a)) {
        std::fprintf(stderr, "a fresh process could not be run\n");
        std::remove(path.c_str());
        return 1;
      }
      frame.push_back(a.ms);
      bare.push_back(b.ms);
      if (a.triangles != b.triangles || a.triangles == 0) {
        std::fprintf(stderr, "%d points: the import through the frame made %zu triangles, without the panels %zu\n",
                     n, a.triangles, b.triangles);
        status = 1;
      }
      if (a.rows < n) {
        std::fprintf(stderr, "%d points: the terrain panel lists %d rows\n", n, a.rows);
        status = 1;
      }
    }
    std::remove(path.c_str());
    const double f = bench::Median(frame), g = bench::Median(bare);
    std::printf("%10d %5d %14.1f %14.1f %8.2f %12zu %12d\n", n, kRuns, f, g, f / g, a.triangles, a.rows);
    std::fflush(stdout);
  }
  return status;
}
