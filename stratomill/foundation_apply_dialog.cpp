// The foundation application dialog and its plan window.

#include "stratomill/foundation_apply_dialog.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "boreframe/data/geo_borehole.h"
#include "partbench/stepped_foundation.h"
#include "platform/ui/cursor.h"
#include "platform/ui/win_app.h"
#include "stratomill/app_geo_info.h"
#include "stratomill/foundation_model_dialog.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/dxf_model.h"
#include "widgetry/easy_input.h"

// ---- CJiChuPlanWnd ----------------------------------------------------------------------------------------

namespace {
HCURSOR ZhuZhuangCursor() { return ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_JICHU_ZHUZHUANG_CURSOR)); }
}  // namespace

// The base class handles the move first, so the column-chart cursor is set last and stays in place
// while the switch is on.
void CJiChuPlanWnd::ProcessMouseMove(UINT nFlags, CPoint point) {
  CAdvDxfWnd::ProcessMouseMove(nFlags, point);
  if (m_bZhuZhuangTu) ::SetCursor(ZhuZhuangCursor());
}

BOOL CJiChuPlanWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Returning TRUE ends the handling of the message. Passing it on to the base class as well could
  // put another cursor back.
  if (m_bZhuZhuangTu) {
    ::SetCursor(ZhuZhuangCursor());
    return TRUE;
  }
  return CAdvDxfWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- CDlgJiChuApply ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgJiChuApply, CToolbarDialog)
  ON_BN_CLICKED(IDC_JICHU_IMPORT, OnImport)
  ON_BN_CLICKED(IDC_JICHU_SIZE, OnSetSize)
  ON_BN_CLICKED(IDC_JICHU_DEPTH, OnSetDepth)
  ON_BN_CLICKED(IDC_JICHU_TREATMENT, OnTreatment)
  ON_COMMAND(ID_JICHU_YEHUA_CHAZHI, OnYeHuaChaZhi)
  ON_COMMAND(ID_JICHU_YEHUA, OnYeHua)
  ON_UPDATE_COMMAND_UI(ID_JICHU_PICK_POINT, OnUpdatePick)
  ON_UPDATE_COMMAND_UI(ID_JICHU_PICK_RECT, OnUpdatePick)
  ON_UPDATE_COMMAND_UI(ID_JICHU_PICK_POLYGON, OnUpdatePick)
  ON_UPDATE_COMMAND_UI(ID_JICHU_ZHUZHUANG, OnUpdateZhuZhuang)
  ON_UPDATE_COMMAND_UI(ID_JICHU_YEHUA_CHAZHI, OnUpdateYeHuaChaZhi)
  ON_UPDATE_COMMAND_UI(ID_JICHU_YEHUA, OnUpdateYeHua)
  ON_UPDATE_COMMAND_UI(ID_JICHU_BACKCOLOR, OnUpdateBackColor)
  ON_MESSAGE(WM_KVDXFWND_NOTIFY, OnPlanNotify)
END_MESSAGE_MAP()

CDlgJiChuApply::CDlgJiChuApply(CWnd* pParent)
    : CToolbarDialog(IDD, pParent, IDR_JICHU_APPLY_TOOLBAR, kToolbarPosition) {}

CDlgJiChuApply::~CDlgJiChuApply() { FreeAll(); }

// Run by the destructor and at the start of OnInitDialog. The plan window lets go of its drawings
// before they are deleted, because it is handed plain pointers to them. The pointers are nulled
// and the list emptied, so a repeated call finds nothing left to free.
void CDlgJiChuApply::FreeAll() {
  m_wndPlan.SetDxf(nullptr);
  m_wndPlan.SetBackDxf(nullptr);
  for (CBase_SGT** d : {&m_pJiChuDxf, &m_pZKDxf, &m_pYeHuaChaZhiDxf, &m_pYeHuaDxf}) {
    delete *d;
    *d = nullptr;
  }
  for (CKv3DJiChu* f : m_vecJiChu) delete f;
  m_vecJiChu.clear();
}

