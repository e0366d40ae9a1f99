// The application object started as the program starts it: what start-up installs, the geology object
// made before the frame and deleted at the end, the frame with its plan view and title, the title on message
// boxes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "boreframe/data/dlg_gcsel.h"
#include "boreframe/data/project_choice.h"
#include "draftkit/view/view_kernel.h"
#include "fieldlog/fieldlog_app.h"
#include "fieldlog/fieldlog_view.h"
#include "fieldlog/main_frame.h"
#include "fieldlog/resources.h"
#include "fieldlog/survey_geo_info.h"
#include "platform/core/encoding.h"
#include "platform/core/profile.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/cursor.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/win_app.h"
#include "scenecore/view/dlg_show_dxf3d.h"
#include "widgetry/dxf_model.h"

namespace {

class AppRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("fieldlog_app_run_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    platform::AppProfile().SetFolder(platform::PathFromNative(folder.c_str()));
    platform::SetUiProvider(&scripted);
  }
  void TearDown() override {
    platform::SetUiProvider(nullptr);
    platform::AppProfile().SetFolder(nullptr);
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path folder;
  platform::CScriptedUi scripted;
};

TEST_F(AppRunTest, StartUpInstallsTheDialogsAndMakesTheGeologyBeforeTheFrame) {
  const ShowDxfHook viewerBefore = SetShowDxfHook(nullptr);
  const SurveyProjectChooser chooserBefore = SetSurveyProjectChooser(nullptr);
  ASSERT_EQ(g_pSurveyGeoInfo, nullptr);

  auto* app = new CFieldlogApp;
  const char* argv[] = {"fieldlog"};
  app->SetCommandLine(1, argv);
  ASSERT_TRUE(app->InitInstance());
  platformtest::WaitForPostedMessages();

  // The viewer of the column chart and the section is the one Stratomill installs; the project list is
  // the project selection dialog.
  EXPECT_EQ(SetShowDxfHook(viewerBefore), &ShowDxfInViewer);
  EXPECT_NE(SetSurveyProjectChooser(chooserBefore), nullptr);
  // The 2D platform's cursors serve the 3D views and the viewer by number.
  for (UINT id : {32738u, 32739u, 32740u, 32756u}) EXPECT_NE(::LoadCursor(nullptr, MAKEINTRESOURCE(id)), nullptr) << id;

  ASSERT_NE(g_pSurveyGeoInfo, nullptr);
  POSITION pos = app->GetFirstDocTemplatePosition();
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(app->GetNextDocTemplate(pos)->GetResourceID(), static_cast<UINT>(IDR_MAINFRAME));
  auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(frame->m_pPlanView, nullptr);
  EXPECT_TRUE(frame->IsWindowVisible());
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString(kFieldlogTitle));
  // Message boxes (the model build's success box among them) carry the program's title too.
  AfxMessageBox("模型生成成功!");
  ASSERT_FALSE(scripted.Boxes().empty());
  EXPECT_EQ(scripted.Boxes().back().caption, CString(kFieldlogTitle));

  frame->DestroyWindow();
  platformtest::WaitForDestroyedWindows();
  app->ExitInstance();
  EXPECT_EQ(g_pSurveyGeoInfo, nullptr);
  delete app;
}

}  // namespace
