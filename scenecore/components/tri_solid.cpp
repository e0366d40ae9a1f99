// Tables of the triangle solid: vertex and edge merging (optionally through two loose octrees), triangle
// linking, and the gathering of the pieces after a cut.

#include "scenecore/components/tri_solid.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <unordered_set>

#include "platform/core/collections.h"
#include "scenecore/components/box3d.h"
#include "scenecore/components/octree.h"
#include "widgetry/platform_option.h"

namespace KvTriSolidOP {

namespace {

// Box P +- margin, held like every search box of the solid.
OldType::CKvBox3D PointBox(const CGeoVertex& P) {
  const double m = CKvTriSolid::kVertexBoxMargin;
  OldType::CKvBox3D box;
  box.xmin = P.x - m, box.ymin = P.y - m, box.zmin = P.z - m;
  box.xmax = P.x + m, box.ymax = P.y + m, box.zmax = P.z + m;
  return box;
}

// Box from the smaller to the larger coordinate of a and b on each axis.
OldType::CKvBox3D EdgeBox(const CGeoVertex& a, const CGeoVertex& b) {
  OldType::CKvBox3D box;
  box.xmin = std::min(a.x, b.x), box.ymin = std::min(a.y, b.y), box.zmin = std::min(a.z, b.z);
  box.xmax = std::max(a.x, b.x), box.ymax = std::max(a.y, b.y), box.zmax = std::max(a.z, b.z);
  return box;
}

// Octree boxes are single precision. Rounding is monotonic, so two boxes that meet in doubles still meet
// after the narrowing and no merge is missed.
void InsertItem(OldType::CKvOctaTree& tree, void* item, const OldType::CKvBox3D& b) {
  tree.Insert(item, static_cast<float>(b.xmin), static_cast<float>(b.ymin), static_cast<float>(b.zmin),
              static_cast<float>(b.xmax), static_cast<float>(b.ymax), static_cast<float>(b.zmax));
}

void SearchNodes(OldType::CKvOctaTree& tree, const OldType::CKvBox3D& b, CPtrArray& nodes) {
  tree.Search(static_cast<float>(b.xmin), static_cast<float>(b.ymin), static_cast<float>(b.zmin),
              static_cast<float>(b.xmax), static_cast<float>(b.ymax), static_cast<float>(b.zmax), nodes);
}

OldType::CKvOctaTree* NewTree(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
  std::unique_ptr<OldType::CKvOctaTree> tree(new OldType::CKvOctaTree());
  tree->Create(static_cast<float>(xmin), static_cast<float>(ymin), static_cast<float>(zmin),
               static_cast<float>(xmax), static_cast<float>(ymax), static_cast<float>(zmax),
               G_cCADPlatOption.m_nOctaTreeDepth, G_cCADPlatOption.m_fOctaTreeRatio);
  return tree.release();
}

bool EdgeJoins(const CKvTriSolid::tagEdge* e, const CGeoVertex* a, const CGeoVertex* b) {
  return (e->pA == a && e->pB == b) || (e->pA == b && e->pB == a);
}

}  // namespace

CKvTriSolid::CKvTriSolid() : m_pVertexTree(nullptr), m_pEdgeTree(nullptr) {}

CKvTriSolid::~CKvTriSolid() {
  delete m_pVertexTree;
  delete m_pEdgeTree;
  for (CGeoVertex* v : m_aVertex) delete v;
  for (tagEdge* e : m_aEdge) delete e;
  for (tagTri* t : m_aTri) delete t;
}

void CKvTriSolid::SetBoundBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
  delete m_pVertexTree;
  m_pVertexTree = NewTree(xmin, ymin, zmin, xmax, ymax, zmax);
  delete m_pEdgeTree;
  m_pEdgeTree = NewTree(xmin, ymin, zmin, xmax, ymax, zmax);
  // Records made before the index existed are entered too: otherwise an equal point added later would
  // not find its vertex and the surface would fall apart along it.
  for (CGeoVertex* v : m_aVertex) InsertItem(*m_pVertexTree, v, PointBox(*v));
  for (tagEdge* e : m_aEdge) InsertItem(*m_pEdgeTree, e, EdgeBox(*e->pA, *e->pB));
}

void CKvTriSolid::Add(const CGeoVertex& p0, const CGeoVertex& p1, const CGeoVertex& p2) {
  CGeoVertex* v0 = AddVertex(p0);
  CGeoVertex* v1 = AddVertex(p1);
  CGeoVertex* v2 = AddVertex(p2);
  Add(v0, v1, v2, 0);
}

