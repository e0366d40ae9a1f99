// The basic control classes on the toolkit's widgets, the control-peer base, the control registry, the MFC
// control classes and the dialog-item functions of CWnd.

#include "platform/ui/controls.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/gbk.h"
#include "platform/ui/control_peer.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wx_bridge.h"

namespace platform::ui::detail {

// --- Control-peer base -------------------------------------------------------------------------------------------

ControlPeer::~ControlPeer() = default;

// The base claims no message, so a peer without its own override, such as the frame control below,
// leaves everything to the default handling.
bool ControlPeer::ControlProc(CWnd*, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

// Window() is not const, hence the cast; nothing is changed through it. The owner is looked up on
// each call instead of being stored, so a peer sees the CWnd that holds its window now, and null
// once there is none.
CWnd* ControlPeer::Owner() const { return CWndFromPeer(const_cast<ControlPeer*>(this)->Window()); }

// Reads the live style kept with the window, so changes made by BM_SETSTYLE or EM_SETREADONLY show
// at once. It is 0 while no CWnd owns the window, which is why the peers' constructors take their
// bits from cs.style and their event handlers call Style().
DWORD ControlPeer::Style() const {
  CWnd* owner = Owner();
  return owner ? owner->GetStyle() : 0;
}

// A quiet control or one without a parent sends nothing and answers false. The low word of wParam
// carries the control id and the high word the notification code, so both are cut to 16 bits: id
// 1001 with code 0 arrives as 0x000003E9. SendMessage is synchronous, so the parent's handler has
// finished by the time this returns true.
bool ControlPeer::NotifyCommand(UINT code) {
  if (m_quiet) return false;
  CWnd* self = Owner();
  CWnd* parent = self ? self->GetParent() : nullptr;
  if (parent == nullptr) return false;
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(self->GetDlgCtrlID()), static_cast<WORD>(code)),
                      reinterpret_cast<LPARAM>(self->m_hWnd));
  return true;
}

// The header is passed on by address. A caller whose NMHDR begins a larger notification record can
// therefore read back what the parent wrote into it after the call. The three sender fields are
// overwritten here, so the caller need not fill them; 0 is the answer when nothing was sent.
LRESULT ControlPeer::NotifyParent(NMHDR& header, UINT code) {
  if (m_quiet) return 0;
  CWnd* self = Owner();
  CWnd* parent = self ? self->GetParent() : nullptr;
  if (parent == nullptr) return 0;
  header.hwndFrom = self->m_hWnd;
  header.idFrom = static_cast<UINT_PTR>(self->GetDlgCtrlID());
  header.code = code;
  return parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// Win32 controls ask for colours while they paint; here the question is put when something that
// may change the answer happens, such as a new text or a read-only switch. A memory DC carries the
// text colour out and back, and the returned brush carries the background. Peers whose
// ColourMessage is 0 leave before the parent is asked.
void ControlPeer::RefreshColours() {
  if (m_quiet) return;
  const UINT message = ColourMessage();
  CWnd* self = Owner();
  CWnd* parent = self ? self->GetParent() : nullptr;
  if (message == 0 || parent == nullptr || wxTheApp == nullptr) return;
  // Edits and list boxes rest on the window colour, other controls on the dialog face colour. The
  // right default matters because an answer equal to it is treated below as "no colour of its
  // own".
  const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  const COLORREF defaultText = ::GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF defaultBack = ::GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE);
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return;
  // The defaults go into the DC before the message is sent: a parent that leaves the text colour
  // alone then hands back exactly defaultText, and the comparison below sees no change.
  dc.SetTextColor(defaultText);
  dc.SetBkColor(defaultBack);
  const HBRUSH brush = reinterpret_cast<HBRUSH>(
      parent->SendMessage(message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(self->m_hWnd)));
  // Both colours start invalid, which ApplyColours takes as "use the toolkit's default". If the
  // parent answers red text and a brush of the default background, text becomes red and back stays
  // invalid, so the control keeps its theme background.
  wxColour text, back;
  const COLORREF answered = dc.GetTextColor();
  if (answered != defaultText) text = wxColour(GetRValue(answered), GetGValue(answered), GetBValue(answered));
  LOGBRUSH lb{};
  // GetObject has to fill a whole LOGBRUSH before its fields are used, and hatched or pattern
  // brushes are passed over since a single colour cannot show them. The brush is only read and
  // stays with the parent.
  if (brush != nullptr && ::GetObject(brush, sizeof lb, &lb) == static_cast<int>(sizeof lb) && lb.lbStyle == BS_SOLID &&
      lb.lbColor != defaultBack)
    back = wxColour(GetRValue(lb.lbColor), GetGValue(lb.lbColor), GetBValue(lb.lbColor));
  ApplyColours(text, back);
}

// Compares the answer with the colours set on the widget so far, where a widget without its own
// colour counts as wxNullColour. Setting an invalid colour returns the widget to its default, so a
// parent can also take a colour back. The widget is redrawn only after a real change, which keeps
// repeated refreshes from causing needless repaints.
void ControlPeer::ApplyColours(const wxColour& text, const wxColour& back) {
  wxWindow* w = Window();
  const wxColour currentText = w->UseForegroundColour() ? w->GetForegroundColour() : wxNullColour;
  const wxColour currentBack = w->UseBackgroundColour() ? w->GetBackgroundColour() : wxNullColour;
  bool changed = false;
  if (text != currentText) {
    w->SetForegroundColour(text);
    changed = true;
  }
  if (back != currentBack) {
    w->SetBackgroundColour(back);
    changed = true;
  }
  if (changed) w->Refresh();
}

// The peer is known as a toolkit window, while ControlPeer is a second, unrelated base of the
// widget classes; dynamic_cast crosses between the two and gives null for windows that are no
// controls.
ControlPeer* ControlOf(const CWnd* pWnd) {
  return pWnd != nullptr ? dynamic_cast<ControlPeer*>(pWnd->GetPeer()) : nullptr;
}

// Serves WM_GETTEXT, where capacity counts the terminating zero and the answer does not. With room
// for 10 bytes at most 9 bytes of text go out, followed by the zero at out[n]. Capacity 0 must
// leave early, because capacity - 1 would wrap round to a huge size.
LRESULT CopyTextOut(const CString& gbk, WPARAM capacity, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  if (out == nullptr || capacity == 0) return 0;
  const size_t n = platform::GbkClampLength(gbk, static_cast<size_t>(gbk.GetLength()), static_cast<size_t>(capacity) - 1);
  std::memcpy(out, static_cast<const char*>(gbk), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

// Each of the four values is checked for CW_USEDEFAULT by itself, and a negative width or height
// becomes 0, so the toolkit never receives a negative size from here.
wxRect CreateRect(const CREATESTRUCT& cs) {
  auto value = [](int v) { return v == CW_USEDEFAULT ? 0 : v; };
  return wxRect(value(cs.x), value(cs.y), std::max(0, value(cs.cx)), std::max(0, value(cs.cy)));
}

}  // namespace platform::ui::detail

namespace {

using platform::ui::FromWx;
using platform::ui::ToWx;
using platform::ui::detail::ControlPeer;
using platform::ui::detail::CopyTextOut;
using platform::ui::detail::CreateRect;
using platform::ui::detail::TextIn;

/// Case-insensitive comparison of ASCII letters, bytes otherwise (the order Win32's sorted lists give GBK
/// texts, apart from its locale's rules).
int CompareItems(const char* a, const char* b) {
  // Bytes are compared unsigned, so bytes from 0x80 up sort after ASCII. The loop ends at the
  // first difference or at a shared terminating zero, and the sign of the result gives the order:
  // "Abc" against "abd" gives 'c' - 'd' = -1, and "ab" against "AB" gives 0.
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb || ca == 0) return static_cast<int>(ca) - static_cast<int>(cb);
  }
}

// Cuts text to the prefix's length and compares the two without case. An empty prefix matches any
// text, so a prefix search for "" finds the first item it looks at.
bool StartsWithNoCase(const char* text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (std::strlen(text) < n) return false;
  std::string head(text, n);
  return CompareItems(head.c_str(), prefix) == 0;
}

// --- Static ------------------------------------------------------------------------------------------------------

class StaticTextPeer : public wxStaticText, public ControlPeer {
 public:
  StaticTextPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    // Without this flag the label would resize itself to each new text and leave the rectangle it
    // was given.
    long style = wxST_NO_AUTORESIZE;
    switch (cs.style & SS_TYPEMASK) {
      case SS_CENTER: style |= wxALIGN_CENTRE_HORIZONTAL; break;
      case SS_RIGHT: style |= wxALIGN_RIGHT; break;
      default: break;
    }
    if (cs.style & SS_SUNKEN) style |= wxBORDER_SUNKEN;
    // Hiding before Create makes the toolkit build the window hidden, so a control does not flash
    // up empty before its text and style are in place. The other peers here do the same, and the
    // order of the two calls is what counts.
    Hide();
    Create(parent, wxID_ANY, wxString(), CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), style);
  }
  wxWindow* Window() override { return this; }
  UINT ColourMessage() const override { return WM_CTLCOLORSTATIC; }
  // Takes just the text change; reading the text and its length fall through to the default
  // handling.
  bool ControlProc(CWnd*, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
    if (message != WM_SETTEXT) return false;
    const wxString text = ToWx(TextIn(lParam));
    // Without SS_NOPREFIX '&' marks a mnemonic, as the toolkit's labels take it.
    if (Style() & SS_NOPREFIX)
      SetLabelText(text);
    else
      SetLabel(text);
    // The parent is asked again after each new text, so a dialog that chooses the colour by the
    // text, for instance red for a negative amount, gets its choice shown.
    RefreshColours();
    result = TRUE;
    return true;
  }
};

