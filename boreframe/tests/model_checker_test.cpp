// The model checker on solids made by hand: a sound model passes, and each kind of fault it must find is
// found (a missing face, a flipped face, overlapping solids, a gap, crossing faces, a double wall, boreholes
// the model does not meet), and its predicates are exact where floating point is not.

#include "boreframe/tests/model_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using sitecheck::Point;
using sitecheck::Solid;
using sitecheck::Triangle;

/// A box as twelve faces turning counter-clockwise seen from outside.
Solid Box(int stratum, double x0, double y0, double z0, double x1, double y1, double z1) {
  const Point c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                      {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  // Each side as a quad whose corners run counter-clockwise seen from outside.
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  Solid s;
  s.stratum = stratum;
  for (const auto& q : quads) {
    s.faces.push_back({c[q[0]], c[q[1]], c[q[2]]});
    s.faces.push_back({c[q[0]], c[q[2]], c[q[3]]});
  }
  return s;
}

sitecheck::Borehole Hole(const std::string& name, double x, double y, std::vector<sitecheck::Layer> layers) {
  sitecheck::Borehole b;
  b.name = name;
  b.x = x;
  b.y = y;
  b.layers = std::move(layers);
  return b;
}

/// Two boxes stacked over 10 x 10 m: stratum 0 from 0 to 4, stratum 1 from -3 to 0; a borehole at a shared
/// corner line and one inside.
sitecheck::Model Stack() {
  sitecheck::Model m;
  m.solids = {Box(0, 0, 0, 0, 10, 10, 4), Box(1, 0, 0, -3, 10, 10, 0)};
  m.boreholes = {Hole("ZK1", 0, 0, {{0, 4, 0}, {1, 0, -3}}), Hole("ZK2", 3.3, 6.1, {{0, 4, 0}, {1, 0, -3}})};
  return m;
}

TEST(ModelChecker, SoundModelsPass) {
  // The stack, and the stack with its upper box split into two side by side (faces meet at T-junctions
  // across the solids, which is no fault).
  sitecheck::Model split = Stack();
  split.solids[0] = Box(0, 0, 0, 0, 4, 10, 4);
  split.solids.push_back(Box(0, 4, 0, 0, 10, 10, 4));
  for (const sitecheck::Model& m : {Stack(), split}) {
    const sitecheck::Verdict v = sitecheck::Check(m);
    EXPECT_TRUE(v.Ok()) << v.Summary();
    EXPECT_EQ(v.Summary(), "ok");
    EXPECT_NEAR(v.solidsVolume, 700.0, 1e-9);
    EXPECT_NEAR(v.columnsVolume, 700.0, 1e-6);
    EXPECT_GT(v.rays, 1000u);
  }
}

/// The checks each fault must fail, and those it must leave clean.
struct FaultCase {
  const char* name;
  sitecheck::Model model;
  bool edges, touching, crossings, overlaps, gaps, boreholes, volumes;
};

TEST(ModelChecker, FindsEachFault) {
  std::vector<FaultCase> cases;
  {
    sitecheck::Model m = Stack();
    m.solids[1].faces.erase(m.solids[1].faces.begin() + 4);  // one half of a side
    cases.push_back({"missing face", m, true, false, false, false, false, false, false});
  }
  {
    sitecheck::Model m = Stack();
    std::swap(m.solids[0].faces[7][1], m.solids[0].faces[7][2]);
    cases.push_back({"flipped face", m, true, false, false, false, false, false, true});
  }
  {
    sitecheck::Model m = Stack();
    m.solids[1] = Box(1, 2, 2, -3, 8, 8, 1);  // reaches 1 m up into stratum 0
    cases.push_back({"overlapping boxes", m, false, false, true, true, false, true, true});
  }
  {
    sitecheck::Model m = Stack();
    m.solids[1] = Box(1, 0, 0, -3, 10, 10, -0.5);  // half a metre of nothing under stratum 0
    cases.push_back({"gap between boxes", m, false, false, false, false, true, true, true});
  }
  {
    sitecheck::Model m = Stack();
    m.solids[1] = Box(1, 0, 0, -3, 10, 10, -0.005);  // five millimetres: within the tolerances
    cases.push_back({"gap under a centimetre", m, false, false, false, false, false, false, false});
  }
  {
    sitecheck::Model m = Stack();
    for (Triangle& t : m.solids[1].faces) std::swap(t[1], t[2]);
    cases.push_back({"inside-out box", m, false, false, false, true, false, true, true});
  }
  {
    sitecheck::Model m = Stack();
    m.boreholes.push_back(Hole("ZK3", 5, 5, {{0, 4, 1.5}, {1, 1.5, 0}, {1, 0, -3}}));  // 1-0 logged 1.5 m too high
    m.boreholes.push_back(Hole("ZK4", 2, 5, {{0, 4.3, 0}, {1, 0, -3}}));               // the collar 0.3 m higher
    m.boreholes.push_back(Hole("ZK5", 7, 7, {{0, 4, 2}, {2, 2, 1.95}, {0, 1.95, 0}, {1, 0, -3}}));  // a thin layer not built
    m.boreholes.push_back(Hole("ZK6", 30, 30, {{0, 4, 0}}));  // outside the model
    cases.push_back({"boreholes not met", m, false, false, false, false, false, true, false});
  }
  {
    // Two thin slabs of different strata crossing each other at right angles (their sides on the ray grid's
    // cell borders, so the columns measure the plan exactly: 59 m3 against the solids' 60).
    sitecheck::Model m;
    m.solids = {Box(0, 0, 4, 0, 10, 5, 1), Box(1, 4, 0, -2, 5, 10, 3)};
    cases.push_back({"crossing slabs", m, false, false, true, true, false, false, true});
  }
  {
    // One solid of two boxes meeting along a vertical edge.
    sitecheck::Model m;
    m.solids = {Box(0, 0, 0, 0, 1, 1, 1)};
    const Solid other = Box(0, 1, 1, 0, 2, 2, 1);
    m.solids[0].faces.insert(m.solids[0].faces.end(), other.faces.begin(), other.faces.end());
    cases.push_back({"solid touching itself", m, false, true, false, false, false, false, false});
  }
  {
    // Inside the upper box, a triangle 1.94 mm tall and 0.03 mm wide twice, once each way round on the same
    // corners: a double wall. Its edges close up, and it encloses nothing.
    sitecheck::Model m = Stack();
    const Point a{5, 5, 1}, b{5, 5, 1.00194}, c{5.00003, 5, 1.001};
    m.solids[0].faces.push_back({a, b, c});
    m.solids[0].faces.push_back({a, c, b});
    cases.push_back({"double wall", m, false, false, true, false, false, false, false});
  }
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const sitecheck::Verdict v = sitecheck::Check(c.model);
    EXPECT_EQ(v.edges.count > 0, c.edges) << v.Summary();
    EXPECT_EQ(v.touching.count > 0, c.touching) << v.Summary();
    EXPECT_EQ(v.crossings.count > 0, c.crossings) << v.Summary();
    EXPECT_EQ(v.overlaps.count > 0, c.overlaps) << v.Summary();
    EXPECT_EQ(v.gaps.count > 0, c.gaps) << v.Summary();
    EXPECT_EQ(v.boreholes.count > 0, c.boreholes) << v.Summary();
    EXPECT_EQ(v.volumes.count > 0, c.volumes) << v.Summary();
    // Touching edges are reported, yet a solid meeting itself along a line is still closed.
    EXPECT_EQ(v.Ok(), !(c.edges || c.crossings || c.overlaps || c.gaps || c.boreholes || c.volumes));
  }
}

