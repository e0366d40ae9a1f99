#pragma once
// CWnd: a window of the layer. Each CWnd owns one toolkit window (its peer) and receives that window's
// events as MFC messages: WindowProc(message, wParam, lParam) dispatches them to the virtual handlers below
// (OnSize, OnLButtonDown, OnTimer...), to ON_MESSAGE entries of the class's message map, and for WM_COMMAND
// to OnCommand and the command route. SendMessage calls WindowProc at once; PostMessage appends the message
// to the layer's own queue, which the UI thread drains in order (message_queue.cpp); posted messages pass
// through PreTranslateMessage like any queued message.
//
// Mouse coordinates are client coordinates (packed in lParam as signed 16-bit values); OnMouseWheel gets
// the cursor in screen coordinates, as in Win32. Key messages carry Win32 virtual-key codes; WM_CHAR carries
// GBK bytes (a double-byte character arrives as two WM_CHAR messages, lead byte first).
//
// Lifetime: DestroyWindow sends WM_DESTROY to the window and then to its descendants, destroys the peer and
// calls PostNcDestroy (children first); CView and CFrameWnd delete themselves there, as in MFC. When the
// toolkit destroys a peer on its own (its parent went), the same happens. Deleting a CWnd whose window still
// exists destroys the window without calling its handlers.
//
// Only the UI thread may call a CWnd, except PostMessage, which any thread may call.

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/ui_types.h"

class wxWindow;
class CFont;
class CScrollBar;
class CFrameWnd;
class CDataExchange;
class CMenu;
class CRgn;
class CDC;
struct CCreateContext;

namespace platform::ui::detail {
struct WndState;
struct WndLink;
}  // namespace platform::ui::detail

