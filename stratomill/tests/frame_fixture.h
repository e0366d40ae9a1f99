#pragma once
// The main program's windows as start-up makes them, without the application's own start-up: a project
// object, the process-wide edition state, and a single-document template of the program's document, frame
// and view on one of the four menus, under the toolkit (xvfb-run). Every message box and dialog goes
// through a scripted provider; help files go to a recording hook instead of the desktop.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boreframe/data/dlg_gcsel.h"
#include "boreframe/data/project_choice.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/print.h"
#include "platform/ui/shell_open.h"
#include "platform/ui/win_app.h"
#include "platform/tests/ui_probe.h"
#include "platform/tests/ui_waits.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/resources.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"

namespace frametest {

using platformtest::ProbeUI;

/// A control of a shown dialog, and its text (empty without the control).
inline CWnd* Item(platform::IModalDialog& run, int id) { return run.DialogWindow()->GetDlgItem(id); }
inline CString ItemText(platform::IModalDialog& run, int id) {
  CString s;
  if (CWnd* w = Item(run, id)) w->GetWindowText(s);
  return s;
}

/// A stratum solid of the model: the box 0..100 × 0..60 × -20..5, twelve outward triangles.
inline CGjDiCeng3D* AddBoxSolid(CStratomillData* model, CAppGeoInfo* geo) {
  const double v[8][3] = {{0, 0, -20}, {100, 0, -20}, {100, 60, -20}, {0, 60, -20},
                          {0, 0, 5},   {100, 0, 5},   {100, 60, 5},   {0, 60, 5}};
  const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::vector<CGjTri3D*> tris;
  auto at = [&](int k) { return CDPoint(v[k][0], v[k][1], v[k][2]); };
  for (const auto& t : f) tris.push_back(model->AddTri(at(t[0]), at(t[1]), at(t[2]), geo));
  return model->AddDiCeng3D(tris);
}

/// Paths the program asked the desktop to open.
inline std::vector<std::string>& OpenedDocuments() {
  static std::vector<std::string> opened;
  return opened;
}
inline bool RecordOpen(const CString& path) {
  OpenedDocuments().push_back(path.Str());
  return true;
}

/// How the windows are started.
struct Start {
  int edition = 0;     ///< g_nXiangMu
  int launchMode = 0;  ///< g_nLaunchMode
  UINT menu = IDR_MENU_STANDARD;
  CString source;      ///< the project's data source (the start-up import runs when not empty)
  long project = -1;   ///< the project number of the command line
  int schema = 0;
  CRuntimeClass* viewClass = RUNTIME_CLASS(CStratomillView);
  CRuntimeClass* frameClass = RUNTIME_CLASS(CMainFrame);
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&ui);
    platform::ui::SetShellOpenHook(&RecordOpen);
    OpenedDocuments().clear();
    folder = std::filesystem::temp_directory_path() / ("stratomill-frame-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    Close();
    platform::ui::SetShellOpenHook(nullptr);
    platform::SetUiProvider(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  /// Creates project, frame and view as the application does.
  void Open(const Start& start = Start()) {
    g_nXiangMu = start.edition;
    g_nLaunchMode = start.launchMode;
    g_strTitle = "Kelvo勘察三维地质软件";
    g_pGeoInfo = new CAppGeoInfo;
    g_pGeoInfo->m_strAppPath = (folder.string() + "/").c_str();
    g_pGeoInfo->m_strSource = start.source;
    g_pGeoInfo->m_nGCSY = static_cast<int>(start.project);
    g_pGeoInfo->m_nSchema = start.schema;
    app = new CWinApp("三维独立平台");
    app->AddDocTemplate(new CSingleDocTemplate(start.menu, RUNTIME_CLASS(CStratomillDoc), start.frameClass,
                                               start.viewClass));
    app->OnFileNew();
    frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 900, 600);
    view = dynamic_cast<CStratomillView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    platformtest::WaitForPaint(*view);
  }
  void Close() {
    if (app != nullptr) {
      if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
      platformtest::WaitForDestroyedWindows();
      delete app;
      app = nullptr;
    }
    frame = nullptr;
    view = nullptr;
    delete g_pGeoInfo;
    g_pGeoInfo = nullptr;
  }

  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
  /// Links the project's strata through the frame (no review of the triangles) and builds the model.
  void LinkAndBuild() {
    ui.QueueAnswer(IDNO);  // no review of the triangles
    Command(ID_AUTO_LINKING);
    ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
    Command(ID_BUILD_MODEL);
    ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
  }
#ifdef EXAMPLE_SURVEY_DB
  /// Opens the example project (imported at start-up), links and builds it.
  void OpenExampleBuilt(Start start = Start()) {
    start.source = EXAMPLE_SURVEY_DB;
    start.project = 1;
    Open(start);
    ASSERT_FALSE(HasFatalFailure());
    LinkAndBuild();
  }
#endif
  /// The update state of a command as a menu would show it (no handler: disabled).
  ProbeUI Update(UINT id) {
    ProbeUI probe;
    probe.m_nID = id;
    probe.DoUpdate(frame, TRUE);
    return probe;
  }
  bool Enabled(UINT id) { return Update(id).enabled == 1; }
  std::string Caption() {
    CString text;
    frame->GetWindowText(text);
    return text.Str();
  }

  /// Prints the view straight onto one A4 page (210 by 297 mm): `page` is the page's picture and `picture`
  /// the size, in its pixels, of the view's capture printed 210 mm wide from the top-left corner. The page
  /// must be white below the capture.
  void PrintOnOneA4Page(platform::RgbImage& page, CSize& picture) {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    EXPECT_EQ(info.GetMaxPage(), 1u);
    std::vector<platform::RgbImage> pages;
    ASSERT_TRUE(platform::ui::RenderPrintPages(view, info, 210, 297, pages));
    ASSERT_EQ(pages.size(), 1u);
    page = pages[0];
    CRect client;
    view->GetClientRect(&client);
    picture.cx = 210 * kPrintPictureDpi * 10 / 254;
    picture.cy = static_cast<int>(static_cast<double>(client.Height()) / client.Width() * picture.cx);
    for (int y = picture.cy + 2; y < page.Height(); y += 37)
      for (int x = 0; x < page.Width(); x += 41) ASSERT_EQ(page.GetPixel(x, y), RGB(255, 255, 255)) << x << "," << y;
  }

  platform::CScriptedUi ui;
  std::filesystem::path folder;
  CWinApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CStratomillView* view = nullptr;
};

/// A frame whose survey imports ask for the project through the project dialog (answered by the scripted
/// UI); the chooser installed before is put back afterwards.
class ProjectDialogFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    chooser = InstallProjectSelectionDialog();
  }
  void TearDown() override {
    FrameTest::TearDown();
    SetSurveyProjectChooser(chooser);
  }

 private:
  SurveyProjectChooser chooser = nullptr;
};

}  // namespace frametest
