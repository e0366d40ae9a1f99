#pragma once
// RgbImage: a 24-bit picture in memory, the pixel store behind off-screen drawing surfaces, window captures,
// BMP and JPEG files. Pixels are red, green, blue bytes, rows top first with no padding between rows (the
// layout of a toolkit image and of a JPEG scan line). Colours go in and out as COLORREF (0x00bbggrr).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/win_types.h"
#include "platform/platform_export.h"

/// GetPixel's answer for a point outside the picture (Win32's CLR_INVALID).
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

namespace platform {

class PLATFORM_API RgbImage {
 public:
  /// Largest width or height accepted.
  static constexpr int kMaxSide = 32767;
  /// Largest number of pixels accepted (a picture of 192 MB).
  static constexpr int64_t kMaxPixels = int64_t{1} << 26;

  /// An empty picture (0 x 0).
  RgbImage() = default;
  /// A picture of width x height pixels filled with `fill`; empty when a size is not positive or too large.
  RgbImage(int width, int height, COLORREF fill = 0) { Reset(width, height, fill); }

  /// True when width and height are accepted sizes (both positive, within kMaxSide and kMaxPixels).
  static bool SizeAccepted(int64_t width, int64_t height);

  /// Makes the picture width x height pixels, all `fill`. \return false (and an empty picture) when the
  /// size is not accepted.
  bool Reset(int width, int height, COLORREF fill = 0);
  /// Makes the picture empty and frees its pixels.
  void Clear();
  /// Changes the size keeping the pixels that stay inside (top-left anchored); new pixels get `fill`.
  /// \return false (picture unchanged) when the size is not accepted.
  bool Resize(int width, int height, COLORREF fill = 0);

  bool IsEmpty() const { return m_width == 0; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  /// Bytes per row: 3 x width.
  int Stride() const { return 3 * m_width; }
  uint8_t* Data() { return m_pixels.data(); }
  const uint8_t* Data() const { return m_pixels.data(); }
  /// Start of row y (0 = top). \pre 0 <= y < Height().
  uint8_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride()); }
  const uint8_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride()); }

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  /// The colour at (x, y), CLR_INVALID outside the picture.
  COLORREF GetPixel(int x, int y) const;
  /// Sets (x, y); a point outside the picture is ignored.
  void SetPixel(int x, int y, COLORREF colour);
  /// Fills the whole picture.
  void Fill(COLORREF colour);
  /// Fills the part of [left, right) x [top, bottom) that lies inside the picture.
  void FillRect(int left, int top, int right, int bottom, COLORREF colour);
  /// A copy of the part of [left, right) x [top, bottom) inside the picture (empty when nothing is inside).
  RgbImage Crop(int left, int top, int right, int bottom) const;
  /// Copies `source` with its top-left corner at (x, y); parts outside this picture are left out.
  void Paste(const RgbImage& source, int x, int y);

  bool operator==(const RgbImage& other) const {
    return m_width == other.m_width && m_height == other.m_height && m_pixels == other.m_pixels;
  }
  bool operator!=(const RgbImage& other) const { return !(*this == other); }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<uint8_t> m_pixels;
};

}  // namespace platform
