// The triangulator over planar straight-line graphs: segment insertion (scouting, digging, crossings,
// conforming splits), holes and regions seeded by directed edges, quality refinement with area and angle
// bounds, second-order nodes, and the refusals that return instead of writing past a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ui_provider.h"
#include "platform/tests/comma_locale.h"
#include "scenecore/meshing/tri_mesher.h"
#include "scenecore/tests/evenly_divided_outline.h"

namespace {

const char kConsistent[] = "  In my studied opinion, the mesh appears to be consistent.\n";
const char kDelaunay[] = "  By virtue of my perceptive intelligence, I declare the mesh Delaunay.\n";
const char kNothingLeft[] = "没有可剖分的区域!";
constexpr double kPi = 3.14159265358979323846;

// A planar straight-line graph with hole and region seed edges.
struct Pslg {
  std::vector<double> xy;
  std::vector<int> segments;                 // pairs of point numbers
  std::vector<std::array<int, 2>> holes;     // directed edges with the hole on their left
  std::vector<std::array<int, 2>> regions;   // directed edges with the region on their left
  std::vector<double> regionAreas;           // area bound per region (0: none)

  int PointCount() const { return static_cast<int>(xy.size() / 2); }
  void AddRing(const std::vector<int>& ring) {
    for (std::size_t k = 0; k < ring.size(); k++) {
      segments.push_back(ring[k]);
      segments.push_back(ring[(k + 1) % ring.size()]);
    }
  }
  Pslg Moved(double dx, double dy, double scale) const {
    Pslg p = *this;
    for (std::size_t i = 0; i < p.xy.size(); i += 2) {
      p.xy[i] = xy[i] * scale + dx;
      p.xy[i + 1] = xy[i + 1] * scale + dy;
    }
    for (double& a : p.regionAreas) a *= scale * scale;
    return p;
  }
};

template <typename T>
T* MallocCopy(const std::vector<T>& v) {
  T* p = static_cast<T*>(std::malloc(std::max<std::size_t>(v.size(), 1) * sizeof(T)));
  std::copy(v.begin(), v.end(), p);
  return p;
}

// Hands the graph to the mesher, which owns the arrays from here on.
void Load(CTriMesher& m, const Pslg& g, const char* switches) {
  m.Release();
  m.m_in.nPoints = g.PointCount();
  m.m_in.pPoints = MallocCopy(g.xy);
  m.m_in.nPointAttribs = 0;
  m.m_in.nSegments = static_cast<int>(g.segments.size() / 2);
  m.m_in.pSegments = m.m_in.nSegments > 0 ? MallocCopy(g.segments) : nullptr;
  m.m_in.nHoles = static_cast<int>(g.holes.size());
  m.m_in.pHoles = m.m_in.nHoles > 0 ? MallocCopy(std::vector<double>(2 * g.holes.size(), 0.0)) : nullptr;
  m.m_in.nRegions = static_cast<int>(g.regions.size());
  m.m_in.pRegions = nullptr;
  if (m.m_in.nRegions > 0) {
    std::vector<double> regions(4 * g.regions.size(), 0.0);
    for (std::size_t k = 0; k < g.regions.size(); k++) regions[4 * k + 3] = k < g.regionAreas.size() ? g.regionAreas[k] : 0.0;
    m.m_in.pRegions = MallocCopy(regions);
  }
  for (std::size_t k = 0; k < g.holes.size(); k++) {
    m.m_nHoleEdge[k][0] = g.holes[k][0];
    m.m_nHoleEdge[k][1] = g.holes[k][1];
  }
  for (std::size_t k = 0; k < g.regions.size(); k++) {
    m.m_nRegionEdge[k][0] = g.regions[k][0];
    m.m_nRegionEdge[k][1] = g.regions[k][1];
  }
  std::strncpy(m.m_szSwitches, switches, CTriMesher::kSwitchLength - 1);
  m.m_szSwitches[CTriMesher::kSwitchLength - 1] = '\0';
}

// ---- fixtures ------------------------------------------------------------------------------------------

Pslg UnitSquare() {
  Pslg g;
  g.xy = {0, 0, 1, 0, 1, 1, 0, 1};
  g.AddRing({0, 1, 2, 3});
  return g;
}

Pslg LShape() {
  Pslg g;
  g.xy = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
  g.AddRing({0, 1, 2, 3, 4, 5});
  return g;
}

// A 3 x 3 square with a 1 x 1 square hole in its middle.
Pslg SquareWithHole() {
  Pslg g;
  g.xy = {0, 0, 3, 0, 3, 3, 0, 3, 1, 1, 2, 1, 2, 2, 1, 2};
  g.AddRing({0, 1, 2, 3});
  g.AddRing({4, 5, 6, 7});
  g.holes.push_back({4, 5});  // the inner ring runs counterclockwise: the hole lies left of it
  return g;
}

// A 2 x 1 rectangle split at x = 1 by a segment from point 4 (1, 0) to point 5 (1, 1).
Pslg TwoHalves() {
  Pslg g;
  g.xy = {0, 0, 2, 0, 2, 1, 0, 1, 1, 0, 1, 1};
  g.AddRing({0, 4, 1, 2, 5, 3});
  g.segments.push_back(4);
  g.segments.push_back(5);
  return g;
}

// A 16-gon at radius 100 with every side halved at its midpoint, as one ring.
Pslg HalvedSixteenGon() {
  Pslg g;
  const int sides = 16;
  for (int k = 0; k < sides; k++) {
    const double a0 = 2.0 * kPi * k / sides, a1 = 2.0 * kPi * (k + 1) / sides;
    const double x0 = 100.0 * std::cos(a0), y0 = 100.0 * std::sin(a0);
    const double x1 = 100.0 * std::cos(a1), y1 = 100.0 * std::sin(a1);
    g.xy.insert(g.xy.end(), {x0, y0, 0.5 * (x0 + x1), 0.5 * (y0 + y1)});
  }
  std::vector<int> ring;
  for (int i = 0; i < g.PointCount(); i++) ring.push_back(i);
  g.AddRing(ring);
  return g;
}

// ---- mesh measures -------------------------------------------------------------------------------------

const double* Pt(const TriIO& r, int i) { return &r.pPoints[2 * i]; }

double TriangleArea(const TriIO& r, int t) {
  const double* a = Pt(r, r.pTriangles[r.nCorners * t]);
  const double* b = Pt(r, r.pTriangles[r.nCorners * t + 1]);
  const double* c = Pt(r, r.pTriangles[r.nCorners * t + 2]);
  return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

double SmallestAngleDegrees(const TriIO& r, int t) {
  double smallest = 180.0;
  for (int k = 0; k < 3; k++) {
    const double* p = Pt(r, r.pTriangles[r.nCorners * t + k]);
    const double* q = Pt(r, r.pTriangles[r.nCorners * t + (k + 1) % 3]);
    const double* s = Pt(r, r.pTriangles[r.nCorners * t + (k + 2) % 3]);
    const double ux = q[0] - p[0], uy = q[1] - p[1], vx = s[0] - p[0], vy = s[1] - p[1];
    const double angle = std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180.0 / kPi;
    smallest = std::min(smallest, angle);
  }
  return smallest;
}

std::array<double, 2> Centroid(const TriIO& r, int t) {
  std::array<double, 2> c = {0, 0};
  for (int k = 0; k < 3; k++) {
    c[0] += Pt(r, r.pTriangles[r.nCorners * t + k])[0] / 3.0;
    c[1] += Pt(r, r.pTriangles[r.nCorners * t + k])[1] / 3.0;
  }
  return c;
}

// The input segment from a to b is made of output segments: their length on its line adds up to its own.
bool SegmentCovered(const TriIO& r, const double* a, const double* b) {
  const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
  const double tol = 1e-9 * std::max(1.0, std::max(std::fabs(a[0]), std::fabs(a[1])));
  auto onSegment = [&](const double* p) {
    const double cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
    const double along = ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / len;
    return std::fabs(cross) / len <= tol && along >= -tol && along <= len + tol;
  };
  double covered = 0.0;
  for (int s = 0; s < r.nSegments; s++) {
    const double* p = Pt(r, r.pSegments[2 * s]);
    const double* q = Pt(r, r.pSegments[2 * s + 1]);
    if (onSegment(p) && onSegment(q)) covered += std::hypot(q[0] - p[0], q[1] - p[1]);
  }
  return std::fabs(covered - len) <= 1e-9 * std::max(1.0, len);
}

// Whether the output has a triangle edge between two points.
bool HasEdge(const TriIO& r, int a, int b) {
  for (int t = 0; t < r.nTriangles; t++) {
    const int* c = &r.pTriangles[r.nCorners * t];
    for (int k = 0; k < 3; k++) {
      if ((c[k] == a && c[(k + 1) % 3] == b) || (c[k] == b && c[(k + 1) % 3] == a)) return true;
    }
  }
  return false;
}

class TriangulatorPslg : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiProvider(&m_ui);
    CTriMesher::ResetScoutPassCount();
  }
  void TearDown() override { platform::SetUiProvider(nullptr); }

