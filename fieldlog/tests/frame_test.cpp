// Fieldlog's frame on the plan side: start-up layout, the typed keywords and the command dispatch, and the
// survey import on the example survey database (symbols at their plan positions, failures that keep the
// plan, an import while a command runs, the connection's path check and password), and the plan fitted
// whole, labels included, after the import and after 全屏, and kept fitted through resizes until the user
// zooms or pans.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "boreframe/data/survey_catalog.h"
#include "draftkit/commands/arc_commands.h"
#include "draftkit/commands/grid_commands.h"
#include "draftkit/commands/net_commands.h"
#include "draftkit/commands/net_edit_commands.h"
#include "draftkit/store/graph_entity.h"
#include "draftkit/view/cmd_map.h"
#include "fieldlog/dlg_3d_window.h"
#include "fieldlog/query_commands.h"
#include "fieldlog/survey_grid_data.h"
#include "frame_fixture.h"
#include "platform/tests/ui_waits.h"
#include "storekit/ado_database.h"
#include "storekit/ado_query.h"
#include "storekit/ado_recordset.h"

namespace fieldlogtest {
namespace {

template <class T>
bool Is(CDtWorkEx* work) {
  return dynamic_cast<T*>(work) != nullptr;
}

std::vector<CBoreholeSymbol*> Symbols(CSurveyGridData* store) {
  CTqDataBase::GouJianList all;
  store->GetGouJianListAll(all);
  std::vector<CBoreholeSymbol*> symbols;
  for (POSITION pos = all.GetHeadPosition(); pos != nullptr;) {
    CGouJianEx* gj = all.GetNext(pos);
    if (gj->QueryBasicType() == kBoreholeSymbolType) symbols.push_back(dynamic_cast<CBoreholeSymbol*>(gj));
  }
  return symbols;
}

struct Row {
  double x, y;
};

/// The boreholes of project 1 of the example database as the file holds them: name to survey x, y.
std::map<std::string, Row> ExampleBoreholes() {
  std::map<std::string, Row> rows;
  CADODatabase db;
  EXPECT_TRUE(boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, ""));
  CADORecordset rs;
  EXPECT_TRUE(rs.Open(&db, CADOQuery("z_ZuanKong").WhereEqual("GCSY", CADOVariant(1L)), 0));
  for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext()) {
    CString name;
    Row row{};
    rs.GetFieldValue("ZKBH", name);
    rs.GetFieldValue("ZKX", row.x);
    rs.GetFieldValue("ZKY", row.y);
    rows[name.Str()] = row;
  }
  rs.Close();
  db.Close();
  return rows;
}

/// A copy of the example database in the work folder under `name`.
CString CopyExample(CTempWorkFolder& work, const char* name) {
  std::filesystem::copy_file(EXAMPLE_SURVEY_DB, work.Native(name));
  return work.Gbk() + name;
}

