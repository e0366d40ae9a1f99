#pragma once

#include <vector>

#include "meshwork/mesh_data.h"
#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"
#include "meshwork/polyline.h"
#include "meshwork/segment.h"
#include "meshwork/triangle.h"

namespace TriMesh {

/// \brief Questions about a caller's mesh: boundary loops, triangles near a point, along a segment or
/// inside a plan polygon, surface height, draping of plan polylines, the triangle under a point, and
/// inside/outside tests against a closed mesh.
///
/// The query reads the mesh's current state, except for the boundary loops: they are formed at the first
/// outline request and kept for the life of the query object (make a new query after changing the mesh).
/// The candidate searches go through the mesh's octree; on a mesh without one (no triangles, or triangles
/// added without a rebuild) they find nothing, and every answer built on them reports that nothing was
/// found.
class MESHWORK_API CKvMeshQuery
{
public:
    /// Result of the hit tests against a closed mesh.
    enum eTriHitMesh
    {
        /// no triangle, or no triangle hit
        eNoAnswer = 0,
        eOutside = 1,
        eInside = 2,
        /// on the surface, facing the same way as the given normal
        eOnSame = 3,
        /// on the surface, facing the other way, at right angles, or with no normal given
        eOnOpposite = 4
    };

    /// Binds the query to mesh (not owned).
    explicit CKvMeshQuery(const CKvMeshData& mesh);
    virtual ~CKvMeshQuery();
    CKvMeshQuery(const CKvMeshQuery&) = delete;
    CKvMeshQuery& operator=(const CKvMeshQuery&) = delete;

    /// \brief The boundary loop of largest absolute plan area (the first on ties, the first loop when every
    /// area is 0, as for open chains).
    /// \retval false the mesh has no boundary edge (outline untouched)
    bool GetOutline(CKvPolyLine& outline);
    /// \brief Every boundary loop: edges used by one triangle, chained. With counter-clockwise triangles the
    /// outer loops run counter-clockwise and hole loops clockwise; a chain that does not close is returned
    /// open.
    /// \retval false the mesh has no boundary edge (loops untouched)
    bool GetOutline(std::vector<CKvPolyLine>& loops);
    /// \brief Drapes the plan polyline onto the surface: the pieces of the triangles cut by the vertical
    /// walls over its segments (the closing one too when closed), a piece met twice kept once.
    /// \retval false fewer than 2 points (pieces untouched)
    bool GetMapPolyline(const std::vector<CKvPoint3d>& points, bool closed, std::vector<CKvSeg3d>& pieces) const;
    /// \brief The draped pieces chained into polylines.
    /// \retval false fewer than 2 points, or the pieces could not be chained (fewer than two pieces); lines
    ///               is then left empty (or untouched for fewer than 2 points)
    bool GetMapPolyline(const std::vector<CKvPoint3d>& points, bool closed, std::vector<CKvPolyLine>& lines) const;
    /// \brief Height of the surface at (x, y): the highest triangle met by the vertical line there.
    /// \retval false no triangle is met (z untouched)
    bool GetMapPoint(double x, double y, double& z) const;
    /// \brief Where p lies against a closed mesh whose triangles run counter-clockwise seen from outside.
    /// A point on the surface gives eOnOpposite.
    eTriHitMesh HitTestPt(const CKvPoint3d& p) const;
    /// \brief Where the triangle a b c lies against a closed mesh, judged at its centroid with its normal:
    /// eOnSame or eOnOpposite when it lies on a face facing the same or the other way.
    /// \return eNoAnswer also for a degenerate triangle
    eTriHitMesh HitTestTri(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c) const;
    /// \brief The triangle under p in plan (inside, on an edge or at a corner), among the triangles whose
    /// box meets a 1e-6 box around p in all three coordinates (so p's z must lie on the surface; for a plan
    /// triangulation at z = 0, pass z = 0). On a shared edge the first candidate wins.
    /// \retval false none (tri untouched)
    bool FindTriIncludePt(const CKvPoint3d& p, CKvTri3d& tri) const;

protected:
    /// \brief Candidate triangles near p: every item of the octree nodes meeting the 1e-6 box around p
    /// (spatial) or the plan box (x, y only). Nodes in search order, items of a node from the last to the
    /// first; tris is emptied first. Candidates are a superset: no exact test is made.
    void FindTriByPos(CKvPoint3d p, std::vector<_sTri*>& tris, bool spatial) const;
    /// Candidates as FindTriByPos for the box of the segment a-b.
    void FindTriBySeg(const CKvPoint3d& a, const CKvPoint3d& b, std::vector<_sTri*>& tris) const;
    /// \brief The triangles whose plan centroid lies strictly inside the plan polygon (a centroid on the
    /// boundary does not count), in candidate order.
    /// \retval false fewer than 3 points (tris untouched), or no octree node meets the polygon's box
    bool GetTrisInMapPolygon(const std::vector<CKvPoint3d>& polygon, std::vector<_sTri*>& tris) const;

private:
    /// Boundary edges as new edge records owned by the caller, each in its triangle's direction, in the
    /// order of the slots they took; edges is left as it was when the mesh has no triangle.
    void GetSegsOfMesh(std::vector<_sSeg*>& edges) const;
    /// Fills the outline cache.
    void FormOutline();
    /// Appends the draped pieces of one plan segment (pieces already listed, in either direction, skipped).
    void GetMapLineSeg(const CKvPoint3d& a, const CKvPoint3d& b, std::vector<CKvSeg3d>& pieces) const;
    /// \brief Chains edges into polylines of vertex positions; loops is emptied first.
    /// \retval false no edge
    bool LinkPtrSegs(const std::vector<_sSeg*>& edges, std::vector<CKvPolyLine>& loops) const;
    /// Hit test with the facing normal of the triangle tested (zero: no facing).
    eTriHitMesh HitTestPt(const CKvPoint3d& p, const CGeoVector& normal) const;
    /// Every item of the nodes found, node by node, each node's items from the last.
    void CollectCandidates(double minX, double minY, double minZ, double maxX, double maxY, double maxZ, bool plan,
                           std::vector<_sTri*>& tris) const;

    const CKvMeshData& m_mesh;
    std::vector<CKvPolyLine> m_vecOutline;
};

}  // namespace TriMesh
