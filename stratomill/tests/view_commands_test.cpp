// The view's own commands: the enabling and check rules over the shown model, the display switches, the
// route file reader, the model exports by extension (read back by ezdxf, assimp and the model reader), the
// per-stratum export, the image export (read back by ImageMagick) and the frame's keyboard navigation.

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "frame_fixture.h"
#include "platform/core/safe_file.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/wx_bridge.h"
#include "scenecore/components/plane3d.h"
#include "scenecore/view/client_capture.h"
#include "widgetry/dxf_model.h"

namespace {

namespace fs = std::filesystem;
using platform::CScriptedUi;

/// X keysym of the right Control key.
constexpr int kXkControlR = 0xFFE4;

/// The view with its hand mode settable, as the view toolbar sets it.
class CHandView : public CStratomillView {
  // SetUp passes this class to the frame as a run-time class, so the view is created dynamically;
  // this macro and its IMPLEMENT partner supply what that creation needs.
  DECLARE_DYNCREATE(CHandView)

 public:
  void SetHand(HAND_ACTION hand) { m_nHandAction = hand; }
};
IMPLEMENT_DYNCREATE(CHandView, CStratomillView)

std::string RunTool(const std::string& cmd) {
  // Runs cmd through the shell and collects its output. The exit status is dropped, so callers
  // judge a tool by the text it printed; a pipe that cannot be opened gives an empty string.
  std::string out;
  // Error output is folded into the same text, so a tool's complaint shows up in the message of
  // the check that fails on it.
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Counts the places where what begins. The search resumes one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Starts each test with an open frame and a built model of one box solid tied to one stratum, plus
// survey, terrain and section models to switch to. The tests reach the view through Command,
// Enabled and Update, and read the recorded dialogs and message boxes back from ui.
class ViewCommands : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frametest::Start start;
    start.viewClass = RUNTIME_CLASS(CHandView);
    Open(start);
    // A fatal failure inside Open returns from Open alone. Without this check SetUp would go on
    // with a frame or view that may not exist.
    ASSERT_FALSE(HasFatalFailure());
    CKvGeoDiCeng* stratum = new CKvGeoDiCeng;
    // The three numbers 3, 1, 0 come back as the file name 3-1-0.dxf in the per-stratum export,
    // and the colour 5 as the 5 in the "3DFACE|5|" lines the DXF checks count.
    stratum->m_nZCBH = 3, stratum->m_nYCBH = 1, stratum->m_nCYCBH = 0, stratum->m_nAcadColor = 5;
    g_pGeoInfo->m_vecDiCeng.push_back(stratum);
    built = g_pGeoInfo->NewModel();
// A box has six sides of two triangles each, which is where the 12 faces expected of the DXF
// exports come from.
CGjDiCeng3D* solid = frametest::AddBoxSolid(built, g_pGeoInfo);
    ASSERT_NE(solid, nullptr);
    // The solid names its stratum twice, by index and by pointer, and the two must agree: index 0
    // is right because the stratum above is the first in m_vecDiCeng.
    solid->m_nDiCengIndex = 0;
    solid->m_pDiCeng = stratum;
    g_pGeoInfo->m_pZuanKongData = g_pGeoInfo->NewModel();
    g_pGeoInfo->m_pTerrainData = g_pGeoInfo->NewModel();
    g_pGeoInfo->FormPouMianModelWhenNeeded();  // made below without being shown
    // More than a check: this call makes the section model, which ModelOf later fetches through
    // MadePouMianModel().
    ASSERT_NE(g_pGeoInfo->PouMianModel(), nullptr);
    dir = folder / "out";
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The frame lets go of the model before it is deleted, so that nothing still shows freed
    // memory while the base class closes down. frame is null if SetUp failed early, and built is
    // then null as well, which delete accepts.
    if (frame != nullptr) frame->ShowModel(nullptr);
    delete built;
    FrameTest::TearDown();
  }

  // Looks the model up at the time of the call, so a test that replaces one of the g_pGeoInfo
  // models gets the new one. kShownNone falls to the default and gives null, which is what
  // ShowModel takes for showing nothing.
  CStratomillData* ModelOf(CStratomillView::ShownKind kind) const {
    switch (kind) {
      case CStratomillView::kShownSurvey: return g_pGeoInfo->m_pZuanKongData;
      case CStratomillView::kShownTerrain: return g_pGeoInfo->m_pTerrainData;
      case CStratomillView::kShownSection: return g_pGeoInfo->MadePouMianModel();
      case CStratomillView::kShownBuilt: return built;
      default: return nullptr;
    }
  }
  // Runs the command's update handler and accepts a check state of exactly 1; any other value
  // counts as not checked.
  bool Checked(UINT id) { return Update(id).checked == 1; }
  // Returns copies in the order of recording, so a result stays usable while later commands add
  // further events.
  std::vector<CScriptedUi::Event> EventsOf(CScriptedUi::EventKind kind) const {
    std::vector<CScriptedUi::Event> out;
    for (const auto& e : ui.Events())
      if (e.kind == kind) out.push_back(e);
    return out;
  }

