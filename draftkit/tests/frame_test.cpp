// The 2D frame: the command line's keys, the prompt history, the pane layout (which the toolkit lays out and
// scrolls without complaint), the command ranges and repeating, undo and redo, the snap option sheet, the
// session log, and a whole session as a user runs it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "draftkit/view/stock_commands.h"
#include "frame_fixture.h"
#include "platform/core/bmp_file.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/toolkit_messages.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/capture.h"
#include "view_fixture.h"
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include "widgetry/work_path.h"

using frametest::FrameTest;
using frametest::ReadLines;
using frametest::TestFrame;

namespace {

const char kEcho[] = "命令:  zoom";
const char kIllegal[] = "***非法命令或参数: xyz***";

// --- Command line: function keys -----------------------------------------------------------------------------

TEST(CommandLineKeys, FunctionKeyCodes) {
  struct Case {
    UINT key;
    int shift, ctrl, code;
  } cases[] = {
      {VK_F1, 0, 0, 25},  {VK_F12, 0, 0, 36}, {VK_F3, 1, 0, 15}, {VK_F3, 0, 1, 3},  {VK_F12, 1, 0, 24},
      {VK_F1, 0, 1, 1},   {VK_F3, 1, 1, 0},   {VK_RETURN, 0, 0, 0}, {'A', 1, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.code, CPromptView::GetFunctionKeyCode(c.key, c.shift, c.ctrl)) << c.key << " " << c.shift << c.ctrl;
}

TEST_F(FrameTest, FunctionKeysSwitchTheViewAndTheStatusBar) {
  struct Case {
    UINT key;
    int CTqViewKernel::*sw;
    int button;
  } cases[] = {
      {VK_F2, &CTqViewKernel::m_bSnapGrid, 5},   {VK_F3, &CTqViewKernel::m_bSnapObject, 6},
      {VK_F4, &CTqViewKernel::m_bSnapAngle, 7},  {VK_F6, &CTqViewKernel::m_bShowCoord, 2},
      {VK_F7, &CTqViewKernel::m_bShowGrid, 3},   {VK_F8, &CTqViewKernel::m_bOrtho, 4},
  };
  for (const Case& c : cases) {
    const int before = view->*c.sw;
    Key(c.key);
    EXPECT_EQ(!before, view->*c.sw) << c.key;
    EXPECT_EQ(view->*c.sw, frame->m_wndStatusBar.m_bState[c.button]) << c.key;
  }
  // F5 shows the whole drawing.
  CTqDataBase::GouJianList none;
  view->m_coor.m_fScale = 0.5f;
  Key(VK_F5);
  EXPECT_NE(0.5f, view->m_coor.m_fScale);
}

TEST_F(FrameTest, FunctionKeysGoToACommandThatTakesThemFirst) {
  viewtest::Log& log = NewLog();
  auto* work = new viewtest::TestWork(view, &log);
  work->functionKeys = {15, 27};  // Shift+F3 and F3
  view->DoWork(work);
  Drain();
  const int snap = view->m_bSnapObject;
  prompt->OnCommandLineKeyDown(VK_F3, 1, 0);  // Shift+F3: the command's
  prompt->OnCommandLineKeyDown(VK_F3, 0, 0);  // F3 alone: the command's too
  prompt->OnCommandLineKeyDown(VK_F3, 1, 1);  // Shift+Ctrl+F3: code 0, the key table's object snap
  EXPECT_EQ((std::vector<UINT>{15, 27}), work->pressed);
  EXPECT_EQ(!snap, view->m_bSnapObject);
}

// --- Command line: Enter, Space, Esc, Tab, arrows -------------------------------------------------------------

TEST_F(FrameTest, EnterAndSpaceWhileIdle) {
  struct Case {
    const char* text;
    UINT key;
    std::string line;  // the history line added ("" none)
    int invoked;       // the command started (-2 none)
  } cases[] = {
      {"", VK_RETURN, "", -2},          {"  ", VK_SPACE, "", -2},
      {"zoom", VK_RETURN, kEcho, 0x10002}, {"ZOOM", VK_SPACE, "命令:  ZOOM", 0x10002},
      {"xyz", VK_RETURN, kIllegal, -2},
  };
  for (const Case& c : cases) {
    view->ReSetToInitialState(1);
    frame->invoked.clear();
    const int before = HistorySize();
    Type(c.text, c.key);
    if (c.line.empty()) {
      EXPECT_EQ(before, HistorySize()) << c.text;
    } else {
      EXPECT_EQ(c.line, LastHistory()) << c.text;
    }
    if (c.invoked == -2) {
      EXPECT_TRUE(frame->invoked.empty()) << c.text;
    } else {
      EXPECT_EQ(std::vector<int>{c.invoked}, frame->invoked) << c.text;
      EXPECT_NE(nullptr, dynamic_cast<CZoom*>(view->m_pCurWork)) << c.text;
      EXPECT_EQ(c.invoked, frame->GetLastCommand());
    }
    // A blank line stays as typed (nothing to look up); anything else is cleared.
    CString typed(c.text);
    typed.Trim();
    EXPECT_EQ(typed.IsEmpty() ? CString(c.text) : CString(), CommandLine()) << c.text;
  }
}

TEST_F(FrameTest, TypedNamesFromTheScreenMenuAndCommandRanges) {
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "Grid", "网格", 0x60002, 0, 1, nullptr, 0);
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "Node", "节点", 0x70001, 0, 1, nullptr, 0);
  frame->RegisterCommandRange(0x60000);
  Type("gRID");
  EXPECT_EQ(std::vector<int>{0x60002}, frame->rangeCalls);
  EXPECT_TRUE(frame->invoked.empty());
  EXPECT_EQ(0x60002, frame->GetLastCommand());
  Type("node", VK_SPACE);
  EXPECT_EQ(std::vector<int>{0x70001}, frame->invoked);
  EXPECT_EQ("命令:  node", LastHistory());
}

