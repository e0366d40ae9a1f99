// Stratum bodies between their three forms (body triangles, stratum solids, boolean solids), the box
// solid, and the two stratum booleans: A is replaced only by a valid, non-empty result, B never changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/tests/model3d_fixtures.h"
#include "boreframe/tests/model_checker.h"
#include "platform/core/ui_provider.h"
#include "scenecore/components/box3d.h"

namespace {

using m3test::BoxTris;
using m3test::FreeGeoTris;
using m3test::GeoTris;
using m3test::Volume;

/// The coordinates of body triangles, for comparing a list before and after.
std::vector<double> Coordinates(const std::vector<tagGeoTri*>& tris) {
  std::vector<double> out;
  for (const tagGeoTri* t : tris)
    for (int i = 0; i < 3; ++i) out.insert(out.end(), {t->x[i], t->y[i], t->z[i], t->v[i], double(t->nMark)});
  return out;
}

TEST(StratumConversions, BodyTrianglesToSolidAndBack) {
  CKvGeoInfoBase geo;
  std::vector<tagGeoTri*> tris = GeoTris(BoxTris(0, 0, 0, 2, 1, 1));
  tris.push_back(nullptr);
  tagGeoTri* flat = new tagGeoTri;  // all corners at the origin: refused as a face
  tris.push_back(flat);
  CKVSBObject3D solid;
  geo.TriAryToKVSBObject3D(tris, solid);
  ASSERT_EQ(solid.faces.size(), 12u);
  EXPECT_EQ(solid.IsClosed(), 1);
  EXPECT_NEAR(Volume(solid), 2.0, 1e-12);
  // The last face's corners carry its triangle's values.
  EXPECT_EQ(solid.faces.back()->v1->value, 1.0);
  EXPECT_EQ(solid.faces.back()->v3->value, 3.0);
  std::vector<tagGeoTri*> back = GeoTris(BoxTris(5, 5, 5, 6, 6, 6));
  geo.KVSBObject3DToTriAry(solid, back);
  ASSERT_EQ(back.size(), 12u);
  EXPECT_NEAR(Volume(back), 2.0, 1e-12);
  for (const tagGeoTri* t : back) EXPECT_EQ(t->nMark, 0);
  EXPECT_EQ(back.back()->v[2], 3.0);
  tris.pop_back();
  tris.pop_back();
  delete flat;
  FreeGeoTris(tris);
  FreeGeoTris(back);
}

TEST(StratumConversions, StratumSolidToSolidAndBackRoundsToSinglePrecision) {
  platform::CScriptedUi ui;
  platform::SetUiProvider(&ui);
  CKvGeoInfoBase geo;
  CStratomillData model;
  const double x0 = 1234.567891, y0 = 0.1, z0 = -7.3;
  CGjDiCeng3D* s = model.AddDiCeng3D(m3test::AddTris(model, BoxTris(x0, y0, z0, x0 + 2, y0 + 1, z0 + 3)));
  CKVSBObject3D solid;
  geo.GeoDiCengToKVSBObject3D(*s, solid);
  ASSERT_EQ(solid.faces.size(), 12u);
  EXPECT_NEAR(Volume(solid), 6.0, 1e-6);
  const int before = model.m_mapGouJian[scenecore::kTypePoint].GetCount();
  CGjDiCeng3D* r = geo.KVSBObject3DToGeoDiCeng(solid, &model, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->get_Gjlx(), kTypeDiCeng3D);
  EXPECT_EQ(r->m_vecTri.size(), 12u);
  EXPECT_EQ(model.m_mapGouJian[scenecore::kTypePoint].GetCount(), before + 8);  // rounded corners are new points
  const CGjPoint3D* p = r->m_vecTri[0]->GetPt(0);
  for (double c : {p->GetX(), p->GetY(), p->GetZ()}) EXPECT_EQ(c, double(float(c)));
  EXPECT_NEAR(p->GetX(), x0, 1e-3);
  CGjDiCeng3D* body = geo.KVSBObject3DToGeoDiCeng(solid, &model, 1);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->get_Gjlx(), kTypeJiChu3D);
  EXPECT_NE(dynamic_cast<CGjJiChu3D*>(body), nullptr);
  EXPECT_EQ(model.m_mapGouJian[scenecore::kTypePoint].GetCount(), before + 8);  // shared with the first copy
  EXPECT_EQ(geo.KVSBObject3DToGeoDiCeng(solid, nullptr, 0), nullptr);
  platform::SetUiProvider(nullptr);
}

