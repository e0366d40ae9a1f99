/*
 * Scans the table through Get_AcadRGB and compares squared distances, which rank colours as true
 * distances do without a square root.
 */
#include "widgetry/acad_color_index.h"

#include <algorithm>

#include "widgetry/acad_color.h"

int RGB2AcadIndex(int red, int green, int blue) {
  red = std::clamp(red, 0, 255);
  green = std::clamp(green, 0, 255);
  blue = std::clamp(blue, 0, 255);
  int best = 1;
  long bestDistance = -1;
  // Index 0 means "by block" and has no colour of its own.
  for (int index = 1; index < kAcadColorCount; ++index) {
    int r = 0, g = 0, b = 0;
    Get_AcadRGB(index, r, g, b);
    const long distance = static_cast<long>(r - red) * (r - red) + static_cast<long>(g - green) * (g - green) +
                          static_cast<long>(b - blue) * (b - blue);
    // The negative start admits index 1; strict less then keeps the lowest index on ties.
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = index;
      if (distance == 0) break;
    }
  }
  return best;
}
