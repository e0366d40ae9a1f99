/*
 * Gives the box, vertex and face records of the triangle solids their behaviour, with tolerance
 * tests deciding when two of them touch or coincide. Boxes grow point by point from an empty
 * state. Vertices hold pointers to their neighbours, so a state set by Mark travels along those
 * links until it meets vertices that already have one. A neighbour octree, once set up, takes over
 * from the linear search in the duplicate check. Faces compute normal, area and box from their
 * corners on request, but the point test reads the stored normal, which must be current before
 * HasPoint runs.
 */
#include "scenecore/components/sb_records.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "widgetry/platform_option.h"

namespace {

// Degrees to radians as the single-precision constant the quality test has always used.
constexpr double kDegreeToRadian = 0.017453293005625408;
// Added to an interior angle below tol so that it never counts as the smallest.
constexpr double kFullTurn = 6.2831854820251465;

// The cast rounds to the nearest float, which may lie above v; one step down then restores the
// lower bound. 0.1 becomes 0.10000000149, which is too high, so 0.09999999404 is returned.
float RoundDown(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) > v) f = std::nextafter(f, -FLT_MAX);
  return f;
}

// Mirror of RoundDown: 0.7 becomes 0.69999998808, which is too low, so the next float,
// 0.70000004768, is returned.
float RoundUp(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) < v) f = std::nextafter(f, FLT_MAX);
  return f;
}

// Interior angle at a between the directions to b and c.
double AngleAt(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c) {
  OldType::CGeoVector u(b - a), v(c - a);
  u.Normalize();
  v.Normalize();
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos would return
  // NaN; the clamp prevents that.
  return std::acos(std::clamp(u * v, -1.0, 1.0));
}

// Edge test in a projection: (pa, po) the point's abscissa and ordinate, (aa, ao) and (ba, bo) the ends.
KVSBF_POS EdgePosition(double pa, double po, double aa, double ao, double ba, double bo) {
  // Upright edges leave here, before the slope divides by ba - aa. The remaining edges of the
  // triangle have to decide the point.
  if (std::fabs(aa - ba) <= kKVSBTolerance) return KVSBF_NONE;
  // The range includes both ends and has no tolerance, so a point level with a corner is tested
  // against both edges that meet there, unless one is upright.
  if (pa < std::min(aa, ba) || pa > std::max(aa, ba)) return KVSBF_NONE;
  const double s = (bo - ao) / (ba - aa);
  const double o = (ao - s * aa) + s * pa;
  if (o > po + kKVSBTolerance) return KVSBF_ABOVE;
  if (o < po - kKVSBTolerance) return KVSBF_BELOW;
  return KVSBF_ON;
}

}  // namespace

CKVSBFloatBox::CKVSBFloatBox(double px, double py, double pz, double margin)
    : minx(RoundDown(px - margin)),
      miny(RoundDown(py - margin)),
      minz(RoundDown(pz - margin)),
      maxx(RoundUp(px + margin)),
      maxy(RoundUp(py + margin)),
      maxz(RoundUp(pz + margin)) {}

// ---- CKVSBBound ------------------------------------------------------------------------------------

CKVSBBound::CKVSBBound()
    : maxX(-DBL_MAX), maxY(-DBL_MAX), maxZ(-DBL_MAX), minX(DBL_MAX), minY(DBL_MAX), minZ(DBL_MAX) {}

CKVSBBound::CKVSBBound(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c) : CKVSBBound() {
  SetBound(a, b, c);
}

CKVSBBound::CKVSBBound(const std::vector<CGeoVertex>& points) : CKVSBBound() {
  if (points.empty()) return;
  maxX = minX = points[0].x;
  maxY = minY = points[0].y;
  maxZ = minZ = points[0].z;
  // Point 0 already set both corners, so widening starts at the second point.
  for (std::size_t i = 1; i < points.size(); ++i) CheckVertex(points[i]);
}

// Starting again from a discards whatever extent the box had before.
void CKVSBBound::SetBound(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c) {
  maxX = minX = a.x;
  maxY = minY = a.y;
  maxZ = minZ = a.z;
  CheckVertex(b);
  CheckVertex(c);
}

void CKVSBBound::CheckVertex(const CGeoVertex& p) {
  // Both sides are tested so that an empty box becomes the point.
  if (p.x > maxX) maxX = p.x;
  if (p.x < minX) minX = p.x;
  if (p.y > maxY) maxY = p.y;
  if (p.y < minY) minY = p.y;
  if (p.z > maxZ) maxZ = p.z;
  if (p.z < minZ) minZ = p.z;
}

