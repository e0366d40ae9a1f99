// Virtual borehole inside a triangle: main pieces split around the sub-layer pieces inside them (also when
// they share an end), pieces of two prisms met at their shared edge, the collar, the misses, and random
// triples. Boreholes stand at A (0, 0), B (10, 0) and C (0, 10).

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "meshwork/compare.h"
#include "seamjoin/build_zk_three.h"
#include "seamjoin/triangle_prisms.h"
#include "seamjoin_fixtures.h"

using seamjoin_test::Borehole;
using seamjoin_test::PrintLayers;

namespace {

DataType::_sZK Virtual(double x, double y)
{
    DataType::_sZK zk;
    zk.strName = "zkVir";
    zk.dX = x;
    zk.dY = y;
    return zk;
}

/// The same column at all three corners.
std::string Column(std::initializer_list<std::pair<const char*, double>> layers, double collar, double x, double y)
{
    const auto a = Borehole("A", 0, 0, collar, layers);
    const auto b = Borehole("B", 10, 0, collar, layers);
    const auto c = Borehole("C", 0, 10, collar, layers);
    DataType::_sZK v = Virtual(x, y);
    EXPECT_TRUE(BuildZkByThreeZks(a, b, c, v));
    EXPECT_EQ(CString("zkVir"), v.strName);
    return PrintLayers(v);
}

}  // namespace

