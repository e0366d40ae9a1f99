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
// Red depends only on the column and green only on the row, so a mirrored, flipped or
// channel-swapped picture gives wrong values: the top left pixel is (20, 30, 200), the bottom
// right (180, 150, 200).
int Green(int r) { return 60 * r + 30; }
// The width is odd on purpose: a 24-bit row takes 15 bytes, which a BMP file pads to 16, so
// padding left in the surface would shift the rows after the first.
constexpr int kW = 5, kH = 3, kBlue = 200;

// Builds the source pictures afresh for each test and removes them afterwards. The process id in
// the directory name keeps test processes running at the same time apart.
class ImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("utilkit_images_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path ppm = dir / "pattern.ppm";
    std::ofstream out(ppm);
    // P3 is the plain-text PPM form: size, largest sample value, then the samples from the top row
    // down, which is why r counts from the top.
    out << "P3\n" << kW << " " << kH << "\n255\n";
    for (int r = 0; r < kH; ++r)
      for (int c = 0; c < kW; ++c) out << Red(c) << " " << Green(r) << " " << kBlue << "\n";
    // The stream must be closed before convert, another process, reads the file; otherwise
    // buffered text could be missing.
    out.close();
    // Truecolor keeps the file at 24 bits; with only 15 colours the picture could otherwise be
    // stored with a palette.
    Convert(ppm, "-type truecolor BMP3:" + (dir / "pattern.bmp").string());
    // The 1x1 sampling keeps colour at full resolution; halved chroma would blend neighbouring
    // columns.
    Convert(ppm, "-quality 100 -sampling-factor 1x1 " + (dir / "pattern.jpg").string());
  }
  void TearDown() override { fs::remove_all(dir); }
  // ASSERT_EQ needs a void function and returns only from this one, so the caller runs on after a
  // failed conversion, with the failure recorded.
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
        // At 32 bits, i = 1 and j = 2 give byte (5 + 2) x 4 = 28, and r = 1, so blue 200, green 90
        // and red 100 are expected there.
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

// Only the equality of the channels is checked, not their level, because the grey value depends on
// how ImageMagick weighs the colours.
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

  // The temporary stream is destroyed at the end of the statement, so the file is complete before
  // it is loaded.
  std::ofstream(dir / "text.bmp") << "not a picture";
  // Starts as a JPEG does but breaks off inside its first segment, which announces 16 bytes and
  // has 6. The explicit length is needed because the data contains a zero byte.
  std::ofstream(dir / "cut.jpg", std::ios::binary).write("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
  {
    std::ifstream in(dir / "pattern.bmp", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The BMP headers take 54 bytes, so 60 leave 6 of the 48 pixel bytes: the signature is right
    // but the picture is cut off.
    std::ofstream(dir / "short.bmp", std::ios::binary).write(bytes.data(), 60);
  }
  struct Row {
    std::string path;
    int bits;
  };
  // The last two rows name good files, so there the depth alone must cause the refusal.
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

/// Runs a command and gives its standard output.
std::string Output(const std::string& cmd) {
  std::string out;
  // A command that cannot be started gives an empty string, and the exit status is dropped, so
  // callers notice a failure only by the text.
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

/// The colour ImageMagick reads at (x, y) of a file, as COLORREF-like red, green, blue.
struct Rgb {
  int r, g, b;
};
// The fx values run from 0 to 1; scaling by 255, adding 0.5 and cutting to an integer rounds to
// the nearest level.
Rgb PixelOf(const std::string& path, int x, int y) {
  const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
  const std::string px = Output("convert '" + path + "' -format '%[fx:int(255*" + at + ".r+0.5)] %[fx:int(255*" + at +
                                ".g+0.5)] %[fx:int(255*" + at + ".b+0.5)]' info:");
  // Values that sscanf does not fill stay at -1, which is outside the tolerance of the colours
  // expected here.
  Rgb c{-1, -1, -1};
  std::sscanf(px.c_str(), "%d %d %d", &c.r, &c.g, &c.b);
  return c;
}

// The edge between the two colours lies at x = 16, a multiple of the JPEG block size, and the
// samples at x = 4 and x = 27 are well inside their halves.
TEST_F(ImagesTest, SaveToFileWritesJpegForJpgPathsAndBmpOtherwise) {
  // Two flat 16 x 16 blocks side by side: JPEG keeps flat blocks' colours closely.
  const fs::path blocks = dir / "blocks.ppm";
  {
    std::ofstream out(blocks);
    out << "P3\n32 16\n255\n";
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 32; ++c) out << (c < 16 ? "200 40 30\n" : "20 120 220\n");
  }
  Convert(blocks, "-type truecolor BMP3:" + (dir / "blocks.bmp").string());

  struct Row {
    const char* source;
    int bits;
    const char* name;
    const char* format;  // as ImageMagick names it
  };
  // The names cover the case of the letters and near misses: "out.jpg.bmp" does not end in the
  // extension, and "out_jpg" has no dot.
  for (const Row& row : {Row{"blocks.bmp", 24, "out.jpg", "JPEG"}, Row{"blocks.bmp", 32, "out.JPG", "JPEG"},
                         Row{"blocks.bmp", 24, "out.Jpg", "JPEG"}, Row{"pattern.bmp", 24, "out.bmp", "BMP"},
                         Row{"pattern.bmp", 32, "out.jpg.bmp", "BMP"}, Row{"pattern.bmp", 24, "out_jpg", "BMP"},
                         Row{"pattern.bmp", 24, "out.png", "BMP"}}) {
    SCOPED_TRACE(std::string(row.name) + " from " + row.source + " at " + std::to_string(row.bits));
    CRGBSurface s;
    ASSERT_TRUE(s.Create(Path(row.source).c_str(), row.bits));
    const std::string out = Path(row.name);
    ASSERT_TRUE(s.SaveToFile(out.c_str(), TRUE, -1));
    const bool jpeg = std::string(row.format) == "JPEG";
    // identify names the format after the file's bytes, whatever its extension ("BMP" or "BMP3").
    const std::string got = Output("identify -format '%m %w %h' '" + out + "'");
    EXPECT_EQ(got.substr(0, std::string(row.format).size()), row.format) << got;
    EXPECT_NE(got.find(jpeg ? " 32 16" : " 5 3"), std::string::npos) << got;
    if (jpeg) {
      for (const auto& [x, want] : {std::pair{4, Rgb{200, 40, 30}}, std::pair{27, Rgb{20, 120, 220}}}) {
        const Rgb c = PixelOf(out, x, 8);
        EXPECT_NEAR(c.r, want.r, 6) << x;
        EXPECT_NEAR(c.g, want.g, 6) << x;
        EXPECT_NEAR(c.b, want.b, 6) << x;
      }
    } else {
      // BMP loses nothing, so the colours must match exactly. ImageMagick counts y from the top,
      // so Green(y) holds only if saving turned the bottom-first rows back.
      for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kW - 1, 0}, std::pair{2, kH - 1}, std::pair{kW - 1, kH - 1}}) {
        const Rgb c = PixelOf(out, x, y);
        EXPECT_EQ(c.r, Red(x)) << x << "," << y;
        EXPECT_EQ(c.g, Green(y)) << x << "," << y;
        EXPECT_EQ(c.b, kBlue) << x << "," << y;
      }
    }
  }
}

