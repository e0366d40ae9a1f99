// Plane cut of the triangle solid: splitting the crossed triangles, collecting the cut edges, chaining them
// into rings and capping the closed rings with flat faces meshed by the triangulation front end.

#include <algorithm>
#include <cmath>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/point_hash.h"
#include "scenecore/components/space_math.h"
#include "scenecore/components/tri_solid.h"
#include "scenecore/meshing/tri_generator.h"

namespace KvTriSolidOP {

/// A cut segment: the two vertices where one triangle meets the plane. onEdge marks a segment that is an
/// edge of the solid lying in the plane (codes 4 and 6), as opposed to a cut made inside a split triangle.
struct CKvTriSolid::Segment {
  CGeoVertex* a;
  CGeoVertex* b;
  bool onEdge;
};

namespace {

using tagTri = CKvTriSolid::tagTri;
using tagEdge = CKvTriSolid::tagEdge;

// A division point of a cap outline edge lies this close to the ring edge it divides: the ring's vertices
// lie on the plane within the kernel tolerance, the division points exactly.
constexpr double kDivisionTolerance = 4.0 * CKvTriSolid::kVertexBoxMargin;

// Projection of cap outlines: the two coordinates kept, by the axis dropped.
enum ProjectionAxis { kDropX = 0, kDropY = 1, kDropZ = 2 };

// The plane's normal decides the projection: drop the axis of its largest component (z wins ties, then x).
ProjectionAxis DominantAxis(const OldType::CGeoVector& N) {
  const double ax = std::fabs(N.x), ay = std::fabs(N.y), az = std::fabs(N.z);
  if (az >= ax && az >= ay) return kDropZ;
  if (ax >= ay) return kDropX;
  return kDropY;
}

void Project(const CGeoVertex& p, ProjectionAxis axis, double& u, double& v) {
  switch (axis) {
    case kDropX:
      u = p.y, v = p.z;
      break;
    case kDropY:
      u = p.x, v = p.z;
      break;
    case kDropZ:
    default:
      u = p.x, v = p.y;
      break;
  }
}

// The point of the plane N.X + d = 0 whose projected coordinates are (u, v).
CGeoVertex Unproject(double u, double v, ProjectionAxis axis, const OldType::CGeoVector& N, double d) {
  switch (axis) {
    case kDropZ:
      return CGeoVertex(u, v, (-d - N.x * u - N.y * v) / N.z);
    case kDropX:
      return CGeoVertex((-d - N.y * u - N.z * v) / N.x, u, v);
    case kDropY:
    default:
      return CGeoVertex(u, (-d - N.x * u - N.z * v) / N.y, v);
  }
}

// Key of an undirected segment.
struct PairKey {
  const void* lo;
  const void* hi;
  bool operator==(const PairKey& o) const { return lo == o.lo && hi == o.hi; }
};
PairKey KeyOf(const void* a, const void* b) { return std::less<const void*>()(a, b) ? PairKey{a, b} : PairKey{b, a}; }
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    const size_t h1 = std::hash<const void*>()(k.lo), h2 = std::hash<const void*>()(k.hi);
    return static_cast<size_t>(platform::HashCombine(h1, h2));
  }
};


// ---- cap meshes ------------------------------------------------------------------------------------

// A cap triangulated in the projection: its points and triangles (counter-clockwise in the projection).
struct CapMesh {
  std::vector<CGeoVertex> pos;              // position of each point, in the plane
  std::vector<CGeoVertex*> vert;            // the ring vertex a point is, null for a new point
  std::vector<std::array<int, 3>> tris;     // point numbers
  bool divided = false;                     // the front end divided outline edges
};

