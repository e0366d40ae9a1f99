#include "scenecore/components/undo_container.h"

#include <cassert>
#include <cstring>

#include "platform/core/cstring.h"
#include "scenecore/view/viewport.h"
#include "widgetry/services.h"

namespace {

const char kTextSequenceExhausted[] = "错误：同类构件累计数目已超过了设计极限，软件不能继续运行!";
const char kTextBadId[] = "错误：构件标识无效或已被占用，构件未加入。标识：%u";

UNDO_ITEM_3D* RecordAt(const CPtrList& list, POSITION pos) { return static_cast<UNDO_ITEM_3D*>(list.GetAt(pos)); }

}  // namespace

CObject3DUndoContain::CObject3DUndoContain()
    : m_byteContainNo(0),
      m_nTotalSteps(0),
      m_posUndo(nullptr),
      m_posRedo(nullptr),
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
    widgetry::tell_error(widgetry::kErrorIdSequenceExhausted, kTextSequenceExhausted);
    return 0;
  }
  return (static_cast<DWORD>(type) << kGouJianTypeShift) | (seq & kGouJianSequenceMask);
}

// ---- Adding, deleting, finding ---------------------------------------------------------------------------

int CObject3DUndoContain::AddGoujian(CGouJian3D* pGouJian) {
  if (pGouJian == nullptr) return 0;
  const DWORD id = pGouJian->m_dwGouJianID;
  const DWORD seq = id & kGouJianSequenceMask;
  if (seq == 0 || m_mapGouJian.count(id) != 0) {
    CString text;
    text.Format(kTextBadId, static_cast<unsigned>(id));
    widgetry::tell_error(kErrorBadId, text);
    return 0;
  }
  SetNextXuHaoToMap(pGouJian->get_Gjlx(), seq);
  AddGouJianDirect(pGouJian);
  if (pGouJian->m_bUndoRecord) SaveObjects(OPER_ADD, pGouJian);
  return 1;
}

int CObject3DUndoContain::DeleteGouJian(DWORD id) { return DeleteGouJian(FindGouJian(id)); }

int CObject3DUndoContain::DeleteGouJian(CGouJian3D* pGouJian) {
  if (!Contains(pGouJian)) return 0;
  if (pGouJian->m_bUndoRecord) SaveObjects(OPER_DEL, pGouJian);
  return DeleteGouJianDirect(pGouJian);
}

CGouJian3D* CObject3DUndoContain::FindGouJian(DWORD id) const {
  const auto it = m_mapGouJian.find(id);
  return it != m_mapGouJian.end() ? it->second.pGouJian : nullptr;
}

bool CObject3DUndoContain::Contains(const CGouJian3D* pGouJian) const {
  return pGouJian != nullptr && FindGouJian(pGouJian->m_dwGouJianID) == pGouJian;
}

int CObject3DUndoContain::AddGouJianDirect(CGouJian3D* pGouJian) {
  const auto inserted = m_mapGouJian.emplace(pGouJian->m_dwGouJianID, MapSlot{pGouJian, nullptr});
  if (!inserted.second) return 0;
  inserted.first->second.pos = AddTail(pGouJian);
  m_bModified = 1;
  return 1;
}

int CObject3DUndoContain::DeleteGouJianDirect(DWORD id) {
  const auto it = m_mapGouJian.find(id);
  if (it == m_mapGouJian.end()) return 0;
  RemoveAt(it->second.pos);
  m_mapGouJian.erase(it);
  m_bModified = 1;
  return 1;
}

int CObject3DUndoContain::DeleteGouJianDirect(CGouJian3D* pGouJian) {
  if (!Contains(pGouJian)) return 0;
  return DeleteGouJianDirect(pGouJian->m_dwGouJianID);
}

// ---- Undo records ----------------------------------------------------------------------------------------

void CObject3DUndoContain::ReleaseRecord(UNDO_ITEM_3D* item) {
  const bool owns = (item->nOperType == OPER_DEL && !item->bUndone) || (item->nOperType == OPER_ADD && item->bUndone);
  if (owns) delete item->pGouJian;
  delete item;
}

