// Prisms of a triangle of boreholes: the link check, the main-layer walk, the sub-layer walk with its
// pinch-out wedges and the wedge's ratio loop. Boreholes stand at A (0, 0), B (10, 0) and C (0, 10) unless
// a case says otherwise; prisms print one line each, corners in the order A, B, C.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seamjoin/triangle_prisms.h"
#include "seamjoin_fixtures.h"

using seamjoin_test::Borehole;
using seamjoin_test::PrintPrisms;
using Lines = std::vector<std::string>;

namespace {

DataType::CKvDCAttitude Attitude(double direction, double angle)
{
    DataType::CKvDCAttitude attitude;
    attitude.m_dDipDirection = direction;
    attitude.m_dDipAngle = angle;
    return attitude;
}

Lines Main(const DataType::_sZK& a, const DataType::_sZK& b, const DataType::_sZK& c, bool expected = true)
{
    std::vector<DataType::_sPrism> prisms;
    EXPECT_EQ(expected, BuildMainPrisms(a, b, c, prisms));
    return PrintPrisms(prisms);
}

Lines Sub(const DataType::_sZK& a, const DataType::_sZK& b, const DataType::_sZK& c, bool expected = true)
{
    std::vector<DataType::_sPrism> prisms;
    EXPECT_EQ(expected, BuildSubPrisms(a, b, c, prisms));
    return PrintPrisms(prisms);
}

}  // namespace

TEST(CanLinkDc, AttitudesAndDip)
{
    const auto x = Borehole("X", 0, 0, 0, {});
    const auto y = Borehole("Y", 10, 0, 0, {});
    const auto sameSpot = Borehole("S", 0, 0, 0, {});
    const DataType::CKvDCAttitude none;
    struct Case
    {
        const char* name;
        const DataType::_sZK* other;
        DataType::CKvDCAttitude attX, attY;
        double levelY;
        bool link;
    };
    const Case cases[] = {
        {"no attitudes, level", &y, none, none, 0, true},
        {"both valid and different", &y, Attitude(90, 10), Attitude(180, 10), 0, false},
        {"both valid and the same", &y, Attitude(90, 10), Attitude(90, 10), 0, true},
        {"only one valid", &y, Attitude(90, 10), none, 0, true},
        {"dip exactly at the maximum passes", &y, none, none, 10, true},
        {"dip above the maximum", &y, none, none, 10.001, false},
        {"dip above the maximum, downward", &y, none, none, -10.001, false},
        {"one plan position, other level", &sameSpot, none, none, 0.5, false},
        {"one plan position, same level", &sameSpot, none, none, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.link, CanLinkDc(x, c.attX, 0.0, *c.other, c.attY, c.levelY));
    }
}

