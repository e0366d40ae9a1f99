// Drawing of the terrain surface: the mesh in its colour, image or elevation bands as the display switches
// say, the contour lines above it with their labels, and the texture made from the terrain image.

#include <GL/gl.h>

#include <cstdio>

#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/gl_state_guard.h"
#include "scenecore/view/gl_font.h"
#include "scenecore/view/matrix44.h"
#include "utilkit/gl_image.h"
#include "widgetry/planar_functions.h"
#include "widgetry/services.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

/// The display transform of one drawing, in single precision as the contour points are.
struct FloatTransform {
  float offset[3] = {0.0f, 0.0f, 0.0f};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  FloatTransform(const double* o, const double* s) {
    for (int i = 0; i < 3; ++i) {
      if (o != nullptr) offset[i] = static_cast<float>(o[i]);
      if (s != nullptr) scale[i] = static_cast<float>(s[i]);
    }
  }
  /// The display point of a contour point, lifted above the surface.
  CFPoint Map(const CFPoint& p) const {
    return CFPoint(p.x * scale[0] + offset[0], p.y * scale[1] + offset[1],
                   p.z * scale[2] + offset[2] + CGjTerrain3D::kContourLift);
  }
};

}  // namespace

int CGjTerrain3D::CreateTexture() {
  DeleteTexture();
  GLuint name = 0;
  glGenTextures(1, &name);
  m_uTexture = name;
  if (m_strTexture.IsEmpty() || widgetry::if_file_exist(m_strTexture) == 0) {
    DeleteTexture();
    return 0;
  }
  delete m_pImage;
  m_pImage = new CGLImage;
  if (!m_pImage->Create(m_strTexture, GL_RGB)) {
    DeleteTexture();
    delete m_pImage;
    m_pImage = nullptr;
    return 0;
  }
  const BYTE* pixels = m_pImage->GetPixels();
  const int w = m_pImage->GetWidth(), h = m_pImage->GetHeight();
  if (pixels == nullptr || w <= 0 || h <= 0 || m_pImage->GetBitsPerPixel() != 24) return 0;
  // The image's rows are tight (w x 3 bytes): unpack them so, or GL would read past the last row.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glBindTexture(GL_TEXTURE_2D, m_uTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  glPopClientAttrib();
  return 1;
}

void CGjTerrain3D::DrawGL(UINT mode, double* offset, double* scale, int reserved, int highlight) {
  if (mode != GL_RENDER && mode != GL_SELECT) return;
  if (!IsVisable()) return;
  if (g_nTerrainDispMode == kTerrainSurface || g_nTerrainDispMode == kTerrainBoth) {
    m_bHeightColor = g_nTerrainDispType != 0 ? 1 : 0;
    CGjTriMesh::DrawGL(mode, offset, scale, reserved, highlight);
  }
  if (m_pChang != nullptr && mode == GL_RENDER &&
      (g_nTerrainDispMode == kTerrainContour || g_nTerrainDispMode == kTerrainBoth))
    DrawContours(offset, scale);
}

void CGjTerrain3D::DrawContours(const double* offset, const double* scale) {
  model3d::GLStateGuard state(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT, true);
  if (m_pTempMatrix != nullptr) glMultMatrixd(m_pTempMatrix->m_dData);
  if (m_pWorldMatrix != nullptr) glMultMatrixd(m_pWorldMatrix->m_dData);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_LINE_SMOOTH);

  const FloatTransform xf(offset, scale);
  for (const tagContourLine* line : m_vecContour) {
    const size_t n = line->aryPoint.size();
    if (n < 2) continue;
    glLineWidth(line->fLineWidth);
    glColor3fv(line->fColor);
    bool labelled = false;
    CFPoint anchor;
    float angle = 0.0f;
    glBegin(GL_LINES);
    for (size_t i = 0; i + 1 < n; ++i) {
      const CFPoint a = xf.Map(line->aryPoint[i]), b = xf.Map(line->aryPoint[i + 1]);
      glVertex3f(a.x, a.y, a.z);
      glVertex3f(b.x, b.y, b.z);
      if (i == n / 2) {
        labelled = true;
        anchor = a;
        angle = static_cast<float>(widgetry::get_line_angle(a.x, a.y, b.x, b.y) * kDegreesPerRadian);
      }
    }
    glEnd();
    if (!labelled) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", kLabelPrecision, static_cast<double>(line->fLevel));
    G_cGLFont.DrawTextA(anchor.x, anchor.y, anchor.z, text, line->fTextHeight, angle, kLabelWidthFactor, 0.0f, 0.0f,
                        -1, -1);
  }
}
