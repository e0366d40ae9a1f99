// Interpolated stratum surfaces: one body per group of connected prisms.
//
// The group's outer top edges are chained into its outline; the outline is meshed by the triangulation
// front end with a target edge length derived from the project's density (about `density` triangles per
// surface), the group's corners inside it being mesh points as well; top and bottom heights at the mesh
// points are interpolated from the prisms' corners, so the surfaces pass through the layer boundaries at
// the boreholes; vertical walls along the outline close the body. Where the bottom comes out above the top
// the stratum has pinched out and the bottom meets the top. A group too large for the front end's area
// limit is meshed in plan coordinates divided by a power of two. The walls follow exactly the mesh points that lie on the outline:
// the front end reports how many points it inserted on each outline edge and how it numbered them, so the
// walls never have to repeat its division (which works on its own local-origin coordinates and could round
// differently).
//
// A ring-shaped group (a stratum absent inside it) has further closed edge loops. The loop of largest area
// is the outline; the others become holes of the mesh and get walls like the outline, so the body does not
// cover a region where the stratum is absent.
//
// The outline chaining is a depth-first walk written with an explicit stack; it keeps the order in which a
// recursive walk would visit and insert the edges, which decides where the outline starts. Chaining by
// shared points is only sound where every corner joins exactly two edges: a group touching itself at a
// corner, or with corners of different heights at one place (where a layer steps), has its boundary traced
// in plan instead and split into simple loops, each outer loop a surface of its own.
//
// A surface the front end refuses on every attempt would leave a gap in the stratum; the group's straight
// prisms stand in for it.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "boreframe/building/interpolation.h"
#include "boreframe/building/prism_sides.h"
#include "boreframe/data/geo_info_base.h"
#include "platform/core/ui_provider.h"
#include "scenecore/meshing/tri_generator.h"
#include "widgetry/planar_functions.h"
#include "widgetry/services.h"

