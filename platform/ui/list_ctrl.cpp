// The list control: a report view of our own, holding its rows itself so that texts, states, item data,
// check boxes, custom drawing and hit testing behave as Win32's list view. The header, the check boxes and
// the selection are drawn with the toolkit's renderer; the check boxes are rendered once per look and kept.
//
// Why not the toolkit's generic list control in virtual mode: the callers colour single cells through custom
// drawing (NM_CUSTOMDRAW at CDDS_ITEMPREPAINT | CDDS_SUBITEM for every painted cell). wxWidgets 3.2.2's generic
// list, which is the list control on GTK, declares OnGetItemColumnAttr but never calls it: while painting a
// virtual list it asks OnGetItemAttr once per row (checked with a probe that colours column 1 red: it was asked
// for rows only and painted no red). A row attribute cannot give two cells of a row different colours, and
// the per-cell notification would have no place to be sent from, so the rows stay drawn here.

#include "platform/ui/list_ctrl.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/window.h>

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

// The state image index sits in bits 12 to 15 of a row's state: INDEXTOSTATEIMAGEMASK(1) is 0x1000
// for an empty box and INDEXTOSTATEIMAGEMASK(2) is 0x2000 for a ticked one. Index 0 means the row
// has no box at all, and Paint then draws none.
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);
constexpr int kCheckSize = 13;      // check box square
constexpr int kCellPadding = 4;     // text inset in a cell
constexpr int kHeaderBorder = 1;    // a header button's border on each side
constexpr int kHeaderLabelInset = 5;  // the toolkit's inset of a header label on each side
constexpr int kResizeGrip = 4;      // a header border is grabbed this close
constexpr int kDefaultColumn = 60;  // width of a column inserted without one

COLORREF FromWxColour(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }
wxColour ToWxColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
// Tells a real colour from the two marker values. CLR_DEFAULT and CLR_NONE make the colour getters
// fall back to another colour and make CustomDraw keep the colour it had.
bool Usable(COLORREF c) { return c != CLR_DEFAULT && c != CLR_NONE; }

// Compares without regard to case for the letters A to Z only; other bytes, including those above
// 127, compare by their unsigned value. The sign of the result gives the order: "Abc" against
// "abd" yields 'c' - 'd' = -1, and "ab" against "abc" is negative because the terminating 0 is
// less than 'c'. Both arguments must be non-null and terminated.
int CompareTexts(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb || ca == 0) return static_cast<int>(ca) - static_cast<int>(cb);
  }
}

// The window behind a CListCtrl: it holds rows and columns, turns mouse and key events into
// changes of row state, and paints from that state. State changes made by clicks, keys and
// SetItemState all pass through SetFields, so the parent is notified of them and can refuse them.
// The parent may call back into the list while it handles a notification, so row references and
// indexes have to be checked again after each NotifyParent that precedes further work on the rows.
class ListViewPeer : public wxWindow, public ControlPeer {
 public:
  // A row may hold fewer texts than there are columns; TextOf answers "" for those it lacks. The
  // image index starts at 0, so a row inserted without LVIF_IMAGE shows the first picture of the
  // small image list.
  struct Row {
    std::vector<CString> texts;
    int image = 0;
    UINT state = 0;
    LPARAM param = 0;
  };
  struct Column {
    CString text;
    int width = kDefaultColumn;
    int fmt = LVCFMT_LEFT;
  };
  // The list pointer is borrowed: RowHeight, LeadWidth and RefreshImageLists dereference it, so
  // the CImageList must stay alive until another one or null is set. The toolkit copy belongs to
  // the slot and is rebuilt when the version noted here no longer matches the list's.
  struct ImageSlot {
    CImageList* list = nullptr;
    unsigned version = 0;
    std::unique_ptr<wxImageList> toolkit;
  };

  ListViewPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    long style = wxWANTS_CHARS | wxVSCROLL | wxHSCROLL | wxFULL_REPAINT_ON_RESIZE;
    style |= ((cs.style & WS_BORDER) || (cs.dwExStyle & WS_EX_CLIENTEDGE)) ? wxBORDER_THEME : wxBORDER_NONE;
    // Hiding before Create makes the toolkit create the window hidden, so it does not appear
    // before the rest of the set-up is done.
    Hide();
    Create(parent, wxID_ANY, CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), style);
    // With this style the toolkit does not erase the background before a paint event, which avoids
    // flicker. In return Paint has to fill the whole client area itself, and it does so first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_header = !(cs.style & LVS_NOCOLUMNHEADER) && (cs.style & LVS_TYPEMASK) == LVS_REPORT;
    // The other view types are shown as a report with a single column and no header. Drawing, hit
    // testing and TotalWidth all work on columns, so without this one such a list would show
    // nothing and no click would reach a row.
    if ((cs.style & LVS_TYPEMASK) != LVS_REPORT) m_columns.push_back(Column{CString(), CreateRect(cs).width, LVCFMT_LEFT});
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    // The page size depends on the client size, so a larger window can leave the first row or the
    // horizontal offset beyond its new limit; UpdateScrollBars pulls both back into range.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
      UpdateScrollBars();
      e.Skip();
    });
    // Focus decides the highlight colours, whether the selection shows without LVS_SHOWSELALWAYS,
    // and the dotted frame, so gaining or losing it needs a repaint.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
      Refresh();
      e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      Refresh();
      e.Skip();
    });
    for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                      wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                      wxEVT_SCROLLWIN_THUMBRELEASE})
      Bind(type, [this](wxScrollWinEvent& e) { OnScroll(e); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
      // One wheel notch moves three rows: a rotation of 120 with a delta of 120 gives 120 / 120 *
      // 3 = 3, subtracted because turning away from the user is positive and must scroll up. The
      // inner max avoids a division by zero, and ScrollRowsTo keeps the result in range.
      ScrollRowsTo(m_top - e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * 3);
      e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { LeftDown(e); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { LeftUp(e); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
      e.Skip();
      if (e.GetY() >= HeaderHeight()) MouseNotify(NM_DBLCLK, e);
      // A double click arrives as down, up, double click, up. The first release has already sent
      // NM_CLICK, so this flag makes LeftUp swallow the second one instead of reporting another
      // click.
      m_skipClick = true;
    });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
      e.Skip();
      const int row = RowAtPoint(e.GetPosition());
      // A right click on an unselected row selects it, so that a context menu applies to the row
      // under the pointer. A click on a row that is already selected leaves a multiple selection
      // as it is.
      if (row >= 0 && !(StateOf(row) & LVIS_SELECTED)) SelectOnly(row);
    });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
      e.Skip();
      if (e.GetY() >= HeaderHeight()) MouseNotify(NM_RCLICK, e);
    });
    Bind(wxEVT_RIGHT_DCLICK, [this](wxMouseEvent& e) {
      e.Skip();
      if (e.GetY() >= HeaderHeight()) MouseNotify(NM_RDBLCLK, e);
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { Motion(e); });
    // The toolkit requires a window that captures the mouse to handle losing it. Ending the resize
    // here also keeps later mouse moves from changing the column's width.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_resizing = -1; });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { Key(e); });
  }

  wxWindow* Window() override { return this; }
  // Tells a dialog to leave arrow keys and characters to the list rather than use them to move
  // between controls; Key depends on receiving them.
  UINT ControlCode() const { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  bool ControlProc(CWnd*, UINT message, WPARAM, LPARAM, LRESULT& result) override {
    if (message == WM_GETDLGCODE) {
      result = static_cast<LRESULT>(ControlCode());
      return true;
    }
    return false;
  }

  // --- Model ----------------------------------------------------------------------------------------------------
  int Count() const { return static_cast<int>(m_rows.size()); }
  bool Valid(int item) const { return item >= 0 && item < Count(); }
  // The getters for state, data, image and text accept a bad index and answer 0, 0, -1 and "", so
  // callers can pass on the -1 of a failed hit test without checking it first.
  UINT StateOf(int item) const { return Valid(item) ? m_rows[static_cast<size_t>(item)].state : 0; }
  LPARAM ParamOf(int item) const { return Valid(item) ? m_rows[static_cast<size_t>(item)].param : 0; }
  int ImageOf(int item) const { return Valid(item) ? m_rows[static_cast<size_t>(item)].image : -1; }
  bool OwnerData() const { return (Style() & LVS_OWNERDATA) != 0; }
  const char* TextOf(int item, int sub) const {
    if (!Valid(item)) return "";
    if (OwnerData()) return AskText(item, sub);
    const Row& r = m_rows[static_cast<size_t>(item)];
    return (sub >= 0 && sub < static_cast<int>(r.texts.size())) ? static_cast<const char*>(r.texts[static_cast<size_t>(sub)])
                                                                 : "";
  }

  /// A list with LVS_OWNERDATA holds no texts: it asks its parent for each cell it shows (LVN_GETDISPINFO).
  /// The text stays valid until the next call.
  const char* AskText(int item, int sub) const {
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = sub;
    // Emptying the buffer first makes a parent that does not answer yield an empty cell instead of
    // the text of the cell asked before.
    m_asked[0] = '\0';
    info.item.pszText = m_asked.data();
    info.item.cchTextMax = static_cast<int>(m_asked.size());
    const_cast<ListViewPeer*>(this)->NotifyParent(info.hdr, LVN_GETDISPINFO);
    if (info.item.pszText == nullptr || info.item.pszText == LPSTR_TEXTCALLBACK) return "";
    // The parent may fill the buffer or point pszText at a string of its own. Only the buffer is
    // cut off here, at 259 characters plus the terminator; a string of the parent's is returned as
    // it stands and must be terminated.
    if (info.item.pszText == m_asked.data()) m_asked.back() = '\0';
    return info.item.pszText;
  }
  /// The row count of a list with LVS_OWNERDATA: rows keep their state, image and data, never texts.
  void SetVirtualCount(int count) {
    const size_t n = static_cast<size_t>(std::max(0, count));
    Row blank;
    if (m_exStyle & LVS_EX_CHECKBOXES) blank.state = kUnchecked;
    // Rows below the new count keep their state, image and data; only added rows start blank, with
    // an unticked box when check boxes are on. A shrinking list loses the state of the rows cut
    // off.
    m_rows.resize(n, blank);
    if (m_mark >= count) m_mark = -1;
    Changed();
  }

  // An index outside 0 to the column count appends, and the index actually used is returned.
  // Inserting at 1 into columns A, B, C gives a row's texts a, b, c an empty entry at 1, so b and
  // c stay under B and C. Rows with no text at that position need no change, as missing texts read
  // as empty.
  int InsertColumn(int index, const Column& column) {
    if (index < 0 || index > static_cast<int>(m_columns.size())) index = static_cast<int>(m_columns.size());
    m_columns.insert(m_columns.begin() + index, column);
    // The rows' texts of later columns move along.
    if (index < static_cast<int>(m_columns.size()) - 1)
      for (Row& r : m_rows)
        if (static_cast<int>(r.texts.size()) > index) r.texts.insert(r.texts.begin() + index, CString());
    Changed();
    return index;
  }
  // Also removes the column's text from each row that has one, so that the texts further right
  // move down together with their columns.
  bool DeleteColumn(int index) {
    if (index < 0 || index >= static_cast<int>(m_columns.size())) return false;
    m_columns.erase(m_columns.begin() + index);
    for (Row& r : m_rows)
      if (static_cast<int>(r.texts.size()) > index) r.texts.erase(r.texts.begin() + index);
    Changed();
    return true;
  }
  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  // The pointer goes into the column vector and is valid only until a column is inserted or
  // deleted.
  Column* ColumnAt(int index) {
    return (index >= 0 && index < ColumnCount()) ? &m_columns[static_cast<size_t>(index)] : nullptr;
  }
  /// A column's width fitted to its texts (and its header with useHeader).
  int FitWidth(int index, bool useHeader) {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    int w = 0;
    // A list that asks for its texts is measured on the rows it shows, not on every row it could show.
    const int first = OwnerData() ? m_top : 0;
    // One row more than a full page is measured, to take in a row partly visible at the bottom.
    const int last = OwnerData() ? std::min(Count(), m_top + RowsPerPage() + 1) : Count();
    for (int i = first; i < last; ++i) w = std::max(w, dc.GetTextExtent(ToWx(TextOf(i, index))).x);
    w += 2 * kCellPadding + (index == 0 ? LeadWidth() : 0);
    if (useHeader) {
      // The header's label is inset on both sides (and cut short with an ellipsis where it does not fit),
      // plus the button's border. The GTK renderer answers 0 for its margin although its label drawing
      // insets by kHeaderLabelInset, so the larger of the two is taken.
      const int label = dc.GetTextExtent(ToWx(m_columns[static_cast<size_t>(index)].text)).x;
      const int inset = std::max(wxRendererNative::Get().GetHeaderButtonMargin(this), kHeaderLabelInset);
      // A label 40 pixels wide with a renderer margin of 0 needs 40 + 2 * 5 + 2 * 1 = 52 pixels.
      // The wider of this and the cells' width wins.
      w = std::max(w, label + 2 * inset + 2 * kHeaderBorder);
    }
    return w;
  }

  // Builds the row completely before it enters the list, so the parent finds text, data and state
  // in place when LVN_INSERTITEM reaches it. Only fields named in the mask are taken over. An
  // index outside 0 to Count appends.
  int InsertRow(int index, const LVITEM& item) {
    Row row;
    if (item.mask & LVIF_TEXT) row.texts.emplace_back(item.pszText != LPSTR_TEXTCALLBACK && item.pszText ? item.pszText : "");
    if (item.mask & LVIF_IMAGE) row.image = item.iImage;
    if (item.mask & LVIF_PARAM) row.param = item.lParam;
    if (item.mask & LVIF_STATE) row.state = item.state & item.stateMask;
    if ((m_exStyle & LVS_EX_CHECKBOXES) && (row.state & LVIS_STATEIMAGEMASK) == 0) row.state |= kUnchecked;
    if (index < 0 || index > Count()) index = Count();
    const DWORD style = Style();
    // In a sorted list the requested index is ignored. The search stops at the first row that
    // belongs after the new one, so a row whose text equals existing ones goes behind them. With
    // "a", "c" ascending, "b" stops at "c" and gets index 1. This relies on the rows already being
    // in order.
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
    // The mark is a row index, so it moves along with its row: with the mark at 3, an insertion at
    // 1 makes it 4.
    if (m_mark >= index) ++m_mark;
    Changed();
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
    // The parent is told while the row still exists, so it can read the row and release what the
    // item data refers to.
    NotifyParent(nm.hdr, LVN_DELETEITEM);
    // The handler may have removed rows itself, so the index is checked again before the erase.
    if (!Valid(index)) return false;
    m_rows.erase(m_rows.begin() + index);
    if (m_mark == index) m_mark = -1;
    else if (m_mark > index) --m_mark;
    Changed();
    return true;
  }

  void DeleteRows() {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    // A non-zero answer to LVN_DELETEALLITEMS means the parent does not want a notification for
    // each row; otherwise every row is announced before the rows are cleared together. The loop
    // reads Count() anew each time because a handler may change the rows.
    if (!NotifyParent(nm.hdr, LVN_DELETEALLITEMS)) {
      for (int i = 0; i < Count(); ++i) {
        NMLISTVIEW one{};
        one.iItem = i;
        one.lParam = m_rows[static_cast<size_t>(i)].param;
        NotifyParent(one.hdr, LVN_DELETEITEM);
      }
    }
    m_rows.clear();
    m_mark = -1;
    m_top = 0;
    Changed();
  }

  /// Sets fields of a row (or a sub-item's text) with Win32's notifications: changes of the first column's
  /// fields and of the state notify, sub-item texts do not. \return false for a bad row or a change the
  /// parent refused.
  bool SetFields(const LVITEM& item) {
    if (!Valid(item.iItem)) return false;
    Row& r = m_rows[static_cast<size_t>(item.iItem)];
    if (item.iSubItem != 0) {
      // For a sub-item only the text can be set. Without LVIF_TEXT there is nothing to do, which
      // counts as success for a positive sub-item and as failure for a negative one.
      if (!(item.mask & LVIF_TEXT) || item.iSubItem < 0) return item.iSubItem > 0;
      // The row's texts grow only when a cell is first written: setting sub-item 3 on a row with
      // one text makes room for four, and those in between are empty.
      if (static_cast<int>(r.texts.size()) <= item.iSubItem) r.texts.resize(static_cast<size_t>(item.iSubItem) + 1);
      r.texts[static_cast<size_t>(item.iSubItem)] = item.pszText != LPSTR_TEXTCALLBACK && item.pszText ? item.pszText : "";
      Refresh();
      return true;
    }
    UINT changed = 0;
    // Only the bits in stateMask change. A ticked, focused row given state LVIS_SELECTED with mask
    // LVIS_SELECTED becomes ticked, focused and selected.
    const UINT newState = (item.mask & LVIF_STATE) ? ((r.state & ~item.stateMask) | (item.state & item.stateMask)) : r.state;
    if (newState != r.state) changed |= LVIF_STATE;
    if ((item.mask & LVIF_IMAGE) && item.iImage != r.image) changed |= LVIF_IMAGE;
    if ((item.mask & LVIF_PARAM) && item.lParam != r.param) changed |= LVIF_PARAM;
    const char* text =
        (item.mask & LVIF_TEXT) ? (item.pszText != LPSTR_TEXTCALLBACK && item.pszText ? item.pszText : "") : nullptr;
    if (text != nullptr && std::strcmp(text, TextOf(item.iItem, 0)) != 0) changed |= LVIF_TEXT;
    // Setting values the row already has is a success without notification. This also ends the
    // chain when a parent sets the same value again from its own change handler.
    if (changed == 0) return true;
    NMLISTVIEW nm{};
    nm.iItem = item.iItem;
    nm.uChanged = changed;
    nm.uOldState = r.state;
    nm.uNewState = newState;
    nm.lParam = r.param;
    if (NotifyParent(nm.hdr, LVN_ITEMCHANGING) != 0) return false;
    // The parent may have deleted or inserted rows while it answered LVN_ITEMCHANGING. The earlier
    // reference could then point into freed memory, so the index is checked and the row looked up
    // again.
    if (!Valid(item.iItem)) return false;
    Row& row = m_rows[static_cast<size_t>(item.iItem)];
    row.state = newState;
    if (changed & LVIF_IMAGE) row.image = item.iImage;
    if (changed & LVIF_PARAM) row.param = item.lParam;
    if (changed & LVIF_TEXT) {
      if (row.texts.empty()) row.texts.emplace_back();
      row.texts[0] = text;
    }
    Refresh();
    // LVN_ITEMCHANGING carried the old item data; the notification after the change carries the
    // new.
    nm.lParam = row.param;
    NotifyParent(nm.hdr, LVN_ITEMCHANGED);
    return true;
  }

  // Item -1 applies the change to every row, as in Win32. The result is true only if no row
  // refused.
  bool SetState(int item, UINT state, UINT mask) {
    LVITEM lv{};
    lv.mask = LVIF_STATE;
    lv.state = state;
    lv.stateMask = mask;
    if (item == -1) {
      bool ok = true;
      for (int i = 0; i < Count(); ++i) {
        lv.iItem = i;
        // SetFields has to stand first in this expression: the other way round, one refusal would
        // stop the change for all rows after it.
        ok = SetFields(lv) && ok;
      }
      return ok;
    }
    lv.iItem = item;
    return SetFields(lv);
  }

  void SetExtendedStyle(DWORD style) {
    // Rows get an empty box only when check boxes are switched on and only if they have no state
    // image yet. Switching them off leaves the bits in place, so earlier ticks return when the
    // style is set again. These changes are made directly, without notifying the parent.
    if ((style & LVS_EX_CHECKBOXES) && !(m_exStyle & LVS_EX_CHECKBOXES))
      for (Row& r : m_rows)
        if ((r.state & LVIS_STATEIMAGEMASK) == 0) r.state |= kUnchecked;
    m_exStyle = style;
    Refresh();
  }
  DWORD ExtendedStyle() const { return m_exStyle; }

  void SetImages(int type, CImageList* list) {
    ImageSlot& slot = m_images[static_cast<size_t>(std::clamp(type, 0, 2))];
    slot.list = list;
    slot.version = 0;
    // Dropping the converted copy and setting the version to 0 makes the next paint convert the
    // new list. Changed is needed as well because the picture size affects the row height and with
    // it the page size.
    slot.toolkit.reset();
    Changed();
  }
  CImageList* Images(int type) const { return m_images[static_cast<size_t>(std::clamp(type, 0, 2))].list; }

  void SortRows(PFNLVCOMPARE compare, DWORD_PTR data) {
    // The callback receives the item data of two rows, not their indexes or texts, so it can only
    // sort by what that data leads to. The stable sort keeps rows that compare equal in their
    // previous order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [compare, data](const Row& a, const Row& b) {
      return compare(a.param, b.param, static_cast<LPARAM>(data)) < 0;
    });
    Refresh();
  }

  // --- Geometry -----------------------------------------------------------------------------------------------------
  int TextHeight() {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    return dc.GetCharHeight();
  }
  int HeaderHeight() { return m_header ? TextHeight() + 8 : 0; }
  // The tallest of text, small picture and check box sets one height for all rows. With text 16
  // high and pictures 24 high that is max(20, 26) = 26. Since the rows share it, row positions can
  // be found by plain multiplication and division.
  int RowHeight() {
    int h = TextHeight() + 4;
    int cx = 0, cy = 0;
    if (m_images[LVSIL_SMALL].list != nullptr && m_images[LVSIL_SMALL].list->GetIconSize(cx, cy)) h = std::max(h, cy + 2);
    if (m_exStyle & LVS_EX_CHECKBOXES) h = std::max(h, kCheckSize + 4);
    return h;
  }
  int TotalWidth() const {
    int w = 0;
    for (const Column& c : m_columns) w += c.width;
    return w;
  }
  // Gives a column's left edge in client coordinates, so it is negative once the list is scrolled
  // past it. An index equal to the column count gives the right edge of the last column, which the
  // code for resizing and hit testing uses.
  int ColumnLeft(int index) const {
    int x = -m_xOffset;
    for (int i = 0; i < index && i < ColumnCount(); ++i) x += m_columns[static_cast<size_t>(i)].width;
    return x;
  }
  int RowTop(int item) { return HeaderHeight() + (item - m_top) * RowHeight(); }
  // Only rows that fit completely count: a client height of 230, a header of 24 and rows of 20
  // give 206 / 20 = 10. At least 1 is returned, so paging still moves in a window too low for a
  // row.
  int RowsPerPage() { return std::max(1, (GetClientSize().y - HeaderHeight()) / std::max(1, RowHeight())); }
  /// The room before the first column's text: check box and image.
  int LeadWidth() {
    int w = 0;
    if (m_exStyle & LVS_EX_CHECKBOXES) w += kCheckSize + 4;
    int cx = 0, cy = 0;
    if (m_images[LVSIL_SMALL].list != nullptr && m_images[LVSIL_SMALL].list->GetIconSize(cx, cy)) w += cx + 2;
    return w;
  }
  wxRect CellRect(int item, int column) {
    const Column* c = (column >= 0 && column < ColumnCount()) ? &m_columns[static_cast<size_t>(column)] : nullptr;
    return wxRect(ColumnLeft(column), RowTop(item), c ? c->width : 0, RowHeight());
  }
  // Both Paint and the click test use this rectangle, so the box reacts exactly where it is drawn.
  // In a row 20 high it starts (20 - 13) / 2 = 3 pixels below the row's top.
  wxRect CheckRect(int item) {
    const wxRect cell = CellRect(item, 0);
    return wxRect(cell.x + 2, cell.y + (cell.height - kCheckSize) / 2, kCheckSize, kCheckSize);
  }
  /// The row under a client point (a point in the header or below the rows: -1).
  int RowAtPoint(const wxPoint& p) {
    if (p.y < HeaderHeight()) return -1;
    // With a header of 24, rows of 20 and row 5 at the top, a point at y = 70 gives 5 + 46 / 20 =
    // row 7. Points to the right of the last column hit no row, so a click there counts as one on
    // empty space.
    const int row = m_top + (p.y - HeaderHeight()) / std::max(1, RowHeight());
    return (row >= 0 && row < Count() && p.x < TotalWidth() - m_xOffset) ? row : -1;
  }

  // Scrolls as little as needed. With row 0 at the top and 20 rows per page, asking for row 25
  // makes row 25 - 20 + 1 = 6 the top, which puts row 25 last on the page.
  void EnsureVisible(int item) {
    if (item < m_top)
      ScrollRowsTo(item);
    else if (item >= m_top + RowsPerPage())
      ScrollRowsTo(item - RowsPerPage() + 1);
  }
  int Top() const { return m_top; }

  // These colours and the mark are public because CListCtrl sets them directly; it has to call
  // Refresh itself after changing a colour.
  COLORREF m_bk = CLR_DEFAULT;
  COLORREF m_text = CLR_DEFAULT;
  COLORREF m_textBk = CLR_DEFAULT;
  int m_mark = -1;

  COLORREF BackColour() const {
    return Usable(m_bk) ? m_bk : FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
  }
  COLORREF TextColour() const {
    return Usable(m_text) ? m_text : FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
  }
  // Without a text background of its own, a cell takes the list's background. Paint then finds
  // both equal and has no need to fill the cell again.
  COLORREF TextBackColour() const { return Usable(m_textBk) ? m_textBk : BackColour(); }

 private:
  // To be called after any change to the number of rows, the columns or the row height, as the
  // scroll ranges depend on them.
  void Changed() {
    UpdateScrollBars();
    Refresh();
  }

  void UpdateScrollBars() {
    const int page = RowsPerPage();
    // Keeps the last page full: with 100 rows and 20 per page the top row can be at most 80, and
    // with fewer rows than a page it is 0. The horizontal offset is limited the same way, in
    // pixels.
    m_top = std::clamp(m_top, 0, std::max(0, Count() - page));
    SetScrollbar(wxVERTICAL, m_top, page, Count());
    const int width = GetClientSize().x;
    m_xOffset = std::clamp(m_xOffset, 0, std::max(0, TotalWidth() - width));
    SetScrollbar(wxHORIZONTAL, m_xOffset, width, TotalWidth());
  }

  void ScrollRowsTo(int top) {
    const int clamped = std::clamp(top, 0, std::max(0, Count() - RowsPerPage()));
    if (clamped == m_top) return;
    m_top = clamped;
    SetScrollPos(wxVERTICAL, m_top);
    Refresh();
  }

  void OnScroll(wxScrollWinEvent& e) {
    const wxEventType t = e.GetEventType();
    if (e.GetOrientation() == wxVERTICAL) {
      int top = m_top;
      // Out-of-range targets such as Count() for the bottom or -1 after a line up are fine here,
      // because ScrollRowsTo limits them.
      if (t == wxEVT_SCROLLWIN_TOP) top = 0;
      else if (t == wxEVT_SCROLLWIN_BOTTOM) top = Count();
      else if (t == wxEVT_SCROLLWIN_LINEUP) --top;
      else if (t == wxEVT_SCROLLWIN_LINEDOWN) ++top;
      else if (t == wxEVT_SCROLLWIN_PAGEUP) top -= RowsPerPage();
      else if (t == wxEVT_SCROLLWIN_PAGEDOWN) top += RowsPerPage();
      else top = e.GetPosition();
      ScrollRowsTo(top);
    } else {
      int x = m_xOffset;
      const int width = GetClientSize().x;
      if (t == wxEVT_SCROLLWIN_TOP) x = 0;
      else if (t == wxEVT_SCROLLWIN_BOTTOM) x = TotalWidth();
      else if (t == wxEVT_SCROLLWIN_LINEUP) x -= 10;
      else if (t == wxEVT_SCROLLWIN_LINEDOWN) x += 10;
      else if (t == wxEVT_SCROLLWIN_PAGEUP) x -= width;
      else if (t == wxEVT_SCROLLWIN_PAGEDOWN) x += width;
      else x = e.GetPosition();
      m_xOffset = std::clamp(x, 0, std::max(0, TotalWidth() - width));
      SetScrollPos(wxHORIZONTAL, m_xOffset);
      Refresh();
    }
  }

  /// Only `row` selected (and focused), each change notified as Win32 does: the others first.
  void SelectOnly(int row) {
    for (int i = 0; i < Count(); ++i)
      if (i != row && (StateOf(i) & (LVIS_SELECTED | LVIS_FOCUSED))) SetState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0) {
      SetState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      m_mark = row;
      EnsureVisible(row);
    }
  }

  void LeftDown(wxMouseEvent& e) {
    e.Skip();
    // Clicking must take the focus explicitly, since Key only receives input while the list has
    // it.
    SetFocus();
    const wxPoint p = e.GetPosition();
    if (p.y < HeaderHeight()) {
      // A column border starts a resize; elsewhere the header button is pressed.
      for (int c = 0; c < ColumnCount(); ++c) {
        // The right edge of column c is the left edge of the next. With a border at x = 100, a
        // press from 96 to 104 starts the resize; the mouse is captured so that it continues
        // outside the window.
        const int right = ColumnLeft(c + 1);
        if (std::abs(p.x - right) <= kResizeGrip) {
          m_resizing = c;
          if (!HasCapture()) CaptureMouse();
          return;
        }
      }
      m_pressedColumn = ColumnAtX(p.x);
      return;
    }
    const int row = RowAtPoint(p);
    // A click on the box changes only the tick and leaves selection and focus alone. This is why
    // it is tested before the selection code.
    if (row >= 0 && (m_exStyle & LVS_EX_CHECKBOXES) && CheckRect(row).Contains(p)) {
      ToggleCheck(row);
      return;
    }
    const bool single = (Style() & LVS_SINGLESEL) != 0;
    if (row < 0) {
      if (!e.ControlDown()) SelectOnly(-1);
      return;
    }
    // A single-selection list ignores Ctrl and Shift. Otherwise Ctrl toggles the clicked row and
    // keeps the others, and it takes precedence when Shift is held as well.
    if (single || (!e.ControlDown() && !e.ShiftDown())) {
      SelectOnly(row);
    } else if (e.ControlDown()) {
      SetState(row, (StateOf(row) & LVIS_SELECTED) ? 0u : static_cast<UINT>(LVIS_SELECTED), LVIS_SELECTED);
      MoveFocus(row);
    } else {
      // Shift selects from the mark to the clicked row in either direction and deselects the rest:
      // mark 7 and a click on row 4 select rows 4 to 7. Without a mark the range is the clicked
      // row alone. Only rows whose state differs are set.
      const int from = m_mark < 0 ? row : m_mark;
      for (int i = 0; i < Count(); ++i) {
        const bool in = i >= std::min(from, row) && i <= std::max(from, row);
        if (((StateOf(i) & LVIS_SELECTED) != 0) != in) SetState(i, in ? LVIS_SELECTED : 0u, LVIS_SELECTED);
      }
      MoveFocus(row);
    }
  }

  void LeftUp(wxMouseEvent& e) {
    e.Skip();
    // The order of these tests matters: the release that ends a resize or a header press returns
    // here and is not reported as a click on a row.
    if (m_resizing >= 0) {
      m_resizing = -1;
      if (HasCapture()) ReleaseMouse();
      return;
    }
    if (m_pressedColumn >= 0) {
      const int column = ColumnAtX(e.GetX());
      const int pressed = m_pressedColumn;
      m_pressedColumn = -1;
      // A header click counts only if the button is released on the same column and still inside
      // the header; dragging off cancels it. LVN_COLUMNCLICK carries the column in iSubItem and -1
      // as the item.
      if (column == pressed && e.GetY() < HeaderHeight()) {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        nm.iSubItem = column;
        NotifyParent(nm.hdr, LVN_COLUMNCLICK);
      }
      return;
    }
    if (m_skipClick) {
      m_skipClick = false;
      return;
    }
    if (e.GetY() >= HeaderHeight()) MouseNotify(NM_CLICK, e);
  }

  void Motion(wxMouseEvent& e) {
    e.Skip();
    if (m_resizing >= 0 && e.LeftIsDown()) {
      Column& c = m_columns[static_cast<size_t>(m_resizing)];
      // The width follows the pointer from the column's left edge: with that edge at 60 and the
      // pointer at 150 it becomes 90. Dragging past the left edge stops at 0.
      c.width = std::max(0, e.GetX() - ColumnLeft(m_resizing));
      Changed();
      return;
    }
    bool onBorder = false;
    if (e.GetY() < HeaderHeight())
      for (int c = 0; c < ColumnCount(); ++c)
        if (std::abs(e.GetX() - ColumnLeft(c + 1)) <= kResizeGrip) onBorder = true;
    SetCursor(onBorder ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
  }

  void Key(wxKeyEvent& e) {
    const int count = Count();
    if (count == 0) {
      e.Skip();
      return;
    }
    // When no row has the focus this stays -1, and the arithmetic below still works: Down gives
    // min(count - 1, 0) = 0 and Up gives max(0, -2) = 0, so either starts at the first row.
    int focused = -1;
    for (int i = 0; i < count; ++i)
      if (StateOf(i) & LVIS_FOCUSED) focused = i;
    int next = focused;
    switch (e.GetKeyCode()) {
      case WXK_UP: next = std::max(0, focused - 1); break;
      case WXK_DOWN: next = std::min(count - 1, focused + 1); break;
      case WXK_HOME: next = 0; break;
      case WXK_END: next = count - 1; break;
      case WXK_PAGEUP: next = std::max(0, focused - RowsPerPage()); break;
      case WXK_PAGEDOWN: next = std::min(count - 1, focused + RowsPerPage()); break;
      case WXK_SPACE:
        if ((m_exStyle & LVS_EX_CHECKBOXES) && focused >= 0) {
          ToggleCheck(focused);
          return;
        }
        // Space without check boxes, and keys the list has no use for, are passed on so that other
        // handlers can take them.
        e.Skip();
        return;
      default:
        e.Skip();
        return;
    }
    if (next >= 0) SelectOnly(next);
  }

  // Moves the focus without touching the selection, for Ctrl and Shift clicks. The old focus is
  // cleared first, so that one row has it at most. The mark follows, so the next Shift range
  // starts at this row.
  void MoveFocus(int row) {
    for (int i = 0; i < Count(); ++i)
      if (i != row && (StateOf(i) & LVIS_FOCUSED)) SetState(i, 0, LVIS_FOCUSED);
    SetState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    m_mark = row;
  }

  // Goes through SetState, so the parent sees a tick as a state change and can refuse it. A row
  // with no state image counts as unticked and becomes ticked.
  void ToggleCheck(int row) {
    const bool checked = (StateOf(row) & LVIS_STATEIMAGEMASK) == kChecked;
    SetState(row, checked ? kUnchecked : kChecked, LVIS_STATEIMAGEMASK);
  }

  // The left edge belongs to the column and the right edge to the next one, so a point matches one
  // column at most and a column of width 0 none. Points beyond the last column give -1.
  int ColumnAtX(int x) const {
    for (int c = 0; c < ColumnCount(); ++c)
      if (x >= ColumnLeft(c) && x < ColumnLeft(c + 1)) return c;
    return -1;
  }

  // A click on empty space is reported too, with item -1 and item data 0. Outside the columns the
  // sub-item is given as 0.
  void MouseNotify(UINT code, const wxMouseEvent& e) {
    NMITEMACTIVATE nm{};
    nm.iItem = RowAtPoint(e.GetPosition());
    nm.iSubItem = std::max(0, ColumnAtX(e.GetX()));
    nm.ptAction = POINT{e.GetX(), e.GetY()};
    nm.uKeyFlags = (e.ControlDown() ? 0x0001u : 0u) | (e.ShiftDown() ? 0x0002u : 0u) | (e.AltDown() ? 0x0004u : 0u);
    if (nm.iItem >= 0) nm.lParam = ParamOf(nm.iItem);
    NotifyParent(nm.hdr, code);
  }

  void RefreshImageLists() {
    for (ImageSlot& slot : m_images) {
      const HIMAGELIST h = slot.list ? slot.list->GetSafeHandle() : nullptr;
      const unsigned version = platform::ui::detail::ImageListVersion(h);
      // A slot is converted again only when its list's version has changed, which spares the
      // conversion on most paints. A version of 0 while a converted copy is still held also
      // passes, so that the old copy is replaced.
      if (version == slot.version && (version != 0 || slot.toolkit == nullptr)) continue;
      slot.version = version;
      slot.toolkit = platform::ui::detail::ToolkitImageList(h);
    }
  }

  /// The colours of a row (stage CDDS_ITEMPREPAINT) or cell (with CDDS_SUBITEM) by custom drawing.
  LRESULT CustomDraw(DWORD stage, int item, int column, COLORREF& text, COLORREF& back) {
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
    cd.nmcd.lItemlParam = ParamOf(item);
    cd.nmcd.uItemState = ((StateOf(item) & LVIS_SELECTED) ? CDIS_SELECTED : 0u) | ((StateOf(item) & LVIS_FOCUSED) ? CDIS_FOCUS : 0u);
    const wxRect r = column >= 0 ? CellRect(item, column) : CellRect(item, 0);
    cd.nmcd.rc = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    cd.iSubItem = std::max(0, column);
    cd.clrText = text;
    cd.clrTextBk = back;
    const LRESULT answer = NotifyParent(cd.nmcd.hdr, NM_CUSTOMDRAW);
    if (answer & CDRF_NEWFONT) {
      if (Usable(cd.clrText)) text = cd.clrText;
      if (Usable(cd.clrTextBk)) back = cd.clrTextBk;
    }
    return answer;
  }

  void Paint() {
    wxPaintDC dc(this);
    // Must come before drawing, because the pictures are drawn from the converted copies; this is
    // how images added to a list since the last paint become visible.
    RefreshImageLists();
    dc.SetFont(GetFont());
    const wxSize size = GetClientSize();
    const COLORREF bk = BackColour();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(bk)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int header = HeaderHeight();
    const int rowHeight = RowHeight();
    const bool focused = HasFocus();
    const wxColour highlight = wxSystemSettings::GetColour(focused ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNFACE);
    const wxColour highlightText = wxSystemSettings::GetColour(focused ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_BTNTEXT);
    const bool showSelection = focused || (Style() & LVS_SHOWSELALWAYS);
    int cx = 0, cy = 0;
    wxImageList* small = m_images[LVSIL_SMALL].toolkit.get();
    if (small != nullptr) small->GetSize(0, cx, cy);
    COLORREF text = TextColour(), back = TextBackColour();
    // The parent is asked in steps: for rows only if this answer contains CDRF_NOTIFYITEMDRAW, and
    // for a row's cells only if that row's answer contains CDRF_NOTIFYSUBITEMDRAW. Parents that
    // draw nothing special cost one notification per paint.
    const LRESULT prepaint = CustomDraw(CDDS_PREPAINT, -1, -1, text, back);
    // Limits the rows' drawing to the area below the header.
    dc.SetClippingRegion(0, header, size.x, std::max(0, size.y - header));
    for (int item = m_top; item < Count(); ++item) {
      const int top = header + (item - m_top) * rowHeight;
      if (top >= size.y) break;
      COLORREF rowText = TextColour(), rowBack = TextBackColour();
      LRESULT itemAnswer = 0;
      if (prepaint & CDRF_NOTIFYITEMDRAW) itemAnswer = CustomDraw(CDDS_ITEMPREPAINT, item, -1, rowText, rowBack);
      const bool selected = showSelection && (StateOf(item) & LVIS_SELECTED);
      for (int column = 0; column < ColumnCount(); ++column) {
        const wxRect cell(ColumnLeft(column), top, m_columns[static_cast<size_t>(column)].width, rowHeight);
        // Cells scrolled out at either side are skipped before the parent is asked about them, so
        // custom drawing is requested for visible cells only.
        if (cell.x >= size.x || cell.GetRight() < 0) continue;
        // Each cell starts from the row's colours, so a colour given to one cell does not run on
        // into the next, while a colour given to the row reaches all its cells.
        COLORREF cellText = rowText, cellBack = rowBack;
        if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW)
          CustomDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, item, column, cellText, cellBack);
        // A selected row is shown highlighted whatever its cells' colours.
        const wxColour fill = selected ? highlight : ToWxColour(cellBack);
        // The whole area already has the list's background, so only cells with a different colour
        // need filling.
        if (selected || cellBack != bk) {
          dc.SetPen(*wxTRANSPARENT_PEN);
          dc.SetBrush(wxBrush(fill));
          dc.DrawRectangle(cell);
        }
        int x = cell.x + kCellPadding;
        if (column == 0) {
          x = cell.x + 2;
          if (m_exStyle & LVS_EX_CHECKBOXES) {
            const UINT image = StateOf(item) & LVIS_STATEIMAGEMASK;
            if (image != 0) {
              const wxRect box = CheckRect(item);
              const wxColour under = selected || cellBack != bk ? fill : ToWxColour(bk);
              dc.DrawBitmap(platform::ui::StockCheckBox(this, kCheckSize, image == kChecked ? static_cast<int>(wxCONTROL_CHECKED) : 0, under),
                            box.x, box.y);
            }
            x += kCheckSize + 4;
          }
          if (small != nullptr) {
            const int image = ImageOf(item);
            // An index the list does not have draws nothing, but x still advances below, so the
            // texts of all rows stay in line.
            if (image >= 0 && image < small->GetImageCount())
              small->Draw(image, dc, x, top + (rowHeight - cy) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
            x += cx + 2;
          }
        }
        const wxString label = ToWx(TextOf(item, column));
        if (!label.empty()) {
          dc.SetTextForeground(selected ? highlightText : ToWxColour(cellText));
          // GetRight is the last pixel inside the cell, hence the + 1. A cell at 0 that is 100
          // wide, with text from 4, gets 99 - 4 - 4 + 1 = 92 pixels, which leaves 4 free on the
          // right as well.
          const wxRect area(x, cell.y, std::max(0, cell.GetRight() - kCellPadding - x + 1), cell.height);
          int align = wxALIGN_CENTER_VERTICAL;
          // The low two bits of the format hold the alignment; masking them lets other format
          // flags be set without disturbing the comparison.
          const int fmt = m_columns[static_cast<size_t>(column)].fmt & 0x3;
          align |= fmt == LVCFMT_RIGHT ? static_cast<int>(wxALIGN_RIGHT)
                   : fmt == LVCFMT_CENTER ? static_cast<int>(wxALIGN_CENTER_HORIZONTAL)
                                          : static_cast<int>(wxALIGN_LEFT);
          dc.SetClippingRegion(area);
          dc.DrawLabel(label, area, align);
          // Destroying the clipping region removes the one for the rows as well, so that one has
          // to be set again for what follows.
          dc.DestroyClippingRegion();
          dc.SetClippingRegion(0, header, size.x, std::max(0, size.y - header));
        }
      }
      if (m_exStyle & LVS_EX_GRIDLINES) {
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT)));
        dc.DrawLine(-m_xOffset, top + rowHeight - 1, TotalWidth() - m_xOffset, top + rowHeight - 1);
      }
      // The dotted frame marks the row the keyboard works from, drawn after its cells so that
      // their fills do not cover it. It spans all columns, scrolled along with them.
      if (focused && (StateOf(item) & LVIS_FOCUSED)) {
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT), 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(-m_xOffset, top, TotalWidth(), rowHeight);
      }
    }
    if (m_exStyle & LVS_EX_GRIDLINES) {
      dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT)));
      // The column lines end at the last row, or at the window's edge if the rows go further.
      const int bottom = header + (Count() - m_top) * rowHeight;
      for (int column = 1; column <= ColumnCount(); ++column)
        dc.DrawLine(ColumnLeft(column) - 1, header, ColumnLeft(column) - 1, std::min(size.y, bottom));
    }
    dc.DestroyClippingRegion();
    // The header comes last, once the clipping that protected its area is gone. It scrolls
    // sideways with the columns but not with the rows.
    if (m_header) {
      for (int column = 0; column < ColumnCount(); ++column) {
        const wxRect r(ColumnLeft(column), 0, m_columns[static_cast<size_t>(column)].width, header);
        wxHeaderButtonParams params;
        params.m_labelText = ToWx(m_columns[static_cast<size_t>(column)].text);
        params.m_labelFont = GetFont();
        const int fmt = m_columns[static_cast<size_t>(column)].fmt & 0x3;
        params.m_labelAlignment = fmt == LVCFMT_RIGHT ? static_cast<int>(wxALIGN_RIGHT)
                                  : fmt == LVCFMT_CENTER ? static_cast<int>(wxALIGN_CENTER)
                                                         : static_cast<int>(wxALIGN_LEFT);
        wxRendererNative::Get().DrawHeaderButton(this, dc, r, column == m_pressedColumn ? static_cast<int>(wxCONTROL_PRESSED) : 0,
                                                 wxHDR_SORT_ICON_NONE, &params);
      }
      const int end = ColumnLeft(ColumnCount());
      // Fills the rest of the header to the right of the last column, so that the bar spans the
      // window.
      if (end < size.x) wxRendererNative::Get().DrawHeaderButton(this, dc, wxRect(end, 0, size.x - end, header), 0);
    }
  }

  std::vector<Row> m_rows;
  std::vector<Column> m_columns;
  DWORD m_exStyle = 0;
  bool m_header = true;
  // The first row shown; the horizontal offset below is in pixels. UpdateScrollBars keeps both in
  // range after changes to rows or columns.
  int m_top = 0;
  int m_xOffset = 0;
  // The column being resized, and below it the one whose header is pressed; -1 means none.
  int m_resizing = -1;
  int m_pressedColumn = -1;
  bool m_skipClick = false;
  std::array<ImageSlot, 3> m_images;
  mutable std::array<char, 260> m_asked{};  ///< the buffer a parent asked for a cell's text fills
};

