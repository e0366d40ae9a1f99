// The main view on the example survey project under the toolkit: the start-up import of the command line's
// project, the import through the project dialog with its caption, a refused read that leaves everything
// as it was, the schema of a database, strata linking and the model build through their commands, and the
// model file written and read back through the frame's commands.

#include <algorithm>
#include <filesystem>
#include <string>

#include "boreframe/data/dlg_gcsel.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/survey_catalog.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "frame_fixture.h"
#include "platform/core/encoding.h"
#include "storekit/ado_database.h"
#include "storekit/tests/sqlite_file.h"
#include "stratomill/workspace_panels.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif

/// The main view with its picture readable.
class CProbeView : public CStratomillView {
  DECLARE_DYNCREATE(CProbeView)

 public:
  /// Pixels of the rendered scene that differ from the white background.
  int DrawnPixels() {
    BYTE* buffer = nullptr;
    int width = 0, height = 0, rowSize = 0;
    if (!ReadPixels(&buffer, width, height, rowSize)) return -1;
    int drawn = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE* p = buffer + y * rowSize + x * 3;
        if (p[0] < 200 || p[1] < 200 || p[2] < 200) ++drawn;
      }
    delete[] buffer;
    return drawn;
  }
};
IMPLEMENT_DYNCREATE(CProbeView, CStratomillView)

namespace {

using frametest::FrameTest;
using frametest::Start;

constexpr const char* kExampleName = "滨江路综合楼岩土工程详细勘察";
constexpr int kExampleBoreholes = 42;

/// The example project named on the command line, as start-up hands it to the view.
Start ExampleStart() {
  Start start;
  start.source = EXAMPLE_SURVEY_DB;
  start.project = 1;
  return start;
}

/// A copy of the example database that the test may change.
class ExampleCopy {
 public:
  explicit ExampleCopy(const char* name = "copy.sqlite") : m_file(name) {
    std::filesystem::copy_file(EXAMPLE_SURVEY_DB, m_file.Path(), std::filesystem::copy_options::overwrite_existing);
  }
  void Exec(const char* sql) { m_file.Exec(sql); }
  const char* Path() const { return m_file.Path().c_str(); }
  const std::string& Folder() const { return m_file.Folder(); }

 private:
  CSqliteFile m_file;
};

/// Picks the first project of the project dialog and confirms it.
void PickFirstProject(platform::IModalDialog& dialog) {
  auto* dlg = dynamic_cast<CDlgGCSel*>(dialog.DialogWindow());
  ASSERT_NE(dlg, nullptr);
  dlg->m_ListGC.SetCurSel(0);
  dialog.PressButton(IDOK);
}

class ViewImportTest : public frametest::ProjectDialogFrameTest {
 protected:
  /// Imports the file at `path` (schema 0) through ImportSurveyProject with the project dialog.
  int ImportThroughDialog(const char* path) {
    g_pGeoInfo->m_nGCSY = -1;
    ui.QueueDialog(&PickFirstProject);
    CADODatabase db;
    if (!boreframe::OpenSurveyFile(db, path, 0, "")) {
      ADD_FAILURE() << db.GetLastErrorString().Str();
      return -1;
    }
    return view->ImportSurveyProject(&db);
  }

};

TEST_F(ViewImportTest, StartupImportsTheCommandLineProject) {
  Open(ExampleStart());
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(static_cast<int>(g_pGeoInfo->m_vecZuanKong.size()), kExampleBoreholes);
  EXPECT_FALSE(g_pGeoInfo->m_vecDiCeng.empty());
  EXPECT_EQ(view->m_nGCSY, 1);
  EXPECT_EQ(g_pGeoInfo->m_strGCMC, kExampleName);
  // No project dialog: the number came with the command line.
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  for (const auto& event : ui.Events()) EXPECT_NE(event.kind, platform::CScriptedUi::kDialog);
  // The survey-borehole model is shown; the view port's origin is the project's, the outline box's centre.
  ASSERT_NE(g_pGeoInfo->m_pZuanKongData, nullptr);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);
  EXPECT_TRUE(frame->IsSurveyModelShown());
  EXPECT_NE(g_pGeoInfo->m_dX0, 0.0);
  EXPECT_EQ(view->m_dCoorOrigin[0], g_pGeoInfo->m_dX0);
  EXPECT_EQ(view->m_dCoorOrigin[1], g_pGeoInfo->m_dY0);
  const CGeoPolygon& outline = g_pGeoInfo->m_cOutline;
  ASSERT_GE(outline.GetVertexCount(), 3);
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  for (int i = 0; i < outline.GetVertexCount(); ++i) {
    xmin = std::min(xmin, outline.GetVertex(i).x), xmax = std::max(xmax, outline.GetVertex(i).x);
    ymin = std::min(ymin, outline.GetVertex(i).y), ymax = std::max(ymax, outline.GetVertex(i).y);
  }
  EXPECT_NEAR((xmin + xmax) / 2, 0.0, 1e-6);
  EXPECT_NEAR((ymin + ymax) / 2, 0.0, 1e-6);
  // Boreholes in model coordinates: within the outline's box.
  for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong) {
    EXPECT_LT(std::abs(zk->m_dX), 1000.0);
    EXPECT_LT(std::abs(zk->m_dY), 1000.0);
  }
  view->SendMessage(WM_PAINT);
}

