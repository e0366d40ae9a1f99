#include "widgetry/fregion.h"

#include <cmath>
#include <cstdint>

#include "platform/core/archive.h"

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

// The sweep (radians, counter-clockwise positive) of the arc that leaves vertex v.
double SweepOf(const CFShoot& v) { return v.c; }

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
}
