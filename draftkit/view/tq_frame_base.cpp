/*
 * Builds the program's main window in stages and passes requests between menus, command line,
 * panes and status bar. The constructor opens the session log before a window exists,
 * OnCreateClient makes the splitters and views, and OnDestroy cuts the pane pointers again.
 * m_bPanesReady marks the time between those last two, and the pane getters return null outside
 * it, so the services test for null and do nothing. InvokeCommand and InvokeCommandRange record
 * the id in m_nLastCommand, which RepeatCommand sends back through the same two functions.
 * Switches for grid, ortho and snapping live in the view and are copied to the status bar by
 * SyncStsToStatusBar.
 */
#include "draftkit/view/tq_frame_base.h"

#include <filesystem>
#include <system_error>

#include "draftkit/shared/file_utils.h"
#include "draftkit/view/cmd_map.h"
#include "draftkit/view/prompt_view.h"
#include "draftkit/view/scr_menu.h"
#include "draftkit/view/snap_option_dialogs.h"
#include "draftkit/view/stock_commands.h"
#include "draftkit/view/text_layout.h"
#include "draftkit/view/view_mgr.h"
#include "platform/core/encoding.h"
#include "widgetry/work_path.h"

// The menu and toolbar ids map to the On... handlers at the end, which bypass InvokeCommand and so
// leave m_nLastCommand as it was.
IMPLEMENT_DYNCREATE(CTqFrameBase, CFrameWnd)

BEGIN_MESSAGE_MAP(CTqFrameBase, CFrameWnd)
  ON_COMMAND(ID_TQ_ZOOMIN, OnShowZoomIn)
  ON_COMMAND(ID_TQ_ZOOMOUT, OnShowZoomout)
  ON_COMMAND(ID_TQ_SHOWALL, OnShowAll)
  ON_COMMAND(ID_TQ_SHOWMOVE, OnShowMove)
  ON_COMMAND(ID_TQ_SHOWRECT, OnShowRect)
  ON_COMMAND(ID_TQ_SHOWAGAIN, OnShowAgain)
  ON_COMMAND(ID_TQ_SHOWPRE, OnShowPre)
  ON_COMMAND(ID_TQ_SSELECT, OnEditSselect)
  ON_COMMAND(ID_TQ_WSELECT, OnEditWselect)
  ON_COMMAND(ID_TQ_MSELECT, OnEditMselect)
  ON_COMMAND(ID_TQ_UNDO, OnUndo)
  ON_COMMAND(ID_TQ_REDO, OnRedo)
END_MESSAGE_MAP()

namespace {

// Shared by all frames in the process; null means the real clock.
CString (*g_pfnSessionClock)() = nullptr;

CString SessionTime() { return g_pfnSessionClock != nullptr ? g_pfnSessionClock() : GetCurTime2(); }

}  // namespace

void CTqFrameBase::SetSessionClock(CString (*clock)()) { g_pfnSessionClock = clock; }

// --- Construction and the session log -------------------------------------------------------------------------

CTqFrameBase::CTqFrameBase() {
  // The resources are registered here so that they are known before OnCreate loads the toolbar by
  // its id.
  RegisterDraftFrameResources();
  m_wndSplitter.SetMode(m_bShowPromptWnd);
  g_pFrame = this;
  OpenSessionLog();
}

// Tries to open the log once. On failure m_pLogFile stays null and m_strLogPath stays empty, which
// the other log functions take as "no log".
void CTqFrameBase::OpenSessionLog() {
  // The log lives in the work folder; an unset work folder means the toolkit's default state folder, never
  // the root of the file system.
  CString folder = G_strWorkPath;
  if (folder.IsEmpty()) folder = widgetry::DefaultWorkPath();
  // The path is made by plain concatenation below, so the folder has to end with a separator.
  folder = IncludeTrailingSlash(folder);
  // The error_code overload keeps a failed creation from throwing; a folder that cannot be made
  // shows up as a failed open instead.
  std::error_code ec;
  std::filesystem::create_directories(platform::PathToNative(folder), ec);
  CString path;
  path.Format("%sKvSession.log", static_cast<const char*>(folder));
  // Append mode keeps the entries of earlier sessions.
  m_pLogFile = platform::FopenGbk(path, "a");
  if (m_pLogFile == nullptr) return;  // the frame works on without a log
  m_strLogPath = path;
  // The temporary from SessionTime lives until the end of the full expression, so the pointer
  // taken from it stays valid during the call.
  std::fprintf(m_pLogFile, "New session started at %s\n", static_cast<const char*>(SessionTime()));
  std::fflush(m_pLogFile);
}

