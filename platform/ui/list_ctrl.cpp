// The list control: a virtual toolkit list whose rows the control keeps itself, so that texts, states, item
// data, check boxes and per-cell colours behave as Win32's list view.

#include "platform/ui/list_ctrl.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/control_peer.h"
#include "platform/ui/image_list.h"
#include "platform/ui/wx_bridge.h"

namespace {

using platform::ui::FromWx;
using platform::ui::ToWx;
using platform::ui::detail::ControlPeer;
using platform::ui::detail::CreateRect;

constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);
constexpr size_t kAttrRing = 32;

COLORREF FromWxColour(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }
wxColour ToWxColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

int CompareTexts(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb || ca == 0) return static_cast<int>(ca) - static_cast<int>(cb);
  }
}

class ListViewPeer : public wxListCtrl, public ControlPeer {
 public:
  struct Row {
    std::vector<CString> texts;
    int image = 0;
    UINT state = 0;
    LPARAM param = 0;
  };
  struct ImageSlot {
    CImageList* list = nullptr;
    unsigned version = 0;
    std::unique_ptr<wxImageList> toolkit;
  };

  ListViewPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    long style = wxLC_REPORT | wxLC_VIRTUAL;
    if (cs.style & LVS_SINGLESEL) style |= wxLC_SINGLE_SEL;
    if ((cs.style & LVS_NOCOLUMNHEADER) || (cs.style & LVS_TYPEMASK) == LVS_LIST) style |= wxLC_NO_HEADER;
    if (!(cs.style & WS_BORDER) && !(cs.dwExStyle & WS_EX_CLIENTEDGE)) style |= wxBORDER_NONE;
    Hide();
    Create(parent, wxID_ANY, CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), style);
    m_listView = (cs.style & LVS_TYPEMASK) == LVS_LIST;
    if (m_listView) InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, CreateRect(cs).width);
    const auto sync = [this](wxListEvent& e) {
      if (!m_programmatic) SyncFromToolkit();
      e.Skip();
    };
    Bind(wxEVT_LIST_ITEM_SELECTED, sync);
    Bind(wxEVT_LIST_ITEM_DESELECTED, sync);
    Bind(wxEVT_LIST_ITEM_FOCUSED, sync);
    Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& e) { UserCheck(e.GetIndex(), true); });
    Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& e) { UserCheck(e.GetIndex(), false); });
    Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      nm.iSubItem = e.GetColumn();
      NotifyParent(nm.hdr, LVN_COLUMNCLICK);
      e.Skip();
    });
    // Mouse notifications come from the rows' window.
    wxWindow* rows = RowsWindow();
    rows->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      e.Skip();
      if (m_skipClick) {
        m_skipClick = false;
        return;
      }
      MouseNotify(NM_CLICK, e);
    });
    rows->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
      e.Skip();
      m_skipClick = true;
      MouseNotify(NM_DBLCLK, e);
    });
    rows->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
      e.Skip();
      MouseNotify(NM_RCLICK, e);
    });
    rows->Bind(wxEVT_RIGHT_DCLICK, [this](wxMouseEvent& e) {
      e.Skip();
      MouseNotify(NM_RDBLCLK, e);
    });
    rows->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      // A new paint pass: image lists are brought up to date and custom drawing starts again.
      RefreshImageLists();
      m_passStarted = false;
      e.Skip();
    });
  }

  wxWindow* Window() override { return this; }

  // --- Model ----------------------------------------------------------------------------------------------------
  int Count() const { return static_cast<int>(m_rows.size()); }
  bool Valid(int item) const { return item >= 0 && item < Count(); }

  int InsertRow(int index, const LVITEM& item) {
    Row row;
    if (item.mask & LVIF_TEXT) row.texts.emplace_back(item.pszText != LPSTR_TEXTCALLBACK ? item.pszText : "");
    if (item.mask & LVIF_IMAGE) row.image = item.iImage;
    if (item.mask & LVIF_PARAM) row.param = item.lParam;
    if (item.mask & LVIF_STATE) row.state = item.state & item.stateMask;
    if ((m_exStyle & LVS_EX_CHECKBOXES) && (row.state & LVIS_STATEIMAGEMASK) == 0) row.state |= kUnchecked;
    if (index < 0 || index > Count()) index = Count();
    const DWORD style = Style();
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
      const char* text = row.texts.empty() ? "" : static_cast<const char*>(row.texts[0]);
      index = 0;
      while (index < Count()) {
        const int c = CompareTexts(TextOf(index, 0), text);
        if ((style & LVS_SORTASCENDING) ? c > 0 : c < 0) break;
        ++index;
      }
    }
    m_rows.insert(m_rows.begin() + index, std::move(row));
    ShowRows();
    NMLISTVIEW nm{};
    nm.iItem = index;
    NotifyParent(nm.hdr, LVN_INSERTITEM);
    return index;
  }

  bool DeleteRow(int index) {
    if (!Valid(index)) return false;
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.lParam = m_rows[static_cast<size_t>(index)].param;
    NotifyParent(nm.hdr, LVN_DELETEITEM);
    if (!Valid(index)) return false;
    m_rows.erase(m_rows.begin() + index);
    ShowRows();
    return true;
  }

  void DeleteRows() {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    if (!NotifyParent(nm.hdr, LVN_DELETEALLITEMS)) {
      for (int i = 0; i < Count(); ++i) {
        NMLISTVIEW one{};
        one.iItem = i;
        one.lParam = m_rows[static_cast<size_t>(i)].param;
        NotifyParent(one.hdr, LVN_DELETEITEM);
      }
    }
    m_rows.clear();
    ShowRows();
  }

  UINT StateOf(int item) const { return Valid(item) ? m_rows[static_cast<size_t>(item)].state : 0; }
  LPARAM ParamOf(int item) const { return Valid(item) ? m_rows[static_cast<size_t>(item)].param : 0; }
  int ImageOf(int item) const { return Valid(item) ? m_rows[static_cast<size_t>(item)].image : -1; }

  const char* TextOf(int item, int sub) const {
    if (!Valid(item)) return "";
    const Row& r = m_rows[static_cast<size_t>(item)];
    return (sub >= 0 && sub < static_cast<int>(r.texts.size())) ? static_cast<const char*>(r.texts[static_cast<size_t>(sub)])
                                                                 : "";
  }

  /// Sets fields of a row (or a sub-item's text) with the notifications of Win32: only first-column changes
  /// notify. \return false for a bad row or a change the parent refused.
  bool SetFields(const LVITEM& item) {
    if (!Valid(item.iItem)) return false;
    Row& r = m_rows[static_cast<size_t>(item.iItem)];
    if (item.iSubItem != 0) {
      if (!(item.mask & LVIF_TEXT) || item.iSubItem < 0) return item.iSubItem > 0;
      if (static_cast<int>(r.texts.size()) <= item.iSubItem) r.texts.resize(static_cast<size_t>(item.iSubItem) + 1);
      r.texts[static_cast<size_t>(item.iSubItem)] = item.pszText != LPSTR_TEXTCALLBACK ? item.pszText : "";
      RefreshItem(item.iItem);
      return true;
    }
    UINT changed = 0;
    const UINT newState = (item.mask & LVIF_STATE) ? ((r.state & ~item.stateMask) | (item.state & item.stateMask)) : r.state;
    if (newState != r.state) changed |= LVIF_STATE;
    if ((item.mask & LVIF_IMAGE) && item.iImage != r.image) changed |= LVIF_IMAGE;
    if ((item.mask & LVIF_PARAM) && item.lParam != r.param) changed |= LVIF_PARAM;
    const char* text = (item.mask & LVIF_TEXT) ? (item.pszText != LPSTR_TEXTCALLBACK && item.pszText ? item.pszText : "") : nullptr;
    if (text != nullptr && std::strcmp(text, TextOf(item.iItem, 0)) != 0) changed |= LVIF_TEXT;
    if (changed == 0) return true;
    NMLISTVIEW nm{};
    nm.iItem = item.iItem;
    nm.uChanged = changed;
    nm.uOldState = r.state;
    nm.uNewState = newState;
    nm.lParam = r.param;
    if (NotifyParent(nm.hdr, LVN_ITEMCHANGING) != 0) return false;
    if (!Valid(item.iItem)) return false;
    Row& row = m_rows[static_cast<size_t>(item.iItem)];
    const UINT oldState = row.state;
    row.state = newState;
    if (changed & LVIF_IMAGE) row.image = item.iImage;
    if (changed & LVIF_PARAM) row.param = item.lParam;
    if (changed & LVIF_TEXT) {
      if (row.texts.empty()) row.texts.emplace_back();
      row.texts[0] = text;
    }
    if ((oldState ^ newState) & (LVIS_SELECTED | LVIS_FOCUSED)) ShowSelection(item.iItem);
    RefreshItem(item.iItem);
    nm.lParam = row.param;
    NotifyParent(nm.hdr, LVN_ITEMCHANGED);
    return true;
  }

  bool SetState(int item, UINT state, UINT mask) {
    LVITEM lv{};
    lv.mask = LVIF_STATE;
    lv.iItem = item;
    lv.state = state;
    lv.stateMask = mask;
    if (item == -1) {
      bool ok = true;
      for (int i = 0; i < Count(); ++i) {
        lv.iItem = i;
        ok = SetFields(lv) && ok;
      }
      return ok;
    }
    return SetFields(lv);
  }

  void SetExtendedStyle(DWORD style) {
    const DWORD previous = m_exStyle;
    m_exStyle = style;
    if ((style ^ previous) & LVS_EX_CHECKBOXES) {
      EnableCheckBoxes((style & LVS_EX_CHECKBOXES) != 0);
      if (style & LVS_EX_CHECKBOXES)
        for (Row& r : m_rows)
          if ((r.state & LVIS_STATEIMAGEMASK) == 0) r.state |= kUnchecked;
    }
    long flags = GetWindowStyleFlag();
    if (style & LVS_EX_GRIDLINES)
      flags |= wxLC_HRULES | wxLC_VRULES;
    else
      flags &= ~(wxLC_HRULES | wxLC_VRULES);
    if (flags != GetWindowStyleFlag()) SetWindowStyleFlag(flags);
    Refresh();
  }
  DWORD ExtendedStyle() const { return m_exStyle; }

  void SetImages(int type, CImageList* list) {
    ImageSlot& slot = m_images[static_cast<size_t>(std::clamp(type, 0, 2))];
    slot.list = list;
    slot.version = 0;
    RefreshImageLists();
  }
  CImageList* Images(int type) const { return m_images[static_cast<size_t>(std::clamp(type, 0, 2))].list; }

  void SortRows(PFNLVCOMPARE compare, DWORD_PTR data) {
    std::stable_sort(m_rows.begin(), m_rows.end(), [compare, data](const Row& a, const Row& b) {
      return compare(a.param, b.param, static_cast<LPARAM>(data)) < 0;
    });
    ShowRows();
  }

  void ShowRows() {
    m_programmatic = true;
    SetItemCount(Count());
    for (int i = 0; i < Count(); ++i) ShowSelection(i);
    m_programmatic = false;
    Refresh();
  }

  /// Mouse position on the rows' window in the list's client coordinates, and the row there.
  int RowUnder(const wxPoint& rowsPoint) const {
    int flags = 0;
    const long hit = wxListCtrl::HitTest(rowsPoint, flags);
    return hit == wxNOT_FOUND ? -1 : static_cast<int>(hit);
  }
  wxPoint RowsOrigin() const { return const_cast<ListViewPeer*>(this)->RowsWindow()->GetPosition(); }

  /// The toolkit list's window that shows the rows (the child that is not the header).
  wxWindow* RowsWindow() {
    for (wxWindow* child : GetChildren()) {
      const wxString name = child->GetClassInfo() ? wxString(child->GetClassInfo()->GetClassName()) : wxString();
      if (!name.Contains("Header")) return child;
    }
    return this;
  }

  COLORREF m_bk = CLR_DEFAULT;
  COLORREF m_text = CLR_DEFAULT;
  COLORREF m_textBk = CLR_DEFAULT;
  int m_selectionMark = -1;

 protected:
  wxString OnGetItemText(long item, long column) const override { return ToWx(TextOf(static_cast<int>(item), static_cast<int>(column))); }
  int OnGetItemImage(long item) const override {
    if (m_images[LVSIL_SMALL].toolkit == nullptr || !Valid(static_cast<int>(item))) return -1;
    return m_rows[static_cast<size_t>(item)].image;
  }
  bool OnGetItemIsChecked(long item) const override {
    return Valid(static_cast<int>(item)) && (m_rows[static_cast<size_t>(item)].state & LVIS_STATEIMAGEMASK) == kChecked;
  }
  wxItemAttr* OnGetItemAttr(long item) const override { return OnGetItemColumnAttr(item, 0); }
  wxItemAttr* OnGetItemColumnAttr(long item, long column) const override {
    return const_cast<ListViewPeer*>(this)->CellAttr(static_cast<int>(item), static_cast<int>(column));
  }

 private:
  /// The colours of a cell by custom drawing (see list_ctrl.h).
  wxItemAttr* CellAttr(int item, int column) {
    if (!Valid(item)) return nullptr;
    const COLORREF text = m_text != CLR_DEFAULT ? m_text : FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
    const COLORREF back = m_textBk != CLR_DEFAULT && m_textBk != CLR_NONE ? m_textBk : BackColour();
    NMLVCUSTOMDRAW cd{};
    if (!m_passStarted) {
      m_passStarted = true;
      m_itemAnswered = -1;
      cd.nmcd.dwDrawStage = CDDS_PREPAINT;
      cd.clrText = text;
      cd.clrTextBk = back;
      m_prepaintAnswer = NotifyParent(cd.nmcd.hdr, NM_CUSTOMDRAW);
    }
    COLORREF cellText = text, cellBack = back;
    bool coloured = false;
    if (m_prepaintAnswer & CDRF_NOTIFYITEMDRAW) {
      if (m_itemAnswered != item) {
        NMLVCUSTOMDRAW itemDraw{};
        itemDraw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        itemDraw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
        itemDraw.nmcd.lItemlParam = m_rows[static_cast<size_t>(item)].param;
        itemDraw.nmcd.uItemState = (m_rows[static_cast<size_t>(item)].state & LVIS_SELECTED) ? CDIS_SELECTED : 0;
        itemDraw.clrText = text;
        itemDraw.clrTextBk = back;
        m_itemAnswer = NotifyParent(itemDraw.nmcd.hdr, NM_CUSTOMDRAW);
        m_itemText = itemDraw.clrText;
        m_itemBack = itemDraw.clrTextBk;
        m_itemAnswered = item;
      }
      if (m_itemAnswer & CDRF_NEWFONT) {
        cellText = m_itemText;
        cellBack = m_itemBack;
        coloured = true;
      }
      if ((m_itemAnswer & CDRF_NOTIFYSUBITEMDRAW) && Valid(item)) {
        NMLVCUSTOMDRAW sub{};
        sub.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        sub.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
        sub.nmcd.lItemlParam = m_rows[static_cast<size_t>(item)].param;
        sub.nmcd.uItemState = (m_rows[static_cast<size_t>(item)].state & LVIS_SELECTED) ? CDIS_SELECTED : 0;
        sub.iSubItem = column;
        sub.clrText = cellText;
        sub.clrTextBk = cellBack;
        if (NotifyParent(sub.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_NEWFONT) {
          cellText = sub.clrText;
          cellBack = sub.clrTextBk;
          coloured = true;
        }
      }
    }
    if (!coloured && m_text == CLR_DEFAULT && (m_textBk == CLR_DEFAULT || m_textBk == CLR_NONE)) return nullptr;
    wxItemAttr& attr = m_attrs[m_attrNext++ % kAttrRing];
    attr = wxItemAttr();
    if (cellText != CLR_DEFAULT && cellText != CLR_NONE) attr.SetTextColour(ToWxColour(cellText));
    if (cellBack != CLR_DEFAULT && cellBack != CLR_NONE) attr.SetBackgroundColour(ToWxColour(cellBack));
    return &attr;
  }

  COLORREF BackColour() const {
    return m_bk != CLR_DEFAULT && m_bk != CLR_NONE ? m_bk : FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
  }

  void ShowSelection(int item) {
    const bool programmatic = m_programmatic;
    m_programmatic = true;
    const UINT state = m_rows[static_cast<size_t>(item)].state;
    const long want = ((state & LVIS_SELECTED) ? wxLIST_STATE_SELECTED : 0) | ((state & LVIS_FOCUSED) ? wxLIST_STATE_FOCUSED : 0);
    if ((GetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED) & (wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED)) !=
        want)
      SetItemState(item, want, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_programmatic = programmatic;
  }

  /// The user changed selection or focus: the rows take the toolkit's states, each change notified.
  void SyncFromToolkit() {
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    for (int i = 0; i < Count(); ++i) {
      const UINT old = m_rows[static_cast<size_t>(i)].state;
      UINT now = old & ~(LVIS_SELECTED | LVIS_FOCUSED);
      if (GetItemState(i, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) now |= LVIS_SELECTED;
      if (i == focused) now |= LVIS_FOCUSED;
      if (now == old) continue;
      if (!SetState(i, now, LVIS_SELECTED | LVIS_FOCUSED)) ShowSelection(i);  // refused: back to the row's state
      if (now & LVIS_SELECTED) m_selectionMark = i;
    }
  }

  void UserCheck(long item, bool checked) {
    if (!Valid(static_cast<int>(item))) return;
    SetState(static_cast<int>(item), checked ? kChecked : kUnchecked, LVIS_STATEIMAGEMASK);
    RefreshItem(item);
  }

  void MouseNotify(UINT code, const wxMouseEvent& e) {
    SyncFromToolkit();
    NMITEMACTIVATE nm{};
    nm.iItem = RowUnder(e.GetPosition());
    nm.iSubItem = 0;
    const wxPoint p = e.GetPosition() + RowsOrigin();
    nm.ptAction = POINT{p.x, p.y};
    nm.uKeyFlags = (e.ControlDown() ? 0x0001u : 0u) | (e.ShiftDown() ? 0x0002u : 0u) | (e.AltDown() ? 0x0004u : 0u);
    if (nm.iItem >= 0) nm.lParam = m_rows[static_cast<size_t>(nm.iItem)].param;
    NotifyParent(nm.hdr, code);
  }

  void RefreshImageLists() {
    for (size_t k = 0; k < m_images.size(); ++k) {
      ImageSlot& slot = m_images[k];
      const HIMAGELIST h = slot.list ? slot.list->GetSafeHandle() : nullptr;
      const unsigned version = platform::ui::detail::ImageListVersion(h);
      if (version == slot.version && (version != 0 || slot.toolkit == nullptr)) continue;
      slot.version = version;
      slot.toolkit = platform::ui::detail::ToolkitImageList(h);
      if (k == LVSIL_SMALL || k == LVSIL_NORMAL)
        SetImageList(slot.toolkit.get(), k == LVSIL_SMALL ? wxIMAGE_LIST_SMALL : wxIMAGE_LIST_NORMAL);
    }
  }

  std::vector<Row> m_rows;
  DWORD m_exStyle = 0;
  bool m_listView = false;
  bool m_programmatic = false;
  bool m_skipClick = false;
  std::array<ImageSlot, 3> m_images;
  // Custom drawing of the current paint pass.
  bool m_passStarted = false;
  LRESULT m_prepaintAnswer = 0;
  int m_itemAnswered = -1;
  LRESULT m_itemAnswer = 0;
  COLORREF m_itemText = 0;
  COLORREF m_itemBack = 0;
  std::array<wxItemAttr, kAttrRing> m_attrs;
  size_t m_attrNext = 0;
};

ListViewPeer* PeerOf(const CListCtrl* list) { return dynamic_cast<ListViewPeer*>(list->GetPeer()); }

}  // namespace

