// The project's terrain: point files (duplicates, header and damaged lines, blank lines, survey-sized
// values, files refused for values no survey holds, too few points, points that merge into fewer than three
// or lie on one line), refused contour drawings, DXF
// contours written by ezdxf (R12 POLYLINE and LWPOLYLINE, open and closed), the terrain model and its
// contour tracer, the move of the terrain with the plan origin, and the overlay of the terrain on
// the ground-surface strata of a model.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "boreframe/model3d/geo_kinds.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_terrain3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "boreframe/tests/geo_fixtures.h"
#include "boreframe/tests/model_road_fixtures.h"
#include "platform/core/large_pages.h"
#include "platform/core/ui_provider.h"
#include "stratomill/tests/project_fixtures.h"
#include "widgetry/chang.h"

#ifndef TERRAIN_DATA_DIR
#error "TERRAIN_DATA_DIR names the folder of the DXF contour files"
#endif
#ifndef BAD_INPUTS_DIR
#error "BAD_INPUTS_DIR names the repository's folder of bad outside files"
#endif

namespace {

/// A read-only stream over the text (closed by the caller).
FILE* Stream(const std::string& text) {
  static std::vector<std::string> keep;  // fmemopen reads the caller's buffer
  keep.push_back(text);
  return fmemopen(const_cast<char*>(keep.back().data()), keep.back().size(), "r");
}

/// Reads the point text into the project. \return LoadTerrainPnt's result
int ReadPoints(CAppGeoInfo& project, const std::string& text) {
  FILE* fp = Stream(text);
  const int r = project.LoadTerrainPnt(fp);
  std::fclose(fp);
  return r;
}

/// Reads the DXF file of the data folder into the project. \return LoadTerrainDxf's result
int ReadContours(CAppGeoInfo& project, const char* name) {
  const std::string path = std::string(TERRAIN_DATA_DIR) + "/" + name;
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (fp == nullptr) {
    ADD_FAILURE() << "cannot open " << path;
    return -1;
  }
  const int r = project.LoadTerrainDxf(fp);
  std::fclose(fp);
  return r;
}

std::vector<std::vector<double>> Points(const CAppGeoInfo& project) {
  std::vector<std::vector<double>> out;
  for (const CDPoint* p : project.m_vecTerrain) out.push_back({p->x, p->y, p->z});
  return out;
}

/// Twice the signed plan area of the terrain's triangle k (positive counter-clockwise).
double PlanArea2(const CGjTerrain3D& terrain, size_t k) {
  const CGjPoint3D *a = terrain.Corner(k, 0), *b = terrain.Corner(k, 1), *c = terrain.Corner(k, 2);
  return (b->GetX() - a->GetX()) * (c->GetY() - a->GetY()) - (b->GetY() - a->GetY()) * (c->GetX() - a->GetX());
}

/// The terrain's triangle count as the tracer counts triangles.
int Triangles(const CAppGeoInfo& project) { return static_cast<int>(project.m_pTerrain->TriangleCount()); }

/// The terrain model's triangles, tracer and normals agree with the terrain points: the tracer holds one
/// node per point in list order, one triangle per terrain triangle with the corners reversed and counted
/// from 1; the terrain triangles run clockwise and every point normal faces up.
void ExpectConsistentTerrain(CAppGeoInfo& project) {
  ASSERT_NE(project.m_pTerrainData, nullptr);
  ASSERT_NE(project.m_pTerrain, nullptr);
  ASSERT_NE(project.m_pTerrain->m_pChang, nullptr);
  const CChang& chang = *project.m_pTerrain->m_pChang;
  ASSERT_EQ(chang.GetNodeNum(), static_cast<int>(project.m_vecTerrain.size()));
  for (int i = 0; i < chang.GetNodeNum(); ++i) {
    const CChangNode* node = chang.GetNode(i + 1);
    EXPECT_EQ(node->m_fData[0], static_cast<float>(project.m_vecTerrain[static_cast<size_t>(i)]->x));
    EXPECT_EQ(node->m_fData[1], static_cast<float>(project.m_vecTerrain[static_cast<size_t>(i)]->y));
    EXPECT_EQ(node->m_fData[2], static_cast<float>(project.m_vecTerrain[static_cast<size_t>(i)]->z));
  }
  const CGjTerrain3D& terrain = *project.m_pTerrain;
  ASSERT_EQ(chang.GetTriNum(), Triangles(project));
  // The model holds the terrain and its points, each point hidden (the surface shows it), and no triangle
  // components.
  CStratomillData& model = *project.m_pTerrainData;
  EXPECT_EQ(model.m_mapGouJian[kTypeTerrain3D].GetCount(), 1);
  EXPECT_EQ(model.m_mapGouJian[kTypeTriangle].GetCount(), 0);
  for (const CGjPoint3D* p : terrain.Points()) {
    EXPECT_EQ(model.FindGouJian(p->m_dwGouJianID), p);
    EXPECT_EQ(p->get_m_byteStatus(), kStatusHidden);
  }
  for (size_t k = 0; k < terrain.TriangleCount(); ++k) {
    EXPECT_LT(PlanArea2(terrain, k), 0.0) << "triangle " << k << " is not clockwise";
    const CChangTri& ct = chang.m_aTri[static_cast<int>(k)];
    for (int c = 0; c < 3; ++c) {
      const CDPoint* p = project.m_vecTerrain[static_cast<size_t>(ct.m_nNode[2 - c] - 1)];
      EXPECT_NEAR(terrain.Corner(k, c)->GetX(), p->x, 1e-9);
      EXPECT_NEAR(terrain.Corner(k, c)->GetY(), p->y, 1e-9);
      EXPECT_GT(terrain.Corner(k, c)->m_dNormal[2], 0.0);
    }
  }
}

/// Twice the signed plan area of (a, b, c) in long double, taken from a: exact enough for survey
/// positions of 1e9 m.
long double PlanOrient(const CDPoint& a, const CDPoint& b, const CDPoint& c) {
  return (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.y) - a.y) -
         (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.x) - a.x);
}

/// Twice the area of the points' convex hull (monotone chain), in long double.
long double HullArea2(std::vector<CDPoint> points) {
  std::sort(points.begin(), points.end(), [](const CDPoint& p, const CDPoint& q) {
    return p.x < q.x || (p.x == q.x && p.y < q.y);
  });
  std::vector<CDPoint> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const size_t start = hull.size();
    for (const CDPoint& p : points) {
      while (hull.size() >= start + 2 && PlanOrient(hull[hull.size() - 2], hull.back(), p) <= 0.0L) hull.pop_back();
      hull.push_back(p);
    }
    hull.pop_back();
    std::reverse(points.begin(), points.end());
  }
  long double area2 = 0.0L;
  for (size_t i = 1; i + 1 < hull.size(); ++i) area2 += PlanOrient(hull[0], hull[i], hull[i + 1]);
  return area2;
}

/// The terrain is whole: every terrain point is a triangle's corner, every triangle runs clockwise, and
/// the triangles' areas add up to the area of the points' convex hull (monotone chain), so that they
/// cover it once.
void ExpectWholeTerrain(const CAppGeoInfo& project) {
  ASSERT_NE(project.m_pTerrain, nullptr);
  const CGjTerrain3D& t = *project.m_pTerrain;
  std::set<std::pair<double, double>> corners;
  long double area = 0.0L;
  for (size_t k = 0; k < t.TriangleCount(); ++k) {
    const CDPoint a = t.Corner(k, 0)->m_Point, b = t.Corner(k, 1)->m_Point, c = t.Corner(k, 2)->m_Point;
    for (const CDPoint& p : {a, b, c}) corners.insert({p.x, p.y});
    const long double o = PlanOrient(a, b, c);
    ASSERT_LT(o, 0.0L) << "triangle " << k << " is not clockwise";
    area -= o / 2.0L;
  }
  std::vector<CDPoint> points;
  for (const CDPoint* p : project.m_vecTerrain) {
    EXPECT_EQ(corners.count({p->x, p->y}), 1u) << "point (" << p->x << ", " << p->y << ") is no corner";
    points.push_back(*p);
  }
  const long double hullArea = HullArea2(points) / 2.0L;
  EXPECT_GT(hullArea, 0.0L);
  EXPECT_NEAR(static_cast<double>(area), static_cast<double>(hullArea), 1e-9 * static_cast<double>(hullArea));
}

class Terrain : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override {
    shell.port.m_pDataBase = nullptr;
    platform::SetUiProvider(nullptr);
  }
  platform::CScriptedUi ui;
  projecttest::FrameWithPort shell;
};