// The log is closed here and not in OnDestroy, so lines written while the window is being torn
// down still reach it.
CTqFrameBase::~CTqFrameBase() {
  if (m_pLogFile != nullptr) {
    std::fprintf(m_pLogFile, "Session ended at %s\n", static_cast<const char*>(SessionTime()));
    // The second newline leaves an empty line before the next session's entry.
    std::fprintf(m_pLogFile, "%s\n\n", static_cast<const char*>(GetCenteredTextLine("", '=', 80, 0, 0)));
    std::fclose(m_pLogFile);
    m_pLogFile = nullptr;
  }
  // A frame constructed later has put itself into g_pFrame; it must not be cleared by the end of
  // an older one.
  if (g_pFrame == this) g_pFrame = nullptr;
}

// The text is passed as an argument and not as the format, so a percent sign in it is written as
// it stands.
void CTqFrameBase::WriteSessionLog(const CString& text) {
  if (m_pLogFile == nullptr) return;
  std::fprintf(m_pLogFile, "%s\n", static_cast<const char*>(text));
  std::fflush(m_pLogFile);
}

// --- Creation ----------------------------------------------------------------------------------------------------

int CTqFrameBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CreateToolBar();  // a bar that cannot be made is left out
  CreateStatusBar();
  return 0;
}

// Returns 1 on success and -1 on failure. Both the bar and the frame must allow docking at the top
// before DockControlBar is called.
int CTqFrameBase::CreateToolBar() {
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                 CBRS_SIZE_DYNAMIC) ||
      !m_wndToolBar.LoadToolBar(IDR_TQ_VIEWBAR))
    return -1;
  m_wndToolBar.EnableDocking(CBRS_ALIGN_TOP);
  EnableDocking(CBRS_ALIGN_TOP);
  DockControlBar(&m_wndToolBar);
  return 1;
}

int CTqFrameBase::CreateStatusBar() {
  static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR,
                                    ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_OVR};
  // The count passed to SetIndicators must match the length of the array above.
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(indicators, 6))
    return -1;
  return 1;
}

// Nests the splitters: the outer one has two rows, and its upper row holds the inner one with two
// columns. The drawing view goes to inner (0,0), the screen menu to inner (0,1) and the prompt
// pane to outer (1,0); the pane getters rely on these positions.
BOOL CTqFrameBase::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!m_wndSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  // The inner splitter takes the id that the outer one computes for row 0, column 0; that id is
  // how the outer splitter finds it as its pane.
  if (!m_wndFlatSplitter.CreateStatic(&m_wndSplitter, 1, 2, WS_CHILD | WS_VISIBLE,
                                      static_cast<UINT>(m_wndSplitter.IdFromRowCol(0, 0)))) {
    m_wndSplitter.DestroyWindow();
    return FALSE;
  }
  if (!m_wndFlatSplitter.CreateView(0, 0, GetGraphicView(), CSize(0, 0), pContext) ||
      !m_wndFlatSplitter.CreateView(0, 1, RUNTIME_CLASS(CScrMenuView), CSize(0, 0), pContext) ||
      !m_wndSplitter.CreateView(1, 0, RUNTIME_CLASS(CPromptView), CSize(0, 0), pContext)) {
    m_wndFlatSplitter.DestroyWindow();
    return FALSE;
  }
  // Must come before the getter calls below, which return null while this flag is 0.
  m_bPanesReady = 1;
  if (CPromptView* prompt = GetPromptView()) {
    prompt->ModifyStyle(WS_HSCROLL, 0);
    prompt->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  }
  // Stays null if GetGraphicView names a class not derived from CTqViewMgr, because GetDtView uses
  // dynamic_cast. That is one reason why the commands test m_pDtView.
  m_pDtView = GetDtView();
  m_wndStatusBar.m_pView = m_pDtView;
  // Needs m_pDtView set, as it returns at once without a view.
  SyncStsToStatusBar();
  return TRUE;
}

