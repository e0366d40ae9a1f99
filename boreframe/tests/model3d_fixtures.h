#pragma once
// Shared helpers of the 3D model suites: small bodies added to a model, signed volumes, and a literal
// reading of the outline-ring procedure to compare the indexed one with.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "boreframe/model3d/stratomill_data.h"
#include "scenecore/components/sb_object3d.h"

namespace m3test {

using Tri = std::array<CDPoint, 3>;

/// The twelve triangles of the axis-aligned box, facing outwards (inwards when `inward`).
inline std::vector<Tri> BoxTris(double x0, double y0, double z0, double x1, double y1, double z1,
                                bool inward = false) {
  const CDPoint p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                        {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  // Quads with outward corner order (counter-clockwise seen from outside).
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::vector<Tri> out;
  for (const auto& q : quads) {
    Tri a{p[q[0]], p[q[1]], p[q[2]]}, b{p[q[0]], p[q[2]], p[q[3]]};
    if (inward) std::swap(a[1], a[2]), std::swap(b[1], b[2]);
    out.push_back(a);
    out.push_back(b);
  }
  return out;
}

/// The triangles added to the model through AddTri.
inline std::vector<CGjTri3D*> AddTris(CStratomillData& model, const std::vector<Tri>& tris,
                                      CKvGeoInfoBase* geo = nullptr) {
  std::vector<CGjTri3D*> out;
  for (const Tri& t : tris) out.push_back(model.AddTri(t[0], t[1], t[2], geo));
  return out;
}

/// Body triangles (tagGeoTri, owned by the caller) of the triangles, corner values 1, 2, 3 and kind 2.
inline std::vector<tagGeoTri*> GeoTris(const std::vector<Tri>& tris) {
  std::vector<tagGeoTri*> out;
  for (const Tri& t : tris) {
    tagGeoTri* g = new tagGeoTri;
    for (int i = 0; i < 3; ++i) g->x[i] = t[i].x, g->y[i] = t[i].y, g->z[i] = t[i].z, g->v[i] = i + 1;
    g->nMark = 2;
    out.push_back(g);
  }
  return out;
}

inline void FreeGeoTris(std::vector<tagGeoTri*>& tris) {
  for (tagGeoTri* t : tris) delete t;
  tris.clear();
}

/// Signed volume of body triangles.
inline double Volume(const std::vector<tagGeoTri*>& tris) {
  double v = 0.0;
  for (const tagGeoTri* t : tris)
    v += t->x[0] * (t->y[1] * t->z[2] - t->z[1] * t->y[2]) - t->y[0] * (t->x[1] * t->z[2] - t->z[1] * t->x[2]) +
         t->z[0] * (t->x[1] * t->y[2] - t->y[1] * t->x[2]);
  return v / 6.0;
}

/// Signed volume of a boolean solid.
inline double Volume(const CKVSBObject3D& s) {
  double v = 0.0;
  for (const CKVSBFace* f : s.faces) {
    const CKVSBVertex &a = *f->v1, &b = *f->v2, &c = *f->v3;
    v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
  }
  return v / 6.0;
}

}  // namespace m3test
