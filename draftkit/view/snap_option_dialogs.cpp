// The snap, step and grid option dialogs, the keyboard-step dialog and the step bar.
#include "draftkit/view/snap_option_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "draftkit/services/frame_services.h"
#include "draftkit/shared/tq_profile.h"
#include "draftkit/store/tq_database.h"
#include "draftkit/view/dt_work_ex.h"
#include "draftkit/view/view_kernel.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/gdi.h"

namespace ui = platform::ui;

namespace {

// Slider limits in pixels. DrawCursor halves the size with integer division, so 9 to 17 gives half
// sides of 4 to 8.
constexpr int kCatchMin = 9;
constexpr int kCatchMax = 17;
// In millimetres, like m_fStep while the dialog is open: 100 is the 0.1 m that the dialog's help
// text promises for one arrow click.
constexpr float kArrowStep = 100.0f;
// Longest text read from an angle edit. CheckAngle's buffer is one character larger, for the
// terminating zero.
constexpr int kMaxAngleText = 500;

// Builds the frame shared by the three pages. WS_CHILD and DS_CONTROL let the sheet host a page as
// a child window, and the caption serves as its tab label.
ui::DialogTemplate PageTemplate(const char* caption, int cx, int cy) {
  ui::DialogTemplate t;
  t.caption = caption;
  t.cx = cx;
  t.cy = cy;
  t.fontFace = "宋体";
  t.pointSize = 9;
  t.style = WS_CHILD | WS_CAPTION | DS_CONTROL;
  return t;
}

// Each dialog constructor here calls this, because a template has to be registered before a window
// can be created from it. The static flag makes the later calls return at once.
void RegisterTemplates() {
  static bool registered = false;
  if (registered) return;
  registered = true;

  ui::DialogTemplate general = PageTemplate("捕捉总信息", 220, 120);
  general.items = {
      ui::GroupBox("开关设置", IDC_STATIC, 7, 7, 95, 106),
      ui::AutoCheckBox("坐标显示", IDC_SNAP_SHOWCOORD, 17, 21, 70, 10, WS_TABSTOP),
      ui::AutoCheckBox("网格显示", IDC_SNAP_SHOWGRID, 17, 36, 70, 10, WS_TABSTOP),
      ui::AutoCheckBox("正交模式", IDC_SNAP_ORTHO, 17, 51, 70, 10, WS_TABSTOP),
      ui::AutoCheckBox("网格捕捉", IDC_SNAP_GRID, 17, 66, 70, 10, WS_TABSTOP),
      ui::AutoCheckBox("对象捕捉", IDC_SNAP_OBJECT, 17, 81, 70, 10, WS_TABSTOP),
      ui::AutoCheckBox("角度捕捉", IDC_SNAP_ANGLE, 17, 96, 70, 10, WS_TABSTOP),
      ui::GroupBox("靶标设置", IDC_STATIC, 110, 7, 103, 106),
      ui::Control("", IDC_SNAP_CATCHSIZE, "msctls_trackbar32", TBS_AUTOTICKS | TBS_BOTH | WS_TABSTOP, 117, 21, 89,
                  18),
      ui::Control("", IDC_SNAP_CATCHSAMPLE, "STATIC", SS_BLACKFRAME, 137, 48, 50, 50),
  };
  ui::RegisterDialog(IDD_SNAP_GENERAL, general);

  ui::DialogTemplate angle = PageTemplate("捕捉角度设置", 220, 120);
  // Lays the ten label and edit pairs out in two columns of five. For i = 7, col is 1 and row is
  // 2, so the label sits at (115, 52) and the edit at (165, 50) with id 23008. The page's methods
  // find the edits by the same consecutive ids.
  for (int i = 0; i < 10; ++i) {
    char label[32];
    std::snprintf(label, sizeof(label), "第%2d角度(度)", i + 1);
    const int col = i / 5, row = i % 5;
    angle.items.push_back(ui::LText(label, IDC_STATIC, 10 + col * 105, 12 + row * 20, 50, 8));
    angle.items.push_back(ui::EditText(IDC_SNAP_ANGLE1 + i, 60 + col * 105, 10 + row * 20, 42, 13, ES_AUTOHSCROLL));
  }
  ui::RegisterDialog(IDD_SNAP_ANGLE, angle);

  ui::DialogTemplate step = PageTemplate("步长设置", 220, 120);
  step.items = {
      ui::LText("键盘步长(米)", IDC_STATIC, 10, 12, 70, 8),
      ui::EditText(IDC_STEP_KBD, 85, 10, 60, 13, ES_AUTOHSCROLL),
      ui::GroupBox("背景设置(格式:间距*跨数)", IDC_STATIC, 7, 32, 206, 80),
      ui::LText("背景网格X(米*间距)", IDC_STATIC, 14, 48, 75, 8),
      ui::EditText(IDC_STEP_SPANX, 90, 46, 115, 13, ES_AUTOHSCROLL),
      ui::LText("背景网格Y(米*间距)", IDC_STATIC, 14, 68, 75, 8),
      ui::EditText(IDC_STEP_SPANY, 90, 66, 115, 13, ES_AUTOHSCROLL),
      ui::LText("背景网格Z(米*间距)", IDC_STEP_SPANZ_LABEL, 14, 88, 75, 8),
      ui::EditText(IDC_STEP_SPANZ, 90, 86, 115, 13, ES_AUTOHSCROLL),
  };
  ui::RegisterDialog(IDD_SNAP_STEP, step);

  ui::DialogTemplate kbd;
  kbd.caption = "设置键盘步长(单位：米)";
  kbd.cx = 160;
  kbd.cy = 70;
  kbd.fontFace = "宋体";
  kbd.pointSize = 9;
  // UDS_AUTOBUDDY attaches the spin control to the control created just before it, so the spin has
  // to stay directly behind the edit. The spin does not write the number itself; OnDeltaPosStep
  // does.
  kbd.items = {
      ui::LText("键盘步长", IDC_STATIC, 10, 12, 36, 8),
      ui::EditText(IDC_KBDSTEP_EDIT, 50, 10, 50, 13, ES_AUTOHSCROLL),
      ui::Control("", IDC_KBDSTEP_SPIN, "msctls_updown32", UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 100,
                  10, 10, 13),
      ui::LText("用上下键盘修改值(±0.1m)\n回车确认, ESC取消", IDC_STATIC, 10, 30, 100, 20),
      ui::DefPushButton("确定", IDOK, 112, 8, 40, 14),
      ui::PushButton("取消", IDCANCEL, 112, 28, 40, 14),
  };
  ui::RegisterDialog(IDD_KBD_STEP, kbd);

  ui::DialogTemplate bar;
  bar.cx = 50;
  bar.cy = 16;
  bar.fontFace = "宋体";
  bar.pointSize = 9;
  bar.style = WS_POPUP | WS_BORDER;
  bar.items = {ui::PushButton("F9=步长", IDC_STEPBAR_BUTTON, 1, 1, 48, 14)};
  ui::RegisterDialog(IDD_STEP_BAR, bar);
}

// The single step bar. ShowStepButtonBar sets it once the window exists, and DestroyStepButtonBar
// clears it and deletes the object.
CDlgStepBar* g_pStepBar = nullptr;

// The rectangle of a child control in its parent's client coordinates.
CRect ChildRect(CWnd* parent, int id) {
  CRect rc(0, 0, 0, 0);
  CWnd* item = parent->GetDlgItem(id);
  if (item == nullptr) return rc;
  item->GetWindowRect(&rc);
  parent->ScreenToClient(&rc);
  return rc;
}

}  // namespace