  bool Shown(const char* text) const {
    for (const CString& s : m_ui.Messages()) {
      if (s == text) return true;
    }
    return false;
  }
  bool ShownContaining(const char* part) const {
    for (const CString& s : m_ui.Messages()) {
      if (std::strstr(static_cast<const char*>(s), part) != nullptr) return true;
    }
    return false;
  }
  // Runs with the mesh checks and expects both to pass and nothing alarming to be shown.
  void ExpectChecksPass() const {
    EXPECT_TRUE(Shown(kConsistent));
    EXPECT_TRUE(Shown(kDelaunay));
    EXPECT_FALSE(ShownContaining("!! !!"));
    EXPECT_FALSE(ShownContaining("Internal error"));
  }
  void ExpectSegmentsCovered(const TriIO& r, const Pslg& g) const {
    for (std::size_t s = 0; s < g.segments.size(); s += 2) {
      EXPECT_TRUE(SegmentCovered(r, &g.xy[2 * g.segments[s]], &g.xy[2 * g.segments[s + 1]]))
          << "segment " << g.segments[s] << "-" << g.segments[s + 1];
    }
  }

  platform::CScriptedUi m_ui;
};

// ---------------------------------------------------------------------------------------------------------
// Segments

// A segment that crosses many Delaunay edges is dug in; a segment through a vertex is continued from it.
TEST_F(TriangulatorPslg, SegmentsBecomeEdges) {
  Pslg dig;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  for (int j = 0; j < 6; j++) {
    for (int i = 0; i < 6; i++) {
      dig.xy.push_back(i + jitter(gen));
      dig.xy.push_back(j + jitter(gen));
    }
  }
  const int a = dig.PointCount();
  dig.xy.insert(dig.xy.end(), {-1.0, 0.7, 6.0, 4.3});  // far apart: the segment crosses the whole mesh
  dig.segments = {a, a + 1};

  Pslg through;  // a row of three points: the segment 0-2 runs through point 1
  through.xy = {0, 0, 1, 0, 2, 0, 1, 1, 1, -1};
  through.segments = {0, 2};

  struct Case {
    const char* name;
    Pslg g;
    std::vector<std::array<int, 2>> edges;
  };
  const Case cases[] = {{"dug across the mesh", dig, {{a, a + 1}}},
                        {"through a vertex", through, {{0, 1}, {1, 2}}},
                        {"square with its diagonal", [] {
                           Pslg g = UnitSquare();
                           g.segments.insert(g.segments.end(), {0, 2});
                           return g;
                         }(),
                         {{0, 2}}}};
  for (const Case& c : cases) {
    for (const char* switches : {"pczC", "pczCs"}) {
      SCOPED_TRACE(std::string(c.name) + " / " + switches);
      m_ui.ClearRecords();
      CTriMesher m;
      Load(m, c.g, switches);
      ASSERT_EQ(m.Run(), 1);
      ExpectChecksPass();
      ExpectSegmentsCovered(m.m_result, c.g);
      if (std::strchr(switches, 's') == nullptr) {
        // Digging adds no point: the segment is an edge of the mesh as given.
        EXPECT_EQ(m.m_result.nPoints, c.g.PointCount());
        for (const auto& e : c.edges) EXPECT_TRUE(HasEdge(m.m_result, e[0], e[1]));
      }
    }
  }
}

TEST_F(TriangulatorPslg, CrossingSegmentsAreSplitAtTheCrossing) {
  Pslg g = UnitSquare();
  g.segments.insert(g.segments.end(), {0, 2, 1, 3});  // both diagonals
  for (const char* switches : {"pzC", "pzCs", "pzCq20a0.5S0"}) {
    SCOPED_TRACE(switches);
    m_ui.ClearRecords();
    CTriMesher m;
    Load(m, g, switches);
    ASSERT_EQ(m.Run(), 1);
    ExpectChecksPass();
    const TriIO& r = m.m_result;
    ASSERT_EQ(r.nPoints, 5);  // the crossing point, even with no Steiner point to spare
    EXPECT_DOUBLE_EQ(r.pPoints[8], 0.5);
    EXPECT_DOUBLE_EQ(r.pPoints[9], 0.5);
    EXPECT_EQ(r.nTriangles, 4);
    EXPECT_EQ(r.nSegments, 8);
    ExpectSegmentsCovered(r, g);
  }
  // Each half of a split segment keeps its marker; the outline's 0 is raised to 1 by carving.
  CTriMesher m;
  Load(m, g, "pzQ");
  const int markers[6] = {0, 0, 0, 0, 5, 7};
  m.m_in.pSegmentMarkers = const_cast<int*>(markers);
  ASSERT_EQ(m.Run(), 1);
  m.m_in.pSegmentMarkers = nullptr;
  const TriIO& r = m.m_result;
  int counts[8] = {0};
  for (int s = 0; s < r.nSegments; s++) counts[r.pSegmentMarkers[s]]++;
  EXPECT_EQ(counts[1], 4);
  EXPECT_EQ(counts[5], 2);
  EXPECT_EQ(counts[7], 2);
}

TEST_F(TriangulatorPslg, InvalidSegmentsAreSkippedWithTheirWarning) {
  Pslg g = UnitSquare();
  g.xy.insert(g.xy.end(), {1e-9, 0.0});  // point 4: point 0 within the tolerance
  g.segments.insert(g.segments.end(), {-1, 2, 0, 9, 0, 4});
  CTriMesher m;
  Load(m, g, "pzC");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_TRUE(Shown("Warning:  Invalid first endpoint of segment 5 in input.\n"));
  EXPECT_TRUE(Shown("Warning:  Invalid second endpoint of segment 6 in input.\n"));
  EXPECT_TRUE(Shown("Warning:  Endpoints of segment 7 are coincident in input.\n"));
  ExpectChecksPass();
  // Quiet runs show nothing.
  m_ui.ClearRecords();
  Load(m, g, "pzQ");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_TRUE(m_ui.Messages().empty());
}

// Random segments among random points, crossing each other freely.
TEST_F(TriangulatorPslg, RandomCrossingSegments) {
  Pslg g;
  std::mt19937 gen(77);
  std::uniform_real_distribution<double> coord(0.0, 100.0);
  for (int i = 0; i < 300; i++) g.xy.push_back(coord(gen));
  std::uniform_int_distribution<int> pick(0, 149);
  for (int s = 0; s < 40; s++) {
    const int p = pick(gen);
    int q = pick(gen);
    if (q == p) q = (p + 1) % 150;
    g.segments.push_back(p);
    g.segments.push_back(q);
  }
  for (const char* switches : {"pczC", "pczCs"}) {
    SCOPED_TRACE(switches);
    m_ui.ClearRecords();
    CTriMesher m;
    Load(m, g, switches);
    m.m_nPassLimit = 1000;
    ASSERT_EQ(m.Run(), 1);
    ExpectChecksPass();
    ExpectSegmentsCovered(m.m_result, g);
    EXPECT_GT(m.m_result.nPoints, g.PointCount());  // crossings were added
  }
}

