/*
 * Converts Windows colours to GL floats or an inverted grey, and line type numbers to 16-bit
 * patterns; the functions share no state.
 */
#include "scenecore/view/gl_color.h"

namespace {

constexpr float kByteToUnit = 0.003921569f;
constexpr unsigned int kSolidLine = 0xFFFF;
constexpr unsigned int kLinePatterns[] = {0xFCFC, 0x07FC, 0x1FFF, 0xFFCC, 0xF0F0, 0xC0C0, 0x5555};

}  // namespace

void RGBToGLColor(COLORREF color, float* rgb) {
  rgb[0] = GetRValue(color) * kByteToUnit;
  rgb[1] = GetGValue(color) * kByteToUnit;
  rgb[2] = GetBValue(color) * kByteToUnit;
}

COLORREF GetInverseColor(COLORREF color) {
  // Only red counts: RGB(200, 10, 10) gives grey 55.
  const BYTE grey = static_cast<BYTE>(255 - GetRValue(color));
  return RGB(grey, grey, grey);
}

unsigned int GetLineTypeByIndex(unsigned int index) {
  constexpr unsigned int count = sizeof kLinePatterns / sizeof kLinePatterns[0];
  // Numbers start at 1: 7 gives 0x5555, 0 and 8 the solid line.
  if (index >= 1 && index <= count) return kLinePatterns[index - 1];
  return kSolidLine;
}
