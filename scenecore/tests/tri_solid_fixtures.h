#pragma once
// Shared fixtures of the triangle-solid suites: closed test solids as triangle lists (outward facing), and
// measures of groups of the solid's triangles (closedness, volume, area vector).

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "scenecore/components/tri_solid.h"
#include "widgetry/geo_vector.h"
#include "widgetry/geo_vertex.h"

namespace tri_fixtures {

using Tri = std::array<CGeoVertex, 3>;
using Mesh = std::vector<Tri>;
using KvTriSolidOP::CKvTriSolid;

/// Points and vectors from any numbers (the toolkit types take either three doubles or three floats).
inline CGeoVertex V(double x, double y, double z) { return CGeoVertex(x, y, z); }
inline OldType::CGeoVector Vec(double x, double y, double z) { return OldType::CGeoVector(x, y, z); }

/// Box [x0, x1] x [y0, y1] x [z0, z1] as the twelve triangles the geology library adds for a half-space
/// box, in its order (top, bottom, front, right, back, left), facing out.
inline Mesh Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  auto P = [](double x, double y, double z) { return V(x, y, z); };
  return {{P(x0, y0, z1), P(x1, y0, z1), P(x0, y1, z1)}, {P(x1, y0, z1), P(x1, y1, z1), P(x0, y1, z1)},
          {P(x0, y0, z0), P(x0, y1, z0), P(x1, y0, z0)}, {P(x1, y0, z0), P(x0, y1, z0), P(x1, y1, z0)},
          {P(x0, y0, z0), P(x1, y0, z0), P(x0, y0, z1)}, {P(x1, y0, z0), P(x1, y0, z1), P(x0, y0, z1)},
          {P(x1, y0, z0), P(x1, y1, z0), P(x1, y0, z1)}, {P(x1, y1, z0), P(x1, y1, z1), P(x1, y0, z1)},
          {P(x1, y1, z0), P(x0, y1, z0), P(x1, y1, z1)}, {P(x0, y1, z0), P(x0, y1, z1), P(x1, y1, z1)},
          {P(x0, y1, z0), P(x0, y0, z0), P(x0, y1, z1)}, {P(x0, y0, z0), P(x0, y0, z1), P(x0, y1, z1)}};
}

/// Tetrahedron with corners a, b, c, d, where a b c run counter-clockwise seen from d.
inline Mesh Tetra(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c, const CGeoVertex& d) {
  return {{a, c, b}, {a, b, d}, {b, c, d}, {c, a, d}};
}

/// Prism over a counter-clockwise plan polygon `ring` whose triangulation `tris` (counter-clockwise index
/// triples) is given, from z0 to z1.
inline Mesh Prism(const std::vector<std::pair<double, double>>& ring, const std::vector<std::array<int, 3>>& tris,
                  double z0, double z1) {
  Mesh m;
  auto at = [&](int i, double z) { return V(ring[static_cast<size_t>(i)].first, ring[static_cast<size_t>(i)].second, z); };
  for (const auto& t : tris) {
    m.push_back({at(t[0], z1), at(t[1], z1), at(t[2], z1)});
    m.push_back({at(t[0], z0), at(t[2], z0), at(t[1], z0)});
  }
  const int n = static_cast<int>(ring.size());
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    m.push_back({at(i, z0), at(j, z0), at(j, z1)});
    m.push_back({at(i, z0), at(j, z1), at(i, z1)});
  }
  return m;
}

/// A U-shaped prism: base [0, 3] x [0, 1] with arms [0, 1] x [1, 3] and [2, 3] x [1, 3], height 1.
inline Mesh UShape() {
  return Prism({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
               {{0, 1, 4}, {0, 4, 5}, {1, 2, 3}, {1, 3, 4}, {0, 5, 6}, {0, 6, 7}}, 0.0, 1.0);
}

/// Latitude-longitude sphere around c: `rings` latitude bands, `sectors` longitudes, poles as single points.
inline Mesh Sphere(const CGeoVertex& c, double r, int rings, int sectors) {
  const double pi = 3.14159265358979323846;
  auto P = [&](int i, int j) {
    const double th = pi * i / rings, ph = 2.0 * pi * j / sectors;
    return V(c.x + r * std::sin(th) * std::cos(ph), c.y + r * std::sin(th) * std::sin(ph),
                      c.z + r * std::cos(th));
  };
  Mesh m;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < sectors; ++j) {
      const CGeoVertex a = P(i, j), b = P(i + 1, j), cc = P(i + 1, j + 1), d = P(i, j + 1);
      if (i != 0) m.push_back({a, b, d});
      if (i != rings - 1) m.push_back({b, cc, d});
    }
  }
  return m;
}

