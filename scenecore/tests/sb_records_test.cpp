// Records of the boolean solids: box overlap with its tolerance, vertex and face equality, the
// triangle-quality and point-in-face tests, meeting lines and plane crossings, marking, and the seedable
// generator behind the ray perturbation.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "scenecore/components/random_source.h"
#include "scenecore/components/sb_records.h"

namespace {

using OldType::CGeoVector;

CGeoVertex P(double x, double y, double z) { return CGeoVertex(x, y, z); }
CGeoVector D(double x, double y, double z) { return CGeoVector(x, y, z); }

// A vertex whose position matches its coordinates, as a solid makes it.
CKVSBVertex V(double x, double y, double z) {
  CKVSBVertex v(x, y, z);
  v.position = P(x, y, z);
  return v;
}

// A face on three vertices with its bound and normal set, as a solid sets them.
CKVSBFace F(CKVSBVertex& a, CKVSBVertex& b, CKVSBVertex& c) {
  CKVSBFace f(&a, &b, &c);
  f.bound = f.GetBound();
  f.normal = f.GetNormal();
  return f;
}

TEST(SBBound, OverlapEmptyUnionIntersection) {
  const CKVSBBound unit(P(0, 0, 0), P(1, 1, 1), P(0.5, 0.5, 0.5));
  EXPECT_EQ(unit.maxX, 1.0);
  EXPECT_EQ(unit.minZ, 0.0);
  const CKVSBBound near(P(1.000005, 0, 0), P(2, 1, 1), P(2, 1, 1));
  const CKVSBBound apart(P(1.00002, 0, 0), P(2, 1, 1), P(2, 1, 1));
  EXPECT_EQ(unit.Overlap(near), 1);  // 0.5e-5 apart
  EXPECT_EQ(near.Overlap(unit), 1);
  EXPECT_EQ(unit.Overlap(apart), 0);  // 2e-5 apart
  EXPECT_EQ(apart.Overlap(unit), 0);

  // A default box and one from no points are empty: never read as values, overlapping nothing.
  const CKVSBBound empty;
  const CKVSBBound none{std::vector<CGeoVertex>{}};
  for (const CKVSBBound* b : {&empty, &none}) {
    EXPECT_EQ(b->IsEmpty(), 1);
    EXPECT_EQ(b->Overlap(unit), 0);
    EXPECT_EQ(unit.Overlap(*b), 0);
  }
  CKVSBBound grown;
  grown.CheckVertex(P(3, -2, 7));
  EXPECT_EQ(grown.IsEmpty(), 0);
  EXPECT_EQ(grown.minX, 3.0);
  EXPECT_EQ(grown.maxX, 3.0);
  EXPECT_EQ(grown.minY, -2.0);
  EXPECT_EQ(grown.maxZ, 7.0);

  CKVSBBound u = unit;
  u.Uint(apart);
  EXPECT_EQ(u.maxX, 2.0);
  EXPECT_EQ(u.minX, 0.0);
  CKVSBBound empties = empty;
  empties.Uint(unit);  // the union with an empty box is the other box
  EXPECT_EQ(empties.minY, 0.0);
  EXPECT_EQ(empties.maxY, 1.0);

  CKVSBBound i = unit;
  i.Intersert(apart);  // disjoint: the minimum ends above the maximum
  EXPECT_GT(i.minX, i.maxX);
  EXPECT_EQ(i.IsEmpty(), 1);
  CKVSBBound j = unit;
  j.Intersert(CKVSBBound(P(0.5, 0.5, 0.5), P(3, 3, 3), P(3, 3, 3)));
  EXPECT_EQ(j.minX, 0.5);
  EXPECT_EQ(j.maxX, 1.0);
}

TEST(SBVertex, EqualityCopiesAndNeighbours) {
  EXPECT_EQ(V(0, 0, 0).Equals(V(1e-5, 0, 0)), 1);
  EXPECT_EQ(V(0, 0, 0).Equals(V(1.1e-5, 0, 0)), 0);
  EXPECT_EQ(V(0, 0, 0).Equals(V(0, 0, -1.1e-5)), 0);

  CKVSBVertex a = V(1, 2, 3), b = V(4, 5, 6), c = V(7, 8, 9);
  EXPECT_EQ(a.state, KVSBV_UNKNOWN);
  EXPECT_EQ(a.value, 0.0);
  a.value = 2.5;
  a.index = 7;
  a.AddAdjancentVertex(&b);
  a.AddAdjancentVertex(&b);  // each neighbour once
  a.AddAdjancentVertex(&c);
  ASSERT_EQ(a.adjacent.size(), 2u);
  EXPECT_EQ(a.FindAjancent(&c), 1);
  EXPECT_EQ(a.FindAjancent(&a), 0);

  // Clone: coordinates, state, position and neighbours; value and index 0.
  a.SetState(KVSBV_OUTSIDE);
  CKVSBVertex* clone = a.Clone();
  EXPECT_EQ(clone->Equals(a), 1);
  EXPECT_EQ(clone->state, KVSBV_OUTSIDE);
  EXPECT_EQ(clone->adjacent, a.adjacent);
  EXPECT_EQ(clone->value, 0.0);
  EXPECT_EQ(clone->index, 0);
  delete clone;

  // Assignment keeps the target's value, index and neighbours.
  CKVSBVertex t = V(0, 0, 0);
  t.value = 9.0;
  t = a;
  EXPECT_EQ(t.x, 1.0);
  EXPECT_EQ(t.state, KVSBV_OUTSIDE);
  EXPECT_EQ(t.value, 9.0);
  EXPECT_TRUE(t.adjacent.empty());

  // With a neighbour octree the lookup goes through the octree and still finds each neighbour once.
  CKVSBVertex o = V(0, 0, 0);
  o.SetOctaTreeBound(-10, -10, -10, 10, 10, 10);
  ASSERT_NE(o.octree, nullptr);
  o.AddAdjancentVertex(&b);
  o.AddAdjancentVertex(&b);
  EXPECT_EQ(o.adjacent.size(), 1u);
  EXPECT_EQ(o.FindAjancent(&b), 1);
  EXPECT_EQ(o.FindAjancent(&c), 0);
  o.SetOctaTreeBound(1, 1, 1, 0, 0, 0);  // an empty box leaves no octree
  EXPECT_EQ(o.octree, nullptr);
}

TEST(SBVertex, MarkSpreadsThroughUnknownUpToTheCut) {
  // A chain u0 - u1 - b - u2 with b on the cut, and a long chain that a recursive spread would overflow on.
  CKVSBVertex u0 = V(0, 0, 0), u1 = V(1, 0, 0), b = V(2, 0, 0), u2 = V(3, 0, 0);
  b.SetState(KVSBV_BOUNDARY);
  for (auto [p, q] : {std::pair{&u0, &u1}, {&u1, &b}, {&b, &u2}}) {
    p->AddAdjancentVertex(q);
    q->AddAdjancentVertex(p);
  }
  u0.Mark(KVSBV_INSIDE);
  EXPECT_EQ(u0.state, KVSBV_INSIDE);
  EXPECT_EQ(u1.state, KVSBV_INSIDE);
  EXPECT_EQ(b.state, KVSBV_BOUNDARY);
  EXPECT_EQ(u2.state, KVSBV_UNKNOWN);

  // A vertex whose neighbours are all on the cut changes alone.
  CKVSBVertex lone = V(5, 5, 5);
  lone.AddAdjancentVertex(&b);
  lone.Mark(KVSBV_OUTSIDE);
  EXPECT_EQ(lone.state, KVSBV_OUTSIDE);
  EXPECT_EQ(b.state, KVSBV_BOUNDARY);

  // Marking with "unknown" spreads nothing (and ends).
  u2.AddAdjancentVertex(&lone);
  CKVSBVertex w = V(9, 9, 9);
  w.AddAdjancentVertex(&u2);
  w.Mark(KVSBV_UNKNOWN);
  EXPECT_EQ(u2.state, KVSBV_UNKNOWN);

  std::vector<CKVSBVertex> chain(1000000);
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    chain[i].adjacent.push_back(&chain[i + 1]);
    chain[i + 1].adjacent.push_back(&chain[i]);
  }
  chain.front().Mark(KVSBV_OUTSIDE);
  EXPECT_EQ(chain.back().state, KVSBV_OUTSIDE);
}