BOOL CDlgJiChuApply::OnInitDialog() {
  CToolbarDialog::OnInitDialog();
  // A dialog object shown a second time still holds the drawings and copies of its last run.
  // Freeing them keeps the foundations from being loaded twice and makes DrawPlan build the cached
  // backgrounds again.
  FreeAll();
  const double ox = m_pGeoInfo != nullptr ? m_pGeoInfo->m_dX0 : 0.0;
  const double oy = m_pGeoInfo != nullptr ? m_pGeoInfo->m_dY0 : 0.0;
  if (m_pGeoInfo != nullptr) {
    for (const CKv3DJiChu* f : m_pGeoInfo->m_vecJiChu) {
      auto copy = std::make_unique<CKv3DJiChu>();
      *copy = *f;
      // From here on the copy is in survey coordinates, and OnOK subtracts the same origin. With
      // an origin x of 1000, a project foundation at 25 is worked on at 1025 and goes back as 25.
      copy->m_dX += ox;
      copy->m_dY += oy;
      m_vecJiChu.push_back(copy.release());
    }
  }
  CreateAdvDxfWnd(this, &m_wndPlan, IDC_JICHU_PLAN, IDC_JICHU_PLAN);
  m_wndPlan.SetBackColor(kBlack);
  m_wndPlan.SetPickMode(0);
  DrawPlan();
  ShowWindow(SW_SHOWMAXIMIZED);
  CRect client;
  GetClientRect(&client);
  // The layout comes before the call that shows everything, so that the view is fitted to the
  // plan's final size and not to that of the placeholder.
  LayOut(client);
  // The plan opens showing everything.
  m_wndPlan.All();
  return TRUE;
}

// The foundation drawing is rebuilt on each call, since shapes and count may have changed. The
// three backgrounds do not depend on the working foundations, so each is made once, when first
// needed, and kept until FreeAll.
void CDlgJiChuApply::DrawPlan() {
  const double ox = m_pGeoInfo != nullptr ? m_pGeoInfo->m_dX0 : 0.0;
  const double oy = m_pGeoInfo != nullptr ? m_pGeoInfo->m_dY0 : 0.0;
  auto jichu = std::make_unique<CBase_SGT>();
  jichu->New_MemDxf();
  jichu->SetCurColor(0);
  for (size_t i = 0; i < m_vecJiChu.size(); ++i) {
    // The drawing index is the list position plus one, and SelectedJiChu relies on this to turn a
    // selected id back into a foundation: id 1 is m_vecJiChu[0].
    jichu->SetCurGJIndex(static_cast<int>(i) + 1);
    m_vecJiChu[i]->DrawPingMian(jichu.get());
  }
  // The window gets the new drawing before the old one is deleted, so it does not hold a pointer
  // to a freed drawing in between.
  m_wndPlan.SetDxf(jichu.get());
  delete m_pJiChuDxf;
  m_pJiChuDxf = jichu.release();

  // Builds one background and hands its ownership to the caller. A negative way leaves the
  // liquefaction map out and draws just the boreholes; 0 and 1 select the plain and the
  // interpolated map. Without a project the drawing is empty but not null, so it still counts as
  // made.
  auto make = [&](int colour, int way, int density, int symbolMode) {
    auto d = std::make_unique<CBase_SGT>();
    d->New_MemDxf();
    d->SetCurColor(colour);
    d->SetCurGJIndex(1);
    if (m_pGeoInfo != nullptr) {
      if (way >= 0) m_pGeoInfo->DrawYeHuaTu(d.get(), ox, oy, way, density);
      for (const CKvGeoZuanKong* zk : m_pGeoInfo->m_vecZuanKong) zk->DrawPingMianTu(d.get(), ox, oy, symbolMode);
    }
    return d.release();
  };
  if (m_pZKDxf == nullptr) m_pZKDxf = make(8, -1, 0, 0);
  if (m_bYeHua && m_pYeHuaDxf == nullptr) m_pYeHuaDxf = make(0, 0, 100, 1);
  if (m_bYeHuaChaZhi && m_pYeHuaChaZhiDxf == nullptr) m_pYeHuaChaZhiDxf = make(0, 1, 200, 1);
  // The interpolated map wins if both switches are set, though the toolbar handlers clear one when
  // they turn the other on. With neither set, the plain boreholes lie behind the foundations.
  m_wndPlan.SetBackDxf(m_bYeHuaChaZhi ? m_pYeHuaChaZhiDxf : m_bYeHua ? m_pYeHuaDxf : m_pZKDxf);
  if (m_wndPlan.GetSafeHwnd() != nullptr) m_wndPlan.Repaint();
}

std::vector<CKv3DJiChu*> CDlgJiChuApply::SelectedJiChu() const {
  std::vector<CKv3DJiChu*> selected;
  for (int i = 0; i < m_wndPlan.GetSelectCount(); ++i) {
    const int id = m_wndPlan.GetSelectID(i);
    // Ids run from 1 to the list size, so with 35 foundations 0 and 36 are skipped. The returned
    // pointers still belong to the dialog and hold until the list is cleared.
    if (id >= 1 && id <= static_cast<int>(m_vecJiChu.size())) selected.push_back(m_vecJiChu[static_cast<size_t>(id) - 1]);
  }
  return selected;
}

