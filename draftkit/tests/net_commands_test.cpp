// The net drawing, editing, arc and measuring commands on a view manager and a grid store: the prompts of
// every state, the answers, the step bar and step dialog (played by the scripted UI provider), previews,
// the plate brackets, one undo step per command, and a whole session checked against the net's invariants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "draftkit/commands/arc_commands.h"
#include "draftkit/commands/measure_commands.h"
#include "draftkit/commands/net_commands.h"
#include "draftkit/commands/net_edit_commands.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/gj_text.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/plate.h"
#include "draftkit/view/net_drawing.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "grid_helpers.h"
#include "picture.h"
#include "platform/core/ui_provider.h"
#include "view_mgr_fixture.h"

namespace {

using platform::IModalDialog;

// The lines of the net, straight ones with their ends in order (the store chooses a line's direction).
std::multiset<std::string> Net(CGridDataBase& db) {
  // A multiset keeps two coincident lines as two entries, so a command that stores the same line
  // twice fails the comparison instead of passing unnoticed.
  std::multiset<std::string> out;
  for (CGjNetLine* l : gridtest::Lines(db)) {
    if (l->IsRealArc()) {
      out.insert(gridtest::Describe(l));
      continue;
    }
    // Ends are rounded to whole units before they are compared, which hides float noise. Pairs
    // order by x, then y, so a line stored from (3000,2000) to (0,2000) reads "S
    // 0,2000-3000,2000". Expected strings in the tests must be written in that order.
    std::pair<long, long> a{std::lround(l->m_fStartX), std::lround(l->m_fStartY)};
    std::pair<long, long> b{std::lround(l->m_fEndX), std::lround(l->m_fEndY)};
    if (b < a) std::swap(a, b);
    char text[96];
    std::snprintf(text, sizeof text, "S %ld,%ld-%ld,%ld", a.first, a.second, b.first, b.second);
    out.insert(text);
  }
  return out;
}

/// A grid store that can call nodes without lines independent (as Fieldlog's store does) and make plates.
class TestStore : public CGridDataBase {
 public:
  // While freeNodes is 0 the answer is 0 for every node. With the switch on, a node counts as
  // independent only when the search for connected lines finds none, and node deletion depends on
  // this answer.
  int IsIndependentNetNode(CGjNetNode* node) override {
    if (!freeNodes) return 0;
    NetLineList lines;
    return GetConnectedNetLine(node, lines) == 0 ? 1 : 0;
  }
  // Returns null while makePlates is 0. Otherwise the new plate gets its store and its ID here but
  // is not yet in the store; AddMianGouJian below is the step that adds it.
  CMianGouJian* InstanceMianGouJian(int /*orientation*/) override {
    if (!makePlates) return nullptr;
    auto* plate = new CMianGouJian;
    plate->m_pDataBase = this;
    plate->m_dwGouJianID = GetNextID(CMianGouJian::kType);
    return plate;
  }
  void AddMianGouJian(CMianGouJian* plate) override { AddGouJian(plate); }
  // Off by default; a test that expects nodes to be deleted must set it before the command runs.
  int freeNodes = 0;
  // Off by default, so that no test gets plates unless it asks for them.
  int makePlates = 0;
};

// Each test starts a command on the view, feeds it typed text, clicks and selection windows, and
// then compares prompts, message history and the stored net. The commands are created with new and
// handed to the view, which deletes them.
class NetCmdTest : public cmdtest::CommandTest<viewtest::TestMgr, TestStore> {
 protected:
  // The base set-up has to run first, because the line after it already writes to the view.
  void SetUp() override {
    CommandTest::SetUp();
    // The step is held in millimetres and shown in metres: 1000 here is the "1.000" in the
    // messages of the step dialog test.
    view->m_fKbdStep = 1000.0f;
  }
  /// Each step's action, then the prompt it must leave, verbatim.
  struct Step {
    // May be null: then only the prompt is checked, which is how a test reads the opening prompt
    // of a command that has just started.
    std::function<void()> act;
    const char* prompt;
  };
  // Checks use EXPECT, so one wrong prompt does not stop the later steps, and the trace names the
  // index of the step that failed. The input that ends a command is mostly given outside the walk,
  // since a prompt is compared after every step.
  void Walk(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "step " << i);
      if (steps[i].act) steps[i].act();
      EXPECT_EQ(Prompt(), steps[i].prompt);
    }
  }
  // Only wraps the typing; nothing is typed until Walk calls the result. The pointer is captured,
  // not the characters, so the text must live until then, as string literals do.
  std::function<void()> Typed(const char* text) {
    return [this, text] { Type(text); };
  }
};


// --- The polyline ------------------------------------------------------------------------------------------------

TEST_F(NetCmdTest, PolylinePromptsAndClosingWithC) {
  Start(new CCmdAddNetLine(&db, view));
  // The number in the prompt is the count of accepted points plus one. The refused "C" and "xyz"
  // both leave it at 3, which shows that neither was recorded as a vertex.
  Walk({{nullptr, "请用鼠标点击或输入第1点坐标(x,y), 单位mm"},
        {Typed("0,0"), "请用鼠标点击或输入第2点坐标(输入C封闭)"},
        {Typed("3000,0"), "请用鼠标点击或输入第3点坐标(输入C封闭)"},
        {Typed("C"), "请用鼠标点击或输入第3点坐标(输入C封闭)"},  // two points: nothing happens
        {Typed("xyz"), "请用鼠标点击或输入第3点坐标(输入C封闭)"},
        {Typed("3000,2000"), "请用鼠标点击或输入第4点坐标(输入C封闭)"}});
  // Text that is neither a point nor an option is reported in the history, while the prompt stays
  // as it was.
  EXPECT_TRUE(frame.HasHistory("*输入选项xyz 直线命令无法识别*"));
  EXPECT_TRUE(Running());
  // Three vertices are recorded by now, yet the store is still empty: the lines go in when the
  // command completes.
  EXPECT_EQ(Lines(), 0);
  Type("c");  // either case closes
  EXPECT_FALSE(Running());
  // The closing leg runs from (3000,2000) back to (0,0) and appears with its ends in order, as "S
  // 0,0-3000,2000".
  EXPECT_EQ(Net(db), (std::multiset<std::string>{"S 0,0-3000,0", "S 3000,0-3000,2000", "S 0,0-3000,2000"}));
  gridtest::ExpectInvariants(db, "closed triangle");
}

