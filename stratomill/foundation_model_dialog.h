#pragma once
// The foundation model dialog: edits the steps of one stepped foundation (how many, each step's sizes and
// height, rectangular or circular) in a step table, with the foundation drawn in elevation and in plan
// beside it and a button that shows it in 3D. The foundation is changed in place while the dialog runs;
// callers hand it a copy and take the copy's shape on OK.

#include "platform/ui/dialog.h"
#include "stratomill/stratomill_app_export.h"
#include "widgetry/easy_input.h"
#include "widgetry/view_wnds.h"

class CBase_SGT;
class CKv3DJiChu;

/// Dialog resource and control ids of the foundation model dialog (scoped to its template).
enum : UINT {
  IDD_JICHU_MODEL = 173,
  IDC_JICHU_STEP_TABLE = 1056,  ///< hidden placeholder of the step table
  IDC_JICHU_LIMIAN = 1057,      ///< hidden placeholder of the elevation window
  IDC_JICHU_VIEW3D = 1058,      ///< "查看3维图"
  IDC_JICHU_ADD_STEP = 1059,    ///< "增加阶数"
  IDC_JICHU_DEL_STEP = 1060,    ///< "减少阶数"
  IDC_JICHU_SHAPE = 1061,       ///< names the other shape: "圆形" or "矩形"
  IDC_JICHU_PINGMIAN = 1062,    ///< hidden placeholder of the plan window
};

/// The message the step table sends its dialog after a cell edit wrote a value.
constexpr UINT WM_JICHU_STEP_EDITED = 0x1610;

/// The step table: one row per step (step 1 at the bottom first), the step number, then the step's sizes
/// and height bound to the foundation's lists and shown "%.2g". Editing a cell writes the foundation's
/// value; the table then sends WM_JICHU_STEP_EDITED to its parent.
class STRATOMILL_API CJiChuStepTable : public CEasyTableWnd {
 public:
  CJiChuStepTable() = default;
  ~CJiChuStepTable() override = default;

  /// Layout value and column x positions of the two shapes.
  static constexpr int kLayout = 35;
  static constexpr int kRectX[5] = {0, 30, 80, 130, 180};
  static constexpr int kRoundX[4] = {0, 30, 80, 130};
  /// Edits of sizes and heights are kept within these bounds (metres): a step must have a body.
  static constexpr double kMinSize = 0.001;
  static constexpr double kMaxSize = 10000.0;

  /// Rebuilds the table from the foundation. \return 0 without a foundation, else 1.
  int ReSetCellData() override;

  CKv3DJiChu* m_pJiChu = nullptr;  ///< the foundation shown, not owned
};

class STRATOMILL_API CDlgJiChuModel : public CDialog {
 public:
  enum { IDD = IDD_JICHU_MODEL };
  /// Most steps a foundation may have here.
  static constexpr int kMaxSteps = 3;

  explicit CDlgJiChuModel(CWnd* pParent = nullptr);
  ~CDlgJiChuModel() override;

  CKv3DJiChu* m_pJiChu = nullptr;  ///< the foundation edited, not owned; set before DoModal
  CDxfWnd m_wndLiMian;             ///< elevation, over 1057
  CBase_SGT* m_pLiMianDxf = nullptr;  ///< the elevation drawing, owned
  CDxfWnd m_wndPingMian;           ///< plan, over 1062
  CBase_SGT* m_pPingMianDxf = nullptr;  ///< the plan drawing, owned
  CJiChuStepTable m_wndStepTable;  ///< over 1056

  BOOL OnInitDialog() override;

  /// Makes both drawings anew from the foundation and shows them zoomed to all.
  void MakeDrawings();
  /// The shape button's text for the current shape.
  CString ShapeButtonText() const;

  void OnAddStep();
  void OnDelStep();
  void OnShape();
  void OnView3D();
  LRESULT OnStepEdited(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void FreeDrawings();
  void Refresh();
};

/// Registers the foundation model dialog's template (done with the program's resources).
STRATOMILL_API void RegisterFoundationModelResources();
