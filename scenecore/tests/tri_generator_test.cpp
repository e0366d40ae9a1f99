// The triangulation front end: every input check with its exact text in report order, the "at most once"
// duplicate rule, the mesher's seed limit, clockwise outlines, crossing outlines and regions, division of
// the outline, regions, holes and further boundaries, the input reset, and survey-sized coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ui_provider.h"
#include "scenecore/meshing/tri_generator.h"
#include "scenecore/tests/evenly_divided_outline.h"
#include "widgetry/planar_functions.h"

namespace {

using Stagework::CRegion;
using Stagework::CTriGenerator;
using Stagework::CTriPoint;
using Stagework::CTriSegment;
using Stagework::CTriTri;

// The count is taken from the array and not added up, because after a run m_nNumberOfPoints holds
// the size of the mesh while m_arrPoint has been emptied. Calls can be chained to append, and the
// offsets move the whole set for the survey test.
void AddPoints(CTriGenerator& g, const std::vector<std::pair<double, double>>& pts, double dx = 0, double dy = 0) {
  for (const auto& p : pts) g.m_arrPoint.Add(CTriPoint{p.first + dx, p.second + dy, 0.0});
  g.m_nNumberOfPoints = g.m_arrPoint.GetSize();
}

// The default area of 1.0 lies within the limits that the further rings are checked against, holes
// included, so a ring made without one does not cause a report of its own.
CRegion Ring(const std::vector<int>& nodes, int flag, double area = 1.0) {
  CRegion r;
  for (int n : nodes) r.m_arrNode.Add(n);
  r.m_nflag = flag;
  r.m_fAreaConstraint = area;
  return r;
}

// Order matters: the ring added first is taken as the outline, the later ones as regions, holes or
// further boundaries by their flag.
void AddRing(CTriGenerator& g, const CRegion& r) {
  g.m_arrRegion.Add(r);
  g.m_nRegions = g.m_arrRegion.GetSize();
}

// A 10 x 10 square outline (points 0..3, counter-clockwise) and an inner point 4.
void FillSquare(CTriGenerator& g, double dx = 0, double dy = 0) {
  AddPoints(g, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, dx, dy);
  AddRing(g, Ring({0, 1, 2, 3}, CRegion::kOutline));
}

struct Mesh {
  std::vector<CTriPoint> points;
  std::vector<CTriTri> tris;
  std::vector<int> regions;
};

// Copies the result out, so a test can keep one mesh while the same generator goes on to its next
// run. Entry i of regions belongs to entry i of tris.
Mesh ReadMesh(CTriGenerator& g) {
  Mesh m;
  for (int i = 0; i < g.m_nNumberOfPoints; ++i) m.points.push_back(g.getpoint(i));
  for (int i = 0; i < g.m_nNumberOfTriangles; ++i) {
    m.tris.push_back(g.gettriangle(i));
    m.regions.push_back(g.GetTriRegion(i));
  }
  return m;
}

// No absolute value is taken, so the sign given by area_tri reaches the checks for positive area,
// and triangles turned the wrong way would reduce the total.
double Area(const Mesh& m, const CTriTri& t) {
  const CTriPoint &a = m.points[t.n0], &b = m.points[t.n1], &c = m.points[t.n2];
  return widgetry::area_tri(a.x, a.y, b.x, b.y, c.x, c.y);
}

// The centroid of a triangle with area lies strictly inside it, so comparing it with a ring's
// sides tells which part the triangle belongs to without trouble at shared edges.
CTriPoint Centroid(const Mesh& m, const CTriTri& t) {
  const CTriPoint &a = m.points[t.n0], &b = m.points[t.n1], &c = m.points[t.n2];
  return CTriPoint{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, 0.0};
}

double TotalArea(const Mesh& m) {
  double sum = 0.0;
  for (const CTriTri& t : m.tris) sum += Area(m, t);
  return sum;
}

// Looks for the edge in either direction, since two neighbouring triangles run along their shared
// edge in opposite senses. The modulo closes the triangle from its third corner back to the first.
bool HasEdge(const Mesh& m, int a, int b) {
  for (const CTriTri& t : m.tris) {
    const int v[3] = {t.n0, t.n1, t.n2};
    for (int k = 0; k < 3; ++k) {
      if ((v[k] == a && v[(k + 1) % 3] == b) || (v[k] == b && v[(k + 1) % 3] == a)) return true;
    }
  }
  return false;
}

class TriGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&m_ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }

  // The input reset that every Generator call ends with.
  static void ExpectInputReset(const CTriGenerator& g) {
    // m_nNumberOfPoints is left out of these checks, as it carries the result's count after a
    // successful run. The constraint and switch values are the defaults that a following run
    // starts from.
    EXPECT_EQ(g.m_nRegions, 0);
    EXPECT_EQ(g.m_arrRegion.GetSize(), 0);
    EXPECT_EQ(g.m_arrPoint.GetSize(), 0);
    EXPECT_EQ(g.m_nNumberOfInnerSegments, 0);
    EXPECT_EQ(g.m_arrInnerSegment.GetSize(), 0);
    EXPECT_EQ(g.m_nArea, 1);
    EXPECT_EQ(g.m_nAngle, 1);
    EXPECT_DOUBLE_EQ(g.m_fAreaConstraint, 0.1);
    EXPECT_DOUBLE_EQ(g.m_fAngleConstraint, 30.0);
    EXPECT_EQ(g.m_nDiv, 0);
    EXPECT_EQ(g.m_nDivSegment, 1);
    EXPECT_EQ(g.m_nSteiner, 0);
    EXPECT_TRUE(g.m_strError.IsEmpty());
  }

  platform::CScriptedUi m_ui;
};