/// Frames, rectangles and etched lines: only their outline (or fill) is drawn, so a dialog's own drawing
/// under them stays visible.
class StaticFramePeer : public wxWindow, public ControlPeer {
 public:
  // m_kind keeps the type bits from creation, so a later style change does not alter what is
  // drawn.
  StaticFramePeer(wxWindow* parent, const CREATESTRUCT& cs) : m_kind(cs.style & SS_TYPEMASK) {
    Hide();
    Create(parent, wxID_ANY, CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), wxBORDER_NONE | wxTRANSPARENT_WINDOW);
    // With this style the toolkit erases nothing before a paint event, so the pixels inside a
    // frame are left to the dialog beneath.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
  }
  wxWindow* Window() override { return this; }
  bool AcceptsFocus() const override { return false; }

 private:
  void Paint() {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    auto colourOf = [](DWORD kind) {
      switch (kind) {
        case SS_BLACKRECT: case SS_BLACKFRAME: return *wxBLACK;
        case SS_WHITERECT: case SS_WHITEFRAME: return *wxWHITE;
        default: return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
      }
    };
    switch (m_kind) {
      case SS_BLACKRECT: case SS_GRAYRECT: case SS_WHITERECT:
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colourOf(m_kind)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        break;
      // An etched line is two pixels thick: a dark line with a light one directly below it, or to
      // its right in the vertical kind. A control only one pixel high shows just the dark half.
      case SS_ETCHEDHORZ:
        dc.SetPen(wxPen(dark));
        dc.DrawLine(0, 0, size.x, 0);
        dc.SetPen(wxPen(light));
        dc.DrawLine(0, 1, size.x, 1);
        break;
      case SS_ETCHEDVERT:
        dc.SetPen(wxPen(dark));
        dc.DrawLine(0, 0, 0, size.y);
        dc.SetPen(wxPen(light));
        dc.DrawLine(1, 0, 1, size.y);
        break;
      // Two outlines shifted by one pixel give the groove. In a 10 by 10 control the dark one
      // covers 0 to 8 and the light one 1 to 9 in both directions, so both fit the client area.
      // The transparent brush keeps the inside unpainted.
      case SS_ETCHEDFRAME:
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(dark));
        dc.DrawRectangle(0, 0, size.x - 1, size.y - 1);
        dc.SetPen(wxPen(light));
        dc.DrawRectangle(1, 1, size.x - 1, size.y - 1);
        break;
      default:
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(colourOf(m_kind)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        break;
    }
  }
  DWORD m_kind;
};

// --- Buttons -----------------------------------------------------------------------------------------------------

/// What every button kind answers: its check state, clicks (BM_CLICK) and style changes.
class ButtonBase : public ControlPeer {
 public:
  // Shared by the button kinds, which differ through the virtual functions below: check messages
  // go to GetCheckState and SetCheckState, a simulated click to Clicked. Kinds without a check
  // state inherit versions that answer unchecked and ignore a set. Text messages are not handled
  // here and reach the default handling.
  bool ControlProc(CWnd* self, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
    switch (message) {
      case BM_GETCHECK: result = static_cast<LRESULT>(GetCheckState()); return true;
      case BM_SETCHECK: SetCheckState(static_cast<UINT>(wParam)); result = 0; return true;
      // The check state takes the low bits and the flags are added on top: a checked button (1)
      // that has the focus (8) answers 9.
      case BM_GETSTATE: {
        UINT state = GetCheckState();
        if (m_pushed) state |= BST_PUSHED;
        if (wxWindow::FindFocus() == Window()) state |= BST_FOCUS;
        result = static_cast<LRESULT>(state);
        return true;
      }
      // The pushed state is just remembered for BM_GETSTATE; the widget's look does not follow it.
      case BM_SETSTATE: m_pushed = wParam != 0; result = 0; return true;
      // Only the low 16 bits belong to the button class; the window style bits above them must
      // survive. Style 0x50010000 with wParam 1 becomes 0x50010001. The widget itself is not
      // rebuilt: what changes is whatever reads Style(), such as the default-button answer and the
      // auto-kind tests.
      case BM_SETSTYLE: {
        platform::ui::detail::WndState* st = self->GetState();
        st->style = (st->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
        result = 0;
        return true;
      }
      case BM_CLICK:
        // A click of the user: a disabled button ignores it.
        if (self->IsWindowEnabled()) Clicked();
        result = 0;
        return true;
      case WM_GETDLGCODE: result = static_cast<LRESULT>(DialogCode()); return true;
      default: return false;
    }
  }
  virtual UINT GetCheckState() const { return BST_UNCHECKED; }
  virtual void SetCheckState(UINT) {}
  /// What a user's click does: the state change of auto kinds, then BN_CLICKED.
  virtual void Clicked() { NotifyCommand(BN_CLICKED); }
  virtual UINT DialogCode() const { return DLGC_BUTTON; }

 private:
  bool m_pushed = false;
};

// A push button holds no state of its own: a toolkit click and BM_CLICK both end in Clicked, which
// reports BN_CLICKED. DialogCode reads the live style, so a button turned into the default button
// by BM_SETSTYLE answers as one from then on.
class PushButtonPeer : public wxButton, public ButtonBase {
 public:
  PushButtonPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    Hide();
    Create(parent, wxID_ANY, wxString(), CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), wxBU_EXACTFIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Clicked(); });
  }
  wxWindow* Window() override { return this; }
  UINT DialogCode() const override {
    return DLGC_BUTTON | ((Style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
  }
};

// Keeps m_state beside the toolkit's own value. The toolkit flips its box on every user click,
// while Win32's plain check boxes leave the change to the program, so m_state is what such a box
// is put back to. Both click paths, the toolkit's event and BM_CLICK, end with BN_CLICKED after
// the state has settled.
class CheckBoxPeer : public wxCheckBox, public ButtonBase {
 public:
  CheckBoxPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    const DWORD kind = cs.style & BS_TYPEMASK;
    long style = 0;
    // The second flag lets the user's clicks reach the third state too; without it only the
    // program could set that state.
    if (kind == BS_3STATE || kind == BS_AUTO3STATE) style |= wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER;
    if (cs.style & BS_LEFTTEXT) style |= wxALIGN_RIGHT;
    Hide();
    Create(parent, wxID_ANY, wxString(), CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), style);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
      // The toolkit has changed the state: an auto kind keeps it, a plain one leaves the change to the program.
      if (IsAuto())
        m_state = GetCheckState();
      else
        SetCheckState(m_state);
      NotifyCommand(BN_CLICKED);
    });
  }
  wxWindow* Window() override { return this; }
  UINT ColourMessage() const override { return WM_CTLCOLORSTATIC; }
  UINT GetCheckState() const override {
    switch (Get3StateValue()) {
      case wxCHK_CHECKED: return BST_CHECKED;
      case wxCHK_UNDETERMINED: return BST_INDETERMINATE;
      default: return BST_UNCHECKED;
    }
  }
  // A two-state box cannot show the undetermined value, so it is shown as checked instead.
  // Set3StateValue raises no toolkit event, so a change by the program sends no BN_CLICKED and the
  // handler above can call this without being entered again.
  void SetCheckState(UINT state) override {
    if (state == BST_INDETERMINATE && !Is3State()) state = BST_CHECKED;
    Set3StateValue(state == BST_CHECKED ? wxCHK_CHECKED : state == BST_INDETERMINATE ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED);
    m_state = state;
  }
  // Runs for BM_CLICK, where the toolkit has not touched the box, so the next state is worked out
  // here: unchecked to checked, then to indeterminate with three states, then back to unchecked. A
  // plain kind stays as it is, and its program reacts to BN_CLICKED.
  void Clicked() override {
    if (IsAuto()) {
      const UINT next = GetCheckState() == BST_UNCHECKED ? BST_CHECKED
                        : (GetCheckState() == BST_CHECKED && Is3State()) ? BST_INDETERMINATE
                                                                          : BST_UNCHECKED;
      SetCheckState(next);
    }
    NotifyCommand(BN_CLICKED);
  }

 private:
  bool IsAuto() const {
    const DWORD kind = Style() & BS_TYPEMASK;
    return kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE;
  }
  UINT m_state = BST_UNCHECKED;
};

