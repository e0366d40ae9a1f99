// The strata legend: its layout in rows of boxes and its drawing as a flat GL overlay.

#include "stratomill/strata_legend.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "boreframe/data/geo_stratum.h"
#include "scenecore/view/gl_text.h"

namespace strata_legend {

namespace {
/// A box and the gap to the next one.
constexpr double kBoxPitch = 2.6;
}  // namespace

// The result is at least 1 for any input, so Layout can divide by it. Width 800, margin 20 and box
// width 32 give 760 / 83.2 = 9.13, so 9 boxes. A box width of zero or less returns early, before
// the division.
int Columns(int width, int margin, int boxWidth) {
  if (boxWidth <= 0) return 1;
  const int columns = static_cast<int>(std::floor((width - 2.0 * margin) / (kBoxPitch * boxWidth)));
  return columns < 1 ? 1 : columns;
}

std::vector<Box> Layout(const std::vector<bool>& shown, int left, int bottom, int width, int boxWidth,
                        int boxHeight) {
  const int columns = Columns(width, left, boxWidth);
  // Rounds up, so 10 entries in 4 columns give 3 rows. Hidden entries count too, which keeps the
  // first row at the same height when strata are switched off.
  const int rows = static_cast<int>((shown.size() + columns - 1) / columns);
  std::vector<Box> boxes;
  double x = left;
  int y = bottom + 2 * boxHeight * rows;
  int inRow = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (!shown[i]) continue;
    boxes.push_back({i, static_cast<int>(x), y});
    // The fraction is dropped at every step: from 20 with box width 32, x goes to 103 and then
    // 186, not 186.4.
    x = static_cast<int>(x + kBoxPitch * boxWidth);
    if (++inRow == columns) {
      inRow = 0;
      x = left;
      y -= 2 * boxHeight;
    }
  }
  return boxes;
}

}  // namespace strata_legend

CStrataLegend::~CStrataLegend() {
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
}

void CStrataLegend::SetFont(CDC*, int height, const char* face, int weight, BYTE italic, BYTE underline) {
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
  m_hFont = CreateOverlayFont(height, face, weight, italic, underline);
  // The height may be negative, but Draw subtracts this value to move down, so it has to be
  // positive.
  m_nFontHeight = std::abs(height);
}

void CStrataLegend::Draw(int left, int bottom, int width, int height) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // One unit is one pixel with y up. With near 0 and far -1, z = 0 falls on the near plane, so the
  // boxes pass the depth test enabled below.
  glOrtho(0, width, 0, height, 0, -1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);

  std::vector<bool> shown;
  shown.reserve(m_aDiCeng.size());
  // A null entry counts as hidden, so the loop below can use its stratum unchecked. One flag per
  // entry keeps box.index valid for m_aDiCeng.
  for (const CKvGeoDiCeng* stratum : m_aDiCeng) shown.push_back(stratum != nullptr && stratum->m_bVisible != 0);
  const int w = m_nBoxWidth;
  const int h = m_nBoxHeight;
  // Texture coordinates grow with the box, so the pattern keeps its size: 32 pixels give 0.1875.
  const float texW = 3.0f * w / 512.0f;
  const float texH = 3.0f * h / 512.0f;
  for (const strata_legend::Box& box : strata_legend::Layout(shown, left, bottom, width, w, h)) {
    const CKvGeoDiCeng* stratum = m_aDiCeng[box.index];
    const bool textured = stratum->m_bTexture != 0 && stratum->m_nTextureName != 0;
    if (textured) {
      glBindTexture(GL_TEXTURE_2D, stratum->m_nTextureName);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glEnable(GL_TEXTURE_2D);
      glShadeModel(GL_SMOOTH);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
      // White leaves the texture's own colours unchanged under GL's default modulate mode.
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    } else {
      glDisable(GL_TEXTURE_2D);
      glEnable(GL_COLOR_MATERIAL);
      glColor4f(stratum->m_fColor[0], stratum->m_fColor[1], stratum->m_fColor[2], 0.9f);
    }
    const int x = box.x;
    const int y = box.y;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(x, y);
    glTexCoord2f(0.0f, texH);
    glVertex2i(x, y - h);
    glTexCoord2f(texW, texH);
    glVertex2i(x + w, y - h);
    glTexCoord2f(texW, 0.0f);
    glVertex2i(x + w, y);
    glEnd();
    if (textured) glDisable(GL_TEXTURE_2D);

    glColor3ub(GetRValue(m_crText), GetGValue(m_crText), GetBValue(m_crText));
    DrawTextDCToBMP(x, y - m_nFontHeight - h - 3, static_cast<const char*>(stratum->m_strName), m_hFont, 1);
  }

  glPopAttrib();
  // The matrix mode is not among the saved attributes, so each stack is selected before its pop.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}
