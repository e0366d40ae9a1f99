#pragma once
// CObjectUndoContainEx: the owning container of the 2D component store. It keeps the components in
// insertion order with an id map, hands out ids per type (type << 24 | sequence, sequences from 1), and
// records additions and deletions in undo groups delimited by Start. An undo record owns its component
// while the component is outside the store (a deletion in effect or an undone addition).

#include <unordered_map>

#include "draftkit/draftkit_export.h"
#include "draftkit/store/goujian_ex.h"
#include "platform/core/collections.h"
#include "platform/core/win_types.h"

class CWnd;

/// What happened to a component: 0 it came into the store, 1 it left it.
enum CZLX { ZLX_ADD = 0, ZLX_DELETE = 1 };

class DRAFTKIT_API CUndoRecordEx {
 public:
  CUndoRecordEx(int group, CZLX oper, CGouJianEx* gj) : m_nGroup(group), m_eOper(oper), m_pGouJian(gj), m_bUndone(0) {}
  /// Deletes the component when the record owns it.
  ~CUndoRecordEx();
  CUndoRecordEx(const CUndoRecordEx&) = delete;
  CUndoRecordEx& operator=(const CUndoRecordEx&) = delete;
  /// Whether the component is outside the store on this record's account.
  bool OwnsComponent() const { return (m_eOper == ZLX_DELETE && !m_bUndone) || (m_eOper == ZLX_ADD && m_bUndone); }

  int m_nGroup;
  CZLX m_eOper;
  CGouJianEx* m_pGouJian;
  int m_bUndone;
};

class DRAFTKIT_API CObjectUndoContainEx : public CList<CGouJianEx*, CGouJianEx*> {
 public:
  using GouJianList = CList<CGouJianEx*, CGouJianEx*>;
  using KindArray = CArray<CZLX, CZLX>;

  /// Largest sequence number of a type.
  static constexpr DWORD kMaxSequence = 0xFFFFFE;
  /// Step limit: at most one group fewer stays undoable.
  static constexpr int kDefaultTotalSteps = 50;

  /// Every field as UndoInit leaves it; container number 1.
  CObjectUndoContainEx();
  /// DestroyData.
  ~CObjectUndoContainEx() override;
  CObjectUndoContainEx(const CObjectUndoContainEx&) = delete;
  CObjectUndoContainEx& operator=(const CObjectUndoContainEx&) = delete;

  /// Adds the component (the store owns it from now on) and records the addition unless its m_bSaveUndo is
  /// 0. A null component, a sequence 0 or an id already held is refused with error 202. \return 1 added,
  /// 0 refused.
  int AddGoujian(CGouJianEx* gj);
  /// Takes the component out (recorded unless m_bSaveUndo is 0; an unrecorded one goes back to the caller).
  /// It is never freed here. \return 1, or 0 for an id or component the container does not hold.
  int DeleteGouJian(DWORD id);
  int DeleteGouJian(CGouJianEx* gj);
  CGouJianEx* FindGouJian(DWORD id) const;
  /// Undoes the newest group in effect: each moved component and its kind (1 left, 0 came back) in the
  /// order of the walk; its area on the window is invalidated when window and transform are given.
  void Undo(CWnd* window, CFCoor* coor, GouJianList& moved, KindArray& kinds);
  void Redo(CWnd* window, CFCoor* coor, GouJianList& moved, KindArray& kinds);
  /// The next recorded change opens a new group.
  void Start() { m_bGroupOpen = 0; }
  /// Forgets the undo history (owned components are freed); components and id counters stay.
  void UndoInit();
  int CanUndo() const { return m_bCanUndo; }
  int CanRedo() const { return m_bCanRedo; }
  /// A new id of the type. When the type's sequences are used up: error 201 and 0 (the counter stays).
  DWORD GetNextID(BYTE type);
  /// The type's counter plus one, stored back; kMaxSequence + 1 (not stored) when used up.
  DWORD GetNextXuHaoFromMap(BYTE type);
  /// Raises the type's counter to the sequence when it is lower.
  void SetNextXuHaoToMap(BYTE type, DWORD sequence);
  /// Union of the extents of the visible physical components; the default rectangle for none.
  CFRect GetMaxRect(CFCoor* coor);
  /// Frees every record (and the components they own), then every listed component.
  void DestroyData();
  BYTE GetContainNo() const { return m_byContainNo; }
  void SetContainNo(BYTE no) { m_byContainNo = no; }
  void SetModifiedFlag(int modified) { m_bModified = modified; }
  int IfModified() const { return m_bModified; }

 protected:
  /// Lists the component and enters its id. \return 0 when its id is held already (nothing changes).
  int AddGouJianDirect(CGouJianEx* gj);
  int DeleteGouJianDirect(DWORD id);
  int DeleteGouJianDirect(CGouJianEx* gj);
  void SaveObjects(CZLX oper, CGouJianEx* gj);
  void SetTotalSteps(int steps) { m_nTotalSteps = steps; }
  int GetTotalSteps() const { return m_nTotalSteps; }

  BYTE m_byContainNo;
  CMap<DWORD, DWORD, CGouJianEx*, CGouJianEx*> m_mapID;
  int m_nTotalSteps;
  CList<CUndoRecordEx*, CUndoRecordEx*> m_listRecord;
  POSITION m_posCurrent;
  POSITION m_posRedo;
  CMap<BYTE, BYTE, DWORD, DWORD> m_mapXuHao;
  int m_bGroupOpen;
  int m_bCanUndo;
  int m_bCanRedo;
  int m_nGroup;
  int m_nStepsKept;
  int m_bModified;

 private:
  void DeleteAllRecords();
  void RemoveRecord(POSITION pos);
  void InvalidateComponent(CWnd* window, CFCoor* coor, CGouJianEx* gj);
  std::unordered_map<DWORD, POSITION> m_mapListPos;  ///< where each listed component sits in the list
};