// Meshes the outline ring[outline[0]], ring[outline[1]], ... through the triangulation front end: scaled
// by kCapScale, outline edges divided into parts of at most kCapDivideLength, no area or angle limit.
// \return the front end's result; with 1 the mesh is filled (point j < outline size is ring[outline[j]]).
int MeshOutline(const std::vector<CGeoVertex*>& ring, const std::vector<int>& outline, ProjectionAxis axis,
                const OldType::CGeoVector& N, double d, CapMesh& mesh) {
  const int count = static_cast<int>(outline.size());
  Stagework::CTriGenerator gen;
  std::vector<Stagework::CTriPoint> input(static_cast<size_t>(count));
  gen.m_nNumberOfPoints = count;
  Stagework::CRegion region;
  for (int i = 0; i < count; ++i) {
    double u = 0.0, v = 0.0;
    Project(*ring[static_cast<size_t>(outline[static_cast<size_t>(i)])], axis, u, v);
    input[static_cast<size_t>(i)] =
        Stagework::CTriPoint{u * CKvTriSolid::kCapScale, v * CKvTriSolid::kCapScale, 0.0};
    gen.m_arrPoint.Add(input[static_cast<size_t>(i)]);
    region.m_arrNode.Add(i);
  }
  region.m_nflag = Stagework::CRegion::kOutline;
  region.m_fAreaConstraint = 1.0;
  gen.m_arrRegion.Add(region);
  gen.m_nRegions = 1;
  gen.m_nArea = 0;
  gen.m_nAngle = 0;
  gen.m_nDiv = 1;
  gen.m_fDivLen = CKvTriSolid::kCapDivideLength;

  const int result = gen.Generator();
  if (result != 1) return result;

  // Result points: the outline's own points come first, in input order; they are ring vertices. The
  // others (divisions of long outline edges) are new points of the plane.
  const int points = gen.m_nNumberOfPoints;
  mesh.pos.assign(static_cast<size_t>(points), CGeoVertex());
  mesh.vert.assign(static_cast<size_t>(points), nullptr);
  mesh.divided = points > count;
  for (int i = 0; i < points; ++i) {
    const Stagework::CTriPoint p = gen.getpoint(i);
    if (i < count && p.x == input[static_cast<size_t>(i)].x && p.y == input[static_cast<size_t>(i)].y) {
      CGeoVertex* v = ring[static_cast<size_t>(outline[static_cast<size_t>(i)])];
      mesh.vert[static_cast<size_t>(i)] = v;
      mesh.pos[static_cast<size_t>(i)] = *v;
    } else {
      mesh.pos[static_cast<size_t>(i)] = Unproject(p.x * 0.01, p.y * 0.01, axis, N, d);
    }
  }
  for (int i = 0; i < gen.m_nNumberOfTriangles; ++i) {
    const Stagework::CTriTri t = gen.gettriangle(i);
    if (t.n0 < 0 || t.n1 < 0 || t.n2 < 0 || t.n0 >= points || t.n1 >= points || t.n2 >= points) continue;
    mesh.tris.push_back({t.n0, t.n1, t.n2});
  }
  return 1;
}

// Deviation of q from the line through a and b, and q's parameter along a->b (0 at a, 1 at b), in the
// projection.
void LinePosition(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& q, ProjectionAxis axis,
                  double& distance, double& along) {
  double au, av, bu, bv, qu, qv;
  Project(a, axis, au, av);
  Project(b, axis, bu, bv);
  Project(q, axis, qu, qv);
  const double du = bu - au, dv = bv - av;
  const double len2 = du * du + dv * dv;
  if (len2 == 0.0) {
    distance = std::hypot(qu - au, qv - av);
    along = 0.0;
    return;
  }
  distance = std::fabs((qu - au) * dv - (qv - av) * du) / std::sqrt(len2);
  along = ((qu - au) * du + (qv - av) * dv) / len2;
}

// The ring's corners: ring indices in ring order without the points that lie (within the kernel
// tolerance) on the straight run between their neighbouring corners. Starts at the sharpest corner.
std::vector<int> OutlineCorners(const std::vector<CGeoVertex*>& ring, ProjectionAxis axis) {
  const int count = static_cast<int>(ring.size());
  auto at = [&](int i) -> const CGeoVertex& { return *ring[static_cast<size_t>((i % count + count) % count)]; };
  int start = 0;
  double sharpest = -1.0;
  for (int i = 0; i < count; ++i) {
    double dist, along;
    LinePosition(at(i - 1), at(i + 1), at(i), axis, dist, along);
    if (dist > sharpest) sharpest = dist, start = i;
  }
  std::vector<int> corners{start};
  for (int s = 1; s < count; ++s) {
    const int i = (start + s) % count;
    double dist, along;
    LinePosition(at(corners.back()), at(i + 1), at(i), axis, dist, along);
    if (dist <= CKvTriSolid::kVertexBoxMargin && along > 0.0 && along < 1.0) continue;
    corners.push_back(i);
  }
  return corners;
}

