// Adding lower layers: which source layer joins the target, the step given to the target's last layer,
// and the cases that change nothing.

#include <gtest/gtest.h>

#include <string>

#include "seamjoin/add_low_layers.h"
#include "seamjoin_fixtures.h"

using seamjoin_test::Borehole;
using seamjoin_test::PrintLayers;

TEST(AddLowZKDiCeng, Branches)
{
    struct Case
    {
        const char* name;
        DataType::_sZK source;
        DataType::_sZK target;
        // False is expected only for the source without layers; a target that is already deep
        // enough still gives true.
        bool result;
        // Expected target from the top down: code, top and bottom of each layer.
        std::string layers;
    };
    // Layers are given as code and bottom; a layer's top is the bottom above it, or the collar. In
    // the capped case the target ends at 20 and the joined layer at 14, so half the distance, 3,
    // is cut to 0.2 and the boundary falls at 19.8. In the next case the layer ends at 19.9, half
    // of 0.1 is 0.05, and the boundary is 19.95. Where source strata 13, 14 and 15 meet a target
    // ending in 15-0-0, the first two are not added under their own codes; 15-0-0 runs on to 5.
    const Case cases[] = {
        {"deep enough already", Borehole("S", 0, 0, 0, {{"1-0-0", -10}}), Borehole("T", 0, 0, 5, {{"1-0-0", -10}}),
         true, "1-0-0 5 -10"},
        {"first layer within 0.1 of the target's bottom is skipped",
         Borehole("S", 0, 0, 12, {{"2-0-0", 9.95}, {"3-0-0", 9}, {"4-0-0", 8}}),
         Borehole("T", 0, 0, 15, {{"1-0-0", 10}}), true, "1-0-0 15 10 | 3-0-0 10 9 | 4-0-0 9 8"},
        {"no layer reaches 0.1 below: the last is taken",
         Borehole("S", 0, 0, 12, {{"2-0-0", 9.95}, {"3-0-0", 9.92}, {"4-0-0", 8}}),
         Borehole("T", 0, 0, 15, {{"1-0-0", 10}}), true, "1-0-0 15 10 | 4-0-0 10 8"},
        {"target above the source's collar: step capped at 0.2",
         Borehole("S", 0, 0, 15, {{"2-0-0", 14}, {"3-0-0", 13}}), Borehole("T", 0, 0, 25, {{"1-0-0", 20}}), true,
         "1-0-0 25 19.8 | 2-0-0 19.8 14 | 3-0-0 14 13"},
        {"target above the source's collar: half the gap",
         Borehole("S", 0, 0, 19.95, {{"2-0-0", 19.9}, {"3-0-0", 18}}), Borehole("T", 0, 0, 25, {{"1-0-0", 20}}), true,
         "1-0-0 25 19.95 | 2-0-0 19.95 19.9 | 3-0-0 19.9 18"},
        {"matching last code lengthens the target's last layer",
         Borehole("S", 0, 0, 15, {{"1-0-0", 8}, {"2-0-0", 5}}), Borehole("T", 0, 0, 15, {{"1-0-0", 10}}), true,
         "1-0-0 15 8 | 2-0-0 8 5"},
        {"matching last code takes no step", Borehole("S", 0, 0, 15, {{"1-0-0", 14}, {"2-0-0", 13}}),
         Borehole("T", 0, 0, 25, {{"1-0-0", 20}}), true, "1-0-0 25 14 | 2-0-0 14 13"},
        {"target without layers starts at its collar", Borehole("S", 0, 0, 10, {{"1-0-0", 6}, {"2-0-0", 2}}),
         Borehole("T", 0, 0, 5, {}), true, "2-0-0 5 2"},
        {"target without layers above the source takes no step", Borehole("S", 0, 0, 15, {{"1-0-0", 14}}),
         Borehole("T", 0, 0, 20, {}), true, "1-0-0 20 14"},
        {"source without layers", Borehole("S", 0, 0, 0, {}), Borehole("T", 0, 0, 5, {{"1-0-0", 1}}), false,
         "1-0-0 5 1"},
        {"upper strata of the source go to the target's last layer",
         Borehole("S", 0, 0, 20, {{"13-0-0", 13}, {"14-0-0", 11}, {"15-0-0", 5}}),
         Borehole("T", 0, 0, 20, {{"14-0-0", 16}, {"15-0-0", 14.2}}), true, "14-0-0 20 16 | 15-0-0 16 5"},
        {"an upper stratum goes to the target's last layer, a lower one follows",
         Borehole("S", 0, 0, 20, {{"13-0-0", 13}, {"15-0-0", 5}}),
         Borehole("T", 0, 0, 20, {{"14-0-0", 14.2}}), true, "14-0-0 20 13 | 15-0-0 13 5"},
        {"a sub layer below the target's main layer is kept",
         Borehole("S", 0, 0, 20, {{"5-0-0", 13}, {"5-1-0", 5}}),
         Borehole("T", 0, 0, 20, {{"5-0-0", 14.2}}), true, "5-0-0 20 13 | 5-1-0 13 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call changes its target in place, while the cases are const.
        DataType::_sZK target = c.target;
        EXPECT_EQ(c.result, AddLowZKDiCeng(c.source, target));
        // Also compared when the call fails, which must leave the target as it was.
        EXPECT_EQ(c.layers, PrintLayers(target));
    }
}

// A copied layer keeps every field of the source but its top; no thickness is recomputed.
TEST(AddLowZKDiCeng, CopiesKeepTheSourceFields)
{
    // 2-0-0 ends at 9.95, within 0.1 of the target's bottom at 10, so 3-0-0, at index 1, is the
    // first layer copied and also lands at index 1 of the target.
    DataType::_sZK source = Borehole("S", 0, 0, 12, {{"2-0-0", 9.95}, {"3-0-0", 9}, {"4-0-0", 8}});
    source.vecDC[1].cAttitude.m_dDipDirection = 120.0;
    source.vecDC[1].bFlag = true;
    source.vecDC[1].dThick = 0.5;  // a value no top or bottom gives
    const DataType::_sZK before = source;
    DataType::_sZK target = Borehole("T", 0, 0, 25, {{"1-0-0", 10}});
    target.vecDC[0].dThick = 15.0;
    ASSERT_TRUE(AddLowZKDiCeng(source, target));
    // The target's own layer plus 3-0-0 and 4-0-0; a shorter list must stop the test before the
    // indexing below.
    ASSERT_EQ(3u, target.vecDC.size());
    EXPECT_DOUBLE_EQ(10.0, target.vecDC[1].dTop);
    EXPECT_DOUBLE_EQ(0.5, target.vecDC[1].dThick);  // the source's thickness, not recomputed
    EXPECT_DOUBLE_EQ(120.0, target.vecDC[1].cAttitude.m_dDipDirection);
    EXPECT_TRUE(target.vecDC[1].bFlag);
    // The source's collar, 12, is above the target's bottom, 10, so the target's last layer takes
    // no step.
    EXPECT_DOUBLE_EQ(15.0, target.vecDC[0].dThick);
    EXPECT_EQ(PrintLayers(before), PrintLayers(source));
}
