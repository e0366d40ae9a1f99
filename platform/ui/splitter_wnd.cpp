/*
 * Arranges panes in a grid with draggable bars, keeping one list of sizes for the rows and one for
 * the columns. Callers and finished drags write ideal sizes; RecalcLayout turns them into current
 * sizes, which positions, hit tests and painting read. A drag goes from OnLButtonDown through
 * StartTracking and OnMouseMove, which shifts an inverted band, to StopTracking, which stores the
 * new ideal size and lays out again. Panes are found by control id, which ties creation to lookup.
 * CreateStatic has to come before CreateView, and a changed size shows after the next
 * RecalcLayout.
 */
#include "platform/ui/splitter_wnd.h"

#include <algorithm>
#include <climits>

#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/wx_bridge.h"

namespace {

// Also the base of the pane ids. Sixteen panes have fifteen bars between them, which is what the
// fifteen codes per direction in HitTestValue can hold.
constexpr int kMaxPanes = 16;

/// Current sizes of a row (or of a column) from the ideal sizes; see the header for the rule.
struct SplitterLayout {
  // A template because the element type is a protected member of CSplitterWnd and cannot be named
  // here. With size 300, gap 7 and ideal sizes 100 and 50 before the last pane, the current sizes
  // become 100, 50 and 136; together with two gaps that is 300 again.
  template <class Info>
  static void Layout(std::vector<Info>& info, int size, int gap) {
    const int count = static_cast<int>(info.size());
    if (count == 0) return;
    if (size < 0) size = 0;
    for (int i = 0; i < count - 1; ++i) {
      // This overwrites the stored ideal size, so the pane stays hidden when the window grows
      // later, until a drag, SetRowInfo or SetColumnInfo gives it a new one. Its gap is still laid
      // out, which leaves a bar to drag it open with.
      if (info[i].nIdealSize < info[i].nMinSize) info[i].nIdealSize = 0;  // too small to show
      info[i].nCurSize = info[i].nIdealSize;
    }
    // INT_MAX exceeds any space left, so the clamp below cuts it down to exactly the remainder.
    info[count - 1].nCurSize = INT_MAX;  // the last one takes the rest
    for (int i = 0; i < count; ++i) {
      if (size == 0) {
        info[i].nCurSize = 0;
        continue;
      }
      // The first pane is exempt, having no neighbour to pass its space to. With size 120, gap 7,
      // a first pane of 100 and a last one with minimum 30, 13 pixels are left: the last pane gets
      // 0 and the first grows to 113, with the bar still between them.
      if (i != 0 && size < info[i].nMinSize) {
        // Too little room for this one: it is hidden and the previous one gets the rest.
        info[i].nCurSize = 0;
        info[i - 1].nCurSize += size;
        size = 0;
        continue;
      }
      if (info[i].nCurSize > size) {
        info[i].nCurSize = size;
        size = 0;
      } else {
        size -= info[i].nCurSize;
      }
      if (i != count - 1) {
        // A gap that does not fit is dropped and its pixels go to the pane before it. With size
        // 105 and a first pane of 100, the 5 pixels left make it 105, and the panes after it get
        // 0.
        if (size > gap) {
          size -= gap;
        } else {
          info[i].nCurSize += size;
          size = 0;
        }
      }
    }
  }
};

}  // namespace

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  // More than 16 columns would make the ids of neighbouring rows collide, see IdFromRowCol.
  if (pParentWnd == nullptr || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes) return FALSE;
  m_nRows = nRows;
  m_nCols = nCols;
  // Filled before the window is created, so that a size message arriving during creation finds one
  // entry per row and column.
  m_pRowInfo.assign(static_cast<size_t>(nRows), CRowColInfo{0, 0, 0});
  m_pColInfo.assign(static_cast<size_t>(nCols), CRowColInfo{0, 0, 0});
  return Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), nullptr,
                dwStyle | WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || pViewClass == nullptr || m_hWnd == nullptr)
    return FALSE;
  // The width belongs to the whole column and the height to the whole row, so the pane created
  // last in a column or row decides them. Nothing is laid out here; the pane keeps sizeInit until
  // RecalcLayout runs.
  m_pColInfo[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
  m_pRowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
  CWnd* pWnd = dynamic_cast<CWnd*>(pViewClass->CreateObject());
  if (pWnd == nullptr) return FALSE;
  const CRect rect(CPoint(0, 0), sizeInit);
  if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, static_cast<UINT>(IdFromRowCol(row, col)),
                    pContext))
    return FALSE;  // the pane deleted itself
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  // at() throws std::out_of_range for a bad row instead of reading past the list; the other three
  // accessors do the same.
  const CRowColInfo& info = m_pRowInfo.at(static_cast<size_t>(row));
  cyCur = info.nCurSize;
  cyMin = info.nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  CRowColInfo& info = m_pRowInfo.at(static_cast<size_t>(row));
  // Only recorded: the panes move at the next RecalcLayout.
  info.nIdealSize = cyIdeal;
  info.nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  const CRowColInfo& info = m_pColInfo.at(static_cast<size_t>(col));
  cxCur = info.nCurSize;
  cxMin = info.nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  CRowColInfo& info = m_pColInfo.at(static_cast<size_t>(col));
  info.nIdealSize = cxIdeal;
  info.nMinSize = cxMin;
}

