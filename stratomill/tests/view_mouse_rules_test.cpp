// The main view's mouse rules without a window: the drag step of each armed operation under Ctrl, Shift
// and both (turn signs, the z scale), the step carried out on the cutting plane's corners, the picked
// point's drag in model coordinates, and the tooltip texts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/stratomill_data.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/view_drag.h"

using OldType::CGeoVector;
using namespace viewdrag;

namespace {

// Single letters keep the key masks in the case table short. L stands in nearly every row because,
// without it, Ctrl and Shift alone plan nothing.
constexpr UINT L = MK_LBUTTON, C = MK_CONTROL, S = MK_SHIFT;
const CGeoVector kX(1.0, 0.0, 0.0), kY(0.0, 1.0, 0.0), kZ(0.0, 0.0, 1.0);

// Uses EXPECT for each component, so one failed comparison still reports the other two. `where`
// names the failing row.
void ExpectNear(const CGeoVector& a, const CGeoVector& b, const std::string& where) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << where;
  EXPECT_NEAR(a.y, b.y, 1e-9) << where;
  EXPECT_NEAR(a.z, b.z, 1e-9) << where;
}

// One row of the planning table. The drag starts at pixel (100, 100), so `cur` minus that is the
// motion in pixels.
struct PlanCase {
  const char* name;
  int operation;
  UINT flags;
  CPoint cur;  // from (100, 100)
  double sz;
  Target target;
  bool move;
  // Compared only when `move` is true, so rows that merely turn leave it empty.
  CGeoVector by;
  // Compared only when the row has turns. In the other rows the value is a filler that no check
  // reads.
  Centre centre;
  // In the order they are carried out, since turns about different axes don't commute.
  std::vector<Turn> turns;
};

// Pixels give the angle, world points give the move. One pixel is 0.01 rad, and where a step has a
// single turn the larger of the two motions decides: 10 right and 40 up gives 0.4, 40 left and 5
// down gives -0.4. Right and up count as positive, except that the free plane's turn about x flips
// the sign. Operations 6 and 7 instead turn twice: vertical motion about x, with down positive,
// then horizontal motion about y, so 10 right and 20 down gives 0.2 and 0.1.
TEST(ViewDrag, PlanPerOperationAndKeys) {
  // The world points: from the origin to (3, 4, 10); the move's z is divided by the z scale.
  const PlanCase cases[] = {
      {"vertical Ctrl moves", 1, L | C, {110, 100}, 2, kCorners, true, {3.0, 4.0, 5.0}, kMidCorners01, {}},
      {"vertical Shift 30 right", 1, L | S, {130, 100}, 1, kCorners, false, {}, kMidCorners01, {{kZ, 0.3}}},
      {"vertical Shift 10 right 40 up", 1, L | S, {110, 60}, 1, kCorners, false, {}, kMidCorners01, {{kZ, 0.4}}},
      {"vertical Shift 40 left", 1, L | S, {60, 105}, 1, kCorners, false, {}, kMidCorners01, {{kZ, -0.4}}},
      {"vertical both: move then turn", 1, L | C | S, {130, 100}, 1, kCorners, true, {3.0, 4.0, 10.0},
       kMidCorners01, {{kZ, 0.3}}},
      {"vertical without left button", 1, C | S, {130, 100}, 1, kNothing, false, {}, kMidCorners01, {}},
      {"vertical left alone", 1, L, {130, 100}, 1, kNothing, false, {}, kMidCorners01, {}},
      {"horizontal keeps z only", 2, L | C, {110, 100}, 2, kCorners, true, {0.0, 0.0, 5.0}, kMidCorners01, {}},
      {"horizontal does not turn", 2, L | S, {130, 100}, 1, kNothing, false, {}, kMidCorners01, {}},
      {"free plane Ctrl moves", 3, L | C, {110, 100}, 1, kCorners, true, {3.0, 4.0, 10.0}, kMidCorners01, {}},
      {"free plane Shift turns about y", 3, L | S, {130, 100}, 1, kCorners, false, {}, kMidCorners01,
       {{kY, 0.3}}},
      {"free plane both turn about x the other way", 3, L | C | S, {130, 100}, 1, kCorners, false, {},
       kMidCorners03, {{kX, -0.3}}},
      {"free plane both, vertical motion", 3, L | C | S, {95, 60}, 1, kCorners, false, {}, kMidCorners03,
       {{kX, -0.4}}},
      {"square shaft Ctrl moves", 4, L | C, {110, 100}, 1, kHole, true, {3.0, 4.0, 10.0}, kHoleCentre, {}},
      {"circular shaft both only turns", 5, L | C | S, {130, 100}, 1, kHole, false, {}, kHoleCentre, {{kZ, 0.3}}},
      {"free hole Shift turns about x then y", 6, L | S, {110, 120}, 1, kHoleAny, false, {}, kHoleCentre,
       {{kX, 0.2}, {kY, 0.1}}},
      {"imported solid Ctrl moves the scene", 7, L | C, {110, 100}, 4, kScene, true, {3.0, 4.0, 2.5},
       kHoleCentre, {}},
      {"imported solid both", 7, L | C | S, {90, 100}, 1, kScene, true, {3.0, 4.0, 10.0}, kHoleCentre,
       {{kX, 0.0}, {kY, -0.1}}},
      {"foundation pit one translation", 8, L | C, {110, 100}, 1, kHoleAny, true, {3.0, 4.0, 10.0},
       kHoleCentre, {}},
      {"foundation pit Shift turns about z", 8, L | S, {100, 130}, 1, kHoleAny, false, {}, kHoleCentre,
       {{kZ, -0.3}}},
      {"nothing armed", 0, L | C | S, {110, 100}, 1, kNothing, false, {}, kMidCorners01, {}},
  };
  for (const PlanCase& c : cases) {
    // The start and current pixels come first, then the start and current world points, then the z
    // scale. With a scale of 4 the world step (3, 4, 10) becomes the move (3, 4, 2.5).
    const DragPlan plan = PlanDrag(c.operation, c.flags, CPoint(100, 100), c.cur, CGeoVector(0.0, 0.0, 0.0),
                                   CGeoVector(3.0, 4.0, 10.0), c.sz);
    EXPECT_EQ(plan.target, c.target) << c.name;
    // A plan without a target is not to be carried out, so its remaining fields are left
    // unchecked.
    if (c.target == kNothing) continue;
    EXPECT_EQ(plan.move, c.move) << c.name;
    if (c.move) {
      ExpectNear(plan.by, c.by, c.name);
    }
    if (!c.turns.empty()) {
      EXPECT_EQ(plan.centre, c.centre) << c.name;
    }
    // ASSERT, because the loop below indexes `plan.turns` by the expected count. A mismatch ends
    // the whole test, leaving later rows unchecked.
    ASSERT_EQ(plan.turns.size(), c.turns.size()) << c.name;
    for (size_t k = 0; k < c.turns.size(); ++k) {
      ExpectNear(plan.turns[k].axis, c.turns[k].axis, c.name);
      EXPECT_NEAR(plan.turns[k].angle, c.turns[k].angle, 1e-12) << c.name << " turn " << k;
    }
  }
}

