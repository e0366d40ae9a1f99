// The application object started as the program starts it, in a program folder of the test's own: the
// editions with their settings, the project edition's project choice, the command line reaching the
// project object, and the end of the program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "boreframe/data/dlg_gcsel.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/project_choice.h"
#include "platform/core/encoding.h"
#include "platform/core/profile.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/controls.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/project_edition.h"
#include "stratomill/stratomill_view.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/export_3ds.h"
#include "stratomill/resources.h"
#include "stratomill/stratomill_app.h"
#include "scenecore/view/dlg_show_dxf3d.h"
#include "widgetry/dxf_model.h"
#include "widgetry/easy_input.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

namespace {

/// The application in a program folder of the test's own.
class CTestApp : public CStratomillApp {
 public:
  explicit CTestApp(const std::filesystem::path& folder) : m_folder(folder) {}
  // The last component stands for the program file and need not exist. Start-up cuts it off: the
  // first test expects `m_strAppPath` to be the folder with a trailing slash.
  CString GetProgramPath() const override { return platform::PathFromNative((m_folder / "stratomill").c_str()); }

 private:
  std::filesystem::path m_folder;
};

// Tests write their settings and queue their dialog answers before calling `Start`, because
// start-up reads the settings and runs its modal dialogs before it returns. A test that ends the
// application itself must set `app` to null, or `TearDown` ends it a second time.
class AppRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the name, so the folder is emptied first, which also clears what an aborted run left
    // behind.
    folder = std::filesystem::temp_directory_path() / ("sm_app_run_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Set before an application object exists, so that start-up already finds the test's profile
    // and not the user's.
    platform::AppProfile().SetFolder(platform::PathFromNative((folder / "profile").c_str()));
    platform::SetUiProvider(&scripted);
  }
  void TearDown() override {
    if (app != nullptr) {
      // The main window is null after a start that was refused or cancelled. Otherwise the window
      // goes first and its destruction is waited for, so that no window is left when
      // `ExitInstance` releases the project object.
      if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
      platformtest::WaitForDestroyedWindows();
      app->ExitInstance();
      EXPECT_EQ(g_pGeoInfo, nullptr);
      delete app;
    }
    // The provider is global while `scripted` dies with the fixture, so the toolkit's own provider
    // has to be back before the fixture is destroyed.
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platform::AppProfile().SetFolder(nullptr);
    std::filesystem::remove_all(folder);
  }

  /// Writes Stratomill.ini into the program folder (GBK text: this file's literals are GBK).
  void WriteSettings(const char* text) {
    // Opening truncates the file, so a second call within a test replaces the earlier settings.
    // Binary mode writes the GBK bytes and line ends unchanged.
    std::ofstream out(folder / "Stratomill.ini", std::ios::binary);
    out << text;
  }
  /// Creates the application with these arguments (UTF-8 on the command line, as the shell gives them)
  /// and runs its start-up.
  BOOL Start(const std::vector<std::string>& args) {
    // The fixture owns this object through a raw pointer. A second `Start` in one test must come
    // after the first object was ended and deleted, since the pointer is simply overwritten here.
    app = new CTestApp(folder);
    // The array borrows the characters of `args`, which live until the caller's statement ends and
    // so outlast `InitInstance`. With no arguments the count passed on is 1, the program name
    // alone.
    std::vector<const char*> argv{"stratomill"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
    const BOOL started = app->InitInstance();
    // After a refused start the main window is null, the cast yields null and the wait is skipped.
    // After a good start the view has painted before the test looks at anything.
    if (auto* main = dynamic_cast<CFrameWnd*>(app->m_pMainWnd))
      if (CView* shown = main->GetActiveView()) platformtest::WaitForPaint(*shown);
    return started;
  }
  UINT TemplateResource() const {
    // Looks at the first registered template; 0 means that none is registered. The tests use the
    // resource number to tell which menu the edition and launch mode selected.
    POSITION pos = app->GetFirstDocTemplatePosition();
    return pos != nullptr ? app->GetNextDocTemplate(pos)->GetResourceID() : 0;
  }
  CString Caption() const {
    CString text;
    // Needs a main window, so it is not for use after a start that returned false.
    app->m_pMainWnd->GetWindowText(text);
    return text;
  }

  /// The project as text: origin, linked flag, boreholes with positions, strata names, linking triangles.
  static std::string Snapshot() {
    // Two snapshots are equal only if the elements also stand in the same order. Coordinates count
    // to six decimals, and a triangle is represented by its three borehole numbers and its number
    // of prisms, not by the prisms' contents.
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "origin %.6f %.6f linked %d\n", g_pGeoInfo->m_dX0, g_pGeoInfo->m_dY0,
                  g_pGeoInfo->m_bLinked);
    text += line;
    for (const CKvGeoZuanKong* hole : g_pGeoInfo->m_vecZuanKong) {
      std::snprintf(line, sizeof line, "hole %s %.6f %.6f\n", static_cast<const char*>(hole->m_strName),
                    hole->m_dX, hole->m_dY);
      text += line;
    }
    // Strata names are appended directly and bypass the fixed buffer, so their length is not
    // limited by it.
    for (const CKvGeoDiCeng* stratum : g_pGeoInfo->m_vecDiCeng) text += "stratum " + stratum->m_strName.Str() + "\n";
    for (const tagGeoTriZK* tri : g_pGeoInfo->m_vecTriZK) {
      std::snprintf(line, sizeof line, "tri %d %d %d %zu\n", tri->nZK[0], tri->nZK[1], tri->nZK[2],
                    tri->vecPrism.size());
      text += line;
    }
    return text;
  }