class RadioButtonPeer : public wxRadioButton, public ButtonBase {
 public:
  RadioButtonPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    // Win32's group: a button joins the group of the last radio button made before it unless it has WS_GROUP
    // or a control with WS_GROUP lies between them.
    RadioButtonPeer* previous = nullptr;
    bool newGroup = (cs.style & WS_GROUP) != 0;
    if (!newGroup) {
      for (auto node = parent->GetChildren().GetLast(); node; node = node->GetPrevious()) {
        wxWindow* w = node->GetData();
        if (auto* radio = dynamic_cast<RadioButtonPeer*>(w)) {
          previous = radio;
          break;
        }
        CWnd* c = platform::ui::CWndFromPeer(w);
        if (c != nullptr && (c->GetStyle() & WS_GROUP)) break;
      }
      newGroup = previous == nullptr;
    }
    Hide();
    Create(parent, wxID_ANY, wxString(), CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), newGroup ? wxRB_GROUP : 0);
    if (newGroup) {
      // The toolkit always keeps one button of a group on; a hidden button of the group stands for "none".
      m_none = new wxRadioButton(parent, wxID_ANY, wxString(), CreateRect(cs).GetPosition(), wxSize(1, 1));
      m_none->Hide();
      m_none->SetValue(true);
    } else {
      m_none = previous->m_none;
    }
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
      // The toolkit has switched its group to this button.
      if (IsAuto()) {
        m_checked = true;
        ClearOthers();
      }
      ShowGroup();
      NotifyCommand(BN_CLICKED);
    });
  }
  wxWindow* Window() override { return this; }
  UINT ColourMessage() const override { return WM_CTLCOLORSTATIC; }
  UINT GetCheckState() const override { return m_checked ? BST_CHECKED : BST_UNCHECKED; }
  // Changes this button only: as in Win32, BM_SETCHECK does not clear the rest of the group. A
  // caller wanting one choice must clear the others itself, as CWnd::CheckRadioButton does.
  void SetCheckState(UINT state) override {
    m_checked = state == BST_CHECKED;
    ShowGroup();
  }
  // The BM_CLICK path. The toolkit has not switched anything yet, so ShowGroup has to turn this
  // button on; BN_CLICKED comes last, so a handler that reads the group finds the new states.
  void Clicked() override {
    if (IsAuto()) {
      m_checked = true;
      ClearOthers();
      ShowGroup();
    }
    NotifyCommand(BN_CLICKED);
  }
  UINT DialogCode() const override { return DLGC_BUTTON | DLGC_RADIOBUTTON; }

 private:
  bool IsAuto() const { return (Style() & BS_TYPEMASK) == BS_AUTORADIOBUTTON; }
  // Collected from the parent's children on each call, so no member list can go stale when buttons
  // are created or destroyed. Members come in the order of the children.
  std::vector<RadioButtonPeer*> Group() {
    std::vector<RadioButtonPeer*> members;
    for (wxWindow* w : GetParent()->GetChildren())
      if (auto* radio = dynamic_cast<RadioButtonPeer*>(w))
        if (radio->m_none == m_none) members.push_back(radio);
    return members;
  }
  /// Clears the other auto radio buttons of the group.
  void ClearOthers() {
    for (RadioButtonPeer* radio : Group())
      if (radio != this && radio->IsAuto()) radio->m_checked = false;
  }
  /// Shows the group's states: the toolkit shows one button on, the last checked one or none.
  void ShowGroup() {
    wxRadioButton* on = m_none;
    for (RadioButtonPeer* radio : Group())
      if (radio->m_checked && (on == m_none || radio == this)) on = radio;
    if (!on->GetValue()) on->SetValue(true);
  }
  bool m_checked = false;
  wxRadioButton* m_none = nullptr;
};

// Win32 counts a group box as a button, so it shares the button messages, but it does nothing when
// clicked, takes no focus and tells the dialog code that it is a static.
class GroupBoxPeer : public wxStaticBox, public ButtonBase {
 public:
  GroupBoxPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    Hide();
    Create(parent, wxID_ANY, wxString(), CreateRect(cs).GetPosition(), CreateRect(cs).GetSize());
  }
  wxWindow* Window() override { return this; }
  UINT ColourMessage() const override { return WM_CTLCOLORSTATIC; }
  void Clicked() override {}
  UINT DialogCode() const override { return DLGC_STATIC; }
  bool AcceptsFocus() const override { return false; }
};

// --- Edit ------------------------------------------------------------------------------------------------------------

/// Byte offset in GBK text (lines ending "\r\n" in multi-line edits) to the toolkit's character position, and
/// back.
long PositionOfByte(const CString& gbk, int byte) {
  // A line end "\r\n" is two bytes but one toolkit position, and a two-byte character is one
  // position as well. In "a\r\nb" byte 3 gives position 2, the place before 'b'. A negative offset
  // or one past the end means the end of the text, and an offset inside a character or line end
  // counts as the position after it.
  const char* begin = gbk;
  const char* end = begin + gbk.GetLength();
  if (byte < 0 || byte > gbk.GetLength()) byte = gbk.GetLength();
  long pos = 0;
  for (const char* p = begin; p < begin + byte && p < end;) {
    if (p[0] == '\r' && p + 1 < end && p[1] == '\n') {
      p += 2;
    } else {
      p = platform::GbkNextChar(p, end);
    }
    ++pos;
  }
  return pos;
}

// The inverse walk: in "a\r\nb" position 2 gives byte 3. A position past the end stops at the
// text's length. It must step in the same way as PositionOfByte, or a selection read and set again
// would move.
int ByteOfPosition(const CString& gbk, long position) {
  const char* begin = gbk;
  const char* end = begin + gbk.GetLength();
  const char* p = begin;
  for (long i = 0; i < position && p < end; ++i) {
    if (p[0] == '\r' && p + 1 < end && p[1] == '\n')
      p += 2;
    else
      p = platform::GbkNextChar(p, end);
  }
  return static_cast<int>(p - begin);
}

