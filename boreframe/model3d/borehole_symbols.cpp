// Plan symbols and column sketches of a borehole, drawn into a plan drawing builder.

#include <cmath>
#include <cstdio>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/liquefaction_map.h"
#include "widgetry/dxf_builder.h"

namespace {

constexpr double kSin45 = 0.70710678118654752;

/// Liquefaction grade text of the index: the limits 15, 5 and 0 are exceeded only beyond the margin; a negative
/// index is "not determined".
const char* GradeText(double l) {
  const char* text = "不液化";
  // Tested from the highest limit down, so that the first match is the worst grade reached. An
  // index of exactly 15 does not pass 15 plus the margin and falls through to the second test.
  if (l > 15.0 + model3d::kYeHuaLimitMargin) {
    text = "严重液化";
  } else if (l > 5.0 + model3d::kYeHuaLimitMargin) {
    text = "中等液化";
  } else if (l > 0.0 + model3d::kYeHuaLimitMargin) {
    text = "轻微液化";
  }
  if (l < 0) text = "未判别";
  return text;
}

void Symbol(CBase_SGT* sgt, const CString& kind, float X, float Y) {
  const float r = 1.2f, t = 0.2f, g = r + t;
  // This kind is drawn without the ring and returns early; any other kind, even one not listed,
  // gets the ring below and then its own filling, if it has one.
  if (kind == "载荷试验点") {
    const float s = 1.2f;
    sgt->Draw_Pline(X - s, Y + s, X + s, Y + s, t, t, 1.0f);
    sgt->Draw_Pline(X - 0.7f * s, Y + s, X, Y, t, t, 1.0f);
    sgt->Draw_Pline(X + 0.7f * s, Y + s, X, Y, t, t, 1.0f);
    sgt->Draw_Pline(X, Y + s, X, Y - 1.2f, t, t, 1.0f);
    sgt->Draw_Pline(X - 0.3f * s, Y - s, X + 0.3f * s, Y - s, t, t, 1.0f);
    return;
  }
  sgt->Draw_DoNut(X, Y, r, g);
  if (kind == "取土标贯钻孔") {
    const float gs = static_cast<float>(g * kSin45);
    // Six points at distance g from the centre, from the left through the bottom and the right to
    // the top. They span 270 degrees, so the five wedges to the centre leave the upper left
    // quarter open.
    const float pts[6][2] = {{X - g, Y}, {X, Y - g}, {X + gs, Y - gs}, {X + g, Y}, {X + gs, Y + gs}, {X, Y + g}};
    for (int i = 0; i < 5; ++i)
      sgt->Draw_Solid(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], X, Y, X, Y);
  } else if (kind == "静力触探试验孔") {
    const float ax = X - 2 * g / 3, ay = Y + g / 2, bx = X, by = Y - g + t, cx = X + 2 * g / 3, cy = Y + g / 2;
    sgt->Draw_Pline(ax, ay, bx, by, t, t, 1.0f);
    sgt->Draw_Pline(bx, by, cx, cy, t, t, 1.0f);
    sgt->Draw_Pline(cx, cy, ax, ay, t, t, 1.0f);
  } else if (kind == "圆锥动力触探试验孔") {
    sgt->Draw_Solid(X - g, Y, X, Y - g, X + g, Y, X + g, Y);
  } else if (kind == "十字板剪切试验孔") {
    sgt->Draw_Pline(X - 1.2f, Y, X + 1.2f, Y, t, t, 1.0f);
    sgt->Draw_Pline(X, Y - 1.2f, X, Y + 1.2f, t, t, 1.0f);
  }
}

}  // namespace

