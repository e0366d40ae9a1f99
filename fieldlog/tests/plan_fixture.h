#pragma once
// The plan view of Fieldlog in a frame window (200 x 150 pixels, 1 pixel = 100 mm, plan (-2000, -2000) at
// the lower left), a recording frame whose last command the test sets, the plan store, and the typed and
// clicked input of the draft suites.

#include <gtest/gtest.h>

#include <string>

#include "draftkit/store/net_line.h"
#include "draftkit/store/net_node.h"
#include "draftkit/tests/view_fixture.h"
#include "draftkit/view/tq_profile.h"
#include "fieldlog/fieldlog_view.h"
#include "fieldlog/survey_grid_data.h"
#include "platform/core/ui_provider.h"

namespace plantest {

class PlanFrame : public viewtest::RecordingFrame {
 public:
  int GetLastCommand() const override { return last; }
  int last = -1;
};

class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = g_cTqProfile;
    g_cTqProfile.m_nMinNodeDist = 50;
    platform::SetUiProvider(&scripted);
    window = new CFrameWnd;
    ASSERT_TRUE(window->Create(nullptr, "Plan", WS_OVERLAPPEDWINDOW, CRect(40, 40, 400, 360)));
    window->ShowWindow(SW_SHOW);
    g_pFrame = &frame;
    g_pCurDataBase = &db;
    db.m_pFrame = &frame;
    view = new CFieldlogView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                             CRect(0, 0, viewtest::kWidth, viewtest::kHeight), window, 1));
    view->m_coor.Init(CFPoint(-2000.0f, 13000.0f, 0.0f), 0.01f, true);
    view->m_pDataBase = &db;
    view->m_bSnapGrid = view->m_bSnapObject = view->m_bSnapAngle = 0;
    view->m_bOrtho = 0;
    frame.view = view;
    Drain();
  }
  void TearDown() override {
    if (view != nullptr) view->ReSetToInitialState(1);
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
  /// Opens the undo step and hands the command to the view, as the frame does.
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
  void RightClick() {
    view->OnRButtonDown(0, CPoint(5, 5));
    Drain();
  }
  /// A window selection from (x0, y0) to (x1, y1), completed with the right button.
  void SelectWindow(float x0, float y0, float x1, float y1) {
    Click(x0, y0);
    Click(x1, y1);
    RightClick();
  }
  bool Running() const { return view->GetCurWork() != nullptr && !view->IsStockObject(view->GetCurWork()); }
  std::string Prompt() const { return frame.current; }
  int Lines() { return db.GetGouJianCount(CGjNetLine::kType); }
  int Nodes() { return db.GetGouJianCount(CGjNetNode::kType); }

  platform::CScriptedUi scripted;
  CFrameWnd* window = nullptr;
  CFieldlogView* view = nullptr;
  PlanFrame frame;
  CSurveyGridData db;
  CTqProile saved;
};

}  // namespace plantest
