// The drawing view's command machine: starting, feeding, completing, repeating, nesting and cancelling
// commands, typed and keyboard points, function keys, snapping, selection and the wheel zoom.
#include <cmath>

#include "view_fixture.h"

namespace viewtest {
namespace {

// TestWork answers DTS_COMPLETE on each second point here, so the first click must leave it
// waiting and the second must end it. The checks follow one command through its whole life, from
// the start to the idle state it leaves behind.
TEST_F(ViewTest, CommandRunsPreparesTakesPointsAndCompletesOnce) {
  Log& log = NewLog();
  auto* work = new TestWork(view, &log, 2);
  work->functionKeys = {33};
  view->DoWork(work);
  EXPECT_EQ(view->IsBusy(), 1);
  EXPECT_EQ(log.prepares, 0);  // prepare is posted
  Drain();
  EXPECT_EQ(log.prepares, 1);
  EXPECT_EQ(view->ResponseFunctionKey(33), 1);
  EXPECT_EQ(view->ResponseFunctionKey(34), 0);
  // Read before the second click, because completion deletes the command and `work` then points at
  // freed memory.
  EXPECT_EQ(work->pressed, std::vector<UINT>{33});
  EXPECT_EQ(frame.current, "请输入点:");
  Click(10, 20);
  // One of two points: 1 % 2 is not 0, so the command answers `waiting` and the view keeps the
  // point and goes on.
  EXPECT_EQ(view->m_nInputCount, 1);
  Click(50, 60);
  ASSERT_EQ(log.points.size(), 2u);
  EXPECT_NEAR(log.points[1].x, 50.0f, 1e-3);
  EXPECT_NEAR(log.points[1].y, 60.0f, 1e-3);
  EXPECT_EQ(log.completes, 1);
  EXPECT_EQ(log.deletes, 1);
  EXPECT_EQ(view->IsBusy(), 0);
  // From here the view must hold nothing of the finished command: no current work, the idle
  // message, the idle filter 255 and no registered function keys.
  EXPECT_EQ(view->GetCurWork(), nullptr);
  EXPECT_EQ(view->m_nMessage, WM_DTVIEW_IDLE);
  EXPECT_EQ(view->m_byFilter, 255);
  EXPECT_EQ(view->ResponseFunctionKey(33), 0);
}

// The answer 0x22 contains the bit of 2, which means complete, yet the command must go on. The
// view therefore has to compare the state word as a whole and not test single bits.
TEST_F(ViewTest, StateWordsOtherThanTheFourLeaveTheCommandRunning) {
  Log& log = NewLog();
  auto* work = new TestWork(view, &log, 1, 0x22);
  view->DoWork(work);
  Drain();
  Click(10, 10);
  work->waiting = 0x30;
  Click(10, 10);
  EXPECT_EQ(view->GetCurWork(), work);
  // The three counters only ever go up, so a sum of 0 proves that each of them is 0.
  EXPECT_EQ(log.completes + log.cancels + log.deletes, 0);
}

// With one point needed and DTS_REPEAT as the answer, each click ends a round. Runs are therefore
// one for the start plus one per click: 2 after the first, 3 after the second.
TEST_F(ViewTest, RepeatRunsTheCommandAgainWithFreshPoints) {
  Log& log = NewLog();
  view->DoWork(new TestWork(view, &log, 1, DTS_REPEAT));
  Drain();
  Click(10, 10);
  EXPECT_EQ(log.runs, 2);
  EXPECT_EQ(log.prepares, 2);
  // The point of the finished round is dropped from the view; the log, which belongs to the test,
  // still holds it.
  EXPECT_EQ(view->m_nInputCount, 0);
  Click(20, 20);
  EXPECT_EQ(log.runs, 3);
  EXPECT_EQ(log.completes, 0);
}

// Control goes from the command to the selection in slot 0 and back. The selection ends with no
// waiting command attached, so its completion deletes nothing and the view itself has to hand the
// list to the command beneath.
TEST_F(ViewTest, NestedSelectionHandsBackTheListAndAsksTheStateOnceMore) {
  db.DrawLine(100, 100, 150, 100, 0, 1, 0, 0, 1);
  Log& log = NewLog();
  auto* work = new TestWork(view, &log, 1, DTS_NESTED);
  work->m_nSelectMethod = 0;
  work->m_byFilter = draftkit::kTypeLine;
  view->DoWork(work);
  Drain();
  Click(10, 10);  // the command asks for a selection
  EXPECT_EQ(view->GetCurWork(), select.get());
  // The selection takes over the filter of the command that asked. Otherwise its hit test would
  // judge components by a filter that has nothing to do with the request.
  EXPECT_EQ(select->m_byFilter, draftkit::kTypeLine);
  // The line runs from (100, 100) to (150, 100), so this point lies on it; the earlier click at
  // (10, 10) was far away and could not pick it.
  Click(120, 100);  // picks the line
  EXPECT_EQ(view->m_pSelList->GetCount(), 1);
  // Taken just before the right click, so that only the queries caused by the return from the
  // selection are counted.
  const int queriesBefore = log.queries;
  RightClick();  // completes the selection
  EXPECT_EQ(selLog.completes, 1);
  EXPECT_EQ(view->GetCurWork(), work);
  ASSERT_EQ(log.sellists, 1);
  // The count is logged inside OnGetObject, which shows that the list was still filled when the
  // command received it.
  EXPECT_EQ(log.selCounts[0], 1);
  EXPECT_EQ(log.queries, queriesBefore + 1);
  EXPECT_EQ(view->m_pSelList->GetCount(), 1);  // kept for the asking command
  EXPECT_EQ(log.deletes, 0);
}

// Used directly as an index, -1 would read in front of m_pSelect. The view has to fall back to
// slot 0, which the fixture fills with its pick selection.
TEST_F(ViewTest, NestedSelectionWithAMethodOutsideTheThreeRunsTheFirst) {
  Log& log = NewLog();
  auto* work = new TestWork(view, &log, 1, DTS_NESTED);
  work->m_nSelectMethod = -1;
  view->DoWork(work);
  Drain();
  Click(10, 10);
  EXPECT_EQ(view->GetCurWork(), select.get());
}

// The lower command needs five points and has one, so it is in the middle of its input when the
// other starts. The upper one needs a single point and is finished by its first click.
TEST_F(ViewTest, CommandOverAnotherResumesItWithQueryState) {
  Log& under = NewLog();
  Log& over = NewLog();
  auto* a = new TestWork(view, &under, 5);
  view->DoWork(a);
  Drain();
  Click(1, 1);
  view->DoWork(new TestWork(view, &over, 1));
  Drain();
  // The point count goes 1, 0, 1: the recorded point is put aside with the lower command, the new
  // one starts empty, and the end of the new one brings the old count back.
  EXPECT_EQ(view->m_nInputCount, 0);
  Click(2, 2);
  EXPECT_EQ(over.completes, 1);
  EXPECT_EQ(over.deletes, 1);
  EXPECT_EQ(view->GetCurWork(), a);
  // Resuming asks for the state instead of running the command again, which would throw its
  // progress away.
  EXPECT_EQ(under.queries, 1);
  EXPECT_EQ(view->m_nInputCount, 1);  // its own points come back
}

// A command that needs a selection does not become current. It hangs on the selection as
// m_pWaitingWork, and TestSelect::OnComplete takes it off, completes it and deletes it, so it ends
// without receiving a single point.
TEST_F(ViewTest, NeedSelectCommandIsCompletedFromTheSelection) {
  Log& log = NewLog();
  auto* work = new TestWork(view, &log, 1);
  work->m_bNeedSelect = 1;
  view->DoWork(work);
  Drain();
  EXPECT_EQ(view->GetCurWork(), select.get());
  EXPECT_EQ(select->m_pWaitingWork, work);
  RightClick();
  EXPECT_EQ(log.completes, 1);
  EXPECT_EQ(log.deletes, 1);
  EXPECT_EQ(view->IsBusy(), 0);
}

// SendMessage is synchronous, so the second request arrives while OnComplete is still on the call
// stack. Unless the view ignores it, the callback would send again from inside itself without end,
// or the command would be deleted twice.
TEST_F(ViewTest, CompletionRequestedDuringACompletionRunsItOnce) {
  Log& log = NewLog();
  auto* work = new TestWork(view, &log, 1);
  work->onComplete = [this]() { view->SendMessage(WM_DTVIEW_WORK, DTWORK_COMPLETE, 0); };
  view->DoWork(work);
  Drain();
  Click(10, 10);
  EXPECT_EQ(log.completes, 1);
  EXPECT_EQ(log.deletes, 1);
  EXPECT_EQ(view->IsBusy(), 0);
}

// Both commands need five points and get none, so only the cancel can end them. Each pass takes
// new logs, which makes a count of 1 mean once in that pass.
TEST_F(ViewTest, EscCancelsTheWholeStackOnceEach) {
  for (int quiet = 0; quiet < 2; ++quiet) {
    Log& under = NewLog();
    Log& over = NewLog();
    view->DoWork(new TestWork(view, &under, 5));
    Drain();
    auto* top = new TestWork(view, &over, 5);
    top->m_bQuietCancel = quiet;
    // A prompt of its own for the upper command, so that the history line shows whose prompt was
    // on display when the cancel came.
    top->m_strPrompt = "第二点:";
    view->DoWork(top);
    Drain();
    Send(DTWORK_CANCEL);
    EXPECT_TRUE(frame.HasHistory(quiet ? "第二点: * 取消 *" : "第二点: *ESC 取消*"));
    EXPECT_EQ(under.cancels, 1);
    EXPECT_EQ(over.cancels, 1);
    EXPECT_EQ(under.deletes, 1);
    EXPECT_EQ(over.deletes, 1);
    EXPECT_EQ(view->IsBusy(), 0);
    EXPECT_EQ(frame.current, "命令: ");
  }
}

TEST_F(ViewTest, MessagesWhileIdleOnlyClearTheSelection) {
  // Selecting by hand takes two steps that belong together: the status byte 1 on the component and
  // its entry in m_pSelList. The idle view has to undo both.
  CGouJianEx* gj = db.DrawLine(100, 100, 150, 100, 0, 1, 0, 0, 1);
  gj->set_m_byteStatus(1);
  view->m_pSelList->AddTail(gj);
  Send(DTWORK_POINT);
  EXPECT_EQ(view->m_pSelList->GetCount(), 0);
  EXPECT_EQ(gj->get_m_byteStatus(), 0);
  EXPECT_EQ(view->IsBusy(), 0);
  view->PostMessage(WM_DTVIEW_IDLE, 0, 0);
  Drain();
  EXPECT_EQ(view->IsBusy(), 0);
}

// Three starts are compared: a stock selection, an ordinary command, and a command whose state is
// already DTS_NESTED when it runs.
TEST_F(ViewTest, SelectionSurvivesStockCommandsAndCommandsThatStartNested) {
  CGouJianEx* gj = db.DrawLine(100, 100, 150, 100, 0, 1, 0, 0, 1);
  auto selectIt = [&]() {
    gj->set_m_byteStatus(1);
    view->m_pSelList->AddTail(gj);
  };
  // With the keep flag set, a stock command keeps the list and any other command clears it.
  view->m_bKeepSelection = 1;
  selectIt();
  view->DoWork(select.get());
  EXPECT_EQ(view->m_pSelList->GetCount(), 1);
  view->ReSetToInitialState(1);
  Log& log = NewLog();
  selectIt();
  view->DoWork(new TestWork(view, &log, 1));
  EXPECT_EQ(view->m_pSelList->GetCount(), 0);
  view->ReSetToInitialState(1);
  // A command that starts with state 8 keeps the list through its own start.
  view->m_bKeepSelection = 0;
  auto* nested = new TestWork(view, &log, 1);
  nested->m_nState = DTS_NESTED;
  // Push, set and run are done by hand in place of DoWork, so that after the list is filled only
  // Run could clear it.
  view->PushViewStack();
  selectIt();
  view->m_pCurWork = nested;
  nested->Run();
  EXPECT_EQ(view->m_pSelList->GetCount(), 1);
  // The flag was 0 before the start, so the command's own Run has set it.
  EXPECT_EQ(view->m_bKeepSelection, 1);
}

// A command owns its preview: switching to another deletes the previous one, and deleting the
// command deletes the last. The test never hands the command to the view, so it deletes it itself.
TEST_F(ViewTest, SwitchingThePreviewDeletesTheOldOne) {
  struct Counted : CLineRubberLine {
    explicit Counted(int* n) : deleted(n) {}
    ~Counted() override { ++*deleted; }
    // A pointer to a counter outside the object, because the count is read after the object is
    // gone.
    int* deleted;
  };
  int deleted = 0;
  Log& log = NewLog();
  auto* work = new TestWork(view, &log, 1);
  auto* first = new Counted(&deleted);
  work->SwitchRubberLine(first, 0);
  EXPECT_EQ(first->m_pWork, work);
  work->SwitchRubberLine(new Counted(&deleted), 1);
  EXPECT_EQ(deleted, 1);
  delete work;
  EXPECT_EQ(deleted, 2);
}

// Fifty points are needed, so no entry here completes the command and the same one sees all the
// inputs. The state word is set directly on the view to choose between point and text.
TEST_F(ViewTest, TypedTextBecomesAPointOrATextByTheStateWord) {
  Log& log = NewLog();
  auto* work = new TestWork(view, &log, 50);
  view->DoWork(work);
  Drain();
  // Typed coordinates are model units and need not lie inside the window: y = 200 is above the 150
  // pixels shown at scale 1.
  Send(DTWORK_INPUT, "100,200");
  ASSERT_EQ(log.points.size(), 1u);
  EXPECT_NEAR(log.points[0].x, 100.0f, 1e-3);
  EXPECT_NEAR(log.points[0].y, 200.0f, 1e-3);
  EXPECT_EQ(frame.inputFlags, (std::vector<int>{1, 0}));
  EXPECT_TRUE(frame.HasHistory("请输入点: 100,200"));
  // Moves the recorded point to the origin, as relative input counts from the last one. "@100<90"
  // is then 100 units at 90 degrees from (0, 0), which gives (0, 100).
  view->m_ptInput[0] = CFPoint(0, 0, 0);
  Send(DTWORK_INPUT, "@100<90");
  ASSERT_EQ(log.points.size(), 2u);
  EXPECT_NEAR(log.points[1].x, 0.0f, 1e-3);
  EXPECT_NEAR(log.points[1].y, 100.0f, 1e-3);
  EXPECT_EQ(view->m_nInputCount, 2);
  // Unparsable text to a command that takes points only: nothing.
  Send(DTWORK_INPUT, "abc");
  EXPECT_TRUE(log.texts.empty());
  // Points and texts: a text that is no point goes as text.
  view->m_nState = DTS_WANTPOINT | DTS_WANTTEXT;
  Send(DTWORK_INPUT, "abc");
  EXPECT_EQ(log.texts, std::vector<std::string>{"abc"});
  // Texts only: even a coordinate goes as text.
  view->m_nState = DTS_WANTTEXT;
  Send(DTWORK_INPUT, "1,2");
  EXPECT_EQ(log.texts.back(), "1,2");
  // Still the two points from before: neither "abc" nor "1,2" has been taken as one.
  EXPECT_EQ(log.points.size(), 2u);
}

// A need of 1000 lies above any count reached here, so refusal by the view is the only thing that
// can keep a point from the command.
TEST_F(ViewTest, RelativeFirstPointAndTheThreeHundredFirstAreRefused) {
  Log& log = NewLog();
  view->DoWork(new TestWork(view, &log, 1000));
  Drain();
  Send(DTWORK_INPUT, "@10,10");
  EXPECT_TRUE(log.points.empty());
  ASSERT_FALSE(frame.status.empty());
  EXPECT_EQ(frame.status.back(), "第一点不能是相对坐标");
  // The count is raised directly instead of entering that many points; the view checks only the
  // counter for its limit.
  view->m_nInputCount = kMaxInputPoints;
  Send(DTWORK_INPUT, "5,5");
  EXPECT_TRUE(log.points.empty());
  EXPECT_EQ(frame.status.back(), "*已经超过最大输入点数!*");
  // Key 13 enters the point under the keyboard cursor, a second way in that has to respect the
  // same limit.
  view->SetCursorByKbd(13);
  Drain();
  EXPECT_TRUE(log.points.empty());
  // A click past the limit reaches the command but is not recorded.
  Click(3, 4);
  EXPECT_EQ(log.points.size(), 1u);
  EXPECT_EQ(view->m_nInputCount, kMaxInputPoints);
}

// Codes 37 to 40 step left, up, right and down by m_fKbdStep in model units, and 13 enters the
// point. From (20, 30), two steps right and one up with a step of 10 give (40, 40).
TEST_F(ViewTest, KeyboardCursorStepsAndEntersItsPoint) {
  EXPECT_EQ(view->m_fKbdStep, 1000.0f);
  view->m_fKbdStep = 10.0f;
  Log& log = NewLog();
  view->DoWork(new TestWork(view, &log, 5));
  Drain();
  Move(20, 30);
  view->SetCursorByKbd(39);
  view->SetCursorByKbd(39);
  view->SetCursorByKbd(38);
  EXPECT_NEAR(view->m_ptCur.x, 40.0f, 1e-3);
  EXPECT_NEAR(view->m_ptCur.y, 40.0f, 1e-3);
  // The move the warp causes lands on the warped pixel and keeps the point.
  view->m_ptCur.x += 0.3f;
  // The 0.3 is less than a pixel at scale 1, so it shows which value wins: a point taken from the
  // mouse pixel would give 40.0 again.
  view->OnMouseMove(0, Px(40, 40));
  EXPECT_NEAR(view->m_ptCur.x, 40.3f, 1e-3);
  // Any other move takes the mouse again.
  view->SetCursorByKbd(37);
  // The step left has put x at 30.3 and expects a move to that pixel. This one arrives elsewhere,
  // so the point follows the mouse to (70, 80).
  view->OnMouseMove(0, Px(70, 80));
  EXPECT_NEAR(view->m_ptCur.x, 70.0f, 1e-3);
  view->SetCursorByKbd(40);
  EXPECT_NEAR(view->m_ptCur.y, 70.0f, 1e-3);
  view->SetCursorByKbd(13);
  Drain();
  ASSERT_EQ(log.points.size(), 1u);
  EXPECT_NEAR(log.points[0].x, 70.0f, 1e-3);
  EXPECT_NEAR(log.points[0].y, 70.0f, 1e-3);
  EXPECT_EQ(view->m_nInputCount, 1);  // recorded once
}

// The codes form three blocks of twelve: key 5 gives 5 with the second flag, 5 + 12 = 17 with the
// first and 5 + 24 = 29 with neither. Both flags together, or a key above 12, give 0 for no code.
TEST(FunctionKeys, CodesByModifier) {
  EXPECT_EQ(FunctionKeyCode(5, 1, 0), 17u);
  EXPECT_EQ(FunctionKeyCode(5, 0, 1), 5u);
  EXPECT_EQ(FunctionKeyCode(5, 0, 0), 29u);
  EXPECT_EQ(FunctionKeyCode(5, 1, 1), 0u);
  EXPECT_EQ(FunctionKeyCode(9, 0, 0), 33u);
  EXPECT_EQ(FunctionKeyCode(13, 0, 0), 0u);
}

// The right button is judged in order: text on the command line first, then whether a command
// runs, then whether that command takes texts.
TEST_F(ViewTest, RightButtonHandsAnEmptyTextOrCompletesOrRepeats) {
  view->OnRButtonDown(0, CPoint(5, 5));
  EXPECT_EQ(frame.repeats, 1);  // idle: repeat the last command
  Log& log = NewLog();
  auto* work = new TestWork(view, &log, 5);
  view->DoWork(work);
  Drain();
  view->m_nState = DTS_WANTTEXT | DTS_WANTPOINT;
  RightClick();
  EXPECT_EQ(log.texts, std::vector<std::string>{""});
  EXPECT_EQ(view->GetCurWork(), work);
  // Typed text: the view presses Enter on the command line and does nothing else (the frame's tests
  // follow the text from there).
  frame.commandLine = " 12,5 ";
  RightClick();
  EXPECT_EQ(frame.enters, 1);
  EXPECT_TRUE(log.points.empty());
  EXPECT_EQ(log.completes, 0);
  EXPECT_EQ(view->GetCurWork(), work);
  // The line has to be emptied first, or the next right click would press Enter again instead of
  // completing the command.
  frame.commandLine.clear();
  view->m_nState = DTS_WANTPOINT;
  RightClick();
  EXPECT_EQ(log.completes, 1);
  // Idle with typed text: Enter again, and the last command is not repeated.
  frame.commandLine = "zoom";
  RightClick();
  EXPECT_EQ(frame.enters, 2);
  EXPECT_EQ(frame.repeats, 1);
}

// --- Snapping ------------------------------------------------------------------------------------------------------

class SnapTest : public ViewTest {
 protected:
  // The base runs first because it makes the view the command is given. A running command is
  // needed, since an idle view does not snap.
  void SetUp() override {
    ViewTest::SetUp();
    work = new TestWork(view, &log, 50);
    view->DoWork(work);
    Drain();
  }
  // Returns the kind of snap, or -1 for none, and leaves the snapped position in `p`.
  int Snap(float x, float y, CFPoint& p) {
    p = CFPoint(x, y, 0);
    int kind = -1;
    view->GetSnapPoint(p, kind);
    return kind;
  }
  // Runs while the test object is being built, when `view` is still null; NewLog needs only the
  // deque of the base class, which exists by then. Adding further logs at its end does not move
  // this one.
  Log& log = NewLog();
  TestWork* work = nullptr;
};

// Seen from (100, 2), the drawn point is about 3.6 away, while the 0 degree ray and the grid node
// (100, 0) are both 2 away. The order of the kinds decides, not the distance.
TEST_F(SnapTest, ObjectBeforeAngleBeforeGrid) {
  db.DrawPoint(103, 4, 1, 0, 0, 1);
  view->m_bSnapObject = view->m_bSnapAngle = view->m_bSnapGrid = 1;
  db.GetBackgrnd().m_strSpanX = "0.1*5";  // nodes every 100
  db.GetBackgrnd().m_strSpanY = "0.1*5";
  view->m_ptInput[0] = CFPoint(0, 0, 0);
  view->m_nInputCount = 1;
  CFPoint p;
  EXPECT_EQ(Snap(100, 2, p), 1);  // the point is nearest to nothing but lies in reach: object wins
  EXPECT_NEAR(p.x, 103.0f, 1e-3);
  view->m_bSnapObject = 0;
  EXPECT_EQ(Snap(100, 2, p), kSnapKindAngle);  // 0 degrees from the last point
  EXPECT_NEAR(p.y, 0.0f, 1e-3);
  view->m_bSnapAngle = 0;
  EXPECT_EQ(Snap(103, 4, p), kSnapKindGrid);
  EXPECT_NEAR(p.x, 100.0f, 1e-3);
  EXPECT_NEAR(p.y, 0.0f, 1e-3);
  // Midway between the columns at 100 and 200, and between the rows at 0 and 100, so no node is in
  // reach.
  EXPECT_EQ(Snap(150, 50, p), -1);
}

// From (101, 100) the first point is 7 away and the second only 1. Both are in reach and the one
// drawn earlier is taken.
TEST_F(SnapTest, FirstComponentInOrderWinsNotTheNearest) {
  CGouJianEx* first = db.DrawPoint(108, 100, 1, 0, 0, 1);
  db.DrawPoint(100, 100, 1, 0, 0, 1);
  ASSERT_NE(first, nullptr);
  view->m_bSnapObject = 1;
  CFPoint p;
  EXPECT_EQ(Snap(101, 100, p), 1);
  EXPECT_NEAR(p.x, 108.0f, 1e-3);
}

TEST_F(SnapTest, OnlyTheTenAngles) {
  view->m_bSnapAngle = 1;
  CFPoint p;
  EXPECT_EQ(Snap(50, 50, p), -1);  // no recorded point
  view->m_ptInput[0] = CFPoint(0, 0, 0);
  view->m_nInputCount = 1;
  const struct {
    double degrees;
    bool snaps;
  } cases[] = {{90, true}, {180, true}, {270, true}, {-60, true}, {45, true}, {120, false}, {135, false}, {10, false}};
  for (const auto& c : cases) {
    // At a distance of 100, 2 degrees put the cursor about 3.5 units beside the ray.
    const double a = (c.degrees + 2.0) * 3.14159265358979 / 180.0;  // 2 degrees off, inside the pick distance
    const int kind = Snap(static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a)), p);
    EXPECT_EQ(kind == kSnapKindAngle, c.snaps) << c.degrees;
    if (c.snaps) {
      // The snap keeps the full distance from the last point. For 180 degrees the foot of the
      // perpendicular would be at -99.94, outside the tolerance of 0.05 around -100.
      EXPECT_NEAR(p.x, 100 * std::cos(c.degrees * 3.14159265358979 / 180.0), 0.05) << c.degrees;
    }
  }
}

