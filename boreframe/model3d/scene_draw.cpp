// Drawing of the imported building scene: each mesh's recorded faces as lit triangles.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "boreframe/model3d/building_scene.h"
#include "boreframe/model3d/gl_state_guard.h"

void CSBObjMesh::DrawMe(UINT mode) {
  // In selection or feedback mode the mesh issues no geometry, so it yields no pick hits.
  if (mode != GL_RENDER) return;
  model3d::GLStateGuard state(
      GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_HINT_BIT, false);
  glDisable(GL_CULL_FACE);
  // With culling off both sides show; back faces are lit with the reversed normal.
  glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  // The scene's glScalef also distorts normals; without renormalizing, the brightness would change
  // with the scale.
  glEnable(GL_NORMALIZE);
  glEnable(GL_LIGHTING);
  const int n = static_cast<int>(m_vecVertex.size());
  // The shortest of the three index arrays bounds the loop, so f is valid in each.
  const size_t faces = std::min(m_vecFaceA.size(), std::min(m_vecFaceB.size(), m_vecFaceC.size()));
  for (size_t f = 0; f < faces; ++f) {
    const int ia = m_vecFaceA[f], ib = m_vecFaceB[f], ic = m_vecFaceC[f];
    if (ia < 0 || ia >= n || ib < 0 || ib >= n || ic < 0 || ic >= n) continue;
    const CGeoVertex& p = m_vecVertex[static_cast<size_t>(ia)];
    const CGeoVertex& q = m_vecVertex[static_cast<size_t>(ib)];
    const CGeoVertex& r = m_vecVertex[static_cast<size_t>(ic)];
    const double ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z;
    const double vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
    // Cross product (q - p) x (r - p), so winding sets the side: (0,0,0), (1,0,0), (0,1,0) give
    // (0,0,1).
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A zero-area face keeps the zero normal instead of dividing by zero.
    if (len > 0.0) nx /= len, ny /= len, nz /= len;
    glBegin(GL_TRIANGLES);
    glNormal3d(nx, ny, nz);
    glVertex3d(p.x, p.y, p.z);
    glVertex3d(q.x, q.y, q.z);
    glVertex3d(r.x, r.y, r.z);
    glEnd();
  }
}

void CLoad3DSToSBObj::DrawMe(UINT mode) {
  glPushMatrix();
  // Scales every mesh about the scene's origin; the pop below restores the caller's matrix.
  glScalef(static_cast<float>(m_dScaleX), static_cast<float>(m_dScaleY), static_cast<float>(m_dScaleZ));
  for (CSBObjMesh* mesh : m_vecMesh) mesh->DrawMe(mode);
  glPopMatrix();
}
