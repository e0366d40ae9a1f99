#pragma once

#include <array>
#include <memory>
#include <vector>

#include "meshwork/meshwork_export.h"
#include "meshwork/mesh_data.h"
#include "meshwork/points.h"
#include "meshwork/polyline.h"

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

    // ---- Constraint lines, outline and holes (delaunay_constraints.cpp) ----
    //
    // After every point is inserted, Delaunay forces each constraint segment in as a triangle edge (in the
    // order the segments were added), then deletes the triangles whose plan centroid lies inside a hole
    // line or outside the outline. Without constraints the triangulation is left exactly as it is.

    /// \brief Adds the points as vertices (through AddVertex, so they merge within 0.01) and each pair of
    /// consecutive points as a constraint segment; closed adds the segment from the last point to the first.
    /// \retval false fewer than 2 points (nothing added)
    bool AddSegYS(const std::vector<CKvPoint3d>& points, bool closed);
    /// \brief Adds a closed constraint line whose inside loses its triangles.
    /// \retval false fewer than 3 points (nothing added)
    bool AddHoleLine(const std::vector<CKvPoint3d>& points);
    /// \brief Adds a closed constraint line outside which no triangle stays. A second call replaces the
    /// outline's points; the segments of both calls stay.
    /// \retval false fewer than 3 points (nothing added)
    bool SetOutline(const std::vector<CKvPoint3d>& points);
    /// \brief Number of constraint segments the last Delaunay could not force in (or not wholly): a walk
    /// that found no triangle to cross, stopped before the segment's end, or whose side polygon could not be
    /// filled. The triangles crossed by such a piece are restored, so the mesh keeps no gap. 0 before any
    /// call and for segments whose two ends merged into one vertex.
    int FailedSegNum() const { return m_nSegFailed; }

protected:
    /// Forces one segment into the triangulation, piece by piece through vertices lying on it.
    void DealSegYS(const _sSeg* seg);

private:
    /// \brief One walk from a towards b, deleting the triangles the segment crosses.
    /// \param right, left  the two side polygons (counter-clockwise) on a true result
    /// \param next         where the next walk starts; null when the segment cannot go on
    /// \retval false the segment reached no crossing (already an edge, or a vertex lies on it) or the walk
    ///               stopped short (then next is null and the deleted triangles are restored)
    bool GetSegYsPoly(_sVertex* a, _sVertex* b, std::vector<_sVertex*>& right, std::vector<_sVertex*>& left,
                      _sVertex*& next);
    /// \brief The triangle across edge g-h of t when the plan segment (x1, y1)-(x2, y2) crosses that edge;
    /// t is then deleted. Null when g or h is null, there is no crossing, or no triangle lies across.
    _sTri* FindNextTri(_sTri* t, const _sVertex* g, const _sVertex* h, double x1, double y1, double x2,
                       double y2);
    /// \brief Fills a counter-clockwise vertex polygon with triangles by ear clipping.
    /// \retval false fewer than 3 vertices or no ear found (nothing added)
    bool TriPolyDelaunay(std::vector<_sVertex*>& polygon);
    /// Deletes t after noting its corners, so that a failed walk can put it back.
    void DelWalkTri(_sTri* t);
    /// Puts back the triangles the current walk deleted, after deleting those added from index first on.
    void RestoreWalkTris(size_t first);
    /// Runs the segment recovery and the hole and outline removal (between the commit of the
    /// triangulation and the removal of the super triangle).
    void DealConstraints();
    /// Deletes the triangles whose plan centroid lies inside a hole line or outside the outline.
    void RemoveHoleTris();

    std::vector<_sSeg> m_vecSeg;
    CKvPolyLine m_outline;
    std::vector<CKvPolyLine> m_vecHole;
    /// Corners of the triangles the current walk deleted, in deletion order.
    std::vector<std::array<_sVertex*, 3>> m_vecWalkDeleted;
    int m_nSegFailed = 0;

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
    /// freeing the internal triangulation before the users lists are made (packed into one block).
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
    /// Fewest points for which the locations of the next points run ahead of the insertions.
    int m_nRunAheadMin;

    std::unique_ptr<CMergeIndex> m_pMerge;
    std::unique_ptr<CWork> m_pWork;
};

}  // namespace TriMesh