TEST_F(SnapTest, NoneWhileIdleZoomingShowingOrSelecting) {
  db.DrawPoint(100, 100, 1, 0, 0, 1);
  view->m_bSnapObject = 1;
  CFPoint p;
  EXPECT_EQ(Snap(101, 100, p), 1);
  work->m_strName = "Zoom";
  EXPECT_EQ(Snap(101, 100, p), -1);
  work->m_strName = "";
  // Makes the running command look like the stock window zoom, since the view recognises its own
  // commands by comparing pointers.
  view->m_pShowRect = work;
  EXPECT_EQ(Snap(101, 100, p), -1);
  view->m_pShowRect = nullptr;
  view->m_pSelect[1] = work;
  EXPECT_EQ(Snap(101, 100, p), -1);
  // Emptied before the reset below deletes the command, so that no slot is left pointing at it.
  view->m_pSelect[1] = nullptr;
  view->ReSetToInitialState(1);
  EXPECT_EQ(Snap(101, 100, p), -1);
}

// A list is read as spacing*count entries parted by semicolons, in thousands of model units:
// "0.03*2;0.05" gives two steps of 30 and one of 50, starting from the origin.
TEST_F(SnapTest, GridNodesRunOverTheThreeSpacingLists) {
  view->m_bSnapGrid = 1;
  CBackgrnd& grid = db.GetBackgrnd();
  grid.m_fOriginX = 10;
  grid.m_fOriginY = 20;
  grid.m_strSpanX = "0.03*2;0.05";  // 10, 40, 70, 120
  grid.m_strSpanY = "0.025*3";       // 20, 45, 70, 95
  CFPoint p;
  EXPECT_EQ(Snap(118, 93, p), kSnapKindGrid);
  EXPECT_NEAR(p.x, 120.0f, 1e-3);
  EXPECT_NEAR(p.y, 95.0f, 1e-3);
  EXPECT_EQ(Snap(42, 22, p), kSnapKindGrid);
  EXPECT_NEAR(p.x, 40.0f, 1e-3);
  // 95 is 25 away from both 70 and 120.
  EXPECT_EQ(Snap(95, 22, p), -1);  // between columns
}

