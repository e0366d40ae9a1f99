// The borehole editor bar: the column component, the editor window's drag handling, and the bar's refresh
// and apply.

#include "stratomill/borehole_editor_bar.h"

#include <string>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/data/geo_stratum.h"
#include "platform/ui/cursor.h"
#include "platform/ui/frame_wnd.h"
#include "stratomill/app_geo_info.h"
#include "widgetry/dxf_builder.h"

// ---- The column ------------------------------------------------------------------------------------------

namespace {

/// Right of the column, in half-widths: where an elevation's tick starts and ends, where its label starts,
/// and the label's height.
constexpr float kTickStart = 1.2f;
constexpr float kTickEnd = 2.0f;
constexpr float kLabelX = 2.2f;
constexpr float kLabelHeight = 0.5f;

/// The elevation tick and its label at elevation e.
void DrawLevel(CBase_SGT& d, float w, double e) {
  const float y = static_cast<float>(e);
  d.Draw_Line(kTickStart * w, y, kTickEnd * w, y);
  CString label;
  label.Format("%.3f", e);
  d.Draw_Text(kLabelX * w, y, kLabelHeight * w, 0.0f, label);
}

}  // namespace

int CGjZKColumn2D::Draw(CBase_SGT* pDxf) {
  if (pDxf == nullptr || m_aElevation.empty()) return 0;
  CBase_SGT d;
  d.New_MemDxf();
  d.Add_Default_LineType();
  d.SetCurColor("0");
  const float w = static_cast<float>(m_dWidth);
  DrawLevel(d, w, m_aElevation[0]);
  for (size_t i = 1; i < m_aElevation.size(); ++i) {
    const float top = static_cast<float>(m_aElevation[i - 1]);
    const float bottom = static_cast<float>(m_aElevation[i]);
    if (i - 1 < m_aColor.size()) d.SetCurColor(std::to_string(m_aColor[i - 1]).c_str());
    d.Draw_Solid(-w, top, w, top, -w, bottom, w, bottom);
    d.SetCurColor("0");
    DrawLevel(d, w, m_aElevation[i]);
  }
  pDxf->Insert_MemDxf(&d);
  return 1;
}

int CGjZKColumn2D::GetCatchPoint(CArray<CFPoint>& points) {
  int added = 0;
  for (size_t i = 1; i < m_aElevation.size(); ++i, ++added)
    points.Add(CFPoint(0.0f, static_cast<float>(m_aElevation[i]), 0.0f));
  return added;
}

int CGjZKColumn2D::MoveJiaDian(int grip, float dx, float dy, float dz, CString& hint) {
  (void)dx;
  (void)dz;
  (void)hint;
  const size_t g = static_cast<size_t>(grip);
  if (grip < 0 || g + 1 >= m_aElevation.size()) return 0;
  double& e = m_aElevation[g + 1];
  e += dy;
  if (e > m_aElevation[g]) e = m_aElevation[g];
  if (g + 2 < m_aElevation.size() && e < m_aElevation[g + 2]) e = m_aElevation[g + 2];
  return 1;
}

// ---- The editor window -----------------------------------------------------------------------------------

void CZKEditWnd::OnMouseMove(UINT nFlags, CPoint point) {
  CGouJian* gj = GetDragGouJian();
  if (gj == nullptr) {
    CGraphWnd::OnMouseMove(nFlags, point);
    return;
  }
  // The drawing point under the mouse, snapped onto a catch point nearby.
  double x = 0.0, y = 0.0;
  ClientToModel(point, x, y);
  CFPoint snap;
  if (FindCatchPoint(x, y, snap)) x = snap.x, y = snap.y;
  CArray<CFPoint> points;
  gj->GetCatchPoint(points);
  const int grip = GetDragGrip();
  if (grip >= 0 && grip < points.GetSize()) {
    const CFPoint g = points[grip];
    if (point != ModelToClient(g.x, g.y)) {
      ClearDirtyRect();
      CString hint;
      gj->MoveJiaDian(grip, static_cast<float>(x - g.x), static_cast<float>(y - g.y), 0.0f, hint);
      // Regenerating and redrawing repaints the area the column covered before (erasing its old image)
      // and the area it covers now, both from the window's picture.
      RegenGouJian(gj);
      RedrawGouJian(gj);
      if (!hint.IsEmpty()) ShowHint(CPoint(point.x + kHintDx, point.y + kHintDy), hint);
      CArray<CFPoint> moved;
      gj->GetCatchPoint(moved);
      if (grip < moved.GetSize() && GetSafeHwnd() != nullptr && IsWindowVisible()) {
        CPoint screen = ModelToClient(moved[grip].x, moved[grip].y);
        ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
      }
    }
  }
  // The DXF window's own handling (the component window's drag step is the one above).
  CAdvDxfWnd::OnMouseMove(nFlags, point);
}

// ---- The bar ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CZKEditBar, CDialogBar)
  ON_BN_CLICKED(IDC_ZK_EDITOR_APPLY, OnApply)
END_MESSAGE_MAP()

CZKEditBar::CZKEditBar() = default;

CZKEditBar::~CZKEditBar() { m_wndEdit.SetDxf(nullptr); }

BOOL CZKEditBar::CreateDocked(CFrameWnd* pFrame, UINT nID) {
  if (pFrame == nullptr ||
      !Create(pFrame, IDD_ZK_EDITOR, CBRS_GRIPPER | CBRS_RIGHT | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE, nID))
    return FALSE;
  EnableDocking(CBRS_ALIGN_RIGHT);
  pFrame->DockControlBar(this);
  pFrame->ShowControlBar(this, FALSE, FALSE);
  return TRUE;
}

