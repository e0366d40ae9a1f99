// The main program's frame: its toolbars, the view menu, the shown model, the enabling rules and the frame
// commands.

#include "stratomill/main_frame.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/stratomill_data.h"
#include "dockkit/sizing_control_bar.h"
#include "platform/core/encoding.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/cursor.h"
#include "platform/ui/shell_open.h"
#include "platform/ui/win_app.h"
#include "scenecore/view/progress_wnd.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/app_startup.h"
#include "stratomill/foundation_apply_dialog.h"
#include "stratomill/model_file.h"
#include "stratomill/model_option_dialogs.h"
#include "stratomill/presumed_boreholes_dialog.h"
#include "stratomill/resources.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "stratomill/workspace_panels.h"
#include "widgetry/dxf_entity.h"
#include "widgetry/dxf_model.h"

IMPLEMENT_DYNCREATE(CMainFrame, CKvCADFrameBase)

BEGIN_MESSAGE_MAP(CMainFrame, CKvCADFrameBase)
  ON_COMMAND(ID_VIEW_MAINBAR, OnViewMainBar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_MAINBAR, OnUpdateViewMainBar)
  ON_COMMAND(ID_VIEW_VIEWBAR, OnViewViewBar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_VIEWBAR, OnUpdateViewViewBar)
  ON_COMMAND(ID_VIEW_ZOOMBAR, OnViewZoomBar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOMBAR, OnUpdateViewZoomBar)
  ON_COMMAND(ID_VIEW_DISPLAYBAR, OnViewDisplayBar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_DISPLAYBAR, OnUpdateViewDisplayBar)
  ON_COMMAND(ID_VIEW_WORKSPACE, OnViewWorkspace)
  ON_UPDATE_COMMAND_UI(ID_VIEW_WORKSPACE, OnUpdateViewWorkspace)
  ON_MESSAGE(workspace::kMsgPinBar, OnPinBar)
  ON_MESSAGE(workspace::kMsgTabChanged, OnWorkspaceTabChanged)
  ON_MESSAGE(WM_ZUANKONG_SELECTED, OnZuanKongSelected)
  ON_COMMAND_EX(ID_ZK_EDITOR, OnEditorBar)
  ON_UPDATE_COMMAND_UI(ID_ZK_EDITOR, OnUpdateEditorBar)
  ON_COMMAND_EX(ID_SECTION_EDITOR, OnEditorBar)
  ON_UPDATE_COMMAND_UI(ID_SECTION_EDITOR, OnUpdateEditorBar)
  ON_COMMAND(ID_ZK_EDITOR_APPLY, OnApplyZuanKongEdit)
  ON_UPDATE_COMMAND_UI(ID_ZK_EDITOR_APPLY, OnUpdateApplyZuanKongEdit)
  ON_COMMAND(ID_SECTION_EDITOR_APPLY, OnApplySectionEdit)
  ON_UPDATE_COMMAND_UI(ID_SECTION_EDITOR_APPLY, OnUpdateApplySectionEdit)
  ON_COMMAND(ID_AUTO_LINKING, OnAutoLinking)
  ON_UPDATE_COMMAND_UI(ID_AUTO_LINKING, OnUpdateAlways)
  ON_COMMAND(ID_COMPLETE_ZK, OnCompleteZuanKong)
  ON_UPDATE_COMMAND_UI(ID_COMPLETE_ZK, OnUpdateAlways)
  ON_COMMAND(ID_LINKING_RULE, OnLinkingRule)
  ON_UPDATE_COMMAND_UI(ID_LINKING_RULE, OnUpdateAlways)
  ON_COMMAND(ID_HELP_CHM, OnHelpChm)
  ON_UPDATE_COMMAND_UI(ID_HELP_CHM, OnUpdateAlways)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
  ON_COMMAND(ID_FILE_SAVE_G3D, OnSaveModelFile)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_G3D, OnUpdateAlways)
  ON_COMMAND(ID_FILE_READ_G3D, OnReadModelFile)
  ON_UPDATE_COMMAND_UI(ID_FILE_READ_G3D, OnUpdateAlways)
  ON_COMMAND(ID_IMPORT_TERRAIN, OnImportTerrain)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_TERRAIN, OnUpdateHasBoreholes)
  ON_COMMAND(ID_IMPORT_CLIENT_TERRAIN, OnImportClientTerrain)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_CLIENT_TERRAIN, OnUpdateHasBoreholes)
  ON_COMMAND(ID_IMPORT_SURFACEIMAGE, OnImportSurfaceImage)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_SURFACEIMAGE, OnUpdateHasTerrainModel)
  ON_COMMAND(ID_IMPORT_FAULT, OnImportFault)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_FAULT, OnUpdateHasBoreholes)
  ON_COMMAND(ID_CUT_VERTICAL, OnCutVertical)
  ON_UPDATE_COMMAND_UI(ID_CUT_VERTICAL, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_CUT_HORIZONTAL, OnCutHorizontal)
  ON_UPDATE_COMMAND_UI(ID_CUT_HORIZONTAL, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_CUT_ANYPLANE, OnCutAnyPlane)
  ON_UPDATE_COMMAND_UI(ID_CUT_ANYPLANE, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_DIG_RECTHOLE, OnDigRectHole)
  ON_UPDATE_COMMAND_UI(ID_DIG_RECTHOLE, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_DIG_ROUNDHOLE, OnDigRoundHole)
  ON_UPDATE_COMMAND_UI(ID_DIG_ROUNDHOLE, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_DIG_ANYHOLE, OnDigAnyHole)
  ON_UPDATE_COMMAND_UI(ID_DIG_ANYHOLE, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_IMPORT_3DS, OnImport3DS)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_3DS, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_QUERY_VOLUMES, OnQueryVolumes)
  ON_UPDATE_COMMAND_UI(ID_QUERY_VOLUMES, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_LEVEL_SITE, OnLevelSite)
  ON_UPDATE_COMMAND_UI(ID_LEVEL_SITE, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_DIG_PIT, OnDigPit)
  ON_UPDATE_COMMAND_UI(ID_DIG_PIT, OnUpdateBuiltModelActive)
  // Route commands of the project edition (route_commands.cpp); always enabled.
  ON_COMMAND(ID_CROSS_SECTION_CHAINAGE, OnCrossSectionByChainage)
  ON_UPDATE_COMMAND_UI(ID_CROSS_SECTION_CHAINAGE, OnUpdateAlways)
  ON_COMMAND(ID_DISPLAY_RANGE, OnDisplayRange)
  ON_UPDATE_COMMAND_UI(ID_DISPLAY_RANGE, OnUpdateAlways)
  // Survey exchange (survey_commands.cpp); the view enables 35783.
  ON_COMMAND(ID_IMPORT_SURVEY, OnImportSurvey)
  ON_COMMAND(ID_EXPORT_SECTIONLINE, OnExportSectionLine)
  ON_UPDATE_COMMAND_UI(ID_EXPORT_SECTIONLINE, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_FOUNDATIONS, OnFoundations)
  ON_UPDATE_COMMAND_UI(ID_FOUNDATIONS, OnUpdateBuiltModelActive)
  ON_COMMAND(ID_PRESUMED_ZK, OnPresumedZuanKong)
  ON_UPDATE_COMMAND_UI(ID_PRESUMED_ZK, OnUpdateSurveyModelShown)
  ON_COMMAND(ID_AUTO_PRESUMED_ZK, OnAutoPresumedZuanKong)
  ON_UPDATE_COMMAND_UI(ID_AUTO_PRESUMED_ZK, OnUpdateSurveyModelShown)
  // Project edition: the project folder's strata, structure and site-box section.
  ON_COMMAND(ID_PROJECT_STRATA_IMPORT, OnProjectStrataImport)
  ON_UPDATE_COMMAND_UI(ID_PROJECT_STRATA_IMPORT, OnUpdateAlways)
  ON_COMMAND(ID_IMPORT_STRUCTURES, OnImportStructure)
  ON_UPDATE_COMMAND_UI(ID_IMPORT_STRUCTURES, OnUpdateAlways)
  ON_COMMAND(ID_SITE_BOX_SECTION, OnSiteBoxSection)
  ON_UPDATE_COMMAND_UI(ID_SITE_BOX_SECTION, OnUpdateAlways)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
  // The project outlives the frame (the application deletes it at exit): it must not keep a link to it.
  if (g_pGeoInfo != nullptr && g_pGeoInfo->m_pFrame == this) g_pGeoInfo->m_pFrame = nullptr;
  if (m_wndDisplayBar.m_hWnd != nullptr) m_wndDisplayBar.DestroyWindow();
  if (m_wndMainBar.m_hWnd != nullptr) m_wndMainBar.DestroyWindow();
}