TEST_F(NetCmdTest, PolylineVertexLimitAndCAtTheLimit) {
  auto* cmd = Start(new CCmdAddNetLine(&db, view));
  char text[40];
  // The y value alternates between 0 and 100, so neighbouring vertices are about 141 apart. That
  // is more than the node distance, so no point counts as a repeat that would end the polyline
  // early.
  for (int i = 0; i < kPolylineMaxVertex; ++i) {
    std::snprintf(text, sizeof text, "%d,%d", i * 100, (i % 2) * 100);
    Type(text);
  }
  auto* preview = static_cast<CLineOrthoRubberLine*>(cmd->m_pRubberLine);
  // The preview and the view each keep their own count of points, and both must stand at the
  // limit.
  EXPECT_EQ(preview->m_nVertex, kPolylineMaxVertex);
  EXPECT_EQ(view->m_nInputCount, kPolylineMaxVertex);
  // The view takes no typed point beyond its limit; a click still reaches the command, which says so.
  Click(12000, 10000);
  // The prompt spells out 300, so this check also ties the text to the value of
  // kPolylineMaxVertex.
  EXPECT_EQ(Prompt(), "输入点数已到最大(300点)");
  Type("C");  // 300 recorded points: too many to close
  EXPECT_TRUE(Running());
  RightClick();  // an empty text completes
  EXPECT_FALSE(Running());
  // An open polyline has one leg fewer than it has vertices: 300 points give 299 lines.
  EXPECT_EQ(Lines(), kPolylineMaxVertex - 1);
}

TEST_F(NetCmdTest, PolylineEndsAtARepeatedPointAndSkipsShortLegs) {
  Start(new CCmdAddNetLine(&db, view));
  Type("0,0");
  Type("3000,0");
  // The point lies 30 from (3000,0). It ends the command without becoming a vertex, so only the
  // first leg is stored.
  Type("3030,0");  // within the node distance of the last vertex: completes
  EXPECT_FALSE(Running());
  EXPECT_EQ(Net(db), (std::multiset<std::string>{"S 0,0-3000,0"}));

  // A leg exactly as long as the node distance is skipped; the next leg starts at its end.
  Start(new CCmdAddNetLine(&db, view));
  // The second point is 50 away, which does not end the command as the 30 above did, but its leg
  // gives no line. The leg after it runs from (50,5000) to (50,8000), so nothing starts at
  // (0,5000).
  Type("0,5000");
  Type("50,5000");
  Type("50,8000");
  RightClick();
  EXPECT_EQ(Net(db), (std::multiset<std::string>{"S 0,0-3000,0", "S 50,5000-50,8000"}));
  gridtest::ExpectInvariants(db, "short leg");
}

TEST_F(NetCmdTest, PolylineInOrthoModeStoresTheCorrectedVertices) {
  // Each typed point is pulled onto the axis of its larger offset from the vertex before.
  // (1000,300) becomes (1000,0); from there (1200,2000) is 200 across and 2000 up, so it becomes
  // (1000,2000).
  view->m_bOrtho = 1;
  Start(new CCmdAddNetLine(&db, view));
  Type("0,0");
  Type("1000,300");
  Type("1200,2000");
  RightClick();
  EXPECT_FALSE(Running());
  EXPECT_EQ(Net(db), (std::multiset<std::string>{"S 0,0-1000,0", "S 1000,0-1000,2000"}));
}

TEST_F(NetCmdTest, StepDialogFromF9AndFromTheBarButton) {
  auto* cmd = Start(new CCmdAddNetLine(&db, view));
  CDlgStepBar* bar = GetStepButtonBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(bar->m_pCmd, cmd);
  CRect v, rc;
  view->GetWindowRect(&v);
  bar->GetWindowRect(&rc);
  // The bar sits 10 pixels inside the lower left corner of the view's window.
  EXPECT_EQ(rc.left, v.left + 10);
  EXPECT_EQ(rc.bottom, v.bottom - 10);
  // One visit to the dialog: the text in metres, whether OK or Cancel is pressed, the expected
  // message (null for none) and the view's step in millimetres afterwards.
  struct Case {
    const char* typed;
    bool ok;
    const char* history;
    float step;
  };
  // The order matters, since each case starts from the step the one before it left. The two values
  // outside 0.10 to 10.00 keep 1000, 2.5 changes it to 2500, and the cancelled 7 must leave that
  // 2500 alone.
  const Case cases[] = {{"0.05", true, "步长<0.10, 设置无效! 当前步长为1.000.", 1000.0f},
                        {"12", true, "步长>10.00, 设置无效! 当前步长为1.000.", 1000.0f},
                        {"2.5", true, "当前步长为2.500.", 2500.0f},
                        {"7", false, nullptr, 2500.0f}};
  // Flips after each case, so the first and third open the dialog with F9 and the second and
  // fourth with the button on the bar.
  bool viaBar = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    float shown = -1.0f;
    // The script has to be queued before the key or click that opens the modal dialog. It captures
    // locals of this loop pass by reference, so it must be used up within the same pass.
    scripted.QueueDialog([&](IModalDialog& run) {
      // Read before the field is overwritten, as this is the value the dialog opened with.
      shown = GetDlgItemFloat(run.DialogWindow(), IDC_KBDSTEP_EDIT);
      run.DialogWindow()->SetDlgItemText(IDC_KBDSTEP_EDIT, c.typed);
      run.PressButton(c.ok ? IDOK : IDCANCEL);
    });
    // Taken before the dialog opens, because an accepted value changes the view's step.
    const float primed = view->m_fKbdStep / 1000.0f;
    const size_t before = frame.history.size();
    if (viaBar)
      bar->GetDlgItem(IDC_STEPBAR_BUTTON)->SendMessage(BM_CLICK);
    else
      EXPECT_TRUE(view->ResponseFunctionKey(FunctionKeyCode(9, 0, 0)));
    Drain();
    viaBar = !viaBar;
    EXPECT_NEAR(shown, primed, 1e-6);  // the dialog opens with the view's step in metres
    EXPECT_FLOAT_EQ(view->m_fKbdStep, c.step);
    if (c.history != nullptr) {
      // The size is asserted first, so that back() is not called on a history without the new
      // message.
      ASSERT_EQ(frame.history.size(), before + 1);
      EXPECT_EQ(frame.history.back(), c.history);
    } else {
      EXPECT_EQ(frame.history.size(), before);
    }
  }
  EXPECT_TRUE(Running());
  Type("0,0");
  Type("2000,0");
  RightClick();
  EXPECT_EQ(GetStepButtonBar(), nullptr);  // gone with the command
}

