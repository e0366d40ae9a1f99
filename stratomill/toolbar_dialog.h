#pragma once
// CToolbarDialog: a dialog that carries its own toolbar (CSmartToolbar). The toolbar docks on any of the
// dialog's four sides, the dialog growing by the toolbar's extent and every other child moving with the
// docked toolbar's offset, or floats in a small tool window titled "Toolbar" (CFloatToolbarDlg). The user
// moves it by dragging the toolbar's empty area (never a button) or the tool window's caption: the drop point
// chooses the side (a 30-pixel zone along each edge of the dialog's client area) or, anywhere in between,
// floating with the tool window's top-left corner at the drop point. A hatched frame drawn into the dialog's
// picture shows where the toolbar will land while the mouse moves.
//
// The toolbar and the tool window talk to the dialog with private messages carrying a point in the dialog's
// client coordinates (packed as a mouse message's lParam): TBD_DRAG_START, TBD_DRAG_MOVE, TBD_DRAG_END,
// TBD_FLOAT_CLOSED and TBD_FLOAT_COMMAND (wParam the command id).
//
// A derived dialog handles its toolbar's buttons in OnToolbarCommand, docked or floating (ON_COMMAND entries
// of its message map run afterwards, floating as well as docked), and sets their states with
// ON_UPDATE_COMMAND_UI entries of its own message map: on the dialog's idle message
// (WM_KICKIDLE) the buttons follow those handlers, with the dialog as the command target wherever the
// toolbar sits. Tooltip requests of the floating toolbar reach the dialog.
//
// Usage:
//   class CDlgFoo : public CToolbarDialog {
//    public:
//     CDlgFoo(CWnd* pParent) : CToolbarDialog(IDD_FOO, pParent, IDR_FOO_TOOLBAR, TOOLBAR_POS_TOP) {}
//     int OnToolbarCommand(UINT nID) override;   // the toolbar's commands
//     void OnUpdatePick(CCmdUI* pCmdUI);         // ON_UPDATE_COMMAND_UI(ID_PICK, OnUpdatePick)
//     DECLARE_MESSAGE_MAP()
//   };

#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gdi.h"
#include "stratomill/stratomill_app_export.h"

class CToolbarDialog;

/// Toolbar positions, shared by CToolbarDialog and CSmartToolbar. The docked values are the control bars'
/// alignment bits: any value with bits in TOOLBAR_POS_DOCKED counts as docked.
constexpr int TOOLBAR_POS_HIDDEN = 0;
constexpr int TOOLBAR_POS_FLOATING = 1;
constexpr int TOOLBAR_POS_LEFT = 0x1000;
constexpr int TOOLBAR_POS_TOP = 0x2000;
constexpr int TOOLBAR_POS_RIGHT = 0x4000;
constexpr int TOOLBAR_POS_BOTTOM = 0x8000;
constexpr int TOOLBAR_POS_DOCKED = 0xF000;

/// True when position p docks the toolbar on a side.
inline bool IsToolbarDocked(int p) { return (p & TOOLBAR_POS_DOCKED) != 0; }

/// The private messages of the toolbar dialog (lParam: a point in the dialog's client coordinates).
constexpr UINT TBD_DRAG_START = 0x401;
constexpr UINT TBD_DRAG_MOVE = 0x402;
constexpr UINT TBD_DRAG_END = 0x403;
constexpr UINT TBD_FLOAT_CLOSED = 0x404;   ///< the tool window was closed
constexpr UINT TBD_FLOAT_COMMAND = 0x405;  ///< wParam: a toolbar command that came through the tool window

/// Width of the zone along each edge of the dialog's client area that docks a dropped toolbar on that side.
constexpr int TOOLBAR_DOCK_ZONE = 30;

/// Where a toolbar dragged to point pt lands and the frame that shows it.
/// \param pt        the mouse, in the dialog's client coordinates
/// \param client    the dialog's client rectangle
/// \param maxSize   the toolbar's size with all buttons in one row (its long side and short side)
/// \param floatSize the tool window's outer size
/// \param pFrame    receives the frame to draw: top-left corner at pt, long x short for the top and bottom,
///                  short x long for the left and right, the tool window's size when floating
/// \return the position, tested in this order: top zone, bottom zone, left zone, middle (floating), right zone
STRATOMILL_API int ChooseToolbarDrop(CPoint pt, const CRect& client, CSize maxSize, CSize floatSize, CRect* pFrame);

/// The toolbar of a CToolbarDialog. While docked, a left press on its empty area drags it: the press captures
/// the mouse and sends TBD_DRAG_START to the owner, moves send TBD_DRAG_MOVE, the release sends TBD_DRAG_END.
/// A press on a button only sets m_bButtonPressed until the release, so a click never starts a drag.
class STRATOMILL_API CSmartToolbar : public CToolBar {
  DECLARE_DYNAMIC(CSmartToolbar)

 public:
  CSmartToolbar();
  ~CSmartToolbar() override;

  int m_nPosition = TOOLBAR_POS_HIDDEN;  ///< the position the toolbar was given last
  int m_bButtonPressed = 0;              ///< set while a left press that began on a button is in progress
  CToolbarDialog* m_pOwner = nullptr;    ///< not owned; set by the dialog's set-up

