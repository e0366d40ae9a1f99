#pragma once
// Faults: CKvGeoFault, a named chain of fault points CKvGeoJLD in the order of the fault line, from which
// the 3D model builds a fault surface (each point gives a top point and a down-dip point at its bottom
// elevation).

#include <cstdio>
#include <vector>

#include "boreframe/boreframe_export.h"
#include "boreframe/data/geo_values.h"
#include "platform/core/cstring.h"

/// A fault point: where the fault plane is observed, down to which elevation it is followed, and its
/// attitude. Copies by value.
class BOREFRAME_API CKvGeoJLD {
 public:
  /// A dip angle (degrees) whose magnitude is below this is no measured dip: the plane is taken as
  /// vertical (an attitude that was never set has dip 0).
  static constexpr double kMinDipAngle = 0.001;

  CKvGeoJLD();
  CKvGeoJLD(const CKvGeoJLD&) = default;
  CKvGeoJLD& operator=(const CKvGeoJLD&) = default;
  virtual ~CKvGeoJLD();

  /// Plan position where the fault plane through this point reaches the bottom elevation. With dip
  /// direction a and dip angle b (degrees): d = (top - bottom) / tan(b), t = 360 - a, and
  /// (x, y) = (point x + cos(t) d, point y + sin(t) d), both angles taken in single precision once in
  /// radians. A dip angle below kMinDipAngle (or not a number) gives the point's own position, so the result
  /// is always finite for finite inputs.
  void GetXYD(double& x, double& y) const;

  /// "%s,%lf,%lf,%lf,%lf\n" (name, x, y, top, bottom) and the attitude record; read with "%g".
  int Save_Data(FILE* fp) const;
  /// Reads both records. \return 1; 0 for a null stream or when a line of them lacks a field
  int Load_Data(FILE* fp);

  CString m_strName;           ///< point name ("PD1")
  double m_dX;                 ///< plan position of the observation (0)
  double m_dY;
  double m_dTop;               ///< elevation of the observation (0)
  double m_dBottom;            ///< elevation down to which the fault plane is followed (-10.0)
  CKvGeoAttitude m_cAttitude;  ///< dip direction and dip angle of the fault plane here
};

/// A fault: its name and its points, owned, in the order of the fault line.
class BOREFRAME_API CKvGeoFault {
 public:
  CKvGeoFault();
  /// Deletes the fault points.
  virtual ~CKvGeoFault();
  CKvGeoFault(const CKvGeoFault&) = delete;
  CKvGeoFault& operator=(const CKvGeoFault&) = delete;

  /// Deletes every fault point and empties the list.
  void ClearJLD();

  /// "%s,%d\n" (name, number of points), then the point records.
  int Save_Data(FILE* fp) const;
  /// Deletes the points held, then reads the record. \return 1; 0 for a null stream, a fault line lacking a
  ///         field, a negative point count, a stream that ends before the points it counts or a point
  ///         record lacking a field
  int Load_Data(FILE* fp);

  CString m_strName;                ///< fault name ("F1")
  std::vector<CKvGeoJLD*> m_vecJLD;  ///< the fault points, owned
};