TEST_F(FrameTest, EnterAndSpaceWhileACommandRuns) {
  viewtest::Log& log = NewLog();
  auto* work = new viewtest::TestWork(view, &log, 1, DTS_NESTED);
  view->DoWork(work);
  Drain();
  view->m_nState = DTS_WANTPOINT | DTS_WANTTEXT;
  // Text goes to the command whatever it names.
  Type("zoom");
  Type("abc", VK_SPACE);
  ASSERT_EQ((std::vector<std::string>{"zoom", "abc"}), log.texts);
  EXPECT_TRUE(frame->invoked.empty());
  // Longer text is cut to 100 characters.
  Type(std::string(120, 'x').c_str());
  ASSERT_EQ(3u, log.texts.size());
  EXPECT_EQ(std::string(100, 'x'), log.texts.back());
  // ... and a double-byte character that would be split at the cut is left out.
  std::string wide = "x";
  for (int i = 0; i < 50; ++i) wide += static_cast<const char*>(CString("网"));
  Type(wide.c_str());
  ASSERT_EQ(4u, log.texts.size());
  EXPECT_EQ(wide.substr(0, 99), log.texts.back());
  // An empty line with a point wanted enters the keyboard cursor's point; the command then asks for a
  // selection.
  view->m_ptCur = CFPoint(5.0f, 6.0f, 0.0f);
  Key(VK_RETURN);
  ASSERT_EQ(1u, log.points.size());
  EXPECT_FLOAT_EQ(5.0f, log.points[0].x);
  ASSERT_TRUE(view->IsSelecting());
  // Tab switches the selection method while the selection runs.
  const int method = view->m_nSelectMethod;
  Key(VK_TAB);
  EXPECT_EQ((method < 0 ? 0 : method + 1) % 3, view->m_nSelectMethod);
  // Enter completes the selection: the command gets the selected list.
  Key(VK_RETURN);
  EXPECT_EQ(1, log.sellists);
  EXPECT_FALSE(view->IsSelecting());
}