TEST_F(ViewImportTest, StartupImportNeedsTheRightSchemaAndASafePath) {
  // The file is a schema-0 database: started as schema 1, nothing is imported and nothing is said.
  Start start = ExampleStart();
  start.schema = 1;
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(g_pGeoInfo->m_vecZuanKong.empty());
  EXPECT_EQ(frame->ShownModel(), nullptr);
  EXPECT_TRUE(ui.Boxes().empty());
  Close();

  // A path holding ';' is not opened.
  const std::filesystem::path odd = folder / "a;b";
  std::filesystem::create_directories(odd);
  std::filesystem::copy_file(EXAMPLE_SURVEY_DB, odd / "example.sqlite");
  start = ExampleStart();
  start.source = (odd / "example.sqlite").string().c_str();
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(g_pGeoInfo->m_vecZuanKong.empty());
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(ViewImportTest, ImportThroughTheProjectDialogSetsNumberNameAndCaption) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  g_dZKDiameterScale = 2.5;  // left by an earlier project's display scales
  const int imported = ImportThroughDialog(EXAMPLE_SURVEY_DB);
  const double scaleAfter = g_dZKDiameterScale;
  g_dZKDiameterScale = 1.0;  // as the next test expects it
  ASSERT_EQ(imported, 1);
  EXPECT_EQ(ui.PendingDialogs(), 0u);
  EXPECT_EQ(static_cast<int>(g_pGeoInfo->m_vecZuanKong.size()), kExampleBoreholes);
  // The imported columns have the plain radius; the diameter scale stays what the display-scale command
  // last applied, which alone sets it.
  for (const CKvGeoZuanKong* zk : g_pGeoInfo->m_vecZuanKong)
    for (const CKvGeoZuanKongDC* layer : zk->m_vecDC) EXPECT_EQ(layer->m_dRadius, 0.8);
  EXPECT_EQ(scaleAfter, 2.5);
  EXPECT_EQ(g_pGeoInfo->m_nGCSY, 1);
  EXPECT_EQ(view->m_nGCSY, 1);
  EXPECT_EQ(g_pGeoInfo->m_strGCMC, kExampleName);
  EXPECT_EQ(Caption(), std::string(g_strTitle.Str()) + "-" + kExampleName);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);
  EXPECT_EQ(view->m_dCoorOrigin[0], g_pGeoInfo->m_dX0);
}

