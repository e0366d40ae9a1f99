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

  double m_dX;  ///< plan x of the foundation centre
  double m_dY;  ///< plan y of the foundation centre
  double m_dZ;  ///< bottom elevation of the lowest step
  CArray<double, double> m_aryA;  ///< per step: extent along x; the diameter of a circular step
  CArray<double, double> m_aryB;  ///< per step: extent along y (rectangular steps only)
  CArray<double, double> m_aryH;  ///< per step: its height
  int m_bRound;                   ///< non-zero: every step is circular

  /// Defaults of the single step a new foundation has.
  static constexpr double kDefaultStepSize = 1.5;
  static constexpr double kDefaultStepHeight = 0.5;
};
