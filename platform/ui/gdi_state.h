#pragma once
// Internal to the drawing layer: what GDI handles and device contexts hold, and the functions the layer's
// files share. Not a public header; includes no toolkit header.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/platform_ui_export.h"
#include "platform/ui/raster.h"

namespace platform::ui::detail {

// --- GDI objects -----------------------------------------------------------------------------------------------------

enum class GdiKind { kPen = 1, kBrush, kFont, kBitmap, kRegion, kPalette };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiKind kind;
  bool stock = false;  ///< never deleted
};

struct PenData : GdiObject {
  PenData() : GdiObject(GdiKind::kPen) {}
  int style = PS_SOLID;  ///< with end-cap and join flags
  int width = 1;
  COLORREF colour = 0;
  int Style() const { return style & PS_STYLE_MASK; }
};

struct BrushData : GdiObject {
  BrushData() : GdiObject(GdiKind::kBrush) {}
  UINT style = BS_SOLID;
  COLORREF colour = 0;
  int hatch = 0;
  platform::RgbImage pattern;  ///< BS_PATTERN
  bool monoPattern = false;    ///< 0 bits take the text colour, 1 bits the background colour
};

struct FontData : GdiObject {
  FontData() : GdiObject(GdiKind::kFont) {}
  LOGFONT lf{};
};

struct BitmapData : GdiObject {
  BitmapData() : GdiObject(GdiKind::kBitmap) {}
  platform::RgbImage image;
  bool mono = false;  ///< black and white only
};

struct RegionData : GdiObject {
  RegionData() : GdiObject(GdiKind::kRegion) {}
  SpanRegion region;
};

struct PaletteData : GdiObject {
  PaletteData() : GdiObject(GdiKind::kPalette) {}
  std::vector<PALETTEENTRY> entries;
};

