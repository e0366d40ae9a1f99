/*
 * Keeps item pointers in a tree of overlapping boxes and finds them again by box. Nodes hold no
 * box, so inserting, searching, listing leaves and looking up one node all start from the root box
 * and derive child boxes by the same arithmetic with the tree's ratio. Until Create has run, and
 * for boxes not strictly inside the root, Insert uses a separate node that Search also reports.
 * The nodes a tree makes below its root come in eights from blocks released all together, which
 * invalidates node pointers handed out earlier.
 */
#include "scenecore/components/octree.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <new>
#include <utility>
#include <vector>

namespace OldType {

namespace {

// Which side of the parent each child touches, per axis: true for the high side.
struct ChildCorner {
  bool xHigh, yHigh, zHigh;
};
// The row order is the child order. InsertNode takes the first row whose box holds the item, so
// reordering rows changes where items land and the order in which walks report nodes.
constexpr ChildCorner kChildCorners[8] = {
    {false, false, true}, {false, true, true}, {true, true, true}, {true, false, true},
    {false, false, false}, {false, true, false}, {true, true, false}, {true, false, false},
};

// The span of a child on one axis of the parent span [lo, hi].
inline void ChildSpan(double lo, double hi, double size, bool high, double& outLo, double& outHi) {
  if (high) {
    // The side shared with the parent is copied rather than computed, so outer faces match the
    // parent's exactly at every level.
    outHi = hi;
    outLo = hi - size;
  } else {
    outLo = lo;
    outHi = lo + size;
  }
}

/// The sizes of the children of `box` split with `ratio`, per axis.
struct ChildSizes {
  double w, l, h;
  ChildSizes(const CKvOctaBox& box, float ratio) {
    // With ratio 0.2, k is 0.6: a parent side from 0 to 10 gives a low child 0 to 6 and a high
    // child 4 to 10, overlapping by 2. Ratio 0 would give plain halves, and 1 would make each
    // child as large as its parent.
    const double k = (1.0 + ratio) / 2.0;
    w = box.Width() * k, l = box.Length() * k, h = box.Height() * k;
  }
};

/// Child i of `box`, of the sizes given: Split's box i, worked out alone.
inline CKvOctaBox ChildBox(const CKvOctaBox& box, int i, const ChildSizes& size) {
  CKvOctaBox b;
  ChildSpan(box.xmin, box.xmax, size.w, kChildCorners[i].xHigh, b.xmin, b.xmax);
  ChildSpan(box.ymin, box.ymax, size.l, kChildCorners[i].yHigh, b.ymin, b.ymax);
  ChildSpan(box.zmin, box.zmax, size.h, kChildCorners[i].zHigh, b.zmin, b.zmax);
  return b;
}

/// What a walk does after visiting a node.
enum class Walk { kDown, kPast, kStop };

/// Pre-order walk from `node` (whose box is `nodeBox`) with each node's box worked out on the way down
/// (children split with `ratio`, visited in child order): `visit(node, box)` says whether to go on below
/// the node, past it, or to stop.
template <class Node, class Visit>
void WalkWithBoxes(Node* node, const CKvOctaBox& nodeBox, float ratio, Visit&& visit) {
  std::vector<std::pair<Node*, CKvOctaBox>> stack{{node, nodeBox}};
  while (!stack.empty()) {
    // The pair is taken by value because pop_back destroys the stack's entry before the visit uses
    // it.
    const auto [n, b] = stack.back();
    stack.pop_back();
    const Walk next = visit(n, b);
    if (next == Walk::kStop) return;
    if (next == Walk::kPast || !n->HasChild()) continue;
    CKvOctaBox kids[8];
    b.Split(kids, ratio);
    // A visited node is replaced by its eight children, so the stack grows by at most seven
    // entries per level.
    for (int i = 7; i >= 0; --i) stack.emplace_back(n->m_pChild[i], kids[i]);  // last first: out in order
  }
}

}  // namespace

// ---- CKvOctaBox ------------------------------------------------------------------------------------

void CKvOctaBox::Split(CKvOctaBox boxes[8], float ratio) const {
  const ChildSizes size(*this, ratio);
  for (int i = 0; i < 8; ++i) boxes[i] = ChildBox(*this, i, size);
}

void CKvOctaBox::DrawMeGL() const {
  const double x[2] = {xmin, xmax}, y[2] = {ymin, ymax}, z[2] = {zmin, zmax};
  // Each of the four (a, b) passes emits three segments, which makes 12 edges from 24 vertices.
  glBegin(GL_LINES);
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      // One edge along each axis through the corner pair (a, b) of the other two axes.
      glVertex3d(x[0], y[a], z[b]);
      glVertex3d(x[1], y[a], z[b]);
      glVertex3d(x[a], y[0], z[b]);
      glVertex3d(x[a], y[1], z[b]);
      glVertex3d(x[a], y[b], z[0]);
      glVertex3d(x[a], y[b], z[1]);
    }
  }
  glEnd();
}

