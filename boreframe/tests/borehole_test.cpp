// Boreholes: the main-layer and sub-layer lists, the layer queries with their fall-backs, the column points
// and copies.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "geo_fixtures.h"

namespace {

using geotest::Borehole;
using geotest::Stratum;

// Strata owned for a test; their positions are the stratum indices.
class Strata {
 public:
  // Each triple is passed on to Stratum in order, main number first, then sub number. Layers refer
  // to a stratum by its position in this list, so the order of the triples matters.
  explicit Strata(std::initializer_list<std::array<int, 3>> numbers) {
    for (const auto& n : numbers) list.push_back(Stratum(n[0], n[1], n[2]));
  }
  // The list holds raw pointers, so a Strata object must not be copied: both copies would delete
  // the same strata.
  ~Strata() {
    for (CKvGeoDiCeng* s : list) delete s;
  }
  CKvGeoDiCengList list;
};

struct MainRecord {
  int stratum;
  double top;
  double bottom;
  int flag;
};

// Copies the records by value, so they can be compared with literal tables after the borehole
// rebuilds its list.
std::vector<MainRecord> MainRecords(const CKvGeoZuanKong& zk) {
  std::vector<MainRecord> out;
  for (const CKvGeoZuanKongDC* dc : zk.m_vecMainDC) out.push_back({dc->m_nDiCengIndex, dc->m_dTop, dc->m_dBottom, dc->m_bYa});
  return out;
}

void ExpectMain(const std::vector<MainRecord>& got, const std::vector<MainRecord>& want, const char* name) {
  // A failed ASSERT leaves only this helper. It keeps the loop from indexing past the shorter
  // list, while the calling test goes on.
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].stratum, want[i].stratum) << name << " record " << i;
    EXPECT_DOUBLE_EQ(got[i].top, want[i].top) << name << " record " << i;
    EXPECT_DOUBLE_EQ(got[i].bottom, want[i].bottom) << name << " record " << i;
    EXPECT_EQ(got[i].flag, want[i].flag) << name << " record " << i;
  }
}

