// Up-down control, slider and progress bar on the toolkit's spin button, slider and gauge; the positions are
// kept here with Win32's rules.

#include "platform/ui/range_ctrls.h"

#include <wx/gauge.h>
#include <wx/slider.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/control_peer.h"
#include "platform/ui/wx_bridge.h"

namespace {

using platform::ui::detail::ControlPeer;
using platform::ui::detail::CreateRect;

// --- Up-down control --------------------------------------------------------------------------------------------

constexpr int kDefaultLower = 100;  // Win32's default range runs from 100 down to 0
// Upper lies below lower by default, so the up arrow lowers the number until SetRange is called;
// Step handles the direction.
constexpr int kDefaultUpper = 0;
constexpr int kFirstRepeatMs = 500;  // a held arrow repeats after this
constexpr int kRepeatMs = 100;       // and then at this rate

/// The up-down control draws its two arrows itself: the toolkit's spin button needs more room than the
/// templates give it.
class UpDownPeer : public wxWindow, public ControlPeer {
 public:
  // The would-be buddy is noted before Create, because Create adds this window to the parent's
  // children and it would then find itself as the last one.
  UpDownPeer(wxWindow* parent, const CREATESTRUCT& cs) : m_timer(this) {
    // With UDS_AUTOBUDDY the buddy is the control made just before (the parent's last child now).
    if ((cs.style & UDS_AUTOBUDDY) && !parent->GetChildren().empty()) m_autoBuddy = parent->GetChildren().GetLast()->GetData();
    // Hiding before Create makes the window come into being invisible, so it does not flash up at
    // its first position.
    Hide();
    Create(parent, wxID_ANY, CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), wxBORDER_NONE);
    // Paint fills both halves itself, so the background need not be erased first, which avoids
    // flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      e.Skip();
      if (!IsThisEnabled()) return;
      m_pressed = InFirstHalf(e.GetPosition()) ? 1 : 2;
      // Capturing the mouse makes the button-up event arrive here even if the pointer has left the
      // control; otherwise the repeat would not be stopped.
      if (!HasCapture()) CaptureMouse();
      Refresh();
      // The first step comes at once, and the longer first delay keeps a short click from counting
      // twice.
      Step(m_pressed == 1);
      m_timer.StartOnce(kFirstRepeatMs);
    });
    // The second of two quick clicks arrives as a double click instead of a button-down. Without
    // this handler, fast clicking would lose steps.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
      e.Skip();
      if (IsThisEnabled()) Step(InFirstHalf(e.GetPosition()));
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      e.Skip();
      Release();
    });
    // The toolkit requires a window that captures the mouse to handle losing it. Treating the loss
    // as a release also stops the repeat.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { Release(); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (m_pressed == 0) return;
      Step(m_pressed == 1);
      // The one-shot timer is started again after the step has finished, so a slow handler in the
      // parent does not pile up ticks.
      m_timer.StartOnce(kRepeatMs);
    });
  }
  ~UpDownPeer() override { m_timer.Stop(); }
  wxWindow* Window() override { return this; }
  // Clicking an arrow leaves the keyboard focus where it was, typically in the buddy's edit field.
  bool AcceptsFocus() const override { return false; }
  void Attached(CWnd*) override { AttachAutoBuddy(); }

  /// The arrow that points up (or right) was pressed when `up`.
  void Step(bool up) {
    const DWORD style = Style();
    // "Up" means towards m_upper, whichever end is larger. With range 0 to 10 it adds 1; with the
    // default 100 to 0 it takes 50 to 49.
    int delta = (up ? 1 : -1) * (m_upper < m_lower ? -1 : 1);
    // A number typed into the buddy becomes the starting point. If the text is no number, the last
    // position is used.
    ReadBuddy();
    NMUPDOWN nm{};
    nm.iPos = m_pos;
    nm.iDelta = delta;
    // The parent sees the step before it happens: a nonzero answer cancels it, and a changed
    // iDelta replaces the step size.
    if (NotifyParent(nm.hdr, UDN_DELTAPOS) != 0) return;
    delta = nm.iDelta;
    const int low = std::min(m_lower, m_upper), high = std::max(m_lower, m_upper);
    int next = m_pos + delta;
    // In range 0 to 10, a step up from 10 gives 11, which becomes 0 with UDS_WRAP and 10 without.
    // A typed 500 gives 501 and is likewise brought back into the range.
    if (next < low || next > high) {
      if (style & UDS_WRAP)
        next = next < low ? high : low;
      else
        next = std::clamp(next, low, high);
    }
    // At the end of the range nothing moves, so the buddy is not rewritten and the parent gets no
    // message.
    if (next == m_pos) return;
    m_pos = next;
    ShowInBuddy();
    SendScroll(SB_THUMBPOSITION);
  }

  // Writes the position as the buddy's text, but only with UDS_SETBUDDYINT. Base 16 pads to four
  // digits, so 255 becomes 0x00FF, a form ReadBuddy accepts again.
  void ShowInBuddy() {
    CWnd* buddy = platform::ui::CWndFromPeer(m_buddy);
    if (buddy == nullptr || !(Style() & UDS_SETBUDDYINT)) return;
    char text[32];
    if (m_base == 16)
      std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(m_pos));
    else
      std::snprintf(text, sizeof text, "%d", m_pos);
    buddy->SetWindowText(text);
  }

  /// Reads the buddy's number back (UDS_SETBUDDYINT), as Win32 does before it reports the position.
  /// \return false when the buddy holds no number.
  bool ReadBuddy() {
    CWnd* buddy = platform::ui::CWndFromPeer(m_buddy);
    if (buddy == nullptr || !(Style() & UDS_SETBUDDYINT)) return true;
    CString text;
    buddy->GetWindowText(text);
    text.Trim();
    char* end = nullptr;
    const long value = std::strtol(text, &end, m_base == 16 ? 16 : 10);
    // The whole text must be a number: "12a" stops at the letter and fails. Empty text needs its
    // own test, because there strtol also stops at the terminator. On failure m_pos keeps its last
    // value.
    if (text.IsEmpty() || *end != '\0') return false;
    m_pos = static_cast<int>(value);
    return true;
  }

  void SetBuddyWindow(wxWindow* buddy) {
    // The key handler is taken off the old buddy first, or its arrow keys would go on moving this
    // control.
    if (m_buddy != nullptr) m_buddy->Unbind(wxEVT_KEY_DOWN, &UpDownPeer::OnBuddyKey, this);
    m_buddy = buddy;
    if (m_buddy == nullptr) return;
    if (Style() & UDS_ARROWKEYS) m_buddy->Bind(wxEVT_KEY_DOWN, &UpDownPeer::OnBuddyKey, this);
    const DWORD style = Style();
    if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
      // The arrows take their width from the buddy's side and its height.
      const wxRect b = m_buddy->GetRect();
      // A control without a width gets the buddy's height as width, and the arrows take at most
      // half of the buddy. With UDS_ALIGNRIGHT, a buddy at x 10, 100 wide and 20 high, and a
      // control of width 0, w is 20: the buddy shrinks to 80 and the arrows start at x 90.
      const int w = std::min(GetSize().x > 0 ? GetSize().x : b.height, b.width / 2);
      if (style & UDS_ALIGNRIGHT) {
        m_buddy->SetSize(b.x, b.y, b.width - w, b.height);
        SetSize(b.x + b.width - w, b.y, w, b.height);
      } else {
        m_buddy->SetSize(b.x + w, b.y, b.width - w, b.height);
        SetSize(b.x, b.y, w, b.height);
      }
    }
  }

  // Runs from Attached, since SetBuddyWindow depends on the control's style. The candidate is
  // cleared afterwards so that it is used once and cannot displace a buddy set later.
  void AttachAutoBuddy() {
    if (m_autoBuddy != nullptr) SetBuddyWindow(m_autoBuddy);
    m_autoBuddy = nullptr;
  }

  int m_lower = kDefaultLower;
  int m_upper = kDefaultUpper;
  int m_pos = 0;
  int m_base = 10;
  wxWindow* m_buddy = nullptr;

 private:
  bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
  /// The up arrow (vertical) or the right arrow (horizontal) half.
  bool InFirstHalf(const wxPoint& p) const {
    const wxSize size = GetClientSize();
    // Horizontally the first half is the right one: in a width of 30, x from 15 up counts as the
    // first. Paint numbers the halves the same way.
    return Horizontal() ? p.x >= size.x / 2 : p.y < size.y / 2;
  }
  void Release() {
    // A button-up and a lost capture can both end one press; the test lets the first do the work,
    // so the parent gets a single SB_ENDSCROLL per press.
    if (m_pressed == 0) return;
    m_pressed = 0;
    m_timer.Stop();
    if (HasCapture()) ReleaseMouse();
    Refresh();
    SendScroll(SB_ENDSCROLL);
  }
  // Reports to the parent as Win32 does, with the control's handle in lParam. The position has
  // just 16 bits here, so 70000 arrives as 4464; GetPos32 gives the full value.
  void SendScroll(UINT code) {
    CWnd* self = Owner();
    CWnd* parent = self ? self->GetParent() : nullptr;
    if (parent != nullptr)
      parent->SendMessage(Horizontal() ? WM_HSCROLL : WM_VSCROLL,
                          MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(m_pos)), reinterpret_cast<LPARAM>(self->m_hWnd));
  }
  void Paint() {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour arrow = IsThisEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                           : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    const bool horizontal = Horizontal();
    // Half 1 is the up or right arrow and half 2 the other, the same numbers m_pressed uses, so
    // the comparison below finds the held one.
    for (int half = 1; half <= 2; ++half) {
      wxRect r = horizontal ? wxRect(half == 1 ? size.x / 2 : 0, 0, size.x - size.x / 2, size.y)
                            : wxRect(0, half == 1 ? 0 : size.y / 2, size.x, half == 1 ? size.y / 2 : size.y - size.y / 2);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(face));
      dc.DrawRectangle(r);
      const bool down = m_pressed == half;
      // The light and dark edges are swapped for a held arrow, which makes it look pushed in.
      dc.SetPen(wxPen(down ? shadow : light));
      dc.DrawLine(r.x, r.y, r.x + r.width - 1, r.y);
      dc.DrawLine(r.x, r.y, r.x, r.y + r.height - 1);
      dc.SetPen(wxPen(down ? light : shadow));
      dc.DrawLine(r.x + r.width - 1, r.y, r.x + r.width - 1, r.y + r.height);
      dc.DrawLine(r.x, r.y + r.height - 1, r.x + r.width, r.y + r.height - 1);
      const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
      // The arrow is scaled to a quarter of the half's shorter side, but at least one pixel. For
      // an upper half 16 wide and 10 high, k is 2 and the centre (8, 5): the base runs from (6, 6)
      // to (10, 6) and the tip is at (8, 4).
      const int k = std::max(1, std::min(r.width, r.height) / 4);
      wxPoint tri[3];
      if (horizontal) {
        const int s = half == 1 ? 1 : -1;  // right arrow, left arrow
        tri[0] = wxPoint(cx - s * k / 2, cy - k);
        tri[1] = wxPoint(cx - s * k / 2, cy + k);
        tri[2] = wxPoint(cx + s * (k + 1) / 2, cy);
      } else {
        const int s = half == 1 ? -1 : 1;  // up arrow, down arrow
        tri[0] = wxPoint(cx - k, cy - s * k / 2);
        tri[1] = wxPoint(cx + k, cy - s * k / 2);
        tri[2] = wxPoint(cx, cy + s * (k + 1) / 2);
      }
      dc.SetPen(wxPen(arrow));
      dc.SetBrush(wxBrush(arrow));
      dc.DrawPolygon(3, tri);
    }
  }
  // Arrow keys along the control's direction step it and are not passed on, so the buddy does not
  // act on them too. Other keys are skipped and reach the buddy as usual.
  void OnBuddyKey(wxKeyEvent& e) {
    const bool horizontal = Horizontal();
    const int code = e.GetKeyCode();
    if (code == (horizontal ? WXK_RIGHT : WXK_UP)) {
      Step(true);
      return;
    }
    if (code == (horizontal ? WXK_LEFT : WXK_DOWN)) {
      Step(false);
      return;
    }
    e.Skip();
  }

  wxTimer m_timer;
  int m_pressed = 0;  // 0, 1 (first arrow) or 2 (second)
  wxWindow* m_autoBuddy = nullptr;
};

