// The view manager: zoom steps and their limits, fits, pans, previous views, the show commands, the
// highlight, undo and redo glue, replacing a running command, and the stored last view.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "draftkit/shared/tq_profile.h"
#include "platform/core/safe_file.h"
#include "temp_work_folder.h"
#include "view_mgr_fixture.h"

namespace viewtest {
namespace {

/// The model point at the window centre.
CFPoint Centre(CTqViewMgr* view) { return view->m_coor.DPtoFP(CPoint(kWidth / 2, kHeight / 2)); }

// --- Zoom ---------------------------------------------------------------------------------------------------------

TEST_F(MgrTest, ZoomStepsKeepTheCentreAndStopOnlyWhenLeavingTheLimits) {
  // A step multiplies or divides by 1.2 and is refused only if it would cross a limit or lead
  // further outside. From 50, zooming out gives 41.67, still too large but on the way back.
  struct Case {
    float scale;
    bool in;
    float expected;
    const char* line;  // the history line of a refused step, or null
  };
  // The lower limit is met from both sides: 0.0011 / 1.2 is about 0.00092 and refused, while
  // 0.0012 / 1.2 is 0.001 and taken.
  const Case cases[] = {
      {1.0f, true, 1.2f, nullptr},
      {1.2f, false, 1.0f, nullptr},
      {8.0f, true, 9.6f, nullptr},
      {9.6f, true, 9.6f, "已到放大极限！"},  // 11.52 > 10
      {0.0011f, false, 0.0011f, "已到缩小极限！"},
      {0.0012f, false, 0.001f, nullptr},  // the limit itself is allowed
      {50.0f, false, 50.0f / 1.2f, nullptr},  // outside above: zooming out comes back
      {0.0005f, true, 0.0006f, nullptr},      // outside below: zooming in comes back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    view->m_coor.SetScale(c.scale);
    // Taken after the scale is set, because setting it directly may itself change which model
    // point lies in the middle.
    const CFPoint centre = Centre(view);
    frame.history.clear();
    if (c.in)
      view->_Svr_ShowZoomIn();
    else
      view->_Svr_ShowZoomOut();
    // The tolerance grows with the expected value, as the scales run from 0.0005 to about 42 and
    // one fixed margin could not suit both ends.
    EXPECT_NEAR(view->m_coor.GetScale(), c.expected, c.expected * 1e-5);
    if (c.line != nullptr) {
      // Comparing the whole history also proves that a refused step reports exactly once.
      EXPECT_EQ(frame.history, std::vector<std::string>{c.line});
    } else {
      EXPECT_TRUE(frame.history.empty());
      const CPoint px = view->m_coor.FPtoDP(centre);
      EXPECT_NEAR(px.x, kWidth / 2, 1);
      EXPECT_NEAR(px.y, kHeight / 2, 1);
    }
  }
}

// The window of 0.5 x 0.3 would need min(200 / 0.5, 150 / 0.3) = 400. Were that scale kept, the
// picture would lie far outside the limits; held at 10, the next zoom step starts from an ordinary
// value.
TEST_F(MgrTest, AFitToATinyWindowLeavesTheViewZoomable) {
  // The window's shape asks for a scale of 400: the view takes the largest scale it allows.
  view->_Fun_ShowRect(CFPoint(10.0f, 10.0f, 0.0f), CFPoint(10.5f, 10.3f, 0.0f), 1, 0);
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), g_kvTqScaleMax);
  const CFPoint centre = Centre(view);
  // 0.2 model units are two pixels at scale 10, enough for the rounding of the origin and of the
  // centre pixel.
  EXPECT_NEAR(centre.x, 10.25, 0.2);
  EXPECT_NEAR(centre.y, 10.15, 0.2);
  view->_Svr_ShowZoomOut();
  EXPECT_NEAR(view->m_coor.GetScale(), 10.0 / 1.2, 1e-4);
  // And a fit to a huge one the smallest.
  view->_Fun_ShowRect(CFPoint(0.0f, 0.0f, 0.0f), CFPoint(4e6f, 3e6f, 0.0f), 1, 0);
  // Both sides ask for 200 / 4e6 = 150 / 3e6 = 0.00005, which is raised to the smallest scale.
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), g_kvTqScaleMin);
  view->_Svr_ShowZoomIn();
  EXPECT_NEAR(view->m_coor.GetScale(), 0.0012, 1e-7);
}

