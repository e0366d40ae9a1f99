// The foundation model dialog and its step table.

#include "stratomill/foundation_model_dialog.h"

#include <memory>

#include "partbench/stepped_foundation.h"
#include "platform/ui/dialog_template.h"
#include "scenecore/view/dlg_show_dxf3d.h"
#include "scenecore/view/dxf_painter_option.h"
#include "widgetry/dxf_builder.h"

// ---- CJiChuStepTable --------------------------------------------------------------------------------------

int CJiChuStepTable::ReSetCellData() {
  // Without a foundation the method leaves before ClearTable, so the table keeps what it held.
  if (m_pJiChu == nullptr) return 0;
  CKv3DJiChu& f = *m_pJiChu;
  ClearTable();
  SetLayout(kLayout);
  const bool round = f.m_bRound != 0;
  if (round) {
    static const char* const titles[] = {"阶号", "直径(m)", "高度(m)"};
    SetTitle(3, titles, kRoundX, kStyleCentre | kStyleGrey, 0);
  } else {
    static const char* const titles[] = {"阶号", "长度(m)", "宽度(m)", "高度(m)"};
    SetTitle(4, titles, kRectX, kStyleCentre | kStyleGrey, 0);
  }
  SetEditReact(kReactNotifyParent, WM_JICHU_STEP_EDITED);
  const int steps = f.GetStepCount();
  for (int i = 0; i < steps; ++i) {
    CString number;
    number.Format("%d", i + 1);
    SetCellText(i, 0, number);
    int lie = 1;
    // The cell is bound to the address of the list element, not to a copy. Adding to or removing
    // from the lists can move or drop elements, so the table has to be rebuilt after every such
    // change, as Refresh does.
    SetCellDouble(i, lie, &f.m_aryA[i], "%.2g");
    SetCellLimit(i, lie++, kMinSize, kMaxSize);
    if (!round && i < f.m_aryB.GetSize()) {
      SetCellDouble(i, lie, &f.m_aryB[i], "%.2g");
      SetCellLimit(i, lie, kMinSize, kMaxSize);
    }
    // The column advances even when the width list is too short for this row, so the height stays
    // under its own title. Rectangular: length 1, width 2, height 3. Round: diameter 1, height 2.
    if (!round) ++lie;
    if (i < f.m_aryH.GetSize()) {
      SetCellDouble(i, lie, &f.m_aryH[i], "%.2g");
      SetCellLimit(i, lie, kMinSize, kMaxSize);
    }
  }
  SetHangNum(steps);
  return 1;
}

// ---- CDlgJiChuModel ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgJiChuModel, CDialog)
  ON_BN_CLICKED(IDC_JICHU_VIEW3D, OnView3D)
  ON_BN_CLICKED(IDC_JICHU_ADD_STEP, OnAddStep)
  ON_BN_CLICKED(IDC_JICHU_DEL_STEP, OnDelStep)
  ON_BN_CLICKED(IDC_JICHU_SHAPE, OnShape)
  ON_MESSAGE(WM_JICHU_STEP_EDITED, OnStepEdited)
END_MESSAGE_MAP()