int CSplitterWnd::IdFromRowCol(int row, int col) const {
  // Row and column are packed as two digits in base 16: pane (1, 2) gets the first id plus 18.
  return static_cast<int>(AFX_IDW_PANE_FIRST) + row * kMaxPanes + col;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return nullptr;
  return GetDlgItem(IdFromRowCol(row, col));
}

// Undoes IdFromRowCol: an offset of 18 gives row 1, column 2. Only direct children count, so a
// view inside a nested splitter is not a pane of the outer one. The outputs are written on success
// only, and either may be null.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  if (pWnd == nullptr || pWnd->GetParent() != this) return FALSE;
  const int id = pWnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
  if (id < 0 || id / kMaxPanes >= m_nRows || id % kMaxPanes >= m_nCols) return FALSE;
  if (pRow) *pRow = id / kMaxPanes;
  if (pCol) *pCol = id % kMaxPanes;
  return TRUE;
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CFrameWnd* pFrame = GetParentFrame();
  CWnd* pView = pFrame ? static_cast<CWnd*>(pFrame->GetActiveView()) : nullptr;
  // The frame's active view may lie outside this splitter, in which case there is no active pane
  // here.
  if (pView == nullptr || !IsChildPane(pView, pRow, pCol)) return nullptr;
  return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  // A window passed in takes precedence, and row and col are then ignored.
  CWnd* pane = pWnd ? pWnd : GetPane(row, col);
  CFrameWnd* pFrame = GetParentFrame();
  // The frame tracks views only, so a pane of another kind, such as a nested splitter, just gets
  // the focus.
  if (pane != nullptr && pFrame != nullptr && pane->IsKindOf(RUNTIME_CLASS(CView)))
    pFrame->SetActiveView(static_cast<CView*>(pane));
  else if (pane != nullptr)
    pane->SetFocus();
}

