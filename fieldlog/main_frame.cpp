// Fieldlog's frame: creation, the typed keywords, the command dispatch and the menu commands (survey
// import, model build, 3D windows, queries).

#include "fieldlog/main_frame.h"

#include <cstdint>

#include "boreframe/data/dlg_gcsel.h"
#include "boreframe/data/survey_catalog.h"
#include "draftkit/commands/arc_commands.h"
#include "draftkit/commands/grid_commands.h"
#include "draftkit/commands/net_commands.h"
#include "draftkit/commands/net_edit_commands.h"
#include "draftkit/shared/file_utils.h"
#include "draftkit/store/tq_database.h"
#include "draftkit/view/cmd_map.h"
#include "draftkit/view/net_drawing.h"
#include "draftkit/view/prompt_view.h"
#include "draftkit/view/scr_menu.h"
#include "fieldlog/dlg_3d_window.h"
#include "fieldlog/fieldlog_view.h"
#include "fieldlog/query_commands.h"
#include "fieldlog/resources.h"
#include "fieldlog/survey_geo_info.h"
#include "fieldlog/survey_grid_data.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/win_app.h"
#include "scenecore/view/cad_frame_base.h"
#include "storekit/ado_database.h"
#include "storekit/ado_query.h"
#include "storekit/ado_recordset.h"

// Menu handlers and keywords work with command ids, which InvokeCommand turns into command
// objects; StartCommand gives each one the current store and plan view. The survey import takes
// another path: it opens the file, lets the user pick a project, detaches the 3D windows, fills a
// new store and attaches the windows again. The frame owns the store and both 3D windows, while
// the data shown in 3D belongs to g_pSurveyGeoInfo.
IMPLEMENT_DYNCREATE(CMainFrame, CTqFrameBase)

BEGIN_MESSAGE_MAP(CMainFrame, CTqFrameBase)
  ON_COMMAND(ID_IMPORT_SURVEY, OnImportSurvey)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_SURVEY, OnUpdateAlways)
  ON_COMMAND(ID_IMPORT_TERRAIN, OnImportTerrain)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_TERRAIN, OnUpdateAlways)
  ON_COMMAND(ID_BUILD_3D_MODEL, OnBuild3DModel)
  ON_UPDATE_COMMAND_UI(ID_BUILD_3D_MODEL, OnUpdateAlways)
  ON_COMMAND(ID_VIEW_3D_BOREHOLES, OnView3DBoreholes)
  ON_UPDATE_COMMAND_UI(ID_VIEW_3D_BOREHOLES, OnUpdateView3DBoreholes)
  ON_COMMAND(ID_VIEW_3D_MODEL, OnView3DModel)
  ON_UPDATE_COMMAND_UI(ID_VIEW_3D_MODEL, OnUpdateView3DModel)
  ON_COMMAND(ID_QUERY_ZKZZT, OnQueryZKZZT)
  ON_UPDATE_COMMAND_UI(ID_QUERY_ZKZZT, OnUpdateQuery)
  ON_COMMAND(ID_QUERY_POUMIAN, OnQueryPouMian)
  ON_UPDATE_COMMAND_UI(ID_QUERY_POUMIAN, OnUpdateQuery)
END_MESSAGE_MAP()

namespace {

/// The survey database files the import offers: Access files and their SQLite form.
constexpr const char* kSurveyFileFilter = "勘察数据库文件(*.mdb)|*.mdb;*.sqlite||";

/// Makes a hidden, centred 3D window of this frame.
CDlg3DWindow* Make3DWindow(CWnd* parent) {
  // The object is returned even when its window could not be created; AttachModelToWindow then
  // finds no embedded frame and does nothing, and Destroy3DWindow just deletes the object.
  auto* window = new CDlg3DWindow(parent);
  window->Create(IDD_3D_WINDOW, parent);
  if (window->GetSafeHwnd() != nullptr) {
    window->CenterWindow();
    window->ShowWindow(SW_HIDE);
  }
  return window;
}

// Takes the pointer by reference and nulls it, so a repeated call does nothing.
void Destroy3DWindow(CDlg3DWindow*& window) {
  if (window == nullptr) return;
  if (window->GetSafeHwnd() != nullptr) window->DestroyWindow();
  delete window;
  window = nullptr;
}

// BoreholeData and ModelData read the pointers anew on each call, because an import can replace
// the data. A null answer covers both a missing geology object and one without that data.
CStratomillData* BoreholeData() { return g_pSurveyGeoInfo != nullptr ? g_pSurveyGeoInfo->m_pZuanKongData : nullptr; }
CStratomillData* ModelData() { return g_pSurveyGeoInfo != nullptr ? g_pSurveyGeoInfo->m_pModelData : nullptr; }

}  // namespace

