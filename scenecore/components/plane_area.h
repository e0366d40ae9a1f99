#pragma once
// Area of a plane polygon in space from its projection onto the dominant coordinate plane (internal to
// the library; shared by the triangle and the polygon components).

namespace scenecore {

/// Normal components at most this large in magnitude give no projection.
constexpr double kProjectionTolerance = 1e-5;

/// Area of the polygon (xs[i], ys[i], zs[i]), i = 0 .. n - 1, lying in the plane with unit normal n:
/// the area of its projection onto the coordinate plane of the largest normal component (x-y while |nz|
/// exceeds the tolerance, then y-z when |nx| is larger, then x-z when |ny| is larger still), divided by
/// that component. The magnitude is returned, whichever way the corners run. 0 when no normal component
/// exceeds the tolerance (the corners give no plane).
double PlaneArea(const double n[3], int count, const double* xs, const double* ys, const double* zs);

}  // namespace scenecore
