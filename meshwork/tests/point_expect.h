#pragma once

// Shared assertion for the mesh library's suites: a point equals (x, y, z) within tol per coordinate.

#include <gtest/gtest.h>

#include "meshwork/points.h"

#define EXPECT_POINT(p, ex, ey, ez, tol)  \
    do {                                   \
        const TriMesh::CKvPoint3d& p_ = (p); \
        EXPECT_NEAR(p_.x, (ex), (tol));    \
        EXPECT_NEAR(p_.y, (ey), (tol));    \
        EXPECT_NEAR(p_.z, (ez), (tol));    \
    } while (0)

/// Checks the out-points of a contact test: i0 is written from result 1 on and i1 only for result 2; an
/// out-point that the result does not define must still hold untouched.
inline void ExpectContactPoints(int result, const TriMesh::CKvPoint3d& i0, const TriMesh::CKvPoint3d& i1,
                                const TriMesh::CKvPoint3d& want0, const TriMesh::CKvPoint3d& want1,
                                const TriMesh::CKvPoint3d& untouched)
{
    const TriMesh::CKvPoint3d& e0 = result >= 1 ? want0 : untouched;
    const TriMesh::CKvPoint3d& e1 = result == 2 ? want1 : untouched;
    EXPECT_POINT(i0, e0.x, e0.y, e0.z, 1e-12);
    EXPECT_POINT(i1, e1.x, e1.y, e1.z, 1e-12);
}