TEST_F(NetCmdTest, StepBarClosedOnceWhenThePolylineIsCancelled) {
  auto* cmd = Start(new CCmdAddNetLine(&db, view));
  ASSERT_NE(GetStepButtonBar(), nullptr);
  // Called directly and not through the view, so the command object stays in place and can be
  // cancelled a second time below.
  cmd->OnCancel();
  EXPECT_EQ(GetStepButtonBar(), nullptr);
  // Another command's bar is left alone by a second cancel of the first.
  CCmdAddNetLine other(&db, view);
  // This command lives on the stack and is not handed to the view, so its preparation, which opens
  // the bar, is called by hand.
  other.OnPrepare();
  CDlgStepBar* bar = GetStepButtonBar();
  ASSERT_NE(bar, nullptr);
  cmd->OnCancel();
  EXPECT_EQ(GetStepButtonBar(), bar);
  other.OnCancel();
  EXPECT_EQ(GetStepButtonBar(), nullptr);
  // The link to the view is cut before this stack object is destroyed at the end of the test.
  other.m_pView = nullptr;
  Esc();  // the view cancels the first command and deletes it: nothing more to close
  EXPECT_FALSE(Running());
  EXPECT_EQ(Lines(), 0);
}

// --- The rectangle -----------------------------------------------------------------------------------------------

TEST_F(NetCmdTest, RectangleFromTwoCornersInAnyOrder) {
  // The pairs cover lower left to upper right, the reverse, and lower right to upper left, so the
  // command may not rely on the first corner being the smaller one.
  const char* corners[][2] = {{"0,0", "3000,2000"}, {"3000,2000", "0,0"}, {"3000,0", "0,2000"}};
  for (auto& c : corners) {
    SCOPED_TRACE(c[0]);
    // A new store for each pair keeps the counts exact. The view is pointed at it before the
    // command starts and must be turned back to db before it goes out of scope.
    TestStore fresh;
    SwitchContainer(&fresh, 1);
    fresh.Start();
    view->DoWork(new CCmdAddRect(&fresh, view));
    Drain();
    Walk({{nullptr, "请用鼠标点击或输入第1角点坐标"}, {Typed(c[0]), "请用鼠标点击或输入2角点坐标"}});
    Type(c[1]);
    EXPECT_FALSE(Running());
    EXPECT_EQ(fresh.GetGouJianCount(CGjNetLine::kType), 4);
    // Neighbouring sides share their corner node; four separate lines would otherwise bring eight
    // nodes. Together with the set of four positions below, this rules out doubled corners.
    EXPECT_EQ(fresh.GetGouJianCount(CGjNetNode::kType), 4);
    std::set<std::pair<long, long>> nodes;
    for (CGjNetNode* n : gridtest::Nodes(fresh)) nodes.insert({std::lround(n->m_fX), std::lround(n->m_fY)});
    EXPECT_EQ(nodes, (std::set<std::pair<long, long>>{{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}}));
    gridtest::ExpectInvariants(fresh, "rectangle");
    // The view is reset and switched back while the fresh store still exists, so that it keeps no
    // pointer to a destroyed one.
    view->ReSetToInitialState(1);
    SwitchContainer(&db, 1);
  }
}

TEST_F(NetCmdTest, RectangleCompletedAfterOneCornerAddsNothing) {
  Start(new CCmdAddRect(&db, view));
  Type("3000,2000");
  RightClick();  // the right button completes a command that takes no text
  EXPECT_FALSE(Running());
  EXPECT_EQ(Lines(), 0);
  // The message may still be the current prompt or may already have moved into the history, so
  // both places count. Later tests check their closing messages the same way.
  EXPECT_TRUE(frame.current == "*操作取消*" || frame.HasHistory("*操作取消*"));
  Start(new CCmdAddRect(&db, view));
  Complete();  // before any corner
  EXPECT_EQ(Lines(), 0);
}

TEST_F(NetCmdTest, DegenerateRectangleLeavesOneLine) {
  Start(new CCmdAddRect(&db, view));
  Type("0,1000");
  Type("4000,1000");
  // Both corners have y = 1000, so two sides have no length and the other two coincide. What
  // remains is a single line, not a pair on top of each other.
  EXPECT_EQ(Net(db), (std::multiset<std::string>{"S 0,1000-4000,1000"}));
  gridtest::ExpectInvariants(db, "flat rectangle");
}

// --- Nodes -------------------------------------------------------------------------------------------------------

TEST_F(NetCmdTest, NodesAtEveryPointWithNumberedPrompts) {
  Start(new CCmdAddNetNode(&db, view));
  // Only the opening prompt explains the input; after that the prompt is just the number of the
  // next node, the count placed so far plus one.
  Walk({{nullptr, "请用鼠标点击或输入坐标(单位:mm)"},
        {Typed("0,0"), "第2点"},
        {Typed("1000,0"), "第3点"},
        {Typed("1000,1000"), "第4点"}});
  RightClick();
  EXPECT_FALSE(Running());
  EXPECT_EQ(Nodes(), 3);
  EXPECT_EQ(Lines(), 0);
}

TEST_F(NetCmdTest, DeletingNodesKeepsThoseWithLinesAndDeletesFreeOnes) {
  db.freeNodes = 1;
  // The line brings its two end nodes, and the next call adds a free one, which makes the three
  // nodes counted below.
  db.AddNetLine(CFPoint(0, 0, 0), CFPoint(3000, 0, 0), 0, 0.0f);
  db.AddNetNode(6000, 6000);
  const std::string ask = "请选择要删除网点(仅无其他构件相连的网点可以删除)";
  Start(new CCmdDelNetNode(&db, view));
  EXPECT_EQ(frame.HasHistory(ask), true);  // said at construction
  // The window holds only the node at (3000,0). As a line ends there, nothing is deleted and the
  // command goes on waiting for another selection.
  SelectWindow(2500, -500, 3500, 500);  // the node at the line's end: not free
  EXPECT_EQ(Nodes(), 3);
  EXPECT_EQ(Prompt(), ask);  // asks again
  SelectWindow(5500, 5500, 6500, 6500);
  EXPECT_FALSE(Running());
  EXPECT_EQ(Nodes(), 2);
  EXPECT_EQ(Lines(), 1);
}

TEST_F(NetCmdTest, DeletingNodesWithAnEmptySelectionCancels) {
  db.AddNetNode(6000, 6000);
  Start(new CCmdDelNetNode(&db, view));
  // The window misses the node at (6000,6000). A selection with nothing in it ends this command,
  // unlike one that holds only nodes that cannot be deleted, which makes it ask again.
  SelectWindow(500, 500, 1500, 1500);
  EXPECT_FALSE(Running());
  EXPECT_TRUE(frame.HasHistory("无对象选中，操作取消"));
  EXPECT_EQ(Nodes(), 1);
}

TEST_F(NetCmdTest, TheBaseStoreCallsNoNodeIndependent) {
  db.AddNetNode(6000, 6000);
  Start(new CCmdDelNetNode(&db, view));
  // The node has no lines, but freeNodes is still 0, so the store answers that it is not
  // independent. The node stays and the command waits, which is why Esc is needed to end it.
  SelectWindow(5500, 5500, 6500, 6500);
  EXPECT_EQ(Nodes(), 1);
  EXPECT_EQ(Prompt(), "请选择要删除网点(仅无其他构件相连的网点可以删除)");
  Esc();
  EXPECT_FALSE(Running());
}

