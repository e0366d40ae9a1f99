// The view's settings commands (ruler text height, textures, display scales, survey import options) and the
// volume query with its table.

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/zuankong3d.h"
#include "platform/ui/gl_context.h"
#include "scenecore/view/progress_wnd.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/model_file.h"
#include "stratomill/small_dialogs.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"

double g_dZKDiameterScale = 1.0;

namespace {

/// Radius of a borehole column at display scale 1.
constexpr double kColumnRadius = 0.8;
/// A minimum layer thickness above this means thin layers are merged.
constexpr double kMergeThreshold = 0.00001;

}  // namespace

double DrawnBoreholeDiameterScale(const std::vector<CKvGeoZuanKong*>& boreholes, double otherwise) {
  double radius = 0.0;
  for (const CKvGeoZuanKong* zk : boreholes) {
    if (zk == nullptr) continue;
    for (const CKvGeoZuanKongDC* layer : zk->m_vecDC) {
      if (layer == nullptr) continue;
      if (radius == 0.0)
        radius = layer->m_dRadius;
      else if (layer->m_dRadius != radius)
        return otherwise;
    }
  }
  return radius > 0.0 ? radius / kColumnRadius : otherwise;
}

namespace {

/// Whether every layer of the boreholes already has the radius of the diameter scale.
bool ColumnsDrawnAt(const std::vector<CKvGeoZuanKong*>& boreholes, double diameterScale) {
  const double radius = kColumnRadius * diameterScale;
  for (const CKvGeoZuanKong* zk : boreholes) {
    if (zk == nullptr) continue;
    for (const CKvGeoZuanKongDC* layer : zk->m_vecDC)
      if (layer != nullptr && layer->m_dRadius != radius) return false;
  }
  return true;
}

}  // namespace

void CStratomillView::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// ---- Ruler text height -------------------------------------------------------------------------------------

void CStratomillView::OnRulerTextLarger() {
  CDlgRulerFont dlg(this);
  dlg.m_dTextHeight = m_nRulerTextSize;
  if (dlg.DoModal() != IDOK) return;
  m_nRulerTextSize = static_cast<int>(dlg.m_dTextHeight);
  Invalidate(FALSE);
}

// ---- Textures ----------------------------------------------------------------------------------------------

void CStratomillView::OnUpdateTextureSettings(CCmdUI* pCmdUI) { pCmdUI->Enable(ShownModelKind() == kShownBuilt); }

void CStratomillView::OnTextureSettings() {
  CStratomillData* model = ShownModel();
  if (model == nullptr || g_pGeoInfo == nullptr) return;
  const int oldMode = g_pGeoInfo->m_nTextureMode;
  const int oldNormal = g_pGeoInfo->m_bAutoNormal;
  CDlgTextureSetup dlg(this);
  dlg.m_pGeoInfo = g_pGeoInfo;
  dlg.m_bShowLegend = m_bShowLegend;
  if (dlg.DoModal() == IDOK && (g_pGeoInfo->m_nTextureMode != oldMode || g_pGeoInfo->m_bAutoNormal != oldNormal)) {
    // The solids' textures live in the view's GL context: they are deleted with it current.
    const HGLRC oldContext = wglGetCurrentContext();
    const HDC oldDC = wglGetCurrentDC();
    const bool current = GetGLContext() != nullptr && wglMakeCurrent(GetViewDC(), GetGLContext());
    model->DeleteTextureDC();
    if (current && oldContext != nullptr) wglMakeCurrent(oldDC, oldContext);

    CKvProgressWnd* progress = new CKvProgressWnd;  // End frees it
    progress->Begin(2, this);
    g_pGeoInfo->LoadDiCengTexture(progress);
    progress->End();
  }
  Invalidate(FALSE);
}

// ---- Display scales ----------------------------------------------------------------------------------------

int CStratomillView::ApplyBoreholeDiameterScale(CStratomillData* model, double diameterScale) {
  // The radii are kept in the model file: a radius its reader would refuse is not given to any column.
  if (model == nullptr || !stratomill::IsModelFileValue(kColumnRadius * diameterScale)) return 0;
  int changed = 0;
  model->FormGjAry(kTypeZuanKong3D);
  const CGouJian3DArray& columns = model->m_aryGouJian[kTypeZuanKong3D];
  for (int i = 0; i < columns.GetSize(); ++i) {
    CGjZuanKong3D* column = dynamic_cast<CGjZuanKong3D*>(columns[i]);
    if (column == nullptr) continue;
    if (column->m_pZuanKong != nullptr)
      for (CKvGeoZuanKongDC* layer : column->m_pZuanKong->m_vecDC)
        if (layer != nullptr) layer->m_dRadius = kColumnRadius * diameterScale;
    column->OnCalcParameters();
    column->CalExtent();
    ++changed;
  }
  return changed;
}

void CStratomillView::OnDisplayScales() {
  // The columns may be drawn at another scale than the one this command last applied: a model file keeps the
  // radii of the session that saved it, a survey import starts at the plain radius. The dialog shows what is
  // drawn, and an entry the columns do not show yet is applied even when it equals the stored scale.
  static const std::vector<CKvGeoZuanKong*> kNoBoreholes;
  const std::vector<CKvGeoZuanKong*>& boreholes = g_pGeoInfo != nullptr ? g_pGeoInfo->m_vecZuanKong : kNoBoreholes;
  CDlgDisplayScale dlg(this);
  dlg.m_dZScale = m_dDispScale[2];
  dlg.m_dDiameterScale = DrawnBoreholeDiameterScale(boreholes, g_dZKDiameterScale);
  if (dlg.DoModal() == IDOK) {
    m_dDispScale[2] = dlg.m_dZScale;
    const double scale = dlg.m_dDiameterScale;
    if (scale != g_dZKDiameterScale || !ColumnsDrawnAt(boreholes, scale)) {
      if (g_pGeoInfo != nullptr) {
        ApplyBoreholeDiameterScale(g_pGeoInfo->m_pZuanKongData, scale);
        ApplyBoreholeDiameterScale(g_pGeoInfo->m_pModelZKData, scale);
      }
      g_dZKDiameterScale = scale;
    }
    Invalidate(TRUE);
  }
  if (CStratomillData* model = ShownModel()) model->m_dScale[2] = m_dDispScale[2];
  OnZoomAll();
}

// ---- Survey import options ---------------------------------------------------------------------------------

void CStratomillView::OnZKImportSetup() {
  if (g_pGeoInfo == nullptr) return;
  CImportSetup& setup = g_pGeoInfo->m_cImportSetup;
  CDlgZKImportSetup dlg(this);
  dlg.m_bImportSamples = setup.m_bImportQuYang;
  dlg.m_bMergeThin = setup.m_dMinThick > kMergeThreshold ? 1 : 0;
  dlg.m_dThinThickness = dlg.m_bMergeThin ? setup.m_dMinThick : 0.0;
  if (dlg.DoModal() != IDOK) return;
  setup.m_bImportQuYang = dlg.m_bImportSamples;
  setup.m_dMinThick = dlg.m_bMergeThin ? dlg.m_dThinThickness : 0.0;
}

// ---- Volume query ------------------------------------------------------------------------------------------

void CStratomillView::QueryVolumes() {
  CStratomillData* model = ShownModel();
  if (model == nullptr || g_pGeoInfo == nullptr) return;
  model->CalModelVolumn(g_pGeoInfo);
  CDlgTianWaFang dlg(this);
  dlg.m_pGeoInfo = g_pGeoInfo;
  dlg.m_nMode = 0;
  dlg.DoModal();
}
