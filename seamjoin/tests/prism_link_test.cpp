// Three-borehole linking: code comparisons, link crossing, name sequences, and prism trees printed one
// line per node. Unless a case says otherwise the boreholes stand at (0, 0), (10, 0) and (0, 10).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "seamjoin/prism_engine.h"
#include "seamjoin/prism_link.h"
#include "seamjoin_fixtures.h"

using DataType::_sLinkRegionPrism;
using DataType::_sZK;
using seamjoin_test::Borehole;
using Lines = std::vector<std::string>;

namespace {

std::string Point(const TriMesh::CKvPoint3d& p)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g,%g,%g)", p.x, p.y, p.z);
    return text;
}

/// "<kind><N if named> <code or root> [a,b) [c,d) [e,f)", with the used corners when `corners` is set:
/// " | top bottom" per slot in slot order.
void Print(const _sLinkRegionPrism& node, int depth, bool corners, Lines& lines)
{
    char text[160];
    std::snprintf(text, sizeof text, "%*s%d%s %s [%d,%d) [%d,%d) [%d,%d)", depth * 2, "", node.nType,
                  node.bNamed ? "N" : "", node.strBH.IsEmpty() ? "root" : static_cast<const char*>(node.strBH),
                  node.nRange1[0], node.nRange1[1], node.nRange2[0], node.nRange2[1], node.nRange3[0], node.nRange3[1]);
    std::string line = text;
    if (corners) {
        for (int i = 0; i < 4; ++i) {
            if (GetPrismCornerSource(node, i) != kCornerUnused)
                line += " | " + Point(node.ptTop[i]) + " " + Point(node.ptBottom[i]);
        }
    }
    lines.push_back(line);
    for (const _sLinkRegionPrism& child : node.vecChild)
        Print(child, depth + 1, corners, lines);
}

Lines Tree(const _sZK& a, const _sZK& b, const _sZK& c, bool corners = false)
{
    _sLinkRegionPrism root;
    LinkDcPrism(a, b, c, root);
    Lines lines;
    Print(root, 0, corners, lines);
    return lines;
}

_sZK At(int borehole, std::initializer_list<std::pair<const char*, double>> layers, double collar = 0.0)
{
    static const double xy[3][2] = {{0, 0}, {10, 0}, {0, 10}};
    const char* names[3] = {"Z0", "Z1", "Z2"};
    return Borehole(names[borehole], xy[borehole][0], xy[borehole][1], collar, layers);
}

}  // namespace

TEST(PrismCodes, CompareAndParent)
{
    struct Case {
        const char* a;
        const char* b;
        int compare;
        bool parent;
    };
    const Case cases[] = {
        {"2-0-0", "10-0-0", -1, false},  // numbers, not texts
        {"10-0-0", "2-0-0", 1, false},
        {"3-1-0", "3-1-0", 0, false},
        {"3-1", "3-1-0", 0, false},      // a missing number counts as 0
        {"3-01-0", "3-1-0", 0, false},
        {"4-0-0", "4-2-0", -1, true},
        {"4-0-0", "4-0-3", -1, true},
        {"4-2-0", "4-2-1", -1, false},
        {"4-2-0", "4-0-0", 1, false},
        {"4-0-0", "5-1-0", -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prism_detail::CompareDCCode(c.a, c.b), c.compare) << c.a << " " << c.b;
        EXPECT_EQ(prism_detail::IsParentDC(c.a, c.b), c.parent) << c.a << " " << c.b;
    }
}

