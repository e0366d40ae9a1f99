// The section editor bar and its bands (see section_editor_bar.h).

#include "stratomill/section_editor_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "boreframe/building/link_records.h"
#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "boreframe/data/geo_values.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/resources.h"
#include "stratomill/app_geo_info.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/geo_edge.h"
#include "widgetry/geo_vertex.h"
#include "widgetry/graph_wnd.h"
#include "widgetry/view_wnds.h"

namespace {

constexpr COLORREF kMapBackground = RGB(255, 255, 244);
constexpr COLORREF kSectionBackground = RGB(255, 255, 254);
constexpr int kEdgeColour = 0;
constexpr int kBoreholeColour = 5;
constexpr float kBoreholeRadius = 1.0f;
constexpr float kMapNameOffset = 0.5f;
constexpr float kMapNameHeight = 3.5f;
constexpr float kSectionTextHeight = 1.5f;
/// Layer codes stand this far left of the left column and right of the right one.
constexpr float kLeftCodeX = -5.0f;
constexpr float kRightCodeX = 52.0f;
/// Thickness (m) below which a corner is a pinch-out; rounding of the section's coordinates.
constexpr double kPinchThickness = 1e-5;
/// Height (m) of an end's top over its bottom below which it is written with zero thickness; a centimetre.
constexpr double kZeroEndThickness = 0.01;
/// Prism corners closer than this in every value (single precision) are one corner.
constexpr float kSameCorner = 0.001f;

/// The borehole at index i, or null.
const CKvGeoZuanKong* Borehole(const CAppGeoInfo& project, int i) {
  if (i < 0 || i >= static_cast<int>(project.m_vecZuanKong.size())) return nullptr;
  return project.m_vecZuanKong[static_cast<size_t>(i)];
}

/// Edge `edge` (0-based), or null.
const tagGeoEdgeZK* Edge(const CAppGeoInfo& project, int edge) {
  if (edge < 0 || edge >= static_cast<int>(project.m_vecEdgeZK.size())) return nullptr;
  return project.m_vecEdgeZK[static_cast<size_t>(edge)];
}

/// The first linking triangle of the edge, or null when it has none or names none the project holds.
tagGeoTriZK* FirstTriangle(const CAppGeoInfo& project, const tagGeoEdgeZK* edge) {
  if (edge == nullptr || edge->vecTri.empty()) return nullptr;
  const int t = edge->vecTri.front();
  if (t < 0 || t >= static_cast<int>(project.m_vecTriZK.size())) return nullptr;
  return project.m_vecTriZK[static_cast<size_t>(t)];
}

/// The prism a pair of a linking triangle names, or null.
CKvGeoPrism* PrismOf(const CAppGeoInfo& project, const std::pair<int, int>& pair) {
  const CKvGeoDiCeng* stratum = project.GetDiCeng(pair.first);
  if (stratum == nullptr || pair.second < 0 || pair.second >= static_cast<int>(stratum->m_vecPrism.size()))
    return nullptr;
  return stratum->m_vecPrism[static_cast<size_t>(pair.second)];
}

/// One borehole column of the section at x: the name over the collar, each layer as a line in its
/// stratum's colour with the layer code at codeX beside its middle.
void DrawColumn(CBase_SGT& d, const CAppGeoInfo& project, const CKvGeoZuanKong& zk, float x, float codeX) {
  d.SetCurColor(0);
  d.Draw_Text(x, static_cast<float>(zk.m_dLevel + 1.0), kSectionTextHeight, 0.0f, zk.m_strName);
  double top = zk.m_dLevel;
  for (const CKvGeoZuanKongDC* layer : zk.m_vecDC) {
    if (layer == nullptr) continue;
    const CKvGeoDiCeng* stratum = project.GetDiCeng(layer->m_nDiCengIndex);
    const double bottom = layer->m_dBottom;
    d.SetCurColor(stratum != nullptr ? stratum->m_nAcadColor : 0);
    d.Draw_Line(x, static_cast<float>(top), x, static_cast<float>(bottom), 1.0f);
    if (stratum != nullptr) {
      d.SetCurColor(0);
      const CString code = stratum->GetCengHao(project.m_cDCMap);
      d.Draw_Text(codeX, static_cast<float>((top + bottom) / 2), kSectionTextHeight, 0.0f, code);
    }
    top = bottom;
  }
}

}  // namespace

