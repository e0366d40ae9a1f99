// Area, centroid and point tests of regions with straight and arc edges against finely densified polygons;
// the records of the point-in-domain tests and the three small helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "widgetry/domain_records.h"
#include "widgetry/fshape.h"
#include "widgetry/region_routines.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The region's outline walked as a polygon with each arc cut into many chords.
std::vector<CFPoint> Densify(const CFRegion& region) {
  std::vector<CFPoint> out;
  const int n = region.GetSize();
  for (int i = 0; i < n; ++i) {
    const CFShoot& p = region[i];
    const CFShoot& q = region[(i + 1) % n];
    out.emplace_back(p.x, p.y, 0.0f);
    if (p.c == 0.0f) continue;
    const CFShape arc(CFPoint(p.x, p.y, 0.0f), CFPoint(q.x, q.y, 0.0f), p.c);
    const double a0 = arc.GetStartAngle(), b = arc.GetB();
    // The shape's start is the arc's start point, walked towards the end point.
    const int steps = 4000;
    for (int k = 1; k < steps; ++k) {
      const double a = a0 + b * k / steps;
      out.emplace_back(static_cast<float>(arc.x + arc.GetR() * std::cos(a)),
                       static_cast<float>(arc.y + arc.GetR() * std::sin(a)), 0.0f);
    }
    // Make sure the walk ran from p to q (the shape may run the other way round).
    const CFPoint& first = out[out.size() - steps + 1];
    const double dp = std::hypot(first.x - p.x, first.y - p.y), dq = std::hypot(first.x - q.x, first.y - q.y);
    if (dq < dp) std::reverse(out.end() - (steps - 1), out.end());
  }
  return out;
}

void PolygonAreaCentroid(const std::vector<CFPoint>& pts, double& area, double& cx, double& cy) {
  area = cx = cy = 0.0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const CFPoint& a = pts[i];
    const CFPoint& b = pts[(i + 1) % pts.size()];
    const double cr = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    area += cr / 2.0;
    cx += (a.x + b.x) * cr / 6.0;
    cy += (a.y + b.y) * cr / 6.0;
  }
  cx /= area;
  cy /= area;
}

bool InPolygon(const std::vector<CFPoint>& pts, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    if ((pts[i].y > y) != (pts[j].y > y) &&
        x < pts[j].x + (y - pts[j].y) * (pts[i].x - pts[j].x) / (pts[i].y - pts[j].y))
      in = !in;
  }
  return in;
}

CFRegion Make(std::initializer_list<CFShoot> vertices) {
  CFRegion r;
  for (const CFShoot& v : vertices) r.Add(v);
  return r;
}

struct Domain {
  explicit Domain(const CFRegion& region) {
    ChangeToEdge(region, edges);
    test.SetEdges(&edges[0], edges.GetSize());
  }
  CArray<CDomainEdge, const CDomainEdge&> edges;
  CPointInDomain test;
};

}  // namespace

TEST(RegionRoutines, AreaAndCentroidAgainstDensifiedPolygons) {
  const float h = static_cast<float>(kPi / 2);
  const std::vector<CFRegion> regions = {
      // Half disc below the x axis: diameter right to left, then a counter-clockwise half circle back.
      Make({CFShoot(1, 0, 0), CFShoot(-1, 0, -h)}),
      // The same walked clockwise: negative area.
      Make({CFShoot(-1, 0, 0), CFShoot(1, 0, h)}),
      // A square with a bulge out of its bottom (ccw arc) and a bite into its top (cw arc).
      Make({CFShoot(0, 0, -0.4f), CFShoot(10, 0, 0), CFShoot(10, 10, 0.3f), CFShoot(0, 10, 0)}),
      // A major arc (sweep 270 degrees) closing a chord.
      Make({CFShoot(0, 0, static_cast<float>(-0.75 * kPi)), CFShoot(5, 5, 0)}),
      // Clockwise square with an arc bulging outward (cw arc on a cw region).
      Make({CFShoot(0, 0, 0), CFShoot(0, 8, 0), CFShoot(8, 8, 0.5f), CFShoot(8, 0, 0)}),
  };
  for (size_t k = 0; k < regions.size(); ++k) {
    Domain d(regions[k]);
    double area, cx, cy;
    PolygonAreaCentroid(Densify(regions[k]), area, cx, cy);
    EXPECT_NEAR(d.test.Get_Area(), area, std::fabs(area) * 1e-5) << k;
    const CFPoint c = d.test.Get_Centroid();
    EXPECT_NEAR(c.x, cx, 1e-3) << k;
    EXPECT_NEAR(c.y, cy, 1e-3) << k;
  }
  // The half disc exactly: area pi/2, centroid 4/(3 pi) below the centre.
  Domain half(regions[0]);
  EXPECT_NEAR(half.test.Get_Area(), kPi / 2, 1e-6);
  EXPECT_NEAR(half.test.Get_Centroid().y, -4.0 / (3 * kPi), 1e-6);
  Domain back(regions[1]);
  EXPECT_NEAR(back.test.Get_Area(), -kPi / 2, 1e-6);
  EXPECT_NEAR(back.test.Get_Centroid().y, -4.0 / (3 * kPi), 1e-6);

  CPointInDomain empty;
  EXPECT_EQ(empty.Get_Area(), 0.0);
  EXPECT_EQ(empty.Get_Centroid().x, 0.0f);
}

