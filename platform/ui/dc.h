#pragma once
// Device contexts: MFC's CDC and its window kinds (CPaintDC, CClientDC, CWindowDC), memory contexts made with
// CreateCompatibleDC, and the Win32 functions on HDC that the system calls.
//
// Every context draws into a 24-bit picture of ours with our own rasteriser, so that the raster operations
// GTK3 cannot do (XOR and invert drawing, BitBlt raster codes, monochrome masks) and pixel reads behave as
// in Win32, on screen and in headless tests alike:
// - a memory context draws into the bitmap selected into it (initially a 1 x 1 monochrome bitmap);
// - a window context draws into the window's own surface, a picture of the client area kept with the window
//   (Win32's class-owned context: one per window, its selections and settings persist). The surface is shown
//   on screen when a CPaintDC or CClientDC goes (and on ReleaseDC): CPaintDC shows the painted area, a
//   client context the area it changed. A window whose client area is a GL surface shows only what was drawn
//   through a context, over the GL picture;
// - a printing context (print.h) draws into a page picture that the printer receives.
// A context that draws with R2_XORPEN or R2_NOT and draws the same figure again restores every pixel.
//
// Coordinates are logical with MM_TEXT mapping: device = logical - window origin + viewport origin. Figures
// exclude their right and bottom edges as in Win32 (Rectangle(0, 0, 10, 10) covers pixels 0..9); LineTo
// does not draw its last pixel; text is measured and drawn through the window toolkit with the font mapping
// of gdi.h. Drawing with a monochrome bitmap selected turns colours into black or white (by luminance).
//
// Copies with BitBlt/StretchBlt take Win32's raster codes. Between bitmap kinds: a monochrome source drawn
// on colour gives its 1 (white) pixels the destination's background colour and its 0 pixels the text colour;
// a colour source drawn on monochrome gives 1 where the pixel equals the source's background colour.
// Copying from the context of a GL window first repaints the window synchronously and reads its back buffer
// before the swap (see capture.h), so the copy holds the GL picture.

#include <memory>

#include "platform/core/cstring.h"
#include "platform/core/dib.h"
#include "platform/core/object.h"
#include "platform/core/win_types.h"
#include "platform/ui/gdi.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/ui_types.h"

class CWnd;
class wxDC;

typedef int* LPINT;

// --- Mix modes (SetROP2) ---------------------------------------------------------------------------------------------
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;  ///< inverts the destination
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// --- Raster codes (BitBlt, StretchBlt, PatBlt): bits 16-23 are the result for pattern, source, destination ---------
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// --- Background modes, text alignment, text drawing ---------------------------------------------------------------
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;

// --- Stretch modes, mapping, arcs -------------------------------------------------------------------------------------
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;  ///< averages (shrinking) or interpolates (enlarging) colours
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;
constexpr int MM_TEXT = 1;
constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;

// --- Edges (DrawEdge) -------------------------------------------------------------------------------------------------
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_ADJUST = 0x2000;

// --- Device capabilities (GetDeviceCaps) ------------------------------------------------------------------------------
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;   ///< millimetres
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;    ///< pixels
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_PALETTE = 0x0100;  ///< never set: no context here is palette-based
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_STRETCHDIB = 0x2000;
constexpr int RC_DIBTODEV = 0x0200;

struct TEXTMETRIC {
  LONG tmHeight;  ///< ascent + descent
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  char tmFirstChar;
  char tmLastChar;
  char tmDefaultChar;
  char tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;    ///< TRUE when the background still needs erasing (WM_ERASEBKGND answered 0)
  RECT rcPaint;   ///< the area being painted (client coordinates)
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

class PLATFORM_UI_API CDC : public CObject {
 public:
  HDC m_hDC = nullptr;        ///< the context drawn on
  HDC m_hAttribDC = nullptr;  ///< the context asked for attributes (the same here)
  BOOL m_bPrinting = FALSE;

  CDC();
  /// Deletes a context this object made or attached (DeleteDC); window contexts are only let go.
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  /// The object attached to hDC, or a temporary object for it (kept until the context is deleted).
  static CDC* FromHandle(HDC hDC);
  BOOL Attach(HDC hDC);
  HDC Detach();
  /// A memory context drawing like pDC's device (the screen when pDC is null), holding a 1 x 1 monochrome
  /// bitmap until a bitmap is selected. \return FALSE when the object already has a context.
  BOOL CreateCompatibleDC(CDC* pDC);
  /// Deletes the context (a window's context is never deleted). \return FALSE without one.
  BOOL DeleteDC();
  BOOL IsPrinting() const { return m_bPrinting; }
  /// The window of a window context, else null.
  CWnd* GetWindow() const;
  int GetDeviceCaps(int nIndex) const;

