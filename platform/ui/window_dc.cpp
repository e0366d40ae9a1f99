// Window contexts: the surface that mirrors a window's client area, painting (BeginPaint/EndPaint, erasing),
// showing the surface on screen, and reading a GL window's back buffer into it.

#include <dlfcn.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/rawbmp.h>
#include <wx/window.h>

#include <cstring>
#include <exception>
#include <memory>

#include "platform/ui/dc.h"
#include "platform/ui/gdi_state.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wx_bridge.h"

using platform::RgbImage;
using platform::ui::detail::DcState;
using platform::ui::detail::DirtyRects;

namespace platform::ui::detail {

/// What shows a window context's surface on screen, made with the context: the picture the shown areas are
/// copied into (the surface's size) and, outside a paint, a context on the window. Showing through it
/// allocates nothing of ours: the toolkit's drawing library keeps its own memory and throws nothing.
struct WindowShowing {
  wxBitmap picture;
  std::unique_ptr<wxClientDC> client;
};

}  // namespace platform::ui::detail

namespace {

using platform::ui::detail::WindowShowing;

/// Areas of a surface to show: at most as many as a context keeps apart.
struct Areas {
  CRect at[DirtyRects::kMaxRects];
  size_t count = 0;
  void Add(const CRect& r) {
    if (r.IsRectEmpty()) return;
    if (count < DirtyRects::kMaxRects) {
      at[count++] = r;
    } else {
      at[count - 1].UnionRect(&at[count - 1], &r);
    }
  }
  CRect Bounds() const {
    CRect b(0, 0, 0, 0);
    for (size_t i = 0; i < count; ++i) b.UnionRect(&b, &at[i]);
    return b;
  }
};

/// The drawing library's own clip, found once in the copy the toolkit loaded: the toolkit's clip makes a
/// path object for each clip, and showing a context allocates nothing.
struct CairoClip {
  using StateFn = void (*)(cairo_t*);
  using RectangleFn = void (*)(cairo_t*, double, double, double, double);
  StateFn save = reinterpret_cast<StateFn>(dlsym(RTLD_DEFAULT, "cairo_save"));
  StateFn restore = reinterpret_cast<StateFn>(dlsym(RTLD_DEFAULT, "cairo_restore"));
  RectangleFn rectangle = reinterpret_cast<RectangleFn>(dlsym(RTLD_DEFAULT, "cairo_rectangle"));
  StateFn clip = reinterpret_cast<StateFn>(dlsym(RTLD_DEFAULT, "cairo_clip"));
  bool Found() const { return save != nullptr && restore != nullptr && rectangle != nullptr && clip != nullptr; }
};

const CairoClip& Cairo() {
  static const CairoClip functions;
  return functions;
}

/// Shows areas of a surface on a toolkit context: copies them into `picture`, whose pixel (0, 0) is the
/// surface's `origin`, then draws each area of it. Allocates nothing.
void ShowThrough(wxDC& dc, const RgbImage& surface, const Areas& areas, wxBitmap& picture, CPoint origin) {
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  if (gc == nullptr || !picture.IsOk()) return;
  const CRect covered(origin.x, origin.y, origin.x + picture.GetWidth(), origin.y + picture.GetHeight());
  Areas shown;
  {
    wxNativePixelData pixels(picture);
    if (!pixels) return;
    for (size_t i = 0; i < areas.count; ++i) {
      CRect r(areas.at[i]);
      r.IntersectRect(&r, CRect(0, 0, surface.Width(), surface.Height()));
      r.IntersectRect(&r, &covered);
      if (r.IsRectEmpty()) continue;
      for (int y = r.top; y < r.bottom; ++y) {
        wxNativePixelData::Iterator to(pixels);
        to.MoveTo(pixels, r.left - origin.x, y - origin.y);
        const unsigned char* from = surface.Row(y) + 3 * r.left;
        for (int x = r.left; x < r.right; ++x, ++to, from += 3) {
          to.Red() = from[0];
          to.Green() = from[1];
          to.Blue() = from[2];
        }
      }
      shown.Add(r);
    }
  }
  cairo_t* cr = static_cast<cairo_t*>(gc->GetNativeContext());
  if (cr == nullptr) return;
  const CairoClip& cairo = Cairo();
  for (size_t i = 0; i < shown.count; ++i) {
    const CRect& r = shown.at[i];
    if (cairo.Found()) {
      cairo.save(cr);
      cairo.rectangle(cr, r.left, r.top, r.Width(), r.Height());
      cairo.clip(cr);
      picture.Draw(cr, origin.x, origin.y, false);
      cairo.restore(cr);
    } else {
      gc->PushState();
      gc->Clip(r.left, r.top, r.Width(), r.Height());
      picture.Draw(cr, origin.x, origin.y, false);
      gc->PopState();
    }
  }
}

/// ShowThrough the context's prepared picture, or one made now for the areas' bounds.
void ShowAreas(wxDC& dc, const RgbImage& surface, const Areas& areas, WindowShowing* showing) {
  if (areas.count == 0) return;
  if (showing != nullptr) {
    ShowThrough(dc, surface, areas, showing->picture, CPoint(0, 0));
    return;
  }
  const CRect bounds = areas.Bounds();
  wxBitmap picture(bounds.Width(), bounds.Height(), 24);
  ShowThrough(dc, surface, areas, picture, bounds.TopLeft());
}

bool HasGlSurface(CWnd* w) { return w != nullptr && w->GetState() != nullptr && w->GetState()->surface != nullptr; }

}  // namespace