// Of the three scales asked for, 50 is lowered to the maximum, 2 passes and 0.0001 is raised to
// the minimum. The origin, the direction of y and both angles must come through unchanged in each
// case.
TEST_F(MgrTest, ATransformHandedInIsHeldWithinTheLimitsAndHandedOutWhole) {
  for (float asked : {50.0f, 2.0f, 0.0001f}) {
    CFCoor in(CFPoint(10.0f, 20.0f, 0.0f), asked, true);
    in.m_fAlpha = 0.25f;
    in.m_fBeta = 1.5f;
    view->_Fun_SetCurrShow(&in);
    CFCoor out;
    view->_Fun_GetCurrShow(&out);
    EXPECT_FLOAT_EQ(out.GetScale(), std::min(std::max(asked, g_kvTqScaleMin), g_kvTqScaleMax));
    EXPECT_FLOAT_EQ(out.m_ptOrigin.x, 10.0f);
    EXPECT_FLOAT_EQ(out.m_ptOrigin.y, 20.0f);
    EXPECT_TRUE(out.m_bReverseY);
    EXPECT_FLOAT_EQ(out.m_fAlpha, 0.25f);
    EXPECT_FLOAT_EQ(out.m_fBeta, 1.5f);
    // A new transform makes the kept base map out of date, so it has to be drawn again.
    EXPECT_EQ(view->m_bBaseDirty, 1);
  }
}

// m_nKeepCount goes to 1 when a view is kept and to 2 when it is restored. After that a restore
// finds nothing to give back and must leave the transform alone.
TEST_F(MgrTest, AKeptViewIsRestoredOnce) {
  view->m_ptCur = CFPoint(40.0f, 30.0f, 0.0f);
  view->SaveCurrentViewState();
  EXPECT_EQ(view->m_nKeepCount, 1);
  view->_Svr_ShowZoomIn();
  view->m_ptCur = CFPoint(0.0f, 0.0f, 0.0f);
  view->RestoreCurrentViewState();
  EXPECT_EQ(view->m_nKeepCount, 2);
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 1.0f);
  // The current point is kept together with the transform; it had been moved to the origin in
  // between.
  EXPECT_FLOAT_EQ(view->m_ptCur.x, 40.0f);
  const short saved = view->m_nSavedCount;
  view->_Svr_ShowZoomIn();
  view->RestoreCurrentViewState();  // nothing kept any more
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 1.2f);
  // Only the zoom step has added an entry to the previous views. The restore that did nothing must
  // not add one as well.
  EXPECT_EQ(view->m_nSavedCount, saved + 1);
}

TEST_F(MgrTest, SwitchesTurnOverAndReachTheStatusBar) {
  // RecordingFrame ignores the status bar call, so this frame overrides it to count how often it
  // is made.
  struct CountingFrame : RecordingFrame {
    void SyncStsToStatusBar() override { ++syncs; }
    int syncs = 0;
  } counting;
  g_pFrame = &counting;
  using Service = void (CTqViewMgr::*)();
  // Each service is paired with the switch it must turn over, so one loop can check all six by
  // calling and reading through member pointers.
  const std::pair<Service, int CTqViewKernel::*> cases[] = {
      {&CTqViewMgr::_Svr_SwitchCoordDisplay, &CTqViewKernel::m_bShowCoord},
      {&CTqViewMgr::_Svr_SwitchGridDisplay, &CTqViewKernel::m_bShowGrid},
      {&CTqViewMgr::_Svr_SwitchOrthoSnap, &CTqViewKernel::m_bOrtho},
      {&CTqViewMgr::_Svr_SwitchGridSnap, &CTqViewKernel::m_bSnapGrid},
      {&CTqViewMgr::_Svr_SwitchObjectSnap, &CTqViewKernel::m_bSnapObject},
      {&CTqViewMgr::_Svr_SwitchAngleSnap, &CTqViewKernel::m_bSnapAngle},
  };
  EXPECT_EQ(view->m_bSnapObject, 1);  // object snap starts on
  CTqViewMgr* mgr = view;
  for (const auto& c : cases) {
    const int before = mgr->*c.second;
    const int syncs = counting.syncs;
    (mgr->*c.first)();
    // 1 - before also requires the switch to hold exactly 0 or 1.
    EXPECT_EQ(mgr->*c.second, 1 - before);
    EXPECT_EQ(counting.syncs, syncs + 1);
    (mgr->*c.first)();
    EXPECT_EQ(mgr->*c.second, before);
  }
  // `counting` is a local object; the global pointer must leave it before the test returns and
  // tear-down begins.
  g_pFrame = &frame;
}