// Null when the peer is missing or of another kind. The CSpinButtonCtrl methods test for that, so
// on a control without its window setters do nothing and getters give a default.
UpDownPeer* UpDownOf(const CWnd* w) { return dynamic_cast<UpDownPeer*>(w->GetPeer()); }

// --- Slider -------------------------------------------------------------------------------------------------------

class TrackBarPeer : public wxSlider, public ControlPeer {
 public:
  TrackBarPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    long style = (cs.style & TBS_VERT) ? wxSL_VERTICAL : wxSL_HORIZONTAL;
    if (cs.style & TBS_AUTOTICKS) style |= wxSL_AUTOTICKS;
    Hide();
    // Starts at position 0 in the range 0 to 100.
    Create(parent, wxID_ANY, 0, 0, 100, CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), style);
    // Builds one handler per event, with its TB_ code captured by value. The position goes along
    // just for the two thumb codes, as in Win32; for the others the high word is 0 and the parent
    // has to ask the control.
    auto forward = [this](UINT code) {
      return [this, code](wxScrollEvent& e) {
        e.Skip();
        Send(code, (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? e.GetPosition() : 0);
      };
    };
    Bind(wxEVT_SCROLL_LINEUP, forward(TB_LINEUP));
    Bind(wxEVT_SCROLL_LINEDOWN, forward(TB_LINEDOWN));
    Bind(wxEVT_SCROLL_PAGEUP, forward(TB_PAGEUP));
    Bind(wxEVT_SCROLL_PAGEDOWN, forward(TB_PAGEDOWN));
    Bind(wxEVT_SCROLL_THUMBTRACK, forward(TB_THUMBTRACK));
    Bind(wxEVT_SCROLL_THUMBRELEASE, forward(TB_THUMBPOSITION));
    Bind(wxEVT_SCROLL_TOP, forward(TB_TOP));
    Bind(wxEVT_SCROLL_BOTTOM, forward(TB_BOTTOM));
    // Sent when a move has ended, after the codes that describe the move itself.
    Bind(wxEVT_SCROLL_CHANGED, forward(TB_ENDTRACK));
  }
  wxWindow* Window() override { return this; }

 private:
  void Send(UINT code, int pos) {
    CWnd* self = Owner();
    CWnd* parent = self ? self->GetParent() : nullptr;
    if (parent != nullptr)
      parent->SendMessage((Style() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
                          MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(self->m_hWnd));
  }
};

