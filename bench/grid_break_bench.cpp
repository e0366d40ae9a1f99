// Drawing an axis net: 10^2, 10^3 and 5 x 10^3 random straight segments are added one by one to a grid
// store with breaking on (a fresh store each run, set-up included). The time per insertion is reported
// against the count, so its growth shows; the final node and line counts are compared with GEOS noding of
// the same segments on a precision grid of the least node distance (the nodes of the noded lines and their
// number). The counts differ by design in clusters of crossings closer than the node distance, which the
// store merges into one node, so the check allows a few percent.

#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/grid_database.h"

namespace {

struct Segment {
  float x1, y1, x2, y2;
};

// Segments of 1 to 10 m in a square whose side grows with the count, so a segment meets about as many
// others at every size.
std::vector<Segment> MakeSegments(int n) {
  std::mt19937 rng(12345);
  const double side = 2000.0 * std::sqrt(static_cast<double>(n));
  std::uniform_real_distribution<double> at(0.0, side), len(1000.0, 10000.0), dir(0.0, 6.283185307179586);
  std::vector<Segment> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double x = at(rng), y = at(rng), l = len(rng), a = dir(rng);
    out.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + l * std::cos(a)),
                   static_cast<float>(y + l * std::sin(a))});
  }
  return out;
}

void Quiet(const char*, ...) {}

// Nodes and lines of GEOS noding of the segments, on a precision grid of the given size.
std::pair<int, int> GeosCounts(const std::vector<Segment>& segments, double grid) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSContext_setNoticeHandler_r(ctx, Quiet);
  GEOSContext_setErrorHandler_r(ctx, Quiet);
  std::vector<GEOSGeometry*> lines;
  for (const Segment& s : segments) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 2, 2);
    GEOSCoordSeq_setXY_r(ctx, seq, 0, s.x1, s.y1);
    GEOSCoordSeq_setXY_r(ctx, seq, 1, s.x2, s.y2);
    lines.push_back(GEOSGeom_createLineString_r(ctx, seq));
  }
  GEOSGeometry* all = GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines.data(),
                                                  static_cast<unsigned>(lines.size()));
  GEOSGeometry* snapped = GEOSGeom_setPrecision_r(ctx, all, grid, 0);
  GEOSGeometry* noded = GEOSNode_r(ctx, snapped != nullptr ? snapped : all);
  int edges = 0;
  std::set<std::pair<double, double>> nodes;
  if (noded != nullptr) {
    const int count = GEOSGetNumGeometries_r(ctx, noded);
    for (int i = 0; i < count; ++i) {
      const GEOSGeometry* line = GEOSGetGeometryN_r(ctx, noded, i);
      const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx, line);
      unsigned size = 0;
      GEOSCoordSeq_getSize_r(ctx, seq, &size);
      if (size < 2) continue;
      edges += static_cast<int>(size) - 1;
      for (unsigned k = 0; k < size; k += size - 1) {
        double x = 0, y = 0;
        GEOSCoordSeq_getXY_r(ctx, seq, k, &x, &y);
        nodes.insert({x, y});
      }
    }
    GEOSGeom_destroy_r(ctx, noded);
  }
  if (snapped != nullptr) GEOSGeom_destroy_r(ctx, snapped);
  GEOSGeom_destroy_r(ctx, all);
  GEOS_finish_r(ctx);
  return {static_cast<int>(nodes.size()), edges};
}

void BM_AddSegmentsWithBreaking(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Segment> segments = MakeSegments(n);
  g_cTqProfile.m_nMinNodeDist = 50;
  int nodes = 0, edges = 0;
  for (auto _ : state) {
    CGridDataBase db;
    db.Start();
    for (const Segment& s : segments)
      db.AddNetLine(CFPoint(s.x1, s.y1, 0.0f), CFPoint(s.x2, s.y2, 0.0f), 0, 0.0f);
    nodes = db.GetGouJianCount(CGjNetNode::kType);
    edges = db.GetGouJianCount(CGjNetLine::kType);
  }
  const std::pair<int, int> geos = GeosCounts(segments, 50.0);
  state.counters["per_insert"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
  state.counters["nodes"] = nodes;
  state.counters["lines"] = edges;
  state.counters["geos_nodes"] = geos.first;
  state.counters["geos_lines"] = geos.second;
  const double nodeGap = std::fabs(nodes - geos.first) / std::max(1.0, static_cast<double>(geos.first));
  const double lineGap = std::fabs(edges - geos.second) / std::max(1.0, static_cast<double>(geos.second));
  if (nodeGap > 0.05 || lineGap > 0.05) state.SkipWithError("node or line count differs from GEOS by more than 5%");
}

BENCHMARK(BM_AddSegmentsWithBreaking)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
