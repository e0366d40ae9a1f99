#pragma once
// The docking-bar kit: control bars that keep their size, dock on a side of a frame or float in a mini
// frame of their own, and carry a drawn caption with a close button.
//
// - CSizingControlBar: the bar. It remembers its size docked on a horizontal side (m_szHorz), on a vertical
//   side (m_szVert) and floating (m_szFloat); the frame's docking manager asks for them and the bar takes
//   back whatever size it is given. With SCBS_SIZECHILD its first child fills the area inside the caption.
// - CSizingControlBarG: adds a caption band (a gripper) and a close button.
// - CSizingControlBarCF: the caption band shows the bar's window text on the caption colours, active or
//   inactive by whether the keyboard focus is inside the bar.
// - CSCBMiniDockFrameWnd: the mini frame a floating bar lives in; a frame uses it for its floating bars
//   through m_pFloatingFrameClass.
//
// The toolkit has no non-client area: the caption band and its buttons are drawn inside the bar's window,
// and the area left for the bar's children is GetInnerRect(). Mouse messages outside that area are turned
// into the kit's non-client handlers (OnNcLButtonDown, OnNcLButtonUp, OnNcLButtonDblClk, OnNcMouseMove) with
// the code OnNcHitTest gives for the point: HTCLOSE (20) on the close button, HTCLIENT elsewhere; derived bars
// may answer codes of their own. Non-client points are in screen coordinates, as in Win32, and button
// positions are relative to the window's top-left corner. Sending WM_NCPAINT repaints the caption band.
//
// Docking: EnableDocking gives the bar the kit's dock context (CSCBDockContext): a double click on the
// caption band floats a docked bar at its floating size and docks a floating one on the side it came from.
// The docked bar is resized by the docking manager's sashes, the floating one by its mini frame's border.

#include "dockkit/dockkit_export.h"
#include "platform/core/cstring.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gdi.h"

class CDC;
class CSizingControlBar;

/// Kit style bits of a bar (GetSCBStyle / SetSCBStyle). The edge bits name the edges a user may drag; here
/// the docking manager's sashes and the mini frame's border do the sizing, so they are kept but change nothing.
constexpr DWORD SCBS_EDGELEFT = 0x00000001;
constexpr DWORD SCBS_EDGERIGHT = 0x00000002;
constexpr DWORD SCBS_EDGETOP = 0x00000004;
constexpr DWORD SCBS_EDGEBOTTOM = 0x00000008;
constexpr DWORD SCBS_EDGEALL = 0x0000000F;
constexpr DWORD SCBS_SHOWEDGES = 0x00000010;
/// The bar's first child fills the area inside the caption band.
constexpr DWORD SCBS_SIZECHILD = 0x00000020;

/// The dock context of a kit bar: floats and docks it again.
class DOCKKIT_API CSCBDockContext {
 public:
  explicit CSCBDockContext(CSizingControlBar* pBar);
  virtual ~CSCBDockContext() = default;
  /// A docked bar floats at its floating size next to where it was; a floating one docks on the side it
  /// was docked on last (the left side when it never was).
  virtual void ToggleDocking();

  CSizingControlBar* m_pBar;
  /// The side the bar was docked on last (AFX_IDW_DOCKBAR_xxx).
  UINT m_uMRUDockID = AFX_IDW_DOCKBAR_LEFT;
};

/// A small caption button (the close button): an 11 x 11 box at ptOrg, relative to the window's top-left.
class DOCKKIT_API CSCBButton {
 public:
  CSCBButton() = default;
  /// Draws the box (sunken when pushed, raised when raised) and the cross of the close button.
  void Paint(CDC* pDC) const;
  CRect GetRect() const { return CRect(ptOrg, CSize(11, 11)); }

  BOOL bPushed = FALSE;
  BOOL bRaised = FALSE;
  CPoint ptOrg;
};

class DOCKKIT_API CSizingControlBar : public CControlBar {
  DECLARE_DYNAMIC(CSizingControlBar)

 public:
  CSizingControlBar();
  ~CSizingControlBar() override;

