// The tab control: a window of ours that draws its tabs through its device context.
//
// Why not the toolkit's notebook: Win32's tab control is only the row of tabs and a framed display area that
// the program's own windows (siblings of the control) cover; it owns no pages. GTK's notebook shows a page
// widget of its own for every tab over the display area, which would hide those sibling windows, and it
// gives no tab rectangles (wxNotebook on GTK has HitTest but no GetTabRect), which GetItemRect and the
// callers' hit tests need. Derived controls also paint over the default drawing in WM_PAINT through the
// device context, which a native notebook does not let them do.

#include "platform/ui/tab_ctrl.h"

#include <wx/window.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ui/control_peer.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/image_list.h"
#include "platform/ui/wx_bridge.h"

namespace {

using platform::ui::detail::ControlPeer;
using platform::ui::detail::CreateRect;

constexpr int kTextPadding = 6;     // blank on either side of a tab's text
// With 0, neighbouring tabs share an edge.
constexpr int kTabGap = 0;          // between neighbouring tabs
constexpr int kFrame = 2;           // frame of the display area
// TabRects leaves this much free on the outer side of the row for the selected tab to grow into.
constexpr int kSelectedRaise = 2;   // the selected tab stands out by this much
// Equal to the raise, so that the first tab, widened when selected, starts exactly at the window's
// edge.
constexpr int kFirstTabIndent = 2;  // the row starts this far in

// The window behind a CTabCtrl. It holds the tabs, the selection and the image list, which the
// CTabCtrl methods change directly before calling Refresh. Tab rectangles are computed anew on
// each use and not stored, so there is nothing to update when a text, an image or the window size
// changes.
class TabPeer : public wxWindow, public ControlPeer {
 public:
  struct Tab {
    CString text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
  };

  TabPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    // Called before Create so that the window comes into being hidden.
    Hide();
    Create(parent, wxID_ANY, CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), wxBORDER_NONE | wxTAB_TRAVERSAL);
    // Tells the toolkit that painting covers the whole window, so it does not clear the background
    // first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      e.Skip();
      const int hit = TabAt(e.GetPosition());
      // A press beside the tabs or on the current tab changes nothing and sends no selection
      // notices.
      if (hit < 0 || hit == m_current) return;
      NMHDR hdr{};
      // The parent is asked while the old tab is still current; a nonzero answer keeps it.
      if (NotifyParent(hdr, TCN_SELCHANGING) != 0) return;
      // Set before TCN_SELCHANGE is sent, so a parent that calls GetCurSel in its handler gets the
      // new tab.
      m_current = hit;
      Refresh();
      NMHDR done{};
      NotifyParent(done, TCN_SELCHANGE);
    });
    // Clicks are reported wherever the button is released in the window, whether or not a tab is
    // there; a parent that needs the tab can use HitTest.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      e.Skip();
      NMHDR hdr{};
      NotifyParent(hdr, NM_CLICK);
    });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
      e.Skip();
      NMHDR hdr{};
      NotifyParent(hdr, NM_RCLICK);
    });
  }
  wxWindow* Window() override { return this; }

  // Returns true when the message is dealt with and result is set. Only painting and erasing are
  // handled here.
  bool ControlProc(CWnd* self, UINT message, WPARAM, LPARAM, LRESULT& result) override {
    if (message == WM_PAINT) {
      CPaintDC dc(self);
      Paint(dc);
      result = 0;
      return true;
    }
    if (message == WM_ERASEBKGND) {
      // Claims the background as erased, since Paint fills the whole client area; a separate erase
      // would only flicker.
      result = TRUE;
      return true;
    }
    return false;
  }

  bool Bottom() const { return (Style() & TCS_BOTTOM) != 0; }

  int TabHeight() const {
    const CSize text = TextSize("Ag");
    // Three pixels above and below the text or the image, whichever is taller. Text of 13 and
    // images of 16 give max(19, 22) = 22, the same for each tab.
    int h = text.cy + 6;
    int cx = 0, cy = 0;
    if (m_images != nullptr && m_images->GetIconSize(cx, cy)) h = std::max(h, cy + 6);
    return h;
  }

  /// Rectangles of the tabs (unselected size), in order.
  std::vector<CRect> TabRects() const {
    std::vector<CRect> rects;
    const wxSize size = GetClientSize();
    const int h = TabHeight();
    // The row ends where Display begins. With a height of 22 the tabs at the top span y 2 to 22;
    // at the bottom they start at the client height less 22 and stop 2 short of the edge.
    const int top = Bottom() ? size.y - h : kSelectedRaise;
    int x = kFirstTabIndent;
    int cx = 0, cy = 0;
    const bool images = m_images != nullptr && m_images->GetIconSize(cx, cy);
    for (const Tab& t : m_tabs) {
      int w = TextSize(t.text).cx + 2 * kTextPadding;
      // Space for the image is added only for a tab that has one. Text of 40 with an image of 16
      // is 40 + 12 + 19 = 71 wide, so a first tab spans x 2 to 73 and the next starts at 73.
      if (images && t.image >= 0) w += cx + 3;
      rects.emplace_back(x, top, x + w, top + h - kSelectedRaise);
      x += w + kTabGap;
    }
    return rects;
  }

  int TabAt(const wxPoint& p) const {
    const std::vector<CRect> rects = TabRects();
    for (size_t i = 0; i < rects.size(); ++i) {
      CRect r = rects[i];
      // The selected tab is hit at its raised size, which overlaps its neighbours by 2 pixels. A
      // point in an overlap goes to the tab with the lower index.
      if (static_cast<int>(i) == m_current) r.InflateRect(kSelectedRaise, kSelectedRaise);
      if (r.PtInRect(CPoint(p.x, p.y))) return static_cast<int>(i);
    }
    return -1;
  }

  /// The display area of a window rectangle.
  CRect Display(CRect r) const {
    // Without tabs there is no row, and the display area takes its height as well.
    const int h = m_tabs.empty() ? 0 : TabHeight();
    if (Bottom()) {
      r.bottom -= h;
      r.top += kFrame;
    } else {
      r.top += h;
      r.bottom -= kFrame;
    }
    r.left += kFrame;
    r.right -= kFrame;
    // A rectangle too small for the row and the frame yields an empty area, not an inverted one.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
  }

  std::vector<Tab> m_tabs;
  int m_current = -1;
  CImageList* m_images = nullptr;

 private:
  // Measures in a memory context, so sizes are available outside painting. Uses the same stock
  // font as Paint, otherwise the text would not fit the tabs computed from it.
  CSize TextSize(const char* text) const {
    LOGFONT lf;
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    const CSize s = dc.GetTextExtent(text, static_cast<int>(std::strlen(text)));
    // The font has to be out of the context before it is destroyed at the end of this function.
    dc.SelectObject(old);
    return s;
  }

  void Paint(CDC& dc) {
    const wxSize size = GetClientSize();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    dc.FillSolidRect(0, 0, size.x, size.y, face);
    const CRect body = Display(CRect(0, 0, size.x, size.y));
    CRect frame = body;
    // The frame lies just outside the display area and so reaches 2 pixels under the row of tabs.
    // The tabs are drawn afterwards and cover it there.
    frame.InflateRect(kFrame, kFrame);
    dc.Draw3dRect(&frame, light, shadow);
    CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    const std::vector<CRect> rects = TabRects();
    int cx = 0, cy = 0;
    const bool images = m_images != nullptr && m_images->GetIconSize(cx, cy);
    for (size_t i = 0; i < rects.size(); ++i) {
      CRect r = rects[i];
      const bool selected = static_cast<int>(i) == m_current;
      if (selected) {
        // The selected tab is widened on both sides, raised away from the display area and
        // extended 2 pixels into it, across the frame line.
        r.InflateRect(kSelectedRaise, 0);
        if (Bottom())
          r.bottom += kSelectedRaise, r.top -= kFrame;
        else
          r.top -= kSelectedRaise, r.bottom += kFrame;
      }
      // Filling first removes the frame line and any neighbour's edge beneath the tab.
      dc.FillSolidRect(&r, face);
      dc.Draw3dRect(&r, light, shadow);
      if (selected) {
        // The selected tab opens into the display area.
        if (Bottom())
          dc.FillSolidRect(r.left + 1, r.top, r.Width() - 2, 1, face);
        else
          dc.FillSolidRect(r.left + 1, r.bottom - 1, r.Width() - 2, 1, face);
      }
      CRect text = r;
      text.left += kTextPadding;
      const Tab& t = m_tabs[i];
      if (images && t.image >= 0) {
        // Centred vertically: an image of 16 in a tab of 20 starts 2 pixels down. The text then
        // moves right by the image's width plus 3, the amount TabRects allowed for.
        m_images->Draw(&dc, t.image, POINT{text.left, r.top + (r.Height() - cy) / 2}, ILD_TRANSPARENT);
        text.left += cx + 3;
      }
      // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter.
      dc.DrawText(t.text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc.SelectObject(oldFont);
  }
};

// Null when the control has no peer, or one of another kind. The CTabCtrl methods test for this
// and then return their failure value or do nothing.
TabPeer* PeerOf(const CTabCtrl* tab) { return dynamic_cast<TabPeer*>(tab->GetPeer()); }

}  // namespace

