#pragma once
// CListCtrl: MFC's list control over the system's "SysListView32" class, shown as a report (rows and columns
// with a header that resizes its columns). The control holds its rows itself (texts of every column, image,
// state, item data), so texts come back byte for byte as given (GBK), and draws them itself: the user selects
// rows with the mouse (Ctrl and Shift for several, unless LVS_SINGLESEL) and the arrow keys, ticks check boxes
// with the mouse or the space bar, and scrolls with the scroll bars and the wheel.
//
// As in Win32 (and shown on the toolkit's list):
// - LVS_EX_CHECKBOXES gives every row a check box: state image 1 (unchecked) or 2 (checked) in
//   LVIS_STATEIMAGEMASK; GetCheck / SetCheck read and set it. New rows start unchecked.
// - The parent gets LVN_ITEMCHANGING (a nonzero answer refuses the change) and LVN_ITEMCHANGED whenever the
//   state (selection, focus, check box), image, item data or first-column text of a row changes, by the user
//   or by the program; uOldState/uNewState hold the whole state before and after. LVN_INSERTITEM after a row
//   is inserted, LVN_DELETEITEM before one is deleted, LVN_DELETEALLITEMS before all are (answering TRUE
//   spares the LVN_DELETEITEM of each row), LVN_COLUMNCLICK, and NM_CLICK, NM_DBLCLK, NM_RCLICK and
//   NM_RDBLCLK (NMITEMACTIVATE, iItem the row under the mouse or -1 below the rows).
// - Colours per cell come from custom drawing: while painting, the parent (and, reflected, the control
//   itself: ON_NOTIFY_REFLECT(NM_CUSTOMDRAW)) gets NM_CUSTOMDRAW with NMLVCUSTOMDRAW at CDDS_PREPAINT, then,
//   when it answered CDRF_NOTIFYITEMDRAW, at CDDS_ITEMPREPAINT for each row and, when that answered
//   CDRF_NOTIFYSUBITEMDRAW, at CDDS_ITEMPREPAINT | CDDS_SUBITEM for each cell (iSubItem the column). A
//   handler that sets clrText / clrTextBk and answers CDRF_NEWFONT colours the row or cell. The default
//   colours handed in are the control's text and text background colours. No device context is handed over
//   (hdc null): the control draws the texts. A selected row shows the selection colours.
// - LVS_OWNERDATA: the list holds no texts. SetItemCount gives its row count, and the parent answers
//   LVN_GETDISPINFO for each cell the list paints, measures or is asked for, so a list of a million rows costs
//   only the rows on show.
// Other view kinds (LVS_ICON, LVS_LIST...) are shown as reports too, LVS_LIST without a header.

#include "platform/core/cstring.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

class CImageList;

class PLATFORM_UI_API CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // --- Columns -------------------------------------------------------------------------------------------------
  /// \return the new column's index, or -1.
  int InsertColumn(int nCol, const LVCOLUMN* pColumn);
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol);
  BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
  BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
  int GetColumnWidth(int nCol) const;
  /// cx in pixels, or LVSCW_AUTOSIZE / LVSCW_AUTOSIZE_USEHEADER.
  BOOL SetColumnWidth(int nCol, int cx);
  int GetColumnCount() const;

  // --- Rows --------------------------------------------------------------------------------------------------------
  int GetItemCount() const;
  /// Inserts a row at nItem (at the end when beyond it; sorted with LVS_SORTASCENDING/DESCENDING).
  /// \return its index, or -1.
  int InsertItem(const LVITEM* pItem);
  int InsertItem(int nItem, LPCTSTR lpszItem);
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
  /// With LVS_OWNERDATA: the list shows nItems rows and asks its parent for the texts of those it paints or is
  /// asked for (LVN_GETDISPINFO); rows keep state, image and item data. Without it only a hint (nothing
  /// changes). \return FALSE for a negative count.
  BOOL SetItemCount(int nItems);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  /// Reads the fields named by pItem->mask of row pItem->iItem, column pItem->iSubItem.
  BOOL GetItem(LVITEM* pItem) const;
  BOOL SetItem(const LVITEM* pItem);
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
               LPARAM lParam);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  UINT GetItemState(int nItem, UINT nMask) const;
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  BOOL SetItemState(int nItem, LVITEM* pItem);
  /// The check box: 1 checked, 0 unchecked (-1 for a row without check box image).
  BOOL GetCheck(int nItem) const;
  BOOL SetCheck(int nItem, BOOL fCheck = TRUE);
  /// The next row after nItem (-1: from the first) with the LVNI_SELECTED / LVNI_FOCUSED state, or -1.
  int GetNextItem(int nItem, int nFlags) const;
  UINT GetSelectedCount() const;
  /// Iteration over the selected rows as MFC gives it (a position is the row index + 1).
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;
  int GetSelectionMark() const;
  int SetSelectionMark(int iIndex);
  /// Finds a row by text (LVFI_STRING, LVFI_PARTIAL) or item data (LVFI_PARAM) after nStart. \return it or -1.
  int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;
  /// Sorts the rows by their item data with the comparison function.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);

  // --- Positions --------------------------------------------------------------------------------------------------
  /// The row under pt (client coordinates), or -1; *pFlags gets LVHT_ONITEM or LVHT_NOWHERE / LVHT_BELOW.
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  int HitTest(LVHITTESTINFO* pHitTestInfo) const;
  /// Rectangle of a row (LVIR_BOUNDS, LVIR_LABEL...) in client coordinates.
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
  BOOL EnsureVisible(int nItem, BOOL bPartialOK);
  int GetTopIndex() const;
  int GetCountPerPage() const;
  BOOL RedrawItems(int nFirst, int nLast);
  BOOL Update(int nItem);

  // --- Look ----------------------------------------------------------------------------------------------------------
  DWORD GetExtendedStyle() const;
  /// LVS_EX_CHECKBOXES, LVS_EX_GRIDLINES, LVS_EX_FULLROWSELECT (always on), LVS_EX_FLATSB (no effect).
  /// \return the previous extended style.
  DWORD SetExtendedStyle(DWORD dwNewStyle);
  /// Image lists (LVSIL_SMALL for the rows' images; the list must outlive its use). \return the previous one.
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(int nImageListType) const;
  COLORREF GetBkColor() const;
  BOOL SetBkColor(COLORREF cr);
  COLORREF GetTextColor() const;
  BOOL SetTextColor(COLORREF cr);
  COLORREF GetTextBkColor() const;
  BOOL SetTextBkColor(COLORREF cr);
};