  // Made in SetUp and deleted in TearDown. The other models are reached through g_pGeoInfo and are
  // not deleted by this fixture.
  CStratomillData* built = nullptr;
  // Where the exports go: the folder "out" under the fixture's own folder.
  fs::path dir;
};

// The order is tied to the digits of RuleCase::enabled: digit k is the answer for kKinds[k].
// Moving an entry here means rewriting those strings.
constexpr CStratomillView::ShownKind kKinds[] = {CStratomillView::kShownNone, CStratomillView::kShownSurvey,
                                                 CStratomillView::kShownTerrain, CStratomillView::kShownSection,
                                                 CStratomillView::kShownBuilt};

// ---- Enabling and check rules -------------------------------------------------------------------------------

struct RuleCase {
  const char* what;
  UINT id;
  bool boreholes;     ///< the model-borehole model exists
  bool waterContent;  ///< the water-content colouring is on
  bool ruler;         ///< the ruler is on
  bool plane;         ///< the current model node has a cutting plane
  const char* enabled;  ///< per shown model: none, survey, terrain, section, built
};

// Runs each command's update handler under the five shown models and compares the enabling with
// the case's digit.
TEST_F(ViewCommands, EnablingFollowsTheShownModel) {
  // Reading a row: "10011" means enabled with no model, disabled for the survey and the terrain,
  // enabled for the section and the built model. Paired rows change one condition, such as the
  // borehole model or the ruler, to show that the enabling hangs on it.
  const RuleCase cases[] = {
      {"boreholes", ID_SHOW_ZUANKONG, true, false, false, false, "10011"},
      {"boreholes without the model", ID_SHOW_ZUANKONG, false, false, false, false, "00000"},
      {"translucent", ID_SHOW_TRANSPARENT, false, false, false, false, "00001"},
      {"water table", ID_SHOW_SHUIWEI, true, false, false, false, "10001"},
      {"water table without the model", ID_SHOW_SHUIWEI, false, false, false, false, "00000"},
      {"legend", ID_SHOW_LEGEND, false, false, false, false, "00011"},
      {"legend under water content", ID_SHOW_LEGEND, false, true, false, false, "00000"},
      {"ruler", ID_SHOW_RULER, false, false, false, false, "01111"},
      {"water content", ID_SHOW_WATERCONTENT, false, false, false, false, "00001"},
      {"ruler text, ruler off", ID_RULER_TEXT_SMALLER, false, false, false, false, "00000"},
      {"ruler text, ruler on", ID_RULER_TEXT_SMALLER, false, false, true, false, "01111"},
      {"section drawing", ID_EXPORT_SECTION, false, false, false, true, "00111"},
      {"section drawing without a plane", ID_EXPORT_SECTION, false, false, false, false, "00000"},
      {"model export", ID_EXPORT_MODEL, false, false, false, false, "11111"},
      {"per-stratum export", ID_EXPORT_MODEL_STRATA, false, false, false, false, "11111"},
      {"image export", ID_EXPORT_IMAGE, false, false, false, false, "11111"},
      {"cruise", ID_CRUISE, false, false, false, false, "11111"},
  };
  tagGeoModelNode node;
  // One plane serves all cases; node.m_pPlane points to it or is null as the case asks, and the
  // test deletes it at the end.
  OldType::CKvPlane3D* plane = new OldType::CKvPlane3D;
  for (const RuleCase& c : cases) {
    g_pGeoInfo->m_pModelZKData = c.boreholes ? g_pGeoInfo->NewModel() : nullptr;
    node.m_pPlane = c.plane ? plane : nullptr;
    g_pGeoInfo->m_pCurModelNode = &node;
    for (int k = 0; k < 5; ++k) {
      frame->ShowModel(ModelOf(kKinds[k]));
      // Written after ShowModel, so that the handler sees the case's values and not whatever
      // switching the model may have left in the view.
      view->m_bShowWaterContent = c.waterContent;
      view->m_bShowRuler = c.ruler;
      EXPECT_EQ(Enabled(c.id), c.enabled[k] == '1') << c.what << ", shown model " << k;
    }
    delete g_pGeoInfo->m_pModelZKData;
    // Deleting leaves the global pointer dangling, so it is cleared at once; ShowModel and the
    // update handlers of the next case may look at it.
    g_pGeoInfo->m_pModelZKData = nullptr;
  }
  // node lives on this function's stack and plane is about to go, so both links are cut first and
  // g_pGeoInfo is not left pointing at either.
  node.m_pPlane = nullptr;
  g_pGeoInfo->m_pCurModelNode = nullptr;
  delete plane;
}

