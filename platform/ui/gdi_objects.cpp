// GDI objects: the handle registry, stock objects, the MFC object classes and the Win32 object functions.

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/core/gbk.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gdi_state.h"
#include "platform/ui/wx_bridge.h"

namespace platform::ui::detail {

namespace {

// The registries live for the whole process (never destroyed): objects that go at exit can still use them.
std::unordered_map<HGDIOBJ, std::shared_ptr<GdiObject>>& Registry() {
  // Maps a handle to a strong reference on its data. Erasing an entry drops just the registry's
  // reference, so data that a context also holds lives on until that context lets go.
  static auto* registry = new std::unordered_map<HGDIOBJ, std::shared_ptr<GdiObject>>;
  return *registry;
}

/// Objects that own a handle (CGdiObject with the handle attached).
std::unordered_map<HGDIOBJ, CGdiObject*>& Owners() {
  // The pointers here do not own the objects. An entry has to go before its object does, which the
  // destructor ensures by way of DeleteObject and Detach.
  static auto* owners = new std::unordered_map<HGDIOBJ, CGdiObject*>;
  return *owners;
}

/// Temporary objects made by FromHandle for handles nobody owns.
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& Temporaries() {
  // Holds at most one temporary per handle and owns it, so repeated FromHandle calls give the same
  // pointer. UnregisterObject removes the entry together with the handle.
  static auto* temporaries = new std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>;
  return *temporaries;
}

/// Highest handle value that names a system colour brush (COLOR_xxx + 1).
constexpr uintptr_t kSysColourHandles = 32;

// Builds a fresh object on every call and leaves its stock flag unset; StockObject sets the flag
// and caches the result. An index without a case, such as 9, gives null.
std::shared_ptr<GdiObject> MakeStock(int nIndex) {
  auto pen = [](int style, COLORREF c) {
    auto p = std::make_shared<PenData>();
    p->style = style, p->width = 1, p->colour = c;
    return std::static_pointer_cast<GdiObject>(p);
  };
  auto brush = [](UINT style, COLORREF c) {
    auto b = std::make_shared<BrushData>();
    b->style = style, b->colour = c;
    return std::static_pointer_cast<GdiObject>(b);
  };
  // A positive height is a cell height (16 for the fixed and system fonts), a negative one a
  // character height (-11 for the GUI font).
  auto font = [](int height, int weight, BYTE pitch, const char* face) {
    auto f = std::make_shared<FontData>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = DEFAULT_CHARSET;
    f->lf.lfPitchAndFamily = pitch;
    // The face names passed below are far shorter than 31 bytes, and strncpy fills the rest of its
    // count with zeros, so the name ends up terminated.
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    return std::static_pointer_cast<GdiObject>(f);
  };
  switch (nIndex) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return pen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return font(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    case ANSI_VAR_FONT: return font(16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    case DEFAULT_GUI_FONT: return font(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg");
    case DEFAULT_PALETTE: {
      auto p = std::make_shared<PaletteData>();
      // The twenty static colours of the system palette.
      static const COLORREF kStatic[20] = {
          RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
          RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
          RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
          RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
      // The order of the table becomes the palette index, so entries must not be rearranged. The
      // fourth member, peFlags, is 0.
      for (COLORREF c : kStatic) p->entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
      return p;
    }
    default: return nullptr;
  }
}

}  // namespace

// The address of the data serves as the handle, so it is unique for as long as the registry keeps
// the object alive. It is read before the move, because the pointer is empty afterwards.
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object) {
  if (!object) return nullptr;
  HGDIOBJ handle = object.get();
  Registry()[handle] = std::move(object);
  return handle;
}

std::shared_ptr<GdiObject> ObjectOf(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  // Small values stand for system colour brushes, following the Win32 habit of passing COLOR_xxx +
  // 1 as a brush. Handle 6, for example, becomes index 5, COLOR_WINDOW. GetSysColorBrush returns a
  // registered address or null, so the recursion goes one level deep.
  if (value < kSysColourHandles) return ObjectOf(::GetSysColorBrush(static_cast<int>(value) - 1));
  auto it = Registry().find(handle);
  return it == Registry().end() ? nullptr : it->second;
}

// Removes the registry's reference and the temporary object for the handle, but not an entry in
// Owners; callers clear that first through Detach. Stock objects and unregistered values,
// including the small system colour handles, are refused.
bool UnregisterObject(HGDIOBJ handle) {
  auto it = Registry().find(handle);
  if (it == Registry().end() || it->second->stock) return false;
  Registry().erase(it);
  // The temporary must go too: a later object may be allocated at the same address and so get the
  // same handle value, and FromHandle would then return an old wrapper, perhaps of another kind.
  auto temp = Temporaries().find(handle);
  if (temp != Temporaries().end()) {
    temp->second->m_hObject = nullptr;  // the temporary goes without touching the registry again
    Temporaries().erase(temp);
  }
  return true;
}

// Creates a stock object on first request and returns the same handle from then on, so callers may
// compare handles. An unknown index gives null and is not cached.
HGDIOBJ StockObject(int nIndex) {
  static auto* stockHandles = new std::map<int, HGDIOBJ>;
  std::map<int, HGDIOBJ>& stock = *stockHandles;
  auto it = stock.find(nIndex);
  if (it != stock.end()) return it->second;
  std::shared_ptr<GdiObject> o = MakeStock(nIndex);
  if (!o) return nullptr;
  // Must be set for the handle to survive DeleteObject: UnregisterObject looks at this flag to
  // refuse removal.
  o->stock = true;
  HGDIOBJ h = RegisterObject(std::move(o));
  stock[nIndex] = h;
  return h;
}

// One shared 1 x 1 monochrome bitmap, made on first use. Being marked as stock, it can be neither
// deleted nor changed through SetBitmapBits.
HGDIOBJ DefaultBitmapHandle() {
  static HGDIOBJ handle = [] {
    auto b = std::make_shared<BitmapData>();
    b->image.Reset(1, 1, RGB(0, 0, 0));
    b->mono = true;
    b->stock = true;
    return RegisterObject(std::move(b));
  }();
  return handle;
}

HGDIOBJ NewBitmap(platform::RgbImage image, bool mono) {
  // An empty picture gives a null handle, which Attach turns into FALSE, so creators need no check
  // of their own.
  if (image.IsEmpty()) return nullptr;
  auto b = std::make_shared<BitmapData>();
  b->image = std::move(image);
  b->mono = mono;
  return RegisterObject(std::move(b));
}

}  // namespace platform::ui::detail

using platform::ui::detail::BitmapData;
using platform::ui::detail::BrushData;
using platform::ui::detail::FontData;
using platform::ui::detail::GdiKind;
using platform::ui::detail::GdiObject;
using platform::ui::detail::ObjectAs;
using platform::ui::detail::ObjectOf;
using platform::ui::detail::PaletteData;
using platform::ui::detail::PenData;
using platform::ui::detail::RegionData;
using platform::ui::detail::RegisterObject;
using platform::ui::detail::SpanRegion;

namespace {

/// Rows of CreateBitmap data are padded to 16 bits.
int BitmapRowBytes(int width, int bits) { return ((width * bits + 15) / 16) * 2; }

platform::RgbImage ImageFromBits(int width, int height, int bits, const void* lpBits) {
  platform::RgbImage image(width, height);
  // Leaves early for a size the image did not accept, and for null data, where the picture stays
  // as constructed.
  if (lpBits == nullptr || image.IsEmpty()) return image;
  const uint8_t* src = static_cast<const uint8_t*>(lpBits);
  // Example: a row of 3 pixels at 24 bits is 72 bits, (72 + 15) / 16 = 5 words, so 10 bytes, of
  // which the last is padding.
  const int rowBytes = BitmapRowBytes(width, bits);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = src + static_cast<size_t>(rowBytes) * y;
    for (int x = 0; x < width; ++x) {
      if (bits == 1) {
        // The leftmost pixel is the highest bit of its byte. Pixel 10 is in byte 10 >> 3 = 1,
        // shifted down by 7 - 2 = 5.
        const bool white = (row[x >> 3] >> (7 - (x & 7))) & 1;
        image.SetPixel(x, y, white ? RGB(255, 255, 255) : RGB(0, 0, 0));
      } else {
        // The pixel step is 3 or 4 bytes. Data is blue, green, red, hence the reversed indexes;
        // the fourth byte of a 32-bit pixel is ignored.
        const uint8_t* p = row + x * (bits / 8);
        image.SetPixel(x, y, RGB(p[2], p[1], p[0]));
      }
    }
  }
  return image;
}

// Built on first use, so resources may be registered from static initialisers in other source
// files, whatever order those run in.
std::map<UINT, const char* const*>& BitmapResources() {
  static std::map<UINT, const char* const*> resources;
  return resources;
}

platform::RgbImage ImageFromWx(const wxImage& image) {
  platform::RgbImage out;
  if (!image.IsOk() || !out.Reset(image.GetWidth(), image.GetHeight())) return out;
  // wxImage keeps its pixels as packed red, green, blue bytes without row padding. Copying
  // everything in one go depends on RgbImage having the same layout and stride. Just the colour
  // bytes are taken; a mask is not carried over.
  std::memcpy(out.Data(), image.GetData(), static_cast<size_t>(out.Stride()) * out.Height());
  return out;
}

}  // namespace

// --- CGdiObject --------------------------------------------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

// Looks for the owning object first, so that callers reach the real C++ object, and falls back on
// a temporary. ObjectOf rejects unknown handles before anything is created.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
  if (hObject == nullptr) return nullptr;
  auto owner = platform::ui::detail::Owners().find(hObject);
  if (owner != platform::ui::detail::Owners().end()) return owner->second;
  std::shared_ptr<GdiObject> o = ObjectOf(hObject);
  if (!o) return nullptr;
  auto& temps = platform::ui::detail::Temporaries();
  auto it = temps.find(hObject);
  if (it != temps.end()) return it->second.get();
  std::unique_ptr<CGdiObject> temp;
  // The class has to match the kind of the data, because the FromHandle functions of the derived
  // classes cast the result down without a check.
  switch (o->kind) {
    case GdiKind::kPen: temp = std::make_unique<CPen>(); break;
    case GdiKind::kBrush: temp = std::make_unique<CBrush>(); break;
    case GdiKind::kFont: temp = std::make_unique<CFont>(); break;
    case GdiKind::kBitmap: temp = std::make_unique<CBitmap>(); break;
    case GdiKind::kRegion: temp = std::make_unique<CRgn>(); break;
    case GdiKind::kPalette: temp = std::make_unique<CPalette>(); break;
  }
  // A temporary object refers to the handle without owning it.
  temp->m_hObject = hObject;
  // Taken before the move, which empties temp. The object itself stays where it is when the map
  // grows, so the pointer remains valid until the handle is unregistered.
  CGdiObject* p = temp.get();
  temps[hObject] = std::move(temp);
  return p;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  // Refusing a null handle lets the Create methods pass a factory's result straight in: when the
  // factory fails, Attach returns FALSE and the object stays empty.
  if (m_hObject != nullptr || hObject == nullptr || !ObjectOf(hObject)) return FALSE;
  m_hObject = hObject;
  // Several objects can attach the same stock handle; the latest one takes the entry and is what
  // FromHandle returns.
  platform::ui::detail::Owners()[hObject] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h != nullptr) {
    auto it = platform::ui::detail::Owners().find(h);
    // The entry may by now belong to another object that attached the same stock handle later, so
    // it is removed only if it still points here.
    if (it != platform::ui::detail::Owners().end() && it->second == this) platform::ui::detail::Owners().erase(it);
  }
  m_hObject = nullptr;
  return h;
}