class PLATFORM_UI_API CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  /// The window, or null before creation and after destruction.
  HWND m_hWnd = nullptr;

  /// Markers for SetWindowPos's pWndInsertAfter.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  /// The CWnd of a window handle; null when the handle names no live window.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);

  // --- Creation and destruction ----------------------------------------------------------------------------
  /// Creates a child window (WS_CHILD) or a top-level window. lpszClassName is null (the layer's default
  /// class, double clicks on, arrow cursor) or a name from AfxRegisterWndClass. Runs PreCreateWindow,
  /// creates the peer, sends WM_CREATE (a handler answering -1 fails the creation and destroys the window),
  /// then WM_SIZE with the client size, and shows the window when the style has WS_VISIBLE.
  /// \return FALSE when PreCreateWindow refused, the parent is not a window, or OnCreate answered -1.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                        int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                        LPVOID lpParam = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  /// Called before the peer exists; may change cs. \return FALSE to refuse the creation.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  /// Called after the window is gone; the base does nothing (CView and CFrameWnd delete themselves).
  virtual void PostNcDestroy();

  // --- Messages ----------------------------------------------------------------------------------------------
  /// Sends a message: the handler runs before this returns. \return the handler's answer; 0 when the window
  /// does not exist.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  /// Queues a message for the window; it is handled later on the UI thread, after the messages posted before
  /// it, and dropped when the window is destroyed first. \return FALSE when the window does not exist.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  /// Sends the message to every descendant window (depth first).
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
  /// Sees every queued message (input and posted messages) of this window and its descendants before it is
  /// dispatched; the loop asks the target window, then its parents, then the application.
  /// \return TRUE to consume the message.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  /// Offers pMsg to PreTranslateMessage of its target window and then of each parent, up to hWndStop.
  /// \return TRUE when one of them consumed it.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  /// Dispatches one message: ON_MESSAGE entries, then the standard handlers, then DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  /// Standard dispatch; \return TRUE when a handler took the message (its answer in *pResult).
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  /// What the system does with a message nobody handled: WM_CLOSE destroys the window, WM_SETTEXT and
  /// WM_GETTEXT(LENGTH) set and read the window text, WM_SETCURSOR asks the parent and then shows the
  /// class cursor; the rest answers 0.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  /// DefWindowProc of the message being handled (the handlers' "default processing").
  LRESULT Default();
  /// The message being handled (its number and parameters; hwnd is null), or null outside any handler.
  static const MSG* GetCurrentMessage();
  /// WM_COMMAND: a menu item, button of a bar or accelerator (lParam 0) is routed through OnCmdMsg
  /// (CN_COMMAND) unless its update handler disables it; a control's notification (lParam its handle) is first
  /// handed back to the control (OnChildNotify), then routed with the notification code (ON_CONTROL).
  /// \return TRUE when some target handled it.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  /// WM_NOTIFY (lParam an NMHDR*): handed back to the sending control first, then routed as
  /// MAKELONG(code, WM_NOTIFY) to ON_NOTIFY entries. \return TRUE when handled (the answer in *pResult).
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  /// Called on the control that sent a notification (WM_COMMAND, WM_NOTIFY) to its parent before the parent
  /// handles it; the base runs the control's reflect entries. \return TRUE when the control took it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  /// Runs the reflect entries (ON_NOTIFY_REFLECT, ON_CONTROL_REFLECT) for a notification.
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  // --- Window state ------------------------------------------------------------------------------------------
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  void BringWindowToTop();
  void GetClientRect(LPRECT lpRect) const;
  /// The window's outer rectangle in screen coordinates.
  void GetWindowRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;

  /// Window text (caption of a top-level window), GBK.
  void SetWindowText(LPCTSTR lpszString);
  void GetWindowText(CString& rString) const;
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
  int GetWindowTextLength() const;

  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  /// Changes style bits; WS_VISIBLE and WS_DISABLED act on the window. \return TRUE when a bit changed.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);

  // --- Relatives -----------------------------------------------------------------------------------------------
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  /// The nearest frame among the ancestors (not the window itself).
  CFrameWnd* GetParentFrame() const;
  CWnd* GetTopLevelParent() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetOwner() const;
  void SetOwner(CWnd* pOwnerWnd);
  /// The direct child with control id nID, or null.
  CWnd* GetDlgItem(int nID) const;
  /// Texts and numbers of child controls (GBK). GetDlgItemInt reads an optionally signed decimal integer
  /// with blanks around it; *lpTrans (when given) tells whether the text was one. Missing controls give
  /// empty texts and 0.
  void SetDlgItemText(int nID, LPCTSTR lpszString);
  int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  /// Check state of a check box or radio button (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  /// Checks nIDCheckButton and clears the other buttons nIDFirstButton..nIDLastButton.
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  /// The first checked button of nIDFirstButton..nIDLastButton, or 0.
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  /// Enables the child buttons by the update handlers of pTarget's command route (a dialog bar's controls);
  /// with bDisableIfNoHndler a button is enabled exactly when this window or the route handles its command.
  void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
  /// Makes this object the CWnd of an existing window (a control made from a dialog template): from now on
  /// the window's messages reach this object. \return FALSE when this object has a window already or hWnd
  /// names no window.
  BOOL SubclassWindow(HWND hWnd);
  /// SubclassWindow of pParent's child nID.
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  /// A message box through the UI provider; a null caption takes the application name.
  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);
  /// Dialog data exchange: loads the members named by DoDataExchange into the controls (FALSE) or saves
  /// and checks them (TRUE; data_exchange.h). \return FALSE when a check failed: its message was shown and
  /// the failing control has the focus.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  /// The window's text font (controls and dialogs; WM_SETFONT/WM_GETFONT). The font must outlive its use.
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  /// The first child window (a WS_CHILD window, not an owned popup), or null.
  CWnd* GetTopWindow() const;
  /// The next (GW_HWNDNEXT) or previous (GW_HWNDPREV) child window of the same parent, or null.
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
  /// The first descendant (depth first) with control id nID, or null.
  CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  BOOL IsChild(const CWnd* pWnd) const;

  // --- Painting ------------------------------------------------------------------------------------------------
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  /// Paints now what is invalid.
  void UpdateWindow();
  /// Invalidates (RDW_INVALIDATE) and paints (RDW_UPDATENOW, as UpdateWindow) the window. With all three of
  /// RDW_INVALIDATE, RDW_UPDATENOW and RDW_ALLCHILDREN and no rectangle, the whole window and every window
  /// inside it are painted now through the toolkit (a top-level window with its menu bar and tool bars).
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  /// Lets a parent stop repainting while many children change.
  void SetRedraw(BOOL bRedraw = TRUE);
  /// The window's context for drawing outside WM_PAINT (dc.h); give it back with ReleaseDC, which shows what
  /// was drawn. Null without a window.
  CDC* GetDC();
  CDC* GetWindowDC();
  /// \return 1 when pDC is this window's context, 0 otherwise.
  int ReleaseDC(CDC* pDC);

  // --- Input -----------------------------------------------------------------------------------------------------
  /// Sends every mouse message to this window until ReleaseCapture (only one window has the capture).
  CWnd* SetCapture();
  static CWnd* GetCapture();
  /// Gives the keyboard focus to the window. \return the window that had it, or null.
  CWnd* SetFocus();
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  CWnd* SetActiveWindow();
  static CWnd* WindowFromPoint(POINT point);

  // --- Timers ----------------------------------------------------------------------------------------------------
  /// Starts (or restarts) timer nIDEvent: every nElapse milliseconds the window gets WM_TIMER with the id
  /// (OnTimer), or lpfnTimer is called when given. \return nIDEvent, or 0 when the window does not exist.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
  /// Stops timer nIDEvent. \return FALSE when the window has no such timer.
  BOOL KillTimer(UINT_PTR nIDEvent);

  /// Shows a popup menu and runs the chosen command (TrackPopupMenu's owner side): see CMenu.
  virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

  /// The toolkit window (for the layer and for code that embeds toolkit controls).
  wxWindow* GetPeer() const;

 protected:
  // --- Message handlers (virtual, always dispatched; the base does the default processing) ------------------
  /// WM_CREATE. \return 0 to go on, -1 to fail the creation.
  virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
  virtual void OnDestroy();
  /// WM_CLOSE; the base destroys the window.
  virtual void OnClose();
  /// WM_PAINT. A handler draws through a CPaintDC (dc.h); the base only validates.
  virtual void OnPaint();
  /// WM_ERASEBKGND, sent by BeginPaint when the window was invalidated with erasing. The base fills the area
  /// with the window class's brush. \return TRUE when the background is erased.
  virtual BOOL OnEraseBkgnd(CDC* pDC);
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnShowWindow(BOOL bShow, UINT nStatus);
  virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  virtual void OnSetFocus(CWnd* pOldWnd);
  virtual void OnKillFocus(CWnd* pNewWnd);
  virtual void OnLButtonDown(UINT nFlags, CPoint point);
  virtual void OnLButtonUp(UINT nFlags, CPoint point);
  virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnMButtonDown(UINT nFlags, CPoint point);
  virtual void OnMButtonUp(UINT nFlags, CPoint point);
  virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnRButtonDown(UINT nFlags, CPoint point);
  virtual void OnRButtonUp(UINT nFlags, CPoint point);
  virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnMouseMove(UINT nFlags, CPoint point);
  /// WM_MOUSEWHEEL: zDelta in multiples of WHEEL_DELTA (positive away from the user), pt in screen
  /// coordinates. \return TRUE when handled.
  virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnTimer(UINT_PTR nIDEvent);
  /// WM_SETCURSOR: a handler that calls ::SetCursor and answers TRUE decides the cursor.
  virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  /// WM_CONTEXTMENU: point in screen coordinates ((-1, -1) from the keyboard).
  virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
  virtual void OnCaptureChanged(CWnd* pWnd);
  /// WM_CTLCOLORxxx: a child control (pWnd) asks for its colours; nCtlColor is CTLCOLOR_STATIC, _EDIT, _BTN,
  /// _LISTBOX, _DLG or _SCROLLBAR. A handler sets the text colour (and background mode and colour) on pDC and
  /// returns the background brush; the base gives the system's colours.
  virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  /// The exchanges of UpdateData (DDX_xxx and DDV_xxx calls); the base exchanges nothing.
  virtual void DoDataExchange(CDataExchange* pDX);
  /// WM_HSCROLL / WM_VSCROLL from a slider (trackbar), up-down control or scroll bar child (pScrollBar, its
  /// CWnd) or from the window's own scroll bar (null): nSBCode SB_xxx / TB_xxx, nPos the position where given.
  virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

  /// Makes the peer for a window being created: a child window for WS_CHILD, else a top-level frame.
  /// Classes with a toolkit window of their own (frames, bars, dialogs, controls) override it; the peer is
  /// created hidden. \return null to fail the creation.
  virtual wxWindow* CreatePeer(CREATESTRUCT& cs, wxWindow* pParent);

 private:
  friend struct platform::ui::detail::WndState;
  friend class CFrameWnd;
  platform::ui::detail::WndState* m_pState = nullptr;

 public:
  /// The layer's per-window record (for the layer's own code).
  platform::ui::detail::WndState* GetState() const { return m_pState; }
};

