// The main view's hover pick and one paint on scenes of stratum solids (five wavy slabs stacked over a
// square site) of about 1e4, 1e5 and 1e6 triangles, against a CPU ray pick through the kernel's loose
// octree over the same triangles.
//
// One timed pick is what a mouse move costs: the view's OnMouseMove with no button held, which runs the
// selection pass over the snap box round the cursor and takes the nearest named solid. One timed frame is
// an invalidated view repainted and finished. The ray pick casts a ray from the eye through the same
// pixel, walks the octree nodes the ray meets and keeps the nearest triangle hit (the octree is built once
// with the scene, as the kernel's solids keep theirs; its build time is printed apart). Before timing both
// picks must name the same solid at the centre of the view; a benchmark reports an error instead of times
// if they do not. The medians of the repetitions, the ratio pick / ray pick and the growth of each time
// from one size to the next are printed.
//
// The view needs a GL window: run under xvfb-run (scripts/bench gives it a virtual X server).

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "bench/main_view_window.h"
#include "bench/slab_bodies.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/win_app.h"
#include "recording_reporter.h"
#include "scenecore/components/octree.h"
#include "scenecore/components/sb_object3d.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/resources.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "widgetry/platform_option.h"

namespace {

using OldType::CKvOctaNode;
using OldType::CKvOctaTree;

constexpr int kRepetitions = 5;

using bench::kSite;
using bench::kSlabs;
using bench::P3;
using bench::Surface;

struct Tri {
  P3 a, b, c;
  int solid;
};

struct Scene {
  tagGeoModelNode* node = nullptr;
  std::vector<CGjDiCeng3D*> solids;
  std::vector<Tri> tris;
  std::unique_ptr<CKvOctaTree> tree;
  double treeBuildMs = 0.0;
};

platform::CScriptedUi g_ui;
CWinApp* g_app = nullptr;
CMainFrame* g_frame = nullptr;
CStratomillView* g_view = nullptr;
std::map<int, Scene> g_scenes;

void OpenWindows() {
  if (g_view != nullptr) return;
  const bench::MainViewWindow w = bench::OpenMainView(g_ui, "view pick bench");
  g_app = w.app;
  g_frame = w.frame;
  g_view = w.view;
}

int GridFor(int triangles) { return bench::SlabGridFor(triangles, kSlabs); }

Scene& SceneOf(int triangles) {
  auto it = g_scenes.find(triangles);
  if (it != g_scenes.end()) return it->second;
  OpenWindows();
  Scene& s = g_scenes[triangles];
  const int grid = GridFor(triangles);
  const double cell = kSite / grid;
  s.node = new tagGeoModelNode;
  s.node->m_strName = "slabs";
  s.node->m_pData = g_pGeoInfo->NewModel();
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (int k = 0; k < kSlabs; ++k) {
    const auto body = bench_slabs::Body<P3>(k, grid, cell, Surface);
    for (const auto& t : body)
      for (const P3& p : t) {
        lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y), lo[2] = std::min(lo[2], p.z);
        hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y), hi[2] = std::max(hi[2], p.z);
      }
    CKVSBObject3D solid;
    solid.SetOctaTreeBound(lo[0] - 1, lo[1] - 1, Surface(k + 1, 0, 0) - 20, hi[0] + 1, hi[1] + 1,
                           Surface(k, 0, 0) + 20);
    for (const auto& t : body) {
      solid.AddFace(CGeoVertex(t[0].x, t[0].y, t[0].z), CGeoVertex(t[1].x, t[1].y, t[1].z),
                    CGeoVertex(t[2].x, t[2].y, t[2].z));
      s.tris.push_back({t[0], t[1], t[2], k});
    }
    CGjDiCeng3D* gj = g_pGeoInfo->KVSBObject3DToGeoDiCeng(solid, s.node->m_pData, 0);
    if (gj == nullptr) std::abort();
    s.solids.push_back(gj);
  }
  s.node->m_pData->CalExtent();
  s.node->m_itNode = g_pGeoInfo->m_ModelTree.insert(nullptr, s.node);

  const auto t0 = std::chrono::steady_clock::now();
  s.tree = std::make_unique<CKvOctaTree>();
  s.tree->Create(static_cast<float>(lo[0] - 1), static_cast<float>(lo[1] - 1), static_cast<float>(lo[2] - 1),
                 static_cast<float>(hi[0] + 1), static_cast<float>(hi[1] + 1), static_cast<float>(hi[2] + 1),
                 G_cCADPlatOption.m_nOctaTreeDepth, G_cCADPlatOption.m_fOctaTreeRatio);
  for (Tri& t : s.tris) {
    auto lo3 = [](double a, double b, double c) { return static_cast<float>(std::min({a, b, c})); };
    auto hi3 = [](double a, double b, double c) { return static_cast<float>(std::max({a, b, c})); };
    const float x0 = lo3(t.a.x, t.b.x, t.c.x), x1 = hi3(t.a.x, t.b.x, t.c.x);
    const float y0 = lo3(t.a.y, t.b.y, t.c.y), y1 = hi3(t.a.y, t.b.y, t.c.y);
    const float z0 = lo3(t.a.z, t.b.z, t.c.z), z1 = hi3(t.a.z, t.b.z, t.c.z);
    s.tree->Insert(&t, x0, y0, z0, x1, y1, z1);
  }
  s.treeBuildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return s;
}