TEST(SBFace, EqualityQualityAndInversion) {
  CKVSBVertex a = V(0, 0, 0), b = V(1, 0, 0), c = V(0, 1, 0);
  CKVSBVertex a2 = V(0, 0, 0), b2 = V(1, 0, 0), c2 = V(0, 1, 0);
  const CKVSBFace f = F(a, b, c);
  EXPECT_EQ(f.Equals(F(b2, c2, a2)), 1);  // rotated by one corner
  EXPECT_EQ(f.Equals(F(c2, a2, b2)), 1);
  EXPECT_EQ(f.Equals(F(b2, a2, c2)), 0);  // two corners swapped
  EXPECT_DOUBLE_EQ(f.GetArea(), 0.5);
  EXPECT_EQ(f.normal.z, 1.0);
  EXPECT_EQ(f.status, KVSBF_UNKNOWN);

  // A right isosceles triangle has 45 degrees as its smallest angle.
  EXPECT_EQ(f.IsTooBadTri(44.0), 0);
  EXPECT_EQ(f.IsTooBadTri(46.0), 1);
  CKVSBVertex s1 = V(0, 0, 0), s2 = V(0.5e-5, 0, 0), s3 = V(0, 1, 0);
  EXPECT_EQ(F(s1, s2, s3).IsTooBadTri(0.001), 1);  // an edge below tol

  CKVSBFace g = f;
  g.Invert();
  EXPECT_EQ(g.v1, &b);
  EXPECT_EQ(g.v2, &a);
  EXPECT_EQ(g.normal.z, -1.0);
  g.Invert();
  EXPECT_EQ(g.v1, &a);
  EXPECT_EQ(g.normal.z, 1.0);

  CKVSBFace* clone = f.Clone();
  EXPECT_EQ(clone->v3, &c);
  EXPECT_EQ(clone->normal.z, 1.0);
  EXPECT_EQ(clone->bound.IsEmpty(), 1);
  delete clone;
}

