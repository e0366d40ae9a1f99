// The tree control on the toolkit's tree with a hidden root; items keep their GBK text and item data.

#include "platform/ui/tree_ctrl.h"

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <cstring>
#include <memory>

#include "platform/ui/control_peer.h"
#include "platform/ui/image_list.h"
#include "platform/ui/wx_bridge.h"

namespace {

using platform::ui::FromWx;
using platform::ui::ToWx;
using platform::ui::detail::ControlPeer;
using platform::ui::detail::CreateRect;

/// What an item keeps: its text as given and its item data.
class ItemData : public wxTreeItemData {
 public:
  // A null text is kept as an empty string, so later reads of m_text never meet a null.
  ItemData(const char* text, LPARAM param) : m_text(text ? text : ""), m_param(param) {}
  CString m_text;
  // Opaque to the control: stored and handed back through GetItemData, GetItem and the records in
  // notifications.
  LPARAM m_param;
};

// The handle is the toolkit's own item pointer, not an index into a table, so it holds only while
// the item lives. An invalid id gives nullptr, which lets callers pass on a failed lookup as it
// is.
HTREEITEM HandleOf(const wxTreeItemId& id) { return id.IsOk() ? static_cast<HTREEITEM>(id.GetID()) : nullptr; }

// Orders two texts for TVI_SORT: negative, zero or positive, decided at the first differing byte
// or at the common end. Only ASCII letters are folded, so "B" against "a" gives 98 - 97 = 1. The
// bytes are taken as unsigned so that GBK lead bytes sort after ASCII rather than before it.
int CompareTexts(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb || ca == 0) return static_cast<int>(ca) - static_cast<int>(cb);
  }
}

