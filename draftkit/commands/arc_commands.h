#pragma once
// Commands that add one arc net line to a grid store: CCmdAddArc from a centre, a radius (by a start point or
// typed) and two angles (degrees, counter-clockwise from +x; the arc runs counter-clockwise from the first to
// the second), and CCmdAddArcBy3P through a first point, a second point and a point on the arc between them.
// CPieRubberLineEx is the sector preview of CCmdAddArc. The creator opens the undo group; the store's AddArc
// merges nodes and breaks the arc at crossings.

#include "draftkit/draftkit_export.h"
#include "draftkit/view/dt_work_ex.h"
#include "draftkit/view/rubber_line.h"
#include "widgetry/fpoint.h"

class CGridDataBase;
class CTqViewMgr;

/// Prompts of the arc commands.
DRAFTKIT_API extern const char* const kTextArcCentre;
DRAFTKIT_API extern const char* const kTextArcStartOrRadius;
DRAFTKIT_API extern const char* const kTextArcSecondAngle;
DRAFTKIT_API extern const char* const kTextArcFirstAngle;
DRAFTKIT_API extern const char* const kTextArcNthPoint;
DRAFTKIT_API extern const char* const kTextArcMissing;
DRAFTKIT_API extern const char* const kTextArc3PFirst;
DRAFTKIT_API extern const char* const kTextArc3PSecond;
DRAFTKIT_API extern const char* const kTextArc3PMiddle;
DRAFTKIT_API extern const char* const kTextArc3PMissing;

class DRAFTKIT_API CCmdAddArc : public CDtWorkEx {
 public:
  CCmdAddArc(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdAddArc() override;
  /// With centre, radius and two angles adds the arc (a second angle below the first gains 360); otherwise
  /// says the data are missing and adds nothing.
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  CFPoint m_ptCenter;
  float m_fRadius;
  float m_fAngles[2];  ///< degrees
  int m_bCenter;
  int m_bRadius;
  int m_nAngles;
};

class DRAFTKIT_API CCmdAddArcBy3P : public CDtWorkEx {
 public:
  CCmdAddArcBy3P(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdAddArcBy3P() override;
  /// With three points adds the arc (first point, second point, middle point); otherwise says the data are
  /// missing and adds nothing.
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  CFPoint m_ptArc[3];
  int m_nArcPoints;
  CString m_strStepPrompt[4];
};

/// The sector of CCmdAddArc: the arc from its first angle to the current point's direction and the two radii.
class DRAFTKIT_API CPieRubberLineEx : public CRubberLine {
 public:
  ~CPieRubberLineEx() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int nMode) override;
};
