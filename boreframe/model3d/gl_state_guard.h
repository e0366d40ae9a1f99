#pragma once
// The GL state bracket of the geology objects' drawing: the attribute groups a drawing changes are pushed
// when the guard is made and popped when it goes out of scope, whatever way the drawing leaves, and so is
// the model-view matrix when the guard was asked to keep it. Internal to the library; a GL context must be
// current and the matrix mode must be GL_MODELVIEW.

#include <GL/gl.h>

namespace model3d {

class GLStateGuard {
 public:
  /// Pushes `attribs` (glPushAttrib) and, with `matrix`, the model-view matrix.
  GLStateGuard(GLbitfield attribs, bool matrix) : m_bMatrix(matrix) {
    glPushAttrib(attribs);
    if (m_bMatrix) glPushMatrix();
  }
  ~GLStateGuard() {
    if (m_bMatrix) glPopMatrix();
    glPopAttrib();
  }
  GLStateGuard(const GLStateGuard&) = delete;
  GLStateGuard& operator=(const GLStateGuard&) = delete;

 private:
  bool m_bMatrix;
};

/// Every group a geology object's render pass may change: textures, enables, depth writes and test,
/// lighting and materials, line width, current colour and normal, hints, blending and the polygon state.
constexpr GLbitfield kRenderAttribs = GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT |
                                      GL_LINE_BIT | GL_CURRENT_BIT | GL_HINT_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT;
/// What a selection pass changes: current state, lighting, line width and enables.
constexpr GLbitfield kSelectAttribs = GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_ENABLE_BIT;

}  // namespace model3d