// Eleven steps save eleven transforms, but there is room for ten, so before[0] = 0.01 is dropped.
// Going back yields before[10] down to before[1].
TEST_F(MgrTest, SavedTransformsKeepTheLastTen) {
  view->_Fun_ShowPre();  // nothing saved: nothing happens
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 1.0f);
  view->m_coor.SetScale(0.01f);
  std::vector<float> before;
  for (int i = 0; i < 11; ++i) {
    before.push_back(view->m_coor.GetScale());
    view->_Svr_ShowZoomIn();
  }
  EXPECT_EQ(view->m_nSavedCount, 10);
  for (int i = 10; i >= 1; --i) {
    view->_Svr_ShowPre();
    EXPECT_FLOAT_EQ(view->m_coor.GetScale(), before[static_cast<size_t>(i)]);
  }
  view->_Svr_ShowPre();  // the eleventh: the oldest was dropped
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), before[1]);
  // Every step back takes one entry away and adds none; otherwise the count could not reach 0.
  EXPECT_EQ(view->m_nSavedCount, 0);
}

// --- Fitting and panning ------------------------------------------------------------------------------------------

TEST_F(MgrTest, FitsTheWholeRectangleCentredAndKeepsTheCurrentPointOnScreen) {
  // The scale is the smaller of 200 / width and 150 / height. For 400 x 100 that is min(0.5, 1.5)
  // = 0.5, for 100 x 300 it is min(2, 0.5) = 0.5, and for 20 x 15 both give 10. The second case
  // also hands in its corners in reverse order.
  struct Case {
    CFPoint a, b;
    float scale;
  };
  const Case cases[] = {
      {CFPoint(0, 0, 0), CFPoint(400, 100, 0), 0.5f},    // wider than the window: the width decides
      {CFPoint(100, 300, 0), CFPoint(0, 0, 0), 0.5f},    // taller: the height decides
      {CFPoint(-10, -10, 0), CFPoint(10, 5, 0), 10.0f},  // would need 10 exactly
  };
  for (const Case& c : cases) {
    view->m_coor.Init(CFPoint(0.0f, static_cast<float>(kHeight), 0.0f), 1.0f, true);
    view->m_ptCur = CFPoint(30.0f, 40.0f, 0.0f);
    // The pixel is noted before the fit. Afterwards m_ptCur must be a new model point under the
    // same pixel, because the mouse has not moved although the drawing has.
    const CPoint cur = Px(30.0f, 40.0f);
    view->_Fun_ShowRect(c.a, c.b, 1, 0);
    EXPECT_FLOAT_EQ(view->m_coor.GetScale(), c.scale);
    const CFPoint centre = Centre(view);
    // The tolerance is two pixels in model units, so 4 units at scale 0.5 and 0.2 at scale 10.
    EXPECT_NEAR(centre.x, (c.a.x + c.b.x) / 2, 2.0 / c.scale);
    EXPECT_NEAR(centre.y, (c.a.y + c.b.y) / 2, 2.0 / c.scale);
    const CPoint now = view->m_coor.FPtoDP(view->m_ptCur);
    EXPECT_NEAR(now.x, cur.x, 1);
    EXPECT_NEAR(now.y, cur.y, 1);
  }
  // Degenerate rectangles change nothing.
  const CFCoor kept = view->m_coor;
  // The count is compared too, as a refused fit must not leave a useless step among the previous
  // views.
  const short saved = view->m_nSavedCount;
  view->_Fun_ShowRect(CFPoint(5, 0, 0), CFPoint(5, 50, 0), 1, 0);
  view->_Fun_ShowRect(CFPoint(0, 0, 0), CFPoint(1e-8f, 50, 0), 1, 0);
  EXPECT_EQ(view->m_coor.GetScale(), kept.GetScale());
  EXPECT_EQ(view->m_nSavedCount, saved);
}

// The line spans 2000 x 1000, so the width decides: 200 / 2000 = 0.1 without margins. The margins
// of 3 % on both sides make the span 2120 and lower the scale to about 0.0943.
TEST_F(MgrTest, ShowAllFitsTheStoreAndTheGridWhileItIsShown) {
  db.DrawLine(1000, 1000, 3000, 2000, 0, 1, 0, 0, 1);
  view->m_bShowGrid = 0;
  // The whole plan keeps a margin of 3 % of its size on each side.
  view->_Svr_ShowAll();
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 0.1f / 1.06f);  // 2000 wide and the margins into 200 pixels
  // The fit also refills the list of components in the view port, which now holds the one line.
  EXPECT_EQ(view->m_mapViewPort.GetCount(), 1);
  view->m_bShowGrid = 1;  // the grid runs from 0 to 60000 both ways
  view->_Svr_ShowAll();
  // The grid is square and the window is wider than high, so here the height decides: 150 / (60000
  // x 1.06), about 0.00236.
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 150.0f / 60000.0f / 1.06f);
  view->_Svr_Extends();  // the store alone, whatever the grid switch
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 0.1f);
  // Every component hidden: there is nothing to fit.
  db.Hide_GouJian(draftkit::kTypeLine);
  CFPoint lo, hi;
  // A return of 0 means there is no rectangle, so the corners must not be used; hidden components
  // do not count.
  EXPECT_EQ(view->GetMaxRect(lo, hi), 0);
  const short saved = view->m_nSavedCount;
  view->_Svr_ShowAll();
  // Nothing is saved when there is nothing to fit, just as the scale stays where it was.
  EXPECT_EQ(view->m_nSavedCount, saved);
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 0.1f);
}