TrackBarPeer* TrackBarOf(const CWnd* w) { return dynamic_cast<TrackBarPeer*>(w->GetPeer()); }

// --- Progress bar ---------------------------------------------------------------------------------------------------

class ProgressPeer : public wxGauge, public ControlPeer {
 public:
  ProgressPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    Hide();
    Create(parent, wxID_ANY, 100, CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(),
           (cs.style & PBS_VERTICAL) ? wxGA_VERTICAL : wxGA_HORIZONTAL);
  }
  wxWindow* Window() override { return this; }
  // The gauge counts from 0, so the range is shifted: lower 20, upper 70 and position 45 show as
  // 25 of 50. The span is at least 1, which covers equal limits, and it is set first because the
  // value has to fit it.
  void ShowPosition() {
    const int span = std::max(1, m_upper - m_lower);
    wxGauge::SetRange(span);
    wxGauge::SetValue(std::clamp(m_pos - m_lower, 0, span));
  }
  int m_lower = 0;
  int m_upper = 100;
  int m_pos = 0;
  // The amount StepIt adds until SetStep changes it.
  int m_step = 10;
};

ProgressPeer* ProgressOf(const CWnd* w) { return dynamic_cast<ProgressPeer*>(w->GetPeer()); }

}  // namespace

namespace platform::ui::detail {

wxWindow* CreateUpDownPeer(CWnd*, CREATESTRUCT& cs, wxWindow* parent) {
  auto* peer = new UpDownPeer(parent, cs);
  // The buddy is attached once the control has its window and style (Attached).
  return peer;
}

// The peers are created with plain new because the toolkit's parent window deletes its children.
wxWindow* CreateTrackBarPeer(CWnd*, CREATESTRUCT& cs, wxWindow* parent) { return new TrackBarPeer(parent, cs); }
wxWindow* CreateProgressPeer(CWnd*, CREATESTRUCT& cs, wxWindow* parent) { return new ProgressPeer(parent, cs); }

}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

