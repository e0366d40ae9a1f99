#include "fieldlog/query_commands.h"

#include <cmath>
#include <vector>

#include "boreframe/building/pou_mian_unit.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "draftkit/commands/net_commands.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/grid_database.h"
#include "draftkit/store/net_line.h"
#include "draftkit/view/view_mgr.h"
#include "fieldlog/survey_geo_info.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/dxf_model.h"

namespace {

const char* const kTextSelectNetLine = "请选择需要删除的网线";
const char* const kTextPickPoint = "请拾取坐标";
/// Width factor of the column chart.
constexpr double kColumnChartUnit = 1.2;

double PlanDistance(const CFPoint& a, const CFPoint& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

/// The project's plan units per metre; 1000 before any import has set it.
double PlanScale() {
  const double scale = g_pSurveyGeoInfo != nullptr ? g_pSurveyGeoInfo->m_dScale : 0.0;
  return scale > 0.0 ? scale : CSurveyGeoInfo::kPlanScale;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Net-line deletion

CCmdDelNetLine::CCmdDelNetLine(CGridDataBase* pDataBase, CTqViewMgr* pView) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdDelNetLine";
  m_strPrompt = kTextSelectNetLine;
  m_nState = DTS_NESTED;
  m_nSelectMethod = 1;
  m_byFilter = CGjNetLine::kType;
}

CCmdDelNetLine::~CCmdDelNetLine() = default;

int CCmdDelNetLine::OnGetObject(OBJECT_HINT hint, void* object) {
  if (hint == OBJ_SELLIST && object != nullptr) {
    auto* list = static_cast<CList<CGouJianEx*, CGouJianEx*>*>(object);
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
      CGouJianEx* gj = list->GetNext(pos);
      if (dynamic_cast<CGjNetLine*>(gj) != nullptr) m_arLines.Add(gj);
    }
  }
  return OnQueryState();
}

int CCmdDelNetLine::OnQueryState() {
  if (m_arLines.GetSize() > 0) return DTS_COMPLETE;
  SetPromptText(m_strPrompt);
  return DTS_NESTED;
}

void CCmdDelNetLine::OnComplete() {
  auto* db = static_cast<CGridDataBase*>(m_pDataBase);
  if (db != nullptr) {
    CGridDataBase::NetLineList lines;
    for (int i = 0; i < m_arLines.GetSize(); ++i) lines.AddTail(static_cast<CGjNetLine*>(m_arLines[i]));
    db->DeleteNetLine(lines);
    db->DeleteIndependentNetNode();
  }
  CDtWorkEx::OnComplete();
}

// ---------------------------------------------------------------------------------------------------------
// Column chart at a point

CCmdQueryZKZZT::CCmdQueryZKZZT(CGridDataBase* pDataBase, CTqViewMgr* pView) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  m_strName = "CCmdQueryZKZZT";
  m_strPrompt = kTextPickPoint;
  m_nState = DTS_WANTPOINT;
  m_nSelectMethod = 1;
  m_byFilter = 0;
}

CCmdQueryZKZZT::~CCmdQueryZKZZT() = default;

int CCmdQueryZKZZT::OnGetObject(OBJECT_HINT hint, void* object) {
  if (hint == OBJ_POINT && object != nullptr) {
    const CFPoint& p = *static_cast<CFPoint*>(object);
    m_fX = p.x;
    m_fY = p.y;
    m_fZ = p.z;
  }
  return OnQueryState();
}

int CCmdQueryZKZZT::OnQueryState() { return DTS_COMPLETE; }

void CCmdQueryZKZZT::OnComplete() {
  if (g_pSurveyGeoInfo != nullptr) {
    const double scale = PlanScale();
    CKvGeoZuanKong* zk = g_pSurveyGeoInfo->GetZuanKong(g_pSurveyGeoInfo->m_pModelData, m_fX / scale, m_fY / scale);
    if (zk != nullptr) {
      CBase_SGT drawing;
      drawing.New_MemDxf();
      zk->DrawZhuZhuangJT(&drawing, g_pSurveyGeoInfo->m_vecDiCeng, 0.0, 0.0, 0.0, 0.0, kColumnChartUnit);
      Show_DXF(&drawing, 0, 0);
      delete zk;
    }
  }
  CDtWorkEx::OnComplete();
}

// ---------------------------------------------------------------------------------------------------------
// Section along a polyline

CCmdQueryPouMian::CCmdQueryPouMian(CGridDataBase* pDataBase, CTqViewMgr* pView) {
  m_pDataBase = pDataBase;
  m_pView = pView;
  // The section collects its polyline as the net-line command does and goes by its name.
  m_strName = "CCmdAddNetLine";
  m_strPrompt = kTextPolylineFirst;
  m_nState = DTS_WANTPOINT;
  m_nSelectMethod = -1;
  SwitchRubberLine(new CLineOrthoRubberLine, 0);
}

