#pragma once
// Text drawn into the OpenGL frame buffer as a bitmap: the text is written with a font onto a one-bit
// picture, and GL draws its set pixels in the current raster colour at a raster position.

#include <vector>

#include "platform/ui/gdi.h"
#include "scenecore/scenecore_export.h"

/// Draws GBK text at raster position (x, y) with the font (null: the default font) in the current raster
/// colour; the pixels around the glyphs stay as they are. With transparent set the text background is
/// transparent (the picture is the same: only the glyphs are drawn). A font whose em is below the smallest
/// legible one (platform::ui::LegibleEmPixels) is drawn at that em. A GL context must be current.
SCENECORE_API void DrawTextDCToBMP(int x, int y, const char* text, HFONT hFont, int transparent);

/// The one-bit picture DrawTextDCToBMP draws for a text and font: kept by a caller that draws the same
/// texts at every paint (the borehole names of a model), so that the text is written with the font once.
struct SGLTextPicture {
  int width = 0, height = 0;  ///< the text's extent in pixels; 0 when nothing is drawn
  int rowBits = 0;            ///< bits per row (the row padded to 32 bits)
  std::vector<unsigned char> bits;  ///< rows bottom first, as glBitmap takes them
};
/// The picture of the text in the font (null: the default font), as DrawTextDCToBMP makes it; empty
/// (width 0) for an empty text or one the font cannot write.
SCENECORE_API SGLTextPicture MakeGLTextPicture(const char* text, HFONT hFont);
/// Draws a picture as DrawTextDCToBMP draws its text, with the raster position already set (glRasterPos) and
/// the unpack alignment 1; nothing for an empty picture. A GL context must be current.
SCENECORE_API void DrawGLTextPicture(const SGLTextPicture& picture);

/// A font for the overlay texts of the GL views (legends): GB2312 characters, TrueType, antialiased, of the
/// given height (negative: character height), weight, italic and underline switches and face (null: the
/// default face). The caller deletes it.
SCENECORE_API HFONT CreateOverlayFont(int height, const char* face, int weight, BYTE italic, BYTE underline);

/// A text drawn while a scene is measured for a fit: the point it is drawn from (x, y, z) under the model-view
/// matrix of the measuring pass and the pixels it takes from there to the right (width), upward (height), to
/// the left and downward (negative: the text begins beyond the point on that side). A bitmap text's glyphs
/// take width and height; an outline text is marked as drawn at the smallest legible size.
struct SGLTextMark {
  double x, y, z;
  int width, height;
  int left = 0, below = 0;
};
/// While not null, DrawTextDCToBMP appends a mark for every text it would draw, and outline texts are drawn at
/// their size as given (the measuring pass's projection is not the window's) and marked at the legible size,
/// which the paint raises them to when they are smaller. Set by the view that measures.
SCENECORE_API std::vector<SGLTextMark>*& GLTextMarks();
