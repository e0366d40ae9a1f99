#pragma once

#include "meshwork/meshwork_export.h"

namespace TriMesh {

/// \brief Double-precision 3D point: the coordinate type of the whole mesh library.
///
/// Plain value (x, y, z) with no virtual functions. Equality compares each coordinate with CompDouble.
/// The compound operators (+=, -=, *=, /=) change the point and return a copy of it, not a reference.
class MESHWORK_API CKvPoint3d
{
public:
    double x;
    double y;
    double z;

    CKvPoint3d() : x(0.0), y(0.0), z(0.0) {}
    CKvPoint3d(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
    CKvPoint3d(double dx, double dy, double dz) : x(dx), y(dy), z(dz) {}
    CKvPoint3d(const CKvPoint3d& other) = default;
    ~CKvPoint3d() = default;

    void Set(float fx, float fy, float fz) { x = fx; y = fy; z = fz; }
    void Set(double dx, double dy, double dz) { x = dx; y = dy; z = dz; }
    /// Reads the coordinates; the float form narrows them.
    void Get(float& fx, float& fy, float& fz) const
    {
        fx = static_cast<float>(x);
        fy = static_cast<float>(y);
        fz = static_cast<float>(z);
    }
    void Get(double& dx, double& dy, double& dz) const { dx = x; dy = y; dz = z; }

    /// Copies the coordinates; assigning a point to itself does nothing.
    CKvPoint3d& operator=(const CKvPoint3d& other)
    {
        if (this != &other) {
            x = other.x;
            y = other.y;
            z = other.z;
        }
        return *this;
    }

    CKvPoint3d operator+(const CKvPoint3d& other) const { return CKvPoint3d(x + other.x, y + other.y, z + other.z); }
    CKvPoint3d operator-(const CKvPoint3d& other) const { return CKvPoint3d(x - other.x, y - other.y, z - other.z); }
    CKvPoint3d operator+=(const CKvPoint3d& other);
    CKvPoint3d operator-=(const CKvPoint3d& other);
    CKvPoint3d operator*(const double& factor) const { return CKvPoint3d(x * factor, y * factor, z * factor); }
    CKvPoint3d operator*=(const double& factor);
    /// Divides each coordinate. A divisor smaller than 1e-6 in magnitude is replaced by 9.999999999999999e-06
    /// carrying the divisor's sign (zero counts as positive), so the result stays finite.
    CKvPoint3d operator/(const double& divisor) const;
    CKvPoint3d operator/=(const double& divisor);
    CKvPoint3d operator-() const { return CKvPoint3d(-x, -y, -z); }

    /// 1 when every coordinate equals the other's under CompDouble, else 0.
    int operator==(const CKvPoint3d& other) const;
    int operator!=(const CKvPoint3d& other) const { return *this == other ? 0 : 1; }

    /// True when CompDouble(Dist2(other), 1e-20) is 0: because of CompDouble's relative rule this holds
    /// only for identical points (or a squared distance within a relative 1e-6 of 1e-20).
    bool IsEqualTo(const CKvPoint3d& other) const;
    /// Squared 3D distance.
    double Dist2(const CKvPoint3d& other) const;
    /// 3D distance.
    double Distance(const CKvPoint3d& other) const;

    /// \brief Collinearity of three points.
    /// \retval 1 when b - a or c - a is shorter than 1e-6, or |(b - a) x (c - a)| < 1e-6 (the tolerance is on
    ///           twice the triangle's area)
    /// \retval 0 otherwise
    static int IsConllinear(const CKvPoint3d& a, const CKvPoint3d& b, const CKvPoint3d& c);
    /// \brief Circumcircle of three plan points.
    /// \retval 1 radius, cx, cy written
    /// \retval 0 the points are collinear; the outputs are untouched
    static int Get_3P_Circle(double x1, double y1, double x2, double y2, double x3, double y3,
                             double& radius, double& cx, double& cy);
    /// 1 when the plan distance from (px, py) to (cx, cy) minus the radius is at most 1e-6, else 0.
    static int IsPtInCircle(double px, double py, double cx, double cy, double radius);
    /// \brief In-circle test against the circle through three plan corners, either orientation.
    /// \retval 1 strictly inside
    /// \retval 0 on the circle
    /// \retval -1 outside, or the corners are collinear (twice their area at most 1e-6)
    static int IsPtIn3PCircle(double px, double py, double x1, double y1, double x2, double y2,
                              double x3, double y3);
};

/// \brief 3D vector on the point type: dot product (*), cross product (^), length and normalisation.
///
/// Equality compares the component differences with 0, so two vectors are equal when each component
/// differs by less than 1e-6 (the relative rule of CompDouble never applies here).
class MESHWORK_API CGeoVector : public CKvPoint3d
{
public:
    CGeoVector() = default;
    CGeoVector(float fx, float fy, float fz) : CKvPoint3d(fx, fy, fz) {}
    CGeoVector(double dx, double dy, double dz) : CKvPoint3d(dx, dy, dz) {}
    CGeoVector(const CKvPoint3d& point) : CKvPoint3d(point) {}
    CGeoVector(const CGeoVector& other) = default;

    CGeoVector& operator=(const CGeoVector& other)
    {
        CKvPoint3d::operator=(other);
        return *this;
    }

    using CKvPoint3d::operator*;
    /// Dot product.
    double operator*(const CGeoVector& other) const { return x * other.x + y * other.y + z * other.z; }
    /// Cross product this x other.
    CGeoVector operator^(const CGeoVector& other) const
    {
        return CGeoVector(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x);
    }

    int operator==(const CGeoVector& other) const;
    int operator!=(const CGeoVector& other) const { return *this == other ? 0 : 1; }

    double Length2() const { return x * x + y * y + z * z; }
    double Length() const;
    /// Scales the vector to unit length; a vector shorter than 1e-6 is left unchanged.
    void Normalize();
};

}  // namespace TriMesh
