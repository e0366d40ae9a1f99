// Two-borehole linking: region trees printed one line per node. Boreholes stand at (0, 0) and (10, 0)
// unless a case says otherwise, so each corner prints as (plan distance, level).

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "seamjoin/link_boundaries.h"
#include "seamjoin/link_dc.h"
#include "seamjoin_fixtures.h"

using seamjoin_test::Borehole;
using seamjoin_test::PrintTree;
using Lines = std::vector<std::string>;

namespace {

Lines Link(const DataType::_sZK& a, const DataType::_sZK& b, int maxDepth = 1000)
{
    DataType::_sLinkRegion root;
    LinkDc(a, b, root);
    return PrintTree(root, maxDepth);
}

}  // namespace

// Boundary b lies above layer b; the layer count names the bottom of the last layer. Negative results
// answer -1.
TEST(LinkBoundaries, LayersAndBoundariesConvertBothWays)
{
    struct Case
    {
        int index;
        bool flag;
        int layerToBoundary;
        int boundaryToLayer;
    };
    const Case cases[] = {
        {0, true, 0, 0},  {0, false, 1, -1}, {3, true, 3, 3},    {3, false, 4, 2},
        {-1, true, -1, -1}, {-1, false, 0, -1}, {-2, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << (c.flag ? " set" : " clear"));
        EXPECT_EQ(c.layerToBoundary, seamjoin::LayerToBoundary(c.index, c.flag));
        EXPECT_EQ(c.boundaryToLayer, seamjoin::BoundaryToLayer(c.index, c.flag));
    }
    // Every layer of a column: its two boundaries lead back to it, and their levels are its top and bottom.
    const auto zk = Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"2-0-0", -5}, {"3-0-0", -6}});
    for (int layer = 0; layer < 3; ++layer) {
        SCOPED_TRACE(layer);
        const int above = seamjoin::LayerToBoundary(layer, true), below = seamjoin::LayerToBoundary(layer, false);
        EXPECT_EQ(layer, seamjoin::BoundaryToLayer(above, true));
        EXPECT_EQ(layer, seamjoin::BoundaryToLayer(below, false));
        EXPECT_EQ(zk.vecDC[static_cast<size_t>(layer)].dTop, seamjoin::BoundaryLevel(zk, above));
        EXPECT_EQ(zk.vecDC[static_cast<size_t>(layer)].dBottom, seamjoin::BoundaryLevel(zk, below));
    }
}

TEST(LinkDc, EqualCodesInEqualOrderGiveOneNamedLeafPerLayer)
{
    const auto a = Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"2-0-0", -5}, {"3-0-0", -6}});
    const auto b = Borehole("B", 10, 0, 1, {{"1-0-0", -1}, {"2-0-0", -3}, {"3-0-0", -7}});
    EXPECT_EQ((Lines{
                  "0 root [0,3) [0,3) top (0,0) (10,1) bottom (0,-6) (10,-7)",
                  "  0N 1-0-0 [0,1) [0,1) top (0,0) (10,1) bottom (0,-2) (10,-1)",
                  "  0N 2-0-0 [1,2) [1,2) top (0,-2) (10,-1) bottom (0,-5) (10,-3)",
                  "  0N 3-0-0 [2,3) [2,3) top (0,-5) (10,-3) bottom (0,-6) (10,-7)",
              }),
              Link(a, b));
}