// Null when the control has no peer or one of another kind. The CListCtrl methods test for this
// and return a neutral value, so they can be called before the window exists.
ListViewPeer* PeerOf(const CListCtrl* list) { return dynamic_cast<ListViewPeer*>(list->GetPeer()); }

}  // namespace

namespace platform::ui::detail {
// The new peer is a child of the given parent, and the toolkit destroys child windows together
// with their parent.
wxWindow* CreateListViewPeer(CWnd*, CREATESTRUCT& cs, wxWindow* parent) { return new ListViewPeer(parent, cs); }
}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || pColumn == nullptr) return -1;
  ListViewPeer::Column column;
  if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText != nullptr) column.text = pColumn->pszText;
  if (pColumn->mask & LVCF_FMT) column.fmt = pColumn->fmt;
  const int index = p->InsertColumn(nCol, column);
  // The column has to be in the list before it can be fitted, and the returned index is used
  // because an nCol out of range was replaced by the last position. A missing or negative width
  // fits the column to its heading and any texts.
  if ((pColumn->mask & LVCF_WIDTH) && pColumn->cx >= 0)
    p->ColumnAt(index)->width = pColumn->cx;
  else
    p->ColumnAt(index)->width = p->FitWidth(index, true);
  return index;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.pszText = const_cast<LPTSTR>(lpszColumnHeading);
  column.fmt = nFormat;
  // For width and sub-item, -1 means not given. The mask bit then stays clear, so the column is
  // fitted to its heading.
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
  return p != nullptr && p->DeleteColumn(nCol);
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
  ListViewPeer* p = PeerOf(this);
  const ListViewPeer::Column* c = p ? p->ColumnAt(nCol) : nullptr;
  if (c == nullptr || pColumn == nullptr) return FALSE;
  if (pColumn->mask & LVCF_WIDTH) pColumn->cx = c->width;
  if (pColumn->mask & LVCF_FMT) pColumn->fmt = c->fmt;
  // The sub-item is not stored: a column shows the text at its own position, so the two numbers
  // are the same.
  if (pColumn->mask & LVCF_SUBITEM) pColumn->iSubItem = nCol;
  if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText != nullptr && pColumn->cchTextMax > 0)
    platform::ui::detail::CopyTextOut(c->text, static_cast<WPARAM>(pColumn->cchTextMax),
                                      reinterpret_cast<LPARAM>(pColumn->pszText));
  return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
  ListViewPeer* p = PeerOf(this);
  ListViewPeer::Column* c = p ? p->ColumnAt(nCol) : nullptr;
  if (c == nullptr || pColumn == nullptr) return FALSE;
  if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText) c->text = pColumn->pszText;
  if (pColumn->mask & LVCF_WIDTH) c->width = std::max(0, pColumn->cx);
  if (pColumn->mask & LVCF_FMT) c->fmt = pColumn->fmt;
  p->Refresh();
  return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const {
  ListViewPeer* p = PeerOf(this);
  const ListViewPeer::Column* c = p ? p->ColumnAt(nCol) : nullptr;
  return c ? c->width : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  ListViewPeer* p = PeerOf(this);
  ListViewPeer::Column* c = p ? p->ColumnAt(nCol) : nullptr;
  if (c == nullptr) return FALSE;
  if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
    c->width = p->FitWidth(nCol, cx == LVSCW_AUTOSIZE_USEHEADER);
  else
    c->width = std::max(0, cx);
  p->Refresh();
  return TRUE;
}