CDlgJiChuModel::CDlgJiChuModel(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgJiChuModel::~CDlgJiChuModel() { FreeDrawings(); }

// The windows let go of the drawings before these are deleted, so neither can paint from freed
// memory. Nulling the pointers makes repeated calls harmless.
void CDlgJiChuModel::FreeDrawings() {
  m_wndLiMian.SetDxf(nullptr);
  m_wndPingMian.SetDxf(nullptr);
  delete m_pLiMianDxf;
  m_pLiMianDxf = nullptr;
  delete m_pPingMianDxf;
  m_pPingMianDxf = nullptr;
}

BOOL CDlgJiChuModel::OnInitDialog() {
  CDialog::OnInitDialog();
  // The table needs its foundation before ReSetCellData, which otherwise returns without filling
  // anything.
  m_wndStepTable.m_pJiChu = m_pJiChu;
  CreateEasyTableWnd(this, &m_wndStepTable, IDC_JICHU_STEP_TABLE);
  m_wndStepTable.ReSetCellData();
  CreateDxfWnd(this, &m_wndLiMian, IDC_JICHU_LIMIAN);
  CreateDxfWnd(this, &m_wndPingMian, IDC_JICHU_PINGMIAN);
  // Runs after both drawing windows are created, because MakeDrawings zooms only windows that have
  // a handle.
  MakeDrawings();
  SetDlgItemText(IDC_JICHU_SHAPE, ShapeButtonText());
  return TRUE;
}

// Names the shape a click switches to, not the current one; without a foundation it reads "圆形".
CString CDlgJiChuModel::ShapeButtonText() const {
  return m_pJiChu != nullptr && m_pJiChu->m_bRound ? "矩形" : "圆形";
}

void CDlgJiChuModel::MakeDrawings() {
  if (m_pJiChu == nullptr) return;
  // Both new drawings are finished under local ownership while the old ones are still shown; the
  // swap comes only afterwards.
  auto liMian = std::make_unique<CBase_SGT>();
  liMian->New_MemDxf();
  liMian->SetCurColor(0);
  m_pJiChu->DrawLiMian(liMian.get());
  auto pingMian = std::make_unique<CBase_SGT>();
  pingMian->New_MemDxf();
  pingMian->SetCurColor(0);
  m_pJiChu->DrawPingMian(pingMian.get());
  // Must precede the two assignments below: it deletes whatever the members point at, which would
  // then be the new drawings.
  FreeDrawings();
  m_pLiMianDxf = liMian.release();
  m_pPingMianDxf = pingMian.release();
  m_wndLiMian.SetDxf(m_pLiMianDxf);
  m_wndPingMian.SetDxf(m_pPingMianDxf);
  if (m_wndLiMian.GetSafeHwnd() != nullptr) m_wndLiMian.All();
  if (m_wndPingMian.GetSafeHwnd() != nullptr) m_wndPingMian.All();
}

void CDlgJiChuModel::Refresh() {
  m_wndStepTable.ReSetCellData();
  MakeDrawings();
}

void CDlgJiChuModel::OnAddStep() {
  if (m_pJiChu == nullptr || m_pJiChu->GetStepCount() >= kMaxSteps) return;
  CKv3DJiChu& f = *m_pJiChu;
  const int last = f.GetStepCount() - 1;
  // A foundation without steps gets the default step.
  const double a = last >= 0 ? f.m_aryA[last] : CKv3DJiChu::kDefaultStepSize;
  // A step with no width of its own takes its length, which makes the new step square.
  const double b = last >= 0 && last < f.m_aryB.GetSize() ? f.m_aryB[last] : a;
  const double h = last >= 0 && last < f.m_aryH.GetSize() ? f.m_aryH[last] : CKv3DJiChu::kDefaultStepHeight;
  f.m_aryA.Add(a);
  f.m_aryB.Add(b);
  f.m_aryH.Add(h);
  Refresh();
}

void CDlgJiChuModel::OnDelStep() {
  // The last remaining step can't be removed: with two steps, index 1 goes and one stays; with
  // one, nothing happens.
  if (m_pJiChu == nullptr || m_pJiChu->GetStepCount() < 2) return;
  CKv3DJiChu& f = *m_pJiChu;
  const int last = f.GetStepCount() - 1;
  f.m_aryA.RemoveAt(last);
  // The width and height lists may be shorter than the step count, so each is checked before
  // removal.
  if (last < f.m_aryB.GetSize()) f.m_aryB.RemoveAt(last);
  if (last < f.m_aryH.GetSize()) f.m_aryH.RemoveAt(last);
  Refresh();
}

void CDlgJiChuModel::OnShape() {
  if (m_pJiChu == nullptr) return;
  // Only the flag changes. The widths stay in their list while the foundation is round and
  // reappear when it is switched back.
  m_pJiChu->m_bRound = m_pJiChu->m_bRound ? 0 : 1;
  SetDlgItemText(IDC_JICHU_SHAPE, ShapeButtonText());
  Refresh();
}

// The edit has already reached the foundation through the bound cell, so only the drawings are
// remade and the table is left alone.
LRESULT CDlgJiChuModel::OnStepEdited(WPARAM, LPARAM) {
  MakeDrawings();
  return 0;
}

void CDlgJiChuModel::OnView3D() {
  if (m_pJiChu == nullptr) return;
  auto drawing = std::make_unique<CDXF_3D>();
  drawing->New_MemDxf();
  m_pJiChu->Draw3D(drawing.get());
  // This option is global and is not restored here, so the value outlasts the call.
  G_cPainterGLOption.m_n3DFaceMode = 1;
  // The drawing is freed when this method returns, so the viewer may use it only during the call.
  Show_Dxf3D_OGL(drawing.get(), nullptr);
}

// ---- Resources --------------------------------------------------------------------------------------------

void RegisterFoundationModelResources() {
  namespace ui = platform::ui;
  ui::RegisterDialog(IDD_JICHU_MODEL, {"基础模型设置", 330, 200, {
      ui::NotVisible(ui::PushButton("", IDC_JICHU_STEP_TABLE, 5, 5, 125, 120)),
      ui::PushButton("增加阶数", IDC_JICHU_ADD_STEP, 5, 132, 60, 14),
      ui::PushButton("减少阶数", IDC_JICHU_DEL_STEP, 70, 132, 60, 14),
      ui::PushButton("圆形", IDC_JICHU_SHAPE, 5, 152, 60, 14),
      ui::PushButton("查看3维图", IDC_JICHU_VIEW3D, 70, 152, 60, 14),
      ui::NotVisible(ui::PushButton("", IDC_JICHU_LIMIAN, 137, 5, 188, 90)),
      ui::NotVisible(ui::PushButton("", IDC_JICHU_PINGMIAN, 137, 100, 188, 75)),
      ui::DefPushButton("确定", IDOK, 215, 181, 50, 14),
      ui::PushButton("取消", IDCANCEL, 275, 181, 50, 14)}});
}
