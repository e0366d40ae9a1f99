/*
 * Supplies the drawing, hit-testing and drag handling that two splitter windows put in place of
 * their base class's. In the flat splitter, HitTest first decides whether a bar can be grabbed,
 * OnInvertTracker then draws the moving line, and the two Track methods turn the chosen position
 * into new ideal sizes. The fixed lists act only through HitTest. The second class keeps the base
 * drawing and tracking, and its mode changes only the metrics and whether a bar can be hit.
 */
#include "draftkit/view/flat_splitter.h"

#include "platform/ui/dc.h"

IMPLEMENT_DYNCREATE(TCFlatSplitterWnd, CSplitterWnd)
IMPLEMENT_DYNCREATE(CSplitterWndEx, CSplitterWnd)

CBrush* GetFlatSplitterTrackerBrush() {
  // Every caller shares this one brush, so none may delete it.
  static CBrush* brush = new CBrush(RGB(200, 200, 200));  // lives as long as the process
  return brush;
}

namespace {

/// Moves the bar between two rows (columns) to `pos` from the first one's start, unless either would be left
/// within 10 pixels of its least size.
template <class Info>
void TrackBar(Info& cur, Info& next, int pos) {
  // With current sizes 100 and 200 and least sizes 20 and 30, positions 30 to 260 are accepted; 29
  // and 261 leave both entries untouched.
  if (pos < cur.nMinSize + 10 || cur.nCurSize + next.nCurSize < pos + next.nMinSize + 10) return;
  // What the first entry gains over its current size the second loses: moving from 100 to 120
  // takes 20 off the second one's ideal size.
  next.nIdealSize += cur.nCurSize - pos;
  cur.nIdealSize = pos;
}

}  // namespace

// --- TCFlatSplitterWnd ---------------------------------------------------------------------------------------

TCFlatSplitterWnd::TCFlatSplitterWnd() : m_crSplitter(RGB(192, 192, 192)) { SetFlatMetrics(); }

TCFlatSplitterWnd::TCFlatSplitterWnd(COLORREF crSplitter) : m_crSplitter(crSplitter) { SetFlatMetrics(); }

TCFlatSplitterWnd::~TCFlatSplitterWnd() = default;

void TCFlatSplitterWnd::SetFlatMetrics() {
  // OnDrawSplitter recognises a bar by its thickness of exactly one pixel, so a thicker bar here
  // would lose its black end piece.
  m_cxSplitter = m_cySplitter = 1;
  m_cxBorderShare = m_cyBorderShare = 0;
  m_cxSplitterGap = m_cySplitterGap = 1;
  m_cxBorder = m_cyBorder = 0;
}

int TCFlatSplitterWnd::AddFixRow(long row) {
  if (m_nFixRowCount >= 3) return 0;  // the list holds three entries
  m_arrFixRow[m_nFixRowCount++] = row;
  return 1;
}

int TCFlatSplitterWnd::AddFixCol(long col) {
  if (m_nFixColCount >= 3) return 0;
  m_arrFixCol[m_nFixColCount++] = col;
  return 1;
}

// Old entries stay in the arrays but are out of reach, because the lookups stop at the counts.
void TCFlatSplitterWnd::ClearFixRowCol() { m_nFixRowCount = m_nFixColCount = 0; }

bool TCFlatSplitterWnd::IsFixedRow(int row) const {
  for (int i = 0; i < m_nFixRowCount; ++i)
    if (m_arrFixRow[i] == row) return true;
  return false;
}

bool TCFlatSplitterWnd::IsFixedCol(int col) const {
  for (int i = 0; i < m_nFixColCount; ++i)
    if (m_arrFixCol[i] == col) return true;
  return false;
}

BOOL TCFlatSplitterWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CSplitterWnd::PreCreateWindow(cs)) return FALSE;
  // The base class runs first, so styles it has added are stripped here as well.
  cs.style &= ~(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | 0x8000L);
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return TRUE;
}

void TCFlatSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rectArg) {
  // Without a device context this is a request to repaint: the bar is only invalidated, and the
  // panes are left out.
  if (pDC == nullptr) {
    RedrawWindow(&rectArg, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    return;
  }
  CRect rect = rectArg;
  switch (nType) {
    case splitBox:
      // Two nested frames in the bar colour.
      for (int i = 0; i < 2; ++i) {
        pDC->Draw3dRect(&rect, m_crSplitter, m_crSplitter);
        rect.DeflateRect(1, 1);
      }
      // The deflated rectangle goes on to the fill below: a 10 x 10 box has 6 x 6 pixels left to
      // fill.
      break;
    case splitBorder: return;
    case splitBar:
    case splitIntersection: break;
  }
  // The last m_nNoSplitterWidth pixels are black: a bar 300 wide with a value of 40 gets 260
  // coloured pixels, then 40 black ones.
  if (rect.Height() == 1) {
    const int black = static_cast<int>(m_nNoSplitterWidth);
    pDC->FillSolidRect(rect.left, rect.top, rect.Width() - black, 1, m_crSplitter);
    if (black > 0) pDC->FillSolidRect(rect.right - black, rect.top, black, 1, RGB(0, 0, 0));
  } else if (rect.Width() == 1) {
    const int black = static_cast<int>(m_nNoSplitterHeight);
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height() - black, m_crSplitter);
    if (black > 0) pDC->FillSolidRect(rect.left, rect.bottom - black, 1, black, RGB(0, 0, 0));
  } else {
    pDC->FillSolidRect(&rect, m_crSplitter);
  }
}

void TCFlatSplitterWnd::OnInvertTracker(const CRect& rect) {
  CDC* pDC = GetDC();
  if (pDC == nullptr) return;
  CBrush* old = pDC->SelectObject(GetFlatSplitterTrackerBrush());
  // PATINVERT is an XOR, so drawing the same rectangle twice restores the screen. A tracker two
  // pixels thick becomes a one-pixel line just before it (top 50 draws at 49) and stops short of
  // the black end piece.
  if (rect.Height() == 2)
    pDC->PatBlt(rect.left, rect.top - 1, rect.Width() - static_cast<int>(m_nNoSplitterWidth), 1, PATINVERT);
  else if (rect.Width() == 2)
    pDC->PatBlt(rect.left - 1, rect.top, 1, rect.Height() - static_cast<int>(m_nNoSplitterHeight), PATINVERT);
  else
    pDC->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
  if (old != nullptr) pDC->SelectObject(old);
  ReleaseDC(pDC);
}

int TCFlatSplitterWnd::HitTest(CPoint pt) const {
  if (!m_bHitTest) return noHit;
  const int col = ColumnBarAt(pt.x), row = RowBarAt(pt.y);
  const bool colBar = col >= 0 && !IsFixedCol(col);
  const bool rowBar = row >= 0 && !IsFixedRow(row);
  // Each row takes a block of 15 codes, so row 2 and column 3 give an offset of 33. If one of two
  // crossing bars is fixed, only the other is reported.
  if (colBar && rowBar) return splitterIntersection1 + 15 * row + col;
  if (colBar) return hSplitterBar1 + col;
  if (rowBar) return vSplitterBar1 + row;
  return noHit;
}

void TCFlatSplitterWnd::TrackRowSize(int y, int row) {
  // The last row has no bar after it, and the row + 1 entry used below must exist.
  if (row < 0 || row + 1 >= m_nRows) return;
  TrackBar(m_pRowInfo[static_cast<size_t>(row)], m_pRowInfo[static_cast<size_t>(row + 1)], y - RowStart(row));
}

void TCFlatSplitterWnd::TrackColumnSize(int x, int col) {
  if (col < 0 || col + 1 >= m_nCols) return;
  TrackBar(m_pColInfo[static_cast<size_t>(col)], m_pColInfo[static_cast<size_t>(col + 1)], x - ColumnStart(col));
}

// --- CSplitterWndEx ------------------------------------------------------------------------------------------

CSplitterWndEx::CSplitterWndEx() = default;
CSplitterWndEx::~CSplitterWndEx() = default;

void CSplitterWndEx::SetMode(int mode) {
  m_bSplitterMode = mode;
  if (mode == 0) {
    m_cxSplitter = m_cySplitter = 1;
    m_cxBorderShare = m_cyBorderShare = 0;
    m_cxSplitterGap = m_cySplitterGap = 1;
    m_cxBorder = m_cyBorder = 0;
  } else {
    m_cxSplitter = m_cySplitter = 7;
    m_cxBorderShare = m_cyBorderShare = 0;
    m_cxSplitterGap = m_cySplitterGap = 7;
    m_cxBorder = m_cyBorder = 2;
  }
  // Before the window exists only the metrics are stored; afterwards the panes must be laid out
  // again for the new bar width, then repainted.
  if (m_hWnd != nullptr) {
    RecalcLayout();
    Invalidate();
  }
}

int CSplitterWndEx::HitTest(CPoint pt) const {
  // Reporting no hit is what stops a drag in this mode.
  if (m_bSplitterMode == 0) return noHit;
  return CSplitterWnd::HitTest(pt);
}
