#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"
#include "meshwork/triangle.h"

class CKvSeg3d;

namespace TriMesh {

struct _sTri;
class CKvOctTree;

/// \brief The triangles using one vertex, used like a vector of triangle nodes (size, index, iteration,
/// append, erase).
///
/// Its room either lies in a block the mesh fills for all its vertices at once (after a triangulation) or,
/// once the list outgrows that room or was never given any, on the heap, owned by the list. Clearing keeps
/// the room; the mesh takes its blocks back only after emptying every list that uses them.
class CKvTriList
{
public:
    using value_type = _sTri*;
    using iterator = _sTri**;
    using const_iterator = _sTri* const*;

    CKvTriList() : m_nCap(0), m_bOwned(0) {}
    CKvTriList(const CKvTriList& other) : CKvTriList() { Assign(other); }
    CKvTriList& operator=(const CKvTriList& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    ~CKvTriList() { Release(); }

    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    std::size_t capacity() const { return m_nCap; }
    _sTri*& operator[](std::size_t i) { return m_pData[i]; }
    _sTri* operator[](std::size_t i) const { return m_pData[i]; }
    _sTri*& back() { return m_pData[m_nSize - 1]; }
    iterator begin() { return m_pData; }
    iterator end() { return m_pData + m_nSize; }
    const_iterator begin() const { return m_pData; }
    const_iterator end() const { return m_pData + m_nSize; }

    void push_back(_sTri* t)
    {
        if (m_nSize == m_nCap)
            Grow(m_nCap < 4 ? 4 : 2 * static_cast<std::size_t>(m_nCap));
        m_pData[m_nSize++] = t;
    }
    void reserve(std::size_t n)
    {
        if (n > m_nCap)
            Grow(n);
    }
    /// Removes the entry at pos; the later ones move up one place.
    iterator erase(const_iterator pos)
    {
        const std::size_t i = static_cast<std::size_t>(pos - m_pData);
        for (std::size_t k = i + 1; k < m_nSize; ++k)
            m_pData[k - 1] = m_pData[k];
        --m_nSize;
        return m_pData + i;
    }
    /// Empties the list; its room is kept.
    void clear() { m_nSize = 0; }

    /// The entries as a vector (for comparisons and copies).
    std::vector<_sTri*> ToVector() const { return std::vector<_sTri*>(begin(), end()); }

private:
    friend class CKvMeshData;

    /// Moves the entries to room (cap entries, at least size) not owned by the list.
    void Rehome(_sTri** room, std::size_t cap)
    {
        for (std::size_t k = 0; k < m_nSize; ++k)
            room[k] = m_pData[k];
        const uint32_t n = m_nSize;
        Release();
        m_pData = room;
        m_nSize = n;
        m_nCap = static_cast<uint32_t>(cap);
    }
    /// Empties the list and lets its room go (freed when the list owns it).
    void Release()
    {
        if (m_bOwned)
            delete[] m_pData;
        m_pData = nullptr;
        m_nSize = 0;
        m_nCap = 0;
        m_bOwned = 0;
    }
    void Grow(std::size_t cap)
    {
        _sTri** room = new _sTri*[cap];
        Rehome(room, cap);
        m_bOwned = 1;
    }
    void Assign(const CKvTriList& other)
    {
        clear();
        reserve(other.m_nSize);
        for (std::size_t k = 0; k < other.m_nSize; ++k)
            m_pData[k] = other.m_pData[k];
        m_nSize = other.m_nSize;
    }

    _sTri** m_pData = nullptr;
    uint32_t m_nSize = 0;
    uint32_t m_nCap : 31;
    uint32_t m_bOwned : 1;
};

/// \brief Vertex node of a mesh: its position, its list position at the time it was appended, and every
/// triangle that uses it (once per corner occurrence, in the order they were attached).
struct _sVertex
{
    CKvPoint3d m_pt;
    /// Position in the vertex list when the vertex was appended (-1 before); never renumbered afterwards.
    int m_nIndex = -1;
    CKvTriList m_vecTri;
};

/// \brief Triangle node of a mesh: three corner vertices whose order is the orientation.
struct _sTri
{
    _sVertex* m_pVert[3] = {nullptr, nullptr, nullptr};
    /// Deletion mark of the mesh simplification; false otherwise.
    bool m_bMarked = false;