CMainFrame::CMainFrame() { m_strSettingsPath = GetModulePath() + "/Stratomill.ini"; }

CMainFrame::~CMainFrame() {
  // The platform's current store must not outlive the store.
  if (g_pCurDataBase == m_pGridData) g_pCurDataBase = nullptr;
  // Both globals are cleared only when they name this frame's store; a different current store is
  // left alone.
  if (g_pCurGridData == m_pGridData) g_pCurGridData = nullptr;
  delete m_pGridData;
  m_pGridData = nullptr;
  // Destroying a 3D window runs the embedded view's OnDestroy, which may write to the attached
  // data's m_pFrame. The geology object must therefore outlive this frame, as
  // CFieldlogApp::ExitInstance ensures by deleting it afterwards.
  Destroy3DWindow(m_pModelWindow);
  Destroy3DWindow(m_pZKWindow);
}

// ---- Creation --------------------------------------------------------------------------------------------------

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // The framework's OnCreate calls OnCreateClient, so the panes, the store and the 3D windows
  // already exist when the bars are made below. A FALSE from OnCreateClient ends here as -1.
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;

  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
  if (!m_wndProgramBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndProgramBar.LoadToolBar(IDR_PROGRAMBAR))
    return -1;
  m_wndProgramBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  // Docked first, because the platform's toolbar is then placed relative to this bar.
  DockControlBar(&m_wndProgramBar);

  // The platform's view toolbar on the same row, directly right of the program toolbar.
  if (CTqFrameBase::CreateToolBar() == 1) DockControlBarLeftOf(this, &m_wndToolBar, &m_wndProgramBar);
  CTqFrameBase::CreateStatusBar();

  ShowWindow(SW_SHOWMAXIMIZED);
  SetWindowText(kFieldlogTitle);
  return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  // Without its panes the frame has no plan view to work on: it is not created.
  if (!CTqFrameBase::OnCreateClient(lpcs, pContext)) return FALSE;

  m_pModelWindow = Make3DWindow(this);
  m_pZKWindow = Make3DWindow(this);

  // Set while the frame is still being created; CFieldlogApp::InitInstance later takes a null main
  // window for a failed start.
  if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = this;

  if (CPromptView* prompt = GetPromptView()) prompt->m_pFrame = this;
  if (CScrMenuView* menu = GetScrMenuView()) menu->m_pFrame = this;
  if (m_pDtView != nullptr) m_pDtView->m_pFrame = this;
  m_pPlanView = dynamic_cast<CFieldlogView*>(GetDtView());

  // m_pPlanView has to be set before this call, otherwise ReplaceStore would skip handing the
  // store to the view. It also makes m_pGridData non-null for UndoInit below.
  ReplaceStore(new CSurveyGridData);

  PrepareCommands();
  AddCommandKeywords();
  m_pGridData->UndoInit();
  return TRUE;
}

void CMainFrame::ActivateFrame(int nCmdShow) {
  ShowScrnMenu(0);
  CTqFrameBase::ActivateFrame(nCmdShow);
}

// OnCreateClient casts the graphic pane to CFieldlogView, so a class not derived from it would
// leave m_pPlanView null.
CRuntimeClass* CMainFrame::GetGraphicView() { return RUNTIME_CLASS(CFieldlogView); }

