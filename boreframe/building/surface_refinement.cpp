// Interpolated surfaces on finished stratum bodies.
//
// The straight-prism bodies after the stratum booleans are closed and meet one another without crossing.
// Interpolating each stratum's surfaces on a mesh of its own would lose that: two strata's meshes of one
// contact never coincide. Here the bodies themselves are refined and only the refined points move, each by
// a value that depends on nothing but its own exact coordinates and data every body sharing it sees:
//
// 0. Corners closer than the model file's rounding (kFileSamePoint, 1e-6 m) on every axis are taken as one
//    point, the copy met first, before anything is decided: the bodies are closed only up to such copies,
//    and the rules below tell points apart by their exact coordinates.
// 1. Refinement is longest-edge style red-green bisection in plan: a face edge is halved when its plan
//    length exceeds L, the halves are judged again, and a face is split into two, three or four children
//    by the pattern of its halved edges (the diagonal of a three-child split by the shorter plan length,
//    ties within the file's rounding by the points' order). The decisions look at an edge's end points or a face's corner set only,
//    so two bodies sharing an edge or a face (in either orientation) split it alike. Walls are not refined
//    and their edges are not halved: the surfaces meet them along the straight lines they stand on.
// 2. Every refined point lies on one contact, an upper stratum over a lower one (the model's top and
//    bottom taking -1), known from the faces it lies in: a face shared whole by two bodies gives the two
//    strata, a face of one body only is the model's top or bottom. Each contact is interpolated from the
//    boreholes' levels where that upper layer lies directly on that lower one; a contact logged at fewer
//    than three places, or at two levels in one place (a sequence repeated down a hole), stays straight.
// 3. A point may not move by as much as half the vertical distance, at its own place, to the plane of any
//    other face lying above or below its face over the same ground. The faces are planes and a refined
//    face is linear between its points, so by convexity each face stays on its side of every other face
//    everywhere between the points as well: no crossing, no gap, no overlap, and a layer keeps at least a
//    tenth of its straight thickness. Points of a face touched by another body other than along whole
//    shared faces and edges (one body's wall standing inside another's face, a contact triangulated
//    differently by its two bodies) keep their height, as do points where two contacts meet.
// 4. A project read back from its model file has every prism corner and borehole value rounded to six
//    decimals. Each decision above is therefore taken with the file's rounding, never by the last bits of a
//    coordinate: faces share ground only where their plans overlap by more than the rounding across (two
//    faces along one linking edge overlap by a few bits or not at all, as the rounding falls), a corner two
//    faces share lies on both however its planes round, and a move allowed grows from zero with the gap.
//    Otherwise one rounded bit freezes a whole face or frees it, and its surface moves by metres.

#include "boreframe/building/surface_refinement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "boreframe/building/file_rounding.h"
#include "boreframe/building/interpolation.h"
#include "boreframe/data/geo_borehole.h"
#include "platform/core/collections.h"
#include "scenecore/components/dpoint.h"

