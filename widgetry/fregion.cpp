#include "widgetry/fregion.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/archive.h"
#include "widgetry/planar_functions.h"
#include "widgetry/segment_intersections.h"

CFRegion& CFRegion::operator=(const CFRegion& region) {
  if (this == &region) return *this;
  RemoveAll();
  for (int i = 0; i < region.GetSize(); ++i) Add(region[i]);
  return *this;
}

void CFRegion::Init(const CFPoint* points, int n) {
  if (n <= 0 || points == nullptr) {
    SetSize(0);
    return;
  }
  SetSize(n);
  for (int i = 0; i < n; ++i) {
    CFShoot& v = ElementAt(i);
    v.x = points[i].x;
    v.y = points[i].y;
    v.c = 0.0f;
  }
}

void CFRegion::Init(const float* xs, const float* ys, int n) {
  if (n <= 0 || xs == nullptr || ys == nullptr) {
    SetSize(0);
    return;
  }
  SetSize(n);
  for (int i = 0; i < n; ++i) {
    CFShoot& v = ElementAt(i);
    v.x = xs[i];
    v.y = ys[i];
    v.c = 0.0f;
  }
}

int CFRegion::IsOrder() const {
  const int n = GetSize();
  if (n < 2) return 0;
  const CFShoot& p0 = ElementAt(0);
  const CFShoot& p1 = ElementAt(1);
  const CFShoot& pl = ElementAt(n - 1);
  const double arriving = std::atan2(static_cast<double>(pl.y) - p0.y, static_cast<double>(pl.x) - p0.x) - pl.c;
  const double leaving = std::atan2(static_cast<double>(p1.y) - p0.y, static_cast<double>(p1.x) - p0.x) + p0.c;
  double t = std::fmod(arriving - leaving, widgetry::kF2Pi);
  if (t < 0.0) t += widgetry::kF2Pi;
  return t < widgetry::kFPi ? 1 : 0;
}

namespace {

// The sweep (radians, counter-clockwise positive) of the arc that leaves vertex v: its bulge is the signed
// half of the central angle, negative counter-clockwise.
double SweepOf(const CFShoot& v) { return -2.0 * static_cast<double>(v.c); }

// Whether (px, py) lies inside the circular segment between the chord a-b and the arc from a to b that
// sweeps `sweep` (0 < |sweep| < 2 pi): inside the arc's circle and strictly on the arc's side of the chord.
bool InCircularSegment(double px, double py, double ax, double ay, double bx, double by, double sweep) {
  const double dx = bx - ax, dy = by - ay;
  const double chord = std::hypot(dx, dy);
  if (chord == 0.0) return false;
  const double ux = dx / chord, uy = dy / chord;  // along the chord
  const double nx = -uy, ny = ux;                 // its left normal
  const double half = 0.5 * chord;
  const double radius = half / std::sin(0.5 * std::fabs(sweep));
  const double toCentre = half / std::tan(0.5 * sweep);  // a counter-clockwise arc has its centre on the left
  const double cx = ax + half * ux + toCentre * nx, cy = ay + half * uy + toCentre * ny;
  if (std::hypot(px - cx, py - cy) >= radius) return false;
  // A counter-clockwise arc runs on the right of its chord, a clockwise one on the left.
  const double side = ux * (py - ay) - uy * (px - ax);
  return sweep > 0.0 ? side < 0.0 : side > 0.0;
}

}  // namespace

int CFRegion::InRegion(const CFPoint& p) const {
  const int n = GetSize();
  if (n < 2) return 0;
  const double px = p.x, py = p.y;
  bool inside = false;
  for (int i = 0; i < n; ++i) {
    const CFShoot& a = ElementAt(i);
    const CFShoot& b = ElementAt((i + 1) % n);
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    // Ray towards +x against the chord, half-open in y so that a vertex on the ray counts once.
    if ((ay > py) != (by > py)) {
      const double xCross = ax + (py - ay) * (bx - ax) / (by - ay);
      if (xCross > px) inside = !inside;
    }
    const double sweep = SweepOf(a);
    if (sweep != 0.0 && std::fabs(sweep) < widgetry::kF2Pi &&
        InCircularSegment(px, py, ax, ay, bx, by, sweep)) {
      inside = !inside;
    }
  }
  return inside ? 1 : 0;
}

void CFRegion::Offset(const CFPoint& p) {
  for (int i = 0; i < GetSize(); ++i) {
    CFShoot& v = ElementAt(i);
    v.x += p.x;
    v.y += p.y;
    v.z += p.z;
  }
}

void CFRegion::Rotate(const CFPoint& c, double angle) {
  for (int i = 0; i < GetSize(); ++i) {
    CFShoot& v = ElementAt(i);
    CFPoint::RotateXY(v.x, v.y, v.z, c, angle);
  }
}

