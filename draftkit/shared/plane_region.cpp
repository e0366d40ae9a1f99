// Plane geometry on closed polylines of straight and arc edges.
#include "draftkit/shared/plane_region.h"

#include <cmath>

#include "widgetry/domain_records.h"
#include "widgetry/gauss_jordan.h"
#include "widgetry/planar_functions.h"
#include "widgetry/region_routines.h"

namespace {

// Drops the bulge, leaving the bare position.
CFPoint PointOf(const CFShoot& v) { return CFPoint(v.x, v.y, v.z); }

// Chord direction from a to b, 0 below the zero-angle threshold, normalised.
float ChordAngle(float x1, float y1, float x2, float y2) {
  // The subtraction is done in double, so it adds no float rounding of its own for points with
  // large coordinates.
  float angle = static_cast<float>(std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1));
  if (std::fabs(angle) < kZeroAngle) angle = 0.0f;
  return Get2PIAngle(angle);
}

// Point turned counter-clockwise about (cx, cy) by angle.
CFPoint Turned(const CFPoint& p, double cx, double cy, double angle) {
  // Rotates the offset from the centre and leaves z alone: (1, 0) turned by pi/2 about the origin
  // gives (0, 1).
  const double dx = p.x - cx, dy = p.y - cy, c = std::cos(angle), s = std::sin(angle);
  return CFPoint(static_cast<float>(cx + dx * c - dy * s), static_cast<float>(cy + dx * s + dy * c), p.z);
}

double Sign(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

// The region's edge records and the count.
int EdgesOf(const CFRegion& region, CArray<CDomainEdge, const CDomainEdge&>& edges) {
  return ChangeToEdge(region, edges);
}

}  // namespace

float Get2PIAngle(float angle) {
  // The remainder of a whole number of turns, exact for any size of the angle, so no loop can run long.
  double c = std::fmod(static_cast<double>(angle), static_cast<double>(kRegion2Pi));
  // fmod keeps the sign of its argument, so c lies between -2 pi and 2 pi here. Testing the
  // magnitude before the shift makes -0.000005 give 0 instead of almost a full turn.
  if (std::fabs(c) < kZeroAngle) return 0.0f;
  // For example, -1.5708 becomes 4.7124.
  if (c < 0.0) c += kRegion2Pi;
  if (c >= kRegion2Pi) c -= kRegion2Pi;
  const float result = static_cast<float>(c);
  // Rounding to float must not produce a full turn, or the range would no longer be half-open.
  return result >= kRegion2Pi ? 0.0f : result;
}

float GetAngle(const CFShoot& vertex, const CFPoint& next) {
  // For a counter-clockwise quarter arc from (1, 0) to (0, 1) the chord points at 135 degrees and
  // the bulge is -45 degrees, so the tangent at the start points at 90 degrees.
  return Get2PIAngle(ChordAngle(vertex.x, vertex.y, next.x, next.y) + vertex.c);
}

float GetShiLiangJiao(const CFShoot& p0, const CFShoot& p1, const CFPoint& p2) {
  const float b0 = p0.c, b1 = p1.c;
  const float a1 = GetAngle(p0, PointOf(p1));
  const float a2 = GetAngle(p1, p2);
  // a1 is the chord direction plus b0. The arc arrives at p1 along the chord direction minus b0,
  // hence a1 - 2 b0; the difference to a2 is the turning at p1.
  float t = Get2PIAngle(a2 - (a1 - 2.0f * b0));
  if (std::fabs(t - kRegionPi) >= 0.005555555555555556) {
    // Turns beyond half a circle count as clockwise: 3 pi/2 becomes -pi/2.
    if (t > kRegionPi) t -= kRegion2Pi;
  } else {
    // The path turns back on itself at p1: the side is told by the arriving and the leaving direction.
    float d1, d2;
    // With a straight first edge, its direction is compared with the chord of the second edge,
    // since the tangents are opposite and cannot tell the side.
    if (std::fabs(b0) <= kCuspStraightBulge) {
      d1 = a1;
      d2 = ChordAngle(p1.x, p1.y, p2.x, p2.y);
    } else if (std::fabs(b1) <= kCuspStraightBulge) {
      d1 = ChordAngle(p0.x, p0.y, p1.x, p1.y);
      d2 = a2;
    } else {
      const CFShape s0(PointOf(p0), PointOf(p1), b0);
      const CFShape s1(PointOf(p1), p2, b1);
      // For two arcs, each direction is taken from a nearby point: 100 units of arc length from
      // p1, turned as the angle 100 / radius, or the arc's far end when it is shorter. q0 lies
      // back along the arriving arc and q1 forward along the leaving one.
      const CFPoint q0 = s0.GetLength() >= 100.0
                             ? Turned(PointOf(p1), s0.x, s0.y, -(100.0 / s0.GetRadius()) * Sign(s0.GetB()))
                             : s0.GetStartPoint();
      const CFPoint q1 = s1.GetLength() >= 100.0
                             ? Turned(PointOf(p1), s1.x, s1.y, (100.0 / s1.GetRadius()) * Sign(s1.GetB()))
                             : s1.GetEndPoint();
      d1 = static_cast<float>(std::atan2(static_cast<double>(p1.y) - q0.y, static_cast<double>(p1.x) - q0.x));
      d2 = static_cast<float>(std::atan2(static_cast<double>(q1.y) - p1.y, static_cast<double>(q1.x) - p1.x));
    }
    // Arriving at 0 degrees and leaving towards 170 degrees gives +pi; leaving towards 190 degrees
    // gives -pi.
    t = Get2PIAngle(d2 - d1) > kRegionPi ? -kRegionPi : kRegionPi;
  }
  // The sweep of the first edge is -2 b0, so this adds the turning along the arc to the turning at
  // the vertex.
  return t - 2.0f * b0;
}

