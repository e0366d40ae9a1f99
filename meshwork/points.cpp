/*
 * Implements tolerant arithmetic and comparison for points and vectors, along with circle tests in
 * plan. Division passes through a guard that keeps tiny divisors away from zero, and normalizing
 * skips vectors too short to have a direction. The circle construction relies on the collinearity
 * test to rule out corners that would make it divide by zero, while the direct in-circle test does
 * its own area check.
 */
#include "meshwork/points.h"

#include <cmath>

#include "meshwork/compare.h"
#include "meshwork/tolerance.h"

namespace TriMesh {

using meshwork::kTol;

// The return value is a copy, so a further change chained onto the result does not reach this
// point.
CKvPoint3d CKvPoint3d::operator+=(const CKvPoint3d& other)
{
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
}

CKvPoint3d CKvPoint3d::operator-=(const CKvPoint3d& other)
{
    x -= other.x;
    y -= other.y;
    z -= other.z;
    return *this;
}

CKvPoint3d CKvPoint3d::operator*=(const double& factor)
{
    x *= factor;
    y *= factor;
    z *= factor;
    return *this;
}

namespace {

// A near-zero divisor becomes the floor value with the divisor's own sign, so that dividing by a tiny
// negative number never flips the result.
double GuardedDivisor(double divisor)
{
    // An exact zero takes the positive floor.
    if (std::fabs(divisor) < kTol)
        return divisor < 0.0 ? -meshwork::kDivisorFloor : meshwork::kDivisorFloor;
    return divisor;
}

}  // namespace

CKvPoint3d CKvPoint3d::operator/(const double& divisor) const
{
    const double d = GuardedDivisor(divisor);
    return CKvPoint3d(x / d, y / d, z / d);
}

CKvPoint3d CKvPoint3d::operator/=(const double& divisor)
{
    // Copied before any coordinate changes, so a divisor that refers to one of this point's own
    // coordinates stays the same for all three divisions.
    const double d = GuardedDivisor(divisor);
    x /= d;
    y /= d;
    z /= d;
    return *this;
}

int CKvPoint3d::operator==(const CKvPoint3d& other) const
{
    return CompDouble(x, other.x) == 0 && CompDouble(y, other.y) == 0 && CompDouble(z, other.z) == 0 ? 1 : 0;
}

bool CKvPoint3d::IsEqualTo(const CKvPoint3d& other) const
{
    // Works on the squared distance, so differences on the three axes add up, whereas operator==
    // judges each axis separately.
    return CompDouble(Dist2(other), meshwork::kSameSquaredDist) == 0;
}

double CKvPoint3d::Dist2(const CKvPoint3d& other) const
{
    const double dx = x - other.x;
    const double dy = y - other.y;
    const double dz = z - other.z;
    return dx * dx + dy * dy + dz * dz;
}

double CKvPoint3d::Distance(const CKvPoint3d& other) const
{
    return std::sqrt(Dist2(other));
}

int CKvPoint3d::IsConllinear(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c)
{
    const CGeoVector u = b - a;
    const CGeoVector v = c - a;
    if (u.Length() < kTol || v.Length() < kTol)
        return 1;
    // The cross product's length is twice the triangle's area, so this is an area limit and not an
    // angle limit: a very small triangle can count as collinear whatever its shape.
    return (u ^ v).Length() >= kTol ? 0 : 1;
}

int CKvPoint3d::Get_3P_Circle(double x1, double y1, double x2, double y2, double x3, double y3,
                              double& radius, double& cx, double& cy)
{
    // Passing this check means len and the divisor of t are not zero. On a 0 result radius, cx and
    // cy are left unwritten.
    if (IsConllinear(CKvPoint3d(x1, y1, 0.0), CKvPoint3d(x2, y2, 0.0), CKvPoint3d(x3, y3, 0.0)))
        return 0;
    // (a, b) is the unit normal of the first side; the centre lies on the perpendicular bisector of that
    // side at parameter t.
    const double len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    const double a = -(y2 - y1) / len;
    const double b = (x2 - x1) / len;
    const double dx = x3 - x1;
    const double dy = y3 - y1;
    // Solves for equal distance to the first and third points. For (0,0), (2,0), (0,2) the normal
    // is (0,1) and t = 4 / 4 = 1, so the centre is (1,1).
    const double t = ((x3 - x2) * dx + (y3 - y2) * dy) / (2.0 * (dx * a + dy * b));
    cx = t * a + (x1 + x2) * 0.5;
    cy = t * b + (y1 + y2) * 0.5;
    radius = CKvPoint3d(x1, y1, 0.0).Distance(CKvPoint3d(cx, cy, 0.0));
    return 1;
}

int CKvPoint3d::IsPtInCircle(double px, double py, double cx, double cy, double radius)
{
    const double dist = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
    // Points on the rim count as inside, as do points up to kTol beyond it.
    return dist - radius <= kTol ? 1 : 0;
}

int CKvPoint3d::IsPtIn3PCircle(double px, double py, double x1, double y1, double x2, double y2,
                               double x3, double y3)
{
    // Twice the signed area, positive for counter-clockwise corners.
    const double area2 = x2 * y3 + y1 * x3 + x1 * y2 - y1 * x2 - y2 * x3 - x1 * y3;
    // Flat corners define no circle, and the caller gets the same -1 as for a point outside.
    if (std::fabs(area2) <= kTol)
        return -1;
    const double ax = x1 - px, ay = y1 - py;
    const double bx = x2 - px, by = y2 - py;
    const double cx = x3 - px, cy = y3 - py;
    // In-circle determinant taken relative to the point. For counter-clockwise corners it is
    // positive inside the circle; clockwise corners flip its sign, which is why area2 is consulted
    // below.
    const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) + (cx * ay - cy * ax) * (bx * bx + by * by) +
                       (ax * by - bx * ay) * (cx * cx + cy * cy);
    if (std::fabs(det) < kTol)
        return 0;
    if (det > kTol)
        return area2 < -kTol ? -1 : 1;
    return area2 < -kTol ? 1 : -1;
}

int CGeoVector::operator==(const CGeoVector& other) const
{
    return CompDouble(x - other.x, 0.0) == 0 && CompDouble(y - other.y, 0.0) == 0 &&
                   CompDouble(z - other.z, 0.0) == 0
               ? 1
               : 0;
}

double CGeoVector::Length() const
{
    return std::sqrt(Length2());
}

void CGeoVector::Normalize()
{
    const double len = Length();
    // A shorter vector keeps its value and nothing is reported, so callers cannot assume unit
    // length afterwards.
    if (len < kTol)
        return;
    const double inv = 1.0 / len;
    x *= inv;
    y *= inv;
    z *= inv;
}

}  // namespace TriMesh