TEST_F(ViewCommands, ChecksShowTheSwitchesAndTheSurveyImportFollowsTheLaunchMode) {
  frame->ShowModel(built);
  struct Check { UINT id; int* member; };
  // Five switches belong to the view, but the water-content check is taken from the built model's
  // own m_bShowValue, not from the view's m_bShowWaterContent.
  const Check checks[] = {{ID_SHOW_ZUANKONG, &view->m_bShowZuanKong}, {ID_SHOW_TRANSPARENT, &view->m_bTransparent},
                          {ID_SHOW_SHUIWEI, &view->m_bShowShuiWei}, {ID_SHOW_LEGEND, &view->m_bShowLegend},
                          {ID_SHOW_RULER, &view->m_bShowRuler}, {ID_SHOW_WATERCONTENT, &built->m_bShowValue}};
  for (const Check& c : checks) {
    // On first, then off: each check is seen to go both ways, and each switch is left at 0 before
    // the next command is tried.
    for (int on : {1, 0}) {
      *c.member = on;
      EXPECT_EQ(Checked(c.id), on == 1) << c.id;
    }
  }
  // The water-content colouring takes the strata legend off.
  view->m_bShowLegend = 1;
  view->m_bShowWaterContent = 1;
  // Enabled runs the update handler, and that handler also clears m_bShowLegend. The next
  // expectation therefore depends on this call having been made.
  EXPECT_FALSE(Enabled(ID_SHOW_LEGEND));
  EXPECT_EQ(view->m_bShowLegend, 0);
  for (int mode : {0, 1, 2}) {
    g_nLaunchMode = mode;
    // Of the three launch modes tried, mode 1 alone takes the survey import away.
    EXPECT_EQ(Enabled(ID_IMPORT_SURVEY), mode != 1) << mode;
  }
}

// ---- Display switches ---------------------------------------------------------------------------------------

TEST_F(ViewCommands, SwitchesToggleTheirStateAndTheModels) {
  CKvGeoDiCeng* stratum = g_pGeoInfo->m_vecDiCeng[0];
  // The borehole and water-table commands are disabled without this model, and the toggles further
  // down need both of them enabled.
  g_pGeoInfo->m_pModelZKData = g_pGeoInfo->NewModel();

  frame->ShowModel(built);
  Command(ID_SHOW_TRANSPARENT);
  EXPECT_EQ(view->m_bTransparent, 1);
  // The switch reaches past the view: the stratum's own m_bTranslucent has to follow it in both
  // directions.
  EXPECT_EQ(stratum->m_bTranslucent, 1);
  Command(ID_SHOW_TRANSPARENT);
  EXPECT_EQ(view->m_bTransparent, 0);
  EXPECT_EQ(stratum->m_bTranslucent, 0);
  // With the survey-borehole model the switch stays and the strata take its value.
  view->m_bTransparent = 1;
  frame->ShowModel(g_pGeoInfo->m_pZuanKongData);
  view->OnShowTransparent();  // disabled in the menu: called as a stale toolbar state would
  EXPECT_EQ(view->m_bTransparent, 1);
  EXPECT_EQ(stratum->m_bTranslucent, 1);

  frame->ShowModel(built);
  Command(ID_SHOW_WATERCONTENT);
  EXPECT_EQ(view->m_bShowWaterContent, 1);
  EXPECT_EQ(built->m_bShowValue, 1);
  // Switched off again before the toggles below, since the legend's command is disabled while the
  // water-content colouring is on.
  Command(ID_SHOW_WATERCONTENT);
  EXPECT_EQ(built->m_bShowValue, 0);

  struct Toggle { UINT id; int* member; };
  const Toggle toggles[] = {{ID_SHOW_ZUANKONG, &view->m_bShowZuanKong}, {ID_SHOW_SHUIWEI, &view->m_bShowShuiWei},
                            {ID_SHOW_LEGEND, &view->m_bShowLegend}, {ID_SHOW_RULER, &view->m_bShowRuler}};
  for (const Toggle& t : toggles) {
    const int before = *t.member;
    Command(t.id);
    EXPECT_EQ(*t.member, !before) << t.id;
    // The second run must restore the value seen at the start. It also leaves the switches as they
    // were, which the checks for 0 on the ruler and the legend rely on.
    Command(t.id);
    EXPECT_EQ(*t.member, before) << t.id;
  }
  // Without a shown model the legend and the ruler stay; on the survey model the legend stays (both
  // disabled in the menu, so the handlers are called directly).
  frame->ShowModel(nullptr);
  view->OnShowRuler();
  view->OnShowLegend();
  frame->ShowModel(g_pGeoInfo->m_pZuanKongData);
  view->OnShowLegend();
  EXPECT_EQ(view->m_bShowRuler, 0);
  EXPECT_EQ(view->m_bShowLegend, 0);

  frame->ShowModel(built);
  // The text size command is enabled only while the ruler is on.
  view->m_bShowRuler = 1;
  view->m_nRulerTextSize = 2;
  // From size 2 the command steps to 1 and then 0; the third run stays at 0, the smallest size.
  for (int expected : {1, 0, 0}) {
    Command(ID_RULER_TEXT_SMALLER);
    EXPECT_EQ(view->m_nRulerTextSize, expected);
  }
}

