// The colour legend and the background on a real GL context: the legend's labels, its GL overlay (boxes in
// colour-index order, a title once below the last box) and its GDI form (no title); the background's
// gradient corners and mirror modes, BMP pictures of 4, 8 and 24 bits, files it must refuse, texture sizes,
// and two backgrounds keeping their own textures.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "gl_window_fixture.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/dc.h"
#include "scenecore/view/color_legend.h"
#include "scenecore/view/gl_background.h"

namespace {

// The largest of the three channel differences, so one tolerance bounds red, green and blue alike
// instead of letting small errors add up.
int Diff(COLORREF a, COLORREF b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

// Adding 0.5 before the cast rounds to the nearest level: 255 at 0.9 is 229.5 and becomes 230. The
// factor has to stay within 0..1, since a channel holds one byte.
COLORREF Scaled(COLORREF c, double f) {
  return RGB(static_cast<int>(GetRValue(c) * f + 0.5), static_cast<int>(GetGValue(c) * f + 0.5),
             static_cast<int>(GetBValue(c) * f + 0.5));
}

// The process id keeps test processes that run at the same time from writing to each other's
// files; within one process the caller has to choose distinct names.
std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/legend_bg_" + std::to_string(::getpid()) + "_" + name;
}

// Writes the low byte first, as BMP headers need it: 0x4D42 in two bytes gives 0x42, 0x4D, the
// letters BM.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

/// A BMP of `bits` bits per pixel made of 3 x 2 square cells of `cell` pixels, whose top row of cells is red,
/// green, blue and bottom row white, black, yellow (indices into a palette for 4 and 8 bits).
std::vector<uint8_t> MakeBmp(int bits, int cell = 1) {
  const COLORREF top[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  const COLORREF bottom[3] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 0)};
  const COLORREF palette[6] = {top[0], top[1], top[2], bottom[0], bottom[1], bottom[2]};
  // A 24-bit picture stores its colours in the pixels and so has no palette.
  const int entries = bits == 4 ? 16 : bits == 8 ? 256 : 0;
  const int width = 3 * cell, height = 2 * cell;
  // BMP rows are padded to whole groups of four bytes: 3 pixels of 24 bits are 72 bits and take 12
  // bytes, 3 pixels of 4 bits take 4.
  const int rowBytes = ((width * bits + 31) / 32) * 4;
  std::vector<uint8_t> rows;
  for (int r = 0; r < height; ++r) {  // bottom row first
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    // The first `cell` rows stored are the lower row of cells, whose colours start at palette
    // index 3.
    const int first = r < cell ? 3 : 0;
    for (int x = 0; x < width; ++x) {
      const int index = first + x / cell;
      const COLORREF c = palette[index];
      if (bits == 24) {
        // BMP pixels are stored blue, green, red.
        row[3 * x] = GetBValue(c), row[3 * x + 1] = GetGValue(c), row[3 * x + 2] = GetRValue(c);
      } else if (bits == 8) {
        row[x] = static_cast<uint8_t>(index);
      } else {
        // Two pixels share a byte, the left one in the high half: indices 3 and 4 give 0x34. The
        // OR keeps the half already written.
        row[x / 2] |= static_cast<uint8_t>(index << (x % 2 == 0 ? 4 : 0));
      }
    }
    rows.insert(rows.end(), row.begin(), row.end());
  }
  std::vector<uint8_t> out;
  // Pixels follow the 14-byte file header, the 40-byte info header and the palette: at byte 54 for
  // 24 bits, 118 for 4 bits and 1078 for 8 bits.
  const uint32_t offset = 54 + 4 * entries;
  PutLE(out, 0x4D42, 2), PutLE(out, offset + static_cast<uint32_t>(rows.size()), 4), PutLE(out, 0, 4);
  PutLE(out, offset, 4), PutLE(out, 40, 4), PutLE(out, static_cast<uint32_t>(width), 4);
  PutLE(out, static_cast<uint32_t>(height), 4), PutLE(out, 1, 2);
  PutLE(out, static_cast<uint32_t>(bits), 2);
  // Compression, image size, the two resolutions and the two colour counts. Zero means
  // uncompressed rows and a full palette, which is why all 16 or 256 entries are written below.
  for (int i = 0; i < 6; ++i) PutLE(out, 0, 4);
  for (int i = 0; i < entries; ++i) {
    const COLORREF c = i < 6 ? palette[i] : RGB(0, 0, 0);
    out.push_back(GetBValue(c)), out.push_back(GetGValue(c)), out.push_back(GetRValue(c)), out.push_back(0);
  }
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// An empty vector still leaves an empty file behind, which the unreadable-file test uses. A failed
// ASSERT ends this helper but not the test that called it.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, fp);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);
}

}  // namespace

