#pragma once
// Seams of a stratum body: the walls left where the body's pieces meet on one vertical plane, and the
// welding of its faces into one closed surface in which every edge ends at the points of the faces that
// use it. Internal to the model-building code.

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "boreframe/data/geo_values.h"
#include "scenecore/components/dpoint.h"

namespace building_detail {

/// One wall of a piece of a body, on the vertical plane over the plan segment a -> b: its tops and bottoms
/// at a and at b, and its corner values. The wall faces to the right of a -> b, out of a piece lying on
/// its left.
struct WallSide {
  CDPoint topA, topB, bottomA, bottomB;
  double valueA = 0.0, valueB = 0.0;
};

/// A new body triangle through a, b, c with those corner values and kind (tagGeoTri::nMark).
tagGeoTri* NewFace(const CDPoint& a, const CDPoint& b, const CDPoint& c, double va, double vb, double vc, int kind);

/// The wall of side k of a prism (corner k to corner k + 1), facing the way the prism's own faces do: out
/// of the prism when its corners run counter-clockwise in plan.
WallSide PrismWall(const CKvGeoPrism& p, int k);

/// The same wall seen from the other side: from b to a, facing the other way.
WallSide ReversedWall(const WallSide& w);

/// Appends, for every plan segment, the parts of the given walls that remain once walls meeting from the
/// two sides of the plane cancel: the segment's walls are cut into strips between every top and bottom
/// line that runs along it, and each strip covered more often from one side than from the other becomes a
/// wall facing out of that side. A corner where a strip has no thickness gets no triangle. Where two lines
/// of one segment cross between its ends the segment keeps every wall as given.
void AppendNetWalls(const std::vector<WallSide>& walls, std::vector<tagGeoTri*>& body);

/// Appends the net walls of pieces that meet on vertical planes, where the pieces' walls need not share
/// their ends: walls lying on one line in plan are cut at every end of every one of them and wherever two of
/// their top and bottom lines cross, and each strip between two neighbouring lines that is covered more
/// often from one side than from the other becomes a wall facing out of that side. Unlike AppendNetWalls no
/// two lines of a strip ever cross, whatever the pieces' heights.
void AppendLineWalls(const std::vector<WallSide>& walls, std::vector<tagGeoTri*>& body);

/// Makes body[from..] one conforming surface: faces whose corners meet in one point are dropped, pairs of
/// faces on the same three points in opposite orders (two pieces meeting face to face) are removed, and a
/// face with a point of another face lying inside one of its edges is split there. None of this changes
/// the region the faces enclose. Removed faces are deleted.
void ConformBody(std::vector<tagGeoTri*>& body, size_t from);

/// Numbers places in plan: points closer than 1e-6 in x and in y share a number.
class PlanPlaces {
 public:
  int Number(double x, double y);

 private:
  std::map<std::pair<long long, long long>, std::vector<int>> m_cells;
  std::vector<std::pair<double, double>> m_places;
};

/// The plan segments on which outer sides of more than one prism group of a stratum body meet, and the
/// walls the groups hand over on them. The groups of an interpolated body are meshed one by one; where two
/// of them meet, neither builds walls of its own along the shared segment: both take straight top and
/// bottom lines there (so their surfaces meet along it) and the walls are made once, net, for the body.
class SeamSet {
 public:
  /// Records an outer side of group `group` over the plan segment a -> b.
  void AddOuterSide(int group, const CDPoint& a, const CDPoint& b);
  /// Whether outer sides of more than one group lie on the plan segment between a and b.
  bool Shared(const CDPoint& a, const CDPoint& b);

  std::vector<WallSide> walls;  ///< walls handed over for the net walls of the body

 private:
  std::pair<int, int> Key(const CDPoint& a, const CDPoint& b);
  PlanPlaces m_places;
  std::map<std::pair<int, int>, int> m_firstGroup;  ///< segment -> first group seen, or -1 once shared
};

}  // namespace building_detail
