#pragma once

#include <memory>
#include <vector>

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"

/// \brief Plan polygon of the mesh library: a ring of vertices (the last joins the first) with plan tests
/// and two triangulations into vertex-index triples.
///
/// Every test works on x and y; z is carried with the vertices and ignored. The polygon owns its vertex
/// points. A copy refers to the same points as its source; the points are freed once, when the last polygon
/// that refers to them is cleared or destroyed.
///
/// The turn at a corner (vertices a, b, c in ring order) is z = v.x * u.y - v.y * u.x with u = b - a and
/// v = c - b: negative where the ring turns left (counter-clockwise), positive where it turns right.
class MESHWORK_API CKvGeoPolygon
{
public:
    /// Kind of a corner.
    enum GEOVERTEXTYPE { GEOVERTEX_UNKNOWN = 0, GEOVERTEX_CONVEX = 1, GEOVERTEX_CONCAVE = 2 };
    /// Kind of the polygon.
    enum GEOPOLYGONTYPE { GEOPOLYGON_DEGENERATE = 0, GEOPOLYGON_CONVEX = 1, GEOPOLYGON_CONCAVE = 2 };
    /// Orientation of the ring.
    enum GEOPOLYGONDIRECTION { GEOPOLYGON_UNKNOWN = 0, GEOPOLYGON_CLOCKWISE = 1, GEOPOLYGON_COUNTERCLOCKWISE = 2 };

    /// No vertices, empty triangle lists.
    CKvGeoPolygon();
    /// A copy of each of the n points, in order; n <= 0 (or null points) gives no vertices.
    CKvGeoPolygon(int n, const TriMesh::CKvPoint3d* points);
    /// n vertices from three coordinate arrays (the float form widened to double).
    CKvGeoPolygon(int n, const float* x, const float* y, const float* z);
    CKvGeoPolygon(int n, const double* x, const double* y, const double* z);
    /// Copies the vertex pointers (the copy refers to the same points) and the triangle lists.
    CKvGeoPolygon(const CKvGeoPolygon& other);
    /// As the copy constructor, after releasing this polygon's own points; assignment to itself does nothing.
    CKvGeoPolygon& operator=(const CKvGeoPolygon& other);
    /// Clear.
    ~CKvGeoPolygon();

    /// Appends a new copy of p; returns the vertex count.
    int AddVertex(const TriMesh::CKvPoint3d& p);
    /// \brief Releases every vertex point (freed unless a copy still refers to it) and empties the vertex
    /// list and the three triangle lists.
    void Clear();

    /// Signed plan area (shoelace), positive for a counter-clockwise ring; 0 without vertices.
    double Area() const;
    /// i - 1; for 0 the last index (-1 without vertices).
    int PreviousVertex(int i) const;
    /// 0 when i is the last index, else i + 1.
    int NextVertex(int i) const;

    /// \brief Kind of corner i from the signed area A of (previous, i, next).
    /// \retval GEOVERTEX_CONVEX   A > 1e-6 (a counter-clockwise turn)
    /// \retval GEOVERTEX_CONCAVE  A < 1e-6 (a clockwise turn, or a flat corner)
    /// \retval GEOVERTEX_UNKNOWN  A exactly 1e-6, i out of range or a null vertex
    GEOVERTEXTYPE PolygonVertexType(int i) const;
    /// \brief Convex or concave from the turns at vertices 1, ..., n-1, 0: the first turn above 1e-6 or
    /// below it sets the side, a later turn on the other side makes the polygon concave. A flat corner thus
    /// breaks the convexity of a clockwise ring but not of a counter-clockwise one.
    /// \retval GEOPOLYGON_DEGENERATE fewer than three vertices
    GEOPOLYGONTYPE PolygonType() const;
    /// \brief Orientation by a vote of the corners (in the order of PolygonType): a turn above 1e-6 votes
    /// clockwise, any other (flat ones included) counter-clockwise; a tie or no vertices gives
    /// GEOPOLYGON_UNKNOWN. This is a majority of corners, not the sign of Area.
    GEOPOLYGONDIRECTION PolygonDirection() const;
    /// Reverses the order of the vertex list; the triangle lists are not touched.
    void ReversePolygonDirection();

    /// \brief 1 when the plan segment from vertex a to vertex b meets no edge that has neither a nor b as an
    /// end (crossings and touching ends both count as meeting), else 0. Whether the segment runs inside the
    /// polygon is not tested. 0 when a or b is not a vertex index.
    int Diagonal(int a, int b) const;
    /// \brief 1 when p lies inside the polygon or on its boundary, 0 outside or with fewer than three
    /// vertices. Plan test (ray crossings towards -x); p's z is ignored and p is not changed.
    int IsPointIn(TriMesh::CKvPoint3d& p) const;
    /// \brief 1 when p lies inside or on the circumcircle of a, b, c (by perpendicular bisectors), else 0.
    /// 0 when a, b, c lie on one line (twice their plan area below 1e-6), or when a-b and b-c are both
    /// horizontal within 1e-6.
    int IsInCircle(TriMesh::CKvPoint3d p, TriMesh::CKvPoint3d a, TriMesh::CKvPoint3d b, TriMesh::CKvPoint3d c) const;
    /// \brief The same by TriMesh::CKvPoint3d::IsPtIn3PCircle: 1 inside or on the circle, 0 outside or for
    /// corners on one line.
    int IsInCircle_New(TriMesh::CKvPoint3d p, TriMesh::CKvPoint3d a, TriMesh::CKvPoint3d b,
                       TriMesh::CKvPoint3d c) const;

    /// \brief Delaunay triangulation (Bowyer-Watson) of the vertices inside a super triangle, keeping the
    /// triangles whose non-boundary sides have their midpoints inside the polygon. The triangles turn
    /// clockwise. Concave rings whose edges are not Delaunay edges may be left partly uncovered.
    /// \retval 1 done (the triangle lists hold the result)
    /// \retval 0 fewer than three vertices (the triangle lists are empty)
    int Triangulate_Delauney();
    /// \brief Ear clipping: the first ear in ring order is cut each time; the triangles turn
    /// counter-clockwise. A clockwise ring (negative Area) is worked in reverse order.
    /// \retval 1 done: the polygon is covered by n - 2 triangles
    /// \retval 0 fewer than three vertices, an area below 1e-6 in magnitude, or no ear found at some step
    ///           (a self-crossing or otherwise invalid ring); the triangle lists are then empty
    int Triangulate_CutEar();

    /// The ring, in order; each point belongs to the polygon (and to its copies).
    std::vector<TriMesh::CKvPoint3d*> m_vecVertex;
    /// The triangles: triangle t has the corners m_vecTriangle[0][t], [1][t], [2][t] (vertex indices).
    std::vector<int> m_vecTriangle[3];

private:
    struct SharedPoints;
    /// Lets go of the current vertex points: freed at once when no copy shares them, else handed to the
    /// group of polygons that share them, which frees them when its last member lets go.
    void ReleasePoints();
    void ClearTriangles();

    /// Group of polygons sharing points; null until the polygon is copied.
    mutable std::shared_ptr<SharedPoints> m_pShared;
};