// ---- Legend ----------------------------------------------------------------------------------------------------

TEST(ColorLegend, LabelsRunFromTopToBottomInNineteenSteps) {
  const CKvYuTuTuLi legend;
  EXPECT_EQ(20, legend.m_nBoxHeight);
  EXPECT_EQ(25, legend.m_nBoxWidth);
  // Twenty boxes span 19 steps from 100 down to 10, so box k is worth 100 - k * 90 / 19: box 1 is
  // 95.263, box 18 is 14.737.
  const struct {
    int k;
    const char* text;
  } cases[] = {{0, "100"}, {1, "95.26"}, {2, "90.53"}, {18, "14.74"}, {19, "10"}};
  for (const auto& c : cases) {
    char text[32];
    // Four significant digits without trailing zeros, so the ends read 100 and 10.
    std::snprintf(text, sizeof text, "%.4G", legend.LabelValue(c.k));
    EXPECT_STREQ(c.text, text) << "box " << c.k;
  }
}

using LegendGL = GLWindowTest<200, 460>;

TEST_F(LegendGL, OverlayDrawsBoxesInColourIndexOrderAndTheTitleOnceBelowTheLast) {
  CKvYuTuTuLi legend;
  legend.m_crText = RGB(255, 255, 255);
  glViewport(0, 0, W, H);
  glClearColor(0, 0, 0, 0);
  // Depth values left from earlier drawing must not hide the overlay.
  glDisable(GL_DEPTH_TEST);
  glClear(GL_COLOR_BUFFER_BIT);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const int x = 10, y = 24;
  legend.DrawMe(x, y, W, H);
  for (int k = 0; k < CKvYuTuTuLi::kBoxCount; ++k) {
    GLubyte rgb[3];
    ReadPixel(x + 5, y + 2 + k * 20 + 10, rgb);  // window pixels, y downward: the box's middle row
    // With the blend function set above, a source alpha of 0.9 over black leaves 0.9 of the
    // colour. The tolerance of 3 absorbs rounding in the blending and the frame buffer.
    const COLORREF expected = Scaled(CKvYuTuTuLi::BoxColor(k), 0.9);
    EXPECT_LE(Diff(expected, RGB(rgb[0], rgb[1], rgb[2])), 3) << "box " << k;
  }
  // Below the last box (whose bottom is 2 + 20 x 20 pixels under y) nothing is drawn without a title.
  auto belowLast = [&] {
    // The scan covers rows 427 to 459 over the full width. Any pixel that is not black counts, so
    // it relies on the black clear colour and on nothing else being drawn there.
    int n = 0;
    for (int py = y + 2 + 400 + 1; py < H; ++py)
      for (int px = 0; px < W; ++px) {
        GLubyte rgb[3];
        ReadPixel(px, py, rgb);
        if (rgb[0] + rgb[1] + rgb[2] > 0) ++n;
      }
    return n;
  };
  EXPECT_EQ(0, belowLast());
  legend.m_strTitle = "Title";
  glClear(GL_COLOR_BUFFER_BIT);
  legend.DrawMe(x, y, W, H);
  EXPECT_GT(belowLast(), 0);
  // The restored state: the overlay leaves the matrices and the enable bits as they were.
  GLint depth = 0;
  // A depth of 1 means that nothing is left pushed; a push without its pop would show as 2.
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(1, depth);
  EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST(ColorLegendGdi, BoxesAreFilledInColourIndexOrderWithoutTitle) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(120, 460, 1, 24, nullptr));
  CBitmap* old = dc.SelectObject(&bitmap);
  // A fill colour unlike the background of the GL test marks the pixels that drawing has not
  // touched.
  dc.FillSolidRect(0, 0, 120, 460, RGB(1, 2, 3));
  CKvYuTuTuLi legend;
  legend.m_strTitle = "Title";
  legend.DrawMe(dc.GetSafeHdc(), 0, 0);
  for (int k = 0; k < CKvYuTuTuLi::kBoxCount; ++k)
    EXPECT_EQ(CKvYuTuTuLi::BoxColor(k), dc.GetPixel(2 + 12, k * 20 + 10)) << "box " << k;
  // Twenty boxes of 20 rows end at row 400. Below that the fill must survive although a title is
  // set, because the GDI form leaves the title out.
  for (int py = 401; py < 460; ++py)
    for (int px = 0; px < 120; ++px) ASSERT_EQ(RGB(1, 2, 3), dc.GetPixel(px, py)) << px << "," << py;
  // GDI cannot delete a bitmap that is still selected into a device context, and `bitmap` is
  // destroyed before `dc`.
  dc.SelectObject(old);
}