/// Shows the scene's model in the view, zoomed to it, once per size.
Scene& Show(int triangles) {
  static int shown = -1;
  Scene& s = SceneOf(triangles);
  if (shown != triangles) {
    g_frame->ShowModel(s.node->m_pData);
    g_view->OnZoomAll();
    platform::ui::PumpMessages(20);
    shown = triangles;
  }
  return s;
}

CPoint Centre() {
  CRect client;
  g_view->GetClientRect(&client);
  return client.CenterPoint();
}

/// The view's hover pick at `p`: the solid it makes hot, or -1.
int HoverPick(const Scene& s, CPoint p) {
  g_view->OnMouseMove(0, p);
  for (size_t i = 0; i < s.solids.size(); ++i)
    if (g_view->m_pHotObject == s.solids[i]) return static_cast<int>(i);
  return -1;
}

/// Ray parameter of the hit of o + t d with the triangle, or a negative number.
double RayTri(const P3& o, const P3& d, const Tri& t) {
  const double e1[3] = {t.b.x - t.a.x, t.b.y - t.a.y, t.b.z - t.a.z};
  const double e2[3] = {t.c.x - t.a.x, t.c.y - t.a.y, t.c.z - t.a.z};
  const double p[3] = {d.y * e2[2] - d.z * e2[1], d.z * e2[0] - d.x * e2[2], d.x * e2[1] - d.y * e2[0]};
  const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
  if (std::fabs(det) < 1e-18) return -1.0;
  const double inv = 1.0 / det;
  const double s[3] = {o.x - t.a.x, o.y - t.a.y, o.z - t.a.z};
  const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
  if (u < 0.0 || u > 1.0) return -1.0;
  const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
  const double v = (d.x * q[0] + d.y * q[1] + d.z * q[2]) * inv;
  if (v < 0.0 || u + v > 1.0) return -1.0;
  return (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
}

/// Whether the ray meets the box for some t in [0, tmax].
bool RayBox(const P3& o, const P3& d, const OldType::CKvOctaBox& b, double tmax) {
  double t0 = 0.0, t1 = tmax;
  const double org[3] = {o.x, o.y, o.z}, dir[3] = {d.x, d.y, d.z};
  const double mn[3] = {b.xmin, b.ymin, b.zmin}, mx[3] = {b.xmax, b.ymax, b.zmax};
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(dir[a]) < 1e-300) {
      if (org[a] < mn[a] || org[a] > mx[a]) return false;
      continue;
    }
    double ta = (mn[a] - org[a]) / dir[a], tb = (mx[a] - org[a]) / dir[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta), t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

void NodeHits(const CKvOctaNode* n, const P3& o, const P3& d, double& best, int& solid) {
  for (int i = 0; i < n->m_aryData.GetSize(); ++i) {
    const Tri* t = static_cast<const Tri*>(n->m_aryData.GetAt(i));
    const double h = RayTri(o, d, *t);
    if (h >= 0.0 && h < best) best = h, solid = t->solid;
  }
}

/// The CPU pick at `p`: the ray from the eye through the pixel's point on the focal plane (the view's own
/// way of turning a pixel into a line), the octree nodes it meets, the nearest triangle; the solid it
/// belongs to, or -1.
int RayPick(const Scene& s, CPoint p) {
  CGeoVertex onFocal;
  g_view->UnProjectScreenPoint(p.x, p.y, 0.0, onFocal);
  double e[3];
  g_view->GetCamera()->GetEyePos(&e[0], &e[1], &e[2]);
  const P3 o(e[0], e[1], e[2]), d(onFocal.x - e[0], onFocal.y - e[1], onFocal.z - e[2]);
  double best = 1e300;
  int solid = -1;
  // Nodes keep no box: each is worked out from its parent's, as the tree does.
  std::vector<std::pair<const CKvOctaNode*, OldType::CKvOctaBox>> stack;
  if (s.tree->GetRootNode() != nullptr) stack.emplace_back(s.tree->GetRootNode(), s.tree->BoxOf(s.tree->GetRootNode()));
  while (!stack.empty()) {
    const auto [n, box] = stack.back();
    stack.pop_back();
    if (!RayBox(o, d, box, best)) continue;
    NodeHits(n, o, d, best, solid);
    if (n->HasChild()) {
      OldType::CKvOctaBox kids[8];
      box.Split(kids, static_cast<float>(s.tree->m_dRatio));
      for (int i = 0; i < 8; ++i) stack.emplace_back(n->m_pChild[i], kids[i]);
    }
  }
  NodeHits(s.tree->GetOutsideNode(), o, d, best, solid);
  return solid;
}

void Paint() {
  g_view->Invalidate(FALSE);
  g_view->UpdateWindow();
  glFinish();
}

void CheckSamePick(benchmark::State& state, const Scene& s) {
  HoverPick(s, CPoint(2, 2));  // off the model first, so the hot object is set afresh
  const int view = HoverPick(s, Centre()), ray = RayPick(s, Centre());
  if (view < 0 || view != ray) {
    char msg[96];
    std::snprintf(msg, sizeof msg, "picks differ at the centre: view %d, ray %d", view, ray);
    state.SkipWithError(msg);
  }
}

void BM_ViewHoverPick(benchmark::State& state) {
  Scene& s = Show(static_cast<int>(state.range(0)));
  CheckSamePick(state, s);
  const CPoint p = Centre();
  for (auto _ : state) benchmark::DoNotOptimize(HoverPick(s, p));
  state.counters["triangles"] = static_cast<double>(s.tris.size());
}

void BM_ViewPaint(benchmark::State& state) {
  Scene& s = Show(static_cast<int>(state.range(0)));
  Paint();
  for (auto _ : state) Paint();
  state.counters["triangles"] = static_cast<double>(s.tris.size());
}

void BM_OctreeRayPick(benchmark::State& state) {
  Scene& s = Show(static_cast<int>(state.range(0)));
  CheckSamePick(state, s);
  const CPoint p = Centre();
  for (auto _ : state) benchmark::DoNotOptimize(RayPick(s, p));
  state.counters["triangles"] = static_cast<double>(s.tris.size());
}

constexpr int kSizes[] = {10000, 100000, 1000000};

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->UseRealTime();
}

