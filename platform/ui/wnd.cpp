#include "platform/ui/wnd.h"

#include <set>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/core/encoding.h"
#include "platform/core/gbk.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/control_peer.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wx_bridge.h"

using platform::ui::detail::WndLink;
using platform::ui::detail::WndState;

namespace platform::ui::detail {

/// Depth of timer notifications in progress: stopped timers are deleted only outside them.
int g_timerDepth = 0;

/// A window timer: WM_TIMER (or the timer procedure) every period until KillTimer.
class WndTimer : public wxTimer {
 public:
  WndTimer(std::weak_ptr<WndLink> link, HWND hwnd, UINT_PTR id, TIMERPROC proc)
      : m_link(std::move(link)), m_hwnd(hwnd), m_id(id), m_proc(proc) {}
  void SetProc(TIMERPROC proc) { m_proc = proc; }
  void Notify() override {
    std::shared_ptr<WndLink> link = m_link.lock();
    if (!link || link->owner == nullptr) return;
    NoteNewMessage();  // a tick is a message: the idle update runs again after it
    ++g_timerDepth;
    if (m_proc == nullptr) {
      Dispatch(link->owner, WM_TIMER, m_id, 0);
    } else {
      try {
        m_proc(m_hwnd, WM_TIMER, m_id, MessageClock());
      } catch (...) {
        ReportHandlerException();  // as a window's WM_TIMER handler ends (Dispatch)
      }
    }
    --g_timerDepth;
  }

 private:
  std::weak_ptr<WndLink> m_link;
  HWND m_hwnd;
  UINT_PTR m_id;
  TIMERPROC m_proc;
};

}  // namespace platform::ui::detail

namespace {

using platform::ui::detail::WndTimer;

// --- Handles ------------------------------------------------------------------------------------------------

std::unordered_map<HWND, WndState*>& HandleMap() {
  static std::unordered_map<HWND, WndState*> map;
  return map;
}
std::unordered_map<const wxWindow*, WndState*>& PeerMap() {
  static std::unordered_map<const wxWindow*, WndState*> map;
  return map;
}
uintptr_t g_nextHandle = 0x10000;

WndState* StateOfPeer(const wxWindow* w) {
  auto it = PeerMap().find(w);
  return it == PeerMap().end() ? nullptr : it->second;
}

// --- The message being handled ------------------------------------------------------------------------------

/// A message being handled; the frames of nested handlers form a stack through `outer` (pushing one
/// allocates nothing, so that a message sent while memory is short still reaches its handler).
struct MessageFrame {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool defaultCalled;
  bool commandHandled;
  MessageFrame* outer;
};
MessageFrame* g_frame = nullptr;  ///< the innermost message being handled

const auto g_clockStart = std::chrono::steady_clock::now();
DWORD g_msgTime = 0;
POINT g_msgPos{0, 0};

CWnd* g_captureWnd = nullptr;
std::vector<std::unique_ptr<WndTimer>> g_stoppedTimers;

// --- Window classes -----------------------------------------------------------------------------------------

struct WindowClass {
  std::string name;
  UINT style;
  HCURSOR cursor;
  HBRUSH brush;
  HICON icon;
};

std::vector<std::unique_ptr<WindowClass>>& Classes() {
  static std::vector<std::unique_ptr<WindowClass>> classes;
  return classes;
}

const WindowClass* FindClass(LPCTSTR name) {
  // The framework's standard classes: plain windows and views get double clicks and the arrow.
  static const WindowClass kDefault{"AfxWnd", CS_DBLCLKS, nullptr, nullptr, nullptr};
  if (name == nullptr || IS_INTRESOURCE(name)) return &kDefault;
  for (const auto& c : Classes())
    if (c->name == name) return c.get();
  return &kDefault;
}

// --- Keys and mouse -----------------------------------------------------------------------------------------

UINT VirtualKeyFromWx(int code) {
  if (code >= 'a' && code <= 'z') return static_cast<UINT>(code - 'a' + 'A');
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return static_cast<UINT>(code);
  if (code >= WXK_F1 && code <= WXK_F24) return VK_F1 + static_cast<UINT>(code - WXK_F1);
  if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return VK_NUMPAD0 + static_cast<UINT>(code - WXK_NUMPAD0);
  switch (code) {
    case WXK_BACK: return VK_BACK;
    case WXK_TAB: case WXK_NUMPAD_TAB: return VK_TAB;
    case WXK_RETURN: case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_SPACE: case WXK_NUMPAD_SPACE: return VK_SPACE;
    case WXK_DELETE: case WXK_NUMPAD_DELETE: return VK_DELETE;
    case WXK_SHIFT: return VK_SHIFT;
    case WXK_ALT: return VK_MENU;
    case WXK_CONTROL: return VK_CONTROL;
    case WXK_PAUSE: return VK_PAUSE;
    case WXK_CAPITAL: return VK_CAPITAL;
    case WXK_END: case WXK_NUMPAD_END: return VK_END;
    case WXK_HOME: case WXK_NUMPAD_HOME: return VK_HOME;
    case WXK_LEFT: case WXK_NUMPAD_LEFT: return VK_LEFT;
    case WXK_UP: case WXK_NUMPAD_UP: return VK_UP;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return VK_RIGHT;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: return VK_DOWN;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
    case WXK_SELECT: return VK_SELECT;
    case WXK_PRINT: return VK_PRINT;
    case WXK_EXECUTE: return VK_EXECUTE;
    case WXK_SNAPSHOT: return VK_SNAPSHOT;
    case WXK_INSERT: case WXK_NUMPAD_INSERT: return VK_INSERT;
    case WXK_HELP: return VK_HELP;
    case WXK_MULTIPLY: case WXK_NUMPAD_MULTIPLY: return VK_MULTIPLY;
    case WXK_ADD: case WXK_NUMPAD_ADD: return VK_ADD;
    case WXK_SEPARATOR: case WXK_NUMPAD_SEPARATOR: return VK_SEPARATOR;
    case WXK_SUBTRACT: case WXK_NUMPAD_SUBTRACT: return VK_SUBTRACT;
    case WXK_DECIMAL: case WXK_NUMPAD_DECIMAL: return VK_DECIMAL;
    case WXK_DIVIDE: case WXK_NUMPAD_DIVIDE: return VK_DIVIDE;
    case WXK_NUMLOCK: return VK_NUMLOCK;
    case WXK_SCROLL: return VK_SCROLL;
    case WXK_WINDOWS_LEFT: return VK_LWIN;
    case WXK_WINDOWS_RIGHT: return VK_RWIN;
    case WXK_WINDOWS_MENU: return VK_APPS;
    // The punctuation keys of a US keyboard (VK_OEM_xxx).
    case ';': return 0xBA;
    case '=': return 0xBB;
    case ',': return 0xBC;
    case '-': return 0xBD;
    case '.': return 0xBE;
    case '/': return 0xBF;
    case '`': return 0xC0;
    case '[': return 0xDB;
    case '\\': return 0xDC;
    case ']': return 0xDD;
    case '\'': return 0xDE;
    default: return 0;
  }
}

bool IsExtendedKey(UINT vk) {
  switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME:
    case VK_END: case VK_INSERT: case VK_DELETE: case VK_DIVIDE: case VK_NUMLOCK:
      return true;
    default:
      return false;
  }
}

/// Whether a key-down repeats a key that is down already. The keys are tracked here because the toolkit
/// leaves its own repeat flag unset for some key events (GTK).
bool RepeatedKeyDown(const wxKeyEvent& e, bool down) {
  static std::set<unsigned> keysDown;
  const unsigned key = static_cast<unsigned>(e.GetRawKeyCode());
  if (!down) {
    keysDown.erase(key);
    return false;
  }
  return !keysDown.insert(key).second;
}

/// The high word of a key message's lParam: extended-key bit, Alt (context) bit, previous state, transition.
WORD KeyFlags(const wxKeyEvent& e, UINT vk, bool down) {
  WORD flags = static_cast<WORD>(e.GetRawKeyFlags() & 0xFF);  // the hardware key code stands for the scan code
  if (IsExtendedKey(vk)) flags |= 0x0100;
  if (e.AltDown()) flags |= 0x2000;
  if (RepeatedKeyDown(e, down) || !down) flags |= 0x4000;
  if (!down) flags |= 0x8000;
  return flags;
}

UINT MouseFlags(const wxMouseEvent& e) {
  UINT flags = 0;
  if (e.LeftIsDown()) flags |= MK_LBUTTON;
  if (e.RightIsDown()) flags |= MK_RBUTTON;
  if (e.MiddleIsDown()) flags |= MK_MBUTTON;
  if (e.ShiftDown()) flags |= MK_SHIFT;
  if (e.ControlDown()) flags |= MK_CONTROL;
  // The message of a press already has its button down, that of a release has it up.
  if (e.LeftDown() || e.LeftDClick()) flags |= MK_LBUTTON;
  if (e.RightDown() || e.RightDClick()) flags |= MK_RBUTTON;
  if (e.MiddleDown() || e.MiddleDClick()) flags |= MK_MBUTTON;
  if (e.LeftUp()) flags &= ~MK_LBUTTON;
  if (e.RightUp()) flags &= ~MK_RBUTTON;
  if (e.MiddleUp()) flags &= ~MK_MBUTTON;
  return flags;
}

LPARAM PackPoint(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

HWND HandleOf(CWnd* p) { return p ? p->m_hWnd : nullptr; }

void NoteMessage(wxWindow* w, const wxPoint& clientPos) {
  wxPoint screen = w->ClientToScreen(clientPos);
  platform::ui::detail::SetMessageInfo(platform::ui::detail::MessageClock(), POINT{screen.x, screen.y});
}

// --- Event bindings ---------------------------------------------------------------------------------------------

void HandleMouse(const std::shared_ptr<WndLink>& link, wxMouseEvent& e) {
  CWnd* p = link->owner;
  if (p == nullptr) {
    e.Skip();
    return;
  }
  wxWindow* win = static_cast<wxWindow*>(e.GetEventObject());
  platform::ui::detail::NoteMouseWindow(win);
  NoteMessage(win, e.GetPosition());
  const wxEventType t = e.GetEventType();
  const bool dblclks = (p->GetState()->classStyle & CS_DBLCLKS) != 0;
  UINT msg = 0;
  if (t == wxEVT_LEFT_DOWN) msg = WM_LBUTTONDOWN;
  else if (t == wxEVT_LEFT_UP) msg = WM_LBUTTONUP;
  else if (t == wxEVT_LEFT_DCLICK) msg = dblclks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
  else if (t == wxEVT_RIGHT_DOWN) msg = WM_RBUTTONDOWN;
  else if (t == wxEVT_RIGHT_UP) msg = WM_RBUTTONUP;
  else if (t == wxEVT_RIGHT_DCLICK) msg = dblclks ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
  else if (t == wxEVT_MIDDLE_DOWN) msg = WM_MBUTTONDOWN;
  else if (t == wxEVT_MIDDLE_UP) msg = WM_MBUTTONUP;
  else if (t == wxEVT_MIDDLE_DCLICK) msg = dblclks ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
  else if (t == wxEVT_MOTION) msg = WM_MOUSEMOVE;
  else if (t == wxEVT_MOUSEWHEEL) msg = WM_MOUSEWHEEL;
  if (msg == 0) {
    e.Skip();
    return;
  }
  const UINT flags = MouseFlags(e);
  if (msg == WM_MOUSEWHEEL) {
    if (e.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
      e.Skip();
      return;
    }
    const wxPoint screen = win->ClientToScreen(e.GetPosition());
    const short delta = static_cast<short>(e.GetWheelRotation());
    bool def = false;
    platform::ui::detail::Dispatch(p, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(flags), static_cast<WORD>(delta)),
                                   PackPoint(screen.x, screen.y), &def);
    if (def) e.Skip();
    return;
  }
  if (g_captureWnd == nullptr && (msg == WM_MOUSEMOVE || t == wxEVT_LEFT_DOWN || t == wxEVT_RIGHT_DOWN ||
                                   t == wxEVT_MIDDLE_DOWN)) {
    // As in Win32, the window chooses the cursor (WM_SETCURSOR) before it sees the mouse message, except while
    // a window holds the capture.
    platform::ui::detail::BeginCursorQuery(win);
    platform::ui::detail::Dispatch(p, WM_SETCURSOR, reinterpret_cast<WPARAM>(p->m_hWnd), MAKELPARAM(HTCLIENT, msg));
    platform::ui::detail::EndCursorQuery(nullptr);
    if (link->owner == nullptr) return;
  }
  platform::ui::detail::Dispatch(link->owner, msg, flags, PackPoint(e.GetX(), e.GetY()));
  e.Skip();
}