namespace {

using building_detail::BottomPoint;
using building_detail::TopPoint;

/// Height of a surface point still to be interpolated: the largest single-precision value.
constexpr double kUnsetHeight = static_cast<double>(FLT_MAX);
/// Plan distance (m, per axis) within which outer-edge corners are one place of the outline; a millimetre.
constexpr double kCornerPlanTolerance = 0.001;
/// Plan distance (m, per axis) within which outline points are one: the mesher refuses two at one place.
constexpr double kOutlinePlanTolerance = 1e-5;
/// Area (m^2) below which an outline or hole gives no surface: a sliver with nothing to mesh.
constexpr double kMinOutlineArea = 0.001;
/// The shortest target edge length of the mesh.
constexpr double kMinEdgeLength = 0.5;
/// Meshing attempts, each with an edge length one unit longer than the one before.
constexpr int kMeshAttempts = 7;
/// The largest triangle area the front end accepts as its area constraint.
constexpr double kMaxMeshArea = 10000.0;
/// Plan distance (m) within which a group corner lies on an outer edge's line; rounding of linked corners.
constexpr double kCornerOnEdgeDistance = 1e-5;
/// Plan distance (m) to the outline or a hole within which a known point is left to the boundary.
constexpr double kInteriorClearance = 0.001;
/// Thickness (m, single precision) at or below which a boundary point has no wall: the stratum pinched out.
constexpr float kWallThickness = 1e-5f;

/// Removes, for each point in order, every later point equal to it (CDPoint equality, 0.001 per axis).
void RemoveLaterDuplicates(CArray<CDPoint>& points) {
  CArray<CDPoint> kept;
  for (int i = 0; i < points.GetSize(); ++i) {
    bool seen = false;
    for (int j = 0; j < kept.GetSize() && !seen; ++j) seen = kept[j] == points[i];
    if (!seen) kept.Add(points[i]);
  }
  points.Copy(kept);
}

/// The same in plan: x and y each closer than kOutlinePlanTolerance.
std::vector<CDPoint> RemovePlanDuplicates(const CArray<CDPoint>& points) {
  std::vector<CDPoint> kept;
  for (int i = 0; i < points.GetSize(); ++i) {
    bool seen = false;
    for (size_t j = 0; j < kept.size() && !seen; ++j) {
      seen = std::fabs(kept[j].x - points[i].x) < kOutlinePlanTolerance &&
             std::fabs(kept[j].y - points[i].y) < kOutlinePlanTolerance;
    }
    if (!seen) kept.push_back(points[i]);
  }
  return kept;
}

double SignedArea(const std::vector<CDPoint>& ring) {
  std::vector<double> xs, ys;
  xs.reserve(ring.size());
  ys.reserve(ring.size());
  for (const CDPoint& p : ring) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  return widgetry::area_poli(static_cast<int>(ring.size()), xs.data(), ys.data());
}

tagGeoTri* MakeFace(const CDPoint& a, const CDPoint& b, const CDPoint& c, int kind) {
  tagGeoTri* tri = new tagGeoTri;  // corner values stay 0
  const CDPoint* p[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    tri->x[i] = p[i]->x;
    tri->y[i] = p[i]->y;
    tri->z[i] = p[i]->z;
  }
  tri->nMark = kind;
  return tri;
}

bool HasWall(const CDPoint& top, const CDPoint& bottom) {
  return std::fabs(static_cast<float>(top.z - bottom.z)) > kWallThickness;
}

/// One surface of a group: its outline and the holes inside it.
struct SurfacePart {
  std::vector<CDPoint> outline;
  std::vector<std::vector<CDPoint>> holes;
};

/// The corners of the outer edges, one entry per distinct place in plan (x and y each within 0.001, the
/// tolerance of point equality), and for each edge the numbers of its start and end corner. `points` counts
/// the distinct corners as points (CDPoint equality, heights included).
struct EdgeCorners {
  std::vector<CDPoint> corners;
  std::vector<int> from, to;
  int points = 0;
};

EdgeCorners NumberCorners(const CArray<CDPoint>& starts, const CArray<CDPoint>& ends) {
  EdgeCorners c;
  std::vector<CDPoint> distinct;
  auto number = [&](const CDPoint& p) {
    if (std::none_of(distinct.begin(), distinct.end(), [&p](const CDPoint& q) { return q == p; }))
      distinct.push_back(p);
    for (size_t i = 0; i < c.corners.size(); ++i) {
      if (std::fabs(c.corners[i].x - p.x) < kCornerPlanTolerance && std::fabs(c.corners[i].y - p.y) < kCornerPlanTolerance)
        return static_cast<int>(i);
    }
    c.corners.push_back(p);
    return static_cast<int>(c.corners.size()) - 1;
  };
  const int n = std::min(starts.GetSize(), ends.GetSize());
  for (int i = 0; i < n; ++i) {
    c.from.push_back(number(starts[i]));
    c.to.push_back(number(ends[i]));
  }
  c.points = static_cast<int>(distinct.size());
  return c;
}

/// Whether chaining the outer edges by equal points could go wrong: some place starts more than one edge
/// (the group touches itself there), or the group's corners at one place differ in height, so that the
/// edges do not meet as points although they meet in plan.
bool NeedsTracing(const CArray<CDPoint>& starts, const CArray<CDPoint>& ends) {
  const EdgeCorners c = NumberCorners(starts, ends);
  if (c.points != static_cast<int>(c.corners.size())) return true;
  std::vector<int> leaving(c.corners.size(), 0);
  for (int f : c.from) {
    if (++leaving[static_cast<size_t>(f)] > 1) return true;
  }
  return false;
}

/// Whether p lies inside the ring (crossing count in plan).
bool InsideRing(const std::vector<CDPoint>& ring, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const CDPoint& a = ring[i];
    const CDPoint& b = ring[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

/// The boundary of a group, traced in plan, as simple loops. Edges run with the group on
/// their left. From each edge the walk goes on with the edge leaving its end that turns most sharply to
/// the right, so that the walk keeps to one side of a corner where the group touches itself; every closed
/// walk is then cut at each corner it passes twice. Loops running counter-clockwise are outlines, the
/// others holes, each given to the smallest outline around it. Walks that do not close are dropped.
std::vector<SurfacePart> TraceSurfaceParts(const CArray<CDPoint>& starts, const CArray<CDPoint>& ends) {
  const EdgeCorners c = NumberCorners(starts, ends);
  const int n = static_cast<int>(c.from.size());
  std::vector<std::vector<int>> leaving(c.corners.size());
  for (int e = 0; e < n; ++e) leaving[static_cast<size_t>(c.from[static_cast<size_t>(e)])].push_back(e);

  const double kTurn = 2.0 * std::acos(-1.0);
  auto next = [&](int e) {
    const CDPoint& u = c.corners[static_cast<size_t>(c.from[static_cast<size_t>(e)])];
    const CDPoint& v = c.corners[static_cast<size_t>(c.to[static_cast<size_t>(e)])];
    const double back = std::atan2(u.y - v.y, u.x - v.x);
    int best = -1;
    double bestTurn = 0.0;
    for (int f : leaving[static_cast<size_t>(c.to[static_cast<size_t>(e)])]) {
      const CDPoint& w = c.corners[static_cast<size_t>(c.to[static_cast<size_t>(f)])];
      // Clockwise angle from the way back to the candidate, in (0, 2 pi].
      double turn = std::fmod(back - std::atan2(w.y - v.y, w.x - v.x), kTurn);
      if (turn <= 0.0) turn += kTurn;
      if (best < 0 || turn < bestTurn) {
        best = f;
        bestTurn = turn;
      }
    }
    return best;
  };

  std::vector<std::vector<CDPoint>> loops;
  std::vector<bool> used(static_cast<size_t>(n), false);
  for (int e0 = 0; e0 < n; ++e0) {
    if (used[static_cast<size_t>(e0)]) continue;
    std::vector<int> walk;
    int e = e0;
    while (e >= 0 && !used[static_cast<size_t>(e)]) {
      used[static_cast<size_t>(e)] = true;
      walk.push_back(c.from[static_cast<size_t>(e)]);
      e = next(e);
    }
    if (e != e0) continue;
    // Cut the closed walk at every corner it passes twice.
    std::vector<int> open;
    for (int corner : walk) {
      const auto seen = std::find(open.begin(), open.end(), corner);
      if (seen != open.end()) {
        std::vector<CDPoint> loop;
        for (auto it = seen; it != open.end(); ++it) loop.push_back(c.corners[static_cast<size_t>(*it)]);
        open.erase(seen + 1, open.end());
        loops.push_back(loop);
      } else {
        open.push_back(corner);
      }
    }
    std::vector<CDPoint> loop;
    for (int corner : open) loop.push_back(c.corners[static_cast<size_t>(corner)]);
    loops.push_back(loop);
  }

  std::vector<SurfacePart> parts;
  std::vector<double> areas;
  std::vector<std::vector<CDPoint>> holes;
  for (const std::vector<CDPoint>& loop : loops) {
    if (loop.size() <= 2) continue;
    const double area = SignedArea(loop);
    if (widgetry::IsCounterClockwise(area)) {
      parts.push_back(SurfacePart{loop, {}});
      areas.push_back(area);
    } else if (widgetry::IsCounterClockwise(-area)) {  // clockwise: a hole
      holes.push_back(loop);
    }
  }
  for (const std::vector<CDPoint>& hole : holes) {
    const double x = 0.5 * (hole[0].x + hole[1].x), y = 0.5 * (hole[0].y + hole[1].y);
    int owner = -1;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (InsideRing(parts[i].outline, x, y) && (owner < 0 || areas[i] < areas[static_cast<size_t>(owner)]))
        owner = static_cast<int>(i);
    }
    if (owner >= 0) parts[static_cast<size_t>(owner)].holes.push_back(hole);
  }
  return parts;
}

/// Whether two points lie at one place in plan (x and y each within kOutlinePlanTolerance).
bool SamePlace(const CDPoint& a, const CDPoint& b) {
  return std::fabs(a.x - b.x) < kOutlinePlanTolerance && std::fabs(a.y - b.y) < kOutlinePlanTolerance;
}

/// Whether side k of the prism is shared with another prism of the group (an inner side).
bool SideSharedInGroup(const std::vector<CKvGeoPrism*>& group, const CKvGeoPrism* prism, int k) {
  const building_detail::PrismSide<CDPoint> side = building_detail::SideOf(*prism, k);
  for (const CKvGeoPrism* other : group) {
    if (other == nullptr || other == prism) continue;
    for (int j = 0; j < 3; ++j) {
      if (building_detail::SidesCoincide(side, building_detail::SideOf(*other, j))) return true;
    }
  }
  return false;
}

/// Plan distance from p to the segment a-b.
double DistanceToSegment(const CDPoint& p, const CDPoint& a, const CDPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

/// Whether corners lie at one place of the outline (x and y each within kCornerPlanTolerance).
bool SameCorner(const CDPoint& a, const CDPoint& b) {
  return std::fabs(a.x - b.x) < kCornerPlanTolerance && std::fabs(a.y - b.y) < kCornerPlanTolerance;
}

/// Makes the outer edges of a group meet end to end. Linking puts a pinch-out point on one side of a linking
/// edge and not on the other, so a prism's side can be covered in part by the side of a neighbour that ends
/// at that point: neither side is shared whole, both count as outer, and chained as they are the outline
/// runs along the covered part twice, once each way, and crosses itself there. Each edge is therefore cut
/// at every corner of another edge lying inside it (the piece ends take that corner's point, so the chaining
/// meets it), and pieces running both ways over one plan segment, which lie inside the group, are dropped.
/// Edges keep their order, each replaced by its pieces in order.
/// \return the edges as given (start and end) that were cut or dropped in whole or in part
std::vector<std::pair<CDPoint, CDPoint>> ResolveOuterEdges(CArray<CDPoint>& starts, CArray<CDPoint>& ends) {
  const int n = std::min(starts.GetSize(), ends.GetSize());
  std::vector<CDPoint> corners;
  for (int i = 0; i < n; ++i) {
    corners.push_back(starts[i]);
    corners.push_back(ends[i]);
  }
  std::vector<CDPoint> from, to;
  std::vector<int> edgeOf;  // per piece, the edge it was cut from
  std::vector<bool> cut(static_cast<size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    const CDPoint a = starts[i], b = ends[i];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    std::vector<std::pair<double, CDPoint>> cuts;
    if (len > 2.0 * kCornerPlanTolerance) {
      for (const CDPoint& c : corners) {
        const double t = ((c.x - a.x) * dx + (c.y - a.y) * dy) / (len * len);
        if (t * len <= kCornerPlanTolerance || (1.0 - t) * len <= kCornerPlanTolerance) continue;
        if (std::fabs((c.x - a.x) * dy - (c.y - a.y) * dx) / len > kCornerOnEdgeDistance) continue;
        if (std::none_of(cuts.begin(), cuts.end(), [&c](const std::pair<double, CDPoint>& k) { return SameCorner(k.second, c); }))
          cuts.emplace_back(t, c);
      }
    }
    std::sort(cuts.begin(), cuts.end(),
              [](const std::pair<double, CDPoint>& u, const std::pair<double, CDPoint>& v) { return u.first < v.first; });
    CDPoint at = a;
    for (const auto& c : cuts) {
      from.push_back(at);
      to.push_back(c.second);
      edgeOf.push_back(i);
      at = c.second;
    }
    from.push_back(at);
    to.push_back(b);
    edgeOf.push_back(i);
    cut[static_cast<size_t>(i)] = !cuts.empty();
  }
  std::vector<bool> dropped(from.size(), false);
  for (size_t i = 0; i < from.size(); ++i) {
    for (size_t j = i + 1; j < from.size() && !dropped[i]; ++j) {
      if (dropped[j] || !SameCorner(from[i], to[j]) || !SameCorner(to[i], from[j])) continue;
      dropped[i] = dropped[j] = true;
      cut[static_cast<size_t>(edgeOf[i])] = cut[static_cast<size_t>(edgeOf[j])] = true;
    }
  }
  std::vector<std::pair<CDPoint, CDPoint>> changed;
  for (int i = 0; i < n; ++i) {
    if (cut[static_cast<size_t>(i)]) changed.emplace_back(starts[i], ends[i]);
  }
  starts.RemoveAll();
  ends.RemoveAll();
  for (size_t i = 0; i < from.size(); ++i) {
    if (dropped[i]) continue;
    starts.Add(from[i]);
    ends.Add(to[i]);
  }
  return changed;
}

/// One closed ring of mesh point numbers along which walls are built; the first number is repeated at the
/// end. The body lies on the ring's left.
using BoundarySequence = std::vector<int>;

/// The mesh points along the outline and the holes, each ring closed by its first point repeated, and per
/// ring point whether it is a corner of the ring. Along the outline: each vertex followed by the points the
/// front end inserted on the edge leaving it, numbered from the input count upward, edge after edge.
void BoundarySequences(Stagework::CTriGenerator& generator, int inputCount, int outlineCount,
                       const std::vector<std::vector<int>>& holeRings, std::vector<BoundarySequence>& boundaries,
                       std::vector<std::vector<bool>>& corners) {
  BoundarySequence around;
  std::vector<bool> aroundCorners;
  int inserted = inputCount;
  for (int k = 0; k < outlineCount; ++k) {
    around.push_back(k);
    aroundCorners.push_back(true);
    for (int j = 0; j < generator.m_arrOutlineInserted[k]; ++j) {
      around.push_back(inserted++);
      aroundCorners.push_back(false);
    }
  }
  around.push_back(0);
  aroundCorners.push_back(true);
  boundaries.push_back(around);
  corners.push_back(aroundCorners);
  for (const std::vector<int>& holeRing : holeRings) {
    BoundarySequence ring(holeRing.begin(), holeRing.end());
    ring.push_back(holeRing.front());
    boundaries.push_back(ring);
    corners.emplace_back(ring.size(), true);
  }
}

/// Whether the mesh runs along the rings as numbered: every step of a ring is an edge of a triangle, in the
/// ring's direction, and of no triangle the other way. The walls are built along the rings; a ring point
/// the mesh did not keep on the boundary would leave the body open.
bool MeshFollowsBoundary(Stagework::CTriGenerator& generator, int inputCount, int outlineCount,
                         const std::vector<std::vector<int>>& holeRings) {
  std::vector<BoundarySequence> boundaries;
  std::vector<std::vector<bool>> corners;
  BoundarySequences(generator, inputCount, outlineCount, holeRings, boundaries, corners);
  std::set<std::pair<int, int>> edges;
  for (int t = 0; t < generator.m_nNumberOfTriangles; ++t) {
    const Stagework::CTriTri tri = generator.gettriangle(t);
    const int c[3] = {tri.n0, tri.n1, tri.n2};
    for (int k = 0; k < 3; ++k) edges.insert({c[k], c[(k + 1) % 3]});
  }
  for (const BoundarySequence& ring : boundaries) {
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      if (ring[i] >= generator.m_nNumberOfPoints || ring[i + 1] >= generator.m_nNumberOfPoints) return false;
      if (edges.count({ring[i], ring[i + 1]}) == 0 || edges.count({ring[i + 1], ring[i]}) != 0) return false;
    }
  }
  return true;
}

/// A group's known points: the prisms' top and bottom corners, each list without repeats, and the plan
/// places of the top corners.
struct KnownCorners {
  CArray<CDPoint> top, bottom;
  std::vector<CDPoint> places;
};

/// The known points of `group`.
void FindKnownCorners(const std::vector<CKvGeoPrism*>& group, KnownCorners& known) {
  for (CKvGeoPrism* prism : group) {
    if (prism == nullptr) continue;
    for (int i = 0; i < 3; ++i) {
      known.top.Add(TopPoint(*prism, i));
      known.bottom.Add(BottomPoint(*prism, i));
    }
  }
  RemoveLaterDuplicates(known.top);
  RemoveLaterDuplicates(known.bottom);
  known.places = RemovePlanDuplicates(known.top);
}

/// The walls of `group` over its outer sides where another group of the body meets it (none without seams).
/// `changed` holds the outer edges that ResolveOuterEdges changed; sides along them are left out.
std::vector<building_detail::WallSide> FindSeamWalls(const std::vector<CKvGeoPrism*>& group,
                                                     building_detail::SeamSet* seams,
                                                     const std::vector<std::pair<CDPoint, CDPoint>>& changed) {
  auto changedSide = [&changed](const CDPoint& a, const CDPoint& b) {
    return std::any_of(changed.begin(), changed.end(), [&](const std::pair<CDPoint, CDPoint>& e) {
      return (SamePlace(e.first, a) && SamePlace(e.second, b)) || (SamePlace(e.first, b) && SamePlace(e.second, a));
    });
  };
  // Outer sides on segments where another group of the body meets this one: the surfaces take straight
  // lines there, from the sides' own corners, and the walls are left to the union. A side that lies on the
  // outline only in part (another prism of the group covers the rest) is walled by the group itself.
  std::vector<building_detail::WallSide> seamWalls;
  if (seams != nullptr) {
    for (CKvGeoPrism* prism : group) {
      if (prism == nullptr) continue;
      const bool clockwise = building_detail::PrismClockwise(*prism);
      for (int k = 0; k < 3; ++k) {
        const building_detail::WallSide wall = building_detail::PrismWall(*prism, k);
        if (!seams->Shared(wall.topA, wall.topB) || SideSharedInGroup(group, prism, k)) continue;
        if (changedSide(wall.topA, wall.topB)) continue;
        seamWalls.push_back(clockwise ? building_detail::ReversedWall(wall) : wall);
      }
    }
  }
  return seamWalls;
}

/// The seam wall over the plan segment from u to w, or null.
const building_detail::WallSide* SeamWallOver(const std::vector<building_detail::WallSide>& seamWalls,
                                              const CDPoint& u, const CDPoint& w) {
  for (const building_detail::WallSide& wall : seamWalls) {
    if ((SamePlace(wall.topA, u) && SamePlace(wall.topB, w)) || (SamePlace(wall.topA, w) && SamePlace(wall.topB, u)))
      return &wall;
  }
  return nullptr;
}

/// What the mesher is given for one surface: the outline (counter-clockwise) and holes (clockwise), the
/// edge length asked for, and the input points (the outline's, the holes' and the known places inside),
/// with each hole as a ring of input point numbers.
struct MeshInput {
  std::vector<CDPoint> outline;
  std::vector<std::vector<CDPoint>> holes;
  double edgeLength = 0.0;
  int outlineCount = 0;
  std::vector<CDPoint> inputPoints;
  std::vector<std::vector<int>> holeRings;
  int inputCount = 0;
};

/// The mesh input of `part` for `density` triangles. \return false when the part is too small to carry a
/// surface (it is left out)
bool PrepareMeshInput(const SurfacePart& part, const std::vector<CDPoint>& knownPlaces, int density,
                      MeshInput& input) {
  std::vector<CDPoint>& outline = input.outline;
  outline = part.outline;
  if (outline.size() <= 2) return false;
  if (!widgetry::IsCounterClockwise(SignedArea(outline))) std::reverse(outline.begin(), outline.end());
  CGeoPolygon polygon;
  for (const CDPoint& p : outline) polygon.AddVertex(CGeoVertex(p.x, p.y, p.z));
  const double area = std::fabs(polygon.Area());
  if (area < kMinOutlineArea) return false;

  // Holes run clockwise, so that the body lies on their left as it does on the outline's.
  std::vector<std::vector<CDPoint>>& holes = input.holes;
  for (const std::vector<CDPoint>& loop : part.holes) {
    if (loop.size() <= 2) continue;
    const double holeArea = SignedArea(loop);
    if (std::fabs(holeArea) < kMinOutlineArea) continue;
    holes.push_back(loop);
    if (holeArea > 0.0) std::reverse(holes.back().begin(), holes.back().end());
  }

  double& edgeLength = input.edgeLength;
  edgeLength = std::floor(std::sqrt(2.0 * area / density));
  if (edgeLength < kMinEdgeLength) edgeLength = kMinEdgeLength;

  // Mesh input points: the outline's, then the holes'. A hole touching the outline (or another hole) at a
  // corner reuses that point: the front end refuses two points at one place.
  input.outlineCount = static_cast<int>(outline.size());
  std::vector<CDPoint>& inputPoints = input.inputPoints;
  inputPoints.assign(outline.begin(), outline.end());
  std::vector<std::vector<int>>& holeRings = input.holeRings;
  for (const std::vector<CDPoint>& hole : holes) {
    std::vector<int> ring;
    for (const CDPoint& p : hole) {
      int found = -1;
      for (size_t j = 0; j < inputPoints.size() && found < 0; ++j) {
        if (std::fabs(inputPoints[j].x - p.x) < kOutlinePlanTolerance &&
            std::fabs(inputPoints[j].y - p.y) < kOutlinePlanTolerance)
          found = static_cast<int>(j);
      }
      if (found < 0) {
        found = static_cast<int>(inputPoints.size());
        inputPoints.push_back(p);
      }
      ring.push_back(found);
    }
    holeRings.push_back(ring);
  }
  // The group's corners inside the surface are mesh points too, so that the surfaces pass through the
  // layer boundaries logged there (the interpolation gives the known heights at the known points).
  for (const CDPoint& p : knownPlaces) {
    if (!InsideRing(outline, p.x, p.y)) continue;
    bool clear = true;
    for (const std::vector<CDPoint>& ring : holes) clear = clear && !InsideRing(ring, p.x, p.y);
    for (size_t r = 0; r <= holes.size() && clear; ++r) {
      const std::vector<CDPoint>& ring = r == 0 ? outline : holes[r - 1];
      for (size_t k = 0; k < ring.size() && clear; ++k)
        clear = DistanceToSegment(p, ring[k], ring[(k + 1) % ring.size()]) > kInteriorClearance;
    }
    if (clear) inputPoints.push_back(p);
  }
  input.inputCount = static_cast<int>(inputPoints.size());
  return true;
}

/// Meshes `input` with `runMesher`, the edge length growing by a metre per refused attempt, in plan
/// coordinates divided by `scale`. \return whether a mesh along the whole boundary was made
template <class Mesher>
bool MeshSurface(const MeshInput& input, Stagework::CTriGenerator& generator, double& scale, Mesher&& runMesher) {
  double edgeLength = input.edgeLength;
  const int outlineCount = input.outlineCount, inputCount = input.inputCount;
  scale = 1.0;
  bool made = false;
  for (int attempt = 0; attempt < kMeshAttempts && !made; ++attempt, edgeLength += 1.0) {
    // A group too large for the front end's area limit at this edge length is meshed in plan coordinates
    // divided by a power of two (exact both ways), so that it still gets about `density` triangles.
    scale = 1.0;
    while ((edgeLength / scale) * (edgeLength / scale) / 2.0 > kMaxMeshArea) scale *= 2.0;
    generator.m_nNumberOfPoints = inputCount;
    generator.m_arrPoint.RemoveAll();
    for (const CDPoint& p : input.inputPoints)
      generator.m_arrPoint.Add(Stagework::CTriPoint{p.x / scale, p.y / scale, p.z});
    generator.m_arrRegion.RemoveAll();
    Stagework::CRegion ring;
    ring.m_nflag = Stagework::CRegion::kOutline;
    for (int i = 0; i < outlineCount; ++i) ring.m_arrNode.Add(i);
    generator.m_arrRegion.Add(ring);
    for (const std::vector<int>& holeRing : input.holeRings) {
      Stagework::CRegion h;
      h.m_nflag = Stagework::CRegion::kHole;
      for (int node : holeRing) h.m_arrNode.Add(node);
      generator.m_arrRegion.Add(h);
    }
    generator.m_nRegions = generator.m_arrRegion.GetSize();
    generator.m_nAngle = 0;
    generator.m_nDiv = 1;
    generator.m_nArea = 1;
    generator.m_fDivLen = edgeLength / scale;
    generator.m_fAreaConstraint = (edgeLength / scale) * (edgeLength / scale) / 2.0;

    widgetry::tell_error1(widgetry::kSilentErrorCode, widgetry::kSilentErrorText);
    const int result = runMesher(generator);
    widgetry::tell_error1(widgetry::kSilentErrorCode, widgetry::kSilentErrorText);
    made = result == 1 && generator.m_arrOutlineInserted.GetSize() == outlineCount &&
           MeshFollowsBoundary(generator, inputCount, outlineCount, input.holeRings);
  }
  return made;
}

/// The surface points of the mesh, one top and one bottom per mesh point, heights still unset.
void SurfacePoints(Stagework::CTriGenerator& generator, const MeshInput& input, double scale, CArray<CDPoint>& top,
                   CArray<CDPoint>& bottom) {
  const int inputCount = input.inputCount;
  const int pointCount = generator.m_nNumberOfPoints;
  top.SetSize(pointCount);
  bottom.SetSize(pointCount);
  for (int i = 0; i < pointCount; ++i) {
    const Stagework::CTriPoint p = generator.getpoint(i);
    // Input points come back as given; the others are scaled back.
    const double x = i < inputCount ? input.inputPoints[static_cast<size_t>(i)].x : p.x * scale;
    const double y = i < inputCount ? input.inputPoints[static_cast<size_t>(i)].y : p.y * scale;
    top[i] = CDPoint(x, y, kUnsetHeight);
    bottom[i] = CDPoint(x, y, kUnsetHeight);
  }
}

/// Interpolates the heights of the surface points from the known points by `method`.
void InterpolateHeights(const KnownCorners& known, int method, CArray<CDPoint>& top, CArray<CDPoint>& bottom) {
  // Heights. A method that cannot solve its system (or an unknown method) falls back to inverse-distance
  // weighting, which always gives a value, so no surface keeps the unset height.
  if (QuMianChaZhi(known.top, top, method) != 1) CalShepardChaZhi(known.top, top);
  if (QuMianChaZhi(known.bottom, bottom, method) != 1) CalShepardChaZhi(known.bottom, bottom);
}

/// Lays the boundary points along seam walls onto them. \return per boundary and point whether the step from
/// it to the next runs along a seam
std::vector<std::vector<bool>> FollowSeams(const std::vector<BoundarySequence>& boundaries,
                                           const std::vector<std::vector<bool>>& corners,
                                           const std::vector<building_detail::WallSide>& seamWalls,
                                           CArray<CDPoint>& top, CArray<CDPoint>& bottom) {
  // Along a seam the top and the bottom run straight between the side's corners, so that the surfaces of
  // the groups meeting there meet along it; its boundary points get no wall of their own.
  std::vector<std::vector<bool>> onSeam(boundaries.size());
  for (size_t r = 0; r < boundaries.size(); ++r) {
    const BoundarySequence& sequence = boundaries[r];
    onSeam[r].assign(sequence.size(), false);
    if (seamWalls.empty()) continue;
    for (size_t i0 = 0; i0 + 1 < sequence.size();) {
      size_t i1 = i0 + 1;
      while (i1 + 1 < sequence.size() && !corners[r][i1]) ++i1;
      const building_detail::WallSide* wall = SeamWallOver(seamWalls, top[sequence[i0]], top[sequence[i1]]);
      if (wall != nullptr) {
        const double dx = wall->topB.x - wall->topA.x, dy = wall->topB.y - wall->topA.y;
        const double len2 = dx * dx + dy * dy;
        for (size_t j = i0; j <= i1; ++j) {
          const int c = sequence[j];
          double t = len2 > 0.0 ? ((top[c].x - wall->topA.x) * dx + (top[c].y - wall->topA.y) * dy) / len2 : 0.0;
          if (SamePlace(top[c], wall->topA)) t = 0.0;
          if (SamePlace(top[c], wall->topB)) t = 1.0;
          top[c].z = wall->topA.z + t * (wall->topB.z - wall->topA.z);
          bottom[c].z = wall->bottomA.z + t * (wall->bottomB.z - wall->bottomA.z);
          if (j < i1) onSeam[r][j] = true;
        }
      }
      i0 = i1;
    }
  }
  return onSeam;
}

/// Appends the top and bottom faces of the mesh to `body`.
void AppendFaces(Stagework::CTriGenerator& generator, const CArray<CDPoint>& top, CArray<CDPoint>& bottom,
                 std::vector<tagGeoTri*>& body) {
  // Top and bottom faces. Where the bottom is interpolated above the top the stratum has pinched out:
  // the bottom meets the top there, so that the body takes no room from the strata above and below. So it
  // does where the two lie closer than the wall tolerance: no wall is built there, and the faces must
  // meet exactly for the body to close.
  for (int t = 0; t < generator.m_nNumberOfTriangles; ++t) {
    const Stagework::CTriTri tri = generator.gettriangle(t);
    const int corner[3] = {tri.n0, tri.n1, tri.n2};
    for (int c : corner) {
      if (top[c].z < bottom[c].z || !HasWall(top[c], bottom[c])) bottom[c].z = top[c].z;
    }
    body.push_back(MakeFace(top[corner[0]], top[corner[1]], top[corner[2]], 0));
    body.push_back(MakeFace(bottom[corner[2]], bottom[corner[1]], bottom[corner[0]], 1));
  }
}

/// Appends the walls along the boundaries, except along seams, to `body`.
void AppendWalls(const std::vector<BoundarySequence>& boundaries, const std::vector<std::vector<bool>>& onSeam,
                 const CArray<CDPoint>& top, const CArray<CDPoint>& bottom, std::vector<tagGeoTri*>& body) {
  // Walls between consecutive boundary points, left out where the stratum has no thickness.
  for (size_t r = 0; r < boundaries.size(); ++r) {
    const BoundarySequence& sequence = boundaries[r];
    for (size_t i = 0; i + 1 < sequence.size(); ++i) {
      if (onSeam[r][i]) continue;
      const int a = sequence[i], b = sequence[i + 1];
      if (HasWall(top[a], bottom[a])) body.push_back(MakeFace(bottom[a], bottom[b], top[a], 2));
      if (HasWall(top[b], bottom[b])) body.push_back(MakeFace(top[b], top[a], bottom[b], 2));
    }
  }
}

}  // namespace

int CKvGeoInfoBase::RunSurfaceMesher(Stagework::CTriGenerator& generator) { return generator.Generator(); }

void CKvGeoInfoBase::GenerateQuMianFromPrisms(CKvGeoDiCeng* stratum, std::vector<CKvGeoPrism*>& group,
                                              CArray<CDPoint>& starts, CArray<CDPoint>& ends, int density,
                                              int kind) {
  if (density <= 0) {
    ++m_nFailedSurfaces;
    AfxMessageBox("插值密度不能为0!", MB_OK);
    return;
  }
  if (stratum == nullptr) return;
  std::vector<tagGeoTri*>& bodyList =
      kind == 0 ? stratum->m_vecDCBody : (kind == 1 ? stratum->m_vecSubDCBody : stratum->m_vecInSubDCBody);
  std::vector<tagGeoTri*> body;  // the group's faces, handed over once every surface is made

  // Known points: the prisms' top and bottom corners, each list without repeats.
  KnownCorners known;
  FindKnownCorners(group, known);

  // Outer edges meeting end to end, without pieces that run both ways.
  const std::vector<std::pair<CDPoint, CDPoint>> changed = ResolveOuterEdges(starts, ends);
  // Outer sides on segments where another group of the body meets this one: the surfaces take straight
  // lines there, from the sides' own corners, and the walls are left to the union. A side that lies on the
  // outline only in part (another prism of the group covers the rest) is walled by the group itself.
  const std::vector<building_detail::WallSide> seamWalls = FindSeamWalls(group, m_pSeams, changed);

  // One surface: the outline meshed with its holes, heights interpolated at the mesh points, walls along
  // the outline and the holes.
  auto meshPart = [&](const SurfacePart& part) -> bool {
    MeshInput input;
    if (!PrepareMeshInput(part, known.places, density, input)) return true;

    Stagework::CTriGenerator generator;
    double scale = 1.0;
    const bool made =
        MeshSurface(input, generator, scale, [this](Stagework::CTriGenerator& g) { return RunSurfaceMesher(g); });
    if (!made) {
      ++m_nFailedSurfaces;
      AfxMessageBox("剖分失败!", MB_OK);
      return false;
    }

    // Surface points, one top and one bottom per mesh point, heights still unset.
    CArray<CDPoint> top, bottom;
    SurfacePoints(generator, input, scale, top, bottom);

    std::vector<BoundarySequence> boundaries;
    std::vector<std::vector<bool>> corners;  // per boundary point: whether it is a corner of the loop
    BoundarySequences(generator, input.inputCount, input.outlineCount, input.holeRings, boundaries, corners);

    InterpolateHeights(known, m_nChaZhiMethod, top, bottom);
    const std::vector<std::vector<bool>> onSeam = FollowSeams(boundaries, corners, seamWalls, top, bottom);
    AppendFaces(generator, top, bottom, body);
    AppendWalls(boundaries, onSeam, top, bottom, body);
    return true;
  };

  const int edgeCount = std::min(starts.GetSize(), ends.GetSize());
  if (edgeCount == 0) return;  // (a group whose outer edges all run both ways has no outline either)

  std::vector<SurfacePart> parts;
  if (NeedsTracing(starts, ends)) {
    // The group touches itself at a corner, or its corners at one place differ in height: chaining edges
    // by their shared points could pick either way there or break off, and cross its own outline. The
    // boundary is traced in plan instead, keeping the group on the left at every corner, and split into
    // simple loops: one surface per outer loop, with the inner loops inside it as holes.
    parts = TraceSurfaceParts(starts, ends);
    starts.RemoveAll();
    ends.RemoveAll();
  } else {
    // Edge loops: the first through edge 0, then every further closed loop of the remaining edges.
    std::vector<std::vector<CDPoint>> loops;
    while (starts.GetSize() > 0 && ends.GetSize() > 0) {
      CArray<CDPoint> chain;
      chain.Add(starts[0]);
      chain.Add(ends[0]);
      FindRelatePrismOutLine(0, starts, ends, chain);
      const bool closed = chain.GetSize() >= 4 && chain[0] == chain[chain.GetSize() - 1];
      if (loops.empty() || closed) loops.push_back(RemovePlanDuplicates(chain));
    }

    // The loop of largest area is the outline (with a single loop, the loop through the first edge).
    size_t outlineLoop = 0;
    for (size_t i = 1; i < loops.size(); ++i) {
      if (std::fabs(SignedArea(loops[i])) > std::fabs(SignedArea(loops[outlineLoop]))) outlineLoop = i;
    }
    SurfacePart part;
    part.outline = loops[outlineLoop];
    for (size_t i = 0; i < loops.size(); ++i) {
      if (i != outlineLoop) part.holes.push_back(loops[i]);
    }
    parts.push_back(std::move(part));
  }

  bool made = true;
  for (const SurfacePart& part : parts) {
    if (meshPart(part)) continue;
    // A surface the front end refused on every attempt (a sliver thinner than its crossing tolerance, a
    // group folded over itself in plan) would leave a gap in the stratum: the group is built from its
    // straight prisms instead, which always close.
    for (tagGeoTri* t : body) delete t;
    body.clear();
    made = false;
    if (m_pSeams == nullptr) {
      building_detail::AppendStraightPrisms(group, body);
    } else {
      // Every wall of the prisms goes to the union, which resolves them with the other groups' walls.
      building_detail::AppendStraightPieces(group, body, m_pSeams->walls);
    }
    break;
  }
  if (made && m_pSeams != nullptr) m_pSeams->walls.insert(m_pSeams->walls.end(), seamWalls.begin(), seamWalls.end());
  bodyList.insert(bodyList.end(), body.begin(), body.end());
}

void CKvGeoInfoBase::FindRelatePrismOutLine(int index, CArray<CDPoint>& starts, CArray<CDPoint>& ends,
                                            CArray<CDPoint>& outline) {
  if (index < 0 || index >= starts.GetSize() || index >= ends.GetSize()) return;
  // A frame is one edge being extended: its two points and the scan position among the remaining edges.
  // Finding a connected edge adds its far point to the outline and walks from that edge first (a deeper
  // frame); afterwards the scan goes on with the next position of the shortened arrays.
  struct Frame {
    CDPoint s, e;
    int k;
  };
  std::vector<Frame> stack;
  auto enter = [&](int i) {
    stack.push_back(Frame{starts[i], ends[i], 0});
    starts.RemoveAt(i);
    ends.RemoveAt(i);
  };
  enter(index);
  while (!stack.empty()) {
    Frame& f = stack.back();
    const int count = std::min(starts.GetSize(), ends.GetSize());
    if (f.k >= count) {
      stack.pop_back();
      if (!stack.empty()) ++stack.back().k;
      continue;
    }
    const int k = f.k;
    if (f.s == starts[k]) {
      outline.InsertAt(0, ends[k]);
    } else if (f.s == ends[k]) {
      outline.InsertAt(0, starts[k]);
    } else if (f.e == starts[k]) {
      outline.Add(ends[k]);
    } else if (f.e == ends[k]) {
      outline.Add(starts[k]);
    } else {
      ++f.k;
      continue;
    }
    enter(k);  // invalidates `f`
  }
}
