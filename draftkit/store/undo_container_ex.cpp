/*
 * Stores drawing components in a list with an id lookup beside it, and replays additions and
 * deletions backwards and forwards. The public add and delete check the component, change the list
 * and both maps through the Direct methods, and log a record through SaveObjects. Undo and Redo
 * call the same Direct methods, so a replay logs nothing. Two positions split the record list:
 * m_posCurrent is the newest record in effect, m_posRedo the oldest undone one. Changes with no
 * Start between them share one undo step.
 */
#include "draftkit/store/undo_container_ex.h"

#include "platform/core/cstring.h"
#include "platform/ui/wnd.h"
#include "widgetry/services.h"

namespace {

const char kTextSequenceExhausted[] = "错误：同类构件累计数目已超过了设计极限，软件不能继续运行!";
const char kTextBadId[] = "错误：构件标识无效或已被占用，构件未加入。标识：%u";

}  // namespace

CUndoRecordEx::~CUndoRecordEx() {
  // The list frees a component while it is stored, the record while it is outside. When an
  // addition and a later deletion of one component are both in effect, only the deletion owns it,
  // so dropping both records frees it once.
  if (OwnsComponent()) delete m_pGouJian;
}

CObjectUndoContainEx::CObjectUndoContainEx()
    : m_byContainNo(1), m_nTotalSteps(kDefaultTotalSteps), m_posCurrent(nullptr), m_posRedo(nullptr),
      m_bGroupOpen(0), m_bCanUndo(0), m_bCanRedo(0), m_nGroup(0), m_nStepsKept(0), m_bModified(0) {}

CObjectUndoContainEx::~CObjectUndoContainEx() { DestroyData(); }

// ---- Ids -------------------------------------------------------------------------------------------------

DWORD CObjectUndoContainEx::GetNextXuHaoFromMap(BYTE type) {
  DWORD seq = 0;
  m_mapXuHao.Lookup(type, seq);
  // The result 0xFFFFFF still fits in 24 bits, and later calls return it again because nothing is
  // stored.
  if (seq >= kMaxSequence) return kMaxSequence + 1;  // used up: the counter stays where it is
  m_mapXuHao.SetAt(type, seq + 1);
  return seq + 1;
}

void CObjectUndoContainEx::SetNextXuHaoToMap(BYTE type, DWORD sequence) {
  DWORD seq = 0;
  if (!m_mapXuHao.Lookup(type, seq) || seq < sequence) m_mapXuHao.SetAt(type, sequence);
}

DWORD CObjectUndoContainEx::GetNextID(BYTE type) {
  const DWORD seq = GetNextXuHaoFromMap(type);
  if (seq > kMaxSequence) {
    // Starting the sequences again would hand out ids of components still held.
    widgetry::tell_error(widgetry::kErrorIdSequenceExhausted, kTextSequenceExhausted);
    return 0;
  }
  // Type 3 with an unused counter gets sequence 1 and so id 0x03000001.
  return static_cast<DWORD>(type) << 24 | (seq & 0xFFFFFFu);
}

// ---- Adding, deleting, finding ---------------------------------------------------------------------------

int CObjectUndoContainEx::AddGoujian(CGouJianEx* gj) {
  CGouJianEx* held = nullptr;
  // Sequence 0 is refused because GetNextID returns 0 when it fails; a refused component is
  // neither stored nor freed.
  if (gj == nullptr || (gj->m_dwGouJianID & 0xFFFFFFu) == 0 || m_mapID.Lookup(gj->m_dwGouJianID, held)) {
    CString text;
    text.Format(kTextBadId, static_cast<unsigned>(gj != nullptr ? gj->m_dwGouJianID : 0));
    widgetry::tell_error(widgetry::kErrorComponentIdRefused, text);
    return 0;
  }
  // A component may carry an id that GetNextID did not hand out. With the counter at 5, sequence 9
  // raises it to 9 and the next id uses 10; sequence 3 leaves it at 5.
  SetNextXuHaoToMap(gj->get_Gjlx(), gj->m_dwGouJianID & 0xFFFFFFu);
  AddGouJianDirect(gj);
  if (gj->m_bSaveUndo) SaveObjects(ZLX_ADD, gj);
  return 1;
}

int CObjectUndoContainEx::DeleteGouJian(DWORD id) { return DeleteGouJian(FindGouJian(id)); }

int CObjectUndoContainEx::DeleteGouJian(CGouJianEx* gj) {
  // The pointer is compared too, so another object with the same id is not taken for the stored
  // one.
  if (gj == nullptr || FindGouJian(gj->m_dwGouJianID) != gj) return 0;
  // The new record owns the component at once, so the component must leave the list right after.
  if (gj->m_bSaveUndo) SaveObjects(ZLX_DELETE, gj);
  DeleteGouJianDirect(gj);
  return 1;
}

