#pragma once

#include <vector>

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"

class CKvPolyLine;

/// \brief Spatial segment from a start point to an end point.
///
/// The destructor is virtual so that a segment may be deleted through a pointer to its own class.
class MESHWORK_API CKvSeg3d
{
public:
    CKvSeg3d() = default;
    CKvSeg3d(const TriMesh::CKvPoint3d& start, const TriMesh::CKvPoint3d& end) : m_ptStart(start), m_ptEnd(end) {}
    CKvSeg3d(const CKvSeg3d& other) = default;
    virtual ~CKvSeg3d() = default;

    /// Copies both ends; assigning a segment to itself does nothing.
    CKvSeg3d& operator=(const CKvSeg3d& other)
    {
        if (this != &other) {
            m_ptStart = other.m_ptStart;
            m_ptEnd = other.m_ptEnd;
        }
        return *this;
    }

    /// True when a1-a2 and b1-b2 have the same ends in either direction (point ==, CompDouble per
    /// coordinate).
    static bool IsSameSeg(const TriMesh::CKvPoint3d& a1, const TriMesh::CKvPoint3d& a2,
                          const TriMesh::CKvPoint3d& b1, const TriMesh::CKvPoint3d& b2);

    /// \brief True when the two segments lie in one plane.
    ///
    /// Any end collinear with the other segment (CKvPoint3d::IsConllinear) makes them coplanar; otherwise
    /// t's end must lie within 1e-6 of the plane through s's ends and t's start.
    static bool IsSamePlane(const CKvSeg3d& s, const CKvSeg3d& t);

    /// \brief Chains segments that share ends (point ==) into polylines.
    ///
    /// Segments are taken from the front; each chain grows at its head and tail, the first match in the
    /// order head-start, head-end, tail-start, tail-end winning, and the scan restarts after every join. A
    /// chain whose head meets its tail is closed and its repeated first point removed. Segments of zero
    /// length (both ends equal) join nothing and are dropped.
    /// \param[in,out] segs   consumed: left empty on success
    /// \param[in,out] lines  the new polylines are appended; existing entries are kept
    /// \retval false fewer than two segments were given; nothing is changed
    static bool LinkSeg(std::vector<CKvSeg3d>& segs, std::vector<CKvPolyLine>& lines);

    TriMesh::CKvPoint3d m_ptStart;
    TriMesh::CKvPoint3d m_ptEnd;
};
