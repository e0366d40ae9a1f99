// The modelling road on a small synthetic site, without a window: completion, linking, prisms, stratum
// bodies by straight prisms and by interpolated surfaces, stratum solids. Nine boreholes on a grid with a
// lens (sub layer 2-1-0 at the middle borehole), a stratum that pinches out (3-0-0, missing in the first
// column) and a shallow last column that completion must lengthen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boreframe/tests/model_road_fixtures.h"

namespace {

using roadtest::Project;

/// The synthetic site in survey coordinates (far from the origin, as a survey's are).
void FillSite(Project& p) {
  p.m_vecDiCeng = {geotest::Stratum(1, 0, 0), geotest::Stratum(2, 0, 0), geotest::Stratum(2, 1, 0),
                   geotest::Stratum(3, 0, 0), geotest::Stratum(4, 0, 0)};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const double c = 10.0 + 0.3 * i - 0.2 * j;
      std::vector<std::pair<int, double>> layers = {{0, c - 2}};
      if (i == 1 && j == 1) layers.insert(layers.end(), {{1, c - 3.5}, {2, c - 4.5}, {1, c - 6}});
      else layers.push_back({1, c - 6 - 0.1 * j});
      if (i > 0) layers.push_back({3, c - 9 + 0.2 * i});
      layers.push_back({4, i == 2 ? c - 11 : c - 15 - 0.5 * j});
      CKvGeoZuanKong* zk = geotest::Borehole(("ZK" + std::to_string(3 * j + i)).c_str(), 500000.0 + 20.0 * i + 3.0 * j,
                                             3000000.0 + 20.0 * j, c, {});
      double top = c;
      for (const auto& l : layers) {
        CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
        dc->m_nDiCengIndex = l.first;
        dc->m_dTop = top;
        dc->m_dBottom = l.second;
        top = l.second;
        zk->m_vecDC.push_back(dc);
      }
      p.m_vecZuanKong.push_back(zk);
    }
}

TEST(ModelRoad, SyntheticSite) {
  for (int subLayerBody : {1, 0}) {
    SCOPED_TRACE("sub-layer switch " + std::to_string(subLayerBody));
    platform::CScriptedUi ui;
    platform::SetUiProvider(&ui);
    roadtest::RoadResult runs[2];
    for (roadtest::RoadResult& run : runs) {
      Project p;
      FillSite(p);
      p.m_bSubLayerBody = static_cast<BYTE>(subLayerBody);
      roadtest::ReduceToModel(p);
      EXPECT_NEAR(p.m_dX0, 500000.0 + 23.0, 1e-9);
      EXPECT_NEAR(p.m_dY0, 3000000.0 + 20.0, 1e-9);
      run = roadtest::RunRoad(p, ui);
      // Completion lengthened the shallow column down into stratum 4's full depth.
      EXPECT_LT(p.m_vecZuanKong[2]->m_vecDC.back()->m_dBottom, 10.6 - 11 - 1.0);
    }
    EXPECT_EQ(runs[0].straight, runs[1].straight);
    EXPECT_EQ(runs[0].interpolated, runs[1].interpolated);
    EXPECT_EQ(runs[0].failedBooleans[0], 0);
    EXPECT_EQ(runs[0].failedBooleans[1], 0);
    platform::SetUiProvider(nullptr);
  }
}

}  // namespace