// --- Panes -------------------------------------------------------------------------------------------------------

CPromptView* CTqFrameBase::GetPromptView() {
  if (!m_bPanesReady) return nullptr;  // not made yet, or being destroyed
  // The cast result is cached after the first success; a null result is not remembered, so the
  // next call tries again. The two getters below work the same way.
  if (m_pPromptCache == nullptr && m_wndSplitter.m_hWnd != nullptr)
    m_pPromptCache = dynamic_cast<CPromptView*>(m_wndSplitter.GetPane(1, 0));
  return m_pPromptCache;
}

CTqViewMgr* CTqFrameBase::GetDtView() {
  if (!m_bPanesReady) return nullptr;  // not made yet, or being destroyed
  if (m_pDtCache == nullptr && m_wndFlatSplitter.m_hWnd != nullptr)
    m_pDtCache = dynamic_cast<CTqViewMgr*>(m_wndFlatSplitter.GetPane(0, 0));
  return m_pDtCache;
}

CScrMenuView* CTqFrameBase::GetScrMenuView() {
  if (!m_bPanesReady) return nullptr;  // not made yet, or being destroyed
  if (m_pScrMenuCache == nullptr && m_wndFlatSplitter.m_hWnd != nullptr)
    m_pScrMenuCache = dynamic_cast<CScrMenuView*>(m_wndFlatSplitter.GetPane(0, 1));
  return m_pScrMenuCache;
}

void CTqFrameBase::FocusToCommandLine() {
  CPromptView* prompt = GetPromptView();
  if (prompt != nullptr && prompt->m_wndCmdLine.m_hWnd != nullptr) prompt->m_wndCmdLine.SetFocus();
}

void CTqFrameBase::ShowScrnMenu(int show) {
  m_bShowScrnMenu = show;
  ShowWindows();
}

// The splitter's mode has to follow the switch, as the constructor already did for the initial
// value; ShowWindows then gives the rows their new heights.
void CTqFrameBase::ShowPromptWnd(int show) {
  m_bShowPromptWnd = show;
  m_wndSplitter.SetMode(show);
  ShowWindows();
}

void CTqFrameBase::ShowStatusBar(int show) {
  m_bShowStatusBar = show;
  if (m_wndStatusBar.m_hWnd != nullptr) {
    ShowControlBar(&m_wndStatusBar, show, FALSE);
    m_wndStatusBar.Invalidate();
  }
  ShowWindows();
}

// Forces a new layout by sending the frame a WM_SIZE for its present size. OnSize measures the
// window itself for the panes, so the packed size only matters to the base class.
void CTqFrameBase::ShowWindows() {
  if (m_hWnd == nullptr) return;
  CRect r;
  GetWindowRect(&r);
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.Width(), r.Height()));
}

// Only the value 1 counts as shown. With the default sizes, a frame of 1000 x 700 gives a drawing
// width of 1000 - 110 = 890 and a height of 700 - 155 - 10 = 535. With both switches off it gives
// 1000 and 690. Small frames are clamped to 0: a width of 100 would otherwise give -10.
void CTqFrameBase::CalcPaneSizes(int W, int H, int& drawWidth, int& drawHeight) const {
  drawWidth = m_bShowScrnMenu == 1 ? W - m_nScrnMenuWidth : W;
  if (drawWidth < 0) drawWidth = 0;
  drawHeight = m_bShowPromptWnd == 1 ? H - m_nPromptHeight - 10 : H - 10;
  if (drawHeight < 0) drawHeight = 0;
}

// The second column and row get what the first leaves: for 1000 x 700 with both switches on, 110
// wide and 165 high. The third argument, 10, is the minimum size. The inner splitter is set before
// the outer one.
void CTqFrameBase::LayoutPanes(int W, int H) {
  if (!m_bPanesReady) return;
  int d = 0, r = 0;
  CalcPaneSizes(W, H, d, r);
  m_wndFlatSplitter.SetColumnInfo(0, d, 10);
  m_wndFlatSplitter.SetColumnInfo(1, W - d, 10);
  m_wndFlatSplitter.RecalcLayout();
  m_wndSplitter.SetRowInfo(0, r, 10);
  m_wndSplitter.SetRowInfo(1, H - r, 10);
  m_wndSplitter.RecalcLayout();
  // The whole drawing is fitted once, at the first layout that has a view, because only then does
  // the pane have a real size. Later layouts leave the user's zoom alone.
  if (!m_bFirstLayoutDone && m_pDtView != nullptr) {
    m_bFirstLayoutDone = 1;
    m_pDtView->_Fun_ShowAll();
  }
}