// The pass limit bounds the scouting continuations of one segment; nothing carries over.
TEST_F(TriangulatorPslg, ScoutingPassLimit) {
  Pslg through;
  through.xy = {0, 0, 1, 0, 2, 0, 1, 1, 1, -1};
  through.segments = {0, 2};

  CTriMesher m;
  Load(m, UnitSquare(), "pzQ");
  ASSERT_EQ(m.Run(), 1);
  const int* before = m.m_result.pTriangles;

  m_ui.ClearRecords();
  TriIO kept = m.m_result;
  m.m_result.pTriangles = nullptr;  // keep the first result out of Release's reach
  m.m_result.pPoints = nullptr;
  m.m_result.pPointMarkers = nullptr;
  m.m_result.pSegments = nullptr;
  m.m_result.pSegmentMarkers = nullptr;
  Load(m, through, "pczQ");
  m.m_result = kept;
  m.m_nPassLimit = 0;
  EXPECT_EQ(m.Run(), TRI_INTERNAL_ERROR);
  EXPECT_TRUE(m_ui.Messages().empty());  // no text
  EXPECT_EQ(m.m_result.pTriangles, before);
  EXPECT_EQ(CTriMesher::ScoutPassCount(), 1);

  // The next run starts afresh; one continuation is within a limit of 1.
  m.Release();
  Load(m, through, "pczQ");
  m.m_nPassLimit = 1;
  ASSERT_EQ(m.Run(), 1);
  EXPECT_EQ(CTriMesher::ScoutPassCount(), 1);
  EXPECT_TRUE(HasEdge(m.m_result, 0, 1) && HasEdge(m.m_result, 1, 2));
  CTriMesher::ResetScoutPassCount();
  EXPECT_EQ(CTriMesher::ScoutPassCount(), 0);

  // Twelve segments that each need one continuation: the default limit is per segment.
  Pslg row;
  for (int i = 0; i <= 24; i++) row.xy.insert(row.xy.end(), {static_cast<double>(i), 0.0});
  row.xy.insert(row.xy.end(), {12.0, 5.0, 12.0, -5.0});
  for (int k = 0; k < 12; k++) row.segments.insert(row.segments.end(), {2 * k, 2 * k + 2});
  m.Release();
  Load(m, row, "pczQ");
  ASSERT_EQ(m.Run(), 1);
  for (int i = 0; i < 24; i++) EXPECT_TRUE(HasEdge(m.m_result, i, i + 1));
}

// ---------------------------------------------------------------------------------------------------------
// Holes and regions

TEST_F(TriangulatorPslg, HoleIsCarved) {
  Pslg g = SquareWithHole();
  g.xy.insert(g.xy.end(), {1.5, 1.4});  // point 8, inside the hole: it goes with the hole's triangles
  m_ui.ClearRecords();
  CTriMesher m;
  Load(m, g, "pzC");
  ASSERT_EQ(m.Run(), 1);
  ExpectChecksPass();
  const TriIO& r = m.m_result;
  EXPECT_EQ(r.nPoints, 8);
  double area = 0.0;
  for (int t = 0; t < r.nTriangles; t++) {
    area += TriangleArea(r, t);
    const auto c = Centroid(r, t);
    EXPECT_FALSE(c[0] > 1 && c[0] < 2 && c[1] > 1 && c[1] < 2) << "triangle " << t << " in the hole";
  }
  EXPECT_NEAR(area, 8.0, 1e-12);
  EXPECT_EQ(r.nTriangles, 8);
  // Remaining points keep their input numbers as markers, boundary point 0 raised from 0 to 1.
  for (int i = 1; i < r.nPoints; i++) EXPECT_EQ(r.pPointMarkers[i], i);
  EXPECT_EQ(r.pPointMarkers[0], 1);
  // The seed is well inside the triangle left of the hole's edge.
  EXPECT_GT(r.pHoles[0], 1.0);
  EXPECT_LT(r.pHoles[0], 2.0);
  EXPECT_GT(r.pHoles[1], 1.0);
  EXPECT_LT(r.pHoles[1], 2.0);
  EXPECT_TRUE(Shown("  Input holes: 1\n"));
  EXPECT_TRUE(Shown("  Mesh segments: 8\n\n"));

  // With O the hole stays meshed.
  m_ui.ClearRecords();
  Load(m, g, "pzOQ");
  ASSERT_EQ(m.Run(), 1);
  double all = 0.0;
  for (int t = 0; t < m.m_result.nTriangles; t++) all += TriangleArea(m.m_result, t);
  EXPECT_NEAR(all, 9.0, 1e-12);
}

TEST_F(TriangulatorPslg, RegionsCarryTheirAttributes) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 2>> regions;
    int left, right;  // expected attribute of each half
  };
  const Case cases[] = {
      {"one per half", {{0, 4}, {4, 1}}, 1, 2},
      {"seeded from the wrong side", {{5, 4}}, 0, 1},  // region 1 lies left of 5->4: the right half
      {"later region wins", {{0, 4}, {3, 0}}, 2, 0},   // both seed the left half
      {"edge that is no triangle's", {{4, 0}}, 0, 0},  // outside: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pslg g = TwoHalves();
    g.regions = c.regions;
    m_ui.ClearRecords();
    CTriMesher m;
    Load(m, g, "pzAC");
    ASSERT_EQ(m.Run(), 1);
    ExpectChecksPass();
    const TriIO& r = m.m_result;
    ASSERT_EQ(r.nTriangleAttribs, 1);
    for (int t = 0; t < r.nTriangles; t++) {
      const int expected = Centroid(r, t)[0] < 1.0 ? c.left : c.right;
      EXPECT_EQ(r.pTriangleAttribs[t], expected) << "triangle " << t;
    }
    for (std::size_t k = 0; k < c.regions.size(); k++) EXPECT_EQ(r.pRegions[4 * k + 2], k + 1.0);
  }
  // A region seed edge with no triangle left of it gets no seed point.
  CTriMesher m;
  Pslg g = TwoHalves();
  g.regions = {{4, 0}};
  Load(m, g, "pzAQ");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_TRUE(std::isnan(m.m_result.pRegions[0]));
}

TEST_F(TriangulatorPslg, RegionalAreaBounds) {
  Pslg g = TwoHalves();
  g.regions = {{0, 4}, {4, 1}};
  g.regionAreas = {0.005, 0.05};
  CTriMesher m;
  Load(m, g, "pzaAQ");
  ASSERT_EQ(m.Run(), 1);
  const TriIO& r = m.m_result;
  double largestRight = 0.0;
  for (int t = 0; t < r.nTriangles; t++) {
    const double area = TriangleArea(r, t);
    if (Centroid(r, t)[0] < 1.0) {
      EXPECT_LE(area, 0.005);
      EXPECT_EQ(r.pTriangleAttribs[t], 1.0);
    } else {
      EXPECT_LE(area, 0.05);
      EXPECT_EQ(r.pTriangleAttribs[t], 2.0);
      largestRight = std::max(largestRight, area);
    }
  }
  EXPECT_GT(largestRight, 0.005);  // each region keeps its own bound
}

TEST_F(TriangulatorPslg, HoleCoveringEverythingLeavesNothing) {
  Pslg g = UnitSquare();
  g.holes.push_back({0, 1});
  CTriMesher m;
  Load(m, UnitSquare(), "pzQ");
  ASSERT_EQ(m.Run(), 1);
  const TriIO before = m.m_result;

  m_ui.ClearRecords();
  // The earlier result stays the caller's: take it out of Release's reach, then run.
  m.m_result.pPoints = nullptr;
  m.m_result.pPointMarkers = nullptr;
  m.m_result.pTriangles = nullptr;
  m.m_result.pSegments = nullptr;
  m.m_result.pSegmentMarkers = nullptr;
  Load(m, g, "pzQ");
  m.m_result = before;
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(Shown(kNothingLeft));
  EXPECT_EQ(m.m_result.pTriangles, before.pTriangles);
  EXPECT_EQ(m.m_result.nTriangles, before.nTriangles);
}

