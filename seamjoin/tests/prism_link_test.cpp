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

namespace {

/// The value at (x, y) of a lens's top (or bottom): the planes of its corner triangles (0, 1, 2) and
/// (0, 2, 3). False outside both.
bool LensLevel(const _sLinkRegionPrism& lens, bool top, double x, double y, double& z)
{
    const TriMesh::CKvPoint3d* p = top ? lens.ptTop : lens.ptBottom;
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : triangles) {
        const TriMesh::CKvPoint3d &a = p[t[0]], &b = p[t[1]], &c = p[t[2]];
        const double d = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(d) < 1e-12)
            continue;
        const double u = ((x - a.x) * (c.y - a.y) - (y - a.y) * (c.x - a.x)) / d;
        const double v = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / d;
        if (u < -1e-9 || v < -1e-9 || u + v > 1.0 + 1e-9)
            continue;
        z = a.z + u * (b.z - a.z) + v * (c.z - a.z);
        return true;
    }
    return false;
}

/// How far, at worst, the lower of two sibling lenses rises above the upper one, sampled over a fine grid
/// of the triangle of the three boreholes; 0 where they never share a plan point. The upper lens is the
/// one with the higher top at the first borehole both hold.
double WorstLensOverlap(const _sLinkRegionPrism& a, const _sLinkRegionPrism& b, const _sZK zk[3])
{
    int shared = 0;
    while (shared < 2 && (prism_detail::RangeOf(a, shared)[0] == -1 || prism_detail::RangeOf(b, shared)[0] == -1))
        ++shared;
    double za = 0.0, zb = 0.0;
    LensLevel(a, true, zk[shared].dX, zk[shared].dY, za);
    LensLevel(b, true, zk[shared].dX, zk[shared].dY, zb);
    const _sLinkRegionPrism& upper = za >= zb ? a : b;
    const _sLinkRegionPrism& lower = za >= zb ? b : a;
    double worst = 0.0;
    const int n = 240;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; i + j <= n; ++j) {
            const double u = static_cast<double>(i) / n, v = static_cast<double>(j) / n;
            const double x = zk[0].dX + u * (zk[1].dX - zk[0].dX) + v * (zk[2].dX - zk[0].dX);
            const double y = zk[0].dY + u * (zk[1].dY - zk[0].dY) + v * (zk[2].dY - zk[0].dY);
            double bottom, top;
            if (LensLevel(upper, false, x, y, bottom) && LensLevel(lower, true, x, y, top))
                worst = std::max(worst, top - bottom);
        }
    }
    return worst;
}

/// Every pair of two-borehole lenses of one parent in the tree, of one borehole pair when `samePair`.
void SiblingLensPairs(const _sLinkRegionPrism& node,
                      std::vector<std::pair<const _sLinkRegionPrism*, const _sLinkRegionPrism*>>& pairs,
                      bool samePair = true)
{
    for (size_t i = 0; i < node.vecChild.size(); ++i) {
        for (size_t j = i + 1; j < node.vecChild.size(); ++j) {
            const _sLinkRegionPrism &a = node.vecChild[i], &b = node.vecChild[j];
            bool take = a.nType == PRISM_LENS2 && b.nType == PRISM_LENS2;
            for (int k = 0; k < 3 && take && samePair; ++k)
                take = (prism_detail::RangeOf(a, k)[0] == -1) == (prism_detail::RangeOf(b, k)[0] == -1);
            if (take)
                pairs.emplace_back(&a, &b);
        }
        SiblingLensPairs(node.vecChild[i], pairs, samePair);
    }
}

}  // namespace

