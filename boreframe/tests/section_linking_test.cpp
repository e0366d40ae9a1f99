// Two-borehole section linking: the walk's decision rules on both roads (section units and two-sided
// stratum solids of a model), the matching of the units of a triangle's three sections into prisms, and a
// property test that runs both ways of linking a triangle over random columns.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "linking_fixtures.h"

using linktest::AllPrisms;
using linktest::Lines;
using linktest::Num;
using linktest::Pairs;
using linktest::Project;
using linktest::UnitLines;

// ---- Counting the section units that stay allocated --------------------------------------------------
//
// While `g_watchUnits` is on, every allocation of a section unit's size is remembered until it is freed;
// a section unit is the only object of that size that linking allocates.
namespace {
bool g_watchUnits = false;
constexpr int kWatchSlots = 4096;
void* g_watched[kWatchSlots];
int g_watchedCount = 0;
int g_watchedAllocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  if (g_watchUnits && size == sizeof(tagGeoPouMianUnit) && g_watchedCount < kWatchSlots) {
    g_watched[g_watchedCount++] = p;
    ++g_watchedAllocations;
  }
  return p;
}
namespace {
/// Every form of delete frees through here, never through another replaced delete, which the compiler would
/// take for freeing with the wrong function what the inlined new got from malloc.
void Release(void* p) noexcept {
  for (int i = 0; i < g_watchedCount; ++i)
    if (g_watched[i] == p) {
      g_watched[i] = g_watched[--g_watchedCount];
      break;
    }
  std::free(p);
}
}  // namespace
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
// The no-throw forms go through the same pair, so that what the library allocates with them (stable_sort's
// temporary buffer) is freed by the matching function.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

enum { A = 0, B = 1, C = 2, L = 3, K = 4, D = 5 };

/// A "1-0-0", B "2-0-0", C "3-0-0", L "2-1-0" (a sub layer of B), K "4-1-0" (no main stratum 4), D "5-0-0";
/// stratum i has the red colour i / 10.
void AddStrata(Project& geo) {
  geo.AddStratum(1, 0, 0);
  geo.AddStratum(2, 0, 0);
  geo.AddStratum(3, 0, 0);
  geo.AddStratum(2, 1, 0);
  geo.AddStratum(4, 1, 0);
  geo.AddStratum(5, 0, 0);
  for (size_t i = 0; i < geo.m_vecDiCeng.size(); ++i) geo.m_vecDiCeng[i]->m_fColor[0] = static_cast<float>(i) / 10.0f;
}

/// The model's stratum solids in creation order: "s<stratum> <two-sided> r<red> linked|unlinked" and the
/// triangles' corners as (x,z), the boreholes standing on the x axis.
Lines Solids(CStratomillData& model, const CKvGeoInfoBase& geo) {
  Lines lines;
  const CGouJian3DMap& map = model.m_mapGouJian[kTypeDiCeng3D];
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* gj;
    map.GetNextAssoc(pos, id, gj);
    const CGjDiCeng3D* solid = static_cast<const CGjDiCeng3D*>(gj);
    std::string line = "s" + std::to_string(solid->m_nDiCengIndex) + " " + std::to_string(solid->m_bTwoSide) + " r" +
                       Num(solid->m_fColor[0]) +
                       (solid->m_pDiCeng == geo.GetDiCeng(solid->m_nDiCengIndex) ? " linked" : " unlinked") + " |";
    for (const CGjTri3D* t : solid->m_vecTri) {
      line += " ";
      for (int k = 0; k < 3; ++k) line += "(" + Num(t->GetPt(k)->GetX()) + "," + Num(t->GetPt(k)->m_Point.z) + ")";
    }
    lines.push_back(line);
  }
  return lines;
}

using Layers = std::initializer_list<std::pair<int, double>>;

struct WalkCase {
  const char* name;
  Layers first;
  Layers second;
  Lines units;
  Lines solids;
};

}  // namespace

