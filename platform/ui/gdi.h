#pragma once
// GDI objects of the drawing layer: pens, brushes, fonts, bitmaps, regions and palettes, as Win32 handles
// (HPEN, HBRUSH...) and MFC classes (CPen, CBrush, CFont, CBitmap, CRgn, CPalette). A handle stays valid
// until DeleteObject; a device context that has an object selected keeps using it even after the object is
// deleted (Win32 refuses to delete a selected object; here the context keeps its own reference). Stock
// objects (GetStockObject) are shared and never deleted.
//
// Colours are COLORREF. Bitmaps hold 24-bit pixels, or black and white for monochrome bitmaps (1 bit per
// pixel, as CreateBitmap with one bit per pixel and CreateCompatibleBitmap of a fresh memory context make
// them); copies between monochrome and colour follow Win32's rules (see dc.h, BitBlt).
//
// Fonts: the face names the system uses are mapped to installed fonts: Chinese faces ("宋体", "黑体",
// "楷体", ...) and the GB2312 character set to WenQuanYi Micro Hei, "Arial"/"MS Sans Serif"/"Verdana" to DejaVu
// Sans, "Times New Roman" to DejaVu Serif, "Courier New"/"Courier" to DejaVu Sans Mono (ResolveFontFace).
// A negative height is the character height in pixels, a positive one the cell height, 0 the default; the
// escapement turns the text (tenths of a degree, counter-clockwise). The width field is not used: glyphs keep
// their own proportions.

#include <cstdint>

#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/core/rgb_image.h"
#include "platform/core/win_types.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/ui_types.h"

class CDC;
class CBitmap;

// --- Handles -----------------------------------------------------------------------------------------------------
typedef void* HGDIOBJ;  ///< any GDI object
struct HPEN__;
typedef HPEN__* HPEN;
struct HFONT__;
typedef HFONT__* HFONT;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HRGN__;
typedef HRGN__* HRGN;
struct HPALETTE__;
typedef HPALETTE__* HPALETTE;

// --- Pens ----------------------------------------------------------------------------------------------------------
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;        ///< 18 on, 6 off
constexpr int PS_DOT = 2;         ///< 3 on, 3 off
constexpr int PS_DASHDOT = 3;     ///< 9 on, 6 off, 3 on, 6 off
constexpr int PS_DASHDOTDOT = 4;  ///< 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;  ///< wide pens of closed figures stay inside the bounding rectangle
constexpr int PS_STYLE_MASK = 0x0000000F;
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;

// --- Brushes -------------------------------------------------------------------------------------------------------
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;  ///< \\\\\ (down to the right)
constexpr int HS_BDIAGONAL = 3;  ///< ///// (up to the right)
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// --- Stock objects -------------------------------------------------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// --- Fonts ---------------------------------------------------------------------------------------------------------
constexpr int LF_FACESIZE = 32;
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_EXTRALIGHT = 200;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_EXTRABOLD = 800;
constexpr int FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE OEM_CHARSET = 255;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_DEVICE_PRECIS = 5;
constexpr BYTE OUT_RASTER_PRECIS = 6;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE OUT_OUTLINE_PRECIS = 8;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE CLIP_LH_ANGLES = 16;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;  ///< glyph edges not smoothed
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// --- Regions -------------------------------------------------------------------------------------------------------
// Region kinds (results of region and clipping operations); Win32's ERROR is RGN_ERROR here.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// --- Object types (GetObjectType) ----------------------------------------------------------------------------------
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;

// --- System colours (GetSysColor) ----------------------------------------------------------------------------------
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;

// --- Records -------------------------------------------------------------------------------------------------------
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  ///< x is the width
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  uintptr_t lbHatch;  ///< HS_xxx for BS_HATCHED, an HBITMAP for BS_PATTERN
};
struct LOGFONT {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;  ///< tenths of a degree, counter-clockwise
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];  ///< GBK
};
typedef LOGFONT LOGFONTA;
typedef LOGFONT* LPLOGFONT;
typedef const LOGFONT* LPCLOGFONT;
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;  ///< bytes per row of GetBitmapBits (rows padded to 16 bits)
  WORD bmPlanes;
  WORD bmBitsPixel;  ///< 1 for monochrome bitmaps, 24 otherwise
  void* bmBits;
};
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;
struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   ///< monochrome mask: 1 where the picture is transparent
  HBITMAP hbmColor;  ///< the colours (black where the mask is 1)
};
typedef ICONINFO* PICONINFO;