    /// Swaps corners 0 and 1.
    void Invert()
    {
        _sVertex* v = m_pVert[0];
        m_pVert[0] = m_pVert[1];
        m_pVert[1] = v;
    }
};

/// \brief Segment between two vertex nodes (a constraint segment of the triangulation, a boundary edge of
/// the queries). It does not own its vertices.
struct _sSeg
{
    _sVertex* m_pStart = nullptr;
    _sVertex* m_pEnd = nullptr;
};

/// \brief Triangle mesh: owns its vertex nodes, its triangle nodes and a loose octree of the triangles.
///
/// The vertex and triangle nodes are the mesh's own (they lie in blocks it keeps): they are made and freed
/// only through its functions, never with new or delete.
///
/// Adjacency is kept only in each vertex's list of the triangles using it. The extent covers every vertex
/// added through InputData or the triangulator and only grows until ClearAllData. The octree exists after
/// InputData, a triangulation or a rebuild; it files each triangle under the box its corners had when it
/// was filed. The triangulator, the queries, the editor and the booleans work on a caller's mesh as its
/// friends. A mesh cannot be copied; Clone makes a new one.
class MESHWORK_API CKvMeshData
{
public:
    /// Empty lists, no octree, extent maximum (-DBL_MAX, ...) and minimum (+DBL_MAX, ...).
    CKvMeshData();
    /// Frees every node and the octree.
    virtual ~CKvMeshData();
    CKvMeshData(const CKvMeshData&) = delete;
    CKvMeshData& operator=(const CKvMeshData&) = delete;

    /// Resets the extent, frees every vertex and triangle node and the octree.
    void ClearAllData();
    /// Number of triangles.
    unsigned TriNum() const { return static_cast<unsigned>(m_vecTri.size()); }
    /// \brief Positions of corners 0, 1, 2 of triangle number index.
    /// \retval false index is not below TriNum (a, b, c untouched)
    bool GetTriPts(unsigned index, CKvPoint3d& a, CKvPoint3d& b, CKvPoint3d& c) const;
    /// \brief List position of the last vertex whose position equals p (CompDouble on each coordinate).
    /// \return -1 when none
    int GetVertexIndex(const CKvPoint3d& p) const;
    /// \brief List position of the last vertex within 0.01 of p in x and in y (z ignored).
    /// \return -1 when none
    int GetVertexIndex2D(const CKvPoint3d& p) const;
    /// tris becomes one triangle per mesh triangle, in list order, corners in corner order.
    void OutputData(std::vector<CKvTri3d>& tris) const;
    /// \brief Appends the triangles (after ClearAllData when clear is set) and rebuilds the octree.
    ///
    /// Corners whose positions compare equal (CompDouble on each coordinate) share one vertex, also with the
    /// vertices already in the mesh (the last equal vertex in the list is taken); new vertices are appended
    /// in order of first use and widen the extent. A triangle with two equal corners keeps both references
    /// to the one vertex.
    void InputData(const std::vector<CKvTri3d>& tris, bool clear);
    /// \brief A new mesh on the heap, owned by the caller, holding the same triangles in the same order.
    ///
    /// Vertices without triangles are dropped, equal positions merged, vertices renumbered in order of first
    /// use; the clone's extent covers its used vertices only and it has a fresh octree.
    /// \return null when the mesh has neither vertices nor triangles; an empty mesh when it has vertices but
    ///         no triangles
    CKvMeshData* Clone() const;

    // ---- Simplification (mesh_simplify.cpp) ----