TEST(SectionWalk, DecisionRulesOnBothRoads) {
  // Layer k of the first borehole (x 0) has the value k, of the second (x 10) 100 + k. Both collars at 0.
  const WalkCase cases[] = {
      {"same main strata: one unit per layer, two triangles each",
       {{A, -2}, {B, -5}},
       {{A, -3}, {B, -4}},
       {"1 1 | 0,0 0..-2 | 10,0 0..-3 | 0 100 | 0 -1", "2 2 | 0,0 -2..-5 | 10,0 -3..-4 | 1 101 | 1 -1"},
       {"s0 1 r0 linked | (0,0)(0,-2)(10,-3) (0,0)(10,-3)(10,0)",
        "s1 1 r0.1 linked | (0,-2)(0,-5)(10,-4) (0,-2)(10,-4)(10,-3)"}},
      {"a main stratum at one borehole thins out to the other's current top",
       {{A, -2}, {B, -4}, {C, -6}},
       {{A, -2}, {C, -6}},
       {"1 1 | 0,0 0..-2 | 10,0 0..-2 | 0 100 | 0 -1", "2 2 | 0,0 -2..-4 | 10,0 -2..-2 | 1 101 | 1 -1",
        "3 2 | 0,0 -4..-6 | 10,0 -2..-6 | 2 101 | 2 -1"},
       {"s0 1 r0 linked | (0,0)(0,-2)(10,-2) (0,0)(10,-2)(10,0)", "s1 1 r0.1 linked | (0,-2)(0,-4)(10,-2)",
        "s2 1 r0.2 linked | (0,-4)(0,-6)(10,-6) (0,-4)(10,-6)(10,-2)"}},
      {"the second borehole's main stratum thins out towards the first (Q's layer consumed)",
       {{A, -2}, {C, -4}, {D, -6}},
       {{A, -2}, {B, -4}, {C, -6}},
       {"1 1 | 0,0 0..-2 | 10,0 0..-2 | 0 100 | 0 -1", "2 2 | 0,0 -2..-2 | 10,0 -2..-4 | 1 101 | 1 -1",
        "2 3 | 0,0 -2..-4 | 10,0 -4..-6 | 1 102 | 2 -1", "3 4 | 0,0 -4..-6 | 10,0 -6..-6 | 2 102 | 5 -1"},
       {"s0 1 r0 linked | (0,0)(0,-2)(10,-2) (0,0)(10,-2)(10,0)", "s1 1 r0.1 linked | (10,-2)(10,-4)(0,-2)",
        "s2 1 r0.2 linked | (0,-2)(0,-4)(10,-6) (0,-2)(10,-6)(10,-4)", "s5 1 r0.5 linked | (0,-4)(0,-6)(10,-6)"}},
      {"a sub stratum at the first borehole, its main stratum in the project: a lens to the midpoint",
       {{A, -2}, {L, -3}, {B, -5}},
       {{A, -2}, {B, -5}},
       {"1 1 | 0,0 0..-2 | 10,0 0..-2 | 0 100 | 0 -1", "2 -2 | 0,0 -2..-3 | 5,0 -2..-2 | 1 101 | 3 3",
        "2 -2 | 0,0 -3..-3 | 5,0 -2..-2.5 | 1 51 | 1 3", "-2 2 | 5,0 -2..-2.5 | 10,0 -2..-2 | 51 1 | 1 3",
        "3 2 | 0,0 -3..-5 | 10,0 -2..-5 | 2 101 | 1 -1"},
       {"s0 1 r0 linked | (0,0)(0,-2)(10,-2) (0,0)(10,-2)(10,0)", "s3 1 r0.3 linked | (0,-2)(0,-3)(5,-2)",
        "s1 1 r0.1 linked | (0,-3)(10,-2)(5,-2)", "s1 1 r0.1 linked | (0,-3)(0,-5)(10,-5) (0,-3)(10,-5)(10,-2)"}},
      {"a sub stratum whose main stratum the project lacks: the lens alone",
       {{A, -2}, {K, -3}, {C, -5}},
       {{A, -2}, {C, -5}},
       {"1 1 | 0,0 0..-2 | 10,0 0..-2 | 0 100 | 0 -1", "2 -2 | 0,0 -2..-3 | 5,0 -2..-2 | 1 101 | 4 4",
        "3 2 | 0,0 -3..-5 | 10,0 -2..-5 | 2 101 | 2 -1"},
       {"s0 1 r0 linked | (0,0)(0,-2)(10,-2) (0,0)(10,-2)(10,0)", "s4 1 r0.4 linked | (0,-2)(0,-3)(5,-2)",
        "s2 1 r0.2 linked | (0,-3)(0,-5)(10,-5) (0,-3)(10,-5)(10,-2)"}},
      {"a sub stratum at the second borehole with as many layers left: Q's lens to the midpoint",
       {{A, -2}, {B, -4}, {C, -6}},
       {{A, -2}, {L, -3}, {B, -5}},
       {"1 1 | 0,0 0..-2 | 10,0 0..-2 | 0 100 | 0 -1", "-2 2 | 5,0 -2..-2 | 10,0 -2..-3 | 1 101 | 3 3",
        "2 -2 | 0,0 -2..-2 | 5,0 -2..-2.5 | 1 51 | 1 3", "-2 2 | 5,0 -2..-2.5 | 10,0 -3..-3 | 51 1 | 1 3",
        "2 3 | 0,0 -2..-4 | 10,0 -3..-5 | 1 102 | 1 -1", "3 4 | 0,0 -4..-6 | 10,0 -5..-5 | 2 102 | 2 -1"},
       {"s0 1 r0 linked | (0,0)(0,-2)(10,-2) (0,0)(10,-2)(10,0)", "s3 1 r0.3 linked | (10,-2)(10,-3)(5,-2)",
        "s1 1 r0.1 linked | (10,-3)(0,-2)(5,-2)", "s1 1 r0.1 linked | (0,-2)(0,-4)(10,-5) (0,-2)(10,-5)(10,-3)",
        "s2 1 r0.2 linked | (0,-4)(0,-6)(10,-5)"}},
      {"the first borehole has fewer layers: the walk starts at the second, first sides stay at the first",
       {{A, -2}, {C, -6}},
       {{A, -2}, {B, -4}, {C, -6}},
       {"1 1 | 0,0 0..-2 | 10,0 0..-2 | 0 100 | 0 -1", "2 2 | 0,0 -2..-2 | 10,0 -2..-4 | 1 101 | 1 -1",
        "2 3 | 0,0 -2..-6 | 10,0 -4..-6 | 1 102 | 2 -1"},
       {"s0 1 r0 linked | (10,0)(10,-2)(0,-2) (10,0)(0,-2)(0,0)", "s1 1 r0.1 linked | (10,-2)(10,-4)(0,-2)",
        "s2 1 r0.2 linked | (10,-4)(10,-6)(0,-6) (10,-4)(0,-6)(0,-2)"}},
      {"a sub stratum repeated in one borehole: joined while the next layers agree, the last repeat thins out",
       {{B, -1}, {L, -2}, {B, -3}, {L, -4}, {B, -6}},
       {{B, -2}, {L, -3}, {B, -6}},
       {"1 1 | 0,0 0..-1 | 10,0 0..-2 | 0 100 | 1 -1", "2 2 | 0,0 -1..-2 | 10,0 -2..-3 | 1 101 | 3 -1",
        "3 3 | 0,0 -2..-3 | 10,0 -3..-6 | 2 102 | 1 -1", "4 -4 | 0,0 -3..-4 | 5,0 -4.5..-4.5 | 3 102 | 3 3",
        "4 -4 | 0,0 -4..-4 | 5,0 -4.5..-5 | 3 52.5 | 1 3", "-4 4 | 5,0 -4.5..-5 | 10,0 -6..-6 | 52.5 3 | 1 3",
        "5 4 | 0,0 -4..-6 | 10,0 -6..-6 | 4 102 | 1 -1"},
       {"s1 1 r0.1 linked | (0,0)(0,-1)(10,-2) (0,0)(10,-2)(10,0)",
        "s3 1 r0.3 linked | (0,-1)(0,-2)(10,-3) (0,-1)(10,-3)(10,-2)",
        "s1 1 r0.1 linked | (0,-2)(0,-3)(10,-6) (0,-2)(10,-6)(10,-3)", "s3 1 r0.3 linked | (0,-3)(0,-4)(5,-4.5)",
        "s1 1 r0.1 linked | (0,-4)(10,-6)(5,-4.5)", "s1 1 r0.1 linked | (0,-4)(0,-6)(10,-6)"}},
  };
  for (const WalkCase& c : cases) {
    Project geo;
    AddStrata(geo);
    geo.AddBorehole(0, 0, 0, c.first);
    geo.AddBorehole(10, 0, 0, c.second);
    std::vector<tagGeoPouMianUnit*> units;
    geo.ZKLianCeng(geo.m_vecZuanKong[0], geo.m_vecZuanKong[1], nullptr, &units);
    EXPECT_EQ(UnitLines(units), c.units) << c.name;
    linktest::FreeUnits(units);

    CStratomillData model;
    geo.ZKLianCeng(geo.m_vecZuanKong[0], geo.m_vecZuanKong[1], &model, &units);
    EXPECT_TRUE(units.empty()) << c.name;  // with a model no unit is made
    EXPECT_EQ(Solids(model, geo), c.solids) << c.name;
  }
}