// One row: what is broken in an otherwise valid square, and the whole report it gives.
struct InvalidCase {
  const char* name;
  std::function<void(CTriGenerator&)> breakIt;
  std::string report;
};

// Each row starts from the valid square of FillSquare and breaks one thing, or several, and the
// whole text is compared. An extra or missing line fails just as a wrong order does.
TEST_F(TriGeneratorTest, InvalidInputReportsEveryFailedCheckInOrder) {
  const std::vector<InvalidCase> cases = {
      {"too few points",
       [](CTriGenerator& g) {
         g.m_arrPoint.SetSize(2);
         g.m_nNumberOfPoints = 2;
         // The ring is rebuilt from the two points that are left. Three entries in range satisfy
         // the checks on node count and node numbers, so the point count is the one failure.
         g.m_arrRegion[0].m_arrNode.SetSize(0);
         for (int n : {0, 1, 0}) g.m_arrRegion[0].m_arrNode.Add(n);
       },
       "m_nNumberOfPoints应该在(3~100000)范围内!\n"},
      {"switches out of range",
       [](CTriGenerator& g) {
         g.m_nArea = 2;
         g.m_nAngle = 5;
         g.m_fAreaConstraint = -1;  // not tested: its switch is not 1
         // Above its limit of 30, yet it adds no text, as m_nAngle is 5 and not 1.
         g.m_fAngleConstraint = 99;
       },
       "m_nArea只能为0或1!\nm_nAngle只能为0或1!\n"},
      {"area limit", [](CTriGenerator& g) { g.m_fAreaConstraint = 0.00009; },
       "m_fAreaConstraint应该在(0.0001f~10000.0f)范围内!\n"},
      {"angle limit", [](CTriGenerator& g) { g.m_fAngleConstraint = 30.5; },
       "m_fAngleConstraint应该在(0.01f~30.0f)范围内!\n"},
      {"division switch", [](CTriGenerator& g) { g.m_nDiv = 3; }, "m_nDiv只能为0或1!\n"},
      {"division length",
       [](CTriGenerator& g) {
         g.m_nDiv = 1;
         g.m_fDivLen = 10000.5;
       },
       "m_fDivLen应该在(0.001f~10000.0f)范围内!\n"},
      {"segment switch", [](CTriGenerator& g) { g.m_nDivSegment = -1; }, "m_nDivSegment只能为0或1!\n"},
      {"Steiner switch", [](CTriGenerator& g) { g.m_nSteiner = 2; }, "m_nSteiner只能为0或1!\n"},
      {"Steiner count",
       [](CTriGenerator& g) {
         g.m_nSteiner = 1;
         g.m_nNumberOfSteiners = -1;
       },
       "m_nNumberOfSteiners应该在(0~100000)范围内!\n"},
      {"inner segment count",
       [](CTriGenerator& g) {
         // Every segment has valid ends, so it is the number alone, one above the limit, that is
         // refused.
         for (int i = 0; i < 10001; ++i) g.m_arrInnerSegment.Add(CTriSegment{0, 2});
         g.m_nNumberOfInnerSegments = 10001;
       },
       "m_nNumberOfInnerSegments应该在(0~10000)范围内!\n"},
      {"no rings",
       [](CTriGenerator& g) {
         g.m_arrRegion.RemoveAll();
         g.m_nRegions = 0;
       },
       "m_nRegions应该在(1~10000)范围内!\n"},
      {"duplicate points", [](CTriGenerator& g) { g.m_arrPoint[4] = CTriPoint{10, 10, 7}; },
       "输入点重复，请检查!\n"},
      {"several duplicates, one text",
       [](CTriGenerator& g) {
         // Point 4 repeats point 2, and point 5 repeats point 0; the text still appears once.
         g.m_arrPoint[4] = CTriPoint{10, 10, 0};
         g.m_arrPoint.Add(CTriPoint{0, 0, 0});
         g.m_nNumberOfPoints = 6;
       },
       "输入点重复，请检查!\n"},
      {"after a failure only the first point's duplicates",
       [](CTriGenerator& g) {
         g.m_nArea = 2;
         g.m_arrPoint[4] = CTriPoint{10, 10, 0};  // duplicates point 2: not looked for
       },
       "m_nArea只能为0或1!\n"},
      {"after a failure the first point's duplicate",
       [](CTriGenerator& g) {
         g.m_nArea = 2;
         g.m_arrPoint[4] = CTriPoint{0, 0, 0};
       },
       "m_nArea只能为0或1!\n输入点重复，请检查!\n"},
      {"outline flag", [](CTriGenerator& g) { g.m_arrRegion[0].m_nflag = 1; }, "多边形轮廓m_nflag只能为2!\n"},
      {"outline node count",
       [](CTriGenerator& g) { g.m_arrRegion[0].m_arrNode.SetSize(2); },
       "多边形轮廓节点数应该在[3~10000]范围内!\n"},
      {"outline node number",
       [](CTriGenerator& g) {
         // With five points, the valid numbers are 0 to 4. One value is too high and one is
         // negative, and the two together give a single text.
         g.m_arrRegion[0].m_arrNode[1] = 5;
         g.m_arrRegion[0].m_arrNode[2] = -1;
       },
       "多边形轮廓节点编号越界!\n"},
      {"ring checks per entry",
       [](CTriGenerator& g) {
         // This ring fails on flag, area and node number, the next one on area and node count. The
         // texts are grouped by ring, each ring going through its checks in the same order.
         AddRing(g, Ring({0, 1, 9}, 3, 0.0005));
         AddRing(g, Ring({0, 1}, 0, 20000.0));
       },
       "区域m_nflag越界!\n区域m_fAreaConstraint应该在(0.001f~10000.0f)范围内!\n区域节点编号越界!\n"
       "区域m_fAreaConstraint应该在(0.001f~10000.0f)范围内!\n区域节点数应该在[3~10000]范围内!\n"},
      {"inner segment ends",
       [](CTriGenerator& g) {
         g.m_arrInnerSegment.Add(CTriSegment{0, 2});
         // Segment 5-1 goes past the last point and -1-1 before the first; the valid segment ahead
         // of them adds nothing, and the two bad ones share a text.
         g.m_arrInnerSegment.Add(CTriSegment{5, 1});
         g.m_arrInnerSegment.Add(CTriSegment{-1, 1});
         g.m_nNumberOfInnerSegments = 3;
       },
       "线段端点编号越界!\n"},
      {"counts that disagree with their arrays",
       [](CTriGenerator& g) {
         // Five points and no inner segments are in the arrays. The ring uses nodes 0 to 3, so it
         // stays valid under the lowered count as well.
         g.m_nNumberOfPoints = 4;
         g.m_nNumberOfInnerSegments = 1;
       },
       "m_nNumberOfPoints与m_arrPoint的个数不一致!\nm_nNumberOfInnerSegments与m_arrInnerSegment的个数不一致!\n"},
      {"everything at once, in check order",
       [](CTriGenerator& g) {
         g.m_nArea = 1;
         g.m_fAreaConstraint = 0;
         g.m_nAngle = 1;
         g.m_fAngleConstraint = 0;
         g.m_nDiv = 1;
         g.m_fDivLen = 0;
         g.m_nDivSegment = 7;
         g.m_nSteiner = 1;
         g.m_nNumberOfSteiners = 100001;
         // Repeats point 0 and no other, because once a check has failed only the first point's
         // duplicates are looked for.
         g.m_arrPoint[4] = CTriPoint{0, 0, 0};
         g.m_arrRegion[0].m_nflag = 0;
         AddRing(g, Ring({0, 1, 2}, -1));
         g.m_arrInnerSegment.Add(CTriSegment{0, 99});
         g.m_nNumberOfInnerSegments = 1;
       },
       "m_fAreaConstraint应该在(0.0001f~10000.0f)范围内!\nm_fAngleConstraint应该在(0.01f~30.0f)范围内!\n"
       "m_fDivLen应该在(0.001f~10000.0f)范围内!\nm_nDivSegment只能为0或1!\n"
       "m_nNumberOfSteiners应该在(0~100000)范围内!\n输入点重复，请检查!\n多边形轮廓m_nflag只能为2!\n"
       "区域m_nflag越界!\n线段端点编号越界!\n"},
  };
  for (const InvalidCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh generator for each row, so nothing carries over from the row before.
    CTriGenerator g;
    FillSquare(g);
    c.breakIt(g);
    m_ui.ClearRecords();
    EXPECT_EQ(g.Generator(), 0);
    // The failed checks are gathered into one error. Messages, the other channel, are used for
    // outlines that pass these checks and turn out to be impossible later.
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0].code, 200);
    EXPECT_EQ(std::string(m_ui.Errors()[0].text), c.report);
    EXPECT_TRUE(m_ui.Messages().empty());
    // A refused call clears its input too, so a caller must enter everything again before another
    // attempt.
    ExpectInputReset(g);
  }
}

