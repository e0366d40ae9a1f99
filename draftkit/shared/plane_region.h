#pragma once
// Plane geometry on closed polylines whose edges are straight or circular arcs: angle normalisation, edge
// directions and turning, the orientation of a region, signed areas and centroids of triangles, arc
// segments and regions, cyclic vertex access, vertices of arc shapes, point-in-region tests, the arc angle
// between two points about a centre, a quadratic through three points and rounding down to a step.
//
// A vertex's bulge (CFShoot::c) is the signed half of the central angle of the edge that leaves it:
// 0 straight, negative for a counter-clockwise arc (an arc sweeping B counter-clockwise from P to Q
// carries -B/2 at P). Angles are radians in [0, 2 pi) unless degrees are named; areas are positive for
// counter-clockwise regions.

#include "draftkit/draftkit_export.h"
#include "platform/core/collections.h"
#include "widgetry/fpoint.h"
#include "widgetry/fregion.h"
#include "widgetry/fshape.h"
#include "widgetry/fshoot.h"

/// Pi and two pi as the region functions use them.
constexpr float kRegionPi = 3.1415927f;
constexpr float kRegion2Pi = 6.2831855f;
/// A bulge of at most this magnitude (0.1 degree with pi taken as 3.14) counts as straight in the area and
/// centroid functions.
constexpr float kRegionStraightBulge = 0.0017444445f;
/// A bulge of at most this magnitude counts as straight where a path turns back on itself.
constexpr float kCuspStraightBulge = 0.0001f;
/// An angle below this magnitude counts as 0.
constexpr float kZeroAngle = 0.00001f;

/// The angle brought into [0, 2 pi); results within 0.00001 of a whole turn are 0.
DRAFTKIT_API float Get2PIAngle(float angle);
/// Tangent direction at the start of the edge from the vertex to the next point (the chord direction plus
/// the vertex's bulge), in [0, 2 pi).
DRAFTKIT_API float GetAngle(const CFShoot& vertex, const CFPoint& next);
/// For the path p0 (bulge of p0) -> p1 (bulge of p1) -> p2: the turning at p1, in (-pi, pi], plus the
/// sweep of the first edge. A path that turns back on itself at p1 turns by -pi or +pi as the side the
/// second edge leaves on tells.
DRAFTKIT_API float GetShiLiangJiao(const CFShoot& p0, const CFShoot& p1, const CFPoint& p2);
/// 1 when the region runs counter-clockwise (its summed turning is positive), 0 otherwise or when empty.
DRAFTKIT_API int IsNiShiZhen(const CFRegion& region);
/// 1 when the closed polygon of the points runs counter-clockwise (bulges play no part), 0 otherwise.
DRAFTKIT_API int IsNiShiZhen(const CFPoint* points, int count);

/// Signed area of the triangle (positive counter-clockwise).
DRAFTKIT_API float GetSanJiaoMianJi(const CFPoint& p1, const CFPoint& p2, const CFPoint& p3);
/// Signed area of the circular segment between the edge's chord and its arc: positive for a
/// counter-clockwise arc (negative bulge), negative for a clockwise one, 0 for a straight edge.
DRAFTKIT_API float GetXuanMianJi(const CFShoot& vertex, const CFPoint& next);
/// Signed area of the edge's fan piece seen from the reference point; summed over every edge of a region
/// with one reference point it gives the region's signed area.
DRAFTKIT_API float GetBianMianJi(const CFShoot& vertex, const CFPoint& next, const CFPoint& reference);
/// Signed area of the region (0 when empty).
DRAFTKIT_API float GetMianJi(const CFRegion& region);

/// Mean of the three points, z = 0.
DRAFTKIT_API CFPoint GetSanJiaoXingXin(const CFPoint& p1, const CFPoint& p2, const CFPoint& p3);
/// Centroid of the circular segment of an arc edge (callers pass arc edges only).
DRAFTKIT_API CFPoint GetXuanXingXin(const CFShoot& vertex, const CFPoint& next);
/// Centroid of the edge's fan piece seen from the reference point (triangle and segment weighted by
/// their signed areas); a piece of no area gives the triangle's centroid.
DRAFTKIT_API CFPoint GetBianXingXin(const CFShoot& vertex, const CFPoint& next, const CFPoint& reference);
/// Centroid of the region ((0, 0, 0) when empty).
DRAFTKIT_API CFPoint GetXingXin(const CFRegion& region);

/// The vertex at the index taken cyclically (any integer); an empty region gives a default vertex.
DRAFTKIT_API CFShoot GetElement(const CFRegion& region, int index);
/// The vertex at the shape's end (end flag set) or start: bulge 0 for a straight shape, half the sweep
/// at the end and minus half the sweep at the start.
DRAFTKIT_API CFShoot GetFShoot(const CFShape* shape, int end);

/// 1 when (x, y) lies strictly inside the region (0 on its border).
DRAFTKIT_API int Point_Inside_Region(const CFRegion& region, float x, float y, float z);
/// 1 when (x, y) lies on the region's border.
DRAFTKIT_API int Point_Bordering_Region(const CFRegion& region, float x, float y, float z);

/// Arc angle in degrees of a net line that runs counter-clockwise about the centre from the first point to
/// the second: minus half the counter-clockwise sweep between them.
DRAFTKIT_API float GetYangJiaoFromPoint(float cx, float cy, float x1, float y1, float x2, float y2);
/// Coefficients of y = a x^2 + b x + c through the three points. \return 1 solved; 0 when no such
/// quadratic exists (two points of equal x), with a, b and c set to 0.
DRAFTKIT_API int QuXian2CiLvHe(double x1, double y1, double x2, double y2, double x3, double y3, double& a,
                               double& b, double& c);
/// The value rounded down to a multiple of the step: step * trunc(value / step) for a value >= 0 and
/// step * floor(value / step) below 0. A step of 0 gives the value unchanged.
DRAFTKIT_API float GetDownModulus(float value, float step);