bool CDlgJiChuApply::JiChuContains(const CKv3DJiChu& f, double x, double y) {
  // A foundation without steps has no first length to read and contains no point.
  if (f.GetStepCount() < 1) return false;
  const double a = f.m_aryA[0];
  // The circle excludes its rim, while the rectangle below includes its edges.
  if (f.m_bRound) return std::hypot(x - f.m_dX, y - f.m_dY) < a / 2.0;
  // A foundation without a width is treated as a square of its length.
  const double b = f.m_aryB.GetSize() > 0 ? f.m_aryB[0] : a;
  // Point and edges are rounded to float alike. Near 500000 neighbouring floats are 0.03125 apart,
  // so a point closer than that to an edge may compare equal to it and count as inside.
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  const float left = static_cast<float>(f.m_dX - a / 2.0), right = static_cast<float>(f.m_dX + a / 2.0);
  const float bottom = static_cast<float>(f.m_dY - b / 2.0), top = static_cast<float>(f.m_dY + b / 2.0);
  return px >= left && px <= right && py >= bottom && py <= top;
}

CKv3DJiChu* CDlgJiChuApply::FindJiChuAt(double x, double y) const {
  // Where foundations overlap, the one earlier in the list is returned.
  for (CKv3DJiChu* f : m_vecJiChu)
    if (JiChuContains(*f, x, y)) return f;
  return nullptr;
}

void CDlgJiChuApply::EndSelection() {
  m_wndPlan.ClearSelect();
  m_wndPlan.SetPickMode(0);
  if (m_wndPlan.GetSafeHwnd() != nullptr) m_wndPlan.Repaint();
}

// ---- Toolbar ----------------------------------------------------------------------------------------------

int CDlgJiChuApply::OnToolbarCommand(UINT nID) {
  // Choosing the active mode again switches picking off: in mode 2, pick(2) gives 0 and pick(4)
  // gives 4. OnUpdatePick maps the commands to the same numbers 1, 2 and 4, so both must change
  // together.
  auto pick = [this](int mode) { m_wndPlan.SetPickMode(m_wndPlan.GetPickMode() == mode ? 0 : mode); };
  switch (nID) {
    case ID_JICHU_PICK_POINT: pick(1); break;
    case ID_JICHU_PICK_RECT: pick(2); break;
    case ID_JICHU_PICK_POLYGON: pick(4); break;
    case ID_JICHU_ZHUZHUANG: m_wndPlan.m_bZhuZhuangTu = m_wndPlan.m_bZhuZhuangTu ? 0 : 1; break;
    case ID_JICHU_BACKCOLOR:
      m_wndPlan.SetBackColor(m_wndPlan.GetBackColor() == kBlack ? kLight : kBlack);
      if (m_wndPlan.GetSafeHwnd() != nullptr) m_wndPlan.Invalidate();
      break;
    default: break;
  }
  return 0;
}

BOOL CDlgJiChuApply::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* tip = reinterpret_cast<TOOLTIPTEXT*>(lParam);
  // Every notification arrives here, so just the common header is read until the code shows that
  // this is a tooltip request.
  if (tip != nullptr && tip->hdr.code == TTN_NEEDTEXT && m_pToolbar != nullptr &&
      m_pToolbar->CommandToIndex(static_cast<UINT>(tip->hdr.idFrom)) >= 0) {
    const char* text = "";
    switch (tip->hdr.idFrom) {
      case ID_JICHU_PICK_POINT: text = "点选"; break;
      case ID_JICHU_PICK_RECT: text = "矩形框选"; break;
      case ID_JICHU_PICK_POLYGON: text = "多边形框选"; break;
      default: break;
    }
    std::snprintf(tip->szText, sizeof(tip->szText), "%s", text);
    tip->lpszText = nullptr;
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
  }
  return CToolbarDialog::OnNotify(wParam, lParam, pResult);
}

void CDlgJiChuApply::OnYeHuaChaZhi() {
  m_bYeHuaChaZhi = m_bYeHuaChaZhi ? 0 : 1;
  // The two liquefaction maps exclude each other, as one background is shown at a time. Turning
  // this one off leaves the other off too, which brings the plain boreholes back.
  if (m_bYeHuaChaZhi) m_bYeHua = 0;
  DrawPlan();
}

void CDlgJiChuApply::OnYeHua() {
  m_bYeHua = m_bYeHua ? 0 : 1;
  if (m_bYeHua) m_bYeHuaChaZhi = 0;
  DrawPlan();
}