int IsNiShiZhen(const CFRegion& region) {
  const int n = region.GetSize();
  if (n == 0) return 0;
  double sum = 0.0;
  // Each step covers edge i and the corner at its end; GetElement wraps i + 1 and i + 2 round to
  // the start. A simple counter-clockwise outline sums to about 2 pi: four corners of pi/2 for a
  // square, or two semicircles of pi each with smooth joints.
  for (int i = 0; i < n; ++i)
    sum += GetShiLiangJiao(GetElement(region, i), GetElement(region, i + 1), PointOf(GetElement(region, i + 2)));
  return sum > 0.0 ? 1 : 0;
}

int IsNiShiZhen(const CFPoint* points, int count) {
  if (points == nullptr || count <= 0) return 0;
  const CFPoint& p0 = points[0];
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    const CFPoint& a = points[i];
    const CFPoint& b = points[(i + 1) % count];
    // The cross products add up to twice the signed area. Measuring from the first point keeps the
    // products small for outlines far from the origin. A unit square run counter-clockwise gives
    // 2; collinear points give 0 and so the answer 0.
    sum += (static_cast<double>(a.x) - p0.x) * (static_cast<double>(b.y) - p0.y) -
           (static_cast<double>(a.y) - p0.y) * (static_cast<double>(b.x) - p0.x);
  }
  return sum > 0.0 ? 1 : 0;
}

float GetSanJiaoMianJi(const CFPoint& p1, const CFPoint& p2, const CFPoint& p3) {
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
  // (0, 0), (4, 0), (0, 3) gives 6; swapping two of the points gives -6.
  return static_cast<float>(0.5 * (x1 * y2 + x2 * y3 + x3 * y1 - x2 * y1 - x3 * y2 - x1 * y3));
}

float GetXuanMianJi(const CFShoot& vertex, const CFPoint& next) {
  if (std::fabs(vertex.c) <= kRegionStraightBulge) return 0.0f;
  const CFShape arc(PointOf(vertex), next, vertex.c);
  const double alpha = Get2PIAngle(std::fabs(vertex.c));
  const double r = arc.GetRadius();
  // alpha is half the central angle, so this is the sector less its triangle, r^2 (2 alpha - sin 2
  // alpha) / 2. A semicircle of radius 2 has alpha pi/2 and an area of about 6.283.
  const double area = (2.0 * alpha - std::sin(2.0 * alpha)) * r * r / 2.0;
  return static_cast<float>(vertex.c > 0.0f ? -area : area);
}

float GetBianMianJi(const CFShoot& vertex, const CFPoint& next, const CFPoint& reference) {
  return GetSanJiaoMianJi(PointOf(vertex), next, reference) + GetXuanMianJi(vertex, next);
}

float GetMianJi(const CFRegion& region) {
  if (region.GetSize() == 0) return 0.0f;
  CArray<CDomainEdge, const CDomainEdge&> edges;
  const int n = EdgesOf(region, edges);
  return static_cast<float>(CPointInDomain(edges.GetData(), n).Get_Area());
}

CFPoint GetSanJiaoXingXin(const CFPoint& p1, const CFPoint& p2, const CFPoint& p3) {
  return CFPoint((p1.x + p2.x + p3.x) / 3.0f, (p1.y + p2.y + p3.y) / 3.0f, 0.0f);
}

CFPoint GetXuanXingXin(const CFShoot& vertex, const CFPoint& next) {
  const CFShape arc(PointOf(vertex), next, vertex.c);
  const double alpha = Get2PIAngle(std::fabs(vertex.c));
  const double r = arc.GetRadius();
  const double s = std::sin(alpha);
  // Distance of the segment's centroid from the arc's centre; a semicircle of radius 3 gives 4 /
  // pi, about 1.273. A bulge of 0 would make the divisor 0, which is why GetBianXingXin returns
  // for straight edges before calling here.
  const double d = (4.0 * r / 3.0) * s * s * s / (2.0 * alpha - std::sin(2.0 * alpha));
  const double phi = ChordAngle(vertex.x, vertex.y, next.x, next.y);
  // The centroid is first placed as if the chord ran along +x: a counter-clockwise arc then bulges
  // below the chord, a clockwise one above. Turning by the chord direction phi brings it to its
  // real place.
  const CFPoint side(arc.x, static_cast<float>(vertex.c >= 0.0f ? arc.y + d : arc.y - d), 0.0f);
  CFPoint centroid = Turned(side, arc.x, arc.y, phi);
  centroid.z = 0.0f;
  return centroid;
}

