// The vertical cut of a geological model: a model of 20 stacked wavy strata over a 400 m square (each a
// closed solid on a 24 x 24 grid, 2,496 triangles; about 5e4 in all) cut by a vertical plane through the
// project object's CutModel_ShuQie. The timed call is the whole cut a user makes: the two result nodes
// with their models, every stratum split by the plane (half-space box and one boolean per stratum), the
// pieces turned into stratum solids, the extents; the result nodes are freed outside the timing.
// The peer: CGAL's corefinement on the same strata and the same half-space box (the stratum's box grown by
// 10 on the plane's far side), PMP::corefine_and_compute_difference and _intersection per stratum on
// Surface_mesh copies, then PMP::volume of both results. Medians of the repetitions are printed with the
// ratio of ours to the peer, and the per-side volumes of every stratum are compared (our pieces pass
// through single precision: agreement within 1e-4 relative of the stratum's volume).

#include <benchmark/benchmark.h>

#include "bench/slab_bodies.h"
#include "recording_reporter.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "stratomill/app_geo_info.h"

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using Tri = std::array<CDPoint, 3>;

constexpr int kStrata = 20;
constexpr int kGrid = 24;
constexpr double kCell = 400.0 / kGrid;
constexpr double kCutX = 151.3;  ///< the vertical plane x = kCutX, off the grid lines
constexpr int kRepetitions = 5;

double Surface(int k, double x, double y) {
  return 100.0 - 4.0 * k + 1.5 * std::sin(0.017 * x + 0.5 * k) * std::cos(0.013 * y - 0.2 * k);
}

/// The closed body between surfaces k and k + 1 over the grid, facing outwards.
std::vector<Tri> Body(int k) { return bench_slabs::Body<CDPoint>(k, kGrid, kCell, Surface); }

struct Scene {
  CAppGeoInfo project;
  tagGeoModelNode* node = nullptr;
  std::vector<std::vector<Tri>> bodies;
};

Scene& TheScene() {
  static Scene* s = nullptr;
  if (s != nullptr) return *s;
  s = new Scene;
  s->node = new tagGeoModelNode;
  s->node->m_strName = CAppGeoInfo::kGeoModelName;
  s->node->m_pData = new CStratomillData;
  CStratomillData* model = s->node->m_pData;
  for (int k = 0; k < kStrata; ++k) {
    s->bodies.push_back(Body(k));
    std::vector<CGjTri3D*> tris;
    for (const Tri& t : s->bodies.back()) tris.push_back(model->AddTri(t[0], t[1], t[2], nullptr));
    model->AddDiCeng3D(tris)->m_nDiCengIndex = k;
  }
  model->CalExtent();
  // The vertical plane x = kCutX, its normal -x: the far side ("-1") is x > kCutX.
  model->m_PlaneCorner[0] = OldType::CGeoVector(kCutX, -100.0, 200.0);
  model->m_PlaneCorner[1] = OldType::CGeoVector(kCutX, 500.0, 200.0);
  model->m_PlaneCorner[2] = OldType::CGeoVector(kCutX, 500.0, -100.0);
  model->m_PlaneCorner[3] = OldType::CGeoVector(kCutX, -100.0, -100.0);
  s->node->m_itNode = s->project.m_ModelTree.insert(nullptr, s->node);
  return *s;
}

/// Per stratum: volume on the far side (x > kCutX) and on the near side.
std::vector<std::array<double, 2>> g_ours, g_cgal;
int g_failed = -1;

void Collect(CStratomillData& model, int side, std::vector<std::array<double, 2>>& out) {
  model.FormGjAry(kTypeDiCeng3D);
  for (int i = 0; i < model.m_aryGouJian[kTypeDiCeng3D].GetSize(); ++i) {
    CGjDiCeng3D* s = dynamic_cast<CGjDiCeng3D*>(model.m_aryGouJian[kTypeDiCeng3D][i]);
    out[static_cast<size_t>(s->m_nDiCengIndex)][static_cast<size_t>(side)] += s->GetVolumn();
  }
}

void BM_CutModelShuQie(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.project.CutModel_ShuQie(s.node);
    state.PauseTiming();
    std::vector<std::array<double, 2>> volumes(kStrata, {0.0, 0.0});
    CModelTree::Position first = s.node->m_itNode->firstChild;
    Collect(*first->data->m_pData, 0, volumes);
    Collect(*first->next->data->m_pData, 1, volumes);
    g_ours.swap(volumes);
    g_failed = s.project.m_nFailedCutBooleans;
    while (s.node->m_itNode->firstChild != nullptr) {
      CModelTree::Position c = s.node->m_itNode->firstChild;
      s.project.FreeModelNodes(c);
      s.project.m_ModelTree.erase(c);
    }
    s.project.m_pCurModelNode = nullptr;
    state.ResumeTiming();
  }
}

