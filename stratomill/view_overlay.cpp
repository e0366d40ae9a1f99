// The main view's drawing side: the overlay pass (the armed cut or excavation, the strata legend, the
// water-content legend), the ruler, the legends' fonts and the tooltip's set-up, and printing of a capture
// of the view.

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "boreframe/model3d/stratomill_data.h"
#include "platform/ui/dc.h"
#include "platform/ui/print.h"
#include "scenecore/view/gl_font.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/app_startup.h"
#include "stratomill/main_frame.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"

namespace {

/// Extents below this count as none: such an axis gets its first mark only.
constexpr double kTinyExtent = 1e-5;
/// The width of the printed picture.
constexpr int kPrintWidthMm = 210;

}  // namespace

// ---- First update ----------------------------------------------------------------------------------------------

void CStratomillView::SetUpOverlays() {
  // Without a project the legends get no font here, but the tooltip is set up in either case.
  if (g_pGeoInfo != nullptr) {
    CClientDC dc(this);
    m_StrataLegend.SetFont(&dc, -12, "宋体", 400, 0, 0);
    m_ColorLegend.SetGLFont(&dc, -12, "宋体", 400, 0, 0);
  }
  m_ToolTip.Create(this, 1);
  m_ToolTip.SetNotify(1);
  m_ToolTip.SetBehaviour(17);
  // The view itself is the tool. Its words are chosen by OnToolTipDisplay each time the tip
  // appears, so nothing has to be registered again when the operation or the hot component
  // changes.
  m_ToolTip.AddTool(this, "", nullptr, 0);
  m_ToolTip.SetBorder(RGB(0, 255, 0), 1, 1);
  m_ToolTip.SetSize(0, 10);
  m_ToolTip.SetSize(1, 10);
  m_ToolTip.SetSize(2, 6);
  m_ToolTip.SetSize(3, 6);
  m_ToolTip.SetTransparency(30);
  m_ToolTip.SetTooltipShadow(5, 5, 20, 1, 7, 7);
  m_ToolTip.SetDelayTime(3, 100);
}

// ---- Overlay pass ----------------------------------------------------------------------------------------------

void CStratomillView::DrawFromCommander() {
  // Everything here belongs to the shown model: without one there is no armed shape and no legend of values.
  CStratomillData* model = ShownModel();
  if (model != nullptr) {
    // The numbers are the Operation values of view_mouse.cpp. The free hole (6) and the foundation
    // pit (8) share one drawing.
    switch (m_nOperation) {
      case 1: model->Draw_ShuXiangPingMian(GL_RENDER); break;
      case 2: model->Draw_ShuiPingPingMian(GL_RENDER); break;
      case 3: model->Draw_AnyPlaneMian(GL_RENDER); break;
      case 4: model->Draw_RectHole_SX(GL_RENDER); break;
      case 5: model->Draw_RoundHole_SX(GL_RENDER); break;
      case 6:
      case 8: model->Draw_HoleAny(GL_RENDER); break;
      case 7: model->Draw_3DSObj(GL_RENDER); break;
      default: break;
    }
  }
  CRect client;
  GetClientRect(&client);
  // The strata legend depends only on its switch and is drawn even when no model is shown.
  if (m_bShowLegend) m_StrataLegend.Draw(110, 10, client.Width(), client.Height());
  // The project's borehole and terrain models get no water-content legend. Without a project there
  // is nothing to compare with, and any shown model qualifies.
  const bool valueModel = model != nullptr &&
                          (g_pGeoInfo == nullptr ||
                           (model != g_pGeoInfo->m_pZuanKongData && model != g_pGeoInfo->m_pTerrainData));
  if (m_bShowWaterContent && valueModel) {
    // The range is copied at each pass, so the legend follows whichever model is shown now.
    m_ColorLegend.m_fTopValue = static_cast<float>(model->m_dValueMax);
    m_ColorLegend.m_fBottomValue = static_cast<float>(model->m_dValueMin);
    m_ColorLegend.m_strTitle = "含水量(%)";
    m_ColorLegend.m_crText = 0;
    m_ColorLegend.DrawMe(20, 20, client.Width(), client.Height());
  }
}

// ---- Ruler -----------------------------------------------------------------------------------------------------

std::vector<CStratomillView::RulerMark> CStratomillView::RulerMarks(double cmin, double cmax, double labelScale,
                                                                    double origin) {
  std::vector<RulerMark> marks;
  // Marks lie a tenth of the extent apart, and only the label is scaled and shifted. From 0 to 50
  // the step is 5, giving eleven marks at 0, 5 and so on up to 50; with a label scale of 1 and an
  // origin of 100 the second one reads 105.00.
  const double step = (cmax - cmin) * 0.1;
  // The negated comparison also catches a reversed extent and one that is not a number. Both then
  // get a single mark, and the loop is sure to end.
  const bool single = !(cmax - cmin >= kTinyExtent);
  // The marks are counted from the start so that the steps do not add up rounding errors.
  for (int i = 0;; ++i) {
    const double c = cmin + i * step;
    // The small allowance keeps the last mark when rounding puts it slightly past cmax. For 0 to
    // 50 the mark at 50 passes and the next candidate, 55, ends the loop.
    if (i > 0 && (single || !(c < cmax + kTinyExtent))) break;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", c * labelScale + origin);
    marks.push_back({c, CString(text)});
    if (single) break;
  }
  return marks;
}

