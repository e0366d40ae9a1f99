#pragma once

#include <vector>

#include "meshwork/mesh_data.h"
#include "meshwork/meshwork_export.h"
#include "meshwork/segment.h"
#include "meshwork/triangle.h"

namespace TriMesh {

/// \brief Combines two triangle meshes: the curves along which they cut each other, the second mesh split
/// along them and sorted by where its triangles lie against the first (a closed mesh whose triangles run
/// counter-clockwise seen from outside), cutting away its outside or inside part, handing out both parts,
/// or merging one mesh into the other.
///
/// Every operation is static and changes the meshes passed in; the class holds no state. A caller may pass
/// the segments of an earlier IntersectWith of the same two meshes to CutMesh and SplitMesh to skip the
/// intersection step, or an empty vector.
class MESHWORK_API CKvMeshBoolean
{
public:
    CKvMeshBoolean() = default;
    virtual ~CKvMeshBoolean() = default;

    /// \brief segs becomes the distinct intersection segments of A and B: one per pair of triangles that
    /// cut each other along a segment (coplanar pairs and single touching points add nothing), a segment
    /// met twice (on an edge shared by two triangles) kept once, the first occurrence. Both meshes get
    /// their octrees rebuilt. A mesh without an octree meets nothing.
    static void IntersectWith(CKvMeshData& a, CKvMeshData& b, std::vector<CKvSeg3d>& segs);
    /// Appends A's triangles to B, sharing B's vertices at equal positions; nothing is clipped.
    static void UniteMesh(const CKvMeshData& a, CKvMeshData& b);
    /// \brief Splits B along the intersection with A and deletes B's triangles inside A (keepOutside true)
    /// or outside A (false); the triangles on A's surface and those that cannot be placed go in both cases.
    /// Vertices left without triangles stay.
    /// \retval false A and B do not cut each other (B unchanged)
    static bool CutMesh(CKvMeshData& a, CKvMeshData& b, std::vector<CKvSeg3d>& segs, bool keepOutside);
    /// \brief Splits B along the intersection with A and hands out its triangles outside and inside A, from
    /// B's last triangle to its first. B keeps all its triangles.
    /// \retval false A and B do not cut each other (both vectors untouched)
    static bool SplitMesh(CKvMeshData& a, CKvMeshData& b, std::vector<CKvSeg3d>& segs, std::vector<CKvTri3d>& outside,
                          std::vector<CKvTri3d>& inside);

private:
    friend class CKvSolidBoolean;

    /// The triangle list of a mesh, for the solid booleans.
    static const std::vector<_sTri*>& TriList(const CKvMeshData& m) { return m.m_vecTri; }

    /// \brief Splits B along segs (computed first when empty) and sorts B's triangles, from the last to the
    /// first, by where they lie against A: outside, inside, on A facing the same way, and the rest (on A
    /// facing the other way, or no answer).
    /// \retval false no intersection segment; B and the four vectors untouched
    static bool ClassifyMesh(CKvMeshData& a, CKvMeshData& b, std::vector<CKvSeg3d>& segs, std::vector<_sTri*>& outside,
                             std::vector<_sTri*>& inside, std::vector<_sTri*>& same, std::vector<_sTri*>& other);
};

}  // namespace TriMesh
