/*
 * Copies a rectangle of a device context into an RGB image in memory, can write it to a BMP file
 * as well, and paints the image back at its own or another size. SavePic has to succeed before
 * Draw has anything to show. Both answer 1 for success and 0 for failure, and both update their
 * fields only at the end, so a failed call leaves the earlier picture and the last drawn position
 * as they were.
 */
#include "widgetry/kv_pic.h"

#include <cmath>
#include <vector>

#include "platform/core/bmp_file.h"
#include "platform/core/rgb_image.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi.h"

CKvPic::~CKvPic() = default;

int CKvPic::SavePic(CDC* pDC, CRect rect, const CString& fileName) {
  if (pDC == nullptr) return 0;
  // A rectangle given as 50,40,10,20 becomes 10,20,50,40, so width and height are 40 and 20 and
  // the pixel loops run forward.
  rect.NormalizeRect();
  const int w = rect.Width();
  const int h = rect.Height();
  if (!platform::RgbImage::SizeAccepted(w, h)) return 0;
  auto image = std::make_shared<platform::RgbImage>(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF c = pDC->GetPixel(rect.left + x, rect.top + y);
      image->SetPixel(x, y, c == CLR_INVALID ? 0 : c);  // outside the surface: black
    }
  }
  // The file is written before any member changes; an empty name skips the writing and keeps the
  // picture in memory only.
  if (!fileName.IsEmpty() && !platform::WriteBmpFile(fileName, *image)) return 0;
  m_pImage = std::move(image);
  m_nKind = fileName.IsEmpty() ? kMemory : kFile;
  m_nLeft = rect.left;
  m_nTop = rect.top;
  m_nRight = rect.right;
  m_nBottom = rect.bottom;
  m_nWidth = w;
  m_nHeight = h;
  m_nBitCount = 24;
  return 1;
}

int CKvPic::Draw(CDC* pDC, int x, int y, int width, int height, double scale) {
  if (pDC == nullptr || m_pImage == nullptr || m_pImage->IsEmpty()) return 0;
  const platform::RgbImage& img = *m_pImage;
  // If either size is missing, both come from the scale: 200 by 100 at 0.25 gives 50 by 25. A
  // result under one pixel is refused.
  if (width <= 0 || height <= 0) {
    if (!std::isfinite(scale) || scale <= 0.0) return 0;
    const double sw = std::round(img.Width() * scale);
    const double sh = std::round(img.Height() * scale);
    if (sw < 1.0 || sh < 1.0 || !platform::RgbImage::SizeAccepted(static_cast<int64_t>(sw), static_cast<int64_t>(sh)))
      return 0;
    width = static_cast<int>(sw);
    height = static_cast<int>(sh);
  }
  // Rows top first, blue-green-red, each padded to 16 bits: CreateBitmap's layout.
  const int rowBytes = (img.Width() * 3 + 1) & ~1;
  std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * static_cast<size_t>(img.Height()), 0);
  for (int r = 0; r < img.Height(); ++r) {
    const uint8_t* src = img.Row(r);
    uint8_t* dst = bits.data() + static_cast<size_t>(r) * static_cast<size_t>(rowBytes);
    for (int c = 0; c < img.Width(); ++c) {
      dst[3 * c] = src[3 * c + 2];
      dst[3 * c + 1] = src[3 * c + 1];
      dst[3 * c + 2] = src[3 * c];
    }
  }
  CBitmap bitmap;
  if (!bitmap.CreateBitmap(img.Width(), img.Height(), 1, 24, bits.data())) return 0;
  CDC memDC;
  if (!memDC.CreateCompatibleDC(pDC)) return 0;
  CBitmap* old = memDC.SelectObject(&bitmap);
  BOOL ok;
  if (width == img.Width() && height == img.Height()) {
    ok = pDC->BitBlt(x, y, width, height, &memDC, 0, 0, SRCCOPY);
  } else {
    ok = pDC->StretchBlt(x, y, width, height, &memDC, 0, 0, img.Width(), img.Height(), SRCCOPY);
  }
  // The bitmap is taken out of the memory DC before both are destroyed, because GDI does not
  // delete a bitmap that is still selected.
  memDC.SelectObject(old);
  if (!ok) return 0;
  m_nDrawX = x;
  m_nDrawY = y;
  m_nDrawWidth = width;
  m_nDrawHeight = height;
  return 1;
}