// The toolkit window behind a CTreeCtrl. Toolkit events are turned into TVN_ and NM_ notifications
// to the parent, whose answer can veto a change; the CTreeCtrl methods at the end of the file call
// in the other direction. Win32 handles and toolkit ids convert through HandleOf and IdOf, and the
// hidden root stays inside: to callers it is nullptr or TVI_ROOT.
class TreeViewPeer : public wxTreeCtrl, public ControlPeer {
 public:
  TreeViewPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    long style = wxTR_HIDE_ROOT | wxTR_SINGLE;
    style |= (cs.style & TVS_HASBUTTONS) ? wxTR_HAS_BUTTONS : wxTR_NO_BUTTONS;
    // The toolkit draws lines unless told not to, so the absence of the Win32 style is what has to
    // be passed on.
    if (!(cs.style & TVS_HASLINES)) style |= wxTR_NO_LINES;
    if (cs.style & TVS_LINESATROOT) style |= wxTR_LINES_AT_ROOT;
    if (cs.style & TVS_EDITLABELS) style |= wxTR_EDIT_LABELS;
    if (cs.style & TVS_FULLROWSELECT) style |= wxTR_FULL_ROW_HIGHLIGHT;
    if (!(cs.style & WS_BORDER) && !(cs.dwExStyle & WS_EX_CLIENTEDGE)) style |= wxBORDER_NONE;
    // Hidden before the window exists, so that it does not appear on screen as soon as Create
    // makes it.
    Hide();
    Create(parent, wxID_ANY, CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), style);
    // Every top-level item is a child of this root, so it must exist before the first Insert and
    // stay for the control's whole life.
    m_root = AddRoot(wxString());
    Bind(wxEVT_TREE_SEL_CHANGING, [this](wxTreeEvent& e) {
      NMTREEVIEW nm = Notification(e.GetOldItem(), e.GetItem());
      // As in Win32, a nonzero answer keeps the old selection; Choose sees this by comparing the
      // selection afterwards.
      if (NotifyParent(nm.hdr, TVN_SELCHANGING) != 0) e.Veto();
    });
    Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
      NMTREEVIEW nm = Notification(e.GetOldItem(), e.GetItem());
      NotifyParent(nm.hdr, TVN_SELCHANGED);
    });
    Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& e) { ExpandNotify(e, TVN_ITEMEXPANDING, TVE_EXPAND); });
    // Win32 has one code for both directions and tells them apart by the action, so collapsing is
    // sent as TVN_ITEMEXPANDING with TVE_COLLAPSE.
    Bind(wxEVT_TREE_ITEM_COLLAPSING, [this](wxTreeEvent& e) { ExpandNotify(e, TVN_ITEMEXPANDING, TVE_COLLAPSE); });
    Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& e) { ExpandNotify(e, TVN_ITEMEXPANDED, TVE_EXPAND); });
    Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& e) { ExpandNotify(e, TVN_ITEMEXPANDED, TVE_COLLAPSE); });
    Bind(wxEVT_TREE_DELETE_ITEM, [this](wxTreeEvent& e) {
      // The root is unknown to the parent, and a control being destroyed must not call back into
      // it.
      if (e.GetItem() == m_root || m_destroying) return;
      NMTREEVIEW nm{};
      // A deleted item is reported in itemOld, including its lParam, so the parent can release
      // what it attached to the item.
      nm.itemOld = ItemRecord(e.GetItem());
      NotifyParent(nm.hdr, TVN_DELETEITEM);
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      // Skip lets the toolkit's own handling of the mouse run as well; without it the tree would
      // not see the event.
      e.Skip();
      // A double click arrives as up, double click, up. The first up sends NM_CLICK, the double
      // click sends NM_DBLCLK and sets the flag, and the second up only clears it, so the parent
      // gets one click and one double click.
      if (m_skipClick) {
        m_skipClick = false;
        return;
      }
      NMHDR hdr{};
      NotifyParent(hdr, NM_CLICK);
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
      e.Skip();
      m_skipClick = true;
      NMHDR hdr{};
      NotifyParent(hdr, NM_DBLCLK);
    });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
      e.Skip();
      NMHDR hdr{};
      NotifyParent(hdr, NM_RCLICK);
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      // The program may change its image list at any time without telling the tree, so the
      // toolkit's copy is brought up to date before the toolkit paints.
      RefreshImages();
      e.Skip();
    });
  }
  ~TreeViewPeer() override {
    m_destroying = true;
    // The flag alone guards only the delete handler; switching off event handling also stops
    // selection and other events that deleting the items may cause.
    SetEvtHandlerEnabled(false);  // the toolkit deletes the items next: no notification of a dying control
  }

  wxWindow* Window() override { return this; }

  // Inverse of HandleOf, with nullptr and TVI_ROOT both meaning the hidden root. Any other value
  // is taken as an item pointer without a check, so it must be the handle of a live item.
  wxTreeItemId IdOf(HTREEITEM h) const {
    if (h == nullptr || h == TVI_ROOT) return m_root;
    return wxTreeItemId(static_cast<void*>(h));
  }
  // The root has no ItemData, so nullptr here also tells the text and data methods that the handle
  // names no real item. The toolkit owns the object and deletes it with the item.
  ItemData* DataOf(HTREEITEM h) const {
    if (h == nullptr || h == TVI_ROOT) return nullptr;
    return static_cast<ItemData*>(GetItemData(IdOf(h)));
  }

  // Snapshot of an item for notifications and for GetItem and GetItemState. The root or an invalid
  // id gives an all-zero record, so a first selection is reported with a null itemOld.hItem. The
  // text is not included; GetItem fetches it separately.
  TVITEM ItemRecord(const wxTreeItemId& id) const {
    TVITEM item{};
    if (!id.IsOk() || id == m_root) return item;
    item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    item.hItem = HandleOf(id);
    const ItemData* data = static_cast<const ItemData*>(GetItemData(id));
    item.lParam = data ? data->m_param : 0;
    item.state = (IsSelected(id) ? TVIS_SELECTED : 0u) | (IsExpanded(id) ? TVIS_EXPANDED : 0u) | (IsBold(id) ? TVIS_BOLD : 0u);
    item.iImage = GetItemImage(id, wxTreeItemIcon_Normal);
    item.iSelectedImage = GetItemImage(id, wxTreeItemIcon_Selected);
    return item;
  }

  NMTREEVIEW Notification(const wxTreeItemId& oldItem, const wxTreeItemId& newItem) const {
    NMTREEVIEW nm{};
    // The origin is known only from the flag Choose sets around its call: changes made by the
    // program carry TVC_UNKNOWN, all others TVC_BYMOUSE.
    nm.action = m_programmatic ? TVC_UNKNOWN : TVC_BYMOUSE;
    nm.itemOld = ItemRecord(oldItem);
    nm.itemNew = ItemRecord(newItem);
    return nm;
  }

  // Adds an item under hParent at the place hInsertAfter names. Fields whose mask bit is missing
  // count as empty text, image 0 and data 0; of the state, only TVIS_BOLD is applied.
  HTREEITEM Insert(const TVINSERTSTRUCT& is) {
    const wxTreeItemId parent = IdOf(is.hParent);
    if (!parent.IsOk()) return nullptr;
    const TVITEM& item = is.item;
    // LPSTR_TEXTCALLBACK is a marker value and not a readable string, so it must be caught before
    // the pointer is used; such an item gets an empty text.
    const char* text = (item.mask & TVIF_TEXT) && item.pszText != nullptr && item.pszText != LPSTR_TEXTCALLBACK ? item.pszText : "";
    const int image = (item.mask & TVIF_IMAGE) ? item.iImage : 0;
    const int selected = (item.mask & TVIF_SELECTEDIMAGE) ? item.iSelectedImage : 0;
    // Passed to the tree with the item, which then owns it.
    ItemData* data = new ItemData(text, (item.mask & TVIF_PARAM) ? item.lParam : 0);
    const wxString label = ToWx(text);
    wxTreeItemId id;
    if (is.hInsertAfter == TVI_FIRST) {
      id = InsertItem(parent, 0, label, image, selected, data);
    } else if (is.hInsertAfter == TVI_SORT) {
      // Finds the first sibling greater than the new text. With "Apple" and "cherry" present,
      // "Banana" stops at "cherry" and goes in at index 1. An equal text does not stop the search,
      // so duplicates keep their order of insertion; if none is greater, index equals the number
      // of children and the item goes last. The siblings are expected to be in this order already.
      size_t index = 0;
      wxTreeItemIdValue cookie;
      for (wxTreeItemId c = GetFirstChild(parent, cookie); c.IsOk(); c = GetNextChild(parent, cookie), ++index) {
        const ItemData* d = static_cast<const ItemData*>(GetItemData(c));
        if (CompareTexts(d ? static_cast<const char*>(d->m_text) : "", text) > 0) break;
      }
      id = InsertItem(parent, index, label, image, selected, data);
    } else if (is.hInsertAfter == TVI_LAST || is.hInsertAfter == nullptr) {
      id = AppendItem(parent, label, image, selected, data);
    } else {
      const wxTreeItemId previous = IdOf(is.hInsertAfter);
      // An item can only follow a sibling; if the given one has another parent, the new item goes
      // to the end.
      if (GetItemParent(previous) != parent) {
        id = AppendItem(parent, label, image, selected, data);
      } else {
        id = InsertItem(parent, previous, label, image, selected, data);
      }
    }
    if (!id.IsOk()) return nullptr;
    if (item.mask & TVIF_STATE) {
      if (item.stateMask & TVIS_BOLD) SetItemBold(id, (item.state & TVIS_BOLD) != 0);
    }
    return HandleOf(id);
  }

  // Selects an item for the program, or clears the selection for an invalid id or the root. The
  // parent is still notified and may refuse, so the result for an item is whether the selection
  // really ended there; clearing always reports true.
  bool Choose(const wxTreeItemId& id) {
    // Must be set before SelectItem and reset after it, because the notifications are built during
    // that call.
    m_programmatic = true;
    const wxTreeItemId before = GetSelection();
    if (id.IsOk() && id != m_root)
      SelectItem(id);
    else if (before.IsOk())
      Unselect();
    m_programmatic = false;
    return !id.IsOk() || id == m_root || GetSelection() == id;
  }

  void SetImages(int type, CImageList* list) {
    // The state list is only remembered for GetImageList; the toolkit is not given it.
    if (type == TVSIL_STATE) {
      m_stateList = list;
      return;
    }
    m_list = list;
    // Forgets the version of the previous list, which could otherwise pass for that of the new
    // one.
    m_version = 0;
    RefreshImages();
  }
  // The pointers are the caller's own and are never deleted here.
  CImageList* Images(int type) const { return type == TVSIL_STATE ? m_stateList : m_list; }

  wxTreeItemId m_root;

 private:
  void ExpandNotify(wxTreeEvent& e, UINT code, UINT action) {
    NMTREEVIEW nm{};
    nm.action = action;
    nm.itemNew = ItemRecord(e.GetItem());
    // Only the notification before the change can stop it; the answer to TVN_ITEMEXPANDED is
    // ignored.
    if (NotifyParent(nm.hdr, code) != 0 && code == TVN_ITEMEXPANDING) e.Veto();
  }
  // Rebuilds the toolkit's image list when the version of the program's list has changed. It runs
  // on every paint, so the usual case must return early.
  void RefreshImages() {
    const HIMAGELIST h = m_list ? m_list->GetSafeHandle() : nullptr;
    const unsigned version = platform::ui::detail::ImageListVersion(h);
    // Version 0 is also the value after a reset, so it counts as up to date only while no toolkit
    // list is held; otherwise the old images would stay after the list is taken away.
    if (version == m_version && (version != 0 || m_toolkit == nullptr)) return;
    m_version = version;
    m_toolkit = platform::ui::detail::ToolkitImageList(h);
    SetImageList(m_toolkit.get());
  }

  // Not owned, yet read on every paint: the list must outlive the control or be replaced through
  // SetImageList first.
  CImageList* m_list = nullptr;
  CImageList* m_stateList = nullptr;
  unsigned m_version = 0;
  // Owned here, since SetImageList, unlike AssignImageList, leaves ownership with the caller.
  std::unique_ptr<wxImageList> m_toolkit;
  bool m_programmatic = false;
  bool m_skipClick = false;
  bool m_destroying = false;
};