namespace {

/// The project's borehole at the index, null outside the list.
CKvGeoZuanKong* BoreholeAt(CAppGeoInfo* geo, int index) {
  if (geo == nullptr || index < 0 || static_cast<size_t>(index) >= geo->m_vecZuanKong.size()) return nullptr;
  return geo->m_vecZuanKong[static_cast<size_t>(index)];
}

/// The AutoCAD colour of the stratum, 0 for an index outside the strata list.
int StratumColor(const CAppGeoInfo& geo, int stratum) {
  if (stratum < 0 || static_cast<size_t>(stratum) >= geo.m_vecDiCeng.size()) return 0;
  const CKvGeoDiCeng* d = geo.m_vecDiCeng[static_cast<size_t>(stratum)];
  return d != nullptr ? d->m_nAcadColor : 0;
}

}  // namespace

void CZKEditBar::Refresh() {
  if (m_wndEdit.GetSafeHwnd() == nullptr && GetSafeHwnd() != nullptr) {
    m_wndEdit.SetBackColor(kBackColor);
    CreateAdvDxfWnd(this, &m_wndEdit, IDC_ZK_EDITOR_WND, IDC_ZK_EDITOR_WND);
  }
  m_wndEdit.SetDxf(nullptr);
  m_pTitleDxf = std::make_unique<CBase_SGT>();
  m_pTitleDxf->New_MemDxf();
  m_wndEdit.RemoveAllGouJian();

  CKvGeoZuanKong* zk = BoreholeAt(m_pGeoInfo, m_nCurZK);
  if (zk != nullptr && !zk->m_vecDC.empty()) {
    const double w = kWidthFactor * zk->m_vecDC.front()->m_dRadius;
    m_pTitleDxf->Push_ENV();
    m_pTitleDxf->SetCurColor(0);
    // The name is plain text: a '%' in it stays as it is.
    m_pTitleDxf->Draw_Text(static_cast<float>(-w), static_cast<float>(zk->m_dLevel + w), static_cast<float>(w),
                           0.0f, zk->m_strName);
    m_pTitleDxf->Pop_ENV();

    auto* column = new CGjZKColumn2D;
    column->m_dWidth = w;
    column->m_aElevation.push_back(zk->m_dLevel);
    for (const CKvGeoZuanKongDC* dc : zk->m_vecDC) {
      column->m_aElevation.push_back(dc->m_dBottom);
      column->m_aColor.push_back(StratumColor(*m_pGeoInfo, dc->m_nDiCengIndex));
    }
    column->m_dwGouJianID = m_wndEdit.NewGouJianID(kColumnType);
    column->set_m_dwGouJianNO(1);
    m_wndEdit.AddGouJian(column);
  }
  m_wndEdit.SetDxf(m_pTitleDxf.get());
  m_wndEdit.All();
}

CGjZKColumn2D* CZKEditBar::GetColumn() const {
  return dynamic_cast<CGjZKColumn2D*>(m_wndEdit.GetFirstGouJian(kColumnType));
}

void CZKEditBar::OnApply() { Apply(); }

int CZKEditBar::Apply() {
  CKvGeoZuanKong* zk = BoreholeAt(m_pGeoInfo, m_nCurZK);
  CGjZKColumn2D* column = GetColumn();
  if (zk == nullptr || column == nullptr) return 0;
  std::vector<double>& e = column->m_aElevation;
  std::vector<int>& colors = column->m_aColor;
  std::vector<CKvGeoZuanKongDC*>& layers = zk->m_vecDC;
  // A column of another borehole shape (the borehole changed since the refresh) is not written back.
  if (e.size() != layers.size() + 1 || colors.size() != layers.size()) return 0;
  CWaitCursor wait;
  m_pGeoInfo->OnBoreholesChange(CAppGeoInfo::BoreholeChange::kBeforeChangeKeepingLinking);

  double a = zk->m_dLevel;  // top of the next layer
  size_t i = 0;
  while (i < layers.size()) {
    const double c = e[i + 1];
    if (a - CGjZKColumn2D::kMinThickness > c) {
      layers[i]->m_dTop = a;
      layers[i]->m_dBottom = c;
      ++i;
      a = c;
      continue;
    }
    // The layer has (almost) no thickness: it goes.
    CKvGeoZuanKongDC* thin = layers[i];
    e.erase(e.begin() + static_cast<std::ptrdiff_t>(i + 1));
    colors.erase(colors.begin() + static_cast<std::ptrdiff_t>(i));
    layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(i));
    a = c;
    // Its neighbours of one stratum become one layer, unless the lower one is the last.
    if (i >= 1 && i + 1 < layers.size() && layers[i - 1]->m_nDiCengIndex == layers[i]->m_nDiCengIndex) {
      CKvGeoZuanKongDC* lower = layers[i];
      const double bottom = e[i + 1];  // the lower layer's bottom as the column shows it
      e.erase(e.begin() + static_cast<std::ptrdiff_t>(i + 1));
      colors.erase(colors.begin() + static_cast<std::ptrdiff_t>(i));
      layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(i));
      layers[i - 1]->m_dBottom = bottom;
      e[i] = bottom;
      delete lower;
      // The next layer starts at the joined layer's bottom, so no two layers overlap.
      a = bottom;
    }
    delete thin;
  }

  m_pGeoInfo->ProcessZKZhuAndYa(zk);
  m_pGeoInfo->FormZuanKongModel();
  if (CFrameWnd* frame = GetSafeHwnd() != nullptr ? GetParentFrame() : nullptr) frame->Invalidate();
  Refresh();
  return 1;
}