void HandleKey(const std::shared_ptr<WndLink>& link, wxKeyEvent& e, bool down) {
  CWnd* p = link->owner;
  const UINT vk = VirtualKeyFromWx(e.GetKeyCode());
  if (p == nullptr || vk == 0) {
    e.Skip();
    return;
  }
  platform::ui::detail::SetMessageInfo(platform::ui::detail::MessageClock(), POINT{0, 0});
  platform::ui::detail::Dispatch(p, down ? WM_KEYDOWN : WM_KEYUP, vk, MAKELPARAM(1, KeyFlags(e, vk, down)));
  e.Skip();  // a key-down that goes on makes its character message, as TranslateMessage does
}

void HandleChar(const std::shared_ptr<WndLink>& link, wxKeyEvent& e) {
  CWnd* p = link->owner;
  if (p == nullptr) {
    e.Skip();
    return;
  }
  const int code = e.GetKeyCode();
  const wxChar uc = e.GetUnicodeKey();
  const LPARAM lp = MAKELPARAM(1, static_cast<WORD>(e.GetRawKeyFlags() & 0xFF));
  // A control (an edit...) takes the character only when the handler asked for the default processing, as
  // a subclassed Win32 control does; other windows always pass it on.
  const bool control = p->GetState()->nativePaint;
  bool passOn = true;
  auto send = [&](WPARAM ch) {
    if (link->owner == nullptr) return;
    bool dflt = true;
    platform::ui::detail::Dispatch(link->owner, WM_CHAR, ch, lp, &dflt);
    passOn = passOn && dflt;
  };
  if (e.ControlDown() && code >= 1 && code <= 26) {
    send(static_cast<WPARAM>(code));
  } else if (uc == WXK_NONE) {
    if (code > 0 && (code < 32 || code == 127)) send(static_cast<WPARAM>(code));
  } else if (uc < 0x80) {
    send(static_cast<WPARAM>(uc));
  } else {
    // A character outside ASCII arrives as its GBK bytes, lead byte first.
    const CString gbk = platform::ui::FromWx(wxString(uc));
    for (int i = 0; i < gbk.GetLength(); ++i) {
      if (link->owner == nullptr) break;
      send(static_cast<unsigned char>(gbk[i]));
    }
  }
  if (control && !passOn) return;
  e.Skip();
}

/// Whether a paint of `w` draws `w`'s own window. The toolkit also hands a window with a native window of its
/// own (a GL surface) the paint of the window beneath it whenever that one is exposed (a layout, a
/// resize), and then again the paint of its own window: a surface that drew both times would draw its
/// scene twice for one exposure. A paint without a drawing context, or without the toolkit's test, counts
/// as the window's own.
bool PaintsOwnWindow(wxWindow* w) {
  using ShouldDrawFn = int (*)(void*, void*);
  static const auto shouldDraw = reinterpret_cast<ShouldDrawFn>(dlsym(RTLD_DEFAULT, "gtk_cairo_should_draw_window"));
  cairo_t* cr = w->GTKPaintContext();
  GdkWindow* window = w->GTKGetDrawingWindow();
  return shouldDraw == nullptr || cr == nullptr || window == nullptr || shouldDraw(cr, window) != 0;
}

/// Tells the window that the pointer left it, when it asked (TrackMouseEvent) and has not been told since. The
/// message passes PreTranslateMessage first, as a queued message does, so that what relays a window's mouse
/// messages (a tooltip) sees it too.
void TellPointerLeft(HWND hwnd) {
  CWnd* p = CWnd::FromHandlePermanent(hwnd);
  if (p == nullptr || p->GetState() == nullptr || !p->GetState()->leaveTracked) return;
  p->GetState()->leaveTracked = false;
  POINT pt{0, 0};
  ::GetCursorPos(&pt);
  MSG msg{hwnd, WM_MOUSELEAVE, 0, 0, platform::ui::detail::MessageClock(), pt};
  if (platform::ui::detail::PreTranslateWalk(msg)) return;
  p = CWnd::FromHandlePermanent(hwnd);  // what looked at the message may have destroyed the window
  if (p != nullptr) platform::ui::detail::Dispatch(p, WM_MOUSELEAVE, 0, 0);
}

/// A modal window takes the pointer from every other window, and the toolkit tells them nothing while it holds
/// the input: every window waiting to hear that the pointer left is told as the modal window opens (a message
/// box, a dialog, a file chooser: every modal run of the toolkit).
class LeaveOnModal : public wxModalDialogHook {
 public:
  LeaveOnModal() { Register(); }
  /// The modal windows open, the innermost last.
  const std::vector<wxDialog*>& Open() const { return m_open; }

 protected:
  int Enter(wxDialog* dialog) override {
    m_open.push_back(dialog);  // the windows told below see it open
    std::vector<HWND> asked;
    for (CWnd* w : platform::ui::detail::LiveWindows()) {
      if (w->m_hWnd == nullptr || w->GetState() == nullptr || !w->GetState()->leaveTracked) continue;
      if (w->GetPeer() != nullptr && wxGetTopLevelParent(w->GetPeer()) == dialog) continue;
      asked.push_back(w->m_hWnd);
    }
    for (HWND hwnd : asked) TellPointerLeft(hwnd);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    // A dialog that opened before the watch began ends without having been entered.
    const auto it = std::find(m_open.rbegin(), m_open.rend(), dialog);
    if (it != m_open.rend()) m_open.erase(std::next(it).base());
  }

 private:
  std::vector<wxDialog*> m_open;
};

/// The watch of modal windows, from the first window that asks to hear of the pointer leaving on.
LeaveOnModal& ModalWatch() {
  static LeaveOnModal watch;
  return watch;
}

void BindWindowEvents(wxWindow* w, const std::shared_ptr<WndLink>& link, bool isSurface) {
  w->Bind(wxEVT_PAINT, [link](wxPaintEvent& e) {
    wxWindow* win = static_cast<wxWindow*>(e.GetEventObject());
    CWnd* p0 = link->owner;
    if (p0 != nullptr && p0->GetState()->nativePaint) {
      e.Skip();  // a control: the toolkit paints it
      return;
    }
    wxPaintDC dc(win);
    CWnd* p = link->owner;
    if (p == nullptr) return;
    WndState* st = p->GetState();
    if (st->surface != nullptr && win == st->peer) return;  // the surface covers the window and paints it
    if (st->surface != nullptr && win == st->surface && !PaintsOwnWindow(win)) return;
    wxDC* previous = st->paintDC;
    st->paintDC = &dc;
    st->paintPending = false;
    platform::ui::detail::Dispatch(p, WM_PAINT, 0, 0);
    if (link->owner != nullptr) st->paintDC = previous;
  });
  for (const wxEventTypeTag<wxMouseEvent>& t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                        wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_MOTION,
                        wxEVT_MOUSEWHEEL})
    w->Bind(t, [link](wxMouseEvent& e) { HandleMouse(link, e); });
  w->Bind(wxEVT_LEAVE_WINDOW, [link](wxMouseEvent& e) {
    e.Skip();
    if (CWnd* p = link->owner) TellPointerLeft(p->m_hWnd);
  });
  w->Bind(wxEVT_KEY_DOWN, [link](wxKeyEvent& e) { HandleKey(link, e, true); });
  w->Bind(wxEVT_KEY_UP, [link](wxKeyEvent& e) { HandleKey(link, e, false); });
  w->Bind(wxEVT_CHAR, [link](wxKeyEvent& e) { HandleChar(link, e); });
  w->Bind(wxEVT_SET_FOCUS, [link](wxFocusEvent& e) {
    if (CWnd* p = link->owner)
      platform::ui::detail::Dispatch(p, WM_SETFOCUS,
                                     reinterpret_cast<WPARAM>(HandleOf(platform::ui::NearestCWnd(e.GetWindow()))), 0);
    e.Skip();
  });
  w->Bind(wxEVT_KILL_FOCUS, [link](wxFocusEvent& e) {
    if (CWnd* p = link->owner)
      platform::ui::detail::Dispatch(p, WM_KILLFOCUS,
                                     reinterpret_cast<WPARAM>(HandleOf(platform::ui::NearestCWnd(e.GetWindow()))), 0);
    e.Skip();
  });
  w->Bind(wxEVT_MOUSE_CAPTURE_LOST, [link](wxMouseCaptureLostEvent&) {
    CWnd* p = link->owner;
    if (p == nullptr) return;
    if (g_captureWnd == p) g_captureWnd = nullptr;
    platform::ui::detail::Dispatch(p, WM_CAPTURECHANGED, 0, 0);
  });
  if (isSurface) return;

  // Events of the window itself (a GL surface's size, menu and destruction belong to its window).
  w->Bind(wxEVT_SIZE, [link](wxSizeEvent& e) {
    CWnd* p = link->owner;
    if (p == nullptr || e.GetEventObject() != p->GetState()->peer) {
      e.Skip();
      return;
    }
    WndState* st = p->GetState();
    if (st->surface != nullptr) st->surface->SetSize(wxRect(wxPoint(0, 0), st->peer->GetClientSize()));
    const bool frameLayout = st->frameLayout;
    st->SendSize(false);
    if (!frameLayout) e.Skip();
  });
  w->Bind(wxEVT_SHOW, [link](wxShowEvent& e) {
    if (CWnd* p = link->owner)
      if (e.GetEventObject() == p->GetState()->peer)
        platform::ui::detail::Dispatch(p, WM_SHOWWINDOW, e.IsShown() ? TRUE : FALSE, 0);
    e.Skip();
  });
  w->Bind(wxEVT_CLOSE_WINDOW, [link](wxCloseEvent& e) {
    CWnd* p = link->owner;
    if (p == nullptr) {
      e.Skip();
      return;
    }
    platform::ui::detail::Dispatch(p, WM_CLOSE, 0, 0);
    if (link->owner != nullptr && link->owner->m_hWnd != nullptr) {
      // The handler kept the window open.
      if (e.CanVeto())
        e.Veto();
      else
        link->owner->DestroyWindow();
    }
  });
  w->Bind(wxEVT_ACTIVATE, [link](wxActivateEvent& e) {
    if (CWnd* p = link->owner) {
      if (e.GetEventObject() == p->GetState()->peer) {
        wxTopLevelWindow* tlw = dynamic_cast<wxTopLevelWindow*>(p->GetState()->peer);
        const WORD minimized = (tlw && tlw->IsIconized()) ? 1 : 0;
        platform::ui::detail::Dispatch(p, WM_ACTIVATE, MAKEWPARAM(e.GetActive() ? WA_ACTIVE : WA_INACTIVE, minimized),
                                       0);
      }
    }
    e.Skip();
  });
  w->Bind(wxEVT_CONTEXT_MENU, [link](wxContextMenuEvent& e) {
    CWnd* p = link->owner;
    if (p == nullptr) {
      e.Skip();
      return;
    }
    wxPoint pos = e.GetPosition();
    if (pos == wxDefaultPosition) pos = wxPoint(-1, -1);
    bool def = false;
    platform::ui::detail::Dispatch(p, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(p->m_hWnd), PackPoint(pos.x, pos.y),
                                   &def);
    if (def) e.Skip();
  });
  w->Bind(wxEVT_MENU, [link](wxCommandEvent& e) {
    CWnd* p = link->owner;
    if (p == nullptr) {
      e.Skip();
      return;
    }
    bool handled = false;
    const UINT id = platform::ui::FromWxId(e.GetId());
    if (id == 0) {
      e.Skip();
      return;
    }
    platform::ui::detail::Dispatch(p, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0, nullptr, &handled);
    if (!handled) e.Skip();
  });
  w->Bind(wxEVT_DESTROY, [link](wxWindowDestroyEvent& e) {
    CWnd* p = link->owner;
    if (p != nullptr && e.GetEventObject() == p->GetState()->peer) platform::ui::detail::TearDown(p, false);
    e.Skip();
  });
}