// Gives nullptr when the control has no window yet or its peer is of another kind; the methods
// below test for it and answer with FALSE, 0 or nullptr.
TreeViewPeer* PeerOf(const CTreeCtrl* tree) { return dynamic_cast<TreeViewPeer*>(tree->GetPeer()); }

}  // namespace

namespace platform::ui::detail {
// The new window belongs to its toolkit parent, which deletes it with its other children.
wxWindow* CreateTreeViewPeer(CWnd*, CREATESTRUCT& cs, wxWindow* parent) { return new TreeViewPeer(parent, cs); }
}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The peer is not made here: the class name "SysTreeView32" leads the common window creation to
  // it.
  return CWnd::Create("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
  TreeViewPeer* p = PeerOf(this);
  return (p && lpInsertStruct) ? p->Insert(*lpInsertStruct) : nullptr;
}

// The short overloads below end here, and this one ends in the structure overload, so all
// insertions pass through TreeViewPeer::Insert.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT is{};
  is.hParent = hParent;
  is.hInsertAfter = hInsertAfter;
  is.item.mask = nMask;
  // The cast is needed only because TVITEM serves for reading and writing; Insert does not write
  // to the text.
  is.item.pszText = const_cast<LPTSTR>(lpszItem);
  is.item.iImage = nImage;
  is.item.iSelectedImage = nSelectedImage;
  is.item.state = nState;
  is.item.stateMask = nStateMask;
  is.item.lParam = lParam;
  return InsertItem(&is);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                    hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  // Deleting the hidden root itself would leave nothing to insert under, so this case empties the
  // tree instead.
  if (hItem == TVI_ROOT || hItem == nullptr) return DeleteAllItems();
  p->Delete(p->IdOf(hItem));
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  // Removes the children and keeps m_root, which IdOf goes on returning for nullptr and TVI_ROOT.
  p->DeleteChildren(p->m_root);
  return TRUE;
}

