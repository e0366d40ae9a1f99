#pragma once
// The foundation application dialog: lays out the project's stepped foundations on its site plan. It works
// on copies of the foundations in survey coordinates (the plan origin added); on OK the copies, moved back
// by the origin, replace the project's foundations. A toolbar picks foundations by point, rectangle or
// polygon, shows a borehole's column sketch with the foundation standing there, switches liquefaction
// maps behind the plan and toggles the plan's background colour. Buttons below the plan append a sample
// grid of foundations, set the shape of the selected ones through the foundation model dialog and set
// their bottom elevation.

#include <vector>

#include "stratomill/stratomill_app_export.h"
#include "stratomill/toolbar_dialog.h"
#include "widgetry/view_wnds.h"

class CAppGeoInfo;
class CBase_SGT;
class CKv3DJiChu;

/// Resources and ids of the foundation application dialog (ids scoped to its template).
enum : UINT {
  IDD_JICHU_APPLY = 167,
  IDR_JICHU_APPLY_TOOLBAR = 170,
  IDC_JICHU_ZHUZHUANG_CURSOR = 174,  ///< cursor over the plan while the column-chart switch is on
  IDC_JICHU_PLAN = 1054,             ///< hidden placeholder of the plan window
  IDC_JICHU_IMPORT = 1055,           ///< "导入基础平面图..."
  IDC_JICHU_SIZE = 1056,             ///< "设置基础尺寸..."
  IDC_JICHU_DEPTH = 1057,            ///< "设置基础埋深..."
  IDC_JICHU_TREATMENT = 1058,        ///< "设置地基处理..." (no action)
};

/// Toolbar 170's commands.
enum : UINT {
  ID_JICHU_PICK_POINT = 35853,
  ID_JICHU_PICK_RECT = 35855,
  ID_JICHU_PICK_POLYGON = 35857,
  ID_JICHU_ZHUZHUANG = 35861,
  ID_JICHU_YEHUA_CHAZHI = 35862,
  ID_JICHU_YEHUA = 35863,
  ID_JICHU_BACKCOLOR = 35867,
};

/// The plan window of the foundation application dialog: while the column-chart switch is on, the mouse
/// over the plan shows the column-chart cursor.
class STRATOMILL_API CJiChuPlanWnd : public CAdvDxfWnd {
 public:
  CJiChuPlanWnd() = default;
  ~CJiChuPlanWnd() override = default;

  int m_bZhuZhuangTu = 0;  ///< the column-chart switch

  void ProcessMouseMove(UINT nFlags, CPoint point) override;

 protected:
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
};

class STRATOMILL_API CDlgJiChuApply : public CToolbarDialog {
 public:
  enum { IDD = IDD_JICHU_APPLY };
  /// The toolbar's position: docked at the top.
  static constexpr int kToolbarPosition = 0x2000;
  /// The two background colours of the plan.
  static constexpr COLORREF kBlack = RGB(0, 0, 0);
  static constexpr COLORREF kLight = RGB(255, 255, 254);
  /// The sample grid "导入基础平面图..." appends: columns, rows, spacing, elevation and second step.
  static constexpr int kSampleColumns = 5;
  static constexpr int kSampleRows = 7;
  static constexpr double kSampleSpacing = 5.0;
  static constexpr double kSampleElevation = 38.0;
  static constexpr double kSampleStepSize = 1.0;
  static constexpr double kSampleStepHeight = 0.3;
  /// The column sketch: its width unit and where the foundation's elevation stands beside it.
  static constexpr double kSketchUnit = 0.8;
  static constexpr double kSketchFoundationX = -5.0;
  /// Bottom layout: the plan's top offset and the height left below it; the buttons' widest size, their
  /// margin from the left and from the bottom.
  static constexpr int kPlanTop = 26;
  static constexpr int kPlanBelow = 71;
  static constexpr int kButtonWidth = 128;
  static constexpr int kButtonLeft = 2;
  static constexpr int kButtonBottom = 10;

  explicit CDlgJiChuApply(CWnd* pParent = nullptr);
  ~CDlgJiChuApply() override;

  CAppGeoInfo* m_pGeoInfo = nullptr;     ///< the project, not owned; set before DoModal
  CJiChuPlanWnd m_wndPlan;               ///< over 1054
  CBase_SGT* m_pJiChuDxf = nullptr;      ///< the foundations' plan drawings, owned
  CBase_SGT* m_pZKDxf = nullptr;         ///< the boreholes' plan symbols, owned
  CBase_SGT* m_pYeHuaChaZhiDxf = nullptr;  ///< the interpolated liquefaction map, owned
  CBase_SGT* m_pYeHuaDxf = nullptr;      ///< the liquefaction map, owned
  std::vector<CKv3DJiChu*> m_vecJiChu;   ///< the working foundations, owned, survey coordinates
  int m_bYeHuaChaZhi = 0;                ///< the interpolated liquefaction switch
  int m_bYeHua = 0;                      ///< the liquefaction switch

  BOOL OnInitDialog() override;
  int OnToolbarCommand(UINT nID) override;

  /// Makes the foundation drawing anew, the background drawings when first needed, shows them and paints.
  void DrawPlan();
  /// The working foundations selected on the plan, in selection order (unknown ids skipped).
  std::vector<CKv3DJiChu*> SelectedJiChu() const;
  /// The first working foundation containing the survey point, or null.
  CKv3DJiChu* FindJiChuAt(double x, double y) const;
  /// Whether the foundation's first step contains the survey point (a circle of half its length, or the
  /// rectangle of half its length and width about the centre, compared in single precision).
  static bool JiChuContains(const CKv3DJiChu& f, double x, double y);
  /// Lays the plan and the bottom buttons out for a client rectangle.
  void LayOut(const CRect& client);

  void OnImport();
  void OnSetSize();
  void OnSetDepth();
  void OnTreatment();
  void OnYeHuaChaZhi();
  void OnYeHua();
  void OnUpdatePick(CCmdUI* pCmdUI);
  void OnUpdateZhuZhuang(CCmdUI* pCmdUI);
  void OnUpdateYeHuaChaZhi(CCmdUI* pCmdUI);
  void OnUpdateYeHua(CCmdUI* pCmdUI);
  void OnUpdateBackColor(CCmdUI* pCmdUI);
  LRESULT OnPlanNotify(WPARAM wParam, LPARAM lParam);
  void OnOK() override;
  /// Tooltips of the toolbar: the three pick buttons name their mode, the others show none.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  void OnSize(UINT nType, int cx, int cy) override;
  DECLARE_MESSAGE_MAP()

 private:
  /// Shows the column sketch at the plan's client pixel and switches the column chart off.
  void ShowZhuZhuangTu(CPoint pixel);
  /// Clears the selection and switches picking off.
  void EndSelection();
  void FreeAll();
};

/// Registers the foundation application dialog's template, toolbar 170 and cursor 174.
STRATOMILL_API void RegisterFoundationApplyResources();