void CFRegion::Stretch(const CFPoint& c, double k) {
  for (int i = 0; i < GetSize(); ++i) {
    CFShoot& v = ElementAt(i);
    CFPoint q(v.x, v.y, v.z);
    q.Stretch(c, k);
    v.x = q.x;
    v.y = q.y;
    v.z = q.z;
  }
}

void CFRegion::Mirror(const CFPoint& p1, const CFPoint& p2) {
  for (int i = 0; i < GetSize(); ++i) {
    CFShoot& v = ElementAt(i);
    CFPoint::MirrorXY(v.x, v.y, v.z, p1, p2);
    v.c = -v.c;
  }
}

namespace {

constexpr int64_t kShootRecordBytes = 16;

}  // namespace

void CFRegion::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<int>(GetSize());
    for (int i = 0; i < GetSize(); ++i) ElementAt(i).Serialize(ar);
    return;
  }
  int count = 0;
  ar >> count;
  // A count that is negative or larger than the bytes left can only come from a damaged archive: the
  // region is emptied and the archive marked failed rather than sized from it.
  const CFile* file = ar.GetFile();
  const int64_t left = file != nullptr ? static_cast<int64_t>(file->GetLength()) - file->GetPosition() : 0;
  if (ar.HasError() || count < 0 || count * kShootRecordBytes > left) {
    SetSize(0);
    if (!ar.HasError()) ar.Write(nullptr, 0);  // a write on a loading archive sets its error state
    return;
  }
  SetSize(count);
  for (int i = 0; i < count; ++i) ElementAt(i).Serialize(ar);
  // Nothing of a damaged region is kept (the archive past its end, or a record with an unusable value).
  if (ar.HasError()) SetSize(0);
}

namespace {

// One edge of a region or a shape in the form the intersection functions take.
struct Piece {
  bool arc = false;
  bool point = false;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // a segment's ends (or the point)
  float cx = 0, cy = 0, r = 0, s = 0, e = 0;  // an arc: centre, radius, start and end directions (ccw)
};

Piece PieceOfShape(const CFShape& shape) {
  Piece p;
  if (shape.IsPoint()) {
    p.point = true;
    p.x1 = p.x2 = shape.x;
    p.y1 = p.y2 = shape.y;
    return p;
  }
  if (shape.IsLine()) {
    const CFPoint a = shape.GetStartPoint(), b = shape.GetEndPoint();
    p.x1 = a.x;
    p.y1 = a.y;
    p.x2 = b.x;
    p.y2 = b.y;
    return p;
  }
  p.arc = true;
  p.cx = shape.x;
  p.cy = shape.y;
  p.r = static_cast<float>(shape.GetRadius());
  if (shape.IsCircle()) {
    p.s = 0.0f;
    p.e = static_cast<float>(2.0 * M_PI);
    return p;
  }
  const double start = shape.GetStartAngle(), sweep = shape.GetB();
  p.s = static_cast<float>(sweep > 0.0 ? start : start + sweep);
  p.e = static_cast<float>(sweep > 0.0 ? start + sweep : start);
  return p;
}

Piece PieceOfEdge(const CFShoot& a, const CFShoot& b) {
  const double sweep = SweepOf(a);
  if (sweep == 0.0 || std::fabs(sweep) >= widgetry::kF2Pi) {
    Piece p;
    p.x1 = a.x;
    p.y1 = a.y;
    p.x2 = b.x;
    p.y2 = b.y;
    return p;
  }
  return PieceOfShape(CFShape(CFPoint(a.x, a.y, 0.0f), CFPoint(b.x, b.y, 0.0f), a.c));
}

void AddPoint(std::vector<CFPoint>& pts, float x, float y) {
  for (const CFPoint& q : pts) {
    if (std::hypot(static_cast<double>(q.x) - x, static_cast<double>(q.y) - y) <= CFRegion::kMeetTolerance) return;
  }
  pts.emplace_back(x, y, 0.0f);
}

// Whether (x, y) lies on the arc: the zero-length segment at it meets the arc.
bool PointOnArc(const Piece& arc, float x, float y) {
  float xs[2], ys[2];
  return widgetry::JH_GetInterPoint_LineSection_Arc(x, y, x, y, arc.cx, arc.cy, arc.r, arc.s, arc.e, xs, ys,
                                                    CFRegion::kMeetTolerance) > 0;
}

// Appends every point where the two pieces meet.
void Meet(const Piece& u, const Piece& v, std::vector<CFPoint>& pts) {
  const float tol = CFRegion::kMeetTolerance;
  float xs[2], ys[2];
  if (u.point || v.point) {
    const Piece& pt = u.point ? u : v;
    const Piece& other = u.point ? v : u;
    bool on = false;
    if (other.point) {
      on = std::hypot(static_cast<double>(pt.x1) - other.x1, static_cast<double>(pt.y1) - other.y1) <= tol;
    } else if (other.arc) {
      on = PointOnArc(other, pt.x1, pt.y1);
    } else {
      on = widgetry::JH_GetMinDist_PointToLineSection(pt.x1, pt.y1, other.x1, other.y1, other.x2, other.y2) <= tol;
    }
    if (on) AddPoint(pts, pt.x1, pt.y1);
    return;
  }
  if (!u.arc && !v.arc) {
    float px = 0, py = 0;
    const int m = widgetry::JH_GetInterPoint_LineSection(u.x1, u.y1, u.x2, u.y2, v.x1, v.y1, v.x2, v.y2, &px, &py, tol);
    if (m == widgetry::kSegmentsCross || m == widgetry::kSegmentsTouch) {
      AddPoint(pts, px, py);
    } else if (m == widgetry::kSegmentsOverlap) {
      // A shared stretch meets at its two ends: the ends of either segment that lie on the other.
      const float ends[4][2] = {{u.x1, u.y1}, {u.x2, u.y2}, {v.x1, v.y1}, {v.x2, v.y2}};
      for (int i = 0; i < 4; ++i) {
        const Piece& other = i < 2 ? v : u;
        if (widgetry::JH_GetMinDist_PointToLineSection(ends[i][0], ends[i][1], other.x1, other.y1, other.x2,
                                                       other.y2) <= tol) {
          AddPoint(pts, ends[i][0], ends[i][1]);
        }
      }
    }
    return;
  }
  int n = 0;
  if (u.arc && v.arc) {
    n = widgetry::JH_GetInterPoint_Arc_Arc(u.cx, u.cy, u.r, u.s, u.e, v.cx, v.cy, v.r, v.s, v.e, xs, ys, tol);
  } else {
    const Piece& seg = u.arc ? v : u;
    const Piece& arc = u.arc ? u : v;
    n = widgetry::JH_GetInterPoint_LineSection_Arc(seg.x1, seg.y1, seg.x2, seg.y2, arc.cx, arc.cy, arc.r, arc.s,
                                                   arc.e, xs, ys, tol);
  }
  for (int i = 0; i < n; ++i) AddPoint(pts, xs[i], ys[i]);
}

int Answer(const std::vector<CFPoint>& pts, CFPoint* points, int maxPoints) {
  if (points != nullptr) {
    for (int i = 0; i < static_cast<int>(pts.size()) && i < maxPoints; ++i) points[i] = pts[i];
  }
  return static_cast<int>(pts.size());
}

}  // namespace

