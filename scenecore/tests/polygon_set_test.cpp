// Polygon sets: the readers' clamping, copies that keep hole flags, the four booleans on overlapping
// squares and on a polygon with a hole (areas and hole flags), the empty-set rules, results that are an
// operand, the cut of a polygon by a line (order of the pieces), and the same cases at survey coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "scenecore/meshing/polygon_set.h"
#include "widgetry/geo_polygon.h"
#include "widgetry/planar_functions.h"

namespace {

using Pts = std::vector<std::pair<double, double>>;

// The ASSERT leaves only this helper when it fails; the calling test runs on with the polygon
// absent.
void Add(CKvPolygonSet& set, const Pts& pts, int hole, double dx = 0, double dy = 0) {
  std::vector<double> xs, ys;
  for (const auto& p : pts) {
    xs.push_back(p.first + dx);
    ys.push_back(p.second + dy);
  }
  ASSERT_EQ(set.Add_Polygon(static_cast<int>(pts.size()), xs.data(), ys.data(), hole), 1);
}

// Counter-clockwise from the lower left corner when x0 < x1 and y0 < y1. The cut test compares
// vertex by vertex, so this order and starting corner matter there.
Pts Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Pass the shift the polygon was built with: it is taken off before the area is computed. At
// (3.5e6, 4.2e5) a product of coordinates is about 1.5e12, where doubles lie some 2.4e-4 apart,
// far too coarse for the 1e-6 the tests ask. The absolute value makes the winding irrelevant.
double PolygonArea(const CKvPolygonSet& set, int i, double dx = 0, double dy = 0) {
  std::vector<double> xs, ys;
  for (int j = 0; j < set.Get_Polygoni_Vertex_Count(i); ++j) {
    double x, y;
    set.Get_Polygoni_Vertexj_XY(i, j, x, y);
    xs.push_back(x - dx);
    ys.push_back(y - dy);
  }
  return std::fabs(widgetry::area_poli(static_cast<int>(xs.size()), xs.data(), ys.data()));
}

// Area covered by a set: outer boundaries minus holes.
double SetArea(const CKvPolygonSet& set, double dx = 0, double dy = 0) {
  double sum = 0.0;
  // Whether a polygon counts as a hole comes from its flag, not its winding. The sum is the
  // covered area only if outer boundaries don't overlap and holes lie inside them.
  for (int i = 0; i < set.Get_PolygonCount(); ++i) sum += (set.IsPolygoniHole(i) ? -1 : 1) * PolygonArea(set, i, dx, dy);
  return sum;
}

int Holes(const CKvPolygonSet& set) {
  int n = 0;
  for (int i = 0; i < set.Get_PolygonCount(); ++i) n += set.IsPolygoniHole(i) != 0;
  return n;
}

using Boolean = int (*)(const CKvPolygonSet&, const CKvPolygonSet&, CKvPolygonSet&);

TEST(PolygonSet, ReadersClampAndCopiesKeepHoleFlags) {
  CKvPolygonSet set;
  EXPECT_EQ(set.Get_PolygonCount(), 0);
  EXPECT_EQ(set.IsPolygoniHole(0), 0);
  double x = 7, y = 7;
  set.Get_Polygoni_Vertexj_XY(0, 0, x, y);  // empty: untouched
  EXPECT_EQ(x, 7);

  Add(set, Rect(0, 0, 4, 4), 0);
  CGeoPolygon hole;
  for (const auto& p : Pts{{1, 1}, {1, 3}, {3, 3}}) hole.AddVertex(CGeoVertex(p.first, p.second, 5.0));
  ASSERT_EQ(set.Add_Polygon(hole, 1), 1);
  EXPECT_EQ(set.Get_PolygonCount(), 2);
  EXPECT_EQ(set.Get_Polygoni_Vertex_Count(1), 3);
  set.Get_Polygoni_Vertexj_XY(1, 9, x, y);  // beyond the end: the last vertex
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 3);
  // Both indices are clamped: polygon 5 becomes 1 and vertex -2 becomes 0, which is (1, 1).
  set.Get_Polygoni_Vertexj_XY(5, -2, x, y);  // the last polygon's first vertex
  EXPECT_EQ(x, 1);
  EXPECT_EQ(set.IsPolygoniHole(-3), 0);
  EXPECT_EQ(set.IsPolygoniHole(8), 1);
  EXPECT_EQ(set.Get_Polygoni_Vertex_Count(-1), 4);
  // Null arrays are refused with 0, and the count below shows that nothing was added.
  EXPECT_EQ(set.Add_Polygon(3, nullptr, nullptr, 0), 0);
  EXPECT_EQ(set.Get_PolygonCount(), 2);