// ---- Creation --------------------------------------------------------------------------------------------------

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKvCADFrameBase::OnCreate(lpCreateStruct) == -1) return -1;

  // The auto-hide strips, hidden until a bar lends them its panels.
  const int sides[4] = {autohide::kTop, autohide::kLeft, autohide::kRight, autohide::kBottom};
  for (int side : sides) m_wndAutoHide[side].Create(side, this);
  EnableDocking(CBRS_ALIGN_ANY);
  m_pFloatingFrameClass = RUNTIME_CLASS(CSCBMiniDockFrameWnd);

  // The workspace bar, docked on the left.
  if (!m_wndWorkspace.Create("模型空间", this, workspace::kBarId, WS_CHILD | WS_VISIBLE | CBRS_TOP)) return -1;
  m_wndWorkspace.SetSCBStyle((m_wndWorkspace.GetSCBStyle() | SCBS_SIZECHILD) & ~SCBS_EDGEALL);
  m_wndWorkspace.SetBarStyle(m_wndWorkspace.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  m_wndWorkspace.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndWorkspace, AFX_IDW_DOCKBAR_LEFT);

  // The platform's view menu goes right after "文件(&F)".
  CMenu* bar = GetMenu();
  CMenu* viewMenu = m_menuView.GetSafeHmenu() != nullptr ? m_menuView.GetSubMenu(0) : nullptr;
  if (bar != nullptr && viewMenu != nullptr) {
    bar->InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(viewMenu->GetSafeHmenu()), "视图(&V)");
    DrawMenuBar();
  }

  // The editor bars, hidden until their toggles show them: the borehole editor on the right only, the
  // section editor at the bottom only.
  if (!m_wndZKEditBar.CreateDocked(this, ID_ZK_EDITOR)) return -1;
  if (!m_wndPouMianBar.Create(this, CPouMianEditBar::IDD,
                              WS_CHILD | CBRS_BOTTOM | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE,
                              ID_SECTION_EDITOR))
    return -1;
  m_wndPouMianBar.EnableDocking(CBRS_ALIGN_BOTTOM);
  DockControlBar(&m_wndPouMianBar);
  ShowControlBar(&m_wndPouMianBar, FALSE, FALSE);
  return 0;
}