void CTqFrameBase::OnSize(UINT nType, int cx, int cy) {
  if (m_bPanesReady) {
    CRect r;
    GetWindowRect(&r);
    LayoutPanes(r.Width(), r.Height());
  }
  CFrameWnd::OnSize(nType, cx, cy);
}

void CTqFrameBase::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
  SetMenuMode(1);
}

// The flag is cleared along with the caches; otherwise a getter called during the teardown would
// fetch the pane again and store a pointer to a dying view.
void CTqFrameBase::OnDestroy() {
  // The panes go with the window: from now on the services reach none of them.
  m_bPanesReady = 0;
  m_pPromptCache = nullptr;
  m_pDtCache = nullptr;
  m_pScrMenuCache = nullptr;
  m_pDtView = nullptr;
  // The status bar keeps its own copy of the view pointer and writes through it on a click, so it
  // has to be cleared too.
  m_wndStatusBar.m_pView = nullptr;
  CFrameWnd::OnDestroy();
}

void CTqFrameBase::OnClose() {
  // Set before the base class starts closing, so that SetMouseMousePromptText stops calling the
  // overridable GetMMP_Text.
  m_bClosing = 1;
  CFrameWnd::OnClose();
}

// --- Prompt and status services ---------------------------------------------------------------------------------

void CTqFrameBase::AppendPromptText(const CString& text) {
  CPromptView* prompt = m_hWnd != nullptr ? GetPromptView() : nullptr;
  if (prompt != nullptr)
    prompt->AppendPromptText(text);  // the pane writes its history lines to the log
  else
    WriteSessionLog(text);
}

void CTqFrameBase::SetPromptText(const CString& text) {
  if (CPromptView* prompt = GetPromptView()) prompt->AddPromptText(text, 0);
}

void CTqFrameBase::SetParaPrompt(const CString& text) {
  if (CPromptView* prompt = GetPromptView()) prompt->SetParaPrompt(text);
}

CString CTqFrameBase::GetCurrentPrompt() {
  CPromptView* prompt = GetPromptView();
  return prompt != nullptr ? prompt->GetCurrentPrompt() : CString();
}

void CTqFrameBase::RestoreParaPrompt() {
  if (CPromptView* prompt = GetPromptView()) prompt->RestoreParaPrompt();
}

CString CTqFrameBase::GetCommandLineText() {
  CString text;
  CPromptView* prompt = GetPromptView();
  if (prompt != nullptr && prompt->m_wndCmdLine.m_hWnd != nullptr) prompt->m_wndCmdLine.GetWindowText(text);
  return text;
}

void CTqFrameBase::SetCommandLineText(const CString& text) {
  CPromptView* prompt = GetPromptView();
  if (prompt != nullptr && prompt->m_wndCmdLine.m_hWnd != nullptr) prompt->m_wndCmdLine.SetWindowText(text);
}

// Sends the key synchronously, so the command line has handled it when this returns.
void CTqFrameBase::PressEnterOnCommandLine() {
  CPromptView* prompt = GetPromptView();
  if (prompt != nullptr && prompt->m_wndCmdLine.m_hWnd != nullptr)
    prompt->m_wndCmdLine.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
}

void CTqFrameBase::SetInputFlag(int input) {
  if (CPromptView* prompt = GetPromptView()) prompt->m_bNoArchive = input;
}

void CTqFrameBase::SetLocate(const CFPoint& p) { m_wndStatusBar.ShowCoordinate(p); }

void CTqFrameBase::SetOffset(const CFPoint& p) { m_wndStatusBar.ShowOffset(p); }

void CTqFrameBase::SetMouseMovePrompt(const CString& text) {
  // The status bar takes a non-const reference, so it gets a copy.
  CString copy = text;
  m_wndStatusBar.SetMouseMovePrompt(copy);
}