TEST_F(ViewImportTest, RefusedReadLeavesProjectViewAndCaptionAsTheyWere) {
  Open(ExampleStart());
  ASSERT_FALSE(HasFatalFailure());
  frame->ShowProjectCaption();
  const std::string caption = Caption();
  CStratomillData* shown = frame->ShownModel();
  const double x0 = g_pGeoInfo->m_dX0;
  ASSERT_NE(shown, nullptr);

  // The copy lists its project under a number that has no data: the reader refuses it.
  ExampleCopy copy;
  copy.Exec("UPDATE x_GongCheng SET GCSY = 99, GCMC = '另一个工程';");
  ui.ClearRecords();
  EXPECT_EQ(ImportThroughDialog(copy.Path()), 0);
  EXPECT_EQ(static_cast<int>(g_pGeoInfo->m_vecZuanKong.size()), kExampleBoreholes);
  EXPECT_EQ(g_pGeoInfo->m_strGCMC, kExampleName);
  EXPECT_EQ(view->m_nGCSY, 1);
  EXPECT_EQ(Caption(), caption);
  EXPECT_EQ(frame->ShownModel(), shown);
  EXPECT_EQ(g_pGeoInfo->m_dX0, x0);
  EXPECT_EQ(view->m_dCoorOrigin[0], x0);

  // A cancelled project dialog imports nothing either.
  g_pGeoInfo->m_nGCSY = -1;
  ui.QueueDialog([](platform::IModalDialog& dialog) { dialog.End(IDCANCEL); });
  CADODatabase db;
  ASSERT_TRUE(boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, ""));
  EXPECT_EQ(view->ImportSurveyProject(&db), 0);
  EXPECT_EQ(frame->ShownModel(), shown);

  // Without a connection nothing happens; a server import needs a project number.
  EXPECT_EQ(view->ImportSurveyProject(nullptr), 0);
  g_pGeoInfo->m_nGCSY = -1;
  view->ImportServerProject(&db);
  EXPECT_EQ(frame->ShownModel(), shown);
  EXPECT_EQ(static_cast<int>(g_pGeoInfo->m_vecZuanKong.size()), kExampleBoreholes);
}

TEST_F(ViewImportTest, SchemaTwoTakesItsOnlyProjectWithoutAsking) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  ExampleCopy copy;
  copy.Exec("INSERT INTO x_GongCheng VALUES (2, '第二个工程', 'KC-2', 0);");
  g_pGeoInfo->m_nSchema = 2;
  g_pGeoInfo->m_nGCSY = -1;
  CADODatabase db;
  ASSERT_TRUE(boreframe::OpenSurveyFile(db, copy.Path(), 2, ""));
  ui.ClearRecords();
  // Two projects: nothing is imported, nothing is asked or said; the workspace panels take the project.
  CZuanKongPanel* panel = frame->m_wndWorkspace.m_pZuanKongPanel;
  EXPECT_EQ(panel->m_pGeoInfo, nullptr);
  EXPECT_EQ(view->ImportSurveyProject(&db), 0);
  EXPECT_TRUE(ui.Events().empty());
  EXPECT_TRUE(g_pGeoInfo->m_vecZuanKong.empty());
  EXPECT_EQ(panel->m_pGeoInfo, g_pGeoInfo);
}

TEST_F(ViewImportTest, SurveyDbVersionFromTheVersionTable) {
  const std::pair<const char*, int> cases[] = {
      {"INSERT INTO version VALUES ('Surveydesk5.0(通用版)');", 2},
      {"INSERT INTO version VALUES ('4.2QR2');", 1},
      {"INSERT INTO version VALUES ('4.2QR1');", 0},
      {"INSERT INTO version VALUES ('');", 0},
      {"", 0},                  // an empty table
      {nullptr, 0}};            // no table
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first != nullptr ? c.first : "no table");
    CSqliteFile file("version.sqlite");
    if (c.first != nullptr) {
      file.Exec("CREATE TABLE version (version TEXT);");
      if (*c.first != '\0') file.Exec(c.first);
    }
    CADODatabase db;
    ASSERT_TRUE(boreframe::OpenSurveyFile(db, file.Path().c_str(), 0, ""));
    EXPECT_EQ(GetSurveyDbVersion(&db), c.second);
  }
  EXPECT_EQ(GetSurveyDbVersion(nullptr), 0);
}

