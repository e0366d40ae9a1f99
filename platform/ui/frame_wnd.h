#pragma once
// Frames and their bars: CFrameWnd (menu bar, toolbars, status bar, client view, command routing and the
// idle update of bars), CControlBar with CToolBar and CStatusBar, and the creation context that carries a
// document template's classes into a frame.
//
// Layout: a frame lays out its bars and its client (the child with id AFX_IDW_PANE_FIRST, usually the view
// or a splitter) with the toolkit's docking manager: toolbars are docked panes on the frame's sides, in rows
// (DockControlBar with a rectangle puts a bar on the row of that rectangle, after the bars left of it), the
// client fills the rest. A top-level frame shows its status bar at the bottom of the window; a child frame
// (WS_CHILD, inside another window) has no menu bar and docks its status bar at its bottom.
//
// Command routing (OnCmdMsg), as MFC routes: the active view (then its document and the document's
// template), the frame itself, then the application. Menu items are updated when their popup opens
// (OnInitMenuPopup), toolbar buttons and status panes when the program is idle (OnIdleUpdateCmdUI): with
// m_bAutoMenuEnable, an item without an update handler is enabled exactly when some target handles its
// command.

#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/menu.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;
class CStatusBar;
class CMiniDockFrameWnd;

namespace platform::ui::detail {
struct FrameState;
struct ToolBarState;
struct StatusBarState;
}  // namespace platform::ui::detail

/// What a frame's creation needs to make its view: the view class, the document and the template.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// --- Control bars -------------------------------------------------------------------------------------------

class PLATFORM_UI_API CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  CControlBar();
  ~CControlBar() override;

  /// CBRS_xxx style of the bar (alignment, borders, tooltips, gripper).
  DWORD GetBarStyle() const { return m_dwStyle; }
  /// Sets the CBRS_xxx style; a toolbar outside a frame's docking takes the orientation of the new alignment
  /// (vertical on the left and right) and shows its gripper with CBRS_GRIPPER.
  virtual void SetBarStyle(DWORD dwStyle);
  /// The sides the bar may dock on (CBRS_ALIGN_xxx); 0 keeps it where it is.
  void EnableDocking(DWORD dwDockStyle);
  /// True when the bar is shown in its frame.
  BOOL IsVisible() const;
  BOOL IsFloating() const;
  CFrameWnd* GetDockingFrame() const;
  /// Updates the bar's items from the command route of pTarget (called when the program is idle).
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
  /// The size the bar wants: docked on a horizontal (LM_HORZDOCK) or vertical (LM_VERTDOCK) side, or
  /// floating (LM_MRUWIDTH); LM_COMMIT when the layout takes it. (0, 0): the toolkit's own best size.
  virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
  /// The mini frame a floating bar lives in, or null while docked.
  CMiniDockFrameWnd* GetFloatingFrame() const { return m_pFloatFrame; }

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  CFrameWnd* m_pDockSite = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;

 private:
  friend class CFrameWnd;
  friend class CMiniDockFrameWnd;
  CMiniDockFrameWnd* m_pFloatFrame = nullptr;
};

/// The small tool window a floating bar lives in: a top-level window owned by the dock site whose client
/// area the bar fills. Closing it hides the bar; it goes when its bar is destroyed. A frame creates it from
/// m_pFloatingFrameClass.
class PLATFORM_UI_API CMiniDockFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)

 public:
  CMiniDockFrameWnd();
  ~CMiniDockFrameWnd() override;
  /// Creates the hidden window, owned by pParent, titled with the bar's window text.
  virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
  /// The bar it holds, or null.
  CControlBar* GetBar() const { return m_pBar; }
  /// Lets the bar fill the client area.
  virtual void RecalcLayout(BOOL bNotify = TRUE);

 protected:
  void OnSize(UINT nType, int cx, int cy) override;
  void OnClose() override;
  void PostNcDestroy() override;

 private:
  friend class CFrameWnd;
  friend class CControlBar;
  CControlBar* m_pBar = nullptr;
};

class PLATFORM_UI_API CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar();
  ~CToolBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);
  /// Sets the buttons and images of toolbar resource nIDResource. \return FALSE when it is not registered.
  BOOL LoadToolBar(UINT nIDResource);
  BOOL LoadToolBar(LPCTSTR lpszResourceName);
  /// Sets the buttons (ID_SEPARATOR for a separator); images come from the last loaded resource or are
  /// generated.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);

  int GetCount() const;
  UINT GetItemID(int nIndex) const;
  /// Index of the first button with command nIDFind, or -1.
  int CommandToIndex(UINT nIDFind) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  /// TBBS_xxx style and state (TBBS_CHECKED, TBBS_DISABLED...) of button nIndex.
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  /// The button under point (client coordinates): its index; a negative number on a separator or where no
  /// button is.
  int HitTest(CPoint point) const;
  /// The bar's size with its buttons in one row (bHorz) or one column; bStretch is ignored.
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);

  void SetBarStyle(DWORD dwStyle) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  /// Runs the update handlers of pTarget's command route for every button (what the idle update does for a
  /// bar whose target is not a frame, such as a dialog holding its own toolbar).
  void UpdateButtons(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
  /// With CBRS_TOOLTIPS, when the mouse comes over a button the parent gets TTN_NEEDTEXT (ctrl_types.h), its
  /// szText holding the command's own tip; the button's tooltip shows lpszText when the parent set it, else
  /// szText. The toolkit's motion over the bar calls it.
  void AskToolTip(CPoint point);

 protected:
  wxWindow* CreatePeer(CREATESTRUCT& cs, wxWindow* pParent) override;
  void OnDestroy() override;

 private:
  void Rebuild();
  platform::ui::detail::ToolBarState* m_pBar;
};

