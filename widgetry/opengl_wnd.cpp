/*
 * Replaces the window's texture name array, deleting the old textures first because their names
 * are lost with the array.
 */
#include "widgetry/opengl_wnd.h"

#include <GL/gl.h>

COpenGlWnd::~COpenGlWnd() { delete[] m_pTextNames; }

void COpenGlWnd::SetTextNum(int n) {
  if (m_pTextNames != nullptr && m_nTextNum > 0) glDeleteTextures(m_nTextNum, m_pTextNames);
  delete[] m_pTextNames;
  m_pTextNames = nullptr;
  m_nTextNum = 0;
  if (n <= 0) return;
  m_pTextNames = new uint32_t[static_cast<size_t>(n)]();  // zero-filled: 0 names are never deleted
  m_nTextNum = n;
}