// Formats in two passes: the first builds the format string, so 2 decimals give "%.2f", and the
// second prints the value with it, so 1.5 becomes "1.50".
void SetDlgItemFloat(CWnd* pDlg, int nID, float value, int decimals) {
  if (pDlg == nullptr) return;
  char format[16];
  std::snprintf(format, sizeof(format), "%%.%df", decimals);
  CString text;
  text.Format(format, static_cast<double>(value));
  pDlg->SetDlgItemText(nID, text);
}

// Conversion stops at the first character that cannot belong to a number, so "1.5m" reads as 1.5.
// Range checks are left to the caller.
float GetDlgItemFloat(CWnd* pDlg, int nID) {
  if (pDlg == nullptr) return 0.0f;
  CString text;
  pDlg->GetDlgItemText(nID, text);
  return static_cast<float>(std::atof(text));
}

// ---------------------------------------------------------------------------------------------------------------
// The sheet

IMPLEMENT_DYNAMIC(CDlgSnapOption, CPropertySheet)

CDlgSnapOption::CDlgSnapOption(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {
  // The page constructors register the templates too, so pages and sheet may be constructed in
  // either order.
  RegisterTemplates();
}

CDlgSnapOption::CDlgSnapOption(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
  RegisterTemplates();
}

CDlgSnapOption::~CDlgSnapOption() = default;

BOOL CDlgSnapOption::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  CWnd* apply = GetDlgItem(ID_APPLY_NOW);
  // If one of the three buttons is missing, the standard layout stays as it is.
  if (ok == nullptr || cancel == nullptr || apply == nullptr) return result;
  apply->ShowWindow(SW_HIDE);
  // Both rectangles are read before anything moves, because OK goes to the place Cancel still
  // holds. The hidden Apply button keeps its rectangle, so it can still be measured.
  const CRect cancelAt = ChildRect(this, IDCANCEL);
  const CRect applyAt = ChildRect(this, ID_APPLY_NOW);
  ok->MoveWindow(&cancelAt);
  cancel->MoveWindow(&applyAt);
  return result;
}