// Takes ownership of `store`, which must be neither null nor the current store: the old one is
// deleted at the end. On the first call the old pointer is null and the delete does nothing.
void CMainFrame::ReplaceStore(CSurveyGridData* store) {
  CSurveyGridData* old = m_pGridData;
  // A running command, the selection and the view port may point into the old store: they end first.
  if (m_pPlanView != nullptr) m_pPlanView->ReSetToInitialState(1);
  store->m_pFrame = this;
  m_pGridData = store;
  SwitchContainer(store, 1);
  if (m_pPlanView != nullptr) {
    m_pPlanView->m_pDataBase = store;
    m_pPlanView->GetViewPortMap().RemoveAll();
    m_pPlanView->InvalidateView(1);
  }
  // Deleted last, once the frame and the plan view point to the new store.
  delete old;
}

// Null detaches the window concerned. Each call also zooms the view to its full extent, so
// attaching the same data again discards the user's zoom.
void CMainFrame::AttachWindows(CStratomillData* boreholes, CStratomillData* model) {
  if (m_pZKWindow != nullptr) AttachModelToWindow(m_pZKWindow, boreholes);
  if (m_pModelWindow != nullptr) AttachModelToWindow(m_pModelWindow, model);
}

// ---- Typed commands and dispatch -------------------------------------------------------------------------------

void CMainFrame::PrepareCommands() {}

// Long and short forms share one id: "Line" and "L" both give kCmdAddNetLine, which InvokeCommand
// passes to DoCommand_AddNetLine. The two queries have no entry in this table; their menu handlers
// start them.
void CMainFrame::AddCommandKeywords() {
  g_cCmdMap.AddBasicCommands();
  static const struct {
    const char* name;
    int id;
  } kKeywords[] = {
      {"Line", kCmdAddNetLine},       {"L", kCmdAddNetLine},        {"Arc", kCmdAddArc},
      {"A", kCmdAddArc},              {"Arc3", kCmdAddArcBy3P},     {"A3", kCmdAddArcBy3P},
      {"Rect", kCmdAddRect},          {"Rc", kCmdAddRect},          {"Orthogrid", kCmdAddOrthoGrid},
      {"Og", kCmdAddOrthoGrid},       {"Arcgrid", kCmdAddArcGrid},  {"Ag", kCmdAddArcGrid},
      {"Move", kCmdMoveNetLine},      {"M", kCmdMoveNetLine},       {"Rotate", kCmdRotateNetLine},
      {"Ro", kCmdRotateNetLine},      {"Mirror", kCmdMirrorNetLine}, {"Mi", kCmdMirrorNetLine},
      {"DelLine", kCmdDelNetLine},    {"Dl", kCmdDelNetLine},       {"DelNode", kCmdDelNetNode},
      {"Dn", kCmdDelNetNode},
  };
  for (const auto& keyword : kKeywords) g_cCmdMap.AddCommandMap(keyword.name, keyword.id, 0);
}

// The last command recorded by the base call matters to the plan view: GetSnapPointByObject offers
// a polyline's own vertices only while the net-line command is the last one.
void CMainFrame::InvokeCommand(int id, int flag) {
  switch (id) {
    case kCmdAddNetLine: DoCommand_AddNetLine(); break;
    case kCmdAddArc: DoCommand_AddArc(); break;
    case kCmdAddArcBy3P: DoCommand_AddArcBy3P(); break;
    case kCmdAddRect: DoCommand_AddRect(); break;
    case kCmdAddOrthoGrid: DoCommand_AddOrthoGrid(); break;
    case kCmdAddArcGrid: DoCommand_AddArcGrid(); break;
    case kCmdMoveNetLine: DoCommand_MoveNetLine(); break;
    case kCmdRotateNetLine: DoCommand_RotateNetLine(); break;
    case kCmdMirrorNetLine: DoCommand_MirrorNetLine(); break;
    case kCmdDelNetLine: DoCommand_DelNetLine(); break;
    case kCmdDelNetNode: DoCommand_DelNetNode(); break;
    case kCmdQueryZKZZT: DoCommand_QueryZKZZT(); break;
    case kCmdQueryPouMian: DoCommand_QueryPouMian(); break;
    default: break;
  }
  // Every id, listed or not, is recorded as the last command; the platform runs its own.
  CTqFrameBase::InvokeCommand(id, flag);
}