// A right click while the command line holds text is Enter on the command line, whatever runs.
TEST_F(FrameTest, RightClickWithTypedTextActsAsEnter) {
  const auto rightClick = [&](const char* typed) {
    prompt->m_wndCmdLine.SetWindowText(typed);
    view->OnRButtonDown(0, CPoint(5, 5));
    Drain();
  };
  // Idle: the typed name starts its command, echoed as Enter echoes it, and the line is cleared.
  view->ReSetToInitialState(1);
  frame->invoked.clear();
  rightClick("zoom");
  EXPECT_EQ(std::vector<int>{0x10002}, frame->invoked);
  EXPECT_NE(nullptr, dynamic_cast<CZoom*>(view->m_pCurWork));
  EXPECT_EQ(kEcho, LastHistory());
  EXPECT_TRUE(CommandLine().IsEmpty());
  // An unknown name is refused as Enter refuses it; the last command is not repeated.
  view->ReSetToInitialState(1);
  frame->invoked.clear();
  rightClick("xyz");
  EXPECT_EQ(kIllegal, LastHistory());
  EXPECT_TRUE(frame->invoked.empty());
  EXPECT_EQ(nullptr, view->m_pCurWork);

  // A running command that wants a point gets the typed point; it is not completed.
  viewtest::Log& log = NewLog();
  auto* work = new viewtest::TestWork(view, &log, 2, DTS_NESTED);
  view->DoWork(work);
  Drain();
  view->m_nState = DTS_WANTPOINT | DTS_WANTTEXT;
  rightClick(" 12,5 ");
  ASSERT_EQ(1u, log.points.size());
  EXPECT_NEAR(12.0f, log.points[0].x, 1e-3);
  EXPECT_NEAR(5.0f, log.points[0].y, 1e-3);
  EXPECT_EQ(0, log.completes);
  EXPECT_EQ(work, view->m_pCurWork);
  EXPECT_TRUE(CommandLine().IsEmpty());
  // The second point makes the command ask for a selection; typed text then completes the selection as
  // Enter does, instead of being handed to the selection as text.
  Type("20,5", VK_RETURN);
  ASSERT_TRUE(view->IsSelecting());
  rightClick("abc");
  EXPECT_EQ(1, log.sellists);
  EXPECT_FALSE(view->IsSelecting());
  EXPECT_EQ(std::vector<std::string>{}, log.texts);
}

TEST_F(FrameTest, RealKeysReachTheCommandLine) {
  // Keys pressed on the keyboard (the X server's test extension): Tab stays on the command line and is
  // not typed into it, Enter runs the typed name.
  frame->ActivateFrame();
  prompt->m_wndCmdLine.SetFocus();
  platformtest::WaitFor([&] { return CWnd::GetFocus() == &prompt->m_wndCmdLine; });
  if (CWnd::GetFocus() != &prompt->m_wndCmdLine) GTEST_SKIP() << "the window manager gives no focus";
  wxUIActionSimulator sim;
  sim.Text("zoom");
  sim.Char(WXK_TAB);
  platformtest::WaitFor([&] { return CommandLine() == CString("zoom"); });
  platform::ui::PumpMessages(200);  // the Tab after the text must leave the focus where it is: a fixed pump
  EXPECT_EQ(&prompt->m_wndCmdLine, CWnd::GetFocus());
  EXPECT_EQ(CString("zoom"), CommandLine());
  sim.Char(WXK_RETURN);
  platformtest::WaitFor([&] { return view->m_pCurWork != nullptr; });
  EXPECT_EQ(kEcho, LastHistory());
  EXPECT_NE(nullptr, dynamic_cast<CZoom*>(view->m_pCurWork));
  // Characters typed into the history go to the command line; the history keeps its lines.
  view->ReSetToInitialState(1);
  CString before;
  prompt->GetResultOutput().GetWindowText(before);
  prompt->GetResultOutput().SetFocus();
  platformtest::WaitFor([&] { return CWnd::GetFocus() == &prompt->GetResultOutput(); });
  sim.Text("pan");
  platformtest::WaitFor([&] { return CommandLine() == CString("pan"); });
  EXPECT_EQ(CString("pan"), CommandLine());
  CString after;
  prompt->GetResultOutput().GetWindowText(after);
  EXPECT_EQ(before, after);
}

TEST_F(FrameTest, TabWithoutACommandChangesNothing) {
  const int method = view->m_nSelectMethod;
  Key(VK_TAB);
  EXPECT_EQ(method, view->m_nSelectMethod);
  EXPECT_EQ(nullptr, view->m_pCurWork);
}

TEST_F(FrameTest, EscClearsTypedTextThenCancels) {
  viewtest::Log& log = NewLog();
  view->DoWork(new viewtest::TestWork(view, &log));
  Drain();
  Type("abc", VK_ESCAPE);
  EXPECT_EQ("*abc 取消*", LastHistory());
  EXPECT_TRUE(CommandLine().IsEmpty());
  EXPECT_EQ(0, log.cancels);
  Key(VK_ESCAPE);
  EXPECT_EQ(1, log.cancels);
  EXPECT_EQ(nullptr, view->m_pCurWork);
}

