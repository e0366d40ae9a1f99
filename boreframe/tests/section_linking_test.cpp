// Two-borehole section linking: the walk's decision rules on both roads (section units and two-sided
// stratum solids of a model), the matching of the units of a triangle's three sections into prisms, and a
// property test that runs both ways of linking a triangle over random columns.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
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
void operator delete(void* p) noexcept {
  for (int i = 0; i < g_watchedCount; ++i)
    if (g_watched[i] == p) {
      g_watched[i] = g_watched[--g_watchedCount];
      break;
    }
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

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
