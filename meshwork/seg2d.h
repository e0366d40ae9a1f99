#pragma once

// Internal to the mesh library: not exported.

#include <algorithm>
#include <cmath>

#include "meshwork/points.h"
#include "meshwork/tolerance.h"

/// \brief Segment helper for side, on-segment and crossing tests.
///
/// The constructor drops both z values; a caller that needs a spatial segment writes them back after
/// construction. The tests use all three coordinates of what is stored.
class CKvSeg2d
{
public:
    CKvSeg2d(const TriMesh::CKvPoint3d& start, const TriMesh::CKvPoint3d& end) : m_ptStart(start), m_ptEnd(end)
    {
        m_ptStart.z = 0.0;
        m_ptEnd.z = 0.0;
    }

    /// 1 when the segment's ends differ by less than 1e-6 in y, else 0.
    int IsHorizontal() const { return std::fabs(m_ptStart.y - m_ptEnd.y) < meshwork::kTol ? 1 : 0; }

    /// \brief 1 when p lies on the segment, else 0.
    ///
    /// An end (point ==) counts. Otherwise the unit directions start->p and start->end must be parallel
    /// within 1e-10 per cross-product component and p must lie in the segment's box grown by 1e-6.
    int IsPtOnSeg(const TriMesh::CKvPoint3d& p) const
    {
        if (p == m_ptStart || p == m_ptEnd)
            return 1;
        TriMesh::CGeoVector u = m_ptEnd - m_ptStart;
        TriMesh::CGeoVector w = p - m_ptStart;
        u.Normalize();
        w.Normalize();
        const TriMesh::CGeoVector c = w ^ u;
        if (std::fabs(c.z) > meshwork::kUnitCrossTol || std::fabs(c.x) > meshwork::kUnitCrossTol ||
            std::fabs(c.y) > meshwork::kUnitCrossTol)
            return 0;
        const double lo[3] = {std::min(m_ptStart.x, m_ptEnd.x), std::min(m_ptStart.y, m_ptEnd.y),
                              std::min(m_ptStart.z, m_ptEnd.z)};
        const double hi[3] = {std::max(m_ptStart.x, m_ptEnd.x), std::max(m_ptStart.y, m_ptEnd.y),
                              std::max(m_ptStart.z, m_ptEnd.z)};
        const double v[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            if (v[k] < lo[k] - meshwork::kTol || v[k] > hi[k] + meshwork::kTol)
                return 0;
        }
        return 1;
    }

    /// 1 when p lies left of the directed line start->end or on it (z of (p - start) x (end - start) below
    /// 1e-6), else 0.
    int IsPtOnLeft(const TriMesh::CKvPoint3d& p) const
    {
        const TriMesh::CGeoVector w = p - m_ptStart;
        const TriMesh::CGeoVector u = m_ptEnd - m_ptStart;
        return (w ^ u).z < meshwork::kTol ? 1 : 0;
    }

    /// 1 when the segments cross properly (no end collinear with the other segment), else 0.
    int IsCross(const CKvSeg2d& other) const
    {
        using TriMesh::CKvPoint3d;
        if (CKvPoint3d::IsConllinear(m_ptStart, m_ptEnd, other.m_ptStart) ||
            CKvPoint3d::IsConllinear(m_ptStart, m_ptEnd, other.m_ptEnd) ||
            CKvPoint3d::IsConllinear(other.m_ptStart, other.m_ptEnd, m_ptStart) ||
            CKvPoint3d::IsConllinear(other.m_ptStart, other.m_ptEnd, m_ptEnd))
            return 0;
        return IsPtOnLeft(other.m_ptStart) != IsPtOnLeft(other.m_ptEnd) &&
                       other.IsPtOnLeft(m_ptStart) != other.IsPtOnLeft(m_ptEnd)
                   ? 1
                   : 0;
    }

    /// 1 when the segments cross or an end of one lies on the other, else 0.
    int IsIntersect(const CKvSeg2d& other) const
    {
        return IsCross(other) || IsPtOnSeg(other.m_ptStart) || IsPtOnSeg(other.m_ptEnd) ||
                       other.IsPtOnSeg(m_ptStart) || other.IsPtOnSeg(m_ptEnd)
                   ? 1
                   : 0;
    }

    TriMesh::CKvPoint3d m_ptStart;
    TriMesh::CGeoVector m_ptEnd;
};