namespace platform::ui::detail {
wxWindow* CreateTabPeer(CWnd* self, CREATESTRUCT& cs, wxWindow* parent) {
  self->GetState()->nativePaint = false;  // it paints through WM_PAINT, which derived classes may take over
  return new TabPeer(parent, cs);
}
}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Stores the fields named by the mask; an image left out stays -1, meaning none. Returns the index
// actually used.
LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem) {
  TabPeer* p = PeerOf(this);
  if (p == nullptr || pTabCtrlItem == nullptr || nItem < 0) return -1;
  TabPeer::Tab tab;
  if ((pTabCtrlItem->mask & TCIF_TEXT) && pTabCtrlItem->pszText) tab.text = pTabCtrlItem->pszText;
  if (pTabCtrlItem->mask & TCIF_IMAGE) tab.image = pTabCtrlItem->iImage;
  if (pTabCtrlItem->mask & TCIF_PARAM) tab.param = pTabCtrlItem->lParam;
  // A position past the end appends: inserting at 9 into three tabs gives index 3.
  const int index = std::min(nItem, static_cast<int>(p->m_tabs.size()));
  p->m_tabs.insert(p->m_tabs.begin() + index, tab);
  // The first tab becomes current by itself. Later, inserting at or before the current tab moves
  // the index along so that the same tab stays selected: with 2 current, an insertion at 1 makes
  // it 3. The parent is not notified.
  if (p->m_current < 0)
    p->m_current = 0;
  else if (index <= p->m_current)
    ++p->m_current;
  p->Refresh();
  return index;
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0); }

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}

// The shorter overloads end here, with the mask saying which arguments count.
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam) {
  TCITEM item{};
  item.mask = nMask;
  // The cast only satisfies the structure's type; the text is read and not written to.
  item.pszText = const_cast<LPTSTR>(lpszItem);
  item.iImage = nImage;
  item.lParam = lParam;
  return InsertItem(nItem, &item);
}

BOOL CTabCtrl::DeleteItem(int nItem) {
  TabPeer* p = PeerOf(this);
  if (p == nullptr || nItem < 0 || nItem >= static_cast<int>(p->m_tabs.size())) return FALSE;
  p->m_tabs.erase(p->m_tabs.begin() + nItem);
  // Keeps the same tab selected when an earlier one goes. Deleting the current tab selects the one
  // that moves into its place, or the one before it at the end: of three tabs with 2 current,
  // deleting 2 leaves 1. When both conditions hold, the index still drops by just one.
  if (nItem < p->m_current || p->m_current >= static_cast<int>(p->m_tabs.size())) --p->m_current;
  if (p->m_tabs.empty()) p->m_current = -1;
  p->Refresh();
  return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
  TabPeer* p = PeerOf(this);
  if (p == nullptr) return FALSE;
  p->m_tabs.clear();
  p->m_current = -1;
  p->Refresh();
  return TRUE;
}

