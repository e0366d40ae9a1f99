// Analyses of a geological model at the sizes a project reaches.
//
// 1. 1e4 vertical queries through CStratomillData::GetVirtualZK on ten stacked closed stratum solids of
//    1e5 triangles in all, octrees built inside the timed call as a user's first query builds them. The
//    peer: one CGAL AABB tree per solid (built inside the timed call) asked for every crossing of the
//    same vertical segments, paired the same way. Both must find the same layers (count and elevations).
// 2. Cut and fill of a large square over the same ten solids (CalTianWaFang, the whole call). The peer:
//    CGAL Surface_mesh copies of the solids clipped by the square's four side planes and by the design
//    level (Polygon_mesh_processing::clip with clip_volume), then PMP::volume: the exact cut volume of
//    each stratum. Ours samples one virtual borehole per triangle, so the volumes agree within the
//    discretisation (checked at 1 % of the total cut).
// Medians of the repetitions are printed with the ratios of ours to the peer.

#include <benchmark/benchmark.h>

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/slab_bodies.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/octree.h"
#include "widgetry/geo_polygon.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Tri = std::array<CDPoint, 3>;

constexpr int kStrata = 10;
constexpr int kGrid = 49;         ///< cells per side: 4 n^2 + 8 n = 9,996 triangles per solid
constexpr double kCell = 10.0;
constexpr int kQueries = 10000;
constexpr double kDesignLevel = 35.0;
constexpr double kSquareLo = 15.0, kSquareHi = 470.0;

/// Elevation of surface k (0 the ground, kStrata the base) at (x, y).
double Surface(int k, double x, double y) {
  return 60.0 - 5.0 * k + 2.0 * std::sin(0.013 * x + 0.4 * k) * std::cos(0.011 * y - 0.3 * k);
}

/// The closed body between surfaces k and k + 1 over the grid, facing outwards.
std::vector<Tri> Body(int k) { return bench_slabs::Body<CDPoint>(k, kGrid, kCell, Surface); }

struct Scene {
  CKvGeoInfoBase geo;
  CStratomillData model;
  std::vector<std::vector<Tri>> bodies;
  std::vector<CGjDiCeng3D*> solids;
  std::vector<std::pair<double, double>> queries;
};

Scene& TheScene() {
  static Scene* s = nullptr;
  if (s != nullptr) return *s;
  s = new Scene;
  for (int k = 0; k < kStrata; ++k) {
    s->geo.m_vecDiCeng.push_back(new CKvGeoDiCeng);
    s->bodies.push_back(Body(k));
    std::vector<CGjTri3D*> tris;
    for (const Tri& t : s->bodies.back()) tris.push_back(s->model.AddTri(t[0], t[1], t[2], nullptr));
    CGjDiCeng3D* solid = s->model.AddDiCeng3D(tris);
    solid->m_nDiCengIndex = k;
    s->solids.push_back(solid);
  }
  s->model.CalExtent();
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u(1.0, kGrid * kCell - 1.0);
  for (int q = 0; q < kQueries; ++q) s->queries.emplace_back(u(rng), u(rng));
  return *s;
}

/// Layers found by one side: per query, (stratum, bottom, top) in the order found.
using Layers = std::vector<std::vector<std::array<double, 3>>>;
Layers g_ours, g_cgal;

void BM_VirtualBoreholes(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    state.PauseTiming();
    for (CGjDiCeng3D* solid : s.solids) delete solid->m_pOctaTree, solid->m_pOctaTree = nullptr;
    Layers found(s.queries.size());
    state.ResumeTiming();
    for (size_t q = 0; q < s.queries.size(); ++q) {
      CKvGeoZuanKong zk;
      s.model.GetVirtualZK(s.queries[q].first, s.queries[q].second, &zk);
      for (const CKvGeoZuanKongDC* dc : zk.m_vecDC) found[q].push_back({double(dc->m_nDiCengIndex), dc->m_dBottom, dc->m_dTop});
    }
    state.PauseTiming();
    g_ours.swap(found);
    state.ResumeTiming();
  }
}

