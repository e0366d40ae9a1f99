// The project object: its models, its model tree and the survey import.

#include "stratomill/app_geo_info.h"

#include <cfloat>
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
  IViewPort* port = ViewPort();
  const bool shown = port != nullptr && m_pZuanKongData != nullptr && port->m_pDataBase == m_pZuanKongData;
  if (shown) port->m_pDataBase = nullptr;
  delete m_pZuanKongData;
  m_pZuanKongData = NewModel();
  if (shown) port->m_pDataBase = m_pZuanKongData;
  // Made afresh from the boreholes: the making is no step to undo (see FormPouMianModel).
  const CAdditionsUnrecorded unrecorded(*m_pZuanKongData->GetContain());
  m_pZuanKongData->GetContain()->ReserveIds(m_vecZuanKong.size());
  for (CKvGeoZuanKong* zk : m_vecZuanKong) m_pZuanKongData->AddZuanKong3D(zk, this);
  return 1;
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

CStratomillData* CAppGeoInfo::NewModel() const {
  CStratomillData* model = new CStratomillData;
  model->m_pFrame = m_pFrame;
  return model;
}

void CAppGeoInfo::OnBoreholesChange(BoreholeChange change) {
  switch (change) {
    case BoreholeChange::kLinkingKept:
      PouMianModel();
      break;
    case BoreholeChange::kLinkingDropped:
      if (HasPouMianModel()) FormPouMianModel();
      break;
    case BoreholeChange::kModelsDropped:
      DropPouMianModel();
      break;
  }
}