TEST(SectionWalk, NullBoreholesAndBoreholesWithoutLayersGiveNothing) {
  Project geo;
  AddStrata(geo);
  geo.AddBorehole(0, 0, 0, {{A, -2}, {B, -4}});
  geo.AddBorehole(10, 0, 0, {});
  CKvGeoZuanKong* full = geo.m_vecZuanKong[0];
  CKvGeoZuanKong* empty = geo.m_vecZuanKong[1];
  CKvGeoZuanKong* pairs[][2] = {{nullptr, full}, {full, nullptr}, {nullptr, nullptr}, {full, empty}, {empty, full}};
  for (auto& p : pairs) {
    std::vector<tagGeoPouMianUnit*> units;
    geo.ZKLianCeng(p[0], p[1], nullptr, &units);
    EXPECT_TRUE(units.empty());
    CStratomillData model;
    geo.ZKLianCeng(p[0], p[1], &model, nullptr);
    EXPECT_EQ(model.m_mapGouJian[kTypeDiCeng3D].GetCount(), 0);
    EXPECT_EQ(model.m_mapGouJian[kTypeTriangle].GetCount(), 0);
  }
  geo.ZKLianCeng(full, full, nullptr, nullptr);  // neither a model nor a list: nothing to do

  // The triangle road: an empty borehole, an index past the list, a negative index.
  geo.AddBorehole(0, 10, 0, {{A, -1}, {B, -3}});
  geo.ZKLianCeng_2To3(0, 1, 2);
  geo.ZKLianCeng_2To3(0, 2, 9);
  geo.ZKLianCeng_2To3(-1, 0, 2);
  EXPECT_TRUE(AllPrisms(geo).empty());
  EXPECT_EQ(Pairs(geo), "");
}