namespace platform::ui::detail {
wxWindow* CreateListViewPeer(CWnd*, CREATESTRUCT& cs, wxWindow* parent) { return new ListViewPeer(parent, cs); }
}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || pColumn == nullptr) return -1;
  const int count = p->GetColumnCount();
  if (nCol < 0 || nCol > count) nCol = count;
  wxListColumnFormat format = wxLIST_FORMAT_LEFT;
  if ((pColumn->mask & LVCF_FMT) && (pColumn->fmt & 0x3) == LVCFMT_RIGHT) format = wxLIST_FORMAT_RIGHT;
  if ((pColumn->mask & LVCF_FMT) && (pColumn->fmt & 0x3) == LVCFMT_CENTER) format = wxLIST_FORMAT_CENTRE;
  const int width = (pColumn->mask & LVCF_WIDTH) ? pColumn->cx : wxLIST_AUTOSIZE;
  const wxString text = (pColumn->mask & LVCF_TEXT) && pColumn->pszText ? ToWx(pColumn->pszText) : wxString();
  const long index = p->InsertColumn(nCol, text, format, width < 0 ? 50 : width);
  return index < 0 ? -1 : static_cast<int>(index);
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.pszText = const_cast<LPTSTR>(lpszColumnHeading);
  column.fmt = nFormat;
  if (nWidth != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return InsertColumn(nCol, &column);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
  ListViewPeer* p = PeerOf(this);
  return p != nullptr && nCol >= 0 && nCol < p->GetColumnCount() && p->DeleteColumn(nCol);
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || pColumn == nullptr || nCol < 0 || nCol >= p->GetColumnCount()) return FALSE;
  wxListItem item;
  item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
  p->wxListCtrl::GetColumn(nCol, item);
  if (pColumn->mask & LVCF_WIDTH) pColumn->cx = item.GetWidth();
  if (pColumn->mask & LVCF_FMT)
    pColumn->fmt = item.GetAlign() == wxLIST_FORMAT_RIGHT ? LVCFMT_RIGHT
                   : item.GetAlign() == wxLIST_FORMAT_CENTRE ? LVCFMT_CENTER
                                                               : LVCFMT_LEFT;
  if (pColumn->mask & LVCF_SUBITEM) pColumn->iSubItem = nCol;
  if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText != nullptr && pColumn->cchTextMax > 0)
    platform::ui::detail::CopyTextOut(FromWx(item.GetText()), static_cast<WPARAM>(pColumn->cchTextMax),
                                      reinterpret_cast<LPARAM>(pColumn->pszText));
  return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || pColumn == nullptr || nCol < 0 || nCol >= p->GetColumnCount()) return FALSE;
  wxListItem item;
  p->wxListCtrl::GetColumn(nCol, item);
  if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText) item.SetText(ToWx(pColumn->pszText));
  if (pColumn->mask & LVCF_WIDTH) item.SetWidth(pColumn->cx);
  if (pColumn->mask & LVCF_FMT)
    item.SetAlign((pColumn->fmt & 0x3) == LVCFMT_RIGHT ? wxLIST_FORMAT_RIGHT
                  : (pColumn->fmt & 0x3) == LVCFMT_CENTER ? wxLIST_FORMAT_CENTRE
                                                          : wxLIST_FORMAT_LEFT);
  return p->wxListCtrl::SetColumn(nCol, item);
}

