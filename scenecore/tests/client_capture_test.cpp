// Client captures of a plain window and of a GL view, painting them back one to one and stretched, the
// BMP files they write (read back by our reader and by ImageMagick), the memory DC, and text drawn into
// the GL frame buffer as a bitmap. Runs on a started toolkit under Xvfb.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gl_window_fixture.h"
#include "platform/core/bmp_file.h"
#include "platform/core/rgb_image.h"
#include "scenecore/view/client_capture.h"
#include "scenecore/view/gl_text.h"
#include "scenecore/view/mem_dc.h"

using platform::RgbImage;

namespace {

constexpr COLORREF kGreen = RGB(0, 160, 64);
constexpr COLORREF kRed = RGB(220, 20, 30);

/// A plain window: green background with a red block at (10, 10)-(30, 20).
class CPlainWnd : public CWnd {
 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kGreen);
    dc.FillSolidRect(10, 10, 20, 10, kRed);
  }
};

std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/scenecore_capture_" + std::to_string(::getpid()) + "_" + name;
}

std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

class CaptureTest : public GLWindowTest<120, 80> {
 protected:
  void SetUp() override {
    GLWindowTest::SetUp();
    gl.m_onPaint = [] {
      glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    };
    ASSERT_TRUE(plain.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 90, 101 + 20, 90 + 60), frame, 2));
    platformtest::WaitForPaint(plain);
  }
  void TearDown() override {
    for (const std::string& f : files) std::remove(f.c_str());
    GLWindowTest::TearDown();
  }
  std::string File(const char* name) {
    files.push_back(TempPath(name));
    return files.back();
  }
  CPlainWnd plain;
  std::vector<std::string> files;
};

TEST_F(CaptureTest, NothingCaptured) {
  CClientCapture cap;
  EXPECT_EQ(cap.IsPaintNULL(), 1);
  EXPECT_EQ(cap.GetDIBWidth(), 0);
  EXPECT_EQ(cap.GetDIBHeight(), 0);
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CRect r(0, 0, 10, 10);
  EXPECT_EQ(cap.Paint(memory.GetSafeHdc(), nullptr, &r, &r), 0);
  const std::string path = File("none.bmp");
  EXPECT_EQ(cap.WriteDIB(path.c_str()), 0);
  EXPECT_FALSE(std::ifstream(path).good());
  // An empty rectangle or no context captures nothing.
  CClientDC dc(&plain);
  cap.Capture(&dc, CRect(0, 0, 0, 10));
  EXPECT_EQ(cap.IsPaintNULL(), 1);
  cap.Capture(static_cast<CDC*>(nullptr), CRect(0, 0, 10, 10));
  EXPECT_EQ(cap.IsPaintNULL(), 1);
}

