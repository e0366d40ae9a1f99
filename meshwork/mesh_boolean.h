#pragma once

#include <vector>

#include "meshwork/mesh_data.h"
#include "meshwork/meshwork_export.h"
#include "meshwork/polyline.h"
#include "meshwork/segment.h"
#include "meshwork/triangle.h"
#include "platform/core/cstring.h"

namespace TriMesh {

class CKvMeshQuery;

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

    /// \brief Displaces a stratum surface along a fault surface that cuts it.
    ///
    /// The fault trace (where the fault cuts the stratum, straightened in plan between its ends and draped
    /// onto the stratum) gets two throw range lines on the fault, half the throw to each side in plan, and
    /// two displacement range lines on the stratum, width to each side; at a trace end inside the stratum
    /// they narrow to the trace over the taper length. The zone between the displacement lines is cut out
    /// of the stratum and filled by two triangulated bands, each joining a displacement line to a throw line
    /// (crossed: left displacement to right throw and left throw to right displacement; otherwise each side
    /// to its own).
    ///
    /// The work is done on a copy of the stratum, which replaces the stratum's triangles only on success:
    /// on failure the stratum is as it was. The fault gets its octree rebuilt.
    /// \param message  on failure receives the reason as a text (GBK); left unchanged on success
    static bool StaggerMesh(CKvMeshData& stratum, CKvMeshData& fault, double throwDist, double width, double taper,
                            CString& message, bool crossed);

private:
    friend class CKvSolidBoolean;

    /// \brief One range line: the trace's plan offset (tapering at the ends not on the outline), its ends on
    /// the outline brought onto it, draped onto the query's mesh as one polyline.
    /// \param reason  on failure receives why (GBK text)
    static bool GetMapOffsetPl(CKvMeshQuery& query, const CKvPolyLine& outline, const double& taper,
                               const double& distance, const CKvPolyLine& trace, bool left, bool startOnOutline,
                               bool endOnOutline, CKvPolyLine& out, CString& reason);
    /// \brief Makes the ends of line that belong on the outline end exactly on it.
    /// \retval false fewer than 2 points, an outline of fewer than 3, or an end that cannot be brought there
    static bool DealPlOfThrou(const CKvPolyLine& outline, CKvPolyLine& line, bool startOnOutline, bool endOnOutline);
    /// \brief Moves the line's start onto the outline: an inside start is extended to it, an outside start
    /// is cut back to where the line enters.
    /// \retval false the start cannot be tested, or the line runs out of points outside the outline
    static bool DealPlStart(const CKvPolyLine& outline, CKvPolyLine& line);
    /// \brief Closes the zone between the two displacement lines into one ring of points, along the outline
    /// at the trace ends that lie on it.
    /// \retval false an arc of the outline cannot be taken
    static bool FormStaggerOutLine(const CKvPolyLine& outline, const CKvPolyLine& left, const CKvPolyLine& right,
                                   const CKvPoint3d& start, const CKvPoint3d& end, bool startOnOutline,
                                   bool endOnOutline, std::vector<CKvPoint3d>& ring);
    /// \brief Triangulates the band between two polylines (plus inner points) into mesh.
    /// \retval false a line of 2 points or fewer, or no triangle
    static bool FormMeshByPl(const CKvPolyLine& line1, const CKvPolyLine& line2, const std::vector<CKvPoint3d>& inner,
                             CKvMeshData& mesh);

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
