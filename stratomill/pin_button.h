#pragma once
// CPinButton: the small pin button of a caption (the slide-out window's and the pinnable bar's): an
// 11 x 11 pixel box at (m_x, m_y), window coordinates, sunken while pushed, raised while the mouse is over
// it, with a pin glyph drawn in lines.

#include "platform/core/win_types.h"
#include "stratomill/stratomill_app_export.h"

class CDC;

class STRATOMILL_API CPinButton {
 public:
  static constexpr int kSize = 11;

  CRect GetRect() const { return CRect(m_x, m_y, m_x + kSize, m_y + kSize); }
  void Move(int x, int y) { m_x = x, m_y = y; }
  /// Draws the box's 3D frame (when pushed or raised) and the glyph in the button-text colour.
  void Paint(CDC* pDC) const;

  BOOL m_bPushed = FALSE;
  BOOL m_bRaised = FALSE;
  int m_x = 0;
  int m_y = 0;
};
