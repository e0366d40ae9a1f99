// The modelling road without a window on synthetic sites of 500, 1,000 and 2,000 boreholes with 15 strata:
// borehole completion, automatic linking (prisms), stratum bodies and the hand-over to a new model, timed
// stage by stage (median of the repetitions), with the growth per borehole from one size to the next. The
// straight-prism builds are checked against the prisms themselves: every stratum with prisms has a solid,
// and the solids' volume equals the prisms' volume. One build of the 500-borehole site with interpolated
// surfaces follows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/solid_edges.h"
#include "platform/core/ui_provider.h"

namespace {

constexpr int kStrata = 15;
constexpr int kRepetitions = 3;
/// The stratum split by the lens, and the lens's plan radius (m).
constexpr int kLensMain = 5;
constexpr double kLensRadius = 100.0;

class Project : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::Form3DModel;
  using CKvGeoInfoBase::UnionPrisms;
};

/// A jittered grid of n boreholes 30 m apart in model coordinates. Strata 1..15 follow each other with
/// smoothly varying thicknesses; stratum 8 pinches out over part of the site; a third of the boreholes stop
/// two to five strata short (completion lengthens them); round the site's centre a lens of sub layer 5-1
/// up to 1.5 m thick splits stratum 5 (the booleans take it out of the stratum's body).
void FillSite(Project& p, int n) {
  for (int s = 1; s <= kStrata + 1; ++s) {
    CKvGeoDiCeng* st = new CKvGeoDiCeng;
    st->m_nZCBH = s <= kStrata ? s : kLensMain;
    st->m_nYCBH = s <= kStrata ? 0 : 1;
    st->m_nCYCBH = 0;
    st->m_fColor[0] = static_cast<float>(s) / (kStrata + 1);
    p.m_vecDiCeng.push_back(st);
  }
  std::mt19937 gen(20261214u);
  std::uniform_real_distribution<double> jitter(-6.0, 6.0);
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    const double x = (i % side) * 30.0 + jitter(gen), y = (i / side) * 30.0 + jitter(gen);
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    zk->m_strName = ("ZK" + std::to_string(i)).c_str();
    zk->m_dX = x;
    zk->m_dY = y;
    zk->m_dLevel = 50.0 + 3.0 * std::sin(x / 200.0) + 2.0 * std::cos(y / 150.0);
    const int last = (i % 3 == 0) ? kStrata - 2 - (i / 3) % 4 : kStrata;
    double top = zk->m_dLevel;
    const double centre = (side - 1) * 15.0;
    const double r2 = ((x - centre) * (x - centre) + (y - centre) * (y - centre)) / (kLensRadius * kLensRadius);
    const auto add = [&](int stratum, double thick) {
      CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
      dc->m_nDiCengIndex = stratum;
      dc->m_dTop = top;
      dc->m_dBottom = top - thick;
      top -= thick;
      zk->m_vecDC.push_back(dc);
    };
    for (int s = 0; s < last; ++s) {
      double thick = 2.0 + 1.5 * std::sin(x / 97.0 + s) * std::cos(y / 131.0 - s) + 0.5 * (s % 3);
      if (s == 7) thick = std::sin(x / 120.0) * 3.0;  // the pinch-out
      if (thick <= 0.05) continue;
      if (s == kLensMain - 1 && r2 < 1.0) {
        add(s, 0.4 * thick);
        add(kStrata, 1.5 * (1.0 - r2));
        add(s, 0.6 * thick);
      } else {
        add(s, thick);
      }
    }
    p.m_vecZuanKong.push_back(zk);
  }
}

double PrismVolume(const CKvGeoPrism& q) {
  const double(*c)[4] = q.m_dCorner;
  const double area = ((c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[2][0] - c[0][0]) * (c[1][1] - c[0][1])) / 2.0;
  return area * ((c[0][2] - c[0][3]) + (c[1][2] - c[1][3]) + (c[2][2] - c[2][3])) / 3.0;
}

double SolidVolume(const CGjDiCeng3D& s) {
  double v = 0.0;
  for (const CGjTri3D* t : s.m_vecTri) {
    const CGjPoint3D* a = t->m_pPt[0];
    const CGjPoint3D* b = t->m_pPt[1];
    const CGjPoint3D* c = t->m_pPt[2];
    v += a->GetX() * (b->GetY() * c->GetZ() - b->GetZ() * c->GetY()) -
         a->GetY() * (b->GetX() * c->GetZ() - b->GetZ() * c->GetX()) +
         a->GetZ() * (b->GetX() * c->GetY() - b->GetY() * c->GetX());
  }
  return v / 6.0;
}

using solidedges::EdgeJoin;
using solidedges::JoinOf;
using solidedges::kOverlapping;
using solidedges::kTouching;

struct StageTimes {
  double site = 0, completion = 0, linking = 0, bodies = 0, handover = 0;
};
struct Check {
  int strataWithPrisms = 0, solids = 0;
  double prismVolume = 0, solidVolume = 0;
  int failedSurfaces = 0, failedBooleans = 0, openSolids = 0, touchingSolids = 0;
};
std::map<std::pair<int, int>, std::vector<StageTimes>> g_times;
std::map<std::pair<int, int>, Check> g_check;

double Since(std::chrono::steady_clock::time_point& t) {
  const auto now = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - t).count();
  t = now;
  return ms;
}