// Puts '\r' before a '\n' that has none and leaves ready pairs alone: "a\nb" becomes "a\r\nb", and
// "a\r\nb" stays. Walking by bytes is sound for GBK, since the second byte of a character is 0x40
// or higher and cannot be a '\n'.
CString ToCrLf(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// Programs count in GBK bytes with "\r\n" line ends, the widget in characters with "\n". Text
// going in loses its '\r', text coming out gets it back, and selections are converted through the
// two functions above on the text that Text() gives. The modified flag and the length limit are
// kept here, because the messages ask for them in Win32's terms.
class EditPeer : public wxTextCtrl, public ControlPeer {
 public:
  EditPeer(wxWindow* parent, const CREATESTRUCT& cs) : m_multiline((cs.style & ES_MULTILINE) != 0) {
    long style = 0;
    if (m_multiline) style |= wxTE_MULTILINE;
    if (cs.style & ES_READONLY) style |= wxTE_READONLY;
    if (cs.style & ES_PASSWORD) style |= wxTE_PASSWORD;
    if ((cs.style & 0x3) == ES_CENTER) style |= wxTE_CENTRE;
    if ((cs.style & 0x3) == ES_RIGHT) style |= wxTE_RIGHT;
    // A multi-line edit without ES_AUTOHSCROLL breaks lines at words instead of scrolling
    // sideways.
    if (m_multiline && !(cs.style & ES_AUTOHSCROLL)) style |= wxTE_WORDWRAP;
    if (!(cs.style & WS_BORDER) && !(cs.dwExStyle & WS_EX_CLIENTEDGE)) style |= wxBORDER_NONE;
    // A single-line edit with ES_WANTRETURN is a command line: Enter and Tab reach its key-down handler
    // instead of pressing a default button or moving the focus, and a Tab is never typed into it.
    m_wantKeys = !m_multiline && (cs.style & ES_WANTRETURN) != 0;
    if (m_wantKeys) style |= wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB;
    Hide();
    Create(parent, wxID_ANY, wxString(), CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), style);
    // Runs for typing and for program calls that raise the toolkit's text event, so WM_SETTEXT has
    // to reset m_modified after its change. EN_UPDATE goes out before EN_CHANGE, the order Win32
    // programs expect.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      m_modified = true;
      NotifyCommand(EN_UPDATE);
      NotifyCommand(EN_CHANGE);
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
      NotifyCommand(EN_SETFOCUS);
      // Skip passes the event on to the toolkit, which needs it for its own focus handling such as
      // the caret; without it the edit would not work properly with the focus.
      e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      NotifyCommand(EN_KILLFOCUS);
      e.Skip();
    });
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
      // ES_NUMBER takes digits only (and the editing keys).
      const int c = e.GetUnicodeKey();
      // Returning without Skip swallows the key. Codes below 32 pass, so that editing keys such as
      // Backspace keep working, and WXK_NONE marks keys that stand for no character.
      if ((Style() & ES_NUMBER) && c != WXK_NONE && c >= 32 && !(c >= '0' && c <= '9')) return;
      if (m_wantKeys && (e.GetKeyCode() == WXK_TAB || e.GetKeyCode() == WXK_RETURN)) return;
      e.Skip();
    });
  }
  wxWindow* Window() override { return this; }
  // A read-only or disabled edit asks with the static message, as in Win32, so RefreshColours then
  // measures the answer against the dialog face colour and not the window colour.
  UINT ColourMessage() const override {
    return ((Style() & ES_READONLY) || !IsThisEnabled()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  }

  /// The text as Win32 gives it (lines ending "\r\n" in a multi-line edit).
  CString Text() const {
    const CString gbk = FromWx(GetValue());
    return m_multiline ? ToCrLf(gbk) : gbk;
  }

  bool ControlProc(CWnd* self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (message) {
      // The line ends are reduced first, because Text() adds the '\r' again. SetValue raises the
      // text event, whose handler sets m_modified, so clearing the flag has to come after it: a
      // text set by the program does not count as the user's change.
      case WM_SETTEXT: {
        CString text(TextIn(lParam));
        text.Replace("\r\n", "\n");
        // A single-line edit reports the new text with EN_CHANGE; a multi-line one does not (as in Win32).
        if (m_multiline)
          ChangeValue(ToWx(text));
        else
          SetValue(ToWx(text));
        m_modified = false;
        RefreshColours();
        result = TRUE;
        return true;
      }
      case WM_GETTEXTLENGTH: result = Text().GetLength(); return true;
      case WM_GETTEXT: result = CopyTextOut(Text(), wParam, lParam); return true;
      // The packed answer holds 16 bits for each end, so an offset of 65536 or more is complete
      // only through the two pointers. In a multi-line "a\r\nb" with the first two positions
      // selected, the ends are 0 and 3. Either pointer may be null.
      case EM_GETSEL: {
        long from = 0, to = 0;
        GetSelection(&from, &to);
        const CString text = Text();
        const DWORD start = static_cast<DWORD>(ByteOfPosition(text, from));
        const DWORD stop = static_cast<DWORD>(ByteOfPosition(text, to));
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = stop;
        result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(stop)));
        return true;
      }
      // Start -1 selects nothing and puts the caret at the end of the text. A negative stop means
      // the end of the text, so (0, -1) selects everything. Ends given in reverse are put in order
      // first: (5, 2) selects the same text as (2, 5).
      case EM_SETSEL: {
        const int start = static_cast<int>(static_cast<intptr_t>(wParam));
        const int stop = static_cast<int>(lParam);
        if (start == -1) {
          SetInsertionPointEnd();
        } else {
          const CString text = Text();
          const long from = PositionOfByte(text, start);
          const long to = stop < 0 ? GetLastPosition() : PositionOfByte(text, stop);
          SetSelection(std::min(from, to), std::max(from, to));
        }
        result = 0;
        return true;
      }
      case EM_REPLACESEL: {
        CString text(TextIn(lParam));
        text.Replace("\r\n", "\n");
        WriteText(ToWx(text));
        result = 0;
        return true;
      }
      case WM_CLEAR: RemoveSelection(); result = 0; return true;
      case WM_CUT: Cut(); result = 0; return true;
      case WM_COPY: Copy(); result = 0; return true;
      case WM_PASTE: Paste(); result = 0; return true;
      case EM_UNDO: case WM_UNDO: result = CanUndo() ? (Undo(), TRUE) : FALSE; return true;
      case EM_CANUNDO: result = CanUndo(); return true;
      // In a multi-line edit the number is only remembered for EM_GETLIMITTEXT; the toolkit's
      // maximum is set for single-line edits alone. With 0, which lifts the toolkit's maximum,
      // EM_GETLIMITTEXT answers the large default of the edit's kind.
      case EM_LIMITTEXT:
        m_limit = static_cast<int>(wParam);
        if (!m_multiline) SetMaxLength(static_cast<unsigned long>(m_limit));
        result = 0;
        return true;
      case EM_GETLIMITTEXT: result = m_limit > 0 ? m_limit : (m_multiline ? 0xFFFFFFFF : 0x7FFFFFFE); return true;
      // The style bit has to follow the widget and be set before RefreshColours, because
      // ColourMessage decides from it which question the parent is asked.
      case EM_SETREADONLY: {
        SetEditable(wParam == 0);
        platform::ui::detail::WndState* st = self->GetState();
        st->style = wParam ? (st->style | ES_READONLY) : (st->style & ~ES_READONLY);
        RefreshColours();
        result = TRUE;
        return true;
      }
      case EM_GETMODIFY: result = m_modified ? TRUE : FALSE; return true;
      case EM_SETMODIFY: m_modified = wParam != 0; result = 0; return true;
      case EM_GETLINECOUNT: result = std::max(1, GetNumberOfLines()); return true;
      // Only a multi-line edit with a non-zero line count scrolls; the character count in wParam
      // is not used, and TRUE is answered either way.
      case EM_LINESCROLL:
        if (m_multiline && lParam != 0) {
          // Text set just before is laid out only later, so a scroll by lines now stops at the height the
          // toolkit knew before. A scroll that reaches the last line asks for that line to be shown instead,
          // which the toolkit carries out once the text is laid out.
          const int lines = std::max(1, GetNumberOfLines());
          long column = 0, first = 0;
          PositionToXY(HitTestPos(wxPoint(2, 2)), &column, &first);
          if (lParam > 0 && first + static_cast<long>(lParam) >= lines - 1) {
            ShowPosition(XYToPosition(0, lines - 1));
          } else {
            ScrollLines(static_cast<int>(lParam));
          }
        }
        result = TRUE;
        return true;
      // The line shown at a point two pixels inside the top left corner; counted from 0.
      case EM_GETFIRSTVISIBLELINE: {
        long x = 0, y = 0;
        PositionToXY(HitTestPos(wxPoint(2, 2)), &x, &y);
        result = y;
        return true;
      }
      case EM_GETLINE: {
        // wParam: line; lParam: buffer whose first WORD holds its size.
        char* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr) return result = 0, true;
        // The size has to be read before the copy, since the text overwrites the same bytes. No
        // terminating zero is written, so the caller must go by the returned length.
        WORD capacity = 0;
        std::memcpy(&capacity, buffer, sizeof capacity);
        const CString line = FromWx(GetLineText(static_cast<long>(wParam)));
        const size_t n = platform::GbkClampLength(line, static_cast<size_t>(line.GetLength()), capacity);
        std::memcpy(buffer, static_cast<const char*>(line), n);
        result = static_cast<LRESULT>(n);
        return true;
      }
      case EM_SCROLLCARET: ShowPosition(GetInsertionPoint()); result = TRUE; return true;
      // Tells the dialog code which keys stay with the edit. A multi-line edit with ES_WANTRETURN
      // asks for all of them, so Enter makes a new line instead of pressing the default button.
      case WM_GETDLGCODE: {
        UINT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        if (m_multiline && (Style() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
        result = static_cast<LRESULT>(code);
        return true;
      }
      default: return false;
    }
  }

 private:
  // pos keeps 0 when the hit test gives no position, so callers then work from the start of the
  // text.
  long HitTestPos(const wxPoint& p) const {
    long pos = 0;
    HitTest(p, &pos);
    return pos;
  }
  bool m_multiline;
  bool m_wantKeys = false;
  bool m_modified = false;
  int m_limit = 0;
};

// --- Combo boxes and list boxes ------------------------------------------------------------------------------------

/// The item list of combo and list boxes: sorted insertion, item data, searches.
class ItemListPeer : public ControlPeer {
 public:
  virtual wxItemContainer& Items() = 0;
  virtual bool Sorted() const = 0;
  virtual int ErrorValue() const = 0;

  // Returns the index where the item landed. An index outside 0 to count appends, which is how the
  // add messages use it with -1. A sorted list ignores the index and walks past items that are
  // less or equal, so equal texts keep their order of insertion: "bob" put into "apple", "Bob",
  // "cat" lands at 2. New items carry null item data.
  int InsertText(int index, const char* text) {
    wxItemContainer& items = Items();
    const int count = static_cast<int>(items.GetCount());
    if (index < 0 || index > count) index = count;
    if (Sorted()) {
      index = 0;
      while (index < count && CompareItems(FromWx(items.GetString(static_cast<unsigned>(index))), text) <= 0) ++index;
    }
    items.Insert(ToWx(text), static_cast<unsigned>(index), static_cast<void*>(nullptr));
    return index;
  }
  // Looks at each item once, beginning after startAfter and wrapping round: with 4 items and
  // startAfter 2 the order is 3, 0, 1, 2, so the starting item itself comes last. A startAfter
  // outside the list, such as -1, begins at 0. The empty list leaves early, which also keeps the
  // remainder below from dividing by 0. Case of ASCII letters is ignored in both modes.
  int Find(int startAfter, const char* text, bool exact) {
    wxItemContainer& items = Items();
    const int count = static_cast<int>(items.GetCount());
    if (count == 0) return ErrorValue();
    const int start = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int k = 0; k < count; ++k) {
      const int i = (start + k) % count;
      const CString item = FromWx(items.GetString(static_cast<unsigned>(i)));
      if (exact ? CompareItems(item, text) == 0 : StartsWithNoCase(item, text)) return i;
    }
    return ErrorValue();
  }
  // The index is compared unsigned, so a negative number passed in wParam becomes huge and fails
  // the test. Handlers rely on this check before they touch the container, which does not accept a
  // bad index.
  bool InRange(WPARAM index) { return static_cast<size_t>(index) < Items().GetCount(); }
  CString ItemText(WPARAM index) { return FromWx(Items().GetString(static_cast<unsigned>(index))); }
};