// Puts the ring points that OutlineCorners left out back on the cap's outline: each triangle on an outline
// edge that passes such points is replaced by a fan from its third corner. \return false when the mesh's
// outline does not run through the corners as expected.
bool PutBackRunPoints(const std::vector<CGeoVertex*>& ring, const std::vector<int>& corners, ProjectionAxis axis,
                      CapMesh& mesh) {
  const int count = static_cast<int>(ring.size());
  const int cornerCount = static_cast<int>(corners.size());

  // Directed edges of the triangles, and the outline as the edges without a reverse.
  std::map<std::pair<int, int>, size_t> triOf;
  auto enter = [&](size_t t) {
    const auto& c = mesh.tris[t];
    for (int k = 0; k < 3; ++k) triOf[{c[static_cast<size_t>(k)], c[static_cast<size_t>((k + 1) % 3)]}] = t;
  };
  for (size_t t = 0; t < mesh.tris.size(); ++t) enter(t);
  std::map<int, int> outlineNext;
  for (const auto& [edge, t] : triOf)
    if (triOf.count({edge.second, edge.first}) == 0) outlineNext[edge.first] = edge.second;

  // Walk the outline from corner 0 until it comes back: corners in the ring's order or reversed.
  std::vector<int> walk{0};
  for (size_t guard = 0; guard <= mesh.pos.size(); ++guard) {
    const auto next = outlineNext.find(walk.back());
    if (next == outlineNext.end()) return false;
    if (next->second == 0) break;
    walk.push_back(next->second);
  }
  if (walk.size() < static_cast<size_t>(cornerCount)) return false;
  int secondCorner = -1;
  for (size_t k = 1; k < walk.size() && secondCorner < 0; ++k)
    if (walk[k] < cornerCount) secondCorner = walk[k];
  const bool forward = secondCorner == 1 % cornerCount;
  if (!forward && secondCorner != cornerCount - 1) return false;

  for (int j = 0; j < cornerCount; ++j) {
    // Ring points strictly between corner j and corner j + 1, in the walk's direction.
    std::vector<int> run;
    const int from = corners[static_cast<size_t>(j)], to = corners[static_cast<size_t>((j + 1) % cornerCount)];
    for (int i = (from + 1) % count; i != to; i = (i + 1) % count) run.push_back(i);
    if (run.empty()) continue;
    int x = j, y = (j + 1) % cornerCount;
    if (!forward) {
      std::swap(x, y);
      std::reverse(run.begin(), run.end());
    }
    // The outline's stretch from corner x to corner y (divisions of the edge between them included).
    const auto first = std::find(walk.begin(), walk.end(), x);
    if (first == walk.end()) return false;
    std::vector<int> stretch;
    for (auto it = first;; ) {
      stretch.push_back(*it);
      if (*it == y) break;
      if (++it == walk.end()) it = walk.begin();
      if (it == first) return false;
    }
    const CGeoVertex a = mesh.pos[static_cast<size_t>(x)], b = mesh.pos[static_cast<size_t>(y)];
    auto param = [&](const CGeoVertex& q) {
      double dist, along;
      LinePosition(a, b, q, axis, dist, along);
      return along;
    };
    size_t next = 0;
    for (size_t k = 0; k + 1 < stretch.size(); ++k) {
      const int s = stretch[k], e = stretch[k + 1];
      const double te = param(mesh.pos[static_cast<size_t>(e)]);
      std::vector<int> fan;  // new point numbers of the run points on s-e
      while (next < run.size() && (k + 2 == stretch.size() || param(*ring[static_cast<size_t>(run[next])]) < te)) {
        CGeoVertex* v = ring[static_cast<size_t>(run[next++])];
        mesh.pos.push_back(*v);
        mesh.vert.push_back(v);
        fan.push_back(static_cast<int>(mesh.pos.size()) - 1);
      }
      if (fan.empty()) continue;
      const auto found = triOf.find({s, e});
      if (found == triOf.end()) return false;
      const size_t t = found->second;
      auto tri = mesh.tris[t];
      while (tri[0] != s) std::rotate(tri.begin(), tri.begin() + 1, tri.end());
      const int c = tri[2];
      triOf.erase(found);
      std::vector<int> chain{s};
      chain.insert(chain.end(), fan.begin(), fan.end());
      chain.push_back(e);
      mesh.tris[t] = {chain[0], chain[1], c};
      enter(t);
      for (size_t m = 1; m + 1 < chain.size(); ++m) {
        mesh.tris.push_back({chain[m], chain[m + 1], c});
        enter(mesh.tris.size() - 1);
      }
    }
  }
  return true;
}

}  // namespace

