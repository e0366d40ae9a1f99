// The main view's overlay arithmetic: the ruler's marks per axis, the strata legend's rows of boxes and the
// printed picture's rectangle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stratomill/strata_legend.h"
#include "stratomill/stratomill_view.h"

namespace {

// `labels` is the expected text of the marks in order. Each one is the model coordinate times
// `labelScale` plus `origin`, to two decimals: at 1 on the 0 to 10 axis, 1 * 2 + 1000 gives
// "1002.00".
struct RulerCase {
  double cmin, cmax, labelScale, origin;
  std::vector<std::string> labels;
};

// The marks stand a tenth of the extent apart with both ends included, so an ordinary axis has
// eleven.
TEST(ViewOverlay, RulerMarksFollowLabelScaleAndOrigin) {
  const RulerCase cases[] = {
      {0, 100, 1, 0,
       {"0.00", "10.00", "20.00", "30.00", "40.00", "50.00", "60.00", "70.00", "80.00", "90.00", "100.00"}},
      {0, 10, 2, 1000,
       {"1000.00", "1002.00", "1004.00", "1006.00", "1008.00", "1010.00", "1012.00", "1014.00", "1016.00",
        "1018.00", "1020.00"}},
      // A survey-sized plan origin keeps its centimetres.
      {-1, 0, 1, 3512345.5,
       {"3512344.50", "3512344.60", "3512344.70", "3512344.80", "3512344.90", "3512345.00", "3512345.10",
        "3512345.20", "3512345.30", "3512345.40", "3512345.50"}},
      // No extent, or one too small to step: the first mark only.
      {5, 5, 1, 0, {"5.00"}},
      {5, 5.000001, 1, 10, {"15.00"}},
      // Steps of a tenth that do not add up exactly still reach the end.
      {0, 0.3, 1, 0,
       {"0.00", "0.03", "0.06", "0.09", "0.12", "0.15", "0.18", "0.21", "0.24", "0.27", "0.30"}},
  };
  for (const RulerCase& c : cases) {
    std::vector<std::string> labels;
    for (const auto& m : CStratomillView::RulerMarks(c.cmin, c.cmax, c.labelScale, c.origin))
      labels.push_back(m.label.Str());
    EXPECT_EQ(labels, c.labels) << c.cmin << " to " << c.cmax;
  }
  // Scale and origin differ from 1 and 0 here so that coordinate and label cannot be confused: the
  // fourth mark lies at 30, while its label would read 67.00.
  const auto marks = CStratomillView::RulerMarks(0, 100, 2, 7);
  // Fatal on a mismatch, because `marks[3]` is read next.
  ASSERT_EQ(marks.size(), 11u);
  EXPECT_DOUBLE_EQ(marks[3].c, 30.0);  // model coordinates, not labels
}

TEST(ViewOverlay, ChainageLabels) {
  // The number splits at 1000 into quotient and remainder, and the remainder is not padded: 1000
  // gives "+0", not "+000".
  const std::pair<int, const char*> cases[] = {
      {12345, "Dgk12+345"}, {1000, "Dgk1+0"}, {5, "Dgk0+5"}, {0, "Dgk0+0"}};
  for (const auto& c : cases) EXPECT_EQ(CStratomillView::ChainageLabel(c.first).Str(), c.second);
}

// The margin comes off both sides, 800 - 2 * 110 = 580, and a column takes 2.6 box widths, 32 *
// 2.6 = 83.2. A quotient below one, even a negative one, still yields one column.
TEST(ViewOverlay, LegendColumnsAtLeastOne) {
  struct {
    int width, margin, boxWidth, columns;
  } const cases[] = {
      {800, 110, 32, 6},   // floor(580 / 83.2)
      {1000, 110, 32, 9},  // floor(780 / 83.2)
      {304, 110, 32, 1},   // 84 / 83.2
      {303, 110, 32, 1},   // too narrow for one column
      {0, 110, 32, 1},     // no window at all
  };
  for (const auto& c : cases)
    EXPECT_EQ(strata_legend::Columns(c.width, c.margin, c.boxWidth), c.columns) << c.width;
}

// `boxes` lists index, x and y. Across, boxes advance by a whole 83, the fraction of 83.2 being
// dropped each time, so the sixth stands at 110 + 5 * 83 = 525. The last reserved row lies at y 60
// and each earlier one 50 higher.
struct LayoutCase {
  const char* name;
  std::vector<bool> shown;
  int width;
  std::vector<strata_legend::Box> boxes;
};

TEST(ViewOverlay, LegendLayoutWrapsRowsAndSkipsHiddenStrata) {
  const LayoutCase cases[] = {
      {"seven strata in two rows of six",
       std::vector<bool>(7, true),
       800,
       {{0, 110, 110}, {1, 193, 110}, {2, 276, 110}, {3, 359, 110}, {4, 442, 110}, {5, 525, 110},
        {6, 110, 60}}},
      {"a hidden stratum leaves no gap", {true, false, true}, 800, {{0, 110, 60}, {2, 193, 60}}},
      {"rows are reserved for the whole list", {false, false, false, false, false, false, true}, 800,
       {{6, 110, 110}}},
      {"a narrow window holds one box a row", {true, true, true}, 200,
       {{0, 110, 160}, {1, 110, 110}, {2, 110, 60}}},
      {"nothing to show", {}, 800, {}},
  };
  for (const LayoutCase& c : cases) {
    const auto boxes = strata_legend::Layout(c.shown, 110, 10, c.width, 32, 25);
    // The loop below indexes both lists by the same `i`, so unequal sizes must end the test here.
    ASSERT_EQ(boxes.size(), c.boxes.size()) << c.name;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // The index counts hidden strata too: with the middle one of three hidden, the second box
      // carries index 2.
      EXPECT_EQ(boxes[i].index, c.boxes[i].index) << c.name << " box " << i;
      EXPECT_EQ(boxes[i].x, c.boxes[i].x) << c.name << " box " << i;
      EXPECT_EQ(boxes[i].y, c.boxes[i].y) << c.name << " box " << i;
    }
  }
}

// The width is `horzRes` * 210 / `horzSizeMm`, and the height follows the capture's proportions
// from the truncated width: 4961 * 210 / 420 gives 2480, then 2480 * 1 / 3 gives 826. A zero
// divisor empties the whole rectangle.
TEST(ViewOverlay, PrintRectIs210MillimetresWide) {
  struct {
    int horzRes, horzSizeMm, captureWidth, captureHeight;
    CRect rect;
  } const cases[] = {
      {4960, 210, 1000, 500, CRect(0, 0, 4960, 2480)},
      {2480, 210, 1280, 1024, CRect(0, 0, 2480, 1984)},
      {4961, 420, 3, 1, CRect(0, 0, 2480, 826)},  // integer width, truncated height
      {4960, 210, 0, 0, CRect(0, 0, 0, 0)},       // nothing captured
      {4960, 0, 1000, 500, CRect(0, 0, 0, 0)},    // a device without size
  };
  for (const auto& c : cases) {
    const CRect r = CStratomillView::PrintRect(c.horzRes, c.horzSizeMm, c.captureWidth, c.captureHeight);
    EXPECT_EQ(r, c.rect) << c.horzRes << " / " << c.horzSizeMm << ", " << c.captureWidth << " x " << c.captureHeight;
  }
}

}  // namespace