void CSplitterWnd::GetInsideRect(CRect& rect) const {
  GetClientRect(&rect);
  rect.DeflateRect(m_cxBorder, m_cyBorder);
  // A window smaller than its two borders would give a negative width or height; it is treated as
  // empty.
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

// Adds up current sizes, so the result describes the last layout and not ideal sizes set since.
// With a border of 2, a gap of 7 and rows of 100 and 50, row 1 starts at 109 and row 2 at 166.
int CSplitterWnd::RowStart(int row) const {
  CRect inside;
  GetInsideRect(inside);
  int y = inside.top;
  for (int i = 0; i < row && i < m_nRows; ++i) y += m_pRowInfo[static_cast<size_t>(i)].nCurSize + m_cySplitterGap;
  return y;
}

int CSplitterWnd::ColumnStart(int col) const {
  CRect inside;
  GetInsideRect(inside);
  int x = inside.left;
  for (int i = 0; i < col && i < m_nCols; ++i) x += m_pColInfo[static_cast<size_t>(i)].nCurSize + m_cxSplitterGap;
  return x;
}

void CSplitterWnd::RecalcLayout() {
  if (m_hWnd == nullptr || m_nRows == 0 || m_nCols == 0) return;
  CRect inside;
  GetInsideRect(inside);
  SplitterLayout::Layout(m_pColInfo, inside.Width(), m_cxSplitterGap);
  SplitterLayout::Layout(m_pRowInfo, inside.Height(), m_cySplitterGap);
  int y = inside.top;
  for (int row = 0; row < m_nRows; ++row) {
    const int cy = m_pRowInfo[static_cast<size_t>(row)].nCurSize;
    int x = inside.left;
    for (int col = 0; col < m_nCols; ++col) {
      const int cx = m_pColInfo[static_cast<size_t>(col)].nCurSize;
      // A cell whose pane has not been created keeps its space. A hidden pane is not hidden as a
      // window but moved to size 0.
      if (CWnd* pane = GetPane(row, col)) pane->MoveWindow(x, y, cx, cy, TRUE);
      x += cx + m_cxSplitterGap;
    }
    y += cy + m_cySplitterGap;
  }
  // Moving the panes exposes old bar positions, so the splitter's own surface is painted afresh.
  Invalidate(TRUE);
}

int CSplitterWnd::ColumnBarAt(int x) const {
  CRect inside;
  GetInsideRect(inside);
  int at = inside.left;
  for (int i = 0; i < m_nCols - 1; ++i) {
    at += m_pColInfo[static_cast<size_t>(i)].nCurSize;
    // The range is half open: after a column of 100 inside a border of 2, the bar covers x from
    // 102 to 108 with a gap of 7.
    if (x >= at && x < at + m_cxSplitterGap) return i;
    at += m_cxSplitterGap;
  }
  return -1;
}

int CSplitterWnd::RowBarAt(int y) const {
  CRect inside;
  GetInsideRect(inside);
  int at = inside.top;
  for (int i = 0; i < m_nRows - 1; ++i) {
    at += m_pRowInfo[static_cast<size_t>(i)].nCurSize;
    if (y >= at && y < at + m_cySplitterGap) return i;
    at += m_cySplitterGap;
  }
  return -1;
}

int CSplitterWnd::HitTest(CPoint pt) const {
  CRect inside;
  GetInsideRect(inside);
  // Needed for squeezed layouts too: a gap that did not fit is still counted by ColumnBarAt and
  // RowBarAt, but lies beyond the inside rectangle.
  if (!inside.PtInRect(pt)) return noHit;
  const int col = ColumnBarAt(pt.x), row = RowBarAt(pt.y);
  // Crossings are tested first, since such a point is on both bars. Row 1 and column 2 give 301 +
  // 15 + 2 = 318, which StartTracking splits up again.
  if (row >= 0 && col >= 0) return splitterIntersection1 + 15 * row + col;
  if (col >= 0) return hSplitterBar1 + col;
  if (row >= 0) return vSplitterBar1 + row;
  return noHit;
}

void CSplitterWnd::TrackRowSize(int y, int row) {
  CRowColInfo& info = m_pRowInfo.at(static_cast<size_t>(row));
  // Measured from the row's current start: a row starting at 109 with its bar dropped at 139
  // becomes 30 high, or 0 if its minimum is 40.
  const int size = y - RowStart(row);
  info.nIdealSize = size < info.nMinSize ? 0 : size;
}

void CSplitterWnd::TrackColumnSize(int x, int col) {
  CRowColInfo& info = m_pColInfo.at(static_cast<size_t>(col));
  const int size = x - ColumnStart(col);
  info.nIdealSize = size < info.nMinSize ? 0 : size;
}

// Expects m_ptTrackStart to be set already and ht to name an existing bar, because the row or
// column after the bar is read for the limit.
void CSplitterWnd::StartTracking(int ht) {
  if (ht == noHit) return;
  CRect inside;
  GetInsideRect(inside);
  m_htTrack = ht;
  int row = -1, col = -1;
  if (ht >= splitterIntersection1 && ht <= splitterIntersection225) {
    // For 318 the difference is 17, hence row 1 and column 2.
    row = (ht - splitterIntersection1) / 15;
    col = (ht - splitterIntersection1) % 15;
  } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
    col = ht - hSplitterBar1;
  } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
    row = ht - vSplitterBar1;
  } else {
    return;
  }
  m_rectLimit = inside;
  if (row >= 0) {
    const int barTop = RowStart(row + 1) - m_cySplitterGap;
    m_rectTracker = CRect(inside.left, barTop, inside.right, barTop + m_cySplitterGap);
    // The bar moves between the start of its row and the end of the next one.
    m_rectLimit.top = RowStart(row);
    m_rectLimit.bottom = RowStart(row + 1) + m_pRowInfo[static_cast<size_t>(row + 1)].nCurSize;
  }
  if (col >= 0) {
    const int barLeft = ColumnStart(col + 1) - m_cxSplitterGap;
    // At a crossing the row band stays in m_rectTracker and the column band goes to the second
    // tracker. Both share m_rectLimit, the row setting its top and bottom and the column its left
    // and right.
    CRect& r = row >= 0 ? m_rectTracker2 : m_rectTracker;
    r = CRect(barLeft, inside.top, barLeft + m_cxSplitterGap, inside.bottom);
    m_rectLimit.left = ColumnStart(col);
    m_rectLimit.right = ColumnStart(col + 1) + m_pColInfo[static_cast<size_t>(col + 1)].nCurSize;
  }
  const CPoint cursor = m_ptTrackStart;
  // The distance from the bar's edge to the grab point, so that the bar does not jump to the
  // pointer at the first move. At a crossing, x is measured from the column band instead.
  m_ptTrackOffset = CPoint(cursor.x - m_rectTracker.left, cursor.y - m_rectTracker.top);
  if (row >= 0 && col >= 0) m_ptTrackOffset.x = cursor.x - m_rectTracker2.left;
  m_bTracking = TRUE;
  // Keeps the mouse messages coming while the pointer is over a pane or outside the window.
  SetCapture();
  OnInvertTracker(m_rectTracker);
  if (row >= 0 && col >= 0) OnInvertTracker(m_rectTracker2);
}

