// Section lines of two boreholes and the entry points that run single completion steps. Boreholes stand
// at (0, 0) and (10, 0), so a line prints as (distance, level)-(distance, level).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seamjoin/link_lines.h"
#include "seamjoin/test_entries.h"
#include "seamjoin_fixtures.h"

using seamjoin_test::Borehole;
using seamjoin_test::PrintLayers;
using seamjoin_test::XZ;
using Lines = std::vector<std::string>;

namespace {

DataType::_sLinkLine Line(double x0, double z0, double x1, double z1)
{
    DataType::_sLinkLine line;
    line.ptStart = TriMesh::CKvPoint3d(x0, 0, z0);
    line.ptEnd = TriMesh::CKvPoint3d(x1, 0, z1);
    return line;
}

Lines Print(const std::vector<DataType::_sLinkLine>& lines)
{
    Lines text;
    for (const DataType::_sLinkLine& line : lines)
        text.push_back(XZ(line.ptStart) + "-" + XZ(line.ptEnd));
    return text;
}

}  // namespace

TEST(LinkDcLine, OneLinePerBoundary)
{
    struct Case
    {
        const char* name;
        DataType::_sZK a, b;
        std::vector<DataType::_sLinkLine> before;
        Lines after;
    };
    const auto a = Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"2-0-0", -5}, {"3-0-0", -6}});
    const auto b = Borehole("B", 10, 0, 0, {{"1-0-0", -2}, {"2-0-0", -5}, {"3-0-0", -6}});
    const Case cases[] = {
        {"identical boreholes: every boundary once, from the first top to the last bottom", a, b, {},
         {"(0,0)-(10,0)", "(0,-2)-(10,-2)", "(0,-5)-(10,-5)", "(0,-6)-(10,-6)"}},
        // The root's children are all runs, so the root is collected before them: its top and bottom lead.
        {"a root of runs is collected with its children",
         Borehole("A", 0, 0, 0, {{"2-0-0", -1}, {"9-0-0", -3}}), Borehole("B", 10, 0, 0, {{"1-0-0", -2}, {"10-0-0", -4}}),
         {},
         {"(0,0)-(10,0)", "(0,-3)-(10,-4)", "(0,0)-(10,-2)", "(0,-1)-(10,-2)", "(0,-3)-(10,-2)"}},
        {"lines already there take part: a new equal line goes, equal old lines too, a reversed one stays", a, b,
         {Line(0, -2, 10, -2), Line(10, -5, 0, -5), Line(0, -2, 10, -2)},
         {"(0,-2)-(10,-2)", "(10,-5)-(0,-5)", "(0,0)-(10,0)", "(0,-5)-(10,-5)", "(0,-6)-(10,-6)"}},
        {"a borehole without layers draws nothing", a, Borehole("B", 10, 0, 0, {}), {Line(1, 2, 3, 4)},
         {"(1,2)-(3,4)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DataType::_sLinkLine> lines = c.before;
        LinkDcLine(c.a, c.b, lines);
        EXPECT_EQ(c.after, Print(lines));
    }
}

TEST(TestEntries, RunSingleSteps)
{
    const auto a = Borehole("A", 0, 0, 10, {{"1-0-0", 5}, {"2-0-0", -10}});
    const auto b = Borehole("B", 100, 0, 10, {{"1-0-0", 5}, {"2-0-0", -20}});
    const auto c = Borehole("C", 0, 100, 10, {{"1-0-0", 5}, {"2-0-0", -30}});
    const auto empty = Borehole("E", 50, 50, 10, {});
    const auto shallow = Borehole("T", 25, 25, 10, {{"1-0-0", 6}});

    // testZK: completed inside the triangle; true also when the completion fails or is refused, with the
    // target left as it was.
    auto target = shallow;
    EXPECT_TRUE(testZK(a, b, c, target));
    EXPECT_EQ("1-0-0 10 5 | 2-0-0 5 -17.5", PrintLayers(target));
    const auto single1 = Borehole("A", 0, 0, 10, {{"1-0-0", -3}});
    const auto single2 = Borehole("B", 100, 0, 10, {{"2-0-0", -4}});
    target = Borehole("T", 50, -50, 10, {{"1-0-0", 6}});  // outside, nearest the edge A-B
    EXPECT_TRUE(testZK(single1, single2, c, target));
    EXPECT_EQ("1-0-0 10 6", PrintLayers(target));
    target = shallow;
    EXPECT_TRUE(testZK(a, empty, c, target));
    EXPECT_EQ("1-0-0 10 6", PrintLayers(target));

    // testBuildPrism: main and sub-layer prisms; a borehole without layers is refused.
    std::vector<DataType::_sPrism> prisms;
    EXPECT_TRUE(testBuildPrism(a, b, c, prisms));
    EXPECT_EQ((Lines{"1-0-0 (0,0 10..5) (100,0 10..5) (0,100 10..5)", "2-0-0 (0,0 5..-10) (100,0 5..-20) (0,100 5..-30)"}),
              seamjoin_test::PrintPrisms(prisms));
    EXPECT_FALSE(testBuildPrism(a, empty, c, prisms));
    EXPECT_EQ(2u, prisms.size());

    // testBulidZK and testAddLowZKDiCeng answer what their steps answer.
    auto v = Borehole("zkVir", 50, 0, 0, {});
    EXPECT_TRUE(testBulidZK(a, b, v));
    EXPECT_EQ("1-0-0 10 5 | 2-0-0 5 -15", PrintLayers(v));
    v = Borehole("zkVir", 50, 0, 0, {});
    EXPECT_FALSE(testBulidZK(a, empty, v));
    target = shallow;
    EXPECT_TRUE(testAddLowZKDiCeng(a, target));
    EXPECT_EQ("1-0-0 10 5 | 2-0-0 5 -10", PrintLayers(target));
    EXPECT_FALSE(testAddLowZKDiCeng(empty, target));
}
