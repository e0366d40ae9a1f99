#include "boreframe/tests/model_checker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <utility>

namespace sitecheck {

namespace {

// ---- Exact arithmetic: floating-point expansions (sums of non-overlapping doubles) -----------------------

/// An exact value as a sum of non-overlapping doubles of increasing magnitude (zeros dropped).
struct Expansion {
  static constexpr int kMax = 256;
  double v[kMax];
  int n = 0;
};

inline void TwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  y = (a - av) + (b - bv);
}

inline void TwoProduct(double a, double b, double& x, double& y) {
  x = a * b;
  y = std::fma(a, b, -x);
}

/// e += b, exactly.
void Grow(Expansion& e, double b) {
  double q = b;
  int k = 0;
  for (int i = 0; i < e.n; ++i) {
    double s, t;
    TwoSum(q, e.v[i], s, t);
    if (t != 0.0) e.v[k++] = t;
    q = s;
  }
  if (q != 0.0) e.v[k++] = q;
  e.n = k;
}

/// out = e * b, exactly.
void Scale(const Expansion& e, double b, Expansion& out) {
  out.n = 0;
  for (int i = 0; i < e.n; ++i) {
    double p, err;
    TwoProduct(e.v[i], b, p, err);
    Grow(out, err);
    Grow(out, p);
  }
}

/// out = a * b, exactly.
void Multiply(const Expansion& a, const Expansion& b, Expansion& out) {
  out.n = 0;
  Expansion part;
  for (int j = 0; j < b.n; ++j) {
    Scale(a, b.v[j], part);
    for (int i = 0; i < part.n; ++i) Grow(out, part.v[i]);
  }
}

/// a - b, exactly.
Expansion Difference(double a, double b) {
  Expansion e;
  double x, y;
  TwoSum(a, -b, x, y);
  if (y != 0.0) e.v[e.n++] = y;
  if (x != 0.0) e.v[e.n++] = x;
  return e;
}

inline int SignOf(const Expansion& e) { return e.n == 0 ? 0 : (e.v[e.n - 1] > 0.0 ? 1 : -1); }

inline int SignOf(double d) { return d > 0.0 ? 1 : (d < 0.0 ? -1 : 0); }

/// Relative bound of the rounding error of the determinants below (generous: several times the bound of
/// the forward analysis, which is a few units of 2^-53 of the permanent).
constexpr double kFilter = 1e-14;

int Orient3Exact(const Point& a, const Point& b, const Point& c, const Point& d) {
  const Expansion r[3][3] = {{Difference(b.x, a.x), Difference(b.y, a.y), Difference(b.z, a.z)},
                             {Difference(c.x, a.x), Difference(c.y, a.y), Difference(c.z, a.z)},
                             {Difference(d.x, a.x), Difference(d.y, a.y), Difference(d.z, a.z)}};
  // det = sum over the even permutations minus the odd ones of r0[i] r1[j] r2[k].
  static const int perms[6][4] = {{0, 1, 2, 1}, {1, 2, 0, 1}, {2, 0, 1, 1}, {0, 2, 1, -1}, {1, 0, 2, -1}, {2, 1, 0, -1}};
  Expansion sum, two, three;
  for (const auto& p : perms) {
    Multiply(r[0][p[0]], r[1][p[1]], two);
    Multiply(two, r[2][p[2]], three);
    for (int i = 0; i < three.n; ++i) Grow(sum, p[3] * three.v[i]);
  }
  return SignOf(sum);
}

int Orient2Exact(double ax, double ay, double bx, double by, double cx, double cy) {
  const Expansion bax = Difference(bx, ax), bay = Difference(by, ay), cax = Difference(cx, ax), cay = Difference(cy, ay);
  Expansion l, r;
  Multiply(bax, cay, l);
  Multiply(bay, cax, r);
  for (int i = 0; i < r.n; ++i) Grow(l, -r.v[i]);
  return SignOf(l);
}

// ---- Faces ---------------------------------------------------------------------------------------------

struct Box {
  double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                  std::numeric_limits<double>::max()};
  double hi[3] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                  -std::numeric_limits<double>::max()};
  void Add(const Point& p) {
    const double c[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
  }
  bool Empty() const { return lo[0] > hi[0]; }
  bool Meets(const Box& o) const {
    for (int k = 0; k < 3; ++k)
      if (hi[k] < o.lo[k] || o.hi[k] < lo[k]) return false;
    return true;
  }
};