TEST_F(Terrain, PointFileWithHeaderDuplicatesAndDamagedLines) {
  CAppGeoInfo project;
  project.m_dX0 = 512000.0;
  project.m_dY0 = 3012000.0;
  const std::string text =
      "X,Y,Z\r\n"
      "512000.001,3012000.002,10\r\n"
      "512010, 3012000 ,11\r\n"
      "512010.000001,3012000.000001,99\r\n"  // a duplicate in plan: dropped, but its z widens the range
      "512010,3012010,12\r\n"
      "512000,3012010\r\n"                   // two numbers: skipped
      "\r\n"                                 // blank: skipped, not counted
      "512000,3012010,13\r\n";
  ASSERT_EQ(ReadPoints(project, text), 1);
  EXPECT_EQ(project.m_nTerrainSkipped, 2);
  const auto pts = Points(project);
  ASSERT_EQ(pts.size(), 4u);
  // The origin goes off in double precision: the millimetres of survey-sized values stay.
  EXPECT_NEAR(pts[0][0], 0.001, 1e-9);
  EXPECT_NEAR(pts[0][1], 0.002, 1e-9);
  EXPECT_EQ(pts[1], (std::vector<double>{10.0, 0.0, 11.0}));  // the first of the two wins
  EXPECT_EQ(pts[3], (std::vector<double>{0.0, 10.0, 13.0}));
  EXPECT_EQ(project.m_pTerrain->m_pChang->m_fZMax, 99.0f);
  EXPECT_EQ(project.m_pTerrain->m_pChang->m_fZMin, 10.0f);
  EXPECT_EQ(Triangles(project), 2);
  ExpectConsistentTerrain(project);
  EXPECT_NEAR(project.m_pTerrainData->m_Extent.zmax, 13.0, 1e-9);  // recomputed from the triangles
}

TEST_F(Terrain, ZonePrefixedEastingsKeepTheirMillimetres) {
  CAppGeoInfo project;
  project.m_dX0 = 39512000.0;
  project.m_dY0 = 3012000.0;
  ASSERT_EQ(ReadPoints(project, "39512000.004,3012000.003,1\n39512020.001,3012000,2\n39512000,3012020.007,3\n"), 1);
  const auto pts = Points(project);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_NEAR(pts[0][0], 0.004, 1e-8);
  EXPECT_NEAR(pts[1][0], 20.001, 1e-8);
  EXPECT_NEAR(pts[2][1], 20.007, 1e-8);
  ExpectConsistentTerrain(project);
}

TEST_F(Terrain, BlankLinesAreSkippedWhereverTheyAre) {
  CAppGeoInfo project;
  ASSERT_EQ(ReadPoints(project, "\n  \n0,0,1\n\n10,0,2\r\n\t\n0,10,3\n\n10,10,4\n\n"), 1);
  EXPECT_EQ(project.m_nTerrainSkipped, 0);
  EXPECT_EQ(Points(project), (std::vector<std::vector<double>>{{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 4}}));
  EXPECT_EQ(Triangles(project), 2);
}

/// Plan positions of a generated point file: clusters of near-duplicates around scattered centres, laid
/// across every kind of border a plan grid could have (whole metres, millimetres, tenths of a millimetre),
/// with chains whose links are shorter than the merge distance while their ends are not; a frame of well
/// spaced points around them all.
std::vector<std::array<double, 3>> ClusteredPoints(unsigned seed, double x0, double y0) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double d = CAppGeoInfo::kTerrainMergeDistance;
  std::vector<std::array<double, 3>> pts;
  const int centres = 40 + static_cast<int>(seed % 5) * 30;
  for (int c = 0; c < centres; ++c) {
    // Centres on grid lines of several sizes (or anywhere), at either sign of the plan origin.
    const double steps[] = {1.0, 1e-3, 2e-4, 1e-4, 0.0};
    const double step = steps[gen() % 5];
    double x = x0 + 200.0 * (unit(gen) - 0.5), y = y0 + 200.0 * (unit(gen) - 0.5);
    if (step > 0.0) x = std::round(x / step) * step, y = std::round(y / step) * step;
    const double z = 10.0 + 5.0 * unit(gen);
    pts.push_back({x, y, z});
    switch (gen() % 4) {
      case 0:  // a repeat and near-duplicates just inside the merge distance, in every direction
        pts.push_back({x, y, z + 1.0});
        for (int k = 0; k < 3; ++k) {
          const double a = 6.283185307179586 * unit(gen), r = d * (0.5 + 0.49 * unit(gen));
          pts.push_back({x + r * std::cos(a), y + r * std::sin(a), z - 1.0});
        }
        break;
      case 1:  // points just outside it: all kept
        for (int k = 0; k < 3; ++k) {
          const double a = 6.283185307179586 * unit(gen), r = d * (1.02 + unit(gen));
          pts.push_back({x + r * std::cos(a), y + r * std::sin(a), z});
        }
        break;
      case 2:  // a chain of links of 0.7 d: every other link's end is kept
        for (int k = 1; k <= 4; ++k) pts.push_back({x + 0.7 * d * k, y, z});
        break;
      default:
        break;
    }
  }
  std::shuffle(pts.begin(), pts.end(), gen);
  // A square frame of points 30 m apart around them all, read last: the clusters lie inside the hull.
  for (int k = -5; k < 5; ++k)
    for (const auto& [fx, fy] : {std::pair<int, int>{k, -5}, {5, k}, {-k, 5}, {-5, -k}})
      pts.push_back({x0 + 30.0 * fx, y0 + 30.0 * fy, 12.0});
  return pts;
}


// Near-duplicates (closer in plan than the merge distance to a point kept before them) are dropped and
// every other point kept, in read order, whatever grid their positions fall on; the model then holds one
// point component per terrain point, shared by every triangle on it and found again by position, and the
// triangles form a Delaunay triangulation whose area is that of the points' convex hull.
TEST_F(Terrain, GeneratedFilesKeepTheFirstOfNearDuplicatesAndShareTheirCorners) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    const double x0 = seed % 2 ? 512000.0 : 0.0, y0 = seed % 3 ? 3012000.0 : 0.0;
    const auto file = ClusteredPoints(seed, x0, y0);
    std::string text;
    char line[128];
    for (const auto& p : file) {
      std::snprintf(line, sizeof line, "%.9f,%.9f,%.3f\n", p[0], p[1], p[2]);
      text += line;
    }
    // The expected points: a plain first-wins scan over the values as printed, moved by the origin.
    std::vector<CDPoint> expected;
    for (const auto& p : file) {
      double x, y, z;
      std::snprintf(line, sizeof line, "%.9f,%.9f,%.3f", p[0], p[1], p[2]);
      ASSERT_EQ(std::sscanf(line, "%lf,%lf,%lf", &x, &y, &z), 3);
      x -= x0, y -= y0;
      bool near = false;
      for (const CDPoint& q : expected) near = near || std::hypot(x - q.x, y - q.y) < CAppGeoInfo::kTerrainMergeDistance;
      if (!near) expected.emplace_back(x, y, z);
    }
    CAppGeoInfo project;
    project.m_dX0 = x0;
    project.m_dY0 = y0;
    ASSERT_EQ(ReadPoints(project, text), 1) << project.m_strTerrainRefusal.Str();
    const auto pts = Points(project);
    ASSERT_EQ(pts.size(), expected.size());
    for (size_t i = 0; i < pts.size(); ++i)
      ASSERT_EQ(pts[i], (std::vector<double>{expected[i].x, expected[i].y, expected[i].z})) << "point " << i;
    ExpectConsistentTerrain(project);

    // One point component per terrain point a triangle uses, at that point, found again by position.
    CStratomillData& model = *project.m_pTerrainData;
    std::set<const CGjPoint3D*> corners;
    for (size_t k = 0; k < project.m_pTerrain->TriangleCount(); ++k)
      for (int c = 0; c < 3; ++c) corners.insert(project.m_pTerrain->Corner(k, c));
    EXPECT_EQ(model.m_mapGouJian[scenecore::kTypePoint].GetCount(), static_cast<int>(corners.size()));
    EXPECT_EQ(corners.size(), project.m_pTerrain->Points().size());
    std::set<std::pair<double, double>> positions;
    for (const CGjPoint3D* p : corners) {
      positions.insert({p->GetX(), p->GetY()});
      EXPECT_EQ(model.FindDuplicatePoint(p->GetX(), p->GetY(), p->GetZ()), p);
    }
    EXPECT_EQ(positions.size(), corners.size());

    // Delaunay over the corners: no corner strictly inside a triangle's circumcircle (beyond round-off), and
    // the triangles cover the convex hull of all the points (monotone chain) exactly once.
    std::vector<CDPoint> cornerPoints;
    for (const CGjPoint3D* p : corners) cornerPoints.push_back(p->m_Point);
    long double area = 0.0L;
    for (size_t k = 0; k < project.m_pTerrain->TriangleCount(); ++k) {
      const CGjTerrain3D& t = *project.m_pTerrain;
      const CDPoint a = t.Corner(k, 0)->m_Point, b = t.Corner(k, 2)->m_Point, c = t.Corner(k, 1)->m_Point;  // anticlockwise
      const long double o = PlanOrient(a, b, c);
      ASSERT_GT(o, 0.0L);
      area += o / 2.0L;
      for (const CDPoint& q : cornerPoints) {
        const long double ax = a.x - q.x, ay = a.y - q.y, bx = b.x - q.x, by = b.y - q.y, cx = c.x - q.x,
                          cy = c.y - q.y;
        const long double det = (ax * ax + ay * ay) * (bx * cy - by * cx) - (bx * bx + by * by) * (ax * cy - ay * cx) +
                                (cx * cx + cy * cy) * (ax * by - ay * bx);
        EXPECT_LE(det, 1e-9L * o) << "point (" << q.x << ", " << q.y << ") inside the circle of triangle " << k;
      }
    }
    const long double hullArea = HullArea2(expected) / 2.0L;
    EXPECT_NEAR(static_cast<double>(area), static_cast<double>(hullArea), 1e-9 * static_cast<double>(hullArea));
  }
}

