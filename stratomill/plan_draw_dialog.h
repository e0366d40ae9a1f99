#pragma once
// The plan drawing dialog ("生成任意剖面(入勘察库)", resource 141): shows the site plan in a DXF window and
// lets the user draw a polyline on it with the mouse, snapping to survey boreholes, or look at the column
// sketch of a borehole or of any point inside the site outline. Three view commands use it, each in its
// own mode, and read the polyline after OK:
//   0  the section line written back to the survey database (an open line; vertices may be boreholes),
//   1  the site range of the levelling ("布置场地范围", closed),
//   2  the foundation pit outline ("布置基坑轮廓", closed).
// The polyline holds survey coordinates (stored plan coordinates plus the project's plan origin), z 0.

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"
#include "stratomill/stratomill_app_export.h"
#include "widgetry/geo_polygon.h"

class CAppGeoInfo;
class CBase_SGT;
class CDxfWnd;
class CKvGeoZuanKong;
class CStratomillData;

class STRATOMILL_API CDlgPlanDraw : public CDialog {
 public:
  enum { IDD = 141 };
  static constexpr int IDC_PLAN = 1014;        ///< hidden placeholder of the plan window
  static constexpr int IDC_DRAW = 1015;        ///< the drawing button
  static constexpr int IDC_SKETCH = 1053;      ///< "查看任意点柱状简图"
  /// Snapping distance to a survey borehole, pixels.
  static constexpr double kSnapPixels = 8.0;

  explicit CDlgPlanDraw(CWnd* pParent = nullptr);
  /// Frees the plan drawing and the plan window.
  ~CDlgPlanDraw() override;

  // Set by the caller before DoModal.
  int m_nMode = 0;                          ///< 0, 1 or 2 (see the file comment)
  CAppGeoInfo* m_pGeoInfo = nullptr;        ///< the project; not owned
  /// The model the virtual boreholes of the sketch come from (the view's shown model); null: the
  /// project's current model. Not owned.
  CStratomillData* m_pModel = nullptr;

  // Read by the caller after OK.
  CGeoPolygon m_Polygon;                    ///< drawn vertices, survey x and y, z 0
  CArray<CKvGeoZuanKong*> m_aZuanKong;      ///< per vertex: the survey borehole it snapped to, or null

  // State, readable by tests.
  int m_nState = 0;                         ///< 0 idle, 1 drawing, 2 waiting for a sketch point
  int m_bFeedback = 0;                      ///< 1 while the cursor feedback box is shown
  CKvGeoZuanKong* m_pHoverZK = nullptr;     ///< survey borehole under the cursor (mode 0), or null
  CRect m_rcFeedback;                       ///< the feedback box last drawn (client pixels of the plan)
  CString m_strFeedback;                    ///< its text

  BOOL OnInitDialog() override;
  /// Rebuilds the plan drawing and shows it zoomed to all.
  void DrawPlan();
  /// The drawing button: starts a new polyline (state 0 only).
  void OnBtnDraw();
  /// "查看任意点柱状简图": waits for a point whose column sketch is shown (state 0 only).
  void OnBtnSketch();
  /// Handles a notification of the plan window as if the mouse were at the client pixel. \return 0.
  LRESULT OnPlanNotify(WPARAM code, CPoint pixel);

  /// The plan window (null before OnInitDialog).
  CDxfWnd* GetPlanWnd() const { return m_pPlanWnd; }
  /// Client pixel of the plan window at the survey point (x, y).
  CPoint SurveyToPixel(double x, double y) const;

 protected:
  LRESULT OnKvDxfWndNotify(WPARAM wParam, LPARAM lParam);
  /// The survey point under the client pixel of the plan window. \return false without a usable transform
  bool PixelToSurvey(CPoint pixel, double& x, double& y) const;
  /// The first survey borehole closer to (x, y) than kSnapPixels; (x, y) moves onto it. Null when none.
  CKvGeoZuanKong* FindHover(double& x, double& y) const;
  /// Drawing or sketch pick starts: feedback on, the plan window takes the focus and the mouse.
  void StartInteraction(int state);
  /// Back to idle: feedback off, the window's flags cleared.
  void EndInteraction();
  /// Repaints the plan window, then draws the feedback box (and in drawing, the rubber band) at the pixel.
  void DrawFeedback(CPoint pixel);
  /// The sketch at the survey point: of the hover borehole, else of the virtual borehole of the shown model
  /// when the point lies inside the site outline. \return false when nothing was shown (outside)
  bool SketchAt(double x, double y);
  /// The column sketch of the borehole in the drawing viewer.
  void ShowSketch(const CKvGeoZuanKong& zk);
  /// The model the virtual boreholes come from: m_pModel, else the frame's shown model.
  CStratomillData* SketchModel() const;
  DECLARE_MESSAGE_MAP()

 private:
  CDxfWnd* m_pPlanWnd = nullptr;            ///< owned
  CBase_SGT* m_pPlanDxf = nullptr;          ///< owned
};

/// Registers the dialog's template (resource 141). The constructor does it too.
STRATOMILL_API void RegisterPlanDrawDialogTemplate();