int CListCtrl::GetColumnCount() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->ColumnCount() : 0;
}

int CListCtrl::GetItemCount() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->Count() : 0;
}

int CListCtrl::InsertItem(const LVITEM* pItem) {
  ListViewPeer* p = PeerOf(this);
  // A row can only be inserted through its first column; the texts of the others are set
  // afterwards with SetItemText.
  if (p == nullptr || pItem == nullptr || pItem->iSubItem != 0) return -1;
  return p->InsertRow(pItem->iItem, *pItem);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }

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

BOOL CListCtrl::SetItemCount(int nItems) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || nItems < 0) return FALSE;
  // Only a list with LVS_OWNERDATA gets its rows this way. For others the number is merely a hint
  // in Win32, so the call succeeds and adds nothing.
  if (p->OwnerData()) p->SetVirtualCount(nItems);
  return TRUE;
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
    // A text request without a usable buffer fails the whole call before the other fields are
    // filled.
    if (pItem->pszText == nullptr || pItem->cchTextMax <= 0) return FALSE;
    platform::ui::detail::CopyTextOut(CString(p->TextOf(pItem->iItem, pItem->iSubItem)),
                                      static_cast<WPARAM>(pItem->cchTextMax), reinterpret_cast<LPARAM>(pItem->pszText));
  }
  // Only the bits in the caller's stateMask are returned, so a mask of 0 gives a state of 0.
  if (pItem->mask & LVIF_STATE) pItem->state = p->StateOf(pItem->iItem) & pItem->stateMask;
  if (pItem->mask & LVIF_PARAM) pItem->lParam = p->ParamOf(pItem->iItem);
  if (pItem->mask & LVIF_IMAGE) pItem->iImage = p->ImageOf(pItem->iItem);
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
  // A null text becomes "", so with LVIF_TEXT in the mask it clears the cell.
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
  // Since this goes through SetFields, new item data is announced to the parent, which can refuse
  // it; the result is then FALSE.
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
  // State image 1 (0x1000) gives 1 - 1 = 0 for unticked and 2 gives 1 for ticked. A row without a
  // state image, or a bad index, gives -1, which is true in a plain condition, so callers who may
  // meet such rows should compare with 1.
  return static_cast<BOOL>(GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1;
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
  // The search begins after nItem, so -1 starts at row 0. A row must have all the requested
  // states. If neither selected nor focused is asked for, the next row matches whatever its state.
  for (int i = std::max(0, nItem + 1); i < p->Count(); ++i)
    if ((p->StateOf(i) & want) == want) return i;
  return -1;
}

