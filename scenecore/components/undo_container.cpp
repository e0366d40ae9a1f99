#include "scenecore/components/undo_container.h"

#include <cstring>

#include "platform/core/cstring.h"
#include "scenecore/view/viewport.h"
#include "widgetry/services.h"

namespace {

const char kTextSequenceExhausted[] = "错误：同类构件累计数目已超过了设计极限，软件不能继续运行!";
const char kTextBadId[] = "错误：构件标识无效或已被占用，构件未加入。标识：%u";

// Undo and redo of a large group touch components scattered over the heap one after the other; asking for
// the one a few records ahead hides most of the wait for memory.
constexpr long kPrefetchAhead = 8;
inline void PrefetchComponent(const CGouJian3D* pGouJian) { __builtin_prefetch(pGouJian); }

// Reports what one undo or redo step moved: the component to the caller's list and the operation applied
// to its array. The array is sized once for the whole group up front, so that a large group does not
// regrow it step by step (each regrowth of a large block also makes the allocator sweep its lists of small
// free blocks); the part left unused is cut off.
class StepReport {
 public:
  StepReport(CGouJian3DList& list, COperTypeArray& opers, long most)
      : m_list(list), m_opers(opers), m_next(opers.GetSize()) {
    opers.SetSize(m_next + static_cast<int>(most));
  }
  ~StepReport() { m_opers.SetSize(m_next); }
  void Add(CGouJian3D* pGouJian, OPER_TYPE oper) {
    m_list.AddTail(pGouJian);
    m_opers[m_next++] = oper;
  }

 private:
  CGouJian3DList& m_list;
  COperTypeArray& m_opers;
  int m_next;
};

}  // namespace

CObject3DUndoContain::CObject3DUndoContain()
    : m_byteContainNo(0),
      m_nTotalSteps(0),
      m_posUndo(kNoRecord),
      m_posRedo(kNoRecord),
      m_bInGroup(1),
      m_bCanUndo(0),
      m_bCanRedo(0),
      m_nGroupNo(0),
      m_nGroupCount(0),
      m_bModified(0) {
  std::memset(m_mapXuHao, 0, sizeof m_mapXuHao);
}

CObject3DUndoContain::~CObject3DUndoContain() { DestroyData(); }

// ---- Ids -------------------------------------------------------------------------------------------------

DWORD CObject3DUndoContain::GetNextXuHaoFromMap(BYTE type) {
  const DWORD next = m_mapXuHao[type] + 1;
  if (next > kMaxSequence) return kMaxSequence + 1;  // used up: the stored sequence stays where it is
  m_mapXuHao[type] = next;
  return next;
}

void CObject3DUndoContain::SetNextXuHaoToMap(BYTE type, DWORD seq) {
  if (seq > m_mapXuHao[type]) m_mapXuHao[type] = seq;
}

DWORD CObject3DUndoContain::GetNextID(BYTE type) {
  const DWORD seq = GetNextXuHaoFromMap(type);
  if (seq > kMaxSequence) {
    // Said once per type: an operation that runs out goes on asking for ids, one per component it makes,
    // and a report for each would be millions of boxes.
    if (!m_exhaustionReported[type]) {
      m_exhaustionReported[type] = true;
      widgetry::tell_error(widgetry::kErrorIdSequenceExhausted, kTextSequenceExhausted);
    }
    return 0;
  }
  return (static_cast<DWORD>(type) << kGouJianTypeShift) | (seq & kGouJianSequenceMask);
}

// ---- Adding, deleting, finding ---------------------------------------------------------------------------

POSITION CObject3DUndoContain::AddTailIndexed(CGouJian3D* pGouJian) {
  try {
    return AddTail(pGouJian);
  } catch (...) {
    // Memory ran short: the index forgets the component again, which stays its maker's.
    m_mapGouJian.Erase(pGouJian->m_dwGouJianID);
    throw;
  }
}

int CObject3DUndoContain::AddGoujian(CGouJian3D* pGouJian) {
  if (pGouJian == nullptr) return 0;
  const DWORD id = pGouJian->m_dwGouJianID;
  const DWORD seq = id & kGouJianSequenceMask;
  // The id 0 is what GetNextID gives once a type's sequences are used up, which it has said already.
  if (id == 0 && m_exhaustionReported.any()) return 0;
  // One search: the index refuses an id it holds already.
  scenecore::CIdIndex::Slot* slot = seq != 0 ? m_mapGouJian.Insert(id) : nullptr;
  if (slot == nullptr) {
    CString text;
    text.Format(kTextBadId, static_cast<unsigned>(id));
    widgetry::tell_error(kErrorBadId, text);
    return 0;
  }
  SetNextXuHaoToMap(pGouJian->get_Gjlx(), seq);
  slot->pGouJian = pGouJian;
  slot->pos = AddTailIndexed(pGouJian);
  m_bModified = 1;
  if (pGouJian->m_bUndoRecord && m_bRecordAdditions) SaveObjects(OPER_ADD, pGouJian);
  return 1;
}