// Answers the CB_ messages for both combo kinds. Items go through the container that Items()
// gives, while selection and field text go through the virtual functions, since a pick-only list
// has no editable field. CB_ERR is -1, so it cannot be mistaken for an index.
class ComboBase : public ItemListPeer {
 public:
  int ErrorValue() const override { return CB_ERR; }
  bool Sorted() const override { return (Style() & CBS_SORT) != 0; }
  virtual int Selection() = 0;
  virtual void Select(int index) = 0;
  virtual CString EditText() = 0;
  virtual void SetEditText(const char* text) = 0;

  bool ControlProc(CWnd*, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    wxItemContainer& items = Items();
    switch (message) {
      case CB_ADDSTRING: result = InsertText(-1, TextIn(lParam)); return true;
      case CB_INSERTSTRING: result = InsertText(static_cast<int>(static_cast<intptr_t>(wParam)), TextIn(lParam)); return true;
      case CB_DELETESTRING:
        if (!InRange(wParam)) return result = CB_ERR, true;
        items.Delete(static_cast<unsigned>(wParam));
        result = static_cast<LRESULT>(items.GetCount());
        return true;
      case CB_RESETCONTENT: items.Clear(); result = CB_OKAY; return true;
      case CB_GETCOUNT: result = static_cast<LRESULT>(items.GetCount()); return true;
      case CB_GETCURSEL: result = Selection(); return true;
      // An index out of range, -1 included, clears the selection and answers CB_ERR. A program
      // clears it on purpose with -1 and has to expect that answer.
      case CB_SETCURSEL: {
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (index < 0 || !InRange(wParam)) {
          Select(-1);
          result = CB_ERR;
        } else {
          Select(index);
          result = index;
        }
        return true;
      }
      case CB_GETLBTEXT:
        if (!InRange(wParam)) return result = CB_ERR, true;
        {
          const CString t = ItemText(wParam);
          // The message carries no buffer size: the caller must provide the length from
          // CB_GETLBTEXTLEN plus one byte for the zero, which is copied too. The answer leaves the
          // zero out.
          char* out = reinterpret_cast<char*>(lParam);
          if (out != nullptr) std::memcpy(out, static_cast<const char*>(t), static_cast<size_t>(t.GetLength()) + 1);
          result = t.GetLength();
        }
        return true;
      case CB_GETLBTEXTLEN: result = InRange(wParam) ? ItemText(wParam).GetLength() : CB_ERR; return true;
      case CB_FINDSTRING: result = Find(static_cast<int>(static_cast<intptr_t>(wParam)), TextIn(lParam), false); return true;
      case CB_FINDSTRINGEXACT: result = Find(static_cast<int>(static_cast<intptr_t>(wParam)), TextIn(lParam), true); return true;
      case CB_SELECTSTRING: {
        const int i = Find(static_cast<int>(static_cast<intptr_t>(wParam)), TextIn(lParam), false);
        // Without a match the selection stays as it was, and CB_ERR is the answer.
        if (i != CB_ERR) Select(i);
        result = i;
        return true;
      }
      case CB_GETITEMDATA:
        result = InRange(wParam) ? reinterpret_cast<LRESULT>(items.GetClientData(static_cast<unsigned>(wParam))) : CB_ERR;
        return true;
      case CB_SETITEMDATA:
        if (!InRange(wParam)) return result = CB_ERR, true;
        items.SetClientData(static_cast<unsigned>(wParam), reinterpret_cast<void*>(lParam));
        result = CB_OKAY;
        return true;
      case WM_GETTEXTLENGTH: result = EditText().GetLength(); return true;
      case WM_GETTEXT: result = CopyTextOut(EditText(), wParam, lParam); return true;
      case WM_SETTEXT: SetEditText(TextIn(lParam)); result = TRUE; return true;
      case CB_LIMITTEXT: result = TRUE; return true;
      case CB_SHOWDROPDOWN: result = TRUE; return true;
      case CB_GETDROPPEDSTATE: result = FALSE; return true;
      case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
      default: return false;
    }
  }
};

/// CBS_DROPDOWNLIST: pick only.
class ChoicePeer : public wxChoice, public ComboBase {
 public:
  ChoicePeer(wxWindow* parent, const CREATESTRUCT& cs) {
    Hide();
    const wxRect r = CreateRect(cs);
    Create(parent, wxID_ANY, r.GetPosition(), wxSize(r.width, -1));
    // A template's height for a combo box includes its dropped list, while the widget's height is
    // that of the closed field. So the height is cut to what the widget likes best: 120 with a
    // best height of 25 becomes 25, and a lower 18 stays 18. Creating with height -1 lets the
    // toolkit choose until then.
    SetSize(r.x, r.y, r.width, std::min(r.height, GetBestSize().y));
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
      NotifyCommand(CBN_SELENDOK);
      NotifyCommand(CBN_SELCHANGE);
    });
  }
  wxWindow* Window() override { return this; }
  wxItemContainer& Items() override { return *this; }
  int Selection() override { return GetSelection() == wxNOT_FOUND ? CB_ERR : GetSelection(); }
  void Select(int index) override { SetSelection(index < 0 ? wxNOT_FOUND : index); }
  CString EditText() override { return Selection() == CB_ERR ? CString() : FromWx(GetString(static_cast<unsigned>(Selection()))); }
  // There is no free text here: WM_SETTEXT picks the first item that equals the text without
  // regard to case, and leaves the selection alone if none does.
  void SetEditText(const char* text) override {
    const int i = Find(-1, text, true);
    if (i != CB_ERR) Select(i);
  }
};

/// CBS_DROPDOWN and CBS_SIMPLE: an edit field with a list.
class ComboPeer : public wxComboBox, public ComboBase {
 public:
  ComboPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    Hide();
    const wxRect r = CreateRect(cs);
    Create(parent, wxID_ANY, wxString(), r.GetPosition(), wxSize(r.width, -1), 0, nullptr, 0);
    SetSize(r.x, r.y, r.width, std::min(r.height, GetBestSize().y));
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
      m_selecting = true;
      NotifyCommand(CBN_SELENDOK);
      NotifyCommand(CBN_SELCHANGE);
      m_selecting = false;
    });
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      if (m_selecting || m_programText) return;
      NotifyCommand(CBN_EDITUPDATE);
      NotifyCommand(CBN_EDITCHANGE);
    });
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { NotifyCommand(CBN_DROPDOWN); });
    Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { NotifyCommand(CBN_CLOSEUP); });
  }
  wxWindow* Window() override { return this; }
  wxItemContainer& Items() override { return *static_cast<wxItemContainer*>(this); }
  int Selection() override { return GetSelection() == wxNOT_FOUND ? CB_ERR : GetSelection(); }
  // Clearing the selection also empties the field, as CB_SETCURSEL with -1 does in Win32. The flag
  // must surround the toolkit calls, or a text event they raise would reach the parent as an edit
  // by the user.
  void Select(int index) override {
    m_programText = true;
    if (index < 0) {
      SetSelection(wxNOT_FOUND);
      ChangeValue(wxString());
    } else {
      SetSelection(index);
    }
    m_programText = false;
  }
  CString EditText() override { return FromWx(GetValue()); }
  void SetEditText(const char* text) override {
    m_programText = true;
    ChangeValue(ToWx(text));
    m_programText = false;
  }

 private:
  bool m_selecting = false;
  bool m_programText = false;
};

