#pragma once
// The basic controls: static texts and frames, buttons (push buttons, check boxes, radio buttons, group
// boxes), edits, combo boxes, list boxes and scroll bars, as MFC's classes over the system's control classes
// ("STATIC", "BUTTON", "EDIT", "COMBOBOX", "LISTBOX", "SCROLLBAR"). Each member sends its control message
// (CButton::GetCheck sends BM_GETCHECK...), so a control made from a dialog template and reached through
// GetDlgItem, or owned by a program's member after DDX_Control, behaves the same. Texts are GBK.
//
// Notifications go to the parent as in Win32: WM_COMMAND with BN_CLICKED (every click of a button; an auto
// check box or auto radio button changes its state first, a plain one leaves that to the program), EN_CHANGE
// (after every change of an edit's text, by the user or by WM_SETTEXT of a single-line edit), EN_SETFOCUS /
// EN_KILLFOCUS, CBN_SELENDOK then CBN_SELCHANGE when the user picks an item, CBN_EDITCHANGE when the user
// types in a drop-down combo box, LBN_SELCHANGE and LBN_DBLCLK of list boxes with LBS_NOTIFY. Changes made
// through the program's calls (SetCheck, SetCurSel) notify nothing, as in Win32.
//
// Radio buttons form groups as in Win32: a group runs from a control with WS_GROUP to the control before the
// next one with WS_GROUP, in creation order; clicking an auto radio button clears the group's other auto
// radio buttons. A group may have no button checked.
//
// Colours: controls ask their parent with WM_CTLCOLORSTATIC (static texts, check boxes, radio buttons, group
// boxes, read-only edits), WM_CTLCOLOREDIT (edits) or WM_CTLCOLORLISTBOX when their dialog starts, when their
// text changes and when they are invalidated; OnCtlColor answers with a text colour and a brush.

#include "platform/core/cstring.h"
#include "platform/ui/ctrl_types.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/wnd.h"

class PLATFORM_UI_API CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  /// Creates a "STATIC" control (SS_xxx style; frames and rectangles draw only their outline or fill).
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
};

class PLATFORM_UI_API CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  /// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; push buttons and group boxes give BST_UNCHECKED.
  int GetCheck() const;
  void SetCheck(int nCheck);
  /// The check state with BST_PUSHED and BST_FOCUS.
  UINT GetState() const;
  void SetState(BOOL bHighlight);
  /// The button kind and options (BS_xxx).
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
};

class PLATFORM_UI_API CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  /// Selection as byte offsets into the text as GetWindowText gives it (GBK; a multi-line edit's lines end
  /// in "\r\n"), as Win32's edits count for GBK text.
  DWORD GetSel() const;
  void GetSel(int& nStartChar, int& nEndChar) const;
  /// nEndChar -1 selects to the end; (-1, 0) removes the selection.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  BOOL Undo();
  BOOL CanUndo() const;
  /// Longest text the user may type, in characters (0: no limit).
  void LimitText(int nChars = 0);
  void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  int GetLineCount() const;
  /// Scrolls a multi-line edit by nLines lines (down for positive).
  void LineScroll(int nLines, int nChars = 0);
  int GetFirstVisibleLine() const;
  /// Copies line nIndex (without its line end) into lpszBuffer. \return the bytes copied.
  int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
};

class PLATFORM_UI_API CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  /// Creates a "COMBOBOX": CBS_DROPDOWNLIST (pick only), CBS_DROPDOWN (with an edit field); CBS_SORT keeps
  /// the items sorted (byte order of the GBK texts, ASCII letters without case). The rectangle's height is
  /// that of the dropped list; the control itself takes the toolkit's natural height.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const;
  /// The selected item, or CB_ERR.
  int GetCurSel() const;
  /// Selects item nSelect (-1 clears). \return nSelect, or CB_ERR when out of range.
  int SetCurSel(int nSelect);
  /// \return the new item's index (its sorted place with CBS_SORT).
  int AddString(LPCTSTR lpszString);
  int InsertString(int nIndex, LPCTSTR lpszString);
  /// \return the number of items left, or CB_ERR.
  int DeleteString(UINT nIndex);
  void ResetContent();
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBText(int nIndex, LPTSTR lpszText) const;
  int GetLBTextLen(int nIndex) const;
  /// First item from nStartAfter + 1 (wrapping) starting with (FindString) or equal to (FindStringExact) the
  /// text, ASCII letters without case. \return its index or CB_ERR.
  int FindString(int nStartAfter, LPCTSTR lpszString) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszString);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  BOOL LimitText(int nMaxChars);
  void ShowDropDown(BOOL bShowIt = TRUE);
  BOOL GetDroppedState() const;
};

class PLATFORM_UI_API CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  /// Creates a "LISTBOX": LBS_SORT keeps items sorted, LBS_NOTIFY sends LBN_xxx, LBS_MULTIPLESEL /
  /// LBS_EXTENDEDSEL allow several selected items.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const;
  /// The selected item of a single-selection list box, or LB_ERR.
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetSel(int nIndex) const;
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  int GetSelItems(int nMaxItems, LPINT rgIndex) const;
  int AddString(LPCTSTR lpszItem);
  int InsertString(int nIndex, LPCTSTR lpszItem);
  int DeleteString(UINT nIndex);
  void ResetContent();
  void GetText(int nIndex, CString& rString) const;
  int GetText(int nIndex, LPTSTR lpszBuffer) const;
  int GetTextLen(int nIndex) const;
  int FindString(int nStartAfter, LPCTSTR lpszItem) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszItem);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
};

class PLATFORM_UI_API CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

 public:
  /// Creates a "SCROLLBAR" (SBS_HORZ or SBS_VERT); it sends WM_HSCROLL / WM_VSCROLL to its parent.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetScrollPos() const;
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
};
