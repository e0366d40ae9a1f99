// Cuts, excavations and analyses of a geological model, without a GL context:
//  - the three cutting-plane set-ups over a few extents;
//  - every excavation kind as one table: rings, end points, a solid closed edge by edge with the analytic
//    volume, also after a move and a turn (normals and bound follow); a turned hole cut out of a box;
//  - virtual boreholes (order, three crossings, a thin pair, outside, shared edges and vertices), stratum
//    volumes, cut and fill (triangle sizes, refusals, fill, cut into the second layer, off the model, a
//    display offset);
//  - the half box and the split surface of a plane cut, and the project's borehole at any point.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

#include "boreframe/data/geo_borehole.h"
#include "boreframe/model3d/hole_any.h"
#include "boreframe/tests/model3d_fixtures.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/solid_boolean.h"
#include "scenecore/tests/component_fixtures.h"
#include "scenecore/view/cad_frame_base.h"
#include "scenecore/view/matrix44.h"

namespace {

using m3test::Tri;
constexpr double kPi = 3.14159265358979323846;

class ModelCuts : public ::testing::Test {
 public:
  void SetUp() override { platform::SetUiProvider(&ui); }
  void TearDown() override { platform::SetUiProvider(nullptr); }

  /// A stratum of the project.
  int AddStratum(int zcbh) {
    CKvGeoDiCeng* s = new CKvGeoDiCeng;
    s->m_nZCBH = zcbh;
    geo.m_vecDiCeng.push_back(s);
    return static_cast<int>(geo.m_vecDiCeng.size()) - 1;
  }
  /// A stratum solid of the triangles naming the stratum index.
  CGjDiCeng3D* Solid(const std::vector<Tri>& tris, int stratum) { return Solid(model, tris, stratum); }
  CGjDiCeng3D* Solid(CStratomillData& m, const std::vector<Tri>& tris, int stratum) {
    CGjDiCeng3D* s = m.AddDiCeng3D(m3test::AddTris(m, tris));
    s->m_nDiCengIndex = stratum;
    s->m_pDiCeng = geo.GetDiCeng(stratum);
    return s;
  }
  /// Frame link with a view port whose display offset is (dx, dy).
  void LinkView(double dx, double dy) {
    view.m_dDispOffset[0] = dx, view.m_dDispOffset[1] = dy;
    frame.m_pActiveViewPort = &view;
    model.m_pFrame = &frame;
  }

