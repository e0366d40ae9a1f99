#pragma once
// The screen menu: a tree of menus and commands shown as one column of rows right of the drawing view. The
// tree lives in the process-wide g_cScrnMenuData, a flat list of items linked by parent ids (the root
// "主菜单" has id 0); the pane CScrMenuView shows the visible rows. A click on a menu row opens or closes it in
// place, a click on a command row runs the command through the frame; the command line looks typed names up
// among the command rows (without regard to case).
//
// Icons are shared by every copy of an item and are never freed by an item (the layer's icons live as long
// as the process). Walks up the tree stop at an item seen before, so a parent-id cycle cannot loop.

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/gdi.h"

class CTqFrameBase;

/// Icon resources of the menu rows: an open and a closed menu.
constexpr UINT IDI_SCRMENU_OPEN = 2024;
constexpr UINT IDI_SCRMENU_CLOSED = 2025;

class DRAFTKIT_API CScrMenuItem {
 public:
  CScrMenuItem();
  CScrMenuItem(const CScrMenuItem&) = default;
  CScrMenuItem& operator=(const CScrMenuItem&) = default;
  virtual ~CScrMenuItem();

  HICON m_hIcon;
  char m_szCmdLine[31];
  char m_szDesc[31];
  int m_nID;
  int m_nParentID;
  int m_nType;  ///< 0 menu, 1 command, 2 separator
  int m_bHighlight;
  int m_bExpanded;
  CString m_strText;
  COLORREF m_crText;
};

using CScrMenuItemArray = CArray<CScrMenuItem, const CScrMenuItem&>;

class DRAFTKIT_API CScrMenuData {
 public:
  CScrMenuData();
  virtual ~CScrMenuData();
  CScrMenuData(const CScrMenuData&) = delete;
  CScrMenuData& operator=(const CScrMenuData&) = delete;

  void AddScrMenuItem(HINSTANCE hInst, UINT iconId, LPCTSTR cmdLine, LPCTSTR desc, int id, int parentId, int type,
                      LPCTSTR text, COLORREF crText);
  void InsertScrMenuItem(HINSTANCE hInst, UINT iconId, LPCTSTR cmdLine, LPCTSTR desc, int id, int parentId,
                         int type, int beforeId);
  /// Removes the item and everything below it (nothing when there is no such item).
  void DeleteMenuItem(int id);
  void DeleteLeafItem(int id);
  /// Icon, text, parent and type of the item. \return 1, or 0 (item unchanged) when the id is unknown.
  int GetMenuItemProperty(int id, CScrMenuItem& item);
  /// Sets icon, text, parent and type of the item and regenerates the pane. \return 1, or 0 (nothing
  /// changed) when the id is unknown.
  int SetMenuItemProperty(int id, const CScrMenuItem& item);
  void ClearAllItems();
  void RefreshScrMenu();
  void ReDrawScreenMenu();
  void AddBasicScrnMenu() {}
  int ObjectExists(int id);
  CScrMenuItem* GetObjectByID(int id);
  void GetObjectByID(int id, CScrMenuItem& item);
  int GetParentItem(int id, CScrMenuItem& item);
  int GetAncestorItems(int id, CScrMenuItemArray& items);
  int GetAllBuddyItems(int id, CScrMenuItemArray& items);
  int GetChildItems(int id, CScrMenuItemArray& items);
  int GetCmdIdByCmdLine(const CString& text);
  CString GetCmdLineByCmdId(int id);
  CString GetCommndDiscByCmdId(int id);
  void InsertRootMenu(CScrMenuItemArray& items);
  void EnsureRootMenu(CScrMenuItemArray& items);
  int GetCount() const { return m_arItems.GetSize(); }
  const CScrMenuItem& GetAt(int i) const { return m_arItems[i]; }

 private:
  static CScrMenuItem MakeRoot();
  int IndexOf(int id) const;
  void DeleteMenuItem(int id, CArray<int, int>& path);
  CScrMenuItemArray m_arItems;
};

DRAFTKIT_API extern CScrMenuData g_cScrnMenuData;

class DRAFTKIT_API CScrMenuView : public CView {
  DECLARE_DYNCREATE(CScrMenuView)

 public:
  ~CScrMenuView() override;

  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  void DrawScrMenuItem(CDC* pDC, CRect rect, CScrMenuItem& item);
  void Regenerate();
  /// As a click on the row of that id; collapse 0 opens it, otherwise closes it.
  void ToggleItem(int id, int collapse);
  int HasChildren(int id);
  int GetIndexByCmdID(int id);
  void GetCurrentState(int& id, int& expanded);
  CRect GetBorder(int index);
  CScrMenuItem* HitTest(int x, int y, CRect& rect);
  int GetVisibleCount() const { return m_arVisible.GetSize(); }
  const CScrMenuItem& GetVisible(int i) const { return m_arVisible[i]; }

  // Framework handlers (public so a frame or a test can drive the pane).
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;

  CFont m_font;
  COLORREF m_crMenu;
  COLORREF m_crMenuHigh;
  COLORREF m_crCmd;
  COLORREF m_crCmdHigh;
  int m_bShowSiblings;
  int m_bFirstClick;
  CScrMenuItem m_itemHover;
  CScrMenuItem m_itemCurrent;
  CScrMenuItemArray m_arVisible;
  CTqFrameBase* m_pFrame;

 protected:
  CScrMenuView();

 private:
  void Click(CScrMenuItem row, int forced);
  void RebuildRows(const CScrMenuItem& row, int open);
  void DrawRow(CDC* pDC, int index, int highlight);
};

/// The screen-menu pane the tree repaints (the last one made; null when none).
DRAFTKIT_API extern CScrMenuView* g_pScrMenuView;