    /// \brief Removes degenerate, tiny and needle-shaped triangles in one pass.
    ///
    /// Every triangle is decided on the unchanged mesh (GetSimplifyType), then the decisions are applied in
    /// list order: a short edge (below tolerance, or folded back on itself) is collapsed by merging one end
    /// into the other; a thin triangle's apex is moved onto its long edge and the neighbour across that edge
    /// is split in two. Ends that lie on the constraint segments are not merged away. No edit turns a
    /// remaining triangle upside down, and a split over a neighbour that is already being replaced is not
    /// made. Marked triangles are deleted at the end, vertices without triangles removed and the octree
    /// rebuilt; the extent is kept.
    /// \param segments   constraint segments (only their ends and lines are used)
    /// \param tolerance  length in model units; 0 changes only repeated and exactly collinear corners
    void Simplify(const std::vector<CKvSeg3d>& segments, const double& tolerance);

private:
    /// Decides every triangle: each one with a decision has its mark cleared and is appended, with its code
    /// and point, to the three lists in triangle-list order.
    void GetAllSimplifyTri(const std::vector<CKvSeg3d>& segments, const double& tolerance,
                           std::vector<_sTri*>& tris, std::vector<int>& codes, std::vector<CKvPoint3d>& points) const;
    /// \brief Decision of one triangle (codes in mesh_simplify.cpp).
    /// \retval false null triangle, or nothing applies (code and point untouched)
    bool GetSimplifyType(_sTri*& triangle, const std::vector<CKvSeg3d>& segments, const double& tolerance,
                         int& code, CKvPoint3d& point) const;
    /// \brief True when moving from onto to (or onto position when to is null) turns none of from's other
    /// unmarked triangles (all but triangle and the other triangle on the edge from-to) upside down.
    /// \retval false triangle or from is null, or a normal would reverse
    bool IsCanSimplify(_sTri*& triangle, _sVertex*& from, _sVertex*& to, const CKvPoint3d& position) const;
    /// \brief Applies one decision to the triangle's current corners.
    /// \retval 0 the triangle is already marked, the code is unknown, or the edit is refused now (fold-over,
    ///           or a split over a marked neighbour); a refused triangle stays
    /// \retval 1 code -1: the triangle is marked for deletion
    /// \retval 2 a merge or split was made
    int SimplifyTri(_sTri* triangle, const int& code, const CKvPoint3d& point);
    /// Re-points every triangle of users (removed's own list, which ends empty) from removed to kept.
    void ReplaceVet(CKvTriList& users, _sVertex*& removed, _sVertex*& kept);
    /// \brief The first corner number whose vertex is neither a nor b.
    /// \retval -2 null triangle  \retval -3 a or b null  \retval -1 none
    int IndexDefaultPt(_sTri*& triangle, _sVertex*& a, _sVertex*& b) const;
    /// Erases the first occurrence of t (scanning from the front); nothing when absent.
    static void DelTriFromVec(CKvTriList& tris, const _sTri* t);

private:
    friend class CKvDelaunay;
    friend class CKvMeshQuery;
    friend class CKvMeshTrans;
    friend class CKvMeshBoolean;
    /// Read access for consistency checks.
    friend class CKvMeshInspector;

