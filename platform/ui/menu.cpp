/*
 * Keeps each menu as a shared record in memory and builds toolkit menus from it when it has to
 * appear on a bar or as a popup. The CMenu methods resolve their handle to a record, find the item
 * and change the record first. A new text or state is then copied to the toolkit item at once,
 * while an added, removed or replaced item only raises a version number that tells the menu's host
 * to rebuild. The records point back at the toolkit objects without owning them, so those pointers
 * have to be cleared before the toolkit objects go away.
 */
#include "platform/ui/menu.h"

#include <wx/menu.h>

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/gbk.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wx_bridge.h"

namespace platform::ui::detail {

struct MenuItemData {
  // Stays 0 for popups and separators, so a lookup by command has to test the flags as well as the
  // id.
  UINT id = 0;
  UINT flags = 0;  ///< MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED
  CString text;
  // Shares ownership of the popup's record, so the popup lives on in its parent after the CMenu
  // that created it has let go.
  std::shared_ptr<MenuData> sub;
};

/// A menu as the layer keeps it. The handle of a menu is the address of its record.
struct MenuData : std::enable_shared_from_this<MenuData> {
  MenuData();
  ~MenuData();
  bool isBar = false;
  std::vector<MenuItemData> items;
  std::unique_ptr<CMenu> handleWrapper;  ///< the CMenu that FromHandle hands out
  // Not owned. BuildWxMenu sets it and Unrealize clears it; while it is set, SyncItem writes to
  // that toolkit menu.
  wxMenu* shown = nullptr;               ///< the toolkit menu showing this popup, or null
  wxMenuBar* shownBar = nullptr;         ///< the toolkit bar showing this bar, or null
};

}  // namespace platform::ui::detail

using platform::ui::detail::MenuData;
using platform::ui::detail::MenuItemData;

namespace {

// A function-local static, so a menu created during static initialisation already finds the set
// constructed.
std::unordered_set<const MenuData*>& LiveMenus() {
  static std::unordered_set<const MenuData*> live;
  return live;
}
// The way back from a toolkit menu to its record, for MenuOfWx. Its entries have to match the
// records' shown pointers.
std::unordered_map<const wxMenu*, MenuData*>& ShownMenus() {
  static std::unordered_map<const wxMenu*, MenuData*> shown;
  return shown;
}
// One counter for all menus, so a structural change to a menu that is not on screen raises it too.
unsigned long g_structureVersion = 1;

// Tests the address against the live set before anything dereferences it, so a null handle or one
// whose record has gone yields null instead of a read of freed memory.
MenuData* DataOf(HMENU h) {
  MenuData* d = reinterpret_cast<MenuData*>(h);
  return (d != nullptr && LiveMenus().count(d)) ? d : nullptr;
}

HMENU HandleOf(const MenuData* d) { return reinterpret_cast<HMENU>(const_cast<MenuData*>(d)); }

/// Finds an item: by position, or by command id searched depth first through the popups.
bool Locate(MenuData* d, UINT nPosition, UINT nFlags, MenuData** pOwner, size_t* pIndex) {
  // A position counts only within d itself; popups are not entered.
  if (nFlags & MF_BYPOSITION) {
    if (nPosition >= d->items.size()) return false;
    *pOwner = d;
    *pIndex = nPosition;
    return true;
  }
  for (size_t i = 0; i < d->items.size(); ++i) {
    MenuItemData& item = d->items[i];
    // Popups and separators are passed over because their id of 0 would otherwise answer a search
    // for command 0. With duplicate ids the first in depth-first order wins: if a bar holds a
    // popup with commands 10 and 11 followed by its own command 11, a search for 11 yields the
    // popup as owner and index 1.
    if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == nPosition) {
      *pOwner = d;
      *pIndex = i;
      return true;
    }
    if ((item.flags & MF_POPUP) && item.sub && Locate(item.sub.get(), nPosition, nFlags, pOwner, pIndex)) return true;
  }
  return false;
}

