/*
 * Implements WGL-style calls on top of GLX and wxGLCanvas. A window's HDC first takes a pixel
 * format, which puts a canvas over its client area; a context is then created for that format,
 * made current and swapped. The GLX drawable is made, or replaced after a resize, inside
 * wglMakeCurrent, so a swap before the first successful call to it fails. Live contexts, the
 * current pair and the share-group count are plain globals without locks. Format numbers are
 * positions, counted from 1, in a list that is built once.
 */
#include "platform/ui/gl_context.h"

#include <wx/glcanvas.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/ui/wx_bridge.h"

#include <dlfcn.h>

// The X headers come last: their macros (None, Bool, Status...) must not meet the layer's headers.
#include <GL/glx.h>

/// A rendering context of the layer.
struct HGLRC__ {
  GLXContext context = nullptr;
  HDC__* dc = nullptr;  ///< the device context it was made for (null once that window is gone)
};

namespace {

// The id is what outlives the enumeration: SetPixelFormat stores it in the device context, and
// ConfigOf turns it back into a configuration.
struct PixelFormat {
  int fbConfigId;
  PIXELFORMATDESCRIPTOR pfd;
};

// Owns the live contexts in order of creation. wglCreateContext adds an entry and wglDeleteContext
// removes and frees it, so membership is the test of a valid handle.
std::vector<HGLRC__*> g_contexts;
unsigned long g_shareGroups = 0;  ///< share groups made so far; the live one is the last
// Mirrors what this code last bound through GLX. Code that unbinds must clear both this and
// g_currentDC, or SwapBuffers and ReleaseSurface would act on a pair that is no longer current.
HGLRC g_current = nullptr;
HDC g_currentDC = nullptr;

Display* XDisplay() { return wxGetX11Display(); }

// The value stays 0 when the query fails, so PixelFormats drops a configuration whose required
// attributes cannot be read.
int Attrib(Display* dpy, GLXFBConfig config, int attribute) {
  int value = 0;
  glXGetFBConfigAttrib(dpy, config, attribute, &value);
  return value;
}

// Descriptor fields hold one byte: 256 becomes 255 here, where a plain cast would give 0. Negative
// values become 0.
BYTE ClampByte(int v) { return static_cast<BYTE>(std::max(0, std::min(255, v))); }

/// Offsets of the channels in a pixel of colourBits, red highest, as Win32 describes a BGRA pixel.
void FillShifts(PIXELFORMATDESCRIPTOR& pfd) {
  // The channel sizes must be filled in first. With 8 bits a channel the offsets are blue 0, green
  // 8, red 16 and alpha 24; with 5-6-5 and no alpha they are 0, 5, 11 and 0.
  pfd.cBlueShift = 0;
  pfd.cGreenShift = pfd.cBlueBits;
  pfd.cRedShift = static_cast<BYTE>(pfd.cBlueBits + pfd.cGreenBits);
  pfd.cAlphaShift = pfd.cAlphaBits ? static_cast<BYTE>(pfd.cRedShift + pfd.cRedBits) : 0;
}

/// The window-drawable RGBA frame-buffer configurations of the display, in the server's order.
const std::vector<PixelFormat>& PixelFormats() {
  // Must not change once filled: the numbers given to callers are positions in it.
  static std::vector<PixelFormat> formats;
  static bool enumerated = false;
  if (enumerated) return formats;
  Display* dpy = XDisplay();
  if (dpy == nullptr) return formats;
  // Set only once a display exists, so a call made too early returns an empty list and a later one
  // tries again.
  enumerated = true;
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(dpy, DefaultScreen(dpy), &count);
  for (int i = 0; i < count; ++i) {
    GLXFBConfig c = configs[i];
    // A configuration without an X visual (id 0) cannot back a window, so it is left out along
    // with the pixmap-only and non-RGBA ones.
    if (!Attrib(dpy, c, GLX_X_RENDERABLE) || !(Attrib(dpy, c, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) ||
        !(Attrib(dpy, c, GLX_RENDER_TYPE) & GLX_RGBA_BIT) || Attrib(dpy, c, GLX_VISUAL_ID) == 0)
      continue;
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (Attrib(dpy, c, GLX_DOUBLEBUFFER)) pfd.dwFlags |= PFD_DOUBLEBUFFER | PFD_SWAP_EXCHANGE;
    if (Attrib(dpy, c, GLX_STEREO)) pfd.dwFlags |= PFD_STEREO;
    if (Attrib(dpy, c, GLX_DRAWABLE_TYPE) & GLX_PIXMAP_BIT) pfd.dwFlags |= PFD_DRAW_TO_BITMAP;
    if (Attrib(dpy, c, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG) pfd.dwFlags |= PFD_GENERIC_FORMAT;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cRedBits = ClampByte(Attrib(dpy, c, GLX_RED_SIZE));
    pfd.cGreenBits = ClampByte(Attrib(dpy, c, GLX_GREEN_SIZE));
    pfd.cBlueBits = ClampByte(Attrib(dpy, c, GLX_BLUE_SIZE));
    pfd.cAlphaBits = ClampByte(Attrib(dpy, c, GLX_ALPHA_SIZE));
    pfd.cColorBits = ClampByte(Attrib(dpy, c, GLX_BUFFER_SIZE));
    FillShifts(pfd);
    pfd.cAccumRedBits = ClampByte(Attrib(dpy, c, GLX_ACCUM_RED_SIZE));
    pfd.cAccumGreenBits = ClampByte(Attrib(dpy, c, GLX_ACCUM_GREEN_SIZE));
    pfd.cAccumBlueBits = ClampByte(Attrib(dpy, c, GLX_ACCUM_BLUE_SIZE));
    pfd.cAccumAlphaBits = ClampByte(Attrib(dpy, c, GLX_ACCUM_ALPHA_SIZE));
    pfd.cAccumBits =
        ClampByte(pfd.cAccumRedBits + pfd.cAccumGreenBits + pfd.cAccumBlueBits + pfd.cAccumAlphaBits);
    pfd.cDepthBits = ClampByte(Attrib(dpy, c, GLX_DEPTH_SIZE));
    pfd.cStencilBits = ClampByte(Attrib(dpy, c, GLX_STENCIL_SIZE));
    pfd.cAuxBuffers = ClampByte(Attrib(dpy, c, GLX_AUX_BUFFERS));
    pfd.iLayerType = PFD_MAIN_PLANE;
    formats.push_back(PixelFormat{Attrib(dpy, c, GLX_FBCONFIG_ID), pfd});
  }
  if (configs != nullptr) XFree(configs);
  return formats;
}

// The other calls use a null result as their sign of a bad context. hdc itself is dereferenced, so
// it must be null or point to an existing device context.
CWnd* WindowOf(HDC hdc) { return hdc ? CWnd::FromHandle(hdc->hwnd) : nullptr; }

/// A surface can be made current only once the toolkit gave it its X window; a window not yet shown gets it
/// now. The toolkit's own library is already loaded, so its realize function is looked up there.
bool Realize(wxGLCanvas* canvas) {
  if (canvas->GetXWindow() != 0) return true;
  using RealizeFunction = void (*)(void*);
  // Looked up once. If the symbol is absent the call is skipped, and the check of the X window at
  // the end reports the failure.
  static const RealizeFunction realize =
      reinterpret_cast<RealizeFunction>(dlsym(RTLD_DEFAULT, "gtk_widget_realize"));
  void* widget = canvas->GetHandle();
  if (widget != nullptr && realize != nullptr) realize(widget);
  return canvas->GetXWindow() != 0;
}

// Compares pointer values without dereferencing h, so a handle that was already deleted may be
// passed.
bool IsLive(HGLRC h) { return h != nullptr && std::find(g_contexts.begin(), g_contexts.end(), h) != g_contexts.end(); }

void ReleaseCurrent() {
  if (Display* dpy = XDisplay()) glXMakeContextCurrent(dpy, 0L, 0L, nullptr);
  g_current = nullptr;
  g_currentDC = nullptr;
}

/// The GLX configuration with the given id, or null.
GLXFBConfig ConfigOf(int fbConfigId) {
  Display* dpy = XDisplay();
  // GLX ignores other attributes when an id is given, so the id alone picks the configuration. The
  // 0 ends the list.
  const int attributes[] = {GLX_FBCONFIG_ID, fbConfigId, 0};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(dpy, DefaultScreen(dpy), attributes, &count);
  GLXFBConfig config = (configs != nullptr && count > 0) ? configs[0] : nullptr;
  if (configs != nullptr) XFree(configs);
  return config;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

/// Destroys a GLX drawable whose X window may already be gone, without letting the X error end the program.
void DestroyGlxWindow(unsigned long glxWindow) {
  Display* dpy = XDisplay();
  if (dpy == nullptr || glxWindow == 0) return;
  // Lets errors of earlier requests reach the previous handler before it is replaced.
  XSync(dpy, False);
  XErrorHandler previous = XSetErrorHandler(&IgnoreXError);
  glXDestroyWindow(dpy, glxWindow);
  // Waits until the server has processed the destroy, so that an error from it arrives while
  // IgnoreXError is installed. Restoring the handler earlier would let that error through.
  XSync(dpy, False);
  XSetErrorHandler(previous);
}

/// Keeps the surface's GLX drawable as large as its X window. The GL library sizes a drawable's buffers when
/// it first meets it, so a drawable made while the window was still being laid out (or before a resize) is
/// replaced by a fresh one of the window's present size; the contexts keep their state.
bool UpdateGlxWindow(HDC__* dc) {
  Display* dpy = XDisplay();
  const unsigned long xid = dc->surface->GetXWindow();
  Window root;
  int x, y;
  unsigned width = 0, height = 0, border, depth;
  if (dpy == nullptr || xid == 0 || !XGetGeometry(dpy, xid, &root, &x, &y, &width, &height, &border, &depth))
    return false;
  // An unchanged size keeps the drawable. After a resize from 800x600 to 1024x768 the sizes differ
  // and the code below replaces it.
  if (dc->glxWindow != 0 && width == dc->boundWidth && height == dc->boundHeight) return true;
  if (dc->glxWindow != 0) {
    // The drawable is unbound before it is destroyed. The globals are cleared with it, and
    // wglMakeCurrent, which calls this function, binds its context afterwards.
    if (glXGetCurrentDrawable() == dc->glxWindow) {
      glXMakeContextCurrent(dpy, 0L, 0L, nullptr);
      g_current = nullptr;
      g_currentDC = nullptr;
    }
    DestroyGlxWindow(dc->glxWindow);
    // Cleared at once, so that a failed ConfigOf below does not leave the id of a destroyed
    // drawable behind.
    dc->glxWindow = 0;
  }
  GLXFBConfig config = ConfigOf(dc->fbConfigId);
  if (config == nullptr) return false;
  dc->glxWindow = glXCreateWindow(dpy, config, xid, nullptr);
  dc->boundWidth = width;
  dc->boundHeight = height;
  return dc->glxWindow != 0;
}

}  // namespace

// Returns the address of the dc inside the window's state, not a new object; ReleaseDC and
// SwapBuffers rely on this when they compare pointers.
HDC GetDC(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  return w ? &w->GetState()->dc : nullptr;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  if (hDC == nullptr || hDC != GetDC(hWnd)) return 0;
  platform::ui::detail::ShowDirtyOf(hDC);  // what was drawn through the context shows now
  return 1;
}

HWND WindowFromDC(HDC hDC) { return (hDC && WindowOf(hDC)) ? hDC->hwnd : nullptr; }

int DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, LPPIXELFORMATDESCRIPTOR ppfd) {
  if (WindowOf(hdc) == nullptr) return 0;
  const std::vector<PixelFormat>& formats = PixelFormats();
  const int count = static_cast<int>(formats.size());
  // A null ppfd asks for the count alone, so the format number is not checked in that case.
  if (ppfd == nullptr) return count;
  if (iPixelFormat < 1 || iPixelFormat > count || nBytes < sizeof(PIXELFORMATDESCRIPTOR)) return 0;
  *ppfd = formats[static_cast<size_t>(iPixelFormat - 1)].pfd;
  return count;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  if (WindowOf(hdc) == nullptr || ppfd == nullptr) return 0;
  const std::vector<PixelFormat>& formats = PixelFormats();
  const bool wantDouble = (ppfd->dwFlags & PFD_DOUBLEBUFFER) != 0;
  const bool doubleDontCare = (ppfd->dwFlags & PFD_DOUBLEBUFFER_DONTCARE) != 0;
  // The lowest score wins; the weights below rank the criteria.
  long best = LONG_MAX;
  int chosen = 0;
  for (size_t i = 0; i < formats.size(); ++i) {
    const PIXELFORMATDESCRIPTOR& f = formats[i].pfd;
    long score = 0;
    // A wrong buffering mode costs as much as 100 missing bits.
    if (!doubleDontCare && ((f.dwFlags & PFD_DOUBLEBUFFER) != 0) != wantDouble) score += 1000000;
    auto shortfall = [](int have, int want) { return have < want ? want - have : 0; };
    // When 24 depth bits are asked for, a 16-bit format pays 80000 for the 8 missing bits, while a
    // 32-bit one pays only 8 for its surplus in the next step.
    score += 10000L * (shortfall(f.cColorBits, ppfd->cColorBits) + shortfall(f.cDepthBits, ppfd->cDepthBits) +
                       shortfall(f.cStencilBits, ppfd->cStencilBits) + shortfall(f.cAlphaBits, ppfd->cAlphaBits));
    score += std::max(0, f.cDepthBits - ppfd->cDepthBits) + std::max(0, f.cStencilBits - ppfd->cStencilBits) +
             std::max(0, f.cAccumBits - ppfd->cAccumBits) + std::max(0, f.cAlphaBits - ppfd->cAlphaBits);
    // A slow configuration costs as much as 100 surplus bits, which is still far less than one
    // missing bit.
    if (f.dwFlags & PFD_GENERIC_FORMAT) score += 100;
    // The strict comparison keeps the earlier format on a tie. With no formats, chosen stays 0.
    if (score < best) {
      best = score;
      chosen = static_cast<int>(i) + 1;
    }
  }
  return chosen;
}

BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR*) {
  CWnd* w = WindowOf(hdc);
  if (w == nullptr) return FALSE;
  // Asking again for the same number succeeds without making a second canvas; a different number
  // fails.
  if (hdc->pixelFormat != 0) return hdc->pixelFormat == iPixelFormat;
  const std::vector<PixelFormat>& formats = PixelFormats();
  if (iPixelFormat < 1 || iPixelFormat > static_cast<int>(formats.size())) return FALSE;
  wxWindow* peer = w->GetPeer();
  wxGLAttributes attributes;
  attributes.AddAttribute(GLX_FBCONFIG_ID);
  attributes.AddAttribute(formats[static_cast<size_t>(iPixelFormat - 1)].fbConfigId);
  attributes.EndList();
  wxGLCanvas* canvas = new wxGLCanvas(peer, attributes, wxID_ANY, wxPoint(0, 0), peer->GetClientSize(),
                                      wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE);
  // The toolkit found no configuration for the id. Nothing has been stored in hdc yet, so the
  // caller may try another format.
  if (canvas->GetGLXFBConfig() == nullptr) {
    delete canvas;
    return FALSE;
  }
  // Stops the toolkit from erasing the background before a paint, which would flicker over the GL
  // picture.
  canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  platform::ui::detail::WndState* st = w->GetState();
  if (st->classCursor != nullptr) canvas->SetCursor(platform::ui::CursorOf(st->classCursor));
  canvas->Show(true);
  st->AttachSurface(canvas);
  hdc->surface = canvas;
  hdc->pixelFormat = iPixelFormat;
  hdc->fbConfigId = formats[static_cast<size_t>(iPixelFormat - 1)].fbConfigId;
  return TRUE;
}

int GetPixelFormat(HDC hdc) { return WindowOf(hdc) ? hdc->pixelFormat : 0; }

HGLRC wglCreateContext(HDC hdc) {
  if (WindowOf(hdc) == nullptr || hdc->surface == nullptr) return nullptr;
  GLXFBConfig config = ConfigOf(hdc->fbConfigId);
  if (config == nullptr) return nullptr;
  // Joining a live context joins the process's share group.
  GLXContext share = g_contexts.empty() ? nullptr : g_contexts.front()->context;
  // The last argument asks for direct rendering.
  GLXContext context = glXCreateNewContext(XDisplay(), config, GLX_RGBA_TYPE, share, True);
  if (context == nullptr) return nullptr;
  HGLRC h = new HGLRC__{context, hdc};
  // Counts only when no context was alive: the first context makes it 1, a second leaves it at 1,
  // and a new one after both are deleted makes it 2.
  if (g_contexts.empty()) ++g_shareGroups;
  g_contexts.push_back(h);
  return h;
}

BOOL wglDeleteContext(HGLRC hglrc) {
  if (!IsLive(hglrc)) return FALSE;
  // GLX puts off destroying a context that is still current, so it is unbound first; this also
  // keeps g_current from pointing at freed memory.
  if (g_current == hglrc) ReleaseCurrent();
  g_contexts.erase(std::find(g_contexts.begin(), g_contexts.end(), hglrc));
  glXDestroyContext(XDisplay(), hglrc->context);
  delete hglrc;
  return TRUE;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  if (hglrc == nullptr) {
    ReleaseCurrent();
    return TRUE;
  }
  if (!IsLive(hglrc) || WindowOf(hdc) == nullptr || hdc->surface == nullptr) return FALSE;
  // The order matters: Realize provides the X window whose size UpdateGlxWindow reads and on which
  // it creates the drawable.
  if (!Realize(hdc->surface) || !UpdateGlxWindow(hdc)) return FALSE;
  if (!glXMakeContextCurrent(XDisplay(), hdc->glxWindow, hdc->glxWindow, hglrc->context)) return FALSE;
  // Recorded only after GLX has accepted the binding.
  g_current = hglrc;
  g_currentDC = hdc;
  return TRUE;
}

HGLRC wglGetCurrentContext() { return g_current; }

HDC wglGetCurrentDC() { return g_currentDC; }

unsigned long GLShareGroup() { return g_contexts.empty() ? 0 : g_shareGroups; }

// Nothing needs joining here, because wglCreateContext already shares each new context with a live
// one.
BOOL wglShareLists(HGLRC hglrc1, HGLRC hglrc2) { return IsLive(hglrc1) && IsLive(hglrc2); }

BOOL SwapBuffers(HDC hdc) {
  if (WindowOf(hdc) == nullptr || hdc->surface == nullptr || hdc->glxWindow == 0) return FALSE;
  // Runs only when hdc is the current one, and before the swap, while the finished frame is still
  // in the back buffer.
  if (g_currentDC == hdc) platform::ui::detail::BeforeSwap(hdc);
  glXSwapBuffers(XDisplay(), hdc->glxWindow);
  return TRUE;
}

bool platform::ui::detail::ReadCurrentBackBuffer(int width, int height, platform::RgbImage& picture) {
  if (width <= 0 || height <= 0 || glXGetCurrentContext() == nullptr) return false;
  if (!picture.Reset(width, height)) return false;
  // Drops errors left by earlier GL calls, so the check at the end sees only those raised here.
  // The loop relies on the context check above, since glGetError needs a current context.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Read with plain packing, then put the caller's packing and read buffer back.
  GLint readBuffer = GL_BACK, alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
  glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
  glReadBuffer(GL_BACK);
  // Makes rows follow each other without padding, as the buffer below expects: a row 5 pixels wide
  // takes 15 bytes, but would take 16 with an alignment of 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 3);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  glReadBuffer(static_cast<GLenum>(readBuffer));
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
  glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
  // Checked after the caller's state is restored, so a failed read leaves that state in place too.
  if (glGetError() != GL_NO_ERROR) {
    picture.Clear();
    return false;
  }
  // GL rows run from the bottom.
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * width * 3, static_cast<size_t>(width) * 3,
                picture.Row(y));
  return true;
}

void platform::ui::detail::ReleaseSurface(HDC__* dc) {
  if (dc == nullptr || dc->surface == nullptr) return;
  // Unbinds before the drawable is destroyed below, and before the contexts lose their link to
  // this dc. The contexts themselves stay alive until wglDeleteContext.
  if (g_currentDC == dc) ReleaseCurrent();
  for (HGLRC h : g_contexts)
    if (h->dc == dc) h->dc = nullptr;
  DestroyGlxWindow(dc->glxWindow);
  dc->glxWindow = 0;
}