// --- CSpinButtonCtrl -----------------------------------------------------------------------------------------------

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CSpinButtonCtrl::SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
  UpDownPeer* p = UpDownOf(this);
  if (p == nullptr) return;
  p->m_lower = nLower;
  p->m_upper = nUpper;
  // The position is pulled into the new range: 80 becomes 50 for 0 to 50. min and max are needed
  // because lower may be the larger limit.
  p->m_pos = std::clamp(p->m_pos, std::min(nLower, nUpper), std::max(nLower, nUpper));
}

// Packs upper into the low word and lower into the high word, so the default range gives
// 0x00640000. Limits beyond 16 bits are cut; the other overload returns them whole.
DWORD CSpinButtonCtrl::GetRange() const {
  int lower = 0, upper = 0;
  GetRange(lower, upper);
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(upper), static_cast<WORD>(lower)));
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  UpDownPeer* p = UpDownOf(this);
  lower = p ? p->m_lower : 0;
  upper = p ? p->m_upper : 0;
}

// Clamps, shows the number in the buddy and returns the position before the call. Unlike Step, it
// sends the parent neither UDN_DELTAPOS nor a scroll message.
int CSpinButtonCtrl::SetPos(int nPos) {
  UpDownPeer* p = UpDownOf(this);
  if (p == nullptr) return 0;
  const int previous = p->m_pos;
  p->m_pos = std::clamp(nPos, std::min(p->m_lower, p->m_upper), std::max(p->m_lower, p->m_upper));
  p->ShowInBuddy();
  return previous;
}