TEST(PrismCodes, LinkCrossing)
{
    const int far = prism_detail::kNoPosition;
    struct Case {
        int a[3];
        int b[3];
        bool crossed;
    };
    const Case cases[] = {
        {{1, 1, 1}, {1, 1, 1}, false},    // identical
        {{1, 2, 3}, {1, 5, 3}, false},    // one index differs
        {{1, 2, 3}, {2, 3, 4}, false},    // same direction
        {{1, 2, 3}, {2, 1, 3}, true},     // opposite signs
        {{1, 2, 3}, {1, 3, 2}, true},     // a shared index, the other two opposite
        {{far, 2, 3}, {0, 3, 4}, true},   // the sentinel is a very large position
        {{far, 2, 3}, {0, 1, 2}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prism_detail::IsLinkCrossed(c.a, c.b), c.crossed);
}

namespace {

/// The merged sequence of borehole 0 as "code[top,end)*" (* merged).
std::string Merged(const _sZK& zk, const char* regionName)
{
    g_zkPrism[0] = zk;
    _sLinkRegionPrism region;
    region.bNamed = regionName[0] != '\0';
    region.strBH = regionName;
    region.nRange1[0] = 0;
    region.nRange1[1] = static_cast<int>(zk.vecDC.size());
    std::vector<prism_detail::PrismDCItem*> items;
    prism_detail::CPrismDCSequence sequence(region, 0);
    sequence.MergeRepeatedDC(items);
    std::string text;
    for (const prism_detail::PrismDCItem* item : items) {
        char entry[64];
        std::snprintf(entry, sizeof entry, "%s%s[%d,%d)%s", text.empty() ? "" : " ", static_cast<const char*>(item->strBH),
                      item->nTop, item->nEnd, item->bMerged ? "*" : "");
        text += entry;
    }
    prism_detail::FreeItems(items);
    return text;
}

}  // namespace

TEST(PrismSequence, RepeatedCodesMerge)
{
    EXPECT_EQ(Merged(Borehole("Z", 0, 0, 0, {{"A", -1}, {"B", -2}, {"A", -3}, {"C", -4}}), ""), "A[0,3)* C[3,4)");
    // A layer of the region's own code between the repeats keeps them apart.
    EXPECT_EQ(Merged(Borehole("Z", 0, 0, 0, {{"A", -1}, {"N", -2}, {"A", -3}}), "N"), "A[0,1) N[1,2) A[2,3)");
    // A, B, A, B: the thicker of the two repeated codes is merged first.
    EXPECT_EQ(Merged(Borehole("Z", 0, 0, 0, {{"A", -3}, {"B", -4}, {"A", -7}, {"B", -8}}), ""), "A[0,3)* B[3,4)");
    EXPECT_EQ(Merged(Borehole("Z", 0, 0, 0, {{"A", -1}, {"B", -4}, {"A", -5}, {"B", -8}}), ""), "A[0,1) B[1,4)*");
}

TEST(LinkDcPrism, UniformAndCommonRegions)
{
    // One layer at each borehole but not of one stratum: linked, not left as an empty leaf.
    EXPECT_EQ(Tree(At(0, {{"1-0-0", -2}}), At(1, {{"1-0-0", -3}}), At(2, {{"2-0-0", -1}})),
              (Lines{"0 root [0,1) [0,1) [0,1)",
                     "  2 1-0-0 [0,1) [0,1) [0,0)",
                     "  4 2-0-0 [1,1) [1,1) [0,1)"}));
    // One code everywhere: the root is a leaf.
    EXPECT_EQ(Tree(At(0, {{"1-0-0", -2}}), At(1, {{"1-0-0", -3}, {"1-0-0", -4}}), At(2, {{"1-0-0", -1}})),
              (Lines{"0 root [0,1) [0,2) [0,1)"}));
    // Identical sequences: one named leaf per group; the empty gaps between them add nothing.
    EXPECT_EQ(Tree(At(0, {{"1-0-0", -1}, {"2-0-0", -2}, {"3-0-0", -3}}),
                   At(1, {{"1-0-0", -2}, {"2-0-0", -3}, {"3-0-0", -5}}),
                   At(2, {{"1-0-0", -1}, {"2-0-0", -4}, {"3-0-0", -6}}), true),
              (Lines{"0 root [0,3) [0,3) [0,3) | (0,0,0) (0,0,-3) | (10,0,0) (10,0,-5) | (0,10,0) (0,10,-6)",
                     "  0N 1-0-0 [0,1) [0,1) [0,1) | (0,0,0) (0,0,-1) | (10,0,0) (10,0,-2) | (0,10,0) (0,10,-1)",
                     "  0N 2-0-0 [1,2) [1,2) [1,2) | (0,0,-1) (0,0,-2) | (10,0,-2) (10,0,-3) | (0,10,-1) (0,10,-4)",
                     "  0N 3-0-0 [2,3) [2,3) [2,3) | (0,0,-2) (0,0,-3) | (10,0,-3) (10,0,-5) | (0,10,-4) (0,10,-6)"}));
}

TEST(LinkDcPrism, CrossingTriplesKeepTheFlatterLink)
{
    // A lies flat at all three; linking B would need a steep plane and crosses A: B is dropped for good
    // and its layers become units of the gaps above and below A.
    EXPECT_EQ(Tree(At(0, {{"1-0-0", -2}, {"2-0-0", -4}}), At(1, {{"2-0-0", -1}, {"1-0-0", -3}}),
                   At(2, {{"1-0-0", -2}, {"2-0-0", -4}})),
              (Lines{"0 root [0,2) [0,2) [0,2)",
                     "  0N 1-0-0 [0,1) [1,2) [0,1)",
                     "  4 2-0-0 [0,0) [0,1) [0,0)",
                     "  2 2-0-0 [1,2) [2,2) [1,2)"}));
}

TEST(LinkDcPrism, RepeatedCodeSpansAnotherLayerAndIsSplitAgain)
{
    // A, X, A at borehole 0 and A once elsewhere: one group spanning X, split as a region named A into a
    // one-borehole lens of X pinched out at 0.4 of edges 0 and 2, at X's middle.
    EXPECT_EQ(Tree(At(0, {{"1-0-0", -1}, {"5-0-0", -2}, {"1-0-0", -4}}), At(1, {{"1-0-0", -4}}),
                   At(2, {{"1-0-0", -4}}), true),
              (Lines{"0 root [0,3) [0,1) [0,1) | (0,0,0) (0,0,-4) | (10,0,0) (10,0,-4) | (0,10,0) (0,10,-4)",
                     "  0N 1-0-0 [0,3) [0,1) [0,1) | (0,0,0) (0,0,-4) | (10,0,0) (10,0,-4) | (0,10,0) (0,10,-4)",
                     "    3 5-0-0 [1,2) [-1,-1) [-1,-1) | (0,0,-1) (0,0,-2) | (4,0,-1.5) (4,0,-1.5) | (0,4,-1.5) (0,4,-1.5)"}));
}

TEST(LinkDcPrism, UnnamedSplitMakesPairAndSingleUnits)
{
    // No code in all three: A at 0 and 1, B at 2 and 0, C at 1 and 2 give three pair units, each of zero
    // thickness at its third borehole (C at borehole 0's end boundary).
    EXPECT_EQ(Tree(At(0, {{"1-0-0", -1}, {"2-0-0", -2}}), At(1, {{"1-0-0", -1}, {"3-0-0", -2}}),
                   At(2, {{"2-0-0", -1}, {"3-0-0", -2}})),
              (Lines{"0 root [0,2) [0,2) [0,2)",
                     "  2 1-0-0 [0,1) [0,1) [0,0)",
                     "  2 2-0-0 [1,2) [1,1) [0,1)",
                     "  2 3-0-0 [2,2) [1,2) [1,2)"}));
    // Codes at one borehole each: single units, the smaller code first.
    EXPECT_EQ(Tree(At(0, {{"1-0-0", -1}, {"4-0-0", -2}}), At(1, {{"2-0-0", -1}}), At(2, {{"3-0-0", -1}})),
              (Lines{"0 root [0,2) [0,1) [0,1)",
                     "  4 1-0-0 [0,1) [0,0) [0,0)",
                     "  4 2-0-0 [1,1) [0,1) [0,0)",
                     "  4 3-0-0 [1,1) [1,1) [0,1)",
                     "  4 4-0-0 [1,2) [1,1) [1,1)"}));
    // A pair whose code is larger than every entry of the third borehole comes after them, at the third's
    // end boundary.
    EXPECT_EQ(Tree(At(0, {{"5-0-0", -1}, {"6-0-0", -2}}), At(1, {{"5-0-0", -1}}), At(2, {{"1-0-0", -1}})),
              (Lines{"0 root [0,2) [0,1) [0,1)",
                     "  4 1-0-0 [0,0) [0,0) [0,1)",
                     "  2 5-0-0 [0,1) [0,1) [1,1)",
                     "  4 6-0-0 [1,2) [1,1) [1,1)"}));
}

TEST(LinkDcPrism, NamedSplitMakesTwoBoreholeLenses)
{
    // X between the A layers at boreholes 0 and 1: one lens with corners at boreholes 0 and 1 and pinch
    // points on edges 1 and 2, 0.4 along from the lens boreholes at X's middle.
    const Lines tree = Tree(At(0, {{"1-0-0", -2}, {"5-0-0", -3}, {"1-0-0", -5}}),
                            At(1, {{"1-0-0", -2}, {"5-0-0", -3}, {"1-0-0", -5}}), At(2, {{"1-0-0", -5}}), true);
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[2], "    1 5-0-0 [1,2) [1,2) [-1,-1) | (0,0,-2) (0,0,-3) | (10,0,-2) (10,0,-3) | "
                       "(6,4,-2.5) (6,4,-2.5) | (0,4,-2.5) (0,4,-2.5)");
    // The region's bottom rises towards borehole 2 and meets the deep lens's level within 0.4 of edge 1:
    // the pinch point moves back to 0.6 of the way to the crossing.
    const Lines pulled = Tree(At(0, {{"1-0-0", -4}, {"5-0-0", -4.5}, {"1-0-0", -5}}),
                              At(1, {{"1-0-0", -4}, {"5-0-0", -4.5}, {"1-0-0", -5}}), At(2, {{"1-0-0", -0.5}}), true);
    ASSERT_EQ(pulled.size(), 3u);
    EXPECT_NE(pulled[2].find("| (9,1,-4.25) (9,1,-4.25) |"), std::string::npos) << pulled[2];
}