// --- MFC classes ---------------------------------------------------------------------------------------------------

/// Base of the GDI object classes: owns its handle and deletes the object on destruction.
class PLATFORM_UI_API CGdiObject : public CObject {
 public:
  HGDIOBJ m_hObject = nullptr;

  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  /// The object that owns the handle, or a temporary object that refers to it (kept until the handle is
  /// deleted); null for null or an unknown handle.
  static CGdiObject* FromHandle(HGDIOBJ hObject);
  /// Takes over a handle (the object then deletes it). \return FALSE when the object already has one.
  BOOL Attach(HGDIOBJ hObject);
  /// Lets go of the handle without deleting it.
  HGDIOBJ Detach();
  /// Deletes the GDI object (stock objects are only let go). \return FALSE when there was none.
  BOOL DeleteObject();
  /// Copies the object's record (LOGPEN, LOGBRUSH, LOGFONT, BITMAP, or the entry count of a palette as a WORD)
  /// into lpObject. \return the bytes written, 0 when the buffer is too small or there is no object.
  int GetObject(int nCount, LPVOID lpObject) const;
  /// OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION or OBJ_PAL; 0 without an object.
  UINT GetObjectType() const;
  /// Refers to stock object nIndex. \return FALSE for an unknown index or when the object has a handle.
  BOOL CreateStockObject(int nIndex);
  BOOL UnrealizeObject() { return m_hObject != nullptr; }
};

class PLATFORM_UI_API CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
  /// A pen: style PS_xxx (with end-cap and join flags), width in pixels (0 means 1). A dashed or dotted
  /// style with a width above 1 draws solid, as Win32 does.
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  BOOL CreatePenIndirect(const LOGPEN* lpLogPen);
  int GetLogPen(LOGPEN* pLogPen) const { return GetObject(sizeof(LOGPEN), pLogPen); }
};

class PLATFORM_UI_API CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }
  explicit CBrush(CBitmap* pBitmap) { CreatePatternBrush(pBitmap); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
  BOOL CreateSolidBrush(COLORREF crColor);
  /// Lines of the hatch HS_xxx in crColor; between them the background colour when the background mode is
  /// OPAQUE, nothing when it is TRANSPARENT.
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
  /// A brush repeating the bitmap (a copy is kept). Monochrome patterns draw 0 bits in the text colour and 1
  /// bits in the background colour of the context they are used in.
  BOOL CreatePatternBrush(CBitmap* pBitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
  /// A solid brush in the current colour of system colour nIndex (COLOR_xxx).
  BOOL CreateSysColorBrush(int nIndex);
  int GetLogBrush(LOGBRUSH* pLogBrush) const { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};

class PLATFORM_UI_API CFont : public CGdiObject {
 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
  BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
  /// Win32's CreateFont arguments in order; lpszFacename is GBK (may be null).
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
  /// A font of nPointSize tenths of a point (at 96 pixels per inch, or the context's vertical resolution).
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
  /// lpLogFont's height is in tenths of a point.
  BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
  int GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }
};

class PLATFORM_UI_API CBitmap : public CGdiObject {
 public:
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
  /// A bitmap of nBitcount bits per pixel (1: monochrome; 24 or 32: colour; others are refused). lpBits (may be
  /// null: black) holds the rows top first, each padded to 16 bits, blue-green-red(-unused) for colour.
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
  BOOL CreateBitmapIndirect(const BITMAP* lpBitmap);
  /// A black bitmap matching the context: monochrome for a memory context that still holds its initial
  /// 1 x 1 monochrome bitmap, colour otherwise.
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) { return CreateCompatibleBitmap(pDC, nWidth, nHeight); }
  /// The bitmap resource nIDResource (platform::ui::RegisterBitmap). \return FALSE when there is none.
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
  /// Rows as CreateBitmap takes them. \return bytes copied.
  DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
  DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
};