  platform::CScriptedUi ui;
  CKvGeoInfoBase geo;
  CStratomillData model;
  fixtures::CountingViewPort view;
  CKvCADFrameBase frame;
};

OldType::CGeoVector V(double x, double y, double z) { return OldType::CGeoVector(x, y, z); }

std::vector<OldType::CGeoVector> Path(std::initializer_list<std::array<double, 3>> pts) {
  std::vector<OldType::CGeoVector> out;
  for (const auto& p : pts) out.push_back(V(p[0], p[1], p[2]));
  return out;
}

CGeoPolygon Polygon(std::initializer_list<std::pair<double, double>> pts) {
  CGeoPolygon p;
  for (const auto& xy : pts) p.AddVertex(CGeoVertex(xy.first, xy.second, 0.0));
  return p;
}

CGeoPolygon Square(double x0, double y0, double x1, double y1) {
  return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

/// Every face's stored normal is the unit normal of its corners, and the bound holds every vertex.
void ExpectNormalsAndBound(const CKVSBObject3D& s) {
  for (const CKVSBFace* f : s.faces) {
    const OldType::CGeoVector n = f->GetNormal();
    EXPECT_NEAR(f->normal.x, n.x, 1e-9);
    EXPECT_NEAR(f->normal.y, n.y, 1e-9);
    EXPECT_NEAR(f->normal.z, n.z, 1e-9);
  }
  for (const CKVSBVertex* v : s.vertices) {
    EXPECT_LE(s.bound.minX, v->x);
    EXPECT_GE(s.bound.maxX, v->x);
    EXPECT_LE(s.bound.minY, v->y);
    EXPECT_GE(s.bound.maxY, v->y);
    EXPECT_LE(s.bound.minZ, v->z);
    EXPECT_GE(s.bound.maxZ, v->z);
  }
}

/// Area of the regular 18-gon of radius r.
double Gon18(double r) { return 0.5 * 18 * r * r * std::sin(20.0 * kPi / 180.0); }

// ---- Cutting planes -------------------------------------------------------------------------------------

TEST_F(ModelCuts, PlaneSetUpsOverTheExtent) {
  struct Case {
    double e[6];
    std::function<void(CStratomillData&)> setUp;
    double corners[4][3];
  } cases[] = {
      {{0, 0, -30, 100, 50, 10}, [](CStratomillData& m) { m.IniPlane_ShuQie(); },
       {{-30, 25, -42}, {130, 25, -42}, {130, 25, 22}, {-30, 25, 22}}},
      {{0, 0, -30, 100, 50, 10}, [](CStratomillData& m) { m.IniPlane_PingQie(15); },
       {{-10, -5, 15}, {110, -5, 15}, {110, 55, 15}, {-10, 55, 15}}},
      {{0, 0, -30, 100, 50, 10}, [](CStratomillData& m) { m.IniAnyPlane_Qie(); },
       {{-10, -5, -34}, {110, -5, -34}, {110, 55, 14}, {-10, 55, 14}}},
      // A flat model: the upright plane has no height.
      {{-20, 10, 5, 20, 30, 5}, [](CStratomillData& m) { m.IniPlane_ShuQie(); },
       {{-32, 20, 5}, {32, 20, 5}, {32, 20, 5}, {-32, 20, 5}}},
      {{-20, 10, 5, 20, 30, 5}, [](CStratomillData& m) { m.IniAnyPlane_Qie(); },
       {{-24, 8, 5}, {24, 8, 5}, {24, 32, 5}, {-24, 32, 5}}},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    model.SetExtent(c.e[0], c.e[1], c.e[2], c.e[3], c.e[4], c.e[5]);
    c.setUp(model);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(model.m_PlaneCorner[k].x, c.corners[k][0], 1e-9) << k;
      EXPECT_NEAR(model.m_PlaneCorner[k].y, c.corners[k][1], 1e-9) << k;
      EXPECT_NEAR(model.m_PlaneCorner[k].z, c.corners[k][2], 1e-9) << k;
    }
  }
}

// ---- Excavations ----------------------------------------------------------------------------------------

TEST_F(ModelCuts, EveryExcavationIsClosedOutwardAndKeepsItsVolumeWhenMovedAndTurned) {
  struct Case {
    std::string what;
    std::function<void()> setUp;
    double volume;                           ///< analytic volume; <= 0: none expected (no solid)
    std::vector<std::array<double, 3>> ends;  ///< end points
    double tol;
  };
  const double diag = std::sqrt(100.0 * 100 + 100 * 100 + 40 * 40);
  auto bent = [&](double deg) {
    const double a = deg * kPi / 180.0;
    return std::vector<OldType::CGeoVector>{V(0, 0, 0), V(40, 0, 0), V(40 + 30 * std::cos(a), 30 * std::sin(a), 0)};
  };
  std::vector<Case> cases = {
      {"square shaft", [&] { model.IniRectHole_Qie_SX(10, -10); }, 2 * 7.07105 * 7.07105 * 33,
       {{50, 50, -10}, {50, 50, 23}}, 0.05},
      {"round shaft", [&] { model.IniRoundHole_Qie_SX(5, -10); }, Gon18(5) * 33, {{50, 50, -10}, {50, 50, 23}}, 0.05},
      {"free hole", [&] { model.IniHoleAny(2); }, Gon18(2) * diag, {{50, 50, -diag / 2}, {50, 50, diag / 2}}, 0.05},
      {"circular tunnel", [&] { model.IniHoleHor(0, 2, Path({{0, 10, 0}, {60, 10, 0}})); }, Gon18(2) * 60,
       {{0, 10, 0}, {60, 10, 0}}, 1e-6},
      {"square tunnel", [&] { model.IniHoleHor(1, 2, Path({{0, 10, 0}, {0, 70, 0}})); }, 16.0 * 60,
       {{0, 10, 0}, {0, 70, 0}}, 1e-6},
      {"slot tunnel", [&] { model.IniHoleHor(2, 1, Path({{10, 10, 0}, {40, 50, 0}})); }, 2.0 * 80 * 50,
       {{10, 10, 0}, {40, 50, 0}}, 1e-6},
      {"collinear tunnel", [&] { model.IniHoleHor(1, 2, Path({{0, 0, 0}, {20, 0, 0}, {50, 0, 0}})); }, 16.0 * 50,
       {{0, 0, 0}, {20, 0, 0}, {50, 0, 0}}, 1e-6},
      {"unknown tunnel kind", [&] { model.IniHoleHor(3, 2, Path({{0, 0, 0}, {20, 0, 0}})); }, 0, {{0, 0, 0}, {20, 0, 0}}, 0},
      {"pit counter-clockwise", [&] { model.IniJiKeng(Square(10, 20, 30, 50), -5); }, 600.0 * 28,
       {{20, 35, -5}, {20, 35, 23}}, 1e-3},
      {"pit clockwise", [&] { model.IniJiKeng(Polygon({{10, 20}, {10, 50}, {30, 50}, {30, 20}}), -5); }, 600.0 * 28,
       {{20, 35, -5}, {20, 35, 23}}, 1e-3},
      {"pit L-shaped", [&] { model.IniJiKeng(Polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}), 0); },
       300.0 * 23, {{10, 10, 0}, {10, 10, 23}}, 1e-3},
  };
  for (double deg : {30.0, 60.0, 90.0, 135.0}) {
    // A level bend keeps the full section on both legs: volume = section x centre line.
    cases.push_back({"bent tunnel " + std::to_string(deg), [&, deg] { model.IniHoleHor(1, 2, bent(deg)); },
                     16.0 * 70, {}, 1e-6});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.SetExtent(0, 0, -20, 100, 100, 20);
    c.setUp();
    ASSERT_NE(model.m_pHoleAny, nullptr);
    if (!c.ends.empty()) {
      ASSERT_EQ(model.m_pHoleAny->m_EndPoints.size(), c.ends.size());
      for (size_t k = 0; k < c.ends.size(); ++k) {
        EXPECT_NEAR(model.m_pHoleAny->m_EndPoints[k]->x, c.ends[k][0], 1e-4);
        EXPECT_NEAR(model.m_pHoleAny->m_EndPoints[k]->y, c.ends[k][1], 1e-4);
        EXPECT_NEAR(model.m_pHoleAny->m_EndPoints[k]->z, c.ends[k][2], 1e-4);
      }
    }
    if (c.volume <= 0) {
      EXPECT_EQ(model.m_pHoleAny->m_pSolid, nullptr);
      continue;
    }
    ASSERT_NE(model.m_pHoleAny->m_pSolid, nullptr);
    const CKVSBObject3D& s = *model.m_pHoleAny->m_pSolid;
    EXPECT_EQ(s.IsClosed(), 1);
    EXPECT_NEAR(m3test::Volume(s), c.volume, c.tol * c.volume + 1e-6);
    ExpectNormalsAndBound(s);
    // A turn of 30 degrees about a slanted axis and a move: still closed, outward, same volume.
    CKvMatrix44 m;
    m.Rotate(V(50, 50, 0), V(1, 0.5, 0.2), kPi / 6);
    m.Translate(V(500, -300, 40));
    CGeoVertex before;
    model.GetHoleAnyCenter(before);
    model.ApplyMatrixToHoleAny(m);
    const CKVSBObject3D& t = *model.m_pHoleAny->m_pSolid;
    EXPECT_EQ(t.IsClosed(), 1);
    EXPECT_NEAR(m3test::Volume(t), c.volume, c.tol * c.volume + 1e-6);
    ExpectNormalsAndBound(t);
    CGeoVertex after;
    model.GetHoleAnyCenter(after);
    OldType::CGeoVector expect(before);
    m.ApplyMatrixToPoint(expect);
    EXPECT_NEAR(after.Distance(expect), 0.0, 1e-6);
  }
}

