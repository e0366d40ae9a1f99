#include "widgetry/segment_intersections.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "widgetry/plan_distance.h"
#include "widgetry/planar_functions.h"

namespace widgetry {

namespace {

constexpr double kTurn = 2.0 * M_PI;
// Directions whose cross product is below this fraction of their lengths' product are parallel.
constexpr double kParallelRelative = 1e-12;

struct Pt {
  double x, y;
};

double Norm(double a) {
  a = std::fmod(a, kTurn);
  if (a < 0.0) a += kTurn;
  return a >= kTurn ? 0.0 : a;
}

// An arc in the form the functions take: centre, radius, normalised start and its counter-clockwise sweep.
struct Arc {
  double cx, cy, r;
  double start;  // [0, 2 pi)
  double sweep;  // (0, 2 pi]; 2 pi is a full circle
};

Arc MakeArc(double cx, double cy, double r, double start, double end) {
  Arc a{cx, cy, std::fabs(r), Norm(start), 0.0};
  double sweep = end - start;
  if (sweep >= kTurn) {
    sweep = kTurn;
  } else {
    while (sweep < 0.0) sweep += kTurn;
  }
  a.sweep = sweep;
  return a;
}

Pt ArcPoint(const Arc& a, double angle) { return {a.cx + a.r * std::cos(angle), a.cy + a.r * std::sin(angle)}; }

// Turn from the arc's start to the direction of p, in [0, 2 pi).
double TurnOf(const Arc& a, Pt p) { return Norm(std::atan2(p.y - a.cy, p.x - a.cx) - a.start); }

// Whether p, a point on the arc's circle, lies on the arc: inside its sweep, or within tol of an end.
bool OnArc(const Arc& a, Pt p, double tol) {
  if (a.sweep >= kTurn) return true;
  const double turn = TurnOf(a, p);
  const double slack = a.r > 0.0 ? tol / a.r : 0.0;
  if (turn <= a.sweep + slack || turn >= kTurn - slack) return true;
  const Pt s = ArcPoint(a, a.start), e = ArcPoint(a, a.start + a.sweep);
  return std::hypot(p.x - s.x, p.y - s.y) <= tol || std::hypot(p.x - e.x, p.y - e.y) <= tol;
}

// Appends p unless a point within tol is already listed.
void AddDistinct(std::vector<Pt>& pts, Pt p, double tol) {
  for (const Pt& q : pts) {
    if (std::hypot(p.x - q.x, p.y - q.y) <= tol) return;
  }
  pts.push_back(p);
}

int Emit(const std::vector<Pt>& pts, float* xs, float* ys) {
  const int n = static_cast<int>(std::min<size_t>(pts.size(), 2));
  for (int i = 0; i < n; ++i) {
    if (xs != nullptr) xs[i] = static_cast<float>(pts[i].x);
    if (ys != nullptr) ys[i] = static_cast<float>(pts[i].y);
  }
  return n;
}

// Points where the circle of `a` meets the line through p and p + d (d of unit length), as parameters
// along the line; a line within tol of tangency gives its touching point once.
std::vector<double> LineCircle(Pt p, Pt d, const Arc& a, double tol) {
  const double wx = a.cx - p.x, wy = a.cy - p.y;
  const double along = wx * d.x + wy * d.y;            // foot of the centre on the line
  const double off = std::fabs(wx * d.y - wy * d.x);    // distance of the centre from the line
  if (off > a.r + tol) return {};
  if (std::fabs(off - a.r) <= tol) return {along};
  const double h = std::sqrt(std::max(0.0, a.r * a.r - off * off));
  return {along - h, along + h};
}

}  // namespace

double JH_GetAngle(double x1, double y1, double x2, double y2) { return get_line_angle(x1, y1, x2, y2); }

double JH_GetMinDist_PointToLineSection(double px, double py, double x1, double y1, double x2, double y2) {
  return detail::PlanDistToSegment(px, py, x1, y1, x2, y2);
}

int JH_GetInterPoint_LineSection_LineSection(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                             float y4, float* x, float* y, float tol) {
  float px = 0.0f, py = 0.0f;
  const int meeting = JH_GetInterPoint_LineSection(x1, y1, x2, y2, x3, y3, x4, y4, &px, &py, tol);
  if (meeting != kSegmentsCross && meeting != kSegmentsTouch) return 0;
  if (x != nullptr) *x = px;
  if (y != nullptr) *y = py;
  return 1;
}

int JH_GetInterPoint_Line(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* x,
                          float* y, float tol) {
  const double d1x = static_cast<double>(x2) - x1, d1y = static_cast<double>(y2) - y1;
  const double d2x = static_cast<double>(x4) - x3, d2y = static_cast<double>(y4) - y3;
  const double len1 = std::hypot(d1x, d1y), len2 = std::hypot(d2x, d2y);
  if (len1 == 0.0 || len2 == 0.0) return 0;
  const double denom = d1x * d2y - d1y * d2x;
  const double sine = std::fabs(denom) / (len1 * len2);
  (void)tol;
  if (sine <= kParallelRelative) return 0;
  const double wx = static_cast<double>(x3) - x1, wy = static_cast<double>(y3) - y1;
  const double t = (wx * d2y - wy * d2x) / denom;
  if (x != nullptr) *x = static_cast<float>(x1 + t * d1x);
  if (y != nullptr) *y = static_cast<float>(y1 + t * d1y);
  return 1;
}

int JH_GetInterPoint_LineSection_Arc(float x1, float y1, float x2, float y2, float cx, float cy, float r,
                                     float start, float end, float* xs, float* ys, float tol) {
  const double eps = tol > 0.0f ? static_cast<double>(tol) : 0.0;
  const Arc arc = MakeArc(cx, cy, r, start, end);
  const Pt p{x1, y1};
  const double len = std::hypot(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
  std::vector<Pt> found;
  if (len == 0.0) {
    // A segment of zero length meets the arc when its point lies on it.
    if (std::fabs(std::hypot(p.x - arc.cx, p.y - arc.cy) - arc.r) <= eps && OnArc(arc, p, eps)) found.push_back(p);
    return Emit(found, xs, ys);
  }
  const Pt d{(x2 - x1) / len, (y2 - y1) / len};
  for (double t : LineCircle(p, d, arc, eps)) {
    if (t < -eps || t > len + eps) continue;
    const double tc = std::clamp(t, 0.0, len);
    const Pt q{p.x + tc * d.x, p.y + tc * d.y};
    if (OnArc(arc, q, eps)) AddDistinct(found, q, eps);
  }
  return Emit(found, xs, ys);
}

int JH_GetInterPoint_Arc_Arc(float cx1, float cy1, float r1, float start1, float end1, float cx2, float cy2,
                             float r2, float start2, float end2, float* xs, float* ys, float tol) {
  const double eps = tol > 0.0f ? static_cast<double>(tol) : 0.0;
  const Arc a = MakeArc(cx1, cy1, r1, start1, end1);
  const Arc b = MakeArc(cx2, cy2, r2, start2, end2);
  const double dx = b.cx - a.cx, dy = b.cy - a.cy;
  const double d = std::hypot(dx, dy);
  std::vector<Pt> found;
  if (d <= eps) {
    if (std::fabs(a.r - b.r) > eps) return 0;  // concentric circles never meet
    // One circle: only the end points both arcs have.
    const Pt ends[2][2] = {{ArcPoint(a, a.start), ArcPoint(a, a.start + a.sweep)},
                           {ArcPoint(b, b.start), ArcPoint(b, b.start + b.sweep)}};
    for (const Pt& pa : ends[0]) {
      if (a.sweep >= kTurn) break;
      for (const Pt& pb : ends[1]) {
        if (b.sweep < kTurn && std::hypot(pa.x - pb.x, pa.y - pb.y) <= eps) AddDistinct(found, pa, eps);
      }
    }
  } else {
    if (d > a.r + b.r + eps || d < std::fabs(a.r - b.r) - eps) return 0;
    const double ux = dx / d, uy = dy / d;
    std::vector<Pt> candidates;
    if (std::fabs(d - (a.r + b.r)) <= eps || std::fabs(d - std::fabs(a.r - b.r)) <= eps) {
      // Tangent circles: one contact on the line of centres (towards b, or away from it for an inner touch).
      const double along = (d * d + a.r * a.r - b.r * b.r) / (2.0 * d) >= 0.0 ? a.r : -a.r;
      candidates.push_back({a.cx + along * ux, a.cy + along * uy});
    } else {
      const double along = (d * d + a.r * a.r - b.r * b.r) / (2.0 * d);
      const double h = std::sqrt(std::max(0.0, a.r * a.r - along * along));
      candidates.push_back({a.cx + along * ux - h * uy, a.cy + along * uy + h * ux});
      candidates.push_back({a.cx + along * ux + h * uy, a.cy + along * uy - h * ux});
    }
    for (const Pt& q : candidates) {
      if (OnArc(a, q, eps) && OnArc(b, q, eps)) AddDistinct(found, q, eps);
    }
  }
  // In order along the first arc.
  // A point accepted just before the start (within the tolerance) comes first.
  const auto key = [&a](const Pt& p) {
    const double t = TurnOf(a, p);
    return t > a.sweep ? t - kTurn : t;
  };
  std::sort(found.begin(), found.end(), [&key](const Pt& p, const Pt& q) { return key(p) < key(q); });
  return Emit(found, xs, ys);
}

}  // namespace widgetry
