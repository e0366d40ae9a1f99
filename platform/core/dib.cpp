/*
 * Converts between raw DIB pixel rows and RgbImage, whose rows run top first with three bytes per
 * pixel in red, green, blue order. DibRowBytes supplies the row stride for both directions, so
 * decoding and encoding agree on the padding. Decoding checks the header, then the picture size,
 * then the byte count, and only after that reads a pixel.
 */
#include "platform/core/dib.h"

#include <cstring>

namespace platform {

int64_t DibRowBytes(int64_t width, int bitCount) {
  if (width <= 0 || bitCount <= 0 || bitCount > 32) return 0;
  // A 24-bit row 3 pixels wide has 72 bits: (72 + 31) / 32 = 3 words, so 12 bytes hold 9 bytes of
  // pixels.
  return ((width * bitCount + 31) / 32) * 4;
}

int DibColorTableEntries(const BITMAPINFOHEADER& header) {
  const int bits = header.biBitCount;
  if (bits > 8 || bits <= 0) return 0;
  const int full = 1 << bits;
  // At 4 bits a biClrUsed of 10 gives 10 entries, while 0 or 300 gives the full 16.
  if (header.biClrUsed != 0 && header.biClrUsed < static_cast<DWORD>(full)) return static_cast<int>(header.biClrUsed);
  return full;
}

BITMAPINFOHEADER MakeDibHeader(int width, int height, int bitCount) {
  BITMAPINFOHEADER h;
  std::memset(&h, 0, sizeof h);
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biCompression = BI_RGB;
  return h;
}

DibStatus DecodeDib(const BITMAPINFOHEADER& header, const RGBQUAD* colours, int colourCount, const uint8_t* bits,
                    size_t bitsSize, RgbImage& out) {
  out.Clear();
  const int bitCount = header.biBitCount;
  // INT32_MIN is refused because its magnitude, 2147483648, does not fit the int that Reset and
  // Row are given.
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN) return DibStatus::kBadHeader;
  if (header.biCompression != BI_RGB) return DibStatus::kUnsupported;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
    return DibStatus::kUnsupported;
  const int64_t width = header.biWidth;
  const bool topDown = header.biHeight < 0;
  const int64_t height = topDown ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
  if (!RgbImage::SizeAccepted(width, height)) return DibStatus::kTooLarge;
  const int64_t rowBytes = DibRowBytes(width, bitCount);
  // The last row need not carry its padding.
  const int64_t lastRow = (width * bitCount + 7) / 8;
  // A 3 x 2 picture at 24 bits has a stride of 12 and a last row of 9, so 21 bytes are enough.
  if (static_cast<int64_t>(bitsSize) < rowBytes * (height - 1) + lastRow) return DibStatus::kTruncated;
  // Makes a null table act as an empty one, so the index test below yields black instead of
  // reading through the pointer.
  if (colours == nullptr) colourCount = 0;

  if (!out.Reset(static_cast<int>(width), static_cast<int>(height))) return DibStatus::kTooLarge;
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* src = bits + rowBytes * row;
    const int64_t y = topDown ? row : height - 1 - row;
    uint8_t* dst = out.Row(static_cast<int>(y));
    for (int64_t x = 0; x < width; ++x, dst += 3) {
      if (bitCount >= 24) {
        const uint8_t* p = src + x * (bitCount / 8);
        dst[0] = p[2], dst[1] = p[1], dst[2] = p[0];
        continue;
      }
      // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 reads byte 1 shifted right
      // by 5.
      int index;
      if (bitCount == 8)
        index = src[x];
      else if (bitCount == 4)
        index = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);  // high nibble first
      else
        index = (src[x >> 3] >> (7 - (x & 7))) & 1;
      if (index < colourCount) {
        const RGBQUAD& q = colours[index];
        dst[0] = q.rgbRed, dst[1] = q.rgbGreen, dst[2] = q.rgbBlue;
      } else {
        dst[0] = dst[1] = dst[2] = 0;
      }
    }
  }
  return DibStatus::kOk;
}

bool EncodeDibRows(const RgbImage& image, int bitCount, bool topDown, std::vector<uint8_t>& rows) {
  if (image.IsEmpty() || (bitCount != 1 && bitCount != 24 && bitCount != 32)) return false;
  const int width = image.Width(), height = image.Height();
  const size_t rowBytes = static_cast<size_t>(DibRowBytes(width, bitCount));
  // The zero fill matters: the 1-bit branch only sets bits, and neither the padding nor the fourth
  // byte of a 32-bit pixel is written later.
  rows.assign(rowBytes * static_cast<size_t>(height), 0);
  for (int row = 0; row < height; ++row) {
    const uint8_t* src = image.Row(topDown ? row : height - 1 - row);
    uint8_t* dst = rows.data() + rowBytes * static_cast<size_t>(row);
    for (int x = 0; x < width; ++x, src += 3) {
      if (bitCount == 1) {
        // Nearer white than black by luminance.
        const int luminance = (299 * src[0] + 587 * src[1] + 114 * src[2]) / 1000;
        // Pure green gives 149 and becomes white; pure red gives 76 and stays black.
        if (luminance >= 128) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        continue;
      }
      uint8_t* p = dst + x * (bitCount / 8);
      p[0] = src[2], p[1] = src[1], p[2] = src[0];
    }
  }
  return true;
}

}  // namespace platform