// ---- CGjLinkBand -----------------------------------------------------------------------------------------

int CGjLinkBand::HitTest(const CFRect& rect) {
  if (m_bLeftEdit == 0 && m_bRightEdit == 0) return 0;
  const CFRect own = GetRect();
  CFRect r = rect;
  r.Normalize();
  return own.x1 <= r.x2 && r.x1 <= own.x2 && own.y1 <= r.y2 && r.y1 <= own.y2 ? 1 : 0;
}

CFRect CGjLinkBand::GetRect() {
  // The solid's outline is its four points, which are also its catch points.
  CFRect r(m_ptLeftTop, m_ptLeftBottom);
  for (const CFPoint& p : {m_ptRightTop, m_ptRightBottom}) {
    r.x1 = std::min(r.x1, p.x), r.x2 = std::max(r.x2, p.x);
    r.y1 = std::min(r.y1, p.y), r.y2 = std::max(r.y2, p.y);
  }
  return r;
}

int CGjLinkBand::Draw(CBase_SGT* pDxf) {
  if (pDxf == nullptr) return 0;
  auto own = std::make_unique<CBase_SGT>();
  own->New_MemDxf();
  own->Add_Default_LineType();
  if (m_byteStatus == 0 || m_byteStatus == 1) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_nColor);
    own->SetCurColor(text);
  }
  own->Draw_Solid(m_ptLeftTop.x, m_ptLeftTop.y, m_ptRightTop.x, m_ptRightTop.y, m_ptLeftBottom.x, m_ptLeftBottom.y,
                  m_ptRightBottom.x, m_ptRightBottom.y);
  pDxf->Insert_MemDxf(own.get());
  return 1;
}

int CGjLinkBand::GetCatchPoint(CArray<CFPoint>& points) {
  if (m_bLeftEdit == 0 && m_bRightEdit == 0) return 0;
  points.Add(m_ptLeftTop);
  points.Add(m_ptLeftBottom);
  points.Add(m_ptRightTop);
  points.Add(m_ptRightBottom);
  return 4;
}

void CGjLinkBand::Snap(const CKvGeoZuanKong* zk, float x, CFPoint& top, CFPoint& bottom) {
  CArray<CFPoint, CFPoint&> boundaries;
  zk->GetFenCengPoint(boundaries);
  int nearest = -1;
  double best = 0.0;
  for (int i = 0; i < boundaries.GetSize(); ++i) {
    const double dx = top.x - x, dy = top.y - boundaries[i].z, dz = top.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (nearest < 0 || d < best) nearest = i, best = d;
  }
  if (nearest >= 0 && best < kSnapDistance) top = bottom = CFPoint(x, boundaries[nearest].z, 0.0f);
}

int CGjLinkBand::MoveJiaDian(int grip, float dx, float dy, float dz, CString& hint) {
  (void)hint;
  if ((grip == 0 || grip == 1) && m_bLeftEdit != 0) {
    for (CFPoint* p : {&m_ptLeftTop, &m_ptLeftBottom}) {
      p->x += dx, p->y += dy, p->z += dz;
      if (p->x < m_dMinX) p->x = static_cast<float>(m_dMinX);
    }
  }
  if ((grip == 2 || grip == 3) && m_bRightEdit != 0) {
    for (CFPoint* p : {&m_ptRightTop, &m_ptRightBottom}) {
      p->x += dx, p->y += dy, p->z += dz;
      if (p->x > m_dMaxX) p->x = static_cast<float>(m_dMaxX);
    }
  }
  if (m_pLeftZK != nullptr) Snap(m_pLeftZK, 0.0f, m_ptLeftTop, m_ptLeftBottom);
  if (m_pRightZK != nullptr)
    Snap(m_pRightZK, static_cast<float>(CPouMianEditBar::kSectionWidth), m_ptRightTop, m_ptRightBottom);
  return 1;
}

