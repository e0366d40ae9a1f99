// Borehole completion through the exported entry: every branch as one table (no, one, two and many done
// boreholes; inside a triangle, outside and on the outline; boreholes on one line with the axis chosen by
// the signed differences; a borehole merged by the triangulator), the failures leaving the target as it
// was, and random triples.
//
// The done boreholes share one column, 1-0-0 from 10 to 5, 2-0-0 to 0 and 3-0-0 down to a bottom of
// their own, so the completed target's last bottom tells from where it was completed.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "meshwork/compare.h"
#include "seamjoin/extend_zk.h"
#include "seamjoin_fixtures.h"

using DataType::_sZK;
using seamjoin_test::Borehole;
using seamjoin_test::PrintLayers;

namespace {

_sZK Done(const char* name, double x, double y, double bottom)
{
    return Borehole(name, x, y, 10, {{"1-0-0", 5}, {"2-0-0", 0}, {"3-0-0", bottom}});
}

_sZK Target(double x, double y)
{
    return Borehole("T", x, y, 10, {{"1-0-0", 5}});
}

/// Every field of the borehole, so "unchanged" means unchanged.
std::string Dump(const _sZK& zk)
{
    char head[128];
    std::snprintf(head, sizeof head, "%s %.17g %.17g %.17g:", static_cast<const char*>(zk.strName), zk.dLevel, zk.dX,
                  zk.dY);
    std::string text = head;
    for (const DataType::_sZKDC& dc : zk.vecDC) {
        char item[256];
        std::snprintf(item, sizeof item, " [%s %.17g %.17g %.17g %d %.17g %.17g %.17g]", static_cast<const char*>(dc.strBH),
                      dc.dTop, dc.dBottom, dc.dThick, dc.bFlag ? 1 : 0, dc.cAttitude.m_dValue,
                      dc.cAttitude.m_dDipDirection, dc.cAttitude.m_dDipAngle);
        text += item;
    }
    return text;
}

const char* const kUnchanged = "unchanged";

}  // namespace

