// Window contexts: the surface that mirrors a window's client area, painting (BeginPaint/EndPaint, erasing),
// showing the surface on screen, and reading a GL window's back buffer into it.

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/window.h>

#include <cstring>
#include <exception>

#include "platform/ui/dc.h"
#include "platform/ui/gdi_state.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wx_bridge.h"

using platform::RgbImage;
using platform::ui::detail::DcState;

namespace {

/// The cairo context a toolkit context draws through, or null.
cairo_t* CairoOf(wxDC& dc) {
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  return gc != nullptr ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}

/// Copies part of a window context's surface onto a toolkit context, through the context's own cairo context
/// and the state's screen pixels. Allocates nothing through operator new (cairo's own memory comes from
/// malloc and its failure only leaves the area unshown). \return false when it could not draw: the toolkit
/// context has no cairo context, or the screen pixels are not the surface's size.
bool DrawSurfaceOn(wxDC& dc, DcState& st, const CRect& area) noexcept {
  const RgbImage& surface = st.surface;
  CRect r(area);
  r.IntersectRect(&r, CRect(0, 0, surface.Width(), surface.Height()));
  if (r.IsRectEmpty()) return true;
  cairo_t* cr = CairoOf(dc);
  const size_t width = static_cast<size_t>(surface.Width());
  if (cr == nullptr || st.screenPixels.size() < width * static_cast<size_t>(surface.Height())) return false;
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* from = surface.Row(y) + 3 * r.left;
    uint32_t* to = st.screenPixels.data() + width * static_cast<size_t>(y) + r.left;
    for (int x = r.left; x < r.right; ++x, from += 3)
      *to++ = (uint32_t{from[0]} << 16) | (uint32_t{from[1]} << 8) | from[2];
  }
  // The area alone, as a picture of its own over the rows of the screen pixels.
  cairo_surface_t* pixels = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(st.screenPixels.data() + width * static_cast<size_t>(r.top) + r.left),
      CAIRO_FORMAT_RGB24, r.Width(), r.Height(), static_cast<int>(4 * width));
  cairo_save(cr);
  cairo_set_source_surface(cr, pixels, r.left, r.top);
  cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr);
  cairo_restore(cr);
  // Sent on to the window now: a command that runs on without the event loop shows it all the same.
  cairo_surface_flush(cairo_get_target(cr));
  cairo_surface_destroy(pixels);
  return true;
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
  const size_t pixels = static_cast<size_t>(st.surface.Width()) * static_cast<size_t>(st.surface.Height());
  if (st.kind == DcState::Kind::kWindow && st.screenPixels.size() != pixels) st.screenPixels.resize(pixels);
  if (st.holds == 0) {
    // Each GetDC of a window without a class-owned context starts from the default settings.
    CWnd* w = WindowOfDC(st);
    if (w != nullptr && !(w->GetState()->classStyle & CS_OWNDC)) st.ResetSettings();
  }
  ++st.holds;
}

void ReleaseWindowDC(DcState& st) {
  if (st.holds > 0) --st.holds;
  ShowDirty(st);
}

void ShowDirty(DcState& st) { ShowDirtyThrough(st, nullptr, true); }

bool ShowDirtyThrough(DcState& st, wxDC* screen, bool mayMake) {
  if (st.kind != DcState::Kind::kWindow || st.dirty.IsEmpty()) return true;
  CWnd* w = WindowOfDC(st);
  wxWindow* target = platform::ui::GetInputWindow(w);
  if (target == nullptr || !target->IsShownOnScreen()) {
    st.dirty.Clear();  // the next paint shows the surface
    return true;
  }
  // Inside a paint the toolkit draws only through its paint context.
  wxDC* dc = platform::ui::CurrentPaintDC(w);
  if (dc == nullptr) dc = screen;
  std::unique_ptr<wxClientDC> made;
  if (dc == nullptr) {
    if (!mayMake) return false;
    made = std::make_unique<wxClientDC>(target);
    dc = made.get();
  }
  for (const CRect& area : st.dirty.Rects())
    if (!DrawSurfaceOn(*dc, st, area)) return false;
  st.dirty.Clear();
  return true;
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

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) { return platform::ui::detail::EndPaintThrough(hWnd, lpPaint, nullptr, true); }

