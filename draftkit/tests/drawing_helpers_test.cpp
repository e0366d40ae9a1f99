// GetAcadRGBColor's packing, TransparentBlt2 (key-colour pixels left out, plain and stretched copies) and
// SaveBitMapToFile's 24-bit files, read back by ImageMagick.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "draftkit/shared/draw_utils.h"
#include "platform/core/bmp_file.h"
#include "platform/core/encoding.h"
#include "platform/core/safe_file.h"
#include "platform/ui/dc.h"
#include "temp_work_folder.h"
#include "widgetry/acad_color.h"

namespace {

const COLORREF kKey = RGB(255, 0, 255);

// A memory context holding a colour bitmap of the size, filled with `fill`.
struct Surface {
  Surface(int w, int h, COLORREF fill) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(w, h, 1, 24, nullptr);
    old = dc.SelectObject(&bitmap);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) dc.SetPixel(x, y, fill);
  }
  ~Surface() { dc.SelectObject(old); }
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
};

TEST(DrawingHelpers, AcadColourPacking) {
  EXPECT_EQ(GetAcadRGBColor(1), RGB(255, 0, 0));
  EXPECT_EQ(GetAcadRGBColor(1) & 0xFF, 255u);  // pure red lies in the low byte
  EXPECT_EQ(GetAcadRGBColor(5), static_cast<COLORREF>(255 << 16));
  for (int index : {3, 30, 86, 250}) {
    int r, g, b;
    Get_AcadRGB(index, r, g, b);
    EXPECT_EQ(GetAcadRGBColor(index), static_cast<COLORREF>(r | g << 8 | b << 16)) << index;
  }
}

TEST(DrawingHelpers, TransparentCopyLeavesTheKeyColourOut) {
  // Source 4 x 2: left half key colour, right half red and green.
  Surface source(4, 2, kKey);
  source.dc.SetPixel(2, 0, RGB(255, 0, 0));
  source.dc.SetPixel(3, 0, RGB(0, 255, 0));
  source.dc.SetPixel(2, 1, RGB(255, 0, 0));
  source.dc.SetPixel(3, 1, RGB(0, 255, 0));
  const COLORREF back = RGB(10, 20, 30);
  Surface target(10, 6, back);
  const COLORREF bk = target.dc.SetBkColor(RGB(1, 2, 3));
  TransparentBlt2(&target.dc, 1, 1, 4, 2, &source.dc, 0, 0, 4, 2, kKey);
  EXPECT_EQ(target.dc.GetPixel(1, 1), back);  // key colour: the target shows through
  EXPECT_EQ(target.dc.GetPixel(2, 2), back);
  EXPECT_EQ(target.dc.GetPixel(3, 1), RGB(255, 0, 0));
  EXPECT_EQ(target.dc.GetPixel(4, 2), RGB(0, 255, 0));
  EXPECT_EQ(target.dc.GetPixel(5, 1), back);  // outside the rectangle nothing changes
  EXPECT_EQ(target.dc.GetBkColor(), RGB(1, 2, 3));  // the target's colours come back
  target.dc.SetBkColor(bk);

  // Stretched to twice the size: every source pixel covers 2 x 2 target pixels.
  Surface big(10, 6, back);
  TransparentBlt2(&big.dc, 0, 0, 8, 4, &source.dc, 0, 0, 4, 2, kKey);
  EXPECT_EQ(big.dc.GetPixel(1, 1), back);
  EXPECT_EQ(big.dc.GetPixel(3, 3), back);
  EXPECT_EQ(big.dc.GetPixel(4, 0), RGB(255, 0, 0));
  EXPECT_EQ(big.dc.GetPixel(5, 3), RGB(255, 0, 0));
  EXPECT_EQ(big.dc.GetPixel(7, 3), RGB(0, 255, 0));
  EXPECT_EQ(big.dc.GetPixel(8, 0), back);
}

std::string Shell(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buf[256];
  while (pipe && std::fgets(buf, sizeof buf, pipe.get()) != nullptr) out += buf;
  return out;
}

TEST(DrawingHelpers, BitmapFileIsA24BitBmp) {
  CTempWorkFolder work;
  Surface picture(13, 7, RGB(0, 0, 255));
  picture.dc.SetPixel(0, 0, RGB(255, 0, 0));     // top left
  picture.dc.SetPixel(12, 6, RGB(0, 255, 0));    // bottom right
  picture.dc.SetPixel(5, 3, RGB(12, 34, 56));
  ASSERT_EQ(SaveBitMapToFile(picture.bitmap, "截图 1.bmp"), 1);  // relative: in the work folder
  const std::string native = work.Native("截图 1.bmp");

  platform::RgbImage back;
  ASSERT_EQ(platform::ReadBmpFile(work.Gbk() + "截图 1.bmp", back), platform::DibStatus::kOk);
  FILE* f = std::fopen(native.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char head[54];
  ASSERT_EQ(std::fread(head, 1, 54, f), 54u);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  EXPECT_EQ(head[0], 'B');
  EXPECT_EQ(head[1], 'M');
  EXPECT_EQ(head[2] | head[3] << 8 | head[4] << 16, size);     // the header's size is the file's
  EXPECT_EQ(head[10], 54);                                      // no colour table
  EXPECT_EQ(head[28], 24);                                      // 24 bits
  EXPECT_EQ(size, 54 + 7 * 40);                                 // rows of 39 bytes padded to 40

  const std::string got = Shell("/usr/bin/identify -format '%w %h %[bit-depth] %[pixel:p{0,0}] "
                                "%[pixel:p{12,6}] %[pixel:p{5,3}]' '" + native + "' 2>&1");
  EXPECT_EQ(got, "13 7 8 srgb(255,0,0) srgb(0,255,0) srgb(12,34,56)") << "ImageMagick is needed (scripts/setup installs it)";

  EXPECT_EQ(SaveBitMapToFile(nullptr, "x.bmp"), 0);
  EXPECT_EQ(SaveBitMapToFile(picture.bitmap, "/no/such/folder/x.bmp"), 0);
}

// A bitmap file that cannot be written (a read-only folder, a full disk) keeps the earlier file byte for
// byte, and the recorded failure gives the text that names the file and the reason.
TEST(DrawingHelpers, AFailedBitmapFileKeepsTheEarlierFileAndRecordsWhichAndWhy) {
  CTempWorkFolder work;
  Surface picture(13, 7, RGB(0, 0, 255));
  const CString path = work.Gbk() + "截图 2.bmp";
  const std::string native = work.Native("截图 2.bmp");
  struct Fault { const char* name; platform::WriteFaultStage stage; int error; size_t after; const char* reason; };
  const Fault faults[] = {{"read-only folder", platform::WriteFaultStage::kOpen, EROFS, 0, "磁盘或文件夹只读"},
                          {"full disk", platform::WriteFaultStage::kWrite, ENOSPC, 0, "磁盘空间不足"},
                          {"disk full midway", platform::WriteFaultStage::kWrite, ENOSPC, 100, "磁盘空间不足"}};
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    { std::ofstream(native, std::ios::binary) << "the user's earlier file"; }
    platform::ClearSaveFailure();
    {
      platform::WriteFaultScope fault(f.stage, f.error, f.after);
      EXPECT_EQ(SaveBitMapToFile(picture.bitmap, path), 0);
    }
    std::ifstream in(native, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "the user's earlier file");
    EXPECT_EQ(std::string(platform::SaveFailureTextFor(path).Str()),
              "保存文件失败：" + std::string(path.Str()) + "（" + f.reason + "）");
  }
}

}  // namespace