void CObject3DUndoContain::ClearHistory() {
  while (!m_listUndo.IsEmpty()) ReleaseRecord(static_cast<UNDO_ITEM_3D*>(m_listUndo.RemoveHead()));
  m_posUndo = nullptr;
  m_posRedo = nullptr;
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
    if (m_nTotalSteps > 0 && m_nGroupCount >= m_nTotalSteps && !m_listUndo.IsEmpty()) {
      --m_nGroupCount;
      const int oldest = RecordAt(m_listUndo, m_listUndo.GetHeadPosition())->nGroupNo;
      while (!m_listUndo.IsEmpty() && RecordAt(m_listUndo, m_listUndo.GetHeadPosition())->nGroupNo == oldest) {
        const POSITION head = m_listUndo.GetHeadPosition();
        if (head == m_posUndo) m_posUndo = nullptr;
        if (head == m_posRedo) m_posRedo = nullptr;
        ReleaseRecord(static_cast<UNDO_ITEM_3D*>(m_listUndo.RemoveHead()));
      }
    }
  }
  // 2. What was undone can no longer be redone.
  if (m_posUndo != nullptr) {
    while (m_listUndo.GetTailPosition() != m_posUndo)
      ReleaseRecord(static_cast<UNDO_ITEM_3D*>(m_listUndo.RemoveTail()));
  } else if (!m_listUndo.IsEmpty()) {
    while (!m_listUndo.IsEmpty()) ReleaseRecord(static_cast<UNDO_ITEM_3D*>(m_listUndo.RemoveTail()));
    m_nGroupNo = 0;
    m_nGroupCount = 1;  // the group of the record made now is the only done one
  }
  m_posRedo = nullptr;
  // 3. Append the record.
  m_posUndo = m_listUndo.AddTail(new UNDO_ITEM_3D{m_nGroupNo, oper, pGouJian, 0});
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
  if (!m_bCanUndo || m_posUndo == nullptr) return;
  POSITION pos = m_posUndo;
  const int group = RecordAt(m_listUndo, pos)->nGroupNo;
  while (pos != nullptr && RecordAt(m_listUndo, pos)->nGroupNo == group) {
    UNDO_ITEM_3D* item = static_cast<UNDO_ITEM_3D*>(m_listUndo.GetPrev(pos));
    if (item->bUndone) continue;
    CGouJian3D* gj = item->pGouJian;
    if (item->nOperType == OPER_ADD) {
      // Only a component still held here can leave; one the caller removed without a record stays theirs.
      if (!Contains(gj)) continue;
      InvalidateViewOf(gj);
      DeleteGouJianDirect(gj);
      list.AddTail(gj);
      opers.Add(OPER_DEL);
    } else {
      // An id taken meanwhile (by a component added without a record) keeps the record owning its component.
      if (!AddGouJianDirect(gj)) continue;
      InvalidateViewOf(gj);
      list.AddTail(gj);
      opers.Add(OPER_ADD);
    }
    item->bUndone = 1;
  }
  m_posUndo = pos;
  if (m_posUndo == nullptr) {
    m_bCanUndo = 0;
    m_posRedo = nullptr;
  } else {
    POSITION next = m_posUndo;
    m_listUndo.GetNext(next);
    m_posRedo = next;
  }
  m_bCanRedo = 1;
  --m_nGroupCount;
}

void CObject3DUndoContain::Redo(CWnd*, CGouJian3DList& list, COperTypeArray& opers) {
  if (!m_bCanRedo) return;
  POSITION pos = m_posRedo != nullptr ? m_posRedo : m_listUndo.GetHeadPosition();
  if (pos == nullptr) {
    m_bCanRedo = 0;
    return;
  }
  const int group = RecordAt(m_listUndo, pos)->nGroupNo;
  POSITION last = nullptr;
  while (pos != nullptr && RecordAt(m_listUndo, pos)->nGroupNo == group) {
    last = pos;
    UNDO_ITEM_3D* item = static_cast<UNDO_ITEM_3D*>(m_listUndo.GetNext(pos));
    if (!item->bUndone) continue;
    CGouJian3D* gj = item->pGouJian;
    if (item->nOperType == OPER_ADD) {
      if (!AddGouJianDirect(gj)) continue;
      InvalidateViewOf(gj);
      list.AddTail(gj);
      opers.Add(OPER_ADD);
    } else {
      if (!Contains(gj)) continue;
      InvalidateViewOf(gj);
      DeleteGouJianDirect(gj);
      list.AddTail(gj);
      opers.Add(OPER_DEL);
    }
    item->bUndone = 0;
  }
  m_posRedo = pos;
  if (m_posRedo == nullptr) m_bCanRedo = 0;
  m_posUndo = last;
  m_bCanUndo = 1;
  ++m_nGroupCount;
}

void CObject3DUndoContain::DestroyData() {
  ClearHistory();
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete GetNext(pos);
  RemoveAll();
  m_mapGouJian.clear();
}