TEST_F(TriGeneratorTest, MoreSeedsThanTheMesherHoldsAreRefused) {
  CTriGenerator g;
  AddPoints(g, {{0, 0}, {2000, 0}, {2000, 10}, {0, 10}});
  AddRing(g, Ring({0, 1, 2, 3}, CRegion::kOutline));
  // 501 holes, one above the limit of 500. Each is 1 wide and they are 3 apart, the last one
  // ending at x = 1502, so they neither touch each other nor leave the strip.
  for (int k = 0; k < 501; ++k) {
    // Taken before the three points are added; the ring's node numbers count from here.
    const int base = g.m_arrPoint.GetSize();
    AddPoints(g, {{1.0 + 3 * k, 1}, {2.0 + 3 * k, 1}, {1.5 + 3 * k, 2}});
    AddRing(g, Ring({base, base + 1, base + 2}, CRegion::kHole));
  }
  EXPECT_EQ(g.Generator(), 0);
  ASSERT_EQ(m_ui.Errors().size(), 1u);
  EXPECT_EQ(std::string(m_ui.Errors()[0].text), "洞(m_nflag为0的区域)的个数应该在(0~500)范围内!\n");
}

TEST_F(TriGeneratorTest, ThreePointsWithTheDefaults) {
  CTriGenerator g;
  AddPoints(g, {{0, 0}, {1, 0}, {0, 1}});
  AddRing(g, Ring({0, 1, 2}, CRegion::kOutline));
  ASSERT_EQ(g.Generator(), 1);
  // Built from the defaults: the area limit 0.1 and the angle limit 30 are written with five
  // decimals, and Y stands for m_nDivSegment = 1, as the next test shows by turning it off.
  EXPECT_STREQ(g.m_cTriMesher.m_szSwitches, "QpazAYa0.10000q30.00000");
  EXPECT_EQ(g.m_nNumberOfPoints, g.m_cTriMesher.m_result.nPoints);
  EXPECT_GE(g.m_nNumberOfPoints, 3);
  EXPECT_GE(g.m_nNumberOfTriangles, 1);
  EXPECT_EQ(g.m_nRegions, 0);
  const Mesh m = ReadMesh(g);
  // Half of a unit square. Added points may change the number of triangles, though not the area
  // covered.
  EXPECT_NEAR(TotalArea(m), 0.5, 1e-12);
  for (const CTriTri& t : m.tris) EXPECT_GT(Area(m, t), 0.0);  // counter-clockwise
  for (int r : m.regions) EXPECT_EQ(r, 0);  // no regions
  ExpectInputReset(g);
}

