#include "scenecore/view/gl_pass_scope.h"

#include <GL/gl.h>

#include <exception>

namespace {

GLint IntegerOf(GLenum what) {
  GLint value = 0;
  glGetIntegerv(what, &value);
  return value;
}

/// Pops the matrix stack of `mode` down to `depth` entries.
void PopMatrices(GLenum mode, GLint depth) {
  glMatrixMode(mode);
  GLint now = IntegerOf(mode == GL_MODELVIEW    ? GL_MODELVIEW_STACK_DEPTH
                        : mode == GL_PROJECTION ? GL_PROJECTION_STACK_DEPTH
                                                : GL_TEXTURE_STACK_DEPTH);
  for (; now > depth; --now) glPopMatrix();
}

}  // namespace

CGLPassScope::CGLPassScope()
    : m_nUncaught(std::uncaught_exceptions()),
      m_nMatrixMode(IntegerOf(GL_MATRIX_MODE)),
      m_nModelViewDepth(IntegerOf(GL_MODELVIEW_STACK_DEPTH)),
      m_nProjectionDepth(IntegerOf(GL_PROJECTION_STACK_DEPTH)),
      m_nTextureDepth(IntegerOf(GL_TEXTURE_STACK_DEPTH)),
      m_nAttribDepth(IntegerOf(GL_ATTRIB_STACK_DEPTH)),
      m_nClientAttribDepth(IntegerOf(GL_CLIENT_ATTRIB_STACK_DEPTH)),
      m_nRenderMode(IntegerOf(GL_RENDER_MODE)),
      m_pTextMarks(GLTextMarks()) {}

CGLPassScope::~CGLPassScope() {
  const bool unwinding = std::uncaught_exceptions() > m_nUncaught;
  if (unwinding) {
    // Drawing stopped wherever the exception left it: inside glBegin, or compiling a list.
    glEnd();
    if (IntegerOf(GL_LIST_INDEX) != 0) glEndList();
  }
  // The attributes first: a pushed transform bit brings its matrix mode back with it.
  for (GLint depth = IntegerOf(GL_ATTRIB_STACK_DEPTH); depth > m_nAttribDepth; --depth) glPopAttrib();
  for (GLint depth = IntegerOf(GL_CLIENT_ATTRIB_STACK_DEPTH); depth > m_nClientAttribDepth; --depth)
    glPopClientAttrib();
  PopMatrices(GL_TEXTURE, m_nTextureDepth);
  PopMatrices(GL_PROJECTION, m_nProjectionDepth);
  PopMatrices(GL_MODELVIEW, m_nModelViewDepth);
  glMatrixMode(static_cast<GLenum>(m_nMatrixMode));
  if (IntegerOf(GL_RENDER_MODE) != m_nRenderMode) glRenderMode(static_cast<GLenum>(m_nRenderMode));
  GLTextMarks() = m_pTextMarks;
  if (unwinding) {
    // The errors the closing calls raised where nothing was open (a bounded loop: without a context the
    // answer may never be GL_NO_ERROR).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
  }
}
