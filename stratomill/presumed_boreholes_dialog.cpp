// The presumed-borehole dialogs: placing copies of a borehole on the site plan, deleting added ones, and the
// width of the automatic layout.

#include "stratomill/presumed_boreholes_dialog.h"

#include "boreframe/data/geo_borehole.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/data_exchange.h"
#include "stratomill/app_geo_info.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/easy_input.h"

// Lets the user copy boreholes onto the site plan and delete the added copies, with m_nSelZK and
// m_nCopyZK as indices into the project's borehole list. A selection on the plan sets the first,
// OnOK copies it to the second, OnPlace toggles placing, and each later click goes through
// OnPlanNotify to PlaceCopy. Both deletions correct these indices, drop the linking records and
// redraw, because list positions also serve as the plan's entity ids.
const char* const CDlgTuiDingZK::kNoSource = "无";
const char* const CDlgTuiDingZK::kPlaceText = "布置钻孔";
const char* const CDlgTuiDingZK::kEndPlaceText = "结束布置";
const char* const CDlgTuiDingZK::kNameTitle = "钻孔编号";
const char* const CDlgTuiDingZK::kEmptyName = "钻孔编号为空，布置失败!";
const char* const CDlgTuiDingZK::kTakenName = "钻孔编号重复，布置失败!";
const char* const CDlgTuiDingZK::kSelectOne = "请选中一个钻孔!";
const char* const CDlgTuiDingZK::kSurveyKept = "不能删除原始孔";

BEGIN_MESSAGE_MAP(CDlgTuiDingZK, CDialog)
  ON_BN_CLICKED(CDlgTuiDingZK::IDC_PLACE, OnPlace)
  ON_BN_CLICKED(CDlgTuiDingZK::IDC_DELETE_SELECTED, OnDeleteSelected)
  ON_BN_CLICKED(CDlgTuiDingZK::IDC_DELETE_ADDED, OnDeleteAdded)
  ON_MESSAGE(WM_KVDXFWND_NOTIFY, OnPlanNotify)
END_MESSAGE_MAP()

CDlgTuiDingZK::CDlgTuiDingZK(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgTuiDingZK::~CDlgTuiDingZK() {
  // The window shows the drawing: it lets go of it first.
  m_wndPlan.SetDxf(nullptr);
  if (m_wndPlan.GetSafeHwnd() != nullptr) m_wndPlan.DestroyWindow();
  delete m_pPlanDxf;
}

BOOL CDlgTuiDingZK::OnInitDialog() {
  CDialog::OnInitDialog();
  m_wndPlan.SetBackColor(kPlanBackground);
  CreateAdvDxfWnd(this, &m_wndPlan, IDC_PLAN, IDC_PLAN);
  m_wndPlan.SetPickMode(1);
  DrawPlan();
  m_wndPlan.All();
  SetDlgItemText(IDC_COPY_SOURCE, kNoSource);
  // Placing stays disabled until OnOK has set a copy source.
  if (CWnd* place = GetDlgItem(IDC_PLACE)) place->EnableWindow(FALSE);
  return TRUE;
}

void CDlgTuiDingZK::DrawPlan() {
  // The window releases the old drawing before it is deleted, since it would otherwise hold a
  // dangling pointer.
  m_wndPlan.SetDxf(nullptr);
  delete m_pPlanDxf;
  m_pPlanDxf = new CBase_SGT;
  m_pPlanDxf->New_MemDxf();
  m_pPlanDxf->SetCurColor(0);
  if (m_pGeoInfo != nullptr) {
    // Boreholes are kept relative to the plan origin; the plan shows them at their survey position.
    for (size_t i = 0; i < m_pGeoInfo->m_vecZuanKong.size(); ++i) {
      const CKvGeoZuanKong* zk = m_pGeoInfo->m_vecZuanKong[i];
      if (zk == nullptr) continue;
      // The id comes from the list position, so skipped null entries leave gaps and OnPlanNotify
      // can simply subtract 1: the borehole at index 2 gets id 3.
      m_pPlanDxf->SetCurGJIndex(static_cast<int>(i) + 1);
      zk->DrawPingMianTu(m_pPlanDxf, m_pGeoInfo->m_dX0, m_pGeoInfo->m_dY0, 0);
    }
  }
  m_wndPlan.SetDxf(m_pPlanDxf);
  if (m_wndPlan.GetSafeHwnd() != nullptr) m_wndPlan.Invalidate();
}

void CDlgTuiDingZK::ShowCopySource() {
  const CKvGeoZuanKong* zk = nullptr;
  if (m_pGeoInfo != nullptr && m_nCopyZK >= 0 && m_nCopyZK < static_cast<int>(m_pGeoInfo->m_vecZuanKong.size()))
    zk = m_pGeoInfo->m_vecZuanKong[static_cast<size_t>(m_nCopyZK)];
  SetDlgItemText(IDC_COPY_SOURCE, zk != nullptr ? static_cast<const char*>(zk->m_strName) : kNoSource);
}

LRESULT CDlgTuiDingZK::OnPlanNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam == KVDXFWND_SELCHANGE) {
    // With several entities selected the last one wins; an empty selection leaves m_nSelZK as it
    // was.
    for (int i = 0; i < m_wndPlan.GetSelectCount(); ++i) m_nSelZK = m_wndPlan.GetSelectID(i) - 1;
  } else if (wParam == KVDXFWND_LBUTTON) {
    // The casts to short keep the sign of the coordinates: 0xFFFF becomes -1, not 65535.
    const CPoint pixel(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    double x = 0.0, y = 0.0;
    m_wndPlan.ClientToModel(pixel, x, y);
    PlaceCopy(x, y);
  }
  return 0;
}

