// The frame's commands of the project edition's project folder: the import of the project's strata as one
// model, the import of a structure solid as the foundation model, and the vertical section along the
// site box.

#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/cursor.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/main_frame.h"
#include "stratomill/project_edition.h"
#include "stratomill/stratomill_app.h"
#include "stratomill/stratomill_view.h"
#include "stratomill/workspace_bar.h"

namespace {

/// The ruler's text grows by this much when the project's strata are shown.
constexpr int kRulerTextGrowth = 6;

/// "project.ini" of the view's project folder (the default settings without a folder or file). A refused
/// file is told in a message box and sets `refused`.
stratomill::ProjectIni ReadViewProjectIni(const CStratomillView& view, bool* refused = nullptr) {
  stratomill::ProjectIni ini;
  CString problem;
  if (!view.m_strProjectFolder.IsEmpty())
    stratomill::ReadProjectIni(view.m_strProjectFolder + stratomill::kProjectIniName, ini, &problem);
  if (!problem.IsEmpty()) AfxMessageBox(problem, MB_OK | MB_ICONSTOP);
  if (refused != nullptr) *refused = !problem.IsEmpty();
  return ini;
}

}  // namespace

void CMainFrame::OnProjectStrataImport() {
  CStratomillView* view = MainView();
  if (view == nullptr || g_pGeoInfo == nullptr) return;
  CAppGeoInfo& geo = *g_pGeoInfo;
  // A refused settings file is told before anything of the shown project goes.
  bool refused = false;
  const stratomill::ProjectIni ini = ReadViewProjectIni(*view, &refused);
  if (refused) return;

  // The project's model tree holds the imported model only; the view port lets go of a tree model first.
  geo.DropModelTree();
  tagGeoModelNode* node = new tagGeoModelNode;
  node->m_strName = view->m_strProjectName;
  node->m_pData = geo.NewModel();
  CStratomillData* model = node->m_pData;
  model->m_pFrame = this;

  // The site box's plan centre is the plan origin of the project and the view port.
  const double x0 = (ini.fMinX + ini.fMaxX) / 2.0, y0 = (ini.fMinY + ini.fMaxY) / 2.0;
  if (m_pActiveViewPort != nullptr) {
    m_pActiveViewPort->m_dCoorOrigin[0] = x0;
    m_pActiveViewPort->m_dCoorOrigin[1] = y0;
  }
  geo.m_dX0 = x0;
  geo.m_dY0 = y0;
  model->SetExtent(ini.fMinX - x0, ini.fMinY - y0, ini.fMinZ, ini.fMaxX - x0, ini.fMaxY - y0, ini.fMaxZ);
  model->CreateOctaTree();

  stratomill::ImportProjectStrata(geo, *model, view->m_strProjectFolder, x0, y0, this);
  model->CalExtent();

  node->m_itNode = geo.m_ModelTree.insert(nullptr, node);
  ShowModel(model);
  if (m_wndWorkspace.GetSafeHwnd() != nullptr) {
    m_wndWorkspace.SetProject(&geo);
    m_wndWorkspace.SelectModelNode(nullptr);
  }
  geo.m_pCurModelNode = node;
  if (m_wndWorkspace.GetSafeHwnd() != nullptr) {
    m_wndWorkspace.SelectModelNode(node);
    m_wndWorkspace.SelectTab(workspace::kTabModel);
  }

  view->m_nRulerTextSize += kRulerTextGrowth;
  view->OnTopView();
  view->OnRotateEyeHand();
  view->m_bShowRuler = 1;
  view->OnZoomAll();
}

void CMainFrame::OnImportStructure() {
  CStratomillView* view = MainView();
  if (view == nullptr || g_pGeoInfo == nullptr) return;
  CString path;
  int filter = 1;
  if (!ChooseFile("3ds文件(*.3ds)|*.3ds||", path, filter)) return;
  {
    CWaitCursor wait;
    stratomill::ImportStructure3DS(*g_pGeoInfo, path, g_pGeoInfo->m_dX0, g_pGeoInfo->m_dY0);
  }
  view->Invalidate(TRUE);
}

void CMainFrame::OnSiteBoxSection() {
  CStratomillView* view = MainView();
  if (view == nullptr || g_pGeoInfo == nullptr) return;
  tagGeoModelNode* node = g_pGeoInfo->m_pCurModelNode;
  if (node == nullptr || node->m_pData == nullptr) return;
  double corners[4][3];
  stratomill::SiteBoxPlaneCorners(ReadViewProjectIni(*view), g_pGeoInfo->m_dX0, g_pGeoInfo->m_dY0, corners);
  for (int k = 0; k < 4; ++k) {
    node->m_pData->m_PlaneCorner[k].x = corners[k][0];
    node->m_pData->m_PlaneCorner[k].y = corners[k][1];
    node->m_pData->m_PlaneCorner[k].z = corners[k][2];
  }
  if (g_pGeoInfo->CutModel_ShuQie(node) != 0 && m_wndWorkspace.GetSafeHwnd() != nullptr)
    m_wndWorkspace.SelectModelNode(g_pGeoInfo->m_pCurModelNode);
  view->Invalidate(TRUE);
}