namespace building_detail {
namespace {

/// A face whose unit normal has a vertical part below this stands within about 0.06 degrees of vertical:
/// a wall.
constexpr double kWallNormalZ = 1e-3;
/// The shortest plan edge length of the refinement.
constexpr double kMinEdgeLength = 0.5;
/// Share of the vertical distance to a neighbouring face that a point may move by. Two faces moving
/// towards each other thus keep a tenth of their distance.
constexpr double kMoveShare = 0.45;
/// Faces closer than this where a point lies keep the point where it is: a move would bring two points of
/// the model within the distance at which the model takes them for one (1e-6 m). Farther apart, the move
/// allowed grows from zero with the distance beyond this, so that no move jumps as a distance passes it.
constexpr double kMinGap = 1e-4;
/// Halvings beyond those the longest edge needs, for the children of three-child splits.
constexpr int kExtraDepth = 3;
/// The deepest refinement at all.
constexpr int kMaxDepth = 24;
/// Metres per plan axis: levels met this close in plan are at one place (a contact met again down the same
/// hole, or collars apart only by rounding, the collar tolerance), so they must agree.
constexpr double kContactSamePlace = 1e-5;
/// Stratum number of the model's top and bottom in a contact.
constexpr int kOutside = -1;

struct P3 {
  double x, y, z;
};
bool operator<(const P3& a, const P3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }
bool operator==(const P3& a, const P3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
/// An order of points that a file's rounding does not turn round: by x, by y where the x are within the
/// rounding, by z where both are.
bool Before(const P3& a, const P3& b) {
  if (std::fabs(a.x - b.x) > kFileSamePoint) return a.x < b.x;
  if (std::fabs(a.y - b.y) > kFileSamePoint) return a.y < b.y;
  return a.z < b.z;
}
const P3& First(const P3& a, const P3& b) { return Before(b, a) ? b : a; }
/// The midpoint, the same to the last bit whichever end comes first (a + (b - a) / 2 would not be): the
/// faces on either side of an edge run along it in opposite directions.
P3 Mid(const P3& a, const P3& b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5}; }
double PlanLength2(const P3& a, const P3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}
double Cross2(const P3& a, const P3& b, const P3& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

using Edge = std::pair<P3, P3>;
Edge EdgeKey(const P3& a, const P3& b) { return b < a ? Edge(b, a) : Edge(a, b); }

using Contact = std::pair<int, int>;  ///< (upper stratum, lower stratum)

struct Face {
  tagGeoTri* tri = nullptr;
  int body = -1;
  P3 c[3];
  bool wall = false;
  double a = 0.0, bx = 0.0, by = 0.0;  ///< plane z = a + bx x + by y (not for walls)
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  int partner = -1;      ///< the same face, reversed, in another body
  bool frozen = false;   ///< its points keep their straight heights
  Contact contact{kOutside, kOutside};
  std::vector<std::pair<int, double>> neighbours;  ///< faces over the same ground, and +1/-1: this one above/below
  double Z(double x, double y) const { return a + bx * x + by * y; }
};

/// The part two plan triangles have in common: its area, its centroid and the diagonal of its box.
struct Overlap {
  double area = 0.0;
  double x = 0.0, y = 0.0;
  double diagonal = 0.0;
  /// Whether the triangles share ground: a part narrower on average than the file's rounding is only the
  /// rounding of an edge both lie along, which a file read may show or not.
  bool Shared() const { return area > kFileSamePoint * diagonal; }
};

/// The overlap of the plan triangle p (counter-clockwise) with the plan triangle q (either way round), by
/// clipping p against q's three edges (Sutherland-Hodgman).
Overlap PlanOverlap(const P3* p, const P3* q) {
  // Each clip adds at most one corner per corner it keeps, so three clips of a triangle leave at most 24.
  using Poly = std::array<std::array<double, 2>, 24>;
  Poly polys[2];
  Poly* poly = &polys[0];
  Poly* out = &polys[1];
  size_t size = 3;
  (*poly)[0] = {p[0].x, p[0].y}, (*poly)[1] = {p[1].x, p[1].y}, (*poly)[2] = {p[2].x, p[2].y};
  P3 qq[3] = {q[0], q[1], q[2]};
  if (Cross2(qq[0], qq[1], qq[2]) < 0.0) std::swap(qq[1], qq[2]);
  for (int k = 0; k < 3 && size != 0; ++k) {
    const P3& a = qq[k];
    const P3& b = qq[(k + 1) % 3];
    auto side = [&](const std::array<double, 2>& v) { return (b.x - a.x) * (v[1] - a.y) - (b.y - a.y) * (v[0] - a.x); };
    size_t kept = 0;
    for (size_t i = 0; i < size; ++i) {
      const auto& u = (*poly)[i];
      const auto& v = (*poly)[(i + 1) % size];
      const double su = side(u), sv = side(v);
      if (su >= 0.0) (*out)[kept++] = u;
      if ((su >= 0.0) != (sv >= 0.0)) {
        const double t = su / (su - sv);
        (*out)[kept++] = {u[0] + (v[0] - u[0]) * t, u[1] + (v[1] - u[1]) * t};
      }
    }
    std::swap(poly, out);
    size = kept;
  }
  Overlap o;
  if (size == 0) return o;
  // Area and centroid about the first corner: taken about the origin, the products of coordinates
  // hundreds of metres large would leave an error larger than a small part's whole area.
  const double ox = (*poly)[0][0], oy = (*poly)[0][1];
  double twice = 0.0, cx = 0.0, cy = 0.0;
  double lo[2] = {ox, oy}, hi[2] = {ox, oy};
  for (size_t i = 0; i < size; ++i) {
    const auto& u = (*poly)[i];
    const auto& v = (*poly)[(i + 1) % size];
    const double ux = u[0] - ox, uy = u[1] - oy, vx = v[0] - ox, vy = v[1] - oy;
    const double c = ux * vy - vx * uy;
    twice += c;
    cx += (ux + vx) * c;
    cy += (uy + vy) * c;
    for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], u[a]), hi[a] = std::max(hi[a], u[a]);
  }
  o.area = twice * 0.5;
  o.diagonal = std::hypot(hi[0] - lo[0], hi[1] - lo[1]);
  if (o.area > 0.0) {
    o.x = ox + cx / (3.0 * twice);
    o.y = oy + cy / (3.0 * twice);
  }
  return o;
}

/// Whether the plan point (x, y) lies in the plan triangle of f or within kFileSamePoint of it.
bool OnPlan(const Face& f, double x, double y) {
  const double orient = Cross2(f.c[0], f.c[1], f.c[2]) > 0.0 ? 1.0 : -1.0;
  for (int k = 0; k < 3; ++k) {
    const P3& a = f.c[k];
    const P3& b = f.c[(k + 1) % 3];
    const double len = std::sqrt(PlanLength2(a, b));
    if (len == 0.0) return false;
    const double d = orient * ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / len;
    if (d < -kFileSamePoint) return false;
  }
  return true;
}

/// One copy for every group of corners that are one point of the model. The bodies are closed and meet
/// one another only up to such copies: a corner may reach two faces sharing an edge a few bits apart.
/// Every decision below compares points exactly, so each face works on the copy of a corner met first
/// (in the order the faces come); otherwise a wall's edge would go unrecognised in its neighbour, which
/// would halve it while the wall does not, and the body would open.
class CornerWelder {
 public:
  P3 Weld(const P3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return p;
    const Cell c = CellOf(p);
    const Copy* first = nullptr;
    for (std::int64_t i = c[0] - 1; i <= c[0] + 1; ++i)
      for (std::int64_t j = c[1] - 1; j <= c[1] + 1; ++j)
        for (std::int64_t k = c[2] - 1; k <= c[2] + 1; ++k) {
          const auto it = cells_.find(Cell{i, j, k});
          if (it == cells_.end()) continue;
          for (const Copy& q : it->second)
            if (std::fabs(q.p.x - p.x) < kFileSamePoint && std::fabs(q.p.y - p.y) < kFileSamePoint &&
                std::fabs(q.p.z - p.z) < kFileSamePoint && (first == nullptr || q.order < first->order))
              first = &q;
        }
    if (first != nullptr) return first->p;
    cells_[c].push_back({p, count_++});
    return p;
  }

