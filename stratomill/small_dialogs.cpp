/*
 * Runs the small modal dialogs that edit display, import, texture and route settings, and the one
 * that lists earthwork volumes. Each constructor registers its template before the base class
 * receives the id, then sets defaults that a caller may overwrite before DoModal. Values travel
 * between members and controls through DoDataExchange, and the members are meant to be read after
 * DoModal returns IDOK. The texture dialog instead loads from and stores to the project it is
 * given, while the volume table just reads the strata of its project.
 */
#include "stratomill/small_dialogs.h"

#include "boreframe/data/geo_stratum.h"
#include "platform/core/ui_provider.h"
#include "platform/ui/data_exchange.h"
#include "stratomill/app_geo_info.h"

// Defined in small_dialog_resources.cpp; the two signatures must be kept alike by hand.
void RegisterSmallDialog(UINT nID);

namespace {
/// Registers the template and hands its id to the dialog's constructor.
UINT Registered(UINT nID) {
  // This runs while the base class argument is evaluated, so the template exists before CDialog
  // sees its id.
  RegisterSmallDialog(nID);
  return nID;
}

/// True for a display scale the scene can take: 0.0001 .. 10000 (a value that is no number fails).
bool ScaleInRange(double value) { return value >= 0.0001 && value <= 10000.0; }
/// Cubic metres: a fill total this small is the rounding of a levelling that fills nothing, and is not listed.
constexpr double kNoFill = 0.00001;
}  // namespace

// --- CDlgDisplayScale ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgDisplayScale, CDialog)
  ON_BN_CLICKED(IDC_SCALE_OK, OnButtonOk)
END_MESSAGE_MAP()

CDlgDisplayScale::CDlgDisplayScale(CWnd* pParent)
    : CDialog(Registered(IDD_DISPLAY_SCALE), pParent), m_dZScale(1.0), m_dDiameterScale(1.0) {}

void CDlgDisplayScale::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SCALE_Z, m_dZScale);
  DDX_Text(pDX, IDC_SCALE_DIAMETER, m_dDiameterScale);
}

// The members already hold the typed values when a range check refuses them, so a caller must not
// use them unless DoModal returned IDOK. Both limits are accepted: 0.0001 passes, 0 is refused and
// the dialog stays open.
void CDlgDisplayScale::OnButtonOk() {
  if (!UpdateData(TRUE)) return;
  if (!ScaleInRange(m_dZScale)) {
    AfxMessageBox("Z轴缩放比例请录入一个在0.0001和10000之间的数字!");
    return;
  }
  if (!ScaleInRange(m_dDiameterScale)) {
    AfxMessageBox("钻孔直径缩放比例请录入一个在0.0001和10000之间的数字!");
    return;
  }
  EndDialog(IDOK);
}

// --- CDlgRulerFont ------------------------------------------------------------------------------------------------

CDlgRulerFont::CDlgRulerFont(CWnd* pParent) : CDialog(Registered(IDD_RULER_FONT), pParent), m_dTextHeight(5.0) {}

void CDlgRulerFont::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_RULER_HEIGHT, m_dTextHeight);
}

void CDlgRulerFont::OnOK() {
  // A text that is no number has had the framework's message; the dialog stays open rather than closing
  // with the previous height as if the entry had been taken.
  if (!UpdateData(TRUE)) return;
  // The negated comparison also refuses a NaN, which would slip through "m_dTextHeight < 1.0".
  // Heights of 1 and 10000 are accepted, 0.5 is not.
  if (!(m_dTextHeight >= 1.0) || m_dTextHeight > 10000.0) {
    AfxMessageBox("标尺字高请录入一个在1和10000之间的数字!");
    return;
  }
  EndDialog(IDOK);
}

// --- CDlgZKImportSetup --------------------------------------------------------------------------------------------

CDlgZKImportSetup::CDlgZKImportSetup(CWnd* pParent)
    : CDialog(Registered(IDD_ZK_IMPORT_SETUP), pParent), m_bMergeThin(0), m_bImportSamples(0), m_dThinThickness(0.0) {}

// The thickness is exchanged whether or not merging is ticked, so text that is no number holds the
// dialog open even with the box clear.
void CDlgZKImportSetup::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_ZK_MERGE_THIN, m_bMergeThin);
  DDX_Check(pDX, IDC_ZK_IMPORT_SAMPLES, m_bImportSamples);
  DDX_Text(pDX, IDC_ZK_THIN_THICKNESS, m_dThinThickness);
}

// --- CDlgTextureSetup ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgTextureSetup, CDialog)
  ON_BN_CLICKED(IDC_TEXTURE_AUTONORMAL, OnAutoNormal)
  ON_BN_CLICKED(IDC_TEXTURE_LEGEND, OnShowLegend)
END_MESSAGE_MAP()

CDlgTextureSetup::CDlgTextureSetup(CWnd* pParent)
    : CDialog(Registered(IDD_TEXTURE_SETUP), pParent), m_pGeoInfo(nullptr), m_bAutoNormal(0), m_bShowLegend(0) {}

// DDX_Control attaches m_cbMode to the combo box during the first exchange; until then the member
// has no window to work on.
void CDlgTextureSetup::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TEXTURE_MODE, m_cbMode);
  DDX_Check(pDX, IDC_TEXTURE_AUTONORMAL, m_bAutoNormal);
  DDX_Check(pDX, IDC_TEXTURE_LEGEND, m_bShowLegend);
}