TEST_F(ModelCuts, ExcavationRingsAndSpecialPaths) {
  model.SetExtent(0, 0, -20, 100, 100, 20);
  model.IniRectHole_Qie_SX(10, -10);
  ASSERT_EQ(model.m_pHoleAny->GetVertexCount(), 4);
  const double r = 7.07105;
  const double ring[4][2] = {{50 - r, 50}, {50, 50 + r}, {50 + r, 50}, {50, 50 - r}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(model.m_pHoleAny->GetVertex(k).x, ring[k][0], 1e-5);
    EXPECT_NEAR(model.m_pHoleAny->GetVertex(k).y, ring[k][1], 1e-5);
    EXPECT_NEAR(model.m_pHoleAny->GetVertex(k).z, 23.0, 1e-6);
  }
  model.IniHoleAny(3);
  EXPECT_EQ(model.m_pHoleAny->GetVertexCount(), 18);
  CGeoVertex c(-1.0, -1.0, -1.0);
  model.GetHoleAnyCenter(c);
  EXPECT_NEAR(c.Distance(CGeoVertex(50.0, 50.0, 0.0)), 0.0, 1e-4);
  EXPECT_EQ(model.IsHoleInBox(OldType::CKvBox3D()), 1);

  // The collinear tunnel's middle ring is the first ring moved by the first segment.
  model.IniHoleHor(0, 2, Path({{0, 0, 0}, {20, 0, 0}, {50, 0, 0}}));
  ASSERT_EQ(model.m_pHoleAny->GetVertexCount(), 18);
  EXPECT_NEAR(model.m_pHoleAny->GetVertex(0).y, -2.0, 1e-12);  // (0, -a cos 0, a sin 0) from the start
  int atMiddle = 0;
  for (const CKVSBVertex* v : model.m_pHoleAny->m_pSolid->vertices) atMiddle += std::fabs(v->x - 20) < 1e-9 ? 1 : 0;
  EXPECT_EQ(atMiddle, 18);

  // A bend of 90 degrees: the middle ring lies on the bisector and is sqrt(2) wider.
  model.IniHoleHor(1, 1, Path({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
  double widest = 0.0;
  for (const CKVSBVertex* v : model.m_pHoleAny->m_pSolid->vertices)
    if (std::fabs((v->x - 10) + (v->y - 0)) < 1e-9) widest = std::max(widest, std::hypot(v->x - 10, v->y));
  EXPECT_NEAR(widest, std::sqrt(2.0), 1e-9);

  // One path point: the old excavation is gone and none is made.
  model.IniHoleHor(0, 2, Path({{0, 0, 0}}));
  EXPECT_EQ(model.m_pHoleAny, nullptr);
  model.IniHoleAny(1);
  model.IniJiKeng(Polygon({{0, 0}, {1, 1}}), 0);  // no area: no pit
  EXPECT_EQ(model.m_pHoleAny, nullptr);
  model.ApplyMatrixToHoleAny(CKvMatrix44());  // nothing to move
}

TEST_F(ModelCuts, PitPolygonsComeInWorldCoordinates) {
  model.SetExtent(0, 0, -20, 100, 100, 20);
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "view port offset" : "no frame link");
    const double dx = linked ? 1000.0 : 0.0, dy = linked ? 2000.0 : 0.0;
    if (linked) LinkView(dx, dy);
    CGeoPolygon world = Square(10 + dx, 20 + dy, 30 + dx, 50 + dy);
    model.IniJiKeng(world, -5);
    EXPECT_EQ(world.GetVertex(0).x, 10 + dx);  // the caller's polygon is not changed
    ASSERT_NE(model.m_pHoleAny, nullptr);
    EXPECT_NEAR(model.m_pHoleAny->m_EndPoints[0]->x, 20, 1e-4);
    EXPECT_NEAR(model.m_pHoleAny->m_EndPoints[0]->y, 35, 1e-4);
    ASSERT_EQ(model.m_pHoleAny->GetVertexCount(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(model.m_pHoleAny->GetVertex(k).z, -5.0);
    const CKVSBBound& b = model.m_pHoleAny->m_pSolid->bound;
    EXPECT_NEAR(b.minX, 10, 1e-4);
    EXPECT_NEAR(b.maxY, 50, 1e-4);
  }
}

TEST_F(ModelCuts, ATurnedHoleCutOutOfABoxLeavesTheAnalyticVolume) {
  model.SetExtent(0, 0, -20, 100, 100, 20);
  model.IniHoleAny(5);
  CKvMatrix44 m;
  m.Rotate(V(50, 50, 0), V(1, 0, 0), kPi / 6);
  model.ApplyMatrixToHoleAny(m);
  CKVSBObject3D box;
  OldType::CKvBox3D b;
  b.xmin = 0, b.ymin = 0, b.zmin = -20, b.xmax = 100, b.ymax = 100, b.zmax = 20;
  geo.Box3DToKVSBObject3D(b, box);
  CKVSBObject3D* hole = model.m_pHoleAny->m_pSolid->Clone();
  OldType::CKvSolidBoolean boolean(&box, hole);
  EXPECT_EQ(boolean.Diference_A_And_B(), 1);
  ASSERT_TRUE(boolean.GetResult()->IsValid());
  // The slanted prism through the slab: its section times its length between the slab's faces.
  const double removed = Gon18(5) * 40.0 / std::cos(kPi / 6);
  EXPECT_NEAR(m3test::Volume(*boolean.GetResult()), 400000.0 - removed, 0.05);
  delete hole;
}

// ---- Virtual borehole -----------------------------------------------------------------------------------

/// A box whose top and bottom are fans of four triangles around their centres: a line through the
/// centre passes the shared vertex of four faces.
std::vector<Tri> FanBox(double x0, double y0, double z0, double x1, double y1, double z1) {
  std::vector<Tri> tris = m3test::BoxTris(x0, y0, z0, x1, y1, z1);
  std::vector<Tri> out;
  for (size_t i = 0; i < tris.size(); ++i) {
    const bool flat = std::fabs(tris[i][0].z - tris[i][1].z) < 1e-12 && std::fabs(tris[i][1].z - tris[i][2].z) < 1e-12;
    if (!flat) out.push_back(tris[i]);
  }
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const CDPoint ring[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  for (int k = 0; k < 4; ++k) {
    CDPoint a = ring[k], b = ring[(k + 1) % 4];
    a.z = b.z = z1;
    out.push_back({CDPoint(cx, cy, z1), a, b});
    a.z = b.z = z0;
    out.push_back({CDPoint(cx, cy, z0), b, a});
  }
  return out;
}

TEST_F(ModelCuts, VirtualBoreholes) {
  struct Case {
    std::string what;
    std::function<void(ModelCuts&, CStratomillData&)> build;
    double x, y;
    double collar;
    std::vector<std::array<double, 3>> layers;  ///< stratum index, bottom, top
  };
  const std::vector<Case> cases = {
      {"two strata, upper solid first",
       [](ModelCuts& t, CStratomillData& m) {
         t.Solid(m, m3test::BoxTris(0, 0, 20, 10, 10, 25), 1);
         t.Solid(m, m3test::BoxTris(0, 0, 10, 10, 10, 20), 0);
       },
       3.3, 4.4, 25, {{1, 20, 25}, {0, 10, 20}}},
      {"two strata, lower solid first",
       [](ModelCuts& t, CStratomillData& m) {
         t.Solid(m, m3test::BoxTris(0, 0, 10, 10, 10, 20), 0);
         t.Solid(m, m3test::BoxTris(0, 0, 20, 10, 10, 25), 1);
       },
       3.3, 4.4, 25, {{1, 20, 25}, {0, 10, 20}}},
      {"three crossings: the lowest two make the layer",
       [](ModelCuts& t, CStratomillData& m) {
         std::vector<Tri> tris = m3test::BoxTris(0, 0, 0, 10, 10, 10);
         tris.push_back({CDPoint(1, 1, 5), CDPoint(9, 1, 5), CDPoint(5, 9, 5)});
         t.Solid(m, tris, 0);
       },
       5, 4, 5, {{0, 0, 5}}},
      {"a thin pair adds no layer but sets the collar",
       [](ModelCuts& t, CStratomillData& m) {
         t.Solid(m, m3test::BoxTris(0, 0, 0, 10, 10, 2), 0);
         t.Solid(m, m3test::BoxTris(0, 0, 7, 10, 10, 7.000005), 1);
       },
       3.3, 4.4, 7.000005, {{0, 0, 2}}},
      {"outside every solid", [](ModelCuts& t, CStratomillData& m) { t.Solid(m, m3test::BoxTris(0, 0, 0, 10, 10, 2), 0); }, 50, 50, DBL_MIN,
       {}},
      {"through the shared diagonal of the top and the bottom",
       [](ModelCuts& t, CStratomillData& m) { t.Solid(m, m3test::BoxTris(0, 0, -4, 10, 10, 3), 0); }, 3, 3, 3, {{0, -4, 3}}},
      {"through the shared vertex of four faces", [](ModelCuts& t, CStratomillData& m) { t.Solid(m, FanBox(0, 0, -4, 10, 10, 3), 2); }, 5, 5,
       3, {{2, -4, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStratomillData fresh;
    AddStratum(1), AddStratum(2), AddStratum(3);
    c.build(*this, fresh);
    CKvGeoZuanKong zk;
    fresh.GetVirtualZK(c.x, c.y, &zk);
    EXPECT_EQ(zk.m_dX, c.x);
    EXPECT_EQ(zk.m_dY, c.y);
    EXPECT_NEAR(zk.m_dLevel, c.collar, 1e-9);
    ASSERT_EQ(zk.m_vecDC.size(), c.layers.size());
    for (size_t k = 0; k < c.layers.size(); ++k) {
      EXPECT_EQ(zk.m_vecDC[k]->m_nDiCengIndex, static_cast<int>(c.layers[k][0]));
      EXPECT_NEAR(zk.m_vecDC[k]->m_dBottom, c.layers[k][1], 1e-9);
      EXPECT_NEAR(zk.m_vecDC[k]->m_dTop, c.layers[k][2], 1e-9);
    }
    geo.ClearDiCeng();
  }
}

TEST_F(ModelCuts, StratumVolumesSumTheSolidsOfEachStratum) {
  AddStratum(1), AddStratum(2);
  geo.m_vecDiCeng[0]->m_dVolume = 77;
  Solid(m3test::BoxTris(0, 0, 0, 10, 10, 1), 0);
  Solid(m3test::BoxTris(20, 0, 0, 25, 10, 1), 0);
  Solid(m3test::BoxTris(0, 20, 0, 2, 22, 2), 1);
  Solid(m3test::BoxTris(50, 50, 0, 60, 60, 10), 7);  // names no stratum
  model.CalModelVolumn(&geo);
  EXPECT_NEAR(geo.m_vecDiCeng[0]->m_dVolume, 150.0, 1e-9);
  EXPECT_NEAR(geo.m_vecDiCeng[1]->m_dVolume, 8.0, 1e-9);
  ASSERT_FALSE(ui.Events().empty());
  EXPECT_EQ(ui.Events()[0].kind, platform::CScriptedUi::kProgressBegin);
  EXPECT_EQ(ui.Events()[0].upper, 5);
  model.CalModelVolumn(nullptr);  // no project: nothing
}

// ---- Cut and fill ---------------------------------------------------------------------------------------

TEST_F(ModelCuts, CutAndFill) {
  AddStratum(1), AddStratum(2);
  Solid(m3test::BoxTris(0, 0, -2, 100, 100, 0), 0);
  Solid(m3test::BoxTris(0, 0, -10, 100, 100, -2), 1);
  struct Case {
    std::string what;
    CGeoPolygon polygon;
    double h;
    double dx, dy;  ///< display offset (0: no frame link)
    double fill, cut0, cut1, tol;
  };
  const std::vector<Case> cases = {
      {"fill only", Square(20, 20, 40, 40), 5, 0, 0, 2000, 0, 0, 1e-6},
      {"design level inside the second layer", Square(20, 20, 40, 40), -5, 0, 0, 0, 800, 1200, 1e-6},
      {"partly off the model", Square(90, 20, 110, 40), 5, 0, 0, 1000, 0, 0, 150},
      {"display offset", Square(1020, 2020, 1040, 2040), 5, 1000, 2000, 2000, 0, 0, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.dx != 0 || c.dy != 0) LinkView(c.dx, c.dy);
    for (CKvGeoDiCeng* s : geo.m_vecDiCeng) s->m_dVolume = 0;
    EXPECT_NEAR(model.CalTianWaFang(&geo, c.polygon, c.h), c.fill, c.tol);
    EXPECT_NEAR(geo.m_vecDiCeng[0]->m_dVolume, c.cut0, c.tol);
    EXPECT_NEAR(geo.m_vecDiCeng[1]->m_dVolume, c.cut1, c.tol);
    EXPECT_EQ(geo.m_nChaZhiDensity, 100);
  }
}

TEST_F(ModelCuts, CutAndFillTriangleSizes) {
  Solid(m3test::BoxTris(-1000, -1000, -1, 2000, 2000, 0), 0);
  AddStratum(1);
  struct Case {
    std::string what;
    double side;
    int density;       ///< after the call
    int minTriangles;  ///< area / (2 L^2) at least
  };
  const Case cases[] = {
      {"area 100: L 1, area limit 2", 10, 100, 50},
      {"area 0.5: L held at 0.5", std::sqrt(0.5), 100, 1},
      {"area 1e6: density raised to 401, L 70", 1000, 401, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    geo.m_nChaZhiDensity = 100;
    ui.ClearRecords();
    model.CalTianWaFang(&geo, Square(0, 0, c.side, c.side), 1.0);
    EXPECT_EQ(geo.m_nChaZhiDensity, c.density);
    ASSERT_FALSE(ui.Events().empty());
    const auto& begin = ui.Events()[0];
    EXPECT_EQ(begin.kind, platform::CScriptedUi::kProgressBegin);
    EXPECT_GE(begin.upper - 1, c.minTriangles);
  }
  // Too small to level: 0, nothing shown.
  ui.ClearRecords();
  EXPECT_EQ(model.CalTianWaFang(&geo, Square(0, 0, 0.03, 0.03), 1.0), 0.0);
  EXPECT_TRUE(ui.Events().empty());
  // An outline that passes one corner twice is refused by the triangulation.
  EXPECT_EQ(model.CalTianWaFang(&geo, Polygon({{0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}), 1.0), -1.0);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_STREQ(ui.Boxes()[0].text, "剖分失败！");
  // The density levelling raises is one a model build takes: an area needing one past the build's bound
  // (2498 square units a triangle: 2498 x 10000 needs the bound itself), or more than an int holds (from
  // 5.4e12), is refused the same way, and so is a project density past the bound; the density is untouched.
  const int bound = CKvGeoInfoBase::kMaxChaZhiDensity;
  ASSERT_EQ(bound, 10000);
  ui.ClearRecords();
  geo.m_nChaZhiDensity = 100;
  EXPECT_GE(model.CalTianWaFang(&geo, Polygon({{0, 0}, {2498, 0}, {2498, 10000}, {0, 10000}}), 1.0), 0.0);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(geo.m_nChaZhiDensity, bound);
  struct Refused {
    const char* what;
    CGeoPolygon polygon;
    int density;
  };
  const Refused refused[] = {
      {"raised one past the bound", Polygon({{0, 0}, {2498, 0}, {2498, 10000.5}, {0, 10000.5}}), 100},
      {"raised past an int", Square(0, 0, 1e7, 1e7), 100},
      {"project density past the bound", Square(0, 0, 10, 10), bound + 1},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    ui.ClearRecords();
    geo.m_nChaZhiDensity = r.density;
    EXPECT_EQ(model.CalTianWaFang(&geo, r.polygon, 1.0), -1.0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_STREQ(ui.Boxes()[0].text, "剖分失败！");
    EXPECT_EQ(geo.m_nChaZhiDensity, r.density);
  }
  geo.m_nChaZhiDensity = bound;
  ui.ClearRecords();
  EXPECT_GE(model.CalTianWaFang(&geo, Square(0, 0, 10, 10), 1.0), 0.0);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(model.CalTianWaFang(nullptr, Square(0, 0, 10, 10), 1.0), 0.0);
}

// ---- Cutting by a plane -----------------------------------------------------------------------------------

TEST_F(ModelCuts, HalfBoxesCloseOnTheSecondSideAndSplitTheirSolid) {
  AddStratum(1);
  // Long enough that the caps' outline edges are divided (beyond 80 units): the sides must be broken there.
  CGjDiCeng3D* dc = Solid(m3test::BoxTris(0, 0, -20, 300, 50, 0), 0);
  struct Case {
    std::string what;
    OldType::CGeoVector n;
    CGeoVertex p;
    double boxVolume;  ///< of the half box; < 0: not checked
  };
  const Case cases[] = {
      {"upright", V(0, 1, 0), CGeoVertex(150.0, 25.0, -10.0), 320.0 * 35 * 40},
      {"horizontal", V(0, 0, 1), CGeoVertex(150.0, 25.0, -10.0), 320.0 * 70 * 20},
      {"inclined", V(1, 0, 1), CGeoVertex(150.0, 25.0, -10.0), 320.0 * 70 * 40 / 2},
      {"free", V(0.3, -0.5, 0.8), CGeoVertex(40.0, 20.0, -12.0), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OldType::CGeoVector n = c.n;
    CGeoVertex p = c.p;
    CKVSBObject3D box;
    geo.FormBox(dc, &box, n, p);
    ASSERT_TRUE(box.IsValid());
    EXPECT_EQ(box.IsClosed(), 1);
    OldType::CGeoVector unit = n;
    unit.Normalize();
    for (const CKVSBVertex* v : box.vertices) EXPECT_LE(OldType::CGeoVector(v->position - p) * unit, 1e-6);
    if (c.boxVolume > 0) {
      EXPECT_NEAR(m3test::Volume(box), c.boxVolume, 1e-6 * c.boxVolume);
    }
    EXPECT_GT(m3test::Volume(box), 0.0);
    // The stratum solid less its half box and within it make up the solid.
    CKVSBObject3D a;
    geo.GeoDiCengToKVSBObject3D(*dc, a);
    OldType::CKvSolidBoolean boolean(&a, &box);
    ASSERT_EQ(boolean.Diference_A_And_B(), 1);
    const double outside = m3test::Volume(*boolean.GetResult());
    ASSERT_EQ(boolean.Intersect_A_And_B(), 1);
    const double inside = m3test::Volume(*boolean.GetResult());
    EXPECT_GT(outside, 0.0);
    EXPECT_GT(inside, 0.0);
    EXPECT_NEAR(outside + inside, 300000.0, 1e-3);
  }
  // A plane beyond the box: all of it or nothing; no direction: nothing.
  OldType::CGeoVector up = V(0, 0, 1), down = V(0, 0, -1), none = V(0, 0, 0);
  CGeoVertex high(0.0, 0.0, 1000.0);
  CKVSBObject3D whole, empty, refused;
  geo.FormBox(dc, &whole, up, high);
  geo.FormBox(dc, &empty, down, high);
  geo.FormBox(dc, &refused, none, high);
  EXPECT_NEAR(m3test::Volume(whole), 320.0 * 70 * 40, 1e-6);
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(refused.IsValid());
}

TEST_F(ModelCuts, SurfacesSplitOnTheSameSidesAsTheHalfBox) {
  // A terrain-like surface over [0, 100] x [0, 100] on a 10 x 10 grid.
  auto height = [](double x, double y) { return 5.0 * std::sin(x / 17.0) + 3.0 * std::cos(y / 11.0); };
  std::vector<Tri> tris;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const double x0 = i * 10, y0 = j * 10, x1 = x0 + 10, y1 = y0 + 10;
      const CDPoint a(x0, y0, height(x0, y0)), b(x1, y0, height(x1, y0)), c(x1, y1, height(x1, y1)),
          d(x0, y1, height(x0, y1));
      tris.push_back({a, b, c});
      tris.push_back({a, c, d});
    }
  std::vector<CGjTri3D*> members = m3test::AddTris(model, tris);
  CGjTriMesh* surface = model.AddTriMesh(members, {});
  AddStratum(1);
  CGjDiCeng3D* dc = Solid(m3test::BoxTris(0, 0, -20, 100, 100, 0), 0);
  auto planArea = [](const std::vector<tagGeoTri*>& l) {
    double s = 0;
    for (const tagGeoTri* t : l) s += std::fabs(0.5 * ((t->x[1] - t->x[0]) * (t->y[2] - t->y[0]) -
                                                       (t->x[2] - t->x[0]) * (t->y[1] - t->y[0])));
    return s;
  };
  OldType::CGeoVector n = V(1, 0.2, 0);
  CGeoVertex p(47.0, 50.0, 0.0);
  std::vector<tagGeoTri*> first, second;
  geo.CutQuMianByPlane(surface, n, p, first, second);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NEAR(planArea(first) + planArea(second), 10000.0, 1e-6);
  for (const tagGeoTri* t : first)
    for (int k = 0; k < 3; ++k) EXPECT_GE(OldType::CGeoVector(CGeoVertex(t->x[k], t->y[k], t->z[k]) - p) * n, -1e-6);
  for (const tagGeoTri* t : second)
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(OldType::CGeoVector(CGeoVertex(t->x[k], t->y[k], t->z[k]) - p) * n, 1e-6);
      EXPECT_EQ(t->nMark, 0);
      EXPECT_EQ(t->v[k], 0.0);
    }
  // The half box of the same plane lies where the second list lies.
  CKVSBObject3D box;
  geo.FormBox(dc, &box, n, p);
  ASSERT_TRUE(box.IsValid());
  for (const CKVSBVertex* v : box.vertices) EXPECT_LE(OldType::CGeoVector(v->position - p) * n, 1e-6);
  m3test::FreeGeoTris(first), m3test::FreeGeoTris(second);

  // A plane that misses the surface leaves it whole in one list.
  OldType::CGeoVector up = V(0, 0, 1);
  CGeoVertex high(0.0, 0.0, 500.0);
  geo.CutQuMianByPlane(surface, up, high, first, second);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second.size(), 200u);
  m3test::FreeGeoTris(first), m3test::FreeGeoTris(second);
  geo.CutQuMianByPlane(nullptr, up, high, first, second);
  EXPECT_TRUE(first.empty() && second.empty());
}

// ---- The project's borehole at a point --------------------------------------------------------------------

TEST_F(ModelCuts, BoreholeAtAnyPoint) {
  AddStratum(1);
  Solid(m3test::BoxTris(0, 0, -8, 100, 100, 1), 0);
  geo.m_cOutline = Square(0, 0, 100, 100);
  for (auto xy : {std::pair<double, double>{10, 10}, {90, 90}}) {
    CKvGeoZuanKong* zk = new CKvGeoZuanKong;
    zk->m_dX = xy.first, zk->m_dY = xy.second, zk->m_dLevel = 2;
    zk->m_strName = xy.first < 50 ? "A" : "B";
    CKvGeoZuanKongDC* dc = new CKvGeoZuanKongDC;
    dc->m_nDiCengIndex = 0;
    dc->m_dBottom = -6;
    zk->m_vecDC.push_back(dc);
    geo.m_vecZuanKong.push_back(zk);
  }
  std::unique_ptr<CKvGeoZuanKong> near(geo.GetZuanKong(&model, 10.0005, 10));
  ASSERT_NE(near, nullptr);
  EXPECT_STREQ(near->m_strName, "A");
  EXPECT_EQ(near->m_vecMainDC.size(), 1u);  // lists rebuilt
  EXPECT_NE(near.get(), geo.m_vecZuanKong[0]);

  std::unique_ptr<CKvGeoZuanKong> inside(geo.GetZuanKong(&model, 40, 60));
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->m_dX, 40);
  EXPECT_DOUBLE_EQ(inside->m_dLevel, 1.0);
  ASSERT_EQ(inside->m_vecDC.size(), 1u);
  EXPECT_DOUBLE_EQ(inside->m_vecDC[0]->m_dBottom, -8.0);

  // Outside: the nearest borehole, the earlier one on a tie (both 60 and 140 away on either axis).
  std::unique_ptr<CKvGeoZuanKong> outside(geo.GetZuanKong(&model, -50, 150));
  ASSERT_NE(outside, nullptr);
  EXPECT_STREQ(outside->m_strName, "A");
  EXPECT_TRUE(outside->m_vecMainDC.empty());
  std::unique_ptr<CKvGeoZuanKong> beyond(geo.GetZuanKong(&model, 200, 190));
  EXPECT_STREQ(beyond->m_strName, "B");

  // Without a model, inside: the nearest borehole instead of a virtual one.
  std::unique_ptr<CKvGeoZuanKong> noModel(geo.GetZuanKong(nullptr, 80, 70));
  ASSERT_NE(noModel, nullptr);
  EXPECT_STREQ(noModel->m_strName, "B");

  geo.ClearZuanKong();
  EXPECT_EQ(geo.GetZuanKong(&model, 500, 500), nullptr);
  EXPECT_EQ(geo.GetZuanKong(nullptr, 50, 50), nullptr);
  std::unique_ptr<CKvGeoZuanKong> virt(geo.GetZuanKong(&model, 50, 50));
  ASSERT_NE(virt, nullptr);
  EXPECT_EQ(virt->m_vecDC.size(), 1u);
}

}  // namespace