// ---- CPouMianEditBar: bands and their application -------------------------------------------------------

std::vector<CGjLinkBand*> CPouMianEditBar::MakeBands(const CAppGeoInfo& project, int edgeIndex) {
  std::vector<CGjLinkBand*> bands;
  const tagGeoEdgeZK* edge = Edge(project, edgeIndex);
  const tagGeoTriZK* tri = FirstTriangle(project, edge);
  if (tri == nullptr) return bands;
  const CKvGeoZuanKong* zkL = Borehole(project, edge->nZK[0]);
  const CKvGeoZuanKong* zkR = Borehole(project, edge->nZK[1]);
  if (zkL == nullptr || zkR == nullptr) return bands;
  const CGeoVertex a(zkL->m_dX, zkL->m_dY, 0.0), b(zkR->m_dX, zkR->m_dY, 0.0);
  const OldType::CGeoEdge2D ab(a, b);
  const double length = a.Distance(b);
  const float width = static_cast<float>(kSectionWidth);

  for (int k = 0; k < static_cast<int>(tri->vecPrism.size()); ++k) {
    const CKvGeoPrism* prism = PrismOf(project, tri->vecPrism[static_cast<size_t>(k)]);
    const CKvGeoDiCeng* stratum = project.GetDiCeng(tri->vecPrism[static_cast<size_t>(k)].first);
    if (prism == nullptr) continue;
    int ca = -1, cb = -1, ce = -1;
    double ratio = 0.0;
    for (int j = 0; j < 3; ++j) {
      const CGeoVertex c(prism->m_dCorner[j][CKvGeoPrism::CORNER_X], prism->m_dCorner[j][CKvGeoPrism::CORNER_Y], 0.0);
      if (c == a) {
        ca = j;
      } else if (c == b) {
        cb = j;
      } else if (ab.IsVertexOn_InCludeNode(c) != 0) {
        ce = j;
        ratio = length > 0.0 ? c.Distance(a) / length : 0.0;
      }
    }
    auto thickness = [&](int j) {
      return std::fabs(prism->m_dCorner[j][CKvGeoPrism::CORNER_TOP] - prism->m_dCorner[j][CKvGeoPrism::CORNER_BOTTOM]);
    };
    int left = -1, right = -1;  // the corners of the two ends
    float xL = 0.0f, xR = width;
    int leftEdit = 0, rightEdit = 0;
    if (ca >= 0 && cb >= 0) {
      left = ca, right = cb;
      if (stratum != nullptr && !stratum->IsMainLyer()) {
        if (thickness(ca) < kPinchThickness)
          leftEdit = 1;
        else if (thickness(cb) < kPinchThickness)
          rightEdit = 1;
      }
    } else if (ca >= 0) {
      if (ce < 0) continue;
      left = ca, right = ce, rightEdit = 1;
      xR = static_cast<float>(ratio * kSectionWidth);
    } else {
      if (cb < 0 || ce < 0) continue;
      left = ce, right = cb, leftEdit = 1;
      xL = static_cast<float>(ratio * kSectionWidth);
    }
    auto level = [&](int j, int field) { return static_cast<float>(prism->m_dCorner[j][field]); };
    auto* band = new CGjLinkBand;
    band->m_ptLeftTop = CFPoint(xL, level(left, CKvGeoPrism::CORNER_TOP), 0.0f);
    band->m_ptLeftBottom = CFPoint(xL, level(left, CKvGeoPrism::CORNER_BOTTOM), 0.0f);
    band->m_ptRightTop = CFPoint(xR, level(right, CKvGeoPrism::CORNER_TOP), 0.0f);
    band->m_ptRightBottom = CFPoint(xR, level(right, CKvGeoPrism::CORNER_BOTTOM), 0.0f);
    band->m_bLeftEdit = leftEdit;
    band->m_bRightEdit = rightEdit;
    band->m_nPairIndex = k;
    if (leftEdit != 0) band->m_nCorner = left;
    if (rightEdit != 0) band->m_nCorner = right;
    band->m_nColor = stratum != nullptr ? stratum->m_nAcadColor : 0;
    band->m_dMinX = 0.0;
    band->m_dMaxX = kSectionWidth;
    band->m_pLeftZK = leftEdit != 0 ? zkL : nullptr;
    band->m_pRightZK = rightEdit != 0 ? zkR : nullptr;
    band->m_dwGouJianNO = static_cast<DWORD>(k + 1);
    bands.push_back(band);
  }
  return bands;
}