  /// Shows the toolbar at position p: hidden (0); floating (1: top alignment, no gripper); docked (its
  /// alignment and border bits replaced by p, with the gripper).
  void SetPosition(int p);
  /// The toolbar's size with all its buttons in one row: cx the long side, cy the short side.
  CSize GetMaxSize() const;
  /// The toolbar's size in its current orientation.
  CSize GetCurrentSize() const;

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  /// A drag whose capture is taken away ends where the mouse was last seen.
  void OnCaptureChanged(CWnd* pWnd) override;
  /// Sends msg to the owner with point (this toolbar's client coordinates) in the owner's.
  void NotifyOwner(UINT msg, CPoint point);
  /// WM_IDLEUPDATECMDUI: the buttons follow the owner's update handlers while the toolbar is shown.
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bDragging = false;  ///< a drag of the empty area holds the mouse
  CPoint m_ptLast;           ///< where the drag's mouse was last seen (client coordinates)
};

/// The small tool window of a floating toolbar ("Toolbar"). It draws its own caption strip with a close box
/// (the window manager's caption reports no presses to the program): a left press on the strip drags the
/// toolbar back to the dialog (TBD_DRAG_START... with the cursor in the dialog's client coordinates), the
/// close box closes the window, which sends TBD_FLOAT_CLOSED. Its commands go to the dialog as
/// TBD_FLOAT_COMMAND, and its tooltip requests to the dialog.
class STRATOMILL_API CFloatToolbarDlg : public CWnd {
  DECLARE_DYNAMIC(CFloatToolbarDlg)

 public:
  CFloatToolbarDlg();
  ~CFloatToolbarDlg() override;

  CSmartToolbar* m_pToolbar = nullptr;  ///< not owned
  int m_bDragging = 0;

  /// Creates the hidden tool window owned by pDialog, centred on it: 6 pixels wider than pToolbar's maximum
  /// width, its client area below the caption strip as high as the toolbar.
  BOOL CreateFor(CToolbarDialog* pDialog, CSmartToolbar* pToolbar);
  /// Takes the toolbar in and places it below the caption strip.
  void TakeToolbar();
  /// Places the toolbar below the caption strip.
  void RecalcLayout();
  /// The caption strip and its close box, in client coordinates.
  CRect GetCaptionRect() const;
  CRect GetCloseBoxRect() const;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnCaptureChanged(CWnd* pWnd) override;
  void OnClose() override;
  /// WM_IDLEUPDATECMDUI: passed on to the toolbar inside.
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CPoint CursorInDialog() const;
  /// Ends a caption drag: the window, out of sight during the drag, is hidden and put back where it was
  /// before the dialog places it; the dialog gets TBD_DRAG_END at pt (its client coordinates).
  void EndDrag(CPoint pt);
  CToolbarDialog* m_pDialog = nullptr;
  CRect m_rcBeforeDrag;  ///< the window's place when a caption drag began (screen coordinates)
  CPoint m_ptLast;       ///< the drag's last point in the dialog's client coordinates
};

class STRATOMILL_API CToolbarDialog : public CDialog {
  DECLARE_DYNAMIC(CToolbarDialog)

 public:
  /// A dialog of template nIDTemplate whose toolbar comes from toolbar resource nIDToolbar and starts at
  /// nPosition (TOOLBAR_POS_xxx). The toolbar, the tool window and the drag brush are made here; their
  /// windows in OnInitDialog.
  CToolbarDialog(UINT nIDTemplate, CWnd* pParent, UINT nIDToolbar, int nPosition);
  ~CToolbarDialog() override;

  CSmartToolbar* m_pToolbar;     ///< owned
  int m_nToolbarId;
  /// The requested position until set-up, afterwards the position chosen by the last drag.
  int m_nPosition;
  CFloatToolbarDlg* m_pFloatWnd;  ///< owned
  int m_nOffsetX = 0;             ///< the docked toolbar's left offset of the other children
  int m_nOffsetY = 0;             ///< ... and top offset
  int m_nExtraWidth = 0;          ///< the width the dialog grew by for the toolbar
  int m_nExtraHeight = 0;         ///< ... and the height
  CBrush m_brushDrag;             ///< diagonal hatch of the drag frame
  CRect m_rcDrag;                 ///< the drag frame shown, or empty

  /// Called for every command of the toolbar, docked or floating. \return 0 by default.
  virtual int OnToolbarCommand(UINT nID);
  /// Lays the dialog out with the toolbar at position p (see the file comment).
  void LayoutToolbar(int p);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnDestroy() override;
  /// A docked toolbar stays along its side when the dialog is resized. Derived dialogs that handle
  /// OnSize call this one.
  void OnSize(UINT nType, int cx, int cy) override;
  LRESULT OnDragMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnDragEnd(WPARAM wParam, LPARAM lParam);
  LRESULT OnFloatClosed(WPARAM wParam, LPARAM lParam);
  LRESULT OnFloatCommand(WPARAM wParam, LPARAM lParam);
  /// WM_KICKIDLE: the idle update goes to the docked toolbar through this dialog's descendants, or to the
  /// tool window, which passes it on.
  LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  /// Repaints the drag frame's area (erasing it) and draws rcNew's outline with the drag brush.
  void ShowDragFrame(const CRect& rcNew);
  /// Puts a docked toolbar along its side of the client area.
  void RepositionToolbar();
};
