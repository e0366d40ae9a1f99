#pragma once

// Loose octree in which a triangle mesh indexes its triangles by their bounding boxes. Internal to the mesh
// library: not exported.

#include <cstddef>
#include <vector>

namespace TriMesh {

struct _sTri;

/// \brief Axis-aligned box: minimum x, y, z, then maximum x, y, z.
///
/// A default box is empty (inverted): minimum +DBL_MAX and maximum -DBL_MAX on each axis.
class CKvOctBox
{
public:
    CKvOctBox();
    CKvOctBox(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
    CKvOctBox(const CKvOctBox& other) = default;
    CKvOctBox& operator=(const CKvOctBox& other);

    void Set(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
    /// True when the minimum lies strictly below the maximum on all three axes.
    bool IsValid() const;
    double Width() const { return m_maxX - m_minX; }
    double Length() const { return m_maxY - m_minY; }
    double Height() const { return m_maxZ - m_minZ; }
    /// Moves each minimum down and each maximum up by half of the given growth.
    void Inflate(double dx, double dy, double dz);
    /// \brief The eight loose child cells: each spans (1 + looseness) / 2 of this box on every axis and
    /// touches one of its corners. Children 0-3 lie at the top in z, 4-7 at the bottom; in plan each group
    /// runs (low x, low y), (low x, high y), (high x, high y), (high x, low y).
    void Split(CKvOctBox boxes[8], double looseness) const;
    /// True when this box lies in other (closed comparisons, so equal faces count).
    bool IsInside(const CKvOctBox& other) const;
    /// True unless the boxes are apart on some axis; touching boxes overlap.
    bool IsOverlaped(const CKvOctBox& other) const;

    double m_minX, m_minY, m_minZ;
    double m_maxX, m_maxY, m_maxZ;
};

/// \brief One cell of the tree: its box, the items filed here, eight children (all or none) and the box
/// covering the items filed here. The node owns its children, not its items.
class CKvOctNode
{
public:
    CKvOctNode();
    ~CKvOctNode();
    CKvOctNode(const CKvOctNode&) = delete;
    CKvOctNode& operator=(const CKvOctNode&) = delete;

    /// A new node (owned by the caller) whose cell is box.
    static CKvOctNode* CreateNode(const CKvOctBox& box);
    /// Creates the eight children from the loose split of the cell, deleting existing children first.
    void CreateSubNode(double looseness);
    bool HasChild() const { return m_pChild[0] != nullptr; }
    bool HasData() const { return !m_vecItem.empty(); }
    void AddData(_sTri* item) { m_vecItem.push_back(item); }
    /// Grows the item box to take in box.
    void UpdateDataBox(const CKvOctBox& box);
    /// Erases the last occurrence of item; nothing when it is absent.
    void RemoveData(const _sTri* item);
    /// Empties the item list; the item box is kept.
    void ClearData() { m_vecItem.clear(); }
    /// Empties the item list and deletes the children with their subtrees.
    void Clear();

    CKvOctBox m_box;
    std::vector<_sTri*> m_vecItem;
    CKvOctNode* m_pChild[8];
    CKvOctBox m_dataBox;
};

/// \brief Loose octree of triangle items filed under their boxes.
///
/// Items descend to the deepest cell (up to the maximum depth) that holds their box; cells overlap by the
/// looseness, so small items straddling a parent's mid-plane still descend. Searches return whole nodes:
/// callers read every item of a returned node and filter the items themselves.
class CKvOctTree
{
public:
    /// No root, maximum depth 10, looseness 0.2.
    CKvOctTree();
    ~CKvOctTree();
    CKvOctTree(const CKvOctTree&) = delete;
    CKvOctTree& operator=(const CKvOctTree&) = delete;

    /// \brief Makes a new, empty root over the box grown by looseness times its extent (half on each side).
    /// \param depth     deepest level an item may reach (the root is level 0)
    /// \param looseness overlap of the child cells
    void Create(double minX, double minY, double minZ, double maxX, double maxY, double maxZ, int depth,
                double looseness);
    /// \brief Files item under the box.
    /// \return the node that received it; null when there is no root or the box is not inside the root cell
    CKvOctNode* Insert(_sTri* item, double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
    /// \brief Files n items under their boxes, as n calls of Insert in order would (the same nodes, the
    /// same order of items in each node), but walking all of them down the tree one level at a time, so
    /// that the reads of the cells of different items overlap.
    void InsertBatch(_sTri* const* items, const CKvOctBox* boxes, std::size_t n);
    /// Removes item from the node that the same box leads to; nothing when it is not there.
    void Remove(const _sTri* item, double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
    /// Appends every node that holds items and whose cell meets the box, depth first (a node before its
    /// children, children 0 to 7).
    void Search(double minX, double minY, double minZ, double maxX, double maxY, double maxZ,
                std::vector<CKvOctNode*>& nodes) const;
    /// Search with the plan box spanning the root's whole height.
    void Search2D(double minX, double minY, double maxX, double maxY, std::vector<CKvOctNode*>& nodes) const;
    /// True when some node whose cell meets box holds items whose item box meets box.
    bool HasDataIn(const CKvOctBox& box) const;
    /// \brief Empties, in this tree, the item lists of the nodes whose items cannot meet anything of other,
    /// then appends the remaining items of this tree to items (depth first).
    ///
    /// The pruning is permanent: the caller rebuilds the tree afterwards.
    void GetOverlapData(const CKvOctTree& other, std::vector<_sTri*>& items);

    const CKvOctNode* Root() const { return m_pRoot; }
    int MaxDepth() const { return m_nMaxDepth; }
    double Looseness() const { return m_dLooseness; }

private:
    CKvOctNode* InsertNode(CKvOctNode* node, _sTri* item, const CKvOctBox& box, int level);

    CKvOctNode* m_pRoot;
    int m_nMaxDepth;
    double m_dLooseness;
};

}  // namespace TriMesh
