// Fieldlog's main road, in-process under the toolkit with every dialog played by the scripted provider:
// the program starts (screen menu hidden, both toolbars on one row); the survey import of the example
// database puts one symbol per borehole; "Og", the grid dialog accepted and a typed insertion point lay a
// grid that the store holds, one undo step away; the model build succeeds; the column chart at a borehole
// and a section along three typed points, closed with the right button, reach the viewer, which saves
// each as DXF through its own command for road_check.py (ezdxf); closing ends the session log; no other
// message box appears.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "boreframe/data/dlg_gcsel.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "draftkit/store/net_line.h"
#include "draftkit/store/net_node.h"
#include "draftkit/tests/temp_work_folder.h"
#include "draftkit/view/prompt_view.h"
#include "draftkit/view/scr_menu.h"
#include "fieldlog/fieldlog_app.h"
#include "fieldlog/fieldlog_view.h"
#include "fieldlog/main_frame.h"
#include "fieldlog/resources.h"
#include "fieldlog/survey_geo_info.h"
#include "fieldlog/survey_grid_data.h"
#include "platform/core/encoding.h"
#include "platform/core/profile.h"
#include "platform/core/ui_provider.h"
#include "platform/tests/ui_waits.h"
#include "platform/ui/win_app.h"
#include "scenecore/view/dlg_show_dxf3d.h"

#ifndef EXAMPLE_SURVEY_DB
#error "EXAMPLE_SURVEY_DB names the example database in the build tree"
#endif
#ifndef ROAD_CHECK_SCRIPT
#error "ROAD_CHECK_SCRIPT names the DXF checker"
#endif