Box BoxOf(const Triangle& t) {
  Box b;
  for (const Point& p : t) b.Add(p);
  return b;
}

/// A plan grid of buckets over faces, each face in every bucket its plan box touches.
class PlanGrid {
 public:
  PlanGrid(const std::vector<Box>& boxes, double x0, double y0, double x1, double y1) {
    const size_t n = std::max<size_t>(boxes.size(), 1);
    const double w = std::max(x1 - x0, 1e-9), h = std::max(y1 - y0, 1e-9);
    const double cell = std::sqrt(w * h / (static_cast<double>(n) / 4.0 + 1.0));
    m_nx = std::clamp(static_cast<int>(w / cell) + 1, 1, 1024);
    m_ny = std::clamp(static_cast<int>(h / cell) + 1, 1, 1024);
    m_x0 = x0, m_y0 = y0;
    m_cx = w / m_nx, m_cy = h / m_ny;
    m_cells.resize(static_cast<size_t>(m_nx) * m_ny);
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].Empty()) continue;
      int ix0, iy0, ix1, iy1;
      Range(boxes[i], ix0, iy0, ix1, iy1);
      for (int iy = iy0; iy <= iy1; ++iy)
        for (int ix = ix0; ix <= ix1; ++ix) m_cells[static_cast<size_t>(iy) * m_nx + ix].push_back(i);
    }
  }
  int Cx(double x) const { return std::clamp(static_cast<int>(std::floor((x - m_x0) / m_cx)), 0, m_nx - 1); }
  int Cy(double y) const { return std::clamp(static_cast<int>(std::floor((y - m_y0) / m_cy)), 0, m_ny - 1); }
  void Range(const Box& b, int& ix0, int& iy0, int& ix1, int& iy1) const {
    ix0 = Cx(b.lo[0]), ix1 = Cx(b.hi[0]), iy0 = Cy(b.lo[1]), iy1 = Cy(b.hi[1]);
  }
  const std::vector<size_t>& Cell(int ix, int iy) const { return m_cells[static_cast<size_t>(iy) * m_nx + ix]; }
  int Nx() const { return m_nx; }
  int Ny() const { return m_ny; }

 private:
  int m_nx, m_ny;
  double m_x0, m_y0, m_cx, m_cy;
  std::vector<std::vector<size_t>> m_cells;
};

struct FaceRef {
  int solid;
  const Triangle* face;
};

bool Finite(const Triangle& t) {
  for (const Point& p : t)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

/// The faces of every solid with finite corners (the edge check reports the others).
std::vector<FaceRef> AllFaces(const Model& model) {
  std::vector<FaceRef> out;
  for (size_t s = 0; s < model.solids.size(); ++s)
    for (const Triangle& t : model.solids[s].faces)
      if (Finite(t)) out.push_back({static_cast<int>(s), &t});
  return out;
}

std::string Where(const Point& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.3f %.3f %.3f)", p.x, p.y, p.z);
  return buf;
}

/// A face's corners in full precision, so a fault can be reproduced from its description.
std::string Corners(const Triangle& t) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "[%.17g %.17g %.17g; %.17g %.17g %.17g; %.17g %.17g %.17g]", t[0].x, t[0].y, t[0].z,
                t[1].x, t[1].y, t[1].z, t[2].x, t[2].y, t[2].z);
  return buf;
}

std::string StratumOf(const Model& model, int solid) {
  return "stratum " + std::to_string(model.solids[static_cast<size_t>(solid)].stratum);
}

// ---- Vertical rays ---------------------------------------------------------------------------------------

/// The faces of the model in a plan grid, for casting vertical rays.
class RayIndex {
 public:
  explicit RayIndex(const Model& model) : m_model(model), m_faces(AllFaces(model)) {
    std::vector<Box> boxes;
    Box all;
    for (const FaceRef& f : m_faces) {
      boxes.push_back(BoxOf(*f.face));
      for (const Point& p : *f.face) all.Add(p);
    }
    m_box = all;
    if (all.Empty()) all.lo[0] = all.lo[1] = all.hi[0] = all.hi[1] = 0.0;
    m_grid = std::make_unique<PlanGrid>(boxes, all.lo[0], all.lo[1], all.hi[0], all.hi[1]);
  }
  const Box& Extent() const { return m_box; }