// Also the work of the destructor. Detaching comes before unregistering, so that Owners has no
// entry left for a handle value that a new object may receive.
BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  auto& temps = platform::ui::detail::Temporaries();
  auto temp = temps.find(m_hObject);
  // Without this test, calling DeleteObject on a wrapper obtained from FromHandle would delete an
  // object that belongs to someone else.
  if (temp != temps.end() && temp->second.get() == this) return FALSE;  // a temporary never deletes its object
  HGDIOBJ h = Detach();
  // The result is ignored on purpose of the return value: a stock object stays registered, yet
  // this object has let go of it and reports TRUE.
  platform::ui::detail::UnregisterObject(h);
  return TRUE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

BOOL CGdiObject::CreateStockObject(int nIndex) {
  if (m_hObject != nullptr) return FALSE;
  // The shared handle is attached like an ordinary one; what protects it when this object is
  // destroyed is its stock flag, not anything remembered here.
  HGDIOBJ h = ::GetStockObject(nIndex);
  return h ? Attach(h) : FALSE;
}

// --- Kinds -----------------------------------------------------------------------------------------------------------------

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen) {
  if (lpLogPen == nullptr) return FALSE;
  // Only x of lopnWidth is used as the width; y is ignored.
  return CreatePen(static_cast<int>(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x, lpLogPen->lopnColor);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return pBitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject))) : FALSE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
  if (lpLogBrush == nullptr) return FALSE;
  switch (lpLogBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lpLogBrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lpLogBrush->lbHatch), lpLogBrush->lbColor);
    // Here lbHatch carries a bitmap handle, so the Win32 function is called directly instead of
    // the method that takes a CBitmap.
    case BS_PATTERN: return Attach(::CreatePatternBrush(reinterpret_cast<HBITMAP>(lpLogBrush->lbHatch)));
    case BS_NULL: {
      // No creation function in this file makes a null brush that can be deleted, so its data is
      // built in place. Unlike the stock NULL_BRUSH it disappears with its owner.
      auto b = std::make_shared<BrushData>();
      b->style = BS_NULL;
      return Attach(RegisterObject(b));
    }
    default: return FALSE;
  }
}

