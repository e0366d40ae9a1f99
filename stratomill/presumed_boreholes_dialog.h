#pragma once
// The presumed boreholes: copies of a borehole, with all its layers, placed where the survey left gaps.
//
// CDlgTuiDingZK (dialog 157, "布置推定钻孔") shows the site plan with every borehole at its survey position.
// The user picks a borehole on the plan and makes it the copy source (button 1, the dialog's OK button:
// Enter does the same), switches placing on (button 3) and clicks on the plan: each click asks a name and
// appends a copy of the source at the clicked point. Added boreholes (those at list positions from the
// project's survey-borehole count m_nZKCount on) can be deleted one by one (button 4) or all at once
// (button 5); survey boreholes never. "确定" (button 2), Escape and the close box end the dialog with the
// Cancel result, which the frame takes as the normal end. The project's borehole list changes at once.
//
// Linking records hold borehole positions: a deletion clears the linking triangles and edges, marks the
// project unlinked and rebuilds the linking-section model (when there is one), so that nothing points at a
// shifted or missing borehole.
//
// CDlgBuKongWidth (dialog 176, "自动布孔宽度范围设置") asks for the width of the automatic layout (0.1 to
// 10000 m).

#include "platform/ui/dialog.h"
#include "stratomill/stratomill_app_export.h"
#include "widgetry/view_wnds.h"

class CAppGeoInfo;
class CBase_SGT;

class STRATOMILL_API CDlgTuiDingZK : public CDialog {
 public:
  enum { IDD = 157 };
  /// Control ids of dialog 157 (button 1 is IDOK "复制选中钻孔", button 2 IDCANCEL "确定").
  enum : UINT {
    IDC_PLACE = 3,             ///< "布置钻孔" / "结束布置"
    IDC_DELETE_SELECTED = 4,   ///< "删除选中钻孔"
    IDC_DELETE_ADDED = 5,      ///< "删除所有新增钻孔"
    IDC_COPY_SOURCE = 1042,    ///< read-only: the copy source's name or "无"
    IDC_PLAN = 1043,           ///< hidden button the plan window takes the place of
    IDC_ZOOM_IN = 1051,        ///< hidden and disabled, no effect
    IDC_ZOOM_OUT = 1052,       ///< hidden and disabled, no effect
  };
  static constexpr COLORREF kPlanBackground = RGB(255, 255, 244);

  static const char* const kNoSource;       ///< "无"
  static const char* const kPlaceText;      ///< "布置钻孔"
  static const char* const kEndPlaceText;   ///< "结束布置"
  static const char* const kNameTitle;      ///< "钻孔编号": title and row of the name input
  static const char* const kEmptyName;      ///< "钻孔编号为空，布置失败!"
  static const char* const kTakenName;      ///< "钻孔编号重复，布置失败!"
  static const char* const kSelectOne;      ///< "请选中一个钻孔!"
  static const char* const kSurveyKept;     ///< "不能删除原始孔"

  explicit CDlgTuiDingZK(CWnd* pParent = nullptr);
  ~CDlgTuiDingZK() override;

  BYTE m_bAutoTuiDing = 0;           ///< the frame's automatic-layout flag, copied in and taken back
  CAppGeoInfo* m_pGeoInfo = nullptr;  ///< the project, not owned
  CBase_SGT* m_pPlanDxf = nullptr;    ///< the plan drawing, owned
  CAdvDxfWnd m_wndPlan;              ///< the plan window, over IDC_PLAN
  int m_nCopyZK = -1;                ///< list index of the copy source, -1 none
  int m_nSelZK = -1;                 ///< list index of the borehole last selected on the plan, -1 none
  int m_bPlacing = 0;                ///< 1 while clicks on the plan place copies

  /// Draws every borehole's plan symbol at its survey position (entity id = list index + 1) into a new
  /// plan drawing, shows it and repaints.
  void DrawPlan();
  /// A click on the plan at the drawing point (x, y) (survey coordinates): with placing on and a copy
  /// source, asks the name ("钻孔编号") and appends a copy of the source there. An empty name or one a
  /// borehole of the project has is refused with a message. \return 1 when a borehole was added
  int PlaceCopy(double x, double y);

 protected:
  BOOL OnInitDialog() override;
  /// Button 1 "复制选中钻孔": the selected borehole becomes the copy source; the dialog stays open.
  void OnOK() override;
  void OnPlace();
  void OnDeleteSelected();
  void OnDeleteAdded();
  /// The plan window's notification: 101 takes the selection, 1 is a click (lParam its client pixel).
  LRESULT OnPlanNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowCopySource();
  /// After boreholes were removed: the linking records are gone and the project is no longer linked.
  void DropLinking();
};

class STRATOMILL_API CDlgBuKongWidth : public CDialog {
 public:
  enum { IDD = 176 };
  enum : UINT { IDC_WIDTH = 1074 };
  static constexpr double kMinWidth = 0.1;
  static constexpr double kMaxWidth = 10000.0;

  explicit CDlgBuKongWidth(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

  double m_dWidth = 100.0;  ///< metres

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

/// Registers dialogs 157 and 176.
STRATOMILL_API void RegisterPresumedBoreholeResources();