/// Tube along x from x0 to x1, radius r around the line y = z = 0: `sectors` around, `slices` along, ends
/// closed by fans to centre points.
inline Mesh Tube(double x0, double x1, double r, int sectors, int slices) {
  const double pi = 3.14159265358979323846;
  auto P = [&](int i, int j) {
    const double x = x0 + (x1 - x0) * i / slices, ph = 2.0 * pi * j / sectors;
    return V(x, r * std::cos(ph), r * std::sin(ph));
  };
  Mesh m;
  for (int i = 0; i < slices; ++i) {
    for (int j = 0; j < sectors; ++j) {
      const CGeoVertex a = P(i, j), b = P(i, j + 1), c = P(i + 1, j + 1), d = P(i + 1, j);
      m.push_back({a, b, c});
      m.push_back({a, c, d});
    }
  }
  const CGeoVertex e0 = V(x0, 0.0, 0.0), e1 = V(x1, 0.0, 0.0);
  for (int j = 0; j < sectors; ++j) {
    m.push_back({e0, P(0, j + 1), P(0, j)});
    m.push_back({e1, P(slices, j), P(slices, j + 1)});
  }
  return m;
}

/// Open height field z = 0.3 sin(x) cos(y) over [0, n] x [0, n], unit cells split along one diagonal.
inline Mesh Terrain(int n) {
  auto P = [](int i, int j) {
    return V(double(i), double(j), 0.3 * std::sin(double(i)) * std::cos(double(j)));
  };
  Mesh m;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      m.push_back({P(i, j), P(i + 1, j), P(i + 1, j + 1)});
      m.push_back({P(i, j), P(i + 1, j + 1), P(i, j + 1)});
    }
  return m;
}

inline Mesh Moved(Mesh m, double dx, double dy, double dz) {
  for (Tri& t : m)
    for (CGeoVertex& p : t) p = V(p.x + dx, p.y + dy, p.z + dz);
  return m;
}

inline void Fill(CKvTriSolid& solid, const Mesh& mesh, bool indexed = true) {
  if (indexed && !mesh.empty()) {
    CGeoVertex lo = mesh[0][0], hi = mesh[0][0];
    for (const Tri& t : mesh)
      for (const CGeoVertex& p : t) {
        lo = V(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = V(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
      }
    solid.SetBoundBox(lo.x - 10, lo.y - 10, lo.z - 10, hi.x + 10, hi.y + 10, hi.z + 10);
  }
  for (const Tri& t : mesh) solid.Add(t[0], t[1], t[2]);
}

/// Twice the area vector of a triangle (right-hand normal times twice its area).
inline std::array<double, 3> Cross2(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

/// Signed volume enclosed by a group of solid triangles, measured from the reference point R (pass a
/// point near the group to keep far-off coordinates exact).
inline double Volume(const CKvTriSolid::tagSolid& group, const CGeoVertex& R) {
  double v = 0.0;
  for (const CKvTriSolid::tagTri* t : group) {
    const CGeoVertex a = *t->pPt[0] - R, b = *t->pPt[1] - R, c = *t->pPt[2] - R;
    v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
  }
  return v / 6.0;
}

inline double Volume(const Mesh& mesh, const CGeoVertex& R) {
  CKvTriSolid s;
  Fill(s, mesh);
  s.FormSolidMe();
  return Volume(s.m_aWholeSolid[0], R);
}

/// Length of the summed area vectors: 0 for a surface that closes geometrically (also with T-junctions).
inline double AreaVectorGap(const CKvTriSolid::tagSolid& group) {
  double s[3] = {0, 0, 0};
  for (const CKvTriSolid::tagTri* t : group) {
    const auto c = Cross2(*t->pPt[0], *t->pPt[1], *t->pPt[2]);
    for (int k = 0; k < 3; ++k) s[k] += c[k];
  }
  return std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
}

/// True when every directed edge of the group occurs once and is matched by its reverse: a closed,
/// consistently oriented surface without T-junctions.
inline bool IsClosed(const CKvTriSolid::tagSolid& group) {
  std::map<std::pair<const CGeoVertex*, const CGeoVertex*>, int> directed;
  for (const CKvTriSolid::tagTri* t : group)
    for (int k = 0; k < 3; ++k) ++directed[{t->pPt[k], t->pPt[(k + 1) % 3]}];
  for (const auto& [edge, n] : directed) {
    if (n != 1) return false;
    const auto back = directed.find({edge.second, edge.first});
    if (back == directed.end() || back->second != 1) return false;
  }
  return !group.empty();
}

}  // namespace tri_fixtures
