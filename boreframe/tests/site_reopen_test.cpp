// A project saved and read again builds the model it was saved with. Synthetic sites (lenses, pinch-outs,
// repeated strata; straight prisms and interpolated surfaces) are linked and built as the program builds
// them, then (a) written to a model file and read into a fresh project, or (b) left in memory with every
// prism corner and borehole value rounded as the model file writes it (six decimals), and built again. The
// second model must hold the same strata, report no failed boolean or surface, give each stratum a volume
// within 1e-6 of the first build's (relative), and pass the model checker against the boreholes' logs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_checker.h"
#include "boreframe/tests/model_checker_reading.h"
#include "boreframe/tests/site_generator.h"
#include "boreframe/tests/site_reopen.h"
#include "platform/core/ui_provider.h"

namespace {

class Project : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::Form3DModel;
};

using sitereopen::Built;
using sitereopen::ExpectSameModel;
using sitereopen::RoundAsWritten;
using sitereopen::RoundBoreholes;

/// Builds `p`'s model (linked before) with `surface` and judges it against `boreholes`.
Built Build(Project& p, int surface, const std::vector<sitecheck::Borehole>& boreholes) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  CStratomillData model;
  EXPECT_EQ(p.Form3DModel(&model, surface, 1, p.m_nChaZhiDensity, nullptr), 1);
  Built out = sitereopen::Judge(model, boreholes);
  out.failedBooleans = p.m_nFailedBooleans;
  out.failedSurfaces = p.m_nFailedSurfaces;
  for (const auto& box : ui.Boxes()) out.boxes += std::string(box.text.Str()) + "\n";
  platform::SetUiProvider(nullptr);
  return out;
}

/// Every prism corner of the project, in list order.
std::vector<double> Corners(const CKvGeoInfoBase& p) {
  std::vector<double> out;
  for (const CKvGeoDiCeng* s : p.m_vecDiCeng)
    for (const std::vector<CKvGeoPrism*>* list : {&s->m_vecPrism, &s->m_vecSubPrism, &s->m_vecInSubPrism})
      for (const CKvGeoPrism* prism : *list) out.insert(out.end(), &prism->m_dCorner[0][0], &prism->m_dCorner[0][0] + 12);
  return out;
}

/// Writes `from` to a model file and reads it into `to`.
void SaveAndRead(CKvGeoInfoBase& from, CKvGeoInfoBase& to) {
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(from.Save_Data(fp), 1);
  std::rewind(fp);
  ASSERT_EQ(to.Load_Data(fp), 1);
  std::fclose(fp);
}

struct Case {
  unsigned seed;
  int boreholes;
  int surface;              ///< 0 straight prisms, 1 interpolated surfaces
  bool edgeLenses = false;  ///< two strata meet inside a third at a borehole on the site's edge
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.surface == 0 ? "Straight" : "Interpolated") + "_Seed" + std::to_string(info.param.seed) +
         "_" + std::to_string(info.param.boreholes) + "Holes" + (info.param.edgeLenses ? "_EdgeLenses" : "");
}

class SiteReopen : public ::testing::TestWithParam<Case> {};

// The site's boreholes are given as a survey gives them (no more than six decimals), so that the file's
// rounding moves only what linking computed.
TEST_P(SiteReopen, SavedOrRoundedBuildsTheSameModel) {
  const Case& c = GetParam();
  Project p;
  const sitegen::Shape shape = sitegen::FillSite(p, c.seed, c.boreholes, c.edgeLenses);
  SCOPED_TRACE(shape.Describe());
  RoundBoreholes(p);
  const std::vector<sitecheck::Borehole> boreholes = sitecheck::BoreholesOf(p);
  ASSERT_EQ(p.FormPrismLianCeng(nullptr, 1), 1);
  const Built first = Build(p, c.surface, boreholes);
  ASSERT_EQ(first.verdict, "");
  ASSERT_EQ(first.failedBooleans, 0);
  {
    SCOPED_TRACE("written to a model file and read into a fresh project");
    Project read;
    SaveAndRead(p, read);
    if (HasFatalFailure()) return;
    ExpectSameModel(first, Build(read, c.surface, boreholes));
  }
  {
    SCOPED_TRACE("rounded in memory as the model file writes it");
    RoundAsWritten(p);
    const std::vector<double> rounded = Corners(p);
    ExpectSameModel(first, Build(p, c.surface, boreholes));
    // The build leaves the project's prisms as they were: a save after it writes what was read.
    const std::vector<double> after = Corners(p);
    EXPECT_TRUE(after.size() == rounded.size() &&
                std::memcmp(after.data(), rounded.data(), after.size() * sizeof(double)) == 0);
  }
}

/// Forty sites of 4 to 12 boreholes (lenses, second sub strata, repeated strata, pinch-outs, thin layers,
/// steep dips, short holes among them) and twenty with lenses ending on linking edges in the model's outer
/// walls, each with both surface kinds.
std::vector<Case> Cases() {
  std::vector<Case> out;
  for (int surface = 0; surface < 2; ++surface) {
    for (unsigned seed = 1; seed <= 40; ++seed) out.push_back({seed, 4 + static_cast<int>(seed % 9), surface});
    for (unsigned seed = 1; seed <= 20; ++seed) out.push_back({seed, 4 + static_cast<int>(seed % 9), surface, true});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteReopen, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
