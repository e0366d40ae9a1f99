#pragma once
// The side faces of a linking prism and when two of them coincide. Side k joins corner k to corner k + 1
// (side 2 joins corner 2 to corner 0) and is described by four points: the tops of its two corners and
// the bottoms of its two corners. Two sides coincide when their tops and bottoms are pairwise equal in the
// same direction or in the opposite one; tops are compared with tops only, bottoms with bottoms. A layer
// that thins out differently on two sides of an edge therefore gives two different sides.
// Internal to the model-building code.

#include <vector>

#include "boreframe/building/body_seams.h"
#include "boreframe/data/geo_values.h"
#include "scenecore/components/dpoint.h"

namespace building_detail {

template <class Point>
struct PrismSide {
  Point top[2];
  Point bottom[2];
};

/// Top (bottom) point of corner i of the prism, in double precision.
inline CDPoint TopPoint(const CKvGeoPrism& p, int i) {
  return CDPoint(p.m_dCorner[i][CKvGeoPrism::CORNER_X], p.m_dCorner[i][CKvGeoPrism::CORNER_Y],
                 p.m_dCorner[i][CKvGeoPrism::CORNER_TOP]);
}
inline CDPoint BottomPoint(const CKvGeoPrism& p, int i) {
  return CDPoint(p.m_dCorner[i][CKvGeoPrism::CORNER_X], p.m_dCorner[i][CKvGeoPrism::CORNER_Y],
                 p.m_dCorner[i][CKvGeoPrism::CORNER_BOTTOM]);
}

/// Whether the prism's corners run clockwise in plan.
inline bool PrismClockwise(const CKvGeoPrism& p) {
  const auto x = [&p](int k) { return p.m_dCorner[k][CKvGeoPrism::CORNER_X]; };
  const auto y = [&p](int k) { return p.m_dCorner[k][CKvGeoPrism::CORNER_Y]; };
  return (x(1) - x(0)) * (y(2) - y(0)) - (x(2) - x(0)) * (y(1) - y(0)) < 0.0;
}

/// Side k of the prism in double precision.
inline PrismSide<CDPoint> SideOf(const CKvGeoPrism& p, int k) {
  const int a = k, b = (k + 1) % 3;
  return PrismSide<CDPoint>{{TopPoint(p, a), TopPoint(p, b)}, {BottomPoint(p, a), BottomPoint(p, b)}};
}

/// Whether two sides coincide, with the point type's own equality (within 0.001 on every axis).
template <class Point>
bool SidesCoincide(const PrismSide<Point>& s, const PrismSide<Point>& t) {
  const bool same = (s.top[0] == t.top[0]) && (s.top[1] == t.top[1]) && (s.bottom[0] == t.bottom[0]) &&
                    (s.bottom[1] == t.bottom[1]);
  if (same) return true;
  return (s.top[0] == t.top[1]) && (s.top[1] == t.top[0]) && (s.bottom[0] == t.bottom[1]) &&
         (s.bottom[1] == t.bottom[0]);
}

/// Whether any side of p coincides with any side of q (double precision).
inline bool PrismsShareSide(const CKvGeoPrism& p, const CKvGeoPrism& q) {
  for (int i = 0; i < 3; ++i) {
    const PrismSide<CDPoint> s = SideOf(p, i);
    for (int j = 0; j < 3; ++j) {
      if (SidesCoincide(s, SideOf(q, j))) return true;
    }
  }
  return false;
}

/// The straight body of a list of prisms appended to `body`, closed, without parts lying in one another
/// and without crossing faces, made conforming (ConformBody). Where the prisms neither overlap in plan nor
/// meet other than along whole sides with equal heights, each prism in order gives its top, its bottom and
/// the walls of its outer sides 0-1, 1-2, 2-0; otherwise the prisms are merged: over every plan cell their
/// height intervals are united, and the walls are netted out along every line in plan (AppendLineWalls).
/// Null prisms are skipped; a prism without plan area or thickness encloses nothing and gives no faces.
void AppendStraightPrisms(const std::vector<CKvGeoPrism*>& prisms, std::vector<tagGeoTri*>& body);

/// The pieces of the straight body: each prism's top and bottom appended to `body`, the walls of all its
/// sides to `walls`, for a caller that resolves the walls together with others.
void AppendStraightPieces(const std::vector<CKvGeoPrism*>& prisms, std::vector<tagGeoTri*>& body,
                          std::vector<WallSide>& walls);

/// While one is open (on this thread), the straight unions of a project's prism lists keep the plan index
/// of all the project's prisms and their known corners from one union to the next, as long as those
/// prisms stay the same to the bit; each union then starts from the same state as when it builds them
/// itself. Model building opens one round the unions of all strata.
class StraightUnionScope {
 public:
  StraightUnionScope();
  ~StraightUnionScope();
  StraightUnionScope(const StraightUnionScope&) = delete;
  StraightUnionScope& operator=(const StraightUnionScope&) = delete;

  struct Kept;
  Kept* m_kept;
  StraightUnionScope* m_outer;
};

}  // namespace building_detail
