#pragma once
// The two commands that lay a whole axis grid into a grid store in one step: CCmdAddOrthoGrid, a
// rectangular grid of bays along X and Y turned by an angle, and CCmdAddArcGrid, a fan of concentric arcs
// and radial lines. Each first runs its grid data dialog (inside OnPrepare), then shows the grid as a
// preview that follows the cursor with its base point, and adds the grid's pieces between neighbouring
// crossings when the insertion point is given. The right button cancels. A cancelled dialog or refused
// settings leave their message as a history line of the prompt pane, since the command ends at once. The
// grid settings are static, so they persist from one use to the next; the arc grid keeps its start angle as normalised by its last use
// (0 becomes 0.0001, -30 becomes 330).
//
// The base point and the dimensions of a grid turned by a fractional angle use its whole degrees, while the
// lines turn by the exact angle.

#include "draftkit/commands/grid_dialogs.h"
#include "draftkit/draftkit_export.h"
#include "draftkit/view/dt_work_ex.h"
#include "draftkit/view/rubber_line.h"
#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "widgetry/fpoint.h"

class CGridDataBase;
class CTqViewMgr;

/// Prompts of the grid commands.
DRAFTKIT_API extern const char* const kTextGridPickPoint;
DRAFTKIT_API extern const char* const kTextGridQueryPoint;
DRAFTKIT_API extern const char* const kTextOrthoGridCancel;
DRAFTKIT_API extern const char* const kTextOrthoGridBadData;
DRAFTKIT_API extern const char* const kTextArcGridCancel;
DRAFTKIT_API extern const char* const kTextArcGridBadData;

class DRAFTKIT_API CCmdAddOrthoGrid : public CDtWorkEx {
 public:
  using FloatArray = CArray<float, float>;

  CCmdAddOrthoGrid(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdAddOrthoGrid() override;

  void OnPrepare() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  UINT OnMouseNotify(UINT event, UINT nFlags, CFPoint pt) override;
  int OnQueryState() override;

  /// The base point of the type in the grid's own coordinates (unturned, z 0), and the corners of a marker
  /// square of half-side 1200 about it turned counter-clockwise by angleDeg about the grid origin.
  static CFPoint GetInsPoint(const FloatArray& xs, const FloatArray& ys, int baseType, int angleDeg,
                             CFPoint corners[4]);
  CGridDataBase* GetGridData() const;

  static CString m_strCX;
  static CString m_strCY;
  static float m_fAngle;
  static int m_nBasePtType;

  CFPoint m_ptInsert;
  CString m_strBaseName[4];
  FloatArray m_arX;
  FloatArray m_arY;
  CDlgOrthoGrid m_dlg;
  int m_bInserted;
};

class DRAFTKIT_API CCmdAddArcGrid : public CDtWorkEx {
 public:
  using FloatArray = CArray<float, float>;

  CCmdAddArcGrid(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdAddArcGrid() override;

  void OnPrepare() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  UINT OnMouseNotify(UINT event, UINT nFlags, CFPoint pt) override;
  int OnQueryState() override;

  /// The base point of the type (angle positions in degrees, radii) as (r cos a, r sin a), and the corners
  /// of a marker square of half-side 1200 about it.
  static CFPoint GetInsPoint(const FloatArray& degrees, const FloatArray& radii, int baseType, CFPoint corners[4]);
  /// 1 when both span lists read, the angles span at most 360 degrees, and no angle or depth is negative.
  int CheckData();
  CGridDataBase* GetGridData() const;

  static CString m_strDegrees;
  static CString m_strJinShen;
  static float m_fAngle;
  static int m_nBasePtType;

  CFPoint m_ptInsert;
  CString m_strBaseName[5];
  FloatArray m_arDegree;
  FloatArray m_arDepth;
  int m_nInnerRadius;
  CDlgArcGrid m_dlg;
  int m_bInserted;
};

/// The preview of the orthogonal grid: every piece, moved so the turned base point follows the cursor.
class DRAFTKIT_API COrthoGridRubberLine : public CRubberLine {
 public:
  ~COrthoGridRubberLine() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int mode) override;
};

/// The preview of the arc grid: the arcs and the radial lines about the centre the cursor puts.
class DRAFTKIT_API CArcGridRubberLine : public CRubberLine {
 public:
  ~CArcGridRubberLine() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int mode) override;
};