TEST(ModelChecker, BoreholeFaultsNameTheLayer) {
  sitecheck::Model m = Stack();
  m.boreholes = {Hole("ZK3", 5, 5, {{0, 4, 1.5}, {1, 1.5, -3}})};
  const sitecheck::Verdict v = sitecheck::Check(m);
  ASSERT_EQ(v.boreholes.count, 1u);
  EXPECT_NE(v.boreholes.first[0].find("ZK3"), std::string::npos);
  EXPECT_NE(v.boreholes.first[0].find("stratum 1"), std::string::npos) << v.boreholes.first[0];
  // Layer ends within 0.1 m of the model's pass; 0.15 m does not.
  m.boreholes = {Hole("ZK3", 5, 5, {{0, 4.08, 0.09}, {1, 0.09, -3}})};
  EXPECT_EQ(sitecheck::Check(m).boreholes.count, 0u);
  m.boreholes = {Hole("ZK3", 5, 5, {{0, 4, 0.35}, {1, 0.35, -3}})};
  EXPECT_EQ(sitecheck::Check(m).boreholes.count, 1u);
}

TEST(ModelChecker, FacesCrossOnlyThroughInteriors) {
  const Triangle base = {Point{0, 0, 0}, Point{4, 0, 0}, Point{0, 4, 0}};
  struct Case {
    const char* name;
    Triangle other;
    bool coplanar, cross;
  };
  const Case cases[] = {
      {"pierces the interior", {Point{1, 1, -1}, Point{1, 1, 1}, Point{3, 3, 1}}, false, true},
      {"cuts through its edge", {Point{1, -1, -1}, Point{1, 2, -1}, Point{1, 1, 2}}, false, true},
      {"shares an edge, folded", {Point{0, 0, 0}, Point{4, 0, 0}, Point{2, 0, 3}}, false, false},
      {"shares a corner only", {Point{0, 0, 0}, Point{-1, -2, 1}, Point{-2, -1, -1}}, false, false},
      {"shares a corner and cuts in", {Point{0, 0, 0}, Point{3, 3, 1}, Point{2, 2, -1}}, false, true},
      {"stands on the interior", {Point{1, 1, 0}, Point{2, 1, 0}, Point{1.5, 1, 2}}, false, false},
      {"touches the interior at a corner", {Point{1, 1, 0}, Point{3, 3, 3}, Point{3, 0, 3}}, false, false},
      {"lies on it, other solid", {Point{1, 1, 0}, Point{2, 1, 0}, Point{1, 2, 0}}, false, false},
      {"lies on it, same solid", {Point{1, 1, 0}, Point{2, 1, 0}, Point{1, 2, 0}}, true, true},
      {"beside it in its plane", {Point{4, 0, 0}, Point{4, 4, 0}, Point{0, 4, 0}}, true, false},
      {"above it", {Point{0, 0, 1}, Point{4, 0, 1}, Point{0, 4, 2}}, false, false},
      {"meets its edge at a corner", {Point{2, 2, 0}, Point{3, 3, 1}, Point{3, 3, -1}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sitecheck::FacesCross(base, c.other, c.coplanar), c.cross);
    EXPECT_EQ(sitecheck::FacesCross(c.other, base, c.coplanar), c.cross);
    // Turning either face over changes nothing.
    const Triangle flipped = {c.other[0], c.other[2], c.other[1]};
    EXPECT_EQ(sitecheck::FacesCross(base, flipped, c.coplanar), c.cross);
  }
}

/// Two strata's faces that meet along a line computed by a cut cross by the last bits of a double: a hairline
/// contact, reported apart; a face of another stratum passing a millimetre through is a crossing.
TEST(ModelChecker, HairlineContactsAreToldFromCrossings) {
  // Taken from a built model: a stratum's cut face and the face of the stratum cut out of it.
  const Triangle cut = {Point{-5.7588239270641592, 17.914119618676509, 49.426104067800253},
                        Point{-34.155764746872634, -30.360679774997898, 47.615286119638199},
                        Point{-6.0620482846515991, 17.398638210777868, 49.434982652245829}};
  const Triangle inner = {Point{6.8311529493745269, -28.083628791873053, 45.733183754026868},
                          Point{-11.385254915624213, 8.3491869381244186, 49.590849219069121},
                          Point{3.7950849718747373, 34.155764746872634, 49.146360093340249}};
  ASSERT_TRUE(sitecheck::FacesCross(cut, inner, false));
  EXPECT_LT(sitecheck::CrossingDepth(cut, inner), 1e-12);
  const Triangle base = {Point{0, 0, 0}, Point{4, 0, 0}, Point{0, 4, 0}};
  const Triangle through = {Point{1, 1, -0.001}, Point{3, 0.5, 1}, Point{0.5, 3, 1}};
  EXPECT_NEAR(sitecheck::CrossingDepth(base, through), 0.001, 1e-12);
  auto solid = [](int stratum, const Triangle& t) {
    Solid s;
    s.stratum = stratum;
    s.faces = {t};
    return s;
  };
  for (const auto& c : {std::make_pair(inner, true), std::make_pair(through, false)}) {
    sitecheck::Model m;
    m.solids = {solid(0, c.second ? cut : base), solid(1, c.first)};
    sitecheck::Verdict v;
    const sitecheck::Limits limits;
    sitecheck::CheckCrossings(m, limits, v);
    EXPECT_EQ(v.hairlines.count, c.second ? 1u : 0u);
    EXPECT_EQ(v.crossings.count, c.second ? 0u : 1u);
  }
}

/// An exact fraction of integers, compared by cross-multiplication.
struct Fraction {
  __int128 num, den;  // den > 0
  bool operator<(const Fraction& o) const { return num * o.den < o.num * den; }
};

/// Whether two faces with integer corners cross through their interiors, by another route than the
/// checker's: each face's segment on the planes' common line, found from the corners' plane distances,
/// and the open segments compared along the line. Coplanar and degenerate pairs are not judged (-1).
int CrossByClipping(const int a[3][3], const int b[3][3]) {
  using V = std::array<int64_t, 3>;
  auto sub = [](const int* p, const int* q) { return V{p[0] - q[0], p[1] - q[1], p[2] - q[2]}; };
  auto cross = [](const V& u, const V& v) {
    return V{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  };
  auto dot = [](const V& u, const V& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  const V na = cross(sub(a[1], a[0]), sub(a[2], a[0])), nb = cross(sub(b[1], b[0]), sub(b[2], b[0]));
  if (na == V{0, 0, 0} || nb == V{0, 0, 0}) return -1;
  int64_t da[3], db[3];
  for (int k = 0; k < 3; ++k) da[k] = dot(nb, sub(a[k], b[0])), db[k] = dot(na, sub(b[k], a[0]));
  if (da[0] == 0 && da[1] == 0 && da[2] == 0) return -1;
  auto cut = [](const int64_t* d) {
    return (d[0] > 0 || d[1] > 0 || d[2] > 0) && (d[0] < 0 || d[1] < 0 || d[2] < 0);
  };
  if (!cut(da) || !cut(db)) return 0;
  const V line = cross(na, nb);
  auto span = [&](const int t[3][3], const int64_t* d, Fraction& lo, Fraction& hi) {
    std::vector<Fraction> ends;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const V pi{t[i][0], t[i][1], t[i][2]}, pj{t[j][0], t[j][1], t[j][2]};
      if (d[i] == 0) ends.push_back({dot(line, pi), 1});
      if ((d[i] > 0 && d[j] < 0) || (d[i] < 0 && d[j] > 0)) {
        // p = pi + d_i / (d_i - d_j) (pj - pi)
        __int128 den = d[i] - d[j], num = static_cast<__int128>(dot(line, pi)) * den + static_cast<__int128>(d[i]) * (dot(line, pj) - dot(line, pi));
        if (den < 0) num = -num, den = -den;
        ends.push_back({num, den});
      }
    }
    lo = *std::min_element(ends.begin(), ends.end());
    hi = *std::max_element(ends.begin(), ends.end());
  };
  Fraction alo, ahi, blo, bhi;
  span(a, da, alo, ahi);
  span(b, db, blo, bhi);
  const Fraction lo = alo < blo ? blo : alo, hi = ahi < bhi ? ahi : bhi;
  return lo < hi ? 1 : 0;
}

TEST(ModelChecker, FacesCrossAgreesWithClipping) {
  // Corners on a small integer grid meet each other's planes, edges and corners often.
  std::mt19937 gen(5);
  int judged = 0, crossing = 0;
  for (int i = 0; i < 200000; ++i) {
    int a[3][3], b[3][3];
    for (auto& p : a)
      for (int& c : p) c = static_cast<int>(gen() % 7) - 3;
    for (auto& p : b)
      for (int& c : p) c = static_cast<int>(gen() % 7) - 3;
    if (i % 3 == 0) std::copy(a[0], a[0] + 3, b[0]);  // a shared corner
    const int expect = CrossByClipping(a, b);
    if (expect < 0) continue;
    ++judged;
    crossing += expect;
    Triangle ta, tb;
    for (int k = 0; k < 3; ++k) {
      ta[k] = {static_cast<double>(a[k][0]), static_cast<double>(a[k][1]), static_cast<double>(a[k][2])};
      tb[k] = {static_cast<double>(b[k][0]), static_cast<double>(b[k][1]), static_cast<double>(b[k][2])};
    }
    ASSERT_EQ(sitecheck::FacesCross(ta, tb, false), expect == 1) << i;
  }
  EXPECT_GT(judged, 150000);
  EXPECT_GT(crossing, 10000);
}

TEST(ModelChecker, PredicatesAreExact) {
  // q and r lie on the line y = x; the sign of p's side is the sign of py - px exactly, also where p is a
  // few units in the last place off the line and the floating-point formula rounds to the wrong side.
  const double u = std::ldexp(1.0, -53);
  const sitecheck::Point q3{12, 12, 0}, r3{24, 24, 0}, up{12, 12, 1};
  const int side = sitecheck::Orient3(q3, r3, up, {0, 1, 0});
  ASSERT_NE(side, 0);
  int wrongNaive = 0;
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      const double px = 0.5 + i * u, py = 0.5 + j * u;
      const int expect = py > px ? 1 : (py < px ? -1 : 0);
      ASSERT_EQ(sitecheck::Orient2(px, py, 12, 12, 24, 24), expect) << i << " " << j;
      ASSERT_EQ(sitecheck::Orient3(q3, r3, up, {px, py, 0}), expect * side) << i << " " << j;
      const double naive = (12 - px) * (24 - py) - (12 - py) * (24 - px);
      wrongNaive += (naive > 0) - (naive < 0) != expect;
    }
  EXPECT_GT(wrongNaive, 0) << "the example no longer shows rounding";
}

/// A prism from z0 to z1 over a convex plan polygon given counter-clockwise.
Solid Prism(int stratum, const std::vector<std::array<double, 2>>& plan, double z0, double z1) {
  Solid s;
  s.stratum = stratum;
  const size_t n = plan.size();
  const auto at = [&](size_t i, double z) { return Point{plan[i % n][0], plan[i % n][1], z}; };
  for (size_t i = 1; i + 1 < n; ++i) {
    s.faces.push_back({at(0, z1), at(i, z1), at(i + 1, z1)});
    s.faces.push_back({at(0, z0), at(i + 1, z0), at(i, z0)});
  }
  for (size_t i = 0; i < n; ++i) {
    s.faces.push_back({at(i, z0), at(i + 1, z0), at(i + 1, z1)});
    s.faces.push_back({at(i, z0), at(i + 1, z1), at(i, z1)});
  }
  return s;
}

TEST(ModelChecker, ColumnVolumeHoldsAlongSlantedOutlines) {
  // Outlines that cross many cells of their plan box at a slant: a band along the box's diagonal, tapering
  // from three cells across to one and a half on the coarsest grid, and a 41-gon. A cell's centre ray alone
  // misstates the band by percents; the model's volume from the columns must stay within a thousandth of
  // the exact one on every grid.
  struct Shape {
    const char* name;
    std::vector<std::array<double, 2>> plan;
  };
  std::vector<Shape> shapes;
  const double w = 75.0 / std::sqrt(2.0);
  shapes.push_back({"band", {{0, 0}, {w, -w}, {1000 + w, 1000 - w}, {1000, 1000}, {-w, w}}});
  Shape gon{"41-gon", {}};
  for (int i = 0; i < 41; ++i)
    gon.plan.push_back({300 + 250 * std::cos(2 * M_PI * i / 41), -80 + 250 * std::sin(2 * M_PI * i / 41)});
  shapes.push_back(gon);
  for (const Shape& shape : shapes) {
    double area = 0.0;
    for (size_t i = 0; i < shape.plan.size(); ++i) {
      const auto& p = shape.plan[i];
      const auto& q = shape.plan[(i + 1) % shape.plan.size()];
      area += (p[0] * q[1] - q[0] * p[1]) / 2.0;
    }
    const double exact = area * 12.5;
    sitecheck::Model m;
    m.solids = {Prism(0, shape.plan, -2.5, 10.0)};
    for (int columns : {20, 60, 97}) {
      sitecheck::Limits limits;
      limits.gridColumns = columns;
      const sitecheck::Verdict v = sitecheck::Check(m, limits);
      EXPECT_NEAR(v.solidsVolume, exact, 1e-9 * exact) << shape.name;
      EXPECT_NEAR(v.columnsVolume, exact, 1e-3 * exact) << shape.name << " with " << columns << " columns";
      EXPECT_TRUE(v.Ok()) << shape.name << " with " << columns << " columns: " << v.Summary();
    }
  }
}

/// A solid over a plan polygon (counter-clockwise) with a bottom and a top height at each corner; its top and
/// bottom are the given triangles of the corners (counter-clockwise), its walls follow the outline.
Solid Slab(int stratum, const std::vector<std::array<double, 2>>& plan, const std::vector<double>& bottom,
           const std::vector<double>& top, const std::vector<std::array<size_t, 3>>& triangles) {
  Solid s;
  s.stratum = stratum;
  const size_t n = plan.size();
  const auto lo = [&](size_t i) { return Point{plan[i % n][0], plan[i % n][1], bottom[i % n]}; };
  const auto hi = [&](size_t i) { return Point{plan[i % n][0], plan[i % n][1], top[i % n]}; };
  for (const auto& t : triangles) {
    s.faces.push_back({hi(t[0]), hi(t[1]), hi(t[2])});
    s.faces.push_back({lo(t[0]), lo(t[2]), lo(t[1])});
  }
  for (size_t i = 0; i < n; ++i) {
    s.faces.push_back({lo(i), lo(i + 1), hi(i + 1)});
    s.faces.push_back({lo(i), hi(i + 1), hi(i)});
  }
  return s;
}

TEST(ModelChecker, BoreholesBesideASteepContactAreJudgedAtTheHole) {
  // A short hole a centimetre from ZK1 makes the contact under it climb 40 m over that centimetre (the
  // linking closes the deeper strata at a short hole's bottom). ZK1's own layers are met exactly at the
  // hole, which lies on an edge of the solids; the rays that stand for it must stay close enough that the
  // climb does not move the contact they find past the borehole tolerance.
  // Each stratum: a flat part west of the hole's line x = 0 and a centimetre-wide strip east of it.
  const std::vector<std::array<double, 2>> plan = {{-1, -1}, {0, -1}, {0.01, -1}, {0.01, 1}, {0, 1}, {-1, 1}};
  const std::vector<std::array<size_t, 3>> triangles = {{0, 1, 4}, {0, 4, 5}, {1, 2, 3}, {1, 3, 4}};
  const std::vector<double> contact = {0, 0, 40, 40, 0, 0};
  sitecheck::Model m;
  m.solids = {Slab(0, plan, contact, std::vector<double>(6, 50.0), triangles),
              Slab(1, plan, std::vector<double>(6, -10.0), contact, triangles)};
  m.boreholes = {Hole("ZK1", 0, 0, {{0, 50, 0}, {1, 0, -10}})};
  const sitecheck::Verdict v = sitecheck::Check(m);
  EXPECT_TRUE(v.Ok()) << v.Summary();
  EXPECT_EQ(v.boreholes.count, 0u) << v.Summary();
}

TEST(ModelChecker, RaysMoveOffEdges) {
  // A ray down the diagonal edges of the boxes' tops and bottoms still counts each box once.
  std::vector<sitecheck::Stretch> ray;
  const sitecheck::Model m = Stack();
  ASSERT_TRUE(sitecheck::CastRay(m, 5, 5, ray));
  ASSERT_EQ(ray.size(), 2u);
  EXPECT_DOUBLE_EQ(ray[0].top, 4.0);
  EXPECT_DOUBLE_EQ(ray[0].bottom, 0.0);
  EXPECT_EQ(ray[0].solids, std::vector<int>{0});
  EXPECT_EQ(ray[1].solids, std::vector<int>{1});
  EXPECT_DOUBLE_EQ(ray[1].bottom, -3.0);
  ASSERT_TRUE(sitecheck::CastRay(m, 2.5, 7, ray));
  EXPECT_EQ(ray.size(), 2u);
}

}  // namespace