// ---- CKvOctaItems ----------------------------------------------------------------------------------

void CKvOctaItems::Grow(size_t capacity) {
  assert(capacity > 1 && capacity <= UINT32_MAX);
  void** block = static_cast<void**>(scenecore::AllocatePooled(capacity * sizeof(void*)));
  // m_one and m_many share storage, so the old items must be copied out before m_many is assigned
  // below. At capacity 1 that storage holds an item, not a block, and there is nothing to free.
  void** old = Data();
  for (uint32_t i = 0; i < m_size; ++i) block[i] = old[i];
  if (m_capacity > 1) scenecore::FreePooled(m_many, m_capacity * sizeof(void*));
  m_many = block;
  m_capacity = static_cast<uint32_t>(capacity);
}

void CKvOctaItems::SetSize(int size) {
  assert(size >= 0);
  if (size <= 0) {
    RemoveAll();
    return;
  }
  const uint32_t n = static_cast<uint32_t>(size);
  if (n > m_capacity) {
    // Doubles from the present capacity: going from capacity 1 to 5 items tries 2, 4, then 8.
    // Shrinking to a size above 0 keeps the block.
    size_t capacity = 2 * static_cast<size_t>(m_capacity);
    while (capacity < n) capacity *= 2;
    Grow(capacity);
  }
  void** data = Data();
  // Clears entries past the old size, which may be unwritten pool memory or items left from before
  // a shrink. The loop does nothing when the array shrinks.
  for (uint32_t i = m_size; i < n; ++i) data[i] = nullptr;
  m_size = n;
}

void CKvOctaItems::RemoveAll() {
  // The block has to be released before m_one is cleared, since that write overwrites the pointer
  // to it.
  if (m_capacity > 1) scenecore::FreePooled(m_many, m_capacity * sizeof(void*));
  m_one = nullptr;
  m_size = 0;
  m_capacity = 1;
}

void CKvOctaItems::Copy(const CKvOctaItems& other) {
  // Without this check, RemoveAll would empty the source before it is read.
  if (&other == this) return;
  RemoveAll();
  if (other.m_size > 1) {
    size_t capacity = 2;
    while (capacity < other.m_size) capacity *= 2;
    Grow(capacity);
  }
  void* const* from = other.Data();
  void** to = Data();
  for (uint32_t i = 0; i < other.m_size; ++i) to[i] = from[i];
  m_size = other.m_size;
}

// ---- CKvOctaNode -----------------------------------------------------------------------------------

CKvOctaNode::CKvOctaNode() = default;

// Deletes only a block made by CreateSubNode, recursing through the subtree. Children from a
// tree's store are left alone, as ClearNodes destroys those itself.
CKvOctaNode::~CKvOctaNode() {
  m_aryData.RemoveAll();
  // Depth is bounded by the tree's maximum depth.
  if (m_pChild.Owned()) delete[] m_pChild.Block();
  m_pChild.Set(nullptr, false);
}

void CKvOctaNode::SetChildren(CKvOctaNode* block, bool owned) {
  // Set overwrites the old pointer without freeing it, so an owned block already in place would
  // leak.
  assert(!HasChild());
  m_pChild.Set(block, owned);
}

void CKvOctaNode::CreateSubNode(float /*ratio*/, int /*depth*/) {
  assert(!HasChild());
  SetChildren(new CKvOctaNode[8], true);
}

// ---- CKvOctaTree -----------------------------------------------------------------------------------

CKvOctaTree::CKvOctaTree()
    : m_pRoot(nullptr),
      m_nMaxDepth(kDefaultDepth),
      m_dRatio(kDefaultRatio),
      m_nCount(-1),
      m_pOutside(new CKvOctaNode) {}

CKvOctaTree::~CKvOctaTree() {
  ClearNodes();
  delete m_pOutside;
}

void CKvOctaTree::ClearNodes() {
  // The root is allocated on its own, and its destructor does not follow children that belong to
  // the store, so the store can be taken down afterwards in any block order.
  delete m_pRoot;
  m_pRoot = nullptr;
  for (StoreBlock& block : m_store) {
    // Nodes were built by placement new, so their destructors are called by hand to return item
    // blocks to the pool. Only the first `used` slots hold nodes.
    for (size_t i = block.used; i > 0; --i) block.nodes[i - 1].~CKvOctaNode();
    platform::FreeLarge(block.nodes, block.capacity * sizeof(CKvOctaNode));
  }
  m_store.clear();
}