// The base call comes first because its exchange attaches the combo box. It also writes the
// constructor's flags to the check boxes, so the second UpdateData is needed to show the project's
// normal setting. Without a project the list is filled but nothing is selected.
BOOL CDlgTextureSetup::OnInitDialog() {
  CDialog::OnInitDialog();
  m_cbMode.ResetContent();
  // The position in this list is the value kept in m_nTextureMode: 0 for "颜色", 1 for "图案纹理", 2 for
  // "影像纹理". Reordering the entries would change the meaning of stored modes.
  m_cbMode.AddString("颜色");
  m_cbMode.AddString("图案纹理");
  m_cbMode.AddString("影像纹理");
  if (m_pGeoInfo != nullptr) {
    m_cbMode.SetCurSel(m_pGeoInfo->m_nTextureMode);
    m_bAutoNormal = m_pGeoInfo->m_bAutoNormal;
    UpdateData(FALSE);
  }
  return TRUE;
}

// The project is changed here and not while the user clicks, so cancelling leaves it as it was.
// The legend flag is not stored.
void CDlgTextureSetup::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_pGeoInfo != nullptr) {
    m_pGeoInfo->m_nTextureMode = m_cbMode.GetCurSel();
    m_pGeoInfo->m_bAutoNormal = m_bAutoNormal;
  }
  EndDialog(IDOK);
}

// Keeps the member in step with the box between exchanges; OnOK reads the box again, so the box
// decides what is stored.
void CDlgTextureSetup::OnAutoNormal() { m_bAutoNormal = !m_bAutoNormal; }

void CDlgTextureSetup::OnShowLegend() { m_bShowLegend = !m_bShowLegend; }

// --- CDlgRouteExtend ----------------------------------------------------------------------------------------------

CDlgRouteExtend::CDlgRouteExtend(CWnd* pParent)
    : CDialog(Registered(IDD_ROUTE_EXTEND), pParent), m_dDistance(50.0), m_nMode(2) {}

// The range check must directly follow the exchange of its own field, because a failure is
// reported against the edit control exchanged last. m_nMode is the 0-based radio position, so the
// default of 2 ticks "两侧".
void CDlgRouteExtend::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ROUTE_DISTANCE, m_dDistance);
  DDV_MinMaxDouble(pDX, m_dDistance, 0.1, 10000.0);
  DDX_Radio(pDX, IDC_ROUTE_MODE, m_nMode);
}

// --- CDlgTianWaFang -----------------------------------------------------------------------------------------------

CDlgTianWaFang::CDlgTianWaFang(CWnd* pParent)
    : CDialog(Registered(IDD_TIANWAFANG), pParent), m_pGeoInfo(nullptr), m_dTianFang(0.0), m_nMode(0) {}

void CDlgTianWaFang::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TWF_LIST, m_list);
}

// The columns must exist before FillTable, which writes into columns 2 and 3 by index.
BOOL CDlgTianWaFang::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.InsertColumn(0, "地层", LVCFMT_LEFT, 80);
  m_list.InsertColumn(1, "颜色", LVCFMT_LEFT, 50);
  m_list.InsertColumn(2, "土方量(m3)", LVCFMT_LEFT, 100);
  m_list.InsertColumn(3, "描述", LVCFMT_LEFT, 100);
  m_list.SetExtendedStyle(LVS_EX_FLATSB | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  FillTable();
  // A long stratum name or volume is shown whole: the columns widen to their texts (the table has room).
  WidenColumnsToTexts(m_list);
  return TRUE;
}

// Lists the strata with a positive volume, then the totals. The volumes are read from the strata
// themselves, so they must be computed before the dialog opens; LevelSite zeroes them before each
// run. With no positive volume the total row still appears, as 0.000.
void CDlgTianWaFang::FillTable() {
  m_list.DeleteAllItems();
  if (m_pGeoInfo == nullptr) return;
  double sum = 0.0;
  CString text;
  for (CKvGeoDiCeng* stratum : m_pGeoInfo->m_vecDiCeng) {
    if (stratum == nullptr || !(stratum->m_dVolume > 0.0)) continue;
    const int row = m_list.InsertItem(m_list.GetItemCount(), stratum->GetCengHao(m_pGeoInfo->m_cDCMap));
    // The 0 to 1 colour components are scaled to 0 to 255 and truncated, so 0.5 becomes 127. The
    // colour fills the cell of column 1, which gets no text.
    m_list.SetCellColor(RGB(static_cast<int>(stratum->m_fColor[0] * 255), static_cast<int>(stratum->m_fColor[1] * 255),
                            static_cast<int>(stratum->m_fColor[2] * 255)),
                        row, 1);
    text.Format("%.3f", stratum->m_dVolume);
    m_list.SetItemText(row, 2, text);
    m_list.SetItemText(row, 3, stratum->m_strName);
    sum += stratum->m_dVolume;
  }
  // Appends at the end of the list, so it must be called after the stratum rows.
  auto addTotal = [this, &text](const char* label, double value) {
    const int row = m_list.InsertItem(m_list.GetItemCount(), label);
    text.Format("%.3f", value);
    m_list.SetItemText(row, 2, text);
  };
  // LevelSite sets mode 1, where sum is the cut: volumes of 100 and 20.5 with a fill of 30 give
  // "挖方合计" 120.500 and "填方合计" 30.000. In other modes m_dTianFang is ignored.
  if (m_nMode == 1) {
    addTotal("挖方合计", sum);
    if (m_dTianFang > kNoFill) addTotal("填方合计", m_dTianFang);
  } else {
    addTotal("合计", sum);
  }
}