  CKvPolygonSet copy(set), assigned;
  // Filled beforehand so that the assignment has to replace the contents; appending would give
  // three polygons.
  Add(assigned, Rect(9, 9, 10, 10), 1);
  assigned = set;
  assigned = assigned;  // keeps itself
  for (const CKvPolygonSet* s : {&copy, &assigned}) {
    ASSERT_EQ(s->Get_PolygonCount(), 2);
    EXPECT_EQ(s->IsPolygoniHole(0), 0);
    EXPECT_EQ(s->IsPolygoniHole(1), 1);
    // The hole is a right triangle with legs of 2, so its area is 2.
    EXPECT_DOUBLE_EQ(SetArea(*s), 16.0 - 2.0);
  }
  set.Clear_PolygonSet();
  EXPECT_EQ(set.Get_PolygonCount(), 0);
  EXPECT_EQ(copy.Get_PolygonCount(), 2);
}

TEST(PolygonSet, EmptyOperands) {
  CKvPolygonSet a, empty;
  Add(a, Rect(0, 0, 2, 2), 0);
  // Leaves a covering 4 - 0.25 = 3.75.
  Add(a, Rect(0.5, 0.5, 1, 1), 1);
  struct Case {
    const char* name;
    Boolean op;
    bool emptyFirst;
    int polygons;  // polygons of the result; 2 means a copy of a
  };
  const Case cases[] = {
      {"intersection, empty B", PolyA_InterSect_PolyB, false, 0},
      {"intersection, empty A", PolyA_InterSect_PolyB, true, 0},
      {"union, empty B", PolyA_Union_PolyB, false, 2},
      {"union, empty A", PolyA_Union_PolyB, true, 2},
      {"xor, empty B", PolyA_Xor_PolyB, false, 2},
      {"xor, empty A", PolyA_Xor_PolyB, true, 2},
      {"difference, empty B", PolyA_Difference_PolyB, false, 2},
      {"difference, empty A", PolyA_Difference_PolyB, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKvPolygonSet result;
    Add(result, Rect(5, 5, 6, 6), 0);  // emptied first
    // An empty result is still a success: the answer is 1 in every row, including those with no
    // polygons.
    EXPECT_EQ(c.emptyFirst ? c.op(empty, a, result) : c.op(a, empty, result), 1);
    // Stops here on a wrong count, because the readers clamp their index and would answer for
    // another polygon.
    ASSERT_EQ(result.Get_PolygonCount(), c.polygons);
    if (c.polygons == 2) {
      EXPECT_EQ(result.IsPolygoniHole(1), 1);
      EXPECT_DOUBLE_EQ(SetArea(result), 3.75);
    }
  }
}

// The four booleans, each case also moved to survey coordinates.
struct BooleanCase {
  const char* name;
  // Builds both operands afresh, moved by the given shift.
  std::function<void(CKvPolygonSet&, CKvPolygonSet&, double, double)> fill;
  double area[4];  // intersection, union, difference, exclusive-or
  int holes[4];
  int polygons[4];
};

TEST(PolygonSet, Booleans) {
  const BooleanCase cases[] = {
      {"unit squares offset by 0.5",
       [](CKvPolygonSet& a, CKvPolygonSet& b, double dx, double dy) {
         Add(a, Rect(0, 0, 1, 1), 0, dx, dy);
         Add(b, Rect(0.5, 0, 1.5, 1), 0, dx, dy);
       },
       {0.5, 1.5, 0.5, 1.0},
       {0, 0, 0, 0},
       {1, 1, 1, 2}},
      {"polygon with a hole and a square over half of it",
       [](CKvPolygonSet& a, CKvPolygonSet& b, double dx, double dy) {
         Add(a, Rect(0, 0, 4, 4), 0, dx, dy);
         // A covers 16 - 4 = 12.
         Add(a, Rect(1, 1, 3, 3), 1, dx, dy);
         // B covers x from 2 to 4 of A, 8 less the 2 of the hole's right half, so they share 6.
         // The union is 12 + 16 - 6 = 22, and the hole's left half stays open in it.
         Add(b, Rect(2, 0, 6, 4), 0, dx, dy);
       },
       {6.0, 22.0, 6.0, 16.0},
       {0, 1, 0, 0},
       {1, 2, 1, 2}},
      {"polygon with a hole inside a square",
       [](CKvPolygonSet& a, CKvPolygonSet& b, double dx, double dy) {
         Add(a, Rect(0, 0, 4, 4), 0, dx, dy);
         Add(a, Rect(1, 1, 3, 3), 1, dx, dy);
         // A lies wholly within B, so the difference is empty. The exclusive-or is a ring of 36 -
         // 16 = 20 with one hole, plus the 2 by 2 square filling A's hole: three polygons, area
         // 24.
         Add(b, Rect(-1, -1, 5, 5), 0, dx, dy);
       },
       {12.0, 36.0, 0.0, 24.0},
       {1, 0, 0, 1},
       {2, 1, 0, 3}},
  };
  // Same order as the columns of area, holes and polygons, which are indexed by k below.
  const Boolean ops[4] = {PolyA_InterSect_PolyB, PolyA_Union_PolyB, PolyA_Difference_PolyB, PolyA_Xor_PolyB};
  for (const BooleanCase& c : cases) {
    for (const auto& shift : {std::pair{0.0, 0.0}, std::pair{3.5e6, 4.2e5}}) {
      SCOPED_TRACE(std::string(c.name) + (shift.first != 0 ? " (survey coordinates)" : ""));
      CKvPolygonSet a, b;
      c.fill(a, b, shift.first, shift.second);
      for (int k = 0; k < 4; ++k) {
        CKvPolygonSet result;
        ASSERT_EQ(ops[k](a, b, result), 1) << k;
        EXPECT_NEAR(SetArea(result, shift.first, shift.second), c.area[k], 1e-6) << k;
        EXPECT_EQ(Holes(result), c.holes[k]) << k;
        EXPECT_EQ(result.Get_PolygonCount(), c.polygons[k]) << k;
        for (int i = 0; i < result.Get_PolygonCount(); ++i) {
          for (int j = 0; j < result.Get_Polygoni_Vertex_Count(i); ++j) {
            double x, y;  // every result vertex is one of the inputs' corners or crossings: whole or half units
            result.Get_Polygoni_Vertexj_XY(i, j, x, y);
            // The remainder is the distance of the doubled coordinate from the nearest whole
            // number: 0.5 doubles to 1 and leaves 0, while 0.3 doubles to 0.6 and leaves -0.4.
            EXPECT_NEAR(std::remainder(2 * (x - shift.first), 1.0), 0.0, 1e-5);
            EXPECT_NEAR(std::remainder(2 * (y - shift.second), 1.0), 0.0, 1e-5);
          }
        }
      }
    }
  }
}

TEST(PolygonSet, ResultMayBeAnOperand) {
  CKvPolygonSet a, b;
  Add(a, Rect(0, 0, 1, 1), 0);
  Add(b, Rect(0.5, 0, 1.5, 1), 0);
  // The result is emptied as part of the operation, so an operand that is also the result has to
  // be read before that.
  ASSERT_EQ(PolyA_Union_PolyB(a, b, a), 1);
  EXPECT_NEAR(SetArea(a), 1.5, 1e-9);
  // a now covers all of b, so nothing is left.
  ASSERT_EQ(PolyA_Difference_PolyB(b, a, b), 1);
  EXPECT_EQ(b.Get_PolygonCount(), 0);
  ASSERT_EQ(PolyA_Union_PolyB(a, b, b), 1);  // b is empty now: a copy of a
  EXPECT_NEAR(SetArea(b), 1.5, 1e-9);
}

TEST(PolygonSet, CoordinatesThatAreNoNumbersFail) {
  CKvPolygonSet a, b, result;
  Add(a, Rect(0, 0, 1, 1), 0);
  // Adding the polygon succeeds; the bad coordinate only shows when the boolean runs.
  Add(b, {{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1, 1}}, 0);
  // Filled so that the last check proves a failed operation leaves an empty result, not the old
  // contents.
  Add(result, Rect(0, 0, 1, 1), 0);
  EXPECT_EQ(PolyA_InterSect_PolyB(a, b, result), 0);
  EXPECT_EQ(result.Get_PolygonCount(), 0);
}

std::vector<Pts> Pieces(const CKvPolygonSet& set, double dx = 0, double dy = 0) {
  std::vector<Pts> out;
  for (int i = 0; i < set.Get_PolygonCount(); ++i) {
    // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
    EXPECT_EQ(set.IsPolygoniHole(i), 0);
    Pts p;
    for (int j = 0; j < set.Get_Polygoni_Vertex_Count(i); ++j) {
      double x, y;
      set.Get_Polygoni_Vertexj_XY(i, j, x, y);
      p.emplace_back(x - dx, y - dy);
    }
    out.push_back(p);
  }
  return out;
}

void ExpectPieces(const std::vector<Pts>& got, const std::vector<Pts>& want, double tolerance) {
  // The sizes must match before the loops index both lists. The comparison is by position, so the
  // same ring listed from another corner fails.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << "piece " << i;
    for (size_t j = 0; j < got[i].size(); ++j) {
      EXPECT_NEAR(got[i][j].first, want[i][j].first, tolerance) << i << "," << j;
      EXPECT_NEAR(got[i][j].second, want[i][j].second, tolerance) << i << "," << j;
    }
  }
}