int CPouMianEditBar::ApplyBands(CAppGeoInfo& project, int edgeIndex, const std::vector<CGjLinkBand*>& bands) {
  const tagGeoEdgeZK* edge = Edge(project, edgeIndex);
  const tagGeoTriZK* tri = FirstTriangle(project, edge);
  if (tri == nullptr) return -1;  // nothing to write into: the edge has no linking triangle
  const CKvGeoZuanKong* zkL = Borehole(project, edge->nZK[0]);
  const CKvGeoZuanKong* zkR = Borehole(project, edge->nZK[1]);
  if (zkL == nullptr || zkR == nullptr) return -1;

  int changed = 0;
  for (CGjLinkBand* band : bands) {
    if (band == nullptr || (band->m_bLeftEdit == 0 && band->m_bRightEdit == 0) || band->m_nPairIndex < 0 ||
        band->m_nCorner < 0 || band->m_nCorner > 2 || band->m_nPairIndex >= static_cast<int>(tri->vecPrism.size()))
      continue;
    if (band->m_ptLeftTop.y - band->m_ptLeftBottom.y < kZeroEndThickness) band->m_ptLeftTop.y = band->m_ptLeftBottom.y;
    if (band->m_ptRightTop.y - band->m_ptRightBottom.y < kZeroEndThickness)
      band->m_ptRightTop.y = band->m_ptRightBottom.y;
    // The end the band's corner stands for: its editable end.
    const bool right = band->m_bRightEdit != 0;
    const CFPoint& top = right ? band->m_ptRightTop : band->m_ptLeftTop;
    const CFPoint& bottom = right ? band->m_ptRightBottom : band->m_ptLeftBottom;
    const double s = top.x * kPlanScale;
    const double fresh[4] = {zkL->m_dX + s * (zkR->m_dX - zkL->m_dX), zkL->m_dY + s * (zkR->m_dY - zkL->m_dY), top.y,
                             bottom.y};

    const std::pair<int, int> pair = tri->vecPrism[static_cast<size_t>(band->m_nPairIndex)];
    const CKvGeoPrism* named = PrismOf(project, pair);
    if (named == nullptr) continue;
    double old[4];
    for (int v = 0; v < 4; ++v) old[v] = named->m_dCorner[band->m_nCorner][v];

    for (tagGeoTriZK* other : project.m_vecTriZK) {
      if (other == nullptr) continue;
      bool shares = false;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) shares = shares || other->nZK[i] == tri->nZK[j];
      if (!shares) continue;
      for (const std::pair<int, int>& p : other->vecPrism) {
        if (p.first != pair.first) continue;
        CKvGeoPrism* prism = PrismOf(project, p);
        if (prism == nullptr) continue;
        for (auto& corner : prism->m_dCorner) {
          bool same = true;
          for (int v = 0; v < 4; ++v)
            same = same && std::fabs(static_cast<float>(corner[v]) - static_cast<float>(old[v])) < kSameCorner;
          if (!same) continue;
          for (int v = 0; v < 4; ++v) corner[v] = fresh[v];
          ++changed;
        }
      }
    }
  }
  return changed;
}

// ---- CPouMianEditBar: the bar ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPouMianEditBar, CDialogBar)
  ON_MESSAGE(WM_KVDXFWND_NOTIFY, OnDxfNotify)
  ON_BN_CLICKED(CPouMianEditBar::IDC_APPLY, OnApply)
  ON_BN_CLICKED(CPouMianEditBar::IDC_DELETE, OnDeleteSection)
