// Cutting by a plane for the model cuts: a surface split into the triangles on either side, and the half
// of a stratum solid's grown bound box on the far side of the plane as a closed boolean solid.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "boreframe/data/geo_info_base.h"
#include "boreframe/model3d/gj_diceng3d.h"
#include "scenecore/components/basic_kinds.h"
#include "scenecore/components/sb_object3d.h"
#include "scenecore/components/tri_solid.h"

namespace {

/// The cutter's bound and the box reach this far beyond the object's extent on every side.
constexpr double kMargin = 10.0;
/// A point this close to an edge (and not at its ends) lies on it.
constexpr double kOnEdge = 1e-5;

using Triangle = std::array<CGeoVertex, 3>;

tagGeoTri* BodyTriangle(const KvTriSolidOP::CKvTriSolid::tagTri& t) {
  tagGeoTri* g = new tagGeoTri;
  for (int i = 0; i < 3; ++i) g->x[i] = t.pPt[i]->x, g->y[i] = t.pPt[i]->y, g->z[i] = t.pPt[i]->z;
  return g;
}

/// Parameter along a -> b of a point lying on the open segment, or a negative value.
double OnSegment(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& p) {
  const OldType::CGeoVector d(b - a), ap(p - a);
  const double len2 = d.Length2();
  if (len2 == 0.0) return -1.0;
  const double t = (ap * d) / len2;
  const double len = std::sqrt(len2);
  if (t * len <= kOnEdge || (1.0 - t) * len <= kOnEdge) return -1.0;
  const OldType::CGeoVector off(ap - d * t);
  return off.Length() <= kOnEdge ? t : -1.0;
}

/// The triangles with every edge broken at the given points lying on it, so that neighbours that were
/// divided along a shared edge (the cap's outline) meet vertex to vertex. A triangle with points on one
/// edge becomes a fan from the opposite corner; with points on several edges, a fan from its centroid.
std::vector<Triangle> BreakAtPoints(const std::vector<Triangle>& tris, const std::vector<CGeoVertex>& points) {
  std::vector<Triangle> out;
  for (const Triangle& t : tris) {
    std::vector<std::pair<double, CGeoVertex>> on[3];
    for (int e = 0; e < 3; ++e) {
      for (const CGeoVertex& p : points) {
        const double s = OnSegment(t[e], t[(e + 1) % 3], p);
        if (s > 0.0) on[e].emplace_back(s, p);
      }
      std::sort(on[e].begin(), on[e].end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    const int edgesHit = (on[0].empty() ? 0 : 1) + (on[1].empty() ? 0 : 1) + (on[2].empty() ? 0 : 1);
    if (edgesHit == 0) {
      out.push_back(t);
      continue;
    }
    if (edgesHit == 1) {
      const int e = !on[0].empty() ? 0 : (!on[1].empty() ? 1 : 2);
      const CGeoVertex& apex = t[(e + 2) % 3];
      std::vector<CGeoVertex> run = {t[e]};
      for (const auto& q : on[e]) run.push_back(q.second);
      run.push_back(t[(e + 1) % 3]);
      for (size_t i = 0; i + 1 < run.size(); ++i) out.push_back({apex, run[i], run[i + 1]});
      continue;
    }
    std::vector<CGeoVertex> boundary;
    for (int e = 0; e < 3; ++e) {
      boundary.push_back(t[e]);
      for (const auto& q : on[e]) boundary.push_back(q.second);
    }
    const CGeoVertex centre((t[0].x + t[1].x + t[2].x) / 3.0, (t[0].y + t[1].y + t[2].y) / 3.0,
                            (t[0].z + t[1].z + t[2].z) / 3.0);
    for (size_t i = 0; i < boundary.size(); ++i) out.push_back({centre, boundary[i], boundary[(i + 1) % boundary.size()]});
  }
  return out;
}

}  // namespace

void CKvGeoInfoBase::CutQuMianByPlane(CGjTriMesh* surface, OldType::CGeoVector& n, CGeoVertex& p,
                                      std::vector<tagGeoTri*>& first, std::vector<tagGeoTri*>& second) {
  if (surface == nullptr) return;
  double e[6];
  surface->GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
  KvTriSolidOP::CKvTriSolid cutter;
  cutter.SetBoundBox(e[0] - kMargin, e[1] - kMargin, e[2] - kMargin, e[3] + kMargin, e[4] + kMargin, e[5] + kMargin);
  for (int i = 0; i < surface->m_aryTri.GetSize(); ++i) {
    const CGjTri3D* t = surface->m_aryTri[i];
    if (t == nullptr || t->GetPt(0) == nullptr || t->GetPt(1) == nullptr || t->GetPt(2) == nullptr) continue;
    CGeoVertex c[3];
    for (int k = 0; k < 3; ++k) c[k] = CGeoVertex(t->GetPt(k)->GetX(), t->GetPt(k)->GetY(), t->GetPt(k)->GetZ());
    cutter.Add(c[0], c[1], c[2]);
  }
  std::vector<KvTriSolidOP::CKvTriSolid::tagRing*> rings;
  cutter.Cut_By_Plane(n, p, rings);
  for (KvTriSolidOP::CKvTriSolid::tagRing* r : rings) delete r;
  for (const auto& piece : cutter.m_aAboveSolids)
    for (const auto* t : piece) first.push_back(BodyTriangle(*t));
  for (const auto& piece : cutter.m_aBelowSolids)
    for (const auto* t : piece) second.push_back(BodyTriangle(*t));
}

void CKvGeoInfoBase::FormBox(CGjDiCeng3D* dc, CKVSBObject3D* solid, OldType::CGeoVector& n, CGeoVertex& p) {
  if (dc == nullptr || solid == nullptr) return;
  double e[6];
  dc->GetExtent(e[0], e[1], e[2], e[3], e[4], e[5]);
  const double x0 = e[0] - kMargin, y0 = e[1] - kMargin, z0 = e[2] - kMargin;
  const double x1 = e[3] + kMargin, y1 = e[4] + kMargin, z1 = e[5] + kMargin;
  KvTriSolidOP::CKvTriSolid cutter;
  cutter.SetBoundBox(x0, y0, z0, x1, y1, z1);
  const CGeoVertex box[12][3] = {
      {{x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}}, {{x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
      {{x0, y0, z0}, {x0, y1, z0}, {x1, y0, z0}}, {{x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},
      {{x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}}, {{x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
      {{x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}}, {{x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
      {{x1, y1, z0}, {x0, y1, z0}, {x1, y1, z1}}, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}},
      {{x0, y1, z0}, {x0, y0, z0}, {x0, y1, z1}}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}},
  };
  for (const auto& t : box) cutter.Add(t[0], t[1], t[2]);
  if (cutter.Cut_By_Plane(n, p) == 0) return;
  std::vector<Triangle> tris;
  std::vector<CGeoVertex> points;
  for (const auto& piece : cutter.m_aBelowSolids)
    for (const auto* t : piece) {
      tris.push_back({*t->pPt[0], *t->pPt[1], *t->pPt[2]});
      for (int k = 0; k < 3; ++k)
        if (std::find(points.begin(), points.end(), *t->pPt[k]) == points.end()) points.push_back(*t->pPt[k]);
    }
  for (const Triangle& t : BreakAtPoints(tris, points)) solid->AddFace(t[0], t[1], t[2]);
}