 private:
  using Cell = std::array<std::int64_t, 3>;
  struct Copy {
    P3 p;
    size_t order;
  };
  static Cell CellOf(const P3& p) {
    // Coordinates of a site are far below the 9e12 m at which a cell number would leave int64.
    auto n = [](double v) { return static_cast<std::int64_t>(std::floor(v / kFileSamePoint)); };
    return {n(p.x), n(p.y), n(p.z)};
  }
  std::map<Cell, std::vector<Copy>> cells_;
  size_t count_ = 0;
};

/// The refined triangles of one face.
struct Refiner {
  const std::set<Edge>* locked;
  double limit2;  ///< the square of L and twice the file's rounding
  int maxDepth;

  struct Tri {
    P3 p[3];
    double v[3];
  };

  bool Halve(const P3& a, const P3& b, int depth) const {
    return depth < maxDepth && PlanLength2(a, b) > limit2 && locked->count(EdgeKey(a, b)) == 0;
  }

  void Run(const P3& a, const P3& b, const P3& c, double va, double vb, double vc, int depth,
           std::vector<Tri>& out) const {
    // Iterative: an explicit stack of triangles still to judge.
    struct Item {
      P3 p[3];
      double v[3];
      int depth;
    };
    std::vector<Item> stack{{{a, b, c}, {va, vb, vc}, depth}};
    while (!stack.empty()) {
      Item t = stack.back();
      stack.pop_back();
      bool h[3];
      int n = 0;
      for (int k = 0; k < 3; ++k) n += (h[k] = Halve(t.p[k], t.p[(k + 1) % 3], t.depth)) ? 1 : 0;
      if (n == 0) {
        out.push_back({{t.p[0], t.p[1], t.p[2]}, {t.v[0], t.v[1], t.v[2]}});
        continue;
      }
      // Rotate so that the pattern starts where it should: one halved edge first, or the one edge kept first.
      int r = 0;
      for (int k = 0; k < 3; ++k)
        if ((n == 1 && h[k]) || (n == 2 && !h[k])) r = k;
      const P3 A = t.p[r], B = t.p[(r + 1) % 3], C = t.p[(r + 2) % 3];
      const double vA = t.v[r], vB = t.v[(r + 1) % 3], vC = t.v[(r + 2) % 3];
      const int d = t.depth + 1;
      auto push = [&](const P3& p, const P3& q, const P3& s, double vp, double vq, double vs) {
        stack.push_back({{p, q, s}, {vp, vq, vs}, d});
      };
      if (n == 1) {  // edge A-B halved
        const P3 m = Mid(A, B);
        const double vm = (vA + vB) * 0.5;
        push(A, m, C, vA, vm, vC);
        push(m, B, C, vm, vB, vC);
      } else if (n == 2) {  // edge A-B kept, B-C and C-A halved
        const P3 mbc = Mid(B, C), mca = Mid(C, A);
        const double vbc = (vB + vC) * 0.5, vca = (vC + vA) * 0.5;
        push(mca, mbc, C, vca, vbc, vC);
        // The shorter diagonal; diagonals equal within the file's rounding are a tie, settled by the
        // points' order.
        const double d1 = std::sqrt(PlanLength2(A, mbc)), d2 = std::sqrt(PlanLength2(B, mca));
        bool first = d1 < d2;
        if (std::fabs(d1 - d2) <= 2.0 * kFileSamePoint) first = Before(First(A, mbc), First(B, mca));
        if (first) {
          push(A, B, mbc, vA, vB, vbc);
          push(A, mbc, mca, vA, vbc, vca);
        } else {
          push(A, B, mca, vA, vB, vca);
          push(B, mbc, mca, vB, vbc, vca);
        }
      } else {
        const P3 mab = Mid(A, B), mbc = Mid(B, C), mca = Mid(C, A);
        const double vab = (vA + vB) * 0.5, vbc = (vB + vC) * 0.5, vca = (vC + vA) * 0.5;
        push(A, mab, mca, vA, vab, vca);
        push(mab, B, mbc, vab, vB, vbc);
        push(mca, mbc, C, vca, vbc, vC);
        push(mab, mbc, mca, vab, vbc, vca);
      }
    }
  }
};

/// What is known of a refined point.
struct PointState {
  double bound = std::numeric_limits<double>::infinity();  ///< largest move allowed
  Contact contact{kOutside, kOutside};
  bool hasContact = false;
  double z = 0.0;  ///< new height
};

}  // namespace