int CObject3DUndoContain::DeleteGouJian(DWORD id) { return DeleteGouJian(FindGouJian(id)); }

int CObject3DUndoContain::DeleteGouJian(CGouJian3D* pGouJian) {
  if (pGouJian == nullptr) return 0;
  const scenecore::CIdIndex::Slot* slot = m_mapGouJian.Find(pGouJian->m_dwGouJianID);
  if (slot == nullptr || slot->pGouJian != pGouJian) return 0;
  if (pGouJian->m_bUndoRecord) SaveObjects(OPER_DEL, pGouJian);  // touches neither the list nor the index
  RemoveAt(slot->pos);
  m_mapGouJian.Erase(pGouJian->m_dwGouJianID);
  m_bModified = 1;
  return 1;
}

CGouJian3D* CObject3DUndoContain::FindGouJian(DWORD id) const {
  const scenecore::CIdIndex::Slot* slot = m_mapGouJian.Find(id);
  return slot != nullptr ? slot->pGouJian : nullptr;
}

bool CObject3DUndoContain::Contains(const CGouJian3D* pGouJian) const {
  return pGouJian != nullptr && FindGouJian(pGouJian->m_dwGouJianID) == pGouJian;
}

int CObject3DUndoContain::AddGouJianDirect(CGouJian3D* pGouJian) {
  scenecore::CIdIndex::Slot* slot = m_mapGouJian.Insert(pGouJian->m_dwGouJianID);
  if (slot == nullptr) return 0;
  slot->pGouJian = pGouJian;
  slot->pos = AddTailIndexed(pGouJian);
  m_bModified = 1;
  return 1;
}

int CObject3DUndoContain::DeleteGouJianDirect(DWORD id) {
  const scenecore::CIdIndex::Slot* slot = m_mapGouJian.Find(id);
  if (slot == nullptr) return 0;
  RemoveAt(slot->pos);
  m_mapGouJian.Erase(id);
  m_bModified = 1;
  return 1;
}

int CObject3DUndoContain::DeleteGouJianDirect(CGouJian3D* pGouJian) {
  if (pGouJian == nullptr) return 0;
  const scenecore::CIdIndex::Slot* slot = m_mapGouJian.Find(pGouJian->m_dwGouJianID);
  if (slot == nullptr || slot->pGouJian != pGouJian) return 0;
  RemoveAt(slot->pos);
  m_mapGouJian.Erase(pGouJian->m_dwGouJianID);
  m_bModified = 1;
  return 1;
}

// ---- Undo records ----------------------------------------------------------------------------------------

void CObject3DUndoContain::ReleaseRecord(const UNDO_ITEM_3D& item) {
  const bool owns = (item.nOperType == OPER_DEL && !item.bUndone) || (item.nOperType == OPER_ADD && item.bUndone);
  if (owns) delete item.pGouJian;
}

void CObject3DUndoContain::ClearHistory() {
  for (const UNDO_ITEM_3D& item : m_listUndo) ReleaseRecord(item);
  // Cleared in place: an empty deque made to swap with would allocate its map and first block, and this runs
  // from the destructor, where an allocation that fails (memory short while an exception unwinds) ends the
  // program.
  m_listUndo.clear();
  m_posUndo = kNoRecord;
  m_posRedo = kNoRecord;
  m_bInGroup = 0;
  m_bCanUndo = 0;
  m_bCanRedo = 0;
  m_nGroupNo = 0;
  m_nGroupCount = 0;
}

void CObject3DUndoContain::SaveObjects(OPER_TYPE oper, CGouJian3D* pGouJian) {
  // 1. Open a new group after Start; beyond the step limit the oldest group goes.
  if (!m_bInGroup) {
    m_bInGroup = 1;
    ++m_nGroupNo;
    ++m_nGroupCount;
    if (m_nTotalSteps > 0 && m_nGroupCount >= m_nTotalSteps && !m_listUndo.empty()) {
      --m_nGroupCount;
      const int oldest = m_listUndo.front().nGroupNo;
      while (!m_listUndo.empty() && m_listUndo.front().nGroupNo == oldest) {
        ReleaseRecord(m_listUndo.front());
        m_listUndo.pop_front();
        // Positions count from the oldest record; one that pointed at the dropped record points at none.
        m_posUndo = m_posUndo > 0 ? m_posUndo - 1 : kNoRecord;
        m_posRedo = m_posRedo > 0 ? m_posRedo - 1 : kNoRecord;
      }
    }
  }
  // 2. What was undone can no longer be redone.
  if (m_posUndo != kNoRecord) {
    while (static_cast<long>(m_listUndo.size()) - 1 > m_posUndo) {
      ReleaseRecord(m_listUndo.back());
      m_listUndo.pop_back();
    }
  } else if (!m_listUndo.empty()) {
    while (!m_listUndo.empty()) {
      ReleaseRecord(m_listUndo.back());
      m_listUndo.pop_back();
    }
    m_nGroupNo = 0;
    m_nGroupCount = 1;  // the group of the record made now is the only done one
  }
  m_posRedo = kNoRecord;
  // 3. Append the record.
  m_listUndo.push_back(UNDO_ITEM_3D{m_nGroupNo, oper, pGouJian, 0});
  m_posUndo = static_cast<long>(m_listUndo.size()) - 1;
  m_bCanUndo = 1;
  m_bCanRedo = 0;
}