TEST_F(MgrTest, PanMovesTheDrawingAndCentreKeepsTheScale) {
  // Must be read before the pan, as Px converts through the view's current transform and would
  // give another pixel afterwards.
  const CPoint to = Px(30, 20);
  view->_Fun_ShowMove(CFPoint(10, 10, 0), CFPoint(30, 20, 0));
  EXPECT_EQ(view->m_coor.FPtoDP(CFPoint(10, 10, 0)), to);
  view->m_coor.SetScale(2.0f);
  // Copied to compare with what the step back restores after the centring.
  const CFCoor beforeCentre = view->m_coor;
  view->_Fun_CenterAt(500.0f, -300.0f);
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 2.0f);
  const CFPoint c = Centre(view);
  EXPECT_NEAR(c.x, 500.0, 1.0);
  EXPECT_NEAR(c.y, -300.0, 1.0);
  view->_Fun_ShowPre();  // one step back: the centring saved the transform once
  EXPECT_FLOAT_EQ(view->m_coor.m_ptOrigin.x, beforeCentre.m_ptOrigin.x);
  EXPECT_FLOAT_EQ(view->m_coor.m_ptOrigin.y, beforeCentre.m_ptOrigin.y);
  // The pan and the centring saved one transform each, and the step back has used up the later
  // one.
  EXPECT_EQ(view->m_nSavedCount, 1);
}

// A square of half size 10 around (100, 75) is drawn once. Two pixels on its edges and one in the
// middle are read, first on the paint that shows it and then on the next.
TEST_F(MgrTest, TheHighlightShowsOnOnePaintOnly) {
  CClientDC screen(view);
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight);
  CBitmap* old = memory.SelectObject(&bitmap);
  view->_Svr_ShowHighLight(100.0f, 75.0f, 10.0f);  // pixels (90, 65) to (110, 85)
  // Marked so that the paint builds the base map again; the test below covers a paint that reuses
  // it.
  view->m_bBaseDirty = 1;
  view->OnDraw(&memory);
  EXPECT_EQ(memory.GetPixel(90, 75), RGB(255, 255, 255));
  EXPECT_EQ(memory.GetPixel(100, 65), RGB(255, 255, 255));
  EXPECT_EQ(memory.GetPixel(100, 75), g_cTqProfile.m_crBackground);  // hollow
  EXPECT_EQ(view->m_bHighLight, 0);
  view->m_bBaseDirty = 1;
  view->OnDraw(&memory);
  EXPECT_EQ(memory.GetPixel(90, 75), g_cTqProfile.m_crBackground);
  // The bitmap is declared after the device context and so destroyed before it. It has to be
  // selected out first, since a bitmap still selected cannot be deleted.
  memory.SelectObject(old);
}

// The highlight belongs on the painted frame, not in the kept base map. Drawn into the map, it
// would come back with every later paint until the map was made anew.
TEST_F(MgrTest, TheHighlightIsGoneFromTheNextPaintOfTheKeptBaseMap) {
  CClientDC screen(view);
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight);
  CBitmap* old = memory.SelectObject(&bitmap);
  view->OnDraw(&memory);  // the base map is made and kept
  view->_Svr_ShowHighLight(100.0f, 75.0f, 10.0f);
  view->OnDraw(&memory);
  EXPECT_EQ(memory.GetPixel(90, 75), RGB(255, 255, 255));
  for (int paint = 0; paint < 2; ++paint) {
    // A colour found nowhere else in the test: a pixel that OnDraw failed to paint would show it
    // instead of the background.
    memory.FillSolidRect(0, 0, kWidth, kHeight, RGB(1, 2, 3));  // nothing left over from the last frame
    view->OnDraw(&memory);
    EXPECT_EQ(memory.GetPixel(90, 75), g_cTqProfile.m_crBackground) << "paint " << paint;
    // Reads the base map itself, so a mark left there is found even if the frame happens to look
    // right.
    EXPECT_EQ(view->m_dcBase.GetPixel(90, 75), g_cTqProfile.m_crBackground) << "paint " << paint;
  }
  memory.SelectObject(old);
}

