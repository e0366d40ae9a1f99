#pragma once
// The application object as the user starts it, for the roads through the program (needs a display: the
// suites run under xvfb-run). Each test gets a program folder of its own under the system's temporary
// folder: the settings file, the registry profile and the toolkit's work folder all point there, so a road
// writes nothing outside it. Every message box, dialog and file dialog goes through a scripted provider,
// and a road checks that each text the provider recorded is one it expects.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "boreframe/building/dlg_process_pm_tri.h"
#include "boreframe/data/dlg_gcsel.h"
#include "platform/core/encoding.h"
#include "platform/core/profile.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_probe.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/win_app.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/import_dialog.h"
#include "stratomill/main_frame.h"
#include "stratomill/resources.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "stratomill/workspace_bar.h"
#include "stratomill/workspace_panels.h"
#include "widgetry/work_path.h"

namespace approad {

namespace fs = std::filesystem;

/// The application in a program folder of the test's own.
class CTestApp : public CStratomillApp {
 public:
  explicit CTestApp(const fs::path& folder) : m_folder(folder) {}
  CString GetProgramPath() const override { return platform::PathFromNative((m_folder / "stratomill").c_str()); }

 private:
  fs::path m_folder;
};

class AppRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() /
             ("sm_road_" + std::string(info->test_suite_name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "work");
    platform::AppProfile().SetFolder(Gbk("profile"));
    savedWorkPath = G_strWorkPath;
    G_strWorkPath = Gbk("work/");
    platform::SetUiProvider(&ui);
  }
  void TearDown() override {
    ExitApp();
    G_strWorkPath = savedWorkPath;
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platform::AppProfile().SetFolder(nullptr);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  /// The GBK path of `relativeGbk` below the test's folder.
  CString Gbk(const std::string& relativeGbk) const {
    return platform::PathFromNative((folder.string() + "/").c_str()) + relativeGbk.c_str();
  }
  /// Writes GBK text (this file's literals are GBK) to a file below the test's folder.
  void WriteText(const fs::path& relative, const std::string& gbkText) const {
    std::ofstream out(folder / relative, std::ios::binary);
    out << gbkText;
  }

  /// Starts a new application object with the program's command line `args` (the program name comes
  /// first by itself). The provider is the test's again afterwards: the toolkit's start puts its own.
  void StartApp(const std::vector<std::string>& args = {}) {
    ASSERT_EQ(app, nullptr) << "the previous application object is still running";
    std::vector<const char*> argv{"stratomill"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    app = new CTestApp(folder);
    app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
    platform::SetUiProvider(&ui);
    ASSERT_TRUE(app->InitInstance());
    frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    view = frame->MainView();
    ASSERT_NE(view, nullptr);
    platformtest::WaitForPaint(*view);
  }
  /// Ends the running application object as the program ends: its window closes, then ExitInstance.
  void ExitApp() {
    if (app == nullptr) return;
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    platformtest::WaitForDestroyedWindows();
    app->ExitInstance();
    EXPECT_EQ(g_pGeoInfo, nullptr);
    delete app;
    app = nullptr;
    frame = nullptr;
    view = nullptr;
  }

  /// A menu or toolbar command, sent to the frame as the menu sends it.
  void Command(UINT id) {
    frame->SendMessage(WM_COMMAND, id, 0);
    platformtest::WaitForPostedMessages();
  }

  /// The command's state as its menu item would show it (no handler: disabled).
  bool Enabled(UINT id) {
    platformtest::ProbeUI probe;
    probe.m_nID = id;
    probe.DoUpdate(frame, TRUE);
    return probe.enabled == 1;
  }

  /// The model panel's tree.
  CTreeCtrl& ModelTree() { return frame->m_wndWorkspace.m_pModelPanel->m_wndTree; }
  /// The model panel's tree item showing `node`, or null.
  HTREEITEM ModelItem(const tagGeoModelNode* node) {
    CTreeCtrl& tree = ModelTree();
    std::vector<HTREEITEM> open{tree.GetRootItem()};
    while (!open.empty()) {
      HTREEITEM item = open.back();
      open.pop_back();
      for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
        if (reinterpret_cast<const tagGeoModelNode*>(tree.GetItemData(item)) == node) return item;
        open.push_back(tree.GetChildItem(item));
      }
    }
    return nullptr;
  }
  /// The user's click on a tree item: the item under the click point becomes the tree's selection (the
  /// toolkit's tree makes no selection of a sent button message; its selection sends the notifications a
  /// click sends).
  void ClickItem(HTREEITEM item) {
    CTreeCtrl& tree = ModelTree();
    ASSERT_TRUE(tree.EnsureVisible(item));
    CRect rect;
    platformtest::WaitFor([&] { return tree.GetItemRect(item, &rect, TRUE) != FALSE; });
    ASSERT_TRUE(tree.GetItemRect(item, &rect, TRUE));
    const HTREEITEM hit = tree.HitTest(rect.CenterPoint());
    ASSERT_EQ(hit, item) << "the click point lies on another item";
    tree.SelectItem(hit);
    platformtest::WaitForPostedMessages();
  }
  /// A click on `node`'s item in the model panel: the panel's selected model is `node`.
  void ClickModelNode(tagGeoModelNode* node) {
    HTREEITEM item = ModelItem(node);
    ASSERT_NE(item, nullptr) << "no tree item for " << platform::GbkToUtf8(node->m_strName.Str().c_str());
    ClickItem(item);
    ASSERT_EQ(frame->m_wndWorkspace.m_pModelPanel->GetSelectedNode(), node);
  }

  /// Every text recorded since the last ClearRecords (message boxes, error reports, messages and the
  /// captions of modal dialogs) is one of `expected`.
  void ExpectOnlyTexts(const std::set<std::string>& expected) const {
    for (const auto& e : ui.Events()) {
      if (e.kind != platform::CScriptedUi::kMessageBox && e.kind != platform::CScriptedUi::kError &&
          e.kind != platform::CScriptedUi::kMessage && e.kind != platform::CScriptedUi::kDialog)
        continue;
      EXPECT_TRUE(expected.count(e.text.Str()) == 1) << "unexpected text: " << platform::GbkToUtf8(e.text.Str().c_str());
    }
  }

#ifdef EXAMPLE_SURVEY_DB
  /// A copy of the example survey database in the test's folder; its GBK path.
  CString CopyExampleDatabase(const std::string& name = "survey.sqlite") const {
    fs::copy_file(EXAMPLE_SURVEY_DB, folder / name, fs::copy_options::overwrite_existing);
    return Gbk(name);
  }
#endif

  /// 35783 answered as the user does: the import dialog with `database` and the survey schema 0, then
  /// the project dialog with the first project.
  void ImportSurvey(const CString& database) {
    ui.QueueDialog([database](platform::IModalDialog& run) {
      EXPECT_EQ(CString("导入勘察数据"), run.DialogCaption());
      run.DialogWindow()->SetDlgItemText(edt1, database);
      run.PressButton(CDlgImportKCData::IDC_VERSION0);
      run.PressButton(IDOK);
    });
    ui.QueueDialog([](platform::IModalDialog& run) {
      auto* dlg = dynamic_cast<CDlgGCSel*>(run.DialogWindow());
      ASSERT_NE(dlg, nullptr);
      dlg->m_ListGC.SetCurSel(0);
      run.PressButton(IDOK);
    });
    Command(ID_IMPORT_SURVEY);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
  }

  /// 35824 then 35787: the strata linked, with the review of the triangles (its dialog opened and accepted
  /// as it stands) or without it, then the model built into the tree's one node.
  void LinkAndBuild(bool review) {
    ui.QueueAnswer(review ? IDYES : IDNO);
    bool reviewed = false;
    if (review)
      ui.QueueDialog([&reviewed](platform::IModalDialog& run) {
        reviewed = dynamic_cast<CDlgProcessPmTri*>(run.DialogWindow()) != nullptr;
        run.PressButton(IDOK);
      });
    Command(ID_AUTO_LINKING);
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    EXPECT_EQ(reviewed, review);
    ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
    Command(ID_BUILD_MODEL);
    ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
  }

  platform::CScriptedUi ui;
  fs::path folder;
  CTestApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CStratomillView* view = nullptr;

 private:
  CString savedWorkPath;
};

}  // namespace approad