// Answers the LB_ messages on the shared item list. Messages whose meaning depends on the
// selection mode look at the multiple flag, and the notifications go out just when the style has
// LBS_NOTIFY.
class ListBoxPeer : public wxListBox, public ItemListPeer {
 public:
  ListBoxPeer(wxWindow* parent, const CREATESTRUCT& cs) {
    // The later test wins: a style with both LBS_MULTIPLESEL and LBS_EXTENDEDSEL gives the
    // extended mode. The horizontal scroll bar is then added to whichever mode was chosen.
    long style = wxLB_SINGLE;
    if (cs.style & LBS_MULTIPLESEL) style = wxLB_MULTIPLE;
    if (cs.style & LBS_EXTENDEDSEL) style = wxLB_EXTENDED;
    if (cs.style & WS_HSCROLL) style |= wxLB_HSCROLL;
    Hide();
    Create(parent, wxID_ANY, CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), 0, nullptr, style);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
      if (Style() & LBS_NOTIFY) NotifyCommand(LBN_SELCHANGE);
    });
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
      if (Style() & LBS_NOTIFY) NotifyCommand(LBN_DBLCLK);
    });
  }
  wxWindow* Window() override { return this; }
  wxItemContainer& Items() override { return *this; }
  bool Sorted() const override { return (Style() & LBS_SORT) != 0; }
  int ErrorValue() const override { return LB_ERR; }
  UINT ColourMessage() const override { return WM_CTLCOLORLISTBOX; }

  bool ControlProc(CWnd*, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    const bool multiple = HasMultipleSelection();
    switch (message) {
      case LB_ADDSTRING: result = InsertText(-1, TextIn(lParam)); return true;
      case LB_INSERTSTRING: result = InsertText(static_cast<int>(static_cast<intptr_t>(wParam)), TextIn(lParam)); return true;
      case LB_DELETESTRING:
        if (!InRange(wParam)) return result = LB_ERR, true;
        Delete(static_cast<unsigned>(wParam));
        result = static_cast<LRESULT>(GetCount());
        return true;
      case LB_RESETCONTENT: Clear(); result = 0; return true;
      case LB_GETCOUNT: result = static_cast<LRESULT>(GetCount()); return true;
      case LB_GETCURSEL:
        if (multiple) {
          const int focus = GetSelection();
          result = focus == wxNOT_FOUND ? LB_ERR : focus;
        } else {
          result = GetSelection() == wxNOT_FOUND ? LB_ERR : GetSelection();
        }
        return true;
      // Meant for single-selection lists; one with multiple selection answers LB_ERR and is left
      // unchanged. A valid index is also scrolled into view.
      case LB_SETCURSEL: {
        const int index = static_cast<int>(static_cast<intptr_t>(wParam));
        if (multiple) return result = LB_ERR, true;
        if (index < 0 || !InRange(wParam)) {
          SetSelection(wxNOT_FOUND);
          result = index < 0 ? 0 : LB_ERR;
        } else {
          SetSelection(index);
          EnsureVisible(index);
          result = index;
        }
        return true;
      }
      case LB_GETSEL: result = InRange(wParam) ? (IsSelected(static_cast<int>(wParam)) ? 1 : 0) : LB_ERR; return true;
      case LB_SETSEL: {
        // lParam the item (-1: all), wParam select or clear.
        const int index = static_cast<int>(lParam);
        if (index == -1) {
          for (unsigned i = 0; i < GetCount(); ++i) wParam ? Select(static_cast<int>(i)) : Deselect(static_cast<int>(i));
        } else if (static_cast<unsigned>(index) < GetCount()) {
          wParam ? Select(index) : Deselect(index);
        } else {
          return result = LB_ERR, true;
        }
        result = 0;
        return true;
      }
      case LB_GETSELCOUNT: {
        if (!multiple) return result = LB_ERR, true;
        wxArrayInt selections;
        result = GetSelections(selections);
        return true;
      }
      case LB_GETSELITEMS: {
        if (!multiple) return result = LB_ERR, true;
        wxArrayInt selections;
        GetSelections(selections);
        int* out = reinterpret_cast<int*>(lParam);
        // Copies no more than the wParam entries the caller has room for: 5 selected items with
        // room for 3 give 3 indices and the answer 3.
        const size_t n = std::min(selections.size(), static_cast<size_t>(wParam));
        for (size_t i = 0; i < n && out != nullptr; ++i) out[i] = selections[i];
        result = static_cast<LRESULT>(n);
        return true;
      }
      case LB_GETTEXT:
        if (!InRange(wParam)) return result = LB_ERR, true;
        {
          const CString t = ItemText(wParam);
          // As with the combo box, the buffer must hold LB_GETTEXTLEN plus one byte, since no size
          // comes with the message.
          char* out = reinterpret_cast<char*>(lParam);
          if (out != nullptr) std::memcpy(out, static_cast<const char*>(t), static_cast<size_t>(t.GetLength()) + 1);
          result = t.GetLength();
        }
        return true;
      case LB_GETTEXTLEN: result = InRange(wParam) ? ItemText(wParam).GetLength() : LB_ERR; return true;
      case LB_FINDSTRING: result = Find(static_cast<int>(static_cast<intptr_t>(wParam)), TextIn(lParam), false); return true;
      case LB_FINDSTRINGEXACT: result = Find(static_cast<int>(static_cast<intptr_t>(wParam)), TextIn(lParam), true); return true;
      case LB_SELECTSTRING: {
        const int i = Find(static_cast<int>(static_cast<intptr_t>(wParam)), TextIn(lParam), false);
        // A list with multiple selection is searched but not changed; the answer is still the
        // index found.
        if (i != LB_ERR && !multiple) SetSelection(i);
        result = i;
        return true;
      }
      case LB_GETITEMDATA:
        result = InRange(wParam) ? reinterpret_cast<LRESULT>(GetClientData(static_cast<unsigned>(wParam))) : LB_ERR;
        return true;
      case LB_SETITEMDATA:
        if (!InRange(wParam)) return result = LB_ERR, true;
        SetClientData(static_cast<unsigned>(wParam), reinterpret_cast<void*>(lParam));
        result = 0;
        return true;
      case LB_GETTOPINDEX: result = std::max(0, GetTopItem()); return true;
      case LB_SETTOPINDEX:
        if (!InRange(wParam)) return result = LB_ERR, true;
        SetFirstItem(static_cast<int>(wParam));
        result = 0;
        return true;
      case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
      default: return false;
    }
  }
};

// --- Scroll bars ------------------------------------------------------------------------------------------------

class ScrollBarPeer : public wxScrollBar, public ControlPeer {
 public:
  ScrollBarPeer(wxWindow* parent, const CREATESTRUCT& cs) : m_vertical((cs.style & SBS_VERT) != 0) {
    Hide();
    Create(parent, wxID_ANY, CreateRect(cs).GetPosition(), CreateRect(cs).GetSize(), m_vertical ? wxSB_VERTICAL : wxSB_HORIZONTAL);
    SetScrollbar(0, 1, 101, 10);
    // Makes one handler per scroll code. Only the two thumb codes move m_pos; for line, page and
    // end steps the toolkit's new place is sent along, but the held position stays until the
    // program sets another.
    auto forward = [this](UINT code) {
      return [this, code](wxScrollEvent& e) {
        const int pos = e.GetPosition() + m_min;
        if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) m_pos = pos;
        Send(code, pos);
      };
    };
    Bind(wxEVT_SCROLL_LINEUP, forward(SB_LINEUP));
    Bind(wxEVT_SCROLL_LINEDOWN, forward(SB_LINEDOWN));
    Bind(wxEVT_SCROLL_PAGEUP, forward(SB_PAGEUP));
    Bind(wxEVT_SCROLL_PAGEDOWN, forward(SB_PAGEDOWN));
    Bind(wxEVT_SCROLL_THUMBTRACK, forward(SB_THUMBTRACK));
    Bind(wxEVT_SCROLL_THUMBRELEASE, forward(SB_THUMBPOSITION));
    Bind(wxEVT_SCROLL_TOP, forward(SB_TOP));
    Bind(wxEVT_SCROLL_BOTTOM, forward(SB_BOTTOM));
  }
  wxWindow* Window() override { return this; }
  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  // The range is one more than the distance, because the toolkit's last position is range minus
  // thumb size: for 10 to 50 at 20 the bar gets position 10 and range 41, so its last position 40
  // stands for 50.
  void Show_() { SetScrollbar(m_pos - m_min, 1, m_max - m_min + 1, 10); }

 private:
  void Send(UINT code, int pos) {
    CWnd* self = Owner();
    CWnd* parent = self ? self->GetParent() : nullptr;
    // Win32 leaves the position to the program except while the thumb is dragged: show the held position.
    if (code != SB_THUMBTRACK) Show_();
    if (parent != nullptr)
      parent->SendMessage(m_vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                          reinterpret_cast<LPARAM>(self->m_hWnd));
  }
  bool m_vertical;
};

// --- Registry -----------------------------------------------------------------------------------------------------

enum class ControlKind { kNone, kStatic, kButton, kEdit, kComboBox, kListBox, kScrollBar, kListView, kTreeView, kTab,
                         kUpDown, kTrackBar, kProgress };

ControlKind KindOfClass(LPCTSTR name) {
  // A class may be given as a small integer in place of a string; such a value must not be read as
  // text, so it counts as no control.
  if (name == nullptr || IS_INTRESOURCE(name)) return ControlKind::kNone;
  static const struct {
    const char* name;
    ControlKind kind;
  } kClasses[] = {{"STATIC", ControlKind::kStatic},           {"BUTTON", ControlKind::kButton},
                  {"EDIT", ControlKind::kEdit},               {"COMBOBOX", ControlKind::kComboBox},
                  {"LISTBOX", ControlKind::kListBox},         {"SCROLLBAR", ControlKind::kScrollBar},
                  {"SysListView32", ControlKind::kListView},  {"SysTreeView32", ControlKind::kTreeView},
                  {"SysTabControl32", ControlKind::kTab},     {"msctls_updown32", ControlKind::kUpDown},
                  {"msctls_trackbar32", ControlKind::kTrackBar}, {"msctls_progress32", ControlKind::kProgress}};
  // Compared without case, as Win32 treats class names: "Edit" and "EDIT" both give kEdit.
  for (const auto& c : kClasses)
    if (CompareItems(name, c.name) == 0) return c.kind;
  return ControlKind::kNone;
}

