// Lenses inside one main stratum lying one above the other in a borehole's column, dropping or rising
// several metres between the boreholes that hold them and pinching out towards those that do not: a few
// boreholes of larger generated sites whose models had two lens solids passing through each other near
// their pinch-outs. Linked and built the way the program does it by default (straight prisms, stratum
// booleans), each model is judged by the model checker: closed solids, no crossing faces beyond hairline
// contacts, no gap or overlap, every borehole met.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_checker.h"
#include "boreframe/tests/model_checker_reading.h"
#include "boreframe/tests/reduced_sites.h"
#include "platform/core/ui_provider.h"

namespace {

using reducedsite::AddBorehole;
using reducedsite::AddStrata;
using reducedsite::Project;

/// Links and builds the project with straight prisms and judges the model; both lens strata must have
/// solids, so that the verdict judges them and not their absence.
void BuildAndJudge(Project& p, int lensA, int lensB) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  sitecheck::Model judged;
  judged.boreholes = sitecheck::BoreholesOf(p);
  ASSERT_EQ(p.FormPrismLianCeng(nullptr, 1), 1);
  CStratomillData model;
  ASSERT_EQ(p.Form3DModel(&model, 0, 1, p.m_nChaZhiDensity, nullptr), 1);
  EXPECT_EQ(p.m_nFailedBooleans, 0);
  judged.solids = sitecheck::SolidsOf(model);
  bool lens[2] = {false, false};
  for (const sitecheck::Solid& s : judged.solids) {
    lens[0] = lens[0] || (s.stratum == lensA && !s.faces.empty());
    lens[1] = lens[1] || (s.stratum == lensB && !s.faces.empty());
  }
  EXPECT_TRUE(lens[0] && lens[1]);
  const sitecheck::Verdict v = sitecheck::Check(judged);
  EXPECT_EQ(v.crossings.count, 0u) << v.Summary();
  EXPECT_TRUE(v.Ok()) << v.Summary();
  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  platform::SetUiProvider(nullptr);
}

}  // namespace

TEST(LensPairModel, LensesOfOneBoreholePairDoNotCross) {
  // 3-1-0 above 3-2-0 inside 3-0-0 at ZK2, ZK3 and ZK5, the layers some 20 m lower at ZK2 and ZK5 than at
  // ZK3; ZK1 and ZK4 hold no 3-0-0.
  Project p;
  AddStrata(p, {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 0}});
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

  BuildAndJudge(p, 3, 4);
}

TEST(LensPairModel, LensesOfTwoBoreholePairsDoNotCross) {
  // Inside 5-0-0: a 4-0-0 lens (4-0-0 repeated below 5-0-0) and, below it, a 5-1-0 lens, held by
  // different boreholes; 5-1-0 rises some 7 m from ZK4 towards ZK3, through the level of the 4-0-0 lens
  // at ZK4.
  Project p;
  AddStrata(p, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1}});
  AddBorehole(p, "ZK1", 24.90927428868412, 134.48774380264169, 51.467120106277321,
              {{0, 46.80636626767884}, {1, 43.365029881891928}, {2, 38.518715136849522}, {3, 35.929099251366182},
               {4, 35.441623192845491}, {3, 32.85200730736215}, {4, 28.259260189462942}});
  AddBorehole(p, "ZK2", 53.34812872924315, 67.176063241368382, 50.89573899164035,
              {{0, 46.423429099841371}, {1, 43.057898790674244}, {2, 38.198202447871253}, {3, 35.615488337845051},
               {4, 34.559235190513178}, {3, 31.976521080486979}, {4, 30.110077255285876}, {5, 28.939817254485206},
               {4, 26.15015151668355}});
  AddBorehole(p, "ZK3", 61.587744913886532, 71.587262186190856, 50.923077165016274,
              {{0, 46.460927284728065}, {1, 43.071314719396817}, {2, 38.202591106497849}, {4, 36.3155362492124},
               {5, 35.066416876513408}, {4, 32.245834590585233}});
  AddBorehole(p, "ZK4", 82.158518222402847, 104.25843895358409, 51.167874394651086,
              {{0, 46.680206001851147}, {1, 43.189269107198733}, {2, 38.299268671169358}, {3, 35.661791414370938},
               {4, 34.029330477175876}, {3, 31.391853220377453}, {4, 29.436534796097874}, {5, 28.707586906004327},
               {4, 25.784609269584958}});
  AddBorehole(p, "ZK5", 96.597011765612038, 73.085371726711287, 50.883702245203125,
              {{0, 46.491716779556128}, {1, 43.036984994773732}, {3, 40.392033127164474}, {4, 38.470802319105225},
               {3, 35.825850451495967}, {4, 33.86203856797357}, {5, 32.189088246753641}, {4, 29.253370421470045}});
  AddBorehole(p, "ZK6", 14.017180400856157, 134.43061957344591, 51.476845346307933,
              {{0, 46.794596740456377}, {1, 43.374054204046473}, {2, 38.535971681749771}, {3, 33.415937743311019},
               {4, 28.877356179974566}});
  BuildAndJudge(p, 3, 5);
}