CKvOctaNode* CKvOctaTree::StoreEight() {
  // Capacities run 64, 128, 256 and so on up to kMaxStoreBlock. Growing m_store moves only the
  // block records, so nodes stay at their addresses.
  if (m_store.empty() || m_store.back().used + 8 > m_store.back().capacity) {
    const size_t capacity = m_store.empty() ? kFirstStoreBlock : std::min(2 * m_store.back().capacity, kMaxStoreBlock);
    // The record goes in before the memory is requested, so a failing push_back cannot leak a
    // block. If the allocation fails, the record is taken out again and the store is as before.
    m_store.push_back(StoreBlock{nullptr, capacity, 0});
    try {
      m_store.back().nodes = static_cast<CKvOctaNode*>(platform::AllocateLarge(capacity * sizeof(CKvOctaNode)));
    } catch (...) {
      m_store.pop_back();
      throw;
    }
  }
  StoreBlock& block = m_store.back();
  CKvOctaNode* eight = block.nodes + block.used;
  for (int i = 0; i < 8; ++i) new (eight + i) CKvOctaNode;
  block.used += 8;
  return eight;
}

void CKvOctaTree::Split(CKvOctaNode* node) { node->SetChildren(StoreEight(), false); }

CKvOctaTree::CKvOctaTree(const CKvOctaTree& other)
    : m_pRoot(nullptr),
      m_nMaxDepth(other.m_nMaxDepth),
      m_dRatio(other.m_dRatio),
      m_nCount(other.m_nCount),
      m_pOutside(new CKvOctaNode) {
  CopyFrom(other);
}

CKvOctaTree& CKvOctaTree::operator=(const CKvOctaTree& other) {
  if (&other != this) {
    m_nMaxDepth = other.m_nMaxDepth;
    m_dRatio = other.m_dRatio;
    m_nCount = other.m_nCount;
    CopyFrom(other);
  }
  return *this;
}

// Copies the shape and the item pointers, not the items. Children always come from this tree's own
// store, even where the source node owned its block.
void CKvOctaTree::CopyFrom(const CKvOctaTree& other) {
  ClearNodes();
  m_pOutside->m_aryData.Copy(other.m_pOutside->m_aryData);
  m_rootBox = other.m_rootBox;
  if (other.m_pRoot == nullptr) return;

  m_pRoot = new CKvOctaNode;
  m_pRoot->m_aryData.Copy(other.m_pRoot->m_aryData);
  std::vector<std::pair<const CKvOctaNode*, CKvOctaNode*>> stack{{other.m_pRoot, m_pRoot}};
  while (!stack.empty()) {
    const auto [src, dst] = stack.back();
    stack.pop_back();
    if (!src->HasChild()) continue;
    // The children must exist before the loop below can copy items into them.
    Split(dst);
    for (int i = 0; i < 8; ++i) {
      dst->m_pChild[i]->m_aryData.Copy(src->m_pChild[i]->m_aryData);
      stack.emplace_back(src->m_pChild[i], dst->m_pChild[i]);
    }
  }
}

void CKvOctaTree::Create(float xmin, float ymin, float zmin, float xmax, float ymax, float zmax, int depth,
                         float ratio) {
  m_nMaxDepth = depth;
  m_dRatio = ratio;
  CKvOctaBox box(xmin, ymin, zmin, xmax, ymax, zmax);
  const double w = box.Width(), l = box.Length(), h = box.Height();
  // For a 100 by 50 by 0 box and ratio 0.2, the margin is 0.1 and the growth is 20, 10 and 0.1.
  // Inflate puts half on each side, so a flat z at 0 becomes -0.05 to 0.05; without that, no item
  // could lie strictly inside.
  const double margin = kMinRootMargin * std::max({w, l, h});
  const double r = m_dRatio;
  box.Inflate(std::max(r * w, margin), std::max(r * l, margin), std::max(r * h, margin));
  ClearNodes();
  m_rootBox = box;
  m_pRoot = new CKvOctaNode;
  m_pOutside->m_aryData.RemoveAll();
}