TEST(BuildMainPrisms, Walks)
{
    struct Case
    {
        const char* name;
        DataType::_sZK a, b, c;
        Lines prisms;
    };
    const Case cases[] = {
        {"same main layers: full thickness everywhere",
         Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"2-0-0", -5}}),
         Borehole("B", 10, 0, 1, {{"1-0-0", -1}, {"2-0-0", -4}}),
         Borehole("C", 0, 10, 0, {{"1-0-0", -3}, {"2-0-0", -6}}),
         {
             "1-0-0 (0,0 0..-2) (10,0 1..-1) (0,10 0..-3)",
             "2-0-0 (0,0 -2..-5) (10,0 -1..-4) (0,10 -3..-6)",
         }},
        {"A lacks the middle main layer: zero thickness at A's running level",
         Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"3-0-0", -5}}),
         Borehole("B", 10, 0, 0, {{"1-0-0", -1}, {"2-0-0", -3}, {"3-0-0", -6}}),
         Borehole("C", 0, 10, 0, {{"1-0-0", -2}, {"2-0-0", -4}, {"3-0-0", -7}}),
         {
             "1-0-0 (0,0 0..-2) (10,0 0..-1) (0,10 0..-2)",
             "2-0-0 (0,0 -2..-2) (10,0 -1..-3) (0,10 -2..-4)",
             "3-0-0 (0,0 -2..-5) (10,0 -3..-6) (0,10 -4..-7)",
         }},
        {"same code at all three, A-B steeper than 45 degrees but A-C and B-C not: all advance",
         Borehole("A", 0, 0, 0, {{"1-0-0", -2}}),
         Borehole("B", 10, 0, 12, {{"1-0-0", 10}}),
         Borehole("C", 5, 5, 6, {{"1-0-0", 4}}),
         {"1-0-0 (0,0 0..-2) (10,0 12..10) (5,5 6..4)"}},
        {"same code at two, steeper than 45 degrees: the higher one first; C without layers at its collar",
         Borehole("A", 0, 0, 0, {{"1-0-0", -2}}),
         Borehole("B", 10, 0, 20, {{"1-0-0", 18}}),
         Borehole("C", 0, 10, 5, {}),
         {
             "1-0-0 (0,0 0..0) (10,0 20..18) (0,10 5..5)",
             "1-0-0 (0,0 0..-2) (10,0 18..18) (0,10 5..5)",
         }},
        {"three different codes: the smallest main number alone",
         Borehole("A", 0, 0, 0, {{"2-0-0", -2}}),
         Borehole("B", 10, 0, 0, {{"4-0-0", -3}}),
         Borehole("C", 0, 10, 0, {{"3-0-0", -4}}),
         {
             "2-0-0 (0,0 0..-2) (10,0 0..0) (0,10 0..0)",
             "3-0-0 (0,0 -2..-2) (10,0 0..0) (0,10 0..-4)",
             "4-0-0 (0,0 -2..-2) (10,0 0..-3) (0,10 -4..-4)",
         }},
        {"sub-layers lie inside the main prism below them",
         Borehole("A", 0, 0, 0, {{"1-0-0", -1}, {"2-1-0", -2}, {"2-0-0", -4}}),
         Borehole("B", 10, 0, 0, {{"1-0-0", -1}, {"2-0-0", -3}}),
         Borehole("C", 0, 10, 0, {{"1-0-0", -1}, {"2-0-0", -3}}),
         {
             "1-0-0 (0,0 0..-1) (10,0 0..-1) (0,10 0..-1)",
             "2-0-0 (0,0 -1..-4) (10,0 -1..-3) (0,10 -1..-3)",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.prisms, Main(c.a, c.b, c.c));
    }

    const auto subOnly = Borehole("A", 0, 0, 0, {{"1-1-0", -2}});
    const auto empty = Borehole("B", 10, 0, 0, {});
    EXPECT_EQ(Lines{}, Main(subOnly, empty, subOnly, false));
}

// Two boreholes at 2-0-0 and the third at 3-0-0, deciding between the pair and the third.
TEST(BuildMainPrisms, PairOrThird)
{
    // C holds the pair's code 2-0-0 further down and A holds C's 1-0-0 nowhere: C goes first.
    const auto a = Borehole("A", 0, 0, 0, {{"2-0-0", -2}});
    const auto b = Borehole("B", 10, 0, 0, {{"2-0-0", -2}});
    const auto c = Borehole("C", 0, 10, 0, {{"1-0-0", -1}, {"2-0-0", -3}});
    EXPECT_EQ((Lines{
                  "1-0-0 (0,0 0..0) (10,0 0..0) (0,10 0..-1)",
                  "2-0-0 (0,0 0..-2) (10,0 0..-2) (0,10 -1..-3)",
              }),
              Main(a, b, c));
}