void CKvGeoZuanKong::DrawPingMianTu(CBase_SGT* sgt, double dx, double dy, int mode) const {
  if (sgt == nullptr) return;
  sgt->Push_ENV();
  // The offsets are added in double and only the sum becomes a float. Near 500000 a float moves in
  // steps of 0.03125, so 500000.26 rounded first and then shifted by -500000 would give 0.25 and
  // not 0.26.
  const double X = m_dX + dx, Y = m_dY + dy;
  const float fx = static_cast<float>(X), fy = static_cast<float>(Y);
  Symbol(sgt, m_strType, fx, fy);
  char text[128];
  if (mode == 0) {
    const double h = 1.2;
    sgt->Draw_Pline(static_cast<float>(X - 6.0), fy, static_cast<float>(X - 1.2), fy, 0.1f, 0.1f, 1.0f);
    // The text starts 0.84 left of the line's middle: X - 3.6 becomes X - 4.44.
    sgt->Draw_Text(static_cast<float>((X - 6.0 + X - 1.2) / 2 - 0.7 * h), static_cast<float>(Y + 0.25),
                   static_cast<float>(h), 0, m_strName);
    std::snprintf(text, sizeof text, "%.2f", m_dDepth);
    sgt->Draw_Text(static_cast<float>(X - 5.4), static_cast<float>(Y - 1.3), static_cast<float>(h), 0, text);
    sgt->Draw_Pline(static_cast<float>(X + 1.2), fy, static_cast<float>(X + 6.0), fy, 0.1f, 0.1f, 1.0f);
    std::snprintf(text, sizeof text, "%.2f", m_dLevel);
    sgt->Draw_Text(static_cast<float>(X + 1.8), static_cast<float>(Y + 0.25), static_cast<float>(h), 0, text);
    // A missing water level is stored as a special number; it is recognised within a tolerance and
    // a word is printed in place of the figure.
    if (std::fabs(m_dWaterLevel - kNoWaterLevel) <= kNoWaterLevelTolerance)
      std::snprintf(text, sizeof text, "%s", "无");
    else
      std::snprintf(text, sizeof text, "%.2f", m_dWaterLevel);
    sgt->Draw_Text(static_cast<float>(X + 1.8), static_cast<float>(Y - 1.2), 1.1f, 0, text);
  } else {
    sgt->Draw_Pline(static_cast<float>(X + 1.2), fy, static_cast<float>(X + 9.0), fy, 0.1f, 0.1f, 1.0f);
    sgt->Draw_Text(static_cast<float>(X + 3.0), static_cast<float>(Y + 0.1), 1.8f, 0, m_strName);
    sgt->Draw_Text(static_cast<float>(X + 3.0), static_cast<float>(Y - 1.8), 1.7f, 0, GradeText(m_dYeHua));
  }
  sgt->Pop_ENV();
}

void CKvGeoZuanKong::DrawZhuZhuangJT(CBase_SGT* sgt, const CKvGeoDiCengList& strata, double x, double dz, double dx,
                                     double dy, double unit) const {
  if (sgt == nullptr || m_vecDC.empty()) return;
  sgt->Push_ENV();
  // For x = 10 and unit = 1 the column runs from 8 to 12 with text height 1.6; the ticks run from
  // 12.4 to 14 and their figures are placed at 14.4.
  const double w = 2 * unit, x0 = x - w, x1 = x + w, h = 0.8 * w;
  double top = m_dLevel + dz;
  char text[128];
  auto tick = [&](double z) {
    sgt->SetCurColor(0);
    sgt->Draw_Line(static_cast<float>(x1 + 0.2 * w), static_cast<float>(z), static_cast<float>(x1 + w),
                   static_cast<float>(z), 1.0f);
    std::snprintf(text, sizeof text, "%.3f", z);
    sgt->Draw_Text(static_cast<float>(x1 + 1.2 * w), static_cast<float>(z), static_cast<float>(h), 0, text);
  };
  tick(top);
  std::snprintf(text, sizeof text, "(%.0f,%.0f)", m_dX + dx, m_dY + dy);
  sgt->Draw_Text(static_cast<float>(x0), static_cast<float>(top + 1.5 * h), static_cast<float>(h), 0, text);
  for (const CKvGeoZuanKongDC* dc : m_vecDC) {
    const int idx = dc->m_nDiCengIndex;
    // The range is tested before the element is read; a null entry counts as unknown as well.
    const bool known = idx >= 0 && idx < static_cast<int>(strata.size()) && strata[static_cast<size_t>(idx)];
    // The colour must be set again for every layer, because tick() leaves colour 0 behind.
    sgt->SetCurColor(known ? strata[static_cast<size_t>(idx)]->m_nAcadColor : kSketchUnknownColor);
    const double bottom = dc->m_dBottom;
    sgt->Draw_Solid(static_cast<float>(x0), static_cast<float>(top), static_cast<float>(x1), static_cast<float>(top),
                    static_cast<float>(x0), static_cast<float>(bottom), static_cast<float>(x1),
                    static_cast<float>(bottom));
    // A layer record supplies just its bottom here, so its top is the bottom of the layer before;
    // the layers must be listed from the collar downward.
    top = bottom;
    tick(bottom);
  }
  sgt->Pop_ENV();
}
