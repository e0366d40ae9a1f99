#pragma once

#include <vector>

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"

/// \brief Plan convex hull of a point list (Andrew's monotone chain over the points sorted by y).
///
/// Holds no data; every operation is static.
class MESHWORK_API CKvGeoConvex
{
public:
    CKvGeoConvex() = default;
    virtual ~CKvGeoConvex() = default;

    /// \brief Convex hull of the points' x and y.
    ///
    /// The points are sorted by y, then x (exact comparisons), and runs of equal points (point ==, z
    /// included, so points that differ only in z are both kept) are reduced to their first. The hull runs
    /// counter-clockwise from the lowest point (least y, then least x) up the right side and back down the
    /// left side, without repeating its first point; points on a hull edge stay in it.
    /// \param[out] hull  emptied and filled with the hull; untouched when fewer than two distinct points
    ///                   are given
    /// \retval 1 the hull has three or more points that do not lie on one line (plan cross product of at
    ///           least 1e-6)
    /// \retval 0 fewer than two distinct points (hull untouched), or every point lies on one line (hull
    ///           filled with the points along it)
    static int Convex(const std::vector<TriMesh::CKvPoint3d>& points, std::vector<TriMesh::CKvPoint3d>& hull);

private:
    /// 1 when a, b, c turn clockwise in plan (strictly), else 0.
    static int Multi(const TriMesh::CKvPoint3d& a, const TriMesh::CKvPoint3d& b, const TriMesh::CKvPoint3d& c);
    /// Sort order of the chain: y first, then x, both compared exactly.
    static bool ComparePt(const TriMesh::CKvPoint3d& p, const TriMesh::CKvPoint3d& q);
};