BENCHMARK(BM_ViewHoverPick)->Apply(Sizes)->Iterations(3);
BENCHMARK(BM_ViewPaint)->Apply(Sizes)->Iterations(3);
BENCHMARK(BM_OctreeRayPick)->Apply(Sizes)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!platform::ui::InitToolkit(argc, argv)) {
    std::fprintf(stderr, "no display: run the benchmark under xvfb-run\n");
    return 1;
  }
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmedians of %d repetitions (ms):\n", kRepetitions);
  std::printf("%10s %10s %12s %12s %12s %12s %14s\n", "size", "triangles", "hover pick", "paint", "ray pick",
              "pick/ray", "octree build");
  double prev[3] = {0, 0, 0};
  for (int n : kSizes) {
    const std::string a = "/" + std::to_string(n);
    const double pick = reporter.m_ms["BM_ViewHoverPick" + a], paint = reporter.m_ms["BM_ViewPaint" + a],
                 ray = reporter.m_ms["BM_OctreeRayPick" + a];
    const auto it = g_scenes.find(n);
    const size_t tris = it != g_scenes.end() ? it->second.tris.size() : 0;
    const double build = it != g_scenes.end() ? it->second.treeBuildMs : 0.0;
    std::printf("%10d %10zu %12.3f %12.3f %12.4f %12.1f %14.1f", n, tris, pick, paint, ray,
                ray > 0 ? pick / ray : 0.0, build);
    if (prev[0] > 0 && pick > 0)
      std::printf("   growth x%.2f pick, x%.2f paint, x%.2f ray", pick / prev[0], paint / prev[1], ray / prev[2]);
    std::printf("\n");
    prev[0] = pick, prev[1] = paint, prev[2] = ray;
  }
  if (g_frame != nullptr) g_frame->ShowModel(nullptr);
  std::fflush(stdout);
  std::_Exit(0);  // the windows and the model go with the process
}