void CDlgJiChuApply::OnUpdatePick(CCmdUI* pCmdUI) {
  const int mode = pCmdUI->m_nID == ID_JICHU_PICK_POINT ? 1 : pCmdUI->m_nID == ID_JICHU_PICK_RECT ? 2 : 4;
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(m_wndPlan.GetSafeHwnd() != nullptr && m_wndPlan.GetPickMode() == mode ? 1 : 0);
}

void CDlgJiChuApply::OnUpdateZhuZhuang(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(m_wndPlan.m_bZhuZhuangTu ? 1 : 0);
}

void CDlgJiChuApply::OnUpdateYeHuaChaZhi(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(m_bYeHuaChaZhi ? 1 : 0);
}

void CDlgJiChuApply::OnUpdateYeHua(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(m_bYeHua ? 1 : 0);
}

void CDlgJiChuApply::OnUpdateBackColor(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// ---- Buttons ----------------------------------------------------------------------------------------------

void CDlgJiChuApply::OnImport() {
  // A fixed grid of sample foundations about the origin: nothing is read from a file.
  const double ox = m_pGeoInfo != nullptr ? m_pGeoInfo->m_dX0 : 0.0;
  const double oy = m_pGeoInfo != nullptr ? m_pGeoInfo->m_dY0 : 0.0;
  // Adds 5 x 7 = 35 foundations on each press, without removing those already there. Relative to
  // the origin, x runs from (0 - 5) * 5 = -25 to -5 and y from -25 to 5.
  for (int i = 0; i < kSampleColumns; ++i) {
    for (int j = 0; j < kSampleRows; ++j) {
      auto f = std::make_unique<CKv3DJiChu>();
      f->m_dX = (i - 5) * kSampleSpacing + ox;
      f->m_dY = (j - 5) * kSampleSpacing + oy;
      f->m_dZ = kSampleElevation;
      f->m_aryA.Add(kSampleStepSize);
      f->m_aryB.Add(kSampleStepSize);
      f->m_aryH.Add(kSampleStepHeight);
      // The 3 x 3 block with the lowest x and y is round, which makes 9 round foundations and 26
      // rectangular ones.
      f->m_bRound = i < 3 && j < 3 ? 1 : 0;
      m_vecJiChu.push_back(f.release());
    }
  }
  DrawPlan();
  m_wndPlan.All();
}

void CDlgJiChuApply::OnSetSize() {
  const std::vector<CKv3DJiChu*> selected = SelectedJiChu();
  if (selected.empty()) return;
  // The dialog edits a copy of the first selected foundation, so cancelling leaves the working
  // foundations as they were.
  CKv3DJiChu copy;
  copy = *selected.front();
  CDlgJiChuModel dlg(this);
  dlg.m_pJiChu = &copy;
  if (dlg.DoModal() == IDOK) {
    for (CKv3DJiChu* f : selected) {
      // The whole record is assigned below, so each foundation's own position and elevation are
      // put into the copy first. Otherwise all selected foundations would land on the place of the
      // first.
      copy.m_dX = f->m_dX;
      copy.m_dY = f->m_dY;
      copy.m_dZ = f->m_dZ;
      *f = copy;
    }
    DrawPlan();
  }
  EndSelection();
}

void CDlgJiChuApply::OnSetDepth() {
  const std::vector<CKv3DJiChu*> selected = SelectedJiChu();
  if (selected.empty()) return;
  // The form starts from the first selected foundation's elevation, and on confirmation all
  // selected ones get the one entered value, in single precision. Cancelling changes none.
  float elevation = static_cast<float>(selected.front()->m_dZ);
  CEasyInput input(100, 100);
  input.AddFloat("基础底面标高(m)", &elevation, "%.2f");
  if (input.DoInput("基础底面标高", 1, 1, 0) == 1)
    for (CKv3DJiChu* f : selected) f->m_dZ = elevation;
  EndSelection();
}

void CDlgJiChuApply::OnTreatment() {}

// ---- Column chart -----------------------------------------------------------------------------------------

LRESULT CDlgJiChuApply::OnPlanNotify(WPARAM wParam, LPARAM lParam) {
  // The click's client pixel is packed into lParam. Clicks made while the column-chart switch is
  // off are ignored here.
  if (wParam == KVDXFWND_LBUTTON && m_wndPlan.m_bZhuZhuangTu)
    ShowZhuZhuangTu(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
  return 0;
}

void CDlgJiChuApply::ShowZhuZhuangTu(CPoint pixel) {
  double px = 0.0, py = 0.0;
  m_wndPlan.ClientToModel(pixel, px, py);
  if (m_pGeoInfo != nullptr) {
    const double ox = m_pGeoInfo->m_dX0, oy = m_pGeoInfo->m_dY0;
    // The model of the tree's first node is used; an empty tree or a node without data gives null.
    CStratomillData* model =
        !m_pGeoInfo->m_ModelTree.empty() && m_pGeoInfo->m_ModelTree.begin()->data != nullptr
            ? m_pGeoInfo->m_ModelTree.begin()->data->m_pData
            : nullptr;
    // The borehole lookup takes model coordinates, hence the origin is subtracted, while
    // FindJiChuAt below takes the survey point as it is. The returned borehole is owned here and
    // freed on leaving the block.
    std::unique_ptr<CKvGeoZuanKong> zk(m_pGeoInfo->GetZuanKong(model, px - ox, py - oy));
    if (zk != nullptr) {
      CBase_SGT sketch;
      sketch.New_MemDxf();
      zk->DrawZhuZhuangJT(&sketch, m_pGeoInfo->m_vecDiCeng, 0, 0, ox, oy, kSketchUnit);
      if (CKv3DJiChu* f = FindJiChuAt(px, py)) {
        // The foundation's elevation stands beside the column, at its own bottom elevation.
        const double x = f->m_dX;
        // The working foundation itself is moved beside the column for the drawing and put back
        // right after. Without the restore, OnOK would store the sketch position in the project.
        f->m_dX = kSketchFoundationX;
        f->DrawLiMian(&sketch);
        f->m_dX = x;
      }
      Show_DXF(&sketch, 0, 0);
    }
  }
  // The switch goes off even when no borehole was found, so each press of the toolbar button
  // serves one click.
  m_wndPlan.m_bZhuZhuangTu = 0;
}

// ---- OK and layout ----------------------------------------------------------------------------------------

void CDlgJiChuApply::OnOK() {
  if (m_pGeoInfo != nullptr) {
    const double ox = m_pGeoInfo->m_dX0, oy = m_pGeoInfo->m_dY0;
    // The project's old foundations go first and fresh copies take their place. The working ones
    // stay with the dialog, whose destructor frees them.
    m_pGeoInfo->ClearJiChu();
    for (const CKv3DJiChu* f : m_vecJiChu) {
      auto copy = std::make_unique<CKv3DJiChu>();
      *copy = *f;
      copy->m_dX -= ox;
      copy->m_dY -= oy;
      m_pGeoInfo->m_vecJiChu.push_back(copy.release());
    }
  }
  EndDialog(IDOK);
}

void CDlgJiChuApply::OnSize(UINT nType, int cx, int cy) {
  CToolbarDialog::OnSize(nType, cx, cy);
  // A size message can arrive while the dialog is still being created, before its buttons exist;
  // OnInitDialog does the first layout itself.
  if (GetSafeHwnd() == nullptr || GetDlgItem(IDC_JICHU_IMPORT) == nullptr) return;
  LayOut(CRect(0, 0, cx, cy));
}

void CDlgJiChuApply::LayOut(const CRect& client) {
  const int l = client.left, t = client.top, r = client.right, b = client.bottom;
  // kPlanBelow is taken off the full client height and so includes the top offset. At a height of
  // 600 the plan runs from 26 to 26 + 529 = 555, leaving 45 pixels for the buttons.
  const CRect plan(l, t + kPlanTop, r, t + kPlanTop + (b - t - kPlanBelow));
  if (CWnd* holder = GetDlgItem(IDC_JICHU_PLAN)) holder->MoveWindow(&plan);
  if (m_wndPlan.GetSafeHwnd() != nullptr) m_wndPlan.MoveWindow(&plan);
  const int w = r - l;
  // Full-width buttons need a client width of at least 793, as (793 - 25) / 6 = 128. At 1000 the
  // gap is (1000 - 768) / 5 = 46; at 600 the buttons shrink to 100 and touch each other.
  const bool wide = (w - 25) / 6 >= kButtonWidth;
  const int width = wide ? kButtonWidth : w / 6;
  const int gap = wide ? (w - 6 * kButtonWidth) / 5 : 0;
  const UINT ids[] = {IDC_JICHU_IMPORT, IDC_JICHU_SIZE, IDC_JICHU_DEPTH, IDC_JICHU_TREATMENT, IDOK, IDCANCEL};
  int x = l + kButtonLeft;
  for (UINT id : ids) {
    CWnd* button = GetDlgItem(static_cast<int>(id));
    // A missing button takes no room, so the ones after it move up to the left.
    if (button == nullptr) continue;
    CRect rect;
    button->GetWindowRect(&rect);
    const int height = rect.Height();
    button->MoveWindow(x, b - kButtonBottom - height, width, height);
    x += width + gap;
  }
}