TEST(ExtendZkByZks, Branches)
{
    const _sZK d1 = Done("D1", 0, 0, -10);
    const _sZK d2 = Done("D2", 100, 0, -20);
    const _sZK d3 = Done("D3", 0, 100, -30);
    const _sZK d4 = Done("D4", 100, 100, -40);
    const std::string completed = "1-0-0 10 5 | 2-0-0 5 0 | 3-0-0 0 ";
    struct Case
    {
        const char* name;
        std::vector<_sZK> done;
        _sZK target;
        bool result;
        std::string layers;  // the target's layers afterwards, or kUnchanged
    };
    const Case cases[] = {
        {"no done borehole", {}, Target(50, 50), true, kUnchanged},
        {"one: its lower layers", {d1}, Target(50, 50), true, completed + "-10"},
        {"two: the column half way along their segment", {d1, d2}, Target(50, 30), true, completed + "-15"},
        {"two, target beyond B's end: B's own column", {d1, d2}, Target(150, 0), true, completed + "-20"},
        // The plane through the three bottoms at (25, 25): -10 - 2.5 - 5.
        {"three, target inside the triangle", {d1, d2, d3}, Target(25, 25), true, completed + "-17.5"},
        {"four, target outside: the nearest outline edge D1-D2", {d1, d2, d3, d4}, Target(50, -20), true,
         completed + "-15"},
        {"four, target on the outline", {d1, d2, d3, d4}, Target(50, 0), true, completed + "-15"},
        {"a borehole within 0.01 of D1 adds no vertex; D1 stands for the corner",
         {d1, Done("D1b", 0.005, 0, -100), d2, d3}, Target(25, 25), true, completed + "-17.5"},
        // On the line x = 0 with dx = 0, dy = -100: sorted by x, so the list order stays and the polyline
        // runs P0, P1, P2; the target at y = 70 lies on segment P0-P1: -10 + 0.7 * (-20 - -10).
        {"one line, signed differences choose x although it runs along y",
         {Done("P0", 0, 0, -10), Done("P1", 0, 100, -20), Done("P2", 0, 50, -30)}, Target(0, 70), true,
         completed + "-17"},
        // dy = +100: sorted by y, P1 (0), P2 (50), P0 (100); y = 70 lies between P2 and P0: -30 + 0.4 * 20.
        {"one line, signed differences choose y",
         {Done("P0", 0, 100, -10), Done("P1", 0, 0, -20), Done("P2", 0, 50, -30)}, Target(0, 70), true,
         completed + "-22"},
        {"target already deeper than its neighbours: nothing to add", {d1, d2, d3},
         Borehole("T", 25, 25, 10, {{"1-0-0", -50}}), true, kUnchanged},
        {"target without layers: completed from its collar", {d1}, Borehole("T", 50, 50, 7, {}), true,
         "1-0-0 7 5 | 2-0-0 5 0 | 3-0-0 0 -10"},
        // Failures: the target stays exactly as it came.
        {"one done borehole without layers", {Borehole("D", 0, 0, 10, {})}, Target(5, 5), false, kUnchanged},
        {"two, one without layers", {d1, Borehole("D", 100, 0, 10, {})}, Target(50, 0), false, kUnchanged},
        {"two single layers of different codes: no column between them",
         {Borehole("A", 0, 0, 10, {{"1-0-0", -3}}), Borehole("B", 100, 0, 10, {{"2-0-0", -4}})}, Target(50, 0), false,
         kUnchanged},
        {"a triangle of boreholes without layers",
         {Borehole("A", 0, 0, 10, {}), Borehole("B", 100, 0, 10, {}), Borehole("C", 0, 100, 10, {})}, Target(25, 25),
         false, kUnchanged},
        {"target without layers below every bottom would stay empty", {d1, d2, d3}, Borehole("T", 25, 25, -60, {}),
         false, kUnchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _sZK target = c.target;
        EXPECT_EQ(c.result, ExtendZK::ExtendZkByZks(c.done, target));
        if (c.layers == kUnchanged) {
            EXPECT_EQ(Dump(c.target), Dump(target));
        } else {
            EXPECT_EQ(c.layers, PrintLayers(target));
            EXPECT_EQ(c.target.strName, target.strName);
            EXPECT_EQ(c.target.dLevel, target.dLevel);
        }
    }
}

// Model building's loop: deepest first, each completed target joins the done list. Random well-formed
// columns: no crash or hang; a false answer leaves the target as it was; a true one keeps the target's own
// layers (only the last bottom may move lower) and lists layers top-down without overlap, no top below its
// bottom, nothing NaN.
TEST(ExtendZkByZks, RandomCompletions)
{
    std::mt19937 random(1214u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int completed = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        const double size = 5.0 + 300.0 * unit(random);
        const int count = 3 + static_cast<int>(random() % 4);
        std::vector<_sZK> done;
        for (int k = 0; k < count; ++k) {
            const std::string name = "D" + std::to_string(k);
            // Now and then on one line, to reach the fallback along the line.
            const double x = size * unit(random);
            const double y = round % 9 == 0 ? 0.5 * x : size * unit(random);
            done.push_back(seamjoin_test::RandomBorehole(random, name.c_str(), x, y));
        }
        for (int t = 0; t < 4; ++t) {
            _sZK target = seamjoin_test::RandomBorehole(random, "T", size * (1.4 * unit(random) - 0.2),
                                                        size * (1.4 * unit(random) - 0.2));
            const _sZK before = target;
            if (!ExtendZK::ExtendZkByZks(done, target)) {
                EXPECT_EQ(Dump(before), Dump(target));
                continue;
            }
            ++completed;
            ASSERT_FALSE(target.vecDC.empty());
            ASSERT_GE(target.vecDC.size(), before.vecDC.size());
            for (size_t k = 0; k < target.vecDC.size(); ++k) {
                const DataType::_sZKDC& dc = target.vecDC[k];
                ASSERT_FALSE(std::isnan(dc.dTop) || std::isnan(dc.dBottom)) << PrintLayers(target);
                if (k + 1 < before.vecDC.size()) {
                    EXPECT_EQ(before.vecDC[k].strBH, dc.strBH);
                    EXPECT_EQ(before.vecDC[k].dTop, dc.dTop);
                    EXPECT_EQ(before.vecDC[k].dBottom, dc.dBottom);
                }
                EXPECT_NE(-1, CompDouble(dc.dTop, dc.dBottom)) << PrintLayers(target);
                if (k > 0) {
                    EXPECT_NE(1, CompDouble(dc.dTop, target.vecDC[k - 1].dBottom)) << PrintLayers(target);
                }
            }
            EXPECT_LE(target.vecDC.back().dBottom, before.vecDC.back().dBottom);
            done.push_back(target);
        }
    }
    EXPECT_GT(completed, 300);
}