TEST_F(TriGeneratorTest, SwitchString) {
  CTriGenerator g;
  AddPoints(g, {{0, 0}, {1, 0}, {0, 1}});
  AddRing(g, Ring({0, 1, 2}, CRegion::kOutline));
  // With this switch at 0 the Y disappears, and the Steiner limit puts S100000 in front of the
  // area.
  g.m_nDivSegment = 0;
  g.m_nSteiner = 1;
  g.m_nNumberOfSteiners = 100000;
  g.m_fAreaConstraint = 10000;
  g.m_fAngleConstraint = 20.5;
  ASSERT_EQ(g.Generator(), 1);
  EXPECT_STREQ(g.m_cTriMesher.m_szSwitches, "QpazAS100000a10000.00000q20.50000");
  // The first run put the defaults back, so the Steiner switch set above is gone and Y has
  // returned. With area and angle turned off as well, nothing asks for more points and the three
  // corners give a single triangle.
  AddPoints(g, {{0, 0}, {1, 0}, {0, 1}});
  AddRing(g, Ring({0, 1, 2}, CRegion::kOutline));
  g.m_nArea = 0;
  g.m_nAngle = 0;
  ASSERT_EQ(g.Generator(), 1);
  EXPECT_STREQ(g.m_cTriMesher.m_szSwitches, "QpazAY");
  EXPECT_EQ(g.m_nNumberOfTriangles, 1);
}