TEST(StratumConversions, BoxSolidIsClosedAndOutward) {
  CKvGeoInfoBase geo;
  OldType::CKvBox3D box;
  box.xmin = -1, box.ymin = 2, box.zmin = 3, box.xmax = 4, box.ymax = 5, box.zmax = 10;
  CKVSBObject3D solid;
  geo.Box3DToKVSBObject3D(box, solid);
  EXPECT_EQ(solid.faces.size(), 12u);
  EXPECT_EQ(solid.vertices.size(), 8u);
  EXPECT_EQ(solid.IsClosed(), 1);
  EXPECT_NEAR(Volume(solid), 5 * 3 * 7, 1e-9);
  for (const CKVSBFace* f : solid.faces) {
    // Every normal points away from the centre.
    const double cx = (f->v1->x + f->v2->x + f->v3->x) / 3 - 1.5, cy = (f->v1->y + f->v2->y + f->v3->y) / 3 - 3.5,
                 cz = (f->v1->z + f->v2->z + f->v3->z) / 3 - 6.5;
    EXPECT_GT(cx * f->normal.x + cy * f->normal.y + cz * f->normal.z, 0.0);
  }
}

TEST(StratumBooleans, DifferenceAndUnionTable) {
  struct Pair {
    const char* what;
    std::vector<m3test::Tri> a, b;
    int subResult;
    double subVolume;
    int plusResult;
    double plusVolume;
  } cases[] = {
      {"disjoint", BoxTris(0, 0, 0, 2, 2, 2), BoxTris(5, 5, 5, 6, 6, 6), 1, 8.0, 1, 9.0},
      {"overlapping", BoxTris(0, 0, 0, 2, 2, 2), BoxTris(1, 1, 1, 3, 3, 3), 1, 7.0, 1, 15.0},
      {"B encloses A", BoxTris(1, 1, 1, 2, 2, 2), BoxTris(0, 0, 0, 3, 3, 3), 0, 1.0, 1, 27.0},
      {"B inside A", BoxTris(0, 0, 0, 3, 3, 3), BoxTris(1, 1, 1, 2, 2, 2), 1, 26.0, 1, 27.0},
  };
  CKvGeoInfoBase geo;
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.what);
    for (int op = 0; op < 2; ++op) {
      SCOPED_TRACE(op == 0 ? "ZhuSubYa" : "ZhuPlusZhu");
      std::vector<tagGeoTri*> a = GeoTris(c.a), b = GeoTris(c.b);
      const std::vector<double> a0 = Coordinates(a), b0 = Coordinates(b);
      const int result = op == 0 ? geo.ZhuSubYa(a, b) : geo.ZhuPlusZhu(a, b);
      EXPECT_EQ(result, op == 0 ? c.subResult : c.plusResult);
      EXPECT_NEAR(Volume(a), op == 0 ? c.subVolume : c.plusVolume, 1e-9);
      EXPECT_EQ(Coordinates(b), b0);
      if (result == 1) {
        // Replaced: the given triangles were marked 2, the result's are new (mark 0). Their addresses
        // prove nothing, since the allocator may hand a freed triangle's address to a new one.
        for (const tagGeoTri* t : a) EXPECT_EQ(t->nMark, 0);
      } else {
        EXPECT_EQ(Coordinates(a), a0);
      }
      FreeGeoTris(a);
      FreeGeoTris(b);
    }
  }
}

