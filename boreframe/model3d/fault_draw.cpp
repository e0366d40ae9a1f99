// Drawing of a fault surface: a red two-sided surface, its boundary in thick red lines and the fault's
// name at the boundary's highest point.

#include <GL/gl.h>

#include "boreframe/data/geo_fault.h"
#include "boreframe/model3d/gj_fault3d.h"
#include "boreframe/model3d/gl_state_guard.h"
#include "scenecore/view/gl_text.h"
#include "scenecore/view/matrix44.h"

namespace {

constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kSpecular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
constexpr float kNoEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kShininess = 128.0f;
constexpr float kBoundaryWidth = 3.0f;

}  // namespace

// The transforms are used in two ways. Offset and scale are applied to each vertex on the CPU,
// while the component's matrices go onto the GL matrix stack, so a vertex is scaled and offset
// first.
void CGjFault3D::DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) {
  if (mode != GL_RENDER && mode != GL_SELECT) return;
  if (!IsVisable() || m_pFault == nullptr || m_pGeoInfo == nullptr) return;
  // Selection leaves before the state guard and the matrices below are set up, so the base mesh
  // does its whole pick drawing itself.
  if (mode == GL_SELECT) {
    CGjTriMesh::DrawGL(mode, offset, scale, reserved, highlight);
    return;
  }
  // A null offset or scale falls back to 0 and 1, which makes the mapping the identity.
  double o[3] = {0.0, 0.0, 0.0}, s[3] = {1.0, 1.0, 1.0};
  for (int i = 0; i < 3; ++i) {
    if (offset != nullptr) o[i] = offset[i];
    if (scale != nullptr) s[i] = scale[i];
  }
  // Scale comes before offset: x = 10 with scale 2 and offset 5 gives 25. Surface, rings and name
  // anchor share this mapping, so they stay aligned.
  auto map = [&](const CDPoint& p, double v[3]) {
    v[0] = p.x * s[0] + o[0], v[1] = p.y * s[1] + o[1], v[2] = p.z * s[2] + o[2];
  };

  model3d::GLStateGuard state(model3d::kRenderAttribs, true);
  // GL multiplies on the right, so a vertex passes through the world matrix first and the
  // temporary matrix second.
  if (m_pTempMatrix != nullptr) glMultMatrixd(m_pTempMatrix->m_dData);
  if (m_pWorldMatrix != nullptr) glMultMatrixd(m_pWorldMatrix->m_dData);

  // Culling must be off, or the two-sided lighting set next would have no back faces to light.
  glDisable(GL_CULL_FACE);
  glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kRed);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kRed);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kSpecular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, kShininess);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kNoEmission);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  // With lighting off the materials above have no effect, and the colour comes from glColor alone.
  if (m_bHeightColor != 0) {
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColor3fv(m_fColor);
  } else {
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
  }

  glBegin(GL_TRIANGLES);
  for (int i = 0; i < m_aryTri.GetSize(); ++i) {
    const CGjTri3D* t = m_aryTri[i];
    // An incomplete triangle is skipped before any vertex is sent, because GL_TRIANGLES groups
    // vertices by threes and a partial one would shift all that follow.
    if (t == nullptr || t->m_pPt[0] == nullptr || t->m_pPt[1] == nullptr || t->m_pPt[2] == nullptr) continue;
    glNormal3dv(t->m_dNormal);
    for (int k = 0; k < 3; ++k) {
      double v[3];
      map(t->m_pPt[k]->m_Point, v);
      glVertex3dv(v);
    }
  }
  glEnd();

  glDisable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  // The anchor starts at the bottom of the extent, so a ring point above zmin takes over.
  double anchor[3] = {m_Extent.xmax * s[0] + o[0], m_Extent.ymax * s[1] + o[1], m_Extent.zmin * s[2] + o[2]};

  glEnable(GL_LINE_SMOOTH);
  glColor3f(1.0f, 0.0f, 0.0f);
  glLineWidth(kBoundaryWidth);
  glBegin(GL_LINES);
  for (const tagOutLineRing* ring : m_vecOutLine) {
    const size_t n = ring->m_vecPt.size();
    for (size_t j = 0; j < n; ++j) {
      const CGjPoint3D* p = ring->m_vecPt[j];
      // The modulo closes the ring: with n = 4, j = 3 joins point 3 to point 0.
      const CGjPoint3D* q = ring->m_vecPt[(j + 1) % n];
      if (p == nullptr || q == nullptr) continue;
      double a[3], b[3];
      map(p->m_Point, a);
      map(q->m_Point, b);
      glVertex3dv(a);
      glVertex3dv(b);
      // Heights are compared after mapping, and the strict test keeps the first of several equally
      // high points.
      if (a[2] > anchor[2]) anchor[0] = a[0], anchor[1] = a[1], anchor[2] = a[2];
      if (b[2] > anchor[2]) anchor[0] = b[0], anchor[1] = b[1], anchor[2] = b[2];
    }
  }
  glEnd();

  glColor3f(0.0f, 0.0f, 0.0f);
  // This translation must follow the last vertex, since it would move the surface and lines too.
  glTranslatef(static_cast<float>(anchor[0]), static_cast<float>(anchor[1]), static_cast<float>(anchor[2]));
  DrawTextDCToBMP(0, 0, m_pFault->m_strName, nullptr, 1);
}