TEST_F(TriangulatorPslg, SeedTablesAreNeverOverrun) {
  struct Case {
    int holes, regions;
    const char* message;
  };
  const Case cases[] = {
      {501, 0, "Error:  501 holes given; the mesher takes 0 to 500.\n"},
      {0, 501, "Error:  501 regions given; the mesher takes 0 to 500.\n"},
      {-1, 0, "Error:  -1 holes given; the mesher takes 0 to 500.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    m_ui.ClearRecords();
    CTriMesher m;
    Load(m, UnitSquare(), "pzQ");
    m.m_in.nHoles = c.holes;
    m.m_in.pHoles = static_cast<double*>(std::calloc(2 * 501, sizeof(double)));
    m.m_in.nRegions = c.regions;
    m.m_in.pRegions = static_cast<double*>(std::calloc(4 * 501, sizeof(double)));
    EXPECT_EQ(m.Run(), TRI_INTERNAL_ERROR);
    EXPECT_TRUE(Shown(c.message));
    EXPECT_EQ(m.m_result.pTriangles, nullptr);
  }
  // 500 holes are taken (all seeded on the same edge).
  m_ui.ClearRecords();
  CTriMesher m;
  Pslg g = SquareWithHole();
  g.holes.assign(500, {4, 5});
  Load(m, g, "pzQ");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_EQ(m.m_result.nTriangles, 8);
}

// ---------------------------------------------------------------------------------------------------------
// Quality refinement

struct RefineFixture {
  const char* name;
  Pslg g;
};

std::vector<RefineFixture> RefineFixtures() {
  return {{"unit square", UnitSquare()}, {"L-shape", LShape()}, {"square with hole", SquareWithHole()}};
}

// Every triangle meets the area bound and the angle bound (no angle between segments is small here).
void ExpectQuality(const TriIO& r, double maxArea, double minAngle) {
  ASSERT_GT(r.nTriangles, 0);
  for (int t = 0; t < r.nTriangles; t++) {
    const double area = TriangleArea(r, t);
    EXPECT_GT(area, 0.0);
    EXPECT_LE(area, maxArea) << "triangle " << t;
    EXPECT_GE(SmallestAngleDegrees(r, t), minAngle - 1e-6) << "triangle " << t;
  }
}

TEST_F(TriangulatorPslg, RefinementMeetsAreaAndAngleBounds) {
  for (const RefineFixture& f : RefineFixtures()) {
    for (const char* switches : {"pzCq30a0.01", "pzCq33a0.002", "pzCq"}) {
      SCOPED_TRACE(std::string(f.name) + " / " + switches);
      m_ui.ClearRecords();
      CTriMesher m;
      Load(m, f.g, switches);
      ASSERT_EQ(m.Run(), 1);
      ExpectChecksPass();
      const TriIO& r = m.m_result;
      const bool areaBound = std::strchr(switches, 'a') != nullptr;
      const double maxArea = areaBound ? std::strtod(std::strchr(switches, 'a') + 1, nullptr) : 1e9;
      const double minAngle = std::strtod(std::strchr(switches, 'q') + 1, nullptr);
      ExpectQuality(r, maxArea, minAngle > 0 ? minAngle : 20.0);
      ExpectSegmentsCovered(r, f.g);
      double area = 0.0;
      for (int t = 0; t < r.nTriangles; t++) area += TriangleArea(r, t);
      const double expected = std::string(f.name) == "unit square" ? 1.0 : (std::string(f.name) == "L-shape" ? 3.0 : 8.0);
      EXPECT_NEAR(area, expected, 1e-9);
      if (areaBound) {
        EXPECT_GT(r.nPoints, f.g.PointCount());
      }
    }
  }
}

// The switch string's numbers mean the same under a decimal-comma locale: "a0.01" is one hundredth.
TEST_F(TriangulatorPslg, SwitchNumbersIgnoreTheProgramLocale) {
  CTempFolder folder;
  const locale_t comma = CommaLocale(folder);
  if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "no decimal-comma locale can be made here";
  const std::vector<RefineFixture> fixtures = RefineFixtures();
  const RefineFixture& f = fixtures.front();
  const locale_t previous = uselocale(comma);
  CTriMesher m;
  Load(m, f.g, "pzCq30a0.01");
  const int result = m.Run();
  uselocale(previous);
  freelocale(comma);
  ASSERT_EQ(result, 1);
  ExpectQuality(m.m_result, 0.01, 30.0);
}

// Far from the origin the mesh is as good as near it: the same fixtures, 100 times larger, at survey
// coordinates.
TEST_F(TriangulatorPslg, FarFromTheOrigin) {
  for (const RefineFixture& f : RefineFixtures()) {
    for (const std::array<double, 2>& origin : {std::array<double, 2>{0.0, 0.0}, {3.5e6, 4.2e5}, {4.2e5, 3.5e6}}) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(origin[0]) + ", " + std::to_string(origin[1]));
      const Pslg g = f.g.Moved(origin[0], origin[1], 100.0);
      m_ui.ClearRecords();
      CTriMesher m;
      Load(m, g, "pzCq30a50");
      ASSERT_EQ(m.Run(), 1);
      ExpectChecksPass();
      ExpectQuality(m.m_result, 50.0, 30.0);
      ExpectSegmentsCovered(m.m_result, g);
      for (int t = 0; t < m.m_result.nTriangles; t++) {
        const auto c = Centroid(m.m_result, t);
        const double x = (c[0] - origin[0]) / 100.0, y = (c[1] - origin[1]) / 100.0;
        EXPECT_FALSE(!g.holes.empty() && x > 1 && x < 2 && y > 1 && y < 2) << "triangle in the hole";
      }
    }
  }
  // A thin hole: its seed, (2 * c0 + c1 + c2) / 4 of its one triangle, lies 0.1 from an edge, where a
  // single-precision coordinate (steps of 0.25 at 3.5e6) would put it on that edge or beyond.
  {
    const double x0 = 3.5e6, y0 = 4.2e5;
    Pslg thin;
    thin.xy = {x0, y0, x0 + 100, y0, x0 + 100, y0 + 100, x0, y0 + 100,
               x0 + 40, y0 + 30, x0 + 40.45, y0 + 50, x0 + 40, y0 + 70};
    thin.AddRing({0, 1, 2, 3});
    thin.AddRing({4, 5, 6});
    for (const std::array<int, 2>& edge : {std::array<int, 2>{4, 5}, {5, 6}, {6, 4}}) {
      thin.holes = {edge};
      m_ui.ClearRecords();
      CTriMesher m;
      Load(m, thin, "pzC");
      ASSERT_EQ(m.Run(), 1);
      ExpectChecksPass();
      double area = 0.0;
      for (int t = 0; t < m.m_result.nTriangles; t++) area += TriangleArea(m.m_result, t);
      EXPECT_NEAR(area, 10000.0 - 9.0, 1e-6);
      const double sx = m.m_result.pHoles[0] - x0, sy = m.m_result.pHoles[1] - y0;
      EXPECT_GT(sx, 40.0);
      EXPECT_LT(sx, 40.45);
      EXPECT_GT(sy, 30.0);
      EXPECT_LT(sy, 70.0);
    }
  }
  // Regions at survey coordinates.
  Pslg g = TwoHalves().Moved(3.5e6, 4.2e5, 100.0);
  g.regions = {{0, 4}, {4, 1}};
  g.regionAreas = {20.0, 200.0};
  CTriMesher m;
  Load(m, g, "pzqaAQ");
  ASSERT_EQ(m.Run(), 1);
  for (int t = 0; t < m.m_result.nTriangles; t++) {
    const bool left = Centroid(m.m_result, t)[0] < 3.5e6 + 100.0;
    EXPECT_EQ(m.m_result.pTriangleAttribs[t], left ? 1.0 : 2.0);
    EXPECT_LE(TriangleArea(m.m_result, t), left ? 20.0 : 200.0);
  }
}