TEST_F(FrameTest, StartsWithHiddenScreenMenuAndBothToolbarsOnTheTopRow) {
  EXPECT_EQ(frame->m_bShowScrnMenu, 0);
  // The drawing column takes the whole width: the screen menu's column has none.
  CRect planRect, menuRect;
  view->GetWindowRect(&planRect);
  frame->GetScrMenuView()->GetWindowRect(&menuRect);
  EXPECT_LE(menuRect.Width(), 1);
  EXPECT_GT(planRect.Width(), 1000 - frame->m_nScrnMenuWidth);
  UINT programSide = 0, viewSide = 0;
  int programRow = -1, viewRow = -2, programPos = -1, viewPos = -1;
  ASSERT_TRUE(frame->GetBarDockPosition(&frame->m_wndProgramBar, &programSide, &programRow, &programPos));
  ASSERT_TRUE(frame->GetBarDockPosition(&frame->m_wndToolBar, &viewSide, &viewRow, &viewPos));
  EXPECT_EQ(programSide, static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(viewSide, programSide);
  EXPECT_EQ(viewRow, programRow);
  EXPECT_EQ(viewPos, programPos + 1);
  EXPECT_EQ(frame->m_wndProgramBar.GetCount(), 3);
  // An empty plan store that the plan view shows, and two hidden 3D windows.
  ASSERT_NE(frame->m_pGridData, nullptr);
  EXPECT_EQ(view->m_pDataBase, frame->m_pGridData);
  ASSERT_NE(frame->m_pZKWindow, nullptr);
  ASSERT_NE(frame->m_pModelWindow, nullptr);
  EXPECT_FALSE(frame->m_pZKWindow->IsWindowVisible());
  EXPECT_FALSE(frame->m_pModelWindow->IsWindowVisible());
}

TEST_F(FrameTest, EachIdStartsItsOwnCommandOnTheStoreAndView) {
  const struct {
    int id;
    bool (*is)(CDtWorkEx*);
  } cases[] = {
      {0x60002, &Is<CCmdAddNetLine>},    {0x60004, &Is<CCmdAddRect>},       {0x60006, &Is<CCmdAddArc>},
      {0x60007, &Is<CCmdAddArcBy3P>},    {0x60008, &Is<CCmdAddOrthoGrid>},  {0x60009, &Is<CCmdAddArcGrid>},
      {0x70001, &Is<CCmdMoveNetLine>},   {0x70003, &Is<CCmdRotateNetLine>}, {0x70004, &Is<CCmdMirrorNetLine>},
      {0x70005, &Is<CCmdDelNetLine>},    {0x70006, &Is<CCmdDelNetNode>},    {0x80001, &Is<CCmdQueryZKZZT>},
      {0x80002, &Is<CCmdQueryPouMian>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The grid commands open their data dialog first: the command is checked while it is up (a cancelled
    // dialog ends it).
    const bool grid = c.id == 0x60008 || c.id == 0x60009;
    bool checked = false;
    const auto check = [&](CDtWorkEx* work) {
      ASSERT_NE(work, nullptr);
      EXPECT_TRUE(c.is(work));
      EXPECT_EQ(work->m_pDataBase, frame->m_pGridData);
      EXPECT_EQ(work->m_pView, view);
      checked = true;
    };
    if (grid)
      ui.QueueDialog([&](platform::IModalDialog& d) {
        check(view->GetCurWork());
        d.PressButton(IDCANCEL);
      });
    frame->InvokeCommand(c.id, 0);
    HandlePosted();
    // The editing commands first run a selection: the command waits under it on the view's stack.
    CDtWorkEx* current = view->GetCurWork();
    if (current != nullptr && view->IsStockObject(current) && !view->m_stack.IsEmpty())
      current = view->m_stack.GetHead().m_pWork;
    if (!grid) check(current);
    EXPECT_TRUE(checked);
    EXPECT_EQ(frame->GetLastCommand(), c.id);
    view->ReSetToInitialState(1);
  }
  // Ids between them start nothing but are still the last command.
  for (int id : {0x60003, 0x60005, 0x70002, 0x80003}) {
    SCOPED_TRACE(id);
    frame->InvokeCommand(id, 0);
    EXPECT_EQ(view->GetCurWork(), nullptr);
    EXPECT_EQ(frame->GetLastCommand(), id);
  }
}

TEST_F(FrameTest, KeywordsFollowThePlatformsInOrderWithFlagZero) {
  const std::vector<std::pair<std::string, int>> expected = {
      {"Line", 0x60002},    {"L", 0x60002},     {"Arc", 0x60006},     {"A", 0x60006},      {"Arc3", 0x60007},
      {"A3", 0x60007},      {"Rect", 0x60004},  {"Rc", 0x60004},      {"Orthogrid", 0x60008}, {"Og", 0x60008},
      {"Arcgrid", 0x60009}, {"Ag", 0x60009},    {"Move", 0x70001},    {"M", 0x70001},      {"Rotate", 0x70003},
      {"Ro", 0x70003},      {"Mirror", 0x70004}, {"Mi", 0x70004},     {"DelLine", 0x70005}, {"Dl", 0x70005},
      {"DelNode", 0x70006}, {"Dn", 0x70006}};
  constexpr int kBasic = 8;  // Pan, P, Zoom, Z, Undo, U, Redo, Re
  ASSERT_EQ(g_cCmdMap.GetCount(), kBasic + static_cast<int>(expected.size()));
  EXPECT_EQ(std::string(g_cCmdMap.GetAt(0).m_strCommand.Str()), "Pan");
  for (size_t i = 0; i < expected.size(); ++i) {
    const CCmdItem& item = g_cCmdMap.GetAt(kBasic + static_cast<int>(i));
    EXPECT_EQ(std::string(item.m_strCommand.Str()), expected[i].first);
    EXPECT_EQ(item.m_nCmdID, expected[i].second);
    EXPECT_EQ(item.m_nFlag, 0);
  }

  // "L" and "Line" typed on the command line start the same command.
  for (const char* typed : {"L", "Line"}) {
    SCOPED_TRACE(typed);
    Type(typed);
    EXPECT_TRUE(Is<CCmdAddNetLine>(view->GetCurWork()));
    EXPECT_EQ(frame->GetLastCommand(), 0x60002);
    view->ReSetToInitialState(1);
  }
}

TEST_F(FrameTest, ImportPutsOneSymbolPerBoreholeAtItsPlanPosition) {
  ImportFirstProject(EXAMPLE_SURVEY_DB);
  EXPECT_EQ(ui.PendingDialogs(), 0u);

  const std::map<std::string, Row> rows = ExampleBoreholes();
  ASSERT_FALSE(rows.empty());
  double x0 = rows.begin()->second.x, y0 = rows.begin()->second.y;
  for (const auto& row : rows) x0 = std::min(x0, row.second.x), y0 = std::min(y0, row.second.y);
  EXPECT_NEAR(g_pSurveyGeoInfo->m_dX0, x0, 1e-6);
  EXPECT_NEAR(g_pSurveyGeoInfo->m_dY0, y0, 1e-6);
  EXPECT_EQ(g_pSurveyGeoInfo->m_dScale, 1000.0);

  const std::vector<CBoreholeSymbol*> symbols = Symbols(frame->m_pGridData);
  ASSERT_EQ(symbols.size(), rows.size());
  ASSERT_EQ(symbols.size(), g_pSurveyGeoInfo->m_vecZuanKong.size());
  for (CBoreholeSymbol* symbol : symbols) {
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(symbol->m_pZuanKong, nullptr);
    const auto row = rows.find(symbol->m_pZuanKong->m_strName.Str());
    ASSERT_NE(row, rows.end()) << symbol->m_pZuanKong->m_strName;
    EXPECT_NEAR(symbol->m_pZuanKong->m_dX, (row->second.x - x0) * 1000.0, 1e-3);
    EXPECT_NEAR(symbol->m_pZuanKong->m_dY, (row->second.y - y0) * 1000.0, 1e-3);
  }
  EXPECT_EQ(view->m_pDataBase, frame->m_pGridData);
  EXPECT_NE(g_pSurveyGeoInfo->m_pZuanKongData, nullptr);
  // The symbols are the plan's start, not a step to undo.
  EXPECT_FALSE(frame->m_pGridData->CanUndo());
}

/// Every stroke and label of every symbol, through the view's transform, inside the client area, and the
/// plan filling most of the window along its longer side.
void ExpectWholePlanShown(CFieldlogView* view, const std::vector<CBoreholeSymbol*>& symbols) {
  CRect client;
  view->GetClientRect(&client);
  CFCoor coor;
  view->_Fun_GetCurrShow(&coor);
  CRect all(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (CBoreholeSymbol* symbol : symbols) {
    CDrawGraph drawn;
    ASSERT_EQ(symbol->DrawGraph(&drawn), 1);
    CFRect r = drawn.GetFrect();
    r.Normalize();
    for (const CFPoint& p : {CFPoint(r.x1, r.y1, 0.0f), CFPoint(r.x2, r.y2, 0.0f)}) {
      const CPoint px = coor.FPtoDP(p);
      all.left = std::min(all.left, px.x), all.right = std::max(all.right, px.x);
      all.top = std::min(all.top, px.y), all.bottom = std::max(all.bottom, px.y);
    }
  }
  EXPECT_GE(all.left, client.left);
  EXPECT_GE(all.top, client.top);
  EXPECT_LE(all.right, client.right);
  EXPECT_LE(all.bottom, client.bottom);
  EXPECT_GE(std::max(static_cast<double>(all.Width()) / client.Width(),
                     static_cast<double>(all.Height()) / client.Height()),
            0.85);
}

TEST_F(FrameTest, ThePlanOpensWholeAfterTheImportAndAfterShowAll) {
  ImportFirstProject(EXAMPLE_SURVEY_DB);
  const std::vector<CBoreholeSymbol*> symbols = Symbols(frame->m_pGridData);
  ASSERT_FALSE(symbols.empty());
  for (bool showAll : {false, true}) {
    SCOPED_TRACE(showAll ? "after 全屏" : "after the import");
    if (showAll) Command(ID_TQ_SHOWALL);
    platformtest::WaitForRepaint(*view);
    ExpectWholePlanShown(view, symbols);
  }
}

TEST_F(FrameTest, TheFittedPlanStaysFittedThroughResizesUntilTheUserMovesIt) {
  // The program imports in its maximized frame; the user then makes the window smaller and maximizes it
  // again.
  Resize([&] { frame->ShowWindow(SW_SHOWMAXIMIZED); });
  ImportFirstProject(EXAMPLE_SURVEY_DB);
  const std::vector<CBoreholeSymbol*> symbols = Symbols(frame->m_pGridData);
  ASSERT_FALSE(symbols.empty());
  const int savedViews = view->m_nSavedCount;
  const struct {
    const char* name;
    int width, height;  // 0: maximized
  } kSizes[] = {{"1100 x 700", 1100, 700}, {"maximized again", 0, 0}, {"taller", 800, 900}, {"wider", 1250, 600}};
  for (const auto& size : kSizes) {
    SCOPED_TRACE(size.name);
    Resize([&] {
      if (size.width == 0)
        frame->ShowWindow(SW_SHOWMAXIMIZED);
      else
        frame->MoveWindow(0, 0, size.width, size.height);
    });
    ExpectWholePlanShown(view, symbols);
  }
  // The refits are no views of the user's: the previous-view list is as the import left it.
  EXPECT_EQ(view->m_nSavedCount, savedViews);

  // Zoomed or panned by the user, the plan keeps its transform through a resize.
  for (bool pan : {false, true}) {
    SCOPED_TRACE(pan ? "panned" : "zoomed");
    Command(ID_TQ_SHOWALL);
    if (pan)
      view->_Fun_ShowMove(CFPoint(0.0f, 0.0f, 0.0f), CFPoint(5000.0f, 0.0f, 0.0f));
    else
      view->_Svr_ShowZoomIn();
    CFCoor before;
    view->_Fun_GetCurrShow(&before);
    Resize([&] { frame->MoveWindow(0, 0, 900, 650); });
    CFCoor after;
    view->_Fun_GetCurrShow(&after);
    EXPECT_EQ(after.m_fScale, before.m_fScale);
    EXPECT_EQ(after.m_ptOrigin.x, before.m_ptOrigin.x);
    EXPECT_EQ(after.m_ptOrigin.y, before.m_ptOrigin.y);
    Resize([&] { frame->MoveWindow(0, 0, 1000, 700); });
  }
}

TEST_F(FrameTest, FailedOrCancelledImportsKeepPlanAndThreeDData) {
  ImportFirstProject(EXAMPLE_SURVEY_DB);
  CSurveyGridData* store = frame->m_pGridData;
  CStratomillData* boreholes = g_pSurveyGeoInfo->m_pZuanKongData;
  const size_t count = Symbols(store).size();
  const double x0 = g_pSurveyGeoInfo->m_dX0;
  ASSERT_GT(count, 0u);
  ASSERT_NE(boreholes, nullptr);

  std::ofstream(work.Native("empty.sqlite")) << "";
  const std::string bare = work.Native("bare.sqlite");
  ASSERT_EQ(std::system((std::string(SQLITE3_PROGRAM) + " '" + bare + "' 'CREATE TABLE other(a);'").c_str()), 0);

  const auto importFile = [&](const CString& path) {
    ui.QueueFile(path);
    Command(ID_IMPORT_SURVEY);
  };
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"cancelled file dialog", [&] { importFile(""); }},
      {"missing file", [&] { importFile(work.Gbk() + "none.sqlite"); }},
      {"not a database", [&] { importFile(work.Gbk() + "empty.sqlite"); }},
      {"database without the survey tables", [&] { importFile(work.Gbk() + "bare.sqlite"); }},
      {"cancelled project dialog",
       [&] {
         ui.QueueDialog([](platform::IModalDialog& d) { d.PressButton(IDCANCEL); });
         importFile(EXAMPLE_SURVEY_DB);
       }},
      {"unknown project",
       [&] {
         CADODatabase db;
         ASSERT_TRUE(boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, ""));
         EXPECT_EQ(frame->ImportProject(db, 999), 0);
         db.Close();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.run();
    EXPECT_EQ(ui.PendingDialogs(), 0u);
    EXPECT_EQ(frame->m_pGridData, store);
    EXPECT_EQ(view->m_pDataBase, store);
    EXPECT_EQ(Symbols(store).size(), count);
    EXPECT_EQ(g_pSurveyGeoInfo->m_pZuanKongData, boreholes);
    EXPECT_EQ(g_pSurveyGeoInfo->m_dX0, x0);
  }
}

TEST_F(FrameTest, ImportWhileALineCommandRunsEndsItAndLaterCommandsUseTheNewStore) {
  Type("L");
  Type("1000,1000");
  ASSERT_TRUE(Is<CCmdAddNetLine>(view->GetCurWork()));
  CSurveyGridData* before = frame->m_pGridData;

  ImportFirstProject(EXAMPLE_SURVEY_DB);
  ASSERT_NE(frame->m_pGridData, before);
  EXPECT_EQ(view->GetCurWork(), nullptr);
  EXPECT_EQ(view->m_pDataBase, frame->m_pGridData);
  EXPECT_FALSE(Symbols(frame->m_pGridData).empty());

  // The plan repaints and takes a new command on the new store.
  view->Invalidate(TRUE);
  platformtest::WaitForRepaint(*view);
  Type("Line");
  ASSERT_TRUE(Is<CCmdAddNetLine>(view->GetCurWork()));
  EXPECT_EQ(view->GetCurWork()->m_pDataBase, frame->m_pGridData);
}

TEST_F(FrameTest, PathWithSemicolonIsRefusedAndThePasswordIsNeverShown) {
  const CString odd = CopyExample(work, "a;b.sqlite");
  ui.QueueFile(odd);
  Command(ID_IMPORT_SURVEY);
  for (const auto& event : ui.Events()) EXPECT_NE(event.kind, platform::CScriptedUi::kDialog);
  EXPECT_TRUE(Symbols(frame->m_pGridData).empty());
  EXPECT_EQ(g_pSurveyGeoInfo->m_pZuanKongData, nullptr);

  // A project that fails and one that imports, with the settings' password: it appears nowhere.
  CADODatabase db;
  ASSERT_TRUE(boreframe::OpenSurveyFile(db, EXAMPLE_SURVEY_DB, 0, settingsPath));
  frame->ImportProject(db, 999);
  db.Close();
  ImportFirstProject(EXAMPLE_SURVEY_DB);
  EXPECT_FALSE(Symbols(frame->m_pGridData).empty());
  EXPECT_EQ(AllShownText().find(kSecret), std::string::npos);
}

/// A frame whose base cannot make its panes (no drawing view class).
class CPanelessFrame : public CMainFrame {
  DECLARE_DYNCREATE(CPanelessFrame)

 public:
  CRuntimeClass* GetGraphicView() override { return nullptr; }
};
IMPLEMENT_DYNCREATE(CPanelessFrame, CMainFrame)

TEST(FrameCreation, FrameWithoutPanesIsNotCreated) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  g_pSurveyGeoInfo = new CSurveyGeoInfo;
  auto* app = new CWinApp("Fieldlog");
  app->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CFieldlogDoc),
                                             RUNTIME_CLASS(CPanelessFrame), RUNTIME_CLASS(CFieldlogView)));
  app->OnFileNew();
  platformtest::WaitForDestroyedWindows();
  EXPECT_EQ(dynamic_cast<CMainFrame*>(app->m_pMainWnd), nullptr);
  if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
  platformtest::WaitForDestroyedWindows();
  delete app;
  delete g_pSurveyGeoInfo;
  g_pSurveyGeoInfo = nullptr;
  platform::SetUiProvider(nullptr);
}

}  // namespace
}  // namespace fieldlogtest