TEST(LinkDcPrism, LensesOfOnePairStayInTheirOrder)
{
    // Three boreholes of a surveyed site: 3-1-0 above 3-2-0 inside 3-0-0 at the second and third, whose
    // layers drop some 20 m between them; the first holds no 3-0-0. Placed on their own, the upper lens
    // pinches out nearer the second borehole and farther from the third than the lower one, and the lower
    // lens's top rises through the upper lens's bottom by 3 cm. Both now pinch out at common points, each
    // at its own middle.
    const _sZK zk[3] = {
        Borehole("H4", -144.11127280882255, 441.45217657278255, 48.355454905493566,
                 {{"1-0-0", 45.700686217059236}, {"2-0-0", 41.411349904115582}}),
        Borehole("H3", -140.58558740422342, 447.9722782405513, 48.339644908290261,
                 {{"1-0-0", 45.68278951355741}, {"2-0-0", 45.599829272839898}, {"3-0-0", 45.544765493333998},
                  {"3-1-0", 45.179454476359965}, {"3-0-0", 45.141922586607016}, {"3-2-0", 45.082742600065863},
                  {"3-0-0", 45.027678820559963}, {"4-0-0", 40.300885419707427}}),
        Borehole("H2", -146.30801064507506, 440.91992554437547, 48.357020619921272,
                 {{"1-0-0", 45.701307085253099}, {"2-0-0", 41.413671525412987}, {"3-0-0", 25.393671525412987},
                  {"3-1-0", 25.012651968091834}, {"3-0-0", 16.992651968091835}, {"3-2-0", 16.917763441203562},
                  {"3-0-0", 0.897763441203562}, {"4-0-0", -3.8315958592795081}})};
    _sLinkRegionPrism root;
    LinkDcPrism(zk[0], zk[1], zk[2], root);
    std::vector<std::pair<const _sLinkRegionPrism*, const _sLinkRegionPrism*>> pairs;
    SiblingLensPairs(root, pairs);
    ASSERT_EQ(pairs.size(), 1u);
    const _sLinkRegionPrism& upper = *pairs[0].first;
    const _sLinkRegionPrism& lower = *pairs[0].second;
    EXPECT_EQ(std::string(upper.strBH), "3-1-0");
    EXPECT_EQ(std::string(lower.strBH), "3-2-0");
    for (int slot : {0, 3}) {  // the pinch points on edges 0 and 2
        EXPECT_EQ(upper.ptTop[slot].x, lower.ptTop[slot].x);
        EXPECT_EQ(upper.ptTop[slot].y, lower.ptTop[slot].y);
    }
    // Each lens keeps its middle at the borehole it pinches out from.
    EXPECT_NEAR(upper.ptTop[0].z, (45.544765493333998 + 45.179454476359965) / 2.0, 1e-9);
    EXPECT_NEAR(lower.ptTop[0].z, (45.141922586607016 + 45.082742600065863) / 2.0, 1e-9);
    EXPECT_NEAR(upper.ptTop[3].z, (25.393671525412987 + 25.012651968091834) / 2.0, 1e-9);
    EXPECT_NEAR(lower.ptTop[3].z, (16.992651968091835 + 16.917763441203562) / 2.0, 1e-9);
    EXPECT_LE(WorstLensOverlap(upper, lower, zk), 1e-7);
}

TEST(LinkDcPrism, LensesOfTwoPairsStayInTheirOrder)
{
    // Three boreholes of a generated site inside 5-0-0: a 4-0-0 lens at K and N and, below it at K, a
    // 5-1-0 lens at K and M, which rises 7 m towards M. Placed on its own, the 5-1-0 lens rises through
    // the 4-0-0 lens near K; now it pinches out nearer its boreholes. Every order of the three boreholes.
    const _sZK K = Borehole("K", 82.158518222402847, 104.25843895358409, 51.167874394651086,
                            {{"1-0-0", 46.680206001851147}, {"2-0-0", 43.189269107198733}, {"3-0-0", 38.299268671169358},
                             {"4-0-0", 35.661791414370938}, {"5-0-0", 34.029330477175876}, {"4-0-0", 31.391853220377453},
                             {"5-0-0", 29.436534796097874}, {"5-1-0", 28.707586906004327}, {"5-0-0", 25.784609269584958}});
    const _sZK M = Borehole("M", 61.587744913886532, 71.587262186190856, 50.923077165016274,
                            {{"1-0-0", 46.460927284728065}, {"2-0-0", 43.071314719396817}, {"3-0-0", 38.202591106497849},
                             {"5-0-0", 36.3155362492124}, {"5-1-0", 35.066416876513408}, {"5-0-0", 32.245834590585233}});
    const _sZK N = Borehole("N", 24.90927428868412, 134.48774380264169, 51.467120106277321,
                            {{"1-0-0", 46.80636626767884}, {"2-0-0", 43.365029881891928}, {"3-0-0", 38.518715136849522},
                             {"4-0-0", 35.929099251366182}, {"5-0-0", 35.441623192845491}, {"4-0-0", 32.85200730736215},
                             {"5-0-0", 28.259260189462942}});
    const _sZK* orders[6][3] = {{&K, &M, &N}, {&M, &N, &K}, {&N, &K, &M}, {&K, &N, &M}, {&N, &M, &K}, {&M, &K, &N}};
    for (const auto& order : orders) {
        const _sZK zk[3] = {*order[0], *order[1], *order[2]};
        _sLinkRegionPrism root;
        LinkDcPrism(zk[0], zk[1], zk[2], root);
        std::vector<std::pair<const _sLinkRegionPrism*, const _sLinkRegionPrism*>> pairs;
        SiblingLensPairs(root, pairs, false);
        ASSERT_EQ(pairs.size(), 1u) << zk[0].strName << zk[1].strName << zk[2].strName;
        EXPECT_LE(WorstLensOverlap(*pairs[0].first, *pairs[0].second, zk), 1e-7)
            << zk[0].strName << zk[1].strName << zk[2].strName;
    }
}

