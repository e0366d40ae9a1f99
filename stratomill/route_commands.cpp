// The project edition's route commands of the frame, the cross section at a chainage (35879) and the
// display range around the route (35881), and the view's commands that only their numbers reach (no menu of
// the program lists them): the stratum outlines (35798), the terrain clipping of the shown model (35799),
// pick mode 1 (35800) and the two that do nothing (35809, 35817).

#include <vector>

#include "boreframe/model3d/stratomill_data.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/chainage.h"
#include "stratomill/main_frame.h"
#include "stratomill/small_dialogs.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "widgetry/easy_input.h"

namespace {

// The view's armed operations these commands set.
constexpr int kOpVertical = 1;
constexpr int kOpFreeHole = 6;

/// Pick mode 1 holds point components (basic type 1), shown highlighted while it lasts.
constexpr int kPointType = 1;
constexpr BYTE kPointsHighlighted = 5;

/// Facet angle of the outline search when there is no project to give it (degrees).
constexpr double kDefaultOutlineAngle = 5.0;

}  // namespace

// ---- Frame: cross section by chainage and display range ------------------------------------------------------

void CMainFrame::OnCrossSectionByChainage() {
  CStratomillView* view = MainView();
  int start = 0, end = 0;
  std::vector<OldType::CGeoVector> route;
  if (view == nullptr || !view->ReadRoute(start, end, route)) return;

  double chainage = start;
  CEasyInput input;
  input.AddDouble("里程:", &chainage, "%.0f")->SetLimit(start, end);
  if (input.DoInput("横断面里程", 1, 1, 0) != 1) return;

  CStratomillData* model = CutTarget();
  if (model == nullptr) return;
  model->IniPlane_ShuQie();
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  model->GetExtent(xmin, ymin, zmin, xmax, ymax, zmax);
  const OldType::CGeoVector centre((xmin + xmax) / 2.0, (ymin + ymax) / 2.0, (zmin + zmax) / 2.0);
  // A chainage the route does not reach leaves the plane turned about the centre and moved to the origin.
  const stratomill::RouteStation station = stratomill::LocateChainage(start, route, chainage);
  stratomill::TurnPlaneSquareToRoute(model->m_PlaneCorner, centre, station);
  ArmOperation(kOpVertical);
}

void CMainFrame::OnDisplayRange() {
  if (g_nXiangMu != 2) return;
  // A route file that cannot be read leaves the route empty: the tunnel then only clears the excavation.
  int start = 0, end = 0;
  std::vector<OldType::CGeoVector> route;
  if (CStratomillView* view = MainView()) view->ReadRoute(start, end, route);

  CDlgRouteExtend dlg(this);
  if (dlg.DoModal() != IDOK) return;

  CStratomillData* model = CutTarget();
  if (model == nullptr) return;
  // A route of fewer than two points makes no tunnel, only clears the excavation. The free hole is armed all
  // the same: the right button then finds no excavation to dig, cuts nothing and disarms it.
  model->IniHoleHor(dlg.m_nMode, dlg.m_dDistance, route);
  ArmOperation(kOpFreeHole);
}

// ---- View: the commands reached by their numbers ---------------------------------------------------------------

bool CStratomillView::ShownModelNotSurvey() const {
  const ShownKind kind = ShownModelKind();
  return kind != kShownNone && kind != kShownSurvey;
}

void CStratomillView::OnUpdateShownNotSurvey(CCmdUI* pCmdUI) { pCmdUI->Enable(ShownModelNotSurvey()); }

void CStratomillView::OnUpdateProjectExists(CCmdUI* pCmdUI) { pCmdUI->Enable(g_pGeoInfo != nullptr); }

void CStratomillView::OnFindStrataOutlines() {
  if (!ShownModelNotSurvey()) return;
  const double angle = g_pGeoInfo != nullptr ? g_pGeoInfo->m_dOutlineDist : kDefaultOutlineAngle;
  ShownModel()->FindDiCengOutLine(angle);
  Invalidate(FALSE);
}

void CStratomillView::OnClipByTerrain() {
  if (!ShownModelNotSurvey() || g_pGeoInfo == nullptr) return;
  ShownModel()->AddTerrain(g_pGeoInfo);
  Invalidate(TRUE);
}

void CStratomillView::OnMovePoints() {
  if (!ShownModelNotSurvey()) return;
  m_nPickMode = 1;
  ShownModel()->SetGouJianState(kPointType, kPointsHighlighted);
  Invalidate(FALSE);
}
