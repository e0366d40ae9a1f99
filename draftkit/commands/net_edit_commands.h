#pragma once
// Commands that move, rotate and mirror parts of an axis net: three on net nodes (CCmdMoveNetNode,
// CCmdRotateNetNode, CCmdMirrorNetNode) and three on net lines (CCmdMoveNetLine, CCmdRotateNetLine,
// CCmdMirrorNetLine), each with a preview that shows the changed components at the cursor.
//
// Each command first runs the window selection of its component type, then takes a base point (rotation
// centre, first point of the mirror line) and a second point (angle, second mirror point), both second inputs
// made horizontal or vertical from the first while the view's ortho switch is on. The node commands add
// changed copies of the chosen nodes and keep the nodes. The line commands add changed copies and delete the
// chosen lines only when the user answers yes to "是否删除原网线? [Yes/No] <N>" (only the first character of
// the answer counts; no answer keeps them). Rotations turn counter-clockwise by an absolute angle: a typed one
// in degrees or the direction of the angle point seen from the centre. A mirrored line runs from the image of
// its end to the image of its start, so an arc keeps running counter-clockwise with its arc angle.

#include "draftkit/draftkit_export.h"
#include "draftkit/view/dt_work_ex.h"
#include "draftkit/view/rubber_line.h"
#include "platform/core/collections.h"
#include "widgetry/fpoint.h"

class CGridDataBase;
class CGjNetLine;
class CGjNetNode;
class CTqViewMgr;

/// Prompts of the net editing commands.
DRAFTKIT_API extern const char* const kTextSelectNodes;
DRAFTKIT_API extern const char* const kTextSelectLines;
DRAFTKIT_API extern const char* const kTextAskBasePoint;
DRAFTKIT_API extern const char* const kTextAskSecondPoint;
DRAFTKIT_API extern const char* const kTextAskNodeMirror1;
DRAFTKIT_API extern const char* const kTextAskLineMirror1;
DRAFTKIT_API extern const char* const kTextAskMirror2;
DRAFTKIT_API extern const char* const kTextAskCentre;
DRAFTKIT_API extern const char* const kTextAskAngle;
DRAFTKIT_API extern const char* const kTextAskDeleteOld;
DRAFTKIT_API extern const char* const kTextAskDeleteOldTyped;
DRAFTKIT_API extern const char* const kTextComputing;

using NetNodePtrArray = CArray<CGjNetNode*, CGjNetNode*>;
using NetLinePtrArray = CArray<CGjNetLine*, CGjNetLine*>;

class DRAFTKIT_API CCmdMoveNetNode : public CDtWorkEx {
 public:
  CCmdMoveNetNode(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdMoveNetNode() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  NetNodePtrArray m_arNodes;
  CFPoint m_ptBase, m_ptSecond;
  int m_bSelected, m_bBase, m_bSecond;
};

class DRAFTKIT_API CCmdMirrorNetNode : public CDtWorkEx {
 public:
  CCmdMirrorNetNode(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdMirrorNetNode() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;
  int DataReady() const;

  NetNodePtrArray m_arNodes;
  CFPoint m_ptMirror1, m_ptMirror2;
  int m_bSelected, m_bFirst, m_bSecond;
};

class DRAFTKIT_API CCmdRotateNetNode : public CDtWorkEx {
 public:
  CCmdRotateNetNode(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdRotateNetNode() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;
  int DataReady() const;

  NetNodePtrArray m_arNodes;
  CFPoint m_ptCenter;
  float m_fRotAngle;  ///< radians, counter-clockwise
  int m_bSelected, m_bCenter, m_bAngle;
};

class DRAFTKIT_API CCmdMoveNetLine : public CDtWorkEx {
 public:
  CCmdMoveNetLine(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdMoveNetLine() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;
  int DataReady() const;

  NetLinePtrArray m_arLines;
  CFPoint m_ptBase, m_ptSecond;
  int m_bDeleteOld, m_bSelected, m_bBase, m_bSecond, m_bAnswered;
};

class DRAFTKIT_API CCmdMirrorNetLine : public CDtWorkEx {
 public:
  CCmdMirrorNetLine(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdMirrorNetLine() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;
  int DataReady() const;

  NetLinePtrArray m_arLines;
  CFPoint m_ptMirror1, m_ptMirror2;
  int m_bDeleteOld, m_bSelected, m_bFirst, m_bSecond, m_bAnswered;
};

class DRAFTKIT_API CCmdRotateNetLine : public CDtWorkEx {
 public:
  CCmdRotateNetLine(CGridDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdRotateNetLine() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;
  int DataReady() const;

  NetLinePtrArray m_arLines;
  CFPoint m_ptCenter;
  float m_fRotAngle;  ///< radians, counter-clockwise
  int m_bDeleteOld, m_bSelected, m_bCenter, m_bAngle, m_bAnswered;
};

/// The previews: small circles at the changed nodes, or the changed lines, and the segment from the first
/// input to the (ortho-corrected) current point. Each answers 0 while it draws nothing.
class DRAFTKIT_API CGjNetNodeMoveRubberLine : public CRubberLine {
 public:
  ~CGjNetNodeMoveRubberLine() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int nMode) override;
};
class DRAFTKIT_API CGjNetNodeRotRubberLine : public CRubberLine {
 public:
  ~CGjNetNodeRotRubberLine() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int nMode) override;
};
class DRAFTKIT_API CGjNetNodeMirrorRubberLine : public CRubberLine {
 public:
  ~CGjNetNodeMirrorRubberLine() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int nMode) override;
};
class DRAFTKIT_API CGjNetLineMoveRubberLine : public CRubberLine {
 public:
  ~CGjNetLineMoveRubberLine() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int nMode) override;
};
class DRAFTKIT_API CGjNetLineRotRubberLine : public CRubberLine {
 public:
  ~CGjNetLineRotRubberLine() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int nMode) override;
};
class DRAFTKIT_API CGjNetLineMirrorRubberLine : public CRubberLine {
 public:
  ~CGjNetLineMirrorRubberLine() override;
  int DrawRange(CTqViewKernel* pView, CDC& dc, int nMode) override;
};
