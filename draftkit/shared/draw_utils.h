#pragma once
// Drawing helpers of the 2D platform: colour indices to RGB, a copy that leaves out a key colour, and
// writing a bitmap to a BMP file.

#include "draftkit/draftkit_export.h"
#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/ui/gdi.h"

class CDC;

/// The AutoCAD colour index as a Windows RGB value: red | green << 8 | blue << 16 (Get_AcadRGB's parts).
DRAFTKIT_API COLORREF GetAcadRGBColor(int index);
/// Copies the source rectangle (sx, sy, sw, sh) onto the target rectangle (x, y, w, h), stretched when the
/// sizes differ, leaving out the source pixels of the transparent colour (the target shows through them).
/// The copy goes through a colour bitmap and a monochrome mask, so it works on every context.
DRAFTKIT_API void TransparentBlt2(CDC* target, int x, int y, int w, int h, CDC* source, int sx, int sy, int sw,
                                  int sh, COLORREF transparent);
/// Writes the bitmap to a 24-bit BMP file (a name that is not absolute lies in the work folder); an
/// existing file is replaced. \return 1 written; 0 for a null or empty bitmap or a file that cannot be
/// written.
DRAFTKIT_API int SaveBitMapToFile(HBITMAP bitmap, const CString& fileName);
