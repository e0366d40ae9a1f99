#pragma once
// CTqFrameBase: the main frame of every program built on the 2D platform. It lays the client area out as
// three panes in two splitters (the drawing view with the screen menu beside it, the prompt pane below),
// creates the view toolbar and the status bar, keeps the session log, turns command ids into commands
// (InvokeCommand and the command ranges), repeats the last command, and routes the stock view commands from
// menus, toolbar and typed names to the drawing view. A program supplies its drawing view's class through
// GetGraphicView and extends the dispatch by overriding InvokeCommand.
//
// Session log: "KvSession.log" in the work folder G_strWorkPath (the toolkit's default state folder when it
// is unset), made when missing, opened for appending. Every history line of the prompt pane goes to it, one
// per line, also before the frame's window exists, each flushed at once. When the log cannot be opened the
// frame works without it.

#include <cstdio>

#include "draftkit/draftkit_export.h"
#include "draftkit/services/frame_services.h"
#include "draftkit/view/flat_splitter.h"
#include "draftkit/view/tq_status_bar.h"
#include "platform/core/collections.h"
#include "platform/ui/frame_wnd.h"

class CTqViewMgr;
class CPromptView;
class CScrMenuView;
class CScrMenuItem;

/// Toolbar resource of the view toolbar.
constexpr UINT IDR_TQ_VIEWBAR = 32700;
/// Command ids of the view toolbar and the frame's menus.
constexpr UINT ID_TQ_ZOOMIN = 57013;
constexpr UINT ID_TQ_ZOOMOUT = 57014;
constexpr UINT ID_TQ_SHOWALL = 57015;
constexpr UINT ID_TQ_SHOWMOVE = 57016;
constexpr UINT ID_TQ_SHOWRECT = 57017;
constexpr UINT ID_TQ_SHOWAGAIN = 57018;
constexpr UINT ID_TQ_SHOWPRE = 57019;
constexpr UINT ID_TQ_SSELECT = 57020;
constexpr UINT ID_TQ_WSELECT = 57021;
constexpr UINT ID_TQ_MSELECT = 57022;
constexpr UINT ID_TQ_TOOL1 = 57038;
constexpr UINT ID_TQ_TOOL2 = 57039;
constexpr UINT ID_TQ_UNDO = 32754;
constexpr UINT ID_TQ_REDO = 32755;

/// Command ids of the platform's selection commands (pan, zoom, undo and redo are in cmd_map.h).
constexpr int kCmdSingleSelect = 0x10005;
constexpr int kCmdWindowSelect = 0x10006;
constexpr int kCmdPolygonSelect = 0x10007;

/// Registers the library's toolbar, icons and strings with the window layer (once).
DRAFTKIT_API void RegisterDraftFrameResources();

class DRAFTKIT_API CTqFrameBase : public CFrameWnd, public CTqFrameServices {
  DECLARE_DYNCREATE(CTqFrameBase)

 public:
  ~CTqFrameBase() override;

  // --- Commands ----------------------------------------------------------------------------------------------
  /// Runs the platform command of the id (ignores -1 and other ids); remembers it as the last command.
  virtual void InvokeCommand(int id, int flag);
  virtual void ExpandNode(CScrMenuItem* item, int open);
  virtual CRuntimeClass* GetGraphicView();
  void RepeatCommand() override;
  virtual void RegisterCommandRange(int base);
  virtual void UnregisterCommandRange(int base);
  virtual void RemoveAllCommandRange();
  virtual int IsCommandRange(int id);
  virtual void InvokeCommandRange(int base, int low);
  /// A text about what lies at model point (x, y) for the status bar; empty for none (the base).
  virtual CString GetMMP_Text(float x, float y);
  virtual void DoCommand_Pan();
  virtual void DoCommand_Zoom();
  virtual void DoCommand_SingleSelect();
  virtual void DoCommand_WindowSelect();
  virtual void DoCommand_PolygonSelect();
  virtual void DoCommand_Undo();
  virtual void DoCommand_Redo();
  virtual void SetSnapOption();

  // --- Panes -------------------------------------------------------------------------------------------------
  CPromptView* GetPromptView();
  CTqViewMgr* GetDtView();
  CScrMenuView* GetScrMenuView();
  void FocusToCommandLine() override;
  void ShowScrnMenu(int show);
  void ShowPromptWnd(int show);
  void ShowStatusBar(int show);
  void ShowWindows();
  /// The drawing column width and the drawing row height for a frame of W x H pixels by the switches.
  void CalcPaneSizes(int W, int H, int& drawWidth, int& drawHeight) const;
  /// Lays the panes out for a frame of W x H pixels (OnSize with the window's outer size).
  void LayoutPanes(int W, int H);

  // --- Frame services ----------------------------------------------------------------------------------------
  void AppendPromptText(const CString& text) override;
  void SetPromptText(const CString& text) override;
  void SetParaPrompt(const CString& text) override;
  CString GetCurrentPrompt() override;
  void RestoreParaPrompt() override;
  CString GetCommandLineText() override;
  void SetCommandLineText(const CString& text) override;
  void PressEnterOnCommandLine() override;
  void SetInputFlag(int input) override;
  void SetCatchStsText(const CString&) {}
  void SetLocate(const CFPoint& p) override;
  void SetOffset(const CFPoint& p) override;
  void SetMouseMovePrompt(const CString& text) override;
  void SetMouseMousePromptText(float x, float y) override;
  void SyncStsToStatusBar() override;
  void ShowProgress(int pos) override;
  void ShutDownProgress() override;
  int GetLastCommand() const override { return m_nLastCommand; }
  CTqViewServices* GetDrawingView() override;

  // --- Session log -------------------------------------------------------------------------------------------
  /// Writes one line to the session log and flushes it (nothing without a log).
  void WriteSessionLog(const CString& text);
  /// The log's path (GBK), empty when it could not be opened.
  const CString& GetSessionLogPath() const { return m_strLogPath; }
  /// The clock of the log's time stamps ("%d-%02d-%02d %02d:%02d:%02d"); null restores the real one.
  static void SetSessionClock(CString (*clock)());

  // --- Members ------------------------------------------------------------------------------------------------
  int m_bClosing = 0;
  FILE* m_pLogFile = nullptr;
  CSplitterWndEx m_wndSplitter;
  TCFlatSplitterWnd m_wndFlatSplitter;
  int m_bPanesReady = 0;
  CTqStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  int m_bShowScrnMenu = 1;
  int m_bShowPromptWnd = 1;
  int m_bShowStatusBar = 1;
  int m_nScrnMenuWidth = 110;
  int m_nPromptHeight = 155;
  CTqViewMgr* m_pDtView = nullptr;
  int m_nLastCommand = -1;
  CArray<int, int> m_arrCommandRange;

 protected:
  CTqFrameBase();

  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
  void OnClose() override;
  void OnDestroy() override;
  int CreateToolBar();
  int CreateStatusBar();

  void OnShowZoomIn();
  void OnShowZoomout();
  void OnShowAll();
  void OnShowMove();
  void OnShowRect();
  void OnShowAgain();
  void OnShowPre();
  void OnEditSselect();
  void OnEditWselect();
  void OnEditMselect();
  void OnUndo();
  void OnRedo();

  DECLARE_MESSAGE_MAP()

 private:
  void OpenSessionLog();
  CPromptView* m_pPromptCache = nullptr;
  CTqViewMgr* m_pDtCache = nullptr;
  CScrMenuView* m_pScrMenuCache = nullptr;
  int m_bFirstLayoutDone = 0;
  CString m_strLogPath;
};