TEST_F(FrameTest, ArrowsMoveTheKeyboardCursor) {
  viewtest::Log& log = NewLog();
  view->DoWork(new viewtest::TestWork(view, &log));
  Drain();
  const float step = view->m_fKbdStep;
  struct Case {
    UINT key;
    float dx, dy;
  } cases[] = {{VK_LEFT, -1, 0}, {VK_RIGHT, 1, 0}, {VK_UP, 0, 1}, {VK_DOWN, 0, -1}};
  for (const Case& c : cases) {
    const CFPoint before = view->m_ptCur;
    Key(c.key);
    EXPECT_NEAR(before.x + c.dx * step, view->m_ptCur.x, 1e-3) << c.key;
    EXPECT_NEAR(before.y + c.dy * step, view->m_ptCur.y, 1e-3) << c.key;
  }
}

// --- History ---------------------------------------------------------------------------------------------------

TEST_F(FrameTest, HistoryKeepsTheLast101Lines) {
  for (int i = 0; i < 150; ++i) {
    CString line;
    line.Format("line %d", i);
    frame->AppendPromptText(line);
  }
  ASSERT_EQ(101, HistorySize());
  EXPECT_EQ(CString("line 49"), prompt->GetHistory()[0]);
  EXPECT_EQ("line 149", LastHistory());
}

TEST_F(FrameTest, PromptsAreArchivedWhenReplaced) {
  const int start = HistorySize();
  frame->SetPromptText("第一点:");  // replaces "命令: ", which is never archived
  EXPECT_EQ(start, HistorySize());
  frame->SetPromptText("第二点:");
  EXPECT_EQ("第一点:", LastHistory());
  frame->SetInputFlag(1);  // input handed over: no archiving
  frame->SetPromptText("第三点:");
  EXPECT_EQ("第一点:", LastHistory());
  frame->SetInputFlag(0);
  EXPECT_EQ(CString("第三点:"), frame->GetCurrentPrompt());
  // The echo: current prompt, a blank, the typed text.
  prompt->m_wndCmdLine.SetWindowText(" 12,3 ");
  prompt->AddPromptText("", 1);
  EXPECT_EQ("第三点: 12,3", LastHistory());
  EXPECT_EQ(CString("第三点:"), frame->GetCurrentPrompt());
  frame->RestoreParaPrompt();
  EXPECT_EQ(CString("命令: "), frame->GetCurrentPrompt());
}

TEST_F(FrameTest, PromptLineLayout) {
  // The first history line is the welcome line; the command line sits right of the prompt on the bottom
  // 18 pixels, the history above the prompt line.
  EXPECT_EQ(g_cTqProfile.m_strWelcome, prompt->GetHistory()[0]);
  CRect client, line;
  prompt->GetClientRect(&client);
  auto lineRect = [&] {
    prompt->m_wndCmdLine.GetWindowRect(&line);
    prompt->ScreenToClient(&line);
    return line;
  };
  lineRect();
  EXPECT_EQ(client.bottom, line.bottom);
  EXPECT_EQ(client.bottom - 18, line.top);
  EXPECT_EQ(line.left - 1, prompt->GetPromptRect().left);
  EXPECT_EQ(CRect(1, 1, client.right, client.bottom - 19), prompt->GetHistoryRect());
  const int left = line.left;
  frame->SetParaPrompt("请输入第一点或[选项]:");
  EXPECT_GT(lineRect().left, left);
  frame->RestoreParaPrompt();
  EXPECT_EQ(left, lineRect().left);
}

TEST_F(FrameTest, HistoryShowsItsLastLineWhole) {
  // However many lines the history holds, its last line is shown whole at the bottom of the pane once the
  // toolkit has laid the text out, from its start even when it is wider than the pane.
  auto* text = dynamic_cast<wxTextCtrl*>(prompt->GetResultOutput().GetPeer());
  ASSERT_NE(nullptr, text);
  for (int count : {1, 3, 12, 40}) {
    for (int i = 0; i < count; ++i) {
      CString line;
      line.Format("第%d行 line %d", i, i);
      if (count == 40 && i == count - 1) line += CString('x', 400);
      frame->AppendPromptText(line);
    }
    auto lastLine = [&] { return text->PositionToCoords(text->XYToPosition(0, text->GetNumberOfLines() - 1)); };
    platformtest::WaitFor([&] {
      const wxPoint at = lastLine();
      return at != wxDefaultPosition && at.y >= 0 && at.x >= 0 && at.x < text->GetCharWidth() * 2 &&
             at.y + text->GetCharHeight() <= text->GetClientSize().y;
    });
    const wxPoint last = lastLine();
    ASSERT_NE(wxDefaultPosition, last) << count;
    EXPECT_GE(last.y, 0) << count;
    EXPECT_GE(last.x, 0) << count;
    EXPECT_LT(last.x, text->GetCharWidth() * 2) << count;
    EXPECT_LE(last.y + text->GetCharHeight(), text->GetClientSize().y) << count;
  }
}

