#pragma once
// Outline rings of a set of triangle components: the closed boundary loops of groups of nearly coplanar
// triangles (stratum solids, foundation bodies) or of a whole surface (fault surfaces).
//
// Grouping: the first pending triangle seeds a group with its unit normal S; every other pending triangle
// whose angle to S is below the threshold joins it, in pending order (a group need not be connected; a dot
// product outside [-1, 1] gives no angle and the triangle stays pending). Without an angle test all
// triangles form one group.
//
// Rings of a group: the boundary edges are the triangle edges (p, q), (q, r), (r, p), in triangle order,
// that no other triangle of the group has (same two point references, either direction). They are chained
// from the first remaining edge (a, b) into the ring [b, a], first at its back end, then at its front end:
// at each step the first remaining edge in list order that touches the end extends the ring by its other
// end; edges met before it that join the end and its neighbour in the ring, and edges whose two ends are
// the same point, are discarded. A chain whose ends meet loses its first vertex; a chain whose last vertex
// occurs earlier keeps only the closed part (that vertex at both ends); open chains and rings of fewer than
// three vertices are dropped.
//
// The grouping looks up each seed's candidates in a grid of the unit normals (cells within the chord of the
// threshold angle) instead of scanning every pending triangle per group; the chaining runs on per-vertex
// lists of edge positions, so it costs O(E) for E boundary edges where a scan of the remaining list after
// every step would cost O(E^2). Both yield the same groups and rings, in the same order, as the scans.

#include <vector>

#include "boreframe/boreframe_export.h"
#include "widgetry/geo_vector.h"

class CGjPoint3D;
class CGjTri3D;

/// One outline ring: its vertices in order (point components of the model) and the unit normal of the
/// face group it bounds (the zero vector when the rings were found without grouping).
struct BOREFRAME_API tagOutLineRing {
  std::vector<CGjPoint3D*> m_vecPt;
  OldType::CGeoVector m_Normal;
};

namespace model3d {

/// Factor from radians to degrees used by the angle test.
constexpr double kRadToDeg = 57.29577951308232;

/// Rings of the triangles. With `useAngle` the triangles are grouped by the angle threshold (degrees) and
/// each ring takes its group's seed normal; without it all triangles form one group and the rings keep the
/// zero normal. Null triangles and triangles with a null corner are skipped. New rings are appended to
/// `rings` (the caller owns them). \return the number of rings appended.
BOREFRAME_API int FindOutlineRings(const std::vector<CGjTri3D*>& tris, bool useAngle, double angleDeg,
                                   std::vector<tagOutLineRing*>& rings);

/// The rings of one group (see the file's top), appended to `rings` as vertex lists.
BOREFRAME_API void ChainGroupRings(const std::vector<CGjTri3D*>& group,
                                   std::vector<std::vector<CGjPoint3D*>>& rings);

}  // namespace model3d
