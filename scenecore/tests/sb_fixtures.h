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

/// Icosphere of radius r about c, subdivided `levels` times (20 * 4^levels outward faces), turned about
/// the z axis by `turn` radians.
inline std::vector<Tri> SphereTris(int levels, double r, const CGeoVertex& c, double turn) {
  const double t = (1.0 + std::sqrt(5.0)) / 2.0;
  std::vector<std::array<double, 3>> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                          {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7},  {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},  {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},  {9, 8, 1}};
  const auto unit = [](std::array<double, 3> q) {
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    for (double& v : q) v /= len;
    return q;
  };
  for (auto& q : p) q = unit(q);
  for (int l = 0; l < levels; ++l) {
    std::map<std::pair<int, int>, int> mid;
    const auto middle = [&](int a, int b) {
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      const auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      p.push_back(unit({p[a][0] + p[b][0], p[a][1] + p[b][1], p[a][2] + p[b][2]}));
      return mid[key] = static_cast<int>(p.size()) - 1;
    };
    std::vector<std::array<int, 3>> next;
    for (const auto& f : faces) {
      const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
      next.push_back({f[0], ab, ca});
      next.push_back({f[1], bc, ab});
      next.push_back({f[2], ca, bc});
      next.push_back({ab, bc, ca});
    }
    faces.swap(next);
  }
  const double cs = std::cos(turn), sn = std::sin(turn);
  std::vector<CGeoVertex> q;
  for (const auto& v : p)
    q.emplace_back(c.x + r * (v[0] * cs - v[1] * sn), c.y + r * (v[0] * sn + v[1] * cs), c.z + r * v[2]);
  std::vector<Tri> tris;
  for (const auto& f : faces) tris.push_back({q[f[0]], q[f[1]], q[f[2]]});
  return tris;
}

/// A slab over [0, side]^2 meshed as an n x n grid of two triangles per cell on its planar top
/// z = top0 + tx x + ty y and bottom z = bottom0 + bx x + by y, with upright walls.
struct SlabPlanes {
  double top0, tx, ty, bottom0, bx, by;
};
inline std::vector<Tri> SlabTris(int n, double side, const SlabPlanes& s) {
  const double h = side / n;
  const auto at = [&](int i, int j, bool top) {
    const double x = i * h, y = j * h;
    return CGeoVertex(x, y, top ? s.top0 + s.tx * x + s.ty * y : s.bottom0 + s.bx * x + s.by * y);
  };
  std::vector<Tri> tris;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      tris.push_back({at(i, j, true), at(i + 1, j, true), at(i + 1, j + 1, true)});
      tris.push_back({at(i, j, true), at(i + 1, j + 1, true), at(i, j + 1, true)});
      tris.push_back({at(i, j, false), at(i + 1, j + 1, false), at(i + 1, j, false)});
      tris.push_back({at(i, j, false), at(i, j + 1, false), at(i + 1, j + 1, false)});
    }
  // Walls along the border, counter-clockwise seen from above.
  std::vector<std::pair<int, int>> ring;
  for (int i = 0; i < n; ++i) ring.push_back({i, 0});
  for (int j = 0; j < n; ++j) ring.push_back({n, j});
  for (int i = n; i > 0; --i) ring.push_back({i, n});
  for (int j = n; j > 0; --j) ring.push_back({0, j});
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const auto [i0, j0] = ring[k];
    const auto [i1, j1] = ring[(k + 1) % ring.size()];
    tris.push_back({at(i0, j0, false), at(i1, j1, false), at(i1, j1, true)});
    tris.push_back({at(i0, j0, false), at(i1, j1, true), at(i0, j0, true)});
  }
  return tris;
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