TEST_F(TriangulatorPslg, NoBisectionKeepsTheOutline) {
  // The outline divided into 0.1 steps, as the front end divides it.
  Pslg g;
  std::vector<int> ring;
  const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int side = 0; side < 4; side++) {
    for (int i = 0; i < 10; i++) {
      const double s = i / 10.0;
      ring.push_back(g.PointCount());
      g.xy.push_back(corners[side][0] + s * (corners[(side + 1) % 4][0] - corners[side][0]));
      g.xy.push_back(corners[side][1] + s * (corners[(side + 1) % 4][1] - corners[side][1]));
    }
  }
  g.AddRing(ring);
  for (const char* switches : {"pzYq20a0.01C", "pzYYq20a0.01C"}) {
    SCOPED_TRACE(switches);
    m_ui.ClearRecords();
    CTriMesher m;
    Load(m, g, switches);
    ASSERT_EQ(m.Run(), 1);
    ExpectChecksPass();
    const TriIO& r = m.m_result;
    EXPECT_GT(r.nPoints, g.PointCount());
    int onOutline = 0;
    for (int i = 0; i < r.nPoints; i++) {
      const double x = r.pPoints[2 * i], y = r.pPoints[2 * i + 1];
      if (x == 0 || x == 1 || y == 0 || y == 1) onOutline++;
    }
    EXPECT_EQ(onOutline, 40);
    EXPECT_EQ(r.nSegments, 40);
    for (int t = 0; t < r.nTriangles; t++) EXPECT_LE(TriangleArea(r, t), 0.01);
  }
}

TEST_F(TriangulatorPslg, SteinerLimitZeroAddsNoPoint) {
  for (const RefineFixture& f : RefineFixtures()) {
    for (const char* switches : {"pzq30a0.01S0", "pzq30a0.01S"}) {
      SCOPED_TRACE(std::string(f.name) + " / " + switches);
      m_ui.ClearRecords();
      CTriMesher m;
      Load(m, f.g, switches);
      ASSERT_EQ(m.Run(), 1);
      EXPECT_EQ(m.m_result.nPoints, f.g.PointCount());
    }
  }
  // A limit of 5 adds at most 5 points.
  CTriMesher m;
  Load(m, LShape(), "pzQq30a0.01S5");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_EQ(m.m_result.nPoints, 6 + 5);
}

// An encroached segment with one end on another segment is split on a concentric shell around that end
// (half the power of two nearest its length); one with both ends or neither in its middle.
TEST_F(TriangulatorPslg, EncroachedSegmentSplitPoint) {
  // A 10 x 10 outline in steps of 2.5, short enough that no outline segment is encroached; point 14 is
  // (0, 5), then come (3, 5), (6, 5) and the encroaching point.
  Pslg outline;
  std::vector<int> ring;
  const double corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int side = 0; side < 4; side++) {
    for (int i = 0; i < 4; i++) {
      ring.push_back(outline.PointCount());
      outline.xy.push_back(corners[side][0] + i * 0.25 * (corners[(side + 1) % 4][0] - corners[side][0]));
      outline.xy.push_back(corners[side][1] + i * 0.25 * (corners[(side + 1) % 4][1] - corners[side][1]));
    }
  }
  outline.AddRing(ring);
  ASSERT_EQ(outline.xy[28], 0.0);
  ASSERT_EQ(outline.xy[29], 5.0);
  struct Case {
    const char* name;
    std::vector<int> segment;
    double px;      // x of the encroaching point, 0.3 above the segment's line y = 5
    double splitx;  // where the first split goes
  };
  const Case cases[] = {
      {"end on the outline", {14, 16}, 1.5, 2.0},
      {"the same, given the other way", {16, 14}, 1.5, 2.0},
      {"free segment", {16, 17}, 4.5, 4.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pslg g = outline;
    g.xy.insert(g.xy.end(), {3, 5, 6, 5, c.px, 5.3});
    g.segments.insert(g.segments.end(), c.segment.begin(), c.segment.end());
    CTriMesher m;
    Load(m, g, "pzqS1Q");  // one Steiner point: the first split only
    ASSERT_EQ(m.Run(), 1);
    ASSERT_EQ(m.m_result.nPoints, 20);
    EXPECT_DOUBLE_EQ(m.m_result.pPoints[38], c.splitx);
    EXPECT_DOUBLE_EQ(m.m_result.pPoints[39], 5.0);
  }
}

TEST_F(TriangulatorPslg, SmallAreasAreNotSplit) {
  // A triangle of area below 0.0001 is left alone however bad its angles; one above is split.
  // Thin isosceles triangles with no angle above 90 degrees, so no segment is encroached.
  Pslg g;
  g.xy = {0, 0, 0.006, 0, 0.003, 0.03};  // area 9e-5, apex angle 11 degrees
  g.AddRing({0, 1, 2});
  CTriMesher m;
  Load(m, g, "pzQq30a0.00001");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_EQ(m.m_result.nPoints, 3);
  g.xy = {0, 0, 0.006, 0, 0.003, 0.04};  // area 1.2e-4
  Load(m, g, "pzQq30a0.00001");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_GT(m.m_result.nPoints, 3);
}

TEST_F(TriangulatorPslg, SmallAngleBetweenSegmentsIsLeftAlone) {
  Pslg g;
  g.xy = {0, 0, 10, 0, 10, 0.5};  // about 2.9 degrees at the origin
  g.AddRing({0, 1, 2});
  CTriMesher m;
  Load(m, g, "pzq20C");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_TRUE(ShownContaining("Warning:  Small angle ("));
  EXPECT_TRUE(Shown("  (0, 0)\n"));
  ExpectChecksPass();
  // Away from the sharp corner the angle bound holds.
  const TriIO& r = m.m_result;
  for (int t = 0; t < r.nTriangles; t++) {
    const int* c = &r.pTriangles[3 * t];
    if (c[0] != 0 && c[1] != 0 && c[2] != 0) {
      EXPECT_GE(SmallestAngleDegrees(r, t), 20.0 - 1e-6);
    }
  }
}

// Refine mode: a given mesh is rebuilt and refined under the area bounds given per triangle.
TEST_F(TriangulatorPslg, RebuiltMeshIsRefined) {
  CTriMesher first;
  Load(first, LShape(), "pzQ");
  ASSERT_EQ(first.Run(), 1);
  const TriIO& given = first.m_result;
  std::vector<double> areas(static_cast<std::size_t>(given.nTriangles), 0.01);

  CTriMesher m;
  Pslg points;
  points.xy.assign(given.pPoints, given.pPoints + 2 * given.nPoints);
  Load(m, points, "rzqaC");
  m.m_in.pTriangles = given.pTriangles;  // read only, owned by `first`
  m.m_in.nTriangles = given.nTriangles;
  m.m_in.nCorners = 3;
  m.m_in.nTriangleAttribs = 0;
  m.m_in.pTriangleAreas = areas.data();
  ASSERT_EQ(m.Run(), 1);
  m.m_in.pTriangles = nullptr;
  m.m_in.pTriangleAreas = nullptr;
  ExpectChecksPass();
  EXPECT_TRUE(Shown("Reconstructing mesh.\n"));
  ExpectQuality(m.m_result, 0.01, 20.0);
  double area = 0.0;
  for (int t = 0; t < m.m_result.nTriangles; t++) area += TriangleArea(m.m_result, t);
  EXPECT_NEAR(area, 3.0, 1e-9);
}

