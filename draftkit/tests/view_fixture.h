#pragma once
// A drawing view of 200 x 150 pixels in a frame window, a recording frame, a store, and test commands whose
// protocol calls are counted. Model (x, y) shows at pixel (x, 150 - y).

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draftkit/services/frame_services.h"
#include "draftkit/store/tq_database.h"
#include "draftkit/view/dt_work_ex.h"
#include "draftkit/view/rubber_line.h"
#include "draftkit/view/view_kernel.h"
#include "platform/ui/dc.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/win_app.h"

namespace viewtest {

constexpr int kWidth = 200;
constexpr int kHeight = 150;

class RecordingFrame : public CTqFrameServices {
 public:
  void AppendPromptText(const CString& text) override { history.emplace_back(static_cast<const char*>(text)); }
  void SetPromptText(const CString& text) override {
    if (!current.empty()) history.push_back(current);
    current = static_cast<const char*>(text);
  }
  void SetParaPrompt(const CString& text) override { current = static_cast<const char*>(text); }
  CString GetCurrentPrompt() override { return CString(current.c_str()); }
  void RestoreParaPrompt() override { current = "命令: "; }
  CString GetCommandLineText() override { return CString(commandLine.c_str()); }
  void SetCommandLineText(const CString& text) override { commandLine = static_cast<const char*>(text); }
  void PressEnterOnCommandLine() override { ++enters; }
  void SetInputFlag(int input) override { inputFlags.push_back(input); }
  void SetLocate(const CFPoint& p) override { locate = p; }
  void SetOffset(const CFPoint& p) override { offset = p; }
  void SetMouseMovePrompt(const CString& text) override { status.emplace_back(static_cast<const char*>(text)); }
  void SetMouseMousePromptText(float, float) override {}
  void SyncStsToStatusBar() override {}
  void ShowProgress(int) override {}
  void ShutDownProgress() override {}
  void RepeatCommand() override { ++repeats; }
  int GetLastCommand() const override { return -1; }
  void FocusToCommandLine() override {}
  CTqViewServices* GetDrawingView() override { return view; }

  bool HasHistory(const std::string& line) const {
    for (const std::string& h : history)
      if (h == line) return true;
    return false;
  }

  CTqViewServices* view = nullptr;
  std::vector<std::string> history;
  std::vector<std::string> status;
  std::vector<int> inputFlags;
  std::string current;
  std::string commandLine;
  CFPoint locate, offset;
  int repeats = 0;
  int enters = 0;  // Enter pressed on the command line by the view
};

/// What a test command was asked and told.
struct Log {
  int prepares = 0, completes = 0, cancels = 0, deletes = 0, queries = 0, sellists = 0, runs = 0;
  std::vector<CFPoint> points;
  std::vector<std::string> texts;
  std::vector<int> selCounts;
};

/// A command that wants `need` points and then answers `done` (2 complete, 4 repeat, 8 selection...).
class TestWork : public CDtWorkEx {
 public:
  TestWork(CTqViewKernel* view, Log* log, int need = 2, UINT done = DTS_COMPLETE) : log_(log), need_(need), done_(done) {
    m_pView = view;
    m_strPrompt = "请输入点:";
  }
  ~TestWork() override { ++log_->deletes; }
  void Run() override {
    ++log_->runs;
    CDtWorkEx::Run();
  }
  void OnPrepare() override { ++log_->prepares; }
  void OnComplete() override {
    ++log_->completes;
    if (onComplete) onComplete();
    CDtWorkEx::OnComplete();
  }
  void OnCancel() override {
    ++log_->cancels;
    CDtWorkEx::OnCancel();
  }
  int OnGetObject(OBJECT_HINT hint, void* object) override {
    if (hint == OBJ_POINT) {
      log_->points.push_back(*static_cast<CFPoint*>(object));
      if (static_cast<int>(log_->points.size()) % need_ == 0) return static_cast<int>(done_);
      return static_cast<int>(waiting);
    }
    if (hint == OBJ_TEXT) {
      log_->texts.emplace_back(static_cast<const char*>(object));
      return static_cast<int>(afterText);
    }
    ++log_->sellists;
    log_->selCounts.push_back(static_cast<CTqViewKernel::GouJianList*>(object)->GetCount());
    return static_cast<int>(afterSelList);
  }
  int OnQueryState() override {
    ++log_->queries;
    return static_cast<int>(queryAnswer);
  }
  void RegisterFunctionKey(CArray<UINT, UINT>& keys) override {
    for (UINT k : functionKeys) keys.Add(k);
  }
  void OnGetFunctionKey(UINT code) override { pressed.push_back(code); }

  UINT waiting = DTS_WANTPOINT;
  UINT afterText = DTS_WANTPOINT | DTS_WANTTEXT;
  UINT afterSelList = DTS_WANTPOINT;
  UINT queryAnswer = DTS_WANTPOINT;
  std::vector<UINT> functionKeys;
  std::vector<UINT> pressed;
  std::function<void()> onComplete;

