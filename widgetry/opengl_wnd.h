#pragma once
// COpenGlWnd: the toolkit's OpenGL window base: a selection switch with the selected index, and the
// texture names the window owns.

#include <cstdint>

#include "platform/ui/wnd.h"
#include "widgetry/widgetry_export.h"

class WIDGETRY_API COpenGlWnd : public CWnd {
 public:
  int32_t m_bSelect = 0;          ///< 1 while picking is switched on
  int32_t m_nSelectIndex = -1;    ///< index of the object picked last, −1 for none
  int32_t m_nTextNum = 0;         ///< number of texture names the window owns
  uint32_t* m_pTextNames = nullptr;  ///< the texture names (0 for a slot not filled yet)

  COpenGlWnd() = default;
  COpenGlWnd(const COpenGlWnd&) = delete;
  COpenGlWnd& operator=(const COpenGlWnd&) = delete;
  /// Frees the name array. The textures themselves go with the GL context; call SetTextNum(0) with the
  /// context current to delete them earlier.
  ~COpenGlWnd() override;

  void EnableSelect() { m_bSelect = 1; }
  void DisableSelect() {
    m_bSelect = 0;
    m_nSelectIndex = -1;
  }
  /// Deletes the window's textures (the current GL context must be the window's), frees the name array
  /// and makes a new one of n names, all 0 so that a later call deletes only names that were filled in.
  /// A count of 0 or less leaves no array and a count of 0.
  void SetTextNum(int n);
};
