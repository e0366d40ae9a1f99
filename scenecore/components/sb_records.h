#pragma once
// Records of the closed triangle solids that the polyhedral boolean works on: an axis box with the
// maximum corner first, a vertex with a classification state and its neighbours along face edges, a
// triangle face with its outward unit normal and a status against the other solid, and the line that
// serves as the meeting line of two face planes and as the classification ray.
//
// Every tolerance here is the absolute kKVSBTolerance. The coordinates of a vertex exist twice: x, y, z
// and `position`. Equality of vertices, the triangle-quality test, meeting lines, segment ends and the raw
// dump read x, y, z; normals, areas, boxes, side tests, point-in-face tests and copies read `position`.
// A solid sets both to the same point for every vertex it creates.

#include <cmath>
#include <cstdint>
#include <vector>

#include "scenecore/components/octree.h"
#include "scenecore/components/random_source.h"
#include "scenecore/scenecore_export.h"
#include "widgetry/geo_vector.h"
#include "widgetry/geo_vertex.h"

class CKVSBObject3D;

/// Absolute tolerance of the boolean solids (lengths, distances, dot products and areas alike).
constexpr double kKVSBTolerance = 1e-5;

/// Classification state of a vertex. Marking may also store a face status 4 or 5 in a vertex; only
/// KVSBV_INSIDE and KVSBV_OUTSIDE are read back as decided states.
enum KVSBV_STATE : int32_t {
  KVSBV_UNKNOWN = 1,
  KVSBV_INSIDE = 2,
  KVSBV_OUTSIDE = 3,
  KVSBV_BOUNDARY = 4,  ///< lies on the cut between the two solids
};

/// Status of a face against the other solid.
enum KVSBF_STATUS : int32_t {
  KVSBF_UNKNOWN = 1,
  KVSBF_INSIDE = 2,
  KVSBF_OUTSIDE = 3,
  KVSBF_COPLANAR_SAME = 4,      ///< lies on a face of the other solid that faces the same way
  KVSBF_COPLANAR_OPPOSITE = 5,  ///< lies on a face of the other solid that faces the other way
};

/// Where a face edge passes a point in one axis projection.
enum KVSBF_POS : int32_t {
  KVSBF_ABOVE = 6,
  KVSBF_BELOW = 7,
  KVSBF_ON = 8,
  KVSBF_NONE = 9,  ///< the edge is upright in the projection or does not span the point's abscissa
};

/// The single-precision box that the octrees take for a point widened by a margin, rounded outwards so
/// that it holds every point within the margin of the point whatever the float rounding does.
struct CKVSBFloatBox {
  CKVSBFloatBox(double px, double py, double pz, double margin);
  float minx, miny, minz, maxx, maxy, maxz;
};

// ---- CKVSBBound ------------------------------------------------------------------------------------

/// Axis-aligned box, maximum corner first. A default box is empty: its minimum lies above its maximum
/// (+-DBL_MAX), so it overlaps nothing and the first CheckVertex makes it the point.
class SCENECORE_API CKVSBBound {
 public:
  CKVSBBound();
  /// Both corners at a, then widened by b and c.
  CKVSBBound(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c);
  /// Both corners at the first point, widened by every further point; an empty list gives an empty box.
  explicit CKVSBBound(const std::vector<CGeoVertex>& points);
  virtual ~CKVSBBound() = default;
  CKVSBBound(const CKVSBBound&) = default;
  CKVSBBound& operator=(const CKVSBBound&) = default;

  /// Both corners at a, then widened by b and c.
  void SetBound(const CGeoVertex& a, const CGeoVertex& b, const CGeoVertex& c);
  /// Widens the box per axis so that it holds p.
  void CheckVertex(const CGeoVertex& p);
  /// \retval 0 on some axis other.max + tol < min or other.min - tol > max \retval 1 otherwise (boxes
  ///         apart by no more than tol overlap). An empty box overlaps nothing.
  int Overlap(const CKVSBBound& other) const;
  /// This box becomes the union of both.
  void Uint(const CKVSBBound& other);
  /// This box becomes the intersection; boxes that do not meet leave a minimum above the maximum.
  void Intersert(const CKVSBBound& other);
  /// 1 when the minimum lies above the maximum on some axis (a default box, or a failed intersection).
  int IsEmpty() const { return (minX > maxX || minY > maxY || minZ > maxZ) ? 1 : 0; }