TEST_F(TriangulatorPslg, SecondOrderNodes) {
  CTriMesher m;
  Load(m, UnitSquare(), "pzo2eQ");
  ASSERT_EQ(m.Run(), 1);
  const TriIO& r = m.m_result;
  ASSERT_EQ(r.nCorners, 6);
  ASSERT_EQ(r.nTriangles, 2);
  EXPECT_EQ(r.nPoints, 4 + r.nEdges);  // one node per edge, after all corners
  for (int t = 0; t < r.nTriangles; t++) {
    const int* c = &r.pTriangles[6 * t];
    for (int k = 0; k < 3; k++) {
      // Node k + 3 lies opposite corner k.
      const double* p = Pt(r, c[(k + 1) % 3]);
      const double* q = Pt(r, c[(k + 2) % 3]);
      const double* mid = Pt(r, c[3 + k]);
      EXPECT_GE(c[3 + k], 4);
      EXPECT_DOUBLE_EQ(mid[0], 0.5 * (p[0] + q[0]));
      EXPECT_DOUBLE_EQ(mid[1], 0.5 * (p[1] + q[1]));
      // Midpoints of the outline take its segments' marker (raised to 1 by carving), the diagonal's 0.
      const bool outline = mid[0] == 0 || mid[0] == 1 || mid[1] == 0 || mid[1] == 1;
      EXPECT_EQ(r.pPointMarkers[c[3 + k]], outline ? 1 : 0);
    }
  }
}

TEST_F(TriangulatorPslg, OutputSwitchesWithSegments) {
  const Pslg g = SquareWithHole();
  CTriMesher m;
  Load(m, g, "pzPQ");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_EQ(m.m_result.pSegments, nullptr);

  Load(m, g, "pzeQ");
  ASSERT_EQ(m.Run(), 1);
  const TriIO& r = m.m_result;
  ASSERT_NE(r.pSegments, nullptr);
  EXPECT_EQ(r.nSegments, 8);
  int marked = 0;
  for (int e = 0; e < r.nEdges; e++) marked += r.pEdgeMarkers[e] != 0;
  EXPECT_EQ(marked, 8);  // the segments, all bounding the carved areas
  for (int s = 0; s < r.nSegments; s++) EXPECT_EQ(r.pSegmentMarkers[s], 1);
  EXPECT_EQ(r.nHoles, 1);
  EXPECT_EQ(r.pHoles, m.m_in.pHoles);

  // Without p, c encloses the hull with segments of marker 1.
  Pslg points;
  points.xy = {0, 0, 2, 0, 2, 2, 0, 2, 1, 0.5};
  Load(m, points, "czQ");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_EQ(m.m_result.nSegments, 4);
  EXPECT_EQ(m.m_result.nTriangles, 4);
}

// Every trace level runs through the whole of a refining run with holes, regions and crossings.
TEST_F(TriangulatorPslg, VerboseTraces) {
  Pslg g = SquareWithHole();
  g.segments.insert(g.segments.end(), {0, 2});  // crosses the hole's ring twice
  g.regions = {{1, 2}};
  CTriMesher m;
  Load(m, g, "pzAq25a0.5VVV");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_TRUE(Shown("Inserting segments into Delaunay triangulation.\n"));
  EXPECT_TRUE(Shown("Removing unwanted triangles.\n"));
  EXPECT_TRUE(Shown("Spreading regional attributes.\n"));
  EXPECT_TRUE(Shown("Adding Steiner points to enforce quality.\n"));
  EXPECT_TRUE(Shown("  Queueing bad triangle:\n"));
  EXPECT_TRUE(ShownContaining("  Splitting edge ("));
  EXPECT_FALSE(ShownContaining("Internal error"));
}

}  // namespace

// A 16-gon at radius 100 with every side halved at its midpoint: runs of three points that are collinear
// up to rounding. The halves of each side must not be judged one way when the hulls of the construction's
// halves are joined and the other way when the join is zipped up (that left a gap beside a side, and the
// segment along it walked off the mesh). Every construction (divide and conquer with alternating and with
// vertical cuts only, sweepline) keeps every side as its two halves, bare, with the outline, with the
// checks and refined. The corners and the midpoints are cocircular up to rounding, so the rounded in-circle
// tests of the run and the exact ones of the check may differ on them: the Delaunay verdict is asked only
// of the refined mesh.
TEST_F(TriangulatorPslg, NearlyCollinearOutlineRuns) {
  const Pslg g = HalvedSixteenGon();
  for (const char* switches : {"pz", "pzC", "pzCY", "pzCq30", "z", "zC", "pzl", "pzCl", "pzCq30l", "zl", "zCl",
                               "pzF", "pzCF", "pzCq30F", "zF", "zCF"}) {
    SCOPED_TRACE(switches);
    m_ui.ClearRecords();
    CTriMesher m;
    Load(m, g, switches);
    ASSERT_EQ(m.Run(), 1);
    for (int i = 0; i < g.PointCount(); i++) {
      EXPECT_TRUE(HasEdge(m.m_result, i, (i + 1) % g.PointCount())) << "outline half " << i;
    }
    if (std::strchr(switches, 'p') != nullptr) ExpectSegmentsCovered(m.m_result, g);
    EXPECT_FALSE(ShownContaining("Internal error"));
    if (std::strchr(switches, 'C') == nullptr) continue;
    EXPECT_TRUE(Shown(kConsistent));
    if (std::strchr(switches, 'q') != nullptr) ExpectChecksPass();
  }
}

namespace {

// Boundary edges of a mesh (edges of one triangle only) as sorted point-number pairs.
std::set<std::pair<int, int>> BoundaryEdges(const TriIO& r) {
  std::map<std::pair<int, int>, int> uses;
  for (int t = 0; t < r.nTriangles; t++) {
    const int* c = &r.pTriangles[r.nCorners * t];
    for (int k = 0; k < 3; k++) uses[std::minmax(c[k], c[(k + 1) % 3])]++;
  }
  std::set<std::pair<int, int>> boundary;
  for (const auto& e : uses) {
    if (e.second == 1) boundary.insert(e.first);
  }
  return boundary;
}

// Near-degenerate inputs for the construction modes.
std::vector<std::pair<const char*, Pslg>> NearDegenerateInputs() {
  std::vector<std::pair<const char*, Pslg>> inputs;
  inputs.push_back({"16-gon with halved sides", HalvedSixteenGon()});
  // The same at survey coordinates, brought back to a local origin as the front end does: the points
  // carry the rounding of the far coordinates.
  const double ox = 3.5e6, oy = 4.2e5;
  Pslg local = HalvedSixteenGon().Moved(ox, oy, 1.0);
  for (std::size_t i = 0; i < local.xy.size(); i += 2) {
    local.xy[i] -= ox;
    local.xy[i + 1] -= oy;
  }
  inputs.push_back({"16-gon at survey coordinates less a local origin", local});
  // A densely sampled circular arc closed by its chord.
  Pslg arc;
  const int samples = 200;
  for (int k = 0; k <= samples; k++) {
    const double a = 0.3 + 1.2 * k / samples;
    arc.xy.insert(arc.xy.end(), {500.0 * std::cos(a), 500.0 * std::sin(a)});
  }
  std::vector<int> ring;
  for (int i = 0; i < arc.PointCount(); i++) ring.push_back(i);
  arc.AddRing(ring);
  inputs.push_back({"dense arc closed by its chord", arc});
  // A row of points off its line by one part in 1e12, one point aside.
  Pslg row;
  for (int i = 0; i < 40; i++) {
    const double t = 0.35 * i;
    const double off = ((i % 3) - 1) * 1e-12 * (1.0 + t);
    row.xy.insert(row.xy.end(), {0.6 * t - 0.8 * off, 0.8 * t + 0.6 * off});
  }
  row.xy.insert(row.xy.end(), {5.0, 3.0});
  inputs.push_back({"row off its line by 1e-12 and a point aside", row});
  // A grid whose rows are shifted by rounding: x = (i h + s) - s with a different s on every row.
  Pslg grid;
  for (int j = 0; j < 9; j++) {
    for (int i = 0; i < 7; i++) {
      const double s = 0.1 * j;
      grid.xy.insert(grid.xy.end(), {(0.6 * i + s) - s, 0.6 * j});
    }
  }
  inputs.push_back({"grid with rows shifted by rounding", grid});
  return inputs;
}

}  // namespace

