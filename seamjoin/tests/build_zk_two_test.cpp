// Virtual borehole between two boreholes: copies at either borehole, the section cut halfway, lenses,
// layer order by numbers, and the cases that give no borehole.

#include <gtest/gtest.h>

#include <string>

#include "seamjoin/build_zk_two.h"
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

}  // namespace

TEST(BuildZkByTwoZks, AtEitherBoreholeItIsACopy)
{
    const auto a = Borehole("A", 0, 0, 10, {{"1-0-0", 6}, {"2-0-0", 0}});
    const auto b = Borehole("B", 10, 0, 20, {{"1-0-0", 12}, {"2-0-0", 10}});
    DataType::_sZK v = Virtual(0, 0);
    ASSERT_TRUE(BuildZkByTwoZks(a, b, v));
    EXPECT_EQ(CString("A"), v.strName);
    EXPECT_DOUBLE_EQ(10.0, v.dLevel);
    EXPECT_EQ(PrintLayers(a), PrintLayers(v));

    v = Virtual(10 + 1e-7, 0);
    ASSERT_TRUE(BuildZkByTwoZks(a, b, v));
    EXPECT_EQ(CString("B"), v.strName);
    EXPECT_DOUBLE_EQ(10.0, v.dX);
    EXPECT_EQ(PrintLayers(b), PrintLayers(v));

    DataType::_sZK self = a;  // V is A itself
    ASSERT_TRUE(BuildZkByTwoZks(self, b, self));
    EXPECT_EQ(PrintLayers(a), PrintLayers(self));
}

TEST(BuildZkByTwoZks, Halfway)
{
    const auto a = Borehole("A", 0, 0, 10, {{"1-0-0", 6}, {"2-0-0", 0}});
    const auto b = Borehole("B", 10, 0, 20, {{"1-0-0", 12}, {"2-0-0", 10}});
    DataType::_sZK v = Virtual(5, 0);
    ASSERT_TRUE(BuildZkByTwoZks(a, b, v));
    EXPECT_EQ(CString("zkVir"), v.strName);
    EXPECT_DOUBLE_EQ(15.0, v.dLevel);
    // The bottom of 2-0-0 meets the line exactly at the interpolated bottom, and still counts.
    EXPECT_EQ("1-0-0 15 9 | 2-0-0 9 5", PrintLayers(v));
    ASSERT_EQ(2u, v.vecDC.size());
    EXPECT_DOUBLE_EQ(6.0, v.vecDC[0].dThick);
    EXPECT_DOUBLE_EQ(4.0, v.vecDC[1].dThick);
}

// A lens of 2-0-0 inside 1-0-0 pinches out halfway: a point inside it gets the enclosing layer, the lens
// and the enclosing layer again; a point beyond the pinch-out only the enclosing layer.
TEST(BuildZkByTwoZks, PointInsideAPinchedOutLens)
{
    const auto a = Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"2-0-0", -3}, {"1-0-0", -5}});
    const auto b = Borehole("B", 10, 0, 0, {{"1-0-0", -5}});
    DataType::_sZK inside = Virtual(2, 0);
    ASSERT_TRUE(BuildZkByTwoZks(a, b, inside));
    EXPECT_EQ("1-0-0 0 -2.2 | 2-0-0 -2.2 -2.8 | 1-0-0 -2.8 -5", PrintLayers(inside));
    DataType::_sZK beyond = Virtual(7, 0);
    ASSERT_TRUE(BuildZkByTwoZks(a, b, beyond));
    EXPECT_EQ("1-0-0 0 -5", PrintLayers(beyond));
}

// Layers without a common code come out in the order of their numbers, 9-0-0 above 10-0-0. The edge of
// 1-0-0 starts at A's collar and that of 10-0-0 joins both bottoms; both are crossed, the latter at the
// interpolated bottom.
TEST(BuildZkByTwoZks, LayersFollowTheLayerNumbers)
{
    const auto a = Borehole("A", 0, 0, 0, {{"2-0-0", -1}, {"9-0-0", -3}});
    const auto b = Borehole("B", 10, 0, 0, {{"1-0-0", -2}, {"10-0-0", -4}});
    DataType::_sZK v = Virtual(5, 0);
    ASSERT_TRUE(BuildZkByTwoZks(a, b, v));
    EXPECT_EQ("1-0-0 0 -1 | 2-0-0 -1 -1.5 | 9-0-0 -1.5 -2.5 | 10-0-0 -2.5 -3.5", PrintLayers(v));
}

TEST(BuildZkByTwoZks, NoBorehole)
{
    struct Case
    {
        const char* name;
        DataType::_sZK a;
        DataType::_sZK b;
    };
    const Case cases[] = {
        {"one layer each: nothing is split", Borehole("A", 0, 0, 0, {{"1-0-0", -3}}),
         Borehole("B", 10, 0, 0, {{"2-0-0", -4}})},
        {"A without layers", Borehole("A", 0, 0, 0, {}), Borehole("B", 10, 0, 0, {{"1-0-0", -2}, {"2-0-0", -4}})},
        {"B without layers", Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"2-0-0", -4}}), Borehole("B", 10, 0, 0, {})},
        {"A and B at one place, V elsewhere", Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"2-0-0", -4}}),
         Borehole("B", 0, 0, 0, {{"2-0-0", -1}, {"1-0-0", -4}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataType::_sZK v = Virtual(5, 0);
        EXPECT_FALSE(BuildZkByTwoZks(c.a, c.b, v));
        EXPECT_EQ(CString("zkVir"), v.strName);
    }
}