void BM_Road(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int surface = static_cast<int>(state.range(1));
  const int booleans = static_cast<int>(state.range(2));
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  for (auto _ : state) {
    StageTimes times;
    auto t = std::chrono::steady_clock::now();
    Project p;
    FillSite(p, n);
    times.site = Since(t);
    p.ExtendZks(nullptr);
    times.completion = Since(t);
    p.FormPrismLianCeng(nullptr, 0);
    times.linking = Since(t);
    // The bodies alone, on their own (then discarded), so the hand-over is the rest of the build.
    for (CKvGeoDiCeng* s : p.m_vecDiCeng) {
      p.UnionPrisms(s, surface, 1000);
      s->ClearDCBody();
    }
    times.bodies = Since(t);
    Check check;
    for (const CKvGeoDiCeng* s : p.m_vecDiCeng) {
      if (!s->m_vecPrism.empty()) ++check.strataWithPrisms;
      for (const CKvGeoPrism* q : s->m_vecPrism) check.prismVolume += PrismVolume(*q);
    }
    auto build = std::chrono::steady_clock::now();
    CStratomillData model;
    p.m_bSubLayerBody = static_cast<BYTE>(booleans);
    p.Form3DModel(&model, surface, booleans, 1000, nullptr);
    times.handover = std::max(0.0, Since(build) - times.bodies);
    model.FormGjAry(kTypeDiCeng3D);
    check.solids = model.m_aryGouJian[kTypeDiCeng3D].GetSize();
    for (int i = 0; i < check.solids; ++i) {
      const CGjDiCeng3D& solid = *static_cast<CGjDiCeng3D*>(model.m_aryGouJian[kTypeDiCeng3D][i]);
      check.solidVolume += SolidVolume(solid);
      const EdgeJoin join = JoinOf(solid);
      if (join >= kOverlapping) ++check.openSolids;
      if (join == kTouching) ++check.touchingSolids;
    }
    check.failedSurfaces = p.m_nFailedSurfaces;
    check.failedBooleans = p.m_nFailedBooleans;
    g_times[{n, surface + 2 * booleans}].push_back(times);
    g_check[{n, surface + 2 * booleans}] = check;
  }
  platform::SetUiProvider(nullptr);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

// Third argument: the stratum booleans (sub-layer switch and boolean switch) on or off.
BENCHMARK(BM_Road)
    ->Args({500, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({2000, 0, 0})
    ->Args({500, 1, 0})
    ->Args({500, 0, 1})
    ->Args({1000, 0, 1})
    ->Args({2000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\nThe modelling road, %d strata (medians of %d runs, ms)\n", kStrata, kRepetitions);
  std::printf("%6s %8s %8s %11s %9s %9s %9s %9s %10s %7s %17s %s\n", "holes", "bodies", "site", "completion",
              "linking", "bodies", "handover", "total", "ms/hole", "growth", "volume (solids)", "check");
  std::map<int, std::pair<double, int>> previous;  // straight rows with and without booleans: time, size
  for (const auto& entry : g_times) {
    const int n = entry.first.first, surface = entry.first.second % 2, booleans = entry.first.second / 2;
    std::vector<double> site, completion, linking, bodies, handover, total;
    for (const StageTimes& t : entry.second) {
      site.push_back(t.site);
      completion.push_back(t.completion);
      linking.push_back(t.linking);
      bodies.push_back(t.bodies);
      handover.push_back(t.handover);
      total.push_back(t.site + t.completion + t.linking + t.bodies + t.handover);
    }
    const Check& c = g_check[entry.first];
    const double ms = Median(total);
    double growth = 0.0;
    const auto before = previous.find(booleans);
    if (surface == 0 && before != previous.end())
      growth = std::log(ms / before->second.first) / std::log(static_cast<double>(n) / before->second.second);
    // Straight prisms: the solids hold exactly the prisms' volume. Interpolated surfaces smooth the prisms'
    // facets and may stand a group's straight prisms in where its surface could not be meshed: the volume
    // stays within a few per cent of the prisms'.
    const double volumeTolerance = surface == 0 ? 1e-6 * std::fabs(c.prismVolume) + 1.0 : 0.1 * std::fabs(c.prismVolume);
    // The booleans take out the pieces nested in other strata, which the prisms' volume counts twice.
    const bool ok = c.solids == c.strataWithPrisms && c.openSolids == 0 && c.failedBooleans == 0 &&
                    (surface != 0 || c.failedSurfaces == 0) &&
                    (booleans != 0 || std::fabs(c.solidVolume - c.prismVolume) <= volumeTolerance);
    std::printf("%6d %8s %8.1f %11.1f %9.1f %9.1f %9.1f %9.1f %10.3f %7.2f %8.0f (%8.0f) %s (solids %d of %d, "
                "open %d, touching %d, failed surfaces %d, booleans %d)\n", n,
                surface != 0 ? "interp." : booleans != 0 ? "str+bool" : "straight", Median(site), Median(completion), Median(linking),
                Median(bodies), Median(handover), ms, ms / n, growth, c.prismVolume, c.solidVolume, ok ? "ok" : "FAILED", c.solids, c.strataWithPrisms, c.openSolids, c.touchingSolids, c.failedSurfaces,
                c.failedBooleans);
    if (surface == 0) previous[booleans] = {ms, n};
  }
  std::printf("(growth: exponent of the total time against the borehole count from the size before; volume: the\n"
              " prisms' own volume, the solids' in brackets; check: a closed solid per stratum with prisms, no failed\n"
              " boolean, and for straight prisms no failed surface and (without the booleans) equal volumes, for\n"
              " interpolated surfaces volumes within 10%%; closed: every edge joins two faces, or, in the solids\n"
              " counted as touching, more faces in opposite pairs where the solid touches itself, none lying on\n"
              " another; open counts the others; failed surfaces: groups whose straight prisms stand in for their\n"
              " surfaces)\n");
  return 0;
}