int CListCtrl::GetColumnWidth(int nCol) const {
  ListViewPeer* p = PeerOf(this);
  return (p != nullptr && nCol >= 0 && nCol < p->GetColumnCount()) ? p->wxListCtrl::GetColumnWidth(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || nCol < 0 || nCol >= p->GetColumnCount()) return FALSE;
  if (cx == LVSCW_AUTOSIZE) cx = wxLIST_AUTOSIZE;
  if (cx == LVSCW_AUTOSIZE_USEHEADER) cx = wxLIST_AUTOSIZE_USEHEADER;
  return p->wxListCtrl::SetColumnWidth(nCol, cx);
}

int CListCtrl::GetColumnCount() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->wxListCtrl::GetColumnCount() : 0;
}

int CListCtrl::GetItemCount() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->Count() : 0;
}

int CListCtrl::InsertItem(const LVITEM* pItem) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || pItem == nullptr || pItem->iSubItem != 0) return -1;
  return p->InsertRow(pItem->iItem, *pItem);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
  LVITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.pszText = const_cast<LPTSTR>(lpszItem ? lpszItem : "");
  item.state = nState;
  item.stateMask = nStateMask;
  item.iImage = nImage;
  item.lParam = lParam;
  return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem) {
  ListViewPeer* p = PeerOf(this);
  return p != nullptr && p->DeleteRow(nItem);
}