TEST_F(FrameTest, TheToolkitSaysNothingWhileThePaneIsMadeLaidOutAndScrolled) {
  // The pane is laid out first while it has no size yet, then at the frame's sizes; its history scrolls to
  // every new line.
  CloseFrame();
  const std::string said = platformtest::CaptureStandardError([&] {
    MakeFrame();
    ASSERT_NE(nullptr, prompt);
    for (int i = 0; i < 30; ++i) {
      CString line;
      line.Format("第%d行 line %d", i, i);
      frame->AppendPromptText(line);
      // The toolkit complains, if it does, while it lays the pane out, scrolls and paints it: fixed pumps.
      if (i % 10 == 0) platform::ui::PumpMessages(50);
    }
    for (const CSize size : {CSize(500, 400), CSize(900, 700), CSize(640, 500)}) {
      frame->MoveWindow(20, 20, size.cx, size.cy);
      frame->AppendPromptText("xyz");
      platform::ui::PumpMessages(100);
    }
    frame->ShowPromptWnd(0);
    platform::ui::PumpMessages(50);
    frame->ShowPromptWnd(1);
    frame->AppendPromptText("xyz");
    platform::ui::PumpMessages(100);
  });
  platform::ui::PumpMessages(500);  // the toolkit's scrolling animation ends before the frame goes
  EXPECT_EQ("", platformtest::ToolkitComplaints(said));
}

TEST_F(FrameTest, CharactersTypedIntoTheHistoryGoToTheCommandLine) {
  CResultOutput& out = prompt->GetResultOutput();
  for (UINT c : {UINT('z'), UINT(1), UINT('o'), UINT(0x7F), UINT('o'), UINT('m')}) out.SendMessage(WM_CHAR, c, 0);
  EXPECT_EQ(CString("zoom"), CommandLine());
  out.SendMessage(WM_CHAR, VK_RETURN, 0);
  Drain();
  EXPECT_EQ(kEcho, LastHistory());
  EXPECT_NE(nullptr, dynamic_cast<CZoom*>(view->m_pCurWork));
  // A double-byte character arrives as two bytes and is appended whole.
  const CString gbk = "网";
  out.SendMessage(WM_CHAR, static_cast<unsigned char>(gbk[0]), 0);
  out.SendMessage(WM_CHAR, static_cast<unsigned char>(gbk[1]), 0);
  EXPECT_EQ(gbk, CommandLine());
  // Esc typed there acts as on the command line.
  out.SendMessage(WM_CHAR, VK_ESCAPE, 0);
  Drain();
  EXPECT_EQ("*网 取消*", LastHistory());
}

TEST_F(FrameTest, WheelOverTheDrawingIsForwarded) {
  CRect r;
  view->GetWindowRect(&r);
  const float scale = view->m_coor.m_fScale;
  prompt->GetResultOutput().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
                                         MAKELPARAM(r.right + 50, r.CenterPoint().y));
  Drain();
  EXPECT_EQ(scale, view->m_coor.m_fScale);  // beside the drawing: nothing
  prompt->GetResultOutput().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
                                         MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  Drain();
  EXPECT_NE(scale, view->m_coor.m_fScale);
}

// --- Frame -----------------------------------------------------------------------------------------------------

TEST_F(FrameTest, PaneLayoutFormula) {
  struct Case {
    int menu, promptShown, W, H, d, r;
  } cases[] = {
      {1, 1, 800, 600, 690, 435}, {1, 1, 100, 600, 0, 435}, {0, 1, 100, 600, 100, 435},
      {1, 0, 800, 600, 690, 590}, {1, 1, 800, 100, 690, 0},
  };
  for (const Case& c : cases) {
    frame->m_bShowScrnMenu = c.menu;
    frame->m_bShowPromptWnd = c.promptShown;
    int d = -1, r = -1;
    frame->CalcPaneSizes(c.W, c.H, d, r);
    EXPECT_EQ(c.d, d) << c.W << "x" << c.H;
    EXPECT_EQ(c.r, r) << c.W << "x" << c.H;
  }
  frame->m_bShowScrnMenu = 1;
  frame->m_bShowPromptWnd = 1;
}

