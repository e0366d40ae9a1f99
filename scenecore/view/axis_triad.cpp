/*
 * Draws three labelled lines as an overlay with its own projection, so their size follows the
 * shorter side of the picture and not the scene's zoom. Both matrix stacks and the attributes are
 * pushed first and popped in reverse order, and GL_MODELVIEW is the matrix mode on return.
 */
#include "scenecore/view/axis_triad.h"

#include <algorithm>

#include "platform/ui/gdi.h"
#include "scenecore/view/gl_text.h"

void DrawAxisTriad(int width, int height, double turnX, double turnY, double turnZ, const float rgb[3],
                   GLbitfield attribs, bool smoothPoints) {
  const double w = std::max(width, 1), h = std::max(height, 1);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The longer side is widened to keep units square: 200 x 100 pixels gives x from -100 to 100 and
  // y from -50 to 50.
  if (h < w)
    glOrtho(-50.0 * w / h, 50.0 * w / h, -50.0, 50.0, -14.0, 14.0);
  else
    glOrtho(-50.0, 50.0, -50.0 * h / w, 50.0 * h / w, -14.0, 14.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glPushAttrib(attribs | GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  if (smoothPoints) glEnable(GL_POINT_SMOOTH);
  if (h < w)
    glTranslated(7.0 - 50.0 * w / h, -43.0, 0.0);
  else
    glTranslated(-43.0, 7.0 - 50.0 * h / w, 0.0);
  // GL applies the last call first: a vertex turns about z, then y, then x, and is moved to the
  // corner last.
  glRotated(turnX, 1.0, 0.0, 0.0);
  glRotated(-turnY, 0.0, 1.0, 0.0);
  glRotated(turnZ, 0.0, 0.0, 1.0);

  glColor3fv(rgb);
  glBegin(GL_LINES);
  glVertex3d(0, 0, 0);
  glVertex3d(7, 0, 0);
  glVertex3d(0, 0, 0);
  glVertex3d(0, 7, 0);
  glVertex3d(0, 0, 0);
  glVertex3d(0, 0, 7);
  glEnd();

  CFont font;
  font.CreateFont(24, 0, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, FF_SWISS, "Times New Roman");
  const struct {
    double x, y, z;
    const char* text;
  } labels[3] = {{7, 0, 0, "x"}, {0, 7, 0, "z"}, {0, 0, 7, "y"}};
  for (const auto& label : labels) {
    glPushMatrix();
    glTranslated(label.x, label.y, label.z);
    DrawTextDCToBMP(0, 0, label.text, static_cast<HFONT>(font.GetSafeHandle()), 0);
    glPopMatrix();
  }
  font.DeleteObject();
  // If `attribs` includes the matrix mode, the mode saved was GL_MODELVIEW, so the next pop still
  // takes from that stack.
  glPopAttrib();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}
