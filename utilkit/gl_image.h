#pragma once
// CGLImage: an image surface prepared for a GL texture: loaded like any CRGBSurface, then with red and
// blue swapped, so that its rows can go to glTexImage2D as GL_RGB (or GL_RGBA) as they are, bottom row
// first, with GL_UNPACK_ALIGNMENT 1 (rows are tight).

#include "utilkit/rgb_surface.h"
#include "utilkit/utilkit_export.h"

class UTILKIT_API CGLImage : public CRGBSurface {
 public:
  CGLImage() = default;
  ~CGLImage() override = default;

  /// Bits per pixel of a GL pixel format: 24 for GL_RGB and GL_BGR_EXT, 32 for GL_RGBA and GL_BGRA_EXT,
  /// 0 for any other.
  static int GLPFtoBPP(unsigned int glPixelFormat);
  /// Swaps the first and third byte of every pixel of the surface in place (blue-green-red becomes
  /// red-green-blue and back). A null or empty surface is left alone.
  static void SwapRB(CRGBSurface* surface);
  /// SwapRB of this image.
  void SwapRB() { SwapRB(this); }

  /// Loads the file as GLPFtoBPP(glPixelFormat) bits per pixel (CRGBSurface::Create), then swaps red and
  /// blue when it loaded. \return what the load returned (false for a format of no known depth).
  bool Create(const char* gbkPath, unsigned int glPixelFormat);

  /// Flushes GL (glFlush; a GL context must be current) and gives the pixels, red first; null while empty.
  BYTE* GetPixels();
};