// The colour is read once, at creation, and the brush belongs to this object, in contrast to the
// shared one from GetSysColorBrush.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return CreateSolidBrush(::GetSysColor(nIndex)); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  LOGFONT lf;
  // Clearing the record also provides the end of the face name, which is copied below without a
  // terminator.
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = nHeight, lf.lfWidth = nWidth, lf.lfEscapement = nEscapement, lf.lfOrientation = nOrientation;
  lf.lfWeight = nWeight, lf.lfItalic = bItalic, lf.lfUnderline = bUnderline, lf.lfStrikeOut = cStrikeOut;
  lf.lfCharSet = nCharSet, lf.lfOutPrecision = nOutPrecision, lf.lfClipPrecision = nClipPrecision;
  lf.lfQuality = nQuality, lf.lfPitchAndFamily = nPitchAndFamily;
  if (lpszFacename != nullptr) {
    // The limit of LF_FACESIZE - 1 leaves the last, zeroed byte of the field as terminator.
    const size_t n = platform::GbkClampLength(lpszFacename, std::strlen(lpszFacename), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, lpszFacename, n);
  }
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  // Needed because the cleared record would otherwise say 0, which is ANSI_CHARSET.
  lf.lfCharSet = DEFAULT_CHARSET;
  // Still tenths of a point at this stage; CreatePointFontIndirect converts it to pixels.
  lf.lfHeight = nPointSize;
  if (lpszFaceName != nullptr) {
    const size_t n = platform::GbkClampLength(lpszFaceName, std::strlen(lpszFaceName), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, lpszFaceName, n);
  }
  return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
  if (lpLogFont == nullptr) return FALSE;
  LOGFONT lf = *lpLogFont;
  // There are 72 points to an inch, so 720 tenths; adding 360 rounds to nearest. At 96 pixels per
  // inch, 90 (9 points) gives (8640 + 360) / 720 = 12 pixels. The sign of the incoming height does
  // not matter.
  const int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
  // Tenths of a point to pixels of character height.
  const int pixels = (std::abs(static_cast<int>(lf.lfHeight)) * dpi + 360) / 720;
  // Negative, because the result is a character height and not a cell height. The minimum of 1
  // keeps tiny sizes from becoming 0, which would ask for the default height.
  lf.lfHeight = -std::max(1, pixels);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* lpBitmap) {
  if (lpBitmap == nullptr) return FALSE;
  // bmWidthBytes is not consulted: the rows at bmBits have to be padded to 16 bits, as
  // CreateBitmap expects.
  return CreateBitmap(lpBitmap->bmWidth, lpBitmap->bmHeight, lpBitmap->bmPlanes, lpBitmap->bmBitsPixel,
                      lpBitmap->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  auto it = BitmapResources().find(nIDResource);
  // wxBitmap needs a running wxWidgets application, so loading fails before one exists, even for a
  // registered resource.
  if (it == BitmapResources().end() || wxTheApp == nullptr) return FALSE;
  const wxBitmap bitmap(it->second);
  platform::RgbImage image = ImageFromWx(bitmap.ConvertToImage());
  if (image.IsEmpty()) return FALSE;
  // The result is a colour bitmap even if the XPM holds just black and white.
  return Attach(platform::ui::detail::NewBitmap(std::move(image), false));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  // Accepts only numbers packed into the pointer as MAKEINTRESOURCE does; a real string name is
  // refused, since resources are registered by number.
  if (lpszResourceName == nullptr || !IS_INTRESOURCE(lpszResourceName)) return FALSE;
  return LoadBitmap(static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszResourceName)));
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
  auto b = ObjectAs<BitmapData>(m_hObject, GdiKind::kBitmap);
  if (!b || lpBits == nullptr) return 0;
  const int bits = b->mono ? 1 : 24;
  const int width = b->image.Width(), height = b->image.Height();
  const int rowBytes = BitmapRowBytes(width, bits);
  // The full bitmap is laid out first and then cut to the caller's size, so a short buffer may end
  // in the middle of a row. Starting from zeros keeps padding bytes 0 and lets the monochrome case
  // set just the 1 bits.
  std::vector<uint8_t> all(static_cast<size_t>(rowBytes) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = b->image.GetPixel(x, y);
      uint8_t* row = all.data() + static_cast<size_t>(rowBytes) * y;
      if (bits == 1) {
        // Reverse of the reading in ImageFromBits: pixel 10 sets bit 0x80 >> 2 = 0x20 of byte 1.
        // Any colour other than black counts as 1.
        if (c != RGB(0, 0, 0)) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      } else {
        row[3 * x] = GetBValue(c), row[3 * x + 1] = GetGValue(c), row[3 * x + 2] = GetRValue(c);
      }
    }
  const DWORD n = std::min<DWORD>(dwCount, static_cast<DWORD>(all.size()));
  std::memcpy(lpBits, all.data(), n);
  return n;
}

