#pragma once

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"

/// \brief Triangle of three corners; the corner order is its orientation.
///
/// Default-constructed corners are zero points. The destructor is virtual so that a triangle may be
/// deleted through a pointer to its own class.
class MESHWORK_API CKvTri3d
{
public:
    CKvTri3d() = default;
    CKvTri3d(const TriMesh::CKvPoint3d& p0, const TriMesh::CKvPoint3d& p1, const TriMesh::CKvPoint3d& p2)
    {
        m_pts[0] = p0;
        m_pts[1] = p1;
        m_pts[2] = p2;
    }
    CKvTri3d(const CKvTri3d& other) = default;
    virtual ~CKvTri3d() = default;

    /// Copies the corners; assigning a triangle to itself does nothing.
    CKvTri3d& operator=(const CKvTri3d& other)
    {
        if (this != &other) {
            for (int i = 0; i < 3; ++i)
                m_pts[i] = other.m_pts[i];
        }
        return *this;
    }

    /// Swaps corners 0 and 1, which reverses the orientation.
    void Invert();

    /// Corners 0, 1, 2.
    TriMesh::CKvPoint3d m_pts[3];
};
