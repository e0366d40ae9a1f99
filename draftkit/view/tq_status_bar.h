#pragma once
// CTqStatusBar: the status bar of the 2D frame. It paints itself: pane 0 shows the cursor coordinate, pane 1
// the offset from the last input point or a prompt, and panes 2 to 7 are toggle buttons labelled with their
// function keys that switch the drawing view's coordinate display, grid display, ortho mode, grid snap,
// object snap and angle snap. The bar's three indicator panes (caps, num, overwrite) are painted over by the
// buttons. A progress control can be shown over pane 0 during long work.

#include "draftkit/draftkit_export.h"
#include "platform/core/cstring.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/gdi.h"
#include "widgetry/fpoint.h"

class CTqViewKernel;
class CTextProgressCtrl;
class CDC;

class DRAFTKIT_API CTqStatusBar : public CStatusBar {
  DECLARE_DYNAMIC(CTqStatusBar)

 public:
  static constexpr int kPanes = 8;
  static constexpr UINT kProgressId = 58001;

  CTqStatusBar();
  ~CTqStatusBar() override;

  /// The button (2 to 7) whose rectangle holds the point, the lowest first; -1 beside them.
  int HitTest(CPoint point) const;
  void DrawButton(CDC* pDC, int i);
  /// Copies the button states 2 to 7 into the view's six switches and repaints the view.
  void SyncStsToView();
  /// With the coordinate button pressed: keeps the point and shows it in pane 0 (pane 1); otherwise nothing.
  void ShowCoordinate(CFPoint pt);
  void ShowOffset(CFPoint pt);
  void SetMouseMovePrompt(CString& text);
  void ShowCoordinateText(CDC* pDC, int pane, CString text);
  /// A text in pane 1, in blue.
  void SetPromptText(CString text);
  /// Shows the progress control at pos, clamped to 1..100 (made when missing).
  void ShowProgress(int pos);
  void ShutDownProgressCtrl();
  void CreateProgressCtrl();
  void DeleteProgressCtrl();
  /// Lays the panes out for a bar of cx x cy pixels (the buttons keep their text widths plus 20 pixels;
  /// panes 0 and 1 share the rest).
  void LayoutPanes(int cx, int cy);
  /// The text of pane i as painted.
  CString GetPaneDisplayText(int i) const { return m_szText[i]; }

  CTqViewKernel* m_pView = nullptr;
  CFont m_fontBar;
  CFont m_fontText;
  CRect m_rcPane[kPanes];
  char m_szText[kPanes][100];
  CFPoint m_ptCoord;
  CFPoint m_ptOffset;
  int m_bState[kPanes];
  CTextProgressCtrl* m_pProgress = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;

 private:
  void SetText(int pane, const CString& text);
  void PaintPaneText(CDC* pDC, int pane, const CString& text, COLORREF colour);
  void RepaintPane(int pane, COLORREF colour);
  CString FormatPoint(const CFPoint& pt) const;
  COLORREF m_crPane1 = RGB(0, 0, 0);
};