CKvTriSolid::tagTri* CKvTriSolid::Add(CGeoVertex* V0, CGeoVertex* V1, CGeoVertex* V2, int /*unused*/) {
  if (V0 == V1 || V1 == V2 || V2 == V0) return nullptr;
  // The solid's list holds the triangle first: memory running short further on leaves nothing unheld.
  std::unique_ptr<tagTri> made(new tagTri{{V0, V1, V2}, {nullptr, nullptr, nullptr}, kTriNew});
  m_aTri.push_back(made.get());
  tagTri* t = made.release();
  tagEdge* edges[3] = {AddEdge(V0, V1), AddEdge(V1, V2), AddEdge(V2, V0)};
  for (tagEdge* e : edges)
    if (e->pTri1 == nullptr) e->pTri1 = t;
  for (tagEdge* e : edges)
    if (e->pTri2 == nullptr && e->pTri1 != t) e->pTri2 = t;
  // A cut edge (one side's triangle above, the other's below) records the cap triangle laid on it, which
  // is how the piece walk passes from the sides onto the cap.
  for (tagEdge* e : edges) {
    if (e->pTri1 != nullptr && e->pTri2 != nullptr && e->pTri1 != t && e->pTri2 != t) {
      const int s1 = SideOf(e->pTri1), s2 = SideOf(e->pTri2);
      if (s1 != 0 && s1 == -s2) e->pCapTri = t;
    }
  }
  for (int i = 0; i < 3; ++i) t->pEdge[i] = edges[i];
  return t;
}

CGeoVertex* CKvTriSolid::AddVertex(const CGeoVertex& P) {
  if (CGeoVertex* found = FindVertex(P)) return found;
  std::unique_ptr<CGeoVertex> made(new CGeoVertex(P));
  m_aVertex.push_back(made.get());
  CGeoVertex* v = made.release();
  if (m_pVertexTree != nullptr) InsertItem(*m_pVertexTree, v, PointBox(*v));
  return v;
}

CKvTriSolid::tagEdge* CKvTriSolid::AddEdge(CGeoVertex* a, CGeoVertex* b) {
  if (tagEdge* found = FindEdge(a, b)) {
    found->pCapTri = nullptr;
    return found;
  }
  std::unique_ptr<tagEdge> made(new tagEdge{a, b, nullptr, nullptr, nullptr});
  m_aEdge.push_back(made.get());
  tagEdge* e = made.release();
  if (m_pEdgeTree != nullptr) InsertItem(*m_pEdgeTree, e, EdgeBox(*a, *b));
  return e;
}

CGeoVertex* CKvTriSolid::FindVertex(const CGeoVertex& P) {
  if (m_pVertexTree == nullptr) {
    for (CGeoVertex* v : m_aVertex)
      if (*v == P) return v;
    return nullptr;
  }
  CPtrArray nodes;
  SearchNodes(*m_pVertexTree, PointBox(P), nodes);
  for (int i = 0; i < nodes.GetSize(); ++i) {
    const auto* node = static_cast<OldType::CKvOctaNode*>(nodes[i]);
    for (int k = 0; k < node->m_aryData.GetSize(); ++k) {
      auto* v = static_cast<CGeoVertex*>(node->m_aryData[k]);
      if (*v == P) return v;
    }
  }
  return nullptr;
}

CKvTriSolid::tagEdge* CKvTriSolid::FindEdge(CGeoVertex* a, CGeoVertex* b) {
  if (m_pEdgeTree == nullptr) {
    for (tagEdge* e : m_aEdge)
      if (EdgeJoins(e, a, b)) return e;
    return nullptr;
  }
  CPtrArray nodes;
  SearchNodes(*m_pEdgeTree, EdgeBox(*a, *b), nodes);
  for (int i = 0; i < nodes.GetSize(); ++i) {
    const auto* node = static_cast<OldType::CKvOctaNode*>(nodes[i]);
    for (int k = 0; k < node->m_aryData.GetSize(); ++k) {
      auto* e = static_cast<tagEdge*>(node->m_aryData[k]);
      if (EdgeJoins(e, a, b)) return e;
    }
  }
  return nullptr;
}

void CKvTriSolid::SetEdgeTriToNULL(tagEdge* e, tagTri* t) {
  if (e == nullptr) return;
  if (e->pTri1 == t) e->pTri1 = nullptr;
  if (e->pTri2 == t) e->pTri2 = nullptr;
}

void CKvTriSolid::IniMe() {
  m_aAboveSolids.clear();
  m_aBelowSolids.clear();
  m_aCapTris.clear();
  m_aPlaneTris.clear();
  for (tagTri* t : m_aTri)
    if (t != nullptr) t->nState = kTriNew;
}