TEST(LinkDcPrism, RandomLensPairsNeverPassThroughEachOther)
{
    // Two lenses inside one main layer, the layers dipping steeply and differently between the boreholes.
    // Even trials: both lenses at two boreholes, the third holding the main layer thinly or not at all. Odd
    // trials: every borehole holds the main layer, the upper lens at one pair of boreholes, the lower at
    // another. Wherever two lenses share plan points, the lower one's top stays below the upper one's
    // bottom.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared[2] = {0, 0};
    for (int trial = 0; trial < 1200; ++trial) {
        _sZK zk[3];
        const bool otherPairs = trial % 2 == 1;
        const int third = static_cast<int>(random() % 3);
        for (int b = 0; b < 3; ++b) {
            zk[b].strName = "Z";
            zk[b].dX = 20.0 * unit(random);
            zk[b].dY = 20.0 * unit(random);
            zk[b].dLevel = 50.0;
            std::vector<std::pair<const char*, double>> layers;
            double level = 50.0 - 0.1 - 5.0 * unit(random);
            layers.emplace_back("1-0-0", level);
            if (b == third && !otherPairs) {
                if (random() % 2 == 0)
                    layers.emplace_back("3-0-0", level - 0.05 - 20.0 * unit(random));
            } else {
                // 3-0-0, 3-1-0, 3-0-0, 3-2-0, 3-0-0, each from very thin to many metres; with lenses of
                // two pairs, the borehole after `third` lacks the upper lens and the one before it the
                // lower lens.
                const char* codes[5] = {"3-0-0", "3-1-0", "3-0-0", "3-2-0", "3-0-0"};
                for (int k = 0; k < 5; ++k) {
                    const double thick = random() % 3 == 0 ? 0.02 + 0.1 * unit(random) : 0.1 + 15.0 * unit(random);
                    level -= thick;
                    const bool skip = otherPairs && ((k == 1 && b == (third + 1) % 3) || (k == 3 && b == (third + 2) % 3));
                    if (skip || (k > 0 && std::string(layers.back().first) == codes[k]))
                        layers.back().second = level;  // the main layer goes on through the missing lens
                    else
                        layers.emplace_back(codes[k], level);
                }
            }
            layers.emplace_back("4-0-0", level - 5.0);
            double top = zk[b].dLevel;
            for (const auto& layer : layers) {
                DataType::_sZKDC dc;
                dc.strBH = layer.first;
                dc.dTop = top;
                dc.dBottom = layer.second;
                dc.dThick = top - layer.second;
                zk[b].vecDC.push_back(dc);
                top = layer.second;
            }
        }
        _sLinkRegionPrism root;
        LinkDcPrism(zk[0], zk[1], zk[2], root);
        std::vector<std::pair<const _sLinkRegionPrism*, const _sLinkRegionPrism*>> pairs;
        SiblingLensPairs(root, pairs, !otherPairs);
        for (const auto& pair : pairs) {
            ++compared[otherPairs ? 1 : 0];
            ASSERT_LE(WorstLensOverlap(*pair.first, *pair.second, zk), 1e-7)
                << "trial " << trial << ": " << static_cast<const char*>(pair.first->strBH) << " and "
                << static_cast<const char*>(pair.second->strBH);
        }
    }
    // Most trials make the two lenses they ask for.
    EXPECT_GT(compared[0], 100);
    EXPECT_GT(compared[1], 100);
}
