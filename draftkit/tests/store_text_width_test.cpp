// GetTextWidth measures on the drawing view's device context and answers drawing units.
#include <gtest/gtest.h>

#include "draftkit/services/frame_services.h"
#include "draftkit/services/view_services.h"
#include "draftkit/store/tq_database.h"
#include "picture.h"

namespace {

// Lends the device context of an off-screen picture and counts loans and returns, so the test can
// see that each context taken is given back.
class MeasuringView : public CTqViewServices {
 public:
  explicit MeasuringView(float scale) : coor(storetest::PlanCoor(200, scale)) {}
  CFCoor& GetViewCoor() override { return coor; }
  ViewPortMap& GetViewPortMap() override { return map; }
  GouJianList* GetSelectedList() override { return &selected; }
  int IsBaseMapDirty() const override { return 0; }
  void SetBaseMapDirty(int) override {}
  void InvalidateView(int) override {}
  void ReGenObject(CGouJianEx*) override {}
  CDC* GetMeasureDC() override {
    ++taken;
    return &picture.dc;
  }
  void ReleaseMeasureDC(CDC*) override { ++released; }
  storetest::Picture picture{200, 200, RGB(0, 0, 0)};
  CFCoor coor;
  ViewPortMap map;
  GouJianList selected;
  int taken = 0, released = 0;
};

// Passes on a view it does not own; the view has to outlive it.
class Frame : public CTqFrameServices {
 public:
  explicit Frame(CTqViewServices* v) : view(v) {}
  void AppendPromptText(const CString&) override {}
  void SetPromptText(const CString&) override {}
  void SetParaPrompt(const CString&) override {}
  void RestoreParaPrompt() override {}
  CString GetCommandLineText() override { return CString(); }
  void SetCommandLineText(const CString&) override {}
  void SetInputFlag(int) override {}
  void SetLocate(const CFPoint&) override {}
  void SetOffset(const CFPoint&) override {}
  void SetMouseMovePrompt(const CString&) override {}
  void SetMouseMousePromptText(float, float) override {}
  void SyncStsToStatusBar() override {}
  void ShowProgress(int) override {}
  void ShutDownProgress() override {}
  void RepeatCommand() override {}
  int GetLastCommand() const override { return -1; }
  void FocusToCommandLine() override {}
  CTqViewServices* GetDrawingView() override { return view; }
  CTqViewServices* view;
};

TEST(StoreTextWidth, MeasuredOnTheViewInDrawingUnits) {
  MeasuringView near(1.0f), far(0.5f);
  // The database is given plain pointers to these frames, one for each scale.
  Frame nearFrame(&near), farFrame(&far);
  CTqDataBase db;
  db.m_pFrame = &nearFrame;
  const float one = db.GetTextWidth("MMMM", 20);
  const float two = db.GetTextWidth("MMMMMMMM", 20);
  EXPECT_GT(one, 0.0f);
  // Twice the letters should be twice as wide; the 2 units leave room for rounding to whole pixels
  // and for spacing at the ends of the text.
  EXPECT_NEAR(two, 2 * one, 2.0f);
  EXPECT_GT(db.GetTextWidth("MMMM", 40), one);
  EXPECT_EQ(near.taken, near.released);
  // At half the scale the same text in drawing units measures about the same.
  db.m_pFrame = &farFrame;
  // Half the scale means about half the pixels, and converting back to drawing units doubles them
  // again. Rounding weighs more on the smaller font, hence the wide tolerance of a quarter.
  EXPECT_NEAR(db.GetTextWidth("MMMM", 20), one, one * 0.25f);
  db.m_pFrame = nullptr;
  // Without a frame there is no view to measure on, and the answer is 0 instead of a failure.
  // Callers that divide by the width have to allow for that.
  EXPECT_EQ(db.GetTextWidth("MMMM", 20), 0.0f);
}

}  // namespace
