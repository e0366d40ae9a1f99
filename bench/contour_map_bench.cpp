// The contour map of the example site (the example survey project's boreholes and outline) at mesh lengths
// that give about 1e4 and 1e5 mesh nodes: the whole call a user makes (mesh, nodes, interpolation, levels,
// tracing, borehole marks; the viewer replaced by a hook that returns at once) and each of its stages on
// its own: the mesh of the site outline, the nodes shared by the triangles' corners, the interpolation of
// the heights at the nodes and the tracing of the levels into a drawing. The shared nodes are found
// through a hashed grid; the quadratic scan that compares every corner with every earlier node is timed
// beside it and must give the same nodes in the same numbering (the run fails otherwise). After the
// benchmarks the medians, the growth from 1e4 to 1e5 nodes and the grid's gain are printed.

#include <benchmark/benchmark.h>

#include "recording_reporter.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "boreframe/building/interpolation.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/survey_catalog.h"
#include "scenecore/meshing/easy_mesh.h"
#include "storekit/ado_database.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/geo_maps.h"
#include "widgetry/chang.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/planar_functions.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

/// Node counts the mesh lengths aim at.
constexpr int kTargets[] = {10000, 100000};
constexpr double kInterval = 0.05;  // the example's collars lie within about a metre: some 20 levels

std::unique_ptr<CAppGeoInfo> g_project;
std::map<int, double> g_length;          // mesh length per target
std::map<int, long> g_nodes;             // nodes found per target
std::map<int, bool> g_sameAsLinear;      // grid and linear scan agree, per target
std::map<int, int> g_lines;              // contour lines drawn per target

int ShowNothing(DXF*, int, int) { return 1; }

bool LoadExample() {
  g_project = std::make_unique<CAppGeoInfo>();
  CADODatabase db;
  if (!boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, "")) return false;
  if (g_project->LoadDiKan(&db, 1) != 1) return false;
  // The outline counter-clockwise once, as the first map leaves it.
  std::vector<double> x, y;
  for (const CGeoVertex& v : g_project->m_cOutline.GetVertices()) x.push_back(v.x), y.push_back(v.y);
  const double area = widgetry::area_poli(static_cast<int>(x.size()), x.data(), y.data());
  if (!(area > 1e-5)) g_project->m_cOutline.ReversePolygonDirection();
  // Mesh length for a target node count: an equilateral mesh has about 2 A / (sqrt(3) s^2) nodes.
  for (int n : kTargets) g_length[n] = std::sqrt(2.0 * std::fabs(area) / (std::sqrt(3.0) * n));
  return !g_project->m_vecZuanKong.empty();
}

std::unique_ptr<CKvEasyMesh> Mesh(double length) {
  auto mesh = std::make_unique<CKvEasyMesh>();
  mesh->m_nRelax = 1;
  mesh->m_nSmooth = 1;
  mesh->Add_PolyGon(g_project->m_cOutline, length, 1);
  if (mesh->PouFen() == 0) return nullptr;
  return mesh;
}

/// The meshes and their nodes, made once per target for the later stages.
std::map<int, std::unique_ptr<CKvEasyMesh>> g_mesh;
std::map<int, geomaps::ContourMesh> g_field;
std::map<int, std::vector<double>> g_heights;

const geomaps::ContourMesh& Field(int n) {
  if (g_mesh.count(n) == 0) {
    g_mesh[n] = Mesh(g_length[n]);
    geomaps::CollectMeshNodes(*g_mesh[n], g_field[n]);
    g_nodes[n] = static_cast<long>(g_field[n].x.size());
  }
  return g_field[n];
}

CArray<CDPoint> Known() {
  CArray<CDPoint> known;
  for (const CKvGeoZuanKong* zk : g_project->m_vecZuanKong) known.Add(CDPoint(zk->m_dX, zk->m_dY, zk->m_dLevel));
  return known;
}

std::vector<double> Interpolate(const geomaps::ContourMesh& f) {
  CArray<CDPoint> targets;
  targets.SetSize(static_cast<int>(f.x.size()));
  for (size_t k = 0; k < f.x.size(); ++k) targets[static_cast<int>(k)] = CDPoint(f.x[k], f.y[k], 3.4028234663852886e38);
  QuMianChaZhi(Known(), targets, g_project->m_nChaZhiMethod);
  std::vector<double> z(f.x.size());
  for (size_t k = 0; k < z.size(); ++k) z[k] = targets[static_cast<int>(k)].z;
  return z;
}

