#pragma once
// CKvCursorer: the pick-box cursor of the 3D frames. Its setting (shape, half-size, two colour indices)
// draws a 32 x 32 picture: an outer and an inner outline of the box and a centre dot; black is transparent,
// so colour index 0 draws in the near-black RGB(1, 1, 1). The half-size is the system's snap size.
// Besides the class, the colour and bitmap helpers the cursor is made with.

#include "platform/core/win_types.h"
#include "platform/ui/gdi.h"
#include "scenecore/scenecore_export.h"

class CDC;

/// The setting of the pick-box cursor.
struct CURSOR_SETTING {
  int nShape;         ///< non-zero: circle; 0: square
  WORD nHalfSize;     ///< half-size s of the box in pixels, at most 15
  WORD nInnerColor;   ///< colour index of the inner outline, at most 239
  WORD nOuterColor;   ///< colour index of the outer outline and the centre dot, at most 239
};

class SCENECORE_API CKvCursorer {
 public:
  static constexpr WORD kMaxHalfSize = 15;
  static constexpr WORD kMaxColorIndex = 239;
  static constexpr int kPictureSize = 32;

  /// Setting (1, 4, 15, 0) and its cursor.
  CKvCursorer();
  virtual ~CKvCursorer();
  CKvCursorer(const CKvCursorer&) = delete;
  CKvCursorer& operator=(const CKvCursorer&) = delete;

  CURSOR_SETTING* GetSetting() { return &m_setting; }
  /// Refuses (false, nothing changed) a half-size above 15 or a colour index above 239; otherwise stores
  /// the setting and makes the cursor anew. \return true when a cursor was made
  bool SetSetting(const CURSOR_SETTING& setting);
  HCURSOR GetCursor() const { return m_hCursor; }

  /// The 32 x 32 picture of a setting (black where transparent; the caller deletes it).
  static HBITMAP CreateCursorBitmap(const CURSOR_SETTING& setting);
  /// A cursor from a picture: pixels of the key colour are transparent, the hot spot is (hotX, hotY).
  /// \return null without a picture
  static HCURSOR CreateCursorFromBitmap(HBITMAP hBitmap, COLORREF key, int hotX, int hotY);

 private:
  CURSOR_SETTING m_setting;
  HCURSOR m_hCursor = nullptr;
};

/// The red, green and blue (0 to 1) of colour index `index` (the AutoCAD colour table).
SCENECORE_API void GetColorByIndex(UINT index, float& red, float& green, float& blue);
/// Fills the rectangle with a solid colour (an opaque text output of no characters).
SCENECORE_API void FillRectWithColor(CDC* pDC, int left, int top, int width, int height, COLORREF color);
/// A monochrome mask and a colour bitmap of the source's size: a pixel of the key colour gives a white mask
/// pixel and a black colour pixel, any other a black mask pixel and its own colour. The caller deletes both.
/// \return FALSE (both null) for a missing source
SCENECORE_API BOOL SplitBitmapByKeyColor(HBITMAP hSource, COLORREF key, HBITMAP& hMask, HBITMAP& hColor);
