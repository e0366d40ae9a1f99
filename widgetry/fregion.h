#pragma once
// CFRegion: the toolkit's closed polyline of CFShoot vertices; it closes from the last vertex back to the
// first. It is the framework's array of CFShoot, so vertices are appended, indexed and counted through it.
// Edge i runs from vertex i to vertex i + 1 with the bulge c of vertex i (see CFShoot): an arc that
// sweeps B counter-clockwise carries c = -B/2.

#include "platform/core/collections.h"
#include "widgetry/fpoint.h"
#include "widgetry/frect.h"
#include "widgetry/fshape.h"
#include "widgetry/fshoot.h"
#include "widgetry/widgetry_export.h"

class CArchive;

class WIDGETRY_API CFRegion : public CArray<CFShoot, const CFShoot&> {
 public:
  CFRegion() = default;
  /// n vertices (points[i].x, points[i].y, 0), all straight.
  CFRegion(const CFPoint* points, int n) { Init(points, n); }
  CFRegion(const CFRegion& region) : CArray<CFShoot, const CFShoot&>() { *this = region; }
  /// Empties, then appends every vertex of region.
  CFRegion& operator=(const CFRegion& region);
  ~CFRegion() override = default;

  /// Resizes to n vertices and sets each one's x and y from points[i] and its sweep to 0. Vertices that
  /// existed keep their z; new ones have z = 0. n <= 0 (or null points) empties and frees the array.
  void Init(const CFPoint* points, int n);
  /// The same from the coordinate arrays xs and ys.
  void Init(const float* xs, const float* ys, int n);

  /// 1 when the polyline turns counter-clockwise at its first vertex, judged from the directions in which
  /// it leaves the first vertex and arrives from the last one (each corrected by the segment's value c);
  /// 0 otherwise, and 0 for fewer than two vertices.
  int IsOrder() const;

  /// Whether p lies inside the region (InRegion); tol is not used.
  int HitTest(const CFPoint& p, float tol) const {
    (void)tol;
    return InRegion(p);
  }
  /// Whether p lies inside the closed outline in plan, arcs included, by the ray-crossing test over the
  /// chords, corrected by the circular segments between each arc and its chord (a point in a segment that
  /// bulges out of the chord polygon is inside, one in a segment that bulges into it is outside). The
  /// edge's sweep is -2c; an edge whose sweep is a full circle or more (|c| >= pi) counts as its chord.
  /// A point exactly on the outline may count either way. \return 1 inside, 0 outside; 0 for fewer than
  /// two vertices.
  int InRegion(const CFPoint& p) const;

  /// Drawing units: meeting points or a gap this close are one point or a contact; a millimetre, CFPoint's == step.
  static constexpr float kMeetTolerance = 0.001f;

  /// Bounding rectangle in plan of the outline, arcs included (CFShape::GetRect of each edge); a null
  /// (default) CFRect for an empty region.
  CFRect GetRect() const;
  /// Whether this region and `other` share any point, and where their outlines meet.
  /// \param[out] points room for maxPoints meeting points (null with maxPoints 0 when not wanted); the
  ///             first min(answer, maxPoints) entries are written when the outlines meet.
  /// \return 0 when the regions share no point; otherwise the number of distinct points where the outlines
  ///         meet (crossings, touches, the ends of shared stretches), or 1 with no point written when the
  ///         outlines do not meet but one region lies inside the other. Regions with fewer than two
  ///         vertices answer 0.
  int Intersect(const CFRegion& other, CFPoint* points = nullptr, int maxPoints = 0) const;
  /// Where the outline meets the shape (a point, line, arc or full circle). A shape wholly inside or
  /// outside the region without touching its outline answers 0.
  /// \param[out] points as for the region form.
  /// \return 0 for no meeting, otherwise the number of distinct meeting points (all of them, even when
  ///         the buffer holds fewer).
  int Intersect(const CFShape& shape, CFPoint* points, int maxPoints) const;

  /// Per vertex as the CFPoint operations; the sweeps are kept.
  void Offset(const CFPoint& p);
  void Rotate(const CFPoint& c, double angle);
  void Stretch(const CFPoint& c, double k);
  /// Per vertex as CFPoint::Mirror; every sweep changes sign.
  void Mirror(const CFPoint& p1, const CFPoint& p2);

  /// Archive record: the vertex count as a 32-bit integer, then each vertex as the CFShoot record.
  /// Reading sizes the array to the count first (new vertices zeroed).
  void Serialize(CArchive& ar) override;
};