namespace platform::ui::detail {

BOOL EndPaintThrough(HWND hWnd, const PAINTSTRUCT* lpPaint, wxDC* screen, bool mayMake) {
  CWnd* w = CWnd::FromHandle(hWnd);
  DcState* st = lpPaint ? StateOf(lpPaint->hdc) : nullptr;
  if (w == nullptr || st == nullptr || st->kind != DcState::Kind::kWindow) return FALSE;
  bool shown = true;
  if (wxDC* paint = platform::ui::CurrentPaintDC(w)) {
    // A plain window shows the whole painted area (the toolkit cleared it); over a GL picture only what
    // was drawn shows.
    const CRect painted(lpPaint->rcPaint);
    if (HasGlSurface(w)) {
      for (CRect r : st->dirty.Rects())
        if (r.IntersectRect(&r, &painted)) shown = DrawSurfaceOn(*paint, *st, r) && shown;
    } else {
      shown = DrawSurfaceOn(*paint, *st, painted);
    }
    if (shown) st->dirty.Clear();
  }
  st->systemClip = CRect(0, 0, 0, 0);
  if (st->holds > 0) --st->holds;
  shown = ShowDirtyThrough(*st, screen, mayMake) && shown;
  return shown ? TRUE : FALSE;
}

}  // namespace platform::ui::detail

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

/// Ends a window context's hold from its destructor: shows what was drawn (`show`, which lets go of the hold
/// and shows through the context made with the window context, allocating nothing) unless an exception is
/// unwinding past the context, in which case it only lets go. Lets nothing out.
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

/// The toolkit context a window context's destructor shows through: a client context of the window when it is
/// shown and no toolkit paint is under way (a paint's own context is there when the paint ends), else null.
std::unique_ptr<wxDC> ScreenContext(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  wxWindow* target = platform::ui::GetInputWindow(w);
  if (target == nullptr || !target->IsShownOnScreen() || platform::ui::CurrentPaintDC(w) != nullptr) return nullptr;
  return std::make_unique<wxClientDC>(target);
}

HDC HoldClient(HWND hWnd) {
  HDC h = platform::ui::detail::WindowDC(CWnd::FromHandle(hWnd));
  if (h != nullptr) platform::ui::detail::HoldWindowDC(*h->gdi);
  return h;
}

void ReleaseClient(HWND hWnd, HDC hdc) {
  if (hdc == nullptr || !::IsWindow(hWnd)) return;
  if (DcState* st = platform::ui::detail::StateOf(hdc)) platform::ui::detail::ReleaseWindowDC(*st);
}

/// A client or window context's release from its destructor: lets go of the hold and shows what changed
/// through `screen`, allocating nothing.
void ReleaseClientThrough(HWND hWnd, HDC hdc, wxDC* screen) noexcept {
  if (hdc == nullptr || !::IsWindow(hWnd)) return;
  DcState* st = platform::ui::detail::StateOf(hdc);
  if (st == nullptr || st->kind != DcState::Kind::kWindow) return;
  if (st->holds > 0) --st->holds;
  platform::ui::detail::ShowDirtyThrough(*st, screen, false);
}

}  // namespace

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr), m_nUncaught(std::uncaught_exceptions()) {
  m_pScreen = ScreenContext(m_hWnd);
  HDC h = ::BeginPaint(m_hWnd, &m_ps);
  if (h == nullptr) std::memset(&m_ps, 0, sizeof m_ps);
  m_hDC = m_hAttribDC = h;
}

CPaintDC::~CPaintDC() {
  EndHold(m_hWnd, m_hDC, m_nUncaught, [this] {
    if (::IsWindow(m_hWnd)) platform::ui::detail::EndPaintThrough(m_hWnd, &m_ps, m_pScreen.get(), false);
  });
  m_hDC = m_hAttribDC = nullptr;
}

CClientDC::CClientDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr), m_nUncaught(std::uncaught_exceptions()), m_pScreen(ScreenContext(m_hWnd)) {
  m_hDC = m_hAttribDC = HoldClient(m_hWnd);
}

CClientDC::~CClientDC() {
  EndHold(m_hWnd, m_hDC, m_nUncaught, [this] { ReleaseClientThrough(m_hWnd, m_hDC, m_pScreen.get()); });
  m_hDC = m_hAttribDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr), m_nUncaught(std::uncaught_exceptions()), m_pScreen(ScreenContext(m_hWnd)) {
  m_hDC = m_hAttribDC = HoldClient(m_hWnd);
}

CWindowDC::~CWindowDC() {
  EndHold(m_hWnd, m_hDC, m_nUncaught, [this] { ReleaseClientThrough(m_hWnd, m_hDC, m_pScreen.get()); });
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
