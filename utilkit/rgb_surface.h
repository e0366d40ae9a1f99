#pragma once
// CRGBSurface: an image held in memory as rows of pixels. Its owner (a stratum keeps its texture image in
// one) creates it, reads its size and pixels, and deletes it.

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