// Every construction mode meshes the near-degenerate inputs alike: the same result, and where it is 1 the
// same hull and triangle count, and a consistent mesh. Rings are also meshed with their outline.
TEST_F(TriangulatorPslg, ConstructionModesAgreeOnNearDegenerateInputs) {
  for (const auto& input : NearDegenerateInputs()) {
    const bool hasRing = !input.second.segments.empty();
    for (const char* base : {"zC", "pzC"}) {
      if (base[0] == 'p' && !hasRing) continue;
      SCOPED_TRACE(std::string(input.first) + " / " + base);
      int firstResult = 0;
      int firstTriangles = 0;
      std::set<std::pair<int, int>> firstHull;
      bool first = true;
      for (const char* mode : {"", "l", "F", "i"}) {
        SCOPED_TRACE(std::string("mode ") + mode);
        m_ui.ClearRecords();
        CTriMesher m;
        Load(m, input.second, (std::string(base) + mode).c_str());
        const int result = m.Run();
        EXPECT_TRUE(result == 1 || result == TRI_INTERNAL_ERROR) << result;
        EXPECT_FALSE(ShownContaining("Internal error"));
        if (result == 1) {
          EXPECT_TRUE(Shown(kConsistent));
          EXPECT_FALSE(ShownContaining("!! !! Inverted"));
          EXPECT_FALSE(ShownContaining("!! !! Asymmetric"));
          EXPECT_FALSE(ShownContaining("!! !! Mismatched"));
        }
        const std::set<std::pair<int, int>> hull = result == 1 ? BoundaryEdges(m.m_result) : std::set<std::pair<int, int>>();
        const int triangles = result == 1 ? m.m_result.nTriangles : 0;
        if (first) {
          firstResult = result;
          firstTriangles = triangles;
          firstHull = hull;
          first = false;
        } else {
          EXPECT_EQ(result, firstResult);
          EXPECT_EQ(triangles, firstTriangles);
          EXPECT_EQ(hull, firstHull);
        }
      }
    }
  }
}

// Points on a few nearly collinear runs, seeded: every construction answers 1 or a reported failure (0 when
// the points merge onto one line and leave no triangle), never crashes or hangs, and a mesh it answers 1
// for is consistent. The points stray from their runs by random amounts from one part in 1e8 down to the
// last bits of the coordinates; one trial in four lies at survey coordinates as given, where the relative
// tolerance merges neighbours. Exact arithmetic is off in runs: where the strays are at the rounding level,
// the rounded orientation of three points can be positive where the exact one is 0, and every mode may
// then leave a flat triangle. There only the mesh's structure (bonds and shared edges) is asked of the
// check.
TEST_F(TriangulatorPslg, NearlyCollinearRunsProperty) {
  std::mt19937 gen(20261214u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 80; trial++) {
    Pslg g;
    const bool far = trial % 4 == 3;
    const double ox = far ? 3.5e6 : 0.0, oy = far ? 4.2e5 : 0.0;
    const int runs = 1 + trial % 3;
    const double spread = std::pow(10.0, -16.0 + 8.0 * unit(gen));
    // Strays well above the rounding of the coordinates keep every rounded orientation exact in sign.
    const bool aboveRounding = !far && spread > 1e-12;
    for (int r = 0; r < runs; r++) {
      const double x0 = 10.0 * unit(gen), y0 = 10.0 * unit(gen), a = 6.283185307179586 * unit(gen);
      const double step = far ? 0.01 + 0.1 * unit(gen) : 0.05 + unit(gen);
      const int n = 3 + static_cast<int>(gen() % 40);
      const int start = g.PointCount();
      for (int i = 0; i < n; i++) {
        const double t = i * step;
        const double e = (unit(gen) - 0.5) * spread * (1.0 + t);
        g.xy.insert(g.xy.end(), {ox + x0 + t * std::cos(a) - e * std::sin(a), oy + y0 + t * std::sin(a) + e * std::cos(a)});
        if (i > 0) g.segments.insert(g.segments.end(), {start + i - 1, start + i});
      }
    }
    // One point beside the runs.
    g.xy.insert(g.xy.end(), {ox + 10.0 * unit(gen), oy + 10.0 * unit(gen)});
    for (const char* switches : {"zC", "pczC", "zCl", "pczCl", "zCF", "pczCF", "zCi", "pczCi"}) {
      SCOPED_TRACE("trial " + std::to_string(trial) + " / " + switches);
      m_ui.ClearRecords();
      CTriMesher::ResetScoutPassCount();
      CTriMesher m;
      Load(m, g, switches);
      const int result = m.Run();
      ASSERT_TRUE(result == 1 || result == 0 || result == TRI_INTERNAL_ERROR) << result;
      if (result == 1) {
        EXPECT_TRUE(Shown("  Checking consistency of mesh...\n"));
        EXPECT_FALSE(ShownContaining("!! !! Asymmetric"));
        EXPECT_FALSE(ShownContaining("!! !! Mismatched"));
        if (aboveRounding) {
          EXPECT_TRUE(Shown(kConsistent));
        }
      } else if (result == 0) {
        EXPECT_TRUE(Shown(kNothingLeft));  // every point merged onto one line: no triangle
      } else {
        EXPECT_FALSE(m_ui.Messages().empty()) << "a failure is reported";
      }
    }
  }
}

// The outline of an interpolated stratum surface as the front end hands it over: a triangle whose sides are
// divided evenly, so every side is a run of points collinear up to the rounding of a local origin. The
// rounded orientations of four points of one side need not fit any placement of the points; the hull
// merge of the divide-and-conquer construction then zipped a two-point hull round to the point it had
// left, knitting the ghost triangle that a hull handle pointed at into the mesh, and the next merge walked
// from that handle to a vertex at infinity and crashed. Now every mode answers 1 with a consistent mesh or
// -3333; the construction with alternating cuts reports the contradiction it cannot join across.
TEST_F(TriangulatorPslg, EvenlyDividedSurfaceOutline) {
  Pslg g;
  g.xy = evenly_divided_outline::Points();
  g.AddRing(evenly_divided_outline::Ring());
  for (const char* switches : {"zC", "zlC", "zFC", "pzC", "pzlC", "pzFC", "pazAYa0.125C", "pazAYa0.125FC"}) {
    SCOPED_TRACE(switches);
    m_ui.ClearRecords();
    CTriMesher m;
    Load(m, g, switches);
    const int result = m.Run();
    EXPECT_TRUE(result == 1 || result == TRI_INTERNAL_ERROR) << result;
    if (result == 1) {
      EXPECT_TRUE(Shown(kConsistent));
      EXPECT_FALSE(ShownContaining("Internal error"));
    }
    const bool alternatingCuts = std::strchr(switches, 'l') == nullptr && std::strchr(switches, 'F') == nullptr;
    if (alternatingCuts) {
      EXPECT_EQ(result, TRI_INTERNAL_ERROR);
      EXPECT_TRUE(ShownContaining("Internal error in mergehulls()"));
    }
  }
}