TEST_F(TriGeneratorTest, ClockwiseOutlineMeshesLikeCounterClockwise) {
  const std::vector<std::pair<double, double>> pts = {{0, 0}, {6, 0}, {6, 2}, {3, 4}, {0, 2}};
  CTriGenerator ccw, cw;
  AddPoints(ccw, pts);
  AddRing(ccw, Ring({0, 1, 2, 3, 4}, CRegion::kOutline));
  AddPoints(cw, pts);
  AddRing(cw, Ring({4, 3, 2, 1, 0}, CRegion::kOutline));
  // A limit well under the area of 18 makes the mesher add points, so the comparison covers
  // refined meshes too.
  ccw.m_fAreaConstraint = cw.m_fAreaConstraint = 0.5;
  ASSERT_EQ(ccw.Generator(), 1);
  ASSERT_EQ(cw.Generator(), 1);
  const Mesh a = ReadMesh(ccw), b = ReadMesh(cw);
  ASSERT_EQ(a.points.size(), b.points.size());
  ASSERT_EQ(a.tris.size(), b.tris.size());
  for (size_t i = 0; i < a.points.size(); ++i) {
    // Exact equality: once the clockwise ring is turned round it is the same list 0 to 4, and the
    // mesher gets the same input in the same order.
    EXPECT_EQ(a.points[i].x, b.points[i].x);
    EXPECT_EQ(a.points[i].y, b.points[i].y);
  }
  for (size_t i = 0; i < a.tris.size(); ++i) {
    EXPECT_EQ(a.tris[i].n0, b.tris[i].n0);
    EXPECT_EQ(a.tris[i].n1, b.tris[i].n1);
    EXPECT_EQ(a.tris[i].n2, b.tris[i].n2);
  }
  // A rectangle of 6 by 2 with a triangle of base 6 and height 2 on top: 12 + 6 = 18.
  EXPECT_NEAR(TotalArea(a), 6 * 2 + 6 * 2 / 2.0, 1e-9);
}

// A 16-gon at radius 100 with its sides halved at their midpoints: runs of three points collinear up to
// rounding mesh, as the same points rounded to six decimals do.
TEST_F(TriGeneratorTest, OutlineWithNearlyCollinearRunsMeshes) {
  const double pi = 3.14159265358979323846;
  std::vector<std::pair<double, double>> pts;
  for (int k = 0; k < 16; ++k) {
    const double x0 = 100.0 * std::cos(2.0 * pi * k / 16), y0 = 100.0 * std::sin(2.0 * pi * k / 16);
    const double x1 = 100.0 * std::cos(2.0 * pi * (k + 1) / 16), y1 = 100.0 * std::sin(2.0 * pi * (k + 1) / 16);
    pts.push_back({x0, y0});
    // Rounding puts the midpoint a hair to one side of the straight line or the other, so the
    // corner there is almost 180 degrees and may even turn slightly inwards.
    pts.push_back({0.5 * (x0 + x1), 0.5 * (y0 + y1)});
  }
  std::vector<int> ring;
  for (int i = 0; i < static_cast<int>(pts.size()); ++i) ring.push_back(i);
  CTriGenerator g;
  AddPoints(g, pts);
  AddRing(g, Ring(ring, CRegion::kOutline));
  g.m_nArea = 0;
  ASSERT_EQ(g.Generator(), 1);
  const Mesh m = ReadMesh(g);
  double polygon = 0.0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const auto& a = pts[i];
    const auto& b = pts[(i + 1) % pts.size()];
    // Shoelace formula: half the sum of the cross products along the ring, positive for a
    // counter-clockwise one. It gives the area without using the mesher.
    polygon += 0.5 * (a.first * b.second - b.first * a.second);
  }
  EXPECT_NEAR(TotalArea(m), polygon, 1e-6);
  for (const CTriTri& t : m.tris) EXPECT_GT(Area(m, t), 0.0);
}