/// Makes a handle for the object (the registry keeps it alive until UnregisterObject).
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
/// The object of a handle, or null. Small handle values 1..31 name system colour brushes (COLOR_xxx + 1).
std::shared_ptr<GdiObject> ObjectOf(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> ObjectAs(HGDIOBJ handle, GdiKind kind) {
  std::shared_ptr<GdiObject> o = ObjectOf(handle);
  return (o && o->kind == kind) ? std::static_pointer_cast<T>(o) : nullptr;
}
/// Drops a handle (stock objects are kept). \return false for a stock object or an unknown handle.
bool UnregisterObject(HGDIOBJ handle);
/// The handle of stock object nIndex (made on first use); null for an unknown index.
HGDIOBJ StockObject(int nIndex);
/// The 1 x 1 monochrome bitmap of a new memory context.
HGDIOBJ DefaultBitmapHandle();
/// The handle of a new bitmap holding `image`.
HGDIOBJ NewBitmap(platform::RgbImage image, bool mono);

// --- Device contexts -------------------------------------------------------------------------------------------------

/// Device rectangles changed since a surface was last shown. A few stay apart (a cross-hair is two thin
/// bands, not the whole window); beyond kMaxRects they merge into their union.
class DirtyRects {
 public:
  static constexpr size_t kMaxRects = 8;
  void Add(const CRect& r);
  bool IsEmpty() const { return m_rects.empty(); }
  const std::vector<CRect>& Rects() const { return m_rects; }
  CRect Bounds() const;
  /// Keeps the parts inside `area`.
  void Clip(const CRect& area);
  void Clear() { m_rects.clear(); }

 private:
  std::vector<CRect> m_rects;
};

/// Selections and settings of a context (what SaveDC keeps).
struct DcSettings {
  std::shared_ptr<PenData> pen;
  HGDIOBJ penHandle = nullptr;
  std::shared_ptr<BrushData> brush;
  HGDIOBJ brushHandle = nullptr;
  std::shared_ptr<FontData> font;
  HGDIOBJ fontHandle = nullptr;
  std::shared_ptr<BitmapData> bitmap;  ///< memory contexts only
  HGDIOBJ bitmapHandle = nullptr;
  std::shared_ptr<PaletteData> palette;
  HGDIOBJ paletteHandle = nullptr;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int fillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int arcDirection = AD_COUNTERCLOCKWISE;
  CPoint brushOrg;
  CPoint position;
  CPoint windowOrg;
  CPoint viewportOrg;
  bool hasClip = false;
  SpanRegion clip;  ///< device coordinates
};

struct PLATFORM_UI_API DcState {
  enum class Kind { kWindow, kMemory, kPrinter };

  DcState(Kind k, HDC h);
  ~DcState();
  DcState(const DcState&) = delete;
  DcState& operator=(const DcState&) = delete;
  /// Back to the defaults of a new context (stock pen, brush, font; for memory contexts the 1 x 1 bitmap).
  void ResetSettings();

  Kind kind;
  HDC hdc;
  DcSettings s;
  std::vector<DcSettings> saved;

  /// The picture of a window's client area or of a printed page (memory contexts draw into their bitmap).
  platform::RgbImage surface;
  /// Device area changed since the surface was last shown (window and printing contexts).
  DirtyRects dirty;
  /// Window contexts: the surface's size in the screen's form (a 32-bit 0x00RRGGBB a pixel, rows of the
  /// surface's width), made when a context is taken, so that showing the surface allocates nothing.
  std::vector<uint32_t> screenPixels;
  /// Window contexts during a paint: the area being painted (device); all zero when drawing is not limited.
  CRect systemClip;
  /// Window contexts: CPaintDC/CClientDC/GetDC holds not yet released.
  int holds = 0;
  /// Window contexts: the next CPaintDC sends WM_ERASEBKGND.
  bool erasePending = true;
  /// Window contexts: the next SwapBuffers reads the GL back buffer into the surface.
  bool readBackArmed = false;
  bool readBackDone = false;
  /// Printing contexts: resolution (pixels per inch) and page size in millimetres.
  int dpiX = 96;
  int dpiY = 96;
  int pageWidthMM = 0;
  int pageHeightMM = 0;

  platform::RgbImage& Surface() { return kind == Kind::kMemory ? s.bitmap->image : surface; }
  bool Mono() const { return kind == Kind::kMemory && s.bitmap && s.bitmap->mono; }
  /// Logical to device; results beyond +-kDeviceRange are held there (far outside any picture), so that the
  /// figure arithmetic never overflows.
  static constexpr int64_t kDeviceRange = int64_t{1} << 30;
  CPoint ToDevice(int x, int y) const {
    auto hold = [](int64_t v) { return static_cast<int>(v < -kDeviceRange ? -kDeviceRange : (v > kDeviceRange ? kDeviceRange : v)); };
    return CPoint(hold(int64_t{x} - s.windowOrg.x + s.viewportOrg.x), hold(int64_t{y} - s.windowOrg.y + s.viewportOrg.y));
  }
  CPoint Offset() const { return CPoint(s.viewportOrg.x - s.windowOrg.x, s.viewportOrg.y - s.windowOrg.y); }
  /// Where drawing may go: the surface intersected with the clipping region (device coordinates).
  SpanRegion DrawableArea();
  /// The bounding rectangle of DrawableArea grown by `margin` pixels (empty when nothing is drawable): figures
  /// are rasterised only inside it.
  CRect Limit(int margin);
  /// Paints coverage (device coordinates) with the paint and mix mode, inside the drawable area; grows dirty.
  void PaintArea(const SpanRegion& cov, const Paint& paint, int rop2);
  /// Notes a changed device rectangle (window contexts show it later).
  void Touch(const CRect& deviceRect);
};

/// The state behind a context handle, or null.
PLATFORM_UI_API DcState* StateOf(HDC hdc);
/// The window's context with its drawing state (made on first use), or null without a window.
PLATFORM_UI_API HDC WindowDC(CWnd* pWnd);
/// A new memory context.
HDC NewMemoryDC();
/// A new printing context of a page picture width x height at (dpiX, dpiY), the page measuring mmW x mmH.
PLATFORM_UI_API HDC NewPrinterDC(int width, int height, int dpiX, int dpiY, int mmW, int mmH);
/// Deletes a memory or printing context. \return false for a window context or an unknown handle.
bool DeleteContext(HDC hdc);

/// Window contexts (window_dc.cpp): the window of a context, sizing the surface to the client area.
CWnd* WindowOfDC(const DcState& st);
/// Makes a window context's surface the client size (new pixels white, erase pending); other kinds unchanged.
void SyncSurface(DcState& st);
/// Begins and ends a hold of a window context (GetDC/ReleaseDC, CClientDC); ending shows what changed.
void HoldWindowDC(DcState& st);
void ReleaseWindowDC(DcState& st);
/// Shows the changed part of a window context's surface on screen now.
void ShowDirty(DcState& st);
/// As ShowDirty, through the toolkit's paint context when a paint is under way, else through `screen` (a
/// toolkit context on the window made beforehand), else, when `mayMake`, through a client context made now.
/// Allocates nothing unless it makes that context. \return false when it could not show: what changed stays
/// marked, and the window's next paint or released context shows it.
bool ShowDirtyThrough(DcState& st, wxDC* screen, bool mayMake);
/// EndPaint showing through ShowDirtyThrough's contexts. \return false when the window could not be shown.
BOOL EndPaintThrough(HWND hWnd, const PAINTSTRUCT* lpPaint, wxDC* screen, bool mayMake);
/// Before a window context is a copy source: a GL window paints itself and its back buffer is read.
void RefreshSource(DcState& st);

/// Text (text.cpp).
struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};
/// The font's metrics (pixels).
FontMetrics MetricsOf(const LOGFONT& lf);
/// Width and height of a GBK text's cell with the font, unturned.
CSize TextExtent(const LOGFONT& lf, const char* gbk, int length);
/// A coverage mask (0..255 a pixel) of the text with the font, turned by its escapement; the text cell's
/// top-left corner lies at (originX, originY) of the mask. \return false for empty text.
bool RenderText(const LOGFONT& lf, const char* gbk, int length, std::vector<uint8_t>& mask, int& width, int& height,
                int& originX, int& originY);

}  // namespace platform::ui::detail