int CMainFrame::CreateToolBar() {
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
  if (!m_wndMainBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndMainBar.LoadToolBar(g_nLaunchMode == 1 ? IDR_MAINFRAME_ACCESS : IDR_MAINFRAME))
    return -1;
  m_wndMainBar.EnableDocking(CBRS_ALIGN_TOP);
  EnableDocking(CBRS_ALIGN_TOP);
  DockControlBar(&m_wndMainBar);

  if (!m_wndDisplayBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndDisplayBar.LoadToolBar(IDR_DISPLAYBAR))
    return -1;
  m_wndDisplayBar.EnableDocking(CBRS_ALIGN_TOP);
  EnableDocking(CBRS_ALIGN_RIGHT);
  DockControlBar(&m_wndDisplayBar);

  // The project edition starts without the main toolbar; its toggle shows it again.
  if (g_nXiangMu == 2) ShowControlBar(&m_wndMainBar, FALSE, FALSE);
  return CKvCADFrameBase::CreateToolBar();
}

int CMainFrame::UpdateToolBar() {
  EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_TOP);
  // One row at the top: main toolbar, view toolbar, zoom toolbar, display toolbar.
  CControlBar* row[4] = {&m_wndMainBar, &m_wndViewBar, &m_wndNavBar, &m_wndDisplayBar};
  for (int i = 1; i < 4; ++i)
    if (row[i]->m_hWnd != nullptr && row[i - 1]->m_hWnd != nullptr) DockControlBarLeftOf(row[i], row[i - 1]);
  return 1;
}

void CMainFrame::RecalcLayout(BOOL bNotify) {
  if (m_hWnd != nullptr) {
    CRect client;
    GetClientRect(&client);
    CRect remaining = client;
    for (int side : {autohide::kTop, autohide::kLeft, autohide::kRight, autohide::kBottom})
      if (m_wndAutoHide[side].m_hWnd != nullptr) m_wndAutoHide[side].LayoutInFrame(remaining);
    SetLayoutInsets(CRect(remaining.left - client.left, remaining.top - client.top, client.right - remaining.right,
                          client.bottom - remaining.bottom));
  }
  CKvCADFrameBase::RecalcLayout(bNotify);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  CKvCADFrameBase::OnSize(nType, cx, cy);
  // The strips on the right and at the bottom follow the frame's edges.
  for (const CAutoHideBar& strip : m_wndAutoHide)
    if (strip.m_hWnd != nullptr && strip.GetItemCount() > 0) {
      RecalcLayout();
      break;
    }
}

LRESULT CMainFrame::OnPinBar(WPARAM, LPARAM lParam) {
  // The message is posted: only a pinnable bar still docked in this frame lends its panels.
  auto* raw = reinterpret_cast<CControlBar*>(lParam);
  CPinSizingBar* bar = nullptr;
  for (CControlBar* other : GetControlBars())
    if (other == raw) bar = dynamic_cast<CPinSizingBar*>(other);
  if (bar == nullptr || !bar->HasPin()) return 0;
  const int side = workspace::StripSideOfDockBar(bar->GetDockBarID());
  if (side < 0) return 0;
  CAutoHideBar& strip = m_wndAutoHide[side];
  strip.AddItem("", autohide::kSeparator, nullptr, nullptr, CRect(), nullptr, 0);
  bar->PinToStrip(&strip);
  strip.AddItem("", autohide::kSeparator, nullptr, nullptr, CRect(), nullptr, 0);
  strip.DropSuperfluousSeparators();
  strip.RecalcLayout();
  strip.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  ShowControlBar(bar, FALSE, FALSE);
  RecalcLayout();
  return 0;
}

LRESULT CMainFrame::OnWorkspaceTabChanged(WPARAM wParam, LPARAM) {
  CloseEditorBars();
  if (CStratomillView* view = MainView()) view->ShowTabModel(static_cast<int>(wParam));
  return 0;
}

LRESULT CMainFrame::OnZuanKongSelected(WPARAM wParam, LPARAM) {
  m_nCurZuanKong = static_cast<int>(wParam);
  if (g_pGeoInfo != nullptr && m_wndZKEditBar.m_hWnd != nullptr && m_wndZKEditBar.IsVisible()) {
    m_wndZKEditBar.m_nCurZK = m_nCurZuanKong;
    m_wndZKEditBar.m_pGeoInfo = g_pGeoInfo;
    m_wndZKEditBar.Refresh();
  }
  return 0;
}

// ---- Shown model -----------------------------------------------------------------------------------------------

CStratomillView* CMainFrame::MainView() const { return dynamic_cast<CStratomillView*>(m_pActiveViewPort); }

CStratomillData* CMainFrame::ShownModel() const {
  return m_pActiveViewPort != nullptr ? dynamic_cast<CStratomillData*>(m_pActiveViewPort->m_pDataBase) : nullptr;
}

void CMainFrame::SetActiveViewPort(CStratomillView* view) {
  m_pActiveViewPort = view;  // the view's view-port part
}

