#pragma once
// The platform's own commands, run by the view manager through the command protocol: the window zoom
// CShowRect and the pan CShowMove, the zoom command with options CZoom, the three stock selection methods
// (single pick, window, polygon) over their common base CSelectCommand, and four building blocks for
// programs: CShortSelect, CCmdSetTextHeight, CCmdSimpleInput and CCmdSimpleSelect.
//
// The five stock commands (the two show commands and the three selection methods) belong to the view manager,
// which makes them once and reuses them; the view never deletes them. A selection method may hold a waiting
// command (m_pWaitingWork, a command started with m_bNeedSelect): it hands that command points and picked
// components and completes or cancels it with itself. Cancelling is safe to repeat: the view manager's
// DoWork cancels a replaced command twice, and every command here has its cancel effects once.
//
// Keys: Enter completes only a selection; an empty text reaches a command through the right button, so the
// zoom's default option, keeping the text height and the simple input's default are chosen with it.

#include "draftkit/draftkit_export.h"
#include "draftkit/view/dt_work_ex.h"
#include "platform/core/collections.h"

class CTqViewMgr;

/// Window zoom: two corners fit their rectangle to the window. Started on an idle view it repeats.
class DRAFTKIT_API CShowRect : public CDtWorkEx {
 public:
  CShowRect();
  ~CShowRect() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;
  void DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) override;
};

/// Pan: a drag with the left or middle button moves the drawing. On an idle view it keeps panning until
/// cancelled or ended with the right button; nested in another command it ends after one drag.
class DRAFTKIT_API CShowMove : public CDtWorkEx {
 public:
  CShowMove();
  ~CShowMove() override;
  void OnComplete() override;
  UINT OnMouseNotify(UINT event, UINT nFlags, CFPoint pt) override;
  int OnQueryState() override;
  void DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) override;

  CFPoint m_ptFrom;
  CFPoint m_ptTo;
  UINT m_nResult;
};

/// Zoom with the options I (in), O (out), A (all), E (extents, also the empty text) and W (window).
class DRAFTKIT_API CZoom : public CDtWorkEx {
 public:
  CZoom();
  ~CZoom() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;
  void DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) override;

  int m_nMode;  ///< 3 while the window option runs
  int m_bDone;
  int m_nCorners;
  CFPoint m_ptCorner1;
  CFPoint m_ptCorner2;
};

/// The base of the three selection methods: the components the last hit test selected and deselected, and
/// the waiting command (m_pWaitingWork) completed or cancelled with the selection.
class DRAFTKIT_API CSelectCommand : public CDtWorkEx {
 public:
  using GouJianList = CList<CGouJianEx*, CGouJianEx*>;

  CSelectCommand();
  /// Deletes a waiting command it still holds.
  ~CSelectCommand() override;
  void Run() override;
  void OnPrepare() override;
  void OnComplete() override;
  void OnCancel() override;
  int IsSelectCommand() override { return 1; }

  /// Empties both change lists.
  void Init();
  /// Copies the other selection's change lists into this one's.
  void CopyMap(CSelectCommand* other);
  /// Repaints the changed components into the view's base map.
  void ModifyBaseMap();

  GouJianList m_listSelected;
  GouJianList m_listUnselected;

 protected:
  /// The methods' common state answer: the waiting command's, else the stacked command sets its prompt (or
  /// this one sets its own) and a point is wanted.
  int QuerySelectState();
};

class DRAFTKIT_API CSingleSelect : public CSelectCommand {
 public:
  CSingleSelect();
  UINT OnMouseNotify(UINT event, UINT nFlags, CFPoint pt) override;
  int OnQueryState() override;
  void DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) override;
};

class DRAFTKIT_API CWindowSelect : public CSelectCommand {
 public:
  CWindowSelect();
  void OnPrepare() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;
  void DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) override;

  /// The first corner is the point of a single pick that hit nothing.
  int m_bFromPick;
};

class DRAFTKIT_API CPolygonSelect : public CSelectCommand {
 public:
  CPolygonSelect();
  void OnComplete() override;
  void OnCancel() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  UINT OnMouseNotify(UINT event, UINT nFlags, CFPoint pt) override;
  int OnQueryState() override;
  void DrawCursor(CTqViewKernel* view, CFPoint& pt, CDC* dc) override;

  int m_nPoints;
};

/// A command that works on a selection kept by id (derive and give it OnQueryState).
class DRAFTKIT_API CShortSelect : public CDtWorkEx {
 public:
  using GouJianList = CList<CGouJianEx*, CGouJianEx*>;

  CShortSelect();
  ~CShortSelect() override;
  /// Adds the newly selected components to m_mapSelected and removes the deselected ones.
  /// \return the first newly selected component, or null.
  CGouJianEx* ParseNewObject(GouJianList& selected, GouJianList& unselected);

  CMap<DWORD, DWORD, CGouJianEx*, CGouJianEx*> m_mapSelected;
};

/// Sets the text height (typed in metres): in view mode the view manager's m_nTextHeight, else every text
/// of the store.
class DRAFTKIT_API CCmdSetTextHeight : public CDtWorkEx {
 public:
  CCmdSetTextHeight(CTqDataBase* pDataBase, CTqViewMgr* pView, int bViewMode);
  ~CCmdSetTextHeight() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  int m_bDone;
  int m_bViewMode;
};

/// Asks for one text and hands it to a function. An empty text takes m_strDefault; m_bEchoOnComplete decides
/// only whether the prompt stays as a history line.
class DRAFTKIT_API CCmdSimpleInput : public CDtWorkEx {
 public:
  using InputFunction = void (*)(CTqDataBase* pDataBase, CTqViewMgr* pView, CString text);

  CCmdSimpleInput(CTqDataBase* pDataBase, CTqViewMgr* pView);
  ~CCmdSimpleInput() override;
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  CString m_strText;
  int m_bDone;
  InputFunction m_pfnOnInput;
  CString m_strDefault;
};

/// Runs the current selection method over components of one type and hands the list to a function.
class DRAFTKIT_API CCmdSimpleSelect : public CDtWorkEx {
 public:
  using GouJianList = CList<CGouJianEx*, CGouJianEx*>;
  using SelectFunction = void (*)(CTqDataBase* pDataBase, CTqViewMgr* pView, GouJianList* list);

  CCmdSimpleSelect(CTqDataBase* pDataBase, CTqViewMgr* pView, BYTE type);
  ~CCmdSimpleSelect() override;
  /// Hands the list to the function (the base's completion is not run).
  void OnComplete() override;
  int OnGetObject(OBJECT_HINT hint, void* object) override;
  int OnQueryState() override;

  SelectFunction m_pfnOnSelect;
  BYTE m_byType;
  int m_bDone;
  GouJianList m_listSelected;
};