CCmdQueryPouMian::~CCmdQueryPouMian() = default;

int CCmdQueryPouMian::OnGetObject(OBJECT_HINT hint, void* object) {
  auto* preview = static_cast<CLineOrthoRubberLine*>(m_pRubberLine);
  if (hint == OBJ_TEXT) {
    if (preview == nullptr) return DTS_WANTTEXT | DTS_WANTPOINT;
    return preview->AnswerText(*this, m_pView, object != nullptr ? static_cast<const char*>(object) : "");
  }
  if (hint != OBJ_POINT || object == nullptr || preview == nullptr || m_pView == nullptr)
    return DTS_WANTTEXT | DTS_WANTPOINT;
  // A click is recorded by the view before it is offered (as its current point), a typed point after.
  const CFPoint p = *static_cast<CFPoint*>(object);
  const int before = m_pView->m_nInputCount - (object == &m_pView->m_ptCur ? 1 : 0);
  // The preview takes the recorded points in their order, so that none is lost between two drawings.
  preview->TakeOverInput(m_pView);
  if (before > 0 && PlanDistance(m_pView->m_ptInput[before - 1], p) < g_cTqProfile.m_nMinNodeDist) {
    m_bEndPoint = 1;
    return DTS_COMPLETE;
  }
  SetPromptText(CLineOrthoRubberLine::NextPointPrompt(before, before + 2));
  return DTS_WANTTEXT | DTS_WANTPOINT;
}

int CCmdQueryPouMian::OnQueryState() {
  return CLineOrthoRubberLine::QueryState(*this, static_cast<CLineOrthoRubberLine*>(m_pRubberLine));
}

void CCmdQueryPouMian::OnComplete() {
  auto* preview = static_cast<CLineOrthoRubberLine*>(m_pRubberLine);
  auto* db = static_cast<CGridDataBase*>(m_pDataBase);
  CSurveyGeoInfo* geo = g_pSurveyGeoInfo;
  if (preview == nullptr || geo == nullptr) return;
  // Points the view recorded but the preview has not drawn yet belong to the polyline too, except the one
  // that ended it by lying too near the last.
  if (m_pView != nullptr) {
    preview->TakeOverInput(m_pView);
    if (m_bEndPoint && preview->m_nVertex > 0 && preview->m_nVertex == m_pView->m_nInputCount) --preview->m_nVertex;
  }
  const int n = preview->m_nVertex;
  if (n < 2) return;

  const int plates = db != nullptr && db->GetGouJianCount(db->QueryMainGouJianType()) > 0 ? 1 : 0;
  if (plates) db->PrepareDPC();

  const double scale = PlanScale();
  const double minDist = g_cTqProfile.m_nMinNodeDist;
  CStratomillData* model = geo->m_pModelData;
  CFPoint prev = preview->m_ptVertex[0];
  CKvGeoZuanKong* start = geo->GetZuanKong(model, prev.x / scale, prev.y / scale);
  double s = 0.0;
  CBase_SGT drawing;
  drawing.New_MemDxf();
  for (int i = 1; i < n; ++i) {
    const CFPoint& p = preview->m_ptVertex[i];
    // A leg not longer than the least node distance is skipped: nothing drawn, the distance along the
    // section and the start borehole stay; the next leg starts at its end point.
    if (PlanDistance(prev, p) <= minDist) {
      prev = p;
      continue;
    }
    const double d = PlanDistance(CFPoint(static_cast<float>(prev.x / scale), static_cast<float>(prev.y / scale), 0.0f),
                                  CFPoint(static_cast<float>(p.x / scale), static_cast<float>(p.y / scale), 0.0f));
    CKvGeoZuanKong* end = geo->GetZuanKong(model, p.x / scale, p.y / scale);
    if (start != nullptr && end != nullptr) {
      std::vector<tagGeoPouMianUnit*> units;
      geo->ZKLianCeng(start, end, nullptr, &units);
      for (tagGeoPouMianUnit* unit : units) {
        const CKvGeoDiCeng* stratum = geo->GetDiCeng(unit->nDiCengIndex);
        drawing.SetCurColor(stratum != nullptr ? stratum->m_nAcadColor : CKvGeoZuanKong::kSketchUnknownColor);
        // Corners: start top, end top, start bottom, end bottom.
        const float x0 = static_cast<float>(s), x1 = static_cast<float>(s + d);
        drawing.Draw_Solid(x0, static_cast<float>(unit->dSide1[2]), x1, static_cast<float>(unit->dSide2[2]), x0,
                           static_cast<float>(unit->dSide1[3]), x1, static_cast<float>(unit->dSide2[3]));
        delete unit;
      }
    }
    // A leg without a borehole at either end draws nothing; the section still runs on along the polyline.
    s += d;
    prev = p;
    if (end != nullptr) {
      delete start;
      start = end;
    }
  }
  delete start;
  Show_DXF(&drawing, 0, 0);
  if (plates) db->CompleteDPC();
}