// ---- Route file ---------------------------------------------------------------------------------------------

struct RouteCase {
  const char* what;
  const char* text;
  int start, end;
  std::vector<std::vector<double>> points;  ///< less the origin (1000, 2000)
};

// The file holds the start, the end and a count N on its first three lines, then up to N point
// lines. Points are returned less the origin passed in: "1001.5, 2002 ,3" with origin (1000, 2000)
// becomes (1.5, 2, 3).
TEST_F(ViewCommands, RouteFileReadsThreeFieldLinesAndCountsSkippedOnes) {
  // N counts lines, not points. With N = 2, the lines "bad" and "1,2" use up the count, so the
  // good line after them is not read and the result is empty, yet the read still succeeds. An N
  // larger than the file simply ends with the file.
  const RouteCase cases[] = {
      {"three fields, trimmed", "100\n2500\n2\n1001.5, 2002 ,3\n 1010 ,2020, -4.25 \n", 100, 2500,
       {{1.5, 2, 3}, {10, 20, -4.25}}},
      {"numbers with trailing text", "12km\n34 end\n1 point\n1000,2000,7\n", 12, 34, {{0, 0, 7}}},
      {"four fields skipped", "0\n10\n2\n1,2,3,4\n1000,2000,1\n", 0, 10, {{0, 0, 1}}},
      {"skipped lines count toward N", "0\n10\n2\nbad\n1,2\n1003,2004,5\n", 0, 10, {}},
      {"only four-field lines", "5\n6\n2\n1,2,3,4\n5,6,7,8\n", 5, 6, {}},
      {"fewer lines than N", "1\n2\n5\n1000,2001,0\n", 1, 2, {{0, 1, 0}}},
      {"CRLF line ends", "7\r\n8\r\n1\r\n1000,2000,2\r\n", 7, 8, {{0, 0, 2}}},
  };
  const std::string path = (dir / "XLLC.txt").string();
  for (const RouteCase& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read. Binary mode keeps the "\r\n" of the last case as written.
    std::ofstream(path, std::ios::binary) << c.text;
    // No case expects -1, so a value that the reader failed to set would be noticed.
    int start = -1, end = -1;
    std::vector<OldType::CGeoVector> points;
    ASSERT_TRUE(CStratomillView::ReadRouteFile(path.c_str(), 1000, 2000, start, end, points)) << c.what;
    EXPECT_EQ(start, c.start) << c.what;
    EXPECT_EQ(end, c.end) << c.what;
    // Fatal on a mismatch, because the loop below indexes c.points by the length of points.
    ASSERT_EQ(points.size(), c.points.size()) << c.what;
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_DOUBLE_EQ(points[i].x, c.points[i][0]) << c.what << " " << i;
      EXPECT_DOUBLE_EQ(points[i].y, c.points[i][1]) << c.what << " " << i;
      EXPECT_DOUBLE_EQ(points[i].z, c.points[i][2]) << c.what << " " << i;
    }
  }
  // The project edition's view reads the project folder's file with the project's origin; a missing file is
  // no route, and outside that edition nothing is read.
  const int edition = g_nXiangMu;
  // ReadRoute takes its file, edition and origin from the view and the globals. The file still
  // there is the last case's, with one point, hence the size of 1 expected below.
  g_nXiangMu = 2;
  g_pGeoInfo->m_dX0 = 1000, g_pGeoInfo->m_dY0 = 2000;
  view->m_strProjectFolder = (dir.string() + "/").c_str();
  int start = 0, end = 0;
  std::vector<OldType::CGeoVector> points;
  EXPECT_TRUE(view->ReadRoute(start, end, points));
  EXPECT_EQ(points.size(), 1u);
  g_nXiangMu = 0;
  EXPECT_FALSE(view->ReadRoute(start, end, points));
  // points still held the point of the successful read, so this shows that a refused read empties
  // the list and does not just leave it alone.
  EXPECT_TRUE(points.empty());
  g_nXiangMu = 2;
  view->m_strProjectFolder = (folder.string() + "/none/").c_str();
  EXPECT_FALSE(view->ReadRoute(start, end, points));
  EXPECT_TRUE(points.empty());
  // g_nXiangMu is global and outlives the test, so the value found at the start is put back.
  g_nXiangMu = edition;
}

// ---- Exports ------------------------------------------------------------------------------------------------

