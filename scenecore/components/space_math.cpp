#include "scenecore/components/space_math.h"

#include <algorithm>
#include <cmath>

#include "widgetry/geo_edge.h"
#include "widgetry/planar_functions.h"

namespace {

/// The kernel's absolute tolerance (model units) for lengths, dot products and determinants alike.
constexpr double kEps = CKvSpaceMath::kZeroTolerance;

// A plain triple for the arithmetic; the toolkit types are read and written only at the boundaries.
struct Vec3 {
  double x, y, z;
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline Vec3 operator*(double k, const Vec3& a) { return {a.x * k, a.y * k, a.z * k}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// a / k per component (a division, as the toolkit's Normalize does, not a product with 1 / k).
inline Vec3 Divide(const Vec3& a, double k) { return {a.x / k, a.y / k, a.z / k}; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Len2(const Vec3& a) { return Dot(a, a); }
inline double Len(const Vec3& a) { return std::sqrt(Dot(a, a)); }
// 2D cross product in the x-y plane.
inline double Perp(const Vec3& a, const Vec3& b) { return a.x * b.y - a.y * b.x; }

template <class T>
inline Vec3 In(const T& p) {
  return {p.x, p.y, p.z};
}
template <class T>
inline void Out(const Vec3& v, T& p) {
  p.x = v.x;
  p.y = v.y;
  p.z = v.z;
}

// Square root of a quantity that is mathematically non-negative but may round below zero.
inline double SafeSqrt(double r) { return r > 0.0 ? std::sqrt(r) : 0.0; }

// Side of P against the plane through V with normal N (see CKvSpaceMath::PointToPlane).
int SideOfPlane(const Vec3& P, const Vec3& V, const Vec3& N) {
  const double len = Len(N);
  if (len == 0.0) return 0;  // no direction: nothing is above or below
  const double s = Dot(Divide(N, len), P - V);
  if (s > kEps) return 1;
  if (s < -kEps) return -1;
  return 0;
}

// Segment against plane, the core of Test_Intersect_Seg_And_Plane_3D. X is written only for result 1.
int SegPlane(const Vec3& A, const Vec3& B, const Vec3& V, const Vec3& N, Vec3& X) {
  const Vec3 u = B - A;
  const Vec3 w = A - V;
  const double D = Dot(N, u);
  const double M = -Dot(N, w);
  if (std::fabs(D) < kEps) return M == 0.0 ? 2 : 0;
  const double s = M / D;
  if (s < 0.0 || s > 1.0) return 0;
  X = A + s * u;
  return 1;
}

// Len(a) < kEps, with the square root taken only near the limit: a squared length of (2 kEps)^2 or more
// has a root far above kEps whatever the rounding, and most vectors (every unit normal) are that long.
inline bool ShorterThanEps(const Vec3& a) {
  constexpr double kSurelyLonger = 4.0 * kEps * kEps;
  const double squared = Len2(a);
  return !(squared >= kSurelyLonger) && std::sqrt(squared) < kEps;
}

// The core of PlaneFromPoints: N is not touched when P2 or P3 lies within eps of P1; otherwise it is
// written as the unit normal, or as the zero vector when the cross product vanishes.
int PlaneNormal(const Vec3& P1, const Vec3& P2, const Vec3& P3, Vec3& N) {
  const Vec3 u = P2 - P1;
  const Vec3 v = P3 - P1;
  if (ShorterThanEps(u) || ShorterThanEps(v)) return 0;
  N = Cross(u, v);
  const double len = Len(N);
  if (len == 0.0) return 0;  // exactly collinear: the normal stays the zero vector
  N = Divide(N, len);
  if (ShorterThanEps(N)) return 0;
  return 1;
}

// Triangle against plane, the core of Test_Intersect_Tri_And_Plane_3D.
int TriPlane(const Vec3& V0, const Vec3& V1, const Vec3& V2, const Vec3& Q, const Vec3& N, Vec3& A, Vec3& B) {
  const int s0 = SideOfPlane(V0, Q, N);
  const int s1 = SideOfPlane(V1, Q, N);
  const int s2 = SideOfPlane(V2, Q, N);
  const int zeros = (s0 == 0) + (s1 == 0) + (s2 == 0);
  if (zeros == 3) return 1;
  if (zeros == 0 && s0 == s1 && s1 == s2) return 0;
  if (zeros == 2) {
    // The two corners on the plane, in index order.
    if (s0 != 0) {
      A = V1;
      B = V2;
    } else if (s1 != 0) {
      A = V0;
      B = V2;
    } else {
      A = V0;
      B = V1;
    }
    return 2;
  }
  if (zeros == 1) {
    // One corner on the plane: a point contact when the others share a side, else a segment from that
    // corner to where the opposite edge crosses.
    if (s0 == 0) {
      A = V0;
      if (s1 == s2) B = V0;
      else SegPlane(V1, V2, Q, N, B);
    } else if (s1 == 0) {
      A = V1;
      if (s0 == s2) B = V1;
      else SegPlane(V0, V2, Q, N, B);
    } else {
      A = V2;
      if (s0 == s1) B = V2;
      else SegPlane(V0, V1, Q, N, B);
    }
    return 2;
  }
  // No corner on the plane: one corner alone on its side; both edges to it cross.
  if (s0 == s1) {
    SegPlane(V0, V2, Q, N, A);
    SegPlane(V1, V2, Q, N, B);
  } else if (s0 == s2) {
    SegPlane(V0, V1, Q, N, A);
    SegPlane(V2, V1, Q, N, B);
  } else {
    SegPlane(V1, V0, Q, N, A);
    SegPlane(V2, V0, Q, N, B);
  }
  return 2;
}

// Plane against plane, the core of Test_Insersect_Plane_And_Plane_3D.
int PlanePlane(const Vec3& V1, const Vec3& N1, const Vec3& V2, const Vec3& N2, Vec3& P0, Vec3& P1) {
  const Vec3 u = Cross(N1, N2);
  const double ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
  if (ax + ay + az < kEps) {
    // Parallel: the same plane only when the second point lies exactly on the first plane.
    return Dot(N1, V2 - V1) == 0.0 ? 1 : 0;
  }
  const double d1 = -Dot(N1, V1);
  const double d2 = -Dot(N2, V2);
  // The largest component of u is at least a third of eps, so the division below is safe.
  if (ax > ay && ax > az) {
    P0 = {0.0, (d2 * N1.z - d1 * N2.z) / u.x, (d1 * N2.y - d2 * N1.y) / u.x};
  } else if (ay > az) {
    P0 = {(d1 * N2.z - d2 * N1.z) / u.y, 0.0, (d2 * N1.x - d1 * N2.x) / u.y};
  } else {
    P0 = {(d2 * N1.y - d1 * N2.y) / u.z, (d1 * N2.x - d2 * N1.x) / u.z, 0.0};
  }
  P1 = P0 + u;
  return 2;
}

// Equality of two points as the toolkit's CGeoVertex compares them.
bool SameVertex(const Vec3& a, const Vec3& b) {
  return CGeoVertex(a.x, a.y, a.z) == CGeoVertex(b.x, b.y, b.z);
}

int PointInSeg2D(const Vec3& P, const Vec3& S0, const Vec3& S1) {
  double p, a, b;
  if (std::fabs(S0.x - S1.x) > kEps) {
    p = P.x, a = S0.x, b = S1.x;
  } else {
    p = P.y, a = S0.y, b = S1.y;
  }
  return ((a <= p && p <= b) || (a >= p && p >= b)) ? 1 : 0;
}

// Segment against segment in the x-y plane, the core of Test_Insertsect_Seg_And_Seg_2D.
int SegSeg2D(const Vec3& P0, const Vec3& P1, const Vec3& Q0, const Vec3& Q1, Vec3& I0, Vec3& I1) {
  const Vec3 u = P1 - P0;
  const Vec3 v = Q1 - Q0;
  const Vec3 w = P0 - Q0;
  const double D = Perp(u, v);
  if (std::fabs(D) >= kEps) {
    const double s = Perp(v, w) / D;
    if (s < 0.0 || s > 1.0) return 0;
    const double t = Perp(u, w) / D;
    if (t < 0.0 || t > 1.0) return 0;
    I0 = P0 + s * u;
    return 1;
  }
  // Parallel: only collinear segments meet.
  if (std::fabs(Perp(u, w)) > kEps || std::fabs(Perp(v, w)) > kEps) return 0;
  const double du = Dot(u, u);
  const double dv = Dot(v, v);
  if (du <= kEps && dv <= kEps) {
    if (!SameVertex(P0, Q0)) return 0;
    I0 = P0;
    return 1;
  }
  if (du <= kEps) {
    if (!PointInSeg2D(P0, Q0, Q1)) return 0;
    I0 = P0;
    return 1;
  }
  if (dv <= kEps) {
    if (!PointInSeg2D(Q0, P0, P1)) return 0;
    I0 = Q0;
    return 1;
  }
  // Both are segments: express the ends of the first along the second. A segment that has no extent in
  // the x-y plane but has one in z (a vertical segment) is measured along z.
  const Vec3 w2 = P1 - Q0;
  double t0, t1;
  if (std::fabs(v.x) > kEps) {
    t0 = w.x / v.x;
    t1 = w2.x / v.x;
  } else if (std::fabs(v.y) > kEps) {
    t0 = w.y / v.y;
    t1 = w2.y / v.y;
  } else {
    t0 = w.z / v.z;  // |v.z| > eps here, since |v|^2 > eps
    t1 = w2.z / v.z;
  }
  if (t0 > t1) std::swap(t0, t1);
  if (t0 > 1.0 || t1 < 0.0) return 0;
  t0 = std::max(t0, 0.0);
  t1 = std::min(t1, 1.0);
  if (std::fabs(t0 - t1) > kEps) {
    I0 = Q0 + t0 * v;
    I1 = Q0 + t1 * v;
    return 2;
  }
  I0 = Q0 + t0 * v;
  return 1;
}

}  // namespace

CKvSpaceMath::~CKvSpaceMath() = default;

int CKvSpaceMath::IntersectPlaneAndLine(const OldType::CGeoVector& N, const double& d, const CGeoVertex& P,
                                        const OldType::CGeoVector& D, CGeoVertex& X) {
  const Vec3 n = In(N), p = In(P), dir = In(D);
  const double b = Dot(n, dir);
  const double a = -(Dot(n, p) + d);
  if (std::fabs(b) < kEps) return std::fabs(a) < kEps ? 1 : 0;
  Out(p + (a / b) * dir, X);
  return 2;
}

int CKvSpaceMath::PlaneFromPoints(const CGeoVertex& P1, const CGeoVertex& P2, const CGeoVertex& P3,
                                  OldType::CGeoVector& N, double& d) {
  Vec3 n = In(N);  // left as it is when the points are too close
  const int res = PlaneNormal(In(P1), In(P2), In(P3), n);
  Out(n, N);
  if (!res) return 0;
  d = -Dot(n, In(P1));
  return 1;
}

int CKvSpaceMath::PlaneFromPoints(const CGeoVertex& P1, const CGeoVertex& P2, const CGeoVertex& P3,
                                  OldType::CGeoVector& N, CGeoVertex& Q) {
  Vec3 n = In(N);  // left as it is when the points are too close
  const int res = PlaneNormal(In(P1), In(P2), In(P3), n);
  Out(n, N);
  if (!res) return 0;
  Q = P1;
  return 1;
}

double CKvSpaceMath::Get_Plane_D(const OldType::CGeoVector& N, const CGeoVertex& P) {
  return -Dot(In(N), In(P));
}

int CKvSpaceMath::Test_Insersect_Plane_And_Plane_3D(const CGeoVertex& V1, const OldType::CGeoVector& N1,
                                                    const CGeoVertex& V2, const OldType::CGeoVector& N2,
                                                    CGeoVertex& P0, CGeoVertex& P1) {
  Vec3 p0{}, p1{};
  const int res = PlanePlane(In(V1), In(N1), In(V2), In(N2), p0, p1);
  if (res == 2) {
    Out(p0, P0);
    Out(p1, P1);
  }
  return res;
}

int CKvSpaceMath::Test_Intersect_Seg_And_Plane_3D(const CGeoVertex& A, const CGeoVertex& B, const CGeoVertex& V,
                                                  const OldType::CGeoVector& N, CGeoVertex& X) {
  Vec3 x{};
  const int res = SegPlane(In(A), In(B), In(V), In(N), x);
  if (res == 1) Out(x, X);
  return res;
}

int CKvSpaceMath::PointToPlane(const CGeoVertex& P, const CGeoVertex& V, const OldType::CGeoVector& N) {
  return SideOfPlane(In(P), In(V), In(N));
}

double CKvSpaceMath::Get_Dist_Point_To_Plane_3D(const CGeoVertex& P, const CGeoVertex& V,
                                                const OldType::CGeoVector& N, CGeoVertex& F) {
  const Vec3 p = In(P), v = In(V), n = In(N);
  const double nn = Dot(n, n);
  if (nn == 0.0) {
    // No plane direction: the plane collapses to its point.
    F = V;
    return Len(p - v);
  }
  const Vec3 w = p - v;
  const Vec3 f = p + (-Dot(n, w) / nn) * n;
  Out(f, F);
  return Len(p - f);
}

int CKvSpaceMath::JH_TestPointIn_LineSection3D(double px, double py, double pz, double ax, double ay,
                                               double az, double bx, double by, double bz, double /*tol*/) {
  const OldType::CGeoEdge2D edge(CGeoVertex(ax, ay, az), CGeoVertex(bx, by, bz));
  return edge.IsVertexOn_InCludeNode(CGeoVertex(px, py, pz)) ? 1 : 0;
}

int CKvSpaceMath::JH_TestPointIn_LineSection3D_New(double px, double py, double pz, double ax, double ay,
                                                   double az, double bx, double by, double bz, double tol) {
  const auto within = [tol](double p, double a, double b) {
    return std::min(a, b) - tol <= p && p <= std::max(a, b) + tol;
  };
  return (within(px, ax, bx) && within(py, ay, by) && within(pz, az, bz)) ? 1 : 0;
}

double CKvSpaceMath::Get_Dist_Point_To_Line3D(double px, double py, double pz, double ax, double ay, double az,
                                              double bx, double by, double bz, double limit) {
  const Vec3 v{px - ax, py - ay, pz - az};
  const Vec3 w{bx - ax, by - ay, bz - az};
  const double ww = Len2(w);
  if (ww < limit) return 0.0;
  if (ww == 0.0) return Len(v);  // the line collapses to A
  const Vec3 q = w * (Dot(v, w) / ww);
  return SafeSqrt(Len2(v) - Len2(q));
}

double CKvSpaceMath::Get_Dist_Point_To_Line3D_Adv(double px, double py, double pz, double ax, double ay,
                                                  double az, double bx, double by, double bz, double /*unused*/) {
  const Vec3 P{px, py, pz}, A{ax, ay, az};
  const Vec3 w = Vec3{bx, by, bz} - A;
  const double ww = Dot(w, w);
  if (ww == 0.0) return Len(P - A);  // the line collapses to A
  const double t = Dot(P - A, w) / ww;
  return Len(P - (A + t * w));
}

double CKvSpaceMath::Get_Dist_Point_To_LineSection3D(double px, double py, double pz, double ax, double ay,
                                                     double az, double bx, double by, double bz, double tol) {
  if (JH_TestPointIn_LineSection3D_New(px, py, pz, ax, ay, az, bx, by, bz, tol))
    return Get_Dist_Point_To_Line3D(px, py, pz, ax, ay, az, bx, by, bz, tol);
  return std::min(widgetry::get_dist(px, py, pz, ax, ay, az), widgetry::get_dist(px, py, pz, bx, by, bz));
}

double CKvSpaceMath::Get_Dist_Point_To_LineSection3D_Adv(double px, double py, double pz, double ax, double ay,
                                                         double az, double bx, double by, double bz,
                                                         double /*unused*/) {
  const Vec3 P{px, py, pz}, A{ax, ay, az}, B{bx, by, bz};
  const Vec3 w = B - A;
  const double c1 = Dot(P - A, w);
  if (c1 <= 0.0) return Len(P - A);  // also A = B, where c1 = 0
  const double c2 = Dot(w, w);
  if (c2 <= c1) return Len(P - B);
  return Len(P - (A + (c1 / c2) * w));
}

double CKvSpaceMath::Get_Dist_Line_To_Line_3D(const CGeoVertex& P0, const CGeoVertex& P1, const CGeoVertex& Q0,
                                              const CGeoVertex& Q1) {
  const Vec3 u = In(P1) - In(P0), v = In(Q1) - In(Q0), w = In(P0) - In(Q0);
  const double a = Dot(u, u), b = Dot(u, v), c = Dot(v, v), d = Dot(u, w), e = Dot(v, w);
  const double D = a * c - b * b;
  double s, t;
  if (D < kEps) {
    s = 0.0;
    if (b > c) t = d / b;
    else if (c != 0.0) t = e / c;
    else t = 0.0;  // the second line collapses to Q0
  } else {
    s = (b * e - c * d) / D;
    t = (a * e - b * d) / D;
  }
  return Len(w + s * u - t * v);
}

double CKvSpaceMath::Get_Dist_Seg_To_Seg_3D(const CGeoVertex& P0, const CGeoVertex& P1, const CGeoVertex& Q0,
                                            const CGeoVertex& Q1) {
  const Vec3 u = In(P1) - In(P0), v = In(Q1) - In(Q0), w = In(P0) - In(Q0);
  const double a = Dot(u, u), b = Dot(u, v), c = Dot(v, v), d = Dot(u, w), e = Dot(v, w);
  const double D = a * c - b * b;
  double sN, sD, tN, tD;
  if (D < kEps) {
    sN = 0.0, sD = 1.0, tN = e, tD = c;
  } else {
    sD = tD = D;
    sN = b * e - c * d;
    tN = a * e - b * d;
    if (sN < 0.0) {
      sN = 0.0, tN = e, tD = c;
    } else if (sN > sD) {
      sN = sD, tN = e + b, tD = c;
    }
  }
  // Clamp t to the second segment and move s to the matching point of the first.
  const auto clampS = [&](double m) {
    if (m < 0.0) {
      sN = 0.0;
    } else if (m > a) {
      sN = sD;
    } else {
      sN = m;
      sD = a;
    }
  };
  if (tN < 0.0) {
    tN = 0.0;
    clampS(-d);
  } else if (tN > tD) {
    tN = tD;
    clampS(b - d);
  }
  // Each denominator is at least its numerator's size whenever the numerator reaches eps.
  const double s = std::fabs(sN) < kEps ? 0.0 : sN / sD;
  const double t = std::fabs(tN) < kEps ? 0.0 : tN / tD;
  return Len(w + s * u - t * v);
}

int CKvSpaceMath::Test_Intersect_Ray_And_Triangle_3D(const CGeoVertex& R0, const CGeoVertex& R1,
                                                     const CGeoVertex& V0, const CGeoVertex& V1,
                                                     const CGeoVertex& V2, CGeoVertex& I) {
  const Vec3 v0 = In(V0);
  const Vec3 u = In(V1) - v0, v = In(V2) - v0;
  const Vec3 n = Cross(u, v);
  if (Len2(n) < kEps) return -1;
  const Vec3 r0 = In(R0);
  const Vec3 dir = In(R1) - r0;
  const Vec3 w0 = r0 - v0;
  const double a = -Dot(n, w0);
  const double b = Dot(n, dir);
  if (std::fabs(b) < kEps) return std::fabs(a) < kEps ? 2 : 0;
  const double r = a / b;
  if (r < 0.0) return 0;
  const Vec3 hit = r0 + r * dir;
  Out(hit, I);
  // Barycentric inside test; D = -|n|^2, which is not zero here.
  const double uu = Dot(u, u), uv = Dot(u, v), vv = Dot(v, v);
  const Vec3 w = hit - v0;
  const double wu = Dot(w, u), wv = Dot(w, v);
  const double D = uv * uv - uu * vv;
  const double s = (uv * wv - vv * wu) / D;
  if (s < 0.0 || s > 1.0) return 0;
  const double t = (uv * wu - uu * wv) / D;
  if (t < 0.0 || s + t > 1.0) return 0;
  return 1;
}

int CKvSpaceMath::Test_Intersect_Tri_And_Plane_3D(const CGeoVertex& V0, const CGeoVertex& V1,
                                                  const CGeoVertex& V2, const CGeoVertex& Q,
                                                  const OldType::CGeoVector& N, CGeoVertex& A, CGeoVertex& B) {
  Vec3 a = In(A), b = In(B);
  const int res = TriPlane(In(V0), In(V1), In(V2), In(Q), In(N), a, b);
  if (res == 2) {
    Out(a, A);
    Out(b, B);
  }
  return res;
}

int CKvSpaceMath::Test_Intersect_Tri_And_Tri_3D(const CGeoVertex& V0, const CGeoVertex& V1, const CGeoVertex& V2,
                                                const CGeoVertex& U0, const CGeoVertex& U1, const CGeoVertex& U2,
                                                CGeoVertex& C, CGeoVertex& D) {
  const Vec3 v0 = In(V0), v1 = In(V1), v2 = In(V2);
  const Vec3 u0 = In(U0), u1 = In(U1), u2 = In(U2);
  Vec3 n1{}, n2{};
  if (!PlaneNormal(v0, v1, v2, n1) || !PlaneNormal(u0, u1, u2, n2)) return -1;

  Vec3 m0{}, m1{};
  const int planes = PlanePlane(v0, n1, u0, n2, m0, m1);
  if (planes != 2) return planes;

  Vec3 a1{}, b1{}, a2{}, b2{};
  int res = TriPlane(v0, v1, v2, u0, n2, a1, b1);
  if (res != 2) return res;
  res = TriPlane(u0, u1, u2, v0, n1, a2, b2);
  if (res != 2) return res;

  Vec3 c{}, d{};
  const int overlap = SegSeg2D(a1, b1, a2, b2, c, d);
  if (overlap == 0) return 0;
  if (overlap == 1) d = c;

  // Put z back on the crossing line, measured along its larger horizontal extent. A crossing line within
  // eps of vertical keeps the z of the overlap, which was measured along z on the contact segments.
  const double ex = m1.x - m0.x, ey = m1.y - m0.y;
  const bool alongX = std::fabs(ex) >= std::fabs(ey);
  const double extent = alongX ? ex : ey;
  if (std::fabs(extent) >= kEps) {
    const double k = (m1.z - m0.z) / extent;
    const auto zOnLine = [&](const Vec3& p) { return m0.z + k * (alongX ? p.x - m0.x : p.y - m0.y); };
    c.z = zOnLine(c);
    d.z = overlap == 1 ? c.z : zOnLine(d);
  }
  Out(c, C);
  Out(d, D);
  return 2;
}

int CKvSpaceMath::Test_Insertsect_Seg_And_Seg_2D(const CGeoVertex& P0, const CGeoVertex& P1, const CGeoVertex& Q0,
                                                 const CGeoVertex& Q1, CGeoVertex& I0, CGeoVertex& I1) {
  Vec3 i0 = In(I0), i1 = In(I1);
  const int res = SegSeg2D(In(P0), In(P1), In(Q0), In(Q1), i0, i1);
  if (res >= 1) Out(i0, I0);
  if (res == 2) Out(i1, I1);
  return res;
}

int CKvSpaceMath::Is_Point_In_Seg_2D(const CGeoVertex& P, const CGeoVertex& S0, const CGeoVertex& S1) {
  return PointInSeg2D(In(P), In(S0), In(S1));
}

int CKvSpaceMath::Test_Insertsect_Seg_And_Line_2D(const CGeoVertex& P0, const CGeoVertex& P1,
                                                  const CGeoVertex& Q0, const CGeoVertex& Q1, CGeoVertex& I) {
  const Vec3 p0 = In(P0);
  const Vec3 u = In(P1) - p0, v = In(Q1) - In(Q0), w = p0 - In(Q0);
  const double D = Perp(u, v);
  if (std::fabs(D) >= kEps) {
    const double s = Perp(v, w) / D;
    if (s < 0.0 || s > 1.0) return 0;
    Out(p0 + s * u, I);
    return 1;
  }
  if (std::fabs(Perp(u, w)) > kEps || std::fabs(Perp(v, w)) > kEps) return 0;
  const double du = Dot(u, u), dv = Dot(v, v);
  if (du <= kEps && dv > kEps) {
    I = P0;
    return 1;
  }
  if (du > kEps && dv > kEps) return 2;
  if (du > kEps) return 0;  // the line collapses to a point while the segment does not
  if (!SameVertex(In(P0), In(Q0))) return 0;
  I = P0;
  return 1;
}