/// Lets go of the window: timers, capture, handle and toolkit bindings; the CWnd can be created again.
/// Allocates nothing and lets nothing out (a frame's own letting go that fails leaves its layout as it is).
void DetachWindow(CWnd* p) noexcept {
  WndState* st = p->GetState();
  try {
    if (st->beforeDetach != nullptr) st->beforeDetach(p);
  } catch (...) {
  }
  for (auto& t : st->timers) {
    t.second->Stop();
    // A timer that may be firing right now is deleted later; with memory short it is left stopped.
    if (platform::ui::detail::g_timerDepth == 0) {
      t.second.reset();
    } else {
      try {
        g_stoppedTimers.push_back(std::move(t.second));
      } catch (...) {
        t.second.release();
      }
    }
  }
  st->timers.clear();
  if (g_captureWnd == p) {
    wxWindow* in = platform::ui::GetInputWindow(p);
    try {
      if (in != nullptr && in->HasCapture()) in->ReleaseMouse();
    } catch (...) {
    }
    g_captureWnd = nullptr;
  }
  platform::ui::detail::ReleaseSurface(&st->dc);
  if (st->peer != nullptr) {
    if (wxWindow* parentWx = st->peer->GetParent())
      if (WndState* ps = StateOfPeer(parentWx))
        if (ps->childDetached != nullptr && ps->owner != nullptr) {
          try {
            ps->childDetached(ps->owner, st->peer);
          } catch (...) {
          }
        }
    platform::ui::detail::ForgetCursorWindow(st->peer);
    PeerMap().erase(st->peer);
  }
  if (st->surface != nullptr) {
    platform::ui::detail::ForgetCursorWindow(st->surface);
    PeerMap().erase(st->surface);
  }
  HandleMap().erase(p->m_hWnd);
  st->link->owner = nullptr;
  st->link = std::move(st->spareLink);  // made when the window got its toolkit window
  st->link->owner = p;
  if (CWinApp* app = AfxGetApp())
    if (app->m_pMainWnd == p) app->m_pMainWnd = nullptr;
  p->m_hWnd = nullptr;
  st->peer = nullptr;
  st->surface = nullptr;
  st->dc = HDC__{};
  st->paintDC = nullptr;
  st->destroySent = false;
  st->tearingDown = false;
  st->lastSizeCx = st->lastSizeCy = -1;
}

void CollectDescendants(wxWindow* w, std::vector<std::shared_ptr<WndLink>>& out) {
  for (wxWindow* c : w->GetChildren()) {
    WndState* s = StateOfPeer(c);
    if (s != nullptr && s->owner != nullptr && s->peer == c && !s->tearingDown) out.push_back(s->link);
    CollectDescendants(c, out);
  }
}

long PeerStyle(const CREATESTRUCT& cs, UINT classStyle) {
  long style = 0;
  if (cs.style & WS_CHILD) {
    style |= wxWANTS_CHARS;
    if (cs.dwExStyle & WS_EX_CLIENTEDGE)
      style |= wxBORDER_SUNKEN;
    else if (cs.dwExStyle & WS_EX_STATICEDGE)
      style |= wxBORDER_STATIC;
    else if (cs.style & WS_BORDER)
      style |= wxBORDER_SIMPLE;
    else
      style |= wxBORDER_NONE;
    if (cs.style & WS_CLIPCHILDREN) style |= wxCLIP_CHILDREN;
    if (cs.style & WS_VSCROLL) style |= wxVSCROLL;
    if (cs.style & WS_HSCROLL) style |= wxHSCROLL;
    if (classStyle & (CS_HREDRAW | CS_VREDRAW)) style |= wxFULL_REPAINT_ON_RESIZE;
    return style;
  }
  if ((cs.style & WS_CAPTION) == WS_CAPTION) style |= wxCAPTION;
  if (cs.style & WS_SYSMENU) style |= wxSYSTEM_MENU | wxCLOSE_BOX;
  if (cs.style & WS_THICKFRAME) style |= wxRESIZE_BORDER;
  if (cs.style & WS_MINIMIZEBOX) style |= wxMINIMIZE_BOX;
  if (cs.style & WS_MAXIMIZEBOX) style |= wxMAXIMIZE_BOX;
  if ((cs.style & WS_CAPTION) != WS_CAPTION) style |= (cs.style & WS_BORDER) ? wxBORDER_SIMPLE : wxBORDER_NONE;
  if (cs.dwExStyle & WS_EX_TOPMOST) style |= wxSTAY_ON_TOP;
  if (cs.dwExStyle & WS_EX_TOOLWINDOW) style |= wxFRAME_TOOL_WINDOW;
  if (cs.style & WS_POPUP) style |= wxFRAME_NO_TASKBAR;
  if (cs.hwndParent != nullptr) style |= wxFRAME_FLOAT_ON_PARENT;
  if (classStyle & (CS_HREDRAW | CS_VREDRAW)) style |= wxFULL_REPAINT_ON_RESIZE;
  return style;
}

constexpr int kUseDefault = static_cast<int>(0x80000000);

}  // namespace

// --- Bridge functions ------------------------------------------------------------------------------------------

namespace platform::ui {

namespace {
std::unordered_map<UINT, int>& WxIds() {
  static std::unordered_map<UINT, int> ids;
  return ids;
}
std::unordered_map<int, UINT>& CommandIds() {
  static std::unordered_map<int, UINT> ids;
  return ids;
}
constexpr UINT kLargestToolkitId = 0x7FFE;
}  // namespace

int ToWxId(UINT nID) {
  if (nID <= kLargestToolkitId) return static_cast<int>(nID);
  auto it = WxIds().find(nID);
  if (it != WxIds().end()) return it->second;
  const int id = wxWindow::NewControlId();
  WxIds()[nID] = id;
  CommandIds()[id] = nID;
  return id;
}

UINT FromWxId(int id) {
  if (id >= 0) return static_cast<UINT>(id);
  auto it = CommandIds().find(id);
  return it == CommandIds().end() ? 0 : it->second;
}

wxString ToWx(const char* gbk) { return wxString::FromUTF8(platform::GbkToUtf8(gbk)); }

CString FromWx(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return platform::Utf8ToGbk(utf8.data(), utf8.length());
}

CWnd* CWndFromPeer(const wxWindow* w) {
  WndState* s = StateOfPeer(w);
  return s ? s->owner : nullptr;
}

CWnd* NearestCWnd(const wxWindow* w) {
  for (; w != nullptr; w = w->GetParent())
    if (CWnd* p = CWndFromPeer(w)) return p;
  return nullptr;
}

wxWindow* GetInputWindow(const CWnd* pWnd) {
  if (pWnd == nullptr || pWnd->GetState() == nullptr) return nullptr;
  WndState* st = pWnd->GetState();
  return st->surface ? st->surface : st->peer;
}

wxDC* CurrentPaintDC(const CWnd* pWnd) {
  return (pWnd && pWnd->GetState()) ? pWnd->GetState()->paintDC : nullptr;
}

}  // namespace platform::ui