TEST_F(ViewCommands, ModelExportDispatchesOnTheExtensionInAnyCase) {
  frame->ShowModel(built);
  struct Case { const char* name; const char* format; };
  // Only the last extension decides: "i.dxf.bak" is written as nothing, like a name with an
  // unknown extension or none.
  const Case cases[] = {{"a.dxf", "DXF"}, {"b.DXF", "DXF"}, {"c.3ds", "3DS"}, {"d.3Ds", "3DS"},
                        {"e.gom", "GOM"}, {"f.GoM", "GOM"}, {"g.txt", ""}, {"h", ""}, {"i.dxf.bak", ""}};
  for (const Case& c : cases) {
    const fs::path path = dir / c.name;
    // The answer is queued first because the command opens its file dialog, and takes the answer,
    // before it returns.
    ui.QueueFile(path.string().c_str());
    Command(ID_EXPORT_MODEL);
    const std::string format = c.format;
    ASSERT_EQ(fs::exists(path), !format.empty()) << c.name;
    if (format == "DXF") {
      const std::string read = RunTool(std::string("/usr/bin/python3 ") + OUTPUTS_DXF_SCRIPT + " " + path.string());
      EXPECT_NE(read.find("AUDIT|0|"), std::string::npos) << read;
      // Two counts of 12 together mean that each face has colour 5: the second pattern matches a
      // face of any colour, so a face in another colour would make it larger than the first.
      EXPECT_EQ(Count(read, "3DFACE|5|"), 12u) << read;
      EXPECT_EQ(Count(read, "3DFACE|"), 12u) << read;
    } else if (format == "3DS") {
      const std::string info = RunTool("assimp info " + path.string());
      EXPECT_NE(info.find("Meshes:             1"), std::string::npos) << info;
    } else if (format == "GOM") {
      // The written file is loaded into a fresh model and must hold as many stratum solids as the
      // one exported.
      CStratomillData back;
      FILE* fp = std::fopen(path.string().c_str(), "r");
      ASSERT_NE(fp, nullptr);
      EXPECT_EQ(back.LoadData(fp), 1) << c.name;
      std::fclose(fp);
      EXPECT_EQ(back.m_mapGouJian[kTypeDiCeng3D].GetCount(), built->m_mapGouJian[kTypeDiCeng3D].GetCount());
    }
  }
  const auto dialogs = EventsOf(CScriptedUi::kFileDialog);
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs[0].caption, "DXF格式 (*.dxf)|*.dxf|3DS格式 (*.3ds)|*.3ds|Kelvo格式(*.gom)|*.gom||");

  // A model text file that cannot be made names the file and the reason.
  const std::string missing = (dir / "missing" / "x.gom").string();
  ui.QueueFile(missing.c_str());
  Command(ID_EXPORT_MODEL);
  const auto boxes = EventsOf(CScriptedUi::kMessageBox);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, CString(("保存文件失败：" + missing + "（文件夹不存在）").c_str()));
  // Without a shown model there is no dialog.
  frame->ShowModel(nullptr);
  // The menu leaves this command enabled without a model, so the handler itself has to stop before
  // the dialog. Comparing counts shows that no further dialog was recorded.
  const size_t before = EventsOf(CScriptedUi::kFileDialog).size();
  Command(ID_EXPORT_MODEL);
  EXPECT_EQ(EventsOf(CScriptedUi::kFileDialog).size(), before);
}

TEST_F(ViewCommands, PerStratumExportWritesIntoTheChosenFolder) {
  frame->ShowModel(built);
  ui.QueueFolder((dir.string() + "/").c_str());
  Command(ID_EXPORT_MODEL_STRATA);
  const auto folders = EventsOf(CScriptedUi::kFolderDialog);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].text, "请选择文件存放位置：");
  // The file name is built from the stratum's three numbers set in SetUp; the user chooses only
  // the folder.
  const fs::path file = dir / "3-1-0.dxf";
  ASSERT_TRUE(fs::exists(file));
  const std::string read = RunTool(std::string("/usr/bin/python3 ") + OUTPUTS_DXF_SCRIPT + " " + file.string());
  EXPECT_EQ(Count(read, "3DFACE|5|"), 12u) << read;
  // Cancelled: nothing more is written.
  fs::remove(file);
  // No folder is queued this time, which the scripted dialog answers as a cancel. The earlier file
  // was removed first, so a file found afterwards could only be a new one.
  Command(ID_EXPORT_MODEL_STRATA);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(ViewCommands, ImageExportWritesBmpAndJpegFromTheCapture) {
  frame->ShowModel(built);
  // The export takes its picture from the view as drawn, so the zoomed model has to be painted
  // before the first capture.
  view->OnZoomAll();
  platformtest::WaitForRepaint(*view);
  CRect client;
  view->GetClientRect(&client);
  const std::string size = std::to_string(client.Width()) + "x" + std::to_string(client.Height());
  struct Case { const char* name; const char* format; };
  const Case cases[] = {{"v.bmp", "BMP"}, {"w.BMP", "BMP"}, {"x.jpg", "JPEG"}, {"y.JpG", "JPEG"},
                        {"z.png", ""}, {"plain", ""}};
  for (const Case& c : cases) {
    const fs::path path = dir / c.name;
    ui.QueueFile(path.string().c_str());
    Command(ID_EXPORT_IMAGE);
    const std::string format = c.format;
    ASSERT_EQ(fs::exists(path), !format.empty()) << c.name;
    if (format.empty()) continue;
    // identify answers with the format and the size, such as "JPEG 640x480". The format string
    // adds no newline, so the part after the space can be compared exactly with the client size.
    const std::string id = RunTool("identify -format '%m %wx%h' " + path.string());
    // ImageMagick names the BMP version it read ("BMP3").
    EXPECT_EQ(id.substr(0, format.size()), format) << id << " " << c.name;
    EXPECT_EQ(id.substr(id.find(' ') + 1), size) << id << " " << c.name;
    // The picture holds the drawn model, not one flat colour.
    EXPECT_GT(std::stoi(RunTool("identify -format '%k' " + path.string())), 1) << c.name;
  }
  const auto dialogs = EventsOf(CScriptedUi::kFileDialog);
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs[0].caption, "jpg格式 (*.jpg)|*.jpg|bmp格式 (*.bmp)|*.bmp||");
  // An empty capture writes nothing.
  CClientCapture empty;
  for (const char* name : {"e.bmp", "e.jpg"}) {
    // Called directly, since the menu command makes its own capture; 0 is the result when nothing
    // was written.
    EXPECT_EQ(CStratomillView::ExportImageTo((dir / name).string().c_str(), empty), 0) << name;
    EXPECT_FALSE(fs::exists(dir / name)) << name;
  }
}

