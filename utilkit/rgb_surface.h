#pragma once
// CRGBSurface: an image held in memory as rows of pixels. Its owner (a stratum keeps its texture image in
// one) creates it, reads its size and pixels, and deletes it.
//
// Pixel layout, the one a Windows DIB has: blue, green, red (then 255 as a fourth byte at 32 bits), the
// bottom row first, rows tight (width x bytes per pixel, no padding), so that row i, column j starts at
// (i x width + j) x bytes per pixel. CGLImage::SwapRB turns the first three bytes into red, green, blue;
// GL then takes the rows as they are, bottom row first.

#include <vector>

#include "platform/core/win_types.h"
#include "utilkit/utilkit_export.h"

class UTILKIT_API CRGBSurface {
 public:
  /// An empty surface: no pixels, width and height 0.
  CRGBSurface();
  virtual ~CRGBSurface();
  CRGBSurface(const CRGBSurface&) = delete;
  CRGBSurface& operator=(const CRGBSurface&) = delete;

  /// Loads a BMP or JPEG file (told apart by its first bytes, whatever its name) as `bitsPerPixel` (24 or
  /// 32) pixels in the layout above. The held image is replaced only by a successful load.
  /// \return true when loaded; false (surface unchanged) for another depth, a file that cannot be read,
  ///         is neither format or is damaged.
  bool Create(const char* gbkPath, int bitsPerPixel);

  /// Writes the held image to the file, replacing it: JPEG when the path ends in ".jpg" (any case), a 24-bit
  /// BMP otherwise. `bSwitch` is accepted for the callers' sake and changes nothing; `nQuality` is the JPEG
  /// quality, 1..100, any other value (the main program passes -1) meaning libjpeg's usual quality.
  /// \return false when the surface holds no image or the file cannot be encoded or written.
  bool SaveToFile(const char* gbkPath, BOOL bSwitch, int nQuality) const;

  /// Width and height in pixels; 0 while the surface holds no image.
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  /// Bits per pixel of the held image (24 or 32); 0 while the surface holds no image.
  int GetBitsPerPixel() const { return m_nBitsPerPixel; }
  /// The pixels, row after row, GetBitsPerPixel() / 8 bytes each; null while the surface holds no image.
  BYTE* GetPixels() { return m_aPixels.empty() ? nullptr : m_aPixels.data(); }
  const BYTE* GetPixels() const { return m_aPixels.empty() ? nullptr : m_aPixels.data(); }

 protected:
  int m_nWidth;
  int m_nHeight;
  int m_nBitsPerPixel;
  std::vector<BYTE> m_aPixels;
};