TEST(SectionWalk, LayersAndUnitsNamingNoStratumGiveNoPrism) {
  Project geo;
  AddStrata(geo);
  geo.AddBorehole(0, 0, 0, {{A, -2}, {9, -3}, {B, -5}});
  geo.AddBorehole(10, 0, 0, {{A, -2}, {B, -5}});
  geo.AddBorehole(0, 10, 0, {{A, -2}, {9, -3}, {B, -5}});
  // The unit road keeps the layer's own stratum index; the model road makes no solid for it.
  std::vector<tagGeoPouMianUnit*> units;
  geo.ZKLianCeng(geo.m_vecZuanKong[0], geo.m_vecZuanKong[1], nullptr, &units);
  EXPECT_EQ(UnitLines(units), (Lines{"1 1 | 0,0 0..-2 | 10,0 0..-2 | 0 100 | 0 -1",
                                     "2 2 | 0,0 -2..-3 | 10,0 -2..-2 | 1 101 | 9 -1",
                                     "3 2 | 0,0 -3..-5 | 10,0 -2..-5 | 2 101 | 1 -1"}));
  linktest::FreeUnits(units);
  CStratomillData model;
  geo.ZKLianCeng(geo.m_vecZuanKong[0], geo.m_vecZuanKong[1], &model, nullptr);
  EXPECT_EQ(Solids(model, geo), (Lines{"s0 1 r0 linked | (0,0)(0,-2)(10,-2) (0,0)(10,-2)(10,0)",
                                       "s1 1 r0.1 linked | (0,-3)(0,-5)(10,-5) (0,-3)(10,-5)(10,-2)"}));
  // The triangle links A and B; the units of stratum 9 are matched but give no prism.
  geo.ZKLianCeng_2To3(0, 1, 2);
  EXPECT_EQ(geo.m_vecDiCeng[A]->m_vecPrism.size(), 1u);
  EXPECT_EQ(geo.m_vecDiCeng[B]->m_vecPrism.size(), 1u);
  EXPECT_EQ(Pairs(geo), "(0,0) (1,0)");
}

