/*
 * Builds a binary tree of boxes once and then answers box and ray queries by walking it from the
 * root, skipping a subtree as soon as its box is missed. The constructor copies the face boxes,
 * sorts them along a space-filling curve, halves that order into leaves and gathers node boxes
 * from the leaves up. A hit passes through two tables: m_order leads from a leaf slot to an entry,
 * and m_ids from the entry to the caller's face index. Queries change no member.
 */
#include "scenecore/components/sb_face_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

// Spreads the low 10 bits of v so that two zero bits follow each.
uint64_t Spread(uint64_t v) {
  // For v = 5, binary 101, bit 0 stays and bit 2 moves to bit 6, giving 65.
  v &= 0x3FF;
  v = (v | (v << 16)) & 0x030000FF;
  v = (v | (v << 8)) & 0x0300F00F;
  v = (v | (v << 4)) & 0x030C30C3;
  v = (v | (v << 2)) & 0x09249249;
  return v;
}

// Whether the box meets `within` widened by `margin`.
bool Within(const CKVSBBound& b, const CKVSBBound& within, double margin) {
  // The comparisons are strict, so boxes that just touch the widened limits count as meeting.
  return !(b.maxX < within.minX - margin || b.minX > within.maxX + margin || b.maxY < within.minY - margin ||
           b.minY > within.maxY + margin || b.maxZ < within.minZ - margin || b.minZ > within.maxZ + margin);
}

}  // namespace

CKVSBFaceIndex::CKVSBFaceIndex(const std::vector<CKVSBFace*>& faces, const CKVSBBound* within, double margin) {
  std::size_t kept = faces.size();
  if (within != nullptr) {  // counted first, so that the arrays are made once at their size
    kept = 0;
    for (const CKVSBFace* f : faces) kept += Within(f->bound, *within, margin) ? 1 : 0;
  }
  m_boxes.reserve(kept);
  m_ids.reserve(kept);
  for (int i = 0; i < static_cast<int>(faces.size()); ++i) {
    const CKVSBBound& b = faces[i]->bound;
    if (within != nullptr && !Within(b, *within, margin)) continue;
    m_boxes.push_back(Box{{b.minX, b.minY, b.minZ}, {b.maxX, b.maxY, b.maxZ}});
    m_ids.push_back(i);
  }
  const int n = static_cast<int>(m_boxes.size());
  if (n == 0) return;
  Box all{{DBL_MAX, DBL_MAX, DBL_MAX}, {-DBL_MAX, -DBL_MAX, -DBL_MAX}};
  for (int i = 0; i < n; ++i) {
    const Box& box = m_boxes[i];
    for (int a = 0; a < 3; ++a) {
      // lo + hi is twice the box centre; the halving is left out because the scale below is taken
      // from the same doubled values.
      all.lo[a] = std::min(all.lo[a], box.lo[a] + box.hi[a]);
      all.hi[a] = std::max(all.hi[a], box.lo[a] + box.hi[a]);
    }
  }

  // Faces in Morton order of their box centres, so that neighbouring entries lie close together.
  std::vector<uint64_t, CKVSBLargeAllocator<uint64_t>> keys(m_boxes.size());
  double scale[3];
  // Maps each axis onto cells 0 to 1023: with sums from 2 to 12 the scale is 102.3, and a sum of 7
  // lands in cell 511. An axis on which all centres agree gets scale 0, which avoids dividing by
  // zero.
  for (int a = 0; a < 3; ++a) scale[a] = all.hi[a] > all.lo[a] ? 1023.0 / (all.hi[a] - all.lo[a]) : 0.0;
  for (int i = 0; i < n; ++i) {
    uint64_t code = 0;
    for (int a = 0; a < 3; ++a) {
      const double c = (m_boxes[i].lo[a] + m_boxes[i].hi[a] - all.lo[a]) * scale[a];
      // The clamp keeps rounding from passing 1023, which would lose its top bit in Spread.
      // Shifting by the axis number interleaves the three coordinates.
      code |= Spread(static_cast<uint64_t>(std::clamp(c, 0.0, 1023.0))) << a;
    }
    // The code fills the high half and the entry number the low half, so sorting whole keys orders
    // by position, settles equal codes by entry number and carries the entry along.
    keys[i] = (code << 32) | static_cast<uint64_t>(i);
  }
  std::sort(keys.begin(), keys.end());
  m_order.resize(m_boxes.size());
  for (int i = 0; i < n; ++i) m_order[i] = static_cast<int>(keys[i] & 0xFFFFFFFFu);

  // Halve the ranges top-down on an explicit stack; each node lists its parent so the boxes can be
  // gathered bottom-up afterwards (children always come after their parent).
  struct Task {
    int node, start, end;
  };
  // Halving a range of more than kLeafSize entries leaves at least two in each half, so there are at most
  // n / 2 leaves and fewer than n nodes.
  const std::size_t most = n <= kLeafSize ? 1 : static_cast<std::size_t>(n);
  m_nodes.reserve(most);
  m_nodes.push_back(Node{});
  std::vector<int, CKVSBLargeAllocator<int>> parent;
  parent.reserve(most);
  parent.push_back(-1);
  std::vector<Task> stack{{0, 0, n}};
  while (!stack.empty()) {
    const Task t = stack.back();
    stack.pop_back();
    if (t.end - t.start <= kLeafSize) {
      m_nodes[t.node].first = t.start;
      m_nodes[t.node].count = t.end - t.start;
      continue;
    }
    // Nine entries split into 4 and 5, and the 5 into 2 and 3: three leaves and five nodes.
    const int mid = (t.start + t.end) / 2;
    const int left = static_cast<int>(m_nodes.size());
    m_nodes.push_back(Node{});
    m_nodes.push_back(Node{});
    parent.push_back(t.node);
    parent.push_back(t.node);
    m_nodes[t.node].first = left;
    m_nodes[t.node].count = 0;
    stack.push_back({left, t.start, mid});
    stack.push_back({left + 1, mid, t.end});
  }
  // Inverted limits make the first box grown into a node replace them outright.
  for (Node& node : m_nodes) node.box = Box{{DBL_MAX, DBL_MAX, DBL_MAX}, {-DBL_MAX, -DBL_MAX, -DBL_MAX}};
  const auto grow = [](Box& into, const Box& b) {
    for (int a = 0; a < 3; ++a) {
      into.lo[a] = std::min(into.lo[a], b.lo[a]);
      into.hi[a] = std::max(into.hi[a], b.hi[a]);
    }
  };
  // Running backwards finishes both children before their parent's box is passed further up.
  for (int i = static_cast<int>(m_nodes.size()) - 1; i >= 0; --i) {
    Node& node = m_nodes[i];
    if (node.count > 0)
      for (int k = node.first; k < node.first + node.count; ++k) grow(node.box, m_boxes[m_order[k]]);
    if (parent[i] >= 0) grow(m_nodes[parent[i]].box, node.box);
  }
}

