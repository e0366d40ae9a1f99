#pragma once
// Fieldlog's windows as start-up makes them, without the application's own start-up: the geology object
// and a single-document template of the program's document, frame and plan view, under the toolkit
// (xvfb-run), in a fresh work folder (session log) with a settings file of the suite's own. Every message
// box and dialog goes through a scripted provider.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "boreframe/data/dlg_gcsel.h"
#include "draftkit/tests/temp_work_folder.h"
#include "draftkit/view/prompt_view.h"
#include "draftkit/view/scr_menu.h"
#include "fieldlog/fieldlog_app.h"
#include "fieldlog/fieldlog_view.h"
#include "fieldlog/main_frame.h"
#include "fieldlog/resources.h"
#include "fieldlog/survey_geo_info.h"
#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_probe.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/win_app.h"

namespace fieldlogtest {

using platformtest::ProbeUI;

/// The password the suite's settings file gives survey databases of schema 0.
constexpr const char* kSecret = "Fl-Secret-7391";

/// Picks the first project of the project dialog and confirms it.
inline void PickFirstProject(platform::IModalDialog& dialog) {
  auto* chooser = dynamic_cast<CDlgGCSel*>(dialog.DialogWindow());
  ASSERT_NE(chooser, nullptr);
  chooser->m_ListGC.SetCurSel(0);
  dialog.PressButton(IDOK);
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&ui);
    settingsPath = work.Gbk() + "Stratomill.ini";
    std::ofstream(work.Native("Stratomill.ini")) << "[Database]\nSchema0Password=" << kSecret << "\n";
    g_pSurveyGeoInfo = new CSurveyGeoInfo;
    app = new CWinApp("Fieldlog");
    app->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CFieldlogDoc), RUNTIME_CLASS(CMainFrame),
                                               RUNTIME_CLASS(CFieldlogView)));
    app->OnFileNew();
    frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->m_strSettingsPath = settingsPath;
    frame->MoveWindow(0, 0, 1000, 700);
    view = frame->m_pPlanView;
    ASSERT_NE(view, nullptr);
    platformtest::WaitForPaint(*view);
  }
  void TearDown() override {
    if (app != nullptr) {
      if (view != nullptr) view->ReSetToInitialState(1);
      if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
      platformtest::WaitForDestroyedWindows();
      delete app;
      app = nullptr;
    }
    frame = nullptr;
    view = nullptr;
    delete g_pSurveyGeoInfo;
    g_pSurveyGeoInfo = nullptr;
    platform::SetUiProvider(nullptr);
  }
  /// Lets the program handle what it posted (and the toolkit its waiting events).
  static void HandlePosted() { platformtest::WaitForPostedMessages(); }
  /// Resizes the frame with `resize` and waits until the plan has its new size.
  void Resize(const std::function<void()>& resize) {
    CRect before;
    view->GetClientRect(&before);
    resize();
    platformtest::WaitForSize(*frame);
    platformtest::WaitFor([&] {
      CRect client;
      view->GetClientRect(&client);
      return client != before;
    });
  }

  void Command(UINT id) {
    frame->SendMessage(WM_COMMAND, id, 0);
    HandlePosted();
  }
  /// The state an update handler gives a command (no handler: disabled).
  ProbeUI Update(UINT id) {
    ProbeUI probe;
    probe.m_nID = id;
    probe.DoUpdate(frame, TRUE);
    return probe;
  }
  /// Types text on the command line and presses Enter.
  void Type(const char* text) {
    CPromptView* prompt = frame->GetPromptView();
    prompt->m_wndCmdLine.SetWindowText(text);
    prompt->m_wndCmdLine.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    HandlePosted();
  }
  /// Runs the import command on `path` with the first project chosen.
  void ImportFirstProject(const CString& path) {
    ui.QueueFile(path);
    ui.QueueDialog(&PickFirstProject);
    Command(ID_IMPORT_SURVEY);
  }
  /// Every text the program showed or logged: boxes, messages, errors, progress, the prompt history and
  /// the session log.
  std::string AllShownText() {
    std::string all;
    for (const auto& event : ui.Events()) all += std::string(event.text.Str()) + "\n" + event.caption.Str() + "\n";
    const CStringArray& history = frame->GetPromptView()->GetHistory();
    for (int i = 0; i < history.GetSize(); ++i) all += std::string(history[i].Str()) + "\n";
    std::ifstream log(platform::PathToNative(frame->GetSessionLogPath()));
    for (std::string line; std::getline(log, line);) all += line + "\n";
    return all;
  }

  CTempWorkFolder work;
  platform::CScriptedUi ui;
  CString settingsPath;
  CWinApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CFieldlogView* view = nullptr;
};

}  // namespace fieldlogtest