TEST_F(FrameTest, HidingThePromptPaneFixesTheOuterBars) {
  frame->ShowPromptWnd(0);
  EXPECT_EQ(0, frame->m_wndSplitter.GetMode());
  EXPECT_EQ(1, frame->m_wndSplitter.GetBarGap());
  int cy = 0, cyMin = 0;
  frame->m_wndSplitter.GetRowInfo(0, cy, cyMin);
  CRect outer;
  frame->m_wndSplitter.GetClientRect(&outer);
  EXPECT_EQ(CSplitterWnd::noHit, frame->m_wndSplitter.HitTest(CPoint(outer.CenterPoint().x, cy)));
  frame->ShowPromptWnd(1);
  EXPECT_EQ(7, frame->m_wndSplitter.GetBarGap());
  frame->m_wndSplitter.GetRowInfo(0, cy, cyMin);
  EXPECT_EQ(CSplitterWnd::vSplitterBar1, frame->m_wndSplitter.HitTest(CPoint(outer.CenterPoint().x, cy + 2 + 3)));
}

TEST_F(FrameTest, ActivationSetsTheMenuMode) {
  SetMenuMode(0);
  frame->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(1, GetMenuMode());
}

TEST_F(FrameTest, CommandRanges) {
  frame->RegisterCommandRange(0x60000);
  frame->RegisterCommandRange(0x60000);
  EXPECT_EQ(1, frame->m_arrCommandRange.GetSize());
  EXPECT_EQ(1, frame->IsCommandRange(0x60002));
  EXPECT_EQ(0, frame->IsCommandRange(0x70001));
  frame->RegisterCommandRange(0x70000);
  frame->UnregisterCommandRange(0x60000);
  EXPECT_EQ(0, frame->IsCommandRange(0x60002));
  EXPECT_EQ(1, frame->IsCommandRange(0x70001));
  frame->RemoveAllCommandRange();
  EXPECT_EQ(0, frame->IsCommandRange(0x70001));
  // InvokeCommandRange only remembers the id in the base; RepeatCommand hands it back as a range.
  frame->RegisterCommandRange(0x60000);
  frame->InvokeCommandRange(0x60000, 3);
  EXPECT_EQ(0x60003, frame->GetLastCommand());
  frame->rangeCalls.clear();
  frame->RepeatCommand();
  EXPECT_EQ(std::vector<int>{0x60003}, frame->rangeCalls);
}

TEST_F(FrameTest, RepeatCommandAfterStartUpAndAfterZoom) {
  EXPECT_EQ(-1, frame->GetLastCommand());
  frame->RepeatCommand();
  EXPECT_EQ(std::vector<int>{-1}, frame->invoked);
  EXPECT_EQ(nullptr, view->m_pCurWork);
  frame->InvokeCommand(0x10002, 0);
  view->ReSetToInitialState(1);
  ASSERT_EQ(nullptr, view->m_pCurWork);
  view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));  // right button in the idle view
  Drain();
  EXPECT_NE(nullptr, dynamic_cast<CZoom*>(view->m_pCurWork));
  EXPECT_EQ((std::vector<int>{-1, 0x10002, 0x10002}), frame->invoked);
}

TEST_F(FrameTest, UndoAndRedoRestoreTheCommandPrompt) {
  for (int id : {0x10003, 0x10004}) {
    frame->SetParaPrompt("选择对象:");
    frame->InvokeCommand(id, 0);
    EXPECT_EQ(CString("命令: "), frame->GetCurrentPrompt()) << id;
  }
  // The toolbar's undo does not restore it.
  frame->SetParaPrompt("选择对象:");
  frame->SendMessage(WM_COMMAND, ID_TQ_UNDO, 0);
  EXPECT_EQ(CString("选择对象:"), frame->GetCurrentPrompt());
}

TEST_F(FrameTest, ToolbarCommandsReachTheView) {
  ASSERT_NE(nullptr, frame->m_wndToolBar.m_hWnd);
  EXPECT_EQ(19, frame->m_wndToolBar.GetCount());
  view->m_nShowMethod = 0;
  frame->SendMessage(WM_COMMAND, ID_TQ_SHOWMOVE, 0);
  EXPECT_EQ(1, view->m_nShowMethod);
  const float scale = view->m_coor.m_fScale;
  frame->SendMessage(WM_COMMAND, ID_TQ_ZOOMIN, 0);
  EXPECT_GT(view->m_coor.m_fScale, scale);
  // 57038 and 57039 have no handler: greyed.
  frame->OnIdleUpdateCmdUI();
  EXPECT_TRUE(frame->m_wndToolBar.GetButtonStyle(frame->m_wndToolBar.CommandToIndex(ID_TQ_TOOL1)) & TBBS_DISABLED);
  EXPECT_FALSE(frame->m_wndToolBar.GetButtonStyle(frame->m_wndToolBar.CommandToIndex(ID_TQ_ZOOMIN)) &
               TBBS_DISABLED);
}