// ---- Background ------------------------------------------------------------------------------------------------

TEST(GLBackGroundSize, TextureSidesArePowersOfTwoWithinLimits) {
  // A side goes up to a power of two, 300 to 512 and 200 to 256. Two columns share the width, so
  // 150 becomes 256. The limits show in 5000, which stops at 1024, and 3, which is raised to 32.
  const struct {
    int w, h, rows, columns, tw, th;
  } cases[] = {{300, 200, 1, 1, 512, 256}, {300, 200, 1, 2, 256, 256}, {20, 20, 1, 1, 32, 32},
               {5000, 3000, 1, 1, 1024, 1024}, {3, 2, 1, 1, 32, 32}};
  for (const auto& c : cases) {
    int tw = 0, th = 0;
    CGLBackGround::TextureSize(c.w, c.h, c.rows, c.columns, tw, th);
    EXPECT_EQ(c.tw, tw) << c.w << "x" << c.h << " in " << c.rows << "x" << c.columns;
    EXPECT_EQ(c.th, th) << c.w << "x" << c.h << " in " << c.rows << "x" << c.columns;
  }
}

// Adds to the GL window a scripted UI provider that records message boxes, and a list of the
// picture files to delete when the test ends.
class BackGroundGL : public GLWindowTest<64, 64> {
 protected:
  void SetUp() override {
    // The base class comes first because the GL calls below need its context to be current.
    GLWindowTest<64, 64>::SetUp();
    platform::SetUiProvider(&scripted);
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
  }
  void TearDown() override {
    // `scripted` is a member of this fixture, so the toolkit's provider has to be back in place
    // before the fixture is destroyed.
    platform::SetUiProvider(&platform::ui::ToolkitUiProvider());
    for (const std::string& f : files) std::remove(f.c_str());
    GLWindowTest<64, 64>::TearDown();
  }
  COLORREF Pixel(int x, int y) {
    GLubyte rgb[3];
    ReadPixel(x, y, rgb);
    return RGB(rgb[0], rgb[1], rgb[2]);
  }
  // Clearing first means that a background which draws nothing shows as black. The buffers are not
  // swapped, because ReadPixel reads the back buffer and a swap may leave its contents undefined.
  void Show(CGLBackGround& bg) {
    glClear(GL_COLOR_BUFFER_BIT);
    bg.Display();
    glFinish();
  }
  // The path is remembered so that TearDown removes the file even when the test fails.
  std::string File(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = TempPath(name);
    WriteBytes(path, bytes);
    files.push_back(path);
    return path;
  }
  static SBACKGROUND_PARAMS Corners(int rows, int columns, int mirror) {
    SBACKGROUND_PARAMS p;
    p.nRows = rows, p.nColumns = columns, p.nMirrorMode = mirror;
    // One colour per corner, counter-clockwise from the bottom left: red, green at the bottom
    // right, blue at the top right, white at the top left.
    const float c[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    std::copy(&c[0][0], &c[0][0] + 16, &p.fColors[0][0]);
    return p;
  }
  platform::CScriptedUi scripted;
  std::vector<std::string> files;
};

TEST_F(BackGroundGL, DefaultGradientRunsFromBlueAtTheBottomToLightBlueAtTheTop) {
  CGLBackGround bg;
  Show(bg);
  // A pixel's centre lies half a pixel inside the corner. Red climbs by 179 over 64 rows, so it is
  // already about 1.4 off there, within the tolerance of 4.
  EXPECT_LE(Diff(RGB(0, 77, 153), Pixel(0, H - 1)), 4);
  EXPECT_LE(Diff(RGB(179, 230, 255), Pixel(0, 0)), 4);
  EXPECT_LE(Diff(RGB(179, 230, 255), Pixel(W - 1, 0)), 4);
}

TEST_F(BackGroundGL, MirrorModesSwapTheCornersOfEveryOtherColumnAndRow) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
  // Mode 1 flips every other column, mode 2 every other row, mode 3 both, with rows counted from
  // the top. W / 2 and H / 2 are the first pixels of the second tile. In the last case the lower
  // right tile would end in green; the column flip makes that red and the row flip makes it white.
  const struct {
    int rows, columns, mirror;
    int x, y;
    COLORREF expected;
  } cases[] = {
      {1, 1, 0, 0, H - 1, red},           {1, 1, 0, W - 1, H - 1, green},   {1, 1, 0, W - 1, 0, blue},
      {1, 1, 0, 0, 0, white},             {1, 2, 0, W / 2, H - 1, red},     {1, 2, 1, W / 2, H - 1, green},
      {1, 2, 1, W - 1, H - 1, red},       {2, 1, 2, 0, H / 2, red},       {2, 1, 0, 0, H / 2, white},
      {2, 1, 2, 0, H - 1, white},         {2, 1, 0, 0, H - 1, red},         {2, 2, 3, W - 1, H - 1, white},
  };
  for (const auto& c : cases) {
    CGLBackGround bg;
    SBACKGROUND_PARAMS p = Corners(c.rows, c.columns, c.mirror);
    bg.SetParams(&p);
    Show(bg);
    // Two tiles share 64 pixels, so half a pixel shifts a full-range channel by about 4 levels
    // along each axis, hence a wider tolerance than for a single gradient.
    EXPECT_LE(Diff(c.expected, Pixel(c.x, c.y)), 12)
        << c.rows << "x" << c.columns << " mirror " << c.mirror << " at " << c.x << "," << c.y;
  }
}

