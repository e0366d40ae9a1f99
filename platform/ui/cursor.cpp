/*
 * Provides Win32-style cursor and icon handles on top of wxWidgets cursors and bitmaps. Registered
 * pictures and stock shapes become handles on first load, are cached by ID and shared from then
 * on, while handles made from pixels belong to the caller until DestroyCursor. SetCursor records
 * the current handle and applies it to one window: the one under query, else the one with the
 * capture, else the last mouse window noted. BeginCursorQuery and EndCursorQuery bracket a query
 * and report whether a cursor was set in between. The two busy-cursor classes share one depth
 * counter, so they can nest in each other.
 */
#include "platform/ui/cursor.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <map>
#include <memory>

#include "platform/ui/resources.h"
#include "platform/ui/wx_bridge.h"

/// A cursor or icon of the layer.
struct HCURSOR__ {
  wxCursor cursor;
  wxBitmap bitmap;  ///< the picture (icons)
  bool shared;      ///< stock or resource cursor: never destroyed
};

namespace {

// An up arrow (IDC_UPARROW has no toolkit counterpart).
const char* const kUpArrowXpm[] = {
    "16 16 3 1", "  c None", ". c #000000", "X c #FFFFFF",
    "       .        ", "      .X.       ", "     .XXX.      ", "    .XXXXX.     ",
    "   .XXXXXXX.    ", "  .XXXXXXXXX.   ", " .....XXX.....  ", "     .XXX.      ",
    "     .XXX.      ", "     .XXX.      ", "     .XXX.      ", "     .XXX.      ",
    "     .XXX.      ", "     .....      ", "                ", "                "};

// Holds only the pointer to the XPM lines, so they must outlive the registration: the picture is
// built at the first LoadCursor.
struct CursorResource {
  const char* const* xpm;
  int hotX;
  int hotY;
};

// A function-local static is built on first use, so a registration made during static
// initialization already finds a working map.
std::map<UINT, CursorResource>& CursorResources() {
  static std::map<UINT, CursorResource> map;
  return map;
}
std::map<UINT, const char* const*>& IconResources() {
  static std::map<UINT, const char* const*> map;
  return map;
}
std::map<UINT, std::unique_ptr<HCURSOR__>>& LoadedCursors() {
  static std::map<UINT, std::unique_ptr<HCURSOR__>> map;
  return map;
}
std::map<UINT, std::unique_ptr<HCURSOR__>>& LoadedIcons() {
  static std::map<UINT, std::unique_ptr<HCURSOR__>> map;
  return map;
}

// wxCURSOR_NONE means "no stock shape" and makes LoadCursor return null. 32516 is absent because
// LoadCursor draws that one from kUpArrowXpm.
wxStockCursor StockCursorOf(UINT id) {
  switch (id) {
    case 32513: return wxCURSOR_IBEAM;
    case 32514: return wxCURSOR_WAIT;
    case 32515: return wxCURSOR_CROSS;
    case 32640:
    case 32646: return wxCURSOR_SIZING;
    case 32642: return wxCURSOR_SIZENWSE;
    case 32643: return wxCURSOR_SIZENESW;
    case 32644: return wxCURSOR_SIZEWE;
    case 32645: return wxCURSOR_SIZENS;
    case 32648: return wxCURSOR_NO_ENTRY;
    case 32649: return wxCURSOR_HAND;
    case 32650: return wxCURSOR_ARROWWAIT;
    case 32651: return wxCURSOR_QUESTION_ARROW;
    case 32512:
    case 32641: return wxCURSOR_ARROW;
    default: return wxCURSOR_NONE;
  }
}

// The hot spot travels as image options, which wxCursor reads while it is constructed, so they
// must be set before that.
wxCursor CursorFromXpm(const char* const* xpm, int hotX, int hotY) {
  wxImage image = wxBitmap(xpm).ConvertToImage();
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
  return wxCursor(image);
}

HCURSOR g_current = nullptr;
wxWindow* g_queryWindow = nullptr;
// Needed beside g_queryCursor because a null cursor is a valid choice (hidden pointer) and must
// differ from "nothing set".
bool g_querySet = false;
HCURSOR g_queryCursor = nullptr;
wxWindow* g_mouseWindow = nullptr;
int g_busyDepth = 0;

}  // namespace

// Looks in the cache, then the registered pictures, then the stock shapes, so a registered picture
// wins over a stock cursor with the same ID.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName) {
  if (lpCursorName == nullptr || !IS_INTRESOURCE(lpCursorName) || wxTheApp == nullptr) return nullptr;
  // The pointer's value is the ID itself: MAKEINTRESOURCE(32512) comes back as 32512.
  const UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpCursorName));
  auto& loaded = LoadedCursors();
  auto it = loaded.find(id);
  if (it != loaded.end()) return it->second.get();
  wxCursor cursor;
  auto res = CursorResources().find(id);
  if (res != CursorResources().end()) {
    cursor = CursorFromXpm(res->second.xpm, res->second.hotX, res->second.hotY);
  } else if (hInstance == nullptr && id == 32516) {
    // The arrow's tip is at column 7 of row 0 in the XPM.
    cursor = CursorFromXpm(kUpArrowXpm, 7, 0);
  } else if (hInstance == nullptr && StockCursorOf(id) != wxCURSOR_NONE) {
    cursor = wxCursor(StockCursorOf(id));
  } else {
    return nullptr;
  }
  // The map owns the handle; the shared flag makes DestroyCursor refuse it, which prevents a
  // second delete.
  auto h = std::make_unique<HCURSOR__>(HCURSOR__{cursor, wxBitmap(), true});
  HCURSOR result = h.get();
  loaded.emplace(id, std::move(h));
  return result;
}