CArray<CDPoint> KnownLevels(const std::vector<CKvGeoZuanKong*>& boreholes, const std::pair<int, int>& contact) {
  CArray<CDPoint> known;
  // The places met so far by cells twice the same-place distance wide: a place can only be the same as
  // one in its own cell or the eight around it, whatever the rounding of the division. The first such
  // place in order decides, as a walk through them would. Coordinates that are not finite are the same
  // as no place.
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<int>> cells;
  auto cellOf = [](double v) { return static_cast<std::int64_t>(std::floor(v / (2.0 * kContactSamePlace))); };
  auto add = [&](double x, double y, double z) {
    const bool finite = std::isfinite(x) && std::isfinite(y);
    if (finite) {
      const std::int64_t cx = cellOf(x), cy = cellOf(y);
      int first = -1;
      for (std::int64_t i = cx - 1; i <= cx + 1; ++i) {
        for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
          const auto it = cells.find({i, j});
          if (it == cells.end()) continue;
          for (int k : it->second)
            if (std::fabs(known[k].x - x) < kContactSamePlace && std::fabs(known[k].y - y) < kContactSamePlace &&
                (first < 0 || k < first))
              first = k;
        }
      }
      if (first >= 0) return std::fabs(known[first].z - z) <= kFileSamePoint;
      cells[{cx, cy}].push_back(known.GetSize());
    }
    known.Add(CDPoint(x, y, z));
    return true;
  };
  for (const CKvGeoZuanKong* zk : boreholes) {
    if (zk == nullptr || zk->m_bLink == 0 || zk->m_vecDC.empty()) continue;
    const size_t n = zk->m_vecDC.size();
    for (size_t i = 0; i <= n; ++i) {
      const int up = i == 0 ? kOutside : zk->m_vecDC[i - 1]->m_nDiCengIndex;
      const int down = i == n ? kOutside : zk->m_vecDC[i]->m_nDiCengIndex;
      if (up != contact.first || down != contact.second) continue;
      const double level = i == n ? zk->m_vecDC[n - 1]->m_dBottom : zk->m_vecDC[i]->m_dTop;
      if (!add(zk->m_dX, zk->m_dY, level)) return CArray<CDPoint>();
    }
  }
  return known;
}