template <class Cmd>
void CMainFrame::StartCommand() {
  // Tested before anything is allocated or started, so a missing store or view leaves no undo step
  // behind.
  if (m_pGridData == nullptr || m_pPlanView == nullptr) return;
  Cmd* command = new Cmd(m_pGridData, m_pPlanView);
  m_pGridData->Start();  // one command, one undo step
  // The fields are filled before DoWork, which may already run the command. A class used as Cmd
  // needs both members and a constructor taking store and view.
  command->m_pView = m_pPlanView;
  command->m_pDataBase = m_pGridData;
  m_pPlanView->DoWork(command);  // the view owns the command from now on
}

void CMainFrame::DoCommand_AddNetLine() { StartCommand<CCmdAddNetLine>(); }
void CMainFrame::DoCommand_AddArc() { StartCommand<CCmdAddArc>(); }
void CMainFrame::DoCommand_AddArcBy3P() { StartCommand<CCmdAddArcBy3P>(); }
void CMainFrame::DoCommand_AddRect() { StartCommand<CCmdAddRect>(); }
void CMainFrame::DoCommand_AddOrthoGrid() { StartCommand<CCmdAddOrthoGrid>(); }
void CMainFrame::DoCommand_AddArcGrid() { StartCommand<CCmdAddArcGrid>(); }
void CMainFrame::DoCommand_MoveNetLine() { StartCommand<CCmdMoveNetLine>(); }
void CMainFrame::DoCommand_RotateNetLine() { StartCommand<CCmdRotateNetLine>(); }
void CMainFrame::DoCommand_MirrorNetLine() { StartCommand<CCmdMirrorNetLine>(); }
void CMainFrame::DoCommand_DelNetLine() { StartCommand<CCmdDelNetLine>(); }
void CMainFrame::DoCommand_DelNetNode() { StartCommand<CCmdDelNetNode>(); }
// The queries use the same template as the drawing commands, so they too call Start() on the
// store.
void CMainFrame::DoCommand_QueryZKZZT() { StartCommand<CCmdQueryZKZZT>(); }
void CMainFrame::DoCommand_QueryPouMian() { StartCommand<CCmdQueryPouMian>(); }

// ---- Survey import ---------------------------------------------------------------------------------------------

void CMainFrame::OnImportSurvey() {
  CFileDialog fileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSurveyFileFilter, this);
  if (fileDialog.DoModal() != IDOK) return;
  const CString path = fileDialog.GetPathName();

  // The connection text (with the password of the settings) is made and used inside the opening only; a
  // path that could carry connection attributes of its own is refused there.
  CADODatabase database;
  // Declared after the database, so it is destroyed before the connection it reads from, on the
  // early return as well.
  CADORecordset projects;
  if (!OpenSurveyProjects(database, projects, path, m_strSettingsPath)) return;
  CDlgGCSel chooser;
  chooser.m_strArrayGC.RemoveAll();
  chooser.m_nArrayGC.RemoveAll();
  for (projects.MoveFirst(); !projects.IsEof(); projects.MoveNext()) {
    CString name;
    projects.GetFieldValue("GCMC", name);
    // Declared inside the loop, so a field that leaves it unwritten gives 0 and not the previous
    // record's number.
    int number = 0;
    projects.GetFieldValue("GCSY", number);
    // The two arrays are filled in step: the third record lands at index 2 in both, which keeps
    // each name paired with its number.
    chooser.m_strArrayGC.Add(name);
    chooser.m_nArrayGC.Add(static_cast<int32_t>(number));
  }
  // The project list is closed before the import uses the same connection.
  projects.Close();

  // Cancelling skips ImportProject altogether, so the plan and the 3D windows stay as they were;
  // the database is closed either way.
  if (chooser.DoModal() == IDOK && g_pSurveyGeoInfo != nullptr) ImportProject(database, chooser.m_nSelGC);
  database.Close();
}

// On TRUE both the database and the record set are open and the caller closes them. On FALSE the
// database has been closed and the user has already seen the reason, so the caller just returns.
BOOL CMainFrame::OpenSurveyProjects(CADODatabase& database, CADORecordset& projects, const char* path,
                                    const char* settingsPath) {
  CString text;
  if (!boreframe::OpenSurveyFile(database, path, 0, settingsPath)) {
    text.Format(kSurveyOpenFailed, path);
    if (!database.GetLastErrorString().IsEmpty()) text += "\n" + database.GetLastErrorString();
  } else if (!projects.Open(&database, CADOQuery("x_GongCheng"), 0)) {
    text.Format(kSurveyNoProjects, path);
    // The error text is collected before the Close calls, while the objects still hold the failed
    // state.
    if (!projects.GetLastErrorString().IsEmpty()) text += "\n" + projects.GetLastErrorString();
    projects.Close();
  } else {
    return TRUE;
  }
  database.Close();
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
  return FALSE;
}

