// The colour legend in its two forms: GDI boxes for device contexts and a GL overlay drawn in window
// pixels (an orthographic projection of the window's size) with bitmap text.

#include "scenecore/view/color_legend.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "platform/ui/dc.h"
#include "scenecore/view/gl_color.h"
#include "scenecore/view/gl_text.h"
#include "widgetry/acad_color.h"

namespace {
/// 1/19 in single precision: the step between two box labels as a fraction of the value range.
constexpr float kLabelStep = 0.05263158f;
}  // namespace

CKvYuTuTuLi::CKvYuTuTuLi()
    : m_fTopValue(100.0f),
      m_fBottomValue(10.0f),
      m_nBoxHeight(20),
      m_nBoxWidth(25),
      m_hFont(nullptr),
      m_crText(RGB(255, 255, 255)) {}

CKvYuTuTuLi::~CKvYuTuTuLi() {
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
}

void CKvYuTuTuLi::SetGLFont(CDC*, int, const char* face, int weight, BYTE italic, BYTE underline) {
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
  m_hFont = CreateOverlayFont(-16, face, weight, italic, underline);
}

// With the constructor's values 100 and 10, box 0 shows 100, box 1 about 95.26 (one step is 90 /
// 19 = 4.74) and box 19 about 10. The step is a rounded constant, so the last value may miss the
// bottom value by a trace that the short label formats hide.
float CKvYuTuTuLi::LabelValue(int k) const {
  return m_fTopValue - (m_fTopValue - m_fBottomValue) * static_cast<float>(k) * kLabelStep;
}

COLORREF CKvYuTuTuLi::BoxColor(int k) {
  int r = 0, g = 0, b = 0;
  Get_AcadRGB(kColorStep * (k + 1), r, g, b);
  return RGB(r, g, b);
}

void CKvYuTuTuLi::DrawMe(HDC hDC, int x, int y) {
  CDC* pDC = CDC::FromHandle(hDC);
  if (pDC == nullptr) return;
  // The text colour, background mode and font are the caller's, so the old ones are kept and put
  // back at the end.
  const COLORREF oldText = pDC->SetTextColor(m_crText);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  CFont font;
  font.CreateFont(12, 0, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, FF_SWISS, "Times New Roman");
  CFont* oldFont = pDC->SelectObject(&font);
  for (int k = 0; k < kBoxCount; ++k) {
    CRect box(x + 2, y + k * m_nBoxHeight, x + 2 + m_nBoxWidth, y + (k + 1) * m_nBoxHeight);
    pDC->Rectangle(&box);
    // This shrinks box itself, and the label position below builds on it: with x = 0 and width 25
    // the outline ends at 27, the inside at 25, and the label starts at 27.
    box.DeflateRect(2, 2);
    pDC->FillSolidRect(&box, BoxColor(k));
    char label[64];
    std::snprintf(label, sizeof label, "%.3G", LabelValue(k));
    pDC->TextOut(box.right + 2, box.top, label, static_cast<int>(std::strlen(label)));
  }
  // The font must leave the context before it can be deleted.
  if (oldFont != nullptr) pDC->SelectObject(oldFont);
  font.DeleteObject();
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldText);
}

void CKvYuTuTuLi::DrawMe(int x, int y, int width, int height) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // One unit is one pixel, with the origin at the bottom left. These planes map z = 0, where
  // glVertex2i puts the boxes, to the near end of the depth range, so under the usual depth setup
  // they lie in front of the scene.
  glOrtho(0.0, width, 0.0, height, 0.0, -1.0);
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);

  float text[3];
  RGBToGLColor(m_crText, text);
  int bottom = height - y - 2;
  for (int k = 0; k < kBoxCount; ++k) {
    // GL counts upwards while y counts down from the top. In a window 600 high with y = 10 and
    // boxes 20 high, box 0 spans 588 down to 568 and box 19 spans 208 down to 188, which puts the
    // title at 168.
    const int top = height - k * m_nBoxHeight - y - 2;
    bottom = top - m_nBoxHeight;
    const COLORREF colour = BoxColor(k);
    glColor4f(GetRValue(colour) / 255.0f, GetGValue(colour) / 255.0f, GetBValue(colour) / 255.0f, 0.9f);
    glBegin(GL_QUADS);
    glVertex2i(x, bottom);
    glVertex2i(x + m_nBoxWidth, bottom);
    glVertex2i(x + m_nBoxWidth, top);
    glVertex2i(x, top);
    glEnd();
    char label[64];
    std::snprintf(label, sizeof label, "%.4G", LabelValue(k));
    // The box colour is still current, so the label colour has to be set again for each box.
    glColor3fv(text);
    DrawTextDCToBMP(x + m_nBoxWidth + 2, bottom + 2, label, m_hFont, 1);
  }
  if (!m_strTitle.IsEmpty()) {
    char title[kTitleBufferSize];
    std::snprintf(title, sizeof title, "%s", static_cast<const char*>(m_strTitle));
    glColor3fv(text);
    DrawTextDCToBMP(x, bottom - m_nBoxHeight, title, m_hFont, 1);
  }

  glPopAttrib();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  // The matrix mode is left at GL_MODELVIEW, whatever it was on entry.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}
