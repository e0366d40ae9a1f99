#pragma once
// CStrataLegend: the legend of the shown model's strata drawn over the 3D view. Each shown stratum gets a box
// in its colour or texture with its name below, laid out left to right in rows from the top of the legend's
// area down; hidden strata take no place.

#include <vector>

#include "platform/core/win_types.h"
#include "platform/ui/gdi.h"
#include "stratomill/stratomill_app_export.h"

class CDC;
class CKvGeoDiCeng;

namespace strata_legend {

/// Where one box of the legend goes: the list entry it shows and its top-left corner in window pixels
/// (y up from the bottom).
struct Box {
  size_t index;
  int x;
  int y;
};

/// The boxes a row holds in a window `width` wide with side margin `margin`: floor((width - 2 margin) /
/// (2.6 boxWidth)), at least one so that a narrow window still shows every stratum.
STRATOMILL_API int Columns(int width, int margin, int boxWidth);

/// The boxes of the entries whose `shown` flag is set, in list order. The first row starts at (left,
/// bottom + 2 boxHeight rows), rows being the rows the whole list needs; each box advances x by
/// 2.6 boxWidth (truncated) and a full row starts the next one 2 boxHeight lower at x = left.
STRATOMILL_API std::vector<Box> Layout(const std::vector<bool>& shown, int left, int bottom, int width,
                                       int boxWidth, int boxHeight);

}  // namespace strata_legend

class STRATOMILL_API CStrataLegend {
 public:
  CStrataLegend() = default;
  CStrataLegend(const CStrataLegend&) = delete;
  CStrataLegend& operator=(const CStrataLegend&) = delete;
  /// Deletes the legend's font.
  virtual ~CStrataLegend();

  /// Replaces the legend's font: GB2312 character set, TrueType precision, antialiased, the given height,
  /// face, weight, italic and underline. The font height becomes |height|. The context is not used.
  void SetFont(CDC* pDC, int height, const char* face, int weight, BYTE italic, BYTE underline);
  /// Draws the legend over the current GL frame of a window `width` x `height` pixels, with left margin
  /// `left` and bottom margin `bottom`. Matrices and GL state are restored afterwards.
  void Draw(int left, int bottom, int width, int height);

  std::vector<CKvGeoDiCeng*> m_aDiCeng;  ///< strata of the shown model, in the model's order; not owned
  int m_nBoxHeight = 25;                 ///< pixels
  int m_nBoxWidth = 32;                  ///< pixels
  HFONT m_hFont = nullptr;               ///< the names' font (owned), or none
  COLORREF m_crText = 0;                 ///< black
  int m_nFontHeight = 0;                 ///< absolute height of the legend's font
};