/// The toolkit's theme gives controls more room than dialog templates (laid out for Win32's controls) have:
/// a style sheet of the application takes the extra padding and minimum heights away, and the wide side
/// padding of push buttons, check boxes and radio buttons, so that controls and their texts fit their
/// template rectangles. A scroll bar's thumb may shrink to 8 pixels, as Win32's does, so that the bar of a
/// low control (a two-line history) fits it: the theme's longer thumb made the bar ask for more height than
/// the control has, which the toolkit reports at every scroll step. The toolkit library is reached at run time (no build dependency on its headers).
void ApplyCompactControlStyle() {
  static bool applied = false;
  if (applied) return;
  // Set before the lookups, so the attempt is made once per process, whether it succeeds or not.
  // It runs at the first control, when the toolkit is up; at an earlier time there would be no
  // screen to add the style to.
  applied = true;
  using ScreenFn = void* (*)();
  using NewFn = void* (*)();
  using LoadFn = int (*)(void*, const char*, long, void**);
  using AddFn = void (*)(void*, void*, unsigned);
  auto screen = reinterpret_cast<ScreenFn>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
  auto create = reinterpret_cast<NewFn>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
  auto load = reinterpret_cast<LoadFn>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
  auto add = reinterpret_cast<AddFn>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider_for_screen"));
  // If one function is missing or there is no screen, the theme stays as it is and the controls
  // still work, with more padding.
  if (screen == nullptr || create == nullptr || load == nullptr || add == nullptr || screen() == nullptr) return;
  static const char kStyle[] =
      "entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
      "button { min-height: 0; padding-top: 0; padding-bottom: 0; padding-left: 2px; padding-right: 2px; }\n"
      "combobox button.combo { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
      "checkbutton, radiobutton { min-height: 0; padding: 0; }\n"
      "check, radio { min-width: 11px; min-height: 11px; margin: 0 3px 0 0; }\n"
      "scale { min-height: 0; min-width: 0; padding: 0; margin: 0; }\n"
      "scale marks, scale mark { margin: 0; min-height: 0; min-width: 0; }\n"
      "scale slider { min-height: 11px; min-width: 11px; margin: -4px; }\n"
      "scrollbar.vertical slider { min-height: 8px; }\n"
      "scrollbar.horizontal slider { min-width: 8px; }\n";
  void* provider = create();
  // Length -1 says that the text ends at its zero. A style sheet that the toolkit does not accept
  // is not added.
  if (provider == nullptr || !load(provider, kStyle, -1, nullptr)) return;
  constexpr unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
  add(screen(), provider, kApplicationPriority);
}

}  // namespace

namespace platform::ui::detail {

// Agrees with CreateControlPeer by using the same table, so a name accepted here has a branch
// there.
bool IsControlClass(LPCTSTR lpszClass) { return KindOfClass(lpszClass) != ControlKind::kNone; }

// Chooses the widget by class name and, for statics, buttons and combo boxes, by the type bits in
// the style. The kind is thus fixed at creation, and a later style change cannot turn one widget
// into another. self must already have its window state, because two of its fields are set before
// the widget is made. Unknown classes and a null parent give null.
wxWindow* CreateControlPeer(CWnd* self, CREATESTRUCT& cs, wxWindow* parent) {
  if (parent == nullptr) return nullptr;
  // Before the first widget is built, so that its best size is already measured with the compact
  // style.
  ApplyCompactControlStyle();
  WndState* st = self->GetState();
  st->nativePaint = true;
  st->classCursor = nullptr;  // the toolkit's cursor of the widget (text cursor in edits...)
  switch (KindOfClass(cs.lpszClass)) {
    case ControlKind::kStatic: {
      const DWORD kind = static_cast<DWORD>(cs.style) & SS_TYPEMASK;
      // Statics that show text get a label, and an owner-drawn one counts among them; the
      // remaining types get the outline painter.
      const bool text = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE ||
                        kind == SS_LEFTNOWORDWRAP || kind == SS_OWNERDRAW;
      if (text) return new StaticTextPeer(parent, cs);
      return new StaticFramePeer(parent, cs);
    }
    case ControlKind::kButton:
      switch (static_cast<DWORD>(cs.style) & BS_TYPEMASK) {
        case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
          return new CheckBoxPeer(parent, cs);
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return new RadioButtonPeer(parent, cs);
        case BS_GROUPBOX: return new GroupBoxPeer(parent, cs);
        default: return new PushButtonPeer(parent, cs);
      }
    case ControlKind::kEdit: return new EditPeer(parent, cs);
    case ControlKind::kComboBox:
      // The two low bits hold the combo kind as a number, not as separate flags, so they have to
      // be compared whole: CBS_DROPDOWNLIST is 3 and shares bits with the other two kinds.
      if ((static_cast<DWORD>(cs.style) & 0x3) == CBS_DROPDOWNLIST) return new ChoicePeer(parent, cs);
      return new ComboPeer(parent, cs);
    case ControlKind::kListBox: return new ListBoxPeer(parent, cs);
    case ControlKind::kScrollBar: return new ScrollBarPeer(parent, cs);
    case ControlKind::kListView: return CreateListViewPeer(self, cs, parent);
    case ControlKind::kTreeView: return CreateTreeViewPeer(self, cs, parent);
    case ControlKind::kTab: return CreateTabPeer(self, cs, parent);
    case ControlKind::kUpDown: return CreateUpDownPeer(self, cs, parent);
    case ControlKind::kTrackBar: return CreateTrackBarPeer(self, cs, parent);
    case ControlKind::kProgress: return CreateProgressPeer(self, cs, parent);
    default: return nullptr;
  }
}

}  // namespace platform::ui::detail