void CStratomillView::DrawRuler() {
  CStratomillData* model = ShownModel();
  if (model == nullptr) return;
  double lo[3] = {0, 0, 0};
  double hi[3] = {0, 0, 0};
  model->GetExtent(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  const float h = static_cast<float>(m_nRulerTextSize);
  const double* s = m_dDispScale;
  const double* d = m_dDispOffset;
  // Maps a model coordinate on axis k to the display: at scale 3 and offset 10, a height of -20 is
  // drawn at -50. Labels keep using the unscaled value.
  auto at = [&](int k, double c) { return static_cast<float>(c * s[k] + d[k]); };

  // The saved attributes and matrix are restored at the end in reverse order. A return added in
  // between would have to pop both, or the stacks would fill up over repeated drawings.
  glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
  glDisable(GL_LIGHTING);
  glColor3f(0.1f, 0.1f, 0.1f);
  glPushMatrix();

  // x along the front-bottom edge.
  {
    const float Y = at(1, lo[1]);
    const float Z = at(2, lo[2]);
    // A tick is as long as the gap between two marks, so the ticks join into a continuous line
    // along the axis. An extent of 50 at scale 2 gives marks and ticks of 10 display units; the
    // last tick runs one step past the end. The other two axes work alike.
    const float tick = static_cast<float>((hi[0] - lo[0]) * s[0] * 0.1);
    for (const RulerMark& m : RulerMarks(lo[0], hi[0], m_dCoorFactor, m_dCoorOrigin[0])) {
      const float X = at(0, m.c);
      G_cGLFont.DrawTextA(X, Y - h / 2, Z, m.label, h, 270.0f, 0.7f, 0.0f, 0.0f, -1, -1);
      glBegin(GL_LINES);
      glVertex3f(X, Y, Z);
      glVertex3f(X + tick, Y, Z);
      glEnd();
    }
  }
  // y along the left-bottom edge.
  {
    const float X = at(0, lo[0]);
    const float Z = at(2, lo[2]);
    const float tick = static_cast<float>((hi[1] - lo[1]) * s[1] * 0.1);
    for (const RulerMark& m : RulerMarks(lo[1], hi[1], m_dCoorFactor, m_dCoorOrigin[1])) {
      const float Y = at(1, m.c);
      // The label is moved away from the edge in proportion to its length: six characters at text
      // height 10 shift it by 6 * 10 * 0.35 = 21 units.
      const float n = static_cast<float>(m.label.GetLength());
      G_cGLFont.DrawTextA(X - n * h * 0.35f, Y, Z, m.label, h, 0.0f, 0.7f, 0.0f, 0.0f, -1, -1);
      glBegin(GL_LINES);
      glVertex3f(X, Y, Z);
      glVertex3f(X, Y + tick, Z);
      glEnd();
    }
  }
  // z along the left-front vertical edge.
  {
    const float X = at(0, lo[0]);
    const float Y = at(1, lo[1]);
    const float tick = static_cast<float>((hi[2] - lo[2]) * s[2] * 0.1);
    for (const RulerMark& m : RulerMarks(lo[2], hi[2], m_dCoorFactor, m_dCoorOrigin[2])) {
      const float Z = at(2, m.c);
      const float n = static_cast<float>(m.label.GetLength());
      // For the vertical axis the shift is applied to x and y alike, which moves the label off the
      // edge diagonally.
      G_cGLFont.DrawTextA(X - n * h * 0.35f, Y - n * h * 0.35f, Z, m.label, h, 45.0f, 0.7f, 90.0f, 0.0f, -1, -1);
      glBegin(GL_LINES);
      glVertex3f(X, Y, Z);
      glVertex3f(X, Y, Z + tick);
      glEnd();
    }
  }

  // The project edition's route centre line, read again at each drawing (nothing outside that edition).
  int startChainage = 0, endChainage = 0;
  std::vector<OldType::CGeoVector> route;
  if (ReadRoute(startChainage, endChainage, route))
    DrawRoute(startChainage, endChainage, std::vector<CGeoVertex>(route.begin(), route.end()));

  glPopMatrix();
  glPopAttrib();
}

CString CStratomillView::ChainageLabel(int chainage) {
  char text[64];
  // Thousands go before the plus sign and the remainder after it: 12345 becomes Dgk12+345.
  std::snprintf(text, sizeof text, "Dgk%d+%d", chainage / 1000, chainage % 1000);
  return CString(text);
}

void CStratomillView::DrawRoute(int startChainage, int endChainage, const std::vector<CGeoVertex>& points) {
  const size_t n = points.size();
  // A single point makes no line, and its labels are left out too. From here on, front, back and
  // points[i + 1] are valid.
  if (n < 2) return;
  const float h = static_cast<float>(m_nRulerTextSize);
  glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
  glDisable(GL_LIGHTING);
  glColor3f(0.1f, 0.1f, 0.1f);
  for (size_t i = 0; i + 1 < n; ++i) {
    const CGeoVertex& p = points[i];
    const CGeoVertex& q = points[i + 1];
    // Point size and line width are set outside the glBegin and glEnd pairs because OpenGL rejects
    // such changes between them.
    glPointSize(3.0f);
    glBegin(GL_POINTS);
    glVertex3d(p.x, p.y, p.z);
    glEnd();
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    glVertex3d(p.x, p.y, p.z);
    glVertex3d(q.x, q.y, q.z);
    glEnd();
  }
  const CGeoVertex& first = points.front();
  const CGeoVertex& last = points.back();
  G_cGLFont.DrawTextA(static_cast<float>(first.x), static_cast<float>(first.y), static_cast<float>(first.z),
                      ChainageLabel(startChainage), h, 135.0f, 0.7f, 0.0f, 0.0f, -1, -1);
  G_cGLFont.DrawTextA(static_cast<float>(last.x), static_cast<float>(last.y), static_cast<float>(last.z),
                      ChainageLabel(endChainage), h, 135.0f, 0.7f, 0.0f, 0.0f, -1, -1);
  glPopAttrib();
}

// ---- Printing --------------------------------------------------------------------------------------------------

CRect CStratomillView::PrintRect(int horzRes, int horzSizeMm, int captureWidth, int captureHeight) {
  // Unusable sizes give an empty rectangle, which OnDraw takes as nothing to paint.
  if (horzRes <= 0 || horzSizeMm <= 0 || captureWidth <= 0 || captureHeight <= 0) return CRect(0, 0, 0, 0);
  // Multiplying first matters, since 210 / 300 in integers would be 0. A device 6000 pixels and
  // 300 mm wide gives 6000 * 210 / 300 = 4200 pixels.
  const int width = horzRes * kPrintWidthMm / horzSizeMm;
  // The picture keeps the capture's proportions. The cast avoids an integer division: a capture of
  // 1000 by 500 on a width of 4200 gives a height of 2100, where 500 / 1000 in integers would give
  // 0.
  const int height = static_cast<int>(static_cast<double>(captureHeight) / captureWidth * width);
  return CRect(0, 0, width, height);
}

void CStratomillView::OnPrintCaptured() {
  CRect client;
  GetClientRect(&client);
  // The capture must be taken before printing starts, because OnDraw paints from m_cCapture and
  // not from the model.
  m_cCapture.Capture(m_hDC, client);
  OnFilePrint();
}

void CStratomillView::OnPrintPreviewCaptured() {
  CRect client;
  GetClientRect(&client);
  // As in OnPrintCaptured, the picture has to exist before the preview asks OnDraw for its page.
  m_cCapture.Capture(m_hDC, client);
  OnFilePrintPreview();
}

void CStratomillView::OnUpdatePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(ShownModel() != nullptr); }