void CMainFrame::ShowModel(CStratomillData* model) {
  CStratomillView* view = MainView();
  // An armed cut belongs to the model it was armed on: a cut never uses another model's plane or excavation.
  if (view != nullptr && (m_pActiveViewPort == nullptr || m_pActiveViewPort->m_pDataBase != model))
    view->m_nOperation = 0;
  if (model == nullptr) {
    if (m_pActiveViewPort != nullptr) m_pActiveViewPort->m_pDataBase = nullptr;
    // The legend lists the strata of the shown model only.
    if (view != nullptr) view->m_StrataLegend.m_aDiCeng.clear();
    return;
  }
  model->m_pFrame = this;
  model->CalExtent();
  if (m_pActiveViewPort != nullptr) m_pActiveViewPort->m_pDataBase = model;
  if (view == nullptr) return;
  view->GatherStrata();
  if (IsBuiltModelActive()) {
    model->ProcessAlfa(view->m_bTransparent);
    if (g_pGeoInfo != nullptr && g_pGeoInfo->m_pModelZKData != nullptr)
      g_pGeoInfo->m_pModelZKData->ProcessShuiWeiShow(view->m_bShowShuiWei);
    model->m_bShowValue = view->m_bShowWaterContent;
  }
  view->Invalidate(FALSE);
}

void CMainFrame::ApplyStrataVisibility() {
  if (CStratomillView* view = MainView()) view->RefreshVisibility();
}

void CMainFrame::ShowProjectCaption() {
  const CString name = g_pGeoInfo != nullptr ? g_pGeoInfo->m_strGCMC : CString();
  SetWindowText(stratomill::FrameCaptionOf(g_strTitle, name));
}

// ---- Enabling rules --------------------------------------------------------------------------------------------

bool CMainFrame::HasBoreholes() const { return g_pGeoInfo != nullptr && !g_pGeoInfo->m_vecZuanKong.empty(); }

bool CMainFrame::IsBuiltModel(const CStratomillData* model) {
  if (model == nullptr) return false;
  if (g_pGeoInfo == nullptr) return true;
  return model != g_pGeoInfo->m_pZuanKongData && model != g_pGeoInfo->m_pTerrainData &&
         model != g_pGeoInfo->MadePouMianModel();
}

bool CMainFrame::HasSelectedModelNode() const {
  // The model panel of the workspace bar holds the selection.
  return m_wndWorkspace.m_hWnd != nullptr && const_cast<CWorkspaceBar&>(m_wndWorkspace).GetSelectedNode() != nullptr;
}

bool CMainFrame::IsBuiltModelActive() const { return IsBuiltModel(ShownModel()) && HasSelectedModelNode(); }

bool CMainFrame::IsSurveyModelShown() const {
  const CStratomillData* survey = g_pGeoInfo != nullptr ? g_pGeoInfo->m_pZuanKongData : nullptr;
  return ShownModel() == survey;
}

bool CMainFrame::HasTerrainModel() const { return g_pGeoInfo != nullptr && g_pGeoInfo->m_pTerrainData != nullptr; }

void CMainFrame::OnUpdateHasBoreholes(CCmdUI* pCmdUI) { pCmdUI->Enable(HasBoreholes()); }

void CMainFrame::OnUpdateHasTerrainModel(CCmdUI* pCmdUI) { pCmdUI->Enable(HasTerrainModel()); }

// ---- Bar toggles -----------------------------------------------------------------------------------------------

void CMainFrame::ToggleBar(CControlBar& bar) {
  if (bar.m_hWnd == nullptr) return;
  ShowControlBar(&bar, !bar.IsVisible(), FALSE);
  RecalcLayout();
}

void CMainFrame::CheckBar(CCmdUI* pCmdUI, CControlBar& bar) {
  pCmdUI->Enable(bar.m_hWnd != nullptr);
  pCmdUI->SetCheck(bar.IsVisible() ? 1 : 0);
}

void CMainFrame::OnViewMainBar() { ToggleBar(m_wndMainBar); }
void CMainFrame::OnViewViewBar() { ToggleBar(m_wndViewBar); }
void CMainFrame::OnViewZoomBar() { ToggleBar(m_wndNavBar); }
void CMainFrame::OnViewDisplayBar() { ToggleBar(m_wndDisplayBar); }
void CMainFrame::OnUpdateViewMainBar(CCmdUI* pCmdUI) { CheckBar(pCmdUI, m_wndMainBar); }
void CMainFrame::OnUpdateViewViewBar(CCmdUI* pCmdUI) { CheckBar(pCmdUI, m_wndViewBar); }
void CMainFrame::OnUpdateViewZoomBar(CCmdUI* pCmdUI) { CheckBar(pCmdUI, m_wndNavBar); }
void CMainFrame::OnUpdateViewDisplayBar(CCmdUI* pCmdUI) { CheckBar(pCmdUI, m_wndDisplayBar); }
void CMainFrame::OnViewWorkspace() { ToggleBar(m_wndWorkspace); }
void CMainFrame::OnUpdateViewWorkspace(CCmdUI* pCmdUI) { CheckBar(pCmdUI, m_wndWorkspace); }

void CMainFrame::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// ---- Editor bars -----------------------------------------------------------------------------------------------

const char* const CMainFrame::kNotLinked = "请先自动连层!";

namespace {

bool Shown(const CControlBar& bar) { return bar.m_hWnd != nullptr && bar.IsVisible(); }

}  // namespace

void CMainFrame::CloseEditorBars() {
  if (Shown(m_wndPouMianBar)) OnEditorBar(ID_SECTION_EDITOR);
  if (Shown(m_wndZKEditBar)) OnEditorBar(ID_ZK_EDITOR);
}