// An evenly divided outline on which the default construction cannot join its halves: the front end runs
// the mesher once more with the sweepline construction, and the first run's report is not shown.
TEST_F(TriGeneratorTest, OutlineTheDefaultConstructionCannotJoinMeshes) {
  const std::vector<double>& xy = evenly_divided_outline::Points();
  std::vector<std::pair<double, double>> pts;
  // The list is flat, x followed by y; the loop condition needs both to be present.
  for (size_t i = 0; i + 1 < xy.size(); i += 2) pts.push_back({xy[i], xy[i + 1]});
  const std::vector<int> ring = evenly_divided_outline::Ring();
  // Both rounds start from the same outline, once as a plain triangulation and once with
  // refinement, since the second run has to keep the caller's area limit.
  for (const bool quality : {false, true}) {
    SCOPED_TRACE(quality ? "with an area bound" : "without refinement");
    m_ui.ClearRecords();
    CTriGenerator g;
    AddPoints(g, pts);
    AddRing(g, Ring(ring, CRegion::kOutline));
    g.m_nArea = quality ? 1 : 0;
    g.m_fAreaConstraint = 0.125;
    g.m_nAngle = 0;
    ASSERT_EQ(g.Generator(), 1);
    // F asks the mesher for its sweepline construction. It must not stay in the string, or it
    // would show as a switch that the caller had not set.
    EXPECT_EQ(std::string(g.m_cTriMesher.m_szSwitches).find('F'), std::string::npos) << "the switches are restored";
    EXPECT_TRUE(m_ui.Messages().empty());
    const Mesh m = ReadMesh(g);
    double polygon = 0.0;
    for (size_t i = 0; i < ring.size(); ++i) {
      const auto& a = pts[static_cast<size_t>(ring[i])];
      // The ring gives the order of the points, which need not be the order in which they are
      // stored, so the area is taken through its numbers.
      const auto& b = pts[static_cast<size_t>(ring[(i + 1) % ring.size()])];
      polygon += 0.5 * (a.first * b.second - b.first * a.second);
    }
    EXPECT_NEAR(TotalArea(m), polygon, 1e-9);
    for (const CTriTri& t : m.tris) EXPECT_GT(Area(m, t), 0.0);
  }
}

TEST_F(TriGeneratorTest, CrossingOutlineIsReportedWithPointNumbersFromOne) {
  CTriGenerator g;
  FillSquare(g);
  // A good run first, so that the failure below has an earlier result to leave in place.
  ASSERT_EQ(g.Generator(), 1);
  const int points = g.m_nNumberOfPoints, triangles = g.m_nNumberOfTriangles;
  const CTriPoint last = g.getpoint(points - 1);

  // Edges 2-3 and 4-1 (numbers from 1) of this outline cross at (1, 1.5).
  AddPoints(g, {{0, 0}, {4, 0}, {0, 2}, {2, 3}});
  // Edge 2-3 lies on x + 2y = 4 and edge 4-1 on y = 1.5x; together x + 3x = 4, so x = 1 and y =
  // 1.5.
  AddRing(g, Ring({0, 1, 2, 3}, CRegion::kOutline));
  m_ui.ClearRecords();
  EXPECT_EQ(g.Generator(), 0);
  ASSERT_EQ(m_ui.Messages().size(), 1u);
  EXPECT_EQ(std::string(m_ui.Messages()[0]), "多边形线段2 ~ 3与线段4 ~ 1相交!");
  EXPECT_TRUE(m_ui.Errors().empty());
  ExpectInputReset(g);
  // The earlier result is still there.
  EXPECT_EQ(g.m_nNumberOfTriangles, triangles);
  EXPECT_EQ(g.getpoint(points - 1).x, last.x);

  // Zero area and crossing regions have their own texts; entries count from 1 with the outline first.
  FillSquare(g);
  AddPoints(g, {{1, 1}, {3, 1}, {5, 1}});
  // Three points on the line y = 1. The outline is entry 1, which makes this ring number 2 in the
  // text.
  AddRing(g, Ring({5, 6, 7}, CRegion::kRegion));
  m_ui.ClearRecords();
  EXPECT_EQ(g.Generator(), 0);
  ASSERT_EQ(m_ui.Messages().size(), 1u);
  EXPECT_EQ(std::string(m_ui.Messages()[0]), "第2个区域面积为0!");

  FillSquare(g);
  AddPoints(g, {{1, 1}, {4, 1}, {1, 4}, {2, 2}, {6, 2}, {2, 6}});
  AddRing(g, Ring({5, 6, 7}, CRegion::kRegion));
  // The edge from (4, 1) to (1, 4) meets the edge from (2, 2) to (6, 2) at (3, 2). These are
  // points 6-7 and 8-9 counted from 0, so the text says 7 ~ 8 and 9 ~ 10. The rings cross a second
  // time, at (2, 3), and still one message is given.
  AddRing(g, Ring({8, 9, 10}, CRegion::kHole));
  m_ui.ClearRecords();
  EXPECT_EQ(g.Generator(), 0);
  ASSERT_EQ(m_ui.Messages().size(), 1u);
  EXPECT_EQ(std::string(m_ui.Messages()[0]), "区域的线段7 ~ 8与线段9 ~ 10相交!");
}

