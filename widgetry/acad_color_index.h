#pragma once
// RGB2AcadIndex: the AutoCAD colour index nearest to a red, green, blue colour (the inverse of Get_AcadRGB).

#include "widgetry/widgetry_export.h"

/// The AutoCAD colour index, 1 to 255, whose colour lies nearest to (red, green, blue) (Euclidean distance
/// in RGB); among equally near entries the lowest index wins, so an exact colour shared by several indices
/// gives the first of them (pure red gives 1, not 10). Components outside 0..255 are clamped.
WIDGETRY_API int RGB2AcadIndex(int red, int green, int blue);