// Builds an item from Win32-style arguments, where nIDNewItem is a command id or, with MF_POPUP, a
// menu handle. It fails only for a popup handle that is not live, and then leaves *out untouched.
bool MakeItem(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, MenuItemData* out) {
  MenuItemData item;
  // Drops bits such as MF_BYPOSITION, which describe the call and not the item; GetMenuState would
  // otherwise report them.
  item.flags = nFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
  if (nFlags & MF_SEPARATOR) {
    *out = item;
    return true;
  }
  if (nFlags & MF_POPUP) {
    MenuData* sub = DataOf(reinterpret_cast<HMENU>(nIDNewItem));
    if (sub == nullptr) return false;
    item.sub = sub->shared_from_this();
  } else {
    item.id = static_cast<UINT>(nIDNewItem);
  }
  // A value that is really a small integer is not a string pointer and must not be read; the text
  // then stays empty.
  if (lpszNewItem != nullptr && !IS_INTRESOURCE(lpszNewItem)) item.text = lpszNewItem;
  *out = std::move(item);
  return true;
}

// --- Toolkit menus ------------------------------------------------------------------------------------------

wxString LabelOf(const MenuItemData& item) {
  // The toolkit expects a label on an item without a stock id, so an empty text is shown as one
  // space.
  wxString label = platform::ui::ToWx(item.text);
  return label.empty() ? wxString(" ") : label;
}

// Declared ahead because BuildWxItem and BuildWxMenu call each other to descend through nested
// popups.
wxMenu* BuildWxMenu(MenuData& d);

// Returns an item that is not yet in the menu; the caller has to append or insert it, which hands
// it to the toolkit menu.
wxMenuItem* BuildWxItem(wxMenu* parent, const MenuItemData& item) {
  if (item.flags & MF_SEPARATOR) return new wxMenuItem(parent, wxID_SEPARATOR);
  if (item.flags & MF_POPUP) {
    wxMenu* sub = item.sub ? BuildWxMenu(*item.sub) : new wxMenu;
    wxMenuItem* wi = new wxMenuItem(parent, wxID_ANY, LabelOf(item), wxString(), wxITEM_NORMAL, sub);
    return wi;
  }
  const wxString help = platform::ui::ToWx(platform::ui::LoadResourceStringPart(item.id, 0));
  // An item shows a check mark only when the toolkit knows it as a check item; items become check items the
  // first time they are checked.
  const wxItemKind kind = (item.flags & MF_CHECKED) ? wxITEM_CHECK : wxITEM_NORMAL;
  return new wxMenuItem(parent, platform::ui::ToWxId(item.id), LabelOf(item), help, kind);
}

// Runs after the item has joined its menu. Check is called only on check items, as the toolkit
// rejects it on others; an item once turned into a check item stays one and is merely unticked.
void ApplyState(wxMenuItem* wi, const MenuItemData& item) {
  if (wi == nullptr || wi->IsSeparator()) return;
  wi->Enable(!(item.flags & (MF_GRAYED | MF_DISABLED)));
  if (wi->IsCheckable()) wi->Check((item.flags & MF_CHECKED) != 0);
}

// Builds the whole tree below d and registers every popup in it. The caller must give the result
// an owner: a menu bar or a smart pointer.
wxMenu* BuildWxMenu(MenuData& d) {
  wxMenu* m = new wxMenu;
  for (const MenuItemData& item : d.items) {
    wxMenuItem* wi = m->Append(BuildWxItem(m, item));
    ApplyState(wi, item);
  }
  d.shown = m;
  ShownMenus()[m] = &d;
  return m;
}

