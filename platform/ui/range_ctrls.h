#pragma once
// Controls that hold a position in a range: the up-down control (CSpinButtonCtrl, "msctls_updown32"), the
// slider (CSliderCtrl, "msctls_trackbar32") and the progress bar (CProgressCtrl, "msctls_progress32").
//
// Up-down control, as in Win32: the default range runs from 100 down to 0, so the up arrow lowers the
// position. An arrow (or, with UDS_ARROWKEYS, the Up and Down keys in the buddy window) first sends
// UDN_DELTAPOS with iDelta +1 for the arrow that raises the position and -1 for the other, relative to the
// range's direction: with the default range the up arrow gives -1. A nonzero answer refuses the step; the
// handler may change iDelta. The position then moves (held in the range, or wrapping with UDS_WRAP), the
// buddy shows it with UDS_SETBUDDYINT, and the parent gets WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with
// SB_THUMBPOSITION. UDS_AUTOBUDDY takes the control made just before as buddy; UDS_ALIGNRIGHT / UDS_ALIGNLEFT
// narrow the buddy and put the arrows at its side.
//
// Slider: the user's moves send WM_HSCROLL (WM_VSCROLL for TBS_VERT) to the parent with TB_LINEUP,
// TB_LINEDOWN, TB_PAGEUP, TB_PAGEDOWN, TB_THUMBTRACK (while dragging, with the position), TB_THUMBPOSITION,
// TB_TOP, TB_BOTTOM and TB_ENDTRACK. SetPos notifies nothing.
//
// Progress bar: SetPos holds the position in the range; StepIt starts again from the lower end when it
// passes the upper one.

#include "platform/ui/ctrl_types.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

class PLATFORM_UI_API CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  /// Lower and upper end (the lower may be above the upper).
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  DWORD GetRange() const;
  void GetRange(int& lower, int& upper) const;
  void GetRange32(int& lower, int& upper) const { GetRange(lower, upper); }
  /// \return the previous position.
  int SetPos(int nPos);
  int GetPos() const;
  int SetPos32(int nPos) { return SetPos(nPos); }
  int GetPos32(LPBOOL lpbError = nullptr) const;
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const;
  /// Number base of the buddy's text (10 or 16).
  int SetBase(int nBase);
  int GetBase() const;
};

class PLATFORM_UI_API CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
  void GetRange(int& nMin, int& nMax) const;
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetPos(int nPos);
  int GetPos() const;
  void SetTicFreq(int nFreq);
  int SetPageSize(int nSize);
  int GetPageSize() const;
  int SetLineSize(int nSize);
  int GetLineSize() const;
};

class PLATFORM_UI_API CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  /// \return the previous position.
  int SetPos(int nPos);
  int GetPos() const;
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  int StepIt();
  COLORREF SetBarColor(COLORREF clrBar);
  COLORREF SetBkColor(COLORREF clrNew);
};