namespace platform::ui::detail {

HDC WindowDC(CWnd* pWnd) {
  if (pWnd == nullptr || pWnd->m_hWnd == nullptr || pWnd->GetState() == nullptr) return nullptr;
  HDC h = &pWnd->GetState()->dc;
  if (!h->gdi) {
    h->gdi = std::make_shared<DcState>(DcState::Kind::kWindow, h);
    SyncSurface(*h->gdi);
  }
  return h;
}

CWnd* WindowOfDC(const DcState& st) {
  return st.kind == DcState::Kind::kWindow ? CWnd::FromHandle(st.hdc->hwnd) : nullptr;
}

void SyncSurface(DcState& st) {
  CWnd* w = WindowOfDC(st);
  if (w == nullptr || w->GetPeer() == nullptr) return;
  const wxSize size = w->GetPeer()->GetClientSize();
  if (size.GetWidth() == st.surface.Width() && size.GetHeight() == st.surface.Height()) return;
  const bool grew = size.GetWidth() > st.surface.Width() || size.GetHeight() > st.surface.Height();
  if (size.GetWidth() <= 0 || size.GetHeight() <= 0) {
    st.surface.Clear();
  } else if (!st.surface.Resize(size.GetWidth(), size.GetHeight(), RGB(255, 255, 255))) {
    return;
  }
  if (grew) st.erasePending = true;
  st.dirty.Clip(CRect(0, 0, st.surface.Width(), st.surface.Height()));
}

void HoldWindowDC(DcState& st) {
  SyncSurface(st);
  if (st.holds == 0) {
    // Each GetDC of a window without a class-owned context starts from the default settings.
    CWnd* w = WindowOfDC(st);
    if (w != nullptr && !(w->GetState()->classStyle & CS_OWNDC)) st.ResetSettings();
  }
  ++st.holds;
}

void ReleaseWindowDC(DcState& st, WindowShowing* showing) {
  if (st.holds > 0) --st.holds;
  ShowDirty(st, showing);
}

void ShowDirty(DcState& st, WindowShowing* showing) {
  if (st.kind != DcState::Kind::kWindow || st.dirty.IsEmpty()) return;
  CWnd* w = WindowOfDC(st);
  wxWindow* target = platform::ui::GetInputWindow(w);
  if (target == nullptr || !target->IsShownOnScreen()) {
    st.dirty.Clear();  // the next paint shows the surface
    return;
  }
  // Inside a paint the toolkit draws only through its paint context.
  wxDC* dc = platform::ui::CurrentPaintDC(w);
  if (dc == nullptr && showing != nullptr) dc = showing->client.get();
  if (dc == nullptr && showing != nullptr) return;  // made for none: what changed shows with the next paint
  std::unique_ptr<wxClientDC> client;
  if (dc == nullptr) {
    client = std::make_unique<wxClientDC>(target);
    dc = client.get();
  }
  Areas areas;
  for (const CRect& r : st.dirty.Rects()) areas.Add(r);
  st.dirty.Clear();
  ShowAreas(*dc, st.surface, areas, showing);
}

std::unique_ptr<WindowShowing> MakeShowing(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  wxWindow* target = platform::ui::GetInputWindow(w);
  if (target == nullptr || w->GetPeer() == nullptr) return nullptr;
  auto showing = std::make_unique<WindowShowing>();
  const wxSize size = w->GetPeer()->GetClientSize();  // the surface's size (SyncSurface)
  if (size.GetWidth() > 0 && size.GetHeight() > 0) showing->picture.Create(size.GetWidth(), size.GetHeight(), 24);
  // Outside a paint, the window's own context; inside one, the paint's is there when the context goes.
  if (platform::ui::CurrentPaintDC(w) == nullptr && target->IsShownOnScreen())
    showing->client = std::make_unique<wxClientDC>(target);
  return showing;
}

void RefreshSource(DcState& st) {
  static bool refreshing = false;
  CWnd* w = WindowOfDC(st);
  if (w == nullptr || refreshing || !HasGlSurface(w) || st.hdc->pixelFormat == 0) return;
  // The window paints itself now; SwapBuffers reads its back buffer into the surface before showing it.
  refreshing = true;
  st.readBackArmed = true;
  st.readBackDone = false;
  w->SendMessage(WM_PAINT);
  st.readBackArmed = false;
  refreshing = false;
}

void BeforeSwap(HDC__* dc) {
  if (dc == nullptr || !dc->gdi || !dc->gdi->readBackArmed) return;
  DcState& st = *dc->gdi;
  RgbImage picture;
  if (!ReadCurrentBackBuffer(static_cast<int>(dc->boundWidth), static_cast<int>(dc->boundHeight), picture)) return;
  SyncSurface(st);
  st.surface.Paste(picture, 0, 0);
  st.readBackArmed = false;
  st.readBackDone = true;
}

void ShowDirtyOf(HDC__* dc) {
  if (DcState* st = StateOf(dc)) ShowDirty(*st);
}

void MarkErase(CWnd* pWnd) {
  if (pWnd == nullptr || pWnd->GetState() == nullptr) return;
  if (DcState* st = StateOf(&pWnd->GetState()->dc)) st->erasePending = true;
}

BOOL EraseBackground(CWnd* pWnd, HDC hdc) {
  if (pWnd == nullptr || pWnd->GetState() == nullptr) return FALSE;
  HBRUSH brush = pWnd->GetState()->classBrush;
  CDC* dc = CDC::FromHandle(hdc);
  CBrush* b = CBrush::FromHandle(brush);
  if (dc == nullptr || b == nullptr) return FALSE;
  CRect area;
  dc->GetClipBox(&area);
  dc->FillRect(&area, b);
  return TRUE;
}

}  // namespace platform::ui::detail