// --- Selection -----------------------------------------------------------------------------------------------------

TEST_F(ViewTest, HitTestWindowAgainstCrossingAndToggles) {
  CGouJianEx* inside = db.DrawLine(20, 20, 40, 20, 0, 1, 0, 0, 1);
  CGouJianEx* across = db.DrawLine(50, 20, 150, 20, 0, 1, 0, 0, 1);
  CGouJianEx* hidden = db.DrawLine(20, 30, 40, 30, 0, 1, 0, 2, 1);
  // The idle filter would let no line through, so it is set before testing.
  view->m_byFilter = draftkit::kTypeLine;
  CFRect rc(10, 10, 80, 40);
  CTqViewKernel::GouJianList* sel = view->m_pSelList;
  CTqViewKernel::GouJianList added, removed;
  EXPECT_EQ(view->HitTest(rc, sel, 1, 0, added, removed), 1);
  EXPECT_EQ(added.GetCount(), 1);
  EXPECT_EQ(added.GetHead(), inside);
  // Emptied so that the second call's result stands alone. The selection itself is kept, and that
  // is why the crossing call removes `inside` again.
  added.RemoveAll();
  EXPECT_EQ(view->HitTest(rc, sel, 0, 0, added, removed), 1);  // crossing: toggles both
  EXPECT_EQ(removed.GetCount(), 1);
  EXPECT_EQ(removed.GetHead(), inside);
  EXPECT_EQ(inside->get_m_byteStatus(), 0);
  EXPECT_EQ(added.GetHead(), across);
  EXPECT_EQ(across->get_m_byteStatus(), 1);
  EXPECT_EQ(hidden->get_m_byteStatus(), 2);
  EXPECT_EQ(sel->GetCount(), 1);
}

