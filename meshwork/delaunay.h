#pragma once

#include <memory>

#include "meshwork/meshwork_export.h"
#include "meshwork/mesh_data.h"
#include "meshwork/points.h"

namespace TriMesh {

/// \brief Delaunay triangulation of the plan positions of a mesh's vertices (Bowyer-Watson insertion into
/// a super triangle), written into a mesh that the caller owns.
///
/// Calling order: construct on a mesh, AddVertex for each point, Delaunay, destroy. Only x and y take part;
/// z is carried along in the vertices. Every triangle made runs counter-clockwise in plan. The three
/// corners of the super triangle stay in the mesh's vertex list without triangles, and the mesh's extent
/// takes them in.
///
/// The result does not depend on how a point is located: a point is inserted from the triangle a walk from
/// the first triangle of the list reaches, as the order rules of the mesh require (the triangles and their
/// list order are reproducible); a faster location is used only where it must give that same triangle.
class MESHWORK_API CKvDelaunay
{
public:
    /// Binds the triangulator to mesh (not owned).
    explicit CKvDelaunay(CKvMeshData& mesh);
    /// Leaves the mesh and its vertices alone.
    virtual ~CKvDelaunay();
    CKvDelaunay(const CKvDelaunay&) = delete;
    CKvDelaunay& operator=(const CKvDelaunay&) = delete;

    /// \brief Adds a point as a mesh vertex.
    ///
    /// A point within 0.01 in x and in y of an existing vertex is merged: the last such vertex in the list
    /// is returned and keeps its own coordinates (z too); MergedNum counts these calls. Otherwise a new
    /// vertex is appended and the mesh's extent widened.
    /// \return the list position of the vertex
    int AddVertex(const CKvPoint3d& p);

    /// \brief Replaces the mesh's triangles by the Delaunay triangulation of all its vertices.
    ///
    /// Exactly three vertices give their one triangle (counter-clockwise). A repeated call first removes the
    /// previous call's super-triangle corners from the vertex list (and takes them out of the extent), so it
    /// triangulates the same points again. The octree is rebuilt at the end, also after a failure.
    /// \retval true  at least one triangle results
    /// \retval false fewer than 3 vertices, three collinear vertices (twice the area below 2e-6), or no
    ///               triangle; the mesh then has no triangles
    bool Delaunay();

    /// Number of AddVertex calls that merged their point into an existing vertex.
    int MergedNum() const { return m_nMerged; }
    /// \brief Number of vertices the last Delaunay left without triangles (its super-triangle corners not
    /// counted): points whose location failed, that lay on a flat triangle, whose insertion would have made
    /// an invalid triangulation, or that lost all triangles with the super triangle. 0 before any call.
    int SkippedNum() const { return m_nSkipped; }

protected:
    /// Moves the mesh's vertices and extent by minus the centre shift (back false, after computing the
    /// shift from the extent's plan centre) or by plus it (back true). Nothing when there is no vertex.
    void TranslateCoord(bool back);
    /// Appends the super-triangle corners (through the 0.01 merge) and starts the triangulation with the
    /// super triangle. Meaningful only while Delaunay runs.
    void SetTriBound();
    /// \brief Inserts vertex index into the current triangulation. Meaningful only while Delaunay runs.
    /// \retval false the point was left out (no triangle found, flat triangle, or an insertion that would
    ///               break the triangulation)
    bool InsertPtIntoMesh(int index);

private:
    friend class CKvDelaunayInspector;
    struct CWork;
    struct CMergeIndex;

    /// True when the mesh has fewer than 3 vertices.
    bool IsNotMesh() const;
    /// Removes the corners of the previous call's super triangle and recomputes the extent.
    void DropOldSuperCorners();
    /// Appends the internal triangulation to the mesh's triangle list and users lists, in creation order,
    /// freeing the internal triangulation before the users lists grow.
    void CommitTriangulation();
    /// Deletes every triangle that has a super corner.
    void RemoveSuperTris();
    /// Counts the vertices left without triangles.
    void CountSkipped();

    bool m_bMerge;
    CKvMeshData& m_mesh;
    CKvPoint3d m_ptShift;
    _sVertex* m_pSuper[3];
    /// Positions of the super corners after the last call, to recognise them on a repeated call.
    CKvPoint3d m_ptSuper[3];

    int m_nMerged;
    int m_nSkipped;
    /// Location switches: m_bPlainWalk locates every point by the walk from the first triangle;
    /// m_nWalkLimit, when positive, replaces the step limit of that walk (the triangle count).
    bool m_bPlainWalk;
    int m_nWalkLimit;

    std::unique_ptr<CMergeIndex> m_pMerge;
    std::unique_ptr<CWork> m_pWork;
};

}  // namespace TriMesh