void CKvTriSolid::FormSolidMe() { m_aWholeSolid.push_back(m_aTri); }

int CKvTriSolid::SideOf(const tagTri* t) const {
  switch (t->nState) {
    case kTriAbove:
      return 1;
    case kTriBelow:
      return -1;
    case kTriInPlane: {
      // A face lying in the plane closes the solid on the side opposite to where it faces.
      const OldType::CGeoVector u(*t->pPt[1] - *t->pPt[0]);
      const OldType::CGeoVector v(*t->pPt[2] - *t->pPt[0]);
      const double along = (u ^ v) * m_cutNormal;
      if (along > 0.0) return -1;
      if (along < 0.0) return 1;
      return 0;
    }
    default:
      return 0;
  }
}

int CKvTriSolid::FormSolid() {
  if (m_aTri.size() < 3) return 0;

  std::vector<tagTri*> caps;
  for (const tagSolid& list : m_aCapTris) caps.insert(caps.end(), list.begin(), list.end());
  const std::unordered_set<const tagTri*> isCap(caps.begin(), caps.end());

  // A triangle lying in the plane goes with the pieces whose surface it closes (see SideOf). Giving it
  // one side for good keeps a face of the plane from joining pieces of the other side.
  for (tagTri* t : m_aPlaneTris) {
    if (t->nState != kTriInPlane) continue;
    const int side = SideOf(t);
    t->nState = side > 0 ? kTriAbove : kTriBelow;
  }

  // The table does not grow in this loop. Cap triangles are shared by the pieces on both sides: before
  // each piece they take that piece's state. A cap never starts a piece of its own: it belongs to the
  // piece whose cut edges reach it.
  const size_t count = m_aTri.size();
  for (size_t i = 0; i < count; ++i) {
    tagTri* t = m_aTri[i];
    if (t == nullptr || isCap.count(t) != 0) continue;
    if (t->nState == kTriAbove) {
      for (tagTri* c : caps) c->nState = kTriAbove;
      m_aAboveSolids.emplace_back();
      FormFaceAryByOneFace(t, m_aAboveSolids.back(), 1);
    }
    if (t->nState == kTriBelow) {
      for (tagTri* c : caps) c->nState = kTriBelow;
      m_aBelowSolids.emplace_back();
      FormFaceAryByOneFace(t, m_aBelowSolids.back(), 0);
    }
  }
  for (tagTri* c : caps) c->nState = kTriCap;

  // The below pieces get copies of their caps turned over, so the caps face out of them as well.
  for (tagSolid& piece : m_aBelowSolids) {
    for (tagTri*& slot : piece) {
      if (slot->nState != kTriCap) continue;
      const tagTri* c = slot;
      // Corners 0 and 2 swap; the edges follow their corners (0-1 is the old 1-2 and 1-2 the old 0-1).
      std::unique_ptr<tagTri> flipped(new tagTri{{c->pPt[2], c->pPt[1], c->pPt[0]},
                                                 {c->pEdge[1], c->pEdge[0], c->pEdge[2]}, kTriDone});
      m_aTri.push_back(flipped.get());
      slot = flipped.release();
    }
  }
  return 1;
}

int CKvTriSolid::FormFaceAryByOneFace(tagTri* t, tagSolid& piece, int flag) {
  const int stop = flag != 0 ? kTriBelow : kTriAbove;
  // The neighbour across edge e: its cap triangle where it has one, else the other triangle on it.
  auto neighbour = [](const tagEdge* e, const tagTri* from) -> tagTri* {
    if (e == nullptr) return nullptr;
    if (e->pCapTri != nullptr) return e->pCapTri;
    return e->pTri1 == from ? e->pTri2 : e->pTri1;
  };

  // Depth-first with an explicit stack, in the order a recursive walk would visit: a triangle's edges are
  // looked at in order, each neighbour's whole walk before the next edge.
  struct Frame {
    tagTri* tri;
    int nextEdge;
  };
  std::vector<Frame> stack;
  piece.push_back(t);
  t->nState = kTriDone;
  stack.push_back({t, 0});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.nextEdge == 3) {
      stack.pop_back();
      continue;
    }
    tagTri* n = neighbour(top.tri->pEdge[top.nextEdge], top.tri);
    ++top.nextEdge;
    if (n == nullptr || n->nState == kTriDone || n->nState == stop) continue;
    piece.push_back(n);
    n->nState = kTriDone;
    stack.push_back({n, 0});  // may move the stack: `top` is not used after this
  }
  return 1;
}

}  // namespace KvTriSolidOP
