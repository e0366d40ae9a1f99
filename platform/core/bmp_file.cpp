/*
 * Builds BMP files in memory from pictures, raw rows or DIB blocks, and takes such files apart
 * again. The encoders return a byte vector, empty when the input is refused, which WriteFileBytes
 * can put on disk. Reading runs the other way: ReadBmpFile loads the whole file, and DecodeBmpFile
 * checks the headers, collects the colour table, finds the rows and leaves the pixels to
 * DecodeDib. Header fields of files being read are fetched byte by byte at fixed offsets, so
 * neither alignment nor host byte order matters there.
 */
#include "platform/core/bmp_file.h"

#include <cstdio>
#include <cstring>

#include "platform/core/encoding.h"
#include "platform/core/safe_file.h"

namespace platform {

namespace {

void Put16(uint8_t* p, uint32_t v) { p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF; }
void Put32(uint8_t* p, uint32_t v) {
  p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF, p[2] = (v >> 16) & 0xFF, p[3] = (v >> 24) & 0xFF;
}
uint32_t Get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

/// File header and 24-bit information header of a picture with the given row size, written into zeroed
/// storage (the fields left out are zero).
void PutHeaders24(uint8_t* p, int width, int height, int rowBytes) {
  // With 3 x 2 pixels the padded row is 12 bytes, the image size 24 and the file size written
  // below 78.
  const uint32_t imageSize = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(height);
  Put16(p, BMP_FILE_TYPE);
  Put32(p + 2, imageSize + kBmpHeadersSize);
  Put32(p + 10, kBmpHeadersSize);
  Put32(p + 14, kInfoHeaderSize);
  Put32(p + 18, static_cast<uint32_t>(width));
  // A positive height tells readers that the bottom row comes first, which is the order both
  // callers store.
  Put32(p + 22, static_cast<uint32_t>(height));
  Put16(p + 26, 1);
  Put16(p + 28, 24);
}

}  // namespace

std::vector<uint8_t> EncodeBmpFile(const RgbImage& image) {
  std::vector<uint8_t> rows;
  if (!EncodeDibRows(image, 24, false, rows)) return {};
  const int rowBytes = static_cast<int>(DibRowBytes(image.Width(), 24));
  std::vector<uint8_t> out(kBmpHeadersSize + rows.size());
  PutHeaders24(out.data(), image.Width(), image.Height(), rowBytes);
  std::memcpy(out.data() + kBmpHeadersSize, rows.data(), rows.size());
  return out;
}

std::vector<uint8_t> EncodeBmpFile24(int width, int height, int rowBytes, const uint8_t* rows) {
  // The product is formed in 64 bits because the width has not yet been limited; in int, a huge
  // width could overflow and pass the test.
  if (width <= 0 || height <= 0 || rows == nullptr || static_cast<int64_t>(rowBytes) < 3 * int64_t{width} ||
      !RgbImage::SizeAccepted(width, height))
    return {};
  // The caller's row size may differ from the file's, so each row is copied on its own and only
  // its pixel bytes are taken. For width 5 that is 15 bytes in a 16-byte row, and the last byte
  // stays zero from the vector's initial fill.
  const int paddedRow = static_cast<int>(DibRowBytes(width, 24));
  std::vector<uint8_t> out(kBmpHeadersSize + static_cast<size_t>(paddedRow) * static_cast<size_t>(height), 0);
  PutHeaders24(out.data(), width, height, paddedRow);
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + kBmpHeadersSize + static_cast<size_t>(paddedRow) * y,
                rows + static_cast<size_t>(rowBytes) * y, static_cast<size_t>(3 * width));
  return out;
}

std::vector<uint8_t> EncodeDibFile(const uint8_t* block, size_t blockSize) {
  // The size test must precede the copy, which reads a full information header. Copying also
  // avoids any demand on the block's alignment.
  if (block == nullptr || blockSize < kInfoHeaderSize) return {};
  BITMAPINFOHEADER header;
  std::memcpy(&header, block, sizeof header);
  if (header.biSize < kInfoHeaderSize || header.biSize > blockSize) return {};
  std::vector<uint8_t> out(kFileHeaderSize + blockSize);
  Put16(out.data(), BMP_FILE_TYPE);
  Put32(out.data() + 2, static_cast<uint32_t>(blockSize + kFileHeaderSize));
  // The header's own size is used, so longer headers work too. A 40-byte header with 256 colours
  // puts the pixels at 14 + 40 + 1024 = 1078.
  Put32(out.data() + 10, static_cast<uint32_t>(kFileHeaderSize + header.biSize +
                                                 sizeof(RGBQUAD) * DibColorTableEntries(header)));
  std::memcpy(out.data() + kFileHeaderSize, block, blockSize);
  return out;
}