int CDlgTuiDingZK::PlaceCopy(double x, double y) {
  if (!m_bPlacing || m_pGeoInfo == nullptr) return 0;
  if (m_nCopyZK < 0 || m_nCopyZK >= static_cast<int>(m_pGeoInfo->m_vecZuanKong.size())) return 0;
  const CKvGeoZuanKong* source = m_pGeoInfo->m_vecZuanKong[static_cast<size_t>(m_nCopyZK)];
  if (source == nullptr) return 0;

  CString name;
  CEasyInput input(100, 100);
  input.AddText(kNameTitle, &name);
  if (input.DoInput(kNameTitle, 1, 1, 0) != 1) return 0;
  // A name of blanks only is a name; a comma is kept too (the model file escapes its texts).
  if (name.IsEmpty()) {
    AfxMessageBox(kEmptyName);
    return 0;
  }
  if (m_pGeoInfo->GetZuanKanFromBH(name) != -1) {
    AfxMessageBox(kTakenName);
    return 0;
  }
  // Called only after every check has passed, so a cancelled or refused name leaves the project
  // untouched.
  m_pGeoInfo->OnBoreholesChange(CAppGeoInfo::BoreholeChange::kBeforeChangeKeepingLinking);
  CKvGeoZuanKong* copy = source->Clone();
  // Reverses the shift DrawPlan applies: with m_dX0 = 5000, a click at x = 5120 is stored as 120.
  copy->m_dX = x - m_pGeoInfo->m_dX0;
  copy->m_dY = y - m_pGeoInfo->m_dY0;
  copy->m_strName = name;
  m_pGeoInfo->ProcessZKZhuAndYa(copy);
  // Appending keeps the existing indices valid and the survey boreholes below m_nZKCount.
  m_pGeoInfo->m_vecZuanKong.push_back(copy);
  DrawPlan();
  return 1;
}

void CDlgTuiDingZK::OnOK() {
  if (m_nSelZK < 0) {
    AfxMessageBox(kSelectOne);
    return;
  }
  m_nCopyZK = m_nSelZK;
  ShowCopySource();
  if (CWnd* place = GetDlgItem(IDC_PLACE)) place->EnableWindow(TRUE);
}

void CDlgTuiDingZK::OnPlace() {
  if (m_nCopyZK < 0) return;
  m_bPlacing = !m_bPlacing;
  SetDlgItemText(IDC_PLACE, m_bPlacing ? kEndPlaceText : kPlaceText);
}

// Expects a non-null m_pGeoInfo, which both callers check, and runs after the list has been
// shortened.
void CDlgTuiDingZK::DropLinking() {
  m_pGeoInfo->ClearZKTri();
  m_pGeoInfo->m_pCurTriZK = nullptr;
  m_pGeoInfo->m_bLinked = 0;
  m_pGeoInfo->OnBoreholesChange(CAppGeoInfo::BoreholeChange::kAfterLinkingDropped);
}

void CDlgTuiDingZK::OnDeleteSelected() {
  if (m_pGeoInfo == nullptr) return;
  if (m_nSelZK < 0 || m_nSelZK >= static_cast<int>(m_pGeoInfo->m_vecZuanKong.size())) {
    AfxMessageBox(kSelectOne);
    return;
  }
  // With m_nZKCount = 5, indices 0 to 4 are refused and 5 is the first that can be deleted.
  if (m_nSelZK < m_pGeoInfo->m_nZKCount) {
    AfxMessageBox(kSurveyKept);
    return;
  }
  // Compares the indices while both still refer to the old list; with source 7 and selection 5,
  // the source becomes 6.
  if (m_nSelZK == m_nCopyZK) {
    m_nCopyZK = -1;
    ShowCopySource();
  } else if (m_nCopyZK > m_nSelZK) {
    // The source moves up with the boreholes after the deleted one.
    --m_nCopyZK;
  }
  auto at = m_pGeoInfo->m_vecZuanKong.begin() + m_nSelZK;
  // The list holds plain pointers and erase frees nothing, so the borehole is deleted first.
  delete *at;
  m_pGeoInfo->m_vecZuanKong.erase(at);
  m_nSelZK = -1;
  m_wndPlan.ClearSelect();
  DropLinking();
  DrawPlan();
}

void CDlgTuiDingZK::OnDeleteAdded() {
  if (m_pGeoInfo == nullptr) return;
  // A negative count is taken as 0, which keeps the casts to size_t below from producing a huge
  // index.
  const int survey = m_pGeoInfo->m_nZKCount < 0 ? 0 : m_pGeoInfo->m_nZKCount;
  if (m_nCopyZK >= survey) {
    m_nCopyZK = -1;
    ShowCopySource();
  }
  std::vector<CKvGeoZuanKong*>& list = m_pGeoInfo->m_vecZuanKong;
  const bool removed = static_cast<int>(list.size()) > survey;
  if (removed) {
    for (size_t i = static_cast<size_t>(survey); i < list.size(); ++i) delete list[i];
    list.resize(static_cast<size_t>(survey));
    // A selection past the end would name no borehole.
    if (m_nSelZK >= survey) m_nSelZK = -1;
    m_wndPlan.ClearSelect();
    DropLinking();
  }
  DrawPlan();
  // The automatic-layout flag is cleared even when there was no added borehole to remove.
  m_bAutoTuiDing = 0;
}

void CDlgBuKongWidth::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WIDTH, m_dWidth);
  // The range check follows the transfer of the same field, so it tests the value just read: 0.05
  // is refused, 0.1 accepted.
  DDV_MinMaxDouble(pDX, m_dWidth, kMinWidth, kMaxWidth);
}