  std::filesystem::path folder;
  // Answers are queued here before the step that asks for them; message boxes and other events are
  // recorded for checking afterwards.
  platform::CScriptedUi scripted;
  CTestApp* app = nullptr;
};

TEST_F(AppRunTest, WithoutSettingsOrCommandLineTheStandardEditionStartsEmpty) {
  // The hooks are global and the setters return the previous value. Clearing both first means that
  // whatever is found after `Start` was put there by start-up.
  const ShowDxfHook viewerBefore = SetShowDxfHook(nullptr);
  const SurveyProjectChooser chooserBefore = SetSurveyProjectChooser(nullptr);
  ASSERT_TRUE(Start({}));
  // Start-up installs the drawing viewer (without value field) and the survey project list.
  const ShowDxfHook viewer = SetShowDxfHook(viewerBefore);
  EXPECT_EQ(viewer, &ShowDxfInViewer);
  const SurveyProjectChooser chooser = SetSurveyProjectChooser(nullptr);
  // The chooser function has no name to compare with here, so it is installed again by its own
  // installer and the two pointers are compared. The next line also puts the earlier chooser back;
  // the check after it rules out that both were merely null.
  InstallProjectSelectionDialog();
  EXPECT_EQ(chooser, SetSurveyProjectChooser(chooserBefore));
  EXPECT_NE(chooser, nullptr);

  EXPECT_EQ(g_nXiangMu, 0);
  EXPECT_EQ(g_bJCSUB, 0);
  EXPECT_EQ(g_nLaunchMode, 0);
  EXPECT_EQ(TemplateResource(), 153u);
  EXPECT_EQ(g_strTitle, CString("Kelvo勘察三维地质软件"));
  EXPECT_STREQ(app->m_pszAppName, "三维独立平台");
  EXPECT_STREQ(app->m_pszRegistryKey, "Kelvo Stratomill Application");
  ASSERT_NE(g_pGeoInfo, nullptr);
  EXPECT_EQ(g_pGeoInfo->m_strSource, CString());
  // -1 stands for no project number given, as distinct from the numbers 4, 5 and 1 that other
  // tests pass on the command line.
  EXPECT_EQ(g_pGeoInfo->m_nGCSY, -1);
  EXPECT_EQ(g_pGeoInfo->m_bSqlServer, 0);
  EXPECT_EQ(g_pGeoInfo->m_strAppPath, platform::PathFromNative((folder.string() + "/").c_str()));
  ASSERT_NE(dynamic_cast<CMainFrame*>(app->m_pMainWnd), nullptr);
  EXPECT_EQ(Caption(), CString("Kelvo勘察三维地质软件"));
  EXPECT_TRUE(app->m_pMainWnd->IsWindowVisible());
  EXPECT_TRUE(scripted.Boxes().empty());
}

