// The triangulator: memory pools, predicates, Delaunay construction in every mode, output records,
// statistics, mesh checks and the failures that return instead of ending the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/ui_provider.h"
#include "scenecore/meshing/tri_mesher.h"

// Reaches the mesher's exact-arithmetic switch, which only the mesh checks turn on in a run.
class CTriMesherTestAccess {
 public:
  static void SetExact(CTriMesher& m, bool exact) { m.m_noexact = !exact; }
};

namespace {

const char kConsistent[] = "  In my studied opinion, the mesh appears to be consistent.\n";
const char kDelaunay[] = "  By virtue of my perceptive intelligence, I declare the mesh Delaunay.\n";

std::vector<double> RandomPoints(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<double> xy;
  for (int i = 0; i < 2 * n; i++) xy.push_back(static_cast<double>(gen()) / 4294967296.0 * 100.0);
  return xy;
}

std::vector<double> GridPoints(int side) {
  std::vector<double> xy;
  for (int j = 0; j < side; j++) {
    for (int i = 0; i < side; i++) {
      xy.push_back(i);
      xy.push_back(j);
    }
  }
  return xy;
}

// A row of collinear points and one point above it: a fan.
std::vector<double> RowPlusOne(int rowLength) {
  std::vector<double> xy;
  for (int i = 0; i < rowLength; i++) {
    xy.push_back(i);
    xy.push_back(0.0);
  }
  xy.push_back(rowLength / 2.0 - 0.3);
  xy.push_back(2.0);
  return xy;
}

void SetPoints(CTriMesher& m, const std::vector<double>& xy) {
  std::free(m.m_in.pPoints);
  m.m_in.nPoints = static_cast<int>(xy.size() / 2);
  m.m_in.pPoints = static_cast<double*>(std::malloc(xy.size() * sizeof(double)));
  std::copy(xy.begin(), xy.end(), m.m_in.pPoints);
  m.m_in.nPointAttribs = 0;
  m.m_in.nSegments = 0;
  m.m_in.nHoles = 0;
  m.m_in.nRegions = 0;
}

void SetSwitches(CTriMesher& m, const char* switches) {
  std::strncpy(m.m_szSwitches, switches, CTriMesher::kSwitchLength - 1);
  m.m_szSwitches[CTriMesher::kSwitchLength - 1] = '\0';
}

// Triangles as sorted corner triples, in a set: the mesh independent of numbering order and rotation.
std::set<std::array<int, 3>> TriangleSet(const TriIO& r) {
  std::set<std::array<int, 3>> out;
  for (int t = 0; t < r.nTriangles; t++) {
    std::array<int, 3> c = {r.pTriangles[3 * t], r.pTriangles[3 * t + 1], r.pTriangles[3 * t + 2]};
    std::sort(c.begin(), c.end());
    out.insert(c);
  }
  return out;
}

double Orient(const double* a, const double* b, const double* c) {
  return (a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]);
}

class Triangulator : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&m_ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }

  bool Shown(const char* text) const {
    for (const CString& s : m_ui.Messages()) {
      if (s == text) return true;
    }
    return false;
  }
  int CountShownStartingWith(const char* prefix) const {
    int n = 0;
    for (const CString& s : m_ui.Messages()) {
      if (std::strncmp(static_cast<const char*>(s), prefix, std::strlen(prefix)) == 0) n++;
    }
    return n;
  }
  std::string AllText() const {
    std::string all;
    for (const CString& s : m_ui.Messages()) all += static_cast<const char*>(s);
    return all;
  }

  platform::CScriptedUi m_ui;
};

// ---------------------------------------------------------------------------------------------------------
// Tolerance and predicates

