#pragma once
// Closed solids and measures shared by the boolean-solid suites.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "scenecore/components/sb_object3d.h"

namespace sbtest {

using Tri = std::array<CGeoVertex, 3>;

/// A solid made of the triangles, octree over their box, faces in order.
inline std::unique_ptr<CKVSBObject3D> MakeSolid(const std::vector<Tri>& tris) {
  auto s = std::make_unique<CKVSBObject3D>();
  CKVSBBound box;
  for (const Tri& t : tris)
    for (const CGeoVertex& p : t) box.CheckVertex(p);
  s->SetOctaTreeBound(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ);
  for (const Tri& t : tris) s->AddFace(t[0], t[1], t[2]);
  return s;
}

/// The twelve outward triangles of the box [x0, x1] x [y0, y1] x [z0, z1].
inline std::vector<Tri> BoxTris(double x0, double y0, double z0, double x1, double y1, double z1) {
  const CGeoVertex p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::vector<Tri> tris;
  for (const auto& f : q) {
    tris.push_back({p[f[0]], p[f[1]], p[f[2]]});
    tris.push_back({p[f[0]], p[f[2]], p[f[3]]});
  }
  return tris;
}

inline std::unique_ptr<CKVSBObject3D> Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  return MakeSolid(BoxTris(x0, y0, z0, x1, y1, z1));
}

/// The outward tetrahedron on four points (the fourth on the positive side of the first three's
/// right-hand normal is turned round as needed).
inline std::unique_ptr<CKVSBObject3D> Tetra(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c,
                                            const CGeoVertex& d) {
  const OldType::CGeoVector n = OldType::CGeoVector(b - a) ^ OldType::CGeoVector(c - a);
  const bool flip = n * OldType::CGeoVector(d - a) > 0.0;
  const CGeoVertex& B = flip ? c : b;
  const CGeoVertex& C = flip ? b : c;
  return MakeSolid({{a, B, C}, {a, d, B}, {B, d, C}, {C, d, a}});
}

/// Signed volume (positive for outward faces of a closed solid).
inline double Volume(const CKVSBObject3D& s) {
  double v = 0.0;
  for (const CKVSBFace* f : s.faces) {
    const CGeoVertex &a = f->v1->position, &b = f->v2->position, &c = f->v3->position;
    v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x)) / 6.0;
  }
  return v;
}

/// A comparable copy of a solid: corner coordinates of every face in order, and statuses.
struct Snapshot {
  std::vector<std::array<double, 9>> corners;
  std::vector<int> statuses;
  bool operator==(const Snapshot& o) const { return corners == o.corners && statuses == o.statuses; }
};

inline Snapshot Snap(const CKVSBObject3D& s) {
  Snapshot r;
  for (const CKVSBFace* f : s.faces) {
    r.corners.push_back({f->v1->x, f->v1->y, f->v1->z, f->v2->x, f->v2->y, f->v2->z, f->v3->x, f->v3->y, f->v3->z});
    r.statuses.push_back(f->status);
  }
  return r;
}

}  // namespace sbtest