CKvOctaNode* CKvOctaTree::Insert(void* item, float xmin, float ymin, float zmin, float xmax, float ymax,
                                 float zmax) {
  const CKvOctaBox box(xmin, ymin, zmin, xmax, ymax, zmax);
  // InsertNode increments before it compares, so the root is counted as depth 0.
  int depth = -1;
  CKvOctaNode* node = m_pRoot != nullptr ? InsertNode(m_pRoot, m_rootBox, item, box, depth) : nullptr;
  if (node != nullptr) return node;
  m_pOutside->AddData(item);
  return m_pOutside;
}

CKvOctaNode* CKvOctaTree::InsertNode(CKvOctaNode* node, CKvOctaBox nodeBox, void* item, const CKvOctaBox& box,
                                      int& depth) {
  // Only the starting box is tested here; further down, a child is entered only after its box
  // passed the same test.
  if (!box.IsInside(nodeBox)) return nullptr;
  for (;;) {
    ++depth;
    if (depth >= m_nMaxDepth) break;
    // Every node the item reaches above the maximum depth has its children, whether it goes on down or not.
    if (!node->HasChild()) Split(node);
    // The children's boxes in child order, each worked out only when the ones before it do not hold the item.
    const ChildSizes size(nodeBox, static_cast<float>(m_dRatio));
    int child = 0;
    CKvOctaBox childBox;
    for (; child < 8; ++child) {
      childBox = ChildBox(nodeBox, child, size);
      if (box.IsInside(childBox)) break;
    }
    // No child holds the item, because it is too large or touches or crosses a child's face, so it
    // stays in this node.
    if (child == 8) break;
    node = node->m_pChild[child];
    nodeBox = childBox;
  }
  node->AddData(item);
  return node;
}

void CKvOctaTree::Search(float xmin, float ymin, float zmin, float xmax, float ymax, float zmax,
                         CPtrArray& nodes) {
  const CKvOctaBox box(xmin, ymin, zmin, xmax, ymax, zmax);
  if (m_pRoot != nullptr) SearchNodes(m_pRoot, m_rootBox, box, nodes);
  // The root list has no usable box to test, so it is reported whenever it holds items.
  if (m_pOutside->HasData()) nodes.Add(m_pOutside);
}

void CKvOctaTree::SearchNodes(CKvOctaNode* node, const CKvOctaBox& nodeBox, const CKvOctaBox& box,
                              CPtrArray& nodes) {
  WalkWithBoxes(node, nodeBox, static_cast<float>(m_dRatio), [&](CKvOctaNode* n, const CKvOctaBox& b) {
    // Child boxes lie within their parent's for ratios from 0 to 1, so a miss here rules out the
    // whole subtree.
    if (!b.IsOverlaped(box)) return Walk::kPast;
    if (n->HasData()) nodes.Add(n);
    return Walk::kDown;
  });
}

void CKvOctaTree::GetBox(CArray<CKvOctaBox>& boxes) {
  if (m_pRoot != nullptr) GetBox(m_pRoot, m_rootBox, boxes);
}

void CKvOctaTree::GetBox(CKvOctaNode* node, const CKvOctaBox& nodeBox, CArray<CKvOctaBox>& boxes) {
  WalkWithBoxes(node, nodeBox, static_cast<float>(m_dRatio), [&](CKvOctaNode* n, const CKvOctaBox& b) {
    if (!n->HasChild()) boxes.Add(b);
    return Walk::kDown;
  });
}

CKvOctaBox CKvOctaTree::BoxOf(const CKvOctaNode* node) const {
  CKvOctaBox found;
  if (m_pRoot == nullptr || node == nullptr) return found;
  WalkWithBoxes(static_cast<const CKvOctaNode*>(m_pRoot), m_rootBox, static_cast<float>(m_dRatio),
                [&](const CKvOctaNode* n, const CKvOctaBox& b) {
                  // Nodes have no parent link, so the path cannot be rebuilt from the node; the
                  // walk compares addresses until it meets it.
                  if (n != node) return Walk::kDown;
                  found = b;
                  return Walk::kStop;
                });
  return found;
}

void CKvOctaTree::DrawGL() {
  if (m_pRoot == nullptr) return;
  // The saved groups cover the lighting and texture switches, point smoothing and the current
  // colour changed below.
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_POINT_BIT |
               GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_POINT_SMOOTH);
  glColor3f(0.0f, 1.0f, 0.0f);
  DrawGL(m_pRoot);
  glPopAttrib();
}

void CKvOctaTree::DrawGL(CKvOctaNode* node) {
  CArray<CKvOctaBox> leaves;
  GetBox(node, BoxOf(node), leaves);
  for (int i = 0; i < leaves.GetSize(); ++i) leaves[i].DrawMeGL();
}

}  // namespace OldType