TEST_F(FrameTest, SetSnapOptionOpensTheSheetOverTheView) {
  platform::CScriptedUi scripted;
  platform::SetUiProvider(&scripted);
  bool shown = false;
  scripted.QueueDialog([&](platform::IModalDialog& run) {
    shown = true;
    auto* sheet = static_cast<CDlgSnapOption*>(run.DialogWindow());
    EXPECT_EQ(CString("捕捉状态设置"), run.DialogCaption());
    ASSERT_EQ(3, sheet->GetPageCount());
    auto* general = dynamic_cast<CDlgGeneralSnapOption*>(sheet->GetPage(0));
    auto* angle = dynamic_cast<CDlgAngleSnapOption*>(sheet->GetPage(1));
    auto* step = dynamic_cast<CDlgStepOption*>(sheet->GetPage(2));
    ASSERT_TRUE(general != nullptr && angle != nullptr && step != nullptr);
    EXPECT_EQ(view, general->m_pView);
    EXPECT_EQ(view, angle->m_pView);
    EXPECT_EQ(&db, step->m_pDataBase);
    run.PressButton(IDCANCEL);
  });
  frame->SetSnapOption();
  platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
  EXPECT_TRUE(shown);
}

// --- Session log -----------------------------------------------------------------------------------------------

TEST_F(FrameTest, SessionLogFramesTheSession) {
  frame->AppendPromptText("第一行");
  frame->AppendPromptText("second");
  CloseFrame();
  const std::vector<std::string> lines = ReadLines(logPath);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ("New session started at 2026-01-02 03:04:05", lines[0]);
  EXPECT_EQ("Session ended at 2026-01-02 03:04:05", lines[lines.size() - 3]);
  EXPECT_EQ(std::string(80, '='), lines[lines.size() - 2]);
  EXPECT_EQ("", lines.back());
  EXPECT_EQ("second", lines[lines.size() - 4]);
  EXPECT_EQ(static_cast<const char*>(CString("第一行")), lines[lines.size() - 5]);
  EXPECT_EQ(work.Gbk() + "KvSession.log", logPath);
}

TEST(SessionLog, LineLoggedBeforeTheWindowExists) {
  CTempWorkFolder work;
  CTqFrameBase::SetSessionClock(&frametest::FixedClock);
  auto* frame = new TestFrame;  // no window yet
  frame->AppendPromptText("早");
  const CString path = frame->GetSessionLogPath();
  delete frame;
  CTqFrameBase::SetSessionClock(nullptr);
  const std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(5u, lines.size());
  EXPECT_EQ(static_cast<const char*>(CString("早")), lines[1]);
  EXPECT_EQ(nullptr, g_pFrame);
}

TEST(SessionLog, UnsetWorkFolderUsesTheStateFolder) {
  CTempWorkFolder work;
  const std::string state = work.Root() + "/state";
  const char* old = std::getenv("XDG_STATE_HOME");
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  G_strWorkPath = "";
  auto* frame = new TestFrame;
  const CString path = frame->GetSessionLogPath();
  delete frame;
  if (old != nullptr)
    setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(platform::PathFromNative(state.c_str()) + "/stratomill/KvSession.log", path);
  EXPECT_TRUE(std::filesystem::exists(state + "/stratomill/KvSession.log"));
}

TEST(SessionLog, UnwritableWorkFolderLeavesTheFrameWorking) {
  CTempWorkFolder work;
  // A file where the folder should be: the log cannot be made.
  { std::ofstream(work.Native("blocked")) << "x"; }
  G_strWorkPath = work.Gbk() + "blocked/";
  auto* frame = new TestFrame;
  EXPECT_TRUE(frame->GetSessionLogPath().IsEmpty());
  EXPECT_EQ(nullptr, frame->m_pLogFile);
  frame->AppendPromptText("nothing logged");
  frame->RegisterCommandRange(0x60000);
  EXPECT_EQ(1, frame->IsCommandRange(0x60001));
  delete frame;
}

