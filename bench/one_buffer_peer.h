#pragma once
// The plain reference of a redraw of the main view: the triangles of the shown model put into one
// interleaved vertex array (colour, normal, position, as GL_C4F_N3F_V3F lays it out, built before timing)
// and drawn with one glDrawArrays in the view's window and context, with the view's camera and lights and
// the look of a lit solid, at the model's display offset and scale; then finished and swapped. The array
// may be put into a buffer object first (PeerBufferObject), as the columns of a model are.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "boreframe/model3d/stratomill_data.h"
#include "platform/ui/gl_context.h"
#include "scenecore/view/camera.h"
#include "stratomill/stratomill_view.h"

namespace bench {

/// One corner of the peer's buffer as GL_C4F_N3F_V3F lays it out.
struct PeerCorner {
  GLfloat c[4], n[3], v[3];
};

/// Appends the triangle a, b, c (model coordinates) in the colour, with the unit normal of its corner order
/// (computed here in double).
inline void AddPeerTriangle(std::vector<PeerCorner>& buffer, const double a[3], const double b[3], const double c[3],
                            const float colour[3]) {
  const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& k : n) k = len > 0.0 ? k / len : 0.0;
  for (const double* p : {a, b, c})
    buffer.push_back(PeerCorner{{colour[0], colour[1], colour[2], 1.0f},
                                {static_cast<GLfloat>(n[0]), static_cast<GLfloat>(n[1]), static_cast<GLfloat>(n[2])},
                                {static_cast<GLfloat>(p[0]), static_cast<GLfloat>(p[1]), static_cast<GLfloat>(p[2])}});
}

/// The peer's buffer put into a buffer object of the current context's share group, for as long as it lives
/// (or until Release).
class PeerBufferObject {
 public:
  explicit PeerBufferObject(const std::vector<PeerCorner>& buffer) {
    glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.size() * sizeof(PeerCorner)), buffer.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  PeerBufferObject(const PeerBufferObject&) = delete;
  PeerBufferObject& operator=(const PeerBufferObject&) = delete;
  ~PeerBufferObject() { Release(); }
  void Release() const {
    if (name != 0) glDeleteBuffers(1, &name);
    name = 0;
  }
  mutable GLuint name = 0;
};

/// The material of the borehole columns: colour on the front faces' ambient and diffuse, a specular
/// highlight.
struct ColumnMaterial {
  float specular = 0.0f, shininess = 0.0f;
};

/// The look of a lit solid (one-sided and culled, or lit on both sides with the columns' material as the
/// borehole columns are) and one draw of the whole buffer at the model's display offset and scale, from the
/// buffer object `object` when it is not 0 (holding `buffer`).
inline void DrawOneBuffer(const std::vector<PeerCorner>& buffer, const CStratomillData& model, bool twoSided,
                          ColumnMaterial material = ColumnMaterial(), GLuint object = 0) {
  glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_POLYGON_BIT);
  glPushMatrix();
  glTranslated(model.m_dOffset[0], model.m_dOffset[1], model.m_dOffset[2]);
  glScaled(model.m_dScale[0], model.m_dScale[1], model.m_dScale[2]);
  if (twoSided) {
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    const float specular[4] = {material.specular, material.specular, material.specular, 1.0f};
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, material.shininess);
  } else {
    glEnable(GL_CULL_FACE);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
  }
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_SMOOTH);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  if (object != 0) glBindBuffer(GL_ARRAY_BUFFER, object);
  glInterleavedArrays(GL_C4F_N3F_V3F, 0, object != 0 ? nullptr : buffer.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(buffer.size()));
  if (object != 0) glBindBuffer(GL_ARRAY_BUFFER, 0);
  glPopClientAttrib();
  glPopMatrix();
  glPopAttrib();
}

/// The scene pass of the view (its camera, DrawScene with its lights and the model's drawing pass) or the
/// peer's `draw`, left in the back buffer: cleared, camera positioned, drawn, finished.
template <class Draw>
void ScenePass(CStratomillView* view, bool ours, Draw draw) {
  wglMakeCurrent(view->GetViewDC(), view->GetGLContext());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  view->GetCamera()->PositionCamera();
  if (ours)
    view->DrawScene(GL_RENDER, 0);
  else
    draw();
  glFinish();
}

/// The peer's whole frame in the view's window: its draw, then the swap. \return milliseconds.
template <class Draw>
double PeerFrame(CStratomillView* view, Draw draw) {
  const auto t0 = std::chrono::steady_clock::now();
  ScenePass(view, false, draw);
  ::SwapBuffers(view->GetViewDC());
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

/// The back buffer's pixels (RGB, the viewport).
inline std::vector<GLubyte> ReadBack() {
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  std::vector<GLubyte> px(static_cast<size_t>(vp[2]) * vp[3] * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(vp[0], vp[1], vp[2], vp[3], GL_RGB, GL_UNSIGNED_BYTE, px.data());
  return px;
}

}  // namespace bench