TEST_F(AppRunTest, TheCommandLineReachesTheProjectObjectAndTheClientEditionKeepsItsMenu) {
  WriteSettings("[Settings]\nXiangMu=1\n[CanShu]\nJCSUB=1\n");
  // A database that does not exist: the start-up import finds nothing and says nothing.
  const std::string missing = (folder / platform::GbkToUtf8("无此 数据库.sqlite")).string();
  std::string token = missing;
  // Replaces the blanks of the whole path, including those the temporary folder may contain. The
  // file name's blank travels as '|', and `m_strSource` is expected to hold the blank again.
  for (char& c : token)
    if (c == ' ') c = '|';
  ASSERT_TRUE(Start({token, "4", "-4.2QR2"}));
  EXPECT_EQ(g_nXiangMu, 1);
  EXPECT_EQ(g_bJCSUB, 1);
  EXPECT_EQ(g_nLaunchMode, 1);
  EXPECT_EQ(TemplateResource(), 165u);
  // The trailing blank belongs to the title; the caption check below expects it too.
  EXPECT_EQ(g_strTitle, CString("甲方设计院三维地质基础应用系统 "));
  ASSERT_NE(g_pGeoInfo, nullptr);
  EXPECT_EQ(g_pGeoInfo->m_strSource, platform::PathFromNative(missing.c_str()));
  EXPECT_EQ(g_pGeoInfo->m_nGCSY, 4);
  // The schema comes from the third argument: 1 for this switch, 0 for the server form in the next
  // test.
  EXPECT_EQ(g_pGeoInfo->m_nSchema, 1);
  EXPECT_EQ(g_pGeoInfo->m_bSqlServer, 0);
  EXPECT_EQ(Caption(), CString("甲方设计院三维地质基础应用系统 "));
  EXPECT_TRUE(scripted.Boxes().empty());
}

TEST_F(AppRunTest, TheServerFormReachesTheProjectObjectAndItsSecretIsNeverShown) {
  // No server listens there: the start-up import fails without a word.
  // Arguments arrive as UTF-8.
  ASSERT_TRUE(Start({platform::GbkToUtf8("Data Source=127.0.0.1,1;Initial Catalog=勘察;User ID=kc;Password=geheim"),
                     "5", "-SqlServer"}));
  // The server form gives launch mode 2, where a database file gives 1 and no data source gives 0.
  EXPECT_EQ(g_nLaunchMode, 2);
  EXPECT_EQ(TemplateResource(), 153u);
  ASSERT_NE(g_pGeoInfo, nullptr);
  EXPECT_EQ(g_pGeoInfo->m_bSqlServer, 1);
  EXPECT_EQ(g_pGeoInfo->m_nGCSY, 5);
  EXPECT_EQ(g_pGeoInfo->m_nSchema, 0);
  // The project object keeps the connection string whole, password included, because connecting
  // needs it. The check on display therefore lies in the loop below.
  EXPECT_EQ(g_pGeoInfo->m_strSource, CString("Data Source=127.0.0.1,1;Initial Catalog=勘察;User ID=kc;Password=geheim"));
  EXPECT_TRUE(g_pGeoInfo->m_vecZuanKong.empty());
  EXPECT_EQ(Caption(), CString("Kelvo勘察三维地质软件"));
  // Goes through the recorded events of every kind, not just message boxes, so a password in an
  // error report or a dialog caption would also be found. `Find` gives -1 when the text is absent.
  for (const platform::CScriptedUi::Event& e : scripted.Events()) {
    EXPECT_EQ(e.text.Find("geheim"), -1) << platform::GbkToUtf8(e.text);
    EXPECT_EQ(e.caption.Find("geheim"), -1);
  }
}

TEST_F(AppRunTest, AnOverLongPathIsRefusedWithAMessageAndTheProgramStartsWithoutDataSource) {
  // The path has 1 + 300 + 7 = 308 characters, above the limit of 259 that the message is expected
  // to name. The project number is dropped together with the path, hence the -1 below.
  ASSERT_TRUE(Start({"/" + std::string(300, 'a') + ".sqlite", "1"}));
  ASSERT_EQ(scripted.Boxes().size(), 1u);
  EXPECT_NE(scripted.Boxes()[0].text.Find("259"), -1);
  EXPECT_EQ(g_nLaunchMode, 0);
  EXPECT_EQ(TemplateResource(), 153u);
  ASSERT_NE(g_pGeoInfo, nullptr);
  EXPECT_EQ(g_pGeoInfo->m_strSource, CString());
  EXPECT_EQ(g_pGeoInfo->m_nGCSY, -1);
}

