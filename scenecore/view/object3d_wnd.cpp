// The 3D object window: one display list drawn by the object itself.

#include "scenecore/view/object3d_wnd.h"

#include "scenecore/view/dxf_painter_option.h"
#include "widgetry/gl_display.h"

C3DObjectWnd::C3DObjectWnd() { m_nListCount = 1; }

C3DObjectWnd::~C3DObjectWnd() = default;

int C3DObjectWnd::BuildListDxf() {
  if (m_pObject == nullptr) return 0;
  // Without a current context nothing is compiled, yet the result is still 1; m_bListBuilt keeps
  // its earlier value, and DrawScene goes by that flag.
  if (!MakeCurrent()) return 1;
  if (m_bListBuilt) glDeleteLists(static_cast<GLuint>(m_nListBase), 1);
  m_nListBase = static_cast<int>(glGenLists(1));
  BeginCompile();
  glNewList(static_cast<GLuint>(m_nListBase), GL_COMPILE);
  glInitNames();
  // The push and pop are recorded in the list too, so each replay restores the enable flags the
  // object changes.
  glPushAttrib(GL_ENABLE_BIT);
  m_pObject->DrawMe_3D_OpenGL();
  glPopAttrib();
  glEndList();
  m_bListBuilt = 1;
  EndCompile();
  return 1;
}

void C3DObjectWnd::FitToScene() {
  if (m_pObject == nullptr) return;
  m_cCamera.FitBounds(m_pObject->m_fMin[0], m_pObject->m_fMin[1], m_pObject->m_fMin[2], m_pObject->m_fMax[0],
                      m_pObject->m_fMax[1], m_pObject->m_fMax[2]);
}

void C3DObjectWnd::DrawScene(GLenum) {
  if (m_pObject == nullptr) return;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // An armed or dragged zoom window keeps the full list even with the option on, as does picking.
  // When neither branch applies, nothing is drawn.
  if (G_cPainterGLOption.m_bSimplifyOnMove && m_nMouseAction != DXFWND_ACTION_NONE &&
      m_nMouseAction != DXFWND_ACTION_ZOOMWINDOW_DRAG && m_nMouseAction != DXFWND_ACTION_ZOOMWINDOW_ARMED &&
      !m_bSelect)
    DrawExtentBox(m_pObject->m_fMin, m_pObject->m_fMax);
  else if (m_bListBuilt)
    glCallList(static_cast<GLuint>(m_nListBase));
  glPopMatrix();
}