/// A model whose cutting plane is the vertical rectangle (0..10, y 0, z 0..10).
struct PlaneModel {
  CStratomillData model;
  PlaneModel() {
    // The corner order matters to the turn centres: corners 0 and 1 are the bottom edge with
    // midpoint (5, 0, 0), corners 0 and 3 the left edge with midpoint (0, 0, 5).
    const double c[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    for (int k = 0; k < 4; ++k) model.m_PlaneCorner[k] = CGeoVector(c[k][0], c[k][1], c[k][2]);
  }
};

// Each block starts from a fresh plane, so no step builds on the one before. Plans come from
// PlanDrag itself, which ties the signs planned there to the direction ApplyDrag turns.
TEST(ViewDrag, StepsCarriedOutOnThePlaneCorners) {
  {
    // 30 pixels right with Shift: 0.3 rad about the vertical line through (5, 0).
    PlaneModel p;
    ASSERT_TRUE(ApplyDrag(p.model, PlanDrag(1, L | S, CPoint(0, 0), CPoint(30, 0), {}, {}, 1)));
    // Corner 0 lies 5 to the left of the centre, so a positive turn carries it towards negative y,
    // to about (0.223, -1.478, 0). Corner 2 goes the opposite way and keeps its height of 10.
    ExpectNear(p.model.m_PlaneCorner[0], CGeoVector(5 - 5 * std::cos(0.3), -5 * std::sin(0.3), 0.0), "turn c0");
    ExpectNear(p.model.m_PlaneCorner[2], CGeoVector(5 + 5 * std::cos(0.3), 5 * std::sin(0.3), 10.0), "turn c2");
  }
  {
    // Both keys: the move first, then the turn about the moved centre line.
    PlaneModel p;
    ASSERT_TRUE(ApplyDrag(p.model, PlanDrag(1, L | C | S, CPoint(0, 0), CPoint(30, 0), CGeoVector(0.0, 0.0, 0.0),
                                            CGeoVector(2.0, 1.0, 0.0), 1)));
    // The move takes the bottom midpoint from (5, 0) to (7, 1), and the turn goes about that.
    // Taking the centre before the move would give a different corner.
    ExpectNear(p.model.m_PlaneCorner[0], CGeoVector(7 - 5 * std::cos(0.3), 1 - 5 * std::sin(0.3), 0.0), "both c0");
  }
  {
    // The horizontal plane under a z scale of 2: 10 world units up move it 5, sideways motion is ignored.
    PlaneModel p;
    ASSERT_TRUE(ApplyDrag(p.model, PlanDrag(2, L | C, CPoint(0, 0), CPoint(5, -5), CGeoVector(0.0, 0.0, 0.0),
                                            CGeoVector(7.0, 3.0, 10.0), 2)));
    ExpectNear(p.model.m_PlaneCorner[1], CGeoVector(10.0, 0.0, 5.0), "horizontal c1");
  }
  {
    // The free plane's second turn goes about x through the midpoint of corners 0 and 3: 20 pixels down.
    PlaneModel p;
    ASSERT_TRUE(ApplyDrag(p.model, PlanDrag(3, L | C | S, CPoint(0, 0), CPoint(0, 20), {}, {}, 1)));
    // 20 pixels down is +0.2 rad about x. Corner 1 sits 5 below the axis, so it swings to y 0.993
    // and z 0.0997 while its x stays 10.
    ExpectNear(p.model.m_PlaneCorner[1], CGeoVector(10.0, 0.0, 0.0) + CGeoVector(0.0, 5 * std::sin(0.2),
                                                                               5 - 5 * std::cos(0.2)),
               "free c1");
    ExpectNear(p.model.m_PlaneCorner[0], CGeoVector(0.0, 5 * std::sin(0.2), 5 - 5 * std::cos(0.2)), "free c0");
  }
  PlaneModel p;
  // The horizontal plane has no turn, so the plan has no target. ApplyDrag reports that by
  // returning false and must leave the corners alone.
  EXPECT_FALSE(ApplyDrag(p.model, PlanDrag(2, L | S, CPoint(0, 0), CPoint(30, 0), {}, {}, 1)));
  ExpectNear(p.model.m_PlaneCorner[2], CGeoVector(10.0, 0.0, 10.0), "unmoved");
}

TEST(ViewDrag, PickedPointFollowsInModelCoordinates) {
  // Display = model x scale + offset; the z scale 2 must not make the point jump.
  const double offset[3] = {100, 200, 10}, scale[3] = {1, 1, 2};
  // The offset comes off before the division: (30 - 10) / 2 = 10 for z.
  ExpectNear(WorldToModel(CGeoVector(103.0, 204.0, 30.0), offset, scale), CGeoVector(3.0, 4.0, 10.0), "world");
  const double zero[3] = {0, 0, 0}, flat[3] = {1, 1, 0};
  // A zero scale can't be divided by, so that axis is taken as unscaled and z stays 3.
  ExpectNear(WorldToModel(CGeoVector(1.0, 2.0, 3.0), zero, flat), CGeoVector(1.0, 2.0, 3.0), "zero scale");
  // Ctrl lets only x follow the cursor, Shift only y, both together only z. With neither key the
  // point stays where it is.
  const struct {
    UINT flags;
    CGeoVector expected;
  } cases[] = {
      {C | S, {1.0, 2.0, 30.0}}, {C, {10.0, 2.0, 3.0}}, {S, {1.0, 20.0, 3.0}}, {0, {1.0, 2.0, 3.0}}};
  for (const auto& c : cases)
    ExpectNear(DragPointTo(CGeoVector(1.0, 2.0, 3.0), CGeoVector(10.0, 20.0, 30.0), c.flags | L), c.expected,
               "flags " + std::to_string(c.flags));
}

const char kMoveLine[] =
    "按下<font color = red><b>【Ctrl】</b></font>和<font color = red><b>【鼠标左键】</b></font>，移动剖切对象\n";
const char kTurnLine[] =
    "按下<font color = red><b>【Shift】</b></font>和<font color = red><b>【鼠标左键】</b></font>，旋转剖切对象\n";
const char kOtherTurnLine[] =
    "按下<font color = red><b>【Shift】</b></font>、<font color = red><b>【Ctrl】</b></font>和<font color = "
    "red><b>【鼠标左键】</b></font>，另一方向旋转剖切对象\n";
// No newline here, unlike the other lines, because the closing font tag follows directly.
const char kLastLine[] =
    "按<font color = red><b>【鼠标右键】</b></font>执行，按<font color = blue><b>【Esc】</b></font>取消命令";

// The texts mirror the planning rules: operation 2 offers no turn line, and only operation 3 has
// the second turn direction. With nothing armed the text is wholly empty, without even the font
// tags.
TEST(ViewTips, ArmedOperations) {
  const std::string head = "<font size = 16>", tail = "</font>";
  const std::string common = head + kMoveLine + kTurnLine + kLastLine + tail;
  const struct {
    int operation;
    std::string text;
  } cases[] = {
      {0, ""},
      {1, common},
      {2, head + kMoveLine + kLastLine + tail},
      {3, head + kMoveLine + kTurnLine + kOtherTurnLine + kLastLine + tail},
      {4, common}, {5, common}, {6, common}, {7, common}, {8, common},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(OperationTip(c.operation)), c.text) << c.operation;
}

TEST(ViewTips, Components) {
  CAppGeoInfo project;
  auto* stratum = new CKvGeoDiCeng;
  stratum->m_strName = "粉质粘土";
  stratum->m_strAge = "Q4";
  stratum->m_strGenesis = "al";
  // The layer number is put together from the codes registered in the project's map below: main 2
  // and sub 1 give "2-1". The third level at -1 adds no part.
  stratum->m_nZCBH = 2;
  stratum->m_nYCBH = 1;
  stratum->m_nCYCBH = -1;
  // Slots above the threshold show "%.3f", at or below it nothing.
  double* v = stratum->m_cValue.m_dValue;
  // Slots 1 and 5 hold a tiny and a negative value to exercise the blank case.
  v[0] = 25.5, v[1] = 0.00001, v[4] = 180, v[5] = -1, v[6] = 4.25;
  project.m_vecDiCeng.push_back(stratum);
  project.m_cDCMap.SetCode(CDCMap::LEVEL_MAIN, 2, "2");
  project.m_cDCMap.SetCode(CDCMap::LEVEL_SUB, 1, "1");

  CGjDiCeng3D solid;
  // An index into the project's strata, so 0 picks the one pushed above.
  solid.m_nDiCengIndex = 0;
  const std::string row = "<tr><td width=10>";
  auto cell = [&](const char* label, const char* value) {
    return row + label + "</td><td width=10><font color=blue>" + value + "</font></td></tr>";
  };
  // Compared byte for byte, so any change to the markup or the row order shows up here. The filled
  // value cells take slots 0, 6 and 4 in that order, and the stratum's name serves both as heading
  // and as soil type.
  const std::string expected =
      std::string("<font size=16> <b>粉质粘土</b> <br><hr color=gray><br><table alingn=left valign=middle>") +
      cell("层号：", "2-1") + cell("岩土类型：", "粉质粘土") + cell("形成时代：", "Q4") + cell("地质成因：", "al") +
      cell("塑性指数Ip：", "") + cell("粘聚力(固快)(kPa)：", "25.500") + cell("内摩擦角(固快)(度)：", "") +
      cell("压缩模量Es(0.1-0.2)(MPa)：", "4.250") + cell("承载力标准值fk(kPa)：", "180.000") + "</table></font>";
  EXPECT_EQ(std::string(ComponentTip(&solid, &project)), expected);

  // A foundation body needs no stratum: its text is fixed.
  CGjJiChu3D foundation;
  EXPECT_EQ(std::string(ComponentTip(&foundation, &project)),
            "<font size=16> <b>基础</b> <br><hr color=gray><br><table alingn=left valign=middle><tr><td "
            "width=10>基础</td></tr></table></font>");

  // No text: no component, a stratum index without stratum, no project, another component type.
  CGjDiCeng3D orphan;
  // The project holds one stratum, so index 3 is past the end and must give an empty text rather
  // than a read outside the list.
  orphan.m_nDiCengIndex = 3;
  CGjFault3D fault;
  EXPECT_EQ(std::string(ComponentTip(nullptr, &project)), "");
  EXPECT_EQ(std::string(ComponentTip(&orphan, &project)), "");
  EXPECT_EQ(std::string(ComponentTip(&solid, nullptr)), "");
  EXPECT_EQ(std::string(ComponentTip(&fault, &project)), "");
}

}  // namespace