/// Mirrors item `index` of d on screen after a change of its state or text.
void SyncItem(MenuData* d, size_t index) {
  const MenuItemData& item = d->items[index];
  // The toolkit treats the entries of a bar as whole menus, so only enabled state and label are
  // mirrored there, not a check mark.
  if (d->shownBar != nullptr) {
    if (index < d->shownBar->GetMenuCount()) {
      d->shownBar->EnableTop(index, !(item.flags & (MF_GRAYED | MF_DISABLED)));
      d->shownBar->SetMenuLabel(index, LabelOf(item));
    }
    return;
  }
  // With nothing on screen the changed record is enough, since the next build reads it.
  if (d->shown == nullptr || index >= d->shown->GetMenuItemCount()) return;
  wxMenuItem* wi = d->shown->FindItemByPosition(index);
  if (wi == nullptr || wi->IsSeparator() || wi->IsSubMenu()) {
    if (wi != nullptr && wi->IsSubMenu()) {
      wi->SetItemLabel(LabelOf(item));
      wi->Enable(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    }
    return;
  }
  if ((item.flags & MF_CHECKED) && !wi->IsCheckable()) {
    // Turn the plain item into a check item in place.
    d->shown->Destroy(wi);
    // The old item is gone, so wi has to be replaced before ApplyState uses it. The new item
    // already carries the current label.
    wi = d->shown->Insert(index, BuildWxItem(d->shown, item));
  } else if (wi->GetItemLabel() != LabelOf(item)) {
    wi->SetItemLabel(LabelOf(item));
  }
  ApplyState(wi, item);
}

// Forgets the toolkit objects of d and of all popups below it without deleting them. It has to run
// before they die, or a later SyncItem would write to freed menus.
void Unrealize(MenuData& d) {
  if (d.shown != nullptr) ShownMenus().erase(d.shown);
  d.shown = nullptr;
  d.shownBar = nullptr;
  for (MenuItemData& item : d.items)
    if (item.sub) Unrealize(*item.sub);
}

/// A popup on screen is rebuilt with its bar (the frame watches the version); a popup shown by
/// TrackPopupMenu is built afresh every time.
void StructureChanged(MenuData*) { ++g_structureVersion; }

}  // namespace

namespace platform::ui::detail {

MenuData::MenuData() { LiveMenus().insert(this); }

// Takes the handle out of circulation and removes the reverse entry, which would otherwise lead
// MenuOfWx to a dead record.
MenuData::~MenuData() {
  LiveMenus().erase(this);
  if (shown != nullptr) ShownMenus().erase(shown);
}

// Null for a toolkit menu that was not built from a record, such as the one made for a command
// placed directly on a bar.
HMENU MenuOfWx(wxMenu* menu) {
  auto it = ShownMenus().find(menu);
  return it == ShownMenus().end() ? nullptr : HandleOf(it->second);
}

wxMenuBar* BuildMenuBar(HMENU hMenu) {
  MenuData* d = DataOf(hMenu);
  if (d == nullptr) return nullptr;
  // Cuts the ties to an earlier bar first, so later changes reach only the new one.
  Unrealize(*d);
  wxMenuBar* bar = new wxMenuBar;
  for (size_t i = 0; i < d->items.size(); ++i) {
    MenuItemData& item = d->items[i];
    if (item.flags & MF_SEPARATOR) continue;
    wxMenu* m;
    if ((item.flags & MF_POPUP) && item.sub) {
      m = BuildWxMenu(*item.sub);
    } else {
      // A command on the bar itself shows as a menu holding that command.
      m = new wxMenu;
      m->Append(platform::ui::ToWxId(item.id), LabelOf(item));
    }
    bar->Append(m, LabelOf(item));
    // EnableTop needs the menu to be on the bar already. The position is taken from the bar
    // because skipped separators make it differ from i: after one separator, item 3 sits at
    // position 2.
    if (item.flags & (MF_GRAYED | MF_DISABLED)) bar->EnableTop(bar->GetMenuCount() - 1, false);
  }
  d->shownBar = bar;
  return bar;
}

void UnrealizeMenu(HMENU hMenu) {
  if (MenuData* d = DataOf(hMenu)) Unrealize(*d);
}

unsigned long MenuStructureVersion() { return g_structureVersion; }

}  // namespace platform::ui::detail

// --- CMenu ----------------------------------------------------------------------------------------------------

CMenu::CMenu() = default;

// Releasing m_data frees the record unless a parent item or another CMenu still shares it.
CMenu::~CMenu() = default;

// A wrapper made by FromHandle has no m_data and goes through its handle, which is checked against
// the live set on every call.
MenuData* CMenu::GetData() const { return m_data ? m_data.get() : DataOf(m_hMenu); }

