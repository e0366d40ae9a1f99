#pragma once
// A 2D frame on CTqFrameBase with the view manager, the screen menu and the prompt pane, made as a program
// makes it (its panes linked back to the frame), in a fresh work folder with a fixed clock for the session
// log. Command invocations are recorded before the base runs them.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "draftkit/store/tq_database.h"
#include "draftkit/view/cmd_map.h"
#include "draftkit/view/prompt_view.h"
#include "draftkit/view/scr_menu.h"
#include "draftkit/view/tq_frame_base.h"
#include "draftkit/view/view_mgr.h"
#include "platform/core/encoding.h"
#include "platform/ui/win_app.h"
#include "temp_work_folder.h"
#include "view_fixture.h"

namespace frametest {

inline CString FixedClock() { return CString("2026-01-02 03:04:05"); }

class TestFrame : public CTqFrameBase {
 public:
  TestFrame() = default;
  void InvokeCommand(int id, int flag) override {
    invoked.push_back(id);
    CTqFrameBase::InvokeCommand(id, flag);
  }
  void InvokeCommandRange(int base, int low) override {
    rangeCalls.push_back(base | low);
    CTqFrameBase::InvokeCommandRange(base, low);
  }
  using CTqFrameBase::OnSize;
  std::vector<int> invoked;
  std::vector<int> rangeCalls;
  CTqDataBase* store = nullptr;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override {
    if (!CTqFrameBase::OnCreateClient(lpcs, pContext)) return FALSE;
    GetPromptView()->m_pFrame = this;
    GetScrMenuView()->m_pFrame = this;
    m_pDtView->m_pFrame = this;
    m_pDtView->m_pDataBase = store;
    return TRUE;
  }
};

/// The lines of a GBK text file.
inline std::vector<std::string> ReadLines(const CString& gbkPath) {
  std::vector<std::string> lines;
  std::ifstream in(platform::PathToNative(gbkPath));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// Resets the screen-menu tree to its root row alone.
inline void ResetScreenMenu() {
  g_cScrnMenuData.ClearAllItems();
  g_cScrnMenuData.AddScrMenuItem(nullptr, 0, "", "主菜单", 0, -1, 0, nullptr, 0);
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CTqFrameBase::SetSessionClock(&FixedClock);
    g_strCurrentPrompt = TQ_COMMAND_PROMPT;
    g_cCmdMap.AddBasicCommands();
    ResetScreenMenu();
    MakeFrame();
  }
  void TearDown() override {
    CloseFrame();
    ResetScreenMenu();
    g_pCurDataBase = nullptr;
    CTqFrameBase::SetSessionClock(nullptr);
  }
  void MakeFrame() {
    frame = new TestFrame;
    frame->store = &db;
    g_pCurDataBase = &db;
    db.m_pFrame = frame;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(20, 20, 660, 520)));
    frame->InitialUpdateFrame(nullptr, TRUE);
    Drain();
    view = frame->m_pDtView;
    prompt = frame->GetPromptView();
    menu = frame->GetScrMenuView();
    logPath = frame->GetSessionLogPath();
  }
  /// Destroys the frame (it deletes itself and closes its log).
  void CloseFrame() {
    if (frame == nullptr) return;
    if (view != nullptr) view->ReSetToInitialState(1);
    frame->DestroyWindow();
    frame = nullptr;
    view = nullptr;
    prompt = nullptr;
    menu = nullptr;
    db.m_pFrame = nullptr;
    Drain();
  }
  static void Drain() {
    for (int i = 0; i < 20 && platform::ui::DrainPostedMessages() > 0; ++i) {
    }
  }
  /// Types text on the command line and presses a key there (through the control's key-down).
  void Type(const char* text, UINT key = VK_RETURN) {
    prompt->m_wndCmdLine.SetWindowText(text);
    prompt->m_wndCmdLine.SendMessage(WM_KEYDOWN, key, 0);
    Drain();
  }
  void Key(UINT key) { Type("", key); }
  CString CommandLine() {
    CString t;
    prompt->m_wndCmdLine.GetWindowText(t);
    return t;
  }
  std::string LastHistory() const {
    const CStringArray& h = prompt->GetHistory();
    return h.GetSize() > 0 ? std::string(static_cast<const char*>(h[h.GetSize() - 1])) : std::string();
  }
  int HistorySize() const { return prompt->GetHistory().GetSize(); }
  /// A command log that outlives the frame (a command still running is deleted when the frame closes).
  viewtest::Log& NewLog() { return logs_.emplace_back(); }

  CTempWorkFolder work;
  CTqDataBase db;
  TestFrame* frame = nullptr;
  CTqViewMgr* view = nullptr;
  CPromptView* prompt = nullptr;
  CScrMenuView* menu = nullptr;
  CString logPath;

 private:
  std::deque<viewtest::Log> logs_;
};

}  // namespace frametest