CGouJianEx* CObjectUndoContainEx::FindGouJian(DWORD id) const {
  CGouJianEx* gj = nullptr;
  return m_mapID.Lookup(id, gj) ? gj : nullptr;
}

int CObjectUndoContainEx::AddGouJianDirect(CGouJianEx* gj) {
  CGouJianEx* held = nullptr;
  if (m_mapID.Lookup(gj->m_dwGouJianID, held)) return 0;
  m_bModified = 1;
  // DeleteGouJianDirect relies on a position being present for an id found in m_mapID, so the list
  // and both maps must change together.
  m_mapListPos[gj->m_dwGouJianID] = AddTail(gj);
  m_mapID.SetAt(gj->m_dwGouJianID, gj);
  return 1;
}

int CObjectUndoContainEx::DeleteGouJianDirect(DWORD id) { return DeleteGouJianDirect(FindGouJian(id)); }

int CObjectUndoContainEx::DeleteGouJianDirect(CGouJianEx* gj) {
  if (gj == nullptr || FindGouJian(gj->m_dwGouJianID) != gj) return 0;
  m_bModified = 1;
  const auto it = m_mapListPos.find(gj->m_dwGouJianID);
  RemoveAt(it->second);
  m_mapListPos.erase(it);
  m_mapID.RemoveKey(gj->m_dwGouJianID);
  return 1;
}

// ---- Undo records ----------------------------------------------------------------------------------------

void CObjectUndoContainEx::RemoveRecord(POSITION pos) {
  // The position is about to become invalid, so neither marker may keep it.
  if (pos == m_posCurrent) m_posCurrent = nullptr;
  if (pos == m_posRedo) m_posRedo = nullptr;
  CUndoRecordEx* record = m_listRecord.GetAt(pos);
  m_listRecord.RemoveAt(pos);
  delete record;
}

void CObjectUndoContainEx::DeleteAllRecords() {
  while (!m_listRecord.IsEmpty()) delete m_listRecord.RemoveHead();
  m_posCurrent = nullptr;
  m_posRedo = nullptr;
}

void CObjectUndoContainEx::SaveObjects(CZLX oper, CGouJianEx* gj) {
  const bool newGroup = !m_bGroupOpen;
  m_bGroupOpen = 1;
  if (newGroup) {
    ++m_nGroup;
    ++m_nStepsKept;
    // With a limit of 50, opening a group when 49 are kept makes 50, so the count returns to 49
    // and the oldest group goes. Its records are adjacent at the head because new ones are added
    // only at the tail.
    if (m_nStepsKept == m_nTotalSteps) {
      --m_nStepsKept;
      if (!m_listRecord.IsEmpty()) {
        const int dropped = m_listRecord.GetHead()->m_nGroup;
        RemoveRecord(m_listRecord.GetHeadPosition());
        while (!m_listRecord.IsEmpty() && m_listRecord.GetHead()->m_nGroup == dropped)
          RemoveRecord(m_listRecord.GetHeadPosition());
      }
    }
  }
  // What can no longer be redone goes: the records after the newest one in effect, or every record when
  // every group was undone.
  if (m_posCurrent != nullptr) {
    // The records cut here are undone. An undone addition frees its component with it; an undone
    // deletion frees nothing, since its component is back in the list.
    POSITION pos = m_posCurrent;
    m_listRecord.GetNext(pos);
    while (pos != nullptr) {
      POSITION next = pos;
      m_listRecord.GetNext(next);
      RemoveRecord(pos);
      pos = next;
    }
  } else if (!m_listRecord.IsEmpty()) {
    DeleteAllRecords();
    m_nGroup = 0;
    m_nStepsKept = 0;
  }
  m_posCurrent = m_listRecord.AddTail(new CUndoRecordEx(m_nGroup, oper, gj));
  m_posRedo = nullptr;
  m_bCanUndo = 1;
  m_bCanRedo = 0;
}

void CObjectUndoContainEx::InvalidateComponent(CWnd* window, CFCoor* coor, CGouJianEx* gj) {
  if (window == nullptr || coor == nullptr) return;
  CRect rect = coor->FPtoDP(gj->GetFrect());
  // The margin is added after the conversion to device units, so it does not scale with the
  // drawing.
  rect.InflateRect(3, 3);
  window->InvalidateRect(&rect, TRUE);
}