int CSpinButtonCtrl::GetPos() const {
  UpDownPeer* p = UpDownOf(this);
  if (p == nullptr) return 0;
  // Win32 packs an error flag in the high word when the buddy's text is no number.
  const bool ok = p->ReadBuddy();
  // The low word holds the position without its sign, so -1 reads as 65535. If the buddy's text is
  // no number, the last position 5 comes back as 0x00010005.
  return ok ? static_cast<int>(static_cast<WORD>(p->m_pos)) : static_cast<int>(MAKELONG(static_cast<WORD>(p->m_pos), 1));
}

int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const {
  UpDownPeer* p = UpDownOf(this);
  if (p == nullptr) return 0;
  // On unreadable text the result is the last valid position, and *lpbError is the sign of the
  // failure. The error pointer may be null.
  const bool ok = p->ReadBuddy();
  if (lpbError != nullptr) *lpbError = ok ? FALSE : TRUE;
  return p->m_pos;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  UpDownPeer* p = UpDownOf(this);
  if (p == nullptr) return nullptr;
  CWnd* previous = platform::ui::CWndFromPeer(p->m_buddy);
  // A null buddy detaches the present one.
  p->SetBuddyWindow(pWndBuddy ? pWndBuddy->GetPeer() : nullptr);
  return previous;
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
  UpDownPeer* p = UpDownOf(this);
  return p ? platform::ui::CWndFromPeer(p->m_buddy) : nullptr;
}

int CSpinButtonCtrl::SetBase(int nBase) {
  UpDownPeer* p = UpDownOf(this);
  // Bases other than 10 and 16 are refused with 0, which cannot be mistaken for a previous base.
  if (p == nullptr || (nBase != 10 && nBase != 16)) return 0;
  const int previous = p->m_base;
  p->m_base = nBase;
  return previous;
}

int CSpinButtonCtrl::GetBase() const {
  UpDownPeer* p = UpDownOf(this);
  return p ? p->m_base : 10;
}