CMenu* CMenu::FromHandle(HMENU hMenu) {
  MenuData* d = DataOf(hMenu);
  if (d == nullptr) return nullptr;
  // The wrapper is kept in the record, so repeated calls return the same pointer. It dies with the
  // record, and callers must not delete it.
  if (!d->handleWrapper) {
    d->handleWrapper = std::make_unique<CMenu>();
    // Only the handle is set. A shared pointer here would make the record own itself and never be
    // freed.
    d->handleWrapper->m_hMenu = hMenu;
    d->handleWrapper->m_bTemporary = true;
  }
  return d->handleWrapper.get();
}

// Refuses when this object already has a menu, so a record in use is not dropped unnoticed; the
// other creating, loading and attaching methods do the same.
BOOL CMenu::CreateMenu() {
  if (m_hMenu != nullptr) return FALSE;
  m_data = std::make_shared<MenuData>();
  m_data->isBar = true;
  m_hMenu = HandleOf(m_data.get());
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
  if (m_hMenu != nullptr) return FALSE;
  m_data = std::make_shared<MenuData>();
  m_hMenu = HandleOf(m_data.get());
  return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
  if (m_hMenu != nullptr) return FALSE;
  const std::vector<platform::ui::MenuTemplateItem>* tmpl = platform::ui::FindMenuTemplate(nIDResource);
  if (tmpl == nullptr) return FALSE;
  using platform::ui::MenuTemplateItem;
  auto root = std::make_shared<MenuData>();
  root->isBar = true;
  // The template is a flat list in which a popup entry opens a level and an end entry closes it;
  // the top of the stack is the menu being filled. Popup, item, item, end, item gives a bar of two
  // entries, the first with two commands.
  std::vector<MenuData*> stack{root.get()};
  for (const MenuTemplateItem& t : *tmpl) {
    MenuData* current = stack.back();
    MenuItemData item;
    switch (t.kind) {
      case MenuTemplateItem::kItem:
        item.id = t.id;
        item.flags = t.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        item.text = t.text ? t.text : "";
        current->items.push_back(std::move(item));
        break;
      case MenuTemplateItem::kSeparator:
        item.flags = MF_SEPARATOR;
        current->items.push_back(std::move(item));
        break;
      case MenuTemplateItem::kPopup:
        item.flags = MF_POPUP;
        item.text = t.text ? t.text : "";
        item.sub = std::make_shared<MenuData>();
        // Copied and not moved, because item.sub is needed for the next line. The pointer on the
        // stack stays valid when the items vector grows, as the record has its own allocation.
        current->items.push_back(item);
        stack.push_back(item.sub.get());
        break;
      case MenuTemplateItem::kEnd:
        // The root is never popped, so a surplus end entry is ignored and the stack always has a
        // top.
        if (stack.size() > 1) stack.pop_back();
        break;
    }
  }
  m_data = root;
  m_hMenu = HandleOf(root.get());
  return TRUE;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  // Only numeric resource ids are supported; a real name string fails.
  if (lpszResourceName == nullptr || !IS_INTRESOURCE(lpszResourceName)) return FALSE;
  return LoadMenu(static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszResourceName)));
}

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  m_data.reset();
  m_hMenu = nullptr;
  return TRUE;
}