// ---------------------------------------------------------------------------------------------------------------
// General page

IMPLEMENT_DYNCREATE(CDlgGeneralSnapOption, CPropertyPage)

CDlgGeneralSnapOption::CDlgGeneralSnapOption()
    : CPropertyPage((RegisterTemplates(), IDD_SNAP_GENERAL)), m_pView(nullptr), m_nCatchSize(CATCH_SIZE) {}

CDlgGeneralSnapOption::~CDlgGeneralSnapOption() = default;

void CDlgGeneralSnapOption::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // Binds the slider member to its window. Until this has run, m_sliderCatch has no handle, which
  // is what the GetSafeHwnd tests in OnHScroll and OnOK look for.
  DDX_Control(pDX, IDC_SNAP_CATCHSIZE, m_sliderCatch);
  DDX_Slider(pDX, IDC_SNAP_CATCHSIZE, m_nCatchSize);
}

BOOL CDlgGeneralSnapOption::OnInitDialog() {
  // Has to come before the base call, whose data exchange passes m_nCatchSize to the slider.
  m_nCatchSize = CATCH_SIZE;
  CPropertyPage::OnInitDialog();
  if (m_pView != nullptr) {
    CheckDlgButton(IDC_SNAP_SHOWCOORD, m_pView->m_bShowCoord ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SNAP_SHOWGRID, m_pView->m_bShowGrid ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SNAP_ORTHO, m_pView->m_bOrtho ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SNAP_GRID, m_pView->m_bSnapGrid ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SNAP_OBJECT, m_pView->m_bSnapObject ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SNAP_ANGLE, m_pView->m_bSnapAngle ? BST_CHECKED : BST_UNCHECKED);
  }
  // The exchange ran before the slider had its range, so the position is set again once the limits
  // are in place.
  m_sliderCatch.SetRange(kCatchMin, kCatchMax, TRUE);
  m_sliderCatch.SetPos(CATCH_SIZE);
  return TRUE;
}

// Serves both OnPaint and OnHScroll. The black fill removes the previous box, so a smaller one
// leaves no trace of a larger one.
void CDlgGeneralSnapOption::DrawCursor(CDC* pDC) {
  if (pDC == nullptr) return;
  const CRect frame = ChildRect(this, IDC_SNAP_CATCHSAMPLE);
  pDC->FillSolidRect(&frame, RGB(0, 0, 0));
  // Size 9 gives 4 and size 17 gives 8. Rectangle leaves out its right and bottom edges, so the
  // drawn box is 8 or 16 pixels wide.
  const int half = m_nCatchSize / 2;
  const CPoint c = frame.CenterPoint();
  const int saved = pDC->SaveDC();
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  pDC->SelectObject(&pen);
  pDC->SelectStockObject(NULL_BRUSH);
  pDC->SetROP2(R2_COPYPEN);
  pDC->Rectangle(c.x - half, c.y - half, c.x + half, c.y + half);
  // Deselects the pen before its destructor deletes it; a GDI pen must not be deleted while it is
  // selected into a DC.
  pDC->RestoreDC(saved);
}

