// The project object: its models, its model tree and the survey import.

#include "stratomill/app_geo_info.h"

#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/plane3d.h"
#include "stratomill/main_frame.h"

CAppGeoInfo::CAppGeoInfo() = default;

CAppGeoInfo::~CAppGeoInfo() {
  ClearModelTree();
  delete m_pZuanKongData;
  m_pZuanKongData = nullptr;
  delete m_pModelZKData;
  m_pModelZKData = nullptr;
  delete m_pPouMianData;
  m_pPouMianData = nullptr;
  delete m_pTerrainData;
  m_pTerrainData = nullptr;
  delete m_pJiChuData;
  m_pJiChuData = nullptr;
}

void CAppGeoInfo::ClearModelTree() {
  for (CModelTree::Position pos = m_ModelTree.begin(); pos != nullptr; pos = pos->next) FreeModelNodes(pos);
  m_ModelTree.clear();
}

void CAppGeoInfo::FreeModelNodes(CModelTree::Position pos) {
  if (pos == nullptr) return;
  if (tagGeoModelNode* node = pos->data) {
    delete node->m_pData;
    delete node->m_pPlane;
    delete node;
    pos->data = nullptr;
  }
  for (CModelTree::Position child = pos->firstChild; child != nullptr; child = child->next) FreeModelNodes(child);
}

IViewPort* CAppGeoInfo::ViewPort() const { return GetFrameActiveViewPort(m_pFrame); }