// Every file the view writes, on a disk that is full (at once or midway) and in a read-only folder: the
// earlier file of that name stays byte for byte, nothing else is left in the folder, and one message names
// the file and the reason.
TEST_F(ViewCommands, AFailedExportKeepsTheEarlierFileAndSaysWhichAndWhy) {
  frame->ShowModel(built);
  view->OnZoomAll();
  platformtest::WaitForRepaint(*view);
  // folder tells which dialog the command opens: true for the per-stratum export, which asks for a
  // folder and names the file itself, so name must then be the name it will choose.
  struct Writer { const char* name; UINT command; bool folder; };
  const Writer writers[] = {{"m.dxf", ID_EXPORT_MODEL, false},       {"m.3ds", ID_EXPORT_MODEL, false},
                            {"m.gom", ID_EXPORT_MODEL, false},       {"p.bmp", ID_EXPORT_IMAGE, false},
                            {"p.jpg", ID_EXPORT_IMAGE, false},       {"3-1-0.dxf", ID_EXPORT_MODEL_STRATA, true}};
  // stage is the step of the write that fails, error the errno value it fails with, and after is 0
  // for a write failing at once and 100 for one failing midway. reason is the text the user must
  // be shown for that error.
  struct Fault { const char* name; platform::WriteFaultStage stage; int error; size_t after; const char* reason; };
  const Fault faults[] = {{"read-only folder", platform::WriteFaultStage::kOpen, EROFS, 0, "磁盘或文件夹只读"},
                          {"full disk", platform::WriteFaultStage::kWrite, ENOSPC, 0, "磁盘空间不足"},
                          {"disk full midway", platform::WriteFaultStage::kWrite, ENOSPC, 100, "磁盘空间不足"},
                          {"full when synced", platform::WriteFaultStage::kSync, ENOSPC, 0, "磁盘空间不足"}};
  for (const Writer& w : writers) {
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(w.name) + " / " + f.name);
      // A fresh folder for each pair, removed at the end of the round, so that the count of its
      // entries below speaks for this one export.
      const fs::path here = dir / f.name;
      fs::create_directories(here);
      const std::string path = (here / w.name).string();
      { std::ofstream(path, std::ios::binary) << "the user's earlier file"; }
      if (w.folder)
        ui.QueueFolder((here.string() + "/").c_str());
      else
        ui.QueueFile(path.c_str());
      // Marks the end of the events so far; only those recorded from here on are searched for the
      // message.
      const size_t before = ui.Events().size();
      {
        // The fault is in force for the command alone and is lifted at the closing brace, before
        // the earlier file is read back.
        platform::WriteFaultScope fault(f.stage, f.error, f.after);
        Command(w.command);
      }
      std::ifstream in(path, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                "the user's earlier file");
      // The one entry is the user's earlier file. A half-written or temporary file left behind
      // would make it two.
      EXPECT_EQ(std::distance(fs::directory_iterator(here), fs::directory_iterator()), 1);
      const std::string expected = "保存文件失败：" + path + "（" + f.reason + "）";
      int told = 0;
      for (size_t i = before; i < ui.Events().size(); ++i)
        if (ui.Events()[i].text.Find(expected.c_str()) >= 0) ++told;
      // Exactly one: 0 would be a silent failure, 2 the same failure reported twice.
      EXPECT_EQ(told, 1) << "no single message names " << expected;
      fs::remove_all(here);
    }
  }
}

