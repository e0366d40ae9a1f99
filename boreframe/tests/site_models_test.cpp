// Models built from synthetic sites the way the program builds them with its default options (linking
// without the review of the triangles, then the build with stratum booleans and the sub-layer bodies),
// by straight prisms and by interpolated surfaces, judged by the model checker: every solid closed and
// outward, no crossing faces, no overlap or gap over 1 cm, every borehole met within 0.1 m, the solids'
// volumes summing to the model's. Each case is a seed, a borehole count and a surface kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_checker.h"
#include "boreframe/tests/model_checker_reading.h"
#include "boreframe/tests/site_generator.h"
#include "platform/core/ui_provider.h"

namespace {

class Project : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::Form3DModel;
};

struct Case {
  unsigned seed;
  int boreholes;
  int surface;              ///< 0 straight prisms, 1 interpolated surfaces
  bool edgeLenses = false;  ///< two strata meet inside a third at a borehole on the site's edge
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.surface == 0 ? "Straight" : "Interpolated") + "_Seed" + std::to_string(info.param.seed) +
         "_" + std::to_string(info.param.boreholes) + "Holes";
}

/// Sites whose lenses pinch out exactly on linking edges, in the planes of the model's outer walls, where the
/// main stratum's body and both lenses have faces, and where the stratum booleans compute a pinch-out point
/// once on each solid's cut, the two copies apart by a fraction of a millimetre: three seeds of 10 boreholes,
/// both surface kinds. (Of forty seeds of 4 to 10 boreholes, these are the ones whose pinch-outs land so.)
std::vector<Case> EdgeLensCases() {
  std::vector<Case> cases;
  for (int surface = 0; surface < 2; ++surface)
    for (unsigned seed : {3u, 27u, 39u}) cases.push_back({seed, 10, surface, true});
  return cases;
}

/// Pairs of corners of one solid less than a millimetre apart on every axis, other than corners straight
/// above one another (where layers pinch out at a borehole's column nearly at one height): two
/// computations of one point that were not taken once. Each as "stratum: (x, y, z) and (x, y, z)".
std::vector<std::string> TwinCorners(const std::vector<sitecheck::Solid>& solids) {
  constexpr double kReach = 1e-3;
  std::vector<std::string> twins;
  for (const sitecheck::Solid& solid : solids) {
    std::vector<sitecheck::Point> corners;
    for (const sitecheck::Triangle& t : solid.faces) corners.insert(corners.end(), t.begin(), t.end());
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    for (size_t i = 0; i < corners.size(); ++i) {
      const sitecheck::Point& a = corners[i];
      for (size_t j = i + 1; j < corners.size() && corners[j].x - a.x < kReach; ++j) {
        const sitecheck::Point& b = corners[j];
        if (std::fabs(b.y - a.y) >= kReach || std::fabs(b.z - a.z) >= kReach || (b.x == a.x && b.y == a.y)) continue;
        char text[160];
        std::snprintf(text, sizeof text, "%d: (%.6f, %.6f, %.6f) and (%.6f, %.6f, %.6f)", solid.stratum, a.x, a.y, a.z,
                      b.x, b.y, b.z);
        twins.push_back(text);
      }
    }
  }
  return twins;
}

// clang-format off
const Case kCases[] = {
#include "boreframe/tests/site_models_cases.inc"
};
// clang-format on