// --- Node distance -----------------------------------------------------------------------------------------------

TEST_F(NetCmdTest, NodeDistanceWithinItsLimits) {
  // The value is what the profile must hold after the text; the prompt is null for a text that
  // ends the command.
  struct Case {
    const char* typed;
    bool done;
    int value;
    const char* prompt;
  };
  // Both limits are themselves accepted: 10 and 500 pass, 9 and 501 do not. A text that is not a
  // whole number gets a prompt of its own, and every refused text leaves the 50 in place.
  const Case cases[] = {{"10", true, 10, nullptr},
                        {"500", true, 500, nullptr},
                        {"9", false, 50, "最小点距范围为10mm到500mm"},
                        {"501", false, 50, "最小点距范围为10mm到500mm"},
                        {"12.5", false, 50, "请输入一个有效的整数(mm)"},
                        {"abc", false, 50, "请输入一个有效的整数(mm)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The profile is global, so the accepted values of earlier cases must be undone before each
    // round. The last case is a refused one, which leaves 50 for the tests that follow.
    g_cTqProfile.m_nMinNodeDist = 50;
    Start(new CCmdSetMinNodeDist(&db, view));
    EXPECT_EQ(Prompt(), "[当前最小点距为50, 请输入新值(mm)]<50>");
    Type(c.typed);
    EXPECT_EQ(g_cTqProfile.m_nMinNodeDist, c.value);
    EXPECT_EQ(Running(), !c.done);
    if (c.prompt != nullptr) {
      EXPECT_EQ(Prompt(), c.prompt);
    }
    if (Running()) {
      RightClick();  // the right button keeps the value
      EXPECT_FALSE(Running());
      EXPECT_EQ(g_cTqProfile.m_nMinNodeDist, 50);
    }
  }
}

// --- Arcs --------------------------------------------------------------------------------------------------------

TEST_F(NetCmdTest, ArcByCentreStartPointAndTypedAngles) {
  struct Case {
    const char* second;
    const char* arc;
  };
  // The start point lies at angle 0 and the arc runs counter-clockwise to the typed angle. So -90
  // means an end at 270 and a sweep of 270 degrees, not a quarter circle below the axis.
  const Case cases[] = {{"90", "A 0,0 r1000 0-90"}, {"-90", "A 0,0 r1000 0-270"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    TestStore fresh;
    SwitchContainer(&fresh, 1);
    fresh.Start();
    view->DoWork(new CCmdAddArc(&fresh, view));
    Drain();
    // The point (1000,0) settles both the radius of 1000 and the start angle of 0, so only the
    // second angle is left to ask for.
    Walk({{nullptr, "请用鼠标点击或输入圆心坐标"},
          {Typed("0,0"), "请用鼠标点击或输入开始点坐标, 或输入半径"},
          {Typed("1000,0"), "请输入夹角或用鼠标点击确定第二角"}});
    Type(c.second);
    EXPECT_FALSE(Running());
    // The store may break a long arc; its pieces together cover the same sweep.
    double sweep = 0.0;
    for (CGjNetLine* l : gridtest::Lines(fresh)) {
      EXPECT_NEAR(l->m_fR, 1000.0f, 0.5);
      sweep += (l->m_fEndAngle - l->m_fStartAngle) * 180.0 / gridtest::kPi;
    }
    const double expected = std::string(c.second) == "90" ? 90.0 : 270.0;
    EXPECT_NEAR(sweep, expected, 0.01);
    // The full description can be compared only when the arc was stored in one piece; otherwise
    // the radius and the summed sweep have to do.
    if (fresh.GetGouJianCount(CGjNetLine::kType) == 1) {
      EXPECT_EQ(gridtest::Describe(gridtest::Lines(fresh)[0]), c.arc);
    }
    view->ReSetToInitialState(1);
    SwitchContainer(&db, 1);
  }
}

TEST_F(NetCmdTest, ArcWithATypedRadiusWrapsItsSecondAngle) {
  // Puts the current point in the 45 degree direction from the later centre (0,0). The typed
  // radius keeps that direction, so the point is expected at about (353.6, 353.6).
  MoveTo(3000, 3000);
  Start(new CCmdAddArc(&db, view));
  Type("0,0");
  Walk({{Typed("500"), "请输入夹角或用鼠标点一点确定第一角度"}, {Typed("30"), "请用鼠标点击或输入第2点坐标"}});
  // The current point went onto the circle, in its old direction from the centre.
  EXPECT_NEAR(view->m_ptCur.x, 500.0 * std::cos(gridtest::kPi / 4), 0.5);
  EXPECT_NEAR(view->m_ptCur.y, 500.0 * std::sin(gridtest::kPi / 4), 0.5);
  // The second angle is smaller than the first, so it counts as 370: from 30 to 370 the sweep is
  // 340 degrees.
  Type("10");
  EXPECT_FALSE(Running());
  double sweep = 0.0;
  for (CGjNetLine* l : gridtest::Lines(db)) sweep += (l->m_fEndAngle - l->m_fStartAngle) * 180.0 / gridtest::kPi;
  EXPECT_NEAR(sweep, 340.0, 0.01);
  gridtest::ExpectInvariants(db, "340 degree arc");
}

TEST_F(NetCmdTest, ArcCompletedWithMissingData) {
  Start(new CCmdAddArc(&db, view));
  Type("0,0");
  Type("500");
  RightClick();  // an empty text: the command asks again
  EXPECT_TRUE(Running());
  EXPECT_EQ(Prompt(), "请用鼠标点击或输入第1点坐标");
  // Centre and radius are known but both angles are missing, so completing by force stores nothing
  // and reports the lack of data.
  Complete();
  EXPECT_FALSE(Running());
  EXPECT_TRUE(frame.current == "*圆弧参数不够, 操作取消*" || frame.HasHistory("*圆弧参数不够, 操作取消*"));
  EXPECT_EQ(Lines(), 0);
}

TEST_F(NetCmdTest, ArcThroughThreePointsInEitherSense) {
  // Both circles pass through (1000,0) and (-1000,0) about the origin; the middle point alone
  // decides between the upper and the lower half.
  const char* middles[] = {"0,1000", "0,-1000"};
  for (const char* m : middles) {
    SCOPED_TRACE(m);
    TestStore fresh;
    SwitchContainer(&fresh, 1);
    fresh.Start();
    view->DoWork(new CCmdAddArcBy3P(&fresh, view));
    Drain();
    Walk({{nullptr, "请用鼠标点击或输入第1点坐标"},
          {Typed("1000,0"), "请用鼠标点击或输入第2点坐标"},
          {Typed("-1000,0"), "请用鼠标点击或输入中间点坐标"}});
    Type(m);
    EXPECT_FALSE(Running());
    // The third character tells the two texts apart: it is a minus sign only in "0,-1000".
    const float my = m[2] == '-' ? -1000.0f : 1000.0f;
    bool through = false;
    for (CGjNetLine* l : gridtest::Lines(fresh)) {
      EXPECT_TRUE(l->IsRealArc());
      EXPECT_NEAR(l->m_fR, 1000.0f, 0.5);
      // Each piece must have the right radius, but it is enough that one of them passes within 1
      // unit of the middle point, as the store may have broken the arc.
      through = through || gridtest::DistToLine(l, 0.0, my) < 1.0;
    }
    EXPECT_TRUE(through);
    view->ReSetToInitialState(1);
    SwitchContainer(&db, 1);
  }
  Start(new CCmdAddArcBy3P(&db, view));
  Type("1000,0");
  Type("-1000,0");
  Complete();
  EXPECT_TRUE(frame.current == "*参数不够,操作取消*" || frame.HasHistory("*参数不够,操作取消*"));
  EXPECT_EQ(Lines(), 0);
}

// --- Editing -----------------------------------------------------------------------------------------------------

TEST_F(NetCmdTest, LineMovePromptsAndAnswers) {
  // The number of lines expected afterwards: 1 when the original is deleted, 2 when it stays, and
  // -1 for a text that is not accepted as an answer.
  struct Case {
    const char* answer;  // null: the right button
    int lines;
  };
  const Case cases[] = {{"Yes", 1}, {"nein", 2}, {"y", 1}, {nullptr, 2}, {"x", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer != nullptr ? c.answer : "(right button)");
    TestStore fresh;
    SwitchContainer(&fresh, 1);
    fresh.AddNetLine(CFPoint(0, 0, 0), CFPoint(3000, 0, 0), 0, 0.0f);
    fresh.Start();
    view->DoWork(new CCmdMoveNetLine(&fresh, view));
    Drain();
    // The base point and the second point give a shift of (6000,0), so the line from 0 to 3000 is
    // expected at 6000 to 9000.
    Walk({{nullptr, "请选择网线"},
          {[&] { SelectWindow(-500, -500, 3500, 500); }, "请选择或输入基点"},
          {Typed("0,0"), "请选择或输入第二点"},
          {Typed("6000,0"), "是否删除原网线? [Yes/No] <N>"}});
    if (c.answer == nullptr) {
      RightClick();
    } else {
      Type(c.answer);
    }
    if (c.lines < 0) {  // not an answer: the question again
      EXPECT_TRUE(Running());
      EXPECT_EQ(Prompt(), "是否删除原网线? [Yes/No] <N>");
      Type("N");
    }
    EXPECT_FALSE(Running());
    std::multiset<std::string> expected{"S 6000,0-9000,0"};
    // The rejected "x" is followed by "N" above, so its case, marked -1, also keeps the original
    // line.
    if (c.lines != 1) expected.insert("S 0,0-3000,0");
    EXPECT_EQ(Net(fresh), expected);
    gridtest::ExpectInvariants(fresh, "moved");
    view->ReSetToInitialState(1);
    SwitchContainer(&db, 1);
  }
}

TEST_F(NetCmdTest, LineRotationByTypedAngleAndByAnglePoint) {
  db.AddNetLine(CFPoint(1000, 0, 0), CFPoint(2000, 0, 0), 0, 0.0f);
  Start(new CCmdRotateNetLine(&db, view));
  SelectWindow(500, -500, 2500, 500);
  Walk({{nullptr, "请点击或输入圆心坐标"},
        {Typed("0,0"), "请点击或输入夹角点,或输入夹角"},
        {Typed("abc"), "请点击或输入夹角点,或输入夹角"},
        {Typed("90"), "是否删除原网线 [Yes/No] <N>"}});
  Type("n");
  // A quarter turn counter-clockwise about the origin takes (1000,0) to (0,1000) and (2000,0) to
  // (0,2000). Answering "n" keeps the original beside the copy.
  EXPECT_EQ(Net(db), (std::multiset<std::string>{"S 1000,0-2000,0", "S 0,1000-0,2000"}));
  // The angle point (0, -500) turns by its own direction: a quarter turn clockwise.
  Start(new CCmdRotateNetLine(&db, view));
  // The copy from the first rotation lies on x = 0, outside this window, so only the original line
  // is turned again.
  SelectWindow(500, -500, 2500, 500);
  Type("0,0");
  Walk({{[&] { Click(0, -500); }, "是否删除原网线? [Yes/No] <N>"}});
  Type("y");
  // The original is gone after "y", and its image runs from (0,-1000) to (0,-2000), listed with
  // the smaller y first. The copy from the first rotation is untouched.
  EXPECT_EQ(Net(db), (std::multiset<std::string>{"S 0,1000-0,2000", "S 0,-2000-0,-1000"}));
  gridtest::ExpectInvariants(db, "rotated");
}

TEST_F(NetCmdTest, MirroredArcRunsFromTheImageOfItsEnd) {
  db.AddArc(CFPoint(0, 0, 0), 1000.0f, 0.0f, 90.0f);
  Start(new CCmdMirrorNetLine(&db, view));
  Walk({{nullptr, "请选择网线"},
        {[&] { SelectWindow(-200, -200, 1200, 1200); }, "请点击或输入镜像线第一点坐标(单位：mm)"},
        {Typed("5000,0"), "请点击或输入镜像线第二点坐标(单位：mm)"},
        {Typed("5000,3000"), "是否删除原网线? [Yes/No] <N>"}});
  Type("Y");
  // Across x = 5000 the centre goes to (10000,0), the start (1000,0) to (9000,0) at 180 degrees
  // and the end (0,1000) to (10000,1000) at 90. Arcs are stored counter-clockwise, so the two ends
  // change places and the sweep becomes 90 to 180.
  EXPECT_EQ(Net(db), (std::multiset<std::string>{"A 10000,0 r1000 90-180"}));
}

TEST_F(NetCmdTest, LineCommandsAskAgainForAnEmptySelectionAndCancelWithoutData) {
  db.AddNetLine(CFPoint(0, 0, 0), CFPoint(3000, 0, 0), 0, 0.0f);
  auto* cmd = Start(new CCmdMoveNetLine(&db, view));
  // The window misses the line. This command then stays in its selection state, where node
  // deletion would have ended.
  SelectWindow(5000, 5000, 6000, 6000);
  EXPECT_EQ(cmd->m_bSelected, 0);
  EXPECT_EQ(Prompt(), "请选择网线");
  SelectWindow(-500, -500, 3500, 500);
  Type("0,0");
  Complete();  // no second point
  EXPECT_FALSE(Running());
  EXPECT_TRUE(frame.current == "*操作取消*" || frame.HasHistory("*操作取消*"));
  EXPECT_EQ(Lines(), 1);
}

TEST_F(NetCmdTest, MoveInOrthoModeKeepsTheSecondPointOnTheAxis) {
  db.AddNetLine(CFPoint(0, 0, 0), CFPoint(0, 3000, 0), 0, 0.0f);
  view->m_bOrtho = 1;
  Start(new CCmdMoveNetLine(&db, view));
  SelectWindow(-500, -500, 500, 3500);
  Type("0,0");
  // Measured from the base point (0,0) the offset is mostly along x, so the y part of 500 is
  // dropped and the shift is (4000,0).
  Type("4000,500");
  Type("");
  RightClick();
  // The original line is still there, since neither an empty text nor the right button means yes.
  EXPECT_EQ(Net(db), (std::multiset<std::string>{"S 0,0-0,3000", "S 4000,0-4000,3000"}));
}

TEST_F(NetCmdTest, NodeCommandsCopyNodesAndMergeOntoExistingOnes) {
  db.AddNetNode(0, 0);
  db.AddNetNode(1000, 0);
  // Moved by (1000, 20): one copy lands within the node distance of (1000, 0) and is that node.
  Start(new CCmdMoveNetNode(&db, view));
  Walk({{nullptr, "请选择网点"},
        {[&] { SelectWindow(-500, -500, 1500, 500); }, "请选择或输入基点"},
        {Typed("0,0"), "请选择或输入第二点"}});
  Type("1000,20");
  EXPECT_FALSE(Running());
  // The other copy, at (2000,20), is far from any node and becomes the third one.
  EXPECT_EQ(Nodes(), 3);
  // Mirrored across x = 5000: two new nodes at 9000 and 8000 (and 10000 - 2000 = 8000 for the copy).
  Start(new CCmdMirrorNetNode(&db, view));
  Walk({{[&] { SelectWindow(-500, -500, 2500, 500); }, "请点击或输镜像线第一点坐标"},
        {Typed("5000,0"), "请点击或输入镜像线第二点坐标(单位：mm)"}});
  Type("5000,1000");
  // All three nodes are in the window. Their images lie at x = 10000, 9000 and 8000, away from the
  // existing ones, so three become six.
  EXPECT_EQ(Nodes(), 6);
  // Rotated a quarter turn about the origin by a typed angle.
  Start(new CCmdRotateNetNode(&db, view));
  Walk({{[&] { SelectWindow(-500, -500, 500, 500); }, "请点击或输入圆心坐标"},
        {Typed("0,3000"), "请点击或输入夹角点,或输入夹角"}});
  // Only the node at (0,0) is selected. Its offset from the centre, (0,-3000), turns
  // counter-clockwise into (3000,0), which puts the copy at (3000,3000).
  Type("90");
  EXPECT_FALSE(Running());
  std::set<std::pair<long, long>> nodes;
  for (CGjNetNode* n : gridtest::Nodes(db)) nodes.insert({std::lround(n->m_fX), std::lround(n->m_fY)});
  EXPECT_EQ(nodes.count({3000, 3000}), 1u);  // (0, 0) turned about (0, 3000)
  EXPECT_EQ(nodes.count({9000, 0}), 1u);
  EXPECT_EQ(nodes.count({10000, 0}), 1u);
}

TEST_F(NetCmdTest, NodeCommandWithAnEmptySelectionAddsNothing) {
  db.AddNetNode(0, 0);
  Start(new CCmdMoveNetNode(&db, view));
  // Nothing is selected here, yet the command takes the two points that follow and ends without
  // adding a node.
  SelectWindow(5000, 5000, 6000, 6000);
  Type("0,0");
  Type("1000,0");
  EXPECT_FALSE(Running());
  EXPECT_EQ(Nodes(), 1);
}

// --- Measuring and texts -----------------------------------------------------------------------------------------

TEST_F(NetCmdTest, MeasuredAngleAndDistanceTexts) {
  Start(new CCmdMeasureAngle(&db, view));
  Walk({{nullptr, "请选择起点"}, {Typed("0,0"), "请选择终点"}});
  // The direction from (0,0) to (0,1000) is straight up, hence 90 degrees.
  Type("0,1000");
  EXPECT_TRUE(frame.current == "测量角度为90.00度" || frame.HasHistory("测量角度为90.00度"));
  struct Case {
    double factor;
    const char* from;
    const char* to;
    const char* text;
  };
  // The distance is scaled like its parts, so the three numbers agree for any factor.
  const Case cases[] = {{1.0, "0,0", "1000,1000", "测量距离为1.414米, X方向:1.000米, Y方向:1.000米"},
                        {2.0, "0,0", "1000,1000", "测量距离为2.828米, X方向:2.000米, Y方向:2.000米"},
                        {1.0, "500,500", "500,500", "测量距离为0.000米, X方向:0.000米, Y方向:0.000米"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // This is global state too; the last case uses 1.0, so later tests find that factor in place.
    g_cTqProfile.m_dCoorScale = c.factor;
    Start(new CCmdMeasureDist(&db, view));
    Walk({{nullptr, "请选择起点"}, {Typed(c.from), "请选择终点"}});
    Type(c.to);
    EXPECT_FALSE(Running());
    EXPECT_TRUE(frame.current == c.text || frame.HasHistory(c.text));
  }
}

TEST_F(NetCmdTest, TwoTextsMovedAndTheMoveUndone) {
  db.DrawTextA(1000, 1000, "甲", 0, 0, 300, 0, nullptr, 0);
  db.DrawTextA(2000, 1000, "乙", 0, 0, 300, 0, nullptr, 0);
  // Called once both texts are in the store, so that the single undo further down takes back the
  // move and not the drawing of the texts.
  db.UndoInit();
  // The IDs tell replaced texts from shifted ones: after the move none of the old IDs may be left,
  // and after the undo both must be back.
  std::set<DWORD> oldIds;
  CTqDataBase::GouJianArray texts;
  db.GetGouJianArray(CGjText::kType, &texts);
  for (int i = 0; i < texts.GetSize(); ++i) oldIds.insert(texts[i]->m_dwGouJianID);
  Start(new CCmdMoveText(&db, view));
  EXPECT_EQ(Prompt(), "请要移动的文字");
  SelectWindow(500, 500, 2500, 1500);
  Type("0,0");
  EXPECT_EQ(Prompt(), "请选择终点");
  Type("100,50");
  EXPECT_FALSE(Running());
  // The array still holds pointers collected before the move, when the old texts were in the
  // store, so it is emptied before it is filled again.
  texts.RemoveAll();
  db.GetGouJianArray(CGjText::kType, &texts);
  ASSERT_EQ(texts.GetSize(), 2);
  std::set<std::pair<long, long>> at;
  for (int i = 0; i < texts.GetSize(); ++i) {
    auto* t = static_cast<CGjText*>(texts[i]);
    EXPECT_EQ(oldIds.count(t->m_dwGouJianID), 0u);
    // The number of each new text must be the low 24 bits of its new ID, not a value carried over
    // from the text it replaces.
    EXPECT_EQ(t->m_dwGouJianNO, t->m_dwGouJianID & 0xFFFFFFu);
    at.insert({std::lround(t->m_fX), std::lround(t->m_fY)});
  }
  EXPECT_EQ(at, (std::set<std::pair<long, long>>{{1100, 1050}, {2100, 1050}}));
  view->_Svr_Undo();
  texts.RemoveAll();
  db.GetGouJianArray(CGjText::kType, &texts);
  ASSERT_EQ(texts.GetSize(), 2);
  for (int i = 0; i < texts.GetSize(); ++i) EXPECT_EQ(oldIds.count(texts[i]->m_dwGouJianID), 1u);
}

TEST_F(NetCmdTest, TextMoveCompletedWithoutTargetMovesNothing) {
  db.DrawTextA(1000, 1000, "甲", 0, 0, 300, 0, nullptr, 0);
  Start(new CCmdMoveText(&db, view));
  SelectWindow(500, 500, 1500, 1500);
  // This is only the base point. The right button then completes the command without a target, and
  // the text must stay at x = 1000.
  Type("5000,5000");
  RightClick();  // completes before the target point
  EXPECT_FALSE(Running());
  CTqDataBase::GouJianArray texts;
  db.GetGouJianArray(CGjText::kType, &texts);
  ASSERT_EQ(texts.GetSize(), 1);
  EXPECT_FLOAT_EQ(static_cast<CGjText*>(texts[0])->m_fX, 1000.0f);
}

// --- Plates and undo ---------------------------------------------------------------------------------------------

TEST_F(NetCmdTest, PlateUpkeepRunsOnlyWhenTheStoreHoldsPlates) {
  db.makePlates = 1;
  Start(new CCmdAddRect(&db, view));
  Type("0,0");
  Type("4000,2000");
  // Plates are allowed by the switch, but drawing a rectangle does not create the first one; that
  // takes the explicit DoWeiBan below.
  EXPECT_EQ(db.GetGouJianCount(CMianGouJian::kType), 0);  // no plate yet: no upkeep
  db.DoWeiBan();
  const int plates = db.GetGouJianCount(CMianGouJian::kType);
  // With no plate to split, the count after the cross line would prove nothing, so the test stops
  // here.
  ASSERT_GT(plates, 0);
  // A line across the rectangle: the plate it splits is traced again into two.
  Start(new CCmdAddNetLine(&db, view));
  Type("2000,0");
  Type("2000,2000");
  RightClick();
  // One plate is replaced by two, so the total grows by exactly one.
  EXPECT_EQ(db.GetGouJianCount(CMianGouJian::kType), plates + 1);
}

TEST_F(NetCmdTest, EveryCommandIsOneUndoStep) {
  Start(new CCmdAddRect(&db, view));
  Type("0,0");
  Type("4000,2000");
  Start(new CCmdAddNetLine(&db, view));
  Type("2000,0");
  Type("2000,2000");
  RightClick();
  // Four sides, of which the top and the bottom are each cut in two, make six; the cross line is
  // the seventh.
  EXPECT_EQ(Lines(), 7);  // the cross line splits the bottom and the top
  view->_Svr_Undo();
  // One undo removes the cross line and also makes the top and the bottom whole again, so the
  // splitting belongs to the same step as the drawing.
  EXPECT_EQ(Net(db), (std::multiset<std::string>{"S 0,0-4000,0", "S 4000,0-4000,2000", "S 0,2000-4000,2000",
                                                 "S 0,0-0,2000"}));
  view->_Svr_Undo();
  EXPECT_EQ(Lines(), 0);
}

// --- A whole session ----------------------------------------------------------------------------------------------

// The net as text: its lines and its nodes.
std::string Snapshot(TestStore& db) {
  // Both containers are sorted, so two equal nets give the same text whatever order the store
  // keeps them in. Nodes that round to the same position appear once.
  std::string out;
  for (const std::string& l : Net(db)) out += l + "; ";
  std::set<std::pair<long, long>> nodes;
  for (CGjNetNode* n : gridtest::Nodes(db)) nodes.insert({std::lround(n->m_fX), std::lround(n->m_fY)});
  for (const auto& n : nodes) out += "N " + std::to_string(n.first) + "," + std::to_string(n.second) + "; ";
  return out;
}

TEST_F(NetCmdTest, SessionOfCommandsUndoneStepByStep) {
  db.freeNodes = 1;
  // The first entry is the empty net, so states[k] is the net after k commands and the undo loop
  // can walk back down to 0.
  std::vector<std::string> states{Snapshot(db)};
  auto after = [&](const char* step) {
    EXPECT_FALSE(Running()) << step;
    gridtest::ExpectInvariants(db, step);
    states.push_back(Snapshot(db));
  };

  Start(new CCmdAddNetLine(&db, view));
  Type("0,0");
  Type("6000,0");
  Type("6000,4000");
  Type("C");
  after("polyline");
  EXPECT_EQ(Lines(), 3);

  Start(new CCmdAddRect(&db, view));
  Type("8000,0");
  Type("12000,4000");
  after("rectangle");
  EXPECT_EQ(Lines(), 7);

  Start(new CCmdAddArc(&db, view));
  Type("3000,8000");
  Type("5000,8000");
  Type("180");
  after("arc");
  EXPECT_EQ(Net(db).count("A 3000,8000 r2000 0-180"), 1u);

  Start(new CCmdMoveNetLine(&db, view));
  // The window takes the rectangle only, and the shift is (0,6000). Its four copies join the three
  // triangle sides, the four rectangle sides and the arc, which makes twelve lines.
  SelectWindow(7500, -500, 12500, 4500);
  Type("8000,0");
  Type("8000,6000");
  Type("n");
  after("move with copies");
  EXPECT_EQ(Lines(), 12);
  EXPECT_EQ(Net(db).count("S 8000,6000-12000,6000"), 1u);

  Start(new CCmdMirrorNetLine(&db, view));
  SelectWindow(-500, -500, 6500, 4500);
  Type("3000,0");
  Type("3000,5000");
  // Mirroring about x = 3000 maps the bottom side onto itself and moves the corner (6000,4000) to
  // (0,4000). With the originals deleted the number of lines stays at twelve.
  Type("Yes");
  after("mirror in place");
  EXPECT_EQ(Net(db).count("S 0,0-0,4000"), 1u);
  EXPECT_EQ(Net(db).count("S 6000,0-6000,4000"), 0u);
  EXPECT_EQ(Lines(), 12);

  // The mirror left the old corner (6000, 4000) without lines: a free node.
  const int nodes = Nodes();
  // Works only because freeNodes was set at the start of the test; otherwise the store would not
  // let this node go.
  Start(new CCmdDelNetNode(&db, view));
  SelectWindow(5500, 3500, 6500, 4500);
  after("node deletion");
  EXPECT_EQ(Nodes(), nodes - 1);

  // Undo one command at a time: each step brings back the net as the command before left it.
  for (size_t k = states.size() - 1; k > 0; --k) {
    SCOPED_TRACE(testing::Message() << "undo to state " << (k - 1));
    // Six commands ran, so six undos are made. Each must restore nodes as well as lines, which the
    // snapshot compares together.
    view->_Svr_Undo();
    EXPECT_EQ(Snapshot(db), states[k - 1]);
    gridtest::ExpectInvariants(db, "undo");
  }
  EXPECT_EQ(Lines(), 0);
  EXPECT_EQ(Nodes(), 0);
}

// --- Previews and reports ----------------------------------------------------------------------------------------

TEST_F(NetCmdTest, PreviewsDrawOnlyOnceTheyHaveTheirData) {
  // The line and the node give the move and rotate commands below something to select, as their
  // previews need a selection.
  db.AddNetLine(CFPoint(0, 0, 0), CFPoint(3000, 0, 0), 0, 0.0f);
  db.AddNetNode(5000, 5000);
  storetest::Picture pic(viewtest::kWidth, viewtest::kHeight, RGB(255, 255, 255));
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = pic.dc.SelectObject(&pen);
  auto drawn = [&](CDtWorkEx* cmd) {
    // The picture is wiped before each drawing, so ink from an earlier preview is not counted.
    pic.Fill(RGB(255, 255, 255));
    const int answer = cmd->m_pRubberLine->DrawRange(view, pic.dc, 0);
    const int inked = pic.Count(RGB(0, 0, 0));
    // Gives 1 when the preview says it drew and left ink, 0 when it says it did not and left none,
    // and -1 when the answer and the picture disagree.
    return answer == 1 && inked > 0 ? 1 : (answer == 0 && inked == 0 ? 0 : -1);
  };
  auto* move = Start(new CCmdMoveNetLine(&db, view));
  SelectWindow(-500, -500, 3500, 500);
  EXPECT_EQ(drawn(move), 0);  // no base point yet
  Type("0,0");
  MoveTo(2000, 6000);
  EXPECT_EQ(drawn(move), 1);
  Type("2000,6000");
  EXPECT_EQ(drawn(move), 0);  // the second point is known: the question follows
  Esc();
  auto* rotate = Start(new CCmdRotateNetNode(&db, view));
  SelectWindow(4500, 4500, 5500, 5500);
  EXPECT_EQ(drawn(rotate), 0);
  Type("0,0");
  EXPECT_EQ(drawn(rotate), 1);
  Esc();
  auto* arc = Start(new CCmdAddArc(&db, view));
  Type("5000,5000");
  Type("7000,5000");
  // The pointer is straight above the centre, so the sector goes from 0 to 90 degrees. The radius
  // is 2000 from the typed start point, not the pointer's distance of 3000, hence the check at
  // (5000,7000).
  MoveTo(5000, 8000);
  EXPECT_EQ(drawn(arc), 1);
  // The sector's arc passes the top of the circle.
  const CPoint top = Px(5000, 7000);
  // Looks at the nine pixels around the expected one, which allows for rounding in the conversion
  // to pixels.
  int near = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) near += pic.At(top.x + dx, top.y + dy) == RGB(0, 0, 0);
  EXPECT_GT(near, 0);
  Esc();
  // The earlier pen goes back into the picture's device context before the local pen is destroyed.
  pic.dc.SelectObject(old);
}

// A frame that is also a window, recording the messages posted to it.
class PostingFrame : public CFrameWnd, public viewtest::RecordingFrame {
 public:
  // Takes the two message numbers the test hands out, WM_USER + 100 and + 101, and answers 0;
  // everything else goes on to the normal frame handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_USER + 100 && message <= WM_USER + 101) {
      posted.push_back({message, wParam, lParam});
      return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
  struct Post {
    UINT message;
    WPARAM w;
    LPARAM l;
  };
  // Kept in order of arrival, so the test can tell the completion message from the cancel message
  // by index.
  std::vector<Post> posted;
};

TEST_F(NetCmdTest, DistanceReportsItsPointsToTheFrameWindowAndItsCancelOnce) {
  auto* owner = new PostingFrame;
  ASSERT_TRUE(owner->Create(nullptr, "Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  // Must be set before the command reports, because its messages go to the store's frame. It is
  // set back before the window is destroyed.
  db.m_pFrame = owner;
  auto* cmd = Start(new CCmdMeasureDist(&db, view));
  cmd->m_nCompleteMsg = WM_USER + 100;
  Type("100,200");
  Type("400,600");
  Drain();
  ASSERT_EQ(owner->posted.size(), 1u);
  EXPECT_EQ(owner->posted[0].message, WM_USER + 100u);
  // The message carries the addresses of the two points, not their values. They are read here
  // after the command has completed, so the points must still exist by then.
  const auto* from = reinterpret_cast<const CFPoint*>(owner->posted[0].w);
  const auto* to = reinterpret_cast<const CFPoint*>(owner->posted[0].l);
  EXPECT_FLOAT_EQ(from->x, 100.0f);
  EXPECT_FLOAT_EQ(to->y, 600.0f);
  // Cancelled: the cancel message goes once however often the cancel runs; none without a number.
  auto* second = Start(new CCmdMeasureDist(&db, view));
  second->m_nCancelMsg = WM_USER + 101;
  // The direct call is the first cancel and Esc brings the second; only one of them may post.
  second->OnCancel();
  Esc();
  Drain();
  ASSERT_EQ(owner->posted.size(), 2u);
  EXPECT_EQ(owner->posted[1].message, WM_USER + 101u);
  EXPECT_EQ(owner->posted[1].w, 0u);
  Start(new CCmdMeasureDist(&db, view));
  Type("0,0");
  Type("10,10");
  Start(new CCmdMeasureDist(&db, view));
  Esc();
  Drain();
  // Neither the completed measurement nor the cancelled one was given a message number, so the
  // count stays at the two messages from before.
  EXPECT_EQ(owner->posted.size(), 2u);
  db.m_pFrame = &frame;
  owner->DestroyWindow();
  Drain();
}

}  // namespace
