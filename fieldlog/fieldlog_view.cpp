#include "fieldlog/fieldlog_view.h"

#include <cmath>

#include "draftkit/commands/net_commands.h"
#include "draftkit/services/frame_services.h"
#include "draftkit/store/tq_database.h"
#include "draftkit/view/dt_work_ex.h"
#include "platform/ui/print.h"

IMPLEMENT_DYNCREATE(CFieldlogView, CTqViewMgr)

BEGIN_MESSAGE_MAP(CFieldlogView, CTqViewMgr)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {

double PlanDistance(const CFPoint& a, const CFPoint& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

CFieldlogView::CFieldlogView() { m_pDataBase = nullptr; }

CFieldlogView::~CFieldlogView() = default;

BOOL CFieldlogView::PreCreateWindow(CREATESTRUCT& cs) { return CTqViewMgr::PreCreateWindow(cs); }

void CFieldlogView::OnDraw(CDC* pDC) { CTqViewMgr::OnDraw(pDC); }

BOOL CFieldlogView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CFieldlogView::OnBeginPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

void CFieldlogView::OnEndPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

void CFieldlogView::OnOverlapBaseMap(CDC* /*pDC*/) {}

int CFieldlogView::GetSnapPointByObject(CFPoint& pt, int& kind) {
  // The pick box: CATCH_SIZE pixels from the point's pixel, grown by 2 pixels on every side. The store's
  // index answers whole cells with a margin, so the components near the point on every side are offered.
  const CPoint d = m_coor.FP2toDP(m_coor.PointTouYing(pt));
  const CFRect area = m_coor.DPtoFP(CRect(d.x - 2, d.y - 2, d.x + CATCH_SIZE + 2, d.y + CATCH_SIZE + 2));
  const double tol = CatchDistance();
  const CFPoint input = pt;

  int snapped = 0;
  if (m_pDataBase != nullptr) {
    CTqDataBase::GouJianList found;
    m_pDataBase->GetInterRect(area, found);
    CFPointArray points;
    CSnapKindArray kinds;
    for (POSITION pos = found.GetHeadPosition(); pos != nullptr;) {
      CGouJianEx* gj = found.GetNext(pos);
      if (!gj->QueryAbsSnapPoint(static_cast<UINT>(-1), points, kinds)) continue;
      for (int i = 0; i < points.GetSize(); ++i) {
        if (PlanDistance(m_coor.PointTouYing(points[i]), input) < tol) {
          // A later component's hit replaces an earlier one.
          pt = points[i];
          if (m_bPlanMode == 1) pt.z = 0.0f;
          kind = i < kinds.GetSize() ? kinds[i] : -1;
          snapped = 1;
          break;
        }
      }
    }
  }

  // While a net line is drawn, its own points win near the point found so far, so that the polyline
  // closes exactly on its vertices.
  CDtWorkEx* work = GetCurWork();
  if (g_pFrame != nullptr && g_pFrame->GetLastCommand() == kCmdIdAddNetLine && work != nullptr) {
    if (auto* preview = dynamic_cast<CLineOrthoRubberLine*>(work->m_pRubberLine)) {
      for (int i = 0; i < preview->m_nVertex; ++i) {
        CFPoint vertex = m_coor.PointTouYing(preview->m_ptVertex[i]);
        if (m_bPlanMode == 1) vertex.z = 0.0f;
        if (PlanDistance(vertex, pt) < tol) {
          pt = vertex;
          kind = 4;
          snapped = 1;
          break;
        }
      }
    }
  }
  return snapped;
}
