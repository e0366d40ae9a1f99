// Boreholes of large generated sites whose models went wrong in the difference of a main stratum and a
// stratum lying inside it, linked and built the way the program does it by default (straight prisms,
// stratum booleans) and judged by the model checker: closed solids, no crossing faces beyond hairline
// contacts, no gap or overlap, every borehole met, and every stratum logged in the boreholes has a solid.
//
// - A stratum repeated below the next one in thin bands near the surface (1-0-0, 2-0-0, 1-0-0 again, then
//   2-0-0 again), where the body of 2-0-0 holds a needle prism beside the wall of the part that encloses a
//   piece of the repeated 1-0-0, its top and base within millimetres of that piece's: eight boreholes of a
//   site of 450 whose model lost the whole of 1-0-0 when the difference of the two strata failed.
// - A lens 2.5 cm thick pinching out a few micrometres above the base of its main stratum: six boreholes
//   of a site of 406 whose main stratum's cavity took the main stratum's base corner for the lens's
//   pinch-out point, and so crossed the lens.

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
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

/// Links and builds the project and judges its model.
void BuildAndJudge(Project& p) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  sitecheck::Model judged;
  judged.boreholes = sitecheck::BoreholesOf(p);
  ASSERT_EQ(p.FormPrismLianCeng(nullptr, 1), 1);
  CStratomillData model;
  ASSERT_EQ(p.Form3DModel(&model, 0, 1, p.m_nChaZhiDensity, nullptr), 1);
  EXPECT_EQ(p.m_nFailedBooleans, 0);
  judged.solids = sitecheck::SolidsOf(model);
  std::set<int> logged, built;
  for (const sitecheck::Borehole& b : judged.boreholes)
    for (const sitecheck::Layer& layer : b.layers) logged.insert(layer.stratum);
  for (const sitecheck::Solid& s : judged.solids)
    if (!s.faces.empty()) built.insert(s.stratum);
  EXPECT_EQ(built, logged);
  const sitecheck::Verdict v = sitecheck::Check(judged);
  EXPECT_TRUE(v.Ok()) << v.Summary();
  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  platform::SetUiProvider(nullptr);
}

TEST(ModelNeedleLens, RepeatedStratumBesideANeedlePrism) {
  Project p;
  // clang-format off
  AddStrata(p, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}});
  AddBorehole(p, "ZK1", 147.03182890869658, 20.963350938116829, 49.457582103408967,
              {{0, 49.287582103408965}, {1, 48.527338947296897}, {0, 48.357338947296896}, {1, 48.280890956154849}, {2, 48.245110011121085}, {3, 48.206700044004073}, {4, 45.859156930388686}, {3, 45.811541979713169}});
  AddBorehole(p, "ZK2", 147.67077353838673, 62.602543068594784, 49.661352381434767,
              {{0, 49.491352381434766}, {1, 48.71833033272889}, {0, 48.548330332728888}, {1, 45.665321652191885}, {2, 40.976241915446977}, {3, 39.756241915446978}, {4, 37.349884606600966}, {3, 35.529884606600966}});
  AddBorehole(p, "ZK3", 139.437933956026, 32.547388631278572, 49.510149501410524,
              {{0, 49.449378765230975}, {1, 48.841013508172317}, {0, 48.780242771992768}, {1, 45.946170180997093}, {2, 41.31124999305181}, {3, 40.091249993051811}, {4, 37.597690098231233}, {3, 35.777690098231233}});
  AddBorehole(p, "ZK4", 149.38284004997351, 64.136199155335021, 49.668429636524287,
              {{0, 49.498429636524286}, {1, 48.69116625758668}, {0, 48.521166257586678}, {1, 45.642633651672426}, {2, 45.562211939457832}, {3, 44.342211939457833}, {4, 41.962763902685595}, {3, 40.142763902685594}});
  AddBorehole(p, "ZK5", 138.35792197640734, 30.137230649635367, 49.497262840878371,
              {{0, 49.327262840878369}, {1, 48.740497823412085}, {0, 48.570497823412083}, {1, 45.739396297443591}, {2, 41.108576562094058}});
  AddBorehole(p, "ZK6", 175.31709754996027, 24.866362628952807, 49.496129884070847,
              {{0, 49.326129884070845}, {1, 48.000181355133499}, {0, 47.830181355133497}, {2, 43.215162645184229}, {3, 41.99516264518423}, {4, 40.068387033663086}, {3, 38.248387033663086}});
  AddBorehole(p, "ZK7", 176.93298574460906, 25.853777510186546, 49.501266461911477,
              {{0, 49.331266461911476}, {1, 47.973000169081153}, {0, 47.803000169081152}, {1, 45.168317881117623}, {2, 40.551603811885364}, {3, 39.331603811885365}, {4, 37.430329606527422}, {3, 35.610329606527422}});
  AddBorehole(p, "ZK8", 150.00371601132281, 64.63819238257625, 49.670700668804109,
              {{0, 49.500700668804107}, {1, 48.681019770639516}, {0, 48.511019770639514}, {1, 45.511019770639514}});
  // clang-format on
  BuildAndJudge(p);
}

TEST(ModelNeedleLens, LensPinchingOutMicrometresAboveItsMainStratumsBase) {
  Project p;
  // clang-format off
  AddStrata(p, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {5, 0}, {6, 0}});
  AddBorehole(p, "ZK1", 0.31744157585826122, -176.61772530592177, 52.641645786455825,
              {{1, 48.788939247915906}, {2, 47.021534864606302}, {3, 46.940526170961874}, {6, 42.771042008155199}});
  AddBorehole(p, "ZK2", 8.1004215763231802, -186.12125325128841, 52.642721991190108,
              {{1, 48.809291518677483}, {2, 47.036130014486915}, {6, 42.87335566372289}});
  AddBorehole(p, "ZK3", -0.57063360432639221, -173.81025774452274, 52.629765696463274,
              {{1, 48.770261901344682}, {2, 47.004433782433935}, {3, 46.923751220081122}, {6, 42.751954610720858}});
  AddBorehole(p, "ZK4", 13.63165856804131, -188.21095841126893, 52.609923537754646,
              {{1, 48.77771793302734}, {2, 48.694713522739512}, {3, 48.639690237220769}, {6, 44.477316542181349}});
  AddBorehole(p, "ZK5", -1.3097850344484139, -178.69045498682021, 52.666454906111362,
              {{1, 48.820589374474849}, {2, 47.052159031257112}, {3, 46.96455981709628}, {6, 42.797920612003217}});
  AddBorehole(p, "ZK6", -0.022769277320505044, -171.65407427833003, 52.611815733271825,
              {{1, 48.746121506624483}, {2, 46.981439908146584}, {3, 46.930633838407317}, {4, 46.905850685192448}, {3, 46.839641580583546}, {6, 42.665500387570617}});
  // clang-format on
  BuildAndJudge(p);
}

}  // namespace