// --- MFC control classes --------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {
// The MFC classes below hold no state; their calls become messages to the window, so they work on
// whichever peer or subclassed procedure answers there. SendMessage is not const, hence the cast
// for the reading functions. The answer is cut to R, int unless stated, so callers that need the
// whole width, such as item data, name their type.
template <class R = int>
R Send(const CWnd* w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return static_cast<R>(const_cast<CWnd*>(w)->SendMessage(message, wParam, lParam));
}
// A null text is sent as an empty one, so procedures that expect a string receive one.
LPARAM TextArg(LPCTSTR text) { return reinterpret_cast<LPARAM>(text ? text : ""); }
}  // namespace

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
int CButton::GetCheck() const { return Send(this, BM_GETCHECK); }
void CButton::SetCheck(int nCheck) { Send(this, BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const { return Send<UINT>(this, BM_GETSTATE); }
void CButton::SetState(BOOL bHighlight) { Send(this, BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { Send(this, BM_SETSTYLE, nStyle, bRedraw); }

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}
DWORD CEdit::GetSel() const { return Send<DWORD>(this, EM_GETSEL); }
// Goes through pointers to get full 32-bit offsets, where the version without arguments returns
// both ends packed into 16 bits each.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD start = 0, stop = 0;
  Send(this, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&stop));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(stop);
}
// The start is widened with its sign, so that -1 arrives as -1 and keeps its special meaning; the
// same cast serves the index arguments of the list classes below.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
  Send(this, EM_SETSEL, static_cast<WPARAM>(static_cast<intptr_t>(nStartChar)), nEndChar);
}
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) { Send(this, EM_REPLACESEL, bCanUndo, TextArg(lpszNewText)); }
void CEdit::Clear() { Send(this, WM_CLEAR); }
void CEdit::Copy() { Send(this, WM_COPY); }
void CEdit::Cut() { Send(this, WM_CUT); }
void CEdit::Paste() { Send(this, WM_PASTE); }
BOOL CEdit::Undo() { return Send(this, EM_UNDO); }
BOOL CEdit::CanUndo() const { return Send(this, EM_CANUNDO); }
void CEdit::LimitText(int nChars) { Send(this, EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
UINT CEdit::GetLimitText() const { return Send<UINT>(this, EM_GETLIMITTEXT); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return Send(this, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)); }
BOOL CEdit::GetModify() const { return Send(this, EM_GETMODIFY); }
void CEdit::SetModify(BOOL bModified) { Send(this, EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
int CEdit::GetLineCount() const { return Send(this, EM_GETLINECOUNT); }
void CEdit::LineScroll(int nLines, int nChars) { Send(this, EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
int CEdit::GetFirstVisibleLine() const { return Send(this, EM_GETFIRSTVISIBLELINE); }
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  if (lpszBuffer == nullptr || nMaxLength <= 0) return 0;
  // EM_GETLINE finds the buffer's size in its first two bytes, so the size is stored there before
  // the message replaces it with text. A WORD holds at most 65535, so a larger nMaxLength such as
  // 100000 is passed as 65535. The returned length tells where the line ends.
  const WORD capacity = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
  if (nMaxLength >= static_cast<int>(sizeof capacity)) std::memcpy(lpszBuffer, &capacity, sizeof capacity);
  return Send(this, EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return Send(this, CB_GETCOUNT); }
int CComboBox::GetCurSel() const { return Send(this, CB_GETCURSEL); }
int CComboBox::SetCurSel(int nSelect) { return Send(this, CB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(nSelect))); }
int CComboBox::AddString(LPCTSTR lpszString) { return Send(this, CB_ADDSTRING, 0, TextArg(lpszString)); }
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
  return Send(this, CB_INSERTSTRING, static_cast<WPARAM>(static_cast<intptr_t>(nIndex)), TextArg(lpszString));
}
int CComboBox::DeleteString(UINT nIndex) { return Send(this, CB_DELETESTRING, nIndex); }
void CComboBox::ResetContent() { Send(this, CB_RESETCONTENT); }
// Asks for the length first, sizes the string to it and lets the other overload fill it. A bad
// index gives a negative length and leaves rString empty, not with its old text. ReleaseBuffer
// gets the known length, so nothing is measured again.
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  const int n = GetLBTextLen(nIndex);
  if (n < 0) {
    rString.Empty();
    return;
  }
  char* buffer = rString.GetBufferSetLength(n);
  GetLBText(nIndex, buffer);
  rString.ReleaseBuffer(n);
}
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
  return Send(this, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText));
}
int CComboBox::GetLBTextLen(int nIndex) const { return Send(this, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)); }
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
  return Send(this, CB_FINDSTRING, static_cast<WPARAM>(static_cast<intptr_t>(nStartAfter)), TextArg(lpszString));
}
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return Send(this, CB_FINDSTRINGEXACT, static_cast<WPARAM>(static_cast<intptr_t>(nIndexStart)), TextArg(lpszFind));
}
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
  return Send(this, CB_SELECTSTRING, static_cast<WPARAM>(static_cast<intptr_t>(nStartAfter)), TextArg(lpszString));
}
// Read at full pointer width, since programs keep pointers in item data. A bad index gives CB_ERR,
// which looks the same as stored data of -1.
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return Send<DWORD_PTR>(this, CB_GETITEMDATA, static_cast<WPARAM>(nIndex)); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return Send(this, CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
}
BOOL CComboBox::LimitText(int nMaxChars) { return Send(this, CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)); }
void CComboBox::ShowDropDown(BOOL bShowIt) { Send(this, CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
BOOL CComboBox::GetDroppedState() const { return Send(this, CB_GETDROPPEDSTATE); }

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const { return Send(this, LB_GETCOUNT); }
int CListBox::GetCurSel() const { return Send(this, LB_GETCURSEL); }
int CListBox::SetCurSel(int nSelect) { return Send(this, LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(nSelect))); }
int CListBox::GetSel(int nIndex) const { return Send(this, LB_GETSEL, static_cast<WPARAM>(nIndex)); }
// The message takes its arguments the other way round: the choice goes into wParam and the index
// into lParam, where -1 stands for the whole list.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return Send(this, LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex); }
int CListBox::GetSelCount() const { return Send(this, LB_GETSELCOUNT); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
  return Send(this, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex));
}
int CListBox::AddString(LPCTSTR lpszItem) { return Send(this, LB_ADDSTRING, 0, TextArg(lpszItem)); }
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
  return Send(this, LB_INSERTSTRING, static_cast<WPARAM>(static_cast<intptr_t>(nIndex)), TextArg(lpszItem));
}
int CListBox::DeleteString(UINT nIndex) { return Send(this, LB_DELETESTRING, nIndex); }
void CListBox::ResetContent() { Send(this, LB_RESETCONTENT); }
// Works like CComboBox::GetLBText: length first, then the text, and an empty string for a bad
// index.
void CListBox::GetText(int nIndex, CString& rString) const {
  const int n = GetTextLen(nIndex);
  if (n < 0) {
    rString.Empty();
    return;
  }
  char* buffer = rString.GetBufferSetLength(n);
  GetText(nIndex, buffer);
  rString.ReleaseBuffer(n);
}
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
  return Send(this, LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer));
}
int CListBox::GetTextLen(int nIndex) const { return Send(this, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)); }
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
  return Send(this, LB_FINDSTRING, static_cast<WPARAM>(static_cast<intptr_t>(nStartAfter)), TextArg(lpszItem));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
  return Send(this, LB_FINDSTRINGEXACT, static_cast<WPARAM>(static_cast<intptr_t>(nIndexStart)), TextArg(lpszFind));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
  return Send(this, LB_SELECTSTRING, static_cast<WPARAM>(static_cast<intptr_t>(nStartAfter)), TextArg(lpszItem));
}
DWORD_PTR CListBox::GetItemData(int nIndex) const { return Send<DWORD_PTR>(this, LB_GETITEMDATA, static_cast<WPARAM>(nIndex)); }
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return Send(this, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
}
int CListBox::GetTopIndex() const { return Send(this, LB_GETTOPINDEX); }
int CListBox::SetTopIndex(int nIndex) { return Send(this, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)); }

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}
// Scroll bars are reached through their peer and not by messages, so these functions need a window
// made as a scroll bar; without one the getters answer 0 and the setters do nothing.
int CScrollBar::GetScrollPos() const {
  auto* bar = dynamic_cast<ScrollBarPeer*>(GetPeer());
  return bar ? bar->m_pos : 0;
}
int CScrollBar::SetScrollPos(int nPos, BOOL) {
  auto* bar = dynamic_cast<ScrollBarPeer*>(GetPeer());
  if (bar == nullptr) return 0;
  const int previous = bar->m_pos;
  // A position outside the range is moved to its nearest end: 120 in 0 to 100 becomes 100. The
  // inner max keeps the upper bound from lying below the lower one, which std::clamp requires. No
  // scroll message is sent for a change made by the program.
  bar->m_pos = std::clamp(nPos, bar->m_min, std::max(bar->m_min, bar->m_max));
  bar->Show_();
  return previous;
}
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
  auto* bar = dynamic_cast<ScrollBarPeer*>(GetPeer());
  if (lpMinPos) *lpMinPos = bar ? bar->m_min : 0;
  if (lpMaxPos) *lpMaxPos = bar ? bar->m_max : 0;
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL) {
  auto* bar = dynamic_cast<ScrollBarPeer*>(GetPeer());
  if (bar == nullptr) return;
  // An inverted range shrinks to the single value nMinPos. The position is fitted after both ends
  // are set: one at 80 moves to 50 when the range becomes 0 to 50.
  bar->m_min = nMinPos;
  bar->m_max = std::max(nMinPos, nMaxPos);
  bar->m_pos = std::clamp(bar->m_pos, bar->m_min, bar->m_max);
  bar->Show_();
}

// --- Dialog items of any window ---------------------------------------------------------------------------------------

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
  if (CWnd* item = GetDlgItem(nID)) item->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
  CWnd* item = GetDlgItem(nID);
  if (item == nullptr) {
    // A missing item still leaves a valid empty string in the buffer, so callers may use it
    // without looking at the answer.
    if (lpStr != nullptr && nMaxCount > 0) *lpStr = '\0';
    return 0;
  }
  return item->GetWindowText(lpStr, nMaxCount);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing item gives "" and 0 instead of the text the string had before.
  rString.Empty();
  if (CWnd* item = GetDlgItem(nID)) item->GetWindowText(rString);
  return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  // Holds the longest results, "-2147483648" and "4294967295", with room to spare. The same bits
  // print differently by bSigned: 0xFFFFFFFF becomes "-1" or "4294967295".
  char text[32];
  if (bSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(nValue));
  else
    std::snprintf(text, sizeof text, "%u", nValue);
  SetDlgItemText(nID, text);
}

// Accepts a whole number with an optional sign and blanks around it, and nothing else: " 42 "
// gives 42, "42a" and "" give 0. Since 0 is also a valid number, lpTrans tells the two apart; it
// is FALSE from the start and becomes TRUE only at the end.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  if (lpTrans != nullptr) *lpTrans = FALSE;
  CString text;
  if (GetDlgItem(nID) == nullptr) return 0;
  GetDlgItemText(nID, text);
  text.Trim();
  const char* s = text;
  if (*s == '\0') return 0;
  const bool negative = *s == '-';
  // A minus sign is refused for an unsigned value, even in "-0".
  if (negative && !bSigned) return 0;
  if (*s == '-' || *s == '+') ++s;
  if (*s < '0' || *s > '9') return 0;
  long long value = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    value = value * 10 + (*s - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however long the text is. The
    // limit is the largest unsigned result, 4294967295.
    if (value > 0xFFFFFFFFLL) return 0;
  }
  if (*s != '\0') return 0;
  if (negative) value = -value;
  // The signed range is checked after the sign is applied, so -2147483648 passes while 2147483648
  // does not. A negative result is returned in its unsigned form: -5 comes back as 0xFFFFFFFB and
  // the caller casts it to int.
  if (bSigned && (value < INT32_MIN || value > INT32_MAX)) return 0;
  if (lpTrans != nullptr) *lpTrans = TRUE;
  return static_cast<UINT>(static_cast<long long>(value));
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
  if (CWnd* item = GetDlgItem(nIDButton)) item->SendMessage(BM_SETCHECK, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
  CWnd* item = GetDlgItem(nIDButton);
  return item ? static_cast<UINT>(item->SendMessage(BM_GETCHECK)) : 0;
}

// Sets each button in the id range explicitly, because BM_SETCHECK does not clear the rest of a
// group. Ids without a control are skipped, and an nIDCheckButton outside the range leaves the
// whole range unchecked.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (CWnd* item = GetDlgItem(id)) item->SendMessage(BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

// The lowest checked id wins if several are checked; 0 means that none is.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
  return 0;
}

// A missing item answers 0, which cannot be told from a control that answers 0 itself.
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  CWnd* item = GetDlgItem(nID);
  return item ? item->SendMessage(message, wParam, lParam) : 0;
}