  /// The stretches of the ray at exactly (x, y); false when the ray meets an edge or a corner.
  bool CastExact(double x, double y, std::vector<Stretch>& out) const {
    out.clear();
    if (m_faces.empty()) return true;
    struct Event {
      double z;
      int solid, delta;
    };
    std::vector<Event> events;
    for (size_t i : m_grid->Cell(m_grid->Cx(x), m_grid->Cy(y))) {
      const Triangle& t = *m_faces[i].face;
      const Box b = BoxOf(t);
      if (x < b.lo[0] || x > b.hi[0] || y < b.lo[1] || y > b.hi[1]) continue;
      const int o = Orient2(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y);
      if (o == 0) {
        // A wall: the ray must not run along it.
        for (int k = 0; k < 3; ++k) {
          const Point& p = t[k];
          const Point& q = t[(k + 1) % 3];
          if (Orient2(p.x, p.y, q.x, q.y, x, y) == 0 && x >= std::min(p.x, q.x) && x <= std::max(p.x, q.x) &&
              y >= std::min(p.y, q.y) && y <= std::max(p.y, q.y))
            return false;
        }
        continue;
      }
      int s[3];
      for (int k = 0; k < 3; ++k) s[k] = Orient2(t[k].x, t[k].y, t[(k + 1) % 3].x, t[(k + 1) % 3].y, x, y);
      if (s[0] == -o || s[1] == -o || s[2] == -o) continue;
      if (s[0] == 0 || s[1] == 0 || s[2] == 0) return false;
      // Inside: the height by the plan barycentric weights.
      const double d = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
      double z = 0.0;
      for (int k = 0; k < 3; ++k) {
        const Point& p = t[(k + 1) % 3];
        const Point& q = t[(k + 2) % 3];
        z += ((p.x - x) * (q.y - y) - (q.x - x) * (p.y - y)) / d * t[k].z;
      }
      // A sliver too thin for the weights in floating point: its corners' mean, kept within its corners.
      if (!std::isfinite(z)) z = (t[0].z + t[1].z + t[2].z) / 3.0;
      z = std::clamp(z, std::min({t[0].z, t[1].z, t[2].z}), std::max({t[0].z, t[1].z, t[2].z}));
      // A face seen counter-clockwise from above faces up: the ray going down enters the solid there.
      events.push_back({z, m_faces[i].solid, o > 0 ? 1 : -1});
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.z > b.z; });
    std::vector<int> winding(m_model.solids.size(), 0);
    for (size_t i = 0; i < events.size();) {
      const double z = events[i].z;
      for (; i < events.size() && events[i].z == z; ++i) winding[static_cast<size_t>(events[i].solid)] += events[i].delta;
      if (i == events.size()) break;
      Stretch st{z, events[i].z, {}, false};
      for (size_t s = 0; s < winding.size(); ++s) {
        for (int k = 0; k < winding[s]; ++k) st.solids.push_back(static_cast<int>(s));
        if (winding[s] < 0) st.insideOut = true;
      }
      if (!out.empty() && out.back().solids == st.solids && out.back().insideOut == st.insideOut)
        out.back().bottom = st.bottom;
      else
        out.push_back(st);
    }
    return true;
  }

  /// The stretches of a ray at (x, y), moved a little (well under a millimetre) off edges and corners;
  /// (x, y) becomes the ray's position.
  bool Cast(double& x, double& y, std::vector<Stretch>& out) const {
    for (int k = 0; k < 12; ++k) {
      const double dx = k == 0 ? 0.0 : 1.37e-6 * k * (k % 2 == 0 ? 1 : -1) + 0.73e-6 * k;
      const double dy = k == 0 ? 0.0 : 0.91e-6 * k * (k % 3 == 0 ? -1 : 1) + 0.29e-6 * k * k;
      if (CastExact(x + dx, y + dy, out)) {
        x += dx, y += dy;
        return true;
      }
    }
    out.clear();
    return false;
  }

 private:
  const Model& m_model;
  std::vector<FaceRef> m_faces;
  Box m_box;
  std::unique_ptr<PlanGrid> m_grid;
};

std::string Strata(const Model& model, const std::vector<int>& solids) {
  std::string s;
  for (int i : solids) s += (s.empty() ? "" : ", ") + std::to_string(model.solids[static_cast<size_t>(i)].stratum);
  return "strata " + s;
}

}  // namespace