UINT CTreeCtrl::GetCount() const {
  TreeViewPeer* p = PeerOf(this);
  return p ? static_cast<UINT>(p->wxTreeCtrl::GetCount()) : 0;
}

// Walks the tree as TVM_GETNEXTITEM does; nullptr means there is no such item. TVGN_ROOT,
// TVGN_CARET and TVGN_FIRSTVISIBLE ignore hItem.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr) return nullptr;
  wxTreeItemIdValue cookie;
  switch (nCode) {
    // To callers the root is the first top-level item, not the hidden one.
    case TVGN_ROOT: return HandleOf(p->GetFirstChild(p->m_root, cookie));
    case TVGN_CARET: return HandleOf(p->GetSelection());
    // With a null hItem this gives the first top-level item, since IdOf then yields the hidden
    // root.
    case TVGN_CHILD: return HandleOf(p->GetFirstChild(p->IdOf(hItem), cookie));
    case TVGN_NEXT: return hItem ? HandleOf(p->GetNextSibling(p->IdOf(hItem))) : nullptr;
    case TVGN_PREVIOUS: return hItem ? HandleOf(p->GetPrevSibling(p->IdOf(hItem))) : nullptr;
    case TVGN_PARENT: {
      if (hItem == nullptr || hItem == TVI_ROOT) return nullptr;
      const wxTreeItemId parent = p->GetItemParent(p->IdOf(hItem));
      // A top-level item has no parent as far as callers know; the hidden root's handle must not
      // get out.
      return parent == p->m_root ? nullptr : HandleOf(parent);
    }
    case TVGN_FIRSTVISIBLE: return HandleOf(p->GetFirstVisibleItem());
    case TVGN_NEXTVISIBLE: return hItem ? HandleOf(p->GetNextVisible(p->IdOf(hItem))) : nullptr;
    case TVGN_PREVIOUSVISIBLE: return hItem ? HandleOf(p->GetPrevVisible(p->IdOf(hItem))) : nullptr;
    default: return nullptr;
  }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  TreeViewPeer* p = PeerOf(this);
  // For nullptr or TVI_ROOT this tells whether the tree has any item at all.
  return p != nullptr && p->wxTreeCtrl::ItemHasChildren(p->IdOf(hItem));
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  TreeViewPeer* p = PeerOf(this);
  // A null handle clears the selection. FALSE can also mean that the parent refused the change in
  // TVN_SELCHANGING.
  return p != nullptr && p->Choose(hItem ? p->IdOf(hItem) : wxTreeItemId());
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  if (nCode == TVGN_CARET) return SelectItem(hItem);
  if (nCode == TVGN_FIRSTVISIBLE && hItem != nullptr) {
    p->ScrollTo(p->IdOf(hItem));
    return TRUE;
  }
  return FALSE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr || hItem == nullptr || hItem == TVI_ROOT) return FALSE;
  const wxTreeItemId id = p->IdOf(hItem);
  // An item without children cannot be expanded or collapsed, so it fails here before any
  // notification is sent.
  if (!p->wxTreeCtrl::ItemHasChildren(id)) return FALSE;
  // The low two bits hold the action; flags above them are dropped. TVE_COLLAPSE |
  // TVE_COLLAPSERESET (0x8001) therefore becomes 1, a plain collapse that keeps the children.
  switch (nCode & 0x3) {
    case TVE_EXPAND: p->wxTreeCtrl::Expand(id); break;
    case TVE_COLLAPSE: p->Collapse(id); break;
    case TVE_TOGGLE: p->Toggle(id); break;
    default: return FALSE;
  }
  // TRUE says that the request was passed on; the parent may still have vetoed it.
  return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr || hItem == nullptr || hItem == TVI_ROOT) return FALSE;
  p->wxTreeCtrl::EnsureVisible(p->IdOf(hItem));
  return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  TreeViewPeer* p = PeerOf(this);
  const ItemData* data = p ? p->DataOf(hItem) : nullptr;
  // Read from the stored GBK text and not from the toolkit's label, so the caller gets back the
  // bytes it gave, untouched by conversion.
  return data ? data->m_text : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  TreeViewPeer* p = PeerOf(this);
  ItemData* data = p ? p->DataOf(hItem) : nullptr;
  if (data == nullptr) return FALSE;
  // The stored text and the visible label are separate copies and must be changed together.
  data->m_text = lpszItem ? lpszItem : "";
  p->wxTreeCtrl::SetItemText(p->IdOf(hItem), ToWx(data->m_text));
  return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TreeViewPeer* p = PeerOf(this);
  const ItemData* data = p ? p->DataOf(hItem) : nullptr;
  return data ? static_cast<DWORD_PTR>(data->m_param) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  TreeViewPeer* p = PeerOf(this);
  ItemData* data = p ? p->DataOf(hItem) : nullptr;
  if (data == nullptr) return FALSE;
  data->m_param = static_cast<LPARAM>(dwData);
  return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr || hItem == nullptr || hItem == TVI_ROOT) return FALSE;
  nImage = p->wxTreeCtrl::GetItemImage(p->IdOf(hItem), wxTreeItemIcon_Normal);
  nSelectedImage = p->wxTreeCtrl::GetItemImage(p->IdOf(hItem), wxTreeItemIcon_Selected);
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr || hItem == nullptr || hItem == TVI_ROOT) return FALSE;
  p->wxTreeCtrl::SetItemImage(p->IdOf(hItem), nImage, wxTreeItemIcon_Normal);
  p->wxTreeCtrl::SetItemImage(p->IdOf(hItem), nSelectedImage, wxTreeItemIcon_Selected);
  return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr || hItem == nullptr || hItem == TVI_ROOT) return 0;
  // A bad handle gives 0, the same as an item with none of the asked states.
  return p->ItemRecord(p->IdOf(hItem)).state & nStateMask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr || hItem == nullptr || hItem == TVI_ROOT) return FALSE;
  const wxTreeItemId id = p->IdOf(hItem);
  // Only bits named in nStateMask are touched. With mask TVIS_BOLD | TVIS_EXPANDED and state
  // TVIS_BOLD, the item becomes bold and is collapsed.
  if (nStateMask & TVIS_BOLD) p->SetItemBold(id, (nState & TVIS_BOLD) != 0);
  if (nStateMask & TVIS_EXPANDED) Expand(hItem, (nState & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE);
  // The selection can be set here but not cleared; SelectItem(nullptr) does that.
  if ((nStateMask & TVIS_SELECTED) && (nState & TVIS_SELECTED)) SelectItem(hItem);
  return TRUE;
}

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr || pItem == nullptr || pItem->hItem == nullptr || pItem->hItem == TVI_ROOT) return FALSE;
  const TVITEM record = p->ItemRecord(p->IdOf(pItem->hItem));
  if (pItem->mask & TVIF_TEXT) {
    // Checked before any field is written, so a call without a usable text buffer leaves the
    // structure as it was.
    if (pItem->pszText == nullptr || pItem->cchTextMax <= 0) return FALSE;
    platform::ui::detail::CopyTextOut(GetItemText(pItem->hItem), static_cast<WPARAM>(pItem->cchTextMax),
                                      reinterpret_cast<LPARAM>(pItem->pszText));
  }
  if (pItem->mask & TVIF_PARAM) pItem->lParam = record.lParam;
  // A stateMask of 0 is taken as asking for the low 16 bits of the state.
  if (pItem->mask & TVIF_STATE) pItem->state = record.state & (pItem->stateMask ? pItem->stateMask : 0xFFFFu);
  if (pItem->mask & TVIF_IMAGE) pItem->iImage = record.iImage;
  if (pItem->mask & TVIF_SELECTEDIMAGE) pItem->iSelectedImage = record.iSelectedImage;
  if (pItem->mask & TVIF_CHILDREN) pItem->cChildren = ItemHasChildren(pItem->hItem) ? 1 : 0;
  return TRUE;
}