TEST_F(TriGeneratorTest, OutlineDivision) {
  CTriGenerator g;
  AddPoints(g, {{0, 0}, {2.5, 0}, {2.5, 1}, {0, 1}});
  AddRing(g, Ring({0, 1, 2, 3}, CRegion::kOutline));
  g.m_nDiv = 1;
  // A side of 2.5 needs three pieces to keep each within 1.0, and the sides of length 1 stay
  // whole. The ring has 3 + 1 + 3 + 1 = 8 segments and four new points.
  g.m_fDivLen = 1.0;
  g.m_nArea = 0;
  g.m_nAngle = 0;
  ASSERT_EQ(g.Generator(), 1);
  EXPECT_EQ(g.m_cTriMesher.m_in.nPoints, 8);
  EXPECT_EQ(g.m_cTriMesher.m_in.nSegments, 8);
  const Mesh m = ReadMesh(g);
  ASSERT_EQ(m.points.size(), 8u);  // no point added: no quality switches
  const double third = 2.5 / 3;
  // New points follow the four corners in the order in which the outline is walked: 4 and 5 along
  // the bottom from left to right, 6 and 7 along the top from right to left.
  const double expected[4][2] = {{third, 0}, {2 * third, 0}, {2.5 - third, 1}, {2.5 - 2 * third, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(m.points[4 + k].x, expected[k][0], 1e-12) << k;
    EXPECT_NEAR(m.points[4 + k].y, expected[k][1], 1e-12) << k;
  }
  // The eight edges of the divided outline in walking order, each of which has to be an edge of
  // some triangle.
  for (const auto& e : {std::pair{0, 4}, {4, 5}, {5, 1}, {1, 2}, {2, 6}, {6, 7}, {7, 3}, {3, 0}})
    EXPECT_TRUE(HasEdge(m, e.first, e.second)) << e.first << "-" << e.second;
  EXPECT_NEAR(TotalArea(m), 2.5, 1e-12);
}

// A square outline with a region ring in its lower left quarter (sharing two outline edges) and a hole
// ring in its upper right quarter.
void FillRegionsAndHole(CTriGenerator& g, int holeFlag, double dx = 0, double dy = 0) {
  AddPoints(g, {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5},  // outline 0..7
                {5, 5},                                                              // 8
                {6, 6}, {9, 6}, {9, 9}, {6, 9}},                                     // hole 9..12
            dx, dy);
  AddRing(g, Ring({0, 1, 2, 3, 4, 5, 6, 7}, CRegion::kOutline));
  // Runs (0, 5), (5, 5), (5, 0), (0, 0). Its sides 1-0 and 0-7 are outline edges already, and its
  // own limit of 0.5 is tighter than the general 2.0.
  AddRing(g, Ring({7, 8, 1, 0}, CRegion::kRegion, 0.5));  // clockwise: turned round
  AddRing(g, Ring({9, 10, 11, 12}, holeFlag));
  g.m_fAreaConstraint = 2.0;
  // The field goes back to 1 after each run, so this has to be set here for every fill.
  g.m_nDivSegment = 0;  // segments may be split, so that every area limit can be met
}