// ---- Predicates ------------------------------------------------------------------------------------------

int Orient3(const Point& a, const Point& b, const Point& c, const Point& d) {
  const double bax = b.x - a.x, bay = b.y - a.y, baz = b.z - a.z;
  const double cax = c.x - a.x, cay = c.y - a.y, caz = c.z - a.z;
  const double dax = d.x - a.x, day = d.y - a.y, daz = d.z - a.z;
  const double det = bax * (cay * daz - caz * day) + bay * (caz * dax - cax * daz) + baz * (cax * day - cay * dax);
  const double perm = std::fabs(bax) * (std::fabs(cay * daz) + std::fabs(caz * day)) +
                      std::fabs(bay) * (std::fabs(caz * dax) + std::fabs(cax * daz)) +
                      std::fabs(baz) * (std::fabs(cax * day) + std::fabs(cay * dax));
  if (std::fabs(det) > kFilter * perm) return SignOf(det);
  return Orient3Exact(a, b, c, d);
}

int Orient2(double ax, double ay, double bx, double by, double cx, double cy) {
  const double l = (bx - ax) * (cy - ay), r = (by - ay) * (cx - ax);
  const double det = l - r;
  if (std::fabs(det) > kFilter * (std::fabs(l) + std::fabs(r))) return SignOf(det);
  return Orient2Exact(ax, ay, bx, by, cx, cy);
}

namespace {

/// Whether the open interiors of two triangles in one plane overlap. Two convex polygons have disjoint
/// interiors exactly when the line through an edge of one leaves the other wholly on its outer side.
bool CoplanarInteriorsMeet(const Triangle& a, const Triangle& b) {
  // Project along the axis the plane's normal leans on most.
  const double ux = a[1].x - a[0].x, uy = a[1].y - a[0].y, uz = a[1].z - a[0].z;
  const double vx = a[2].x - a[0].x, vy = a[2].y - a[0].y, vz = a[2].z - a[0].z;
  const double n[3] = {std::fabs(uy * vz - uz * vy), std::fabs(uz * vx - ux * vz), std::fabs(ux * vy - uy * vx)};
  const int drop = n[0] >= n[1] && n[0] >= n[2] ? 0 : (n[1] >= n[2] ? 1 : 2);
  auto plan = [drop](const Point& p, double& s, double& t) {
    if (drop == 0) s = p.y, t = p.z;
    else if (drop == 1) s = p.z, t = p.x;
    else s = p.x, t = p.y;
  };
  double as[3], at[3], bs[3], bt[3];
  for (int k = 0; k < 3; ++k) plan(a[k], as[k], at[k]), plan(b[k], bs[k], bt[k]);
  const int oa = Orient2(as[0], at[0], as[1], at[1], as[2], at[2]);
  const int ob = Orient2(bs[0], bt[0], bs[1], bt[1], bs[2], bt[2]);
  if (oa == 0 || ob == 0) return false;
  auto separates = [](const double* ps, const double* pt, int o, const double* qs, const double* qt) {
    for (int k = 0; k < 3; ++k) {
      bool outside = true;
      for (int m = 0; m < 3 && outside; ++m)
        outside = Orient2(ps[k], pt[k], ps[(k + 1) % 3], pt[(k + 1) % 3], qs[m], qt[m]) != o;
      if (outside) return true;
    }
    return false;
  };
  return !separates(as, at, oa, bs, bt) && !separates(bs, bt, ob, as, at);
}

}  // namespace