int CKVSBBound::Overlap(const CKVSBBound& o) const {
  // The comparisons below cannot reject an inverted box by themselves: x from 5 down to 3 against
  // 0 to 10 passes both x tests, hence the explicit check.
  if (IsEmpty() || o.IsEmpty()) return 0;
  if (o.maxX + kKVSBTolerance < minX || o.minX - kKVSBTolerance > maxX) return 0;
  if (o.maxY + kKVSBTolerance < minY || o.minY - kKVSBTolerance > maxY) return 0;
  if (o.maxZ + kKVSBTolerance < minZ || o.minZ - kKVSBTolerance > maxZ) return 0;
  return 1;
}

// A default box is neutral here, since its -DBL_MAX and DBL_MAX lose every comparison against
// ordinary coordinates.
void CKVSBBound::Uint(const CKVSBBound& o) {
  maxX = std::max(maxX, o.maxX);
  maxY = std::max(maxY, o.maxY);
  maxZ = std::max(maxZ, o.maxZ);
  minX = std::min(minX, o.minX);
  minY = std::min(minY, o.minY);
  minZ = std::min(minZ, o.minZ);
}

// Nothing is reset when the boxes miss each other: x ranges 0 to 2 and 3 to 5 give minimum 3 and
// maximum 2, which IsEmpty then reports.
void CKVSBBound::Intersert(const CKVSBBound& o) {
  maxX = std::min(maxX, o.maxX);
  maxY = std::min(maxY, o.maxY);
  maxZ = std::min(maxZ, o.maxZ);
  minX = std::max(minX, o.minX);
  minY = std::max(minY, o.minY);
  minZ = std::max(minZ, o.minZ);
}

// ---- CKVSBVertex -----------------------------------------------------------------------------------

CKVSBVertex::CKVSBVertex() : CKVSBVertex(0.0, 0.0, 0.0, KVSBV_UNKNOWN) {}

CKVSBVertex::CKVSBVertex(const CGeoVertex& p) : CKVSBVertex(p.x, p.y, p.z, KVSBV_UNKNOWN) {}

CKVSBVertex::CKVSBVertex(const CGeoVertex& p, KVSBV_STATE s) : CKVSBVertex(p.x, p.y, p.z, s) {}

CKVSBVertex::CKVSBVertex(double px, double py, double pz) : CKVSBVertex(px, py, pz, KVSBV_UNKNOWN) {}

CKVSBVertex::CKVSBVertex(double px, double py, double pz, KVSBV_STATE s)
    : x(px), y(py), z(pz), value(0.0), index(0), octree(nullptr), state(s), position() {}

// The octree is owned, so sharing the pointer would free it twice. Without one, the copy finds
// neighbours by searching its list.
CKVSBVertex::CKVSBVertex(const CKVSBVertex& o)
    : x(o.x),
      y(o.y),
      z(o.z),
      value(o.value),
      index(o.index),
      adjacent(o.adjacent),
      octree(nullptr),
      state(o.state),
      position(o.position) {}

CKVSBVertex::~CKVSBVertex() { delete octree; }

CKVSBVertex& CKVSBVertex::operator=(const CKVSBVertex& o) {
  x = o.x;
  y = o.y;
  z = o.z;
  state = o.state;
  position = o.position;
  return *this;
}

// The test is per axis, so points up to about 1.73e-5 apart along a diagonal can match. It is not
// transitive: x values 0, 0.8e-5 and 1.6e-5 match in sequence, but the first and last do not.
int CKVSBVertex::Equals(const CKVSBVertex& o) const {
  return (std::fabs(x - o.x) <= kKVSBTolerance && std::fabs(y - o.y) <= kKVSBTolerance && std::fabs(z - o.z) <= kKVSBTolerance) ? 1 : 0;
}

// Links one way only: v's own list is untouched, so the caller must add the reverse link if Mark
// is to spread in both directions.
void CKVSBVertex::AddAdjancentVertex(CKVSBVertex* v) {
  if (FindAjancent(v)) return;
  adjacent.push_back(v);
  if (octree != nullptr) {
    const CKVSBFloatBox b(v->x, v->y, v->z, kKVSBTolerance);
    octree->Insert(v, b.minx, b.miny, b.minz, b.maxx, b.maxy, b.maxz);
  }
}

