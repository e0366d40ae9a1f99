#pragma once
// A view manager of 200 x 150 pixels in a frame window, with a recording frame and a store that knows the
// frame (so its extent is that of its components). Model (x, y) shows at pixel (x, 150 - y) at first.

#include <algorithm>
#include <string>

#include "draftkit/view/stock_commands.h"
#include "draftkit/view/view_mgr.h"
#include "platform/core/ui_provider.h"
#include "view_fixture.h"

namespace viewtest {

class TestMgr : public CTqViewMgr {
 public:
  TestMgr() = default;
};

class MgrTest : public ViewInput<TestMgr> {
 protected:
  void SetUp() override {
    window = new CFrameWnd;
    ASSERT_TRUE(window->Create(nullptr, "View", WS_OVERLAPPEDWINDOW, CRect(40, 40, 400, 360)));
    window->ShowWindow(SW_SHOW);
    g_pFrame = &frame;
    g_pCurDataBase = &db;
    db.m_pFrame = &frame;
    MakeView();
  }
  void TearDown() override {
    if (view != nullptr) view->ReSetToInitialState(1);
    window->DestroyWindow();
    view = nullptr;
    g_pFrame = nullptr;
    db.m_pFrame = nullptr;
    if (g_pCurDataBase == &db) g_pCurDataBase = nullptr;
    Drain();
  }
  void MakeView() {
    view = new TestMgr;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), window, 1));
    view->m_coor.Init(CFPoint(0.0f, static_cast<float>(kHeight), 0.0f), 1.0f, true);
    view->m_pDataBase = &db;
    frame.view = view;
    Drain();
  }
  /// Destroys the view window (the view object goes with it).
  void DestroyView() {
    view->ReSetToInitialState(1);
    view->DestroyWindow();
    view = nullptr;
    frame.view = nullptr;
    Drain();
  }
  /// Starts a command the way the frame does.
  template <class T>
  T* Start(T* work) {
    if (work->m_pView == nullptr) work->m_pView = view;
    view->DoWork(work);
    Drain();
    return work;
  }
  /// The pixel the model point shows at.
  CPoint At(float x, float y) const { return Px(x, y); }
  int HistoryCount(const std::string& line) const {
    return static_cast<int>(std::count(frame.history.begin(), frame.history.end(), line));
  }

  CFrameWnd* window = nullptr;
  RecordingFrame frame;
  CTqDataBase db;

  Log& NewLog() { return logs_.emplace_back(); }

 private:
  std::deque<Log> logs_;
};

}  // namespace viewtest