bool FacesCross(const Triangle& t1, const Triangle& t2, bool coplanar) {
  int s1[3], s2[3];
  for (int k = 0; k < 3; ++k) s1[k] = Orient3(t2[0], t2[1], t2[2], t1[k]);
  if (s1[0] == 0 && s1[1] == 0 && s1[2] == 0) {
    // One plane (or a degenerate second face, whose plane is no plane).
    if (Orient3(t1[0], t1[1], t1[2], t2[0]) == 0 && Orient3(t1[0], t1[1], t1[2], t2[1]) == 0 &&
        Orient3(t1[0], t1[1], t1[2], t2[2]) == 0)
      return coplanar && CoplanarInteriorsMeet(t1, t2);
    return false;
  }
  for (int k = 0; k < 3; ++k) s2[k] = Orient3(t1[0], t1[1], t1[2], t2[k]);
  // Each face's interior must be cut by the other's plane: corners on both sides of it.
  auto cut = [](const int* s) {
    const bool pos = s[0] > 0 || s[1] > 0 || s[2] > 0, neg = s[0] < 0 || s[1] < 0 || s[2] < 0;
    return pos && neg;
  };
  if (!cut(s1) || !cut(s2)) return false;
  // The corner alone on its side comes first (the others on the other side or on the plane), by rotation.
  auto lone = [](const int* s) {
    for (int k = 0; k < 3; ++k) {
      const int o1 = s[(k + 1) % 3], o2 = s[(k + 2) % 3];
      if ((s[k] > 0 && o1 <= 0 && o2 <= 0) || (s[k] < 0 && o1 >= 0 && o2 >= 0)) return k;
    }
    return 0;
  };
  const int i = lone(s1), j = lone(s2);
  Point p1 = t1[i], q1 = t1[(i + 1) % 3], r1 = t1[(i + 2) % 3];
  Point p2 = t2[j], q2 = t2[(j + 1) % 3], r2 = t2[(j + 2) % 3];
  // Each lone corner on the positive side of the other's plane (the other face's turn reversed if not).
  if (s1[i] < 0) std::swap(q2, r2);
  if (s2[j] < 0) std::swap(q1, r1);
  // The two faces' segments on the planes' common line overlap in more than a point.
  return Orient3(p1, q1, p2, q2) < 0 && Orient3(p1, r1, r2, p2) < 0;
}

namespace {

/// How far the corners of `a` reach on the lesser side of the plane of `b`, in long double.
long double LesserSideReach(const Triangle& a, const Triangle& b) {
  const long double ux = b[1].x - b[0].x, uy = b[1].y - b[0].y, uz = b[1].z - b[0].z;
  const long double vx = b[2].x - b[0].x, vy = b[2].y - b[0].y, vz = b[2].z - b[0].z;
  const long double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const long double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(len > 0.0L)) return 0.0L;
  long double above = 0.0L, below = 0.0L;
  for (const Point& p : a) {
    const long double d = (nx * (p.x - b[0].x) + ny * (p.y - b[0].y) + nz * (p.z - b[0].z)) / len;
    above = std::max(above, d), below = std::max(below, -d);
  }
  return std::min(above, below);
}

}  // namespace

double CrossingDepth(const Triangle& a, const Triangle& b) {
  return static_cast<double>(std::min(LesserSideReach(a, b), LesserSideReach(b, a)));
}

double SolidVolume(const Solid& solid) {
  if (solid.faces.empty()) return 0.0;
  const Point& o = solid.faces.front()[0];
  long double v = 0.0L;
  for (const Triangle& t : solid.faces) {
    const long double ax = t[0].x - o.x, ay = t[0].y - o.y, az = t[0].z - o.z;
    const long double bx = t[1].x - o.x, by = t[1].y - o.y, bz = t[1].z - o.z;
    const long double cx = t[2].x - o.x, cy = t[2].y - o.y, cz = t[2].z - o.z;
    v += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
  }
  return static_cast<double>(v / 6.0L);
}

bool CastRay(const Model& model, double x, double y, std::vector<Stretch>& stretches) {
  return RayIndex(model).Cast(x, y, stretches);
}

// ---- The checks ------------------------------------------------------------------------------------------

void CheckEdges(const Model& model, const Limits& limits, Verdict& verdict) {
  for (const Solid& solid : model.solids) {
    const std::string name = "stratum " + std::to_string(solid.stratum);
    if (solid.faces.empty()) {
      verdict.edges.Add(name + ": no faces", limits.faultsKept);
      continue;
    }
    std::map<std::pair<Point, Point>, int> uses;
    for (const Triangle& t : solid.faces) {
      if (!Finite(t)) {
        verdict.edges.Add(name + ": face with a corner not a finite number", limits.faultsKept);
        continue;
      }
      if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) {
        verdict.edges.Add(name + ": face with two equal corners at " + Where(t[0]), limits.faultsKept);
        continue;
      }
      for (int k = 0; k < 3; ++k) ++uses[{t[k], t[(k + 1) % 3]}];
    }
    for (const auto& e : uses) {
      const auto back = uses.find({e.first.second, e.first.first});
      const int there = e.second, reverse = back == uses.end() ? 0 : back->second;
      if (there == 1 && reverse == 1) continue;
      // Each faulty edge once: from its lesser end, or from the only direction used.
      if (reverse != 0 && e.first.second < e.first.first) continue;
      (there == reverse ? verdict.touching : verdict.edges)
          .Add(name + ": edge " + Where(e.first.first) + "-" + Where(e.first.second) + " used " + std::to_string(there) +
                   " times, its reverse " + std::to_string(reverse),
               limits.faultsKept);
    }
  }
}

