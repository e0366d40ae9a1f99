/*
 * Builds a loose quad-tree lazily and answers box queries from it. Create makes an enlarged, empty
 * root; Insert then walks down from it, adding four children at a time where an item fits into
 * one. Items that do not fit the root go to a separate outside node, which Search reports
 * regardless of the query. Item pointers are stored but never freed here. Create and RemoveAll
 * delete the nodes below the root, so node pointers obtained earlier from Insert or Search must
 * not be used afterwards.
 */
#include "widgetry/quad_tree.h"

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

namespace {

// Which side of the parent each child touches, per axis: true for the high side.
struct ChildCorner {
  bool xHigh, yHigh;
};
// Counter-clockwise from the lower left; Insert tries children in this order, so it decides which
// one gets an item that fits several.
constexpr ChildCorner kChildCorners[4] = {{false, false}, {true, false}, {true, true}, {false, true}};

// The span of a child on one axis of the parent span [lo, hi].
inline void ChildSpan(double lo, double hi, double size, bool high, double& outLo, double& outHi) {
  if (high) {
    outHi = hi;
    outLo = hi - size;
  } else {
    outLo = lo;
    outHi = lo + size;
  }
}

}  // namespace

// ---- CKvQuadBox ------------------------------------------------------------------------------------

void CKvQuadBox::SetBox(double x1, double y1, double x2, double y2) {
  m_dMinX = std::min(x1, x2);
  m_dMaxX = std::max(x1, x2);
  m_dMinY = std::min(y1, y2);
  m_dMaxY = std::max(y1, y2);
}

void CKvQuadBox::Split(CKvQuadBox boxes[4], float ratio) const {
  // With ratio 0.2, k is 0.6: a parent side 0 to 10 gives children 0 to 6 and 4 to 10, overlapping
  // by 2.
  const double k = (1.0 + ratio) / 2.0;
  const double w = Width() * k, h = Height() * k;
  for (int i = 0; i < 4; ++i) {
    ChildSpan(m_dMinX, m_dMaxX, w, kChildCorners[i].xHigh, boxes[i].m_dMinX, boxes[i].m_dMaxX);
    ChildSpan(m_dMinY, m_dMaxY, h, kChildCorners[i].yHigh, boxes[i].m_dMinY, boxes[i].m_dMaxY);
  }
}

// ---- CKvQuadTree -----------------------------------------------------------------------------------

CKvQuadTree::CKvQuadTree()
    : m_pRoot(nullptr),
      m_nMaxDepth(kDefaultDepth),
      m_fRatio(kDefaultRatio),
      m_nCount(0),
      m_pOutside(new CKvQuadNode) {}

CKvQuadTree::~CKvQuadTree() {
  if (m_pRoot != nullptr) {
    FreeBelow(m_pRoot);
    delete m_pRoot;
  }
  delete m_pOutside;
}

// The node itself survives with its child pointers nulled, so RemoveAll can go on using the root
// as a leaf.
void CKvQuadTree::FreeBelow(CKvQuadNode* node) {
  // Iterative, so a deep tree cannot exhaust the call stack.
  std::vector<CKvQuadNode*> stack;
  for (CKvQuadNode*& child : node->m_pChild) {
    if (child != nullptr) stack.push_back(child);
    child = nullptr;
  }
  while (!stack.empty()) {
    CKvQuadNode* n = stack.back();
    stack.pop_back();
    for (CKvQuadNode* child : n->m_pChild) {
      if (child != nullptr) stack.push_back(child);
    }
    delete n;
  }
}

void CKvQuadTree::Create(double x1, double y1, double x2, double y2, int depth, float ratio) {
  m_nMaxDepth = depth;
  m_fRatio = ratio;
  if (m_pRoot != nullptr) {
    FreeBelow(m_pRoot);
    delete m_pRoot;
  }
  m_pOutside->m_aryData.RemoveAll();

  CKvQuadBox box(x1, y1, x2, y2);
  // A box 100 wide and 0 high at ratio 0.2 grows by 20 in x and 0.1 in y; with no height, nothing
  // could lie strictly inside it.
  const double margin = kMinRootMargin * std::max(box.Width(), box.Height());
  const double gx = std::max(static_cast<double>(ratio) * box.Width(), margin);
  const double gy = std::max(static_cast<double>(ratio) * box.Height(), margin);
  box.m_dMinX -= gx / 2;
  box.m_dMaxX += gx / 2;
  box.m_dMinY -= gy / 2;
  box.m_dMaxY += gy / 2;
  m_pRoot = new CKvQuadNode(box);
}

CKvQuadNode* CKvQuadTree::Insert(void* item, double x1, double y1, double x2, double y2) {
  const CKvQuadBox box(x1, y1, x2, y2);
  if (m_pRoot == nullptr || !box.IsInside(m_pRoot->m_box)) {
    m_pOutside->m_aryData.Add(item);
    return m_pOutside;
  }
  CKvQuadNode* node = m_pRoot;
  for (int depth = 0; depth < m_nMaxDepth; ++depth) {
    CKvQuadBox childBoxes[4];
    if (node->HasChild()) {
      for (int i = 0; i < 4; ++i) childBoxes[i] = node->m_pChild[i]->m_box;
    } else {
      // The boxes are worked out before any node is allocated, so an item that fits no child
      // leaves this node a leaf.
      node->m_box.Split(childBoxes, m_fRatio);
    }
    int chosen = -1;
    for (int i = 0; i < 4 && chosen < 0; ++i) {
      if (box.IsInside(childBoxes[i])) chosen = i;
    }
    if (chosen < 0) break;
    if (!node->HasChild()) {
      for (int i = 0; i < 4; ++i) node->m_pChild[i] = new CKvQuadNode(childBoxes[i]);
    }
    node = node->m_pChild[chosen];
  }
  node->m_aryData.Add(item);
  return node;
}

void CKvQuadTree::Search(double x1, double y1, double x2, double y2, CPtrArray& nodes) const {
  const CKvQuadBox box(x1, y1, x2, y2);
  if (m_pRoot != nullptr) {
    std::vector<CKvQuadNode*> stack{m_pRoot};
    while (!stack.empty()) {
      CKvQuadNode* n = stack.back();
      stack.pop_back();
      // Skipping a node skips its whole subtree, whose boxes lie within this one for ratios from 0
      // to 1.
      if (!n->m_box.IsOverlaped(box)) continue;
      if (n->HasData()) nodes.Add(n);
      if (n->HasChild()) {
        for (int i = 3; i >= 0; --i) stack.push_back(n->m_pChild[i]);  // child 0 is visited first
      }
    }
  }
  if (m_pOutside->HasData()) nodes.Add(m_pOutside);
}

void CKvQuadTree::GetBox(CArray<CKvQuadBox>& boxes) const {
  if (m_pRoot == nullptr) return;
  std::vector<const CKvQuadNode*> stack{m_pRoot};
  while (!stack.empty()) {
    const CKvQuadNode* n = stack.back();
    stack.pop_back();
    if (!n->HasChild()) {
      boxes.Add(n->m_box);
      continue;
    }
    for (int i = 3; i >= 0; --i) stack.push_back(n->m_pChild[i]);
  }
}

void CKvQuadTree::RemoveAll() {
  if (m_pRoot != nullptr) {
    FreeBelow(m_pRoot);
    m_pRoot->m_aryData.RemoveAll();
  }
  m_pOutside->m_aryData.RemoveAll();
  m_nCount = 0;
}
