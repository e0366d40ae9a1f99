#pragma once

// Internal to the mesh library: not exported.

#include "meshwork/points.h"
#include "meshwork/space_math_new.h"
#include "meshwork/tolerance.h"

/// \brief Plane N.X + d = 0 through three points, for side tests.
///
/// Built with the unit-normal form of CKvSpaceMathNew::PlaneFromPoints; the result code is not kept, so
/// callers must not build it from degenerate points (the side test then has no meaning).
class CKvPlane3d
{
public:
    CKvPlane3d(const TriMesh::CKvPoint3d& a, const TriMesh::CKvPoint3d& b, const TriMesh::CKvPoint3d& c)
    {
        CKvSpaceMathNew::PlaneFromPoints(a, b, c, m_normal, m_d);
    }

    /// -1 when P lies more than 1e-6 below the plane, 1 more than 1e-6 above, else 0.
    int PointSide(const TriMesh::CKvPoint3d& p) const
    {
        const double a = m_normal * TriMesh::CGeoVector(p) + m_d;
        if (a < -meshwork::kTol)
            return -1;
        if (a > meshwork::kTol)
            return 1;
        return 0;
    }

    TriMesh::CGeoVector m_normal;
    double m_d = 0.0;
};