TEST(BuildZkByThreeZks, MainPiecesAreSplitAroundTheirSubLayers)
{
    struct Case
    {
        const char* name;
        std::string column;
        std::string expected;
    };
    const Case cases[] = {
        {"2-1-0 from 8 to 6 inside 2-0-0 from 10 to 4",
         Column({{"2-0-0", 8}, {"2-1-0", 6}, {"2-0-0", 4}}, 10, 2, 2), "2-0-0 10 8 | 2-1-0 8 6 | 2-0-0 6 4"},
        {"a lens sharing the main piece's top leaves the part below it",
         Column({{"1-0-0", 8}, {"2-1-0", 6}, {"2-0-0", 4}}, 10, 2, 2), "1-0-0 10 8 | 2-1-0 8 6 | 2-0-0 6 4"},
        {"a lens ending at the main piece's bottom within the tolerance leaves the part above it",
         Column({{"1-0-0", 10}, {"2-0-0", 8}, {"2-1-0", 6}, {"2-0-0", 5.9999995}, {"3-0-0", 0}}, 12, 2, 2),
         "1-0-0 12 10 | 2-0-0 10 8 | 2-1-0 8 6 | 3-0-0 6 0"},
        {"a lens filling the whole main piece replaces it",
         Column({{"1-0-0", 8}, {"2-1-0", 6}, {"2-0-0", 6}}, 10, 2, 2), "1-0-0 10 8 | 2-1-0 8 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.column);
    }
}

// The lens of A and B pinches out towards C in two wedges, (A, B, tip of A) and (B, tip of B, tip of A); a
// point on their shared edge B - tip of A is cut by both, and the two pieces are joined.
TEST(BuildZkByThreeZks, PointOnTheSharedEdgeOfTwoWedges)
{
    const auto a = Borehole("A", 0, 0, 0, {{"2-0-0", -2}, {"2-1-0", -4}, {"2-0-0", -10}});
    const auto b = Borehole("B", 10, 0, 0, {{"2-0-0", -2}, {"2-1-0", -4}, {"2-0-0", -10}});
    const auto c = Borehole("C", 0, 10, 0, {{"2-0-0", -10}});
    DataType::_sZK v = Virtual(5, 2.5);
    ASSERT_TRUE(BuildZkByThreeZks(a, b, c, v));
    EXPECT_EQ("2-0-0 0 -3.5 | 2-1-0 -3.5 -4.5 | 2-0-0 -4.5 -10", PrintLayers(v));
}

TEST(BuildZkByThreeZks, CollarAndCornersWithoutLayers)
{
    // The collar is the plane through the three collars at V: 0 + x + 2 y.
    DataType::_sZK v = Virtual(2, 3);
    ASSERT_TRUE(BuildZkByThreeZks(Borehole("A", 0, 0, 0, {{"1-0-0", -10}}), Borehole("B", 10, 0, 10, {{"1-0-0", -10}}),
                                  Borehole("C", 0, 10, 20, {{"1-0-0", -10}}), v));
    EXPECT_DOUBLE_EQ(8.0, v.dLevel);
    EXPECT_EQ("1-0-0 8 -10", PrintLayers(v));

    // C without layers stands at its collar.
    v = Virtual(2, 2);
    ASSERT_TRUE(BuildZkByThreeZks(Borehole("A", 0, 0, 0, {{"1-0-0", -10}}), Borehole("B", 10, 0, 0, {{"1-0-0", -10}}),
                                  Borehole("C", 0, 10, 0, {}), v));
    EXPECT_EQ("1-0-0 0 -8", PrintLayers(v));
}

TEST(BuildZkByThreeZks, NothingCutLeavesVAsItWas)
{
    const auto a = Borehole("A", 0, 0, 0, {{"1-0-0", -10}});
    const auto b = Borehole("B", 10, 0, 0, {{"1-0-0", -10}});
    const auto c = Borehole("C", 0, 10, 0, {{"1-0-0", -10}});
    DataType::_sZK v = Virtual(20, 20);
    v.dLevel = 3;
    v.vecDC = Borehole("V", 0, 0, 3, {{"9-0-0", 1}}).vecDC;
    EXPECT_FALSE(BuildZkByThreeZks(a, b, c, v));
    EXPECT_EQ(3.0, v.dLevel);
    EXPECT_EQ("9-0-0 3 1", PrintLayers(v));
    EXPECT_FALSE(BuildZkByThreeZks(Borehole("A", 0, 0, 0, {}), Borehole("B", 10, 0, 0, {}), Borehole("C", 0, 10, 0, {}),
                                   v));
}

TEST(BuildZkByThreeZks, HelpersSplitAndMerge)
{
    DataType::_sZKDC outer;
    outer.strBH = "2-0-0";
    outer.dTop = 10;
    outer.dBottom = 4;
    outer.bFlag = true;
    outer.cAttitude.m_dDipAngle = 30;
    DataType::_sZKDC inner;
    inner.dTop = 8;
    inner.dBottom = 6;
    std::vector<DataType::_sZKDC> parts;
    ASSERT_TRUE(SplitDcAround(outer, inner, parts));
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ(10, parts[0].dTop);
    EXPECT_EQ(8, parts[0].dBottom);
    EXPECT_EQ(2, parts[0].dThick);
    EXPECT_TRUE(parts[0].bFlag);
    EXPECT_EQ(0, parts[0].cAttitude.IsValid());
    EXPECT_EQ(6, parts[1].dTop);
    EXPECT_EQ(4, parts[1].dBottom);
    inner.dTop = 10;
    inner.dBottom = 4 + 5e-7;
    EXPECT_FALSE(SplitDcAround(outer, inner, parts));
    EXPECT_TRUE(parts.empty());

    // Joined from the bottom up; the joined layer keeps the lower bottom and its own thickness.
    auto zk = Borehole("Z", 0, 0, 10, {{"1-0-0", 8}, {"1-0-0", 6}, {"1-0-0", 5}, {"2-0-0", 3}, {"1-0-0", 1}});
    MergeSameDc(zk.vecDC);
    EXPECT_EQ("1-0-0 10 5 | 2-0-0 5 3 | 1-0-0 3 1", PrintLayers(zk));
    EXPECT_EQ(2, zk.vecDC[0].dThick);
}

// Random well-formed triples cut at random points of their triangle: the column never lists overlapping
// layers, no layer has its top below its bottom, nothing is NaN, and the collar is the first top.
TEST(BuildZkByThreeZks, RandomTriples)
{
    std::mt19937 random(20261214u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int built = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const double size = 5.0 + 200.0 * unit(random);
        const auto a = seamjoin_test::RandomBorehole(random, "A", 0, 0);
        const auto b = seamjoin_test::RandomBorehole(random, "B", size * (0.5 + unit(random)), size * 0.2 * unit(random));
        const auto c = seamjoin_test::RandomBorehole(random, "C", size * unit(random), size * (0.5 + unit(random)));
        // A point inside (barycentric weights), now and then on an edge or at a corner.
        double u = unit(random);
        double w = unit(random);
        if (u + w > 1) {
            u = 1 - u;
            w = 1 - w;
        }
        if (round % 7 == 0)
            w = 0;
        if (round % 11 == 0)
            u = w = 0;
        DataType::_sZK v = Virtual(a.dX + u * (b.dX - a.dX) + w * (c.dX - a.dX), a.dY + u * (b.dY - a.dY) + w * (c.dY - a.dY));

        std::vector<DataType::_sPrism> prisms;
        BuildTrianglePrisms(a, b, c, prisms);
        for (const DataType::_sPrism& prism : prisms) {
            for (const DataType::_sPrismCorner& corner : prism.corner)
                ASSERT_FALSE(std::isnan(corner.dX + corner.dY + corner.dTop + corner.dBottom));
        }

        if (!BuildZkByThreeZks(a, b, c, v))
            continue;
        ++built;
        ASSERT_FALSE(v.vecDC.empty());
        EXPECT_EQ(v.vecDC.front().dTop, v.dLevel);
        for (size_t k = 0; k < v.vecDC.size(); ++k) {
            const DataType::_sZKDC& dc = v.vecDC[k];
            ASSERT_FALSE(std::isnan(dc.dTop) || std::isnan(dc.dBottom)) << PrintLayers(v);
            EXPECT_GE(dc.dTop - dc.dBottom, 1e-6) << PrintLayers(v);
            if (k > 0) {
                EXPECT_NE(1, CompDouble(dc.dTop, v.vecDC[k - 1].dBottom)) << PrintLayers(v);
            }
        }
    }
    EXPECT_GT(built, 300);
}