CFRect CFRegion::GetRect() const {
  const int n = GetSize();
  CFRect rect;
  if (n == 0) return rect;
  rect = CFRect(ElementAt(0).x, ElementAt(0).y, ElementAt(0).x, ElementAt(0).y);
  for (int i = 0; i < n; ++i) {
    const CFShoot& a = ElementAt(i);
    const CFShoot& b = ElementAt((i + 1) % n);
    rect.Include(a.x, a.y);
    const double sweep = SweepOf(a);
    if (n > 1 && sweep != 0.0 && std::fabs(sweep) < widgetry::kF2Pi) {
      const CFRect arc = CFShape(CFPoint(a.x, a.y, 0.0f), CFPoint(b.x, b.y, 0.0f), a.c).GetRect();
      rect.Include(arc.x1, arc.y1);
      rect.Include(arc.x2, arc.y2);
    }
  }
  return rect;
}

int CFRegion::Intersect(const CFRegion& other, CFPoint* points, int maxPoints) const {
  const int n = GetSize(), m = other.GetSize();
  if (n < 2 || m < 2) return 0;
  std::vector<CFPoint> pts;
  for (int i = 0; i < n; ++i) {
    const Piece u = PieceOfEdge(ElementAt(i), ElementAt((i + 1) % n));
    for (int j = 0; j < m; ++j) Meet(u, PieceOfEdge(other.ElementAt(j), other.ElementAt((j + 1) % m)), pts);
  }
  if (!pts.empty()) return Answer(pts, points, maxPoints);
  // Outlines apart: the regions still share their area when one lies inside the other.
  const CFShoot& a = ElementAt(0);
  const CFShoot& b = other.ElementAt(0);
  if (other.InRegion(CFPoint(a.x, a.y, 0.0f)) || InRegion(CFPoint(b.x, b.y, 0.0f))) return 1;
  return 0;
}

int CFRegion::Intersect(const CFShape& shape, CFPoint* points, int maxPoints) const {
  const int n = GetSize();
  if (n < 2) return 0;
  std::vector<CFPoint> pts;
  const Piece s = PieceOfShape(shape);
  for (int i = 0; i < n; ++i) Meet(PieceOfEdge(ElementAt(i), ElementAt((i + 1) % n)), s, pts);
  return Answer(pts, points, maxPoints);
}