BOOL CStratomillView::OnPreparePrinting(CPrintInfo* pInfo) {
  // The page limit is set before DoPreparePrinting so that the print dialog already knows there is
  // just one page.
  pInfo->SetMaxPage(1);
  return DoPreparePrinting(pInfo);
}

void CStratomillView::OnDraw(CDC* pDC) {
  // Screen repaints end here; this method puts something out only for a printing device.
  if (pDC == nullptr || !pDC->IsPrinting()) return;
  const CRect rect = PrintRect(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(HORZSIZE), m_cCapture.GetDIBWidth(),
                               m_cCapture.GetDIBHeight());
  // Nothing captured (or a device without size) prints an empty page rather than dividing by zero.
  if (rect.IsRectEmpty()) return;
  // The frame is drawn first and the picture is then painted into the same rectangle. Drawn
  // afterwards, the rectangle's filled inside would cover the picture.
  pDC->Rectangle(rect);
  CRect dest(rect);
  CRect source(0, 0, m_cCapture.GetDIBWidth(), m_cCapture.GetDIBHeight());
  m_cCapture.Paint(pDC->GetSafeHdc(), nullptr, &dest, &source);
}

void CStratomillView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  // The base class closes the preview first; only then is the project's caption put back on the
  // frame.
  CKvOpenGLView::OnEndPrintPreview(pDC, pInfo, point, pView);
  if (CMainFrame* frame = MainFrame()) frame->ShowProjectCaption();
}
