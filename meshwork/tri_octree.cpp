/*
 * Indexes triangle pointers by bounding box in a tree of overlapping cells. Insert and InsertBatch
 * grow the tree on demand: they create a node's eight children when needed, let FirstChildHolding
 * choose one, and file the item where no child holds its box or the maximum depth is reached.
 * Remove finds an item by repeating that choice, so it needs the box the item was filed under. A
 * node keeps two boxes: the cell, which steers descent and search, and the item box, which
 * HasDataIn and GetOverlapData also test. Create must come first, since without a root nothing is
 * filed or found.
 */
#include "meshwork/tri_octree.h"

#include <algorithm>
#include <cassert>
#include <cfloat>

namespace TriMesh {

// ---- CKvOctBox ----

CKvOctBox::CKvOctBox()
    : m_minX(DBL_MAX), m_minY(DBL_MAX), m_minZ(DBL_MAX), m_maxX(-DBL_MAX), m_maxY(-DBL_MAX), m_maxZ(-DBL_MAX)
{
}

CKvOctBox::CKvOctBox(double minX, double minY, double minZ, double maxX, double maxY, double maxZ)
    : m_minX(minX), m_minY(minY), m_minZ(minZ), m_maxX(maxX), m_maxY(maxY), m_maxZ(maxZ)
{
}

CKvOctBox& CKvOctBox::operator=(const CKvOctBox& other)
{
    if (this != &other)
        Set(other.m_minX, other.m_minY, other.m_minZ, other.m_maxX, other.m_maxY, other.m_maxZ);
    return *this;
}

void CKvOctBox::Set(double minX, double minY, double minZ, double maxX, double maxY, double maxZ)
{
    m_minX = minX;
    m_minY = minY;
    m_minZ = minZ;
    m_maxX = maxX;
    m_maxY = maxY;
    m_maxZ = maxZ;
}

bool CKvOctBox::IsValid() const
{
    // The comparisons are strict, so a box that is flat on one axis, such as z from 2 to 2, is not
    // valid, and neither is a default box.
    return m_minX < m_maxX && m_minY < m_maxY && m_minZ < m_maxZ;
}

void CKvOctBox::Inflate(double dx, double dy, double dz)
{
    m_minX -= dx / 2;
    m_minY -= dy / 2;
    m_minZ -= dz / 2;
    m_maxX += dx / 2;
    m_maxY += dy / 2;
    m_maxZ += dz / 2;
}

void CKvOctBox::Split(CKvOctBox boxes[8], double looseness) const
{
    // For a cell from 0 to 10 in x and looseness 0.2, hx is 10 * 1.2 * 0.5 = 6: the low children
    // span 0 to 6, the high ones 4 to 10, and they share a strip 2 wide.
    const double hx = Width() * (1 + looseness) * 0.5;
    const double hy = Length() * (1 + looseness) * 0.5;
    const double hz = Height() * (1 + looseness) * 0.5;
    // Low and high ranges on each axis; every child takes one of each.
    const double lx0 = m_minX, lx1 = m_minX + hx, ux0 = m_maxX - hx, ux1 = m_maxX;
    const double ly0 = m_minY, ly1 = m_minY + hy, uy0 = m_maxY - hy, uy1 = m_maxY;
    const double lz0 = m_minZ, lz1 = m_minZ + hz, uz0 = m_maxZ - hz, uz1 = m_maxZ;
    // FirstChildHolding derives child indexes from this same numbering without reading the boxes,
    // so the order must change in both places or in neither.
    boxes[0].Set(lx0, ly0, uz0, lx1, ly1, uz1);
    boxes[1].Set(lx0, uy0, uz0, lx1, uy1, uz1);
    boxes[2].Set(ux0, uy0, uz0, ux1, uy1, uz1);
    boxes[3].Set(ux0, ly0, uz0, ux1, ly1, uz1);
    boxes[4].Set(lx0, ly0, lz0, lx1, ly1, lz1);
    boxes[5].Set(lx0, uy0, lz0, lx1, uy1, lz1);
    boxes[6].Set(ux0, uy0, lz0, ux1, uy1, lz1);
    boxes[7].Set(ux0, ly0, lz0, ux1, ly1, lz1);
}

bool CKvOctBox::IsInside(const CKvOctBox& other) const
{
    // An inverted default box passes this test against any box with finite limits, because its
    // minimum is DBL_MAX and its maximum -DBL_MAX.
    return m_minX >= other.m_minX && m_minY >= other.m_minY && m_minZ >= other.m_minZ && m_maxX <= other.m_maxX &&
           m_maxY <= other.m_maxY && m_maxZ <= other.m_maxZ;
}

bool CKvOctBox::IsOverlaped(const CKvOctBox& other) const
{
    if (m_minX > other.m_maxX || m_maxX < other.m_minX)
        return false;
    if (m_minY > other.m_maxY || m_maxY < other.m_minY)
        return false;
    if (m_minZ > other.m_maxZ || m_maxZ < other.m_minZ)
        return false;
    return true;
}

// ---- CKvOctNode ----

CKvOctNode::CKvOctNode()
{
    // HasChild reads the first pointer and Clear deletes all eight, so they must be null before
    // either runs.
    std::fill(m_pChild, m_pChild + 8, nullptr);
}

CKvOctNode::~CKvOctNode()
{
    Clear();
}

CKvOctNode* CKvOctNode::CreateNode(const CKvOctBox& box)
{
    CKvOctNode* node = new CKvOctNode;
    node->m_box = box;
    return node;
}

void CKvOctNode::CreateSubNode(double looseness)
{
    for (CKvOctNode*& child : m_pChild) {
        // Deleting a child takes its whole subtree and item lists with it, but not the triangles;
        // node pointers obtained earlier from that subtree dangle.
        delete child;
        child = nullptr;
    }
    CKvOctBox boxes[8];
    m_box.Split(boxes, looseness);
    for (int i = 0; i < 8; ++i)
        m_pChild[i] = CreateNode(boxes[i]);
}

void CKvOctNode::UpdateDataBox(const CKvOctBox& box)
{
    // The item box starts inverted, so the first box is taken over unchanged: min(DBL_MAX, 3) is
    // 3. It only ever grows; RemoveData and ClearData leave it as it is, so it may be larger than
    // the items still present.
    m_dataBox.m_minX = std::min(m_dataBox.m_minX, box.m_minX);
    m_dataBox.m_minY = std::min(m_dataBox.m_minY, box.m_minY);
    m_dataBox.m_minZ = std::min(m_dataBox.m_minZ, box.m_minZ);
    m_dataBox.m_maxX = std::max(m_dataBox.m_maxX, box.m_maxX);
    m_dataBox.m_maxY = std::max(m_dataBox.m_maxY, box.m_maxY);
    m_dataBox.m_maxZ = std::max(m_dataBox.m_maxZ, box.m_maxZ);
}

void CKvOctNode::RemoveData(const _sTri* item)
{
    // Testing i before decrementing it lets the unsigned index reach 0 and stop without wrapping
    // around. An empty list skips the loop.
    for (size_t i = m_vecItem.size(); i-- > 0;) {
        if (m_vecItem[i] == item) {
            m_vecItem.erase(m_vecItem.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void CKvOctNode::Clear()
{
    m_vecItem.clear();
    // The depth of a tree is bounded by its maximum depth (nine levels for a mesh), so the recursion of
    // the child destructors stays shallow.
    for (CKvOctNode*& child : m_pChild) {
        delete child;
        child = nullptr;
    }
}

// ---- CKvOctTree ----

namespace {

// These values hold until Create replaces them with its own arguments.
constexpr int kDefaultDepth = 10;
constexpr double kDefaultLooseness = 0.2;

// Index of the first child (in the order 0 to 7) whose cell holds box, or -1. The children share their
// low and high ranges per axis; they are computed here from the node's cell exactly as Split computes
// them, so the six range tests need not read the children.
int FirstChildHolding(const CKvOctNode& node, const CKvOctBox& box, double looseness)
{
    // The node must already have its children, because the assertion at the end reads the chosen
    // one; callers create them or check HasChild first.
    const CKvOctBox& b = node.m_box;
    const double hx = b.Width() * (1 + looseness) * 0.5;
    const double hy = b.Length() * (1 + looseness) * 0.5;
    const double hz = b.Height() * (1 + looseness) * 0.5;
    // With a cell from 0 to 10 and looseness 0.2, a box from 4.5 to 5.5 is both low and high, one
    // from 7 to 8 is high only, and one from 3 to 7 is neither, which keeps the item in this node.
    const bool lowX = box.m_minX >= b.m_minX && box.m_maxX <= b.m_minX + hx;
    const bool highX = box.m_minX >= b.m_maxX - hx && box.m_maxX <= b.m_maxX;
    if (!lowX && !highX)
        return -1;
    const bool lowY = box.m_minY >= b.m_minY && box.m_maxY <= b.m_minY + hy;
    const bool highY = box.m_minY >= b.m_maxY - hy && box.m_maxY <= b.m_maxY;
    if (!lowY && !highY)
        return -1;
    const bool lowZ = box.m_minZ >= b.m_minZ && box.m_maxZ <= b.m_minZ + hz;
    const bool highZ = box.m_minZ >= b.m_maxZ - hz && box.m_maxZ <= b.m_maxZ;
    if (!lowZ && !highZ)
        return -1;
    // Children 0-3 (high z) come before 4-7; within each group the plan order is (low x, low y),
    // (low x, high y), (high x, high y), (high x, low y).
    const int group = highZ ? 0 : 4;
    int child;
    // Where both ranges hold the box, the lower index wins: low y first on the low x side (0
    // before 1), high y first on the high x side (2 before 3). A box high in x, in both y ranges
    // and low in z gives 4 + 2 = 6. Insertion and removal must break ties alike, or Remove would
    // look in the wrong node.
    if (lowX)
        child = group + (lowY ? 0 : 1);
    else
        child = group + (highY ? 2 : 3);
    assert(box.IsInside(node.m_pChild[child]->m_box));
    return child;
}

void SearchNodes(CKvOctNode* node, const CKvOctBox& box, std::vector<CKvOctNode*>& out)
{
    // Child cells lie within their parent's cell, so a miss here rules out the whole subtree.
    if (!node->m_box.IsOverlaped(box))
        return;
    // Only the cell has been tested, so a node is reported even if its own items all miss the box.
    if (node->HasData())
        out.push_back(node);
    if (node->HasChild()) {
        for (CKvOctNode* child : node->m_pChild)
            SearchNodes(child, box, out);
    }
}

bool HasDataInNode(const CKvOctNode* node, const CKvOctBox& box)
{
    if (!node->m_box.IsOverlaped(box))
        return false;
    // The item box covers all items of the node together, so it may meet the box in a gap between
    // them. The answer can therefore be a false yes, but not a false no.
    if (node->HasData() && node->m_dataBox.IsOverlaped(box))
        return true;
    if (!node->HasChild())
        return false;
    for (const CKvOctNode* child : node->m_pChild) {
        if (HasDataInNode(child, box))
            return true;
    }
    return false;
}

void PruneNodes(CKvOctNode* node, const CKvOctTree& other)
{
    // IsValid screens out the inverted box of a node that never received an item. A node whose
    // items all lie flat in one axis plane also fails it and keeps its items.
    if (node->m_dataBox.IsValid() && !other.HasDataIn(node->m_dataBox))
        node->ClearData();
    // The item box covers only the items filed in this node, so the children are tested on their
    // own whether or not this list was emptied.
    if (node->HasChild()) {
        for (CKvOctNode* child : node->m_pChild)
            PruneNodes(child, other);
    }
}

void GatherItems(const CKvOctNode* node, std::vector<_sTri*>& items)
{
    items.insert(items.end(), node->m_vecItem.begin(), node->m_vecItem.end());
    if (node->HasChild()) {
        for (const CKvOctNode* child : node->m_pChild)
            GatherItems(child, items);
    }
}

}  // namespace

CKvOctTree::CKvOctTree() : m_pRoot(nullptr), m_nMaxDepth(kDefaultDepth), m_dLooseness(kDefaultLooseness) {}

CKvOctTree::~CKvOctTree()
{
    delete m_pRoot;
}

void CKvOctTree::Create(double minX, double minY, double minZ, double maxX, double maxY, double maxZ, int depth,
                        double looseness)
{
    m_nMaxDepth = depth;
    m_dLooseness = looseness;
    CKvOctBox box(minX, minY, minZ, maxX, maxY, maxZ);
    // The three extents are computed before Inflate changes the box. A width from 0 to 10 with
    // looseness 0.2 grows by 2 in total, to -1 to 11.
    box.Inflate(looseness * box.Width(), looseness * box.Length(), looseness * box.Height());
    // The old tree goes with all its nodes, so node pointers returned earlier by Insert or Search
    // must no longer be used.
    delete m_pRoot;
    m_pRoot = CKvOctNode::CreateNode(box);
}

CKvOctNode* CKvOctTree::InsertNode(CKvOctNode* node, _sTri* item, const CKvOctBox& box, int level)
{
    if (!box.IsInside(node->m_box))
        return nullptr;
    // The child FirstChildHolding picks holds the box by construction, so only the first cell is tested.
    for (;;) {
        // Insert passes -1, so the root counts as level 0. With a maximum depth of 2 the item
        // descends at levels 0 and 1 and stops at level 2, two cells below the root.
        ++level;
        if (level >= m_nMaxDepth)
            break;
        // All eight children are made before it is known whether one holds the box, so a node may
        // have children although the item stays in it.
        if (!node->HasChild())
            node->CreateSubNode(m_dLooseness);
        const int child = FirstChildHolding(*node, box, m_dLooseness);
        if (child < 0)
            break;
        node = node->m_pChild[child];
    }
    node->AddData(item);
    node->UpdateDataBox(box);
    return node;
}

CKvOctNode* CKvOctTree::Insert(_sTri* item, double minX, double minY, double minZ, double maxX, double maxY,
                               double maxZ)
{
    if (!m_pRoot)
        return nullptr;
    return InsertNode(m_pRoot, item, CKvOctBox(minX, minY, minZ, maxX, maxY, maxZ), -1);
}

void CKvOctTree::InsertBatch(_sTri* const* items, const CKvOctBox* boxes, std::size_t n)
{
    if (!m_pRoot || n == 0)
        return;
    // Per item: the node reached so far, null once the item has stopped (or when it is not filed at all).
    std::vector<CKvOctNode*> at(n);
    // The final node of each item; it stays null for an item whose box is not inside the root
    // cell, and the last loop skips that item.
    std::vector<CKvOctNode*> home(n, nullptr);
    size_t moving = 0;
    for (size_t i = 0; i < n; ++i) {
        at[i] = boxes[i].IsInside(m_pRoot->m_box) ? m_pRoot : nullptr;
        if (at[i])
            ++moving;
    }
    // All moving items stand at the same depth, counted as InsertNode counts it (the root is 0): an item
    // stops where the depth reaches the maximum or no child holds its box.
    for (int level = 0; moving > 0; ++level) {
        for (size_t i = 0; i < n; ++i) {
            CKvOctNode* node = at[i];
            if (!node)
                continue;
            // This limit also ends the outer loop: when level reaches the maximum depth, every
            // item still moving stops in that round.
            if (level >= m_nMaxDepth) {
                home[i] = node;
                at[i] = nullptr;
                --moving;
                continue;
            }
            // The first item to reach a node creates the children; later items in the same round
            // find them in place.
            if (!node->HasChild())
                node->CreateSubNode(m_dLooseness);
            const int child = FirstChildHolding(*node, boxes[i], m_dLooseness);
            if (child < 0) {
                home[i] = node;
                at[i] = nullptr;
                --moving;
                continue;
            }
            at[i] = node->m_pChild[child];
#if defined(__GNUC__)
            // Only a hint to the processor; the result is the same without it.
            __builtin_prefetch(at[i]);  // read by this item's next step, after the other items' steps
#endif
        }
    }
    // Filing in index order gives each node its items in the order that single Insert calls would.
    for (size_t i = 0; i < n; ++i) {
        if (!home[i])
            continue;
        home[i]->AddData(items[i]);
        home[i]->UpdateDataBox(boxes[i]);
    }
}

void CKvOctTree::Remove(const _sTri* item, double minX, double minY, double minZ, double maxX, double maxY,
                        double maxZ)
{
    if (!m_pRoot)
        return;
    const CKvOctBox box(minX, minY, minZ, maxX, maxY, maxZ);
    CKvOctNode* node = m_pRoot;
    // This follows the path of InsertNode without counting levels: nodes at the maximum depth
    // never get children, so the descent ends there by itself.
    while (box.IsInside(node->m_box)) {
        // A childless node is either at the maximum depth or has never had an item pass through;
        // in the second case RemoveData finds nothing.
        if (!node->HasChild()) {
            node->RemoveData(item);
            return;
        }
        const int child = FirstChildHolding(*node, box, m_dLooseness);
        if (child < 0) {
            node->RemoveData(item);
            return;
        }
        node = node->m_pChild[child];
    }
}

void CKvOctTree::Search(double minX, double minY, double minZ, double maxX, double maxY, double maxZ,
                        std::vector<CKvOctNode*>& nodes) const
{
    if (m_pRoot)
        SearchNodes(m_pRoot, CKvOctBox(minX, minY, minZ, maxX, maxY, maxZ), nodes);
}

void CKvOctTree::Search2D(double minX, double minY, double maxX, double maxY, std::vector<CKvOctNode*>& nodes) const
{
    // The root is checked here as well as in Search because its z limits are read for the call.
    if (m_pRoot)
        Search(minX, minY, m_pRoot->m_box.m_minZ, maxX, maxY, m_pRoot->m_box.m_maxZ, nodes);
}

bool CKvOctTree::HasDataIn(const CKvOctBox& box) const
{
    return m_pRoot && HasDataInNode(m_pRoot, box);
}

void CKvOctTree::GetOverlapData(const CKvOctTree& other, std::vector<_sTri*>& items)
{
    if (!m_pRoot)
        return;
    // Pruning has to finish before gathering, since GatherItems takes whatever the lists still
    // hold. If other has no root, HasDataIn is false throughout and every node with a valid item
    // box is emptied.
    PruneNodes(m_pRoot, other);
    GatherItems(m_pRoot, items);
}

}  // namespace TriMesh