TEST_F(BackGroundGL, PicturesOfFourEightAndTwentyFourBitsBecomeTextures) {
  for (int bits : {24, 4, 8}) {
    CGLBackGround bg;
    SBACKGROUND_PARAMS p;
    // Starting from the current parameters leaves the settings this test does not change at their
    // defaults.
    bg.GetParams(&p);
    p.nMirrorMode = BG_MIRROR_NONE;
    // Cells of 8 pixels: the scaler's filter blends neighbouring cells (and the opposite edge into the
    // outermost texels), so each cell is looked at in its middle.
    p.strImageFile = File(("pic" + std::to_string(bits) + ".bmp").c_str(), MakeBmp(bits, 8)).c_str();
    bg.SetParams(&p);
    // SetUp turns texturing off, so it is switched on around the draw and off again for the next
    // pass.
    glEnable(GL_TEXTURE_2D);
    Show(bg);
    glDisable(GL_TEXTURE_2D);
    ASSERT_TRUE(bg.HasImage()) << bits << " bits";
    EXPECT_NE(0u, bg.GetTexture());
    // The picture is 24 x 16 pixels, and both sides are enlarged to 32.
    EXPECT_EQ(32, bg.GetTextureWidth());
    EXPECT_EQ(32, bg.GetTextureHeight());
    // A cell covers about 21 x 32 window pixels, so W / 6 = 10 and H / 4 = 16 fall near its
    // middle, where no neighbour is blended in and the colours can be compared exactly.
    EXPECT_EQ(RGB(255, 0, 0), Pixel(W / 6, H / 4)) << bits << " bits: top-left";
    EXPECT_EQ(RGB(0, 0, 255), Pixel(W - W / 6, H / 4)) << bits << " bits: top-right";
    EXPECT_EQ(RGB(255, 255, 255), Pixel(W / 6, H - H / 4)) << bits << " bits: bottom-left";
    EXPECT_EQ(RGB(255, 255, 0), Pixel(W - W / 6, H - H / 4)) << bits << " bits: bottom-right";
  }
  EXPECT_TRUE(scripted.Boxes().empty());
}