TEST(LinkDcPrism, DegenerateTriangles)
{
    // A borehole without layers: the root with its bottom at that collar, no children.
    EXPECT_EQ(Tree(At(0, {{"1-0-0", -1}, {"2-0-0", -2}}), At(1, {}, 3.0), At(2, {{"2-0-0", -1}}), true),
              (Lines{"0 root [0,2) [0,0) [0,1) | (0,0,0) (0,0,-2) | (10,0,3) (10,0,3) | (0,10,0) (0,10,-1)"}));
    // Boreholes 0 and 1 at one position: a one-borehole lens at borehole 0 puts its edge-0 pinch point at
    // the borehole itself.
    const _sZK a = Borehole("Z0", 0, 0, 0, {{"1-0-0", -1}, {"5-0-0", -2}, {"1-0-0", -4}});
    const _sZK b = Borehole("Z1", 0, 0, 0, {{"1-0-0", -4}});
    const _sZK c = Borehole("Z2", 0, 10, 0, {{"1-0-0", -4}});
    const Lines tree = Tree(a, b, c, true);
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_NE(tree[2].find("| (0,0,-1.5) (0,0,-1.5) | (0,4,-1.5) (0,4,-1.5)"), std::string::npos) << tree[2];
}

namespace {

bool Finite(const TriMesh::CKvPoint3d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

/// Checks one node against its parent and the corner table; counts failures into `errors`.
void CheckNode(const _sLinkRegionPrism& node, const _sLinkRegionPrism* parent, const _sZK zk[3], std::string& errors)
{
    for (int b = 0; b < 3 && parent != nullptr; ++b) {
        const int* r = prism_detail::RangeOf(node, b);
        const int* p = prism_detail::RangeOf(*parent, b);
        if (r[0] != -1 && p[0] != -1 && (r[0] < p[0] || r[1] > p[1]))
            errors += "range outside its parent; ";
    }
    for (int i = 0; i < 4; ++i) {
        const PrismCornerSource source = GetPrismCornerSource(node, i);
        const TriMesh::CKvPoint3d& top = node.ptTop[i];
        const TriMesh::CKvPoint3d& bottom = node.ptBottom[i];
        if (!Finite(top) || !Finite(bottom))
            errors += "NaN corner; ";
        if (source == kCornerUnused)
            continue;
        if (!node.strBH.IsEmpty() && node.vecChild.empty() && top.z < bottom.z - 1e-9)
            errors += "top below bottom; ";
        if (source <= kCornerBorehole2) {
            if (top.x != zk[source].dX || top.y != zk[source].dY)
                errors += "borehole corner off its borehole; ";
        } else {
            const int edge = source - kCornerPinchEdge0;
            const _sZK& a = zk[edge];
            const _sZK& b = zk[(edge + 1) % 3];
            const double cross = (b.dX - a.dX) * (top.y - a.dY) - (b.dY - a.dY) * (top.x - a.dX);
            if (std::fabs(cross) > 1e-6 || top.x != bottom.x || top.y != bottom.y || top.z != bottom.z)
                errors += "pinch point off its edge; ";
        }
    }
    for (const _sLinkRegionPrism& child : node.vecChild)
        CheckNode(child, &node, zk, errors);
}

}  // namespace

TEST(LinkDcPrism, RandomTriplesGiveSoundTrees)
{
    std::mt19937 random(31);
    const char* codes[] = {"1-0-0", "2-0-0", "2-1-0", "3-0-0", "4-0-0", "4-0-1", "6-0-0"};
    int lenses = 0, pairs = 0;
    for (int trial = 0; trial < 400; ++trial) {
        _sZK zk[3];
        for (int b = 0; b < 3; ++b) {
            zk[b].strName = "Z";
            zk[b].dX = (random() % 200) / 10.0;
            zk[b].dY = (random() % 200) / 10.0;
            if (trial % 50 == 0 && b == 1) {
                zk[1].dX = zk[0].dX;  // now and then two boreholes at one position
                zk[1].dY = zk[0].dY;
            }
            zk[b].dLevel = 20.0 + (random() % 50) / 10.0;
            double top = zk[b].dLevel;
            const int count = 1 + static_cast<int>(random() % 12);
            int code = 0;
            for (int k = 0; k < count; ++k) {
                code = std::min(6, code + static_cast<int>(random() % 3));
                if (random() % 6 == 0)
                    code = static_cast<int>(random() % 7);  // now and then out of order
                DataType::_sZKDC dc;
                dc.strBH = codes[code];
                dc.dTop = top;
                dc.dBottom = top - 0.2 - (random() % 30) / 10.0;
                dc.dThick = dc.dTop - dc.dBottom;
                top = dc.dBottom;
                zk[b].vecDC.push_back(dc);
            }
        }
        _sLinkRegionPrism root;
        LinkDcPrism(zk[0], zk[1], zk[2], root);
        std::string errors;
        CheckNode(root, nullptr, zk, errors);
        ASSERT_TRUE(errors.empty()) << "trial " << trial << ": " << errors;
        std::vector<const _sLinkRegionPrism*> stack{&root};
        while (!stack.empty()) {
            const _sLinkRegionPrism* n = stack.back();
            stack.pop_back();
            lenses += n->nType == PRISM_LENS1 || n->nType == PRISM_LENS2 ? 1 : 0;
            pairs += n->nType == PRISM_PAIR ? 1 : 0;
            for (const _sLinkRegionPrism& c : n->vecChild)
                stack.push_back(&c);
        }
    }
    EXPECT_GT(lenses, 0);  // the random sites reach every split
    EXPECT_GT(pairs, 0);
}