CFPoint GetBianXingXin(const CFShoot& vertex, const CFPoint& next, const CFPoint& reference) {
  const CFPoint triangle = GetSanJiaoXingXin(PointOf(vertex), next, reference);
  if (std::fabs(vertex.c) <= kRegionStraightBulge) return triangle;
  const double at = GetSanJiaoMianJi(PointOf(vertex), next, reference);
  const double as = GetXuanMianJi(vertex, next);
  // The signed areas of triangle and segment can cancel, which would leave nothing to divide by.
  if (at + as == 0.0) return triangle;
  const CFPoint segment = GetXuanXingXin(vertex, next);
  return CFPoint(static_cast<float>((at * triangle.x + as * segment.x) / (at + as)),
                 static_cast<float>((at * triangle.y + as * segment.y) / (at + as)), 0.0f);
}

CFPoint GetXingXin(const CFRegion& region) {
  if (region.GetSize() == 0) return CFPoint(0.0f, 0.0f, 0.0f);
  CArray<CDomainEdge, const CDomainEdge&> edges;
  const int n = EdgesOf(region, edges);
  return CPointInDomain(edges.GetData(), n).Get_Centroid();
}

CFShoot GetElement(const CFRegion& region, int index) {
  const int n = region.GetSize();
  if (n == 0) return CFShoot();
  // The C++ remainder keeps the sign of the index: with 4 vertices, index -1 gives -1 and is then
  // shifted to 3.
  int i = index % n;
  if (i < 0) i += n;
  return region[i];
}

CFShoot GetFShoot(const CFShape* shape, int end) {
  const CFPoint p = end ? shape->GetEndPoint() : shape->GetStartPoint();
  CFShoot vertex(p, 0.0f);
  vertex.z = p.z;
  if (!shape->IsLine()) {
    // A vertex's bulge belongs to the edge leaving it, and from the end the arc is run backwards,
    // so the sign flips. An angle difference of pi/2 gives about -0.785 at the start and 0.785 at
    // the end.
    const float half = static_cast<float>((shape->GetEndAngle() - shape->GetStartAngle()) / 2.0);
    vertex.c = end ? half : -half;
  }
  return vertex;
}

int Point_Inside_Region(const CFRegion& region, float x, float y, float /*z*/) {
  CArray<CDomainEdge, const CDomainEdge&> edges;
  const int n = EdgesOf(region, edges);
  CPointInDomain domain(edges.GetData(), n);
  // The border is tested first, so a border point gives 0 whatever Point_In_Domain would answer
  // for it.
  if (domain.Point_On_Edge_Domain(x, y)) return 0;
  return domain.Point_In_Domain(x, y);
}

int Point_Bordering_Region(const CFRegion& region, float x, float y, float /*z*/) {
  CArray<CDomainEdge, const CDomainEdge&> edges;
  const int n = EdgesOf(region, edges);
  CPointInDomain domain(edges.GetData(), n);
  return domain.Point_On_Edge_Domain(x, y) ? 1 : 0;
}

float GetYangJiaoFromPoint(float cx, float cy, float x1, float y1, float x2, float y2) {
  const float a = static_cast<float>(widgetry::get_line_angle(cx, cy, x1, y1));
  float b = static_cast<float>(widgetry::get_line_angle(cx, cy, x2, y2));
  // Lifts the second angle past the first so that the sweep is counter-clockwise: from 350 to 10
  // degrees the sweep is 20 and the result -10.
  if (b < a) b += kRegion2Pi;
  return -(b - a) * 180.0f / kRegionPi / 2.0f;
}

int QuXian2CiLvHe(double x1, double y1, double x2, double y2, double x3, double y3, double& a, double& b,
                  double& c) {
  // One row x^2, x, 1 per point. (0, 1), (1, 2), (2, 5) gives a = 1, b = 0, c = 1.
  double m[9] = {x1 * x1, x1, 1.0, x2 * x2, x2, 1.0, x3 * x3, x3, 1.0};
  double rhs[3] = {y1, y2, y3};
  // On success the solution replaces the right-hand side in rhs.
  if (!widgetry::gaussj(m, 3, rhs, 1)) {
    a = b = c = 0.0;
    return 0;
  }
  a = rhs[0];
  b = rhs[1];
  c = rhs[2];
  return 1;
}

float GetDownModulus(float value, float step) {
  if (step == 0.0f) return value;
  if (value >= 0.0f) return step * std::trunc(value / step);
  // With step 2, 7.5 gives 6 above and -7.5 gives -8 here; truncation would round -7.5 up to -6.
  return step * std::floor(value / step);
}