TEST(RegionRoutines, PointInsideOutsideAndOnTheBoundary) {
  const CFRegion region = Make({CFShoot(0, 0, -0.4f), CFShoot(10, 0, 0), CFShoot(10, 10, 0.3f), CFShoot(0, 10, 0)});
  Domain d(region);
  const std::vector<CFPoint> poly = Densify(region);
  // A grid of points, several of them in the bulge below y = 0 and in the bite below y = 10.
  int checked = 0;
  for (double y = -1.9; y < 11; y += 0.37) {
    for (double x = -1.3; x < 12; x += 0.41) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      if (d.test.Point_On_Edge_Domain(fx, fy)) continue;
      EXPECT_EQ(d.test.Point_In_Domain(fx, fy), InPolygon(poly, fx, fy) ? 1 : 0) << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 900);
  EXPECT_EQ(d.test.Point_In_Domain(5.0f, -0.5f), 1);  // in the bulge under the bottom side
  EXPECT_EQ(d.test.Point_In_Domain(5.0f, 9.5f), 0);   // in the bite of the top side
  EXPECT_EQ(d.test.Point_In_Domain(5.0f, 9.0f), 1);   // below it
  // On the boundary: a straight side, both arcs at their middles, a vertex.
  const CFShape bottom(CFPoint(0, 0, 0), CFPoint(10, 0, 0), -0.4f);
  const CFShape top(CFPoint(10, 10, 0), CFPoint(0, 10, 0), 0.3f);
  for (const CFPoint& p : {CFPoint(0, 5, 0), bottom.GetMiddlePoint(), top.GetMiddlePoint(), CFPoint(10, 10, 0)})
    EXPECT_EQ(d.test.Point_On_Edge_Domain(p.x, p.y), 1) << p.x << "," << p.y;
  EXPECT_EQ(d.test.Point_On_Edge_Domain(5.0f, 5.0f), 0);
  EXPECT_EQ(d.test.Point_On_Edge_Domain(5.0f, 0.0f), 0);  // the chord of the bulge is not the boundary
}

TEST(DomainRecords, ConstructorsCopiesAndHelpers) {
  const CDomainEdge e;
  EXPECT_EQ(e.m_nKind, 0);
  EXPECT_EQ(e.m_nSense, 1);
  EXPECT_EQ(e.m_fX1, 0.0f);
  EXPECT_EQ(e.m_fY1, 0.0f);
  EXPECT_EQ(e.m_fX2, 0.0f);
  EXPECT_EQ(e.m_fCX, 0.0f);
  EXPECT_EQ(e.m_fCY, 0.0f);
  EXPECT_EQ(e.m_nUsed, 1);
  CDomainEdge f;
  f.m_nKind = 1;
  f.m_fR = 2.5f;
  f.m_fSweep = -1.0f;
  CDomainEdge g;
  g = f;
  EXPECT_EQ(g.m_nKind, 1);
  EXPECT_EQ(g.m_fR, 2.5f);
  EXPECT_EQ(g.m_fSweep, -1.0f);

  const CPointInDomain p;
  EXPECT_EQ(p.m_pEdge, nullptr);
  EXPECT_EQ(p.m_nEdgeCount, 0);
  EXPECT_EQ(p.m_fTolerance, 0.0f);
  EXPECT_EQ(p.m_nLastResult, 0);

  CFShoot s(1.5f, -2.0f, 0.25f);
  s.z = 3.0f;
  CFShoot t;
  t = s;
  EXPECT_EQ(t.x, 1.5f);
  EXPECT_EQ(t.y, -2.0f);
  EXPECT_EQ(t.z, 3.0f);
  EXPECT_EQ(t.c, 0.25f);

  CLayerManager lm;
  lm.m_nLayer = 4;
  lm.m_bLocked = 1;
  CLayerManager lm2;
  lm2 = lm;
  EXPECT_EQ(lm2.m_nLayer, 4);
  EXPECT_EQ(lm2.m_bLocked, 1);

  // Directions of the four quadrants and the axes.
  EXPECT_DOUBLE_EQ(GetLineAngle2P(0, 0, 0, 1), kPi / 2);
  EXPECT_DOUBLE_EQ(GetLineAngle2P(0, 0, -1, 0), kPi);
  EXPECT_DOUBLE_EQ(GetLineAngle2P(1, 1, 2, 2), kPi / 4);
  EXPECT_DOUBLE_EQ(GetLineAngle2P(0, 0, -1, 1), 3 * kPi / 4);
  EXPECT_DOUBLE_EQ(GetLineAngle2P(0, 0, -1, -1), -3 * kPi / 4);
  EXPECT_DOUBLE_EQ(GetLineAngle2P(0, 0, 1, -1), -kPi / 4);
  EXPECT_EQ(FloatAbs(-2.5f), 2.5);
  float x = 1.0f, y = 2.0f;
  OffsetXY(x, y, 0.5f, -3.0f);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, -1.0f);
}