// Without a common code the runs of both sides are interleaved by the numbers of their codes (9-0-0 above
// 10-0-0, where byte order would put 10-0-0 first); each ends against the other side's boundary. Codes
// with equal numbers but different texts are different layers.
TEST(LinkDc, RunsWithoutCommonCodeFollowTheLayerNumbers)
{
    struct Case
    {
        const char* name;
        DataType::_sZK a;
        DataType::_sZK b;
        Lines tree;
    };
    const Case cases[] = {
        {"9 above 10",
         Borehole("A", 0, 0, 0, {{"2-0-0", -1}, {"9-0-0", -3}}),
         Borehole("B", 10, 0, 0, {{"1-0-0", -2}, {"10-0-0", -4}}),
         {
             "0 root [0,2) [0,2) top (0,0) (10,0) bottom (0,-3) (10,-4)",
             "  2 1-0-0 [0,0) [0,1) top (0,0) (10,0) bottom (0,0) (10,-2)",
             "  2 2-0-0 [0,1) [1,1) top (0,0) (10,-2) bottom (0,-1) (10,-2)",
             "  2 9-0-0 [1,2) [1,1) top (0,-1) (10,-2) bottom (0,-3) (10,-2)",
             "  2 10-0-0 [2,2) [1,2) top (0,-3) (10,-2) bottom (0,-3) (10,-4)",
         }},
        {"equal numbers, other text",
         Borehole("A", 0, 0, 0, {{"3-1-0", -1}, {"5-0-0", -2}}),
         Borehole("B", 10, 0, 0, {{"3-01-0", -1}, {"4-0-0", -3}}),
         {
             "0 root [0,2) [0,2) top (0,0) (10,0) bottom (0,-2) (10,-3)",
             "  2 3-01-0 [0,0) [0,1) top (0,0) (10,0) bottom (0,0) (10,-1)",
             "  2 3-1-0 [0,1) [1,1) top (0,0) (10,-1) bottom (0,-1) (10,-1)",
             "  2 4-0-0 [1,1) [1,2) top (0,-1) (10,-1) bottom (0,-1) (10,-3)",
             "  2 5-0-0 [1,2) [2,2) top (0,-1) (10,-3) bottom (0,-2) (10,-3)",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tree, Link(c.a, c.b));
    }
}

// Of two crossing links the one joining the more distant mid-levels is dropped, on a tie the later pair;
// the dropped layers become runs of the gaps above and below the kept group.
TEST(LinkDc, CrossingPairs)
{
    struct Case
    {
        const char* name;
        DataType::_sZK b;
        Lines tree;
    };
    const auto a = Borehole("A", 0, 0, 0, {{"1-0-0", -1}, {"2-0-0", -4}});
    const Case cases[] = {
        {"1-0-0 further apart",
         Borehole("B", 10, 0, 0, {{"2-0-0", -2}, {"1-0-0", -3}}),
         {
             "0 root [0,2) [0,2) top (0,0) (10,0) bottom (0,-4) (10,-3)",
             "  0N 2-0-0 [1,2) [0,1) top (0,-1) (10,0) bottom (0,-4) (10,-2)",
             "  2 1-0-0 [0,1) [0,0) top (0,0) (10,0) bottom (0,-1) (10,0)",
             "  2 1-0-0 [2,2) [1,2) top (0,-4) (10,-2) bottom (0,-4) (10,-3)",
         }},
        {"equal differences",
         Borehole("B", 10, 0, 0, {{"2-0-0", -1}, {"1-0-0", -4}}),
         {
             "0 root [0,2) [0,2) top (0,0) (10,0) bottom (0,-4) (10,-4)",
             "  0N 1-0-0 [0,1) [1,2) top (0,0) (10,-1) bottom (0,-1) (10,-4)",
             "  2 2-0-0 [0,0) [0,1) top (0,0) (10,0) bottom (0,0) (10,-1)",
             "  2 2-0-0 [1,2) [2,2) top (0,-1) (10,-4) bottom (0,-4) (10,-4)",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tree, Link(a, c.b));
    }
}

// A code repeated on one side becomes one named run over everything between; what lies inside pinches
// out, here pulled back by the run's bottom line, which falls to the other borehole's boundary.
TEST(LinkDc, RepeatedCodeIsMergedIntoOneNamedRun)
{
    const auto a = Borehole("A", 0, 0, 0, {{"1-0-0", -1}, {"3-0-0", -2}, {"1-0-0", -2.5}});
    const auto b = Borehole("B", 10, 0, 0, {{"5-0-0", -6}});
    EXPECT_EQ((Lines{
                  "0 root [0,3) [0,1) top (0,0) (10,0) bottom (0,-2.5) (10,-6)",
                  "  2N 1-0-0 [0,3) [0,0) top (0,0) (10,0) bottom (0,-2.5) (10,0)",
                  "    1 3-0-0 [1,2) [-1,-1) top (0,-1) (2.4,-1.5) bottom (0,-2) (2.4,-1.5)",
                  "  2 5-0-0 [3,3) [0,1) top (0,-2.5) (10,0) bottom (0,-2.5) (10,-6)",
              }),
              Link(a, b));
}

// Of several repeated codes only the last two (in the order of their first run) compete, by summed
// thickness; 1-0-0 is the thickest but takes no part. The chosen code is merged first, which leaves the
// others unrepeated.
TEST(LinkDc, OnlyTheLastTwoRepeatedCodesCompete)
{
    const auto b = Borehole("B", 10, 0, 0, {{"9-0-0", -10}});
    const auto lastWins = Borehole("A", 0, 0, 0,
                                   {{"1-0-0", -5}, {"2-0-0", -6}, {"3-0-0", -7}, {"1-0-0", -12}, {"2-0-0", -13},
                                    {"3-0-0", -15}});
    EXPECT_EQ((Lines{
                  "0 root [0,6) [0,1) top (0,0) (10,0) bottom (0,-15) (10,-10)",
                  "  2 1-0-0 [0,1) [0,0) top (0,0) (10,0) bottom (0,-5) (10,0)",
                  "  2 2-0-0 [1,2) [0,0) top (0,-5) (10,0) bottom (0,-6) (10,0)",
                  "  2N 3-0-0 [2,6) [0,0) top (0,-6) (10,0) bottom (0,-15) (10,0)",
                  "    1 1-0-0 [3,4) [-1,-1) top (0,-7) (2.2,-9.5) bottom (0,-12) (2.2,-9.5)",
                  "    1 2-0-0 [4,5) [-1,-1) top (0,-12) (1,-12.5) bottom (0,-13) (1,-12.5)",
                  "  2 9-0-0 [6,6) [0,1) top (0,-15) (10,0) bottom (0,-15) (10,-10)",
              }),
              Link(lastWins, b));

    const auto beforeLastWins = Borehole("A", 0, 0, 0,
                                         {{"1-0-0", -5}, {"2-0-0", -7}, {"3-0-0", -8}, {"1-0-0", -12}, {"2-0-0", -14},
                                          {"3-0-0", -15}});
    EXPECT_EQ((Lines{
                  "0 root [0,6) [0,1) top (0,0) (10,0) bottom (0,-15) (10,-10)",
                  "  2 1-0-0 [0,1) [0,0) top (0,0) (10,0) bottom (0,-5) (10,0)",
                  "  2N 2-0-0 [1,5) [0,0) top (0,-5) (10,0) bottom (0,-14) (10,0)",
                  "  2 3-0-0 [5,6) [0,0) top (0,-14) (10,0) bottom (0,-15) (10,0)",
                  "  2 9-0-0 [6,6) [0,1) top (0,-15) (10,0) bottom (0,-15) (10,-10)",
              }),
              Link(beforeLastWins, b, 1));
}

// The group 1-0-0 spans 2-0-0 on both sides and is split at it; its own layers at the ends of both
// ranges are left out of the first and the last gap, which are then empty and not made.
TEST(LinkDc, NamedRegionSplitAtACommonCodeInsideIt)
{
    const auto a = Borehole("A", 0, 0, 0, {{"1-0-0", -1}, {"2-0-0", -2}, {"1-0-0", -10}});
    const auto b = Borehole("B", 10, 0, 0, {{"1-0-0", -8}, {"2-0-0", -9}, {"1-0-0", -10}});
    EXPECT_EQ((Lines{
                  "0 root [0,3) [0,3) top (0,0) (10,0) bottom (0,-10) (10,-10)",
                  "  0N 1-0-0 [0,3) [0,3) top (0,0) (10,0) bottom (0,-10) (10,-10)",
                  "    0N 2-0-0 [1,2) [1,2) top (0,-1) (10,-8) bottom (0,-2) (10,-9)",
              }),
              Link(a, b));
}

// A layer inside the group pinches out at half the distance unless the level line from its borehole meets
// the group's top or bottom line first; then it stops at 0.6 of the way to that meeting. Boreholes at one
// plan position put the pinch-out at that position.
TEST(LinkDc, PinchOutPoints)
{
    struct Case
    {
        const char* name;
        DataType::_sZK a;
        DataType::_sZK b;
        Lines tree;
    };
    const Case cases[] = {
        {"pulled back by the top line from borehole 1",
         Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"2-0-0", -3}, {"1-0-0", -5}}),
         Borehole("B", 10, 0, -8, {{"1-0-0", -9}}),
         {
             "0 root [0,3) [0,1) top (0,0) (10,-8) bottom (0,-5) (10,-9)",
             "  0N 1-0-0 [0,3) [0,1) top (0,0) (10,-8) bottom (0,-5) (10,-9)",
             "    1 2-0-0 [1,2) [-1,-1) top (0,-2) (1.875,-2.5) bottom (0,-3) (1.875,-2.5)",
         }},
        {"pulled back by the top line from borehole 2",
         Borehole("A", 0, 0, -8, {{"1-0-0", -9}}),
         Borehole("B", 10, 0, 0, {{"1-0-0", -2}, {"2-0-0", -3}, {"1-0-0", -5}}),
         {
             "0 root [0,1) [0,3) top (0,-8) (10,0) bottom (0,-9) (10,-5)",
             "  0N 1-0-0 [0,1) [0,3) top (0,-8) (10,0) bottom (0,-9) (10,-5)",
             "    1 2-0-0 [-1,-1) [1,2) top (8.125,-2.5) (10,-2) bottom (8.125,-2.5) (10,-3)",
         }},
        {"at half the distance",
         Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"2-0-0", -3}, {"1-0-0", -5}}),
         Borehole("B", 10, 0, 0, {{"1-0-0", -5}}),
         {
             "0 root [0,3) [0,1) top (0,0) (10,0) bottom (0,-5) (10,-5)",
             "  0N 1-0-0 [0,3) [0,1) top (0,0) (10,0) bottom (0,-5) (10,-5)",
             "    1 2-0-0 [1,2) [-1,-1) top (0,-2) (5,-2.5) bottom (0,-3) (5,-2.5)",
         }},
        {"boreholes at one plan position",
         Borehole("A", 0, 0, 0, {{"1-0-0", -2}, {"2-0-0", -3}, {"1-0-0", -5}}),
         Borehole("B", 0, 0, -8, {{"1-0-0", -9}}),
         {
             "0 root [0,3) [0,1) top (0,0) (0,-8) bottom (0,-5) (0,-9)",
             "  0N 1-0-0 [0,3) [0,1) top (0,0) (0,-8) bottom (0,-5) (0,-9)",
             "    1 2-0-0 [1,2) [-1,-1) top (0,-2) (0,-2.5) bottom (0,-3) (0,-2.5)",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tree, Link(c.a, c.b));
    }
}

