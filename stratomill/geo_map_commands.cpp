// The view's commands of the borehole plan drawings and the linking test: the contour map and the
// liquefaction zoning map after their forms, and the linking test on the shown survey-borehole model.

#include "stratomill/app_geo_info.h"
#include "stratomill/resources.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "widgetry/easy_input.h"

namespace {

// Form limits: an interval or mesh length of 0 or below would never end the level loop or the mesher; the
// lower limits are the smallest values the fields' formats show.
constexpr double kMinInterval = 0.001;
constexpr double kMinMeshLength = 0.01;
constexpr double kMaxLength = 1e6;

}  // namespace

void CStratomillView::OnLinkTest() {
  if (g_pGeoInfo == nullptr) return;
  g_pGeoInfo->LianCengTest();
  Invalidate(TRUE);
}

void CStratomillView::OnUpdateLinkTest(CCmdUI* pCmdUI) { pCmdUI->Enable(ShownModelKind() == kShownSurvey); }

void CStratomillView::OnContourMap() {
  if (g_pGeoInfo == nullptr) return;
  double interval = 0.1, length = 5.0;
  int decimals = 2;
  CEasyInput input;
  input.AddDouble("间距(m)", &interval, "%.3f")->SetLimit(kMinInterval, kMaxLength);
  input.AddInt("小数位数", &decimals)->SetLimit(0, 3);
  input.AddDouble("剖分长度(m)", &length, "%.2f")->SetLimit(kMinMeshLength, kMaxLength);
  if (input.DoInput("等高线", 1, 1, 0) != 1) return;
  g_pGeoInfo->DrawDengGaoXianTu(interval, decimals, length);
}

void CStratomillView::OnLiquefactionMap() {
  if (g_pGeoInfo == nullptr) return;
  int interpolate = 1;
  double length = 5.0;
  CEasyInput input;
  input.AddCheck("液化指数插值", &interpolate);
  input.AddDouble("剖分长度(m)", &length, "%.2f")->SetLimit(kMinMeshLength, kMaxLength);
  if (input.DoInput("等高线", 1, 1, 0) != 1) return;
  if (interpolate)
    g_pGeoInfo->ShowYeHuaTuChaZhi(length);
  else
    g_pGeoInfo->ShowYeHuaTu();
}
