// The view's site levelling and foundation pit. Both let the user draw a closed polygon on the site plan
// (survey coordinates). The levelling clips the range by the site outline in model coordinates and gives
// each piece to the shown model's cut and fill in world coordinates (model coordinates plus the view's
// display offset), then shows the volume table. The pit outline goes to the shown model's excavation in
// world coordinates as well; the view then digs it with the right button.

#include "boreframe/data/geo_stratum.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "scenecore/meshing/polygon_set.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/plan_draw_dialog.h"
#include "stratomill/small_dialogs.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "widgetry/easy_input.h"

namespace {

/// The armed operation of the foundation pit.
constexpr int kOpFoundationPit = 8;
/// The default level lies this far below the model's top (levelling) ...
constexpr double kLevelBelowTop = 1.0;
/// ... and the default pit bottom this far.
constexpr double kPitBelowTop = 10.0;

/// The highest elevation of the model.
double TopOf(CStratomillData* model) {
  model->CalExtent();
  return model->m_Extent.zmax;
}

}  // namespace

const char* const CStratomillView::kTooFewVertices = "区域顶点数不能小于3个!";

int CStratomillView::LevelSite() {
  CStratomillData* model = ShownModel();
  if (g_pGeoInfo == nullptr || model == nullptr) return 0;
  CDlgPlanDraw dlg;
  dlg.m_nMode = 1;
  dlg.m_pGeoInfo = g_pGeoInfo;
  dlg.m_pModel = model;
  if (dlg.DoModal() != IDOK) return 0;
  const CGeoPolygon& range = dlg.m_Polygon;
  if (range.GetVertexCount() < 3) {
    platform::Ui().MessageBox(kTooFewVertices, "提示", MB_OK);
    return 0;
  }

  // The outline and the range, both in model coordinates.
  const double x0 = g_pGeoInfo->m_dX0, y0 = g_pGeoInfo->m_dY0;
  CKvPolygonSet outline, drawn, pieces;
  outline.Add_Polygon(g_pGeoInfo->m_cOutline, 0);
  CGeoPolygon reduced;
  for (const CGeoVertex& v : range.GetVertices()) reduced.AddVertex(CGeoVertex(v.x - x0, v.y - y0, 0.0));
  drawn.Add_Polygon(reduced, 0);
  PolyA_InterSect_PolyB(outline, drawn, pieces);

  double level = TopOf(model) - kLevelBelowTop;
  CEasyInput input;
  input.AddDouble("场地高程(m)", &level, "%.2f");
  if (input.DoInput("场地高程", 1, 1, 0) != 1) return 0;

  for (CKvGeoDiCeng* stratum : g_pGeoInfo->m_vecDiCeng)
    if (stratum != nullptr) stratum->m_dVolume = 0.0;
  double fill = 0.0;
  for (int i = 0; i < pieces.Get_PolygonCount(); ++i) {
    if (pieces.IsPolygoniHole(i)) continue;
    CGeoPolygon world;
    for (int j = 0; j < pieces.Get_Polygoni_Vertex_Count(i); ++j) {
      double x = 0.0, y = 0.0;
      pieces.Get_Polygoni_Vertexj_XY(i, j, x, y);
      world.AddVertex(CGeoVertex(x + m_dDispOffset[0], y + m_dDispOffset[1], 0.0));
    }
    const double piece = model->CalTianWaFang(g_pGeoInfo, world, level);
    if (piece < 0.0) return 0;  // the piece could not be meshed (it said so): no table of a partial result
    fill += piece;
  }

  CDlgTianWaFang table;
  table.m_pGeoInfo = g_pGeoInfo;
  table.m_dTianFang = fill;
  table.m_nMode = 1;
  table.DoModal();
  return 1;
}

int CStratomillView::DigPit() {
  CStratomillData* model = ShownModel();
  if (g_pGeoInfo == nullptr || model == nullptr) return 0;
  CDlgPlanDraw dlg;
  dlg.m_nMode = 2;
  dlg.m_pGeoInfo = g_pGeoInfo;
  dlg.m_pModel = model;
  if (dlg.DoModal() != IDOK) return 0;
  if (dlg.m_Polygon.GetVertexCount() < 3) {
    platform::Ui().MessageBox(kTooFewVertices, "提示", MB_OK);
    return 0;
  }
  double bottom = TopOf(model) - kPitBelowTop;
  CEasyInput input;
  input.AddDouble("坑底高程(m)", &bottom, "%.2f");
  if (input.DoInput("坑底高程", 1, 1, 0) != 1) return 0;

  // Survey to world coordinates: less the plan origin, plus the display offset.
  const double dx = m_dDispOffset[0] - g_pGeoInfo->m_dX0, dy = m_dDispOffset[1] - g_pGeoInfo->m_dY0;
  CGeoPolygon world;
  for (const CGeoVertex& v : dlg.m_Polygon.GetVertices()) world.AddVertex(CGeoVertex(v.x + dx, v.y + dy, 0.0));
  model->IniJiKeng(world, bottom);
  m_nOperation = kOpFoundationPit;
  Invalidate(TRUE);
  return 1;
}

void CMainFrame::OnLevelSite() {
  if (CStratomillView* view = MainView()) view->LevelSite();
}

void CMainFrame::OnDigPit() {
  if (CStratomillView* view = MainView()) view->DigPit();
}