namespace {

/// The faces of all bodies, their corners welded, with their planes and plan boxes.
void GatherFaces(const std::vector<StratumBody>& bodies, std::vector<Face>& faces) {
  // Faces of all bodies, their planes and plan boxes.
  CornerWelder welder;
  for (size_t b = 0; b < bodies.size(); ++b) {
    if (bodies[b].faces == nullptr) continue;
    for (tagGeoTri* t : *bodies[b].faces) {
      if (t == nullptr) continue;
      Face f;
      f.tri = t;
      f.body = static_cast<int>(b);
      for (int k = 0; k < 3; ++k) {
        f.c[k] = welder.Weld({t->x[k], t->y[k], t->z[k]});
        // A face left as it is carries the copy its neighbours are refined with.
        t->x[k] = f.c[k].x, t->y[k] = f.c[k].y, t->z[k] = f.c[k].z;
      }
      const double ux = f.c[1].x - f.c[0].x, uy = f.c[1].y - f.c[0].y, uz = f.c[1].z - f.c[0].z;
      const double vx = f.c[2].x - f.c[0].x, vy = f.c[2].y - f.c[0].y, vz = f.c[2].z - f.c[0].z;
      const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
      f.wall = !(len > 0.0) || std::fabs(nz) <= kWallNormalZ * len;
      if (!f.wall) {
        f.bx = -nx / nz;
        f.by = -ny / nz;
        f.a = f.c[0].z - f.bx * f.c[0].x - f.by * f.c[0].y;
      }
      for (int a = 0; a < 2; ++a) {
        f.lo[a] = std::numeric_limits<double>::infinity();
        f.hi[a] = -f.lo[a];
      }
      for (const P3& p : f.c) {
        f.lo[0] = std::min(f.lo[0], p.x), f.hi[0] = std::max(f.hi[0], p.x);
        f.lo[1] = std::min(f.lo[1], p.y), f.hi[1] = std::max(f.hi[1], p.y);
      }
      faces.push_back(f);
    }
  }
}

/// The edge length asked for by `density` over the largest plan area a stratum covers; `longest2` gets the
/// longest plan edge of any face, squared.
double EdgeLengthFor(const std::vector<Face>& faces, const std::vector<StratumBody>& bodies, int density,
                     double& longest2) {
  longest2 = 0.0;
  // Edge length from the largest plan area a stratum covers (its upward faces).
  std::map<int, double> covered;
  for (const Face& f : faces) {
    for (int k = 0; k < 3; ++k) longest2 = std::max(longest2, PlanLength2(f.c[k], f.c[(k + 1) % 3]));
    const double area = Cross2(f.c[0], f.c[1], f.c[2]) * 0.5;
    if (!f.wall && area > 0.0) covered[bodies[static_cast<size_t>(f.body)].stratum] += area;
  }
  double largest = 0.0;
  for (const auto& c : covered) largest = std::max(largest, c.second);
  double L = std::floor(std::sqrt(2.0 * largest / density));
  if (L < kMinEdgeLength) L = kMinEdgeLength;
  return L;
}

/// Pairs each face with the face of another body on the same three corners in the opposite order; faces
/// shared otherwise are frozen.
void PairPartners(std::vector<Face>& faces) {
  // Partners: the same three corners in the opposite order in another body.
  std::map<std::array<P3, 3>, std::vector<int>> byCorners;
  for (size_t i = 0; i < faces.size(); ++i) {
    std::array<P3, 3> key = {faces[i].c[0], faces[i].c[1], faces[i].c[2]};
    std::sort(key.begin(), key.end());
    byCorners[key].push_back(static_cast<int>(i));
  }
  for (const auto& entry : byCorners) {
    const std::vector<int>& same = entry.second;
    for (int i : same) {
      Face& f = faces[static_cast<size_t>(i)];
      int found = 0;
      for (int j : same) {
        const Face& g = faces[static_cast<size_t>(j)];
        if (j == i || g.body == f.body || f.wall) continue;
        const bool reversed = (Cross2(f.c[0], f.c[1], f.c[2]) > 0.0) != (Cross2(g.c[0], g.c[1], g.c[2]) > 0.0);
        if (reversed) {
          f.partner = j;
          ++found;
        } else {
          f.frozen = true;
        }
      }
      if (same.size() > 2 || found > 1) f.frozen = true;  // more than two bodies on one face
    }
  }
}

/// The contact of every face that is no wall: (upper stratum, lower stratum).
void SetContacts(std::vector<Face>& faces, const std::vector<StratumBody>& bodies) {
  // Contacts.
  for (Face& f : faces) {
    if (f.wall) continue;
    const bool up = Cross2(f.c[0], f.c[1], f.c[2]) > 0.0;  // outward normal points up: the body's top
    const int own = bodies[static_cast<size_t>(f.body)].stratum;
    const int other = f.partner >= 0 ? bodies[static_cast<size_t>(faces[static_cast<size_t>(f.partner)].body)].stratum
                                     : kOutside;
    f.contact = up ? Contact(other, own) : Contact(own, other);
    if (f.contact.first == f.contact.second) f.frozen = true;
  }
}

/// The faces lying over the same ground as each face, above (+1) or below (-1) it; a face touched by
/// another is frozen.
void FindNeighbours(std::vector<Face>& faces) {
  // Faces over the same ground, through a grid of plan cells.
  double lo[2] = {faces[0].lo[0], faces[0].lo[1]}, hi[2] = {faces[0].hi[0], faces[0].hi[1]};
  for (const Face& f : faces)
    for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], f.lo[a]), hi[a] = std::max(hi[a], f.hi[a]);
  const double span = std::max(hi[0] - lo[0], hi[1] - lo[1]);
  // Cells about as wide as a face: a face then covers a few cells, each holding the faces of a few places.
  double extent = 0.0;
  for (const Face& f : faces) extent += std::max(f.hi[0] - f.lo[0], f.hi[1] - f.lo[1]);
  extent /= static_cast<double>(faces.size());
  const double across = extent > 0.0 ? std::ceil(span / extent) : 1.0;
  const int cellsPerSide = std::max(1, std::min(512, static_cast<int>(std::min(across, 512.0))));
  const double cell = span > 0.0 ? span / cellsPerSide : 1.0;
  auto cellOf = [&](double v, int a) {
    return std::min(cellsPerSide - 1, std::max(0, static_cast<int>((v - lo[a]) / cell)));
  };
  std::vector<std::vector<int>> grid(static_cast<size_t>(cellsPerSide) * static_cast<size_t>(cellsPerSide));
  auto cellAt = [&](int cx, int cy) -> std::vector<int>& {
    return grid[static_cast<size_t>(cx) * static_cast<size_t>(cellsPerSide) + static_cast<size_t>(cy)];
  };
  for (size_t i = 0; i < faces.size(); ++i) {
    const Face& f = faces[i];
    for (int cx = cellOf(f.lo[0] - kFileSamePoint, 0); cx <= cellOf(f.hi[0] + kFileSamePoint, 0); ++cx)
      for (int cy = cellOf(f.lo[1] - kFileSamePoint, 1); cy <= cellOf(f.hi[1] + kFileSamePoint, 1); ++cy)
        cellAt(cx, cy).push_back(static_cast<int>(i));
  }

  for (size_t i = 0; i < faces.size(); ++i) {
    Face& f = faces[i];
    if (f.wall || f.frozen) continue;
    const bool ccw = Cross2(f.c[0], f.c[1], f.c[2]) > 0.0;
    const P3 ccwF[3] = {f.c[0], ccw ? f.c[1] : f.c[2], ccw ? f.c[2] : f.c[1]};
    const int fx = cellOf(f.lo[0] - kFileSamePoint, 0), fy = cellOf(f.lo[1] - kFileSamePoint, 1);
    for (int cx = fx; cx <= cellOf(f.hi[0] + kFileSamePoint, 0) && !f.frozen; ++cx) {
      for (int cy = fy; cy <= cellOf(f.hi[1] + kFileSamePoint, 1) && !f.frozen; ++cy) {
        for (int j : cellAt(cx, cy)) {
          if (j == static_cast<int>(i) || j == f.partner) continue;
          const Face& g = faces[static_cast<size_t>(j)];
          if (g.lo[0] > f.hi[0] + kFileSamePoint || g.hi[0] < f.lo[0] - kFileSamePoint ||
              g.lo[1] > f.hi[1] + kFileSamePoint || g.hi[1] < f.lo[1] - kFileSamePoint)
            continue;
          // Each pair once, in the first cell of the scan that holds both: the lowest cell of each axis
          // that both boxes reach.
          if (cx != std::max(fx, cellOf(g.lo[0] - kFileSamePoint, 0)) ||
              cy != std::max(fy, cellOf(g.lo[1] - kFileSamePoint, 1)))
            continue;
          // A corner of another face lying on this face, other than one of its own corners: touched.
          for (const P3& p : g.c) {
            if (p == f.c[0] || p == f.c[1] || p == f.c[2]) continue;
            if (std::fabs(f.Z(p.x, p.y) - p.z) <= kFileSamePoint && OnPlan(f, p.x, p.y)) f.frozen = true;
          }
          if (f.frozen || g.wall) continue;
          const Overlap o = PlanOverlap(ccwF, g.c);
          if (!o.Shared()) continue;
          // Which one lies above: the faces do not cross, so the sign of their planes' difference at the
          // overlap's centroid holds over the whole overlap.
          const double gap = f.Z(o.x, o.y) - g.Z(o.x, o.y);
          if (std::fabs(gap) <= kFileSamePoint) {
            f.frozen = true;  // one plane: the contact is split differently by two bodies
            continue;
          }
          f.neighbours.push_back({j, gap > 0.0 ? 1.0 : -1.0});
        }
      }
    }
  }
}