// Draws the sample at once through a client DC, so it follows the thumb while it is dragged. Only
// m_nCatchSize changes here; CATCH_SIZE waits for OnOK, so Cancel keeps the old size.
void CDlgGeneralSnapOption::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CPropertyPage::OnHScroll(nSBCode, nPos, pScrollBar);
  if (m_sliderCatch.GetSafeHwnd() == nullptr) return;
  m_nCatchSize = m_sliderCatch.GetPos();
  CClientDC dc(this);
  DrawCursor(&dc);
}

void CDlgGeneralSnapOption::OnPaint() {
  CPaintDC dc(this);
  DrawCursor(&dc);
}

// Stores the switches and the box size first and then updates the status bar and the view, so both
// calls run with the new values in place. Without a view only CATCH_SIZE is written.
void CDlgGeneralSnapOption::OnOK() {
  if (m_pView != nullptr) {
    m_pView->m_bShowCoord = IsDlgButtonChecked(IDC_SNAP_SHOWCOORD) == BST_CHECKED ? 1 : 0;
    m_pView->m_bShowGrid = IsDlgButtonChecked(IDC_SNAP_SHOWGRID) == BST_CHECKED ? 1 : 0;
    m_pView->m_bOrtho = IsDlgButtonChecked(IDC_SNAP_ORTHO) == BST_CHECKED ? 1 : 0;
    m_pView->m_bSnapGrid = IsDlgButtonChecked(IDC_SNAP_GRID) == BST_CHECKED ? 1 : 0;
    m_pView->m_bSnapObject = IsDlgButtonChecked(IDC_SNAP_OBJECT) == BST_CHECKED ? 1 : 0;
    m_pView->m_bSnapAngle = IsDlgButtonChecked(IDC_SNAP_ANGLE) == BST_CHECKED ? 1 : 0;
  }
  if (m_sliderCatch.GetSafeHwnd() != nullptr) CATCH_SIZE = m_sliderCatch.GetPos();
  if (m_pView != nullptr) {
    if (CTqFrameServices* frame = m_pView->GetFrame()) frame->SyncStsToStatusBar();
    m_pView->InvalidateView(1);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Angle page

IMPLEMENT_DYNCREATE(CDlgAngleSnapOption, CPropertyPage)

CDlgAngleSnapOption::CDlgAngleSnapOption()
    : CPropertyPage((RegisterTemplates(), IDD_SNAP_ANGLE)), m_pView(nullptr), m_pAngleEdit{}, m_fAngles{} {}

CDlgAngleSnapOption::~CDlgAngleSnapOption() = default;

BOOL CDlgAngleSnapOption::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (int i = 0; i < 10; ++i) {
    m_pAngleEdit[i] = GetDlgItem(IDC_SNAP_ANGLE1 + i);
    if (m_pView != nullptr) SetDlgItemFloat(this, IDC_SNAP_ANGLE1 + i, m_pView->m_fSnapAngles[i], 2);
  }
  return TRUE;
}

// An empty edit or one without a number counts as 0 and passes. If the third edit holds 400,
// m_fAngles[2] becomes 400, the result is 0 and the edits after it are not read.
int CDlgAngleSnapOption::CheckAngle() {
  for (int i = 0; i < 10; ++i) {
    char text[kMaxAngleText + 1] = "";
    GetDlgItemText(IDC_SNAP_ANGLE1 + i, text, kMaxAngleText + 1);
    m_fAngles[i] = static_cast<float>(std::atof(text));
    if (m_fAngles[i] < -360.0f || m_fAngles[i] > 360.0f) return 0;
  }
  return 1;
}

// The view receives the ten angles together or not at all: one value out of range leaves its old
// angles untouched, although m_fAngles may already be partly overwritten.
void CDlgAngleSnapOption::OnOK() {
  if (CheckAngle() && m_pView != nullptr)
    for (int i = 0; i < 10; ++i) m_pView->m_fSnapAngles[i] = m_fAngles[i];
}

// ---------------------------------------------------------------------------------------------------------------
// Step page

IMPLEMENT_DYNCREATE(CDlgStepOption, CPropertyPage)

CDlgStepOption::CDlgStepOption()
    : CPropertyPage((RegisterTemplates(), IDD_SNAP_STEP)), m_pView(nullptr), m_pDataBase(nullptr) {}

CDlgStepOption::~CDlgStepOption() = default;

BOOL CDlgStepOption::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Two decimals, so that OK without an edit keeps the step.
  if (m_pView != nullptr) SetDlgItemFloat(this, IDC_STEP_KBD, m_pView->m_fKbdStep / 1000.0f, 2);
  if (m_pDataBase != nullptr) {
    const CBackgrnd& grid = m_pDataBase->GetBackgrnd();
    SetDlgItemText(IDC_STEP_SPANX, grid.m_strSpanX);
    SetDlgItemText(IDC_STEP_SPANY, grid.m_strSpanY);
    SetDlgItemText(IDC_STEP_SPANZ, grid.m_strSpanZ);
  }
  // The Z row is shown only when there is a view whose m_bPlanMode is exactly 1; its edit is
  // filled either way.
  const int showZ = m_pView != nullptr && m_pView->m_bPlanMode == 1 ? SW_SHOW : SW_HIDE;
  if (CWnd* z = GetDlgItem(IDC_STEP_SPANZ)) z->ShowWindow(showZ);
  if (CWnd* label = GetDlgItem(IDC_STEP_SPANZ_LABEL)) label->ShowWindow(showZ);
  // The focus is set by hand, so the method returns FALSE; with TRUE the dialog manager would move
  // it to the first tab stop.
  if (CWnd* edit = GetDlgItem(IDC_STEP_KBD)) edit->SetFocus();
  return FALSE;
}

