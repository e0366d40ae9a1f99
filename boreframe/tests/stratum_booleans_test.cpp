// Stratum bodies between their three forms (body triangles, stratum solids, boolean solids), the box
// solid, and the two stratum booleans: A is replaced only by a valid, non-empty result, B never changes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/tests/model3d_fixtures.h"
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
  const int before = model.m_mapGouJian[kTypePoint].GetCount();
  CGjDiCeng3D* r = geo.KVSBObject3DToGeoDiCeng(solid, &model, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->get_Gjlx(), kTypeDiCeng3D);
  EXPECT_EQ(r->m_vecTri.size(), 12u);
  EXPECT_EQ(model.m_mapGouJian[kTypePoint].GetCount(), before + 8);  // rounded corners are new points
  const CGjPoint3D* p = r->m_vecTri[0]->GetPt(0);
  for (double c : {p->GetX(), p->GetY(), p->GetZ()}) EXPECT_EQ(c, double(float(c)));
  EXPECT_NEAR(p->GetX(), x0, 1e-3);
  CGjDiCeng3D* body = geo.KVSBObject3DToGeoDiCeng(solid, &model, 1);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->get_Gjlx(), kTypeJiChu3D);
  EXPECT_NE(dynamic_cast<CGjJiChu3D*>(body), nullptr);
  EXPECT_EQ(model.m_mapGouJian[kTypePoint].GetCount(), before + 8);  // shared with the first copy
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

TEST(StratumBooleans, AFailingBooleanLeavesAUnchanged) {
  CKvGeoInfoBase geo;
  std::vector<m3test::Tri> open = BoxTris(0, 0, 0, 2, 2, 2);
  open.erase(open.begin() + 2, open.begin() + 4);  // no top
  for (int op = 0; op < 2; ++op) {
    std::vector<tagGeoTri*> a = GeoTris(open), b = GeoTris(BoxTris(1, 1, 1, 3, 3, 3));
    const std::vector<double> a0 = Coordinates(a), b0 = Coordinates(b);
    EXPECT_EQ(op == 0 ? geo.ZhuSubYa(a, b) : geo.ZhuPlusZhu(a, b), -1);
    EXPECT_EQ(Coordinates(a), a0);
    EXPECT_EQ(Coordinates(b), b0);
    FreeGeoTris(a);
    FreeGeoTris(b);
  }
}

}  // namespace
