// Fieldlog's frame: the 3D model build. Kept apart from the plan's code, whose 2D component types share
// names with the 3D ones.

#include "boreframe/model3d/stratomill_data.h"
#include "fieldlog/dlg_3d_window.h"
#include "fieldlog/main_frame.h"
#include "fieldlog/survey_geo_info.h"
#include "platform/core/ui_provider.h"

void CMainFrame::OnBuild3DModel() {
  if (g_pSurveyGeoInfo == nullptr) return;
  // Built aside: the model in use is replaced only by a model that was built; the builder reports its own
  // failures.
  auto* model = new CStratomillData;
  if (!g_pSurveyGeoInfo->Generate3DModel(model, 0, 1, 100, this, 0)) {
    delete model;
    return;
  }
  model->CalExtent();
  // The model window lets go of the old model before it is deleted.
  if (m_pModelWindow != nullptr) AttachModelToWindow(m_pModelWindow, nullptr);
  delete g_pSurveyGeoInfo->m_pModelData;
  g_pSurveyGeoInfo->m_pModelData = model;
  if (m_pModelWindow != nullptr) AttachModelToWindow(m_pModelWindow, model);
  AfxMessageBox("模型生成成功!");
}