TEST(TriEqual, RelativeTolerance) {
  struct Case {
    double a, b;
    bool equal;
  };
  const Case cases[] = {
      {3e6, 3e6 + 0.25, true},  {3e6, 3e6 + 0.35, false}, {9.9e-8, 0.0, true}, {1e-7, 0.0, false},
      {-5e-8, 4e-8, true},      {1.0, 1.0, true},         {1.0, 1.0 + 3e-7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    EXPECT_EQ(tri_equal(c.a, c.b), c.equal);
    EXPECT_EQ(tri_equal(c.b, c.a), c.equal);
  }
}

TEST(TriPredicates, OrientationAndInCircleSigns) {
  CTriMesher m;
  const double a[2] = {0, 0}, b[2] = {4, 0}, c[2] = {0, 4}, mid[2] = {2, 0};
  EXPECT_GT(m.CounterClockwise(a, b, c), 0.0);
  EXPECT_LT(m.CounterClockwise(a, c, b), 0.0);
  EXPECT_EQ(m.CounterClockwise(a, b, mid), 0.0);
  EXPECT_DOUBLE_EQ(m.CounterClockwise(a, b, c), 16.0);  // twice the area

  const double inside[2] = {1, 1}, outside[2] = {5, 5}, on[2] = {4, 4};
  EXPECT_GT(m.InCircle(a, b, c, inside), 0.0);
  EXPECT_LT(m.InCircle(a, b, c, outside), 0.0);
  EXPECT_EQ(m.InCircle(a, b, c, on), 0.0);
  // Clockwise order turns the sign.
  EXPECT_LT(m.InCircle(a, c, b, inside), 0.0);
}

// The adaptive orientation gives the exact sign where the plain determinant cannot: points a hair off the
// line y = x (Kettner's example), compared with an exact evaluation in 128-bit integers. The coordinate
// differences are exact here; tails within 1e-7 of zero end the adaptive stages early by design.
TEST(TriPredicates, AdaptiveOrientationIsExact) {
  CTriMesher m;
  CTriMesherTestAccess::SetExact(m, true);
  const double unit = std::ldexp(1.0, -48);
  const double pb[2] = {12, 12}, pc[2] = {24, 24};
  int wrongPlain = 0;
  for (int i = 0; i < 32; i++) {
    for (int j = 0; j < 32; j++) {
      const double pa[2] = {0.5 + i * unit, 0.5 + j * unit};
      auto units = [&](double v) { return static_cast<__int128>(std::ldexp(v, 48)); };
      const __int128 det = (units(pa[0]) - units(pc[0])) * (units(pb[1]) - units(pc[1])) -
                           (units(pa[1]) - units(pc[1])) * (units(pb[0]) - units(pc[0]));
      const int exact = det > 0 ? 1 : (det < 0 ? -1 : 0);
      const double got = m.CounterClockwise(pa, pb, pc);
      EXPECT_EQ((got > 0) - (got < 0), exact) << i << "," << j;
      const double plain = Orient(pa, pb, pc);
      if ((plain > 0) - (plain < 0) != exact) wrongPlain++;
    }
  }
  EXPECT_GT(wrongPlain, 0);  // the fixture does reach the adaptive stages
}

// The adaptive in-circle test against exact integer arithmetic, for points near a common circle far
// from the origin.
TEST(TriPredicates, AdaptiveInCircleIsExact) {
  CTriMesher m;
  CTriMesherTestAccess::SetExact(m, true);
  const double base = std::ldexp(1.0, 26);
  const double unit = std::ldexp(1.0, -20);
  const double pa[2] = {base + 5, base}, pb[2] = {base + 3, base + 4}, pc[2] = {base - 4, base + 3};
  auto units = [&](double v) { return static_cast<__int128>(std::ldexp(v - base, 20)); };
  for (int k = -40; k <= 40; k++) {
    const double pd[2] = {base, base - 5 + k * unit};
    const __int128 adx = units(pa[0]) - units(pd[0]), ady = units(pa[1]) - units(pd[1]);
    const __int128 bdx = units(pb[0]) - units(pd[0]), bdy = units(pb[1]) - units(pd[1]);
    const __int128 cdx = units(pc[0]) - units(pd[0]), cdy = units(pc[1]) - units(pd[1]);
    const __int128 det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                         (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                         (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    const int exact = det > 0 ? 1 : (det < 0 ? -1 : 0);
    const double got = m.InCircle(pa, pb, pc, pd);
    EXPECT_EQ((got > 0) - (got < 0), exact) << k;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Memory pool

TEST(TriPool, GivenBackItemIsReusedInPlace) {
  CTriPool pool;
  ASSERT_TRUE(pool.Init(24, 4, TRI_WORD_POINTER, 4));
  std::vector<void*> items;
  for (int i = 0; i < 6; i++) items.push_back(pool.Alloc());  // spans two blocks
  EXPECT_EQ(pool.m_items, 6);
  pool.Dealloc(items[2]);
  EXPECT_EQ(pool.m_items, 5);
  void* again = pool.Alloc();
  EXPECT_EQ(again, items[2]);
  EXPECT_EQ(pool.m_maxItems, 6);
  // Traversal is allocation order: the reused item comes back at its old place.
  pool.TraversalInit();
  for (int i = 0; i < 6; i++) EXPECT_EQ(pool.Traverse(), items[i]);
  EXPECT_EQ(pool.Traverse(), nullptr);

  // A restarted pool hands out its old blocks first.
  pool.Restart();
  EXPECT_EQ(pool.m_items, 0);
  for (int i = 0; i < 6; i++) EXPECT_EQ(pool.Alloc(), items[i]);
  pool.Deinit();
  pool.Deinit();  // harmless twice
  EXPECT_FALSE(pool.IsInitialised());
}

TEST(TriPool, ItemSizeFollowsAlignment) {
  CTriPool pool;
  ASSERT_TRUE(pool.Init(7 * static_cast<int>(sizeof(void*)) + 4, 10, TRI_WORD_POINTER, 4));
  EXPECT_EQ(pool.m_alignBytes, static_cast<int>(sizeof(void*)));
  EXPECT_EQ(pool.m_itemBytes, 8 * static_cast<int>(sizeof(void*)));
  void* a = pool.Alloc();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % sizeof(void*), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// Delaunay construction

struct ModeCase {
  const char* name;
  const char* switches;
};
const ModeCase kModes[] = {
    {"divide-and-conquer", "zC"}, {"vertical cuts", "zCl"}, {"incremental", "zCi"}, {"sweepline", "zCF"}};

struct Fixture {
  const char* name;
  std::vector<double> xy;
};

std::vector<Fixture> ConstructionFixtures() {
  return {{"random 200", RandomPoints(200, 7)}, {"grid 5x5", GridPoints(5)}, {"row plus one", RowPlusOne(8)}};
}

TEST_F(Triangulator, EveryModeBuildsAConsistentDelaunayMesh) {
  for (const Fixture& f : ConstructionFixtures()) {
    std::set<std::array<int, 3>> reference;
    for (const ModeCase& mode : kModes) {
      SCOPED_TRACE(std::string(f.name) + " / " + mode.name);
      m_ui.ClearRecords();
      CTriMesher m;
      SetPoints(m, f.xy);
      SetSwitches(m, mode.switches);
      ASSERT_EQ(m.Run(), 1);
      EXPECT_TRUE(Shown(kConsistent));
      EXPECT_TRUE(Shown(kDelaunay));
      EXPECT_EQ(CountShownStartingWith("  !! !!"), 0);

      const TriIO& r = m.m_result;
      const int n = static_cast<int>(f.xy.size() / 2);
      ASSERT_EQ(r.nPoints, n);
      // Without segments the segment count is the hull size.
      EXPECT_EQ(r.nTriangles, 2 * n - 2 - r.nSegments);
      EXPECT_EQ(r.nEdges, (3 * r.nTriangles + r.nSegments) / 2);
      for (int t = 0; t < r.nTriangles; t++) {
        const int* c = &r.pTriangles[3 * t];
        for (int k = 0; k < 3; k++) ASSERT_TRUE(c[k] >= 0 && c[k] < n);
        EXPECT_GT(Orient(&r.pPoints[2 * c[0]], &r.pPoints[2 * c[1]], &r.pPoints[2 * c[2]]), 0.0);
      }
      // In general position the Delaunay triangulation is unique: every mode builds the same one.
      if (std::string(f.name) == "random 200") {
        if (reference.empty()) {
          reference = TriangleSet(r);
        } else {
          EXPECT_EQ(TriangleSet(r), reference);
        }
      }
    }
  }
}

// Points inside a small triangle close to one of its edges stay inside it: incremental insertion of many
// points in a unit square keeps every triangle counterclockwise and the mesh Delaunay.
TEST_F(Triangulator, IncrementalInsertionOfDensePoints) {
  std::vector<double> xy = RandomPoints(20000, 21);
  for (double& v : xy) v /= 100.0;
  CTriMesher m;
  SetPoints(m, xy);
  SetSwitches(m, "zCi");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_TRUE(Shown(kConsistent));
  EXPECT_TRUE(Shown(kDelaunay));
  EXPECT_EQ(m.m_result.nTriangles, 2 * 20000 - 2 - m.m_result.nSegments);
}

TEST_F(Triangulator, GridAndRowCounts) {
  CTriMesher m;
  SetPoints(m, GridPoints(5));
  SetSwitches(m, "zQ");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_EQ(m.m_result.nTriangles, 32);
  EXPECT_EQ(m.m_result.nSegments, 16);  // hull edges, collinear hull points included

  m.Release();
  SetPoints(m, RowPlusOne(8));
  ASSERT_EQ(m.Run(), 1);
  EXPECT_EQ(m.m_result.nTriangles, 7);
}

TEST_F(Triangulator, DuplicatesAreDroppedWithTheWarningAndStillNumbered) {
  std::vector<double> xy = {0, 0, 10, 0, 10, 10, 0, 10, 5, 5, 5, 5 + 1e-9};
  const char* kWarning = "Warning:  A duplicate point at (5, 5.000000001) appeared and was ignored.\n";
  for (const char* switches : {"z", "zi", "zF", "zFQ"}) {
    SCOPED_TRACE(switches);
    m_ui.ClearRecords();
    CTriMesher m;
    SetPoints(m, xy);
    SetSwitches(m, switches);
    ASSERT_EQ(m.Run(), 1);
    // The sweepline warns even when quiet; the other methods only when not quiet.
    EXPECT_EQ(CountShownStartingWith("Warning:  A duplicate point at"), 1);
    EXPECT_EQ(m.m_result.nPoints, 6);
    EXPECT_EQ(m.m_result.nTriangles, 4);
    int uses[6] = {0};
    for (int i = 0; i < 3 * m.m_result.nTriangles; i++) uses[m.m_result.pTriangles[i]]++;
    EXPECT_EQ(uses[4] + uses[5], 4);      // only one of the pair takes part
    EXPECT_TRUE(uses[4] == 0 || uses[5] == 0);
    if (std::strchr(switches, 'F') == nullptr) {
      EXPECT_TRUE(Shown(kWarning));
    }
  }
  m_ui.ClearRecords();
  CTriMesher quiet;
  SetPoints(quiet, xy);
  SetSwitches(quiet, "zQ");
  ASSERT_EQ(quiet.Run(), 1);
  EXPECT_TRUE(m_ui.Messages().empty());
}

// ---------------------------------------------------------------------------------------------------------
// Output records

TEST_F(Triangulator, NumberingFromZeroOrOne) {
  const std::vector<double> xy = RandomPoints(30, 3);
  for (int first : {0, 1}) {
    SCOPED_TRACE(first);
    CTriMesher m;
    SetPoints(m, xy);
    SetSwitches(m, first == 0 ? "zQen" : "Qen");
    ASSERT_EQ(m.Run(), 1);
    const TriIO& r = m.m_result;
    int lo = 1 << 30, hi = -1;
    for (int i = 0; i < 3 * r.nTriangles; i++) {
      lo = std::min(lo, r.pTriangles[i]);
      hi = std::max(hi, r.pTriangles[i]);
    }
    EXPECT_EQ(lo, first);
    EXPECT_EQ(hi, first + 29);
    for (int i = 0; i < 2 * r.nEdges; i++) EXPECT_TRUE(r.pEdges[i] >= first && r.pEdges[i] < first + 30);
    // Neighbours are triangle numbers from the same first number, -1 across the hull, and reciprocal.
    int hullSides = 0;
    for (int t = 0; t < r.nTriangles; t++) {
      for (int k = 0; k < 3; k++) {
        const int nb = r.pNeighbors[3 * t + k];
        if (nb == -1) {
          hullSides++;
          continue;
        }
        ASSERT_TRUE(nb >= first && nb < first + r.nTriangles);
        const int* back = &r.pNeighbors[3 * (nb - first)];
        EXPECT_TRUE(back[0] == t + first || back[1] == t + first || back[2] == t + first);
      }
    }
    EXPECT_EQ(hullSides, r.nSegments);
    // Edge markers: 1 on the hull, 0 inside; point markers likewise.
    int hullEdges = 0;
    for (int i = 0; i < r.nEdges; i++) hullEdges += r.pEdgeMarkers[i];
    EXPECT_EQ(hullEdges, r.nSegments);
    int hullPoints = 0;
    for (int i = 0; i < r.nPoints; i++) hullPoints += r.pPointMarkers[i];
    EXPECT_EQ(hullPoints, r.nSegments);
  }
}

TEST_F(Triangulator, FlagsSuppressOutputArrays) {
  const std::vector<double> xy = RandomPoints(20, 11);
  struct Case {
    const char* switches;
    bool points, markers, triangles;
  };
  const Case cases[] = {
      {"zQ", true, true, true}, {"zQB", true, false, true}, {"zQN", false, true, true}, {"zQE", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    CTriMesher m;
    SetPoints(m, xy);
    SetSwitches(m, c.switches);
    ASSERT_EQ(m.Run(), 1);
    const TriIO& r = m.m_result;
    EXPECT_EQ(r.pPoints != nullptr, c.points);
    EXPECT_EQ(r.pPointMarkers != nullptr, c.markers && c.points);
    EXPECT_EQ(r.pTriangles != nullptr, c.triangles);
    EXPECT_EQ(r.nPoints, 20);
    EXPECT_GT(r.nTriangles, 0);
    EXPECT_EQ(r.pNeighbors, nullptr);
    EXPECT_EQ(r.pEdges, nullptr);
    if (c.triangles) {
      // With N the triangles still refer to the numbers the points would have had.
      for (int i = 0; i < 3 * r.nTriangles; i++) {
        EXPECT_TRUE(r.pTriangles[i] >= 0 && r.pTriangles[i] < 20);
      }
    }
  }
}

TEST_F(Triangulator, VoronoiVerticesAreCircumcentres) {
  CTriMesher m;
  SetPoints(m, RandomPoints(25, 5));
  SetSwitches(m, "zQv");
  ASSERT_EQ(m.Run(), 1);
  const TriIO& r = m.m_result;
  const TriIO& v = m.m_vorOut;
  ASSERT_EQ(v.nPoints, r.nTriangles);
  ASSERT_EQ(v.nEdges, r.nEdges);
  EXPECT_EQ(v.pPointMarkers, nullptr);
  for (int t = 0; t < r.nTriangles; t++) {
    const double* c = &v.pPoints[2 * t];
    double d[3];
    for (int k = 0; k < 3; k++) {
      const double* p = &r.pPoints[2 * r.pTriangles[3 * t + k]];
      d[k] = std::hypot(p[0] - c[0], p[1] - c[1]);
    }
    EXPECT_NEAR(d[0], d[1], 1e-6 * d[0]);
    EXPECT_NEAR(d[0], d[2], 1e-6 * d[0]);
  }
  int rays = 0;
  for (int e = 0; e < v.nEdges; e++) rays += v.pEdges[2 * e + 1] == -1;
  EXPECT_EQ(rays, r.nSegments);
}

TEST_F(Triangulator, ChecksStillHoldAfterNumberingTrianglesWithSegments) {
  // The neighbour and Voronoi writers number triangles in a word that holds shell edges; the checks that
  // follow must still see the mesh whole.
  m_ui.ClearRecords();
  CTriMesher m;
  SetPoints(m, RandomPoints(40, 9));
  SetSwitches(m, "pczCnv");  // c: the hull becomes the boundary, nothing is carved
  ASSERT_EQ(m.Run(), 1);
  EXPECT_TRUE(Shown(kConsistent));
  EXPECT_TRUE(Shown(kDelaunay));
}

TEST_F(Triangulator, StatisticsTexts) {
  CTriMesher m;
  SetPoints(m, GridPoints(3));
  SetSwitches(m, "zV");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_TRUE(Shown("Constructing Delaunay triangulation "));
  EXPECT_TRUE(Shown("by divide-and-conquer method.\n"));
  EXPECT_TRUE(Shown("  Input points: 9\n"));
  EXPECT_TRUE(Shown("  Mesh triangles: 8\n"));
  EXPECT_TRUE(Shown("  Mesh edges: 16\n"));
  EXPECT_TRUE(Shown("  Mesh convex hull edges: 8\n\n"));
  EXPECT_TRUE(Shown("Mesh quality statistics:\n\n"));
  char area[120];
  std::snprintf(area, sizeof area, "  Smallest area: %16.5g   |  Largest area: %16.5g\n", 0.5, 0.5);
  EXPECT_TRUE(Shown(area));
  EXPECT_TRUE(Shown("  Smallest angle:              45   |  Largest angle:              90\n\n"));
}

// ---------------------------------------------------------------------------------------------------------
// Refine mode: rebuilding a given mesh

TEST_F(Triangulator, RebuildTakesAGivenMesh) {
  // More points than one pool block holds, so that corner numbers are found across blocks.
  const int n = 5000;
  CTriMesher first;
  SetPoints(first, RandomPoints(n, 13));
  SetSwitches(first, "zQ");
  ASSERT_EQ(first.Run(), 1);

  m_ui.ClearRecords();
  CTriMesher m;
  SetPoints(m, std::vector<double>(first.m_result.pPoints, first.m_result.pPoints + 2 * n));
  m.m_in.nTriangles = first.m_result.nTriangles;
  m.m_in.nCorners = 3;
  m.m_in.nTriangleAttribs = 0;
  m.m_in.pTriangles = first.m_result.pTriangles;  // read only, owned by `first`
  SetSwitches(m, "rzC");
  ASSERT_EQ(m.Run(), 1);
  m.m_in.pTriangles = nullptr;
  EXPECT_TRUE(Shown("Reconstructing mesh.\n"));
  EXPECT_TRUE(Shown(kConsistent));
  EXPECT_TRUE(Shown(kDelaunay));
  EXPECT_EQ(m.m_result.nTriangles, first.m_result.nTriangles);
  EXPECT_EQ(m.m_result.nSegments, first.m_result.nSegments);  // every boundary edge got a shell edge
  EXPECT_EQ(TriangleSet(m.m_result), TriangleSet(first.m_result));
}

// ---------------------------------------------------------------------------------------------------------
// Failures return a result; the process goes on and the previous result stays.

TEST_F(Triangulator, FailuresReturnAndKeepThePreviousResult) {
  struct Case {
    const char* name;
    std::vector<double> xy;
    const char* switches;
    std::vector<int> triangles;  // refine input
    int corners;
    const char* message;
  };
  const std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1};
  const std::vector<double> close = {5, 5, 5 + 1e-8, 5, 5, 5 - 1e-8};
  const Case cases[] = {
      {"two points", {0, 0, 1, 1}, "zQ", {}, 0, "Error:  Input must have at least three input points.\n"},
      {"identical, divide and conquer", close, "zQ", {}, 0, "Error:  Input points are all identical.\n"},
      {"identical, sweepline", close, "zQF", {}, 0, "Error:  Input points are all identical.\n"},
      {"zero area bound", square, "pzQa0.000", {}, 0, "Error:  Maximum area must be greater than zero.\n"},
      {"negative-looking area bound", square, "zQa.0", {}, 0, "Error:  Maximum area must be greater than zero.\n"},
      {"minimum angle the refinement cannot reach", square, "pzQq55", {}, 0,
       "Error:  Minimum angle must be at most 33 degrees (refinement may never end above it).\n"},
      {"minimum angle just above the largest", square, "zQq33.01", {}, 0,
       "Error:  Minimum angle must be at most 33 degrees (refinement may never end above it).\n"},
      {"too few corners", square, "rzQ", {0, 1}, 2, "Error:  Triangles must have at least 3 points.\n"},
      {"corner out of range", square, "rzQ", {0, 1, 4}, 3, "Error:  Triangle 1 has an invalid vertex index.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTriMesher m;
    SetPoints(m, square);
    SetSwitches(m, "zQ");
    ASSERT_EQ(m.Run(), 1);
    const TriIO before = m.m_result;

    m_ui.ClearRecords();
    SetPoints(m, c.xy);
    SetSwitches(m, c.switches);
    std::vector<int> triangles = c.triangles;
    if (!triangles.empty()) {
      m.m_in.pTriangles = triangles.data();
      m.m_in.nTriangles = 1;
      m.m_in.nCorners = c.corners;
    }
    EXPECT_EQ(m.Run(), TRI_INTERNAL_ERROR);
    m.m_in.pTriangles = nullptr;
    EXPECT_TRUE(Shown(c.message));
    EXPECT_EQ(m.m_result.pPoints, before.pPoints);
    EXPECT_EQ(m.m_result.pTriangles, before.pTriangles);
    EXPECT_EQ(m.m_result.nTriangles, before.nTriangles);
    // The mesher still works afterwards.
    SetPoints(m, square);
    SetSwitches(m, "zQ");
    m.Release();
    SetPoints(m, square);
    EXPECT_EQ(m.Run(), 1);
  }
}

TEST_F(Triangulator, SegmentEndOutOfRangeInRefineMode) {
  CTriMesher m;
  SetPoints(m, {0, 0, 1, 0, 0, 1});
  int tri[3] = {0, 1, 2};
  int* seg = static_cast<int*>(std::malloc(2 * sizeof(int)));
  seg[0] = 0;
  seg[1] = 7;
  m.m_in.pTriangles = tri;
  m.m_in.nTriangles = 1;
  m.m_in.nCorners = 3;
  m.m_in.pSegments = seg;  // owned by the mesher
  m.m_in.nSegments = 1;
  SetSwitches(m, "przQ");
  EXPECT_EQ(m.Run(), TRI_INTERNAL_ERROR);
  EXPECT_TRUE(Shown("Error:  Segment 1 has an invalid vertex index.\n"));
  m.m_in.pTriangles = nullptr;
}

TEST_F(Triangulator, NothingLeftToMeshReturnsZero) {
  CTriMesher m;
  SetPoints(m, {0, 0, 1, 1, 2, 2, 3, 3});
  SetSwitches(m, "pzQ");
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(Shown("没有可剖分的区域!"));
  EXPECT_EQ(m.m_result.pTriangles, nullptr);
}

TEST_F(Triangulator, FrontEndStringWithoutRegionsGivesNoAttributes) {
  CTriMesher m;
  SetPoints(m, GridPoints(4));
  // The boundary of the grid as segments; without them carving would take every triangle.
  const int ring[12] = {0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4};
  m.m_in.nSegments = 12;
  m.m_in.pSegments = static_cast<int*>(std::malloc(24 * sizeof(int)));
  for (int k = 0; k < 12; k++) {
    m.m_in.pSegments[2 * k] = ring[k];
    m.m_in.pSegments[2 * k + 1] = ring[(k + 1) % 12];
  }
  SetSwitches(m, "QpazA");
  ASSERT_EQ(m.Run(), 1);
  EXPECT_EQ(m.m_result.nTriangleAttribs, 0);
  EXPECT_EQ(m.m_result.pTriangleAttribs, nullptr);
  // Every point carries its input number as its marker; carving raises a boundary marker 0 to 1, which
  // point 0, on the boundary, shows.
  for (int i = 0; i < m.m_result.nPoints; i++) EXPECT_EQ(m.m_result.pPointMarkers[i], i == 0 ? 1 : i);
  EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(Triangulator, LongMessagesAreCut) {
  const std::string longText(5000, 'x');
  tri_printf(3, "%s", longText.c_str());
  ASSERT_EQ(m_ui.Messages().size(), 1u);
  EXPECT_EQ(std::string(static_cast<const char*>(m_ui.Messages()[0])), std::string(2999, 'x'));
}

TEST(TriMesherRelease, ReleaseIsHarmlessAndNullsEveryArray) {
  CTriMesher m;
  m.Release();
  m.Release();
  EXPECT_EQ(m.m_in.pPoints, nullptr);
  EXPECT_EQ(m.m_result.pTriangles, nullptr);
  EXPECT_STREQ(m.m_szSwitches, "pz");
  EXPECT_EQ(m.m_nPassLimit, 10);
}

}  // namespace