// Splits at each '*' and starts with one empty part, so the result has one part more than there
// are stars. "6*10" gives 6 and 10 and passes, "21*5" fails on the spacing, and "3*" fails because
// the empty count reads as 0.
int CDlgStepOption::CheckData(const CString& text) {
  std::vector<CString> parts(1);
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c == '*')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  // An empty text is a single part and therefore passes, which lets the user clear a direction.
  if (parts.size() != 2) return 1;
  const int spacing = std::atoi(parts[0]);
  const int count = std::atoi(parts[1]);
  return spacing >= 1 && spacing <= 20 && count >= 1 && count <= 100 ? 1 : 0;
}

// Limits the step in metres and stores it in millimetres. With an upper limit of 5000 mm, for
// example, a typed 7 becomes 5 m and is stored as 5000.
void CDlgStepOption::OnOK() {
  if (m_pView != nullptr) {
    float metres = GetDlgItemFloat(this, IDC_STEP_KBD);
    const float lo = g_cTqProfile.m_fStepMin / 1000.0f, hi = g_cTqProfile.m_fStepMax / 1000.0f;
    if (metres < lo) metres = lo;
    if (metres > hi) metres = hi;
    m_pView->m_fKbdStep = metres * 1000.0f;
  }
  if (m_pDataBase != nullptr) {
    CBackgrnd& grid = m_pDataBase->GetBackgrnd();
    const int ids[3] = {IDC_STEP_SPANX, IDC_STEP_SPANY, IDC_STEP_SPANZ};
    CString* lists[3] = {&grid.m_strSpanX, &grid.m_strSpanY, &grid.m_strSpanZ};
    // Each direction is judged alone: a rejected text keeps its old value while the others are
    // still stored. A hidden Z edit still holds the text from OnInitDialog, so it writes the same
    // value back.
    for (int i = 0; i < 3; ++i) {
      CString text;
      GetDlgItemText(ids[i], text);
      if (CheckData(text)) *lists[i] = text;
    }
  }
  if (m_pView != nullptr) m_pView->InvalidateView(1);
}

// ---------------------------------------------------------------------------------------------------------------
// Keyboard-step dialog

BEGIN_MESSAGE_MAP(CDlgKbdStep, CDialog)
  ON_NOTIFY(UDN_DELTAPOS, IDC_KBDSTEP_SPIN, OnDeltaPosStep)
END_MESSAGE_MAP()

CDlgKbdStep::CDlgKbdStep(CWnd* pParent) : CDialog((RegisterTemplates(), IDD_KBD_STEP), pParent), m_fStep(0.0f) {}

CDlgKbdStep::~CDlgKbdStep() = default;

// The caller has to put the step into m_fStep, in millimetres, before the dialog opens; 1500 shows
// as "1.50".
BOOL CDlgKbdStep::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemFloat(this, IDC_KBDSTEP_EDIT, m_fStep / 1000.0f, 2);
  return TRUE;
}

