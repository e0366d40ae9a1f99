// Stratum bodies in their three forms: body triangles (tagGeoTri) while a model is built, stratum solids
// of triangle components in a model, and boolean solids for unions and differences; the conversions
// between them and the two stratum booleans of model building.

#include <cfloat>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/gj_water_jichu.h"
#include "boreframe/model3d/stratomill_data.h"
#include "platform/core/single_round.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/components/solid_boolean.h"
#include "widgetry/fpoint.h"

namespace {

// Carries stratum geometry between triangle lists, model solids and CKVSBObject3D, with the last
// as the common form in which solids are combined. A list boolean turns both lists into solids,
// runs the operation and writes the result back over the first list. Each conversion into a solid
// sets its bound before adding the first face. Vertex values travel only between lists and solids;
// the model conversions carry positions alone.
enum class BooleanOp { kDifference, kUnion };

// Returns 1 when a was replaced by the result, 0 when the operation finished but its result is
// null or not valid, and -1 when it did not finish. On 0 and -1 the list a keeps its old
// triangles; b is only read.
int StratumBoolean(CKvGeoInfoBase& geo, std::vector<tagGeoTri*>& a, const std::vector<tagGeoTri*>& b,
                   BooleanOp op) {
  CKVSBObject3D* sa = new CKVSBObject3D;
  CKVSBObject3D* sb = new CKVSBObject3D;
  geo.TriAryToKVSBObject3D(a, *sa);
  geo.TriAryToKVSBObject3D(b, *sb);
  int result = -1;
  {
    // The inner block ends the life of boolean before its operands are deleted, and r is read
    // while boolean still exists.
    OldType::CKvSolidBoolean boolean(sa, sb);
    const int done = op == BooleanOp::kDifference ? boolean.Diference_A_And_B() : boolean.Union_A_And_B();
    if (done == 1) {
      const CKVSBObject3D* r = boolean.GetResult();
      if (r != nullptr && r->IsValid()) {
        // This deletes the triangles a held, so a and b must not share any, and pointers kept to
        // the old ones dangle afterwards.
        geo.KVSBObject3DToTriAry(*r, a);
        result = 1;
      } else {
        result = 0;
      }
    }
  }
  delete sa;
  delete sb;
  return result;
}

CGeoVertex Corner(const tagGeoTri& t, int i) { return CGeoVertex(t.x[i], t.y[i], t.z[i]); }

}  // namespace

// The order of operands matters: b is taken away from a, and a receives what remains.
int CKvGeoInfoBase::ZhuSubYa(std::vector<tagGeoTri*>& a, const std::vector<tagGeoTri*>& b) {
  return StratumBoolean(*this, a, b, BooleanOp::kDifference);
}

int CKvGeoInfoBase::ZhuPlusZhu(std::vector<tagGeoTri*>& a, const std::vector<tagGeoTri*>& b) {
  return StratumBoolean(*this, a, b, BooleanOp::kUnion);
}

