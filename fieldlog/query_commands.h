#pragma once
// Fieldlog's commands on the plan: CCmdDelNetLine deletes the net lines chosen by a window selection and
// the nodes they leave free; CCmdQueryZKZZT shows the borehole column chart at a picked point and
// CCmdQueryPouMian the geological section along a picked polyline, both in the DXF viewer. The queries read
// the project's 3D model and change nothing in the plan. The frame creates them with the plan's store and
// view; the view owns them.

#include "draftkit/store/goujian_ex.h"
#include "draftkit/view/dt_work_ex.h"
#include "fieldlog/fieldlog_export.h"
#include "platform/core/collections.h"

class CGridDataBase;
class CTqViewMgr;

class FIELDLOG_API CCmdDelNetLine : public CDtWorkEx {
 public:
  CCmdDelNetLine(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdDelNetLine() override;
  /// Deletes the chosen lines, then every node left without a line.
  void OnComplete() override;
  /// Takes the selection list's components. \return OnQueryState()
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  /// 2 (complete) once a line is chosen, else 8 (select again).
  int OnQueryState() override;

  CArray<CGouJianEx*, CGouJianEx*> m_arLines;
};

class FIELDLOG_API CCmdQueryZKZZT : public CDtWorkEx {
 public:
  CCmdQueryZKZZT(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdQueryZKZZT() override;
  /// The column chart of the borehole at the picked point, shown in the DXF viewer.
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  /// 2: the first point completes the command.
  int OnQueryState() override;

  float m_fX = 0.0f;
  float m_fY = 0.0f;
  float m_fZ = 0.0f;
};

class FIELDLOG_API CCmdQueryPouMian : public CDtWorkEx {
 public:
  CCmdQueryPouMian(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdQueryPouMian() override;
  /// The section along the collected polyline, shown in the DXF viewer (nothing for fewer than 2 points).
  void OnComplete() override;
  /// A point within the least node distance of the last one completes (and is not used); "C" closes the
  /// polyline; an empty text completes.
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

 private:
  /// Set when a point too near the last one ended the polyline: the view has recorded it, the section
  /// leaves it out.
  int m_bEndPoint = 0;
};