// A terrain import that is refused says why in one message and leaves the terrain that was there.
TEST_F(ViewCommands, ARefusedTerrainImportSaysWhyAndKeepsTheTerrain) {
  // Feeds text to the importer as if it were an open file. The stream reads straight from the
  // string's buffer, so it is closed before the lambda returns, and mode "r" means the buffer is
  // not written to despite the const_cast. The empty case needs an fmemopen that accepts a size of
  // zero.
  auto import = [&](const std::string& text, bool contours) {
    FILE* fp = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    const int r = contours ? view->ImportTerrainContours(fp) : view->ImportTerrainPoints(fp);
    std::fclose(fp);
    return r;
  };
  // Puts a terrain of four points in place first; each refused import below is checked against
  // these four points and this model.
  ASSERT_EQ(import("0,0,1\n10,0,2\n0,10,3\n10,10,4\n", false), 1);
  CStratomillData* terrain = g_pGeoInfo->m_pTerrainData;
  CString badValue;
  // The message names the line at fault: 1e298 stands on the fourth line of its case.
  badValue.Format(CAppGeoInfo::kTerrainBadValue, 4);
  struct Case { const char* what; std::string text; bool contours; CString told; };
  const Case cases[] = {
      {"empty point file", "", false, CAppGeoInfo::kTerrainTooFewPoints},
      {"blank first line, nothing else", "\n", false, CAppGeoInfo::kTerrainTooFewPoints},
      {"1e298", "0,0,1\n10,0,2\n0,10,3\n1e298,5,4\n", false, badValue},
      {"drawing without polylines", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n", true,
       CAppGeoInfo::kContourTooFewPoints},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the earlier cases' boxes, so that the count of 1 below belongs to this import.
    ui.ClearRecords();
    EXPECT_EQ(import(c.text, c.contours), 0);
    const auto boxes = EventsOf(CScriptedUi::kMessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.told);
    // The point list and the model are checked separately: an import could leave one of them alone
    // and still have replaced the other.
    EXPECT_EQ(g_pGeoInfo->m_vecTerrain.size(), 4u);
    EXPECT_EQ(g_pGeoInfo->m_pTerrainData, terrain);
  }
}

// ---- Section drawing ----------------------------------------------------------------------------------------

int g_nShownDrawings = 0;
// Stands in for showing a drawing: it counts the drawings that are not null and returns 1 without
// opening a window.
int CountDrawing(DXF* drawing, int, int) {
  if (drawing != nullptr) ++g_nShownDrawings;
  return 1;
}

TEST_F(ViewCommands, SectionDrawingShowsTheCutOfTheCurrentNodesPlane) {
  // The hook is global, so the previous one is kept and put back on the last line. The checks in
  // between are EXPECTs, which do not return early and so cannot skip that line.
  const ShowDxfHook old = SetShowDxfHook(&CountDrawing);
  g_nShownDrawings = 0;
  frame->ShowModel(built);
  tagGeoModelNode node;
  OldType::CKvPlane3D plane(OldType::CGeoVector(0.0, 0.0, -1.0), CGeoVertex(0.0, 0.0, 0.0));
  node.m_pPlane = &plane;
  g_pGeoInfo->m_pCurModelNode = &node;
  Command(ID_EXPORT_SECTION);
  EXPECT_EQ(g_nShownDrawings, 1);
  // node and plane are locals, so the global pointer to them is cleared before they go out of
  // scope.
  node.m_pPlane = nullptr;
  g_pGeoInfo->m_pCurModelNode = nullptr;
  SetShowDxfHook(old);
}

// ---- Camera cruise ------------------------------------------------------------------------------------------

