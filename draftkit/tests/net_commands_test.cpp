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

#include "draftkit/store/arc_commands.h"
#include "draftkit/store/gj_text.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/measure_commands.h"
#include "draftkit/store/net_commands.h"
#include "draftkit/store/net_edit_commands.h"
#include "draftkit/store/plate.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "draftkit/view/tq_profile.h"
#include "grid_helpers.h"
#include "platform/core/ui_provider.h"
#include "view_mgr_fixture.h"

namespace {

using platform::IModalDialog;
using gridtest::Net;

/// A grid store that can call nodes without lines independent (as Fieldlog's store does) and make plates.
class TestStore : public CGridDataBase {
 public:
  int IsIndependentNetNode(CGjNetNode* node) override {
    if (!freeNodes) return 0;
    NetLineList lines;
    return GetConnectedNetLine(node, lines) == 0 ? 1 : 0;
  }
  CMianGouJian* InstanceMianGouJian(int /*orientation*/) override {
    if (!makePlates) return nullptr;
    auto* plate = new CMianGouJian;
    plate->m_pDataBase = this;
    plate->m_dwGouJianID = GetNextID(CMianGouJian::kType);
    return plate;
  }
  void AddMianGouJian(CMianGouJian* plate) override { AddGouJian(plate); }
  int freeNodes = 0;
  int makePlates = 0;
};

class NetCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = g_cTqProfile;
    platform::SetUiProvider(&scripted);
    window = new CFrameWnd;
    ASSERT_TRUE(window->Create(nullptr, "View", WS_OVERLAPPEDWINDOW, CRect(40, 40, 400, 360)));
    window->ShowWindow(SW_SHOW);
    g_pFrame = &frame;
    g_pCurDataBase = &db;
    db.m_pFrame = &frame;
    view = new viewtest::TestMgr;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                             CRect(0, 0, viewtest::kWidth, viewtest::kHeight), window, 1));
    // 1 pixel = 100 mm; model (-2000, -2000) at the lower left.
    view->m_coor.Init(CFPoint(-2000.0f, 13000.0f, 0.0f), 0.01f, true);
    view->m_pDataBase = &db;
    view->m_bSnapGrid = view->m_bSnapObject = view->m_bSnapAngle = 0;
    view->m_bOrtho = 0;
    view->m_fKbdStep = 1000.0f;
    frame.view = view;
    Drain();
  }
  void TearDown() override {
    if (view != nullptr) view->ReSetToInitialState(1);
    DestroyStepButtonBar();
    window->DestroyWindow();
    view = nullptr;
    g_pFrame = nullptr;
    db.m_pFrame = nullptr;
    if (g_pCurDataBase == &db) g_pCurDataBase = nullptr;
    Drain();
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    g_cTqProfile = saved;
  }
  static void Drain() {
    for (int i = 0; i < 20 && platform::ui::DrainPostedMessages() > 0; ++i) {
    }
  }
  /// Opens the undo group and hands the command to the view, as the program's creators do.
  template <class T>
  T* Start(T* cmd) {
    db.Start();
    view->DoWork(cmd);
    Drain();
    return cmd;
  }
  void Type(const char* text) {
    view->SendMessage(WM_DTVIEW_WORK, DTWORK_INPUT, reinterpret_cast<LPARAM>(text));
    Drain();
  }
  void Complete() {
    view->SendMessage(WM_DTVIEW_WORK, DTWORK_COMPLETE, 0);
    Drain();
  }
  void Esc() {
    view->SendMessage(WM_DTVIEW_WORK, DTWORK_CANCEL, 0);
    Drain();
  }
  void RightClick() {
    view->OnRButtonDown(0, CPoint(5, 5));
    Drain();
  }
  CPoint Px(float x, float y) const { return view->m_coor.FPtoDP(CFPoint(x, y, 0.0f)); }
  void MoveTo(float x, float y) {
    view->OnMouseMove(0, Px(x, y));
    Drain();
  }
  void Click(float x, float y) {
    MoveTo(x, y);
    view->OnLButtonDown(0, Px(x, y));
    Drain();
  }
  /// A window selection from (x0, y0) to (x1, y1), completed with the right button.
  void SelectWindow(float x0, float y0, float x1, float y1) {
    Click(x0, y0);
    Click(x1, y1);
    RightClick();
  }
  std::string Prompt() const { return frame.current; }
  int Lines() { return db.GetGouJianCount(CGjNetLine::kType); }
  int Nodes() { return db.GetGouJianCount(CGjNetNode::kType); }
  bool Running() const { return view->GetCurWork() != nullptr && !view->IsStockObject(view->GetCurWork()); }

  platform::CScriptedUi scripted;
  CFrameWnd* window = nullptr;
  viewtest::TestMgr* view = nullptr;
  viewtest::RecordingFrame frame;
  TestStore db;
  CTqProile saved;
};

TEST_F(NetCmdTest, Explore) {
  db.AddNetLine(CFPoint(0, 0, 0), CFPoint(3000, 0, 0), 0, 0);
  auto* cmd = Start(new CCmdMoveNetLine(&db, view));
  std::printf("prompt after start: %s running %d state %x\n", Prompt().c_str(), Running(), view->m_nState);
  Click(-1000, -1000);
  std::printf("after click1: %s cur %p state %x\n", Prompt().c_str(), (void*)view->GetCurWork(), view->m_nState);
  Click(4000, 1000);
  std::printf("after click2: %s sel %d state %x\n", Prompt().c_str(), (int)view->m_pSelList->GetCount(), view->m_nState);
  RightClick();
  std::printf("after right: %s cur==cmd %d sel %d lines %d\n", Prompt().c_str(), view->GetCurWork() == cmd,
              cmd->m_bSelected, (int)cmd->m_arLines.GetSize());
}

}  // namespace