void CSplitterWnd::StopTracking(BOOL bAccept) {
  if (!m_bTracking) return;
  // Cleared before the capture is released: OnCaptureChanged would otherwise see a running drag
  // and cancel it from inside this call.
  m_bTracking = FALSE;
  if (CWnd::GetCapture() == this) ::ReleaseCapture();
  const bool both = m_htTrack >= splitterIntersection1 && m_htTrack <= splitterIntersection225;
  // Inverting the same rectangle a second time removes the band; this has to happen before the
  // layout changes what lies beneath.
  OnInvertTracker(m_rectTracker);
  if (both) OnInvertTracker(m_rectTracker2);
  // A cancelled drag leaves the ideal sizes as they were.
  if (!bAccept) return;
  if (both) {
    const int row = (m_htTrack - splitterIntersection1) / 15, col = (m_htTrack - splitterIntersection1) % 15;
    // Both calls change ideal sizes only, so each is measured against the layout still on screen,
    // until RecalcLayout below.
    TrackRowSize(m_rectTracker.top, row);
    TrackColumnSize(m_rectTracker2.left, col);
  } else if (m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15) {
    TrackRowSize(m_rectTracker.top, m_htTrack - vSplitterBar1);
  } else if (m_htTrack >= hSplitterBar1 && m_htTrack <= hSplitterBar15) {
    TrackColumnSize(m_rectTracker.left, m_htTrack - hSplitterBar1);
  }
  RecalcLayout();
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  CRect inside;
  GetInsideRect(inside);
  // The gaps between rows and between columns.
  for (int row = 0; row + 1 < m_nRows; ++row) {
    const int top = RowStart(row) + m_pRowInfo[static_cast<size_t>(row)].nCurSize;
    // Row bars run the full width and column bars the full height, so at a crossing the column bar
    // is painted over the row bar.
    OnDrawSplitter(&dc, splitBar, CRect(inside.left, top, inside.right, RowStart(row + 1)));
  }
  for (int col = 0; col + 1 < m_nCols; ++col) {
    const int left = ColumnStart(col) + m_pColInfo[static_cast<size_t>(col)].nCurSize;
    OnDrawSplitter(&dc, splitBar, CRect(left, inside.top, ColumnStart(col + 1), inside.bottom));
  }
  // Comes last, because in a squeezed layout a bar can be positioned past the inside and would
  // cover the border.
  if (m_cxBorder > 0 || m_cyBorder > 0) OnDrawSplitter(&dc, splitBorder, client);
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
  if (pDC == nullptr) {
    InvalidateRect(&rect, TRUE);
    return;
  }
  if (nType == splitBorder) {
    CRect r(rect);
    pDC->Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // Two nested rings of one pixel each make up the default border width of 2.
    r.DeflateRect(1, 1);
    pDC->Draw3dRect(&r, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DLIGHT));
    return;
  }
  pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