END_MESSAGE_MAP()

CPouMianEditBar::CPouMianEditBar() = default;

CPouMianEditBar::~CPouMianEditBar() {
  // The windows go first: they show the drawings.
  delete m_pMapWnd;
  delete m_pGraphWnd;
  delete m_pMapDxf;
  delete m_pMapBackDxf;
  delete m_pSectionBackDxf;
}

int CPouMianEditBar::Refresh() {
  if (m_pMapWnd == nullptr) m_pMapWnd = new CAdvDxfWnd;
  m_pMapWnd->SetBackColor(kMapBackground);
  if (m_pMapWnd->GetSafeHwnd() == nullptr) CreateAdvDxfWnd(this, m_pMapWnd, IDC_MAP);
  m_pMapWnd->SetPickMode(1);
  FormMapDxf();
  // A hidden bar's map is fitted when the bar is shown, at the size it is shown at (OnSize, or
  // FitMapWhenPending when the size stays): fitting it now would be done again for nothing.
  m_bMapFitPending = true;
  if (IsVisible()) FitMapWhenPending();

  if (m_pGraphWnd == nullptr) m_pGraphWnd = new CGraphWnd;
  if (m_pGraphWnd->GetSafeHwnd() == nullptr) CreateAdvDxfWnd(this, m_pGraphWnd, IDC_SECTION);
  m_pGraphWnd->SetBackColor(kSectionBackground);
  FormSection();
  return 1;
}

void CPouMianEditBar::FormMapDxf() {
  m_pMapWnd->SetDxf(nullptr);
  m_pMapWnd->SetBackDxf(nullptr);
  delete m_pMapDxf;
  m_pMapDxf = new CBase_SGT;
  m_pMapDxf->New_MemDxf();
  m_pMapDxf->SetCurColor(kEdgeColour);
  delete m_pMapBackDxf;
  m_pMapBackDxf = new CBase_SGT;
  m_pMapBackDxf->New_MemDxf();
  m_pMapBackDxf->SetCurColor(kBoreholeColour);
  m_pMapBackDxf->SetCurGJIndex(1);
  if (m_pGeoInfo != nullptr) {
    for (int i = 0; i < static_cast<int>(m_pGeoInfo->m_vecEdgeZK.size()); ++i) {
      const tagGeoEdgeZK* edge = m_pGeoInfo->m_vecEdgeZK[static_cast<size_t>(i)];
      const CKvGeoZuanKong* first = edge != nullptr ? Borehole(*m_pGeoInfo, edge->nZK[0]) : nullptr;
      const CKvGeoZuanKong* second = edge != nullptr ? Borehole(*m_pGeoInfo, edge->nZK[1]) : nullptr;
      if (first == nullptr || second == nullptr) continue;
      m_pMapDxf->SetCurGJIndex(i + 1);
      m_pMapDxf->Draw_Line(static_cast<float>(first->m_dX), static_cast<float>(first->m_dY),
                           static_cast<float>(second->m_dX), static_cast<float>(second->m_dY), 1.0f);
    }
    for (const CKvGeoZuanKong* zk : m_pGeoInfo->m_vecZuanKong) {
      if (zk == nullptr) continue;
      const float x = static_cast<float>(zk->m_dX), y = static_cast<float>(zk->m_dY);
      m_pMapBackDxf->Draw_Circle(x, y, kBoreholeRadius, 1.0f);
      m_pMapBackDxf->Draw_Text(x + kMapNameOffset, y + kMapNameOffset, kMapNameHeight, 0.0f, zk->m_strName);
    }
  }
  m_pMapWnd->SetDxf(m_pMapDxf);
  m_pMapWnd->SetBackDxf(m_pMapBackDxf);
}

void CPouMianEditBar::FitMapWhenPending() {
  if (!m_bMapFitPending || m_pMapWnd == nullptr) return;
  m_bMapFitPending = false;
  // The map is fitted as the bar is shown, laid out or refreshed, and painted by the event loop once the
  // command has returned: a window shown or resized is painted by the toolkit then in any case, so painting
  // it now as well would draw every edge, borehole and name of a large site twice. A map with nothing to fit
  // is painted anew all the same.
  m_pMapWnd->FitAll();
  m_pMapWnd->Invalidate(FALSE);
}