void FillMenuForPicture() {
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "", "绘图", 100, 0, 0, nullptr, 0);
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "Line", "直线", 0x60002, 100, 1, nullptr, 0);
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "", "", 120, 0, 2, nullptr, 0);
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "", "编辑", 200, 0, 0, nullptr, 0);
  if (g_pScrMenuView != nullptr) g_pScrMenuView->ToggleItem(100, 0);
}

// --- A whole session ---------------------------------------------------------------------------------------------

TEST_F(FrameTest, WholeSessionIsLogged) {
  // Zoom typed on the command line, then cancelled with Esc.
  prompt->m_wndCmdLine.SetFocus();
  Type("zoom");
  ASSERT_NE(nullptr, dynamic_cast<CZoom*>(view->m_pCurWork));
  Key(VK_ESCAPE);
  EXPECT_EQ(nullptr, view->m_pCurWork);
  // A selection: a command asks for one after a point, the window selection runs, Esc leaves it.
  viewtest::Log& log = NewLog();
  view->DoWork(new viewtest::TestWork(view, &log, 1, DTS_NESTED));
  Drain();
  Key(VK_RETURN);
  ASSERT_TRUE(view->IsSelecting());
  frame->SendMessage(WM_COMMAND, ID_TQ_WSELECT, 0);
  EXPECT_EQ(1, view->m_nSelectMethod);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  // A status-bar button clicked: the grid display switches.
  CTqStatusBar& bar = frame->m_wndStatusBar;
  const int grid = view->m_bShowGrid;
  const CPoint at = bar.m_rcPane[3].CenterPoint();
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(!grid, view->m_bShowGrid);
  EXPECT_EQ(!grid, bar.m_bState[3]);
  FillMenuForPicture();
  frame->AppendPromptText("会话结束");
  Drain();

  // Pictures of the panes for a person (DRAFT_FRAME_DUMP names a folder).
  if (const char* dump = std::getenv("DRAFT_FRAME_DUMP")) {
    const std::pair<CWnd*, const char*> panes[] = {
        {view, "view.bmp"}, {prompt, "prompt.bmp"}, {menu, "menu.bmp"}, {&bar, "status.bmp"}};
    const int paints = platformtest::PaintsOf(*view);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    platformtest::WaitForPaint(*view, paints);
    for (const auto& [wnd, name] : panes) {
      platform::RgbImage picture;
      if (platform::ui::CaptureClientArea(wnd, picture))
        platform::WriteBmpFile(platform::PathFromNative(dump) + "/" + name, picture);
    }
  }

  std::vector<std::string> history;
  for (int i = 0; i < prompt->GetHistory().GetSize(); ++i) history.emplace_back(prompt->GetHistory()[i]);
  EXPECT_NE(history.end(), std::find(history.begin(), history.end(), std::string(kEcho)));
  frame->SendMessage(WM_CLOSE);
  frame = nullptr;
  view = nullptr;
  prompt = nullptr;
  menu = nullptr;
  db.m_pFrame = nullptr;
  Drain();
  const std::vector<std::string> lines = ReadLines(logPath);
  ASSERT_EQ(history.size() + 4, lines.size());
  EXPECT_EQ("New session started at 2026-01-02 03:04:05", lines.front());
  for (size_t i = 0; i < history.size(); ++i) EXPECT_EQ(history[i], lines[i + 1]) << i;
  EXPECT_EQ("Session ended at 2026-01-02 03:04:05", lines[history.size() + 1]);
  EXPECT_EQ(std::string(80, '='), lines[history.size() + 2]);
}

}  // namespace

// --- A drawing view that cannot be made ---------------------------------------------------------------------

class RefusedView : public CTqViewMgr {
  DECLARE_DYNCREATE(RefusedView)

 public:
  BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(RefusedView, CTqViewMgr)

class RefusingFrame : public CTqFrameBase {
 public:
  CRuntimeClass* GetGraphicView() override { return RUNTIME_CLASS(RefusedView); }
};

TEST(FrameCreation, APaneThatCannotBeMadeFailsTheFrame) {
  CTempWorkFolder work;
  auto* frame = new RefusingFrame;
  const BOOL made = frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(20, 20, 400, 300));
  EXPECT_FALSE(made);
  if (made) frame->DestroyWindow();
  for (int i = 0; i < 20 && platform::ui::DrainPostedMessages() > 0; ++i) {
  }
  EXPECT_EQ(nullptr, g_pFrame);  // the frame deleted itself with its window
}
