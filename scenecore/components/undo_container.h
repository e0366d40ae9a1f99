#pragma once
// CObject3DUndoContain: the owning container of one component database. It keeps the components in the
// order they were added, finds them by id, hands out ids per component type, and records additions and
// deletions in groups so that a whole user step can be undone and redone.
//
// Ids: id = type << 24 | sequence, the sequence 1 .. kMaxSequence. A type's sequences are never handed out
// twice while the container lives (clearing it does not reset them), and the container never holds two
// components with one id: the adders refuse an id with sequence 0 or an id already held.
//
// Undo records: each recorded change is one record (group, operation, component, undone flag). Start()
// makes the next recorded change open a new group; Undo and Redo handle one group at a time. A record
// owns its component exactly while it keeps that component out of the container (a done deletion, an
// undone addition); a record that is discarded deletes such a component.

#include <bitset>
#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/core/collections.h"
#include "platform/core/win_types.h"
#include "scenecore/components/component_pool.h"
#include "scenecore/components/goujian3d.h"
#include "scenecore/components/id_index.h"
#include "scenecore/scenecore_export.h"
#include "widgetry/services.h"

class CWnd;

/// What happened to a component: it went into the container, or it left it.
enum OPER_TYPE { OPER_ADD = 0, OPER_DEL = 1 };

/// One undo record.
struct UNDO_ITEM_3D {
  int nGroupNo;            ///< the group the record belongs to
  OPER_TYPE nOperType;     ///< the change recorded
  CGouJian3D* pGouJian;    ///< the component
  int bUndone;             ///< 0 done, 1 undone
};

/// A list of components, in the framework's list type.
typedef CList<CGouJian3D*, CGouJian3D*> CGouJian3DList;
/// The operations that undo or redo applied, parallel to the list of components they report.
typedef CArray<OPER_TYPE, OPER_TYPE> COperTypeArray;

/// The container is the list of its components, in the order they went in (an undone deletion or a redone
/// addition appends the component again at the tail). Walk it with the list's positions; change it only
/// through the container's operations.
class SCENECORE_API CObject3DUndoContain : public CGouJian3DList {
 public:
  /// Largest sequence number of an id; 0xFFFFFF is never used.
  static constexpr DWORD kMaxSequence = 16777214;
  /// Step limit UndoInit sets: the history keeps at most kUndoSteps - 1 done groups.
  static constexpr int kUndoSteps = 50;
  /// Error code reported when an adder refuses a component's id.
  static constexpr int kErrorBadId = widgetry::kErrorComponentIdRefused;

  /// Empty; no step limit; changes recorded before any Start share group 0.
  CObject3DUndoContain();
  /// DestroyData.
  virtual ~CObject3DUndoContain();
  CObject3DUndoContain(const CObject3DUndoContain&) = delete;
  CObject3DUndoContain& operator=(const CObject3DUndoContain&) = delete;

  // ---- Ids -----------------------------------------------------------------------------------------

  /// The next id of `type`. When the type's sequences are used up, returns 0 and the sequence stays at its
  /// limit; the first such call of each type reports error 201 through the toolkit's error report, later
  /// ones report nothing.
  DWORD GetNextID(BYTE type);
  /// The type's last sequence plus 1 (1 for a type without one), stored back as the type's last
  /// sequence unless it passes kMaxSequence (then kMaxSequence + 1 is returned and nothing is stored).
  DWORD GetNextXuHaoFromMap(BYTE type);
  /// Raises the type's last sequence to `seq` when it is lower; never lowers it.
  void SetNextXuHaoToMap(BYTE type, DWORD seq);

  // ---- Adding, deleting, finding --------------------------------------------------------------------

  /// Adds a component: raises its type's last sequence to its id's sequence, appends it, maps its id, and
  /// records an addition when its m_bUndoRecord is set and additions are recorded (RecordsAdditions). The
  /// container then owns it.
  /// \return 1; 0 (nothing changed, error kErrorBadId reported) for a null component, an id with
  ///         sequence 0 or an id the container already holds. The id 0 that GetNextID gave for a used-up
  ///         type is refused without a report (GetNextID has made it).
  int AddGoujian(CGouJian3D* pGouJian);
  /// Removes the component with that id: records a deletion when its m_bUndoRecord is set (the record then
  /// owns it), then removes it. Without a record the caller owns it. \return 1; 0 when no component has
  /// that id.
  int DeleteGouJian(DWORD id);
  /// As above for a given component. \return 0 when the component is not in the container.
  int DeleteGouJian(CGouJian3D* pGouJian);
  /// The component with that id, or null.
  CGouJian3D* FindGouJian(DWORD id) const;
  /// Makes room in the id index for `count` components in all, for a caller that knows how many are
  /// coming (the index then is not rebuilt as it fills). Changes nothing else.
  void ReserveIds(std::size_t count) { m_mapGouJian.Reserve(count); }
  /// True when the component is in the container (under its id).
  bool Contains(const CGouJian3D* pGouJian) const;

  // ---- Undo ----------------------------------------------------------------------------------------