// A file that would leave no terrain, or holds a value no survey can hold, is refused: the terrain of four
// points, its model and the count of skipped lines stay, and the reason names the line.
TEST_F(Terrain, PointFilesThatYieldNothingOrHoldNoSurveyValueKeepTheTerrain) {
  const std::string tooFew = CAppGeoInfo::kTerrainTooFewPoints;
  auto badLine = [](int line) {
    CString text;
    text.Format(CAppGeoInfo::kTerrainBadValue, line);
    return std::string(text.Str());
  };
  struct Case { const char* what; std::string text; std::string refusal; };
  const Case cases[] = {
      {"empty file", "", tooFew},
      {"blank lines only", "\n\n \n", tooFew},
      {"header only", "X,Y,Z\n", tooFew},
      {"two points", "0,0,1\n5,5,2\n", tooFew},
      {"not a number", "0,0,1\n5,0,2\nnan,5,3\n", badLine(3)},
      {"infinity", "0,0,1\n5,0,2\n0,inf,3\n", badLine(3)},
      {"beyond the survey limit", "0,0,1\n5,0,2\n\n0,5,1e10\n", badLine(4)},
      {"just beyond the limit", "0,0,1\n1000000000.5,0,2\n0,5,3\n", badLine(2)},
      // These four lines once kept the triangulator busy for ever.
      {"a coordinate of 1e298", "0,0,1\n10,0,2\n0,10,3\n1e298,5,4\n", badLine(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAppGeoInfo project;
    ASSERT_EQ(ReadPoints(project, "X,Y,Z\n0,0,1\n10,0,2\n0,10,3\n10,10,4\n"), 1);
    CStratomillData* model = project.m_pTerrainData;
    const auto before = Points(project);
    EXPECT_EQ(ReadPoints(project, c.text), 0);
    EXPECT_EQ(std::string(project.m_strTerrainRefusal.Str()), c.refusal);
    EXPECT_EQ(Points(project), before);
    EXPECT_EQ(project.m_pTerrainData, model);
    EXPECT_EQ(Triangles(project), 2);
    EXPECT_EQ(project.m_nTerrainSkipped, 1);
  }
  // The limit itself is a survey value.
  CAppGeoInfo project;
  EXPECT_EQ(ReadPoints(project, "0,0,1\n1000000000,0,2\n0,-1000000000,3\n"), 1);
  EXPECT_TRUE(project.m_strTerrainRefusal.IsEmpty());
}

// The points are counted and their spread judged after those within the merge distance of an earlier one
// are dropped: points that are one point, or that lie on one line in plan, give no terrain surface and are
// refused with the reason; the terrain of four points and two triangles stays.
TEST_F(Terrain, PointsThatMergeOrLieOnALineKeepTheTerrain) {
  const auto refusal = [](const char* format, const std::string& path) {
    CString text;
    text.Format(format, path.c_str());
    return std::string(text.Str());
  };
  struct Case { const char* what; std::string file; std::string text; std::string refusal; };
  const std::string dir = BAD_INPUTS_DIR;
  const Case cases[] = {
      {"four identical points", dir + "/terrain_coincident.pnt", "",
       refusal(CAppGeoInfo::kTerrainTooFewDistinctIn, dir + "/terrain_coincident.pnt")},
      {"four points within 1 um", dir + "/terrain_within_merge.pnt", "",
       refusal(CAppGeoInfo::kTerrainTooFewDistinctIn, dir + "/terrain_within_merge.pnt")},
      {"four points on a line", dir + "/terrain_collinear.pnt", "",
       refusal(CAppGeoInfo::kTerrainOnALineIn, dir + "/terrain_collinear.pnt")},
      {"two points and a duplicate", "", "3512000,401000,1\n3512010,401000,2\n3512000,401000.000005,3\n",
       CAppGeoInfo::kTerrainTooFewDistinct},
      {"a point 5 um off the line", "", "3512000,401000,1\n3512100,401000,2\n3512050,401000.000005,3\n",
       CAppGeoInfo::kTerrainOnALine},
      {"on a slanting line", "", "3512000,401000,1\n3512003,401004,2\n3512006,401008,3\n3511997,400996,4\n",
       CAppGeoInfo::kTerrainOnALine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAppGeoInfo project;
    project.m_dX0 = 3512000.0;
    project.m_dY0 = 401000.0;
    ASSERT_EQ(ReadPoints(project, "X,Y,Z\n3512000,401000,1\n3512010,401000,2\n3512000,401010,3\n3512010,401010,4\n"),
              1);
    CStratomillData* model = project.m_pTerrainData;
    const auto before = Points(project);
    int read = 0;
    if (!c.file.empty()) {
      FILE* fp = std::fopen(c.file.c_str(), "rb");
      ASSERT_NE(fp, nullptr) << c.file;
      read = project.LoadTerrainPnt(fp, c.file.c_str());
      std::fclose(fp);
    } else {
      read = ReadPoints(project, c.text);
    }
    EXPECT_EQ(read, 0);
    EXPECT_EQ(std::string(project.m_strTerrainRefusal.Str()), c.refusal);
    EXPECT_EQ(Points(project), before);
    EXPECT_EQ(project.m_pTerrainData, model);
    EXPECT_EQ(Triangles(project), 2);
    EXPECT_EQ(project.m_nTerrainSkipped, 1);
  }
  // A point far enough off the line, or a fourth point beside three that merge, makes a surface.
  for (const char* text : {"0,0,1\n100,0,2\n50,0.00002,3\n", "0,0,1\n0,0.000001,2\n10,0,3\n0,10,4\n"}) {
    SCOPED_TRACE(text);
    CAppGeoInfo project;
    EXPECT_EQ(ReadPoints(project, text), 1);
    EXPECT_TRUE(project.m_strTerrainRefusal.IsEmpty());
    EXPECT_EQ(project.m_vecTerrain.size(), 3u);
    EXPECT_EQ(Triangles(project), 1);
    ExpectConsistentTerrain(project);
  }
}

TEST_F(Terrain, AReadReplacesTheShownTerrainModel) {
  CAppGeoInfo project;
  project.m_pFrame = &shell.frame;
  ASSERT_EQ(ReadPoints(project, "0,0,1\n10,0,2\n0,10,3\n"), 1);
  // Not shown: the new model is not shown either.
  ASSERT_EQ(ReadPoints(project, "0,0,1\n10,0,2\n0,10,3\n10,10,4\n"), 1);
  EXPECT_EQ(shell.port.m_pDataBase, nullptr);
  // Shown: the view lets go of the old model before it is deleted and shows the new one.
  shell.port.m_pDataBase = project.m_pTerrainData;
  ASSERT_EQ(ReadPoints(project, "0,0,1\n10,0,2\n0,10,3\n"), 1);
  EXPECT_EQ(shell.port.m_pDataBase, project.m_pTerrainData);
  EXPECT_EQ(Triangles(project), 1);
  project.m_pFrame = nullptr;
}

// The terrain model written as a model text file gives the text of the same terrain made of triangle
// components, as the points and triangles an import makes: the points (hidden, with their normals) and a
// triangle record per triangle, numbered in the terrain's order, with its corners, plane and centroid.
TEST_F(Terrain, TheTerrainModelsTextHoldsATriangleRecordPerTriangle) {
  for (unsigned seed : {3u, 8u}) {
    SCOPED_TRACE(seed);
    std::string text;
    char line[128];
    for (const auto& p : ClusteredPoints(seed, 512000.0, 3012000.0)) {
      std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f\n", p[0], p[1], p[2]);
      text += line;
    }
    CAppGeoInfo project;
    project.m_dX0 = 512000.0, project.m_dY0 = 3012000.0;
    ASSERT_EQ(ReadPoints(project, text), 1);
    CStratomillData& model = *project.m_pTerrainData;
    const CGjTerrain3D& terrain = *project.m_pTerrain;
    ASSERT_GT(terrain.TriangleCount(), 100u);

    CStratomillData parts;
    std::vector<CGjPoint3D*> points;
    std::unordered_map<const CGjPoint3D*, CGjPoint3D*> copy;
    for (const CGjPoint3D* p : terrain.Points()) {
      points.push_back(parts.AddPointDirect(p->m_Point, nullptr));
      copy[p] = points.back();
    }
    std::vector<CGjTri3D*> tris;
    for (size_t k = 0; k < terrain.TriangleCount(); ++k) {
      CGjPoint3D* c[3];
      for (int j = 0; j < 3; ++j) c[j] = copy.at(terrain.Corner(k, j));
      tris.push_back(parts.AddTriOn(c[0], c[1], c[2]));
    }
    parts.CalPointNormal();
    for (CGjPoint3D* p : points)
      if (p->m_dNormal[2] < 0.0)
        for (double& v : p->m_dNormal) v = -v;
    parts.m_bShowValue = model.m_bShowValue;
    parts.m_dValueMin = model.m_dValueMin, parts.m_dValueMax = model.m_dValueMax;
    for (int i = 0; i < 3; ++i) parts.m_dOffset[i] = model.m_dOffset[i], parts.m_dScale[i] = model.m_dScale[i];
    const std::string want = projecttest::ModelText(parts);
    // Made into a terrain, the triangle components stay the model's and their records the same bytes.
    ASSERT_NE(parts.AddTerrain(tris), nullptr);
    EXPECT_EQ(parts.m_mapGouJian[kTypeTriangle].GetCount(), static_cast<int>(tris.size()));
    EXPECT_TRUE(projecttest::ModelText(parts) == want) << "the triangle-list terrain's model writes other bytes";

    const std::string got = projecttest::ModelText(model);
    EXPECT_NE(want.find("##Tri\n" + std::to_string(terrain.TriangleCount()) + "\n"), std::string::npos);
    EXPECT_TRUE(got == want) << "the terrain model's text differs from that of its triangle components";
    // Read back (as points and triangle components) and written again, the text is the same bytes.
    FILE* fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    std::fwrite(got.data(), 1, got.size(), fp);
    std::rewind(fp);
    CStratomillData back;
    EXPECT_EQ(back.LoadData(fp), 1);
    std::fclose(fp);
    EXPECT_TRUE(projecttest::ModelText(back) == got) << "the terrain model's text read back writes other bytes";
  }
}

// The terrain model's octree is made by its first search, and finds the terrain's points there.
TEST_F(Terrain, TheTerrainModelsOctreeIsMadeByItsFirstSearch) {
  CAppGeoInfo project;
  ASSERT_EQ(ReadPoints(project, "0,0,1\n10,0,2\n0,10,3\n10,10,4\n5,5,2\n"), 1);
  CStratomillData& model = *project.m_pTerrainData;
  EXPECT_EQ(model.m_pOctaTree, nullptr);
  OldType::CKvBox3D box;
  box.xmin = 4, box.ymin = 4, box.zmin = 0, box.xmax = 6, box.ymax = 6, box.zmax = 5;
  CGouJian3DList found;
  model.GetInterBox(box, found);
  ASSERT_NE(model.m_pOctaTree, nullptr);
  bool centre = false;
  for (POSITION pos = found.GetHeadPosition(); pos != nullptr;) {
    const auto* p = dynamic_cast<const CGjPoint3D*>(found.GetNext(pos));
    centre = centre || (p != nullptr && p->GetX() == 5.0 && p->GetY() == 5.0);
  }
  EXPECT_TRUE(centre);
}

// The terrain model is made afresh from the terrain points, by a read or by a remake: its making is no
// step to undo, and a user's later changes to it are recorded, undone and redone as ever.
TEST_F(Terrain, MakingTheTerrainModelIsNoStepToUndo) {
  CAppGeoInfo project;
  ASSERT_EQ(ReadPoints(project, "0,0,1\n10,0,2\n0,10,3\n10,10,4\n5,5,2\n"), 1);
  for (int remade = 0; remade < 2; ++remade) {
    SCOPED_TRACE(remade);
    if (remade == 1) {
      ASSERT_EQ(project.FormTerrainModel(), 1);
    }
    CStratomillData& model = *project.m_pTerrainData;
    EXPECT_EQ(model.CanUndo(), 0);
    EXPECT_TRUE(model.GetContain()->RecordsAdditions());
    const int count = model.m_Contain.GetCount();
    ASSERT_GT(count, 5);
    model.Start();
    CGjPoint3D* added = model.AddPointDirect(CDPoint(20.0, 20.0, 5.0), nullptr);
    ASSERT_NE(added, nullptr);
    const DWORD id = added->m_dwGouJianID;
    EXPECT_EQ(model.CanUndo(), 1);
    model.Undo(nullptr);
    EXPECT_EQ(model.FindGouJian(id), nullptr);
    EXPECT_EQ(model.CanUndo(), 0);
    EXPECT_EQ(model.m_Contain.GetCount(), count);
    model.Redo(nullptr);
    EXPECT_NE(model.FindGouJian(id), nullptr);
    ExpectConsistentTerrain(project);
  }
}

/// What a read made: every triangle's corners with their normals, in the terrain's order, and the contours.
std::vector<double> ModelImage(const CAppGeoInfo& project) {
  std::vector<double> out;
  for (size_t k = 0; k < project.m_pTerrain->TriangleCount(); ++k)
    for (int c = 0; c < 3; ++c) {
      const CGjPoint3D* p = project.m_pTerrain->Corner(k, c);
      out.insert(out.end(), {p->GetX(), p->GetY(), p->GetZ(), p->m_dNormal[0], p->m_dNormal[1], p->m_dNormal[2]});
    }
  for (const tagContourLine* line : project.m_pTerrain->m_vecContour) {
    out.push_back(line->fLevel);
    for (const CFPoint& p : line->aryPoint) out.insert(out.end(), {p.x, p.y, p.z});
  }
  return out;
}

// A read big enough for its working arrays to be mapped runs (kept while it runs and taken again by its
// later arrays, zero-filled): a second read into the same project, over the runs the first model gives
// back, and a read into another project make the same model; no run stays kept after a read.
TEST_F(Terrain, ReadsOverKeptRunsMakeTheSameModel) {
  std::mt19937_64 gen(93);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  std::string text;
  char line[96];
  for (int k = 0; k < 40000; ++k) {
    const double x = 512000.0 + k % 200 + jitter(gen), y = 3012000.0 + k / 200 + jitter(gen);
    std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f\n", x, y, 20.0 + 5.0 * std::sin(x * 0.05) + jitter(gen));
    text += line;
  }
  CAppGeoInfo first;
  first.m_dX0 = 512000.0, first.m_dY0 = 3012000.0;
  ASSERT_EQ(ReadPoints(first, text), 1);
  EXPECT_EQ(platform::KeptRuns::KeptBytes(), 0u);
  const std::vector<double> image = ModelImage(first);
  ASSERT_GT(Triangles(first), 70000);
  ASSERT_EQ(ReadPoints(first, text), 1);
  EXPECT_EQ(platform::KeptRuns::KeptBytes(), 0u);
  EXPECT_TRUE(ModelImage(first) == image);
  CAppGeoInfo second;
  second.m_dX0 = 512000.0, second.m_dY0 = 3012000.0;
  ASSERT_EQ(ReadPoints(second, text), 1);
  EXPECT_TRUE(ModelImage(second) == image);
  ExpectConsistentTerrain(second);
  EXPECT_EQ(second.FormTerrainModel(), 1);
  EXPECT_EQ(platform::KeptRuns::KeptBytes(), 0u);
  EXPECT_TRUE(ModelImage(second) == image);
}

TEST_F(Terrain, ContoursOfR12Polylines) {
  CAppGeoInfo project;
  project.m_dX0 = 512000.0;
  project.m_dY0 = 3012000.0;
  ASSERT_EQ(ReadContours(project, "contours_r12.dxf"), 1);
  // The open line keeps its last vertex; the line closed by repeating its first vertex gives each vertex
  // once; the line with the closed flag keeps all of its three corners. The LINE is no contour.
  const std::vector<std::vector<double>> expected = {
      {0.001, 0.002, 10}, {10, 0, 11}, {10, 10, 12}, {20, 0, 5}, {30, 0, 5.5},
      {30, 10, 6},        {20, 10, 6.5}, {40, 0, 7}, {50, 0, 7},  {45, 8, 7}};
  const auto pts = Points(project);
  ASSERT_EQ(pts.size(), expected.size());
  for (size_t i = 0; i < pts.size(); ++i)
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(pts[i][static_cast<size_t>(a)], expected[i][static_cast<size_t>(a)], 1e-6) << i;
  ExpectConsistentTerrain(project);
  EXPECT_EQ(project.m_pTerrain->m_pChang->m_fZMax, 12.0f);
  EXPECT_EQ(project.m_pTerrain->m_pChang->m_fZMin, 5.0f);
}

TEST_F(Terrain, ContoursOfLightweightPolylines) {
  CAppGeoInfo project;
  project.m_dX0 = 512000.0;
  project.m_dY0 = 3012000.0;
  ASSERT_EQ(ReadContours(project, "contours_lw.dxf"), 1);
  const std::vector<std::vector<double>> expected = {{0, 0, 20},  {10, 0, 20},  {10, 10, 20},
                                                     {0, 20, 25}, {10, 20, 25}, {5, 30, 25}};
  EXPECT_EQ(Points(project), expected);
  ExpectConsistentTerrain(project);
}

/// A DXF drawing of the given entities section body (R12 group codes).
std::string Drawing(const std::string& entities) {
  return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

/// An R12 3D polyline of the vertices.
std::string Polyline(const std::vector<std::array<double, 3>>& vertices) {
  std::string out = "  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n8\n";
  for (const auto& v : vertices) {
    char text[200];
    std::snprintf(text, sizeof text, "  0\nVERTEX\n  8\n0\n 10\n%.17g\n 20\n%.17g\n 30\n%.17g\n 70\n32\n", v[0], v[1],
                  v[2]);
    out += text;
  }
  return out + "  0\nSEQEND\n";
}

TEST_F(Terrain, ContourDrawingsThatYieldNothingOrHoldNoSurveyValueKeepTheTerrain) {
  auto badLine = [](int n) {
    CString text;
    text.Format(CAppGeoInfo::kContourBadLine, n);
    return std::string(text.Str());
  };

  const std::string line = "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n5\n 21\n5\n 31\n0\n";
  struct Case { const char* what; std::string drawing; std::string refusal; };
  const Case cases[] = {
      {"no polyline", Drawing(line), CAppGeoInfo::kContourTooFewPoints},
      {"no entity", Drawing(""), CAppGeoInfo::kContourTooFewPoints},
      {"two vertices", Drawing(Polyline({{0, 0, 1}, {5, 5, 1}})), CAppGeoInfo::kContourTooFewPoints},
      {"a vertex beyond the limit",
       Drawing(Polyline({{0, 0, 1}, {5, 0, 1}, {0, 5, 1}}) + Polyline({{0, 0, 2}, {2e9, 0, 2}, {0, 7, 2}})),
       badLine(75)},  // the drawing reader's line of the 2e9 group
      {"vertices that merge", Drawing(Polyline({{0, 0, 1}, {0.000001, 0, 1}, {5, 5, 1}, {0, 0.000002, 1}})),
       CAppGeoInfo::kContourTooFewDistinct},
      {"vertices on a line",
       Drawing(Polyline({{0, 0, 1}, {5, 5, 1}}) + Polyline({{10, 10, 2}, {20, 20, 2}, {-3, -3, 2}})),
       CAppGeoInfo::kContourOnALine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAppGeoInfo project;
    ASSERT_EQ(ReadPoints(project, "0,0,1\n10,0,2\n0,10,3\n10,10,4\n"), 1);
    CStratomillData* model = project.m_pTerrainData;
    FILE* fp = Stream(c.drawing);
    EXPECT_EQ(project.LoadTerrainDxf(fp), 0);
    std::fclose(fp);
    EXPECT_EQ(std::string(project.m_strTerrainRefusal.Str()), c.refusal);
    EXPECT_EQ(project.m_vecTerrain.size(), 4u);
    EXPECT_EQ(project.m_pTerrainData, model);
  }
  // The same writing with three good vertices is read.
  CAppGeoInfo project;
  FILE* fp = Stream(Drawing(Polyline({{0, 0, 1}, {5, 0, 1}, {0, 5, 1}})));
  EXPECT_EQ(project.LoadTerrainDxf(fp), 1);
  std::fclose(fp);
  EXPECT_EQ(project.m_vecTerrain.size(), 3u);
}

/// The text of a point file, one "x,y,z" line a point.
std::string PointText(const std::vector<std::array<double, 3>>& pts) {
  std::string text;
  char line[128];
  for (const auto& p : pts) {
    std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g\n", p[0], p[1], p[2]);
    text += line;
  }
  return text;
}

// The triangulation works on the terrain's own size wherever it lies, and keeps every point the reader
// kept: points in a 100 m square 1e9 m from the plan origin, a 0.2 m grid some 3.1e6 m from it (its x and
// y swapped against the project's), three points within 0.2 m of each other 3.5e6 m from a fourth, and two
// points 0.011 mm apart 100 m out or 1 km from the middle of a 2 km site all come out whole, every point a
// corner.
TEST_F(Terrain, FarTerrainsAndCloseNeighboursTriangulateWhole) {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::array<double, 3>> far, grid;
  for (int i = 0; i < 1000; ++i) far.push_back({1e9 - 100.0 * unit(gen), 1e9 - 100.0 * unit(gen), 10.0 * unit(gen)});
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j) grid.push_back({401000.0 + 0.2 * i, 3512000.0 + 0.2 * j, 0.01 * (i + j)});
  struct Case {
    const char* what;
    double x0, y0;
    std::string text;
    size_t points;
  };
  const Case cases[] = {
      {"1000 points near 1e9", 0.0, 0.0, PointText(far), 1000},
      {"3 points near 1e9", 0.0, 0.0, "999999900,999999900,1\n999999950,999999900,2\n999999900,999999950,3\n", 3},
      {"a 0.2 m grid 3.1e6 m out", 3512000.0, 401000.0, PointText(grid), 10000},
      {"points 0.011 mm apart 100 m out", 0.0, 0.0,
       "0,0,1\n110,0,2\n0,110,3\n110,110,4\n100,100,5\n100.000008,100.000008,6\n", 6},
      {"a cluster 3.5e6 m from a lone point", 3512000.0, 401000.0,
       "3020,400,1\n3512000.00001,401000,2\n3512000,401000.000071,3\n3512000.200001,401000.000102,10.9\n", 4},
      {"points 0.011 mm apart 1 km from the middle of a 2 km site", 0.0, 0.0,
       "0,0,1\n2000,0,2\n0,2000,3\n2000,2000,4\n1999,1999,5\n1999.000008,1999.000008,6\n", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAppGeoInfo project;
    project.m_dX0 = c.x0;
    project.m_dY0 = c.y0;
    ASSERT_EQ(ReadPoints(project, c.text), 1) << project.m_strTerrainRefusal.Str();
    EXPECT_EQ(project.m_vecTerrain.size(), c.points);
    ExpectWholeTerrain(project);
    ExpectConsistentTerrain(project);
  }
}

// The kept inputs of the terrain point file's fuzz target, read as the target reads them: each ends in a
// refusal with its reason and the terrain as it was, or in a whole terrain.
TEST_F(Terrain, KeptFuzzInputsEndInARefusalOrAWholeTerrain) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(BAD_INPUTS_DIR).parent_path() / "fuzz-regressions" / "terrain_pnt";
  size_t files = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    SCOPED_TRACE(e.path().string());
    ++files;
    CAppGeoInfo project;
    project.m_dX0 = 3512000.0;
    project.m_dY0 = 401000.0;
    ASSERT_EQ(ReadPoints(project, "3512000,401000,1\n3512010,401000,2\n3512000,401010,3\n"), 1);
    const auto before = Points(project);
    FILE* fp = std::fopen(e.path().c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    const int read = project.LoadTerrainPnt(fp);
    std::fclose(fp);
    if (read == 1) {
      ExpectWholeTerrain(project);
      ExpectConsistentTerrain(project);
    } else {
      EXPECT_FALSE(project.m_strTerrainRefusal.IsEmpty());
      EXPECT_EQ(Points(project), before);
      EXPECT_EQ(Triangles(project), 1);
    }
  }
  EXPECT_GT(files, 0u);
}

// Given the file's path, each refusal names the file as well as the line or polyline; the terrain stays.
TEST_F(Terrain, ARefusalNamesTheFileItWasGiven) {
  const std::string path = "/数据/工地 1/ground.pnt";
  auto named = [&](const char* format, int n) {
    CString text;
    if (n > 0)
      text.Format(format, path.c_str(), n);
    else
      text.Format(format, path.c_str());
    return std::string(text.Str());
  };
  struct Case { const char* what; std::string text; bool contours; std::string refusal; };
  const Case cases[] = {
      {"points beyond the limit", "0,0,1\n5,0,2\n\n0,5,1e10\n", false, named(CAppGeoInfo::kTerrainBadValueIn, 4)},
      {"two points", "0,0,1\n5,5,2\n", false, named(CAppGeoInfo::kTerrainTooFewPointsIn, 0)},
      // A contour vertex beyond the limit is refused by the drawing reader itself; the view names the file
      // (view_imports suite).
      {"no contour", Drawing(""), true, named(CAppGeoInfo::kContourTooFewPointsIn, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAppGeoInfo project;
    ASSERT_EQ(ReadPoints(project, "0,0,1\n10,0,2\n0,10,3\n10,10,4\n"), 1);
    CStratomillData* model = project.m_pTerrainData;
    FILE* fp = Stream(c.text);
    EXPECT_EQ(c.contours ? project.LoadTerrainDxf(fp, path.c_str()) : project.LoadTerrainPnt(fp, path.c_str()), 0);
    std::fclose(fp);
    EXPECT_EQ(std::string(project.m_strTerrainRefusal.Str()), c.refusal);
    EXPECT_NE(c.refusal.find("“" + path + "”"), std::string::npos);
    EXPECT_NE(c.refusal.find("原有地形保持不变"), std::string::npos);
    EXPECT_EQ(project.m_vecTerrain.size(), 4u);
    EXPECT_EQ(project.m_pTerrainData, model);
  }
}

TEST_F(Terrain, AStreamThatIsNoDxfChangesNothing) {
  CAppGeoInfo project;
  ASSERT_EQ(ReadPoints(project, "0,0,1\n10,0,2\n0,10,3\n"), 1);
  CStratomillData* model = project.m_pTerrainData;
  FILE* fp = Stream("this is no drawing\n");
  EXPECT_EQ(project.LoadTerrainDxf(fp), 0);
  std::fclose(fp);
  EXPECT_EQ(project.m_pTerrainData, model);
  EXPECT_EQ(project.m_vecTerrain.size(), 3u);
}

TEST_F(Terrain, ImportThatMovesTheOriginMovesTheTerrain) {
  CAppGeoInfo project;
  ASSERT_EQ(projecttest::Import(project, EXAMPLE_SURVEY_DB), 1);
  const double x0 = project.m_dX0, y0 = project.m_dY0;
  ASSERT_TRUE(x0 != 0.0 || y0 != 0.0);
  // Points read under this origin, then the origin set back to 0 as by a project that never had one.
  std::string text;
  const double survey[4][3] = {{x0 - 20, y0 - 20, 5}, {x0 + 20, y0 - 20, 6}, {x0 + 20, y0 + 20, 7}, {x0 - 20, y0 + 20, 8}};
  char line[128];
  for (const auto& p : survey) {
    std::snprintf(line, sizeof line, "%.6f,%.6f,%g\n", p[0], p[1], p[2]);
    text += line;
  }
  project.m_dX0 = 0.0;
  project.m_dY0 = 0.0;
  ASSERT_EQ(ReadPoints(project, text), 1);
  EXPECT_NEAR(project.m_pTerrainData->m_Extent.xmin, x0 - 20.0, 1e-5);
  ASSERT_EQ(projecttest::Import(project, EXAMPLE_SURVEY_DB), 1);
  const auto pts = Points(project);
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_NEAR(pts[0][0], -20.0, 1e-5);
  EXPECT_NEAR(pts[0][1], -20.0, 1e-5);
  EXPECT_NEAR(pts[2][0], 20.0, 1e-5);
  ExpectConsistentTerrain(project);
  EXPECT_NEAR(project.m_pTerrainData->m_Extent.xmin, -20.0, 1e-5);  // the model formed again
}

// ---- Overlay -------------------------------------------------------------------------------------------

/// A stratum's ground-surface prisms over the plan rectangle (two triangles, counter-clockwise), top at
/// `top`, bottom 5 below.
void GroundRect(CKvGeoDiCeng& stratum, int index, double x0, double y0, double x1, double y1, double top) {
  const double c[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& t : tris) {
    CKvGeoPrism* p = new CKvGeoPrism;
    p->m_nDiCengIndex = index;
    p->m_bSurface = 1;
    for (int k = 0; k < 3; ++k) {
      p->m_dCorner[k][0] = c[t[k]][0];
      p->m_dCorner[k][1] = c[t[k]][1];
      p->m_dCorner[k][2] = top;
      p->m_dCorner[k][3] = top - 5.0;
    }
    stratum.m_vecPrism.push_back(p);
  }
}

/// A closed box of twelve outward triangles as a stratum solid of the model.
CGjDiCeng3D* Slab(CAppGeoInfo& project, CStratomillData& model, int index, double x0, double y0, double z0,
                  double x1, double y1, double z1) {
  const double v[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                          {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::vector<CGjTri3D*> tris;
  for (const auto& t : f)
    tris.push_back(model.AddTri(CDPoint(v[t[0]][0], v[t[0]][1], v[t[0]][2]), CDPoint(v[t[1]][0], v[t[1]][1], v[t[1]][2]),
                                CDPoint(v[t[2]][0], v[t[2]][1], v[t[2]][2]), &project));
  CGjDiCeng3D* solid = model.AddDiCeng3D(tris);
  solid->m_nDiCengIndex = index;
  return solid;
}

/// Signed volume (divergence theorem) and the summed area vector of a triangle set.
struct Closure {
  double volume = 0.0;
  double area[3] = {0.0, 0.0, 0.0};
  double total = 0.0;  ///< summed triangle areas
};
Closure Measure(const CGjDiCeng3D& solid) {
  Closure c;
  for (const CGjTri3D* t : solid.m_vecTri) {
    const CDPoint a = t->m_pPt[0]->m_Point, b = t->m_pPt[1]->m_Point, d = t->m_pPt[2]->m_Point;
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, w[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
    const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    for (int k = 0; k < 3; ++k) c.area[k] += n[k] / 2.0;
    c.total += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2.0;
    c.volume += (a.x * (b.y * d.z - b.z * d.y) - a.y * (b.x * d.z - b.z * d.x) + a.z * (b.x * d.y - b.y * d.x)) / 6.0;
  }
  return c;
}

std::vector<CGjDiCeng3D*> Solids(CStratomillData& model) {
  model.FormGjAry(kTypeDiCeng3D);
  std::vector<CGjDiCeng3D*> out;
  for (int i = 0; i < model.m_aryGouJian[kTypeDiCeng3D].GetSize(); ++i)
    out.push_back(static_cast<CGjDiCeng3D*>(model.m_aryGouJian[kTypeDiCeng3D][i]));
  return out;
}

/// A project with a tilted terrain z = 1 + 0.1 x on a 5 m grid over [-5, 35] x [-5, 15].
struct OverlayProject : CAppGeoInfo {
  OverlayProject() {
    m_vecDiCeng = {geotest::Stratum(1, 0, 0, "素填土"), geotest::Stratum(2, 0, 0, "粉质黏土")};
    m_vecDiCeng[0]->m_fColor[0] = 0.25f;
    m_vecDiCeng[1]->m_fColor[2] = 0.75f;
    std::string text;
    char line[96];
    for (int i = -1; i <= 7; ++i)
      for (int j = -1; j <= 3; ++j) {
        std::snprintf(line, sizeof line, "%d,%d,%g\n", 5 * i, 5 * j, 1.0 + 0.5 * i);
        text += line;
      }
    FILE* fp = Stream(text);
    LoadTerrainPnt(fp);
    std::fclose(fp);
  }
};

TEST_F(Terrain, OverlayCapsTheGroundStrataUpToTheTerrain) {
  OverlayProject project;
  // Stratum 0 reaches the ground over two separate areas, stratum 1 over none.
  GroundRect(*project.m_vecDiCeng[0], 0, 0, 0, 10, 10, 0.5);
  GroundRect(*project.m_vecDiCeng[0], 0, 20, 0, 30, 10, 0.5);
  CStratomillData model;
  CGjDiCeng3D* first = Slab(project, model, 0, 0, 0, -5, 10, 10, 0.5);
  first->m_bTwoSide = 1;
  first->m_bTexture = 1;
  Slab(project, model, 0, 20, 0, -5, 30, 10, 0.5)->m_bTwoSide = 0;
  ASSERT_EQ(project.OverlayTerrain(&model), 1);

  const auto solids = Solids(model);
  ASSERT_EQ(solids.size(), 3u);  // one cap, with both areas
  const CGjDiCeng3D& cap = *solids[2];
  EXPECT_EQ(cap.m_nDiCengIndex, 0);
  EXPECT_EQ(cap.m_pDiCeng, project.m_vecDiCeng[0]);
  EXPECT_EQ(cap.m_fColor[0], 0.25f);
  EXPECT_EQ(cap.m_bTwoSide, 1);  // the stratum's first solid lends its switches
  EXPECT_EQ(cap.m_bTexture, 1);
  EXPECT_EQ(cap.m_nSurfaceTexture, 0u);  // the terrain has no image

  // Closed (the area vectors cancel) and outward (positive volume): the space between the top at 0.5 and
  // the terrain, 1 + 0.1 x, over both areas.
  const Closure c = Measure(cap);
  for (double a : c.area) EXPECT_NEAR(a, 0.0, 1e-6 * c.total);
  EXPECT_NEAR(c.volume, 100.0 + 300.0, 1e-3);
  // Closed edge by edge: the top's outline is split where the terrain's edges cross it, as the walls are.
  EXPECT_EQ(roadtest::ClosedOutwardFault(cap), "");
  // Every corner lies on the stratum's top or on the terrain: the walls meet the terrain and never drop.
  for (const CGjTri3D* t : cap.m_vecTri)
    for (const CGjPoint3D* p : t->m_pPt) {
      const bool onTop = std::fabs(p->GetZ() - 0.5) < 1e-6;
      const bool onTerrain = std::fabs(p->GetZ() - (1.0 + 0.1 * p->GetX())) < 1e-4;
      EXPECT_TRUE(onTop || onTerrain) << p->GetX() << "," << p->GetY() << "," << p->GetZ();
    }
}

TEST_F(Terrain, OverlayWallsWhereTheTerrainEdgeMissesTheLoop) {
  // The stratum's outline reaches 1e-4 beyond the terrain's edge at x = -5: the terrain's outline points
  // there lie on no segment of the loop, and their wall height comes from the nearest segment, not 0.
  OverlayProject project;
  GroundRect(*project.m_vecDiCeng[1], 1, -5.0001, 0, 10, 10, -1.0);
  CStratomillData model;
  Slab(project, model, 0, -5.0001, 0, -1, 10, 10, 1);  // reaches the terrain's box
  Slab(project, model, 1, -5.0001, 0, -3, 10, 10, -1);
  ASSERT_EQ(project.OverlayTerrain(&model), 1);
  const auto solids = Solids(model);
  ASSERT_EQ(solids.size(), 3u);
  const CGjDiCeng3D& cap = *solids[2];
  EXPECT_EQ(cap.m_nDiCengIndex, 1);
  EXPECT_EQ(cap.m_bTwoSide, 0);
  // Every corner lies on the top or on the terrain: no wall point went down to 0.
  for (const CGjTri3D* t : cap.m_vecTri)
    for (const CGjPoint3D* p : t->m_pPt) {
      const bool onTop = std::fabs(p->GetZ() + 1.0) < 1e-6;
      const bool onTerrain = std::fabs(p->GetZ() - (1.0 + 0.1 * p->GetX())) < 1e-4;
      EXPECT_TRUE(onTop || onTerrain) << p->GetX() << "," << p->GetY() << "," << p->GetZ();
    }
  // Between the top at -1 and the terrain 1 + 0.1 x over [-5, 10] x [0, 10].
  EXPECT_NEAR(Measure(cap).volume, 337.5, 0.05);
  EXPECT_EQ(roadtest::ClosedOutwardFault(cap), "");
}

TEST_F(Terrain, OverlayCapEndsWhereTheTerrainDipsUnderTheGroundTop) {
  // The ground top at 2 over [0, 20] x [0, 10]; the terrain 1 + 0.1 x runs through it at x = 10. The cap
  // fills only the wedge over [10, 20] (volume 10 * 5 = 50): no inverted part where the terrain lies
  // under the top, and one closed outward shell whose top faces lie on the terrain.
  OverlayProject project;
  GroundRect(*project.m_vecDiCeng[0], 0, 0, 0, 20, 10, 2.0);
  CStratomillData model;
  Slab(project, model, 0, 0, 0, -3, 20, 10, 2);
  ASSERT_EQ(project.OverlayTerrain(&model), 1);
  const auto solids = Solids(model);
  ASSERT_EQ(solids.size(), 2u);
  const CGjDiCeng3D& cap = *solids[1];
  EXPECT_EQ(roadtest::ClosedOutwardFault(cap), "");
  EXPECT_NEAR(Measure(cap).volume, 50.0, 1e-3);
  for (const CGjTri3D* t : cap.m_vecTri) {
    const CDPoint a = t->m_pPt[0]->m_Point, b = t->m_pPt[1]->m_Point, d = t->m_pPt[2]->m_Point;
    const double nz = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
    for (const CGjPoint3D* p : t->m_pPt) {
      EXPECT_GE(p->GetX(), 10.0 - 1e-4);
      const double terrain = 1.0 + 0.1 * p->GetX();
      EXPECT_LE(p->GetZ(), terrain + 1e-4);
      EXPECT_GE(p->GetZ(), 2.0 - 1e-6);
      if (nz > 1e-9) {
        EXPECT_NEAR(p->GetZ(), terrain, 1e-4) << p->GetX() << "," << p->GetY();  // the terrain
      } else if (nz < -1e-9) {
        EXPECT_NEAR(p->GetZ(), 2.0, 1e-6) << p->GetX() << "," << p->GetY();  // the top turned down
      }
    }
  }
  // A terrain wholly under the top gives no cap.
  OverlayProject low;
  GroundRect(*low.m_vecDiCeng[0], 0, 0, 0, 10, 10, 5.0);
  CStratomillData under;
  Slab(low, under, 0, 0, 0, -3, 10, 10, 5);
  ASSERT_EQ(low.OverlayTerrain(&under), 1);
  EXPECT_EQ(Solids(under).size(), 1u);
}

TEST_F(Terrain, OverlayCapUnderAWavyTerrainHoldsTheFillOnly) {
  // A terrain on a jittered grid (its triangles in general position against the top's) swelling up to
  // 0.8 m above and below 1 + 0.01 x; the ground top a tilted plane over [2, 28] x [1, 9] in 4 x 2 cells,
  // each cut along a diagonal. The cap is one closed outward shell; its top faces lie on the terrain, and
  // its volume is the fill between the top and the terrain wherever the terrain is the higher one, summed
  // here cell by cell over a fine grid of the terrain model's own triangles.
  struct WavyProject : CAppGeoInfo {
    WavyProject() {
      m_vecDiCeng = {geotest::Stratum(1, 0, 0, "素填土")};
      std::string text;
      char line[96];
      unsigned seed = 7;
      auto jitter = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (static_cast<double>((seed >> 16) & 0x7fff) / 32767.0 - 0.5) * 0.8;
      };
      for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 10; ++j) {
          const bool edge = i == 0 || i == 20 || j == 0 || j == 10;
          const double x = -2.0 + 1.7 * i + (edge ? 0.0 : jitter()), y = -2.0 + 1.4 * j + (edge ? 0.0 : jitter());
          std::snprintf(line, sizeof line, "%.6f,%.6f,%.6f\n", x, y,
                        1.0 + 0.01 * x + 0.8 * std::sin(x / 2.3) * std::cos(y / 1.9));
          text += line;
        }
      FILE* fp = Stream(text);
      LoadTerrainPnt(fp);
      std::fclose(fp);
    }
  };
  WavyProject project;
  auto top = [](double x, double y) { return 1.05 + 0.012 * x - 0.02 * y; };
  const double gx[5] = {2, 8.5, 15, 21.5, 28}, gy[3] = {1, 5, 9};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) {
      const double c[4][2] = {{gx[i], gy[j]}, {gx[i + 1], gy[j]}, {gx[i + 1], gy[j + 1]}, {gx[i], gy[j + 1]}};
      const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
      for (const auto& t : tris) {
        CKvGeoPrism* p = new CKvGeoPrism;
        p->m_bSurface = 1;
        for (int k = 0; k < 3; ++k) {
          p->m_dCorner[k][0] = c[t[k]][0];
          p->m_dCorner[k][1] = c[t[k]][1];
          p->m_dCorner[k][2] = top(c[t[k]][0], c[t[k]][1]);
          p->m_dCorner[k][3] = -5.0;
        }
        project.m_vecDiCeng[0]->m_vecPrism.push_back(p);
      }
    }
  CStratomillData model;
  Slab(project, model, 0, 2, 1, -5, 28, 9, 1);
  ASSERT_EQ(project.OverlayTerrain(&model), 1);
  const auto solids = Solids(model);
  ASSERT_EQ(solids.size(), 2u);
  const CGjDiCeng3D& cap = *solids[1];
  EXPECT_EQ(roadtest::ClosedOutwardFault(cap), "");

  // The terrain's height from the terrain model's triangles.
  ASSERT_NE(project.m_pTerrain, nullptr);
  auto terrain = [&](double x, double y, double& z) {
    for (size_t i = 0; i < project.m_pTerrain->TriangleCount(); ++i) {
      const CGjTerrain3D& t = *project.m_pTerrain;
      const CDPoint a = t.Corner(i, 0)->m_Point, b = t.Corner(i, 1)->m_Point, c = t.Corner(i, 2)->m_Point;
      const double d = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
      const double wa = ((b.x - x) * (c.y - y) - (c.x - x) * (b.y - y)) / d;
      const double wb = ((c.x - x) * (a.y - y) - (a.x - x) * (c.y - y)) / d;
      const double wc = 1.0 - wa - wb;
      if (wa < -1e-9 || wb < -1e-9 || wc < -1e-9) continue;
      z = wa * a.z + wb * b.z + wc * c.z;
      return true;
    }
    return false;
  };
  for (const CGjTri3D* t : cap.m_vecTri) {
    const CDPoint a = t->m_pPt[0]->m_Point, b = t->m_pPt[1]->m_Point, c = t->m_pPt[2]->m_Point;
    const double nz = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    for (const CDPoint& p : {a, b, c, CDPoint((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3)}) {
      double z = 0.0;
      ASSERT_TRUE(terrain(p.x, p.y, z));
      EXPECT_LE(p.z, z + 1e-4);
      EXPECT_GE(p.z, top(p.x, p.y) - 1e-4);
      if (nz > 1e-9) {
        EXPECT_NEAR(p.z, z, 1e-4) << p.x << "," << p.y;
      }
    }
  }
  double fill = 0.0;
  const int n = 520, m = 160;
  const double cell = (26.0 / n) * (8.0 / m);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      const double x = 2.0 + 26.0 * (i + 0.5) / n, y = 1.0 + 8.0 * (j + 0.5) / m;
      double z = 0.0;
      ASSERT_TRUE(terrain(x, y, z));
      fill += std::max(0.0, z - top(x, y)) * cell;
    }
  ASSERT_GT(fill, 10.0);
  EXPECT_NEAR(roadtest::Volume(cap), fill, 2e-3 * fill);
}

TEST_F(Terrain, OverlayOfBoxesApartGivesZero) {
  OverlayProject project;
  GroundRect(*project.m_vecDiCeng[0], 0, 1000, 0, 1010, 10, 0.5);
  CStratomillData model;
  Slab(project, model, 0, 1000, 0, -5, 1010, 10, 0.5);
  EXPECT_EQ(project.OverlayTerrain(&model), 0);
  EXPECT_EQ(Solids(model).size(), 1u);
  // A terrain wholly below the model (its highest point 4.5) has nothing to cap.
  OverlayProject under;
  GroundRect(*under.m_vecDiCeng[0], 0, 0, 0, 10, 10, 20.0);
  CStratomillData high;
  Slab(under, high, 0, 0, 0, 10, 10, 10, 20);
  EXPECT_EQ(under.OverlayTerrain(&high), 0);
  EXPECT_EQ(Solids(high).size(), 1u);
}

TEST_F(Terrain, OverlayCapsAModelWhollyBelowTheTerrain) {
  // The terrain (0.5 at its lowest) lies 5 m and more above the ground top at -4.5: the boxes are apart in
  // height but not in plan, and the fill between them is the cap.
  OverlayProject project;
  GroundRect(*project.m_vecDiCeng[0], 0, 0, 0, 10, 10, -4.5);
  CStratomillData model;
  Slab(project, model, 0, 0, 0, -20, 10, 10, -4.5);
  ASSERT_EQ(project.OverlayTerrain(&model), 1);
  const auto solids = Solids(model);
  ASSERT_EQ(solids.size(), 2u);
  const Closure c = Measure(*solids[1]);
  for (double a : c.area) EXPECT_NEAR(a, 0.0, 1e-6 * c.total);
  // Between -4.5 and 1 + 0.1 x over [0, 10] x [0, 10].
  EXPECT_NEAR(c.volume, 600.0, 1e-3);
}

TEST_F(Terrain, OverlayAddsNoCapWithoutVolume) {
  // Stratum 0's ground top lies `gap` below the terrain 1 + 0.1 x; stratum 1 is 0.5 m below it elsewhere
  // and always gets its cap. A terrain on the ground top (the borehole collars) folds its cap onto itself.
  struct Case {
    double gap;
    bool cap;
  };
  for (const Case& k : {Case{0.0, false}, Case{1e-3, true}}) {
    SCOPED_TRACE(k.gap);
    OverlayProject project;
    GroundRect(*project.m_vecDiCeng[0], 0, 0, 0, 10, 10, 0.0);
    for (CKvGeoPrism* p : project.m_vecDiCeng[0]->m_vecPrism)
      for (auto& corner : p->m_dCorner) corner[2] = 1.0 + 0.1 * corner[0] - k.gap;
    GroundRect(*project.m_vecDiCeng[1], 1, 20, 0, 30, 10, 0.5);
    CStratomillData model;
    Slab(project, model, 0, 0, 0, -5, 10, 10, 1);
    Slab(project, model, 1, 20, 0, -5, 30, 10, 0.5);
    ASSERT_EQ(project.OverlayTerrain(&model), 1);
    const auto solids = Solids(model);
    ASSERT_EQ(solids.size(), k.cap ? 4u : 3u);
    if (k.cap) {
      EXPECT_NEAR(Measure(*solids[2]).volume, 100.0 * k.gap, 1e-5);
    }
    const CGjDiCeng3D& last = *solids.back();
    EXPECT_EQ(last.m_nDiCengIndex, 1);
    EXPECT_NEAR(Measure(last).volume, 100.0 * (1.0 + 2.5 - 0.5), 1e-3);
  }
}

TEST_F(Terrain, ModelFormingTriesTheOverlayOnlyWithATerrain) {
  OverlayProject project;
  project.m_bAddTerrain = 1;
  GroundRect(*project.m_vecDiCeng[0], 0, 1000, 0, 1010, 10, 0.0);
  auto overlayFailed = [&]() {
    for (const auto& box : ui.Boxes())
      if (box.text == "叠加地形面失败！") return true;
    return false;
  };
  {
    // The unlinked project's solids are refused, but the overlay is tried all the same: boxes apart.
    CStratomillData model;
    Slab(project, model, 0, 1000, 0, -5, 1010, 10, 0);
    project.FormDiCengModel(&model);
    EXPECT_TRUE(overlayFailed());
  }
  ui.ClearRecords();
  {
    // Fewer than 3 terrain points: nothing is tried.
    for (size_t i = 2; i < project.m_vecTerrain.size(); ++i) delete project.m_vecTerrain[i];
    project.m_vecTerrain.resize(2);
    CStratomillData model;
    Slab(project, model, 0, 1000, 0, -5, 1010, 10, 0);
    project.FormDiCengModel(&model);
    EXPECT_FALSE(overlayFailed());
    EXPECT_EQ(Solids(model).size(), 1u);
  }
}

}  // namespace
