#pragma once
// CTreeCtrl: MFC's tree control over the system's "SysTreeView32" class. Items are HTREEITEM handles; the
// top-level items hang under TVI_ROOT (the invisible root). Texts come back byte for byte as given (GBK).
//
// Notifications to the parent, as in Win32: TVN_SELCHANGING (a nonzero answer keeps the old selection) and
// TVN_SELCHANGED (NMTREEVIEW with the old and new item, action TVC_BYMOUSE for the user's choice, TVC_UNKNOWN
// for SelectItem), TVN_ITEMEXPANDING / TVN_ITEMEXPANDED, TVN_DELETEITEM for each item deleted, NM_CLICK,
// NM_DBLCLK and NM_RCLICK (the item under the mouse is found with HitTest at GetMessagePos). Selecting an
// item, also by SelectItem, raises the selection notifications.

#include "platform/core/cstring.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

class CImageList;

class PLATFORM_UI_API CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  /// Inserts an item under hParent after hInsertAfter (TVI_FIRST, TVI_LAST, TVI_SORT by text, or a child of
  /// hParent). \return the item, or null.
  HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
  HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                       LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
  HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  /// Deletes the item and the items below it (TVI_ROOT: all).
  BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems();

  UINT GetCount() const;
  /// TVGN_ROOT, TVGN_NEXT, TVGN_PREVIOUS, TVGN_PARENT, TVGN_CHILD, TVGN_CARET (the selection),
  /// TVGN_FIRSTVISIBLE, TVGN_NEXTVISIBLE. \return the item, or null.
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  BOOL ItemHasChildren(HTREEITEM hItem) const;

  /// Selects hItem (null clears the selection). \return FALSE when the parent refused.
  BOOL SelectItem(HTREEITEM hItem);
  BOOL Select(HTREEITEM hItem, UINT nCode);
  /// TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE.
  BOOL Expand(HTREEITEM hItem, UINT nCode);
  BOOL EnsureVisible(HTREEITEM hItem);

  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  /// TVIS_SELECTED, TVIS_EXPANDED, TVIS_BOLD.
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
  BOOL GetItem(TVITEM* pItem) const;
  BOOL SetItem(TVITEM* pItem);
  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;

  /// The item at pt (client coordinates), or null; *pFlags gets TVHT_ONITEM... or TVHT_NOWHERE.
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;

  /// The image list of the items (TVSIL_NORMAL; it must outlive its use). \return the previous one.
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(int nImageListType) const;
  /// Sorts the children of hItem by text.
  BOOL SortChildren(HTREEITEM hItem);
};