namespace {

tagGeoPouMianUnit* Unit(int n1, int n2, int stratum, int sub, double x1, double x2) {
  tagGeoPouMianUnit* u = new tagGeoPouMianUnit;
  u->nIndex1 = n1;
  u->nIndex2 = n2;
  u->nDiCengIndex = stratum;
  u->nSubDiCengIndex = sub;
  u->dSide1[0] = x1;
  u->dSide1[2] = 0;
  u->dSide1[3] = -1;
  u->dSide2[0] = x2;
  u->dSide2[2] = 0;
  u->dSide2[3] = -1;
  return u;
}

/// Boreholes a (0, 0), b (10, 0), c (0, 10).
void AddTriangle(Project& geo, Layers a, Layers b, Layers c) {
  geo.AddBorehole(0, 0, 0, a);
  geo.AddBorehole(10, 0, 0, b);
  geo.AddBorehole(0, 10, 0, c);
}

Lines PrismsOf(const Project& geo, int stratum) {
  Lines lines;
  for (const CKvGeoPrism* p : geo.m_vecDiCeng[static_cast<size_t>(stratum)]->m_vecPrism)
    lines.push_back(linktest::PrismLine(*p, true));
  return lines;
}

}  // namespace

TEST(SectionMatching, ThreeSectionsBecomePrisms) {
  {
    // A layer linked on all three sides: one prism, a corner per borehole, the layers' values.
    Project geo;
    AddStrata(geo);
    AddTriangle(geo, {{A, -2}}, {{A, -3}}, {{A, -4}});
    geo.ZKLianCeng_2To3(0, 1, 2);
    EXPECT_EQ(AllPrisms(geo, true),
              (Lines{"0 main: s0 g0 [012] (0,0 0..-2) (10,0 0..-3) (0,10 0..-4) v(0 100 200)"}));
    EXPECT_EQ(Pairs(geo), "(0,0)");
  }
  {
    // A sub layer at a and b that thins out towards c: two prisms of the sub layer over a, b and the two
    // midpoints; its main layer below it gets the wedge between them and its own layer.
    Project geo;
    AddStrata(geo);
    AddTriangle(geo, {{A, -2}, {L, -3}, {B, -5}}, {{A, -2}, {L, -3}, {B, -5}}, {{A, -2}, {B, -5}});
    geo.ZKLianCeng_2To3(0, 1, 2);
    EXPECT_EQ(PrismsOf(geo, L), (Lines{"s3 g0 [012] (10,0 -2..-3) (5,5 -2..-2) (0,5 -2..-2) v(101 201 201)",
                                       "s3 g0 [012] (10,0 -2..-3) (0,5 -2..-2) (0,0 -2..-3) v(101 201 1)"}));
    EXPECT_EQ(geo.m_vecDiCeng[A]->m_vecPrism.size(), 1u);
    EXPECT_EQ(geo.m_vecDiCeng[B]->m_vecPrism.size(), 4u);
    EXPECT_EQ(Pairs(geo), "(0,0) (1,0) (3,0) (3,1) (1,1) (1,2) (1,3)");
  }
  {
    // A lens at a only: one prism of the lens between a and the midpoints of its two sides.
    Project geo;
    AddStrata(geo);
    AddTriangle(geo, {{A, -2}, {L, -3}, {B, -5}}, {{A, -2}, {B, -5}}, {{A, -2}, {B, -5}});
    geo.ZKLianCeng_2To3(0, 1, 2);
    EXPECT_EQ(PrismsOf(geo, L), (Lines{"s3 g0 [012] (0,0 -2..-3) (5,0 -2..-2) (0,5 -2..-2) v(1 101 201)"}));
  }
}