// --- Painting ---------------------------------------------------------------------------------------------------------

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
  CWnd* w = CWnd::FromHandle(hWnd);
  HDC h = platform::ui::detail::WindowDC(w);
  if (h == nullptr || lpPaint == nullptr) return nullptr;
  DcState& st = *h->gdi;
  platform::ui::detail::HoldWindowDC(st);
  CRect box(0, 0, st.surface.Width(), st.surface.Height());
  if (wxDC* paint = platform::ui::CurrentPaintDC(w))
    if (wxWindow* win = paint->GetWindow()) {
      const wxRect update = win->GetUpdateRegion().GetBox();
      if (!update.IsEmpty()) box.IntersectRect(&box, platform::ui::FromWxRect(update));
    }
  st.systemClip = box.IsRectEmpty() ? CRect(0, 0, 0, 0) : box;
  std::memset(lpPaint, 0, sizeof *lpPaint);
  lpPaint->hdc = h;
  lpPaint->rcPaint = box;
  if (st.erasePending) {
    st.erasePending = false;
    lpPaint->fErase = w->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(h)) ? FALSE : TRUE;
  }
  return h;
}

namespace {

/// EndPaint, showing through `showing` when given (then allocating nothing).
BOOL EndPaintShowing(HWND hWnd, const PAINTSTRUCT* lpPaint, WindowShowing* showing) {
  CWnd* w = CWnd::FromHandle(hWnd);
  DcState* st = lpPaint ? platform::ui::detail::StateOf(lpPaint->hdc) : nullptr;
  if (w == nullptr || st == nullptr || st->kind != DcState::Kind::kWindow) return FALSE;
  if (wxDC* paint = platform::ui::CurrentPaintDC(w)) {
    // A plain window shows the whole painted area (the toolkit cleared it); over a GL picture only what
    // was drawn shows.
    const CRect painted(lpPaint->rcPaint);
    Areas areas;
    if (HasGlSurface(w)) {
      for (CRect r : st->dirty.Rects())
        if (r.IntersectRect(&r, &painted)) areas.Add(r);
    } else {
      areas.Add(painted);
    }
    ShowAreas(*paint, st->surface, areas, showing);
    st->dirty.Clear();
  }
  st->systemClip = CRect(0, 0, 0, 0);
  platform::ui::detail::ReleaseWindowDC(*st, showing);
  return TRUE;
}

}  // namespace

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) { return EndPaintShowing(hWnd, lpPaint, nullptr); }

