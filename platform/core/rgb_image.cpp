/*
 * Holds a picture as packed three-byte pixels whose buffer length always follows from width and
 * height. Reset and Clear set all three together, and Resize and Crop build their result through
 * Reset. Drawing and copying clip to the picture first, then work row by row.
 */
#include "platform/core/rgb_image.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool RgbImage::SizeAccepted(int64_t width, int64_t height) {
  // The sides are tested before the product, which therefore stays below 2^30. Both limits matter:
  // 32767 x 2048 passes, 32767 x 2049 exceeds kMaxPixels.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

bool RgbImage::Reset(int width, int height, COLORREF fill) {
  if (!SizeAccepted(width, height)) {
    Clear();
    return false;
  }
  m_width = width;
  m_height = height;
  m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  // The zeroed bytes are already black, so only another colour needs a second pass.
  if (fill != 0) Fill(fill);
  return true;
}

void RgbImage::Clear() {
  m_width = m_height = 0;
  // Swapping with a temporary gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(m_pixels);
}

bool RgbImage::Resize(int width, int height, COLORREF fill) {
  if (width == m_width && height == m_height) return true;
  // Built aside, so a refused size leaves this picture as it was.
  RgbImage resized;
  if (!resized.Reset(width, height, fill)) return false;
  resized.Paste(*this, 0, 0);
  *this = std::move(resized);
  return true;
}

COLORREF RgbImage::GetPixel(int x, int y) const {
  if (!Contains(x, y)) return CLR_INVALID;
  const uint8_t* p = Row(y) + 3 * x;
  return RGB(p[0], p[1], p[2]);
}

void RgbImage::SetPixel(int x, int y, COLORREF colour) {
  if (!Contains(x, y)) return;
  uint8_t* p = Row(y) + 3 * x;
  p[0] = GetRValue(colour), p[1] = GetGValue(colour), p[2] = GetBValue(colour);
}

void RgbImage::Fill(COLORREF colour) { FillRect(0, 0, m_width, m_height, colour); }

void RgbImage::FillRect(int left, int top, int right, int bottom, COLORREF colour) {
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, m_width), bottom = std::min(bottom, m_height);
  if (left >= right || top >= bottom) return;
  const uint8_t r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  for (int y = top; y < bottom; ++y) {
    uint8_t* p = Row(y) + 3 * left;
    // A grey has three equal bytes, so the row can be set in one call.
    if (r == g && g == b) {
      std::memset(p, r, static_cast<size_t>(3 * (right - left)));
      continue;
    }
    for (int x = left; x < right; ++x, p += 3) p[0] = r, p[1] = g, p[2] = b;
  }
}

RgbImage RgbImage::Crop(int left, int top, int right, int bottom) const {
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, m_width), bottom = std::min(bottom, m_height);
  RgbImage out;
  if (left >= right || top >= bottom || !out.Reset(right - left, bottom - top)) return out;
  for (int y = top; y < bottom; ++y)
    std::memcpy(out.Row(y - top), Row(y) + 3 * left, static_cast<size_t>(3 * (right - left)));
  return out;
}

void RgbImage::Paste(const RgbImage& source, int x, int y) {
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + source.m_width, m_width), bottom = std::min(y + source.m_height, m_height);
  if (left >= right || top >= bottom) return;
  // For x = -2 and a source 5 wide, left is 0 and right at most 3: source columns 2 to 4 land in
  // columns 0 to 2.
  for (int row = top; row < bottom; ++row)
    std::memcpy(Row(row) + 3 * left, source.Row(row - y) + 3 * (left - x), static_cast<size_t>(3 * (right - left)));
}

}  // namespace platform