  /// Creates the bar as a child of pParentWnd (a frame, whose docking manager takes it at once on the side
  /// of the CBRS_ALIGN_xxx bits in dwStyle) with the window text lpszWindowName and control id nID.
  virtual BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);

  /// The sides the bar may dock on; installs the kit's dock context.
  void EnableDocking(DWORD dwDockStyle);

  DWORD GetSCBStyle() const { return m_dwSCBStyle; }
  void SetSCBStyle(DWORD dwSCBStyle) { m_dwSCBStyle = dwSCBStyle; }

  /// The side the bar is docked on (AFX_IDW_DOCKBAR_xxx), AFX_IDW_DOCKBAR_FLOAT while floating, 0 when it is
  /// in no frame's layout.
  UINT GetDockBarID() const;
  BOOL IsHorzDocked() const;
  BOOL IsVertDocked() const;
  /// The area left for the bar's children (client coordinates).
  CRect GetInnerRect() const { return m_rcInner; }

  CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
  /// The command-update pass (the program's idle time): follows the keyboard focus into the active state
  /// and the mouse over the close button.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  /// Remembered sizes: docked on the top or bottom, docked on the left or right, floating.
  CSize m_szHorz;
  CSize m_szVert;
  CSize m_szFloat;
  /// Smallest sizes the bar takes.
  CSize m_szMinHorz;
  CSize m_szMinVert;
  CSize m_szMinFloat;
  /// True while the keyboard focus is inside the bar.
  BOOL m_bActive = FALSE;
  /// The dock context (set by EnableDocking), owned.
  CSCBDockContext* m_pDockContext = nullptr;

 protected:
  /// Non-client calculation: shrinks pRc (the window rectangle, client coordinates) to the inner area for a
  /// bar on side nDockBarID and places the caption buttons. The base takes nothing.
  virtual void NcCalcClient(LPRECT pRc, UINT nDockBarID);
  /// Whether the mouse may be over the bar's buttons: the bar or one of its children had the last mouse
  /// event. The idle update asks the display where the mouse is only then.
  BOOL MouseMayBeOver() const;
  /// Caption painting: draws the caption band around rcClient (the inner area). The base draws nothing.
  virtual void NcPaintGripper(CDC* pDC, CRect rcClient);
  /// The hit code of a point in screen coordinates: HTCLIENT, or a code of a caption button.
  virtual LRESULT OnNcHitTest(CPoint point);
  virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
  /// HTCLOSE hides the bar through its frame.
  virtual void OnNcLButtonUp(UINT nHitTest, CPoint point);
  /// A double click on the caption band toggles docking.
  virtual void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  virtual void OnNcMouseMove(UINT nHitTest, CPoint point);
  /// Whether the close button is drawn and hit (CSizingControlBarG and later).
  virtual BOOL HasCloseButton() const { return FALSE; }

  /// Lays the inner area out again for the current size and repaints the caption.
  void RecalcInner();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;

  DWORD m_dwSCBStyle = 0;
  CRect m_rcInner;
  /// The close button (placed by NcCalcClient of the captioned bars).
  CSCBButton m_biHide;

 private:
  /// Routes a client mouse message outside the inner area to the non-client handlers. \return TRUE when
  /// routed.
  BOOL RouteNcMouse(UINT message, LPARAM lParam);
};

/// A kit bar with a caption band (a gripper) and a close button.
class DOCKKIT_API CSizingControlBarG : public CSizingControlBar {
  DECLARE_DYNAMIC(CSizingControlBarG)

 public:
  CSizingControlBarG();
  ~CSizingControlBarG() override;

  /// Width of the caption band: a band at the left for a bar on the top or bottom, at the top otherwise.
  int m_cyGripper = 14;

 protected:
  void NcCalcClient(LPRECT pRc, UINT nDockBarID) override;
  void NcPaintGripper(CDC* pDC, CRect rcClient) override;
  BOOL HasCloseButton() const override { return TRUE; }
  /// The caption band for the inner area rcClient (client coordinates).
  CRect CaptionBand(CRect rcClient) const;
};

/// A kit bar whose caption band shows its window text on the caption colours.
class DOCKKIT_API CSizingControlBarCF : public CSizingControlBarG {
  DECLARE_DYNAMIC(CSizingControlBarCF)

 public:
  CSizingControlBarCF();
  ~CSizingControlBarCF() override;

  /// The face of the caption text's font.
  CString m_sFontFace;

 protected:
  void NcPaintGripper(CDC* pDC, CRect rcClient) override;
  /// Fills `band` with the caption gradient of the bar's active state and writes the window text into it in
  /// an 8.5-point font of m_sFontFace, turned by 90 degrees on a band higher than wide, from `textAt`,
  /// clipped to the band.
  void PaintCaptionBand(CDC* pDC, const CRect& band, CPoint textAt);
};

/// The mini frame of a floating kit bar: the bar fills it, and its size becomes the bar's floating size.
class DOCKKIT_API CSCBMiniDockFrameWnd : public CMiniDockFrameWnd {
  DECLARE_DYNCREATE(CSCBMiniDockFrameWnd)

 public:
  CSCBMiniDockFrameWnd();
  ~CSCBMiniDockFrameWnd() override;
  /// The kit bar it holds, or null.
  CSizingControlBar* GetSizingControlBar() const;
  void RecalcLayout(BOOL bNotify = TRUE) override;
};

namespace dockkit {

/// Fills rc with nSteps bands blending from clrFrom to clrTo, along x (bVertical FALSE) or upwards along y.
DOCKKIT_API void FillGradient(CDC* pDC, const CRect& rc, COLORREF clrFrom, COLORREF clrTo, int nSteps,
                              BOOL bVertical);

}  // namespace dockkit
