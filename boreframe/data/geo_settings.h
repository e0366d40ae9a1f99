#pragma once
// The two settings records the project container holds for its whole life: the survey import settings
// CImportSetup and the automatic strata-linking rule CKvGeoAutoLianCengRule. Both copy by value.

#include <cstdio>

#include "boreframe/boreframe_export.h"

/// Settings of a survey import (no record of its own).
class BOREFRAME_API CImportSetup {
 public:
  CImportSetup();
  CImportSetup(const CImportSetup&) = default;
  CImportSetup& operator=(const CImportSetup&) = default;
  virtual ~CImportSetup();

  int m_bImportQuYang;  ///< read samples and liquefaction results while non-zero (1)
  double m_dMinThick;   ///< the readers skip a layer that is not thicker than this (0.0)
};

/// The automatic strata-linking rule the main program edits and the model file stores.
class BOREFRAME_API CKvGeoAutoLianCengRule {
 public:
  CKvGeoAutoLianCengRule();
  CKvGeoAutoLianCengRule(const CKvGeoAutoLianCengRule&) = default;
  CKvGeoAutoLianCengRule& operator=(const CKvGeoAutoLianCengRule&) = default;
  virtual ~CKvGeoAutoLianCengRule();

  /// One line "%d,%lf,%lf,%d,%d,%d,%lf\n": pinch-out mode first, then ratio, minimum angle, top and
  /// bottom handling, terrain condition, maximum dip; read "%d,%g,%g,%d,%d,%d,%g\n".
  int Save_Data(FILE* fp) const;
  /// \return 1; 0 for a null stream or a line lacking a field (the fields it lacks keep their values)
  int Load_Data(FILE* fp);

  double m_dPinchRatio;  ///< where between two boreholes a sub layer pinches out, fraction of their distance (0.5)
  int m_nPinchMode;      ///< which of the four pinch-out shapes model building uses (2)
  double m_dMinAngle;    ///< minimum pinch-out angle, degrees (5.0)
  int m_bFollowTop;      ///< handling of sub layers whose top is their main layer's top (1)
  int m_bFollowBottom;   ///< handling of sub layers whose bottom is their main layer's bottom (1)
  int m_nTerrainType;    ///< terrain condition: mountain area or plain (1)
  double m_dMaxDip;      ///< maximum dip angle, degrees (45.0)
};