TEST_F(CaptureTest, PlainWindowToBmpWithOddWidth) {
  CClientCapture cap;
  {
    CClientDC dc(&plain);
    cap.Capture(&dc, CRect(0, 0, 101, 50));
  }
  ASSERT_EQ(cap.IsPaintNULL(), 0);
  EXPECT_EQ(cap.GetDIBWidth(), 101);
  EXPECT_EQ(cap.GetDIBHeight(), 50);
  EXPECT_EQ(cap.GetBitmapInfo()->bmiHeader.biBitCount, 24);
  EXPECT_EQ(cap.GetBitmapInfo()->bmiHeader.biSizeImage, 304u * 50u);  // rows of 304 bytes
  EXPECT_EQ(cap.GetPalette().GetSafeHandle(), nullptr);                // no palette devices

  const std::string path = File("plain.bmp");
  ASSERT_EQ(cap.WriteDIB(path.c_str()), 1);
  const std::vector<unsigned char> bytes = FileBytes(path);
  ASSERT_EQ(bytes.size(), 14u + 40u + 304u * 50u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(U32(bytes, 2), bytes.size());
  EXPECT_EQ(U32(bytes, 6), 0u);
  EXPECT_EQ(U32(bytes, 10), 54u);
  // Bottom row first: the last file row is the window's top row (green), padding bytes zero.
  const size_t topRow = 54 + 304 * 49;
  EXPECT_EQ(bytes[topRow + 0], GetBValue(kGreen));
  EXPECT_EQ(bytes[topRow + 1], GetGValue(kGreen));
  EXPECT_EQ(bytes[topRow + 2], GetRValue(kGreen));
  EXPECT_EQ(bytes[topRow + 303], 0);

  RgbImage back;
  ASSERT_EQ(platform::ReadBmpFile(path.c_str(), back), platform::DibStatus::kOk);
  ASSERT_EQ(back.Width(), 101);
  EXPECT_EQ(back.GetPixel(0, 0), kGreen);
  EXPECT_EQ(back.GetPixel(15, 15), kRed);
  EXPECT_EQ(back.GetPixel(100, 49), kGreen);
  // ImageMagick reads the file the same way.
  EXPECT_EQ(RunCommand("identify -format '%w %h %[pixel:p{15,15}]' '" + path + "' 2>&1"),
            "101 50 srgb(220,20,30)");

  // A second file replaces the first.
  cap.Capture(CClientDC(&plain).GetSafeHdc(), CRect(0, 0, 8, 8));
  ASSERT_EQ(cap.WriteDIB(path.c_str()), 1);
  EXPECT_EQ(FileBytes(path).size(), 14u + 40u + 24u * 8u);

  cap.Release();
  EXPECT_EQ(cap.IsPaintNULL(), 1);
  EXPECT_EQ(cap.GetDIBWidth(), 0);
  EXPECT_EQ(cap.WriteDIB(path.c_str()), 0);
}

TEST_F(CaptureTest, GlViewShowsItsClearColour) {
  CClientCapture cap;
  const int paints = gl.m_paints;
  cap.Capture(gl.m_hDC, CRect(0, 0, W, H));
  ASSERT_EQ(cap.IsPaintNULL(), 0);
  EXPECT_GT(gl.m_paints, paints);  // the view rendered for the capture
  EXPECT_EQ(cap.GetDIBWidth(), W);
  EXPECT_EQ(cap.GetDIBHeight(), H);
  const std::string path = File("gl.bmp");
  ASSERT_EQ(cap.WriteDIB(path.c_str()), 1);
  RgbImage back;
  ASSERT_EQ(platform::ReadBmpFile(path.c_str(), back), platform::DibStatus::kOk);
  const COLORREF clear = RGB(51, 102, 153);
  EXPECT_EQ(back.GetPixel(0, 0), clear);
  EXPECT_EQ(back.GetPixel(W - 1, H - 1), clear);
  EXPECT_EQ(back.GetPixel(W / 2, H / 2), clear);

  // A part from the origin, and a window's own context through the CDC form.
  cap.Capture(CDC::FromHandle(gl.m_hDC), CRect(0, 0, 33, 21));
  EXPECT_EQ(cap.GetDIBWidth(), 33);
  EXPECT_EQ(cap.GetDIBHeight(), 21);
  ASSERT_EQ(cap.WriteDIB(path.c_str()), 1);
  ASSERT_EQ(platform::ReadBmpFile(path.c_str(), back), platform::DibStatus::kOk);
  EXPECT_EQ(back.GetPixel(32, 20), clear);
}

TEST_F(CaptureTest, PaintOneToOneAndStretched) {
  CClientCapture cap;
  cap.Capture(CClientDC(&plain).GetSafeHdc(), CRect(0, 0, 40, 30));
  ASSERT_EQ(cap.IsPaintNULL(), 0);
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap target;
  target.CreateBitmap(100, 80, 1, 24, nullptr);
  CBitmap* old = memory.SelectObject(&target);
  memory.FillSolidRect(0, 0, 100, 80, RGB(255, 255, 255));

  // One to one at an offset.
  CRect dest(50, 40, 90, 70), src(0, 0, 40, 30);
  EXPECT_EQ(cap.Paint(memory.GetSafeHdc(), nullptr, &dest, &src), 30);
  EXPECT_EQ(memory.GetPixel(50, 40), kGreen);
  EXPECT_EQ(memory.GetPixel(60, 50), kRed);   // (10, 10) of the capture
  EXPECT_EQ(memory.GetPixel(79, 59), kRed);   // (29, 19)
  EXPECT_EQ(memory.GetPixel(80, 60), kGreen);
  EXPECT_EQ(memory.GetPixel(49, 40), RGB(255, 255, 255));

  // A part of the picture one to one: the source rectangle is counted from the top.
  CRect destPart(0, 0, 10, 10), srcPart(15, 15, 25, 25);
  cap.OnDraw(memory.GetSafeHdc(), destPart, srcPart);
  EXPECT_EQ(memory.GetPixel(0, 0), kRed);     // (15, 15)
  EXPECT_EQ(memory.GetPixel(9, 4), kRed);     // (24, 19)
  EXPECT_EQ(memory.GetPixel(9, 5), kGreen);   // (24, 20)

  // Stretched to twice the size.
  memory.FillSolidRect(0, 0, 100, 80, RGB(255, 255, 255));
  CRect big(0, 0, 80, 60);
  EXPECT_GT(cap.Paint(memory.GetSafeHdc(), nullptr, &big, &src), 0);
  EXPECT_EQ(memory.GetPixel(2, 2), kGreen);
  EXPECT_EQ(memory.GetPixel(40, 30), kRed);    // (20, 15)
  EXPECT_EQ(memory.GetPixel(78, 58), kGreen);
  EXPECT_EQ(memory.GetPixel(81, 61), RGB(255, 255, 255));
  memory.SelectObject(old);
}

TEST_F(CaptureTest, BitmapConversionKeepsItsBitCount) {
  CClientCapture cap;
  CBitmap mono;
  const unsigned char rows[4] = {0xF0, 0, 0x0F, 0};  // two rows of 8 pixels, padded to 16 bits
  ASSERT_TRUE(mono.CreateBitmap(8, 2, 1, 1, rows));
  EXPECT_EQ(cap.Capture(nullptr, mono), 1);
  EXPECT_EQ(cap.GetBitmapInfo()->bmiHeader.biBitCount, 1);
  const std::string path = File("mono.bmp");
  ASSERT_EQ(cap.WriteDIB(path.c_str()), 1);
  const std::vector<unsigned char> bytes = FileBytes(path);
  EXPECT_EQ(U32(bytes, 10), 14u + 40u + 8u);  // two colour-table entries
  RgbImage back;
  ASSERT_EQ(platform::ReadBmpFile(path.c_str(), back), platform::DibStatus::kOk);
  EXPECT_EQ(back.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(back.GetPixel(7, 0), RGB(0, 0, 0));
  EXPECT_EQ(back.GetPixel(7, 1), RGB(255, 255, 255));
  CBitmap none;
  EXPECT_EQ(cap.Capture(nullptr, none), 0);
  EXPECT_EQ(cap.IsPaintNULL(), 1);
}

TEST_F(CaptureTest, MemoryContextCopiesItsPictureWhenItGoes) {
  CDC target;
  target.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(60, 40, 1, 24, nullptr);
  CBitmap* old = target.SelectObject(&bitmap);
  target.FillSolidRect(0, 0, 60, 40, RGB(255, 255, 255));
  target.IntersectClipRect(10, 5, 50, 35);
  {
    CKvMemDC mem(&target);
    mem->FillSolidRect(0, 0, 60, 40, kRed);  // the target's coordinates, cut to its clip box
    mem.FillSolidRect(20, 10, 5, 5, kGreen);
    EXPECT_EQ(target.GetPixel(20, 20), RGB(255, 255, 255));  // nothing shown before the copy
    EXPECT_EQ(static_cast<CKvMemDC*>(mem), &mem);
  }
  target.SelectClipRgn(nullptr);
  EXPECT_EQ(target.GetPixel(10, 5), kRed);
  EXPECT_EQ(target.GetPixel(49, 34), kRed);
  EXPECT_EQ(target.GetPixel(22, 12), kGreen);
  EXPECT_EQ(target.GetPixel(9, 5), RGB(255, 255, 255));   // outside the clip box: untouched
  EXPECT_EQ(target.GetPixel(50, 34), RGB(255, 255, 255));

  // A printing context is drawn on directly and stays the caller's.
  target.m_bPrinting = TRUE;
  {
    CKvMemDC direct(&target);
    EXPECT_EQ(direct.GetSafeHdc(), target.GetSafeHdc());
    direct.SetPixel(1, 1, kGreen);
    EXPECT_EQ(target.GetPixel(1, 1), kGreen);
  }
  target.m_bPrinting = FALSE;
  EXPECT_EQ(target.GetPixel(1, 1), kGreen);  // the context lives on
  target.SelectObject(old);
}

// ---- Text into the GL frame buffer ------------------------------------------------------------------------------

class GLTextTest : public GLWindowTest<240, 80> {
 protected:
  void SetUp() override {
    GLWindowTest::SetUp();
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, W, 0, H, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  struct Result {
    int text = 0, other = 0;           // pixels in the raster colour, pixels neither it nor the background
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
  };
  /// Blue background, red raster colour, the text drawn at (x, y).
  Result Draw(int x, int y, const char* text, HFONT font, int transparent) {
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 0.0f, 0.0f);
    DrawTextDCToBMP(x, y, text, font, transparent);
    glFinish();
    std::vector<GLubyte> px(static_cast<size_t>(W) * H * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    Result r;
    for (int py = 0; py < H; ++py)
      for (int pxl = 0; pxl < W; ++pxl) {
        const GLubyte* p = &px[(static_cast<size_t>(py) * W + pxl) * 3];
        if (p[0] == 255 && p[1] == 0 && p[2] == 0) {
          ++r.text;
          r.left = std::min(r.left, pxl), r.right = std::max(r.right, pxl);
          r.bottom = std::min(r.bottom, py), r.top = std::max(r.top, py);
        } else if (!(p[0] == 0 && p[1] == 0 && p[2] == 255)) {
          ++r.other;
        }
      }
    return r;
  }
  static CSize Extent(const char* text, HFONT font) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = font ? ::SelectObject(dc.GetSafeHdc(), font) : nullptr;
    SIZE s{};
    ::GetTextExtentPoint32(dc.GetSafeHdc(), text, static_cast<int>(std::strlen(text)), &s);
    if (old) ::SelectObject(dc.GetSafeHdc(), old);
    return CSize(s.cx, s.cy);
  }
};

TEST_F(GLTextTest, TextPixelsTakeTheRasterColourOnlyWhereTheTextIs) {
  LOGFONT lf{};
  lf.lfHeight = -20;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT arial = ::CreateFontIndirect(&lf);
  lf.lfCharSet = GB2312_CHARSET;
  std::strcpy(lf.lfFaceName, "宋体");
  HFONT song = ::CreateFontIndirect(&lf);

  const struct {
    const char* text;
    HFONT font;
  } cases[] = {{"Ab1 xyz", arial}, {"中文标注", song}, {"Level 12.5", nullptr}};
  for (const auto& c : cases) {
    const CSize extent = Extent(c.text, c.font);
    ASSERT_GT(extent.cx, 0) << c.text;
    for (int transparent = 0; transparent < 2; ++transparent) {
      const Result r = Draw(30, 20, c.text, c.font, transparent);
      EXPECT_GT(r.text, 40) << c.text << " " << transparent;
      EXPECT_EQ(r.other, 0) << c.text;  // every other pixel kept the background
      // Inside the text's cell, which starts at the raster position and grows upward.
      EXPECT_GE(r.left, 30);
      EXPECT_LT(r.right, 30 + extent.cx);
      EXPECT_GE(r.bottom, 20);
      EXPECT_LT(r.top, 20 + extent.cy);
      EXPECT_GT(r.right - r.left, extent.cx / 2) << c.text;
    }
  }
  // Nothing to draw.
  EXPECT_EQ(Draw(30, 20, "", arial, 0).text, 0);
  EXPECT_EQ(Draw(30, 20, nullptr, arial, 0).text, 0);
  ::DeleteObject(arial);
  ::DeleteObject(song);
}

}  // namespace
