/*
 * Turns boreholes of the imported project into symbols on the plan and draws them there.
 * AddBoreholeSymbols passes the project's list to AddBoreholeSymbol, which clones the borehole,
 * processes its layers, scales it to plan units and hands the finished symbol to the store. From
 * then on the extent, centre and drawing take their position from that clone, so they need no
 * access to the project. The load and save methods report success without touching the file.
 */
#include "fieldlog/survey_grid_data.h"

#include <cmath>

#include "boreframe/data/geo_borehole.h"
#include "draftkit/store/net_node.h"
#include "draftkit/store/net_topology.h"
#include "fieldlog/survey_geo_info.h"
#include "widgetry/frect.h"

namespace {

/// Width of the symbol's own lines and circle, and of its leader lines (plan units).
constexpr float kSymbolLineWidth = 200.0f;
constexpr float kLeaderLineWidth = 100.0f;
/// Inset of the marks that stop short of the circle (plan units).
constexpr float kMarkInset = 200.0f;
/// 45 degrees, held in single precision as the symbols have always been drawn with it.
constexpr float kQuarterPi = 0.7853982f;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CSurveyGouJian

int CSurveyGouJian::LoadData(FILE* /*fp*/) { return 1; }

int CSurveyGouJian::SaveData(FILE* /*fp*/) { return 1; }

CString CSurveyGouJian::GetTypeName() { return "未知构件"; }

// ---------------------------------------------------------------------------------------------------------
// CBoreholeSymbol

CBoreholeSymbol::~CBoreholeSymbol() {
  delete m_pZuanKong;
  m_pZuanKong = nullptr;
}

CFRect CBoreholeSymbol::GetFrect() {
  if (m_pZuanKong == nullptr) return CFRect(0.0f, 0.0f, 0.0f, 0.0f);
  const double x = m_pZuanKong->m_dX;
  const double y = m_pZuanKong->m_dY;
  // Covers the mark only: with radius 1200 a borehole at x = 12500 spans 11300 to 13700, while its
  // leader lines reach 7200 units to either side.
  return CFRect(static_cast<float>(x - m_dRadius), static_cast<float>(y - m_dRadius),
                static_cast<float>(x + m_dRadius), static_cast<float>(y + m_dRadius));
}

CFPoint CBoreholeSymbol::GetCentroid() {
  if (m_pZuanKong == nullptr) return CFPoint(0.0f, 0.0f, 0.0f);
  return CFPoint(static_cast<float>(m_pZuanKong->m_dX), static_cast<float>(m_pZuanKong->m_dY), 0.0f);
}

int CBoreholeSymbol::DrawGraph(CDrawGraph* graph) {
  if (m_pZuanKong == nullptr || graph == nullptr) return 0;
  const float x = static_cast<float>(m_pZuanKong->m_dX);
  const float y = static_cast<float>(m_pZuanKong->m_dY);
  const float r = static_cast<float>(m_dRadius);
  const CString& kind = m_pZuanKong->m_strType;
  const float w = kSymbolLineWidth;

  if (kind == "载荷试验点") {
    graph->Draw_Line(x - r, y + r, x + r, y + r, w);
    graph->Draw_Line(x - 0.7f * r, y + r, x, y, w);
    graph->Draw_Line(x + 0.7f * r, y + r, x, y, w);
    graph->Draw_Line(x, y + r, x, y - r, w);
    graph->Draw_Line(x - 0.3f * r, y - r, x + 0.3f * r, y - r, w);
  } else {
    // A kind that matches none of the texts below keeps this plain circle.
    graph->Draw_Circle(x, y, r, w);
    if (kind == "取土标贯钻孔") {
      // With r = 1200 both offsets are about 849, which puts the two diagonal corners on the
      // circle, so the right half follows it more closely. Ending at the centre leaves the upper
      // left quarter out of the shape.
      const float s = r * std::sin(kQuarterPi);
      const float c = r * std::cos(kQuarterPi);
      CFPointArray points;
      points.Add(CFPoint(x - r, y, 0.0f));
      points.Add(CFPoint(x, y - r, 0.0f));
      points.Add(CFPoint(x + s, y - c, 0.0f));
      points.Add(CFPoint(x + r, y, 0.0f));
      points.Add(CFPoint(x + s, y + c, 0.0f));
      points.Add(CFPoint(x, y + r, 0.0f));
      points.Add(CFPoint(x, y, 0.0f));
      graph->Draw_PolyLineRgn(points);
    } else if (kind == "静力触探试验孔") {
      // With r = 1200 the upper corners lie 800 across and 600 up and the tip 1000 down, so all
      // three are 1000 from the centre, 200 inside the circle.
      const float left = x - 2.0f * r / 3.0f;
      const float right = x + 2.0f * r / 3.0f;
      const float top = y + r / 2.0f;
      const float tip = y - r + kMarkInset;
      graph->Draw_Line(left, top, x, tip, w);
      graph->Draw_Line(x, tip, right, top, w);
      graph->Draw_Line(right, top, left, top, w);
    } else if (kind == "圆锥动力触探试验孔") {
      CFPointArray points;
      points.Add(CFPoint(x - r, y, 0.0f));
      points.Add(CFPoint(x, y - r, 0.0f));
      points.Add(CFPoint(x + r, y, 0.0f));
      graph->Draw_PolyLineRgn(points);
    } else if (kind == "十字板剪切试验孔") {
      graph->Draw_Line(x - r + kMarkInset, y, x + r - kMarkInset, y, w);
      graph->Draw_Line(x, y - r + kMarkInset, x, y + r - kMarkInset, w);
    }
  }

  // Labels: name over depth on the left, collar elevation over water level on the right. Texts hang from
  // their top-left corner, so the upper ones sit above the leader lines.
  const float h = 1.5f * r;
  // For r = 1200, h is 1800 and leader 7200; both lines start at distance r from the centre, so
  // each is 6000 long.
  const float leader = 4.0f * h;
  CString text;
  graph->Draw_Line(x - leader, y, x - r, y, kLeaderLineWidth);
  text.Format("%s", static_cast<const char*>(m_pZuanKong->m_strName));
  graph->Draw_Text(x - leader + 0.3f * h, y + h, h, 0.0f, text);
  text.Format("%.2f", m_pZuanKong->m_dDepth);
  graph->Draw_Text(x - leader + 0.3f * h, y, h, 0.0f, text);
  graph->Draw_Line(x + r, y, x + leader, y, kLeaderLineWidth);
  text.Format("%.2f", m_pZuanKong->m_dLevel);
  graph->Draw_Text(x + r + 0.3f * h, y + h, h, 0.0f, text);
  // A missing water level is held as a marker number, so it is matched within a tolerance and
  // shown as a word.
  if (std::fabs(m_pZuanKong->m_dWaterLevel - CKvGeoZuanKong::kNoWaterLevel) <= CKvGeoZuanKong::kNoWaterLevelTolerance)
    text = "无";
  else
    text.Format("%.2f", m_pZuanKong->m_dWaterLevel);
  graph->Draw_Text(x + r + 0.3f * h, y, h, 0.0f, text);
  return 1;
}

void CBoreholeSymbol::GetDrawInfo(unsigned char status, char /*part*/, COLORREF& color, int& lineType) {
  switch (status) {
    case 1:
      color = RGB(255, 0, 0);
      lineType = 1;
      break;
    case 3:
      color = RGB(200, 200, 0);
      lineType = 0;
      break;
    default:
      color = RGB(255, 255, 255);
      lineType = 0;
      break;
  }
}

int CBoreholeSymbol::LoadData(FILE* /*fp*/) { return 1; }

int CBoreholeSymbol::SaveData(FILE* /*fp*/) { return 1; }

CString CBoreholeSymbol::GetTypeName() { return ""; }

// ---------------------------------------------------------------------------------------------------------
// CSurveyGridData

CSurveyGridData::CSurveyGridData() = default;

CSurveyGridData::~CSurveyGridData() { OnDestroyData(); }

int CSurveyGridData::AddBoreholeSymbols(CSurveyGeoInfo* geo) {
  if (geo == nullptr) return 0;
  // Nothing is cleared first, so a second call for the same project puts a second symbol on each
  // borehole.
  for (CKvGeoZuanKong* zk : geo->m_vecZuanKong) AddBoreholeSymbol(zk, geo);
  return static_cast<int>(geo->m_vecZuanKong.size());
}

CGouJianEx* CSurveyGridData::AddBoreholeSymbol(CKvGeoZuanKong* zk, CSurveyGeoInfo* geo) {
  if (zk == nullptr || geo == nullptr) return nullptr;
  auto* symbol = new CBoreholeSymbol;
  symbol->m_pDataBase = this;
  // The project's borehole must stay in metres, since scaling it in place would multiply it again
  // at a later call. On the copy, a reduced x of 12.5 becomes 12500 at scale 1000.
  symbol->m_pZuanKong = zk->Clone();
  symbol->m_pZuanKong->ProcessZhuAndYa(geo->m_vecDiCeng);
  symbol->m_pZuanKong->m_dX *= geo->m_dScale;
  symbol->m_pZuanKong->m_dY *= geo->m_dScale;
  symbol->m_dwGouJianID = GetNextID(kBoreholeSymbolType);
  symbol->m_byteStatus = 0;
  // The mask drops the top byte, so an id of 0x11000005 gives number 5.
  symbol->m_dwGouJianNO = symbol->m_dwGouJianID & 0x00FFFFFFu;
  AddGouJian(symbol);
  return symbol;
}

int CSurveyGridData::IsIndependentNetNode(CGjNetNode* node) {
  if (node == nullptr || !Holds(node)) return 0;
  CStar* star = FindStar(node);
  // A node without a star counts as free too; the null test comes first because m_mapLine is read
  // through that pointer.
  return star == nullptr || star->m_mapLine.IsEmpty() ? 1 : 0;
}