// --- Show commands ------------------------------------------------------------------------------------------------

TEST_F(MgrTest, ShowCommandsRepeatOnAnIdleViewAndRunOnceOverACommand) {
  // Four passes: window zoom and pan, each on an idle view and over a command. Every pass restores
  // scale 1 and ends with a cancel, so that the next one starts idle.
  for (bool overCommand : {false, true}) {
    for (int method = 0; method < 2; ++method) {
      SCOPED_TRACE(testing::Message() << "over " << overCommand << " method " << method);
      view->m_coor.Init(CFPoint(0.0f, static_cast<float>(kHeight), 0.0f), 1.0f, true);
      Log& log = NewLog();
      TestWork* work = overCommand ? Start(new TestWork(view, &log, 5)) : nullptr;
      // Gives the command a recorded point, which must be back once the show command has finished.
      if (work != nullptr) Click(5, 5);
      if (method == 0)
        view->_Svr_ShowRect();
      else
        view->_Svr_ShowMove();
      Drain();
      CDtWorkEx* show = method == 0 ? view->m_pShowRect : view->m_pShowMove;
      ASSERT_EQ(view->GetCurWork(), show);
      // Repeating suits an idle view, where the user may zoom or pan several times. Over a command
      // it would keep that command from resuming.
      EXPECT_EQ(show->m_bRepeat, overCommand ? 0 : 1);
      if (method == 0) {
        Click(20, 20);
        Click(120, 100);  // 100 x 80: the height decides
        // The window is 100 x 80, so min(200 / 100, 150 / 80) = 1.875.
        EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 150.0f / 80.0f);
      } else {
        // The pan takes a drag, pressed at one point and released at the other, where the zoom
        // takes two clicks.
        view->OnLButtonDown(0, Px(10, 10));
        view->OnLButtonUp(0, Px(30, 20));
        Drain();
        // The model point (10, 10) has moved to where (30, 20) was shown, which is pixel (30,
        // 130).
        EXPECT_EQ(view->m_coor.FPtoDP(CFPoint(10, 10, 0)), CPoint(30, kHeight - 20));
      }
      if (overCommand) {
        EXPECT_EQ(view->GetCurWork(), work);  // the command resumes with its own point
        // One query on the return shows that the command was resumed, not run again.
        EXPECT_EQ(log.queries, 1);
        EXPECT_EQ(view->m_nInputCount, 1);
        Send(DTWORK_CANCEL);
      } else {
        EXPECT_EQ(view->GetCurWork(), show);  // still running
        Send(DTWORK_CANCEL);
      }
      EXPECT_EQ(view->IsBusy(), 0);
    }
  }
}

TEST_F(MgrTest, TheMiddleButtonStartsAPanAtOnce) {
  view->OnMButtonDown(0, Px(50, 50));
  // Checked without draining messages first: the pan must be current as soon as the handler
  // returns, or a quick release would come before it.
  EXPECT_EQ(view->GetCurWork(), view->m_pShowMove);
  view->OnMButtonUp(0, Px(60, 50));
  Drain();
  EXPECT_EQ(view->m_coor.FPtoDP(CFPoint(50, 50, 0)), CPoint(60, kHeight - 50));
  EXPECT_EQ(view->GetCurWork(), view->m_pShowMove);  // an idle view keeps panning
  // The pan on an idle view repeats and has to be ended by hand before a command can be started
  // under the next one.
  Send(DTWORK_CANCEL);
  Log& log = NewLog();
  TestWork* work = Start(new TestWork(view, &log, 5));
  view->OnMButtonDown(0, Px(50, 50));
  EXPECT_EQ(view->GetCurWork(), view->m_pShowMove);
  view->OnMButtonUp(0, Px(50, 60));
  Drain();
  EXPECT_EQ(view->GetCurWork(), work);
  // The command was only put aside for the drag, neither completed nor cancelled.
  EXPECT_EQ(log.completes + log.cancels, 0);
}

// --- Undo glue ----------------------------------------------------------------------------------------------------