class PLATFORM_UI_API CRgn : public CGdiObject {
 public:
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
  /// The pixels of [x1, x2) x [y1, y2).
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT lpRect);
  /// The ellipse inscribed in [x1, x2) x [y1, y2).
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
  BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
  /// The inside of a polygon; nPolyFillMode ALTERNATE or WINDING. Pixels on the right and bottom edges are out.
  BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode);
  BOOL CreatePolyPolygonRgn(const POINT* lpPoints, const int* lpPolyCounts, int nCount, int nPolyFillMode);
  BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
  /// Makes this region pRgn1 op pRgn2 (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF; RGN_COPY copies pRgn1).
  /// \return the kind of the result, RGN_ERROR on bad arguments. The region must exist (create it first).
  int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
  int CopyRgn(const CRgn* pRgnSrc);
  BOOL EqualRgn(const CRgn* pRgn) const;
  int OffsetRgn(int x, int y);
  int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
  BOOL RectInRegion(LPCRECT lpRect) const;
  int GetRgnBox(LPRECT lpRect) const;
  void SetRectRgn(int x1, int y1, int x2, int y2);
  void SetRectRgn(LPCRECT lpRect) { SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
};

class PLATFORM_UI_API CPalette : public CGdiObject {
 public:
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
  static CPalette* FromHandle(HPALETTE hPalette) { return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette)); }
  BOOL CreatePalette(LPLOGPALETTE lpLogPalette);
  int GetEntryCount() const;
  UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const;
  UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors);
};

// --- Win32 functions -----------------------------------------------------------------------------------------------
PLATFORM_UI_API HGDIOBJ GetStockObject(int nIndex);
/// Deletes a GDI object; stock objects and unknown handles give FALSE.
PLATFORM_UI_API BOOL DeleteObject(HGDIOBJ hObject);
PLATFORM_UI_API int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject);
PLATFORM_UI_API DWORD GetObjectType(HGDIOBJ hObject);
PLATFORM_UI_API HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
PLATFORM_UI_API HBRUSH CreateSolidBrush(COLORREF crColor);
PLATFORM_UI_API HBRUSH CreateHatchBrush(int nIndex, COLORREF crColor);
PLATFORM_UI_API HBRUSH CreatePatternBrush(HBITMAP hBitmap);
PLATFORM_UI_API HFONT CreateFontIndirect(const LOGFONT* lpLogFont);
PLATFORM_UI_API HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
PLATFORM_UI_API HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
PLATFORM_UI_API HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2);
PLATFORM_UI_API HRGN CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode);
PLATFORM_UI_API int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int nCombineMode);
PLATFORM_UI_API HPALETTE CreatePalette(const LOGPALETTE* lpLogPalette);
/// The colour of system element nIndex (COLOR_xxx), from the toolkit's theme.
PLATFORM_UI_API COLORREF GetSysColor(int nIndex);
/// A stock solid brush of system colour nIndex (never deleted).
PLATFORM_UI_API HBRUSH GetSysColorBrush(int nIndex);
/// A cursor (fIcon FALSE) or icon from a mask and a colour bitmap: a pixel whose mask bit is 1 and whose
/// colour is black is transparent, every other pixel shows its colour (a mask bit 1 over a non-black colour,
/// an inverting pixel in Win32, shows the colour). Without a colour bitmap the mask's upper half is the
/// AND mask and its lower half the colour (black and white). \return null for missing or bad bitmaps.
PLATFORM_UI_API HICON CreateIconIndirect(PICONINFO piconinfo);

namespace platform::ui {

/// Registers bitmap resource nID as XPM data (kept, not copied) for CBitmap::LoadBitmap.
PLATFORM_UI_API void RegisterBitmap(UINT nID, const char* const* xpm);
/// The pixels of a bitmap (monochrome bitmaps as black and white). \return false for an unknown handle.
PLATFORM_UI_API bool GetBitmapImage(HBITMAP hBitmap, platform::RgbImage& image);
/// A new colour bitmap holding a copy of the picture (delete it with DeleteObject); null for an empty one.
PLATFORM_UI_API HBITMAP CreateBitmapFromImage(const platform::RgbImage& image);
/// The installed font family (an ASCII name) that draws face name `face` (GBK) with character set `charSet`.
PLATFORM_UI_API CString ResolveFontFace(const char* face, BYTE charSet, BYTE pitchAndFamily = DEFAULT_PITCH);
/// The smallest em, in pixels, at which the packaged fonts draw Chinese and Latin glyphs whole: every text
/// the programs draw is drawn at least this large (fonts of the former bitmap faces are never made smaller).
PLATFORM_UI_API int LegibleEmPixels();

}  // namespace platform::ui