TEST_F(ImagesTest, SaveToFileFailsWithoutAnImageOrAWritablePath) {
  CRGBSurface empty;
  EXPECT_FALSE(empty.SaveToFile(Path("empty.bmp").c_str(), TRUE, -1));
  // The refusal must come before the file is opened, so no empty file is left behind.
  EXPECT_FALSE(fs::exists(dir / "empty.bmp"));
  CRGBSurface s;
  ASSERT_TRUE(s.Create(Path("pattern.bmp").c_str(), 24));
  EXPECT_FALSE(s.SaveToFile(nullptr, TRUE, -1));
  // The directory does not exist, so both the JPEG and the BMP writer must report that they cannot
  // write.
  for (const char* name : {"no_such_dir/out.jpg", "no_such_dir/out.bmp"}) {
    EXPECT_FALSE(s.SaveToFile(Path(name).c_str(), TRUE, -1)) << name;
  }
}

TEST_F(ImagesTest, GLImageSwapsRedAndBlue) {
  EXPECT_EQ(CGLImage::GLPFtoBPP(GL_RGB), 24);
  EXPECT_EQ(CGLImage::GLPFtoBPP(GL_BGR_EXT), 24);
  EXPECT_EQ(CGLImage::GLPFtoBPP(GL_RGBA), 32);
  EXPECT_EQ(CGLImage::GLPFtoBPP(GL_BGRA_EXT), 32);
  // 0 stands for a pixel format that is not supported, and the Create call with GL_LUMINANCE below
  // must fail.
  EXPECT_EQ(CGLImage::GLPFtoBPP(GL_LUMINANCE), 0);

  CGLImage image;
  ASSERT_TRUE(image.Create(Path("pattern.bmp").c_str(), GL_RGB));
  // The expected bytes are 20, 150, 200: column 0 of picture row 2, which is stored first.
  const BYTE* p = image.CRGBSurface::GetPixels();  // bottom row, first column: red first now
  EXPECT_EQ(p[0], Red(0));
  EXPECT_EQ(p[1], Green(kH - 1));
  EXPECT_EQ(p[2], kBlue);
  EXPECT_FALSE(image.Create(Path("pattern.bmp").c_str(), GL_LUMINANCE));

  // SwapRB on a plain surface (the way a stratum's texture picture is prepared) and back.
  CRGBSurface s;
  ASSERT_TRUE(s.Create(Path("pattern.bmp").c_str(), 32));
  CGLImage::SwapRB(&s);
  // Byte 4 x 4 = 16 starts the last pixel of the bottom row; the swap turns it from blue 200 to
  // red 180, while the fourth byte at 19 keeps its 255.
  EXPECT_EQ(s.GetPixels()[4 * (kW - 1) + 0], Red(kW - 1));
  EXPECT_EQ(s.GetPixels()[4 * (kW - 1) + 3], 255);
  // Swapping twice restores the first order, so a surface must be swapped an odd number of times
  // to hold red first.
  CGLImage::SwapRB(&s);
  EXPECT_EQ(s.GetPixels()[4 * (kW - 1) + 0], kBlue);
  CGLImage::SwapRB(nullptr);  // ignored
}

}  // namespace