    /// Frees every triangle node and the octree; every vertex keeps its node but loses its users (and the
    /// room of its list).
    void ClearTriData();
    /// \brief Gives each vertex of the list room for uses[i] more users, all in one block, keeping its
    /// current users: the next uses[i] appends to vertex i need no allocation. The block is the mesh's until
    /// ClearTriData.
    void PackTriLists(const std::vector<int>& uses);
    /// Grows the extent to take in the vertex's position.
    void UpdateExtent(const _sVertex& v);
    /// Appends a new vertex at p whose index is the current vertex count; the extent is not changed.
    _sVertex* AppendVertex(const CKvPoint3d& p);
    /// \brief Creates the triangle (a, b, c), appends it to the triangle list and to the users of a, b and c
    /// in this order, and files it in the octree when there is one. No check for degenerate or repeated
    /// triangles; the extent is not changed.
    _sTri* AddTri(_sVertex* a, _sVertex* b, _sVertex* c);
    /// \brief Deletes t: removes it from the octree (under its current box) and its last occurrence from the
    /// users of corners 0, 1, 2; frees it when it is in the triangle list (later triangles move up one
    /// place). Null does nothing.
    void DelTri(_sTri* t);
    /// \brief The same as DelTri on each triangle of tris (repeats and nulls are ignored), in one pass over
    /// the triangle list.
    void DelTris(const std::vector<_sTri*>& tris);
    /// Frees the vertex node v and erases it from the vertex list when it is listed (the last occurrence);
    /// callers pass vertices without users.
    void DelVoidVet(const _sVertex* v);
    /// Frees and erases every vertex without users; the others keep their order and index fields.
    void DelVoidVet();
    /// \brief The triangle other than exclude that has both a and b as corners, the most recently attached
    /// one first (a's users scanned from the last, then b's users from the last).
    /// \return null when a or b is null or there is none
    _sTri* FindTriCoEdge(const _sVertex* a, const _sVertex* b, const _sTri* exclude) const;
    /// Replaces the octree by a new one over the extent (depth 8, looseness 0.2) holding every triangle in
    /// list order; no octree when there is no triangle.
    void ResetOctTree();
    /// Files t in the octree under its current box (no octree: nothing).
    void OctInsert(_sTri* t);
    /// Removes t from the octree under its current box (no octree: nothing).
    void OctRemove(const _sTri* t);

    /// \brief The triangle nodes of one mesh, carved from blocks of contiguous nodes. A freed node is reused
    /// by the next one made; the blocks go back only when every triangle is freed (ClearTriData).
    class CTriPool
    {
    public:
        CTriPool() = default;
        ~CTriPool() { Clear(); }
        CTriPool(const CTriPool&) = delete;
        CTriPool& operator=(const CTriPool&) = delete;
        /// A node with null corners, unmarked.
        _sTri* New();
        /// Takes a node made by New back.
        void Free(_sTri* t);
        /// Makes room for n more nodes in one block, so that the next n New calls lie side by side.
        void Reserve(std::size_t n);
        /// Frees every block; callers make sure no node is in use.
        void Clear();

    private:
        std::vector<_sTri*> m_blocks;
        _sTri* m_pFree = nullptr;  ///< freed nodes, chained through corner 0
        _sTri* m_pNext = nullptr;  ///< next unused node of the last block
        _sTri* m_pEnd = nullptr;   ///< end of the last block
    };

    /// \brief The vertex nodes of one mesh, carved from blocks. A freed node is reused by the next one made;
    /// the blocks go back when the mesh is cleared.
    class CVertPool
    {
    public:
        CVertPool() = default;
        ~CVertPool() { Clear(); }
        CVertPool(const CVertPool&) = delete;
        CVertPool& operator=(const CVertPool&) = delete;
        /// A new vertex node (default fields).
        _sVertex* New();
        /// Destroys a node made by New and takes it back.
        void Free(_sVertex* v);
        /// Frees every block; callers have freed every node first.
        void Clear();

    private:
        union Slot;
        std::vector<Slot*> m_blocks;
        Slot* m_pFree = nullptr;
        Slot* m_pNext = nullptr;
        Slot* m_pEnd = nullptr;
        std::size_t m_nMade = 0;  ///< nodes carved so far, to size the next block
    };

    std::vector<_sVertex*> m_vecVertex;
    std::vector<_sTri*> m_vecTri;
    CVertPool m_vertPool;
    /// Blocks of room for the vertices' triangle lists (PackTriLists).
    std::vector<_sTri**> m_listBlocks;
    CTriPool m_triPool;
    CKvOctTree* m_pOctTree;
    CKvPoint3d m_ptMax;
    CKvPoint3d m_ptMin;
};

}  // namespace TriMesh
