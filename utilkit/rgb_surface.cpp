/*
 * Converts between image files and an in-memory block of blue, green, red pixels. Loading picks
 * the decoder from the file's leading bytes, while saving picks the encoder from the path's
 * ending. Both directions pass through a platform::RgbImage, which holds red first and the top row
 * first, so each copy loop reverses the rows and swaps the outer two channels.
 */
#include "utilkit/rgb_surface.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/bmp_file.h"
#include "platform/core/encoding.h"
#include "platform/core/jpeg_reader.h"
#include "platform/core/jpeg_writer.h"

namespace {

/// Opacity byte of a 32-bit pixel.
constexpr BYTE kOpaque = 255;

/// Reads the file's first bytes to tell the formats apart. \return the number of bytes read.
size_t ReadHead(const char* gbkPath, uint8_t* head, size_t size) {
  FILE* f = platform::FopenGbk(gbkPath, "rb");
  if (f == nullptr) return 0;
  const size_t n = std::fread(head, 1, size, f);
  std::fclose(f);
  return n;
}

/// True when the path ends in ".jpg", whatever the case of its letters.
bool EndsInJpg(const char* path) {
  const size_t n = std::strlen(path);
  // A shorter path would put ext before the start of the string.
  if (n < 4) return false;
  const char* ext = path + n - 4;
  // The casts matter for GBK paths: a byte above 127 can be negative as a char, which tolower must
  // not be given.
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'j' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'p' &&
         std::tolower(static_cast<unsigned char>(ext[3])) == 'g';
}

}  // namespace

CRGBSurface::CRGBSurface() : m_nWidth(0), m_nHeight(0), m_nBitsPerPixel(0) {}

CRGBSurface::~CRGBSurface() = default;

bool CRGBSurface::Create(const char* gbkPath, int bitsPerPixel) {
  if (gbkPath == nullptr || (bitsPerPixel != 24 && bitsPerPixel != 32)) return false;
  uint8_t head[3] = {0, 0, 0};
  const size_t got = ReadHead(gbkPath, head, sizeof head);
  platform::RgbImage image;
  if (platform::IsJpegData(head, got)) {
    if (!platform::ReadJpegFile(gbkPath, image)) return false;
  } else if (got >= 2 && head[0] == 'B' && head[1] == 'M') {
    if (platform::ReadBmpFile(gbkPath, image) != platform::DibStatus::kOk) return false;
  } else {
    return false;
  }
  if (image.IsEmpty()) return false;

  const int w = image.Width(), h = image.Height(), bytes = bitsPerPixel / 8;
  std::vector<BYTE> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytes));
  for (int i = 0; i < h; ++i) {
    // For a 5 x 3 image at 24 bits, i = 0 copies image row 2 to byte 0, and i = 2 copies image row
    // 0 to byte 30.
    const uint8_t* src = image.Row(h - 1 - i);  // bottom row first
    BYTE* dst = pixels.data() + static_cast<size_t>(i) * static_cast<size_t>(w) * static_cast<size_t>(bytes);
    for (int j = 0; j < w; ++j, src += 3, dst += bytes) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      if (bytes == 4) dst[3] = kOpaque;
    }
  }
  // The members change only here, after the last failing return, which is what keeps the previous
  // image through a failed load.
  m_aPixels.swap(pixels);
  m_nWidth = w;
  m_nHeight = h;
  m_nBitsPerPixel = bitsPerPixel;
  return true;
}

bool CRGBSurface::SaveToFile(const char* gbkPath, BOOL /*bSwitch*/, int nQuality) const {
  if (gbkPath == nullptr || m_aPixels.empty()) return false;
  const int w = m_nWidth, h = m_nHeight, bytes = m_nBitsPerPixel / 8;
  platform::RgbImage image(w, h);
  if (image.IsEmpty()) return false;
  for (int i = 0; i < h; ++i) {
    const BYTE* src = m_aPixels.data() + static_cast<size_t>(i) * static_cast<size_t>(w) * static_cast<size_t>(bytes);
    uint8_t* dst = image.Row(h - 1 - i);  // the surface holds the bottom row first
    // src steps by 3 or 4 bytes, so the fourth byte of a 32-bit surface is left out of the file.
    for (int j = 0; j < w; ++j, src += bytes, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  if (EndsInJpg(gbkPath)) return platform::WriteJpegFile(gbkPath, image, nQuality);
  return platform::WriteBmpFile(gbkPath, image);
}