void CheckCrossings(const Model& model, const Limits& limits, Verdict& verdict) {
  const std::vector<FaceRef> faces = AllFaces(model);
  if (faces.empty()) return;
  std::vector<Box> boxes;
  Box all;
  for (const FaceRef& f : faces) {
    boxes.push_back(BoxOf(*f.face));
    all.Add((*f.face)[0]), all.Add((*f.face)[1]), all.Add((*f.face)[2]);
  }
  const PlanGrid grid(boxes, all.lo[0], all.lo[1], all.hi[0], all.hi[1]);
  for (int iy = 0; iy < grid.Ny(); ++iy)
    for (int ix = 0; ix < grid.Nx(); ++ix) {
      const std::vector<size_t>& cell = grid.Cell(ix, iy);
      for (size_t a = 0; a < cell.size(); ++a)
        for (size_t b = a + 1; b < cell.size(); ++b) {
          const size_t i = cell[a], j = cell[b];
          if (!boxes[i].Meets(boxes[j])) continue;
          // Each pair once: in the first cell both boxes cover.
          int ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
          grid.Range(boxes[i], ax0, ay0, ax1, ay1);
          grid.Range(boxes[j], bx0, by0, bx1, by1);
          if (std::max(ax0, bx0) != ix || std::max(ay0, by0) != iy) continue;
          const bool same = faces[i].solid == faces[j].solid;
          if (!FacesCross(*faces[i].face, *faces[j].face, same)) continue;
          const bool hairline = !same && CrossingDepth(*faces[i].face, *faces[j].face) <= limits.hairline;
          (hairline ? verdict.hairlines : verdict.crossings).Add(StratumOf(model, faces[i].solid) + " face " + Corners(*faces[i].face) +
                                    (same ? " and a face of the same solid " : " and " + StratumOf(model, faces[j].solid) + " face ") +
                                    Corners(*faces[j].face) +
                                    (same ? " cross or lie on one another" : hairline ? " touch (hairline)" : " cross"),
                                limits.faultsKept);
        }
    }
}

