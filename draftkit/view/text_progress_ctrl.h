#pragma once
// CTextProgressCtrl: the 2D platform's progress bar. It paints itself through an off-screen context: a bar
// in one colour, the rest in another, and a centred text (the window text, or the percentage done) that
// changes colour where it crosses the bar's edge.

#include "draftkit/draftkit_export.h"
#include "platform/core/cstring.h"
#include "platform/ui/range_ctrls.h"

class DRAFTKIT_API CTextProgressCtrl : public CProgressCtrl {
 public:
  CTextProgressCtrl();
  ~CTextProgressCtrl() override;

  /// A self-painted child window.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  void SetForeColour(COLORREF c) { m_crFore = c; }
  void SetBkColour(COLORREF c) { m_crBack = c; }
  void SetTextForeColour(COLORREF c) { m_crTextFore = c; }
  void SetTextBkColour(COLORREF c) { m_crTextBack = c; }
  COLORREF GetForeColour() const { return m_crFore; }
  COLORREF GetBkColour() const { return m_crBack; }
  COLORREF GetTextForeColour() const { return m_crTextFore; }
  COLORREF GetTextBkColour() const { return m_crTextBack; }

  void SetShowText(int bShow);
  void SetRange(int nLower, int nUpper);
  /// \return the previous position; -1 without a window (nothing changes).
  int SetPos(int nPos);
  int GetPos() const { return m_nCurPos; }
  int StepIt() { return SetPos(m_nCurPos + m_nStepSize); }
  int OffsetPos(int nPos) { return SetPos(m_nCurPos + nPos); }
  /// \return the step just set.
  int SetStep(int nStep);
  /// The bar width for the position in a client of the width (0 for a range without width).
  int BarWidth(int clientWidth) const;
  /// The text painted: the window text, or the percentage "37%".
  CString DisplayText() const;

  int m_nCurPos;
  int m_nStepSize;
  int m_nUpper;
  int m_nLower;
  CString m_strDisplay;
  int m_bShowText;
  int m_nBarWidth;
  COLORREF m_crFore;
  COLORREF m_crBack;
  COLORREF m_crTextFore;
  COLORREF m_crTextBack;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  double Fraction() const;
};
