#pragma once

#include <vector>

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"

/// \brief Polyline: an ordered list of points with a closed flag.
///
/// Segment i runs from point i to point i + 1; a closed polyline has one more segment, from its last point
/// back to its first (the first point is not repeated). An open polyline of n points thus has n - 1
/// segments and a closed one n. Plan operations read x and y only; lengths, GetPoint and the on-segment
/// test of GetLength(point) are 3D. Coordinate equality is the point's operator== (CompDouble).
class MESHWORK_API CKvPolyLine
{
public:
    CKvPolyLine() = default;
    CKvPolyLine(const CKvPolyLine& other) = default;
    /// Copies the points and the flag; assigning a polyline to itself does nothing.
    CKvPolyLine& operator=(const CKvPolyLine& other);
    ~CKvPolyLine() = default;

    // ---- Editing ----

    /// Removes every point and clears the closed flag.
    void Clear();
    void SetClosed(bool closed) { m_bClosed = closed; }
    bool IsClosed() const { return m_bClosed; }
    /// Appends the point.
    void AddVertex(const TriMesh::CKvPoint3d& pt) { m_pts.push_back(pt); }
    /// Inserts the point before the point at index; an index not below the count appends it.
    void InsertVertex(unsigned index, const TriMesh::CKvPoint3d& pt);
    /// Removes the point at index; an index not below the count changes nothing.
    void DelVertex(unsigned index);
    /// The points become a copy of pts; the closed flag stays.
    void SetVertex(const std::vector<TriMesh::CKvPoint3d>& pts) { m_pts = pts; }
    /// Adds offset to every point (add true) or subtracts it (add false), all three coordinates.
    void Offset(const TriMesh::CKvPoint3d& offset, bool add);
    unsigned NumVerts() const { return static_cast<unsigned>(m_pts.size()); }
    /// Copies the point at index into pt; false (pt untouched) when index is not below the count.
    bool GetVertex(unsigned index, TriMesh::CKvPoint3d& pt) const;
    /// pts becomes a copy of the points (its old contents are replaced).
    void OutputData(std::vector<TriMesh::CKvPoint3d>& pts) const { pts = m_pts; }

    // ---- Measures ----

    /// Signed plan area, positive for counter-clockwise points; 0 when open or empty.
    double GetArea() const;
    /// Sum of the 3D lengths of all segments (the closing one included when closed); 0 for fewer than 2
    /// points.
    double GetLength() const;
    /// \brief 3D length from point 0 to point n (the first n segments; the closing segment never counts).
    /// \return 0 for n = 0; -1 when n is not below the count
    double GetLength(unsigned n) const;
    /// \brief Length along the polyline from point 0 to a point lying on it (3D on-segment test, the closing
    /// segment last); the first segment holding the point decides.
    /// \return -1 when no segment holds the point or there are fewer than 2 points
    double GetLength(const TriMesh::CKvPoint3d& pt) const;
    /// \brief The point at a length along the polyline (the closing segment included when closed). The end of
    /// the first segment at which the summed length reaches the distance (CompDouble) is moved back along the
    /// segment by the excess.
    /// \retval false negative distance, fewer than 2 points, or the distance lies beyond the whole length
    bool GetPoint(double distance, TriMesh::CKvPoint3d& pt) const;

    // ---- Plan queries ----