TEST(LinkDc, PinchOutPointLiesOnThePlanLineBetweenTheBoreholes)
{
    const auto a = Borehole("A", 100, 200, 0, {{"1-0-0", -2}, {"2-0-0", -3}, {"1-0-0", -5}});
    const auto b = Borehole("B", 106, 208, 0, {{"1-0-0", -5}});
    DataType::_sLinkRegion root;
    LinkDc(a, b, root);
    ASSERT_EQ(1u, root.vecChild.size());
    ASSERT_EQ(1u, root.vecChild[0].vecChild.size());
    const TriMesh::CKvPoint3d pinch = root.vecChild[0].vecChild[0].ptTop[1];
    EXPECT_DOUBLE_EQ(103.0, pinch.x);
    EXPECT_DOUBLE_EQ(204.0, pinch.y);
    EXPECT_DOUBLE_EQ(-2.5, pinch.z);
}

// A borehole without layers gives the root alone: an empty range on that side, its collar as bottom.
TEST(LinkDc, BoreholeWithoutLayersGivesARootWithoutChildren)
{
    const auto none = Borehole("A", 0, 0, 3, {});
    const auto b = Borehole("B", 10, 0, 0, {{"1-0-0", -2}, {"2-0-0", -4}});
    EXPECT_EQ((Lines{"0 root [0,0) [0,2) top (0,3) (10,0) bottom (0,3) (10,-4)"}), Link(none, b));
    EXPECT_EQ((Lines{"0 root [0,2) [0,0) top (10,0) (0,3) bottom (10,-4) (0,3)"}), Link(b, none));
    EXPECT_EQ((Lines{"0 root [0,0) [0,0) top (0,3) (0,3) bottom (0,3) (0,3)"}), Link(none, none));
}