// An empty text leaves the pane as it is, so an offset or prompt shown there is not wiped. The
// base GetMMP_Text gives an empty text, so nothing happens until a program overrides it.
void CTqFrameBase::SetMouseMousePromptText(float x, float y) {
  if (m_bClosing) return;
  CString text = GetMMP_Text(x, y);
  if (!text.IsEmpty()) m_wndStatusBar.SetMouseMovePrompt(text);
}

CString CTqFrameBase::GetMMP_Text(float, float) { return CString(); }

// Copies the view's switches into the button states 2 to 7. CTqStatusBar::SyncStsToView is the
// reverse copy, and the two index lists must stay in step. The states are stored even when the bar
// has no window, ready for its first paint.
void CTqFrameBase::SyncStsToStatusBar() {
  if (m_pDtView == nullptr) return;
  m_wndStatusBar.m_bState[2] = m_pDtView->m_bShowCoord;
  m_wndStatusBar.m_bState[3] = m_pDtView->m_bShowGrid;
  m_wndStatusBar.m_bState[4] = m_pDtView->m_bOrtho;
  m_wndStatusBar.m_bState[5] = m_pDtView->m_bSnapGrid;
  m_wndStatusBar.m_bState[6] = m_pDtView->m_bSnapObject;
  m_wndStatusBar.m_bState[7] = m_pDtView->m_bSnapAngle;
  if (m_wndStatusBar.m_hWnd != nullptr) m_wndStatusBar.Invalidate();
}

void CTqFrameBase::ShowProgress(int pos) {
  if (m_wndStatusBar.m_hWnd != nullptr) m_wndStatusBar.ShowProgress(pos);
}

void CTqFrameBase::ShutDownProgress() {
  if (m_wndStatusBar.m_hWnd != nullptr) m_wndStatusBar.ShutDownProgressCtrl();
}

CTqViewServices* CTqFrameBase::GetDrawingView() { return m_pDtView; }

// --- Command dispatch --------------------------------------------------------------------------------------------

void CTqFrameBase::InvokeCommand(int id, int) {
  // Leaves m_nLastCommand alone, so -1 does not erase the command to repeat.
  if (id == -1) return;
  // Recorded before the dispatch and for unknown ids too, so a program's own id can be repeated if
  // its override calls this base.
  m_nLastCommand = id;
  switch (id) {
    case kCmdPan: DoCommand_Pan(); break;
    case kCmdZoom: DoCommand_Zoom(); break;
    case kCmdUndo: DoCommand_Undo(); break;
    case kCmdRedo: DoCommand_Redo(); break;
    case kCmdSingleSelect: DoCommand_SingleSelect(); break;
    case kCmdWindowSelect: DoCommand_WindowSelect(); break;
    case kCmdPolygonSelect: DoCommand_PolygonSelect(); break;
    default: break;
  }
}

void CTqFrameBase::ExpandNode(CScrMenuItem*, int) {}

CRuntimeClass* CTqFrameBase::GetGraphicView() { return RUNTIME_CLASS(CTqViewMgr); }

// Adds a base once and ignores duplicates, so a single UnregisterCommandRange is enough to remove
// it. The low 16 bits of the base must be zero, or IsCommandRange cannot match it.
void CTqFrameBase::RegisterCommandRange(int base) {
  for (int i = 0; i < m_arrCommandRange.GetSize(); ++i)
    if (m_arrCommandRange[i] == base) return;
  m_arrCommandRange.Add(base);
}

void CTqFrameBase::UnregisterCommandRange(int base) {
  for (int i = 0; i < m_arrCommandRange.GetSize(); ++i) {
    if (m_arrCommandRange[i] == base) {
      m_arrCommandRange.RemoveAt(i);
      return;
    }
  }
}

void CTqFrameBase::RemoveAllCommandRange() { m_arrCommandRange.RemoveAll(); }

// The upper 16 bits of an id name its range, the lower 16 the command in it: 0x00020003 belongs to
// base 0x00020000.
int CTqFrameBase::IsCommandRange(int id) {
  const int base = id & static_cast<int>(0xFFFF0000u);
  for (int i = 0; i < m_arrCommandRange.GetSize(); ++i)
    if (m_arrCommandRange[i] == base) return 1;
  return 0;
}

// The base class only records the id; a program overrides this to run its commands, and has to
// record the id itself or call this one for RepeatCommand to work.
void CTqFrameBase::InvokeCommandRange(int base, int low) { m_nLastCommand = base | low; }