TEST_F(AppRunTest, TheProjectEditionAsksForTheProjectThenShowsItsMenuAndTitle) {
  WriteSettings("[Settings]\nXiangMu=2\n[CanShu]\nGCMC=滨江路一期 , 滨江路二期\nFolderName=p1,p2\n");
  // Queued before `Start` because the choice dialog runs modally inside start-up. Index 1 is the
  // second entry, so `g_nGCIndex` becomes 1 and the folder is "p2".
  scripted.QueueDialog([](platform::IModalDialog& run) {
    EXPECT_EQ(run.DialogCaption(), CString("模型选择"));
    static_cast<CComboBox*>(run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID))->SetCurSel(1);
    run.PressButton(IDOK);
  });
  // The project's strata import (35876) is sent once the frame is shown; the folder "p2" holds no
  // "project.ini", so no stratum count is read.
  ASSERT_TRUE(Start({}));
  // Nothing left in the queue proves that the dialog was really shown and answered.
  EXPECT_EQ(scripted.PendingDialogs(), 0u);
  ASSERT_EQ(scripted.Boxes().size(), 1u);
  EXPECT_EQ(scripted.Boxes()[0].text, CString("地层个数读取失败"));
  EXPECT_EQ(g_nXiangMu, 2);
  EXPECT_EQ(g_nGCIndex, 1);
  EXPECT_EQ(TemplateResource(), 173u);
  EXPECT_EQ(g_strTitle, CString("Kelvo三维地质建模分析应用系统-Stratomill "));
  EXPECT_EQ(Caption(), CString("Kelvo三维地质建模分析应用系统-Stratomill "));
}

TEST_F(AppRunTest, TheProjectEditionImportsTheStrataOfTheChosenProjectsFolderAtStart) {
  // The blanks around the comma are deliberate: the folder is expected to come out as "p2" without
  // them.
  WriteSettings("[Settings]\nXiangMu=2\n[CanShu]\nGCMC=一期,二期\nFolderName=p1 , p2\n");
  // The second project's folder: its settings and one 3DS solid (a unit cube by our writer).
  const std::filesystem::path strata = folder / "p2" / platform::PathToNative("地层");
  std::filesystem::create_directories(strata);
  {
    std::ofstream ini(folder / "p2" / "project.ini", std::ios::binary);
    ini << "[CanShu]\nfMinX=100\nfMaxX=102\nfMinY=200\nfMaxY=202\nfMinZ=-1\nfMaxZ=1\nnDC=1\n"
           "strDCMC=粘土\nnColorDC=2\nFCCZ=100\nstrYTLX=粘土类\nstrXCSD=Q4\nstrDZCY=al\n[Setting]\nStyle=1\n";
  }
  // A body is one byte block: a header, then the vertex records, then the face records. Bytes not
  // set here stay zero.
  std::vector<unsigned char> body(CExport3DS::kBodyHeaderSize, 0);
  const int32_t counts[2] = {12, 8};
  // The header holds the face count and then the vertex count from byte 9 on. That offset is not
  // aligned for an `int32_t`, so the values are copied bytewise.
  std::memcpy(&body[9], counts, sizeof counts);
  for (int k = 0; k < 8; ++k) {
    // The bits of `k` pick the corner, and the order is x, height, y. For k = 5, bits 0 and 2 are
    // set, which gives {102, 1, 200}.
    const double p[3] = {(k & 1) ? 102.0 : 100.0, (k & 4) ? 1.0 : -1.0, (k & 2) ? 202.0 : 200.0};
    body.resize(body.size() + CExport3DS::kBodyVertexSize, 0);
    // The three doubles take the last 24 bytes of the vertex record just appended.
    std::memcpy(&body[body.size() - 24], p, sizeof p);
  }
  // Two triangles for each of the cube's six sides, with corner numbers counted from 0 in the
  // order of the loop above.
  const int32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (const auto& f : faces) {
    body.resize(body.size() + CExport3DS::kBodyFaceSize, 0);
    // The three corner numbers take the last 12 bytes of the face record.
    std::memcpy(&body[body.size() - 12], f, sizeof f);
  }
  CExport3DS writer;
  // The file is named after the `strYTLX` value of project.ini, not after the stratum's name in
  // `strDCMC`.
  ASSERT_EQ(writer.write3DS(platform::PathFromNative((strata / platform::PathToNative("粘土类.3ds")).c_str()), &body, 1), 1);
  scripted.QueueDialog([](platform::IModalDialog& run) {
    static_cast<CComboBox*>(run.DialogWindow()->GetDlgItem(CEasyTableWnd::kFirstCtrlID))->SetCurSel(1);
    run.PressButton(IDOK);
  });

  ASSERT_TRUE(Start({}));
  EXPECT_TRUE(scripted.Boxes().empty());
  CStratomillView* view = stratomill::MainViewOf(app->m_pMainWnd);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_strProjectFolder, platform::PathFromNative((folder / "p2").c_str()) + "/");
  EXPECT_EQ(view->m_strProjectName, CString("二期"));
  ASSERT_EQ(g_pGeoInfo->m_vecDiCeng.size(), 1u);
  EXPECT_EQ(g_pGeoInfo->m_vecDiCeng[0]->m_strName, CString("粘土"));
  // The origin is the middle of the plan range in project.ini: (100 + 102) / 2 = 101 and (200 +
  // 202) / 2 = 201.
  EXPECT_EQ(g_pGeoInfo->m_dX0, 101.0);
  EXPECT_EQ(g_pGeoInfo->m_dY0, 201.0);
  ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
  EXPECT_EQ(g_pGeoInfo->m_pCurModelNode, g_pGeoInfo->m_ModelTree.begin()->data);
  EXPECT_EQ(g_pGeoInfo->m_pCurModelNode->m_strName, CString("二期"));
  CStratomillData* model = g_pGeoInfo->m_pCurModelNode->m_pData;
  // Computes the extent from the geometry before it is read. The model lies relative to the origin
  // in plan, so x starts at 100 - 101 = -1 and y ends at 202 - 201 = 1, while heights stay as they
  // are.
  model->CalExtent();
  EXPECT_NEAR(model->m_Extent.xmin, -1.0, 1e-9);
  EXPECT_NEAR(model->m_Extent.ymax, 1.0, 1e-9);
  EXPECT_NEAR(model->m_Extent.zmin, -1.0, 1e-9);
}