namespace platform::ui::detail {

WndState::WndState(CWnd* o) : owner(o), link(std::make_shared<WndLink>()) { link->owner = o; }

WndState::~WndState() {
  link->owner = nullptr;
  for (auto& t : timers) t.second->Stop();
}

void WndState::AttachPeer(wxWindow* w) {
  if (!spareLink) spareLink = std::make_shared<WndLink>();
  peer = w;
  owner->m_hWnd = reinterpret_cast<HWND>(g_nextHandle++);
  HandleMap()[owner->m_hWnd] = this;
  PeerMap()[w] = this;
  dc.hwnd = owner->m_hWnd;
  BindWindowEvents(w, link, false);
}

void WndState::AttachSurface(wxWindow* s) {
  surface = s;
  PeerMap()[s] = this;
  s->SetSize(wxRect(wxPoint(0, 0), peer->GetClientSize()));
  BindWindowEvents(s, link, true);
}

void WndState::SendSize(bool force) {
  if (peer == nullptr) return;
  const wxSize size = peer->GetClientSize();
  if (!force && size.x == lastSizeCx && size.y == lastSizeCy) return;
  lastSizeCx = size.x;
  lastSizeCy = size.y;
  UINT type = SIZE_RESTORED;
  if (wxTopLevelWindow* tlw = dynamic_cast<wxTopLevelWindow*>(peer)) {
    if (tlw->IsIconized())
      type = SIZE_MINIMIZED;
    else if (tlw->IsMaximized())
      type = SIZE_MAXIMIZED;
  }
  Dispatch(owner, WM_SIZE, type, MAKELPARAM(static_cast<WORD>(size.x), static_cast<WORD>(size.y)));
}

LRESULT Dispatch(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam, bool* pDefault, bool* pHandled) {
  MessageFrame frame{message, wParam, lParam, false, false, g_frame};
  g_frame = &frame;
  LRESULT result = 0;
  // A handler that lets an exception out ends as a command handler does, with one message box: nothing may
  // cross the toolkit, which calls most of these handlers itself (a paint, a size change, the mouse). A
  // window whose creation failed so is not made.
  try {
    result = pWnd->WindowProc(message, wParam, lParam);
  } catch (...) {
    platform::ui::detail::ReportHandlerException();
    result = message == WM_CREATE ? -1 : 0;
  }
  g_frame = frame.outer;
  if (pDefault != nullptr) *pDefault = frame.defaultCalled;
  if (pHandled != nullptr) *pHandled = frame.commandHandled;
  return result;
}

/// Where a child window being torn down is moved, up and left of its parent's origin (pixels).
constexpr int kTornDownOffset = 64;

/// The teardowns begun so far (each window being torn down carries its teardown's number).
unsigned g_tearDowns = 0;

/// The window with a CWnd whose toolkit window is `w`, or null.
WndState* OwnStateOf(wxWindow* w) {
  WndState* s = StateOfPeer(w);
  return s != nullptr && s->owner != nullptr && s->peer == w ? s : nullptr;
}

/// Puts `w` and the windows inside it that are not being torn down yet into teardown `number`.
void MarkForTearDown(wxWindow* w, unsigned number) {
  if (WndState* s = OwnStateOf(w))
    if (!s->tearingDown) {
      s->tearingDown = true;
      s->tearDown = number;
    }
  for (wxWindow* c : w->GetChildren()) MarkForTearDown(c, number);
}

/// The first window of teardown `number`, `w` first and then the windows inside it in order, that has not
/// had WM_DESTROY yet, or null.
CWnd* NextToDestroy(wxWindow* w, unsigned number) {
  if (WndState* s = OwnStateOf(w))
    if (s->tearingDown && s->tearDown == number && !s->destroySent) return s->owner;
  for (wxWindow* c : w->GetChildren())
    if (CWnd* next = NextToDestroy(c, number)) return next;
  return nullptr;
}

/// Lets go of the windows of teardown `number` inside `w` and then `w`'s own, children first, and chains
/// them (through nextDetached) after `*last`.
void DetachTree(wxWindow* w, unsigned number, CWnd*& first, CWnd*& last) {
  for (wxWindow* c : w->GetChildren()) DetachTree(c, number, first, last);
  WndState* s = OwnStateOf(w);
  if (s == nullptr || !s->tearingDown || s->tearDown != number) return;
  CWnd* p = s->owner;
  DetachWindow(p);
  s->nextDetached = nullptr;
  (last != nullptr ? last->GetState()->nextDetached : first) = p;
  last = p;
}

// The windows are found in the toolkit's tree of windows, walked again after each handler (a handler may
// destroy or make windows), and chained through their own states: nothing is collected, so that a window
// destroyed from a destructor while memory is short still goes whole.
void TearDown(CWnd* root, bool destroyPeer) noexcept {
  WndState* rs = root->GetState();
  if (rs == nullptr || rs->tearingDown || root->m_hWnd == nullptr || rs->peer == nullptr) return;
  wxWindow* peer = rs->peer;  // lives on until the toolkit is idle, whatever the handlers delete
  const unsigned number = ++g_tearDowns;
  MarkForTearDown(peer, number);

  // WM_DESTROY goes to the window first, then to its descendants.
  while (CWnd* w = NextToDestroy(peer, number)) {
    w->GetState()->destroySent = true;
    Dispatch(w, WM_DESTROY, 0, 0);
  }
  // The windows let go, children first; then the toolkit window goes and PostNcDestroy runs, children first.
  CWnd* first = nullptr;
  CWnd* last = nullptr;
  DetachTree(peer, number, first, last);
  if (destroyPeer) DestroyPeerLater(peer);
  for (CWnd* w = first; w != nullptr;) {
    CWnd* next = w->GetState()->nextDetached;
    w->GetState()->nextDetached = nullptr;
    try {
      w->PostNcDestroy();  // may delete w
    } catch (...) {
      ReportHandlerException();
    }
    w = next;
  }
}

/// Runs the layout of the window's toplevel now (PlaceNow, below).
void PlaceNowForTearDown(wxWindow* w);

void DestroyPeerLater(wxWindow* w) noexcept {
  // The toolkit's steps may allocate. A window whose removal cannot be scheduled (memory short) is left
  // hidden: deleting it at once could free a window whose event handler is still running; its parent
  // deletes it with itself.
  try {
    if (w->IsTopLevel()) {
      w->Destroy();
      return;
    }
  } catch (...) {
    try {
      w->Hide();
    } catch (...) {
    }
    return;
  }
  // The window leaves its place now, so that what it covered is repainted with whatever else is painted
  // next: the toolkit takes the window away only when it is idle, and would then have the place repainted
  // once more (a progress window gone from over the 3D view at the end of a file read had the view painted
  // twice). Moved out of its parent rather than made empty: the toolkit keeps a window at least a pixel.
  try {
    if (w->IsShown() && w->GetParent() != nullptr) {
      w->SetSize(-kTornDownOffset, -kTornDownOffset, 1, 1);
      PlaceNowForTearDown(w);
    }
  } catch (...) {
  }
  try {
    w->Hide();
    if (wxTheApp != nullptr)
      wxTheApp->ScheduleForDestruction(w);
    else
      delete w;
  } catch (...) {
  }
}

std::vector<CWnd*> LiveWindows() {
  std::vector<CWnd*> windows;
  windows.reserve(HandleMap().size());
  for (const auto& entry : HandleMap()) windows.push_back(entry.second->owner);
  return windows;
}

HWND& LockoutNotifyWindow() {
  static HWND window = nullptr;
  return window;
}

void CollectTimers() {
  if (g_timerDepth == 0) g_stoppedTimers.clear();
}

void SetMessageInfo(DWORD time, POINT pt) {
  g_msgTime = time;
  g_msgPos = pt;
}

DWORD MessageClock() {
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_clockStart).count());
}

}  // namespace platform::ui::detail

// --- CWnd --------------------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() : m_pState(new WndState(this)) {}

CWnd::~CWnd() {
  if (m_hWnd != nullptr) {
    // Destroyed without DestroyWindow: the handlers of a half-destroyed object are not called.
    wxWindow* peer = m_pState->peer;
    m_pState->tearingDown = true;
    DetachWindow(this);
    if (peer != nullptr) platform::ui::detail::DestroyPeerLater(peer);
  }
  delete m_pState;
}

CWnd* CWnd::FromHandle(HWND hWnd) { return FromHandlePermanent(hWnd); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  auto it = HandleMap().find(hWnd);
  return it == HandleMap().end() ? nullptr : it->second->owner;
}

wxWindow* CWnd::GetPeer() const { return m_pState ? m_pState->peer : nullptr; }

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd != nullptr) return FALSE;
  CREATESTRUCT cs{lpParam, nullptr, nIDorHMenu, hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
                  lpszWindowName, lpszClassName, dwExStyle};
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  CWnd* pParent = FromHandle(cs.hwndParent);
  if ((cs.hwndParent != nullptr && pParent == nullptr) || (pParent != nullptr && pParent->GetPeer() == nullptr) ||
      ((cs.style & WS_CHILD) && pParent == nullptr)) {
    PostNcDestroy();
    return FALSE;
  }
  const WindowClass* wc = FindClass(cs.lpszClass);
  WndState* st = m_pState;
  st->classStyle = wc->style;
  st->classCursor = wc->cursor;
  if (wc == FindClass(nullptr)) st->classCursor = ::LoadCursor(nullptr, IDC_ARROW);
  st->classBrush = wc->brush;
  st->classIcon = wc->icon;
  st->style = static_cast<DWORD>(cs.style);
  st->exStyle = cs.dwExStyle;
  st->id = (cs.style & WS_CHILD) ? static_cast<int>(reinterpret_cast<uintptr_t>(cs.hMenu)) : 0;

  wxWindow* peer = CreatePeer(cs, pParent ? pParent->GetPeer() : nullptr);
  if (peer == nullptr) {
    PostNcDestroy();
    return FALSE;
  }
  if (st->peer == nullptr) st->AttachPeer(peer);
  if (cs.style & WS_DISABLED) peer->Enable(false);
  auto* control = dynamic_cast<platform::ui::detail::ControlPeer*>(peer);
  // A control's first text is no change: it notifies nothing.
  if (control != nullptr) control->SetQuiet(true);
  if (cs.lpszName != nullptr && !IS_INTRESOURCE(cs.lpszName)) SetWindowText(cs.lpszName);
  if (control != nullptr) {
    control->SetQuiet(false);
    control->Attached(this);
  }
  if (st->classCursor != nullptr) peer->SetCursor(platform::ui::CursorOf(st->classCursor));

  std::shared_ptr<WndLink> link = st->link;
  if (platform::ui::detail::Dispatch(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (link->owner != nullptr && m_hWnd != nullptr) DestroyWindow();
    return FALSE;
  }
  if (link->owner == nullptr || m_hWnd == nullptr) return FALSE;
  st->SendSize(true);
  if (link->owner == nullptr || m_hWnd == nullptr) return FALSE;
  if (cs.style & WS_VISIBLE) {
    if (cs.style & WS_MAXIMIZE)
      ShowWindow(SW_SHOWMAXIMIZED);
    else
      ShowWindow(SW_SHOW);
  }
  return TRUE;
}

wxWindow* CWnd::CreatePeer(CREATESTRUCT& cs, wxWindow* pParent) {
  // The system's control classes ("BUTTON", "EDIT", "SysListView32"...) make their own toolkit windows.
  if (platform::ui::detail::IsControlClass(cs.lpszClass))
    return platform::ui::detail::CreateControlPeer(this, cs, pParent);
  const wxPoint pos(cs.x == kUseDefault ? wxDefaultCoord : cs.x, cs.y == kUseDefault ? wxDefaultCoord : cs.y);
  const wxSize size(cs.cx == kUseDefault ? wxDefaultCoord : cs.cx, cs.cy == kUseDefault ? wxDefaultCoord : cs.cy);
  const long style = PeerStyle(cs, m_pState->classStyle);
  if (cs.style & WS_CHILD) {
    wxWindow* w = new wxWindow();
    w->Hide();
    if (!w->Create(pParent, wxID_ANY, pos, size, style)) {
      delete w;
      return nullptr;
    }
    if (m_pState->classStyle & CS_OWNDC) w->SetBackgroundStyle(wxBG_STYLE_PAINT);
    return w;
  }
  wxFrame* f = new wxFrame(pParent, wxID_ANY, wxString(), pos, size, style);
  // As in Win32 the window places its children itself: the toolkit must not stretch a sole child over it.
  m_pState->frameLayout = true;
  return f;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  platform::ui::detail::TearDown(this, true);
  return TRUE;
}

