#pragma once
// A drawing view of the draft suites in a frame window (200 x 150 pixels, 1 pixel = 100 mm, model
// (-2000, -2000) at the lower left) over a store of the suite's choice, with a recording frame and the
// scripted UI provider, and the input a user gives a running command: typed text, clicks, the right button,
// window selections. Settings changed by a test are restored afterwards.

#include <gtest/gtest.h>

#include <string>

#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/net_line.h"
#include "draftkit/store/net_node.h"
#include "draftkit/tests/view_fixture.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "platform/core/ui_provider.h"

namespace cmdtest {

template <class View, class Store, class Frame = viewtest::RecordingFrame>
class CommandTest : public ::testing::Test {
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
    view = new View;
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
  /// Opens the undo group and hands the command to the view, as the programs' creators do.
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
  bool Running() const { return view->GetCurWork() != nullptr && !view->IsStockObject(view->GetCurWork()); }
  std::string Prompt() const { return frame.current; }
  int Lines() { return db.GetGouJianCount(CGjNetLine::kType); }
  int Nodes() { return db.GetGouJianCount(CGjNetNode::kType); }

  platform::CScriptedUi scripted;
  CFrameWnd* window = nullptr;
  View* view = nullptr;
  Frame frame;
  Store db;
  CTqProile saved;
};

}  // namespace cmdtest
