/*
 * Moves settings between dialog members and controls in two ways. The model options use data
 * exchange: the controls are filled when the dialog opens, and OK reads them back and checks the
 * density before closing. The linking rule has no reading step, because its picture selector and
 * input table are given pointers to the members; FromRule therefore runs before the dialog opens
 * and ToRule after it closes.
 */
#include "stratomill/model_option_dialogs.h"

#include "boreframe/data/geo_info_base.h"
#include "boreframe/data/geo_settings.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/data_exchange.h"

const char* const CDlgModelOption::kDensityZero = "插值密度不能为0!";
const char* const CDlgModelOption::kDensityTooLarge = "插值密度不能大于10000!";
// The message gives the build's bound in figures.
static_assert(CKvGeoInfoBase::kMaxChaZhiDensity == 10000, "kDensityTooLarge names the build's density bound");

// ---- Model options -------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgModelOption, CDialog)
  ON_BN_CLICKED(IDC_MO_CHAZHI, OnChaZhi)
  ON_BN_CLICKED(IDC_MO_SHUIWEI, OnShuiWei)
END_MESSAGE_MAP()

CDlgModelOption::CDlgModelOption(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgModelOption::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MO_METHOD, m_cbMethod);
  DDX_Check(pDX, IDC_MO_CHAZHI, m_bChaZhi);
  DDX_Text(pDX, IDC_MO_DENSITY, m_nMiDu);
  DDX_Check(pDX, IDC_MO_TERRAIN, m_bDiXing);
  DDX_Check(pDX, IDC_MO_SHUIWEI, m_bShuiWei);
}

BOOL CDlgModelOption::OnInitDialog() {
  CDialog::OnInitDialog();
  // The base call comes first because its data exchange attaches m_cbMethod to the control. An
  // entry's position is the number kept in m_nMethod, so the order is fixed.
  m_cbMethod.ResetContent();
  m_cbMethod.AddString("样条函数法");
  m_cbMethod.AddString("径向基函数法");
  m_cbMethod.AddString("与距离成反比的加权法");
  // A stored number without an entry, such as 5 with three entries, selects nothing; OnOK then
  // gets -1 and keeps the 5.
  m_cbMethod.SetCurSel(m_nMethod >= 0 && m_nMethod < m_cbMethod.GetCount() ? m_nMethod : -1);
  EnableMethodControls();
  return TRUE;
}

void CDlgModelOption::EnableMethodControls() {
  const BOOL on = m_bChaZhi != 0;
  m_cbMethod.EnableWindow(on);
  if (CWnd* density = GetDlgItem(IDC_MO_DENSITY)) density->EnableWindow(on);
}

void CDlgModelOption::OnChaZhi() {
  // Flipped by hand rather than read with UpdateData, which would also read a half-typed density.
  m_bChaZhi = !m_bChaZhi;
  EnableMethodControls();
}

void CDlgModelOption::OnShuiWei() { m_bShuiWei = !m_bShuiWei; }

// The density is checked whether or not interpolation is ticked. On refusal the members already
// hold the new entries, so they count only after IDOK.
void CDlgModelOption::OnOK() {
  // A density that is not a whole number has been reported by the reading; the dialog stays open so that
  // what the user typed is not silently replaced by the old value.
  if (!UpdateData(TRUE)) return;
  const int method = m_cbMethod.GetCurSel();
  if (method >= 0) m_nMethod = method;  // a method the list does not know (none chosen) stays as it was
  // A density the model build would refuse is not taken.
  if (m_nMiDu <= 0) {
    AfxMessageBox(kDensityZero);
  } else if (m_nMiDu > CKvGeoInfoBase::kMaxChaZhiDensity) {
    AfxMessageBox(kDensityTooLarge);
  } else {
    EndDialog(IDOK);
  }
}

// ---- Linking rule ----------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgLianCengRule, CDialog)
  ON_MESSAGE(WM_EASYINPUT_CHANGED, OnInputChanged)
END_MESSAGE_MAP()

CDlgLianCengRule::CDlgLianCengRule(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgLianCengRule::~CDlgLianCengRule() { delete m_pInput; }

void CDlgLianCengRule::FromRule(const CKvGeoAutoLianCengRule& rule) {
  m_nJianMieRule = rule.m_nPinchMode;
  m_fJianMieRatio = static_cast<float>(rule.m_dPinchRatio);
  m_fMinAngle = static_cast<float>(rule.m_dMinAngle);
  m_nTopYaCeng = rule.m_bFollowTop;
  m_nBottomYaCeng = rule.m_bFollowBottom;
  m_nDiXing = rule.m_nTerrainType;
  m_fLastValue = static_cast<float>(rule.m_dMaxDip);
}

// An unedited real can come back changed, as float keeps about seven digits: 0.1 returns as
// 0.10000000149, while 0.5 is exact.
void CDlgLianCengRule::ToRule(CKvGeoAutoLianCengRule& rule) const {
  rule.m_nPinchMode = m_nJianMieRule;
  rule.m_dPinchRatio = static_cast<double>(m_fJianMieRatio);
  rule.m_dMinAngle = static_cast<double>(m_fMinAngle);
  rule.m_bFollowTop = m_nTopYaCeng;
  rule.m_bFollowBottom = m_nBottomYaCeng;
  rule.m_nTerrainType = m_nDiXing;
  rule.m_dMaxDip = static_cast<double>(m_fLastValue);
}

BOOL CDlgLianCengRule::OnInitDialog() {
  CDialog::OnInitDialog();
  static const UINT kPictures[4] = {IDB_PINCH_TOP, IDB_PINCH_BOTTOM, IDB_PINCH_MIDDLE, IDB_PINCH_LEVEL};
  m_BmpSel.SetBmpData(&m_nJianMieRule, 4, kPictures, 2);
  m_BmpSel.CreateOver(this, IDC_LR_PICTURES);

  // Releases the table of an earlier run of the same object; on the first run the pointer is null
  // and delete does nothing.
  delete m_pInput;
  m_pInput = new CEasyInput(180, 145);
  m_pInput->AddFloat("尖灭点距离比", &m_fJianMieRatio, "%.3f")->SetLimit(0, 1);
  m_pInput->AddFloat("尖灭角度允许最小值(度)", &m_fMinAngle, "%.3f")->SetLimit(0, 90);
  m_pInput->AddIntBmp("顶部亚层处理", &m_nTopYaCeng, {IDB_TOP_WEDGE, IDB_TOP_THINNING});
  m_pInput->AddIntBmp("底部亚层处理", &m_nBottomYaCeng, {IDB_BOTTOM_WEDGE, IDB_BOTTOM_THINNING});
  m_pInput->AddCheck("地形条件", &m_nDiXing, "山区", "平原");
  m_pInput->CreateEmbedded(this, IDC_LR_TABLE);
  return TRUE;
}

LRESULT CDlgLianCengRule::OnInputChanged(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  return 0;  // the table wrote the value into its member already
}
