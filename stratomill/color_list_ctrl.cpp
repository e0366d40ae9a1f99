/*
 * Keeps background colours for single cells of a list control and paints them through custom draw.
 * Colours are stored as records keyed by row and column, apart from the list's own items, so the
 * insert and delete notifications must renumber them to keep each colour with its row. Painting
 * only looks records up; a cell without one takes the list's background.
 */
#include "stratomill/color_list_ctrl.h"

#include <algorithm>

// --- CCellColorRecords -----------------------------------------------------------------------------------------

void CCellColorRecords::RowInserted(int a) {
  // Inserting at row 2 moves a record of row 2 to row 3 and leaves row 1 alone.
  for (Record& r : m_records)
    if (r.row >= a) ++r.row;
}

void CCellColorRecords::RowDeleted(int a) {
  // Erasing must come before the shift: otherwise the record of row a + 1 would become row a and
  // be erased too.
  m_records.erase(std::remove_if(m_records.begin(), m_records.end(), [a](const Record& r) { return r.row == a; }),
                  m_records.end());
  for (Record& r : m_records)
    if (r.row > a) --r.row;
}

BOOL CCellColorRecords::Find(int row, int column, COLORREF* pColour) const {
  for (const Record& r : m_records) {
    if (r.row == row && r.column == column) {
      if (pColour != nullptr) *pColour = r.colour;
      return TRUE;
    }
  }
  return FALSE;
}

// --- CColorListCtrl --------------------------------------------------------------------------------------------

void WidenColumnsToTexts(CListCtrl& list) {
  for (int i = 0; i < list.GetColumnCount(); ++i) {
    // Read before autosizing overwrites it, as the given width is the lower bound.
    const int given = list.GetColumnWidth(i);
    list.SetColumnWidth(i, LVSCW_AUTOSIZE_USEHEADER);  // the header's text and every row's
    list.SetColumnWidth(i, std::max(given, list.GetColumnWidth(i)));
  }
}

IMPLEMENT_DYNCREATE(CColorListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CColorListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
  // The parent sees the row notifications too.
  ON_NOTIFY_REFLECT_EX(LVN_INSERTITEM, OnItemInserted)
  ON_NOTIFY_REFLECT_EX(LVN_DELETEITEM, OnItemDeleted)
  ON_NOTIFY_REFLECT_EX(LVN_DELETEALLITEMS, OnAllItemsDeleted)
END_MESSAGE_MAP()

CColorListCtrl::CColorListCtrl() = default;

CColorListCtrl::~CColorListCtrl() {
  // Destroyed here, while m_colors still exists for notifications sent during destruction.
  if (m_hWnd != nullptr) DestroyWindow();
}

void CColorListCtrl::SetCellColor(COLORREF colour, int row, int column) {
  m_colors.Add(colour, row, column);
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CColorListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  *pResult = CDRF_DODEFAULT;
  switch (draw->nmcd.dwDrawStage) {
    // Each stage must request the next, or the cell stage below never arrives.
    case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; break;
    case CDDS_ITEMPREPAINT: *pResult = CDRF_NOTIFYSUBITEMDRAW; break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      COLORREF colour = 0;
      if (!m_colors.Find(static_cast<int>(draw->nmcd.dwItemSpec), draw->iSubItem, &colour)) colour = GetBkColor();
      draw->clrTextBk = colour;
      *pResult = CDRF_NEWFONT;
      break;
    }
    default: break;
  }
}

BOOL CColorListCtrl::OnItemInserted(NMHDR* pNMHDR, LRESULT*) {
  m_colors.RowInserted(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem);
  return FALSE;
}

BOOL CColorListCtrl::OnItemDeleted(NMHDR* pNMHDR, LRESULT*) {
  m_colors.RowDeleted(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem);
  return FALSE;
}

BOOL CColorListCtrl::OnAllItemsDeleted(NMHDR*, LRESULT*) {
  // Per-row delete notifications that may follow then find nothing to renumber.
  m_colors.Clear();
  return FALSE;
}