TEST_F(ViewImportTest, LinkingAndBuildThroughTheirCommands) {
  Start start = ExampleStart();
  start.viewClass = RUNTIME_CLASS(CProbeView);
  Open(start);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(static_cast<int>(g_pGeoInfo->m_vecZuanKong.size()), kExampleBoreholes);

  // Not linked yet: the build offers the linking; "No" ends the command.
  ui.ClearRecords();
  ui.QueueAnswer(IDNO);
  Command(ID_BUILD_MODEL);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "尚未进行剖面连层操作，无法生成三维模型，是否现在进行剖面连层操作?");
  EXPECT_EQ(ui.Boxes()[0].caption, "提示");
  EXPECT_EQ(g_pGeoInfo->m_bLinked, 0);
  EXPECT_TRUE(g_pGeoInfo->m_ModelTree.empty());

  // "Yes" runs the strata linking (no review of the triangles), which shows the linking sections; the
  // build itself waits for the next command.
  ui.ClearRecords();
  ui.QueueAnswer(IDYES);
  ui.QueueAnswer(IDNO);
  view->m_bShowWaterContent = 1;
  Command(ID_BUILD_MODEL);
  EXPECT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(g_pGeoInfo->m_bLinked, 1);
  EXPECT_TRUE(g_pGeoInfo->m_ModelTree.empty());
  ASSERT_NE(g_pGeoInfo->MadePouMianModel(), nullptr);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->MadePouMianModel());
  EXPECT_EQ(view->m_bShowWaterContent, 0);
  EXPECT_FALSE(CMainFrame::IsBuiltModel(frame->ShownModel()));
  view->SendMessage(WM_PAINT);

  // The build: one node "地质模型", shown, with closed stratum solids.
  ui.ClearRecords();
  Command(ID_BUILD_MODEL);
  ASSERT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
  const tagGeoModelNode* node = g_pGeoInfo->m_ModelTree.begin()->data;
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->m_strName, "地质模型");
  ASSERT_NE(node->m_pData, nullptr);
  EXPECT_EQ(frame->ShownModel(), node->m_pData);
  EXPECT_TRUE(CMainFrame::IsBuiltModel(node->m_pData));
  EXPECT_EQ(node->m_pData->m_bShowValue, 0);
  const std::vector<CGjDiCeng3D*> solids = roadtest::Solids(*node->m_pData);
  EXPECT_FALSE(solids.empty());
  // Linked without completion, the deepest strata touch themselves along some borehole columns: closed,
  // with no face lying on another.
  for (const CGjDiCeng3D* s : solids) EXPECT_EQ(roadtest::TouchingClosedFault(*s), "") << "stratum " << s->m_nDiCengIndex;
  // The legend lists the model's strata; the scene pass draws the model (lit when face normals are on),
  // and nothing without a shown model but the axis triad.
  EXPECT_FALSE(view->m_StrataLegend.m_aDiCeng.empty());
  auto* probe = dynamic_cast<CProbeView*>(view);
  ASSERT_NE(probe, nullptr);
  const int withModel = probe->DrawnPixels();
  g_pGeoInfo->m_bAutoNormal = 1;
  EXPECT_GT(probe->DrawnPixels(), 1000);
  g_pGeoInfo->m_bAutoNormal = 0;
  CStratomillData* model = frame->ShownModel();
  frame->ShowModel(nullptr);
  const int empty = probe->DrawnPixels();
  EXPECT_GT(withModel, empty + 1000);
  frame->ShowModel(model);
  view->SendMessage(WM_PAINT);

  // A second build replaces the first: still one node.
  Command(ID_BUILD_MODEL);
  EXPECT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_ModelTree.begin()->data->m_pData);

  // Strata switched off disappear from the shown model's drawing state.
  for (CKvGeoDiCeng* stratum : g_pGeoInfo->m_vecDiCeng) stratum->m_bVisible = 0;
  frame->ApplyStrataVisibility();
  for (const CGjDiCeng3D* s : roadtest::Solids(*frame->ShownModel())) EXPECT_FALSE(s->IsVisable());
}

