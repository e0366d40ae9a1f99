#pragma once

// Tolerances and angle constants shared by the geometry routines of the mesh library. The values are
// part of the library's results: changing one moves the answers of every test built on it.

namespace meshwork {

/// Metres (or their products) on coordinates, lengths, crosses, plane distances: a micrometre, below any surveyed step.
constexpr double kTol = 1e-6;
/// Tolerance on the cross product of two unit directions (point-on-segment tests).
constexpr double kUnitCrossTol = 1e-10;
/// Lower bound of the barycentric s of the ray and triangle tests.
constexpr double kBaryTol = 1e-10;
/// A divisor smaller than kTol in magnitude is replaced by this value (10 x 1e-6 computed in doubles,
/// 9.999999999999999e-06), with the divisor's sign.
constexpr double kDivisorFloor = 10 * kTol;
/// Squared-distance target of CKvPoint3d::IsEqualTo.
constexpr double kSameSquaredDist = 1e-20;

/// Angles in radians. 2*pi and the quarter turns are the literals the angle functions have always used
/// (not the full-precision values); pi is the full-precision value.
constexpr double kTwoPi = 6.28318530718;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.570796326795;
constexpr double kThreeHalfPi = 4.712388980385;

/// Height added above and below a triangle when it is cut by the vertical wall over a plan segment.
constexpr double kWallMargin = 100.0;

}  // namespace meshwork
