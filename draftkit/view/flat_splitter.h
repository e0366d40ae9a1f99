#pragma once
// The two splitters of the 2D frame. TCFlatSplitterWnd divides the drawing area into the drawing view and
// the screen menu with one-pixel bars in a colour of its own; rows and columns put on its fixed lists (three
// each) keep bars that cannot be dragged. CSplitterWndEx divides the frame into the drawing area and the
// prompt pane and switches between the standard draggable bars (mode 1) and fixed one-pixel bars (mode 0).

#include "draftkit/draftkit_export.h"
#include "platform/ui/gdi.h"
#include "platform/ui/splitter_wnd.h"

class DRAFTKIT_API TCFlatSplitterWnd : public CSplitterWnd {
  DECLARE_DYNCREATE(TCFlatSplitterWnd)

 public:
  TCFlatSplitterWnd();
  explicit TCFlatSplitterWnd(COLORREF crSplitter);
  ~TCFlatSplitterWnd() override;

  void SetSplitterColor(COLORREF cr) { m_crSplitter = cr; }
  void SetNoSplitterWidth(long n) { m_nNoSplitterWidth = n; }
  void SetNoSplitterHeight(long n) { m_nNoSplitterHeight = n; }
  /// Puts a row (column) on the fixed list: its bar cannot be dragged. A fourth entry is refused.
  /// \return 1 when added, 0 when the list is full.
  int AddFixRow(long row);
  int AddFixCol(long col);
  void ClearFixRowCol();
  int GetFixRowCount() const { return m_nFixRowCount; }
  int GetFixColCount() const { return m_nFixColCount; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;
  void OnInvertTracker(const CRect& rect) override;
  int HitTest(CPoint pt) const override;
  void TrackRowSize(int y, int row) override;
  void TrackColumnSize(int x, int col) override;

  // The metrics, for the frame and for checks.
  int GetBarGap() const { return m_cxSplitterGap; }

  int m_bHitTest = 1;
  COLORREF m_crSplitter;
  long m_nNoSplitterWidth = 0;
  long m_nNoSplitterHeight = 0;
  long m_arrFixRow[3] = {0, 0, 0};
  long m_arrFixCol[3] = {0, 0, 0};
  int m_nFixRowCount = 0;
  int m_nFixColCount = 0;

 private:
  void SetFlatMetrics();
  bool IsFixedRow(int row) const;
  bool IsFixedCol(int col) const;
};

class DRAFTKIT_API CSplitterWndEx : public CSplitterWnd {
  DECLARE_DYNCREATE(CSplitterWndEx)

 public:
  CSplitterWndEx();
  ~CSplitterWndEx() override;

  /// 0: one-pixel bars that cannot be dragged; otherwise the standard bars.
  void SetMode(int mode);
  int GetMode() const { return m_bSplitterMode; }
  int HitTest(CPoint pt) const override;
  int GetBarGap() const { return m_cySplitterGap; }

  int m_bSplitterMode = 1;
};

/// The brush of the flat splitter's drag tracker (RGB 200, 200, 200), made once per process.
DRAFTKIT_API CBrush* GetFlatSplitterTrackerBrush();
