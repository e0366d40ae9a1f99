#pragma once
// The two modal dialogs in which the user enters an axis grid before placing it: the orthogonal grid
// (dialog 139, "正交轴网数据") and the arc grid (dialog 140, "圆弧轴网数据"). Each belongs to its grid
// command, shows the command's static settings and redraws, on every change, a preview of the grid into a
// pen drawing shown in a DXF window over a hidden button of the template. OK stores the settings in the
// command; the preview already writes them while the user types, so Cancel keeps what it wrote. The window
// fits the whole grid into its pixels, so for a grid larger than the default one the preview's dimension
// texts, end marks, dimension offsets and base-point cross grow with the grid and stay as legible as in
// the picture of a small grid.
//
// Whenever the preview is redrawn the window is first handed the dialog's empty drawing, and only then is
// the previous drawing freed, so the window never paints a freed drawing (an update that stops early leaves
// the window showing the empty drawing). The templates are registered in code the first time a dialog is
// made.

#include "draftkit/draftkit_export.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "widgetry/dxf_builder.h"
#include "widgetry/view_wnds.h"

class CPenSGT;
class CCmdAddOrthoGrid;
class CCmdAddArcGrid;

/// Dialog resource ids.
constexpr UINT IDD_ORTHO_GRID = 139;
constexpr UINT IDD_ARC_GRID = 140;
/// Control ids.
constexpr int IDC_DXF_BNT_ORTHO_GRID = 1001;
constexpr int IDC_GRID_SPAN1 = 1006;
constexpr int IDC_GRID_SPAN2 = 1007;
constexpr int IDC_GRID_ANGLE = 1008;
constexpr int IDC_GRID_BASEPT = 1009;
constexpr int IDC_DXF_BNT_ARC_GRID = 1010;
constexpr int IDC_GRID_INNER_RADIUS = 1011;
constexpr int IDC_GRID_ERROR = 1012;

/// The error line of the arc dialog for a bay total above 360 degrees.
DRAFTKIT_API extern const char* const kTextArcTotalTooLarge;

class DRAFTKIT_API CDlgOrthoGrid : public CDialog {
  DECLARE_DYNAMIC(CDlgOrthoGrid)
  DECLARE_MESSAGE_MAP()

 public:
  explicit CDlgOrthoGrid(CWnd* pParent = nullptr);
  /// Frees the preview drawing; the preview window and the combo box go with their windows.
  ~CDlgOrthoGrid() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  /// Redraws the preview from the controls (nothing before initialisation).
  void UpdatePreview();
  /// The drawing the preview window shows now (the empty drawing after an update that stopped early).
  DXF* GetShownDrawing() const { return m_wndDxf.GetDxf(); }

  CCmdAddOrthoGrid* m_pCmd;
  CComboBox m_cbBasePt;
  CPenSGT* m_pPen;
  CDxfWnd m_wndDxf;
  int m_bInited;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnChangeSpan();
  void OnChangeAngle();
  void OnSelBasePt();

 private:
  CBase_SGT m_empty;
};

class DRAFTKIT_API CDlgArcGrid : public CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CDlgArcGrid(CWnd* pParent = nullptr);
  ~CDlgArcGrid() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void UpdatePreview();
  DXF* GetShownDrawing() const { return m_wndDxf.GetDxf(); }

  CCmdAddArcGrid* m_pCmd;
  CComboBox m_cbBasePt;
  CPenSGT* m_pPen;
  CDxfWnd m_wndDxf;
  int m_bInited;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  void OnChangeDegrees();
  void OnChangeOther();
  void OnChangeAngle();
  void OnSelBasePt();

 private:
  /// Hands the window the empty drawing, frees the old one and makes a new one (null when that fails).
  void FreshPen();
  CBase_SGT m_empty;
};
