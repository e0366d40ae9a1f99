#pragma once
// Choice of the pixel format of an OpenGL view: the format the view asks for and the scoring of every
// format a device context offers against it. The scoring is a pure function of the descriptors, so the
// choice can be checked without a display.

#include <vector>

#include "platform/ui/gl_context.h"
#include "scenecore/scenecore_export.h"

namespace scenecore {

/// A candidate must score below this to be taken: the score of an empty record (all four flags failing,
/// 32 bits short in each of colour, depth and stencil).
constexpr int kPixelFormatScoreLimit = 1248;

/// The format the OpenGL view asks for: double buffer, window drawing, OpenGL, swap exchange and generic
/// acceleration; RGBA with 32 colour bits (8 red at 16, 8 green at 8, 8 blue at 0), no alpha, 64
/// accumulation bits (16 per channel), 16 depth bits, no stencil, no auxiliary buffers, main plane.
SCENECORE_API PIXELFORMATDESCRIPTOR ViewPixelFormatRequest();

/// How far `candidate` is from `request`; lower is better. 256 each when the generic-format or the
/// double-buffer flag differs, or when the request draws to a window (to a bitmap) and the candidate does
/// not; then 4 per colour bit, 2 per depth bit and 1 per stencil bit the candidate lacks.
SCENECORE_API int ScorePixelFormat(const PIXELFORMATDESCRIPTOR& request, const PIXELFORMATDESCRIPTOR& candidate);

/// The best of `formats` (format i + 1 is formats[i]): the lowest score below kPixelFormatScoreLimit, the
/// lowest number among equal scores. \return its number, 0 when none is acceptable
SCENECORE_API int ChooseBestPixelFormat(const PIXELFORMATDESCRIPTOR& request,
                                        const std::vector<PIXELFORMATDESCRIPTOR>& formats);

/// Every format hDC describes, in number order (empty for a bad context).
SCENECORE_API std::vector<PIXELFORMATDESCRIPTOR> DescribePixelFormats(HDC hDC);

}  // namespace scenecore
