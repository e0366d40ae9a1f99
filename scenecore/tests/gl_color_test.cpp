// Colour helpers: Windows colours as GL floats, the contrasting grey and the line stipples.

#include <gtest/gtest.h>

#include "scenecore/view/gl_color.h"

namespace {

TEST(GLColor, RGBToGLColorScalesEachByte) {
  float rgb[3] = {-1, -1, -1};
  RGBToGLColor(RGB(255, 128, 0), rgb);
  EXPECT_NEAR(rgb[0], 1.0f, 1e-6);
  EXPECT_NEAR(rgb[1], 0.502f, 1e-3);
  EXPECT_EQ(rgb[2], 0.0f);
  EXPECT_EQ(rgb[1], 128 * 0.003921569f);
  // The high byte of a colour value is not a channel.
  RGBToGLColor(0xFF000000u | RGB(0, 0, 51), rgb);
  EXPECT_EQ(rgb[0], 0.0f);
  EXPECT_NEAR(rgb[2], 0.2f, 1e-6);
}

TEST(GLColor, InverseIsAGreyFromTheRedChannel) {
  EXPECT_EQ(GetInverseColor(RGB(10, 200, 30)), RGB(245, 245, 245));
  EXPECT_EQ(GetInverseColor(RGB(255, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(GetInverseColor(RGB(0, 255, 255)), RGB(255, 255, 255));
}

TEST(GLColor, LineTypePatterns) {
  const unsigned int want[] = {0xFFFF, 0xFCFC, 0x07FC, 0x1FFF, 0xFFCC, 0xF0F0, 0xC0C0, 0x5555, 0xFFFF};
  for (unsigned int i = 0; i < sizeof want / sizeof want[0]; ++i) EXPECT_EQ(GetLineTypeByIndex(i), want[i]) << i;
  EXPECT_EQ(GetLineTypeByIndex(0xFFFFFFFFu), 0xFFFFu);
}

}  // namespace