HICON LoadIcon(HINSTANCE, LPCTSTR lpIconName) {
  if (lpIconName == nullptr || !IS_INTRESOURCE(lpIconName) || wxTheApp == nullptr) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpIconName));
  auto& loaded = LoadedIcons();
  auto it = loaded.find(id);
  if (it != loaded.end()) return it->second.get();
  auto res = IconResources().find(id);
  if (res == IconResources().end()) return nullptr;
  wxBitmap bitmap(res->second);
  // The picture is also made into a cursor, so that an icon handle works in SetCursor.
  auto h = std::make_unique<HCURSOR__>(HCURSOR__{wxCursor(bitmap.ConvertToImage()), bitmap, true});
  HICON result = h.get();
  loaded.emplace(id, std::move(h));
  return result;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR previous = g_current;
  g_current = hCursor;
  const wxCursor& cursor = platform::ui::CursorOf(hCursor);
  if (g_queryWindow != nullptr) {
    g_querySet = true;
    g_queryCursor = hCursor;
    g_queryWindow->SetCursor(cursor);
    return previous;
  }
  // With neither a capture nor a noted mouse window, only g_current changes.
  wxWindow* target = platform::ui::GetInputWindow(CWnd::GetCapture());
  if (target == nullptr) target = g_mouseWindow;
  if (target != nullptr) target->SetCursor(cursor);
  return previous;
}

HCURSOR GetCursor() { return g_current; }

BOOL DestroyCursor(HCURSOR hCursor) {
  if (hCursor == nullptr || hCursor->shared) return FALSE;
  // Keeps GetCursor from returning the deleted handle.
  if (g_current == hCursor) g_current = nullptr;
  delete hCursor;
  return TRUE;
}

BOOL DestroyIcon(HICON hIcon) { return DestroyCursor(hIcon); }

namespace platform::ui {

const wxCursor& CursorOf(HCURSOR hCursor) {
  static const wxCursor blank(wxCURSOR_BLANK);
  return hCursor ? hCursor->cursor : blank;
}

const wxBitmap& IconBitmapOf(HICON hIcon) {
  static const wxBitmap none;
  return hIcon ? hIcon->bitmap : none;
}

HCURSOR CreateCursorFromPixels(int width, int height, const uint32_t* pixels, uint32_t transparent, int hotX,
                               int hotY) {
  if (width <= 0 || height <= 0 || pixels == nullptr || wxTheApp == nullptr) return nullptr;
  wxImage image(width, height);
  unsigned char* rgb = image.GetData();
  // A mask colour that no visible pixel has.
  const unsigned char maskR = 255, maskG = 0, maskB = 255;
  bool maskUsed = false;
  for (int i = 0; i < width * height; ++i) {
    const uint32_t p = pixels[i];
    unsigned char r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // The whole 32-bit value is compared, so the top byte counts: 0xFF00FF00 is not transparent
    // when `transparent` is 0x0000FF00.
    if (p == transparent) {
      r = maskR, g = maskG, b = maskB;
      maskUsed = true;
    } else if (r == maskR && g == maskG && b == maskB) {
      g = 1;  // keep a visible magenta visible
    }
    rgb[3 * i] = r, rgb[3 * i + 1] = g, rgb[3 * i + 2] = b;
  }
  if (maskUsed) image.SetMaskColour(maskR, maskG, maskB);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
  return new HCURSOR__{wxCursor(image), wxBitmap(image), false};
}

// Only the outermost scope starts the busy cursor: the depth goes 0 to 1 there, and nested scopes
// just count.
WaitCursorScope::WaitCursorScope() {
  if (wxTheApp != nullptr && g_busyDepth++ == 0) wxBeginBusyCursor();
}

WaitCursorScope::~WaitCursorScope() {
  if (wxTheApp != nullptr && g_busyDepth > 0 && --g_busyDepth == 0) wxEndBusyCursor();
}

void RegisterCursor(UINT nID, const char* const* xpm, int hotX, int hotY) {
  CursorResources()[nID] = CursorResource{xpm, hotX, hotY};
  // Dropping the cached handle makes the next LoadCursor build the new picture.
  LoadedCursors().erase(nID);
}

void RegisterIcon(UINT nID, const char* const* xpm) {
  IconResources()[nID] = xpm;
  LoadedIcons().erase(nID);
}

}  // namespace platform::ui

namespace platform::ui::detail {

void NoteMouseWindow(wxWindow* w) { g_mouseWindow = w; }
wxWindow* LastMouseWindow() { return g_mouseWindow; }

void BeginCursorQuery(wxWindow* w) {
  g_queryWindow = w;
  g_querySet = false;
  g_queryCursor = nullptr;
}

bool EndCursorQuery(HCURSOR* pCursor) {
  // Closes the query first, so later SetCursor calls choose their window the usual way again.
  g_queryWindow = nullptr;
  if (pCursor != nullptr) *pCursor = g_queryCursor;
  const bool set = g_querySet;
  g_querySet = false;
  return set;
}

// Has to run before a noted window is destroyed, since SetCursor calls through these raw pointers.
void ForgetCursorWindow(wxWindow* w) {
  if (g_mouseWindow == w) g_mouseWindow = nullptr;
  if (g_queryWindow == w) g_queryWindow = nullptr;
}

}  // namespace platform::ui::detail

CWaitCursor::CWaitCursor() {
  if (wxTheApp != nullptr && g_busyDepth++ == 0) wxBeginBusyCursor();
}

CWaitCursor::~CWaitCursor() {
  if (wxTheApp != nullptr && g_busyDepth > 0 && --g_busyDepth == 0) wxEndBusyCursor();
}

void CWaitCursor::Restore() {}
