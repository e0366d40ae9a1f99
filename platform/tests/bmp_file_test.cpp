// BMP files: the 24-bit framing of captures, DIB blocks, reading 1/4/8/24/32-bit files, damaged files, and
// ImageMagick reading what we write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/bmp_file.h"
#include "platform/core/encoding.h"
#include "temp_folder.h"

namespace {

using platform::DibStatus;
using platform::RgbImage;

// Puts the value together byte by byte, so the result doesn't depend on the host's byte order. The
// top byte is widened to unsigned first, since shifting a byte of 0x80 or more by 24 would not fit
// an int. The caller makes sure that at + 3 is inside the vector.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Appends the low byte first: 54 becomes 36 00 00 00 in hex.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8));
}

/// A BMP file built by hand: headers (colours used = the table's size), the colour table (blue, green, red, 0)
/// and the rows as given.
std::vector<uint8_t> HandMadeBmp(int width, int height, int bits, const std::vector<COLORREF>& table,
                                 const std::vector<uint8_t>& rows) {
  std::vector<uint8_t> b;
  Put16(b, 0x4D42);
  // The headers take 14 + 40 = 54 bytes and each colour 4. With four colours and 8 bytes of rows
  // the file size is 78 and the pixel offset written below is 70.
  Put32(b, static_cast<uint32_t>(54 + 4 * table.size() + rows.size()));
  Put32(b, 0);
  Put32(b, static_cast<uint32_t>(54 + 4 * table.size()));
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, static_cast<uint16_t>(bits));
  for (int i = 0; i < 4; ++i) Put32(b, 0);   // compression, image size, resolutions
  Put32(b, static_cast<uint32_t>(table.size()));  // colours used
  Put32(b, 0);
  // A COLORREF holds red in its low byte while the file wants blue first, so the parts are written
  // one at a time.
  for (COLORREF c : table) {
    b.push_back(GetBValue(c)), b.push_back(GetGValue(c)), b.push_back(GetRValue(c)), b.push_back(0);
  }
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// Red follows the column, green the row and blue their sum, so mirrored rows or swapped channels
// change the picture. The casts wrap: column 37 gives red 259 - 256 = 3.
RgbImage Gradient(int width, int height) {
  RgbImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.SetPixel(x, y, RGB(static_cast<BYTE>(x * 7), static_cast<BYTE>(y * 11), static_cast<BYTE>(x + y)));
  return image;
}

TEST(BmpFile, CaptureFramingWithOddWidth) {
  // An odd width forces row padding, and the two marked pixels in opposite corners show whether
  // rows or columns are turned round.
  RgbImage image(101, 50, RGB(10, 20, 30));
  image.SetPixel(0, 0, RGB(255, 0, 0));   // top left
  image.SetPixel(100, 49, RGB(0, 0, 255));  // bottom right
  const std::vector<uint8_t> b = platform::EncodeBmpFile(image);
  const size_t rowBytes = 304;  // 303 raised to a multiple of 4
  ASSERT_EQ(b.size(), 54 + rowBytes * 50);
  EXPECT_EQ(U16(b, 0), 0x4D42);
  EXPECT_EQ(U32(b, 2), 54 + rowBytes * 50);
  EXPECT_EQ(U32(b, 6), 0u);  // both reserved words
  EXPECT_EQ(U32(b, 10), 54u);
  EXPECT_EQ(U32(b, 14), 40u);
  EXPECT_EQ(U32(b, 18), 101u);
  EXPECT_EQ(U32(b, 22), 50u);
  EXPECT_EQ(U16(b, 26), 1);
  EXPECT_EQ(U16(b, 28), 24);
  // Six fields are covered: compression, image size, both resolutions, colours used and important
  // colours. The image size may be zero because the rows are uncompressed.
  for (size_t at = 30; at < 54; at += 4) EXPECT_EQ(U32(b, at), 0u) << "field at " << at;
  // Bottom row first, blue-green-red, padding zero.
  const size_t bottom = 54, top = 54 + rowBytes * 49;
  // Column 100 starts at byte 300 of its row, and its blue value comes first.
  EXPECT_EQ(b[bottom + 300], 255);
  EXPECT_EQ(b[bottom + 301], 0);
  EXPECT_EQ(b[bottom + 302], 0);
  EXPECT_EQ(b[bottom + 303], 0);
  EXPECT_EQ(b[top + 0], 0);
  // Red is the third byte of the top left pixel; the next three bytes are its plain neighbour,
  // again blue first.
  EXPECT_EQ(b[top + 2], 255);
  EXPECT_EQ(b[top + 3], 30);
  EXPECT_EQ(b[top + 4], 20);
  EXPECT_EQ(b[top + 5], 10);
  EXPECT_EQ(b[top + 303], 0);

  RgbImage back;
  ASSERT_EQ(platform::DecodeBmpFile(b.data(), b.size(), back), DibStatus::kOk);
  EXPECT_EQ(back, image);
}