TEST(SectionMatching, SeveralMatchesInOneListNoneTwiceNoneSkipped) {
  Project geo;
  AddStrata(geo);
  // l1: u1 matches in l2 and l3, u2 has no partner, u3 matches in l2 only. l2 holds a second candidate
  // for u1 (not taken: the first one is), and one with u1's numbers but another sub stratum.
  std::vector<tagGeoPouMianUnit*> l1 = {Unit(1, 1, A, -1, 0, 1), Unit(2, 2, B, -1, 0, 1), Unit(3, 3, C, -1, 0, 1)};
  std::vector<tagGeoPouMianUnit*> l2 = {Unit(1, 1, A, L, 1, 2), Unit(3, 3, C, -1, 1, 2), Unit(1, 1, A, -1, 1, 2),
                                        Unit(1, 1, A, -1, 1, 7)};
  std::vector<tagGeoPouMianUnit*> l3 = {Unit(1, 1, A, -1, 2, 0)};
  geo.Unite_PouMianUnit_All(l1, l2, l3, 0, 1, 2);
  EXPECT_EQ(UnitLines(l1), (Lines{"2 2 | 0,0 0..-1 | 1,0 0..-1 | -1 -1 | 1 -1"}));
  EXPECT_EQ(UnitLines(l2), (Lines{"1 1 | 1,0 0..-1 | 2,0 0..-1 | -1 -1 | 0 3", "1 1 | 1,0 0..-1 | 7,0 0..-1 | -1 -1 | 0 -1"}));
  EXPECT_TRUE(l3.empty());
  EXPECT_EQ(AllPrisms(geo), (Lines{"0 main: s0 g0 [012] (0,0 0..-1) (1,0 0..-1) (2,0 0..-1)",
                                   "2 main: s2 g0 [012] (0,0 0..-1) (1,0 0..-1) (2,0 0..-1)"}));
  EXPECT_EQ(Pairs(geo), "(0,0) (2,0)");
  linktest::FreeUnits(l1);
  linktest::FreeUnits(l2);

  // Swapping exchanges numbers, sides and values, never the strata.
  tagGeoPouMianUnit* u = Unit(3, -2, C, L, 4, 5);
  u->dValue1 = 7;
  u->dValue2 = 8;
  geo.Swap_PouMianUnit(u);
  EXPECT_EQ(linktest::UnitLine(*u), "-2 3 | 5,0 0..-1 | 4,0 0..-1 | 8 7 | 2 3");
  geo.Swap_PouMianUnit(nullptr);
  delete u;
}

