// Topology records of the axis grid.
#include "draftkit/store/net_topology.h"

#include "draftkit/store/net_line.h"

// Keeps lines and plates in small lists of bare pointers that own nothing. Adding skips
// duplicates, and the two star records first check that the caller means this record, by centre
// node or by pair key. Break points sort by line id, where a null line counts as 0.
bool CBreakNode::operator<(const CBreakNode& other) const {
  const DWORD a = m_pLine != nullptr ? m_pLine->m_dwGouJianID : 0;
  const DWORD b = other.m_pLine != nullptr ? other.m_pLine->m_dwGouJianID : 0;
  return a < b;
}

int CStar::AddMapElement(CGjNetNode* node, CGjNetLine* line) {
  if (node != m_pCenterNode || line == nullptr) return 0;
  CGjNetLine* held = nullptr;
  // SetAt would overwrite an entry with the same id, so the id is looked up first.
  if (m_mapLine.Lookup(line->m_dwGouJianID, held)) return 0;
  m_mapLine.SetAt(line->m_dwGouJianID, line);
  return 1;
}

int CStar::RemoveMapElement(CGjNetLine* line) {
  if (line == nullptr) return 0;
  return m_mapLine.RemoveKey(line->m_dwGouJianID) ? 1 : 0;
}

void CStar::RemoveAll() {
  m_pCenterNode = nullptr;
  m_mapLine.RemoveAll();
}

int CBinaryStar::AddMapElement(int64_t key, CGjNetLine* line) {
  // First node id 2 and second node id 5 make the key 2 * 2^32 + 5 = 8589934597.
  if (key != GetKey()) return 0;
  for (int i = 0; i < m_arLine.GetSize(); ++i)
    if (m_arLine[i] == line) return 0;
  m_arLine.Add(line);
  return 1;
}

int CBinaryStar::RemoveMapElement(int64_t key, CGjNetLine* line) {
  if (key != GetKey()) return 0;
  for (int i = 0; i < m_arLine.GetSize(); ++i) {
    if (m_arLine[i] == line) {
      m_arLine.RemoveAt(i);
      return 1;
    }
  }
  return 0;
}

void CBinaryStar::RemoveAll() {
  SetKey(0);
  m_arLine.RemoveAll();
}

void CPlateWay::AddElement(CMianGouJian* plate) {
  for (int i = 0; i < m_arPlate.GetSize(); ++i)
    if (m_arPlate[i] == plate) return;
  m_arPlate.Add(plate);
}

void CPlateWay::RemoveElement(CMianGouJian* plate) {
  for (int i = 0; i < m_arPlate.GetSize(); ++i) {
    if (m_arPlate[i] == plate) {
      m_arPlate.RemoveAt(i);
      return;
    }
  }
}
