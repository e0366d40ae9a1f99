#pragma once
// CKvPic: a picture taken from a rectangle of a device context and painted back, kept in memory or saved
// as a BMP file. The DXF window paints it under its scene.

#include <cstdint>
#include <memory>

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "widgetry/widgetry_export.h"

class CDC;
namespace platform {
class RgbImage;
}

class WIDGETRY_API CKvPic {
 public:
  enum Kind { kNone = 0, kMemory = 1, kFile = 2 };

  int32_t m_nKind = kNone;                              ///< Kind of what the picture holds
  int32_t m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;  ///< rectangle it was taken from
  int32_t m_nWidth = 0, m_nHeight = 0;                  ///< picture size in pixels
  int32_t m_nBitCount = 24;                             ///< bits per pixel
  int32_t m_nDrawX = 0, m_nDrawY = 0;                   ///< where the last Draw put its top-left corner
  int32_t m_nDrawWidth = 0, m_nDrawHeight = 0;          ///< size the last Draw painted

  CKvPic() = default;
  /// Copies the twelve values and shares the pixels (a picture is never changed in place: SavePic makes a
  /// new one).
  CKvPic(const CKvPic&) = default;
  CKvPic& operator=(const CKvPic&) = default;
  virtual ~CKvPic();

  /// Takes the rectangle's picture into memory: SavePic with an empty name.
  int Copy(CDC* pDC, CRect rect) { return SavePic(pDC, rect, ""); }
  /// Takes the pixels of `rect` (device coordinates) from the device context. An empty name keeps the
  /// picture in memory; otherwise it is also written as a 24-bit BMP file. \return 1 taken (and written), 0
  /// for a null context, an empty or oversized rectangle, or a file that could not be written (the picture
  /// held before stays then).
  int SavePic(CDC* pDC, CRect rect, const CString& fileName);
  /// Paints the picture with its top-left corner at (x, y), at width x height pixels, or at its own size
  /// times `scale` when width or height is 0 or less. \return 1 painted, 0 with no picture, a null context
  /// or a scale that gives no pixel.
  int Draw(CDC* pDC, int x, int y, int width, int height, double scale);

  bool HasPicture() const { return m_pImage != nullptr; }
  /// The picture held, or null.
  const platform::RgbImage* GetImage() const { return m_pImage.get(); }

 private:
  std::shared_ptr<const platform::RgbImage> m_pImage;
};