  double maxX, maxY, maxZ;  ///< upper corner
  double minX, minY, minZ;  ///< lower corner
};

// ---- CKVSBVertex -----------------------------------------------------------------------------------

/// A corner of boolean-solid faces. Neighbours are not owned; the optional neighbour octree is.
class SCENECORE_API CKVSBVertex {
 public:
  /// At the origin. Every constructor: state KVSBV_UNKNOWN unless given, value and index 0, no
  /// neighbours, no octree, `position` the origin (a solid sets it when the vertex enters it).
  CKVSBVertex();
  explicit CKVSBVertex(const CGeoVertex& p);
  CKVSBVertex(const CGeoVertex& p, KVSBV_STATE s);
  CKVSBVertex(double px, double py, double pz);
  CKVSBVertex(double px, double py, double pz, KVSBV_STATE s);
  /// Copies every field except the neighbour octree: the copy has none.
  CKVSBVertex(const CKVSBVertex& other);
  /// Frees the neighbour octree.
  virtual ~CKVSBVertex();
  /// Copies x, y, z, state and position; keeps this vertex's value, index, neighbours and octree.
  CKVSBVertex& operator=(const CKVSBVertex& other);

  /// 1 when x, y and z each differ from the other's by at most tol, else 0.
  int Equals(const CKVSBVertex& other) const;
  void SetState(KVSBV_STATE s) { state = s; }
  /// A point from x, y, z.
  CGeoVertex GetPosition() const { return CGeoVertex(x, y, z); }

  /// Appends v to the neighbours unless FindAjancent(v) already finds it; with a neighbour octree, v is
  /// also inserted there with the box of its x, y, z widened by tol.
  void AddAdjancentVertex(CKVSBVertex* v);
  /// Without octree: 1 when the very pointer v is a neighbour. With octree: 1 when v is among the items
  /// of the nodes that the box of v's x, y, z widened by tol meets.
  int FindAjancent(CKVSBVertex* v) const;
  /// Sets the state and spreads it to every vertex reachable through neighbours whose state is
  /// KVSBV_UNKNOWN (a vertex with any other state stops the spread). The walk uses an explicit stack.
  /// Marking with KVSBV_UNKNOWN itself only sets this vertex's state: an unknown state is never spread.
  void Mark(KVSBV_STATE s);
  /// Frees an existing neighbour octree and makes a new empty one over the box with the depth and
  /// ratio of G_cCADPlatOption. Neighbours already listed are not inserted. An empty box (a minimum
  /// above the maximum) leaves the vertex without octree.
  void SetOctaTreeBound(double minx, double miny, double minz, double maxx, double maxy, double maxz);
  /// A new vertex (caller owns it) with x, y, z, state, position and the same neighbour pointers in
  /// order; value and index 0, no octree.
  CKVSBVertex* Clone() const;

  double x, y, z;                     ///< coordinates
  double value;                       ///< a scalar callers attach (0 for vertices this code creates)
  int32_t index;                      ///< scratch number of the raw dump
  std::vector<CKVSBVertex*> adjacent;  ///< neighbours along face edges, each once; not owned
  OldType::CKvOctaTree* octree;       ///< optional index of the neighbours; owned; null by default
  KVSBV_STATE state;                  ///< classification state
  CGeoVertex position;                ///< the same point as x, y, z once the vertex is in a solid
};

// ---- CKVSBFace -------------------------------------------------------------------------------------

/// A triangle face. Its corners are owned by the solid; the right-hand normal of corners 1, 2, 3 points
/// out of the solid.
class SCENECORE_API CKVSBFace {
 public:
  /// Null corners. Both constructors set the status KVSBF_UNKNOWN and compute neither bound nor normal.
  CKVSBFace();
  CKVSBFace(CKVSBVertex* c1, CKVSBVertex* c2, CKVSBVertex* c3);
  CKVSBFace(const CKVSBFace&) = default;  ///< copies every field
  virtual ~CKVSBFace() = default;
  /// Copies the corners, the normal and the status; keeps this face's bound.
  CKVSBFace& operator=(const CKVSBFace& other);