BOOL CMenu::Attach(HMENU hMenu) {
  if (m_hMenu != nullptr) return FALSE;
  MenuData* d = DataOf(hMenu);
  if (d == nullptr) return FALSE;
  // Takes a share of the record, so it survives when its earlier owner releases it.
  m_data = d->shared_from_this();
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_data.reset();
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  // Cast to UINT, -1 is the largest position, beyond any item, which InsertMenu treats as the end.
  return InsertMenu(static_cast<UINT>(-1), nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  MenuData* d = GetData();
  if (d == nullptr) return FALSE;
  MenuItemData item;
  // Made before the place is looked up, so a bad popup handle leaves the menu unchanged.
  if (!MakeItem(nFlags, nIDNewItem, lpszNewItem, &item)) return FALSE;
  MenuData* owner = d;
  size_t index = d->items.size();
  if (nFlags & MF_BYPOSITION) {
    if (nPosition < d->items.size()) index = nPosition;
  } else if (!Locate(d, nPosition, nFlags, &owner, &index)) {
    return FALSE;
  }
  // When searched by command, the owner may be a nested popup; the new item goes in front of the
  // one found.
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  StructureChanged(owner);
  return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  MenuData* d = GetData();
  MenuData* owner = nullptr;
  size_t index = 0;
  if (d == nullptr || !Locate(d, nPosition, nFlags, &owner, &index)) return FALSE;
  MenuItemData item;
  if (!MakeItem(nFlags, nIDNewItem, lpszNewItem, &item)) return FALSE;
  MenuItemData& old = owner->items[index];
  // Label and state can be updated in place, but a different id, popup or kind needs a new toolkit
  // item and so a rebuild.
  const bool sameKind = (old.flags & (MF_POPUP | MF_SEPARATOR)) == (item.flags & (MF_POPUP | MF_SEPARATOR)) &&
                        old.sub == item.sub && old.id == item.id;
  // The flags are replaced as a whole: a greyed or checked item modified without those flags comes
  // back enabled and unchecked.
  old = std::move(item);
  if (sameKind)
    SyncItem(owner, index);
  else
    StructureChanged(owner);
  return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
  MenuData* d = GetData();
  MenuData* owner = nullptr;
  size_t index = 0;
  if (d == nullptr || !Locate(d, nPosition, nFlags, &owner, &index)) return FALSE;
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  StructureChanged(owner);
  return TRUE;
}

// One path serves both calls: erasing the item drops its share of a popup, whose record goes once
// nobody else holds it.
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return RemoveMenu(nPosition, nFlags); }

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  MenuData* d = GetData();
  MenuData* owner = nullptr;
  size_t index = 0;
  if (d == nullptr || !Locate(d, nIDEnableItem, nEnable, &owner, &index)) return static_cast<UINT>(-1);
  MenuItemData& item = owner->items[index];
  const UINT previous = item.flags & (MF_GRAYED | MF_DISABLED);
  // MF_ENABLED is 0, so passing neither grey nor disabled enables the item. nEnable also carries
  // the MF_BYPOSITION bit that Locate reads.
  item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
  SyncItem(owner, index);
  return previous;
}

DWORD CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  MenuData* d = GetData();
  MenuData* owner = nullptr;
  size_t index = 0;
  if (d == nullptr || !Locate(d, nIDCheckItem, nCheck, &owner, &index)) return static_cast<DWORD>(-1);
  MenuItemData& item = owner->items[index];
  const DWORD previous = item.flags & MF_CHECKED;
  item.flags = (item.flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
  SyncItem(owner, index);
  return previous;
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  MenuData* d = GetData();
  if (d == nullptr) return FALSE;
  BOOL found = FALSE;
  if (nFlags & MF_BYPOSITION) {
    // Positions 1 to 3 with item 2 check 2 and uncheck 1 and 3. The size test also ends the loop
    // when nIDLast lies past the last item.
    for (UINT i = nIDFirst; i <= nIDLast && i < d->items.size(); ++i) {
      CheckMenuItem(i, MF_BYPOSITION | (i == nIDItem ? MF_CHECKED : MF_UNCHECKED));
      if (i == nIDItem) found = TRUE;
    }
  } else {
    for (size_t i = 0; i < d->items.size(); ++i) {
      const UINT id = d->items[i].id;
      if ((d->items[i].flags & (MF_POPUP | MF_SEPARATOR)) || id < nIDFirst || id > nIDLast) continue;
      // Addressed by position because a search by id could hit the same id in an earlier popup;
      // only the direct items of this menu form the group.
      CheckMenuItem(static_cast<UINT>(i), MF_BYPOSITION | (id == nIDItem ? MF_CHECKED : MF_UNCHECKED));
      if (id == nIDItem) found = TRUE;
    }
  }
  return found;
}