CgalMesh ToCgal(const std::vector<Tri>& tris) {
  CgalMesh m;
  std::map<std::array<double, 3>, CgalMesh::Vertex_index> index;
  auto vertex = [&](const CDPoint& p) {
    const std::array<double, 3> key = {p.x, p.y, p.z};
    auto it = index.find(key);
    if (it != index.end()) return it->second;
    return index[key] = m.add_vertex(Kernel::Point_3(p.x, p.y, p.z));
  };
  for (const Tri& t : tris) m.add_face(vertex(t[0]), vertex(t[1]), vertex(t[2]));
  return m;
}

CgalMesh HalfBox(const std::vector<Tri>& tris) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const Tri& t : tris)
    for (const CDPoint& p : t) {
      const double c[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
  const double x0 = kCutX, y0 = lo[1] - 10, z0 = lo[2] - 10, x1 = hi[0] + 10, y1 = hi[1] + 10, z1 = hi[2] + 10;
  CgalMesh m;
  const Kernel::Point_3 p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                                {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  CgalMesh::Vertex_index v[8];
  for (int i = 0; i < 8; ++i) v[i] = m.add_vertex(p[i]);
  const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (const auto& f : q) {
    m.add_face(v[f[0]], v[f[1]], v[f[2]]);
    m.add_face(v[f[0]], v[f[2]], v[f[3]]);
  }
  return m;
}

void BM_CgalCorefinement(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    std::vector<std::array<double, 2>> volumes(kStrata, {0.0, 0.0});
    for (int k = 0; k < kStrata; ++k) {
      const std::vector<Tri>& body = s.bodies[static_cast<size_t>(k)];
      CgalMesh box = HalfBox(body);
      for (int side = 0; side < 2; ++side) {
        CgalMesh a = ToCgal(body), b = box, result;
        const bool ok = side == 0 ? PMP::corefine_and_compute_intersection(a, b, result)
                                  : PMP::corefine_and_compute_difference(a, b, result);
        volumes[static_cast<size_t>(k)][static_cast<size_t>(side)] =
            ok && result.number_of_faces() > 0 ? PMP::volume(result) : -1.0;
      }
    }
    state.PauseTiming();
    g_cgal.swap(volumes);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_CutModelShuQie)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(1);
BENCHMARK(BM_CgalCorefinement)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheScene();
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  double ourFar = 0, ourNear = 0, cgalFar = 0, cgalNear = 0, worst = 0;
  bool agree = g_ours.size() == kStrata && g_cgal.size() == kStrata;
  for (size_t k = 0; agree && k < g_ours.size(); ++k) {
    ourFar += g_ours[k][0], ourNear += g_ours[k][1], cgalFar += g_cgal[k][0], cgalNear += g_cgal[k][1];
    const double whole = g_cgal[k][0] + g_cgal[k][1];
    for (int side = 0; side < 2; ++side) {
      const double rel = std::fabs(g_ours[k][static_cast<size_t>(side)] - g_cgal[k][static_cast<size_t>(side)]) / whole;
      worst = std::max(worst, rel);
    }
  }
  agree = agree && worst <= 1e-4 && g_failed == 0;
  const double ours = reporter.m_ms["BM_CutModelShuQie/"], cgal = reporter.m_ms["BM_CgalCorefinement/"];
  size_t faces = 0;
  for (const auto& b : TheScene().bodies) faces += b.size();
  std::printf("\nVertical cut of %d strata (%zu triangles) at x = %.1f, median ms of %d runs\n", kStrata, faces, kCutX,
              kRepetitions);
  std::printf("CutModel_ShuQie %.1f ms, CGAL corefinement %.1f ms, ratio %.2f\n", ours, cgal, ours / cgal);
  std::printf("volumes far side ours %.2f, CGAL %.2f; near side ours %.2f, CGAL %.2f\n", ourFar, cgalFar, ourNear,
              cgalNear);
  std::printf("largest stratum difference %.2e of its volume; failed booleans %d; agree: %s\n", worst, g_failed,
              agree ? "yes" : "NO");
  return agree ? 0 : 1;
}
