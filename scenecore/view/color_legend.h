#pragma once
// CKvYuTuTuLi: the colour legend of the 3D windows. Twenty boxes in the colours of the drawing-colour
// indices 10, 20, ..., 200, top to bottom, each labelled with its value: the first box the top value, the
// last the bottom value, evenly in between. It draws either with GDI into a device context or as a flat
// OpenGL overlay over a GL window (where it also draws its title once, below the last box).

#include "platform/core/cstring.h"
#include "platform/core/win_types.h"
#include "platform/ui/gdi.h"
#include "scenecore/scenecore_export.h"

class CDC;

class SCENECORE_API CKvYuTuTuLi {
 public:
  /// Number of boxes; box k has the colour index kColorStep x (k + 1).
  static constexpr int kBoxCount = 20;
  static constexpr int kColorStep = 10;
  /// Size of the title text that is formatted (longer titles are cut).
  static constexpr int kTitleBufferSize = 256;

  /// Values 100 to 10, boxes 20 high and 25 wide, no label font, white labels, no title.
  CKvYuTuTuLi();
  /// Copying copies every field; the copy shares the label font handle.
  CKvYuTuTuLi(const CKvYuTuTuLi&) = default;
  CKvYuTuTuLi& operator=(const CKvYuTuTuLi&) = default;
  /// Deletes the label font.
  virtual ~CKvYuTuTuLi();

  /// Replaces the label font of the GL overlay by a new one: character height 16, the weight, italic and
  /// underline given, GB2312 character set, anti-aliased, face `face`. The device context and the int are
  /// not used.
  void SetGLFont(CDC* pDC, int unused, const char* face, int weight, BYTE italic, BYTE underline);
  /// The GDI legend: box k's outline is (x + 2, y + k h, x + 2 + w, y + (k + 1) h) in the context's pen and
  /// brush, its inside (2 pixels in) is filled in its colour and its label ("%.3G", Times New Roman 12) is
  /// written right of it. No title.
  void DrawMe(HDC hDC, int x, int y);
  /// The GL overlay in a window of width x height pixels: boxes from x pixels from the left and y pixels
  /// below the top (alpha 0.9), labels ("%.4G") in the label colour and label font, and the title (when set)
  /// one box height below the last box. Matrices and enable state are restored afterwards.
  void DrawMe(int x, int y, int width, int height);

  /// The value that box k shows: top - (top - bottom) k / 19, computed in single precision.
  float LabelValue(int k) const;
  /// The colour of box k (colour index 10 (k + 1)).
  static COLORREF BoxColor(int k);

  float m_fTopValue;     ///< label of the first box
  float m_fBottomValue;  ///< label of the last box
  int m_nBoxHeight;      ///< pixels
  int m_nBoxWidth;       ///< pixels
  HFONT m_hFont;         ///< label font of the GL overlay (owned), or null for the default font
  COLORREF m_crText;     ///< label colour
  CString m_strTitle;    ///< drawn below the GL overlay's last box when not empty
};