BOOL CMainFrame::OnEditorBar(UINT nID) {
  CStratomillView* view = MainView();
  if (nID == ID_ZK_EDITOR) {
    if (g_pGeoInfo != nullptr && g_pGeoInfo->m_pZuanKongData != nullptr && !Shown(m_wndZKEditBar)) {
      ShowModel(g_pGeoInfo->m_pZuanKongData);
      m_wndZKEditBar.m_nCurZK = m_nCurZuanKong;
      m_wndZKEditBar.m_pGeoInfo = g_pGeoInfo;
      m_wndZKEditBar.Refresh();
      if (Shown(m_wndPouMianBar)) OnEditorBar(ID_SECTION_EDITOR);
      m_wndWorkspace.SelectTab(workspace::kTabZuanKong);
    }
  } else if (nID == ID_SECTION_EDITOR) {
    if (view != nullptr) view->m_bShowWaterContent = 0;
    // Only showing the editor needs the linking-section model: a shown editor can always be closed, also
    // when the model has gone meanwhile.
    if (g_pGeoInfo != nullptr && !Shown(m_wndPouMianBar)) {
      // Opening the editor is one whole with making its model when it was only asked for: a failing step
      // (memory running short) leaves the request, the shown model, the closed editor and the borehole
      // editor as they were.
      const bool asked = g_pGeoInfo->MadePouMianModel() == nullptr;
      CStratomillData* shownBefore = ShownModel();
      const bool zkShown = Shown(m_wndZKEditBar);
      try {
        CStratomillData* sections = g_pGeoInfo->PouMianModel();
        if (sections == nullptr) {
          AfxMessageBox(kNotLinked);
          return TRUE;
        }
        ShowModel(sections);
        m_wndPouMianBar.m_pGeoInfo = g_pGeoInfo;
        m_wndPouMianBar.Refresh();
        if (Shown(m_wndZKEditBar)) OnEditorBar(ID_ZK_EDITOR);
        // The first tab shows the survey-borehole model: the section editor's model goes back on.
        m_wndWorkspace.SelectTab(workspace::kTabZuanKong);
        ShowModel(g_pGeoInfo->MadePouMianModel());
        const BOOL toggled = OnBarCheck(nID);
        RecalcLayout();
        // The map is fitted once, at the size the bar was laid out at.
        m_wndPouMianBar.FitMapWhenPending();
        return toggled;
      } catch (...) {
        if (Shown(m_wndPouMianBar)) ShowControlBar(&m_wndPouMianBar, FALSE, FALSE);
        if (zkShown && !Shown(m_wndZKEditBar)) ShowControlBar(&m_wndZKEditBar, TRUE, FALSE);
        ShowModel(shownBefore);
        if (asked && g_pGeoInfo->MadePouMianModel() != nullptr) g_pGeoInfo->FormPouMianModelWhenNeeded();
        throw;
      }
    }
  }
  const BOOL toggled = OnBarCheck(nID);
  RecalcLayout();
  return toggled;
}

void CMainFrame::OnUpdateEditorBar(CCmdUI* pCmdUI) { OnUpdateControlBarMenu(pCmdUI); }

void CMainFrame::OnApplyZuanKongEdit() { m_wndZKEditBar.Apply(); }

void CMainFrame::OnUpdateApplyZuanKongEdit(CCmdUI* pCmdUI) { pCmdUI->Enable(Shown(m_wndZKEditBar)); }

void CMainFrame::OnApplySectionEdit() { m_wndPouMianBar.ApplyEdit(); }

void CMainFrame::OnUpdateApplySectionEdit(CCmdUI* pCmdUI) { pCmdUI->Enable(Shown(m_wndPouMianBar)); }

void CMainFrame::RefreshEditorBars() {
  if (g_pGeoInfo == nullptr) return;
  m_wndPouMianBar.m_pGeoInfo = g_pGeoInfo;
  if (Shown(m_wndPouMianBar)) m_wndPouMianBar.Refresh();
  if (Shown(m_wndZKEditBar)) {
    m_wndZKEditBar.m_pGeoInfo = g_pGeoInfo;
    m_wndZKEditBar.Refresh();
  }
}

// ---- Commands --------------------------------------------------------------------------------------------------

void CMainFrame::OnAutoLinking() {
  if (g_pGeoInfo == nullptr) return;
  CStratomillView* view = MainView();
  // The new linking, its section model and their showing are one whole: the linking keeps the old one
  // aside until the section model is made and shown, and the section model there was waits here. A step
  // that fails (memory running short) puts both back and shows what was shown; the exception goes on to
  // the command's message.
  CStratomillData* shownBefore = ShownModel();
  const int waterContentBefore = view != nullptr ? view->m_bShowWaterContent : 0;
  CAppGeoInfo::PouMianSlot sectionsBefore;
  bool swapped = false;
  bool shown = false;
  const auto showSections = [&] {
    shown = true;
    sectionsBefore.model = g_pGeoInfo->MakePouMianModel();
    // A refused model (after its message) leaves the model there was; only a request for one goes.
    if (sectionsBefore.model != nullptr || g_pGeoInfo->MadePouMianModel() == nullptr) {
      g_pGeoInfo->SwapPouMianModel(sectionsBefore);
      swapped = true;
    }
    if (view != nullptr) view->m_bShowWaterContent = 0;
    if (CStratomillData* sections = g_pGeoInfo->MadePouMianModel()) {
      ShowModel(sections);
      // The section editor's selected edge is a number in the new linking: its section is built afresh.
      RefreshEditorBars();
    }
  };
  try {
    g_pGeoInfo->FormPrismLianCeng(this, 1, showSections);
    // A refused linking left the records as they were: the section model is formed again from them.
    if (!shown) showSections();
  } catch (...) {
    if (swapped) g_pGeoInfo->SwapPouMianModel(sectionsBefore);
    if (view != nullptr) view->m_bShowWaterContent = waterContentBefore;
    ShowModel(shownBefore);
    RefreshEditorBars();
    throw;
  }
}