TEST_F(TriGeneratorTest, RegionsHolesAndBoundaries) {
  CTriGenerator g;
  FillRegionsAndHole(g, CRegion::kHole);
  ASSERT_EQ(g.Generator(), 1);
  // Outline 8 segments; the region adds only its two inner edges; the hole its four.
  EXPECT_EQ(g.m_cTriMesher.m_in.nSegments, 8 + 2 + 4);
  EXPECT_EQ(g.m_cTriMesher.m_in.nRegions, 1);
  EXPECT_EQ(g.m_cTriMesher.m_in.nHoles, 1);
  Mesh m = ReadMesh(g);
  // The 10 by 10 square less the hole of 3 by 3.
  EXPECT_NEAR(TotalArea(m), 100.0 - 9.0, 1e-9);
  double regionArea = 0.0;
  for (size_t i = 0; i < m.tris.size(); ++i) {
    const CTriPoint c = Centroid(m, m.tris[i]);
    EXPECT_FALSE(c.x > 6 && c.x < 9 && c.y > 6 && c.y < 9);  // nothing in the hole
    // The region is the square from 0 to 5 in both directions. Its triangles carry number 1, those
    // outside any region 0.
    const bool inRegion = c.x < 5 && c.y < 5;
    EXPECT_EQ(m.regions[i], inRegion ? 1 : 0);
    if (inRegion) {
      regionArea += Area(m, m.tris[i]);
      EXPECT_LE(Area(m, m.tris[i]), 0.5 + 1e-9);
    } else {
      EXPECT_LE(Area(m, m.tris[i]), 2.0 + 1e-9);
    }
  }
  // 5 by 5. Together with the label check this shows that the region is covered completely.
  EXPECT_NEAR(regionArea, 25.0, 1e-9);

  // Given as a further boundary the hole ring only adds its segments.
  FillRegionsAndHole(g, CRegion::kOutline);
  ASSERT_EQ(g.Generator(), 1);
  EXPECT_EQ(g.m_cTriMesher.m_in.nHoles, 0);
  m = ReadMesh(g);
  EXPECT_NEAR(TotalArea(m), 100.0, 1e-9);
  // No triangle straddles the ring: those inside it cover it exactly.
  double inside = 0.0;
  for (const CTriTri& t : m.tris) {
    const CTriPoint c = Centroid(m, t);
    if (c.x > 6 && c.x < 9 && c.y > 6 && c.y < 9) inside += Area(m, t);
  }
  EXPECT_NEAR(inside, 9.0, 1e-9);
  for (int r : m.regions) EXPECT_GE(r, 0);
}

TEST_F(TriGeneratorTest, HoleOverEverythingLeavesNoResult) {
  CTriGenerator g;
  FillSquare(g);
  // The hole has the same nodes as the outline. That passes the input checks, and it is the mesher
  // that finds nothing left to fill; the failure therefore comes as a message and not as an error
  // with code 200.
  AddRing(g, Ring({0, 1, 2, 3}, CRegion::kHole));
  m_ui.ClearRecords();
  EXPECT_EQ(g.Generator(), 0);
  ASSERT_EQ(m_ui.Messages().size(), 1u);
  EXPECT_EQ(std::string(m_ui.Messages()[0]), "没有可剖分的区域!");
  EXPECT_EQ(g.m_nNumberOfTriangles, 0);
  EXPECT_EQ(g.m_nNumberOfPoints, 0);
  ExpectInputReset(g);
}

TEST_F(TriGeneratorTest, SurveyCoordinatesGiveTheSameMeshShifted) {
  // At 3.5e6 neighbouring doubles are about 4.7e-10 apart, much coarser than near zero, so
  // orientation tests on raw coordinates could decide differently from those on the unshifted
  // figure.
  const double dx = 3.5e6, dy = 4.2e5;
  for (int withDivision : {0, 1}) {
    CTriGenerator near, far;
    FillRegionsAndHole(near, CRegion::kHole);
    FillRegionsAndHole(far, CRegion::kHole, dx, dy);
    near.m_nDiv = far.m_nDiv = withDivision;
    // With division on, outline sides of length 5 get cut into three pieces, which adds computed
    // points to the comparison.
    near.m_fDivLen = far.m_fDivLen = 2.0;
    ASSERT_EQ(near.Generator(), 1);
    ASSERT_EQ(far.Generator(), 1);
    const Mesh a = ReadMesh(near), b = ReadMesh(far);
    ASSERT_EQ(a.points.size(), b.points.size());
    ASSERT_EQ(a.tris.size(), b.tris.size());
    for (size_t i = 0; i < a.points.size(); ++i) {
      // Far above the spacing of doubles at this size, far below any distance between mesh points
      // here.
      EXPECT_NEAR(b.points[i].x - dx, a.points[i].x, 1e-6);
      EXPECT_NEAR(b.points[i].y - dy, a.points[i].y, 1e-6);
    }
    for (size_t i = 0; i < a.tris.size(); ++i) {
      // Node numbers must agree exactly, so both runs have to add the same points in the same
      // order and join them in the same way.
      EXPECT_EQ(a.tris[i].n0, b.tris[i].n0);
      EXPECT_EQ(a.tris[i].n1, b.tris[i].n1);
      EXPECT_EQ(a.tris[i].n2, b.tris[i].n2);
      EXPECT_EQ(a.regions[i], b.regions[i]);
    }
    // Exact, unlike the loop above: a point the caller gave must not pick up rounding from being
    // shifted and shifted back. Point 4 is the corner (10, 10).
    EXPECT_EQ(b.points[0].x, dx);  // input points come back exactly
    EXPECT_EQ(b.points[4].y, 10 + dy);
  }
}

}  // namespace
