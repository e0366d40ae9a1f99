// The main-layer and sub-layer linking walks of one borehole triangle, their lookups and pair decisions,
// and the pinch-out prisms that close a sub layer towards boreholes that lack it.
//
// The triangle: A at (0, 0), B at (100, 0), C at (0, 100), collars at 10. Layer k of borehole n has the
// value 100 n + k; strata have no value (-1).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "linking_fixtures.h"
#include "widgetry/planar_functions.h"

namespace {

using linktest::AllPrisms;
using linktest::Lines;
using linktest::Pairs;

// Gives the tests public access to single steps of the linking walks, so that a pair decision or
// one prism can be checked without running the whole linking. The strata are fixed by the
// constructor; each test adds its boreholes with Triple().
class WalkProject : public linktest::Project {
 public:
  using CKvGeoInfoBase::DealOutLianCeng;
  using CKvGeoInfoBase::DealSameTwoLianCeng;
  using CKvGeoInfoBase::DealSameTwoLianCengYa;
  using CKvGeoInfoBase::EnableLianCeng;
  using CKvGeoInfoBase::FormPrismYaOneJM;
  using CKvGeoInfoBase::FormPrismYaTwoJM;
  using CKvGeoInfoBase::GetYaCengJianMianLevel;
  using CKvGeoInfoBase::GetYaCengJianMianLevel_New;
  using CKvGeoInfoBase::ZKLianCengNew;
  using CKvGeoInfoBase::ZKLianCengYa;
  using CKvGeoInfoBase::ZKLianCengZhu;