BOOL CListCtrl::DeleteAllItems() {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  p->DeleteRows();
  return TRUE;
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || pItem == nullptr || !p->Valid(pItem->iItem)) return FALSE;
  if (pItem->mask & LVIF_TEXT) {
    if (pItem->pszText == nullptr || pItem->cchTextMax <= 0) return FALSE;
    platform::ui::detail::CopyTextOut(CString(p->TextOf(pItem->iItem, pItem->iSubItem)),
                                      static_cast<WPARAM>(pItem->cchTextMax), reinterpret_cast<LPARAM>(pItem->pszText));
  }
  const int row = pItem->iItem;
  if (pItem->mask & LVIF_STATE) pItem->state = GetItemState(row, pItem->stateMask);
  if (pItem->mask & LVIF_PARAM) pItem->lParam = static_cast<LPARAM>(GetItemData(row));
  if (pItem->mask & LVIF_IMAGE) pItem->iImage = p->ImageOf(row);
  return TRUE;
}

BOOL CListCtrl::SetItem(const LVITEM* pItem) {
  ListViewPeer* p = PeerOf(this);
  return p != nullptr && pItem != nullptr && p->SetFields(*pItem);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
  LVITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPTSTR>(lpszItem ? lpszItem : "");
  item.iImage = nImage;
  item.state = nState;
  item.stateMask = nStateMask;
  item.lParam = lParam;
  return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  ListViewPeer* p = PeerOf(this);
  return p ? CString(p->TextOf(nItem, nSubItem)) : CString();
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
  if (lpszText == nullptr || nLen <= 0) return 0;
  return static_cast<int>(platform::ui::detail::CopyTextOut(GetItemText(nItem, nSubItem), static_cast<WPARAM>(nLen),
                                                            reinterpret_cast<LPARAM>(lpszText)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  return SetItem(nItem, nSubItem, LVIF_TEXT, lpszText, 0, 0, 0, 0);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  ListViewPeer* p = PeerOf(this);
  return p ? static_cast<DWORD_PTR>(p->ParamOf(nItem)) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  ListViewPeer* p = PeerOf(this);
  return p ? (p->StateOf(nItem) & nMask) : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  ListViewPeer* p = PeerOf(this);
  return p != nullptr && p->SetState(nItem, nState, nMask);
}

BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem) {
  return pItem != nullptr && SetItemState(nItem, pItem->state, pItem->stateMask);
}

BOOL CListCtrl::GetCheck(int nItem) const {
  return static_cast<BOOL>((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12)) - 1;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
  return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2u : 1u), LVIS_STATEIMAGEMASK);
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return -1;
  UINT want = 0;
  if (nFlags & LVNI_SELECTED) want |= LVIS_SELECTED;
  if (nFlags & LVNI_FOCUSED) want |= LVIS_FOCUSED;
  for (int i = std::max(0, nItem + 1); i < p->Count(); ++i)
    if ((GetItemState(i, want) & want) == want) return i;
  return -1;
}