TEST_F(ViewImportTest, ModelFileRoundTripThroughTheFrameCommands) {
  Open(ExampleStart());
  ASSERT_FALSE(HasFatalFailure());
  ui.QueueAnswer(IDNO);
  Command(ID_AUTO_LINKING);
  ASSERT_EQ(g_pGeoInfo->m_bLinked, 1);
  const size_t boreholes = g_pGeoInfo->m_vecZuanKong.size();
  const size_t strata = g_pGeoInfo->m_vecDiCeng.size();
  const size_t triangles = g_pGeoInfo->m_vecTriZK.size();
  const size_t edges = g_pGeoInfo->m_vecEdgeZK.size();
  const double x0 = g_pGeoInfo->m_dX0, y0 = g_pGeoInfo->m_dY0;
  ASSERT_GT(triangles, 0u);

  // Save: the dialog proposes the project name.
  const std::string path = (folder / "example.g3d").string();
  ui.ClearRecords();
  ui.QueueFile(path.c_str());
  Command(ID_FILE_SAVE_G3D);
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_FALSE(ui.Events().empty());
  EXPECT_EQ(ui.Events()[0].kind, platform::CScriptedUi::kFileDialog);
  EXPECT_EQ(ui.Events()[0].value, 0);  // a save dialog
  EXPECT_EQ(ui.Events()[0].caption, "三维模型数据文件 (*.g3d)|*.g3d||");
  EXPECT_EQ(ui.Events()[0].text, kExampleName);

  // Change the view's state, then read the file back.
  view->m_nOperation = 3;
  view->m_nPickMode = 0;
  view->m_nGCSY = -1;
  frame->m_bAutoTuiDing = 1;
  frame->ShowModel(g_pGeoInfo->MadePouMianModel());
  frame->m_wndWorkspace.SelectTab(workspace::kTabTerrain);
  ui.ClearRecords();
  ui.QueueFile(path.c_str());
  Command(ID_FILE_READ_G3D);
  EXPECT_TRUE(ui.Boxes().empty()) << (ui.Boxes().empty() ? "" : ui.Boxes()[0].text.Str());
  EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.size(), boreholes);
  EXPECT_EQ(g_pGeoInfo->m_vecDiCeng.size(), strata);
  EXPECT_EQ(g_pGeoInfo->m_vecTriZK.size(), triangles);
  EXPECT_EQ(g_pGeoInfo->m_vecEdgeZK.size(), edges);
  EXPECT_EQ(g_pGeoInfo->m_bLinked, 1);
  EXPECT_EQ(g_pGeoInfo->m_strVersion, "StratomillData1.1");
  EXPECT_NEAR(g_pGeoInfo->m_dX0, x0, 1e-6);
  EXPECT_NEAR(g_pGeoInfo->m_dY0, y0, 1e-6);
  EXPECT_EQ(view->m_dCoorOrigin[0], g_pGeoInfo->m_dX0);
  EXPECT_EQ(view->m_dCoorOrigin[1], g_pGeoInfo->m_dY0);
  EXPECT_EQ(frame->ShownModel(), g_pGeoInfo->m_pZuanKongData);
  // The workspace panels take the project read and show the boreholes' tab.
  EXPECT_EQ(frame->m_wndWorkspace.m_wndTab.GetCurSel(), workspace::kTabZuanKong);
  EXPECT_EQ(frame->m_wndWorkspace.m_pTerrainPanel->m_pGeoInfo, g_pGeoInfo);
  EXPECT_EQ(view->m_nOperation, 0);
  EXPECT_EQ(view->m_nPickMode, 1);
  EXPECT_EQ(view->m_nGCSY, 1);
  EXPECT_EQ(frame->m_bAutoTuiDing, 0);
  EXPECT_EQ(Caption(), std::string(g_strTitle.Str()) + "-" + kExampleName);

  // The linked project read back builds again.
  Command(ID_BUILD_MODEL);
  EXPECT_EQ(g_pGeoInfo->m_ModelTree.size(), 1u);

  // A damaged file is refused with a message; the project and the shown model stay.
  const std::string damaged = (folder / "damaged.g3d").string();
  {
    FILE* fp = platform::FopenGbk(damaged.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fputs("StratomillData1.1\nnot a project line\n", fp);
    std::fclose(fp);
  }
  CStratomillData* shown = frame->ShownModel();
  frame->m_bAutoTuiDing = 1;
  ui.ClearRecords();
  ui.QueueFile(damaged.c_str());
  Command(ID_FILE_READ_G3D);
  EXPECT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.size(), boreholes);
  EXPECT_EQ(frame->ShownModel(), shown);
  EXPECT_EQ(frame->m_bAutoTuiDing, 1);

  // Cancelled dialogs change nothing; without a shown model the save asks for no file.
  ui.ClearRecords();
  Command(ID_FILE_READ_G3D);
  frame->ShowModel(nullptr);
  Command(ID_FILE_SAVE_G3D);
  EXPECT_EQ(ui.Events().size(), 1u);
  EXPECT_EQ(g_pGeoInfo->m_vecZuanKong.size(), boreholes);
}

}  // namespace