// Random columns drawn from a small code set: every call ends, every child's ranges lie inside its
// parent's, and no corner is NaN.
TEST(LinkDc, RandomColumnsGiveNestedFiniteTrees)
{
    std::mt19937 random(20261214u);
    const char* codes[] = {"1-0-0", "2-0-0", "2-1-0", "3-0-0", "10-0-0"};
    auto column = [&](const char* name, double x) {
        DataType::_sZK zk;
        zk.strName = name;
        zk.dX = x;
        zk.dLevel = 0.0;
        const int count = 1 + static_cast<int>(random() % 12);
        double top = 0.0;
        for (int k = 0; k < count; ++k) {
            DataType::_sZKDC dc;
            dc.strBH = codes[random() % 5];
            dc.dTop = top;
            dc.dBottom = top - 0.5 - static_cast<double>(random() % 40) / 10.0;
            dc.dThick = dc.dTop - dc.dBottom;
            zk.vecDC.push_back(dc);
            top = dc.dBottom;
        }
        return zk;
    };
    auto inside = [](const int child[2], const int parent[2]) {
        if (child[0] == -1 && child[1] == -1)
            return true;
        return child[0] <= child[1] && parent[0] <= child[0] && child[1] <= parent[1];
    };
    for (int run = 0; run < 300; ++run) {
        const DataType::_sZK a = column("A", 0.0);
        const DataType::_sZK b = column("B", run % 7 == 0 ? 0.0 : 10.0);
        DataType::_sLinkRegion root;
        LinkDc(a, b, root);
        std::vector<const DataType::_sLinkRegion*> pending{&root};
        while (!pending.empty()) {
            const DataType::_sLinkRegion& region = *pending.back();
            pending.pop_back();
            for (int side = 0; side < 2; ++side) {
                ASSERT_FALSE(std::isnan(region.ptTop[side].x) || std::isnan(region.ptTop[side].z));
                ASSERT_FALSE(std::isnan(region.ptBottom[side].x) || std::isnan(region.ptBottom[side].z));
            }
            for (const DataType::_sLinkRegion& child : region.vecChild) {
                ASSERT_TRUE(inside(child.nRange1, region.nRange1)) << "run " << run << " " << child.strBH;
                ASSERT_TRUE(inside(child.nRange2, region.nRange2)) << "run " << run << " " << child.strBH;
                pending.push_back(&child);
            }
        }
    }
}