void CMainFrame::OnLinkingRule() {
  if (g_pGeoInfo == nullptr) return;
  // The dialog edits a copy; the rule changes only on OK, and the next linking run reads it.
  CDlgLianCengRule dlg(this);
  dlg.FromRule(g_pGeoInfo->m_cLianCengRule);
  if (dlg.DoModal() == IDOK) dlg.ToRule(g_pGeoInfo->m_cLianCengRule);
}

void CMainFrame::OnCompleteZuanKong() {
  if (g_pGeoInfo == nullptr) return;
  if (g_pGeoInfo->m_bLinked &&
      platform::Ui().MessageBox("补齐钻孔时，已生成的模型将被舍弃，需重新生成。确定进行钻孔补齐？", "钻孔补齐",
                                MB_OKCANCEL) != IDOK)
    return;
  CloseEditorBars();
  // Completion first: when it has nothing to lengthen or cannot run, the models and the linking built on the
  // present boreholes still hold and stay.
  if (!g_pGeoInfo->ExtendZks(this)) return;

  // The boreholes changed: the linking and every model made from them are out of date.
  ShowModel(nullptr);
  g_pGeoInfo->ClearZKTri();
  g_pGeoInfo->m_pCurTriZK = nullptr;
  g_pGeoInfo->DropModel(g_pGeoInfo->m_pZuanKongData);
  g_pGeoInfo->DropModel(g_pGeoInfo->m_pModelZKData);
  g_pGeoInfo->OnBoreholesChange(CAppGeoInfo::BoreholeChange::kAfterModelsDropped);
  g_pGeoInfo->DropModelTree();
  g_pGeoInfo->FormZuanKongModel();
  ShowModel(g_pGeoInfo->m_pZuanKongData);
  m_wndWorkspace.SetProject(g_pGeoInfo);
  m_wndWorkspace.SelectModelNode(nullptr);
  m_wndWorkspace.SelectTab(workspace::kTabZuanKong);
  g_pGeoInfo->m_bLinked = 0;
  if (CStratomillView* view = MainView()) view->OnZoomAll();
}

// ---- Presumed boreholes --------------------------------------------------------------------------------------

const char* const CMainFrame::kAutoTuiDingDone = "已经自动布置过钻孔,请先删除所有新增钻孔!";

namespace {

/// After boreholes were added or removed: the survey-borehole model shows them, the section editor closes,
/// the panels and a shown borehole editor take the project again (an index there may name another borehole
/// now).
void ShowChangedBoreholes(CMainFrame& frame) {
  g_pGeoInfo->FormZuanKongModel();
  if (g_pGeoInfo->m_pZuanKongData != nullptr) {
    frame.ShowModel(g_pGeoInfo->m_pZuanKongData);
    if (Shown(frame.m_wndPouMianBar)) frame.OnEditorBar(ID_SECTION_EDITOR);
  }
  frame.m_wndWorkspace.SetProject(g_pGeoInfo);
  frame.RefreshEditorBars();
}

}  // namespace

void CMainFrame::OnUpdateSurveyModelShown(CCmdUI* pCmdUI) { pCmdUI->Enable(IsSurveyModelShown()); }

void CMainFrame::OnPresumedZuanKong() {
  if (g_pGeoInfo == nullptr) return;
  CDlgTuiDingZK dlg(this);
  dlg.m_bAutoTuiDing = m_bAutoTuiDing;
  dlg.m_pGeoInfo = g_pGeoInfo;
  if (dlg.DoModal() == IDCANCEL) ShowChangedBoreholes(*this);
  m_bAutoTuiDing = dlg.m_bAutoTuiDing;
}

void CMainFrame::OnAutoPresumedZuanKong() {
  if (g_pGeoInfo == nullptr) return;
  if (m_bAutoTuiDing) {
    AfxMessageBox(kAutoTuiDingDone);
    return;
  }
  std::vector<CKvGeoZuanKong*>& list = g_pGeoInfo->m_vecZuanKong;
  const size_t count = list.size();
  if (count < 2) return;
  size_t a = 0, b = 0;
  for (size_t i = 1; i < count; ++i) {
    if (list[i]->m_dX < list[a]->m_dX) a = i;
    if (list[i]->m_dX > list[b]->m_dX) b = i;
  }
  if (a == b) return;
  // The left normal of the line from A to B.
  double dx = list[a]->m_dY - list[b]->m_dY, dy = list[b]->m_dX - list[a]->m_dX;
  const double length = std::sqrt(dx * dx + dy * dy);
  dx /= length;
  dy /= length;

  CDlgBuKongWidth dlg(this);
  if (dlg.DoModal() != IDOK) return;
  const double w = dlg.m_dWidth;
  g_pGeoInfo->OnBoreholesChange(CAppGeoInfo::BoreholeChange::kBeforeChangeKeepingLinking);
  for (size_t i = 0; i < count; ++i) {
    const CKvGeoZuanKong* zk = list[i];
    const struct {
      const char* suffix;
      double side;
    } copies[] = {{"_L", 1.0}, {"_R", -1.0}};
    for (const auto& c : copies) {
      CKvGeoZuanKong* copy = zk->Clone();
      copy->m_strName = zk->m_strName + c.suffix;
      copy->m_dX = zk->m_dX + c.side * w * dx;
      copy->m_dY = zk->m_dY + c.side * w * dy;
      g_pGeoInfo->ProcessZKZhuAndYa(copy);
      list.push_back(copy);
    }
  }
  ShowChangedBoreholes(*this);
  m_bAutoTuiDing = 1;
}

