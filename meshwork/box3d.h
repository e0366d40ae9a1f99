#pragma once

// Internal to the mesh library: not exported.

#include <algorithm>

#include "meshwork/points.h"
#include "meshwork/tolerance.h"

/// Axis-aligned box: min x, min y, min z, max x, max y, max z.
class CKvBox3d
{
public:
    /// Metres per axis that IsOverlap forgives: the library's coordinate tolerance, so touching boxes meet.
    static constexpr double kCoordinateSlack = meshwork::kTol;

    CKvBox3d() = default;
    /// The box of a segment: the component-wise minimum and maximum of its two ends.
    CKvBox3d(const TriMesh::CKvPoint3d& p, const TriMesh::CKvPoint3d& q)
        : m_minX(std::min(p.x, q.x)), m_minY(std::min(p.y, q.y)), m_minZ(std::min(p.z, q.z)),
          m_maxX(std::max(p.x, q.x)), m_maxY(std::max(p.y, q.y)), m_maxZ(std::max(p.z, q.z))
    {
    }

    /// False when the boxes are apart by more than 1e-6 on some axis (tested x, y, z).
    bool IsOverlap(const CKvBox3d& other) const
    {
        const double tol = kCoordinateSlack;
        if (other.m_maxX + tol < m_minX || other.m_minX - tol > m_maxX)
            return false;
        if (other.m_maxY + tol < m_minY || other.m_minY - tol > m_maxY)
            return false;
        if (other.m_maxZ + tol < m_minZ || other.m_minZ - tol > m_maxZ)
            return false;
        return true;
    }

    double m_minX = 0.0, m_minY = 0.0, m_minZ = 0.0;
    double m_maxX = 0.0, m_maxY = 0.0, m_maxZ = 0.0;
};