// Changes the shared data in place, so a context that has the bitmap selected works on the new
// pixels. Pattern brushes made earlier hold their own copy and do not change.
DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits) {
  auto b = ObjectAs<BitmapData>(m_hObject, GdiKind::kBitmap);
  if (!b || lpBits == nullptr || b->stock) return 0;
  const int bits = b->mono ? 1 : 24;
  const int rowBytes = BitmapRowBytes(b->image.Width(), bits);
  // Only whole rows are written. For a monochrome bitmap 10 pixels wide a row takes 2 bytes, so 5
  // bytes supply 2 rows and the method returns 4. Rows beyond the height are ignored.
  const int rows = std::min<int>(b->image.Height(), static_cast<int>(dwCount / static_cast<DWORD>(rowBytes)));
  if (rows <= 0) return 0;
  const platform::RgbImage part = ImageFromBits(b->image.Width(), rows, bits, lpBits);
  b->image.Paste(part, 0, 0);
  return static_cast<DWORD>(rows * rowBytes);
}

namespace {
// Common last step of the region creators: wraps the spans in a registered object and hands it to
// rgn. An empty region is still a valid object.
BOOL AttachRegion(CRgn& rgn, SpanRegion region) {
  auto r = std::make_shared<RegionData>();
  r->region = std::move(region);
  return rgn.Attach(RegisterObject(r));
}
std::shared_ptr<RegionData> RegionOf(const CRgn* rgn) {
  return rgn ? ObjectAs<RegionData>(rgn->m_hObject, GdiKind::kRegion) : nullptr;
}
int RegionKind(const SpanRegion& r) { return r.IsEmpty() ? NULLREGION : (r.IsRectangle() ? SIMPLEREGION : COMPLEXREGION); }
}  // namespace

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
  // Normalising lets the corners come in any order: (10, 10, 0, 0) gives the same region as (0, 0,
  // 10, 10).
  CRect r(x1, y1, x2, y2);
  r.NormalizeRect();
  return AttachRegion(*this, SpanRegion::FromRect(r.left, r.top, r.right, r.bottom));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) {
  return lpRect ? CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  CRect r(x1, y1, x2, y2);
  r.NormalizeRect();
  // A box without area succeeds with an empty region instead of failing.
  if (r.IsRectEmpty()) return AttachRegion(*this, SpanRegion());
  // RoundedBox gets the last pixel, not the edge beyond it, hence the - 1. A box of 10 x 6 at the
  // origin spans 0 to 9 and 0 to 5, with radii 4.5 and 2.5, so the rounded corners meet and form
  // an ellipse.
  const double w = r.Width() - 1.0, h = r.Height() - 1.0;
  return AttachRegion(*this, platform::ui::detail::RoundedBox(r.left, r.top, r.right - 1, r.bottom - 1, w / 2, h / 2));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) {
  return lpRect ? CreateEllipticRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode) {
  // The single count is passed by address as an array of one; the checks for null points and
  // negative counts are made by the called method.
  return CreatePolyPolygonRgn(lpPoints, &nCount, 1, nPolyFillMode);
}