void CKVSBFaceIndex::FindBox(const CKVSBBound& q, double margin, std::vector<int>& out) const {
  out.clear();
  // An index that kept no faces has no root, so the walk from node 0 must not start.
  if (m_nodes.empty() || q.IsEmpty()) return;
  const double lo[3] = {q.minX - margin, q.minY - margin, q.minZ - margin};
  const double hi[3] = {q.maxX + margin, q.maxY + margin, q.maxZ + margin};
  // Widening the query once has the effect of widening every stored box, so node and face boxes
  // are compared as they are.
  const auto meets = [&](const Box& b) {
    for (int a = 0; a < 3; ++a)
      if (b.hi[a] < lo[a] || b.lo[a] > hi[a]) return false;
    return true;
  };
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const Node& node = m_nodes[stack.back()];
    stack.pop_back();
    if (!meets(node.box)) continue;
    if (node.count == 0) {
      stack.push_back(node.first);
      stack.push_back(node.first + 1);
      continue;
    }
    for (int k = node.first; k < node.first + node.count; ++k)
      if (meets(m_boxes[m_order[k]])) out.push_back(m_ids[m_order[k]]);
  }
  // The walk meets faces in tree order; sorting restores list order. Each entry belongs to one
  // leaf, so no index appears twice.
  std::sort(out.begin(), out.end());
}

void CKVSBFaceIndex::FindRay(const CGeoVertex& origin, const OldType::CGeoVector& dir, double margin,
                             std::vector<int>& out) const {
  out.clear();
  const double len = dir.Length();
  if (m_nodes.empty() || len == 0.0) return;
  const double o[3] = {origin.x, origin.y, origin.z};
  const double d[3] = {dir.x, dir.y, dir.z};
  // The ray parameter counts lengths of `dir`, so the margin is divided by that length: margin 1
  // with length 2 starts at -0.5.
  const double tStart = -margin / len;
  const auto meets = [&](const Box& b) { return RayMeets(b, o, d, tStart, margin); };
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const Node& node = m_nodes[stack.back()];
    stack.pop_back();
    if (!meets(node.box)) continue;
    if (node.count == 0) {
      stack.push_back(node.first);
      stack.push_back(node.first + 1);
      continue;
    }
    for (int k = node.first; k < node.first + node.count; ++k)
      if (meets(m_boxes[m_order[k]])) out.push_back(m_ids[m_order[k]]);
  }
  std::sort(out.begin(), out.end());
}

bool CKVSBFaceIndex::RayMeets(const Box& b, const double o[3], const double d[3], double tStart, double margin) {
  // Slab test of the ray against the box widened by the margin.
  double t0 = tStart, t1 = DBL_MAX;
  for (int a = 0; a < 3; ++a) {
    const double lo = b.lo[a] - margin, hi = b.hi[a] + margin;
    // A ray parallel to this slab never crosses its sides, so the origin alone decides, and the
    // division below is avoided.
    if (d[a] == 0.0) {
      if (o[a] < lo || o[a] > hi) return false;
      continue;
    }
    double ta = (lo - o[a]) / d[a], tb = (hi - o[a]) / d[a];
    // A negative direction reaches the high side first, so the two crossings are swapped into
    // entry and exit order.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// Shares RayMeets and its starting point with FindRay, so scanning boxes one by one applies the
// same face test as the tree.
int CKVSBFaceIndex::RayMeetsBox(const CKVSBBound& box, const CGeoVertex& origin, const OldType::CGeoVector& dir,
                                double margin) {
  const double len = dir.Length();
  if (len == 0.0) return 0;
  const Box b{{box.minX, box.minY, box.minZ}, {box.maxX, box.maxY, box.maxZ}};
  const double o[3] = {origin.x, origin.y, origin.z};
  const double d[3] = {dir.x, dir.y, dir.z};
  return RayMeets(b, o, d, -margin / len, margin) ? 1 : 0;
}