  // --- State ---------------------------------------------------------------------------------------------------------
  /// Saves the selections, settings, clipping and origins. \return the save level (1, 2, ...), 0 on failure.
  int SaveDC();
  /// Restores save level nSavedDC, or the last one (-1) and every later one.
  BOOL RestoreDC(int nSavedDC);

  // --- Selections (each returns what was selected before, null on failure) -----------------------------------------
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  /// Selects a bitmap into a memory context (refused on window and printing contexts).
  CBitmap* SelectObject(CBitmap* pBitmap);
  /// Selects a copy of the region as the clipping region. \return the region kind.
  int SelectObject(CRgn* pRgn);
  CGdiObject* SelectObject(CGdiObject* pObject);
  CGdiObject* SelectStockObject(int nIndex);
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;
  /// Palettes are kept but have no effect: every context shows true colour.
  CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
  UINT RealizePalette();

  // --- Settings ------------------------------------------------------------------------------------------------------
  COLORREF GetBkColor() const;
  COLORREF SetBkColor(COLORREF crColor);
  int GetBkMode() const;
  int SetBkMode(int nBkMode);
  COLORREF GetTextColor() const;
  COLORREF SetTextColor(COLORREF crColor);
  int GetROP2() const;
  int SetROP2(int nDrawMode);
  int GetPolyFillMode() const;
  int SetPolyFillMode(int nPolyFillMode);
  int GetStretchBltMode() const;
  int SetStretchBltMode(int nStretchMode);
  UINT GetTextAlign() const;
  UINT SetTextAlign(UINT nFlags);
  int GetArcDirection() const;
  int SetArcDirection(int nArcDirection);
  CPoint GetBrushOrg() const;
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
  /// The colour as the context shows it (black or white on a monochrome bitmap, itself otherwise).
  COLORREF GetNearestColor(COLORREF crColor) const;
  int GetMapMode() const { return MM_TEXT; }
  /// Only MM_TEXT is supported; other modes are refused (0).
  int SetMapMode(int nMapMode);

  // --- Coordinates ---------------------------------------------------------------------------------------------------
  CPoint GetWindowOrg() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
  CPoint OffsetWindowOrg(int nWidth, int nHeight);
  CPoint GetViewportOrg() const;
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  CPoint OffsetViewportOrg(int nWidth, int nHeight);
  void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
  void LPtoDP(LPRECT lpRect) const;
  void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
  void DPtoLP(LPRECT lpRect) const;