  /// The next recorded change opens a new group; the changes until the next Start join it.
  void Start();
  /// Sets the step limit to kUndoSteps, releases every record and clears the positions, the group flag,
  /// the group counters and both can-flags.
  void UndoInit();
  /// Undoes the newest done group: its additions leave the container and its deletions come back, newest
  /// record first. Each component moved is appended to `list` with the operation applied to it
  /// (OPER_DEL when it left, OPER_ADD when it came back) in `opers`, and its viewport is invalidated.
  /// Does nothing when CanUndo is 0. The window is not used (it may be null).
  void Undo(CWnd* pWnd, CGouJian3DList& list, COperTypeArray& opers);
  /// Redoes the oldest undone group, oldest record first, reporting as Undo does. Does nothing when
  /// CanRedo is 0.
  void Redo(CWnd* pWnd, CGouJian3DList& list, COperTypeArray& opers);
  int CanUndo() const { return m_bCanUndo; }
  int CanRedo() const { return m_bCanRedo; }
  /// Whether AddGoujian records additions (true unless turned off). A model built afresh from its sources
  /// turns it off while it is built (CAdditionsUnrecorded): its making is no step a user undoes, and a
  /// record per component would only hold memory until the model goes. Deletions are recorded as ever.
  bool RecordsAdditions() const { return m_bRecordAdditions; }
  void SetRecordsAdditions(bool record) { m_bRecordAdditions = record; }

  // ---- Other ---------------------------------------------------------------------------------------

  BYTE GetContainNo() const { return m_byteContainNo; }
  void SetContainNo(BYTE no) { m_byteContainNo = no; }
  void SetModifiedFlag(int modified) { m_bModified = modified; }
  int IfModified() const { return m_bModified; }
  /// Releases every undo record, deletes every component (through its virtual destructor) and empties the
  /// list and the id map. The undo history is then empty (positions, flags and group counters as after
  /// UndoInit; the step limit is kept); the sequences of the types are kept.
  void DestroyData();

 protected:
  /// Appends the component and maps its id. \return 1; 0 (nothing changed) when its id is held already.
  int AddGouJianDirect(CGouJian3D* pGouJian);
  /// Unlinks the component with that id and unmaps it. \return 1; 0 when no component has that id.
  int DeleteGouJianDirect(DWORD id);
  /// Unlinks the component and unmaps its id. \return 1; 0 when it is not in the container.
  int DeleteGouJianDirect(CGouJian3D* pGouJian);
  /// Records one change (see the file's top).
  void SaveObjects(OPER_TYPE oper, CGouJian3D* pGouJian);
  void SetTotalSteps(int steps) { m_nTotalSteps = steps; }
  int GetTotalSteps() const { return m_nTotalSteps; }

  /// No record: the value of an empty undo or redo position.
  static constexpr long kNoRecord = -1;

  BYTE m_byteContainNo;                ///< container number; unused by the container
  bool m_bRecordAdditions = true;      ///< see RecordsAdditions (beside the number: no room added)
  scenecore::CIdIndex m_mapGouJian;    ///< id index of the components in the list
  int m_nTotalSteps;                   ///< step limit; 0 none
  /// The undo records' blocks come from the component pool: a read model file records every component it
  /// makes, a few hundred thousand of them, and the blocks would otherwise be as many small heap blocks.
  /// The deque's map of its blocks (an array of pointers) stays on the heap: it is made again at every
  /// growth through sizes nothing else takes from the pool, and a size class made for one such array holds
  /// a whole chunk for a few hundred bytes.
  template <class T>
  struct RecordAllocator {
    using value_type = T;
    RecordAllocator() noexcept = default;
    template <class U>
    RecordAllocator(const RecordAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
      if constexpr (std::is_pointer<T>::value) return std::allocator<T>().allocate(n);
      else return scenecore::PooledAllocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
      if constexpr (std::is_pointer<T>::value) std::allocator<T>().deallocate(p, n);
      else scenecore::PooledAllocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const RecordAllocator<U>&) const noexcept {
      return true;
    }
    template <class U>
    bool operator!=(const RecordAllocator<U>&) const noexcept {
      return false;
    }
  };
  using UndoRecords = std::deque<UNDO_ITEM_3D, RecordAllocator<UNDO_ITEM_3D>>;
  UndoRecords m_listUndo;              ///< undo records, oldest first
  long m_posUndo;                      ///< index of the newest done record; kNoRecord when none is done
  long m_posRedo;                      ///< index of the oldest undone record; kNoRecord: redo from the oldest
  DWORD m_mapXuHao[256];               ///< last sequence per type; 0 when none
  std::bitset<256> m_exhaustionReported;  ///< per type, whether GetNextID has reported its sequences used up
  int m_bInGroup;                                   ///< 0: the next recorded change opens a new group
  int m_bCanUndo;
  int m_bCanRedo;
  int m_nGroupNo;                                   ///< group number of new records
  int m_nGroupCount;                                ///< done groups, compared with the step limit
  int m_bModified;                                  ///< set by every direct addition or removal

 private:
  /// Deletes the record's component when the record owns it.
  static void ReleaseRecord(const UNDO_ITEM_3D& item);
  /// Releases and removes every record and empties the history.
  void ClearHistory();
  /// Appends a component whose id the index has just taken. \return its place in the list; when memory
  /// runs short the index drops the id again and the exception goes on (the component stays its maker's).
  POSITION AddTailIndexed(CGouJian3D* pGouJian);
  static void InvalidateViewOf(CGouJian3D* pGouJian);
};

/// Turns the recording of additions off in a container for the guard's life, and back to what it was after.
class CAdditionsUnrecorded {
 public:
  explicit CAdditionsUnrecorded(CObject3DUndoContain& contain)
      : m_contain(contain), m_before(contain.RecordsAdditions()) {
    contain.SetRecordsAdditions(false);
  }
  ~CAdditionsUnrecorded() { m_contain.SetRecordsAdditions(m_before); }
  CAdditionsUnrecorded(const CAdditionsUnrecorded&) = delete;
  CAdditionsUnrecorded& operator=(const CAdditionsUnrecorded&) = delete;

 private:
  CObject3DUndoContain& m_contain;
  bool m_before;
};