UINT CListCtrl::GetSelectedCount() const {
  UINT n = 0;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) ++n;
  return n;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int first = GetNextItem(-1, LVNI_SELECTED);
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  const int item = static_cast<int>(reinterpret_cast<uintptr_t>(pos)) - 1;
  const int next = GetNextItem(item, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(next + 1));
  return item;
}

int CListCtrl::GetSelectionMark() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->m_selectionMark : -1;
}

int CListCtrl::SetSelectionMark(int iIndex) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return -1;
  const int previous = p->m_selectionMark;
  p->m_selectionMark = iIndex;
  return previous;
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || pFindInfo == nullptr) return -1;
  for (int i = std::max(0, nStart + 1); i < p->Count(); ++i) {
    if (pFindInfo->flags & LVFI_PARAM) {
      if (static_cast<LPARAM>(GetItemData(i)) == pFindInfo->lParam) return i;
      continue;
    }
    const char* text = p->TextOf(i, 0);
    const char* want = pFindInfo->psz ? pFindInfo->psz : "";
    if (pFindInfo->flags & LVFI_PARTIAL) {
      const size_t n = std::strlen(want);
      if (std::strlen(text) >= n && CompareTexts(std::string(text, n).c_str(), want) == 0) return i;
    } else if (CompareTexts(text, want) == 0) {
      return i;
    }
  }
  return -1;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || pfnCompare == nullptr) return FALSE;
  p->SortRows(pfnCompare, dwData);
  return TRUE;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  LVHITTESTINFO info{};
  info.pt = pt;
  const int item = HitTest(&info);
  if (pFlags != nullptr) *pFlags = info.flags;
  return item;
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || pHitTestInfo == nullptr) return -1;
  const wxPoint rowsPoint = wxPoint(pHitTestInfo->pt.x, pHitTestInfo->pt.y) - p->RowsOrigin();
  const int item = rowsPoint.y < 0 ? -1 : p->RowUnder(rowsPoint);
  pHitTestInfo->iItem = item;
  pHitTestInfo->iSubItem = 0;
  if (item >= 0)
    pHitTestInfo->flags = LVHT_ONITEM;
  else if (rowsPoint.y < 0)
    pHitTestInfo->flags = LVHT_ABOVE;
  else
    pHitTestInfo->flags = LVHT_NOWHERE | (p->Count() > 0 ? LVHT_BELOW : 0);
  return item;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || lpRect == nullptr || !p->Valid(nItem)) return FALSE;
  wxRect r;
  const int code = nCode == LVIR_ICON ? wxLIST_RECT_ICON : nCode == LVIR_LABEL ? wxLIST_RECT_LABEL : wxLIST_RECT_BOUNDS;
  if (!p->wxListCtrl::GetItemRect(nItem, r, code)) return FALSE;
  *lpRect = platform::ui::FromWxRect(r);
  return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || !p->Valid(iItem)) return FALSE;
  wxRect r;
  const int code = nArea == LVIR_ICON ? wxLIST_RECT_ICON : nArea == LVIR_LABEL ? wxLIST_RECT_LABEL : wxLIST_RECT_BOUNDS;
  if (!p->wxListCtrl::GetSubItemRect(iItem, iSubItem, r, code)) return FALSE;
  ref = platform::ui::FromWxRect(r);
  return TRUE;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
  ListViewPeer* p = PeerOf(this);
  return p != nullptr && p->Valid(nItem) && p->wxListCtrl::EnsureVisible(nItem);
}