void CKvGeoInfoBase::TriAryToKVSBObject3D(const std::vector<tagGeoTri*>& tris, CKVSBObject3D& solid) {
  // The limits start inverted so that the first corner sets both: x values 2, 5 and 3 end as lo 2
  // and hi 5.
  double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  for (const tagGeoTri* t : tris) {
    if (t == nullptr) continue;
    for (int i = 0; i < 3; ++i) {
      const double c[3] = {t->x[i], t->y[i], t->z[i]};
      for (int k = 0; k < 3; ++k) {
        if (c[k] < lo[k]) lo[k] = c[k];
        if (c[k] > hi[k]) hi[k] = c[k];
      }
    }
  }
  solid.SetOctaTreeBound(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  for (const tagGeoTri* t : tris) {
    if (t == nullptr) continue;
    CKVSBFace* f = solid.AddFace(Corner(*t, 0), Corner(*t, 1), Corner(*t, 2));
    if (f == nullptr) continue;
    // AddFace receives positions only, so the values follow through the new face, with v1, v2 and
    // v3 matching corners 0, 1 and 2.
    f->v1->value = t->v[0];
    f->v2->value = t->v[1];
    f->v3->value = t->v[2];
  }
}

void CKvGeoInfoBase::KVSBObject3DToTriAry(const CKVSBObject3D& solid, std::vector<tagGeoTri*>& tris) {
  // The list owns its triangles, so they are freed before it is refilled; null entries are
  // harmless to delete.
  for (tagGeoTri* t : tris) delete t;
  tris.clear();
  tris.reserve(solid.faces.size());
  for (const CKVSBFace* f : solid.faces) {
    tagGeoTri* t = new tagGeoTri;
    const CKVSBVertex* v[3] = {f->v1, f->v2, f->v3};
    for (int i = 0; i < 3; ++i) {
      t->x[i] = v[i]->x;
      t->y[i] = v[i]->y;
      t->z[i] = v[i]->z;
      t->v[i] = v[i]->value;
    }
    t->nMark = 0;
    tris.push_back(t);
  }
}

// Coordinates are read from the points at the time of the call, which lets AddTerrain lift shared
// points, convert, and then put them back.
void CKvGeoInfoBase::GeoDiCengToKVSBObject3D(CGjDiCeng3D& dc, CKVSBObject3D& solid) {
  double xmin, ymin, zmin, xmax, ymax, zmax;
  dc.GetExtent(xmin, ymin, zmin, xmax, ymax, zmax);
  solid.SetOctaTreeBound(xmin, ymin, zmin, xmax, ymax, zmax);
  for (const CGjTri3D* t : dc.m_vecTri) {
    if (t == nullptr || t->m_pPt[0] == nullptr || t->m_pPt[1] == nullptr || t->m_pPt[2] == nullptr) continue;
    CGeoVertex c[3];
    for (int i = 0; i < 3; ++i) c[i] = CGeoVertex(t->m_pPt[i]->GetX(), t->m_pPt[i]->GetY(), t->m_pPt[i]->GetZ());
    solid.AddFace(c[0], c[1], c[2]);
  }
}

// Returns null without a model. A nonzero jichu registers the triangles through AddJiChu3D, zero
// through AddDiCeng3D; triangles for which AddTri gives null are left out.
CGjDiCeng3D* CKvGeoInfoBase::KVSBObject3DToGeoDiCeng(const CKVSBObject3D& solid, CStratomillData* model,
                                                     int jichu) {
  if (model == nullptr) return nullptr;
  std::vector<CGjTri3D*> tris;
  tris.reserve(solid.faces.size());
  for (const CKVSBFace* f : solid.faces) {
    const CKVSBVertex* v[3] = {f->v1, f->v2, f->v3};
    CDPoint c[3];
    for (int i = 0; i < 3; ++i)
      c[i] = CDPoint(platform::RoundToSingle(v[i]->x), platform::RoundToSingle(v[i]->y),
                     platform::RoundToSingle(v[i]->z));
    // Corners are rounded first, so model points can differ slightly from the boolean vertices,
    // while corners equal before rounding stay equal.
    if (CGjTri3D* t = model->AddTri(c[0], c[1], c[2], this)) tris.push_back(t);
  }
  if (jichu != 0) return model->AddJiChu3D(tris);
  return model->AddDiCeng3D(tris);
}

void CKvGeoInfoBase::Box3DToKVSBObject3D(const OldType::CKvBox3D& box, CKVSBObject3D& solid) {
  const double x0 = box.xmin, y0 = box.ymin, z0 = box.zmin, x1 = box.xmax, y1 = box.ymax, z1 = box.zmax;
  solid.SetOctaTreeBound(x0, y0, z0, x1, y1, z1);
  // Corners run counter-clockwise seen from outside, so normals point outward: in a unit box the
  // first top triangle has edges (1,0,0) and (0,1,0), whose cross product is (0,0,1). Swapping two
  // corners would turn that face inward.
  const CGeoVertex faces[12][3] = {
      // top
      {{x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}},
      {{x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
      // bottom
      {{x0, y0, z0}, {x0, y1, z0}, {x1, y0, z0}},
      {{x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},
      // side y0
      {{x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}},
      {{x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
      // side x1
      {{x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}},
      {{x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
      // side y1
      {{x1, y1, z0}, {x0, y1, z0}, {x1, y1, z1}},
      {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}},
      // side x0
      {{x0, y1, z0}, {x0, y0, z0}, {x0, y1, z1}},
      {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}},
  };
  for (const auto& f : faces) solid.AddFace(f[0], f[1], f[2]);
}