bool WriteFileBytes(const char* gbkPath, const std::vector<uint8_t>& bytes) {
  return WriteFileSafely(gbkPath, bytes.data(), bytes.size());
}

bool WriteBmpFile(const char* gbkPath, const RgbImage& image) {
  // EncodeBmpFile returns no bytes for an empty picture, and without this test they would be
  // written as the file's whole content.
  if (image.IsEmpty()) return false;
  return WriteFileBytes(gbkPath, EncodeBmpFile(image));
}

DibStatus DecodeBmpFile(const uint8_t* data, size_t size, RgbImage& out) {
  // Cleared first, so that every early return leaves an empty picture and not the previous one.
  out.Clear();
  if (data == nullptr || size == 0) return DibStatus::kEmpty;
  // These 18 bytes reach to the end of the information header's size field, the last one read
  // before the fuller length check.
  if (size < kFileHeaderSize + 4) return DibStatus::kTruncated;
  if (Get16(data) != BMP_FILE_TYPE) return DibStatus::kBadHeader;
  const uint32_t offBits = Get32(data + 10);
  const uint32_t headerSize = Get32(data + kFileHeaderSize);
  if (headerSize < kInfoHeaderSize) return DibStatus::kBadHeader;  // OS/2 core headers are not read
  // The header size comes from the file and may be huge, so it is compared with the bytes left
  // instead of being added to an offset, where the sum could wrap.
  if (size < kFileHeaderSize + kInfoHeaderSize || size - kFileHeaderSize < headerSize) return DibStatus::kTruncated;

  const uint8_t* h = data + kFileHeaderSize;
  BITMAPINFOHEADER header;
  header.biSize = headerSize;
  header.biWidth = static_cast<LONG>(Get32(h + 4));
  // The cast restores the sign: 0xFFFFFFFE becomes -2, a top-down picture of two rows. That is why
  // only a height of zero is refused below, while the width must be positive.
  header.biHeight = static_cast<LONG>(Get32(h + 8));
  header.biPlanes = static_cast<WORD>(Get16(h + 12));
  header.biBitCount = static_cast<WORD>(Get16(h + 14));
  header.biCompression = Get32(h + 16);
  header.biSizeImage = Get32(h + 20);
  header.biXPelsPerMeter = static_cast<LONG>(Get32(h + 24));
  header.biYPelsPerMeter = static_cast<LONG>(Get32(h + 28));
  header.biClrUsed = Get32(h + 32);
  header.biClrImportant = Get32(h + 36);
  if (header.biPlanes != 1 || header.biWidth <= 0 || header.biHeight == 0) return DibStatus::kBadHeader;

  // Starting from the stored header size skips the extra fields of headers longer than 40 bytes.
  const size_t tableStart = kFileHeaderSize + headerSize;
  const int entries = DibColorTableEntries(header);
  const size_t tableEnd = tableStart + sizeof(RGBQUAD) * static_cast<size_t>(entries);
  if (tableEnd > size) return DibStatus::kTruncated;
  std::vector<RGBQUAD> colours(static_cast<size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    const uint8_t* q = data + tableStart + 4 * static_cast<size_t>(i);
    colours[static_cast<size_t>(i)] = RGBQUAD{q[0], q[1], q[2], q[3]};
  }
  // With a 40-byte header and no colour table, tableEnd is 54: a stored offset of 70 is used if
  // the file is longer than that, while 0 falls back to 54. DecodeDib also receives the number of
  // bytes left from there.
  const size_t rowsStart = (offBits >= tableEnd && offBits < size) ? offBits : tableEnd;
  return DecodeDib(header, colours.data(), entries, data + rowsStart, size - rowsStart, out);
}

DibStatus ReadBmpFile(const char* gbkPath, RgbImage& out) {
  out.Clear();
  FILE* f = FopenGbk(gbkPath, "rb");
  if (f == nullptr) return DibStatus::kCannotOpen;
  // No accepted picture needs more than 4 bytes a pixel plus headers and a full colour table.
  constexpr long kMaxFileSize = static_cast<long>(4 * RgbImage::kMaxPixels + 4 * RgbImage::kMaxSide + 2048);
  // The length is tested before anything is loaded, so an oversized file is turned away without
  // taking memory for it.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long length = std::ftell(f);
    if (length > kMaxFileSize) {
      std::fclose(f);
      return DibStatus::kTooLarge;
    }
    std::rewind(f);
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  // The error flag belongs to the stream and must be read before it is closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  // If some bytes arrived before the error, they still go to the decoder, which judges them by
  // length. An empty file without an error ends there as kEmpty.
  if (failed && bytes.empty()) return DibStatus::kCannotOpen;
  return DecodeBmpFile(bytes.data(), bytes.size(), out);
}

}  // namespace platform
