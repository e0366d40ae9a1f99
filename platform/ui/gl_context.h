#pragma once
// OpenGL contexts of windows, in the shape of WGL. A window's device context (GetDC) describes the pixel
// formats the display offers (DescribePixelFormat, 1-based, one per GLX frame-buffer configuration that can
// draw to a window in RGBA), takes one of them (SetPixelFormat: from then on the window's client area is a GL
// surface that forwards its input to the window), and carries rendering contexts (wglCreateContext,
// wglMakeCurrent, SwapBuffers). Every context of the process shares display lists, textures and buffer
// objects with the others (a context made while another one lives joins its share group).
//
// A GL window draws only on the UI thread. The surface is created hidden with its window and becomes usable
// (wglMakeCurrent succeeds) at once, also before the window is first shown.

#include "platform/core/win_types.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/ui_types.h"

/// The description of a pixel format, as Win32 defines it.
struct PIXELFORMATDESCRIPTOR {
  WORD nSize;
  WORD nVersion;
  DWORD dwFlags;
  BYTE iPixelType;
  BYTE cColorBits;
  BYTE cRedBits;
  BYTE cRedShift;
  BYTE cGreenBits;
  BYTE cGreenShift;
  BYTE cBlueBits;
  BYTE cBlueShift;
  BYTE cAlphaBits;
  BYTE cAlphaShift;
  BYTE cAccumBits;
  BYTE cAccumRedBits;
  BYTE cAccumGreenBits;
  BYTE cAccumBlueBits;
  BYTE cAccumAlphaBits;
  BYTE cDepthBits;
  BYTE cStencilBits;
  BYTE cAuxBuffers;
  BYTE iLayerType;
  BYTE bReserved;
  DWORD dwLayerMask;
  DWORD dwVisibleMask;
  DWORD dwDamageMask;
};
typedef PIXELFORMATDESCRIPTOR* PPIXELFORMATDESCRIPTOR;
typedef PIXELFORMATDESCRIPTOR* LPPIXELFORMATDESCRIPTOR;

constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_TYPE_COLORINDEX = 1;
constexpr BYTE PFD_MAIN_PLANE = 0;
constexpr BYTE PFD_OVERLAY_PLANE = 1;
constexpr BYTE PFD_UNDERLAY_PLANE = 0xFF;
constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_STEREO = 0x00000002;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr DWORD PFD_SUPPORT_GDI = 0x00000010;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr DWORD PFD_GENERIC_FORMAT = 0x00000040;
constexpr DWORD PFD_NEED_PALETTE = 0x00000080;
constexpr DWORD PFD_NEED_SYSTEM_PALETTE = 0x00000100;
constexpr DWORD PFD_SWAP_EXCHANGE = 0x00000200;
constexpr DWORD PFD_SWAP_COPY = 0x00000400;
constexpr DWORD PFD_SWAP_LAYER_BUFFERS = 0x00000800;
constexpr DWORD PFD_GENERIC_ACCELERATED = 0x00001000;
constexpr DWORD PFD_SUPPORT_DIRECTDRAW = 0x00002000;
constexpr DWORD PFD_DEPTH_DONTCARE = 0x20000000;
constexpr DWORD PFD_DOUBLEBUFFER_DONTCARE = 0x40000000;
constexpr DWORD PFD_STEREO_DONTCARE = 0x80000000;

/// The device context of a window (one per window, kept while the window lives). \return null when hWnd
/// names no window.
PLATFORM_UI_API HDC GetDC(HWND hWnd);
/// Nothing to release: the window keeps its context. \return 1 when hDC is hWnd's.
PLATFORM_UI_API int ReleaseDC(HWND hWnd, HDC hDC);
/// The window of a device context, or null.
PLATFORM_UI_API HWND WindowFromDC(HDC hDC);

/// Describes pixel format iPixelFormat (1-based) into *ppfd when ppfd is not null and nBytes holds it.
/// \return the number of formats, 0 for a bad context or format number (ppfd untouched then).
/// Software formats (GLX slow configurations) have PFD_GENERIC_FORMAT; every format draws to a window and
/// supports OpenGL; PFD_DRAW_TO_BITMAP marks formats that can draw to a pixmap.
PLATFORM_UI_API int DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, LPPIXELFORMATDESCRIPTOR ppfd);
/// The format closest to the request (double buffering as asked, then colour, depth and stencil bits
/// at least as asked, then the fewest extra bits). \return its number, 0 when there is none.
PLATFORM_UI_API int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd);
/// Gives the window format iPixelFormat (once per window: setting another one later fails).
/// \return FALSE for a bad context or format, or when the GL surface cannot be made.
PLATFORM_UI_API BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* ppfd);
/// The window's format number, 0 when none is set.
PLATFORM_UI_API int GetPixelFormat(HDC hdc);

/// A rendering context for the window's format, sharing lists with every other context of the process.
/// \return null when the window has no pixel format or the context cannot be made.
PLATFORM_UI_API HGLRC wglCreateContext(HDC hdc);
/// Deletes a context (made not current first when it is). \return FALSE for an unknown handle.
PLATFORM_UI_API BOOL wglDeleteContext(HGLRC hglrc);
/// Makes hglrc current on hdc's window; (null, null) makes no context current.
/// \return FALSE when the context or window cannot be used.
PLATFORM_UI_API BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc);
PLATFORM_UI_API HGLRC wglGetCurrentContext();
PLATFORM_UI_API HDC wglGetCurrentDC();
/// Lists are always shared between the contexts of the process. \return TRUE for two live contexts.
PLATFORM_UI_API BOOL wglShareLists(HGLRC hglrc1, HGLRC hglrc2);
/// The share group of the process's live contexts: a number that changes whenever the last context is
/// deleted and a new one made (GL objects made before then are gone); 0 while no context lives.
PLATFORM_UI_API unsigned long GLShareGroup();
/// Shows the back buffer of a double-buffered window. \return FALSE when hdc has no GL surface.
PLATFORM_UI_API BOOL SwapBuffers(HDC hdc);