// A wall of a stratum body between two boreholes of the synthetic road site, and the slanted tops and
// bottoms of its sub body that run into it (cut out of the operands of a runaway subtraction).
const double kSiteWall[][9] = {
    {301.8149261435111, 115.62045125051444, 27.038561643625975, 301.8149261435111, 115.62045125051444, 4.550852159007095, 265.48616090181577, 92.10603027259876, 4.550852159007095},
    {301.8149261435111, 115.62045125051444, 27.038561643625975, 265.48616090181577, 92.10603027259876, 4.550852159007095, 265.48616090181577, 92.10603027259876, 22.15174420346887},
    {265.48616090181577, 92.10603027259876, 22.15174420346887, 265.48616090181577, 92.10603027259876, 4.92265780525533, 301.8149261435111, 115.62045125051444, 4.839426654002798},
    {265.48616090181577, 92.10603027259876, 22.15174420346887, 301.8149261435111, 115.62045125051444, 4.839426654002798, 301.8149261435111, 115.62045125051444, 23.05551175163771},
    {265.48616090181577, 92.10603027259876, 15.566847997542547, 265.48616090181577, 92.10603027259876, 7.425902031530463, 301.8149261435111, 115.62045125051444, 7.458990251716541},
    {265.48616090181577, 92.10603027259876, 15.566847997542547, 301.8149261435111, 115.62045125051444, 7.458990251716541, 301.8149261435111, 115.62045125051444, 14.66985498046486},
};
const double kSiteSubBody[][9] = {
    {265.48616090181577, 92.10603027259876, 4.918341418823132, 265.48616090181577, 92.10603027259876, 4.904570459725587, 267.48612307088155, 78.88953160827981, 4.91145593927436},
    {301.8149261435111, 115.62045125051444, 23.675561904026292, 265.48616090181577, 92.10603027259876, 16.71530770330917, 301.23463373797756, 93.12030051778851, 21.474513693854593},
    {301.23463373797756, 93.12030051778851, 20.601959714176086, 265.48616090181577, 92.10603027259876, 15.566847997542547, 301.8149261435111, 115.62045125051444, 23.05551175163771},
    {301.8149261435111, 115.62045125051444, 15.8316179734437, 265.48616090181577, 92.10603027259876, 7.425902031530463, 301.23463373797756, 93.12030051778851, 12.168836214892732},
    {301.8149261435111, 115.62045125051444, 15.8316179734437, 301.8149261435111, 115.62045125051444, 4.837754992579712, 265.48616090181577, 92.10603027259876, 4.918341418823132},
    {301.8149261435111, 115.62045125051444, 15.8316179734437, 265.48616090181577, 92.10603027259876, 4.918341418823132, 265.48616090181577, 92.10603027259876, 7.425902031530463},
    {301.8149261435111, 115.62045125051444, 7.458990251716541, 301.8149261435111, 115.62045125051444, 7.3589070979689835, 287.283420046833, 106.21468285934816, 7.408948674842762},
    {301.5828091812977, 106.62039095742406, 7.235361043509945, 287.283420046833, 106.21468285934816, 7.235361043509945, 301.8149261435111, 115.62045125051444, 7.111814989050906},
    {301.8149261435111, 115.62045125051444, 7.3589070979689835, 301.8149261435111, 115.62045125051444, 7.111814989050906, 287.283420046833, 106.21468285934816, 7.235361043509945},
    {265.48616090181577, 92.10603027259876, 17.028258223974365, 265.48616090181577, 92.10603027259876, 7.35358401988489, 301.8149261435111, 115.62045125051444, 7.3589070979689835},
    {265.48616090181577, 92.10603027259876, 17.028258223974365, 301.8149261435111, 115.62045125051444, 7.3589070979689835, 301.8149261435111, 115.62045125051444, 15.8316179734437},
};

std::vector<m3test::Tri> SiteTris(const double (*rows)[9], std::size_t n) {
  std::vector<m3test::Tri> tris;
  for (std::size_t i = 0; i < n; ++i) {
    const double* r = rows[i];
    tris.push_back({CDPoint(r[0], r[1], r[2]), CDPoint(r[3], r[4], r[5]), CDPoint(r[6], r[7], r[8])});
  }
  return tris;
}

