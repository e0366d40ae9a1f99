#pragma once
// The axis-aligned box that components, databases and views use as an extent.

#include "scenecore/scenecore_export.h"

namespace OldType {

/// Box of six doubles, lower corner first. No operation re-sorts the corners: moving or scaling a box
/// leaves min and max where the arithmetic puts them.
class SCENECORE_API CKvBox3D {
 public:
  /// Metres per axis that `Overlap` forgives: CGeoVertex's point tolerance, so boxes meeting at a point touch.
  static constexpr double kPointSlack = 0.00001;

  CKvBox3D() : xmin(0.0), ymin(0.0), zmin(0.0), xmax(0.0), ymax(0.0), zmax(0.0) {}
  CKvBox3D(const CKvBox3D&) = default;
  CKvBox3D& operator=(const CKvBox3D&) = default;

  /// 1 when min <= value <= max on all three axes (inclusive, no tolerance), else 0.
  int IsPointInMe(double x, double y, double z) const {
    return (xmin <= x && x <= xmax && ymin <= y && y <= ymax && zmin <= z && z <= zmax) ? 1 : 0;
  }

  /// 0 when, on any axis, box.max + 1e-5 < min or box.min - 1e-5 > max; 1 otherwise. Boxes that touch
  /// or are apart by no more than the tolerance on every axis overlap.
  int Overlap(const CKvBox3D& box) const {
    if (box.xmax + kPointSlack < xmin || box.xmin - kPointSlack > xmax) return 0;
    if (box.ymax + kPointSlack < ymin || box.ymin - kPointSlack > ymax) return 0;
    if (box.zmax + kPointSlack < zmin || box.zmin - kPointSlack > zmax) return 0;
    return 1;
  }

  /// Maps both corners from model to display coordinates, per axis value * scale + offset (scale first).
  /// A negative scale leaves that axis with min above max.
  void Translate(const double offset[3], const double scale[3]) {
    xmin = xmin * scale[0] + offset[0];
    ymin = ymin * scale[1] + offset[1];
    zmin = zmin * scale[2] + offset[2];
    xmax = xmax * scale[0] + offset[0];
    ymax = ymax * scale[1] + offset[1];
    zmax = zmax * scale[2] + offset[2];
  }

  double xmin, ymin, zmin;  ///< lower corner
  double xmax, ymax, zmax;  ///< upper corner
};

}  // namespace OldType
