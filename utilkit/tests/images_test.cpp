// Image surfaces from files written by ImageMagick: a surface holds blue, green, red with the bottom row
// first and tight rows (odd widths included), at 24 or 32 bits; GL images hold red first. Files that are
// missing, of another format or damaged load nothing and leave the surface as it was.

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "utilkit/gl_image.h"
#include "utilkit/rgb_surface.h"

namespace {

namespace fs = std::filesystem;

/// A 5 x 3 picture: row r (0 = top), column c has red 40c + 20, green 60r + 30, blue 200.
int Red(int c) { return 40 * c + 20; }
int Green(int r) { return 60 * r + 30; }
constexpr int kW = 5, kH = 3, kBlue = 200;

class ImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("utilkit_images_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path ppm = dir / "pattern.ppm";
    std::ofstream out(ppm);
    out << "P3\n" << kW << " " << kH << "\n255\n";
    for (int r = 0; r < kH; ++r)
      for (int c = 0; c < kW; ++c) out << Red(c) << " " << Green(r) << " " << kBlue << "\n";
    out.close();
    Convert(ppm, "-type truecolor BMP3:" + (dir / "pattern.bmp").string());
    Convert(ppm, "-quality 100 -sampling-factor 1x1 " + (dir / "pattern.jpg").string());
  }
  void TearDown() override { fs::remove_all(dir); }
  static void Convert(const fs::path& in, const std::string& args) {
    const std::string cmd = "convert " + in.string() + " " + args;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  std::string Path(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(ImagesTest, BmpAndJpegLoadBlueGreenRedBottomRowFirst) {
  struct Row {
    const char* file;
    int bits;
    int tolerance;  // JPEG is lossy
  };
  for (const Row& row :
       {Row{"pattern.bmp", 24, 0}, Row{"pattern.jpg", 24, 12}, Row{"pattern.bmp", 32, 0}, Row{"pattern.jpg", 32, 12}}) {
    SCOPED_TRACE(std::string(row.file) + " at " + std::to_string(row.bits));
    CRGBSurface s;
    ASSERT_TRUE(s.Create(Path(row.file).c_str(), row.bits));
    ASSERT_EQ(s.GetWidth(), kW);
    ASSERT_EQ(s.GetHeight(), kH);
    EXPECT_EQ(s.GetBitsPerPixel(), row.bits);
    const int bytes = row.bits / 8;
    for (int i = 0; i < kH; ++i) {
      for (int j = 0; j < kW; ++j) {
        const BYTE* p = s.GetPixels() + (i * kW + j) * bytes;  // tight rows, bottom first
        const int r = kH - 1 - i;
        EXPECT_NEAR(p[0], kBlue, row.tolerance) << i << "," << j;
        EXPECT_NEAR(p[1], Green(r), row.tolerance) << i << "," << j;
        EXPECT_NEAR(p[2], Red(j), row.tolerance) << i << "," << j;
        if (bytes == 4) {
          EXPECT_EQ(p[3], 255);
        }
      }
    }
  }
}

TEST_F(ImagesTest, GreyJpegWidensToThreeEqualChannels) {
  Convert(dir / "pattern.ppm", "-colorspace Gray -quality 100 " + (dir / "grey.jpg").string());
  CRGBSurface s;
  ASSERT_TRUE(s.Create(Path("grey.jpg").c_str(), 24));
  ASSERT_EQ(s.GetWidth(), kW);
  for (int i = 0; i < kW * kH; ++i) {
    const BYTE* p = s.GetPixels() + 3 * i;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
  }
}

TEST_F(ImagesTest, FailedLoadsLeaveTheSurfaceAsItWas) {
  CRGBSurface s;
  ASSERT_TRUE(s.Create(Path("pattern.bmp").c_str(), 24));
  const std::vector<BYTE> before(s.GetPixels(), s.GetPixels() + kW * kH * 3);

  std::ofstream(dir / "text.bmp") << "not a picture";
  std::ofstream(dir / "cut.jpg", std::ios::binary).write("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
  {
    std::ifstream in(dir / "pattern.bmp", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "short.bmp", std::ios::binary).write(bytes.data(), 60);
  }
  struct Row {
    std::string path;
    int bits;
  };
  for (const Row& row : {Row{Path("missing.bmp"), 24}, Row{Path("text.bmp"), 24}, Row{Path("cut.jpg"), 24},
                         Row{Path("short.bmp"), 24}, Row{Path("pattern.bmp"), 16}, Row{Path("pattern.jpg"), 8}}) {
    SCOPED_TRACE(row.path + " at " + std::to_string(row.bits));
    EXPECT_FALSE(s.Create(row.path.c_str(), row.bits));
    ASSERT_EQ(s.GetWidth(), kW);
    EXPECT_EQ(std::vector<BYTE>(s.GetPixels(), s.GetPixels() + kW * kH * 3), before);
  }
  CRGBSurface empty;
  EXPECT_FALSE(empty.Create(Path("missing.jpg").c_str(), 24));
  EXPECT_EQ(empty.GetPixels(), nullptr);
  EXPECT_FALSE(empty.Create(nullptr, 24));
}

TEST_F(ImagesTest, GLImageSwapsRedAndBlue) {
  EXPECT_EQ(CGLImage::GLPFtoBPP(GL_RGB), 24);
  EXPECT_EQ(CGLImage::GLPFtoBPP(GL_BGR_EXT), 24);
  EXPECT_EQ(CGLImage::GLPFtoBPP(GL_RGBA), 32);
  EXPECT_EQ(CGLImage::GLPFtoBPP(GL_BGRA_EXT), 32);
  EXPECT_EQ(CGLImage::GLPFtoBPP(GL_LUMINANCE), 0);

  CGLImage image;
  ASSERT_TRUE(image.Create(Path("pattern.bmp").c_str(), GL_RGB));
  const BYTE* p = image.CRGBSurface::GetPixels();  // bottom row, first column: red first now
  EXPECT_EQ(p[0], Red(0));
  EXPECT_EQ(p[1], Green(kH - 1));
  EXPECT_EQ(p[2], kBlue);
  EXPECT_FALSE(image.Create(Path("pattern.bmp").c_str(), GL_LUMINANCE));

  // SwapRB on a plain surface (the way a stratum's texture picture is prepared) and back.
  CRGBSurface s;
  ASSERT_TRUE(s.Create(Path("pattern.bmp").c_str(), 32));
  CGLImage::SwapRB(&s);
  EXPECT_EQ(s.GetPixels()[4 * (kW - 1) + 0], Red(kW - 1));
  EXPECT_EQ(s.GetPixels()[4 * (kW - 1) + 3], 255);
  CGLImage::SwapRB(&s);
  EXPECT_EQ(s.GetPixels()[4 * (kW - 1) + 0], kBlue);
  CGLImage::SwapRB(nullptr);  // ignored
}

}  // namespace