TEST(MainAndSubLayers, RunsOfOneMainNumberBecomeOneRecord) {
  // 0: 1, 1: 2, 2: 2-1, 3: 2-2, 4: 3, 5: 4-1 (no main 4)
  Strata s({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {3, 0, 0}, {4, 1, 0}});
  struct Case {
    const char* name;
    // Pairs of stratum index and bottom level. Each top is the bottom before it, starting from the
    // collar at 10.
    std::vector<std::pair<int, double>> layers;
    // The flag is 1 where a single sub layer stands in for its main stratum. In the first case 2-1
    // and 2-2 span 8 to 4 and become one record of stratum 1 with flag 0, while 2-1 alone gives
    // flag 1.
    std::vector<MainRecord> main;
    std::vector<int> sub;       // stratum indices of the sub-layer list
    // In the first two cases the flags of 2-1 and 2-2 differ only because of a layer of main 2
    // itself: they are 1 without it and 0 when it lies above them.
    std::vector<int> subFlags;  // their flags
  } cases[] = {
      {"1, 2-1, 2-2, 3 without a layer of 2",
       {{0, 8}, {2, 6}, {3, 4}, {4, 1}},
       {{0, 10, 8, 0}, {1, 8, 4, 0}, {4, 4, 1, 0}},
       {2, 3},
       {1, 1}},
      {"2 above 2-1 and 2-2",
       {{0, 8}, {1, 7}, {2, 6}, {3, 4}, {4, 1}},
       {{0, 10, 8, 0}, {1, 8, 4, 0}, {4, 4, 1, 0}},
       {2, 3},
       {0, 0}},
      {"a single sub layer between 1 and 3", {{0, 8}, {2, 6}, {4, 1}}, {{0, 10, 8, 0}, {1, 8, 6, 1}, {4, 6, 1, 0}}, {2}, {1}},
      {"one layer of a sub stratum", {{2, 3}}, {{2, 10, 3, 0}}, {2}, {1}},
      {"last layer a sub layer without its main stratum", {{0, 8}, {4, 5}, {5, 2}}, {{0, 10, 8, 0}, {4, 8, 5, 0}}, {5}, {1}},
      {"a run without main stratum is spanned by the next record", {{0, 8}, {5, 6}, {4, 2}}, {{0, 10, 8, 0}, {4, 8, 2, 0}}, {5}, {1}},
      {"last layer a sub layer whose main stratum exists", {{0, 8}, {3, 5}}, {{0, 10, 8, 0}, {1, 8, 5, 1}}, {3}, {1}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CKvGeoZuanKong> zk(Borehole("ZK1", 0, 0, 10.0, {}));
    double top = 10.0;
    for (const auto& l : c.layers) {
      CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
      dc->m_nDiCengIndex = l.first;
      dc->m_dTop = top;
      dc->m_dBottom = l.second;
      // Twice the bottom marks which layer a main record took its values from: a record spanning 8
      // to 4 must hold 8, not the 12 of the layer ending at 6.
      dc->m_cValue.m_dValue[3] = l.second * 2;
      zk->m_vecDC.push_back(dc);
      top = l.second;
    }
    zk->ProcessZhuAndYa(s.list);
    ExpectMain(MainRecords(*zk), c.main, c.name);
    std::vector<int> sub, flags;
    for (const CKvGeoZuanKongDC* dc : zk->m_vecYaDC) {
      sub.push_back(dc->m_nDiCengIndex);
      flags.push_back(dc->m_bYa);
    }
    EXPECT_EQ(sub, c.sub) << c.name;
    EXPECT_EQ(flags, c.subFlags) << c.name;
    // A main record carries the values of the layer that closes its run.
    for (const CKvGeoZuanKongDC* m : zk->m_vecMainDC) EXPECT_EQ(m->m_cValue.m_dValue[3], m->m_dBottom * 2) << c.name;
    // Running it again gives the same lists.
    const size_t mainCount = zk->m_vecMainDC.size();
    zk->ProcessZhuAndYa(s.list);
    EXPECT_EQ(zk->m_vecMainDC.size(), mainCount) << c.name;
  }
}

TEST(MainAndSubLayers, LayerNamingNoStratumIsSkippedWithoutHarm) {
  Strata s({{1, 0, 0}, {2, 0, 0}});
  // Index 7 is outside the list of two strata. Its layer gets no main record, and its span from 8
  // to 6 goes to the next one, which therefore runs from 8 to 2.
  std::unique_ptr<CKvGeoZuanKong> zk(Borehole("ZK1", 0, 0, 10.0, {{0, 8}, {7, 6}, {1, 2}}));
  zk->ProcessZhuAndYa(s.list);
  ExpectMain(MainRecords(*zk), {{0, 10, 8, 0}, {1, 8, 2, 0}}, "index 7 of two strata");
  // The level query still steps past the skipped layer, so main number 2 starts at 6 here although
  // its main record starts at 8.
  EXPECT_DOUBLE_EQ(zk->GetLevelUpZCBH(s.list, 2, 0), 6.0);
}

TEST(LayerQueries, FindsAndFallBacks) {
  // 0: 1, 1: 2, 2: 2-1, 3: 3, 4: 4 (absent from the hole)
  Strata s({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}});
  std::unique_ptr<CKvGeoZuanKong> zk(Borehole("ZK1", 0, 0, 10.0, {{0, 8}, {1, 6}, {2, 5}, {3, 1}}));

  // -99 is no level of these holes, so an output that still holds it was not written.
  double top = -99, bottom = -99;
  EXPECT_TRUE(zk->FindDiCeng(1, top, bottom));
  EXPECT_DOUBLE_EQ(top, 8.0);
  EXPECT_DOUBLE_EQ(bottom, 6.0);
  // A stratum missing from the hole returns false but still sets both outputs, to the deepest
  // bottom, which gives it zero thickness there.
  EXPECT_FALSE(zk->FindDiCeng(4, top, bottom));
  EXPECT_DOUBLE_EQ(top, 1.0);
  EXPECT_DOUBLE_EQ(bottom, 1.0);
  EXPECT_TRUE(zk->FindDiCeng(2, 2));
  EXPECT_FALSE(zk->FindDiCeng(2, 3));
  EXPECT_EQ(zk->FindDiCengNum(1), 1);
  EXPECT_EQ(zk->FindDiCengNum(4), 0);

  // A layer whose bottom lies above the running top is lowered to it.
  std::unique_ptr<CKvGeoZuanKong> crossed(Borehole("ZK2", 0, 0, 10.0, {{0, 12}, {3, 4}}));
  // The layer's bottom of 12 lies above the collar at 10, so it counts as found with zero
  // thickness, 10 to 10.
  EXPECT_TRUE(crossed->FindDiCeng(0, top, bottom));
  EXPECT_DOUBLE_EQ(top, 10.0);
  EXPECT_DOUBLE_EQ(bottom, 10.0);

  std::unique_ptr<CKvGeoZuanKong> empty(Borehole("ZK3", 0, 0, 7.0, {}));
  top = bottom = -99;
  // Without layers only the top is written, as the collar level, and the bottom keeps the caller's
  // value.
  EXPECT_FALSE(empty->FindDiCeng(0, top, bottom));
  EXPECT_DOUBLE_EQ(top, 7.0);
  EXPECT_DOUBLE_EQ(bottom, -99.0);

  // The main-layer queries below read the lists built here, so this call has to come first. The
  // layers of 2 and 2-1 merge into one record from 8 to 5.
  zk->ProcessZhuAndYa(s.list);  // main records: 0 [10,8], 1 [8,5], 3 [5,1]
  EXPECT_TRUE(zk->FindDiCengMain(1, top, bottom));
  EXPECT_DOUBLE_EQ(top, 8.0);
  EXPECT_DOUBLE_EQ(bottom, 5.0);
  EXPECT_FALSE(zk->FindDiCengMain(2, top, bottom));  // between records 1 and 3: no thickness at 3's top
  EXPECT_DOUBLE_EQ(top, 5.0);
  EXPECT_DOUBLE_EQ(bottom, 5.0);
  EXPECT_FALSE(zk->FindDiCengMain(9, top, bottom));  // past the end: the last record's span
  EXPECT_DOUBLE_EQ(top, 5.0);
  EXPECT_DOUBLE_EQ(bottom, 1.0);
  top = bottom = -99;
  // Unlike FindDiCeng on an empty hole, this leaves the top untouched as well.
  EXPECT_FALSE(empty->FindDiCengMain(0, top, bottom));
  EXPECT_DOUBLE_EQ(top, -99.0);

  EXPECT_EQ(zk->FindDiCengNum_Ya(2, 0), 1);
  EXPECT_EQ(zk->FindDiCengNum_Ya(2, 1), 0);

  struct Level {
    int zcbh, ycbh;
    double under, up;
  } levels[] = {
      {1, 0, 8.0, 10.0},  // the first layer's number: up = the collar
      {2, 0, 6.0, 8.0},   // 2-1 has a greater sub number: under stops above it
      {2, 1, 5.0, 8.0},
      {4, 0, 1.0, 1.0},   // a number the hole lacks: up = the deepest bottom
      {0, 0, 10.0, 1.0},  // under stops at once: the collar
  };
  for (const Level& l : levels) {
    // Walks down until a layer has a greater number and returns the level reached. For 2-0 it
    // stops before 2-1, at 6, and for 2-1 it goes on to 5.
    EXPECT_DOUBLE_EQ(zk->GetLevelUnderZCBH(s.list, l.zcbh, l.ycbh), l.under) << l.zcbh << "-" << l.ycbh;
    // In these cases the sub number makes no difference: 2-0 and 2-1 both give 8, the top of the
    // first layer of main 2, though 2-1 itself starts at 6.
    EXPECT_DOUBLE_EQ(zk->GetLevelUpZCBH(s.list, l.zcbh, l.ycbh), l.up) << l.zcbh << "-" << l.ycbh;
  }

  // Takes a main number and returns the position of its stratum in the list, or -1 if there is
  // none.
  EXPECT_EQ(GetMainLayer(s.list, 2), 1);
  EXPECT_EQ(GetMainLayer(s.list, 7), -1);
}