void CPouMianEditBar::ClearSection() {
  m_pSectionEdge = nullptr;
  m_pSectionZK[0] = m_pSectionZK[1] = nullptr;
  if (m_pGraphWnd == nullptr) return;
  m_pGraphWnd->RemoveAllGouJian();
  m_pGraphWnd->SetBackDxf(nullptr);
  delete m_pSectionBackDxf;
  m_pSectionBackDxf = nullptr;
  if (m_pGraphWnd->GetSafeHwnd() != nullptr) m_pGraphWnd->Repaint();
}

bool CPouMianEditBar::SectionMatchesEdge() const {
  if (m_pGeoInfo == nullptr || m_pSectionEdge == nullptr) return false;
  const tagGeoEdgeZK* edge = Edge(*m_pGeoInfo, m_nSelEdge - 1);
  return edge == m_pSectionEdge && Borehole(*m_pGeoInfo, edge->nZK[0]) == m_pSectionZK[0] &&
         Borehole(*m_pGeoInfo, edge->nZK[1]) == m_pSectionZK[1];
}

void CPouMianEditBar::FormSection() {
  if (m_pGraphWnd == nullptr) return;
  const tagGeoEdgeZK* edge = m_pGeoInfo != nullptr ? Edge(*m_pGeoInfo, m_nSelEdge - 1) : nullptr;
  const CKvGeoZuanKong* zkL = edge != nullptr ? Borehole(*m_pGeoInfo, edge->nZK[0]) : nullptr;
  const CKvGeoZuanKong* zkR = edge != nullptr ? Borehole(*m_pGeoInfo, edge->nZK[1]) : nullptr;
  if (zkL == nullptr || zkR == nullptr) {
    // The selection names no edge (any more): no bands may stay that point at boreholes and prisms of an
    // earlier linking or import.
    ClearSection();
    return;
  }

  m_pGraphWnd->SetBackDxf(nullptr);
  delete m_pSectionBackDxf;
  m_pSectionBackDxf = new CBase_SGT;
  m_pSectionBackDxf->New_MemDxf();
  m_pSectionBackDxf->Push_ENV();
  DrawColumn(*m_pSectionBackDxf, *m_pGeoInfo, *zkL, 0.0f, kLeftCodeX);
  DrawColumn(*m_pSectionBackDxf, *m_pGeoInfo, *zkR, static_cast<float>(kSectionWidth), kRightCodeX);
  m_pSectionBackDxf->Pop_ENV();
  m_pGraphWnd->SetBackDxf(m_pSectionBackDxf);

  // An edge without linking triangles shows its two columns only.
  m_pGraphWnd->RemoveAllGouJian();
  for (CGjLinkBand* band : MakeBands(*m_pGeoInfo, m_nSelEdge - 1)) {
    band->m_dwGouJianID = m_pGraphWnd->NewGouJianID(CGjLinkBand::kType);
    m_pGraphWnd->AddGouJian(band);
  }
  m_pSectionEdge = edge;
  m_pSectionZK[0] = zkL;
  m_pSectionZK[1] = zkR;
  m_pGraphWnd->All();
}

void CPouMianEditBar::SelectEdge(int index) {
  if (m_pMapWnd != nullptr) {
    m_pMapWnd->ClearSelect();
    m_pMapWnd->SelectID(index + 1);
  }
  m_nSelEdge = index + 1;
  if (m_pMapWnd != nullptr) m_pMapWnd->All();
  FormSection();
}