// With an octree the list itself is not consulted, so SetOctaTreeBound belongs before the first
// neighbour is added, or an earlier neighbour could be listed twice. The search box comes from v's
// present coordinates, so v must not move after insertion.
int CKVSBVertex::FindAjancent(CKVSBVertex* v) const {
  if (octree == nullptr) return std::find(adjacent.begin(), adjacent.end(), v) != adjacent.end() ? 1 : 0;
  const CKVSBFloatBox b(v->x, v->y, v->z, kKVSBTolerance);
  CPtrArray nodes;
  octree->Search(b.minx, b.miny, b.minz, b.maxx, b.maxy, b.maxz, nodes);
  for (int i = 0; i < nodes.GetSize(); ++i) {
    const auto* node = static_cast<const OldType::CKvOctaNode*>(nodes[i]);
    // A node met by the box may also hold other vertices close by, so the match is on the pointer,
    // not on coordinates.
    for (int k = 0; k < node->m_aryData.GetSize(); ++k)
      if (node->m_aryData[k] == v) return 1;
  }
  return 0;
}

void CKVSBVertex::Mark(KVSBV_STATE s) {
  state = s;
  if (s == KVSBV_UNKNOWN) return;  // spreading "unknown" into unknown neighbours would never end
  // Depth-first spread on an explicit stack: a large solid cannot overflow the call stack.
  std::vector<CKVSBVertex*> stack{this};
  while (!stack.empty()) {
    CKVSBVertex* v = stack.back();
    stack.pop_back();
    for (CKVSBVertex* n : v->adjacent) {
      if (n->state != KVSBV_UNKNOWN) continue;
      // Setting the state before the push means a vertex reached from several neighbours goes on
      // the stack once, which also ends the walk on closed loops.
      n->state = s;
      stack.push_back(n);
    }
  }
}

void CKVSBVertex::SetOctaTreeBound(double minx, double miny, double minz, double maxx, double maxy,
                                   double maxz) {
  delete octree;
  // Cleared before the early return below; otherwise an empty box would leave a freed pointer for
  // the destructor to delete again.
  octree = nullptr;
  if (minx > maxx || miny > maxy || minz > maxz) return;
  octree = new OldType::CKvOctaTree;
  octree->Create(static_cast<float>(minx), static_cast<float>(miny), static_cast<float>(minz),
                 static_cast<float>(maxx), static_cast<float>(maxy), static_cast<float>(maxz),
                 G_cCADPlatOption.m_nOctaTreeDepth, G_cCADPlatOption.m_fOctaTreeRatio);
}

// The copied pointers still lead to the original's neighbours, and those do not link back to the
// clone, so cloning a whole set of vertices requires relinking.
CKVSBVertex* CKVSBVertex::Clone() const {
  CKVSBVertex* v = new CKVSBVertex(x, y, z, state);
  v->position = position;
  v->adjacent = adjacent;
  return v;
}

// ---- CKVSBFace -------------------------------------------------------------------------------------

CKVSBFace::CKVSBFace() : CKVSBFace(nullptr, nullptr, nullptr) {}

CKVSBFace::CKVSBFace(CKVSBVertex* c1, CKVSBVertex* c2, CKVSBVertex* c3)
    : v1(c1), v2(c2), v3(c3), status(KVSBF_UNKNOWN), bound(), normal() {}

// Since the bound is kept, it may describe the former corners until the caller stores GetBound
// again.
CKVSBFace& CKVSBFace::operator=(const CKVSBFace& o) {
  v1 = o.v1;
  v2 = o.v2;
  v3 = o.v3;
  normal = o.normal;
  status = o.status;
  return *this;
}

// Corners must not be null. Corner order sets the direction: (0,0,0), (1,0,0), (0,1,0) gives
// (0,0,1), and swapping the first two gives (0,0,-1).
OldType::CGeoVector CKVSBFace::GetNormal() const {
  const OldType::CGeoVector e1(v2->position - v1->position), e2(v3->position - v1->position);
  OldType::CGeoVector n = e1 ^ e2;
  n.Normalize();
  return n;
}

double CKVSBFace::GetArea() const {
  const OldType::CGeoVector e1(v2->position - v1->position), e2(v3->position - v1->position);
  // The cross product's length is the area of the parallelogram on the two edges: legs 3 and 4 at
  // a right angle give 12, hence 6.
  return (e1 ^ e2).Length() * 0.5;
}

CKVSBBound CKVSBFace::GetBound() const { return CKVSBBound(v1->position, v2->position, v3->position); }

