#pragma once

// Plan geometry of the mesh library: distances, segment intersection, point-on-segment, point-in-polygon,
// angles and centroids. Points are read in plan (x, y) unless said otherwise. A polygon is a vector of
// points, implicitly closed, its first point not repeated at the end, in either orientation.

#include <vector>

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"

/// Plan distance of (x1, y1) and (x2, y2).
MESHWORK_API double get_dist(double x1, double y1, double x2, double y2);
/// Spatial distance of (x1, y1, z1) and (x2, y2, z2).
MESHWORK_API double get_dist(double x1, double y1, double z1, double x2, double y2, double z2);

/// \brief Intersection of the plan segments P1P2 and P3P4.
///
/// Shared ends are tested first (both coordinate differences below 1e-6): P1 with P3, P1 with P4, then
/// P2 with P4, P2 with P3. Otherwise the segments' boxes must overlap (touching counts), P3P4 must reach
/// P1P2's line within tol, and the crossing may lie up to tol beyond either end of P1P2.
/// \param[out] px, py  the hit point, written on results 1 and 2 only
/// \param[in]  tol     tolerance across and along P1P2
/// \retval 0 no hit; also when P3P4 runs parallel to P1P2 or either segment has zero length
/// \retval 1 the segments cross
/// \retval 2 the segments share an end
MESHWORK_API int JH_GetInterPoint_LineSection(double x1, double y1, double x2, double y2, double x3, double y3,
                                              double x4, double y4, double* px, double* py, double tol);

/// \brief True when (px, py) lies on the plan segment (x1, y1)-(x2, y2).
///
/// An end (CompDouble on both coordinates) counts; otherwise the point must lie in the segment's box and
/// the cross product (twice the area of the triangle it makes with the segment) must be below 1e-6.
MESHWORK_API bool IsPtInSeg2D(double px, double py, double x1, double y1, double x2, double y2);

/// \brief Point in polygon by crossing number along a ray towards +x.
/// \retval 1 inside
/// \retval 0 outside, or the polygon has fewer than 3 points
/// \retval -1 on the boundary
MESHWORK_API int IsPtInPolygon(const std::vector<TriMesh::CKvPoint3d>& polygon, const TriMesh::CKvPoint3d& pt);

/// \brief Counter-clockwise turn at (x0, y0) from the direction towards (x2, y2) to the direction towards
/// (x1, y1), in [0, 2*pi). For a counter-clockwise polygon called with the previous corner as point 1 and
/// the next corner as point 2 it is the interior angle.
MESHWORK_API double GetTwoSegAngle(double x1, double y1, double x0, double y0, double x2, double y2);

/// \brief Centroid of a polygon's area, either orientation; the centre's z is 0.
/// \retval false fewer than 3 points, or twice the area below 1e-6 (no area to weigh); centre untouched
MESHWORK_API bool CalRegionCenter(const std::vector<TriMesh::CKvPoint3d>& polygon, TriMesh::CKvPoint3d& centre);

/// \brief Nearest point of the plan segment (x1, y1)-(x2, y2) to (px, py).
/// \param[out] nx, ny  the nearest point
/// \return its distance from (px, py)
MESHWORK_API double GetNearestPtToSeg2D(double x1, double y1, double x2, double y2, double px, double py,
                                        double& nx, double& ny);
