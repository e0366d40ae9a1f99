#pragma once
// CCalOutline: the convex outline of plan points by a Graham scan. The survey import gives it the plan
// positions of the imported boreholes and keeps the result as the project's site outline.

#include "boreframe/boreframe_export.h"
#include "platform/core/collections.h"

/// A plan point with a height carried through unchanged; `angle` is a work field of the computation.
struct tagPoint {
  double x;
  double y;
  double z;
  double angle;
};

class BOREFRAME_API CCalOutline {
 public:
  /// Points closer than this in x and in y are one point: later copies are dropped before the scan.
  static constexpr double kSamePointTolerance = 1e-6;
  /// The start point is the lowest point; among points within this of its y, the leftmost.
  static constexpr double kStartRowTolerance = 0.00001;

  CCalOutline() = default;
  virtual ~CCalOutline();

  /// Computes the convex outline of `points` into `outline`, which is emptied first. The outline runs
  /// counter-clockwise from the start point and is open (its first point is not repeated); points on an
  /// edge of the hull stay in it, in the order the angle sort leaves them. Each output point carries the
  /// x, y and z of an input point; its angle is not set.
  /// Points whose x or y is not finite are left out. Any finite coordinates work, up to +-1.8e308, and the
  /// sort ends whatever the values.
  /// Degenerate input: no points give an empty outline; a point repeated (within kSamePointTolerance) is
  /// taken once, the first copy kept; one distinct point gives that point, two give the start point and
  /// the other. No input yields NaN or reads past the points.
  void CalOutline(const CArray<tagPoint, tagPoint&>& points, CArray<tagPoint, tagPoint&>& outline);

 private:
  /// Exchanges points i and j of the working array.
  void Swap(int i, int j);
  /// Angle in radians (0 to pi) of point i seen from point 0, against the x axis.
  double Angle(int i) const;
  /// 1 when a, b, c make a clockwise turn at b, else 0.
  int Multi(const tagPoint& a, const tagPoint& b, const tagPoint& c) const;
  /// Partition step of the angle sort on [low, high]; returns the pivot's final position.
  int Loc(int low, int high);
  /// Sorts [low, high] by angle, ascending, with Loc as the partition (an explicit stack, not recursion,
  /// so many equal angles cannot exhaust the call stack).
  void QuickSort(int low, int high);

  CArray<tagPoint, tagPoint&> m_aryPoint;  ///< working copy of the input
  double m_dScale = 1.0;                   ///< factor of the turn test (a power of two)
};
