#pragma once
// Helpers of the editor-bar suites: the pixel of a synthetic mouse message, a borehole's layer records as
// values, the first section band with an editable end and a mouse drag of that end, and the deepest
// borehole of a project.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "boreframe/data/geo_borehole.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/section_editor_bar.h"
#include "widgetry/graph_wnd.h"

namespace editortest {

/// The lParam of a mouse message at pixel p.
inline LPARAM Pixel(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

/// One layer record: stratum, top, bottom.
struct Layer {
  int stratum;
  double top, bottom;
  bool operator==(const Layer& o) const {
    return stratum == o.stratum && std::abs(top - o.top) < 1e-9 && std::abs(bottom - o.bottom) < 1e-9;
  }
};
inline std::ostream& operator<<(std::ostream& os, const Layer& l) {
  return os << "{" << l.stratum << " " << l.top << ".." << l.bottom << "}";
}

inline std::vector<Layer> LayersOf(const CKvGeoZuanKong& zk) {
  std::vector<Layer> out;
  for (const CKvGeoZuanKongDC* dc : zk.m_vecDC) out.push_back({dc->m_nDiCengIndex, dc->m_dTop, dc->m_dBottom});
  return out;
}

/// Selects the project's edges in the bar in turn until the section shows a band with an editable end.
/// \return that band (owned by the section window), or null
inline CGjLinkBand* FirstEditableBand(CPouMianEditBar& bar) {
  const CAppGeoInfo* project = bar.m_pGeoInfo;
  CGraphWnd* wnd = bar.GetSectionWnd();
  if (project == nullptr || wnd == nullptr) return nullptr;
  for (int e = 0; e < static_cast<int>(project->m_vecEdgeZK.size()); ++e) {
    bar.SelectEdge(e);
    for (int i = 0; i < wnd->GetGouJianCount(); ++i) {
      auto* band = dynamic_cast<CGjLinkBand*>(wnd->GetGouJian(i));
      if (band != nullptr && (band->m_bLeftEdit != 0 || band->m_bRightEdit != 0)) return band;
    }
  }
  return nullptr;
}

/// A band's editable end after a drag: its top and bottom point.
struct DraggedEnd {
  CGjLinkBand* band = nullptr;  ///< the band the window dragged, null when no drag started
  CFPoint from;                 ///< the end's top before the drag
  CFPoint top, bottom;          ///< the end after the drag
};

/// Drags the band's editable end with synthetic mouse messages halfway towards the middle of the section.
inline DraggedEnd DragEditableEnd(CGraphWnd& wnd, const CGjLinkBand& band) {
  DraggedEnd out;
  const bool right = band.m_bRightEdit != 0;
  out.from = right ? band.m_ptRightTop : band.m_ptLeftTop;
  const CFPoint to(right ? out.from.x / 2 : (out.from.x + 50) / 2, out.from.y, 0);
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Pixel(wnd.ModelToClient(out.from.x, out.from.y)));
  out.band = dynamic_cast<CGjLinkBand*>(wnd.GetDragGouJian());
  wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Pixel(wnd.ModelToClient(to.x, to.y)));
  wnd.SendMessage(WM_LBUTTONUP, 0, Pixel(wnd.ModelToClient(to.x, to.y)));
  if (out.band != nullptr) {
    const bool draggedRight = out.band->m_bRightEdit != 0;
    out.top = draggedRight ? out.band->m_ptRightTop : out.band->m_ptLeftTop;
    out.bottom = draggedRight ? out.band->m_ptRightBottom : out.band->m_ptLeftBottom;
  }
  return out;
}

/// The corner a dragged end stands for, in plan and elevation: (x, y, top, bottom) as the section editor
/// writes it (an end less than 0.01 thick is written with zero thickness).
inline std::vector<double> CornerOf(const CAppGeoInfo& project, int edge, const DraggedEnd& end) {
  const tagGeoEdgeZK* e = project.m_vecEdgeZK[static_cast<size_t>(edge)];
  const CKvGeoZuanKong* zkL = project.m_vecZuanKong[static_cast<size_t>(e->nZK[0])];
  const CKvGeoZuanKong* zkR = project.m_vecZuanKong[static_cast<size_t>(e->nZK[1])];
  const double s = end.top.x * CPouMianEditBar::kPlanScale;
  const double bottom = end.bottom.y;
  const double top = end.top.y - bottom < 0.01 ? bottom : end.top.y;
  return {zkL->m_dX + s * (zkR->m_dX - zkL->m_dX), zkL->m_dY + s * (zkR->m_dY - zkL->m_dY), top, bottom};
}

/// Index of the borehole whose last layer reaches deepest, -1 without layers.
inline int DeepestBorehole(const CAppGeoInfo& project) {
  int deepest = -1;
  for (size_t i = 0; i < project.m_vecZuanKong.size(); ++i) {
    const CKvGeoZuanKong* zk = project.m_vecZuanKong[i];
    if (!zk->m_vecDC.empty() &&
        (deepest < 0 ||
         zk->m_vecDC.back()->m_dBottom < project.m_vecZuanKong[static_cast<size_t>(deepest)]->m_vecDC.back()->m_dBottom))
      deepest = static_cast<int>(i);
  }
  return deepest;
}

}  // namespace editortest