void CDlgKbdStep::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { CDialog::OnKeyDown(nChar, nRepCnt, nFlags); }

void CDlgKbdStep::OnDeltaPosStep(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* updown = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
  // The up arrow raises the step whichever sign the control gives it: with a falling range (the control's
  // default) the up arrow reports a delta of 0 or less, with a rising range a positive one.
  int lower = 0, upper = 0;
  // If the spin control is not found, both limits stay 0 and the delta is read as for a rising
  // range.
  if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_KBDSTEP_SPIN))) spin->GetRange(lower, upper);
  const bool up = lower > upper ? updown->iDelta <= 0 : updown->iDelta > 0;
  // Counts from m_fStep, then limits the result and rewrites the edit from it. One click up from
  // 1500 gives 1600 and shows "1.60"; at a limit further clicks change nothing.
  m_fStep += up ? kArrowStep : -kArrowStep;
  if (m_fStep < g_cTqProfile.m_fStepMin) m_fStep = g_cTqProfile.m_fStepMin;
  if (m_fStep > g_cTqProfile.m_fStepMax) m_fStep = g_cTqProfile.m_fStepMax;
  SetDlgItemFloat(this, IDC_KBDSTEP_EDIT, m_fStep / 1000.0f, 2);
  *pResult = 0;
}

// Reads the edit before the base call ends the dialog. Cancel does not pass through here and
// leaves m_fStep in millimetres, so a caller has to check how the dialog ended before using the
// value.
void CDlgKbdStep::OnOK() {
  m_fStep = GetDlgItemFloat(this, IDC_KBDSTEP_EDIT);
  CDialog::OnOK();
}

// ---------------------------------------------------------------------------------------------------------------
// Step bar

BEGIN_MESSAGE_MAP(CDlgStepBar, CDialog)
  ON_BN_CLICKED(IDC_STEPBAR_BUTTON, OnStepButton)
END_MESSAGE_MAP()

CDlgStepBar::CDlgStepBar() : CDialog((RegisterTemplates(), IDD_STEP_BAR), nullptr), m_pCmd(nullptr) {}

CDlgStepBar::~CDlgStepBar() = default;

// m_pCmd is null until ShowStepButtonBar binds a command. The bar does not own the command, so the
// pointer must stay valid for as long as the button can be clicked.
void CDlgStepBar::OnStepButton() {
  if (m_pCmd != nullptr) m_pCmd->OnGetFunctionKey(kStepBarKeyCode);
}

void ShowStepButtonBar(CWnd* pAnchor, CDtWorkEx* pCmd) {
  if (g_pStepBar == nullptr) {
    auto* bar = new CDlgStepBar;
    // A failed creation leaves g_pStepBar null, so the next call starts afresh.
    if (!bar->Create(IDD_STEP_BAR, nullptr)) {
      delete bar;
      return;
    }
    g_pStepBar = bar;
  }
  g_pStepBar->ShowWindow(SW_SHOWNORMAL);
  // Bound before the anchor test, so a call without an anchor still redirects the button to the
  // new command.
  g_pStepBar->m_pCmd = pCmd;
  if (pAnchor == nullptr || pAnchor->GetSafeHwnd() == nullptr) return;
  CRect anchor, rc;
  pAnchor->GetWindowRect(&anchor);
  g_pStepBar->GetWindowRect(&rc);
  // Screen coordinates, as the bar is a popup without a parent. With an anchor left of 100 and
  // bottom of 600, a bar 20 high goes to (110, 570) and ends at 590.
  const int left = anchor.left + 10, bottom = anchor.bottom - 10;
  g_pStepBar->MoveWindow(left, bottom - rc.Height(), rc.Width(), rc.Height());
  // Showing the bar activates it, so the focus is returned to keep the keyboard with the anchor
  // window.
  pAnchor->SetFocus();
}

// Clears the global before the window is destroyed, so GetStepButtonBar already returns null to
// code that runs during the destruction. The window goes before the object, which still has to
// receive its last messages.
void DestroyStepButtonBar() {
  if (g_pStepBar == nullptr) return;
  CDlgStepBar* bar = g_pStepBar;
  g_pStepBar = nullptr;
  if (bar->GetSafeHwnd() != nullptr) bar->DestroyWindow();
  delete bar;
}

CDlgStepBar* GetStepButtonBar() { return g_pStepBar; }