void CheckColumns(const Model& model, const Limits& limits, Verdict& verdict) {
  for (const Solid& s : model.solids) {
    const double v = SolidVolume(s);
    verdict.solidsVolume += v;
    if (!s.faces.empty() && !(v > 0.0))
      verdict.volumes.Add("stratum " + std::to_string(s.stratum) + ": volume " + std::to_string(v) + " (inside out)",
                          limits.faultsKept);
  }
  const RayIndex index(model);
  const Box& box = index.Extent();
  if (box.Empty()) return;
  const double w = box.hi[0] - box.lo[0], h = box.hi[1] - box.lo[1];
  // At least gridColumns rays across the narrower side: on a long, narrow site a grid sized by the longer
  // side leaves a handful of rows across, and the cells the outline cuts then misstate the model's volume
  // by several percent. Very elongated boxes are held to ten times that many rays along the longer side.
  const int across = std::max(limits.gridColumns, 1);
  const double step = std::max(std::min(w, h) / across, std::max(w, h) / (10.0 * across));
  if (!(step > 0.0)) return;
  const int nx = std::max(1, static_cast<int>(std::ceil(w / step))), ny = std::max(1, static_cast<int>(std::ceil(h / step)));
  const double cx = w / nx, cy = h / ny;
  // The column each centre ray finds (top of the highest solid to the bottom of the lowest), 0 where it finds
  // nothing; failed rays (edges everywhere near) are marked.
  std::vector<double> column(static_cast<size_t>(nx) * ny, 0.0);
  std::vector<char> failed(column.size(), 0);
  std::vector<Stretch> ray;
  for (int iy = 0; iy < ny; ++iy)
    for (int ix = 0; ix < nx; ++ix) {
      double x = box.lo[0] + (ix + 0.5) * cx, y = box.lo[1] + (iy + 0.5) * cy;
      ++verdict.rays;
      const size_t at_cell = static_cast<size_t>(iy) * nx + ix;
      if (!index.Cast(x, y, ray)) {
        failed[at_cell] = 1;
        continue;
      }
      if (ray.empty()) continue;
      column[at_cell] = ray.front().top - ray.back().bottom;
      char at[96];
      std::snprintf(at, sizeof at, "at (%.17g %.17g) ", x, y);
      for (const Stretch& s : ray) {
        const double len = s.top - s.bottom;
        char span[64];
        std::snprintf(span, sizeof span, "z %.3f to %.3f", s.bottom, s.top);
        if (s.insideOut && len > limits.overlap)
          verdict.overlaps.Add(std::string(at) + "a solid inside out, " + span, limits.faultsKept);
        else if (s.solids.size() > 1 && len > limits.overlap)
          verdict.overlaps.Add(std::string(at) + Strata(model, s.solids) + " overlap, " + span, limits.faultsKept);
        else if (s.solids.empty() && len > limits.gap)
          verdict.gaps.Add(std::string(at) + "nothing " + span, limits.faultsKept);
      }
    }
  // The model's volume: a centre ray stands for its whole cell, except where the model's outline crosses the
  // cell (the ray or one of its eight neighbours finds nothing while another finds the model; a cell on the
  // plan box's rim counts its outside as nothing) or the centre ray failed. There the centre ray alone is off
  // by up to the cell's whole column, and along a long outline those errors do not cancel (a 576-borehole
  // site came out 1% off with sixty rows), so such cells are sampled by a grid of rays of their own.
  const auto found = [&](int ix, int iy) {
    return ix >= 0 && iy >= 0 && ix < nx && iy < ny && column[static_cast<size_t>(iy) * nx + ix] > 0.0;
  };
  constexpr int kFine = 8;
  for (int iy = 0; iy < ny; ++iy)
    for (int ix = 0; ix < nx; ++ix) {
      const size_t at_cell = static_cast<size_t>(iy) * nx + ix;
      bool rim = failed[at_cell] != 0;
      for (int dy = -1; dy <= 1 && !rim; ++dy)
        for (int dx = -1; dx <= 1 && !rim; ++dx) rim = found(ix + dx, iy + dy) != found(ix, iy);
      if (!rim) {
        verdict.columnsVolume += column[at_cell] * cx * cy;
        continue;
      }
      double sum = 0.0;
      int cast = 0;
      for (int fy = 0; fy < kFine; ++fy)
        for (int fx = 0; fx < kFine; ++fx) {
          // Each row of rays shifted by the golden ratio's fraction, so no straight outline runs along the
          // rays' lattice and biases every cell it crosses the same way.
          const double shift = std::fmod((fy + 0.5) * 0.6180339887498949, 1.0);
          double x = box.lo[0] + (ix + (fx + shift) / kFine) * cx, y = box.lo[1] + (iy + (fy + 0.5) / kFine) * cy;
          if (!index.Cast(x, y, ray)) continue;
          ++cast;
          if (!ray.empty()) sum += ray.front().top - ray.back().bottom;
        }
      verdict.columnsVolume += (cast > 0 ? sum / cast : column[at_cell]) * cx * cy;
    }
  const double diff = verdict.solidsVolume - verdict.columnsVolume;
  if (std::fabs(diff) > limits.volumeShare * std::fabs(verdict.columnsVolume))
    verdict.volumes.Add("the solids' volumes sum to " + std::to_string(verdict.solidsVolume) + ", the model's volume is " +
                            std::to_string(verdict.columnsVolume),
                        limits.faultsKept);
}

