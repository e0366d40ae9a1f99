#pragma once
// CTabCtrl: MFC's tab control over the system's "SysTabControl32" class: one row of tabs (TCS_BOTTOM puts it
// at the bottom) over a framed display area, which windows of the program (pages) cover; the control draws
// itself through its device context in WM_PAINT (a derived class may paint over the default drawing, which
// Default() gives). A click on another tab sends TCN_SELCHANGING (a nonzero answer keeps the tab) and then
// TCN_SELCHANGE; SetCurSel notifies nothing, as in Win32. NM_CLICK and NM_RCLICK follow mouse clicks.
// Several rows of tabs (TCS_MULTILINE) are shown as one row.

#include "platform/core/cstring.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

class CImageList;

class PLATFORM_UI_API CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  /// \return the new tab's index, or -1.
  LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
  LONG InsertItem(int nItem, LPCTSTR lpszItem);
  LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
  /// The selected tab, or -1.
  int GetCurSel() const;
  /// \return the previously selected tab, or -1.
  int SetCurSel(int nItem);
  int GetCurFocus() const { return GetCurSel(); }
  void SetCurFocus(int nItem) { SetCurSel(nItem); }
  /// The tab's rectangle in client coordinates.
  BOOL GetItemRect(int nItem, LPRECT lpRect) const;
  /// bLarger FALSE: the display area inside a window rectangle; TRUE: the window rectangle for a display area.
  void AdjustRect(BOOL bLarger, LPRECT lpRect);
  /// The tab at pHitTestInfo->pt, or -1.
  int HitTest(TCHITTESTINFO* pHitTestInfo) const;
  CImageList* SetImageList(CImageList* pImageList);
  CImageList* GetImageList() const;
  int GetRowCount() const { return GetItemCount() > 0 ? 1 : 0; }
};