TEST(SBFace, EdgePositions) {
  const CKVSBFace f;
  // Projection that drops z: abscissa x, ordinate y.
  struct Row {
    const char* name;
    CGeoVertex p, a, b;
    KVSBF_POS pos;
  } rows[] = {
      {"edge above", P(0.5, 0, 0), P(0, 1, 0), P(1, 1, 0), KVSBF_ABOVE},
      {"edge below", P(0.5, 2, 0), P(0, 1, 0), P(1, 1, 0), KVSBF_BELOW},
      {"point on the edge", P(0.5, 1.000005, 0), P(0, 1, 0), P(1, 1, 0), KVSBF_ON},
      {"upright edge", P(0, 0.5, 0), P(0, 0, 0), P(0.000005, 1, 0), KVSBF_NONE},
      {"beyond the edge's span", P(1.5, 1, 0), P(0, 1, 0), P(1, 1, 0), KVSBF_NONE},
      {"span end included", P(1, 0, 0), P(0, 1, 0), P(1, 1, 0), KVSBF_ABOVE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(f.LinePositionInZ(r.p, r.a, r.b), r.pos);
    // The same edge test in the other two projections, the coordinates moved round.
    EXPECT_EQ(f.LinePositionInX(P(9, r.p.x, r.p.y), P(9, r.a.x, r.a.y), P(9, r.b.x, r.b.y)),
              r.pos);
    EXPECT_EQ(f.LinePositionInY(P(r.p.x, 9, r.p.y), P(r.a.x, 9, r.a.y), P(r.b.x, 9, r.b.y)),
              r.pos);
  }
}

TEST(SBFace, PointInFace) {
  // A horizontal face (x-y projection) and a vertical one facing x (y-z projection).
  CKVSBVertex h1 = V(0, 0, 2), h2 = V(4, 0, 2), h3 = V(0, 4, 2);
  CKVSBVertex v1 = V(1, 0, 0), v2 = V(1, 4, 0), v3 = V(1, 0, 4);
  const CKVSBFace horizontal = F(h1, h2, h3), vertical = F(v1, v2, v3);
  struct Row {
    const char* name;
    const CKVSBFace& face;
    CGeoVertex p;
    int inside;
  } rows[] = {
      {"horizontal: inside", horizontal, P(1, 1, 2), 1},
      {"horizontal: on an edge", horizontal, P(2, 0, 2), 1},
      {"horizontal: on the slanted edge", horizontal, P(2, 2, 2), 1},
      {"horizontal: at a corner", horizontal, P(4, 0, 2), 1},
      {"horizontal: outside", horizontal, P(3, 3, 2), 0},
      {"horizontal: on an edge's extension beyond a corner", horizontal, P(5, 0, 2), 0},
      {"vertical: inside", vertical, P(1, 1, 1), 1},
      {"vertical: on an edge", vertical, P(1, 0, 2), 1},
      {"vertical: outside", vertical, P(1, 3, 3), 0},
      {"vertical: beyond a corner", vertical, P(1, 0, 5), 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.face.HasPoint(r.p), r.inside);
  }

  // A steep face whose normal has a tiny x component: in the projection that drops x it shrinks to a
  // sliver, so a point of its plane well off the triangle would still fall on it there. The test uses the
  // projection along the largest component and refuses that point.
  CGeoVector n(3e-5, 0.6, 0.8);
  n.Normalize();
  CGeoVector u(n.z, 0.0, -n.x), w(0.0, 0.8, -0.6);
  u.Normalize();
  w.Normalize();
  CKVSBVertex s1 = V(0, 0, 0), s2 = V(10 * u.x, 10 * u.y, 10 * u.z), s3 = V(10 * w.x, 10 * w.y, 10 * w.z);
  const CKVSBFace steep = F(s1, s2, s3);
  ASSERT_GT(std::fabs(steep.normal.x), 1e-5);
  const CGeoVertex inside = P(0, 0, 0) + u * 4.0 + w * 4.0;
  const CGeoVertex off = P(0, 0, 0) + u * 5.2 + w * 5.0;  // 0.2 beyond the long edge
  EXPECT_EQ(steep.HasPoint(inside), 1);
  EXPECT_EQ(steep.HasPoint(off), 0);
}

TEST(SBLine, MeetingLinesAndCrossings) {
  CKVSBVertex a = V(0, 0, 0), b = V(1, 0, 0), c = V(0, 1, 0);  // plane z = 0
  CKVSBVertex d = V(2, 0, 0), e = V(2, 1, 0), g = V(2, 0, 1);  // plane x = 2
  const CKVSBFace floor = F(a, b, c), wall = F(d, e, g);
  const CKVSBLine meet(floor, wall);
  EXPECT_NEAR(std::fabs(meet.direction.y), 1.0, 1e-15);
  EXPECT_NEAR(meet.point.x, 2.0, 1e-12);
  EXPECT_NEAR(meet.point.z, 0.0, 1e-12);
  const CKVSBLine parallel(floor, floor);  // no meeting line: the point stays at the origin
  EXPECT_EQ(parallel.point.x, 0.0);
  EXPECT_EQ(parallel.point.y, 0.0);

  const CKVSBLine ray(D(0, 0, 2), P(1, 1, 1));
  EXPECT_EQ(ray.direction.z, 1.0);  // normalised
  EXPECT_DOUBLE_EQ(ray.DistanceAlong(P(1, 1, 4)), 3.0);
  EXPECT_DOUBLE_EQ(ray.DistanceAlong(P(1, 1, -1)), -2.0);
  EXPECT_EQ(ray.DistanceAlong(P(1, 1, 1)), 0.0);

  CGeoVertex out = P(7, 7, 7);
  EXPECT_EQ(ray.CrossPlane(D(0, 0, 1), P(0, 0, 5), out), 1);
  EXPECT_DOUBLE_EQ(out.z, 5.0);
  out.Set(7, 7, 7);
  EXPECT_EQ(ray.CrossPlane(D(1, 0, 0), P(3, 0, 0), out), 0);  // parallel, off the plane
  EXPECT_EQ(out.x, 7.0);
  EXPECT_EQ(ray.CrossPlane(D(1, 0, 0), P(1, 9, 9), out), 1);  // lies in the plane
  EXPECT_EQ(out.z, 1.0);

  // Lines crossing in the x-y plane, in x-z only, in y-z only, and parallel ones.
  const CKVSBLine xAxis(D(1, 0, 0), P(0, 0, 0));
  struct Row {
    const char* name;
    CKVSBLine p, q;
    int met;
    CGeoVertex at;
  } rows[] = {
      {"x-y", xAxis, CKVSBLine(D(0, 1, 0), P(3, -2, 0)), 1, P(3, 0, 0)},
      {"x-z", xAxis, CKVSBLine(D(0, 0, 1), P(-4, 0, 5)), 1, P(-4, 0, 0)},
      {"y-z", CKVSBLine(D(0, 1, 0), P(2, 0, 0)), CKVSBLine(D(0, 0, 1), P(2, 6, 1)),
       1, P(2, 6, 0)},
      {"parallel", xAxis, CKVSBLine(D(1, 0, 0), P(0, 1, 0)), 0, P(7, 7, 7)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CGeoVertex at = P(7, 7, 7);
    EXPECT_EQ(r.p.CrossLine(r.q, at), r.met);
    EXPECT_NEAR(at.x, r.at.x, 1e-12);
    EXPECT_NEAR(at.y, r.at.y, 1e-12);
    EXPECT_NEAR(at.z, r.at.z, 1e-12);
  }
}

TEST(SBLine, JitterDrawsFromTheGivenGenerator) {
  // Draws lie in 0..32767 and repeat exactly for a fixed seed, whatever the C library's rand does.
  CKvRandomSource g1(42), g2(42), g3(43);
  std::vector<int> first;
  int lo = CKvRandomSource::kMaxValue, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    const int d = g1.Next();
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    if (i < 5) first.push_back(d);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, CKvRandomSource::kMaxValue);
  EXPECT_GT(hi, 32000);
  std::srand(7);
  (void)std::rand();
  std::vector<int> again;
  for (int i = 0; i < 5; ++i) again.push_back(g2.Next());
  EXPECT_EQ(first, again);
  EXPECT_NE(first.front(), g3.Next());
  g2.SetSeed(42);
  EXPECT_EQ(g2.Next(), first.front());
  EXPECT_EQ(g2.GetSeed(), 42u);

  // Three draws add draw * 1e-5 to x, y and z, without normalising again.
  CKvRandomSource r1(5), r2(5);
  CKVSBLine l(D(0, 0, 1), P(0, 0, 0));
  l.Jitter(r1);
  const int dx = r2.Next(), dy = r2.Next(), dz = r2.Next();
  EXPECT_DOUBLE_EQ(l.direction.x, dx * 1e-5);
  EXPECT_DOUBLE_EQ(l.direction.y, dy * 1e-5);
  EXPECT_DOUBLE_EQ(l.direction.z, 1.0 + dz * 1e-5);
}

}  // namespace