void CheckBoreholes(const Model& model, const Limits& limits, Verdict& verdict) {
  const RayIndex index(model);
  const double tol = limits.borehole;
  std::vector<Stretch> ray;
  // The mean of the solids' corners in plan lies inside the model: a borehole at a sharp corner of the
  // model's outline is met by the ray towards it.
  double cx = 0.0, cy = 0.0, corners = 0.0;
  for (const Solid& s : model.solids)
    for (const Triangle& t : s.faces)
      for (const Point& p : t)
        if (std::isfinite(p.x) && std::isfinite(p.y)) cx += p.x, cy += p.y, corners += 1.0;
  if (corners > 0.0) cx /= corners, cy /= corners;
  for (const Borehole& zk : model.boreholes) {
    if (zk.layers.empty()) continue;
    // The borehole's line lies on the solids' edges: rays a hundredth of a millimetre round it stand for it,
    // the first towards the model's middle. They stay that close because a contact can climb tens of metres
    // between holes a centimetre apart (a short hole beside a deep one closes the deeper strata at its
    // bottom): 4,000 m per metre still moves the contact a ray finds by no more than 0.04 m. Rays outside
    // the model (a borehole on its rim) are passed over.
    bool met = false;
    std::string fault;
    for (int k = -1; k < 8 && fault.empty(); ++k) {
      const double a = k < 0 ? std::atan2(cy - zk.y, cx - zk.x) : k * 0.7853981633974483 + 0.3;
      double x = zk.x + 1e-5 * std::cos(a), y = zk.y + 1e-5 * std::sin(a);
      if (!index.Cast(x, y, ray) || ray.empty()) continue;
      met = true;
      auto stratumOf = [&](const Stretch& s) {
        return s.solids.size() == 1 && !s.insideOut ? model.solids[static_cast<size_t>(s.solids[0])].stratum : -1;
      };
      char buf[160];
      if (std::fabs(ray.front().top - zk.layers.front().top) > tol) {
        std::snprintf(buf, sizeof buf, "the model's top %.3f, the collar %.3f", ray.front().top, zk.layers.front().top);
        fault = buf;
        break;
      }
      for (const Layer& l : zk.layers) {
        if (l.top - l.bottom > 2.0 * tol + limits.gap) {
          // The core lies in the layer's stratum (stretches shorter than the gap tolerance aside).
          for (const Stretch& s : ray) {
            const double lo = std::max(s.bottom, l.bottom + tol), hi = std::min(s.top, l.top - tol);
            if (hi - lo <= 0.0 || (s.top - s.bottom) <= limits.gap) continue;
            if (stratumOf(s) != l.stratum) {
              std::snprintf(buf, sizeof buf, "layer of stratum %d from %.3f to %.3f meets %s at %.3f to %.3f", l.stratum,
                            l.top, l.bottom, s.solids.empty() ? "nothing" : Strata(model, s.solids).c_str(), s.top, s.bottom);
              fault = buf;
              break;
            }
          }
          bool any = false;  // a core below the model's base meets no stretch at all
          for (const Stretch& s : ray) any = any || (std::min(s.top, l.top - tol) > std::max(s.bottom, l.bottom + tol));
          if (fault.empty() && !any) {
            std::snprintf(buf, sizeof buf, "layer of stratum %d from %.3f to %.3f lies outside the model", l.stratum,
                          l.top, l.bottom);
            fault = buf;
          }
        } else {
          bool found = false;
          for (const Stretch& s : ray)
            found = found || (stratumOf(s) == l.stratum && std::min(s.top, l.top + tol) > std::max(s.bottom, l.bottom - tol));
          if (!found) {
            std::snprintf(buf, sizeof buf, "thin layer of stratum %d from %.3f to %.3f not found", l.stratum, l.top, l.bottom);
            fault = buf;
          }
        }
        if (!fault.empty()) break;
      }
    }
    if (!met) fault = "the model does not reach it";
    if (!fault.empty()) verdict.boreholes.Add("borehole " + zk.name + ": " + fault, limits.faultsKept);
  }
}

Verdict Check(const Model& model, const Limits& limits) {
  Verdict v;
  CheckEdges(model, limits, v);
  CheckCrossings(model, limits, v);
  CheckColumns(model, limits, v);
  CheckBoreholes(model, limits, v);
  return v;
}

std::string Verdict::Summary() const {
  if (Ok() && touching.count == 0 && hairlines.count == 0) return "ok";
  std::string out;
  const std::pair<const char*, const Faults*> kinds[] = {{"edges", &edges},         {"touching edges", &touching},
                                                         {"crossing faces", &crossings},
                                                         {"hairline contacts", &hairlines},
                                                         {"overlaps", &overlaps},   {"gaps", &gaps},
                                                         {"boreholes", &boreholes}, {"volumes", &volumes}};
  for (const auto& k : kinds) {
    if (k.second->count == 0) continue;
    out += std::string(k.first) + ": " + std::to_string(k.second->count) + "\n";
    for (const std::string& s : k.second->first) out += "  " + s + "\n";
  }
  return out;
}

}  // namespace sitecheck
