// The project container: stratum look-ups, renumbering, nearest sample and borehole, clearing on read.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "geo_fixtures.h"

namespace {

using geotest::Stratum;

// Writes each stratum as its three numbers joined by dashes, in list order, so comparing two
// results checks the order as well as the numbers.
std::vector<std::string> Numbers(const CKvGeoInfoBase& p) {
  std::vector<std::string> out;
  for (const CKvGeoDiCeng* s : p.m_vecDiCeng) {
    out.push_back(std::to_string(s->m_nZCBH) + "-" + std::to_string(s->m_nYCBH) + "-" + std::to_string(s->m_nCYCBH));
  }
  return out;
}

TEST(Container, StratumLookUpsAndTheirFallBacks) {
  CKvGeoInfoBase p;
  EXPECT_EQ(p.GetDiCeng(0), nullptr);
  EXPECT_EQ(p.GetMainLayer(1), -1);
  // Indices 1 and 2 both qualify as main layer 1, and the look-up answers the earlier. Index 0 is
  // passed over because its second number is positive.
  p.m_vecDiCeng = {Stratum(1, 1, 0), Stratum(1, -1, 3), Stratum(1, 0, 0), Stratum(10, 0, 0), Stratum(9, 0, 0)};
  EXPECT_EQ(p.GetDiCeng(-1), nullptr);
  EXPECT_EQ(p.GetDiCeng(5), nullptr);
  EXPECT_EQ(p.GetDiCeng(4), p.m_vecDiCeng[4]);
  EXPECT_EQ(p.GetMainLayer(1), 1);  // YCBH <= 0 decides; CYCBH takes no part
  // The answer is a position in the list, not a layer number: layer 10 stands at index 3.
  EXPECT_EQ(p.GetMainLayer(10), 3);
  EXPECT_EQ(p.GetMainLayer(2), -1);
  // The numbers decide, not the positions: 9 stands after 10 in this list.
  EXPECT_TRUE(p.m_vecDiCeng[4]->IsUp(p.m_vecDiCeng[3]));  // 9 above 10
}

TEST(Container, RenumberingPromotesOrphanSubLayersAndRestores) {
  // Each row gives the strata before and after renumbering. A sub-layer whose main layer is absent
  // becomes a main layer, and later main layers move down by the number promoted: with 2-1 and 2-2
  // promoted to 2 and 3, the old 3 becomes 3 + 2 = 5.
  struct Case {
    std::vector<std::array<int, 3>> before;
    std::vector<std::string> after;
  } cases[] = {
      {{{1, 0, 0}, {2, 1, 0}, {3, 0, 0}}, {"1-0-0", "2-0-0", "4-0-0"}},
      {{{1, 0, 0}, {2, 1, 0}, {2, 2, 0}, {3, 0, 0}}, {"1-0-0", "2-0-0", "3-0-0", "5-0-0"}},
      {{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, {"1-0-0", "2-0-0", "2-1-0"}},  // main 2 exists: nothing moves
  };
  for (const Case& c : cases) {
    CKvGeoInfoBase p;
    for (const auto& n : c.before) p.m_vecDiCeng.push_back(Stratum(n[0], n[1], n[2]));
    const std::vector<std::string> original = Numbers(p);
    p.DiCengBianHao(0);
    EXPECT_EQ(Numbers(p), c.after);
    // Argument 1 undoes the call with 0, so the original numbers must survive that first call.
    p.DiCengBianHao(1);
    EXPECT_EQ(Numbers(p), original);
  }
}

TEST(Container, NearestSampleValue) {
  CKvGeoInfoBase p;
  EXPECT_EQ(p.CalQuYangValue(0, 0, 0), 0.0);
  // Each row is x, y, z and the value stored in slot 3, the slot the look-up answers from.
  const double positions[][4] = {{0, 0, 10, 11.0}, {0, 0, -10, 22.0}, {50, 50, 0, 33.0}, {50, 50, 0, 44.0}};
  for (const auto& q : positions) {
    CKvGeoDiCengQuYang* s = new CKvGeoDiCengQuYang;
    s->m_dX = q[0];
    s->m_dY = q[1];
    s->m_dZ = q[2];
    s->m_cValue.m_dValue[3] = q[3];
    p.m_vecQuYang.push_back(s);
  }
  // Both samples at (0, 0) are equally near in plan; in space they are 1 and 19 away.
  EXPECT_EQ(p.CalQuYangValue(0, 0, 9), 11.0);   // nearest in space, not in plan
  EXPECT_EQ(p.CalQuYangValue(0, 0, 0), 11.0);   // equally near: the first in list order
  EXPECT_EQ(p.CalQuYangValue(50, 50, 1), 33.0);   // two at one place: the first
  EXPECT_EQ(p.CalQuYangValue(0, 0, -7), 22.0);
  p.m_vecQuYang[1]->m_cValue.m_dValue[3] = -1.0;
  // The nearest sample is not skipped for its -1: the next one, 17 away, would have given 11.
  EXPECT_EQ(p.CalQuYangValue(0, 0, -7), -1.0);  // a sample without water content answers "none"
}

TEST(Container, BoreholeAtAndNearestToAPoint) {
  CKvGeoInfoBase p;
  EXPECT_EQ(p.FindZuanKongAt(0, 0), -1);
  EXPECT_EQ(p.GetNearestZuanKong(0, 0), -1);
  p.m_vecZuanKong = {geotest::Borehole("A", 10, 0, 5, {}), geotest::Borehole("B", -10, 0, 5, {}),
                     geotest::Borehole("C", 0, 20, 5, {})};
  EXPECT_EQ(p.FindZuanKongAt(10.0005, 0), 0);
  EXPECT_EQ(p.FindZuanKongAt(0.0005, 20), 2);
  EXPECT_EQ(p.FindZuanKongAt(0.001, 20), -1);  // 0.001 away is no longer at the borehole
  EXPECT_EQ(p.GetNearestZuanKong(0, 0), 0);    // A and B equally near: the earlier
  // B is 9 away and A is 11.
  EXPECT_EQ(p.GetNearestZuanKong(-1, 0), 1);
  // C is still 80 away, so the nearest search has no such narrow limit as FindZuanKongAt.
  EXPECT_EQ(p.GetNearestZuanKong(0, 100), 2);
}

TEST(Container, ReadingReplacesListsButKeepsTheMaps) {
  CKvGeoInfoBase written;
  written.m_vecDiCeng.push_back(Stratum(1, 0, 0));
  const std::string text = geotest::WriteText([&](FILE* f) { written.Save_Data(f); });

  CKvGeoInfoBase p;
  // Everything below is filled before reading, so an empty list afterwards can only come from the
  // read. The text itself holds a single stratum.
  p.m_vecDiCeng = {Stratum(5, 0, 0), Stratum(6, 0, 0)};
  p.m_vecZuanKong.push_back(geotest::Borehole("old", 0, 0, 0, {}));
  p.m_vecTerrain.push_back(new CDPoint(1, 2, 3));
  p.m_vecJiChu.push_back(new CKv3DJiChu);
  p.m_vecTriZK.push_back(new tagGeoTriZK(0, 1, 2));
  // This points at a record owned by the list, so it must turn null when reading drops that
  // record.
  p.m_pCurTriZK = p.m_vecTriZK[0];
  p.m_cOutline.AddVertex(CGeoVertex(9.0, 9.0, 9.0));
  p.m_cDCMap.SetAt(5, 0, 0);
  geotest::TextStream in(text);
  EXPECT_EQ(p.Load_Data(in.get()), 1);
  // One stratum, not three: the read replaces the two old ones instead of appending.
  EXPECT_EQ(p.m_vecDiCeng.size(), 1u);
  EXPECT_TRUE(p.m_vecZuanKong.empty());
  EXPECT_TRUE(p.m_vecTerrain.empty());
  EXPECT_TRUE(p.m_vecJiChu.empty());
  EXPECT_TRUE(p.m_vecTriZK.empty());
  EXPECT_EQ(p.m_pCurTriZK, nullptr);
  EXPECT_EQ(p.m_cOutline.GetVertexCount(), 0);
  CString text5;
  // The entry for 5 is still found although stratum 5 itself has gone from the list.
  EXPECT_TRUE(p.m_cDCMap.LookupText(CDCMap::LEVEL_MAIN, 5, text5));

  // Clearing the linking records leaves the current triangle to its caller.
  p.m_vecTriZK.push_back(new tagGeoTriZK(0, 1, 2));
  p.m_vecEdgeZK.push_back(new tagGeoEdgeZK(0, 1));
  p.m_pCurTriZK = p.m_vecTriZK[0];
  p.ClearZKTri();
  EXPECT_TRUE(p.m_vecTriZK.empty());
  EXPECT_TRUE(p.m_vecEdgeZK.empty());
  // After ClearZKTri the pointer no longer leads to a listed record. It may be compared with null
  // but not followed, and whoever set it has to reset it.
  EXPECT_NE(p.m_pCurTriZK, nullptr);
  p.m_pCurTriZK = nullptr;
}

// Pins the values of a freshly built container; code that relies on a default without setting it
// depends on these.
TEST(Container, Defaults) {
  CKvGeoInfoBase p;
  EXPECT_EQ(p.m_nGCSY, -1);
  EXPECT_EQ(p.m_dScale, 1.0);
  EXPECT_EQ(p.m_nChaZhiDensity, 100);
  EXPECT_EQ(p.m_dOutlineDist, 5.0);
  EXPECT_EQ(p.m_bSubLayerBody, 1);
  EXPECT_EQ(p.m_cImportSetup.m_bImportQuYang, 1);
  EXPECT_EQ(p.m_cImportSetup.m_dMinThick, 0.0);
  EXPECT_EQ(p.m_cLianCengRule.m_nPinchMode, 2);
  EXPECT_EQ(p.m_cLianCengRule.m_dMaxDip, 45.0);
  EXPECT_EQ(p.m_pTerrain, nullptr);
}

}  // namespace
