#pragma once

// Plan tests and the ear-clipping triangulation that the constraint recovery of the triangulator fills its
// side polygons with. Points are read in plan (x, y); a polygon is implicitly closed, its first point not
// repeated at the end.

#include <array>
#include <vector>

#include "meshwork/meshwork_export.h"
#include "meshwork/points.h"

namespace TriMesh {

/// \brief True when the plan segment P1P2 properly crosses the plan segment P3P4.
///
/// The segments' boxes must overlap; then each segment's ends must lie on opposite sides of the other's
/// line, an end lying exactly on the line counting as lying on its negative (right) side.
MESHWORK_API bool IsSegCross2D(const CKvPoint3d& p1, const CKvPoint3d& p2, const CKvPoint3d& p3,
                               const CKvPoint3d& p4);

/// \brief True when the direction from V towards A lies strictly inside the corner at V of a
/// counter-clockwise polygon whose neighbours of V are Pprev and Pnext (no tolerance).
MESHWORK_API bool IsDirInCorner2D(const CKvPoint3d& v, const CKvPoint3d& a, const CKvPoint3d& pprev,
                                  const CKvPoint3d& pnext);

/// \brief True when the chord from corner i to corner j of a counter-clockwise polygon is a usable
/// diagonal: it leaves corner i inwards and meets no edge that has neither i nor j as an end (a shared end
/// counts as meeting, which rejects repeated points). False for polygons of 3 corners or fewer.
MESHWORK_API bool IsPolyDiagonal2D(const std::vector<CKvPoint3d>& polygon, int i, int j);

/// \brief Ear-clipping triangulation of a counter-clockwise plan polygon into corner index triples, each
/// listed counter-clockwise. The ear of smallest interior angle goes first (the first of equal angles).
/// \retval false 2 corners or fewer, or no ear found (a polygon that is not simple, is listed clockwise or
///               repeats a corner); triples then holds the ears cut so far
MESHWORK_API bool TriangulatePolygon2D(const std::vector<CKvPoint3d>& polygon,
                                       std::vector<std::array<int, 3>>& triples);

}  // namespace TriMesh