BOOL CTreeCtrl::SetItem(TVITEM* pItem) {
  if (pItem == nullptr || pItem->hItem == nullptr) return FALSE;
  // The steps run in order and stop at the first failure. Text and data both need an ItemData, so
  // TVI_ROOT fails here if either is asked for.
  if ((pItem->mask & TVIF_TEXT) && !SetItemText(pItem->hItem, pItem->pszText)) return FALSE;
  if ((pItem->mask & TVIF_PARAM) && !SetItemData(pItem->hItem, static_cast<DWORD_PTR>(pItem->lParam))) return FALSE;
  if (pItem->mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
    int image = 0, selected = 0;
    // SetItemImage sets both images, so the current pair is read first and only the masked part
    // replaced: an item with images 2 and 3, given only iImage 5, ends with 5 and 3.
    GetItemImage(pItem->hItem, image, selected);
    if (pItem->mask & TVIF_IMAGE) image = pItem->iImage;
    if (pItem->mask & TVIF_SELECTEDIMAGE) selected = pItem->iSelectedImage;
    SetItemImage(pItem->hItem, image, selected);
  }
  if (pItem->mask & TVIF_STATE) SetItemState(pItem->hItem, pItem->state, pItem->stateMask);
  return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr || lpRect == nullptr || hItem == nullptr || hItem == TVI_ROOT) return FALSE;
  wxRect r;
  // The toolkit gives no rectangle for an item that is not visible now, for instance under a
  // collapsed parent; lpRect is then left unchanged.
  if (!p->GetBoundingRect(p->IdOf(hItem), r, bTextOnly != FALSE)) return FALSE;
  *lpRect = platform::ui::FromWxRect(r);
  return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  // Zeroed so that pFlags receives 0 if the control has no peer.
  TVHITTESTINFO info{};
  info.pt = pt;
  HTREEITEM item = HitTest(&info);
  if (pFlags != nullptr) *pFlags = info.flags;
  return item;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr || pHitTestInfo == nullptr) return nullptr;
  int flags = 0;
  const wxTreeItemId id = p->wxTreeCtrl::HitTest(wxPoint(pHitTestInfo->pt.x, pHitTestInfo->pt.y), flags);
  // The toolkit's hit flags have their own values, so each is translated by name; several can be
  // set at once.
  UINT out = 0;
  if (flags & wxTREE_HITTEST_ONITEMICON) out |= TVHT_ONITEMICON;
  if (flags & wxTREE_HITTEST_ONITEMLABEL) out |= TVHT_ONITEMLABEL;
  if (flags & wxTREE_HITTEST_ONITEMBUTTON) out |= TVHT_ONITEMBUTTON;
  if (flags & wxTREE_HITTEST_ONITEMINDENT) out |= TVHT_ONITEMINDENT;
  if (flags & wxTREE_HITTEST_ONITEMRIGHT) out |= TVHT_ONITEMRIGHT;
  if (flags & wxTREE_HITTEST_ABOVE) out |= TVHT_ABOVE;
  if (flags & wxTREE_HITTEST_BELOW) out |= TVHT_BELOW;
  if (flags & wxTREE_HITTEST_TOLEFT) out |= TVHT_TOLEFT;
  if (flags & wxTREE_HITTEST_TORIGHT) out |= TVHT_TORIGHT;
  // Win32 callers expect a nonzero answer, so a point that matched none of the flags is reported
  // as TVHT_NOWHERE.
  if (out == 0) out = TVHT_NOWHERE;
  pHitTestInfo->flags = out;
  pHitTestInfo->hItem = (id.IsOk() && id != p->m_root) ? HandleOf(id) : nullptr;
  return pHitTestInfo->hItem;
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr) return nullptr;
  // Read before SetImages overwrites it; the caller gets the old list back and remains its owner.
  CImageList* previous = p->Images(nImageListType);
  p->SetImages(nImageListType, pImageList);
  return previous;
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const {
  TreeViewPeer* p = PeerOf(this);
  return p ? p->Images(nImageListType) : nullptr;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) {
  TreeViewPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  // Sorts one level only: the direct children of hItem, or the top-level items for nullptr and
  // TVI_ROOT.
  p->wxTreeCtrl::SortChildren(p->IdOf(hItem));
  return TRUE;
}