// Resets the view first, then splits the id again: 0x00020003 in a registered range becomes
// InvokeCommandRange(0x00020000, 3). A registered range takes precedence, so registering
// 0x00010000 would divert the selection commands such as 0x00010005. The initial -1 ends in
// InvokeCommand, which ignores it.
void CTqFrameBase::RepeatCommand() {
  if (m_pDtView != nullptr) m_pDtView->ReSetToInitialState(1);
  if (IsCommandRange(m_nLastCommand))
    InvokeCommandRange(m_nLastCommand & static_cast<int>(0xFFFF0000u), m_nLastCommand & 0xFFFF);
  else
    InvokeCommand(m_nLastCommand, 0);
}

// The work object needs its view before DoWork gets it. This function neither keeps nor deletes
// the object afterwards.
void CTqFrameBase::DoCommand_Pan() {
  if (m_pDtView == nullptr) return;
  auto* work = new CShowMove;
  work->m_pView = m_pDtView;
  m_pDtView->DoWork(work);
}

void CTqFrameBase::DoCommand_Zoom() {
  if (m_pDtView == nullptr) return;
  auto* work = new CZoom;
  work->m_pView = m_pDtView;
  m_pDtView->DoWork(work);
}

void CTqFrameBase::DoCommand_SingleSelect() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_EditSSelect();
}

void CTqFrameBase::DoCommand_WindowSelect() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_EditWSelect();
}

void CTqFrameBase::DoCommand_PolygonSelect() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_EditMSelect();
}

// Unlike the menu handler OnUndo, this also restores the parameter prompt.
void CTqFrameBase::DoCommand_Undo() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_Undo();
  if (CPromptView* prompt = GetPromptView()) prompt->RestoreParaPrompt();
}

void CTqFrameBase::DoCommand_Redo() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_Redo();
  if (CPromptView* prompt = GetPromptView()) prompt->RestoreParaPrompt();
}

// The pages are locals that the sheet refers to, so they must stay in scope until DoModal returns.
// Without a view the pages get null pointers.
void CTqFrameBase::SetSnapOption() {
  CDlgSnapOption sheet("捕捉状态设置", this);
  CDlgGeneralSnapOption general;
  CDlgAngleSnapOption angle;
  CDlgStepOption step;
  general.m_pView = m_pDtView;
  angle.m_pView = m_pDtView;
  step.m_pView = m_pDtView;
  step.m_pDataBase = m_pDtView != nullptr ? m_pDtView->m_pDataBase : nullptr;
  sheet.AddPage(&general);
  sheet.AddPage(&angle);
  sheet.AddPage(&step);
  sheet.DoModal();
}

// --- Menu and toolbar commands -------------------------------------------------------------------------------

void CTqFrameBase::OnShowZoomIn() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_ShowZoomIn();
}
void CTqFrameBase::OnShowZoomout() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_ShowZoomOut();
}
void CTqFrameBase::OnShowAll() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_ShowAll();
}
void CTqFrameBase::OnShowMove() {
  if (m_pDtView == nullptr) return;
  // The method is chosen before the switch call: 1 here for moving, 0 in OnShowRect.
  m_pDtView->m_nShowMethod = 1;
  m_pDtView->_SvrSwitchShowMethod();
}
void CTqFrameBase::OnShowRect() {
  if (m_pDtView == nullptr) return;
  m_pDtView->m_nShowMethod = 0;
  m_pDtView->_SvrSwitchShowMethod();
}
void CTqFrameBase::OnShowAgain() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_ShowAgain();
}
void CTqFrameBase::OnShowPre() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_ShowPre();
}
// The three selection handlers go through the virtual DoCommand functions, so a program's override
// also serves the menu and toolbar.
void CTqFrameBase::OnEditSselect() { DoCommand_SingleSelect(); }
void CTqFrameBase::OnEditWselect() { DoCommand_WindowSelect(); }
void CTqFrameBase::OnEditMselect() { DoCommand_PolygonSelect(); }
void CTqFrameBase::OnUndo() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_Undo();
}
void CTqFrameBase::OnRedo() {
  if (m_pDtView != nullptr) m_pDtView->_Svr_Redo();
}