  /// Unit vector of (p2 - p1) x (p3 - p1) on the corners' positions (the zero vector stays zero).
  OldType::CGeoVector GetNormal() const;
  /// Half the length of (p2 - p1) x (p3 - p1).
  double GetArea() const;
  /// Box of the three positions.
  CKVSBBound GetBound() const;
  /// Swaps corners 1 and 2 and stores the new GetNormal.
  void Invert();
  /// 1 when corners (1, 2, 3) match the other's (1, 2, 3), (2, 3, 1) or (3, 1, 2) by vertex Equals; the
  /// reversed order does not match.
  int Equals(const CKVSBFace& other) const;
  /// A new face (caller owns it) on the same corner pointers with the same status and normal; its
  /// bound is left empty.
  CKVSBFace* Clone() const;

  /// 1 when an edge is shorter than tol or the smallest interior angle is below angleDegrees, else 0.
  /// Angles below tol do not count as the smallest.
  int IsTooBadTri(double angleDegrees) const;
  /// For a point in the face's plane: 1 when it lies inside the triangle or on its border, else 0. The
  /// test runs in the axis projection where the stored normal has its largest component.
  int HasPoint(const CGeoVertex& p) const;
  /// Where the edge a-b passes p in the projection that drops x (abscissa y, ordinate z).
  KVSBF_POS LinePositionInX(const CGeoVertex& p, const CGeoVertex& a, const CGeoVertex& b) const;
  /// The same in the projection that drops y (abscissa x, ordinate z).
  KVSBF_POS LinePositionInY(const CGeoVertex& p, const CGeoVertex& a, const CGeoVertex& b) const;
  /// The same in the projection that drops z (abscissa x, ordinate y).
  KVSBF_POS LinePositionInZ(const CGeoVertex& p, const CGeoVertex& a, const CGeoVertex& b) const;

  /// Takes the status from the first corner (1, 2, 3) whose state is KVSBV_INSIDE or KVSBV_OUTSIDE.
  /// \retval 1 the status was taken \retval 0 no corner has a decided state; the status is unchanged
  int SimpleClassify();
  /// Casts a ray from the centroid along the stored normal through the other solid and sets the status
  /// from the faces met, which give the other solid's winding number at the centroid (see
  /// CKVSBObject3D::Classifyfaces). A ray that lies in the plane of a face it passes is perturbed with
  /// draws from `rng` and cast again, at most kMaxRayPasses times.
  /// \retval 1 the status was set \retval 0 the ray decided nothing and the status is unchanged
  int RayTraceClassify(const CKVSBObject3D& other, CKvRandomSource& rng);
  /// The same with a generator of the default seed.
  int RayTraceClassify(const CKVSBObject3D& other);

  /// Casts of one ray (the first and those after each perturbation) before it gives up.
  static constexpr int kMaxRayPasses = 16;

  CKVSBVertex* v1;             ///< corner 1
  CKVSBVertex* v2;             ///< corner 2
  CKVSBVertex* v3;             ///< corner 3
  int32_t status;              ///< KVSBF_STATUS value
  CKVSBBound bound;            ///< box of the corners' positions, set when the face enters a solid
  OldType::CGeoVector normal;  ///< unit outward normal, set when the face enters a solid and by Invert
};

// ---- CKVSBLine -------------------------------------------------------------------------------------

/// A line P + t D: the meeting line of two face planes, an edge line, or a classification ray. Internal
/// to the boolean; header-only.
class CKVSBLine {
 public:
  CKVSBLine() = default;