/// Refines every face that is no wall to edges of about `L` (`longest2`: the longest plan edge, squared)
/// into `pieces`, and gathers for every refined point its contact and the largest move allowed.
void RefineFaces(std::vector<Face>& faces, double L, double longest2,
                 std::vector<std::vector<Refiner::Tri>>& pieces, std::map<P3, PointState>& points) {
  // Edges of walls are not halved.
  std::set<Edge> locked;
  for (const Face& f : faces)
    if (f.wall)
      for (int k = 0; k < 3; ++k) locked.insert(EdgeKey(f.c[k], f.c[(k + 1) % 3]));
  std::set<P3> corners;
  for (const Face& f : faces)
    for (const P3& p : f.c) corners.insert(p);

  Refiner refiner;
  refiner.locked = &locked;
  // An edge of length L whose ends a file read moves by its rounding is still of length L: halved or not
  // alike before and after.
  refiner.limit2 = (L + 2.0 * kFileSamePoint) * (L + 2.0 * kFileSamePoint);
  int depth = 0;
  while (depth < kMaxDepth && std::ldexp(L, depth) * std::ldexp(L, depth) < longest2) ++depth;
  refiner.maxDepth = std::min(kMaxDepth, depth + kExtraDepth);

  // Refine, and gather for every refined point its contact and the largest move allowed.
  for (size_t i = 0; i < faces.size(); ++i) {
    Face& f = faces[i];
    if (f.wall) continue;
    refiner.Run(f.c[0], f.c[1], f.c[2], f.tri->v[0], f.tri->v[1], f.tri->v[2], 0, pieces[i]);
    for (const Refiner::Tri& t : pieces[i]) {
      double bound[3];
      for (int k = 0; k < 3; ++k) bound[k] = f.frozen ? 0.0 : std::numeric_limits<double>::infinity();
      if (!f.frozen) {
        double tlo[2] = {t.p[0].x, t.p[0].y}, thi[2] = {t.p[0].x, t.p[0].y};
        for (int k = 1; k < 3; ++k) {
          tlo[0] = std::min(tlo[0], t.p[k].x), thi[0] = std::max(thi[0], t.p[k].x);
          tlo[1] = std::min(tlo[1], t.p[k].y), thi[1] = std::max(thi[1], t.p[k].y);
        }
        for (const auto& nb : f.neighbours) {
          const Face& g = faces[static_cast<size_t>(nb.first)];
          // Plan boxes apart by more than a touch: the triangles share no ground.
          if (g.lo[0] > thi[0] + kFileSamePoint || g.hi[0] < tlo[0] - kFileSamePoint ||
              g.lo[1] > thi[1] + kFileSamePoint || g.hi[1] < tlo[1] - kFileSamePoint)
            continue;
          const P3 ccw[3] = {t.p[0], Cross2(t.p[0], t.p[1], t.p[2]) > 0.0 ? t.p[1] : t.p[2],
                             Cross2(t.p[0], t.p[1], t.p[2]) > 0.0 ? t.p[2] : t.p[1]};
          if (!PlanOverlap(ccw, g.c).Shared()) continue;
          double gap[3];
          // A corner both faces share lies on g's plane only up to the rounding of the plane: a gap within
          // the file's rounding is a touch there, not a crossing.
          bool apart = true;
          for (int k = 0; k < 3; ++k) {
            gap[k] = nb.second * (t.p[k].z - g.Z(t.p[k].x, t.p[k].y));
            if (!(gap[k] > -kFileSamePoint)) apart = false;
          }
          for (int k = 0; k < 3; ++k)
            bound[k] = std::min(bound[k], apart ? kMoveShare * std::max(0.0, gap[k] - kMinGap) : 0.0);
        }
      }
      for (int k = 0; k < 3; ++k) {
        if (corners.count(t.p[k]) != 0) continue;
        PointState& s = points[t.p[k]];
        s.z = t.p[k].z;
        s.bound = std::min(s.bound, bound[k]);
        if (!s.hasContact) {
          s.contact = f.contact;
          s.hasContact = true;
        } else if (s.contact != f.contact) {
          s.bound = 0.0;  // two contacts meet here
        }
      }
    }
  }
}

