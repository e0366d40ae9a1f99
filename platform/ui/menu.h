#pragma once
// CMenu: a menu bar or popup menu. The layer keeps the menu's items itself (command id, GBK text, state
// flags, popup), so menus can be built, changed, shared and queried as in Win32 whether or not they are on
// screen; a frame shows its menu bar through the toolkit and mirrors every change (DrawMenuBar rebuilds it,
// state changes such as Enable and Check go through at once).
//
// Menus come from menu resources registered in code (resources.h) or are built with AppendMenu/InsertMenu.
// A popup inserted into two menus is shared by both, as a popup handle is in Win32; it lives as long as
// any menu holds it.

#include <memory>

#include "platform/core/cstring.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/ui_types.h"

class CWnd;

namespace platform::ui::detail {
struct MenuData;
}  // namespace platform::ui::detail

class PLATFORM_UI_API CMenu {
 public:
  /// The menu's handle, or null when the object holds no menu.
  HMENU m_hMenu = nullptr;

  CMenu();
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  /// A CMenu for the handle (owned by the layer, valid while the menu lives), or null for a null handle.
  static CMenu* FromHandle(HMENU hMenu);

  /// An empty menu bar. \return FALSE when the object already holds a menu.
  BOOL CreateMenu();
  /// An empty popup menu.
  BOOL CreatePopupMenu();
  /// The menu registered as resource nIDResource (a bar whose items are popups).
  /// \return FALSE when no such resource is registered.
  BOOL LoadMenu(UINT nIDResource);
  BOOL LoadMenu(LPCTSTR lpszResourceName);
  /// Releases the object's hold on the menu (Win32 destroys it; here it lives on while another menu or a
  /// frame still shows it).
  BOOL DestroyMenu();
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  /// Appends an item: MF_STRING with a command id and text, MF_SEPARATOR, or MF_POPUP with the popup's HMENU
  /// as nIDNewItem. MF_GRAYED/MF_DISABLED/MF_CHECKED set its first state.
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  /// Inserts before the item at nPosition (MF_BYPOSITION; -1 or past the end appends) or before the item with
  /// command nPosition (MF_BYCOMMAND, searched in popups too).
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  /// Replaces the item's kind, id and text.
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  /// Removes an item; a popup it held is not destroyed.
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  /// Removes an item and releases a popup it held.
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);

  /// Sets MF_ENABLED, MF_GRAYED or MF_DISABLED. \return the previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED)
  /// or (UINT)-1 when there is no such item.
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  /// Sets MF_CHECKED or MF_UNCHECKED. \return the previous state or (DWORD)-1 when there is no such item.
  DWORD CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);

  int GetMenuItemCount() const;
  /// The command id at nPos; 0 for a separator, (UINT)-1 for a popup or a position past the end.
  UINT GetMenuItemID(int nPos) const;
  /// The item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP...), or (UINT)-1.
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
  /// The popup at nPos, or null.
  CMenu* GetSubMenu(int nPos) const;

  /// Shows the popup at (x, y) in screen coordinates for pWnd. With TPM_RETURNCMD the chosen command id is
  /// returned (0 when none); otherwise pWnd gets WM_COMMAND for it. Before it opens, pWnd gets
  /// WM_INITMENUPOPUP so update handlers set the items.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

  /// The layer's record of the menu (for the layer's own code).
  platform::ui::detail::MenuData* GetData() const;

 private:
  std::shared_ptr<platform::ui::detail::MenuData> m_data;
  bool m_bTemporary = false;  // made by FromHandle
  friend struct platform::ui::detail::MenuData;
};

PLATFORM_UI_API BOOL IsMenu(HMENU hMenu);
PLATFORM_UI_API BOOL DestroyMenu(HMENU hMenu);