BOOL CRgn::CreatePolyPolygonRgn(const POINT* lpPoints, const int* lpPolyCounts, int nCount, int nPolyFillMode) {
  if (lpPoints == nullptr || lpPolyCounts == nullptr || nCount <= 0) return FALSE;
  // The points of all polygons follow each other in one array, and lpPoints moves on by each
  // count: counts of 4 and 3 take points 0 to 3, then 4 to 6. The caller must supply as many
  // points as the counts add up to.
  std::vector<std::vector<POINT>> rings;
  for (int i = 0; i < nCount; ++i) {
    if (lpPolyCounts[i] < 0) return FALSE;
    rings.emplace_back(lpPoints, lpPoints + lpPolyCounts[i]);
    lpPoints += lpPolyCounts[i];
  }
  // The rings go into one fill together, so the fill mode decides how they overlap. Any mode other
  // than WINDING is treated as ALTERNATE.
  return AttachRegion(*this, platform::ui::detail::PolygonFill(rings, nPolyFillMode == WINDING ? 2 : 1));
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
  CRect r(x1, y1, x2, y2);
  r.NormalizeRect();
  if (r.IsRectEmpty()) return AttachRegion(*this, SpanRegion());
  // x3 and y3 are the full width and height of the corner ellipse, so 20 and 10 give radii of 10
  // and 5. Their sign is dropped.
  return AttachRegion(*this, platform::ui::detail::RoundedBox(r.left, r.top, r.right - 1, r.bottom - 1,
                                                              std::abs(x3) / 2.0, std::abs(y3) / 2.0));
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
  auto self = RegionOf(this);
  auto a = RegionOf(pRgn1);
  if (!self || !a || self->stock) return RGN_ERROR;
  // Copying does not look at pRgn2, which is why CopyRgn can pass null for it.
  if (nCombineMode == RGN_COPY) {
    self->region = a->region;
  } else {
    auto b = RegionOf(pRgn2);
    if (!b || nCombineMode < RGN_AND || nCombineMode > RGN_DIFF) return RGN_ERROR;
    // The result is complete before it is assigned, so this region may also be one of the sources.
    self->region = SpanRegion::Combine(a->region, b->region, nCombineMode);
  }
  return RegionKind(self->region);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc) { return CombineRgn(pRgnSrc, nullptr, RGN_COPY); }

BOOL CRgn::EqualRgn(const CRgn* pRgn) const {
  auto a = RegionOf(this);
  auto b = RegionOf(pRgn);
  return (a && b && a->region == b->region) ? TRUE : FALSE;
}

int CRgn::OffsetRgn(int x, int y) {
  auto r = RegionOf(this);
  if (!r) return RGN_ERROR;
  r->region.Offset(x, y);
  return RegionKind(r->region);
}

