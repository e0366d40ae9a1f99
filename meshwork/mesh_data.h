#pragma once

#include <vector>

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"
#include "meshwork/triangle.h"

namespace TriMesh {

struct _sTri;
class CKvOctTree;

/// \brief Vertex node of a mesh: its position, its list position at the time it was appended, and every
/// triangle that uses it (once per corner occurrence, in the order they were attached).
struct _sVertex
{
    CKvPoint3d m_pt;
    /// Position in the vertex list when the vertex was appended (-1 before); never renumbered afterwards.
    int m_nIndex = -1;
    std::vector<_sTri*> m_vecTri;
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

private:
    friend class CKvDelaunay;
    friend class CKvMeshQuery;
    friend class CKvMeshTrans;
    friend class CKvMeshBoolean;
    /// Read access for consistency checks.
    friend class CKvMeshInspector;

    /// Frees every triangle node and the octree; every vertex keeps its node but loses its users.
    void ClearTriData();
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

    std::vector<_sVertex*> m_vecVertex;
    std::vector<_sTri*> m_vecTri;
    CKvOctTree* m_pOctTree;
    CKvPoint3d m_ptMax;
    CKvPoint3d m_ptMin;
};

}  // namespace TriMesh