// --- Messages ----------------------------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd == nullptr) return 0;
  return platform::ui::detail::Dispatch(this, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  if (m_hWnd == nullptr) return;
  std::vector<std::shared_ptr<WndLink>> links;
  if (bDeep) {
    CollectDescendants(m_pState->peer, links);
  } else {
    for (wxWindow* c : m_pState->peer->GetChildren())
      if (WndState* s = StateOfPeer(c))
        if (s->peer == c) links.push_back(s->link);
  }
  for (auto& l : links)
    if (l->owner != nullptr) l->owner->SendMessage(message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  using platform::ui::MessageMapEntry;
  LRESULT r = 0;
  if (const MessageMapEntry* e = FindEntry(MessageMapEntry::kMessage, message)) {
    *pResult = e->message(this, wParam, lParam);
    return TRUE;
  }
  const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  const UINT flags = static_cast<UINT>(wParam);
  switch (message) {
    case WM_COMMAND:
      if (!OnCommand(wParam, lParam)) return FALSE;
      if (g_frame != nullptr && g_frame->message == WM_COMMAND) g_frame->commandHandled = true;
      r = 1;
      break;
    case WM_CREATE: r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_CLOSE: OnClose(); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND: r = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); break;
    case WM_SIZE: OnSize(flags, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))); break;
    case WM_MOVE: OnMove(pt.x, pt.y); break;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    case WM_ACTIVATE:
      OnActivate(LOWORD(static_cast<DWORD>(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)),
                 HIWORD(static_cast<DWORD>(wParam)));
      break;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, pt); break;
    case WM_LBUTTONUP: OnLButtonUp(flags, pt); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, pt); break;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, pt); break;
    case WM_RBUTTONUP: OnRButtonUp(flags, pt); break;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, pt); break;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, pt); break;
    case WM_MBUTTONUP: OnMButtonUp(flags, pt); break;
    case WM_MBUTTONDBLCLK: OnMButtonDblClk(flags, pt); break;
    case WM_MOUSEMOVE: OnMouseMove(flags, pt); break;
    case WM_MOUSEWHEEL:
      r = OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt);
      break;
    case WM_KEYDOWN:
      OnKeyDown(flags, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
      break;
    case WM_KEYUP: OnKeyUp(flags, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))); break;
    case WM_CHAR: OnChar(flags, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))); break;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); break;
    case WM_SETCURSOR:
      r = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<DWORD>(lParam)),
                      HIWORD(static_cast<DWORD>(lParam)));
      break;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), pt); break;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); break;
    case WM_INITMENUPOPUP:
      OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(static_cast<DWORD>(lParam)),
                      HIWORD(static_cast<DWORD>(lParam)));
      break;
    case WM_NOTIFY:
      if (!OnNotify(wParam, lParam, &r)) return FALSE;
      break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      r = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                               FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
      break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // The sender's CWnd stands for the scroll bar, as MFC's casts do.
      CScrollBar* bar = reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam)));
      const UINT code = LOWORD(static_cast<DWORD>(wParam));
      const UINT pos = HIWORD(static_cast<DWORD>(wParam));
      if (message == WM_HSCROLL)
        OnHScroll(code, pos, bar);
      else
        OnVScroll(code, pos, bar);
      break;
    }
    default:
      return FALSE;
  }
  *pResult = r;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A control window behaves as its class, whichever CWnd object owns it.
  if (m_hWnd != nullptr)
    if (auto* control = dynamic_cast<platform::ui::detail::ControlPeer*>(m_pState->peer)) {
      LRESULT result = 0;
      if (control->ControlProc(this, message, wParam, lParam, result)) return result;
    }
  switch (message) {
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_SETTEXT:
      if (m_hWnd == nullptr) return FALSE;
      if (m_pState->peer->IsTopLevel())
        static_cast<wxTopLevelWindow*>(m_pState->peer)->SetTitle(platform::ui::ToWx(reinterpret_cast<LPCTSTR>(lParam)));
      else
        m_pState->peer->SetLabel(platform::ui::ToWx(reinterpret_cast<LPCTSTR>(lParam)));
      return TRUE;
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT: {
      if (m_hWnd == nullptr) return 0;
      const wxString text = m_pState->peer->IsTopLevel() ? static_cast<wxTopLevelWindow*>(m_pState->peer)->GetTitle()
                                                         : m_pState->peer->GetLabel();
      const CString gbk = platform::ui::FromWx(text);
      if (message == WM_GETTEXTLENGTH) return gbk.GetLength();
      char* buffer = reinterpret_cast<char*>(lParam);
      const size_t capacity = static_cast<size_t>(wParam);
      if (buffer == nullptr || capacity == 0) return 0;
      const size_t n = platform::GbkClampLength(gbk, static_cast<size_t>(gbk.GetLength()), capacity - 1);
      std::memcpy(buffer, static_cast<const char*>(gbk), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_ERASEBKGND:
      return platform::ui::detail::EraseBackground(this, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR: {
      // The parent may decide first; otherwise the class cursor shows in the client area.
      CWnd* parent = GetParent();
      if (parent != nullptr && (GetStyle() & WS_CHILD) && parent->SendMessage(WM_SETCURSOR, wParam, lParam))
        return TRUE;
      // A window's class cursor serves its own client area only, not a child that asked it.
      if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT && m_pState->classCursor != nullptr &&
          reinterpret_cast<HWND>(wParam) == m_hWnd)
        ::SetCursor(m_pState->classCursor);
      return FALSE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // The system's colours: window colours for edits and lists, the button face for the rest.
      const HDC hdc = reinterpret_cast<HDC>(wParam);
      const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
      ::SetTextColor(hdc, ::GetSysColor(COLOR_WINDOWTEXT));
      ::SetBkColor(hdc, ::GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_SETFONT:
      if (m_hWnd == nullptr) return 0;
      m_pState->font = reinterpret_cast<HFONT>(wParam);
      if (m_pState->font != nullptr) {
        LOGFONT lf;
        if (::GetObject(m_pState->font, sizeof lf, &lf) == static_cast<int>(sizeof lf)) {
          const wxFont font = platform::ui::ToolkitFontOf(lf);
          if (font.IsOk()) m_pState->peer->SetFont(font);
        }
      }
      if (LOWORD(static_cast<DWORD>(lParam)) != 0) m_pState->peer->Refresh();
      return 0;
    case WM_GETFONT:
      return m_hWnd ? reinterpret_cast<LRESULT>(m_pState->font) : 0;
    default:
      return 0;
  }
}

const MSG* CWnd::GetCurrentMessage() {
  static MSG current;
  if (g_frame == nullptr) return nullptr;
  const MessageFrame* f = g_frame;
  current = MSG{nullptr, f->message, f->wParam, f->lParam, platform::ui::detail::MessageClock(), POINT{0, 0}};
  return &current;
}

LRESULT CWnd::Default() {
  if (g_frame == nullptr) return 0;
  MessageFrame* f = g_frame;
  f->defaultCalled = true;
  return DefWindowProc(f->message, f->wParam, f->lParam);
}

namespace {
/// Records only whether an update handler disabled the command.
class CTestCmdUI : public CCmdUI {
 public:
  BOOL m_bEnabled = TRUE;
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCTSTR) override {}
};
}  // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(static_cast<DWORD>(wParam));
  int nCode = HIWORD(static_cast<DWORD>(wParam));
  if (lParam == 0) {
    // A menu item, toolbar button or accelerator: the command runs only while its update handler allows it.
    if (nID == 0) return FALSE;
    CTestCmdUI state;
    state.m_nID = nID;
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.m_bEnabled) return TRUE;
    nCode = CN_COMMAND;
  } else {
    // A control's notification: ignored while this window's UpdateData runs; the control may take it itself
    // first.
    if (m_hWnd != nullptr && platform::ui::detail::LockoutNotifyWindow() == m_hWnd) return TRUE;
    LRESULT ignored = 0;
    if (CWnd* control = FromHandle(reinterpret_cast<HWND>(lParam)))
      if (control->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
    if (nID == 0) return FALSE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr) return FALSE;
  if (m_hWnd != nullptr && platform::ui::detail::LockoutNotifyWindow() == m_hWnd) return TRUE;
  if (CWnd* control = FromHandle(header->hwndFrom))
    if (control != this && control->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, header};
  return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(static_cast<WORD>(header->code), WM_NOTIFY), &notify,
                  nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    const WORD code = HIWORD(static_cast<DWORD>(wParam));
    if (DispatchOwnNotification(0, MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
      if (pResult != nullptr) *pResult = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr) return FALSE;
    AFX_NOTIFY notify{pResult, header};
    return DispatchOwnNotification(0, MAKELONG(static_cast<WORD>(header->code), WM_REFLECT_BASE + WM_NOTIFY), &notify,
                                   nullptr);
  }
  return FALSE;
}

// --- Default handlers -------------------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }

// --- Window state ------------------------------------------------------------------------------------------------

namespace {
void KeepAboveSurfaces(wxWindow* w);
void PaintTreeNow(wxWindow* w);
}  // namespace

BOOL CWnd::ShowWindow(int nCmdShow) {
  if (m_hWnd == nullptr) return FALSE;
  wxWindow* w = m_pState->peer;
  const BOOL wasVisible = w->IsShown();
  wxTopLevelWindow* tlw = dynamic_cast<wxTopLevelWindow*>(w);
  switch (nCmdShow) {
    case SW_HIDE:
      w->Show(false);
      break;
    case SW_SHOWMAXIMIZED:
      if (tlw != nullptr) {
        // Without a window manager maximising does nothing, so the frame takes the work area itself first.
        tlw->SetSize(wxDisplay(static_cast<unsigned>(0)).GetClientArea());
        tlw->Show(true);
        tlw->Maximize(true);
      } else {
        w->Show(true);
      }
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (tlw != nullptr) tlw->Iconize(true);
      w->Show(true);
      break;
    case SW_RESTORE:
      if (tlw != nullptr) {
        tlw->Iconize(false);
        tlw->Maximize(false);
      }
      w->Show(true);
      break;
    default:
      w->Show(true);
      break;
  }
  if (w->IsShown())
    m_pState->style |= WS_VISIBLE;
  else
    m_pState->style &= ~WS_VISIBLE;
  if (w->IsShown() && (m_pState->style & WS_CHILD) && (m_pState->exStyle & WS_EX_TOPMOST)) KeepAboveSurfaces(w);
  if (m_hWnd != nullptr) m_pState->SendSize(false);
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  if (m_hWnd == nullptr) return FALSE;
  for (wxWindow* w = m_pState->peer; w != nullptr; w = w->GetParent()) {
    if (!w->IsShown()) return FALSE;
    if (w->IsTopLevel()) break;
  }
  return TRUE;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd != nullptr && m_pState->peer->IsThisEnabled(); }

BOOL CWnd::EnableWindow(BOOL bEnable) {
  if (m_hWnd == nullptr) return FALSE;
  const BOOL wasDisabled = !m_pState->peer->IsThisEnabled();
  m_pState->peer->Enable(bEnable != FALSE);
  if (m_pState->surface) m_pState->surface->Enable(bEnable != FALSE);
  if (bEnable)
    m_pState->style &= ~WS_DISABLED;
  else
    m_pState->style |= WS_DISABLED;
  return wasDisabled;
}

BOOL CWnd::IsIconic() const {
  wxTopLevelWindow* tlw = m_hWnd ? dynamic_cast<wxTopLevelWindow*>(m_pState->peer) : nullptr;
  return tlw != nullptr && tlw->IsIconized();
}

BOOL CWnd::IsZoomed() const {
  wxTopLevelWindow* tlw = m_hWnd ? dynamic_cast<wxTopLevelWindow*>(m_pState->peer) : nullptr;
  return tlw != nullptr && tlw->IsMaximized();
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  if (m_hWnd == nullptr) return;
  // A negative width or height makes an empty window, as on the original platform (a layout computed in a
  // parent that has no size yet gives such rectangles); the toolkit refuses negative sizes.
  m_pState->peer->SetSize(x, y, std::max(nWidth, 0), std::max(nHeight, 0), wxSIZE_ALLOW_MINUS_ONE);
  if (m_pState->surface) m_pState->surface->SetSize(wxRect(wxPoint(0, 0), m_pState->peer->GetClientSize()));
  m_pState->SendSize(false);
  if (bRepaint && m_hWnd != nullptr) Invalidate(TRUE);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  if (m_hWnd == nullptr) return FALSE;
  wxWindow* w = m_pState->peer;
  if (!(nFlags & SWP_NOMOVE) || !(nFlags & SWP_NOSIZE)) {
    wxRect r = w->GetRect();
    if (!(nFlags & SWP_NOMOVE)) r.SetPosition(wxPoint(x, y));
    if (!(nFlags & SWP_NOSIZE)) r.SetSize(wxSize(cx, cy));
    MoveWindow(r.x, r.y, r.width, r.height, !(nFlags & SWP_NOREDRAW));
  }
  if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter != nullptr && m_hWnd != nullptr) {
    if (pWndInsertAfter == &wndTop || pWndInsertAfter == &wndTopMost)
      w->Raise();
    else if (pWndInsertAfter == &wndBottom)
      w->Lower();
  }
  if (nFlags & SWP_SHOWWINDOW) ShowWindow(SW_SHOWNA);
  if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

namespace {
/// True when the toolkit knows where the window is on screen: it has a window of the display system, which
/// it gets when its top-level window is first shown.
bool PlacedOnScreen(const wxWindow* w) {
  using WindowFn = void* (*)(void*);
  static auto window = reinterpret_cast<WindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  void* widget = w->GetHandle();
  return window == nullptr || (widget != nullptr && window(widget) != nullptr);
}

/// The screen position of a window's client origin. Before its top-level window is first shown the toolkit
/// cannot tell (it answers the point unchanged and logs that it cannot work): a dialog moving its controls
/// before it shows asks that often. The origin is then the top-level window's position plus each window's
/// place in its parent's client area, so that conversions both ways stay exact inverses.
wxPoint ClientOrigin(const wxWindow* w) {
  if (PlacedOnScreen(w)) return w->ClientToScreen(wxPoint(0, 0));
  wxPoint origin(0, 0);
  for (const wxWindow* x = w; x != nullptr; x = x->IsTopLevel() ? nullptr : x->GetParent())
    origin += x->GetPosition() + x->GetClientAreaOrigin();
  return origin;
}

wxPoint ToScreen(const wxWindow* w, const wxPoint& client) {
  return PlacedOnScreen(w) ? w->ClientToScreen(client) : client + ClientOrigin(w);
}

wxPoint FromScreen(const wxWindow* w, const wxPoint& screen) {
  return PlacedOnScreen(w) ? w->ScreenToClient(screen) : screen - ClientOrigin(w);
}
}  // namespace

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  if (m_hWnd == nullptr) return;
  wxWindow* w = m_pState->peer;
  CWnd* around = pAlternateOwner ? pAlternateOwner : GetParent();
  if (w->IsTopLevel() && around == nullptr) {
    static_cast<wxTopLevelWindow*>(w)->CentreOnScreen();
  } else if (around != nullptr && around->GetPeer() != nullptr) {
    CRect outer;
    around->GetWindowRect(&outer);
    const wxSize size = w->GetSize();
    wxPoint pos(outer.left + (outer.Width() - size.x) / 2, outer.top + (outer.Height() - size.y) / 2);
    if (!w->IsTopLevel() && w->GetParent() != nullptr) pos = FromScreen(w->GetParent(), pos);
    w->Move(pos);
  }
}