TEST_F(ViewTest, FilterAndExtraTypes) {
  CGouJianEx* line = db.DrawLine(20, 20, 40, 20, 0, 1, 0, 0, 1);
  CGouJianEx* point = db.DrawPoint(30, 30, 1, 0, 0, 1);
  CGouJianEx* hidden = db.DrawPoint(30, 35, 1, 0, 2, 1);
  EXPECT_EQ(view->m_byFilter, 255);  // idle: only type 255
  EXPECT_EQ(view->InFilter(line), 0);
  view->m_byFilter = draftkit::kTypeLine;
  EXPECT_EQ(view->InFilter(line), 1);
  EXPECT_EQ(view->InFilter(point), 0);
  view->m_arTypes.Add(draftkit::kTypePoint);
  EXPECT_EQ(view->InFilter(point), 1);
  // Its type is listed, but a hidden component is refused before the type counts.
  EXPECT_EQ(view->InFilter(hidden), 0);
  line->set_Gjlx(255);
  view->m_byFilter = 255;
  EXPECT_EQ(view->InFilter(line), 1);
}

// --- Wheel ---------------------------------------------------------------------------------------------------------

TEST_F(ViewTest, WheelKeepsThePointUnderTheCursorAndStopsAtTheLimits) {
  CRect wr;
  view->GetWindowRect(&wr);
  // The wheel handler takes screen coordinates; client pixel (60, 40) is therefore moved by the
  // window's corner.
  const CPoint cursor(wr.left + 60, wr.top + 40);
  const CFPoint under = view->m_coor.DPtoFP(CPoint(60, 40));
  for (int i = 0; i < 6; ++i) view->OnMouseWheel(0, 120, cursor);
  // Each notch in multiplies by 1.4: six give 1.4^6 = 7.5295, and a seventh would give 10.54,
  // above the limit of 10.
  EXPECT_NEAR(view->m_coor.GetScale(), 7.5295, 1e-3);
  const CPoint px = view->m_coor.FPtoDP(under);
  EXPECT_NEAR(px.x, 60, 1);
  EXPECT_NEAR(px.y, 40, 1);
  view->OnMouseWheel(0, 120, cursor);
  EXPECT_NEAR(view->m_coor.GetScale(), 7.5295, 1e-3);
  EXPECT_TRUE(frame.HasHistory("已到放大极限！"));
  // A view left above the limit (by a fit) may still zoom out.
  view->m_coor.SetScale(50.0f);
  view->OnMouseWheel(0, -120, cursor);
  // A notch out multiplies by 0.6. 30 is still above the limit, but the step leads back towards it
  // and is allowed.
  EXPECT_NEAR(view->m_coor.GetScale(), 30.0, 1e-3);
  view->m_coor.SetScale(0.0012f);
  view->OnMouseWheel(0, -120, cursor);
  // 0.0012 x 0.6 would be 0.00072, below the smallest scale of 0.001, so the step is refused whole
  // and not shortened to the limit.
  EXPECT_NEAR(view->m_coor.GetScale(), 0.0012, 1e-6);
  EXPECT_TRUE(frame.HasHistory("已到缩小极限！"));
  EXPECT_EQ(view->m_bBaseDirty, 1);
}

}  // namespace
}  // namespace viewtest
