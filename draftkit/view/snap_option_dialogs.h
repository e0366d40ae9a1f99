#pragma once
// The dialogs in which the user sets the drawing view's snap switches, the pick-box size, the ten snap
// angles, the keyboard step and the background grid: the property sheet "捕捉状态设置" with its three pages
// (general 24008, angles 24007, step 2023), the keyboard-step dialog 2029 and the one-button step bar 2030
// of the net-line command. The pages write their values straight into the view, into CATCH_SIZE and into
// the store's background grid; nothing is kept on disk. The templates are registered in code the first time
// one of the dialogs is made.

#include "draftkit/draftkit_export.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/range_ctrls.h"

class CDtWorkEx;
class CTqDataBase;
class CTqViewKernel;

/// Dialog resource ids.
constexpr UINT IDD_SNAP_GENERAL = 24008;
constexpr UINT IDD_SNAP_ANGLE = 24007;
constexpr UINT IDD_SNAP_STEP = 2023;
constexpr UINT IDD_KBD_STEP = 2029;
constexpr UINT IDD_STEP_BAR = 2030;

/// Control ids of the general page.
constexpr int IDC_SNAP_SHOWCOORD = 24003;
constexpr int IDC_SNAP_SHOWGRID = 24001;
constexpr int IDC_SNAP_ORTHO = 24002;
constexpr int IDC_SNAP_GRID = 24006;
constexpr int IDC_SNAP_OBJECT = 24004;
constexpr int IDC_SNAP_ANGLE = 24005;
constexpr int IDC_SNAP_CATCHSIZE = 20003;
constexpr int IDC_SNAP_CATCHSAMPLE = 2022;
/// The first of the ten angle edits (23001 to 23010).
constexpr int IDC_SNAP_ANGLE1 = 23001;
/// Controls of the step page.
constexpr int IDC_STEP_KBD = 2023;
constexpr int IDC_STEP_SPANX = 2024;
constexpr int IDC_STEP_SPANY = 2026;
constexpr int IDC_STEP_SPANZ = 2025;
constexpr int IDC_STEP_SPANZ_LABEL = 2027;
/// Controls of the keyboard-step dialog and the step bar.
constexpr int IDC_KBDSTEP_EDIT = 2030;
constexpr int IDC_KBDSTEP_SPIN = 2031;
constexpr int IDC_STEPBAR_BUTTON = 2033;

/// The function-key code the step bar's button sends to its command.
constexpr UINT kStepBarKeyCode = 33;

/// Sets the control's text to the value printed with the given number of decimals.
DRAFTKIT_API void SetDlgItemFloat(CWnd* pDlg, int nID, float value, int decimals);
/// The control's text as a number (0 when it holds none).
DRAFTKIT_API float GetDlgItemFloat(CWnd* pDlg, int nID);

/// The sheet: OK and Cancel only (Apply hidden, OK in Cancel's place, Cancel in Apply's).
class DRAFTKIT_API CDlgSnapOption : public CPropertySheet {
  DECLARE_DYNAMIC(CDlgSnapOption)

 public:
  explicit CDlgSnapOption(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CDlgSnapOption(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CDlgSnapOption() override;
  BOOL OnInitDialog() override;
};

/// The six switches and the pick-box size with its sample.
class DRAFTKIT_API CDlgGeneralSnapOption : public CPropertyPage {
  DECLARE_DYNCREATE(CDlgGeneralSnapOption)

 public:
  CDlgGeneralSnapOption();
  ~CDlgGeneralSnapOption() override;

  /// Fills the sample frame black and draws the pick box in it, a white square of half side
  /// m_nCatchSize / 2.
  void DrawCursor(CDC* pDC);

  CTqViewKernel* m_pView;
  CSliderCtrl m_sliderCatch;
  int m_nCatchSize;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnPaint() override;
};

/// The ten snap angles.
class DRAFTKIT_API CDlgAngleSnapOption : public CPropertyPage {
  DECLARE_DYNCREATE(CDlgAngleSnapOption)

 public:
  CDlgAngleSnapOption();
  ~CDlgAngleSnapOption() override;
  /// Reads the ten edits into m_fAngles. \return 1 when all lie in [-360, 360], else 0 (stops at the first
  /// that does not).
  int CheckAngle();

  CTqViewKernel* m_pView;
  CWnd* m_pAngleEdit[10];
  float m_fAngles[10];

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

/// The keyboard step and the background grid's spacing lists.
class DRAFTKIT_API CDlgStepOption : public CPropertyPage {
  DECLARE_DYNCREATE(CDlgStepOption)

 public:
  CDlgStepOption();
  ~CDlgStepOption() override;
  /// 1 when a background text is acceptable: "spacing*count" with spacing 1 to 20 and count 1 to 100; a
  /// text that does not split into exactly two parts at '*' passes unchecked.
  static int CheckData(const CString& text);

  CTqViewKernel* m_pView;
  CTqDataBase* m_pDataBase;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

/// The keyboard step of the net-line command: millimetres while open (the arrows step by 100 within the
/// settings' limits), the typed value in metres after OK.
class DRAFTKIT_API CDlgKbdStep : public CDialog {
 public:
  explicit CDlgKbdStep(CWnd* pParent = nullptr);
  ~CDlgKbdStep() override;

  float m_fStep;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnDeltaPosStep(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

/// The one-button bar "F9=步长": a click hands the function-key code 33 to the bound command.
class DRAFTKIT_API CDlgStepBar : public CDialog {
 public:
  CDlgStepBar();
  ~CDlgStepBar() override;

  CDtWorkEx* m_pCmd;

 protected:
  void OnStepButton();
  DECLARE_MESSAGE_MAP()
};

/// Shows the step bar (made on the first call), binds it to the command and, with an anchor window, puts
/// its lower-left corner 10 pixels right of and above the anchor's and gives the focus back to the anchor.
DRAFTKIT_API void ShowStepButtonBar(CWnd* pAnchor, CDtWorkEx* pCmd);
/// Destroys the step bar when it exists.
DRAFTKIT_API void DestroyStepButtonBar();
/// The step bar while it exists, else null.
DRAFTKIT_API CDlgStepBar* GetStepButtonBar();
