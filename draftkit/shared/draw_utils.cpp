/*
 * Packs colour indices into RGB values, composes a keyed copy from two memory contexts, and saves
 * a bitmap as a 24-bit DIB file. The copy first prepares a colour bitmap and a mask away from the
 * target, then changes the target in two blits. Saving gathers header and pixels in one memory
 * block before any file is written, so a failed pixel read leaves an existing file untouched.
 */
#include "draftkit/shared/draw_utils.h"

#include <cstring>
#include <vector>

#include "draftkit/shared/file_utils.h"
#include "platform/core/bmp_file.h"
#include "platform/core/dib.h"
#include "platform/ui/dc.h"
#include "widgetry/acad_color.h"

namespace {

// Depth of the BMP files SaveBitMapToFile writes.
constexpr int kBmpDepth = 24;

}  // namespace

COLORREF GetAcadRGBColor(int index) {
  int r = 0, g = 0, b = 0;
  Get_AcadRGB(index, r, g, b);
  // Red takes the lowest byte: parts 255, 128, 0 give 0x0080FF, which is 33023.
  return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

void TransparentBlt2(CDC* target, int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh,
                     COLORREF transparent) {
  if (target == nullptr || source == nullptr || w <= 0 || h <= 0) return;
  CDC colourDC, maskDC;
  if (!colourDC.CreateCompatibleDC(target) || !maskDC.CreateCompatibleDC(target)) return;
  CBitmap colourBitmap, maskBitmap;
  if (!colourBitmap.CreateCompatibleBitmap(target, w, h) || !maskBitmap.CreateBitmap(w, h, 1, 1, nullptr)) return;
  CBitmap* oldColour = colourDC.SelectObject(&colourBitmap);
  // The previous bitmaps are kept so that they can be selected again at the end.
  CBitmap* oldMask = maskDC.SelectObject(&maskBitmap);

  if (w == sw && h == sh) {
    colourDC.BitBlt(0, 0, w, h, source, sx, sy, SRCCOPY);
  } else {
    colourDC.StretchBlt(0, 0, w, h, source, sx, sy, sw, sh, SRCCOPY);
  }
  // Mask: 1 where the colour copy shows the transparent colour.
  colourDC.SetBkColor(transparent);
  maskDC.BitBlt(0, 0, w, h, &colourDC, 0, 0, SRCCOPY);
  // The transparent pixels of the colour copy become black.
  colourDC.SetBkColor(RGB(0, 0, 0));
  colourDC.SetTextColor(RGB(255, 255, 255));
  // A monochrome source is painted with the destination's colours: 0 bits take the text colour and
  // 1 bits the background colour. White text therefore keeps the opaque pixels, and the black
  // background clears the key-coloured ones.
  colourDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, SRCAND);
  // The target keeps its pixels under the mask's 1s and is cleared elsewhere, then takes the colours.
  const COLORREF oldBk = target->SetBkColor(RGB(255, 255, 255));
  const COLORREF oldText = target->SetTextColor(RGB(0, 0, 0));
  target->BitBlt(x, y, w, h, &maskDC, 0, 0, SRCAND);
  // At each pixel either the target or the colour copy is now black, so OR joins the two without
  // mixing colours.
  target->BitBlt(x, y, w, h, &colourDC, 0, 0, SRCPAINT);
  target->SetBkColor(oldBk);
  target->SetTextColor(oldText);

  // GDI does not delete a bitmap that is still selected into a context, and the bitmaps are
  // destroyed before the contexts here.
  colourDC.SelectObject(oldColour);
  maskDC.SelectObject(oldMask);
}

int SaveBitMapToFile(HBITMAP bitmap, const CString& fileName) {
  if (bitmap == nullptr || fileName.IsEmpty()) return 0;
  BITMAP info {};
  if (GetObject(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) return 0;
  const BITMAPINFOHEADER header = platform::MakeDibHeader(info.bmWidth, info.bmHeight, kBmpDepth);
  const int64_t rowBytes = platform::DibRowBytes(info.bmWidth, kBmpDepth);
  std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(rowBytes * info.bmHeight), 0);
  std::memcpy(block.data(), &header, sizeof header);
  BITMAPINFO request {};
  request.bmiHeader = header;
  HDC dc = CreateCompatibleDC(nullptr);
  const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), block.data() + sizeof header,
                             &request, DIB_RGB_COLORS);
  DeleteDC(dc);
  // GetDIBits returns the number of scan lines it copied; anything short of the full height counts
  // as failure.
  if (rows != info.bmHeight) return 0;
  const CString full = fileName[0] == '/' ? fileName : WorkFileName(fileName);
  return platform::WriteFileBytes(full, platform::EncodeDibFile(block.data(), block.size())) ? 1 : 0;
}