void CMainFrame::OnFilePrintSetup() {
  if (CWinApp* app = AfxGetApp()) app->OnFilePrintSetup();
}

void CMainFrame::OnHelpChm() {
  const CString folder = g_pGeoInfo != nullptr ? g_pGeoInfo->m_strAppPath : CString();
  CString path;
  path.Format("%sStratomill.chm", static_cast<const char*>(folder));
  platform::ui::ShellOpenDocument(path);
}

void CMainFrame::OnSaveModelFile() {
  if (g_pGeoInfo == nullptr || ShownModel() == nullptr) return;
  platform::FileDialogRequest request;
  request.open = false;
  request.filter = "三维模型数据文件 (*.g3d)|*.g3d||";
  request.defExt = "g3d";
  request.initialPath = g_pGeoInfo->m_strGCMC;
  request.overwritePrompt = true;
  CString path;
  int filter = 1;
  if (!platform::Ui().FileDialogEx(request, path, filter)) return;
  stratomill::SaveModelFile(*g_pGeoInfo, path);
}

void CMainFrame::OnReadModelFile() {
  if (g_pGeoInfo == nullptr) return;
  CString path;
  int filter = 1;
  if (!ChooseFile("三维模型数据文件(*.g3d)|*.g3d||", path, filter)) return;
  CloseEditorBars();
  // A file that cannot be opened or is refused leaves the project, the view and the caption as they were.
  // The read and the showing of what it read are one whole: a failing step (memory running short) puts the
  // old content back, which is shown again as it was.
  CStratomillView* view = MainView();
  CStratomillData* shownBefore = ShownModel();
  const int autoTuiDingBefore = m_bAutoTuiDing;
  const int operationBefore = view != nullptr ? view->m_nOperation : 0;
  const int pickModeBefore = view != nullptr ? view->m_nPickMode : 0;
  const int projectBefore = view != nullptr ? view->m_nGCSY : 0;
  bool showing = false;
  const auto showRead = [&] {
    showing = true;
    ShowProjectCaption();
    m_bAutoTuiDing = 0;
    CloseEditorBars();
    ShowModel(g_pGeoInfo->m_pZuanKongData);
    m_wndWorkspace.SetProject(g_pGeoInfo);
    m_wndWorkspace.SelectModelNode(nullptr);
    m_wndWorkspace.SelectTab(workspace::kTabZuanKong);
    if (view != nullptr) {
      view->m_nOperation = 0;
      view->m_nPickMode = 1;
      view->m_nGCSY = g_pGeoInfo->m_nGCSY;
      view->OnZoomAll();
    }
  };
  try {
    stratomill::ReadModelFile(*g_pGeoInfo, path, showRead);
  } catch (...) {
    if (showing) {
      m_bAutoTuiDing = autoTuiDingBefore;
      ShowProjectCaption();
      ShowModel(shownBefore);
      m_wndWorkspace.SetProject(g_pGeoInfo);
      m_wndWorkspace.SelectModelNode(g_pGeoInfo->m_pCurModelNode);
      if (view != nullptr) {
        view->m_nOperation = operationBefore;
        view->m_nPickMode = pickModeBefore;
        view->m_nGCSY = projectBefore;
      }
    }
    throw;
  }
}

// ---- Imports ---------------------------------------------------------------------------------------------------

bool CMainFrame::ChooseFile(const char* filterText, CString& path, int& filter) {
  platform::FileDialogRequest request;
  request.open = true;
  request.filter = filterText;
  request.mustExist = true;
  return platform::Ui().FileDialogEx(request, path, filter);
}

namespace {

/// Opens the chosen file as text; a file that cannot be opened is reported. \return the stream or null
FILE* OpenChosen(const CString& path) {
  FILE* fp = platform::FopenGbk(path, "r");
  if (fp == nullptr) {
    CString text;
    text.Format("无法打开文件：%s", static_cast<const char*>(path));
    platform::Ui().MessageBox(text, "提示", MB_OK | MB_ICONWARNING);
  }
  return fp;
}

}  // namespace

const char* const CMainFrame::kClientMapNoPoints = "该地形图中没有GCD图层的地形点，地形未导入。";
const char* const CMainFrame::kClientMapUnreadable = "文件“%s”不是可读的DXF文件，地形未导入，原有地形保持不变。";

void CMainFrame::OnImportTerrain() {
  CStratomillView* view = MainView();
  if (view == nullptr || g_pGeoInfo == nullptr) return;
  CString path;
  int filter = 1;
  if (!ChooseFile("地形数据文件(*.pnt)|*.pnt|地形数据文件 R12/LT2 (*.dxf)|*.dxf||", path, filter)) return;
  FILE* fp = OpenChosen(path);
  if (fp == nullptr) return;
  // Closed however the import ends.
  const std::unique_ptr<FILE, int (*)(FILE*)> closing(fp, &std::fclose);
  if (filter == 2)
    view->ImportTerrainContours(fp, path);
  else
    view->ImportTerrainPoints(fp, path);
}

