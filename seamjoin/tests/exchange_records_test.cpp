// Exchange records: layer-code queries compare numbers where they order and texts where they match; the
// level look-ups fall back to the collar or the last bottom; region trees copy deeply; the splitter trims
// every part but the last.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seamjoin/exchange_records.h"
#include "seamjoin_fixtures.h"

using DataType::_sZKDC;
using seamjoin_test::Borehole;

namespace {

// Fills in only the code and the two levels; the thickness, flag and attitude keep what the
// record's constructor gave them. A test that needs those must set them itself.
_sZKDC Layer(const char* code, double top = 0.0, double bottom = 0.0)
{
    _sZKDC dc;
    dc.strBH = code;
    dc.dTop = top;
    dc.dBottom = bottom;
    return dc;
}

// Copies the MFC-style array into a standard vector, so that one EXPECT_EQ compares count, order
// and texts together and prints both lists on a mismatch.
std::vector<std::string> Parts(const CStringArray& parts)
{
    std::vector<std::string> out;
    for (int k = 0; k < parts.GetSize(); ++k)
        out.push_back(parts[k].Str());
    return out;
}

}  // namespace

TEST(ExchangeRecords, LayerOrderComparesNumbers)
{
    struct Case
    {
        const char* mine;
        const char* other;
        // IsUp goes by the first number and, where those are equal, by the second: 2-1-0 is up
        // against 2-3-0 because 1 < 3. The third number takes no part, so 2-1-0 against 2-1-5 is
        // false.
        bool up;
        // IsMainDCLess looks at the first number alone, so 2-1-0 against 2-3-0 is false here
        // although IsUp is true.
        bool mainLess;
    };
    const Case cases[] = {
        {"2-1-0", "2-3-0", true, false},
        {"2-1-0", "2-1-5", false, false},  // equal main and sub
        {"10-0-0", "9-0-0", false, false}, // numbers, not texts
        {"9-0-0", "10-0-0", true, true},
        {"3-1-0", "3-0-0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mine) + " against " + c.other);
        EXPECT_EQ(c.up, Layer(c.mine).IsUp(Layer(c.other)));
        EXPECT_EQ(c.mainLess, Layer(c.mine).IsMainDCLess(Layer(c.other)));
    }
    EXPECT_TRUE(Layer("3-1-0").IsSameDC(Layer("3-1-0")));
    // Sameness goes by text: 01 and 1 are the same number, yet the codes count as different
    // layers.
    EXPECT_FALSE(Layer("3-1-0").IsSameDC(Layer("3-01-0")));
}

TEST(ExchangeRecords, CodeNumbersAndMainLayers)
{
    struct Case
    {
        const char* code;
        bool parsed;
        // What the three outputs hold after the call. A 7 is the value put in beforehand, so {7,
        // 7, 7} means the call wrote nothing.
        int numbers[3];
        // Checked apart from parsing: 3-0-0-0 has too many parts to parse and still counts as a
        // main layer, while 4-0-1 parses and does not.
        bool main;
    };
    const Case cases[] = {
        {"3-1-2", true, {3, 1, 2}, false},
        {"4-0-0", true, {4, 0, 0}, true},
        {"4-2-0", true, {4, 2, 0}, false},
        {"4-0-1", true, {4, 0, 1}, false},
        {"3 - 0 - 0", true, {3, 0, 0}, false},  // the last part keeps its blank: " 0" is not "0"
        {"3-1", false, {7, 7, 7}, false},        // outputs untouched
        {"3-0-0-0", false, {7, 7, 7}, true},
        {"", false, {7, 7, 7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Set anew for each case, so numbers left by an earlier code cannot pass for an untouched
        // output.
        int n[3] = {7, 7, 7};
        EXPECT_EQ(c.parsed, Layer(c.code).GetMainAndSubBH(n[0], n[1], n[2]));
        EXPECT_EQ(c.numbers[0], n[0]);
        EXPECT_EQ(c.numbers[1], n[1]);
        EXPECT_EQ(c.numbers[2], n[2]);
        EXPECT_EQ(c.main, Layer(c.code).IsMainLayer());
    }
}

TEST(ExchangeRecords, IsMainByLevelNeedsBothEndsBeyond)
{
    EXPECT_TRUE(Layer("1-0-0", 10, 0).IsMainByLevel(Layer("1-1-0", 8, 2)));
    // Neither end lies beyond the other layer: the tops are equal and the bottom at 2 is above 0.
    EXPECT_FALSE(Layer("1-0-0", 10, 2).IsMainByLevel(Layer("1-1-0", 10, 0)));
    // The bottom does reach lower, 0 against 2, so the false answer comes from the tops alone.
    EXPECT_FALSE(Layer("1-0-0", 10 + 1e-7, 0).IsMainByLevel(Layer("1-1-0", 10, 2)));  // tops equal within 1e-6
}

TEST(ExchangeRecords, BoreholeQueries)
{
    // 2-1-0 stands at indices 2 and 4, so the look-ups below have to choose between two matches.
    const DataType::_sZK zk =
        Borehole("ZK1", 0, 0, 10, {{"1-0-0", 8}, {"2-0-0", 6}, {"2-1-0", 5}, {"3-0-0", 2}, {"2-1-0", 1}});

    std::vector<int> indices{99};
    // With true the indices of the main layers are collected, here 0, 1 and 3; with false those of
    // the remaining layers, 2 and 4.
    zk.GetAppointedDC(indices, true);
    EXPECT_EQ((std::vector<int>{99, 0, 1, 3}), indices);  // appended, not cleared
    zk.GetAppointedDC(indices, false);
    EXPECT_EQ((std::vector<int>{99, 0, 1, 3, 2, 4}), indices);

    // The first match from the top wins, index 2 rather than 4.
    EXPECT_EQ(2, zk.FindDiCengNum(Layer("2-1-0")));
    // From index 3 on the code occurs once more, at index 4.
    EXPECT_EQ(1, zk.FindDiCengNum_Ya(Layer("2-1-0"), 3));
    EXPECT_EQ(0, zk.FindDiCengNum_Ya(Layer("2-1-0"), 5));  // start at the layer count
    // A start far past the last layer is answered with 0 as well, even though 1-0-0 exists at
    // index 0.
    EXPECT_EQ(0, zk.FindDiCengNum_Ya(Layer("1-0-0"), 99));

    const DataType::_sZK four = Borehole("ZK2", 0, 0, 10, {{"1-0-0", 8}, {"2-0-0", 6}, {"2-1-0", 5}, {"3-0-0", 2}});
    const DataType::_sZK none = Borehole("ZK3", 0, 0, 10, {});
    // A code that does not parse counts as main -1, so it never lies after (0, 0).
    const DataType::_sZK odd = Borehole("ZK4", 0, 0, 10, {{"1-0", 7}, {"2-0-0", 3}});
    struct Case
    {
        // Points at the boreholes declared above, which must therefore outlive the table.
        const DataType::_sZK* zk;
        bool under;
        int main;
        int sub;
        double level;
    };
    // The "under" look-up takes the top of the first layer whose first two numbers come after the
    // given pair. For (2, 0) in ZK2 that is 2-1-0, with its top at 6. In ZK4 the unparsed 1-0 is
    // passed over for (0, 0), and 2-0-0 gives 7.
    const Case cases[] = {
        {&four, true, 2, 0, 6},   // bottom of 2-0-0, the top of 2-1-0
        {&four, true, 0, 0, 10},  // first layer lies after: the collar
        {&four, true, 9, 0, 2},   // nothing lies after: the last bottom
        {&none, true, 2, 0, 10},
        {&odd, true, 0, 0, 7},
        {&four, false, 2, 0, 8},  // top of the first 2-x layer
        {&four, false, 2, 5, 8},  // the sub number is not used
        {&four, false, 1, 0, 10},
        {&four, false, 5, 0, 2},  // no such main layer: the last bottom
        {&none, false, 2, 0, 10},
        {&odd, false, -1, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zk->strName) + (c.under ? " under " : " up ") + std::to_string(c.main) + "-"
                     + std::to_string(c.sub));
        EXPECT_DOUBLE_EQ(c.level, c.under ? c.zk->GetLevelUnderZCBH(c.main, c.sub) : c.zk->GetLevelUpZCBH(c.main, c.sub));
    }
}

TEST(ExchangeRecords, AttitudeAndLinkLine)
{
    DataType::CKvDCAttitude attitude;
    attitude.m_dDipDirection = 135.4;
    attitude.m_dDipAngle = 30.6;
    // Both angles are rounded to whole degrees, 135.4 to 135 and 30.6 to 31. The literal is split
    // before 31 because a hex escape takes in every hex digit that follows, so \xCF31 would be
    // read as one character.
    EXPECT_EQ(std::string(" 135\xA1\xE3\xA1\xCF" "31\xA1\xE3"), attitude.GetName(0).Str());  // GBK ° and ∠
    EXPECT_TRUE(attitude.GetName(1).IsEmpty());

    DataType::CKvDCAttitude small;
    small.m_dDipAngle = 0.000005;
    EXPECT_EQ(0, small.IsValid());
    small.m_dDipAngle = 0.00001;
    // The limit itself counts as valid; half of it, just above, does not.
    EXPECT_EQ(1, small.IsValid());
    EXPECT_EQ(1, small.IsSameMe(DataType::CKvDCAttitude()));  // differs by exactly 0.00001
    small.m_dDipAngle = 0.000011;
    EXPECT_EQ(0, small.IsSameMe(DataType::CKvDCAttitude()));

    DataType::_sLinkLine line;
    line.ptStart = TriMesh::CKvPoint3d(0.0, 0.0, 1.0);
    line.ptEnd = TriMesh::CKvPoint3d(10.0, 0.0, -1.0);
    DataType::_sLinkLine near = line;
    near.ptEnd.z += 1e-7;
    DataType::_sLinkLine reversed;
    reversed.ptStart = line.ptEnd;
    reversed.ptEnd = line.ptStart;
    EXPECT_TRUE(line.IsSame(near));
    // Start is compared with start and end with end, so the same segment run backwards is a
    // different line.
    EXPECT_FALSE(line.IsSame(reversed));
}

TEST(ExchangeRecords, SplitString)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> parts;
    };
    // Blanks around the whole text go first, then those around each part that ends at a separator.
    // In "3 - 1 - 0" this cleans 3 and 1, but the rest after the last separator is taken as it
    // stands, " 0".
    const Case cases[] = {
        {"3-1-0", {"3", "1", "0"}},
        {"  3-1-0  ", {"3", "1", "0"}},
        {"3 - 1 - 0", {"3", "1", " 0"}},  // blanks after the last separator stay
        {"3-", {"3", ""}},
        {"3--0", {"3", "", "0"}},
        {"abc", {"abc"}},
        {"", {"keep"}},  // a blank text leaves the array as it was
        {"   ", {"keep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        CStringArray parts;
        // An old entry tells the two outcomes apart: a text with content replaces it, a blank text
        // leaves it.
        parts.Add("keep");
        SplitString(c.text, '-', parts);
        EXPECT_EQ(c.parts, Parts(parts));
    }
}

TEST(ExchangeRecords, RegionTreesCopyDeeply)
{
    DataType::_sLinkRegion root;
    root.strBH = "root";
    root.vecChild.resize(2);
    root.vecChild[0].strBH = "1-0-0";
    root.vecChild[0].vecChild.resize(1);
    root.vecChild[0].vecChild[0].strBH = "2-0-0";
    root.vecChild[0].vecChild[0].ptTop[1] = TriMesh::CKvPoint3d(10.0, 0.0, -3.0);
    {
        DataType::_sLinkRegion copy(root);
        // Changed two levels down, where a copy that shared its children with the original would
        // alter root as well.
        copy.vecChild[0].vecChild[0].strBH = "changed";
        copy.vecChild[0].vecChild[0].ptTop[1].z = 99.0;
        DataType::_sLinkRegion assigned;
        assigned = copy;
        EXPECT_EQ(CString("changed"), assigned.vecChild[0].vecChild[0].strBH);
    }  // both copies destroyed here
    // Read only after both copies are gone, so children released along with a copy would show
    // here.
    ASSERT_EQ(1u, root.vecChild[0].vecChild.size());
    EXPECT_EQ(CString("2-0-0"), root.vecChild[0].vecChild[0].strBH);
    EXPECT_DOUBLE_EQ(-3.0, root.vecChild[0].vecChild[0].ptTop[1].z);

    DataType::_sLinkRegion self = root;
    // The source lives inside the target, so the assignment must not release the old children
    // before it has taken over their content. Afterwards the former child is the top node and
    // 2-0-0 its only child.
    self = self.vecChild[0];  // a node of its own subtree
    EXPECT_EQ(CString("1-0-0"), self.strBH);
    ASSERT_EQ(1u, self.vecChild.size());
    EXPECT_EQ(CString("2-0-0"), self.vecChild[0].strBH);

    DataType::_sLinkRegionPrism prism;
    prism.nRange3[1] = 4;
    prism.vecChild.resize(1);
    prism.vecChild[0].vecChild.resize(1);
    prism.vecChild[0].vecChild[0].ptBottom[3] = TriMesh::CKvPoint3d(1.0, 2.0, 3.0);
    {
        DataType::_sLinkRegionPrism copy(prism);
        copy.vecChild[0].vecChild[0].ptBottom[3].z = -7.0;
        EXPECT_EQ(4, copy.nRange3[1]);
    }
    EXPECT_DOUBLE_EQ(3.0, prism.vecChild[0].vecChild[0].ptBottom[3].z);
    // The same for prisms: the grandchild holding 3.0 moves up one level and becomes the direct
    // child.
    prism = prism.vecChild[0];
    ASSERT_EQ(1u, prism.vecChild.size());
    EXPECT_DOUBLE_EQ(3.0, prism.vecChild[0].ptBottom[3].z);
}

TEST(ExchangeRecords, DefaultsAndCopiesOfTheSmallRecords)
{
    const DataType::_sLinkRegion region;
    EXPECT_EQ(0, region.nType);
    EXPECT_FALSE(region.bNamed);
    // An unset range is -1 rather than 0, because 0 is the index of the first layer.
    EXPECT_EQ(-1, region.nRange1[0]);
    EXPECT_EQ(-1, region.nRange2[1]);

    DataType::_sZK zk = Borehole("ZK1", 1, 2, 10, {{"1-0-0", 8}});
    // Set by hand, as the fixture is given only codes and levels; the copy has to carry these
    // fields too.
    zk.vecDC[0].bFlag = true;
    zk.vecDC[0].cAttitude.m_dDipAngle = 12.0;
    DataType::_sZK copy = zk;
    // Changing the copy must leave zk alone, so the layers are held by value.
    copy.vecDC[0].strBH = "9-0-0";
    EXPECT_EQ(CString("1-0-0"), zk.vecDC[0].strBH);
    EXPECT_TRUE(copy.vecDC[0].bFlag);
    EXPECT_DOUBLE_EQ(12.0, copy.vecDC[0].cAttitude.m_dDipAngle);

    DataType::_sPrism prism;
    prism.strBH = "2-0-0";
    prism.corner[2].dBottom = -4.0;
    prism.bFlag = true;
    const DataType::_sPrism prismCopy = prism;
    EXPECT_EQ(CString("2-0-0"), prismCopy.strBH);
    EXPECT_DOUBLE_EQ(-4.0, prismCopy.corner[2].dBottom);
    EXPECT_TRUE(prismCopy.bFlag);

    const DataType::CKvAutoLianCengRule rule;
    EXPECT_DOUBLE_EQ(0.5, rule.m_dPinchRatio);
    EXPECT_EQ(2, rule.m_nPinchMode);
    EXPECT_DOUBLE_EQ(5.0, rule.m_dMinAngle);
    EXPECT_EQ(1, rule.m_bFollowTop);
    EXPECT_EQ(1, rule.m_bFollowBottom);
    EXPECT_EQ(1, rule.m_bCheckDip);
    EXPECT_DOUBLE_EQ(45.0, rule.m_dMaxDip);
}