TEST(Borehole, ColumnPointsAndIndependentClones) {
  Strata s({{1, 0, 0}, {1, 1, 0}});
  std::unique_ptr<CKvGeoZuanKong> zk(Borehole("ZK9", 1.5, 2.5, 10.0, {{0, 8}, {1, 6}, {0, 3}}));
  zk->m_nDBID = 17;
  zk->m_dWaterLevel = 7.5;
  CArray<CFPoint, CFPoint&> points;
  // Three layers give four points: the collar and then each bottom downwards, all at the hole's x
  // and y.
  EXPECT_EQ(zk->GetFenCengPoint(points), 4);
  EXPECT_EQ(points[0].z, 10.0f);
  EXPECT_EQ(points[3].z, 3.0f);
  EXPECT_EQ(points[3].x, 1.5f);
  EXPECT_EQ(zk->GetFenCengPoint(points), 8);  // appends

  // Fills the derived lists first, so that finding them empty in the clone shows they are not
  // copied. A clone needs its own ProcessZhuAndYa call before its main layers can be queried.
  zk->ProcessZhuAndYa(s.list);
  ASSERT_FALSE(zk->m_vecMainDC.empty());
  std::unique_ptr<CKvGeoZuanKong> copy(zk->Clone());
  EXPECT_TRUE(copy->m_vecMainDC.empty());
  EXPECT_TRUE(copy->m_vecYaDC.empty());
  EXPECT_EQ(copy->m_nDBID, 17);
  geotest::ExpectSameBorehole(*zk, *copy);
  ASSERT_EQ(copy->m_vecDC.size(), 3u);
  // The clone has layer objects of its own, so changing a bottom in it leaves the source at 8.
  EXPECT_NE(copy->m_vecDC[0], zk->m_vecDC[0]);
  copy->m_vecDC[0]->m_dBottom = -50;
  EXPECT_DOUBLE_EQ(zk->m_vecDC[0]->m_dBottom, 8.0);

  CKvGeoZuanKongDC a, b;
  a.m_dBottom = 1.0;
  b.m_dBottom = 2.0;
  // Layers compare by bottom level, so an ascending sort would put the deepest first.
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
}

}  // namespace