// --- CSliderCtrl -----------------------------------------------------------------------------------------------------

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL) {
  // A maximum below the minimum is raised to it, so 10 to 5 becomes 10 to 10.
  if (TrackBarPeer* p = TrackBarOf(this)) p->wxSlider::SetRange(nMin, std::max(nMin, nMax));
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const {
  TrackBarPeer* p = TrackBarOf(this);
  nMin = p ? p->GetMin() : 0;
  nMax = p ? p->GetMax() : 0;
}

// Both one-sided setters go through SetRange with the other limit as it stands, so the order
// matters. To go from 0..100 to 200..300, setting the minimum first gives 200..200 and then
// 200..300; setting the maximum first also works. To go to -100..-50, the minimum must come first,
// or the maximum is raised to 0.
void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { SetRange(nMin, GetRangeMax(), bRedraw); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { SetRange(GetRangeMin(), nMax, bRedraw); }

int CSliderCtrl::GetRangeMin() const {
  TrackBarPeer* p = TrackBarOf(this);
  return p ? p->GetMin() : 0;
}

int CSliderCtrl::GetRangeMax() const {
  TrackBarPeer* p = TrackBarOf(this);
  return p ? p->GetMax() : 0;
}

void CSliderCtrl::SetPos(int nPos) {
  // Clamped to the current range, so the range has to be set before a position outside the old
  // one.
  if (TrackBarPeer* p = TrackBarOf(this)) p->SetValue(std::clamp(nPos, p->GetMin(), p->GetMax()));
}

int CSliderCtrl::GetPos() const {
  TrackBarPeer* p = TrackBarOf(this);
  return p ? p->GetValue() : 0;
}

void CSliderCtrl::SetTicFreq(int nFreq) {
  if (TrackBarPeer* p = TrackBarOf(this)) p->wxSlider::SetTickFreq(nFreq);
}

int CSliderCtrl::SetPageSize(int nSize) {
  TrackBarPeer* p = TrackBarOf(this);
  if (p == nullptr) return 0;
  const int previous = p->GetPageSize();
  p->wxSlider::SetPageSize(nSize);
  return previous;
}

int CSliderCtrl::GetPageSize() const {
  TrackBarPeer* p = TrackBarOf(this);
  return p ? p->wxSlider::GetPageSize() : 0;
}

int CSliderCtrl::SetLineSize(int nSize) {
  TrackBarPeer* p = TrackBarOf(this);
  if (p == nullptr) return 0;
  const int previous = p->GetLineSize();
  p->wxSlider::SetLineSize(nSize);
  return previous;
}

int CSliderCtrl::GetLineSize() const {
  TrackBarPeer* p = TrackBarOf(this);
  return p ? p->wxSlider::GetLineSize() : 0;
}

// --- CProgressCtrl -----------------------------------------------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }

void CProgressCtrl::SetRange32(int nLower, int nUpper) {
  ProgressPeer* p = ProgressOf(this);
  if (p == nullptr) return;
  p->m_lower = nLower;
  p->m_upper = nUpper;
  // The position is kept if it still fits and otherwise moved to the nearer limit; then the gauge
  // is redrawn with the new span.
  p->m_pos = std::clamp(p->m_pos, std::min(nLower, nUpper), std::max(nLower, nUpper));
  p->ShowPosition();
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  ProgressPeer* p = ProgressOf(this);
  nLower = p ? p->m_lower : 0;
  nUpper = p ? p->m_upper : 0;
}

int CProgressCtrl::SetPos(int nPos) {
  ProgressPeer* p = ProgressOf(this);
  if (p == nullptr) return 0;
  const int previous = p->m_pos;
  p->m_pos = std::clamp(nPos, std::min(p->m_lower, p->m_upper), std::max(p->m_lower, p->m_upper));
  p->ShowPosition();
  return previous;
}

int CProgressCtrl::GetPos() const {
  ProgressPeer* p = ProgressOf(this);
  return p ? p->m_pos : 0;
}

int CProgressCtrl::OffsetPos(int nPos) {
  ProgressPeer* p = ProgressOf(this);
  // Goes through SetPos, so it stops at the limits: 95 plus 10 in 0 to 100 gives 100. The result
  // is the old position, 95.
  return p ? SetPos(p->m_pos + nPos) : 0;
}

int CProgressCtrl::SetStep(int nStep) {
  ProgressPeer* p = ProgressOf(this);
  if (p == nullptr) return 0;
  const int previous = p->m_step;
  p->m_step = nStep;
  return previous;
}

int CProgressCtrl::StepIt() {
  ProgressPeer* p = ProgressOf(this);
  if (p == nullptr) return 0;
  const int previous = p->m_pos;
  int next = p->m_pos + p->m_step;
  const int span = p->m_upper - p->m_lower;
  // Going past the upper limit starts over with the excess: 95 plus 10 in 0 to 100 gives 5.
  // Landing exactly on 100 stays there, so a full bar can be seen. The span test also prevents a
  // division by zero when both limits are equal.
  if (span > 0 && next > p->m_upper) next = p->m_lower + (next - p->m_upper) % span;
  p->m_pos = next;
  p->ShowPosition();
  return previous;
}

// The colour is ignored; the gauge keeps the one the platform gives it.
COLORREF CProgressCtrl::SetBarColor(COLORREF) { return CLR_DEFAULT; }

COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew) {
  ProgressPeer* p = ProgressOf(this);
  // CLR_DEFAULT leaves the background as it is. The result is CLR_DEFAULT in each case, so it
  // cannot be used to restore an earlier colour.
  if (p != nullptr && clrNew != CLR_DEFAULT)
    p->SetBackgroundColour(wxColour(GetRValue(clrNew), GetGValue(clrNew), GetBValue(clrNew)));
  return CLR_DEFAULT;
}