// ---- splitting one triangle ------------------------------------------------------------------------

int CKvTriSolid::Test_Intersect_Tri_And_Plane_3D(tagTri* t, const CGeoVertex& P, const OldType::CGeoVector& N,
                                                 CGeoVertex** A, CGeoVertex** B, std::vector<tagTri*>& above,
                                                 std::vector<tagTri*>& below) {
  *A = nullptr;
  *B = nullptr;
  CGeoVertex* V0 = t->pPt[0];
  CGeoVertex* V1 = t->pPt[1];
  CGeoVertex* V2 = t->pPt[2];
  tagEdge* e01 = t->pEdge[0];
  tagEdge* e12 = t->pEdge[1];
  tagEdge* e20 = t->pEdge[2];
  const int s0 = CKvSpaceMath::PointToPlane(*V0, P, N);
  const int s1 = CKvSpaceMath::PointToPlane(*V1, P, N);
  const int s2 = CKvSpaceMath::PointToPlane(*V2, P, N);

  // The crossing of the segment from `from` to `to` with the plane, merged into the vertex table so that
  // the triangle on the other side of a split edge gets the same vertex.
  auto crossing = [&](const CGeoVertex* from, const CGeoVertex* to) {
    CGeoVertex X;
    if (CKvSpaceMath::Test_Intersect_Seg_And_Plane_3D(*from, *to, P, N, X) != 1) {
      // The ends lie on opposite sides by more than the tolerance, so only rounding gets here.
      const double df = N * OldType::CGeoVector(*from - P);
      const double dt = N * OldType::CGeoVector(*to - P);
      const double s = std::clamp(df / (df - dt), 0.0, 1.0);
      X = *from + (*to - *from) * s;
    }
    return AddVertex(X);
  };
  auto make = [&](CGeoVertex* a, CGeoVertex* b, CGeoVertex* c, std::vector<tagTri*>& side) {
    if (tagTri* n = Add(a, b, c, 0)) side.push_back(n);
  };
  auto detach = [&](tagEdge* e) { SetEdgeTriToNULL(e, t); };

  const int zeros = (s0 == 0) + (s1 == 0) + (s2 == 0);
  const int positives = (s0 > 0) + (s1 > 0) + (s2 > 0);
  const int negatives = (s0 < 0) + (s1 < 0) + (s2 < 0);

  if (zeros == 3) return 1;
  if (positives == 3) return 0;
  if (negatives == 3) return -1;
  if (zeros == 1 && (positives == 2 || negatives == 2)) {
    *A = *B = s0 == 0 ? V0 : (s1 == 0 ? V1 : V2);
    return positives == 2 ? 3 : 5;
  }
  if (zeros == 2) {
    if (s0 != 0) {
      *A = V1, *B = V2;
    } else if (s1 != 0) {
      *A = V0, *B = V2;
    } else {
      *A = V0, *B = V1;
    }
    return positives == 1 ? 4 : 6;
  }

  if (zeros == 1) {
    // One corner on the plane, the other two on opposite sides: two parts.
    if (s0 == 0) {
      CGeoVertex* X = crossing(V1, V2);
      *A = V0, *B = X;
      std::vector<tagTri*>& first = s1 > 0 ? above : below;
      std::vector<tagTri*>& second = s1 > 0 ? below : above;
      detach(e01);
      make(V0, V1, X, first);
      detach(e20);
      make(V0, X, V2, second);
    } else if (s1 == 0) {
      CGeoVertex* X = crossing(V0, V2);
      *A = V1, *B = X;
      if (s0 > 0) {
        detach(e01);
        make(V0, V1, X, above);
        detach(e12);
        make(V1, V2, X, below);
      } else {
        detach(e12);
        make(X, V1, V2, above);
        detach(e01);
        make(X, V0, V1, below);
      }
    } else {
      CGeoVertex* X = crossing(V0, V1);
      *A = V2, *B = X;
      if (s0 > 0) {
        detach(e20);
        make(V0, X, V2, above);
        detach(e12);
        make(X, V1, V2, below);
      } else {
        detach(e12);
        make(V1, V2, X, above);
        detach(e20);
        make(V0, X, V2, below);
      }
    }
    return 2;
  }

  // No corner on the plane: one corner alone on its side, three parts. X1 lies on the edge from the
  // lower-numbered other corner to the lone one, X2 on the edge from the higher-numbered one.
  if (s0 == s1) {  // lone V2
    CGeoVertex* X1 = crossing(V0, V2);
    CGeoVertex* X2 = crossing(V1, V2);
    *A = X1, *B = X2;
    if (s2 < 0) {
      make(V0, X2, X1, above);
      detach(e01);
      make(V0, V1, X2, above);
      make(X1, X2, V2, below);
    } else {
      make(V2, X1, X2, above);
      detach(e01);
      make(V0, V1, X1, below);
      make(V1, X2, X1, below);
    }
  } else if (s0 == s2) {  // lone V1
    CGeoVertex* X1 = crossing(V0, V1);
    CGeoVertex* X2 = crossing(V2, V1);
    *A = X1, *B = X2;
    if (s1 < 0) {
      make(V0, X1, X2, above);
      detach(e20);
      make(V0, X2, V2, above);
      make(X1, V1, X2, below);
    } else {
      make(X1, V1, X2, above);
      make(V0, X1, X2, below);
      detach(e20);
      make(V0, X2, V2, below);
    }
  } else {  // lone V0
    CGeoVertex* X1 = crossing(V1, V0);
    CGeoVertex* X2 = crossing(V2, V0);
    *A = X1, *B = X2;
    if (s0 > 0) {
      make(V0, X1, X2, above);
      make(X1, V1, X2, below);
      detach(e12);
      make(V1, V2, X2, below);
    } else {
      make(X1, V1, X2, above);
      detach(e12);
      make(V1, V2, X2, above);
      make(V0, X1, X2, below);
    }
  }
  return 2;
}

