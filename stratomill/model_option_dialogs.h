#pragma once
// The model options dialog (how the model is built: interpolated stratum surfaces, their method and
// density, the terrain overlay, the water-table surfaces) and the linking rule dialog (how sub-layers pinch
// out when the strata are linked). Both work on their own members: the caller fills them from the project,
// runs the dialog and stores them back only when it ends with OK.

#include <memory>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "stratomill/stratomill_app_export.h"
#include "widgetry/easy_bmp_sel.h"
#include "widgetry/easy_input.h"

class CKvGeoAutoLianCengRule;

/// Dialog and picture resources of the two dialogs.
enum : UINT {
  IDD_MODEL_OPTION = 155,
  IDD_LIANCENG_RULE = 156,
  IDB_PINCH_TOP = 158,          ///< pinch-out line parallel to the main layer's top
  IDB_PINCH_BOTTOM = 159,       ///< parallel to its bottom
  IDB_PINCH_MIDDLE = 160,       ///< parallel to its middle line
  IDB_PINCH_LEVEL = 161,        ///< horizontal
  IDB_TOP_THINNING = 162,       ///< top sub-layer thinning out along the main layer's top
  IDB_TOP_WEDGE = 163,          ///< top sub-layer wedging out inside the main layer
  IDB_BOTTOM_THINNING = 164,    ///< bottom sub-layer thinning out along the main layer's bottom
  IDB_BOTTOM_WEDGE = 165,       ///< bottom sub-layer wedging out inside the main layer
};

/// Control ids of dialog 155.
enum : int {
  IDC_MO_CHAZHI = 1039,   ///< "是否进行曲面插值处理"
  IDC_MO_METHOD = 1040,   ///< interpolation method list
  IDC_MO_DENSITY = 1041,  ///< interpolation density
  IDC_MO_TERRAIN = 1044,  ///< "叠加地形"
  IDC_MO_SHUIWEI = 1052,  ///< "生成水位面"
};

/// Control ids of dialog 156: the hidden buttons the picture selector and the input table cover.
enum : int {
  IDC_LR_PICTURES = 1045,
  IDC_LR_TABLE = 1046,
};

/// Registers dialogs 155 and 156 and bitmaps 158 to 165 (done with the program's other resources).
STRATOMILL_API void RegisterModelOptionResources();

class STRATOMILL_API CDlgModelOption : public CDialog {
 public:
  enum { IDD = IDD_MODEL_OPTION };
  explicit CDlgModelOption(CWnd* pParent = nullptr);

  int m_bChaZhi = 0;       ///< interpolated stratum surfaces
  int m_nMiDu = 0;         ///< interpolation density: on OK 1 to CKvGeoInfoBase::kMaxChaZhiDensity
  int m_bDiXing = 0;       ///< terrain overlay
  int m_bShuiWei = 0;      ///< water-table surfaces
  int m_nMethod = 0;       ///< 0 "样条函数法", 1 "径向基函数法", 2 "与距离成反比的加权法"
  CComboBox m_cbMethod;

  /// Messages of OK with a density of 0 or below, and with one beyond what a model build takes
  /// (CKvGeoInfoBase::kMaxChaZhiDensity; the dialog stays open).
  static const char* const kDensityZero;
  static const char* const kDensityTooLarge;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  /// Reads the entries (a density that is no whole number keeps the dialog open with the reading's
  /// message), takes the chosen method, and ends with OK when the density is 1 to 10000; otherwise
  /// kDensityZero or kDensityTooLarge is shown and the dialog stays open.
  void OnOK() override;
  void OnChaZhi();
  void OnShuiWei();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableMethodControls();
};

class STRATOMILL_API CDlgLianCengRule : public CDialog {
 public:
  enum { IDD = IDD_LIANCENG_RULE };
  explicit CDlgLianCengRule(CWnd* pParent = nullptr);
  ~CDlgLianCengRule() override;

  int m_nJianMieRule = 0;        ///< pinch-out rule: the picture chosen (0 to 3)
  float m_fJianMieRatio = 0.5f;  ///< "尖灭点距离比"
  float m_fMinAngle = 20.0f;     ///< "尖灭角度允许最小值(度)"
  int m_nTopYaCeng = 1;          ///< "顶部亚层处理": 0 wedging out, 1 thinning out
  int m_nBottomYaCeng = 1;       ///< "底部亚层处理": 0 wedging out, 1 thinning out
  int m_nDiXing = 1;             ///< "地形条件": 0 "山区", 1 "平原"
  float m_fLastValue = 45.0f;    ///< the rule's last value, carried through unshown

  CEasyBmpSel m_BmpSel;
  CEasyInput* m_pInput = nullptr;  ///< owned

  /// The seven members from a rule (the reals narrowed to float) and back (widened).
  void FromRule(const CKvGeoAutoLianCengRule& rule);
  void ToRule(CKvGeoAutoLianCengRule& rule) const;

 protected:
  BOOL OnInitDialog() override;
  LRESULT OnInputChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