  /// The line where the planes of two faces meet (stored normals; the plane points are the x, y, z of
  /// each face's corner 1). Direction N1 x N2, normalised; the point is the line's point nearest to the
  /// first face's corner 1, solved relative to that corner so that planes meeting at a small angle (strata
  /// surfaces a few thousandths of a degree apart) still give their own line near the faces. For parallel
  /// planes the point stays at the origin.
  CKVSBLine(const CKVSBFace& f1, const CKVSBFace& f2) {
    const OldType::CGeoVector& n1 = f1.normal;
    const OldType::CGeoVector& n2 = f2.normal;
    direction = n1 ^ n2;
    const double len2 = direction * direction;
    if (len2 > 0.0) {
      // With o = corner 1 of f1: the point o + r where n1 . r = 0 and n2 . r = n2 . (corner 1 of f2 - o),
      // r = k (u x n1) / |u|^2 for u = n1 x n2.
      const CGeoVertex& o = f1.v1->position;
      const double k = n2 * OldType::CGeoVector(f2.v1->position - o);
      const OldType::CGeoVector r = (direction ^ n1) * (k / len2);
      point.Set(o.x + r.x, o.y + r.y, o.z + r.z);
    }
    direction.Normalize();
  }

  /// Copies both and normalises the direction.
  CKVSBLine(const OldType::CGeoVector& dir, const CGeoVertex& p) : point(p), direction(dir) {
    direction.Normalize();
  }

  /// Distance from the line point to p, negative when p lies behind the point along the direction.
  double DistanceAlong(const CGeoVertex& p) const {
    OldType::CGeoVector v(p - point);
    const double len = v.Length();
    v.Normalize();
    return (v * direction < 0.0) ? -len : len;
  }

  /// The signed length of p's projection on the line, from the line point along the direction.
  double Along(const CGeoVertex& p) const {
    return (p.x - point.x) * direction.x + (p.y - point.y) * direction.y + (p.z - point.z) * direction.z;
  }

  /// The point where another line Q + s E meets this one, solved in the first coordinate plane where the
  /// two directions are not parallel (x-y, then x-z, then y-z).
  /// \retval 1 out holds the point \retval 0 parallel in all three planes; out unchanged
  int CrossLine(const CKVSBLine& other, CGeoVertex& out) const {
    const CGeoVertex& P = point;
    const CGeoVertex& Q = other.point;
    const OldType::CGeoVector& D = direction;
    const OldType::CGeoVector& E = other.direction;
    double t;
    if (std::fabs(D.y * E.x - D.x * E.y) > kKVSBTolerance) {
      t = (E.x * (Q.y - P.y) + E.y * P.x - E.y * Q.x) / (D.y * E.x - D.x * E.y);
    } else if (std::fabs(E.x * D.z - D.x * E.z) > kKVSBTolerance) {
      t = -(E.z * (Q.x - P.x) + E.x * P.z - E.x * Q.z) / (E.x * D.z - D.x * E.z);
    } else if (std::fabs(D.y * E.z - E.y * D.z) > kKVSBTolerance) {
      t = (E.y * P.z - E.y * Q.z - E.z * P.y + E.z * Q.y) / (D.y * E.z - E.y * D.z);
    } else {
      return 0;
    }
    out = P + D * t;
    return 1;
  }

  /// The point where the line meets the plane through planePoint with the given normal.
  /// \retval 1 out holds the point (the line point itself when the line lies in the plane)
  /// \retval 0 the line is parallel to the plane and off it; out unchanged
  int CrossPlane(const OldType::CGeoVector& n, const CGeoVertex& planePoint, CGeoVertex& out) const {
    const double den = n * direction;
    const double num = (n.x * point.x + n.y * point.y + n.z * point.z) -
                       (n.x * planePoint.x + n.y * planePoint.y + n.z * planePoint.z);
    if (std::fabs(den) >= kKVSBTolerance) {
      out = point - direction * (num / den);
      return 1;
    }
    if (std::fabs(num) >= kKVSBTolerance) return 0;
    out = point;
    return 1;
  }

  /// Perturbs the direction: three draws r from `rng` add r * kJitterStep to x, y and z in that order.
  /// The direction is not normalised again.
  void Jitter(CKvRandomSource& rng) {
    direction.x += rng.Next() * kJitterStep;
    direction.y += rng.Next() * kJitterStep;
    direction.z += rng.Next() * kJitterStep;
  }

  /// Step of one jitter draw.
  static constexpr double kJitterStep = 1e-5;

  CGeoVertex point;              ///< a point of the line
  OldType::CGeoVector direction;  ///< its direction
};
