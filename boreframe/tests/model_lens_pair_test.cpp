// Two lenses of one main stratum, one above the other, dropping some 20 m between the boreholes that hold
// them and pinching out towards those that do not: five boreholes of a larger generated site whose model
// had the two lens solids passing through each other near their pinch-outs. Linked and built the way the
// program does it by default (straight prisms, stratum booleans), the model is judged by the model
// checker: closed solids, no crossing faces beyond hairline contacts, no gap or overlap, every borehole
// met.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_checker.h"
#include "boreframe/tests/model_checker_reading.h"
#include "platform/core/ui_provider.h"

namespace {

class Project : public CKvGeoInfoBase {
 public:
  using CKvGeoInfoBase::Form3DModel;
};

/// Strata by index: 0 = 1-0-0, 1 = 2-0-0, 2 = 3-0-0, 3 = 3-1-0, 4 = 3-2-0, 5 = 4-0-0.
void AddStrata(Project& p) {
  const int numbers[6][2] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 0}};
  for (const auto& n : numbers) {
    CKvGeoDiCeng* s = new CKvGeoDiCeng;
    s->m_nZCBH = n[0];
    s->m_nYCBH = n[1];
    s->m_nCYCBH = 0;
    p.m_vecDiCeng.push_back(s);
  }
}

/// A borehole at (x, y) with its collar and its layers top-down as (stratum, bottom level).
void AddBorehole(Project& p, const char* name, double x, double y, double collar,
                 std::initializer_list<std::pair<int, double>> layers) {
  CKvGeoZuanKong* zk = new CKvGeoZuanKong;
  zk->m_strName = name;
  zk->m_dX = x;
  zk->m_dY = y;
  zk->m_dLevel = collar;
  double top = collar;
  for (const auto& layer : layers) {
    CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
    dc->m_nDiCengIndex = layer.first;
    dc->m_dTop = top;
    dc->m_dBottom = layer.second;
    top = layer.second;
    zk->m_vecDC.push_back(dc);
  }
  zk->m_dDepth = collar - top;
  p.m_vecZuanKong.push_back(zk);
}

}  // namespace

TEST(LensPairModel, LensesNearTheirPinchOutsDoNotCross) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  Project p;
  AddStrata(p);
  AddBorehole(p, "ZK1", -153.5615243385715, 452.17456080962722, 48.331836406154196,
              {{0, 45.664710212492864}, {1, 41.388564394892349}, {5, 36.663093902733266}});
  AddBorehole(p, "ZK2", -146.30801064507506, 440.91992554437547, 48.357020619921272,
              {{0, 45.701307085253099}, {1, 41.413671525412987}, {2, 25.393671525412987}, {3, 25.012651968091834},
               {2, 16.992651968091835}, {4, 16.917763441203562}, {2, 0.897763441203562}, {5, -3.8315958592795081}});
  AddBorehole(p, "ZK3", -140.58558740422342, 447.9722782405513, 48.339644908290261,
              {{0, 45.68278951355741}, {1, 45.599829272839898}, {2, 45.544765493333998}, {3, 45.179454476359965},
               {2, 45.141922586607016}, {4, 45.082742600065863}, {2, 45.027678820559963}, {5, 40.300885419707427}});
  AddBorehole(p, "ZK4", -144.11127280882255, 441.45217657278255, 48.355454905493566,
              {{0, 45.700686217059236}, {1, 41.411349904115582}});
  AddBorehole(p, "ZK5", -146.30786736660221, 440.40497712035318, 48.358232497574683,
              {{0, 45.702844783829889}, {1, 41.414974933100083}, {2, 25.394974933100084}, {3, 25.013274350023337},
               {2, 16.993274350023338}, {4, 16.917704797379471}, {2, 0.89770479737947184}, {5, -3.8318383281836716}});

  sitecheck::Model judged;
  judged.boreholes = sitecheck::BoreholesOf(p);
  ASSERT_EQ(p.FormPrismLianCeng(nullptr, 1), 1);
  CStratomillData model;
  ASSERT_EQ(p.Form3DModel(&model, 0, 1, p.m_nChaZhiDensity, nullptr), 1);
  EXPECT_EQ(p.m_nFailedBooleans, 0);
  judged.solids = sitecheck::SolidsOf(model);
  // Both lenses are built: the check below judges them, not their absence.
  bool lens[2] = {false, false};
  for (const sitecheck::Solid& s : judged.solids)
    for (int k = 0; k < 2; ++k) lens[k] = lens[k] || (s.stratum == 3 + k && !s.faces.empty());
  EXPECT_TRUE(lens[0] && lens[1]);
  const sitecheck::Verdict v = sitecheck::Check(judged);
  EXPECT_EQ(v.crossings.count, 0u) << v.Summary();
  EXPECT_TRUE(v.Ok()) << v.Summary();
  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  platform::SetUiProvider(nullptr);
}