int CTabCtrl::GetItemCount() const {
  TabPeer* p = PeerOf(this);
  return p ? static_cast<int>(p->m_tabs.size()) : 0;
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const {
  TabPeer* p = PeerOf(this);
  if (p == nullptr || pTabCtrlItem == nullptr || nItem < 0 || nItem >= static_cast<int>(p->m_tabs.size())) return FALSE;
  const TabPeer::Tab& t = p->m_tabs[static_cast<size_t>(nItem)];
  // The text is copied out only when the caller supplies a buffer and a positive size for it.
  if ((pTabCtrlItem->mask & TCIF_TEXT) && pTabCtrlItem->pszText && pTabCtrlItem->cchTextMax > 0)
    platform::ui::detail::CopyTextOut(t.text, static_cast<WPARAM>(pTabCtrlItem->cchTextMax),
                                      reinterpret_cast<LPARAM>(pTabCtrlItem->pszText));
  if (pTabCtrlItem->mask & TCIF_IMAGE) pTabCtrlItem->iImage = t.image;
  if (pTabCtrlItem->mask & TCIF_PARAM) pTabCtrlItem->lParam = t.param;
  // Limited to the bits the caller asked about in dwStateMask.
  if (pTabCtrlItem->mask & TCIF_STATE) pTabCtrlItem->dwState = t.state & pTabCtrlItem->dwStateMask;
  return TRUE;
}

BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem) {
  TabPeer* p = PeerOf(this);
  if (p == nullptr || pTabCtrlItem == nullptr || nItem < 0 || nItem >= static_cast<int>(p->m_tabs.size())) return FALSE;
  TabPeer::Tab& t = p->m_tabs[static_cast<size_t>(nItem)];
  // Asking for a text change with a null pointer clears the text.
  if (pTabCtrlItem->mask & TCIF_TEXT) t.text = pTabCtrlItem->pszText ? pTabCtrlItem->pszText : "";
  if (pTabCtrlItem->mask & TCIF_IMAGE) t.image = pTabCtrlItem->iImage;
  if (pTabCtrlItem->mask & TCIF_PARAM) t.param = pTabCtrlItem->lParam;
  // Only bits in the state mask change: state 3 with mask 6 and new value 4 becomes 1 | 4 = 5.
  if (pTabCtrlItem->mask & TCIF_STATE)
    t.state = (t.state & ~pTabCtrlItem->dwStateMask) | (pTabCtrlItem->dwState & pTabCtrlItem->dwStateMask);
  p->Refresh();
  return TRUE;
}

int CTabCtrl::GetCurSel() const {
  TabPeer* p = PeerOf(this);
  return p ? p->m_current : -1;
}

// Sends no notification to the parent, unlike a click. Returns the tab selected before, or -1 when
// refused.
int CTabCtrl::SetCurSel(int nItem) {
  TabPeer* p = PeerOf(this);
  if (p == nullptr || nItem < 0 || nItem >= static_cast<int>(p->m_tabs.size())) return -1;
  const int previous = p->m_current;
  p->m_current = nItem;
  p->Refresh();
  return previous;
}

// Gives the unselected size even for the current tab, without its raise.
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
  TabPeer* p = PeerOf(this);
  if (p == nullptr || lpRect == nullptr || nItem < 0 || nItem >= static_cast<int>(p->m_tabs.size())) return FALSE;
  *lpRect = p->TabRects()[static_cast<size_t>(nItem)];
  return TRUE;
}

void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
  TabPeer* p = PeerOf(this);
  if (p == nullptr || lpRect == nullptr) return;
  // The margins are measured on a large sample rectangle, so the clamping in Display does not
  // distort them when the caller's rectangle is small. With top tabs of height 22 the display area
  // is (2, 22, 998, 998), hence margins of 2, 22, 2 and 2.
  const CRect probe(0, 0, 1000, 1000);
  const CRect inner = p->Display(probe);
  const int left = inner.left - probe.left, top = inner.top - probe.top;
  const int right = probe.right - inner.right, bottom = probe.bottom - inner.bottom;
  // Grows a display area into the window rectangle around it; the other branch applies the same
  // margins the opposite way.
  if (bLarger) {
    lpRect->left -= left, lpRect->top -= top, lpRect->right += right, lpRect->bottom += bottom;
  } else {
    lpRect->left += left, lpRect->top += top, lpRect->right -= right, lpRect->bottom -= bottom;
  }
}

int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const {
  TabPeer* p = PeerOf(this);
  if (p == nullptr || pHitTestInfo == nullptr) return -1;
  const int hit = p->TabAt(wxPoint(pHitTestInfo->pt.x, pHitTestInfo->pt.y));
  // Does not tell the image from the text; a point is either on a tab or nowhere.
  pHitTestInfo->flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
  return hit;
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
  TabPeer* p = PeerOf(this);
  if (p == nullptr) return nullptr;
  CImageList* previous = p->m_images;
  // Only the pointer is kept and the list is not deleted here, so it must live as long as the
  // control uses it. Its icon height can change the tab height, and with it the display area that
  // AdjustRect gives.
  p->m_images = pImageList;
  p->Refresh();
  return previous;
}

CImageList* CTabCtrl::GetImageList() const {
  TabPeer* p = PeerOf(this);
  return p ? p->m_images : nullptr;
}