void CWnd::BringWindowToTop() {
  if (m_hWnd != nullptr) m_pState->peer->Raise();
}

void CWnd::GetClientRect(LPRECT lpRect) const {
  if (m_hWnd == nullptr) {
    *lpRect = RECT{0, 0, 0, 0};
    return;
  }
  const wxSize s = m_pState->peer->GetClientSize();
  *lpRect = RECT{0, 0, s.x, s.y};
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
  if (m_hWnd == nullptr) {
    *lpRect = RECT{0, 0, 0, 0};
    return;
  }
  wxWindow* w = m_pState->peer;
  wxWindow* parent = w->IsTopLevel() ? nullptr : w->GetParent();
  if (parent == nullptr) {
    *lpRect = platform::ui::FromWxRect(w->GetScreenRect());
    return;
  }
  // A child's outer rectangle (border included) is its place in the parent's client area; going through the
  // parent keeps GetWindowRect and the parent's ScreenToClient exact inverses, also while the top-level
  // window is hidden and the toolkit cannot know its screen position yet.
  wxRect r = w->GetRect();
  r.SetPosition(ToScreen(parent, r.GetPosition()));
  *lpRect = platform::ui::FromWxRect(r);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
  if (m_hWnd == nullptr) return;
  const wxPoint p = ToScreen(m_pState->peer, wxPoint(lpPoint->x, lpPoint->y));
  lpPoint->x = p.x;
  lpPoint->y = p.y;
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
  POINT a{lpRect->left, lpRect->top}, b{lpRect->right, lpRect->bottom};
  ClientToScreen(&a);
  ClientToScreen(&b);
  *lpRect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
  if (m_hWnd == nullptr) return;
  const wxPoint p = FromScreen(m_pState->peer, wxPoint(lpPoint->x, lpPoint->y));
  lpPoint->x = p.x;
  lpPoint->y = p.y;
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  POINT a{lpRect->left, lpRect->top}, b{lpRect->right, lpRect->bottom};
  ScreenToClient(&a);
  ScreenToClient(&b);
  *lpRect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
  SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

void CWnd::GetWindowText(CString& rString) const {
  const int n = GetWindowTextLength();
  char* buffer = rString.GetBufferSetLength(n);
  const int copied = GetWindowText(buffer, n + 1);
  rString.ReleaseBuffer(copied);
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                                               reinterpret_cast<LPARAM>(lpszStringBuf)));
}

int CWnd::GetWindowTextLength() const {
  return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH, 0, 0));
}

DWORD CWnd::GetStyle() const {
  if (m_hWnd == nullptr) return 0;
  DWORD style = m_pState->style & ~(WS_VISIBLE | WS_DISABLED);
  if (m_pState->peer->IsShown()) style |= WS_VISIBLE;
  if (!m_pState->peer->IsThisEnabled()) style |= WS_DISABLED;
  return style;
}

DWORD CWnd::GetExStyle() const { return m_hWnd ? m_pState->exStyle : 0; }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
  if (m_hWnd == nullptr) return FALSE;
  const DWORD before = GetStyle();
  const DWORD after = (before & ~dwRemove) | dwAdd;
  if (after == before) return FALSE;
  m_pState->style = after;
  if ((after ^ before) & WS_VISIBLE) ShowWindow((after & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
  if ((after ^ before) & WS_DISABLED) EnableWindow((after & WS_DISABLED) ? FALSE : TRUE);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
  if (m_hWnd == nullptr) return FALSE;
  const DWORD before = m_pState->exStyle;
  m_pState->exStyle = (before & ~dwRemove) | dwAdd;
  return m_pState->exStyle != before;
}

int CWnd::GetDlgCtrlID() const { return m_hWnd ? m_pState->id : 0; }

int CWnd::SetDlgCtrlID(int nID) {
  const int previous = m_pState->id;
  m_pState->id = nID;
  return previous;
}

// --- Relatives ---------------------------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const {
  if (m_hWnd == nullptr) return nullptr;
  return platform::ui::NearestCWnd(m_pState->peer->GetParent());
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  CWnd* previous = GetParent();
  if (m_hWnd != nullptr && pWndNewParent != nullptr && pWndNewParent->GetPeer() != nullptr)
    m_pState->peer->Reparent(pWndNewParent->GetPeer());
  return previous;
}

CFrameWnd* CWnd::GetParentFrame() const {
  for (CWnd* p = GetParent(); p != nullptr; p = p->GetParent())
    if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
  return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
  if (m_hWnd == nullptr) return nullptr;
  CWnd* top = const_cast<CWnd*>(this);
  while (top->GetStyle() & WS_CHILD) {
    CWnd* parent = top->GetParent();
    if (parent == nullptr) break;
    top = parent;
  }
  return top;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* top = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : nullptr;
  for (CFrameWnd* f = GetParentFrame(); f != nullptr; f = f->GetParentFrame()) top = f;
  return top;
}

CWnd* CWnd::GetOwner() const { return m_pState->ownerWnd ? m_pState->ownerWnd : GetParent(); }

void CWnd::SetOwner(CWnd* pOwnerWnd) { m_pState->ownerWnd = pOwnerWnd; }

CWnd* CWnd::GetDlgItem(int nID) const {
  if (m_hWnd == nullptr) return nullptr;
  for (wxWindow* c : m_pState->peer->GetChildren())
    if (WndState* s = StateOfPeer(c))
      if (s->peer == c && s->id == nID) return s->owner;
  return nullptr;
}

namespace {
/// The child windows of a toolkit window that have a CWnd, in the toolkit's order; owned top-level windows
/// (which the toolkit lists among the children) are left out.
std::vector<CWnd*> ChildWindowsOf(const wxWindow* parent) {
  std::vector<CWnd*> children;
  for (wxWindow* c : parent->GetChildren())
    if (!c->IsTopLevel())
      if (WndState* s = StateOfPeer(c))
        if (s->peer == c && s->owner != nullptr) children.push_back(s->owner);
  return children;
}
}  // namespace

CWnd* CWnd::GetTopWindow() const {
  if (m_hWnd == nullptr) return nullptr;
  const std::vector<CWnd*> children = ChildWindowsOf(m_pState->peer);
  return children.empty() ? nullptr : children.front();
}

