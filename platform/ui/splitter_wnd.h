#pragma once
// CSplitterWnd: MFC's static splitter window. It lays out a grid of panes (views, or further splitters) with
// bars between them; a bar is dragged with the mouse to resize its row or column (the new size is applied when
// the button is released). Derived splitters change the metrics (m_cxSplitter...), the hit test and the
// tracking as MFC splitters do. The bars and the border are painted by OnDrawSplitter (flat bars in the button
// face colour, a sunken 3D border); the drag tracker is an inverted halftone band (OnInvertTracker) drawn on the
// splitter's own surface, so it shows over the bars and the border, not over the panes.
//
// Layout of a row (columns alike): every row but the last gets its ideal size, the last takes the rest; a row
// whose ideal size is below its minimum is hidden (size 0); when the space runs out the remaining rows get
// what is left. Rows are separated by m_cySplitterGap pixels, inside a border of m_cyBorder pixels.

#include <vector>

#include "platform/ui/frame_wnd.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

class PLATFORM_UI_API CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)

 public:
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
  /// HitTest results: a row bar (moves vertically) is vSplitterBar1 + row, a column bar hSplitterBar1 + column,
  /// their crossing splitterIntersection1 + 15 * row + column.
  enum HitTestValue {
    noHit = 0,
    vSplitterBox = 1,
    hSplitterBox = 2,
    bothSplitterBox = 3,
    vSplitterBar1 = 101,
    vSplitterBar15 = 115,
    hSplitterBar1 = 201,
    hSplitterBar15 = 215,
    splitterIntersection1 = 301,
    splitterIntersection225 = 525
  };

  CSplitterWnd();
  ~CSplitterWnd() override;

  /// Creates a splitter of nRows x nCols panes (at most 16 each) as child nID of pParentWnd. The panes are
  /// made with CreateView.
  virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                            UINT nID = AFX_IDW_PANE_FIRST);
  /// Creates pane (row, col) of class pViewClass with its first size (the ideal width of the column and
  /// height of the row). \return FALSE when the class cannot be made or the window cannot be created.
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  /// The pane at (row, col), or null.
  CWnd* GetPane(int row, int col) const;
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
  /// The control id of pane (row, col): AFX_IDW_PANE_FIRST + 16 * row + col.
  int IdFromRowCol(int row, int col) const;
  CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
  void SetActivePane(int row, int col, CWnd* pWnd = nullptr);

  /// Computes the current sizes from the ideal sizes and moves the panes.
  virtual void RecalcLayout();
  /// What lies at pt (client coordinates): a HitTestValue.
  virtual int HitTest(CPoint pt) const;
  /// Ends a drag of a row bar at client position y: the row's ideal size becomes y less the row's start
  /// (0 = hidden when below its minimum).
  virtual void TrackRowSize(int y, int row);
  virtual void TrackColumnSize(int x, int col);
  /// Shows or hides the drag tracker at rect (client coordinates); called twice for the same rectangle to
  /// remove it. The base inverts the rectangle through the halftone brush (PATINVERT).
  virtual void OnInvertTracker(const CRect& rect);
  /// Paints a bar, box, intersection or the border at rect. With pDC null the area is invalidated instead.
  /// The base fills bars with the button face colour and draws the border as a sunken 3D frame.
  virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);

 protected:
  struct CRowColInfo {
    int nMinSize;
    int nIdealSize;
    int nCurSize;
  };

  virtual void StartTracking(int ht);
  virtual void StopTracking(BOOL bAccept);
  /// The client rectangle less the border.
  void GetInsideRect(CRect& rect) const;
  /// The column bar (row bar) that x (y) lies on, in client coordinates, or -1 for none.
  int ColumnBarAt(int x) const;
  int RowBarAt(int y) const;
  /// Start of row (column) i in client coordinates.
  int RowStart(int row) const;
  int ColumnStart(int col) const;

  void OnSize(UINT nType, int cx, int cy) override;
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  void OnCaptureChanged(CWnd* pWnd) override;

  int m_nRows = 0;
  int m_nCols = 0;
  std::vector<CRowColInfo> m_pRowInfo;
  std::vector<CRowColInfo> m_pColInfo;

  // Metrics (pixels): bar size, border shared with the panes, gap between panes, border around the inside.
  int m_cxSplitter = 7;
  int m_cySplitter = 7;
  int m_cxBorderShare = 0;
  int m_cyBorderShare = 0;
  int m_cxSplitterGap = 7;
  int m_cySplitterGap = 7;
  int m_cxBorder = 2;
  int m_cyBorder = 2;

  // Dragging.
  BOOL m_bTracking = FALSE;
  int m_htTrack = noHit;
  CRect m_rectTracker;
  CRect m_rectTracker2;  // the column tracker of an intersection drag
  CRect m_rectLimit;
  CPoint m_ptTrackOffset;
  CPoint m_ptTrackStart;  // where the drag began (client coordinates)
};