TEST_F(MgrTest, UndoAndRedoReportAndStillWorkWithoutAFrame) {
  // With a fresh undo record both directions are empty, and each must say so in a line of its own.
  db.UndoInit();
  view->_Svr_Undo();
  view->_Svr_Redo();
  EXPECT_EQ(frame.history,
            (std::vector<std::string>{"已经没有可以UNDO的操作了", "已经没有可以REDO的操作了"}));
  db.Start();
  CGouJianEx* line = db.DrawLine(0, 0, 100, 0, 0, 1, 0, 0, 1);
  // The number is kept for the lookups, as the component can no longer be found after the undo.
  const DWORD id = line->get_m_dwGouJianID();
  frame.history.clear();
  // Cleared here so that the check below proves that the undo itself asks for a redraw.
  view->m_bBaseDirty = 0;
  view->_Svr_Undo();
  EXPECT_EQ(db.FindGouJian(id), nullptr);
  EXPECT_EQ(view->m_bBaseDirty, 1);
  view->_Svr_Redo();
  // Redo brings back the same object, not a copy: undo takes it out of the store without deleting
  // it, so `line` stays valid.
  EXPECT_EQ(db.FindGouJian(id), line);
  EXPECT_EQ(frame.history, (std::vector<std::string>{"UNDO: 回退一步", "REDO: 重做一步"}));
  // Without any frame the store still undoes, silently.
  g_pFrame = nullptr;
  frame.history.clear();
  view->_Svr_Undo();
  EXPECT_EQ(db.FindGouJian(id), nullptr);
  view->_Svr_Redo();
  EXPECT_EQ(db.FindGouJian(id), line);
  // `frame` still exists but is no longer installed, so no line may reach it.
  EXPECT_TRUE(frame.history.empty());
}

// --- Replacing a running command ----------------------------------------------------------------------------------

TEST_F(MgrTest, ANewCommandEndsEveryRunningOneOnce) {
  // A command waiting in the stack under a nested selection, the selection current.
  Log& under = NewLog();
  auto* asker = new TestWork(view, &under, 1, DTS_NESTED);
  asker->m_nSelectMethod = 0;
  Start(asker);
  Click(10, 10);
  ASSERT_EQ(view->GetCurWork(), view->m_pSelect[0]);
  Log& next = NewLog();
  TestWork* second = Start(new TestWork(view, &next, 5));
  EXPECT_EQ(under.cancels, 1);
  EXPECT_EQ(under.deletes, 1);
  EXPECT_EQ(view->GetCurWork(), second);
  // A count of 1 shows that the entries of the old commands are gone; leftovers would be resumed
  // later although their commands are deleted.
  EXPECT_EQ(view->m_stack.GetCount(), 1);  // the idle state under the new command
  // A selection holding a waiting command: the waiting one is cancelled and deleted once.
  Log& waitingLog = NewLog();
  auto* waiting = new TestWork(view, &waitingLog, 1);
  waiting->m_bNeedSelect = 1;
  Start(waiting);
  ASSERT_EQ(view->m_pSelect[0]->m_pWaitingWork, waiting);
  EXPECT_EQ(next.cancels, 2);  // the current command is told twice (the second cancel repeats no effect here)
  EXPECT_EQ(next.deletes, 1);
  Log& last = NewLog();
  Start(new TestWork(view, &last, 5));
  EXPECT_EQ(waitingLog.cancels, 1);
  EXPECT_EQ(waitingLog.deletes, 1);
  // A running zoom with its window preview is replaced (cancelled twice, deleted once).
  view->ReSetToInitialState(1);
  auto* zoom = Start(new CZoom);
  Send(DTWORK_INPUT, "w");
  // Must be read before the next start, which deletes the zoom.
  EXPECT_EQ(zoom->m_nMode, 3);
  Log& after = NewLog();
  TestWork* replacing = Start(new TestWork(view, &after, 5));
  EXPECT_EQ(view->GetCurWork(), replacing);
  // The prompt must be the new command's, so the end of the zoom may not write its own over it.
  EXPECT_EQ(frame.current, "请输入点:");
  // Cancelling a selection twice cancels its waiting command once.
  view->ReSetToInitialState(1);
  Log& twice = NewLog();
  auto* held = new TestWork(view, &twice, 1);
  held->m_bNeedSelect = 1;
  Start(held);
  view->m_pSelect[0]->OnCancel();
  // The first cancel has to clear the selection's pointer to the waiting command; otherwise this
  // one would call into a deleted object.
  view->m_pSelect[0]->OnCancel();
  EXPECT_EQ(twice.cancels, 1);
  EXPECT_EQ(twice.deletes, 1);
}

// --- Stored view --------------------------------------------------------------------------------------------------