class PLATFORM_UI_API CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  CStatusBar();
  ~CStatusBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
  /// One pane per id: ID_SEPARATOR panes hold free text (the first one stretches), other ids show their
  /// string (ID_INDICATOR_CAPS...) and are updated by the command route.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int GetCount() const;
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  void GetPaneText(int nIndex, CString& rString) const;
  CString GetPaneText(int nIndex) const;
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

 protected:
  wxWindow* CreatePeer(CREATESTRUCT& cs, wxWindow* pParent) override;

 private:
  void ApplyPanes();
  platform::ui::detail::StatusBarState* m_pStatus;
};

// --- Frames ---------------------------------------------------------------------------------------------------

class PLATFORM_UI_API CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  static const CRect rectDefault;

  /// Items without an update handler are enabled exactly when a command handler exists.
  BOOL m_bAutoMenuEnable = TRUE;
  /// The frame's own title part (from the resource string of LoadFrame).
  CString m_strTitle;
  /// The menu LoadFrame loaded for the frame.
  HMENU m_hMenuDefault = nullptr;

  CFrameWnd();
  ~CFrameWnd() override;

  /// Creates the frame: a top-level window, or a child frame when dwStyle has WS_CHILD. lpszMenuName is
  /// MAKEINTRESOURCE(menu id) or null. pContext is handed to OnCreateClient.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                      DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  /// Creates the frame with menu, icon and title of resource nIDResource (each when registered).
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

  CView* GetActiveView() const;
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame();
  /// Sends WM_INITIALUPDATE to the views (bMakeVisible), shows the frame and sets its title.
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  /// Shows the frame (-1: SW_SHOW) and brings it to the top.
  virtual void ActivateFrame(int nCmdShow = -1);
  /// Lays out bars and client again.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  /// Pixels kept free at the left, top, right and bottom of the client area (a CRect of four widths): the
  /// docking manager lays the bars and the client out inside, the frame places windows of its own there.
  /// Takes effect at the next layout.
  void SetLayoutInsets(const CRect& rcInsets);
  CRect GetLayoutInsets() const;

  /// The sides bars may dock on (CBRS_ALIGN_xxx).
  void EnableDocking(DWORD dwDockStyle);
  /// Docks pBar on the side of nDockBarID (AFX_IDW_DOCKBAR_TOP...; 0: the first side both allow, in the
  /// order top, bottom, left, right). Without lpRect the bar starts a new row; with lpRect (screen
  /// coordinates) it joins the row at lpRect's position, after the bars that start left of (or above) it.
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  /// The bar with control id nID, or null.
  CControlBar* GetControlBar(UINT nID);
  /// Takes a bar out of its dock into a mini frame of class m_pFloatingFrameClass at point (screen
  /// coordinates), its client area the size the bar asks for (CalcDynamicLayout with LM_MRUWIDTH).
  /// DockControlBar docks it again.
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
  /// The class of the mini frames of floating bars (a CMiniDockFrameWnd).
  CRuntimeClass* m_pFloatingFrameClass;
  /// The dock side (AFX_IDW_DOCKBAR_xxx), row and position of a docked bar. \return FALSE when not docked.
  BOOL GetBarDockPosition(CControlBar* pBar, UINT* pnDockBarID, int* pnRow, int* pnPosition) const;
  /// Toggles the bar with id nID (ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR or a program's bar id).
  /// \return TRUE when such a bar exists.
  BOOL OnBarCheck(UINT nID);
  /// Checks the menu item of a bar toggle while its bar is shown.
  void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

  CWnd* GetMessageBar();
  void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);

  void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
  CString GetTitle() const { return m_strTitle; }
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

  /// The frame's menu bar (null when it has none).
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* pMenu);
  /// Shows the menu bar again after items were added, removed or changed.
  void DrawMenuBar();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  /// Runs the update handlers of a popup's items before it opens.
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
  /// Idle work: toolbars and status bar follow their update handlers, the menu bar its menu.
  virtual void OnIdleUpdateCmdUI();

  /// The bars of the frame, in creation order.
  const std::vector<CControlBar*>& GetControlBars() const;

  // The framework's frame-level command handlers.
  void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  /// Creates the context's view class as child nID. \return the view, or null.
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void OnClose() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;
  wxWindow* CreatePeer(CREATESTRUCT& cs, wxWindow* pParent) override;

  DECLARE_MESSAGE_MAP()

 private:
  friend class CControlBar;
  friend class CToolBar;
  friend class CStatusBar;
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  void ChildDetached(wxWindow* child);
  platform::ui::detail::FrameState* m_pFrame;
};

/// Sets (or clears, with null) a top-level window's menu bar.
PLATFORM_UI_API BOOL SetMenu(HWND hWnd, HMENU hMenu);
PLATFORM_UI_API HMENU GetMenu(HWND hWnd);
PLATFORM_UI_API BOOL DrawMenuBar(HWND hWnd);