TEST_F(ViewCommands, CruiseAsksThePeriodAndFollowsTheRoute) {
  frame->ShowModel(built);
  view->OnZoomAll();
  view->m_strProjectFolder = (dir.string() + "/").c_str();
  const std::string path = (dir / "XLLC.txt").string();
  struct Case {
    const char* what;
    int edition;
    const char* route;  ///< null: no route file
    int button;         ///< the form's answer
    bool form;
    bool cruising;
  };
  // The four-field case shows the order of the steps: a file without usable points still counts as
  // read, so the form appears, and only then is there nothing to follow. Without a file or outside
  // edition 2 the form does not appear at all.
  const Case cases[] = {
      {"project edition, confirmed", 2, "0\n100\n2\n0,0,0\n50,10,0\n", IDOK, true, true},
      {"cancelled", 2, "0\n100\n2\n0,0,0\n50,10,0\n", IDCANCEL, true, false},
      {"four-field points leave nothing to follow", 2, "0\n100\n2\n0,0,0,0\n50,10,0,0\n", IDOK, true, false},
      {"no route file", 2, nullptr, IDOK, false, false},
      {"standard edition", 0, "0\n100\n2\n0,0,0\n50,10,0\n", IDOK, false, false},
  };
  for (const Case& c : cases) {
    g_nXiangMu = c.edition;
    // The previous case's file would otherwise still be there for the case that has no route file.
    fs::remove(path);
    if (c.route != nullptr) std::ofstream(path, std::ios::binary) << c.route;
    CString title;
    const size_t dialogs = EventsOf(CScriptedUi::kDialog).size();
    if (c.form) {
      ui.QueueDialog([&](platform::IModalDialog& run) {
        // The title is read inside the callback, while the form is open. title and c are captured
        // by reference, which works because the form runs and closes within Command below.
        run.DialogWindow()->GetWindowText(title);
        run.PressButton(c.button);
      });
    }
    Command(ID_CRUISE);
    EXPECT_EQ(EventsOf(CScriptedUi::kDialog).size(), dialogs + (c.form ? 1 : 0)) << c.what;
    // Nothing pending means that the queued answer was used, so the dialog counted above was the
    // one this case scripted.
    EXPECT_EQ(ui.PendingDialogs(), 0u) << c.what;
    if (c.form) {
      EXPECT_EQ(title, "漫游速度设置") << c.what;
    }
    EXPECT_EQ(view->GetCamera()->IsAnimating(), c.cruising) << c.what;
    // The cruise ends with the view's animation timer; stop it for the next case.
    for (int i = 0; i < 10000 && view->GetCamera()->IsAnimating(); ++i) view->GetCamera()->AnimatePosition(view);
  }
}

// ---- Keyboard navigation ------------------------------------------------------------------------------------

struct KeyCase {
  HAND_ACTION hand;
  UINT key;
  bool rightControl;
  // PreTranslateMessage returned TRUE, so the key goes no further.
  bool consumed;
  bool moves;  ///< the camera changes
};

TEST_F(ViewCommands, RightControlArrowsMoveTheCameraByHandMode) {
  frame->ShowModel(built);
  view->OnZoomAll();
  // Pan and orbit take all four arrows, zoom only up and down. Without a hand mode, without the
  // right Control or with a key that is not an arrow, the message passes on and the camera stays
  // put.
  const KeyCase cases[] = {
      {HAND_PAN, VK_LEFT, true, true, true},     {HAND_PAN, VK_RIGHT, true, true, true},
      {HAND_PAN, VK_UP, true, true, true},       {HAND_PAN, VK_DOWN, true, true, true},
      {HAND_ORBIT, VK_LEFT, true, true, true},   {HAND_ORBIT, VK_RIGHT, true, true, true},
      {HAND_ORBIT, VK_UP, true, true, true},     {HAND_ORBIT, VK_DOWN, true, true, true},
      {HAND_ZOOM, VK_UP, true, true, true},      {HAND_ZOOM, VK_DOWN, true, true, true},
      {HAND_ZOOM, VK_LEFT, true, false, false},  {HAND_ZOOM, VK_RIGHT, true, false, false},
      {HAND_NONE, VK_LEFT, true, false, false},  {HAND_PAN, VK_LEFT, false, false, false},
      {HAND_ORBIT, VK_UP, false, false, false},  {HAND_PAN, 'A', true, false, false},
  };
  // Fails here if the frame did not create the view class that SetUp asked for.
  CHandView* hands = dynamic_cast<CHandView*>(view);
  ASSERT_NE(hands, nullptr);
  for (const KeyCase& c : cases) {
    hands->SetHand(c.hand);
    // The message below carries no modifier state, so the right Control key is reported to the
    // platform layer separately. Passing false also releases the key that an earlier case left
    // down.
    platform::ui::detail::TrackKeyEvent(kXkControlR, c.rightControl);
    double before[3], after[3];
    view->GetCamera()->GetEyePos(&before[0], &before[1], &before[2]);
    MSG msg{};
    msg.hwnd = view->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = c.key;
    EXPECT_EQ(frame->PreTranslateMessage(&msg) != FALSE, c.consumed) << c.hand << " " << c.key;
    view->GetCamera()->GetEyePos(&after[0], &after[1], &after[2]);
    // Exact comparison is intended: an untouched camera returns the same three numbers, and any
    // difference counts as a move.
    const bool moved = before[0] != after[0] || before[1] != after[1] || before[2] != after[2];
    EXPECT_EQ(moved, c.moves) << c.hand << " " << c.key;
  }
  // The tracked key state outlasts the loop, so the key is released before Escape is tried and
  // before other tests run.
  platform::ui::detail::TrackKeyEvent(kXkControlR, false);
  // Escape goes on to the rest of the pre-translation.
  MSG esc{};
  esc.hwnd = view->m_hWnd;
  esc.message = WM_KEYDOWN;
  esc.wParam = VK_ESCAPE;
  EXPECT_FALSE(frame->PreTranslateMessage(&esc));
}

}  // namespace