class StoredViewTest : public MgrTest {
 protected:
  // The variable is set before the base set-up makes a view, so that the stored profile stays
  // inside the temporary folder for the whole test.
  void SetUp() override {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The text is copied, because setenv may invalidate what getenv returned. The flag tells an
    // unset variable from one set to nothing.
    if (xdg != nullptr) oldXdg_ = xdg, hadXdg_ = true;
    setenv("XDG_CONFIG_HOME", folder_.Root().c_str(), 1);
    MgrTest::SetUp();
  }
  // A view writes its transform as it is destroyed. The base tear-down therefore runs first, while
  // the variable still points to the temporary folder; only then are the key names and the
  // variable put back.
  void TearDown() override {
    MgrTest::TearDown();
    g_cTqProfile.m_strRegKey = "";
    g_cTqProfile.m_strRegSubKey = "";
    if (hadXdg_)
      setenv("XDG_CONFIG_HOME", oldXdg_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  // The key names the file and the sub key names the section in it, so several views can share one
  // file.
  std::filesystem::path File(const char* key) const {
    return std::filesystem::path(folder_.Root()) / "stratomill" / (std::string(key) + ".ini");
  }
  // A file that cannot be opened gives an empty string, which makes the comparison in the test
  // fail instead of stopping it.
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::filesystem::path& p, const std::string& text) {
    // The folder may not exist yet, and an output stream does not create it.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

  CTempWorkFolder folder_;

 private:
  std::string oldXdg_;
  bool hadXdg_ = false;
};

// All the numbers can be held exactly in binary, so seven decimals lose nothing and the values
// read back can be compared directly. Each differs from the others, which would reveal two values
// that were swapped.
TEST_F(StoredViewTest, WrittenAtDestructionAndReadBack) {
  g_cTqProfile.m_strRegKey = "Stratomill";
  g_cTqProfile.m_strRegSubKey = "Plan";
  view->m_coor.Init(CFPoint(120.5f, -3.25f, 0.0f), 2.5f, true);
  view->m_coor.m_ptOrigin.z = 7.0f;
  view->m_coor.m_fAlpha = 0.5f;
  view->m_coor.m_fBeta = 1.25f;
  // No explicit call to write: destroying the view alone has to store its transform.
  DestroyView();
  const std::string text = Read(File("Stratomill"));
  EXPECT_NE(text.find("[Plan]"), std::string::npos) << text;
  for (const char* line : {"Coor.X=120.5000000", "Coor.Y=-3.2500000", "Coor.Z=7.0000000", "Coor.Scale=2.5000000",
                           "Coor.ReverseY=1.0000000", "Coor.Alpha=0.5000000", "Coor.Beta=1.2500000"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // The new view starts at scale 1, so the values checked next can only come from the file.
  MakeView();
  EXPECT_EQ(view->ReadLastCoordinateFromReg(), 1);
  EXPECT_FLOAT_EQ(view->m_coor.m_ptOrigin.x, 120.5f);
  EXPECT_FLOAT_EQ(view->m_coor.m_ptOrigin.y, -3.25f);
  EXPECT_FLOAT_EQ(view->m_coor.m_ptOrigin.z, 7.0f);
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 2.5f);
  EXPECT_TRUE(view->m_coor.m_bReverseY);
  EXPECT_FLOAT_EQ(view->m_coor.m_fAlpha, 0.5f);
  EXPECT_FLOAT_EQ(view->m_coor.m_fBeta, 1.25f);
  EXPECT_EQ(view->m_nSavedCount, 1);  // the previous view can be shown again
  view->_Fun_ShowPre();
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 1.0f);
}

// The scales fail in different ways: no number, not finite, or outside 0.001 to 10. The last three
// cases keep a good scale and damage only Coor.Beta, which shows that a single bad value refuses
// the whole set.
TEST_F(StoredViewTest, DamagedOrIncompleteValuesAreRefused) {
  g_cTqProfile.m_strRegKey = "Stratomill";
  g_cTqProfile.m_strRegSubKey = "Plan";
  struct Case {
    const char* scale;
    const char* beta;  // null: the value is missing
  };
  const Case cases[] = {{"abc", "1.0"}, {"nan", "1.0"}, {"inf", "1.0"}, {"0.0000000", "1.0"},
                        {"11.0000000", "1.0"}, {"-2", "1.0"}, {"2.0", nullptr}, {"2.0", "1.0x"}, {"2.0", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    std::string text = "[Plan]\nCoor.X=1\nCoor.Y=2\nCoor.Z=0\nCoor.Scale=" + std::string(c.scale) +
                       "\nCoor.ReverseY=1\nCoor.Alpha=0\n";
    if (c.beta != nullptr) text += "Coor.Beta=" + std::string(c.beta) + "\n";
    Write(File("Stratomill"), text);
    EXPECT_EQ(view->ReadLastCoordinateFromReg(), 0);
    EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 1.0f);
    // The file holds a valid Coor.X of 1; an origin still at 0 shows that nothing is applied until
    // everything has been accepted.
    EXPECT_FLOAT_EQ(view->m_coor.m_ptOrigin.x, 0.0f);
    EXPECT_EQ(view->m_nSavedCount, 0);
  }
  Write(File("Stratomill"), "[Plan]\nCoor.X=1\nCoor.Y=2\nCoor.Z=0\nCoor.Scale=2\nCoor.ReverseY=1\nCoor.Alpha=0\n"
                            "Coor.Beta=1.5707963\n");
  // The same layout with good values is read, so the refusals above come from the values and not
  // from the way the test writes the file.
  EXPECT_EQ(view->ReadLastCoordinateFromReg(), 1);
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 2.0f);
}

// A stored view that cannot be written as the view closes (a full disk, a read-only folder) keeps the
// earlier profile byte for byte, leaves nothing beside it, and one message names the file and the reason.
TEST_F(StoredViewTest, AFailedWriteKeepsTheProfileAndSaysWhichAndWhy) {
  g_cTqProfile.m_strRegKey = "Stratomill";
  g_cTqProfile.m_strRegSubKey = "Plan";
  struct Fault { const char* name; platform::WriteFaultStage stage; int error; size_t after; const char* reason; };
  // The three faults strike at opening, at the first byte and after ten bytes. The last would
  // leave a cut-off profile if the view wrote straight into the existing file.
  const Fault faults[] = {{"read-only folder", platform::WriteFaultStage::kOpen, EROFS, 0, "磁盘或文件夹只读"},
                          {"full disk", platform::WriteFaultStage::kWrite, ENOSPC, 0, "磁盘空间不足"},
                          {"disk full midway", platform::WriteFaultStage::kWrite, ENOSPC, 10, "磁盘空间不足"}};
  const std::string earlier = "[Plan]\nCoor.X=1\nCoor.Y=2\nCoor.Z=0\nCoor.Scale=2\n";
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    Write(File("Stratomill"), earlier);
    platform::CScriptedUi ui;
    // Installed before the view is destroyed, so that the message box raised during the write is
    // recorded here instead of waiting for a user.
    platform::SetUiProvider(&ui);
    // Differs from the earlier text in every coordinate, so an unchanged file cannot be the result
    // of writing the same values.
    view->m_coor.Init(CFPoint(120.5f, -3.25f, 0.0f), 2.5f, true);
    {
      // The fault lasts only for the destruction; it is lifted at the closing brace, before the
      // results are examined.
      platform::WriteFaultScope fault(f.stage, f.error, f.after);
      DestroyView();
    }
    // `ui` is local to the pass, so the provider is removed before any check can leave the test.
    platform::SetUiProvider(nullptr);
    EXPECT_EQ(Read(File("Stratomill")), earlier);
    // Exactly one entry, the profile itself: a temporary file from the failed write must have been
    // removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File("Stratomill").parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    const std::string expected = "保存文件失败：" + File("Stratomill").string() + "（" + f.reason + "）";
    // Asserted, since the next line reads the first box and would go out of range if there were
    // none.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text.Str(), expected);
    // The next pass needs a view to destroy.
    MakeView();
  }
  // Written again, the view is stored.
  DestroyView();
  EXPECT_NE(Read(File("Stratomill")).find("Coor.Scale="), std::string::npos);
  MakeView();
}

// Both names are needed for a place to store to, so each is left empty in turn while the other is
// valid.
TEST_F(StoredViewTest, EmptyKeyNamesWriteAndReadNothing) {
  for (const auto& [key, sub] : {std::pair<const char*, const char*>{"", "Plan"}, {"Stratomill", ""}}) {
    g_cTqProfile.m_strRegKey = key;
    g_cTqProfile.m_strRegSubKey = sub;
    EXPECT_EQ(view->WriteLastCoordinateToReg(), 0);
    EXPECT_EQ(view->ReadLastCoordinateFromReg(), 0);
    // Destruction also tries to write, so it has to pass the same check as the direct call.
    DestroyView();
    MakeView();
  }
  // Not even the folder may appear, which means the names are checked before anything is created
  // on disk.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder_.Root()) / "stratomill"));
}

}  // namespace
}  // namespace viewtest
