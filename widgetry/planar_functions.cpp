#include "widgetry/planar_functions.h"

#include <cmath>

namespace widgetry {

double get_dist(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

double get_dist(float x1, float y1, float x2, float y2) {
  return get_dist(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                  static_cast<double>(y2));
}

double get_dist(double x1, double y1, double z1, double x2, double y2, double z2) {
  const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double det_tri(double x0, double y0, double x1, double y1, double x2, double y2) {
  return (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
}

double area_tri(double x1, double y1, double x2, double y2, double x3, double y3) {
  return 0.5 * det_tri(x1, y1, x2, y2, x3, y3);
}

double area_poli(int n, const double* u, const double* v) {
  if (n < 3 || u == nullptr || v == nullptr) return 0.0;
  // Shoelace sum taken relative to the first point, which keeps survey-sized coordinates precise.
  double twice = 0.0;
  for (int i = 1; i + 1 < n; ++i) twice += det_tri(u[0], v[0], u[i], v[i], u[i + 1], v[i + 1]);
  return 0.5 * twice;
}

double vector_len(const double* v) {
  if (v == nullptr) return 0.0;
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

double get_line_angle(double x1, double y1, double x2, double y2) {
  constexpr double kTurn = 2.0 * M_PI;
  double a = std::atan2(y2 - y1, x2 - x1);
  if (a < 0.0) a += kTurn;
  // A tiny negative angle lifted by a turn rounds to exactly 2 pi, which lies outside the range.
  if (a >= kTurn) a = 0.0;
  return a;
}

float get_two_line_angle(float x1, float y1, float x2, float y2, float x3, float y3) {
  const double ux = static_cast<double>(x1) - x2, uy = static_cast<double>(y1) - y2;
  const double vx = static_cast<double>(x3) - x2, vy = static_cast<double>(y3) - y2;
  if ((ux == 0.0 && uy == 0.0) || (vx == 0.0 && vy == 0.0)) return 0.0f;
  // atan2 of the cross and dot products keeps its precision at angles near 0 and pi, where the arc cosine
  // of the normalised dot product does not.
  return static_cast<float>(std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy));
}

void rotate_coordinate(double angle, double& x, double& y) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double nx = x * c + y * s;
  const double ny = -x * s + y * c;
  x = nx;
  y = ny;
}

void rotate_coordinate(double angle, float& x, float& y) {
  double dx = x, dy = y;
  rotate_coordinate(angle, dx, dy);
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
}

void shift_coordinate(double dx, double dy, double& x, double& y) {
  x -= dx;
  y -= dy;
}

void shift_coordinate(double dx, double dy, float& x, float& y) {
  x = static_cast<float>(x - dx);
  y = static_cast<float>(y - dy);
}

namespace {

// Inner angle in degrees at the corner whose sides have the lengths b and c and face the side a.
double CornerDegrees(double a, double b, double c) {
  if (b == 0.0 || c == 0.0) return 0.0;
  double cosine = (b * b + c * c - a * a) / (2.0 * b * c);
  cosine = cosine > 1.0 ? 1.0 : (cosine < -1.0 ? -1.0 : cosine);
  return std::acos(cosine) * 180.0 / M_PI;
}

}  // namespace

void get_triangle_inter_angle(double x1, double y1, double x2, double y2, double x3, double y3, double angles[3]) {
  const double a = get_dist(x2, y2, x3, y3);  // opposite the first point
  const double b = get_dist(x1, y1, x3, y3);  // opposite the middle point
  const double c = get_dist(x1, y1, x2, y2);  // opposite the third point
  angles[0] = CornerDegrees(a, b, c);
  angles[1] = CornerDegrees(b, a, c);
  angles[2] = CornerDegrees(c, a, b);
}

namespace {

// Two directions whose cross product is below this fraction of their lengths' product are parallel.
constexpr double kParallelRelative = 1e-12;

struct Pt {
  double x, y;
};

double Cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }

// Distance from p to the segment a-b (a point when a equals b).
double DistToSegment(Pt p, Pt a, Pt b) {
  const Pt d{b.x - a.x, b.y - a.y};
  const double len2 = d.x * d.x + d.y * d.y;
  double t = 0.0;
  if (len2 > 0.0) {
    t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  }
  const double ex = a.x + t * d.x - p.x, ey = a.y + t * d.y - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

void Put(float* px, float* py, double x, double y) {
  if (px != nullptr) *px = static_cast<float>(x);
  if (py != nullptr) *py = static_cast<float>(y);
}

}  // namespace

int JH_GetInterPoint_LineSection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                 float* px, float* py, float tol) {
  const double eps = tol > 0.0f ? static_cast<double>(tol) : 0.0;
  const Pt p1{x1, y1}, p2{x2, y2}, p3{x3, y3}, p4{x4, y4};
  const Pt d1{p2.x - p1.x, p2.y - p1.y}, d2{p4.x - p3.x, p4.y - p3.y};
  const double len1 = std::sqrt(d1.x * d1.x + d1.y * d1.y);
  const double len2 = std::sqrt(d2.x * d2.x + d2.y * d2.y);
  const double denom = Cross(d1, d2);
  const bool parallel = len1 == 0.0 || len2 == 0.0 || std::fabs(denom) <= kParallelRelative * len1 * len2;

  if (!parallel) {
    // Crossing of the two lines, as parameters t along the first segment and u along the second.
    const Pt w{p3.x - p1.x, p3.y - p1.y};
    const double t = Cross(w, d2) / denom;
    const double u = Cross(w, d1) / denom;
    const double out1 = t < 0.0 ? -t * len1 : (t > 1.0 ? (t - 1.0) * len1 : 0.0);
    const double out2 = u < 0.0 ? -u * len2 : (u > 1.0 ? (u - 1.0) * len2 : 0.0);
    if (out1 <= eps && out2 <= eps) {
      Put(px, py, p1.x + t * d1.x, p1.y + t * d1.y);
      const bool inside = t * len1 > eps && (1.0 - t) * len1 > eps && u * len2 > eps && (1.0 - u) * len2 > eps;
      return inside ? kSegmentsCross : kSegmentsTouch;
    }
  }

  // No crossing of the lines within reach: the segments can still meet near an end of one of them.
  struct End {
    Pt p;
    bool near;
  };
  const End ends[4] = {{p1, DistToSegment(p1, p3, p4) <= eps},
                       {p2, DistToSegment(p2, p3, p4) <= eps},
                       {p3, DistToSegment(p3, p1, p2) <= eps},
                       {p4, DistToSegment(p4, p1, p2) <= eps}};
  const End* first = nullptr;
  for (const End& e : ends) {
    if (e.near) {
      first = &e;
      break;
    }
  }
  if (first == nullptr) return kSegmentsApart;

  if (parallel && len1 > 0.0 && len2 > 0.0) {
    // Collinear (within reach): the shared stretch runs between the near ends, measured along segment 1.
    double smin = 2.0, smax = -1.0;
    for (const End& e : ends) {
      if (!e.near) continue;
      double s = ((e.p.x - p1.x) * d1.x + (e.p.y - p1.y) * d1.y) / (len1 * len1);
      s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
      if (s < smin) smin = s;
      if (s > smax) smax = s;
    }
    if ((smax - smin) * len1 > eps) {
      Put(px, py, p1.x + smin * d1.x, p1.y + smin * d1.y);
      return kSegmentsOverlap;
    }
  }
  Put(px, py, first->p.x, first->p.y);
  return kSegmentsTouch;
}

}  // namespace widgetry
