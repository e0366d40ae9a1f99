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
