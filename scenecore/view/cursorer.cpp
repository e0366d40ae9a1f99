/*
 * Builds a pick-box cursor from a small setting, with the colour and bitmap helpers that this
 * takes. SetSetting drives the chain: CreateCursorBitmap draws the outlines on black,
 * SplitBitmapByKeyColor turns the black pixels into a transparency mask, and
 * CreateCursorFromBitmap joins mask and colours into a cursor. The bitmaps exist only while the
 * cursor is built; the setting and the cursor handle are what the object keeps.
 */
#include "scenecore/view/cursorer.h"

#include <vector>

#include "platform/core/rgb_image.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "widgetry/acad_color.h"

void GetColorByIndex(UINT index, float& red, float& green, float& blue) {
  int r = 0, g = 0, b = 0;
  Get_AcadRGB(static_cast<int>(index), r, g, b);
  red = static_cast<float>(r) / 255.0f;
  green = static_cast<float>(g) / 255.0f;
  blue = static_cast<float>(b) / 255.0f;
}

void FillRectWithColor(CDC* pDC, int left, int top, int width, int height, COLORREF color) {
  if (pDC == nullptr) return;
  // ETO_OPAQUE fills with the context's background colour, so the wanted colour is swapped in for
  // the call and the old one put back.
  const COLORREF old = pDC->SetBkColor(color);
  CRect rect(left, top, left + width, top + height);
  pDC->ExtTextOut(left, top, ETO_OPAQUE, &rect, "", 0, nullptr);
  pDC->SetBkColor(old);
}

BOOL SplitBitmapByKeyColor(HBITMAP hSource, COLORREF key, HBITMAP& hMask, HBITMAP& hColor) {
  hMask = nullptr;
  hColor = nullptr;
  platform::RgbImage picture;
  if (hSource == nullptr || !platform::ui::GetBitmapImage(hSource, picture) || picture.IsEmpty()) return FALSE;
  const int w = picture.Width(), h = picture.Height();
  // CreateBitmap expects rows of whole 16-bit words: 32 pixels take 4 bytes, 33 pixels take 6.
  const int rowBytes = (w + 15) / 16 * 2;  // monochrome rows padded to 16 bits
  std::vector<BYTE> maskBits(static_cast<size_t>(rowBytes) * static_cast<size_t>(h), 0);
  platform::RgbImage colour(picture);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (picture.GetPixel(x, y) == key) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of its
        // row.
        maskBits[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        // A cursor is drawn by ANDing the mask with the screen and XORing the colour, so a masked
        // pixel must be black to leave the screen unchanged.
        colour.SetPixel(x, y, RGB(0, 0, 0));
      }
  hMask = ::CreateBitmap(w, h, 1, 1, maskBits.data());
  hColor = platform::ui::CreateBitmapFromImage(colour);
  // The caller gets both bitmaps or neither, so a lone one is deleted here.
  if (hMask == nullptr || hColor == nullptr) {
    if (hMask != nullptr) ::DeleteObject(hMask);
    if (hColor != nullptr) ::DeleteObject(hColor);
    hMask = hColor = nullptr;
    return FALSE;
  }
  return TRUE;
}

namespace {
COLORREF IndexColour(WORD index) {
  if (index == 0) return RGB(1, 1, 1);
  float r = 0, g = 0, b = 0;
  GetColorByIndex(index, r, g, b);
  return RGB(static_cast<BYTE>(r * 255.0f), static_cast<BYTE>(g * 255.0f), static_cast<BYTE>(b * 255.0f));
}
}  // namespace