// ---- the cut -----------------------------------------------------------------------------------------

int CKvTriSolid::Cut_By_Plane(OldType::CGeoVector& N, CGeoVertex& P, std::vector<tagRing*>& rings) {
  return Cut(N, P, &rings);
}

int CKvTriSolid::Cut_By_Plane(OldType::CGeoVector& N, CGeoVertex& P) { return Cut(N, P, nullptr); }

int CKvTriSolid::Cut(const OldType::CGeoVector& normal, const CGeoVertex& P, std::vector<tagRing*>* rings) {
  // Sides, cap facing and projection all read the normal's direction only; a unit copy makes the result
  // the same whatever length the caller passes.
  const double len = normal.Length();
  if (!(len > 0.0) || !std::isfinite(len)) return 0;
  OldType::CGeoVector N(normal.x / len, normal.y / len, normal.z / len);
  m_cutNormal = N;
  const bool capping = rings == nullptr;

  // 1-2. Split and mark the triangles present at the start; new parts are not tested again.
  std::vector<Segment> segments;
  const std::vector<tagTri*> start = m_aTri;
  std::vector<tagTri*> above, below;
  for (tagTri* t : start) {
    if (t == nullptr) continue;
    t->nState = kTriNew;
    CGeoVertex* A = nullptr;
    CGeoVertex* B = nullptr;
    above.clear();
    below.clear();
    switch (Test_Intersect_Tri_And_Plane_3D(t, P, N, &A, &B, above, below)) {
      case 0:
      case 3:
        t->nState = kTriAbove;
        break;
      case -1:
      case 5:
        t->nState = kTriBelow;
        break;
      case 1:
        t->nState = kTriInPlane;
        m_aPlaneTris.push_back(t);
        break;
      case 4:
        t->nState = kTriAbove;
        segments.push_back({A, B, true});
        break;
      case 6:
        t->nState = kTriBelow;
        segments.push_back({A, B, true});
        break;
      case 2:
        t->nState = kTriDone;
        for (tagTri* n : above) n->nState = kTriAbove;
        for (tagTri* n : below) n->nState = kTriBelow;
        segments.push_back({A, B, false});
        break;
      default:
        break;
    }
  }

  // A solid edge lying in the plane needs no cap when the triangles on both sides of it belong to the same
  // side of the cut (the solid only touches the plane there, or a face lying in the plane already closes
  // it). Capping such edges would lay a second face over a face of the solid.
  if (capping) {
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [&](const Segment& s) {
                                    if (!s.onEdge) return false;
                                    const tagEdge* e = FindEdge(s.a, s.b);
                                    if (e == nullptr || e->pTri1 == nullptr || e->pTri2 == nullptr) return false;
                                    const int s1 = SideOf(e->pTri1), s2 = SideOf(e->pTri2);
                                    return s1 != 0 && s1 == s2;
                                  }),
                   segments.end());
  }

  // 3. Clean-up: drop segments whose ends are one vertex, and of several equal segments (either order)
  // keep the last. Kept segments stay in list order.
  {
    std::unordered_set<PairKey, PairKeyHash> seen;
    std::vector<Segment> kept;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
      if (it->a == it->b) continue;
      if (!seen.insert(KeyOf(it->a, it->b)).second) continue;
      kept.push_back(*it);
    }
    segments.assign(kept.rbegin(), kept.rend());
  }

  // 4. Chaining. Each step attaches the first remaining segment (in list order) that ends at the ring's
  // tail (then head) vertex, as a scan from the front of the list would; per-vertex lists of segment
  // numbers in ascending order find it without rescanning.
  std::vector<tagRing> chained;
  {
    const int count = static_cast<int>(segments.size());
    std::vector<char> alive(static_cast<size_t>(count), 1);
    struct Incidence {
      std::vector<int> segs;
      size_t cursor = 0;
    };
    std::unordered_map<const CGeoVertex*, Incidence> at;
    for (int i = 0; i < count; ++i) {
      at[segments[i].a].segs.push_back(i);
      at[segments[i].b].segs.push_back(i);
    }
    auto firstAt = [&](const CGeoVertex* v) {
      Incidence& in = at[v];
      while (in.cursor < in.segs.size() && !alive[static_cast<size_t>(in.segs[in.cursor])]) ++in.cursor;
      return in.cursor < in.segs.size() ? in.segs[in.cursor] : -1;
    };
    int next = 0;
    for (;;) {
      while (next < count && !alive[static_cast<size_t>(next)]) ++next;
      if (next == count) break;
      alive[static_cast<size_t>(next)] = 0;
      std::deque<CGeoVertex*> ring{segments[next].b, segments[next].a};
      CGeoVertex* tail = segments[next].a;
      CGeoVertex* head = segments[next].b;
      for (int j = firstAt(tail); j >= 0; j = firstAt(tail)) {
        alive[static_cast<size_t>(j)] = 0;
        tail = segments[j].a == tail ? segments[j].b : segments[j].a;
        ring.push_back(tail);
      }
      for (int j = firstAt(head); j >= 0; j = firstAt(head)) {
        alive[static_cast<size_t>(j)] = 0;
        head = segments[j].a == head ? segments[j].b : segments[j].a;
        ring.push_front(head);
      }
      chained.emplace_back(ring.begin(), ring.end());
    }
  }

  // 5. Hand the rings over, or cap the closed ones.
  int uncapped = 0;
  for (tagRing& ring : chained) {
    if (!capping) {
      std::unique_ptr<tagRing> handed(new tagRing(std::move(ring)));
      rings->push_back(handed.get());
      handed.release();  // the caller's now
      continue;
    }
    if (ring.size() < 3) continue;
    std::vector<CGeoVertex*> loop;
    if (ring.front() == ring.back()) {
      loop.assign(ring.begin() + 1, ring.end());
    } else {
      // A closed loop at the tail end of a chain: from the first occurrence of the last vertex on.
      const auto first = std::find(ring.begin(), ring.end() - 1, ring.back());
      if (first == ring.end() - 1) continue;  // an open chain: the surface is open there
      loop.assign(first, ring.end() - 1);
    }
    if (PoufenRound(loop, N, P) == 0) ++uncapped;
  }

  // 6. Gather the pieces.
  FormSolid();
  return uncapped == 0 ? 1 : 0;
}