BOOL CRgn::PtInRegion(int x, int y) const {
  auto r = RegionOf(this);
  return (r && r->region.Contains(x, y)) ? TRUE : FALSE;
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const {
  auto r = RegionOf(this);
  if (!r || lpRect == nullptr) return FALSE;
  CRect rect(*lpRect);
  rect.NormalizeRect();
  // True as soon as one pixel is shared; the rectangle need not lie inside the region. Its corners
  // may come in any order.
  return r->region.Intersect(rect).IsEmpty() ? FALSE : TRUE;
}

int CRgn::GetRgnBox(LPRECT lpRect) const {
  auto r = RegionOf(this);
  if (!r || lpRect == nullptr) return RGN_ERROR;
  *lpRect = r->region.Bounds();
  return RegionKind(r->region);
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
  auto r = RegionOf(this);
  if (!r) return;
  CRect rect(x1, y1, x2, y2);
  rect.NormalizeRect();
  // Replaces the contents under the same handle. An object without a region is left alone; none is
  // created for it.
  r->region = SpanRegion::FromRect(rect.left, rect.top, rect.right, rect.bottom);
}

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }

int CPalette::GetEntryCount() const {
  auto p = ObjectAs<PaletteData>(m_hObject, GdiKind::kPalette);
  return p ? static_cast<int>(p->entries.size()) : 0;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const {
  auto p = ObjectAs<PaletteData>(m_hObject, GdiKind::kPalette);
  // The start index is checked first because the subtraction below is unsigned and would wrap
  // round for a start past the end.
  if (!p || lpPaletteColors == nullptr || nStartIndex >= p->entries.size()) return 0;
  // Cuts the request to what is left: 5 entries from index 18 of a 20-entry palette give 2.
  const UINT n = std::min<UINT>(nNumEntries, static_cast<UINT>(p->entries.size()) - nStartIndex);
  std::copy_n(p->entries.begin() + nStartIndex, n, lpPaletteColors);
  return n;
}

UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors) {
  auto p = ObjectAs<PaletteData>(m_hObject, GdiKind::kPalette);
  // The default palette is shared by everyone who asks for it, so stock palettes cannot be edited.
  if (!p || p->stock || lpPaletteColors == nullptr || nStartIndex >= p->entries.size()) return 0;
  const UINT n = std::min<UINT>(nNumEntries, static_cast<UINT>(p->entries.size()) - nStartIndex);
  std::copy_n(lpPaletteColors, n, p->entries.begin() + nStartIndex);
  return n;
}

// --- Win32 functions -----------------------------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int nIndex) { return platform::ui::detail::StockObject(nIndex); }

BOOL DeleteObject(HGDIOBJ hObject) {
  if (hObject == nullptr) return FALSE;
  auto owner = platform::ui::detail::Owners().find(hObject);
  // Goes through the owner so that its m_hObject is cleared too. Otherwise the owner would keep a
  // dead handle, and its destructor could later delete a new object that got the same address.
  if (owner != platform::ui::detail::Owners().end()) return owner->second->DeleteObject();
  return platform::ui::detail::UnregisterObject(hObject) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject) {
  std::shared_ptr<GdiObject> o = ObjectOf(hObject);
  if (!o || lpObject == nullptr) return 0;
  // Copies the whole record or nothing: a buffer smaller than the record gives 0 and stays
  // untouched.
  auto copy = [&](const void* record, int size) {
    if (nCount < size) return 0;
    std::memcpy(lpObject, record, static_cast<size_t>(size));
    return size;
  };
  switch (o->kind) {
    case GdiKind::kPen: {
      const PenData& p = static_cast<const PenData&>(*o);
      // Reports the style as stored, so a pen requested as dashed with width 3 reads back as
      // solid.
      const LOGPEN lp{static_cast<UINT>(p.style), POINT{p.width, 0}, p.colour};
      return copy(&lp, sizeof lp);
    }
    case GdiKind::kBrush: {
      const BrushData& b = static_cast<const BrushData&>(*o);
      const LOGBRUSH lb{b.style, b.colour, static_cast<uintptr_t>(b.hatch)};
      return copy(&lb, sizeof lb);
    }
    case GdiKind::kFont: return copy(&static_cast<const FontData&>(*o).lf, sizeof(LOGFONT));
    case GdiKind::kBitmap: {
      const BitmapData& b = static_cast<const BitmapData&>(*o);
      const int bits = b.mono ? 1 : 24;
      // bmBits is null because the pixels are not exposed; GetBitmapBits fetches them, with
      // bmWidthBytes bytes to a row.
      const BITMAP bm{0, b.image.Width(), b.image.Height(), BitmapRowBytes(b.image.Width(), bits), 1,
                      static_cast<WORD>(bits), nullptr};
      return copy(&bm, sizeof bm);
    }
    case GdiKind::kPalette: {
      const WORD n = static_cast<WORD>(static_cast<const PaletteData&>(*o).entries.size());
      return copy(&n, sizeof n);
    }
    case GdiKind::kRegion: return 0;
  }
  return 0;
}