UINT CListCtrl::GetSelectedCount() const {
  UINT n = 0;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) ++n;
  return n;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int first = GetNextItem(-1, LVNI_SELECTED);
  // A POSITION holds the row index plus 1, because row 0 would otherwise be the same as null, the
  // end mark. Row 0 is stored as 1 and row 4 as 5.
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(first + 1));
}

// Returns the row held in pos and moves pos on to the next selected row, or to null after the
// last. The next row is looked up now, so if the selection changes between calls, the stored row
// may no longer be selected. A null pos gives -1.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  const int item = static_cast<int>(reinterpret_cast<uintptr_t>(pos)) - 1;
  const int next = GetNextItem(item, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(next + 1));
  return item;
}

int CListCtrl::GetSelectionMark() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->m_mark : -1;
}

int CListCtrl::SetSelectionMark(int iIndex) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return -1;
  const int previous = p->m_mark;
  p->m_mark = iIndex;
  return previous;
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || pFindInfo == nullptr) return -1;
  // The search starts after nStart, and -1 covers all rows. With LVFI_PARAM only the item data is
  // compared and the texts are ignored.
  for (int i = std::max(0, nStart + 1); i < p->Count(); ++i) {
    if (pFindInfo->flags & LVFI_PARAM) {
      if (p->ParamOf(i) == pFindInfo->lParam) return i;
      continue;
    }
    const char* text = p->TextOf(i, 0);
    const char* want = pFindInfo->psz ? pFindInfo->psz : "";
    if (pFindInfo->flags & LVFI_PARTIAL) {
      const size_t n = std::strlen(want);
      // The row's text is cut to the length of the wanted one before comparing: for "ab", the text
      // "Abc" is cut to "Ab" and matches. The length test comes first so that no more characters
      // are taken than the text has. An empty wanted text matches every row here.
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
  const wxPoint at(pHitTestInfo->pt.x, pHitTestInfo->pt.y);
  const int item = p->RowAtPoint(at);
  pHitTestInfo->iItem = item;
  pHitTestInfo->iSubItem = 0;
  if (item >= 0) {
    // Any place in a row other than its check box counts as the label, including the picture and
    // the other columns.
    pHitTestInfo->flags = ((p->ExtendedStyle() & LVS_EX_CHECKBOXES) && p->CheckRect(item).Contains(at))
                              ? LVHT_ONITEMSTATEICON
                              : LVHT_ONITEMLABEL;
  } else {
    pHitTestInfo->flags = LVHT_NOWHERE;
  }
  return item;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || lpRect == nullptr || !p->Valid(nItem)) return FALSE;
  wxRect r = p->CellRect(nItem, 0);
  if (nCode == LVIR_BOUNDS || nCode == LVIR_SELECTBOUNDS) {
    // The bounds cover all columns, not just the first cell that r starts from.
    r.width = p->TotalWidth();
  } else if (nCode == LVIR_LABEL) {
    // Paint starts the contents of the first cell 2 pixels in, hence the + 2. With check boxes and
    // no pictures the label begins 17 + 2 = 19 pixels into the cell, and the icon part is those 19
    // pixels, or less if the column is narrower.
    const int lead = p->LeadWidth() + 2;
    r.x += lead;
    r.width = std::max(0, r.width - lead);
  } else if (nCode == LVIR_ICON) {
    r.width = std::min(r.width, p->LeadWidth() + 2);
  }
  *lpRect = platform::ui::FromWxRect(r);
  return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || !p->Valid(iItem) || iSubItem < 0 || iSubItem >= p->ColumnCount()) return FALSE;
  // As in Win32, the bounds of sub-item 0 are those of the whole row. Its other areas, and all
  // areas of the other columns, give the plain cell.
  if (iSubItem == 0 && nArea == LVIR_BOUNDS) {
    RECT r;
    GetItemRect(iItem, &r, LVIR_BOUNDS);
    ref = r;
    return TRUE;
  }
  ref = platform::ui::FromWxRect(p->CellRect(iItem, iSubItem));
  return TRUE;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || !p->Valid(nItem)) return FALSE;
  p->EnsureVisible(nItem);
  return TRUE;
}