 private:
  Log* log_;
  int need_;
  UINT done_;
};

/// A pick selection in the place of the stock one: every point toggles what lies within the pick distance;
/// completing it completes (and deletes) a waiting command.
class TestSelect : public CDtWorkEx {
 public:
  TestSelect(CTqViewKernel* view, Log* log) : log_(log) {
    m_pView = view;
    m_strPrompt = "选择对象:";
  }
  int IsSelectCommand() override { return 1; }
  int OnGetObject(OBJECT_HINT hint, void* object) override {
    if (hint != OBJ_POINT) return DTS_WANTPOINT;
    const CFPoint p = *static_cast<CFPoint*>(object);
    const float t = static_cast<float>(m_pView->CatchDistance());
    CFRect rc(p.x - t, p.y - t, p.x + t, p.y + t);
    CTqViewKernel::GouJianList added, removed;
    if (m_pView->HitTest(rc, m_pView->m_pSelList, 0, 1, added, removed)) m_pView->m_bKeepSelection = 1;
    return DTS_WANTPOINT;
  }
  int OnQueryState() override { return DTS_WANTPOINT; }
  void OnComplete() override {
    ++log_->completes;
    if (m_pWaitingWork != nullptr) {
      CDtWorkEx* w = m_pWaitingWork;
      m_pWaitingWork = nullptr;
      w->OnComplete();
      delete w;
    }
  }

 private:
  Log* log_;
};

class TestView : public CTqViewKernel {
 public:
  TestView() = default;
  void OnOverlapBaseMap(CDC*) override { ++baseMaps; }
  int baseMaps = 0;
};

/// What a test does to its view: posted messages drained, model points to pixels, the mouse moved and
/// clicked, the right button, and the protocol messages of the view. `View` is the view's class; the
/// fixture sets `view`.
template <class View>
class ViewInput : public ::testing::Test {
 protected:
  static void Drain() {
    for (int i = 0; i < 20 && platform::ui::DrainPostedMessages() > 0; ++i) {
    }
  }
  CPoint Px(float x, float y) const { return view->m_coor.FPtoDP(CFPoint(x, y, 0.0f)); }
  void Move(float x, float y) { view->OnMouseMove(0, Px(x, y)); }
  void Click(float x, float y) {
    Move(x, y);
    view->OnLButtonDown(0, Px(x, y));
    Drain();
  }
  void RightClick() {
    view->OnRButtonDown(0, CPoint(5, 5));
    Drain();
  }
  void Send(UINT code, const char* text = nullptr) {
    view->SendMessage(WM_DTVIEW_WORK, code, reinterpret_cast<LPARAM>(text));
    Drain();
  }

  View* view = nullptr;
};

/// The view in a frame, with a frame service, a store and a pick selection in slot 0.
class ViewTest : public ViewInput<TestView> {
 protected:
  void SetUp() override {
    window = new CFrameWnd;
    ASSERT_TRUE(window->Create(nullptr, "View", WS_OVERLAPPEDWINDOW, CRect(40, 40, 400, 360)));
    window->ShowWindow(SW_SHOW);
    view = new TestView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), window, 1));
    view->m_coor.Init(CFPoint(0.0f, static_cast<float>(kHeight), 0.0f), 1.0f, true);
    frame.view = view;
    g_pFrame = &frame;
    g_pCurDataBase = &db;
    view->m_pDataBase = &db;
    select = std::make_unique<TestSelect>(view, &selLog);
    view->m_pSelect[0] = select.get();
    Drain();
  }
  void TearDown() override {
    view->ReSetToInitialState(1);
    view->m_pSelect[0] = nullptr;
    select->m_pView = nullptr;
    select.reset();
    window->DestroyWindow();
    g_pFrame = nullptr;
    db.m_pFrame = nullptr;
    if (g_pCurDataBase == &db) g_pCurDataBase = nullptr;
  }
  /// The store draws through the view (its view port then holds every component).
  void AttachStore() {
    db.m_pFrame = &frame;
    view->GetGouJianInViewPort(view->m_mapViewPort, CRect(0, 0, kWidth, kHeight));
  }
  /// What the view shows, row by row.
  std::vector<COLORREF> Screen() {
    std::vector<COLORREF> pixels;
    pixels.reserve(kWidth * kHeight);
    CClientDC dc(view);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(dc.GetPixel(x, y));
    return pixels;
  }

  CFrameWnd* window = nullptr;
  RecordingFrame frame;
  CTqDataBase db;
  Log selLog;
  std::unique_ptr<TestSelect> select;

  /// A log that outlives the test body: commands still stacked at tear-down are deleted then and
  /// record it in their log.
  Log& NewLog() { return logs_.emplace_back(); }

 private:
  std::deque<Log> logs_;
};

}  // namespace viewtest
