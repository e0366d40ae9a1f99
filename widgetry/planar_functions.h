#pragma once
// Planar and small spatial helper functions of the toolkit. They live in namespace widgetry because the
// mesh library has global functions of the same names; a file that sees both qualifies its calls.

#include "widgetry/widgetry_export.h"

namespace widgetry {

/// Plan distance of (x1, y1) and (x2, y2).
WIDGETRY_API double get_dist(double x1, double y1, double x2, double y2);
/// Plan distance of (x1, y1) and (x2, y2) given in single precision (computed in double precision).
WIDGETRY_API double get_dist(float x1, float y1, float x2, float y2);
/// Spatial distance of (x1, y1, z1) and (x2, y2, z2).
WIDGETRY_API double get_dist(double x1, double y1, double z1, double x2, double y2, double z2);

/// (x1 - x0)(y2 - y0) - (x2 - x0)(y1 - y0): twice the signed area of the triangle, positive when the
/// three points run counter-clockwise, 0 when they lie on one line.
WIDGETRY_API double det_tri(double x0, double y0, double x1, double y1, double x2, double y2);

/// Signed area of the triangle, positive when its corners run counter-clockwise.
WIDGETRY_API double area_tri(double x1, double y1, double x2, double y2, double x3, double y3);

/// Signed area of the plan polygon (u[i], v[i]), i = 0 .. n - 1, closed from the last point back to the
/// first: positive when the points run counter-clockwise. 0 for fewer than three points or null arrays.
WIDGETRY_API double area_poli(int n, const double* u, const double* v);

/// Square metres a plan polygon's signed area must exceed for it to run counter-clockwise: an outline at
/// or below it is turned, a flat one too.
inline constexpr double kCounterClockwiseArea = 1e-5;
/// Whether a plan polygon of signed area `area` (positive counter-clockwise) runs counter-clockwise; false
/// for a flat polygon and for an area that is not a number.
inline bool IsCounterClockwise(double area) { return area > kCounterClockwiseArea; }

/// Length of the vector (v[0], v[1], v[2]).
WIDGETRY_API double vector_len(const double* v);

/// Direction of the line from (x1, y1) to (x2, y2) in radians, counter-clockwise from +x, in [0, 2 pi):
/// the 2D drawing's arcs, quadrant snaps and break sorting compare directions within that one turn.
/// Two equal points give 0.
WIDGETRY_API double get_line_angle(double x1, double y1, double x2, double y2);

/// Angle at the second point (x2, y2) between the lines to the first point (x1, y1) and to the third point
/// (x3, y3), in radians in [0, pi], whichever way round the three points run. Two points on one line give
/// pi when the second lies between the others and 0 when it does not; a line of zero length (the second
/// point on the first or the third) has no direction and gives 0. Computed in double precision from the
/// single-precision points and returned in single precision.
WIDGETRY_API float get_two_line_angle(float x1, float y1, float x2, float y2, float x3, float y3);

/// Expresses the point (x, y) in axes turned counter-clockwise by `angle` (radians) about the origin:
/// x' = x cos a + y sin a, y' = -x sin a + y cos a. Called with -t it turns the point counter-clockwise by t.
WIDGETRY_API void rotate_coordinate(double angle, double& x, double& y);
WIDGETRY_API void rotate_coordinate(double angle, float& x, float& y);
/// Expresses the point (x, y) in axes whose origin lies at (dx, dy): x' = x - dx, y' = y - dy. Called with
/// (-x0, -y0) it moves the point by (x0, y0).
WIDGETRY_API void shift_coordinate(double dx, double dy, double& x, double& y);
WIDGETRY_API void shift_coordinate(double dx, double dy, float& x, float& y);

/// The three inner angles, in degrees, of the triangle (x1, y1), (x2, y2), (x3, y3): angles[0] at the first
/// point, angles[1] at the middle point, angles[2] at the third. A corner whose neighbour coincides with it
/// has no angle and gets 0; three points on one line give 180 at a point between the others and 0 at the
/// two ends. Angles are taken from the law of cosines with the cosine clamped to [-1, 1].
WIDGETRY_API void get_triangle_inter_angle(double x1, double y1, double x2, double y2, double x3, double y3,
                                           double angles[3]);

/// Answers of JH_GetInterPoint_LineSection.
enum SegmentMeeting {
  kSegmentsApart = 0,     ///< the segments do not come within the tolerance of each other
  kSegmentsCross = 1,     ///< they cross at one point away (by more than the tolerance) from all four ends
  kSegmentsTouch = 2,     ///< they meet at or near an end of one of them (T, L or end-to-end contact)
  kSegmentsOverlap = 3    ///< they lie on one line and share a stretch longer than the tolerance
};

/// Meeting of the plan segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) within the distance tol.
/// \param[out] px, py the meeting point when the answer is non-zero: the crossing point; for a touch the
///             crossing point of the two lines when it lies within tol of both segments, else the end
///             point that lies within tol of the other segment; for an overlap the first shared point
///             along the first segment. Untouched for kSegmentsApart. Either may be null.
/// \return a SegmentMeeting: non-zero exactly when the segments meet within tol (a negative tol counts as 0).
///         Parallel segments that are apart give 0; a segment of zero length meets the other when its
///         point lies within tol of it (kSegmentsTouch).
WIDGETRY_API int JH_GetInterPoint_LineSection(float x1, float y1, float x2, float y2, float x3, float y3,
                                              float x4, float y4, float* px, float* py, float tol);

}  // namespace widgetry