TEST_F(BackGroundGL, AnEnlargedPictureIsSmoothedNotBlocky) {
  // An 8 x 8 picture, black on the left half and white on the right, becomes a 32 x 32 texture (4 texels a
  // pixel). Filtered, the step between the halves becomes a ramp of greys; nearest sampling would keep only
  // black and white. Away from the step and the edges the halves keep their colours.
  const int side = 8;
  const int rowBytes = ((side * 24 + 31) / 32) * 4;
  std::vector<uint8_t> bmp;
  // The header has the same layout as in MakeBmp, without a palette. Rows of 8 pixels take 24
  // bytes and need no padding.
  PutLE(bmp, 0x4D42, 2), PutLE(bmp, 54 + rowBytes * side, 4), PutLE(bmp, 0, 4), PutLE(bmp, 54, 4);
  PutLE(bmp, 40, 4), PutLE(bmp, side, 4), PutLE(bmp, side, 4), PutLE(bmp, 1, 2), PutLE(bmp, 24, 2);
  for (int i = 0; i < 6; ++i) PutLE(bmp, 0, 4);
  for (int r = 0; r < side; ++r)
    for (int b = 0; b < rowBytes; ++b) bmp.push_back(b < 3 * side && b / 3 >= side / 2 ? 255 : 0);
  CGLBackGround bg;
  SBACKGROUND_PARAMS p;
  bg.GetParams(&p);
  p.nMirrorMode = BG_MIRROR_NONE;
  p.strImageFile = File("halves.bmp", bmp).c_str();
  bg.SetParams(&p);
  Show(bg);
  ASSERT_TRUE(bg.HasImage());
  const int tw = bg.GetTextureWidth(), th = bg.GetTextureHeight();
  ASSERT_EQ(32, tw);
  ASSERT_EQ(32, th);
  std::vector<GLubyte> texels(static_cast<size_t>(tw * th * 3));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, bg.GetTexture());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // Two texels are left out at each edge, where the filter may mix in the opposite side of the
  // picture.
  for (int y = 2; y < th - 2; ++y) {
    SCOPED_TRACE(y);
    const GLubyte* row = texels.data() + 3 * y * tw;
    std::set<int> greys;
    for (int x = 2; x < tw - 2; ++x) {
      const int v = row[3 * x];
      EXPECT_EQ(v, row[3 * x + 1]);
      EXPECT_EQ(v, row[3 * x + 2]);
      // The comparison starts one texel late so that the left neighbour also lies within the range
      // being checked.
      if (x > 2) {
        EXPECT_LE(row[3 * (x - 1)], v) << x;  // the ramp only rises from black to white
      }
      if (v > 0 && v < 255) greys.insert(v);
    }
    // Texels 4 and 27 come from source pixels 1 and 6, well away from the step at texel 16.
    EXPECT_EQ(0, row[3 * 4]);
    EXPECT_EQ(255, row[3 * (tw - 5)]);
    EXPECT_GE(greys.size(), 2u) << "the step between the halves is not smoothed";
  }
}