CWnd* CWnd::GetNextWindow(UINT nFlag) const {
  if (m_hWnd == nullptr || m_pState->peer->IsTopLevel() || m_pState->peer->GetParent() == nullptr) return nullptr;
  const std::vector<CWnd*> siblings = ChildWindowsOf(m_pState->peer->GetParent());
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i] != this) continue;
    if (nFlag == GW_HWNDNEXT) return i + 1 < siblings.size() ? siblings[i + 1] : nullptr;
    if (nFlag == GW_HWNDPREV) return i > 0 ? siblings[i - 1] : nullptr;
    return nullptr;
  }
  return nullptr;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL) const {
  if (m_hWnd == nullptr) return nullptr;
  std::vector<std::shared_ptr<WndLink>> links;
  CollectDescendants(m_pState->peer, links);
  for (auto& l : links)
    if (l->owner != nullptr && l->owner->GetState()->id == nID) return l->owner;
  return nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
  if (m_hWnd == nullptr || pWnd == nullptr || pWnd->m_hWnd == nullptr) return FALSE;
  for (wxWindow* w = pWnd->GetPeer()->GetParent(); w != nullptr; w = w->GetParent()) {
    if (w == m_pState->peer) return TRUE;
    if (w->IsTopLevel()) break;
  }
  return FALSE;
}

// --- Painting --------------------------------------------------------------------------------------------------------
//
// A window with a GL surface is painted by the surface alone: the surface covers its client area, and the
// window's own paint does nothing (see BindWindowEvents). Refreshing or updating the window as well would
// make the toolkit expose the surface a second time within the same update, and the scene would be drawn
// twice for one redraw; so invalidation and updates go to the surface only.

void CWnd::Invalidate(BOOL bErase) {
  if (m_hWnd == nullptr) return;
  // A control repainted asks its parent for its colours again (WM_CTLCOLORxxx), as Win32 controls do.
  if (auto* control = dynamic_cast<platform::ui::detail::ControlPeer*>(m_pState->peer)) control->RefreshColours();
  if (bErase) platform::ui::detail::MarkErase(this);
  m_pState->paintPending = true;
  if (m_pState->surface)
    m_pState->surface->Refresh(false);
  else
    m_pState->peer->Refresh(bErase != FALSE);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  if (m_hWnd == nullptr) return;
  if (lpRect == nullptr) {
    Invalidate(bErase);
    return;
  }
  if (bErase) platform::ui::detail::MarkErase(this);
  m_pState->paintPending = true;
  const wxRect r = platform::ui::ToWxRect(*lpRect);
  if (m_pState->surface)
    m_pState->surface->RefreshRect(r, false);
  else
    m_pState->peer->RefreshRect(r, bErase != FALSE);
}

void CWnd::ValidateRect(LPCRECT) {}

void platform::ui::detail::FlushDisplay() {
  using DisplayFn = void* (*)();
  using FlushFn = void (*)(void*);
  static auto display = reinterpret_cast<DisplayFn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
  static auto flush = reinterpret_cast<FlushFn>(dlsym(RTLD_DEFAULT, "gdk_display_flush"));
  if (display == nullptr || flush == nullptr) return;
  if (void* d = display()) flush(d);
}

namespace {

/// Places a window the toolkit has not placed yet. The toolkit sizes and places windows when its loop
/// runs; a window shown while the program is busy (a progress bar made at the first step of a long command)
/// would otherwise have no place on screen to paint in until the work ends. Its toplevel's layout is run
/// now, which draws nothing.
void PlaceNow(wxWindow* w) {
  using WidthFn = int (*)(void*);
  using ToplevelFn = void* (*)(void*);
  using CheckFn = void (*)(void*);
  static auto width = reinterpret_cast<WidthFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
  static auto height = reinterpret_cast<WidthFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
  static auto toplevel = reinterpret_cast<ToplevelFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_toplevel"));
  static auto check = reinterpret_cast<CheckFn>(dlsym(RTLD_DEFAULT, "gtk_container_check_resize"));
  void* widget = w->GetHandle();
  if (widget == nullptr || width == nullptr || height == nullptr || toplevel == nullptr || check == nullptr) return;
  const wxSize size = w->GetSize();
  if (width(widget) == size.GetWidth() && height(widget) == size.GetHeight()) return;
  if (void* top = toplevel(widget)) check(top);
}
/// Paints the whole of `w` and of every window inside it now, through the toolkit, as its loop would paint
/// it: what a command started from a menu finds on screen where the menu was is painted over before the
/// command's work begins. (The server tells the window what the closed menu uncovered only through events
/// that the toolkit reads when its loop runs, so all of the window is painted.) A top-level window is painted
/// whole, its menu bar and tool bars included.
void PaintTreeNow(wxWindow* w) {
  using WidgetFn = void (*)(void*);
  using WindowFn = void* (*)(void*);
  using UpdatesFn = void (*)(void*, int);
  static auto queueDraw = reinterpret_cast<WidgetFn>(dlsym(RTLD_DEFAULT, "gtk_widget_queue_draw"));
  static auto windowOf = reinterpret_cast<WindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  static auto processUpdates = reinterpret_cast<UpdatesFn>(dlsym(RTLD_DEFAULT, "gdk_window_process_updates"));
  if (w == nullptr || !w->IsShownOnScreen()) return;
  // A frame laid out again earlier in the same command stays frozen until the loop runs: it could not be
  // painted now.
  platform::ui::detail::ThawLayoutsNow(w);
  PlaceNow(w);
  void* widget = w->GetHandle();
  if (widget == nullptr || queueDraw == nullptr || windowOf == nullptr || processUpdates == nullptr) {
    w->Refresh();
    w->Update();
    return;
  }
  queueDraw(widget);
  if (void* window = windowOf(widget)) processUpdates(window, 1);
  platform::ui::detail::FlushDisplay();
}

/// Gives a shown child window that must stay above its siblings (WS_EX_TOPMOST) a window of its own on the
/// display server. A GL surface has one, and the server shows it above whatever is drawn into the window that
/// holds it, so a child drawn there (a progress window over the 3D view) would be hidden behind the surface.
void KeepAboveSurfaces(wxWindow* w) {
  using WindowFn = void* (*)(void*);
  using NativeFn = int (*)(void*);
  static auto windowOf = reinterpret_cast<WindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  static auto ensureNative = reinterpret_cast<NativeFn>(dlsym(RTLD_DEFAULT, "gdk_window_ensure_native"));
  if (w == nullptr || windowOf == nullptr || ensureNative == nullptr || w->GetHandle() == nullptr) return;
  if (void* window = windowOf(w->GetHandle())) ensureNative(window);
}
}  // namespace

namespace platform::ui::detail {
void PlaceNowForTearDown(wxWindow* w) { PlaceNow(w); }
}  // namespace platform::ui::detail

void CWnd::UpdateWindow() {
  if (m_hWnd == nullptr) return;
  if (m_pState->surface) {
    m_pState->surface->Update();
    return;
  }
  if (m_pState->nativePaint) {
    m_pState->peer->Update();
    return;
  }
  // A window that paints through WM_PAINT is painted now, alone, when it has an invalidation not yet
  // painted, as Win32 does. The toolkit's own update would flush every pending paint of the whole toplevel
  // (a progress step would repaint the drawing beside it); the paint reaches the screen through a client
  // context, and the toolkit's paint of the same invalidation still follows once its loop runs.
  if (!m_pState->paintPending || m_pState->paintDC != nullptr || !m_pState->peer->IsShownOnScreen()) return;
  m_pState->paintPending = false;
  PlaceNow(m_pState->peer);
  platform::ui::detail::Dispatch(this, WM_PAINT, 0, 0);
  platform::ui::detail::FlushDisplay();
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn*, UINT flags) {
  if (m_hWnd == nullptr) return FALSE;
  if ((flags & (RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN)) == (RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN) &&
      lpRectUpdate == nullptr) {
    PaintTreeNow(m_pState->peer);
    return TRUE;
  }
  if (flags & RDW_INVALIDATE) InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) ? TRUE : FALSE);
  if (flags & RDW_UPDATENOW) UpdateWindow();
  return TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw) {
  if (m_hWnd == nullptr) return;
  wxWindow* w = m_pState->peer;
  if (!bRedraw && !w->IsFrozen())
    w->Freeze();
  else if (bRedraw && w->IsFrozen())
    w->Thaw();
}

// --- Input ------------------------------------------------------------------------------------------------------------

CWnd* CWnd::SetCapture() {
  CWnd* previous = g_captureWnd;
  if (m_hWnd == nullptr) return previous;
  if (previous == this) return previous;
  if (previous != nullptr) ::ReleaseCapture();
  wxWindow* in = platform::ui::GetInputWindow(this);
  if (!in->HasCapture()) in->CaptureMouse();
  g_captureWnd = this;
  return previous;
}

CWnd* CWnd::GetCapture() { return g_captureWnd; }

CWnd* CWnd::SetFocus() {
  CWnd* previous = GetFocus();
  if (m_hWnd != nullptr) platform::ui::GetInputWindow(this)->SetFocus();
  return previous;
}

CWnd* CWnd::GetFocus() { return platform::ui::NearestCWnd(wxWindow::FindFocus()); }

CWnd* CWnd::GetActiveWindow() { return platform::ui::NearestCWnd(wxGetActiveWindow()); }

CWnd* CWnd::SetActiveWindow() {
  CWnd* previous = GetActiveWindow();
  if (m_hWnd != nullptr) m_pState->peer->Raise();
  return previous;
}

CWnd* CWnd::WindowFromPoint(POINT point) {
  return platform::ui::NearestCWnd(wxFindWindowAtPoint(wxPoint(point.x, point.y)));
}

// --- Timers -----------------------------------------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  if (m_hWnd == nullptr) return 0;
  auto it = m_pState->timers.find(nIDEvent);
  if (it == m_pState->timers.end()) {
    it = m_pState->timers
             .emplace(nIDEvent, std::make_unique<WndTimer>(m_pState->link, m_hWnd, nIDEvent, lpfnTimer))
             .first;
  } else {
    it->second->SetProc(lpfnTimer);
  }
  it->second->Start(static_cast<int>(nElapse == 0 ? 1 : nElapse));
  return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
  auto it = m_pState->timers.find(nIDEvent);
  if (it == m_pState->timers.end()) return FALSE;
  it->second->Stop();
  // The timer may be firing right now: it is deleted later.
  g_stoppedTimers.push_back(std::move(it->second));
  m_pState->timers.erase(it);
  return TRUE;
}