  // --- Clipping (regions in device coordinates, rectangles in logical ones) -------------------------------------------
  /// The smallest rectangle around the drawable area, logical. \return the region kind.
  int GetClipBox(LPRECT lpRect) const;
  BOOL PtVisible(int x, int y) const;
  BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
  BOOL RectVisible(LPCRECT lpRect) const;
  /// A copy of the region becomes the clipping region; null removes clipping.
  int SelectClipRgn(CRgn* pRgn);
  /// Combines the clipping region with the region (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY).
  int SelectClipRgn(CRgn* pRgn, int nMode);
  int IntersectClipRect(int x1, int y1, int x2, int y2);
  int IntersectClipRect(LPCRECT lpRect) { return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  int ExcludeClipRect(int x1, int y1, int x2, int y2);
  int ExcludeClipRect(LPCRECT lpRect) { return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  int OffsetClipRgn(int x, int y);
  int OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }

  // --- Lines (current pen and mix mode) -------------------------------------------------------------------------------
  CPoint GetCurrentPosition() const;
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  /// A line from the current position to (x, y), without its last pixel; (x, y) becomes the position.
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  /// Part of the ellipse inscribed in the rectangle, from the radial through (x3, y3) to the radial through
  /// (x4, y4) in the arc direction (counter-clockwise by default); equal radials give the whole ellipse.
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
  /// Arc with a line from the current position to the arc's start; the arc's end becomes the position.
  BOOL ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL ArcTo(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
  /// A line from the current position to the start of an arc of the circle (x, y, nRadius), then the arc
  /// from fStartAngle sweeping fSweepAngle degrees (counter-clockwise when positive); the arc's end becomes
  /// the position.
  BOOL AngleArc(int x, int y, int nRadius, float fStartAngle, float fSweepAngle);
  BOOL Polyline(const POINT* lpPoints, int nCount);
  BOOL PolylineTo(const POINT* lpPoints, int nCount);
  BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount);

  // --- Filled figures (outline with the pen, inside with the brush, both through the mix mode) -----------------------
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  BOOL RoundRect(LPCRECT lpRect, POINT point) {
    return RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
  }
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Pie(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
  BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Chord(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
  /// A closed polygon filled by the polygon fill mode (ALTERNATE or WINDING).
  BOOL Polygon(const POINT* lpPoints, int nCount);
  BOOL PolyPolygon(const POINT* lpPoints, const int* lpPolyCounts, int nCount);

  // --- Rectangles (not affected by the mix mode) ----------------------------------------------------------------------
  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  void InvertRect(LPCRECT lpRect);
  /// Fills with a solid colour; the colour becomes the background colour (as MFC does).
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
  /// A dotted XOR frame: drawing it twice removes it.
  void DrawFocusRect(LPCRECT lpRect);
  /// A 3D edge in the system's button colours. With BF_ADJUST the rectangle shrinks by the edge.
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
  BOOL DrawIcon(int x, int y, HICON hIcon);
  BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

  // --- Regions ---------------------------------------------------------------------------------------------------------
  BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
  BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
  BOOL InvertRgn(CRgn* pRgn);
  /// Fills with the current brush.
  BOOL PaintRgn(CRgn* pRgn);

  // --- Pixels and copies -----------------------------------------------------------------------------------------------
  /// CLR_INVALID outside the surface or the clipping region.
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
  /// \return the colour set (the nearest the surface shows), CLR_INVALID when the point is not drawable.
  COLORREF SetPixel(int x, int y, COLORREF crColor);
  COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
  BOOL SetPixelV(int x, int y, COLORREF crColor) { return SetPixel(x, y, crColor) != CLR_INVALID; }
  /// Combines the current brush with the destination (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS...).
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
  /// Copies nWidth x nHeight pixels from pSrcDC at (xSrc, ySrc) with raster code dwRop (pSrcDC may be null
  /// for codes without a source).
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  /// As BitBlt with scaling; negative sizes mirror. The stretch mode HALFTONE averages, the others pick pixels.
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);
  /// Copies (scaled when the sizes differ) leaving out the source pixels of colour clrTransparent.
  BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                      int nSrcWidth, int nSrcHeight, UINT clrTransparent);

  // --- Text (not affected by the mix mode) -----------------------------------------------------------------------------
  /// Writes GBK text at (x, y) by the text alignment; OPAQUE background mode fills the text cell with the
  /// background colour first.
  BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
  /// ETO_OPAQUE fills lpRect with the background colour; ETO_CLIPPED keeps the text inside lpRect. Character
  /// spacing lpDxWidths is not used.
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths);
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
    return ExtTextOut(x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDxWidths);
  }
  /// Formats text in a rectangle (DT_xxx: alignment, DT_SINGLELINE, DT_WORDBREAK at blanks, DT_NOCLIP,
  /// DT_CALCRECT sets the rectangle's right and bottom without drawing, '&' marks are dropped unless
  /// DT_NOPREFIX). nCount -1 means up to the terminating zero. \return the height of the text.
  int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) { return DrawText(str, str.GetLength(), lpRect, nFormat); }
  /// Width and height of the text's cell with the selected font (the unturned extent).
  CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
  CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const { return GetTextExtent(lpszString, nCount); }
  CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
  BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
  /// The selected font's face name as given (GBK). \return its length.
  int GetTextFace(CString& rString) const;

  /// A stock brush of alternating pixels (the splitter tracker's brush).
  static CBrush* GetHalftoneBrush();

 private:
  bool m_bOwnsDC = false;
};

/// The context of a WM_PAINT (BeginPaint/EndPaint): the window's context, clipped to the area being painted;
/// a pending erase sends WM_ERASEBKGND first. On destruction the painted area is shown, allocating nothing
/// (what it needs is made with the context); a context that goes while an exception unwinds only lets go
/// (the next paint shows what it drew), and no failure to show leaves the destructor.
class PLATFORM_UI_API CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd;
  int m_nUncaught;  ///< exceptions in flight when made: more when it goes means it goes by unwinding
  std::unique_ptr<wxDC> m_pScreen;  ///< see CClientDC
};