DWORD GetObjectType(HGDIOBJ hObject) {
  std::shared_ptr<GdiObject> o = ObjectOf(hObject);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::kPen: return OBJ_PEN;
    case GdiKind::kBrush: return OBJ_BRUSH;
    case GdiKind::kFont: return OBJ_FONT;
    case GdiKind::kBitmap: return OBJ_BITMAP;
    case GdiKind::kRegion: return OBJ_REGION;
    case GdiKind::kPalette: return OBJ_PAL;
  }
  return 0;
}

HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  const int style = nPenStyle & PS_STYLE_MASK;
  // The mask leaves values from 0 to 15; 7 to 15 name no style here and are refused.
  if (style > PS_INSIDEFRAME) return nullptr;
  auto p = std::make_shared<PenData>();
  // Zero and negative widths become one pixel, which also lets them keep a dashed style below.
  p->width = std::max(1, nWidth);
  p->style = nPenStyle;
  // Dashed and dotted styles are for one-pixel pens; wider ones draw solid.
  if (p->width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) p->style = (nPenStyle & ~PS_STYLE_MASK) | PS_SOLID;
  // Drops the top byte, which in Win32 marks palette-relative colours, leaving plain red, green
  // and blue.
  p->colour = crColor & 0x00FFFFFF;
  return static_cast<HPEN>(RegisterObject(p));
}

HBRUSH CreateSolidBrush(COLORREF crColor) {
  auto b = std::make_shared<BrushData>();
  b->style = BS_SOLID;
  b->colour = crColor & 0x00FFFFFF;
  return static_cast<HBRUSH>(RegisterObject(b));
}

HBRUSH CreateHatchBrush(int nIndex, COLORREF crColor) {
  if (nIndex < HS_HORIZONTAL || nIndex > HS_DIAGCROSS) return nullptr;
  auto b = std::make_shared<BrushData>();
  b->style = BS_HATCHED;
  b->hatch = nIndex;
  b->colour = crColor & 0x00FFFFFF;
  return static_cast<HBRUSH>(RegisterObject(b));
}

HBRUSH CreatePatternBrush(HBITMAP hBitmap) {
  auto bitmap = ObjectAs<BitmapData>(hBitmap, GdiKind::kBitmap);
  if (!bitmap || bitmap->image.IsEmpty()) return nullptr;
  auto b = std::make_shared<BrushData>();
  b->style = BS_PATTERN;
  // The pixels are copied, so the bitmap may be changed or deleted afterwards. The monochrome flag
  // goes along because such patterns take their colours from the context at drawing time.
  b->pattern = bitmap->image;
  b->monoPattern = bitmap->mono;
  return static_cast<HBRUSH>(RegisterObject(b));
}

HFONT CreateFontIndirect(const LOGFONT* lpLogFont) {
  if (lpLogFont == nullptr) return nullptr;
  auto f = std::make_shared<FontData>();
  f->lf = *lpLogFont;
  // The caller's name may fill all 32 bytes without an end, so the copy is terminated by force.
  f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(RegisterObject(f));
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  if (nPlanes != 1 || (nBitcount != 1 && nBitcount != 24 && nBitcount != 32)) return nullptr;
  // Checked before ImageFromBits allocates the picture and walks through the caller's data.
  if (!platform::RgbImage::SizeAccepted(nWidth, nHeight)) return nullptr;
  platform::RgbImage image = ImageFromBits(nWidth, nHeight, static_cast<int>(nBitcount), lpBits);
  // Data of 32 bits is stored like 24-bit colour, so GetObject later reports 24 bits per pixel.
  return static_cast<HBITMAP>(platform::ui::detail::NewBitmap(std::move(image), nBitcount == 1));
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  CRgn rgn;
  // For regions the class does the work and the function borrows it. Detach is essential: without
  // it the local object's destructor would delete the region before the caller got the handle.
  return rgn.CreateRectRgn(x1, y1, x2, y2) ? static_cast<HRGN>(rgn.Detach()) : nullptr;
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  CRgn rgn;
  return rgn.CreateEllipticRgn(x1, y1, x2, y2) ? static_cast<HRGN>(rgn.Detach()) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode) {
  CRgn rgn;
  return rgn.CreatePolygonRgn(lpPoints, nCount, nPolyFillMode) ? static_cast<HRGN>(rgn.Detach()) : nullptr;
}

int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int nCombineMode) {
  // FromHandle supplies the owner or a temporary, so plain handles can use the class method
  // without changing who owns them.
  CRgn* dest = CRgn::FromHandle(hrgnDest);
  return dest ? dest->CombineRgn(CRgn::FromHandle(hrgnSrc1), CRgn::FromHandle(hrgnSrc2), nCombineMode) : RGN_ERROR;
}