int CMenu::GetMenuItemCount() const {
  MenuData* d = GetData();
  return d ? static_cast<int>(d->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const {
  MenuData* d = GetData();
  if (d == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= d->items.size()) return static_cast<UINT>(-1);
  const MenuItemData& item = d->items[static_cast<size_t>(nPos)];
  // Separators answer 0 and popups -1, the same value as a position out of range.
  if (item.flags & MF_SEPARATOR) return 0;
  if (item.flags & MF_POPUP) return static_cast<UINT>(-1);
  return item.id;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
  MenuData* d = GetData();
  MenuData* owner = nullptr;
  size_t index = 0;
  if (d == nullptr || !Locate(d, nID, nFlags, &owner, &index)) return static_cast<UINT>(-1);
  const MenuItemData& item = owner->items[index];
  UINT state = item.flags;
  // The number of entries goes above the low byte: a popup with 3 items and no other flags gives
  // 0x310.
  if ((item.flags & MF_POPUP) && item.sub) state |= static_cast<UINT>(item.sub->items.size()) << 8;
  return state;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  MenuData* d = GetData();
  MenuData* owner = nullptr;
  size_t index = 0;
  if (d == nullptr || !Locate(d, nIDItem, nFlags, &owner, &index)) {
    rString.Empty();
    return 0;
  }
  rString = owner->items[index].text;
  return rString.GetLength();
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
  CString text;
  GetMenuString(nIDItem, text, nFlags);
  // Without a buffer the call reports the full length, so a caller can size one first.
  if (lpString == nullptr || nMaxCount <= 0) return text.GetLength();
  // One byte is kept for the terminator: with nMaxCount 10 at most 9 bytes of text are copied.
  const size_t n = platform::GbkClampLength(text, static_cast<size_t>(text.GetLength()),
                                            static_cast<size_t>(nMaxCount - 1));
  std::memcpy(lpString, static_cast<const char*>(text), n);
  lpString[n] = '\0';
  return static_cast<int>(n);
}

CMenu* CMenu::GetSubMenu(int nPos) const {
  MenuData* d = GetData();
  if (d == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= d->items.size()) return nullptr;
  const MenuItemData& item = d->items[static_cast<size_t>(nPos)];
  if (!(item.flags & MF_POPUP) || !item.sub) return nullptr;
  // The result belongs to the popup's record and stays valid only as long as that record.
  return FromHandle(HandleOf(item.sub.get()));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT) {
  MenuData* d = GetData();
  if (d == nullptr || pWnd == nullptr || pWnd->GetPeer() == nullptr) return FALSE;
  // The message handlers below may release this menu; the extra share keeps the record until the
  // call is over.
  std::shared_ptr<MenuData> keep = d->shared_from_this();
  // Sent before the toolkit menu is built, so items that the handler adds, checks or greys appear
  // in it.
  pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), MAKELPARAM(0, FALSE));
  // The handler may have closed the window, and the popup needs its peer.
  if (pWnd->GetPeer() == nullptr) return FALSE;
  std::unique_ptr<wxMenu> menu(BuildWxMenu(*keep));
  wxWindow* w = pWnd->GetPeer();
  // x and y are screen coordinates, while the toolkit wants them relative to the window.
  const int picked = w->GetPopupMenuSelectionFromUser(*menu, w->ScreenToClient(wxPoint(x, y)));
  // Done while the toolkit menu still exists; the smart pointer deletes it on return.
  Unrealize(*keep);
  // Closing the popup without a choice counts as command 0, which returns FALSE.
  const UINT chosen = picked == wxID_NONE ? 0 : platform::ui::FromWxId(picked);
  if (chosen == 0) return FALSE;
  if (nFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted and not sent, so the command runs after this call has returned and the popup is gone.
  if (!(nFlags & TPM_NONOTIFY)) pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return TRUE;
}

BOOL IsMenu(HMENU hMenu) { return DataOf(hMenu) != nullptr; }

BOOL DestroyMenu(HMENU hMenu) {
  CMenu* m = CMenu::FromHandle(hMenu);
  return m != nullptr && m->DestroyMenu();
}