void CObjectUndoContainEx::Undo(CWnd* window, CFCoor* coor, GouJianList& moved, KindArray& kinds) {
  if (!m_bCanUndo || m_posCurrent == nullptr) return;
  const int group = m_listRecord.GetAt(m_posCurrent)->m_nGroup;
  POSITION pos = m_posCurrent;
  POSITION last = nullptr;  // the oldest record of the group
  // Newest to oldest matters: a component added and then deleted in one group must be put back
  // before its addition can be undone.
  while (pos != nullptr && m_listRecord.GetAt(pos)->m_nGroup == group) {
    last = pos;
    CUndoRecordEx* record = m_listRecord.GetPrev(pos);
    // Flipping the flag moves ownership: an undone addition belongs to the record, an undone
    // deletion to the list again.
    record->m_bUndone = 1;
    if (record->m_eOper == ZLX_ADD) {
      InvalidateComponent(window, coor, record->m_pGouJian);
      DeleteGouJianDirect(record->m_pGouJian);
      moved.AddTail(record->m_pGouJian);
      kinds.Add(ZLX_DELETE);
    } else {
      AddGouJianDirect(record->m_pGouJian);
      InvalidateComponent(window, coor, record->m_pGouJian);
      moved.AddTail(record->m_pGouJian);
      kinds.Add(ZLX_ADD);
    }
  }
  // pos is now the newest record of the group before, or null when the oldest group was undone.
  if (pos != nullptr) {
    m_posCurrent = pos;
    m_posRedo = last;
  } else {
    m_posCurrent = nullptr;
    m_posRedo = m_listRecord.GetHeadPosition();
    m_bCanUndo = 0;
  }
  m_bCanRedo = 1;
  --m_nStepsKept;
}

void CObjectUndoContainEx::Redo(CWnd* window, CFCoor* coor, GouJianList& moved, KindArray& kinds) {
  if (!m_bCanRedo || m_posRedo == nullptr) return;
  const int group = m_listRecord.GetAt(m_posRedo)->m_nGroup;
  POSITION pos = m_posRedo;
  POSITION last = nullptr;  // the newest record of the group
  // Runs oldest to newest, the order in which the changes were first made.
  while (pos != nullptr && m_listRecord.GetAt(pos)->m_nGroup == group) {
    last = pos;
    CUndoRecordEx* record = m_listRecord.GetNext(pos);
    record->m_bUndone = 0;
    if (record->m_eOper == ZLX_ADD) {
      AddGouJianDirect(record->m_pGouJian);
      InvalidateComponent(window, coor, record->m_pGouJian);
      moved.AddTail(record->m_pGouJian);
      kinds.Add(ZLX_ADD);
    } else {
      InvalidateComponent(window, coor, record->m_pGouJian);
      DeleteGouJianDirect(record->m_pGouJian);
      moved.AddTail(record->m_pGouJian);
      kinds.Add(ZLX_DELETE);
    }
  }
  // If no undone record follows, the whole list is in effect and its tail is the current record.
  if (pos != nullptr && m_listRecord.GetAt(pos)->m_bUndone) {
    m_posRedo = pos;
    m_posCurrent = last;
  } else {
    m_posRedo = nullptr;
    m_posCurrent = m_listRecord.GetTailPosition();
    m_bCanRedo = 0;
  }
  m_bCanUndo = 1;
  ++m_nStepsKept;
}

void CObjectUndoContainEx::UndoInit() {
  m_nTotalSteps = kDefaultTotalSteps;
  // Component pointers that a caller kept from the moved lists may be freed here.
  DeleteAllRecords();
  m_bGroupOpen = 0;
  m_nGroup = 0;
  m_nStepsKept = 0;
  m_bCanUndo = 0;
  m_bCanRedo = 0;
}

CFRect CObjectUndoContainEx::GetMaxRect(CFCoor*) {
  CFRect rect;
  bool first = true;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CGouJianEx* gj = GetNext(pos);
    if (gj->m_byteStatus == 2 || !gj->IsPhysicalGouJian()) continue;
    // The first extent is assigned, not joined, so the default rectangle cannot stretch the
    // result.
    if (first) {
      rect = gj->GetFrect();
      first = false;
    } else {
      rect = rect | gj->GetFrect();
    }
  }
  return rect;
}

void CObjectUndoContainEx::DestroyData() {
  // Records free only components outside the list and the loop below frees the listed ones, so
  // none is freed twice. The id counters in m_mapXuHao are kept.
  DeleteAllRecords();
  while (!IsEmpty()) delete RemoveHead();
  m_mapListPos.clear();
  m_mapID.RemoveAll();
}
