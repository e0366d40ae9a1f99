#include "fieldlog/survey_geo_info.h"

#include <cfloat>
#include <vector>

#include "boreframe/data/survey_import.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/view/progress_wnd.h"
#include "widgetry/geo_polygon.h"

CSurveyGeoInfo* g_pSurveyGeoInfo = nullptr;

namespace {

/// Steps of the import's progress window.
constexpr int kImportProgressSteps = 20;
/// Layers not thicker than this (metres) are skipped by the import.
constexpr double kImportMinThick = 0.01;

template <class T>
void DeleteAll(std::vector<T*>& items) {
  for (T* item : items) delete item;
  items.clear();
}

}  // namespace

CSurveyGeoInfo::~CSurveyGeoInfo() {
  delete m_pModelData;
  m_pModelData = nullptr;
  delete m_pZuanKongData;
  m_pZuanKongData = nullptr;
}

int CSurveyGeoInfo::ImportSurvey(CADODatabase& connection, long project, CWnd* parent) {
  // The project is read into fresh lists and takes their place only when the read succeeded, so that a
  // refused project leaves the one shown, its plan and its 3D data as they were.
  std::vector<CKvGeoDiCeng*> strata;
  std::vector<CKvGeoZuanKong*> boreholes;
  std::vector<CKvGeoDiCengQuYang*> samples;
  CGeoPolygon outline;

  CKvProgressWnd* progress = nullptr;
  if (parent != nullptr) {
    progress = new CKvProgressWnd;
    progress->Begin(kImportProgressSteps, parent);
  }
  const int read = LoadDiKanFromSurveydesk(connection, project, strata, boreholes, samples, outline, progress, 1,
                                           kImportMinThick, 0);
  if (read == 0) {
    delete progress;
    DeleteAll(strata);
    DeleteAll(boreholes);
    DeleteAll(samples);
    return 0;
  }

  // Plan origin: the smallest x and y of the site outline, so that every reduced position is positive.
  double x0 = 0.0;
  double y0 = 0.0;
  if (outline.GetVertexCount() > 0) {
    x0 = DBL_MAX;
    y0 = DBL_MAX;
    for (int i = 0; i < outline.GetVertexCount(); ++i) {
      const CGeoVertex& v = outline.GetVertex(i);
      if (v.x < x0) x0 = v.x;
      if (v.y < y0) y0 = v.y;
    }
  }
  if (progress != nullptr) {
    progress->StepIt();
    progress->SetText("坐标处理...");
  }
  ReduceSurveyByOrigin(boreholes, samples, outline, x0, y0, progress);
  delete progress;

  ClearZuanKong();
  ClearQuYang();
  ClearDiCeng();
  ClearZKTri();
  m_pCurTriZK = nullptr;
  delete m_pZuanKongData;
  m_pZuanKongData = nullptr;
  delete m_pModelData;
  m_pModelData = nullptr;

  m_vecDiCeng.swap(strata);
  m_vecZuanKong.swap(boreholes);
  m_vecQuYang.swap(samples);
  m_cOutline = outline;
  m_dX0 = x0;
  m_dY0 = y0;
  m_dScale = kPlanScale;
  m_bLinked = 0;
  return read;
}

int CSurveyGeoInfo::Build3DBoreholes() {
  delete m_pZuanKongData;
  m_pZuanKongData = new CStratomillData;
  for (CKvGeoZuanKong* zk : m_vecZuanKong) m_pZuanKongData->AddZuanKong3D(zk, this);
  m_pZuanKongData->CalExtent();
  return 1;
}