TEST_F(BackGroundGL, UnreadableFilesAreReportedAndTheGradientIsDrawn) {
  std::vector<uint8_t> truncated = MakeBmp(24);
  // The whole file would have 78 bytes. At 60 the headers are intact but only 6 of the 24 pixel
  // bytes remain.
  truncated.resize(60);
  const std::string missing = TempPath("missing.bmp");
  // A null message marks the file that does not exist, whose expected text contains its path and
  // is put together in the loop.
  const struct {
    std::string path;
    const char* message;
  } cases[] = {{File("truncated.bmp", truncated), "Read texture file"},
               {File("empty.bmp", {}), "Read texture file"},
               {File("foreign.bmp", {'h', 'e', 'l', 'l', 'o', '\n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                "Read texture file"},
               {missing, nullptr}};
  for (const auto& c : cases) {
    // Each file must produce exactly one box, so the records of the previous one are dropped.
    scripted.ClearRecords();
    CGLBackGround bg;
    SBACKGROUND_PARAMS p;
    bg.GetParams(&p);
    p.strImageFile = c.path.c_str();
    bg.SetParams(&p);
    glEnable(GL_TEXTURE_2D);
    Show(bg);
    Show(bg);  // the load is not tried again
    glDisable(GL_TEXTURE_2D);
    EXPECT_FALSE(bg.HasImage()) << c.path;
    ASSERT_EQ(1u, scripted.Boxes().size()) << c.path;
    const CString expected = c.message != nullptr ? CString(c.message) : CString("Can't open bmp file ") + c.path.c_str();
    EXPECT_STREQ(expected, scripted.Boxes()[0].text) << c.path;
    EXPECT_STREQ("Error", scripted.Boxes()[0].caption);
    EXPECT_LE(Diff(RGB(0, 77, 153), Pixel(0, H - 1)), 4) << c.path << ": the gradient is drawn";
  }
}

TEST_F(BackGroundGL, TwoBackgroundsKeepTheirOwnTextures) {
  // Rows take 12 bytes, nine of pixels and three of padding. The remainder test below leaves the
  // padding alone.
  std::vector<uint8_t> other = MakeBmp(24);
  // The second picture: every pixel green (24-bit rows start at byte 54).
  for (size_t i = 54; i + 2 < other.size(); i += 3)
    if ((i - 54) % 12 < 9) other[i] = 0, other[i + 1] = 255, other[i + 2] = 0;
  // Allocated on the heap so that it can be destroyed while `second` is still in use.
  auto* first = new CGLBackGround;
  CGLBackGround second;
  SBACKGROUND_PARAMS p;
  first->GetParams(&p);
  p.nMirrorMode = BG_MIRROR_NONE;
  p.strImageFile = File("first.bmp", MakeBmp(24)).c_str();
  first->SetParams(&p);
  p.strImageFile = File("second.bmp", other).c_str();
  second.SetParams(&p);
  glEnable(GL_TEXTURE_2D);
  Show(*first);
  Show(second);
  ASSERT_TRUE(first->HasImage());
  ASSERT_TRUE(second.HasImage());
  EXPECT_NE(first->GetTexture(), second.GetTexture());
  delete first;  // deleting one background's texture leaves the other's
  Show(second);
  glDisable(GL_TEXTURE_2D);
  EXPECT_TRUE(glIsTexture(second.GetTexture()));
  // Green can only come from the second picture: the first has red in this corner and the default
  // gradient light blue.
  EXPECT_EQ(RGB(0, 255, 0), Pixel(1, 1));
}