using Triangle = K::Triangle_3;
using Primitive = CGAL::AABB_triangle_primitive<K, std::vector<Triangle>::const_iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;

void BM_CgalAabbSegments(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    Layers found(s.queries.size());
    std::vector<std::vector<Triangle>> tris(kStrata);
    std::vector<std::unique_ptr<Tree>> trees;
    for (int k = 0; k < kStrata; ++k) {
      for (const Tri& t : s.bodies[static_cast<size_t>(k)])
        tris[static_cast<size_t>(k)].emplace_back(K::Point_3(t[0].x, t[0].y, t[0].z), K::Point_3(t[1].x, t[1].y, t[1].z),
                                                  K::Point_3(t[2].x, t[2].y, t[2].z));
      trees.emplace_back(new Tree(tris[static_cast<size_t>(k)].begin(), tris[static_cast<size_t>(k)].end()));
      trees.back()->accelerate_distance_queries();
    }
    for (size_t q = 0; q < s.queries.size(); ++q) {
      const double x = s.queries[q].first, y = s.queries[q].second;
      std::vector<std::array<double, 3>> layers;
      for (int k = 0; k < kStrata; ++k) {
        const K::Segment_3 seg(K::Point_3(x, y, 1000.0), K::Point_3(x, y, -1000.0));
        std::vector<boost::optional<Tree::Intersection_and_primitive_id<K::Segment_3>::Type>> hits;
        trees[static_cast<size_t>(k)]->all_intersections(seg, std::back_inserter(hits));
        std::vector<double> z;
        for (const auto& h : hits)
          if (h)
            if (const K::Point_3* p = boost::get<K::Point_3>(&h->first)) z.push_back(p->z());
        std::sort(z.begin(), z.end());
        for (size_t i = 0; i + 1 < z.size(); i += 2)
          if (z[i + 1] - z[i] > 1e-5) layers.push_back({double(k), z[i], z[i + 1]});
      }
      std::sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a[1] > b[1]; });
      found[q] = layers;
    }
    state.PauseTiming();
    g_cgal.swap(found);
    state.ResumeTiming();
  }
}

std::vector<double> g_ourCut, g_cgalCut;
double g_ourFill = -1;

void BM_CutAndFill(benchmark::State& state) {
  Scene& s = TheScene();
  CGeoPolygon square;
  for (auto xy : {std::pair<double, double>{kSquareLo, kSquareLo}, {kSquareHi, kSquareLo}, {kSquareHi, kSquareHi},
                  {kSquareLo, kSquareHi}})
    square.AddVertex(CGeoVertex(xy.first, xy.second, 0.0));
  for (auto _ : state) {
    state.PauseTiming();
    for (CGjDiCeng3D* solid : s.solids) delete solid->m_pOctaTree, solid->m_pOctaTree = nullptr;
    for (CKvGeoDiCeng* d : s.geo.m_vecDiCeng) d->m_dVolume = 0.0;
    s.geo.m_nChaZhiDensity = 2000;
    state.ResumeTiming();
    g_ourFill = s.model.CalTianWaFang(&s.geo, square, kDesignLevel);
    state.PauseTiming();
    g_ourCut.clear();
    for (CKvGeoDiCeng* d : s.geo.m_vecDiCeng) g_ourCut.push_back(d->m_dVolume);
    state.ResumeTiming();
  }
}

