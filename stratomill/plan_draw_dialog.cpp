#include "stratomill/plan_draw_dialog.h"

#include "widgetry/dxf_builder.h"
#include "widgetry/view_wnds.h"

BEGIN_MESSAGE_MAP(CDlgPlanDraw, CDialog)
  ON_BN_CLICKED(CDlgPlanDraw::IDC_DRAW, OnBtnDraw)
  ON_BN_CLICKED(CDlgPlanDraw::IDC_SKETCH, OnBtnSketch)
  ON_MESSAGE(WM_KVDXFWND_NOTIFY, OnKvDxfWndNotify)
END_MESSAGE_MAP()

CDlgPlanDraw::CDlgPlanDraw(CWnd* pParent) : CDialog(IDD, pParent) { RegisterPlanDrawDialogTemplate(); }

CDlgPlanDraw::~CDlgPlanDraw() {
  delete m_pPlanWnd;
  delete m_pPlanDxf;
}

BOOL CDlgPlanDraw::OnInitDialog() { return CDialog::OnInitDialog(); }
void CDlgPlanDraw::DrawPlan() {}
void CDlgPlanDraw::OnBtnDraw() {}
void CDlgPlanDraw::OnBtnSketch() {}
LRESULT CDlgPlanDraw::OnPlanNotify(WPARAM, CPoint) { return 0; }
CPoint CDlgPlanDraw::SurveyToPixel(double, double) const { return CPoint(0, 0); }
LRESULT CDlgPlanDraw::OnKvDxfWndNotify(WPARAM wParam, LPARAM lParam) {
  return OnPlanNotify(wParam, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
}
void CDlgPlanDraw::DrawFeedback(CPoint) {}
void CDlgPlanDraw::ShowSketch(double, double) {}
