#pragma once

#include <vector>

#include "meshwork/mesh_data.h"
#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"

namespace meshwork {
class CExactVertexIndex;
}

namespace TriMesh {

/// \brief Edits a caller's mesh in place: inserts a 3D segment by splitting the triangles it crosses or
/// lies on, and cuts the mesh with a plan polygon (digging a hole, or clipping the mesh to the polygon).
///
/// New split points become vertices through the mesh's exact look-up (an equal vertex is reused, otherwise
/// one is appended; the extent is not widened); new triangles keep the orientation of the triangle they
/// replace. Every edit leaves the lists, the users and the octree consistent. The candidate searches need
/// the mesh's octree (built by InputData or a triangulation); without one nothing is split or cut.
class MESHWORK_API CKvMeshTrans
{
public:
    /// Binds the editor to mesh (not owned).
    explicit CKvMeshTrans(CKvMeshData& mesh);
    virtual ~CKvMeshTrans();
    CKvMeshTrans(const CKvMeshTrans&) = delete;
    CKvMeshTrans& operator=(const CKvMeshTrans&) = delete;

    /// \brief Splits the triangles met by the segment a-b so that its pieces become mesh edges: a triangle
    /// crossed at one point is split there, a triangle in whose plane the segment runs is split along the
    /// common part. The candidates are taken once; triangles made by the splits are not examined again.
    void DenseBySeg(const CKvPoint3d& a, const CKvPoint3d& b);

    /// \brief Cuts the mesh with the closed plan polygon.
    ///
    /// The polygon's edges are draped onto the surface and made mesh edges; then with dig set the triangles
    /// whose plan centroid lies strictly inside the polygon are removed, with dig clear all the others.
    /// Vertices left without triangles are removed afterwards, except when clipping keeps every triangle
    /// (then nothing is removed at all). Clipping with a polygon that holds no centroid empties the mesh.
    /// Fewer than 3 points change nothing.
    void DigPolygon(const std::vector<CKvPoint3d>& polygon, bool dig);

private:
    /// The vertex at p: the last vertex equal to p, or a new one.
    _sVertex* VertexAt(const CKvPoint3d& p);
    /// \brief Splits t at p, whose position in t is pos (0 inside, -1/-2/-3 on edge 0-1/1-2/2-0), and deletes
    /// t; t is then null. A corner (-4) or a position off t changes nothing.
    /// \param[out] made the new triangles, when not null
    void SplitTriByPt(_sTri*& t, const CKvPoint3d& p, int pos, std::vector<_sTri*>* made = nullptr);
    /// \brief Splits t along the piece a-b lying in its plane. When the two points fall in a case no split
    /// table covers, t is split at a and the triangles so made that hold b are split at b, so no part of t
    /// is lost.
    void SplitTriBySeg(_sTri*& t, const CKvPoint3d& a, const CKvPoint3d& b);
    /// One point inside (q), one on an edge (r at pos): four triangles. False (nothing added) for a pos
    /// no table row covers.
    bool SplitTriFour(_sTri*& t, _sVertex*& q, _sVertex*& r, int pos);
    /// Both points on edges: three triangles. False (nothing added) for positions no table row covers.
    bool SplitTriThree(_sTri*& t, _sVertex*& q, _sVertex*& r, int posQ, int posR);
    /// Both points strictly inside: five triangles. False (nothing added) when r's position relative to
    /// q falls in no table row.
    bool SplitTriFive(_sTri*& t, _sVertex*& q, _sVertex*& r);
    /// Adds the triangles (corner triples) that replace t, then deletes t.
    void Replace(_sTri*& t, const std::vector<std::vector<_sVertex*>>& tris, std::vector<_sTri*>* made = nullptr);

    CKvMeshData& m_mesh;
    /// Vertex look-up of the public call under way (null between calls).
    meshwork::CExactVertexIndex* m_pIndex;
};

}  // namespace TriMesh
