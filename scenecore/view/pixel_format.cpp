/*
 * Finds the pixel format for an OpenGL view by penalty scoring. A request is built, the formats of
 * a device context are listed, and the chooser scores each one against the request. Its result is
 * a format number for the listed context, not a vector index.
 */
#include "scenecore/view/pixel_format.h"

#include <cstddef>

namespace scenecore {

PIXELFORMATDESCRIPTOR ViewPixelFormatRequest() {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_SWAP_EXCHANGE |
                PFD_GENERIC_ACCELERATED;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cRedBits = 8;
  pfd.cRedShift = 16;
  pfd.cGreenBits = 8;
  pfd.cGreenShift = 8;
  pfd.cBlueBits = 8;
  pfd.cBlueShift = 0;
  pfd.cAccumBits = 64;
  pfd.cAccumRedBits = 16;
  pfd.cAccumGreenBits = 16;
  pfd.cAccumBlueBits = 16;
  pfd.cAccumAlphaBits = 16;
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;
  return pfd;
}

int ScorePixelFormat(const PIXELFORMATDESCRIPTOR& request, const PIXELFORMATDESCRIPTOR& candidate) {
  int score = 0;
  // The view's request leaves this flag clear, so a generic format pays 256.
  if ((request.dwFlags & PFD_GENERIC_FORMAT) != (candidate.dwFlags & PFD_GENERIC_FORMAT)) score += 256;
  if ((request.dwFlags & PFD_DOUBLEBUFFER) != (candidate.dwFlags & PFD_DOUBLEBUFFER)) score += 256;
  if ((request.dwFlags & PFD_DRAW_TO_WINDOW) && !(candidate.dwFlags & PFD_DRAW_TO_WINDOW)) score += 256;
  if ((request.dwFlags & PFD_DRAW_TO_BITMAP) && !(candidate.dwFlags & PFD_DRAW_TO_BITMAP)) score += 256;
  // Only a shortfall costs; surplus bits are free. Against the view's request, 24 colour and 24
  // depth bits add 4 * (32 - 24) = 32 and nothing for depth.
  if (candidate.cColorBits < request.cColorBits) score += 4 * (request.cColorBits - candidate.cColorBits);
  if (candidate.cDepthBits < request.cDepthBits) score += 2 * (request.cDepthBits - candidate.cDepthBits);
  if (candidate.cStencilBits < request.cStencilBits) score += request.cStencilBits - candidate.cStencilBits;
  return score;
}

int ChooseBestPixelFormat(const PIXELFORMATDESCRIPTOR& request, const std::vector<PIXELFORMATDESCRIPTOR>& formats) {
  int best = kPixelFormatScoreLimit;
  int chosen = 0;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const int score = ScorePixelFormat(request, formats[i]);
    if (score < best) {
      best = score;
      chosen = static_cast<int>(i) + 1;
    }
  }
  return chosen;
}

std::vector<PIXELFORMATDESCRIPTOR> DescribePixelFormats(HDC hDC) {
  std::vector<PIXELFORMATDESCRIPTOR> formats;
  // With a null descriptor the call just returns the highest format number; 0 on failure skips the
  // loop.
  const int count = ::DescribePixelFormat(hDC, 1, 0, nullptr);
  for (int i = 1; i <= count; ++i) {
    PIXELFORMATDESCRIPTOR pfd{};
    // Stopping instead of skipping keeps element i as format i + 1, which ChooseBestPixelFormat
    // relies on.
    if (::DescribePixelFormat(hDC, i, sizeof pfd, &pfd) == 0) break;
    formats.push_back(pfd);
  }
  return formats;
}

}  // namespace scenecore
