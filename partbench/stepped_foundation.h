#pragma once
// CKv3DJiChu: the stepped foundation, a stack of rectangular or circular steps sharing one plan centre
// and standing on a bottom elevation. Step 0 is at the bottom; each step stands on the top of the one
// below it. The parameters live only in memory.

#include "partbench/partbench_base.h"
#include "partbench/partbench_export.h"
#include "platform/core/collections.h"

class PARTBENCH_API CKv3DJiChu : public CPartbenchBase {
 public:
  /// One rectangular step 1.5 x 1.5, 0.5 high, centred on the origin with its bottom at 0.
  CKv3DJiChu();
  CKv3DJiChu(const CKv3DJiChu& other);
  ~CKv3DJiChu() override;

  /// Copies the centre, the bottom elevation and the circular-step flag, then empties the three step
  /// arrays and appends the source's steps one by one, as many as the source's m_aryA holds (a source
  /// whose arrays differ in length gives default entries where its m_aryB or m_aryH is short).
  CKv3DJiChu& operator=(const CKv3DJiChu& other);

  /// Number of steps: the entries of m_aryA (the three arrays hold as many each).
  int GetStepCount() const { return m_aryA.GetSize(); }

  /// Adds the closed solid of the steps to `solid`: rectangular steps as boxes, circular ones as 20-sided
  /// prisms on rims of 21 points 18 degrees apart (the last merges with the first), the ledges between
  /// steps facing up where the upper step is smaller and down where it overhangs. A solid without vertices
  /// gets its vertex index over the foundation's box first.
  /// \return 0 (solid untouched) without steps, else 1
  int Form3DModel(CKVSBObject3D* solid) override;
  /// Plan: per step, a rectangular step's four edges (V1-V2, V2-V3, V3-V4, V4-V1) or a circular step's
  /// circle of radius A/2, in single precision. \return 1
  int DrawPingMian(CBase_SGT* drawing) override;
  /// Elevation in the x-elevation plane, the same for both shapes: per step from the bottom, a rectangle
  /// A wide and H high drawn as its bottom, right, top and left lines. \return 1
  int DrawLiMian(CBase_SGT* drawing) override;

  double m_dX;  ///< plan x of the foundation centre
  double m_dY;  ///< plan y of the foundation centre
  double m_dZ;  ///< bottom elevation of the lowest step
  CArray<double, double> m_aryA;  ///< per step: extent along x; the diameter of a circular step
  CArray<double, double> m_aryB;  ///< per step: extent along y (rectangular steps only)
  CArray<double, double> m_aryH;  ///< per step: its height
  int m_bRound;                   ///< non-zero: every step is circular

  /// Angle between the rim points of a circular step: pi/10 rounded to single precision.
  static constexpr double kRimAngle = 0.3141592741012573;
  /// Rim segments of a circular step (21 points, the last closing the circle).
  static constexpr int kRimSegments = 20;

  /// Defaults of the single step a new foundation has.
  static constexpr double kDefaultStepSize = 1.5;
  static constexpr double kDefaultStepHeight = 0.5;
};