TEST(SectionMatching, EveryUnitIsDeletedAfterLinkingTheTriangle) {
  Project geo;
  AddStrata(geo);
  AddTriangle(geo, {{A, -2}, {L, -3}, {B, -5}, {C, -6}}, {{A, -2}, {L, -3}, {B, -5}}, {{A, -2}, {B, -5}, {D, -8}});
  g_watchedAllocations = 0;
  g_watchUnits = true;
  geo.ZKLianCeng_2To3(0, 1, 2);
  g_watchUnits = false;
  EXPECT_GT(g_watchedAllocations, 10);
  EXPECT_EQ(g_watchedCount, 0);
}

namespace {

/// Strata m-0-0, m-1-0 and m-2-0 for m = 1 to 8: index 3 (m - 1) + s.
void AddRandomStrata(Project& geo) {
  for (int m = 1; m <= 8; ++m)
    for (int s = 0; s < 3; ++s) geo.AddStratum(m, s, 0);
}

/// A well-formed random column: main layers downwards, some missing, some with a lens or interbed of a sub
/// layer between two pieces of the main layer, some only a sub layer; 1 to 10 layers 0.2 to 5 thick.
void AddRandomBorehole(Project& geo, std::mt19937& random, double x, double y) {
  std::vector<std::pair<int, double>> layers;
  const int count = 1 + static_cast<int>(random() % 10);
  double top = static_cast<double>(random() % 200) / 10.0;
  const double collar = top;
  int main = 1;
  const auto add = [&](int m, int s) {
    top -= 0.2 + static_cast<double>(random() % 48) / 10.0;
    layers.emplace_back(3 * (m - 1) + s, top);
  };
  while (static_cast<int>(layers.size()) < count && main <= 8) {
    switch (random() % 5) {
      case 0:
      case 1: add(main, 0); break;
      case 2: add(main, 0), add(main, 1 + static_cast<int>(random() % 2)), add(main, 0); break;
      case 3: add(main, 1); break;
      default: add(main, 0), add(main, 1); break;
    }
    main += 1 + static_cast<int>(random() % 2);
  }
  const int n = geo.AddBorehole(x, y, collar, {});
  double above = collar;
  for (const auto& l : layers) {
    CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
    dc->m_nDiCengIndex = l.first;
    dc->m_dTop = above;
    dc->m_dBottom = l.second;
    dc->m_cValue.m_dValue[CKvGeoDiCengValue::kCurrentSlot] = static_cast<double>(random() % 100);
    geo.m_vecZuanKong[static_cast<size_t>(n)]->m_vecDC.push_back(dc);
    above = l.second;
  }
}

/// Every prism well formed (finite, top not below bottom, a stratum of the project) and every pair naming
/// an existing main prism of its stratum, one pair per main prism. With `ccw` the main prisms also run
/// counter-clockwise in plan (or are flat).
void CheckPrisms(const Project& geo, bool ccw, const std::string& where) {
  size_t mains = 0;
  for (const CKvGeoDiCeng* s : geo.m_vecDiCeng) {
    mains += s->m_vecPrism.size();
    for (const std::vector<CKvGeoPrism*>* list : {&s->m_vecPrism, &s->m_vecSubPrism, &s->m_vecInSubPrism})
      for (const CKvGeoPrism* p : *list) {
        ASSERT_NE(geo.GetDiCeng(p->m_nDiCengIndex), nullptr) << where;
        for (int i = 0; i < 3; ++i) {
          for (double v : p->m_dCorner[i]) ASSERT_TRUE(std::isfinite(v)) << where;
          ASSERT_TRUE(std::isfinite(p->m_dValue[i])) << where;
          ASSERT_GE(p->m_dCorner[i][CKvGeoPrism::CORNER_TOP], p->m_dCorner[i][CKvGeoPrism::CORNER_BOTTOM] - 1e-9)
              << where << " " << linktest::PrismLine(*p);
        }
        if (ccw && list == &s->m_vecPrism) {
          const double* a = p->m_dCorner[0];
          const double* b = p->m_dCorner[1];
          const double* c = p->m_dCorner[2];
          EXPECT_GE((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), -1e-6)
              << where << " " << linktest::PrismLine(*p);
        }
      }
  }
  ASSERT_EQ(geo.m_pCurTriZK->vecPrism.size(), mains) << where;
  for (const auto& pair : geo.m_pCurTriZK->vecPrism) {
    const CKvGeoDiCeng* s = geo.GetDiCeng(pair.first);
    ASSERT_NE(s, nullptr) << where;
    ASSERT_GE(pair.second, 0) << where;
    ASSERT_LT(pair.second, static_cast<int>(s->m_vecPrism.size())) << where;
    EXPECT_EQ(s->m_vecPrism[static_cast<size_t>(pair.second)]->m_nDiCengIndex, pair.first) << where;
  }
}

}  // namespace