// PATINVERT combines the brush with the pixels by exclusive or, so a second call with the same
// rectangle restores them, and overlapping bands can be removed in either order.
void CSplitterWnd::OnInvertTracker(const CRect& rect) {
  CDC* pDC = GetDC();
  if (pDC == nullptr) return;
  CBrush* pOld = pDC->SelectObject(CDC::GetHalftoneBrush());
  pDC->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
  if (pOld != nullptr) pDC->SelectObject(pOld);
  ReleaseDC(pDC);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    // StartTracking computes the grab offset from this point, so it is stored first.
    m_ptTrackStart = point;
    StartTracking(HitTest(point));
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bTracking) {
    const bool both = m_htTrack >= splitterIntersection1 && m_htTrack <= splitterIntersection225;
    const bool rowBar = both || (m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15);
    const bool colBar = both || (m_htTrack >= hSplitterBar1 && m_htTrack <= hSplitterBar15);
    if (rowBar) {
      CRect r = m_rectTracker;
      int top = point.y - m_ptTrackOffset.y;
      // The bar's own height is taken off the lower limit. With limits 2 and 159 and a bar of 7,
      // the top stays between 2 and 152. Should the range be shorter than the bar, the upper limit
      // wins.
      top = std::max(m_rectLimit.top, std::min(top, m_rectLimit.bottom - r.Height()));
      r.OffsetRect(0, top - r.top);
      // Redrawn only after a real move: the band is erased at the old place and drawn at the new
      // one, which keeps the inversions paired and avoids flicker.
      if (r != m_rectTracker) {
        OnInvertTracker(m_rectTracker);
        m_rectTracker = r;
        OnInvertTracker(m_rectTracker);
      }
    }
    if (colBar) {
      CRect& tracker = both ? m_rectTracker2 : m_rectTracker;
      CRect r = tracker;
      int left = point.x - m_ptTrackOffset.x;
      left = std::max(m_rectLimit.left, std::min(left, m_rectLimit.right - r.Width()));
      r.OffsetRect(left - r.left, 0);
      if (r != tracker) {
        OnInvertTracker(tracker);
        tracker = r;
        OnInvertTracker(tracker);
      }
    }
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  // Does nothing unless a drag is running.
  StopTracking(TRUE);
  CWnd::OnLButtonUp(nFlags, point);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (pWnd == this && nHitTest == HTCLIENT) {
    // Where the mouse was when the message came.
    const DWORD pos = ::GetMessagePos();
    // The position is packed in screen coordinates. The macros keep the sign, which matters on a
    // monitor left of or above the primary one.
    POINT p{GET_X_LPARAM(static_cast<LPARAM>(pos)), GET_Y_LPARAM(static_cast<LPARAM>(pos))};
    ScreenToClient(&p);
    // During a drag the cursor follows the bar being dragged, even when the pointer has run past
    // its limit.
    const int ht = m_bTracking ? m_htTrack : HitTest(CPoint(p));
    LPCTSTR cursor = nullptr;
    if (ht >= splitterIntersection1 && ht <= splitterIntersection225)
      cursor = IDC_SIZEALL;
    else if (ht >= vSplitterBar1 && ht <= vSplitterBar15)
      cursor = IDC_SIZENS;
    else if (ht >= hSplitterBar1 && ht <= hSplitterBar15)
      cursor = IDC_SIZEWE;
    if (cursor != nullptr) {
      ::SetCursor(::LoadCursor(nullptr, cursor));
      // Stops here, as the default handling would put the class's arrow back.
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnCaptureChanged(CWnd* pWnd) {
  // Another window took the capture, so the button release may never arrive; the drag is abandoned
  // without resizing.
  if (m_bTracking && CWnd::GetCapture() != this) StopTracking(FALSE);
  CWnd::OnCaptureChanged(pWnd);
}