// --- Subclassing, message boxes, fonts ----------------------------------------------------------------------------

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (m_hWnd != nullptr) return FALSE;
  CWnd* previous = FromHandlePermanent(hWnd);
  if (previous == nullptr || previous == this) return FALSE;
  // The window's record (toolkit window, bindings, timers, handle entries) changes hands whole: the toolkit's
  // events reach the owner named in the record's link.
  std::swap(m_pState, previous->m_pState);
  m_pState->owner = this;
  m_pState->link->owner = this;
  previous->m_pState->owner = previous;
  previous->m_pState->link->owner = previous;
  m_hWnd = hWnd;
  previous->m_hWnd = nullptr;
  if (CWinApp* app = AfxGetApp())
    if (app->m_pMainWnd == previous) app->m_pMainWnd = this;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (pParent == nullptr) return FALSE;
  CWnd* item = pParent->GetDlgItem(static_cast<int>(nID));
  return item != nullptr && SubclassWindow(item->m_hWnd);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return platform::Ui().MessageBox(lpszText ? lpszText : "", lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const {
  const HFONT font = reinterpret_cast<HFONT>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT));
  return font ? CFont::FromHandle(font) : nullptr;
}

int MessageBox(HWND, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType) {
  return platform::Ui().MessageBox(lpText ? lpText : "", lpCaption ? lpCaption : "错误", uType);
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  CWnd* p = CWnd::FromHandle(hWnd);
  return p ? p->EnableWindow(bEnable) : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  CWnd* p = CWnd::FromHandle(hWnd);
  return p ? p->IsWindowEnabled() : FALSE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  CWnd* p = CWnd::FromHandle(hWnd);
  return p ? p->ShowWindow(nCmdShow) : FALSE;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  CWnd* p = CWnd::FromHandle(hDlg);
  CWnd* item = p ? p->GetDlgItem(nIDDlgItem) : nullptr;
  return item ? item->m_hWnd : nullptr;
}

HWND GetParent(HWND hWnd) {
  CWnd* p = CWnd::FromHandle(hWnd);
  CWnd* parent = p ? p->GetParent() : nullptr;
  return parent ? parent->m_hWnd : nullptr;
}

// --- Window classes ---------------------------------------------------------------------------------------------------

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  for (const auto& c : Classes())
    if (c->style == nClassStyle && c->cursor == hCursor && c->brush == hbrBackground && c->icon == hIcon)
      return c->name.c_str();
  char name[96];
  std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  Classes().push_back(std::make_unique<WindowClass>(WindowClass{name, nClassStyle, hCursor, hbrBackground, hIcon}));
  return Classes().back()->name.c_str();
}

// --- Win32 window functions ----------------------------------------------------------------------------------------

BOOL IsWindow(HWND hWnd) { return CWnd::FromHandle(hWnd) != nullptr; }

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* p = CWnd::FromHandle(hWnd);
  return p ? p->SendMessage(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* p = CWnd::FromHandle(hWnd);
  return p ? p->PostMessage(message, wParam, lParam) : FALSE;
}

UINT RegisterWindowMessage(LPCTSTR lpString) {
  static std::map<std::string, UINT> registered;
  if (lpString == nullptr) return 0;
  auto it = registered.find(lpString);
  if (it != registered.end()) return it->second;
  const UINT number = 0xC000 + static_cast<UINT>(registered.size());
  registered.emplace(lpString, number);
  return number;
}

BOOL ReleaseCapture() {
  CWnd* p = g_captureWnd;
  if (p == nullptr) return TRUE;
  g_captureWnd = nullptr;
  if (wxWindow* in = platform::ui::GetInputWindow(p))
    if (in->HasCapture()) in->ReleaseMouse();
  p->SendMessage(WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return g_captureWnd ? g_captureWnd->m_hWnd : nullptr; }

HWND GetFocus() { return HandleOf(CWnd::GetFocus()); }

HWND SetFocus(HWND hWnd) {
  CWnd* p = CWnd::FromHandle(hWnd);
  return p ? HandleOf(p->SetFocus()) : nullptr;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  CWnd* p = CWnd::FromHandle(hWnd);
  if (p == nullptr) return FALSE;
  p->ClientToScreen(lpPoint);
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  CWnd* p = CWnd::FromHandle(hWnd);
  if (p == nullptr) return FALSE;
  p->ScreenToClient(lpPoint);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  CWnd* p = CWnd::FromHandle(hWnd);
  if (p == nullptr) return FALSE;
  p->GetClientRect(lpRect);
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  CWnd* p = CWnd::FromHandle(hWnd);
  if (p == nullptr) return FALSE;
  p->GetWindowRect(lpRect);
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  CWnd* p = CWnd::FromHandle(hWnd);
  if (p == nullptr) return FALSE;
  p->InvalidateRect(lpRect, bErase);
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  CWnd* p = CWnd::FromHandle(hWnd);
  if (p == nullptr) return FALSE;
  p->UpdateWindow();
  return TRUE;
}

// Keys that the toolkit reports only as "Ctrl", "Shift" or "Alt" are told apart by their X key symbols.
namespace {
constexpr int kXkShiftL = 0xFFE1, kXkShiftR = 0xFFE2, kXkControlL = 0xFFE3, kXkControlR = 0xFFE4;
constexpr int kXkAltL = 0xFFE9, kXkAltR = 0xFFEA;
bool g_sideKeyDown[6] = {false, false, false, false, false, false};
int SideKeyIndex(int keysym) {
  switch (keysym) {
    case kXkShiftL: return 0;
    case kXkShiftR: return 1;
    case kXkControlL: return 2;
    case kXkControlR: return 3;
    case kXkAltL: return 4;
    case kXkAltR: return 5;
    default: return -1;
  }
}
}  // namespace

namespace {
/// The state of a lock key as the toolkit keeps it from the display's keyboard events (no round trip to the
/// display, so the idle update of the key indicators costs nothing); -1 when the toolkit cannot tell.
int LockKeyState(int nVirtKey) {
  using DisplayFn = void* (*)();
  using KeymapFn = void* (*)(void*);
  using StateFn = int (*)(void*);
  static auto display = reinterpret_cast<DisplayFn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
  static auto keymap = reinterpret_cast<KeymapFn>(dlsym(RTLD_DEFAULT, "gdk_keymap_get_for_display"));
  static auto caps = reinterpret_cast<StateFn>(dlsym(RTLD_DEFAULT, "gdk_keymap_get_caps_lock_state"));
  static auto num = reinterpret_cast<StateFn>(dlsym(RTLD_DEFAULT, "gdk_keymap_get_num_lock_state"));
  static auto scroll = reinterpret_cast<StateFn>(dlsym(RTLD_DEFAULT, "gdk_keymap_get_scroll_lock_state"));
  const StateFn state = nVirtKey == VK_CAPITAL ? caps : nVirtKey == VK_NUMLOCK ? num : scroll;
  if (display == nullptr || keymap == nullptr || state == nullptr || display() == nullptr) return -1;
  void* map = keymap(display());
  return map != nullptr ? (state(map) ? 1 : 0) : -1;
}
}  // namespace

void platform::ui::detail::TrackKeyEvent(int rawKeyCode, bool down) {
  const int i = SideKeyIndex(rawKeyCode);
  if (i >= 0) g_sideKeyDown[i] = down;
}

short GetKeyState(int nVirtKey) {
  auto down = [](bool d) { return static_cast<short>(d ? 0x8000 : 0); };
  switch (nVirtKey) {
    case VK_LSHIFT: return down(g_sideKeyDown[0]);
    case VK_RSHIFT: return down(g_sideKeyDown[1]);
    case VK_LCONTROL: return down(g_sideKeyDown[2]);
    case VK_RCONTROL: return down(g_sideKeyDown[3]);
    case VK_LMENU: return down(g_sideKeyDown[4]);
    case VK_RMENU: return down(g_sideKeyDown[5]);
    case VK_SHIFT: return down(wxGetKeyState(WXK_SHIFT) || g_sideKeyDown[0] || g_sideKeyDown[1]);
    case VK_CONTROL: return down(wxGetKeyState(WXK_CONTROL) || g_sideKeyDown[2] || g_sideKeyDown[3]);
    case VK_MENU: return down(wxGetKeyState(WXK_ALT) || g_sideKeyDown[4] || g_sideKeyDown[5]);
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: {
      const int lock = LockKeyState(nVirtKey);
      if (lock >= 0) return static_cast<short>(lock);
      const wxKeyCode key = nVirtKey == VK_CAPITAL ? WXK_CAPITAL : nVirtKey == VK_NUMLOCK ? WXK_NUMLOCK : WXK_SCROLL;
      return static_cast<short>(wxGetKeyState(key) ? 1 : 0);
    }
    case VK_LBUTTON: return down(wxGetMouseState().LeftIsDown());
    case VK_RBUTTON: return down(wxGetMouseState().RightIsDown());
    case VK_MBUTTON: return down(wxGetMouseState().MiddleIsDown());
    default: break;
  }
  if ((nVirtKey >= 'A' && nVirtKey <= 'Z') || (nVirtKey >= '0' && nVirtKey <= '9'))
    return down(wxGetKeyState(static_cast<wxKeyCode>(nVirtKey)));
  if (nVirtKey >= static_cast<int>(VK_F1) && nVirtKey <= static_cast<int>(VK_F24))
    return down(wxGetKeyState(static_cast<wxKeyCode>(WXK_F1 + (nVirtKey - VK_F1))));
  switch (nVirtKey) {
    case VK_ESCAPE: return down(wxGetKeyState(WXK_ESCAPE));
    case VK_RETURN: return down(wxGetKeyState(WXK_RETURN));
    case VK_SPACE: return down(wxGetKeyState(WXK_SPACE));
    case VK_TAB: return down(wxGetKeyState(WXK_TAB));
    case VK_LEFT: return down(wxGetKeyState(WXK_LEFT));
    case VK_RIGHT: return down(wxGetKeyState(WXK_RIGHT));
    case VK_UP: return down(wxGetKeyState(WXK_UP));
    case VK_DOWN: return down(wxGetKeyState(WXK_DOWN));
    default: return 0;
  }
}

short GetAsyncKeyState(int nVirtKey) { return GetKeyState(nVirtKey); }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  if (lpEventTrack == nullptr || (lpEventTrack->dwFlags & TME_LEAVE) == 0) return FALSE;
  CWnd* p = CWnd::FromHandlePermanent(lpEventTrack->hwndTrack);
  if (p == nullptr || p->GetState() == nullptr) return FALSE;
  p->GetState()->leaveTracked = (lpEventTrack->dwFlags & TME_CANCEL) == 0;
  ModalWatch();
  return TRUE;
}

bool platform::ui::ModalWindowHoldsPointer(const CWnd* wnd) {
  const std::vector<wxDialog*>& open = ModalWatch().Open();
  if (open.empty()) return false;
  wxWindow* peer = wnd != nullptr ? wnd->GetPeer() : nullptr;
  return peer == nullptr || wxGetTopLevelParent(peer) != open.back();
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  const wxPoint p = wxGetMousePosition();
  lpPoint->x = p.x;
  lpPoint->y = p.y;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (top == nullptr) return FALSE;
  const wxPoint client = top->ScreenToClient(wxPoint(x, y));
  top->WarpPointer(client.x, client.y);
  return TRUE;
}

DWORD GetMessagePos() {
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(static_cast<short>(g_msgPos.x)),
                                     static_cast<WORD>(static_cast<short>(g_msgPos.y))));
}

LONG GetMessageTime() { return static_cast<LONG>(g_msgTime); }