int Trace(const geomaps::ContourMesh& f, const std::vector<double>& z) {
  CBase_SGT drawing;
  drawing.New_MemDxf();
  CChang tracer;
  float zmin = 1e30f, zmax = -1e30f;
  for (size_t k = 0; k < f.x.size(); ++k) {
    CChangNode node(static_cast<float>(f.x[k]), static_cast<float>(f.y[k]), static_cast<float>(z[k]));
    node.SetValue(1, 1.0f);
    tracer.AddNode(node);
    zmin = std::min(zmin, static_cast<float>(z[k]));
    zmax = std::max(zmax, static_cast<float>(z[k]));
  }
  for (const auto& t : f.tri) tracer.AddTri(t[0] + 1, t[1] + 1, t[2] + 1);
  tracer.m_nMode = CChang::kTracePolylines;
  tracer.m_bShowLabel = 1;
  std::vector<double> levels;
  geomaps::ContourLevels(zmin, zmax, kInterval, levels);
  for (size_t k = 0; k < levels.size(); ++k)
    tracer.AddDengGaoZhi(static_cast<float>(levels[k]), k % 5 == 0 ? 0.3f : 0.1f, k % 5 == 0 ? 2.0f : 1.5f,
                         k % 5 == 0 ? 0 : 8);
  return tracer.Trace(&drawing, 1.01f);
}

void BM_WholeMap(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SetShowDxfHook(&ShowNothing);
  for (auto _ : state) g_project->DrawDengGaoXianTu(kInterval, 2, g_length[n]);
  SetShowDxfHook(nullptr);
}

void BM_Mesh(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto mesh = Mesh(g_length[n]);
    if (!mesh) state.SkipWithError("the site outline did not mesh");
    benchmark::DoNotOptimize(mesh.get());
    // The later stages start from this mesh.
    if (mesh && g_mesh.count(n) == 0) {
      g_mesh[n] = std::move(mesh);
      geomaps::CollectMeshNodes(*g_mesh[n], g_field[n]);
      g_nodes[n] = static_cast<long>(g_field[n].x.size());
    }
  }
}

void BM_NodesGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Field(n);
  geomaps::ContourMesh out;
  for (auto _ : state) geomaps::CollectMeshNodes(*g_mesh[n], out);
  state.counters["nodes"] = static_cast<double>(out.x.size());
}

void BM_NodesLinear(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const geomaps::ContourMesh& grid = Field(n);
  geomaps::ContourMesh out;
  for (auto _ : state) geomaps::CollectMeshNodesLinear(*g_mesh[n], out);
  g_sameAsLinear[n] = out.x == grid.x && out.y == grid.y && out.tri == grid.tri;
  if (!g_sameAsLinear[n]) state.SkipWithError("the grid's nodes differ from the linear scan's");
}

void BM_Interpolation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const geomaps::ContourMesh& f = Field(n);
  for (auto _ : state) g_heights[n] = Interpolate(f);
}

void BM_Tracing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const geomaps::ContourMesh& f = Field(n);
  if (g_heights.count(n) == 0) g_heights[n] = Interpolate(f);
  for (auto _ : state) g_lines[n] = Trace(f, g_heights[n]);
  state.counters["lines"] = g_lines[n];
}

// The mesher's point location walks its elements one by one, so a mesh of 1e5 nodes takes minutes: the
// whole call and the mesh run once there.
BENCHMARK(BM_Mesh)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Mesh)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_WholeMap)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_WholeMap)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_NodesGrid)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Interpolation)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Tracing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// The quadratic scan: five runs at 1e4 nodes, one at 1e5 (about a hundred times longer).
BENCHMARK(BM_NodesLinear)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_NodesLinear)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

}  // namespace

int main(int argc, char** argv) {
  if (!LoadExample()) {
    std::fprintf(stderr, "the example project %s could not be imported\n", EXAMPLE_SURVEY_DB);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto ms = [&](const char* name, int n) {
    const std::string key = std::string(name) + "/" + std::to_string(n);
    return reporter.m_ms.count(key) ? reporter.m_ms[key] : NAN;
  };
  int status = 0;
  std::printf("\nContour map of the example site (median ms; at 1e5 nodes the whole call, the mesh and the linear "
              "scan are one run each)\n");
  std::printf("%8s %8s %8s %10s %8s %8s %8s %8s %10s %10s\n", "target", "length", "nodes", "whole", "mesh", "grid",
              "interp", "trace", "linear", "lin/grid");
  for (int n : kTargets) {
    std::printf("%8d %8.3f %8ld %10.1f %8.1f %8.2f %8.1f %8.1f %10.1f %10.0f\n", n, g_length[n], g_nodes[n],
                ms("BM_WholeMap", n), ms("BM_Mesh", n), ms("BM_NodesGrid", n), ms("BM_Interpolation", n),
                ms("BM_Tracing", n), ms("BM_NodesLinear", n), ms("BM_NodesLinear", n) / ms("BM_NodesGrid", n));
    if (g_sameAsLinear.count(n) && !g_sameAsLinear[n]) {
      std::fprintf(stderr, "target %d: the grid's nodes differ from the linear scan's\n", n);
      status = 1;
    }
  }
  std::printf("growth 1e4 -> 1e5 nodes (x%.1f nodes):", static_cast<double>(g_nodes[100000]) / g_nodes[10000]);
  for (const char* name : {"BM_WholeMap", "BM_Mesh", "BM_NodesGrid", "BM_Interpolation", "BM_Tracing", "BM_NodesLinear"})
    std::printf(" %s x%.1f", name + 3, ms(name, 100000) / ms(name, 10000));
  std::printf("\n");
  return status;
}