  /// Strata 0 (1-0-0), 1 (2-0-0), 2 (3-0-0), 3 (2-1-0), 4 (2-2-0), 5 (3-1-0), 6 (1-0--1) ...
  WalkProject() {
    // The order of these calls fixes the stratum indices. The constants s1_0 to s5_1 repeat them,
    // and the random test counts on its own strata starting at index 8, so new strata belong at
    // the end and need both places adjusted.
    AddStratum(1, 0, 0);
    AddStratum(2, 0, 0);
    AddStratum(3, 0, 0);
    AddStratum(2, 1, 0);
    AddStratum(2, 2, 0);
    AddStratum(3, 1, 0);
    AddStratum(1, -1, 0);  // a second main stratum of main number 1
    AddStratum(5, 1, 0);   // a sub stratum without its main stratum
  }
  /// The three boreholes of the triangle, then their main-layer and sub-layer lists.
  void Triple(std::initializer_list<std::pair<int, double>> a, std::initializer_list<std::pair<int, double>> b,
              std::initializer_list<std::pair<int, double>> c) {
    // A, B and C become boreholes 0, 1 and 2, the numbers the tests pass to the walks. The walks
    // read the main-layer and sub-layer lists, which are built only after all three exist; a
    // borehole added later does not get its lists here.
    AddBorehole(0, 0, 10, a);
    AddBorehole(100, 0, 10, b);
    AddBorehole(0, 100, 10, c);
    for (CKvGeoZuanKong* zk : m_vecZuanKong) ProcessZKZhuAndYa(zk);
  }
  CKvGeoZuanKong* ZK(int n) { return m_vecZuanKong[static_cast<size_t>(n)]; }
  // Counts over all strata, so a prism filed under the wrong stratum still shows up in the total.
  size_t PrismCount() const {
    size_t n = 0;
    for (const CKvGeoDiCeng* s : m_vecDiCeng) n += s->m_vecPrism.size();
    return n;
  }
};

// The names give main and sub number, with m for minus: s2_1 is stratum 2-1-0 and s1_m1 is
// 1-(-1)-0. The values are positions in the project's stratum list, not stratum numbers.
constexpr int s1_0 = 0, s2_0 = 1, s3_0 = 2, s2_1 = 3, s2_2 = 4, s3_1 = 5, s1_m1 = 6, s5_1 = 7;

// ---- Lookups ------------------------------------------------------------------------------------------------

TEST(LayerWalkLookups, Table) {
  WalkProject p;
  p.Triple({{s1_0, 8}, {s2_1, 7}, {s2_0, 5}, {s2_2, 4}, {s2_1, 2}}, {{s1_0, 8}}, {{s3_0, 0}});
  p.ZK(1)->m_strName = "zk1";
  p.AddBorehole(5, 5, 10, {{s1_0, 0}});
  p.ZK(3)->m_strName = "\x81\x41";  // a GBK character whose trail byte is the letter A
  p.AddBorehole(6, 6, 10, {{s1_0, 0}});
  p.ZK(4)->m_strName = "ZK0";  // a second borehole of the first one's name

  // The second argument is a main number. A's records for main number 2 are 2-1, 2-0, 2-2 and 2-1,
  // and the look-up passes over the sub layer at position 1 to return the main layer at position
  // 2.
  EXPECT_EQ(p.GetZKMainLayer(p.ZK(0), 2), p.ZK(0)->m_vecDC[2]);
  EXPECT_EQ(p.GetZKMainLayer(p.ZK(0), 1), p.ZK(0)->m_vecDC[0]);
  EXPECT_EQ(p.GetZKMainLayer(p.ZK(0), 3), nullptr);
  EXPECT_EQ(p.GetZKMainLayer(nullptr, 1), nullptr);
  // Sub layers are counted per record and not per stratum: 2-1 occurs twice and 2-2 once, which
  // gives 3.
  EXPECT_EQ(p.GetYaInZhuZK(p.ZK(0), 2), 3);
  EXPECT_EQ(p.GetYaInZhuZK(p.ZK(0), 1), 0);
  EXPECT_EQ(p.GetYaInZhuZK(nullptr, 2), 0);

  // Names must match exactly, including case and length. The two-byte name shows that a trail byte
  // is not folded as if it were a letter, and ZK0, held by boreholes 0 and 4, resolves to the
  // first.
  const std::pair<const char*, int> names[] = {
      {"ZK0", 0}, {"zk1", 1}, {"ZK1", -1}, {"zk0", -1}, {"ZK2", 2}, {"\x81\x41", 3}, {"\x81\x61", -1}, {"", -1},
      {"ZK", -1}};
  for (const auto& n : names) EXPECT_EQ(p.GetZuanKanFromBH(n.first), n.second) << n.first;
}

// ---- Linking permission -----------------------------------------------------------------------------------

TEST(LayerWalkPermission, DipAttitudeAndTerrain) {
  WalkProject p;
  p.Triple({{s1_0, 0}}, {{s1_0, 0}}, {{s1_0, 0}});
  // A default-constructed attitude stands for one that was not measured. It is compatible with any
  // measured attitude in these cases, whereas two measured ones have to agree.
  CKvGeoAttitude none, east, east2, west;
  east.m_dDipDirection = east2.m_dDipDirection = 90;
  east.m_dDipAngle = east2.m_dDipAngle = 10;
  west.m_dDipDirection = 270;
  west.m_dDipAngle = 10;
  struct Case {
    int terrain;
    double levelB;
    const CKvGeoAttitude* attA;
    const CKvGeoAttitude* attB;
    int expected;
    const char* what;
  };
  // A and B lie 100 apart; A's level is 10; the maximum dip is 45 degrees.
  const Case cases[] = {
      {1, -90, &none, &none, 1, "exactly at 45 degrees"},
      {1, -90.000001, &none, &none, 1, "beyond by less than single precision resolves"},
      {1, -90.00001, &none, &none, 0, "beyond the limit"},
      {1, 110.0001, &none, &none, 0, "beyond the limit upwards"},
      {1, 10, &east, &east2, 1, "equal attitudes"},
      {1, 10, &east, &west, 0, "differing valid attitudes"},
      {1, 10, &east, &none, 1, "one attitude missing"},
      {0, -500, &none, &none, 1, "terrain condition off: no dip test"},
      {0, -500, &east, &west, 0, "terrain condition off: attitudes still count"},
  };
  for (const Case& c : cases) {
    p.m_cLianCengRule.m_nTerrainType = c.terrain;
    EXPECT_EQ(p.EnableLianCeng(0, *c.attA, 10, 1, *c.attB, c.levelB), c.expected) << c.what;
  }
  // The last case left the terrain condition off. It has to be on again here, because the
  // boreholes at one position below are told apart by the dip test alone.
  p.m_cLianCengRule.m_nTerrainType = 1;
  EXPECT_EQ(p.EnableLianCeng(0, none, 10, 7, none, 10), 0) << "no such borehole";
  // Two boreholes at one plan position: a right angle for any rise, none without.
  p.AddBorehole(0, 0, 10, {{s1_0, 0}});
  // Borehole 3 shares A's position, so the horizontal distance is 0. Equal levels count as no dip,
  // while a difference of 1 is vertical and exceeds the 45 degrees.
  EXPECT_EQ(p.EnableLianCeng(0, none, 10, 3, none, 10), 1);
  EXPECT_EQ(p.EnableLianCeng(0, none, 10, 3, none, 9), 0);
}

TEST(LayerWalkPermission, ExhaustedPairRule) {
  WalkProject p;
  p.Triple({{s1_0, 0}}, {{s1_0, 0}}, {{s1_0, 0}});
  CKvGeoDiCeng* s1 = p.GetDiCeng(s1_0);
  CKvGeoDiCeng* s2 = p.GetDiCeng(s2_0);
  // The other two records are local copies of A's, so each can be given its own stratum or
  // attitude without touching the boreholes. The first one is A's real record, and it is changed
  // further down.
  CKvGeoZuanKongDC* la = p.ZK(0)->m_vecDC[0];
  CKvGeoZuanKongDC lb = *la;
  lb.m_nDiCengIndex = s2_0;
  CKvGeoZuanKongDC la2 = *la;
  int useA = -1, useB = -1;
  // The two flags are returned as text, A's first: "10" means that the step consumes A's layer and
  // leaves B where it is, "11" that both move on together. The flags start at -1, so one that was
  // not set would show.
  const auto run = [&](int endA, int endB, CKvGeoDiCeng* sa, CKvGeoDiCeng* sb, CKvGeoZuanKongDC* a,
                       CKvGeoZuanKongDC* b, double levelA, double levelB) {
    p.DealOutLianCeng(0, 1, endA, endB, sa, sb, a, b, levelA, levelB, useA, useB);
    return std::to_string(useA) + std::to_string(useB);
  };
  // When one list has ended, its stratum and layer are null and must not be needed: the borehole
  // that still has layers is consumed.
  EXPECT_EQ(run(1, 0, nullptr, s2, nullptr, &lb, 10, 10), "01");
  EXPECT_EQ(run(0, 1, s1, nullptr, la, nullptr, 10, 10), "10");
  EXPECT_EQ(run(0, 0, s1, s1, la, &la2, 10, 9), "11");
  // A difference of 210 over 100 is about 64.5 degrees, beyond the limit of 45. The same stratum
  // is then not linked, and the higher layer goes first so that the walk still advances.
  EXPECT_EQ(run(0, 0, s1, s1, la, &la2, 10, -200), "10") << "refused: the higher one";
  EXPECT_EQ(run(0, 0, s1, s1, la, &la2, -200, 10), "01");
  // With equal levels the dip cannot refuse the pair, so the differing dip angles have to. There
  // is no higher layer to prefer either, which leaves the rule for ties.
  la2.m_cAttitude.m_dDipAngle = 30;
  la->m_cAttitude.m_dDipAngle = 20;
  EXPECT_EQ(run(0, 0, s1, s1, la, &la2, 10, 10), "01") << "refused on a tie: the second";
  // Different strata are not linked. The one higher in the sequence is consumed whichever side it
  // stands on, which the next line checks by exchanging the two.
  EXPECT_EQ(run(0, 0, s1, s2, la, &lb, 10, 10), "10") << "upper stratum first";
  EXPECT_EQ(run(0, 0, s2, s1, &lb, la, 10, 10), "01");
}

// ---- Same-pair rules ------------------------------------------------------------------------------------------

// A and B hold the same stratum now, C another; which of them the step consumes ("ABC" flags).
TEST(LayerWalkPairRules, MainAndSubLists) {
  // One decision step with given positions, without the walk around it. The expected text has one
  // flag each for A, B and C: "110" links A and B and holds C back, "001" lets C catch up first.
  struct Case {
    const char* what;
    bool sub;
    std::initializer_list<std::pair<int, double>> a, b, c;
    int i, j, k;       // positions in the walked lists
    double maxDip;
    std::string use;
  };
  // A and B hold the same stratum at their positions in every case, and C decides the outcome.
  // Linking them too early would pass a layer of C's that lies above, so C is consumed alone when
  // its layer has to come first.
  const Case cases[] = {
      {"C holds their stratum, A lacks C's: C", false,
       {{s1_0, 8}, {s3_0, 0}}, {{s1_0, 8}, {s3_0, 0}}, {{s2_0, 8}, {s1_0, 6}, {s3_0, 0}}, 0, 0, 0, 45, "001"},
      {"C's next layer is theirs: C", false,
       {{s1_0, 8}, {s2_0, 6}, {s3_0, 0}}, {{s1_0, 8}, {s2_0, 6}, {s3_0, 0}}, {{s2_0, 8}, {s1_0, 6}, {s3_0, 0}},
       0, 0, 0, 45, "001"},
      {"C's next layer is theirs but C is at its second to last: linked", false,
       {{s1_0, 8}, {s2_0, 6}, {s3_0, 0}}, {{s1_0, 8}, {s2_0, 6}, {s3_0, 0}}, {{s2_0, 8}, {s1_0, 0}}, 0, 0, 0, 45,
       "110"},
      {"C's stratum is A's previous one: C", false,
       {{s2_0, 9}, {s1_0, 8}, {s3_0, 0}}, {{s1_0, 8}, {s3_0, 0}}, {{s2_0, 8}, {s1_0, 0}}, 1, 0, 0, 45, "001"},
      {"C lacks theirs, A lacks C's and lies lower: C", false,
       {{s2_0, 5}, {s3_0, 0}}, {{s2_0, 5}, {s3_0, 0}}, {{s1_0, 5}, {s3_0, 0}}, 0, 0, 0, 45, "001"},
      {"C lacks theirs, A lacks C's and lies higher: linked", false,
       {{s1_0, 5}, {s3_0, 0}}, {{s1_0, 5}, {s3_0, 0}}, {{s2_0, 5}, {s3_0, 0}}, 0, 0, 0, 45, "110"},
      {"linked but refused by the dip: the higher one", false,
       {{s1_0, 5}, {s3_0, 0}}, {{s1_0, 5}, {s3_0, 0}}, {{s2_0, 5}, {s3_0, 0}}, 0, 0, 0, 1, "100"},
      {"C lacks theirs, A holds C's, C at its last: linked", false,
       {{s1_0, 8}, {s2_0, 5}}, {{s1_0, 8}, {s2_0, 5}}, {{s2_0, 5}}, 0, 0, 0, 45, "110"},
      {"sub: C holds theirs further on, neither holds C's: C", true,
       {{s1_0, 8}, {s2_1, 6}, {s3_0, 0}}, {{s1_0, 8}, {s2_1, 6}, {s3_0, 0}},
       {{s1_0, 8}, {s2_2, 7}, {s2_1, 6}, {s3_0, 0}}, 0, 0, 0, 45, "001"},
      {"sub: neither holds the other's, A's lies above: linked", true,
       {{s1_0, 8}, {s2_1, 6}, {s3_0, 0}}, {{s1_0, 8}, {s2_1, 6}, {s3_0, 0}}, {{s1_0, 8}, {s2_2, 6}, {s3_0, 0}},
       0, 0, 0, 45, "110"},
      {"sub: neither holds the other's, C's lies above: C", true,
       {{s1_0, 8}, {s2_2, 6}, {s3_0, 0}}, {{s1_0, 8}, {s2_2, 6}, {s3_0, 0}}, {{s1_0, 8}, {s2_1, 6}, {s3_0, 0}},
       0, 0, 0, 45, "001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalkProject p;
    p.m_cLianCengRule.m_dMaxDip = c.maxDip;
    p.Triple(c.a, c.b, c.c);
    // The positions count within the walked list, not within all of the borehole's layers. In the
    // sub cases position 0 is therefore the first sub layer, although 1-0 stands above it in the
    // borehole.
    const auto& la = c.sub ? p.ZK(0)->m_vecYaDC : p.ZK(0)->m_vecMainDC;
    const auto& lb = c.sub ? p.ZK(1)->m_vecYaDC : p.ZK(1)->m_vecMainDC;
    const auto& lc = c.sub ? p.ZK(2)->m_vecYaDC : p.ZK(2)->m_vecMainDC;
    const int sA = la[static_cast<size_t>(c.i)]->m_nDiCengIndex, sB = lb[static_cast<size_t>(c.j)]->m_nDiCengIndex;
    const int sC = lc[static_cast<size_t>(c.k)]->m_nDiCengIndex;
    // Only the case with a maximum dip of 1 sets B to 5. Against A at 10 that is 5 over 100, about
    // 2.9 degrees, so the link is refused and A, the higher one, is consumed alone.
    const double levelA = c.sub ? la[static_cast<size_t>(c.i)]->m_dTop : 10, levelB = c.maxDip < 45 ? 5 : 10;
    int useA = -1, useB = -1, useC = -1;
    const int n[3] = {static_cast<int>(la.size()), static_cast<int>(lb.size()), static_cast<int>(lc.size())};
    if (c.sub)
      p.DealSameTwoLianCengYa(0, 1, 2, sA, sB, sC, n[0], n[1], n[2], c.i, c.j, c.k, levelA, levelB, useA, useB, useC);
    else
      p.DealSameTwoLianCeng(0, 1, 2, sA, sB, sC, n[0], n[1], n[2], c.i, c.j, c.k, levelA, levelB, useA, useB, useC);
    EXPECT_EQ(std::to_string(useA) + std::to_string(useB) + std::to_string(useC), c.use);
  }
}

// ---- Main-layer walk --------------------------------------------------------------------------------------

struct MainCase {
  // One walk over main layers and all that it leaves behind. The prism lines hold the stratum, the
  // ground flag, the borehole order, each corner's position with its top and bottom, and the
  // values. The pairs give stratum and position in that stratum's prism list, in the order of
  // creation.
  const char* what;
  std::initializer_list<std::pair<int, double>> a, b, c;
  double maxDip;
  Lines prisms;
  std::string pairs;
};

TEST(LayerWalkMain, Triples) {
  // The walk keeps a current level for each borehole. A consumed layer moves it to the layer's
  // bottom; otherwise it stays and the corner closes. With 2-0 missing at C, that corner is 8..8
  // and takes value 201 from C's waiting layer 3-0, which the next prism spans from 8 to 0. Where
  // flagged records yield no prism, the levels still move on: the prism of 3-0 starts at 5.
  const MainCase cases[] = {
      {"the same strata at all three",
       {{s1_0, 8}, {s2_0, 5}, {s3_0, 0}},
       {{s1_0, 7}, {s2_0, 4}, {s3_0, -1}},
       {{s1_0, 9}, {s2_0, 6}, {s3_0, 1}},
       45,
       {"0 main: s0 g1 [012] (0,0 10..8) (100,0 10..7) (0,100 10..9) v(0 100 200)",
        "1 main: s1 g0 [012] (0,0 8..5) (100,0 7..4) (0,100 9..6) v(1 101 201)",
        "2 main: s2 g0 [012] (0,0 5..0) (100,0 4..-1) (0,100 6..1) v(2 102 202)"},
       "(0,0) (1,0) (2,0)"},
      {"a stratum missing at C",
       {{s1_0, 8}, {s2_0, 5}, {s3_0, 0}},
       {{s1_0, 8}, {s2_0, 5}, {s3_0, 0}},
       {{s1_0, 8}, {s3_0, 0}},
       45,
       {"0 main: s0 g1 [012] (0,0 10..8) (100,0 10..8) (0,100 10..8) v(0 100 200)",
        "1 main: s1 g0 [012] (0,0 8..5) (100,0 8..5) (0,100 8..8) v(1 101 201)",
        "2 main: s2 g0 [012] (0,0 5..0) (100,0 5..0) (0,100 8..0) v(2 102 201)"},
       "(0,0) (1,0) (2,0)"},
      {"three different strata, one smallest main number",
       {{s1_0, 8}, {s2_0, 5}, {s3_0, 0}},
       {{s2_0, 6}, {s3_0, 0}},
       {{s3_0, 0}},
       45,
       {"0 main: s0 g1 [012] (0,0 10..8) (100,0 10..10) (0,100 10..10) v(0 100 200)",
        "1 main: s1 g0 [012] (0,0 8..5) (100,0 10..6) (0,100 10..10) v(1 100 200)",
        "2 main: s2 g0 [012] (0,0 5..0) (100,0 6..0) (0,100 10..0) v(2 101 200)"},
       "(0,0) (1,0) (2,0)"},
      {"three different strata sharing the smallest main number: the walk stops",
       {{s1_0, 0}},
       {{s1_m1, 0}},
       {{s2_0, 0}},
       45,
       {},
       ""},
      {"flagged records at every consumed borehole: no prism, the walk goes on",
       {{s1_0, 8}, {s2_1, 5}, {s3_0, 0}},
       {{s1_0, 8}, {s2_1, 5}, {s3_0, 0}},
       {{s1_0, 8}, {s2_1, 5}, {s3_0, 0}},
       45,
       {"0 main: s0 g1 [012] (0,0 10..8) (100,0 10..8) (0,100 10..8) v(0 100 200)",
        "2 main: s2 g0 [012] (0,0 5..0) (100,0 5..0) (0,100 5..0) v(2 102 202)"},
       "(0,0) (2,0)"},
      {"flagged records at two, a main layer at the third: a prism",
       {{s1_0, 8}, {s2_1, 5}, {s3_0, 0}},
       {{s1_0, 8}, {s2_1, 5}, {s3_0, 0}},
       {{s1_0, 8}, {s2_0, 5}, {s3_0, 0}},
       45,
       {"0 main: s0 g1 [012] (0,0 10..8) (100,0 10..8) (0,100 10..8) v(0 100 200)",
        "1 main: s1 g0 [012] (0,0 8..5) (100,0 8..5) (0,100 8..5) v(1 101 201)",
        "2 main: s2 g0 [012] (0,0 5..0) (100,0 5..0) (0,100 5..0) v(2 102 202)"},
       "(0,0) (1,0) (2,0)"},
      {"A-B refused by the dip, A-C allowed, B-C refused: B alone",
       {{s1_0, 8}, {s2_0, 0}},
       {{s1_0, 5}, {s2_0, 0}},
       {{s1_0, 8}, {s2_0, 0}},
       1,
       {"0 main: s0 g1 [012] (0,0 10..8) (100,0 10..5) (0,100 10..8) v(0 100 200)",
        "1 main: s1 g0 [012] (0,0 8..8) (100,0 5..0) (0,100 8..8) v(1 101 201)",
        "1 main: s1 g0 [012] (0,0 8..0) (100,0 0..0) (0,100 8..0) v(1 101 201)"},
       "(0,0) (1,0) (1,1)"},
      {"A refused with both: A alone",
       {{s1_0, 5}, {s2_0, 0}},
       {{s1_0, 8}, {s2_0, 0}},
       {{s1_0, 8}, {s2_0, 0}},
       1,
       {"0 main: s0 g1 [012] (0,0 10..5) (100,0 10..8) (0,100 10..8) v(0 100 200)",
        "1 main: s1 g0 [012] (0,0 5..0) (100,0 8..8) (0,100 8..8) v(1 101 201)",
        "1 main: s1 g0 [012] (0,0 0..0) (100,0 8..0) (0,100 8..0) v(1 101 201)"},
       "(0,0) (1,0) (1,1)"},
      {"A and B linked, C with neither: C alone",
       {{s1_0, 8}, {s2_0, 0}},
       {{s1_0, 8}, {s2_0, 0}},
       {{s1_0, 5}, {s2_0, 0}},
       1,
       {"0 main: s0 g1 [012] (0,0 10..8) (100,0 10..8) (0,100 10..5) v(0 100 200)",
        "1 main: s1 g0 [012] (0,0 8..8) (100,0 8..8) (0,100 5..0) v(1 101 201)",
        "1 main: s1 g0 [012] (0,0 8..0) (100,0 8..0) (0,100 0..0) v(1 101 201)"},
       "(0,0) (1,0) (1,1)"},
  };
  for (const MainCase& c : cases) {
    SCOPED_TRACE(c.what);
    WalkProject p;
    // With a limit of 1 degree, a difference of 3 is refused both over 100 (1.7 degrees) and over
    // the 141 between B and C (1.2 degrees). The stratum then takes two prisms, one for the
    // borehole consumed alone and one for the other two, where the first is already closed at its
    // bottom.
    p.m_cLianCengRule.m_dMaxDip = c.maxDip;
    p.Triple(c.a, c.b, c.c);
    // The walk also reports 1 when it stops without having made a prism. Only the prism lines and
    // pairs tell the stopped case from a complete one.
    EXPECT_EQ(p.ZKLianCengZhu(0, 1, 2), 1);
    EXPECT_EQ(AllPrisms(p, true), c.prisms);
    EXPECT_EQ(Pairs(p), c.pairs);
  }
}

// ---- Sub-layer walk -------------------------------------------------------------------------------------------

// A holds the sub layer 2-1 inside main layer 2 (8 to 2); M is main layer 2 at a borehole, N none.
const std::initializer_list<std::pair<int, double>> kSub = {{s1_0, 8}, {s2_0, 6}, {s2_1, 4}, {s2_0, 2}, {s3_0, 0}};
// The same main layer as in kSub, 8 to 2, but in one piece. Its middle line therefore lies at 5 at
// every borehole that has it, and the pinch-out points come out at 5 wherever they fall between
// two such boreholes.
const std::initializer_list<std::pair<int, double>> kMain = {{s1_0, 8}, {s2_0, 2}, {s3_0, 0}};
const std::initializer_list<std::pair<int, double>> kNone = {{s1_0, 8}, {s3_0, 0}};

// Needs no pairs of its own: every expected prism belongs to stratum 3, so the test derives the
// pairs from the number of lines.
struct SubCase {
  const char* what;
  std::initializer_list<std::pair<int, double>> a, b, c;
  Lines prisms;
};

TEST(LayerWalkSub, HeldByOneTwoOrThree) {
  // Pinch-out points: the wedge at 5 degrees moves them back to 0.2 of the way along a side of 100 and to
  // 0.15 along the side of 141 from B to C; the level follows the middle of main layer 2 (5).
  const SubCase cases[] = {
      {"A only, main layer at B and C", kSub, kMain, kMain,
       {"3 main: s3 g0 [012] (0,0 6..4) (20,0 5..5) (0,20 5..5) v(2 -1 -1)"}},
      // C lacks main layer 2: the corner stands at C itself, at the middle line carried over to C, where
      // the main-layer look-up gives a layer of no thickness at 8.
      {"A only, main layer at B only", kSub, kMain, kNone,
       {"3 main: s3 g0 [012] (0,0 6..4) (20,0 5..5) (0,100 8..8) v(2 -1 -1)"}},
      {"A only, no main layer at B or C: closed corners", kSub, kNone, kNone,
       {"3 main: s3 g0 [012] (0,0 6..4) (100,0 8..8) (0,100 8..8) v(2 101 201)"}},
      {"B only, main layer at C and A", kMain, kSub, kMain,
       {"3 main: s3 g0 [120] (100,0 6..4) (85,15 5..5) (80,0 5..5) v(102 -1 -1)"}},
      {"C only, main layer at A and B", kMain, kMain, kSub,
       {"3 main: s3 g0 [201] (0,100 6..4) (0,80 5..5) (15,85 5..5) v(202 -1 -1)"}},
      {"A and B, main layer at C: a lens", kSub, kSub, kMain,
       {"3 main: s3 g0 [012] (0,0 6..4) (100,0 6..4) (0,20 5..5) v(2 102 -1)",
        "3 main: s3 g0 [012] (100,0 6..4) (85,15 5..5) (0,20 5..5) v(102 -1 -1)"}},
      {"A and B, no main layer at C", kSub, kSub, kNone,
       {"3 main: s3 g0 [012] (0,0 6..4) (100,0 6..4) (0,100 8..8) v(2 102 201)"}},
      {"A and C, main layer at B: a lens from C", kSub, kMain, kSub,
       {"3 main: s3 g0 [201] (0,100 6..4) (0,0 6..4) (15,85 5..5) v(202 2 -1)",
        "3 main: s3 g0 [201] (0,0 6..4) (20,0 5..5) (15,85 5..5) v(2 -1 -1)"}},
      {"B and C, main layer at A: a lens from B", kMain, kSub, kSub,
       {"3 main: s3 g0 [120] (100,0 6..4) (0,100 6..4) (80,0 5..5) v(102 202 -1)",
        "3 main: s3 g0 [120] (0,100 6..4) (0,80 5..5) (80,0 5..5) v(202 -1 -1)"}},
      {"B and C, no main layer at A", kNone, kSub, kSub,
       {"3 main: s3 g0 [012] (0,0 8..8) (100,0 6..4) (0,100 6..4) v(1 102 202)"}},
      {"all three, with the main layer", kSub, kSub, kSub,
       {"3 main: s3 g0 [012] (0,0 6..4) (100,0 6..4) (0,100 6..4) v(2 102 202)"}},
      {"all three, without the main layer",
       {{s1_0, 8}, {s2_1, 4}, {s3_0, 0}},
       {{s1_0, 8}, {s2_1, 4}, {s3_0, 0}},
       {{s1_0, 8}, {s2_1, 4}, {s3_0, 0}},
       {"3 main: s3 g0 [012] (0,0 8..4) (100,0 8..4) (0,100 8..4) v(1 101 201)"}},
  };
  // The borehole order in a line starts with the one the prism thins out from, so [120] begins at
  // B. A lens covers the four-sided area between two holders and their two pinch-out points with
  // two prisms that share a diagonal. For A and B it runs from B to (0, 20), the point on the side
  // from A to C.
  for (const SubCase& c : cases) {
    SCOPED_TRACE(c.what);
    WalkProject p;
    p.Triple(c.a, c.b, c.c);
    EXPECT_EQ(p.ZKLianCengYa(0, 1, 2), 1);
    EXPECT_EQ(AllPrisms(p, true), c.prisms);
    std::string pairs;
    // Prisms of one stratum are recorded in the order of creation, so a lens gives (3,0) (3,1).
    for (size_t k = 0; k < c.prisms.size(); ++k) pairs += (k ? " (3," : "(3,") + std::to_string(k) + ")";
    EXPECT_EQ(Pairs(p), pairs);
  }
}

TEST(LayerWalkSub, ClosingLevels) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, double>> a, b, c;
    std::string first;  // the first prism of stratum 2-1
  };
  // The second and third cases have the same B and C and differ in whether A holds 2-1 again from
  // 6 to 5. With the repetition B closes at 6, the top of its 2-2; without it B closes at 8, the
  // bottom of its 1-0.
  const Case cases[] = {
      // B's current layer, its last, is 2-2: same main number, B closes at its current level (its bottom, 4);
      // the level under 2-1 would be 8.
      {"same main number: the current level",
       {{s1_0, 8}, {s2_2, 6}, {s2_1, 5}, {s3_0, 0}},
       {{s1_0, 8}, {s2_2, 4}},
       {{s1_0, 8}, {s3_0, 0}},
       "s3 g0 [012] (0,0 6..5) (100,0 4..4) (0,100 8..8) v(2 101 201)"},
      // A holds 2-1 twice from its current sub layer on: B (not ended, current 3-1) closes above its first
      // layer of main number 2 (6); C, ended, under 2-1 (8).
      {"consumer holds the layer twice: above the main number",
       {{s1_0, 8}, {s2_1, 7}, {s2_2, 6}, {s2_1, 5}, {s3_0, 0}},
       {{s1_0, 8}, {s3_1, 6}, {s2_2, 4}, {s3_0, 0}},
       {{s1_0, 8}, {s3_0, 0}},
       "s3 g0 [012] (0,0 8..7) (100,0 6..6) (0,100 8..8) v(1 101 201)"},
      {"consumer holds the layer once: under its numbers",
       {{s1_0, 8}, {s2_1, 7}, {s2_2, 6}, {s3_0, 0}},
       {{s1_0, 8}, {s3_1, 6}, {s2_2, 4}, {s3_0, 0}},
       {{s1_0, 8}, {s3_0, 0}},
       "s3 g0 [012] (0,0 8..7) (100,0 8..8) (0,100 8..8) v(1 101 201)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalkProject p;
    p.Triple(c.a, c.b, c.c);
    EXPECT_EQ(p.ZKLianCengYa(0, 1, 2), 1);
    // Only the first prism of 2-1 is compared, as the walk also makes prisms for the other sub
    // strata. Without this check a walk that made none would read past the end of an empty list.
    ASSERT_FALSE(p.GetDiCeng(s2_1)->m_vecPrism.empty());
    EXPECT_EQ(linktest::PrismLine(*p.GetDiCeng(s2_1)->m_vecPrism[0], true), c.first);
  }
}

TEST(LayerWalkSub, NewRunsBothWalks) {
  WalkProject p;
  p.Triple(kSub, kMain, kMain);
  // With 0 as the last argument only the sub-layer walk runs; with 1 the main-layer walk runs
  // before it. Neither call clears earlier prisms, so the counts add up: 1, then 3 + 1 more. The
  // pairs show the order, with the main strata before the second prism of 2-1.
  EXPECT_EQ(p.ZKLianCengNew(0, 1, 2, 0), 1);
  EXPECT_EQ(p.PrismCount(), 1u);
  EXPECT_EQ(p.ZKLianCengNew(0, 1, 2, 1), 1);
  EXPECT_EQ(p.PrismCount(), 5u) << "three main prisms and the sub prism again";
  EXPECT_EQ(Pairs(p), "(3,0) (0,0) (1,0) (2,0) (3,1)");
}

// ---- Refusals -----------------------------------------------------------------------------------------------

TEST(LayerWalkRefusals, NoTriangleNoLayersBadIndex) {
  // Calls both walks, their common entry and both prism builders with arguments that fit the
  // triple, so that a refusal can only come from the state the caller has prepared.
  const auto attempts = [](WalkProject& p) {
    CKvGeoZuanKongDC* layer = p.ZK(0)->m_vecDC[2];
    CKvGeoDiCeng* s = p.GetDiCeng(s2_1);
    return std::vector<int>{p.ZKLianCengNew(0, 1, 2, 1),
                            p.ZKLianCengZhu(0, 1, 2),
                            p.ZKLianCengYa(0, 1, 2),
                            p.FormPrismYaTwoJM(0, 1, 2, 6, 4, layer, s, s2_1, 0, 0),
                            p.FormPrismYaOneJM(0, 1, 2, 6, 4, 6, 4, layer, layer, s, s2_1)};
  };
  {
    WalkProject p;
    p.Triple(kSub, kMain, kMain);
    // The triangle is remembered before the project loses its pointer, so that the test can still
    // see that no prism was recorded in it.
    tagGeoTriZK* tri = p.m_pCurTriZK;
    p.m_pCurTriZK = nullptr;
    EXPECT_EQ(attempts(p), std::vector<int>(5, 0)) << "no current linking triangle";
    EXPECT_EQ(p.PrismCount(), 0u);
    EXPECT_TRUE(tri->vecPrism.empty());
  }
  {
    WalkProject p;
    // C exists but has no layers. Even the builders that are handed valid layers of A refuse, so
    // no triangle is left with a part of its prisms.
    p.Triple(kSub, kMain, {});
    EXPECT_EQ(attempts(p), std::vector<int>(5, 0)) << "C without layer records";
    EXPECT_EQ(p.PrismCount(), 0u);
    EXPECT_EQ(Pairs(p), "");
  }
  {
    WalkProject p;
    p.Triple(kSub, kMain, kMain);
    // There are three boreholes, so 5 is beyond the list. The next call names stratum 2-1 but
    // passes the index of 2-0, which would file the prism under the wrong stratum.
    EXPECT_EQ(p.ZKLianCengNew(0, 1, 5, 1), 0);
    EXPECT_EQ(p.FormPrismYaTwoJM(0, 1, 2, 6, 4, p.ZK(0)->m_vecDC[2], p.GetDiCeng(s2_1), s2_0, 0, 0), 0)
        << "stratum and index disagree";
    EXPECT_EQ(p.PrismCount(), 0u);
  }
}

// ---- Pinch-out levels -----------------------------------------------------------------------------------------

TEST(PinchOutLevel, ModesAndHandling) {
  // Main layer 2 spans 8..2 at A and 9..1 at B; the layer of A spans top..bottom. Minimum angle 0: no wedge
  // check moves the point, ratio 0.5.
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, double>> a;
    int mode, top, bottom;
    double level;
  };
  // The expected levels shift the layer as the main layer shifts halfway to B. Its top goes from 8
  // to 8.5, so the layer's top 6 becomes 6.5; its bottom goes from 2 to 1.5, so 4 becomes 3.5; its
  // middle stays at 5. A layer touching the main layer's top or bottom takes that edge's mode if
  // the handling is on, and one touching both keeps the rule's mode.
  const Case cases[] = {
      {"mode 0 follows the top", kSub, 0, 1, 1, 6.5},
      {"mode 1 follows the bottom", kSub, 1, 1, 1, 3.5},
      {"mode 2 follows the middle", kSub, 2, 1, 1, 5},
      {"mode 3 is horizontal", kSub, 3, 1, 1, 5},
      {"unknown mode keeps the caller's level", kSub, 9, 1, 1, 42},
      {"at the top, top handling on: mode 0", {{s1_0, 8}, {s2_1, 6}, {s2_0, 2}, {s3_0, 0}}, 2, 1, 1, 8.5},
      {"at the top, top handling off", {{s1_0, 8}, {s2_1, 6}, {s2_0, 2}, {s3_0, 0}}, 2, 0, 1, 7},
      {"at the top, mode 3 overridden", {{s1_0, 8}, {s2_1, 6}, {s2_0, 2}, {s3_0, 0}}, 3, 1, 0, 8.5},
      {"at the bottom, bottom handling on: mode 1", {{s1_0, 8}, {s2_0, 4}, {s2_1, 2}, {s3_0, 0}}, 2, 1, 1, 1.5},
      {"at the bottom, bottom handling off", {{s1_0, 8}, {s2_0, 4}, {s2_1, 2}, {s3_0, 0}}, 2, 1, 0, 3},
      {"spanning the whole main layer keeps the rule's mode", {{s1_0, 8}, {s2_1, 2}, {s3_0, 0}}, 0, 1, 1, 8.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalkProject p;
    p.Triple(c.a, {{s1_0, 9}, {s2_0, 1}, {s3_0, 0}}, kMain);
    // Every wedge meets a minimum angle of 0, so the ratio keeps its 0.5 and the expected levels
    // depend on the mode alone.
    p.m_cLianCengRule.m_dMinAngle = 0;
    p.m_cLianCengRule.m_nPinchMode = c.mode;
    p.m_cLianCengRule.m_bFollowTop = c.top;
    p.m_cLianCengRule.m_bFollowBottom = c.bottom;
    CKvGeoZuanKongDC* layer = nullptr;
    for (CKvGeoZuanKongDC* dc : p.ZK(0)->m_vecDC)
      if (dc->m_nDiCengIndex == s2_1) layer = dc;
    // 42 matches none of the computed levels, so the unknown mode shows that the caller's level
    // was left alone.
    double ratio = 0.5, level = 42;
    EXPECT_EQ(p.GetYaCengJianMianLevel_New(p.ZK(0), p.ZK(1), layer, ratio, layer->m_dTop, layer->m_dBottom, level), 1);
    EXPECT_DOUBLE_EQ(level, c.level);
    EXPECT_EQ(ratio, 0.5);
  }
}

TEST(PinchOutLevel, WedgeCheck) {
  WalkProject p;
  p.Triple(kSub, kMain, kMain);
  CKvGeoZuanKongDC* layer = p.ZK(0)->m_vecDC[2];  // 6..4 inside main layer 8..2; B 100 away
  // The ratio is a local copy that the call may reduce, and the reduced value is the result. The
  // level is not of interest here.
  const auto run = [&](double ratio, double top, double bottom) {
    double level = 0;
    EXPECT_EQ(p.GetYaCengJianMianLevel_New(p.ZK(0), p.ZK(1), layer, ratio, top, bottom, level), 1);
    return ratio;
  };
  // Repeats the subtraction instead of multiplying, because 0.05 has no exact binary form and the
  // results are compared for equality. Six steps lead from 0.5 to about 0.2: at 0.25 a layer 2
  // thick makes 4.6 degrees, at 0.2 it makes 5.7.
  const auto steps = [](int n) {
    double r = 0.5;
    for (int k = 0; k < n; ++k) r -= 0.05;
    return r;
  };
  // 2 thick: 2 atan(1 / 100 r) reaches 5 degrees at r = 0.2.
  EXPECT_EQ(run(0.5, 6, 4), steps(6));
  // 0.01 thick: the loop stops at its lower bound, just above 0.05.
  EXPECT_EQ(run(0.5, 6, 5.99), steps(9));
  EXPECT_NEAR(steps(9), 0.05, 1e-12);
  // From 0.99999 on no wedge is checked.
  EXPECT_EQ(run(1.0, 6, 5.99), 1.0);
  EXPECT_EQ(run(0.99999, 6, 5.99), 0.99999);

  // The degree factor is 180 over single-precision pi: find a wedge whose angle in degrees differs between
  // that factor and the double one, and put the minimum angle at the double one's value.
  bool found = false;
  // The two factors differ by less than a float can usually show, so thicknesses from 0.001
  // upwards are tried until the rounded angles differ. The tip lies at 50, the ratio 0.5 of the
  // distance 100, halfway between top and bottom.
  for (int n = 1; n < 2000 && !found; ++n) {
    const double bottom = 6 - n * 0.001;
    const float radians = widgetry::get_two_line_angle(0.0f, static_cast<float>(bottom), 50.0f,
                                                       static_cast<float>((6 + bottom) / 2), 0.0f, 6.0f);
    const float single = static_cast<float>(radians * 57.29577791868205);
    const float dbl = static_cast<float>(radians * 57.29577951308232);
    // At the larger value as minimum the wedge is just too sharp, and the ratio must fall; at the
    // smaller value it just passes. With the double-precision factor the first check would find
    // equality and keep 0.5, so the pair of checks pins down which factor is used.
    if (single < dbl) {
      found = true;
      p.m_cLianCengRule.m_dMinAngle = dbl;
      EXPECT_LT(run(0.5, 6, bottom), 0.5) << "below the minimum with the single-precision factor";
      p.m_cLianCengRule.m_dMinAngle = single;
      EXPECT_EQ(run(0.5, 6, bottom), 0.5);
    }
  }
  // If no thickness told the factors apart, the checks inside the loop would not have run and the
  // test would prove nothing.
  EXPECT_TRUE(found);
}

TEST(PinchOutLevel, MissingMainStratum) {
  WalkProject p;
  p.Triple({{s1_0, 8}, {s5_1, 6}, {s3_0, 0}}, kMain, kMain);
  CKvGeoZuanKongDC* layer = p.ZK(0)->m_vecDC[1];
  // Both are preset so that the refused call can be seen to leave them as they were. Stratum 5-1
  // has no 5-0 above it, hence no main layer whose line the level could follow.
  double ratio = 0.5, level = 42;
  EXPECT_EQ(p.GetYaCengJianMianLevel_New(p.ZK(0), p.ZK(1), layer, ratio, 8, 6, level), 0);
  EXPECT_EQ(ratio, 0.5);
  EXPECT_EQ(level, 42);
  // The prism keeps the unreduced ratio and the middle of the layer.
  EXPECT_EQ(p.FormPrismYaTwoJM(0, 1, 2, 8, 6, layer, p.GetDiCeng(s5_1), s5_1, 0, 1), 1);
  EXPECT_EQ(AllPrisms(p, true), Lines{"7 main: s7 g0 [012] (0,0 8..6) (50,0 7..7) (0,100 7..7) v(1 -1 -1)"});
}

TEST(PinchOutPrisms, FullCornersAndLens) {
  WalkProject p;
  p.Triple(kSub, {{s1_0, 9}, {s2_0, 1}, {s3_0, 0}}, kMain);
  CKvGeoZuanKongDC* layer = p.ZK(0)->m_vecDC[2];
  CKvGeoDiCeng* s = p.GetDiCeng(s2_1);
  // A pinch-out point lies in no borehole and so has no layer value of its own. It takes the
  // stratum's current value, 7 in the lines below, while A's corner keeps the 2 of its record.
  s->m_cValue.m_dValue[CKvGeoDiCengValue::kCurrentSlot] = 7;
  // fullB: the corner at B itself, at the level of ratio 1 (the middle line of B's main layer), no wedge.
  EXPECT_EQ(p.FormPrismYaTwoJM(0, 1, 2, 6, 4, layer, s, s2_1, 1, 0), 1);
  // The last two arguments ask for a full corner at B and at C. Here C's is set, so the prism
  // reaches C at (0, 100), while the point towards B is moved back to 0.2 by the wedge check.
  EXPECT_EQ(p.FormPrismYaTwoJM(0, 1, 2, 6, 4, layer, s, s2_1, 0, 1), 1);
  EXPECT_EQ(AllPrisms(p, true), (Lines{"3 main: s3 g0 [012] (0,0 6..4) (100,0 5..5) (0,20 5..5) v(2 7 7)",
                                       "3 main: s3 g0 [012] (0,0 6..4) (20,0 5..5) (0,100 5..5) v(2 7 7)"}));
  EXPECT_EQ(Pairs(p), "(3,0) (3,1)");

  // A lens of A and B: the second prism reuses the first one's pinch-out point towards C.
  WalkProject q;
  q.Triple(kSub, kSub, kMain);
  CKvGeoDiCeng* t = q.GetDiCeng(s2_1);
  EXPECT_EQ(q.FormPrismYaOneJM(0, 1, 2, 6, 4, 6, 4, q.ZK(0)->m_vecDC[2], q.ZK(1)->m_vecDC[2], t, s2_1), 1);
  ASSERT_EQ(t->m_vecPrism.size(), 2u);
  const CKvGeoPrism& first = *t->m_vecPrism[0];
  const CKvGeoPrism& second = *t->m_vecPrism[1];
  // The fields are the position, the top and the bottom. They have to be equal to the last bit,
  // because the two prisms meet at this point and a difference would open a gap between them.
  for (int f = 0; f < 4; ++f) EXPECT_EQ(first.m_dCorner[2][f], second.m_dCorner[2][f]);
  EXPECT_EQ(Pairs(q), "(3,0) (3,1)");
  for (const CKvGeoPrism* prism : t->m_vecPrism) EXPECT_EQ(std::vector<int>(prism->m_nZK, prism->m_nZK + 3), (std::vector<int>{0, 1, 2}));
  // Collars at both tops: the first prism is a ground prism, the second (B's corner at its collar) too.
  WalkProject g;
  // Both 2-1 layers begin at the collar level 10, which is also passed as the top for A and B.
  g.Triple({{s2_1, 4}, {s2_0, 2}}, {{s2_1, 4}, {s2_0, 2}}, {{s2_0, 2}});
  EXPECT_EQ(g.FormPrismYaOneJM(0, 1, 2, 10, 4, 10, 4, g.ZK(0)->m_vecDC[0], g.ZK(1)->m_vecDC[0], g.GetDiCeng(s2_1), s2_1),
            1);
  EXPECT_EQ(g.GetDiCeng(s2_1)->m_vecPrism[0]->m_bSurface, 1);
  EXPECT_EQ(g.GetDiCeng(s2_1)->m_vecPrism[1]->m_bSurface, 1);
}

TEST(PinchOutLevel, SectionVariant) {
  WalkProject p;
  // The section walk meets A's sub layer 3 after B has passed stratum 1-0 above: asked over B's whole
  // list, the sub layer thins out at once, from A's top 6 towards B's top 9.
  p.Triple({{s1_0, 8}, {s2_0, 6}, {s2_1, 4}}, {{s2_0, 9}, {s1_0, 7}}, kMain);
  double level = 42;
  // The ratio is passed as a constant, so this variant cannot hand back a reduced one as the other
  // does. Halfway between 6 and 9 the level is 7.5.
  EXPECT_EQ(p.GetYaCengJianMianLevel(p.ZK(0), p.ZK(1), p.ZK(0)->m_vecDC[2], 0.5, level), 1);
  EXPECT_DOUBLE_EQ(level, 7.5);
  // A main layer never thins out as the given sub layer: not found, the level untouched.
  level = 42;
  EXPECT_EQ(p.GetYaCengJianMianLevel(p.ZK(0), p.ZK(1), p.ZK(0)->m_vecDC[0], 0.5, level), 0);
  EXPECT_EQ(level, 42);
  EXPECT_EQ(p.GetYaCengJianMianLevel(nullptr, p.ZK(1), p.ZK(0)->m_vecDC[2], 0.5, level), 0);
}

// ---- Random triples -----------------------------------------------------------------------------------------

TEST(LayerWalkProperty, RandomTriplesEndWithSoundPrisms) {
  // The fixed seed repeats the same rounds on every run with one standard library. Another library
  // may draw other numbers from the distributions, so the checks below test rules and not
  // particular values.
  std::mt19937 rng(20261214);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  const auto chance = [&](double p) { return uniform(0, 1) < p; };
  size_t subPrisms = 0;  // the rounds must reach the sub-layer walk's prisms
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    WalkProject p;
    // Strata: mains 1..4 (indices 8..11), subs m-1 and m-2 (12..19), beside the project's own.
    for (int m = 1; m <= 4; ++m) p.AddStratum(m, 0, 0);
    // The order matters for the index formula used further down: both sub strata of one main
    // number follow each other, 12 and 13 for main number 1 up to 18 and 19 for 4.
    for (int m = 1; m <= 4; ++m) {
      p.AddStratum(m, 1, 0);
      p.AddStratum(m, 2, 0);
    }
    // These ranges cannot give a flat triangle. B lies at least 45 to the right of A and C at
    // least 45 above it, with at most 25 of sideways offset, so twice the area is at least 45 * 45
    // - 25 * 25 = 1400.
    const double xy[3][2] = {{uniform(-5, 5), uniform(-5, 5)}, {uniform(50, 150), uniform(-20, 20)},
                             {uniform(-20, 20), uniform(50, 150)}};
    for (int n = 0; n < 3; ++n) {
      double level = uniform(5, 15);
      CKvGeoZuanKong* zk = new CKvGeoZuanKong;
      zk->m_strName = "R";
      zk->m_dX = xy[n][0];
      zk->m_dY = xy[n][1];
      zk->m_dLevel = level;
      for (int m = 1; m <= 4; ++m) {
        // Leaving out a main number in about one of five cases gives boreholes that lack strata
        // the others have, which the walks must close or pinch out.
        if (!chance(0.8)) continue;
        const int runs = 1 + static_cast<int>(rng() % 4);
        for (int r = 0; r < runs; ++r) {
          const int kind = static_cast<int>(rng() % 3);  // main, sub 1, sub 2
          CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
          // For main number m the main stratum is 7 + m and the sub strata are 10 + 2m and the one
          // after: m = 3 gives 10, 16 and 17.
          dc->m_nDiCengIndex = kind == 0 ? 7 + m : 10 + 2 * m + (kind - 1);
          dc->m_dTop = level;
          // Each layer starts at the bottom of the one before, and the level never rises. About
          // one layer in ten has no thickness, so that the walks also meet equal levels.
          level -= chance(0.1) ? 0.0 : uniform(0.01, 3);
          dc->m_dBottom = level;
          dc->m_cValue.m_dValue[CKvGeoDiCengValue::kCurrentSlot] = uniform(0, 30);
          // Two different directions make some pairs of valid attitudes disagree, so links are
          // refused for this reason as well as for the dip.
          if (chance(0.3)) {
            dc->m_cAttitude.m_dDipDirection = chance(0.5) ? 90 : 180;
            dc->m_cAttitude.m_dDipAngle = 10;
          }
          zk->m_vecDC.push_back(dc);
        }
      }
      // All four main numbers may have been skipped, with a chance of 0.2 to the fourth power or
      // 0.16 percent per borehole. A borehole without layers would make the walk return 0 and fail
      // the round, so it gets one layer.
      if (zk->m_vecDC.empty()) {
        CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
        dc->m_nDiCengIndex = 8;
        dc->m_dTop = level;
        dc->m_dBottom = level - 1;
        zk->m_vecDC.push_back(dc);
      }
      p.m_vecZuanKong.push_back(zk);
      // The main-layer and sub-layer lists are built from the finished records. Layers added after
      // this call would not be in the lists that the walks read.
      p.ProcessZKZhuAndYa(zk);
    }
    CKvGeoAutoLianCengRule& rule = p.m_cLianCengRule;
    // The modes 0 to 3 are the ones with a meaning of their own. All settings are drawn anew in
    // each round, after the boreholes and before the walk that reads them.
    rule.m_nPinchMode = static_cast<int>(rng() % 4);
    rule.m_dPinchRatio = uniform(0.05, 1.0);
    rule.m_dMinAngle = uniform(0, 30);
    rule.m_bFollowTop = static_cast<int>(rng() % 2);
    rule.m_bFollowBottom = static_cast<int>(rng() % 2);
    rule.m_nTerrainType = static_cast<int>(rng() % 2);
    rule.m_dMaxDip = uniform(1, 60);

    size_t mainRecords = 0, subRecords = 0;
    for (const CKvGeoZuanKong* zk : p.m_vecZuanKong) {
      mainRecords += zk->m_vecMainDC.size();
      subRecords += zk->m_vecYaDC.size();
    }
    ASSERT_EQ(p.ZKLianCengNew(0, 1, 2, 1), 1);

    // Each step consumes a layer: at most one prism per main record and two per sub record.
    EXPECT_LE(p.PrismCount(), mainRecords + 2 * subRecords);
    std::set<std::pair<int, int>> stored;
    for (size_t s = 0; s < p.m_vecDiCeng.size(); ++s) {
      const auto& list = p.m_vecDiCeng[s]->m_vecPrism;
      for (size_t k = 0; k < list.size(); ++k) {
        const CKvGeoPrism& prism = *list[k];
        stored.insert({static_cast<int>(s), static_cast<int>(k)});
        if (!p.m_vecDiCeng[s]->IsMainLyer()) ++subPrisms;
        EXPECT_EQ(prism.m_nDiCengIndex, static_cast<int>(s));
        // A prism may name the boreholes in a rotated order, so they are compared as a set: each
        // of the three has to occur once.
        EXPECT_EQ(std::set<int>(prism.m_nZK, prism.m_nZK + 3), (std::set<int>{0, 1, 2}));
        for (int i = 0; i < 3; ++i) {
          for (int f = 0; f < 4; ++f) EXPECT_TRUE(std::isfinite(prism.m_dCorner[i][f]));
          EXPECT_TRUE(std::isfinite(prism.m_dValue[i]));
          // Equal levels are allowed, since a corner closes with no thickness where a borehole
          // lacks the layer. A top below its bottom would turn the prism inside out.
          EXPECT_GE(prism.m_dCorner[i][2], prism.m_dCorner[i][3]) << linktest::PrismLine(prism);
        }
      }
    }
    const auto& pairs = p.m_pCurTriZK->vecPrism;
    const std::set<std::pair<int, int>> recorded(pairs.begin(), pairs.end());
    // The triangle's record and the strata's lists must name the same prisms in both directions.
    // Sets would hide a prism recorded twice, so the sizes are compared as well.
    EXPECT_EQ(recorded, stored);
    EXPECT_EQ(pairs.size(), stored.size());
  }
  // Guards the test itself: if the random boreholes hardly ever led to sub-layer prisms, the
  // checks above would pass without having tested that walk.
  EXPECT_GT(subPrisms, 1000u);
}

}  // namespace