TEST(TriangleLinkingProperty, RandomColumnsOnBothRoads) {
  std::mt19937 random(20261214);
  size_t libraryPrisms = 0, sectionPrisms = 0, lensPrisms = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string where = "round " + std::to_string(round);
    Project geo;
    AddRandomStrata(geo);
    // A counter-clockwise triangle of random shape.
    double pts[3][2];
    for (auto& p : pts) p[0] = static_cast<double>(random() % 1000) / 10.0, p[1] = static_cast<double>(random() % 1000) / 10.0;
    if ((pts[1][0] - pts[0][0]) * (pts[2][1] - pts[0][1]) - (pts[1][1] - pts[0][1]) * (pts[2][0] - pts[0][0]) < 0)
      std::swap(pts[1], pts[2]);
    for (auto& p : pts) AddRandomBorehole(geo, random, p[0], p[1]);

    geo.ZKLianCengPrism(0, 1, 2);
    CheckPrisms(geo, true, where + " library");
    libraryPrisms += geo.m_pCurTriZK->vecPrism.size();
    for (const CKvGeoDiCeng* s : geo.m_vecDiCeng) lensPrisms += s->m_vecSubPrism.size();
    for (CKvGeoDiCeng* s : geo.m_vecDiCeng) s->ClearPrism(), s->ClearSubPrism(), s->ClearInSubPrism();
    geo.m_pCurTriZK->vecPrism.clear();

    geo.ZKLianCeng_2To3(0, 1, 2);
    CheckPrisms(geo, false, where + " sections");
    sectionPrisms += geo.m_pCurTriZK->vecPrism.size();

    CStratomillData model;
    for (int k = 0; k < 3; ++k)
      geo.ZKLianCeng(geo.m_vecZuanKong[static_cast<size_t>(k)], geo.m_vecZuanKong[static_cast<size_t>((k + 1) % 3)],
                     &model, nullptr);
    const CGouJian3DMap& map = model.m_mapGouJian[kTypeDiCeng3D];
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
      DWORD id;
      CGouJian3D* gj;
      map.GetNextAssoc(pos, id, gj);
      const CGjDiCeng3D* solid = static_cast<const CGjDiCeng3D*>(gj);
      ASSERT_NE(geo.GetDiCeng(solid->m_nDiCengIndex), nullptr) << where;
      for (const CGjTri3D* t : solid->m_vecTri)
        for (int k = 0; k < 3; ++k) {
          const CDPoint& p = t->GetPt(k)->m_Point;
          ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << where;
        }
    }
  }
  // The columns exercise every road: many prisms, sub pieces among them.
  EXPECT_GT(libraryPrisms, 600u);
  EXPECT_GT(sectionPrisms, 600u);
  EXPECT_GT(lensPrisms, 50u);
  std::printf("prisms: %zu through the library (%zu sub), %zu from sections\n", libraryPrisms, lensPrisms, sectionPrisms);
}