void CObject3DUndoContain::InvalidateViewOf(CGouJian3D* pGouJian) {
  if (pGouJian->m_pViewPort != nullptr) pGouJian->m_pViewPort->InvalidateViewPort();
}

void CObject3DUndoContain::Start() { m_bInGroup = 0; }

void CObject3DUndoContain::UndoInit() {
  m_nTotalSteps = kUndoSteps;
  ClearHistory();
}

void CObject3DUndoContain::Undo(CWnd*, CGouJian3DList& list, COperTypeArray& opers) {
  if (!m_bCanUndo || m_posUndo == kNoRecord) return;
  long pos = m_posUndo;
  const int group = m_listUndo[static_cast<size_t>(pos)].nGroupNo;
  long first = pos;
  while (first > 0 && m_listUndo[static_cast<size_t>(first - 1)].nGroupNo == group) --first;
  StepReport report(list, opers, pos - first + 1);
  for (; pos >= 0 && m_listUndo[static_cast<size_t>(pos)].nGroupNo == group; --pos) {
    if (pos >= kPrefetchAhead) PrefetchComponent(m_listUndo[static_cast<size_t>(pos - kPrefetchAhead)].pGouJian);
    UNDO_ITEM_3D& item = m_listUndo[static_cast<size_t>(pos)];
    if (item.bUndone) continue;
    CGouJian3D* gj = item.pGouJian;
    if (item.nOperType == OPER_ADD) {
      // Only a component still held here can leave; one the caller removed without a record stays theirs.
      if (!DeleteGouJianDirect(gj)) continue;
      InvalidateViewOf(gj);
      report.Add(gj, OPER_DEL);
    } else {
      // An id taken meanwhile (by a component added without a record) keeps the record owning its component.
      if (!AddGouJianDirect(gj)) continue;
      InvalidateViewOf(gj);
      report.Add(gj, OPER_ADD);
    }
    item.bUndone = 1;
  }
  // pos is now the record before the group, or kNoRecord.
  m_posUndo = pos;
  if (m_posUndo == kNoRecord) {
    m_bCanUndo = 0;
    m_posRedo = kNoRecord;
  } else {
    m_posRedo = m_posUndo + 1;
  }
  m_bCanRedo = 1;
  --m_nGroupCount;
}

void CObject3DUndoContain::Redo(CWnd*, CGouJian3DList& list, COperTypeArray& opers) {
  if (!m_bCanRedo) return;
  long pos = m_posRedo != kNoRecord ? m_posRedo : 0;
  const long count = static_cast<long>(m_listUndo.size());
  if (pos >= count) {
    m_bCanRedo = 0;
    return;
  }
  const int group = m_listUndo[static_cast<size_t>(pos)].nGroupNo;
  long end = pos + 1;
  while (end < count && m_listUndo[static_cast<size_t>(end)].nGroupNo == group) ++end;
  StepReport report(list, opers, end - pos);
  for (; pos < count && m_listUndo[static_cast<size_t>(pos)].nGroupNo == group; ++pos) {
    if (pos + kPrefetchAhead < count) PrefetchComponent(m_listUndo[static_cast<size_t>(pos + kPrefetchAhead)].pGouJian);
    UNDO_ITEM_3D& item = m_listUndo[static_cast<size_t>(pos)];
    if (!item.bUndone) continue;
    CGouJian3D* gj = item.pGouJian;
    if (item.nOperType == OPER_ADD) {
      if (!AddGouJianDirect(gj)) continue;
      InvalidateViewOf(gj);
      report.Add(gj, OPER_ADD);
    } else {
      if (!DeleteGouJianDirect(gj)) continue;
      InvalidateViewOf(gj);
      report.Add(gj, OPER_DEL);
    }
    item.bUndone = 0;
  }
  // pos is now the record after the group.
  m_posUndo = pos - 1;
  m_posRedo = pos < count ? pos : kNoRecord;
  if (m_posRedo == kNoRecord) m_bCanRedo = 0;
  m_bCanUndo = 1;
  ++m_nGroupCount;
}

void CObject3DUndoContain::DestroyData() {
  ClearHistory();
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete GetNext(pos);
  RemoveAll();
  m_mapGouJian.Clear();
}