// A row whose points stray from their line by -1, 0 or +1 times a random amount, plus one point beside it:
// stretches of points collinear up to rounding among points clearly off the line. The rounded orientations
// along such a stretch once sent the incremental construction's point location round a cycle of triangles
// for ever, and its flips turned triangles over. Every mode answers, with a mesh whose structure holds.
TEST_F(TriangulatorPslg, RowsWithCollinearStretches) {
  for (unsigned seed = 1; seed <= 60; seed++) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double a = 6.283185307179586 * unit(gen);
    const double spread = std::pow(10.0, -16.0 + 8.0 * unit(gen));
    const int n = 10 + static_cast<int>(gen() % 40);
    Pslg g;
    for (int i = 0; i < n; i++) {
      const double t = 0.5 * i;
      const double e = (static_cast<int>(gen() % 3) - 1) * spread * (1.0 + t);
      g.xy.insert(g.xy.end(), {t * std::cos(a) - e * std::sin(a), t * std::sin(a) + e * std::cos(a)});
    }
    g.xy.insert(g.xy.end(), {0.25 * n * std::cos(a) - 3.0 * std::sin(a), 0.25 * n * std::sin(a) + 3.0 * std::cos(a)});
    for (const char* switches : {"zC", "zCl", "zCF", "zCi"}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " / " + switches);
      m_ui.ClearRecords();
      CTriMesher m;
      Load(m, g, switches);
      const int result = m.Run();
      ASSERT_TRUE(result == 1 || result == TRI_INTERNAL_ERROR) << result;
      if (result == 1) {
        EXPECT_TRUE(Shown("  Checking consistency of mesh...\n"));
        EXPECT_FALSE(ShownContaining("!! !! Asymmetric"));
        EXPECT_FALSE(ShownContaining("!! !! Mismatched"));
        EXPECT_EQ(m.m_result.nPoints, n + 1);
      }
    }
  }
}

// A row with stretches collinear up to rounding, its other points off the line by about 1e-9: the
// in-circle test of the incremental construction asked to flip the diagonal of a quadrilateral that was not
// convex and turned a triangle over. A flip is made only when both new triangles stay upright.
TEST_F(TriangulatorPslg, IncrementalFlipsKeepTrianglesUpright) {
  const double dx = 0.20338083130289564, dy = 0.32622753276964467, eps = 1.1328305703228849e-09;
  const char pattern[] = "--00-0-+0++0+-+-00-+-0++++0---+00-+-0";
  Pslg g;
  for (int i = 0; pattern[i] != '\0'; i++) {
    const double t = i;
    const double off = (pattern[i] == '-' ? -1.0 : pattern[i] == '+' ? 1.0 : 0.0) * eps * (1.0 + t);
    g.xy.insert(g.xy.end(), {t * dx - off * dy, t * dy + off * dx});
  }
  g.xy.insert(g.xy.end(), {3.4349103331494995, 11.1});
  for (const char* switches : {"zC", "zCl", "zCF", "zCi"}) {
    SCOPED_TRACE(switches);
    m_ui.ClearRecords();
    CTriMesher m;
    Load(m, g, switches);
    ASSERT_EQ(m.Run(), 1);
    EXPECT_TRUE(Shown(kConsistent));
  }
}

// A small ring (radius 1, sides halved) at survey coordinates as given: the relative tolerance merges many of its points, each
// construction in its own way. The sweepline judged two front points of equal height within the tolerance
// while its events are ordered exactly; the two orders disagreed, the front was corrupted and marking the
// hull crashed.
TEST_F(TriangulatorPslg, SmallRingAtSurveyCoordinates) {
  Pslg g;
  const int sides = 100;
  for (int k = 0; k < sides; k++) {
    const double a0 = 0.1 + 2.0 * kPi * k / sides, a1 = 0.1 + 2.0 * kPi * (k + 1) / sides;
    const double x0 = 3.5e6 + std::cos(a0), y0 = 4.2e5 + std::sin(a0);
    const double x1 = 3.5e6 + std::cos(a1), y1 = 4.2e5 + std::sin(a1);
    g.xy.insert(g.xy.end(), {x0, y0, 0.5 * (x0 + x1), 0.5 * (y0 + y1)});
  }
  for (const char* switches : {"czC", "pczC", "czCl", "pczCl", "czCF", "pczCF", "czCi", "pczCi"}) {
    SCOPED_TRACE(switches);
    m_ui.ClearRecords();
    CTriMesher m;
    Load(m, g, switches);
    const int result = m.Run();
    ASSERT_TRUE(result == 1 || result == TRI_INTERNAL_ERROR) << result;
    if (result == 1) {
      EXPECT_TRUE(Shown(kConsistent));
    }
  }
}

// A closed ring with a repeated vertex and edges overlapping along one line. The construction drops the
// repeated point; the carving frees shell edges along the overlap that the split pieces of a neighbour
// still named, and the encroachment repair must not write through that link into the freed record (that
// corrupted the pool and crashed later). Only direct callers get here: the front end refuses repeated
// points.
TEST_F(TriangulatorPslg, RepeatedVertexAndOverlappingEdges) {
  Pslg g;
  g.xy = {-1.75, 0.25, 0, 0, 10, 10, 0, 0, 2.75, 0, 0.25, 0, -6.25, 0, 10, 0, 10, 7.5};
  g.AddRing({0, 1, 2, 3, 4, 5, 6, 7, 8});
  for (const char* switches : {"pa", "pazA", "pazAq20", "pazAq20C", "pazAq20l", "pazAq20F", "pazAq20i"}) {
    SCOPED_TRACE(switches);
    Pslg given = g;
    if (std::strchr(switches, 'z') == nullptr) {
      for (int& s : given.segments) s++;  // numbered from 1
    }
    for (int repeat = 0; repeat < 2; repeat++) {
      m_ui.ClearRecords();
      CTriMesher m;
      Load(m, given, switches);
      const int result = m.Run();
      ASSERT_TRUE(result == 1 || result == TRI_INTERNAL_ERROR) << result;
      if (result == 1) {
        EXPECT_GT(m.m_result.nTriangles, 0);
        if (std::strchr(switches, 'C') != nullptr) {
          EXPECT_TRUE(Shown(kConsistent));
        }
      }
    }
  }
}

// A Steiner limit with more digits than an int holds is no limit at all; it used to wrap around (2^32 to
// 0, which allowed no Steiner point).
TEST_F(TriangulatorPslg, LongSteinerLimitIsTheLargestInt) {
  CTriMesher plain;
  Load(plain, LShape(), "pzQq30a0.01");
  ASSERT_EQ(plain.Run(), 1);
  for (const char* switches : {"pzQq30a0.01S4294967296", "pzQq30a0.01S99999999999999999999"}) {
    SCOPED_TRACE(switches);
    CTriMesher m;
    Load(m, LShape(), switches);
    ASSERT_EQ(m.Run(), 1);
    EXPECT_EQ(m.m_result.nPoints, plain.m_result.nPoints);
    EXPECT_EQ(m.m_result.nTriangles, plain.m_result.nTriangles);
  }
}

// Outlines with vertices that lie on the convex hull's segments up to rounding: the encroachment repair
// would split such a segment right on that vertex, making triangles without area, and went on splitting
// without end. It reports the precision failure instead.
TEST_F(TriangulatorPslg, HullSegmentSplitOnAVertexIsAPrecisionFailure) {
  Pslg g;
  const int sides = 26;
  for (int k = 0; k < sides; k++) {
    const double a0 = 3.91665 + 2.0 * kPi * k / sides, a1 = 3.91665 + 2.0 * kPi * (k + 1) / sides;
    const double x0 = 0.269175 * std::cos(a0), y0 = 0.269175 * std::sin(a0);
    const double x1 = 0.269175 * std::cos(a1), y1 = 0.269175 * std::sin(a1);
    g.xy.insert(g.xy.end(), {x0, y0, 0.5 * (x0 + x1), 0.5 * (y0 + y1)});
  }
  for (const char* switches : {"czq25", "czq25l", "czq25F", "czq25i"}) {
    SCOPED_TRACE(switches);
    m_ui.ClearRecords();
    CTriMesher m;
    Load(m, g, switches);
    const int result = m.Run();
    ASSERT_TRUE(result == 1 || result == TRI_INTERNAL_ERROR) << result;
    if (result == TRI_INTERNAL_ERROR) {
      EXPECT_TRUE(ShownContaining("Error:  Ran out of precision at ("));
    }
  }
}