TEST(BuildSubPrisms, Walks)
{
    // Main layer 2-0-0 from 0 to -10 around a lens 2-1-0 from -2 to -4 in A; mid-level of A's first 2-0-0
    // piece is -1.
    const auto a = Borehole("A", 0, 0, 0, {{"2-0-0", -2}, {"2-1-0", -4}, {"2-0-0", -10}});
    const auto bMain = Borehole("B", 10, 0, 0, {{"2-0-0", -10}});
    const auto cMain = Borehole("C", 0, 10, 0, {{"2-0-0", -6}});
    const auto bOther = Borehole("B", 10, 0, 0, {{"1-0-0", -3}, {"3-0-0", -10}});
    const auto cOther = Borehole("C", 0, 10, 0, {{"1-0-0", -5}, {"3-0-0", -10}});
    struct Case
    {
        const char* name;
        DataType::_sZK a, b, c;
        Lines prisms;
    };
    const Case cases[] = {
        // Mode 2: tip level = -3 + 0.5 * (mid of the other's 2-0-0 - (-1)).
        {"lens in A only, 2-0-0 everywhere: tips half way, following the main layer's mid-line", a, bMain, cMain,
         {"2-1-0 (0,0 -2..-4) (5,0 -5..-5) (0,5 -4..-4)"}},
        {"B lacks 2-0-0: the tip towards B stands at B at the lens's mid-level", a, bOther, cMain,
         {"2-1-0 (0,0 -2..-4) (10,0 -3..-3) (0,5 -4..-4)"}},
        {"neither B nor C has main layer 2: corners thinned at the top of the first layer after 2-1",
         a, bOther, cOther,
         {"2-1-0 (0,0 -2..-4) (10,0 -3..-3) (0,10 -5..-5)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.prisms, Sub(c.a, c.b, c.c));
    }

    EXPECT_EQ(Lines{}, Sub(bMain, cMain, bOther, false));
}

// The lens in A and B, C with the main layer: two wedges towards C forming the quadrilateral A, B, tip of
// B, tip of A, the second tip starting from the ratio the first ended with.
TEST(BuildSubPrisms, TwoWedgesShareTheirRatio)
{
    // A's lens is thin and C lies far away, so A's tip has to step its ratio down to about 0.05 to reach
    // 5 degrees; B's thicker lens would stop at 0.2 on its own, but its tip starts from A's ratio.
    const auto a = Borehole("A", 0, 0, 0, {{"2-0-0", -2}, {"2-1-0", -2.5}, {"2-0-0", -10}});
    const auto b = Borehole("B", 10, 0, 0, {{"2-0-0", -2}, {"2-1-0", -4}, {"2-0-0", -10}});
    const auto c = Borehole("C", 0, 100, 0, {{"2-0-0", -2}});
    std::vector<DataType::_sPrism> prisms;
    ASSERT_TRUE(BuildSubPrisms(a, b, c, prisms));
    ASSERT_EQ(2u, prisms.size());
    // A's tip: first ratio whose wedge angle reaches 5 degrees.
    double ratio = 0.5;
    double level = -2.25;
    GetSubPinchPoint(a, c, a.vecDC[1], ratio, -2, -2.5, level);
    EXPECT_LT(ratio, 0.5);
    EXPECT_EQ(CString("2-1-0"), prisms[0].strBH);
    EXPECT_DOUBLE_EQ(0.0, prisms[0].corner[2].dX);
    EXPECT_DOUBLE_EQ(100.0 * ratio, prisms[0].corner[2].dY);
    EXPECT_DOUBLE_EQ(level, prisms[0].corner[2].dTop);
    // The second prism: B, tip of B (from A's ratio on), tip of A.
    EXPECT_DOUBLE_EQ(10.0, prisms[1].corner[0].dX);
    EXPECT_DOUBLE_EQ(-4.0, prisms[1].corner[0].dBottom);
    double ratioB = ratio;
    double levelB = -3.0;
    GetSubPinchPoint(b, c, b.vecDC[1], ratioB, -2, -4, levelB);
    EXPECT_EQ(ratio, ratioB);
    EXPECT_NEAR(5.0, prisms[1].corner[1].dY, 1e-9);
    EXPECT_DOUBLE_EQ(10.0 + ratioB * (0.0 - 10.0), prisms[1].corner[1].dX);
    EXPECT_DOUBLE_EQ(ratioB * 100.0, prisms[1].corner[1].dY);
    EXPECT_DOUBLE_EQ(levelB, prisms[1].corner[1].dTop);
    EXPECT_DOUBLE_EQ(prisms[0].corner[2].dY, prisms[1].corner[2].dY);
}

// A lens code met twice from A's current layer down: the corners of B and C, which are not exhausted, are
// thinned at the top of their main layer 2 (here their last bottom, as they hold none) rather than at the
// top of the first layer after 2-1; an exhausted borehole is never thinned that way.
TEST(BuildSubPrisms, RepeatingLensThinsAtTheMainLayerTop)
{
    const auto a = Borehole("A", 0, 0, 0, {{"1-0-0", -1}, {"2-1-0", -2}, {"2-2-0", -3}, {"2-1-0", -4}});
    const auto b = Borehole("B", 10, 0, 0, {{"1-0-0", -2}, {"3-0-0", -5}, {"3-1-0", -6}});
    const auto c = Borehole("C", 0, 10, 0, {{"1-0-0", -3}, {"3-0-0", -5}, {"3-1-0", -6}});
    EXPECT_EQ((Lines{
                  "2-1-0 (0,0 -1..-2) (10,0 -6..-6) (0,10 -6..-6)",
                  "2-2-0 (0,0 -2..-3) (10,0 -2..-2) (0,10 -3..-3)",
                  "2-1-0 (0,0 -3..-4) (10,0 -2..-2) (0,10 -3..-3)",
                  "3-1-0 (0,0 -4..-4) (10,0 -5..-6) (0,10 -5..-6)",
              }),
              Sub(a, b, c));
}

TEST(GetSubPinchPoint, ModesAndTheRatioLoop)
{
    // P holds 2-0-0 from 0 to -10, R from 0 to -20, 10 apart.
    const auto p = Borehole("P", 0, 0, 0, {{"2-0-0", -10}});
    const auto r = Borehole("R", 10, 0, 0, {{"2-0-0", -20}});
    DataType::_sZKDC lens;
    lens.strBH = "2-1-0";
    struct Case
    {
        const char* name;
        double top, bottom;
        double level;
    };
    const Case cases[] = {
        {"top meets the main layer's: follows its top", 0, -4, 0 + 0.5 * 0},
        {"bottom meets: follows its bottom", -6, -10, -10 + 0.5 * (-20 - -10)},
        {"neither: follows the mid-line", -3, -5, -4 + 0.5 * (-10 - -5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double ratio = 0.5;
        double level = 99;
        GetSubPinchPoint(p, r, lens, ratio, c.top, c.bottom, level);
        EXPECT_DOUBLE_EQ(0.5, ratio);
        EXPECT_DOUBLE_EQ(c.level, level);
    }

    // A lens 0.1 thick towards a borehole 1000 away never reaches 5 degrees: the ratio steps down by 0.05
    // until it is at or below 0.1 and ends just above 0.05.
    const auto far = Borehole("R", 1000, 0, 0, {{"2-0-0", -10}});
    double ratio = 0.5;
    double level = 0;
    GetSubPinchPoint(p, far, lens, ratio, -5, -5.1, level);
    double expected = 0.5;
    for (int k = 0; k < 9; ++k)
        expected -= 0.05;
    EXPECT_EQ(expected, ratio);
    EXPECT_GT(ratio, 0.05);
    EXPECT_DOUBLE_EQ(-5.05, level);

    // Without the main layer in R nothing changes; a ratio of 1 is used as it is.
    const auto lacking = Borehole("R", 10, 0, 0, {{"3-0-0", -20}});
    ratio = 0.5;
    level = 7;
    GetSubPinchPoint(p, lacking, lens, ratio, -5, -5.1, level);
    EXPECT_EQ(0.5, ratio);
    EXPECT_EQ(7, level);
    ratio = 1.0;
    GetSubPinchPoint(p, far, lens, ratio, -5, -5.1, level);
    EXPECT_EQ(1.0, ratio);
}

TEST(BuildSubPrisms, LayerHelpers)
{
    const auto zk = Borehole("Z", 0, 0, 0, {{"1-0-0", -1}, {"2-1-0", -2}, {"2-0-0", -5}, {"2-0-0", -6}});
    DataType::_sZKDC dc;
    double top = 0, bottom = 0;
    ASSERT_TRUE(GetMainDcLevels(zk, 2, top, bottom));
    EXPECT_EQ(-2, top);
    EXPECT_EQ(-5, bottom);
    EXPECT_FALSE(GetMainDcLevels(zk, 3, top, bottom));
    dc.strBH = "2-3-0";
    EXPECT_TRUE(HasMainDcOf(zk, dc));
    dc.strBH = "2-0-5";  // sub number 0: not a sub-layer in this sense
    EXPECT_FALSE(HasMainDcOf(zk, dc));
    dc.strBH = "3-1-0";
    EXPECT_FALSE(HasMainDcOf(zk, dc));
    dc.strBH = "2-1-0";
    EXPECT_FALSE(HasMainDcOf(Borehole("E", 0, 0, 0, {}), dc));
    dc.strBH = "2-0-0";
    EXPECT_TRUE(IsMainDcOf(dc, 2));
    EXPECT_FALSE(IsMainDcOf(dc, 1));
}
