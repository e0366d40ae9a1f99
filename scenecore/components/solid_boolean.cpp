#include "scenecore/components/solid_boolean.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "scenecore/components/sb_point_hash.h"

namespace OldType {


CKvSolidBoolean::CKvSolidBoolean(CKVSBObject3D* a, CKVSBObject3D* b, uint32_t seed)
    : m_pResult(nullptr), m_pA(a), m_pB(b), m_bCutComplete(0) {
  if (a == nullptr || b == nullptr) return;
  const int cutA = a->SplitFaces(*b);
  // Cutting B by an A that ran away would only run away again: the boolean has failed already.
  const int cutB = cutA ? b->SplitFaces(*a) : 0;
  m_bCutComplete = (cutA && cutB) ? 1 : 0;
  CKvRandomSource draws(seed);
  a->Classifyfaces(*b, &draws);
  b->Classifyfaces(*a, &draws);
}

CKvSolidBoolean::~CKvSolidBoolean() { delete m_pResult; }

void CKvSolidBoolean::NewResult(const CKVSBBound& box) {
  delete m_pResult;
  m_pResult = new CKVSBObject3D;
  if (!box.IsEmpty()) m_pResult->SetOctaTreeBound(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ);
}

int CKvSolidBoolean::ComposeSolid(int status1, int status2, int status3) {
  // Each face goes in as AddFace by positions would add it, its corners merged with equal points. The
  // merging runs through a hash of the points (the first vertex in list order that equals the point is
  // taken, as a search of the list would take it), and the result vertex found or made for an operand
  // vertex is remembered (by the operand vertices' scratch numbers), so every operand vertex is looked up
  // once. The result's index receives the vertices when it is first searched.
  CKVSBPointHash merger;
  int32_t count = 0;
  for (CKVSBVertex* v : m_pA->vertices) v->index = count++;
  if (m_pB != m_pA)
    for (CKVSBVertex* v : m_pB->vertices) v->index = count++;
  std::vector<CKVSBVertex*> made(static_cast<std::size_t>(count), nullptr);
  const auto corner = [&](const CKVSBVertex* v) {
    CKVSBVertex*& known = made[static_cast<std::size_t>(v->index)];
    CKVSBVertex* r = known != nullptr ? known : merger.Find(v->position);
    if (r == nullptr) {
      r = m_pResult->AddVertex(v->position, KVSBV_UNKNOWN, 0);
      merger.Add(r);
    }
    r->SetState(KVSBV_UNKNOWN);
    known = r;
    return r;
  };
  const auto add = [&](const CKVSBFace* f) {
    const CGeoVertex &p1 = f->v1->position, &p2 = f->v2->position, &p3 = f->v3->position;
    if (p1 == p2 || p1 == p3 || p2 == p3) return;
    CKVSBVertex* c1 = corner(f->v1);
    CKVSBVertex* c2 = corner(f->v2);
    CKVSBVertex* c3 = corner(f->v3);
    m_pResult->AddFace(c1, c2, c3);
  };
  for (const CKVSBFace* f : m_pA->faces)
    if (f->status == status1 || f->status == status2) add(f);
  for (const CKVSBFace* f : m_pB->faces)
    if (f->status == status3) add(f);
  return 1;
}

int CKvSolidBoolean::Finish() {
  // A cut stopped at its growth limit has failed whatever closing would make of the result: its faces
  // are left as classified, and mending cracks through sheets of half-cut faces is not tried.
  if (!m_bCutComplete) return 0;
  int closed = m_pResult->CloseCracks();
  if (!closed) closed = m_pResult->SettleStrayFaces();
  return (m_bCutComplete && closed) ? 1 : 0;
}

int CKvSolidBoolean::Union_A_And_B() {
  if (m_pA == nullptr || m_pB == nullptr) {
    NewResult(CKVSBBound());
    return 0;
  }
  CKVSBBound box = m_pA->bound;
  box.Uint(m_pB->bound);
  NewResult(box);
  ComposeSolid(KVSBF_OUTSIDE, KVSBF_COPLANAR_SAME, KVSBF_OUTSIDE);
  return Finish();
}

int CKvSolidBoolean::Intersect_A_And_B() {
  if (m_pA == nullptr || m_pB == nullptr) {
    NewResult(CKVSBBound());
    return 0;
  }
  CKVSBBound box = m_pA->bound;
  box.Intersert(m_pB->bound);
  NewResult(box);
  ComposeSolid(KVSBF_INSIDE, KVSBF_COPLANAR_SAME, KVSBF_INSIDE);
  return Finish();
}

int CKvSolidBoolean::Diference_A_And_B() {
  if (m_pA == nullptr || m_pB == nullptr) {
    NewResult(CKVSBBound());
    return 0;
  }
  NewResult(m_pA->bound);
  m_pB->InvertInsideFaces();
  ComposeSolid(KVSBF_OUTSIDE, KVSBF_COPLANAR_OPPOSITE, KVSBF_INSIDE);
  m_pB->InvertInsideFaces();
  return Finish();
}

int CKvSolidBoolean::Diference_B_And_A() {
  if (m_pA == nullptr || m_pB == nullptr) {
    NewResult(CKVSBBound());
    return 0;
  }
  NewResult(m_pB->bound);
  m_pA->InvertInsideFaces();
  m_pA->InvertOppositeFaces();
  ComposeSolid(KVSBF_INSIDE, KVSBF_COPLANAR_OPPOSITE, KVSBF_OUTSIDE);
  m_pA->InvertInsideFaces();
  m_pA->InvertOppositeFaces();
  return Finish();
}

}  // namespace OldType
