// The stock selection methods (single, window, polygon) and their switching, the zoom command's options, and
// the small commands that set the text height, take one text or hand a selection to a function.
#include <string>
#include <vector>

#include "draftkit/shared/tq_profile.h"
#include "view_mgr_fixture.h"

namespace viewtest {
namespace {

std::vector<int> g_selectedCounts;
std::vector<std::string> g_inputs;

void RecordSelection(CTqDataBase*, CTqViewMgr*, CCmdSimpleSelect::GouJianList* list) {
  g_selectedCounts.push_back(list->GetCount());
}

void RecordInput(CTqDataBase*, CTqViewMgr*, CString text) { g_inputs.emplace_back(static_cast<const char*>(text)); }

/// Two lines: one short (20, 20)-(60, 20) and one long (50, 50)-(150, 50).
class SelectTest : public MgrTest {
 protected:
  void SetUp() override {
    MgrTest::SetUp();
    shortLine = db.DrawLine(20, 20, 60, 20, 0, 1, 0, 0, 1);
    longLine = db.DrawLine(50, 50, 150, 50, 0, 1, 0, 0, 1);
    g_selectedCounts.clear();
  }
  /// A command that selects lines with the current method and records how many it was handed.
  CCmdSimpleSelect* StartSelect() {
    auto* cmd = new CCmdSimpleSelect(&db, view, draftkit::kTypeLine);
    cmd->m_strPrompt = "选择直线:";
    cmd->m_pfnOnSelect = &RecordSelection;
    return Start(cmd);
  }
  CGouJianEx* shortLine = nullptr;
  CGouJianEx* longLine = nullptr;
};

// --- Switching methods --------------------------------------------------------------------------------------------

TEST_F(SelectTest, TabCyclesTheMethodsAndWraps) {
  StartSelect();
  ASSERT_EQ(view->GetCurWork(), view->m_pSelect[0]);
  EXPECT_EQ(view->m_nSelectMethod, 0);
  for (int expected : {1, 2, 0, 1}) {
    view->_Svr_SwitchToNextSelectMethod();
    Drain();
    EXPECT_EQ(view->GetCurWork(), view->m_pSelect[expected]);
    EXPECT_EQ(view->m_nSelectMethod, expected);
  }
  EXPECT_TRUE(frame.HasHistory("多边形选, 按<TAB>键切换到其他选择方式, 鼠标右键结束选择"));
  // The stack still holds the asking command once: completing the selection hands it the list.
  RightClick();
  EXPECT_EQ(g_selectedCounts, std::vector<int>{0});
  EXPECT_EQ(view->IsBusy(), 0);
}

TEST_F(SelectTest, SwitchingIsRefusedWithoutASelectionToSwitch) {
  EXPECT_EQ(view->_Can_Select(), 0);  // idle: silently
  EXPECT_EQ(frame.current, "");
  Log& log = NewLog();
  Start(new TestWork(view, &log, 5));
  EXPECT_EQ(view->_Can_Select(), 0);
  EXPECT_EQ(frame.current, "*当前操作不允许做对象选择*");
  view->_Svr_EditWSelect();
  EXPECT_EQ(view->m_pCurWork->IsSelectCommand(), 0);
  // A selection that serves a waiting command keeps its method.
  Log& waitingLog = NewLog();
  auto* waiting = new TestWork(view, &waitingLog, 1);
  waiting->m_bNeedSelect = 1;
  Start(waiting);
  EXPECT_EQ(view->_Can_Select(), 0);
  view->ReSetToInitialState(1);
  StartSelect();
  EXPECT_EQ(view->_Can_Select(), 1);
  view->_Svr_EditMSelect();
  EXPECT_EQ(view->GetCurWork(), view->m_pSelect[2]);
}

// --- Single pick --------------------------------------------------------------------------------------------------

TEST_F(SelectTest, APickTogglesAndAMissOpensAWindowAtThePick) {
  StartSelect();
  Click(40, 20);
  EXPECT_EQ(shortLine->get_m_byteStatus(), 1);
  EXPECT_TRUE(frame.HasHistory("1个对象被选中"));
  Click(40, 21);  // picked again: deselected
  EXPECT_EQ(shortLine->get_m_byteStatus(), 0);
  EXPECT_EQ(view->m_pSelList->GetCount(), 0);
  Click(100, 120);  // nothing there
  auto* window = static_cast<CWindowSelect*>(view->m_pSelect[1]);
  ASSERT_EQ(view->GetCurWork(), window);
  EXPECT_EQ(view->m_nSelectMethod, 1);
  EXPECT_EQ(view->m_nInputCount, 1);
  EXPECT_FLOAT_EQ(view->m_ptInput[0].x, 100.0f);
  Click(10, 10);  // dragged to the left: what the window touches
  EXPECT_EQ(frame.current == "对象被选中" || frame.HasHistory("对象被选中"), true);
  EXPECT_EQ(view->m_pSelList->GetCount(), 2);
  EXPECT_EQ(window->m_bFromPick, 0);
  // The window ended; the asking command runs the first method again and gets the list on the right button.
  EXPECT_EQ(view->GetCurWork(), view->m_pSelect[0]);
  RightClick();
  EXPECT_EQ(g_selectedCounts, std::vector<int>{2});
  EXPECT_EQ(shortLine->get_m_byteStatus(), 0);
}

TEST_F(SelectTest, AWaitingCommandTakesThePointsAndEndsWithTheSelection) {
  Log& log = NewLog();
  auto* waiting = new TestWork(view, &log, 9);
  waiting->m_bNeedSelect = 1;
  waiting->m_byFilter = draftkit::kTypeLine;
  Start(waiting);
  ASSERT_EQ(view->GetCurWork(), view->m_pSelect[0]);
  EXPECT_EQ(log.prepares, 1);  // prepared through the selection
  Click(40, 20);
  EXPECT_EQ(shortLine->get_m_byteStatus(), 1);
  ASSERT_EQ(log.points.size(), 1u);
  EXPECT_FLOAT_EQ(log.points[0].x, 40.0f);
  Click(100, 120);  // a miss with a waiting command stays a pick
  EXPECT_EQ(view->GetCurWork(), view->m_pSelect[0]);
  RightClick();
  EXPECT_EQ(log.completes, 1);
  EXPECT_EQ(log.deletes, 1);
  EXPECT_EQ(view->IsBusy(), 0);
}

// --- Window and polygon -------------------------------------------------------------------------------------------

TEST_F(SelectTest, TheWindowsDirectionDecidesInsideOrTouching) {
  struct Case {
    CFPoint a, b;
    int count;
    const char* prompt;
  };
  const Case cases[] = {
      {CFPoint(10, 10, 0), CFPoint(100, 100, 0), 1, "对象被选中"},   // to the right: inside only
      {CFPoint(10, 100, 0), CFPoint(100, 10, 0), 1, "对象被选中"},
      {CFPoint(100, 100, 0), CFPoint(10, 10, 0), 2, "对象被选中"},   // to the left: touching
      {CFPoint(100, 10, 0), CFPoint(10, 100, 0), 2, "对象被选中"},
      {CFPoint(160, 140, 0), CFPoint(190, 130, 0), 0, "没有对象被选中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    g_selectedCounts.clear();
    StartSelect();
    view->_Svr_EditWSelect();
    ASSERT_EQ(view->GetCurWork(), view->m_pSelect[1]);
    Click(c.a.x, c.a.y);
    Click(c.b.x, c.b.y);
    EXPECT_TRUE(frame.current == c.prompt || frame.HasHistory(c.prompt));
    RightClick();
    EXPECT_EQ(g_selectedCounts, std::vector<int>{c.count});
    frame.history.clear();
  }
}

TEST_F(SelectTest, APolygonSelectsAgainOnEveryPoint) {
  struct Step {
    CFPoint p;
    int count;  // selected after the point (-1: fewer than three points, nothing tested)
  };
  // Counter-clockwise: inside only. The triangle only crosses the short line; the rectangle holds it.
  const std::vector<Step> ccw = {{CFPoint(10, 10, 0), -1}, {CFPoint(70, 10, 0), -1}, {CFPoint(70, 30, 0), 0},
                                 {CFPoint(10, 30, 0), 1}};
  // Clockwise: touching is enough, and the first three points reach both lines.
  const std::vector<Step> cw = {{CFPoint(10, 10, 0), -1}, {CFPoint(10, 60, 0), -1}, {CFPoint(70, 60, 0), 2},
                                {CFPoint(15, 55, 0), 0}};
  for (const auto& steps : {ccw, cw}) {
    g_selectedCounts.clear();
    StartSelect();
    view->_Svr_EditMSelect();
    ASSERT_EQ(view->GetCurWork(), view->m_pSelect[2]);
    int last = 0;
    for (const Step& s : steps) {
      Click(s.p.x, s.p.y);
      if (s.count < 0) continue;
      EXPECT_EQ(view->m_pSelList->GetCount(), s.count);
      EXPECT_EQ(frame.current, s.count > 0 ? "对象被选中" : "没有对象被选中");
      last = s.count;
    }
    EXPECT_NE(view->GetCurWork()->m_pRubberLine, nullptr);
    RightClick();
    EXPECT_EQ(g_selectedCounts, std::vector<int>{last});
    EXPECT_EQ(static_cast<CPolygonSelect*>(view->m_pSelect[2])->m_nPoints, 0);
  }
}

TEST_F(SelectTest, AShortSelectionKeepsItsComponentsById) {
  struct Picker : public CShortSelect {
    int OnQueryState() override { return DTS_NESTED; }
  } picker;
  CShortSelect::GouJianList added, removed;
  EXPECT_EQ(picker.ParseNewObject(added, removed), nullptr);
  added.AddTail(shortLine);
  added.AddTail(longLine);
  EXPECT_EQ(picker.ParseNewObject(added, removed), shortLine);
  EXPECT_EQ(picker.ParseNewObject(added, removed), shortLine);  // known ids are not added twice
  EXPECT_EQ(picker.m_mapSelected.GetCount(), 2);
  added.RemoveAll();
  removed.AddTail(shortLine);
  EXPECT_EQ(picker.ParseNewObject(added, removed), nullptr);
  CGouJianEx* found = nullptr;
  EXPECT_FALSE(picker.m_mapSelected.Lookup(shortLine->get_m_dwGouJianID(), found));
  EXPECT_TRUE(picker.m_mapSelected.Lookup(longLine->get_m_dwGouJianID(), found));
  EXPECT_EQ(found, longLine);
  EXPECT_EQ(picker.m_nState, static_cast<UINT>(DTS_NESTED));
  EXPECT_EQ(picker.m_bNeedSelect, 1);
}

// --- Zoom command -------------------------------------------------------------------------------------------------

TEST_F(MgrTest, ZoomOptionsInEitherCase) {
  db.DrawLine(1000, 1000, 3000, 2000, 0, 1, 0, 0, 1);
  view->m_bShowGrid = 1;
  struct Case {
    const char* text;  // "" : the right button
    float scale;
  };
  const Case cases[] = {{"i", 1.2f},          {"I", 1.2f},          {"o", 1.0f / 1.2f}, {"O", 1.0f / 1.2f},
                        {"a", 0.0025f / 1.06f}, {"A", 0.0025f / 1.06f}, {"e", 0.1f},      {"E", 0.1f},
                        {"", 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    view->m_coor.Init(CFPoint(0.0f, static_cast<float>(kHeight), 0.0f), 1.0f, true);
    auto* zoom = Start(new CZoom);
    EXPECT_EQ(frame.current, "[放大<I>/缩小<O>/全部<A>/扩展<E>/开窗<W>]<扩展<E>");
    Click(5, 5);  // points are ignored until the window option
    EXPECT_EQ(view->GetCurWork(), zoom);
    if (*c.text == '\0')
      RightClick();
    else
      Send(DTWORK_INPUT, c.text);
    EXPECT_NEAR(view->m_coor.GetScale(), c.scale, c.scale * 1e-5);
    EXPECT_EQ(view->IsBusy(), 0);
  }
}

TEST_F(MgrTest, ZoomRefusesAnUnknownOptionAndTakesAWindow) {
  view->m_coor.Init(CFPoint(0.0f, static_cast<float>(kHeight), 0.0f), 1.0f, true);
  auto* zoom = Start(new CZoom);
  Send(DTWORK_INPUT, "x");
  EXPECT_EQ(frame.current, "*x: 未知命令参数* \t[放大<I>/缩小<O>/全部<A>/扩展<E>/开窗<W>]<扩展<E>");
  EXPECT_EQ(view->GetCurWork(), zoom);
  Send(DTWORK_INPUT, "w");
  EXPECT_EQ(zoom->m_nMode, 3);
  EXPECT_EQ(frame.current, "请给定第1角点");
  EXPECT_NE(zoom->m_pRubberLine, nullptr);
  Click(20, 20);
  EXPECT_EQ(frame.current, "请给定第2角点");
  EXPECT_FLOAT_EQ(zoom->m_ptCorner1.x, 20.0f);
  Click(120, 100);
  EXPECT_FLOAT_EQ(view->m_coor.GetScale(), 150.0f / 80.0f);
  const CFPoint centre = view->m_coor.DPtoFP(CPoint(kWidth / 2, kHeight / 2));
  EXPECT_NEAR(centre.x, 70.0, 1.0);
  EXPECT_NEAR(centre.y, 60.0, 1.0);
  EXPECT_EQ(view->IsBusy(), 0);
}

// --- Small commands -----------------------------------------------------------------------------------------------

TEST_F(MgrTest, TextHeightHoldsItsLimitsInViewAndStoreMode) {
  auto* cmd = Start(new CCmdSetTextHeight(&db, view, 1));
  EXPECT_EQ(frame.current, "[当前字高0.00米, 请输入新字高]<0.00>");
  Send(DTWORK_INPUT, "0.05");
  EXPECT_TRUE(frame.HasHistory("最小值为0.100米"));
  Send(DTWORK_INPUT, "6");
  EXPECT_TRUE(frame.HasHistory("最大值为5.000米"));
  EXPECT_EQ(view->GetCurWork(), cmd);
  EXPECT_EQ(view->m_nTextHeight, 0);
  Send(DTWORK_INPUT, "0.45");
  EXPECT_EQ(view->m_nTextHeight, 450);
  EXPECT_EQ(view->IsBusy(), 0);
  // The next one shows the height and keeps it on the right button.
  Start(new CCmdSetTextHeight(&db, view, 1));
  EXPECT_EQ(frame.current, "[当前字高0.45米, 请输入新字高]<0.45>");
  RightClick();
  EXPECT_EQ(view->m_nTextHeight, 450);
  EXPECT_EQ(view->IsBusy(), 0);
  // Store mode changes every text of the store.
  CGouJianEx* holder = db.DrawPoint(10, 10, 1, 0, 0, 1);
  CGraph_Text* text = holder->GetDrawGraph()->Draw_Text(10, 10, 100.0f, 0.0f, "A");
  Start(new CCmdSetTextHeight(&db, view, 0));
  EXPECT_EQ(frame.current, "请输入新的字高(单位米)");
  Send(DTWORK_INPUT, "0.01");
  EXPECT_FLOAT_EQ(text->m_fHeight, 100.0f);
  Send(DTWORK_INPUT, "0.3");
  EXPECT_FLOAT_EQ(text->m_fHeight, 300.0f);
  EXPECT_EQ(view->m_nTextHeight, 450);
}

TEST_F(MgrTest, SimpleInputTakesTheDefaultOnTheRightButtonAndEchoesOnlyWhenAsked) {
  for (int echo : {0, 1}) {
    SCOPED_TRACE(echo);
    for (const char* typed : {"", "井位"}) {
      g_inputs.clear();
      auto* cmd = new CCmdSimpleInput(&db, view);
      cmd->m_strPrompt = "请输入名称:";
      cmd->m_strDefault = "默认";
      cmd->m_bEchoOnComplete = echo;
      cmd->m_pfnOnInput = &RecordInput;
      Start(cmd);
      EXPECT_EQ(frame.current, "请输入名称:");
      frame.history.clear();
      if (*typed == '\0')
        RightClick();
      else
        Send(DTWORK_INPUT, typed);
      EXPECT_EQ(g_inputs, std::vector<std::string>{*typed == '\0' ? "默认" : typed});
      EXPECT_EQ(view->IsBusy(), 0);
      // The prompt stays as a history line only with the echo (a typed text is echoed by the view itself).
      EXPECT_EQ(HistoryCount("请输入名称:"), echo);
    }
  }
}

}  // namespace
}  // namespace viewtest