void BM_CgalClipVolume(benchmark::State& state) {
  namespace PMP = CGAL::Polygon_mesh_processing;
  Scene& s = TheScene();
  for (auto _ : state) {
    std::vector<double> cut;
    for (int k = 0; k < kStrata; ++k) {
      CGAL::Surface_mesh<K::Point_3> mesh;
      std::map<std::array<double, 3>, CGAL::Surface_mesh<K::Point_3>::Vertex_index> index;
      auto vertex = [&](const CDPoint& p) {
        const std::array<double, 3> key = {p.x, p.y, p.z};
        auto it = index.find(key);
        if (it != index.end()) return it->second;
        return index[key] = mesh.add_vertex(K::Point_3(p.x, p.y, p.z));
      };
      for (const Tri& t : s.bodies[static_cast<size_t>(k)]) mesh.add_face(vertex(t[0]), vertex(t[1]), vertex(t[2]));
      const auto params = CGAL::parameters::clip_volume(true);
      // Keep x >= lo, x <= hi, y >= lo, y <= hi and z >= the design level (negative sides).
      PMP::clip(mesh, K::Plane_3(-1, 0, 0, kSquareLo), params);
      PMP::clip(mesh, K::Plane_3(1, 0, 0, -kSquareHi), params);
      PMP::clip(mesh, K::Plane_3(0, -1, 0, kSquareLo), params);
      PMP::clip(mesh, K::Plane_3(0, 1, 0, -kSquareHi), params);
      PMP::clip(mesh, K::Plane_3(0, 0, -1, kDesignLevel), params);
      cut.push_back(mesh.number_of_faces() == 0 ? 0.0 : PMP::volume(mesh));
    }
    state.PauseTiming();
    g_cgalCut = cut;
    state.ResumeTiming();
  }
}

constexpr int kRepetitions = 5;

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        m_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> m_ms;
};

}  // namespace

BENCHMARK(BM_VirtualBoreholes)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(1);
BENCHMARK(BM_CgalAabbSegments)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(1);
BENCHMARK(BM_CutAndFill)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(1);
BENCHMARK(BM_CgalClipVolume)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheScene();
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool ok = true;

  size_t layers = 0, same = 0;
  for (size_t q = 0; q < g_ours.size() && q < g_cgal.size(); ++q) {
    layers += g_cgal[q].size();
    bool eq = g_ours[q].size() == g_cgal[q].size();
    for (size_t i = 0; eq && i < g_ours[q].size(); ++i)
      for (int c = 0; c < 3; ++c) eq = eq && std::fabs(g_ours[q][i][c] - g_cgal[q][i][c]) < 1e-6;
    same += eq ? 1 : 0;
  }
  ok = ok && same == static_cast<size_t>(kQueries);
  const double ours = reporter.m_ms["BM_VirtualBoreholes"], aabb = reporter.m_ms["BM_CgalAabbSegments"];
  std::printf("\n%d vertical queries through %d closed solids of %zu triangles, median ms\n", kQueries, kStrata,
              kStrata * TheScene().bodies[0].size());
  std::printf("GetVirtualZK %.1f ms, CGAL AABB segments %.1f ms, ratio %.2f; %zu layers, queries agreeing %zu / %d\n",
              ours, aabb, ours / aabb, layers, same, kQueries);

  double ourTotal = 0, cgalTotal = 0, worst = 0;
  for (size_t k = 0; k < g_ourCut.size() && k < g_cgalCut.size(); ++k) {
    ourTotal += g_ourCut[k], cgalTotal += g_cgalCut[k];
    worst = std::max(worst, std::fabs(g_ourCut[k] - g_cgalCut[k]));
  }
  const bool close = cgalTotal > 0 && std::fabs(ourTotal - cgalTotal) <= 0.01 * cgalTotal && worst <= 0.01 * cgalTotal;
  ok = ok && close && g_ourFill == 0.0;
  const double fill = reporter.m_ms["BM_CutAndFill"], clip = reporter.m_ms["BM_CgalClipVolume"];
  std::printf("\nCut and fill of a %.0f m square at level %.1f over %d solids, median ms\n", kSquareHi - kSquareLo,
              kDesignLevel, kStrata);
  std::printf("CalTianWaFang %.1f ms, CGAL clip + volume %.1f ms, ratio %.2f\n", fill, clip, fill / clip);
  std::printf("cut volume ours %.1f, CGAL %.1f (%.3f %%), largest stratum difference %.1f; fill %.1f; agree: %s\n",
              ourTotal, cgalTotal, 100.0 * (ourTotal - cgalTotal) / cgalTotal, worst, g_ourFill, close ? "yes" : "NO");
  return ok ? 0 : 1;
}