TEST(BmpFile, GlRowsFrameLikePictures) {
  // Rows as a GL_BGR read delivers them: bottom first, padded to 4 bytes.
  const RgbImage image = Gradient(5, 3);
  // Five pixels take 15 bytes, raised to 16.
  const int rowBytes = 16;
  // The padding bytes are filled with 0xEE, not zero, so the comparison below fails if they are
  // copied into the file.
  std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * 3, 0xEE);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // Row 0 in memory is the bottom of the picture, so it is taken from picture row 2.
      const COLORREF c = image.GetPixel(x, 2 - y);
      uint8_t* p = rows.data() + rowBytes * y + 3 * x;
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  EXPECT_EQ(platform::EncodeBmpFile24(5, 3, rowBytes, rows.data()), platform::EncodeBmpFile(image));
  EXPECT_TRUE(platform::EncodeBmpFile24(5, 3, 14, rows.data()).empty());  // rows shorter than the pixels
  EXPECT_TRUE(platform::EncodeBmpFile(RgbImage()).empty());
}

TEST(BmpFile, DibBlockGetsFileHeader) {
  // A 1-bit DIB block: header, two colours, one row.
  BITMAPINFOHEADER h = platform::MakeDibHeader(3, 1, 1);
  // The block is 40 bytes of header, two 4-byte colours and one row padded to 4 bytes, 52 in all.
  // The file header brings it to 66.
  std::vector<uint8_t> block(sizeof h + 8 + 4, 0);
  std::memcpy(block.data(), &h, sizeof h);
  // Only the second colour is set to white; the first stays black from the zero fill.
  block[sizeof h + 4] = block[sizeof h + 5] = block[sizeof h + 6] = 255;
  // The leftmost pixel is the highest bit: 0xA0 is 1010 0000, which gives white, black, white.
  block[sizeof h + 8] = 0xA0;  // pixels 1, 0, 1
  const std::vector<uint8_t> file = platform::EncodeDibFile(block.data(), block.size());
  ASSERT_EQ(file.size(), 14 + block.size());
  EXPECT_EQ(U16(file, 0), 0x4D42);
  EXPECT_EQ(U32(file, 2), 14 + block.size());
  EXPECT_EQ(U32(file, 10), 14u + 40 + 8);
  RgbImage image;
  ASSERT_EQ(platform::DecodeBmpFile(file.data(), file.size(), image), DibStatus::kOk);
  EXPECT_EQ(image.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(image.GetPixel(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(image.GetPixel(2, 0), RGB(255, 255, 255));
  // Twenty bytes can't hold the 40-byte information header, so the result is empty.
  EXPECT_TRUE(platform::EncodeDibFile(block.data(), 20).empty());
}

TEST(BmpFile, ReadsPaletteDepthsAndTopDownRows) {
  // Four colours are fewer than 4 or 8 bits can address, which makes an index past the table
  // possible.
  const std::vector<COLORREF> table = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  // 4 bits, 3 x 2: two pixels a byte, high nibble first; rows bottom first, padded to 4 bytes.
  const std::vector<uint8_t> rows4 = {0x12, 0x30, 0, 0,   // bottom row: 1 2 3
                                      0x01, 0x70, 0, 0};  // top row: 0 1 7 (7 is past the table: black)
  RgbImage image;
  std::vector<uint8_t> file = HandMadeBmp(3, 2, 4, table, rows4);
  ASSERT_EQ(platform::DecodeBmpFile(file.data(), file.size(), image), DibStatus::kOk);
  // GetPixel counts rows from the top, so the first stored row is found at y = 1.
  EXPECT_EQ(image.GetPixel(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(image.GetPixel(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(image.GetPixel(2, 1), RGB(0, 0, 255));
  EXPECT_EQ(image.GetPixel(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(image.GetPixel(2, 0), RGB(0, 0, 0));

  // 8 bits, top-down (negative height).
  file = HandMadeBmp(2, 2, 8, table, {3, 2, 0, 0, 1, 0, 0, 0});
  const uint32_t minusTwo = static_cast<uint32_t>(-2);
  // The height field starts at byte 22. Once it is negative the first stored row, 3 2, is the top
  // one and must appear at y = 0 as blue and green.
  std::memcpy(file.data() + 22, &minusTwo, 4);
  ASSERT_EQ(platform::DecodeBmpFile(file.data(), file.size(), image), DibStatus::kOk);
  EXPECT_EQ(image.GetPixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(image.GetPixel(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(image.GetPixel(0, 1), RGB(255, 0, 0));

  // 32 bits: blue, green, red, unused.
  file = HandMadeBmp(1, 1, 32, {}, {30, 20, 10, 99});
  ASSERT_EQ(platform::DecodeBmpFile(file.data(), file.size(), image), DibStatus::kOk);
  EXPECT_EQ(image.GetPixel(0, 0), RGB(10, 20, 30));
}

TEST(BmpFile, DamagedFilesFailCleanly) {
  // A row of 7 pixels is 21 bytes padded to 24, so the whole file is 54 + 5 * 24 = 174 bytes.
  const std::vector<uint8_t> good = platform::EncodeBmpFile(Gradient(7, 5));
  struct Case {
    const char* name;
    size_t keep;
    DibStatus expected;
  };
  const size_t rowBytes = 24;
  // The decoder must tell no data at all from data that stops early. The last two cases mark the
  // exact limit: 170 bytes cut the last pixel, while 171 bytes hold all of it and lack only the
  // final padding, which is accepted.
  const Case cases[] = {
      {"nothing", 0, DibStatus::kEmpty},
      {"half a file header", 7, DibStatus::kTruncated},
      {"file header only", 14, DibStatus::kTruncated},
      {"cut in the information header", 40, DibStatus::kTruncated},
      {"headers only", 54, DibStatus::kTruncated},
      {"one row short", 54 + rowBytes * 4, DibStatus::kTruncated},
      {"last pixel cut", 54 + rowBytes * 4 + 20, DibStatus::kTruncated},
      {"last row without padding", 54 + rowBytes * 4 + 21, DibStatus::kOk},
  };
  for (const Case& c : cases) {
    // The image starts with a size, so finding it empty afterwards shows that a failed decode
    // clears it.
    RgbImage image(2, 2);
    const DibStatus status = platform::DecodeBmpFile(good.data(), c.keep, image);
    EXPECT_EQ(status, c.expected) << c.name;
    if (status != DibStatus::kOk) {
      EXPECT_TRUE(image.IsEmpty()) << c.name;
    }
  }

  // Overwrites header fields, given as byte offset and value, in a fresh copy of the good file and
  // returns the decoder's answer. The width in bytes applies to all fields of a call; planes and
  // bit depth need 2, because a 4-byte write at 26 would also change the depth at 28.
  auto patched = [&](std::initializer_list<std::pair<size_t, uint32_t>> fields, int bytes = 4) {
    std::vector<uint8_t> b = good;
    for (const auto& f : fields)
      for (int i = 0; i < bytes; ++i) b[f.first + i] = static_cast<uint8_t>(f.second >> (8 * i));
    RgbImage image;
    return platform::DecodeBmpFile(b.data(), b.size(), image);
  };
  EXPECT_EQ(patched({{0, 0x4D43}}, 2), DibStatus::kBadHeader);             // not "BM"
  EXPECT_EQ(patched({{14, 12}}), DibStatus::kBadHeader);                   // OS/2 core header
  EXPECT_EQ(patched({{14, 5000}}), DibStatus::kTruncated);                 // header longer than the file
  EXPECT_EQ(patched({{18, 0}}), DibStatus::kBadHeader);                    // zero width
  EXPECT_EQ(patched({{26, 2}}, 2), DibStatus::kBadHeader);                 // two planes
  EXPECT_EQ(patched({{28, 16}}, 2), DibStatus::kUnsupported);              // 16 bits
  EXPECT_EQ(patched({{30, 1}}), DibStatus::kUnsupported);                  // RLE
  EXPECT_EQ(patched({{18, 100000}}), DibStatus::kTooLarge);                // wider than accepted
  // A height of 30000 passes the size checks in the next case, so here it is the product of 900
  // million pixels that is refused.
  EXPECT_EQ(patched({{18, 30000}, {22, 30000}}), DibStatus::kTooLarge);    // too many pixels
  // The rows would need 30000 * 24 = 720000 bytes, and 120 are there.
  EXPECT_EQ(patched({{22, 30000}}), DibStatus::kTruncated);                // more rows than the file holds
  // With colours used left at zero, 8 bits mean a full table of 256 * 4 = 1024 bytes, more than
  // follows the headers.
  EXPECT_EQ(patched({{28, 8}}), DibStatus::kTruncated);                    // a colour table that is not there

  RgbImage image;
  EXPECT_EQ(platform::ReadBmpFile("/nonexistent/folder/a.bmp", image), DibStatus::kCannotOpen);
}

TEST(BmpFile, FilesRoundTripAndImageMagickReadsThem) {
  CTempFolder folder;
  const std::string path = folder.File("截图.bmp");  // a GBK name
  const RgbImage image = Gradient(13, 9);
  ASSERT_TRUE(platform::WriteBmpFile(path.c_str(), image));
  RgbImage back;
  ASSERT_EQ(platform::ReadBmpFile(path.c_str(), back), DibStatus::kOk);
  EXPECT_EQ(back, image);
  // The folder "missing" doesn't exist, and the writer must report failure instead of creating it.
  EXPECT_FALSE(platform::WriteBmpFile(folder.File("missing/a.bmp").c_str(), image));
  EXPECT_FALSE(platform::WriteBmpFile(folder.File("empty.bmp").c_str(), RgbImage()));
  // An empty picture has to be refused without leaving a file behind.
  EXPECT_FALSE(std::filesystem::exists(folder.File("empty.bmp")));

  // An independent reader sees the same size and pixels.
  const std::string native = platform::PathToNative(path.c_str());
  // The shell command needs the name as it is on disk. The quotes keep the path and the format in
  // one piece each, and error output joins the pipe so that a failure shows in the compared line.
  const std::string command = "convert '" + native + "' -format '%w %h %[pixel:p{12,8}]' info: 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {0};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  ASSERT_TRUE(got) << "ImageMagick's convert is needed (scripts/setup installs it)";
  // Pixel 12,8 is the bottom right corner, so both directions matter: red 12 * 7 = 84, green 8 *
  // 11 = 88, blue 12 + 8 = 20. The expected text is "13 9 srgb(84,88,20)".
  const COLORREF c = image.GetPixel(12, 8);
  char expected[128];
  std::snprintf(expected, sizeof expected, "13 9 srgb(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
  EXPECT_STREQ(line, expected);
}

}  // namespace
