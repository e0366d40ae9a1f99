// The cutting plane of a model: its three first positions over the model extent and its drawing.

#include <GL/gl.h>

#include <cstdio>

#include "boreframe/model3d/gl_state_guard.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/space_math.h"
#include "scenecore/view/gl_font.h"

namespace {

/// Margins of the set-ups, as shares of the extent's spans.
constexpr double kUprightMargin = 0.3;
constexpr double kFlatMargin = 0.1;
/// The elevation label: height, width factor, and the turn of the second label.
constexpr float kLabelHeight = 3.0f;
constexpr float kLabelWidth = 0.7f;
constexpr float kLabelTurn = 90.0f;

// Only kHorizontal changes the drawing, by adding the elevation labels; the other two kinds are
// drawn alike.
enum class PlaneKind { kUpright, kHorizontal, kFree };

// Draws the outline, then the filled quad, from the four corners the IniPlane functions store in
// order round the plane. In selection or feedback mode nothing is drawn, so the plane cannot be
// picked.
void DrawPlane(CStratomillData& model, UINT mode, PlaneKind kind) {
  if (mode != GL_RENDER) return;
  const OldType::CGeoVector* c = model.m_PlaneCorner;
  model3d::GLStateGuard guard(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT |
                                  GL_HINT_BIT,
                              true);
  glDisable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  // The scale below also acts on normals, so they must be brought back to unit length or the
  // lighting would change with the display scale.
  glEnable(GL_NORMALIZE);
  glEnable(GL_LIGHTING);
  glScaled(model.m_dScale[0], model.m_dScale[1], model.m_dScale[2]);
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < 4; ++i) glVertex3d(c[i].x, c[i].y, c[i].z);
  glEnd();
  OldType::CGeoVector n;
  CGeoVertex q;
  // The normal comes from corner 0 and its two neighbours; corner 2 is taken to lie in the same
  // plane.
  CKvSpaceMath::PlaneFromPoints(c[0], c[1], c[3], n, q);
  glBegin(GL_QUADS);
  glNormal3d(n.x, n.y, n.z);
  for (int i = 0; i < 4; ++i) glVertex3d(c[i].x, c[i].y, c[i].z);
  glEnd();
  if (kind != PlaneKind::kHorizontal) return;
  // With lighting on, the label colour set by glColor3f would not be used directly.
  glDisable(GL_LIGHTING);
  // A horizontal plane has one elevation, so corner 0 speaks for all four. An elevation exactly on
  // zmin or zmax counts as inside and gets blue.
  const double z = c[0].z;
  const bool outside = z < model.m_Extent.zmin || z > model.m_Extent.zmax;
  if (outside)
    glColor3f(1.0f, 0.0f, 0.0f);
  else
    glColor3f(0.0f, 0.0f, 1.0f);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", z);
  G_cGLFont.DrawTextA(static_cast<float>(c[1].x), static_cast<float>(c[1].y), static_cast<float>(c[1].z), text,
                      kLabelHeight, 0.0f, kLabelWidth, 0.0f, 0.0f, -1, -1);
  G_cGLFont.DrawTextA(static_cast<float>(c[3].x), static_cast<float>(c[3].y), static_cast<float>(c[3].z), text,
                      kLabelHeight, kLabelTurn, kLabelWidth, 0.0f, 0.0f, -1, -1);
}

}  // namespace

// Upright plane along x at the middle of the y range. For x from 0 to 100 and y from 20 to 60, it
// runs from x = -30 to 130 at y = 40. A zero span gets no margin.
void CStratomillData::IniPlane_ShuQie() {
  const OldType::CKvBox3D& e = m_Extent;
  const double dx = e.xmax - e.xmin, dz = e.zmax - e.zmin;
  const double ym = (e.ymin + e.ymax) / 2.0;
  const double x0 = e.xmin - kUprightMargin * dx, x1 = e.xmax + kUprightMargin * dx;
  const double z0 = e.zmin - kUprightMargin * dz, z1 = e.zmax + kUprightMargin * dz;
  m_PlaneCorner[0] = OldType::CGeoVector(x0, ym, z0);
  m_PlaneCorner[1] = OldType::CGeoVector(x1, ym, z0);
  m_PlaneCorner[2] = OldType::CGeoVector(x1, ym, z1);
  m_PlaneCorner[3] = OldType::CGeoVector(x0, ym, z1);
}

// The elevation z is stored as given, not clamped to the extent; DrawPlane shows an outside value
// by a red label.
void CStratomillData::IniPlane_PingQie(double z) {
  const OldType::CKvBox3D& e = m_Extent;
  const double dx = e.xmax - e.xmin, dy = e.ymax - e.ymin;
  const double x0 = e.xmin - kFlatMargin * dx, x1 = e.xmax + kFlatMargin * dx;
  const double y0 = e.ymin - kFlatMargin * dy, y1 = e.ymax + kFlatMargin * dy;
  m_PlaneCorner[0] = OldType::CGeoVector(x0, y0, z);
  m_PlaneCorner[1] = OldType::CGeoVector(x1, y0, z);
  m_PlaneCorner[2] = OldType::CGeoVector(x1, y1, z);
  m_PlaneCorner[3] = OldType::CGeoVector(x0, y1, z);
}

// Tilted plane: the low-y edge lies at the bottom and the high-y edge at the top, both parallel to
// x. With y from 0 to 50 and z from 0 to 20, it rises from (y, z) = (-5, -2) to (55, 22).
void CStratomillData::IniAnyPlane_Qie() {
  const OldType::CKvBox3D& e = m_Extent;
  const double dx = e.xmax - e.xmin, dy = e.ymax - e.ymin, dz = e.zmax - e.zmin;
  const double x0 = e.xmin - kFlatMargin * dx, x1 = e.xmax + kFlatMargin * dx;
  const double y0 = e.ymin - kFlatMargin * dy, y1 = e.ymax + kFlatMargin * dy;
  const double z0 = e.zmin - kFlatMargin * dz, z1 = e.zmax + kFlatMargin * dz;
  m_PlaneCorner[0] = OldType::CGeoVector(x0, y0, z0);
  m_PlaneCorner[1] = OldType::CGeoVector(x1, y0, z0);
  m_PlaneCorner[2] = OldType::CGeoVector(x1, y1, z1);
  m_PlaneCorner[3] = OldType::CGeoVector(x0, y1, z1);
}

void CStratomillData::Draw_ShuXiangPingMian(UINT mode) { DrawPlane(*this, mode, PlaneKind::kUpright); }

void CStratomillData::Draw_ShuiPingPingMian(UINT mode) { DrawPlane(*this, mode, PlaneKind::kHorizontal); }

void CStratomillData::Draw_AnyPlaneMian(UINT mode) { DrawPlane(*this, mode, PlaneKind::kFree); }