TEST(StratumBooleans, AFailingBooleanLeavesAUnchanged) {
  CKvGeoInfoBase geo;
  std::vector<m3test::Tri> open = BoxTris(0, 0, 0, 2, 2, 2);
  open.erase(open.begin() + 2, open.begin() + 4);  // no top
  struct Pair {
    const char* what;
    std::vector<m3test::Tri> a, b;
  } cases[] = {
      {"a box without its top", open, BoxTris(1, 1, 1, 3, 3, 3)},
      // The walls are cut into more pieces than the growth limit allows: the boolean fails at once, where
      // mending the cracks of the half-cut sheets used to run for ever on the whole bodies.
      {"sheets of the road site", SiteTris(kSiteWall, std::size(kSiteWall)),
       SiteTris(kSiteSubBody, std::size(kSiteSubBody))},
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.what);
    for (int op = 0; op < 2; ++op) {
      std::vector<tagGeoTri*> a = GeoTris(c.a), b = GeoTris(c.b);
      const std::vector<double> a0 = Coordinates(a), b0 = Coordinates(b);
      EXPECT_EQ(op == 0 ? geo.ZhuSubYa(a, b) : geo.ZhuPlusZhu(a, b), -1);
      EXPECT_EQ(Coordinates(a), a0);
      EXPECT_EQ(Coordinates(b), b0);
      FreeGeoTris(a);
      FreeGeoTris(b);
    }
  }
}

#include "boreframe/tests/lens_pinch_pair.inc"

// Where the lenses pinch out on the wall plane, the meeting points of lines in that plane were computed once on
// each solid's cut, hundredths of a millimetre apart, and the difference held slivers between the copies facing
// both ways and crossing a lens top. Taken once, the body minus the lenses is closed, touches itself nowhere and
// has no two faces crossing or lying on one another, judged by the model checker, and no face narrower than the
// model's duplicate tolerance; its volume is the body's less the lenses'.
TEST(StratumBooleans, LensesPinchingOutOnAWallPlaneLeaveNoSliver) {
  CKvGeoInfoBase geo;
  std::vector<tagGeoTri*> a = GeoTris(SiteTris(kLensHost, std::size(kLensHost)));
  std::vector<tagGeoTri*> b = GeoTris(SiteTris(kPinchingLenses, std::size(kPinchingLenses)));
  const double host = Volume(a), lenses = Volume(b);
  ASSERT_EQ(geo.ZhuSubYa(a, b), 1);
  EXPECT_NEAR(Volume(a), host - lenses, 1e-6 * host);
  sitecheck::Model m;
  m.solids.resize(1);
  double thinnest = 1e300;
  for (const tagGeoTri* t : a) {
    sitecheck::Triangle tri;
    for (int k = 0; k < 3; ++k) tri[k] = {t->x[k], t->y[k], t->z[k]};
    m.solids[0].faces.push_back(tri);
    double longest = 0.0;
    for (int k = 0; k < 3; ++k) {
      const int j = (k + 1) % 3;
      longest = std::max(longest, std::hypot(t->x[j] - t->x[k], t->y[j] - t->y[k], t->z[j] - t->z[k]));
    }
    const double ux = t->x[1] - t->x[0], uy = t->y[1] - t->y[0], uz = t->z[1] - t->z[0];
    const double vx = t->x[2] - t->x[0], vy = t->y[2] - t->y[0], vz = t->z[2] - t->z[0];
    thinnest = std::min(thinnest, std::hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx) / longest);
  }
  // No face narrower than the model's duplicate tolerance is left.
  EXPECT_GT(thinnest, CStratomillData::kDuplicateTolerance);
  sitecheck::Verdict v;
  const sitecheck::Limits limits;
  sitecheck::CheckEdges(m, limits, v);
  sitecheck::CheckCrossings(m, limits, v);
  EXPECT_EQ(v.edges.count, 0u) << v.Summary();
  EXPECT_EQ(v.touching.count, 0u) << v.Summary();
  EXPECT_EQ(v.crossings.count, 0u) << v.Summary();
  FreeGeoTris(a);
  FreeGeoTris(b);
}

}  // namespace