HPALETTE CreatePalette(const LOGPALETTE* lpLogPalette) {
  if (lpLogPalette == nullptr) return nullptr;
  auto p = std::make_shared<PaletteData>();
  // palPalEntry is declared with one element but begins an array of palNumEntries that continues
  // past the record; the caller must have allocated that many.
  p->entries.assign(lpLogPalette->palPalEntry, lpLogPalette->palPalEntry + lpLogPalette->palNumEntries);
  return static_cast<HPALETTE>(RegisterObject(p));
}

COLORREF GetSysColor(int nIndex) {
  if (nIndex < 0 || nIndex >= wxSYS_COLOUR_MAX) return RGB(0, 0, 0);
  if (wxTheApp != nullptr) {
    // The toolkit's system colours are numbered as Win32's.
    const wxColour c = wxSystemSettings::GetColour(static_cast<wxSystemColour>(nIndex));
    if (c.IsOk()) return RGB(c.Red(), c.Green(), c.Blue());
  }
  // Without a toolkit: the classic Windows scheme.
  static const COLORREF kClassic[] = {
      RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192)};
  // The table covers indexes 0 to 28, up to COLOR_GRADIENTINACTIVECAPTION; anything higher gives
  // black.
  return nIndex < static_cast<int>(sizeof kClassic / sizeof kClassic[0]) ? kClassic[nIndex] : RGB(0, 0, 0);
}

HBRUSH GetSysColorBrush(int nIndex) {
  static auto* brushHandles = new std::map<int, HGDIOBJ>;
  std::map<int, HGDIOBJ>& brushes = *brushHandles;
  if (nIndex < 0 || nIndex >= wxSYS_COLOUR_MAX) return nullptr;
  auto it = brushes.find(nIndex);
  if (it != brushes.end()) return static_cast<HBRUSH>(it->second);
  auto b = std::make_shared<BrushData>();
  b->style = BS_SOLID;
  // Read at the first request for this index and then kept with the cached brush, so a later theme
  // change does not reach it.
  b->colour = GetSysColor(nIndex);
  b->stock = true;
  HGDIOBJ h = RegisterObject(b);
  brushes[nIndex] = h;
  return static_cast<HBRUSH>(h);
}

HICON CreateIconIndirect(PICONINFO piconinfo) {
  if (piconinfo == nullptr) return nullptr;
  auto mask = ObjectAs<BitmapData>(piconinfo->hbmMask, GdiKind::kBitmap);
  auto colour = ObjectAs<BitmapData>(piconinfo->hbmColor, GdiKind::kBitmap);
  if (!mask) return nullptr;
  const int width = mask->image.Width();
  // Without a colour bitmap the mask holds two pictures one above the other: a 32 x 64 mask makes
  // a 32 x 32 icon, and row y takes its colour from row y + 32.
  const int height = colour ? mask->image.Height() : mask->image.Height() / 2;
  if (width <= 0 || height <= 0) return nullptr;
  // A larger colour bitmap is accepted and its surplus ignored; a smaller one would be read
  // outside its pixels.
  if (colour && (colour->image.Width() < width || colour->image.Height() < height)) return nullptr;
  constexpr uint32_t kTransparent = 0xFF000000u;  // no 24-bit colour has this value
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool andBit = mask->image.GetPixel(x, y) != RGB(0, 0, 0);
      const COLORREF c = colour ? colour->image.GetPixel(x, y) : mask->image.GetPixel(x, y + height);
      // Packs red into the high byte, the reverse of COLORREF: pure red becomes 0x00FF0000. The
      // top byte stays 0, so no visible pixel can equal kTransparent.
      pixels[static_cast<size_t>(y) * width + x] =
          (andBit && c == RGB(0, 0, 0))
              ? kTransparent
              : (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
    }
  // An icon has its hot spot at the centre whatever the record says; the given coordinates count
  // for cursors.
  const int hotX = piconinfo->fIcon ? width / 2 : static_cast<int>(piconinfo->xHotspot);
  const int hotY = piconinfo->fIcon ? height / 2 : static_cast<int>(piconinfo->yHotspot);
  return platform::ui::CreateCursorFromPixels(width, height, pixels.data(), kTransparent, hotX, hotY);
}

namespace platform::ui {

// Registering an ID again replaces the earlier data for later loads; bitmaps already loaded have
// their own pixels.
void RegisterBitmap(UINT nID, const char* const* xpm) { BitmapResources()[nID] = xpm; }

bool GetBitmapImage(HBITMAP hBitmap, platform::RgbImage& image) {
  auto b = ObjectAs<BitmapData>(hBitmap, GdiKind::kBitmap);
  if (!b) return false;
  // The caller receives a copy, so editing it does not alter the bitmap. On failure image is left
  // as it was.
  image = b->image;
  return true;
}

HBITMAP CreateBitmapFromImage(const platform::RgbImage& image) {
  return static_cast<HBITMAP>(detail::NewBitmap(image, false));
}

}  // namespace platform::ui
