#pragma once
// Meetings of plan segments and circular arcs, the distance of a point from a segment and the direction
// that lays a segment onto the x axis: the intersection functions the 2D axis grid breaks its lines with.
//
// An arc is given by its centre, radius and its start and end directions in radians; it runs
// counter-clockwise from the start to the end direction (an end below the start is taken one turn
// further, an end a full turn or more past the start makes a full circle). Every function takes the
// caller's tolerance: points closer than it count as one point and a gap below it as a contact. A tangent
// contact counts once, and two arcs on one circle answer only the end points they share, never a stretch.
// Points come back in two parallel arrays (x values, y values) that hold at least two entries each.

#include "widgetry/widgetry_export.h"

namespace widgetry {

/// The angle (radians, [0, 2 pi)) that, given to rotate_coordinate, lays the segment from (x1, y1) to
/// (x2, y2) onto the positive x axis from its start to its end: its direction. Equal points give 0.
WIDGETRY_API double JH_GetAngle(double x1, double y1, double x2, double y2);

/// Plan distance from (px, py) to the segment (x1, y1)-(x2, y2); a segment of zero length measures to its point.
WIDGETRY_API double JH_GetMinDist_PointToLineSection(double px, double py, double x1, double y1, double x2,
                                                      double y2);

/// Whether the segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) meet in one point, within tol: a crossing,
/// a T, two ends touching, or collinear segments that only touch end to end.
/// \param[out] x, y the point (untouched for the answer 0); either may be null.
/// \return 1 for one meeting point; 0 when they are apart (parallel segments included) or share a
///         collinear stretch longer than tol.
WIDGETRY_API int JH_GetInterPoint_LineSection_LineSection(float x1, float y1, float x2, float y2, float x3,
                                                          float y3, float x4, float y4, float* x, float* y,
                                                          float tol);

/// The crossing of the infinite lines through (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4).
/// \param[out] x, y the crossing (untouched for the answer 0); either may be null.
/// \param tol kept for the callers' argument list; the crossing needs no tolerance.
/// \return 1 with the crossing; 0 for parallel lines (directions whose sine is below 1e-12) or a segment
///         of zero length.
WIDGETRY_API int JH_GetInterPoint_Line(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                       float y4, float* x, float* y, float tol);

/// Meetings of the segment (x1, y1)-(x2, y2) with the arc about (cx, cy) of radius r from the direction
/// start to end.
/// \param[out] xs, ys the points, ordered from the segment's start (room for two).
/// \return the number of points, 0 to 2.
WIDGETRY_API int JH_GetInterPoint_LineSection_Arc(float x1, float y1, float x2, float y2, float cx, float cy, float r,
                                                  float start, float end, float* xs, float* ys, float tol);

/// Meetings of two arcs, each as for JH_GetInterPoint_LineSection_Arc. Arcs on one circle (centres and
/// radii within tol) answer the end points that both arcs share.
/// \param[out] xs, ys the points, ordered along the first arc from its start (room for two).
/// \return the number of points, 0 to 2.
WIDGETRY_API int JH_GetInterPoint_Arc_Arc(float cx1, float cy1, float r1, float start1, float end1, float cx2,
                                          float cy2, float r2, float start2, float end2, float* xs, float* ys,
                                          float tol);

}  // namespace widgetry
