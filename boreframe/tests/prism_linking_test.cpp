// Linking one borehole triangle through the strata-linking library: boreholes as exchange records, strata by
// layer code, and the prisms of region trees, both returned by the library for small triples and built by
// hand. The boreholes stand at (0, 0), (10, 0) and (0, 10), counter-clockwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "linking_fixtures.h"
#include "seamjoin/exchange_records.h"
#include "seamjoin/prism_link.h"

using DataType::_sLinkRegionPrism;
using linktest::AllPrisms;
using linktest::Lines;
using linktest::Pairs;
using linktest::Project;

TEST(LayerCodes, TranZkTypeAndGetDCIndex) {
  Project geo;
  EXPECT_EQ(geo.GetDCIndex("1-0-0"), -1);  // a project without strata
  EXPECT_EQ(geo.GetDCIndex(1, 0, 0), -1);

  geo.AddStratum(1, 0, 0);     // 0
  geo.AddStratum(1, 2, 0);     // 1
  geo.AddStratum(1, -1, 0);    // 2
  geo.AddStratum(-2, -1, -1);  // 3
  geo.AddStratum(1, 0, 1);     // 4
  geo.AddStratum(1, 2, 0);     // 5, the same numbers as 1
  struct Case {
    const char* code;
    int index;
  };
  const Case cases[] = {
      {"1-0-0", 0},        {"1-2-0", 1},           {" 1 - 2 - 0 ", 1},  {"1-0-0 ", 0},
      {"1--1-0", 2},       {"-2--1--1", 3},        {"1-0-1", 4},        {"1- -1-0", 2},
      {"+1-+2-0", 1},      {"1--2-0", -1},         {"1-2", -1},         {"1", -1},
      {"", -1},            {"   ", -1},           {"1-2-0-0", -1},     {"1-2-0-", -1},
      {"1-2-x", -1},       {"a-b-c", -1},          {"1-- 1-0", -1},     {"1-2.5-0", -1},
      {"99999999999-0-0", -1}, {"1--0", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(geo.GetDCIndex(CString(c.code)), c.index) << '"' << c.code << '"';
  EXPECT_EQ(geo.GetDCIndex(1, 2, 0), 1);
  EXPECT_EQ(geo.GetDCIndex(1, 2, 1), -1);

  // Every stratum's code, negative numbers included, reads back to its own numbers.
  const int zk = geo.AddBorehole(3, 4, 7.5, {{0, 6}, {1, 5}, {2, 4}, {3, 3}, {4, 2}, {9, 1}, {0, 0.5}});
  geo.m_vecZuanKong[static_cast<size_t>(zk)]->m_vecDC[0]->m_cAttitude.m_dDipDirection = 90.0;
  geo.m_vecZuanKong[static_cast<size_t>(zk)]->m_vecDC[0]->m_cAttitude.m_dDipAngle = 12.0;
  geo.m_vecZuanKong[static_cast<size_t>(zk)]->m_vecDC[0]->m_cAttitude.m_dValue = 1.5;
  DataType::_sZK record;
  ASSERT_EQ(geo.TranZkType(geo.m_vecZuanKong[static_cast<size_t>(zk)], record), 1);
  EXPECT_EQ(std::string(record.strName), "ZK0");
  EXPECT_EQ(record.dLevel, 7.5);
  EXPECT_EQ(record.dX, 3.0);
  EXPECT_EQ(record.dY, 4.0);
  // The layer naming stratum 9, which the project lacks, is left out.
  ASSERT_EQ(record.vecDC.size(), 6u);
  const char* codes[] = {"1-0-0", "1-2-0", "1--1-0", "-2--1--1", "1-0-1", "1-0-0"};
  const int indexes[] = {0, 1, 2, 3, 4, 0};
  for (size_t k = 0; k < record.vecDC.size(); ++k) {
    EXPECT_EQ(std::string(record.vecDC[k].strBH), codes[k]);
    EXPECT_EQ(geo.GetDCIndex(record.vecDC[k].strBH), indexes[k]);
    EXPECT_FALSE(record.vecDC[k].bFlag);
  }
  EXPECT_EQ(record.vecDC[1].dTop, 6.0);
  EXPECT_EQ(record.vecDC[1].dBottom, 5.0);
  EXPECT_EQ(record.vecDC[1].dThick, 1.0);
  EXPECT_EQ(record.vecDC[0].cAttitude.m_dValue, 1.5);
  EXPECT_EQ(record.vecDC[0].cAttitude.m_dDipDirection, 90.0);
  EXPECT_EQ(record.vecDC[0].cAttitude.m_dDipAngle, 12.0);

  // Layers are appended; a null borehole leaves the record untouched; no layers give an empty list.
  geo.TranZkType(geo.m_vecZuanKong[static_cast<size_t>(zk)], record);
  EXPECT_EQ(record.vecDC.size(), 12u);
  EXPECT_EQ(geo.TranZkType(nullptr, record), 0);
  EXPECT_EQ(record.vecDC.size(), 12u);
  EXPECT_EQ(std::string(record.strName), "ZK0");
  const int empty = geo.AddBorehole(0, 0, 1, {});
  DataType::_sZK none;
  EXPECT_EQ(geo.TranZkType(geo.m_vecZuanKong[static_cast<size_t>(empty)], none), 1);
  EXPECT_TRUE(none.vecDC.empty());
  EXPECT_EQ(none.dLevel, 1.0);
}

namespace {

/// Strata 0 "1-0-0" (X), 1 "1-1-0" (Y, a sub layer of X), 2 "2-0-0", 3 "3-0-0".
void AddStrata(Project& geo) {
  geo.AddStratum(1, 0, 0);
  geo.AddStratum(1, 1, 0);
  geo.AddStratum(2, 0, 0);
  geo.AddStratum(3, 0, 0);
}

}  // namespace

TEST(PrismLinking, LibraryTriples) {
  {
    // One stratum in all three: the library leaves the root a leaf, which is that stratum's piece.
    Project geo;
    AddStrata(geo);
    geo.AddBorehole(0, 0, 0, {{0, -5}});
    geo.AddBorehole(10, 0, 1, {{0, -3}, {0, -6}});
    geo.AddBorehole(0, 10, 2, {{0, -7}});
    EXPECT_EQ(geo.ZKLianCengPrism(0, 1, 2), 1);
    EXPECT_EQ(AllPrisms(geo), (Lines{"0 main: s0 g1 [012] (0,0 0..-5) (10,0 1..-6) (0,10 2..-7)"}));
    EXPECT_EQ(Pairs(geo), "(0,0)");
  }
  {
    // Three strata in the same order: one prism each, pairs in creation order, only the top one at the
    // ground.
    Project geo;
    AddStrata(geo);
    geo.AddBorehole(0, 0, 0, {{0, -1}, {2, -2}, {3, -3}});
    geo.AddBorehole(10, 0, 0, {{0, -2}, {2, -3}, {3, -5}});
    geo.AddBorehole(0, 10, 0, {{0, -1}, {2, -4}, {3, -6}});
    geo.ZKLianCengPrism(0, 1, 2);
    EXPECT_EQ(AllPrisms(geo), (Lines{"0 main: s0 g1 [012] (0,0 0..-1) (10,0 0..-2) (0,10 0..-1)",
                                     "2 main: s2 g0 [012] (0,0 -1..-2) (10,0 -2..-3) (0,10 -1..-4)",
                                     "3 main: s3 g0 [012] (0,0 -2..-3) (10,0 -3..-5) (0,10 -4..-6)"}));
    EXPECT_EQ(Pairs(geo), "(0,0) (2,0) (3,0)");
  }
  {
    // X, 3-0-0, X at borehole 0 and X alone elsewhere: X spans the other layer, which becomes a lens of
    // one borehole inside X: a sub prism of X (carrying 3) and a main prism of 3 pinched out on edges 0
    // and 2, with no ground flag.
    Project geo;
    AddStrata(geo);
    geo.AddBorehole(0, 0, 0, {{0, -1}, {3, -2}, {0, -4}});
    geo.AddBorehole(10, 0, 0, {{0, -4}});
    geo.AddBorehole(0, 10, 0, {{0, -4}});
    geo.ZKLianCengPrism(0, 1, 2);
    EXPECT_EQ(AllPrisms(geo), (Lines{"0 main: s0 g1 [012] (0,0 0..-4) (10,0 0..-4) (0,10 0..-4)",
                                     "0 sub: s3 g0 [012] (0,0 -1..-2) (4,0 -1.5..-1.5) (0,4 -1.5..-1.5)",
                                     "3 main: s3 g0 [012] (0,0 -1..-2) (4,0 -1.5..-1.5) (0,4 -1.5..-1.5)"}));
    EXPECT_EQ(Pairs(geo), "(0,0) (3,0)");
  }
  {
    // 3-0-0 between X layers at boreholes 0 and 1 only: a four-cornered lens pinched out on edges 1 and 2,
    // two prisms in its own list (consecutive pairs) and two in X's sub list.
    Project geo;
    AddStrata(geo);
    geo.AddBorehole(0, 0, 0, {{0, -2}, {3, -3}, {0, -5}});
    geo.AddBorehole(10, 0, 0, {{0, -2}, {3, -3}, {0, -5}});
    geo.AddBorehole(0, 10, 0, {{0, -5}});
    geo.ZKLianCengPrism(0, 1, 2);
    EXPECT_EQ(AllPrisms(geo), (Lines{"0 main: s0 g1 [012] (0,0 0..-5) (10,0 0..-5) (0,10 0..-5)",
                                     "0 sub: s3 g0 [012] (0,0 -2..-3) (10,0 -2..-3) (6,4 -2.5..-2.5)",
                                     "0 sub: s3 g0 [012] (0,0 -2..-3) (6,4 -2.5..-2.5) (0,4 -2.5..-2.5)",
                                     "3 main: s3 g0 [012] (0,0 -2..-3) (10,0 -2..-3) (6,4 -2.5..-2.5)",
                                     "3 main: s3 g0 [012] (0,0 -2..-3) (6,4 -2.5..-2.5) (0,4 -2.5..-2.5)"}));
    EXPECT_EQ(Pairs(geo), "(0,0) (3,0) (3,1)");
  }
  {
    // A borehole without layers, and an index that names no borehole: nothing, no crash.
    Project geo;
    AddStrata(geo);
    geo.AddBorehole(0, 0, 0, {{0, -1}});
    geo.AddBorehole(10, 0, 0, {});
    geo.AddBorehole(0, 10, 0, {{0, -1}});
    EXPECT_EQ(geo.ZKLianCengPrism(0, 1, 2), 1);
    EXPECT_EQ(geo.ZKLianCengPrism(0, 2, 7), 1);
    EXPECT_EQ(geo.ZKLianCengPrism(-1, 0, 2), 1);
    EXPECT_TRUE(AllPrisms(geo).empty());
    EXPECT_EQ(Pairs(geo), "");
  }
}

namespace {

/// A hand-built node: kind, code, its corner slots' plan points (top z `top`, bottom z `bottom`; a slot
/// whose bottom is NAN in `bottoms` takes `bottom`), ranges set for the boreholes present.
_sLinkRegionPrism Node(int kind, const char* code, std::initializer_list<std::array<double, 2>> slots, double top,
                       double bottom, std::array<bool, 3> present = {true, true, true}) {
  _sLinkRegionPrism n;
  n.nType = kind;
  n.bNamed = code[0] != '\0';
  n.strBH = code;
  int* ranges[3] = {n.nRange1, n.nRange2, n.nRange3};
  for (int i = 0; i < 3; ++i) {
    ranges[i][0] = present[static_cast<size_t>(i)] ? 0 : -1;
    ranges[i][1] = present[static_cast<size_t>(i)] ? 1 : -1;
  }
  int k = 0;
  for (const auto& s : slots) {
    n.ptTop[k] = TriMesh::CKvPoint3d(s[0], s[1], top);
    n.ptBottom[k] = TriMesh::CKvPoint3d(s[0], s[1], bottom);
    ++k;
  }
  return n;
}

/// Signed plan area of a prism's corners (positive counter-clockwise).
double PlanArea(const CKvGeoPrism& p) {
  const double* a = p.m_dCorner[0];
  const double* b = p.m_dCorner[1];
  const double* c = p.m_dCorner[2];
  return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

}  // namespace

TEST(PrismLinking, EveryNodeKindKeepsItsCornerOrderAndPinchCornersAreNoGround) {
  // Boreholes b0 (0,0), b1 (10,0), b2 (0,10); pinch points e0 on edge 0-1, e1 on 1-2, e2 on 2-0. Every
  // top lies at the collar level 0, so only the slot sources decide the ground flag.
  const std::array<double, 2> b0{0, 0}, b1{10, 0}, b2{0, 10}, e0{4, 0}, e1{6, 4}, e2{0, 4};
  struct Case {
    _sLinkRegionPrism node;
    Lines prisms;
  };
  const Case cases[] = {
      {Node(PRISM_REGION, "1-0-0", {b0, b1, b2}, 0, -1),
       {"0 main: s0 g1 [012] (0,0 0..-1) (10,0 0..-1) (0,10 0..-1)"}},
      {Node(PRISM_PAIR, "1-0-0", {b0, b1, b2}, 0, -1),
       {"0 main: s0 g1 [012] (0,0 0..-1) (10,0 0..-1) (0,10 0..-1)"}},
      {Node(PRISM_SINGLE, "1-0-0", {b0, b1, b2}, 0, -1),
       {"0 main: s0 g1 [012] (0,0 0..-1) (10,0 0..-1) (0,10 0..-1)"}},
      {Node(PRISM_LENS1, "1-0-0", {b0, e0, e2}, 0, -1, {true, false, false}),
       {"0 main: s0 g0 [012] (0,0 0..-1) (4,0 0..-1) (0,4 0..-1)"}},
      {Node(PRISM_LENS1, "1-0-0", {e0, b1, e1}, 0, -1, {false, true, false}),
       {"0 main: s0 g0 [012] (4,0 0..-1) (10,0 0..-1) (6,4 0..-1)"}},
      {Node(PRISM_LENS1, "1-0-0", {e1, b2, e2}, 0, -1, {false, false, true}),
       {"0 main: s0 g0 [012] (6,4 0..-1) (0,10 0..-1) (0,4 0..-1)"}},
      {Node(PRISM_LENS2, "1-0-0", {b0, b1, e1, e2}, 0, -1, {true, true, false}),
       {"0 main: s0 g0 [012] (0,0 0..-1) (10,0 0..-1) (6,4 0..-1)",
        "0 main: s0 g0 [012] (0,0 0..-1) (6,4 0..-1) (0,4 0..-1)"}},
      {Node(PRISM_LENS2, "1-0-0", {e0, b1, b2, e2}, 0, -1, {false, true, true}),
       {"0 main: s0 g0 [012] (4,0 0..-1) (10,0 0..-1) (0,10 0..-1)",
        "0 main: s0 g0 [012] (4,0 0..-1) (0,10 0..-1) (0,4 0..-1)"}},
      {Node(PRISM_LENS2, "1-0-0", {b0, e0, e1, b2}, 0, -1, {true, false, true}),
       {"0 main: s0 g0 [012] (0,0 0..-1) (4,0 0..-1) (6,4 0..-1)",
        "0 main: s0 g0 [012] (0,0 0..-1) (6,4 0..-1) (0,10 0..-1)"}},
  };
  for (const Case& c : cases) {
    Project geo;
    AddStrata(geo);
    geo.AddBorehole(0, 0, 0, {{0, -1}});
    geo.AddBorehole(10, 0, 0, {{0, -1}});
    geo.AddBorehole(0, 10, 0, {{0, -1}});
    geo.CreatePrismByReg(0, 1, 2, c.node);
    EXPECT_EQ(AllPrisms(geo), c.prisms) << "kind " << c.node.nType;
    for (const CKvGeoPrism* p : geo.m_vecDiCeng[0]->m_vecPrism) EXPECT_GT(PlanArea(*p), 0.0) << "kind " << c.node.nType;
    // Two prisms of a four-cornered node are two consecutive pairs.
    EXPECT_EQ(Pairs(geo), c.prisms.size() == 2 ? "(0,0) (0,1)" : "(0,0)");
  }
}

TEST(PrismLinking, HandBuiltTrees) {
  const std::array<double, 2> b0{0, 0}, b1{10, 0}, b2{0, 10}, e0{5, 0}, e2{0, 5};
  {
    // The root: no code, no prism; its children are still visited.
    Project geo;
    AddStrata(geo);
    _sLinkRegionPrism root = Node(PRISM_REGION, "", {b0, b1, b2}, 0, -9);
    geo.CreatePrismByReg(0, 1, 2, root);
    EXPECT_TRUE(AllPrisms(geo).empty());
    root.vecChild.push_back(Node(PRISM_REGION, "2-0-0", {b0, b1, b2}, -1, -2));
    geo.CreatePrismByReg(0, 1, 2, root);
    EXPECT_EQ(AllPrisms(geo), (Lines{"2 main: s2 g0 [012] (0,0 -1..-2) (10,0 -1..-2) (0,10 -1..-2)"}));
  }
  {
    // A lens of Y in X, and a piece of X inside that lens: X's main list holds both X pieces, its sub list
    // the lens (carrying Y), its in-sub list the inner X piece; Y's main list holds the lens and its sub
    // list the inner X piece (carrying X). Pairs follow the walk: X, Y, inner X.
    Project geo;
    AddStrata(geo);
    for (const auto& b : {b0, b1, b2}) geo.AddBorehole(b[0], b[1], 0, {{0, -9}});
    _sLinkRegionPrism root = Node(PRISM_REGION, "", {b0, b1, b2}, 0, -9);
    _sLinkRegionPrism x = Node(PRISM_REGION, "1-0-0", {b0, b1, b2}, 0, -6);
    _sLinkRegionPrism y = Node(PRISM_LENS1, "1-1-0", {b0, e0, e2}, -1, -4, {true, false, false});
    y.vecChild.push_back(Node(PRISM_LENS1, "1-0-0", {b0, e0, e2}, -2, -3, {true, false, false}));
    x.vecChild.push_back(y);
    root.vecChild.push_back(x);
    geo.CreatePrismByReg(0, 1, 2, root);
    EXPECT_EQ(AllPrisms(geo), (Lines{"0 main: s0 g1 [012] (0,0 0..-6) (10,0 0..-6) (0,10 0..-6)",
                                     "0 main: s0 g0 [012] (0,0 -2..-3) (5,0 -2..-3) (0,5 -2..-3)",
                                     "0 sub: s1 g0 [012] (0,0 -1..-4) (5,0 -1..-4) (0,5 -1..-4)",
                                     "0 insub: s0 g0 [012] (0,0 -2..-3) (5,0 -2..-3) (0,5 -2..-3)",
                                     "1 main: s1 g0 [012] (0,0 -1..-4) (5,0 -1..-4) (0,5 -1..-4)",
                                     "1 sub: s0 g0 [012] (0,0 -2..-3) (5,0 -2..-3) (0,5 -2..-3)"}));
    EXPECT_EQ(Pairs(geo), "(0,0) (1,0) (0,1)");
  }
  {
    // A region whose code names no stratum gives no prism of any list, and its children are still
    // visited: the X piece below it is X's main prism, and an X piece inside an unknown child of X is
    // still an in-sub prism of X.
    Project geo;
    AddStrata(geo);
    _sLinkRegionPrism root = Node(PRISM_REGION, "", {b0, b1, b2}, 0, -9);
    _sLinkRegionPrism unknown = Node(PRISM_REGION, "9-9-9", {b0, b1, b2}, 0, -3);
    unknown.vecChild.push_back(Node(PRISM_REGION, "2-0-0", {b0, b1, b2}, -1, -2));
    root.vecChild.push_back(unknown);
    _sLinkRegionPrism x = Node(PRISM_REGION, "1-0-0", {b0, b1, b2}, -3, -9);
    _sLinkRegionPrism inner = Node(PRISM_LENS1, "8-8-8", {b0, e0, e2}, -4, -6, {true, false, false});
    inner.vecChild.push_back(Node(PRISM_LENS1, "1-0-0", {b0, e0, e2}, -5, -5.5, {true, false, false}));
    x.vecChild.push_back(inner);
    root.vecChild.push_back(x);
    geo.CreatePrismByReg(0, 1, 2, root);
    EXPECT_EQ(AllPrisms(geo), (Lines{"0 main: s0 g0 [012] (0,0 -3..-9) (10,0 -3..-9) (0,10 -3..-9)",
                                     "0 main: s0 g0 [012] (0,0 -5..-5.5) (5,0 -5..-5.5) (0,5 -5..-5.5)",
                                     "0 insub: s0 g0 [012] (0,0 -5..-5.5) (5,0 -5..-5.5) (0,5 -5..-5.5)",
                                     "2 main: s2 g0 [012] (0,0 -1..-2) (10,0 -1..-2) (0,10 -1..-2)"}));
    EXPECT_EQ(Pairs(geo), "(2,0) (0,0) (0,1)");
  }
  {
    // A four-cornered sub piece gives two sub prisms; in-sub takes only codes equal to the outer code.
    Project geo;
    AddStrata(geo);
    _sLinkRegionPrism x = Node(PRISM_REGION, "1-0-0", {b0, b1, b2}, 0, -6);
    _sLinkRegionPrism lens = Node(PRISM_LENS2, "3-0-0", {b0, b1, e0, e2}, -1, -2, {true, true, false});
    lens.vecChild.push_back(Node(PRISM_LENS1, "1-0-0", {b0, e0, e2}, -1.2, -1.4, {true, false, false}));
    lens.vecChild.push_back(Node(PRISM_LENS1, "2-0-0", {b0, e0, e2}, -1.5, -1.6, {true, false, false}));
    x.vecChild.push_back(lens);
    geo.CreatePrismByReg(0, 1, 2, x);
    const Lines all = AllPrisms(geo);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("0 sub: s3", 0) == 0; }), 2);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("0 insub: s0", 0) == 0; }), 1);
    EXPECT_EQ(geo.m_vecDiCeng[0]->m_vecInSubPrism.size(), 1u);
    EXPECT_EQ(Pairs(geo), "(0,0) (3,0) (3,1) (0,1) (2,0)");
  }
}
