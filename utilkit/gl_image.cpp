/*
 * Loads an image at the depth of a GL pixel format and swaps its first and third colour bytes
 * once, so that the pixels are ready for a texture.
 */
#include "utilkit/gl_image.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <utility>

int CGLImage::GLPFtoBPP(unsigned int glPixelFormat) {
  switch (glPixelFormat) {
    case GL_RGB:
    case GL_BGR_EXT:
      return 24;
    case GL_RGBA:
    case GL_BGRA_EXT:
      return 32;
    default:
      return 0;
  }
}

void CGLImage::SwapRB(CRGBSurface* surface) {
  if (surface == nullptr || surface->GetPixels() == nullptr) return;
  const int bytes = surface->GetBitsPerPixel() / 8;
  // Below 24 bits a pixel has no separate byte for each colour, so there is nothing to swap.
  if (bytes < 3) return;
  BYTE* p = surface->GetPixels();
  const size_t count = static_cast<size_t>(surface->GetWidth()) * static_cast<size_t>(surface->GetHeight());
  for (size_t i = 0; i < count; ++i, p += bytes) std::swap(p[0], p[2]);
}

bool CGLImage::Create(const char* gbkPath, unsigned int glPixelFormat) {
  const bool loaded = CRGBSurface::Create(gbkPath, GLPFtoBPP(glPixelFormat));
  if (loaded) SwapRB(this);
  return loaded;
}

BYTE* CGLImage::GetPixels() {
  glFlush();
  return CRGBSurface::GetPixels();
}