int CListCtrl::GetTopIndex() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->Top() : 0;
}

int CListCtrl::GetCountPerPage() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->RowsPerPage() : 0;
}

BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || nFirst > nLast || !p->Valid(nFirst)) return FALSE;
  // The whole window is repainted, whichever rows were named; nLast only has to be no less than
  // nFirst.
  p->Refresh();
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
  // The new value replaces the whole set of extended styles, so to add one the caller combines it
  // with GetExtendedStyle first.
  p->SetExtendedStyle(dwNewStyle);
  return previous;
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr || nImageListType < 0 || nImageListType > 2) return nullptr;
  CImageList* previous = p->Images(nImageListType);
  p->SetImages(nImageListType, pImageList);
  // The previous list is handed back and not deleted here. Of the three slots, only LVSIL_SMALL is
  // measured and painted.
  return previous;
}

CImageList* CListCtrl::GetImageList(int nImageListType) const {
  ListViewPeer* p = PeerOf(this);
  return (p && nImageListType >= 0 && nImageListType <= 2) ? p->Images(nImageListType) : nullptr;
}

COLORREF CListCtrl::GetBkColor() const {
  ListViewPeer* p = PeerOf(this);
  // Gives the colour actually in use, which is the system's list colour when none is set; CLR_NONE
  // is returned only without a peer.
  return p ? p->BackColour() : CLR_NONE;
}

BOOL CListCtrl::SetBkColor(COLORREF cr) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  // Setting CLR_DEFAULT or CLR_NONE returns to the system colour. The text background follows this
  // colour as long as it has none of its own.
  p->m_bk = cr;
  p->Refresh();
  return TRUE;
}

COLORREF CListCtrl::GetTextColor() const {
  ListViewPeer* p = PeerOf(this);
  return p ? p->TextColour() : CLR_NONE;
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
  return p ? p->TextBackColour() : CLR_NONE;
}

BOOL CListCtrl::SetTextBkColor(COLORREF cr) {
  ListViewPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  p->m_textBk = cr;
  p->Refresh();
  return TRUE;
}