/// Builds the site's model as the program does and judges it with the checker.
void BuildAndJudge(const Case& c, sitecheck::Model& judged) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  const auto start = std::chrono::steady_clock::now();
  Project p;
  const sitegen::Shape shape = sitegen::FillSite(p, c.seed, c.boreholes, c.edgeLenses);
  SCOPED_TRACE(shape.Describe());
  judged.boreholes = sitecheck::BoreholesOf(p);
  ASSERT_EQ(p.FormPrismLianCeng(nullptr, 1), 1);
  CStratomillData model;
  ASSERT_EQ(p.Form3DModel(&model, c.surface, 1, p.m_nChaZhiDensity, nullptr), 1);
  EXPECT_EQ(p.m_nFailedBooleans, 0);
  EXPECT_EQ(p.m_nFailedSurfaces, 0);
  judged.solids = sitecheck::SolidsOf(model);
  EXPECT_FALSE(judged.solids.empty());
  const auto built = std::chrono::steady_clock::now();
  const sitecheck::Verdict v = sitecheck::Check(judged);
  const auto checked = std::chrono::steady_clock::now();
  EXPECT_TRUE(v.Ok()) << v.Summary();
  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  platform::SetUiProvider(nullptr);
  ::testing::Test::RecordProperty(
      "build_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(built - start).count()));
  ::testing::Test::RecordProperty(
      "check_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(checked - built).count()));
}

class SiteModels : public ::testing::TestWithParam<Case> {};

TEST_P(SiteModels, BuiltModelIsSound) {
  sitecheck::Model judged;
  BuildAndJudge(GetParam(), judged);
}

class EdgeLensSites : public ::testing::TestWithParam<Case> {};

// Beside a sound model, each pinch-out point on the wall plane is one corner: the two copies the cuts
// computed, and the slivers between them, are gone.
TEST_P(EdgeLensSites, BuiltModelIsSoundWithEachPinchOutPointOnce) {
  sitecheck::Model judged;
  BuildAndJudge(GetParam(), judged);
  if (HasFatalFailure()) return;
  const std::vector<std::string> twins = TwinCorners(judged.solids);
  EXPECT_TRUE(twins.empty()) << twins.size() << " twin corners, the first " << twins.front();
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteModels, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(EdgeLenses, EdgeLensSites, ::testing::ValuesIn(EdgeLensCases()), CaseName);

/// The generator draws the same site from the same seed, and over the seeds draws each kind of hard
/// stratigraphy it offers.
TEST(SiteGenerator, DeterministicAndVaried) {
  auto logs = [](unsigned seed, int n) {
    Project p;
    sitegen::FillSite(p, seed, n);
    std::string s;
    for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) {
      s += std::to_string(zk->m_dX) + " " + std::to_string(zk->m_dY) + ":";
      for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) s += " " + std::to_string(dc->m_nDiCengIndex) + "@" + std::to_string(dc->m_dBottom);
      s += "\n";
    }
    return s;
  };
  EXPECT_EQ(logs(7, 40), logs(7, 40));
  EXPECT_NE(logs(7, 40), logs(8, 40));
  sitegen::Shape any;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    Project p;
    const sitegen::Shape s = sitegen::FillSite(p, seed, 60);
    ASSERT_EQ(p.m_vecZuanKong.size(), 60u);
    for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) {
      ASSERT_FALSE(zk->m_vecDC.empty());
      double top = zk->m_dLevel;
      for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) {
        EXPECT_DOUBLE_EQ(dc->m_dTop, top);
        EXPECT_GE(dc->m_dTop - dc->m_dBottom, 0.02 - 1e-12);
        EXPECT_GE(dc->m_nDiCengIndex, 0);
        EXPECT_LT(dc->m_nDiCengIndex, static_cast<int>(p.m_vecDiCeng.size()));
        top = dc->m_dBottom;
      }
    }
    any.lens |= s.lens, any.secondSub |= s.secondSub, any.repeat |= s.repeat, any.steep |= s.steep;
    any.clustered |= s.clustered, any.collinear |= s.collinear, any.coincident |= s.coincident;
    any.thinLayers += s.thinLayers, any.missing += s.missing, any.shortHoles += s.shortHoles;
  }
  EXPECT_TRUE(any.lens && any.secondSub && any.repeat && any.steep && any.clustered && any.collinear && any.coincident);
  EXPECT_GT(any.thinLayers, 0);
  EXPECT_GT(any.missing, 0);
  EXPECT_GT(any.shortHoles, 0);
}

/// With edge lenses, the westernmost hole logs a main stratum, the two strata above it, and that stratum again.
TEST(SiteGenerator, EdgeLensesMeetInsideAStratumAtTheWesternmostHole) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    Project p;
    ASSERT_TRUE(sitegen::FillSite(p, seed, 12, true).edgeLenses);
    const CKvGeoZuanKong* west = p.m_vecZuanKong.front();
    for (const CKvGeoZuanKong* zk : p.m_vecZuanKong)
      if (zk->m_dX < west->m_dX) west = zk;
    const auto main = [&](size_t i) { return p.m_vecDiCeng[static_cast<size_t>(west->m_vecDC[i]->m_nDiCengIndex)]->m_nZCBH; };
    bool found = false;
    for (size_t i = 0; i + 3 < west->m_vecDC.size() && !found; ++i)
      found = main(i) == main(i + 3) && main(i + 1) == main(i) - 2 && main(i + 2) == main(i) - 1;
    EXPECT_TRUE(found);
  }
}

}  // namespace