void CPouMianEditBar::ApplyEdit() {
  if (m_pGeoInfo == nullptr || m_pGraphWnd == nullptr) return;
  if (m_nSelEdge < 1 || m_nSelEdge > static_cast<int>(m_pGeoInfo->m_vecEdgeZK.size())) return;
  if (!SectionMatchesEdge()) {
    // The bands belong to an edge the project no longer has: they must not be written anywhere.
    ClearSection();
    return;
  }
  CWaitCursor wait;
  std::vector<CGjLinkBand*> bands;
  for (int i = 0; i < m_pGraphWnd->GetGouJianCount(); ++i) {
    CGouJian* gj = m_pGraphWnd->GetGouJian(i);
    if (gj != nullptr && gj->GetGjlx() == CGjLinkBand::kType) bands.push_back(dynamic_cast<CGjLinkBand*>(gj));
  }
  // The edit and the section model made from it are one whole: the corners of the prisms the bands can
  // move (those of their strata) are kept until the new model is in place, and go back when making it
  // fails (memory running short).
  struct KeptCorners {
    CKvGeoPrism* prism;
    double corner[3][4];
  };
  std::vector<KeptCorners> kept;
  if (const tagGeoTriZK* tri = FirstTriangle(*m_pGeoInfo, Edge(*m_pGeoInfo, m_nSelEdge - 1))) {
    std::vector<int> strata;
    for (const CGjLinkBand* band : bands)
      if (band != nullptr && band->m_nPairIndex >= 0 && band->m_nPairIndex < static_cast<int>(tri->vecPrism.size()))
        strata.push_back(tri->vecPrism[static_cast<size_t>(band->m_nPairIndex)].first);
    std::sort(strata.begin(), strata.end());
    strata.erase(std::unique(strata.begin(), strata.end()), strata.end());
    for (int index : strata)
      if (const CKvGeoDiCeng* stratum = m_pGeoInfo->GetDiCeng(index))
        for (CKvGeoPrism* prism : stratum->m_vecPrism) {
          if (prism == nullptr) continue;
          kept.push_back(KeptCorners{prism, {}});
          std::copy(&prism->m_dCorner[0][0], &prism->m_dCorner[0][0] + 12, &kept.back().corner[0][0]);
        }
  }
  if (ApplyBands(*m_pGeoInfo, m_nSelEdge - 1, bands) < 0) return;
  try {
    m_pGeoInfo->FormPouMianModel();
  } catch (...) {
    for (const KeptCorners& k : kept)
      std::copy(&k.corner[0][0], &k.corner[0][0] + 12, &k.prism->m_dCorner[0][0]);
    throw;
  }
}

LRESULT CPouMianEditBar::OnDxfNotify(WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  if (wParam != KVDXFWND_SELCHANGE || m_pMapWnd == nullptr) return 0;
  for (int i = 0; i < m_pMapWnd->GetSelectCount(); ++i) {
    m_nSelEdge = m_pMapWnd->GetSelectID(i);
    FormSection();
  }
  return 0;
}

void CPouMianEditBar::OnSize(UINT nType, int cx, int cy) {
  CDialogBar::OnSize(nType, cx, cy);
  CRect client;
  GetClientRect(&client);
  const int l = client.left, t = client.top, r = client.right, b = client.bottom;
  const int h = static_cast<int>((r - l) * 0.5);
  if (m_pMapWnd != nullptr && m_pGraphWnd != nullptr && m_pMapWnd->GetSafeHwnd() != nullptr &&
      m_pGraphWnd->GetSafeHwnd() != nullptr) {
    m_pMapWnd->MoveWindow(l, t, h - l, b - 10 - t);
    m_bMapFitPending = true;
    FitMapWhenPending();
    m_pGraphWnd->MoveWindow(h + 2, t, r - 100 - (h + 2), b - 10 - t);
    m_pGraphWnd->All();
  }
  if (CWnd* apply = GetDlgItem(IDC_APPLY)) {
    CRect rc;
    apply->GetWindowRect(&rc);
    apply->MoveWindow(r - 90, b - 15 - rc.Height(), rc.Width(), rc.Height());
  }
  if (CWnd* remove = GetDlgItem(IDC_DELETE)) {
    CRect rc;
    remove->GetWindowRect(&rc);
    remove->MoveWindow(r - 90, b - 10 - 2 * rc.Height() - 5, rc.Width(), rc.Height());
  }
}
