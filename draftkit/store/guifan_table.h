#pragma once
// CGuiFanEasyTableWnd: the input table of the code settings, the toolkit's table window with nothing of its
// own yet.

#include "draftkit/draftkit_export.h"
#include "widgetry/easy_input.h"

class DRAFTKIT_API CGuiFanEasyTableWnd : public CEasyTableWnd {
 public:
  /// Widths of the caption and value columns in dialog units, as the base takes them.
  static constexpr int kCaptionWidth = 120;
  static constexpr int kValueWidth = 80;

  CGuiFanEasyTableWnd(int captionWidth = kCaptionWidth, int valueWidth = kValueWidth);
  ~CGuiFanEasyTableWnd() override;
};
