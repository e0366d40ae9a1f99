// The project object: its models, its model tree and the survey import.

#include "stratomill/app_geo_info.h"

#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

#include "boreframe/data/survey_import.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/model3d/zuankong3d.h"
#include "scenecore/components/plane3d.h"
#include "scenecore/view/progress_wnd.h"
#include "scenecore/view/viewport.h"
#include "stratomill/main_frame.h"
#include "widgetry/planar_functions.h"

namespace {

/// Deletes every item of the list and empties it.
template <class T>
void DeleteAll(std::vector<T*>& items) {
  for (T* item : items) delete item;
  items.clear();
}

}  // namespace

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

int CAppGeoInfo::LoadDiKan(CADODatabase* connection, long project) {
  if (connection == nullptr) return 0;

  // The project is read into fresh lists and swapped in only when the whole import succeeded, so that a
  // refused read leaves the project, its models and its model tree as they were.
  std::vector<CKvGeoDiCeng*> strata;
  std::vector<CKvGeoZuanKong*> boreholes;
  std::vector<CKvGeoDiCengQuYang*> samples;
  CGeoPolygon outline;
  CDCMap maps = m_cDCMap;

  CKvProgressWnd* progress = new CKvProgressWnd;
  progress->Begin(kImportProgressRange, m_pFrame);
  const int importSamples = m_cImportSetup.m_bImportQuYang;
  const double minThick = m_cImportSetup.m_dMinThick;
  int read = 0;
  if (m_bSqlServer != 0) {
    read = LoadDiKanFromSqlServer(*connection, project, strata, boreholes, samples, outline, progress, importSamples,
                                  minThick, m_nSchema);
  } else if (m_nSchema == 2) {
    read = LoadDiKanFromSurveydesk_50(maps, *connection, project, strata, boreholes, samples, outline, progress,
                                      importSamples, minThick);
  } else {
    read = LoadDiKanFromSurveydesk(*connection, project, strata, boreholes, samples, outline, progress,
                                   importSamples, minThick, m_nSchema);
  }
  if (read == 0) {
    delete progress;
    DeleteAll(strata);
    DeleteAll(boreholes);
    DeleteAll(samples);
    return 0;
  }

  // Files of schemas 0 and 1 store layer numbers as numbers: each number is its own code text.
  if (m_bSqlServer == 0 && m_nSchema != 2)
    for (const CKvGeoDiCeng* stratum : strata) maps.SetAt(stratum->m_nZCBH, stratum->m_nYCBH, stratum->m_nCYCBH);

  // The strata read get the texture images of the display mode; in mode 0 no texture file is looked for.
  if (m_nTextureMode != 0) LoadDiCengTexture(strata, progress);

  // Plan origin: the centre of the site outline's plan box.
  double xmin = DBL_MAX, ymin = DBL_MAX, xmax = -DBL_MAX, ymax = -DBL_MAX;
  for (int i = 0; i < outline.GetVertexCount(); ++i) {
    const CGeoVertex& v = outline.GetVertex(i);
    if (v.x < xmin) xmin = v.x;
    if (v.x > xmax) xmax = v.x;
    if (v.y < ymin) ymin = v.y;
    if (v.y > ymax) ymax = v.y;
  }
  const double x0 = (xmin + xmax) * 0.5;
  const double y0 = (ymin + ymax) * 0.5;
  progress->StepIt();
  progress->SetText("坐标处理...");

  // A borehole closer than kDuplicateDistance in plan to an earlier one is dropped; the comparison goes on
  // with the borehole that moved into its place.
  for (size_t i = 0; i < boreholes.size(); ++i) {
    for (size_t j = i + 1; j < boreholes.size();) {
      if (widgetry::get_dist(boreholes[i]->m_dX, boreholes[i]->m_dY, boreholes[j]->m_dX, boreholes[j]->m_dY) <
          kDuplicateDistance) {
        delete boreholes[j];
        boreholes.erase(boreholes.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }

  ReduceSurveyByOrigin(boreholes, samples, outline, x0, y0, progress);
  delete progress;

  // The survey side of the project and every model built from it go; faults, terrain and foundations stay.
  if (IViewPort* port = ViewPort()) port->m_pDataBase = nullptr;
  ClearZuanKong();
  ClearQuYang();
  ClearDiCeng();
  ClearZKTri();
  m_pCurTriZK = nullptr;
  DropModel(m_pZuanKongData);
  DropModel(m_pModelZKData);
  DropModel(m_pPouMianData);
  DropModelTree();

  m_vecDiCeng.swap(strata);
  m_vecZuanKong.swap(boreholes);
  m_vecQuYang.swap(samples);
  m_cOutline = outline;
  m_cDCMap = maps;

  // Faults and foundation components were reduced by the origin in force when they were read: they move
  // by the difference, so that they keep their survey position under the new origin.
  const double dx = m_dX0 - x0;
  const double dy = m_dY0 - y0;
  m_dX0 = x0;
  m_dY0 = y0;
  if (IViewPort* port = ViewPort()) {
    port->m_dCoorOrigin[0] = x0;
    port->m_dCoorOrigin[1] = y0;
  }
  if (dx != 0.0 || dy != 0.0) {
    for (CKvGeoFault* fault : m_vecFault)
      for (CKvGeoJLD* point : fault->m_vecJLD) {
        point->m_dX += dx;
        point->m_dY += dy;
      }
    for (CKv3DJiChu* jichu : m_vecJiChu) {
      jichu->m_dX += dx;
      jichu->m_dY += dy;
    }
    if (!m_vecJiChu.empty()) FormJiChuModel();
    // Terrain points were reduced likewise: they move, and the terrain model is formed again from them.
    if (!m_vecTerrain.empty()) {
      for (CDPoint* point : m_vecTerrain) {
        point->x += dx;
        point->y += dy;
      }
      FormTerrainModel();
    }
  }

  m_bLinked = 0;
  m_nZKCount = static_cast<int>(m_vecZuanKong.size());
  return 1;
}

int CAppGeoInfo::FormZuanKongModel() {
  // Made aside and put in place whole: a model that could not be made leaves the old one.
  std::unique_ptr<CStratomillData> made = MakeZuanKongModel(m_vecZuanKong);
  IViewPort* port = ViewPort();
  const bool shown = port != nullptr && m_pZuanKongData != nullptr && port->m_pDataBase == m_pZuanKongData;
  std::unique_ptr<CStratomillData> old(m_pZuanKongData);
  m_pZuanKongData = made.release();
  if (shown) port->m_pDataBase = m_pZuanKongData;
  return 1;
}

std::unique_ptr<CStratomillData> CAppGeoInfo::MakeZuanKongModel(const std::vector<CKvGeoZuanKong*>& boreholes) {
  std::unique_ptr<CStratomillData> model(NewModel());
  // Made afresh from the boreholes: the making is no step to undo (see FormPouMianModel).
  const CAdditionsUnrecorded unrecorded(*model->GetContain());
  model->GetContain()->ReserveIds(boreholes.size());
  for (CKvGeoZuanKong* zk : boreholes) model->AddZuanKong3D(zk, this);
  return model;
}

namespace {

/// Whether `model` is the model of a node at `pos`, of one of its siblings after it, or of a node below them.
bool TreeHolds(CModelTree::Position pos, const CKvCADDataBase* model) {
  for (; pos != nullptr; pos = pos->next) {
    if (pos->data != nullptr && pos->data->m_pData == model) return true;
    if (TreeHolds(pos->firstChild, model)) return true;
  }
  return false;
}

/// Points the borehole columns of `model` that refer to `from` at `to`. Allocates nothing.
void MoveColumns(CStratomillData* model, const CKvGeoInfoBase* from, CKvGeoInfoBase* to) noexcept {
  if (model == nullptr) return;
  const CGouJian3DMap& map = model->m_mapGouJian[kTypeZuanKong3D];
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD id;
    CGouJian3D* gj;
    map.GetNextAssoc(pos, id, gj);
    auto* column = dynamic_cast<CGjZuanKong3D*>(gj);
    if (column != nullptr && column->m_pGeoInfo == from) column->m_pGeoInfo = to;
  }
}

}  // namespace

void CAppGeoInfo::DropModel(CStratomillData*& model) {
  if (&model == &m_pPouMianData) m_bPouMianAsked = false;
  IViewPort* port = ViewPort();
  if (port != nullptr && model != nullptr && port->m_pDataBase == model) port->m_pDataBase = nullptr;
  delete model;
  model = nullptr;
}

void CAppGeoInfo::DropModelTree() {
  IViewPort* port = ViewPort();
  if (port != nullptr && port->m_pDataBase != nullptr && TreeHolds(m_ModelTree.begin(), port->m_pDataBase))
    port->m_pDataBase = nullptr;
  ClearModelTree();
  m_pCurModelNode = nullptr;
}

void CAppGeoInfo::SwapContent(CAppGeoInfo& other) noexcept {
  std::swap(m_vecDiCeng, other.m_vecDiCeng);
  std::swap(m_vecZuanKong, other.m_vecZuanKong);
  std::swap(m_vecQuYang, other.m_vecQuYang);
  std::swap(m_vecFault, other.m_vecFault);
  std::swap(m_vecEdgeZK, other.m_vecEdgeZK);
  std::swap(m_vecTriZK, other.m_vecTriZK);
  std::swap(m_vecTerrain, other.m_vecTerrain);
  m_cOutline.Swap(other.m_cOutline);
  m_cDCMap.Swap(other.m_cDCMap);
  std::swap(m_pCurTriZK, other.m_pCurTriZK);
  std::swap(m_strVersion, other.m_strVersion);
  std::swap(m_strSource, other.m_strSource);
  std::swap(m_nGCSY, other.m_nGCSY);
  std::swap(m_strGCMC, other.m_strGCMC);
  std::swap(m_dX0, other.m_dX0);
  std::swap(m_dY0, other.m_dY0);
  std::swap(m_dZ0, other.m_dZ0);
  std::swap(m_nZKCount, other.m_nZKCount);
  std::swap(m_dOutlineDist, other.m_dOutlineDist);
  std::swap(m_dShuiWeiStep, other.m_dShuiWeiStep);
  std::swap(m_bChaZhi, other.m_bChaZhi);
  std::swap(m_nChaZhiDensity, other.m_nChaZhiDensity);
  std::swap(m_nChaZhiMethod, other.m_nChaZhiMethod);
  std::swap(m_bAddTerrain, other.m_bAddTerrain);
  std::swap(m_bBoolean, other.m_bBoolean);
  std::swap(m_nLinkMethod, other.m_nLinkMethod);
  std::swap(m_dReserve1, other.m_dReserve1);
  std::swap(m_dReserve2, other.m_dReserve2);
  std::swap(m_dReserve3, other.m_dReserve3);
  std::swap(m_nTextureMode, other.m_nTextureMode);
  std::swap(m_bAutoNormal, other.m_bAutoNormal);
  std::swap(m_bShuiWei, other.m_bShuiWei);
  std::swap(m_bLinked, other.m_bLinked);
  std::swap(m_cLianCengRule, other.m_cLianCengRule);
  // The models made from the content go with it.
  std::swap(m_pZuanKongData, other.m_pZuanKongData);
  std::swap(m_pModelZKData, other.m_pModelZKData);
  std::swap(m_pPouMianData, other.m_pPouMianData);
  std::swap(m_bPouMianAsked, other.m_bPouMianAsked);
  m_ModelTree.swap(other.m_ModelTree);
  std::swap(m_pCurModelNode, other.m_pCurModelNode);
  // Borehole columns take their strata from the project that holds their content.
  for (CStratomillData* model : {m_pZuanKongData, m_pModelZKData}) MoveColumns(model, &other, this);
  for (CStratomillData* model : {other.m_pZuanKongData, other.m_pModelZKData}) MoveColumns(model, this, &other);
  if (m_pZuanKongData != nullptr) m_pZuanKongData->m_pFrame = m_pFrame;
  if (IViewPort* port = ViewPort()) {
    // The view port lets go of a model that left; it shows one of them again only when told to.
    CKvCADDataBase* shown = port->m_pDataBase;
    if (shown != nullptr && (shown == other.m_pZuanKongData || shown == other.m_pModelZKData ||
                             shown == other.m_pPouMianData || TreeHolds(other.m_ModelTree.begin(), shown)))
      port->m_pDataBase = nullptr;
    port->m_dCoorOrigin[0] = m_dX0;
    port->m_dCoorOrigin[1] = m_dY0;
    port->m_dCoorOrigin[2] = m_dZ0;
  }
}

CStratomillData* CAppGeoInfo::NewModel() const {
  CStratomillData* model = new CStratomillData;
  model->m_pFrame = m_pFrame;
  return model;
}

void CAppGeoInfo::OnBoreholesChange(BoreholeChange change) {
  switch (change) {
    case BoreholeChange::kBeforeChangeKeepingLinking:
      PouMianModel();
      break;
    case BoreholeChange::kAfterLinkingDropped:
      if (HasPouMianModel()) FormPouMianModel();
      break;
    case BoreholeChange::kAfterModelsDropped:
      DropPouMianModel();
      break;
  }
}