// Only this face's pointers are swapped, so the shared vertices and their neighbours are
// unaffected and the bound still fits. A second call restores the orientation.
void CKVSBFace::Invert() {
  std::swap(v1, v2);
  normal = GetNormal();
}

int CKVSBFace::Equals(const CKVSBFace& o) const {
  if (v1->Equals(*o.v1) && v2->Equals(*o.v2) && v3->Equals(*o.v3)) return 1;
  if (v1->Equals(*o.v2) && v2->Equals(*o.v3) && v3->Equals(*o.v1)) return 1;
  if (v1->Equals(*o.v3) && v2->Equals(*o.v1) && v3->Equals(*o.v2)) return 1;
  return 0;
}

// Both faces share their corners, so moving a vertex changes the two of them, while inverting one
// leaves the other alone.
CKVSBFace* CKVSBFace::Clone() const {
  CKVSBFace* f = new CKVSBFace(v1, v2, v3);
  f->status = status;
  f->normal = normal;
  return f;
}

int CKVSBFace::IsTooBadTri(double angleDegrees) const {
  const double limit = angleDegrees * kDegreeToRadian;
  const CGeoVertex p1 = v1->GetPosition(), p2 = v2->GetPosition(), p3 = v3->GetPosition();
  // Runs before the angles are taken, because AngleAt needs edges long enough to have a direction.
  if (p1.Distance(p2) < kKVSBTolerance || p1.Distance(p3) < kKVSBTolerance || p2.Distance(p3) < kKVSBTolerance) return 1;
  double a[3] = {AngleAt(p1, p2, p3), AngleAt(p2, p1, p3), AngleAt(p3, p1, p2)};
  for (double& angle : a)
    if (angle < kKVSBTolerance) angle += kFullTurn;
  // A 3-4-5 triangle has a smallest angle of about 36.87 degrees, so it is rejected for a limit of
  // 40 and accepted for 30.
  return std::min({a[0], a[1], a[2]}) < limit ? 1 : 0;
}

// Uses no member of the face; it shares its signature with the Y and Z variants so that HasPoint
// can pick one through a member pointer.
KVSBF_POS CKVSBFace::LinePositionInX(const CGeoVertex& p, const CGeoVertex& a, const CGeoVertex& b) const {
  return EdgePosition(p.y, p.z, a.y, a.z, b.y, b.z);
}

KVSBF_POS CKVSBFace::LinePositionInY(const CGeoVertex& p, const CGeoVertex& a, const CGeoVertex& b) const {
  return EdgePosition(p.x, p.z, a.x, a.z, b.x, b.z);
}

KVSBF_POS CKVSBFace::LinePositionInZ(const CGeoVertex& p, const CGeoVertex& a, const CGeoVertex& b) const {
  return EdgePosition(p.x, p.y, a.x, a.y, b.x, b.y);
}

// The coordinate along the dropped axis is ignored, so a point off the face's plane would be
// judged by its projection alone.
int CKVSBFace::HasPoint(const CGeoVertex& p) const {
  // Project along the normal's largest component: the projected triangle then keeps at least a third
  // of its area, and a point off the triangle cannot hide in a sliver of a projection.
  const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  KVSBF_POS (CKVSBFace::*test)(const CGeoVertex&, const CGeoVertex&, const CGeoVertex&) const;
  // Ties go to x, then y. A normal of (0.2, 0.9, -0.4) selects the projection that drops y.
  if (ax >= ay && ax >= az)
    test = &CKVSBFace::LinePositionInX;
  else if (ay >= az)
    test = &CKVSBFace::LinePositionInY;
  else
    test = &CKVSBFace::LinePositionInZ;
  const KVSBF_POS e[3] = {(this->*test)(p, v1->position, v2->position),
                          (this->*test)(p, v2->position, v3->position),
                          (this->*test)(p, v3->position, v1->position)};
  bool above = false, below = false;
  for (KVSBF_POS r : e) {
    // One edge through the point settles it, whatever the other two say, so border points and
    // corners count as inside.
    if (r == KVSBF_ON) return 1;
    above = above || r == KVSBF_ABOVE;
    below = below || r == KVSBF_BELOW;
  }
  // Inside means one edge passes over the point and another under it. For (0,0), (4,0), (0,4) and
  // point (1,1), the first edge is at 0 (below), the second at 3 (above) and the upright third
  // gives none, so the result is 1. Point (1,5) has both edges below it and gives 0.
  return (above && below) ? 1 : 0;
}