void CMainFrame::OnImportClientTerrain() {
  CStratomillView* view = MainView();
  if (view == nullptr || g_pGeoInfo == nullptr) return;
  CString path;
  int filter = 1;
  if (!ChooseFile("地形数据文件(*.dxf)|*.dxf||", path, filter)) return;
  // The drawing is read in model coordinates (less the plan origin, in double precision, before its
  // coordinates become floats); the point lines give survey coordinates again, which the point reader
  // reduces by the same origin.
  DXF dxf;
  dxf.New_MemDxf();
  DxfReadReport report;
  if (!dxf.Read_Dxf_File(path, g_pGeoInfo->m_dX0, g_pGeoInfo->m_dY0, &report)) {
    // The reader's reason names the line: a cut file, a group it cannot read, a number beyond the bound.
    CString text;
    text.Format(kClientMapUnreadable, static_cast<const char*>(path));
    if (!report.strError.IsEmpty()) text += "\n" + report.strError;
    platform::Ui().MessageBox(text, "导入甲方院地形图", MB_OK | MB_ICONWARNING);
    return;
  }

  // The points go to the reader as a point file in memory: nothing is written to the program folder.
  std::string points;
  {
    CWaitCursor wait;
    CKvProgressWnd* progress = new CKvProgressWnd;  // End frees it
    progress->Begin(dxf.GetEntityCount() + 1, this);
    progress->SetText("读取地形模型...");
    char line[128];
    for (const ACAD_ENTITY* entity : dxf.GetEntities()) {
      if (entity == nullptr || std::strcmp(entity->m_szLayer, "GCD") != 0) continue;
      progress->StepIt();
      if (entity->GetType() != ACAD_ENTITY_INSERT) continue;
      const auto* insert = static_cast<const ACAD_INSERT*>(entity);
      std::snprintf(line, sizeof line, "%lf,%lf,%lf\n", insert->m_fX + g_pGeoInfo->m_dX0,
                    insert->m_fY + g_pGeoInfo->m_dY0, static_cast<double>(insert->m_fZ));
      points += line;
    }
    progress->End();
  }
  // A map without terrain points would replace the terrain with nothing: it is refused with a message.
  if (points.empty()) {
    platform::Ui().MessageBox(kClientMapNoPoints, "导入甲方院地形图", MB_OK | MB_ICONWARNING);
    return;
  }
  FILE* fp = fmemopen(points.data(), points.size(), "r");
  if (fp == nullptr) return;
  // A refusal names the client map the points came from.
  view->ImportTerrainPoints(fp, path);
  std::fclose(fp);
}

void CMainFrame::OnImportSurfaceImage() {
  CStratomillView* view = MainView();
  if (view == nullptr || g_pGeoInfo == nullptr) return;
  CString path;
  int filter = 1;
  if (!ChooseFile("图片文件(*.jpg)|*.jpg||", path, filter)) return;
  view->LoadSurfaceImage(path);
}

void CMainFrame::OnImportFault() {
  CStratomillView* view = MainView();
  if (view == nullptr || g_pGeoInfo == nullptr) return;
  CString path;
  int filter = 1;
  if (!ChooseFile("构造数据文件(*.ggz)|*.ggz||", path, filter)) return;
  FILE* fp = OpenChosen(path);
  if (fp == nullptr) return;
  view->ImportFaults(fp);
  std::fclose(fp);
}

// ---- Keyboard navigation ------------------------------------------------------------------------------------

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  CStratomillView* view = MainView();
  if (view != nullptr && pMsg->message == WM_KEYDOWN) {
    if (pMsg->wParam == VK_ESCAPE) view->CancelOperation();
    if (GetKeyState(VK_RCONTROL) & 0x8000) {
      const UINT key = static_cast<UINT>(pMsg->wParam);
      switch (view->GetHandAction()) {
        case HAND_PAN:
          switch (key) {
            case VK_LEFT: view->OnMoveLeftAuto(); return TRUE;
            case VK_RIGHT: view->OnMoveRightAuto(); return TRUE;
            case VK_UP: view->OnMoveUpAuto(); return TRUE;
            case VK_DOWN: view->OnMoveDownAuto(); return TRUE;
            default: break;
          }
          break;
        case HAND_ORBIT: {
          CSize move(0, 0);
          switch (key) {
            case VK_LEFT: move = CSize(-1, 0); break;
            case VK_RIGHT: move = CSize(1, 0); break;
            case VK_UP: move = CSize(0, 1); break;
            case VK_DOWN: move = CSize(0, -1); break;
            default: break;
          }
          if (move.cx != 0 || move.cy != 0) {
            view->RotateCamera(move);
            view->Invalidate(FALSE);
            return TRUE;
          }
          break;
        }
        case HAND_ZOOM:
          if (key == VK_UP) {
            view->OnZoomPlusAuto();
            return TRUE;
          }
          if (key == VK_DOWN) {
            view->OnZoomMinusAuto();
            return TRUE;
          }
          break;
        default: break;
      }
    }
  }
  return CKvCADFrameBase::PreTranslateMessage(pMsg);
}

// ---- Volume query ----------------------------------------------------------------------------------------------

void CMainFrame::OnQueryVolumes() {
  if (CStratomillView* view = MainView()) view->QueryVolumes();
}

// ---- Foundations -----------------------------------------------------------------------------------------------

void CMainFrame::OnFoundations() {
  if (g_pGeoInfo == nullptr) return;
  CDlgJiChuApply dlg(this);
  dlg.m_pGeoInfo = g_pGeoInfo;
  if (dlg.DoModal() == IDOK) g_pGeoInfo->FormJiChuModel();
  if (CStratomillView* view = MainView()) view->OnZoomAll();
}