HDC GetWindowDC(HWND hWnd) { return platform::ui::detail::WindowDC(CWnd::FromHandle(hWnd)); }

namespace {

/// Lets go of a window context without showing what was drawn on it: for a context that goes while an
/// exception unwinds, or whose showing failed. Nothing here allocates; what was drawn stays marked, and
/// the window's next paint or released context shows it.
void ReleaseUnshown(HWND hWnd, HDC hdc) noexcept {
  if (hdc == nullptr || !::IsWindow(hWnd)) return;
  DcState* st = platform::ui::detail::StateOf(hdc);
  if (st == nullptr || st->kind != DcState::Kind::kWindow) return;
  st->systemClip = CRect(0, 0, 0, 0);
  if (st->holds > 0) --st->holds;
}

/// Ends a window context's hold from its destructor: shows what was drawn (`show`, through what the
/// context made for it) unless an exception is unwinding past the context, in which case it only lets go.
/// Lets nothing out.
template <class Show>
void EndHold(HWND hWnd, HDC hdc, int uncaughtAtStart, Show&& show) noexcept {
  if (hdc == nullptr) return;
  if (std::uncaught_exceptions() > uncaughtAtStart) {
    ReleaseUnshown(hWnd, hdc);
    return;
  }
  try {
    show();
  } catch (...) {
    ReleaseUnshown(hWnd, hdc);
  }
}

HDC HoldClient(HWND hWnd) {
  HDC h = platform::ui::detail::WindowDC(CWnd::FromHandle(hWnd));
  if (h != nullptr) platform::ui::detail::HoldWindowDC(*h->gdi);
  return h;
}

void ReleaseClient(HWND hWnd, HDC hdc, WindowShowing* showing = nullptr) {
  if (hdc == nullptr || !::IsWindow(hWnd)) return;
  if (DcState* st = platform::ui::detail::StateOf(hdc)) platform::ui::detail::ReleaseWindowDC(*st, showing);
}

}  // namespace

// Each context makes what will show its drawing before it holds the window's context: a failure to make
// it leaves nothing held.
CPaintDC::CPaintDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr),
      m_nUncaught(std::uncaught_exceptions()),
      m_pShowing(platform::ui::detail::MakeShowing(m_hWnd)) {
  HDC h = ::BeginPaint(m_hWnd, &m_ps);
  if (h == nullptr) std::memset(&m_ps, 0, sizeof m_ps);
  m_hDC = m_hAttribDC = h;
}

CPaintDC::~CPaintDC() {
  EndHold(m_hWnd, m_hDC, m_nUncaught, [this] {
    if (::IsWindow(m_hWnd)) EndPaintShowing(m_hWnd, &m_ps, m_pShowing.get());
  });
  m_hDC = m_hAttribDC = nullptr;
}

CClientDC::CClientDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr),
      m_nUncaught(std::uncaught_exceptions()),
      m_pShowing(platform::ui::detail::MakeShowing(m_hWnd)) {
  m_hDC = m_hAttribDC = HoldClient(m_hWnd);
}

CClientDC::~CClientDC() {
  EndHold(m_hWnd, m_hDC, m_nUncaught, [this] { ReleaseClient(m_hWnd, m_hDC, m_pShowing.get()); });
  m_hDC = m_hAttribDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr),
      m_nUncaught(std::uncaught_exceptions()),
      m_pShowing(platform::ui::detail::MakeShowing(m_hWnd)) {
  m_hDC = m_hAttribDC = HoldClient(m_hWnd);
}

CWindowDC::~CWindowDC() {
  EndHold(m_hWnd, m_hDC, m_nUncaught, [this] { ReleaseClient(m_hWnd, m_hDC, m_pShowing.get()); });
  m_hDC = m_hAttribDC = nullptr;
}

// --- CWnd's drawing members -------------------------------------------------------------------------------------------

CDC* CWnd::GetDC() { return CDC::FromHandle(HoldClient(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return GetDC(); }

int CWnd::ReleaseDC(CDC* pDC) {
  if (pDC == nullptr || m_hWnd == nullptr || pDC->m_hDC != &GetState()->dc) return 0;
  ReleaseClient(m_hWnd, pDC->m_hDC);
  return 1;
}

BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