// ---- capping -------------------------------------------------------------------------------------------

int CKvTriSolid::PoufenRound(const std::vector<CGeoVertex*>& ring, const OldType::CGeoVector& N,
                             const CGeoVertex& P) {
  const int count = static_cast<int>(ring.size());
  if (count < 3) return 0;
  const double d = CKvSpaceMath::Get_Plane_D(N, P);
  const ProjectionAxis axis = DominantAxis(N);

  CapMesh mesh;
  std::vector<int> outline(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) outline[static_cast<size_t>(i)] = i;
  int result = MeshOutline(ring, outline, axis, N, d, mesh);
  if (result == TRI_INTERNAL_ERROR) {
    // The mesher decides orientation in plain floating point, so an outline with runs of nearly collinear
    // points (the crossings of a flat side split into triangles) can make it fail. Mesh the corners only,
    // then put the run points back on the cap's outline edges.
    const std::vector<int> corners = OutlineCorners(ring, axis);
    if (corners.size() >= 3 && corners.size() < ring.size()) {
      mesh = CapMesh();
      result = MeshOutline(ring, corners, axis, N, d, mesh);
      if (result == 1 && !PutBackRunPoints(ring, corners, axis, mesh)) result = TRI_INTERNAL_ERROR;
      if (result == 0) result = TRI_INTERNAL_ERROR;  // the corners alone were refused: still a failure
    }
  }
  if (result == 0) return 0;  // refused: the front end has reported why; no cap list
  m_aCapTris.emplace_back();
  if (result != 1) return 0;  // the mesher failed: an empty cap list

  auto vertex = [&](int i) {
    CGeoVertex*& v = mesh.vert[static_cast<size_t>(i)];
    if (v == nullptr) v = AddVertex(mesh.pos[static_cast<size_t>(i)]);
    return v;
  };
  tagSolid caps;
  for (const auto& tri : mesh.tris) {
    const CGeoVertex& c0 = mesh.pos[static_cast<size_t>(tri[0])];
    const CGeoVertex& c1 = mesh.pos[static_cast<size_t>(tri[1])];
    const CGeoVertex& c2 = mesh.pos[static_cast<size_t>(tri[2])];
    // Caps face against N: they close the above pieces as made, and the below pieces get turned copies.
    const OldType::CGeoVector normal = OldType::CGeoVector(c1 - c0) ^ OldType::CGeoVector(c2 - c0);
    tagTri* made = nullptr;
    if (normal * N > 0.0) {
      CGeoVertex* v2 = vertex(tri[2]);
      CGeoVertex* v1 = vertex(tri[1]);
      CGeoVertex* v0 = vertex(tri[0]);
      made = Add(v2, v1, v0, 0);
    } else {
      CGeoVertex* v0 = vertex(tri[0]);
      CGeoVertex* v1 = vertex(tri[1]);
      CGeoVertex* v2 = vertex(tri[2]);
      made = Add(v0, v1, v2, 0);
    }
    if (made != nullptr) caps.push_back(made);
  }
  if (mesh.divided) LinkDividedCapEdges(ring, caps, axis);
  m_aCapTris.back() = caps;
  return caps.empty() ? 0 : 1;
}