    /// \brief Point in the polygon of the points, always read as closed.
    /// \param[out] result 1 inside, 0 outside, -1 on the boundary
    /// \retval false fewer than 3 points (result untouched)
    bool HitTest(const TriMesh::CKvPoint3d& pt, int& result) const;
    /// \brief Height of the polyline at a plan point lying on it: the first segment holding (x, y) in plan
    /// decides; a vertex gives its own z, otherwise z is interpolated linearly.
    /// \retval false no segment holds the point (also for no points, or one point of an open polyline)
    bool GetZbyXY(double x, double y, double& z) const;
    /// \brief Plan point of the polyline nearest to pt (first of equal distances; the search stops at a
    /// segment at distance 0).
    /// \param[out] nearest  its x and y are written, its z is left as it was
    /// \param[out] first    index of the segment holding it
    /// \param[out] second   (first + 1) modulo the point count
    /// \retval false fewer than 2 points
    bool GetNearPt2D(const TriMesh::CKvPoint3d& pt, TriMesh::CKvPoint3d& nearest, unsigned& first,
                     unsigned& second) const;
    /// \brief Crossing of the polyline with the unbounded plan line through l0 and l1 nearest to l0 (squared
    /// 3D distance, first of equal distances) among those ahead of l0 towards l1.
    /// \retval false fewer than 2 points or no crossing ahead; pt untouched
    bool IntersectWithLine2D(const TriMesh::CKvPoint3d& l0, const TriMesh::CKvPoint3d& l1, TriMesh::CKvPoint3d& pt) const;
    /// \brief Points of a closed polyline lying between A and B along the boundary arc that passes C, in order
    /// from A to B (A and B themselves excluded).
    /// \retval false fewer than 3 points, any two of A, B, C equal, an open polyline, or A, B or C not on
    ///               the polyline (pts untouched, except that it is emptied once A, B and C were checked)
    bool GetPtsInPtA_PtB(const TriMesh::CKvPoint3d& a, const TriMesh::CKvPoint3d& b, const TriMesh::CKvPoint3d& c,
                         std::vector<TriMesh::CKvPoint3d>& pts) const;

    // ---- Offsets and thinning (polyline_offset.cpp) ----
    //
    // "Left" is the left-hand side of the direction from the first point towards the last. Offsets are
    // measured in plan; each offset point keeps the z of the point it comes from.

    /// \brief Plan offset at a constant distance on one side (left true) into out.
    /// \retval false fewer than 2 points (out untouched)
    bool GetOffset2D(double distance, CKvPolyLine& out, bool left) const;
    /// \brief Plan offset at distance that tapers linearly to 0 over the length taper at the start and/or
    /// at the end. A taper longer than half the whole length is cut to half of it; a taper of 0 or less
    /// means no taper; with neither taper it is the constant offset. Tapers that meet in the middle give
    /// the middle point the full distance.
    /// \retval false fewer than 2 points (out untouched)
    bool GetOffset2D(double taper, double distance, CKvPolyLine& out, bool left, bool taperStart,
                     bool taperEnd) const;
    /// \brief Plan offset with one distance per point: inner corners move along their bisector so that
    /// both segments move by the distance, open ends move square to their segment. Offset rays that cross
    /// collapse their offset points into one, and consecutive equal offset points are reduced to one.
    /// Out gets the closed flag of this polyline. Nothing happens (out untouched) for fewer than 2 points,
    /// a closed polyline of fewer than 3, or a distance count different from the point count.
    void GetTrimmedOffset(bool left, const std::vector<double>& distances, CKvPolyLine& out) const;
    /// \brief Thinned copy of the points into out (out's closed flag stays): by distance, points closer
    /// than limit to their predecessor in plan are dropped (the end point stays); by angle, points where the
    /// direction turns by more than limit radians are dropped. The first point always stays, and thinning
    /// stops at two points.
    /// \retval false negative limit or fewer than 3 points (out untouched)
    bool Sample2D(double limit, CKvPolyLine& out, bool byDistance) const;

private:
    /// Offset of the corner at index between previous and next, along its bisector.
    void CalPtByAnlge(bool left, unsigned previous, unsigned index, unsigned next, double distance,
                      TriMesh::CKvPoint3d& out) const;
    /// Offset of the first (atStart) or last point of an open polyline, square to its segment.
    void CalPtByMove(bool left, bool atStart, double distance, TriMesh::CKvPoint3d& out) const;
    /// Number of points within length from the start (fromStart) or from the end.
    unsigned PtNumInLen(double length, bool fromStart) const;

    /// Number of segments: the closing one counts when closed.
    unsigned SegmentCount() const;
    const TriMesh::CKvPoint3d& SegStart(unsigned i) const { return m_pts[i]; }
    const TriMesh::CKvPoint3d& SegEnd(unsigned i) const { return m_pts[(i + 1) % m_pts.size()]; }

    std::vector<TriMesh::CKvPoint3d> m_pts;
    bool m_bClosed = false;
};
