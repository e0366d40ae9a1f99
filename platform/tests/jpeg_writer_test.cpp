// JPEG writing through libjpeg, checked by reading the files back with ImageMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/jpeg_writer.h"
#include "temp_folder.h"

namespace {

/// The first line ImageMagick prints for the command, or "" when it could not run.
std::string Shell(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "";
  char line[256] = {0};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  return got ? line : "";
}

TEST(JpegWriter, ImageMagickReadsTheSizeAndColours) {
  CTempFolder folder;
  platform::RgbImage image(37, 23, RGB(200, 40, 40));
  image.FillRect(20, 0, 37, 23, RGB(30, 30, 220));
  const std::string path = folder.File("地形图.jpg");
  for (int quality : {90, 0, -1, 250}) {  // out-of-range qualities fall back to the usual one
    ASSERT_TRUE(platform::WriteJpegFile(path.c_str(), image, quality)) << quality;
    const std::string native = platform::PathToNative(path.c_str());
    EXPECT_EQ(Shell("identify -format '%m %w %h' '" + native + "'"), "JPEG 37 23") << quality;
  }
  // Colours survive within JPEG's loss: a red pixel on the left, a blue one on the right.
  const std::string native = platform::PathToNative(path.c_str());
  int r = 0, g = 0, b = 0;
  const std::string left = Shell("convert '" + native + "' -format '%[fx:int(255*p{5,10}.r)] %[fx:int(255*p{5,10}.g)] "
                               "%[fx:int(255*p{5,10}.b)]' info:");
  ASSERT_EQ(std::sscanf(left.c_str(), "%d %d %d", &r, &g, &b), 3) << left;
  EXPECT_NEAR(r, 200, 12);
  EXPECT_NEAR(g, 40, 12);
  EXPECT_NEAR(b, 40, 12);
  const std::string right = Shell("convert '" + native + "' -format '%[fx:int(255*p{30,10}.b)]' info:");
  EXPECT_NEAR(std::atoi(right.c_str()), 220, 12);
}

TEST(JpegWriter, FailuresAreReported) {
  CTempFolder folder;
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(platform::EncodeJpeg(platform::RgbImage(), 75, bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(platform::WriteJpegFile(folder.File("none/a.jpg").c_str(), platform::RgbImage(4, 4)));
  ASSERT_TRUE(platform::EncodeJpeg(platform::RgbImage(1, 1), 75, bytes));
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);  // SOI
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);  // EOI
  EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
}

}  // namespace