// --- Window classes -----------------------------------------------------------------------------------------

/// Registers a window class with the given class style (CS_DBLCLKS...), cursor (null: the window keeps the
/// cursor last set with ::SetCursor), background brush and icon. \return its name, valid for the process.
PLATFORM_UI_API LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                                            HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

// --- Win32 window functions ---------------------------------------------------------------------------------

PLATFORM_UI_API BOOL IsWindow(HWND hWnd);
/// A message box through the UI provider (a null caption: "错误", as Win32 titles it).
PLATFORM_UI_API int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType);
PLATFORM_UI_API BOOL EnableWindow(HWND hWnd, BOOL bEnable);
PLATFORM_UI_API BOOL IsWindowEnabled(HWND hWnd);
PLATFORM_UI_API BOOL ShowWindow(HWND hWnd, int nCmdShow);
PLATFORM_UI_API HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
PLATFORM_UI_API HWND GetParent(HWND hWnd);
PLATFORM_UI_API LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_UI_API BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
/// A message number unique in the process for the name (from 0xC000 up; the same name gives the same number).
PLATFORM_UI_API UINT RegisterWindowMessage(LPCTSTR lpString);
PLATFORM_UI_API BOOL ReleaseCapture();
PLATFORM_UI_API HWND GetCapture();
PLATFORM_UI_API HWND GetFocus();
PLATFORM_UI_API HWND SetFocus(HWND hWnd);
PLATFORM_UI_API BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
PLATFORM_UI_API BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
PLATFORM_UI_API BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
PLATFORM_UI_API BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
PLATFORM_UI_API BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
PLATFORM_UI_API BOOL UpdateWindow(HWND hWnd);
/// Key state as GetKeyState reports it: bit 0x8000 when the key is down, bit 1 when a toggle key is on.
/// VK_LCONTROL/VK_RCONTROL (and the shift and Alt pairs) tell the two keys apart.
PLATFORM_UI_API short GetKeyState(int nVirtKey);
PLATFORM_UI_API short GetAsyncKeyState(int nVirtKey);
PLATFORM_UI_API BOOL GetCursorPos(LPPOINT lpPoint);
/// What TrackMouseEvent asks for: TME_LEAVE, one WM_MOUSELEAVE to hwndTrack when the pointer next leaves it
/// (TME_CANCEL with it: the request is taken back). The hover time is not used.
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
/// Asks for (or takes back) the window's WM_MOUSELEAVE: sent once, when the toolkit reports that the pointer
/// left the window or when a modal window opens (a dialog, a message box: it takes the pointer from the
/// windows beneath it); the request then ends. \return FALSE without a window or without TME_LEAVE
PLATFORM_UI_API BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
namespace platform::ui {
/// Whether a modal window holds the pointer away from `wnd`: one is open (or opening) and `wnd` is not in it.
PLATFORM_UI_API bool ModalWindowHoldsPointer(const CWnd* wnd);
}  // namespace platform::ui
/// Moves the mouse pointer (works on X11).
PLATFORM_UI_API BOOL SetCursorPos(int x, int y);
/// Position of the cursor when the current message was sent, packed as in lParam (screen coordinates).
PLATFORM_UI_API DWORD GetMessagePos();
PLATFORM_UI_API LONG GetMessageTime();