int CMainFrame::ImportProject(CADODatabase& database, long project) {
  // The 3D windows let go of the 3D data before the import can delete it.
  AttachWindows(nullptr, nullptr);
  // g_pSurveyGeoInfo must not be null here; OnImportSurvey tests it before calling.
  const int imported = g_pSurveyGeoInfo->ImportSurvey(database, project, this);
  if (imported) {
    // A new plan of the project's boreholes; the symbols are the plan's start, not an undo step.
    auto* store = new CSurveyGridData;
    // The frame owns the store from here on; the local pointer stays valid because only the
    // previous store is deleted.
    ReplaceStore(store);
    store->AddBoreholeSymbols(g_pSurveyGeoInfo);
    store->UndoInit();
    // Has to run before the windows are attached again below, since that step picks up the
    // borehole data as it stands then.
    g_pSurveyGeoInfo->Build3DBoreholes();
    // The new plan opens whole, as the program's first plan does.
    if (m_pPlanView != nullptr) {
      m_pPlanView->_Fun_ShowAll();
      m_pPlanView->InvalidateView(1);
    }
  }
  // Runs after a failed import too, because the windows were detached above. The pointers are
  // fetched again, as those from before the import may be stale; a null one leaves its window
  // empty.
  AttachWindows(BoreholeData(), ModelData());
  return imported;
}

void CMainFrame::OnImportTerrain() {}

// ---- 3D windows --------------------------------------------------------------------------------------------

void CMainFrame::OnView3DBoreholes() {
  CStratomillData* data = BoreholeData();
  if (data == nullptr || m_pZKWindow == nullptr) return;
  // Toggles the window. The data is attached in both directions, so the view is zoomed to its full
  // extent on hiding as well as on showing.
  m_pZKWindow->ShowWindow(m_pZKWindow->IsWindowVisible() ? SW_HIDE : SW_SHOW);
  AttachModelToWindow(m_pZKWindow, data);
}

void CMainFrame::OnView3DModel() {
  CStratomillData* data = ModelData();
  if (data == nullptr || m_pModelWindow == nullptr) return;
  m_pModelWindow->ShowWindow(m_pModelWindow->IsWindowVisible() ? SW_HIDE : SW_SHOW);
  AttachModelToWindow(m_pModelWindow, data);
}

// ---- Queries ---------------------------------------------------------------------------------------------------

void CMainFrame::OnQueryZKZZT() { InvokeCommand(kCmdQueryZKZZT, 0); }

// Goes through InvokeCommand instead of calling DoCommand_QueryPouMian directly, so that the query
// is recorded as the last command.
void CMainFrame::OnQueryPouMian() { InvokeCommand(kCmdQueryPouMian, 0); }

// ---- Enabling rules --------------------------------------------------------------------------------------------

void CMainFrame::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CMainFrame::OnUpdateView3DBoreholes(CCmdUI* pCmdUI) {
  // Enabling follows the data and the check mark follows the window: with data loaded and the
  // window hidden, the item is enabled but unchecked.
  pCmdUI->Enable(BoreholeData() != nullptr);
  pCmdUI->SetCheck(m_pZKWindow != nullptr && m_pZKWindow->IsWindowVisible() ? 1 : 0);
}

void CMainFrame::OnUpdateView3DModel(CCmdUI* pCmdUI) {
  pCmdUI->Enable(ModelData() != nullptr);
  pCmdUI->SetCheck(m_pModelWindow != nullptr && m_pModelWindow->IsWindowVisible() ? 1 : 0);
}

// Both queries depend on the model data. With borehole data but no model, the 3D borehole item is
// enabled while both query items stay disabled.
void CMainFrame::OnUpdateQuery(CCmdUI* pCmdUI) { pCmdUI->Enable(ModelData() != nullptr); }