/// Moves every movable point towards the interpolated surface of its contact, within its bound.
void MovePointsToSurfaces(std::map<P3, PointState>& points, const std::vector<CKvGeoZuanKong*>& boreholes,
                          int method, SurfaceShaping& result) {
  // Interpolate each contact at its movable points.
  std::map<Contact, std::vector<std::map<P3, PointState>::iterator>> byContact;
  for (auto it = points.begin(); it != points.end(); ++it) {
    if (std::isfinite(it->second.bound) && it->second.bound > 0.0) byContact[it->second.contact].push_back(it);
    else if (std::isinf(it->second.bound)) it->second.bound = 0.0;
  }
  for (auto& entry : byContact) {
    const CArray<CDPoint> known = KnownLevels(boreholes, entry.first);
    if (known.GetSize() < 3) continue;
    CArray<CDPoint> targets;
    for (const auto& it : entry.second) targets.Add(CDPoint(it->first.x, it->first.y, it->first.z));
    if (QuMianChaZhi(known, targets, method) != 1) continue;
    for (size_t i = 0; i < entry.second.size(); ++i) {
      PointState& s = entry.second[i]->second;
      const double want = targets[static_cast<int>(i)].z;
      if (!std::isfinite(want)) continue;
      const double move = std::max(-s.bound, std::min(s.bound, want - s.z));
      if (move != 0.0) {
        s.z += move;
        ++result.pointsMoved;
      }
    }
  }
}

