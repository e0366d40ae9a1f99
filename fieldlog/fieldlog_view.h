#pragma once
// CFieldlogView: the plan view of Fieldlog, the draft view manager with the object snap of the plan: the
// snap points of the components under the cursor and, while a net line is drawn, the polyline's own
// points. The frame hands it the plan's store.

#include "draftkit/view/view_mgr.h"
#include "fieldlog/fieldlog_export.h"

class CPrintInfo;

/// Command id of the net-line drawing command, whose collected points the plan snap offers.
constexpr int kCmdIdAddNetLine = 0x60002;

class FIELDLOG_API CFieldlogView : public CTqViewMgr {
  DECLARE_DYNCREATE(CFieldlogView)

 public:
  CFieldlogView();
  ~CFieldlogView() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  /// Snaps `pt` to the nearest snap point (within CATCH_SIZE pixels) of the components meeting the pick
  /// box, a later component's hit replacing an earlier one; while the net-line command runs, a point of its
  /// polyline near the result wins (kind 4). z becomes 0 while the z grid is shown.
  /// \return 1 when the point was snapped, else 0
  int GetSnapPointByObject(CFPoint& pt, int& kind) override;
  /// Nothing: the plan draws no overlay of its own.
  void OnOverlapBaseMap(CDC* pDC) override;

  DECLARE_MESSAGE_MAP()
};