TEST(PolygonSet, CutByALine) {
  for (const auto& shift : {std::pair{0.0, 0.0}, std::pair{3.5e6, 4.2e5}}) {
    const double dx = shift.first, dy = shift.second;
    SCOPED_TRACE(dx);
    CGeoPolygon square;
    for (const auto& p : Rect(0, 0, 1, 1)) square.AddVertex(CGeoVertex(p.first + dx, p.second + dy, 2.0));

    // Through the interior: first the piece beyond the line, then the main piece.
    CKvPolygonSet result;
    // The line runs upward at x = 0.5 and extends past the square at both ends; the half to its
    // right comes first. Near 3.5e6 doubles are about 4.7e-10 apart, so the 1e-9 below allows some
    // two steps.
    ASSERT_EQ(PolyA_ClipBy_LineB(square, 0.5 + dx, -3 + dy, 0.5 + dx, 7 + dy, result), 1);
    ExpectPieces(Pieces(result, dx, dy), {{{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}}, {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}},
                 1e-9);

    // A slanted line through two edges of a hexagon: the pieces cover it.
    CGeoPolygon hexagon;
    for (int k = 0; k < 6; ++k) {
      // Corners every 60 degrees at radius 2, which gives the area 6 * sqrt(3) checked below.
      const double a = k * 3.14159265358979323846 / 3;
      hexagon.AddVertex(CGeoVertex(2 * std::cos(a) + dx, 2 * std::sin(a) + dy, 0.0));
    }
    CKvPolygonSet cut;
    ASSERT_EQ(PolyA_ClipBy_LineB(hexagon, -3 + dx, -1 + dy, 3 + dx, 0.5 + dy, cut), 1);
    // Must hold before the areas are added: with a single piece, index 1 would be clamped to 0 and
    // that piece counted twice.
    ASSERT_EQ(cut.Get_PolygonCount(), 2);
    EXPECT_NEAR(PolygonArea(cut, 0, dx, dy) + PolygonArea(cut, 1, dx, dy), 6 * std::sqrt(3.0), 1e-6);

    // A line that misses: the polygon itself.
    CKvPolygonSet missed;
    ASSERT_EQ(PolyA_ClipBy_LineB(square, 5 + dx, 0 + dy, 5 + dx, 1 + dy, missed), 1);
    // Zero tolerance works even when shifted, since these corners and both shifts are whole
    // numbers that doubles hold exactly.
    ExpectPieces(Pieces(missed, dx, dy), {Rect(0, 0, 1, 1)}, 0.0);
  }
}

}  // namespace