/// Replaces every refined face by its pieces at their new heights.
void ReplaceRefinedFaces(const std::vector<StratumBody>& bodies, std::vector<Face>& faces,
                         const std::vector<std::vector<Refiner::Tri>>& pieces,
                         const std::map<P3, PointState>& points) {
  std::vector<std::vector<tagGeoTri*>> rebuilt(bodies.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    Face& f = faces[i];
    std::vector<tagGeoTri*>& out = rebuilt[static_cast<size_t>(f.body)];
    if (f.wall || pieces[i].size() == 1) {
      out.push_back(f.tri);
      continue;
    }
    for (const Refiner::Tri& t : pieces[i]) {
      tagGeoTri* n = new tagGeoTri;
      for (int k = 0; k < 3; ++k) {
        n->x[k] = t.p[k].x;
        n->y[k] = t.p[k].y;
        const auto it = points.find(t.p[k]);
        n->z[k] = it == points.end() ? t.p[k].z : it->second.z;
        n->v[k] = t.v[k];
      }
      n->nMark = f.tri->nMark;
      out.push_back(n);
    }
    delete f.tri;
    f.tri = nullptr;
  }
  for (size_t b = 0; b < bodies.size(); ++b) {
    if (bodies[b].faces == nullptr) continue;
    // Null entries of the body list are kept out; every other face was gathered above in list order.
    bodies[b].faces->swap(rebuilt[b]);
  }
}

}  // namespace

SurfaceShaping ShapeBodiesToSurfaces(const std::vector<StratumBody>& bodies,
                                     const std::vector<CKvGeoZuanKong*>& boreholes, int density, int method) {
  SurfaceShaping result;
  if (density <= 0) return result;

  // Faces of all bodies, their planes and plan boxes.
  std::vector<Face> faces;
  GatherFaces(bodies, faces);
  if (faces.empty()) return result;

  double longest2 = 0.0;
  const double L = EdgeLengthFor(faces, bodies, density, longest2);
  result.edgeLength = L;

  PairPartners(faces);
  SetContacts(faces, bodies);
  FindNeighbours(faces);
  std::vector<std::vector<Refiner::Tri>> pieces(faces.size());
  std::map<P3, PointState> points;
  RefineFaces(faces, L, longest2, pieces, points);
  result.pointsAdded = static_cast<int>(points.size());

  MovePointsToSurfaces(points, boreholes, method, result);
  ReplaceRefinedFaces(bodies, faces, pieces, points);
  return result;
}

}  // namespace building_detail