/// The window's context for drawing outside WM_PAINT; what it changed is shown when it goes (not while an
/// exception unwinds past it, as CPaintDC).
class PLATFORM_UI_API CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
  int m_nUncaught;  ///< exceptions in flight when made: more when it goes means it goes by unwinding
  /// The toolkit's context on the shown window, made with this context (outside the toolkit's paints), so
  /// that the destructor shows what was drawn without allocating.
  std::unique_ptr<wxDC> m_pScreen;
};

/// As CClientDC (a window has no separately drawn frame here).
class PLATFORM_UI_API CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
  int m_nUncaught;  ///< exceptions in flight when made: more when it goes means it goes by unwinding
  std::unique_ptr<wxDC> m_pScreen;  ///< see CClientDC
};

// --- Win32 functions on contexts ---------------------------------------------------------------------------------------
/// The window's context (as ::GetDC; GDI and GL share it). Release it with ::ReleaseDC, which shows what changed.
PLATFORM_UI_API HDC GetWindowDC(HWND hWnd);
PLATFORM_UI_API HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
PLATFORM_UI_API BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
PLATFORM_UI_API HDC CreateCompatibleDC(HDC hdc);
PLATFORM_UI_API BOOL DeleteDC(HDC hdc);
PLATFORM_UI_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject);
PLATFORM_UI_API HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight);
PLATFORM_UI_API int GetDeviceCaps(HDC hdc, int nIndex);
PLATFORM_UI_API int SaveDC(HDC hdc);
PLATFORM_UI_API BOOL RestoreDC(HDC hdc, int nSavedDC);
PLATFORM_UI_API COLORREF SetBkColor(HDC hdc, COLORREF crColor);
PLATFORM_UI_API int SetBkMode(HDC hdc, int nBkMode);
PLATFORM_UI_API COLORREF SetTextColor(HDC hdc, COLORREF crColor);
PLATFORM_UI_API int SetROP2(HDC hdc, int nDrawMode);
PLATFORM_UI_API int SetStretchBltMode(HDC hdc, int nStretchMode);
PLATFORM_UI_API int GetClipBox(HDC hdc, LPRECT lpRect);
PLATFORM_UI_API COLORREF GetPixel(HDC hdc, int x, int y);
PLATFORM_UI_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF crColor);
PLATFORM_UI_API BOOL BitBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
                            DWORD dwRop);
PLATFORM_UI_API BOOL StretchBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
                                int nSrcWidth, int nSrcHeight, DWORD dwRop);
PLATFORM_UI_API BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int nCount);
PLATFORM_UI_API BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int nCount, SIZE* lpSize);
PLATFORM_UI_API HPALETTE SelectPalette(HDC hdc, HPALETTE hPalette, BOOL bForceBackground);
PLATFORM_UI_API UINT RealizePalette(HDC hdc);
/// No context here is palette-based: \return 0 entries.
PLATFORM_UI_API UINT GetSystemPaletteEntries(HDC hdc, UINT iStartIndex, UINT nEntries, PALETTEENTRY* lppe);
/// Reads rows [uStartScan, uStartScan + cScanLines) of a bitmap as a DIB of lpbmi's size and bit count (1, 24
/// or 32, uncompressed; a negative height reads top first). With lpvBits null only the header is completed
/// (bit count, image size) and, for bit counts up to 8, the colour table. A 1-bit DIB has the table black,
/// white and sets the bits of pixels nearer white. \return the rows read, 0 on failure.
PLATFORM_UI_API int GetDIBits(HDC hdc, HBITMAP hbm, UINT uStartScan, UINT cScanLines, LPVOID lpvBits,
                              LPBITMAPINFO lpbmi, UINT uUsage);
/// Draws rows of a DIB (1, 4, 8, 24 or 32 bits, uncompressed) 1:1 at (xDest, yDest): the source rectangle
/// (xSrc, ySrc, dwWidth, dwHeight) counts ySrc from the DIB's bottom row; rows uStartScan.. of the DIB are
/// those given in lpvBits (cScanLines of them). \return the rows drawn.
PLATFORM_UI_API int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD dwWidth, DWORD dwHeight, int xSrc, int ySrc,
                                      UINT uStartScan, UINT cScanLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                                      UINT fuColorUse);
/// Draws a DIB's source rectangle (ySrc counted from the bottom row) stretched onto the destination
/// rectangle with raster code dwRop and the context's stretch mode. \return the rows of the DIB, 0 on failure.
PLATFORM_UI_API int StretchDIBits(HDC hdc, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                                  int nSrcWidth, int nSrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                                  UINT iUsage, DWORD dwRop);
