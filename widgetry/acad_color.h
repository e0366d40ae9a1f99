#pragma once
// AutoCAD colour index (ACI) to red, green and blue.

#include "widgetry/widgetry_export.h"

/// Number of entries of the AutoCAD colour index table.
constexpr int kAcadColorCount = 256;

/// Stores the red, green and blue components (0 to 255) of AutoCAD colour index `index`.
/// Index 0 (by block) gives black; an index outside 0..255 gives the white of index 7.
WIDGETRY_API void Get_AcadRGB(int index, int& red, int& green, int& blue);