TEST_F(AppRunTest, TheProjectEditionEndsAtOnceWithoutProjectsOrWhenTheChoiceIsCancelled) {
  WriteSettings("[Settings]\nXiangMu=2\n[CanShu]\nGCMC=\n");
  EXPECT_FALSE(Start({}));
  ASSERT_EQ(scripted.Boxes().size(), 1u);
  EXPECT_EQ(scripted.Boxes()[0].text, CString("没有工程"));
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  EXPECT_EQ(g_pGeoInfo, nullptr);
  // This first object is ended by hand because the second `Start` overwrites the pointer. The
  // second one is left to `TearDown`.
  app->ExitInstance();
  delete app;
  app = nullptr;

  // Drops the box of the first start, so that the check below speaks for the cancelled choice
  // alone: cancelling ends the program without a message.
  scripted.ClearRecords();
  WriteSettings("[Settings]\nXiangMu=2\n[CanShu]\nGCMC=一期\n");
  scripted.QueueDialog([](platform::IModalDialog& run) { run.PressButton(IDCANCEL); });
  EXPECT_FALSE(Start({}));
  EXPECT_TRUE(scripted.Boxes().empty());
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  EXPECT_EQ(g_pGeoInfo, nullptr);
}

TEST_F(AppRunTest, TheExampleProjectIsImportedLinkedBuiltSavedAndReadBackAndTheProgramEnds) {
  // The path as the command line takes it: blanks written as '|'.
  std::string token = EXAMPLE_SURVEY_DB;
  for (char& c : token)
    if (c == ' ') c = '|';
  ASSERT_TRUE(Start({token, "1"}));
  ASSERT_NE(g_pGeoInfo, nullptr);
  EXPECT_EQ(g_nLaunchMode, 1);
  EXPECT_EQ(TemplateResource(), 151u);
  // The start-up import took the project named on the command line without asking.
  EXPECT_EQ(g_pGeoInfo->m_nGCSY, 1);
  // The counts are kept to compare with the project after it has been saved and read back.
  const size_t boreholes = g_pGeoInfo->m_vecZuanKong.size();
  const size_t strata = g_pGeoInfo->m_vecDiCeng.size();
  ASSERT_GT(boreholes, 3u);
  ASSERT_GT(strata, 0u);
  EXPECT_NE(g_pGeoInfo->m_pZuanKongData, nullptr);
  // The caption names the project the command line chose.
  EXPECT_EQ(Caption(), CString("Kelvo勘察三维地质软件-滨江路综合楼岩土工程详细勘察"));
  EXPECT_TRUE(scripted.Boxes().empty());
  CWnd* frame = app->m_pMainWnd;

  // Strata linking, without reviewing the triangles.
  scripted.QueueAnswer(IDNO);
  // `SendMessage` returns after the command has run, including its question, so the answer must be
  // queued beforehand and the results can be checked at once.
  frame->SendMessage(WM_COMMAND, ID_AUTO_LINKING);
  ASSERT_FALSE(scripted.Boxes().empty());
  EXPECT_EQ(scripted.Boxes()[0].text, CString("是否人工干预三角形剖面组?"));
  EXPECT_EQ(g_pGeoInfo->m_bLinked, 1);
  const size_t triangles = g_pGeoInfo->m_vecTriZK.size();
  const size_t edges = g_pGeoInfo->m_vecEdgeZK.size();
  ASSERT_GT(triangles, 0u);

  // The model build.
  frame->SendMessage(WM_COMMAND, ID_BUILD_MODEL);
  CModelTree::Position root = g_pGeoInfo->m_ModelTree.begin();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->data, nullptr);
  EXPECT_EQ(root->data->m_strName, CString("地质模型"));
  EXPECT_NE(root->data->m_pData, nullptr);
  // Lets messages posted by the build be handled before the project's state is recorded.
  platformtest::WaitForPostedMessages();

  // Saved into a model file ...
  const std::string before = Snapshot();
  // The name holds both Chinese characters and a blank, so saving and reading are tried with a
  // path that needs conversion.
  const std::string path = (folder / platform::GbkToUtf8("滨江路 example.g3d")).string();
  // The linking question is still on record and would make the check for no boxes fail.
  scripted.ClearRecords();
  scripted.QueueFile(platform::PathFromNative(path.c_str()));
  frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_G3D);
  EXPECT_TRUE(scripted.Boxes().empty());
  ASSERT_TRUE(std::filesystem::exists(path));

  // ... and read back into the same project.
  scripted.QueueFile(platform::PathFromNative(path.c_str()));
  frame->SendMessage(WM_COMMAND, ID_FILE_READ_G3D);
  EXPECT_TRUE(scripted.Boxes().empty());
  EXPECT_EQ(scripted.PendingDialogs(), 0u);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.size(), boreholes);
  EXPECT_EQ(g_pGeoInfo->m_vecDiCeng.size(), strata);
  EXPECT_EQ(g_pGeoInfo->m_vecTriZK.size(), triangles);
  // The snapshot does not contain the edges, so their count is compared separately.
  EXPECT_EQ(g_pGeoInfo->m_vecEdgeZK.size(), edges);
  EXPECT_EQ(g_pGeoInfo->m_bLinked, 1);
  EXPECT_EQ(g_pGeoInfo->m_strSource, platform::PathFromNative(EXAMPLE_SURVEY_DB));
  EXPECT_EQ(g_pGeoInfo->m_nGCSY, 1);
  platformtest::WaitForPostedMessages();

  // The linking-section model is made when the section editor first needs it, and shown with it.
  EXPECT_EQ(g_pGeoInfo->MadePouMianModel(), nullptr);
  frame->SendMessage(WM_COMMAND, ID_SECTION_EDITOR);
  ASSERT_NE(g_pGeoInfo->MadePouMianModel(), nullptr);
  CMainFrame* mainFrame = dynamic_cast<CMainFrame*>(frame);
  ASSERT_NE(mainFrame, nullptr);
  EXPECT_EQ(mainFrame->ShownModel(), g_pGeoInfo->MadePouMianModel());
  EXPECT_TRUE(mainFrame->m_wndPouMianBar.IsVisible());
  EXPECT_TRUE(scripted.Boxes().empty());
  platformtest::WaitForPostedMessages();

  // The program ends as a user ends it: its frame is closed, the loop ends, the exit code is 0.
  frame->PostMessage(WM_CLOSE);
  app->Run();
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  EXPECT_EQ(app->ExitInstance(), 0);
  EXPECT_EQ(g_pGeoInfo, nullptr);
  delete app;
  // Tells `TearDown` that the application has already been ended.
  app = nullptr;
}

}  // namespace
