// Reports, message output, platform options and AutoCAD colours of the toolkit.
#include <gtest/gtest.h>

#include "platform/core/ui_provider.h"
#include "widgetry/acad_color.h"
#include "widgetry/acad_color_index.h"
#include "widgetry/platform_option.h"
#include "widgetry/services.h"

namespace {

TEST(AcadColor, KnownIndices) {
  struct Case {
    int index, r, g, b;
  };
  // Index 10 repeats the red of index 1, and the out-of-range indices -1 and 256 are expected to
  // give white, the same colour as index 7.
  const Case cases[] = {
      {1, 255, 0, 0},     {2, 255, 255, 0},     {3, 0, 255, 0},   {5, 0, 0, 255},
      {7, 255, 255, 255}, {8, 128, 128, 128},   {9, 192, 192, 192}, {10, 255, 0, 0},
      {140, 0, 191, 255}, {-1, 255, 255, 255},  {256, 255, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // No colour component can be -1, so an output the call leaves unwritten fails the comparison.
    int r = -1, g = -1, b = -1;
    Get_AcadRGB(c.index, r, g, b);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
}

TEST(AcadColor, NearestIndexInvertsTheTable) {
  // Every index from 1 to 255 whose colour no lower index has comes back from its own colour; a colour
  // shared by several indices gives the first of them.
  int unique = 0;
  for (int index = 1; index < kAcadColorCount; ++index) {
    int r = 0, g = 0, b = 0;
    Get_AcadRGB(index, r, g, b);
    // For index 10 the scan stops at j = 1, which is also 255, 0, 0, so the reverse lookup must
    // return 1.
    int first = index;
    for (int j = 1; j < index; ++j) {
      int r2 = 0, g2 = 0, b2 = 0;
      Get_AcadRGB(j, r2, g2, b2);
      if (r2 == r && g2 == g && b2 == b) {
        first = j;
        break;
      }
    }
    SCOPED_TRACE(index);
    EXPECT_EQ(RGB2AcadIndex(r, g, b), first);
    if (first == index) ++unique;
  }
  // The loop alone would also pass on a table full of repeated colours; this demands at least 241
  // distinct ones.
  EXPECT_GT(unique, 240);
  EXPECT_EQ(RGB2AcadIndex(255, 0, 0), 1);
  EXPECT_EQ(RGB2AcadIndex(250, 5, 3), 1);       // nearest
  EXPECT_EQ(RGB2AcadIndex(300, 300, 300), 7);   // clamped to white
}

TEST(PlatformOption, DefaultsAndReset) {
  EXPECT_EQ(G_cCADPlatOption.m_nOctaTreeDepth, 10);
  EXPECT_FLOAT_EQ(G_cCADPlatOption.m_fOctaTreeRatio, 0.2f);
  EXPECT_EQ(G_cCADPlatOption.m_nQuadTreeDepth, 10);
  EXPECT_FLOAT_EQ(G_cCADPlatOption.m_fQuadTreeRatio, 0.2f);
  G_cCADPlatOption.m_nOctaTreeDepth = 3;
  // The option object is global, so the reset also keeps the changed depth from reaching later
  // tests.
  G_cCADPlatOption.Reset();
  EXPECT_EQ(G_cCADPlatOption.m_nOctaTreeDepth, 10);
}

TEST(Services, ErrorReportAndMessageReachTheUiProvider) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  widgetry::tell_error(widgetry::kErrorIdSequenceExhausted, "\xB4\xED\xCE\xF3");
  widgetry::ShowMessage("done\n");
  // A null message must add no entry, hence the single message expected below.
  widgetry::ShowMessage(nullptr);
  // The provider is a local object, so it is unregistered before the assertions, which may return
  // early and would otherwise leave a dangling pointer.
  platform::SetUiProvider(nullptr);
  ASSERT_EQ(ui.Errors().size(), 1u);
  EXPECT_EQ(ui.Errors()[0].code, 201);
  EXPECT_EQ(ui.Errors()[0].text, "\xB4\xED\xCE\xF3");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "done\n");
}

TEST(Services, SecondErrorReportIsSilentOnlyForItsMarker) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  // Only this call, with both the silent code and the silent text, is dropped; the next one shares
  // just the code and becomes the first recorded error.
  widgetry::tell_error1(widgetry::kSilentErrorCode, widgetry::kSilentErrorText);
  widgetry::tell_error1(widgetry::kSilentErrorCode, "other");
  widgetry::tell_error1(200, "FALSE");
  platform::SetUiProvider(nullptr);
  ASSERT_EQ(ui.Errors().size(), 2u);
  EXPECT_EQ(ui.Errors()[0].code, -8888);
  EXPECT_EQ(ui.Errors()[0].text, "other");
  EXPECT_EQ(ui.Errors()[1].code, 200);
}

}  // namespace