HBITMAP CKvCursorer::CreateCursorBitmap(const CURSOR_SETTING& setting) {
  const COLORREF outer = IndexColour(setting.nOuterColor);
  const COLORREF inner = IndexColour(setting.nInnerColor);
  const int s = setting.nHalfSize;
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  CBitmap probe;
  probe.CreateBitmap(1, 1, 1, 24, nullptr);  // a colour context, as the screen's
  CBitmap* first = screen.SelectObject(&probe);
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap picture;
  // A fresh memory context holds a monochrome bitmap, and a bitmap made compatible with it would
  // be monochrome too; the probe selected into screen prevents that.
  picture.CreateCompatibleBitmap(&screen, kPictureSize, kPictureSize);
  CBitmap* oldBitmap = memory.SelectObject(&picture);
  FillRectWithColor(&memory, 0, 0, kPictureSize, kPictureSize, RGB(0, 0, 0));

  CPen outerPen(PS_SOLID, 1, outer), innerPen(PS_SOLID, 1, inner);
  CBrush black(RGB(0, 0, 0));
  CPen* oldPen = memory.SelectObject(&outerPen);
  CBrush* oldBrush = memory.SelectObject(&black);
  // GDI leaves out the right and bottom edge: with s = 4 the outer shape covers pixels 0 to 8, the
  // inner one 1 to 7, and the centre dot sits at 4.
  if (setting.nShape)
    memory.Ellipse(0, 0, 2 * s + 1, 2 * s + 1);
  else
    memory.Rectangle(0, 0, 2 * s + 1, 2 * s + 1);
  memory.SelectObject(&innerPen);
  if (setting.nShape)
    memory.Ellipse(1, 1, 2 * s, 2 * s);
  else
    memory.Rectangle(1, 1, 2 * s, 2 * s);
  memory.SetPixel(s, s, outer);
  memory.SelectObject(oldPen);
  memory.SelectObject(oldBrush);
  memory.SelectObject(oldBitmap);
  screen.SelectObject(first);
  // Detach hands the handle to the caller, so the CBitmap destructor does not delete it. The
  // picture has already left the memory context, which lets it be selected elsewhere.
  return static_cast<HBITMAP>(picture.Detach());
}

HCURSOR CKvCursorer::CreateCursorFromBitmap(HBITMAP hBitmap, COLORREF key, int hotX, int hotY) {
  if (hBitmap == nullptr) return nullptr;
  HBITMAP mask = nullptr, colour = nullptr;
  if (!SplitBitmapByKeyColor(hBitmap, key, mask, colour)) return nullptr;
  ICONINFO info{};
  info.fIcon = FALSE;
  info.xHotspot = static_cast<DWORD>(hotX);
  info.yHotspot = static_cast<DWORD>(hotY);
  info.hbmMask = mask;
  info.hbmColor = colour;
  // CreateIconIndirect copies both bitmaps, so they are deleted afterwards whether or not it
  // succeeded.
  HCURSOR cursor = ::CreateIconIndirect(&info);
  ::DeleteObject(mask);
  ::DeleteObject(colour);
  return cursor;
}

// m_hCursor is already null when the body runs, so SetSetting finds no old cursor to destroy.
CKvCursorer::CKvCursorer() : m_setting{1, 4, 15, 0} { SetSetting(m_setting); }

CKvCursorer::~CKvCursorer() {
  if (m_hCursor != nullptr) ::DestroyCursor(m_hCursor);
}

bool CKvCursorer::SetSetting(const CURSOR_SETTING& setting) {
  // The fields are unsigned, so upper bounds suffice. At half-size 15 the outline is 2 * 15 + 1 =
  // 31 pixels wide and still fits the 32-pixel picture.
  if (setting.nHalfSize > kMaxHalfSize || setting.nInnerColor > kMaxColorIndex ||
      setting.nOuterColor > kMaxColorIndex)
    return false;
  m_setting = setting;
  HBITMAP picture = CreateCursorBitmap(m_setting);
  // A handle obtained earlier from GetCursor is invalid from here on. If building the new cursor
  // fails, m_hCursor ends up null while the new setting stays stored.
  if (m_hCursor != nullptr) ::DestroyCursor(m_hCursor);
  m_hCursor = CreateCursorFromBitmap(picture, RGB(0, 0, 0), m_setting.nHalfSize, m_setting.nHalfSize);
  if (picture != nullptr) ::DeleteObject(picture);
  return m_hCursor != nullptr;
}