void CKvTriSolid::LinkDividedCapEdges(const std::vector<CGeoVertex*>& ring, const tagSolid& caps, int axis) {
  // A divided outline edge a-b is not an edge of any cap triangle, so no cap triangle was recorded on the
  // solid's edge a-b. The cap triangle with the first part a-q of it (q strictly inside a-b) takes that
  // place.
  std::unordered_map<const CGeoVertex*, std::vector<tagTri*>> capsAt;
  for (tagTri* c : caps)
    for (CGeoVertex* corner : c->pPt) capsAt[corner].push_back(c);

  const auto projection = static_cast<ProjectionAxis>(axis);
  const size_t count = ring.size();
  for (size_t i = 0; i < count; ++i) {
    CGeoVertex* a = ring[i];
    CGeoVertex* b = ring[(i + 1) % count];
    tagEdge* e = FindEdge(a, b);
    if (e == nullptr || e->pCapTri != nullptr || e->pTri1 == nullptr || e->pTri2 == nullptr) continue;
    const int s1 = SideOf(e->pTri1), s2 = SideOf(e->pTri2);
    if (s1 == 0 || s1 != -s2) continue;
    double au, av, bu, bv;
    Project(*a, projection, au, av);
    Project(*b, projection, bu, bv);
    const double du = bu - au, dv = bv - av;
    const double len2 = du * du + dv * dv;
    if (len2 == 0.0) continue;
    const auto found = capsAt.find(a);
    if (found == capsAt.end()) continue;
    for (tagTri* c : found->second) {
      bool onEdge = false;
      for (const CGeoVertex* q : c->pPt) {
        if (q == a || q == b) continue;
        double qu, qv;
        Project(*q, projection, qu, qv);
        const double along = (qu - au) * du + (qv - av) * dv;
        const double across = std::fabs((qu - au) * dv - (qv - av) * du) / std::sqrt(len2);
        if (along > 0.0 && along < len2 && across <= kDivisionTolerance) onEdge = true;
      }
      if (onEdge) {
        e->pCapTri = c;
        break;
      }
    }
  }
}

}  // namespace KvTriSolidOP