int CListCtrl::GetTopIndex() const {
  ListViewPeer* p = PeerOf(this);
  return p ? std::max(0L, p->GetTopItem()) : 0;
}

int CListCtrl::GetCountPerPage() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->wxListCtrl::GetCountPerPage() : 0;
}

BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || nFirst > nLast || !p->Valid(nFirst)) return FALSE;
  p->RefreshItems(nFirst, std::min(nLast, p->Count() - 1));
  return TRUE;
}

BOOL CListCtrl::Update(int nItem) { return RedrawItems(nItem, nItem); }

DWORD CListCtrl::GetExtendedStyle() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->ExtendedStyle() : 0;
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return 0;
  const DWORD previous = p->ExtendedStyle();
  p->SetExtendedStyle(dwNewStyle);
  return previous;
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || nImageListType < 0 || nImageListType > 2) return nullptr;
  CImageList* previous = p->Images(nImageListType);
  p->SetImages(nImageListType, pImageList);
  return previous;
}

CImageList* CListCtrl::GetImageList(int nImageListType) const {
  ListViewPeer* p = PeerOf(this);
  return (p && nImageListType >= 0 && nImageListType <= 2) ? p->Images(nImageListType) : nullptr;
}

COLORREF CListCtrl::GetBkColor() const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return CLR_NONE;
  return p->m_bk != CLR_DEFAULT ? p->m_bk : FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
}

BOOL CListCtrl::SetBkColor(COLORREF cr) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  p->m_bk = cr;
  p->SetBackgroundColour(cr == CLR_NONE || cr == CLR_DEFAULT ? wxNullColour : ToWxColour(cr));
  p->Refresh();
  return TRUE;
}

COLORREF CListCtrl::GetTextColor() const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return CLR_NONE;
  return p->m_text != CLR_DEFAULT ? p->m_text : FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
}

BOOL CListCtrl::SetTextColor(COLORREF cr) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  p->m_text = cr;
  p->Refresh();
  return TRUE;
}

COLORREF CListCtrl::GetTextBkColor() const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return CLR_NONE;
  return p->m_textBk != CLR_DEFAULT ? p->m_textBk : GetBkColor();
}

BOOL CListCtrl::SetTextBkColor(COLORREF cr) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  p->m_textBk = cr;
  p->Refresh();
  return TRUE;
}