namespace {

/// Template id of the orthogonal grid dialog and of the drawing viewer.
constexpr UINT kOrthoGridDialog = 139;
constexpr UINT kViewerDialog = 10028;

/// Runs the checker on a saved drawing with the system's python (where python3-ezdxf is installed).
/// \return its exit code, with its report in `report`
int Check(const std::vector<std::string>& args, std::string& report) {
  std::string command = "/usr/bin/python3 '" ROAD_CHECK_SCRIPT "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) report += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Join(const std::vector<int>& values) {
  std::string out;
  for (int v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
  return out;
}

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("fieldlog_road_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    platform::AppProfile().SetFolder(platform::PathFromNative((folder / "profile").c_str()));
    platform::SetUiProvider(&ui);
  }
  void TearDown() override {
    if (app != nullptr) {
      if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
      platformtest::WaitForDestroyedWindows();
      app->ExitInstance();
      delete app;
    }
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    platform::AppProfile().SetFolder(nullptr);
    std::filesystem::remove_all(folder);
  }
  /// Lets the program handle what it posted (and the toolkit its waiting events).
  static void HandlePosted() { platformtest::WaitForPostedMessages(); }
  void Command(UINT id) {
    frame->SendMessage(WM_COMMAND, id, 0);
    HandlePosted();
  }
  void Type(const char* text) {
    CPromptView* prompt = frame->GetPromptView();
    prompt->m_wndCmdLine.SetWindowText(text);
    prompt->m_wndCmdLine.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    HandlePosted();
  }
  void TypePoint(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f,%.3f", x, y);
    Type(text);
  }
  /// The viewer saves the drawing it shows through its own command (the file dialog answered with
  /// `path`), then closes.
  void QueueViewerSave(const std::filesystem::path& path) {
    ui.QueueFile(platform::PathFromNative(path.c_str()));
    ui.QueueDialog([this](platform::IModalDialog& run) {
      ++viewerRuns;
      EXPECT_EQ(run.DialogTemplateId(), kViewerDialog);
      auto* viewer = dynamic_cast<CDlgShowDxf3D*>(run.DialogWindow());
      if (viewer != nullptr) viewer->m_wndGL.SendMessage(WM_COMMAND, ID_DXFWND_SAVEDXF, 0);
      run.PressButton(IDOK);
    });
  }
  int Count(BYTE type) { return frame->m_pGridData->GetGouJianCount(type); }

  CTempWorkFolder work;
  std::filesystem::path folder;
  platform::CScriptedUi ui;
  CFieldlogApp* app = nullptr;
  CMainFrame* frame = nullptr;
  int viewerRuns = 0;
};

TEST_F(Road, FromStartToClose) {
  // --- Start-up -------------------------------------------------------------------------------------------
  app = new CFieldlogApp;
  const char* argv[] = {"fieldlog"};
  app->SetCommandLine(1, argv);
  ASSERT_TRUE(app->InitInstance());
  frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  platformtest::WaitForPaint(*frame->m_pPlanView);
  CString caption;
  frame->GetWindowText(caption);
  EXPECT_EQ(caption, CString(kFieldlogTitle));
  EXPECT_EQ(frame->m_bShowScrnMenu, 0);
  CRect menuRect;
  frame->GetScrMenuView()->GetWindowRect(&menuRect);
  EXPECT_LE(menuRect.Width(), 1);
  UINT programSide = 0, viewSide = 1;
  int programRow = -1, viewRow = -2, programPos = -1, viewPos = -1;
  ASSERT_TRUE(frame->GetBarDockPosition(&frame->m_wndProgramBar, &programSide, &programRow, &programPos));
  ASSERT_TRUE(frame->GetBarDockPosition(&frame->m_wndToolBar, &viewSide, &viewRow, &viewPos));
  EXPECT_EQ(viewSide, programSide);
  EXPECT_EQ(viewRow, programRow);
  CFieldlogView* view = frame->m_pPlanView;
  ASSERT_NE(view, nullptr);
  const CString logPath = frame->GetSessionLogPath();
  ASSERT_FALSE(logPath.IsEmpty());

  // --- Survey import: one symbol per borehole at its plan position ---------------------------------------
  ui.QueueFile(EXAMPLE_SURVEY_DB);
  ui.QueueDialog([](platform::IModalDialog& run) {
    auto* chooser = dynamic_cast<CDlgGCSel*>(run.DialogWindow());
    ASSERT_NE(chooser, nullptr);
    chooser->m_ListGC.SetCurSel(0);
    run.PressButton(IDOK);
  });
  Command(ID_IMPORT_SURVEY);
  CSurveyGeoInfo* geo = g_pSurveyGeoInfo;
  ASSERT_NE(geo, nullptr);
  const size_t boreholes = geo->m_vecZuanKong.size();
  ASSERT_GE(boreholes, 3u);
  ASSERT_EQ(Count(kBoreholeSymbolType), static_cast<int>(boreholes));
  CTqDataBase::GouJianArray symbols;
  frame->m_pGridData->GetGouJianArray(kBoreholeSymbolType, &symbols);
  std::multiset<std::pair<long, long>> planned, wanted;
  for (int i = 0; i < symbols.GetSize(); ++i) {
    auto* symbol = static_cast<CBoreholeSymbol*>(symbols[i]);
    planned.emplace(std::lround(symbol->m_pZuanKong->m_dX), std::lround(symbol->m_pZuanKong->m_dY));
  }
  for (const CKvGeoZuanKong* zk : geo->m_vecZuanKong)
    wanted.emplace(std::lround(zk->m_dX * 1000.0), std::lround(zk->m_dY * 1000.0));
  EXPECT_EQ(planned, wanted);

  // --- An orthogonal grid typed in, one undo step ------------------------------------------------------------
  UINT gridDialog = 0;
  ui.QueueDialog([&gridDialog](platform::IModalDialog& run) {
    gridDialog = run.DialogTemplateId();
    run.PressButton(IDOK);
  });
  Type("Og");
  EXPECT_EQ(gridDialog, kOrthoGridDialog);
  Type("100000,50000");
  const int lines = Count(CGjNetLine::kType), nodes = Count(CGjNetNode::kType);
  EXPECT_EQ(lines, 60);  // the grid dialog's 6000*5 by 6000*5
  EXPECT_EQ(nodes, 36);
  view->_Svr_Undo();
  HandlePosted();
  EXPECT_EQ(Count(CGjNetLine::kType), 0);
  EXPECT_EQ(Count(CGjNetNode::kType), 0);
  EXPECT_EQ(Count(kBoreholeSymbolType), static_cast<int>(boreholes));
  view->_Svr_Redo();
  HandlePosted();
  EXPECT_EQ(Count(CGjNetLine::kType), lines);
  EXPECT_EQ(Count(CGjNetNode::kType), nodes);

  // --- The model -------------------------------------------------------------------------------------------
  ui.QueueAnswer(IDNO);  // no review of the linking triangles
  Command(ID_BUILD_3D_MODEL);
  ASSERT_NE(geo->m_pModelData, nullptr);

  // --- Column chart at a borehole, saved by the viewer ---------------------------------------------------------
  const CKvGeoZuanKong* hole = geo->m_vecZuanKong[1];
  ASSERT_FALSE(hole->m_vecDC.empty());
  const std::filesystem::path chart = folder / "chart.dxf";
  QueueViewerSave(chart);
  Command(ID_QUERY_ZKZZT);
  TypePoint(hole->m_dX * 1000.0, hole->m_dY * 1000.0);
  EXPECT_EQ(viewerRuns, 1);
  ASSERT_TRUE(std::filesystem::exists(chart));
  std::vector<int> layerColours;
  for (const CKvGeoZuanKongDC* layer : hole->m_vecDC) {
    const CKvGeoDiCeng* stratum = geo->GetDiCeng(layer->m_nDiCengIndex);
    layerColours.push_back(stratum != nullptr ? stratum->m_nAcadColor : CKvGeoZuanKong::kSketchUnknownColor);
  }
  char coordinates[64], collar[32];
  std::snprintf(coordinates, sizeof coordinates, "(%.0f,%.0f)", hole->m_dX, hole->m_dY);
  std::snprintf(collar, sizeof collar, "%.3f", hole->m_dLevel);
  std::string report;
  EXPECT_EQ(Check({"chart", chart.string(), Join(layerColours), coordinates, collar}, report), 0) << report;

  // --- Section along three typed points, closed with the right button ------------------------------------------
  const std::filesystem::path section = folder / "section.dxf";
  QueueViewerSave(section);
  Command(ID_QUERY_POUMIAN);
  double length = 0.0;
  for (int i = 0; i < 3; ++i) {
    const CKvGeoZuanKong* zk = geo->m_vecZuanKong[static_cast<size_t>(i)];
    TypePoint(zk->m_dX * 1000.0, zk->m_dY * 1000.0);
    if (i > 0) {
      const CKvGeoZuanKong* prev = geo->m_vecZuanKong[static_cast<size_t>(i - 1)];
      const double leg = std::hypot(zk->m_dX - prev->m_dX, zk->m_dY - prev->m_dY);
      ASSERT_GT(leg, 0.05);
      length += leg;
    }
  }
  view->OnRButtonDown(0, CPoint(20, 20));
  platformtest::WaitFor([&] { return viewerRuns == 2; });
  EXPECT_EQ(viewerRuns, 2);
  ASSERT_TRUE(std::filesystem::exists(section));
  std::vector<int> strataColours;
  for (const CKvGeoDiCeng* stratum : geo->m_vecDiCeng) strataColours.push_back(stratum->m_nAcadColor);
  char total[32];
  std::snprintf(total, sizeof total, "%.6f", length);
  report.clear();
  EXPECT_EQ(Check({"section", section.string(), total, Join(strataColours)}, report), 0) << report;

  // --- Closing ends the session log --------------------------------------------------------------------------
  frame->SendMessage(WM_CLOSE, 0, 0);
  platformtest::WaitForDestroyedWindows();
  std::vector<std::string> log;
  std::ifstream in(platform::PathToNative(logPath));
  for (std::string line; std::getline(in, line);) log.push_back(line);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3].rfind("Session ended at ", 0), 0u) << log[log.size() - 3];
  EXPECT_EQ(log[log.size() - 2], std::string(80, '='));

  // The linking question and the build's success are the only message boxes of the road.
  std::vector<std::string> boxes;
  for (const auto& box : ui.Boxes()) boxes.push_back(platform::GbkToUtf8(box.text));
  EXPECT_EQ(boxes, (std::vector<std::string>{platform::GbkToUtf8("是否人工干预三角形剖面组?"),
                                             platform::GbkToUtf8("模型生成成功!")}));
  EXPECT_EQ(ui.PendingDialogs(), 0u);
}

}  // namespace
